/*
 * Checks checkpoints by what they leave behind: the player's respawn point, the ranges of their
 * particle emitter and the messages they broadcast. EnterRoom runs the first step, in which a
 * first checkpoint takes effect, and then starts listening at the player. Attach posts the message
 * a Glimmet would send and runs one step, after which the results can be read. The gadget tests
 * reuse these helpers on another fixture folder and add fake companions to it.
 */
#include <gtest/gtest.h>

#include "RoomFlowSupport.h"
#include "gameplay/Attractor.h"
#include "gameplay/Checkpoint.h"
#include "visuals/Particles.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

// The emitter ranges by which a checkpoint's state is recognised.
struct Look {
    float alphaMin, alphaMax, rateMin, rateMax;
};

class CheckpointTest : public RoomFlowTest {
public:
    explicit CheckpointTest(const std::string& folder = "tests/gameplay/fixtures/Road/")
        : RoomFlowTest(folder) {}
    void EnterRoom(const std::string& room) {
        // Listening starts after this step, so the recorded messages come from the test's own
        // attachments and not from the room's start.
        Enter(room);
        Steps(1);
        Listen("player", {MessageType::CheckpointReached, MessageType::CheckpointTime});
    }
    // Dereferences both lookups, so it may be used only on objects that have an emitter called
    // "checkpoint"; "bare" in the Gadgets room has none.
    Emittor& Glow(const std::string& name) {
        auto* particles = Get<Particles>(name, "Particles");
        return *particles->GetEmittor(particles->FindEmittor("checkpoint"));
    }
    void ExpectLook(const std::string& name, const Look& look) {
        const Emittor& e = Glow(name);
        EXPECT_FLOAT_EQ(e.alphaMin, look.alphaMin) << name;
        EXPECT_FLOAT_EQ(e.alphaMax, look.alphaMax) << name;
        EXPECT_FLOAT_EQ(e.rateMin, look.rateMin) << name;
        EXPECT_FLOAT_EQ(e.rateMax, look.rateMax) << name;
    }
    // The Glimmet on the object tells it that the player (or the companion) attached.
    void Attach(const std::string& name, const std::string& who = "player") {
        // The checkpoint's object is sender and receiver at once, and the text tells who attached.
        Post(MessageType::GlimmetAttached, who, Find(name), Find(name));
        Steps(1);
    }
    std::vector<std::string> Texts(MessageType type) const {
        std::vector<std::string> out;
        for (const Heard& h : Of(type))
            out.push_back(h.text);
        return out;
    }
};

// The dim and bright ranges do not overlap, in alpha or in rate, so neither look can pass for the
// other.
const Look kDim{0.2f, 0.3f, 0.5f, 1};
const Look kBright{0.9f, 1, 0.05f, 0.1f};

TEST_F(CheckpointTest, AFirstCheckpointGivesTheRespawnPointAboveItself) {
    EnterRoom("Gate");
    Player& player = ThePlayer();
    // Nothing has attached yet: the point is set by the checkpoint when the room starts.
    EXPECT_TRUE(player.respawnPointSet);
    EXPECT_FLOAT_EQ(player.respawnX, 500);
    EXPECT_FLOAT_EQ(player.respawnY, 200);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 500) << "the first step moves the player there";
    EXPECT_FLOAT_EQ(PlaceOf("player").working.y, 200);
    EXPECT_TRUE(Glow("start").on) << "switched on although its data says otherwise";
    EXPECT_FALSE(Glow("dormant").on) << "an inactive checkpoint leaves its particles alone";
}

TEST_F(CheckpointTest, ReachingOneDimsTheOtherAndTellsTheTime) {
    EnterRoom("Gate");
    // Giving the respawn point at the start does not count as being reached, so the look is still
    // dim.
    ExpectLook("start", kDim);
    Attach("start");
    ExpectLook("start", kBright);
    EXPECT_FLOAT_EQ(ThePlayer().respawnX, 500);
    EXPECT_FLOAT_EQ(ThePlayer().respawnY, 200);
    Attach("mid");
    EXPECT_FLOAT_EQ(ThePlayer().respawnX, 1100);
    EXPECT_FLOAT_EQ(ThePlayer().respawnY, 250) << "distAbovePoint 50";
    ExpectLook("start", kDim);
    // Without onAlpha and onRate the reached look is the one the emitter was read with.
    ExpectLook("mid", kDim);
    Attach("mid");  // reached again: the whole step once more
    // 12.5 comes twice although a step lies between the two attachments: the time belongs to the
    // checkpoint and is not read from a running clock.
    EXPECT_EQ(Texts(MessageType::CheckpointTime), (std::vector<std::string>{"0", "12.5", "12.5"}));
    ASSERT_EQ(Of(MessageType::CheckpointReached).size(), 3u);
    for (const Heard& h : Of(MessageType::CheckpointReached)) {
        // Sent to everyone, which is how the other checkpoints learn that they have to dim. The
        // sender hears it too.
        EXPECT_TRUE(h.broadcast);
        EXPECT_EQ(h.text, "");
    }
}

TEST_F(CheckpointTest, ACheckpointIgnoresItsOwnBroadcast) {
    EnterRoom("Gate");
    Attach("start");
    // Leaves time for the broadcast to come back to its sender. If it reacted as the others do, it
    // would have dimmed itself.
    Steps(3);
    ExpectLook("start", kBright);
}

TEST_F(CheckpointTest, TheCompanionAttachingAndInactiveCheckpointsChangeNothing) {
    EnterRoom("Gate");
    // Two different refusals: the wrong one attaches to an active checkpoint, then the player
    // attaches to an inactive one. If the first were accepted, respawnX would be 1100 and not 500.
    Attach("mid", "companionBH");
    Attach("dormant");
    EXPECT_FLOAT_EQ(ThePlayer().respawnX, 500);
    EXPECT_TRUE(Of(MessageType::CheckpointReached).empty());
    EXPECT_TRUE(Of(MessageType::CheckpointTime).empty());
}

