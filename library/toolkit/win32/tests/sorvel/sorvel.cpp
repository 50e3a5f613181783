// The voice host library of the tests, in place of the real one (which is not part of the
// program): it records the calls of the binding, opens a plain window at the position it is given
// and calls the notification function as the host does when a command is recognised or its window
// closes.
#include "sorvellog.h"

#include <cstring>

namespace
{
SvlLog gLog;
} // namespace

extern "C" {

int __cdecl svl_init(LPARAM first, LPARAM second, const char* dat, const char* bmp, SvlNotifyFn notify)
{
    gLog.inits++;
    gLog.first = first;
    gLog.second = second;
    lstrcpynA(gLog.dat, dat ? dat : "", MAX_PATH);
    lstrcpynA(gLog.bmp, bmp ? bmp : "", MAX_PATH);
    gLog.notify = notify;
    return 0;
}

HWND __cdecl svl_open(LPARAM value, int x, int y)
{
    gLog.opens++;
    gLog.openValue = value;
    gLog.x = x;
    gLog.y = y;
    gLog.window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "Voice host", WS_POPUP | WS_CAPTION, x, y, 200,
                                  80, nullptr, nullptr, nullptr, nullptr);
    return gLog.window;
}

int __cdecl svl_close()
{
    if (gLog.window)
        DestroyWindow(gLog.window);
    gLog.window = nullptr;
    return 0;
}

const SvlLog* __cdecl svl_test_log()
{
    return &gLog;
}

LRESULT __cdecl svl_test_command(WPARAM command)
{
    return gLog.notify ? gLog.notify(gLog.window, WM_COMMAND, command, 0) : -1;
}

LRESULT __cdecl svl_test_close()
{
    return gLog.notify ? gLog.notify(gLog.window, WM_CLOSE, 0, 0) : -1;
}
}
