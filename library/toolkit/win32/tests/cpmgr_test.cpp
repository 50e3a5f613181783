// Control panels: placement, styles of control items, state messages, closing, the transient
// popups, the in-place list edit and the recognition of item windows.
#include "library/toolkit/win32/tests/toolkitwin_fixture.h"

#include <commctrl.h>

#include <cstring>

namespace
{

int screenWidth()
{
    return GetSystemMetrics(SM_CXSCREEN);
}
int screenHeight()
{
    return GetSystemMetrics(SM_CYSCREEN);
}
// The rectangle starts zeroed, so if GetWindowRect fails the caller gets an empty rectangle rather
// than stack garbage. The result is in screen coordinates.
RECT windowRect(HWND window)
{
    RECT r = {};
    GetWindowRect(window, &r);
    return r;
}
// Calls the hook procedure directly instead of through the system's hook chain, so no real mouse
// input is needed. Only the point, in screen coordinates, is filled in; the other fields of the
// record stay zero. The record lives on this stack frame, so it is valid only during the call.
LRESULT hookPress(HOOKPROC hook, UINT message, POINT pt)
{
    MOUSEHOOKSTRUCT mouse = {};
    mouse.pt = pt;
    return hook(HC_ACTION, message, reinterpret_cast<LPARAM>(&mouse));
}

} // namespace

TEST_F(ToolkitWindows, CaptionedPanelsReopenWhereTheyWereLeft)
{
    // The entry must be in the ini file before the panel opens. Its key is the panel's name and
    // its value is "x,y": "120,90" puts the left edge at 120 and the top at 90.
    WritePrivateProfileStringA("control panel", "IDM_BUTTONS", "120,90", iniPath.c_str());
    HWND panel = open("IDM_BUTTONS", kPanelCaptioned);
    ASSERT_NE(panel, nullptr);
    CpMenu* m = menu("IDM_BUTTONS");
    EXPECT_EQ(windowRect(panel).left, 120);
    EXPECT_EQ(windowRect(panel).top, 90);
    char caption[32];
    GetWindowTextA(panel, caption, sizeof caption);
    EXPECT_STREQ(caption, "Buttons");
    auto opened = ownerLog().messages(CPM_PANELOPENED);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].wParam, WPARAM(m));
    EXPECT_EQ(opened[0].lParam, LPARAM(panel));

    // Opening again only raises it.
    EXPECT_EQ(cpmgrOpenPanel(instance, owner, m->title, script, m), 0);
    // An unchanged handle, and still one opened message in total, show that the second call made
    // no new window.
    EXPECT_EQ(HWND(m->panel), panel);
    EXPECT_EQ(ownerLog().messages(CPM_PANELOPENED).size(), 1u);

    // SWP_NOSIZE makes the two zero sizes ignored. The new position differs from the 120,90
    // written at the start, so the "210,150" read below can only have been stored when the panel
    // closed.
    SetWindowPos(panel, nullptr, 210, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    DestroyWindow(panel);
    // DestroyWindow delivers its messages before it returns, so the closing notification is
    // already in the log and no message loop has to run.
    auto closed = ownerLog().messages(CPM_PANELCLOSED);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].wParam, WPARAM(m));
    EXPECT_EQ(closed[0].lParam, LPARAM(panel));
    // The menu record outlives its window. Both handles in it are cleared on closing, and the same
    // record is used again for the reopening below.
    EXPECT_EQ(m->panel, nullptr);
    EXPECT_EQ(m->owner, nullptr);
    char value[32];
    GetPrivateProfileStringA("control panel", "IDM_BUTTONS", "", value, sizeof value, iniPath.c_str());
    EXPECT_STREQ(value, "210,150");

    // Nothing writes the ini file by hand here, so this opening completes the round trip: the
    // place saved by the close becomes the place of the new panel.
    panel = open("IDM_BUTTONS", kPanelCaptioned);
    EXPECT_EQ(windowRect(panel).left, 210);
    EXPECT_EQ(windowRect(panel).top, 150);
    DestroyWindow(panel);
}

