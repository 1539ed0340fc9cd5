/*
 * Computes the frame cap's wait, shifts the frame start past pauses, and waits by sleeping first
 * and spinning last.
 */
#include "core/FrameClock.h"

#include <SDL/SDL.h>

namespace Orvane {

FrameClock* gFrameClock = nullptr;

namespace {
// Float sums of thirds fall a hair short of 1; the carry is in whole milliseconds anyway.
constexpr float kCarryTolerance = 1e-4f;
}  // namespace

uint32_t FrameClock::NextCapWait() {
    if (fps == 0) return 0;
    uint32_t wait = 1000u / fps;
    // At 60 fps the carry grows by 40/60: 0.67 waits 16, 1.33 waits 17 and leaves 0.33, then 1.0
    // waits 17.
    capCarry += static_cast<float>(1000u % fps) / static_cast<float>(fps);
    if (capCarry >= 1.0f - kCarryTolerance) {
        capCarry -= 1.0f;
        // A carry accepted just under 1 would otherwise go negative.
        if (capCarry < 0.0f) capCarry = 0.0f;
        wait += 1;
    }
    return wait;
}

void FrameClock::PauseTimer(uint32_t now) {
    pauseStart = now;
    timerPaused = true;
}

void FrameClock::ResumeTimer(uint32_t now) {
    if (!timerPaused) return;
    frameStart += now - pauseStart;
    timerPaused = false;
}

uint32_t SdlTickSource::Ticks() {
    return SDL_GetTicks();
}

void SdlTickSource::Sleep(uint32_t ms) {
    SDL_Delay(ms);
}

void WaitUntilElapsed(TickSource& ticks, uint32_t start, uint32_t wait) {
    for (;;) {
        // Unsigned subtraction stays right when the tick counter wraps: start 0xFFFFFFF0 and ticks
        // 0x10 give 32.
        const uint32_t elapsed = ticks.Ticks() - start;
        if (elapsed >= wait) return;
        const uint32_t remaining = wait - elapsed;
        if (remaining > 1)
            ticks.Sleep(remaining - 1);
        else
            ticks.Spin();
    }
}

}  // namespace Orvane
