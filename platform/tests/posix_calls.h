// The POSIX calls the test programs make for their scratch folders and environment, and the
// constants of <cmath> they use (M_PI), on the C runtime of a Windows program, which lacks them.
// The Windows build gives this header to every Win32 test program ahead of its own (-include);
// elsewhere it adds nothing.
#pragma once

#ifdef _WIN32
#define _USE_MATH_DEFINES
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <direct.h>
#include <io.h>
#include <process.h>

// mkdir with the mode argument of POSIX, which a Windows folder has no use for.
inline int mkdir(const char* path, int)
{
    return _mkdir(path);
}

// Replaces the template's trailing XXXXXX by a name not taken yet and makes that folder; nullptr
// (errno set) when the template is not one or no folder could be made.
inline char* mkdtemp(char* tmpl)
{
    size_t len = strlen(tmpl);
    if (len < 6 || strcmp(tmpl + len - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    static uint32_t counter;
    for (int attempt = 0; attempt < 100; ++attempt) {
        uint32_t bits =
            (uint32_t)time(nullptr) * 2654435761u ^ (uint32_t)_getpid() << 12 ^ ++counter * 40503u;
        static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        for (int i = 0; i < 6; ++i) {
            tmpl[len - 6 + i] = digits[bits % 36];
            bits /= 36;
        }
        if (_mkdir(tmpl) == 0)
            return tmpl;
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

inline int setenv(const char* name, const char* value, int overwrite)
{
    if (!overwrite && getenv(name))
        return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

// An empty value removes the variable from a Windows program's environment.
inline int unsetenv(const char* name)
{
    return _putenv_s(name, "") == 0 ? 0 : -1;
}
#endif
