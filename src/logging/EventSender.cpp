/*
 * Posts analytics events one at a time, in the order sent, from a worker thread that the first
 * Send starts. The queue and the busy, finishing and deadline fields are shared under one mutex,
 * and one condition variable announces their changes. Finish lets the worker empty the queue
 * within a deadline and joins it; a later Send starts a new worker.
 */
#include "logging/EventSender.h"

#include <algorithm>

namespace Orvane {

SteadyClock::time_point EndOfRunDeadline(SteadyClock::time_point now,
                                         std::optional<SteadyClock::time_point> quitRequested,
                                         std::chrono::milliseconds budget) {
    // The budget counts from the quit request if that came earlier, and a tenth is held back: with
    // 5000 ms and a request 1000 ms ago, 3500 ms remain.
    const SteadyClock::time_point from =
        quitRequested && *quitRequested < now ? *quitRequested : now;
    return from + budget - budget / 10;
}

bool FitToDeadline(HttpTimeouts& timeouts, SteadyClock::time_point deadline,
                   SteadyClock::time_point now) {
    const long left = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
    if (left < 1) return false;  // a time-out of 0 would mean none at all
    timeouts.totalMs = std::min(timeouts.totalMs, left);
    // Connecting may not outlast the whole transfer: limits of 10000 and 5000 ms with 3000 ms left
    // both become 3000.
    timeouts.connectMs = std::min(timeouts.connectMs, timeouts.totalMs);
    return true;
}

EventSender::~EventSender() {
    Finish(Clock::now());
}

void EventSender::Send(EventPost post) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(post));
    if (!worker_.joinable()) worker_ = std::thread(&EventSender::Work, this);
    changed_.notify_all();
}

void EventSender::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

void EventSender::Finish(SteadyClock::time_point deadline) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!worker_.joinable()) return;
        finishing_ = true;
        hasDeadline_ = true;
        deadline_ = deadline;
    }
    changed_.notify_all();
    // Bounded by the deadline: the post under way is cut off there, and every later one is
    // held to the time left.
    cancel_.SetDeadline(deadline);
    worker_.join();
    cancel_.Reset();
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = false;
    hasDeadline_ = false;
}

void EventSender::Work() {
    HttpTransfer transfer;  // made and used on this thread only
    transfer.SetCancel(&cancel_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !queue_.empty() || finishing_; });
        // Finishing ends the loop only once the queue is empty, so posts that are out of time
        // still get their report.
        if (queue_.empty()) break;
        EventPost post = std::move(queue_.front());
        queue_.pop_front();
        HttpTimeouts timeouts = post.timeouts;
        const bool inTime = !hasDeadline_ || FitToDeadline(timeouts, deadline_, Clock::now());
        busy_ = true;
        // Sending and reporting run unlocked, so Send never waits for the network. busy_ stays set
        // until the report returns, which is why Wait also covers the reports.
        lock.unlock();
        HttpResult result;
        if (inTime)
            result = transfer.Post(post.url, post.body, post.headerLine, timeouts);
        else
            result.error = "no time was left to send it before the end";
        if (post.report) post.report(result);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace Orvane
