// Developer traces: printf-style entries at three levels (2, 3 and 4) that the optional debug-log
// library receives. The library is bound by name at start-up and released at exit; while it is not
// bound (or when it lacks any of the three trace entries) every entry points at a no-op answering
// 0, from program start on, and callers never depend on the answer. Trace texts name their source
// module and line. One thread.
//
// The library is reached through a loader (load by name, look up an entry, release), the system's
// by default; tests install their own with debugLogSetLoader.
#pragma once

#include <windef.h>

typedef int(__cdecl* DebugTraceFn)(const char* format, ...);
// The optional entries of the library.
typedef int(__cdecl* DebugLogEntryFn)();

// The trace entries by level; level 2 is bound but nothing calls it.
extern DebugTraceFn _debug_mprintf2;
extern DebugTraceFn _debug_mprintf3;
extern DebugTraceFn _debug_mprintf4;

// What every trace entry points at while the library is not bound.
int __cdecl debugLogNoop(const char* format, ...);

// Level 3 and 4 traces for the portable file modules, whose trace hooks use the platform's own
// variadic calling convention: the text is formatted here (at most 1023 characters) and handed
// to the entry bound at the time of the call as one "%s" argument.
int debugLogTrace3(const char* format, ...);
int debugLogTrace4(const char* format, ...);

// Binds the library "Pomrel.Dll": 0 when bound (or already bound), -1 when it cannot be loaded or
// lacks one of the three trace entries (it is then released and every trace stays a no-op).
int debugLogBind();
// Only when bound: the trace entries become no-ops again, the optional entries are forgotten and
// the library is released.
void debugLogUnbind();
bool debugLogIsBound();
// The library's answer to whether its window was closed, 1 without that entry. Called once at
// start-up; the answer is not used.
int debugLogQueryWndClosed();
// The library's log uninstall, 0 without that entry. Called once at exit, before debugLogUnbind.
int debugLogUninstall();

// How the library is reached. Every member is required.
struct DebugLogLoader {
    void* (*load)(const char* name);                 // null when it cannot be loaded
    void* (*find)(void* library, const char* entry); // null when missing
    void (*release)(void* library);
};
// Installs a loader (null: the system's LoadLibrary, GetProcAddress and FreeLibrary). The caller
// keeps it alive while installed; it is not changed while the library is bound.
void debugLogSetLoader(const DebugLogLoader* loader);
