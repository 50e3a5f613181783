// The motif editor's tile list: its column of tiles, scrolling, mouse, tooltip and menu, and the
// removal of entries (CMotEditListBaseWnd); the motif tiles, tips and menu of the list of open
// motifs (CMotEditListWnd). The list's commands are in moteditlist_cmd.cpp.
#include "editors/motif/moteditlist.h"

#include <algorithm>
#include <cstring>

#include "Zuvo/res/resource.h"
#include "Zuvo/services/designoptions.h"
#include "editors/library/libdlg.h"
#include "editors/library/libentrydlg.h"
#include "editors/motif/moteditwnd.h"
#include "editors/motif/motifdoc.h"
#include "editors/motif/motlistmath.h"
#include "editors/pattern/listtile.h"
#include "editors/pattern/pateditwnd.h"
#include "editors/pattern/patlistmath.h"
#include "elements/dudlist.h"
#include "elements/ply.h"

namespace
{
// The editor's one list: the text height of the name strip and the last mouse point.
int textHeight = 0;
// Starts outside the client area. OnMouseMove compares each point with this one, so a repeated
// move message at the same spot does not set the tip again.
POINT lastMouse = {-1, -1};

// The window the design frame creates in the dialog's work pane.
const char* const kDesignWindowName = "DesignWnd";
} // namespace

// The subclass map chains to this one, so CMotEditListWnd adds its three commands and inherits the
// window handling from here.
BEGIN_MESSAGE_MAP(CMotEditListBaseWnd, CWnd)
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
ON_MESSAGE(kMotMsgRender, OnRedrawMessage)
END_MESSAGE_MAP()

CMotEditListBaseWnd::CMotEditListBaseWnd()
    : m_nCurrent(-1), m_nHovered(-1), m_pBar(NULL), m_hBack(NULL), m_hTile(NULL), m_bBarShown(0),
      m_nScroll(0), m_nMenuIndex(-1), m_nPressed(-1)
{
}

// After OnDestroy the bar and both bitmaps are already null and nothing is freed twice. The
// deletes matter for an object whose window never went through OnDestroy.
CMotEditListBaseWnd::~CMotEditListBaseWnd()
{
    // The items are the subclass's (freed by DeleteAll while the window existed).
    m_entries.RemoveAll();
    delete m_pBar;
    if (m_hBack != NULL)
        DeleteObject(m_hBack);
    if (m_hTile != NULL)
        DeleteObject(m_hTile);
}

// The picture ends two pixels above the name strip: with a text height of 13 it covers rows 0 to
// 70 of the 85-pixel tile, and the strip drawn by the subclass starts at 72.
void CMotEditListBaseWnd::DrawTile(void*, HDC dc, int width, int height, BOOL selected, BOOL pressed,
                                   BOOL hot)
{
    const RECT tile = {0, 0, width, height};
    const RECT picture = {0, 0, width, 83 - textHeight};
    listTileFace(dc, tile, picture, selected, pressed, hot);
}

int CMotEditListBaseWnd::BuildMenu(int, CMenu*, CMenu**)
{
    return 0;
}

void CMotEditListBaseWnd::GetTipText(CString& out, int)
{
    out = "TEST";
}

void CMotEditListBaseWnd::DeleteAll() {}

// The removed item itself is not freed here, so an override that owns it must fetch the pointer
// before calling this and delete it afterwards.
void CMotEditListBaseWnd::RemoveItem(int index)
{
    // Taken before the removal: the rule for the new current entry is given the old count.
    const int n = GetCount();
    if (index < 0 || index >= n)
        return;
    m_entries.RemoveAt(index);
    const int was = m_nCurrent;
    m_nCurrent = motListCurrentAfterRemoval(was, index, n);
    if (was == index) {
        Layout(-1);
        // Goes out while the removed item still exists, so the design window is told of its
        // successor, or of null for an emptied list, before the subclass deletes the item.
        sendCurrent(m_nCurrent >= 0 ? GetItem(m_nCurrent) : NULL);
    } else if (was > index) {
        // The tiles below the removed one move up by one pitch, and taking the same amount off the
        // offset keeps the same tiles in view.
        m_nScroll -= kPatListPitch;
        Layout(-1); // clamps the scroll
    } else {
        Layout(-1);
    }
}

