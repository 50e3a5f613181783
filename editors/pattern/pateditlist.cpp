// The pattern list window: its tiles, scrolling, mouse and tooltip, and the removal of entries.
#include "editors/pattern/pateditlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Zuvo/res/resource.h"
#include "Zuvo/services/stringload.h"
#include "editors/library/libdlg.h"
#include "editors/pattern/listtile.h"
#include "editors/pattern/pateditframe.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/patgdidevice.h"
#include "editors/pattern/patlistmath.h"
#include "engine/records/path.h"
#include "platform/designoptions.h"
#include "platform/mfc/winapp.h"

// Shows the open patterns as a column of tiles and keeps the entries, the current index and the
// scroll position. Redraw renders the tiles into the back buffer, and painting only shows that
// bitmap, so a change of state becomes visible through Redraw. AppendPattern also serves as the
// refresh step: called with null, it works out the scroll range again and redraws after an entry
// was removed or the current index was set. Clicks and removals report the new current pattern to
// the dialog, while a message from the dialog sets the index without an answer.
IMPLEMENT_DYNCREATE(CPatEditListWnd, CWnd)

namespace
{
// One list window exists at a time.
HBITMAP tileBitmap = NULL;
// Height of a line of text, measured once in OnCreate; it sizes the title strip of the tiles and
// goes into hit testing as well.
int textHeight = 0;
// Decides the usable width of the tiles, so it has to be up to date before Redraw or HitTest runs.
int barShown = 0;
// The tile on which the left button last went down. It is not cleared on release; the next press
// on a tile replaces it.
int pressedIndex = -1;
int hoveredIndex = -1;
POINT lastMouse = {-1, -1};
int menuIndex = -1;
PatEditPattern* copyBuffer = NULL;

const UINT kStrTip = 18086;
const UINT kStrSaveQuestion = 18087;

// The file title of a path: no folder, no extension.
CString fileTitle(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c != 0; c++)
        if (*c == '\\' || *c == '/' || *c == ':')
            name = c + 1;
    CString title = name;
    const int dot = title.ReverseFind('.');
    // A dot in first place is kept as part of the name: "rose.v2.pat" gives "rose.v2", but ".pat"
    // stays ".pat".
    return dot > 0 ? title.Left(dot) : title;
}

// The file name with its extension.
const char* fileName(const char* path)
{
    const char* name = path;
    for (const char* c = path; *c != 0; c++)
        if (*c == '\\' || *c == '/' || *c == ':')
            name = c + 1;
    return name;
}
} // namespace

BEGIN_MESSAGE_MAP(CPatEditListWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSELEAVE()
ON_MESSAGE(kPatMsgSetPattern, OnSetCurrent)
ON_COMMAND(kPatListCopy, OnCopyPattern)
ON_COMMAND(kPatListPaste, OnPastePattern)
ON_COMMAND(kPatListDeleteFile, OnDeleteFile)
ON_COMMAND(kPatListSize, OnSizePattern)
ON_COMMAND(kPatListSaveAs, OnSaveAs)
ON_COMMAND(kPatListCloseAll, OnCloseAll)
END_MESSAGE_MAP()

CPatEditListWnd::CPatEditListWnd() : m_nCurrent(-1), m_nScroll(0), m_pBar(NULL), m_hBack(NULL) {}

CPatEditListWnd::~CPatEditListWnd()
{
    for (int i = 0; i < m_entries.GetSize(); i++)
        delete m_entries[i];
    m_entries.RemoveAll();
    delete copyBuffer;
    copyBuffer = NULL;
    // OnDestroy leaves the bar and the bitmap null, so these deletions only matter when the object
    // goes without its window having been destroyed first.
    delete m_pBar;
    if (m_hBack != NULL)
        DeleteObject(m_hBack);
}

int CPatEditListWnd::MenuIndex()
{
    return menuIndex;
}

void CPatEditListWnd::SetMenuIndex(int i)
{
    menuIndex = i;
}

PatEditPattern* CPatEditListWnd::GetCopyBuffer() const
{
    return copyBuffer;
}

void CPatEditListWnd::SetCopyBuffer(PatEditPattern* pattern)
{
    // Setting the pattern that is already held must not delete it, or the buffer would keep a
    // dangling pointer.
    if (copyBuffer != pattern)
        delete copyBuffer;
    copyBuffer = pattern;
}

BOOL CPatEditListWnd::ScrollBarShown() const
{
    return barShown;
}

PatEditPattern* CPatEditListWnd::GetPattern(int i) const
{
    // An index of -1 gives null, so the "no tile" value of the menu index can be passed in
    // directly.
    return i >= 0 && i < m_entries.GetSize() ? m_entries[i] : NULL;
}

int CPatEditListWnd::indexOf(const PatEditPattern* p) const
{
    // Only the pointers are compared and p is never read, so this may be asked about a pattern
    // that has been deleted meanwhile.
    for (int i = 0; i < m_entries.GetSize(); i++)
        if (m_entries[i] == p)
            return i;
    return -1;
}

PatEditPattern* CPatEditListWnd::menuPattern() const
{
    return GetPattern(menuIndex);
}

LRESULT CPatEditListWnd::sendToDialog(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a window or a parent the message is dropped and the result is 0.
    HWND parent = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    return parent != NULL ? ::SendMessageA(parent, message, wParam, lParam) : 0;
}

void CPatEditListWnd::sendToCanvas(UINT message)
{
    if (CPatEditDesignWnd* canvas = patDialogCanvas(m_hWnd))
        canvas->SendMessage(message, 0, 0);
}

int CPatEditListWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    HDC screen = ::GetDC(NULL);
    SIZE size = {0, 0};
    // Only the height of this sample is used.
    GetTextExtentPoint32A(screen, "WWWy", 4, &size);
    ::ReleaseDC(NULL, screen);
    textHeight = size.cy;
    m_pBar = listCreateBarAndTip(this, &m_tip);
    barShown = 0;
    // These variables outlive a window, so a newly created one has to clear what the last one
    // left.
    pressedIndex = hoveredIndex = menuIndex = -1;
    lastMouse = {-1, -1};
    return 0;
}

