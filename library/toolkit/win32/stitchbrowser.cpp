/*
 * Runs a modal browser panel that shows a page of tiles out of a longer list of items, with
 * groups, multiple selection, marks and drag and drop. stitchBrowserRegister stores the script and
 * template; stitchBrowserRun then creates the single live browser, opens its panel and pumps
 * messages until it closes. An invisible list box is the working store: one row per item of the
 * current group, holding the item number, later its label, and the picture as item data. The items
 * belong to the caller, whose callback answers questions and carries out changes. The window
 * procedures find the browser through gBrowser.
 */
#include "library/toolkit/win32/stitchbrowser.h"

#include "artwork/win32/loadedimageops.h"
#include "library/toolkit/itembrowse.h"
#include "library/toolkit/scriptrec.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/itembrowser.h"
#include "library/toolkit/win32/toolkitres.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

const char qStitchBrowserItemWndClass[] = "qStitchBrowserItemWndClass";

namespace
{

const COLORREF kSelectedLabel = RGB(0, 255, 255), kLabel = RGB(255, 255, 0);
const COLORREF kMarkedText = RGB(255, 0, 0), kText = RGB(0, 0, 0);
const int kLabelMax = 259; // characters of a list string with its label
const char kItemMenu[] = "StitchItemPropertyMenu";

// Both are set by stitchBrowserRegister, the template name as an owned copy; without both of them
// no browser can be created.
Script* gScript;
char* gTemplate;
StitchBrowser* gBrowser; // the running browser

// The subclassed group combo box.
HWND gCombo;
// The combo box's own procedure. comboProc passes messages on to it, and it is put back when the
// window is destroyed or another combo box takes its place.
WNDPROC gComboPrevious;
bool gComboActive;

// A live browser points to itself through self. freeBrowser clears that pointer and gBrowser
// before it releases the memory.
bool isLive(const StitchBrowser* browser)
{
    return browser && browser->self == browser;
}

// The handle in the menu record is checked with IsWindow, so callers get null instead of the
// handle of a destroyed panel.
HWND panelWindow(const StitchBrowser* browser)
{
    HWND panel = browser->panel ? static_cast<HWND>(browser->panel->panel) : nullptr;
    return panel && IsWindow(panel) ? panel : nullptr;
}

StitchBrowser* browserOfMenu(const CpMenu* menu)
{
    return isLive(gBrowser) && menu && gBrowser->panel == menu ? gBrowser : nullptr;
}

// A tile counts only when its parent is the running browser's panel; otherwise the handlers get
// null and treat it as having no browser.
StitchBrowser* browserOfTile(HWND tile)
{
    if (!isLive(gBrowser))
        return nullptr;
    HWND panel = panelWindow(gBrowser);
    return panel && GetParent(tile) == panel ? gBrowser : nullptr;
}

// Questions and orders reach the owner as WM_PARENTNOTIFY with the code in wParam. Without a
// callback the answer is 0, which callers read as not selected, not marked or no picture.
LRESULT ask(StitchBrowser* browser, HWND window, int code, LPARAM argument)
{
    return browser->callback ? browser->callback(window, WM_PARENTNOTIFY, WPARAM(code), argument) : 0;
}

// The list position a tile shows, or -1 (not a tile, past the list or the page).
int tilePosition(const StitchBrowser* browser, HWND tile)
{
    int id = GetDlgCtrlID(tile);
    if (id < kStitchFirstTile)
        return -1;
    // With first at 20, the fourth tile shows position 23; if the list has only 22 rows, that tile
    // is empty and the answer is -1.
    int position = id - kStitchFirstTile + browser->first;
    return position < browser->count && position < browser->first + kBrowserTiles ? position : -1;
}

// The list string at the position; false when it cannot be read.
bool listString(const StitchBrowser* browser, int position, std::string* text)
{
    text->clear();
    if (!browser->list || position < 0)
        return false;
    LRESULT length = SendMessageA(browser->list, LB_GETTEXTLEN, WPARAM(position), 0);
    if (length < 0)
        return false;
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, so the buffer is one
    // character longer. The assign below drops it again.
    std::string buffer(size_t(length) + 1, '\0');
    if (SendMessageA(browser->list, LB_GETTEXT, WPARAM(position), reinterpret_cast<LPARAM>(&buffer[0])) < 0)
        return false;
    text->assign(buffer.c_str());
    return true;
}

// The item index at the start of a list string.
int itemOf(const std::string& text)
{
    // atoi stops at the bar, so "12" and "12|rose.pat" both give item 12.
    return std::atoi(text.c_str());
}

// The item at a list position, or -1 when its string cannot be read.
int itemAt(const StitchBrowser* browser, int position)
{
    std::string text;
    return listString(browser, position, &text) ? itemOf(text) : -1;
}

LoadedImage* pictureAt(const StitchBrowser* browser, int position)
{
    LRESULT data = SendMessageA(browser->list, LB_GETITEMDATA, WPARAM(position), 0);
    // Null covers both a position that does not exist and a row whose picture has not been fetched
    // yet (item data 0).
    return data == LB_ERR ? nullptr : reinterpret_cast<LoadedImage*>(data);
}

// The selection questions need a readable item, a callback and a status bar.
bool mayAsk(const StitchBrowser* browser, int position, int* item)
{
    std::string text;
    if (position < 0 || !browser->callback || !browser->panel->statusBar ||
        !listString(browser, position, &text))
        return false;
    *item = itemOf(text);
    return true;
}

// The inverse of tilePosition: with first at 20, position 23 belongs to the fourth tile. Positions
// off the page give null, so invalidatePosition can be called for any row.
HWND tileOfPosition(const StitchBrowser* browser, int position)
{
    int visible = position - browser->first;
    if (visible < 0 || visible >= kBrowserTiles)
        return nullptr;
    HWND panel = panelWindow(browser);
    return panel ? cpmgrItemWindow(panel, kStitchFirstTile + visible) : nullptr;
}

void invalidatePosition(const StitchBrowser* browser, int position)
{
    if (HWND tile = tileOfPosition(browser, position))
        InvalidateRect(tile, nullptr, TRUE);
}

void invalidateTiles(const StitchBrowser* browser)
{
    for (HWND tile : browser->tiles)
        if (tile && IsWindow(tile))
            InvalidateRect(tile, nullptr, TRUE);
}

void setSelected(StitchBrowser* browser, HWND window, int item, bool select)
{
    // The item goes into the low 16 bits and the new state into bit 16: selecting item 5 sends
    // 0x10005, deselecting it sends 5. Item numbers therefore have to fit 16 bits.
    ask(browser, window, kStitchSetSelected, LPARAM((item & 0xFFFF) | (select ? 0x10000 : 0)));
}

// Deselects every selected item but the one at `keep`.
void deselectOthers(StitchBrowser* browser, int keep)
{
    HWND panel = panelWindow(browser);
    for (int p = 0; p < browser->count; ++p) {
        int item = itemAt(browser, p);
        // `keep` is a list position, not an item number. Only items that are really selected are
        // reported and repainted, and rows off the page are included.
        if (p == keep || item < 0 || !ask(browser, panel, kStitchAskSelected, item))
            continue;
        setSelected(browser, panel, item, false);
        invalidatePosition(browser, p);
    }
}

void setScrollPosition(const StitchBrowser* browser, HWND panel)
{
    int min = 0, max = 0;
    GetScrollRange(panel, SB_VERT, &min, &max);
    SetScrollPos(panel, SB_VERT, browserScrollPos(browser->first, browser->count, min, max), TRUE);
}

// Hands every stored picture back to the owner.
void releasePictures(StitchBrowser* browser)
{
    if (!browser->list)
        return;
    HWND panel = panelWindow(browser);
    LRESULT count = SendMessageA(browser->list, LB_GETCOUNT, 0, 0);
    for (int p = 0; p < count; ++p)
        if (LoadedImage* picture = pictureAt(browser, p)) {
            // Cleared before the owner is told, so that the row does not keep a pointer the owner
            // may free during the call, and a later paint asks for the picture again.
            SendMessageA(browser->list, LB_SETITEMDATA, WPARAM(p), 0);
            ask(browser, panel, kStitchReleasePicture, reinterpret_cast<LPARAM>(picture));
        }
}

// Lists the items of the current group, in item order.
void listGroup(StitchBrowser* browser)
{
    browser->count = 0;
    if (!browser->list || !browser->callback)
        return;
    HWND panel = panelWindow(browser);
    for (int item = 0; item < browser->itemCount; ++item) {
        // The question carries the item in the low word and the current group in the high word:
        // item 7 with group 2 sends 0x20007. The item is listed when the answer is that group.
        LRESULT group = ask(browser, panel, kStitchGroupOf, LPARAM((item & 0xFFFF) | (browser->group << 16)));
        if (group != browser->group)
            continue;
        // The list box does not sort, so the string lands at the end and row n is the n-th listed
        // item. All positions in this file rely on that order.
        SendMessageA(browser->list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(item).c_str()));
        browser->count++;
    }
}

