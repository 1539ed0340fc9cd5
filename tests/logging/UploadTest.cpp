/*
 * Sends event batches to a loopback server and checks what arrives, what is printed and how long
 * it takes. SendEvents hands the batch over and empties it, and the post runs in the background,
 * so WaitForSends or Finish has to come before the output and the requests are read. StartOffline
 * goes before UseService, because it clears the analytics settings. The last tests work without a
 * logger: they feed made-up times to the deadline functions and cut off a post through EventSender
 * itself.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <future>
#include <optional>

#include "LoggerFixture.h"
#include "TestHttpServer.h"
#include "logging/Digest.h"
#include "logging/EventSender.h"

namespace {

using OrvaneTest::HttpAnswer;
using OrvaneTest::HttpRequest;
using OrvaneTest::LoggerFixture;
using OrvaneTest::ScopedEnv;
using OrvaneTest::TestHttpServer;

// Handler for tests in which the service accepts the batch; the body is what the logger prints on
// success.
HttpAnswer Ok(const HttpRequest&) {
    return HttpAnswer{200, "{\"status\":\"ok\"}"};
}

// The exact start of the line printed for a failed post, which the library's error text follows.
// It must match the program's wording letter for letter.
const char* kFailure = "Curl didn't not even work. ";

class Upload : public LoggerFixture {};

TEST_F(Upload, SignedBatchGoesToTheDesignPath) {
    TestHttpServer server(Ok);
    StartOffline();
    UseService(server.BaseUrl());
    logger.QueueEvent(Orvane::DesignEvent("Game:Started"));
    // Taken before SendEvents, which empties the batch. The bracket that closes the array is added
    // only on sending, so it is appended here.
    std::string expectedBody = logger.EventBatch() + "]";

    testing::internal::CaptureStdout();
    logger.SendEvents();
    logger.WaitForSends();
    std::string out = testing::internal::GetCapturedStdout();

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const HttpRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, std::string("/1/") + kGameKey + "/design");
    EXPECT_EQ(request.body, expectedBody);
    // The signature covers the body exactly as sent, closing bracket included, with the secret key
    // appended. Any later change to the body would make it wrong.
    EXPECT_EQ(request.RawHeaderAfter("Authorization:"), Orvane::Md5(expectedBody + kSecretKey));
    EXPECT_EQ(out, "{\"status\":\"ok\"}\n");
    EXPECT_EQ(logger.EventBatch(), "[");

    // Parsing the body shows that the batch, which is put together as text, is valid JSON.
    rapidjson::Document document;
    document.Parse(request.body.c_str());
    ASSERT_TRUE(document.IsArray());
    ASSERT_EQ(document.Size(), 1u);
    EXPECT_STREQ(document[0]["event_id"].GetString(), "Game:Started");
    EXPECT_STREQ(document[0]["build"].GetString(), "pre-Beta");
    EXPECT_EQ(document[0]["session_id"].GetString(), logger.SessionId());
}

// The base address ends in a slash here, yet the target still starts with "/1/" and not "//1/". A
// batch without events is posted all the same.
TEST_F(Upload, EmptyBatchIsSentAsEmptyBrackets) {
    TestHttpServer server(Ok);
    StartOffline();
    UseService(server.BaseUrl() + "/");
    testing::internal::CaptureStdout();
    logger.SendEvents();
    logger.WaitForSends();
    testing::internal::GetCapturedStdout();
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "[]");
    EXPECT_EQ(requests[0].target, std::string("/1/") + kGameKey + "/design");
}

// Returns the event ids in the order of the array, or nothing when the body is not a JSON array.
// Each event must have a string event_id, since RapidJSON asserts on a missing member or a wrong
// type.
std::vector<std::string> EventIds(const std::string& body) {
    rapidjson::Document document;
    document.Parse(body.c_str());
    std::vector<std::string> ids;
    if (!document.IsArray()) return ids;
    for (const auto& event : document.GetArray())
        ids.push_back(event["event_id"].GetString());
    return ids;
}

// Nothing is sent during play, so a single request carries the run. Room "a" was left and ends
// with Room:Finished, while room "b" is cut short by Finish and ends with Room:Quit. Its 4500 ms
// are sent as 4, and the fixture's frame time of 1/60 s gives the total of 60.
TEST_F(Upload, PlayEventsAndEndOfRunEventsGoInTheFinalBatch) {
    TestHttpServer server(Ok);
    StartOffline();
    UseService(server.BaseUrl());
    logger.EnterRoom("a");
    Advance(2000);
    logger.EnterRoom("b");
    Orvane::DesignEvent death("Death:OutOfBounds");
    death.SetArea("b");
    death.SetPosition(120, -40, 0);
    logger.QueueEvent(death);
    Advance(4500);
    testing::internal::CaptureStdout();
    logger.Finish();
    testing::internal::GetCapturedStdout();

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(
        EventIds(requests[0].body),
        (std::vector<std::string>{"Room:Time", "Room:Finished", "FPS:Room", "Death:OutOfBounds",
                                  "Room:Time", "Room:Quit", "FPS:Total", "Game:Ended"}));
    EXPECT_NE(requests[0].body.find(R"("area": "b", "event_id": "Room:Time", "value": 4})"),
              std::string::npos);
    EXPECT_NE(
        requests[0].body.find(R"("event_id": "Death:OutOfBounds", "x": 120, "y": -40, "z": 0})"),
        std::string::npos);
    EXPECT_NE(requests[0].body.find(R"("event_id": "FPS:Total", "value": 60})"), std::string::npos);
}

TEST_F(Upload, DefaultTimeoutsAreTwoAndFiveSeconds) {
    StartOffline();
    EXPECT_EQ(logger.analytics.timeouts.connectMs, 2000);
    EXPECT_EQ(logger.analytics.timeouts.totalMs, 5000);
}

TEST_F(Upload, ServerThatNeverAnswersCostsNoMoreThanTheTimeout) {
    TestHttpServer server = TestHttpServer::Silent();
    StartOffline();
    UseService(server.BaseUrl());
    // 200 ms to connect and 300 ms in all. The server accepts the connection, so it is the total
    // that ends the wait.
    logger.analytics.timeouts = {200, 300};
    logger.QueueEvent(Orvane::DesignEvent("Game:Started"));

    testing::internal::CaptureStdout();
    auto begin = std::chrono::steady_clock::now();
    logger.SendEvents();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(500));
    logger.WaitForSends();
    auto elapsed = std::chrono::steady_clock::now() - begin;
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_LT(elapsed, std::chrono::seconds(2));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(out.rfind(kFailure, 0), 0u) << out;
    // The request was read in full, so the failure came from the missing answer and not from the
    // connection.
    EXPECT_EQ(server.WaitForRequests(1).size(), 1u);
    EXPECT_EQ(logger.EventBatch(), "[");  // lost, and the game goes on
    logger.QueueEvent(Orvane::DesignEvent("Game:Ended"));
    EXPECT_NE(logger.EventBatch(), "[");
}

// The six batches are sent without waiting in between, so the sender has to keep them in order by
// itself. Posting them side by side could mix them up.
TEST_F(Upload, BatchesGoOutInTheOrderSent) {
    TestHttpServer server(Ok);
    StartOffline();
    UseService(server.BaseUrl());
    testing::internal::CaptureStdout();
    for (int i = 0; i < 6; ++i) {
        logger.QueueEvent(Orvane::DesignEvent("Batch:" + std::to_string(i)));
        logger.SendEvents();
    }
    logger.WaitForSends();
    testing::internal::GetCapturedStdout();
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(EventIds(requests[i].body),
                  std::vector<std::string>{"Batch:" + std::to_string(i)});
}

// A service that takes the connection and never answers: the start-up batch is still under way
// when the run ends, and the final one gets only what is left of one time-out, so the end
// waits one time-out in all rather than two.
TEST_F(Upload, AHungServiceHoldsTheEndOfTheRunForOneTimeoutInAll) {
    TestHttpServer server = TestHttpServer::Silent();
    StartOffline();
    UseService(server.BaseUrl());
    logger.analytics.timeouts = {500, 1500};
    testing::internal::CaptureStdout();
    const auto begin = std::chrono::steady_clock::now();
    logger.QueueEvent(Orvane::DesignEvent("Game:Started"));
    logger.SendEvents();
    // Waiting for the server to have read the first batch makes sure that its post is under way
    // when Finish is called.
    EXPECT_EQ(server.WaitForRequests(1).size(), 1u);
    logger.EnterRoom("a");
    logger.Finish();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - begin);
    const std::string out = testing::internal::GetCapturedStdout();
    // The limit lies between one time-out of 1500 ms and two of 3000 ms, which leaves 900 ms for a
    // slow machine.
    EXPECT_LT(took.count(), 2400) << "two time-outs would be 3000 ms";
    EXPECT_EQ(out.rfind(kFailure, 0), 0u) << out;
    // Starting the search at 1 skips the line found at 0, so this needs a second failure line.
    EXPECT_NE(out.find(kFailure, 1), std::string::npos)
        << "the final batch is told of too: " << out;
    EXPECT_EQ(Orvane::gLogger, nullptr);
}

// One way for a post to fail. The address is made by a function because the server's port is known
// only once the test has created the server.
struct FailureCase {
    const char* name;
    std::function<std::string(const TestHttpServer&)> url;
    // True when the server gets to read a request, as with an error status; false when the post
    // ends before that.
    bool reachesServer;
};

// LoggerFixture already derives from testing::Test, so only the parameter interface is added to
// it.
class UploadFailures : public LoggerFixture, public ::testing::WithParamInterface<FailureCase> {};

// Whatever the cause, the outcome is the same: one printed line, no retry, and an empty batch
// afterwards.
TEST_P(UploadFailures, PrintTheLineAndDropTheBatch) {
    TestHttpServer server([](const HttpRequest&) { return HttpAnswer{500, "oops"}; });
    StartOffline();
    UseService(GetParam().url(server));
    logger.analytics.timeouts = {200, 400};
    logger.QueueEvent(Orvane::DesignEvent("Game:Started"));
    testing::internal::CaptureStdout();
    logger.SendEvents();
    logger.WaitForSends();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind(kFailure, 0), 0u) << out;
    // The prefix and the line end alone would be size + 1, so anything longer has an error text in
    // between.
    EXPECT_GT(out.size(), std::string(kFailure).size() + 1) << "the library's error text";
    EXPECT_EQ(out.back(), '\n');
    // The body of a refused answer is not printed, unlike that of an accepted one.
    EXPECT_EQ(out.find("oops"), std::string::npos);
    EXPECT_EQ(server.Requests().size(), GetParam().reachesServer ? 1u : 0u);
    EXPECT_EQ(logger.EventBatch(), "[");
}

// Only the error status reaches the server. The two addresses without an http or https scheme
// point at its real port, so the zero requests there show that they were turned down and not just
// unreachable. The last function names each case; GoogleTest needs these names to be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Upload, UploadFailures,
    ::testing::Values(
        FailureCase{"ServerError", [](const TestHttpServer& s) { return s.BaseUrl(); }, true},
        FailureCase{"RefusedConnection",
                    [](const TestHttpServer&) {
                        // Looked up when the test runs, so the port has been free for as short a
                        // time as possible.
                        return "http://127.0.0.1:" + std::to_string(OrvaneTest::ClosedPort());
                    },
                    false},
        // A plain server behind an https:// address fails the TLS handshake.
        FailureCase{
            "HttpsIsEncrypted",
            [](const TestHttpServer& s) { return "https://127.0.0.1:" + std::to_string(s.Port()); },
            false},
        FailureCase{"NoScheme",
                    [](const TestHttpServer& s) { return "127.0.0.1:" + std::to_string(s.Port()); },
                    false},
        FailureCase{
            "OtherScheme",
            [](const TestHttpServer& s) { return "ftp://127.0.0.1:" + std::to_string(s.Port()); },
            false}),
    [](const auto& info) { return std::string(info.param.name); });

// The address, the game key and the secret key are all needed; each round removes one. Sending is
// then skipped without a printed line, and the batch is emptied all the same.
TEST_F(Upload, WithoutEndpointOrKeyNothingIsSent) {
    TestHttpServer server(Ok);
    for (int missing = 0; missing < 3; ++missing) {
        // Starting again in each round clears the settings, so UseService fills them in anew and
        // only one is missing at a time.
        StartOffline();
        UseService(server.BaseUrl());
        if (missing == 0) logger.analytics.analyticsUrl.clear();
        if (missing == 1) logger.analytics.gameKey.clear();
        if (missing == 2) logger.analytics.secretKey.clear();
        logger.QueueEvent(Orvane::DesignEvent("Game:Started"));
        testing::internal::CaptureStdout();
        logger.SendEvents();
        logger.WaitForSends();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(logger.EventBatch(), "[");
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Upload, LoggingOffSendsNothing) {
    TestHttpServer server(Ok);
    StartOffline();
    UseService(server.BaseUrl());
    // Switched off after the start this time, which shows that the flag is also looked at later
    // and not just once in Start.
    engine.logging = false;
    logger.QueueEvent(Orvane::DesignEvent("Game:Started"));
    logger.SendEvents();
    logger.WaitForSends();
    logger.Finish();
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Upload, EnvironmentOverridesTheBuildValues) {
    ScopedEnv url("GLIMMETS_ANALYTICS_URL", "http://127.0.0.1:1");
    ScopedEnv heatmaps("GLIMMETS_HEATMAP_URL", "http://127.0.0.1:2");
    ScopedEnv game("GLIMMETS_GAME_KEY", "g");
    ScopedEnv secret("GLIMMETS_SECRET_KEY", "s");
    ScopedEnv data("GLIMMETS_DATA_KEY", "d");
    // Start is called directly, since StartOffline would replace the values read from the
    // environment. Nothing is sent, so the addresses need no server.
    logger.Start();
    EXPECT_EQ(logger.analytics.analyticsUrl, "http://127.0.0.1:1");
    EXPECT_EQ(logger.analytics.heatmapUrl, "http://127.0.0.1:2");
    EXPECT_EQ(logger.analytics.gameKey, "g");
    EXPECT_EQ(logger.analytics.secretKey, "s");
    EXPECT_EQ(logger.analytics.dataKey, "d");
}

}  // namespace

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The end of the run's time for the analytics counts from the quit request, so that the program
// is gone within one time-out of the signal however long the shutdown took to reach the logger;
// a tenth of it is kept for the rest of the exit.
TEST(EndOfRunDeadline, CountsFromTheQuitRequestWhenThereIsOne) {
    const Clock::time_point t0{};
    struct Case {
        const char* name;
        Clock::time_point now;
        std::optional<Clock::time_point> quit;
        milliseconds expected;  // from t0
    } cases[] = {
        {"no request: from now", t0 + milliseconds(1000), std::nullopt, milliseconds(5500)},
        {"request 70 ms before", t0 + milliseconds(1070), t0 + milliseconds(1000),
         milliseconds(5500)},
        {"request long before: already past", t0 + milliseconds(9000), t0 + milliseconds(1000),
         milliseconds(5500)},
        {"request stamped after now (clock skew): from now", t0 + milliseconds(1000),
         t0 + milliseconds(1200), milliseconds(5500)},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Orvane::EndOfRunDeadline(k.now, k.quit, milliseconds(5000)), t0 + k.expected)
            << k.name;
    }
}

// Both limits are cut down to the time left, each on its own. With 3000 ms left, the 2000 ms for
// connecting stays and the total drops from 5000 to 3000; with 1500 ms left both become 1500. At
// or after the deadline the function returns false and leaves the limits alone, so the caller has
// to look at the result.
TEST(EndOfRunDeadline, PostsAreHeldToTheTimeLeftOrDropped) {
    const Clock::time_point deadline = Clock::time_point{} + milliseconds(10000);
    struct Case {
        milliseconds before;  // now = deadline - before
        bool sent;
        long connectMs, totalMs;
    } cases[] = {
        {milliseconds(9000), true, 2000, 5000}, {milliseconds(3000), true, 2000, 3000},
        {milliseconds(1500), true, 1500, 1500}, {milliseconds(1), true, 1, 1},
        {milliseconds(0), false, 2000, 5000},   {milliseconds(-50), false, 2000, 5000},
    };
    for (const Case& k : cases) {
        // Made anew for each row, because FitToDeadline changes the limits in place.
        Orvane::HttpTimeouts timeouts;
        EXPECT_EQ(Orvane::FitToDeadline(timeouts, deadline, deadline - k.before), k.sent)
            << k.before.count();
        EXPECT_EQ(timeouts.connectMs, k.connectMs) << k.before.count();
        EXPECT_EQ(timeouts.totalMs, k.totalMs) << k.before.count();
    }
}

}  // namespace

namespace {

// The post under way when the run ends started with a whole time-out of its own; it is cut off
// at the end's deadline instead of running on to that time-out.
TEST(EventSenderEnd, ThePostUnderWayIsCutOffAtTheDeadline) {
    // This test does not use LoggerFixture, so it has to keep a configured proxy away from the
    // loopback server itself.
    OrvaneTest::ScopedEnv noProxy("no_proxy", "127.0.0.1");
    TestHttpServer server = TestHttpServer::Silent();
    Orvane::EventSender sender;
    std::promise<Orvane::HttpResult> told;
    Orvane::EventPost post;
    post.url = server.BaseUrl() + "/1/key/design";
    post.body = "[]";
    post.headerLine = "Authorization:x";
    // Ten minutes, far beyond the 30 s waited below, so the post's own limit cannot be what ends
    // it in time.
    post.timeouts = {600000, 600000};
    // Hands the result over to the test's thread. A promise can be set only once, so a second
    // report for the same post would throw.
    post.report = [&](const Orvane::HttpResult& result) { told.set_value(result); };
    sender.Send(post);
    ASSERT_EQ(server.WaitForRequests(1).size(), 1u);
    // Finish runs on another thread so that the test can give up on it. The deadline is the moment
    // of the call, which leaves the post no time at all.
    auto finished = std::async(std::launch::async, [&] { sender.Finish(Clock::now()); });
    const bool ended = finished.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the end waited for the post's own time-out";
    // Returning normally would hang instead, because the destructor of a future from std::async
    // waits for its task.
    if (!ended) std::abort();  // the sender is still in use on the other thread
    const Orvane::HttpResult result = told.get_future().get();
    EXPECT_FALSE(result.ok);
    // The error names the cut-off, which tells this ending apart from an ordinary time-out.
    EXPECT_NE(result.error.find("cut off"), std::string::npos) << result.error;
}

}  // namespace
