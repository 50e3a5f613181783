/*
 * Shows the entries of one folder as a scrolling grid of tiles and carries out the file commands
 * on the current tile. Redraw composes each visible tile in a small bitmap, copies it into the
 * back buffer and has OnPaint copy that buffer to the screen; a file's picture is loaded when its
 * tile is first drawn. Hit testing, drawing and the commands share the entry array, the current
 * index, the column count and the scroll position, so SetEntries must be followed by
 * UpdateScrollBar and Redraw before the window matches a new listing. Selection and folder changes
 * go to the parent as sent messages, and the parent does the listing.
 */
#include "editors/library/designbrowserlist.h"

#include "Zuvo/res/resource.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "editors/library/browserpicture.h"
#include "editors/library/designbrowserdlg.h"
#include "editors/library/designfileinfodlg.h"
#include "editors/library/libdlg.h"
#include "editors/library/liblist.h"
#include "interfacetool/filedialogs/designfiledialog.h"
#include "platform/debuglog.h"
#include "platform/designoptions.h"
#include "platform/win32/appmessages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <shellapi.h>

namespace
{
// kMenuIndex is the zero-based position of the tile menu inside the command menu resource. The
// kStr values name strings that serve as printf formats.
enum {
    kCmdOpen = ID_ENTRY_OPEN,
    kCmdDelete = ID_ENTRY_REMOVE,
    kCmdInformation = ID_ENTRY_INFORMATION,
    kMenuIndex = 2,
    kStrFirstLine = 18179,
    kStrSize = 18180,
    kStrStitches = 18181,
    kStrDate = 18182,
};

// Tile geometry, set when the window is created: th is the height of "WWWy" in the dialog font.
int textHeight = 14;
CRect frameRect(0, 0, 80, 61);
CRect imageRect(5, 5, 75, 56);
CRect labelRect(3, 64, 78, 82);

// Divides the 82 pixel tile between picture and label: taller text moves the label's top up and
// shortens the frame by the same amount. With th = 14 the frame ends at 62, the picture at 57, and
// the label runs from 64 to 82, the text height plus 4.
void setGeometry(int th)
{
    textHeight = th;
    frameRect = CRect(0, 0, 80, 76 - th);
    imageRect = CRect(5, 5, 75, 71 - th);
    labelRect = CRect(3, 78 - th, 78, 82);
}

CDocument* openWithApplication(const char* path)
{
    CWinApp* app = AfxGetApp();
    return app != NULL ? app->OpenDocumentFile(path) : NULL;
}

int deleteThroughShell(HWND owner, const char* path)
{
    // pFrom is a list of names that ends with an empty name, so the path needs a second zero after
    // its own. The zeroed buffer with two spare bytes provides it even for a path that fills
    // kBrowserPathSize.
    char list[kBrowserPathSize + 2] = {};
    lstrcpynA(list, path, kBrowserPathSize);
    SHFILEOPSTRUCTA op = {};
    op.hwnd = owner;
    op.wFunc = FO_DELETE;
    op.pFrom = list;
    op.fFlags = FOF_ALLOWUNDO;
    return SHFileOperationA(&op);
}

// Neither pointer is ever null, because the two setters put the default in place of a null; OnOpen
// and OnDelete call through them unchecked.
BrowserOpenFn opener = openWithApplication;
BrowserDeleteFn deleter = deleteThroughShell;

// A resource string used as a format, the result cut to 79 characters.
template <class... A> CString formatString(UINT id, A... args)
{
    // The format comes from a resource at run time, so the compiler can't check the arguments
    // against it. Each caller must pass exactly the types its string names, for example double for
    // the sizes and long for the stitches.
    char format[256] = "", text[CDesignBrowserListWnd::kTipTextSize] = "";
    LoadStringBuf(id, format, sizeof format);
    snprintf(text, sizeof text, format, args...);
    return text;
}

// Label background of a tile that is not selected. A kind without a case of its own, such as
// kBrowserUnknown, gets the default colour.
int colourOf(int kind)
{
    switch (kind) {
    case kBrowserFolder:
        return RGB(255, 255, 255);
    case kBrowserNative:
        return RGB(230, 230, 255);
    case kBrowserOlder:
        return RGB(215, 235, 215);
    case kBrowserReader:
        return RGB(0, 192, 192);
    default:
        return RGB(0, 255, 255);
    }
}

} // namespace