void CPatEditListWnd::OnDestroy()
{
    if (m_pBar != NULL && m_pBar->m_hWnd != NULL)
        m_pBar->DestroyWindow();
    delete m_pBar;
    // The pointer and the handles below are set to null because the destructor runs later and
    // would otherwise free them a second time.
    m_pBar = NULL;
    if (m_hBack != NULL)
        DeleteObject(m_hBack);
    m_hBack = NULL;
    if (tileBitmap != NULL)
        DeleteObject(tileBitmap);
    tileBitmap = NULL;
    CWnd::OnDestroy();
}

BOOL CPatEditListWnd::OnEraseBkgnd(CDC*)
{
    // Reports the background as done, which avoids flicker before the back buffer is copied over
    // it.
    return TRUE;
}

int CPatEditListWnd::usableWidth() const
{
    return listUsableWidth(m_hWnd, barShown);
}

int CPatEditListWnd::HitTest(CPoint point) const
{
    return patListHitTest(point.x, point.y, usableWidth(), m_nScroll, textHeight, GetCount());
}

void CPatEditListWnd::drawTile(HDC dc, PatEditPattern* p, BOOL selected, BOOL pressed, BOOL hot)
{
    // The coordinates start at (0, 0) for each tile, since the drawing goes to a bitmap of one
    // tile's size; the place in the column plays no part here.
    RECT tile = {0, 0, kPatListTile, kPatListTile};
    RECT picture = {0, 0, kPatListTile, 83 - textHeight};
    RECT strip = {0, kPatListTile - textHeight, kPatListTile, kPatListTile};
    listTileFace(dc, tile, picture, selected, pressed, hot);
    RECT inner = picture;
    InflateRect(&inner, -6, -6);
    RECT fitted;
    libDlgFitAspect(&fitted, patCanvasTrunc(p->m_dWidth * p->m_dZoom),
                    patCanvasTrunc(p->m_dHeight * p->m_dZoom), inner);
    patFillRect(dc, RGB(255, 255, 255), fitted);
    if (!selected && !pressed)
        listTileSunken(dc, fitted);
    const double k = CPatEditDesignWnd::ScreenScale();
    const double fw = fitted.right - fitted.left, fh = fitted.bottom - fitted.top;
    // The zoom is divided by k because drawing multiplies by it again. A fitted box of 60 pixels,
    // k = 2 and a pattern of 30 mm give 60 / 2 / 30 = 1, and 2 * 30 * 1 is 60 pixels again.
    double zoom = std::min(fw / k / p->m_dWidth, fh / k / p->m_dHeight);
    // A pattern with zero width or height makes the division infinite or NaN; zoom 0 then draws it
    // all at one point.
    if (!std::isfinite(zoom) || zoom < 0)
        zoom = 0;
    if (p->m_pElements != NULL) {
        CPatGdiDevice device(dc);
        PatDrawContext context;
        context.Set(&device, 0, fitted.left, fitted.top, zoom, p->m_dWidth, p->m_dHeight);
        context.scale = k;
        HRGN clip = CreateRectRgnIndirect(&fitted);
        // Elements may reach past the pattern's edge; the clip keeps them off the tile's frame and
        // title.
        SelectClipRgn(dc, clip);
        for (POSITION pos = p->m_pElements->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)p->m_pElements->GetNext(pos);
            if (e != NULL)
                e->DrawInEditor(&context, R2_COPYPEN);
        }
        // The clip has to go before the title is drawn, as the strip lies outside the fitted box.
        // The device context works with its own copy of the region, so the handle is ours to
        // delete.
        SelectClipRgn(dc, NULL);
        DeleteObject(clip);
    }
    const int rows = p->GetRowCount();
    for (int i = 0; i < rows; i++) {
        const Path* row = p->m_pLines->rows[i];
        if (row == NULL || row->points == NULL)
            continue;
        // The first and last points of a row are not needles and are left out.
        for (int q = 1; q < row->count - 1; q++) {
            // Points are in tenths of a millimetre. Y is measured from the bottom and turned back
            // two lines below: y = 50 in a pattern 30 mm high gives Y = 25, drawn 5 mm below the
            // top.
            const double Y = p->m_dHeight - row->points[q].y / 10.0;
            const int px = patCanvasTrunc(fitted.left + k * (row->points[q].x / 10.0) * zoom);
            const int py = patCanvasTrunc(fitted.top + zoom * (p->m_dHeight - Y) * k);
            SetPixel(dc, px, py, RGB(0, 255, 0));
        }
    }
    CString title = fileTitle(p->GetName());
    DrawTextA(dc, title, title.GetLength(), &strip, DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_SINGLELINE);
}

