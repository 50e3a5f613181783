#include "engine/areas/gridwalk.h"

#include "engine/areas/tests/ring_fixture.h"
#include "engine/geometry/geomprim.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct Lattice {
    GridCell* cells = nullptr;
    int32_t cols = 0;
    int32_t rows = 0;
    ~Lattice() { free(cells); }
    int32_t count() const { return cols * rows; }
    int32_t at(int32_t col, int32_t row) const { return row * cols + col; }
    void setAll(uint8_t state)
    {
        for (int32_t i = 0; i < count(); ++i)
            cells[i].state = state;
    }
};

// A lattice of cell size 4 over a box, every cell free unless the test blocks it.
void openLattice(Lattice& l, float width, float height)
{
    const PointF box[] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    l.cells = gridNew(box, 4, 4.0f, 0.0f, 0.0f, 1, &l.cols, &l.rows);
    ASSERT_NE(nullptr, l.cells);
    l.setAll(1);
}

// Every step of a walk is a half step (length e) along x or along y (repeated points, which far
// walks give for repeated waypoints, are skipped).
void expectLatticeSteps(std::vector<PointF> pts, int32_t n, float e)
{
    pts.resize(static_cast<size_t>(n));
    std::vector<PointF> kept;
    for (const PointF& p : pts)
        if (kept.empty() || p.x != kept.back().x || p.y != kept.back().y)
            kept.push_back(p);
    pts = kept;
    n = static_cast<int32_t>(pts.size());
    for (int32_t i = 1; i < n; ++i) {
        const float dx = std::fabs(pts[i].x - pts[i - 1].x), dy = std::fabs(pts[i].y - pts[i - 1].y);
        const bool alongX = std::fabs(dx - e) < 1e-3f && dy < 1e-3f;
        const bool alongY = std::fabs(dy - e) < 1e-3f && dx < 1e-3f;
        EXPECT_TRUE(alongX || alongY) << "step " << i << " (" << dx << ", " << dy << ")";
    }
}

} // namespace

TEST(GridWalk, BoundsRotationAndOuterContour)
{
    const PointF pts[] = {{5, 1}, {-2, 7}, {3, -4}, {9, 2}};
    GridBox box;
    gridBounds(&box, 1, 3, pts);
    EXPECT_FLOAT_EQ(-2, box.minX);
    EXPECT_FLOAT_EQ(3, box.maxX);
    EXPECT_FLOAT_EQ(-4, box.minY);
    EXPECT_FLOAT_EQ(7, box.maxY);

    PointF p{3, 1};
    gridRotatePoint(&p, M_PI / 2, 1, 1); // (2, 0) about the centre turns to (0, 2)
    EXPECT_NEAR(1, p.x, 1e-5);
    EXPECT_NEAR(3, p.y, 1e-5);
    // The array form turns every point as the one-point form does.
    const PointF before[] = {{3, 1}, {-2, 5}, {7, -3}};
    PointF several[] = {before[0], before[1], before[2]};
    gridRotatePoints(several, 3, 0.7, 1, 2);
    for (int i = 0; i < 3; ++i) {
        PointF one = before[i];
        gridRotatePoint(&one, 0.7, 1, 2);
        EXPECT_EQ(one.x, several[i].x);
        EXPECT_EQ(one.y, several[i].y);
    }

    // A hole listed first: the contour that widens the box on every side is the outer one.
    const PointF hole[] = {{4, 4}, {6, 4}, {6, 6}, {4, 6}};
    const PointF outer[] = {{0, 0}, {10, 0}, {10, 12}, {0, 12}};
    const GridContour contours[] = {{hole, 4}, {outer, 4}};
    float cx = 0, cy = 0;
    int32_t which = -1;
    ASSERT_EQ(1, gridOuterContour(contours, 2, &cx, &cy, &which));
    EXPECT_EQ(1, which);
    EXPECT_FLOAT_EQ(5, cx);
    EXPECT_FLOAT_EQ(6, cy);
    EXPECT_EQ(0, gridOuterContour(contours, 0, &cx, &cy, &which));
}