TEST_F(CheckpointTest, ADeathRespawnsAtTheLastCheckpointReached) {
    EnterRoom("Gate");
    Attach("mid");
    PutPlayer(1300, 1100);  // below the room
    int step = 0;
    // Runs at most four steps and stops at the respawn. Further steps would let the checkpoint's
    // Glimmet draw the player away from (1100, 250) before the position is checked.
    while (++step < 5 && PlaceOf("player").working.x != 1100)
        Steps(1);
    EXPECT_EQ(EventCount("Death:OutOfBounds"), 1);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.x, 1100);
    EXPECT_FLOAT_EQ(PlaceOf("player").working.y, 250);
    Steps(40);
    EXPECT_EQ(Get<Attractor>("mid", "Attractor")->captive, Find("player")->id)
        << "respawned within reach of the checkpoint's Glimmet";
}

TEST(CheckpointTimeText, SixSignificantDigitsWithoutTrailingZeros) {
    // The last case has seven digits before the point, one more than fits, so it turns to exponent
    // form and 1.234567 is rounded to 1.23457. 10 / 3 is cut to six digits, while 12.5 and 120 get
    // no padding.
    const std::pair<float, const char*> cases[] = {{0.0f, "0"},
                                                   {12.5f, "12.5"},
                                                   {10.0f / 3, "3.33333"},
                                                   {120.0f, "120"},
                                                   {1234567.0f, "1.23457e+06"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(Checkpoint::TimeText(seconds), text);
}

class GadgetCheckpointTest : public CheckpointTest {
public:
    GadgetCheckpointTest() : CheckpointTest("tests/gameplay/fixtures/Gadgets/") {}
};

TEST_F(GadgetCheckpointTest, OfTwoFirstCheckpointsOnlyTheFirstToStartCounts) {
    EnterRoom("Gadgets");
    // Objects start one after the other, so the later first checkpoint must leave a respawn point
    // that is already set.
    EXPECT_FLOAT_EQ(ThePlayer().respawnX, 500);
    EXPECT_FLOAT_EQ(ThePlayer().respawnY, 200);
}

TEST_F(GadgetCheckpointTest, WithAnActivatorTheGlowWaitsForActivate) {
    EnterRoom("Gadgets");
    // Still off after the first step, when a first checkpoint without an activator, such as
    // "start" in the Gate room, already glows.
    EXPECT_FALSE(Glow("lit").on);
    Post(MessageType::Activate, "", nullptr, Find("lit"));
    Steps(1);
    EXPECT_TRUE(Glow("lit").on);
}

TEST_F(GadgetCheckpointTest, TheCompanionsGetTheirRespawnPointAndRaceNode) {
    EnterRoom("Gadgets");
    // Both fakes join after the room has started, so the checkpoint must look them up when it is
    // reached and not at its own start.
    auto* companion = new FakeCompanion;
    AddObject("companionBH", 0, 0, companion);
    auto* racer = new FakeRacer;
    AddObject("zibbet", 0, 0, racer);
    Attach("withComp");
    EXPECT_EQ(companion->calls, 1);
    EXPECT_FLOAT_EQ(companion->respawnX, 1500);
    // y grows downwards, so companionPost lies at 560 + 40 = 600.
    EXPECT_FLOAT_EQ(companion->respawnY, 560) << "compDistAbovePoint 40 above companionPost";
    EXPECT_EQ(racer->raceNode, 3);
    // Only onAlpha's max is given: the min stays the emitter's own.
    EXPECT_FLOAT_EQ(Glow("withComp").alphaMin, 0.2f);
    EXPECT_FLOAT_EQ(Glow("withComp").alphaMax, 0.95f);
}

TEST_F(GadgetCheckpointTest, MissingObjectsAreReportedOnceAndSkipped) {
    ::testing::internal::CaptureStderr();
    EnterRoom("Gadgets");
    // Ends the first capture here to keep what is reported at the start apart from what the
    // attachments report.
    const std::string atStart = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(atStart.find("Checkpoint: object \"bare\": no Particles emitter \"checkpoint\""),
              std::string::npos)
        << atStart;
    ::testing::internal::CaptureStderr();
    Attach("withComp");  // no companionBH, no zibbet: the race step is quietly skipped
    Attach("withComp");
    // From here on both objects exist, but "zibbet" carries a Mark named Hover and no
    // CompanionRace, which leads to a different report than a missing object.
    AddObject("companionBH", 0, 0, new FakeCompanion);
    AddObject("zibbet", 0, 0, new Mark("Hover"));
    Attach("bare");
    Attach("bare");
    Attach("withComp");
    const std::string err = ::testing::internal::GetCapturedStderr();
    auto count = [&err](const std::string& what) {
        int n = 0;
        // Searches on from one character after the last match, so the loop moves forward and ends.
        for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1))
            ++n;
        return n;
    };
    // "withComp" was attached twice while the object was missing, yet wrote one line.
    EXPECT_EQ(count("Checkpoint: object \"withComp\": no object \"companionBH\""), 1) << err;
    EXPECT_EQ(count("Checkpoint: object \"bare\": compCheckpoint \"nowhere\""), 1) << err;
    // "bare" was attached twice and "withComp" once since "zibbet" was added. Each checkpoint
    // remembers its own report, which makes two lines and not three.
    EXPECT_EQ(count("\"zibbet\" has no CompanionRace"), 2) << "once for each checkpoint";
    EXPECT_FLOAT_EQ(ThePlayer().respawnX, 1700) << "the player's part still works";
}

}  // namespace
}  // namespace gameplay_test
