// The icon list: items and their limits, the notification of a click, the scroll bars its content
// needs, vertical scrolling, the rows it draws, and refusals of records that are not lists.
#include "interfacetool/filedialogs/iconlist.h"
#include "interfacetool/filedialogs/tests/notifyparent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const UINT kId = 4711;

struct Notice {
    WPARAM wParam;
    HWND from;
    UINT_PTR id;
    UINT code;
    int index;
    std::string text;
};

SCROLLINFO scrollInfo(IconList* list, int bar)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(list->window, bar, &si);
    return si;
}

struct ListFixture : testing::Test {
    NotifyParent parent{400, 300};
    IconList* list = NULL;
    std::vector<Notice> notices;

    void SetUp() override
    {
        parent.onNotify = [this](WPARAM wParam, NMHDR* hdr) {
            IconListNotify* n = (IconListNotify*)hdr;
            notices.push_back({wParam, hdr->hwndFrom, hdr->idFrom, hdr->code, n->item->index,
                               n->item->text != NULL ? n->item->text : ""});
        };
        RECT r = {10, 10, 210, 210};
        list = iconListCreate(parent.window, WS_BORDER | WS_CAPTION | WS_TABSTOP, kId, &r, 99);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        if (list != NULL) {
            EXPECT_EQ(iconListDestroy(list), 0);
        }
    }

    int add(const char* text, UINT state = 0)
    {
        IconListItem item = {};
        item.mask = kIconListText | kIconListState;
        item.text = (char*)text;
        item.state = state;
        return iconListAddItem(list, &item);
    }
    void addRows(int n)
    {
        iconListLockUpdate(list);
        for (int i = 0; i < n; i++)
            add(("row " + std::to_string(i)).c_str());
        iconListUnlockUpdate(list);
        ASSERT_EQ(iconListUpdate(list), 0);
    }
    // Sizes the list so that its client area without bars is w x h.
    void resizeClient(int w, int h)
    {
        RECT r = {0, 0, w, h};
        AdjustWindowRectEx(&r, WS_CHILD, FALSE, WS_EX_CLIENTEDGE);
        RECT at = {10, 10, 10 + r.right - r.left, 10 + r.bottom - r.top};
        ASSERT_EQ(iconListMove(list, &at, TRUE), 0);
    }
    void click(int y) { SendMessageA(list->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, y)); }
    void scroll(int request, int thumb = 0)
    {
        SendMessageA(list->window, WM_VSCROLL, MAKEWPARAM(request, thumb), 0);
    }
};

