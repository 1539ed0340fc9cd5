#pragma once
// Posts analytics batches on a worker thread, one after another in the order they were handed
// over, so that neither the start of the game nor any frame waits on the network. The end of
// the run waits for what is left, within one time budget.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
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

using SteadyClock = std::chrono::steady_clock;

// The moment the transfers at the end of the run must be over: the budget counts from the
// request to end the program when there was one (else from now), and its last tenth is kept
// for the rest of the exit, so the program is gone within the budget of the request.
SteadyClock::time_point EndOfRunDeadline(SteadyClock::time_point now,
                                         std::optional<SteadyClock::time_point> quitRequested,
                                         std::chrono::milliseconds budget);

// Cuts the time-outs to what is left before the deadline; false when nothing is left.
bool FitToDeadline(HttpTimeouts& timeouts, SteadyClock::time_point deadline,
                   SteadyClock::time_point now);

class EventSender {
public:
    EventSender() = default;
    ~EventSender();  // Finish with no time left: the post under way is given up
    EventSender(const EventSender&) = delete;
    EventSender& operator=(const EventSender&) = delete;

    // Queues the post; the worker starts with the first one.
    void Send(EventPost post);
    // Waits until every post handed over so far is done (tests).
    void Wait();
    // Lets the posts still queued go out until the deadline: the post under way is cut off
    // there, each later one is held to the time left, and one that cannot start in time is
    // dropped. Returns once the worker has ended; the sender takes posts again afterwards.
    void Finish(SteadyClock::time_point deadline);

private:
    using Clock = SteadyClock;

    void Work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<EventPost> queue_;
    bool busy_ = false;       // a post is under way
    bool finishing_ = false;  // the worker ends once the queue is empty
    bool hasDeadline_ = false;
    Clock::time_point deadline_;
    HttpCancel cancel_;  // the worker's transfers end at the deadline
    std::thread worker_;
};

}  // namespace Orvane
