// A lowered file size limit, for tests of writes that fail part-way as on a full disk: while
// it lives, any write that would make a file of this process larger than the limit fails
// (EFBIG; the signal the kernel would send is ignored). It works unprivileged, on any file
// system, and ends with the object.
#pragma once

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#ifdef _WIN32
// A Windows program has no file size limit to lower: a test of a write that fails part-way skips
// there, after what it checked before.
#define SKIP_WITHOUT_FILE_LIMIT() GTEST_SKIP() << "a Windows program cannot lower its file size limit"
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long long) {}
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};
#else
#define SKIP_WITHOUT_FILE_LIMIT() static_cast<void>(0)
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit lower = saved;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved;
    void (*oldHandler)(int);
};
#endif
