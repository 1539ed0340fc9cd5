#include <gtest/gtest.h>

#include <fstream>

#include "RoomFlowSupport.h"
#include "audio/SoundBank.h"
#include "gameplay/Goal.h"
#include "visuals/Particles.h"
#include "world/RoomManager.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

// Four rooms side by side, 2000 wide: Gate, Hall, Deep and End, each with a trigger at x 1400
// that arms the goal at x 1800.
class GoalTest : public RoomFlowTest {
public:
    GoalTest() : RoomFlowTest("tests/gameplay/fixtures/Road/") {
        // The keys the game saves its progress in, as the shipped defaults hold them.
        std::string settings = FixtureSettings("tests/gameplay/fixtures/Road/");
        settings.insert(settings.find("</settings>"),
                        "\t<setting key=\"unlocked\">0</setting>\n"
                        "\t<setting key=\"continueFrom\"/>\n");
        std::ofstream(scratch.defaultsPath) << settings;
    }
    void EnterRoom(const std::string& room) {
        Enter(room);
        Steps(1);
        Listen("player", {MessageType::RoomAdvance});
    }
    // The player put on the goal: the physics step reports the touch.
    void TouchGoal(const std::string& room) {
        const Spacial& goal = PlaceOf("goal-" + room);
        PutPlayer(goal.working.x, goal.working.y);
    }
    Goal& GoalOf(const std::string& room) { return *Get<Goal>("goal-" + room, "Goal"); }
    Emittor& Body(const std::string& room) {
        auto* particles = Get<Particles>("goal-" + room, "Particles");
        return *particles->GetEmittor(particles->FindEmittor("body"));
    }
    // The player flies along y 300 from x 1300 (room-relative) without gravity: through the
    // trigger, into the goal. Returns the steps until the room index changed (0: never).
    int FlyToGoal(float originX, int limit = 200) {
        const int before = Room();
        ThePlayer().StartFlight(100, false);
        PutPlayer(originX + 1300, 300, 600, 0);
        for (int step = 1; step <= limit; ++step) {
            Steps(1);
            if (Room() != before) return step;
        }
        return 0;
    }
};

TEST_F(GoalTest, ATouchBeforeArmingAndATouchByAnotherKindAreIgnored) {
    EnterRoom("Gate");
    TouchGoal("Gate");
    Steps(3);
    EXPECT_FALSE(GoalOf("Gate").armed);
    EXPECT_EQ(engine->roomManager.pendingAdvances, 0);
    EXPECT_EQ(Room(), 0);
    Post(MessageType::Trigger, "open", nullptr, Find("goal-Gate"));
    Steps(1);
    Touch(Find("start"), "goal-Gate");  // a Glimmet, not the player
    Steps(3);
    EXPECT_TRUE(GoalOf("Gate").armed);
    EXPECT_EQ(Room(), 0);
    EXPECT_TRUE(Of(MessageType::RoomAdvance).empty());
}

TEST_F(GoalTest, AnArmedGoalTouchedAdvancesOnTheNextFrame) {
    EnterRoom("Gate");
    Post(MessageType::Trigger, "any text", nullptr, Find("goal-Gate"));
    Steps(1);
    EXPECT_TRUE(GoalOf("Gate").armed);
    EXPECT_FLOAT_EQ(Body("Gate").alphaMin, 1);
    EXPECT_FLOAT_EQ(Body("Gate").alphaMax, 1);
    TouchGoal("Gate");
    Steps(1);
    EXPECT_FALSE(GoalOf("Gate").armed) << "one touch per arming";
    EXPECT_TRUE(Body("Gate").additive);
    EXPECT_TRUE(Orvane::gSoundBank && Orvane::gSoundBank->IsPlaying("goal"));
    EXPECT_EQ(engine->roomManager.pendingAdvances, 1);
    EXPECT_EQ(Room(), 0);
    ASSERT_EQ(Of(MessageType::RoomAdvance).size(), 1u);
    EXPECT_TRUE(Of(MessageType::RoomAdvance)[0].broadcast);
    EXPECT_EQ(Of(MessageType::RoomAdvance)[0].text, "");
    Steps(1);
    EXPECT_EQ(Room(), 1);
    EXPECT_EQ(engine->roomManager.CurrentRoomName(), "Hall");
}

TEST_F(GoalTest, ExtendNextRoomRidesOnTheAdvance) {
    EnterRoom("Hall");
    Post(MessageType::Trigger, "", nullptr, Find("goal-Hall"));
    Steps(1);
    TouchGoal("Hall");
    Steps(1);
    ASSERT_EQ(Of(MessageType::RoomAdvance).size(), 1u);
    EXPECT_EQ(Of(MessageType::RoomAdvance)[0].text, "extend");
}

