#pragma once
// A tiny HTTP/1.1 server on the loopback address for the analytics tests: one thread, one
// connection at a time, every request recorded.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OrvaneTest {

struct HttpRequest {
    std::string method;
    std::string target;                    // path and query as sent
    std::vector<std::string> headerLines;  // raw, without the line end
    std::string body;

    // The value of the first header line starting with name (case-insensitive), as written
    // after the name; empty when there is none.
    std::string RawHeaderAfter(const std::string& name) const;
};

struct HttpAnswer {
    int status = 200;
    std::string body = "{\"status\":\"ok\"}";
};

class TestHttpServer {
public:
    // Answers every request with what handler returns.
    explicit TestHttpServer(std::function<HttpAnswer(const HttpRequest&)> handler);
    // Reads every request and never answers, keeping the connection open.
    static TestHttpServer Silent() { return TestHttpServer(nullptr); }
    TestHttpServer(TestHttpServer&& other) = delete;
    ~TestHttpServer();

    int Port() const { return port_; }
    std::string BaseUrl() const;
    std::vector<HttpRequest> Requests() const;
    // Waits until count requests have been read in full (or the time is up) and returns them.
    std::vector<HttpRequest> WaitForRequests(
        std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));

private:
    void Serve();
    bool ReadRequest(int connection, HttpRequest& request);
    bool WaitReadable(int fd);

    std::function<HttpAnswer(const HttpRequest&)> handler_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::vector<int> heldConnections_;
    mutable std::mutex mutex_;
    std::condition_variable requestRead_;
    std::vector<HttpRequest> requests_;
    std::thread thread_;
};

// A loopback port nothing listens on (bound, then closed).
int ClosedPort();

}  // namespace OrvaneTest