TEST_F(ToolkitWindows, CaptionedPanelsKeep32PixelsOnTheScreen)
{
    // ini is the stored position; farSide tells whether it lies past the right and bottom edges or
    // past the left and top ones.
    struct Case {
        const char* ini;
        bool farSide;
    } cases[] = {{"9000,9000", true}, {"-9000,-9000", false}};
    for (const Case& c : cases) {
        WritePrivateProfileStringA("control panel", "IDM_BUTTONS", c.ini, iniPath.c_str());
        HWND panel = open("IDM_BUTTONS", kPanelCaptioned);
        RECT r = windowRect(panel);
        if (c.farSide) {
            // On a 1920 by 1080 screen a stored 9000,9000 becomes 1888,1048, which leaves a strip
            // of 32 pixels visible in each direction.
            EXPECT_EQ(r.left, screenWidth() - 32) << c.ini;
            EXPECT_EQ(r.top, screenHeight() - 32) << c.ini;
        } else {
            // On the left side the right edge is what counts, because the panel's width decides
            // where its left edge goes: a panel 200 wide would start at -168.
            EXPECT_EQ(r.right, 32) << c.ini;
            EXPECT_EQ(r.top, 0) << c.ini; // never above the screen
        }
        DestroyWindow(panel);
    }
}

TEST_F(ToolkitWindows, TransientPopupsAtTheCursorOpenUpAndLeftAndCloseOnAnOutsideClick)
{
    HWND focusHolder = CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, owner, nullptr,
                                       instance, nullptr);
    SetForegroundWindow(owner);
    // The focus has to be on a known window before the popup opens, since the check after the
    // closing press expects it to return there.
    SetFocus(focusHolder);
    // Ten pixels from the corner leaves no room to the right of or below the cursor, so the popup
    // can only fit by opening up and to the left.
    POINT cursor = {screenWidth() - 10, screenHeight() - 10};
    SetCursorPos(cursor.x, cursor.y);
    POINT at;
    GetCursorPos(&at);
    if (at.x != cursor.x || at.y != cursor.y)
        GTEST_SKIP() << "the cursor cannot be placed on this display";
    HWND panel = open("IDM_POPUP", kPanelTransient | kPanelAtCursor);
    ASSERT_NE(panel, nullptr);
    RECT r = windowRect(panel);
    // On a screen 1920 wide the cursor is at 1910, so the right edge must be below 1918 and the
    // left edge between 1751 and 1809.
    EXPECT_LT(r.right, cursor.x + 8);
    EXPECT_LT(r.bottom, cursor.y + 8);
    EXPECT_LT(r.left, cursor.x - 100);
    EXPECT_GT(r.left, cursor.x - 160); // beside the cursor, not where the script put it
    EXPECT_LE(r.right, screenWidth());
    EXPECT_LE(r.bottom, screenHeight());

    // A press inside keeps it; one outside closes it and gives the focus back.
    SetFocus(panel);
    hookPress(cpmgrCursorPopupHook, WM_LBUTTONDOWN, {r.left + 2, r.top + 2});
    EXPECT_TRUE(IsWindow(panel));
    // Five pixels left of the panel is outside it. The message is a non-client press of the right
    // button, so presses on captions and borders count as well as those in client areas.
    hookPress(cpmgrCursorPopupHook, WM_NCRBUTTONDOWN, {r.left - 5, r.top});
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_EQ(GetFocus(), focusHolder);
    EXPECT_EQ(ownerLog().messages(CPM_PANELCLOSED).size(), 1u);

    // The other kind: only presses close it, and its right and bottom edges lie outside.
    HWND other = open("IDM_POPUP", kPanelTransient | kPanelInset);
    r = windowRect(other);
    EXPECT_GE(r.left, 8);
    // The point is well outside the panel, so only the kind of message can be what keeps it open.
    hookPress(cpmgrPopupHook, WM_MOUSEMOVE, {r.right + 40, r.bottom + 40});
    EXPECT_TRUE(IsWindow(other));
    hookPress(cpmgrPopupHook, WM_LBUTTONDOWN, {r.right, r.top});
    EXPECT_FALSE(IsWindow(other));
}

