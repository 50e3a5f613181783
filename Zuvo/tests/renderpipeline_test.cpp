// The design view's render: a design built in code, rendered into the view's design buffer, read
// back as colour indexes at mapped design points (the fixed colours 240-255 tell which step drew).
#include "Zuvo/designoptions.h"
#include "Zuvo/tests/design_fixture.h"
#include "commands/cmd.h"
#include "elements/elegroup.h"
#include "files/designdata.h"
#include "output/dibutil.h"

#include <cstdlib>

namespace
{
class RenderPipeline : public DesignAppTest
{
protected:
    CZuvoDoc* doc = NULL;
    CZuvoView* view = NULL;

    void SetUp() override
    {
        DesignAppTest::SetUp();
        doc = openDesign(&view);
        ASSERT_NE(view, nullptr);
        setClientSize(view, 400, 300);
        view->GetMapping()->m_fitPending = 1;
        view->RenderAll();
        // GDI draws a colour in the first table entry that holds it: thread and image entries of
        // their own, apart from the fixed colours, make every index tell its step.
        COLORREF* table = view->GetDrawer()->m_colorTable;
        uint8_t rgb[768];
        for (int i = 0; i < 256; i++) {
            if (i < 240)
                table[i] = RGB(i, 1 + i / 2, 3);
            rgb[3 * i] = GetRValue(table[i]);
            rgb[3 * i + 1] = GetGValue(table[i]);
            rgb[3 * i + 2] = GetBValue(table[i]);
        }
        dibSetDcColorTable(view->GetDesignDC()->m_hDC, 0, 256, rgb);
        dibSetDcColorTable(view->GetCompositionDC()->m_hDC, 0, 256, rgb);
    }
    void render()
    {
        CDC* before = view->GetDrawer()->m_pDC;
        view->RenderAll();
        // Every render leaves the renderer's stack empty and its DC as it was.
        EXPECT_EQ(view->GetDrawer()->GetPenDepth(), 0);
        EXPECT_EQ(view->GetDrawer()->m_pDC, before);
    }
    // The design buffer's index at a client pixel.
    int pixel(CPoint p)
    {
        GdiFlush();
        DIBSECTION ds;
        if (GetObjectA((HBITMAP)view->GetDesignBitmap()->m_hObject, sizeof ds, &ds) != sizeof ds)
            return -1;
        int w = ds.dsBm.bmWidth, h = std::abs(ds.dsBm.bmHeight);
        if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
            return -1;
        const uint8_t* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
        return bits[(h - 1 - p.y) * ds.dsBm.bmWidthBytes + p.x];
    }
    int at(double x, double y, int dx = 0, int dy = 0)
    {
        CPoint p = view->GetMapping()->DesignToClient(CPointD(x, y));
        return pixel(CPoint(p.x + dx, p.y + dy));
    }
    CPly* addLine(CPointD a, CPointD b, UINT colour, bool visible = true)
    {
        CPly* line = new CPly(a, b);
        line->SetColor(colour);
        line->SetSelectable(visible);
        doc->AddElement(line);
        return line;
    }
    void designSize(double* w, double* h) { view->GetDesignSize(w, h); }
};

TEST_F(RenderPipeline, FrameMarkersAndOutlines)
{
    double w = 0, h = 0;
    designSize(&w, &h);
    dsgSetStartPoint(doc->GetDesignData(), (float)(w / 4), (float)(h / 2));
    dsgSetEndPoint(doc->GetDesignData(), (float)(3 * w / 4), (float)(h / 2));
    addLine(CPointD(w / 4, h / 4), CPointD(3 * w / 4, h / 4), 5);
    addLine(CPointD(w / 4, 3 * h / 4), CPointD(3 * w / 4, 3 * h / 4), 6, false);
    render();
    EXPECT_EQ(at(w / 2, h), 240);
    EXPECT_EQ(at(w / 2, 0, 0, 1), 251);  // its drop shadow below the bottom edge
    EXPECT_EQ(at(w / 4, h / 2, 3), 250); // start marker's cross
    EXPECT_EQ(at(3 * w / 4, h / 2, 3), 243);
    EXPECT_EQ(at(w / 2, h / 4), 5);
    EXPECT_EQ(at(w / 2, 3 * h / 4), 255); // hidden
}

TEST_F(RenderPipeline, GridLinesMajorAndMinor)
{
    DesignOptions options = *optGetOptions();
    DesignOptions saved = options;
    options.gridShown = 1;
    options.gridStyle = 0;
    options.gridX = options.gridY = 5.0f;
    options.gridOriginX = options.gridOriginY = 0.0f;
    options.inchUnit = 0;
    optCommitDialog(&options);
    render();
    double w = 0, h = 0;
    designSize(&w, &h);
    EXPECT_EQ(at(10, h / 2 + 1), 252); // a multiple of 10 mm
    EXPECT_EQ(at(15, h / 2 + 1), 254);
    optCommitDialog(&saved);
}

TEST_F(RenderPipeline, SelectionHandlesRecorded)
{
    CPly* line = addLine(CPointD(10, 10), CPointD(30, 20), 5);
    line->SetSelected(TRUE);
    doc->RebuildSelection();
    ASSERT_NE(doc->GetSelection(), nullptr);
    render();
    CPoint bl = view->GetMapping()->DesignToClient(CPointD(10, 10));
    CPoint tr = view->GetMapping()->DesignToClient(CPointD(30, 20));
    int x0 = (int)((bl.x + tr.x) * 0.5 - 3.5), y0 = (int)((bl.y + tr.y) * 0.5 - 3.5);
    EXPECT_EQ(view->GetHandlePoint(4), CPoint(x0 + 4, y0 + 4));
    EXPECT_EQ(pixel(CPoint(x0 + 1, y0 + 1)), 240); // the centre's X
    int knots = 0;
    const CPoint* handles = view->GetKnotHandles(&knots);
    ASSERT_EQ(knots, 2);
    EXPECT_EQ(handles[0], bl);

    // No handles with view flag 0x1: the handle points stay where they were.
    view->SetHandlePoint(2, CPoint(-5, -5));
    view->SetViewFlags(0x1);
    render();
    EXPECT_EQ(view->GetHandlePoint(2), CPoint(-5, -5));
    view->SetViewFlags(0);

    // Show marks 0: nothing recorded.
    view->GetDrawer()->SetShowMarks(0);
    render();
    EXPECT_EQ(view->GetHandlePoint(2), CPoint(-5, -5));
    view->GetDrawer()->SetShowMarks(1);
}
} // namespace
