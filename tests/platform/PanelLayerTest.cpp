// The panel layer without a GL context: which events the panels take, clicks and typing
// through ImGui frames, and the queue of actions.
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/ui/PanelLayer.h"
#include "platform/ui/SdlUiInput.h"

namespace {

using Orvane::ui::Action;
using Orvane::ui::BarSpec;
using Orvane::ui::Line;
using Orvane::ui::LineKind;
using Orvane::ui::PanelCover;
using Orvane::ui::PanelLayer;
using Orvane::ui::SdlUiInput;

// SDL_Event is a union, so the other fields go in through the button member. Coordinates are
// unsigned 16-bit, so they must not be negative. SDL 1.2 reports the wheel as buttons 4 and 5.
SDL_Event Button(int button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = e.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<Uint8>(button);
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    return e;
}

SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = e.motion.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    return e;
}

// The character typed travels with the press in unicode; 0 stands for a key that gives no text.
SDL_Event Key(int key, bool down, unsigned unicode = 0) {
    SDL_Event e{};
    e.type = e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = static_cast<SDLKey>(key);
    e.key.keysym.unicode = static_cast<Uint16>(unicode);
    return e;
}

TEST(PanelInput, ThePanelsTakeWhatStartsOverThemAndNothingElse) {
    PanelCover cover;
    cover.windows.push_back({10, 10, 100, 50});
    SdlUiInput input;
    // The rows are one continuous sequence through the same input. Whoever got a button's press
    // also gets the motion and the release that follow, wherever the mouse is, so moving a row
    // changes what the later ones must give.
    struct Step {
        const char* what;
        SDL_Event event;
        bool taken;
    } steps[] = {
        {"motion over a panel", Motion(20, 20), true},
        {"motion elsewhere", Motion(300, 300), false},
        {"press elsewhere", Button(1, true, 300, 300), false},
        {"drag over a panel", Motion(20, 20), false},  // the game's drag goes on
        {"release over a panel", Button(1, false, 20, 20), false},
        {"press on a panel", Button(1, true, 20, 20), true},
        {"drag out of it", Motion(300, 300), true},
        {"right press outside", Button(3, true, 300, 300), false},
        {"release outside", Button(1, false, 300, 300), true},
        {"right release", Button(3, false, 300, 300), false},
        {"wheel over a panel", Button(4, true, 20, 20), true},
        {"wheel elsewhere", Button(5, true, 300, 300), false},
        {"a key", Key(SDLK_s, true), false},
        {"its release", Key(SDLK_s, false), false},
    };
    for (const Step& s : steps)
        EXPECT_EQ(input.Offer(s.event, cover), s.taken) << s.what;

    // Keys follow the same rule: the press decides where the release goes, even if text editing
    // starts or ends in between.
    cover.textEditing = true;
    EXPECT_TRUE(input.Offer(Key(SDLK_a, true, 'a'), cover));
    EXPECT_FALSE(input.Offer(Key(SDLK_r, false), cover));  // pressed before: the game's
    cover.textEditing = false;
    EXPECT_TRUE(input.Offer(Key(SDLK_a, false), cover));  // its press went to the panel

    cover.popupOpen = true;  // a click anywhere closes the pop-up
    // This point lies outside the only window; the open pop-up alone makes the panels take the
    // click.
    EXPECT_TRUE(input.Offer(Button(1, true, 500, 500), cover));
    EXPECT_TRUE(input.Offer(Button(1, false, 500, 500), cover));
}