// The two indices hold for this drawing only and are not stored; -1 means no tile in that state.
void CPatEditListWnd::Redraw(int pressed, int hot)
{
    if (m_hWnd == NULL)
        return;
    RECT c;
    GetClientRect(&c);
    const int w = usableWidth(), h = c.bottom - c.top;
    if (m_hBack != NULL)
        DeleteObject(m_hBack);
    if (tileBitmap != NULL)
        DeleteObject(tileBitmap);
    HDC client = ::GetDC(m_hWnd);
    // An empty area is caught here because CreateCompatibleBitmap answers a zero size with a 1 x 1
    // monochrome bitmap rather than a failure. The null handle then ends the drawing below.
    m_hBack = w > 0 && h > 0 ? CreateCompatibleBitmap(client, w, h) : NULL;
    tileBitmap = CreateCompatibleBitmap(client, kPatListTile, kPatListTile);
    if (m_hBack == NULL || tileBitmap == NULL) {
        ::ReleaseDC(m_hWnd, client);
        return;
    }
    ::ReleaseDC(m_hWnd, client);
    listDrawTiles(m_hWnd, m_hBack, tileBitmap, w, h, GetCount(), m_nScroll, [&](HDC dc, int i) {
        drawTile(dc, m_entries[i], i == m_nCurrent, i == pressed, i == hot);
    });
    Invalidate(FALSE);
    // Paints at once instead of waiting for the message queue, so press and hover states keep up
    // with the mouse.
    UpdateWindow();
}

void CPatEditListWnd::OnPaint()
{
    listPaintBackBuffer(m_hWnd, m_hBack, usableWidth());
}