TEST_F(ToolkitWindows, ControlItemsTakeTheOwnersStylesOrTheDefaults)
{
    // The answer is handed over as a bare pointer, so the text is static and stays valid for as
    // long as the log holds it.
    static const char custom[] = "static";
    ownerLog().answers[CPN_QUERYCLASS] = reinterpret_cast<LRESULT>(custom);
    // Only the class query has an answer set at this point, so the styles checked below are the
    // toolkit's defaults.
    HWND panel = open("IDM_CONTROLS", 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(GetDlgCtrlID(panel), kPanelChildId);
    HWND edit = itemWindow("IDM_CONTROLS", 0);
    HWND combo = itemWindow("IDM_CONTROLS", 1);
    HWND list = itemWindow("IDM_CONTROLS", 2);
    HWND win = itemWindow("IDM_CONTROLS", 3);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(list, nullptr);
    // Style 0 is used as is for a window item: a top-level window cannot take a control id, so it
    // stays without a window while the others are made.
    EXPECT_EQ(win, nullptr);
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_NUMBER);
    EXPECT_EQ(GetDlgCtrlID(edit), 2020);
    EXPECT_TRUE(GetWindowLongA(combo, GWL_STYLE) & CBS_SORT);
    EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & LBS_DISABLENOSCROLL);
    // Every control item was asked for its style and extended style, the window item for its class.
    EXPECT_EQ(ownerLog().with(CPN_QUERYSTYLE).size(), 4u);
    EXPECT_EQ(ownerLog().with(CPN_QUERYEXSTYLE).size(), 4u);
    ASSERT_EQ(ownerLog().with(CPN_QUERYCLASS).size(), 1u);
    EXPECT_EQ(ownerLog().with(CPN_QUERYCLASS)[0].id(), 2023);

    // Digits only; texts and numbers through the item ids.
    cpmgrSetInt(panel, 2020, -5, 1);
    int ok = 0;
    EXPECT_EQ(cpmgrGetInt(panel, 2020, &ok), -5);
    EXPECT_EQ(ok, 1);
    // An empty text also reads as 0, so the ok flag is the only way to tell it from a field that
    // really holds a zero.
    cpmgrSetText(panel, 2020, "");
    EXPECT_EQ(cpmgrGetInt(panel, 2020, &ok), 0);
    EXPECT_EQ(ok, 0);
    // With 0 as the last argument the number is written as unsigned: the 32 bits of -1 read as 2
    // to the 32nd minus 1, which is 4294967295.
    cpmgrSetInt(panel, 2020, -1, 0);
    char text[32];
    cpmgrGetText(panel, 2020, text, sizeof text);
    EXPECT_STREQ(text, "4294967295");
    DestroyWindow(panel);

    // A style answered by the owner replaces the default.
    ownerLog().answers[CPN_QUERYSTYLE] = WS_CHILD | WS_VISIBLE | ES_MULTILINE;
    // The same answer now goes to all four items. For the edit it lacks ES_NUMBER, so the default
    // must not be mixed in; for the window item it brings WS_CHILD, which lets that window take
    // its control id and be created.
    panel = open("IDM_CONTROLS", 0);
    EXPECT_FALSE(GetWindowLongA(itemWindow("IDM_CONTROLS", 0), GWL_STYLE) & ES_NUMBER);
    win = itemWindow("IDM_CONTROLS", 3);
    ASSERT_NE(win, nullptr);
    char cls[32];
    GetClassNameA(win, cls, sizeof cls);
    // Class names are matched without regard to case, but GetClassNameA returns the name as it was
    // registered, hence the capital letter.
    EXPECT_STREQ(cls, "Static");
    EXPECT_EQ(GetDlgCtrlID(win), 2023);
    EXPECT_EQ(cpmgrItemFromWindow(win), item("IDM_CONTROLS", 3));
    DestroyWindow(panel);
}

