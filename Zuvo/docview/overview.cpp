/*
 * Draws a small map of the main view's whole design and turns mouse actions on it into scrolling
 * and zooming of that view. The first paint fits the design and makes two buffers: one holds the
 * design, the other adds selection, marks and rectangles and is what paints copy to the screen. A
 * drag therefore redraws only the rectangles over a copy of the first buffer. Mouse handlers share
 * a pressed state and a drag offset, change the main view's mapping and then refresh that view.
 * The dialog hosts the view in a child frame, remembers its position and leaves its own closing to
 * the main window.
 */
#include "Zuvo/docview/overview.h"

#include "Zuvo/docview/bkimage.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/debuglog.h"
#include "Zuvo/services/stringload.h"
#include "output/dibutil.h"
#include "platform/win32/appmessages.h"

#include <cmath>
#include <cstdlib>

namespace
{
const UINT kPlaceholderId = 1126;
const UINT kOverviewViewId = 14113;
const UINT kCaptionString = 15115;
const int kNoPosition = -999;
const int kAreaMargin = 8; // pixels between the overview and the design area's top right corner
const int kRed = 243;
const int kBlue = 247;
// Pixels the pointer must travel (|dx| + |dy|) before a press becomes a drag or a rubber band.
const int kDragThreshold = 3;

// Kept at file scope so that it outlives the dialog object, which is deleted on close. Only x is
// tested for "none"; y has no meaning until a position is stored.
CPoint rememberedPosition(kNoPosition, 0);

// The screen rectangle of the main window's area for design windows (its client area when it has
// none); empty without a main window.
CRect designArea()
{
    CRect area(0, 0, 0, 0);
    CWnd* main = AfxGetMainWnd();
    if (main == NULL || main->m_hWnd == NULL)
        return area;
    CMDIFrameWnd* frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, main);
    // An MDI main window keeps its design windows inside a separate client window, so that one is
    // measured when it exists. GetClientRect answers relative to the window itself, so both
    // corners are then mapped to the screen, where they can be compared with the dialog's
    // GetWindowRect.
    HWND window = frame != NULL && frame->m_hWndMDIClient != NULL ? frame->m_hWndMDIClient : main->m_hWnd;
    ::GetClientRect(window, &area);
    ::MapWindowPoints(window, NULL, (LPPOINT)&area, 2);
    return area;
}

double pixelsPerMm(double zoom)
{
    return CViewMapping::kPixelsPerMm * zoom;
}
} // namespace

// --- The overview view -----------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CAerialView, CZuvoView)

BEGIN_MESSAGE_MAP(CAerialView, CZuvoView)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CAerialView::CAerialView()
    : m_pMainView(NULL), m_bFitted(0), m_nMargin(5), m_pRubber(NULL), m_press(0, 0), m_second(0, 0),
      m_pressPixel(0, 0), m_nState(0), m_dragOffset(0, 0)
{
    m_visible.SetColor(kRed);
    m_shown.SetColor(kRed);
    m_shown.SetSelectable(TRUE);
}

CAerialView::~CAerialView()
{
    delete m_pRubber;
    m_pRubber = NULL;
    // The list refers to m_shown, which is a member, so the entries must go before the members are
    // destroyed.
    GetFeedbackList()->RemoveAll();
}

CZuvoDoc* CAerialView::GetDocument() const
{
    return m_pMainView != NULL ? m_pMainView->GetDocument() : NULL;
}

