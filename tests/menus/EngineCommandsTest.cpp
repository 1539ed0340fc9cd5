/*
 * Executes the menu commands directly, with no menu, and checks what they leave in the subsystems
 * they reach through global pointers. The room fixture points gEngine and gRoomManager at its own
 * members and clears them afterwards, while the mute test brings up audio with null output and
 * shuts it down. The last test relies on that cleanup: it repeats the commands with the globals
 * null.
 */
#include <gtest/gtest.h>

#include "audio/Audio.h"
#include "core/EngineState.h"
#include "menus/EngineCommands.h"
#include "world/RoomManager.h"

namespace Orvane {
namespace {

class RoomCommandsTest : public ::testing::Test {
protected:
    EngineState engine;
    RoomManager rooms;
    void SetUp() override {
        gEngine = &engine;
        gRoomManager = &rooms;
        // Indices run from 0 to 3, so room 3 has no next room, room 0 has no previous one, and a
        // change to 4 is just past the end.
        rooms.rooms.resize(4);
        rooms.currentRoom = 2;
    }
    void TearDown() override {
        gEngine = nullptr;
        gRoomManager = nullptr;
    }
};

TEST_F(RoomCommandsTest, RequestJumpsInsideTheChain) {
    struct Case {
        int current;
        int kind;  // 0 restart, 1 next, 2 previous, 3 change
        int argument;
        int jump;
        // -1 means untouched, as after a restart. The other kinds set 0 even when no jump is
        // requested: next from room 3 leaves jump -1 but pause level 0.
        int pendingPause;
    } cases[] = {
        {2, 0, 0, 2, -1}, {2, 1, 0, 3, 0}, {3, 1, 0, -1, 0},  {2, 2, 0, 1, 0},
        {0, 2, 0, -1, 0}, {2, 3, 0, 0, 0}, {2, 3, -1, -1, 0}, {2, 3, 4, -1, 0},
    };
    for (const Case& c : cases) {
        rooms.currentRoom = c.current;
        // Both fields restart at -1, so no case can pass on a value left by the one before.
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

TEST(EngineCommandsWithoutSubsystems, DoNothingAndDoNotCrash) {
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
