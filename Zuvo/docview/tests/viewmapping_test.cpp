// The view's coordinate mapping: conversions at a known zoom and origin, ruler corners, fitting a
// design into a view made by a document template in a small MDI frame, zooming at a point with the
// extent limit, zoom changes below the threshold, zooming to a rectangle, scrolling, and the zoom
// percentage shown by the main frame.
#include "Zuvo/docview/viewmapping.h"
#include "Zuvo/tests/mdi_fixture.h"
#include "elements/rectd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Checks the mapping against pixel values worked out by hand, first on a CViewMapping without a
// view, then on one that Prepare connects to a view in an MDI frame. The test view supplies the
// design size and the ruler origin and counts the renders and layouts the mapping asks for; the
// frame keeps the percentage it is told. The client size is set before Prepare, which fits the
// design to it, and UpdateClipBox is called after zooming or scrolling to refresh the scroll
// position. K is pixels per millimetre at zoom 1: 96 / 25.4, about 3.78.
const double K = 96.0 / 25.4;

class CMapTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CMapTestDoc)
};
IMPLEMENT_DYNCREATE(CMapTestDoc, CDocument)

class CMapTestView : public CMappedView
{
    DECLARE_DYNCREATE(CMapTestView)
public:
    // The device context is owned by the view and goes with it.
    ~CMapTestView() override { delete m_pClientDC; }
    void OnDraw(CDC*) override {}
    // The client DC needs an existing window, so it is made here and not in the constructor; the
    // delete allows a second call. SetScrollSizes gives the scroll view its mapping mode, which
    // MFC requires before the view scrolls or paints.
    void OnInitialUpdate() override
    {
        delete m_pClientDC;
        m_pClientDC = new CClientDC(this);
        SetScrollSizes(MM_TEXT, CSize(0, 0));
        CScrollView::OnInitialUpdate();
    }
    void GetDesignSize(double* width, double* height) override
    {
        *width = m_width;
        *height = m_height;
    }
    CDC* GetClientDC() override { return m_pClientDC; }
    // Counts instead of drawing, so a test can tell that one zoom causes one render.
    void InvalidateDesignRect(CRectD*) override { m_nRenders++; }
    void LayoutParentFrame() override { m_nLayouts++; }
    void GetRulerOrigin(int* corner, CPointD* offset) override
    {
        *corner = m_corner;
        *offset = m_rulerOrigin;
    }

    CClientDC* m_pClientDC = NULL;
    double m_width = 100.0, m_height = 100.0;
    int m_nRenders = 0, m_nLayouts = 0;
    int m_corner = 2;
    CPointD m_rulerOrigin;
};
IMPLEMENT_DYNCREATE(CMapTestView, CMappedView)

class CMapTestFrame : public CMDIFrameWnd, public CZoomDisplay
{
public:
    // Keeps the last percentage. A fit reports -1 in place of a number.
    void ShowZoomPercent(int percent) override
    {
        m_nPercent = percent;
        m_nShown++;
    }
    int m_nPercent = 0, m_nShown = 0;
};

// Opens a document through the template, so the view has a real window and client area. The
// mapping under test is the fixture's own member.
class ViewMapping : public MdiAppTest<CMapTestFrame>
{
protected:
    CMapTestView* view = NULL;
    CViewMapping mapping;

    void SetUp() override
    {
        startApp(RUNTIME_CLASS(CMapTestDoc), RUNTIME_CLASS(CMapTestView));
        CDocument* doc = app->m_pTemplate->OpenDocumentFile(NULL);
        ASSERT_NE(doc, nullptr);
        POSITION pos = doc->GetFirstViewPosition();
        view = (CMapTestView*)doc->GetNextView(pos);
        ASSERT_NE(view, nullptr);
        pumpMessages();
    }

