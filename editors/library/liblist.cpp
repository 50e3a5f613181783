/*
 * Draws a scrolling grid of picture tiles and turns clicks, keys and mouse moves on it into
 * messages to the owner dialog, which holds the items. Redraw composes each tile in m_hTile,
 * copies it to the back buffer and forces a paint; OnPaint only copies that buffer to the window,
 * so a change of state shows after Redraw, not after a bare invalidate. OnCreate must run first:
 * it finds the owner and sizes the tile rectangles, which all lists share. Scroll positions are
 * pixels, and the owner's scroll bar mirrors m_nScrollPos.
 */
#include "editors/library/liblist.h"

#include "Zuvo/services/dialogfont.h"
#include "editors/library/libdlg.h"

#include <algorithm>
#include <cstring>

namespace
{
// These start values are what OnCreate computes for a text height of 18: the label top is 78 - 18
// = 60, the picture bottom 75 - 18 = 57 and the image bottom 70 - 18 = 52. Each list created
// overwrites them for every other list.
RECT labelRect = {3, 60, 77, 81};
RECT pictureRect = {0, 0, 79, 57};
RECT imageRect = {5, 5, 74, 52};
// The last mouse position a tooltip was prepared for, shared by every list.
POINT lastTipPoint = {-1, -1};

// A COLORREF holds blue in its high byte and red in its low one, so 0xFFE6E6 is a pale blue, not a
// pink.
const COLORREF kFileLabel = 0xFFE6E6;
const COLORREF kFolderLabel = 0xFFFFFF;

void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}
} // namespace

// The result refers to the shared rectangle itself, so a kept reference sees new values once
// another list is created.
const RECT& libListLabelRect()
{
    return labelRect;
}

const RECT& libListPictureRect()
{
    return pictureRect;
}

const RECT& libListImageRect()
{
    return imageRect;
}

// Coordinates are client pixels, and scrollPos moves y into the full grid. A hit needs only to be
// past the first 5 pixels of its cell in both directions, the margin at which Redraw places tiles;
// the rest of the cell counts as the item.
int libListHitTest(int x, int y, int scrollPos, int columns, int count)
{
    if (columns <= 0 || x < 0)
        return -1;
    const int c = x / kLibCellWidth;
    const int yy = y + scrollPos;
    if (yy < 0)
        return -1;
    const int r = yy / kLibCellHeight;
    if (c >= columns || x < kLibCellWidth * c + 5 || yy < kLibCellHeight * r + 5)
        return -1;
    // With 3 columns, the last cell of the second row gives 1 * 3 + 2 = 5. That is a hit with 6
    // items and a miss with 5, where the cell is blank.
    const int index = r * columns + c;
    return index < count ? index : -1;
}