TEST(GridWalk, NewLatticeAnchorsAndCovers)
{
    // Cell 4 anchored at (10, 10) in mode 1 over the box (0, 0)-(20, 12).
    const PointF box[] = {{0, 0}, {20, 0}, {20, 12}, {0, 12}};
    Lattice l;
    l.cells = gridNew(box, 4, 4.0f, 10.0f, 10.0f, 1, &l.cols, &l.rows);
    ASSERT_NE(nullptr, l.cells);
    EXPECT_EQ(9, l.cols);
    EXPECT_EQ(12, l.rows);
    EXPECT_FLOAT_EQ(-8, l.cells[0].x);
    EXPECT_FLOAT_EQ(-6, l.cells[0].y);
    // Odd rows sit half a cell right of and below the even row above them.
    EXPECT_FLOAT_EQ(-6, l.cells[l.at(0, 1)].x);
    EXPECT_FLOAT_EQ(-4, l.cells[l.at(0, 1)].y);
    EXPECT_FLOAT_EQ(-2, l.cells[l.at(0, 2)].y);
    // The anchor (12, 10) is a cell centre.
    bool anchored = false;
    for (int32_t i = 0; i < l.count(); ++i)
        anchored = anchored || (l.cells[i].x == 12 && l.cells[i].y == 10);
    EXPECT_TRUE(anchored);
    // The lattice reaches beyond the box on every side.
    EXPECT_LT(l.cells[0].x, 0);
    EXPECT_GT(l.cells[l.count() - 1].x, 20);
    EXPECT_GT(l.cells[l.count() - 1].y, 12);

    int32_t cols = 7, rows = 7;
    EXPECT_EQ(nullptr, gridNew(box, 4, 0.0f, 0, 0, 1, &cols, &rows));
    EXPECT_EQ(0, cols);
    EXPECT_EQ(nullptr, gridNew(box, 4, NAN, 0, 0, 1, &cols, &rows));
    EXPECT_EQ(nullptr, gridNew(nullptr, 4, 4.0f, 0, 0, 1, &cols, &rows));
    // A cell size far too small for the region is refused instead of allocating without bound.
    const PointF huge[] = {{0, 0}, {40000, 0}, {40000, 40000}, {0, 40000}};
    EXPECT_EQ(nullptr, gridNew(huge, 4, 0.01f, 0, 0, 1, &cols, &rows));
}

TEST(GridWalk, MarkInsideHoles)
{
    const PointF outer[] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    const PointF hole[] = {{12, 12}, {28, 12}, {28, 28}, {12, 28}};
    const GridContour contours[] = {{outer, 4}, {hole, 4}};
    Lattice l;
    l.cells = gridNew(outer, 4, 4.0f, 0, 0, 1, &l.cols, &l.rows);
    ASSERT_NE(nullptr, l.cells);
    gridMark(contours, 2, l.cells, l.count(), 0);
    int inside = 0;
    for (int32_t i = 0; i < l.count(); ++i) {
        const GridCell& c = l.cells[i];
        const bool inOuter = c.x > 0 && c.x < 40 && c.y > 0 && c.y < 40;
        const bool inHole = c.x > 12 && c.x < 28 && c.y > 12 && c.y < 28;
        if (c.x == 0 || c.x == 40 || c.y == 0 || c.y == 40 || c.x == 12 || c.x == 28 || c.y == 12 ||
            c.y == 28)
            continue; // on an edge: either answer
        EXPECT_EQ(inOuter && !inHole ? 1 : 0, c.state) << c.x << "," << c.y;
        inside += c.state;
    }
    EXPECT_GT(inside, 50);
}

