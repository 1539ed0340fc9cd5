#pragma once
// Opening a file that data names for reading. Only a regular file is opened: a FIFO, a device,
// a terminal or a pipe (a name such as /proc/self/fd/1) could hold the reader forever or give
// bytes without end, and a folder gives none.

#include <cstdint>
#include <string>

namespace Orvane {

class RegularFile {
public:
    enum class Status { Open, CannotOpen, NotRegular };

    RegularFile() = default;
    ~RegularFile() { Close(); }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Opens the file read-only and checks what it is on the opened descriptor, so that a FIFO
    // never blocks the open and nothing can be swapped in between. On failure reason says why,
    // for example "No such file or directory", "is a folder" or "is not a regular file".
    Status Open(const std::string& path, std::string& reason);
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    int64_t Size() const { return size_; }  // bytes, as the open found them

private:
    int fd_ = -1;
    int64_t size_ = 0;
};

}  // namespace Orvane