TEST_F(ListFixture, CreationTakesTheStyleTheUserValueAndAFont)
{
    const LONG style = GetWindowLongA(list->window, GWL_STYLE);
    // Child and visible; the caption and the tab stop (the maximise box's bit) are dropped; the
    // scroll bars, not needed yet, are hidden.
    EXPECT_EQ(style, WS_CHILD | WS_VISIBLE);
    EXPECT_TRUE(GetWindowLongA(list->window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(GetDlgCtrlID(list->window), (int)kId);
    char name[64] = {};
    GetClassNameA(list->window, name, sizeof name);
    EXPECT_STREQ(name, "Tovrin List Window Class");
    EXPECT_EQ(iconListGetUserValue(list), 99u);
    EXPECT_EQ(iconListSetUserValue(list, 7), 99u);
    EXPECT_EQ(iconListGetUserValue(list), 7u);
    EXPECT_EQ(iconListGetNotifyWindow(list), parent.window);
    // The parent has no font: the list made its own from the message font.
    EXPECT_EQ(list->ownFont, 1u);
    EXPECT_NE(list->font, nullptr);
    EXPECT_NE(list->normalIcon, nullptr);
    EXPECT_NE(list->selectedIcon, nullptr);
    EXPECT_GE(list->rowHeight, 18);

    // A parent with a font lends it.
    parent.font = (HFONT)GetStockObject(ANSI_VAR_FONT);
    RECT r = {0, 0, 50, 50};
    IconList* second = iconListCreate(parent.window, 0, 2, &r, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->font, parent.font);
    EXPECT_EQ(second->ownFont, 0u);
    EXPECT_EQ(iconListDestroy(second), 0);
    EXPECT_EQ(GetObjectType(parent.font), (DWORD)OBJ_FONT);
}

TEST_F(ListFixture, CreationRefusesAMissingParentOrRectangle)
{
    RECT r = {0, 0, 50, 50};
    EXPECT_EQ(iconListCreate(NULL, 0, 1, &r, 0), nullptr);
    EXPECT_EQ(iconListCreate((HWND)(ULONG_PTR)0x4321, 0, 1, &r, 0), nullptr);
    EXPECT_EQ(iconListCreate(parent.window, 0, 1, NULL, 0), nullptr);
    EXPECT_EQ(iconListCreate(parent.window, 0, 1, (RECT*)(ULONG_PTR)0x10, 0), nullptr);
}

TEST_F(ListFixture, AnInvalidRecordGetsEachOperationsFailureValue)
{
    IconList forged = *list;
    forged.magic = 1;
    IconList resized = *list;
    resized.size = (short)(sizeof(IconList) + 1);
    IconList* bad[] = {NULL, &forged, &resized, (IconList*)(ULONG_PTR)0x20};
    IconListItem item = {};
    item.mask = kIconListText;
    item.text = (char*)"x";
    RECT r = {0, 0, 10, 10};
    for (IconList* b : bad) {
        SCOPED_TRACE((ULONG_PTR)b);
        EXPECT_EQ(iconListDestroy(b), -1);
        EXPECT_EQ(iconListAddItem(b, &item), 0);
        EXPECT_EQ(iconListDeleteAll(b), -1);
        EXPECT_EQ(iconListSetNotifyWindow(b, parent.window), nullptr);
        EXPECT_EQ(iconListGetNotifyWindow(b), nullptr);
        EXPECT_EQ(iconListShow(b, SW_HIDE), -1);
        EXPECT_EQ(iconListLockUpdate(b), -1);
        EXPECT_EQ(iconListUnlockUpdate(b), -1);
        EXPECT_EQ(iconListUpdate(b), -1);
        EXPECT_EQ(iconListMove(b, &r, FALSE), -1);
        EXPECT_EQ(iconListGetCount(b), 0);
        EXPECT_EQ(iconListSetItem(b, &item), -1);
        EXPECT_EQ(iconListGetItem(b, &item), -1);
        EXPECT_EQ(iconListDeleteItem(b, 0), -1);
        EXPECT_EQ(iconListGetUserValue(b), 0u);
        EXPECT_EQ(iconListSetUserValue(b, 5), 0u);
    }
    EXPECT_EQ(iconListGetCount(list), 0);
    EXPECT_EQ(iconListAddItem(list, NULL), -1);
    EXPECT_EQ(iconListAddItem(list, (IconListItem*)(ULONG_PTR)0x30), -1);
    EXPECT_EQ(iconListGetCount(list), 0);
}

TEST_F(ListFixture, AnEmptyListIsWhiteIgnoresClicksAndStillNeedsItsTwoRows)
{
    EXPECT_EQ(list->contentWidth, 20);
    EXPECT_EQ(list->contentHeight, 2 * list->rowHeight);
    click(5);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(GetFocus(), list->window);
    PixelCanvas canvas(60, 60);
    iconListDraw(list, canvas.dc, 60, 60);
    for (int y = 0; y < 60; y += 7)
        for (int x = 0; x < 60; x += 7)
            ASSERT_EQ(canvas.at(x, y), RGB(255, 255, 255)) << x << "," << y;

    // Smaller than its content (20 wide, two rows high), the list shows both bars.
    struct Case {
        int w, h;
        bool hBar, vBar;
    };
    const int rowH = list->rowHeight;
    const Case cases[] = {
        {100, 100, false, false}, {15, 100, true, false}, {100, rowH, false, true}, {10, 10, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        resizeClient(c.w, c.h);
        EXPECT_EQ(list->hBarShown != 0, c.hBar);
        EXPECT_EQ(list->vBarShown != 0, c.vBar);
    }
}

TEST_F(ListFixture, TheItemsStopAt1024)
{
    iconListLockUpdate(list);
    for (int i = 0; i < 1024; i++)
        ASSERT_EQ(add("x"), 0) << i;
    EXPECT_EQ(add("one too many"), -1);
    EXPECT_EQ(iconListGetCount(list), 1024);
    // Locked, nothing was laid out; an update is refused until unlocked.
    EXPECT_EQ(list->contentWidth, 20);
    EXPECT_EQ(iconListUpdate(list), -1);
    EXPECT_EQ(iconListUnlockUpdate(list), 0);
    EXPECT_EQ(list->contentWidth, 20);
    EXPECT_EQ(iconListUpdate(list), 0);
    EXPECT_EQ(list->contentHeight, 1024 * list->rowHeight);
    EXPECT_EQ(iconListDeleteAll(list), 0);
    EXPECT_EQ(iconListGetCount(list), 0);
    EXPECT_EQ(list->capacity, 0u);
    EXPECT_EQ(list->items, nullptr);
    EXPECT_EQ(list->contentHeight, 2 * list->rowHeight);
}

TEST_F(ListFixture, ItemsAreSetReadAndDeletedByMask)
{
    const std::string longText(300, 'w');
    ASSERT_EQ(add(longText.c_str()), 0);
    IconListItem marker = {};
    marker.mask = kIconListText | kIconListIcon | kIconListUserValue;
    marker.text = ICONLIST_NOTEXT;
    marker.icon = (HICON)(ULONG_PTR)0xFFFF;
    marker.userValue = 31;
    ASSERT_EQ(iconListAddItem(list, &marker), 0);
    ASSERT_EQ(add("third", kIconListSelected), 0);

    char buffer[400];
    struct Read {
        int index;
        UINT mask;
        int textMax;
        std::string text; // what the buffer holds afterwards ("?" left as it was)
        UINT state, userValue;
        HICON icon;
    };
    HICON untouched = (HICON)(ULONG_PTR)0x1234;
    const Read reads[] = {
        // A text of 300 characters was stored as its first 255.
        {0, kIconListText, 400, longText.substr(0, 255), 77, 77, untouched},
        {0, kIconListText, 6, "wwwww", 77, 77, untouched},
        // The marker is no text; a stored icon of 0xFFFF leaves the description's icon.
        {1, kIconListText | kIconListIcon | kIconListUserValue | kIconListState, 400, "?", 0, 31, untouched},
        {2, kIconListState, 400, "?", kIconListSelected, 77, untouched},
        {2, kIconListIcon, 400, "?", 77, 77, NULL},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.index);
        std::strcpy(buffer, "?");
        IconListItem item = {(UINT)r.index, r.mask, 77, buffer, r.textMax, untouched, 77};
        ASSERT_EQ(iconListGetItem(list, &item), 0);
        EXPECT_EQ(std::string(buffer), r.text);
        EXPECT_EQ(item.state, r.state);
        EXPECT_EQ(item.userValue, r.userValue);
        EXPECT_EQ(item.icon, r.icon);
    }

    // Setting: the marker gets a text buffer, a text gives way to the marker.
    IconListItem set = {1, kIconListText | kIconListState, kIconListSelected, (char*)"now text", 0, NULL, 0};
    ASSERT_EQ(iconListSetItem(list, &set), 0);
    EXPECT_STREQ(list->items[1].text, "now text");
    EXPECT_EQ(list->items[1].state, (UINT)kIconListSelected);
    EXPECT_EQ(list->items[1].userValue, 31u);
    set = {0, kIconListText, 0, ICONLIST_NOTEXT, 0, NULL, 0};
    ASSERT_EQ(iconListSetItem(list, &set), 0);
    EXPECT_EQ(list->items[0].text, ICONLIST_NOTEXT);

    // Indexes at or beyond the count are refused.
    IconListItem beyond = {3, kIconListState, 0, NULL, 0, NULL, 0};
    EXPECT_EQ(iconListSetItem(list, &beyond), -1);
    EXPECT_EQ(iconListGetItem(list, &beyond), -1);
    EXPECT_EQ(iconListDeleteItem(list, 3), -1);
    EXPECT_EQ(iconListDeleteItem(list, -1), -1);

    // Deleting moves the followers up; the last one frees the array.
    ASSERT_EQ(iconListDeleteItem(list, 0), 0);
    ASSERT_EQ(iconListGetCount(list), 2);
    EXPECT_STREQ(list->items[0].text, "now text");
    EXPECT_STREQ(list->items[1].text, "third");
    EXPECT_EQ(list->items[2].text, nullptr);
    ASSERT_EQ(iconListDeleteItem(list, 1), 0);
    ASSERT_EQ(iconListDeleteItem(list, 0), 0);
    EXPECT_EQ(iconListGetCount(list), 0);
    EXPECT_EQ(list->capacity, 0u);
    EXPECT_EQ(list->items, nullptr);
}

TEST_F(ListFixture, AClickSelectsARowAndNotifiesOnce)
{
    addRows(4);
    HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL, NULL, NULL);
    const int rowH = list->rowHeight;
    struct Case {
        int y;
        int notified; // the row reported, or -1 for none
    };
    const Case cases[] = {
        {2 * rowH + 1, 2},  // a row
        {2 * rowH + 3, -1}, // the same row again: nothing
        {4 * rowH + 2, -1}, // below the last row
        {0, 0},             // the first row
        {rowH * 3, 3},      // the top pixel of the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        notices.clear();
        click(c.y);
        if (c.notified < 0) {
            EXPECT_TRUE(notices.empty());
            continue;
        }
        ASSERT_EQ(notices.size(), 1u);
        const Notice& n = notices[0];
        EXPECT_EQ(n.wParam, kId);
        EXPECT_EQ(n.from, list->window);
        EXPECT_EQ(n.id, kId);
        EXPECT_EQ(n.code, 1u);
        EXPECT_EQ(n.index, c.notified);
        EXPECT_EQ(n.text, "row " + std::to_string(c.notified));
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(list->items[i].state, i == c.notified ? (UINT)kIconListSelected : 0u) << i;
    }
    // Notifications go to the window named; the previous one is returned.
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(iconListSetNotifyWindow(list, other), parent.window);
    notices.clear();
    click(1);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(list->items[0].state, (UINT)kIconListSelected);
    DestroyWindow(other);
}

TEST_F(ListFixture, ScrollingMovesTheFirstRowWithinTheBarsRange)
{
    addRows(30);
    resizeClient(200, 10 * list->rowHeight);
    EXPECT_TRUE(list->vBarShown);
    EXPECT_FALSE(list->hBarShown);
    EXPECT_EQ(list->visibleRows, 10);
    SCROLLINFO si = scrollInfo(list, SB_VERT);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 24);
    EXPECT_EQ(si.nPage, 10u);

    struct Step {
        int request, thumb;
        int firstRow;
    };
    const Step steps[] = {
        {SB_PAGEDOWN, 0, 5},    {SB_PAGEDOWN, 0, 10},     {SB_LINEUP, 0, 9},       {SB_PAGEUP, 0, 4},
        {SB_PAGEUP, 0, 0},      {SB_LINEUP, 0, 0},        {SB_THUMBTRACK, 17, 17}, {SB_THUMBTRACK, 90, 24},
        {SB_THUMBTRACK, -3, 0}, {SB_THUMBPOSITION, 8, 0}, {SB_ENDSCROLL, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.request << " " << s.thumb);
        scroll(s.request, s.thumb);
        EXPECT_EQ(list->firstRow, s.firstRow);
    }
    // Line down stops at 24: 30 items - 10 rows + 4.
    for (int i = 0; i < 40; i++)
        scroll(SB_LINEDOWN);
    EXPECT_EQ(list->firstRow, 24);
    scroll(SB_PAGEDOWN);
    EXPECT_EQ(list->firstRow, 24);

    // Any layout returns to the first row.
    resizeClient(180, 9 * list->rowHeight);
    EXPECT_EQ(list->firstRow, 0);
    scroll(SB_PAGEDOWN);
    EXPECT_EQ(iconListUpdate(list), 0);
    EXPECT_EQ(list->firstRow, 0);
}

