#pragma once
#include <cstdint>

namespace Orvane {

// Time values of the current frame that everything else reads, above all dt and the time scale.
struct FrameClock {
    uint32_t frameStart = 0;  // SDL ticks (ms) at the start of the frame's timed part
    uint32_t pauseStart = 0;  // ticks at which the timer was paused (video-mode change)
    uint16_t fps = 60;
    bool timerPaused = false;
    float dt = 1.0f / 60.0f;  // seconds; exactly 1/60 inside fixed steps
    float lastDt = 1.0f / 60.0f;
    float capCarry = 0.0f;  // fraction of a millisecond carried by the frame cap
    float timeScale = 1.0f;
    float targetTimeScale = 1.0f;  // copied into timeScale at the start of every fixed step
};

extern FrameClock* gFrameClock;

}  // namespace Orvane
