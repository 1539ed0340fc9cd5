/*
 * Runs a load callback on one background thread, file by file, while another thread queues names,
 * pauses the work and waits for results. mutex_ guards the queue and the flags; cv_ wakes the
 * loader thread, and wake wakes whoever waits for it. The callback and the service of a wait both
 * run with mutex_ released. An exception from the callback is stored until RethrowError, which
 * WaitForRoom also calls, throws it again.
 */
#include "world/RoomLoader.h"

#include <cstdio>

namespace Orvane {

RoomLoader::~RoomLoader() {
    Stop();
}

// Stop comes first because assigning to a std::thread that is still joinable terminates the
// program. The queue carries over, so names queued before Start are loaded by the new thread.
void RoomLoader::Start(LoadFile load) {
    Stop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = true;
        held_ = false;
        roomLoaded_ = false;
        error_ = nullptr;
    }
    abort = false;
    thread_ = std::thread(&RoomLoader::Body, this, std::move(load));
}

// Does not raise abort itself, so the join lasts as long as the current load unless the caller
// raised it before. Names not yet taken stay queued.
void RoomLoader::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool RoomLoader::Running() {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

void RoomLoader::Body(LoadFile load) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        cv_.wait(lock, [&] { return !running_ || (!held_ && !queue_.empty()); });
        if (!running_) break;
        busy_ = true;
        bool loaded = false;
        while (running_ && !held_ && !queue_.empty()) {
            const std::string file = queue_.front();
            queue_.pop_front();
            // The index follows from the count, not the name: after SetRoomsLoaded(4) the next
            // file is room 5. A load that throws is counted too, so later files keep their
            // indexes.
            const int index = roomsLoaded_ + 1;
            lock.unlock();
            std::exception_ptr error;
            try {
                load(file, index);
            } catch (...) {
                // Handed to the main thread, which ends the program through its error path.
                error = std::current_exception();
            }
            lock.lock();
            if (error && !error_) error_ = error;
            ++roomsLoaded_;
            loaded = true;
            wake.Notify();
        }
        // Set once per run through the queue: three files taken in one go give one signal.
        if (loaded) roomLoaded_ = true;
        busy_ = false;
        cv_.notify_all();
        wake.Notify();
    }
    busy_ = false;
    wake.Notify();
}

void RoomLoader::Queue(const std::string& file) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(file);
    }
    cv_.notify_all();
}

void RoomLoader::ClearQueue() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
}

size_t RoomLoader::QueueLength() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void RoomLoader::HoldIdle(const Service& service) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = true;
    }
    for (;;) {
        // Read before the service and the check: if the loader notifies in between, the count has
        // already moved and WaitPast returns at once, so no wake is lost.
        const uint64_t seen = wake.Count();
        if (service) service();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!busy_) return;
        }
        wake.WaitPast(seen);
    }
}

void RoomLoader::WaitUntilDone(const Service& service) {
    for (;;) {
        const uint64_t seen = wake.Count();
        if (service) service();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A held or stopped loader ends the wait even with names still queued, since it would
            // take none of them.
            if (!busy_ && (queue_.empty() || held_ || !running_)) return;
        }
        wake.WaitPast(seen);
    }
}

void RoomLoader::Resume() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
    }
    cv_.notify_all();
}

void RoomLoader::SetStopCheck(std::function<bool()> stopRequested) {
    std::lock_guard<std::mutex> lock(mutex_);
    stopRequested_ = std::move(stopRequested);
}

bool RoomLoader::WaitForRoom(int index, const Service& service) {
    std::function<bool()> stopRequested;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopRequested = stopRequested_;
    }
    for (;;) {
        const uint64_t seen = wake.Count();
        if (service) service();
        bool done = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done = roomsLoaded_ >= index;
            // With nothing in progress and nothing queued the index cannot rise, so waiting on
            // would hang. The call then returns true, which therefore does not prove that the room
            // was loaded.
            if (!done && (!running_ || (!busy_ && queue_.empty()))) {
                std::fprintf(stderr, "Room loader: %s; not waiting for room %d\n",
                             running_ ? "that room was never queued" : "the loader is not running",
                             index);
                done = true;
            }
        }
        // Looked at after the index: a failed file raises both together, so the error of the
        // room waited for is never left for a later call.
        RethrowError();
        if (done) return true;
        // The loader may be deep in one long object; the program ends without waiting for it.
        if (stopRequested && stopRequested()) return false;
        wake.WaitPast(seen);
    }
}

void RoomLoader::RethrowError() {
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::swap(error, error_);
    }
    if (error) std::rethrow_exception(error);
}

void RoomLoader::SetRoomsLoaded(int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    roomsLoaded_ = index;
}

bool RoomLoader::TakeRoomLoadedSignal() {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool signal = roomLoaded_;
    roomLoaded_ = false;
    return signal;
}

}  // namespace Orvane
