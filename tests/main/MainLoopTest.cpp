/*
 * Drives the main loop frame by frame on a simulated clock and checks how many fixed steps a frame
 * runs, how long it waits and in what order it calls its services. A hook on a service runs at
 * that service's place in the frame, so a test can read or change shared state such as clock.dt
 * just there. Frame() gives the steps run, while loop.RunFrame() tells whether the loop goes on.
 * Input is queued before the frame that polls it, and some keys act only a frame later. A second
 * fixture adds three rooms for the room and editor keys.
 */
#include <SDL/SDL_keysym.h>
#include <gtest/gtest.h>

#include "MainLoopFixture.h"
#include "audio/Audio.h"

namespace Orvane::testing {
namespace {

using W = FrameWork;

TEST_F(LoopTest, EveryUnpausedFrameRunsAtLeastOneStep) {
    // Frames far shorter than a step: no drawing time, and the cap is the only wait.
    for (int i = 0; i < 20; ++i)
        EXPECT_GE(Frame(), 1) << "frame " << i;
    // A fast display still averages one step per 1/60 s.
    EXPECT_NEAR(static_cast<double>(loop.stepsRun), 20.0, 2.0);
}

// The time measured in one frame is spent by the next, so the steps are counted in the frame after
// the slow one. Of its 500 ms only 100 ms count: 0.1 / (1/60) is 6 steps, and float rounding may
// hold the sixth back, so 5 passes too.
TEST_F(LoopTest, LongFrameIsClampedToATenthOfASecond) {
    Frame();
    WorkPerFrame(500);  // a slow room load inside the timed part
    Frame();
    EXPECT_NEAR(clock.dt, 0.5f, 0.02f);
    WorkPerFrame(0);
    const int steps = Frame();
    EXPECT_GE(steps, 5);
    EXPECT_LE(steps, 6);
}

// clock.dt changes its meaning within a frame: until the steps it is the measured length of the
// previous frame, and from the first step through Render it is the fixed step length.
TEST_F(LoopTest, DtIsExactlyOneSixtiethInsideStepsAndAfter) {
    std::vector<float> inStep, beforeSteps, afterSteps;
    services.hooks[W::ObjectsUpdate] = [&] { inStep.push_back(clock.dt); };
    services.hooks[W::EditorUpdate] = [&] { beforeSteps.push_back(clock.dt); };
    services.hooks[W::Render] = [&] {
        afterSteps.push_back(clock.dt);
        ticks.Advance(40);
    };
    for (int i = 0; i < 4; ++i)
        Frame();
    ASSERT_FALSE(inStep.empty());
    for (float dt : inStep)
        EXPECT_EQ(dt, 1.0f / 60.0f);
    for (float dt : afterSteps)
        EXPECT_EQ(dt, 1.0f / 60.0f);
    // Before the steps: the measured previous frame (40 ms of drawing).
    EXPECT_FLOAT_EQ(beforeSteps[2], 0.040f);
    EXPECT_FLOAT_EQ(clock.lastDt, 0.040f);
}

// At 60 frames per second a frame is due every 16.67 ms, but the clock counts whole milliseconds.
// The due times 16.67, 33.33 and 50 are cut to 16, 33 and 50, which gives lengths of 16, 17 and
// 17. Rounding each frame alone would drift to 48 or 51 ms per three frames.
TEST_F(LoopTest, FrameCapCarriesTheFractionOfAMillisecond) {
    std::vector<uint32_t> lengths;
    for (int i = 0; i < 6; ++i) {
        const uint32_t start = ticks.now;
        Frame();
        lengths.push_back(ticks.now - start);
    }
    EXPECT_EQ(lengths, (std::vector<uint32_t>{16, 17, 17, 16, 17, 17}));
}

TEST_F(LoopTest, FrameCapDoesNotWaitAfterALongFrame) {
    WorkPerFrame(30);
    const uint32_t start = ticks.now;
    Frame();
    EXPECT_EQ(ticks.now - start, 30u);
}

TEST_F(LoopTest, WorkInsideAFrameAndAStepRunsInOrder) {
    Frame();
    // The order for a frame with a single step. Other tests here lean on it: a hook on
    // EditorUpdate sees the state before the steps, one on Sequencer the start of a step, and one
    // on Render the state after them.
    const std::vector<W> expected = {
        W::RoomFrame,   W::EditorUpdate,   W::LoggerTick, W::Sequencer,   W::ObjectsUpdate,
        W::Physics,     W::Messages,       W::Music,      W::SoundBank,   W::Purge,
        W::DrawObjects, W::ApplyVideoMode, W::Render,     W::AudioUpdate,
    };
    EXPECT_EQ(services.done, expected);
}

TEST_F(LoopTest, TimeScaleIsTakenAtTheStartOfEachStep) {
    float seen = 0;
    services.hooks[W::Sequencer] = [&] { seen = clock.timeScale; };
    clock.targetTimeScale = 0.5f;
    Frame();
    EXPECT_EQ(seen, 0.5f);
}

TEST_F(LoopTest, APressIsSeenByTheFirstStepOfItsFrameOnly) {
    std::vector<bool> seen;
    services.hooks[W::ObjectsUpdate] = [&] { seen.push_back(input.KeyPressed(SDLK_SPACE)); };
    // The total is 3.5 steps, so three run and half a step stays over, well away from a rounding
    // edge.
    loop.accumulator = 2.5f * kFixedStep;  // with the previous frame's 1/60: three steps
    events.KeyDown(SDLK_SPACE);
    Frame();
    ASSERT_EQ(seen.size(), 3u);
    // The press has to be used up by the first step, or one tap would act three times in a long
    // frame. The held state lasts until the key goes up.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(input.Held(SDLK_SPACE));
}

TEST_F(LoopTest, PauseLevelWrittenInAStepAppliesAfterTheFrame) {
    std::vector<int> levels;
    services.hooks[W::ObjectsUpdate] = [&] {
        levels.push_back(engine.pauseLevel);
        engine.pendingPauseLevel = 1;
    };
    loop.accumulator = 2.5f * kFixedStep;
    Frame();
    Frame();
    ASSERT_GE(levels.size(), 4u);
    EXPECT_EQ(levels[0], 0);
    EXPECT_EQ(levels[1], 0);  // the rest of the frame keeps the old level
    EXPECT_EQ(engine.pauseLevel, 1);
    // -1 means that no change is waiting. The hook asks again in the second frame, and that
    // request has been taken by now too.
    EXPECT_EQ(engine.pendingPauseLevel, -1);
    EXPECT_EQ(levels.back(), 1);
}

// The key sets requestedPause while events are polled, and the next frame takes it over into
// paused. Both pausing and resuming therefore come one frame after the key.
TEST_F(LoopTest, PauseKeyStopsStepsFromTheNextFrame) {
    engine.debug = true;
    events.Tap(SDLK_BACKSPACE);
    EXPECT_EQ(Frame(), 1);  // the frame of the press still steps
    EXPECT_TRUE(engine.requestedPause);
    EXPECT_EQ(Frame(), 0);
    EXPECT_TRUE(engine.paused);
    EXPECT_EQ(services.Count(W::RoomFrame), 0);
    EXPECT_EQ(services.Count(W::Render), 1);  // a paused frame still draws
    events.Tap(SDLK_BACKSPACE);
    EXPECT_EQ(Frame(), 0);
    EXPECT_GE(Frame(), 1);
}

TEST_F(LoopTest, DebugKeysDoNothingOutsideDebugMode) {
    events.Tap(SDLK_BACKSPACE);
    events.Tap(SDLK_RSHIFT);
    Frame();
    EXPECT_FALSE(engine.requestedPause);
    EXPECT_FALSE(engine.debugDrawing);
    // A pause would show only in the frame after the key, so a second frame has to run.
    EXPECT_GE(Frame(), 1);
}

TEST_F(LoopTest, SingleStepRunsOneFrameWithFrameDtThenPausesAgain) {
    engine.debug = true;
    engine.paused = engine.requestedPause = true;
    Frame();
    events.Tap(SDLK_BACKSLASH);
    EXPECT_EQ(Frame(), 0);  // polled here; acted on at the top of the next frame
    float dtBefore = 0;
    services.hooks[W::EditorUpdate] = [&] { dtBefore = clock.dt; };
    EXPECT_EQ(Frame(), 1);
    // The clock counts whole milliseconds, so a measured frame would read 0.016 or 0.017. Exactly
    // 1/60 shows that the value was set and not measured.
    EXPECT_FLOAT_EQ(dtBefore, 1.0f / 60.0f);
    EXPECT_TRUE(engine.requestedPause);
    EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Frame(), 0);
}

TEST_F(LoopTest, SingleStepKeyIsIgnoredWhileRunning) {
    engine.debug = true;
    events.Tap(SDLK_BACKSLASH);
    Frame();
    // The second frame is the one that would act on the key; after it no single step may be left
    // waiting.
    Frame();
    EXPECT_FALSE(loop.singleStep);
    EXPECT_FALSE(engine.requestedPause);
    EXPECT_GE(Frame(), 1);
}

TEST_F(LoopTest, TimeScaleKeysActOnlyWhilePausedInDebugMode) {
    engine.debug = true;
    events.Tap(SDLK_DOWN);
    Frame();
    Frame();
    EXPECT_EQ(clock.targetTimeScale, 1.0f);  // not paused: nothing

    // Both flags are set because a frame takes paused from requestedPause; paused alone would be
    // lost at once.
    engine.paused = engine.requestedPause = true;
    events.Tap(SDLK_DOWN);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(clock.targetTimeScale, 1.0f / 1.25f);
    EXPECT_EQ(clock.timeScale, 1.0f);  // no step has run yet

    // Up multiplies timeScale, which is still 1 because no step has run, and not the target of
    // 0.8. That gives 1.25, where starting from the target would give 1.
    events.Tap(SDLK_UP);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(clock.targetTimeScale, 1.25f);  // from the time scale in force, 1

    events.Tap(SDLK_DOWN);
    events.Tap(SDLK_UP);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(clock.targetTimeScale, 0.8f);  // Down wins

    engine.requestedPause = false;
    Frame();
    EXPECT_FLOAT_EQ(clock.timeScale, 0.8f);  // the first step after unpausing
}

TEST_F(LoopTest, HeldOKeyGivesAFrameDtOfOneOverFps) {
    engine.debug = true;
    clock.fps = 30;
    float dtBefore = 0;
    services.hooks[W::EditorUpdate] = [&] { dtBefore = clock.dt; };
    // A measured 80 ms is far from 1/30 s, so the checks can tell which of the two was used.
    WorkPerFrame(80);
    events.KeyDown(SDLK_o);
    Frame();
    EXPECT_FLOAT_EQ(dtBefore, 1.0f / 30.0f);
    Frame();  // still held
    EXPECT_FLOAT_EQ(dtBefore, 1.0f / 30.0f);
    events.KeyUp(SDLK_o);
    Frame();
    EXPECT_FLOAT_EQ(dtBefore, 0.080f);
}

TEST_F(LoopTest, DebugDrawKeyTogglesForTheNextFrameOnly) {
    engine.debug = true;
    bool seenAtRender = true;
    services.hooks[W::Render] = [&] { seenAtRender = engine.debugDrawing; };
    events.Tap(SDLK_RSHIFT);
    Frame();
    EXPECT_TRUE(engine.debugDrawing);
    EXPECT_TRUE(seenAtRender);
}

TEST_F(LoopTest, QuitEndsTheLoopAfterTheFrameIsDrawnAndTimed) {
    events.Quit();
    const uint32_t start = ticks.now;
    EXPECT_FALSE(loop.RunFrame());
    EXPECT_GT(ticks.now, start);  // the cap still ran
    EXPECT_EQ(loop.framesRun, 1u);
}

TEST_F(LoopTest, ClearedRunningEndsTheLoopBeforeTheNextFrame) {
    // Clearing the flag inside a step does not cut the frame short: this RunFrame still returns
    // true, and the next returns false before it calls any service.
    services.hooks[W::ObjectsUpdate] = [&] { engine.running = false; };
    EXPECT_TRUE(loop.RunFrame());
    services.done.clear();
    EXPECT_FALSE(loop.RunFrame());
    EXPECT_TRUE(services.done.empty());
}

TEST_F(LoopTest, StopSignalEndsTheLoopAtTheEndOfTheFrame) {
    // The request comes in the middle of a step, yet the rest of the frame still runs. If it were
    // ignored, Run() would not return and the test would hang.
    services.hooks[W::Physics] = [] { RequestLoopStop(); };
    loop.Run();
    EXPECT_EQ(loop.framesRun, 1u);
    EXPECT_EQ(services.done.back(), W::AudioUpdate);
}

TEST_F(LoopTest, OneStepPerFrameIgnoresTheClock) {
    loop.oneStepPerFrame = true;
    // By the clock, 90 ms would be worth 5 steps.
    WorkPerFrame(90);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Frame(), 1);
}

