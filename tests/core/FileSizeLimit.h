#pragma once
// A limit on the size of the files this process writes, so that a write past it fails part way
// through (SIGXFSZ is ignored meanwhile). Kept for the life of the object or from Set to Clear.

#include <sys/resource.h>

#include <csignal>

namespace edt {

class FileSizeLimit {
public:
    FileSizeLimit() = default;
    explicit FileSizeLimit(rlim_t bytes) { Set(bytes); }
    ~FileSizeLimit() { Clear(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    void Set(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        set_ = true;
    }
    void Clear() {
        if (!set_) return;
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
        set_ = false;
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool set_ = false;
};

}  // namespace edt
