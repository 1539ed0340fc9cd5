#pragma once
// FIFOs and pipes for tests of code that must refuse them, made so that code which wrongly
// reads them ends all the same, with a wrong answer, instead of waiting for ever.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace testing_fifo {

// A FIFO made at path (removed at the end). One writer opens it once and closes it at once, so
// that a blocking open for reading goes through and the read that follows finds its end. Code
// that refuses the FIFO leaves the writer waiting; the destructor lets it go.
class LoneFifo {
public:
    explicit LoneFifo(std::string path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) return;
        writer_ = std::thread([this] {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        });
    }
    ~LoneFifo() {
        if (!writer_.joinable()) return;
        // A reader held open while the writer finishes: its open goes through whenever it comes.
        const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (reader >= 0) ::close(reader);
        ::unlink(path_.c_str());
    }
    LoneFifo(const LoneFifo&) = delete;
    LoneFifo& operator=(const LoneFifo&) = delete;

    bool ready() const { return writer_.joinable(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::thread writer_;
};

// A pipe holding bytes (at most a pipe's buffer, 64 KiB), named /proc/self/fd/N by its
// reading end, as a data file name such as ../../proc/self/fd/1 names the pipe on standard
// output. Both ends stay open: a reader that wants more than the bytes would wait.
class FilledPipe {
public:
    explicit FilledPipe(const std::string& bytes) {
        if (::pipe2(fds_, O_CLOEXEC) != 0) {
            fds_[0] = fds_[1] = -1;
            return;
        }
        if (::write(fds_[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            Close();
    }
    ~FilledPipe() { Close(); }
    FilledPipe(const FilledPipe&) = delete;
    FilledPipe& operator=(const FilledPipe&) = delete;

    bool ready() const { return fds_[0] >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fds_[0]); }

private:
    void Close() {
        for (int& fd : fds_) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }
    int fds_[2];
};

}  // namespace testing_fifo
