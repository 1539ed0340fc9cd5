#pragma once
// The fixed-step frame loop: one iteration per displayed frame polls input, handles the
// debug keys, runs fixed steps of 1/60 s while the accumulated time allows (at least one per
// unpaused frame), draws and waits out the frame cap. The work it hands to other subsystems
// goes through FrameServices, the time through a TickSource, so tests drive it without SDL.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/EngineState.h"
#include "engine/FrameClock.h"
#include "engine/Input.h"

namespace Orvane {

enum class FrameWork {
    RoomFrame,  // pending room advances and jumps, unloading
    QueueNextRoom,
    EditorUpdate,
    EditorOpen,
    EditorSave,
    EditorClose,
    // One fixed step, in this order.
    LoggerTick,
    Sequencer,
    ObjectsUpdate,
    Physics,
    Messages,
    Music,
    SoundBank,
    Purge,
    // After the steps.
    DrawObjects,
    ApplyVideoMode,
    Render,
    AudioUpdate,
};

const char* FrameWorkName(FrameWork work);

class FrameServices {
public:
    virtual ~FrameServices() = default;
    virtual void Do(FrameWork work) = 0;
};

// Debug keys (SDL 1.2 key codes).
namespace DebugKey {
constexpr int SingleStep = 92;     // backslash
constexpr int SlowDown = 274;      // Down
constexpr int SpeedUp = 273;       // Up
constexpr int FrameDt = 111;       // o, held
constexpr int Editor = 96;         // backquote
constexpr int Pause = 8;           // Backspace
constexpr int DebugDraw = 303;     // Right Shift
constexpr int PreviousRoom = 113;  // q
constexpr int RestartRoom = 114;   // r
constexpr int NextRoom = 101;      // e
constexpr int Preload = 55;        // 7
constexpr int MuteAll = 109;       // m
constexpr int MuteMusic = 49;      // 1
constexpr int MuteSfx = 50;        // 2
}  // namespace DebugKey

constexpr float kTimeScaleFactor = 1.25f;

class MainLoop {
public:
    MainLoop(EngineState& engine, FrameClock& clock, Input& input, TickSource& ticks,
             FrameServices& services);

    // Loop state at the first frame: accumulator 0.008 s, running, not paused.
    void Begin();
    // One iteration. False when the loop has ended (running cleared before the frame, or a
    // quit request or stop signal seen at its end).
    bool RunFrame();
    // Runs frames until the loop ends.
    void Run();

    float accumulator = 0.008f;
    bool singleStep = false;
    // Each unpaused frame runs exactly one fixed step whatever the clock says (headless runs).
    bool oneStepPerFrame = false;
    int stepsThisFrame = 0;
    uint64_t framesRun = 0;
    uint64_t stepsRun = 0;

private:
    void PausedDebugKeys();
    void RoomKeys();
    void MuteKeys();
    void FixedSteps();
    void Step();
    void FrameCap();
    void EditorAndPauseKeys(bool editorKey, bool pauseKey);

    EngineState& engine_;
    FrameClock& clock_;
    Input& input_;
    TickSource& ticks_;
    FrameServices& services_;
    int savedPreloadAhead_ = 1;
    int savedKeepBehind_ = 1;
};

// Set from a signal handler: the loop ends at the end of the current frame.
void RequestLoopStop();
bool LoopStopRequested();
void ClearLoopStop();
// When the first stop request since the last clear came; none without one. The end of the run
// measures its time limits from it.
std::optional<std::chrono::steady_clock::time_point> LoopStopTime();
// SIGTERM and SIGINT request the stop; a thread of their own then tells the stop listeners.
void InstallStopSignals();

// Runs its action whenever a stop is requested, for as long as it lives: a thread that sleeps
// in a wait wakes up through it and sees the request. The action runs on the requesting thread
// or on the signal thread, never inside a signal handler; it must not make or drop a stop
// listener, nor request a stop itself.
class StopListener {
public:
    explicit StopListener(std::function<void()> action);
    ~StopListener();  // once it returns, the action is not running and never runs again
    StopListener(const StopListener&) = delete;
    StopListener& operator=(const StopListener&) = delete;

    void Run() const { action_(); }

private:
    std::function<void()> action_;
};

}  // namespace Orvane