void CAerialView::FitToMainView()
{
    if (m_bFitted || m_pMainView == NULL || m_hWnd == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    int w = client.Width(), h = client.Height(), m = m_nMargin;
    // A window no larger than the margins would get a zoom of 0 or below: stay unfitted (black)
    // until both sides leave room for the design.
    if (w <= 2 * m || h <= 2 * m)
        return;
    // The scroll size equals the client area, so there is nothing to scroll and device coordinates
    // match buffer coordinates.
    SetScrollSizes(MM_TEXT, CSize(w, h));
    ScrollToPosition(CPoint(0, 0));

    double W = 0, H = 0;
    m_pMainView->GetDesignSize(&W, &H);
    const double K = CViewMapping::kPixelsPerMm;
    double designRatio = W < 1e-7 ? 100000.0 : H / W;
    double windowRatio = w <= 0 ? 100000.0 : (double)h / w;
    double zoom;
    int originX, originY;
    // The side that is tighter decides the zoom and the other side is centred. With a 210 x 110
    // client, margin 5 and a 100 x 100 mm design, the ratios are 1 and about 0.52, so height
    // decides: 100 usable pixels cover 100 mm, the design is 100 pixels wide, originX is
    // trunc(55.5) = 55 and originY is 5.
    if (designRatio > windowRatio) {
        zoom = (h - 2.0 * m) / (H * K);
        originX = (int)std::trunc((w - W * K * zoom) / 2 + 0.5);
        originY = m;
    } else {
        originX = m;
        zoom = (w - 2.0 * m) / (W * K);
        originY = (int)std::trunc((h - H * K * zoom) / 2 + 0.5);
    }

    SetDesignSize(W, H);
    CViewMapping* mapping = GetMapping();
    mapping->m_zoom = zoom;
    mapping->m_originX = originX;
    mapping->m_originY = originY;
    mapping->m_clip = client;
    mapping->m_extent = CSize(w, h);
    mapping->m_designExtent = CPointD(W, H);
    mapping->m_pView = m_pMainView;

    m_drawer.SetShowMarks(0);
    // Must be set before RenderOverview below, which renders nothing while the view is unfitted.
    // It also keeps later paints from fitting and making the buffers again.
    m_bFitted = 1;
    m_drawer.m_pOwnerView = this;

    delete m_pClientDC;
    m_pClientDC = new CClientDC(this);
    m_drawer.SetDC(m_pClientDC);

    ResetColorTable();
    makeBuffer(&m_pDesignDC, &m_pDesignBitmap, w, h);
    makeBuffer(&m_pCompositionDC, &m_pCompositionBitmap, w, h);

    AddFeedbackElement(&m_shown);
    RenderOverview(NULL);
}

int CAerialView::RenderOverview(CRect* client)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return 0;
    if (!m_bFitted) {
        // Bound before the first paint could fit it: the next paint fits and renders.
        if (m_pMainView != NULL)
            InvalidateRect(NULL, FALSE);
        return 0;
    }
    if (m_pMainView == NULL) {
        InvalidateRect(NULL, FALSE);
        return 0;
    }
    if (!hasBuffers())
        return 0;
    // The main view's colours, so that its background fade and background colour show here too.
    memcpy(m_drawer.m_colorTable, m_pMainView->GetColorTable(), sizeof m_drawer.m_colorTable);
    BYTE rgb[768];
    tableToRgb(rgb);
    dibSetDcColorTable(m_pDesignDC->m_hDC, 0, 256, rgb);
    dibSetDcColorTable(m_pCompositionDC->m_hDC, 0, 256, rgb);
    // The colour tables are set on both buffers before anything is drawn, so the fill and all
    // drawing below use the main view's current colours.
    fillBuffer(m_pDesignBitmap);
    UpdateVisibleRect();

    CZuvoDoc* doc = GetDocument();
    if (doc != NULL && doc->GetBkImage() != NULL && backgroundVisible()) {
        double W = 0, H = 0;
        m_pMainView->GetDesignSize(&W, &H);
        SetDesignSize(W, H);
        // The image belongs to the document that the main view draws too, so this view is its
        // owner only for this one drawing. Without handing it back, the main view's image would
        // stay tied to the overview.
        doc->GetBkImage()->SetOwnerView(this);
        DrawBackgroundImage(m_pDesignBitmap);
        doc->GetBkImage()->SetOwnerView(m_pMainView);
    }

    CDC* previous = m_drawer.SetDC(m_pDesignDC);
    m_drawer.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
    DrawGrid();
    m_drawer.PopPen(0);
    m_drawer.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
    DrawElements(&m_drawer);
    DrawStitches(&m_drawer);
    DrawTemporaryElements();
    m_drawer.PopPen(0);
    m_drawer.SetDC(previous);

    CRect area;
    GetClientRect(&area);
    // From here on drawing goes to the composition buffer only. The design buffer stays free of
    // selection, rectangles and marks, which lets RestoreComposition wipe them without drawing the
    // design again.
    m_pCompositionDC->BitBlt(0, 0, area.Width(), area.Height(), m_pDesignDC, 0, 0, SRCCOPY);

    previous = m_drawer.SetDC(m_pCompositionDC);
    m_drawer.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
    DrawSelection(&m_drawer);
    DrawFeedback();
    DrawStartEndMarks();
    m_drawer.PopPen(0);
    m_drawer.SetDC(previous);

    InvalidateRect(client, FALSE);
    return 1;
}