TEST_F(LoopTest, MuteKeysInDebugMode) {
    Audio audio;
    audio.Init(SoundSystem::Output::Null, false);
    engine.debug = true;
    // The pair is music, then sfx. Keys 1 and 2 each flip one group, and m mutes both unless both
    // are muted already.
    auto muted = [&] { return std::make_pair(audio.GroupMuted("music"), audio.GroupMuted("sfx")); };
    events.Tap(SDLK_1);
    Frame();
    EXPECT_EQ(muted(), std::make_pair(true, false));
    events.Tap(SDLK_m);  // not both muted: mute both
    Frame();
    EXPECT_EQ(muted(), std::make_pair(true, true));
    events.Tap(SDLK_m);  // both muted: unmute both
    events.Tap(SDLK_2);  // m wins
    Frame();
    EXPECT_EQ(muted(), std::make_pair(false, false));
    engine.paused = engine.requestedPause = true;
    events.Tap(SDLK_2);  // paused or not
    Frame();
    EXPECT_EQ(muted(), std::make_pair(false, true));
    engine.debug = false;
    events.Tap(SDLK_2);
    Frame();
    EXPECT_EQ(muted(), std::make_pair(false, true));
    audio.Shutdown();
}

// A chain of three rooms with the middle one current, so that both neighbours exist. SetUp has to
// call the base version itself, since the override replaces it.
class RoomKeysTest : public LoopTest {
protected:
    RoomManager rooms;
    void SetUp() override {
        LoopTest::SetUp();
        rooms.rooms.resize(3);
        rooms.currentRoom = 1;
        gRoomManager = &rooms;
        engine.debug = true;
    }
};

