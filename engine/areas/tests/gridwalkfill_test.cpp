#include "engine/areas/gridwalkfill.h"

#include "engine/areas/tests/ring_fixture.h"
#include "engine/geometry/geomprim.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

struct Region {
    std::vector<std::vector<PointF>> rings; // outer first
    std::vector<GridContour> contours() const
    {
        std::vector<GridContour> c;
        for (const auto& r : rings)
            c.push_back(GridContour{r.data(), static_cast<int32_t>(r.size())});
        return c;
    }
};

struct Result {
    PointF* points = nullptr;
    int32_t count = -1;
    ~Result() { free(points); }
};

void generate(Result& r, const Region& region, double s, double g, double angle, PointF start, PointF end)
{
    const std::vector<GridContour> c = region.contours();
    GridWalkParams p{c.data(), static_cast<int32_t>(c.size()), s, g, angle, start, end, &r.count};
    r.points = gridWalkGenerate(p);
}

float distanceToRing(const std::vector<PointF>& ring, PointF p)
{
    float best = 1e30f;
    for (size_t i = 0; i < ring.size(); ++i)
        best = std::min(best, geomPointSegmentDistance(ring[i], ring[(i + 1) % ring.size()], p));
    return best;
}

// A needle point is in the region, or within tolerance of its outline: inside the outer ring and
// outside every hole, or near a ring.
bool nearRegion(const Region& region, PointF p, float tolerance)
{
    for (const auto& ring : region.rings)
        if (distanceToRing(ring, p) <= tolerance)
            return true;
    const auto& outer = region.rings[0];
    if (!geomPointInPolygon(outer.data(), static_cast<int32_t>(outer.size()), p.x, p.y))
        return false;
    for (size_t k = 1; k < region.rings.size(); ++k)
        if (geomPointInPolygon(region.rings[k].data(), static_cast<int32_t>(region.rings[k].size()), p.x,
                               p.y))
            return false;
    return true;
}

// The working frame of a generation: turned by the angle plus 45 degrees about the outer box's middle.
struct Frame {
    double theta;
    float cx, cy;
};

// How far a needle point may lie outside the outline: rounding of the turned outline and lattice.
constexpr float kInsideTolerance = 0.5f;

