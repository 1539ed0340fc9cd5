#pragma once
// Posts analytics batches on a worker thread, one after another in the order they were handed
// over, so that neither the start of the game nor any frame waits on the network. The end of
// the run waits for what is left, within one time budget.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "logging/HttpTransfer.h"

namespace Orvane {

struct EventPost {
    std::string url;
    std::string body;
    std::string headerLine;
    HttpTimeouts timeouts;
    // Told the outcome on the worker thread; a post dropped for want of time is told so too.
    std::function<void(const HttpResult&)> report;
};

class EventSender {
public:
    EventSender() = default;
    ~EventSender();  // Finish with no time left
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    // Queues the post; the worker starts with the first one.
    void Send(EventPost post);
    // Waits until every post handed over so far is done (tests).
    void Wait();
    // Lets the posts still queued go out within budget from now: each transfer is held to the
    // time left, and one that cannot start in time is dropped. Returns once the worker has
    // ended; the sender takes posts again afterwards.
    void Finish(std::chrono::milliseconds budget);

private:
    using Clock = std::chrono::steady_clock;

    void Work();
    // The post's time-outs cut to what is left of the budget; false when nothing is left.
    bool FitToDeadline(HttpTimeouts& timeouts) const;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<EventPost> queue_;
    bool busy_ = false;       // a post is under way
    bool finishing_ = false;  // the worker ends once the queue is empty
    bool hasDeadline_ = false;
    Clock::time_point deadline_;
    std::thread worker_;
};

}  // namespace Orvane
