// What the dialog and control tests share: the resource library as the resource module, a
// top-level window that records the commands it receives, and painting into a 32-bit DIB section
// whose pixels the tests read.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/mfc/winapp.h"

#include <functional>
#include <vector>

namespace dialogtest
{
// The resource library beside the test program becomes the resource module, once.
inline void loadResources()
{
    static HINSTANCE library = NULL;
    if (library != NULL)
        return;
    library = LoadLibraryA("ZuvoRes.dll");
    ASSERT_NE(library, nullptr);
    AfxSetResourceHandle(library);
}

// A command a recording window received: the window, wParam and lParam.
struct Command {
    HWND receiver;
    WPARAM wParam;
    LPARAM lParam;
};
inline std::vector<Command>& commands()
{
    static std::vector<Command> list;
    return list;
}

inline LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        commands().push_back({window, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

// A visible top-level window at (100, 100), 400 x 300, recording its commands.
inline HWND makeRecordingWindow()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA c = {};
        c.lpfnWndProc = recordingProc;
        c.hInstance = GetModuleHandleA(NULL);
        c.lpszClassName = "DialogTestRecorder";
        c.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        RegisterClassA(&c);
        registered = true;
    }
    return CreateWindowExA(0, "DialogTestRecorder", "recorder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                           400, 300, NULL, NULL, GetModuleHandleA(NULL), NULL);
}

// A 32-bit top-down DIB section of `width` x `height` selected into a memory DC: `paint` draws into
// it, then `pixel` reads it back as 0x00BBGGRR.
class Canvas
{
public:
    Canvas(int width, int height) : width_(width), height_(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(NULL);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, (void**)&bits_, NULL, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    RECT rect() const { return {0, 0, width_, height_}; }
    COLORREF pixel(int x, int y) const
    {
        GdiFlush();
        DWORD v = bits_[y * width_ + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // Columns holding at least one pixel of `colour`: first and last, or -1, -1.
    std::pair<int, int> columnsOf(COLORREF colour) const
    {
        int first = -1, last = -1;
        for (int x = 0; x < width_; x++)
            for (int y = 0; y < height_; y++)
                if (pixel(x, y) == colour) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    DWORD* bits_ = nullptr;
};

// Dispatches the thread's pending messages.
inline void pump()
{
    MSG m;
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}
} // namespace dialogtest
