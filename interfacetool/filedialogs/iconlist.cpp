// Icon list: the handle record, its items, layout, drawing and the window procedure.
#include "interfacetool/filedialogs/iconlist.h"

#include <shellapi.h>

#include <cstdlib>
#include <cstring>

static LRESULT CALLBACK iconListWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace
{
const char kClassName[] = "Tovrin List Window Class";
const int kTextBlock = 256; // a stored text's block: at most 255 characters and a zero
const int kGrowBy = 20;     // items added to the array when it is full
const int kMinRowHeight = 18;
const int kIconX = 2, kTextX = 21, kSelectionX = 19;
// Rows moved by a page step; layout also passes it as the page size of the horizontal bar.
const int kPageRows = 5;

// The default row icons, fetched once per process.
HICON g_normalIcon;
HICON g_selectedIcon;
bool g_iconsFetched;

// Gate for handles coming from callers and from the window's user data: the memory must be
// accessible, and both the mark and the record size must match.
bool isValid(const IconList* list)
{
    return list != NULL && !IsBadReadPtr(list, sizeof *list) && !IsBadWritePtr((void*)list, sizeof *list) &&
           list->magic == kIconListMagic && list->size == (short)sizeof *list;
}

// ICONLIST_NOTEXT is a marker value and not a string, so a text pointer has to pass this test
// before it is read, measured or freed.
bool hasText(const char* text)
{
    return text != NULL && text != ICONLIST_NOTEXT;
}

// A zero-filled block holding at most 255 characters of text; null when memory is short.
char* copyText(const char* text)
{
    char* block = (char*)std::calloc(1, kTextBlock);
    if (block != NULL)
        lstrcpynA(block, text, kTextBlock);
    return block;
}

void freeText(char* text)
{
    if (hasText(text))
        std::free(text);
}

// Lists in one process share the class, so finding it registered counts as success. If the
// extended registration fails, the older WNDCLASSA form is tried.
bool registerClass(HINSTANCE instance)
{
    WNDCLASSEXA existing;
    if (GetClassInfoExA(instance, kClassName, &existing))
        return true;
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = iconListWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kClassName;
    if (RegisterClassExA(&wc))
        return true;
    WNDCLASSA plain = {};
    plain.lpfnWndProc = wc.lpfnWndProc;
    plain.hInstance = instance;
    plain.hCursor = wc.hCursor;
    plain.hbrBackground = wc.hbrBackground;
    plain.lpszClassName = kClassName;
    return RegisterClassA(&plain) != 0;
}

// The shell's small icons of a plain file, normal and selected, taken from an empty hidden file in
// the temporary folder; the first small icon of Shell32.dll when the shell gives none.
void fetchDefaultIcons()
{
    if (g_iconsFetched)
        return;
    // Set before the work starts, so a fetch that yields nothing is not repeated for each new
    // list.
    g_iconsFetched = true;
    char path[MAX_PATH + 16];
    DWORD length = GetTempPathA(MAX_PATH, path);
    // A result of MAX_PATH or more means the folder did not fit and path is not usable. The 16
    // spare bytes of path take the 10 letters of the file name and the zero.
    if (length > 0 && length < MAX_PATH) {
        lstrcatA(path, "query_icon");
        // CREATE_NEW fails when the file already exists; made is then false, so a file that was
        // there before is still queried but not deleted.
        HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, NULL);
        const bool made = file != INVALID_HANDLE_VALUE;
        if (made)
            CloseHandle(file);
        SHFILEINFOA info = {};
        if (SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON))
            g_normalIcon = info.hIcon;
        info = SHFILEINFOA();
        if (SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SELECTED))
            g_selectedIcon = info.hIcon;
        if (made)
            DeleteFileA(path);
    }
    // The fallback runs when both icons are missing. If one alone is null, it stays null and
    // iconListDraw draws no default icon for rows in that state.
    if (g_normalIcon == NULL && g_selectedIcon == NULL) {
        HICON shellIcon = NULL;
        ExtractIconExA("Shell32.dll", 0, NULL, &shellIcon, 1);
        g_normalIcon = g_selectedIcon = shellIcon;
    }
}

