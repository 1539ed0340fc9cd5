/*
 * Follows the racing companion "zibbet" from its path through hovering, catching and carrying to
 * its return. At the end of the path it hovers with its attractor on; a capture there starts a
 * carry, which removes the path and arms the room's goal, and a release makes it brake and glide
 * back to the path. A test calls EnterRace first, then RunToPathEnd or the "catch" text, because
 * the attractor is off until one of them, and only then Catch. The phase is read from fields such
 * as returning, gliding, ready and carryForce.
 */
#include <gtest/gtest.h>

#include "CompanionFixture.h"
#include "gameplay/Attractor.h"
#include "gameplay/Checkpoint.h"
#include "gameplay/CompanionRace.h"
#include "gameplay/Goal.h"
#include "gameplay/Hover.h"
#include "gameplay/Pathing.h"
#include "physics/Physical.h"
#include "visuals/Particles.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

class CompanionRaceTest : public CompanionsTest {
public:
    // The default room starts the path at once, while "forest_trans3" holds it back until it is
    // activated.
    void EnterRace(const std::string& room = "forest_2") {
        Enter(room);
        Steps(1);
    }
    CompanionRace& Race() { return *Get<CompanionRace>("zibbet", "CompanionRace"); }
    Attractor& ItsAttractor() { return *Get<Attractor>("zibbet", "Attractor"); }
    Hover& ItsHover() { return *Get<Hover>("zibbet", "Hover"); }
    // Dereferences the lookup, so it may be called only while the path object exists. RunToPathEnd
    // therefore asks Exists first.
    Pathing& Path() { return *Get<Pathing>("zibbetPath", "Pathing"); }
    bool Tail(const char* name) {
        auto* particles = Get<Particles>("zibbet", "Particles");
        return particles->GetEmittor(particles->FindEmittor(name))->on;
    }
    // Runs until the path has brought the companion to its end (200 units per second).
    void RunToPathEnd() {
        // A carry at the end of the path removes the path.
        for (int i = 0; i < 240 && Exists("zibbetPath") && !Path().finished; ++i)
            Steps(1);
        ASSERT_TRUE(!Exists("zibbetPath") || Path().finished);
        // One more step lets the companion answer the end of its path.
        Steps(1);
    }
    // The player flies into the hovering companion and is caught.
    void Catch() {
        // Put right on the companion, so the capture does not depend on a flight.
        PutPlayer(X("zibbet"), Y("zibbet"));
        for (int i = 0; i < 30 && ItsAttractor().captive == 0; ++i)
            Steps(1);
        // A failed ASSERT leaves only this helper, and the calling test goes on. The id makes sure
        // that it is the player who was caught.
        ASSERT_EQ(ItsAttractor().captive, Find("player")->id);
        Steps(1);
    }
    // A second path of that name, as a room can hold one the carry did not remove.
    void NewPath(float x, float y) {
        auto* path = new Pathing;
        Orvane::Object* object = AddObject("zibbetPath", 0, 0, path);
        // Names the object that the path moves. It is set before Start, like the points, so that
        // the path starts with its data complete.
        path->maskObject = "zibbet";
        path->points = {{x, y, 0, 200}, {x + 300, y, 0, 200}};
        object->Start();
    }
};

TEST(CompanionRaceGoal, TheGoalIsNamedAfterTheRoomWithDashes) {
    EXPECT_EQ(CompanionRace::GoalName("forest_2"), "goal-forest-2");
    // Two underscores show that all of them are replaced and not just the first.
    EXPECT_EQ(CompanionRace::GoalName("a_b_c"), "goal-a-b-c");
    EXPECT_EQ(CompanionRace::GoalName("plain"), "goal-plain");
}

TEST_F(CompanionRaceTest, ItRunsItsPathAtOnceAndHoversWithItsAttractorOnAtTheEnd) {
    EnterRace();
    EXPECT_FALSE(ItsAttractor().enabled) << "off until the end of the path";
    // Half a second at 200 units per second takes it from 300 to about 400, so 350 leaves a
    // margin.
    Steps(30);
    EXPECT_GT(X("zibbet"), 350);
    // From 300 to 700 are 400 units or 120 steps, half of what the helper allows.
    RunToPathEnd();
    EXPECT_NEAR(X("zibbet"), 700, 6) << "hovering around its last point";
    EXPECT_TRUE(ItsAttractor().enabled);
    EXPECT_TRUE(ItsHover().enabled);
    EXPECT_FLOAT_EQ(ItsHover().centre.x, 700);
}

TEST_F(CompanionRaceTest, InTheWaitingRoomThePathStartsOnlyWhenActivated) {
    EnterRace("forest_trans3");
    // A path that ran would have moved it by about 200 units in this second.
    Steps(60);
    EXPECT_FLOAT_EQ(X("zibbet"), 300);
    Tell("zibbetPath", MessageType::Activate);
    Steps(30);
    EXPECT_GT(X("zibbet"), 350);
}

