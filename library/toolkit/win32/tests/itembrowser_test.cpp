/*
 * Exercises the library item browser, a scrolling window of 24 tiles that asks its owner window to
 * draw library entries. The fixture gives the owner a callback that records WM_DRAWITEM requests
 * in draws, so a test can make a library, open a browser on it, send window messages and compare
 * the recorded requests with the expected slots. Libraries made by the fixture begin with a
 * deleted slot, which puts used entry n in slot n + 1 and exposes any mix-up of the two numbers.
 * Teardown closes the browser before the libraries it points to.
 */
#include "library/toolkit/win32/itembrowser.h"

#include "library/toolkit/scriptmacro.h"
#include "library/toolkit/scriptparse.h"
#include "library/toolkit/scriptrec.h"
#include "library/toolkit/tests/toolkitfixture.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/tests/tkrecorder.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Joined directly to the script's file name, so the value has to end in a path separator.
const std::string kScripts = ZUVO_TEST_SCRIPTS;

class ItemBrowser : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        HINSTANCE instance = toolkitTestInstance();
        useIniFile(at("toolkit.ini"));
        cpmgrRegisterClasses(instance);
        ErrorBoxCapture errors;
        ASSERT_EQ(scriptLoadFile((kScripts + "browser.iro").c_str(), &script), 0)
            << (shownErrors().empty() ? "" : shownErrors()[0]);
        ASSERT_EQ(libItemBrowserRegister(instance, script, "LibraryBrowser"), 0);
        owner.answer = [this](UINT message, WPARAM, LPARAM lParam) -> LRESULT {
            if (message != WM_DRAWITEM)
                return 0;
            const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // The request is copied because the structure behind lParam is valid only while the
            // message is handled. The hDC in the copy is not for drawing later; the tests only
            // compare it with null.
            draws.push_back(*d);
            if (d->hDC) { // a picture: a blue block with the slot's shade of red
                // The product is taken before the remainder: slot 2 gives 12 and a red of 52, and
                // the sum stays below 240, within a colour byte.
                HBRUSH brush = CreateSolidBrush(RGB(40 + d->itemID * 6 % 200, 60, 160));
                RECT r = d->rcItem;
                InflateRect(&r, -6, -6);
                // Leaves room for the label at the bottom: a 64 by 80 tile gets a block from (6,
                // 6) to (58, 60).
                r.bottom -= 14;
                FillRect(d->hDC, &r, brush);
                DeleteObject(brush);
            }
            return TRUE;
        };
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when browser is still null.
        if (browser)
            libItemBrowserClose(browser);
        for (LibFile* lib : libraries)
            libClose(lib);
        libItemBrowserUnregister(toolkitInstance());
        scriptFree(script);
        scriptFreeGlobalDefines();
        // Windows refuses to unregister a class that still has windows, so this has to follow the
        // closing of the browser.
        cpmgrUnregisterClasses(toolkitInstance());
        toolkitContext()->iniPath = nullptr;
        ScratchFolderTest::TearDown();
    }
    // A library of `count` used entries named E1, E2, ... behind one deleted slot; the slots in
    // `protect` (1-based entry numbers) are protected.
    LibFile* library(const char* name, int count, std::vector<int> protect = {})
    {
        LibFile* lib = libCreate(at(name).c_str());
        EXPECT_NE(lib, nullptr);
        std::strcpy(libAddEntry(lib, 0)->name, "GONE");
        for (int i = 1; i <= count; ++i) {
            LibEntry* e = libAddEntry(lib, 0);
            std::snprintf(e->name, sizeof(e->name), "E%d", i);
            for (int p : protect)
                if (p == i)
                    e->protection = 1;
        }
        // Deleted only after the loop, when the other entries already have their places: E1 stays
        // in slot 2, E2 in slot 3 and so on.
        libDeleteEntry(lib, libEntryAt(lib, 1));
        libraries.push_back(lib);
        return lib;
    }
    // Needs a created browser. The result is null once a double click has closed the window,
    // although the browser record lives on.
    HWND panel() { return static_cast<HWND>(browser->panel->panel); }
    HWND tile(int i) { return cpmgrItemWindow(panel(), kBrowserFirstTile + i); }
    // Paints every tile now and returns the draw requests that made.
    std::vector<DRAWITEMSTRUCT> paintAll()
    {
        draws.clear();
        // RDW_UPDATENOW paints before RedrawWindow returns, so the requests are in draws when the
        // loop ends. A tile without an entry sends none, which makes the result shorter than
        // kBrowserTiles.
        for (int i = 0; i < kBrowserTiles; ++i)
            RedrawWindow(tile(i), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return draws;
    }
    void scroll(int code, int position = 0)
    {
        // The zero lParam marks the window's own scroll bar rather than a scroll bar control.
        SendMessageA(panel(), WM_VSCROLL, MAKEWPARAM(code, position), 0);
    }

    Script* script = nullptr;
    std::vector<LibFile*> libraries;
    LibItemBrowser* browser = nullptr;
    Recorder owner{nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100};
    std::vector<DRAWITEMSTRUCT> draws;
};

