/*
 * Checks the steering of flock members, partly against a second calculation of the same rules in
 * double precision. ReferenceFlock starts from the places the room loaded, and both are then
 * advanced step for step and compared. The other tests look at single rules through the steering
 * force and the body's velocity: the leash, the pull toward the parent, the limit on the force,
 * and members or parents that go away or lack something they need.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "MotionFixture.h"
#include "gameplay/Flocking.h"
#include "physics/Physical.h"

namespace gameplay_test {
namespace {

// The flock worked out from the steering rules alone, in double precision: each step every
// member takes its force from the places at the start of the step, then the body gets
// velocity += h F (mass 1) and position += h v.
struct ReferenceFlock {
    // x and y are the place being worked on, and the committed pair is the place as of the end of
    // the last step. The two can differ when a flock is first copied in, so both are kept.
    struct Body {
        double x, y, committedX, committedY, vx = 0, vy = 0;
    };
    std::vector<Body> bodies;
    double parentX, parentY;
    // maxSpeed and leashDist have no default: they must be set from the room's values before the
    // first Step.
    double flockDist = 100, maxSpeed, leashDist, h = 1.0 / 60.0;

    static void Unit(double& x, double& y, double length) {
        const double n = std::hypot(x, y);
        // A zero vector has no direction and stays zero; dividing by its length would give NaN and
        // spoil the body's place from then on.
        if (n == 0) return;
        x = x / n * length;
        y = y / n * length;
    }
    void Step() {
        std::vector<std::pair<double, double>> forces;
        const double count = static_cast<double>(bodies.size());
        for (size_t i = 0; i < bodies.size(); ++i) {
            Body& b = bodies[i];
            const double dx = b.x - parentX, dy = b.y - parentY;
            double sx = 0, sy = 0, ax = 0, ay = 0, cx = 0, cy = 0;
            for (size_t j = 0; j < bodies.size(); ++j) {
                // The mean place includes the member itself and is divided by the full count. The
                // mean of the committed places leaves it out and is divided by count - 1. A flock
                // of one never gets to that division, because the line before skips it.
                cx += bodies[j].x / count;
                cy += bodies[j].y / count;
                if (j == i) continue;
                // The difference is signed, not a distance: a neighbour 50 ahead and one 300
                // behind both give -5, and only one 100 or more ahead gives 5.
                sx += bodies[j].x - b.x < flockDist ? -5 : 5;
                sy += bodies[j].y - b.y < flockDist ? -5 : 5;
                ax += bodies[j].committedX / (count - 1);
                ay += bodies[j].committedY / (count - 1);
            }
            // The lengths set the weight of the terms: the spread with 100 outweighs the 10 and
            // 0.5 of the two drifts.
            Unit(sx, sy, 100);
            Unit(ax, ay, 10);
            Unit(cx, cy, 0.5);
            double fx = sx, fy = sy;
            // One axis past the leash is enough. The velocity is then replaced, not added to, by
            // the whole way back to the parent, and of the forces only the spread remains.
            if (std::fabs(dx) > leashDist || std::fabs(dy) > leashDist) {
                b.vx = -dx;
                b.vy = -dy;
            } else {
                double px = 0, py = 0;
                // The pull needs both axes to be past flockDist; a member far away on one axis
                // alone gets none.
                if (std::fabs(dx) > flockDist && std::fabs(dy) > flockDist) {
                    double ux = -dx, uy = -dy;
                    Unit(ux, uy, 1);
                    px = std::fabs(dx * dx - flockDist * flockDist) * ux;
                    py = std::fabs(dy * dy - flockDist * flockDist) * uy;
                }
                fx += ax + cx + px;
                fy += ay + cy + py;
            }
            // The limit is applied to x and y separately, so a clamped force may point in another
            // direction than the sum did.
            forces.emplace_back(std::clamp(fx, -maxSpeed, maxSpeed),
                                std::clamp(fy, -maxSpeed, maxSpeed));
        }
        // Moving the bodies waits until all forces are known. In a single loop the later members
        // would steer by places already moved, and the result would depend on their order.
        for (size_t i = 0; i < bodies.size(); ++i) {
            Body& b = bodies[i];
            b.vx += h * forces[i].first;
            b.vy += h * forces[i].second;
            b.x += h * b.vx;
            b.y += h * b.vy;
            b.committedX = b.x;
            b.committedY = b.y;
        }
    }
};

class FlockingTest : public MotionTest {
public:
    Flocking& FlockOf(const std::string& name) { return *Get<Flocking>(name, "Flocking"); }
    // The pointer is null for a member that never steered, so tests check it before they read the
    // force.
    const Orvane::Force* SteeringOf(const std::string& name) { return FlockOf(name).steeringForce; }
};

TEST_F(FlockingTest, TheSpreadAndDriftTermsActFromTheFirstStep) {
    Enter("Flock");
    const char* names[] = {"drift0", "drift1", "drift2"};
    ReferenceFlock ref;
    // The parent's place is read once, so the comparison holds only for a parent that stands
    // still.
    ref.parentX = X("driftParent");
    ref.parentY = Y("driftParent");
    ref.maxSpeed = 150;
    ref.leashDist = 500;
    for (const char* name : names) {
        const Spacial& s = PlaceOf(name);
        ref.bodies.push_back({s.working.x, s.working.y, s.committed.x, s.committed.y});
    }
    const float startX = X("drift0"), startY = Y("drift0");
    // Left out for a step, the spread alone (about 100) would leave a member h^2 x 100 = 0.03
    // off after one step, 0.3 after ten and 1.8 after sixty.
    int done = 0;
    // done carries over from one row to the next, so the checks fall after 1, 10 and 60 steps of a
    // single run.
    for (const auto& [step, tolerance] : {std::pair{1, 0.004}, {10, 0.01}, {60, 0.02}}) {
        for (; done < step; ++done) {
            Steps(1);
            ref.Step();
        }
        for (size_t i = 0; i < ref.bodies.size(); ++i) {
            EXPECT_NEAR(X(names[i]), ref.bodies[i].x, tolerance) << names[i] << " step " << step;
            EXPECT_NEAR(Y(names[i]), ref.bodies[i].y, tolerance) << names[i] << " step " << step;
        }
    }
    EXPECT_GT(std::hypot(X("drift0") - startX, Y("drift0") - startY), 5) << "the flock moves";
}

TEST_F(FlockingTest, AMemberPastTheLeashHeadsStraightBack) {
    Enter("Flock");
    Steps(1);
    // The velocity is the distance back to the parent, so the member starts 500 away on x and
    // level with it on y.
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
    // The parent is 192.09 away, the length of (150, 120). On x that gives 12500 x 150 / 192.09 =
    // 9761, on y 4400 x 120 / 192.09 = 2749. The tolerance of 2 leaves room for the drift of
    // length 0.5.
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
            // Exact equality works because clamping returns the limit itself. Without this flag
            // the test would also pass for a flock that never came near 200.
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
    // Being on a flock's list sets the mark; steering also needs a parent, so the force is never
    // made here.
    EXPECT_TRUE(FlockOf("markedOnly").isMember);
    EXPECT_EQ(FlockOf("markedOnly").steeringForce, nullptr);
    EXPECT_TRUE(FlockOf("bee0").isMember);
    EXPECT_FALSE(FlockOf("swarmParent").isMember);
}

TEST_F(FlockingTest, MembersThatGoOrNeverWereAreLeftOut) {
    Enter("Flock");
    Steps(5);
    // The names stay listed after their objects are gone, so means have to be taken over the
    // members still found. With one left, a mean over the others would divide by zero, hence the
    // checks for finite values.
    for (int i : {1, 2, 3, 4})
        engine->objectManager.DeleteObject(Find("bee" + std::to_string(i)));
    Steps(60);  // a flock of one now, with a name that never was ("ghost")
    const Orvane::Force* f = SteeringOf("bee0");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(std::isfinite(f->x) && std::isfinite(f->y));
    EXPECT_TRUE(std::isfinite(X("bee0")) && std::isfinite(Y("bee0")));
    engine->objectManager.DeleteObject(Find("swarmParent"));
    Steps(5);
    // The force object outlives the parent and is only switched off, so the body is no longer
    // pushed by its last value.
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
