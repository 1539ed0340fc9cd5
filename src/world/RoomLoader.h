#pragma once
// The loader thread: takes room file names from a queue and loads them one after another, ahead
// of the player. The main thread meets it only through the queue, the abort flag, the
// rooms-loaded index, the room-loaded signal and its waits; nothing here spins.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "world/WakeSignal.h"

namespace Orvane {

class RoomLoader {
public:
    // Loads one room file as the room of that index; runs on the loader thread.
    using LoadFile = std::function<void(const std::string& file, int roomIndex)>;
    // Main-thread work done on every wake of a wait (serving the texture hand-off).
    using Service = std::function<void()>;

    ~RoomLoader();

    void Start(LoadFile load);
    void Stop();  // ends the thread once its current file is done or given up
    bool Running();

    void Queue(const std::string& file);
    void ClearQueue();
    size_t QueueLength();

    // Waits until the loader is idle and keeps it idle until Resume.
    void HoldIdle(const Service& service);
    void Resume();
    // Waits until every queued file is loaded.
    void WaitUntilDone(const Service& service);

    // Waits until the room of that index is loaded; false when a stop request (see
    // SetStopCheck) ended the wait first. An error caught on the loader thread is rethrown here.
    bool WaitForRoom(int index, const Service& service);
    // What WaitForRoom asks on every wake whether the program is to end; whoever raises it
    // must also raise wake, so the wait sees it.
    void SetStopCheck(std::function<bool()> stopRequested);
    // Rethrows an error caught on the loader thread, once.
    void RethrowError();

    int RoomsLoaded() const { return roomsLoaded_; }
    void SetRoomsLoaded(int index);  // only while the loader is held idle
    // True once after every batch of files the loader finished.
    bool TakeRoomLoadedSignal();

    std::atomic<bool> abort{false};  // the file in progress gives up at its next element
    WakeSignal wake;                 // raised whenever the loader finishes a file or posts an image

private:
    void Body(LoadFile load);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::string> queue_;
    bool running_ = false;
    bool busy_ = false;  // working through the queue
    bool held_ = false;  // the main thread keeps the loader idle
    bool roomLoaded_ = false;
    std::atomic<int> roomsLoaded_{-1};
    std::exception_ptr error_;
    std::function<bool()> stopRequested_;
};

}  // namespace Orvane