TEST_F(ItemBrowser, TilesAskTheOwnerToDrawWithSlotAndLibrary)
{
    LibFile* lib = library("thirty.qml", 30, {2});
    browser = libItemBrowserCreate(owner.window, lib, "Motifs");
    ASSERT_NE(browser, nullptr);
    libItemBrowserShow(browser, lib, 1);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(browser->count, 30);
    char text[64];
    GetWindowTextA(panel(), text, sizeof(text));
    EXPECT_STREQ(text, "Motifs");
    EXPECT_TRUE(GetWindowLongA(panel(), GWL_STYLE) & WS_VSCROLL);
    GetClassNameA(tile(0), text, sizeof(text));
    EXPECT_STREQ(text, jLibraryItemWindowClass);
    for (int i = 0; i < kBrowserTiles; ++i)
        EXPECT_EQ(browser->tiles[i], tile(i)) << i;
    GetWindowTextA(static_cast<HWND>(browser->panel->statusBar), text, sizeof(text));
    EXPECT_STREQ(text, " ");

    std::vector<DRAWITEMSTRUCT> requests = paintAll();
    ASSERT_EQ(requests.size(), 24u);
    const DRAWITEMSTRUCT& d = requests[0];
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_STATIC));
    EXPECT_EQ(d.CtlID, static_cast<UINT>(kBrowserFirstTile));
    EXPECT_EQ(d.itemID, 2u); // slot 1 is the deleted one
    EXPECT_EQ(d.itemAction, 1u);
    EXPECT_EQ(d.itemState, 0x20u);
    EXPECT_EQ(d.hwndItem, tile(0));
    EXPECT_NE(d.hDC, nullptr);
    EXPECT_EQ(d.rcItem.right, 64);
    EXPECT_EQ(d.rcItem.bottom, 80);
    EXPECT_EQ(d.itemData, reinterpret_cast<ULONG_PTR>(lib));
    // The last of the 24 tiles shows used entry 24, which lies in slot 25.
    EXPECT_EQ(requests[23].itemID, 25u);

    // The screenshot is optional: this part runs only when the variable is set, and its value goes
    // to saveScreen.
    if (const char* shot = std::getenv("ZUVO_BROWSER_SHOT")) {
        MoveWindow(panel(), 40, 40, 460, 420, TRUE);
        // Let the display map and paint the window before its pixels are read back.
        for (int i = 0; i < 100; ++i) {
            // 100 rounds of 50 ms keep messages flowing for about five seconds.
            pumpMessages();
            Sleep(50);
        }
        paintAll();
        RECT r;
        GetWindowRect(panel(), &r);
        saveScreen(r, shot);
    }
}

TEST_F(ItemBrowser, ProtectedSlotsGetCyanLabels)
{
    LibFile* lib = library("labels.qml", 3, {2});
    browser = libItemBrowserCreate(owner.window, lib, "Labels");
    ASSERT_NE(browser, nullptr);
    libItemBrowserShow(browser, lib, 1);
    paintAll();
    // A point of the label box left of the name, in the middle of the label line.
    auto labelColour = [&](int i) {
        HDC dc = GetDC(tile(i));
        SIZE text;
        GetTextExtentPoint32A(dc, "E1", 2, &text);
        // The label box is the lowest fontHeight pixels of the 80 pixel tile, with the text
        // centred in it. With a font height of 16 and a text height of 14, top is 80 + 1 - 16 = 65
        // and the sample is taken at y = 72.
        int top = 80 + (browser->fontHeight - text.cy) / 2 - browser->fontHeight;
        // Four pixels left of the centred name, so the sample hits the label's background and not
        // a letter.
        COLORREF c = GetPixel(dc, (64 - text.cx) / 2 - 4, top + text.cy / 2);
        ReleaseDC(tile(i), dc);
        return c;
    };
    // GetPixel returns CLR_INVALID when it cannot read the point; the test is then skipped instead
    // of failing on a colour.
    if (labelColour(0) == CLR_INVALID)
        GTEST_SKIP() << "no pixels to read on this display driver";
    EXPECT_EQ(labelColour(0), RGB(255, 255, 0));
    EXPECT_EQ(labelColour(1), RGB(0, 255, 255));
    EXPECT_EQ(labelColour(2), RGB(255, 255, 0));
}