BrowserOpenFn browserSetOpener(BrowserOpenFn fn)
{
    BrowserOpenFn previous = opener;
    opener = fn != NULL ? fn : openWithApplication;
    return previous;
}

BrowserDeleteFn browserSetDeleter(BrowserDeleteFn fn)
{
    BrowserDeleteFn previous = deleter;
    deleter = fn != NULL ? fn : deleteThroughShell;
    return previous;
}

// The three ON_COMMAND entries receive the choices of the right-click menu, which names this
// window as its owner.
BEGIN_MESSAGE_MAP(CDesignBrowserListWnd, CWnd)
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
ON_COMMAND(kCmdOpen, OnOpen)
ON_COMMAND(kCmdDelete, OnDelete)
ON_COMMAND(kCmdInformation, OnInformation)
END_MESSAGE_MAP()

CDesignBrowserListWnd::CDesignBrowserListWnd()
    : m_nCount(0), m_pEntries(NULL), m_nCurrent(-1), m_nColumns(0), m_nScrollPos(0), m_nFirstVisible(0),
      m_pBackBuffer(NULL), m_lastPoint(-1, -1), m_nTipIndex(-1)
{
}

// OnDestroy has normally freed the buffer and cleared the pointer already, so this delete then
// does nothing.
CDesignBrowserListWnd::~CDesignBrowserListWnd()
{
    delete m_pBackBuffer;
}

CRect CDesignBrowserListWnd::GetImageRect()
{
    return imageRect;
}

// Stores the pointer without copying, so the array must outlive its use here. The current index
// stays if it still fits, even though another entry may now be there; otherwise it falls back to
// the first tile, or to -1 for an empty list. Index 7 with a new count of 5 becomes 0.
void CDesignBrowserListWnd::SetEntries(DesignBrowserEntry* entries, int count)
{
    m_pEntries = entries;
    m_nCount = entries != NULL ? std::max(count, 0) : 0;
    if (m_nCurrent >= m_nCount)
        m_nCurrent = m_nCount > 0 ? 0 : -1;
}

// SetCurrent stores its index unchecked, so the range is tested here and the commands get null
// instead of an entry outside the array.
DesignBrowserEntry* CDesignBrowserListWnd::CurrentEntry() const
{
    return m_pEntries != NULL && m_nCurrent >= 0 && m_nCurrent < m_nCount ? &m_pEntries[m_nCurrent] : NULL;
}

// Looked up afresh on each call because the bar belongs to the browser; null while no browser is
// running.
CScrollBar* CDesignBrowserListWnd::scrollBar() const
{
    CDesignBrowserDlg* browser = browserGetActive();
    return browser != NULL ? browser->GetScrollBar() : NULL;
}

CRect CDesignBrowserListWnd::listArea() const
{
    CRect client;
    GetClientRect(&client);
    // A window narrower than the strip gives an empty area instead of a negative width.
    client.right = std::max(client.left, client.right - GetSystemMetrics(SM_CYVSCROLL));
    return client;
}

// The bitmap has the size of the list area, so it must be rebuilt whenever the window's size
// changes. On failure the pointer is left null, which Redraw and OnPaint take as nothing to draw.
void CDesignBrowserListWnd::newBackBuffer()
{
    delete m_pBackBuffer;
    m_pBackBuffer = new CBitmap;
    const CRect area = listArea();
    // The bitmap is made from the window's DC to get the screen's colours; a new memory DC would
    // give a monochrome one.
    CClientDC dc(this);
    if (!m_pBackBuffer->CreateCompatibleBitmap(&dc, std::max(area.Width(), 1), std::max(area.Height(), 1))) {
        delete m_pBackBuffer;
        m_pBackBuffer = NULL;
        appMessageBeep(0xFFFFFFFF);
        debugLogTrace3("\nFatal error : Create m_pWholeBkBmp or m_pSmallBmp failed.");
        return;
    }
    // Filled at once, so that a paint arriving before the first Redraw shows plain background and
    // not undefined pixels.
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(m_pBackBuffer);
    memory.FillSolidRect(0, 0, area.Width(), area.Height(), GetSysColor(COLOR_BTNFACE));
    memory.SelectObject(old);
}

int CDesignBrowserListWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Other methods divide by the column count, so it is at least 1. An area 283 pixels wide holds
    // 283 / 85 = 3 columns.
    m_nColumns = std::max(1, listArea().Width() / kCellWidth);
    newBackBuffer();
    CClientDC dc(this);
    CFont* old = dc.SelectObject(CFont::FromHandle(uiGetDialogFont()));
    // Measured in the font that Redraw selects for the labels, so the label height suits the text
    // drawn in it.
    setGeometry(dc.GetTextExtent("WWWy").cy);
    dc.SelectObject(old);
    m_toolTip.Create(this);
    m_toolTip.Activate(TRUE);
    // The whole window is one tool; OnMouseMove replaces its text as the mouse goes from tile to
    // tile.
    m_toolTip.AddTool(this, "");
    return 0;
}

// Claims the background as erased. OnPaint covers the whole list area from the back buffer, and
// erasing first would make it flicker.
BOOL CDesignBrowserListWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

// The scroll position is taken into account, so the result indexes the entry array directly and
// does not count from the first tile on screen.
int CDesignBrowserListWnd::HitTest(int x, int y) const
{
    return libListHitTest(x, y, m_nScrollPos, m_nColumns, m_nCount);
}

// The range is the pixel height of all rows less the window's height, with a part-filled row
// counted whole. Ten tiles in 3 columns make (10 + 2) / 3 = 4 rows or 348 pixels; a window 300
// high leaves a range of 48. The position is kept even when there is no bar to show it.
void CDesignBrowserListWnd::UpdateScrollBar(int position)
{
    const int columns = std::max(m_nColumns, 1);
    const int rows = (m_nCount + columns - 1) / columns;
    CRect client;
    GetClientRect(&client);
    const int max = rows * kCellHeight - client.Height();
    CScrollBar* bar = scrollBar();
    m_nScrollPos = position;
    m_nFirstVisible = (position / kCellHeight) * columns;
    if (bar == NULL || bar->m_hWnd == NULL)
        return;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    // SIF_DISABLENOSCROLL keeps the bar visible but disabled when all tiles fit; without it
    // Windows would hide the bar.
    info.fMask = SIF_RANGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMax = std::max(max, 0);
    info.nPos = position;
    bar->SetScrollInfo(&info, TRUE);
    bar->EnableWindow(max > 0);
}

// Moves the position by 10 pixels for a line and by one row for a page, then clamps it to the
// bar's range: a page up from 40 gives -47 and ends at 0. The tiles are repainted on SB_ENDSCROLL
// alone, so code that sends another scroll code must call Redraw itself, as select does.
void CDesignBrowserListWnd::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    CScrollBar* bar = scrollBar();
    if (bar == NULL)
        return;
    int position = m_nScrollPos;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    bar->GetScrollInfo(&info);
    switch (nSBCode) {
    case SB_LINEUP:
        position -= 10;
        break;
    case SB_LINEDOWN:
        position += 10;
        break;
    case SB_PAGEUP:
        position -= kCellHeight;
        break;
    case SB_PAGEDOWN:
        position += kCellHeight;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The 32-bit track position, not the 16 bits of the message.
        position = info.nTrackPos;
        break;
    default:
        break;
    }
    position = std::max(info.nMin, std::min(position, info.nMax));
    // While the thumb is being dragged the bar moves it by itself. The closing SB_ENDSCROLL then
    // sets the bar to the position reached.
    if (nSBCode != SB_THUMBTRACK)
        bar->SetScrollPos(position, TRUE);
    m_nScrollPos = position;
    m_nFirstVisible = (position / kCellHeight) * std::max(m_nColumns, 1);
    if (nSBCode == SB_ENDSCROLL)
        Redraw();
}

