#pragma once
// One blocking HTTP transfer handle (libcurl easy interface), reusable for several requests.

#include <cstddef>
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

private:
    HttpResult Perform(const std::string& url, const std::string* body,
                       const std::string& headerLine, const HttpTimeouts& timeouts);

    void* handle_ = nullptr;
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
