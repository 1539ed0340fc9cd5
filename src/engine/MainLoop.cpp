/*
 * Drives the program frame by frame and lets other threads or signals end it. RunFrame settles the
 * pause state, polls input, runs the fixed steps, draws, waits and only then acts on the editor
 * and pause keys. FrameCap measures the dt that the next frame's FixedSteps turns into steps. A
 * stop request sets shared atomics that RunFrame reads at its end, and registered listeners wake
 * threads that would otherwise sleep on; a signal reaches them by way of a pipe and a separate
 * thread.
 */
#include "engine/MainLoop.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Commands.h"
#include "graphics/Graphics.h"
#include "world/RoomManager.h"

namespace Orvane {

namespace {

// Any thread may take the signal, so lock-free atomics rather than volatile flags.
std::atomic<bool> gStopRequested{false};
std::atomic<int64_t> gStopNanoseconds{0};  // steady clock; 0 while none is requested
static_assert(std::atomic<bool>::is_always_lock_free, "safe to set from a signal handler");
static_assert(std::atomic<int64_t>::is_always_lock_free, "safe to set from a signal handler");

// The handler writes a byte here; the signal thread reads it and tells the listeners, which a
// handler may not do itself (they take locks).
int gSignalPipe[2] = {-1, -1};

// The steady clock's reading by a call a signal handler may make.
int64_t SteadyNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// True for the request that starts a stop (none was pending).
bool RecordStop() {
    // Only the first request stores its time, since the exchange succeeds on 0 alone. The time
    // goes in before the flag, so a thread that sees the flag set by this call also finds a time.
    int64_t none = 0;
    gStopNanoseconds.compare_exchange_strong(none, SteadyNanoseconds());
    return !gStopRequested.exchange(true);
}

std::mutex& ListenersMutex() {
    static std::mutex mutex;
    return mutex;
}
// Built at first use, so a listener made during static initialisation finds it ready. Hold
// ListenersMutex while using it.
std::vector<const StopListener*>& Listeners() {
    static std::vector<const StopListener*> listeners;
    return listeners;
}

void TellListeners() {
    // Held while the actions run, which makes ~StopListener wait for a running action. It is also
    // why an action may not make or drop a listener or request a stop: that would lock this mutex
    // again on the same thread.
    std::lock_guard<std::mutex> lock(ListenersMutex());
    for (const StopListener* listener : Listeners())
        listener->Run();
}

extern "C" void OnStopSignal(int) {
    // write may change errno, and the interrupted code may be about to read its own value.
    const int saved = errno;
    RecordStop();
    if (gSignalPipe[1] >= 0) {
        const char byte = 1;
        // Non-blocking: a full pipe already holds a wake-up.
        [[maybe_unused]] ssize_t written = write(gSignalPipe[1], &byte, 1);
    }
    errno = saved;
}

void SignalThread(int fd) {
    for (;;) {
        char bytes[64];
        const ssize_t got = read(fd, bytes, sizeof bytes);
        // One read may take the bytes of several signals, which then cause a single round of
        // calls.
        if (got > 0) {
            TellListeners();
        } else if (got == 0 || errno != EINTR) {
            return;
        }
    }
}

}  // namespace

void RequestLoopStop() {
    RecordStop();
    TellListeners();
}
bool LoopStopRequested() {
    return gStopRequested.load();
}
void ClearLoopStop() {
    gStopRequested.store(false);
    // Back at 0, the next request can record its own time.
    gStopNanoseconds.store(0);
}

std::optional<std::chrono::steady_clock::time_point> LoopStopTime() {
    const int64_t ns = gStopNanoseconds.load();
    if (ns == 0) return std::nullopt;
    // The standard library's steady clock reads CLOCK_MONOTONIC on Linux.
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::nanoseconds(ns)));
}

StopListener::StopListener(std::function<void()> action) : action_(std::move(action)) {
    std::lock_guard<std::mutex> lock(ListenersMutex());
    Listeners().push_back(this);
}

