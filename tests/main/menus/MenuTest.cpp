/*
 * Plays menu sessions through simulated keys, pad and frames and checks selection, layout, pause,
 * drawing and commands. Open menus sit on a shared stack, and only the top one takes input and
 * draws its labels. Opening lays out the buttons, sets the camera scale to 1, places the selector
 * and asks for a pause, which takes effect at the end of the frame; closing undoes this or hands
 * over to the menu below. A short input delay follows an opening, so a press meant to count comes
 * after WaitOutDelay.
 */
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "core/ComponentFactory.h"
#include "menus/Menu.h"
#include "menus/MenuCommands.h"
#include "menus/MenuStack.h"

namespace menutest {
namespace {

using Orvane::Object;
namespace PadButton = Orvane::PadButton;

class MenuTest : public MenuWorld {
protected:
    Object* camera = nullptr;
    Object* selector = nullptr;

    // The camera and the selector have to exist before a menu opens, since opening changes both.
    void SetUp() override {
        MenuWorld::SetUp();
        camera = AddCamera();
        selector = AddSelector();
    }
    Menu* AddMenu(const std::string& name, const std::string& body) {
        Object* o = Load(MenuXml(name, body));
        return o->GetComponentAs<Menu>("Menu");
    }
    // Two buttons of 6 and 4 characters; choosing the first toggles "other" (if it exists).
    Menu* TwoButtons(const std::string& name = "pauseMenu") {
        // "Quit" toggles the menu it stands in, so choosing it closes that menu; p toggles the
        // menu whichever button is selected.
        return AddMenu(name, "<String key=\"menuKey\">p</String>" +
                                 ButtonXml("Resume", 100, "ToggleMenuCommand", "other") +
                                 ButtonXml("Quit", 140, "ToggleMenuCommand", name));
    }
    Spacial& Mark() { return *SpacialOf(selector); }
};

TEST_F(MenuTest, OpeningCentresTheLabelsPausesAndPlacesTheSelector) {
    Menu* menu = TwoButtons();
    StartAll();
    SpacialOf(camera)->working.scaleX = SpacialOf(camera)->working.scaleY = 2;
    graphics.fadeLevel = 0.7f;
    menu->SetActive(true);

    ASSERT_EQ(menu->ButtonCount(), 2);
    // Labels are centred on 480 at 16 per character: 480 - 6 * 16 / 2 = 432 and 480 - 4 * 16 / 2 =
    // 448. The rows keep their distance of 40 and move until their middle is 270, so 100 and 140
    // become 250 and 290.
    EXPECT_FLOAT_EQ(menu->buttons[0]->x, 432);
    EXPECT_FLOAT_EQ(menu->buttons[1]->x, 448);
    EXPECT_FLOAT_EQ(menu->buttons[0]->y, 250);
    EXPECT_FLOAT_EQ(menu->buttons[1]->y, 290);
    EXPECT_EQ(MenuStackTop(), menu);
    EXPECT_EQ(engine.pendingPauseLevel, 1);
    EXPECT_FLOAT_EQ(graphics.fadeLevel, 0);
    EXPECT_FLOAT_EQ(SpacialOf(camera)->working.scaleX, 1);
    EXPECT_TRUE(VisualOf(selector)->sprite.visible);
    // Over the first label: scale = its length, centre = view left + x + length * width / 2.
    EXPECT_FLOAT_EQ(Mark().working.scaleX, 6);
    // The view's left edge is the camera's 480 minus half the view's width, 480, which is 0;
    // adding 432 and half of 6 * 20 puts the centre at 492.
    EXPECT_FLOAT_EQ(Mark().working.x, 480 - 480 + 432 + 6 * 20 / 2.0f);
    EXPECT_FLOAT_EQ(Mark().working.y, 250 + 270 - 270);
    EXPECT_FLOAT_EQ(Mark().working.z, -20 + 1);

    Frames();  // the main loop applies the pause at the end of the frame
    EXPECT_EQ(engine.pauseLevel, 1);

    // Laid out again, the same buttons stay where they are.
    menu->SetActive(false);
    // The second layout starts from 250 and 290, whose middle is already 270, so the shift is 0
    // and the rows do not drift with each opening.
    menu->SetActive(true);
    EXPECT_FLOAT_EQ(menu->buttons[0]->y, 250);
    EXPECT_FLOAT_EQ(menu->buttons[1]->y, 290);

    menu->SetActive(false);
    EXPECT_TRUE(MenuStack::Empty());
    EXPECT_EQ(engine.pendingPauseLevel, 0);
    EXPECT_FALSE(VisualOf(selector)->sprite.visible);
    EXPECT_FLOAT_EQ(SpacialOf(camera)->working.scaleX, 2) << "the scale before the menu";
}

TEST_F(MenuTest, ClosingInAZoomedRoomRestoresTheCameraScaleOnBothAxes) {
    Menu* menu = TwoButtons();
    StartAll();
    // The two axes get different values, so a single saved scale written back to both would show.
    SpacialOf(camera)->working.scaleX = 2;
    SpacialOf(camera)->working.scaleY = 3;
    menu->SetActive(true);
    EXPECT_FLOAT_EQ(SpacialOf(camera)->working.scaleX, 1);
    EXPECT_FLOAT_EQ(SpacialOf(camera)->working.scaleY, 1);
    menu->SetActive(false);
    EXPECT_FLOAT_EQ(SpacialOf(camera)->working.scaleX, 2);
    EXPECT_FLOAT_EQ(SpacialOf(camera)->working.scaleY, 3);
}

TEST_F(MenuTest, OpenedAgainAfterTheSelectionMovedItStartsOnTheFirstButton) {
    Menu* other = AddMenu("other", ButtonXml("x", 0));
    Menu* menu = TwoButtons();
    StartAll();
    menu->SetActive(true);
    WaitOutDelay();
    Tap(SDLK_s);
    ASSERT_EQ(menu->selected, 1);
    ASSERT_FLOAT_EQ(Mark().working.scaleX, 4) << "on \"Quit\"";
    menu->SetActive(false);
    menu->SetActive(true);
    // Selection and selector both go back to the start; if only the selector did, Enter would run
    // a button other than the highlighted one.
    EXPECT_EQ(menu->selected, 0);
    EXPECT_FLOAT_EQ(Mark().working.scaleX, 6) << "the highlight is back on \"Resume\"";
    EXPECT_FLOAT_EQ(Mark().working.y, menu->buttons[0]->y);
    WaitOutDelay();
    Tap(SDLK_RETURN);
    EXPECT_TRUE(other->open) << "Enter runs \"Resume\", not \"Quit\"";
    EXPECT_TRUE(menu->open);
}

TEST_F(MenuTest, ClosingAMenuThatNeverOpenedLeavesTheCameraScaleAlone) {
    Menu* menu = TwoButtons();
    StartAll();
    // Neither 0 nor 1, so writing back an unset saved value and resetting to the menu's own scale
    // would both be noticed.
    SpacialOf(camera)->working.scaleX = SpacialOf(camera)->working.scaleY = 1.5f;
    menu->SetActive(false);  // a toggle command aimed at a closed menu, say
    EXPECT_FLOAT_EQ(SpacialOf(camera)->working.scaleX, 1.5f) << "not the 0 it never saved";
    EXPECT_TRUE(MenuStack::Empty());
}

TEST_F(MenuTest, TheCreditsMenuKeepsItsOwnPositions) {
    Menu* menu = AddMenu("creditsMenu", ButtonXml("Thanks", 100) + ButtonXml("Bye", 400));
    StartAll();
    // This menu differs from the others by its object's name. In another menu x would be centred
    // again and the rows, with their middle at 250, would move by 20 to 120 and 420.
    menu->buttons[0]->x = 37;
    menu->SetActive(true);
    EXPECT_FLOAT_EQ(menu->buttons[0]->x, 37);
    EXPECT_FLOAT_EQ(menu->buttons[0]->y, 100);
    EXPECT_FLOAT_EQ(menu->buttons[1]->y, 400);
}

TEST_F(MenuTest, AMenuWithoutButtonsOpensAndIgnoresNavigation) {
    Menu* menu = AddMenu("empty", "<String key=\"menuKeyStr\">escape</String>");
    StartAll();
    Mark().working.x = 123;
    menu->SetActive(true);
    EXPECT_TRUE(menu->open);
    EXPECT_TRUE(VisualOf(selector)->sprite.visible);
    WaitOutDelay();
    EXPECT_EQ(engine.pauseLevel, 1);
    // With no buttons there is nothing to wrap around to and no command to run, so these presses
    // leave the selection at 0 and the menu open; its own toggle key still closes it.
    for (int key : {SDLK_s, SDLK_DOWN, SDLK_w, SDLK_UP, SDLK_RETURN})
        Tap(key);
    Stick(-20000);
    PadTap(PadButton::A);
    EXPECT_TRUE(menu->open);
    EXPECT_EQ(menu->selected, 0);
    EXPECT_FLOAT_EQ(Mark().working.x, 123) << "the selector is not placed on a missing button";
    Tap(SDLK_ESCAPE);
    EXPECT_FALSE(menu->open);
}

TEST_F(MenuTest, KeysAndPadMoveTheSelectionWithWrapAround) {
    Menu* menu =
        AddMenu("list", ButtonXml("One", 100) + ButtonXml("Two", 120) + ButtonXml("Three", 140));
    StartAll();
    menu->SetActive(true);
    WaitOutDelay();
    struct Step {
        const char* what;
        std::function<void()> press;
        int expected;
    };
    // The rows depend on each other: each expected value is one move from the row before, wrapping
    // over three buttons in both directions. A row put in the middle changes what the following
    // ones should expect.
    const std::vector<Step> steps = {
        {"s", [&] { Tap(SDLK_s); }, 1},
        {"Down", [&] { Tap(SDLK_DOWN); }, 2},
        {"s past the last", [&] { Tap(SDLK_s); }, 0},
        {"w before the first", [&] { Tap(SDLK_w); }, 2},
        {"Up", [&] { Tap(SDLK_UP); }, 1},
        {"stick down", [&] { Stick(-20000); }, 2},
        {"stick up", [&] { Stick(20000); }, 1},
        {"d-pad down", [&] { PadTap(PadButton::DpadDown); }, 2},
        {"d-pad up", [&] { PadTap(PadButton::DpadUp); }, 1},
    };
    for (const Step& step : steps) {
        step.press();
        EXPECT_EQ(menu->selected, step.expected) << step.what;
    }
    EXPECT_FLOAT_EQ(Mark().working.scaleX, 3) << "the selector follows onto \"Two\"";
    EXPECT_FLOAT_EQ(Mark().working.y, menu->buttons[1]->y);

    // Without focus or with the pad unplugged the pad does nothing.
    pad.connected = false;
    // A working pad would move the selection from 1 to 2 here, so staying at 1 shows that the
    // press is dropped.
    PadTap(PadButton::DpadDown);
    EXPECT_EQ(menu->selected, 1);
    pad.connected = true;
    input.inputFocus = false;
    PadTap(PadButton::DpadDown);
    EXPECT_EQ(menu->selected, 1);
    // Focus has to be back, or the pad button that closes the menu would be ignored as well.
    input.inputFocus = true;

    PadTap(PadButton::B);
    EXPECT_FALSE(menu->open) << "pad B closes";
}

// The stick remembers a direction until it comes back to the centre; from there the same push
// moves the selection again, in either direction.
TEST_F(MenuTest, TheStickPushedTwiceWithTheCentreBetweenMovesTwice) {
    Menu* menu =
        AddMenu("list", ButtonXml("One", 100) + ButtonXml("Two", 120) + ButtonXml("Three", 140));
    StartAll();
    const struct {
        const char* what;
        int16_t y;
        int first, second;
    } cases[] = {{"down", -20000, 1, 2}, {"up", 20000, 2, 1}};
    for (const auto& c : cases) {
        // Reopening puts the selection back on 0 and starts the delay again, so both directions
        // begin alike. In the first round the menu is not open yet and closing it changes nothing.
        menu->SetActive(false);
        menu->SetActive(true);
        WaitOutDelay();
        ASSERT_EQ(menu->selected, 0) << c.what;
        Stick(c.y);  // pushed for one frame, then centred for one
        EXPECT_EQ(menu->selected, c.first) << c.what;
        Stick(c.y);
        EXPECT_EQ(menu->selected, c.second) << c.what << " again after the centre";
    }
}

TEST_F(MenuTest, EnterOrPadARunsTheSelectedCommand) {
    Menu* other = AddMenu("other", ButtonXml("x", 0));
    Menu* menu = TwoButtons();
    StartAll();
    menu->SetActive(true);
    WaitOutDelay();
    Tap(SDLK_RETURN);  // "Resume" toggles "other", which opens on top
    EXPECT_TRUE(other->open);
    EXPECT_EQ(MenuStackTop(), other);
    other->SetActive(false);
    WaitOutDelay();
    Tap(SDLK_s);
    PadTap(PadButton::A);  // "Quit" toggles this menu
    EXPECT_FALSE(menu->open);
}

TEST_F(MenuTest, TheToggleKeyWaitsOutTheInputDelay) {
    Menu* menu = TwoButtons();
    StartAll();
    Tap(SDLK_p);
    EXPECT_TRUE(menu->open);
    Frames(2);
    Tap(SDLK_p);  // within 0.1 s of opening
    EXPECT_TRUE(menu->open);
    WaitOutDelay();
    Tap(SDLK_p);
    EXPECT_FALSE(menu->open);
}

TEST_F(MenuTest, OneEscapeNeverBothOpensAndCloses) {
    Menu* menu =
        AddMenu("pause", "<String key=\"menuKeyStr\">escape</String>" + ButtonXml("Resume", 100));
    StartAll();
    Tap(SDLK_ESCAPE);
    EXPECT_TRUE(menu->open);
    // The frame after the press is checked too: a press seen twice would close the menu again
    // here, or reopen it below.
    Frames();
    EXPECT_TRUE(menu->open);
    WaitOutDelay();
    Tap(SDLK_ESCAPE);
    EXPECT_FALSE(menu->open);
    Frames();
    EXPECT_FALSE(menu->open);
}

TEST_F(MenuTest, PadToggleButtons) {
    Menu* start = AddMenu("a", "<String key=\"jpKeyStr\">start</String>" + ButtonXml("x", 0));
    StartAll();
    PadTap(PadButton::Start);
    EXPECT_TRUE(start->open);
    WaitOutDelay();
    PadTap(PadButton::Start);
    EXPECT_FALSE(start->open);

    Menu* back = AddMenu("b", "<String key=\"jpKeyStr\">back</String>" + ButtonXml("x", 0));
    WaitOutDelay();
    PadTap(PadButton::Back);
    EXPECT_TRUE(back->open);
}

TEST_F(MenuTest, OnlyTheTopMenuMovesAndDrawsAndThePauseLastsUntilTheLastCloses) {
    Menu* lower = AddMenu("lower", ButtonXml("Alpha", 100) + ButtonXml("Beta", 120));
    Menu* upper = AddMenu("upper", ButtonXml("Gamma", 100) + ButtonXml("Delta", 120) +
                                       "<String key=\"menuKeyStr\">escape</String>");
    StartAll();
    lower->SetActive(true);
    WaitOutDelay();
    Tap(SDLK_s);
    ASSERT_EQ(lower->selected, 1);
    upper->SetActive(true);
    WaitOutDelay();
    EXPECT_NE(DrawnText("Gamma"), nullptr);
    EXPECT_EQ(DrawnText("Alpha"), nullptr) << "only the top menu draws its labels";
    Tap(SDLK_s);
    EXPECT_EQ(upper->selected, 1);
    EXPECT_EQ(lower->selected, 1);

    Tap(SDLK_ESCAPE);  // closes the upper menu only
    EXPECT_FALSE(upper->open);
    EXPECT_TRUE(lower->open);
    EXPECT_EQ(MenuStackTop(), lower);
    // The lower menu was covered, not closed: its selection stays at 1 and the selector returns to
    // it instead of to the first button.
    EXPECT_FLOAT_EQ(Mark().working.scaleX, 4) << "back on \"Beta\"";
    EXPECT_FLOAT_EQ(Mark().working.y, lower->buttons[1]->y);
    Frames();
    // The pause holds as long as a menu is open, so closing the upper one does not lift it.
    EXPECT_EQ(engine.pauseLevel, 1);
    EXPECT_NE(DrawnText("Alpha"), nullptr);

    lower->SetActive(false);
    Frames();
    EXPECT_EQ(engine.pauseLevel, 0);
}

TEST_F(MenuTest, ThePressThatClosesTheUpperMenuIsNotTakenByTheLower) {
    // The upper menu is listed first, so in one step it closes before the lower one updates.
    Menu* upper = AddMenu("upper", ButtonXml("Back", 100, "ToggleMenuCommand", "upper"));
    Menu* lower = AddMenu("lower", ButtonXml("Open", 100, "ToggleMenuCommand", "upper"));
    StartAll();
    lower->SetActive(true);
    WaitOutDelay();
    Tap(SDLK_RETURN);
    ASSERT_TRUE(upper->open);
    WaitOutDelay();
    // The upper menu closes itself on this Enter and the lower one is then on top within the same
    // step. If that took the same press, its command would toggle the upper menu open again.
    Tap(SDLK_RETURN);
    EXPECT_FALSE(upper->open) << "the lower menu did not reopen it with the same Enter";
    EXPECT_TRUE(lower->open);
}

TEST_F(MenuTest, LabelsAreDrawnThroughTheCameraOncePerFrame) {
    Menu* menu = TwoButtons();
    StartAll();
    Frames();
    EXPECT_TRUE(DrawnTexts().empty()) << "closed menus draw no labels";
    // The labels are expected to take over the opacity of the menu's Visual, so it gets a value
    // other than 1.
    VisualOf(menu->owner)->sprite.command.opacity = 0.6f;
    menu->SetActive(true);
    Frames();
    ASSERT_EQ(DrawnTexts().size(), 2u);
    const Drawn* resume = DrawnText("Resume");
    ASSERT_NE(resume, nullptr);
    // Camera at (480, 270), scale 1: the label's origin is the view's corner plus its place.
    EXPECT_FLOAT_EQ(resume->command.x, 432 + 480);
    // Taking the pivot off gives the label's place in the view: 912 - 480 = 432 across and 520 -
    // 270 = 250 down, as the layout set it.
    EXPECT_FLOAT_EQ(resume->command.y, 250 + 270);
    EXPECT_FLOAT_EQ(resume->command.pivotX, 480);
    EXPECT_FLOAT_EQ(resume->command.pivotY, 270);
    EXPECT_FLOAT_EQ(resume->command.width, 640);
    // 640 over 40 columns is the 16 per character that the layout counts with.
    EXPECT_EQ(resume->command.textColumns, 40);
    EXPECT_EQ(resume->command.texture, 100 + textures.ids["Fontmap1.png"]);
    EXPECT_FLOAT_EQ(resume->command.opacity, 0.6f);
    EXPECT_TRUE(VisualOf(menu->owner)->sprite.visible) << "the backdrop shows";
    menu->SetActive(false);
    Frames();
    EXPECT_FALSE(VisualOf(menu->owner)->sprite.visible);
}

TEST_F(MenuTest, TheFontSheetIsLoadedOnceWhenRead) {
    TwoButtons()->SetActive(true);
    // Two buttons were read and still one load is counted, so they share the sheet; later frames
    // must not raise the count.
    const int loads = textures.loads["Fontmap1.png"];
    EXPECT_EQ(loads, 1);
    Frames(10);
    EXPECT_EQ(textures.loads["Fontmap1.png"], loads) << "drawing asks for no texture";
}

TEST_F(MenuTest, ChangeResolutionHandsOnItsOpacityOnlyThroughAToggle) {
    Object* resolutions = Load(MenuXml("resolutionMenu", ""));
    Menu* options = AddMenu(
        "optionsMenu", ButtonXml("Change Resolution", 100, "ToggleMenuCommand", "resolutionMenu") +
                           ButtonXml("Exit", 120, "ExitCommand"));
    // The same label twice, once with another command and once with none. Neither may hand on its
    // opacity, or the 0.75 could end up in the resolution menu.
    Menu* odd = AddMenu("oddMenu", ButtonXml("Change Resolution", 100, "ExitCommand") +
                                       ButtonXml("Change Resolution", 120));
    StartAll();
    VisualOf(options->owner)->sprite.command.opacity = 0.25f;
    VisualOf(odd->owner)->sprite.command.opacity = 0.75f;
    // No menu has been opened: the opacity is passed on in ordinary frames, so the resolution menu
    // has it before it is shown.
    Frames();
    EXPECT_FLOAT_EQ(VisualOf(resolutions)->sprite.command.opacity, 0.25f);
    EXPECT_TRUE(engine.running) << "drawing ran no command";
}

TEST_F(MenuTest, ShowOpensAndStartEmptiesTheStackAndUnpauses) {
    Menu* menu = TwoButtons();
    StartAll();
    messages.Post(nullptr, Orvane::MessageType::Show, "", menu->owner);
    Frames();
    EXPECT_TRUE(menu->open);
    EXPECT_TRUE(VisualOf(menu->owner)->sprite.visible);
    EXPECT_EQ(MenuStack::Size(), 1u);
    // Starting again while open drops the stack entry and the pause request, so neither is carried
    // over from before the start.
    menu->Start();
    EXPECT_TRUE(MenuStack::Empty());
    EXPECT_EQ(engine.pendingPauseLevel, 0);
}

TEST_F(MenuTest, AMenuLeavesTheStackWhenItGoesAway) {
    Menu* lower = TwoButtons("lower");
    Menu* upper = TwoButtons("upper");
    StartAll();
    lower->SetActive(true);
    upper->SetActive(true);
    ASSERT_EQ(MenuStack::Size(), 2u);
    // The entry leaves the stack when the object is purged, without a call to SetActive(false), so
    // the frame has to run before the size is checked.
    objects.DeleteObject(upper->owner);
    Frames();  // purged at the end of the step
    EXPECT_EQ(MenuStack::Size(), 1u);
    EXPECT_EQ(MenuStackTop(), lower);
    objects.DestroyAll();
    EXPECT_TRUE(MenuStack::Empty()) << "a room change leaves no entry behind";
}

TEST_F(MenuTest, ButtonsReadTheirCommandsAndUnknownKinds) {
    // An unknown command name still makes a button, just one without a command. The name has to
    // match in case, and elements with unknown keys or tags are skipped.
    Menu* menu =
        AddMenu("m", ButtonXml("a", 0, "ExitCommand") + ButtonXml("b", 0, "exitcommand") +
                         ButtonXml("c", 0) + "<Float key=\"unknown\">3</Float><Other>text</Other>");
    ASSERT_EQ(menu->ButtonCount(), 3);
    EXPECT_NE(dynamic_cast<Orvane::ExitCommand*>(menu->buttons[0]->command.get()), nullptr);
    EXPECT_EQ(menu->buttons[1]->command, nullptr);
    EXPECT_EQ(menu->buttons[2]->command, nullptr);
    EXPECT_FALSE(menu->buttons[0]->visible);
    EXPECT_EQ(menu->buttons[0]->GetText(), "a");
    // -1 stands for no key and no pad button, as the XML gave neither.
    EXPECT_EQ(menu->toggleKey, -1);
    EXPECT_EQ(menu->togglePadButton, -1);
    std::unique_ptr<Orvane::Component> made(Orvane::CreateComponent("Menu"));
    EXPECT_EQ(made->Name(), "Menu");
}

}  // namespace
}  // namespace menutest
