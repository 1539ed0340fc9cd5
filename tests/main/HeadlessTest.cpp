/*
 * Drives the game without a window through HeadlessRun and checks the key scripts that feed it
 * input. KeyScript turns text into key actions grouped by frame number, and RunSteps plays them
 * into the engine's input as the run reaches those frames. A run borrows an Engine built from a
 * settings path, must be started before it steps, and shares the global gEngine until it is
 * stopped. The last test uses the shipped data instead of scratch defaults.
 */
#include <SDL/SDL_keysym.h>
#include <gtest/gtest.h>

#include "MainTestSupport.h"
#include "main/Engine.h"
#include "main/Headless.h"
#include "main/MainLoop.h"

namespace Orvane::testing {
namespace {

TEST(KeyNames, SdlNamesAndCodes) {
    // A code of -1 means the name is refused. Numbers are taken as raw key codes below SDLK_LAST,
    // so "32" gives 32 and "323" fails, but a lone digit names its key: "7" gives SDLK_7, which is
    // 55.
    struct Case {
        const char* name;
        int code;
    } cases[] = {{"space", SDLK_SPACE},
                 {"right shift", SDLK_RSHIFT},
                 {"Left", SDLK_LEFT},
                 {"a", SDLK_a},
                 {"32", 32},
                 {"f12", SDLK_F12},
                 {"7", SDLK_7},
                 {"`", SDLK_BACKQUOTE},
                 {"backspace", SDLK_BACKSPACE},
                 {"323", -1},
                 {"1000", -1},
                 {"nokey", -1},
                 {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
}

TEST(KeyScripts, ParseEntriesByFrame) {
    KeyScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("0 down right, 3 up right; 3 tap space\n 7 down right shift\n", error))
        << error;
    // Commas, semicolons and newlines all separate entries. The four entries fall on frames 0, 3
    // and 7, hence three groups, and frame 3 keeps its two in written order.
    ASSERT_EQ(script.byFrame.size(), 3u);
    ASSERT_EQ(script.byFrame[3].size(), 2u);
    EXPECT_EQ(script.byFrame[3][0].key, SDLK_RIGHT);
    EXPECT_EQ(script.byFrame[3][0].kind, KeyScript::KeyAction::Up);
    EXPECT_EQ(script.byFrame[3][1].kind, KeyScript::KeyAction::Tap);
    EXPECT_EQ(script.byFrame[7][0].key, SDLK_RSHIFT);
}

TEST(KeyScripts, AFaultyEntryLeavesTheScriptAlone) {
    KeyScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("1 tap a", error));
    // Parsing is all or nothing: "2 tap b" is valid, yet it isn't kept because the negative frame
    // after it fails, so only frame 1 remains.
    EXPECT_FALSE(script.Parse("2 tap b, -4 tap c", error));
    EXPECT_NE(error.find("-4 tap c"), std::string::npos);
    EXPECT_EQ(script.byFrame.size(), 1u);
    EXPECT_TRUE(script.Parse("", error));
}

class HeadlessTest : public ::testing::Test {
protected:
    // As a fixture member this outlives the Engine and HeadlessRun local to each test body.
    ScratchSettings scratch{DefaultSettings()};
};

TEST_F(HeadlessTest, RunsExactlyOneFixedStepPerFrameWithoutTime) {
    Engine engine(scratch.defaultsPath);
    HeadlessRun run(engine);
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(gWindow, nullptr);
    EXPECT_EQ(run.RunSteps(100), 100);
    EXPECT_EQ(run.frame, 100);
    EXPECT_NEAR(engine.frameClock.lastDt, 1.0f / 60.0f, 0.001f);
    run.Stop();
    EXPECT_EQ(gEngine, nullptr);
}

TEST_F(HeadlessTest, ScriptedKeysArriveAtTheirFrames) {
    Engine engine(scratch.defaultsPath);
    HeadlessRun run(engine);
    ASSERT_TRUE(run.Start());
    KeyScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("2 down left, 5 up left", error));
    // Runs frames 0 and 1 only. The frame count carries over between calls, so the next call plays
    // frame 2 and the last one frames 3 to 5.
    run.RunSteps(2, script);
    EXPECT_FALSE(engine.input.Held(SDLK_LEFT));
    run.RunSteps(1, script);
    EXPECT_TRUE(engine.input.Held(SDLK_LEFT));
    run.RunSteps(3, script);
    EXPECT_FALSE(engine.input.Held(SDLK_LEFT));
}

TEST_F(HeadlessTest, DebugPauseStopsTheSteps) {
    Engine engine(scratch.defaultsPath);
    engine.debug = true;
    HeadlessRun run(engine);
    ASSERT_TRUE(run.Start());
    KeyScript script;
    script.Add(3, SDLK_BACKSPACE, KeyScript::KeyAction::Tap);
    // The result counts fixed steps run, not frames requested, so a paused run returns fewer than
    // 10.
    EXPECT_EQ(run.RunSteps(10, script), 4);  // frames 0-3 step, then paused
    EXPECT_TRUE(engine.paused);
}

TEST_F(HeadlessTest, NothingIsWrittenToTheUserSettings) {
    { Engine first(scratch.defaultsPath); }  // creates the per-user file
    const std::string before = scratch.UserFile();
    // Without this, two empty strings would compare equal below and prove nothing.
    ASSERT_FALSE(before.empty());
    {
        // The inner scope destroys the run and then the engine, so anything written during
        // teardown would show in the comparison.
        Engine engine(scratch.defaultsPath);
        HeadlessRun run(engine);
        ASSERT_TRUE(run.Start());
        run.RunSteps(5);
    }
    EXPECT_EQ(scratch.UserFile(), before);
}

TEST(HeadlessWorldFile, AWorldFileThatCannotBeReadIsReportedAndTheRunRefused) {
    ScratchSettings scratch(
        DefaultSettings("\t<setting key=\"xml\">Data/XML/</setting>\n"
                        "\t<setting key=\"loadXML\">Missing.xml</setting>\n"));
    Engine engine(scratch.defaultsPath);
    HeadlessRun run(engine);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(run.Start());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(
                  "glimmets: no world to play: Data/XML/Missing.xml: cannot be opened"),
              std::string::npos);
}

}  // namespace
}  // namespace Orvane::testing

