/*
 * Checks how the frame cap splits a second into whole-millisecond waits, how such a wait is spent,
 * and how a pause is kept out of the frame time. Tick sources set by hand replace real time, so
 * results are exact.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "core/FrameClock.h"

namespace Orvane {
namespace {

std::vector<uint32_t> Waits(uint16_t fps, int frames) {
    FrameClock clock;
    clock.fps = fps;
    std::vector<uint32_t> waits;
    for (int i = 0; i < frames; ++i)
        waits.push_back(clock.NextCapWait());
    return waits;
}

TEST(FrameCap, SixtyFpsAlternatesSixteenAndSeventeen) {
    // 1000 / 60 is 16 with 40 left over; 1040 / 60 is 17 with 20 left; 1020 / 60 is 17 with
    // nothing left, and the pattern restarts.
    EXPECT_EQ(Waits(60, 6), (std::vector<uint32_t>{16, 17, 17, 16, 17, 17}));
}

TEST(FrameCap, CarryKeepsTheAverageExactOverLongRuns) {
    for (uint16_t fps : {30, 50, 60, 75, 144, 240}) {
        // This is 100 seconds of frames. At 144 fps, dropping the fractions would give 14400 * 6 =
        // 86400 ms instead of 100000.
        const auto waits = Waits(fps, fps * 100);
        EXPECT_EQ(std::accumulate(waits.begin(), waits.end(), 0u), 100000u) << fps << " fps";
    }
}

TEST(FrameCap, ZeroFpsNeverWaitsNorDivides) {
    EXPECT_EQ(Waits(0, 3), (std::vector<uint32_t>{0, 0, 0}));
    FrameClock clock;
    clock.fps = 0;
    EXPECT_EQ(clock.FrameTime(), 1.0f / 60.0f);
}

// Counts what the cap asks of the clock.
class CountingTicks : public ManualTickSource {
public:
    int sleeps = 0, spins = 0;
    uint32_t slept = 0;
    void Sleep(uint32_t ms) override {
        ++sleeps;
        slept += ms;
        ManualTickSource::Sleep(ms);
    }
    void Spin() override {
        ++spins;
        ManualTickSource::Spin();
    }
};

TEST(FrameCap, SleepsForTheBulkAndSpinsOnlyTheLastMillisecond) {
    CountingTicks ticks;
    ticks.now = 500;
    // 3 of the 17 ms have passed, leaving 14: one sleep of 13, then one spin.
    WaitUntilElapsed(ticks, 497, 17);
    EXPECT_EQ(ticks.now, 514u);
    EXPECT_EQ(ticks.slept, 13u);
    EXPECT_EQ(ticks.spins, 1);
}

TEST(FrameCap, AnOverdueFrameDoesNotWait) {
    CountingTicks ticks;
    ticks.now = 100;
    // 50 ms have passed already; an unsigned 17 - 50 would become a huge wait.
    WaitUntilElapsed(ticks, 50, 17);
    EXPECT_EQ(ticks.now, 100u);
    EXPECT_EQ(ticks.sleeps + ticks.spins, 0);
}

TEST(FrameCap, ElapsedTimeIsMeasuredAcrossTheTickWrap) {
    ManualTickSource ticks;
    ticks.now = 0xFFFFFFF8u;
    WaitUntilElapsed(ticks, 0xFFFFFFF8u, 16);
    // 16 ms on from 8 below the wrap is tick 8. Comparing now with start + 16 would end the wait
    // at once.
    EXPECT_EQ(ticks.now, 8u);
}

TEST(FrameClockTimer, PausedTimeIsLeftOutOfTheFrame) {
    FrameClock clock;
    clock.frameStart = 1000;
    clock.PauseTimer(1010);
    EXPECT_TRUE(clock.timerPaused);
    clock.ResumeTimer(1410);
    EXPECT_FALSE(clock.timerPaused);
    // The 400 ms pause moves frameStart forward, so the frame is still 10 ms old.
    EXPECT_EQ(clock.frameStart, 1400u);
    clock.ResumeTimer(2000);  // not paused: no change
    EXPECT_EQ(clock.frameStart, 1400u);
}

}  // namespace
}  // namespace Orvane
