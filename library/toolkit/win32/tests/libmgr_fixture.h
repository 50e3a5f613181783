// The library managers' test fixture: files made by hand (a ".PTN" row pattern, a ".SPA" stitch
// pattern, an "FR" font file with glyphs for "A" and the space), the toolkit's own scripts and
// bitmaps copied into a scratch toolkit folder with its ini file, the library manager module
// started there, and the message boxes and beeps of the toolkit recorded and answered.
#pragma once

#include "library/fontimport.h"
#include "library/libcurrent.h"
#include "library/libfile.h"
#include "library/tests/patternfiles_fixture.h"
#include "library/toolkit/scriptmacro.h"
#include "library/toolkit/win32/besideload.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/dragdrop.h"
#include "library/toolkit/win32/libmgr.h"
#include "library/toolkit/win32/tests/tkrecorder.h"
#include "library/toolkit/win32/tkprompt.h"
#include "platform/tests/scratch_fixture.h"

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace libmgrtest
{

using patternfiles::add;
using patternfiles::ptnFile;
using patternfiles::spaFile;

template <typename T> void put(std::vector<uint8_t>& b, size_t at, T v)
{
    if (b.size() < at + sizeof v)
        b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
}

// An "FR" font file, cell width 30 and height 100, with a one-stroke glyph (two point lists) for
// "A" (65) and one for the space (32), whose record codes 160 and 32 share.
inline std::vector<uint8_t> fontFile()
{
    std::vector<uint8_t> f(kFontFileHeader);
    std::memcpy(f.data(), "FR", 2);
    put<int16_t>(f, 37, 30);
    put<double>(f, 561, 100);
    put<double>(f, 569, 80);
    put<double>(f, 577, 25);
    put<double>(f, 585, 50);
    put<double>(f, 593, 10);
    for (int code : {65, 32}) {
        put<uint32_t>(f, 41 + 4 * size_t(code), uint32_t(f.size()));
        add<int16_t>(f, 1);   // strokes
        add<double>(f, 0.0);  // glyph offset
        add<double>(f, 0.0);  // not read
        add<uint16_t>(f, 20); // stroke type: two point lists
        for (float v : {0.0f, 0.0f, 20.0f, 80.0f})
            add(f, v);
        for (int list = 0; list < 2; ++list) {
            add<int16_t>(f, 2);
            for (float v : {float(list) * 5, 0.0f, 20.0f + float(list) * 5, 80.0f})
                add(f, v);
        }
    }
    return f;
}

// An HDROP block of the paths, as the shell hands dropped files over (freed by DragFinish).
inline HDROP dropBlock(const std::vector<std::string>& paths)
{
    size_t chars = 1;
    for (const std::string& p : paths)
        chars += p.size() + 1;
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + chars);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    char* at = reinterpret_cast<char*>(drop + 1);
    for (const std::string& p : paths) {
        std::memcpy(at, p.c_str(), p.size() + 1);
        at += p.size() + 1;
    }
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

// The toolkit resource library beside the test program, mapped as data: its menus, cursors and
// macro resource are all the tests need (some Wine builds refuse to map a resource-only library
// as an image while the current folder is the program's own).
inline HINSTANCE toolkitLibraryAsData()
{
    static HINSTANCE library = [] {
        char path[MAX_PATH];
        return toolkitPathBesideProgram("zavedaza.dll", path) == 0
                   ? HINSTANCE(LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE))
                   : nullptr;
    }();
    return library;
}

// What the toolkit showed and beeped; the answer of every message box.
struct Prompts {
    std::vector<std::string> texts;
    std::vector<UINT> beeps;
    int answer = IDYES;
};
inline Prompts& prompts()
{
    static Prompts p;
    return p;
}
inline int recordBox(HWND, const char* text, const char*, UINT)
{
    prompts().texts.push_back(text ? text : "");
    return prompts().answer;
}
inline void recordBeep(UINT type)
{
    prompts().beeps.push_back(type);
}

// The toolkit's scripts and the bitmaps of their buttons.
const char* const kResourceFiles[] = {"libmgr.scr",   "libmgr.inc",   "virev.iro",  "lmopen.bmp",
                                      "lmunlock.bmp", "lmlock.bmp",   "lmprop.bmp", "lmbrowse.bmp",
                                      "lmcut.bmp",    "lmcutfull.bmp"};

