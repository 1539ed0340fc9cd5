/*
 * Checks the path of heatmap data from the web answer to the drawn grid. Pure functions come
 * first: snapping a coordinate, summing points into cells and parsing an answer. The fixture tests
 * then drive a logger through StartHeatmapDownload, WaitForHeatmaps and CollectHeatmaps, after
 * which AggregateHeatmaps turns the collected points into cells. In those tests StartOffline has
 * to come before UseService, because it replaces the analytics settings with empty ones.
 */
#include <gtest/gtest.h>

#include "LoggerFixture.h"
#include "TestHttpServer.h"
#include "logging/Digest.h"
#include "logging/Heatmap.h"

namespace {

using Orvane::HeatCell;
using Orvane::HeatPoint;
using OrvaneTest::HttpAnswer;
using OrvaneTest::HttpRequest;
using OrvaneTest::LoggerFixture;
using OrvaneTest::ScopedEnv;
using OrvaneTest::TestHttpServer;

// The rows fit an integer remainder compared with u / 2, also in integer division. 7 on 3 leaves
// 1, which reaches 3 / 2 = 1, so 2 is added to make 9. On a grid of 1 the half is 0, so even 3
// moves up to 4. A negative remainder stays below the half: -17 leaves -7, and taking that away
// gives -10. Fractions survive, as 14.5 - 4 = 10.5, and 3e9, too large for a 32-bit int, comes
// back unchanged.
TEST(HeatmapGrid, SnapTable) {
    struct Case {
        float c;
        int u;
        float snapped;
    } cases[] = {
        {14, 10, 10},   {16, 10, 20},       {15, 10, 20},         {-17, 10, -10}, {-13, 10, -10},
        {-15, 10, -10}, {0, 10, 0},         {20, 10, 20},         {3, 1, 4},      {-3, 1, -2},
        {0, 1, 1},      {14.5f, 10, 10.5f}, {16.25f, 10, 20.25f}, {7, 3, 9},      {4, 3, 6},
        {6, 3, 6},      {3e9f, 10, 3e9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.c) + " on " + std::to_string(c.u));
        EXPECT_FLOAT_EQ(Orvane::SnapToGrid(c.c, c.u), c.snapped);
    }
}

// On a grid of 10, (14, 31, 0) and (12, 29, 0) both snap to (10, 30, 0), so their values 3 and 4
// make one cell of 7. The points are given out of order to show that the sorting is done by the
// set.
TEST(HeatmapGrid, PointsInOneCellAreSummedAndCellsOrderedByXYZ) {
    std::vector<HeatPoint> points = {
        {14, 31, 0, 3}, {16, 0, 0, 1}, {12, 29, 0, 4}, {14, 2, 0, 2}, {-17, 0, 5, 1}};
    int largest = 0;
    std::set<HeatCell> cells = Orvane::AggregateCells(points, 10, largest);
    // Tuples bring count into the comparison next to the position, and a vector also pins the
    // order of the cells.
    std::vector<std::tuple<float, float, float, int>> got;
    for (const HeatCell& cell : cells)
        got.emplace_back(cell.x, cell.y, cell.z, cell.count);
    EXPECT_EQ(got, (std::vector<std::tuple<float, float, float, int>>{
                       {-10, 0, 10, 1}, {10, 0, 0, 2}, {10, 30, 0, 7}, {20, 0, 0, 1}}));
    EXPECT_EQ(largest, 7);
}

// The shortest array sets the limit: y has two entries, so index 2 is left out although x, z and
// value reach it.
TEST(HeatmapAnswer, OnlyIndicesPresentInAllFourArrays) {
    std::vector<HeatPoint> points;
    std::string problem;
    ASSERT_TRUE(Orvane::ParseHeatmapAnswer(
        R"({"x": [1, 2, 3], "y": [4.5, 5], "z": [0, 0, 0, 0], "value": [7, 8, 9]})", points,
        problem));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_FLOAT_EQ(points[0].y, 4.5f);
    EXPECT_EQ(points[0].value, 7);
    EXPECT_FLOAT_EQ(points[1].x, 2);
    EXPECT_EQ(points[1].value, 8);
}