void CDesignBrowserListWnd::Redraw()
{
    if (m_pBackBuffer == NULL || m_hWnd == NULL)
        return;
    const int columns = std::max(m_nColumns, 1);
    const CRect area = listArea();
    // The part of the first row that is scrolled away gives a negative start. At position 100 the
    // first row is 1 and y0 is 5 - 13 = -8, so that row's tiles begin 8 pixels above the window.
    const int y0 = kMargin - (m_nScrollPos % kCellHeight);
    const int firstRow = m_nScrollPos / kCellHeight;
    m_nFirstVisible = firstRow * columns;
    CClientDC screen(this);
    CDC tileDC, backDC;
    CBitmap tile;
    if (!tileDC.CreateCompatibleDC(&screen) || !backDC.CreateCompatibleDC(&screen) ||
        !tile.CreateCompatibleBitmap(&screen, kTileWidth, kTileHeight))
        return;
    CBitmap* oldTile = tileDC.SelectObject(&tile);
    CBitmap* oldBack = backDC.SelectObject(m_pBackBuffer);
    tileDC.SetBkMode(TRANSPARENT);
    tileDC.SetTextColor(RGB(0, 0, 0));
    CFont* oldFont = tileDC.SelectObject(CFont::FromHandle(uiGetDialogFont()));
    backDC.FillSolidRect(0, 0, area.Width(), area.Height(), GetSysColor(COLOR_BTNFACE));
    // Exclusive end. The 2 extra rows cover those cut by the top and bottom edges: a 300 pixel
    // area draws at most 300 / 87 + 2 = 5 rows. The count's own limit may include an empty row,
    // which the break below ends.
    const int lastRow = std::min(m_nCount / columns + 1, firstRow + area.Height() / kCellHeight + 2);
    for (int row = firstRow, k = 0; row < lastRow; row++, k++) {
        for (int c = 0; c < columns; c++) {
            const int index = row * columns + c;
            if (index >= m_nCount)
                break;
            // One tile bitmap serves all tiles, so it is cleared to keep the previous tile out of
            // the gaps between frame and label.
            tileDC.FillSolidRect(0, 0, kTileWidth, kTileHeight, GetSysColor(COLOR_BTNFACE));
            DrawTile(&m_pEntries[index], &tileDC, index == m_nCurrent);
            backDC.BitBlt(kMargin + kCellWidth * c, y0 + kCellHeight * k, kTileWidth, kTileHeight, &tileDC, 0,
                          0, SRCCOPY);
        }
    }
    tileDC.SelectObject(oldFont);
    tileDC.SelectObject(oldTile);
    // A bitmap can be selected into one DC at a time. The back buffer must be released before
    // UpdateWindow, because that runs OnPaint, which selects it again.
    backDC.SelectObject(oldBack);
    Invalidate(FALSE);
    UpdateWindow();
}

