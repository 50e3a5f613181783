// Control panels: opening, the panel procedure, the control items' subclasses, the transient popup
// hooks, the in-place list edit and the class registration.
#include "library/toolkit/win32/cpmgr.h"

#include "library/toolkit/win32/besideload.h"

#include "engine/records/trace.h"
#include "library/toolkit/scriptrec.h"
#include "library/toolkit/toolkitini.h"
#include "library/toolkit/win32/cpbutton.h"
#include "library/toolkit/win32/dragdrop.h"
#include "library/toolkit/win32/scriptimage.h"
#include "library/toolkit/win32/tip.h"
#include "library/toolkit/win32/toolkitres.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// cpmgrPanelMenu recognises a panel by comparing its class name with this string, so the
// registration and the lookup must keep using the same constant.
const char gControlPanelWindowClass[] = "ZuvoControlPanel";
const char gButtonWindowClass[] = "ZuvoPanelButton";
const char gBackgroundWindowClass[] = "ZuvoPanelBackground";
const char gTipWindowClass[] = "ZuvoPanelTip";
const char gFastHelpWindowClass[] = "ZuvoQuickHelp";
const char kCpItemProperty[] = "ZuvoCpItem";

namespace
{

// In this ini section onPanelDestroy stores the position of a captioned panel under menu->name,
// and cpmgrOpenPanel reads it back. Two menus with the same name therefore share one remembered
// position.
const char kIniSection[] = "control panel";

// ---- Transient popups ----

enum { kPopupAtCursor = 0, kPopupOther = 1 };
// What a mouse hook needs to dismiss an open popup. The rectangle is in screen coordinates, as is
// the point the hook receives, and is taken once the panel has its final size. The focus window is
// the one that had the focus before the popup was created.
struct PopupTrack {
    HHOOK hook;
    HWND popup;
    RECT rect;
    HWND focus;
};
// One slot for each kind, so an at-cursor popup and another transient popup can be open and
// tracked at the same time, while a second popup of the same kind takes over its slot.
PopupTrack gPopups[2];

int popupKind(const CpMenu* menu)
{
    return (menu->style & kPanelAtCursor) ? kPopupAtCursor : kPopupOther;
}

bool isPress(WPARAM message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

// Closes the tracked popup on a button press outside its rectangle; an at-cursor popup also closes
// as soon as the mouse moves outside. Returning 0 lets the mouse message go on to its target, so
// the click that dismisses a popup still acts on the window it hit.
LRESULT popupHook(int kind, int code, WPARAM wParam, LPARAM lParam)
{
    // The hook contract of Windows: a negative code must be passed on without being processed.
    if (code < 0)
        return CallNextHookEx(gPopups[kind].hook, code, wParam, lParam);
    PopupTrack& track = gPopups[kind];
    const MOUSEHOOKSTRUCT* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    bool move = wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE;
    if (!track.popup || !mouse || !(isPress(wParam) || (kind == kPopupAtCursor && move)))
        return 0;
    if (PtInRect(&track.rect, mouse->pt))
        return 0;
    // The handle is copied because SetFocus sends messages synchronously and DestroyWindow runs
    // onPanelDestroy, which clears the track and removes the hook. The focus goes back first,
    // while the popup still exists.
    HWND popup = track.popup;
    if (track.focus)
        SetFocus(track.focus);
    DestroyWindow(popup);
    return 0;
}

// ---- Items ----

CpColorItem* colorItem(CpItem* item)
{
    // Items without planes are laid out as CpColorItem, which adds the colours, the brush and the
    // replaced window procedure. Casting a plane item would read fields it does not have, so it
    // gives null here, as a null item does.
    return item && !cpItemHasPlanes(item->type) ? reinterpret_cast<CpColorItem*>(item) : nullptr;
}

// The menu of the panel an item window lies on (the parent, or the grandparent for a combo box's
// edit child).
CpMenu* itemMenu(HWND itemWindow)
{
    return cpmgrPanelMenu(GetParent(itemWindow));
}

LRESULT callPrevious(CpItem* item, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CpColorItem* color = colorItem(item);
    WNDPROC previous = color ? reinterpret_cast<WNDPROC>(color->oldProc) : nullptr;
    if (!previous)
        return DefWindowProcA(window, message, wParam, lParam);
    // Last chance to undo the attachment: the property must be removed before the window is gone,
    // and the item must stop naming a dead handle. The previous procedure was fetched above and
    // still gets the message.
    if (message == WM_NCDESTROY)
        cpmgrDetachItem(window);
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

// The test serves WM_KEYDOWN, WM_KEYUP and WM_CHAR alike, because for these three keys the virtual
// key code equals the character code: Tab is 9, Enter 13 and Escape 27.
bool isNotifyKey(WPARAM key, bool enterToControl)
{
    return key == VK_TAB || key == VK_ESCAPE || (key == VK_RETURN && !enterToControl);
}

// Procedure of a subclassed edit box. It keeps the disabled state in the item instead of using
// EnableWindow, reports the notify keys to the panel's owner and leaves the rest to the edit's own
// procedure through callPrevious.
LRESULT CALLBACK editItemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CpItem* item = cpmgrItemFromWindow(window);
    if (!item)
        return DefWindowProcA(window, message, wParam, lParam);
    bool disabled = (item->state & kItemDisabled) != 0;
    switch (message) {
    case CPM_GETDISABLED:
        return disabled ? 1 : 0;
    case CPM_SETDISABLED:
        if (lParam)
            item->state |= kItemDisabled;
        else
            item->state &= uint8_t(~kItemDisabled);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_MOUSEACTIVATE:
    case WM_CONTEXTMENU:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_CAPTURECHANGED:
        // A disabled edit hands focus and mouse messages to DefWindowProc, so the control itself
        // never sees them and shows no caret or selection, although the window is still enabled
        // for Windows.
        if (disabled)
            return DefWindowProcA(window, message, wParam, lParam);
        break;
    case WM_KEYDOWN:
        if (isNotifyKey(wParam, item->state & kItemEnterToEdit))
            return cpmgrNotify(itemMenu(window), item->id, CPN_KEY, LPARAM(wParam));
        break;
    case WM_KEYUP:
    case WM_CHAR:
        // The owner was already told on WM_KEYDOWN. The matching character and key-up are
        // swallowed because a single-line edit would beep at a Tab, Enter or Escape it cannot use.
        if (isNotifyKey(wParam, item->state & kItemEnterToEdit))
            return 0;
        break;
    case CPM_USER1:
    case CPM_USER2:
    case CPM_USER3:
    case CPM_USER4:
    case CPM_USER5:
    case CPM_USER6: {
        CpMenu* menu = itemMenu(window);
        // These go to the panel's owner with both parameters unchanged. A drag list box instead
        // sends its CPM_USER messages to the panel and puts its item id in wParam.
        return menu && menu->owner ? SendMessageA(HWND(menu->owner), message, wParam, lParam) : 0;
    }
    default:
        break;
    }
    return callPrevious(item, window, message, wParam, lParam);
}

// The subclass of a combo box's edit child; the item is the combo box's.
LRESULT CALLBACK comboItemProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window here is the edit inside the combo box, while the item is attached to the combo
    // box. The lookup therefore goes through the parent, and the item's oldProc is the procedure
    // of the edit, not of the combo box.
    HWND combo = GetParent(window);
    CpItem* item = cpmgrItemFromWindow(combo);
    CpColorItem* color = colorItem(item);
    if (!color || !color->oldProc)
        return DefWindowProcA(window, message, wParam, lParam);
    // Passing false means Enter is reported to the owner for combo boxes whatever kItemEnterToEdit
    // says.
    if ((message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) && isNotifyKey(wParam, false)) {
        if (message == WM_KEYDOWN)
            return cpmgrNotify(itemMenu(combo), item->id, CPN_KEY, LPARAM(wParam));
        return 0;
    }
    return CallWindowProcA(reinterpret_cast<WNDPROC>(color->oldProc), window, message, wParam, lParam);
}

LRESULT CALLBACK dragListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CpItem* item = cpmgrItemFromWindow(window);
    if (!item)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_MOUSEMOVE:
        return lbDragMouseMove(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        return lbDragLButtonDown(window, message, wParam, lParam);
    case WM_LBUTTONUP:
        return lbDragLButtonUp(window, message, wParam, lParam);
    case WM_DROPFILES:
        // wParam still carries the drop handle; lParam, unused by WM_DROPFILES, is filled with the
        // item id so that the panel knows which list was hit.
        return SendMessageA(GetParent(window), message, wParam, item->id);
    case CPM_USER1:
    case CPM_USER2:
    case CPM_USER3:
    case CPM_USER4:
        return SendMessageA(GetParent(window), message, WPARAM(item->id), lParam);
    default:
        return callPrevious(item, window, message, wParam, lParam);
    }
}

