// The optional debug-log library "Pomrel.Dll": bound by name at start-up and released at exit, its
// trace entries then receive the developer traces of platform/debuglog.h. The library is reached
// through a loader (load by name, look up an entry, release), the system's by default; tests install
// their own with debugLogSetLoader.
#pragma once

#include "platform/debuglog.h"

// The optional entries of the library.
typedef int(__cdecl* DebugLogEntryFn)();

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