void CPatEditListWnd::scrollTo(long long pos, BOOL redraw)
{
    // Without a bar the range stays 0 to 0.
    SCROLLINFO si = {sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (m_pBar != NULL && m_pBar->m_hWnd != NULL)
        m_pBar->GetScrollInfo(&si);
    m_nScroll = patListClampScroll(pos < si.nMin ? si.nMin : pos, si.nMax);
    if (redraw && m_pBar != NULL && m_pBar->m_hWnd != NULL)
        m_pBar->SetScrollPos(m_nScroll, TRUE);
}

void CPatEditListWnd::showTile(int i)
{
    RECT c;
    GetClientRect(&c);
    const int to = patListScrollToShow(i, m_nScroll, c.bottom - c.top);
    if (to != m_nScroll)
        scrollTo(to, TRUE);
}

void CPatEditListWnd::AppendPattern(PatEditPattern* pattern)
{
    // A null pattern skips only this block; the scroll range, the bar and the tiles are still
    // brought up to date.
    if (pattern != NULL) {
        m_entries.Add(pattern);
        m_nCurrent = GetCount() - 1;
    }
    if (m_hWnd == NULL)
        return;
    RECT c;
    GetClientRect(&c);
    const int total = patListTotalHeight(GetCount()), ch = c.bottom - c.top;
    if (ch < total && m_pBar != NULL) {
        barShown = 1;
        m_pBar->ShowWindow(SW_SHOW);
        // The position is the pixel row at the window's top edge, so the range ends at the total
        // less the client height: 1000 pixels of tiles in a window of 400 scroll from 0 to 600.
        SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_POS, 0, total - ch, 425, m_nScroll, 0};
        m_pBar->SetScrollInfo(&si, TRUE);
        // This comes after the new range is set, because scrollTo clamps to the range it reads
        // from the bar.
        if (m_nCurrent >= 0)
            showTile(m_nCurrent);
    } else {
        m_nScroll = 0;
        barShown = 0;
        if (m_pBar != NULL)
            m_pBar->ShowWindow(SW_HIDE);
    }
    // Drawn last, since the tiles' width depends on whether the bar is shown.
    Redraw(-1, -1);
}

void CPatEditListWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_pBar != NULL && m_pBar->m_hWnd != NULL) {
        const int s = GetSystemMetrics(SM_CYVSCROLL);
        m_pBar->MoveWindow(cx - s, 0, s, cy, TRUE);
        const int total = patListTotalHeight(GetCount());
        if (total > cy) {
            barShown = 1;
            m_pBar->ShowWindow(SW_SHOW);
            SCROLLINFO old = {sizeof old, SIF_RANGE, 0, 0, 0, 0, 0};
            m_pBar->GetScrollInfo(&old);
            // Moves the position by the change in the range's length, which keeps the lower edge
            // of the view in place. With 1000 pixels of tiles and a height going from 400 to 500,
            // the range shrinks from 600 to 500 and a scroll of 550 becomes 450: the lower edge
            // stays at 950. The clamp below catches positions near the top.
            long long scroll = (long long)m_nScroll + (total - cy) - (old.nMax - old.nMin);
            m_nScroll = patListClampScroll(scroll, total - cy);
            SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_POS, 0, total - cy, 0, m_nScroll, 0};
            m_pBar->SetScrollInfo(&si, TRUE);
            m_pBar->Invalidate();
        } else {
            barShown = 0;
            m_pBar->ShowWindow(SW_HIDE);
            m_nScroll = 0;
        }
    }
    // The back buffer has the size of the client area, so it must be made anew even when the
    // scroll position did not change.
    Redraw(-1, -1);
}

void CPatEditListWnd::OnVScroll(UINT code, UINT thumb, CScrollBar*)
{
    if (m_pBar == NULL || m_pBar->m_hWnd == NULL)
        return;
    // The thumb's position is read from the bar, 32 bits wide.
    SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_POS | SIF_TRACKPOS, 0, 0, 0, 0, 0};
    m_pBar->GetScrollInfo(&si);
    // 64 bits wide, so adding or taking off a page cannot overflow before the clamp.
    long long pos = m_nScroll;
    switch (code) {
    case SB_LINEUP:
        pos -= 10;
        break;
    case SB_LINEDOWN:
        pos += 10;
        break;
    case SB_PAGEUP:
        pos -= 425;
        break;
    case SB_PAGEDOWN:
        pos += 425;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = patThumbPosition(thumb, si.nTrackPos);
        break;
    default:
        break;
    }
    m_nScroll = patListClampScroll(std::max<long long>(pos, si.nMin), si.nMax);
    // During a drag the bar moves its own thumb; the position is written back with the other
    // codes, including the one that ends the drag.
    if (code != SB_THUMBTRACK)
        m_pBar->SetScrollPos(m_nScroll, TRUE);
    Redraw(-1, -1);
}

void CPatEditListWnd::OnLButtonDown(UINT flags, CPoint point)
{
    const int i = HitTest(point);
    if (i < 0)
        return;
    // The press alone changes no selection: that waits for a release on the same tile, so moving
    // away before letting go cancels the click.
    pressedIndex = i;
    Redraw(i, -1);
    CWnd::OnLButtonDown(flags, point);
}

