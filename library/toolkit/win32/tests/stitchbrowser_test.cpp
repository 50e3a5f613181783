/*
 * Runs the stitch browser's modal panel and drives it from inside its own message loop. run()
 * calls stitchBrowserRun, whose opening message makes ownerCallback post to a hidden driver
 * window; the driver then executes the test's steps and posts the WM_CLOSE that ends the loop.
 * Owner plays the program behind the browser: it answers questions about items and records what it
 * was asked, so tests check both the panel and that record. The callback and the driver reach
 * Owner through the global gOwner, so it must be set before a run and stay valid until the run
 * returns.
 */
#include "library/toolkit/win32/stitchbrowser.h"

#include "artwork/win32/loadedimageops.h"
#include "library/toolkit/itembrowse.h"
#include "library/toolkit/scriptmacro.h"
#include "library/toolkit/scriptparse.h"
#include "library/toolkit/scriptrec.h"
#include "library/toolkit/tests/toolkitfixture.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/tests/tkrecorder.h"
#include "platform/tests/scratch_fixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// File names are appended directly, so the macro's path has to end with a separator.
const std::string kScripts = ZUVO_TEST_SCRIPTS;

// The owner of the browser's items: their groups, selection, marks and help texts, the pictures it
// hands out, and every question and message the browser sends it.
struct Owner {
    // Indexed by item number; an item past the end is answered with group 0.
    std::vector<int> groups; // group of each item
    std::set<int> selected, marked;
    std::vector<std::string> help;
    // A moveAnswer of 0 accepts a move and makes the browser rebuild its list; the tests use 1 to
    // refuse. A commandAnswer equal to the command's id also causes a rebuild.
    LRESULT moveAnswer = 0, commandAnswer = 0;
    std::vector<std::pair<int, LPARAM>> asked; // question code, argument
    std::vector<Recorded> messages;            // everything else the callback got
    int picturesGiven = 0, picturesReleased = 0;
    HWND panel = nullptr, driver = nullptr;
    std::function<void(HWND)> steps; // run inside the browser's loop
    LPARAM result = 0;

    // Picks the arguments of one question in the order asked, so tests can check values, order and
    // number of calls.
    std::vector<LPARAM> arguments(int code) const
    {
        std::vector<LPARAM> out;
        for (const auto& a : asked)
            if (a.first == code)
                out.push_back(a.second);
        return out;
    }
};
// The callback has no parameter for user data, so the current test's Owner is reached through this
// pointer. SetUp sets it and TearDown clears it.
Owner* gOwner;

// Questions arrive as WM_PARENTNOTIFY with the code in wParam and the argument in lParam. Other
// messages are recorded apart, and of those WM_COMMAND alone can get a non-zero answer.
LRESULT ownerCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Owner& o = *gOwner;
    (void)window;
    if (message != WM_PARENTNOTIFY) {
        o.messages.push_back({message, wParam, lParam});
        if (message == CPM_PANELOPENED) {
            o.panel = reinterpret_cast<HWND>(lParam);
            // Posted, not sent, so that the steps wait until a message loop dispatches them
            // instead of running inside this notification.
            PostMessageA(o.driver, WM_APP, 0, 0);
        }
        return message == WM_COMMAND ? o.commandAnswer : 0;
    }
    int code = int(wParam);
    o.asked.push_back({code, lParam});
    // The low word is the item. For some questions the high word carries more, such as the group
    // or the on/off flag, so those arguments must not be used whole as an index.
    int item = LOWORD(lParam);
    switch (code) {
    case kStitchAskSelected:
        return o.selected.count(int(lParam));
    case kStitchSetSelected:
        // Bit 16 says whether to select: 0x10005 selects item 5, and 5 alone deselects it.
        if (lParam & 0x10000)
            o.selected.insert(item);
        else
            o.selected.erase(item);
        return 0;
    case kStitchAskMarked:
        return o.marked.count(int(lParam));
    case kStitchMove:
        return o.moveAnswer;
    case kStitchGroupOf:
        return item < int(o.groups.size()) ? o.groups[item] : 0;
    case kStitchHelpText:
        // Hands out a pointer into the owner's own string, so help must not change while the
        // browser may still read it.
        return lParam < LPARAM(o.help.size()) ? reinterpret_cast<LRESULT>(o.help[lParam].c_str()) : 0;
    case kStitchReleasePicture:
        // A picture given out under kStitchPictureOf comes back here to be freed, so the two
        // counters should match after a run.
        loadedImageFree(reinterpret_cast<LoadedImage*>(lParam));
        o.picturesReleased++;
        return 0;
    case kStitchPictureOf: {
        // The tile keeps the number of the item it shows in its window data at offset 0. The owner
        // returns the picture and leaves the label as the tile's window text, from where it
        // reaches the list entry.
        HWND tile = reinterpret_cast<HWND>(lParam);
        int shown = int(GetWindowLongPtrA(tile, 0));
        SetWindowTextA(tile, ("Star" + std::to_string(shown) + ".stc").c_str());
        o.picturesGiven++;
        LoadedImage* picture = loadedImageNew(16, 16, 24);
        return reinterpret_cast<LRESULT>(picture);
    }
    default:
        return 0;
    }
}

