#pragma once
// Time values of the current frame that everything else reads, above all dt and the time
// scale, and the clock the main loop measures frames with.

#include <cstdint>

namespace Orvane {

constexpr float kFixedStep = 1.0f / 60.0f;  // seconds of one fixed step
constexpr float kMaxFrameTime = 0.1f;       // a longer frame counts as this long

struct FrameClock {
    uint32_t frameStart = 0;  // ticks (ms) at the start of the frame's timed part
    uint32_t pauseStart = 0;  // ticks at which the timer was paused (video-mode change)
    uint16_t fps = 60;
    bool timerPaused = false;
    float dt = 1.0f / 60.0f;  // seconds; exactly 1/60 inside fixed steps
    float lastDt = 1.0f / 60.0f;
    float capCarry = 0.0f;  // fraction of a millisecond carried by the frame cap
    float timeScale = 1.0f;
    float targetTimeScale = 1.0f;  // copied into timeScale at the start of every fixed step

    // 1/fps; an fps of 0 counts as 60.
    float FrameTime() const { return 1.0f / static_cast<float>(fps ? fps : 60); }
    // Milliseconds the frame cap waits this frame (1000/fps with the fraction carried, so
    // 60 fps gives 16, 17, 17, ...). 0 when fps is 0.
    uint32_t NextCapWait();
    void PauseTimer(uint32_t now);
    // The paused time does not count toward the frame being measured.
    void ResumeTimer(uint32_t now);
};

extern FrameClock* gFrameClock;

// Milliseconds for the main loop, and the wait of the frame cap.
class TickSource {
public:
    virtual ~TickSource() = default;
    virtual uint32_t Ticks() = 0;
    // Waits about ms milliseconds; it may return early.
    virtual void Sleep(uint32_t ms) = 0;
    // Called while the last millisecond is waited out.
    virtual void Spin() {}
};

class SdlTickSource : public TickSource {
public:
    uint32_t Ticks() override;
    void Sleep(uint32_t ms) override;
};

// Time that moves only when told: tests and headless runs.
class ManualTickSource : public TickSource {
public:
    uint32_t now = 0;
    uint32_t Ticks() override { return now; }
    void Sleep(uint32_t ms) override { now += ms; }
    void Spin() override { now += 1; }
    void Advance(uint32_t ms) { now += ms; }
};

// Returns once (ticks - start) >= wait, as unsigned 32-bit numbers: sleeps for all but the
// last millisecond, then spins.
void WaitUntilElapsed(TickSource& ticks, uint32_t start, uint32_t wait);

}  // namespace Orvane