TEST(PanelInput, APressAndReleaseInOneFrameReachThePanelsOverTwoFrames) {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    SdlUiInput input;
    PanelCover cover;
    // The cover is empty, so the panels claim none of these events, yet Feed still hands them to
    // ImGui.
    input.Offer(Motion(5, 6), cover);
    input.Offer(Button(1, true, 7, 8), cover);
    input.Offer(Button(1, false, 7, 8), cover);
    input.Offer(Key(SDLK_BACKSPACE, true), cover);
    input.Offer(Key(SDLK_BACKSPACE, false), cover);
    // ImGui sees button states once a frame, so a press and its release fed together would cancel
    // out. This frame takes the motion and the press, and the release waits, with the keys queued
    // behind it.
    input.Feed(io);
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_FLOAT_EQ(io.MousePos.x, 7);
    EXPECT_FALSE(io.KeysDown[SDLK_BACKSPACE]);  // waits behind the mouse
    EXPECT_TRUE(input.Pending());
    // The mouse release and the key press fit into one frame, as they concern different buttons.
    // The key's release has to wait for the next.
    input.Feed(io);
    EXPECT_FALSE(io.MouseDown[0]);
    EXPECT_TRUE(io.KeysDown[SDLK_BACKSPACE]);
    input.Offer(Motion(50, 60), cover);
    input.Feed(io);
    EXPECT_FALSE(io.KeysDown[SDLK_BACKSPACE]);
    EXPECT_FLOAT_EQ(io.MousePos.x, 50);
    EXPECT_FALSE(input.Pending());
    // The mouse moves on after a click only in the next frame, so the click lands where it
    // was made.
    input.Offer(Button(1, true, 50, 60), cover);
    input.Offer(Motion(70, 80), cover);
    input.Feed(io);
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_FLOAT_EQ(io.MousePos.x, 50);
    input.Feed(io);
    EXPECT_FLOAT_EQ(io.MousePos.x, 70);
    ImGui::DestroyContext(context);
}

// Runs a PanelLayer on a 640 by 480 screen with no GL context. The handlers that tests set put the
// actions they receive into done.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override { layer.Init(640, 480); }
    void TearDown() override { layer.Terminate(); }

    // The line must have been drawn, so a Frame has to come after AddBar and before this. Two
    // frames follow the click because press and release reach ImGui separately. A failed ASSERT
    // leaves this helper, not the test that called it.
    void Click(const std::string& bar, const std::string& line) {
        int x = 0, y = 0;
        ASSERT_TRUE(layer.LineCentre(bar, line, x, y)) << line;
        layer.OfferEvent(Motion(x, y));
        layer.OfferEvent(Button(1, true, x, y));
        layer.OfferEvent(Button(1, false, x, y));
        layer.Frame();
        layer.Frame();
    }

    static Line Make(LineKind kind, const std::string& id, const std::string& label,
                     const std::string& group = "") {
        Line line;
        line.kind = kind;
        line.id = id;
        line.label = label;
        line.group = group;
        return line;
    }

    PanelLayer layer;
    std::vector<Action> done;
};

TEST_F(LayerTest, AClickOnAButtonIsQueuedAndCarriedOutLater) {
    BarSpec bar;
    bar.name = "b1";
    bar.label = "Panel";
    Line button = Make(LineKind::Button, "go", "Go");
    button.act = [this](const Action& a) { done.push_back(a); };
    bar.lines.push_back(button);
    layer.AddBar(bar);
    layer.Frame();
    int x = 0, y = 0;
    ASSERT_TRUE(layer.BarPosition("b1", x, y));
    EXPECT_EQ(x, 16);  // the first default place
    Click("b1", "go");
    // The click has only been queued; the handler runs in ApplyActions, outside the drawing of the
    // frame.
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(layer.QueuedActions(), 1u);
    layer.ApplyActions();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].bar, "b1");
    EXPECT_EQ(done[0].line, "go");
    // The queue was emptied by the first call, so nothing is carried out twice.
    layer.ApplyActions();
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(LayerTest, TypingIntoAFieldQueuesTheTextWhenEnterIsPressed) {
    BarSpec bar;
    bar.name = "b1";
    bar.width = 300;
    Line field = Make(LineKind::Text, "f", "value");
    // The field starts empty, so the text entered is exactly what is typed below.
    field.text = [] { return std::string(); };
    field.act = [this](const Action& a) { done.push_back(a); };
    bar.lines.push_back(field);
    layer.AddBar(bar);
    layer.Frame();
    Click("b1", "f");
    // Each character takes two frames, one for the press and one for the release. OfferEvent
    // returns true because the click has given the field the keyboard.
    for (char c : std::string("4.5")) {
        EXPECT_TRUE(layer.OfferEvent(Key(c, true, static_cast<unsigned>(c)))) << c;
        EXPECT_TRUE(layer.OfferEvent(Key(c, false)));
        layer.Frame();
        layer.Frame();
    }
    EXPECT_EQ(layer.QueuedActions(), 0u);  // not yet entered
    layer.OfferEvent(Key(SDLK_RETURN, true));
    layer.OfferEvent(Key(SDLK_RETURN, false));
    layer.Frame();
    layer.Frame();
    layer.ApplyActions();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].text, "4.5");
    EXPECT_EQ(done[0].kind, LineKind::Text);
    EXPECT_FALSE(layer.OfferEvent(Key(SDLK_s, true)));  // the field let go of the keyboard
}

