// The shipped title room, run headless from the repository root with scripted keys and the
// fake pad: from the splash screens through the title and the start menu into the game.
#include <SDL/SDL_keysym.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../MainTestSupport.h"
#include "core/Window.h"
#include "main/Engine.h"
#include "main/Headless.h"
#include "menus/Menu.h"
#include "menus/MenuStack.h"
#include "menus/ResolutionMenu.h"
#include "menus/StartGame.h"
#include "menus/StartMenu.h"

namespace Orvane::testing {
namespace {

// The helpers are static and go through gObjectManager and gRoomManager, so they see whichever
// engine is alive and take just the run to step. Menu() and Find() return null when the object is
// absent.
class TitleFlow : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so this lives as long as one test body and
    // outlasts the engines declared in it. ContinueResumesAtTheSavedRoom depends on that: one
    // engine saves its progress and a later one reads it back.
    ScratchSettings scratch{DefaultSettings()};

    // Frames until the predicate holds; false after `limit` frames.
    static bool RunUntil(HeadlessRun& run, const std::function<bool()>& done, int limit = 900) {
        // The predicate is tested before each step, so a condition that already holds costs no
        // frame.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            // A return of 0 ends the wait early instead of spinning to the limit, but the
            // predicate gets one more look first.
            if (run.RunSteps(1) == 0 && !done()) return false;
        }
        return done();
    }
    // The key is stamped with the run's current frame, so it falls on the single step run here. A
    // caller can check its effect straight away.
    static void Tap(HeadlessRun& run, int key) {
        KeyScript script;
        script.Add(run.frame, key, KeyScript::KeyAction::Tap);
        run.RunSteps(1, script);
    }
    // The button down for one frame, then up for one.
    static void Press(HeadlessRun& run, uint16_t mask) {
        // The state stays as set until it is overwritten. Without the second, released frame, two
        // presses in a row would look like one button held down.
        run.pad.state.buttons = mask;
        run.RunSteps(1);
        run.pad.state.buttons = 0;
        run.RunSteps(1);
    }
    template <class T>
    static T* Find(const char* object, const char* type) {
        // The type is given twice, as T and as the name looked up, and the two have to agree.
        Object* o = gObjectManager ? gObjectManager->FindByName(object) : nullptr;
        return o ? o->GetComponentAs<T>(type) : nullptr;
    }
    static StartMenu* Menu() { return Find<StartMenu>("startMenu", "StartMenu"); }
    // With no room manager this is "", which also differs from "title". Tests that wait to leave
    // the title therefore compare the exact room name afterwards.
    static std::string Room() { return gRoomManager ? gRoomManager->CurrentRoomName() : ""; }
    static bool MenuReady() { return Menu() && Menu()->interactive; }
    // Enter or pad A on the title, once the splash screens are skipped.
    static bool ToTheMenu(HeadlessRun& run, bool pad) {
        // The title's object has to exist before input is sent, since its inputEnabled flag is
        // read without a null check further down.
        if (!RunUntil(run, [] { return Find<StartGame>("startGame", "StartGame") != nullptr; }))
            return false;
        run.RunSteps(5);
        pad ? Press(run, PadButton::Start) : Tap(run, SDLK_RETURN);  // skips the chain
        // Two confirmations are needed: the first ends the splash chain and enables the title, the
        // second asks for the menu. If the first had not enabled the title, the second would be
        // spent on the splash screens.
        if (!Find<StartGame>("startGame", "StartGame")->inputEnabled) return false;
        pad ? Press(run, PadButton::A) : Tap(run, SDLK_RETURN);
        return RunUntil(run, MenuReady);
    }
    // Moves the start menu's selection onto the label with pad or keys.
    static bool SelectLabel(HeadlessRun& run, const std::string& label, bool pad) {
        // The label is compared before each move, so one already selected sends no input. After
        // ten moves the search gives up and the function returns false.
        for (int i = 0; i < 10 && Menu()->SelectedLabel() != label; ++i)
            pad ? Press(run, PadButton::DpadDown) : Tap(run, SDLK_DOWN);
        run.RunSteps(15);
        return Menu()->SelectedLabel() == label;
    }
    static std::string FirstGameRoom() { return gRoomManager->RoomName(1); }
};