// Looks the window up afresh on each call, from list to dialog to pane to design window, and gives
// null as soon as one of them is missing. Callers have to test the result.
CWnd* CMotEditListBaseWnd::designWindow() const
{
    HWND dialog = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    HWND pane = dialog != NULL ? ::GetDlgItem(dialog, kMotIdFrame) : NULL;
    HWND design = pane != NULL ? ::FindWindowExA(pane, NULL, NULL, kDesignWindowName) : NULL;
    return design != NULL ? CWnd::FromHandle(design) : NULL;
}

// SendMessage returns after the design window has handled the change, so the caller may delete the
// previous item next. Without a design window nothing is sent.
void CMotEditListBaseWnd::sendCurrent(void* item)
{
    if (CWnd* design = designWindow())
        design->SendMessage(kMotMsgSetMotif, 0, (LPARAM)item);
}

int CMotEditListBaseWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // Set before a tile is drawn or hit-tested, since both take the height of the name strip from
    // it.
    textHeight = libDlgTextHeight(NULL);
    lastMouse = {-1, -1};
    m_pBar = listCreateBarAndTip(this, &m_tip);
    m_bBarShown = 0;
    return 0;
}

// DeleteAll has to be called from here and not from the base destructor: by then the subclass part
// is gone and the virtual call would reach the empty base version, leaking the items.
void CMotEditListBaseWnd::OnDestroy()
{
    CWnd::OnDestroy();
    DeleteAll(); // the subclass frees its items while the window still exists
    if (m_hBack != NULL)
        DeleteObject(m_hBack);
    if (m_hTile != NULL)
        DeleteObject(m_hTile);
    // Cleared so that the destructor does not delete the handles again and a late Redraw returns
    // early.
    m_hBack = m_hTile = NULL;
    if (m_pBar != NULL && m_pBar->m_hWnd != NULL)
        m_pBar->DestroyWindow();
    delete m_pBar;
    m_pBar = NULL;
}

// Claims the background as erased. OnPaint copies the finished back buffer, and erasing first
// would make the list flicker.
BOOL CMotEditListBaseWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

int CMotEditListBaseWnd::usableWidth() const
{
    return listUsableWidth(m_hWnd, m_bBarShown);
}

int CMotEditListBaseWnd::HitTest(CPoint point) const
{
    return patListHitTest(point.x, point.y, usableWidth(), m_nScroll, textHeight, GetCount());
}

// The back buffer follows the client size and is made anew each time, while the tile bitmap has a
// fixed size and is made once. Layout comes last because it redraws into the new buffer.
void CMotEditListBaseWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_hBack != NULL)
        DeleteObject(m_hBack);
    // Cleared before the size test, so that an empty client area leaves null, which Redraw
    // accepts, and not a deleted handle.
    m_hBack = NULL;
    HDC client = ::GetDC(m_hWnd);
    if (cx > 0 && cy > 0)
        m_hBack = CreateCompatibleBitmap(client, cx, cy);
    if (m_hTile == NULL)
        m_hTile = CreateCompatibleBitmap(client, kPatListTile, kPatListTile);
    ::ReleaseDC(m_hWnd, client);
    if (m_pBar != NULL && m_pBar->m_hWnd != NULL) {
        const int s = GetSystemMetrics(SM_CYVSCROLL);
        m_pBar->MoveWindow(cx - s, 0, s, cy, TRUE);
    }
    Layout(-1);
}

void CMotEditListBaseWnd::Layout(int position)
{
    if (m_pBar == NULL || m_pBar->m_hWnd == NULL)
        return;
    RECT c;
    GetClientRect(&c);
    // The old range is read before it is replaced below; the layout needs it to keep the distance
    // from the column's end when position is -1.
    SCROLLINFO old = {sizeof old, SIF_RANGE, 0, 0, 0, 0, 0};
    m_pBar->GetScrollInfo(&old);
    const MotListBar bar =
        motListLayout(GetCount(), c.bottom - c.top, m_nScroll, old.nMin, old.nMax, position);
    // Stored before Redraw, because usableWidth and with it the drawing and hit testing depend on
    // whether the bar takes up room.
    m_bBarShown = bar.shown;
    m_nScroll = bar.scroll;
    if (bar.shown) {
        m_pBar->ShowWindow(SW_SHOW);
        SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, bar.max, (UINT)bar.page, bar.scroll,
                         0};
        m_pBar->SetScrollInfo(&si, TRUE);
        m_pBar->Invalidate();
    } else {
        m_pBar->ShowWindow(SW_HIDE);
    }
    Redraw(-1, -1);
}

