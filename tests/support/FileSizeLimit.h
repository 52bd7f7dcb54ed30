#pragma once
// A disk that fills up in the middle of a write, without mounting anything: while a TFileSizeLimit
// lives, no regular file this process writes may grow past the limit. A write that would take a file
// past it writes the bytes that fit and the next one fails with EFBIG, as on a disk that filled up
// part-way. SIGXFSZ, which the system raises then and which would end the process, is ignored
// meanwhile. The limit holds for every thread of the process, so keep it around the writes meant to
// fail; both the limit and the signal's handling are restored when it goes.
#include <csignal>
#include <sys/resource.h>
#include <sys/types.h>

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(off_t bytes)
    {
        FSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
        FRead = ::getrlimit(RLIMIT_FSIZE, &FSaved) == 0;
        rlimit limit = FSaved;
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        FOk = FRead && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit()
    {
        if (FRead)
            ::setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FSavedHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    // Whether the limit is in force (a test that finds it is not has nothing to show).
    bool Ok() const { return FOk; }

private:
    rlimit FSaved{};
    void (*FSavedHandler)(int) = SIG_DFL;
    bool FRead = false;
    bool FOk = false;
};
