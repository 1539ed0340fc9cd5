/*
 * A small HTTP server for tests, which takes requests on a loopback port, records them and sends
 * back what a handler returns. One thread accepts, reads, records and answers, one connection at a
 * time, while test threads read the record under a mutex. A pipe watched beside each socket lets
 * the destructor wake that thread from any wait for input. Without a handler, connections stay
 * open unanswered until the server is destroyed.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace OrvaneTest {

namespace {

// Port 0 lets the system pick a free port, and getsockname then tells which one, in network byte
// order. The socket is bound but not yet listening, and the caller must close it.
int BindLoopback(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        throw std::runtime_error("bind failed");
    }
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const char* Reason(int status) {
    return status < 400 ? "OK" : "Error";
}

}  // namespace

// Header names match in any letter case. The name should include its colon, and the rest of the
// line comes back untouched: "Content-Type:" on "content-type: a/b" gives " a/b". The first match
// wins; an empty string means no such header or nothing after it.
std::string HttpRequest::RawHeaderAfter(const std::string& name) const {
    std::string wanted = Lower(name);
    for (const std::string& line : headerLines) {
        if (Lower(line.substr(0, wanted.size())) == wanted) return line.substr(wanted.size());
    }
    return "";
}

TestHttpServer::TestHttpServer(std::function<HttpAnswer(const HttpRequest&)> handler)
    : handler_(std::move(handler)) {
    listenFd_ = BindLoopback(port_);
    // Listening starts before the thread does, so a client may connect as soon as the constructor
    // returns and wait in the queue.
    listen(listenFd_, 8);
    if (pipe(stopPipe_) != 0) throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer() {
    char stop = 's';
    (void)!write(stopPipe_[1], &stop, 1);
    // The thread uses the descriptors and the held list, so it must have ended before they are
    // closed.
    thread_.join();
    for (int fd : heldConnections_)
        close(fd);
    close(listenFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

std::string TestHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<HttpRequest> TestHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<HttpRequest> TestHttpServer::WaitForRequests(std::size_t count,
                                                         std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The lock is released while waiting, so Serve can add requests. When the limit runs out,
    // fewer than count may be returned.
    requestRead_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
    return requests_;
}

bool TestHttpServer::WaitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    while (true) {
        int ready = poll(fds, 2, -1);
        if (ready < 0) continue;
        // Stop is checked first and wins over waiting data. The byte is never read from the pipe,
        // so each later call returns false too.
        if (fds[1].revents) return false;
        // A hang-up or socket error also counts as readable; the accept or recv that follows
        // reports it.
        if (fds[0].revents) return true;
    }
}

bool TestHttpServer::ReadRequest(int connection, HttpRequest& request) {
    std::string data;
    std::size_t headerEnd = std::string::npos;
    std::size_t bodyLength = 0;
    char buffer[4096];
    while (true) {
        // The 4 is the blank-line mark "\r\n\r\n". With headerEnd at 100 and a body of 20, reading
        // goes on until 124 bytes are there.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength) break;
        if (!WaitReadable(connection)) return false;
        ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        data.append(buffer, static_cast<std::size_t>(got));
        if (headerEnd == std::string::npos) {
            // The search covers all data so far, so a mark split between two reads is still found.
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd == std::string::npos) continue;
            std::size_t lineStart = 0;
            std::size_t lineEnd = data.find("\r\n");
            std::string requestLine = data.substr(0, lineEnd);
            std::size_t space1 = requestLine.find(' ');
            std::size_t space2 = requestLine.find(' ', space1 + 1);
            request.method = requestLine.substr(0, space1);
            request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
            lineStart = lineEnd + 2;
            while (lineStart < headerEnd) {
                lineEnd = data.find("\r\n", lineStart);
                std::string line = data.substr(lineStart, lineEnd - lineStart);
                request.headerLines.push_back(line);
                if (Lower(line.substr(0, 15)) == "content-length:") {
                    // stoul skips the space after the colon. Without this header the length stays
                    // 0 and the request has no body.
                    bodyLength = std::stoul(line.substr(15));
                }
                lineStart = lineEnd + 2;
            }
        }
    }
    request.body = data.substr(headerEnd + 4, bodyLength);
    return true;
}

void TestHttpServer::Serve() {
    while (WaitReadable(listenFd_)) {
        int connection = accept(listenFd_, nullptr, nullptr);
        if (connection < 0) continue;
        HttpRequest request;
        if (!ReadRequest(connection, request)) {
            close(connection);
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Recorded before the handler runs, so a request is seen by waiting tests even if it
            // is never answered.
            requests_.push_back(request);
        }
        requestRead_.notify_all();
        if (!handler_) {
            // The client gets neither an answer nor a close, which lets a test see how it copes
            // with a silent server.
            heldConnections_.push_back(connection);
            continue;
        }
        HttpAnswer answer = handler_(request);
        std::string response =
            "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
            "\r\nContent-Type: application/json\r\nContent-Length: " +
            std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
        std::size_t sent = 0;
        // send may take only part of the data, so the rest is sent in further rounds. MSG_NOSIGNAL
        // turns a client that has gone into an error return instead of a signal that would end the
        // process.
        while (sent < response.size()) {
            ssize_t n =
                send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        close(connection);
    }
}

// The port was free a moment ago and its socket never listened, so a connection to it is refused
// unless another program takes the port meanwhile.
int ClosedPort() {
    int port = 0;
    int fd = BindLoopback(port);
    close(fd);
    return port;
}

}  // namespace OrvaneTest