// Draws the label first, then a folder's icon or a file's framed picture. The order matters, since
// folders return halfway and a file without a picture gets a sign instead.
void CDesignBrowserListWnd::DrawTile(DesignBrowserEntry* entry, CDC* dc, BOOL selected)
{
    if (entry == NULL || dc == NULL)
        return;
    // Loads the picture on first drawing, so long folders open without reading every file. A
    // failure marks the entry unreadable, which prevents another attempt at each redraw, and sets
    // 100 x 100 to give the sign square proportions.
    if (!entry->unreadable && entry->picture == NULL && entry->kind != kBrowserFolder) {
        HCURSOR previous = SetCursor(LoadCursor(NULL, IDC_WAIT));
        if (!browserLoadEntryPicture(entry)) {
            entry->width = 100;
            entry->height = 100;
            entry->unreadable = 1;
        }
        SetCursor(previous);
    }
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    dc->FillSolidRect(&frameRect, selected ? highlight : GetSysColor(COLOR_BTNFACE));
    dc->FillSolidRect(&labelRect, selected ? highlight : colourOf(entry->kind));

    CRect text = labelRect;
    text.DeflateRect(1, 1);
    // Centres one text line in the label: with a label from 64 to 82 and a text height of 14, the
    // top is (146 - 14) / 2 = 66.
    text.top = std::max(0, (int)((labelRect.top + labelRect.bottom - textHeight) / 2));
    text.bottom = text.top + textHeight;
    // Red takes precedence over the selection colour, so an unreadable file stays recognisable
    // while it is current.
    dc->SetTextColor(entry->unreadable ? RGB(255, 0, 0) : selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    const char* name = entry->kind == kBrowserFolder && strcmp(browserEntryName(entry), "..") != 0
                           ? browserEntryName(entry)
                           : browserEntryName(entry);
    // DT_NOPREFIX shows an "&" in a file name as it is instead of underlining the next letter.
    dc->DrawText(name, -1, &text, DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOPREFIX);
    CRect edge = labelRect;
    dc->DrawEdge(&edge, BDR_SUNKENINNER, BF_RECT);

    if (entry->kind == kBrowserFolder) {
        if (entry->folderIcon != NULL)
            DrawIconEx(dc->m_hDC, (frameRect.Width() - 32) / 2, (frameRect.Height() - 32) / 2,
                       entry->folderIcon, 32, 32, 0, NULL, DI_NORMAL);
        return;
    }
    const CRect& p = frameRect;
    // Light on the left and top, dark on the right and bottom make the tile look raised. The box
    // of the missing picture uses the reverse order and looks sunken.
    libListLine(dc->m_hDC, GetSysColor(COLOR_BTNHIGHLIGHT),
                {{p.left, p.bottom - 1}, {p.left, p.top}, {p.right - 1, p.top}});
    libListLine(dc->m_hDC, GetSysColor(COLOR_BTNSHADOW),
                {{p.right - 2, p.top + 1}, {p.right - 2, p.bottom - 2}, {p.left, p.bottom - 2}});
    libListLine(dc->m_hDC, GetSysColor(COLOR_3DDKSHADOW),
                {{p.right - 1, p.top}, {p.right - 1, p.bottom - 1}, {p.left - 1, p.bottom - 1}});
    CRect fitted = imageRect;
    if (entry->picture != NULL) {
        CDC from;
        from.CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(from.m_hDC, entry->picture);
        // Copied without scaling, so a picture has to be made in the size of GetImageRect to fill
        // its place.
        dc->BitBlt(imageRect.left, imageRect.top, imageRect.Width(), imageRect.Height(), &from, 0, 0,
                   SRCCOPY);
        SelectObject(from.m_hDC, old);
    } else {
        // The sign of a missing picture, in the design's proportions.
        RECT f;
        // The same factor on both sides leaves the proportions unchanged.
        libDlgFitAspect(&f, libDlgToInt(entry->width * 1.6), libDlgToInt(entry->height * 1.6), imageRect);
        fitted = f;
        dc->FillSolidRect(&fitted, RGB(255, 255, 255));
        // The circle and cross go into the largest centred square. A 60 x 40 box gives half = 20,
        // a 40 x 40 square, and 32 x 32 after the 4 pixel inset; a box too small for the inset
        // gets no sign.
        const int half = std::min(fitted.Width() / 2, fitted.Height() / 2);
        CRect square(fitted.CenterPoint().x - half, fitted.CenterPoint().y - half,
                     fitted.CenterPoint().x + half, fitted.CenterPoint().y + half);
        square.DeflateRect(4, 4);
        if (square.Width() > 0 && square.Height() > 0) {
            CPen yellow(PS_SOLID, 4, RGB(255, 255, 0)), red(PS_SOLID, 4, RGB(255, 0, 0));
            CPen* old = dc->SelectObject(&yellow);
            // Without the null brush the ellipse would be filled with the DC's current brush.
            HGDIOBJ oldBrush = SelectObject(dc->m_hDC, GetStockObject(NULL_BRUSH));
            dc->Ellipse(&square);
            dc->SelectObject(&red);
            dc->MoveTo(square.left, square.top);
            dc->LineTo(square.right, square.bottom);
            dc->MoveTo(square.right, square.top);
            dc->LineTo(square.left, square.bottom);
            // Brush and pen are put back before the two local pens are destroyed, as a GDI object
            // must not be deleted while it is selected.
            SelectObject(dc->m_hDC, oldBrush);
            dc->SelectObject(old);
        }
        libListLine(
            dc->m_hDC, GetSysColor(COLOR_BTNSHADOW),
            {{fitted.left, fitted.bottom - 1}, {fitted.left, fitted.top}, {fitted.right, fitted.top}});
        libListLine(dc->m_hDC, GetSysColor(COLOR_BTNHIGHLIGHT),
                    {{fitted.right - 1, fitted.top},
                     {fitted.right - 1, fitted.bottom - 1},
                     {fitted.left, fitted.bottom - 1}});
    }
    if (selected && entry->picture == NULL) {
        dc->FillSolidRect(imageRect.left, imageRect.top, fitted.left - imageRect.left, imageRect.Height(),
                          highlight);
        dc->FillSolidRect(fitted.right, imageRect.top, imageRect.right - fitted.right, imageRect.Height(),
                          highlight);
        dc->FillSolidRect(fitted.left, imageRect.top, fitted.Width(), fitted.top - imageRect.top, highlight);
        dc->FillSolidRect(fitted.left, fitted.bottom, fitted.Width(), imageRect.bottom - fitted.bottom,
                          highlight);
    }
}

void CDesignBrowserListWnd::OnPaint()
{
    // Created before the buffer is tested, because it is what validates the window; returning
    // without it would make Windows send WM_PAINT again and again.
    CPaintDC dc(this);
    if (m_pBackBuffer == NULL)
        return;
    const CRect area = listArea();
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(m_pBackBuffer);
    dc.BitBlt(0, 0, area.Width(), area.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CDesignBrowserListWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A size message can arrive before the browser has its scroll bar; there is nothing to lay out
    // yet.
    if (scrollBar() == NULL || scrollBar()->m_hWnd == NULL)
        return;
    newBackBuffer();
    const CRect area = listArea();
    m_nColumns = std::max(1, area.Width() / kCellWidth);
    CRect client;
    GetClientRect(&client);
    // Scrolls by whole rows until the current tile's row is in view. Tile 10 in 3 columns is in
    // row 3, which ends at 348; in a window 200 high that is 148 too low, rounded up to two rows,
    // 174.
    const int rowBottom = (m_nCurrent / m_nColumns) * kCellHeight + kCellHeight;
    const int over = rowBottom - client.Height();
    const int position = over > 0 ? ((over + kCellHeight - 1) / kCellHeight) * kCellHeight : 0;
    UpdateScrollBar(position);
    Redraw();
}

// Makes the tile under the point current. A point in a gap or on the current tile changes nothing
// and sends no message.
void CDesignBrowserListWnd::select(CPoint point)
{
    const int index = HitTest(point.x, point.y);
    if (index < 0 || index == m_nCurrent)
        return;
    m_nCurrent = index;
    const int row = index / std::max(m_nColumns, 1);
    CRect client;
    GetClientRect(&client);
    // The clicked tile is at least partly visible, so one page step, which is one row, is enough
    // to uncover it. The message is sent, not posted, so the new position is in place when Redraw
    // runs.
    if ((row + 1) * kCellHeight > client.bottom + m_nScrollPos)
        SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    else if (row * kCellHeight < client.top + m_nScrollPos)
        SendMessage(WM_VSCROLL, SB_PAGEUP);
    Redraw();
    // The path points into the entry itself, so a receiver that replaces the entries must copy it
    // first.
    GetParent()->SendMessage(kLibMsgSelect, (WPARAM)index, (LPARAM)m_pEntries[index].path);
}

void CDesignBrowserListWnd::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    select(point);
}

// The first click of the pair has already come through OnLButtonDown and made this tile current,
// which OnOpen relies on.
void CDesignBrowserListWnd::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    const int index = HitTest(point.x, point.y);
    if (index >= 0) {
        DesignBrowserEntry* entry = &m_pEntries[index];
        if (entry->kind == kBrowserFolder) {
            // A local copy keeps the path valid while the parent lists the new folder and the
            // entries change beneath it.
            char path[kBrowserPathSize];
            lstrcpynA(path, entry->path, sizeof path);
            GetParent()->SendMessage(kLibMsgChangeFolder, 0, (LPARAM)path);
        } else {
            OnOpen();
            // Posted, so that this handler returns before the browser closes and its windows go.
            GetParent()->PostMessage(WM_CLOSE);
        }
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}

void CDesignBrowserListWnd::OnRButtonDown(UINT, CPoint point)
{
    const int index = HitTest(point.x, point.y);
    if (index < 0)
        return;
    SetFocus();
    // The menu commands act on the current tile, so the tile under the mouse must become current
    // before the menu opens.
    select(point);
    DesignBrowserEntry* entry = &m_pEntries[index];
    // The popup is part of this menu and is freed with it; only the outer handle is destroyed.
    HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_COMMAND_MENU));
    HMENU popup = menu != NULL ? GetSubMenu(menu, kMenuIndex) : NULL;
    if (popup == NULL) {
        if (menu != NULL)
            DestroyMenu(menu);
        return;
    }
    const struct {
        UINT id, string;
    } items[] = {{kCmdOpen, IDS_BROWSER_OPEN},
                 {kCmdDelete, IDS_BROWSER_DELETE},
                 {kCmdInformation, IDS_BROWSER_INFORMATION}};
    for (const auto& item : items) {
        char text[256] = "";
        LoadStringBuf(item.string, text, sizeof text);
        // When no text was loaded, the item keeps the wording of the menu resource.
        if (text[0] != 0)
            ModifyMenuA(popup, item.id, MF_BYCOMMAND | MF_STRING, item.id, text);
    }
    // An unreadable file can still be deleted, and a folder can only be opened.
    if (entry->unreadable) {
        EnableMenuItem(popup, kCmdOpen, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(popup, kCmdInformation, MF_BYCOMMAND | MF_GRAYED);
    }
    if (entry->kind == kBrowserFolder) {
        EnableMenuItem(popup, kCmdDelete, MF_BYCOMMAND | MF_GRAYED);
        EnableMenuItem(popup, kCmdInformation, MF_BYCOMMAND | MF_GRAYED);
    }
    // TrackPopupMenu expects screen coordinates, while the mouse message gives client ones.
    ClientToScreen(&point);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, NULL);
    DestroyMenu(menu);
}