void refill(StitchBrowser* browser, bool keepFirst)
{
    // Has to come before LB_RESETCONTENT, which throws away the item data and with it the only
    // record of which pictures must go back to the owner.
    releasePictures(browser);
    if (!keepFirst)
        browser->first = 0;
    // Both are list positions, which may stand for other items once the list is rebuilt.
    browser->hovered = -1;
    browser->anchor = 0;
    if (browser->list)
        SendMessageA(browser->list, LB_RESETCONTENT, 0, 0);
    listGroup(browser);
    // A page start on or past the last row returns to the top: with 21 rows a first of 20 becomes
    // 0, with 22 rows it stays.
    if (browser->first >= browser->count - 1)
        browser->first = 0;
    if (HWND panel = panelWindow(browser))
        setScrollPosition(browser, panel);
    invalidateTiles(browser);
}

// ---- Tiles ----

// The picture of the item at the position: the one stored, else the owner's answer, which is
// stored with the label the owner wrote into the tile's window text.
LoadedImage* pictureFor(StitchBrowser* browser, HWND tile, int position, std::string* text)
{
    LoadedImage* picture = pictureAt(browser, position);
    if (picture || !browser->callback)
        return picture;
    int item = itemOf(*text);
    // The question passes only the tile's handle, so the item number is left in the tile's extra
    // bytes, where the owner can read it. This must happen before the question.
    SetWindowLongPtrA(tile, 0, LONG_PTR(item));
    picture =
        reinterpret_cast<LoadedImage*>(ask(browser, tile, kStitchPictureOf, reinterpret_cast<LPARAM>(tile)));
    // A failed answer is not stored, so each later paint of the tile asks again.
    if (!picture)
        return nullptr;
    char label[kLabelMax + 1] = "";
    GetWindowTextA(tile, label, sizeof label);
    // Item 12 with the label "rose.pat" is stored as "12|rose.pat". The cut to 259 characters
    // counts the number and the bar too, and so shortens only the end of the label.
    std::string stored = (std::to_string(item) + "|" + label).substr(0, kLabelMax);
    // A list box cannot change a string in place, so the row is deleted and inserted again at the
    // same position, which keeps the order. The new row starts without item data, so the picture
    // is set afterwards.
    SendMessageA(browser->list, LB_DELETESTRING, WPARAM(position), 0);
    LRESULT at = SendMessageA(browser->list, LB_INSERTSTRING, WPARAM(position),
                              reinterpret_cast<LPARAM>(stored.c_str()));
    if (at >= 0)
        SendMessageA(browser->list, LB_SETITEMDATA, WPARAM(at), reinterpret_cast<LPARAM>(picture));
    *text = stored;
    return picture;
}

