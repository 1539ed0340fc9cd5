/*
 * Executes commands against a bare EngineState and Window and checks the fields they change. The
 * fixture points gEngine and gWindow at its own members for each test and sets both back to null
 * afterwards. The window commands are checked by the request they leave in Window.
 */
#include <gtest/gtest.h>

#include "core/Commands.h"
#include "core/EngineState.h"
#include "core/Window.h"

namespace Orvane {
namespace {

class CommandsTest : public ::testing::Test {
protected:
    EngineState engine;
    Window window;
    void SetUp() override {
        gEngine = &engine;
        gWindow = &window;
    }
    void TearDown() override {
        gEngine = nullptr;
        gWindow = nullptr;
    }
};

TEST_F(CommandsTest, ExitAndToggleDebug) {
    engine.running = true;
    ExitCommand().Execute();
    EXPECT_FALSE(engine.running);
    ToggleDebugCommand().Execute();
    EXPECT_TRUE(engine.debug);
    ToggleDebugCommand().Execute();
    EXPECT_FALSE(engine.debug);
}

TEST_F(CommandsTest, TwoFullscreenTogglesInOneFrameAreOneToggle) {
    ToggleFullscreenCommand toggle;
    toggle.Execute();
    // The command negates window.fullscreen, not the pending request, so a second call asks for
    // true again instead of cancelling the first.
    toggle.Execute();
    EXPECT_TRUE(window.changeRequested);
    EXPECT_TRUE(window.requestedFullscreen);
    window.fullscreen = true;
    toggle.Execute();
    EXPECT_FALSE(window.requestedFullscreen);
}

TEST_F(CommandsTest, ChangeResolutionRequestsTheSize) {
    ChangeResolutionCommand(1024, 768).Execute();
    EXPECT_TRUE(window.changeRequested);
    EXPECT_EQ(window.pendingWidth, 1024u);
    EXPECT_EQ(window.pendingHeight, 768u);
    EXPECT_FALSE(window.requestedFullscreen);
}

// No fixture here, so the commands meet null globals.
TEST(CommandsWithoutSubsystems, DoNothingAndDoNotCrash) {
    ExitCommand().Execute();
    ToggleDebugCommand().Execute();
    ToggleFullscreenCommand().Execute();
    ChangeResolutionCommand(1, 1).Execute();
}

}  // namespace
}  // namespace Orvane