// Enter acts like a double click but leaves an unreadable file alone, without closing the browser.
// Escape is passed to the parent. With no current tile both keys get the default handling.
void CDesignBrowserListWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    DesignBrowserEntry* entry = CurrentEntry();
    if (entry != NULL && nChar == VK_RETURN) {
        if (entry->kind == kBrowserFolder) {
            char path[kBrowserPathSize];
            lstrcpynA(path, entry->path, sizeof path);
            GetParent()->SendMessage(kLibMsgChangeFolder, 0, (LPARAM)path);
        } else if (!entry->unreadable) {
            OnOpen();
            GetParent()->PostMessage(WM_CLOSE);
        }
        return;
    }
    if (entry != NULL && nChar == VK_ESCAPE) {
        GetParent()->SendMessage(WM_KEYDOWN, VK_ESCAPE);
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

CString CDesignBrowserListWnd::TipText(int index, int* maxWidth) const
{
    // Cleared first, so the early return for a missing tile or an unreadable file leaves a defined
    // width.
    if (maxWidth != NULL)
        *maxWidth = 0;
    if (index < 0 || index >= m_nCount || m_pEntries[index].unreadable)
        return CString();
    const DesignBrowserEntry& e = m_pEntries[index];
    char first[kTipTextSize] = "";
    if (e.kind == kBrowserFolder)
        lstrcpynA(first, e.path, sizeof first);
    else
        lstrcpynA(first, formatString(kStrFirstLine, browserEntryName(&e)), sizeof first);
    // Sizes are held in millimetres; dividing by 25.4 turns 254 into 10 inches.
    const double unit = optIsInchUnit() ? 25.4 : 1.0;
    const CString date = formatString(kStrDate, (int)e.saved.wYear, (int)e.saved.wMonth, (int)e.saved.wDay);
    CString tip = first;
    if (e.kind != kBrowserFolder) {
        tip += formatString(kStrSize, e.width / unit, e.height / unit);
        tip += formatString(kStrStitches, (long)e.stitches);
        if (e.kind < 0)
            tip += date;
    }
    if (maxWidth != NULL && m_hWnd != NULL) {
        CClientDC dc((CWnd*)this);
        CFont* old = dc.SelectObject(CFont::FromHandle(uiGetDialogFont()));
        // The width comes from the first line or the date, whichever has more characters. The date
        // takes part even when the tip doesn't include it.
        const CString& longer = (int)strlen(first) >= date.GetLength() ? CString(first) : date;
        *maxWidth = dc.GetTextExtent(longer).cx;
        dc.SelectObject(old);
    }
    return tip;
}

// Sets a new text only when the mouse has really moved and is over another tile than the last one
// shown, so the tip isn't closed and reopened within a tile. After a new listing ResetTipIndex
// must be called, or a tile with the same index would keep the old text.
void CDesignBrowserListWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    const int index = HitTest(point.x, point.y);
    const bool tip = index >= 0 && !m_pEntries[index].unreadable;
    m_toolTip.Activate(tip);
    if (tip && point != m_lastPoint && index != m_nTipIndex) {
        int width = 0;
        const CString text = TipText(index, &width);
        m_toolTip.Pop();
        m_toolTip.UpdateTipText(text, this);
        m_toolTip.SetMaxTipWidth(width);
        m_nTipIndex = index;
    }
    if (point != m_lastPoint)
        m_lastPoint = point;
    CWnd::OnMouseMove(nFlags, point);
}

