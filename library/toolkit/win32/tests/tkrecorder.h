// Helpers of the toolkit's window tests beside the shared fixture: a window of its own that records
// the toolkit messages, commands and draw requests it is sent (one per party of a drag), and the
// toolkit context pointed at the resource library.
#pragma once

#include "library/toolkit/win32/tests/toolkitwin_fixture.h"
#include "library/toolkit/win32/toolkit.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A window of its own class that records the messages of interest and answers through `answer`.
class Recorder
{
public:
    explicit Recorder(HWND parent = nullptr, DWORD style = WS_POPUP | WS_VISIBLE, int x = 0, int y = 0,
                      int w = 400, int h = 300, int id = 0)
    {
        static ATOM atom = 0;
        if (!atom) {
            WNDCLASSA c{};
            c.lpfnWndProc = proc;
            c.hInstance = GetModuleHandleA(nullptr);
            c.lpszClassName = "ZuvoTestRecorder";
            c.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
            atom = RegisterClassA(&c);
        }
        window = CreateWindowExA(0, "ZuvoTestRecorder", "recorder", style, x, y, w, h, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                 this);
    }
    ~Recorder()
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }
    // The messages recorded with this number.
    std::vector<Recorded> of(UINT message) const
    {
        std::vector<Recorded> out;
        for (const Recorded& r : log)
            if (r.message == message)
                out.push_back(r);
        return out;
    }
    HWND window = nullptr;
    std::vector<Recorded> log;
    std::function<LRESULT(UINT, WPARAM, LPARAM)> answer;

private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(
                window, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        Recorder* self = reinterpret_cast<Recorder*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self &&
            (message == WM_COMMAND || message == WM_DRAWITEM || (message >= 0x2001 && message <= 0x2106))) {
            self->log.push_back({message, wParam, lParam});
            if (self->answer)
                return self->answer(message, wParam, lParam);
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

// Points the toolkit context at the resource library beside the test program (for its cursors).
inline HINSTANCE toolkitTestInstance()
{
    static HINSTANCE library = LoadLibraryA("zavedaza.dll");
    toolkitContext()->instance = library;
    return library;
}

// Points the toolkit's ini path at that file (captioned panels keep their positions there).
inline void useIniFile(const std::string& path)
{
    static char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "%s", path.c_str());
    toolkitContext()->iniPath = buffer;
}