LRESULT onTilePaint(HWND tile, UINT message, WPARAM wParam, LPARAM lParam)
{
    StitchBrowser* browser = browserOfTile(tile);
    int position = browser ? tilePosition(browser, tile) : -1;
    // For an empty tile the default procedure erases the background and validates the window;
    // without that WM_PAINT would keep coming back.
    if (position < 0)
        return DefWindowProcA(tile, message, wParam, lParam);
    std::string text;
    listString(browser, position, &text);
    // May turn text from the bare number into the number with its label, so the split at the bar
    // has to wait until after this call.
    LoadedImage* picture = pictureFor(browser, tile, position, &text);
    size_t bar = text.find('|');
    // Without a bar no label has been stored, and the item number itself is shown as the label.
    std::string label = bar == std::string::npos ? text : text.substr(bar + 1);

    PAINTSTRUCT paint;
    HDC dc = BeginPaint(tile, &paint);
    loadedImageDrawInWindow(tile, dc, picture, 0);
    if (!label.empty()) {
        HFONT font = toolkitFont(2);
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
        // Cuts the label at its last dot, as for a file name: "rose.pat" shows "rose" and "a.b.c"
        // shows "a.b". A label that is only an extension becomes empty.
        size_t dot = label.rfind('.');
        if (dot != std::string::npos)
            label.resize(dot);
        // Taken from the whole row text, since the label no longer holds the item number.
        int item = itemOf(text);
        bool selected = ask(browser, tile, kStitchAskSelected, item) != 0;
        bool marked = ask(browser, tile, kStitchAskMarked, item) != 0;
        COLORREF oldText = SetTextColor(dc, marked ? kMarkedText : kText);
        RECT client;
        GetClientRect(tile, &client);
        browserDrawLabel(dc, label.c_str(), client.right, client.bottom, browser->fontHeight,
                         selected ? kSelectedLabel : kLabel);
        SetTextColor(dc, oldText);
        if (oldFont)
            SelectObject(dc, oldFont);
    }
    EndPaint(tile, &paint);
    return 0;
}

LRESULT onTileMouseMove(HWND tile, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (StitchBrowser* browser = browserOfTile(tile)) {
        int position = tilePosition(browser, tile), item = 0;
        // Mouse moves arrive in a stream; remembering the last position means the owner is asked
        // for help text only when the pointer reaches another tile.
        if (position >= 0 && position != browser->hovered) {
            if (mayAsk(browser, position, &item))
                if (LRESULT help = ask(browser, tile, kStitchHelpText, item))
                    SendMessageA(static_cast<HWND>(browser->panel->statusBar), SB_SETTEXTA, 0, help);
            // Also set when the question could not be asked, so that a position without help is
            // not tried on every move.
            browser->hovered = position;
        }
    }
    // Reached on every path, because the drag code has to see the moves even over an empty tile.
    return tileDragMouseMove(tile, message, wParam, lParam);
}