void CPatEditListWnd::OnLButtonUp(UINT flags, CPoint point)
{
    const int i = HitTest(point);
    if (i < 0 || i != pressedIndex)
        return;
    showTile(i);
    if (i != m_nCurrent) {
        m_nCurrent = i;
        Redraw(-1, -1);
        // The call returns only after the dialog has handled the message, so m_nCurrent is set
        // first and a handler asking for the current index gets the new one.
        sendToDialog(kPatMsgSetPattern, (WPARAM)i, (LPARAM)m_entries[i]);
    }
    CWnd::OnLButtonUp(flags, point);
}

void CPatEditListWnd::setTipText(int i)
{
    PatEditPattern* p = GetPattern(i);
    if (p == NULL)
        return;
    const bool inch = optIsInchUnit() != 0;
    const char* number = inch ? "%0.3lf" : "%0.2lf";
    // Measures are held in millimetres: 50.8 is shown as 2.000 in inches and as 50.80 otherwise.
    const double f = inch ? 25.4 : 1.0;
    char format[300], filled[400];
    LoadStringDefault(kStrTip, format, sizeof format, "%%s\n%s x %s  %s");
    // The text is formatted in two passes. This one puts in the number formats and turns %%s into
    // %s, so the default becomes "%s", a new line, and "%0.2lf x %0.2lf  %0.2lf"; the next one
    // fills in the name and the measures. A text from the resources needs the same four places in
    // the same order.
    std::snprintf(filled, sizeof filled, format, number, number, number);
    char tip[400];
    std::snprintf(tip, sizeof tip, filled, p->GetName(), p->m_dWidth / f, p->m_dHeight / f,
                  p->m_dSpacing / f);
    listSetTipText(&m_tip, this, tip);
}

CString CPatEditListWnd::GetTipText() const
{
    CString text;
    m_tip.GetText(text, const_cast<CPatEditListWnd*>(this));
    return text;
}

void CPatEditListWnd::OnMouseMove(UINT flags, CPoint point)
{
    TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, m_hWnd, 0};
    // Leave tracking ends once the leave message has been sent, so it is requested again with each
    // move; without it the last hot tile would stay lit after the mouse has gone.
    TrackMouseEvent(&tme);
    const int i = HitTest(point);
    // With the button held, only the tile first pressed is drawn as pressed, and it returns to
    // that look when the mouse comes back to it.
    if ((flags & MK_LBUTTON) && i == pressedIndex)
        Redraw(i, -1);
    else
        Redraw(-1, i);
    if (i < 0) {
        m_tip.Activate(FALSE);
        return;
    }
    m_tip.Activate(TRUE);
    // Windows can send a mouse move although the pointer stands still. Such a message must not
    // count as movement, and the tooltip's text is replaced only on entering another tile.
    const bool moved = point.x != lastMouse.x || point.y != lastMouse.y;
    if (moved && i != hoveredIndex)
        setTipText(i);
    if (moved) {
        lastMouse = {point.x, point.y};
        hoveredIndex = i;
    }
    CWnd::OnMouseMove(flags, point);
}

void CPatEditListWnd::OnMouseLeave()
{
    Redraw(-1, -1);
}

HMENU CPatEditListWnd::LoadListMenu(const PatEditPattern* p, BOOL haveCopy)
{
    HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_EDITOR_MENU));
    HMENU sub = menu != NULL ? GetSubMenu(menu, 0) : NULL;
    if (sub == NULL) {
        if (menu != NULL)
            DestroyMenu(menu);
        return NULL;
    }
    // The six texts and the six commands are paired by offset, so both groups of numbers must stay
    // consecutive and in the same order. A text that cannot be loaded leaves the menu's own
    // wording.
    for (int k = 0; k < 6; k++) {
        char text[256];
        if (LoadStringBuf(IDS_PATTERN_COPY + k, text, sizeof text) > 0)
            ModifyMenuA(sub, kPatListCopy + k, MF_BYCOMMAND | MF_STRING, kPatListCopy + k, text);
    }
    if (p == NULL) {
        // Going by position reaches each item whatever its command number. Off the tiles only
        // Close All is then enabled again, while on a tile it is the one that is greyed.
        for (int k = 0; k < GetMenuItemCount(sub); k++)
            EnableMenuItem(sub, k, MF_BYPOSITION | MF_GRAYED);
        EnableMenuItem(sub, kPatListCloseAll, MF_BYCOMMAND | MF_ENABLED);
        return menu;
    }
    EnableMenuItem(sub, kPatListCloseAll, MF_BYCOMMAND | MF_GRAYED);
    if (!p->m_nHasFile)
        EnableMenuItem(sub, kPatListDeleteFile, MF_BYCOMMAND | MF_GRAYED);
    if (!haveCopy)
        EnableMenuItem(sub, kPatListPaste, MF_BYCOMMAND | MF_GRAYED);
    // A pattern with needles but no elements, or the reverse, can still be copied.
    if (p->GetElementCount() == 0 && p->GetNeedleCount() == 0)
        EnableMenuItem(sub, kPatListCopy, MF_BYCOMMAND | MF_GRAYED);
    return menu;
}

