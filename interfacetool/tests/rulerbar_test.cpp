// The rulers: tick spacing and label steps by zoom and unit, where the first tick and label fall,
// the label texts, and the ticks as the scale is drawn into its cache.
#include <gtest/gtest.h>

#include "interfacetool/rulerbar.h"

#include <string>

namespace
{
const double kMm = 96.0 / 25.4; // pixels per millimetre at zoom 1

TEST(RulerScale, TickAndLabelStepsFollowTheZoom)
{
    struct Case {
        double zoom;
        double mmTick, mmLabel;     // millimetres
        double inchTick, inchLabel; // inches
    };
    const Case cases[] = {
        {0.03, 25, 250, 2, 16}, // at most 0.05 counts as 0.05
        {0.1, 25, 250, 2, 16},
        {0.1001, 10, 100, 1, 8},
        {0.21, 10, 100, 1, 8},
        {0.3, 5, 50, 0.25, 2},
        {0.52, 5, 50, 0.25, 2},
        {1.0, 2, 20, 0.125, 1},
        {1.05, 2, 20, 0.125, 1},
        {2.0, 1, 10, 0.0625, 0.5},
        {2.64, 1, 10, 0.0625, 0.5},
        {5.29, 0.5, 5, 0.03125, 0.25},
        {5.3, 0.2, 2, 0.015625, 0.125},
        {13.22, 0.2, 2, 0.015625, 0.125},
        {13.23, 0.1, 1, 0.0078125, 0.0625},
        {64, 0.1, 1, 0.0078125, 0.0625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        const double zoom = c.zoom <= 0.05 ? 0.05 : c.zoom;
        CRulerBar::ScaleMetrics mm = CRulerBar::GetScaleMetrics(CRulerBar::kHorizontal, 0, c.zoom, 0, 24);
        EXPECT_EQ(mm.ticksPerLabel, 10);
        EXPECT_DOUBLE_EQ(mm.zoom, zoom);
        EXPECT_DOUBLE_EQ(mm.tick, c.mmTick);
        EXPECT_DOUBLE_EQ(mm.labelStep, c.mmLabel);
        EXPECT_NEAR(mm.tickPixels, kMm * zoom * c.mmTick, 1e-9);
        CRulerBar::ScaleMetrics in = CRulerBar::GetScaleMetrics(CRulerBar::kHorizontal, 1, c.zoom, 0, 24);
        EXPECT_EQ(in.ticksPerLabel, 8);
        EXPECT_DOUBLE_EQ(in.tick, c.inchTick);
        EXPECT_DOUBLE_EQ(in.labelStep, c.inchLabel);
        EXPECT_NEAR(in.tickPixels, 96 * zoom * c.inchTick, 1e-9);
    }
}

TEST(RulerScale, FirstTickAndLabelFromTheOrigin)
{
    struct Case {
        int kind, unit;
        double zoom, origin;
        int height;
        double start;      // the value at the edge the ticks count from
        double firstLabel; // the first label at or beyond it
        int firstIndex;    // the first tick's index (ticks per label: a label)
        double firstTicks; // ticks from that edge to the first tick
    };
    const Case cases[] = {
        // Millimetres at zoom 1: ticks every 2 mm, labels every 20 mm.
        {CRulerBar::kHorizontal, 0, 1.0, 0, 24, 0, 0, 10, 0},
        {CRulerBar::kHorizontal, 0, 1.0, 3, 24, 3, 20, 2, 0.5},
        {CRulerBar::kHorizontal, 0, 1.0, -3, 24, -3, 0, 9, 0.5},
        {CRulerBar::kHorizontal, 0, 1.0, 20, 24, 20, 20, 10, 0},
        // The vertical scale counts up from its bottom edge: 200 pixels below 100 mm at zoom 1.
        {CRulerBar::kVertical, 0, 1.0, 100, 200, 100 - 200 / kMm, 60, 4, 200 / kMm / 2 - 26},
        // Inches at zoom 2: ticks every 1/16, labels every 1/2 inch.
        {CRulerBar::kHorizontal, 1, 2.0, -0.5, 24, -0.5, -0.5, 8, 0},
        {CRulerBar::kHorizontal, 1, 2.0, 0.1, 24, 0.1, 0.5, 2, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " unit " << c.unit << " origin " << c.origin);
        CRulerBar::ScaleMetrics m = CRulerBar::GetScaleMetrics(c.kind, c.unit, c.zoom, c.origin, c.height);
        EXPECT_NEAR(m.start, c.start, 1e-9);
        EXPECT_NEAR(m.firstLabel, c.firstLabel, 1e-9);
        EXPECT_EQ(m.firstIndex, c.firstIndex);
        EXPECT_NEAR(m.firstOffset, c.firstTicks * m.tickPixels, 1e-6);
        // The label tick lies the remaining ticks further on, at the first label's value.
        const int toLabel = (m.ticksPerLabel - m.firstIndex % m.ticksPerLabel) % m.ticksPerLabel;
        EXPECT_NEAR(m.start + (m.firstOffset / m.tickPixels + toLabel) * m.tick, m.firstLabel, 1e-9);
    }
}

TEST(RulerScale, LabelTexts)
{
    struct Case {
        int unit;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0, 20, "20"},   {0, -40, "-40"},         {0, 0, "0"},       {1, 0, "0"},
        {1, 0.5, "1/2"}, {1, 1.5, "1 1/2"},       {1, -0.5, "-1/2"}, {1, -1.25, "-1 1/4"},
        {1, 3, "3"},     {1, 1.0 / 512, "1/512"}, {1, 1.0 / 3, ""},  {1, 1.0 / 1024, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string((LPCSTR)CRulerBar::LabelText(c.unit, c.value)), c.text) << c.value;
}

TEST(RulerScale, TickLengthsMarkFivesAndQuarters)
{
    const int mm[] = {6, 2, 2, 2, 2, 4, 2, 2, 2, 2};
    const int inch[] = {7, 2, 3, 2, 5, 2, 3, 2};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(CRulerBar::TickLength(0, i), mm[i]) << i;
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(CRulerBar::TickLength(1, i), inch[i]) << i;
}

// A ruler in a hidden window, drawn into its cache.
class RulerDrawing : public testing::Test
{
protected:
    CWnd owner;
    CRulerBar ruler;

    void SetUp() override
    {
        ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, 0, 0, 400, 300, NULL, NULL));
    }
    void TearDown() override
    {
        if (ruler.m_hWnd != NULL)
            ruler.DestroyWindow();
        owner.DestroyWindow();
    }
    // Whether the cache's pixel is black.
    bool black(int x, int y)
    {
        CBitmap* cache = ruler.GetScaleCache();
        if (cache == NULL)
            return false;
        CDC dc;
        dc.CreateCompatibleDC(NULL);
        CBitmap* old = dc.SelectObject(cache);
        COLORREF c = dc.GetPixel(x, y);
        dc.SelectObject(old);
        return c == RGB(0, 0, 0);
    }
};

