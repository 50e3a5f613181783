// The colour bar in the program's frames: the current colour going into the design and out as
// message 1227, the swatch strip's scrolling and picking, its context menu and double click, the
// thread colour texts in the colour entry dialog, colour pads loaded and saved through the file
// prompt, and the colour card command's "Default.clr".
#include "Zuvo/tests/shell_fixture.h"
#include "platform/tests/file_limit.h"
#include "platform/tests/modal_answer.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/datafolders.h"
#include "engine/records/fileutil.h"
#include "files/designdata.h"
#include "interfacetool/colorentrydialog.h"
#include "interfacetool/core/colorpad.h"
#include "interfacetool/dlgselcolor.h"
#include "interfacetool/toolbox.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A window that records the colour bar's messages and tool commands.
class CColorRecorder : public CWnd
{
public:
    // One pair per kMsgColorBarChanged, in order of arrival. Tests compare the whole vector, so an
    // extra message or a swapped order fails them just as a wrong value does. SetUp and openDesign
    // empty it once their own preparations are done.
    std::vector<std::pair<WPARAM, LPARAM>> changes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kMsgColorBarChanged)
            changes.push_back({wParam, lParam});
        // Both messages stop here with a result of 0, and tool commands are swallowed without
        // being recorded. Other messages need the base class, which does the ordinary window
        // handling.
        if (message == kMsgColorBarChanged || message == kMsgToolCommand)
            return 0;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The popup a menu tracker was given: ids and states by position, and the answer it gives.
struct TrackedMenu {
    // Stays false when no popup was requested, which tells "no menu" apart from a menu without
    // items.
    bool shown = false;
    // The three vectors run in parallel: the same index in each is the same menu position,
    // separators included.
    std::vector<UINT> ids;
    std::vector<UINT> states;
    std::vector<std::string> texts;
};
// Global because the tracker is a plain function that has no way to receive the fixture. trackMenu
// appends to it, so it has to be reset before a menu is opened or two menus would run together.
TrackedMenu tracked;
// What trackMenu returns as the chosen command. It stays 0 in these tests, so no item is picked by
// the popup and the tests send the menu's commands themselves.
UINT trackerAnswer = 0;

// Takes the place of the real popup, which would wait for a user. It copies what the menu holds
// while the call lasts, since the CMenu need not outlive it, and returns at once.
UINT trackMenu(CMenu* menu, UINT, int, int, CWnd*)
{
    tracked.shown = true;
    for (UINT i = 0; i < menu->GetMenuItemCount(); i++) {
        CString text;
        // Texts and states are read by position, because separators have no id of their own to
        // look them up by.
        menu->GetMenuString(i, text, MF_BYPOSITION);
        tracked.ids.push_back(menu->GetMenuItemID(i));
        tracked.states.push_back(menu->GetMenuState(i, MF_BYPOSITION));
        tracked.texts.push_back((LPCSTR)text);
    }
    return trackerAnswer;
}

// Looks the id up in the last recorded menu and returns the state at the same position, the first
// match winning.
UINT stateOf(UINT id)
{
    for (size_t i = 0; i < tracked.ids.size(); i++)
        if (tracked.ids[i] == id)
            return tracked.states[i];
    // An id that is absent gives a value with every bit set. A check that an item is not grayed
    // therefore also fails when the item is not in the menu.
    return (UINT)-1;
}