TEST_F(RoomKeysTest, KeysRequestJumpsInsideTheChain) {
    // An expected -1 means no request. Previous from room 0 and next from room 2 would leave the
    // chain, and previous is also ignored while paused, unlike restart and next.
    struct Case {
        int key;
        bool paused;
        int current;
        int expected;
    } cases[] = {
        {SDLK_q, false, 1, 0},  {SDLK_r, false, 1, 1},  {SDLK_e, false, 1, 2},
        {SDLK_e, false, 2, -1}, {SDLK_q, false, 0, -1}, {SDLK_q, true, 1, -1},
        {SDLK_r, true, 1, 1},   {SDLK_e, true, 1, 2},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since a request left from the one before could hide a missing
        // one.
        rooms.jumpRequest = -1;
        rooms.currentRoom = c.current;
        engine.paused = engine.requestedPause = c.paused;
        events.Tap(c.key);
        Frame();
        EXPECT_EQ(rooms.jumpRequest, c.expected)
            << "key " << c.key << " paused " << c.paused << " room " << c.current;
    }
}

// The keys are tapped in the opposite order to show that the tap order does not matter: if the
// first tap won, the request would be room 2.
TEST_F(RoomKeysTest, FirstOfPreviousRestartNextWins) {
    events.Tap(SDLK_e);
    events.Tap(SDLK_q);
    Frame();
    EXPECT_EQ(rooms.jumpRequest, 0);
}