TEST_F(RulerDrawing, HorizontalTicksStandOnTheBottomEdgeFromTheViewsLeftEdge)
{
    ASSERT_TRUE(ruler.Create(&owner, CRulerBar::kHorizontal, 21001));
    EXPECT_EQ(ruler.GetBarSize(), 24);
    EXPECT_FALSE(ruler.IsWindowVisible()) << "the owner shows it";
    ruler.MoveWindow(0, 0, 300, 24);
    ruler.m_dZoom = 1.0;
    ruler.m_dOrigin = 0;
    ruler.Redraw();
    ASSERT_NE(ruler.GetScaleCache(), nullptr);
    // Origin 0 at x 26: a label tick 6 pixels high over the band's bottom edge (y 22); every
    // 2 mm (7.559 pixels) a short tick, every fifth a middle one.
    struct Tick {
        int x, length;
    } ticks[] = {{26, 6}, {34, 2}, {41, 2}, {64, 4}, {102, 6}};
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.x);
        for (int y = 22 - t.length; y < 22; y++)
            EXPECT_TRUE(black(t.x, y)) << y;
        // Above a label tick its number is written.
        if (t.length < 6) {
            EXPECT_FALSE(black(t.x, 22 - t.length - 1));
        }
    }
    EXPECT_FALSE(black(30, 21)) << "between ticks";
}

TEST_F(RulerDrawing, VerticalTicksCountUpFromTheBottomEdge)
{
    ASSERT_TRUE(ruler.Create(&owner, CRulerBar::kVertical, 21002));
    ruler.MoveWindow(0, 0, 24, 200);
    ruler.m_dZoom = 1.0;
    // 200 pixels: the bottom edge at 100 - 200 / K mm, 47.08 mm; the label 60 mm lies 12.92 mm
    // above it.
    ruler.m_dOrigin = 100;
    ruler.Redraw();
    const int label = 1 + 200 - (int)((60 - (100 - 200 / kMm)) * kMm + 0.5);
    for (int x = 22 - 6; x < 22; x++)
        EXPECT_TRUE(black(x, label)) << x;
    EXPECT_FALSE(black(22 - 7, label));
    const int next = 1 + 200 - (int)((62 - (100 - 200 / kMm)) * kMm + 0.5);
    EXPECT_TRUE(black(20, next));
    EXPECT_FALSE(black(19, next)) << "a short tick";
}

TEST_F(RulerDrawing, EmptyOrBlankRulersDrawNoScale)
{
    ASSERT_TRUE(ruler.Create(&owner, CRulerBar::kHorizontal, 21001));
    ruler.Redraw();
    EXPECT_EQ(ruler.GetScaleCache(), nullptr) << "an empty client area";
    ruler.m_dZoom = 0.03;
    ruler.MoveWindow(0, 0, 300, 24);
    EXPECT_NE(ruler.GetScaleCache(), nullptr) << "drawn when sized";
    EXPECT_DOUBLE_EQ(ruler.m_dZoom, 0.05);

    CRulerBar blank;
    ASSERT_TRUE(blank.Create(&owner, CRulerBar::kBlankHorizontal, 21003));
    blank.MoveWindow(0, 30, 300, 24);
    CBitmap* cache = blank.GetScaleCache();
    ASSERT_NE(cache, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    CBitmap* old = dc.SelectObject(cache);
    for (int x = 0; x < 300; x += 7)
        EXPECT_EQ(dc.GetPixel(x, 21), ::GetSysColor(COLOR_BTNFACE)) << x;
    dc.SelectObject(old);
}

} // namespace
