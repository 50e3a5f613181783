// Fixture of the Wine tests of the imaging layer: the image tests' private folder with Windows
// ("Z:\...") names of its files and the path layer's Wine mapper installed, and a 24-bit top-down
// DIB section in a memory DC to draw into and read back.
#pragma once

#include "imaging/tests/image_fixture.h"
#include "platform/win32/pathfile_win32.h"
#include "test_files.h"

#include <gtest/gtest.h>
#include <string>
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