TEST_F(TitleFlow, TheWorldOpensOnTheTitleRoomAndNewGameStartsTheFirstGameRoom) {
    Engine engine("Data/defaultConfig.xml");
    HeadlessRun run(engine);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(Room(), "title");
    // FirstGameRoom() reads index 1, so there must be at least two rooms.
    ASSERT_GE(engine.roomManager.rooms.size(), 2u);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(ToTheMenu(run, false));
    EXPECT_EQ(Menu()->CurrentList()->name, "fresh") << "no saved game yet";
    ASSERT_EQ(Menu()->SelectedLabel(), "New Game");
    Tap(run, SDLK_RETURN);
    EXPECT_EQ(Room(), "title") << "the screen fades first";
    EXPECT_TRUE(RunUntil(
        run, [&] { return Room() != "title"; }, 400));
    // Both streams are joined so the message is found on either. The room checks below would also
    // pass on the fallback, because the next room is the first game room; this text is what tells
    // the two cases apart.
    const std::string said =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    // New Game names its room; the world has it, so no fallback to the next room.
    EXPECT_EQ(said.find("there is no room"), std::string::npos) << said;
    EXPECT_EQ(Room(), "hedge_intro");
    EXPECT_EQ(Room(), FirstGameRoom());
    EXPECT_EQ(engine.pauseLevel, 0);
    EXPECT_TRUE(MenuStack::Empty());
}

// Three engines run one after another, the first two in their own scopes so that each is gone
// before the next is built. The first supplies a room name, the second saves it, the third
// continues from it.
TEST_F(TitleFlow, ContinueResumesAtTheSavedRoom) {
    std::string reached;
    {
        Engine engine("Data/defaultConfig.xml");
        HeadlessRun run(engine);
        ASSERT_TRUE(run.Start());
        ASSERT_GE(engine.roomManager.rooms.size(), 3u) << "a room after the first game room";
        // Index 2 is used because New Game already leads to index 1; resuming there could not be
        // told from starting afresh.
        reached = engine.roomManager.RoomName(2);
    }
    {
        // Reaching a room records it, as a goal does when its room starts.
        Engine engine("Data/defaultConfig.xml");
        HeadlessRun run(engine);
        ASSERT_TRUE(run.Start(reached));
        engine.SaveProgress();
        ASSERT_EQ(engine.continueFrom, reached);
    }
    Engine engine("Data/defaultConfig.xml");
    // Copied before the run starts, so the final comparison does not depend on what the engine
    // does to continueFrom later.
    const std::string saved = engine.continueFrom;
    ASSERT_FALSE(saved.empty());
    HeadlessRun run(engine);
    ASSERT_TRUE(run.Start());
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(ToTheMenu(run, false));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Menu()->CurrentList()->name, "levels") << "a saved game and levels reached";
    ASSERT_EQ(Menu()->SelectedLabel(), "Continue");
    Tap(run, SDLK_RETURN);
    EXPECT_TRUE(RunUntil(
        run, [&] { return Room() != "title"; }, 400));
    EXPECT_EQ(Room(), saved);
}

