// The design renderer on an 8-bit memory bitmap whose colour table is the renderer's: every
// colour index maps to a colour of its own, so the index at a pixel tells which object (and which
// colour rule) drew it. One design millimetre is one pixel; design y grows upwards from the
// bitmap's bottom edge.
#include "Zuvo/docview/designdrawer.h"
#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "output/dibutil.h"
#include "stitches/stitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace
{
const int kSide = 200;
const int kBackground = 100;

COLORREF colourOf(int i)
{
    return RGB(i, (i * 37) & 0xFF, (i * 101) & 0xFF);
}

class DesignDrawerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uint8_t rgb[768];
        for (int i = 0; i < 256; i++) {
            COLORREF c = colourOf(i);
            rgb[3 * i] = GetRValue(c);
            rgb[3 * i + 1] = GetGValue(c);
            rgb[3 * i + 2] = GetBValue(c);
            drawer.m_colorTable[i] = c;
        }
        bitmap = dibCreate8Bit256(kSide, kSide, rgb, kBackground);
        ASSERT_NE(bitmap, nullptr);
        ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
        oldBitmap = ::SelectObject(dc.m_hDC, bitmap);
        originalPen = ::GetCurrentObject(dc.m_hDC, OBJ_PEN);
        drawer.m_mapping.m_zoom = 25.4 / 96.0;
        drawer.m_mapping.m_originX = 0;
        drawer.m_mapping.m_originY = 0;
        drawer.m_mapping.m_designExtent = CPointD(kSide, kSide);
        drawer.SetShowMarks(0);
        previousDC = drawer.SetDC(&dc);
        drawer.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
    }
    void TearDown() override
    {
        // Every drawing sequence leaves the stack as it found it and the DC's own pen selected.
        EXPECT_EQ(drawer.PopPen(0), 0);
        EXPECT_EQ(drawer.GetPenDepth(), 0);
        EXPECT_EQ(drawer.SetDC(previousDC), &dc);
        EXPECT_EQ(::GetCurrentObject(dc.m_hDC, OBJ_PEN), originalPen);
        ::SelectObject(dc.m_hDC, oldBitmap);
        ::DeleteObject(bitmap);
    }
    // The colour index at design point (x, y).
    int at(double x, double y)
    {
        ::GdiFlush();
        DIBSECTION ds;
        ::GetObject(bitmap, sizeof ds, &ds);
        int px = (int)std::lround(x), py = kSide - (int)std::lround(y);
        if (px < 0 || py < 0 || px >= kSide || py >= kSide)
            return -1;
        const uint8_t* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
        return bits[(kSide - 1 - py) * ds.dsBm.bmWidthBytes + px];
    }
    // The pixel index at client pixel (x, y).
    int pixel(int x, int y) { return at(x, kSide - y); }

    CDesignDrawer drawer;
    CDC dc;
    HBITMAP bitmap = NULL;
    HGDIOBJ oldBitmap = NULL;
    HGDIOBJ originalPen = NULL;
    CDC* previousDC = NULL;
};

template <class T> T* coloured(T* element, UINT colour)
{
    element->SetColor(colour);
    return element;
}

TEST(DrawerBase, DrawsNothing)
{
    CDrawer base;
    CPly line(CPointD(0, 0), CPointD(10, 0));
    CElePoint point(1, 1);
    EXPECT_EQ(base.PushPen(-1, -1, NULL, -1, -1, -1, 255, -1), -1);
    EXPECT_EQ(base.PopPen(0), -1);
    EXPECT_EQ(base.SetDC(NULL), nullptr);
    EXPECT_FALSE(line.Draw(&base));
    EXPECT_FALSE(point.Draw(&base));
    EXPECT_EQ(base.m_nShowMarks, 1);
}