// Runs the owner's steps inside the browser's loop, then closes the panel with the result.
LRESULT CALLBACK driverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Steps may be empty; the close is posted either way, so a run also ends without them.
    if (message == WM_APP && gOwner) {
        if (gOwner->steps)
            gOwner->steps(gOwner->panel);
        // The lParam of WM_CLOSE becomes the return value of the run. If the steps already
        // destroyed the panel, the message reaches no window and the result is not passed on.
        PostMessageA(gOwner->panel, WM_CLOSE, 0, gOwner->result);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class StitchBrowserTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        gOwner = &owner;
        HINSTANCE instance = toolkitTestInstance();
        useIniFile(at("toolkit.ini"));
        cpmgrRegisterClasses(instance);
        dragWindowRegister(instance);
        // The script is loaded from copies in the scratch folder, with generated bitmaps written
        // beside them first, so the test needs no artwork of its own.
        for (const char* name : {"stitch.iro", "stitch.inc"}) {
            std::string text = readText(kScripts + name);
            ASSERT_FALSE(text.empty()) << name;
            writeBytes(dir + "/" + name, text.data(), text.size());
        }
        for (auto bmp : {std::make_pair("grey.bmp", 160), std::make_pair("blue.bmp", 40)}) {
            std::vector<uint8_t> image = bmpImage(24, 24, 200, uint8_t(bmp.second), uint8_t(bmp.second));
            writeBytes(dir + "/" + bmp.first, image.data(), image.size());
        }
        ErrorBoxCapture errors;
        // The browser is given the script at registration, so loading has to succeed first. The
        // captured error text explains a failure.
        ASSERT_EQ(scriptLoadFile(at("stitch.iro").c_str(), &script), 0)
            << (shownErrors().empty() ? "" : shownErrors()[0]);
        ASSERT_EQ(stitchBrowserRegister(instance, script, "StitchBrowser"), 0);
        WNDCLASSA c{};
        c.lpfnWndProc = driverProc;
        c.hInstance = GetModuleHandleA(nullptr);
        c.lpszClassName = "StitchTestDriver";
        RegisterClassA(&c);
        // A window without WS_VISIBLE, there just to receive WM_APP in the browser's loop.
        owner.driver = CreateWindowExA(0, "StitchTestDriver", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(owner.driver);
        // The browser goes before the script it was registered with, and the window classes it
        // builds on go after that. This call also has to cope with a test that has already
        // unregistered the browser.
        stitchBrowserUnregister(toolkitInstance());
        scriptFree(script);
        scriptFreeGlobalDefines();
        dragWindowUnregister(toolkitInstance());
        cpmgrUnregisterClasses(toolkitInstance());
        toolkitContext()->iniPath = nullptr;
        gOwner = nullptr;
        ScratchFolderTest::TearDown();
    }
    // Items 0 .. count - 1, all in group 1 unless groups are given.
    LPARAM run(int count, std::function<void(HWND)> steps, int group = 1,
               const char* names = "Fills\0Columns\0Empty\0", std::vector<int> groups = {})
    {
        // With no groups given, each item is in group 1. The names are strings that each end in a
        // null, with an empty one closing the list, so the literal's own final null is needed.
        owner.groups = groups.empty() ? std::vector<int>(size_t(count), 1) : groups;
        owner.steps = std::move(steps);
        // Blocks until the panel closes. Expectations inside steps see the live panel; those after
        // run() see what is left once it has gone.
        return stitchBrowserRun(window.window, count, names, group, "Stitches", 0, ownerCallback);
    }
    static HWND tile(HWND panel, int i) { return cpmgrItemWindow(panel, kStitchFirstTile + i); }
    static StitchBrowser* browser(HWND panel) { return stitchBrowserOfPanel(panel); }
    // Sent messages are handled before the call returns, so the selection can be checked at once.
    // The modifier keys travel in wParam; the real keyboard is not touched.
    static void click(HWND target, WPARAM keys)
    {
        SendMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(5, 5));
        SendMessageA(target, WM_LBUTTONUP, keys, MAKELPARAM(5, 5));
    }
    static std::string statusText(HWND panel)
    {
        char text[64] = "";
        // SB_GETTEXTA takes no buffer size, so texts read here must stay under 64 characters.
        SendMessageA(static_cast<HWND>(cpmgrPanelMenu(panel)->statusBar), SB_GETTEXTA, 0,
                     reinterpret_cast<LPARAM>(text));
        return text;
    }
    // Reads the panel's hidden list box. An entry is the item number, followed by a bar and the
    // label once the owner has supplied one, as in "2|Star2.stc".
    static std::vector<std::string> listed(HWND panel)
    {
        std::vector<std::string> out;
        HWND list = cpmgrItemWindow(panel, kStitchList);
        int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[300] = "";
            SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }

    Script* script = nullptr;
    Owner owner;
    Recorder window{nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100};
};

