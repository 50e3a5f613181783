// The voice-command host binding: an outside library ("sorvel.dll", loaded from the program's
// folder) that shows its own window and turns spoken commands into command numbers. The binding
// hands it the paths of its two data files (".dat" and ".bmp" beside it), opens its window at the
// position remembered in the ini file ([system] "VoiceComdHost") and passes the commands on to the
// caller's callback. The library is never unloaded. Module state; one UI thread.
#pragma once

#include "library/toolkit/win32/toolkit.h"

// The caller's command callback and the host's notification function: window-procedure-like.
typedef LRESULT(CALLBACK* VoiceCommandFn)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The host's entry points.
typedef int(__cdecl* SvlInitFn)(LPARAM first, LPARAM second, const char* datPath, const char* bmpPath,
                                VoiceCommandFn notify);
typedef HWND(__cdecl* SvlOpenFn)(LPARAM value, int x, int y);
typedef int(__cdecl* SvlCloseFn)();

// Remembers the ini file's path. 0.
int voiceHostSetIniPath(const char* path);
// Binds the host and initialises it with the two values and the data paths. 0, 1 when the library
// cannot be loaded, 2 when an entry point is missing.
int voiceHostLoad(LPARAM first, LPARAM second, VoiceCommandFn callback);
// Opens the host's window at the remembered position. 0, 1 when the host is not bound, 2 when no
// window was opened.
int voiceHostOpen(LPARAM value);
// The host window (null when none is open).
HWND voiceHostWindow();
// The notification function handed to the host (tests call it as the host would).
LRESULT CALLBACK voiceHostNotify(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Forgets the binding (the library stays loaded), for tests.
void voiceHostReset();