namespace
{

// How far the square of half-diagonal q about (x, y) stays inside the region of the rings (outer
// first): the least signed distance of points along its sides to the outline (negative outside),
// and -1 when an outline corner lies inside the square.
double squareClearance(const std::vector<areatest::Ring>& rings, float x, float y, float q)
{
    for (const areatest::Ring& ring : rings)
        for (const PointF& v : ring)
            if (std::fabs(v.x - x) + std::fabs(v.y - y) < q * 0.99f)
                return -1;
    const PointF corners[] = {{x - q, y}, {x, y - q}, {x + q, y}, {x, y + q}};
    double least = 1e30;
    for (int side = 0; side < 4; ++side) {
        const PointF a = corners[side], b = corners[(side + 1) % 4];
        for (int k = 0; k <= 32; ++k) {
            const PointF p{a.x + (b.x - a.x) * k / 32, a.y + (b.y - a.y) * k / 32};
            double d = 1e30;
            for (const areatest::Ring& ring : rings)
                d = std::fmin(d, areatest::ringDistance(ring, p));
            bool in =
                geomPointInPolygon(rings[0].data(), static_cast<int32_t>(rings[0].size()), p.x, p.y) != 0;
            for (size_t h = 1; h < rings.size(); ++h)
                if (geomPointInPolygon(rings[h].data(), static_cast<int32_t>(rings[h].size()), p.x, p.y))
                    in = false;
            least = std::fmin(least, in ? d : -d);
        }
    }
    return least;
}

} // namespace