Frame frameOf(const Region& region, double angle)
{
    const auto& o = region.rings[0];
    GridBox box;
    gridBounds(&box, 0, static_cast<int32_t>(o.size()), o.data());
    return Frame{angle * M_PI / 180 + M_PI / 4, (box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
}

Region squareWithHole()
{
    Region r;
    r.rings.push_back({{0, 0}, {300, 0}, {300, 200}, {0, 200}});
    r.rings.push_back({{100, 60}, {180, 60}, {180, 140}, {100, 140}});
    return r;
}

} // namespace

TEST(GridWalkFill, RefusesBadInput)
{
    const Region region = squareWithHole();
    struct Case {
        double s, g;
        const char* why;
    } cases[] = {
        {10, 12, "row spacing above the stitch length"},
        {0, 0, "zero stitch length"},
        {-5, -6, "negative stitch length"},
        {NAN, 0, "stitch length not a number"},
        {INFINITY, 1, "infinite stitch length"},
        {10, -1, "negative row spacing"},
        {10, NAN, "row spacing not a number"},
    };
    for (const Case& c : cases) {
        Result r;
        generate(r, region, c.s, c.g, 0, {0, 0}, {300, 200});
        EXPECT_EQ(nullptr, r.points) << c.why;
        EXPECT_EQ(0, r.count) << c.why;
    }
    Result none;
    GridWalkParams p{nullptr, 0, 10, 10, 0, {0, 0}, {1, 1}, &none.count};
    EXPECT_EQ(nullptr, gridWalkGenerate(p));
    EXPECT_EQ(0, none.count);
}

TEST(GridWalkFill, SquareWithHoleAtSeveralAngles)
{
    const Region region = squareWithHole();
    const double s = 10;
    for (double g : {0.0, 5.0, 10.0}) {
        for (double angle : {0.0, 45.0, 90.0, 135.0}) {
            Result r;
            const PointF end{300, 200};
            generate(r, region, s, g, angle, {0, 0}, end);
            ASSERT_NE(nullptr, r.points) << g << " " << angle;
            ASSERT_GT(r.count, 100);
            const Frame f = frameOf(region, angle);
            // The caller sews out from the last point to the end point.
            std::vector<PointF> run(r.points, r.points + r.count);
            run.push_back(end);
            int offRegion = 0, longSteps = 0, slanted = 0;
            for (size_t i = 0; i < run.size(); ++i) {
                const PointF p = run[i];
                // Crosses are sewn only where their squares fit inside the region.
                if (!nearRegion(region, p, kInsideTolerance))
                    ++offRegion;
                if (i == 0)
                    continue;
                PointF a = run[i - 1], b = p;
                const float len = std::hypot(b.x - a.x, b.y - a.y);
                if (len > 1.01f * s + 0.05f)
                    ++longSteps;
                // The way out heads straight for the end point, which lies off the lattice.
                if (geomPointSegmentDistance(a, end, b) < 0.05f)
                    continue;
                // In the working frame a step runs along an axis (walks, centre crossings) or is no
                // more slanted than the squares' inner points allow.
                gridRotatePoint(&a, f.theta, f.cx, f.cy);
                gridRotatePoint(&b, f.theta, f.cx, f.cy);
                const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
                if (dx > 0.02 && dy > 0.02) {
                    const double slope = dy / dx;
                    if (g == 0 || (slope > g / s + 0.01 && slope < s / g - 0.01))
                        ++slanted;
                }
            }
            EXPECT_EQ(0, offRegion) << "g " << g << " angle " << angle;
            EXPECT_EQ(0, longSteps) << "g " << g << " angle " << angle;
            EXPECT_EQ(0, slanted) << "g " << g << " angle " << angle;
        }
    }
}

TEST(GridWalkFill, SidesFollowTheFillAngle)
{
    // With the row spacing equal to the stitch length the stitches follow the squares' sides, which
    // run at -angle and 90 - angle in the design; walks run along the squares' diagonals.
    Region region;
    region.rings.push_back({{0, 0}, {200, 0}, {200, 200}, {0, 200}});
    Result r;
    generate(r, region, 10, 10, 0, {0, 0}, {200, 200});
    ASSERT_NE(nullptr, r.points);
    int sides = 0, diagonals = 0, other = 0;
    for (int32_t i = 1; i < r.count; ++i) {
        const float dx = std::fabs(r.points[i].x - r.points[i - 1].x);
        const float dy = std::fabs(r.points[i].y - r.points[i - 1].y);
        if (dx < 0.02f || dy < 0.02f)
            ++sides;
        else if (std::fabs(dx - dy) < 0.02f)
            ++diagonals;
        else
            ++other;
    }
    EXPECT_EQ(0, other);
    EXPECT_GT(sides, diagonals);
}

TEST(GridWalkFill, ThinConcaveAndGapRegionsEnd)
{
    struct Case {
        const char* name;
        std::vector<PointF> outer;
        bool crosses; // whether any cross fits
    } cases[] = {
        // Thinner than a square: no cross fits, and none is sewn.
        {"sliver", {{0, 0}, {400, 30}, {400, 36}, {0, 6}}, false},
        // A U whose arms lie far apart: walks between them cross the gap's nearest cells.
        {"U", {{0, 0}, {40, 0}, {40, 160}, {160, 160}, {160, 0}, {200, 0}, {200, 200}, {0, 200}}, true},
        // An H: two posts joined by a bar.
        {"H",
         {{0, 0},
          {40, 0},
          {40, 80},
          {160, 80},
          {160, 0},
          {200, 0},
          {200, 200},
          {160, 200},
          {160, 120},
          {40, 120},
          {40, 200},
          {0, 200}},
         true},
        // A comb of teeth hanging from a bar.
        {"comb",
         {{0, 0},
          {200, 0},
          {200, 200},
          {170, 200},
          {170, 60},
          {130, 60},
          {130, 200},
          {90, 200},
          {90, 60},
          {50, 60},
          {50, 200},
          {0, 200}},
         true},
    };
    for (const Case& c : cases) {
        Region region;
        region.rings.push_back(c.outer);
        for (double angle : {0.0, 30.0}) {
            Result r;
            generate(r, region, 10, 10, angle, c.outer[0], c.outer[c.outer.size() / 2]);
            if (!c.crosses) {
                EXPECT_EQ(nullptr, r.points) << c.name << " " << angle;
                EXPECT_EQ(0, r.count) << c.name << " " << angle;
                continue;
            }
            ASSERT_NE(nullptr, r.points) << c.name << " " << angle;
            ASSERT_GT(r.count, 0);
            for (int32_t i = 0; i < r.count; ++i)
                ASSERT_TRUE(nearRegion(region, r.points[i], kInsideTolerance))
                    << c.name << " " << angle << " point " << i << " " << r.points[i].x << ","
                    << r.points[i].y;
        }
    }
}

// Slivers, spiky stars and a comb leave parts of the lattice that no walk joins: the steps between
// them, and the ways in from the start point and out to the end point, travel in
// stitches of at most the stitch length (never the 12 mm beyond which a plain stitch is too long).
TEST(GridWalkFill, SharpShapesTravelBetweenLatticeParts)
{
    for (const areatest::SharpShape& shape : areatest::sharpShapes()) {
        Region region;
        region.rings.push_back(shape.ring);
        for (double s : {20.0, 40.0}) {
            for (double angle : {0.0, 45.0}) {
                SCOPED_TRACE(testing::Message() << shape.name << " s " << s << " angle " << angle);
                Result r;
                const PointF start = shape.ring[0], end = shape.ring[shape.ring.size() / 2];
                generate(r, region, s, 2.5, angle, start, end);
                if (r.count < 1)
                    continue;
                // The caller sews in from the start point and out to the end point.
                std::vector<PointF> run{start};
                run.insert(run.end(), r.points, r.points + r.count);
                run.push_back(end);
                for (size_t i = 1; i < run.size(); ++i) {
                    const PointF a = run[i - 1], b = run[i];
                    EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), 1.01 * s + 0.05)
                        << i << ": " << a.x << "," << a.y << " to " << b.x << "," << b.y;
                }
            }
        }
    }
}