TEST_F(LayerTest, ActionsOfAGoneBarAreDroppedAndAHandlerMayRemoveItsOwnBar) {
    BarSpec bar;
    bar.name = "b1";
    Line close = Make(LineKind::Button, "close", "[x]");
    // The handler deletes the bar that owns its own line while ApplyActions is still working
    // through the queue.
    close.act = [this](const Action& a) {
        done.push_back(a);
        layer.DeleteBar("b1");
    };
    bar.lines.push_back(close);
    layer.AddBar(bar);
    // The first action runs and removes b1, so the second finds no bar. The third names a bar that
    // was never added, and the fourth a line that b1 never had. One call in all is expected, and
    // an empty queue.
    layer.Queue({"b1", "close", LineKind::Button, "", 0});
    layer.Queue({"b1", "close", LineKind::Button, "", 0});
    layer.Queue({"b9", "close", LineKind::Button, "", 0});
    layer.Queue({"b1", "nothing", LineKind::Button, "", 0});
    layer.ApplyActions();
    EXPECT_EQ(done.size(), 1u);
    EXPECT_EQ(layer.FindBar("b1"), nullptr);
    EXPECT_EQ(layer.QueuedActions(), 0u);
}

TEST_F(LayerTest, GroupsShowTheirMembersAfterThemAndStartClosed) {
    BarSpec bar;
    bar.name = "b1";
    // Group g holds b, h and d, and h, itself a group, holds c. Line e names a group that does not
    // exist and is shown as if it had none.
    bar.lines = {Make(LineKind::Text, "a", "a"),          Make(LineKind::Group, "g", "group"),
                 Make(LineKind::Text, "b", "b", "g"),     Make(LineKind::Group, "h", "inner", "g"),
                 Make(LineKind::Text, "c", "c", "h"),     Make(LineKind::Text, "d", "d", "g"),
                 Make(LineKind::Button, "e", "e", "none")};
    std::vector<std::string> order;
    for (const Line* line : bar.ShownOrder())
        order.push_back(line->id);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "g", "b", "h", "c", "d", "e"}));
    layer.AddBar(bar);
    layer.Frame();
    int x = 0, y = 0;
    EXPECT_TRUE(layer.LineCentre("b1", "g", x, y));
    EXPECT_FALSE(layer.LineCentre("b1", "b", x, y));  // closed
    Click("b1", "g");
    // Opening g shows its direct members; h is still closed, so c stays hidden.
    EXPECT_TRUE(layer.LineCentre("b1", "b", x, y));
    EXPECT_FALSE(layer.LineCentre("b1", "c", x, y));
}

TEST_F(LayerTest, AChoiceShowsItsListAndQueuesTheIndexPicked) {
    BarSpec bar;
    bar.name = "b1";
    bar.width = 300;
    bar.height = 300;
    Line choice = Make(LineKind::Choice, "c", "pick");
    // The comma in the second choice is part of its label, so there are three entries and tree has
    // index 2.
    choice.choices = {"NULL", "rock, big", "tree"};
    choice.chosen = [] { return 0; };
    choice.act = [this](const Action& a) { done.push_back(a); };
    bar.lines.push_back(choice);
    layer.AddBar(bar);
    layer.Frame();
    int x = 0, y = 0;
    ASSERT_TRUE(layer.LineCentre("b1", "c", x, y));
    Click("b1", "c");  // opens the list below the field, one line per choice
    const ImGuiStyle& style = ImGui::GetStyle();
    const float font = ImGui::GetFontSize();
    // From the centre of the field, half the font and the frame padding lead to its lower edge,
    // and the window padding to the first entry. With a font of 13 and paddings of 3 and 8 that is
    // y + 17.5.
    const float top = y + font / 2 + style.FramePadding.y + style.WindowPadding.y;
    const float pitch = font + style.ItemSpacing.y;
    // Two and a half lines down is the middle of the third entry. With a pitch of 17 that is 42.5
    // below top, or y + 60 in the example above.
    const int third = static_cast<int>(top + 2.5f * pitch);
    layer.Frame();  // the list takes a frame to size itself
    layer.OfferEvent(Motion(x, third));
    EXPECT_TRUE(layer.OfferEvent(Button(1, true, x, third)));
    layer.OfferEvent(Button(1, false, x, third));
    layer.Frame();
    layer.Frame();
    layer.ApplyActions();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].choice, 2);
}

}  // namespace