TEST_F(ToolkitWindows, EditItemsNotifyTheirKeys)
{
    HWND panel = open("IDM_CONTROLS", 0);
    HWND edit = itemWindow("IDM_CONTROLS", 0);
    ASSERT_NE(edit, nullptr);
    CpItem* it = item("IDM_CONTROLS", 0);
    // A distinctive non-zero answer, so that the result of SendMessageA below shows the owner's
    // reply is passed back to the sender of the key.
    ownerLog().answers[CPN_KEY] = 5;
    // kItemEnterToEdit takes only Enter out of the notifying keys; Tab and Esc still notify. An
    // ordinary character key does not notify in the tested state.
    struct Case {
        uint8_t state;
        WPARAM key;
        bool notifies;
    } cases[] = {
        {0, VK_RETURN, true},
        {0, VK_TAB, true},
        {0, VK_ESCAPE, true},
        {kItemEnterToEdit, VK_RETURN, false},
        {kItemEnterToEdit, VK_TAB, true},
        {kItemEnterToEdit, VK_ESCAPE, true},
        {0, 'A', false},
    };
    for (const Case& c : cases) {
        // This overwrites the whole state byte, so no bit from an earlier round is left to affect
        // the next one.
        it->state = c.state;
        ownerLog().seen.clear();
        LRESULT answer = SendMessageA(edit, WM_KEYDOWN, c.key, 0);
        auto keys = ownerLog().with(CPN_KEY);
        ASSERT_EQ(keys.size(), c.notifies ? 1u : 0u) << c.key << " state " << int(c.state);
        if (c.notifies) {
            EXPECT_EQ(answer, 5);
            EXPECT_EQ(keys[0].id(), 2020);
            EXPECT_EQ(keys[0].lParam, LPARAM(c.key));
        }
    }
    // The characters of notifying keys never reach the control.
    it->state = 0;
    SetWindowTextA(edit, "12");
    // The tab has to vanish while the digit gets through. Setting the text leaves the caret at the
    // start, so typing 3 into "12" gives "312".
    SendMessageA(edit, WM_CHAR, '\t', 0);
    SendMessageA(edit, WM_CHAR, '3', 0);
    char text[16];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "312");

    // A combo box's edit child notifies Enter, Tab and Esc for the combo box item.
    HWND comboEdit = GetDlgItem(itemWindow("IDM_CONTROLS", 1), kComboEditId);
    ASSERT_NE(comboEdit, nullptr);
    ownerLog().seen.clear();
    for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_TAB), WPARAM(VK_ESCAPE), WPARAM('7')})
        SendMessageA(comboEdit, WM_KEYDOWN, key, 0);
    auto comboKeys = ownerLog().with(CPN_KEY);
    // Four keys were sent and the 7 is not reported, which leaves three notifications in the order
    // sent. They carry the combo box item's id 2021, not the id of its inner edit window.
    ASSERT_EQ(comboKeys.size(), 3u);
    EXPECT_EQ(comboKeys[0].id(), 2021);
    EXPECT_EQ(comboKeys[2].lParam, LPARAM(VK_ESCAPE));

    // Disabled through the panel by item id.
    EXPECT_EQ(SendMessageA(panel, CPM_SETDISABLED, 2020, 1), 0);
    // The state is set and read here through the panel with the item id in wParam. Further down it
    // is read from the edit itself with wParam 0, so both routes must reach the same item.
    EXPECT_EQ(SendMessageA(panel, CPM_GETDISABLED, 2020, 0), 1);
    SendMessageA(panel, CPM_SETDISABLED, 2020, 0);
    EXPECT_EQ(SendMessageA(edit, CPM_GETDISABLED, 0, 0), 0);
    DestroyWindow(panel);
}