// Subclasses a control with proc, keeping the replaced procedure in the item.
void subclass(HWND control, CpItem* item, WNDPROC proc)
{
    // The item must be one without planes, since colorItem gives null for others and the result is
    // used unchecked. oldProc holds a single procedure, so an item can carry one subclass at a
    // time.
    CpColorItem* color = colorItem(item);
    color->oldProc =
        reinterpret_cast<void*>(SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

// The record a panel sends with CPM_USER1 when a list box is made: laid out as the drag detectors'
// press record (kind, source window, point), zero-padded to 32 bytes.
struct ListBoxQuery {
    uint32_t kind;
    HWND source;
    int32_t x, y;
    uint8_t unused[8];
};
// With 8-byte handles the layout is 4 bytes kind, 4 padding, 8 source, 8 for the point and 8
// unused, 32 in total. Changing a field breaks the agreement with the receiver, which gets only a
// pointer.
static_assert(sizeof(ListBoxQuery) == 32, "the list box query block is 32 bytes");

const char* controlClass(uint8_t type)
{
    switch (type) {
    case kItemEditBox:
        return "edit";
    case kItemComboBox:
        return "combobox";
    case kItemListBox:
        return "listbox";
    default:
        return nullptr;
    }
}

// Used only when the owner answers the style query with 0. An item of type kItemWindow gets no
// default: its class and style both come from the owner.
DWORD defaultControlStyle(uint8_t type)
{
    switch (type) {
    case kItemEditBox:
        return WS_CHILD | WS_VISIBLE | ES_NUMBER;
    case kItemComboBox:
        return WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_SORT;
    case kItemListBox:
        return WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS |
               LBS_DISABLENOSCROLL;
    default:
        return 0;
    }
}

// Makes the window of one cell; a zero width or height, or a failed creation, leaves it without.
void makeItemWindow(HINSTANCE instance, HWND panel, Script* script, CpMenu* menu, CpItem* item, int row,
                    int column)
{
    int x = 0, y = 0, width = 0, height = 0;
    cpItemGetRect(script, item, &x, &y, &width, &height);
    if (width == 0 || height == 0)
        return;
    HWND owner = HWND(menu->owner);
    if (cpItemHasPlanes(item->type)) {
        const char* cls = item->type == kItemBackground ? gBackgroundWindowClass : gButtonWindowClass;
        // Plane items get their grid position as control id, for example row 2, column 3 gives
        // 0x20003. GetDlgItem with the item id therefore does not find them; cpmgrItemWindow
        // searches the cells instead.
        HWND window =
            CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, width, height, panel,
                            reinterpret_cast<HMENU>(INT_PTR((row << 16) | column)), instance, nullptr);
        if (!window)
            return;
        // Attached before the owner is notified, so a handler of CPN_CREATED or CPN_PAINT can
        // already reach the window through the item and the item through the window.
        cpmgrAttachItem(window, item);
        cpmgrNotify(menu, item->id, CPN_CREATED, reinterpret_cast<LPARAM>(item));
        cpmgrNotify(menu, item->id, CPN_PAINT, reinterpret_cast<LPARAM>(item));
        return;
    }
    LPARAM record = reinterpret_cast<LPARAM>(item);
    // Style, extended style and class are asked for before the window exists, so the owner must
    // answer from the item record passed in lParam; item->window does not name the new window yet.
    DWORD style = DWORD(SendMessageA(owner, WM_COMMAND, MAKEWPARAM(item->id, CPN_QUERYSTYLE), record));
    DWORD exStyle = DWORD(SendMessageA(owner, WM_COMMAND, MAKEWPARAM(item->id, CPN_QUERYEXSTYLE), record));
    const char* cls = controlClass(item->type);
    if (item->type == kItemWindow) {
        cls = reinterpret_cast<const char*>(
            SendMessageA(owner, WM_COMMAND, MAKEWPARAM(item->id, CPN_QUERYCLASS), record));
        if (!cls)
            return;
    } else if (style == 0) {
        style = defaultControlStyle(item->type);
    }
    HWND window = CreateWindowExA(exStyle, cls, "", style, x, y, width, height, panel,
                                  reinterpret_cast<HMENU>(INT_PTR(item->id)), instance, nullptr);
    if (!window)
        return;
    cpmgrAttachItem(window, item);
    switch (item->type) {
    case kItemEditBox:
        subclass(window, item, editItemProc);
        break;
    case kItemComboBox:
        // Only a combo box with an edit part has this child; without one there is nothing to
        // subclass and the combo box works unchanged.
        if (HWND edit = GetDlgItem(window, kComboEditId))
            subclass(edit, item, comboItemProc);
        break;
    case kItemListBox: {
        ListBoxQuery query = {};
        query.source = window;
        // A list box becomes a drag list only if the panel answers with the message number itself.
        // The panel table has no entry for CPM_USER1, so that answer is the business of the menu's
        // ownerProc, which cpmgrPanelProc asks first.
        if (SendMessageA(panel, CPM_USER1, WPARAM(item->id), reinterpret_cast<LPARAM>(&query)) == CPM_USER1)
            subclass(window, item, dragListProc);
        break;
    }
    default:
        break;
    }
}

// ---- Panel placement ----

void screenSize(int* width, int* height)
{
    *width = GetSystemMetrics(SM_CXSCREEN);
    *height = GetSystemMetrics(SM_CYSCREEN);
}

// An existing captioned panel moved back onto the screen by its excess over an edge.
void moveOntoScreen(HWND panel)
{
    RECT r;
    GetWindowRect(panel, &r);
    int sw, sh;
    screenSize(&sw, &sh);
    // The offsets are exactly the overhang: with a screen 1920 wide, a right edge at 1950 gives dx
    // = -30, and a left edge at -40 gives dx = 40. The left and top edges are tested first and win
    // when both sides overhang.
    int dx = 0, dy = 0;
    if (r.left < 0)
        dx = -r.left;
    else if (r.right > sw)
        dx = sw - r.right;
    if (r.top < 0)
        dy = -r.top;
    else if (r.bottom > sh)
        dy = sh - r.bottom;
    if (dx || dy)
        SetWindowPos(panel, nullptr, r.left + dx, r.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Asks the menu's ownerProc directly, because neither the panel window nor menu->owner is set at
// this point and cpmgrNotify would return 0. The window argument is therefore the parent, and
// lParam the menu. No ownerProc means no extra style bits.
LRESULT queryPanel(CpMenu* menu, HWND parent, WORD code)
{
    if (!menu->ownerProc)
        return 0;
    return CallWindowProcA(reinterpret_cast<WNDPROC>(menu->ownerProc), parent, WM_COMMAND,
                           MAKEWPARAM(menu->panelId, code), reinterpret_cast<LPARAM>(menu));
}

// Keeps a rectangle inside the screen with the margin.
void keepInside(RECT* r, int margin)
{
    int sw, sh;
    screenSize(&sw, &sh);
    // The right and bottom edges are corrected before the left and top ones, so a rectangle larger
    // than the screen ends with its top left corner visible. With width 1920 and margin 8, a right
    // edge at 1950 moves by 1912 - 1950 = -38.
    if (r->right > sw - margin)
        OffsetRect(r, sw - margin - r->right, 0);
    if (r->bottom > sh - margin)
        OffsetRect(r, 0, sh - margin - r->bottom);
    if (r->left < margin)
        OffsetRect(r, margin - r->left, 0);
    if (r->top < margin)
        OffsetRect(r, 0, margin - r->top);
}

// ---- Panel procedure ----

LRESULT onPanelCommand(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    CpMenu* menu = cpmgrPanelMenu(panel);
    // A self-owned panel is its own owner; sending the command on would re-enter this handler
    // without end. Its ownerProc, if there is one, has already seen the command in cpmgrPanelProc.
    if (!menu || !menu->owner || HWND(menu->owner) == panel)
        return 0;
    return SendMessageA(HWND(menu->owner), message, wParam, lParam);
}

LRESULT onPanelNcActivate(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    CpMenu* menu = cpmgrPanelMenu(panel);
    if (menu && (menu->style & kPanelKeepActive)) {
        // On deactivation the frame is drawn as active while the answer 1 lets the activation
        // change go through. On activation the parent is told to look active too, so that panel
        // and parent appear as one active unit.
        if (!wParam) {
            DefWindowProcA(panel, message, TRUE, lParam);
            return 1;
        }
        if (HWND parent = GetParent(panel))
            SendMessageA(parent, WM_NCACTIVATE, TRUE, 0);
    }
    return DefWindowProcA(panel, message, wParam, lParam);
}

LRESULT onPanelNcCreate(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    CpMenu* menu = static_cast<CpMenu*>(create->lpCreateParams);
    // Stored this early because messages such as WM_CREATE and WM_SIZE arrive inside
    // CreateWindowEx, before cpmgrOpenPanel gets the handle back, and their handlers find the menu
    // through window long 0.
    SetWindowLongPtrA(panel, 0, reinterpret_cast<LONG_PTR>(menu));
    if (menu && (menu->style & kPanelKeepActive) && create->hwndParent)
        SendMessageA(create->hwndParent, WM_NCACTIVATE, TRUE, 0);
    return DefWindowProcA(panel, message, wParam, lParam);
}

LRESULT onPanelPress(HWND panel, UINT, WPARAM, LPARAM)
{
    BringWindowToTop(panel);
    return 0;
}

LRESULT onPanelCtlColorEdit(HWND, UINT, WPARAM wParam, LPARAM lParam)
{
    HWND control = reinterpret_cast<HWND>(lParam);
    CpItem* item = cpmgrItemFromWindow(control);
    if (!item)
        item = cpmgrItemFromWindow(GetParent(control)); // a combo box's edit child
    CpColorItem* color = colorItem(item);
    if (!color || (item->type != kItemEditBox && item->type != kItemComboBox))
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, RGB(color->fgRed, color->fgGreen, color->fgBlue));
    SetBkColor(dc, RGB(color->bgRed, color->bgGreen, color->bgBlue));
    // The brush is made on the first request and kept in the item, since Windows uses the returned
    // brush but does not delete it. Code that changes the background colour later must also delete
    // and clear the brush, or the old one stays in use.
    if (!color->brush)
        color->brush = CreateSolidBrush(RGB(color->bgRed, color->bgGreen, color->bgBlue));
    return reinterpret_cast<LRESULT>(color->brush);
}

LRESULT onPanelMoveSize(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    CpMenu* menu = cpmgrPanelMenu(panel);
    if (!menu)
        return 1;
    if (menu->style & kPanelStatusBar) {
        // The status bar places itself along the bottom edge when it receives the parent's
        // WM_SIZE, so forwarding the message is enough.
        if (menu->statusBar)
            SendMessageA(HWND(menu->statusBar), message, wParam, lParam);
        return 0;
    }
    // Popups are placed when they open (ini position, cursor, screen edges); a child panel stays
    // where its script puts it.
    if (menu->style & (kPanelCaptioned | kPanelTransient))
        return 1;
    HWND parent = GetParent(panel);
    if ((menu->style & kPanelRightAligned) && parent) {
        RECT client;
        GetClientRect(parent, &client);
        // The panel follows the parent's right edge: a client width of 800, a margin of 0 and a
        // panel width of 200 give x = 600. A positive margin pushes the panel beyond the edge.
        menu->x = int16_t(client.right + menu->rightMargin - menu->width);
    }
    RECT r;
    GetWindowRect(panel, &r);
    POINT at = {r.left, r.top};
    if (parent && (GetWindowLongA(panel, GWL_STYLE) & WS_CHILD))
        ScreenToClient(parent, &at);
    // SetWindowPos sends WM_MOVE and so comes back here. The comparison ends that recursion once
    // the panel is in place; the position was first converted to the parent's client coordinates,
    // which a child's x and y are in.
    if (at.x != menu->x || at.y != menu->y)
        SetWindowPos(panel, nullptr, menu->x, menu->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT onPanelParentNotify(HWND, UINT, WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) != WM_DESTROY)
        return 0;
    // This notice comes before the child is torn down, so its property is still there and the item
    // can be found. Clearing the brush pointer makes a reopened panel create a fresh brush.
    CpItem* item = cpmgrItemFromWindow(reinterpret_cast<HWND>(lParam));
    CpColorItem* color = colorItem(item);
    if (color && (item->type == kItemEditBox || item->type == kItemComboBox) && color->brush) {
        DeleteObject(color->brush);
        color->brush = nullptr;
    }
    return 0;
}

LRESULT onPanelItemState(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam serves both as the item id for the lookup and as the unchanged parameter of the
    // forwarded message. An id without a window gives 0, the same answer as an unset state.
    return cpmgrSendToItem(panel, int(wParam), message, wParam, lParam);
}

// WM_DESTROY reaches the panel before its children are destroyed. Once the owner is cleared at the
// end, cpmgrNotify drops whatever the items would still report while they go.
LRESULT onPanelDestroy(HWND panel, UINT, WPARAM, LPARAM)
{
    CpMenu* menu = cpmgrPanelMenu(panel);
    if (!menu)
        return 0;
    if (menu->style & kPanelCaptioned) {
        RECT r;
        GetWindowRect(panel, &r);
        char value[32];
        toolkitFormatPosition(value, sizeof value, r.left, r.top);
        WritePrivateProfileStringA(kIniSection, menu->name, value, toolkitIniPath());
    }
    if (menu->style & kPanelTransient) {
        PopupTrack& track = gPopups[popupKind(menu)];
        // If a newer popup of the same kind has taken the slot, the hook belongs to that one and
        // must survive the end of the older panel.
        if (track.popup == panel) {
            if (track.hook)
                UnhookWindowsHookEx(track.hook);
            track = PopupTrack{};
        }
    }
    // Sent while menu->panel and menu->owner are still set, so the owner can read them in its
    // handler. Afterwards both are cleared, which lets cpmgrOpenPanel build the panel anew.
    if (menu->owner)
        SendMessageA(HWND(menu->owner), CPM_PANELCLOSED, reinterpret_cast<WPARAM>(menu),
                     reinterpret_cast<LPARAM>(panel));
    menu->owner = nullptr;
    menu->panel = nullptr;
    return 0;
}

const MsgEntry kPanelEntries[] = {
    {WM_COMMAND, onPanelCommand},
    {WM_NCACTIVATE, onPanelNcActivate},
    {WM_NCCREATE, onPanelNcCreate},
    {WM_LBUTTONDOWN, onPanelPress},
    {WM_RBUTTONDOWN, onPanelPress},
    {WM_CTLCOLOREDIT, onPanelCtlColorEdit},
    {WM_MOVE, onPanelMoveSize},
    {WM_SIZE, onPanelMoveSize},
    {WM_PARENTNOTIFY, onPanelParentNotify},
    {CPM_GETCHECK, onPanelItemState},
    {CPM_SETCHECK, onPanelItemState},
    {CPM_GETPLANE, onPanelItemState},
    {CPM_SETPLANE, onPanelItemState},
    {CPM_GETDISABLED, onPanelItemState},
    {CPM_SETDISABLED, onPanelItemState},
    {WM_DESTROY, onPanelDestroy},
};
const MsgTable kPanelTable = {int(sizeof kPanelEntries / sizeof kPanelEntries[0]), kPanelEntries,
                              kKindWindow};

// ---- In-place list edit ----

HWND gEditList;        // the list box being edited
// State of the in-place edit. There is one set of these, so only one list can be edited at a time.
// cpmgrListEditHook fills the list part and cpmgrListEdit the edit part.
WNDPROC gEditListPrev; // its procedure before the editing procedure
HWND gEdit;            // the in-place edit
WNDPROC gEditPrev;     // the edit's own procedure

void finishListEdit()
{
    HWND list = gEditList, edit = gEdit;
    WNDPROC previous = gEditListPrev;
    // The globals are cleared before DestroyWindow because destroying a focused edit raises
    // WM_KILLFOCUS; with gEdit already null, listEditProc does not accept the text a second time.
    // gEditPrev keeps its value, as the edit still needs its own procedure for its last messages.
    gEditList = nullptr;
    gEditListPrev = nullptr;
    gEdit = nullptr;
    if (list && previous)
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    if (edit)
        DestroyWindow(edit);
}

LRESULT CALLBACK listEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC previous = gEditPrev;
    bool key = wParam == VK_RETURN || wParam == VK_ESCAPE;
    switch (message) {
    case WM_KEYDOWN:
        if (key) {
            WORD code = wParam == VK_RETURN ? kListEditDone : kListEditCancel;
            // Sent to the list box, whose procedure cpmgrListEditListProc ends the edit. The edit
            // window may be destroyed when this returns, so the key handler returns at once
            // without touching it.
            SendMessageA(GetParent(edit), WM_COMMAND, MAKEWPARAM(kListEditId, code),
                         reinterpret_cast<LPARAM>(edit));
            return 0;
        }
        break;
    case WM_KEYUP:
    case WM_CHAR:
        if (key)
            return 0;
        break;
    // Losing the focus counts as accepting the text, unless finishListEdit has already given the
    // edit up.
    case WM_KILLFOCUS:
        if (edit == gEdit)
            SendMessageA(GetParent(edit), WM_COMMAND, MAKEWPARAM(kListEditId, kListEditDone),
                         reinterpret_cast<LPARAM>(edit));
        break;
    default:
        break;
    }
    return previous ? CallWindowProcA(previous, edit, message, wParam, lParam)
                    : DefWindowProcA(edit, message, wParam, lParam);
}

// The list box's parent is told of the new text before the edit finishes.
void acceptListEdit(HWND list)
{
    HWND edit = gEdit;
    // The notice carries the list's own control id and, in lParam, the edit window. The receiver
    // has to read the text during this call, because the edit is destroyed right after it.
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), kListEditRenamed),
                 reinterpret_cast<LPARAM>(edit));
    finishListEdit();
}

} // namespace

