// The box warp's arithmetic: sides sampled into the Coons patch, points mapped through its cells
// and extrapolated beyond the reference box, the incremental grid updates and the knot classes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "lettering/boxwarp.h"

namespace
{
using Map = std::function<CPointD(CPointD)>;

// The four sides of the rectangle (left, bottom, w, h) carried by f, as knot lists of n knots each,
// sampled evenly (the way straight sides are sampled) into the grids, which are then completed.
void sidesFrom(BoxWarpGrids* g, double left, double bottom, double w, double h, const Map& f, int n = 5)
{
    auto side = [&](CPointD a, CPointD b, CPointD* out) {
        std::vector<CPointD> k;
        for (int i = 0; i < n; i++)
            k.push_back(f(a + (b - a) * ((double)i / (n - 1))));
        boxSampleSide(k.data(), n, nullptr, 1, out);
    };
    CPointD bl(left, bottom), br(left + w, bottom), tr(left + w, bottom + h), tl(left, bottom + h);
    side(bl, br, g->bottom);
    side(br, tr, g->right);
    side(tl, tr, g->top);
    side(bl, tl, g->left);
    boxCornerGrid(g, f(bl), f(br), f(tr), f(tl));
    boxRuledLeftRight(g);
    boxCompleteBottomTop(g);
}

void expectNear(CPointD got, CPointD want, double eps = 1e-6)
{
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
}
} // namespace

// A straight, evenly knotted outline over the reference box maps every point to itself; an
// affine outline maps points affinely, inside the box, on its edges and corners and, continued
// linearly, beyond them.
TEST(BoxWarp, MapsAffineOutlinesAffinely)
{
    const double L = 10, B = 20, W = 40, H = 12;
    struct Case {
        const char* name;
        Map f;
    } cases[] = {
        {"identity", [](CPointD p) { return p; }},
        {"stretched and shifted", [](CPointD p) { return CPointD(2 * p.x + 3, 0.5 * p.y - 1); }},
        {"sheared", [](CPointD p) { return CPointD(p.x + 0.3 * p.y, p.y); }},
    };
    const CPointD points[] = {{L + 7.3, B + 5.1}, // inside a cell
                              {L + W / 2, B + H}, // on the top edge (v = 40)
                              {L + W, B + H},     // the top-right corner: warp[40][40]
                              {L + W, B + 3},     // on the right edge
                              {L, B},             // the bottom-left corner: on the border, not extrapolated
                              {L - 5, B + 6},     // 5 mm to the left
                              {L + W + 2, B - 3}, // beyond a corner
                              {L + 13, B + H + 0.5}}; // above the top
    for (const Case& c : cases) {
        BoxWarpGrids* g = new BoxWarpGrids;
        sidesFrom(g, L, B, W, H, c.f);
        for (CPointD p : points) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << p.x << ", " << p.y);
            expectNear(boxWarpPoint(g, L, B, W, H, p), c.f(p));
        }
        expectNear(boxWarpPoint(g, L, B, W, H, CPointD(L + W, B + H)), g->warp[40][40], 0);
        delete g;
    }
}

// A bent top side moves the points near it and leaves the bottom where it was; a point just
// outside the box continues the border cell's warp.
TEST(BoxWarp, BentSideBendsTheLettering)
{
    BoxWarpGrids* g = new BoxWarpGrids;
    sidesFrom(g, 0, 0, 40, 10, [](CPointD p) { return p; });
    for (int j = 0; j <= 40; j++)
        g->top[j].y = 10 + std::sin(j * M_PI / 40) * 4; // an arch over the top
    boxCompleteBottomTop(g);
    expectNear(boxWarpPoint(g, 0, 0, 40, 10, CPointD(20, 0)), CPointD(20, 0));
    expectNear(boxWarpPoint(g, 0, 0, 40, 10, CPointD(20, 10)), CPointD(20, 14));
    expectNear(boxWarpPoint(g, 0, 0, 40, 10, CPointD(20, 5)), CPointD(20, 7));
    CPointD inside = boxWarpPoint(g, 0, 0, 40, 10, CPointD(20, 10 - 0.25));
    CPointD edge = boxWarpPoint(g, 0, 0, 40, 10, CPointD(20, 10));
    expectNear(boxWarpPoint(g, 0, 0, 40, 10, CPointD(20, 10.25)), edge + (edge - inside), 1e-9);
    delete g;
}

// A drag of an inner side knot resamples one pair of sides and recombines only what changed;
// after every drag of a run of them the warp grid equals the full rebuild's.
TEST(BoxWarp, PartialUpdatesEqualAFullRebuild)
{
    auto recombine = [](BoxWarpGrids* g, unsigned steps) {
        if (steps & WARP_RULED_LR)
            boxRuledLeftRight(g);
        if (steps & WARP_RULED_BT)
            boxRuledBottomTop(g);
        if (steps & WARP_COMPLETE_BT)
            boxCompleteBottomTop(g);
        if (steps & WARP_COMPLETE_LR)
            boxCompleteLeftRight(g);
    };
    BoxWarpGrids* g = new BoxWarpGrids;
    sidesFrom(g, 0, 0, 40, 10, [](CPointD p) { return p; });
    int last = 3; // the full update at the start
    const int drags[] = {2, 2, 1, 1, 2, 1, 2};
    double amount = 1.0;
    for (int now : drags) {
        SCOPED_TRACE(testing::Message() << "class " << now << " after class " << last);
        // The dragged pair's samples change; the corners stay.
        for (int i = 1; i < 40; i++) {
            double d = std::sin(i * M_PI / 40) * amount;
            if (now == 2)
                g->top[i].y += d;
            else
                g->right[i].x += d;
        }
        amount += 0.5;
        recombine(g, boxGridSteps(last, now));
        last = now;
        BoxWarpGrids* full = new BoxWarpGrids(*g);
        recombine(full, WARP_RULED_LR | WARP_COMPLETE_BT);
        for (int r = 0; r <= 40; r += 4)
            for (int c = 0; c <= 40; c += 4)
                expectNear(g->warp[r][c], full->warp[r][c], 1e-9);
        delete full;
    }
    delete g;
}