TEST_F(RoomKeysTest, PreloadKeyQueuesTheNextRoomWhenRunning) {
    events.Tap(SDLK_7);
    Frame();
    EXPECT_EQ(services.Count(W::QueueNextRoom), 1);
    engine.paused = engine.requestedPause = true;
    events.Tap(SDLK_7);
    Frame();
    EXPECT_EQ(services.Count(W::QueueNextRoom), 0);
}

TEST_F(RoomKeysTest, RoomKeysAreOffWhileTheEditorIsOpen) {
    engine.editorOpen = true;
    events.Tap(SDLK_e);
    Frame();
    EXPECT_EQ(rooms.jumpRequest, -1);
}

TEST_F(RoomKeysTest, EditorKeyOpensReloadsTheRoomAloneAndPausesAfterOneFrame) {
    rooms.preloadAhead = 2;
    rooms.keepBehind = 1;
    // The hook plays the editor's part. The loop goes by engine.editorOpen to see whether opening
    // worked, so without this line the key would change nothing.
    services.hooks[W::EditorOpen] = [&] { engine.editorOpen = true; };
    events.Tap(SDLK_BACKQUOTE);
    Frame();
    EXPECT_EQ(services.Count(W::EditorOpen), 1);
    EXPECT_EQ(rooms.preloadAhead, 0);
    EXPECT_EQ(rooms.keepBehind, 0);
    EXPECT_EQ(rooms.jumpRequest, 1);
    EXPECT_EQ(Frame(), 1);  // the reloaded room runs one frame
    EXPECT_EQ(Frame(), 0);  // then pauses

    services.hooks[W::EditorClose] = [&] { engine.editorOpen = false; };
    // Closing asks for room 1 again, so the old request must go first or the check below would
    // prove nothing.
    rooms.jumpRequest = -1;
    events.Tap(SDLK_BACKQUOTE);
    Frame();
    EXPECT_EQ(services.Count(W::EditorSave), 1);
    EXPECT_EQ(services.Count(W::EditorClose), 1);
    EXPECT_EQ(rooms.preloadAhead, 2);
    EXPECT_EQ(rooms.keepBehind, 1);
    EXPECT_EQ(rooms.jumpRequest, 1);
    EXPECT_GE(Frame(), 1);  // running again
}

