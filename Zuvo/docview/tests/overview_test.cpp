// The overview window over a design view: fitting, the red rectangle of the main view's visible
// area, dragging it, the rubber band, closing through the main frame and the remembered position.
#include "Zuvo/docview/overview.h"
#include "Zuvo/tests/design_fixture.h"
#include "elements/ply.h"
#include "output/dibutil.h"
#include "platform/win32/appmessages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// A dialog whose memory is poisoned, not freed, when it is deleted: whatever touches the object
// after the main frame deleted it reads garbage (a virtual call crashes).
class CPoisonedDialog : public CDlgAerialView
{
public:
    explicit CPoisonedDialog(CWnd* parent) : CDlgAerialView(parent) {}
    static void operator delete(void* p)
    {
        std::memset(p, 0xDD, sizeof(CPoisonedDialog));
        graveyard().push_back(p);
    }
    static std::vector<void*>& graveyard()
    {
        static std::vector<void*> dead;
        return dead;
    }
};

// The main frame's part: message 1085 destroys and deletes the dialog.
class COverviewFrame : public CDesignTestFrame
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kMsgOverviewClosed) {
            closeRequests++;
            CDlgAerialView* dialog = (CDlgAerialView*)wParam;
            if (dialog == m_pOverview)
                m_pOverview = NULL;
            dialog->DestroyWindow();
            delete dialog;
            return 0;
        }
        return CDesignTestFrame::WindowProc(message, wParam, lParam);
    }
    CDlgAerialView* m_pOverview = NULL;
    int closeRequests = 0;
};

class OverviewTest : public MdiAppTest<COverviewFrame>
{
protected:
    CZuvoDoc* doc = NULL;
    CZuvoView* view = NULL;

    void SetUp() override
    {
        CDlgAerialView::SetRememberedPosition(CPoint(-999, 0));
        startApp(RUNTIME_CLASS(CZuvoDoc), RUNTIME_CLASS(CZuvoView));
        doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
        ASSERT_NE(doc, nullptr);
        view = doc->GetFirstView();
        pumpMessages();
        setClientSize(view, 400, 300);
        view->GetMapping()->m_fitPending = 1;
        view->RenderAll();
        view->UpdateWindow();
        // Distinct colours, so that every index tells what drew it.
        COLORREF* table = view->GetDrawer()->m_colorTable;
        for (int i = 0; i < 240; i++)
            table[i] = RGB(i, 1 + i / 2, 3);
    }
    void TearDown() override
    {
        MdiAppTest<COverviewFrame>::TearDown();
        for (void* p : CPoisonedDialog::graveyard())
            ::operator delete(p);
        CPoisonedDialog::graveyard().clear();
    }
    // As the main frame opens it: made, shown, bound to the view and refreshed; then painted.
    CDlgAerialView* open()
    {
        CDlgAerialView* dialog = new CPoisonedDialog(frame);
        EXPECT_TRUE(dialog->Create(1125, frame));
        dialog->ShowWindow(SW_SHOW);
        dialog->SetMainView(view);
        dialog->Refresh(NULL);
        frame->m_pOverview = dialog;
        pumpMessages();
        dialog->GetOverview()->UpdateWindow();
        return dialog;
    }
    CAerialView* overview() { return frame->m_pOverview->GetOverview(); }
    int composition(CAerialView* v, CPoint p)
    {
        GdiFlush();
        DIBSECTION ds;
        if (GetObjectA((HBITMAP)v->GetCompositionBitmap()->m_hObject, sizeof ds, &ds) != sizeof ds)
            return -1;
        int h = std::abs(ds.dsBm.bmHeight);
        if (p.x < 0 || p.y < 0 || p.x >= ds.dsBm.bmWidth || p.y >= h)
            return -1;
        return static_cast<const uint8_t*>(ds.dsBm.bmBits)[(h - 1 - p.y) * ds.dsBm.bmWidthBytes + p.x];
    }
    void mouse(CWnd* w, UINT message, UINT flags, CPoint p)
    {
        w->SendMessage(message, flags, MAKELPARAM(p.x, p.y));
    }
    CPoint pixelOf(CAerialView* v, CPointD p) { return v->GetMapping()->DesignToClient(p); }
    // The main view zoomed in around the design's centre, so that its visible area lies inside
    // the design.
    void zoomMain(double zoom)
    {
        view->GetMapping()->ZoomAt(zoom, CPointD(50, 50));
        view->InvalidateDesignRect(NULL);
        frame->m_pOverview->Refresh(NULL);
    }
};

