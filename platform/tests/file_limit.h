// Runs a write with the process unable to grow a file past a size, as on a full disk.
#pragma once

#include <csignal>
#include <functional>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#ifdef _WIN32
// A Windows program has no file size limit to lower: a test of a write that fails part-way skips
// there, after what it checked before.
#define SKIP_WITHOUT_FILE_LIMIT() GTEST_SKIP() << "a Windows program cannot lower its file size limit"
inline int withFileLimit(unsigned long long, const std::function<int()>& write)
{
    return write();
}
#else
#define SKIP_WITHOUT_FILE_LIMIT() static_cast<void>(0)
// Runs `write` with files limited to `limit` bytes (the signal of a larger write ignored, so the
// write fails instead) and gives its result; the limit and the signal's handler are restored.
inline int withFileLimit(rlim_t limit, const std::function<int()>& write)
{
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit lowered = old;
    lowered.rlim_cur = limit;
    auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &lowered);
    int result = write();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
    return result;
}
#endif