StopListener::~StopListener() {
    std::lock_guard<std::mutex> lock(ListenersMutex());
    auto& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

void InstallStopSignals() {
    static std::once_flag started;
    std::call_once(started, [] {
        // If this fails, both ends stay at -1: signals still set the flag and the time, but no
        // listener is told of them.
        if (pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        // The reading end blocks: the thread sleeps until a signal comes.
        fcntl(gSignalPipe[0], F_SETFL, fcntl(gSignalPipe[0], F_GETFL) & ~O_NONBLOCK);
        // It lives as long as the process and holds nothing that needs cleaning up.
        std::thread(SignalThread, gSignalPipe[0]).detach();
    });
    // The handlers go in after the pipe exists, so that the first signal already finds its writing
    // end.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and waits elsewhere (the loader, the audio thread) carry on across the signal.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

const char* FrameWorkName(FrameWork work) {
    switch (work) {
        case FrameWork::RoomFrame:
            return "RoomFrame";
        case FrameWork::QueueNextRoom:
            return "QueueNextRoom";
        case FrameWork::EditorUpdate:
            return "EditorUpdate";
        case FrameWork::EditorOpen:
            return "EditorOpen";
        case FrameWork::EditorSave:
            return "EditorSave";
        case FrameWork::EditorClose:
            return "EditorClose";
        case FrameWork::LoggerTick:
            return "LoggerTick";
        case FrameWork::Sequencer:
            return "Sequencer";
        case FrameWork::ObjectsUpdate:
            return "ObjectsUpdate";
        case FrameWork::Physics:
            return "Physics";
        case FrameWork::Messages:
            return "Messages";
        case FrameWork::Music:
            return "Music";
        case FrameWork::SoundBank:
            return "SoundBank";
        case FrameWork::Purge:
            return "Purge";
        case FrameWork::DrawObjects:
            return "DrawObjects";
        case FrameWork::ApplyVideoMode:
            return "ApplyVideoMode";
        case FrameWork::Render:
            return "Render";
        case FrameWork::AudioUpdate:
            return "AudioUpdate";
    }
    return "?";
}

MainLoop::MainLoop(EngineState& engine, FrameClock& clock, Input& input, TickSource& ticks,
                   FrameServices& services)
    : engine_(engine), clock_(clock), input_(input), ticks_(ticks), services_(services) {}

void MainLoop::Begin() {
    accumulator = 0.008f;
    singleStep = false;
    engine_.running = true;
    engine_.paused = false;
    engine_.requestedPause = false;
    engine_.pendingPauseLevel = -1;
}

void MainLoop::Run() {
    while (RunFrame()) {
    }
}

bool MainLoop::RunFrame() {
    if (!engine_.running) return false;

    if (engine_.paused && engine_.debug) PausedDebugKeys();

    // Pause requests made during a frame wait until here, so a frame is paused or unpaused
    // throughout. PausedDebugKeys comes first so that its single step clears the request in time
    // for this very frame.
    engine_.paused = engine_.requestedPause;
    if (!engine_.paused) services_.Do(FrameWork::RoomFrame);

    // Taken after RoomFrame, so time spent on changing rooms does not count into dt and cause
    // extra steps.
    clock_.frameStart = ticks_.Ticks();
    // dt still holds what the last FrameCap measured; the limit keeps one slow frame from bringing
    // a long run of steps.
    if (clock_.dt > kMaxFrameTime) clock_.dt = kMaxFrameTime;
    if (singleStep) clock_.dt = clock_.FrameTime();

    input_.Poll();

    if (engine_.debug && input_.Held(DebugKey::FrameDt)) clock_.dt = clock_.FrameTime();

    // The presses are read now, before the steps below use them up; the actions follow after the
    // steps.
    const bool debug = engine_.debug;
    const bool editorKey = debug && input_.KeyPressed(DebugKey::Editor);
    const bool pauseKey = debug && input_.KeyPressed(DebugKey::Pause);
    const bool debugDrawKey = debug && input_.KeyPressed(DebugKey::DebugDraw);

    if (!engine_.editorOpen && debug) {
        RoomKeys();
        MuteKeys();
    }

    services_.Do(FrameWork::EditorUpdate);
    // Copied and cleared before the steps, so a request raised during them is kept for the next
    // frame.
    const bool editorRequest = engine_.editorKeyRequest;
    engine_.editorKeyRequest = false;

    stepsThisFrame = 0;
    if (!engine_.paused) FixedSteps();

    services_.Do(FrameWork::DrawObjects);
    services_.Do(FrameWork::ApplyVideoMode);
    if (debugDrawKey && !engine_.editorOpen) engine_.debugDrawing = !engine_.debugDrawing;
    services_.Do(FrameWork::Render);
    if (gGraphics) gGraphics->debugDraw = engine_.debugDrawing;
    services_.Do(FrameWork::AudioUpdate);

    FrameCap();

    // The frame just run was the single step, so pause again. This precedes EditorAndPauseKeys,
    // which may set singleStep for the next frame and would otherwise have it cleared here.
    if (singleStep) {
        engine_.requestedPause = true;
        singleStep = false;
    }
    EditorAndPauseKeys(editorKey || editorRequest, pauseKey);

    if (engine_.pendingPauseLevel != -1) {
        engine_.pauseLevel = engine_.pendingPauseLevel;
        engine_.pendingPauseLevel = -1;
    }
    clock_.lastDt = clock_.dt;
    ++framesRun;
    // A quit or stop still lets the whole frame finish, drawing included.
    return !(input_.quit || LoopStopRequested());
}

// These see the presses of the last polled frame: a paused frame runs no step, so its
// presses stay readable until the next poll.
void MainLoop::PausedDebugKeys() {
    if (input_.KeyPressed(DebugKey::SingleStep) && !engine_.editorOpen) {
        singleStep = true;
        engine_.requestedPause = false;
    }
    // While paused no step copies the target, so timeScale stays: from 1.0, two SlowDown presses
    // in a row both give 0.8 and not 0.64.
    if (input_.KeyPressed(DebugKey::SlowDown))
        clock_.targetTimeScale = clock_.timeScale / kTimeScaleFactor;
    else if (input_.KeyPressed(DebugKey::SpeedUp))
        clock_.targetTimeScale = clock_.timeScale * kTimeScaleFactor;
}

void MainLoop::RoomKeys() {
    if (!gRoomManager) return;
    const int current = gRoomManager->currentRoom;
    int target = 0;
    bool chosen = true;
    // Previous room and preload are ignored while paused; restart and next room work then too.
    if (!engine_.paused && input_.KeyPressed(DebugKey::PreviousRoom)) {
        target = current - 1;
    } else if (input_.KeyPressed(DebugKey::RestartRoom)) {
        target = current;
    } else if (input_.KeyPressed(DebugKey::NextRoom)) {
        target = current + 1;
    } else {
        chosen = false;
        if (!engine_.paused && input_.KeyPressed(DebugKey::Preload))
            services_.Do(FrameWork::QueueNextRoom);
    }
    if (chosen) RequestRoomJump(target);
}

void MainLoop::MuteKeys() {
    if (input_.KeyPressed(DebugKey::MuteAll)) {
        // With just one group muted, both become muted; only when both are muted does the key
        // bring the sound back.
        const bool bothMuted = GroupMuted(kMusicGroup) && GroupMuted(kSfxGroup);
        SetGroupMute(kMusicGroup, !bothMuted);
        SetGroupMute(kSfxGroup, !bothMuted);
    } else if (input_.KeyPressed(DebugKey::MuteMusic)) {
        ToggleGroupMute(kMusicGroup);
    } else if (input_.KeyPressed(DebugKey::MuteSfx)) {
        ToggleGroupMute(kSfxGroup);
    }
}

void MainLoop::FixedSteps() {
    if (oneStepPerFrame) {
        clock_.dt = kFixedStep;
        Step();
        return;
    }
    // Starting from 0.008 s, a dt of 0.040 s makes 0.048 s: two steps of 1/60 s run and about
    // 0.0147 s carry over to the next frame.
    accumulator += clock_.dt;
    clock_.dt = kFixedStep;
    // After a very short frame the sum may not reach a step, so it is raised to one: 0.008 + 0.005
    // = 0.013 s still runs one step and leaves 0.
    if (accumulator < kFixedStep) accumulator = kFixedStep;
    while (accumulator >= clock_.dt) {
        Step();
        accumulator -= clock_.dt;
    }
}

void MainLoop::Step() {
    services_.Do(FrameWork::LoggerTick);
    // Set after LoggerTick, so the logger still ticks under the old scale and the rest of the step
    // starts from the new one.
    clock_.timeScale = clock_.targetTimeScale;
    services_.Do(FrameWork::Sequencer);
    services_.Do(FrameWork::ObjectsUpdate);
    services_.Do(FrameWork::Physics);
    services_.Do(FrameWork::Messages);
    services_.Do(FrameWork::Music);
    services_.Do(FrameWork::SoundBank);
    services_.Do(FrameWork::Purge);
    input_.EndStep();
    ++stepsThisFrame;
    ++stepsRun;
}

void MainLoop::FrameCap() {
    WaitUntilElapsed(ticks_, clock_.frameStart, clock_.NextCapWait());
    // FixedSteps left dt at 1/60 s; this puts back the measured time of the frame with the wait
    // included, so 17 ms becomes 0.017 s.
    clock_.dt = static_cast<float>(ticks_.Ticks() - clock_.frameStart) / 1000.0f;
}

void MainLoop::EditorAndPauseKeys(bool editorKey, bool pauseKey) {
    if (editorKey && !engine_.editorOpen) {
        if (gRoomManager) {
            // Saved before EditorOpen so that both a failed opening and a later close can put the
            // counts back.
            savedPreloadAhead_ = gRoomManager->preloadAhead;
            savedKeepBehind_ = gRoomManager->keepBehind;
            gRoomManager->preloadAhead = gRoomManager->keepBehind = 0;
        }
        services_.Do(FrameWork::EditorOpen);
        if (!engine_.editorOpen) {
            // The editor did not open: leave the room and its load counts as they were.
            if (gRoomManager) {
                gRoomManager->preloadAhead = savedPreloadAhead_;
                gRoomManager->keepBehind = savedKeepBehind_;
            }
            return;
        }
        // Reload the room alone, run one frame of it and pause.
        if (gRoomManager) RequestRoomJump(gRoomManager->currentRoom);
        singleStep = true;
        engine_.requestedPause = false;
    } else if (editorKey && engine_.editorOpen) {
        if (gRoomManager) {
            // Restored before the jump below, so the room is reloaded with the normal counts.
            gRoomManager->preloadAhead = savedPreloadAhead_;
            gRoomManager->keepBehind = savedKeepBehind_;
        }
        services_.Do(FrameWork::EditorSave);
        services_.Do(FrameWork::EditorClose);
        // From the paused state in which the editor is normally used, this resumes play.
        engine_.requestedPause = !engine_.paused;
        if (gRoomManager) RequestRoomJump(gRoomManager->currentRoom);
    } else if (pauseKey && !engine_.editorOpen) {
        engine_.requestedPause = !engine_.paused;
    }
}

}  // namespace Orvane