LRESULT onTileLButtonDown(HWND tile, UINT message, WPARAM wParam, LPARAM lParam)
{
    StitchBrowser* browser = browserOfTile(tile);
    int position = browser ? tilePosition(browser, tile) : -1, item = 0;
    if (position >= 0 && mayAsk(browser, position, &item)) {
        // Control toggles this one item, leaves the others alone and makes it the starting point
        // of the next shift range.
        if (wParam & MK_CONTROL) {
            setSelected(browser, tile, item, !ask(browser, tile, kStitchAskSelected, item));
            browser->anchor = position;
        } else if (wParam & MK_SHIFT) {
            // With the anchor at 7, a shift press on 3 selects positions 3 to 7 and deselects the
            // rest. The anchor does not move, so the next shift press measures from 7 again.
            int low = std::min(position, browser->anchor), high = std::max(position, browser->anchor);
            HWND panel = panelWindow(browser);
            for (int p = 0; p < browser->count; ++p) {
                int other = itemAt(browser, p);
                if (other < 0)
                    continue;
                bool inside = p >= low && p <= high;
                bool selected = ask(browser, panel, kStitchAskSelected, other) != 0;
                // Only items whose state changes are reported and repainted.
                if (selected != inside) {
                    setSelected(browser, panel, other, inside);
                    invalidatePosition(browser, p);
                }
            }
        } else if (!ask(browser, tile, kStitchAskSelected, item)) {
            // A press on a selected item keeps a multiple selection, so that it can be dragged.
            setSelected(browser, tile, item, true);
            browser->anchor = position;
            deselectOthers(browser, position);
        }
    }
    if (browser)
        InvalidateRect(tile, nullptr, TRUE);
    // The drag code gets the press after the selection has been settled, so a drag starts with the
    // new selection.
    return tileDragLButtonDown(tile, message, wParam, lParam);
}

LRESULT onTileLButtonUp(HWND tile, UINT message, WPARAM wParam, LPARAM lParam)
{
    StitchBrowser* browser = browserOfTile(tile);
    int position = browser ? tilePosition(browser, tile) : -1, item = 0;
    // Completes a plain press on a selected item, which left a multiple selection alone: the
    // release narrows it to this item. With Control or Shift held this is skipped, as it would
    // undo the toggle or the range just made.
    if (position >= 0 && !(wParam & (MK_CONTROL | MK_SHIFT)) && mayAsk(browser, position, &item)) {
        setSelected(browser, tile, item, true);
        browser->anchor = position;
        deselectOthers(browser, position);
        InvalidateRect(tile, nullptr, TRUE);
    }
    return tileDragRelease(tile, message, wParam, lParam);
}

LRESULT onTileRButtonUp(HWND tile, UINT, WPARAM, LPARAM)
{
    StitchBrowser* browser = browserOfTile(tile);
    int position = browser ? tilePosition(browser, tile) : -1;
    if (position < 0)
        return 0;
    // Loaded afresh for each click, because the entries that do not apply are deleted from it.
    HMENU menu = LoadMenuA(toolkitInstance(), kItemMenu);
    if (!menu)
        return 0;
    if (HMENU items = GetSubMenu(menu, 0)) {
        int item = itemAt(browser, position);
        bool known = browser->callback && item >= 0;
        bool marked = known && ask(browser, tile, kStitchAskMarked, item);
        bool selected = known && ask(browser, tile, kStitchAskSelected, item);
        // Removes the command that would change nothing: a marked item loses the mark command and
        // keeps the unmark one, and the next line does the same for the selection.
        DeleteMenu(items, marked ? kStitchCmdMark : kStitchCmdUnmark, MF_BYCOMMAND);
        DeleteMenu(items, selected ? kStitchCmdSelect : kStitchCmdDeselect, MF_BYCOMMAND);
        POINT cursor;
        GetCursorPos(&cursor);
        // Without TPM_RETURNCMD the choice arrives at the tile as WM_COMMAND and is handled by
        // onTileCommand.
        TrackPopupMenu(items, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, tile, nullptr);
    }
    DestroyMenu(menu);
    return 0;
}

LRESULT onTileCommand(HWND tile, UINT message, WPARAM wParam, LPARAM lParam)
{
    StitchBrowser* browser = browserOfTile(tile);
    int position = browser ? tilePosition(browser, tile) : -1;
    int item = position >= 0 ? itemAt(browser, position) : -1;
    if (item < 0 || !browser->callback)
        return 0;
    WORD command = LOWORD(wParam);
    // The item travels in the high word beside the command. An owner that answers with the command
    // itself asks for a new list, which is rebuilt without leaving the current page.
    if (browser->callback(tile, message, MAKEWPARAM(command, item), lParam) == command)
        refill(browser, true);
    return 0;
}

LRESULT onTileDragAllowed(HWND, UINT, WPARAM, LPARAM)
{
    // Answered with the message's own number whatever the tile shows; empty tiles and the strip
    // are turned away in onTileDragStart.
    return CPM_USER1;
}

LRESULT onTileDropQuery(HWND, UINT, WPARAM, LPARAM lParam)
{
    // Any drag record is accepted at this point; its kind is checked in onTileDrop.
    return lParam ? LRESULT(CPM_USER2) : 0;
}

LRESULT onTileDragStart(HWND tile, UINT, WPARAM, LPARAM)
{
    StitchBrowser* browser = browserOfTile(tile);
    int position = browser && GetDlgCtrlID(tile) != kStitchStrip ? tilePosition(browser, tile) : -1;
    if (position < 0)
        return 0;
    // The record lives in the browser, not on the stack, so its address stays valid after this
    // handler returns.
    browser->drag = StitchDrag{};
    browser->drag.record.kind = kStitchDragKind;
    browser->drag.record.source = tile;
    browser->drag.position = position;
    dragStart(tile, &browser->drag.record);
    return 0;
}