TEST_F(TitleFlow, WithAPadOnlyEveryMenuWorks) {
    Engine engine("Data/defaultConfig.xml");
    // Progress is set by hand before Start(), in place of a save, so that the menu offers Level
    // Select.
    engine.continueFrom = "Room2";
    engine.unlocked = 2;
    HeadlessRun run(engine);
    ASSERT_TRUE(run.Start());
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(ToTheMenu(run, true));

    // Options, the resolution menu and back.
    ASSERT_TRUE(SelectLabel(run, "Options", true));
    Press(run, PadButton::A);
    // The leading :: is needed: inside the fixture, plain Menu names the static helper function
    // and hides the class.
    auto* options = Find<::Menu>("optionsMenu", "Menu");
    ASSERT_TRUE(options && options->open);
    EXPECT_EQ(engine.pauseLevel, 1);
    run.RunSteps(8);
    Press(run, PadButton::A);  // "Change Resolution"
    auto* resolutions = Find<ResolutionMenu>("resolutionMenu", "ResolutionMenu");
    ASSERT_TRUE(resolutions && resolutions->open);
    run.RunSteps(8);
    Press(run, PadButton::DpadDown);
    EXPECT_EQ(resolutions->selected, 1);
    Press(run, PadButton::B);
    EXPECT_FALSE(resolutions->open);
    // One B closes one menu: the resolution menu goes and the options menu is on top again, still
    // open.
    EXPECT_EQ(MenuStackTop(), options);
    run.RunSteps(8);
    Press(run, PadButton::B);
    EXPECT_FALSE(options->open);
    run.RunSteps(2);
    EXPECT_EQ(engine.pauseLevel, 0);

    // How to Play and the credits close with B.
    ASSERT_TRUE(SelectLabel(run, "How to Play", true));
    Press(run, PadButton::A);
    EXPECT_TRUE(Menu()->overlayOpen);
    run.RunSteps(30);
    Press(run, PadButton::B);
    EXPECT_FALSE(Menu()->overlayOpen);
    ASSERT_TRUE(SelectLabel(run, "Credits", true));
    Press(run, PadButton::A);
    EXPECT_TRUE(Menu()->creditsOpen);
    run.RunSteps(30);
    Press(run, PadButton::B);
    EXPECT_FALSE(Menu()->creditsOpen);

    // Exit opens its menu; B backs out of it.
    ASSERT_TRUE(SelectLabel(run, "Exit", true));
    Press(run, PadButton::A);
    auto* coda = Find<::Menu>("codaMenu", "Menu");
    ASSERT_TRUE(coda && coda->open);
    run.RunSteps(8);
    Press(run, PadButton::B);
    EXPECT_FALSE(coda->open);
    run.RunSteps(2);

    // The level select starts the level chosen.
    ASSERT_TRUE(SelectLabel(run, "Level Select", true));
    Press(run, PadButton::A);
    ASSERT_TRUE(Menu()->levelMode);
    ASSERT_GE(Menu()->levels.size(), 2u) << "both rooms reached are listed";
    Press(run, PadButton::DpadDown);
    Press(run, PadButton::DpadDown);
    // levelIndex runs one ahead of the levels list: two moves down give 2, which is levels[1].
    EXPECT_EQ(Menu()->levelIndex, 2);
    Press(run, PadButton::A);
    // Read while the title room is still up, because Menu() looks for startMenu among the current
    // objects.
    const std::string chosen = engine.roomManager.RoomName(Menu()->levels[1].opens);
    EXPECT_TRUE(RunUntil(
        run, [&] { return Room() != "title"; }, 400));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(Room(), chosen);
}

TEST_F(TitleFlow, ExitFromTheStartMenuEndsTheRunAndEscapeOnTheTitleToo) {
    {
        Engine engine("Data/defaultConfig.xml");
        HeadlessRun run(engine);
        ASSERT_TRUE(run.Start());
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(ToTheMenu(run, false));
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(SelectLabel(run, "Exit", false));
        Tap(run, SDLK_RETURN);
        run.RunSteps(8);
        Tap(run, SDLK_RETURN);  // "Quit Glimmets"
        EXPECT_FALSE(engine.running);
    }
    Engine engine("Data/defaultConfig.xml");
    HeadlessRun run(engine);
    ASSERT_TRUE(run.Start());
    run.RunSteps(5);
    // The order matters: Escape during the splash screens would merely skip them, so they are
    // ended with Return before Escape is tried on the title.
    Tap(run, SDLK_RETURN);  // skips the splash screens
    run.RunSteps(2);
    Tap(run, SDLK_ESCAPE);
    EXPECT_FALSE(engine.running);
}

}  // namespace
}  // namespace Orvane::testing
