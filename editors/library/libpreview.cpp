/*
 * Paints a bitmap, fitted with its proportions kept, inside a framed child window that owns it.
 * SetPicture is the one place that replaces or frees the handle; painting only reads it. After a
 * resize the parent is asked for a new rendering, so the parent must be a CLibraryDlg.
 */
#include "editors/library/libpreview.h"

#include "editors/library/libdlg.h"

BEGIN_MESSAGE_MAP(CLibPreviewWnd, CWnd)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CLibPreviewWnd::CLibPreviewWnd() : m_hPicture(nullptr) {}

CLibPreviewWnd::~CLibPreviewWnd()
{
    SetPicture(nullptr);
}

void CLibPreviewWnd::SetPicture(HBITMAP picture)
{
    // A handle that is already held must not be deleted, or m_hPicture would name a dead bitmap.
    if (m_hPicture != nullptr && m_hPicture != picture)
        ::DeleteObject(m_hPicture);
    m_hPicture = picture;
}

BOOL CLibPreviewWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing it first would only flicker.
    return TRUE;
}

void CLibPreviewWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The picture is rendered for the pane's size: render it again.
    if (m_hPicture != nullptr)
        if (CLibraryDlg* owner = static_cast<CLibraryDlg*>(GetParent()))
            owner->UpdateLargePreview(0);
}

void CLibPreviewWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(&client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    RECT f = client;
    if (m_hPicture != nullptr) {
        BITMAP info = {};
        ::GetObjectA(m_hPicture, sizeof info, &info);
        RECT target = client;
        // The frame lines run at f.right and f.bottom, just past the picture: in a 200 x 150
        // client the target ends at 199 x 149, which leaves the last column and row for them.
        target.right -= 1;
        target.bottom -= 1;
        libDlgFitAspect(&f, info.bmWidth, info.bmHeight, target);
        HDC memory = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(memory, m_hPicture);
        ::StretchBlt(dc, f.left, f.top, f.right - f.left, f.bottom - f.top, memory, 0, 0, info.bmWidth,
                     info.bmHeight, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    HPEN dark = ::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_3DDKSHADOW));
    HPEN light = ::CreatePen(PS_SOLID, 0, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = ::SelectObject(dc, dark);
    ::MoveToEx(dc, f.left, f.bottom, nullptr);
    ::LineTo(dc, f.left, f.top);
    ::LineTo(dc, f.right, f.top);
    ::SelectObject(dc, light);
    ::LineTo(dc, f.right, f.bottom);
    ::LineTo(dc, f.left, f.bottom);
    ::SelectObject(dc, old);
    ::DeleteObject(dark);
    ::DeleteObject(light);
    ::EndPaint(m_hWnd, &ps);
}