// The widest row and the sum of the row heights, and the row height, with the list's font.
void measure(IconList* list, int* width, int* height)
{
    HDC dc = GetDC(NULL);
    HGDIOBJ old = SelectObject(dc, list->font);
    SIZE size = {};
    int measured = 0, rowHeight = 0, widest = 0;
    for (int i = 0; i < list->count; i++) {
        const char* text = list->items[i].text;
        if (!hasText(text))
            continue;
        GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
        // The 20 extra pixels leave room for the icon left of the text: a text 80 pixels wide asks
        // for 100.
        widest = size.cx + 20 > widest ? size.cx + 20 : widest;
        rowHeight = size.cy;
        measured++;
    }
    // With no text to measure, a sample string supplies the height of the font.
    if (list->count == 0 || measured == 0) {
        GetTextExtentPoint32A(dc, "8888", 4, &size);
        rowHeight = size.cy;
    }
    SelectObject(dc, old);
    ReleaseDC(NULL, dc);
    // The minimum of 18 keeps room for the 16 pixel icon: a font 13 high gives rows of 18, one 22
    // high gives 22. It also keeps the divisions in layout and click away from zero.
    list->rowHeight = rowHeight < kMinRowHeight ? kMinRowHeight : rowHeight;
    if (list->count == 0) {
        *width = 20;
        *height = 2 * list->rowHeight;
    } else {
        *width = widest;
        *height = measured * list->rowHeight;
    }
    list->contentWidth = *width;
    list->contentHeight = *height;
}

// Draws the current state into the off-screen bitmap. paint merely copies that bitmap, so a change
// of selection, items or first row has to come through here before the window is invalidated, or
// the old picture is shown again.
void redrawBuffer(IconList* list)
{
    if (list->backBuffer == NULL)
        return;
    BITMAP bm;
    GetObjectA(list->backBuffer, sizeof bm, &bm);
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, list->backBuffer);
    iconListDraw(list, dc, bm.bmWidth, bm.bmHeight);
    // The bitmap must leave the device context before that is deleted; layout could not delete a
    // bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
}

// The position is left at 0 and sent with the range, which puts the thumb at the start, in step
// with the offsets layout resets. A maximum and page of 0 hide the bar.
void setRange(HWND window, int bar, int nMax, UINT page)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = nMax;
    si.nPage = page;
    SetScrollInfo(window, bar, &si, TRUE);
}

// Chooses the scroll bars for the content, returns the view to the top and redraws the buffer.
void layout(IconList* list)
{
    // Showing or hiding a bar resizes the client area, and the resulting WM_SIZE calls layout
    // again from within setRange. The inLayout flag turns that nested call away.
    if (list->window == NULL || list->inLayout)
        return;
    list->inLayout = 1;
    int contentW = 0, contentH = 0;
    measure(list, &contentW, &contentH);
    RECT client;
    GetClientRect(list->window, &client);
    int cw = client.right, ch = client.bottom;
    const int b = GetSystemMetrics(SM_CYHSCROLL);
    bool hBar = false, vBar = false;
    // The client size already leaves out the bars now shown, so b is subtracted just for those
    // that are not; cw and ch then describe the view with both bars. Each bar is dropped again if
    // its direction fits. Example without bars: client 200 by 100, b 17, content 150 by 360 gives
    // cw 183 and ch 83; 150 fits, so the horizontal bar goes and ch returns to 100, while the
    // vertical bar stays.
    if (contentW > cw || contentH > ch) {
        hBar = vBar = true;
        if (!list->hBarShown)
            ch -= b;
        if (!list->vBarShown)
            cw -= b;
        if (contentW < cw || (contentH < ch && list->vBarShown && contentW < cw + b))
            hBar = false;
        if (contentH < ch || (contentW < cw && list->hBarShown && contentH < ch + b))
            vBar = false;
    }
    list->xOffset = 0;
    list->firstRow = 0;
    if (hBar || vBar) {
        if (!vBar)
            cw += b;
        if (!hBar)
            ch += b;
    }
    // Rounded up so that a partly visible row counts: a height of 100 with rows of 18 gives (100 +
    // 17) / 18 = 6.
    list->visibleRows = (ch + list->rowHeight - 1) / list->rowHeight;
    // Kept for the next layout, which must know which bars the client rectangle already leaves
    // out.
    list->hBarShown = hBar;
    list->vBarShown = vBar;
    if (hBar)
        setRange(list->window, SB_HORZ, contentW - cw, kPageRows);
    else
        setRange(list->window, SB_HORZ, 0, 0);
    // scrollVertically takes this maximum as the highest first row: 20 items with 6 visible give
    // 20 - 6 + 4 = 18.
    if (vBar)
        setRange(list->window, SB_VERT, list->count - list->visibleRows + 4, list->visibleRows);
    else
        setRange(list->window, SB_VERT, 0, 0);

    if (list->backBuffer != NULL)
        DeleteObject(list->backBuffer);
    HDC screen = GetDC(NULL);
    // The extra b covers the strip that a vanishing bar hands back to the client area, since the
    // WM_SIZE it causes is ignored while inLayout is set.
    list->backBuffer = CreateCompatibleBitmap(screen, contentW > cw + b ? contentW : cw + b, ch + b);
    ReleaseDC(NULL, screen);
    redrawBuffer(list);
    InvalidateRect(list->window, NULL, FALSE);
    list->inLayout = 0;
}

