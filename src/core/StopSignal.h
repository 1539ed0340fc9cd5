#pragma once
// The request to stop the main loop, which a signal handler may set: the loop ends at the end of
// the current frame, and waits elsewhere (the room loader, the logger) wake up and give up.

#include <chrono>
#include <functional>
#include <optional>

namespace Orvane {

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