// Reads the whole file in binary mode so that "\r\n" survives and offsets and line counts are
// exact. A file that cannot be opened gives an empty string.
std::string fileText(const std::string& unixPath)
{
    std::ifstream in(unixPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A pad of `count` colour lines (i*7, 10, 20, "Pad i") with a final line end.
std::string padText(int count)
{
    // The header is five lines, the fourth of them empty, and the colour lines follow directly.
    // padText(2) ends with "0, 10, 20, Pad 0" and "7, 10, 20, Pad 1"; padText(0) is a header with
    // no colours.
    std::string text = "DUD COLOR PAD 100\r\nNAME:Test\r\nDESCRIPTION:DUD Color Pad File\r\n\r\n"
                       "CONTENTS: [R,G,B,Name,Number,Pantone,Price($/km),Aux1,Aux2]\r\n";
    for (int i = 0; i < count; i++)
        text += std::to_string(i * 7) + ", 10, 20, Pad " + std::to_string(i) + "\r\n";
    return text;
}

// Runs the started program with two replacements: the bar reports to the recorder instead of a
// frame, and popups go to trackMenu. Positions passed to the helpers are toolbar button indexes,
// not colour slots. The swatches begin at button 3, so slot = first visible slot + position - 3.
class ColorBarTest : public StartedAppTest
{
protected:
    // Points at a member of the main frame, so it is set after the base SetUp and must not be used
    // after the base TearDown.
    CTBarColor* bar = NULL;
    CColorRecorder recorder;
    // The tracker that was installed before the test, put back in TearDown so that trackMenu does
    // not stay behind for other tests.
    AFX_MENUTRACKER previousTracker = NULL;

    void SetUp() override
    {
        // Must come first: the main frame that holds the bar is used on the next line.
        StartedAppTest::SetUp();
        bar = &main->m_wndColorBar;
        // A popup created without WS_VISIBLE, so it receives messages but does not appear on the
        // screen.
        ASSERT_TRUE(
            recorder.CreateEx(0, AfxRegisterWndClass(0), "recorder", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
        bar->SetNotifyWnd(&recorder);
        previousTracker = AfxSetMenuTracker(trackMenu);
        tracked = TrackedMenu();
        trackerAnswer = 0;
        // The palette is the program's: every test starts from known colours, slot 0 current.
        ThreadColor colours[32];
        // Clears the names, numbers and other texts too, so the records carry nothing but the
        // colour set below.
        memset(colours, 0, sizeof colours);
        // The colours differ from slot to slot, so a colour identifies its slot: slot 17 is
        // RGB(17, 34, 51). The largest component is 3 * 31 = 93, which fits a byte.
        for (int i = 0; i < 32; i++)
            colours[i].rgb = RGB(i, 2 * i, 3 * i);
        bar->SetColors(colours, 32);
        bar->SetCurrentIndex(0);
        // Comes last, so that whatever the two calls above reported is not counted against the
        // test.
        recorder.changes.clear();
    }
    void TearDown() override
    {
        AfxSetMenuTracker(previousTracker);
        // TearDown runs even when SetUp stopped at its assertion, and then the recorder may have
        // no window. The recorder goes before the program is taken down.
        if (recorder.m_hWnd != NULL)
            recorder.DestroyWindow();
        StartedAppTest::TearDown();
    }
    // Opens a new design and returns it, or null. The check is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value.
    CZuvoDoc* openDesign()
    {
        CZuvoDoc* doc = newDocument();
        EXPECT_NE(doc, nullptr);
        // Set again after the design has opened, so the recorder gets the messages whichever
        // window the bar was given in the meantime.
        bar->SetNotifyWnd(&recorder);
        recorder.changes.clear();
        return doc;
    }
    // The middle of a button in the bar's client coordinates, the form mouse messages expect.
    // Callers that need screen coordinates convert the point themselves.
    CPoint centre(int position)
    {
        CRect r;
        bar->GetItemRect(position, &r);
        return r.CenterPoint();
    }
    // The button up is needed as well, since a toolbar button acts on release. Both messages are
    // sent rather than posted, so the effect can be checked as soon as this returns.
    void click(int position)
    {
        CPoint p = centre(position);
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    void rightClickMenu(int position)
    {
        // Emptied first because trackMenu appends; otherwise stateOf would find the items of an
        // earlier menu.
        tracked = TrackedMenu();
        CPoint p = centre(position);
        // ShowContextMenu gets a screen position here, unlike the client position in a mouse
        // message.
        bar->ClientToScreen(&p);
        bar->ShowContextMenu(p.x, p.y);
        pumpMessages();
    }
    std::string colorFolder()
    {
        char folder[kFilePathMax] = "";
        pathGetColorFolder(folder);
        return folder;
    }
};

TEST_F(ColorBarTest, SwatchButtonsShowSixteenSlotsAndScrollWithinThe32)
{
    // Buttons 3 to 18 carry the ids 17521 to 17536, which makes sixteen swatches. Button 2 before
    // them scrolls back and button 19 after them scrolls forward.
    ASSERT_EQ(bar->GetItemID(0), 17505u);
    ASSERT_EQ(bar->GetItemID(3), 17521u);
    ASSERT_EQ(bar->GetItemID(18), 17536u);
    EXPECT_EQ(bar->GetItemID(19), 17508u);
    EXPECT_EQ(bar->GetFirstVisibleSlot(), 0);
    EXPECT_EQ(bar->GetCurrentButtonIndex(), 3);

    click(2); // back at the start: nothing
    EXPECT_EQ(bar->GetFirstVisibleSlot(), 0);
    // A click scrolls by one slot, and 32 slots with 16 in view leave 16 steps. The last four of
    // the 20 clicks must therefore do nothing.
    for (int i = 0; i < 20; i++)
        click(19);
    EXPECT_EQ(bar->GetFirstVisibleSlot(), 16) << "forward stops with slot 32 in view";
    // Slot 0 is still current, but the view now covers slots 16 to 31, so no button stands for it.
    EXPECT_EQ(bar->GetCurrentButtonIndex(), -1);
    click(2);
    EXPECT_EQ(bar->GetFirstVisibleSlot(), 15);
    EXPECT_TRUE(recorder.changes.empty()) << "scrolling picks nothing";

    // A swatch click makes its slot current and pressed, and tells the frame.
    click(5);
    // The view starts at slot 15 after the click back, so button 5 is slot 15 + 5 - 3 = 17.
    EXPECT_EQ(bar->GetCurrentSlot(), 17);
    EXPECT_TRUE(bar->GetToolBarCtrl().IsButtonPressed((int)bar->GetItemID(5)));
    EXPECT_FALSE(bar->GetToolBarCtrl().IsButtonPressed((int)bar->GetItemID(6)));
    COLORREF current = 0;
    bar->GetCurrentColor(&current);
    EXPECT_EQ(current, RGB(17, 34, 51));
    // The slot is reported first, with wParam 2, and its colour second, with wParam 3.
    EXPECT_EQ(recorder.changes,
              (std::vector<std::pair<WPARAM, LPARAM>>{{2, 17}, {3, (LPARAM)RGB(17, 34, 51)}}));
    recorder.changes.clear();
    click(5);
    EXPECT_TRUE(recorder.changes.empty()) << "the current slot again";

    int number = 0;
    // FindColor gives a number that counts from one: RGB(5, 10, 15) is in slot 5 and comes back as
    // 6. RGB(1, 1, 1) is in no slot, as slot 1 holds RGB(1, 2, 3).
    EXPECT_TRUE(bar->FindColor(RGB(5, 10, 15), &number));
    EXPECT_EQ(number, 6);
    EXPECT_FALSE(bar->FindColor(RGB(1, 1, 1), &number));
}

TEST_F(ColorBarTest, NewColourGoesIntoTheDesignAndOutAsTwoMessages)
{
    // Without a design window only the bar changes.
    EXPECT_EQ(bar->SetCurrentColor(RGB(9, 9, 9)), 1);
    EXPECT_TRUE(recorder.changes.empty());

    CZuvoDoc* doc = openDesign();
    ASSERT_NE(doc, nullptr);
    bar->SetCurrentIndex(4);
    COLORREF current = 0;
    bar->GetCurrentColor(&current);
    // A name in the record shows later that a new colour replaces the colour alone and keeps the
    // texts.
    lstrcpynA(doc->GetColorTable()[4].name, "Moss", 32);
    doc->SetModified(0);
    // Choosing slot 4 reports to the recorder too, so the list is emptied after it and before the
    // calls under test.
    recorder.changes.clear();

    // Setting the colour the slot already has must not send messages or mark the design as
    // modified.
    EXPECT_EQ(bar->SetCurrentColor(current), 0);
    EXPECT_TRUE(recorder.changes.empty());
    EXPECT_FALSE(doc->IsModified());

    EXPECT_EQ(bar->SetCurrentColor(RGB(40, 50, 60)), 1);
    EXPECT_EQ(recorder.changes,
              (std::vector<std::pair<WPARAM, LPARAM>>{{2, 4}, {3, (LPARAM)RGB(40, 50, 60)}}));
    // The new colour has to arrive in three places: the design's table, the bar's slot and the
    // table of the active view.
    EXPECT_EQ(doc->GetColorTable()[4].rgb, (uint32_t)RGB(40, 50, 60));
    EXPECT_STREQ(doc->GetColorTable()[4].name, "Moss");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(bar->GetSlotColor(4), RGB(40, 50, 60));
    EXPECT_EQ(main->GetActiveZuvoView()->GetColorTable()[4], RGB(40, 50, 60));
}

TEST_F(ColorBarTest, SwatchNumbersAreBlackOnLightColours)
{
    // Lightness exactly 90 takes a black number, just below a white one.
    struct Case {
        COLORREF colour;
        COLORREF number;
    } cases[] = {{RGB(96, 96, 96), RGB(0, 0, 0)}, {RGB(94, 94, 94), RGB(255, 255, 255)}};
    for (const Case& c : cases) {
        ThreadColor record = {};
        record.rgb = c.colour;
        bar->SetColors(&record, 1);
        // The swatch of slot 0, which the single record passed to SetColors has just replaced.
        HBITMAP swatch = (HBITMAP)bar->m_pBitmaps[0].m_hObject;
        ASSERT_NE(swatch, nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 16;
        // A negative height asks for rows from the top down. At 32 bits a row of 16 pixels needs
        // no padding, so 16 * 15 values hold the whole picture.
        info.bmiHeader.biHeight = -15;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        std::vector<DWORD> pixels(16 * 15);
        HDC screen = GetDC(NULL);
        // GetDIBits returns the number of rows it copied, so 15 means the complete swatch was
        // read.
        ASSERT_EQ(GetDIBits(screen, swatch, 0, 15, pixels.data(), &info, DIB_RGB_COLORS), 15);
        ReleaseDC(NULL, screen);
        int number = 0, fill = 0;
        for (DWORD p : pixels) {
            // A 32-bit bitmap pixel keeps red in bits 16 to 23, while a COLORREF keeps it in the
            // lowest byte, so the channels are taken apart and put together again.
            COLORREF colour = RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
            // Exact matches count, so a pixel of some blended shade adds to neither sum.
            number += colour == c.number;
            fill += colour == c.colour;
        }
        EXPECT_GT(number, 0) << std::hex << c.colour;
        // The digits must leave most of the matching area to the colour itself, which also catches
        // a swatch filled with the number's colour.
        EXPECT_GT(fill, number);
    }
}

TEST_F(ColorBarTest, ContextMenuNeedsADesignAndASwatchForTheTexts)
{
    // A value that button 5 would not produce, since that is slot 2. It shows that the menu leaves
    // the slot alone while no design is open.
    bar->m_nMenuSlot = 7;
    rightClickMenu(5);
    ASSERT_TRUE(tracked.shown);
    for (UINT id : {2101u, 2102u, 2103u, 2104u})
        EXPECT_TRUE(stateOf(id) & MF_GRAYED) << id;
    EXPECT_EQ(bar->m_nMenuSlot, 7) << "left as it was without a design";
    EXPECT_EQ(tracked.texts[0], "&Edit Color...");

    openDesign();
    rightClickMenu(5);
    // Button 5 with the view at slot 0 gives slot 5 - 3 = 2.
    EXPECT_EQ(bar->m_nMenuSlot, 2);
    for (UINT id : {2101u, 2102u, 2103u, 2104u})
        EXPECT_FALSE(stateOf(id) & MF_GRAYED) << id;
    // Button 0 is not a swatch, so there is no slot to work on. Item 2102 needs one and is grayed,
    // while 2101 stays available.
    rightClickMenu(0);
    EXPECT_EQ(bar->m_nMenuSlot, -1);
    EXPECT_TRUE(stateOf(2102) & MF_GRAYED);
    EXPECT_FALSE(stateOf(2101) & MF_GRAYED);

    // The frame routes the bar's right click to its menu.
    tracked = TrackedMenu();
    CPoint p = centre(8);
    // Posted, so that it passes through the program's own message loop like a real click instead
    // of going straight to the bar.
    bar->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
    MSG msg;
    // The peek leaves the message in the queue and PumpMessage takes it out. The loop ends when
    // the queue is empty or the program is told to quit.
    while (PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE) && app->PumpMessage()) {
    }
    EXPECT_TRUE(tracked.shown);
    EXPECT_EQ(bar->m_nMenuSlot, 5);
}

TEST_F(ColorBarTest, DoubleClickOnASwatchEditsTheColour)
{
    openDesign();
    CPoint p = centre(6);
    CPoint screen = p;
    bar->ClientToScreen(&screen);
    // The double click handler takes no position, as the direct call below shows, so the real
    // pointer has to be over the swatch.
    SetCursorPos(screen.x, screen.y);
    POINT at;
    GetCursorPos(&at);
    // Some screens do not let a program move the pointer. The test would then prove nothing and is
    // skipped.
    if (at.x != screen.x || at.y != screen.y)
        GTEST_SKIP() << "the pointer cannot be placed on this screen";
    std::string seen;
    {
        // Has to exist before the message is pumped: the dialog runs its own loop, and PumpMessage
        // does not return until the dialog has been answered.
        ModalAnswer cancel(ModalAnswer::anyDialog(), ModalAnswer::command(IDCANCEL, &seen));
        bar->PostMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE) && app->PumpMessage()) {
        }
    }
    EXPECT_EQ(seen, "Edit Color");
    seen.clear();
    p = centre(0);
    screen = p;
    bar->ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    {
        ModalAnswer cancel(ModalAnswer::anyDialog(), ModalAnswer::command(IDCANCEL, &seen));
        // Called directly with the pointer over button 0. No dialog may open, so the caption stays
        // empty.
        bar->OnSwatchDoubleClick();
    }
    EXPECT_EQ(seen, "") << "not on a swatch";
}

TEST_F(ColorBarTest, ColourTextsEditedInTheEntryDialog)
{
    CZuvoDoc* doc = openDesign();
    // A reference into the design's own table, so the checks below see what the dialog wrote
    // without fetching the record again.
    ThreadColor& entry = doc->GetColorTable()[2];
    lstrcpynA(entry.name, "Rose", 32);
    lstrcpynA(entry.number, "1001", 32);
    lstrcpynA(entry.aux1, "keep", 16);
    entry.rgb = RGB(1, 2, 3);
    doc->SetModified(0);
    // Opening the menu is what records slot 2; the edit command sent later carries no slot and
    // relies on it.
    rightClickMenu(5);
    ASSERT_EQ(bar->m_nMenuSlot, 2);

    // Filled while the dialog is open and checked after it has closed, when its controls can no
    // longer be asked.
    struct Seen {
        std::string caption, label, name;
        HWND focus = NULL, nameEdit = NULL;
        DWORD selection = 0;
        LRESULT limit = 0, priceLimit = 0;
    } seen;
    // Builds the function that answers the dialog. It first reads the dialog's opening state, then
    // types the new texts, so the readings are not affected by them.
    auto answer = [&](const char* newName, int button) {
        return [&seen, newName, button](HWND dialog) {
            char text[64] = "";
            GetWindowTextA(dialog, text, sizeof text);
            seen.caption = text;
            GetDlgItemTextA(dialog, 1481, text, sizeof text);
            seen.label = text;
            GetDlgItemTextA(dialog, 1485, text, sizeof text);
            seen.name = text;
            seen.focus = GetFocus();
            seen.nameEdit = GetDlgItem(dialog, 1485);
            // EM_GETSEL packs the start into the low word and the end into the high word. "Rose"
            // fully selected is 0 and 4.
            seen.selection = (DWORD)SendDlgItemMessageA(dialog, 1485, EM_GETSEL, 0, 0);
            seen.limit = SendDlgItemMessageA(dialog, 1485, EM_GETLIMITTEXT, 0, 0);
            seen.priceLimit = SendDlgItemMessageA(dialog, 1488, EM_GETLIMITTEXT, 0, 0);
            SetDlgItemTextA(dialog, 1485, newName);
            SetDlgItemTextA(dialog, 1487, "186C");
            // Posted, so that this function finishes before the button closes the dialog.
            PostMessageA(dialog, WM_COMMAND, button, 0);
        };
    };
    {
        ModalAnswer cancel(ModalAnswer::withControl(1485), answer("Other", IDCANCEL));
        bar->SendMessage(WM_COMMAND, ID_COLORBAR_EDIT_TEXTS);
    }
    EXPECT_STREQ(entry.name, "Rose") << "Cancel changes nothing";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(seen.caption, "Thread Color");
    EXPECT_EQ(seen.label, "&Name:");
    EXPECT_EQ(seen.name, "Rose");
    EXPECT_EQ(seen.focus, seen.nameEdit);
    EXPECT_EQ(seen.selection, (DWORD)MAKELONG(0, 4)) << "the whole name selected";
    // Matches the 32-byte name field less its terminating zero.
    EXPECT_EQ(seen.limit, 31);
    EXPECT_EQ(seen.priceLimit, 15);

    {
        ModalAnswer ok(ModalAnswer::withControl(1485), answer("Tea Rose", IDOK));
        bar->SendMessage(WM_COMMAND, ID_COLORBAR_EDIT_TEXTS);
    }
    // Just the edited texts change. The number, the aux1 text and the colour come through an OK
    // untouched.
    EXPECT_STREQ(entry.name, "Tea Rose");
    EXPECT_STREQ(entry.number, "1001");
    EXPECT_STREQ(entry.pantone, "186C");
    EXPECT_STREQ(entry.aux1, "keep");
    EXPECT_EQ(entry.rgb, (uint32_t)RGB(1, 2, 3));
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ColorBarTest, PadLoadChangesTheColoursItHolds)
{
    CZuvoDoc* doc = openDesign();
    ThreadColor* table = doc->GetColorTable();
    lstrcpynA(table[3].number, "N3", 32);
    // The first slot beyond the ten in the pad, remembered for the design and for the bar
    // separately.
    const COLORREF before10 = table[10].rgb;
    const COLORREF barBefore10 = bar->GetSlotColor(10);
    doc->SetModified(0);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the load command reads it.
    std::ofstream(dir + "/ten.clr", std::ios::binary) << padText(10);

    // The answer that the program's file prompt will give; no real prompt is shown.
    app->chosenFile = win("ten.clr");
    bar->SendMessage(WM_COMMAND, ID_COLORBAR_LOAD_PAD);
    ASSERT_EQ(app->promptFilters.size(), 1u);
    EXPECT_EQ(app->promptFilters[0], "Color Pad File (*.clr)|*.clr||");
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(table[i].rgb, (uint32_t)RGB(i * 7, 10, 20)) << i;
        EXPECT_EQ(bar->GetSlotColor(i), RGB(i * 7, 10, 20)) << i;
    }
    EXPECT_STREQ(table[3].name, "Pad 3");
    EXPECT_STREQ(table[3].number, "N3") << "only the colour and the name";
    EXPECT_EQ(table[10].rgb, before10);
    EXPECT_EQ(bar->GetSlotColor(10), barBefore10);
    EXPECT_TRUE(doc->IsModified());
    // Loading makes the pad's folder the colour folder. The last character of win() is left out of
    // the comparison, so a closing separator does not matter.
    EXPECT_EQ(colorFolder().substr(0, win().size() - 1), win().substr(0, win().size() - 1));

    // A pad without a colour line changes nothing.
    std::ofstream(dir + "/none.clr", std::ios::binary) << padText(0);
    doc->SetModified(0);
    app->chosenFile = win("none.clr");
    bar->SendMessage(WM_COMMAND, ID_COLORBAR_LOAD_PAD);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(table[0].rgb, (uint32_t)RGB(0, 10, 20));
}

TEST_F(ColorBarTest, PadSaveWritesTheDesignsColoursOrSaysItFailed)
{
    CZuvoDoc* doc = openDesign();
    doc->GetColorTable()[0].rgb = RGB(1, 2, 3);
    // Two dots on purpose: the pad's name ends at the first one, giving "saved".
    app->chosenFile = win("saved.pad.clr");
    bar->SendMessage(WM_COMMAND, ID_COLORBAR_SAVE_PAD);
    std::string text = fileText(dir + "/saved.pad.clr");
    // Five header lines, as in padText, and 32 colours make 37 line ends.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 37);
    // The name line starts after the first line's 17 characters and its "\r\n".
    EXPECT_EQ(text.find("NAME:saved\r\n"), 19u);
    EXPECT_NE(text.find("\r\n1, 2, 3, "), std::string::npos);
    EXPECT_TRUE(app->boxes.empty());

    // A write that fails keeps the old pad and the colour folder, and says so.
    pathSetColorFolder("C:\\");
    std::string folder = colorFolder();
    // A new colour makes the file differ if any part of the failing save reached it.
    doc->GetColorTable()[0].rgb = RGB(9, 9, 9);
    SKIP_WITHOUT_FILE_LIMIT();
    // The 32 colour lines alone need more than 100 bytes, so the write cannot be completed. The
    // prompt still answers with the same file, which puts the earlier pad at stake.
    withFileLimit(100, [&] {
        bar->SendMessage(WM_COMMAND, ID_COLORBAR_SAVE_PAD);
        return 0;
    });
    EXPECT_EQ(fileText(dir + "/saved.pad.clr"), text);
    EXPECT_EQ(colorFolder(), folder);
    ASSERT_EQ(app->boxes.size(), 1u);
    EXPECT_EQ(app->boxes[0], "The color pad could not be written.");
}

TEST_F(ColorBarTest, ColourCardFirstWritesDefaultPadIntoAnEmptyFolder)
{
    CZuvoDoc* doc = openDesign();
    CZuvoView* view = main->GetActiveZuvoView();
    ASSERT_NE(view, nullptr);
    std::error_code made;
    std::filesystem::create_directories(dir + "/colors", made);
    ASSERT_FALSE(made) << made.message();
    // The folder exists but is empty, which is the condition for the default pad to be written.
    pathSetColorFolder(win("colors").c_str());
    doc->GetColorTable()[0].rgb = RGB(7, 8, 9);
    std::string card;
    {
        ModalAnswer cancel(ModalAnswer::anyDialog(), ModalAnswer::command(IDCANCEL, &card));
        // The result is 1 although the card is cancelled: it says that the card was opened, not
        // how it was closed.
        EXPECT_EQ(OpenColorPad(view), 1);
    }
    EXPECT_EQ(card, "Color Card");
    std::string text = fileText(dir + "/colors/Default.clr");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 37);
    EXPECT_NE(text.find("NAME:Default\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n7, 8, 9, "), std::string::npos);

    // A pad there already is left alone.
    doc->GetColorTable()[0].rgb = RGB(1, 1, 1);
    card.clear();
    {
        // The frame's colour card button opens it too.
        ModalAnswer cancel(ModalAnswer::anyDialog(), ModalAnswer::command(IDCANCEL, &card));
        main->SendMessage(kMsgToolCommand, (WPARAM)bar, ID_TOOL_COLOR_CARD);
    }
    EXPECT_EQ(card, "Color Card");
    EXPECT_EQ(fileText(dir + "/colors/Default.clr"), text);

    // A folder that cannot take the pad: the user is told and no card opens.
    pathSetColorFolder(win("missing").c_str());
    card.clear();
    {
        ModalAnswer cancel(ModalAnswer::anyDialog(), ModalAnswer::command(IDCANCEL, &card));
        EXPECT_EQ(OpenColorPad(view), 0);
    }
    EXPECT_EQ(card, "");
    // Exactly one box also proves that the two earlier openings reported nothing.
    ASSERT_EQ(app->boxes.size(), 1u);
    EXPECT_EQ(app->boxes[0], "The color pad could not be written.");
}
} // namespace
