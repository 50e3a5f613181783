// The Motif Editor's view arithmetic: placement of the canvas, zoom steps and limits, the scroll
// set-up, the overview's mapping and band zoom, and the split of the frame's height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "editors/motif/motcanvasmath.h"

namespace
{
const double kPpm = 96 / 25.4;
const double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(MotCanvasMath, SmallCanvasIsCentredAndIgnoresTheScroll)
{
    // 20 x 10 mm at zoom 1: 75.59 x 37.79 pixels in 400 x 300.
    MotCanvasView v = {20, 10, 1, 5, 5};
    MotCanvasPoint o = motCanvasOrigin(v, 400, 300);
    EXPECT_EQ((int)((400 - 20 * kPpm) / 2), o.x);
    EXPECT_EQ((int)((300 - 10 * kPpm) / 2), o.y);
}

TEST(MotCanvasMath, LargeCanvasStartsTenPixelsInLessTheScroll)
{
    MotCanvasView v = {200, 150, 1, 0, 0};
    MotCanvasPoint o = motCanvasOrigin(v, 400, 300);
    EXPECT_EQ(10, o.x);
    EXPECT_EQ(10, o.y);
    // The top-left corner of the canvas is design (0, H).
    MotCanvasPoint p = motCanvasToClient(v, o, 0, 150);
    EXPECT_EQ(10, p.x);
    EXPECT_EQ(10, p.y);
    v.scrollX = 10;
    v.scrollY = 20;
    o = motCanvasOrigin(v, 400, 300);
    EXPECT_EQ((int)(10 - 10 * kPpm), o.x);
    EXPECT_EQ((int)(10 - 20 * kPpm), o.y);
    double x, y;
    motCanvasToDesign(v, o, 10, 10, &x, &y);
    EXPECT_NEAR(((double)10 - o.x) / kPpm, x, 1e-9);
    EXPECT_NEAR(150 - ((double)10 - o.y) / kPpm, y, 1e-9);
}

TEST(MotCanvasMath, ConversionsSaturate)
{
    // A zoom far beyond any view still gives ints at the ends of the range, never a wrap.
    MotCanvasView v = {50, 50, 1e300, 0, 0};
    MotCanvasPoint o = motCanvasOrigin(v, 400, 300);
    MotCanvasPoint p = motCanvasToClient(v, o, 50, 0);
    EXPECT_EQ(2147483647, p.x);
    EXPECT_EQ(2147483647, p.y);
    v.zoom = kNan;
    p = motCanvasToClient(v, motCanvasOrigin(v, 400, 300), 1, 1);
    EXPECT_EQ(0, p.x);
}

TEST(MotCanvasMath, ZoomStepsStopAtTheirLimits)
{
    struct Case {
        double zoom;
        double in, out;
    } cases[] = {
        {1, 2, 0.5}, {32, 64, 16}, {64, 0, 32}, {0.5, 1, 0.25}, {0.25, 0.5, 0}, {0.3, 0.6, 0},
    };
    for (const Case& c : cases) {
        MotCanvasView v = {10, 10, c.zoom, 0, 0};
        EXPECT_DOUBLE_EQ(c.in, motZoomInStep(v, 400, 300)) << c.zoom;
        EXPECT_DOUBLE_EQ(c.out, motZoomOutStep(v)) << c.zoom;
    }
    // The scroll range limit: 100 mm at zoom 64 is 24189 pixels (allowed), at 128 mm more.
    MotCanvasView wide = {100, 10, 32, 0, 0};
    EXPECT_DOUBLE_EQ(64, motZoomInStep(wide, 400, 300));
    MotCanvasView wider = {200, 10, 32, 0, 0};
    EXPECT_DOUBLE_EQ(0, motZoomInStep(wider, 400, 300));
}

TEST(MotCanvasMath, ZoomToFitMayPassTheStepLimitsButStaysFinite)
{
    // 1 mm in 400 x 300: the smaller of 380 and 280 pixels per mm / ppm.
    EXPECT_DOUBLE_EQ(280 / kPpm, motZoomToFit(1, 1, 400, 300));
    EXPECT_GT(motZoomToFit(1, 1, 400, 300), 64);
    EXPECT_LT(motZoomToFit(5000, 5000, 400, 300), 0.25);
    // No size, a size that is not a number, or a client area without room: no change.
    const double bad[][2] = {{0, 10}, {10, 0}, {-1, 10}, {kNan, 10}, {10, kInf}};
    for (const auto& s : bad)
        EXPECT_EQ(0, motZoomToFit(s[0], s[1], 400, 300)) << s[0] << " x " << s[1];
    EXPECT_EQ(0, motZoomToFit(10, 10, 20, 300));
    EXPECT_EQ(0, motZoomToFit(1e-320, 1e-320, 400, 300));
}

TEST(MotCanvasMath, ScrollSetupHoldsThePositionToTheOverflow)
{
    // A canvas that fits: no overflow, scroll back to 0.
    MotCanvasView fits = {20, 20, 1, 7, 3};
    MotScrollSetup s = motScrollSetup(fits, 400, 300);
    EXPECT_EQ(0, s.overflowX);
    EXPECT_EQ(0, s.overflowY);
    EXPECT_EQ(0, s.posX);
    EXPECT_EQ(0.0, s.scrollX);
    EXPECT_EQ(0.0, s.scrollY);
    // 200 x 100 mm at zoom 2 in 400 x 300: positions held to the overflow.
    MotCanvasView big = {200, 100, 2, 1000, -4};
    s = motScrollSetup(big, 400, 300);
    EXPECT_EQ((int)(kPpm * 200 * 2 + 20 - 400), s.overflowX);
    EXPECT_EQ((int)(kPpm * 100 * 2 + 20 - 300), s.overflowY);
    EXPECT_EQ(s.overflowX, s.posX);
    EXPECT_EQ(0, s.posY);
    EXPECT_DOUBLE_EQ(s.posX / kPpm / 2, s.scrollX);
}

TEST(MotCanvasMath, OverviewMapsTheFittedRectangle)
{
    // 40 x 20 mm fitted into (3, 3)-(125, 64): k = 3.05 pixels per mm.
    MotAerialMap m = motAerialMapFor(3, 3, 125, 64, 40, 20);
    ASSERT_EQ(1, m.usable);
    EXPECT_DOUBLE_EQ(122.0 / 40, m.k);
    EXPECT_EQ(3, m.x0);
    EXPECT_EQ(64, m.y0);
    MotCanvasPoint p = motAerialToClient(m, 40, 20);
    EXPECT_EQ(125, p.x);
    EXPECT_EQ(3, p.y);
    double x, y;
    motAerialToDesign(m, 125, 3, &x, &y);
    EXPECT_DOUBLE_EQ(40, x);
    EXPECT_DOUBLE_EQ(20, y);
    // No size: no mapping.
    MotAerialMap none = motAerialMapFor(64, 64, 64, 64, 0, 20);
    EXPECT_EQ(0, none.usable);
    p = motAerialToClient(none, 1, 1);
    EXPECT_EQ(kMotNoPoint, p.x);
    motAerialToDesign(none, 1, 1, &x, &y);
    EXPECT_EQ(kMotNoPoint, x);
}

TEST(MotCanvasMath, BandZoomFitsTheBandAtTheTopLeftMargin)
{
    // A 10 x 5 mm band from (20, 30) in a 400 x 300 window of a 50 mm high canvas.
    double z = 0, sx = 0, sy = 0;
    ASSERT_EQ(1, motBandZoom(20, 30, 30, 25, 50, 400, 300, &z, &sx, &sy));
    EXPECT_DOUBLE_EQ(std::min(400 / kPpm / 10, 300 / kPpm / 5), z);
    EXPECT_NEAR(20, sx, 1 / kPpm / z);
    EXPECT_NEAR(20, sy, 1 / kPpm / z);
    // Bands without width or height, or one that gives no usable zoom, change nothing.
    z = 7;
    EXPECT_EQ(0, motBandZoom(20, 30, 20, 25, 50, 400, 300, &z, &sx, &sy));
    EXPECT_EQ(0, motBandZoom(20, 30, 30, 30, 50, 400, 300, &z, &sx, &sy));
    EXPECT_EQ(0, motBandZoom(kNan, 30, 30, 25, 50, 400, 300, &z, &sx, &sy));
    EXPECT_EQ(0, motBandZoom(20, 30, 30, 25, 50, 0, 300, &z, &sx, &sy));
    EXPECT_EQ(0, motBandZoom(0, 1e-320, 1e-320, 0, 50, 400, 300, &z, &sx, &sy));
    EXPECT_EQ(7, z);
}

TEST(MotCanvasMath, SplitBarKeepsThePreviewsShare)
{
    // The preview had a quarter of 400 pixels; the frame grows to 600.
    EXPECT_EQ(600 - 150, motSplitBarBottom(0, 600, 300, 100));
    EXPECT_EQ(400 - 100, motSplitBarBottom(0, 400, 300, 100));
    // Nothing to share: the middle.
    EXPECT_EQ(205, motSplitBarBottom(0, 400, 0, 0));
}
