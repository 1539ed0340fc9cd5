#include "core/StopSignal.h"

#include <atomic>
#include <csignal>

namespace Orvane {

namespace {

// Any thread may take the signal, so a lock-free atomic rather than a volatile flag.
std::atomic<bool> gStopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "safe to set from a signal handler");

extern "C" void OnStopSignal(int) {
    gStopRequested.store(true, std::memory_order_relaxed);
}

}  // namespace

void RequestLoopStop() {
    gStopRequested.store(true, std::memory_order_relaxed);
}
bool LoopStopRequested() {
    return gStopRequested.load(std::memory_order_relaxed);
}
void ClearLoopStop() {
    gStopRequested.store(false, std::memory_order_relaxed);
}

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and waits elsewhere (the loader, the audio thread) carry on across the signal.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace Orvane