// ---- Items ----

int cpmgrAttachItem(HWND window, CpItem* item)
{
    // The link is kept in three places: the item's window field, the user data and the property.
    // cpmgrItemFromWindow demands that all three agree, so they must be set together. The item is
    // stored by address and must outlive the window.
    item->window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(item));
    SetPropA(window, kCpItemProperty, item);
    return 0;
}

int cpmgrDetachItem(HWND window)
{
    CpItem* item = static_cast<CpItem*>(RemovePropA(window, kCpItemProperty));
    // If the item has meanwhile been attached to another window, its field names that one and must
    // not be cleared.
    if (item && item->window == window)
        item->window = nullptr;
    return 0;
}

CpItem* cpmgrItemFromWindow(HWND window)
{
    if (!window || !IsWindow(window))
        return nullptr;
    // Only a window the toolkit marked; its user data must still be the record and name it.
    CpItem* item = static_cast<CpItem*>(GetPropA(window, kCpItemProperty));
    if (!item || reinterpret_cast<CpItem*>(GetWindowLongPtrA(window, GWLP_USERDATA)) != item)
        return nullptr;
    if (item->window != window || item->type > kItemWindow)
        return nullptr;
    return item;
}

CpMenu* cpmgrPanelMenu(HWND panel)
{
    char name[64];
    // The class is checked before window long 0 is read, because in another class that slot could
    // hold anything or not exist. The comparison ignores case, as Windows does for class names.
    if (!panel || !GetClassNameA(panel, name, sizeof name) || lstrcmpiA(name, gControlPanelWindowClass) != 0)
        return nullptr;
    return reinterpret_cast<CpMenu*>(GetWindowLongPtrA(panel, 0));
}