void CAerialView::UpdateVisibleRect()
{
    if (m_pMainView == NULL)
        return;
    CViewMapping* main = m_pMainView->GetMapping();
    CPointD bottomLeft = main->GetVisibleBottomLeft(), topRight = main->GetVisibleTopRight();
    m_visible.SetRect(bottomLeft.x, bottomLeft.y, topRight.x, topRight.y);
    // m_visible stays the fixed reference during a drag while m_shown moves, so setting both here
    // also ends any displacement left by a drag.
    m_shown.SetRect(bottomLeft.x, bottomLeft.y, topRight.x, topRight.y);
}

void CAerialView::RestoreComposition()
{
    if (!hasBuffers() || m_pCompositionBitmap == NULL)
        return;
    BITMAP info;
    // The size is read from the bitmap rather than the client area, so the whole buffer is copied
    // whatever size the window has now. The height's sign is dropped for the copy.
    if (GetObjectA((HBITMAP)m_pDesignBitmap->m_hObject, sizeof info, &info) != sizeof info)
        return;
    m_pCompositionDC->BitBlt(0, 0, info.bmWidth, std::abs(info.bmHeight), m_pDesignDC, 0, 0, SRCCOPY);
}

void CAerialView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    FitToMainView();
    // After a detach the buffers still hold the last design, so the main view is tested as well
    // and the window goes black.
    if (m_pMainView != NULL && m_pCompositionBitmap != NULL)
        pDC->BitBlt(0, 0, client.Width(), client.Height(), m_pCompositionDC, 0, 0, SRCCOPY);
    else
        pDC->PatBlt(0, 0, client.Width(), client.Height(), BLACKNESS);
}

void CAerialView::refreshMainView()
{
    // Needs a main view; the callers check for one first.
    m_pMainView->InvalidateDesignRect(NULL);
    m_pMainView->LayoutParentFrame();
}

void CAerialView::dropRubber()
{
    if (m_pRubber == NULL)
        return;
    GetFeedbackList()->RemoveElement(m_pRubber);
    delete m_pRubber;
    m_pRubber = NULL;
}

void CAerialView::OnLButtonDown(UINT, CPoint point)
{
    if (m_pMainView == NULL) {
        m_nState = 0;
        return;
    }
    CPointD p = GetMapping()->DeviceToDesign(point.x, point.y);
    // The first press only records where it happened, in design units for the rubber band and in
    // pixels for the drag threshold. A further press while pressed but without a band changes
    // nothing, so the first point stays the anchor.
    if (m_nState == 0) {
        m_press = p;
        m_pressPixel = point;
        m_nState = 1;
    } else if (m_pRubber != NULL) {
        m_second = p;
        m_nState = 0;
        // Taken off the list before the zoom, because zooming refreshes the main view and the
        // overview renders its feedback list again in turn. The zoom works from m_press and
        // m_second, not from this object.
        GetFeedbackList()->RemoveElement(m_pRubber);
        ZoomMainToRubber();
        delete m_pRubber;
        m_pRubber = NULL;
    }
}