LRESULT onTileDrop(HWND tile, UINT, WPARAM, LPARAM lParam)
{
    StitchBrowser* browser = browserOfTile(tile);
    const DragRecord* record = reinterpret_cast<const DragRecord*>(lParam);
    // The kind is what tells that the record is the front part of a StitchDrag, so it must be
    // checked before the casts below.
    if (!browser || !record || record->kind != kStitchDragKind || GetDlgCtrlID(tile) == kStitchStrip)
        return 0;
    // A tile past the end of the list gives position -1, for which itemAt answers -1, so a drop
    // there is ignored.
    int target = itemAt(browser, tilePosition(browser, tile));
    int dragged = itemAt(browser, reinterpret_cast<const StitchDrag*>(record)->position);
    if (target < 0 || dragged < 0 || reinterpret_cast<const StitchDrag*>(record)->position >= browser->count)
        return 0;
    // The target goes into the high word and the dragged item into the low word: item 3 dropped on
    // item 9 sends 0x90003. The owner does the reordering and answers 0 when the list has to be
    // rebuilt.
    if (ask(browser, tile, kStitchMove, LPARAM(((target & 0xFFFF) << 16) | (dragged & 0xFFFF))) == 0)
        refill(browser, true);
    return 0;
}

// The pointer of a drag over the strip near its top or bottom edge scrolls a line.
LRESULT onTileDragOver(HWND tile, UINT, WPARAM wParam, LPARAM lParam)
{
    StitchBrowser* browser = browserOfTile(tile);
    const DragRecord* record = reinterpret_cast<const DragRecord*>(lParam);
    HWND panel = browser ? panelWindow(browser) : nullptr;
    HWND strip = panel ? cpmgrItemWindow(panel, kStitchStrip) : nullptr;
    if (!strip || !record || int(wParam) != kStitchStrip)
        return 0;
    RECT r;
    GetWindowRect(strip, &r);
    // The pointer may be up to kStitchScrollBand beside the strip, and below it must be that near
    // the top or bottom edge. The top is tested first, so it wins where both bands overlap.
    bool across = record->x >= r.left - kStitchScrollBand && record->x <= r.right + kStitchScrollBand;
    if (across && std::abs(record->y - int(r.top)) <= kStitchScrollBand)
        SendMessageA(panel, WM_VSCROLL, SB_LINEUP, 0);
    else if (across && std::abs(record->y - int(r.bottom)) <= kStitchScrollBand)
        SendMessageA(panel, WM_VSCROLL, SB_LINEDOWN, 0);
    return 0;
}

// Answers 0 without further work. The second press of a double click thus does not touch the
// selection, and for WM_CREATE 0 lets the tile's creation go on.
LRESULT nothing(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

const MsgEntry kTileEntries[] = {
    {WM_PAINT, onTilePaint},
    {WM_MOUSEMOVE, onTileMouseMove},
    {WM_LBUTTONDOWN, onTileLButtonDown},
    {WM_LBUTTONUP, onTileLButtonUp},
    {WM_RBUTTONDOWN, tileDragRelease},
    {WM_RBUTTONUP, onTileRButtonUp},
    {WM_COMMAND, onTileCommand},
    {CPM_USER1, onTileDragAllowed},
    {CPM_USER2, onTileDropQuery},
    {CPM_USER3, onTileDragStart},
    {CPM_USER4, onTileDrop},
    {CPM_USER5, onTileDragOver},
    {WM_LBUTTONDBLCLK, nothing},
    {WM_CREATE, nothing},
    {WM_DESTROY, nothing},
};
const MsgTable kTileMessages = {sizeof(kTileEntries) / sizeof(kTileEntries[0]), kTileEntries, kKindWindow};

LRESULT CALLBACK tileProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kTileMessages, window, message, wParam, lParam);
}

// ---- The group combo box ----

// Widens the drop-down list to the left when its widest string does not fit.
void fitDropDown(HWND list)
{
    HDC dc = GetDC(list);
    // Measured with the list's own font, since a fresh device context would use the system font.
    // The old font goes back before the context is released.
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
    int widest = 0;
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        LRESULT length = SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0);
        if (length < 0)
            continue;
        std::string text(size_t(length) + 1, '\0');
        SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&text[0]));
        SIZE extent{};
        GetTextExtentPoint32A(dc, text.c_str(), int(length), &extent);
        widest = std::max(widest, int(extent.cx));
    }
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    // One scroll bar width serves as margin, a second is added for the list's own bar. With a
    // widest text of 180 and a bar of 17 that makes 197, or 214 with a scroll bar. Below, the
    // right edge stays where it is: at 400 the list then begins at 186.
    int needed = widest + ((GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL) ? 2 * bar : bar);
    RECT r;
    GetWindowRect(list, &r);
    if (r.right - r.left < needed)
        SetWindowPos(list, nullptr, r.right - needed, r.top, needed, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK comboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC previous = gComboPrevious;
    // The combo box gets this message whenever its list is about to be drawn, with the list window
    // in lParam. Repeats cost only the measuring, as a list that is wide enough is not moved.
    if (message == WM_CTLCOLORLISTBOX && gComboActive && combo == gCombo)
        fitDropDown(reinterpret_cast<HWND>(lParam));
    // WM_NCDESTROY is the last message a window gets, so the subclassing ends here. The saved
    // procedure still receives it through the call below.
    if (message == WM_NCDESTROY && combo == gCombo) {
        SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        gCombo = nullptr;
        gComboActive = false;
    }
    return previous ? CallWindowProcA(previous, combo, message, wParam, lParam)
                    : DefWindowProcA(combo, message, wParam, lParam);
}

