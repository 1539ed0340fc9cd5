#pragma once
// One blocking HTTP transfer handle (libcurl), reusable for several requests, which another
// thread can bring to an end early.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

namespace Orvane {

struct HttpTimeouts {
    long connectMs = 2000;
    long totalMs = 5000;
};

struct HttpResult {
    bool ok = false;
    std::string body;
    std::string error;  // the library's error text when not ok
};

// Lets another thread end the transfers of one HttpTransfer: at once (Cancel) or when a moment
// comes (SetDeadline), whatever the service does. Both hold for later transfers too, until
// Reset. The transfer under way is woken at once, so it never waits for its own time-outs.
class HttpCancel {
public:
    using Clock = std::chrono::steady_clock;

    void Cancel();
    void SetDeadline(Clock::time_point deadline);
    void Reset();

    // Why a transfer must end now (empty when it may go on); waitMs is lowered to the time
    // left before the deadline.
    std::string Reason(Clock::time_point now, long& waitMs);

private:
    friend class HttpTransfer;
    void Attach(void* multi);
    void Detach();
    void WakeLocked();

    std::mutex mutex_;
    bool cancelled_ = false;
    std::optional<Clock::time_point> deadline_;
    void* multi_ = nullptr;  // the transfer under way
};

// Answers larger than this are cut off and the transfer fails.
constexpr std::size_t kMaxAnswerBytes = 16u << 20;

class HttpTransfer {
public:
    HttpTransfer();
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // False when the library could not make a handle.
    bool Valid() const { return handle_ != nullptr; }

    // headerLine is one complete header ("Name:value"). Only https:// URLs, with certificate
    // checks, and plain http:// URLs are accepted; a status of 400 or more is a failure.
    HttpResult Post(const std::string& url, const std::string& body, const std::string& headerLine,
                    const HttpTimeouts& timeouts);
    HttpResult Get(const std::string& url, const std::string& headerLine,
                   const HttpTimeouts& timeouts);

    // Transfers from now on end early when cancel says so; none (the default) for plain ones.
    // cancel must outlive the transfers.
    void SetCancel(HttpCancel* cancel) { cancel_ = cancel; }

private:
    HttpResult Perform(const std::string& url, const std::string* body,
                       const std::string& headerLine, const HttpTimeouts& timeouts);
    // Runs the transfer set up on the handle; a non-empty cut says why it was ended early.
    int Run(std::string& cut);

    void* handle_ = nullptr;
    HttpCancel* cancel_ = nullptr;
};

// The write callback of a transfer: appends the received bytes to the std::string behind
// target and returns how many were taken (fewer ends the transfer once kMaxAnswerBytes is
// reached).
std::size_t AppendToString(char* data, std::size_t size, std::size_t count, void* target);

// Percent-encoding of a query value (everything but RFC 3986's unreserved characters).
std::string UrlEncode(const std::string& text);

// The protocol a URL may use: "https" or "http" from its scheme, empty for anything else.
std::string AllowedProtocol(const std::string& url);

}  // namespace Orvane