void CAerialView::OnMouseMove(UINT flags, CPoint point)
{
    if (m_pMainView == NULL) {
        m_nState = 0;
        return;
    }
    if (m_nState != 1)
        return;
    int dx = point.x - m_pressPixel.x, dy = point.y - m_pressPixel.y;
    // A travel of (2, 1) adds up to 3 and is still a click; (2, 2) adds up to 4 and counts as
    // movement.
    if (std::abs(dx) + std::abs(dy) <= kDragThreshold)
        return;
    double scale = pixelsPerMm(GetMapping()->GetZoom());
    if ((flags & MK_LBUTTON) && m_pRubber == NULL) {
        // Pixels become millimetres at the overview's zoom, with y negated because device y grows
        // downwards. At 2 pixels per mm a travel of (10, 6) gives (5, -3).
        m_dragOffset = CPointD(dx / scale, -dy / scale);
        // Starts again from m_visible on each move, since the offset is measured from the press
        // point; offsetting the already moved rectangle would add up the travel.
        m_shown.SetRect(m_visible.left, m_visible.bottom, m_visible.right, m_visible.top);
        m_shown.Offset(m_dragOffset);
    } else {
        if (m_pRubber == NULL) {
            m_pRubber = new CRectD;
            m_pRubber->SetColor(kBlue);
            m_pRubber->SetPenStyle(PS_DOT);
            m_pRubber->SetSelectable(TRUE);
            AddFeedbackElement(m_pRubber);
        }
        m_pRubber->SetFromPoints(m_press, GetMapping()->DeviceToDesign(point.x, point.y));
    }
    RestoreComposition();
    ShowFeedback();
}

void CAerialView::OnLButtonUp(UINT, CPoint)
{
    if (m_pMainView == NULL)
        return;
    // A click without a drag keeps the state pressed: the next move without the button starts a
    // rubber band.
    if (std::fabs(m_dragOffset.x) + std::fabs(m_dragOffset.y) < 0.00001)
        return;
    // The offset is in millimetres, so it is converted with the main view's zoom here, not the
    // overview's that produced it.
    double scale = pixelsPerMm(m_pMainView->GetMapping()->GetZoom());
    m_pMainView->GetMapping()->ScrollBy((int)std::trunc(-m_dragOffset.x * scale + 0.5),
                                        (int)std::trunc(m_dragOffset.y * scale + 0.5));
    // Cleared so that the button release of a later plain click is not taken for the end of a
    // drag.
    m_dragOffset = CPointD(0, 0);
    m_nState = 0;
    refreshMainView();
}

void CAerialView::OnRButtonDown(UINT, CPoint)
{
    if (m_pMainView != NULL) {
        dropRubber();
        refreshMainView();
    }
    m_nState = 0;
}

void CAerialView::ZoomMainToRubber()
{
    if (m_pMainView == NULL)
        return;
    CRectD band;
    band.SetFromPoints(m_press, m_second);
    m_pMainView->GetMapping()->ZoomToRect(band);
    refreshMainView();
}

// --- The overview dialog ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgAerialView, CDialog)

BEGIN_MESSAGE_MAP(CDlgAerialView, CDialog)
ON_WM_CLOSE()
ON_WM_MOVE()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CDlgAerialView::CDlgAerialView(CWnd* parent)
    : CDialog(IDD_OVERVIEW, parent), m_pOverview(NULL), m_pFrame(NULL), m_placeholder(0, 0, 0, 0),
      m_nFirstMove(1)
{
}

CPoint CDlgAerialView::GetRememberedPosition()
{
    return rememberedPosition;
}

void CDlgAerialView::SetRememberedPosition(CPoint p)
{
    rememberedPosition = p;
}

BOOL CDlgAerialView::OnInitDialog()
{
    CDialog::OnInitDialog();
    char caption[256];
    // If the string is missing or empty, the caption from the dialog template stays.
    if (LoadStringBuf(kCaptionString, caption, sizeof caption) > 0 && caption[0] != 0)
        SetWindowText(caption);
    m_pOverview = NULL;
    m_pFrame = NULL;
    return CreateOverview();
}

