#pragma once
// The fixed-step frame loop: one iteration per displayed frame polls input, handles the
// debug keys, runs fixed steps of 1/60 s while the accumulated time allows (at least one per
// unpaused frame), draws and waits out the frame cap. The work it hands to other subsystems
// goes through FrameServices, the time through a TickSource, so tests drive it without SDL.

#include <cstdint>

#include "core/EngineState.h"
#include "core/FrameClock.h"
#include "core/Input.h"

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

}  // namespace Orvane