// LineTo leaves out the end pixel, so callers that need the last corner drawn pass a final point
// one pixel beyond it.
void libListLine(HDC dc, COLORREF colour, std::initializer_list<POINT> points)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    bool first = true;
    for (const POINT& p : points) {
        if (first)
            ::MoveToEx(dc, p.x, p.y, nullptr);
        else
            ::LineTo(dc, p.x, p.y);
        first = false;
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

BEGIN_MESSAGE_MAP(CLibListWnd, CWnd)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_DESTROY()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CLibListWnd::CLibListWnd()
    : m_nSelected(-1), m_nHover(-1), m_nScrollPos(0), m_nColumns(0), m_nFirstVisible(0), m_pOwner(nullptr),
      m_hTile(nullptr), m_pBackBuffer(nullptr)
{
}

// Releases what OnDestroy has not; that handler nulls both members, so nothing is freed twice.
CLibListWnd::~CLibListWnd()
{
    if (m_hTile != nullptr)
        ::DeleteObject(m_hTile);
    delete m_pBackBuffer;
}

// Starts at 0, 0 and leaves a strip free at the right. It is empty without a window, and the width
// never goes below zero in a very narrow one.
CRect CLibListWnd::GetListArea() const
{
    CRect area(0, 0, 0, 0);
    if (m_hWnd != nullptr) {
        GetClientRect(&area);
        area.right = std::max(area.left, area.right - ::GetSystemMetrics(SM_CYVSCROLL));
    }
    return area;
}

CRect CLibListWnd::GetImageRect() const
{
    return CRect(imageRect);
}

// The old buffer goes first, so after a failed creation the member is null and both Redraw and
// OnPaint skip it. The new one holds plain background until the next Redraw.
void CLibListWnd::MakeBackBuffer()
{
    delete m_pBackBuffer;
    m_pBackBuffer = nullptr;
    CRect area = GetListArea();
    HDC dc = ::GetDC(m_hWnd);
    // A zero size would give a 1 x 1 monochrome bitmap, hence at least 1 each way. The window's DC
    // sets the colour format; a fresh memory DC would give a monochrome one.
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max(1, area.Width()), std::max(1, area.Height()));
    if (bitmap != nullptr) {
        m_pBackBuffer = new CBitmap;
        m_pBackBuffer->Attach(bitmap);
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        ::FillRect(memory, &area, ::GetSysColorBrush(COLOR_BTNFACE));
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::ReleaseDC(m_hWnd, dc);
}

int CLibListWnd::OnCreate(LPCREATESTRUCTA create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The cast is unchecked: the parent must be a CLibraryDlg.
    m_pOwner = static_cast<CLibraryDlg*>(GetParent());
    m_nColumns = GetListArea().Width() / kLibCellWidth;
    if (m_hTile != nullptr)
        ::DeleteObject(m_hTile);
    HDC dc = ::GetDC(m_hWnd);
    m_hTile = ::CreateCompatibleBitmap(dc, kLibTileWidth, kLibTileHeight);
    ::ReleaseDC(m_hWnd, dc);
    MakeBackBuffer();

    // The label grows upwards with the dialog font while its bottom stays at 81, and the picture
    // and image areas shrink by the same amount.
    const int t = libDlgTextHeight(m_hWnd);
    SetRect(&labelRect, 3, 78 - t, 77, 81);
    SetRect(&pictureRect, 0, 0, 79, 75 - t);
    SetRect(&imageRect, 5, 5, 74, 70 - t);

    m_toolTip.Create(this);
    m_toolTip.Activate(TRUE);
    CRect client;
    GetClientRect(&client);
    m_toolTip.AddTool(this, "", &client, 0);
    return 0;
}

// Reporting the background as erased without painting it avoids flicker, since OnPaint covers the
// list area from the buffer.
BOOL CLibListWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

int CLibListWnd::HitTest(int x, int y) const
{
    if (m_pOwner == nullptr)
        return -1;
    return libListHitTest(x, y, m_nScrollPos, m_nColumns, m_pOwner->GetItemCount());
}

// Expects the DC as Redraw prepares it: the tile bitmap and dialog font selected, and a
// transparent background mode, without which the text would paint over the label colour.
void CLibListWnd::DrawTile(HDC tile, int index, int selected)
{
    const int kind = m_pOwner->GetItemKind(index);
    const bool folder = kind == kLibItemFolder;
    fill(tile, pictureRect, ::GetSysColor(COLOR_BTNFACE));
    fill(tile, labelRect, folder ? kFolderLabel : kFileLabel);
    if (selected) {
        fill(tile, pictureRect, ::GetSysColor(COLOR_HIGHLIGHT));
        fill(tile, labelRect, ::GetSysColor(COLOR_HIGHLIGHT));
    }

    // The name without its extension; the parent entry ("..") shows both dots.
    char label[MAX_PATH] = {};
    if (const char* path = m_pOwner->GetItemPath(index)) {
        const char* slash = std::strrchr(path, '\\');
        const char* name = slash != nullptr ? slash + 1 : path;
        lstrcpynA(label, name, sizeof label);
        // Only the last dot is cut, so "leaf.a.b" shows as "leaf.a". A name whose only dot is its
        // first character stays whole, as cutting there would leave an empty label.
        if (std::strcmp(label, "..") != 0)
            if (char* dot = std::strrchr(label, '.'))
                if (dot != label)
                    *dot = '\0';
    }
    const int t = libDlgTextHeight(m_hWnd);
    RECT text = labelRect;
    text.left += 1;
    text.right -= 1;
    // Centres one text line in the label: with a height of 18 and the label from 60 to 81, the top
    // is (141 - 18) / 2 = 61 and the bottom 79.
    text.top = std::max(0L, (long)(labelRect.top + labelRect.bottom - t) / 2);
    text.bottom = text.top + t;
    ::SetTextColor(tile, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    ::DrawTextA(tile, label, -1, &text, 0x8005);
    RECT edge = labelRect;
    ::DrawEdge(tile, &edge, BDR_SUNKENINNER, BF_RECT);

    // The handle is an icon for a folder and a bitmap for anything else, so the kind decides how
    // it may be used. It stays the owner's and is not deleted here.
    HANDLE image = m_pOwner->GetItemImage(index);
    const RECT& p = pictureRect;
    if (folder) {
        // Centred as a 32-pixel icon: in a picture area of 79 x 57 it starts at (79 - 32) / 2 = 23
        // and (57 - 32) / 2 = 12.
        if (image != nullptr)
            ::DrawIcon(tile, (p.right - p.left - 32) / 2, (p.bottom - p.top - 32) / 2, (HICON)image);
        return;
    }
    libListLine(tile, ::GetSysColor(COLOR_BTNHIGHLIGHT),
                {{p.left, p.bottom}, {p.left, p.top}, {p.right, p.top}});
    libListLine(tile, ::GetSysColor(COLOR_BTNSHADOW),
                {{p.right - 1, p.top + 1}, {p.right - 1, p.bottom - 1}, {p.left, p.bottom - 1}});
    libListLine(tile, ::GetSysColor(COLOR_3DDKSHADOW),
                {{p.right, p.top}, {p.right, p.bottom}, {p.left - 1, p.bottom}});
    if (image == nullptr)
        return;
    BITMAP info = {};
    ::GetObjectA(image, sizeof info, &info);
    RECT f;
    // The bevel drawn further down follows this fitted rectangle, not imageRect, so it hugs the
    // picture whatever its proportions.
    libDlgFitAspect(&f, info.bmWidth, info.bmHeight, imageRect);
    HDC memory = ::CreateCompatibleDC(tile);
    HGDIOBJ old = ::SelectObject(memory, image);
    ::StretchBlt(tile, f.left, f.top, f.right - f.left, f.bottom - f.top, memory, 0, 0, info.bmWidth,
                 info.bmHeight, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    libListLine(tile, ::GetSysColor(COLOR_BTNHIGHLIGHT),
                {{f.right, f.top}, {f.right, f.bottom}, {f.left - 1, f.bottom}});
    libListLine(tile, ::GetSysColor(COLOR_3DDKSHADOW),
                {{f.right, f.top}, {f.left, f.top}, {f.left, f.bottom + 1}});
}

// Repaints the visible rows into the back buffer and shows them at once. Asking the owner for
// pictures can change the item array on the way, so counts and indices read before this call may
// no longer hold after it.
void CLibListWnd::Redraw()
{
    if (m_hWnd == nullptr || m_pOwner == nullptr)
        return;
    CRect area = GetListArea();
    // The first row drawn may start above the window: scrolled 10 pixels into a row, its tiles
    // begin at 5 - 10 = -5.
    int y = 5 - m_nScrollPos % kLibCellHeight;
    // A list narrower than one cell has no columns; 1 is used so that the divisions stay valid.
    const int columns = std::max(1, m_nColumns);
    m_nFirstVisible = m_nScrollPos / kLibCellHeight * columns;
    HDC dc = ::GetDC(m_hWnd);
    HDC tile = ::CreateCompatibleDC(dc);
    HDC back = nullptr;
    HGDIOBJ oldBack = nullptr;
    if (m_hTile != nullptr) {
        HGDIOBJ oldTile = ::SelectObject(tile, m_hTile);
        ::SetBkMode(tile, TRANSPARENT);
        HGDIOBJ oldFont = ::SelectObject(tile, uiGetDialogFont());
        ::SetTextColor(tile, RGB(0, 0, 0));
        if (m_pBackBuffer != nullptr) {
            back = ::CreateCompatibleDC(dc);
            oldBack = ::SelectObject(back, (HBITMAP)m_pBackBuffer->m_hObject);
            ::FillRect(back, &area, ::GetSysColorBrush(COLOR_BTNFACE));
        }
        const int n = m_pOwner->GetItemCount();
        const int firstRow = m_nScrollPos / kLibCellHeight;
        // The 2 extra rows cover those cut by the top and bottom edges. With 7 items in 3 columns
        // the limit is 7 / 3 + 1 = 3 rows; with 6 it is also 3, but the last has no index below n
        // and draws nothing.
        const int endRow = std::min(n / columns + 1, firstRow + area.Height() / kLibCellHeight + 2);
        for (int row = firstRow; row < endRow; row++) {
            int x = 5;
            int index = row * columns;
            for (int column = 0; column < columns && index < n; column++, index++, x += kLibCellWidth) {
                RECT whole = {0, 0, kLibTileWidth, kLibTileHeight};
                ::FillRect(tile, &whole, ::GetSysColorBrush(COLOR_BTNFACE));
                // The order matters: fetching the picture can drop an unreadable entry, so the
                // index is compared with a fresh count afterwards, not with n. The selection is
                // read later still, as dropping an entry may have moved it.
                if (m_pOwner->GetItemImage(index) != nullptr && index < m_pOwner->GetItemCount()) {
                    DrawTile(tile, index, index == m_nSelected);
                    if (back != nullptr)
                        ::BitBlt(back, x, y, kLibTileWidth, kLibTileHeight, tile, 0, 0, SRCCOPY);
                }
            }
            y += kLibCellHeight;
        }
        ::SelectObject(tile, oldFont);
        ::SelectObject(tile, oldTile);
    }
    if (back != nullptr) {
        ::SelectObject(back, oldBack);
        ::DeleteDC(back);
    }
    ::DeleteDC(tile);
    ::ReleaseDC(m_hWnd, dc);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
}

// BeginPaint and EndPaint run even without a buffer, because the update region must be validated
// or WM_PAINT would keep coming.
void CLibListWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (m_pBackBuffer != nullptr) {
        CRect area = GetListArea();
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, (HBITMAP)m_pBackBuffer->m_hObject);
        ::BitBlt(dc, 0, 0, area.Width(), area.Height(), memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    ::EndPaint(m_hWnd, &ps);
}

// Limits the position to the scrollable range and stores it even when there is no scroll bar. It
// does not draw; the caller follows it with Redraw.
void CLibListWnd::UpdateScrollBar(int position)
{
    if (m_pOwner == nullptr)
        return;
    const int columns = std::max(1, m_nColumns);
    // Rounds up to whole rows: 7 items in 3 columns give (7 + 2) / 3 = 3.
    const int rows = (m_pOwner->GetItemCount() + columns - 1) / columns;
    const int range = std::max(0, rows * kLibCellHeight - GetListArea().Height());
    m_nScrollPos = std::max(0, std::min(position, range));
    CScrollBar* bar = m_pOwner->GetScrollBar();
    if (bar == nullptr || bar->m_hWnd == nullptr)
        return;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // A scroll bar's highest position is nMax - nPage + 1, so adding the page less 1 makes that
    // exactly range. The page is one row, so a page step moves by one row.
    info.nMax = range + kLibCellHeight - 1;
    info.nPage = kLibCellHeight;
    info.nPos = m_nScrollPos;
    ::SetScrollInfo(bar->m_hWnd, SB_CTL, &info, TRUE);
    ::EnableWindow(bar->m_hWnd, range > 0);
}

void CLibListWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // Size messages can come before the owner has its scroll bar; there is nothing to lay out
    // then.
    if (m_pOwner == nullptr || m_pOwner->GetScrollBar() == nullptr)
        return;
    MakeBackBuffer();
    m_nColumns = GetListArea().Width() / kLibCellWidth;
    const int columns = std::max(1, m_nColumns);
    // The bottom of the selected row in grid pixels, with no selection taken as item 0. Item 7 in
    // 3 columns is in row 2, so its bottom is 3 cells down.
    const int bottom = std::max(0, m_nSelected) / columns * kLibCellHeight + kLibCellHeight;
    const int height = GetListArea().Height();
    int position = 0;
    // Finds the smallest whole number of rows to scroll that shows the selected row's bottom: 1
    // row when the bottom is at 3 cells and the window is 2 high. It ends even at height 0, once
    // the position reaches the bottom.
    while (height < bottom - position)
        position += kLibCellHeight;
    UpdateScrollBar(position);
    Redraw();
}

// Works from the owner's bar, whichever bar the message names, so SelectByClick can send it page
// steps directly.
void CLibListWnd::OnVScroll(UINT code, UINT, CScrollBar* bar)
{
    CScrollBar* own = m_pOwner != nullptr ? m_pOwner->GetScrollBar() : nullptr;
    if (own == nullptr || own->m_hWnd == nullptr)
        return;
    (void)bar;
    // Positions are read from the scroll bar as 32-bit values, not from the message's 16 bits.
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(own->m_hWnd, SB_CTL, &info);
    int position = m_nScrollPos;
    switch (code) {
    case SB_LINEUP:
        position -= 10;
        break;
    case SB_LINEDOWN:
        position += 10;
        break;
    case SB_PAGEUP:
        position -= (int)info.nPage;
        break;
    case SB_PAGEDOWN:
        position += (int)info.nPage;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = info.nTrackPos;
        break;
    default:
        break;
    }
    const int page = info.nPage == 1 ? 0 : (int)info.nPage;
    // With the values UpdateScrollBar sets, nMax - (page - 1) is its range, so the last row cannot
    // be scrolled past the bottom edge.
    position = std::max(info.nMin, std::min(position, info.nMax - (page - 1)));
    m_nScrollPos = std::max(0, position);
    ::SetScrollPos(own->m_hWnd, SB_CTL, m_nScrollPos, TRUE);
    m_nFirstVisible = m_nScrollPos / kLibCellHeight * std::max(1, m_nColumns);
    Redraw();
}

// Selects, scrolls a partly hidden row into view and then tells the owner. The index must come
// from a hit, since a row that is at least partly visible needs no more than one page step, which
// is one row.
void CLibListWnd::SelectByClick(int index)
{
    // Set before scrolling, because the scroll handler redraws and should already show the new
    // selection.
    m_nSelected = index;
    const int row = index / std::max(1, m_nColumns);
    CRect area = GetListArea();
    HWND bar = m_pOwner->GetScrollBar() != nullptr ? m_pOwner->GetScrollBar()->m_hWnd : nullptr;
    if (area.bottom + m_nScrollPos < (row + 1) * kLibCellHeight)
        SendMessage(WM_VSCROLL, SB_PAGEDOWN, (LPARAM)bar);
    // SendMessage returns after the scroll is done, so this test uses the updated position.
    if (row * kLibCellHeight < area.top + m_nScrollPos)
        SendMessage(WM_VSCROLL, SB_PAGEUP, (LPARAM)bar);
    Redraw();
    m_pOwner->SendMessage(kLibMsgSelect, (WPARAM)index, 0);
}

void CLibListWnd::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    const int index = HitTest(point.x, point.y);
    // A click on the selected item sends no second selection message, and one on blank space keeps
    // the selection.
    if (index == -1 || index == m_nSelected)
        return;
    SelectByClick(index);
}

void CLibListWnd::OnRButtonDown(UINT, CPoint point)
{
    const int index = HitTest(point.x, point.y);
    if (index == -1)
        return;
    SetFocus();
    // The menu works on the selection, so the clicked item has to be selected before the owner is
    // asked for its menu.
    if (index != m_nSelected)
        SelectByClick(index);
    UINT menuId = 0;
    int subMenu = 0;
    if (!m_pOwner->GetItemMenu(&menuId, &subMenu))
        return;
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(menuId));
    if (menu == nullptr)
        return;
    HMENU popup = ::GetSubMenu(menu, subMenu);
    // The selection is tested again because the owner has handled a message since the click and
    // may have changed it.
    if (popup != nullptr && m_nSelected >= 0) {
        // The popup handle belongs to the loaded menu, and destroying that menu at the end frees
        // both. The chosen command goes to the dialog's window, not to the list.
        m_pOwner->PrepareItemMenu(CMenu::FromHandle(popup), m_nSelected);
        CPoint screen = point;
        ClientToScreen(&screen);
        ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_pOwner->m_hWnd, nullptr);
    }
    ::DestroyMenu(menu);
}

void CLibListWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    const int index = HitTest(point.x, point.y);
    if (index != -1) {
        if (m_pOwner->GetItemKind(index) == kLibItemFolder) {
            // The dialog reloads its entries: the path is copied first.
            char path[MAX_PATH] = {};
            if (const char* itemPath = m_pOwner->GetItemPath(index))
                lstrcpynA(path, itemPath, sizeof path);
            m_pOwner->SendMessage(kLibMsgChangeFolder, 0, (LPARAM)path);
        } else {
            m_pOwner->SendMessage(kLibMsgActivate, (WPARAM)index, 0);
        }
    }
    CWnd::OnLButtonDblClk(flags, point);
}

void CLibListWnd::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // Keys act on the selected item, so without one nothing is handled or passed on.
    if (m_nSelected < 0)
        return;
    if (key == VK_RETURN) {
        if (m_pOwner->GetItemKind(m_nSelected) == kLibItemFolder) {
            // Copied for the same reason as in the double-click handler: the item's own string may
            // go when the folder changes.
            char path[MAX_PATH] = {};
            if (const char* itemPath = m_pOwner->GetItemPath(m_nSelected))
                lstrcpynA(path, itemPath, sizeof path);
            m_pOwner->SendMessage(kLibMsgChangeFolder, 0, (LPARAM)path);
        } else {
            m_pOwner->SendMessage(kLibMsgActivate, (WPARAM)m_nSelected, 0);
        }
        return;
    }
    if (key == VK_ESCAPE) {
        // The list has the focus after a click, so the dialog would not otherwise see this key.
        m_pOwner->SendMessage(WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
        return;
    }
    CWnd::OnKeyDown(key, repeat, flags);
}