TEST(BoxWarp, GridStepsFollowTheLastEdit)
{
    const unsigned full = WARP_CORNER | WARP_SAMPLE_ALL | WARP_RULED_LR | WARP_COMPLETE_BT;
    const unsigned corner = full | WARP_STRAIGHTEN;
    struct Case {
        int last, now;
        unsigned steps;
    } cases[] = {
        {0, 1, WARP_CORNER | WARP_SAMPLE_ALL | WARP_RULED_BT | WARP_COMPLETE_LR},
        {0, 2, full},
        {0, 3, corner},
        {1, 1, WARP_SAMPLE_LR | WARP_COMPLETE_LR},
        {1, 2, WARP_SAMPLE_BT | WARP_RULED_LR | WARP_COMPLETE_BT},
        {1, 3, corner & ~WARP_CORNER},
        {2, 1, WARP_SAMPLE_LR | WARP_RULED_BT | WARP_COMPLETE_LR},
        {2, 2, WARP_SAMPLE_BT | WARP_COMPLETE_BT},
        {2, 3, corner & ~WARP_CORNER},
        {3, 1, WARP_CORNER | WARP_SAMPLE_ALL | WARP_RULED_BT | WARP_COMPLETE_LR},
        {3, 2, WARP_CORNER | WARP_SAMPLE_BT | WARP_COMPLETE_BT},
        {3, 3, corner},
        {10, 3, 0}, // a move of the whole lettering in progress
        {1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boxGridSteps(c.last, c.now), c.steps) << c.last << " then " << c.now;
}

TEST(BoxWarp, HandleClasses)
{
    const int five[16] = {3, 2, 2, 2, 3, 1, 1, 1, 3, 2, 2, 2, 3, 1, 1, 1};
    for (int h = 0; h < 16; h++)
        EXPECT_EQ(boxHandleClass(h, true), five[h]) << h;
    const int three[8] = {3, 2, 3, 1, 3, 2, 3, 1};
    for (int h = 0; h < 8; h++)
        EXPECT_EQ(boxHandleClass(h, false), three[h]) << h;
    EXPECT_EQ(boxHandleClass(-1, true), 0);
    EXPECT_EQ(boxHandleClass(16, true), 0);
    EXPECT_EQ(boxHandleClass(8, false), 0);
}

// The parameter table finds where evenly spaced points reach each x; lists of any length are
// sampled within their bounds.
TEST(BoxWarp, ParamTablesAndSampling)
{
    std::vector<double> pts;
    for (int k = 0; k < 61; k++)
        pts.insert(pts.end(), {k * 40.0 / 60, 0.0});
    double table[41];
    boxParamTable(pts.data(), 61, table, 41);
    for (int i = 0; i < 41; i++)
        EXPECT_NEAR(table[i], i * 60.0 / 40, 1e-9) << i;

    // A table for 61 points read over a list of 15: clamped to the last point, never past it.
    std::vector<double> shorter(pts.begin(), pts.begin() + 30);
    CPointD out[41];
    boxSampleSidePairs(shorter.data(), 15, table, 1, out);
    for (const CPointD& p : out)
        EXPECT_LE(p.x, shorter[28] + 1e-12);

    CPointD one[1] = {CPointD(3, 4)};
    boxSampleSide(one, 1, nullptr, -1, out);
    expectNear(out[0], one[0], 0);
    expectNear(out[40], one[0], 0);
    CPointD two[2] = {CPointD(0, 0), CPointD(40, 0)};
    boxSampleSide(two, 2, nullptr, -1, out);
    expectNear(out[0], CPointD(40, 0));
    expectNear(out[10], CPointD(30, 0));

    CPointD k[5] = {CPointD(0, 0), CPointD(9, 3), CPointD(1, -2), CPointD(7, 7), CPointD(8, 0)};
    boxStraighten(k, 5);
    expectNear(k[1], CPointD(2, 0));
    expectNear(k[2], CPointD(4, 0));
    expectNear(k[3], CPointD(6, 0));
}

// A reference box without width or height maps nothing (every point stays); nothing turns into
// NaN.
TEST(BoxWarp, UnusableFrameMapsPointsToThemselves)
{
    BoxWarpGrids* g = new BoxWarpGrids;
    sidesFrom(g, 0, 0, 40, 10, [](CPointD p) { return CPointD(p.x * 2, p.y); });
    for (double w : {0.0, 0.005, -3.0, (double)NAN}) {
        CPointD p = boxWarpPoint(g, 0, 0, w, 10, CPointD(3, 4));
        expectNear(p, CPointD(3, 4), 0);
        p = boxWarpPoint(g, 0, 0, 40, w, CPointD(3, 4));
        expectNear(p, CPointD(3, 4), 0);
    }
    EXPECT_FALSE(boxWarpUsable(0.0099, 5));
    EXPECT_TRUE(boxWarpUsable(0.01, 0.01));
    delete g;
}