TEST_F(ToolkitWindows, PanelsForwardStateMessagesToTheItemOfTheId)
{
    HWND panel = open("IDM_BUTTONS", 0);
    ASSERT_NE(panel, nullptr);
    CpItem* it = item("IDM_BUTTONS", 0);
    EXPECT_EQ(SendMessageA(panel, CPM_SETPLANE, 2001, 1), 0);
    EXPECT_EQ(SendMessageA(panel, CPM_GETPLANE, 2001, 0), 1);
    EXPECT_EQ(SendMessageA(panel, CPM_SETDISABLED, 2001, 1), 0);
    EXPECT_EQ(SendMessageA(panel, CPM_GETDISABLED, 2001, 0), 1);
    EXPECT_TRUE(it->state & kItemDisabled);
    SendMessageA(panel, CPM_SETDISABLED, 2001, 0);
    // Checking a button by message notifies the owner as a mouse press does, and unchecking it
    // notifies a release. Each is expected exactly once.
    EXPECT_EQ(SendMessageA(panel, CPM_SETCHECK, 2002, 1), 0);
    EXPECT_EQ(SendMessageA(panel, CPM_GETCHECK, 2002, 0), 1);
    EXPECT_EQ(ownerLog().with(CPN_PRESSED).size(), 1u);
    SendMessageA(panel, CPM_SETCHECK, 2002, 0);
    EXPECT_EQ(ownerLog().with(CPN_RELEASED).size(), 1u);
    // No item of that id: 0.
    EXPECT_EQ(SendMessageA(panel, CPM_GETPLANE, 9999, 0), 0);
    EXPECT_EQ(cpmgrItemWindow(panel, 9999), nullptr);
    EXPECT_EQ(cpmgrSendToItem(panel, 9999, CPM_GETPLANE, 0, 0), 0);
    // Plane items were announced with their record, then painted once.
    auto created = ownerLog().with(CPN_CREATED);
    ASSERT_EQ(created.size(), 4u);
    EXPECT_EQ(created[0].lParam, LPARAM(it));
    EXPECT_EQ(GetDlgCtrlID(HWND(item("IDM_BUTTONS", 3)->window)), 3);
    DestroyWindow(panel);

    // Buttons of the second row carry the row in the high word of their id.
    panel = open("IDM_SWITCHES", 0);
    // The low word holds 2 and the high word the row, so cell 6 has the id 65536 + 2 = 65538.
    EXPECT_EQ(GetDlgCtrlID(itemWindow("IDM_SWITCHES", 6)), (1 << 16) | 2);
    DestroyWindow(panel);
}

TEST_F(ToolkitWindows, TheInPlaceListEditReportsItsEnd)
{
    HWND panel = open("IDM_CONTROLS", 0);
    HWND list = itemWindow("IDM_CONTROLS", 2);
    ASSERT_NE(list, nullptr);
    SendMessageA(list, LB_ADDSTRING, 0, LPARAM("alpha"));
    SendMessageA(list, LB_ADDSTRING, 0, LPARAM("beta"));
    EXPECT_EQ(cpmgrListEdit(list), nullptr); // nothing selected
    // Key 0 stands for no key at all: that round ends the edit with a mouse press on the list
    // instead.
    struct Case {
        WPARAM key;
        bool renamed;
    } cases[] = {{VK_RETURN, true}, {VK_ESCAPE, false}, {0, true}};
    for (const Case& c : cases) {
        // Ending an edit puts the list's earlier window procedure back, so each round has to
        // install the hook again. The procedure is noted before the swap to be compared at the end
        // of the round. SetWindowLongPtrA returns the replaced procedure, which is passed on to
        // cpmgrListEditHook.
        WNDPROC before = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(list, GWLP_WNDPROC));
        cpmgrListEditHook(list, reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                                    list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(cpmgrListEditListProc))));
        // An edit needs a selected entry, and index 1 is "beta" whether or not the list sorts its
        // entries.
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        HWND edit = cpmgrListEdit(list);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(GetDlgCtrlID(edit), kListEditId);
        char text[16];
        GetWindowTextA(edit, text, sizeof text);
        // The entry was added as "beta"; the edit shows it in capitals.
        EXPECT_STREQ(text, "BETA");
        // Cleared only after the edit is open, so that the count below covers nothing but what
        // ending it sends.
        ownerLog().seen.clear();
        if (c.key)
            SendMessageA(edit, WM_KEYDOWN, c.key, 0);
        else
            SendMessageA(list, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2)); // a press on the list ends it as Enter
        auto renamed = ownerLog().with(kListEditRenamed);
        ASSERT_EQ(renamed.size(), c.renamed ? 1u : 0u) << c.key;
        if (c.renamed) {
            EXPECT_EQ(renamed[0].id(), 2022);
            // The edit is already destroyed when this runs, so its handle serves only as a value
            // to compare.
            EXPECT_EQ(renamed[0].lParam, LPARAM(edit));
        }
        EXPECT_FALSE(IsWindow(edit));
        EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(list, GWLP_WNDPROC)), before);
    }
    DestroyWindow(panel);
}

