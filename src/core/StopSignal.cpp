#include "core/StopSignal.h"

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
    int64_t none = 0;
    gStopNanoseconds.compare_exchange_strong(none, SteadyNanoseconds());
    return !gStopRequested.exchange(true);
}

std::mutex& ListenersMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<const StopListener*>& Listeners() {
    static std::vector<const StopListener*> listeners;
    return listeners;
}

void TellListeners() {
    std::lock_guard<std::mutex> lock(ListenersMutex());
    for (const StopListener* listener : Listeners())
        listener->Run();
}

extern "C" void OnStopSignal(int) {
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
        if (pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        // The reading end blocks: the thread sleeps until a signal comes.
        fcntl(gSignalPipe[0], F_SETFL, fcntl(gSignalPipe[0], F_GETFL) & ~O_NONBLOCK);
        // It lives as long as the process and holds nothing that needs cleaning up.
        std::thread(SignalThread, gSignalPipe[0]).detach();
    });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Reads and waits elsewhere (the loader, the audio thread) carry on across the signal.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace Orvane
