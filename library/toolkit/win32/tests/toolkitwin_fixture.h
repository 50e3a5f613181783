// The Win32 toolkit tests' fixture: a test owner window that records every WM_COMMAND (item id and
// notification code) and the toolkit's private messages, the toolkit started on the test program's
// instance with its ini file in a scratch folder, the control panel test script loaded there with
// its bitmaps, and a clock the tests step.
#pragma once

#include "library/toolkit/scriptmacro.h"
#include "library/toolkit/scriptparse.h"
#include "library/toolkit/scriptrec.h"
#include "library/toolkit/tests/toolkitfixture.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/tip.h"
#include "library/toolkit/win32/toolkit.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// A plain aggregate, so the window procedures can append {message, wParam, lParam} directly. id()
// and code() are meaningful for WM_COMMAND, where wParam 0x00030028 means id 40 and code 3.
struct Recorded {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    WORD id() const { return LOWORD(wParam); }
    WORD code() const { return HIWORD(wParam); }
};

// What the owner window saw, and what it answers.
struct OwnerLog {
    std::vector<Recorded> seen;
    std::map<WORD, LRESULT> answers; // notification code -> answer
    // A copy of the last WM_HELP data, with the number of such messages in helpCount.
    HELPINFO help = {};
    int helpCount = 0;
    // The notifications with that code, in order.
    std::vector<Recorded> with(WORD code) const
    {
        // Returns copies, so the result stays valid while later messages make the log grow.
        std::vector<Recorded> out;
        for (const Recorded& r : seen)
            if (r.message == WM_COMMAND && r.code() == code)
                out.push_back(r);
        return out;
    }
    // Matches the message number alone, so WM_COMMAND gives the notifications of all codes
    // together.
    std::vector<Recorded> messages(UINT message) const
    {
        std::vector<Recorded> out;
        for (const Recorded& r : seen)
            if (r.message == message)
                out.push_back(r);
        return out;
    }
};
inline OwnerLog& ownerLog()
{
    // The static of an inline function is one object across all test sources, so the window
    // procedure and the tests share this log.
    static OwnerLog log;
    return log;
}

inline LRESULT CALLBACK testOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    OwnerLog& log = ownerLog();
    // Both ends of the CPM range are included, while the second range covers WM_USER + 100 to
    // WM_USER + 199. Everything else falls through to the help or default handling and is not
    // logged.
    if (message == WM_COMMAND || (message >= CPM_PANELOPENED && message <= CPM_USER6) ||
        (message >= WM_USER + 100 && message < WM_USER + 200)) {
        log.seen.push_back({message, wParam, lParam});
        if (message == WM_COMMAND) {
            // Looked up by notification code, not by item, so one entry answers for all items that
            // send the code. Without an entry the answer is 0.
            auto answer = log.answers.find(HIWORD(wParam));
            return answer == log.answers.end() ? 0 : answer->second;
        }
        return 0;
    }
    if (message == WM_HELP) {
        // Copied because the pointer is good only while the message is being handled.
        log.help = *reinterpret_cast<HELPINFO*>(lParam);
        log.helpCount++;
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Returns a reference, so a test moves the time by assigning to it; testClock then reports the new
// value.
inline DWORD& testNow()
{
    static DWORD now = 100000;
    return now;
}
inline DWORD testClock()
{
    return testNow();
}

// Delivers the messages waiting for this thread (posted ones included).
inline void pumpMessages()
{
    MSG msg;
    // Runs until the queue is empty, so messages posted by the handlers are delivered too. A
    // WM_QUIT is taken like the others and does not end the loop.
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
    // A positive height makes the rows run bottom to top, the order a BMP file uses, so the bits
    // can be written unchanged.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may batch the copy, so it has to be finished before the bits are read directly.
    GdiFlush();
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    DWORD rowBytes = (w * 3 + 3) & ~3u, size = rowBytes * h;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    // 24-bit images have no palette, so the pixels follow the two headers at 14 + 40 = 54.
    file.bfOffBits = sizeof(file) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + size;
    if (FILE* f = std::fopen(path, "wb")) {
        std::fwrite(&file, sizeof(file), 1, f);
        std::fwrite(&info.bmiHeader, sizeof(BITMAPINFOHEADER), 1, f);
        std::fwrite(bits, size, 1, f);
        std::fclose(f);
    }
    // The bitmap must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// A file that cannot be opened gives an empty text, which SetUp checks for. Binary mode keeps the
// line ends as they are.
inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
// Replaces an existing file and writes the bytes unchanged.
inline void writeBytes(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), std::streamsize(size));
}

