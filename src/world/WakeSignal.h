#pragma once
// A counter that one thread raises and another waits on: the main thread's waits for the loader
// sleep here and wake whenever the loader posts an image or finishes a file.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Orvane {

class WakeSignal {
public:
    uint64_t Count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return count_;
    }
    void Notify() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++count_;
        }
        cv_.notify_all();
    }
    // Returns once the count has moved past `seen` (at once when it already has).
    void WaitPast(uint64_t seen) {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [&] { return count_ != seen; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    uint64_t count_ = 0;
};

}  // namespace Orvane