// Each outline kind draws in its own colour at its mapped place.
TEST_F(DesignDrawerTest, OutlinesInTheirColours)
{
    std::unique_ptr<CPly> ply(coloured(new CPly(CPointD(10, 10), CPointD(60, 10)), 1));
    std::unique_ptr<CPlygon> polygon(
        coloured(new CPlygon(CPointD(10, 20), CPointD(60, 20), CPointD(60, 40)), 2));
    std::unique_ptr<CEllipse> ellipse(coloured(new CEllipse(CPointD(100, 10), CPointD(140, 30)), 3));
    std::unique_ptr<CEllipse> rotated(coloured(new CEllipse(CPointD(100, 50), CPointD(140, 70)), 4));
    rotated->SetAngle(0.3);
    std::unique_ptr<CArc> arc(coloured(new CArc(CPointD(20, 100), CPointD(40, 120), CPointD(60, 100)), 5));
    std::unique_ptr<CCurve> curve(coloured(new CCurve(CPointD(100, 100), CPointD(150, 100)), 6));
    std::unique_ptr<CClsCurve> closed(
        coloured(new CClsCurve(CPointD(100, 150), CPointD(150, 150), CPointD(125, 190)), 7));
    for (CElement* e :
         {(CElement*)ply.get(), (CElement*)polygon.get(), (CElement*)ellipse.get(), (CElement*)rotated.get(),
          (CElement*)arc.get(), (CElement*)curve.get(), (CElement*)closed.get()})
        EXPECT_TRUE(e->Draw(&drawer));
    EXPECT_EQ(at(35, 10), 1);
    EXPECT_EQ(at(35, 20), 2);
    EXPECT_EQ(at(60, 30), 2);
    EXPECT_EQ(at(120, 30), 3); // top of the axis-aligned ellipse
    EXPECT_EQ(at(120, 60), kBackground);
    // The rotated ellipse: its centre is empty, a point of its rim is drawn.
    CPointD rim = rotated->PointAtParam(1.0);
    bool found = false;
    for (int dx = -1; dx <= 1; dx++)
        for (int dy = -1; dy <= 1; dy++)
            found = found || at(rim.x + dx, rim.y + dy) == 4;
    EXPECT_TRUE(found);
    EXPECT_EQ(at(40, 120), 5); // the arc's middle
    EXPECT_EQ(at(125, 100), 6);
    CPointD onClosed = closed->PointAtParam(0.5);
    EXPECT_EQ(at(onClosed.x, onClosed.y), 7);
}

TEST_F(DesignDrawerTest, GroupColourFlagDecidesTheMembersPen)
{
    for (WORD flags : {(WORD)ELEFLAG_GROUP_COLOR, (WORD)0}) {
        CDudList* members = new CDudList;
        members->AddTail(coloured(new CPly(CPointD(10, 10), CPointD(60, 10)), 1));
        members->AddTail(coloured(new CPly(CPointD(10, 30), CPointD(60, 30)), 2));
        CEleGroup group(members);
        group.SetColor(9);
        group.SetFlags(flags);
        EXPECT_TRUE(group.Draw(&drawer));
        EXPECT_EQ(at(30, 10), flags ? 9 : 1);
        EXPECT_EQ(at(30, 30), flags ? 9 : 2);
    }
}

TEST_F(DesignDrawerTest, PointPictures)
{
    struct Case {
        WORD kind;
        double x, y;
        int centre;  // index at the point
        int ring;    // index 3 pixels off to the left
        int outside; // index 4 pixels off to the left
    } cases[] = {
        {0x0080, 20, 20, 255, 11, kBackground}, // code 0: 7 x 7 in the point's pen, background inside
        {(WORD)(0x0080 | (70 << 8)), 60, 20, 250, kBackground, kBackground}, // 5 x 5 green
        {0x0002 | 0x0080, 100, 20, 11, kBackground, kBackground},            // filled square wins
        {0, 140, 20, 11, kBackground, kBackground},                          // one pixel
    };
    for (const Case& c : cases) {
        CElePoint point(c.x, c.y);
        point.SetKind(c.kind);
        point.SetColor(11);
        EXPECT_TRUE(point.Draw(&drawer));
        EXPECT_EQ(at(c.x, c.y), c.centre) << c.kind;
        EXPECT_EQ(at(c.x - 3, c.y), c.ring) << c.kind;
        EXPECT_EQ(at(c.x - 4, c.y), c.outside) << c.kind;
    }
}

TEST_F(DesignDrawerTest, RectangleWithDropShadow)
{
    CRectD frame(20, 20, 120, 80);
    frame.SetColor(240);
    frame.SetKind(0x0004);
    EXPECT_TRUE(frame.Draw(&drawer));
    EXPECT_EQ(at(60, 80), 240);
    EXPECT_EQ(at(60, 21), 240);         // GDI leaves out the last row
    EXPECT_EQ(at(60, 18), 251);         // band under the bottom edge
    EXPECT_EQ(at(123, 50), 251);        // band right of the right edge
    EXPECT_EQ(at(22, 18), kBackground); // the band starts 6 pixels in
}