// Works out the new offset in 64 bits, so that adding a page to a large position cannot overflow,
// and clamps it afterwards. A line step is a quarter of a page: with a page of 400 it moves 100
// pixels.
void CMotEditListBaseWnd::scrollBy(UINT code, long long position)
{
    if (m_pBar == NULL || m_pBar->m_hWnd == NULL)
        return;
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    m_pBar->GetScrollInfo(&si);
    long long pos = si.nPos;
    const long long page = si.nPage;
    switch (code) {
    case SB_LINEUP:
        pos -= page / 4;
        break;
    case SB_LINEDOWN:
        pos += page / 4;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        pos = position;
        break;
    // The end of a scroll action carries no new position, so the redraw is spared.
    case SB_ENDSCROLL:
        return;
    default:
        break;
    }
    // The steps above may leave the range: from position 50 with a page of 400, a page up gives
    // -350.
    m_nScroll = motListClampToBar(pos, si.nMin, si.nMax, (int)si.nPage);
    m_pBar->SetScrollPos(m_nScroll, TRUE);
    Redraw(-1, -1);
    // Paints at once, so that the tiles keep up with the thumb while it is being dragged.
    UpdateWindow();
}

void CMotEditListBaseWnd::OnVScroll(UINT code, UINT thumb, CScrollBar*)
{
    // The thumb's position is read from the bar, 32 bits wide; the message carries 16.
    SCROLLINFO si = {sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    if (m_pBar != NULL && m_pBar->m_hWnd != NULL)
        m_pBar->GetScrollInfo(&si);
    scrollBy(code, patThumbPosition(thumb, si.nTrackPos));
}

// Both arguments are entry indexes, -1 for none. The pressed and hot looks are not remembered, so
// the next call with -1 removes them; the current tile comes from m_nCurrent.
void CMotEditListBaseWnd::Redraw(int pressed, int hot)
{
    if (m_hWnd == NULL || m_hBack == NULL || m_hTile == NULL)
        return;
    RECT c;
    GetClientRect(&c);
    listDrawTiles(
        m_hWnd, m_hBack, m_hTile, usableWidth(), c.bottom - c.top, GetCount(), m_nScroll, [&](HDC dc, int i) {
            DrawTile(m_entries[i], dc, kPatListTile, kPatListTile, i == m_nCurrent, i == pressed, i == hot);
        });
    Invalidate(FALSE);
}

// Copies the buffer and draws no tiles, so a changed item or state stays invisible until Redraw
// has run.
void CMotEditListBaseWnd::OnPaint()
{
    listPaintBackBuffer(m_hWnd, m_hBack, usableWidth());
}

LRESULT CMotEditListBaseWnd::OnRedrawMessage(WPARAM, LPARAM)
{
    Redraw(-1, -1);
    return 0;
}

// A press just marks the tile. The choice is made in OnLButtonUp when the button is released over
// the same tile, so sliding off it before letting go cancels the click.
void CMotEditListBaseWnd::OnLButtonDown(UINT flags, CPoint point)
{
    if (CWnd* design = designWindow())
        design->SetFocus();
    const int i = HitTest(point);
    if (i < 0)
        return;
    m_nPressed = i;
    Redraw(i, -1);
    CWnd::OnLButtonDown(flags, point);
}

void CMotEditListBaseWnd::OnLButtonUp(UINT flags, CPoint point)
{
    // The tile is found before scrolling, since afterwards the same point may lie over another
    // one.
    const int i = HitTest(point);
    if (i < 0 || i != m_nPressed)
        return;
    RECT c;
    GetClientRect(&c);
    const int to = patListScrollToShow(i, m_nScroll, c.bottom - c.top);
    if (to != m_nScroll)
        scrollBy(SB_THUMBPOSITION, to);
    // A click on the tile that is already current may scroll it into view but sends no message.
    if (i != m_nCurrent) {
        m_nCurrent = i;
        Redraw(-1, -1);
        sendCurrent(m_entries[i]);
    }
    CWnd::OnLButtonUp(flags, point);
}

void CMotEditListBaseWnd::OnMouseMove(UINT flags, CPoint point)
{
    // Windows drops a leave request once it has been served, so it is renewed with each move;
    // otherwise OnMouseLeave would not clear the hot tile the next time.
    TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, m_hWnd, 0};
    TrackMouseEvent(&tme);
    const int i = HitTest(point);
    if ((flags & MK_LBUTTON) && i >= 0 && i == m_nPressed)
        Redraw(i, -1);
    else
        Redraw(-1, i);
    if (i < 0) {
        m_tip.Activate(FALSE);
        return;
    }
    m_tip.Activate(TRUE);
    if (point.x != lastMouse.x || point.y != lastMouse.y) {
        // The text is asked for when the pointer reaches another tile than the last one.
        // m_nHovered outlasts a gap between tiles, so coming back to the same tile keeps its text,
        // and ResetHover forces a new one.
        if (i != m_nHovered) {
            CString text;
            GetTipText(text, i);
            if (!text.IsEmpty())
                listSetTipText(&m_tip, this, text);
        }
        lastMouse = {point.x, point.y};
        m_nHovered = i;
    }
    CWnd::OnMouseMove(flags, point);
}

