#pragma once
// Caps the size any file of this process may grow to, for as long as the
// cap lives, so that writing past it fails with EFBIG (for root too)
// instead of raising SIGXFSZ: a disk that fills up, made to order.

#include <csignal>
#include <sys/resource.h>

namespace rukimo::testing {

class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        capped_ = ::getrlimit(RLIMIT_FSIZE, &previous_) == 0;
        rlimit cap = previous_;
        cap.rlim_cur = bytes;
        capped_ = capped_ && ::setrlimit(RLIMIT_FSIZE, &cap) == 0;
    }
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;
    ~FileSizeCap()
    {
        if (capped_)
            ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    bool capped() const { return capped_; }
private:
    rlimit previous_{};
    bool capped_ = false;
    void (*previousSignal_)(int) = nullptr;
};

}  // namespace rukimo::testing