TEST_F(StitchBrowserTest, TheRunEndsWithTheCloseOfTheOwnerCallback)
{
    bool ownerDisabled = false;
    HWND panel = nullptr;
    owner.result = 77;
    // The lambda runs while run() is still blocked, so panel and ownerDisabled are stored in outer
    // variables for the checks after the close.
    LPARAM result = run(30, [&](HWND p) {
        panel = p;
        ownerDisabled = !IsWindowEnabled(window.window);
        char text[64];
        GetWindowTextA(p, text, sizeof text);
        EXPECT_STREQ(text, "Stitches");
        GetClassNameA(tile(p, 0), text, sizeof text);
        EXPECT_STREQ(text, qStitchBrowserItemWndClass);
        EXPECT_TRUE(GetWindowLongA(p, GWL_STYLE) & WS_VSCROLL);
        EXPECT_TRUE(GetWindowLongA(cpmgrItemWindow(p, kStitchStrip), GWL_EXSTYLE) & WS_EX_TRANSPARENT);
        EXPECT_FALSE(IsWindowVisible(cpmgrItemWindow(p, kStitchList)));
        StitchBrowser* b = browser(p);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->count, 30);
        EXPECT_EQ(b->tiles[23], tile(p, 23));
        EXPECT_EQ(statusText(p), "30");
        // The groups' names in the combo box, the current one selected.
        HWND combo = cpmgrItemWindow(p, kStitchGroups);
        EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
        // Paint the page: the owner gives pictures and labels.
        for (int i = 0; i < kBrowserTiles; ++i)
            UpdateWindow(tile(p, i));
        // Runs when the environment variable names a picture file to write. The message pump of
        // 100 rounds with 30 ms sleeps takes about three seconds.
        if (const char* shot = std::getenv("ZUVO_STITCH_SHOT")) {
            // Items 1 and 2 selected (cyan labels), 2 and 3 marked (red names).
            owner.selected = {1, 2};
            owner.marked = {2, 3};
            MoveWindow(p, 40, 40, 460, 470, TRUE);
            InvalidateRect(p, nullptr, TRUE);
            for (int i = 0; i < kBrowserTiles; ++i)
                InvalidateRect(tile(p, i), nullptr, TRUE);
            // Let the display map and paint the window before its pixels are read back.
            for (int i = 0; i < 100; ++i) {
                MSG msg;
                while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                    DispatchMessageA(&msg);
                Sleep(30);
            }
            RECT r;
            GetWindowRect(p, &r);
            saveScreen(r, shot);
        }
    });
    EXPECT_EQ(result, 77);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(window.window));
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_EQ(stitchBrowserOfPanel(panel), nullptr);
    // Thirty items are listed but the page has 24 tiles, and a picture is asked for when its tile
    // is painted.
    EXPECT_EQ(owner.picturesGiven, 24);
    EXPECT_EQ(owner.picturesReleased, 24); // handed back when the panel closed
    ASSERT_FALSE(owner.messages.empty());
    EXPECT_EQ(owner.messages.front().message, UINT(CPM_PANELOPENED));
    EXPECT_EQ(owner.messages.back().message, UINT(CPM_PANELCLOSED));
    // The group is announced before the items are asked for theirs.
    ASSERT_FALSE(owner.asked.empty());
    EXPECT_EQ(owner.asked.front(), std::make_pair(int(kStitchGroupChosen), LPARAM(1)));
    EXPECT_EQ(owner.arguments(kStitchGroupOf).size(), 30u);
    // The question packs the item into the low word and the group being listed into the high word:
    // item 4 for group 1 is 65536 + 4 = 65540.
    EXPECT_EQ(owner.arguments(kStitchGroupOf)[4], LPARAM(4 | 1 << 16));
}

