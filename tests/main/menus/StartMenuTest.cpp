/*
 * Plays the title screen's StartMenu from the OpenMainMenu message to the room it starts, and
 * checks its state, the camera target and the text drawn on the way. SetUp writes a level file and
 * a room table, Build loads the menu with the objects it looks up by name, and OpenAndWait plays
 * the opening until input is accepted. Engine values such as continueFrom and unlocked must be set
 * before the menu opens, since they choose the list, and the level file must be written before
 * Build reads it. Tests that build more than once destroy the objects in between.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "MenuTestSupport.h"
#include "menus/Menu.h"
#include "menus/StartMenu.h"
#include "visuals/Text.h"

namespace menutest {
namespace {

using Orvane::Message;
using Orvane::MessageType;
using Orvane::Object;
namespace PadButton = Orvane::PadButton;

// Records the room names of StartAtRoom broadcasts.
class StartListener : public Orvane::Component {
public:
    // One name per broadcast, in order of arrival, so a test can tell both which room was asked
    // for and that nothing was started.
    std::vector<std::string> rooms;
    std::string Name() const override { return "StartListener"; }
    // The subscription is made in Start, so the listener has to be attached before StartAll runs;
    // Build keeps that order.
    void Start() override { Orvane::gMessageManager->Subscribe(this, MessageType::StartAtRoom); }
    void HandleMessage(const Message& m) override { rooms.push_back(m.text); }
};

// The typed form of a position, with Vector and Float elements where other parts of the test data
// use Property. Options, credits and the cursor's Spacial all take it.
std::string Position(float x, float y) {
    return "<Vector key=\"position\"><Float key=\"x\">" + std::to_string(x) +
           "</Float><Float key=\"y\">" + std::to_string(y) + "</Float></Vector>";
}

// An option list; options stacked 40 apart from y 200 at x 480.
std::string Options(const std::string& name, const std::vector<std::string>& labels,
                    int defaultPosition = 0) {
    // Option i is placed at y = 200 + 40 * i, so the default position 1 puts the cursor at y 240.
    // The default is an index from 0 and may lie beyond the labels, which one test uses.
    std::string xml = "<Options name=\"" + name + "\">";
    for (size_t i = 0; i < labels.size(); ++i)
        xml += "<Option label=\"" + labels[i] + "\">" +
               Position(480, 200 + 40 * static_cast<float>(i)) + "</Option>";
    return xml + "<Int key=\"defaultPosition\">" + std::to_string(defaultPosition) +
           "</Int></Options>";
}

// Three lists, one for each state of the saved game. Tests count taps through them, so a change in
// the order of the labels changes how many taps reach an option.
const std::vector<std::string> kFresh = {"New Game", "Options", "How to Play", "Credits", "Exit"};
const std::vector<std::string> kSaved = {"Continue", "New Game", "Options", "Exit"};
// "Dance" has no action behind it and stands last, so the message for an unknown label can be
// tested.
const std::vector<std::string> kLevels = {"Continue",    "New Game", "Level Select", "Options",
                                          "How to Play", "Credits",  "Exit",         "Dance"};

// Holds the title room and pointers to the objects that tests look at. The pointers are set by
// Build and are valid until the objects are destroyed, after which another Build sets them again.
class StartMenuTest : public MenuWorld {
protected:
    std::filesystem::path folder;
    Object* cursor = nullptr;
    Object* title = nullptr;
    StartListener* listener = nullptr;
    StartMenu* menu = nullptr;

    void SetUp() override {
        MenuWorld::SetUp();
        // The process id and the test's name keep tests that run at the same time from sharing a
        // folder and overwriting each other's level file.
        folder = std::filesystem::temp_directory_path() /
                 ("glimmets_menus_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // The menu names its file only as "levels.xml", so this folder decides where it is looked
        // up.
        objects.xmlFolder = folder.string() + "/";
        std::vector<std::string> names = {"title", "Room1", "Room2", "Room3", "Room4"};
        // The base fixture has put a lone title room here. The table is rebuilt so that an index
        // equals the number in the name: Opens 2 in the level file means Room2, and 0 stays the
        // title.
        rooms.rooms.clear();
        for (const std::string& n : names) {
            Orvane::RoomRecord r;
            r.name = n;
            rooms.rooms.push_back(r);
        }
        // The keys 0, 2, 3 and 4 are compared with the unlocked value. At 3 the first three levels
        // are listed and Peak is not. The Note element checks that other children of the root are
        // passed over.
        WriteLevels(
            "<LevelSelect>"
            "<Level><Title>Meadow</Title><Key>0</Key><Opens>1</Opens><Image>P1.png</Image>"
            "<Position><X>0</X><Y>-100</Y></Position></Level>"
            "<Level><Title>Brook</Title><Key>2</Key><Opens>2</Opens><Image>P2.png</Image>"
            "<Position><X>0</X><Y>0</Y></Position></Level>"
            "<Note>not a level</Note>"
            "<Level><Title>Hill</Title><Key>3</Key><Opens>3</Opens><Image>P3.png</Image>"
            "<Position><X>10</X><Y>100</Y></Position></Level>"
            "<Level><Title>Peak</Title><Key>4</Key><Opens>4</Opens><Image>P4.png</Image>"
            "</Level></LevelSelect>");
    }
    void TearDown() override {
        MenuWorld::TearDown();
        // The error code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before Build opens it.
    void WriteLevels(const std::string& text) { std::ofstream(folder / "levels.xml") << text; }

    // The title room's menu objects. The start menu itself has pause level 0, so it rests
    // while one of its menus holds the game.
    void Build(const std::string& lists = Options("fresh", kFresh) + Options("saved", kSaved) +
                                          Options("levels", kLevels, 1),
               const std::string& extra =
                   "<Group key=\"deleteWhenUseable\">"
                   "<String>pressStart</String></Group>") {
        // The start menu finds its partners by name, so they are loaded ahead of it and everything
        // is started together at the end.
        AddCamera();
        AddSelector();
        // The cursor starts at (100, 50), away from every option, so reaching one proves that it
        // moved. Its own pause level 1 keeps it updating while an overlay holds the game.
        cursor =
            Load("<Object name=\"menuCursor\" pause=\"1\"><Component type=\"Spacial\">" +
                 Position(100, 50) +
                 "<Property key=\"size\"><Property key=\"x\">20</Property><Property key=\"y\">15"
                 "</Property></Property></Component><Component type=\"Visual\"/></Object>");
        // This object sends OpenMainMenu. The menu prints the sender's name and blanks the
        // sender's text, and tests check both.
        title = Load(
            "<Object name=\"startGame\"><Component type=\"Spacial\"/><Component "
            "type=\"Visual\"/><Component type=\"Text\"><Property key=\"string\">Press "
            "Enter</Property></Component></Object>");
        Load("<Object name=\"pressStart\"><Component type=\"Spacial\"/></Object>");
        Load(MenuXml("optionsMenu", ButtonXml("Return", 100, "ToggleMenuCommand", "optionsMenu")));
        Load(MenuXml("codaMenu", ButtonXml("Quit", 100, "ExitCommand")));
        // These two only need to exist: starting a new game has to remove them along with the
        // menus.
        Load("<Object name=\"resolutionMenu\"><Component type=\"Spacial\"/></Object>");
        Load("<Object name=\"resolutionMenu1920x1080\"><Component type=\"Spacial\"/></Object>");
        // The two times set the frame counts used below. At 60 steps a second, transTime 0.5 is 30
        // frames and selectDelayTime 0.2 is 12, and tests add a few frames for the step in which a
        // sequence starts.
        Object* own = Load(
            "<Object name=\"startMenu\"><Component type=\"Spacial\"/>"
            "<Component type=\"StartMenu\">"
            "<String key=\"selectObject\">menuCursor</String>"
            "<String key=\"fontmap\">Fontmap1.png</String>"
            "<Float key=\"transTime\">0.5</Float><Float key=\"selectDelayTime\">0.2</Float>" +
            lists + "<Group key=\"credits\">" + Position(1440, 270) +
            "<Title name=\"Glimmets\"><String key=\"title\">a game</String>" + Position(0, -200) +
            "</Title><Credit name=\"Ada\"><String key=\"title\">Code"
            "</String>" +
            Position(0, -100) +
            "</Credit><Credit name=\"\"><String "
            "key=\"title\">You</String>" +
            Position(0, 100) +
            "</Credit></Group>"
            "<Vector key=\"levelSelectPosition\"><Float key=\"x\">2400</Float>"
            "<Float key=\"y\">270</Float></Vector>"
            "<String key=\"levelFile\">levels.xml</String>"
            "<Group key=\"howToPlay\"><String key=\"image\">Card.png</String>"
            "<Int key=\"imageSize\">1024</Int><Vector key=\"sectionPosition\"><Int key=\"x\">0"
            "</Int><Int key=\"y\">0</Int></Vector><Vector key=\"sectionSize\"><Int key=\"x\">"
            "960</Int><Int key=\"y\">540</Int></Vector></Group>" +
            extra + "</Component></Object>");
        menu = own->GetComponentAs<StartMenu>("StartMenu");
        // Attached to the title object before StartAll, so that its Start subscribes in time.
        listener = static_cast<StartListener*>(title->AddComponent(new StartListener));
        StartAll();
    }
    // OpenMainMenu from the title object, then the opening plays out.
    void OpenAndWait() {
        // The opening has two phases of 30 frames, the glide and the cursor's fade, so 75 frames
        // leave some to spare. A failing ASSERT leaves only this helper, and the calling test
        // carries on.
        messages.PostFromObject(title, MessageType::OpenMainMenu, "");
        Frames(75);
        ASSERT_TRUE(menu->interactive);
    }
    // The empty string stands for no current list, so a comparison fails cleanly where a null
    // pointer would be read.
    std::string ListName() const { return menu->CurrentList() ? menu->CurrentList()->name : ""; }
    // The start menu's own position, which serves as the camera's target: it moves to the cursor,
    // the credits or the level select.
    Spacial& Own() { return *SpacialOf(menu->owner); }
};

// Without a saved room, whether "NONE" or empty, the unlocked value does not matter and the first
// list opens. With one, -1 gives the second list and 3 the third, which offers the level select.
TEST_F(StartMenuTest, TheListOpenedDependsOnTheSavedGameAndTheLevelsReached) {
    struct Case {
        std::string continueFrom;
        int unlocked;
        std::string list;
    } cases[] = {
        {"NONE", 3, "fresh"}, {"", 3, "fresh"}, {"Room2", 3, "levels"}, {"Room2", -1, "saved"}};
    for (const Case& c : cases) {
        engine.continueFrom = c.continueFrom;
        engine.unlocked = c.unlocked;
        Build();
        ::testing::internal::CaptureStdout();
        messages.PostFromObject(title, MessageType::OpenMainMenu, "");
        Frames();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "startGame\n");
        EXPECT_TRUE(menu->active);
        EXPECT_EQ(ListName(), c.list) << "continueFrom \"" << c.continueFrom << "\"";
        // The next case builds objects with the same names, and the lookups by name must not find
        // the old ones.
        objects.DestroyAll();
    }
}

TEST_F(StartMenuTest, TheOpeningGlidesTheCursorOntoTheDefaultOption) {
    engine.continueFrom = "Room2";
    engine.unlocked = 3;
    Build();
    messages.PostFromObject(title, MessageType::OpenMainMenu, "");
    // This frame delivers the message. The list and the cursor's width, 8 for the letters of "New
    // Game", are set at once, while the fade is still at 0.
    Frames();
    EXPECT_EQ(menu->SelectedLabel(), "New Game") << "the default position of the list";
    EXPECT_FLOAT_EQ(menu->cursorWidth, 8);
    EXPECT_FLOAT_EQ(menu->optionOpacity, 0);
    Frames(31);  // transTime
    // Option 1 of the list: x 480 and y 200 + 40. The labels are fully visible by now, but input
    // waits for the second phase.
    EXPECT_FLOAT_EQ(menu->cursorPoint.x, 480);
    EXPECT_FLOAT_EQ(menu->cursorPoint.y, 240);
    EXPECT_FLOAT_EQ(menu->optionOpacity, 1);
    EXPECT_FALSE(menu->interactive);
    Frames(31);  // the cursor fades in
    EXPECT_FLOAT_EQ(menu->cursorOpacity, 1);
    EXPECT_TRUE(menu->interactive);
    // The menu's own values are final already; one more frame lets them reach the cursor object
    // and the camera target.
    Frames();
    EXPECT_FLOAT_EQ(SpacialOf(cursor)->working.x, 480);
    EXPECT_FLOAT_EQ(SpacialOf(cursor)->working.scaleX, 8);
    EXPECT_FLOAT_EQ(VisualOf(cursor)->sprite.command.opacity, 1);
    EXPECT_FLOAT_EQ(Own().working.y, 240) << "the camera follows the menu's own object";
}

TEST_F(StartMenuTest, TheSelectionWrapsAroundAndTheCursorFollows) {
    Build();
    OpenAndWait();
    ASSERT_EQ(menu->SelectedLabel(), "New Game");
    // Each tap is taken although the cursor is still gliding from the one before, so the selection
    // runs ahead of what is seen.
    Tap(SDLK_w);
    EXPECT_EQ(menu->SelectedLabel(), "Exit") << "w on the first goes to the last";
    Tap(SDLK_s);
    EXPECT_EQ(menu->SelectedLabel(), "New Game") << "s on the last goes to the first";
    Stick(-20000);
    EXPECT_EQ(menu->SelectedLabel(), "Options");
    PadTap(PadButton::DpadDown);
    EXPECT_EQ(menu->SelectedLabel(), "How to Play");
    // More than the 12 frames of the glide. The cursor ends at "How to Play", index 2, so y = 200
    // + 80 and the width is its 11 characters.
    Frames(15);  // selectDelayTime
    EXPECT_FLOAT_EQ(menu->cursorPoint.y, 280);
    EXPECT_FLOAT_EQ(menu->cursorWidth, 11);
}

TEST_F(StartMenuTest, PadBClosesTheCreditsButDoesNothingOnTheMainMenu) {
    Build();
    OpenAndWait();
    PadTap(PadButton::B);
    EXPECT_FALSE(menu->creditsOpen);
    EXPECT_EQ(menu->SelectedLabel(), "New Game");
    EXPECT_TRUE(listener->rooms.empty());
    // Credits is index 3 of the list for a new player, three steps below the default at 0.
    for (int i = 0; i < 3; ++i)
        Tap(SDLK_s);
    ASSERT_EQ(menu->SelectedLabel(), "Credits");
    PadTap(PadButton::A);
    EXPECT_TRUE(menu->creditsOpen);
    // The target jumps to the credits' x as soon as they open, while their opacity still has to
    // rise over the frames that follow.
    EXPECT_FLOAT_EQ(Own().working.x, 1440) << "the camera moves to the credits";
    Frames(61);
    EXPECT_FLOAT_EQ(menu->creditsOpacity, 1);
    EXPECT_NE(DrawnText("Ada"), nullptr);
    EXPECT_NE(DrawnText("You"), nullptr);
    PadTap(PadButton::B);
    EXPECT_FALSE(menu->creditsOpen);
    Frames(61);
    EXPECT_FLOAT_EQ(menu->creditsOpacity, 0);
    EXPECT_EQ(DrawnText("Ada"), nullptr);
    // The fade has to finish before the target goes back, so the check of x comes one frame after
    // that of the opacity.
    Frames();
    EXPECT_FLOAT_EQ(Own().working.x, 480) << "back on the cursor";
}

TEST_F(StartMenuTest, OptionsPausesTheGameUntilItsMenuCloses) {
    Build();
    OpenAndWait();
    Tap(SDLK_s);
    // The options menu raises the engine's pause level to 1. The start menu's object has level 0
    // and gets no updates until that is released.
    Tap(SDLK_RETURN);
    Object* options = objects.FindByName("optionsMenu");
    EXPECT_TRUE(options->GetComponentAs<Menu>("Menu")->open);
    EXPECT_EQ(engine.pauseLevel, 1);
    WaitOutDelay();
    Tap(SDLK_s);  // moves the options menu, not the start menu
    EXPECT_EQ(menu->SelectedLabel(), "Options");
    // This Enter closes the options menu and ends the pause within one frame. The start menu is
    // awake again afterwards and must not take the same key press as a choice of "Options".
    Tap(SDLK_RETURN);  // "Return" closes the options menu
    EXPECT_FALSE(options->GetComponentAs<Menu>("Menu")->open);
    EXPECT_EQ(engine.pauseLevel, 0);
    EXPECT_EQ(menu->SelectedLabel(), "Options") << "the same Enter did not reopen it";
    // From index 1 three steps reach "Exit" at index 4, which opens a menu of its own and does not
    // quit directly.
    Tap(SDLK_s);
    Tap(SDLK_s);
    Tap(SDLK_s);
    ASSERT_EQ(menu->SelectedLabel(), "Exit");
    Tap(SDLK_RETURN);
    EXPECT_TRUE(objects.FindByName("codaMenu")->GetComponentAs<Menu>("Menu")->open);
}

// A menu's shade and the how-to-play card let some of the view through; the start menu's
// labels and its cursor must not show through them, and must come back once they close.
TEST_F(StartMenuTest, NothingOfTheMainMenuShowsThroughAnOverlay) {
    engine.continueFrom = "Room2";
    engine.unlocked = 3;
    Build();
    OpenAndWait();
    Visual* glow = VisualOf(cursor);
    // The full list is used, so that a single label left dim or missing is reported by name.
    // EXPECT does not stop the test, hence the check of the pointer before it is read.
    auto mainMenuShown = [&](const char* what) {
        for (const std::string& label : kLevels) {
            const Drawn* drawn = DrawnText(label);
            EXPECT_NE(drawn, nullptr) << what << ": " << label;
            if (drawn) {
                EXPECT_FLOAT_EQ(drawn->command.opacity, 1) << what << ": " << label;
            }
        }
        EXPECT_FLOAT_EQ(glow->sprite.command.opacity, 1) << what;
    };
    // A label may be left out of the queue or queued with opacity 0, since neither can be seen.
    // The cursor is an object with a Visual, so its opacity is read there.
    auto mainMenuHidden = [&](const char* what) {
        for (const std::string& label : kLevels) {
            const Drawn* drawn = DrawnText(label);
            EXPECT_TRUE(!drawn || drawn->command.opacity == 0) << what << ": " << label;
        }
        EXPECT_FLOAT_EQ(glow->sprite.command.opacity, 0) << what;
    };
    mainMenuShown("the main menu");
    const struct {
        const char* label;
        const char* menuObject;  // none: the how-to-play card
    } overlays[] = {{"Options", "optionsMenu"}, {"Exit", "codaMenu"}, {"How to Play", nullptr}};
    for (const auto& o : overlays) {
        // The selection wraps, so going down reaches a label from wherever the last round ended,
        // for example from Exit over Dance and Continue to How to Play. The loop would not end for
        // a label missing from the list.
        while (menu->SelectedLabel() != o.label)
            Tap(SDLK_s);
        Frames(10);
        Tap(SDLK_RETURN);
        // Two kinds of overlay share this wait: the menus cover the view at once by pausing the
        // game, and the card fades in over these frames.
        Frames(25);  // the card has faded in
        mainMenuHidden(o.label);
        if (o.menuObject) {
            objects.FindByName(o.menuObject)->GetComponentAs<Menu>("Menu")->SetActive(false);
        } else {
            Tap(SDLK_RETURN);
            // Five frames are fewer than the card's fade takes, so the labels must be caught
            // partway between 0 and 1.
            Frames(5);
            const Drawn* label = DrawnText("Options");
            ASSERT_NE(label, nullptr) << "the labels come back as the card fades out";
            EXPECT_GT(label->command.opacity, 0);
            EXPECT_LT(label->command.opacity, 1);
        }
        Frames(25);
        mainMenuShown(o.label);
    }
    // The level select keeps its own highlight whatever the main menu's cursor shows.
    EXPECT_FLOAT_EQ(menu->levelHighlight.opacity, 1);
}

TEST_F(StartMenuTest, ALabelWithNoActionSaysSo) {
    engine.continueFrom = "Room2";
    engine.unlocked = 3;
    Build();
    OpenAndWait();
    // The default is index 1, "New Game", and six steps lead to index 7, the last label.
    for (int i = 0; i < 6; ++i)
        Tap(SDLK_s);
    ASSERT_EQ(menu->SelectedLabel(), "Dance");
    ::testing::internal::CaptureStdout();
    Tap(SDLK_RETURN);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "I DON'T KNOW HOW TO HANDLE Dance\n");
}

// Starting a game takes two updates: the first broadcasts the room and ends the input, the next
// removes the menu objects. Only then may they be looked up as gone.
TEST_F(StartMenuTest, NewGameStartsAndTheMenuObjectsGoOnTheNextUpdate) {
    Build();
    OpenAndWait();
    EXPECT_EQ(title->GetComponentAs<Text>("Text")->GetString(), "") << "the prompt is blanked";
    EXPECT_EQ(objects.FindByName("pressStart"), nullptr);
    Tap(SDLK_RETURN);
    // The room for a new game is a fixed name that the fixture's table does not contain, so the
    // menu passes it on without looking it up there.
    EXPECT_EQ(listener->rooms, (std::vector<std::string>{"hedge_intro"}));
    EXPECT_FALSE(menu->interactive);
    // This tap has two uses: it shows that input has ended, and its frame is the update that
    // deletes the objects.
    Tap(SDLK_s);
    EXPECT_EQ(menu->SelectedLabel(), "New Game") << "no more input";
    for (const char* name :
         {"optionsMenu", "codaMenu", "resolutionMenu", "resolutionMenu1920x1080"})
        EXPECT_EQ(objects.FindByName(name), nullptr) << name;
    EXPECT_NE(objects.FindByName("menuCursor"), nullptr);
}

TEST_F(StartMenuTest, ContinueStartsTheSavedRoom) {
    engine.continueFrom = "Room3";
    // With -1 the second list opens, and its default is "Continue" at index 0.
    engine.unlocked = -1;
    Build();
    OpenAndWait();
    ASSERT_EQ(menu->SelectedLabel(), "Continue");
    // The pad's Start button confirms like Enter, and the broadcast carries the text of
    // continueFrom.
    PadTap(PadButton::Start);
    EXPECT_EQ(listener->rooms, (std::vector<std::string>{"Room3"}));
}

TEST_F(StartMenuTest, ThePromptStaysWhenNothingIsToBeDeleted) {
    // The empty second argument drops the deleteWhenUseable group. Without that group the menu
    // also leaves the sender's text alone.
    Build(Options("fresh", kFresh), "");
    OpenAndWait();
    EXPECT_EQ(title->GetComponentAs<Text>("Text")->GetString(), "Press Enter");
}

TEST_F(StartMenuTest, HowToPlayFadesTheCardInOverTheView) {
    Build();
    OpenAndWait();
    Tap(SDLK_s);
    Tap(SDLK_s);
    Tap(SDLK_RETURN);
    EXPECT_TRUE(menu->overlayOpen);
    Frames(25);
    EXPECT_FLOAT_EQ(menu->overlay.opacity, 1);
    const Drawn* card = nullptr;
    // The card is told from the other commands by its depth. If several matched, the last one
    // queued would be taken.
    for (const Drawn& d : services.drawn)
        if (d.command.z == -100) card = &d;
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->command.x, 480);
    EXPECT_FLOAT_EQ(card->command.scaleX, 960);
    EXPECT_FLOAT_EQ(card->command.scaleY, 540);
    // The section is 960 of the image's 1024 texels wide, so the right edge is at u = 0.9375.
    EXPECT_FLOAT_EQ(card->command.rightU, 960 / 1024.0f);
    // The command holds the GL name, which the test's texture source makes from 100 plus the id. A
    // name that was not loaded would be added here with id 0 and give 100, which no loaded texture
    // has.
    EXPECT_EQ(card->command.texture, 100 + textures.ids["Card.png"]);
    // The menu stays unpaused under the card, so it is the open overlay itself that has to keep
    // this key from the selection.
    Tap(SDLK_s);
    EXPECT_EQ(menu->SelectedLabel(), "How to Play") << "the card takes the input";
    Tap(SDLK_RETURN);
    EXPECT_FALSE(menu->overlayOpen);
    Frames(25);
    EXPECT_FLOAT_EQ(menu->overlay.opacity, 0);
}

// The section's far edge is position + size; near the ends of int that sum is not an int.
TEST_F(StartMenuTest, AHowToPlaySectionAtTheEdgesOfIntKeepsItsFarEdge) {
    // In the first case the sum is 4294967294, about twice what an int can hold, and in the third
    // the two sums pass the ends by just one. Signed overflow is undefined in C++, so the sum must
    // be formed in a wider type.
    const struct {
        int x, y, w, h;
    } cases[] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, INT_MIN, 1, -1},
    };
    auto vector = [](const char* key, int x, int y) {
        return std::string("<Vector key=\"") + key + "\"><Int key=\"x\">" + std::to_string(x) +
               "</Int><Int key=\"y\">" + std::to_string(y) + "</Int></Vector>";
    };
    for (const auto& c : cases) {
        Build(Options("fresh", kFresh),
              "<Group key=\"howToPlay\"><Int key=\"imageSize\">1024</Int>" +
                  vector("sectionPosition", c.x, c.y) + vector("sectionSize", c.w, c.h) +
                  "</Group>");
        // Converting one operand first makes the addition run in double, which holds these sums
        // exactly; only the quotient is rounded to float. The values are set during loading, so no
        // frame is needed.
        EXPECT_FLOAT_EQ(menu->overlay.rightU,
                        static_cast<float>((static_cast<double>(c.x) + c.w) / 1024))
            << c.x << " + " << c.w;
        EXPECT_FLOAT_EQ(menu->overlay.bottomV,
                        static_cast<float>((static_cast<double>(c.y) + c.h) / 1024))
            << c.y << " + " << c.h;
        objects.DestroyAll();
    }
}

TEST_F(StartMenuTest, FewerListsEmptyListsAndAMissingSenderAreHandled) {
    engine.continueFrom = "Room2";
    engine.unlocked = 3;
    // The saved game asks for the third list, but there is one, so the choice falls back to it.
    // The default position 9 is likewise brought down to 1, the last of two options.
    Build(Options("only", {"New Game", "Exit"}, 9));
    ::testing::internal::CaptureStdout();
    messages.Post(nullptr, MessageType::OpenMainMenu, "");  // no sender object
    Frames();
    // The sender's name is printed even when there is no sender, which leaves just the line break.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\n");
    EXPECT_EQ(ListName(), "only") << "the last list there is";
    EXPECT_EQ(menu->SelectedLabel(), "Exit") << "the default position is held to the list";
    objects.DestroyAll();

    // A list without options still opens and becomes interactive, so moving and confirming have to
    // cope with having nothing selected. The notice comes on opening, which is why the capture
    // starts after Build.
    Build("<Options name=\"empty\"/>");
    ::testing::internal::CaptureStderr();
    OpenAndWait();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("is empty"), std::string::npos);
    Tap(SDLK_s);
    Tap(SDLK_RETURN);
    EXPECT_TRUE(listener->rooms.empty());
    objects.DestroyAll();

    // With no list at all the menu reports it and stays closed to input, even after more frames
    // than the opening needs.
    Build("");
    ::testing::internal::CaptureStderr();
    messages.PostFromObject(title, MessageType::OpenMainMenu, "");
    Frames(80);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no option lists"), std::string::npos);
    EXPECT_FALSE(menu->interactive);
}

TEST_F(StartMenuTest, OptionLabelsAreDrawnWithTheFontAndFadeIn) {
    Build();
    Frames();
    EXPECT_EQ(DrawnText("New Game"), nullptr) << "nothing before the menu opens";
    messages.PostFromObject(title, MessageType::OpenMainMenu, "");
    // About half of the 30 frames of the fade, so the opacity has to lie strictly between 0 and 1.
    Frames(16);
    const Drawn* label = DrawnText("New Game");
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->command.opacity, 0);
    EXPECT_LT(label->command.opacity, 1);
    EXPECT_FLOAT_EQ(label->command.pivotX, 80);
    EXPECT_FLOAT_EQ(label->command.x, 480);
    EXPECT_EQ(label->command.textColumns, 20);
    EXPECT_EQ(label->command.texture, 100 + textures.ids["Fontmap1.png"]);
    EXPECT_EQ(DrawnText("Return to Menu"), nullptr) << "the level select waits for the menu";
}

// Reuses the start menu's world with a saved game and 3 as the unlocked value, and begins each
// navigation test on entry 0, "Return to Menu".
class LevelSelectTest : public StartMenuTest {
protected:
    // The third list opens on "New Game", and "Level Select" is one step below it.
    void EnterLevels() {
        engine.continueFrom = "Room2";
        engine.unlocked = 3;
        Build();
        OpenAndWait();
        Tap(SDLK_s);
        ASSERT_EQ(menu->SelectedLabel(), "Level Select");
        Tap(SDLK_RETURN);
        ASSERT_TRUE(menu->levelMode);
    }
    // Titles of the levels that passed the filter, in the file's order. Entry 0 of the navigation
    // is not among them, so levelIndex n stands for levels[n - 1].
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const LevelEntry& level : menu->levels)
            titles.push_back(level.title);
        return titles;
    }
};

TEST_F(LevelSelectTest, LevelsUpToTheUnlockedKeyAreListed) {
    EnterLevels();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Meadow", "Brook", "Hill"}));
    EXPECT_EQ(menu->levels[2].opens, 3);
    // A level's position is relative to levelSelectPosition: 2400 + 10 and 270 + 100.
    EXPECT_FLOAT_EQ(menu->levels[2].x, 2410);
    EXPECT_FLOAT_EQ(menu->levels[2].y, 370);
    // The level keeps the texture id; the GL name with its 100 added appears only in the drawn
    // command.
    EXPECT_EQ(menu->levels[2].previewTexture, textures.ids["P3.png"]);
    EXPECT_FLOAT_EQ(Own().working.x, 2400) << "the camera goes to the level select";
    EXPECT_FLOAT_EQ(menu->levelCursor.y, 270 - 240) << "on \"Return to Menu\"";
    // One unit per character of "Return to Menu", as for the main menu's cursor.
    EXPECT_FLOAT_EQ(menu->highlightWidth, 14);
    Frames();
    EXPECT_NE(DrawnText("Return to Menu"), nullptr);
    EXPECT_NE(DrawnText("Hill"), nullptr);
}

TEST_F(LevelSelectTest, NavigationWrapsOverReturnToMenuAndTheLevels) {
    EnterLevels();
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        Tap(SDLK_s);
        seen.push_back(menu->levelIndex);
    }
    // Three levels and the return entry make four stops, so the fourth step down comes back to 0
    // and one step up from there gives 3.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
    Tap(SDLK_w);
    EXPECT_EQ(menu->levelIndex, 3);
    Frames(13);  // selectDelayTime
    // Entry 3 is Hill, at x 2410. Levels get a highlight 1.5 times as large as the return entry's,
    // so its 4 letters give a width of 6.
    EXPECT_FLOAT_EQ(menu->levelCursor.x, 2410);
    EXPECT_FLOAT_EQ(menu->highlightScaleY, 1.5f);
    EXPECT_FLOAT_EQ(menu->highlightWidth, 1.5f * 4);
}

TEST_F(LevelSelectTest, PadBStartsALevelAndReturnsFromEntryZero) {
    EnterLevels();
    // In the level select B confirms the current entry instead of cancelling, so what it does
    // depends on where the selection stands.
    PadTap(PadButton::B);
    EXPECT_FALSE(menu->levelMode) << "entry 0 returns to the main menu";
    EXPECT_TRUE(listener->rooms.empty());
    Frames();
    EXPECT_FLOAT_EQ(Own().working.x, 480);
    // The main menu still has "Level Select" selected, so Enter goes straight back in, again at
    // entry 0. Two steps down then select Brook, whose Opens value 2 is the index of Room2.
    Tap(SDLK_RETURN);
    ASSERT_TRUE(menu->levelMode);
    Tap(SDLK_s);
    Tap(SDLK_s);
    PadTap(PadButton::B);
    EXPECT_EQ(listener->rooms, (std::vector<std::string>{"Room2"}));
    // Unlike a new game, starting a level leaves input on, although the menu objects are removed
    // just the same.
    EXPECT_TRUE(menu->interactive);
    Tap(SDLK_s);
    EXPECT_EQ(menu->levelIndex, 3) << "the selection still moves while the screen fades";
    EXPECT_EQ(objects.FindByName("optionsMenu"), nullptr);
}

TEST_F(LevelSelectTest, PreviewsFadeOutAndInThreeTimesAsLong) {
    EnterLevels();
    Tap(SDLK_s);
    Tap(SDLK_s);
    // Fading in takes 3 * 0.2 s, or 36 frames, so Brook's preview is complete before the switch is
    // made.
    Frames(40);
    ASSERT_FLOAT_EQ(menu->levels[1].previewOpacity, 1);
    Tap(SDLK_s);  // Brook -> Hill
    Frames(12);   // selectDelayTime after the sequences start
    EXPECT_FLOAT_EQ(menu->levels[1].previewOpacity, 0);
    // After 12 of 36 frames the new preview is a third of the way in, while the old one has
    // already finished its shorter fade. The tolerance is less than one frame's step of 1/36.
    EXPECT_NEAR(menu->levels[2].previewOpacity, 1.0f / 3, 0.02f);
    Frames(24);
    EXPECT_FLOAT_EQ(menu->levels[2].previewOpacity, 1);
    const Drawn* preview = nullptr;
    for (const Drawn& d : services.drawn)
        if (d.command.texture == 100 + textures.ids["P3.png"]) preview = &d;
    ASSERT_NE(preview, nullptr);
    // The preview stays at the centre of the level select and does not move to the level's own x
    // of 2410.
    EXPECT_FLOAT_EQ(preview->command.x, 2400);
    EXPECT_FLOAT_EQ(preview->command.scaleX, 960);
    // 540 / 1024: the picture fills the upper part of a square texture.
    EXPECT_FLOAT_EQ(preview->command.bottomV, 0.52734375f);
}

TEST_F(LevelSelectTest, ABrokenLevelFileListsNoLevels) {
    // The second text is well-formed and its level would qualify, so only the name of the root can
    // be the reason for rejecting it.
    const std::string files[] = {
        "<LevelSelect><Level><Title>x</Title>",                          // not well-formed
        "<Levels><Level><Key>0</Key><Opens>1</Opens></Level></Levels>",  // another root
    };
    for (const std::string& text : files) {
        WriteLevels(text);
        ::testing::internal::CaptureStderr();
        engine.unlocked = 3;
        Build();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("levels.xml"), std::string::npos) << err;
        EXPECT_NE(err.find("no levels"), std::string::npos) << err;
        EXPECT_TRUE(menu->levels.empty());
        objects.DestroyAll();
    }
    // The third way to fail is to have no file at all, which gets a message of its own.
    std::filesystem::remove(folder / "levels.xml");
    ::testing::internal::CaptureStderr();
    Build();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot be opened"), std::string::npos);
}

TEST_F(LevelSelectTest, LevelsThatOpenNoRoomOrLackTheirNumbersAreLeftOut) {
    // The table has the indices 0 to 4, so 9 and -1 lie outside it on either side and 4 is the
    // last that counts. Keyless has a valid room but no Key to compare with the unlocked value.
    WriteLevels(
        "<LevelSelect><Level><Title>Far</Title><Key>0</Key><Opens>9</Opens></Level>"
        "<Level><Title>Before</Title><Key>0</Key><Opens>-1</Opens></Level>"
        "<Level><Title>Keyless</Title><Opens>1</Opens></Level>"
        "<Level><Title>Near</Title><Key>0</Key><Opens>4</Opens></Level></LevelSelect>");
    ::testing::internal::CaptureStderr();
    Build();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Near"}));
    EXPECT_NE(err.find("\"Far\" opens room 9"), std::string::npos) << err;
    // The number counts the Level elements of the file from 1, including the two already left out,
    // so it points to the place in the data.
    EXPECT_NE(err.find("level 3 has no Key"), std::string::npos) << err;
}

}  // namespace
}  // namespace menutest
