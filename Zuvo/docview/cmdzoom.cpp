/*
 * Pans and zooms by changing the view's mapping and then asking the view to repaint; the design
 * itself is not touched. The pan tool scrolls from inside a message loop of its own, one step per
 * mouse move. The zoom tool works in two steps, 0 before a press and 1 after it, and the release
 * decides between a click and a dragged rectangle. It borrows the view's mode, cursor and feedback
 * lists in its constructor and returns them in its destructor, so those two must bracket its use.
 * Its mouse handlers need a view.
 */
#include "Zuvo/docview/cmdzoom.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/services/designoptions.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
const UINT kIdlePrompt = 14183;
const double kMinZoom = 0.25;
const double kMaxZoom = 64.0;
const double kZoomStep = 1.5;
const int kClickSlack = 3;           // pixels a press may move and still be a click
const double kSelectionMargin = 0.5; // millimetres around the selection zoomed to
// A smaller change of the factor is not applied. At 63.998 a click inwards is limited to 64, a
// change of 0.002, so the view stays as it is.
const double kSmallestZoomChange = 0.005;
const int kRubberColour = 247;
const int kDottedPen = 2;

// LoadCursor returns a shared cursor, so the tools keep the handle without ever destroying it.
HCURSOR appCursor(int id)
{
    return LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
}
} // namespace

// --- Pan ---------------------------------------------------------------------------------------

CCmdPan::CCmdPan(CZuvoView* owner)
    : clientDC(NULL), mapping(NULL), lastPoint(NULL), panCursor(appCursor(IDC_CURSOR_PAN)),
      prevCursor(GetCursor())
{
    step = 0;
    view = owner;
    if (owner != NULL) {
        drawer = owner->GetDrawer();
        clientDC = static_cast<CClientDC*>(owner->GetClientDC());
        mapping = owner->GetMapping();
    }
}

CCmdPan::~CCmdPan()
{
    delete lastPoint;
    ShowPrompt(kIdlePrompt);
    SetCursor(prevCursor);
}

BOOL CCmdPan::CanPan(CZuvoView* owner)
{
    if (owner == NULL || owner->m_hWnd == NULL)
        return FALSE;
    CRect client;
    owner->GetClientRect(&client);
    CSize extent = owner->GetMapping()->m_extent;
    // One direction is enough: an extent of 1200 by 500 in a client area of 1000 by 800 can be
    // panned because 1200 exceeds 1000.
    return extent.cx > client.Width() || extent.cy > client.Height();
}

short CCmdPan::OnLButtonDownDev(UINT, int, int)
{
    SetCursor(panCursor);
    // Without a last point the first step of the new drag just records where it starts, instead of
    // scrolling by the distance from the end of the previous drag.
    delete lastPoint;
    lastPoint = NULL;
    return 1;
}

