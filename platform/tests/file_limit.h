// A lowered file size limit, for tests of writes that fail part-way as on a full disk: while a
// FileSizeLimit lives, any write that would make a file of this process larger than the limit
// fails (EFBIG; the signal the kernel would send is ignored). It works unprivileged, on any file
// system, and ends with the object; withFileLimit runs one write so and gives its result.
//
// A Windows program that Wine runs is a Linux process as well: there the limit and the signal are
// set through the Linux calls themselves (prlimit64 and rt_sigaction), and the program's file
// calls, which Wine makes in the process, fail as they would on a full disk. Under Windows itself
// there is no such limit, and SKIP_WITHOUT_FILE_LIMIT skips the test.
#pragma once

#include <functional>
#ifdef _WIN32
#include <cstdint>
#include <windows.h>
#else
#include <csignal>
#include <sys/resource.h>
#endif

#ifdef _WIN32
namespace filelimit
{
struct LinuxLimit {
    uint64_t current, maximum;
};
struct LinuxAction {
    uint64_t handler, flags, restorer, mask;
};
// A Windows program's long has 32 bits: the calls take 64-bit words.
const int64_t kPrlimit64 = 302, kRtSigaction = 13, kFileSize = 1, kSignalFileSize = 25, kIgnore = 1;

inline int64_t linuxCall(int64_t number, int64_t a, int64_t b, int64_t c, int64_t d)
{
    int64_t result;
    register int64_t r10 asm("r10") = d;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10)
                 : "rcx", "r11", "memory");
    return result;
}

inline bool underWine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
} // namespace filelimit

#define SKIP_WITHOUT_FILE_LIMIT()                                                                            \
    if (!filelimit::underWine())                                                                             \
    GTEST_SKIP() << "a Windows program has no file size limit to lower outside Wine"

class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long long bytes) : active(filelimit::underWine())
    {
        using namespace filelimit;
        if (!active)
            return;
        LinuxAction ignore = {kIgnore, 0, 0, 0};
        linuxCall(kRtSigaction, kSignalFileSize, reinterpret_cast<intptr_t>(&ignore),
                  reinterpret_cast<intptr_t>(&savedAction), 8);
        linuxCall(kPrlimit64, 0, kFileSize, 0, reinterpret_cast<intptr_t>(&saved));
        LinuxLimit lower = saved;
        lower.current = bytes;
        linuxCall(kPrlimit64, 0, kFileSize, reinterpret_cast<intptr_t>(&lower), 0);
    }
    ~FileSizeLimit()
    {
        using namespace filelimit;
        if (!active)
            return;
        linuxCall(kPrlimit64, 0, kFileSize, reinterpret_cast<intptr_t>(&saved), 0);
        linuxCall(kRtSigaction, kSignalFileSize, reinterpret_cast<intptr_t>(&savedAction), 0, 8);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    bool active;
    filelimit::LinuxLimit saved = {};
    filelimit::LinuxAction savedAction = {};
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

// Runs `write` with files limited to `limit` bytes and gives its result.
inline int withFileLimit(unsigned long long limit, const std::function<int()>& write)
{
    FileSizeLimit lowered(limit);
    return write();
}
