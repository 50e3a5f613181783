// A plain top-level window to host a control in the tests: it hands every WM_NOTIFY to a hook and
// answers WM_GETFONT with the font it is given.
#pragma once

#include <windows.h>

#include <functional>

struct NotifyParent {
    HWND window = NULL;
    HFONT font = NULL;
    std::function<void(WPARAM, NMHDR*)> onNotify;

    NotifyParent(int width, int height)
    {
        static const char kClass[] = "ZuvoTestNotifyParent";
        WNDCLASSA wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
        window = CreateWindowExA(0, kClass, "host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, width,
                                 height, NULL, NULL, wc.hInstance, this);
    }
    ~NotifyParent()
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }

private:
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)lParam)->lpCreateParams);
        NotifyParent* self = (NotifyParent*)GetWindowLongPtrA(window, GWLP_USERDATA);
        if (self != NULL && message == WM_NOTIFY && self->onNotify) {
            self->onNotify(wParam, (NMHDR*)lParam);
            return 0;
        }
        if (self != NULL && message == WM_GETFONT)
            return (LRESULT)self->font;
        return DefWindowProcA(window, message, wParam, lParam);
    }
};

// A 32-bit top-down DIB section selected into a memory DC, for painters to draw into.
struct PixelCanvas {
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    HGDIOBJ old = NULL;
    unsigned* bits = NULL;
    int width, height;

    PixelCanvas(int w, int h) : width(w), height(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* pixels = NULL;
        bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &pixels, NULL, 0);
        bits = (unsigned*)pixels;
        dc = CreateCompatibleDC(NULL);
        old = SelectObject(dc, bitmap);
    }
    ~PixelCanvas()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // The pixel as a COLORREF.
    COLORREF at(int x, int y) const
    {
        GdiFlush();
        unsigned p = bits[y * width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
};
