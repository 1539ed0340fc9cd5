#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MotionFixture.h"
#include "gameplay/Flocking.h"
#include "physics/Physical.h"

namespace gameplay_test {
namespace {

class FlockingTest : public MotionTest {
public:
    Flocking& FlockOf(const std::string& name) { return *Get<Flocking>(name, "Flocking"); }
    const Orvane::Force* SteeringOf(const std::string& name) { return FlockOf(name).steeringForce; }
};

TEST_F(FlockingTest, AMemberPastTheLeashHeadsStraightBack) {
    Enter("Flock");
    Steps(1);
    EXPECT_FLOAT_EQ(BodyOf("leashMember").velocityX, -500);
    EXPECT_FLOAT_EQ(BodyOf("leashMember").velocityY, 0);
    const Orvane::Force* f = SteeringOf("leashMember");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->x, 0) << "alone: no spread term, and nothing else while leashed";
    EXPECT_EQ(f->y, 0);
}

TEST_F(FlockingTest, FarOnBothAxesTheParentPullsHard) {
    Enter("Flock");
    Steps(1);
    const Orvane::Force* f = SteeringOf("pullMember");
    ASSERT_NE(f, nullptr);
    // (|150² - 100²| u.x, |120² - 100²| u.y) toward the parent, and the small drift of the mean.
    EXPECT_NEAR(f->x, -9761, 2);
    EXPECT_NEAR(f->y, -2749, 2);
    const Orvane::Force* near = SteeringOf("axisMember");
    ASSERT_NE(near, nullptr);
    EXPECT_LE(std::hypot(near->x, near->y), 0.5f + 1e-3f) << "close on x: no pull";
}

TEST_F(FlockingTest, EveryForceComponentStaysWithinMaxSpeed) {
    Enter("Flock");
    bool reachedLimit = false;
    for (int step = 0; step < 240; ++step) {
        Steps(1);
        for (int i = 0; i < 5; ++i) {
            const Orvane::Force* f = SteeringOf("bee" + std::to_string(i));
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(std::isfinite(f->x) && std::isfinite(f->y));
            ASSERT_LE(std::fabs(f->x), 200);
            ASSERT_LE(std::fabs(f->y), 200);
            reachedLimit = reachedLimit || std::fabs(f->x) == 200 || std::fabs(f->y) == 200;
        }
    }
    EXPECT_TRUE(reachedLimit) << "the clamp was never needed";
}

TEST_F(FlockingTest, TheSwarmStaysAroundItsParent) {
    Enter("Flock");
    Steps(600);
    for (int i = 0; i < 5; ++i) {
        const std::string bee = "bee" + std::to_string(i);
        EXPECT_LE(std::fabs(X(bee) - X("swarmParent")), 600) << bee;
        EXPECT_LE(std::fabs(Y(bee) - Y("swarmParent")), 600) << bee;
    }
}

TEST_F(FlockingTest, AListedObjectWithoutAParentIsMarkedButNeverSteers) {
    Enter("Flock");
    Steps(30);
    EXPECT_TRUE(FlockOf("markedOnly").isMember);
    EXPECT_EQ(FlockOf("markedOnly").steeringForce, nullptr);
    EXPECT_TRUE(FlockOf("bee0").isMember);
    EXPECT_FALSE(FlockOf("swarmParent").isMember);
}

TEST_F(FlockingTest, MembersThatGoOrNeverWereAreLeftOut) {
    Enter("Flock");
    Steps(5);
    for (int i : {1, 2, 3, 4})
        engine->objectManager.DeleteObject(Find("bee" + std::to_string(i)));
    Steps(60);  // a flock of one now, with a name that never was ("ghost")
    const Orvane::Force* f = SteeringOf("bee0");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(std::isfinite(f->x) && std::isfinite(f->y));
    EXPECT_TRUE(std::isfinite(X("bee0")) && std::isfinite(Y("bee0")));
    engine->objectManager.DeleteObject(Find("swarmParent"));
    Steps(5);
    EXPECT_FALSE(SteeringOf("bee0")->enabled) << "no parent left to flock around";
}

TEST_F(FlockingTest, MembersLackingABodyOrLimitsSayWhyAndDoNothing) {
    testing::internal::CaptureStderr();
    Enter("Flock");
    Steps(10);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Flocking: object \"shapeless\" has no Physical"), std::string::npos) << err;
    EXPECT_NE(err.find("Flocking: object \"unlimited\": no maxSpeed"), std::string::npos) << err;
    EXPECT_EQ(FlockOf("unlimited").steeringForce, nullptr);
    EXPECT_EQ(BodyOf("unlimited").velocityX, 0);
}

}  // namespace
}  // namespace gameplay_test