Script* cpmgrPanelScript(HWND panel)
{
    if (!cpmgrPanelMenu(panel))
        return nullptr;
    // A panel's user data holds the script, whereas an item window's user data holds its CpItem.
    // It is set only after CreateWindowEx has returned, so messages during creation still find
    // null here.
    return reinterpret_cast<Script*>(GetWindowLongPtrA(panel, GWLP_USERDATA));
}

LRESULT cpmgrNotify(CpMenu* menu, int id, WORD code, LPARAM lParam)
{
    if (!menu || !menu->owner)
        return 0;
    // The id is cut to its low 16 bits to share wParam with the code. The call is synchronous, so
    // the owner's answer comes back to the item, and 0 also stands for a panel that has no owner.
    return SendMessageA(HWND(menu->owner), WM_COMMAND, MAKEWPARAM(WORD(id), code), lParam);
}

// ---- Panels ----

LRESULT CALLBACK cpmgrPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    // During WM_NCCREATE window long 0 is still empty, so the menu comes from the creation
    // parameters. Messages sent even earlier find no menu and go straight to the table.
    CpMenu* menu = message == WM_NCCREATE
                       ? static_cast<CpMenu*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams)
                       : reinterpret_cast<CpMenu*>(GetWindowLongPtrA(panel, 0));
    if (menu && menu->ownerProc) {
        LRESULT answer =
            CallWindowProcA(reinterpret_cast<WNDPROC>(menu->ownerProc), panel, message, wParam, lParam);
        // A nonzero answer from ownerProc ends the processing. It must return 0 for messages the
        // panel relies on, above all WM_DESTROY and WM_PARENTNOTIFY, or the hook, the brushes and
        // the menu's fields are not cleaned up.
        if (answer)
            return answer;
    }
    return msgDispatch(&kPanelTable, panel, message, wParam, lParam);
}