namespace Orvane::testing {
namespace {

// The shipped world, run headless from the repository root.
TEST(HeadlessWorld, EntersARoomByNameAndRunsItsObjects) {
    ScratchSettings scratch(DefaultSettings());
    // Names are copied out because the rooms belong to an engine that is gone before the second
    // run starts.
    std::vector<std::string> names;
    {
        Engine engine("Data/defaultConfig.xml");
        HeadlessRun run(engine);
        ASSERT_TRUE(run.Start());
        for (const auto& room : engine.roomManager.rooms)
            names.push_back(room.name);
        EXPECT_FALSE(engine.objectManager.live.empty());
    }
    // Must be fatal, since names[1] is indexed next.
    ASSERT_GE(names.size(), 2u) << "the shipped world has a second room";
    Engine engine("Data/defaultConfig.xml");
    HeadlessRun run(engine);
    ASSERT_TRUE(run.Start(names[1]));
    EXPECT_EQ(engine.roomManager.CurrentRoomName(), names[1]);
    EXPECT_EQ(run.RunSteps(30), 30);
    EXPECT_FALSE(engine.objectManager.live.empty());
    // This engine stays alive to the end of the test, so its run is stopped before another engine
    // is built.
    run.Stop();

    Engine again("Data/defaultConfig.xml");
    HeadlessRun missing(again);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(missing.Start("no such room"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("there is no room \"no such room\""),
              std::string::npos);
}

}  // namespace
}  // namespace Orvane::testing