TEST(GridWalkFill, RowsOfOneRunAndFullOutput)
{
    // After a generation the row routine works in its frame: a strip holding three cells of one
    // lattice row, entered on the left and left on the left.
    Region region;
    region.rings.push_back({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const double s = 10;
    const PointF start{0, 0};
    Result r;
    generate(r, region, s, s, 0, start, {100, 100});
    ASSERT_NE(nullptr, r.points);
    // The working start: the start turned into the working frame, moved by the working origin.
    const Frame f = frameOf(region, 0);
    std::vector<PointF> turned = region.rings[0];
    for (PointF& p : turned)
        gridRotatePoint(&p, f.theta, f.cx, f.cy);
    GridBox box;
    gridBounds(&box, 0, 4, turned.data());
    PointF ws = start;
    gridRotatePoint(&ws, f.theta, f.cx, f.cy);
    ws.x -= box.minX - 2 * static_cast<float>(s);
    ws.y -= box.minY - 2 * static_cast<float>(s);
    // A lattice centre (anchored half a cell right of the start) well inside the frame.
    const float x0 = ws.x + static_cast<float>(s) + 200, y0 = ws.y + 200;
    const PointF strip[] = {{x0 - 5, y0 - 3}, {x0 + 45, y0 - 3}, {x0 + 45, y0 + 3}, {x0 - 5, y0 + 3}};
    std::vector<PointF> out(200);
    const int32_t n = gridWalkPiece(4, strip, 1, 1, 1, out.data(), 200);
    const float h = 5;
    struct P {
        float x, y;
    };
    std::vector<P> expected;
    auto cell = [&](int i, std::initializer_list<P> pts) {
        for (const P& p : pts)
            expected.push_back(P{x0 + 20 * i + p.x, y0 + p.y});
    };
    const float S = static_cast<float>(s);
    cell(0, {{-S, 0}, {-h, -h}, {0, -S}, {h, -h}, {S, 0}});
    cell(1, {{-h, -h}, {0, -S}, {h, -h}, {S, 0}});
    cell(2, {{-h, -h}, {0, -S}, {h, -h}, {S, 0}});
    cell(2, {{h, h}, {0, S}, {-h, h}, {-S, 0}});
    cell(1, {{h, h}, {0, S}, {-h, h}, {-S, 0}});
    cell(0, {{h, h}, {0, S}, {-h, h}, {-S, 0}, {0, 0}, {S, 0}});
    // Left on the left: back through the centre to the left vertex.
    cell(0, {{0, 0}, {-S, 0}});
    ASSERT_EQ(static_cast<int32_t>(expected.size()), n);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_NEAR(expected[i].x, out[i].x, 1e-3) << i;
        EXPECT_NEAR(expected[i].y, out[i].y, 1e-3) << i;
    }
    // Left on the right: along the row to its right end.
    const int32_t m = gridWalkPiece(4, strip, -1, 1, 1, out.data(), 200);
    ASSERT_GT(m, 0);
    EXPECT_NEAR(x0 + 40 + S, out[m - 1].x, 1e-3);
    EXPECT_NEAR(y0, out[m - 1].y, 1e-3);
    // Too little room: the routine reports memory, never writing past the room.
    EXPECT_EQ(-1009, gridWalkPiece(4, strip, 1, 1, 1, out.data(), 10));
    // Travel needs room for 100 points and a piece.
    const PointF a{x0, y0}, b{x0 + 40, y0};
    EXPECT_EQ(0, gridWalkConnect(4, strip, &a, &b, 0.5f, out.data(), 99));
    EXPECT_EQ(0, gridWalkConnect(1, strip, &a, &b, 0.5f, out.data(), 200));
    const int32_t t = gridWalkConnect(4, strip, &a, &b, 0.5f, out.data(), 200);
    ASSERT_EQ(5, t);
    EXPECT_NEAR(x0 + 40, out[4].x, 1e-3);
}

TEST(GridWalkFill, RepairWalksTheGapsAndRestartsWhenFull)
{
    // A lattice of two rows of twelve cells (cell 20, stitch 10), every cell inside. The walk buffer
    // of a repair holds as many points as the lattice has cells, less a margin of 20: a walk along
    // the row overflows it, so the pass doubles it and starts again.
    const int32_t cols = 12, rows = 2;
    std::vector<GridCell> lattice(cols * rows);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t i = 0; i < cols; ++i)
            lattice[r * cols + i] = GridCell{20.0f * i + 10.0f * r, 10.0f * r, 1};
    PointF* pts = static_cast<PointF*>(malloc(3 * sizeof(PointF)));
    pts[0] = PointF{-10, 0};
    pts[1] = PointF{0, 0};
    pts[2] = PointF{100, 0}; // a jump of five cells along the row
    int32_t n = 3;
    ASSERT_EQ(1, gridWalkRepairGaps(&pts, &n, 10, 10, lattice.data(), cols, cols * rows));
    for (int32_t i = 1; i < n; ++i)
        EXPECT_LE(std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y), 10.1f) << i;
    EXPECT_FLOAT_EQ(100, pts[n - 1].x);
    EXPECT_FLOAT_EQ(0, pts[n - 1].y);
    // Nothing left to repair.
    EXPECT_EQ(0, gridWalkRepairGaps(&pts, &n, 10, 10, lattice.data(), cols, cols * rows));

    // A slanted step between the squares' directions is repaired as well.
    pts[0] = PointF{0, 0};
    pts[1] = PointF{10, 4};
    n = 2;
    EXPECT_EQ(1, gridWalkRepairGaps(&pts, &n, 10, 5, lattice.data(), cols, cols * rows));

    // A gap that no walk can cross (the cells between are outside) stays as it was.
    for (GridCell& c : lattice)
        c.state = 0;
    lattice[0].state = 1;
    lattice[5].state = 1;
    pts[0] = PointF{0, 0};
    pts[1] = PointF{100, 0};
    n = 2;
    EXPECT_EQ(0, gridWalkRepairGaps(&pts, &n, 10, 10, lattice.data(), cols, cols * rows));
    EXPECT_EQ(2, n);
    EXPECT_FLOAT_EQ(100, pts[1].x);
    free(pts);
}