TEST_F(OverviewTest, FitsTheDesignWithItsMarginAndShowsTheVisibleArea)
{
    open();
    CAerialView* v = overview();
    ASSERT_TRUE(v->IsFitted());
    CRect client;
    v->GetClientRect(&client);
    const double K = 96 / 25.4;
    double W = 0, H = 0;
    view->GetDesignSize(&W, &H);
    int w = client.Width(), h = client.Height();
    double zoom;
    int ox, oy;
    if (H / W > (double)h / w) {
        zoom = (h - 10.0) / (H * K);
        ox = (int)std::trunc((w - W * K * zoom) / 2 + 0.5);
        oy = 5;
    } else {
        zoom = (w - 10.0) / (W * K);
        ox = 5;
        oy = (int)std::trunc((h - H * K * zoom) / 2 + 0.5);
    }
    EXPECT_DOUBLE_EQ(v->GetMapping()->GetZoom(), zoom);
    EXPECT_EQ(v->GetMapping()->m_originX, ox);
    EXPECT_EQ(v->GetMapping()->m_originY, oy);

    zoomMain(4.0);
    CPointD bl = view->GetMapping()->GetVisibleBottomLeft(), tr = view->GetMapping()->GetVisibleTopRight();
    const CRectD& shown = v->GetShownRect();
    EXPECT_DOUBLE_EQ(shown.left, bl.x);
    EXPECT_DOUBLE_EQ(shown.bottom, bl.y);
    EXPECT_DOUBLE_EQ(shown.right, tr.x);
    EXPECT_DOUBLE_EQ(shown.top, tr.y);
    // Drawn in red over the fitted design.
    CPoint mid = pixelOf(v, CPointD((bl.x + tr.x) / 2, tr.y));
    EXPECT_EQ(composition(v, mid), 243);
}

TEST_F(OverviewTest, DraggingTheRectangleScrollsTheMainView)
{
    open();
    zoomMain(4.0);
    CAerialView* v = overview();
    const CRectD shown = v->GetShownRect();
    CPoint start = pixelOf(v, shown.Center());
    double Z = v->GetMapping()->GetZoom(), Zm = view->GetMapping()->GetZoom();

    // Three pixels or less: nothing moves.
    view->GetMapping()->UpdateClipBox();
    CPoint before = view->GetMapping()->GetClipOrigin();
    mouse(v, WM_LBUTTONDOWN, MK_LBUTTON, start);
    mouse(v, WM_MOUSEMOVE, MK_LBUTTON, CPoint(start.x + 2, start.y + 1));
    EXPECT_DOUBLE_EQ(v->GetShownRect().left, shown.left);
    mouse(v, WM_LBUTTONUP, 0, CPoint(start.x + 2, start.y + 1));
    EXPECT_EQ(view->GetMapping()->GetClipOrigin(), before);
    EXPECT_EQ(v->GetState(), 1); // a click without a drag keeps the press
    mouse(v, WM_RBUTTONDOWN, 0, start);
    EXPECT_EQ(v->GetState(), 0);

    // Twenty pixels right and ten down.
    mouse(v, WM_LBUTTONDOWN, MK_LBUTTON, start);
    mouse(v, WM_MOUSEMOVE, MK_LBUTTON, CPoint(start.x + 20, start.y + 10));
    const double K = 96 / 25.4;
    EXPECT_NEAR(v->GetShownRect().left, shown.left + 20 / (Z * K), 1e-9);
    EXPECT_NEAR(v->GetShownRect().bottom, shown.bottom - 10 / (Z * K), 1e-9);
    mouse(v, WM_LBUTTONUP, 0, CPoint(start.x + 20, start.y + 10));
    CPoint after = view->GetMapping()->GetClipOrigin();
    // The main view scrolls by the pixels of the offset at its own zoom.
    EXPECT_EQ(after.x - before.x, -(int)std::trunc(-20 / (Z * K) * K * Zm + 0.5));
    EXPECT_EQ(after.y - before.y, -(int)std::trunc(-10 / (Z * K) * K * Zm + 0.5));
    EXPECT_EQ(v->GetState(), 0);
    // The main view's render brought the overview along.
    frame->m_pOverview->Refresh(NULL);
    EXPECT_DOUBLE_EQ(v->GetShownRect().left, view->GetMapping()->GetVisibleBottomLeft().x);
}

TEST_F(OverviewTest, RubberBandZoomsTheMainViewAndARightClickDropsIt)
{
    open();
    CAerialView* v = overview();
    CPoint a = pixelOf(v, CPointD(20, 70)), b = pixelOf(v, CPointD(40, 50));

    // Press and release in place, move without the button: a dotted blue band follows.
    mouse(v, WM_LBUTTONDOWN, MK_LBUTTON, a);
    mouse(v, WM_LBUTTONUP, 0, a);
    mouse(v, WM_MOUSEMOVE, 0, b);
    ASSERT_NE(v->GetRubberRect(), nullptr);
    EXPECT_EQ(v->GetRubberRect()->GetColor(), 247u);
    EXPECT_EQ(v->GetFeedbackList()->GetCount(), 2);
    mouse(v, WM_RBUTTONDOWN, 0, b);
    EXPECT_EQ(v->GetRubberRect(), nullptr);
    EXPECT_EQ(v->GetFeedbackList()->GetCount(), 1); // the red rectangle stays
    EXPECT_EQ(v->GetState(), 0);

    // Again, and the next press zooms the main view to the band.
    double zoomBefore = view->GetMapping()->GetZoom();
    mouse(v, WM_LBUTTONDOWN, MK_LBUTTON, a);
    mouse(v, WM_LBUTTONUP, 0, a);
    mouse(v, WM_MOUSEMOVE, 0, b);
    mouse(v, WM_LBUTTONDOWN, MK_LBUTTON, b);
    EXPECT_EQ(v->GetRubberRect(), nullptr);
    EXPECT_EQ(v->GetState(), 0);
    EXPECT_GT(view->GetMapping()->GetZoom(), zoomBefore * 2);
    CPointD bl = view->GetMapping()->GetVisibleBottomLeft(), tr = view->GetMapping()->GetVisibleTopRight();
    EXPECT_LE(bl.x, 20.5);
    EXPECT_GE(tr.x, 39.5);
}