BOOL CDlgAerialView::CreateOverview()
{
    m_placeholder.SetRectEmpty();
    m_pFrame = new CFrameWnd;
    m_pOverview = new CAerialView;
    if (CWnd* placeholder = GetDlgItem(kPlaceholderId)) {
        // The control's area goes through screen coordinates into the dialog's, as the frame
        // becomes a child of the dialog. Without the control the rectangle stays empty and
        // creation fails below.
        placeholder->GetClientRect(&m_placeholder);
        placeholder->ClientToScreen(&m_placeholder);
        ScreenToClient(&m_placeholder);
    }
    int failedLine = 0;
    if (!m_placeholder.IsRectEmpty()) {
        if (!m_pFrame->Create(NULL, "Color dialog's frame", WS_CHILD | WS_VISIBLE, m_placeholder, this)) {
            failedLine = 84;
        } else {
            // The rectangle is reused: from here it is the frame's client area, which the view
            // fills.
            m_pFrame->GetClientRect(&m_placeholder);
            if (!m_pOverview->Create(NULL, "Color dialog' scroll view", WS_CHILD | WS_VISIBLE, m_placeholder,
                                     m_pFrame, kOverviewViewId)) {
                failedLine = 94;
            } else {
                // A scroll view needs a mapping mode before its first paint; the real size follows
                // in FitToMainView.
                m_pOverview->SetScrollSizes(MM_TEXT, CSize(0, 0));

                // Inside the main window, at the top right of its design area, wherever the
                // main window is on the screen; where the user last moved it, once moved.
                CRect window;
                GetWindowRect(&window);
                CRect area = designArea();
                // With the area's right edge at 1000 and top at 50, a window whose right edge is
                // 400 and top 100 moves by (592, -42), ending with its right edge at 992 and its
                // top at 58.
                if (!area.IsRectEmpty())
                    window.OffsetRect(area.right - kAreaMargin - window.right,
                                      area.top + kAreaMargin - window.top);
                if (rememberedPosition.x != kNoPosition)
                    window.OffsetRect(rememberedPosition.x - window.left, rememberedPosition.y - window.top);
                // Makes OnMove skip the move caused by the next line, so the default place is not
                // remembered as one the user chose.
                m_nFirstMove = 1;
                MoveWindow(&window, TRUE);
                UpdateData(FALSE);
                return TRUE;
            }
        }
        _debug_mprintf4("%s (%d) : Failed to create Color dialog' scroll view.\n", "CDlgaerialview",
                        failedLine);
    }
    // Windows that were made delete their objects when they go with the dialog; the others are
    // deleted here.
    if (m_pOverview->m_hWnd == NULL)
        delete m_pOverview;
    if (m_pFrame->m_hWnd == NULL)
        delete m_pFrame;
    m_pOverview = NULL;
    m_pFrame = NULL;
    DestroyWindow();
    return FALSE;
}

void CDlgAerialView::SetMainView(CZuvoView* view)
{
    // Only the pointer changes here, so a Refresh is needed to show the new view. The overview is
    // null before the dialog is initialised and after a failed creation.
    if (m_pOverview != NULL)
        m_pOverview->SetMainView(view);
}

void CDlgAerialView::Refresh(CRect* client)
{
    if (m_pOverview != NULL)
        m_pOverview->RenderOverview(client);
}

void CDlgAerialView::DetachView()
{
    // The view is cleared first, so that the refresh finds none and a fitted overview just
    // repaints, in black.
    SetMainView(NULL);
    Refresh(NULL);
}

void CDlgAerialView::requestClose()
{
    CWnd* main = AfxGetMainWnd();
    // SendMessage returns only after the main window has handled the request, with the dialog
    // passed along to identify it. Callers make this their last step.
    if (main != NULL && main->m_hWnd != NULL)
        main->SendMessage(kMsgOverviewClosed, (WPARAM)this, 0);
}

void CDlgAerialView::OnClose()
{
    Default();
    requestClose();
}

void CDlgAerialView::OnCancel()
{
    // CDialog::OnCancel is not called, because it ends the dialog with EndDialog, which only hides
    // a modeless dialog without destroying it.
    requestClose();
}

void CDlgAerialView::OnMove(int, int)
{
    Default();
    if (m_nFirstMove) {
        m_nFirstMove = 0;
        return;
    }
    CRect window;
    // The message's own coordinates are those of the client area. CreateOverview places the outer
    // window, so its corner is the one stored; otherwise the dialog would shift by its border and
    // caption at each opening.
    GetWindowRect(&window);
    rememberedPosition = window.TopLeft();
}

void CDlgAerialView::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
