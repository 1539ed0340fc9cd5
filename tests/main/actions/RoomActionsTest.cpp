// LoadNextRoom, JumpToRoom, PreloadRooms, PlayMusic and PlaySound.

#include <string>

#include "ActionsFixture.h"
#include "audio/MusicPlayer.h"

namespace actions_test {
namespace {

using Orvane::MessageType;

// Advances() reads the messages gathered in heard, so a test calls Listen for RoomAdvance before
// the step it counts. Track() reads the music player afresh at each call.
class RoomActionsTest : public ActionsTest {
public:
    // A RoomAdvance sent to one receiver does not count here; the tests want the ones told to
    // everybody.
    size_t Advances() const {
        size_t n = 0;
        for (const auto& h : heard)
            if (h.type == MessageType::RoomAdvance && h.broadcast) ++n;
        return n;
    }
    // The pointer leads into tracks, which the next call overwrites, so read it at once and do not
    // keep it across calls or steps. An unknown alias gives null.
    const Orvane::MusicTrack* Track(const std::string& alias) {
        tracks = engine->musicPlayer.Tracks();
        for (const auto& t : tracks)
            if (t.alias == alias) return &t;
        return nullptr;
    }
    // Keeps the copied tracks alive after Track() returns, since its result points into them.
    std::vector<Orvane::MusicTrack> tracks;
};

// From Stage, two advances pass Offset and end in Last. If the second request replaced the first
// instead of adding to it, the run would stop in Offset.
TEST_F(RoomActionsTest, TwoRoomAdvancesInOneStepAdvanceTwiceAndTellEverybodyTwice) {
    Listen("runner", {MessageType::RoomAdvance});
    ScriptList("exit",
               Act("LoadNextRoom", Prop("lanes", "0")) + Act("LoadNextRoom", Prop("lanes", "0")));
    Steps(1);
    EXPECT_EQ(engine->roomManager.pendingAdvances, 2);
    EXPECT_EQ(Advances(), 2u);
    // The requests are counted in one step and carried out in the next, which is why the count can
    // still be read above.
    Steps(1);
    EXPECT_EQ(engine->roomManager.CurrentRoomName(), "Last");
}

// With no room after Last, the action asks for a jump to index 0 instead of an advance, so neither
// the pending count nor the listeners see a RoomAdvance.
TEST_F(RoomActionsTest, LoadNextRoomInTheLastRoomStartsTheWorldOver) {
    Enter("Last");
    Listen("marker", {MessageType::RoomAdvance});
    ScriptList("exit", Act("LoadNextRoom", Prop("lanes", "0")));
    Steps(1);
    EXPECT_EQ(engine->roomManager.jumpRequest, 0);
    EXPECT_EQ(engine->roomManager.pendingAdvances, 0);
    EXPECT_EQ(Advances(), 0u);
    Steps(1);
    EXPECT_EQ(engine->roomManager.CurrentRoomName(), "Stage");
}

TEST_F(RoomActionsTest, JumpToRoomGoesByNameAndIgnoresAnUnknownOne) {
    ScriptList("jumper", Act("JumpToRoom", Prop("roomName", "Atlantis")));
    Steps(2);
    // With no jump waiting the request is -1, because 0 already stands for the first room.
    EXPECT_EQ(engine->roomManager.jumpRequest, -1);
    EXPECT_EQ(engine->roomManager.CurrentRoomName(), "Stage");
    ScriptList("jumper", Act("JumpToRoom", Prop("roomName", "Last")));
    Steps(2);
    EXPECT_EQ(engine->roomManager.CurrentRoomName(), "Last");
}

TEST_F(RoomActionsTest, PreloadRoomsQueuesAtMostTheRoomsLeft) {
    Orvane::RoomManager& rooms = engine->roomManager;
    const int cursor = rooms.preloadCursor;
    // Three rooms make 3 the highest cursor, so exactly one room is left to queue in the cases
    // below.
    ASSERT_EQ(cursor, 2) << "Stage and Offset are queued on entering";
    struct Case {
        const char* count;
        int cursorAfter;
    };
    // The cases share one cursor, so their order matters: those that must leave it at 2 come
    // before "3", which moves it to the end. The extreme counts check that the sum is held to the
    // range 2 to 3.
    for (const Case& c : {Case{"0", 2}, Case{"-1", 2}, Case{"-2147483648", 2}, Case{"3", 3},
                          Case{"2000000000", 3}}) {
        Orvane::Object* list = ScriptList("preloader", Act("PreloadRooms", Prop("rooms", c.count)));
        Steps(1);
        // The action is finished after one step even when it queued nothing.
        EXPECT_EQ(Left(list), 0u) << c.count;
        EXPECT_EQ(rooms.preloadCursor, c.cursorAfter) << c.count;
    }
}

TEST_F(RoomActionsTest, PlayMusicFadesATrackInAndOut) {
    ASSERT_NE(Track("calm"), nullptr);
    EXPECT_EQ(Track("calm")->targetVolume, 0);
    // The unknown song stands in the same list to show that it does not disturb the fade of
    // "calm".
    ScriptList("dj", Act("PlayMusic",
                         Prop("song", "calm") + Prop("fadeTo", "0.8") + Prop("fadeRate", "2")) +
                         Act("PlayMusic", Prop("song", "nonesuch")));
    Steps(1);
    EXPECT_EQ(Track("calm")->targetVolume, 0.8f);
    EXPECT_EQ(Track("calm")->fadeRate, 2);
    // At 2 per second the way from 0 to 0.8 takes 0.4 s, about 24 steps. The rest of the 60 show
    // that the volume stays exactly on its target.
    Steps(60);
    EXPECT_EQ(Track("calm")->volume, 0.8f);
    ScriptList(
        "dj", Act("PlayMusic", Prop("song", "calm") + Prop("fadeTo", "0") + Prop("fadeRate", "1")));
    // Half a second of fading is 30 steps: 0.8 - 30/60 = 0.3. The tolerance also admits a 31st
    // fading step, which gives about 0.283.
    Steps(31);
    EXPECT_NEAR(Track("calm")->volume, 0.3f, 0.02f) << "1 volume per second";
}

// A volume that is not a number plays at the volume it reads as, and says so.
TEST_F(RoomActionsTest, PlayMusicWithAVolumeThatIsNotANumberSaysSo) {
    const struct {
        const char* fadeTo;
        float target;
    } cases[] = {{"abc", 0}, {"0.5x", 0.5f}, {"1,5", 1}};
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        ScriptList("dj", Act("PlayMusic", Prop("song", "calm") + Prop("fadeTo", c.fadeTo)));
        Steps(1);
        // Each case has its own capture, so a warning from an earlier text cannot satisfy this
        // one.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Track("calm")->targetVolume, c.target) << c.fadeTo;
        EXPECT_NE(err.find(std::string("property \"fadeTo\" of \"dj\": \"") + c.fadeTo +
                           "\" is not a number; read as "),
                  std::string::npos)
            << err;
    }
}

TEST_F(RoomActionsTest, PlaySoundPlaysThroughTheListsOwnSfxManager) {
    Script(
        "<Object name=\"speaker\"><Component type=\"Spacial\"/>"
        "<Component type=\"SfxManager\"><Sound name=\"goal\"/></Component>"
        "<Component type=\"ActionList\">" +
        Act("PlaySound", Prop("soundName", "goal")) +
        Act("PlaySound", Prop("soundName", "unknown")) + "</Component></Object>");
    // Checked before the first step, so the sound heard afterwards comes from the action and not
    // from loading the object.
    EXPECT_FALSE(engine->soundBank.IsPlaying("goal"));
    Steps(1);
    EXPECT_TRUE(engine->soundBank.IsPlaying("goal"));
}

TEST_F(RoomActionsTest, PlaySoundWithoutAnSfxManagerSaysSoAndGoesOn) {
    ::testing::internal::CaptureStderr();
    Orvane::Object* list = ScriptList("mute", Act("PlaySound", Prop("soundName", "goal")));
    Steps(1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The action leaves the list although it could play nothing; otherwise a missing component
    // would hold up the script.
    EXPECT_EQ(Left(list), 0u);
    EXPECT_NE(err.find("object \"mute\""), std::string::npos) << err;
    EXPECT_NE(err.find("SfxManager"), std::string::npos) << err;
}

}  // namespace
}  // namespace actions_test
