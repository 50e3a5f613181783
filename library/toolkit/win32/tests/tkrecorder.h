// Helpers of the toolkit's window tests: a top-level window that records every message it is sent
// (and answers from a table), and the toolkit context pointed at the resource library.
#pragma once

#include "library/toolkit/win32/toolkit.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Kept in a namespace of their own: other toolkit test files of the same program have helpers of
// these names.
namespace tktest
{

struct Recorded {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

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

// Delivers the messages waiting for this thread (posted ones included).
inline void pumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Writes the pixels of a screen rectangle as a 24-bit BMP file (for screenshots checked by eye).
inline void saveScreen(const RECT& r, const char* path)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    DWORD rowBytes = (w * 3 + 3) & ~3u, size = rowBytes * h;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + size;
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(&file, sizeof(file), 1, f);
        std::fwrite(&info.bmiHeader, sizeof(BITMAPINFOHEADER), 1, f);
        std::fwrite(bits, size, 1, f);
        std::fclose(f);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

} // namespace tktest
