/*
 * Runs a logger with three recognisable keys through sending, heatmap queries, failures and the
 * writing of files, then searches the captured output and the log folder for them. The keys come
 * in through the environment, so the test calls Start itself; StartOffline would wipe them.
 * Further checks make sure that the failures, the files and the requests really happened, since a
 * search through nothing would pass too.
 */
#include <gtest/gtest.h>

#include "LoggerFixture.h"
#include "TestHttpServer.h"
#include "core/Error.h"
#include "logging/HeatmapDownload.h"

namespace {

using OrvaneTest::HttpAnswer;
using OrvaneTest::HttpRequest;
using OrvaneTest::LoggerFixture;
using OrvaneTest::ReadFile;
using OrvaneTest::ScopedEnv;
using OrvaneTest::TestHttpServer;

class Keys : public LoggerFixture {};

// Planted keys go through every path that prints or writes (success, failure, bad answers,
// heatmaps, the log and the error log) and must show up nowhere.
TEST_F(Keys, NeverAppearInOutputOrFiles) {
    const char* gameKey = "feedfacefeedfacefeedfacefeedface";
    const char* secretKey = "5ec7e75ec7e75ec7e75ec7e75ec7e75ec7e75ec7";
    const char* dataKey = "da7ada7ada7ada7ada7ada7ada7ada7ada7ada7a";
    TestHttpServer server([](const HttpRequest& request) {
        // One event gets an error status and the other a well-formed answer with a string for a
        // number, so both kinds of bad answer are met.
        if (request.target.find("BlackHole") != std::string::npos) return HttpAnswer{404, "{}"};
        return HttpAnswer{200, "{\"x\": [\"bad\"]}"};
    });
    std::string closed = "http://127.0.0.1:" + std::to_string(OrvaneTest::ClosedPort());
    // The variables have to be in place before Start, which reads them into logger.analytics.
    ScopedEnv url("GLIMMETS_ANALYTICS_URL", server.BaseUrl().c_str());
    ScopedEnv heatmapUrl("GLIMMETS_HEATMAP_URL", closed.c_str());
    ScopedEnv game("GLIMMETS_GAME_KEY", gameKey);
    ScopedEnv secret("GLIMMETS_SECRET_KEY", secretKey);
    ScopedEnv data("GLIMMETS_DATA_KEY", dataKey);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    logger.Start();
    logger.QueueEvent(Orvane::DesignEvent("Game:Started"));
    logger.SendEvents();
    {
        // First the heatmap service cannot be reached, then it answers badly.
        Orvane::HeatmapDownload unreachable;
        unreachable.Start(logger.analytics, {"dead end"});
        unreachable.Wait();
    }
    logger.analytics.heatmapUrl = server.BaseUrl();
    logger.StartHeatmapDownload({"room"});
    logger.WaitForHeatmaps();
    logger.analytics.analyticsUrl = closed;
    logger.EnterRoom("room");
    logger.SendEvents();
    // The address itself now holds the game key, so an error message quoting the address would
    // give it away.
    logger.analytics.analyticsUrl = std::string("ftp://") + gameKey;
    logger.SendEvents();
    logger.WriteErrorLog(Orvane::Error("failure", "Keys", "nowhere"));
    // A working address again, so that the final batch sent by Finish can arrive.
    logger.analytics.analyticsUrl = server.BaseUrl();
    logger.Finish();
    std::string output =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    EXPECT_NE(output.find("Curl didn't not even work."), std::string::npos) << output;
    std::string files;
    // The files are read only after Finish, which writes the log file.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files += ReadFile(entry.path());
    }
    // These two texts come from the log file and the error log, which shows that both were written
    // before the search for keys.
    EXPECT_NE(files.find("Room room:"), std::string::npos);
    EXPECT_NE(files.find("failure"), std::string::npos);
    for (const char* key : {gameKey, secretKey, dataKey}) {
        EXPECT_EQ(output.find(key), std::string::npos) << key << " in\n" << output;
        EXPECT_EQ(files.find(key), std::string::npos) << key;
    }
    EXPECT_GE(server.Requests().size(), 3u);  // the keys were in use
}

}  // namespace