// Under the lock, changes pile up without a layout. Unlocking does not catch up on them, so a
// caller ends a batch with iconListUnlockUpdate and then iconListUpdate.
void relayoutUnlessLocked(IconList* list)
{
    if (!list->updateLock)
        layout(list);
}

// Leaves an empty but usable list: with a null array and capacity 0, the next iconListAddItem
// allocates afresh.
void freeItems(IconList* list)
{
    for (int i = 0; i < list->count; i++)
        freeText(list->items[i].text);
    std::free(list->items);
    list->items = NULL;
    list->count = 0;
    list->capacity = 0;
}

// Stores the text of a description into an item: a copy, the no-text marker or null.
int storeText(IconListEntry* entry, const char* text)
{
    // Null and the marker are stored as they are, not copied, so the entry's old block is released
    // first.
    if (!hasText(text)) {
        freeText(entry->text);
        entry->text = (char*)text;
        return 0;
    }
    // An existing block is reused, because each one is kTextBlock bytes whatever the length of its
    // text.
    if (!hasText(entry->text)) {
        entry->text = (char*)std::calloc(1, kTextBlock);
        if (entry->text == NULL)
            return -1;
    }
    std::memset(entry->text, 0, kTextBlock);
    lstrcpynA(entry->text, text, kTextBlock);
    return 0;
}

void paint(IconList* list, HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    if (list == NULL || list->backBuffer == NULL) {
        FillRect(dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
    } else {
        BITMAP bm;
        GetObjectA(list->backBuffer, sizeof bm, &bm);
        // Limited to what the bitmap can supply: a bitmap 400 wide and a client 300 wide allow at
        // most 100. The vertical offset is missing here because the buffer is already drawn from
        // firstRow down.
        int x = (int)list->xOffset;
        if (x > bm.bmWidth - client.right)
            x = bm.bmWidth - client.right;
        if (x < 0)
            x = 0;
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, list->backBuffer);
        BitBlt(dc, 0, 0, client.right, client.bottom, source, x, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    }
    EndPaint(window, &ps);
}

void click(IconList* list, int y)
{
    SetFocus(list->window);
    if (list->count == 0 || y < 0)
        return;
    // With firstRow 3 and rows of 18, a click at y 40 gives 3 + 40 / 18 = 5. A click below the
    // last item or on the selected row ends without a notification.
    const int row = list->firstRow + y / list->rowHeight;
    if (row >= list->count || (list->items[row].state & kIconListSelected))
        return;
    // A click leaves a single row selected; the other state bits are kept.
    for (int i = 0; i < list->count; i++)
        list->items[i].state &= ~(UINT)kIconListSelected;
    list->items[row].state |= kIconListSelected;
    redrawBuffer(list);
    InvalidateRect(list->window, NULL, FALSE);
    // Positions shift when items are deleted, so the index is written just before the entry is
    // handed out.
    list->items[row].index = row;
    IconListNotify notify = {};
    notify.hdr.hwndFrom = list->window;
    notify.hdr.idFrom = (UINT_PTR)GetDlgCtrlID(list->window);
    notify.hdr.code = kIconListSelChanged;
    // Points into the item array itself. A receiver must not keep it, since adding or deleting
    // items can move or free the array.
    notify.item = &list->items[row];
    // Sent last, with state and buffer already updated, and nothing of the list is touched
    // afterwards; the receiver may therefore call back into it.
    SendMessageA(list->notifyWindow, WM_NOTIFY, notify.hdr.idFrom, (LPARAM)&notify);
}

// Line and page steps move the first row within 0..nMax of the bar; tracking takes the thumb.
// The first row is the position: the bar may hold a smaller one when it cannot show that row.
void scrollVertically(IconList* list, int request, int thumb)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE;
    GetScrollInfo(list->window, SB_VERT, &si);
    int position = list->firstRow;
    switch (request) {
    case SB_LINEUP:
        position = position - 1 < 0 ? 0 : position - 1;
        break;
    case SB_LINEDOWN:
        position = position + 1 > si.nMax ? si.nMax : position + 1;
        break;
    // Steps stop at the ends: from row 3 a page up gives 0, and from row 16 with a maximum of 18 a
    // page down gives 18.
    case SB_PAGEUP:
        position = position - kPageRows < 0 ? 0 : position - kPageRows;
        break;
    case SB_PAGEDOWN:
        position = position + kPageRows > si.nMax ? si.nMax : position + kPageRows;
        break;
    // Finishes on its own, so the comparison with the old position below applies to line and page
    // steps.
    case SB_THUMBTRACK:
        position = thumb < 0 ? 0 : thumb > si.nMax ? si.nMax : thumb;
        list->firstRow = position;
        SetScrollPos(list->window, SB_VERT, position, TRUE);
        redrawBuffer(list);
        InvalidateRect(list->window, NULL, FALSE);
        return;
    default:
        return;
    }
    // At either end the step changes nothing, and the redraw is saved.
    if (position == list->firstRow)
        return;
    list->firstRow = position;
    SetScrollPos(list->window, SB_VERT, position, TRUE);
    redrawBuffer(list);
    InvalidateRect(list->window, NULL, FALSE);
}
} // namespace