class LibraryManagers : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        prompts() = Prompts{};
        oldBox = toolkitSetMessageBoxHook(recordBox);
        oldBeep = toolkitSetBeepHook(recordBeep);
        instance = toolkitLibraryAsData();
        ASSERT_NE(instance, nullptr);
        toolkitContext()->instance = instance;
        useIniFile(win("toolkit.ini"));
        std::snprintf(ini, sizeof ini, "%s", win("toolkit.ini").c_str());
        cpmgrRegisterClasses(instance);
        dragWindowRegister(instance);
        for (const char* name : kResourceFiles) {
            std::string bytes = readText(std::string(ZUVO_TOOLKIT_RES) + name);
            ASSERT_FALSE(bytes.empty()) << name;
            writeBytes(dir + "/" + name, bytes.data(), bytes.size());
        }
        CreateDirectoryA(win("libs").c_str(), nullptr);
        writeFile("libs\\rows.PTN", ptnFile());
        writeFile("libs\\other.PTN", ptnFile());
        writeFile("libs\\run.SPA", spaFile());
        writeFile("libs\\font.fnt", fontFile());
        libMgrSetInstance(instance);
        ErrorBoxCapture errors;
        ASSERT_EQ(libMgrStartup(GetModuleHandleA(nullptr), ini), 0)
            << (shownErrors().empty() ? "" : shownErrors()[0]);
    }
    void TearDown() override
    {
        for (LibMgr* m : managers)
            libMgrFree(m);
        pumpMessages();
        libSetManagers(nullptr, nullptr, nullptr, nullptr, nullptr);
        libSetEntryBlockReader(nullptr);
        libMgrShutdown();
        toolkitCloseResources();
        scriptForgetFolder();
        dragWindowUnregister(instance);
        cpmgrUnregisterClasses(instance);
        toolkitSetMessageBoxHook(oldBox);
        toolkitSetBeepHook(oldBeep);
        toolkitContext()->iniPath = nullptr;
        ScratchFolderTest::TearDown();
    }

    // The scratch file as a Windows path.
    std::string win(const std::string& name) const
    {
        std::string path = "Z:" + dir + "\\" + name;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = dir + "/" + name;
        for (char& c : path)
            if (c == '\\')
                c = '/';
        writeBytes(path, bytes.data(), bytes.size());
    }

    // A manager of the class over the scratch "libs" folder, its panel shown.
    LibMgr* manager(const char* className)
    {
        LibMgr* m = libMgrCreate(parent.window, className, win("libs").c_str(), className, "Browser");
        EXPECT_NE(m, nullptr) << className;
        if (m) {
            managers.push_back(m);
            libMgrShow(m, 1);
        }
        return m;
    }
    // The manager's library `name`, opened (or made) through the combo box.
    LibFile* open(LibMgr* m, const char* name)
    {
        SetWindowTextA(item(m, kLibMgrCombo), name);
        EXPECT_EQ(libMgrOpenNamed(m), 0) << name;
        return m->library;
    }
    HWND item(LibMgr* m, int id) { return GetDlgItem(libMgrWindow(m), id); }
    std::vector<std::string> listed(LibMgr* m)
    {
        std::vector<std::string> out;
        HWND list = item(m, kLibMgrList);
        int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[64] = "";
            SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    std::string status(LibMgr* m, int part)
    {
        char text[300] = "";
        SendMessageA(m->statusBar, SB_GETTEXTA, WPARAM(part), reinterpret_cast<LPARAM>(text));
        return text;
    }
    void select(LibMgr* m, const char* name)
    {
        HWND list = item(m, kLibMgrList);
        SendMessageA(list, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(name));
        SendMessageA(libMgrWindow(m), WM_COMMAND, MAKEWPARAM(kLibMgrList, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    }
    void drop(HWND target, const std::vector<std::string>& names)
    {
        std::vector<std::string> paths;
        for (const std::string& n : names)
            paths.push_back(win("libs\\" + n));
        SendMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(dropBlock(paths)), 0);
    }
    void command(LibMgr* m, int id, WORD code, LPARAM lParam = 0)
    {
        SendMessageA(libMgrWindow(m), WM_COMMAND, MAKEWPARAM(id, code), lParam);
    }
    int plane(LibMgr* m, int id) { return int(SendMessageA(libMgrWindow(m), CPM_GETPLANE, WPARAM(id), 0)); }

    HINSTANCE instance = nullptr;
    char ini[512] = "";
    Recorder parent;
    std::vector<LibMgr*> managers;
    ToolkitMessageBoxFn oldBox = nullptr;
    ToolkitBeepFn oldBeep = nullptr;
};

} // namespace libmgrtest
