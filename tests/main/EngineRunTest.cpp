#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "../engine/WindowDisplayHold.h"
#include "MainTestSupport.h"
#include "engine/FrameClock.h"
#include "engine/Input.h"
#include "main/Engine.h"

namespace Orvane::testing {
namespace {

const auto* const kDisplayHold = ::testing::AddGlobalTestEnvironment(new WindowDisplayHold);

class EngineRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    }
};

TEST_F(EngineRunTest, ClosingTheWindowShutsDownAndSavesTheWindowMode) {
    ScratchSettings scratch(DefaultSettings());
    ScriptedEventSource events;
    FakePadSource pad;
    pad.connected = false;
    events.Quit();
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
    const std::string saved = scratch.UserFile();
    // A first run opens at the desktop size, and that is what is saved.
    EXPECT_NE(saved.find("    <setting key=\"width\">1280</setting>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("    <setting key=\"height\">1024</setting>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<setting key=\"fullscreen\">false</setting>"), std::string::npos);
    EXPECT_EQ(saved.find('\t'), std::string::npos);
}

TEST(EngineRunError, AnErrorEndsTheRunWithAFailureAndStillSavesTheSettings) {
    ScratchSettings scratch(DefaultSettings());
    const char* old = std::getenv("SDL_VIDEODRIVER");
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
    if (old)
        setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(status, 1);
    const std::string saved = scratch.UserFile();
    EXPECT_NE(saved.find("    <setting key=\"width\">320</setting>"), std::string::npos) << saved;
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

}  // namespace
}  // namespace Orvane::testing