static LRESULT CALLBACK iconListWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The user data is zero until iconListCreate sets it after CreateWindowExA has returned.
    // Messages sent during creation therefore find no list, and the cases below have to cope with
    // null.
    IconList* list = (IconList*)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (!isValid(list))
        list = NULL;
    switch (message) {
    case WM_PAINT:
        paint(list, window);
        return 0;
    // Claims the erasing as done, since paint covers the whole client area; a separate erase would
    // flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        if (list != NULL)
            layout(list);
        return 0;
    case WM_LBUTTONDOWN:
        // The cast to short keeps the sign, so a position above the client area arrives negative
        // and click rejects it.
        if (list != NULL)
            click(list, (short)HIWORD(lParam));
        return 0;
    case WM_KEYDOWN:
        return 0;
    case WM_VSCROLL:
        if (list != NULL)
            scrollVertically(list, LOWORD(wParam), (short)HIWORD(wParam));
        return 0;
    case WM_DESTROY:
        // The link is cut in both directions first. With window null, iconListDestroy frees the
        // record instead of destroying the window a second time. This also runs when the parent is
        // destroyed, after which the caller's handle is dead.
        if (list != NULL) {
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            list->window = NULL;
            iconListDestroy(list);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

IconList* iconListCreate(HWND parent, DWORD style, UINT id, const RECT* rect, UINT userValue)
{
    HINSTANCE instance = GetModuleHandleA(NULL);
    if (!registerClass(instance) || !IsWindow(parent) || rect == NULL || IsBadReadPtr(rect, sizeof *rect))
        return NULL;
    IconList* list = (IconList*)std::calloc(1, sizeof(IconList));
    if (list == NULL)
        return NULL;
    list->magic = kIconListMagic;
    list->size = (short)sizeof(IconList);
    // The mask removes WS_POPUP, which cannot be combined with WS_CHILD. Both scroll bar styles
    // are forced on, and the first layout hides the bars that are not needed.
    style = (style & 0x7F30FFFF) | WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
    list->window = CreateWindowExA(WS_EX_CLIENTEDGE, kClassName, "", style, rect->left, rect->top,
                                   rect->right - rect->left, rect->bottom - rect->top, parent,
                                   (HMENU)(UINT_PTR)id, instance, NULL);
    if (list->window == NULL) {
        std::free(list);
        return NULL;
    }
    // The parent's font is borrowed and must outlive the list. ownFont marks a font made here, the
    // one case in which iconListDestroy deletes it.
    list->font = (HFONT)SendMessageA(parent, WM_GETFONT, 0, 0);
    if (list->font == NULL) {
        NONCLIENTMETRICSA metrics = {};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        list->font = CreateFontIndirectA(&metrics.lfMessageFont);
        list->ownFont = 1;
    }
    SetWindowLongPtrA(list->window, GWLP_USERDATA, (LONG_PTR)list);
    list->notifyWindow = parent;
    list->userValue = userValue;
    // Called directly because the WM_SIZE of the creation came before the user data was set and
    // was ignored.
    layout(list);
    fetchDefaultIcons();
    // These handles are shared by the lists of the process, so iconListDestroy leaves them alone.
    list->normalIcon = g_normalIcon;
    list->selectedIcon = g_selectedIcon;
    return list;
}

int iconListDestroy(IconList* list)
{
    if (!isValid(list))
        return -1;
    if (list->window != NULL) {
        // The window's WM_DESTROY comes back here and frees the record.
        DestroyWindow(list->window);
        return 0;
    }
    // Reached once the window is gone, so no later paint can ask for the buffer or the font.
    if (list->backBuffer != NULL)
        DeleteObject(list->backBuffer);
    if (list->ownFont && list->font != NULL)
        DeleteObject(list->font);
    freeItems(list);
    list->magic = 0;
    std::free(list);
    return 0;
}

int iconListAddItem(IconList* list, const IconListItem* item)
{
    if (!isValid(list))
        return 0;
    if (item == NULL || IsBadReadPtr(item, sizeof *item) || list->count > kIconListMaxItems - 1)
        return -1;
    // Grows one item early, so a spare slot remains behind the last one: the first item allocates
    // 20 slots, and the 20th, with count 19, already raises them to 40.
    if ((UINT)list->count + 1 >= list->capacity) {
        IconListEntry* grown =
            (IconListEntry*)std::realloc(list->items, (list->capacity + kGrowBy) * sizeof(IconListEntry));
        // A failed realloc leaves the old array valid, so freeItems can still walk and release it;
        // the list is empty afterwards.
        if (grown == NULL) {
            freeItems(list);
            relayoutUnlessLocked(list);
            return -1;
        }
        list->items = grown;
        list->capacity += kGrowBy;
    }
    // Memory from realloc is not cleared. The slot is reset first, so fields whose mask bit is
    // absent end up zero.
    IconListEntry* entry = &list->items[list->count];
    *entry = IconListEntry();
    if (item->mask & kIconListState)
        entry->state = item->state;
    if ((item->mask & kIconListText) && item->text != NULL)
        entry->text = hasText(item->text) ? copyText(item->text) : item->text;
    if (item->mask & kIconListIcon)
        entry->icon = item->icon;
    if (item->mask & kIconListUserValue)
        entry->userValue = item->userValue;
    list->count++;
    relayoutUnlessLocked(list);
    return 0;
}

int iconListDeleteAll(IconList* list)
{
    if (!isValid(list))
        return -1;
    freeItems(list);
    relayoutUnlessLocked(list);
    return 0;
}

HWND iconListSetNotifyWindow(IconList* list, HWND window)
{
    if (!isValid(list))
        return NULL;
    HWND previous = list->notifyWindow;
    list->notifyWindow = window;
    return previous;
}

HWND iconListGetNotifyWindow(IconList* list)
{
    return isValid(list) ? list->notifyWindow : NULL;
}

int iconListShow(IconList* list, int showCommand)
{
    if (!isValid(list))
        return -1;
    ShowWindow(list->window, showCommand);
    return 0;
}

int iconListLockUpdate(IconList* list)
{
    if (!isValid(list))
        return -1;
    // A flag and not a counter: after two locks, one unlock is enough to release the list.
    list->updateLock = 1;
    return 0;
}

int iconListUnlockUpdate(IconList* list)
{
    if (!isValid(list))
        return -1;
    list->updateLock = 0;
    return 0;
}

int iconListUpdate(IconList* list)
{
    if (!isValid(list) || list->updateLock)
        return -1;
    layout(list);
    return 0;
}

int iconListMove(IconList* list, const RECT* rect, BOOL repaint)
{
    if (!isValid(list) || list->window == NULL || rect == NULL)
        return -1;
    // A new size returns as WM_SIZE, which runs the layout even while updates are locked.
    MoveWindow(list->window, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
               repaint);
    return 0;
}

int iconListGetCount(IconList* list)
{
    return isValid(list) ? list->count : 0;
}

int iconListSetItem(IconList* list, const IconListItem* item)
{
    if (!isValid(list) || item == NULL || IsBadReadPtr(item, sizeof *item) ||
        item->index >= (UINT)list->count)
        return -1;
    IconListEntry* entry = &list->items[item->index];
    // Replaces the whole state. Setting the selected bit here neither clears it on other rows nor
    // notifies, unlike a click.
    if (item->mask & kIconListState)
        entry->state = item->state;
    // When memory is short, the call ends here with a new state already stored, but icon and user
    // value unchanged.
    if ((item->mask & kIconListText) && storeText(entry, item->text) != 0)
        return -1;
    if (item->mask & kIconListIcon)
        entry->icon = item->icon;
    if (item->mask & kIconListUserValue)
        entry->userValue = item->userValue;
    // Even a change of state alone runs the layout, which scrolls back to the first row unless
    // updates are locked.
    relayoutUnlessLocked(list);
    return 0;
}

int iconListGetItem(IconList* list, IconListItem* item)
{
    if (!isValid(list) || item == NULL || IsBadWritePtr(item, sizeof *item) ||
        item->index >= (UINT)list->count)
        return -1;
    const IconListEntry* entry = &list->items[item->index];
    if (item->mask & kIconListState)
        item->state = entry->state;
    // An item without text leaves the caller's buffer as it was, so the caller has to preset it to
    // tell the cases apart.
    if ((item->mask & kIconListText) && hasText(entry->text) && item->text != NULL && item->textMax > 0)
        lstrcpynA(item->text, entry->text, item->textMax);
    if ((item->mask & kIconListIcon) && entry->icon != (HICON)(ULONG_PTR)0xFFFF)
        item->icon = entry->icon;
    if (item->mask & kIconListUserValue)
        item->userValue = entry->userValue;
    return 0;
}

int iconListDeleteItem(IconList* list, int index)
{
    if (!isValid(list) || index < 0 || index >= list->count)
        return -1;
    freeText(list->items[index].text);
    // Deleting index 2 of 5 moves the two entries 3 and 4 down by one; for the last index, zero
    // bytes are moved.
    std::memmove(&list->items[index], &list->items[index + 1],
                 (list->count - index - 1) * sizeof(IconListEntry));
    // The vacated slot still holds a text pointer that was freed or now belongs to the entry
    // before it, so it is cleared.
    list->items[list->count - 1] = IconListEntry();
    list->count--;
    if (list->count == 0) {
        std::free(list->items);
        list->items = NULL;
        list->capacity = 0;
    }
    relayoutUnlessLocked(list);
    return 0;
}

UINT iconListGetUserValue(IconList* list)
{
    return isValid(list) ? list->userValue : 0;
}

UINT iconListSetUserValue(IconList* list, UINT value)
{
    if (!isValid(list))
        return 0;
    UINT previous = list->userValue;
    list->userValue = value;
    return previous;
}

// Draws rows from firstRow down until the height is used up, including a last row that fits in
// part. It changes nothing in the list and restores the font and background mode of the device
// context.
void iconListDraw(const IconList* list, HDC dc, int width, int height)
{
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldFont = SelectObject(dc, list->font);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const int rowHeight = list->rowHeight > 0 ? list->rowHeight : kMinRowHeight;
    for (int i = list->firstRow < 0 ? 0 : list->firstRow, top = 0; i < list->count && top < height;
         i++, top += rowHeight) {
        const IconListEntry& entry = list->items[i];
        const bool selected = (entry.state & kIconListSelected) != 0;
        HICON icon = entry.icon;
        // Null and the value 4 both select the default icon that matches the row's state.
        if (icon == NULL || icon == (HICON)(ULONG_PTR)4)
            icon = selected ? list->selectedIcon : list->normalIcon;
        if (icon != NULL)
            DrawIconEx(dc, kIconX, top + (rowHeight - 16) / 2, icon, 16, 16, 0, NULL, DI_NORMAL);
        if (hasText(entry.text)) {
            const int length = lstrlenA(entry.text);
            SIZE size = {};
            GetTextExtentPoint32A(dc, entry.text, length, &size);
            // The band has to be filled before the text, which is drawn with a transparent
            // background. It starts right of the icon, so the icon keeps its white ground.
            if (selected) {
                RECT band = {kSelectionX, top, width, top + rowHeight};
                FillRect(dc, &band, GetSysColorBrush(COLOR_ACTIVECAPTION));
            }
            SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            const int y = (rowHeight - size.cy) / 2;
            TextOutA(dc, kTextX, top + (y < 0 ? 0 : y), entry.text, length);
        }
        if (selected) {
            RECT focus = {kSelectionX, top, width - 1, top + rowHeight};
            // DrawFocusRect inverts pixels, and a second call on the same rectangle would erase
            // it; the white fill at the top gives each pass a fresh ground.
            DrawFocusRect(dc, &focus);
        }
    }
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}
