/*
 * Creates a dialog bar on the main frame, docks it at the top, and does the message handling and
 * painting that such bars have in common. toolWindowSharedMessage is meant for a window procedure:
 * it runs the previous procedure first, then draws the gripper over the result or calls the layout
 * function. When it returns false the message is still unhandled and *result is untouched.
 */
#include "interfacetool/toolwindowbar.h"

#include "Zuvo/services/shelllinks.h"
#include "Zuvo/services/stringload.h"
#include "Zuvo/services/uicontrols.h"
#include "interfacetool/core/onetouchlist.h"
#include "platform/mfc/afxext.h"

namespace
{
bool hasWindow(CWnd* window)
{
    return window != NULL && window->m_hWnd != NULL && IsWindow(window->m_hWnd);
}

// The application's main frame as a frame window.
CFrameWnd* mainFrame()
{
    return dynamic_cast<CFrameWnd*>(mainFrameLink());
}
} // namespace

HWND toolWindowCreate(CDialogBar* bar, UINT templateId, UINT captionId, const char* fallback)
{
    CMainFrameLink* link = mainFrameLink();
    CFrameWnd* frame = mainFrame();
    // A frame with a window also means that link is not null, since frame is a cast of the same
    // pointer.
    if (bar == NULL || !hasWindow(frame))
        return NULL;
    if (!bar->Create(frame, templateId,
                     WS_VISIBLE | CBRS_LEFT | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_BORDER_RIGHT, 0))
        return NULL;
    char caption[256];
    LoadStringBuf(captionId, caption, sizeof caption);
    bar->SetWindowText(caption[0] != '\0' ? caption : fallback);
    bar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    // The frame's EnableDocking creates the dock bars that docking looks up by id, so it must come
    // before either docking call.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    CControlBar* beside = link->GetOptionBar();
    // A floating or hidden option bar holds no visible place in the top row to dock after.
    if (hasWindow(beside) && !beside->IsFloating() && beside->IsWindowVisible())
        link->DockBarAfter(beside, bar, AFX_IDW_DOCKBAR_TOP);
    else
        frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    return bar->m_hWnd;
}

bool toolWindowIsDocked(CDialogBar* bar)
{
    return hasWindow(bar) && !bar->IsFloating();
}

int toolWindowShow(CDialogBar* bar)
{
    if (!hasWindow(bar) || !bar->IsFloating())
        return -1;
    CFrameWnd* frame = bar->m_pDockSite;
    if (frame != NULL && !bar->IsWindowVisible())
        frame->ShowControlBar(bar, TRUE, FALSE);
    // Also reached when the floating bar was already visible or has no dock site, so 0 does not
    // prove that anything was shown.
    return 0;
}

void toolWindowFrameLayout()
{
    CFrameWnd* frame = mainFrame();
    if (hasWindow(frame))
        frame->RecalcLayout();
}

void toolWindowDrawGripper(HWND window, HDC dc)
{
    RECT rect;
    GetClientRect(window, &rect);
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = SelectObject(dc, light);
    // Light lines at x 3 and 6 with dark ones at 4 and 7 make two bars, each two pixels wide.
    // LineTo leaves out its end point: in a client area 30 high the lines cover y 4 to 25.
    for (int x : {3, 6}) {
        MoveToEx(dc, x, rect.top + 4, NULL);
        LineTo(dc, x, rect.bottom - 4);
    }
    SelectObject(dc, dark);
    for (int x : {4, 7}) {
        MoveToEx(dc, x, rect.top + 4, NULL);
        LineTo(dc, x, rect.bottom - 4);
    }
    // A pen must not be deleted while it is selected into a device context.
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
}

bool toolWindowSharedMessage(CDialogBar* bar, WNDPROC previous, void (*layout)(HWND), HWND window,
                             UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case WM_LBUTTONDBLCLK:
        *result = CallWindowProcA(previous, window, message, wParam, lParam);
        // The double click may dock, float or even destroy the bar inside the previous procedure.
        if (IsWindow(window))
            layout(window);
        return true;
    case WM_ERASEBKGND:
        if (!toolWindowIsDocked(bar))
            return false;
        *result = CallWindowProcA(previous, window, message, wParam, lParam);
        toolWindowDrawGripper(window, (HDC)wParam);
        return true;
    case WM_PAINT: {
        if (!toolWindowIsDocked(bar))
            return false;
        *result = CallWindowProcA(previous, window, message, wParam, lParam);
        // The previous procedure's painting has validated the update region, so BeginPaint would
        // give a context clipped to nothing; GetDC covers the whole client area.
        HDC dc = GetDC(window);
        toolWindowDrawGripper(window, dc);
        ReleaseDC(window, dc);
        return true;
    }
    }
    return false;
}

void toolWindowFlatButton(HWND window, int id)
{
    HWND button = GetDlgItem(window, id);
    if (button == NULL)
        return;
    // Caption and rectangle have to be read before the old button is destroyed; the caption is cut
    // at 99 characters.
    char text[100];
    GetWindowTextA(button, text, sizeof text);
    RECT rect;
    GetWindowRect(button, &rect);
    MapWindowPoints(NULL, window, (POINT*)&rect, 2);
    DestroyWindow(button);
    uiCreatePaintedButton(window, text, UI_FLAT_BUTTON, WS_VISIBLE, rect, id, NULL);
}

void toolWindowPaintSwatch(HDC dc, const RECT& square, COLORREF colour, const char* label)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &square, brush);
    DeleteObject(brush);
    RECT text = square;
    // Black on a light colour, white on a dark one. Font and background mode are those the caller
    // has set in dc.
    SetTextColor(dc, colorIsLight(colour) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    DrawTextA(dc, label, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The edges come last, over fill and label. Shadow at top and left with highlight at bottom
    // and right makes the square look sunken; the highlight wins in the two corners they share.
    RECT edge = {square.left, square.top, square.right, square.top + 1};
    FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
    edge = {square.left, square.top, square.left + 1, square.bottom};
    FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNSHADOW));
    edge = {square.left, square.bottom - 1, square.right, square.bottom};
    FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    edge = {square.right - 1, square.top, square.right, square.bottom};
    FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
}
