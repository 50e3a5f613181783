// What the tests' voice host library records of the calls it gets, read by the tests through its
// entry "svl_test_log".
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

typedef LRESULT(CALLBACK* SvlNotifyFn)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct SvlLog {
    int inits, opens;
    LPARAM first, second; // the values of the last "_svl_init"
    char dat[MAX_PATH];   // and its data file paths
    char bmp[MAX_PATH];
    SvlNotifyFn notify; // and its notification function
    LPARAM openValue;   // the value of the last "_svl_open"
    int x, y;           // and its position
    HWND window;        // the window it opened
};

typedef const SvlLog*(__cdecl* SvlTestLogFn)();
// Calls the notification function as the host does: a recognised command, or the window closing.
typedef LRESULT(__cdecl* SvlTestCommandFn)(WPARAM command);
typedef LRESULT(__cdecl* SvlTestCloseFn)();