// Returns 2 if the window cannot be created and 0 otherwise. The 0 also covers an invalid script,
// a null menu and a panel that is already open, so a caller who needs the window must look at
// menu->panel.
int cpmgrOpenPanel(HINSTANCE instance, HWND parent, const char* windowName, Script* script, CpMenu* menu)
{
    if (!scriptIsValid(script) || !menu)
        return 0;
    menu->hotItem = 0;
    uint16_t style = menu->style;
    HWND existing = HWND(menu->panel);
    if (existing && IsWindow(existing)) {
        if (style & kPanelCaptioned) {
            BringWindowToTop(existing);
            if (style & kPanelKeepActive)
                SendMessageA(existing, WM_NCACTIVATE, TRUE, 0);
            moveOntoScreen(existing);
        }
        return 0;
    }
    if ((style & kPanelRightAligned) && parent) {
        RECT client;
        GetClientRect(parent, &client);
        menu->x = int16_t(client.right + menu->rightMargin - menu->width);
    }
    int sw, sh;
    screenSize(&sw, &sh);
    RECT r = {menu->x, menu->y, menu->x + menu->width, menu->y + menu->height};
    if (style & kPanelAtCursor) {
        POINT cursor;
        GetCursorPos(&cursor);
        // The panel opens with the cursor 4 pixels inside its corner, so the first mouse move does
        // not dismiss it. Near an edge it flips over: on a screen 1920 wide, with the cursor at
        // 1900 and width 200, x becomes 1904 - 200 = 1704.
        int x = cursor.x - 4, y = cursor.y - 4;
        if (x + menu->width > sw)
            x = cursor.x + 4 - menu->width;
        if (y + menu->height > sh)
            y = cursor.y + 4 - menu->height;
        r = {x, y, x + menu->width, y + menu->height};
    }
    bool captioned = style & kPanelCaptioned, transient = !captioned && (style & kPanelTransient);
    DWORD windowStyle = DWORD(queryPanel(menu, parent, CPN_QUERYSTYLE));
    DWORD exStyle = DWORD(queryPanel(menu, parent, CPN_QUERYEXSTYLE));
    if (captioned) {
        windowStyle |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
        if (!(style & kPanelModalFrame))
            windowStyle |= WS_MINIMIZEBOX;
    } else if (transient) {
        windowStyle |= WS_POPUP | WS_DLGFRAME;
    } else {
        windowStyle |= WS_CHILD | WS_CLIPSIBLINGS;
    }
    if (captioned || transient)
        exStyle |= (style & kPanelModalFrame) ? WS_EX_DLGMODALFRAME : WS_EX_TOOLWINDOW;
    // The menu's size is that of the client area; this adds the frame around it and may shift the
    // left and top edges outwards. It does not count a vertical scroll bar, so that width is added
    // separately.
    AdjustWindowRectEx(&r, windowStyle, FALSE, exStyle);
    if (windowStyle & WS_VSCROLL)
        r.right += GetSystemMetrics(SM_CXVSCROLL);
    int width = r.right - r.left, height = r.bottom - r.top;
    int x = r.left, y = r.top;
    // A position of 0,0 in the menu means that none is prescribed, and the one saved by
    // onPanelDestroy is used. Both are window coordinates, so the frame is not added again.
    if (captioned && menu->x == 0 && menu->y == 0) {
        char value[64];
        GetPrivateProfileStringA(kIniSection, menu->name, "0,0", value, sizeof value, toolkitIniPath());
        toolkitParsePosition(value, &x, &y);
    }
    HWND focus = nullptr;
    if (transient) {
        RECT placed = {x, y, x + width, y + height};
        if (style & kPanelAtCursor)
            keepInside(&placed, 0);
        else if (style & kPanelInset)
            keepInside(&placed, 8);
        x = placed.left;
        y = placed.top;
        // Taken before the window is created, since creation may move the focus. The popup hook
        // gives the focus back to this window when it dismisses the panel.
        focus = GetFocus();
    } else if (captioned) {
        // At least 32 pixels of the panel stay on the screen.
        if (x + width < 32)
            x = 32 - width;
        if (y + height < 32)
            y = 32 - height;
        // A captioned panel is moved by its title bar, so the top edge may not lie above the
        // screen even if enough of the lower part would show.
        if (y < 0)
            y = 0;
        if (x > sw - 32)
            x = sw - 32;
        if (y > sh - 32)
            y = sh - 32;
    }
    // For a child window this parameter is its control id, by which cpmgrBroadcast recognises
    // child panels; for a popup it would be a menu handle and must be null.
    HMENU childId = (windowStyle & WS_CHILD) ? reinterpret_cast<HMENU>(INT_PTR(kPanelChildId)) : nullptr;
    HWND panel = CreateWindowExA(exStyle, gControlPanelWindowClass, windowName, windowStyle, x, y, width,
                                 height, parent, childId, instance, menu);
    if (!panel) {
        traceMessage(0, kTraceRight, "cpmgr open main wnd failed:%d", int(GetLastError()));
        return 2;
    }
    SetWindowLongPtrA(panel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(script));
    // Repeats the store of WM_NCCREATE, which is skipped if ownerProc answers that message with a
    // nonzero value. The owner is set here as well, before the cells are made, because
    // makeItemWindow queries and notifies it.
    SetWindowLongPtrA(panel, 0, reinterpret_cast<LONG_PTR>(menu));
    menu->panel = panel;
    menu->owner = (style & kPanelSelfOwned) ? panel : parent;
    if (windowStyle & WS_CHILD)
        SetWindowPos(panel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    cpMenuLoadImages(script, menu);
    // The cells lie row by row: with 5 columns, row 1, column 2 is cell 7. Empty cells are null
    // and get no window.
    CpItem** cells = cpMenuCells(menu);
    for (int row = 0; row < menu->rows; row++)
        for (int column = 0; column < menu->columns; column++)
            if (CpItem* item = cells[row * menu->columns + column])
                makeItemWindow(instance, panel, script, menu, item, row, column);
    if (style & kPanelStatusBar) {
        HWND status = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | WS_BORDER, "", panel, kPanelStatusId);
        // Stored before the panel is enlarged, because the resize sends WM_SIZE and
        // onPanelMoveSize passes it to this window. The panel grows by the bar's height, for
        // example from 200 to 222 for a bar of 22, so the cells keep their room.
        menu->statusBar = status;
        if (status) {
            RECT sr, pr;
            GetWindowRect(status, &sr);
            GetWindowRect(panel, &pr);
            SetWindowPos(panel, nullptr, 0, 0, pr.right - pr.left, pr.bottom - pr.top + (sr.bottom - sr.top),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (transient) {
        PopupTrack& track = gPopups[popupKind(menu)];
        // The hook of an earlier popup of this kind is removed before the slot is reused, or its
        // handle would be lost. The rectangle is read after the status bar has enlarged the panel,
        // and the hook covers this thread only.
        if (track.hook)
            UnhookWindowsHookEx(track.hook);
        track.popup = panel;
        GetWindowRect(panel, &track.rect);
        track.focus = focus;
        track.hook = SetWindowsHookExA(
            WH_MOUSE, popupKind(menu) == kPopupAtCursor ? cpmgrCursorPopupHook : cpmgrPopupHook, nullptr,
            GetCurrentThreadId());
    }
    if (menu->owner)
        SendMessageA(HWND(menu->owner), CPM_PANELOPENED, reinterpret_cast<WPARAM>(menu),
                     reinterpret_cast<LPARAM>(panel));
    return 0;
}

// Windows passes a hook procedure no context of its own, so each kind has its own entry point that
// supplies the slot number.
LRESULT CALLBACK cpmgrCursorPopupHook(int code, WPARAM wParam, LPARAM lParam)
{
    return popupHook(kPopupAtCursor, code, wParam, lParam);
}

LRESULT CALLBACK cpmgrPopupHook(int code, WPARAM wParam, LPARAM lParam)
{
    return popupHook(kPopupOther, code, wParam, lParam);
}

int cpmgrShowPanel(HWND panel, int show)
{
    if (!panel || !IsWindow(panel))
        return 1;
    CpMenu* menu = cpmgrPanelMenu(panel);
    uint16_t style = menu ? menu->style : 0;
    if (!show) {
        ShowWindow(panel, SW_HIDE);
        return 0;
    }
    if (menu)
        menu->hotItem = 0;
    // SW_SHOWNA shows the panel without activating it, so the current window keeps the focus; a
    // panel with a modal frame is activated.
    ShowWindow(panel, (style & kPanelModalFrame) ? SW_SHOW : SW_SHOWNA);
    if (style & kPanelKeepActive)
        SendMessageA(panel, WM_NCACTIVATE, TRUE, 0);
    return 0;
}

HWND cpmgrItemWindow(HWND panel, int itemId)
{
    CpMenu* menu = cpmgrPanelMenu(panel);
    if (!menu)
        return nullptr;
    CpItem** cells = cpMenuCells(menu);
    // If several cells carry the same id, the first in row order is taken. The result is also null
    // for an item whose window was not created.
    for (int i = 0; i < cpMenuCellCount(menu); i++)
        if (cells[i] && cells[i]->id == itemId)
            return HWND(cells[i]->window);
    return nullptr;
}

LRESULT cpmgrSendToItem(HWND panel, int itemId, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = cpmgrItemWindow(panel, itemId);
    return window ? SendMessageA(window, message, wParam, lParam) : 0;
}

namespace
{
// The window an item id names on a window: the window itself for 0, a panel's item, else the child
// with that control id.
HWND textWindow(HWND window, int itemId)
{
    if (itemId == 0)
        return window;
    // The cells are searched before GetDlgItem because the control id of a plane item is its grid
    // position, not its item id.
    if (HWND item = cpmgrItemWindow(window, itemId))
        return item;
    return GetDlgItem(window, itemId);
}
} // namespace

int cpmgrGetText(HWND window, int itemId, char* buffer, int size)
{
    HWND target = textWindow(window, itemId);
    // Emptied first, so that the buffer is a valid string even if no window is found. A size of 0
    // leaves the buffer untouched.
    if (size > 0)
        buffer[0] = 0;
    return target ? int(SendMessageA(target, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer))) : 0;
}

int cpmgrSetText(HWND window, int itemId, const char* text)
{
    HWND target = textWindow(window, itemId);
    return target ? int(SendMessageA(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text))) : 0;
}

int cpmgrGetInt(HWND window, int itemId, int* ok)
{
    char text[64];
    cpmgrGetText(window, itemId, text, sizeof text);
    // The flag says only that there was some text, not that it was a number: "12px" gives 12 and
    // "abc" gives 0, both with the flag set.
    if (ok)
        *ok = text[0] ? 1 : 0;
    if (!text[0])
        return 0;
    return int(std::strtol(text, nullptr, 10));
}

int cpmgrSetInt(HWND window, int itemId, int value, int isSigned)
{
    // The longest results, "-2147483648" with 11 characters and "4294967295" with 10, fit with
    // their terminator. An unsigned -1 is written as 4294967295.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", value);
    else
        std::snprintf(text, sizeof text, "%u", unsigned(value));
    return cpmgrSetText(window, itemId, text);
}

int cpmgrBroadcast(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Reaches the direct child panels only, not their items or popup panels. The next sibling is
    // read from the child after the message, so a receiver must not destroy its panel while
    // handling it.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == kPanelChildId && GetParent(child) == window)
            SendMessageA(child, message, wParam, lParam);
    return 0;
}

int cpmgrNcActivate(HWND panel, int active)
{
    CpMenu* menu = cpmgrPanelMenu(panel);
    uint16_t kept = menu ? uint16_t(menu->style & kPanelKeepActive) : 0;
    // With kPanelKeepActive set, onPanelNcActivate would draw an inactive frame as active. The
    // flag is taken away for this one message and then restored only if it was set before.
    if (menu)
        menu->style &= uint16_t(~kPanelKeepActive);
    SendMessageA(panel, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
    if (menu)
        menu->style |= kept;
    return 0;
}

// ---- In-place list edit ----

HWND cpmgrListEdit(HWND listBox)
{
    int selection = int(SendMessageA(listBox, LB_GETCURSEL, 0, 0));
    if (selection == LB_ERR)
        return nullptr;
    int top = int(SendMessageA(listBox, LB_GETTOPINDEX, 0, 0));
    int itemHeight = int(SendMessageA(listBox, LB_GETITEMHEIGHT, 0, 0));
    RECT client;
    GetClientRect(listBox, &client);
    // The edit covers the selected entry with 2 pixels to spare above and below: for entry 7 with
    // entry 5 on top and a height of 16, it starts at 2 * 16 - 2 = 30 and is 20 high. As a child
    // of the list box, it sends its notices there.
    HWND edit = CreateWindowExA(
        0, "edit", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | ES_UPPERCASE, 0,
        (selection - top) * itemHeight + client.top - 2, client.right - client.left, itemHeight + 4, listBox,
        reinterpret_cast<HMENU>(INT_PTR(kListEditId)), toolkitInstance(), nullptr);
    if (!edit)
        return nullptr;
    // The entry's text, at most 255 characters, read without trusting it to fit.
    char text[256] = "";
    int length = int(SendMessageA(listBox, LB_GETTEXTLEN, WPARAM(selection), 0));
    // A length of 255 still fits with its terminator. LB_GETTEXT takes no buffer size, so a longer
    // entry is first read whole into allocated memory and then cut. On LB_ERR the text stays
    // empty.
    if (length >= 0 && length < int(sizeof text)) {
        SendMessageA(listBox, LB_GETTEXT, WPARAM(selection), reinterpret_cast<LPARAM>(text));
    } else if (length >= 0) {
        char* whole = static_cast<char*>(std::malloc(size_t(length) + 1));
        if (whole) {
            SendMessageA(listBox, LB_GETTEXT, WPARAM(selection), reinterpret_cast<LPARAM>(whole));
            lstrcpynA(text, whole, sizeof text);
            std::free(whole);
        }
    }
    SetWindowTextA(edit, text);
    gEdit = edit;
    gEditPrev = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listEditProc)));
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return edit;
}