// A wrong shape at the top, such as a member that is no array or text after the object, rejects
// the whole answer. A bad element only costs its own index: 1e20 does not fit an int and 1e39 does
// not fit a float, so one point of two is left in each of those rows.
TEST(HeatmapAnswer, WrongTypesAreRejectedOrSkipped) {
    struct Case {
        const char* answer;
        bool accepted;
        std::size_t points;
    } cases[] = {
        {"", false, 0},
        {"nonsense", false, 0},
        {"[1, 2]", false, 0},
        {R"({"x": 1, "y": [1], "z": [1], "value": [1]})", false, 0},
        {R"({"x": [1], "y": [1], "z": [1]})", true, 0},  // a missing member is empty
        {R"({"x": [1, "a", 3], "y": [1, 1, 1], "z": [1, 1, 1], "value": [1, 1, 1]})", true, 2},
        {R"({"x": [1, 2], "y": [1, null], "z": [1, 1], "value": [1, 1]})", true, 1},
        {R"({"x": [1, 2], "y": [1, 1], "z": [1, 1], "value": [1e20, 2.7]})", true, 1},
        {R"({"x": [1e39, 1], "y": [1, 1], "z": [1, 1], "value": [1, 1]})", true, 1},
        {R"({"x": [1], "y": [1], "z": [1], "value": [1]} trailing)", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<HeatPoint> points;
        std::string problem;
        EXPECT_EQ(Orvane::ParseHeatmapAnswer(c.answer, points, problem), c.accepted);
        EXPECT_EQ(points.size(), c.points);
        // The problem text is filled exactly when the answer is rejected; skipped elements leave
        // it empty.
        EXPECT_EQ(problem.empty(), c.accepted);
    }
}

// A value nested far deeper than any real answer is skipped like any other non-number, without
// the parser running out of stack.
TEST(HeatmapAnswer, DeepNestingIsSkippedWithoutCrashing) {
    const std::size_t depth = 1000000;
    // The nested value is element 0 of x and the 5 is element 1, so only index 1 can form a point,
    // with value 2.
    std::string answer = "{\"x\": [" + std::string(depth, '[') + std::string(depth, ']') +
                         R"(, 5], "y": [1, 2], "z": [1, 2], "value": [1, 2]})";
    std::vector<HeatPoint> points;
    std::string problem;
    EXPECT_TRUE(Orvane::ParseHeatmapAnswer(answer, points, problem)) << problem;
    ASSERT_EQ(points.size(), 1u);
    EXPECT_FLOAT_EQ(points[0].x, 5);
    EXPECT_EQ(points[0].value, 2);
}

// Adds nothing to the fixture but a suite name, which SetUp makes part of the log folder's name.
class Heatmaps : public LoggerFixture {};

// Only the exact text "1" turns the switch on; "true" and an empty value leave it off. The
// variable has to be set before StartOffline, because the switch is set during the start.
TEST_F(Heatmaps, SwitchComesFromTheEnvironment) {
    {
        ScopedEnv on("GLIMMETS_HEATMAPS", "1");
        StartOffline();
        EXPECT_TRUE(logger.heatmapSwitch);
    }
    for (const char* value : {"0", "true", ""}) {
        ScopedEnv other("GLIMMETS_HEATMAPS", value);
        StartOffline();
        EXPECT_FALSE(logger.heatmapSwitch) << value;
    }
    ScopedEnv unset("GLIMMETS_HEATMAPS", nullptr);
    StartOffline();
    EXPECT_FALSE(logger.heatmapSwitch);
    EXPECT_FALSE(logger.heatmapsLoaded);
    // A grid of -1 is below 1, so aggregating before a size is chosen would make no cells.
    EXPECT_EQ(logger.grid, -1);
}

// Returns what follows "/?" in the target, still percent-encoded, because the signature is made
// over that form. A target without "/?" gives an empty string.
std::string QueryOf(const HttpRequest& request) {
    std::size_t mark = request.target.find("/?");
    return mark == std::string::npos ? "" : request.target.substr(mark + 2);
}

// Two events for one area make two requests and three points: 14 with 3 and 16 with 4 from the
// first, 16 with 2 from the second. On a grid of 10 they become a cell at 10 holding 3 and a cell
// at 20 holding 4 + 2 = 6.
TEST_F(Heatmaps, QueriesAreEncodedSignedAndAggregated) {
    TestHttpServer server([](const HttpRequest& request) {
        if (request.target.find("Death%3AOutOfBounds") != std::string::npos) {
            return HttpAnswer{200, R"({"x": [14, 16], "y": [0, 0], "z": [0, 0], "value": [3, 4]})"};
        }
        return HttpAnswer{200, R"({"x": [16], "y": [0], "z": [0], "value": [2]})"};
    });
    StartOffline();
    UseService(server.BaseUrl());
    testing::internal::CaptureStdout();
    // The area name holds a space, & and =, which would break the query apart if they were sent
    // unencoded.
    logger.StartHeatmapDownload({"cave 1&b=2", "cave 1&b=2"});  // once per area
    logger.WaitForHeatmaps();
    ASSERT_TRUE(logger.CollectHeatmaps());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading cave 1&b=2\n");

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const char* events[] = {"Death%3AOutOfBounds", "Death%3ABlackHole"};
    for (int i = 0; i < 2; ++i) {
        std::string query = QueryOf(requests[i]);
        EXPECT_EQ(requests[i].method, "GET");
        EXPECT_EQ(requests[i].target.substr(0, 10), "/heatmap/?");
        EXPECT_EQ(query, std::string("game_key=") + kGameKey + "&event_ids=" + events[i] +
                             "&area=cave%201%26b%3D2");
        // The signature is the MD5 of the encoded query with the data key appended directly,
        // without a separator.
        EXPECT_EQ(requests[i].RawHeaderAfter("Authorization:"), Orvane::Md5(query + kDataKey));
    }
    ASSERT_EQ(logger.heatPoints["cave 1&b=2"].size(), 3u);

    // The grid is applied after the download, so the same points can be aggregated again at
    // another size.
    logger.grid = 10;
    logger.AggregateHeatmaps();
    const auto& cells = logger.HeatCellsForArea("cave 1&b=2");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells.begin()->count, 3);
    EXPECT_FLOAT_EQ(cells.begin()->x, 10);
    EXPECT_EQ(std::next(cells.begin())->count, 6);
    EXPECT_EQ(logger.largestCellSum, 6);
    EXPECT_TRUE(logger.HeatCellsForArea("elsewhere").empty());
}