BOOL CDesignBrowserListWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tool tip sees the mouse only through these relayed messages and would not appear without
    // them.
    if (pMsg->message == WM_MOUSEMOVE && m_toolTip.m_hWnd != NULL)
        m_toolTip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

void CDesignBrowserListWnd::OnOpen()
{
    DesignBrowserEntry* entry = CurrentEntry();
    if (entry == NULL || entry->unreadable)
        return;
    // Path and kind are copied because the calls below may lead to a new listing; the entry is not
    // touched after them.
    char path[kBrowserPathSize];
    lstrcpynA(path, entry->path, sizeof path);
    const int kind = entry->kind;
    if (kind == kBrowserFolder) {
        GetParent()->SendMessage(kLibMsgChangeFolder, 0, (LPARAM)path);
        return;
    }
    if (kind == kBrowserUnknown)
        return;
    // A kind of 0 or more is also the machine format's number, and it is handed over before the
    // file is opened.
    if (kind >= 0)
        openDlgSetMachineFormat(kind, 0);
    // The flag is up just for the duration of the call and is lowered whether or not a document
    // came back.
    appSetOpeningDocument(1);
    CDocument* doc = opener(path);
    appSetOpeningDocument(0);
    // A successfully opened file with a negative kind makes its folder the design folder. Ending
    // the string after the last backslash keeps that backslash: "C:\work\a.x" becomes "C:\work\".
    if (doc != NULL && kind < 0) {
        char* slash = strrchr(path, '\\');
        if (slash != NULL) {
            slash[1] = 0;
            pathSetDesignFolder(path);
        }
    }
}

