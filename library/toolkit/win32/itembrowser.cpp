/*
 * Shows a library's entries as a scrolling page of tiles inside a control panel, keeping one heap
 * record per open browser. Panel and tile windows carry no pointer to that record: each message
 * handler finds it by taking the panel's menu and searching the list of live browsers. Creation
 * therefore lists the record before opening the panel, and the panel's opened message then
 * supplies the tile windows. Painting and double clicks turn a tile's control id and the first
 * shown ordinal into an entry, which goes to the owner window as a draw request. The record
 * outlives its panel window, so showing can open the panel again.
 */
#include "library/toolkit/win32/itembrowser.h"

#include "library/toolkit/scriptrec.h"
#include "library/toolkit/win32/cpmgr.h"
#include "library/toolkit/win32/toolkitres.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

const char jLibraryItemWindowClass[] = "jLibraryItemWindowClass";

namespace
{

// Both requests travel as WM_DRAWITEM; the owner tells painting from choosing by the action and
// state.
enum : UINT { kActionDraw = 1, kActionChoose = 6 };
enum : UINT { kStateDraw = 0x20, kStateChoose = 1 };
const COLORREF kProtectedLabel = RGB(0, 255, 255), kLabel = RGB(255, 255, 0);

// Held as a bare pointer and copied into each browser, which needs it again on closing, so the
// script must outlive the browsers.
Script* gScript;
char* gTemplate;
std::vector<LibItemBrowser*> gBrowsers;

// Guards the public calls against null and against a record whose self pointer does not point back
// at itself.
bool isLive(const LibItemBrowser* browser)
{
    return browser && browser->self == browser;
}

LibItemBrowser* browserOfMenu(const CpMenu* menu)
{
    for (LibItemBrowser* b : gBrowsers)
        if (b->panel == menu)
            return b;
    return nullptr;
}

LibItemBrowser* browserOfTile(HWND tile)
{
    CpMenu* menu = cpmgrPanelMenu(GetParent(tile));
    return menu ? browserOfMenu(menu) : nullptr;
}

// The panel can be destroyed while the record lives on, as a double click does, so the stored
// handle is checked with IsWindow before use.
HWND panelWindow(const LibItemBrowser* browser)
{
    HWND panel = static_cast<HWND>(browser->panel->panel);
    return panel && IsWindow(panel) ? panel : nullptr;
}

void redrawTiles(LibItemBrowser* browser)
{
    // Erasing matters for tiles that have no entry after a scroll or library change: they paint
    // nothing themselves, and the erase removes the old picture.
    for (HWND tile : browser->tiles)
        if (tile && IsWindow(tile))
            InvalidateRect(tile, nullptr, TRUE);
}

void setScrollPosition(LibItemBrowser* browser, HWND panel)
{
    // The range is read back from the panel's scroll bar, so the position is computed against
    // whatever range the panel has set.
    int min = 0, max = 0;
    GetScrollRange(panel, SB_VERT, &min, &max);
    SetScrollPos(panel, SB_VERT, browserScrollPos(browser->first, browser->count, min, max), TRUE);
}

// The owner-draw record of a tile showing an entry.
DRAWITEMSTRUCT drawRequest(LibItemBrowser* browser, HWND tile, LibEntry* entry, UINT action, UINT state,
                           HDC dc)
{
    RECT client;
    GetClientRect(tile, &client);
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_STATIC;
    d.CtlID = static_cast<UINT>(GetDlgCtrlID(tile));
    d.itemID = static_cast<UINT>(libEntrySlot(browser->library, entry));
    d.itemAction = action;
    d.itemState = state;
    d.hwndItem = tile;
    d.hDC = dc;
    d.rcItem = client;
    d.itemData = reinterpret_cast<ULONG_PTR>(browser->library);
    return d;
}

void drawLabel(LibItemBrowser* browser, HDC dc, const LibEntry* entry, int width, int height)
{
    // One byte longer than the name field and zero-filled, so a name that fills the whole field
    // still ends in a null.
    char name[sizeof(entry->name) + 1] = {};
    std::memcpy(name, entry->name, sizeof(entry->name));
    browserDrawLabel(dc, name, width, height, browser->fontHeight,
                     entry->protection ? kProtectedLabel : kLabel);
}

LRESULT onTilePaint(HWND tile, UINT message, WPARAM wParam, LPARAM lParam)
{
    LibItemBrowser* browser = browserOfTile(tile);
    LibEntry* entry =
        browser ? browserTileEntry(browser->library, GetDlgCtrlID(tile), browser->first) : nullptr;
    // Without a browser or entry the default procedure must take WM_PAINT: it validates the
    // window, which would otherwise be sent WM_PAINT again and again.
    if (!entry)
        return DefWindowProcA(tile, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(tile, &paint);
    DRAWITEMSTRUCT d = drawRequest(browser, tile, entry, kActionDraw, kStateDraw, dc);
    // SendMessage returns only after the owner has drawn, so the request may live on the stack,
    // and the label drawn next lies over the picture.
    SendMessageA(browser->owner, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
    drawLabel(browser, dc, entry, d.rcItem.right, d.rcItem.bottom);
    EndPaint(tile, &paint);
    return 0;
}

LRESULT onTileDoubleClick(HWND tile, UINT, WPARAM, LPARAM)
{
    LibItemBrowser* browser = browserOfTile(tile);
    LibEntry* entry =
        browser ? browserTileEntry(browser->library, GetDlgCtrlID(tile), browser->first) : nullptr;
    if (!entry)
        return 0;
    // No device context goes along, since this request reports a choice and asks for no drawing.
    DRAWITEMSTRUCT d = drawRequest(browser, tile, entry, kActionChoose, kStateChoose, nullptr);
    SendMessageA(browser->owner, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
    // This destroys the clicked tile too, as a child of the panel, so nothing may use the tile
    // afterwards.
    if (HWND panel = panelWindow(browser))
        DestroyWindow(panel);
    return 0;
}

LRESULT nothing(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

const MsgEntry kTileEntries[] = {
    {WM_PAINT, onTilePaint},
    {WM_LBUTTONDBLCLK, onTileDoubleClick},
    {WM_CREATE, nothing},
    {WM_DESTROY, nothing},
};
const MsgTable kTileMessages = {sizeof(kTileEntries) / sizeof(kTileEntries[0]), kTileEntries, kKindWindow};

LRESULT CALLBACK tileProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kTileMessages, window, message, wParam, lParam);
}

// ---- The panel procedure ----

LRESULT tileQuery(HWND, WORD, WORD code, LPARAM)
{
    if (code == CPN_QUERYSTYLE)
        return WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    // The class name is returned as a pointer inside the result, which works because the array is
    // static.
    if (code == CPN_QUERYCLASS)
        return reinterpret_cast<LRESULT>(jLibraryItemWindowClass);
    return 0;
}

LRESULT panelQuery(HWND, WORD, WORD code, LPARAM)
{
    return code == CPN_QUERYSTYLE ? WS_VSCROLL : 0;
}

// Maps control ids to query handlers: entry 0 is the panel, entry i + 1 is tile i, so the tile
// with id kBrowserFirstTile + 5 sits in entry 6. The table points into the object's own array, so
// a copy would still refer to the original's entries.
struct CommandTable {
    CmdEntry entries[kBrowserTiles + 1];
    CmdTable table;
    CommandTable()
    {
        entries[0] = {static_cast<WORD>(kBrowserPanelId), panelQuery};
        for (int i = 0; i < kBrowserTiles; ++i)
            entries[i + 1] = {static_cast<WORD>(kBrowserFirstTile + i), tileQuery};
        table = {kBrowserTiles + 1, entries, 0};
    }
};

LRESULT onPanelCommand(HWND window, UINT, WPARAM wParam, LPARAM lParam)
{
    // Built on the first command and shared by all browsers, as it holds no browser state.
    static const CommandTable commands;
    return cmdDispatch(&commands.table, window, wParam, lParam);
}

LRESULT onPanelScroll(HWND panel, UINT, WPARAM wParam, LPARAM)
{
    CpMenu* menu = cpmgrPanelMenu(panel);
    LibItemBrowser* browser = menu ? browserOfMenu(menu) : nullptr;
    if (!browser)
        return 0;
    int min = 0, max = 0;
    GetScrollRange(panel, SB_VERT, &min, &max);
    // The thumb position is the signed high word of wParam, so 0xFFFF arrives as -1.
    int first = browserScrollFirst(LOWORD(wParam), browser->first, browser->count,
                                   static_cast<short>(HIWORD(wParam)), min, max);
    // Returning early when the first entry does not move, as at either end, avoids needless
    // flicker.
    if (first == browser->first)
        return 0;
    browser->first = first;
    setScrollPosition(browser, panel);
    redrawTiles(browser);
    return 0;
}

// Collects the tile windows once the panel exists. It runs again on each reopening, replacing the
// handles of the destroyed windows and setting the scroll bar from the retained first ordinal.
LRESULT onPanelOpened(HWND, UINT, WPARAM wParam, LPARAM lParam)
{
    CpMenu* menu = reinterpret_cast<CpMenu*>(wParam);
    LibItemBrowser* browser = browserOfMenu(menu);
    if (!browser)
        return 0;
    CpItem** cells = cpMenuCells(menu);
    int count = cpMenuCellCount(menu);
    for (int i = 0; i < count; ++i) {
        if (!cells[i] || cells[i]->id != kBrowserFirstTile)
            continue;
        // Relies on the tiles' cells following one another in id order from the first tile;
        // positions past the end or without a cell become null, which redrawing skips.
        for (int k = 0; k < kBrowserTiles; ++k)
            browser->tiles[k] =
                i + k < count && cells[i + k] ? static_cast<HWND>(cells[i + k]->window) : nullptr;
        break;
    }
    setScrollPosition(browser, reinterpret_cast<HWND>(lParam));
    if (menu->statusBar)
        SetWindowTextA(static_cast<HWND>(menu->statusBar), " ");
    return 0;
}

const MsgEntry kPanelEntries[] = {
    {WM_COMMAND, onPanelCommand},
    {WM_VSCROLL, onPanelScroll},
    {CPM_PANELOPENED, onPanelOpened},
    {CPM_PANELCLOSED, nothing},
};
// Default kind 0: every other message is answered 0, so the panel's own procedure goes on with it.
const MsgTable kPanelMessages = {sizeof(kPanelEntries) / sizeof(kPanelEntries[0]), kPanelEntries, 0};

LRESULT CALLBACK browserPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return msgDispatch(&kPanelMessages, window, message, wParam, lParam);
}

int openPanel(LibItemBrowser* browser)
{
    return cpmgrOpenPanel(toolkitInstance(), browser->owner, browser->name, browser->script, browser->panel);
}

// Also serves a creation that failed halfway: a record not yet listed is simply not found, and a
// null name may be freed.
void freeBrowser(LibItemBrowser* browser)
{
    gBrowsers.erase(std::remove(gBrowsers.begin(), gBrowsers.end(), browser), gBrowsers.end());
    browser->self = nullptr;
    std::free(browser->name);
    std::free(browser);
}

} // namespace

void browserDrawLabel(HDC dc, const char* text, int width, int height, int fontHeight, COLORREF fill)
{
    int length = static_cast<int>(std::strlen(text));
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, length, &extent);
    RECT box;
    // For a tile 100 wide and 80 high, text 40 by 16 and font height 20, the box runs from 22 to
    // 78 across and from 62 to 78 down, with the text starting at x = 30.
    box.left = (width - extent.cx) / 2 - 8;
    box.right = box.left + extent.cx + 16;
    box.top = height + (fontHeight - extent.cy) / 2 - fontHeight;
    box.bottom = box.top + extent.cy;
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    RoundRect(dc, box.left, box.top, box.right, box.bottom, extent.cy, extent.cy);
    COLORREF oldBack = SetBkColor(dc, fill);
    TextOutA(dc, (width - extent.cx) / 2, box.top, text, length);
    // With an opaque background the text covers the outline along the box's top and bottom edges,
    // so the outline is drawn again with a hollow brush that leaves the text alone.
    SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    RoundRect(dc, box.left, box.top, box.right, box.bottom, extent.cy, extent.cy);
    SetBkColor(dc, oldBack);
    // The fill brush must be out of the device context before it is deleted.
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

int libItemBrowserRegister(HINSTANCE instance, Script* script, const char* templateName)
{
    WNDCLASSA c{};
    // Without this style Windows sends tiles no WM_LBUTTONDBLCLK, and entries could not be chosen.
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = tileProc;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(instance, MAKEINTRESOURCEA(kTkCursorItem));
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    c.lpszClassName = jLibraryItemWindowClass;
    // Fails also when the class is already registered; the script and template from the earlier
    // call then stay in force.
    if (!RegisterClassA(&c))
        return 1;
    gScript = script;
    std::free(gTemplate);
    gTemplate = templateName ? strdup(templateName) : nullptr;
    return 0;
}

int libItemBrowserUnregister(HINSTANCE instance)
{
    UnregisterClassA(jLibraryItemWindowClass, instance);
    return 0;
}

LibItemBrowser* libItemBrowserCreate(HWND owner, LibFile* library, const char* name)
{
    if (!gScript || !gTemplate || !name)
        return nullptr;
    // Zeroed memory starts the browser at the first entry with no tile windows, and lets
    // freeBrowser run before the name is set.
    LibItemBrowser* browser = static_cast<LibItemBrowser*>(std::calloc(1, sizeof(LibItemBrowser)));
    if (!browser)
        return nullptr;
    browser->self = browser;
    browser->script = gScript;
    browser->owner = owner;
    browser->library = library;
    browser->rows = kBrowserRows;
    browser->columns = kBrowserColumns;
    browser->count = browserEntryCount(library);
    LOGFONTA font{};
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof(font), &font);
    browser->fontHeight = font.lfHeight;
    browser->name = strdup(name);
    browser->panel = browser->name ? cpMenuInstantiate(gScript, gTemplate, name) : nullptr;
    if (!browser->panel) {
        freeBrowser(browser);
        return nullptr;
    }
    // The browser must be listed, and its procedure and style set, before the panel opens, because
    // the handlers find it through this list. The result of opening is not checked; the record
    // stays valid, and libItemBrowserShow opens a panel that has no window.
    gBrowsers.push_back(browser);
    browser->panel->ownerProc = reinterpret_cast<void*>(browserPanelProc);
    browser->panel->style |= kPanelCaptioned | kPanelSelfOwned | kPanelStatusBar;
    openPanel(browser);
    return browser;
}

int libItemBrowserShow(LibItemBrowser* browser, LibFile* library, int show)
{
    if (!isLive(browser))
        return 0;
    // A null library counts as a different one here and replaces the current library.
    if (library != browser->library)
        libItemBrowserSetLibrary(browser, library);
    if (!panelWindow(browser))
        openPanel(browser);
    cpmgrShowPanel(panelWindow(browser), show);
    return 0;
}

int libItemBrowserSetLibrary(LibItemBrowser* browser, LibFile* library)
{
    if (!isLive(browser))
        return 0;
    browser->library = library;
    browser->count = browserEntryCount(library);
    if (panelWindow(browser))
        redrawTiles(browser);
    return 0;
}

int libItemBrowserClose(LibItemBrowser* browser)
{
    if (!isLive(browser))
        return 0;
    // The window goes first, while the browser can still be found by its handlers; then the menu
    // instance, whose pointer is read from the record; the record itself goes last.
    if (HWND panel = panelWindow(browser))
        DestroyWindow(panel);
    cpMenuRelease(browser->script, browser->panel);
    freeBrowser(browser);
    return 0;
}