    // Gives the view a client area of w x h pixels.
    void setClientSize(int w, int h)
    {
        // Grows the window by the difference between the wanted and the actual client size. It
        // measures again in each pass, because scroll bars that come or go with the new size
        // change the client once more.
        for (int i = 0; i < 3; i++) {
            CRect window, client;
            view->GetWindowRect(&window);
            view->GetClientRect(&client);
            view->SetWindowPos(NULL, 0, 0, window.Width() + w - client.Width(),
                               window.Height() + h - client.Height(), SWP_NOMOVE | SWP_NOZORDER);
        }
        CRect client;
        view->GetClientRect(&client);
        ASSERT_EQ(client.Width(), w);
        ASSERT_EQ(client.Height(), h);
    }
};

// The design's y runs upwards and the device's downwards. With extent 100 and origin 10, (0, 100)
// lands on (10, 10), and (25.4, 0) on x = 10 + 96 = 106 and y = 10 + 100 * K = 387.95, rounded to
// 388.
TEST(ViewMappingConversions, AtZoomOneWithOriginTen)
{
    CViewMapping m;
    EXPECT_EQ(m.GetZoom(), 1.0);
    EXPECT_EQ(m.m_fitPending, 1);
    EXPECT_EQ(m.m_originX, 100);
    m.m_designExtent = CPointD(100, 100);
    m.m_originX = m.m_originY = 10;
    EXPECT_EQ(m.DesignToDevice(CPointD(0, 100)), CPoint(10, 10));
    EXPECT_EQ(m.DesignToDevice(CPointD(25.4, 0)), CPoint(106, 388));
    // Half of the 4 pixels in millimetres: 2 / K = 0.529.
    EXPECT_NEAR(m.GetPickRadius(4), 0.5291666, 1e-6);
    CPointD back = m.DeviceToDesign(106, 388);
    // A pixel is about 0.26 mm wide here, so a point that went through whole pixels comes back
    // only roughly.
    EXPECT_NEAR(back.x, 25.4, 0.2);
    EXPECT_NEAR(back.y, 0.0, 0.2);
    CPointD exact = m.DesignToDeviceExact(CPointD(25.4, 0));
    EXPECT_NEAR(exact.x, 106.0, 1e-9);
    EXPECT_NEAR(exact.y, 10 + 100 * K, 1e-9);
    // Client pixels subtract the scroll position.
    m.m_clip = CRect(30, 40, 130, 140);
    // Device (10, 10) minus the scroll position (30, 40). In the same way the second pair below
    // goes from (106, 388) to (76, 348).
    EXPECT_EQ(m.DesignToClient(CPointD(0, 100)), CPoint(-20, -30));
    EXPECT_EQ(m.DesignToDeviceOffset(CPointD(0, 100)), CPoint(-20, -30));
    EXPECT_EQ(m.GetClipOrigin(), CPoint(30, 40));
    const double pairs[] = {0, 100, 25.4, 0};
    CPoint* points = m.DesignPointsToClient(pairs, 2);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points[1], CPoint(76, 348));
    // The array belongs to the caller, as does the point from NewClientPoint below.
    delete[] points;
    EXPECT_EQ(m.DesignPointsToClient(NULL, 2), nullptr);
    EXPECT_EQ(m.DesignXYToDevice(NULL), CPoint(0, 0));
    CPoint out(5, 5);
    m.DesignToDeviceOrZero(NULL, &out);
    EXPECT_EQ(out, CPoint(0, 0));
    CPoint* p = m.NewClientPoint(CPointD(0, 100));
    EXPECT_EQ(*p, CPoint(-20, -30));
    delete p;
    // Without a view, fitting and zooming do nothing.
    m.ZoomToFit();
    m.SetZoom(3.0);
    m.ZoomToRect(CRectD(0, 0, 10, 10));
    m.ZoomAt(2.0, CPointD(5, 5));
    EXPECT_EQ(m.GetZoom(), 1.0);
}