void CLibListWnd::OnMouseMove(UINT flags, CPoint point)
{
    const int index = HitTest(point.x, point.y);
    // The hover index is kept here, so coming back to the same item only switches the tooltip on
    // again with the text it has.
    if (index == -1) {
        m_toolTip.Activate(FALSE);
        return;
    }
    m_toolTip.Activate(TRUE);
    // Windows also sends mouse moves when the pointer has not moved, for instance when a window
    // appears under it; these leave the tooltip alone.
    if (point.x != lastTipPoint.x || point.y != lastTipPoint.y) {
        if (index != m_nHover) {
            CString text;
            m_pOwner->GetItemTip(index, text);
            m_toolTip.Pop();
            if (!text.IsEmpty()) {
                // The tooltip keeps at most 79 characters of the text.
                char copy[80];
                lstrcpynA(copy, text, sizeof copy);
                m_toolTip.UpdateTipText(copy, this, 0);
                // Setting a maximum width is what makes a tooltip honour line breaks in its text.
                m_toolTip.SetMaxTipWidth(1000);
            }
        }
        lastTipPoint = point;
        m_nHover = index;
    }
    CWnd::OnMouseMove(flags, point);
}

// The tooltip control sees the list's mouse moves only through this relay, and without it would
// not know when to appear.
BOOL CLibListWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_MOUSEMOVE && m_toolTip.m_hWnd != nullptr)
        m_toolTip.RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

void CLibListWnd::OnDestroy()
{
    CWnd::OnDestroy();
    // Both members are nulled after release, as the object can outlive its window and OnCreate,
    // the destructor and the drawing code test them.
    delete m_pBackBuffer;
    m_pBackBuffer = nullptr;
    if (m_hTile != nullptr) {
        ::DeleteObject(m_hTile);
        m_hTile = nullptr;
    }
}