TEST_F(ListFixture, AWideTextNeedsTheHorizontalBar)
{
    addRows(3);
    EXPECT_FALSE(list->hBarShown);
    EXPECT_FALSE(list->vBarShown);
    ASSERT_EQ(add(std::string(120, 'M').c_str()), 0);
    EXPECT_GT(list->contentWidth, 200);
    EXPECT_TRUE(list->hBarShown);
    EXPECT_FALSE(list->vBarShown);
    SCROLLINFO si = scrollInfo(list, SB_HORZ);
    RECT client;
    GetClientRect(list->window, &client);
    EXPECT_EQ(si.nMax, list->contentWidth - client.right);
    EXPECT_EQ(si.nPage, 5u);
    // The buffer is as wide as the widest row, the view stays at its left edge.
    BITMAP bm;
    GetObjectA(list->backBuffer, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, list->contentWidth);
    EXPECT_EQ(list->xOffset, 0u);
}

// An opaque 16 x 16 icon of one colour.
HICON solidIcon(COLORREF colour)
{
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof info.bmiHeader, 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = NULL;
    HBITMAP image = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    for (int i = 0; i < 256; i++)
        ((unsigned*)bits)[i] = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    const BYTE maskBits[32] = {}; // all 0: opaque
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, maskBits);
    ICONINFO icon = {TRUE, 0, 0, mask, image};
    HICON result = CreateIconIndirect(&icon);
    DeleteObject(mask);
    DeleteObject(image);
    return result;
}

