#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../core/WindowDisplayHold.h"
#include "../logging/LoggerFixture.h"
#include "../logging/TestHttpServer.h"
#include "MainTestSupport.h"
#include "core/Error.h"
#include "core/FrameClock.h"
#include "core/Input.h"
#include "core/StopSignal.h"
#include "main/Engine.h"
#include "main/MainLoop.h"

namespace Orvane::testing {
namespace {

// GoogleTest takes ownership of the environment, so nothing here deletes it. The constant is there
// to make the registration run during static initialisation, before the tests start.
const auto* const kDisplayHold = ::testing::AddGlobalTestEnvironment(new WindowDisplayHold);

class EngineRunTest : public ::testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so no test of this fixture
    // opens a window without a display.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    }
};

TEST_F(EngineRunTest, ClosingTheWindowShutsDownAndSavesTheWindowMode) {
    ScratchSettings scratch(DefaultSettings());
    ScriptedEventSource events;
    FakePadSource pad;
    pad.connected = false;
    // The quit is queued before Run begins, so the end of the run does not depend on timing.
    events.Quit();
    // Starts at a value the test does not expect, so a status that was never assigned cannot pass;
    // the tests that expect 1 start at 0.
    int status = -1;
    {
        Engine engine(scratch.defaultsPath);
        ASSERT_TRUE(engine.firstRun);
        Engine::RunOptions options;
        options.events = &events;
        options.pad = &pad;
        status = engine.Run(options);
        EXPECT_EQ(gEngine, nullptr);
        EXPECT_EQ(gWindow, nullptr);
        EXPECT_EQ(gInput, nullptr);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
    EXPECT_EQ(status, 0);
    // The default settings say 320 wide, so 1280 can only come from the desktop. The test
    // therefore needs a display of 1280x1024.
    const std::string saved = scratch.UserFile();
    // A first run opens at the desktop size, and that is what is saved.
    EXPECT_NE(saved.find("    <setting key=\"width\">1280</setting>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("    <setting key=\"height\">1024</setting>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<setting key=\"fullscreen\">false</setting>"), std::string::npos);
    EXPECT_EQ(saved.find('\t'), std::string::npos);
}

// A clock that fails the moment the loop first asks it: start-up is over, the shipped world
// is loaded and the loader thread is running.
class FailingTicks : public TickSource {
public:
    // The three arguments come back in the printed line as "the clock stopped (in
    // FailingTicks::Ticks) [/clock]", which the test below looks for.
    uint32_t Ticks() override { throw Error("the clock stopped", "FailingTicks::Ticks", "/clock"); }
    void Sleep(uint32_t) override {}
};

TEST_F(EngineRunTest, AnErrorInTheLoopStopsTheLoaderLogsItAndSavesTheSettings) {
    ScratchSettings scratch(
        DefaultSettings("\t<setting key=\"graphics\">Data/Graphics/</setting>\n"
                        "\t<setting key=\"audio\">Data/Audio/</setting>\n"
                        "\t<setting key=\"xml\">Data/XML/</setting>\n"
                        "\t<setting key=\"loadXML\">World.xml</setting>\n"
                        "\t<setting key=\"logging\">true</setting>\n"));
    ScriptedEventSource events;
    FakePadSource pad;
    pad.connected = false;
    FailingTicks ticks;
    int status = 0;
    std::string err;
    {
        Engine engine(scratch.defaultsPath);
        ASSERT_TRUE(engine.logging);
        // Set after construction but before Run, so that the log lands in the scratch folder
        // searched below.
        engine.logger.logFolder = scratch.root + "/Logging/";
        Engine::RunOptions options;
        options.events = &events;
        options.pad = &pad;
        options.ticks = &ticks;
        ::testing::internal::CaptureStderr();
        status = engine.Run(options);
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(engine.roomManager.Loader().Running());
        EXPECT_EQ(gEngine, nullptr);
        EXPECT_EQ(gRoomManager, nullptr);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.find("cannot be opened"), std::string::npos) << err;  // the world was there
    EXPECT_NE(err.find("glimmets: error: the clock stopped (in FailingTicks::Ticks) [/clock]"),
              std::string::npos)
        << err;
    std::string log;
    // The iterator throws when the folder was never made, which fails the test as well. rfind with
    // position 0 matches only at the start of the name; if no file matches, log stays empty and
    // the checks after the loop fail.
    for (const auto& entry : std::filesystem::directory_iterator(scratch.root + "/Logging"))
        if (entry.path().filename().string().rfind("ErrorLog.", 0) == 0) {
            log = OrvaneTest::ReadFile(entry.path());
        }
    EXPECT_NE(log.find("the clock stopped"), std::string::npos) << log;
    EXPECT_NE(log.find("FailingTicks::Ticks"), std::string::npos) << log;
    EXPECT_NE(scratch.UserFile().find("    <setting key=\"fullscreen\">false</setting>"),
              std::string::npos);
}

// A window with nothing in it would wait for ever: without its world the game ends, naming
// the file.
TEST_F(EngineRunTest, AWorldFileThatCannotBeReadEndsTheRunNamingIt) {
    // The folder and the file name are joined into Data/XML/Missing.xml, the path the error has to
    // name.
    ScratchSettings scratch(
        DefaultSettings("\t<setting key=\"xml\">Data/XML/</setting>\n"
                        "\t<setting key=\"loadXML\">Missing.xml</setting>\n"));
    ScriptedEventSource events;
    FakePadSource pad;
    pad.connected = false;
    int status = 0;
    std::string err;
    {
        Engine engine(scratch.defaultsPath);
        Engine::RunOptions options;
        options.events = &events;
        options.pad = &pad;
        ::testing::internal::CaptureStderr();
        status = engine.Run(options);
        err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(engine.roomManager.Loader().Running());
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("glimmets: error: no world to play: Data/XML/Missing.xml: cannot be opened"),
              std::string::npos)
        << err;
    EXPECT_NE(scratch.UserFile().find("    <setting key=\"width\">"), std::string::npos);
}

// Stops the loop the moment it first asks the time, as a stop signal in the first frame would,
// and notes when that was.
class StopAtTheFirstFrame : public TickSource {
public:
    // Only the first call takes the time and asks for the stop. Every call returns real SDL ticks,
    // so the clock keeps moving while the loop winds down.
    uint32_t Ticks() override {
        if (!asked) {
            asked = true;
            firstFrame = std::chrono::steady_clock::now();
            RequestLoopStop();
        }
        return SDL_GetTicks();
    }
    void Sleep(uint32_t ms) override { SDL_Delay(ms); }
    bool asked = false;
    std::chrono::steady_clock::time_point firstFrame;
};

// With logging on and a service that takes the connection and never answers, the start-up
// send kept the first frame back by its whole time-out, and the end waited for another.
TEST_F(EngineRunTest, AHungAnalyticsServiceHoldsUpNeitherTheFirstFrameNorTheEndForLong) {
    OrvaneTest::TestHttpServer server = OrvaneTest::TestHttpServer::Silent();
    OrvaneTest::ScopedEnv url("GLIMMETS_ANALYTICS_URL", server.BaseUrl().c_str());
    OrvaneTest::ScopedEnv game("GLIMMETS_GAME_KEY", "0123456789abcdef0123456789abcdef");
    OrvaneTest::ScopedEnv secret("GLIMMETS_SECRET_KEY", "a1756238088a102a0f8d307e8dd168565aaa5041");
    // Without both spellings a proxy set in the environment could take the requests meant for the
    // local server.
    OrvaneTest::ScopedEnv noProxy("no_proxy", "127.0.0.1");
    OrvaneTest::ScopedEnv noProxyUpper("NO_PROXY", "127.0.0.1");
    ScratchSettings scratch(DefaultSettings("\t<setting key=\"logging\">true</setting>\n"));
    ScriptedEventSource events;
    FakePadSource pad;
    pad.connected = false;
    StopAtTheFirstFrame ticks;
    int status = -1;
    std::chrono::steady_clock::time_point begin, end;
    {
        Engine engine(scratch.defaultsPath);
        engine.logger.logFolder = scratch.root + "/Logging/";
        Engine::RunOptions options;
        options.events = &events;
        options.pad = &pad;
        options.ticks = &ticks;
        ::testing::internal::CaptureStdout();
        begin = std::chrono::steady_clock::now();
        status = engine.Run(options);
        end = std::chrono::steady_clock::now();
        ::testing::internal::GetCapturedStdout();
    }
    // The stop request is not tied to the engine, so it is cleared here to keep it from ending a
    // later run in this process.
    ClearLoopStop();
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(ticks.asked);
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    // A first frame held back by one 5 s time-out would show about 5000 here, far above the limit.
    // Likewise two time-outs in a row at the end would take about 10000, above 6500.
    EXPECT_LT(duration_cast<milliseconds>(ticks.firstFrame - begin).count(), 1000);
    // Both batches within one time-out of 5 s from the stop, with room for the rest.
    EXPECT_LT(duration_cast<milliseconds>(end - ticks.firstFrame).count(), 6500);
    EXPECT_GE(server.WaitForRequests(1).size(), 1u);  // the final batch, with what time was left
}

// Outside the fixture because the run fails at the video driver and needs no display.
TEST(EngineRunError, AnErrorEndsTheRunWithAFailureAndStillSavesTheSettings) {
    ScratchSettings scratch(DefaultSettings());
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied because setenv may invalidate the text getenv returned; afterwards old serves only to
    // tell whether the variable was set.
    const std::string oldDriver = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    int status = 0;
    {
        Engine engine(scratch.defaultsPath);
        ::testing::internal::CaptureStderr();
        status = engine.Run();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("glimmets: error: SDL video could not start"), std::string::npos) << err;
        EXPECT_EQ(gEngine, nullptr);
    }
    // An unset variable is removed again, since an empty value is not the same as none.
    if (old)
        setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(status, 1);
    const std::string saved = scratch.UserFile();
    // No window was opened, so the default width of 320 is saved and not the desktop's.
    EXPECT_NE(saved.find("    <setting key=\"width\">320</setting>"), std::string::npos) << saved;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

}  // namespace
}  // namespace Orvane::testing