TEST_F(CompanionRaceTest, ACatchCarriesThePlayerRemovesThePathAndArmsTheRoomsGoal) {
    EnterRace();
    RunToPathEnd();
    // Makes sure that the goal found armed below was armed by the carry.
    ASSERT_FALSE(Get<Goal>("goal-forest-2", "Goal")->armed);
    Catch();
    ASSERT_NE(Race().carryForce, nullptr);
    EXPECT_FLOAT_EQ(Race().carryForce->x, 300);
    EXPECT_FLOAT_EQ(Race().carryForce->y, 0);
    EXPECT_TRUE(Race().carryForce->enabled);
    EXPECT_FALSE(ItsHover().enabled);
    EXPECT_FALSE(Exists("zibbetPath"));
    EXPECT_EQ(Race().Path(), nullptr);
    EXPECT_TRUE(Get<Goal>("goal-forest-2", "Goal")->armed);
    // The room holds this second goal too; only the one named after the room may be armed.
    EXPECT_FALSE(Get<Goal>("goal-forest-trans3", "Goal")->armed);
    const float x = X("zibbet");
    Steps(30);
    EXPECT_GT(X("zibbet"), x + 20) << "carried to the right";
}

TEST_F(CompanionRaceTest, AReleaseAfterACarryPushesBackStopsAndGlidesToTheFirstPoint) {
    EnterRace();
    RunToPathEnd();
    Catch();
    Steps(20);
    // The carry removed the first path, so the release would have nowhere to glide to without a
    // new one.
    NewPath(400, 200);
    Tell("zibbet", MessageType::Released);
    Steps(1);
    // Minus twice the carry speed of 300: the same force now pushes backwards until the companion
    // has stopped.
    EXPECT_FLOAT_EQ(Race().carryForce->x, -600);
    EXPECT_TRUE(Race().returning);
    EXPECT_FALSE(ItsAttractor().enabled);
    int steps = 1;
    while (Race().returning && steps < 120) {
        Steps(1);
        ++steps;
    }
    ASSERT_FALSE(Race().returning);
    EXPECT_TRUE(Race().gliding);
    // Force and speed must both be gone, or they would go on moving the companion during the
    // glide.
    EXPECT_FALSE(Race().carryForce->enabled);
    EXPECT_FLOAT_EQ(BodyOf("zibbet").velocityX, 0);
    // 27 steps are 0.45 s of the half second. The loop after it allows six more, up to 33 steps,
    // which is past the end at 30.
    Steps(27);
    EXPECT_TRUE(Race().gliding) << "0.5 s";
    for (int i = 0; i < 6 && Race().gliding; ++i)
        Steps(1);
    EXPECT_FALSE(Race().gliding);
    EXPECT_NEAR(X("zibbet"), 400, 1);
    EXPECT_NEAR(Y("zibbet"), 200, 1);
    Steps(30);
    EXPECT_GT(X("zibbet"), 450) << "and runs the path again";
}

TEST_F(CompanionRaceTest, WithItsPathGoneAReleaseLeavesItWhereItStops) {
    EnterRace();
    RunToPathEnd();
    Catch();
    Tell("zibbet", MessageType::Released);
    Steps(1);
    ASSERT_TRUE(Race().returning);
    // It still brakes to a stop first, but no glide follows, as there is no path to return to.
    for (int i = 0; i < 120 && Race().returning; ++i)
        Steps(1);
    EXPECT_FALSE(Race().returning);
    EXPECT_FALSE(Race().gliding);
    const float x = X("zibbet");
    Broadcast(MessageType::Respawn);  // no path to restart either
    Steps(10);
    EXPECT_FLOAT_EQ(X("zibbet"), x);
}

TEST_F(CompanionRaceTest, AnEarlyReleaseMakesNoForceAndGlidesBackToThePath) {
    EnterRace();
    // Released on the way, at about x 400, before any carry has made a force.
    Steps(30);
    Tell("zibbet", MessageType::Released);
    Steps(2);
    EXPECT_EQ(Race().carryForce, nullptr);
    EXPECT_TRUE(BodyOf("zibbet").forces.empty());
    EXPECT_TRUE(Race().gliding);
    for (int i = 0; i < 40 && Race().gliding; ++i)
        Steps(1);
    EXPECT_NEAR(X("zibbet"), 300, 1e-3) << "back at the first point";
    // One step at 200 units per second is 3.3 units, so a path begun again is at about 303, while
    // one that had merely paused would continue near 400.
    Steps(1);
    EXPECT_NEAR(X("zibbet"), 303, 1) << "the path runs on from there, not from where it was";
    Steps(29);
    EXPECT_GT(X("zibbet"), 350) << "running the path again";
}

