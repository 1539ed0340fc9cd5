/*
 * Hands posts from the calling threads to one worker thread through queue_, with mutex_ guarding
 * the queue and the flags and changed_ waking whoever waits on them. Send starts the worker when
 * none is running; Work takes posts from the front, transfers them with the lock released and
 * reports each result. Finish sets a deadline, joins the worker and clears the flags, so that a
 * later Send can start a new one.
 */
#include "logging/EventSender.h"

#include <algorithm>

namespace Orvane {

EventSender::~EventSender() {
    Finish(std::chrono::milliseconds(0));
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

void EventSender::Finish(std::chrono::milliseconds budget) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!worker_.joinable()) return;
        finishing_ = true;
        hasDeadline_ = true;
        deadline_ = Clock::now() + budget;
    }
    changed_.notify_all();
    // Bounded: the post under way started before now with at most the full budget, and every
    // later one is held to the time left.
    worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = false;
    hasDeadline_ = false;
}

bool EventSender::FitToDeadline(HttpTimeouts& timeouts) const {
    const long left = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count());
    if (left < 1) return false;  // a time-out of 0 would mean none at all
    // With 1200 ms left, the default limits of 5000 in total and 2000 to connect both become 1200.
    timeouts.totalMs = std::min(timeouts.totalMs, left);
    timeouts.connectMs = std::min(timeouts.connectMs, timeouts.totalMs);
    return true;
}

void EventSender::Work() {
    HttpTransfer transfer;  // made and used on this thread only
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return !queue_.empty() || finishing_; });
        if (queue_.empty()) break;
        EventPost post = std::move(queue_.front());
        queue_.pop_front();
        HttpTimeouts timeouts = post.timeouts;
        const bool inTime = !hasDeadline_ || FitToDeadline(timeouts);
        // Set before the lock is released: Wait would otherwise see an empty queue and return
        // while this post is still under way.
        busy_ = true;
        lock.unlock();
        HttpResult result;
        if (inTime)
            result = transfer.Post(post.url, post.body, post.headerLine, timeouts);
        else
            result.error = "no time was left to send it before the end";
        // Called without the lock, so a report may itself call Send.
        if (post.report) post.report(result);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace Orvane
