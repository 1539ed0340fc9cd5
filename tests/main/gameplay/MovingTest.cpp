/*
 * Runs the Moves fixture room headless and checks how a Moving component carries an object between
 * its start and end points: easing, start delays, skips after a checkpoint, waiting for an attach,
 * legs of no length and the velocity passed on to a thrown player. Tests advance the room in steps
 * of 1/60 s and compare world positions. Messages take effect during a step, so a step has to run
 * before their result is read. With T as distance over speed, a ramp lasts 0.2 T but at most 0.5
 * s, and a whole leg takes T plus one and a half ramps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MotionFixture.h"
#include "gameplay/Glimmet.h"
#include "gameplay/Hover.h"
#include "gameplay/Moving.h"
#include "physics/Physical.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

// Puts the room's origin at world x 40000, so a room x of 100 reads as 40100.
constexpr int kMoves = 4;  // room index

class MovingTest : public MotionTest {
public:
    void EnterMoves() { Enter("Moves"); }
    Moving& MovingOf(const std::string& name) { return *Get<Moving>(name, "Moving"); }
    // x of the object after each of n steps.
    std::vector<float> Track(const std::string& name, int n) {
        // Entry i is the position after step i + 1, so an index divided by 60 is one step short of
        // the time elapsed.
        std::vector<float> xs;
        for (int i = 0; i < n; ++i) {
            Steps(1);
            xs.push_back(X(name));
        }
        return xs;
    }
    // Index of the first entry equal to x, or -1.
    static int FirstAt(const std::vector<float>& xs, float x, int from = 0) {
        // The comparison is exact, so a leg that ends a fraction short of its point counts as
        // never arriving. The -1 then fails the caller's time check.
        for (int i = from; i < static_cast<int>(xs.size()); ++i)
            if (xs[i] == x) return i;
        return -1;
    }
};

TEST_F(MovingTest, ALegEasesInRunsLinearlyAndEasesOutOntoThePoint) {
    EnterMoves();
    const float from = RoomX(kMoves, 100), to = RoomX(kMoves, 200);
    EXPECT_FLOAT_EQ(MovingOf("eased").start.x, from) << "points are in room coordinates";
    EXPECT_FLOAT_EQ(MovingOf("eased").end.x, to);
    std::vector<float> velocity;
    std::vector<float> xs;
    // One leg takes 2 + 1.5 * 0.4 = 2.6 s, or 156 steps. Out, back and out again need 468, which
    // 520 covers.
    for (int i = 0; i < 520; ++i) {
        Steps(1);
        xs.push_back(X("eased"));
        velocity.push_back(MovingOf("eased").velocityX);
    }
    // The legs start with the second step (home is the start point: no approach).
    const int arrival = FirstAt(xs, to);
    ASSERT_GE(arrival, 0) << "never exactly on the end point";
    EXPECT_NEAR(arrival / 60.0, 2.6 + 1 / 60.0, 0.05) << "0.4 s ramps around 1.8 s";
    // Entry 24 is the 25th step, and with the first step idle that is 24 steps or 0.4 s of motion:
    // the full ramp. At half of 50 units a second on average it covers 10 units.
    EXPECT_NEAR(xs[24], from + 0.5f * 0.4f * 50, 0.3f) << "the ease-in covers half a ramp";
    // T = 2 s for 100 units; the middle covers what the ramps leave in T - 0.2 s.
    EXPECT_NEAR(velocity[80], 80 / 1.8f, 0.5f);
    for (float x : xs) {
        ASSERT_GE(x, from);
        ASSERT_LE(x, to);
    }
    const int back = FirstAt(xs, from, arrival);
    ASSERT_GE(back, 0);
    EXPECT_NEAR((back - arrival) / 60.0, 2.6, 0.05) << "and the same leg back";
    EXPECT_NEAR(FirstAt(xs, to, back) - back, arrival, 3) << "then round again";
}

TEST_F(MovingTest, ALongLegCapsItsRampsAtHalfASecond) {
    EnterMoves();
    const float from = RoomX(kMoves, 100), to = RoomX(kMoves, 200);
    // T is 10 s here, so a fifth of it would be a 2 s ramp without the cap. The leg takes 10 + 1.5
    // * 0.5 = 10.75 s, or 645 of the 700 steps.
    const std::vector<float> xs = Track("longLeg", 700);
    EXPECT_NEAR(xs[30], from + 0.5f * 0.5f * 10, 0.1f);
    EXPECT_NEAR(FirstAt(xs, to) / 60.0, 10.75 + 1 / 60.0, 0.05) << "9.75 s between 0.5 s ramps";
}

TEST_F(MovingTest, AnObjectAwayFromTheStartGoesThereFirst) {
    EnterMoves();
    const float start = RoomX(kMoves, 300), end = RoomX(kMoves, 400);
    const std::vector<float> xs = Track("approach", 600);
    const int atStart = FirstAt(xs, start);
    EXPECT_NEAR(atStart / 60.0, 2.6, 0.05) << "200 units at 100 a second: T 2 s, ramps 0.4 s";
    const int atEnd = FirstAt(xs, end, atStart);
    EXPECT_NEAR((atEnd - atStart) / 60.0, 1.3 + 1 / 60.0, 0.05);
    // The 600 steps leave 7.4 s after the approach, more than five legs of 1.3 s, in which a
    // second approach would have time to show.
    for (size_t i = atStart; i < xs.size(); ++i)
        ASSERT_GE(xs[i], start) << "the approach is made once";
}

TEST_F(MovingTest, StartDelayHoldsTheFirstMove) {
    EnterMoves();
    const float home = X("delayedWait");
    const std::vector<float> xs = Track("delayedWait", 150);
    // The delay of 2 s is 120 steps; stopping at 118 leaves a little slack at the boundary.
    for (int i = 0; i < 118; ++i)
        ASSERT_EQ(xs[i], home) << "step " << i;
    EXPECT_GT(xs[140], home);
}

TEST_F(MovingTest, ACheckpointPastTheDelaySkipsAlongThePath) {
    EnterMoves();
    Steps(200);
    Broadcast(MessageType::CheckpointTime, "3");
    Steps(1);
    // A checkpoint time longer than the delay uses the delay up, and the remainder, 2 of the 3 s,
    // becomes the time to skip.
    EXPECT_EQ(MovingOf("delayedSkip").startDelay, 0);
    EXPECT_EQ(MovingOf("delayedSkip").fastForwardTime, 2);
    Broadcast(MessageType::Respawn);
    Steps(2);
    // 2 s at 60 a second: 100 to the end, 20 back.
    EXPECT_NEAR(X("delayedSkip"), RoomX(kMoves, 180), 1e-3);
    const float skipped = X("delayedSkip");
    Steps(30);
    EXPECT_LT(X("delayedSkip"), skipped) << "heading back to the start";
    Broadcast(MessageType::Respawn);
    Steps(2);
    EXPECT_NEAR(X("delayedSkip"), RoomX(kMoves, 180), 1e-3) << "every later death skips again";
}

TEST_F(MovingTest, ACheckpointBeforeTheDelayShortensIt) {
    EnterMoves();
    Steps(300);
    Broadcast(MessageType::CheckpointTime, "0.5");
    Steps(1);
    Broadcast(MessageType::Respawn);
    Steps(2);  // the death is heard after the step's updates; the next one goes home
    const float home = RoomX(kMoves, 100);
    EXPECT_EQ(X("delayedWait"), home);
    const std::vector<float> xs = Track("delayedWait", 120);
    // The delay of 2 s less the checkpoint's 0.5 s leaves 1.5 s, or 90 steps, checked here with
    // two steps of slack. Entry 100 is then only about ten steps into the ramp.
    for (int i = 0; i < 88; ++i)
        ASSERT_EQ(xs[i], home) << "waits 1.5 s, step " << i;
    EXPECT_GT(xs[100], home);
    EXPECT_LT(xs[100], home + 10) << "then starts normally, in its ramp";
}

TEST_F(MovingTest, ACheckpointTextThatIsNoNumberCountsAsZero) {
    EnterMoves();
    Broadcast(MessageType::CheckpointTime, "soon");
    Steps(1);
    // Taking zero from the delay leaves the full 2 s, with nothing to skip.
    EXPECT_EQ(MovingOf("delayedWait").startDelay, 2);
    EXPECT_EQ(MovingOf("delayedWait").fastForwardTime, 0);
}

TEST_F(MovingTest, WaitingForAnAttachHoldsUntilMessageSixAndAgainAfterADeath) {
    EnterMoves();
    Moving& moving = MovingOf("waiter");
    const float home = X("waiter");
    Steps(120);
    EXPECT_EQ(X("waiter"), home);
    // The waiter is both sender and receiver, and the text names who attached.
    Post(MessageType::GlimmetAttached, "player", Find("waiter"), Find("waiter"));
    Steps(60);
    EXPECT_GT(X("waiter"), home);
    const int sequence = moving.motionSequence;
    Post(MessageType::GlimmetAttached, "player", Find("waiter"), Find("waiter"));
    Steps(1);
    EXPECT_TRUE(moving.started);
    // A move begun afresh would show up as a different sequence id.
    EXPECT_EQ(moving.motionSequence, sequence) << "a second attach changes nothing";
    Broadcast(MessageType::Respawn);
    Steps(2);
    EXPECT_EQ(X("waiter"), home);
    Steps(120);
    EXPECT_EQ(X("waiter"), home) << "waits again after a death";
    Post(MessageType::GlimmetAttached, "player", Find("waiter"), Find("waiter"));
    Steps(60);
    EXPECT_GT(X("waiter"), home);
}

TEST_F(MovingTest, StartEqualToEndRestsThereAndSkipsWithoutEnd) {
    EnterMoves();
    const std::vector<float> xs = Track("still", 300);
    // A leg of no length invites a division of zero by zero, and the resulting NaN would spread
    // into the position.
    for (float x : xs)
        ASSERT_TRUE(std::isfinite(x));
    EXPECT_NEAR(FirstAt(xs, RoomX(kMoves, 300)) / 60.0, 2.6, 0.05) << "moveTime for the approach";
    EXPECT_EQ(xs.back(), RoomX(kMoves, 300));
    EXPECT_FALSE(engine->sequencer.Contains(MovingOf("still").motionSequence))
        << "nothing left to move between";
    Broadcast(MessageType::CheckpointTime, "5");
    Steps(1);
    Broadcast(MessageType::Respawn);
    Steps(200);  // a skip that never ends would hang here
    EXPECT_EQ(X("stillHome"), RoomX(kMoves, 100));
    EXPECT_EQ(Y("stillHome"), 900);
    EXPECT_TRUE(std::isfinite(X("still")));
    EXPECT_EQ(MovingOf("stillHome").velocityX, 0);
}

TEST_F(MovingTest, WithoutSpeedOrTimeTheObjectStaysAtItsFirstPoint) {
    EnterMoves();
    for (float x : Track("unpowered", 300))
        ASSERT_EQ(x, RoomX(kMoves, 100));
}

TEST_F(MovingTest, AThrowFromAMovingGlimmetCarriesItsVelocity) {
    EnterMoves();
    Steps(60);  // the platform is in the middle of its leg by now, the waiter stands
    Moving& platform = MovingOf("platform");
    EXPECT_NEAR(platform.velocityX, 106.67f, 0.5f);
    EXPECT_EQ(platform.velocityY, 0);
    Glimmet& glimmet = *Get<Glimmet>("platform", "Glimmet");
    // Setting the holder by hand lets Launch act on the player without a catch first. The throw
    // points straight up, so whatever x velocity the player gets comes from the platform.
    glimmet.holder = Find("player")->id;
    glimmet.Launch(0, -1);
    EXPECT_FLOAT_EQ(BodyOf("player").velocityX, platform.velocityX);
    EXPECT_FLOAT_EQ(BodyOf("player").velocityY, -600);

    Post(MessageType::GlimmetAttached, "player", Find("waiter"), Find("waiter"));
    Steps(40);
    // The waiter has to be moving by now, or a plain 600 below would not show that its velocity
    // was left out.
    ASSERT_GT(MovingOf("waiter").velocityX, 50);
    Glimmet& plain = *Get<Glimmet>("waiter", "Glimmet");
    plain.holder = Find("player")->id;
    plain.Launch(1, 0);
    EXPECT_FLOAT_EQ(BodyOf("player").velocityX, 600) << "without addMoveVelocity: the throw only";
}

TEST_F(MovingTest, MovingSwitchesItsHoverOffAndTheVelocityFollowsTheMotion) {
    EnterMoves();
    EXPECT_FALSE(Get<Hover>("hovering", "Hover")->enabled);
    float previous = X("hovering");
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        ASSERT_EQ(Y("hovering"), 300);
        // Near 40000 a float moves in steps of 1/256, which times 60 is 0.23, far above the
        // tolerance. The velocity therefore has to come from the stored positions; the leg's ideal
        // speed would not match closely enough.
        ASSERT_NEAR(MovingOf("hovering").velocityX, (X("hovering") - previous) * 60, 1e-2);
        previous = X("hovering");
    }
}

TEST_F(MovingTest, WithoutASpacialItSaysSoOnce) {
    // Capturing starts before the room is entered, so a message written during its start is caught
    // too.
    testing::internal::CaptureStderr();
    EnterMoves();
    Steps(10);
    Broadcast(MessageType::Respawn);
    Steps(10);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "Moving: object \"noSpacial\" has no Spacial";
    ASSERT_NE(err.find(line), std::string::npos) << err;
    // The second search begins one character past the first match, so finding nothing means the
    // line was written exactly once, even after a death.
    EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << err;
}

}  // namespace
}  // namespace gameplay_test
