/*
 * Runs a bar the user drags to resize panes, showing only an outline and leaving the layout to the
 * parent window. A press takes focus and capture, asks the parent for the allowed area and draws
 * the outline; moves redraw it; the release removes it and sends the parent the pointer's screen
 * position. Losing the focus also ends a drag. The outline and the last point are kept in screen
 * coordinates.
 */
#include "editors/pattern/splitbar.h"

#include "editors/library/libbars.h"

BEGIN_MESSAGE_MAP(CSplitBarWnd, CWnd)
ON_WM_CREATE()
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CSplitBarWnd::CSplitBarWnd()
    : m_dragStart(0, 0), m_bDragging(0), m_nCursorId(-1), m_hCursor(nullptr), m_lastPoint(0, 0),
      m_rcDrag(0, 0, 0, 0), m_hPrevFocus(nullptr)
{
}

// m_nCursorId has to be set before the window is created, because the cursor is loaded here once
// and the constructor leaves the id at -1.
int CSplitBarWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The sizing cursors are the system's own; a resource of that id would come first.
    if (CWinApp* app = AfxGetApp())
        m_hCursor = app->LoadCursor(m_nCursorId);
    if (m_hCursor == nullptr)
        m_hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(m_nCursorId));
    return 0;
}

BOOL CSplitBarWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing first would only add flicker.
    return TRUE;
}

BOOL CSplitBarWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_hCursor);
    return FALSE;
}

void CSplitBarWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect r;
    GetClientRect(&r);
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    ::EndPaint(m_hWnd, &ps);
}

void CSplitBarWnd::OnLButtonDown(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // Must be read before SetFocus, or the bar would remember itself.
    m_hPrevFocus = ::GetFocus();
    SetFocus();
    SetCapture();
    m_bDragging = 1;
    m_dragStart = screen;
    RECT area;
    GetWindowRect(&area);
    const UINT ask = m_nCursorId == kSplitCursorNS ? kSplitMsgAreaNS : kSplitMsgAreaWE;
    // The parent may overwrite area through the pointer; if it does not, the pointer stays
    // confined to the bar's own rectangle.
    if (CWnd* parent = GetParent())
        parent->SendMessage(ask, 0, (LPARAM)&area);
    ::ClipCursor(&area);
    m_lastPoint = screen;
    GetWindowRect(&m_rcDrag);
    libDlgInvertTracker(&m_rcDrag, nullptr);
}

void CSplitBarWnd::OnMouseMove(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    if (screen == m_lastPoint || !m_bDragging)
        return;
    // The leading edge goes to the pointer and the other axis stays fixed: a horizontal bar at 200
    // to 204 with the pointer at 250 becomes 250 to 254.
    CRect next;
    if (m_nCursorId == kSplitCursorNS)
        next = CRect(m_rcDrag.left, screen.y, m_rcDrag.right, screen.y + m_rcDrag.Height());
    else
        next = CRect(screen.x, m_rcDrag.top, screen.x + m_rcDrag.Width(), m_rcDrag.bottom);
    libDlgInvertTracker(&m_rcDrag, &next);
    m_lastPoint = screen;
    m_rcDrag = next;
}

void CSplitBarWnd::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_bDragging)
        libDlgInvertTracker(&m_rcDrag, nullptr);
    EndCapture();
    CPoint screen = point;
    ClientToScreen(&screen);
    // Read everything first: the owner's handling may lay the panes out and move this bar.
    HWND self = m_hWnd;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(screen.x, screen.y));
    // The parent may have destroyed the bar. If the focus does move back, OnKillFocus runs with
    // m_bDragging still set and clears it.
    if (::IsWindow(self))
        RestoreFocus();
}

void CSplitBarWnd::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    if (!m_bDragging)
        return;
    // The outline was drawn on the screen: the task bar may keep a piece of it.
    libDlgRepaintTree(::FindWindowA("Shell_TrayWnd", nullptr));
    RestoreFocus();
    m_bDragging = 0;
    EndCapture();
}

void CSplitBarWnd::EndCapture()
{
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ::ClipCursor(nullptr);
}

void CSplitBarWnd::RestoreFocus()
{
    HWND previous = m_hPrevFocus;
    // Cleared before SetFocus, which can re-enter OnKillFocus; the nested RestoreFocus then finds
    // nothing to do.
    m_hPrevFocus = nullptr;
    if (previous != nullptr && previous != m_hWnd && ::IsWindow(previous))
        ::SetFocus(previous);
}