// The two events fail in different ways. The status 500 is told on stdout by the line for failed
// transfers, while the 200 with a string for x gets through the transfer and is told on stderr by
// the parser's side.
TEST_F(Heatmaps, FailedOrBadAnswersAddNoPointsButTheAreaIsNotAskedAgain) {
    TestHttpServer server([](const HttpRequest& request) {
        if (request.target.find("BlackHole") != std::string::npos) return HttpAnswer{500, ""};
        return HttpAnswer{200, R"({"x": "oops"})"};
    });
    StartOffline();
    UseService(server.BaseUrl());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logger.StartHeatmapDownload({"a", "a"});
    logger.WaitForHeatmaps();
    ASSERT_TRUE(logger.CollectHeatmaps());
    std::string errors = testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(server.Requests().size(), 2u);
    // The area keeps an entry without points. This check has to come before the operator[] below,
    // which would insert the entry by itself.
    EXPECT_TRUE(logger.heatPoints.count("a"));
    EXPECT_TRUE(logger.heatPoints["a"].empty());
    EXPECT_NE(out.find("Curl didn't not even work. "), std::string::npos) << out;
    EXPECT_NE(errors.find("Heatmap answer for Death:OutOfBounds in a ignored"), std::string::npos)
        << errors;
}

// One download a run: once its points are handed over, nothing more is asked.
TEST_F(Heatmaps, NoQueryAfterTheDownload) {
    TestHttpServer server([](const HttpRequest&) { return HttpAnswer{200, "{}"}; });
    StartOffline();
    UseService(server.BaseUrl());
    testing::internal::CaptureStdout();
    logger.StartHeatmapDownload({"a"});
    logger.WaitForHeatmaps();
    ASSERT_TRUE(logger.CollectHeatmaps());
    // The two requests counted below are the two events for "a". The second start adds none, and
    // CollectHeatmaps then has nothing new to hand over and returns false.
    logger.StartHeatmapDownload({"b"});
    logger.WaitForHeatmaps();
    EXPECT_FALSE(logger.CollectHeatmaps());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_FALSE(logger.heatPoints.count("b"));
}

TEST_F(Heatmaps, GridBelowOneMakesNoCells) {
    StartOffline();
    logger.heatPoints["a"] = {{1, 2, 3, 4}};
    // A valid grid first leaves one cell behind, so the loop shows that a grid below 1 also clears
    // earlier cells and the largest sum.
    logger.grid = 5;
    logger.AggregateHeatmaps();
    ASSERT_EQ(logger.heatCells["a"].size(), 1u);
    for (int grid : {0, -1, -10}) {
        logger.grid = grid;
        testing::internal::CaptureStderr();
        logger.AggregateHeatmaps();
        EXPECT_NE(testing::internal::GetCapturedStderr().find("below 1"), std::string::npos);
        EXPECT_TRUE(logger.HeatCellsForArea("a").empty());
        EXPECT_EQ(logger.largestCellSum, 0);
    }
}

// StartOffline leaves the addresses and keys empty. The failed start still counts as the one
// download of the run: "a" and "b" are collected as areas without points, and "c" is ignored
// without a second message.
TEST_F(Heatmaps, UnconfiguredServiceIsReportedOnce) {
    StartOffline();
    testing::internal::CaptureStderr();
    logger.StartHeatmapDownload({"a", "b"});
    logger.StartHeatmapDownload({"c"});
    logger.WaitForHeatmaps();
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Heatmaps: no heatmap service or key is configured\n");
    EXPECT_TRUE(logger.CollectHeatmaps());
    EXPECT_TRUE(logger.heatPoints.count("b"));
    EXPECT_FALSE(logger.heatPoints.count("c"));
}

}  // namespace