void CMotEditListBaseWnd::OnMouseLeave()
{
    Redraw(-1, -1);
}

void CMotEditListBaseWnd::OnRButtonDown(UINT flags, CPoint point)
{
    if (GetCount() > 0) {
        // Kept after the menu closes, because the chosen command arrives as a later message and
        // its handler reads the entry from here. It is -1 for a click beside the tiles.
        m_nMenuIndex = HitTest(point);
        CMenu menu;
        CMenu* sub = NULL;
        if (BuildMenu(m_nMenuIndex, &menu, &sub) != 0 && sub != NULL) {
            POINT at = {point.x, point.y};
            ::ClientToScreen(m_hWnd, &at);
            sub->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, this);
        }
        Redraw(-1, -1);
    }
    CWnd::OnRButtonDown(flags, point);
}

CString CMotEditListBaseWnd::GetToolTipText() const
{
    CString text;
    m_tip.GetText(text, const_cast<CMotEditListBaseWnd*>(this));
    return text;
}

BOOL CMotEditListBaseWnd::PreTranslateMessage(MSG* msg)
{
    // The tooltip control does its timing from the mouse messages relayed to it; without this no
    // tip would appear.
    if (msg->message == WM_MOUSEMOVE && m_tip.m_hWnd != NULL)
        m_tip.RelayEvent(msg);
    return CWnd::PreTranslateMessage(msg);
}

// The list of open motifs.

BEGIN_MESSAGE_MAP(CMotEditListWnd, CMotEditListBaseWnd)
ON_COMMAND(kMotListDeleteFile, OnDeleteFile)
ON_COMMAND(kMotListSaveAs, OnSaveAs)
ON_COMMAND(kMotListCloseAll, OnCloseAll)
END_MESSAGE_MAP()

CMotEditListWnd::~CMotEditListWnd()
{
    // Motifs still listed when the window was never created or destroyed.
    for (int i = 0; i < GetCount(); i++)
        delete GetMotif(i);
    m_entries.RemoveAll();
}

