/*
 * Checks how a design turns window coordinates into device units and back, and how a stroke's
 * display points become device points. Setting the window and the device rectangle yields the
 * scales that the mapping calls then use. The device rectangle includes its far edge, so 0 to 199
 * is 200 units wide and a window of 100 gives scale 2.
 */
#include "artwork/artmap.h"

#include "artfixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{

// A packed field read by value, never bound to a reference.
template <class T> T v(T value)
{
    return value;
}

// Owns its design and must not be copied, or both objects would free it.
struct Design {
    ArtDesign* d = artDesignNew();
    ~Design() { artDesignFree(d); }
};

TEST(ArtMap, WindowAndDeviceGiveScalesAndPointsMapBothWays)
{
    Design g;
    artDesignSetWindow(g.d, 100, 50, 0, 0);
    artDesignSetDevice(g.d, 199, 99, 0, 0); // corners right to left: the same rectangle
    EXPECT_EQ(v(g.d->window.left), 0);
    EXPECT_EQ(v(g.d->window.bottom), 50);
    EXPECT_EQ(v(g.d->device.left), 0);
    EXPECT_EQ(v(g.d->device.right), 199);
    EXPECT_EQ(v(g.d->device.bottom), 99);
    EXPECT_FLOAT_EQ(v(g.d->xScale), 2);
    EXPECT_FLOAT_EQ(v(g.d->yScale), 2);

    struct Case {
        uint32_t flags;
        int32_t dx, dy;
    };
    // Both cases set aspect 2, but it counts only with the flag: y is 10 x 2 = 20 without it and
    // 10 x 2 / 2 = 10 with it.
    for (const Case& c : {Case{0, 20, 20}, Case{ART_MAP_ASPECT, 20, 10}}) {
        g.d->mappingFlags = c.flags;
        g.d->aspect = 2.0;
        int32_t dx = 0, dy = 0;
        artMapToDevice(g.d, 10, 10, &dx, &dy);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
        double x = 0, y = 0;
        artMapFromDevice(g.d, c.dx, c.dy, &x, &y);
        EXPECT_DOUBLE_EQ(x, 10);
        EXPECT_DOUBLE_EQ(y, 10);
        artScaleToDevice(g.d, 3, 3, &dx, &dy);
        EXPECT_EQ(dx, 6);
        EXPECT_EQ(dy, c.flags ? 3 : 6);
    }
}

TEST(ArtMap, AZeroWindowGivesScaleOneAndFarPointsSaturate)
{
    Design g;
    artDesignSetWindow(g.d, 5, 5, 5, 5);
    artDesignSetDevice(g.d, 0, 0, 10, 10);
    // A window without width or height cannot be divided by, so the scale falls back to 1.
    EXPECT_EQ(v(g.d->xScale), 1);
    EXPECT_EQ(v(g.d->yScale), 1);
    int32_t dx = 0, dy = 0;
    artMapToDevice(g.d, 1e30, -1e30, &dx, &dy);
    EXPECT_EQ(dx, INT32_MAX);
    EXPECT_EQ(dy, INT32_MIN);
    artMapToDevice(g.d, NAN, 5, &dx, &dy);
    EXPECT_EQ(dx, 0);
}

TEST(ArtMap, AspectMovesTheDeviceTop)
{
    Design g;
    artDesignSetWindow(g.d, 0, 0, 100, 50);
    artDesignSetDevice(g.d, 0, 0, 199, 99);
    artDesignSetAspect(g.d, 0.5); // y scale 2 -> 1: top moves by 50 x 1 / 2
    EXPECT_FLOAT_EQ(v(g.d->yScale), 1);
    EXPECT_EQ(v(g.d->device.top), 25);
}

TEST(ArtMap, StrokeDevicePointsFollowTheDisplayPoints)
{
    Design g;
    artDesignSetWindow(g.d, 0, 0, 100, 50);
    artDesignSetDevice(g.d, 0, 0, 199, 99);
    ArtStroke* s = makeStroke(ART_POLYLINE, {{0, 0}, {10, 10}, {50, 25}});
    artStrokeFlatten(s, 16);
    // Made for 5 points, yet mapping must leave the count at 3, that of the display points, which
    // have to exist by then.
    s->device = artPointsNew(ART_POINTS_INT32, 5);
    ASSERT_EQ(artStrokeMapToDevice(g.d, s), 0);
    EXPECT_EQ(s->deviceValid, 1);
    ASSERT_EQ(s->device->count, 3);
    const PointI* p = static_cast<const PointI*>(s->device->points);
    EXPECT_EQ(p[1].x, 20);
    EXPECT_EQ(p[2].y, 50);
    EXPECT_EQ(s->device->box.i[2], 100);
    EXPECT_EQ(s->device->box.i[3], 50);

    // A display kind the mapping cannot read leaves the device points invalid.
    s->displayKind = 7;
    // The result is 0 here too, so only deviceValid tells that the points cannot be used.
    EXPECT_EQ(artStrokeMapToDevice(g.d, s), 0);
    EXPECT_EQ(s->deviceValid, 0);
    artStrokeFree(s);
}

} // namespace
