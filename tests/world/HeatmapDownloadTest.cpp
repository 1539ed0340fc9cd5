// The frame loop's heatmap download: the rooms' points come in on a worker thread while the
// room manager's per-frame work goes on, and the end of the run gives up what is under way.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "../logging/LoggerFixture.h"
#include "../logging/TestHttpServer.h"
#include "logging/HttpTransfer.h"
#include "world/RoomManager.h"

namespace {

using OrvaneTest::HttpAnswer;
using OrvaneTest::HttpRequest;
using OrvaneTest::LoggerFixture;
using OrvaneTest::TestHttpServer;

class HeatmapDownloads : public LoggerFixture {
protected:
    void SetUp() override {
        LoggerFixture::SetUp();
        for (const char* name : {"a", "b", "a"})
            rooms.rooms.push_back(Orvane::RoomRecord{name, "", "", {}});
    }
    void TearDown() override {
        Orvane::gLogger = nullptr;
        LoggerFixture::TearDown();
    }
    void StartWith(const std::string& baseUrl) {
        StartOffline();
        UseService(baseUrl);
        logger.heatmapSwitch = true;
    }

    Orvane::RoomManager rooms;
};

// A service that takes every query and never answers, with time-outs longer than any test:
// frames go on, and only the end of the run's giving up can end the query under way.
TEST_F(HeatmapDownloads, FramesGoOnWhileTheServiceIsSilentAndTheEndGivesTheQueryUp) {
    TestHttpServer server = TestHttpServer::Silent();
    StartWith(server.BaseUrl());
    logger.analytics.timeouts = {600000, 600000};
    logger.analytics.analyticsUrl.clear();  // only the heatmaps reach the service
    testing::internal::CaptureStdout();
    rooms.PerFrame();
    ASSERT_EQ(server.WaitForRequests(1).size(), 1u);
    for (int frame = 0; frame < 5; ++frame) {
        rooms.PerFrame();
        EXPECT_FALSE(logger.heatmapsLoaded) << frame;
    }
    // Finish on another thread, so a query that is not given up fails the test rather than
    // holding it for the ten minutes of its time-out.
    auto finished = std::async(std::launch::async, [&] { logger.Finish(); });
    const bool ended = finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the end of the run waited for the silent service";
    if (!ended) std::abort();  // the logger is still in use on the other thread
    finished.get();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Loading heatmaps...\nLoading a\n"), 0u) << out;
    EXPECT_EQ(out.find("Finished loading heatmaps."), std::string::npos) << out;
    EXPECT_EQ(server.Requests().size(), 1u) << "no room is asked for after the end";
    EXPECT_FALSE(logger.heatmapsLoaded);
}

TEST_F(HeatmapDownloads, EveryRoomsPointsArriveOnALaterFrameAndEachRoomIsAskedOnce) {
    TestHttpServer server([](const HttpRequest& request) {
        if (request.target.find("area=b") != std::string::npos &&
            request.target.find("BlackHole") != std::string::npos)
            return HttpAnswer{200, R"({"x": [7], "y": [8], "z": [0], "value": [2]})"};
        if (request.target.find("area=a") != std::string::npos)
            return HttpAnswer{200, R"({"x": [1], "y": [2], "z": [3], "value": [4]})"};
        return HttpAnswer{500, ""};
    });
    StartWith(server.BaseUrl());
    testing::internal::CaptureStdout();
    rooms.PerFrame();
    EXPECT_FALSE(logger.heatmapsLoaded) << "handed over by a frame after the start";
    logger.WaitForHeatmaps();
    rooms.PerFrame();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(logger.heatmapsLoaded);
    EXPECT_EQ(server.Requests().size(), 4u);
    ASSERT_EQ(logger.heatPoints.size(), 2u);
    ASSERT_EQ(logger.heatPoints["a"].size(), 2u);
    EXPECT_FLOAT_EQ(logger.heatPoints["a"][0].z, 3);
    ASSERT_EQ(logger.heatPoints["b"].size(), 1u);
    EXPECT_EQ(logger.heatPoints["b"][0].value, 2);
    EXPECT_EQ(out.find("Loading heatmaps...\nLoading a\n"), 0u) << out;
    EXPECT_NE(out.find("Loading b\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Curl didn't not even work. "), std::string::npos) << out;
    EXPECT_NE(out.find("Finished loading heatmaps.\n"), std::string::npos) << out;
    rooms.PerFrame();  // nothing more is asked
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST_F(HeatmapDownloads, WithoutAServiceEveryRoomIsDoneAtOnceWithoutPoints) {
    StartOffline();
    logger.heatmapSwitch = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    rooms.PerFrame();
    logger.WaitForHeatmaps();
    rooms.PerFrame();
    const std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(logger.heatmapsLoaded);
    EXPECT_EQ(logger.heatPoints.size(), 2u);
    EXPECT_TRUE(logger.heatPoints["a"].empty());
    EXPECT_NE(err.find("no heatmap service or key is configured"), std::string::npos) << err;
}

// A transfer under way ends when another thread gives it up or when its deadline comes, long
// before the library's own time-outs.
TEST(HttpCancel, EndsATransferToASilentServiceFromAnotherThread) {
    OrvaneTest::ScopedEnv noProxy("no_proxy", "127.0.0.1");
    TestHttpServer server = TestHttpServer::Silent();
    const Orvane::HttpTimeouts endless{600000, 600000};
    struct Case {
        const char* name;
        std::function<void(Orvane::HttpCancel&)> end;
        const char* reason;
    } cases[] = {
        {"cancel", [](Orvane::HttpCancel& c) { c.Cancel(); }, "given up"},
        {"deadline", [](Orvane::HttpCancel& c) { c.SetDeadline(std::chrono::steady_clock::now()); },
         "cut off"},
    };
    for (const Case& k : cases) {
        Orvane::HttpTransfer transfer;
        Orvane::HttpCancel cancel;
        transfer.SetCancel(&cancel);
        const std::size_t before = server.Requests().size();
        auto result = std::async(std::launch::async, [&] {
            return transfer.Get(server.BaseUrl() + "/x", "A:b", endless);
        });
        ASSERT_EQ(server.WaitForRequests(before + 1).size(), before + 1) << k.name;
        k.end(cancel);
        ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready) << k.name;
        const Orvane::HttpResult got = result.get();
        EXPECT_FALSE(got.ok) << k.name;
        EXPECT_NE(got.error.find(k.reason), std::string::npos) << k.name << ": " << got.error;
        // It holds for the next transfer too, until reset.
        EXPECT_FALSE(transfer.Get(server.BaseUrl() + "/y", "A:b", endless).ok) << k.name;
    }
}

}  // namespace
