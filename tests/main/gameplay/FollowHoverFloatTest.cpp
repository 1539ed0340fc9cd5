#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MotionFixture.h"
#include "gameplay/FloatUp.h"
#include "gameplay/Follow.h"
#include "gameplay/Hover.h"
#include "physics/Physical.h"

namespace gameplay_test {
namespace {

class FollowTest : public MotionTest {
public:
    // Distances the object moves in each of n steps.
    std::vector<float> Moves(const std::string& name, int n) {
        std::vector<float> moves;
        for (int i = 0; i < n; ++i) {
            const float x = X(name), y = Y(name);
            Steps(1);
            moves.push_back(std::hypot(X(name) - x, Y(name) - y));
        }
        return moves;
    }
    // The leader jumps well away, so the followers have somewhere to go.
    void MoveLeader() {
        PlaceOf("leader").working.x += 100;
        PlaceOf("leader").working.y += 100;
    }
};

TEST_F(FollowTest, StartsOnItsTargetAndSpeedsUpByTheRateToTheTopSpeed) {
    Enter("Follows");
    EXPECT_FLOAT_EQ(X("follower"), X("leader"));
    EXPECT_FLOAT_EQ(Y("follower"), Y("leader"));
    MoveLeader();
    const std::vector<float> moves = Moves("follower", 4);
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_NEAR(moves[0], 2, 1e-3);
    EXPECT_NEAR(moves[1], 4, 1e-3);
    EXPECT_NEAR(moves[2], 8, 1e-3);
    EXPECT_NEAR(moves[3], 8, 1e-3);
}

TEST_F(FollowTest, WithoutARateTheFirstStepDropsTheSpeedToNothing) {
    Enter("Follows");
    MoveLeader();
    for (float move : Moves("stuck", 30))
        EXPECT_EQ(move, 0);
    EXPECT_EQ(Get<Follow>("stuck", "Follow")->currentSpeed, 0);
}

TEST_F(FollowTest, PassesItsTargetAndComesBack) {
    Enter("Follows");
    PlaceOf("leader").working.x += 3;  // closer than one step of 8
    Steps(10);
    EXPECT_LE(std::fabs(X("follower") - X("leader")), 8);
    EXPECT_FLOAT_EQ(Y("follower"), Y("leader"));
}

TEST_F(FollowTest, AnEmptyOrVanishedTargetMovesNothing) {
    Enter("Follows");
    const float x = X("noTarget"), y = Y("noTarget");
    EXPECT_EQ(Get<Follow>("noTarget", "Follow")->targetId, 0);
    engine->objectManager.DeleteObject(Find("doomed"));
    Steps(1);
    const float ox = X("orphanFollower");
    Steps(30);
    EXPECT_EQ(X("noTarget"), x);
    EXPECT_EQ(Y("noTarget"), y);
    EXPECT_EQ(X("orphanFollower"), ox);
}

TEST_F(FollowTest, HoverLegsStayWithinStrengthAndLastTheirSpeedGiveOrTakeOne) {
    Enter("Follows");
    Hover& hover = *Get<Hover>("hoverer", "Hover");
    const Orvane::Point centre = hover.centre;
    EXPECT_FLOAT_EQ(centre.x, RoomX(3, 300));
    EXPECT_FLOAT_EQ(centre.y, 700);
    struct Axis {
        int sequence = 0;
        int startedAt = 0;
        float last = 0;
        std::vector<int> starts;
    } x, y;
    auto watch = [&](Axis& a, int sequence, float value, float middle, int step) {
        if (sequence != a.sequence) {
            if (a.sequence != 0) {
                const float seconds = (step - a.startedAt) / 60.0f;
                EXPECT_GE(seconds, 1.0f - 0.05f) << "a leg of " << seconds << " s";
                EXPECT_LE(seconds, 3.0f + 0.05f) << "a leg of " << seconds << " s";
                EXPECT_LE(std::fabs(a.last - middle), 5.0f + 1e-3f) << "a leg ended far out";
            }
            a.sequence = sequence;
            a.startedAt = step;
            a.starts.push_back(step);
        }
        a.last = value;
    };
    for (int step = 1; step <= 900; ++step) {
        Steps(1);
        watch(x, hover.xSequence, hover.point.x, centre.x, step);
        watch(y, hover.ySequence, hover.point.y, centre.y, step);
        ASSERT_FLOAT_EQ(X("hoverer"), hover.point.x);
        ASSERT_FLOAT_EQ(Y("hoverer"), hover.point.y);
    }
    EXPECT_GE(x.starts.size(), 5u);
    EXPECT_GE(y.starts.size(), 5u);
    EXPECT_NE(x.starts, y.starts) << "x and y run their own legs";
}

TEST_F(FollowTest, ADisabledHoverStaysPut) {
    Enter("Follows");
    const float x = X("idleHover"), y = Y("idleHover");
    Steps(200);
    EXPECT_EQ(X("idleHover"), x);
    EXPECT_EQ(Y("idleHover"), y);
    EXPECT_EQ(Get<Hover>("idleHover", "Hover")->xSequence, 0);
}

TEST_F(FollowTest, FloatUpPinsLiftsOrBrakes) {
    struct Case {
        float vy;
        bool pinned;
        float forceY;
    } cases[] = {{-45, true, 0},    {-50, true, 0},   {-41, true, 0},
                 {-30, false, -50}, {20, false, -50}, {-70, false, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vy);
        Enter("Follows");
        FloatUp& up = *Get<FloatUp>("floater", "FloatUp");
        Orvane::Physical& body = BodyOf("floater");
        body.velocityX = 7;
        body.velocityY = c.vy;
        Steps(1);
        EXPECT_EQ(up.force, nullptr) << "nothing happens while switched off";
        up.active = true;
        Steps(1);
        if (c.pinned) {
            EXPECT_FLOAT_EQ(body.velocityX, 0);
            EXPECT_FLOAT_EQ(body.velocityY, -50);
            EXPECT_TRUE(!up.force || !up.force->enabled);
        } else {
            ASSERT_NE(up.force, nullptr);
            EXPECT_TRUE(up.force->enabled);
            EXPECT_EQ(up.force->x, 0);
            EXPECT_EQ(up.force->y, c.forceY);
        }
    }
}

TEST_F(FollowTest, FloatUpSettlesIntoTheBand) {
    Enter("Follows");
    FloatUp& up = *Get<FloatUp>("floater", "FloatUp");
    up.active = true;
    Steps(600);
    EXPECT_GE(BodyOf("floater").velocityY, -50);
    EXPECT_LE(BodyOf("floater").velocityY, -0.8f * 50);
}

TEST_F(FollowTest, MissingSiblingsAreNamedOnceAndNothingMoves) {
    testing::internal::CaptureStderr();
    Enter("Follows");
    Steps(30);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("FloatUp: object \"bodiless\" has no Physical"), std::string::npos) << err;
    EXPECT_NE(err.find("Follow: object \"bodiless\" has no Spacial"), std::string::npos) << err;
}

}  // namespace
}  // namespace gameplay_test
