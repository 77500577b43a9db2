#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives no file of the process may grow beyond a few bytes: a write
// past that is cut short and then fails (as on a full disk) instead of
// stopping the process. Files already larger stay readable.
class TSmallFilesOnly {
public:
    TSmallFilesOnly()
    {
        FHadLimit = getrlimit(RLIMIT_FSIZE, &FOld) == 0;
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FOld;
        limit.rlim_cur = kBytes;
        FSet = FHadLimit && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TSmallFilesOnly()
    {
        if (FSet)
            (void)setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TSmallFilesOnly(const TSmallFilesOnly&) = delete;
    TSmallFilesOnly& operator=(const TSmallFilesOnly&) = delete;
    [[nodiscard]] bool Set() const { return FSet; }

    static constexpr rlim_t kBytes = 64;

private:
    rlimit FOld{};
    bool FHadLimit = false;
    bool FSet = false;
    void (*FOldHandler)(int) = SIG_DFL;
};
