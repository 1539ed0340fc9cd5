/*
 * Runs the Paths fixture room headless and checks how a Pathing component moves another object
 * along its points: blending speed between points, stopping on each one, pacing itself by a
 * leader, changing depth, restarting, coping with unusable data and drawing its lines. A path
 * waits for an Activate message, which is heard after a step's updates, so tests run one step that
 * moves nothing before they count. From then on, segment and progress say where the path is, and
 * finished says that it has arrived. Expected positions are world coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "MotionFixture.h"
#include "gameplay/Pathing.h"
#include "graphics/Graphics.h"

namespace gameplay_test {
namespace {

using Orvane::MessageType;

// Puts the room's origin at world x 50000, so a room x of 200 reads as 50200.
constexpr int kPaths = 5;  // room index

class PathingTest : public MotionTest {
public:
    Pathing& PathOf(const std::string& name) { return *Get<Pathing>(name, "Pathing"); }
    void Activate(const std::string& name) { Tell(name, MessageType::Activate); }
    // Steps until the path has finished, at most n; the steps taken, or -1.
    int StepsToFinish(const std::string& path, int n) {
        // Counts from 1, so a path that finishes in the first step run here gives 1, not 0.
        for (int i = 1; i <= n; ++i) {
            Steps(1);
            if (PathOf(path).finished) return i;
        }
        return -1;
    }
};

TEST_F(PathingTest, WaitsForActivationThenSpeedsUpBetweenThePointSpeeds) {
    Enter("Paths");
    std::vector<Heard> heard;
    Find("runner")->AddComponent(new Probe(heard));
    Steps(30);
    EXPECT_EQ(X("runner"), RoomX(kPaths, 0)) << "waiting";
    Activate("path");
    Steps(1);  // heard after this step's updates
    const int steps = StepsToFinish("path", 200);
    // Speed 100 + distance covered: 200 units take ln 3 seconds.
    EXPECT_NEAR(steps / 60.0, std::log(3.0), 1.5 / 60);
    EXPECT_EQ(X("runner"), RoomX(kPaths, 200));
    EXPECT_EQ(Y("runner"), 100);
    EXPECT_EQ(PlaceOf("runner").working.z, 0) << "no zPath: z stays";
    // The extra steps would reveal a path that sends its finish message again in each step after
    // arriving.
    Steps(30);
    EXPECT_EQ(TextsOf(heard, MessageType::PathFinished).size(), 1u);
}

TEST_F(PathingTest, PartWayTheSpeedBlendsFromTheFirstPointsToTheNexts) {
    Enter("Paths");
    Activate("path");
    Steps(1);
    // From 100 at the first point to 300 at the second, 200 further: each step moves by
    // ((1 - f) 100 + f 300) / 60 with f the share of the segment covered.
    double distance = 0;
    for (int step = 1; step <= 30; ++step) {
        Steps(1);
        // The share is taken from the distance before this step's move, so the first step runs at
        // exactly 100 and covers 1.667 units. Updating the distance first would make the expected
        // values run ahead.
        const double f = distance / 200;
        distance += ((1 - f) * 100 + f * 300) / 60;
        if (step == 1 || step == 30) {
            EXPECT_NEAR(PathOf("path").progress, distance, 1e-3) << "step " << step;
            // World x is near 50000, where a float moves in steps of 1/256, so it gets a wider
            // tolerance than progress, which counts from the segment's start.
            EXPECT_NEAR(X("runner") - RoomX(kPaths, 0), distance, 0.01) << "step " << step;
        }
    }
    EXPECT_NEAR(distance, 64.2, 0.1) << "slow at first: the reverse blend would be near 118.8";
}

TEST_F(PathingTest, AStepThatWouldPassAPointStopsOnIt) {
    Enter("Paths");
    Activate("stopPath");
    Steps(1);
    Steps(1);  // 15 units against a segment of 10
    EXPECT_EQ(X("stopper"), RoomX(kPaths, 10));
    EXPECT_EQ(PathOf("stopPath").segment, 1);
    // The 5 units beyond the point are dropped. Carried over, they would put the stopper at 15 now
    // and at 30 after the next step.
    EXPECT_EQ(PathOf("stopPath").progress, 0);
    Steps(1);
    EXPECT_NEAR(X("stopper"), RoomX(kPaths, 25), 1e-3) << "the next segment from its start";
    Steps(1);
    EXPECT_EQ(X("stopper"), RoomX(kPaths, 40));
    EXPECT_TRUE(PathOf("stopPath").finished);
}

TEST_F(PathingTest, AFollowerKeepsPaceWithItsLeader) {
    Enter("Paths");
    for (const char* p : {"leadPath", "earlyPath", "latePath"})
        Activate(p);
    Steps(1);
    // Zero means not reached yet, which works because steps count from 1. The segment is used as
    // the index, so these paths have to stay within segments 0 to 2.
    int leaderAt[3] = {}, earlyAt[3] = {}, lateAt[3] = {};
    for (int step = 1; step <= 400; ++step) {
        Steps(1);
        auto first = [step](int* at, int segment) {
            if (at[segment] == 0) at[segment] = step;
        };
        first(leaderAt, PathOf("leadPath").segment);
        first(earlyAt, PathOf("earlyPath").segment);
        first(lateAt, PathOf("latePath").segment);
    }
    // Without this check, a segment that neither path reached would compare 0 with 0 and pass.
    ASSERT_TRUE(PathOf("leadPath").finished);
    for (int s = 1; s < 3; ++s) {
        EXPECT_EQ(lateAt[s], leaderAt[s]) << "updated after its leader: the same step";
        EXPECT_EQ(earlyAt[s], leaderAt[s] + 1) << "updated before its leader: one step later";
    }
    EXPECT_TRUE(PathOf("latePath").finished);
    EXPECT_EQ(X("lateFollower"), RoomX(kPaths, 60));
    EXPECT_EQ(Y("lateFollower"), 450);
}

TEST_F(PathingTest, AZPathMovesDepthToo) {
    Enter("Paths");
    EXPECT_EQ(PlaceOf("climber").working.z, 3);
    Activate("zPathing");
    Steps(1);
    Steps(3);
    // Three steps cover 30 of the segment's 60 units, so z is half of 12, which is 6. The depth of
    // 3 that the climber had before is not blended in; that would give 7.5.
    EXPECT_NEAR(PlaceOf("climber").working.z, 12 * 30 / 60.0f, 1e-3);
    StepsToFinish("zPathing", 60);
    EXPECT_EQ(PlaceOf("climber").working.z, 12);
}

TEST_F(PathingTest, ZeroLengthSegmentsAndShortPathsNeitherBreakNorRunOver) {
    Enter("Paths");
    for (const char* p : {"samePlace", "noPoints", "onePoint"})
        Activate(p);
    Steps(1);
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        // A zero-length segment has no share covered to compute, and dividing by its length would
        // leave a NaN in the position.
        ASSERT_TRUE(std::isfinite(X("skipper")));
        ASSERT_TRUE(std::isfinite(Y("skipper")));
    }
    EXPECT_TRUE(PathOf("samePlace").finished);
    EXPECT_EQ(X("skipper"), RoomX(kPaths, 30));
    EXPECT_FALSE(PathOf("noPoints").finished);
    EXPECT_FALSE(PathOf("onePoint").finished);
    EXPECT_EQ(X("runner"), RoomX(kPaths, 0))
        << "paths of fewer than two points never move anything";
    const Orvane::Point none = PathOf("noPoints").FirstPoint();
    // Without points the answer is plain (0, 0), not the room's origin at 50000.
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_EQ(PathOf("onePoint").FirstPoint().x, RoomX(kPaths, 5));
}

TEST_F(PathingTest, RestartRunsOnFromAPointAndBeyondTheEndFinishes) {
    Enter("Paths");
    Activate("stopPath");
    // One step hears the activation and three move the stopper to 10, 25 and 40.
    Steps(4);
    ASSERT_TRUE(PathOf("stopPath").finished);
    PathOf("stopPath").Restart(1);
    // Restart needs no new activation, so this first step already moves 15 units on from point 1,
    // which lies at 10.
    Steps(1);
    EXPECT_NEAR(X("stopper"), RoomX(kPaths, 25), 1e-3);
    PathOf("stopPath").Restart(7);
    Steps(1);
    EXPECT_TRUE(PathOf("stopPath").finished);
    // A negative index counts as 0: the next step runs from the first point and stops on the
    // second, at 10.
    PathOf("stopPath").Restart(-3);
    Steps(1);
    EXPECT_EQ(X("stopper"), RoomX(kPaths, 10));
}

TEST_F(PathingTest, MissingObjectsAndSpeeds) {
    Enter("Paths");
    for (const char* p : {"later", "lostLeader", "speedOnce"})
        Activate(p);
    Steps(1);
    // 600 units a second is 10 a step, so 60 units take six steps.
    EXPECT_EQ(StepsToFinish("lostLeader", 20), 6) << "no leader: its own speeds, 60 at 600";
    Steps(60);
    EXPECT_TRUE(PathOf("speedOnce").finished) << "points without a speed keep the one before";
    EXPECT_EQ(PathOf("later").segment, 0) << "a mask object that is not there is waited for";
    EXPECT_EQ(PathOf("later").progress, 0);
}

// Speeds a path cannot run on (none, backwards, not a number) would hold the object on a point
// for good or run it away: the path says so once and still arrives.
TEST_F(PathingTest, SpeedsItCannotRunOnAreNamedAndMended) {
    // NaN compares false with every number, so a test for speed <= 0 would let it through; the
    // rule has to be that a usable speed is above 0.
    const float nan = std::nanf("");
    const struct {
        float first, second, modifier;
        const char* says;
    } cases[] = {
        {0, 300, 1, "the speed of point 1, 0, is not above 0; such a point takes the speed"},
        {100, -50, 1, "the speed of point 2, -50, is not above 0;"},
        {-1, -1, 1, "no point has a speed above 0; each point is reached at once"},
        {nan, 100, 1, "the speed of point 1, nan, is not above 0;"},
        {100, 300, 0, "speedModifier 0 is not above 0; 1 is used"},
        {100, 300, -2, "speedModifier -2 is not above 0; 1 is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        Enter("Paths");
        Pathing& path = PathOf("path");
        path.points[0].speed = c.first;
        path.points[1].speed = c.second;
        path.speedModifier = c.modifier;
        testing::internal::CaptureStderr();
        // Entering the room has already started the path with its file's values, so Start is
        // called again for the changed ones to be looked at.
        path.Start();
        path.Start();  // once mended, nothing more to say
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("Pathing: object \"path\": "), 0u) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // One line in total, even for the case where both points have a bad speed.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        Activate("path");
        Steps(1);
        // At a steady 100 the 200 units take 120 steps, so 300 leave ample room.
        EXPECT_NE(StepsToFinish("path", 300), -1);
        EXPECT_EQ(X("runner"), RoomX(kPaths, 200));
    }
}

TEST_F(PathingTest, APathWithNoPointsSaysSoAndMovesNothing) {
    // The message comes while the room starts, so capturing has to begin before Enter. The text
    // then holds the complaints of all paths in the room, which is why the checks search by object
    // name.
    testing::internal::CaptureStderr();
    Enter("Paths");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Pathing: object \"noPoints\": the path has no points; it moves nothing"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("onePoint"), std::string::npos) << "one point is a place, not a fault";
    EXPECT_EQ(err.find("earlyPath"), std::string::npos) << "a follower's speeds are not used";
}

TEST_F(PathingTest, LinesOnlyOnPInDebugMode) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        Enter("Paths", debug);
        Pathing& path = PathOf("leadPath");
        EXPECT_FALSE(path.shown);
        Steps(2, Keys("0 tap p"));
        EXPECT_EQ(path.shown, debug);
        Steps(2, Keys("0 tap p"));
        // False in both modes: in debug mode the second press hides the lines again, and in play
        // neither press did anything.
        EXPECT_FALSE(path.shown);
    }
}

TEST_F(PathingTest, TheShownPathIsDrawnAsWhiteLines) {
    Enter("Paths");
    Pathing& path = PathOf("leadPath");
    Orvane::Graphics& graphics = engine->graphics;
    // Only growth from this size is checked, as the queue may already hold other draw commands.
    const size_t before = graphics.queue.size();
    path.Draw();
    EXPECT_EQ(graphics.queue.size(), before) << "hidden";
    engine->editorOpen = true;
    path.Start();  // a room started with the editor open shows its paths
    // Whether the path is shown was settled in Start, so closing the editor afterwards does not
    // hide it.
    engine->editorOpen = false;
    ASSERT_TRUE(path.shown);
    path.Draw();
    // Three points make two lines. They are queued in path order, so the last command is the one
    // that starts at the middle point, (100, 300) in the room.
    ASSERT_EQ(graphics.queue.size(), before + 2);
    const DrawCommand& second = *graphics.queue.back();
    EXPECT_EQ(second.kind, kLine);
    EXPECT_EQ(second.x, RoomX(kPaths, 100));
    EXPECT_EQ(second.y, 300);
    EXPECT_EQ(second.red, 1);
    EXPECT_EQ(second.green, 1);
    EXPECT_EQ(second.blue, 1);
    PathOf("onePoint").shown = true;
    PathOf("onePoint").Draw();
    EXPECT_EQ(graphics.queue.size(), before + 2) << "one point draws nothing";
}

}  // namespace
}  // namespace gameplay_test