void CPatEditListWnd::OnRButtonDown(UINT, CPoint point)
{
    // Kept after this handler ends: the chosen command arrives as a message of its own and finds
    // its pattern through this index.
    menuIndex = HitTest(point);
    if (GetCount() == 0)
        return;
    HMENU menu = LoadListMenu(menuPattern(), copyBuffer != NULL);
    if (menu != NULL) {
        POINT at = {point.x, point.y};
        ::ClientToScreen(m_hWnd, &at);
        TrackPopupMenu(GetSubMenu(menu, 0), TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd, NULL);
        DestroyMenu(menu);
    }
    Redraw(-1, -1);
}

LRESULT CPatEditListWnd::OnSetCurrent(WPARAM index, LPARAM)
{
    const int i = (int)LOWORD(index);
    // 0xFFFF is the message's way of saying that no pattern is current.
    m_nCurrent = i == 0xFFFF ? -1 : i;
    // Refreshes the view and sends nothing back, so the dialog's message does not return to it.
    AppendPattern(NULL);
    return 0;
}

int CPatEditListWnd::RemoveEntry(int i)
{
    PatEditPattern* p = GetPattern(i);
    if (p == NULL)
        return 2;
    // An unmodified pattern is closed without a question and reported as IDYES.
    int answer = IDYES;
    if (p->m_nModified) {
        char question[300];
        LoadStringDefault(kStrSaveQuestion, question, sizeof question, "Save the changes to the pattern?");
        // The program's message boxes carry its own caption: the file's name heads the text.
        CString text = fileName(p->GetName());
        text += "\n\n";
        text += question;
        answer = AfxMessageBox(text, MB_ICONWARNING | MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return 2;
        if (answer == IDYES) {
            sendToDialog(kPatMsgSave, 0, (LPARAM)p);
            // The dialog may have closed another entry of the same file: the pattern is looked up
            // again by its pointer.
            i = indexOf(p);
            if (i < 0)
                return 2;
            if (!p->m_nHasFile)
                return 2;
        }
    }
    // Counted only after the save, which may itself have removed entries.
    const int oldCount = GetCount();
    m_entries.RemoveAt(i);
    // With five entries and entry 3 current, removing 1 moves the index to 2, and removing 3
    // leaves it at 3, now the following entry. Removing the last entry while it is current steps
    // back by one, which gives -1 when it was the only one.
    if (m_nCurrent >= i) {
        if (m_nCurrent == i) {
            if (i == oldCount - 1)
                m_nCurrent = oldCount - 2;
        } else {
            m_nCurrent--;
        }
    }
    if (m_nCurrent < 0) {
        AppendPattern(NULL);
        sendToDialog(kPatMsgSetPattern, 0xFFFF, 0);
    } else {
        // Goes back by one tile for the entry that is gone; AppendPattern then corrects the
        // position if the current tile is out of view.
        m_nScroll = std::max(0, m_nScroll - kPatListPitch);
        AppendPattern(NULL);
        sendToDialog(kPatMsgSetPattern, (WPARAM)m_nCurrent, (LPARAM)m_entries[m_nCurrent]);
    }
    // Deleted last, so the pattern is still valid while the dialog handles the change to another
    // one.
    delete p;
    return answer;
}

BOOL CPatEditListWnd::PreTranslateMessage(MSG* msg)
{
    // The tooltip control sees the mouse only through messages passed on to it, and only once its
    // window exists.
    if (msg->message == WM_MOUSEMOVE && m_tip.m_hWnd != NULL)
        m_tip.RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}