TEST_F(ItemBrowser, DoubleClickChoosesAndCloses)
{
    LibFile* lib = library("pick.qml", 5);
    browser = libItemBrowserCreate(owner.window, lib, "Pick");
    ASSERT_NE(browser, nullptr);
    // Kept in a local because panel() returns null after the double click, and the old handle is
    // needed to check that the window is gone.
    HWND window = panel();
    draws.clear();
    SendMessageA(tile(20), WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5)); // past the end: nothing
    EXPECT_TRUE(draws.empty());
    EXPECT_TRUE(IsWindow(window));
    SendMessageA(tile(3), WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].itemAction, 6u);
    EXPECT_EQ(draws[0].itemState, 1u);
    // Choosing an entry uses the same message as painting but carries no device context, which is
    // why the fixture's callback tests hDC before drawing.
    EXPECT_EQ(draws[0].hDC, nullptr);
    EXPECT_EQ(draws[0].itemID, 5u); // the fourth used entry, behind the deleted slot
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(browser->panel->panel, nullptr);
    // The record stays; showing it again makes the window again.
    libItemBrowserShow(browser, lib, 1);
    EXPECT_TRUE(IsWindow(panel()));
    EXPECT_TRUE(IsWindowVisible(panel()));
}

TEST_F(ItemBrowser, ScrollingByRowsAndPages)
{
    struct Case {
        // A line is a row of six tiles and a page is all 24. The first index stops at count - 24,
        // so the last page stays full.
        int count, code, position, first;
    } cases[] = {
        {24, SB_LINEDOWN, 0, 0},  // one page never scrolls
        {24, SB_BOTTOM, 0, 0},    //
        {10, SB_PAGEDOWN, 0, 0},  //
        {40, SB_LINEDOWN, 0, 6},  //
        {40, SB_PAGEDOWN, 0, 16}, // clamped to 40 - 24
        {40, SB_BOTTOM, 0, 16},   //
        {100, SB_PAGEDOWN, 0, 24},
    };
    for (const Case& c : cases) {
        // Count and code together make the file name unique, for example s401.qml. The libraries
        // of earlier rounds stay open until TearDown, so the names must not repeat.
        LibFile* lib =
            library(("s" + std::to_string(c.count) + std::to_string(c.code) + ".qml").c_str(), c.count);
        browser = libItemBrowserCreate(owner.window, lib, "Scroll");
        ASSERT_NE(browser, nullptr);
        libItemBrowserShow(browser, lib, 1);
        scroll(c.code, c.position);
        EXPECT_EQ(browser->first, c.first) << c.count << " " << c.code;
        int min = 0, max = 0;
        GetScrollRange(panel(), SB_VERT, &min, &max);
        // The expected position is computed from the range read back from the window, so the check
        // does not depend on a fixed scroll range.
        EXPECT_EQ(GetScrollPos(panel(), SB_VERT), browserScrollPos(c.first, c.count, min, max));
        if (c.first > 0) {
            std::vector<DRAWITEMSTRUCT> requests = paintAll();
            ASSERT_FALSE(requests.empty());
            // The first tile shows used entry first + 1, in slot first + 2 (slot 1 is deleted).
            EXPECT_EQ(requests[0].itemID, static_cast<UINT>(c.first + 2));
        }
        libItemBrowserClose(browser);
        // Cleared so that TearDown does not close the same browser twice. If an assertion ends the
        // test earlier in the round, browser is still set and TearDown closes it.
        browser = nullptr;
    }
}

TEST_F(ItemBrowser, AShorterLibraryKeepsTheFirstIndexAndBlankTiles)
{
    LibFile* longer = library("long.qml", 40);
    LibFile* shorter = library("short.qml", 20);
    browser = libItemBrowserCreate(owner.window, longer, "Retarget");
    ASSERT_NE(browser, nullptr);
    // Two rows of six move the first index from 0 to 12, within the limit of 40 - 24 = 16.
    scroll(SB_LINEDOWN);
    scroll(SB_LINEDOWN);
    ASSERT_EQ(browser->first, 12);
    libItemBrowserShow(browser, shorter, 1);
    EXPECT_EQ(browser->library, shorter);
    EXPECT_EQ(browser->count, 20);
    // All 20 entries would fit on one page, yet the index is not pulled back to 0.
    EXPECT_EQ(browser->first, 12);
    std::vector<DRAWITEMSTRUCT> requests = paintAll();
    ASSERT_EQ(requests.size(), 8u); // entries 13 to 20; the other tiles only paint their background
    EXPECT_EQ(requests[0].CtlID, static_cast<UINT>(kBrowserFirstTile));
    EXPECT_EQ(requests[7].CtlID, static_cast<UINT>(kBrowserFirstTile + 7));
    EXPECT_EQ(requests[0].itemData, reinterpret_cast<ULONG_PTR>(shorter));
}

} // namespace