// The editor asks for a reload after a change through the panels: the request does what the
// key does at the end of the same frame, once.
TEST_F(RoomKeysTest, AnEditorRequestClosesAndOpensLikeTheKey) {
    services.hooks[W::EditorOpen] = [&] { engine.editorOpen = true; };
    services.hooks[W::EditorClose] = [&] { engine.editorOpen = false; };
    engine.editorOpen = true;
    services.hooks[W::EditorUpdate] = [&] { engine.editorKeyRequest = true; };
    Frame();
    EXPECT_EQ(services.Count(W::EditorSave), 1);
    EXPECT_EQ(services.Count(W::EditorClose), 1);
    EXPECT_FALSE(engine.editorKeyRequest);
    EXPECT_EQ(rooms.jumpRequest, 1);
    // Without the hook nothing asks any more, so a request that had not been cleared would show as
    // an opening here.
    services.hooks.erase(W::EditorUpdate);
    Frame();
    EXPECT_EQ(services.Count(W::EditorOpen), 0);  // asked once, done once
    services.hooks[W::EditorUpdate] = [&] { engine.editorKeyRequest = true; };
    Frame();
    EXPECT_EQ(services.Count(W::EditorOpen), 1);
    EXPECT_TRUE(engine.editorOpen);
}

TEST_F(RoomKeysTest, AnEditorThatDoesNotOpenChangesNothing) {
    rooms.preloadAhead = 2;
    rooms.keepBehind = 1;
    // No hook sets editorOpen, so each press is a failed opening. The room limits, the jump
    // request and the running state must all survive it, also the second time.
    for (int i = 0; i < 2; ++i) {
        events.Tap(SDLK_BACKQUOTE);
        Frame();
    }
    EXPECT_EQ(rooms.preloadAhead, 2);
    EXPECT_EQ(rooms.keepBehind, 1);
    EXPECT_EQ(rooms.jumpRequest, -1);
    EXPECT_GE(Frame(), 1);
}

}  // namespace
}  // namespace Orvane::testing
