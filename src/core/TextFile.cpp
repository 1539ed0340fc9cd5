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

#include "platform/RegularFile.h"

namespace Orvane {

std::string ForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string ResolvePath(const std::string& folder, const std::string& file) {
    return ForwardSlashes(folder + file);
}

FileRead ReadWholeFile(const std::string& path, std::string& text, std::string* reason) {
    return ReadFileUntil(path, text, nullptr, reason);
}

FileRead ReadFileUntil(const std::string& path, std::string& text,
                       const std::function<bool(const std::string&)>& enough, std::string* reason) {
    text.clear();
    auto fail = [&](FileRead result, const std::string& why) {
        text.clear();
        if (reason) *reason = why;
        return result;
    };
    RegularFile file;
    std::string why;
    switch (file.Open(path, why)) {
        case RegularFile::Status::Open:
            break;
        case RegularFile::Status::CannotOpen:
            return fail(FileRead::CannotOpen, why);
        case RegularFile::Status::NotRegular:
            return fail(FileRead::CannotRead, why);
    }
    const int fd = file.Descriptor();
    try {
        // A caller that stops early should not pay for the whole file up front.
        if (!enough) text.reserve(static_cast<size_t>(file.Size()));
        char chunk[65536];
        size_t askAt = sizeof chunk;
        for (;;) {
            if (enough && text.size() >= askAt) {
                if (enough(text)) break;
                askAt = text.size() * 2;
            }
            const ssize_t got = ::read(fd, chunk, sizeof chunk);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EINTR) continue;
                return fail(FileRead::CannotRead, std::strerror(errno));
            }
            text.append(chunk, static_cast<size_t>(got));
        }
    } catch (const std::bad_alloc&) {
        return fail(FileRead::CannotRead, "too large to hold in memory");
    }
    return FileRead::Ok;
}

namespace {

constexpr const char* kTemporaryMark = ".tmp";
// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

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

// The file a write to path replaces: path itself, or the end of its chain of symbolic links
// (which need not exist yet). False with the reason for a chain that does not end.
bool LinkTarget(const std::string& path, std::string& target, std::string& error) {
    namespace fs = std::filesystem;
    fs::path file(path);
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = file.string();
            return true;
        }
        std::error_code readError;
        const fs::path next = fs::read_symlink(file, readError);
        if (readError) {
            error = path + ": the link cannot be followed (" + readError.message() + ")";
            return false;
        }
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    error = path + ": cannot be written (" + std::strerror(ELOOP) + ")";
    return false;
}

bool ProtectedMode(const std::string& file, const struct stat& info) {
    constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    return (info.st_mode & kAnyWrite) == 0 || ::access(file.c_str(), W_OK) != 0;
}

int RemoveStaleTemporariesOf(const std::string& file) {
    namespace fs = std::filesystem;
    const fs::path target(file);
    const std::string prefix = target.filename().string() + kTemporaryMark;
    std::error_code error;
    fs::directory_iterator entry(
        target.parent_path().empty() ? fs::path(".") : target.parent_path(), error);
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

// Writes all of text to fd; 0 or the errno of the failure.
int WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return 0;
}

// Renames from to to unless to exists; 0 or the errno of the failure (EEXIST when taken).
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot do it in one step: looked at, then renamed.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        else
            std::fprintf(stderr, "%s\n", why.c_str());
        return false;
    };
    std::string target, why;
    if (!LinkTarget(path, target, why)) return fail(why);
    RemoveStaleTemporariesOf(target);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && S_ISREG(old.st_mode) && ProtectedMode(target, old))
        return fail(path + ": is read-only; it was not saved");

    const std::string temporary = TemporaryName(target, ::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail(temporary + ": cannot be written (" + std::strerror(errno) + ")");
    // The file the player set up keeps its permissions (the umask would decide otherwise).
    int failure = 0;
    if (replacing && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 0777) != 0) failure = errno;
    if (failure == 0) failure = WriteAll(fd, text);
    // On the disk before the rename, so that a crash cannot put an empty file in place of
    // the old one.
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        std::remove(temporary.c_str());
        return fail(temporary + ": writing failed (" + std::strerror(failure) + ")");
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        std::remove(temporary.c_str());
        return fail(path + ": cannot replace the file (" + std::strerror(renameError) + ")");
    }
    return true;
}

bool IsWriteProtected(const std::string& path) {
    std::string target, error;
    if (!LinkTarget(path, target, error)) return false;
    struct stat info {};
    return ::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ProtectedMode(target, info);
}

int RemoveStaleTemporaries(const std::string& path) {
    std::string target, error;
    return RemoveStaleTemporariesOf(LinkTarget(path, target, error) ? target : path);
}

bool MoveAside(const std::string& path, const std::string& mark, std::string& moved,
               std::string& error) {
    // Enough for every failed start a player could have; the count stays bounded all the same.
    constexpr int kMaxKept = 1000;
    std::string target;
    if (!LinkTarget(path, target, error)) return false;
    for (int n = 0; n < kMaxKept; ++n) {
        moved = target + mark + (n == 0 ? std::string() : "." + std::to_string(n));
        const int failure = RenameWithoutReplacing(target, moved);
        if (failure == 0) return true;
        if (failure != EEXIST) {
            error = path + ": cannot be moved aside (" + std::strerror(failure) + ")";
            return false;
        }
    }
    error = path + ": cannot be moved aside (" + std::to_string(kMaxKept) +
            " earlier copies are kept already)";
    return false;
}

}  // namespace Orvane