// A cell counts as inside only when its whole square does: outlines that pass through a square,
// slanted or along the lattice, at corners and spikes, in holes, block its cell; squares that only
// touch an outline stay. A sliver thinner than a square holds no cell at all.
TEST(GridWalk, BlockCrossedKeepsTheSquaresThatFit)
{
    struct Case {
        const char* name;
        std::vector<areatest::Ring> rings;
        float cell;
        bool anyInside;
    };
    std::vector<Case> cases = {
        {"square with a hole",
         {areatest::rectangle(0, 0, 40, 40), areatest::rectangle(12, 12, 28, 28)},
         4.0f,
         true},
        {"sliver between the columns", {areatest::rectangle(5, 2, 6, 30)}, 4.0f, false},
    };
    for (const areatest::SharpShape& shape : areatest::sharpShapes())
        cases.push_back(
            Case{shape.name, {shape.ring}, 20.0f, std::string(shape.name).rfind("sliver", 0) != 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GridContour> contours;
        for (const areatest::Ring& ring : c.rings)
            contours.push_back(GridContour{ring.data(), static_cast<int32_t>(ring.size())});
        const int32_t n = static_cast<int32_t>(contours.size());
        Lattice l;
        l.cells = gridNew(c.rings[0].data(), static_cast<int32_t>(c.rings[0].size()), c.cell, 1, 1, 1,
                          &l.cols, &l.rows);
        ASSERT_NE(nullptr, l.cells);
        gridMark(contours.data(), n, l.cells, l.count(), 0);
        std::vector<uint8_t> centres(static_cast<size_t>(l.count()));
        for (int32_t i = 0; i < l.count(); ++i)
            centres[i] = l.cells[i].state;
        gridBlockCrossed(contours.data(), n, l.cells, l.cols, l.count());
        const float q = c.cell / 2;
        int inside = 0;
        for (int32_t i = 0; i < l.count(); ++i) {
            const GridCell& cell = l.cells[i];
            if (centres[i] == 0) {
                EXPECT_EQ(0, cell.state) << cell.x << "," << cell.y;
                continue;
            }
            const double clearance = squareClearance(c.rings, cell.x, cell.y, q);
            if (cell.state == 1) {
                ++inside;
                EXPECT_GE(clearance, -0.01 * q) << "kept " << cell.x << "," << cell.y;
            } else {
                EXPECT_LT(clearance, 0.01 * q) << "blocked " << cell.x << "," << cell.y;
            }
        }
        EXPECT_EQ(c.anyInside, inside > 0);
    }
}

TEST(GridWalk, NearestCellAndRowCrossing)
{
    Lattice l;
    openLattice(l, 20, 20);
    const int32_t i = gridNearestCell(l.cells, l.cols, l.count(), 8.9f, 4.2f);
    ASSERT_GE(i, 0);
    for (int32_t k = 0; k < l.count(); ++k) {
        const float d0 = std::hypot(l.cells[i].x - 8.9f, l.cells[i].y - 4.2f);
        EXPECT_LE(d0, std::hypot(l.cells[k].x - 8.9f, l.cells[k].y - 4.2f) + 1e-5f);
    }
    // Only state 1 counts; none gives -1.
    l.cells[i].state = 3;
    EXPECT_NE(i, gridNearestCell(l.cells, l.cols, l.count(), 8.9f, 4.2f));
    l.setAll(0);
    EXPECT_EQ(-1, gridNearestCell(l.cells, l.cols, l.count(), 8.9f, 4.2f));

    PointF p{0, 0};
    EXPECT_EQ(1, gridRowCrossing(0, 5, 10, 0, 2, 0, 4, 10, &p));
    EXPECT_FLOAT_EQ(4, p.x);
    EXPECT_FLOAT_EQ(5, p.y);
    EXPECT_EQ(0, gridRowCrossing(0, 10, 10, 0, 2, 0, 4, 10, &p)); // at the edge's end
    EXPECT_EQ(0, gridRowCrossing(0, 5, 10, 1, 2, 0, 4, 10, &p));  // row not horizontal
    EXPECT_EQ(0, gridRowCrossing(0, 5, 10, 0, 2, 5, 4, 0, &p));   // edge along the row
}

TEST(GridWalk, NearestCellIsTheFirstOfTheNearestOnes)
{
    // The search looks only at rows and cells near the point; it must give what a look at every
    // cell gives: the nearest inside cell, the first in the lattice's order when several are as
    // near. Lattices with ragged inside areas; points on cells, halfway between them (ties),
    // beside the lattice and far outside it.
    random15Seed(7);
    auto brute = [](const Lattice& l, float x, float y) {
        int32_t best = -1;
        double bestD = 0;
        for (int32_t i = 0; i < l.count(); ++i) {
            if (l.cells[i].state != 1)
                continue;
            const double dx = static_cast<double>(l.cells[i].x) - x,
                         dy = static_cast<double>(l.cells[i].y) - y;
            if (best < 0 || dx * dx + dy * dy < bestD) {
                best = i;
                bestD = dx * dx + dy * dy;
            }
        }
        return best;
    };
    for (int trial = 0; trial < 40; ++trial) {
        Lattice l;
        openLattice(l, 20.0f + random15Next() % 60, 20.0f + random15Next() % 60);
        const int holes = random15Next() % 4;
        for (int32_t i = 0; i < l.count(); ++i) {
            const float x = l.cells[i].x, y = l.cells[i].y;
            bool out = random15Next() % 8 == 0;
            for (int h = 0; h < holes; ++h)
                out = out || (std::fabs(x - 10.0f * (h + 1)) < 5 && std::fabs(y - 12.0f * (h + 1)) < 7);
            l.cells[i].state = out ? 0 : (random15Next() % 5 == 0 ? 3 : 1);
        }
        if (trial % 10 == 9)
            l.setAll(0);
        for (int q = 0; q < 60; ++q) {
            const int32_t a = random15Next() % l.count(), b = random15Next() % l.count();
            float x, y;
            switch (q % 4) {
            case 0:
                x = l.cells[a].x, y = l.cells[a].y;
                break;
            case 1:
                x = (l.cells[a].x + l.cells[b].x) / 2, y = (l.cells[a].y + l.cells[b].y) / 2;
                break;
            case 2:
                x = l.cells[a].x + 1.0f, y = l.cells[a].y;
                break;
            default:
                x = -50.0f + random15Next() % 200, y = -50.0f + random15Next() % 200;
                break;
            }
            EXPECT_EQ(brute(l, x, y), gridNearestCell(l.cells, l.cols, l.count(), x, y))
                << "trial " << trial << " at " << x << ", " << y;
        }
    }
}

TEST(GridWalk, WalkEmitsHalfStepsAndCentres)
{
    Lattice l;
    openLattice(l, 40, 40);
    std::vector<PointF> out(200);
    // Same row, three columns apart: 1 + 3 x 2 points, alternating half steps and centres.
    int32_t n = 0;
    const int32_t from = l.at(2, 4), to = l.at(5, 4);
    ASSERT_EQ(1, gridWalkPath(l.cells, l.count(), l.cols, out.data(), &n, from, to, 0, 200));
    ASSERT_EQ(7, n);
    for (int32_t k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(l.cells[from].x + 2.0f * k, out[k].x);
        EXPECT_FLOAT_EQ(l.cells[from].y, out[k].y);
    }

    // Even-row cell to the next row's cell of the same column: two rows down, then up-right.
    n = 0;
    const int32_t a = l.at(3, 4), b = l.at(3, 5);
    const float x = l.cells[a].x, y = l.cells[a].y, e = 2;
    ASSERT_EQ(1, gridWalkPath(l.cells, l.count(), l.cols, out.data(), &n, a, b, 0, 200));
    ASSERT_EQ(5, n);
    const PointF expected[] = {{x, y}, {x, y + e}, {x, y + 2 * e}, {x + e, y + 2 * e}, {x + e, y + e}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(expected[k].x, out[k].x) << k;
        EXPECT_FLOAT_EQ(expected[k].y, out[k].y) << k;
    }

    // Any two free cells: the walk ends at the target's centre and every step is a half step.
    const int32_t pairs[][4] = {{1, 2, 6, 9}, {6, 9, 1, 2}, {2, 12, 7, 3}, {7, 3, 2, 12}, {4, 4, 4, 4}};
    for (const auto& pr : pairs) {
        n = 0;
        const int32_t s = l.at(pr[0], pr[1]), t = l.at(pr[2], pr[3]);
        ASSERT_EQ(1, gridWalkPath(l.cells, l.count(), l.cols, out.data(), &n, s, t, 0, 200));
        ASSERT_GE(n, 1);
        EXPECT_FLOAT_EQ(l.cells[t].x, out[n - 1].x);
        EXPECT_FLOAT_EQ(l.cells[t].y, out[n - 1].y);
        expectLatticeSteps(out, n, e);
    }
}

TEST(GridWalk, BlockedWalksFailOrFallBackAndRespectRoom)
{
    Lattice l;
    openLattice(l, 40, 40);
    std::vector<PointF> out(400);
    const int32_t from = l.at(4, 6), to = l.at(6, 6);
    // Wall in every neighbour of the start: no move is possible.
    const int32_t c = 4, r = 6;
    const int32_t walls[][2] = {{c - 1, r},     {c + 1, r}, {c, r - 2},     {c, r + 2},
                                {c - 1, r - 1}, {c, r - 1}, {c - 1, r + 1}, {c, r + 1}};
    for (const auto& w : walls)
        l.cells[l.at(w[0], w[1])].state = 0;
    int32_t n = 3;
    EXPECT_EQ(0, gridWalkPath(l.cells, l.count(), l.cols, out.data(), &n, from, to, 0, 400));
    EXPECT_EQ(3, n);
    // With the fallback the walk keeps its first point and adds nothing it cannot reach.
    n = 0;
    EXPECT_EQ(1, gridWalkPath(l.cells, l.count(), l.cols, out.data(), &n, from, to, 1, 400));
    EXPECT_GE(n, 1);

    // A target outside the region ends the walk after the first point.
    l.setAll(1);
    l.cells[to].state = 0;
    n = 0;
    EXPECT_EQ(1, gridWalkPath(l.cells, l.count(), l.cols, out.data(), &n, from, to, 0, 400));
    EXPECT_EQ(1, n);
    // Bad cells give 0.
    EXPECT_EQ(0, gridWalkPath(l.cells, l.count(), l.cols, out.data(), &n, -1, to, 0, 400));
    EXPECT_EQ(0, gridWalkPath(l.cells, l.count(), l.cols, out.data(), &n, from, l.count(), 0, 400));

    // Out of room: the output count is left as it was and the walk says so.
    l.setAll(1);
    n = 2;
    EXPECT_EQ(kGridWalkFull,
              gridWalkPath(l.cells, l.count(), l.cols, out.data(), &n, l.at(1, 4), l.at(6, 4), 0, 6));
    EXPECT_EQ(2, n);
}

TEST(GridWalk, FarWalksBisectAndUGapsTerminate)
{
    // A U-shaped region: two arms joined at the bottom. Walking between the arms' tops puts the
    // midpoint in the gap, whose nearest inside cell is an arm cell; the walk must still end.
    const PointF u[] = {{0, 0}, {20, 0}, {20, 80}, {60, 80}, {60, 0}, {80, 0}, {80, 100}, {0, 100}};
    const GridContour contours[] = {{u, 8}};
    Lattice l;
    l.cells = gridNew(u, 8, 4.0f, 0, 0, 1, &l.cols, &l.rows);
    ASSERT_NE(nullptr, l.cells);
    gridMark(contours, 1, l.cells, l.count(), 0);
    const int32_t a = gridNearestCell(l.cells, l.cols, l.count(), 10, 4);
    const int32_t b = gridNearestCell(l.cells, l.cols, l.count(), 70, 4);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    std::vector<PointF> out(200000);
    for (int fallback = 0; fallback < 2; ++fallback) {
        int32_t n = 0;
        const int32_t r = gridWalkPath(l.cells, l.count(), l.cols, out.data(), &n, a, b, fallback, 200000);
        EXPECT_GE(r, 0);
        // Whatever was walked stays on free cells: every centre written is inside the region.
        for (int32_t k = 0; k < n; ++k) {
            const float px = out[k].x, py = out[k].y;
            const bool inArmOrBase = (px >= -2 && px <= 22) || (px >= 58 && px <= 82) || py >= 78;
            EXPECT_TRUE(inArmOrBase && py >= -2 && py <= 102) << px << "," << py;
        }
    }

    // An H-shaped region (two posts joined by a bar in the middle): same property.
    const PointF h[] = {{0, 0},    {20, 0},   {20, 40}, {60, 40}, {60, 0},   {80, 0},
                        {80, 100}, {60, 100}, {60, 60}, {20, 60}, {20, 100}, {0, 100}};
    const GridContour hc[] = {{h, 12}};
    Lattice lh;
    lh.cells = gridNew(h, 12, 4.0f, 0, 0, 1, &lh.cols, &lh.rows);
    ASSERT_NE(nullptr, lh.cells);
    gridMark(hc, 1, lh.cells, lh.count(), 0);
    const int32_t c = gridNearestCell(lh.cells, lh.cols, lh.count(), 10, 4);
    const int32_t d = gridNearestCell(lh.cells, lh.cols, lh.count(), 70, 96);
    int32_t n = 0;
    EXPECT_GE(gridWalkPath(lh.cells, lh.count(), lh.cols, out.data(), &n, c, d, 1, 200000), 0);

    // In open space a far walk reaches its target through the waypoints.
    Lattice open;
    openLattice(open, 120, 120);
    n = 0;
    const int32_t s = open.at(2, 2), t = open.at(25, 50);
    ASSERT_EQ(1, gridWalkPath(open.cells, open.count(), open.cols, out.data(), &n, s, t, 0, 200000));
    EXPECT_FLOAT_EQ(open.cells[t].x, out[n - 1].x);
    EXPECT_FLOAT_EQ(open.cells[t].y, out[n - 1].y);
    expectLatticeSteps(out, n, 2.0f);

    // Bisection out of room leaves the output as it was.
    n = 5;
    EXPECT_EQ(kGridWalkFull,
              gridWalkBisect(open.cells, open.cols, open.count(), s, t, 2.0, out.data(), &n, 20));
    EXPECT_EQ(5, n);
}
