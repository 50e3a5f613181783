/*
 * Implements the splitter bars as child windows that drag an inverted rectangle and leave the
 * moving of panes to the dialog. A button press notes the focus, sets a drag flag in the owner,
 * captures the mouse and confines the cursor. Mouse moves shift the rectangle. The release removes
 * it, stores the end point in the owner and sends the owner WM_LBUTTONUP, whose handler moves the
 * panes.
 */
#include "editors/library/libbars.h"

#include "editors/library/libdlg.h"

namespace
{
// The window that had the focus before a drag began; one for every bar of every dialog.
HWND focusBeforeDrag = nullptr;

CRect screenRectOf(CWnd* parent, UINT id)
{
    CRect rect(0, 0, 0, 0);
    if (HWND child = ::GetDlgItem(parent->m_hWnd, id))
        ::GetWindowRect(child, &rect);
    return rect;
}
} // namespace

HWND libBarsFocusBeforeDrag()
{
    return focusBeforeDrag;
}

// R2_NOT inverts the pixels already there, inside as well as on the border. Passing the old and
// the new rectangle together erases one and draws the other.
void libDlgInvertTracker(const RECT* first, const RECT* second)
{
    HDC dc = ::GetDC(nullptr);
    HBRUSH brush = ::CreateSolidBrush(RGB(0, 0, 0));
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    int oldMode = ::SetROP2(dc, R2_NOT);
    if (first != nullptr)
        ::Rectangle(dc, first->left, first->top, first->right, first->bottom);
    if (second != nullptr)
        ::Rectangle(dc, second->left, second->top, second->right, second->bottom);
    ::SetROP2(dc, oldMode);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(brush);
    ::ReleaseDC(nullptr, dc);
}

// Children are handled before their parent. A null or vanished handle ends the call at once, so a
// failed window search may be passed in. The 1 sent with WM_NCPAINT asks for the whole frame.
void libDlgRepaintTree(HWND window)
{
    if (!::IsWindow(window))
        return;
    for (HWND child = ::GetTopWindow(window); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        libDlgRepaintTree(child);
    ::InvalidateRect(window, nullptr, TRUE);
    ::SendMessageA(window, WM_NCPAINT, 1, 0);
}

BEGIN_MESSAGE_MAP(CLibResizeBar, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_KILLFOCUS()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CLibResizeBar::CLibResizeBar(int horizontal)
    : m_hCursor(::LoadCursorA(nullptr, horizontal ? (LPCSTR)IDC_SIZENS : (LPCSTR)IDC_SIZEWE)),
      m_lastPoint(0, 0), m_tracker(0, 0, 0, 0), m_bHorizontal(horizontal)
{
}

// The cast is unchecked: a bar must be created as a direct child of a CLibraryDlg.
CLibraryDlg* CLibResizeBar::Owner() const
{
    return static_cast<CLibraryDlg*>(GetParent());
}

// Returns a reference into the dialog, so that a bar can both test and clear the flag.
int& CLibResizeBar::DragFlag() const
{
    CLibraryDlg* owner = Owner();
    return m_bHorizontal ? owner->m_bHDrag : owner->m_bVDrag;
}

BOOL CLibResizeBar::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, because OnPaint fills the bar itself.
    return TRUE;
}

void CLibResizeBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect r;
    GetClientRect(&r);
    // The light edge is drawn at r.right, one past the box, so the long side gives up a pixel: in
    // a bar 200 wide r.right is 199, the last visible column.
    if (m_bHorizontal)
        r.right -= 1;
    else
        r.bottom -= 1;
    HPEN dark = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW));
    HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ oldPen = ::SelectObject(dc, dark);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetSysColorBrush(COLOR_BTNFACE));
    ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    ::SelectObject(dc, light);
    ::MoveToEx(dc, r.left, r.bottom, nullptr);
    ::LineTo(dc, r.right, r.bottom);
    ::LineTo(dc, r.right, r.top - 1);
    ::MoveToEx(dc, r.left + 1, r.bottom - 2, nullptr);
    ::LineTo(dc, r.left + 1, r.top + 1);
    ::LineTo(dc, r.right - 1, r.top + 1);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(dark);
    ::DeleteObject(light);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CLibResizeBar::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_hCursor);
    return FALSE;
}

// Losing the focus ends a drag: with the flag cleared, later moves do nothing. The cursor clip is
// system-wide and has to be lifted here as well.
void CLibResizeBar::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    libDlgRepaintTree(::FindWindowA("Shell_TrayWnd", nullptr));
    if (focusBeforeDrag != nullptr && ::IsWindow(focusBeforeDrag))
        ::SetFocus(focusBeforeDrag);
    DragFlag() = 0;
    ::ReleaseCapture();
    ::ClipCursor(nullptr);
}

void CLibResizeBar::OnLButtonDown(UINT flags, CPoint point)
{
    CLibraryDlg* owner = Owner();
    CRect tree = screenRectOf(owner, kLibDlgTree), preview = screenRectOf(owner, kLibDlgPreview);
    CRect list = screenRectOf(owner, kLibDlgList), bar;
    GetWindowRect(&bar);
    // Has to be read before SetFocus, which makes the bar itself the focus window.
    focusBeforeDrag = ::GetFocus();
    SetFocus();
    SetCapture();
    RECT clip;
    // The clip is in screen coordinates. With the tree's top at 100 and the preview's bottom at
    // 600, the cursor stays between 150 and 508, which leaves height for both panes.
    if (m_bHorizontal) {
        owner->m_bHDrag = 1;
        SetRect(&clip, bar.left, tree.top + 50, bar.right, preview.bottom - 92);
    } else {
        owner->m_bVDrag = 1;
        SetRect(&clip, tree.left + 95, list.top, list.right - 150, list.bottom);
    }
    ::ClipCursor(&clip);
    CPoint screen = point;
    ClientToScreen(&screen);
    owner->m_dragStart = screen;
    m_lastPoint = screen;
    m_tracker = bar;
    libDlgInvertTracker(&m_tracker, nullptr);
    (void)flags;
}

void CLibResizeBar::OnMouseMove(UINT, CPoint point)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // Without the flag test, merely passing over the bar would draw a rectangle.
    if (screen == m_lastPoint || !DragFlag())
        return;
    // The leading edge jumps to the cursor and the thickness stays: at y 300 a bar 5 high is shown
    // from 300 to 305.
    CRect next = m_tracker;
    if (m_bHorizontal)
        next = CRect(m_tracker.left, screen.y, m_tracker.right, screen.y + m_tracker.Height());
    else
        next = CRect(screen.x, m_tracker.top, screen.x + m_tracker.Width(), m_tracker.bottom);
    libDlgInvertTracker(&m_tracker, &next);
    m_lastPoint = screen;
    m_tracker = next;
}

void CLibResizeBar::OnLButtonUp(UINT flags, CPoint point)
{
    CLibraryDlg* owner = Owner();
    if (DragFlag())
        libDlgInvertTracker(&m_tracker, nullptr);
    ::ReleaseCapture();
    ::ClipCursor(nullptr);
    CPoint screen = point;
    ClientToScreen(&screen);
    // Stored before the message is sent, because the owner's handler works out the shift from
    // m_dragStart and m_dragEnd and not from the point in the message.
    owner->m_dragEnd = screen;
    owner->SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y));
}