TEST(GridWalkFill, RepairOfSeveralGapsKeepsTheWalkInOrder)
{
    // Row 0 of the lattice of the test above, cells 20 apart, stitch 10: a walk with two gaps. Each
    // gap is bridged by the walk between the cells nearest its ends, whose last point then stands
    // for the step's end; the rest of the walk follows in order.
    const int32_t cols = 12, rows = 2;
    std::vector<GridCell> lattice(cols * rows);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t i = 0; i < cols; ++i)
            lattice[r * cols + i] = GridCell{20.0f * i + 10.0f * r, 10.0f * r, 1};
    const std::vector<PointF> walk{{0, 0}, {10, 0}, {20, 0}, {60, 0}, {70, 0}, {80, 0}, {140, 0}, {150, 0}};
    const std::vector<PointF> repaired{{0, 0},   {10, 0},  {20, 0},  {20, 0},  {30, 0},  {40, 0}, {50, 0},
                                       {60, 0},  {60, 0},  {70, 0},  {80, 0},  {80, 0},  {90, 0}, {100, 0},
                                       {110, 0}, {120, 0}, {130, 0}, {140, 0}, {140, 0}, {150, 0}};
    PointF* pts = static_cast<PointF*>(malloc(walk.size() * sizeof(PointF)));
    std::copy(walk.begin(), walk.end(), pts);
    int32_t n = static_cast<int32_t>(walk.size());
    ASSERT_EQ(1, gridWalkRepairGaps(&pts, &n, 10, 10, lattice.data(), cols, cols * rows));
    ASSERT_EQ(static_cast<int32_t>(repaired.size()), n);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(repaired[i].x, pts[i].x) << i;
        EXPECT_EQ(repaired[i].y, pts[i].y) << i;
    }
    free(pts);
}