short CCmdPan::OnMouseMoveDev(UINT flags, int, int)
{
    SetCursor(panCursor);
    if (!(flags & MK_LBUTTON))
        return 0;
    HWND window = view != NULL ? view->m_hWnd : NULL;
    if (window == NULL)
        return 0;
    // With the capture the moves keep coming when the pointer leaves the window during the drag.
    SetCapture(window);
    for (;;) {
        MSG msg;
        // Messages of the whole thread are taken out here and not dispatched, so no other handler
        // runs until the drag ends. With an empty queue the loop sleeps instead of spinning.
        if (!PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_MOUSEMOVE && (msg.wParam & MK_LBUTTON)) {
            // The coordinates are signed: with the capture held, 5 pixels left of the window
            // arrives as 65531 in the low word, and the cast to short makes it -5 again.
            CPoint screen((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            // Screen coordinates keep successive steps comparable whichever window a message was
            // addressed to.
            ClientToScreen(msg.hwnd, &screen);
            dragStep(screen);
            continue;
        }
        // The drag ends at the release, and also when the button is found up, the capture went
        // elsewhere or the program is quitting (the quit message goes back into the queue).
        bool quit = msg.message == WM_QUIT;
        if (msg.message == WM_LBUTTONUP || msg.message == WM_MOUSEMOVE || msg.message == WM_CAPTURECHANGED ||
            quit) {
            if (GetCapture() == window)
                ReleaseCapture();
            if (quit)
                PostQuitMessage((int)msg.wParam);
            return 1;
        }
        // Everything else is dropped; a window's paint message stays in the queue until its
        // update region is validated.
        if (msg.message == WM_PAINT && msg.hwnd != NULL)
            ValidateRect(msg.hwnd, NULL);
    }
}

void CCmdPan::dragStep(CPoint screen)
{
    // Scrolls by the difference to the previous step: from (400, 300) to (412, 295) the offset is
    // (12, -5). A step without movement returns before any repaint.
    if (lastPoint != NULL) {
        CPoint offset(screen.x - lastPoint->x, screen.y - lastPoint->y);
        if (offset.x == 0 && offset.y == 0)
            return;
        // The design follows the pointer.
        mapping->ScrollBy(offset.x, offset.y);
        view->InvalidateDesignRect(NULL);
        // The paint has to happen at once, because the drag loop dispatches nothing and validates
        // the windows whose paint messages it meets.
        view->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    } else {
        lastPoint = new CPoint;
    }
    view->LayoutParentFrame();
    *lastPoint = screen;
}

// --- Zoom --------------------------------------------------------------------------------------

CCmdZoom::CCmdZoom(CZuvoView* owner)
    : clientDC(NULL), mapping(NULL), pressPoint(0, 0), rubberRect(NULL),
      zoomCursor(appCursor(IDC_CURSOR_ZOOM)), prevCursor(GetCursor()), savedViewMode(0),
      savedFeedbackList(new CDudList), savedTempList(new CDudList)
{
    // The two list copies are created before this point even without a view, so the destructor can
    // empty and delete them unconditionally.
    step = 0;
    view = owner;
    if (owner == NULL)
        return;
    drawer = owner->GetDrawer();
    clientDC = static_cast<CClientDC*>(owner->GetClientDC());
    mapping = owner->GetMapping();
    owner->SetViewCursor(zoomCursor);
    if (owner->GetFeedbackList() != NULL)
        *savedFeedbackList = *owner->GetFeedbackList();
    if (owner->GetSecondFeedbackList() != NULL)
        *savedTempList = *owner->GetSecondFeedbackList();
    // The mode found must be read before mode 1 is set, or the destructor would restore the tool's
    // own mode.
    savedViewMode = (BYTE)owner->GetViewMode();
    owner->SetViewMode(1);
}

CCmdZoom::~CCmdZoom()
{
    if (view != NULL) {
        view->SetViewMode(savedViewMode);
        ShowPrompt(kIdlePrompt);
        view->SetViewCursor(prevCursor);
    }
    // The view's feedback list may still refer to the rectangle here; it is emptied just below and
    // refilled from the copy taken before the rectangle existed.
    delete rubberRect;
    if (view != NULL) {
        // The lists go back as they were, without the rubber rectangle.
        if (CDudList* list = view->GetFeedbackList()) {
            list->RemoveAll();
            *list = *savedFeedbackList;
        }
        if (CDudList* list = view->GetSecondFeedbackList()) {
            list->RemoveAll();
            *list = *savedTempList;
        }
    }
    savedFeedbackList->RemoveAll();
    savedTempList->RemoveAll();
    delete savedFeedbackList;
    delete savedTempList;
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

void CCmdZoom::zoomChanged()
{
    view->InvalidateDesignRect(NULL);
    view->LayoutParentFrame();
}

void CCmdZoom::OnCommand(LONG_PTR value, UINT id)
{
    if (view == NULL)
        return;
    CMainFrameLink* main = view->GetMainFrameLink();
    switch (id) {
    case ID_ZOOMBAR_IN:
    case ID_ZOOM_MENU_IN:
        // In and out are passed on to the view as its own commands, and the common refresh at the
        // end follows as for the other cases.
        view->SendMessage(WM_COMMAND, ID_ZOOM_IN, 0);
        break;
    case ID_ZOOMBAR_OUT:
    case ID_ZOOM_MENU_OUT:
        view->SendMessage(WM_COMMAND, ID_ZOOM_OUT, 0);
        break;
    case ID_ZOOMBAR_WHOLE_DESIGN:
    case ID_ZOOM_MENU_WHOLE_DESIGN:
        mapping->ZoomToFit();
        break;
    case ID_ZOOMBAR_SELECTION:
    case ID_ZOOM_MENU_SELECTION: {
        CZuvoDoc* doc = view->GetDocument();
        CRectD* box = doc != NULL ? doc->GetSelectionBounds() : NULL;
        // With nothing selected the method leaves without a refresh, since the mapping has not
        // changed.
        if (box == NULL)
            return;
        // The margin is cut at the design's origin: a left edge at 0.2 would go to -0.3 and
        // becomes 0. The right and top edges are not limited here.
        CRectD wide(std::max(0.0, box->left - kSelectionMargin),
                    std::max(0.0, box->bottom - kSelectionMargin), box->right + kSelectionMargin,
                    box->top + kSelectionMargin);
        // The bounds were handed over for this call and are deleted once the widened copy exists.
        delete box;
        mapping->ZoomToRect(wide);
        break;
    }
    case ID_ZOOMBAR_ACTUAL_SIZE:
        if (main != NULL)
            main->SetZoomChoice(1);
        mapping->SetZoom(1.0);
        break;
    case ID_ZOOMBAR_PRESET:
        if (main != NULL)
            main->SetZoomChoice(2);
        mapping->SetZoom(optGetZoomPreset());
        break;
    case ID_ZOOMBAR_VALUE:
        if (main != NULL)
            main->SetZoomChoice(0);
        // Dividing by a floating-point 100 keeps fractions: 75 gives 0.75, not 0.
        mapping->SetZoom(value / 100.0);
        break;
    default:
        return;
    }
    zoomChanged();
}

short CCmdZoom::OnLButtonDownDev(UINT, int x, int y)
{
    view->SetViewCursor(zoomCursor);
    // A second press while one is pending keeps the first press point.
    if (step == 0) {
        pressPoint = CPoint(x, y);
        step = 1;
    }
    return 1;
}

short CCmdZoom::OnMouseMoveDev(UINT flags, int x, int y)
{
    // The press is stored in device pixels and converted at every move, so both corners go through
    // the mapping as it stands now.
    CPointD press = mapping->DeviceToDesign(pressPoint.x, pressPoint.y);
    CPointD here = mapping->DeviceToDesign(x, y);
    view->SetViewCursor(zoomCursor);
    if (step != 1) {
        view->MoveCrossCursor(here);
        return 0;
    }
    if (!(flags & MK_LBUTTON))
        return 0;
    // The first move creates the rectangle and puts it on the feedback list; later moves change
    // the same object, so it is listed once.
    if (rubberRect == NULL) {
        rubberRect = new CRectD;
        rubberRect->SetFromPoints(press, here);
        rubberRect->SetColor(kRubberColour);
        rubberRect->SetPenStyle(kDottedPen);
        view->AddFeedbackElement(rubberRect);
    } else {
        rubberRect->SetFromPoints(press, here);
    }
    RestoreBackBuffer();
    CRect* area = AddDirtyElement(rubberRect);
    view->InvalidateRect(area, FALSE);
    DrawFeedback(area);
    return 1;
}

short CCmdZoom::OnLButtonUpDev(UINT, int x, int y)
{
    view->SetViewCursor(zoomCursor);
    if (step == 0) {
        ZoomAtPoint(x, y);
        return 1;
    }
    if (step != 1)
        return 1;
    // Movement along one axis is enough for a drag: from (100, 100) a release at (103, 98) is a
    // click, one at (104, 98) a drag.
    if (std::abs(x - pressPoint.x) > kClickSlack || std::abs(y - pressPoint.y) > kClickSlack) {
        CRectD rect;
        // The corners are converted before the zoom, while the mapping still matches what was on
        // screen during the drag.
        rect.SetFromPoints(mapping->DeviceToDesign(pressPoint.x, pressPoint.y),
                           mapping->DeviceToDesign(x, y));
        double width = 0, height = 0;
        view->GetDesignSize(&width, &height);
        dropRubberRect();
        // A partial overlap is accepted: a rectangle from -10 to 5 across still reaches the
        // design, while one starting at 101 on a design 100 wide is refused.
        if (rect.right < 0 || rect.top < 0 || rect.left > width || rect.bottom > height) {
            RestoreBackBuffer();
            view->Invalidate(FALSE);
            step = 0;
            return 1;
        }
        mapping->ZoomToRect(rect);
        ShowMeasure(NULL, 0);
    } else {
        dropRubberRect();
        ZoomAtPoint(x, y);
    }
    step = 0;
    zoomChanged();
    return 1;
}

void CCmdZoom::dropRubberRect()
{
    if (rubberRect == NULL)
        return;
    CDudList* list = view->GetFeedbackList();
    if (list != NULL) {
        // The list entry has to go before the object, or the view would keep a pointer to a
        // deleted element.
        POSITION pos = list->Find(rubberRect);
        if (pos != NULL)
            list->RemoveAt(pos);
    }
    delete rubberRect;
    rubberRect = NULL;
}

void CCmdZoom::ZoomAtPoint(int x, int y)
{
    CPointD p = mapping->DeviceToDesign(x, y);
    double width = 0, height = 0;
    view->GetDesignSize(&width, &height);
    // A click beside the design does nothing.
    if (p.x < 0 || p.x > width || p.y < 0 || p.y > height)
        return;
    double zoom = mapping->GetZoom(), next;
    // A negative key state means that the key is held down.
    if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0) {
        if (zoom <= kMinZoom)
            return;
        // The limit cuts the last step short: 0.3 / 1.5 is 0.2 and becomes 0.25, and inwards 50 *
        // 1.5 is 75 and becomes 64.
        next = std::max(zoom / kZoomStep, kMinZoom);
    } else {
        if (zoom >= kMaxZoom)
            return;
        next = std::min(zoom * kZoomStep, kMaxZoom);
    }
    if (std::fabs(next - zoom) < kSmallestZoomChange)
        return;
    mapping->ZoomAt(next, p);
}
