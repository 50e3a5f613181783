// The rulers: the ticks and labels as the scale is drawn into its cache, blank rulers and scales
// that cannot be drawn.
#include <gtest/gtest.h>

#include "interfacetool/rulerbar.h"

#include <cmath>

namespace
{
const double kMm = 96.0 / 25.4; // pixels per millimetre at zoom 1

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
    ASSERT_TRUE(ruler.Create(&owner, kRulerHorizontal, 21001));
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
    ASSERT_TRUE(ruler.Create(&owner, kRulerVertical, 21002));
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
    ASSERT_TRUE(ruler.Create(&owner, kRulerHorizontal, 21001));
    ruler.Redraw();
    EXPECT_EQ(ruler.GetScaleCache(), nullptr) << "an empty client area";
    ruler.m_dZoom = 0.03;
    ruler.MoveWindow(0, 0, 300, 24);
    EXPECT_NE(ruler.GetScaleCache(), nullptr) << "drawn when sized";
    EXPECT_DOUBLE_EQ(ruler.m_dZoom, 0.05);

    CRulerBar blank;
    ASSERT_TRUE(blank.Create(&owner, kRulerBlankHorizontal, 21003));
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

TEST_F(RulerDrawing, OriginsAndZoomsNoViewReachesDrawTheBandWithoutTicks)
{
    ASSERT_TRUE(ruler.Create(&owner, kRulerHorizontal, 21001));
    ruler.MoveWindow(0, 0, 300, 24);
    const double inf = HUGE_VAL, nan = std::nan("");
    const double cases[][2] = {{nan, 0}, {inf, 0}, {1e300, 0}, {1, nan}, {1, -inf}, {1, 1e300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c[0] << " origin " << c[1]);
        ruler.m_dZoom = c[0];
        ruler.m_dOrigin = c[1];
        ruler.Redraw();
        ASSERT_NE(ruler.GetScaleCache(), nullptr);
        // The band is white, with no tick standing on its bottom edge.
        for (int x = 26; x < 290; x++)
            ASSERT_FALSE(black(x, 21)) << x;
        EXPECT_FALSE(black(100, 12));
    }
}

} // namespace