void subclassCombo(HWND combo)
{
    // There is one cell for the saved procedure, so an older combo box gets its own back first. If
    // it is the same window, this also keeps comboProc from being saved as its own previous
    // procedure, which would recurse without end.
    if (gComboActive && gCombo && IsWindow(gCombo))
        SetWindowLongPtrA(gCombo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gComboPrevious));
    gCombo = combo;
    gComboPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(comboProc)));
    gComboActive = true;
}

// ---- The panel ----

StitchBrowser* browserOfPanel(HWND panel)
{
    return browserOfMenu(cpmgrPanelMenu(panel));
}

LRESULT tileQuery(HWND, WORD id, WORD code, LPARAM)
{
    if (code == CPN_QUERYSTYLE)
        return WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    // The class name is returned as a pointer, which stays valid because the array is static
    // storage.
    if (code == CPN_QUERYCLASS)
        return reinterpret_cast<LRESULT>(qStitchBrowserItemWndClass);
    if (code == CPN_QUERYEXSTYLE && id == kStitchStrip)
        return WS_EX_TRANSPARENT;
    return 0;
}

LRESULT panelQuery(HWND, WORD, WORD code, LPARAM)
{
    return code == CPN_QUERYSTYLE ? WS_VSCROLL : 0;
}

LRESULT listQuery(HWND, WORD, WORD code, LPARAM)
{
    // Without WS_VISIBLE the list is only a store. LBS_SORT must stay out, since text order would
    // put "10" before "2" and break the item order; LBS_HASSTRINGS lets the rows be read back as
    // text.
    return code == CPN_QUERYSTYLE ? WS_CHILD | LBS_HASSTRINGS : 0;
}

LRESULT groupCommand(HWND panel, WORD, WORD code, LPARAM lParam)
{
    if (code == CPN_QUERYSTYLE)
        return WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST;
    StitchBrowser* browser = browserOfPanel(panel);
    if (code != CBN_SELCHANGE || !browser)
        return 0;
    LRESULT selected = SendMessageA(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0);
    if (selected < 0)
        return 0;
    // Groups count from 1 and combo box rows from 0, so row 0 is group 1.
    browser->group = int(selected) + 1;
    // The owner hears of the new group before the refill, which asks it about every item.
    ask(browser, panel, kStitchGroupChosen, browser->group);
    refill(browser, false);
    // Takes the focus off the combo box, where arrow keys would go on changing the group.
    SetFocus(panel);
    return 0;
}

LRESULT pageButton(HWND panel, WORD id, WORD code, LPARAM)
{
    if (code != CPN_RELEASED)
        return 0;
    WPARAM scroll = id == kStitchPageDown ? SB_PAGEDOWN : id == kStitchPageUp ? SB_PAGEUP : SB_TOP;
    // Sent as a scroll message so that the buttons and the scroll bar share onPanelScroll. The
    // remaining button, the first page, maps to SB_TOP.
    SendMessageA(panel, WM_VSCROLL, scroll, 0);
    return 0;
}

struct CommandTable {
    // The 7 are the strip, the list, the group box, the panel itself and the three page buttons;
    // another control needs another place here.
    CmdEntry entries[kBrowserTiles + 7];
    CmdTable table;
    CommandTable()
    {
        int n = 0;
        for (int i = 0; i < kBrowserTiles; ++i)
            entries[n++] = {WORD(kStitchFirstTile + i), tileQuery};
        entries[n++] = {WORD(kStitchStrip), tileQuery};
        entries[n++] = {WORD(kStitchList), listQuery};
        entries[n++] = {WORD(kStitchGroups), groupCommand};
        entries[n++] = {WORD(kStitchPanelId), panelQuery};
        entries[n++] = {WORD(kStitchPageDown), pageButton};
        entries[n++] = {WORD(kStitchPageUp), pageButton};
        entries[n++] = {WORD(kStitchFirstPage), pageButton};
        // The table points into this object's own entries, so a copy of the object would still
        // refer to the original. The one static instance in onPanelCommand avoids that.
        table = {n, entries, 0};
    }
    bool has(WORD id) const
    {
        for (int i = 0; i < table.count; ++i)
            if (entries[i].id == id)
                return true;
        return false;
    }
};

LRESULT onPanelCommand(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const CommandTable commands;
    // Tested first because the answer for an unknown control has to come from the owner and not
    // from the table.
    if (commands.has(LOWORD(wParam)))
        return cmdDispatch(&commands.table, panel, wParam, lParam);
    // Released buttons the browser does not know are the owner's.
    StitchBrowser* browser = browserOfPanel(panel);
    if (HIWORD(wParam) == CPN_RELEASED && browser && browser->callback)
        return browser->callback(panel, message, wParam, lParam);
    return 0;
}