TEST_F(ToolkitWindows, OnlyWindowsTheToolkitMarkedAreItems)
{
    HWND panel = open("IDM_BUTTONS", 0);
    HWND button = itemWindow("IDM_BUTTONS", 0);
    EXPECT_EQ(cpmgrItemFromWindow(button), item("IDM_BUTTONS", 0));

    // Foreign windows whose user data is a number, a text (a tip's) or a record that starts with
    // the window and looks like an item (a table's).
    HWND foreign =
        CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 10, 10, owner, nullptr, instance, nullptr);
    // Following 12345 as a pointer would read an invalid address, so the window has to be rejected
    // before its user data is used as a record.
    SetWindowLongPtrA(foreign, GWLP_USERDATA, 12345);
    EXPECT_EQ(cpmgrItemFromWindow(foreign), nullptr);
    struct TableLike {
        HWND window;
        int32_t id;
        uint16_t macro;
        uint8_t type, state;
    } table = {foreign, 1, 0, 0, 0};
    // The record's first field equals the window that holds it, so comparing the two would accept
    // it. Only the toolkit's own mark can tell it from an item.
    SetWindowLongPtrA(foreign, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&table));
    EXPECT_EQ(cpmgrItemFromWindow(foreign), nullptr);
    tipShow(owner, "A tip", 10, 10, 0, 0);
    ASSERT_NE(tipWindow(), nullptr);
    // This makes sure the tip really carries user data; with a zero there the next check would
    // prove nothing about foreign data.
    EXPECT_NE(GetWindowLongPtrA(tipWindow(), GWLP_USERDATA), 0);
    EXPECT_EQ(cpmgrItemFromWindow(tipWindow()), nullptr);
    tipClose();
    EXPECT_EQ(cpmgrItemFromWindow(nullptr), nullptr);

    // A marked window whose user data was changed under it is no item either.
    SetWindowLongPtrA(button, GWLP_USERDATA, 0);
    EXPECT_EQ(cpmgrItemFromWindow(button), nullptr);
    // The item pointer is put back before the panel is destroyed, so the window closes in its
    // normal state and the checks below see the effect of the closing alone.
    SetWindowLongPtrA(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(item("IDM_BUTTONS", 0)));
    DestroyWindow(panel);
    EXPECT_EQ(item("IDM_BUTTONS", 0)->window, nullptr); // forgotten with its window
    EXPECT_EQ(cpmgrItemFromWindow(button), nullptr);
    DestroyWindow(foreign);
}