// 10 pixels stay free on each side, leaving 500 x 400 for 100 x 100 mm. The smaller ratio, 4
// pixels per mm, gives zoom 4 / K = 1.0583. The design is then 400 pixels wide, so it starts at
// (520 - 400) / 2 = 60 across and at 10 down.
TEST_F(ViewMapping, TheFirstPrepareFitsTheDesign)
{
    setClientSize(520, 420);
    mapping.Prepare(view);
    EXPECT_EQ(mapping.m_fitPending, 0);
    EXPECT_EQ(mapping.m_originX, 60);
    EXPECT_EQ(mapping.m_originY, 10);
    EXPECT_NEAR(mapping.GetZoom(), 4.0 / K, 1e-12);
    EXPECT_NEAR(mapping.GetZoom(), 1.0583, 1e-4);
    EXPECT_EQ(mapping.m_extent, CSize(520, 420));
    EXPECT_EQ(mapping.DesignToDevice(CPointD(0, 100)), CPoint(60, 10));
    EXPECT_EQ(mapping.DesignToDevice(CPointD(100, 0)), CPoint(460, 410));
    EXPECT_EQ(frame->m_nPercent, -1);
    EXPECT_EQ(view->m_nLayouts, 1);
    // A later Prepare does not fit again.
    mapping.m_zoom = 2.0;
    mapping.Prepare(view);
    EXPECT_EQ(mapping.GetZoom(), 2.0);
}

// 15 pixels are less than the two margins of 10, so no positive zoom would fit and the lower limit
// 0.25 is used.
TEST_F(ViewMapping, ATinyClientGetsTheSmallestZoom)
{
    setClientSize(15, 300);
    mapping.Prepare(view);
    EXPECT_EQ(mapping.GetZoom(), 0.25);
}

// The extent may not exceed 32600 pixels, margins included, which leaves 32580 for the design.
// Zoom 100 would need 37795 pixels for 100 mm, so it is cut to 32580 / 377.95 = 86.2, shown as
// 8620 percent.
TEST_F(ViewMapping, ZoomAtKeepsTheExtentWithinTheLimit)
{
    setClientSize(520, 420);
    mapping.Prepare(view);
    int renders = view->m_nRenders;
    mapping.ZoomAt(100, CPointD(50, 50));
    EXPECT_NEAR(mapping.GetZoom(), 32580 / (100 * K), 1e-9);
    EXPECT_NEAR(mapping.GetZoom(), 86.2, 0.01);
    EXPECT_EQ(mapping.m_extent.cx, 32600);
    EXPECT_EQ(mapping.m_originX, 10);
    EXPECT_EQ(frame->m_nPercent, 8620);
    EXPECT_EQ(view->m_nRenders, renders + 1);
    // The point asked for lands in the middle of the view.
    mapping.UpdateClipBox();
    CPoint middle = mapping.DesignToClient(CPointD(50, 50));
    CRect client;
    view->GetClientRect(&client);
    EXPECT_NEAR(middle.x, client.Width() / 2, 12);
    EXPECT_NEAR(middle.y, client.Height() / 2, 12);
    // Negative and tiny zooms give 0.25; a zoom that is not a number changes nothing.
    mapping.ZoomAt(-0.1, CPointD(500, -3));
    EXPECT_EQ(mapping.GetZoom(), 0.25);
    // At 0.25 the design is about 94 pixels wide, well inside the client, so there is no scroll
    // extent.
    EXPECT_EQ(mapping.m_extent, CSize(0, 0)); // the design fits
    mapping.ZoomAt(std::numeric_limits<double>::quiet_NaN(), CPointD(50, 50));
    mapping.ZoomAt(std::numeric_limits<double>::infinity(), CPointD(50, 50));
    EXPECT_EQ(mapping.GetZoom(), 0.25);
    // A tall design meets the limit in its height.
    view->m_width = 10;
    view->m_height = 200;
    // The new size is taken up by fitting again. At 200 mm the limit is 32580 / 755.9 = 43.1,
    // below the 64 asked for.
    mapping.m_fitPending = 1;
    mapping.Prepare(view);
    mapping.ZoomAt(64, CPointD(5, 100));
    EXPECT_NEAR(mapping.GetZoom(), 32580 / (200 * K), 1e-9);
    EXPECT_EQ(mapping.m_extent.cy, 32600);
}

// From zoom 1.0 a change of 0.0004 is dropped and one of 0.0005 is taken.
TEST_F(ViewMapping, SmallZoomChangesAreIgnored)
{
    setClientSize(520, 420);
    mapping.Prepare(view);
    mapping.ZoomAt(1.0, CPointD(50, 50));
    mapping.UpdateClipBox();
    mapping.SetZoom(1.0004);
    EXPECT_EQ(mapping.GetZoom(), 1.0);
    mapping.SetZoom(1.0005);
    EXPECT_EQ(mapping.GetZoom(), 1.0005);
}

