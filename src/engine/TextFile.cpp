/*
 * Builds paths with forward slashes, reads a whole file into a string and replaces a file in one
 * step. Reading reports its outcome as a FileRead value and prints nothing, while writing prints
 * the cause to stderr and returns false.
 */
#include "engine/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Orvane {

std::string ForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Joins the parts without adding a separator, so a folder must end in its own slash: "data" and
// "a.xml" give "dataa.xml".
std::string ResolvePath(const std::string& folder, const std::string& file) {
    return ForwardSlashes(folder + file);
}

FileRead ReadWholeFile(const std::string& path, std::string& text) {
    text.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return FileRead::CannotOpen;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        text.clear();
        return FileRead::CannotRead;
    }
    return FileRead::Ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& text) {
    // Lies beside the target, since a rename cannot cross file systems.
    std::string temporary = path + ".tmp" + std::to_string(::getpid());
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
        // write may take fewer bytes than asked: with 10 left and 4 written, data moves on by 4
        // and the loop goes round for the other 6. An interrupted call is repeated.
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
    // Runs after a failed write too, so that the descriptor is not leaked, and keeps an earlier
    // error if there is one.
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

}  // namespace Orvane
