#include <gtest/gtest.h>

#include "audio/Audio.h"
#include "engine/Commands.h"
#include "engine/EngineState.h"
#include "engine/Window.h"
#include "world/RoomManager.h"

namespace Orvane {
namespace {

class CommandsTest : public ::testing::Test {
protected:
    EngineState engine;
    Window window;
    RoomManager rooms;
    void SetUp() override {
        gEngine = &engine;
        gWindow = &window;
        gRoomManager = &rooms;
        rooms.rooms.resize(4);
        rooms.currentRoom = 2;
    }
    void TearDown() override {
        gEngine = nullptr;
        gWindow = nullptr;
        gRoomManager = nullptr;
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

TEST_F(CommandsTest, RoomCommandsRequestJumpsInsideTheChain) {
    struct Case {
        int current;
        int kind;  // 0 restart, 1 next, 2 previous, 3 change
        int argument;
        int jump;
        int pendingPause;
    } cases[] = {
        {2, 0, 0, 2, -1}, {2, 1, 0, 3, 0}, {3, 1, 0, -1, 0},  {2, 2, 0, 1, 0},
        {0, 2, 0, -1, 0}, {2, 3, 0, 0, 0}, {2, 3, -1, -1, 0}, {2, 3, 4, -1, 0},
    };
    for (const Case& c : cases) {
        rooms.currentRoom = c.current;
        rooms.jumpRequest = -1;
        engine.pendingPauseLevel = -1;
        switch (c.kind) {
            case 0:
                RestartRoomCommand().Execute();
                break;
            case 1:
                NextRoomCommand().Execute();
                break;
            case 2:
                PreviousRoomCommand().Execute();
                break;
            default:
                ChangeRoomCommand(c.argument).Execute();
                break;
        }
        EXPECT_EQ(rooms.jumpRequest, c.jump) << "kind " << c.kind << " room " << c.current;
        EXPECT_EQ(engine.pendingPauseLevel, c.pendingPause) << "kind " << c.kind;
    }
}

TEST(MuteCommands, ToggleTheirOwnGroup) {
    Audio audio;
    audio.Init(SoundSystem::Output::Null, false);
    ToggleMuteMusicCommand().Execute();
    EXPECT_TRUE(audio.GroupMuted("music"));
    EXPECT_FALSE(audio.GroupMuted("sfx"));
    ToggleMuteSFXCommand().Execute();
    ToggleMuteMusicCommand().Execute();
    EXPECT_FALSE(audio.GroupMuted("music"));
    EXPECT_TRUE(audio.GroupMuted("sfx"));
    audio.Shutdown();
    EXPECT_EQ(gAudio, nullptr);
}

TEST(CommandsWithoutSubsystems, DoNothingAndDoNotCrash) {
    ExitCommand().Execute();
    ToggleDebugCommand().Execute();
    ToggleFullscreenCommand().Execute();
    ChangeResolutionCommand(1, 1).Execute();
    ToggleMuteMusicCommand().Execute();
    ToggleMuteSFXCommand().Execute();
    RestartRoomCommand().Execute();
    NextRoomCommand().Execute();
    PreviousRoomCommand().Execute();
    ChangeRoomCommand(0).Execute();
    EXPECT_FALSE(RequestRoomJump(0));
    EXPECT_EQ(CurrentRoomIndex(), -1);
}

}  // namespace
}  // namespace Orvane