TEST_F(CompanionRaceTest, CatchThenPathEndCarriesAtTheFirstSpeedAndMakesItReady) {
    EnterRace();
    Tell("zibbet", MessageType::Trigger, "catch");
    Steps(1);
    EXPECT_TRUE(ItsAttractor().enabled);
    // The attractor may catch early, but the companion becomes ready only at the end of its path.
    EXPECT_FALSE(Race().ready);
    // The test makes no capture: in catching mode the end of the path itself starts the carry.
    // That removes the path, which also ends the helper's loop.
    RunToPathEnd();
    ASSERT_NE(Race().carryForce, nullptr);
    EXPECT_FLOAT_EQ(Race().carryForce->x, 200) << "firstCarrySpeed";
    EXPECT_FLOAT_EQ(Race().currentSpeed, 200);
    EXPECT_TRUE(Race().ready);
    EXPECT_TRUE(Get<Goal>("goal-forest-2", "Goal")->armed);
}

TEST_F(CompanionRaceTest, ACaptureInCatchingModeOnlyHolds) {
    EnterRace();
    Tell("zibbet", MessageType::Trigger, "catch");
    Steps(1);
    Catch();
    // Outside catching mode the same capture would have started the carry, removed the path and
    // armed the goal.
    EXPECT_EQ(Race().carryForce, nullptr);
    EXPECT_TRUE(Exists("zibbetPath"));
    EXPECT_FALSE(Get<Goal>("goal-forest-2", "Goal")->armed);
}

TEST_F(CompanionRaceTest, ADodgedCompanionGoesOnItsSecondExit) {
    EnterRace();
    RunToPathEnd();
    // Two exits before the dodge must not be counted, or the first one after it would already
    // remove the companion.
    Tell("zibbet", MessageType::LeftRoomBounds);
    Tell("zibbet", MessageType::LeftRoomBounds);
    Steps(1);
    EXPECT_TRUE(Exists("zibbet")) << "no dodge yet";
    Tell("zibbet", MessageType::Trigger, "dodge");
    Steps(1);
    EXPECT_TRUE(Race().dodged);
    EXPECT_FALSE(ItsAttractor().enabled);
    EXPECT_FALSE(ItsHover().enabled);
    EXPECT_FALSE(Tail("tail"));
    EXPECT_FALSE(Tail("tail2"));
    Tell("zibbet", MessageType::LeftRoomBounds);
    Steps(1);
    EXPECT_TRUE(Exists("zibbet"));
    Tell("zibbet", MessageType::LeftRoomBounds);
    Steps(1);
    EXPECT_FALSE(Exists("zibbet"));
}

TEST_F(CompanionRaceTest, ACheckpointsRaceNodeIsWhereADeathRestartsThePath) {
    EnterRace();
    Post(MessageType::GlimmetAttached, "player", Find("raceCp"), Find("raceCp"));
    Steps(1);
    EXPECT_EQ(Race().raceNode, 1) << "handed over to the real companion";
    RunToPathEnd();
    Broadcast(MessageType::Respawn);
    Steps(1);
    EXPECT_FALSE(ItsAttractor().enabled);
    EXPECT_FALSE(ItsHover().enabled);
    // Segments count from 0, so race node 1 is the path's second point, at x 500. One step later
    // 500 + 3.3 gives the expected 503.
    EXPECT_EQ(Path().segment, 1);
    EXPECT_FALSE(Path().finished);
    Steps(1);
    EXPECT_NEAR(X("zibbet"), 503, 3) << "running from the second point";
}

TEST_F(CompanionRaceTest, ADeathDuringTheGlideEndsIt) {
    EnterRace();
    Steps(30);
    Tell("zibbet", MessageType::Released);
    // Only a few steps into a glide of about 30, so the death falls in the middle of it.
    Steps(5);
    ASSERT_TRUE(Race().gliding);
    Broadcast(MessageType::Respawn);
    Steps(1);
    EXPECT_FALSE(Race().gliding);
    // 0 stands for no running sequence. One left over would keep writing positions against the
    // restarted path.
    EXPECT_EQ(Race().returnSequence, 0);
    // From 300 the path alone covers about 133 units in 40 steps, well beyond 380.
    Steps(40);
    EXPECT_GT(X("zibbet"), 380) << "the path alone moves it";
}

TEST_F(CompanionRaceTest, WithoutItsAttractorItReportsOnceAndDoesNothing) {
    EnterRace();
    ::testing::internal::CaptureStderr();
    auto* race = new CompanionRace;
    Orvane::Object* object = AddObject("bareRacer", 0, 0, race);
    object->Start();
    // With the start before them, these two messages would lead to hovering and to a carry.
    // Without a body they must do neither and add no second line.
    Tell("bareRacer", MessageType::PathFinished);
    Tell("bareRacer", MessageType::CaptureMade);
    Steps(2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "CompanionRace: object \"bareRacer\" has no Physical"), 1) << err;
    EXPECT_EQ(race->carryForce, nullptr);
}

}  // namespace
}  // namespace gameplay_test