TEST(GridWalkFill, AllSpikesGoAsPassAfterPassTakesThem)
{
    // Walks that go out and come back the same way leave spikes inside spikes, one pass each.
    // Dropping them all at once must leave what passes until one removes nothing leave, from the
    // start of the walk or from a later point on.
    random15Seed(11);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<PointF> walk{{0, 0}};
        const int steps = 5 + random15Next() % 80;
        for (int i = 0; i < steps; ++i) {
            const PointF last = walk.back();
            const int kind = random15Next() % 6;
            if (kind < 2 && walk.size() >= 2) {
                walk.push_back(walk[walk.size() - 2]); // back the way it came
            } else {
                const float d = kind == 5 ? 5.0f : (random15Next() % 2 ? 1.0f : -1.0f);
                walk.push_back(random15Next() % 2 ? PointF{last.x + d, last.y} : PointF{last.x, last.y + d});
            }
        }
        const int32_t first = trial % 3 == 0 ? static_cast<int32_t>(random15Next() % 4) : 0;
        std::vector<PointF> byPasses = walk, atOnce = walk;
        int32_t nPasses = static_cast<int32_t>(walk.size()), nOnce = nPasses;
        int32_t anyPass = 0;
        while (gridDropSpikes(byPasses.data(), &nPasses, first))
            anyPass = 1;
        EXPECT_EQ(anyPass, gridDropAllSpikes(atOnce.data(), &nOnce, first)) << "trial " << trial;
        ASSERT_EQ(nPasses, nOnce) << "trial " << trial;
        for (int32_t i = 0; i < nOnce; ++i) {
            EXPECT_EQ(byPasses[i].x, atOnce[i].x) << "trial " << trial << " point " << i;
            EXPECT_EQ(byPasses[i].y, atOnce[i].y) << "trial " << trial << " point " << i;
        }
    }
}