LRESULT onPanelScroll(HWND panel, UINT, WPARAM wParam, LPARAM)
{
    StitchBrowser* browser = browserOfPanel(panel);
    if (!browser)
        return 0;
    int code = LOWORD(wParam);
    if (code == SB_THUMBTRACK) // the view follows the thumb
        code = SB_THUMBPOSITION;
    int min = 0, max = 0;
    GetScrollRange(panel, SB_VERT, &min, &max);
    // The thumb position is the signed high word of wParam. An unchanged result ends the handler
    // early, so scrolling at either end does not make the tiles flicker.
    int first = browserScrollFirst(code, browser->first, browser->count, short(HIWORD(wParam)), min, max);
    if (first == browser->first)
        return 0;
    browser->first = first;
    setScrollPosition(browser, panel);
    invalidateTiles(browser);
    return 0;
}

LRESULT onPanelOpened(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The opened panel is named by the parameters, the menu in wParam and its window in lParam. A
    // menu that is not the running browser's is ignored.
    StitchBrowser* browser = browserOfMenu(reinterpret_cast<CpMenu*>(wParam));
    HWND panel = reinterpret_cast<HWND>(lParam);
    if (!browser)
        return 0;
    if (HWND combo = cpmgrItemWindow(panel, kStitchGroups)) {
        // The names lie one after another, each with its terminator, and an empty one ends them:
        // "Flowers\0Animals\0\0" fills two rows.
        for (const char* name = browser->groupNames; name && *name; name += std::strlen(name) + 1)
            if (SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)) < 0)
                break;
        SendMessageA(combo, CB_SETCURSEL, WPARAM(browser->group - 1), 0);
        if (HFONT font = toolkitFont(1))
            SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        subclassCombo(combo);
    }
    // Until this point the list handle is null, which is why the list functions test it.
    browser->list = cpmgrItemWindow(panel, kStitchList);
    if (browser->list && browser->callback) {
        // The same order as in groupCommand: the owner learns the group before listGroup asks
        // about its items.
        ask(browser, panel, kStitchGroupChosen, browser->group);
        listGroup(browser);
    }
    for (int i = 0; i < kBrowserTiles; ++i)
        browser->tiles[i] = cpmgrItemWindow(panel, kStitchFirstTile + i);
    if (browser->panel->statusBar)
        SendMessageA(static_cast<HWND>(browser->panel->statusBar), SB_SETTEXTA, 0,
                     reinterpret_cast<LPARAM>(std::to_string(browser->count).c_str()));
    setScrollPosition(browser, panel);
    // The owner hears of the opening last, when the list, the tiles and the scroll position are
    // ready.
    return browser->callback ? browser->callback(panel, message, wParam, lParam) : 0;
}

LRESULT onPanelClosed(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    StitchBrowser* browser = browserOfMenu(reinterpret_cast<CpMenu*>(wParam));
    if (!browser)
        return 0;
    // The pictures go back first, so the owner has them all again when it is told that the panel
    // closed.
    releasePictures(browser);
    if (browser->callback)
        browser->callback(panel, message, wParam, lParam);
    // Ends the loop in stitchBrowserRun. The browser is not freed here, because that loop reads it
    // again after this message and does the freeing itself.
    browser->running = 0;
    return 0;
}

const MsgEntry kPanelEntries[] = {
    {WM_COMMAND, onPanelCommand},
    {WM_VSCROLL, onPanelScroll},
    {CPM_PANELOPENED, onPanelOpened},
    {CPM_PANELCLOSED, onPanelClosed},
};
// Default kind 0: every other message is answered 0, so the panel's own procedure goes on with it.
const MsgTable kPanelMessages = {sizeof(kPanelEntries) / sizeof(kPanelEntries[0]), kPanelEntries, 0};

LRESULT CALLBACK browserPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kPanelMessages, window, message, wParam, lParam);
}

// ---- The run ----

const char* panelTitle(const char* name)
{
    return name ? name : gTemplate;
}

int openPanel(StitchBrowser* browser, const char* title)
{
    return cpmgrOpenPanel(toolkitInstance(), browser->owner, panelTitle(title), browser->script,
                          browser->panel);
}

void freeBrowser(StitchBrowser* browser)
{
    // Also called when creation failed, so the panel may be missing and gBrowser may not point to
    // this browser.
    if (browser->panel)
        cpMenuRelease(browser->script, browser->panel);
    if (gBrowser == browser)
        gBrowser = nullptr;
    browser->self = nullptr;
    std::free(browser);
}