// Draws the base tile, then a white sheet in the motif's proportions with its plies as one-pixel
// lines, then the file title. A null item leaves the tile context untouched.
void CMotEditListWnd::DrawTile(void* item, HDC dc, int width, int height, BOOL selected, BOOL pressed,
                               BOOL hot)
{
    MotifDoc* m = (MotifDoc*)item;
    if (m == NULL)
        return;
    CMotEditListBaseWnd::DrawTile(item, dc, width, height, selected, pressed, hot);
    RECT inner = {0, 0, width, 83 - textHeight};
    InflateRect(&inner, -6, -6);
    const double k = optDisplayPixelsPerMm();
    RECT fitted;
    // The sheet is fitted into the picture less six pixels on each side. With a text height of 13
    // that is 73 by 58 pixels.
    libDlgFitAspect(&fitted, patCanvasTrunc(k * m->m_dWidth), patCanvasTrunc(k * m->m_dHeight), inner);
    patFillRect(dc, RGB(255, 255, 255), fitted);
    if (!selected && !pressed)
        listTileSunken(dc, fitted);
    if (m->m_pElements != NULL) {
        const MotTileMap map =
            motListTileMap(fitted.left, fitted.top, fitted.right, fitted.bottom, m->m_dWidth, m->m_dHeight);
        // Keeps parts of the motif beyond its canvas from running over the frame and the name
        // strip.
        HRGN clip = CreateRectRgnIndirect(&fitted);
        SelectClipRgn(dc, clip);
        for (POSITION pos = m->m_pElements->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)m->m_pElements->GetNext(pos);
            if (e == NULL || !e->IsKindOf(RUNTIME_CLASS(CPly)))
                continue;
            CPly* ply = (CPly*)e;
            // Colours above 255 use entry 255, which keeps the palette index at 767 at most.
            const UINT c = std::min<UINT>(ply->GetColor(), 255);
            HPEN pen = CreatePen(PS_SOLID, 1,
                                 RGB(m->m_Palette[3 * c], m->m_Palette[3 * c + 1], m->m_Palette[3 * c + 2]));
            HGDIOBJ old = SelectObject(dc, pen);
            for (int q = 0; q < ply->GetKnotCount(); q++) {
                const CPointD p = ply->GetKnot(q);
                int px, py;
                motListTilePoint(map, p.x, p.y, &px, &py);
                if (q == 0)
                    MoveToEx(dc, px, py, NULL);
                else
                    LineTo(dc, px, py);
            }
            // The pen is taken out of the context first, as GDI does not delete an object that is
            // still selected.
            SelectObject(dc, old);
            DeleteObject(pen);
        }
        // The clip has to go before the title is drawn, since the strip lies outside it.
        SelectClipRgn(dc, NULL);
        DeleteObject(clip);
    }
    char title[260];
    libEntryFileTitle(m->m_szFileName, title, sizeof title);
    RECT strip = {0, height - textHeight, width, height};
    DrawTextA(dc, title, -1, &strip, DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_SINGLELINE);
}

// The sub-menu belongs to the menu object of the caller, which must keep that object until
// tracking ends. An index of -1 finds no motif and greys both saving and deleting, leaving closing
// available.
int CMotEditListWnd::BuildMenu(int index, CMenu* menu, CMenu** sub)
{
    if (!menu->LoadMenu(IDR_EDITOR_MENU))
        return 0;
    *sub = menu->GetSubMenu(0);
    if (*sub == NULL)
        return 0;
    // These three entries of the shared resource have no handler in this window's message map.
    for (UINT id : {2241u, 2242u, 2244u})
        (*sub)->DeleteMenu(id, MF_BYCOMMAND);
    const MotifDoc* m = GetMotif(index);
    if (m == NULL)
        (*sub)->EnableMenuItem(kMotListSaveAs, MF_BYCOMMAND | MF_GRAYED);
    if (m == NULL || !m->m_bHasFileName)
        (*sub)->EnableMenuItem(kMotListDeleteFile, MF_BYCOMMAND | MF_GRAYED);
    return 1;
}

void CMotEditListWnd::GetTipText(CString& out, int index)
{
    MotifDoc* m = GetMotif(index);
    out = m != NULL ? m->GetDescription() : CString();
}

// Leaves m_nCurrent, the scroll offset and the design window as they are; a caller that keeps the
// window in use has to reset them, as OnCloseAll does.
void CMotEditListWnd::DeleteAll()
{
    for (int i = 0; i < GetCount(); i++)
        delete GetMotif(i);
    m_entries.RemoveAll();
}

// The pointer is fetched first because the base call drops the entry, and deleted last because the
// design window may show this motif until that call has sent it another.
void CMotEditListWnd::RemoveItem(int index)
{
    MotifDoc* m = GetMotif(index);
    if (m == NULL)
        return;
    CMotEditListBaseWnd::RemoveItem(index);
    delete m;
}