TEST_F(ListFixture, RowsAreDrawnWithIconTextAndSelection)
{
    HICON red = solidIcon(RGB(255, 0, 0));
    ASSERT_NE(red, nullptr);
    IconListItem item = {0, kIconListText | kIconListIcon, 0, (char*)"plain", 0, red, 0};
    ASSERT_EQ(iconListAddItem(list, &item), 0);
    ASSERT_EQ(add("chosen", kIconListSelected), 0);
    item = {0, kIconListText | kIconListIcon, 0, ICONLIST_NOTEXT, 0, red, 0};
    ASSERT_EQ(iconListAddItem(list, &item), 0);
    const IconListItem select = {2, kIconListState, kIconListSelected, NULL, 0, NULL, 0};
    ASSERT_EQ(iconListSetItem(list, &select), 0);

    const int w = 120, rowH = list->rowHeight;
    PixelCanvas canvas(w, 4 * rowH);
    iconListDraw(list, canvas.dc, w, 4 * rowH);
    const COLORREF white = RGB(255, 255, 255), band = GetSysColor(COLOR_ACTIVECAPTION);
    const int mid = rowH / 2, iconTop = (rowH - 16) / 2;
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    const Probe probes[] = {
        {2, iconTop, RGB(255, 0, 0)},       // the item's own icon from x = 2, centred
        {17, iconTop + 15, RGB(255, 0, 0)}, // ... 16 pixels square
        {1, mid, white},                    // left of it
        {18, mid, white},                   // right of it
        {w - 3, mid, white},                // an unselected row has no band
        {w - 3, rowH + mid, band},          // a selected row with text: the band to the right edge
        {20, rowH + mid, band},             // ... from x = 19 on
        {18, rowH + mid, white},            // ... not before
        {w - 3, 2 * rowH + mid, white},     // a selected row without text has no band
        {2, 2 * rowH + iconTop, RGB(255, 0, 0)},
        {w - 3, 3 * rowH + mid, white}, // below the rows
    };
    for (const Probe& p : probes)
        EXPECT_EQ(canvas.at(p.x, p.y), p.colour) << p.x << "," << p.y;

    // The text of the plain row is drawn in the window text colour right of x = 21.
    bool text = false, left = false;
    for (int y = 0; y < rowH; y++)
        for (int x = 0; x < w; x++)
            if (canvas.at(x, y) == GetSysColor(COLOR_WINDOWTEXT) && x >= 21)
                text = true;
            else if (canvas.at(x, y) == GetSysColor(COLOR_WINDOWTEXT))
                left = true;
    EXPECT_TRUE(text);
    EXPECT_FALSE(left);
    // The focus rectangle frames the selected rows: its dots lie on x = 19 and x = w - 2.
    int dots = 0;
    for (int y = 2 * rowH; y < 3 * rowH; y++)
        dots += canvas.at(19, y) != white;
    EXPECT_GT(dots, 0);

    // Scrolled, the first visible row is drawn at the top.
    list->firstRow = 1;
    iconListDraw(list, canvas.dc, w, 4 * rowH);
    EXPECT_EQ(canvas.at(w - 3, mid), band);
    DestroyIcon(red);
}

TEST_F(ListFixture, TheListGoesWithItsParent)
{
    RECT r = {0, 0, 40, 40};
    NotifyParent other(100, 100);
    IconList* child = iconListCreate(other.window, 0, 3, &r, 0);
    ASSERT_NE(child, nullptr);
    HWND window = child->window;
    DestroyWindow(other.window);
    EXPECT_FALSE(IsWindow(window));

    // Destroying the list destroys its window.
    window = list->window;
    EXPECT_EQ(iconListDestroy(list), 0);
    list = NULL;
    EXPECT_FALSE(IsWindow(window));
}
} // namespace