class ToolkitWindows : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        // Comes first because the paths below are built from the scratch folder in `dir`.
        ScratchFolderTest::SetUp();
        // The log and the clock are static and survive the previous test, so each test resets
        // them.
        ownerLog() = OwnerLog{};
        testNow() = 100000;
        oldClock = tipSetClock(testClock);
        tipForgetClose();
        instance = GetModuleHandleA(nullptr);
        iniPath = winPath("toolkit.ini");
        // The toolkit takes a plain character pointer, so the path sits in a member buffer that
        // lives as long as the fixture.
        std::snprintf(iniBuffer, sizeof iniBuffer, "%s", iniPath.c_str());
        WNDCLASSA wc = {};
        wc.lpfnWndProc = testOwnerProc;
        wc.hInstance = instance;
        wc.lpszClassName = "ToolkitTestOwner";
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        RegisterClassA(&wc);
        owner = CreateWindowExA(0, "ToolkitTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                400, 300, nullptr, nullptr, instance, nullptr);
        // A failed assertion leaves SetUp early but TearDown still runs, which is why it checks
        // the owner before destroying it.
        ASSERT_NE(owner, nullptr);
        mainWindow = owner;
        // The toolkit gets the addresses of these fields, so a test changes its main window, MDI
        // client or accelerators by assigning to the members.
        ASSERT_EQ(toolkitInit(&instance, "TEST", nullptr, nullptr, &mainWindow, &mdiClient, iniBuffer,
                              &accelerators),
                  0);
        // The script with its include file and bitmaps in the scratch folder.
        for (const char* name : {"panels.iro", "panels.inc"}) {
            std::string text = readText(std::string(ZUVO_TEST_SCRIPTS) + name);
            ASSERT_FALSE(text.empty()) << name;
            writeBytes(dir + "/" + name, text.data(), text.size());
        }
        struct Bmp {
            const char* name;
            uint8_t b, g, r;
        } bitmaps[] = {{"red.bmp", 40, 40, 220},
                       {"blue.bmp", 220, 80, 40},
                       {"green.bmp", 60, 200, 60},
                       {"grey.bmp", 160, 160, 160}};
        for (const Bmp& bmp : bitmaps) {
            std::vector<uint8_t> image = bmpImage(32, 32, bmp.b, bmp.g, bmp.r);
            writeBytes(dir + "/" + bmp.name, image.data(), image.size());
        }
        // Must exist before the script is loaded, so that an error message of the loader can be
        // added to the failure text.
        ErrorBoxCapture errors;
        ASSERT_EQ(scriptLoadFile(winPath("panels.iro").c_str(), &script), 0)
            << (shownErrors().empty() ? "" : shownErrors()[0]);
    }
    void TearDown() override
    {
        tipClose();
        // The windows go first, and the queue is drained, while the script and the toolkit still
        // exist. Only then are the script and the toolkit released, and the class last, when no
        // window uses it.
        if (owner)
            DestroyWindow(owner);
        pumpMessages();
        scriptFree(script);
        scriptForgetFolder();
        toolkitFinish();
        UnregisterClassA("ToolkitTestOwner", instance);
        tipSetClock(oldClock);
        ScratchFolderTest::TearDown();
    }
    // The scratch file as a Windows path.
    std::string winPath(const std::string& name) const
    {
        // The drive Z: stands for the root of the host's file system: with /tmp/t as the folder,
        // "sub\\tool.ini" becomes Z:\tmp\t\sub\tool.ini.
        std::string path = "Z:" + dir + "\\" + name;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    CpMenu* menu(const char* name) { return cpMenuFind(script, name); }
    // Opens the panel of the menu with the style for the owner window; the panel window.
    HWND open(const char* name, uint16_t style)
    {
        CpMenu* m = menu(name);
        EXPECT_NE(m, nullptr) << name;
        if (!m)
            return nullptr;
        // Set before opening, since the panel is created from this menu.
        m->style = style;
        EXPECT_EQ(cpmgrOpenPanel(instance, owner, m->title, script, m), 0);
        // Opening stores the window in the menu, and it is read back from there.
        HWND panel = HWND(m->panel);
        cpmgrShowPanel(panel, 1);
        return panel;
    }
    // Unlike open(), this does not check the lookup: the menu must exist and the cell must be a
    // valid index from 0.
    CpItem* item(const char* menuName, int cell) { return cpMenuCells(menu(menuName))[cell]; }
    HWND itemWindow(const char* menuName, int cell) { return HWND(item(menuName, cell)->window); }

    HINSTANCE instance = nullptr;
    HWND owner = nullptr, mainWindow = nullptr, mdiClient = nullptr;
    HACCEL accelerators = nullptr;
    std::string iniPath;
    char iniBuffer[512] = "";
    Script* script = nullptr;
    TipClock oldClock = nullptr;
};