// Only records the list and its replaced procedure; installing cpmgrListEditListProc is left to
// the caller. finishListEdit uses both values to put the old procedure back.
void cpmgrListEditHook(HWND listBox, WNDPROC previous)
{
    gEditList = listBox;
    gEditListPrev = previous;
}

LRESULT CALLBACK cpmgrListEditListProc(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Read before anything else, because acceptListEdit clears the global and this call still has
    // to pass the message on.
    WNDPROC previous = gEditListPrev;
    if (message == WM_COMMAND && LOWORD(wParam) == kListEditId) {
        // Late notices from an edit that is already given up are dropped. Other notification codes
        // of the edit are swallowed below as well, so the list box does not see them.
        if (!gEdit)
            return 0;
        if (HIWORD(wParam) == kListEditDone)
            acceptListEdit(listBox);
        else if (HIWORD(wParam) == kListEditCancel)
            finishListEdit();
        return 0;
    }
    // A click into the list first accepts the pending text and then reaches the list's own
    // procedure, which can move the selection.
    if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) && gEdit)
        acceptListEdit(listBox);
    return previous ? CallWindowProcA(previous, listBox, message, wParam, lParam)
                    : DefWindowProcA(listBox, message, wParam, lParam);
}

// ---- Classes ----

int cpmgrRegisterClasses(HINSTANCE instance)
{
    struct ClassRow {
        const char* name;
        UINT style;
        int extra;
        HCURSOR cursor;
        HBRUSH background;
        WNDPROC proc;
    };
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    // The hand cursor file lies beside the program, never taken from the current folder.
    char handPath[MAX_PATH];
    // A missing or unreadable cursor file gives null, and the background class then falls back to
    // the arrow.
    HCURSOR hand = toolkitPathBesideProgram("cursors\\hand.ani", handPath) == 0
                       ? LoadCursorFromFileA(handPath)
                       : nullptr;
    // The extra bytes of the panel class hold the menu pointer at offset 0, so there must be at
    // least the size of a pointer. A null background brush means that Windows does not erase the
    // window by itself.
    const ClassRow rows[] = {
        {gControlPanelWindowClass, 0, 12, arrow, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)),
         cpmgrPanelProc},
        {gButtonWindowClass, CS_PARENTDC, 0, LoadCursorA(instance, MAKEINTRESOURCEA(kTkCursorButton)),
         nullptr, cpButtonProc},
        {gBackgroundWindowClass, CS_PARENTDC, 0, hand ? hand : arrow, nullptr, cpBackgroundProc},
        {gTipWindowClass, CS_SAVEBITS, 0, arrow, nullptr, tipWindowProc},
        {gFastHelpWindowClass, 0, 16, LoadCursorA(nullptr, IDC_HELP), nullptr, fastHelpWindowProc},
    };
    for (int i = 0; i < 5; i++) {
        WNDCLASSA wc = {};
        wc.style = CS_GLOBALCLASS | rows[i].style;
        wc.lpfnWndProc = rows[i].proc;
        wc.cbWndExtra = rows[i].extra;
        wc.hInstance = instance;
        wc.hCursor = rows[i].cursor;
        wc.hbrBackground = rows[i].background;
        wc.lpszClassName = rows[i].name;
        if (!RegisterClassA(&wc))
            return i + 1;
    }
    return 0;
}

int cpmgrUnregisterClasses(HINSTANCE instance)
{
    const char* names[] = {gFastHelpWindowClass, gTipWindowClass, gBackgroundWindowClass, gButtonWindowClass,
                           gControlPanelWindowClass};
    // Runs in the reverse order of registration. Failures are ignored, so the call also works
    // after only some of the classes were registered.
    for (const char* name : names)
        UnregisterClassA(name, instance);
    return 0;
}
