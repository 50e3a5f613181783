// The window classes the editors' tests make their host windows of.
#pragma once

#include <windows.h>

// The name, after registering a class of that name with the window procedure in this program the
// first time it is asked for.
inline const char* testWindowClass(const char* name, WNDPROC proc)
{
    WNDCLASSA wc = {};
    if (!GetClassInfoA(GetModuleHandleA(NULL), name, &wc)) {
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = name;
        RegisterClassA(&wc);
    }
    return name;
}