StitchBrowser* stitchBrowserCreate(HWND owner, int itemCount, const char* groupNames, int group,
                                   const char* panelName, StitchBrowserCallback callback)
{
    // One browser at a time, since the tile and panel procedures know only gBrowser.
    if (!gScript || !gTemplate || isLive(gBrowser))
        return nullptr;
    StitchBrowser* browser = static_cast<StitchBrowser*>(std::calloc(1, sizeof(StitchBrowser)));
    if (!browser)
        return nullptr;
    browser->self = browser;
    browser->script = gScript;
    browser->owner = owner;
    browser->ownerInstance =
        owner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE)) : nullptr;
    // A negative item count becomes 0. The group below is raised to at least 1, so that the combo
    // box row, group - 1, is not negative.
    browser->itemCount = std::max(itemCount, 0);
    browser->group = std::max(group, 1);
    // Only the pointer is kept, so the names have to stay valid until the panel has opened and
    // onPanelOpened has read them.
    browser->groupNames = groupNames;
    browser->rows = kBrowserRows;
    browser->columns = kBrowserColumns;
    browser->hovered = -1;
    browser->callback = callback;
    LOGFONTA font{};
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof(font), &font);
    browser->fontHeight = font.lfHeight;
    browser->panel = cpMenuInstantiate(gScript, gTemplate, panelTitle(panelName));
    if (!browser->panel) {
        freeBrowser(browser);
        return nullptr;
    }
    // Set before the panel opens, because messages that arrive while it opens find the browser
    // only through this pointer.
    gBrowser = browser;
    browser->panel->ownerProc = reinterpret_cast<void*>(browserPanelProc);
    browser->panel->style |= kPanelCaptioned | kPanelSelfOwned | kPanelStatusBar | kPanelModalFrame;
    // A failed opening still returns the browser, with running at 0; stitchBrowserRun tries once
    // more.
    if (openPanel(browser, panelName) == 0)
        browser->running = 1;
    return browser;
}

} // namespace

int stitchBrowserRegister(HINSTANCE instance, Script* script, const char* templateName)
{
    // A null instance changes only the script and the template and leaves the window class as it
    // is.
    if (instance) {
        WNDCLASSA c{};
        c.style = CS_GLOBALCLASS | CS_DBLCLKS;
        c.lpfnWndProc = tileProc;
        // Room for the item number that pictureFor writes as a LONG_PTR, which takes 8 bytes in a
        // 64-bit program.
        c.cbWndExtra = 8;
        c.hInstance = instance;
        c.hCursor = LoadCursorA(toolkitInstance(), MAKEINTRESOURCEA(kTkCursorButton));
        c.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
        c.lpszClassName = qStitchBrowserItemWndClass;
        // On failure the earlier script and template stay in force.
        if (!RegisterClassA(&c))
            return 1;
    }
    gScript = script;
    std::free(gTemplate);
    gTemplate = templateName ? strdup(templateName) : nullptr;
    return 0;
}

int stitchBrowserUnregister(HINSTANCE instance)
{
    if (isLive(gBrowser)) {
        // The panel goes first, because a window class cannot be unregistered while windows of it
        // exist.
        if (HWND panel = panelWindow(gBrowser))
            DestroyWindow(panel);
        // Wakes the browser's loop, which then finds it ended.
        PostMessageA(nullptr, WM_NULL, 0, 0);
    }
    UnregisterClassA(qStitchBrowserItemWndClass, instance);
    return 0;
}

LPARAM stitchBrowserRun(HWND owner, int itemCount, const char* groupNames, int group, const char* panelName,
                        int, StitchBrowserCallback callback)
{
    StitchBrowser* browser = stitchBrowserCreate(owner, itemCount, groupNames, group, panelName, callback);
    if (!browser)
        return 0;
    // The second attempt for a browser whose panel did not open during creation.
    if (!panelWindow(browser) && openPanel(browser, panelName) == 0 && panelWindow(browser))
        browser->running = 1;
    HWND panel = panelWindow(browser);
    cpmgrShowPanel(panel, 1);
    LPARAM result = 0;
    if (panel) {
        // Disabling the owner is what makes the browser modal, so each way out of the loop has to
        // enable it again.
        if (owner)
            EnableWindow(owner, FALSE);
        MSG msg;
        while (isLive(browser) && browser->running > 0) {
            BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got <= 0) {
                if (got == 0) // WM_QUIT belongs to the loop outside
                    PostQuitMessage(int(msg.wParam));
                break;
            }
            // A WM_CLOSE posted to the panel ends the run, and its lParam becomes the result. A
            // sent one does not pass through GetMessage, so the result then stays 0.
            bool closing = msg.message == WM_CLOSE && msg.hwnd == panel;
            if (closing) {
                // Enabled before the close is dispatched: were the owner still disabled when the
                // panel goes, Windows would activate some other window.
                if (owner)
                    EnableWindow(owner, TRUE);
                result = msg.lParam;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            if (closing)
                break;
        }
    }
    // Covers the other ways out, such as WM_QUIT or a panel closed without a posted WM_CLOSE;
    // enabling twice does no harm.
    if (owner)
        EnableWindow(owner, TRUE);
    if (isLive(browser)) {
        // A panel that is still open is destroyed before the browser is freed, so that its last
        // messages still find a live browser.
        if (HWND window = panelWindow(browser))
            DestroyWindow(window);
        freeBrowser(browser);
    }
    if (owner)
        BringWindowToTop(owner);
    return result;
}

StitchBrowser* stitchBrowserOfPanel(HWND panel)
{
    return panel ? browserOfPanel(panel) : nullptr;
}