TEST(GridWalkFill, CleanUpPasses)
{
    struct Case {
        const char* name;
        int pass; // 0 duplicates, 1 spikes, 2 loops, 3 detours
        std::vector<PointF> in;
        std::vector<PointF> out;
    } cases[] = {
        {"two equal final points", 0, {{0, 0}, {1, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
        {"runs of equal points", 0, {{0, 0}, {0, 0}, {0, 0}, {2, 2}, {2, 2}}, {{0, 0}, {2, 2}}},
        {"spike along x", 1, {{0, 0}, {5, 0}, {0, 0}, {0, 5}}, {{0, 0}, {0, 5}}},
        {"spike off both axes stays", 1, {{0, 0}, {5, 5}, {0, 0}}, {{0, 0}, {5, 5}, {0, 0}}},
        {"square loop", 2, {{0, 0}, {0, 5}, {5, 5}, {5, 0}, {0, 0}, {1, 1}}, {{0, 0}, {1, 1}}},
        {"open loop stays",
         2,
         {{0, 0}, {0, 5}, {5, 5}, {5, 0}, {1, 0}},
         {{0, 0}, {0, 5}, {5, 5}, {5, 0}, {1, 0}}},
        {"detour down", 3, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {20, 0}}, {{0, 0}, {10, 0}, {20, 0}}},
        {"detour along y", 3, {{0, 0}, {-10, 0}, {-10, 10}, {0, 10}}, {{0, 0}, {0, 10}}},
        // B - A and C - D of opposite signs: a zigzag, not a detour.
        {"zigzag stays", 3, {{0, 0}, {0, 10}, {10, -10}, {10, 0}}, {{0, 0}, {0, 10}, {10, -10}, {10, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<PointF> p = c.in;
        int32_t n = static_cast<int32_t>(p.size());
        int32_t removed = 0;
        switch (c.pass) {
        case 0:
            removed = gridDropDuplicates(p.data(), &n, 0);
            break;
        case 1:
            removed = gridDropSpikes(p.data(), &n, 0);
            break;
        case 2:
            removed = gridDropLoops(p.data(), &n, 0, 5);
            break;
        default:
            removed = gridDropDetours(p.data(), &n, 0, 10);
            break;
        }
        EXPECT_EQ(c.out.size() < c.in.size() ? 1 : 0, removed) << c.name;
        ASSERT_EQ(static_cast<int32_t>(c.out.size()), n) << c.name;
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(c.out[i].x, p[i].x) << c.name << " " << i;
            EXPECT_EQ(c.out[i].y, p[i].y) << c.name << " " << i;
        }
    }
}

// Crosses are sewn only where they fit: on slivers, spiky stars and a comb every needle point lies
// inside the outline (within rounding), and no stitch, the ways in from the start point and out to
// the end point among them, is longer than 12 mm.
TEST(GridWalkFill, SharpShapesKeepTheCrossesInside)
{
    constexpr double kLongestStitch = 120;
    for (const areatest::SharpShape& shape : areatest::sharpShapes()) {
        for (double s : {20.0, 40.0}) {
            for (double angle : {0.0, 30.0, 45.0}) {
                SCOPED_TRACE(testing::Message() << shape.name << " s " << s << " angle " << angle);
                Region region;
                region.rings.push_back(shape.ring);
                const PointF start = shape.ring[0], end = shape.ring[shape.ring.size() / 2];
                Result r;
                generate(r, region, s, 2.5, angle, start, end);
                if (r.count < 1)
                    continue;
                double outside = 0, longest = 0;
                for (int32_t i = 0; i < r.count; ++i)
                    if (!nearRegion(region, r.points[i], 0))
                        outside = std::max(outside, areatest::ringDistance(shape.ring, r.points[i]));
                std::vector<PointF> run{start};
                run.insert(run.end(), r.points, r.points + r.count);
                run.push_back(end);
                for (size_t i = 1; i < run.size(); ++i)
                    longest = std::max(longest, static_cast<double>(std::hypot(run[i].x - run[i - 1].x,
                                                                               run[i].y - run[i - 1].y)));
                EXPECT_LE(outside, kInsideTolerance);
                EXPECT_LE(longest, kLongestStitch);
            }
        }
    }
}

TEST(GridWalkFill, StripNarrowerThanASquareGetsSmallerSquares)
{
    // A 5 x 35 mm strip; at 45 degrees a square of stitch length 3 mm stands on its 6 mm diagonal
    // across it, and nowhere does a whole one fit. Smaller squares do: the walk lies in the strip
    // and its stitches are shorter than the stitch length asked for.
    Region region;
    region.rings.push_back({{0, 0}, {350, 0}, {350, 50}, {0, 50}});
    for (double angle : {45.0, 20.0, 135.0}) {
        SCOPED_TRACE(angle);
        Result r;
        generate(r, region, 30, 10, angle, {0, 0}, {350, 50});
        ASSERT_NE(nullptr, r.points);
        int inside = 0;
        float longest = 0;
        for (int32_t i = 0; i < r.count; ++i) {
            EXPECT_TRUE(nearRegion(region, r.points[i], kInsideTolerance)) << i;
            if (r.points[i].y > 5 && r.points[i].y < 45 && r.points[i].x > 5 && r.points[i].x < 345)
                ++inside;
            if (i > 0)
                longest = std::max(longest, std::hypot(r.points[i].x - r.points[i - 1].x,
                                                       r.points[i].y - r.points[i - 1].y));
        }
        EXPECT_GT(inside, 100);
        EXPECT_LT(longest, 30.0f);
    }
}
