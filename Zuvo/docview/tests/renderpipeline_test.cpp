// The design view's render: a design built in code, rendered into the view's design buffer, read
// back as colour indexes at mapped design points (the fixed colours 240-255 tell which step drew).
#include "Zuvo/docview/cmd.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/tests/design_fixture.h"
#include "elements/drawer.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/ply.h"
#include "files/designdata.h"
#include "output/dibutil.h"

#include <cstdlib>
#include <vector>

namespace
{
class RenderPipeline : public OpenDesignTest
{
protected:
    void SetUp() override
    {
        OpenDesignTest::SetUp();
        if (HasFatalFailure())
            return;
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

// Grid options for one test, given back afterwards.
struct GridOptions {
    DesignOptions saved = *optGetOptions();
    GridOptions(int style, float spacing, float origin)
    {
        DesignOptions options = saved;
        options.gridShown = 1;
        options.gridStyle = style;
        options.gridX = options.gridY = spacing;
        options.gridOriginX = options.gridOriginY = origin;
        options.inchUnit = 0;
        optCommitDialog(&options);
    }
    ~GridOptions() { optCommitDialog(&saved); }
};

TEST_F(RenderPipeline, GridDotsStartFromTheOriginsRemainder)
{
    // Origin 25, spacing 10: the first column lies at x = 5 with its counter at 2, so the columns
    // at 35 (counter 5) and 85 (counter 10) take the middle and the major colour.
    GridOptions grid(1, 10.0f, 25.0f);
    render();
    struct {
        double x, y;
        int index;
    } cases[] = {{5, 5, 254},   {15, 5, 254}, {35, 5, 253}, {85, 5, 252},
                 {35, 15, 253}, {10, 5, 255}, {5, 10, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(at(c.x, c.y), c.index) << c.x << ", " << c.y;
}

TEST_F(RenderPipeline, BackgroundImageDrawsIndex32PlusItsPixel)
{
    uint8_t rgb[3 * 16] = {};
    HBITMAP bitmap = dibCreate8Bit(60, 40, rgb, 16, 10);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(doc->SetBackImageFromBitmap(bitmap), 1);
    setClientSize(view, 400, 300);
    render();
    double w = 0, h = 0;
    designSize(&w, &h);
    // (The design's centre holds its start and end markers.)
    EXPECT_EQ(at(w / 4, h / 3), 42);
    EXPECT_EQ(at(3 * w / 4, 3 * h / 4), 42);
    // Hidden with the background layer.
    doc->GetLayerWords()[0] &= ~kLayerVisible;
    render();
    EXPECT_EQ(at(w / 4, h / 3), 255);
}

TEST_F(RenderPipeline, HiddenElementsAndGroupColours)
{
    CPly* hidden = addLine(CPointD(10, 60), CPointD(40, 60), 7, false);
    // A group drawn in its own colour with flag 0x0100, else each member in its own.
    CEleGroup* group = new CEleGroup;
    CPly* a = new CPly(CPointD(10, 20), CPointD(40, 20));
    CPly* b = new CPly(CPointD(10, 30), CPointD(40, 30));
    a->SetColor(3);
    b->SetColor(4);
    group->AddMember(a);
    group->AddMember(b);
    group->SetColor(9);
    group->ComputeBoundingBox();
    doc->AddElement(group);
    render();
    EXPECT_EQ(at(25, 60), 255);
    EXPECT_EQ(at(25, 20), 3);
    EXPECT_EQ(at(25, 30), 4);
    group->SetFlags(group->GetFlags() | 0x0100);
    render();
    EXPECT_EQ(at(25, 20), 9);
    EXPECT_EQ(at(25, 30), 9);
    EXPECT_FALSE(hidden->GetFlags() & ELEFLAG_SELECTABLE);
}

TEST_F(RenderPipeline, StitchDisplayStyles)
{
    // Three objects along separate rows; the middle one of the fill family.
    CStitch* first = makeStitch({10, 20, 40, 20});
    CStitch* fill = makeStitch({10, 40, 40, 40});
    CStitch* last = makeStitch({10, 60, 40, 60});
    first->SetColor(3);
    fill->SetColor(4);
    last->SetColor(5);
    fill->SetCodes(1010, 1011);
    for (CStitch* s : {first, fill, last})
        doc->AddStitchObject(s);
    view->SetDisplayOptions(0); // no needle dots
    struct {
        WORD style;
        int row20, row40, row60;
    } cases[] = {
        {256, 3, 4, 5},       // everything
        {8, 255, 4, 255},     // the fill family only
        {2, 255, 4, 5},       // the last two objects
        {128, 251, 251, 251}, // unselected objects in silver
    };
    for (const auto& c : cases) {
        view->SetStitchFilter(c.style);
        render();
        EXPECT_EQ(at(25, 20), c.row20) << c.style;
        EXPECT_EQ(at(25, 40), c.row40) << c.style;
        EXPECT_EQ(at(25, 60), c.row60) << c.style;
    }
    // With style 128 a selected object keeps its colour.
    fill->SetSelected(TRUE);
    render();
    EXPECT_EQ(at(25, 40), 4);
}

TEST_F(RenderPipeline, MachineMarkers)
{
    // Code 0: a 7 x 7 square filled with the background colour, no label; the other codes a
    // green 5 x 5 square with a label on green to its right ("Needle5", "End"), empty for code 70.
    struct {
        int code;
        double x;
    } cases[] = {{0, 20}, {5, 40}, {45, 60}, {70, 80}};
    for (const auto& c : cases) {
        CElePoint* marker = new CElePoint(CPointD(c.x, 50));
        marker->SetKind((WORD)(0x0080 | (c.code << 8)));
        marker->SetColor(240);
        doc->AddElement(marker);
    }
    render();
    for (const auto& c : cases) {
        CPoint p = view->GetMapping()->DesignToClient(CPointD(c.x, 50));
        int label = 0;
        for (int dy = 1; dy <= 10; dy++)
            for (int dx = 5; dx <= 30; dx++)
                label += pixel(CPoint(p.x + dx, p.y + dy)) != 255;
        EXPECT_EQ(pixel(p), c.code == 0 ? 255 : 250) << c.code;
        EXPECT_EQ(pixel(CPoint(p.x - 3, p.y)), c.code == 0 ? 240 : 255) << c.code; // the 7 x 7 outline
        if (c.code == 0 || c.code == 70)
            EXPECT_EQ(label, 0) << c.code;
        else
            EXPECT_GT(label, 0) << c.code;
    }
}

// A renderer that only records the outlines handed to it (the connector lines are lines).
struct LineRecorder : CDrawer {
    std::vector<int> colours;
    BOOL DrawPly(CPly* ply, CDudGl*) override
    {
        colours.push_back((int)ply->GetColor());
        return TRUE;
    }
};

TEST_F(RenderPipeline, ConnectorLinesBetweenMembersFartherThanTheGap)
{
    view->SetDisplayOptions(0x8);
    struct {
        double gap;
        size_t lines; // start to entry, member to member when drawn, exit to end
    } cases[] = {{0.2, 2}, {0.21, 3}};
    for (const auto& c : cases) {
        CStitch* object = makeStitch({10, 10, 20, 10});
        CEleGroup* members = object->NewMemberGroup();
        CStitch* one = makeStitch({10, 10, 20, 10});
        CStitch* two = makeStitch({20 + c.gap, 10, 30, 10});
        members->AddMember(one);
        members->AddMember(two);
        doc->AddStitchObject(object);
        LineRecorder recorder;
        view->DrawStitches(&recorder);
        EXPECT_EQ(recorder.colours.size(), c.lines) << c.gap;
        doc->RemoveStitchObject(object);
        delete object;
    }
}

TEST_F(RenderPipeline, RotationModeRecordsTheCornersWithoutDrawingThem)
{
    CPly* line = addLine(CPointD(20, 20), CPointD(60, 40), 5);
    line->SetSelected(TRUE);
    doc->RebuildSelection();
    // A persistent handle command in rotation mode.
    struct RotateCmd : CCmd4 {
        explicit RotateCmd(CZuvoView* v) : CCmd4(v) {}
        BOOL IsPersistent() override { return TRUE; }
    };
    view->SetHandleCmd(new RotateCmd(view));
    for (int h = 0; h < 9; h++)
        view->SetHandlePoint(h, CPoint(-7, -7));
    render();
    for (int h : {1, 3, 5, 7})
        EXPECT_NE(view->GetHandlePoint(h), CPoint(-7, -7)) << h;
    // The recorded edge handles are not drawn: their pixels keep the background, where a plain
    // selection draws its square.
    EXPECT_EQ(pixel(view->GetHandlePoint(1)), 255);
    view->DeleteCommands(4);
    render();
    EXPECT_EQ(pixel(view->GetHandlePoint(1)), 240);
}

TEST_F(RenderPipeline, ReferenceRangesStayWithinTheirTarget)
{
    // Knots every 10 mm from x = 10 to 50; the reference starts at knot 2 and runs far past the
    // last one.
    const double knots[] = {10, 50, 20, 50, 30, 50, 40, 50, 50, 50};
    CPly* target = new CPly(knots, 5);
    target->SetColor(6);
    doc->AddElement(target);
    CRef* ref = new CRef(target);
    ref->SetStart(2);
    ref->SetSpan(40);
    ref->SetColor(7);
    doc->AddElement(ref);
    render();
    EXPECT_EQ(at(45, 50), 7); // the part it covers, drawn over the target
    EXPECT_EQ(at(15, 50), 6);
    EXPECT_EQ(at(60, 50), 255);
}

// Scrolling by the scroll bars renders what comes into view at the next paint.
TEST_F(RenderPipeline, ScrollingRendersWhatComesIntoView)
{
    double w = 0, h = 0;
    designSize(&w, &h);
    addLine(CPointD(w / 2, h / 4), CPointD(w / 2, 3 * h / 4), 5);
    view->GetMapping()->ZoomAt(4, CPointD(w / 4, h / 2));
    view->UpdateWindow();
    CRect client;
    view->GetClientRect(&client);
    ASSERT_GT(view->GetMapping()->DesignToClient(CPointD(w / 2, h / 2)).x, client.right) << "out of view";
    for (int page = 0; page < 2; page++) {
        view->SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
        view->UpdateWindow();
    }
    CPoint line = view->GetMapping()->DesignToClient(CPointD(w / 2, 0.45 * h));
    ASSERT_TRUE(client.PtInRect(line)) << "scrolled into view";
    EXPECT_EQ(pixel(line), 5);
}
} // namespace
