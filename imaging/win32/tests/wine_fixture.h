// Fixture of the Wine tests of the imaging layer: the image tests' private folder with Windows
// ("Z:\...") names of its files and the path layer's Wine mapper installed, and a 24-bit top-down
// DIB section in a memory DC to draw into and read back.
#pragma once

#include "imaging/tests/image_fixture.h"
#include "platform/win32/pathfile_win32.h"
#include "test_files.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

class WineImageFiles : public ImageFiles
{
protected:
    void SetUp() override
    {
        pathfileWin32Install();
        ImageFiles::SetUp();
    }
    std::string windowsPath(const std::string& name) const
    {
        std::string p = "Z:" + path(name);
        for (char& c : p)
            if (c == '/')
                c = '\\';
        return p;
    }
};

// A 24-bit top-down DIB section selected into a memory DC; pixels read as RGB.
struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint8_t* bits = nullptr;
    int width, height, stride;
    Surface(int w, int h, uint8_t fill = 0) : width(w), height(h), stride((w * 3 + 3) & ~3)
    {
        BITMAPINFO info = {};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint8_t*>(p);
        if (bits)
            memset(bits, fill, size_t(stride) * h);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    std::vector<int> rgb(int x, int y) const
    {
        GdiFlush();
        const uint8_t* p = bits + y * stride + 3 * x;
        return {p[2], p[1], p[0]};
    }
};

// The image files fixture with a window that owns the clipboard.
class Clipboard : public WineImageFiles
{
protected:
    void SetUp() override
    {
        WineImageFiles::SetUp();
        window = CreateWindowExA(0, "STATIC", "clip", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(window);
        WineImageFiles::TearDown();
    }
    // The clipboard's picture as a DIB: width and height, or (0, 0) when there is none.
    std::pair<int, int> clipboardDibSize()
    {
        std::pair<int, int> size{0, 0};
        if (!OpenClipboard(window))
            return size;
        HANDLE dib = GetClipboardData(CF_DIB);
        const BITMAPINFOHEADER* header =
            dib ? static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib)) : nullptr;
        if (header) {
            size = {header->biWidth, header->biHeight < 0 ? -header->biHeight : header->biHeight};
            GlobalUnlock(dib);
        }
        CloseClipboard();
        return size;
    }
    void emptyClipboard()
    {
        ASSERT_TRUE(OpenClipboard(window));
        EmptyClipboard();
        CloseClipboard();
    }
    HWND window = nullptr;
};

// While it lives: notes the titles of the windows made on this thread and cancels every dialog
// that comes up (Wine's TWAIN manager lists its camera source in a selection dialog).
class DialogCanceller
{
public:
    DialogCanceller()
    {
        current() = this;
        hook = SetWindowsHookExA(WH_CBT, watch, nullptr, GetCurrentThreadId());
    }
    ~DialogCanceller()
    {
        UnhookWindowsHookEx(hook);
        current() = nullptr;
    }
    DialogCanceller(const DialogCanceller&) = delete;
    DialogCanceller& operator=(const DialogCanceller&) = delete;
    std::vector<std::string> created;
    HHOOK hook = nullptr;

private:
    static DialogCanceller*& current()
    {
        static DialogCanceller* instance = nullptr;
        return instance;
    }
    static LRESULT CALLBACK watch(int code, WPARAM wParam, LPARAM lParam)
    {
        DialogCanceller* self = current();
        if (code == HCBT_CREATEWND && self) {
            const CBT_CREATEWNDA* c = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
            if (c->lpcs && c->lpcs->lpszName && !IS_INTRESOURCE(c->lpcs->lpszName))
                self->created.push_back(c->lpcs->lpszName);
        }
        if (code == HCBT_ACTIVATE) {
            char name[16] = {};
            HWND window = reinterpret_cast<HWND>(wParam);
            if (GetClassNameA(window, name, sizeof name) && strcmp(name, "#32770") == 0)
                PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};