// Corner arrows are drawn in colour 240 inside their corner's 18-pixel box; other codes draw nothing.
TEST_F(DesignDrawerTest, CornerArrowsOnlyForCornerCodes)
{
    const int x = 100, y = 100;
    struct Case {
        int code;
        int sx, sy; // the way the arrow's box grows from (x, y), 0 when nothing is drawn
    } cases[] = {{0, 1, -1}, {2, -1, -1}, {6, 1, 1}, {8, -1, 1}, {1, 0, 0}, {3, 0, 0},
                 {4, 0, 0},  {5, 0, 0},   {7, 0, 0}, {9, 0, 0},  {-1, 0, 0}};
    for (const Case& c : cases) {
        ::PatBlt(dc.m_hDC, 0, 0, kSide, kSide, BLACKNESS);
        ::GdiFlush();
        const int blank = pixel(x, y);
        drawer.DrawCornerArrow(x, y, c.code);
        int drawn = 0, astray = 0;
        for (int px = x - 20; px <= x + 20; px++)
            for (int py = y - 20; py <= y + 20; py++) {
                const int v = pixel(px, py);
                if (v == blank)
                    continue;
                ++drawn;
                const bool inside = (px - x) * c.sx >= -6 && (px - x) * c.sx <= 13 && (py - y) * c.sy >= -6 &&
                                    (py - y) * c.sy <= 13;
                astray += v != 240 || !inside;
            }
        EXPECT_EQ(drawn > 0, c.sx != 0) << c.code;
        EXPECT_EQ(astray, 0) << c.code;
    }
}

// Ranges wider than their object stay within its points; empty and non-finite ranges draw nothing.
TEST_F(DesignDrawerTest, RangesStayWithinThePoints)
{
    const double knots[] = {10, 10, 50, 10, 50, 50, 10, 50};
    CPly ply(knots, 4);
    ply.SetColor(1);
    EXPECT_TRUE(drawer.DrawPlyRange(&ply, 1, 1000));
    EXPECT_EQ(at(50, 30), 1);
    EXPECT_EQ(at(30, 50), 1);
    EXPECT_EQ(at(30, 10), kBackground);
    EXPECT_FALSE(drawer.DrawPlyRange(&ply, 5, 1));
    EXPECT_FALSE(drawer.DrawPlyRange(&ply, 1, NAN));

    // Start 2 and span 3 on four knots: knots 2, 3, 0 and 1.
    CPlygon polygon(knots, 4);
    polygon.SetColor(2);
    EXPECT_TRUE(drawer.DrawPolygonRange(&polygon, 2, 3));
    EXPECT_EQ(at(30, 50), 2);
    EXPECT_EQ(at(10, 30), 2);
    EXPECT_EQ(at(30, 10), 2);
    EXPECT_EQ(at(50, 30), 1); // the edge 1-2 is not drawn again
    EXPECT_TRUE(drawer.DrawPolygonRange(&polygon, 0, 1e9));

    CCurve curve(CPointD(100, 100), CPointD(150, 100));
    EXPECT_TRUE(drawer.DrawCurveRange(&curve, 0, 1e6));
    CCurve single;
    EXPECT_FALSE(drawer.DrawCurveRange(&single, 0, 1));

    CCompound empty;
    EXPECT_FALSE(drawer.DrawCompoundRange(&empty, 0, 5));
}

// Without display options a segment whose two ends are both marked points is left out; a segment
// with one marked end is drawn.
TEST_F(DesignDrawerTest, StitchSegmentsSkipDoublyMarkedPoints)
{
    const double knots[] = {10, 10, 50, 10, 90, 10, 130, 10};
    CStitch stitch(knots, 4);
    stitch.SetColor(3);
    stitch.SetAttribute(1, 0x10000000);
    stitch.SetAttribute(2, 0x10000000);
    EXPECT_TRUE(stitch.Draw(&drawer));
    EXPECT_EQ(at(30, 10), 3);
    EXPECT_EQ(at(70, 10), kBackground);
    EXPECT_EQ(at(110, 10), 3);

    // Ranges: a negative first point answers false, a span past the end stops at the last point.
    EXPECT_FALSE(drawer.DrawStitchRange(&stitch, -0.5, 1));
    stitch.SetColor(4);
    EXPECT_TRUE(drawer.DrawStitchRange(&stitch, 2, 100));
    EXPECT_EQ(at(110, 10), 4);
    EXPECT_EQ(at(130, 10), 249); // needle point pixel
    EXPECT_EQ(at(131, 10), kBackground);
}
} // namespace