TEST_F(StitchBrowserTest, PicturesAndLabelsAreAskedOnce)
{
    run(10, [&](HWND p) {
        UpdateWindow(tile(p, 2));
        EXPECT_EQ(owner.picturesGiven, 1);
        std::vector<std::string> strings = listed(p);
        EXPECT_EQ(strings[1], "1");
        EXPECT_EQ(strings[2], "2|Star2.stc"); // the label the owner wrote into the tile
        EXPECT_NE(SendMessageA(cpmgrItemWindow(p, kStitchList), LB_GETITEMDATA, 2, 0), 0);
        // A forced repaint must reuse the picture kept with the list entry, so the count stays at
        // 1.
        InvalidateRect(tile(p, 2), nullptr, TRUE);
        UpdateWindow(tile(p, 2));
        EXPECT_EQ(owner.picturesGiven, 1);
        // Tiles past the group's items paint only their background.
        UpdateWindow(tile(p, 12));
        EXPECT_EQ(owner.picturesGiven, 1);
    });
    EXPECT_EQ(owner.picturesReleased, 1);
}

TEST_F(StitchBrowserTest, GroupsComeFromTheComboBox)
{
    // Items 0, 2 and 5 are in group 1 and items 1, 3, 4 and 6 in group 2. Group 3 has none.
    std::vector<int> groups = {1, 2, 1, 2, 2, 1, 2};
    std::vector<std::string> first, second;
    int count = -1;
    std::string status;
    run(
        7,
        [&](HWND p) {
            first = listed(p);
            HWND combo = cpmgrItemWindow(p, kStitchGroups);
            // CB_SETCURSEL does not notify the parent, so the test sends CBN_SELCHANGE itself.
            // Combo index 1 stands for group 2, as groups count from 1.
            SendMessageA(combo, CB_SETCURSEL, 1, 0);
            SendMessageA(p, WM_COMMAND, MAKEWPARAM(kStitchGroups, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo));
            second = listed(p);
            EXPECT_EQ(browser(p)->group, 2);
            SendMessageA(combo, CB_SETCURSEL, 2, 0);
            SendMessageA(p, WM_COMMAND, MAKEWPARAM(kStitchGroups, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo));
            count = browser(p)->count;
        },
        1, "Fills\0Columns\0Empty\0", groups);
    EXPECT_EQ(first, (std::vector<std::string>{"0", "2", "5"}));
    EXPECT_EQ(second, (std::vector<std::string>{"1", "3", "4", "6"}));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(owner.arguments(kStitchGroupChosen), (std::vector<LPARAM>{1, 2, 3}));
    // Even for a group that turns out empty, each item is asked about, the last being item 6 for
    // group 3.
    EXPECT_EQ(owner.arguments(kStitchGroupOf).back(), LPARAM(6 | 3 << 16));
}

TEST_F(StitchBrowserTest, AnEmptyGroupShowsZero)
{
    int count = -1;
    std::string status;
    run(5,
        [&](HWND p) {
            count = browser(p)->count;
            status = statusText(p);
            UpdateWindow(tile(p, 0));
        },
        3, "Fills\0Columns\0Empty\0", {1, 1, 2, 2, 1});
    EXPECT_EQ(count, 0);
    EXPECT_EQ(status, "0");
    EXPECT_EQ(owner.picturesGiven, 0);
}

