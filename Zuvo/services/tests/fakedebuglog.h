// A debug-log library for the tests, installed through the loader: it records every trace (level,
// format and the text of a "%s" argument) and answers its optional entries with fixed values. Each
// entry can be left out to make the library incomplete.
#pragma once

#include "Zuvo/services/debuglog.h"

#include <cstring>
#include <string>
#include <vector>

namespace fakelog
{
struct Trace {
    int level;
    std::string format;
    std::string text; // the first argument when the format holds "%s"
};

inline std::vector<Trace> traces;
inline bool loadable = true;
inline std::vector<std::string> missing; // entries the library lacks
inline int loads = 0;
inline int releases = 0;
inline int handle = 0;

inline int record(int level, const char* format, __builtin_ms_va_list args)
{
    Trace t{level, format, ""};
    if (std::strstr(format, "%s") != NULL) {
        const char* s = __builtin_va_arg(args, const char*);
        t.text = s != NULL ? s : "(null)";
    }
    traces.push_back(t);
    return 7;
}

#define FAKELOG_LEVEL(n)                                                                                     \
    inline int __cdecl level##n(const char* format, ...)                                                     \
    {                                                                                                        \
        __builtin_ms_va_list args;                                                                           \
        __builtin_ms_va_start(args, format);                                                                 \
        int r = record(n, format, args);                                                                     \
        __builtin_ms_va_end(args);                                                                           \
        return r;                                                                                            \
    }
FAKELOG_LEVEL(2)
FAKELOG_LEVEL(3)
FAKELOG_LEVEL(4)
#undef FAKELOG_LEVEL

inline int __cdecl queryClosed()
{
    return 42;
}
inline int __cdecl uninstall()
{
    return 5;
}
inline int __cdecl other()
{
    return -9;
}

// The name the program last asked to load.
inline std::string loadedName;

// Answers only a full path whose file is "Pomrel.Dll".
inline void* load(const char* name)
{
    loads++;
    loadedName = name;
    const char* file = std::strrchr(name, '\\');
    return loadable && file != NULL && std::strcmp(file + 1, "Pomrel.Dll") == 0 ? &handle : NULL;
}

inline void* find(void* library, const char* entry)
{
    if (library != &handle)
        return NULL;
    for (const std::string& m : missing)
        if (m == entry)
            return NULL;
    const struct {
        const char* name;
        void* fn;
    } table[] = {{"_debug_mprintf2", (void*)level2},
                 {"_debug_mprintf3", (void*)level3},
                 {"_debug_mprintf4", (void*)level4},
                 {"_debug_install_log_file", (void*)other},
                 {"_debug_uninstall_log_file", (void*)uninstall},
                 {"_debug_write_app_start_end_log", (void*)other},
                 {"_debug_write_exception_infor", (void*)other},
                 {"_debug_wnd_query_closed", (void*)queryClosed}};
    for (const auto& e : table)
        if (std::strcmp(e.name, entry) == 0)
            return e.fn;
    return NULL;
}

inline void release(void*)
{
    releases++;
}

inline const DebugLogLoader loader = {load, find, release};

// Installs the fake library, bound, with an empty record; Uninstall restores the system's loader.
inline void install(bool bind = true)
{
    debugLogUnbind();
    traces.clear();
    loadable = true;
    missing.clear();
    loads = releases = 0;
    debugLogSetLoader(&loader);
    if (bind)
        debugLogBind();
}

inline void uninstallFake()
{
    debugLogUnbind();
    debugLogSetLoader(NULL);
}
} // namespace fakelog