TEST_F(GoalTest, TheLastRoomLeadsBackToTheFirstWithoutAnAdvance) {
    EnterRoom("End");
    ASSERT_EQ(Room(), 3);
    Post(MessageType::Trigger, "", nullptr, Find("goal-End"));
    Steps(1);
    TouchGoal("End");
    Steps(1);
    EXPECT_TRUE(Of(MessageType::RoomAdvance).empty());
    EXPECT_EQ(engine->roomManager.pendingAdvances, 0);
    Steps(1);
    EXPECT_EQ(Room(), 0);
    EXPECT_NE(engine->objectManager.FindByName("goal-Gate"), nullptr);
}

TEST_F(GoalTest, TheGlowFadesAfterOneSecondAndStopsAfterTwo) {
    EnterRoom("Gate");
    Post(MessageType::Trigger, "", nullptr, Find("goal-Gate"));
    Steps(1);
    TouchGoal("Gate");
    Steps(1);
    Steps(30);
    EXPECT_FLOAT_EQ(Body("Gate").alphaMax, 1);
    Post(MessageType::Trigger, "", nullptr, Find("goal-Gate"));  // armed again during the fade
    Steps(35);
    EXPECT_FLOAT_EQ(Body("Gate").alphaMin, 0);
    EXPECT_FLOAT_EQ(Body("Gate").alphaMax, 0);
    EXPECT_TRUE(Body("Gate").on);
    EXPECT_TRUE(GoalOf("Gate").armed);
    Steps(60);
    EXPECT_FALSE(Body("Gate").on);
    EXPECT_FALSE(GoalOf("Gate").armed) << "the stop two seconds after the touch disarms it";
}

// The player flies through the trigger, which arms the goal just before the touch; the goal's
// attractor holds the player, who does not die outside the new room until thrown on into it.
TEST_F(GoalTest, AFlightThroughTheTriggerReachesTheNextRoomAndItsFirstCheckpoint) {
    EnterRoom("Gate");
    const int steps = FlyToGoal(0);
    ASSERT_GT(steps, 0) << "the player at " << PlaceOf("player").working.x;
    EXPECT_EQ(Room(), 1);
    Steps(90);
    EXPECT_TRUE(ThePlayer().atGoal);
    EXPECT_NEAR(PlaceOf("player").working.x, 1800, 1);
    EXPECT_EQ(EventCount("Death:OutOfBounds"), 0);
    Steps(1, Keys("0 tap return"));
    bool caught = false;
    for (int step = 0; step < 120 && !caught; ++step) {
        Steps(1);
        caught = ThePlayer().respawnX == 2300;
    }
    ASSERT_TRUE(caught) << "the player at " << PlaceOf("player").working.x << ", "
                        << PlaceOf("player").working.y;
    EXPECT_FLOAT_EQ(ThePlayer().respawnY, 380);
    EXPECT_EQ(EventCount("Death:OutOfBounds"), 0);
    EXPECT_FALSE(ThePlayer().roomTransition);
}

TEST_F(GoalTest, ReachingARoomRaisesTheSavedProgressAndARestartKeepsIt) {
    EnterRoom("Hall");
    EXPECT_EQ(engine->unlocked, 1);
    EXPECT_EQ(engine->continueFrom, "") << "room 1 never becomes the room to continue from";
    ASSERT_GT(FlyToGoal(2000), 0);
    EXPECT_EQ(Room(), 2);
    EXPECT_EQ(engine->unlocked, 2);
    EXPECT_EQ(engine->continueFrom, "Deep");
    const std::string saved = scratch.UserFile();
    EXPECT_NE(saved.find("\"unlocked\">2<"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"continueFrom\">Deep<"), std::string::npos) << saved;

    Leave();  // a new run of the game with the same settings file
    Orvane::Engine restarted(scratch.defaultsPath);
    EXPECT_FALSE(restarted.firstRun);
    EXPECT_EQ(restarted.unlocked, 2);
    EXPECT_EQ(restarted.continueFrom, "Deep");
}

TEST_F(GoalTest, AnEarlierRoomDoesNotLowerTheProgress) {
    EnterRoom("Deep");
    EXPECT_EQ(engine->unlocked, 2);
    EnterRoom("Gate");
    EXPECT_EQ(engine->unlocked, 2);
    EXPECT_EQ(engine->continueFrom, "Deep");
    EXPECT_NE(scratch.UserFile().find("\"continueFrom\">Deep<"), std::string::npos);
}

class BareGoalTest : public RoomFlowTest {
public:
    BareGoalTest() : RoomFlowTest("tests/gameplay/fixtures/Gadgets/") {}
};

// Without Particles the goal still works, unseen, and says so once.
TEST_F(BareGoalTest, AGoalWithoutParticlesWorksAndSaysSo) {
    ::testing::internal::CaptureStderr();
    Enter("Gadgets");
    Steps(1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Goal: object \"bareGoal\": no Particles emitter \"body\""),
              std::string::npos)
        << err;
    Post(MessageType::Trigger, "", nullptr, Find("bareGoal"));
    Steps(1);
    Touch(Find("player"), "bareGoal");
    Steps(1);
    EXPECT_EQ(engine->roomManager.jumpRequest, 0) << "the only room is also the last";
    Steps(130);
    EXPECT_EQ(Room(), 0);
}

}  // namespace
}  // namespace gameplay_test
