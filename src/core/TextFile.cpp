#include "core/TextFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

namespace Orvane {

std::string ForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string ResolvePath(const std::string& folder, const std::string& file) {
    return ForwardSlashes(folder + file);
}

FileRead ReadWholeFile(const std::string& path, std::string& text, std::string* reason) {
    text.clear();
    auto fail = [&](FileRead result, const std::string& why) {
        text.clear();
        if (reason) *reason = why;
        return result;
    };
    // Not held up by a FIFO waiting for a writer (refused below); no effect on plain files.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(FileRead::CannotOpen, std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(FileRead::CannotRead, std::strerror(error));
    }
    // A folder opens for reading but gives no bytes; a FIFO or device might never end.
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return fail(FileRead::CannotRead, "is a folder");
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(FileRead::CannotRead, "is not a regular file");
    }
    try {
        text.reserve(static_cast<size_t>(info.st_size));
        char chunk[65536];
        for (;;) {
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                const int error = errno;
                ::close(fd);
                return fail(FileRead::CannotRead, std::strerror(error));
            }
            text.append(chunk, static_cast<size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return fail(FileRead::CannotRead, "too large to hold in memory");
    }
    ::close(fd);
    return FileRead::Ok;
}

namespace {

constexpr const char* kTemporaryMark = ".tmp";

std::string TemporaryName(const std::string& path, pid_t pid) {
    return path + kTemporaryMark + std::to_string(pid);
}

// The pid a temporary file name of path carries; 0 when the name is not one.
pid_t TemporaryOwner(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<pid_t>(std::stol(digits));
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text) {
    std::string temporary = TemporaryName(path, ::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "%s: cannot be written (%s)\n", temporary.c_str(),
                     std::strerror(errno));
        return false;
    }
    const char* data = text.data();
    size_t left = text.size();
    int error = 0;
    while (left > 0 && error == 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // On the disk before the rename, so that a crash cannot put an empty file in place of
    // the old one.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        std::fprintf(stderr, "%s: writing failed (%s)\n", temporary.c_str(), std::strerror(error));
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot replace the file (%s)\n", path.c_str(),
                     std::strerror(errno));
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

int RemoveStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + kTemporaryMark;
    std::error_code error;
    fs::directory_iterator entry(file.parent_path().empty() ? fs::path(".") : file.parent_path(),
                                 error);
    int removed = 0;
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const pid_t owner = TemporaryOwner(entry->path().filename().string(), prefix);
        if (owner <= 0 || owner == ::getpid()) continue;
        // Only a process that no longer exists is sure not to be writing it.
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        if (fs::remove(entry->path(), removeError)) {
            std::fprintf(stderr, "%s: removed, left by process %d that is gone\n",
                         entry->path().c_str(), static_cast<int>(owner));
            ++removed;
        }
    }
    return removed;
}

}  // namespace Orvane