TEST_F(ToolkitWindows, PanelStylesShapeTheWindow)
{
    // All bits of has and exHas must be set and none of hasNot. WS_CAPTION is WS_BORDER and
    // WS_DLGFRAME together, so the transient rows, which need WS_DLGFRAME, cannot list it in
    // hasNot.
    struct Case {
        uint16_t style;
        DWORD has, hasNot, exHas;
    } cases[] = {
        {0, WS_CHILD | WS_CLIPSIBLINGS, WS_POPUP | WS_CAPTION, 0},
        {kPanelCaptioned, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_CHILD, WS_EX_TOOLWINDOW},
        {kPanelCaptioned | kPanelModalFrame, WS_POPUP | WS_CAPTION, WS_MINIMIZEBOX, WS_EX_DLGMODALFRAME},
        {kPanelTransient, WS_POPUP | WS_DLGFRAME, WS_CHILD | WS_SYSMENU, WS_EX_TOOLWINDOW},
        {kPanelTransient | kPanelModalFrame, WS_POPUP | WS_DLGFRAME, WS_CHILD, WS_EX_DLGMODALFRAME},
    };
    for (const Case& c : cases) {
        HWND panel = open("IDM_POPUP", c.style);
        ASSERT_NE(panel, nullptr) << c.style;
        DWORD style = DWORD(GetWindowLongA(panel, GWL_STYLE)), ex = DWORD(GetWindowLongA(panel, GWL_EXSTYLE));
        // Compared with the full mask, because a plain non-zero test would pass when only one of
        // several bits is set.
        EXPECT_EQ(style & c.has, c.has) << c.style;
        EXPECT_EQ(style & c.hasNot, 0u) << c.style;
        EXPECT_EQ(ex & c.exHas, c.exHas) << c.style;
        // Only a child window has a control id; for a popup the same creation argument means a
        // menu.
        if (style & WS_CHILD) {
            EXPECT_EQ(GetDlgCtrlID(panel), kPanelChildId);
        }
        DestroyWindow(panel);
    }

    // Right-aligned: x from the parent's client width and the right margin; kept there when moved.
    CpMenu* m = menu("IDM_POPUP");
    // The margin is added to the client width, so a negative value leaves a gap on the right. With
    // a client 400 wide and a panel 120 wide, x is 400 - 10 - 120 = 270.
    m->rightMargin = -10;
    HWND panel = open("IDM_POPUP", kPanelRightAligned);
    RECT client, r;
    GetClientRect(owner, &client);
    GetWindowRect(panel, &r);
    POINT at = {r.left, r.top};
    // GetWindowRect reports screen coordinates, while the expected x is relative to the owner's
    // client area.
    ScreenToClient(owner, &at);
    EXPECT_EQ(at.x, client.right - 10 - 120);
    // The move asks for x = 3, yet the check below expects the aligned x again.
    SetWindowPos(panel, nullptr, 3, 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(panel, &r);
    at = {r.left, r.top};
    ScreenToClient(owner, &at);
    EXPECT_EQ(at.x, client.right - 10 - 120);
    DestroyWindow(panel);
    // The menu record is shared by the later openings in this test, so the margin is reset before
    // them.
    m->rightMargin = 0;

    // Its own owner: the notifications go to the panel, not to the parent.
    ownerLog().seen.clear();
    panel = open("IDM_POPUP", kPanelSelfOwned);
    EXPECT_EQ(HWND(m->owner), panel);
    EXPECT_TRUE(ownerLog().messages(CPM_PANELOPENED).empty());
    SendMessageA(itemWindow("IDM_POPUP", 0), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageA(itemWindow("IDM_POPUP", 0), WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(ownerLog().with(CPN_PRESSED).empty());
    DestroyWindow(panel);

    // A status bar makes the panel taller.
    panel = open("IDM_POPUP", 0);
    GetWindowRect(panel, &r);
    // The height without a status bar is taken first from the same menu, so that the bar is the
    // only difference: 100 plain and a bar of 22 must give 122.
    int plain = r.bottom - r.top;
    DestroyWindow(panel);
    panel = open("IDM_POPUP", kPanelStatusBar);
    HWND status = GetDlgItem(panel, kPanelStatusId);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(HWND(m->statusBar), status);
    RECT sr;
    GetWindowRect(status, &sr);
    GetWindowRect(panel, &r);
    EXPECT_EQ(r.bottom - r.top, plain + (sr.bottom - sr.top));
    DestroyWindow(panel);

    // A caption kept active refuses a deactivation; cpmgrNcActivate still reaches the window.
    panel = open("IDM_POPUP", kPanelCaptioned | kPanelKeepActive);
    EXPECT_EQ(SendMessageA(panel, WM_NCACTIVATE, FALSE, 0), 1);
    EXPECT_EQ(m->style & kPanelKeepActive, kPanelKeepActive);
    cpmgrNcActivate(panel, 0);
    EXPECT_EQ(m->style & kPanelKeepActive, kPanelKeepActive); // the bit is back after the call
    DestroyWindow(panel);
    EXPECT_EQ(cpmgrShowPanel(panel, 1), 1); // no window any more
}