TEST_F(StitchBrowserTest, PlainCtrlAndShiftSelection)
{
    run(40, [&](HWND p) {
        StitchBrowser* b = browser(p);
        // A plain click selects the one item.
        owner.selected = {3, 9};
        click(tile(p, 5), 0);
        EXPECT_EQ(owner.selected, (std::set<int>{5}));
        EXPECT_EQ(b->anchor, 5);
        // Ctrl toggles and moves the anchor.
        click(tile(p, 8), MK_CONTROL);
        EXPECT_EQ(owner.selected, (std::set<int>{5, 8}));
        click(tile(p, 5), MK_CONTROL);
        EXPECT_EQ(owner.selected, (std::set<int>{8}));
        EXPECT_EQ(b->anchor, 5);
        // Shift selects exactly the range from the anchor; the anchor stays.
        click(tile(p, 2), MK_SHIFT);
        EXPECT_EQ(owner.selected, (std::set<int>{2, 3, 4, 5}));
        EXPECT_EQ(b->anchor, 5);
        click(tile(p, 7), MK_SHIFT);
        EXPECT_EQ(owner.selected, (std::set<int>{5, 6, 7}));
        EXPECT_EQ(b->anchor, 5);
        // Pressing a selected item keeps the multiple selection (for a drag); the release leaves it
        // alone selected.
        SendMessageA(tile(p, 6), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        // Were the others dropped on the press, several items could not be dragged together, so
        // that waits for the release.
        EXPECT_EQ(owner.selected, (std::set<int>{5, 6, 7}));
        SendMessageA(tile(p, 6), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(owner.selected, (std::set<int>{6}));
        EXPECT_EQ(b->anchor, 6);
        // Scrolled a row: tile 0 shows list position 6.
        SendMessageA(p, WM_VSCROLL, SB_LINEDOWN, 0);
        EXPECT_EQ(b->first, 6);
        // Item 6 is the one still selected, so toggling it through tile 0 empties the selection
        // and proves that the scroll offset is added.
        click(tile(p, 0), MK_CONTROL);
        EXPECT_EQ(owner.selected, (std::set<int>{}));
        SendMessageA(p, WM_VSCROLL, SB_BOTTOM, 0);
        // The last page starts at 40 - 24 = 16, so tile 23 shows item 16 + 23 = 39.
        EXPECT_EQ(b->first, 16);
        click(tile(p, 23), 0);
        EXPECT_EQ(owner.selected, (std::set<int>{39}));
    });
}

TEST_F(StitchBrowserTest, HelpTextOfTheHoveredItem)
{
    owner.help = {"zero", "one", "two"};
    run(3, [&](HWND p) {
        SendMessageA(tile(p, 1), WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
        EXPECT_EQ(statusText(p), "one");
        EXPECT_EQ(browser(p)->hovered, 1);
        size_t asked = owner.arguments(kStitchHelpText).size();
        SendMessageA(tile(p, 1), WM_MOUSEMOVE, 0, MAKELPARAM(4, 4)); // the same item: not asked again
        EXPECT_EQ(owner.arguments(kStitchHelpText).size(), asked);
        // Only three items exist, so tile 10 is empty and the earlier text stays.
        SendMessageA(tile(p, 10), WM_MOUSEMOVE, 0, MAKELPARAM(4, 4)); // no item there
        EXPECT_EQ(statusText(p), "one");
    });
}

TEST_F(StitchBrowserTest, DroppingATileAsksToMoveTheItem)
{
    run(40, [&](HWND p) {
        StitchBrowser* b = browser(p);
        SendMessageA(p, WM_VSCROLL, SB_LINEDOWN, 0);
        ASSERT_EQ(b->first, 6);
        // In a drag, CPM_USER1 and CPM_USER2 are answered with their own number for yes. Without a
        // drag record, CPM_USER2 gives 0, so the tile does not accept the drop.
        EXPECT_EQ(SendMessageA(tile(p, 3), CPM_USER1, 0, 0), LRESULT(CPM_USER1));
        EXPECT_EQ(SendMessageA(tile(p, 3), CPM_USER2, 0, 0), 0);
        StitchDrag drag{};
        drag.record.kind = kStitchDragKind;
        drag.record.source = tile(p, 1);
        drag.position = 7; // item 7
        EXPECT_EQ(SendMessageA(tile(p, 3), CPM_USER2, 0, reinterpret_cast<LPARAM>(&drag)),
                  LRESULT(CPM_USER2));
        // A rebuild asks for the group of all 40 items, so the growth of this count shows how
        // often the list was rebuilt.
        size_t listings = owner.arguments(kStitchGroupOf).size();
        owner.moveAnswer = 0;
        SendMessageA(tile(p, 3), CPM_USER4, 0, reinterpret_cast<LPARAM>(&drag));
        // Onto itself: the same item in both halves.
        drag.position = 9;
        SendMessageA(tile(p, 3), CPM_USER4, 0, reinterpret_cast<LPARAM>(&drag));
        // The target item is in the high word and the dragged one in the low word. Tile 3 with
        // first index 6 is item 9, so dropping item 7 there gives 9 << 16 | 7.
        EXPECT_EQ(owner.arguments(kStitchMove), (std::vector<LPARAM>{9 << 16 | 7, 9 << 16 | 9}));
        // Each answer 0 rebuilt the list keeping the first index.
        EXPECT_EQ(owner.arguments(kStitchGroupOf).size(), listings + 80);
        EXPECT_EQ(b->first, 6);
        // A refused move leaves the list; another kind of drag or the strip asks nothing.
        owner.moveAnswer = 1;
        SendMessageA(tile(p, 4), CPM_USER4, 0, reinterpret_cast<LPARAM>(&drag));
        EXPECT_EQ(owner.arguments(kStitchGroupOf).size(), listings + 80);
        drag.record.kind = 2989;
        SendMessageA(tile(p, 4), CPM_USER4, 0, reinterpret_cast<LPARAM>(&drag));
        drag.record.kind = kStitchDragKind;
        SendMessageA(cpmgrItemWindow(p, kStitchStrip), CPM_USER4, 0, reinterpret_cast<LPARAM>(&drag));
        // Two accepted moves and the refused one; the drops of a foreign kind and on the strip add
        // no question.
        EXPECT_EQ(owner.arguments(kStitchMove).size(), 3u);
    });
}

TEST_F(StitchBrowserTest, DraggingATileOntoAnotherMovesItsItem)
{
    run(10, [&](HWND p) {
        HWND source = tile(p, 1), target = tile(p, 3);
        SendMessageA(source, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_EQ(owner.selected, (std::set<int>{1}));
        // One pixel more than the system's drag distance, so the movement counts as a drag and not
        // as a shaky click.
        SendMessageA(source, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5 + GetSystemMetrics(SM_CXDRAG) + 1, 5));
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // During the drag the capture belongs to a separate drag window, which therefore gets the
        // remaining mouse messages instead of the source tile.
        HWND drag = GetCapture();
        ASSERT_NE(drag, nullptr);
        ASSERT_NE(drag, source);
        RECT r;
        GetWindowRect(target, &r);
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageA(drag, WM_MOUSEMOVE, MK_LBUTTON, at); // the drag window's points are the screen's
        SendMessageA(drag, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(GetCapture(), nullptr);
    });
    // Item 1 dropped on item 3; the list is not scrolled, so tile and item numbers agree.
    EXPECT_EQ(owner.arguments(kStitchMove), (std::vector<LPARAM>{3 << 16 | 1}));
}

TEST_F(StitchBrowserTest, ADragNearTheStripEdgesScrollsALine)
{
    run(60, [&](HWND p) {
        StitchBrowser* b = browser(p);
        SendMessageA(p, WM_VSCROLL, SB_PAGEDOWN, 0);
        ASSERT_EQ(b->first, 24);
        RECT strip;
        GetWindowRect(cpmgrItemWindow(p, kStitchStrip), &strip);
        int middle = (strip.left + strip.right) / 2;
        // The cases build on one another and must keep their order: from 24 the first index goes
        // to 18, 12 and 6, stays at 6 twice, then returns to 12 and 18. A line is 6 items.
        struct Case {
            int x, y, first;
        } cases[] = {
            {middle, int(strip.top) - 16, 18},         // just above the top edge: a line up
            {middle, int(strip.top) + 10, 12},         //
            {int(strip.left) - 16, int(strip.top), 6}, // the band reaches 16 pixels to the sides
            {int(strip.left) - 17, int(strip.top), 6}, // outside it
            {middle, (strip.top + strip.bottom) / 2, 6},
            {middle, int(strip.bottom) + 16, 12}, // near the bottom edge: a line down
            {middle, int(strip.bottom) - 5, 18},
        };
        StitchDrag drag{};
        drag.record.kind = kStitchDragKind;
        for (const Case& c : cases) {
            drag.record.x = c.x;
            drag.record.y = c.y;
            // wParam is the id of the panel item under the drag, and the position in the record is
            // in screen coordinates.
            SendMessageA(tile(p, 0), CPM_USER5, kStitchStrip, reinterpret_cast<LPARAM>(&drag));
            EXPECT_EQ(b->first, c.first) << c.x << "," << c.y;
        }
        // Over a tile instead of the strip: nothing.
        drag.record.y = strip.top;
        SendMessageA(tile(p, 0), CPM_USER5, kStitchFirstTile + 3, reinterpret_cast<LPARAM>(&drag));
        EXPECT_EQ(b->first, 18);
    });
}

TEST_F(StitchBrowserTest, ButtonsAndThumbTrackingScroll)
{
    run(100, [&](HWND p) {
        StitchBrowser* b = browser(p);
        SendMessageA(p, WM_COMMAND, MAKEWPARAM(kStitchPageDown, CPN_RELEASED), 0);
        EXPECT_EQ(b->first, 24);
        // Down to 48 and up again to 24, a page of 24 each way.
        SendMessageA(p, WM_COMMAND, MAKEWPARAM(kStitchPageDown, CPN_RELEASED), 0);
        SendMessageA(p, WM_COMMAND, MAKEWPARAM(kStitchPageUp, CPN_RELEASED), 0);
        EXPECT_EQ(b->first, 24);
        SendMessageA(p, WM_COMMAND, MAKEWPARAM(kStitchFirstPage, CPN_RELEASED), 0);
        EXPECT_EQ(b->first, 0);
        int min = 0, max = 0;
        GetScrollRange(p, SB_VERT, &min, &max);
        int half = min + (max - min) / 2;
        SendMessageA(p, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, half), 0);
        // Tracking the thumb has to give the same first index as dropping it there, so the
        // expected value is calculated with SB_THUMBPOSITION.
        EXPECT_EQ(b->first, browserScrollFirst(SB_THUMBPOSITION, 0, 100, half, min, max));
        EXPECT_GT(b->first, 0);
        // Released buttons the browser does not know go to the owner.
        SendMessageA(p, WM_COMMAND, MAKEWPARAM(4711, CPN_RELEASED), 0);
    });
    bool forwarded = false;
    for (const Recorded& r : owner.messages)
        forwarded |= r.message == WM_COMMAND && r.id() == 4711 && r.code() == CPN_RELEASED;
    EXPECT_TRUE(forwarded);
}

// The commands of the item menu the tile shows, read when the menu opens; the menu is then ended.
std::vector<UINT>& menuSeen()
{
    static std::vector<UINT> seen;
    return seen;
}
// The tile's own window procedure, saved while menuWatcher stands in for it. It has to be set
// before a message reaches the watcher.
WNDPROC gTileProc;
LRESULT CALLBACK menuWatcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Sent just before the menu appears, with the menu handle in wParam. Separators have id 0 and
    // submenus -1, so both are skipped. EndMenu closes the menu, which would otherwise wait for
    // input and block the test.
    if (message == WM_INITMENUPOPUP) {
        HMENU menu = reinterpret_cast<HMENU>(wParam);
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (UINT id = GetMenuItemID(menu, i); id != 0 && id != UINT(-1))
                menuSeen().push_back(id);
        EndMenu();
    }
    return CallWindowProcA(gTileProc, window, message, wParam, lParam);
}

TEST_F(StitchBrowserTest, TheItemMenuFollowsSelectionAndMark)
{
    struct Case {
        bool selected, marked;
        std::vector<UINT> shown;
    } cases[] = {
        {false, false, {kStitchCmdSelect, kStitchCmdMark}},
        {true, false, {kStitchCmdDeselect, kStitchCmdMark}},
        {false, true, {kStitchCmdSelect, kStitchCmdUnmark}},
        {true, true, {kStitchCmdDeselect, kStitchCmdUnmark}},
    };
    run(5, [&](HWND p) {
        HWND t = tile(p, 2);
        // Subclassing this one tile is enough, as its menu reports to it. The old procedure is put
        // back after the cases, before commands are sent to the tile.
        gTileProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(t, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(menuWatcher)));
        for (const Case& c : cases) {
            owner.selected = c.selected ? std::set<int>{2} : std::set<int>{};
            owner.marked = c.marked ? std::set<int>{2} : std::set<int>{};
            menuSeen().clear();
            // The call pair returns once the watcher has ended the menu, so menuSeen() is complete
            // for the comparison.
            SendMessageA(t, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
            SendMessageA(t, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
            EXPECT_EQ(menuSeen(), c.shown) << c.selected << c.marked;
        }
        SetWindowLongPtrA(t, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gTileProc));

        // A chosen command goes to the owner with the item; answered with its id, the list is rebuilt.
        size_t listings = owner.arguments(kStitchGroupOf).size();
        // commandAnswer is still 0, which is not the command's id, so the command is forwarded but
        // the list stays as it is.
        SendMessageA(t, WM_COMMAND, kStitchCmdMark, 0);
        EXPECT_EQ(owner.arguments(kStitchGroupOf).size(), listings);
        owner.commandAnswer = kStitchCmdMark;
        SendMessageA(t, WM_COMMAND, kStitchCmdMark, 0);
        EXPECT_EQ(owner.arguments(kStitchGroupOf).size(), listings + 5);
        // No item under the tile: nothing.
        SendMessageA(tile(p, 9), WM_COMMAND, kStitchCmdMark, 0);
    });
    std::vector<Recorded> commands;
    for (const Recorded& r : owner.messages)
        if (r.message == WM_COMMAND)
            commands.push_back(r);
    // The two sent to tile 2. Tile 9 has no item, as there are five, so its command does not reach
    // the owner. The command is in the low word and the item in the high word.
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wParam, WPARAM(MAKEWPARAM(kStitchCmdMark, 2)));
}

TEST_F(StitchBrowserTest, TheDropDownListIsWidenedForLongGroupNames)
{
    run(
        2,
        [&](HWND p) {
            HWND combo = cpmgrItemWindow(p, kStitchGroups);
            COMBOBOXINFO info{};
            info.cbSize = sizeof info;
            ASSERT_TRUE(GetComboBoxInfo(combo, &info));
            RECT before;
            GetWindowRect(info.hwndList, &before);
            // Windows sends this message when a drop-down list is about to be drawn, and the
            // browser uses it to widen the list. Sending it by hand avoids opening the list.
            SendMessageA(combo, WM_CTLCOLORLISTBOX, 0, reinterpret_cast<LPARAM>(info.hwndList));
            RECT after;
            GetWindowRect(info.hwndList, &after);
            EXPECT_GT(after.right - after.left, before.right - before.left);
            // The extra width goes to the left: the right and top edges stay in place.
            EXPECT_EQ(after.right, before.right);
            EXPECT_EQ(after.top, before.top);
        },
        1, "Fills\0A group whose name is far wider than the box that holds it\0");
}

TEST_F(StitchBrowserTest, UnregisteringEndsARunningBrowser)
{
    // A value that must not come back: the panel is gone before the driver posts its WM_CLOSE, so
    // the run returns 0 instead of 5.
    owner.result = 5;
    HWND panel = nullptr;
    LPARAM result = run(3, [&](HWND p) {
        panel = p;
        stitchBrowserUnregister(toolkitInstance());
        EXPECT_FALSE(IsWindow(p));
    });
    EXPECT_EQ(result, 0); // ended without a WM_CLOSE
    EXPECT_FALSE(IsWindow(panel));
    // The owner window must be enabled again on this path too, or the program behind it would stay
    // locked.
    EXPECT_TRUE(IsWindowEnabled(window.window));
    EXPECT_EQ(owner.messages.back().message, UINT(CPM_PANELCLOSED));
    WNDCLASSA c;
    EXPECT_FALSE(GetClassInfoA(toolkitInstance(), qStitchBrowserItemWndClass, &c));
}

TEST_F(StitchBrowserTest, NoTemplateNoRun)
{
    // Registering accepts an unknown panel name; the failure shows when the run returns 0. No
    // panel opens, so the driver is not woken and empty steps do no harm.
    ASSERT_EQ(stitchBrowserRegister(nullptr, script, "NoSuchPanel"), 0);
    EXPECT_EQ(run(3, nullptr), 0);
    EXPECT_TRUE(owner.messages.empty());
    EXPECT_TRUE(IsWindowEnabled(window.window));
}

} // namespace