TEST_F(OverviewTest, HiddenElementsShowInTheOverviewAndStayHidden)
{
    CPly* hidden = new CPly(CPointD(10, 40), CPointD(90, 40));
    hidden->SetColor(6);
    hidden->SetSelectable(FALSE);
    doc->AddElement(hidden);
    view->RenderAll();
    open();
    CAerialView* v = overview();
    EXPECT_EQ(composition(v, pixelOf(v, CPointD(50, 40))), 6);
    EXPECT_FALSE(hidden->GetFlags() & ELEFLAG_SELECTABLE);
}

TEST_F(OverviewTest, ClosingAsksTheMainFrameWhichDeletesTheDialog)
{
    struct {
        const char* how;
        UINT message;
        WPARAM wParam;
    } cases[] = {{"close", WM_CLOSE, 0}, {"cancel", WM_COMMAND, IDCANCEL}};
    for (const auto& c : cases) {
        frame->closeRequests = 0;
        CDlgAerialView* dialog = open();
        HWND window = dialog->m_hWnd;
        // The frame deletes the dialog while its handler still runs.
        ::SendMessageA(window, c.message, c.wParam, 0);
        pumpMessages();
        EXPECT_EQ(frame->closeRequests, 1) << c.how;
        EXPECT_EQ(frame->m_pOverview, nullptr) << c.how;
        EXPECT_FALSE(::IsWindow(window)) << c.how;
    }
}

TEST_F(OverviewTest, ReopeningUsesTheRememberedPosition)
{
    CDlgAerialView* dialog = open();
    // The move of the first placement is not remembered.
    EXPECT_EQ(CDlgAerialView::GetRememberedPosition().x, -999);
    CRect window;
    dialog->GetWindowRect(&window);
    dialog->MoveWindow(40, 50, window.Width(), window.Height());
    EXPECT_EQ(CDlgAerialView::GetRememberedPosition(), CPoint(40, 50));
    ::SendMessageA(dialog->m_hWnd, WM_CLOSE, 0, 0);
    pumpMessages();
    dialog = open();
    dialog->GetWindowRect(&window);
    EXPECT_EQ(window.TopLeft(), CPoint(40, 50));
    EXPECT_EQ(CDlgAerialView::GetRememberedPosition(), CPoint(40, 50));
}

TEST_F(OverviewTest, NoFitWhileTheWindowIsNotLargerThanItsMargins)
{
    CAerialView* v = new CAerialView;
    ASSERT_TRUE(v->Create(NULL, "overview", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 60), frame, 1));
    v->SetMainView(view);
    v->FitToMainView();
    EXPECT_FALSE(v->IsFitted());
    EXPECT_EQ(v->GetCompositionBitmap(), nullptr); // paints black
    v->MoveWindow(0, 0, 11, 60);
    v->FitToMainView();
    ASSERT_TRUE(v->IsFitted());
    EXPECT_GT(v->GetMapping()->GetZoom(), 0.0);
    v->DestroyWindow(); // deletes itself
}

TEST_F(OverviewTest, WithoutAMainViewItPaintsBlackAndIgnoresTheMouse)
{
    CDlgAerialView* dialog = open();
    CAerialView* v = dialog->GetOverview();
    dialog->SetMainView(NULL);
    EXPECT_EQ(v->GetDocument(), nullptr);
    EXPECT_EQ(v->RenderOverview(NULL), 0);
    mouse(v, WM_LBUTTONDOWN, MK_LBUTTON, CPoint(20, 20));
    EXPECT_EQ(v->GetState(), 0);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    uint8_t blackWhite[6] = {0, 0, 0, 255, 255, 255};
    HBITMAP target = dibCreate8Bit(40, 40, blackWhite, 2, 1);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, target);
    v->OnDraw(&dc);
    GdiFlush();
    EXPECT_EQ(::GetPixel(dc.m_hDC, 10, 10) & 0xFFFFFF, 0u);
    ::SelectObject(dc.m_hDC, old);
    ::DeleteObject(target);
}
} // namespace