void CDesignBrowserListWnd::OnDelete()
{
    DesignBrowserEntry* entry = CurrentEntry();
    if (entry == NULL)
        return;
    if (entry->kind == kBrowserFolder) {
        appMessageBeep(0xFFFFFFFF);
        return;
    }
    char path[kBrowserPathSize];
    lstrcpynA(path, entry->path, sizeof path);
    // The result is not used, since the user can refuse in the shell's confirmation. Whether the
    // file still exists decides below if the folder is listed again.
    deleter(m_hWnd, path);
    CDesignBrowserDlg* browser = browserGetActive();
    if (browser == NULL)
        return;
    // The check runs with the browser's folder as current directory, so a relative path would be
    // looked up there. Listing a folder also makes it current, which is why the old directory is
    // restored last.
    char previous[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof previous, previous);
    CString folder = browser->GetCurrentFolder();
    if (SetCurrentDirectoryA(folder) && GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        char copy[kBrowserPathSize];
        lstrcpynA(copy, folder, sizeof copy);
        GetParent()->SendMessage(kLibMsgChangeFolder, 0, (LPARAM)copy);
    }
    SetCurrentDirectoryA(previous);
}

void CDesignBrowserListWnd::OnInformation()
{
    DesignBrowserEntry* entry = CurrentEntry();
    if (!browserIsReadableFile(entry))
        return;
    CDesignFileInfoDlg dialog(GetParent());
    char name[kBrowserPathSize];
    lstrcpynA(name, browserEntryName(entry), sizeof name);
    // Cuts at the last dot, so "rose.big.x" is shown as "rose.big".
    if (char* dot = strrchr(name, '.'))
        *dot = 0;
    dialog.m_strName = name;
    char type[128];
    browserKindText(entry->kind, type, sizeof type);
    dialog.m_strType = type;
    dialog.m_dWidth = entry->width;
    dialog.m_dHeight = entry->height;
    dialog.m_nStitches = entry->stitches;
    dialog.m_nColours = entry->colours;
    dialog.m_nColourChanges = entry->colourChanges;
    // Worked out from the entry's stored summary when the dialog is opened, unlike the other
    // measures, which are copied from the entry.
    dialog.m_dThreadLength = browserThreadLength(entry->kind, entry->summary, entry->summarySize);
    dialog.m_created = CTime(entry->created);
    dialog.m_saved = CTime(entry->saved);
    dialog.m_strComment1 = entry->comment1;
    dialog.m_strComment2 = entry->comment2;
    dialog.DoModal();
}

void CDesignBrowserListWnd::OnDestroy()
{
    CWnd::OnDestroy();
    delete m_pBackBuffer;
    // Cleared so that the destructor doesn't free the buffer a second time and a late Redraw finds
    // nothing to draw into.
    m_pBackBuffer = NULL;
}
