// Buttons, switches and backgrounds of control panels.
#include "library/toolkit/win32/cpbutton.h"

#include "library/toolkit/scriptrec.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/scriptimage.h"
#include "library/toolkit/win32/sound.h"
#include "library/toolkit/win32/tip.h"

namespace
{

// The last mouse position a button's WM_MOUSEMOVE saw.
LPARAM gLastMouse = -1;

// Valid only for items whose type passes cpItemHasPlanes; onGetPlane and onSetPlane test that
// first.
CpPlaneItem* planeItem(CpItem* item)
{
    return reinterpret_cast<CpPlaneItem*>(item);
}

bool isSwitch(const CpItem* item)
{
    return item->type == kItemSwitch || item->type == kItemSwitchGroup;
}

void redraw(CpItem* item)
{
    // Only marks the window for painting; onPaint draws it later. The background is not erased.
    if (item->window)
        InvalidateRect(HWND(item->window), nullptr, FALSE);
}

// A button's own tip close: the next tip waits the full delay again.
void closeTip()
{
    tipClose();
    tipForgetClose();
}

void raisePanel(HWND window)
{
    if (HWND panel = GetParent(window))
        BringWindowToTop(panel);
}

// The first item in row-major order of the cells [from, to) that passes the test.
template <class Test> CpItem* findItem(CpMenu* menu, int from, int to, Test test)
{
    CpItem** cells = cpMenuCells(menu);
    // Empty cells are null and are skipped; the test never sees one.
    for (int i = from; i < to; i++)
        if (cells[i] && test(cells[i]))
            return cells[i];
    return nullptr;
}

void clearHot(CpMenu* menu, const CpItem* except)
{
    int hot = menu->hotItem;
    if (!hot)
        return;
    CpItem* item = findItem(menu, 0, cpMenuCellCount(menu), [&](CpItem* it) {
        return it != except && it->id == hot && (it->type == kItemButton || isSwitch(it));
    });
    // Reset before the notification, so a panel that looks at hotItem then finds no hot item. It
    // is reset even when no cell holds the item any more.
    menu->hotItem = 0;
    if (item) {
        redraw(item);
        cpmgrNotify(menu, item->id, CPN_HOTLEAVE, reinterpret_cast<LPARAM>(item));
    }
}

void makeHot(CpMenu* menu, CpItem* item)
{
    // Mouse moves arrive in streams; the id test keeps CPN_HOTENTER to one per entry. A disabled
    // item leaves the present hot item as it is.
    if ((item->state & kItemDisabled) || menu->hotItem == item->id)
        return;
    // The old item's CPN_HOTLEAVE goes out before the new item's CPN_HOTENTER.
    if (menu->hotItem)
        clearHot(menu, item);
    menu->hotItem = item->id;
    redraw(item);
    cpmgrNotify(menu, item->id, CPN_HOTENTER, reinterpret_cast<LPARAM>(item));
}

// The switch group of a cell: [start, end) of the menu's cells. The table holds the cells where a
// switch group item starts a group after the first cell, closed by the cell count; the cells
// before the first start are a group of their own. Without starts the whole panel is one group.
void groupRange(CpMenu* menu, int cell, int* start, int* end)
{
    int cells = cpMenuCellCount(menu);
    *start = 0;
    *end = cells;
    if (menu->groupCount < 1 || !menu->groupStarts)
        return;
    if (cell < menu->groupStarts[0]) {
        *end = menu->groupStarts[0];
        return;
    }
    for (int g = 0; g < menu->groupCount; g++) {
        // The table needs groupCount + 1 entries, because the entry after a start is its end. With
        // 12 cells, groupCount 2 and starts {4, 8, 12}, cell 2 lies in [0, 4), cell 5 in [4, 8)
        // and cell 9 in [8, 12).
        int from = menu->groupStarts[g], to = menu->groupStarts[g + 1];
        if (cell >= from && cell < to) {
            *start = from;
            *end = to < cells ? to : cells;
            return;
        }
    }
}

// Item and menu are either both set or both null, so handlers need to test only the item.
struct ItemContext {
    CpItem* item;
    CpMenu* menu;
};
ItemContext itemOf(HWND window)
{
    ItemContext c = {cpmgrItemFromWindow(window), nullptr};
    if (c.item)
        c.menu = cpmgrPanelMenu(GetParent(window));
    if (!c.menu)
        c.item = nullptr;
    return c;
}

// ---- Handlers of both kinds ----

LRESULT onMouseMove(HWND window, UINT, WPARAM wParam, LPARAM lParam)
{
    ItemContext c = itemOf(window);
    if (!c.item)
        return 0;
    // Only plain buttons become hot; moving over an item of another type ends the hot state.
    if (c.menu->style & kPanelHoverTracking) {
        if (c.item->type == kItemButton)
            makeHot(c.menu, c.item);
        else
            clearHot(c.menu, nullptr);
    }
    // A tip is scheduled only with no mouse button held and a changed position, since Windows also
    // sends moves when the pointer has not moved. The remembered position is shared by all item
    // windows.
    if (!(wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) && lParam != gLastMouse) {
        gLastMouse = lParam;
        tipSchedule(window, c.item, 1);
        tipTouch();
    }
    return 0;
}

LRESULT onPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even without an item; otherwise the region would stay invalid
    // and WM_PAINT would keep coming.
    HDC dc = BeginPaint(window, &paint);
    ItemContext c = itemOf(window);
    if (c.item) {
        cpItemDrawImage(window, dc, cpmgrPanelScript(GetParent(window)), c.menu, c.item, 0, 0);
        // Sent while the device context is still valid, so the panel can draw over the image.
        cpmgrNotify(c.menu, c.item->id, CPN_PAINT, reinterpret_cast<LPARAM>(dc));
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT onTimer(HWND window, UINT, WPARAM wParam, LPARAM)
{
    return tipOnItemTimer(window, cpmgrItemFromWindow(window), wParam);
}

LRESULT onCloseTip(HWND, UINT, WPARAM, LPARAM)
{
    closeTip();
    return 0;
}

LRESULT onRightDown(HWND window, UINT, WPARAM, LPARAM)
{
    closeTip();
    ItemContext c = itemOf(window);
    // Carries no state test, so a disabled item reports the right button too.
    if (c.item)
        cpmgrNotify(c.menu, c.item->id, CPN_KEY, reinterpret_cast<LPARAM>(c.item));
    return 0;
}

LRESULT onGetPlane(HWND window, UINT, WPARAM, LPARAM)
{
    CpItem* item = cpmgrItemFromWindow(window);
    return item && cpItemHasPlanes(item->type) ? planeItem(item)->currentPlane : 0;
}

LRESULT onSetPlane(HWND window, UINT, WPARAM, LPARAM lParam)
{
    CpItem* item = cpmgrItemFromWindow(window);
    if (!item || !cpItemHasPlanes(item->type))
        return 0;
    CpPlaneItem* planes = planeItem(item);
    // Setting the current plane again causes no repaint.
    if (LPARAM(planes->currentPlane) == lParam)
        return 0;
    // Values outside the range select the last plane: with 3 planes, both 5 and -1 give plane 2.
    // An item without planes gets 0.
    LPARAM last = planes->planeCount ? planes->planeCount - 1 : 0;
    planes->currentPlane = uint8_t(lParam < 0 || lParam > last ? last : lParam);
    redraw(item);
    return 0;
}

LRESULT onUserMessage(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    CpItem* item = cpmgrItemFromWindow(window);
    if (!item || !(item->state & kItemForward))
        return 0;
    // The panel receives the same message with the item id in place of wParam, and its answer goes
    // back to the sender.
    return SendMessageA(GetParent(window), message, WPARAM(item->id), lParam);
}

LRESULT onNcDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCDESTROY is the last message a window gets, so handlers of earlier ones, WM_DESTROY
    // included, can still find the item.
    cpmgrDetachItem(window);
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- Buttons and switches ----

void turnOn(HWND window, CpMenu* menu, CpItem* item)
{
    item->state |= kItemPressed;
    redraw(item);
    int id = GetDlgCtrlID(window);
    // The control id holds the row in its high word and the column in its low word: row 2, column
    // 3 with 5 columns is cell 13.
    int cell = HIWORD(id) * menu->columns + LOWORD(id);
    int start, end;
    groupRange(menu, cell, &start, &end);
    // The new switch is already marked as pressed, so it must be excluded from the search for the
    // one to turn off.
    CpItem* off = findItem(menu, start, end, [&](CpItem* it) {
        return it != item && isSwitch(it) && (it->state & kItemPressed);
    });
    if (off) {
        off->state &= uint8_t(~kItemPressed);
        redraw(off);
    }
    // Both states are final before the first notification, so a panel that reads the group sees
    // just the new switch on in place of the old one. CPN_SWITCHON comes before CPN_SWITCHOFF.
    cpmgrNotify(menu, item->id, CPN_SWITCHON, reinterpret_cast<LPARAM>(item));
    if (off)
        cpmgrNotify(menu, off->id, CPN_SWITCHOFF, reinterpret_cast<LPARAM>(off));
    soundPlay(1);
}

LRESULT onButtonDown(HWND window, UINT, WPARAM, LPARAM)
{
    closeTip();
    raisePanel(window);
    ItemContext c = itemOf(window);
    // The tip and the panel order are dealt with even for a disabled item. A switch that is
    // already on ignores the press, so no notification or sound repeats.
    if (!c.item || (c.item->state & (kItemDisabled | kItemPressed)))
        return 0;
    if (isSwitch(c.item)) {
        turnOn(window, c.menu, c.item);
        return 0;
    }
    // With the capture, the release reaches this window even when the pointer has left it;
    // onButtonUp gives it back.
    SetCapture(window);
    c.item->state |= kItemPressed;
    redraw(c.item);
    cpmgrNotify(c.menu, c.item->id, CPN_PRESSED, reinterpret_cast<LPARAM>(c.item));
    soundPlay(1);
    return 0;
}

LRESULT onButtonUp(HWND window, UINT, WPARAM, LPARAM)
{
    closeTip();
    ItemContext c = itemOf(window);
    // A switch ignores the release: it stays on until turnOn clears it for another one of its
    // group.
    if (!c.item || isSwitch(c.item) || (c.item->state & kItemDisabled))
        return 0;
    ReleaseCapture();
    c.item->state &= uint8_t(~kItemPressed);
    redraw(c.item);
    cpmgrNotify(c.menu, c.item->id, CPN_RELEASED, reinterpret_cast<LPARAM>(c.item));
    return 0;
}

// 1 when the item of the window has the state bit.
LRESULT stateBit(HWND window, uint8_t bit)
{
    CpItem* item = cpmgrItemFromWindow(window);
    return item && (item->state & bit) ? 1 : 0;
}

LRESULT onGetCheck(HWND window, UINT, WPARAM, LPARAM)
{
    return stateBit(window, kItemPressed);
}

LRESULT onSetCheck(HWND window, UINT, WPARAM, LPARAM lParam)
{
    CpItem* item = cpmgrItemFromWindow(window);
    if (!item)
        return 0;
    bool pressed = (item->state & kItemPressed) != 0;
    // The change goes through the ordinary mouse messages, so redraw, notifications and sound are
    // those of a real click. Nothing is sent when the state already matches.
    if ((lParam != 0) != pressed)
        SendMessageA(window, pressed ? WM_LBUTTONUP : WM_LBUTTONDOWN, 0, 0);
    return 0;
}

LRESULT onGetDisabled(HWND window, UINT, WPARAM, LPARAM)
{
    return stateBit(window, kItemDisabled);
}

LRESULT onSetDisabled(HWND window, UINT, WPARAM, LPARAM lParam)
{
    CpItem* item = cpmgrItemFromWindow(window);
    if (!item)
        return 0;
    if (lParam)
        item->state |= kItemDisabled;
    else
        item->state &= uint8_t(~kItemDisabled);
    redraw(item);
    return 0;
}

// Reports a moved item window to the panel, with the item in lParam.
LRESULT onButtonMove(HWND window, UINT, WPARAM, LPARAM)
{
    ItemContext c = itemOf(window);
    if (c.item)
        cpmgrNotify(c.menu, c.item->id, CPN_MOVED, reinterpret_cast<LPARAM>(c.item));
    return 0;
}

LRESULT onButtonDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    // A tip still waiting for this window must not come up once the window is gone.
    tipCancelPending(window);
    return 0;
}

// Messages of one kind share a handler: the middle button and the right button's release only
// close the tip, and the four user messages are all forwarded by onUserMessage.
const MsgEntry kButtonEntries[] = {
    {WM_MOUSEMOVE, onMouseMove},
    {WM_PAINT, onPaint},
    {WM_TIMER, onTimer},
    {WM_LBUTTONDOWN, onButtonDown},
    {WM_LBUTTONUP, onButtonUp},
    {WM_MBUTTONDOWN, onCloseTip},
    {WM_MBUTTONUP, onCloseTip},
    {WM_RBUTTONUP, onCloseTip},
    {WM_RBUTTONDOWN, onRightDown},
    {CPM_GETCHECK, onGetCheck},
    {CPM_SETCHECK, onSetCheck},
    {CPM_GETPLANE, onGetPlane},
    {CPM_SETPLANE, onSetPlane},
    {CPM_GETDISABLED, onGetDisabled},
    {CPM_SETDISABLED, onSetDisabled},
    {CPM_USER1, onUserMessage},
    {CPM_USER2, onUserMessage},
    {CPM_USER3, onUserMessage},
    {CPM_USER4, onUserMessage},
    {WM_MOVE, onButtonMove},
    {WM_DESTROY, onButtonDestroy},
    {WM_NCDESTROY, onNcDestroy},
};
// The row count comes from the array, so a new row needs no change here.
const MsgTable kButtonTable = {int(sizeof kButtonEntries / sizeof kButtonEntries[0]), kButtonEntries,
                               kKindWindow};

// ---- Backgrounds ----

LRESULT onBackgroundDown(HWND window, UINT, WPARAM, LPARAM)
{
    // A press on a background changes no item state and sends no notification; it only brings the
    // panel forward.
    raisePanel(window);
    return 0;
}

// Compared with buttons, there are no entries for the check and disabled messages, WM_MOVE or
// WM_DESTROY. The left button's release just closes the tip.
const MsgEntry kBackgroundEntries[] = {
    {WM_MOUSEMOVE, onMouseMove},        {WM_PAINT, onPaint},        {WM_TIMER, onTimer},
    {WM_LBUTTONDOWN, onBackgroundDown}, {WM_LBUTTONUP, onCloseTip}, {WM_MBUTTONDOWN, onCloseTip},
    {WM_MBUTTONUP, onCloseTip},         {WM_RBUTTONUP, onCloseTip}, {WM_RBUTTONDOWN, onRightDown},
    {CPM_GETPLANE, onGetPlane},         {CPM_SETPLANE, onSetPlane}, {CPM_USER1, onUserMessage},
    {CPM_USER2, onUserMessage},         {CPM_USER3, onUserMessage}, {CPM_USER4, onUserMessage},
    {WM_NCDESTROY, onNcDestroy},
};
const MsgTable kBackgroundTable = {int(sizeof kBackgroundEntries / sizeof kBackgroundEntries[0]),
                                   kBackgroundEntries, kKindWindow};

} // namespace

// The window procedure holds no logic of its own; behaviour is changed in the table's rows.
LRESULT CALLBACK cpButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kButtonTable, window, message, wParam, lParam);
}

LRESULT CALLBACK cpBackgroundProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kBackgroundTable, window, message, wParam, lParam);
}