// A rectangle too thin to divide by leaves the fitted zoom as it was. Otherwise the shorter client
// side decides, after room for both scroll bars is taken off: with bars of 17 pixels, 403 / 50 / K
// = 2.13.
TEST_F(ViewMapping, ZoomToRectFillsTheClient)
{
    setClientSize(520, 420);
    mapping.Prepare(view);
    mapping.ZoomToRect(CRectD(10, 10, 10.004, 60)); // narrower than 0.005 mm
    EXPECT_NEAR(mapping.GetZoom(), 4.0 / K, 1e-12);
    mapping.ZoomToRect(CRectD(20, 20, 70, 70));
    int aw = 520 - GetSystemMetrics(SM_CXVSCROLL), ah = 420 - GetSystemMetrics(SM_CYHSCROLL);
    EXPECT_NEAR(mapping.GetZoom(), (aw < ah ? aw : ah) / 50.0 / K, 1e-9);
}

// A negative distance raises the scroll position, as when the design is dragged left and up: -30
// adds 30. Zoom 8 makes the design about 3024 pixels wide, and zooming at its middle leaves room
// on each side.
TEST_F(ViewMapping, ScrollByMovesOnlyWhereTheDesignDoesNotFit)
{
    setClientSize(520, 420);
    mapping.Prepare(view);
    mapping.ZoomAt(8, CPointD(50, 50));
    mapping.UpdateClipBox();
    CPoint before = mapping.GetClipOrigin();
    mapping.ScrollBy(-30, -40);
    mapping.UpdateClipBox();
    EXPECT_EQ(mapping.GetClipOrigin(), CPoint(before.x + 30, before.y + 40));
    mapping.ScrollBy(30, 40);
    mapping.UpdateClipBox();
    EXPECT_EQ(mapping.GetClipOrigin(), before);
    // Fitted, the design is centred: nothing scrolls.
    mapping.ZoomToFit();
    mapping.UpdateClipBox();
    mapping.ScrollBy(-30, -40);
    mapping.UpdateClipBox();
    EXPECT_EQ(mapping.GetClipOrigin(), CPoint(0, 0));
}

// The corner chooses which design edges the ruler counts from. For p (30, 20) in a 200 x 100
// design with offset (5, 7), corner 2 gives 30 - 5 = 25 and 20 - 7 = 13; corner 1 gives 200 - 30 -
// 5 = 165 and 100 - 20 - 7 = 73. An unknown corner such as 9 leaves the point unchanged, without
// the offset. RulerToDesign has to undo each case.
TEST_F(ViewMapping, RulerCorners)
{
    setClientSize(520, 420);
    view->m_width = 200;
    view->m_height = 100;
    mapping.Prepare(view);
    view->m_rulerOrigin = CPointD(5, 7);
    const CPointD p(30, 20);
    const struct {
        int corner;
        double x, y;
    } cases[] = {{0, 25, 73}, {1, 165, 73}, {2, 25, 13}, {3, 165, 13}, {9, 30, 20}};
    for (const auto& c : cases) {
        view->m_corner = c.corner;
        CPointD r = mapping.DesignToRuler(p);
        EXPECT_DOUBLE_EQ(r.x, c.x) << c.corner;
        EXPECT_DOUBLE_EQ(r.y, c.y) << c.corner;
        CPointD back = mapping.RulerToDesign(r);
        EXPECT_DOUBLE_EQ(back.x, p.x) << c.corner;
        EXPECT_DOUBLE_EQ(back.y, p.y) << c.corner;
    }
    view->m_corner = 2;
    mapping.UpdateClipBox();
    // (25, 13) is p in ruler coordinates for corner 2, so both ways must end on the same client
    // pixel.
    CPoint client = mapping.RulerToClient(CPointD(25, 13));
    EXPECT_EQ(client, mapping.DesignToClient(p));
}
} // namespace
