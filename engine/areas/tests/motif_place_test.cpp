/*
 * Checks whole motif placements: copies of a motif are laid over a region and joined into one run
 * of points that leads from an entry to an exit. Most tests fill in a Layout, call placeSingle and
 * examine the points it returns; some also read the pitches, the remembered cell size or the chain
 * of link points from the global motifState. The remembered cell size carries over from one
 * placement to the next, so the order of calls within a test matters. A refused placement gives no
 * points and puts a negative code in the count.
 */
#include "engine/areas/motifplace.h"

#include "engine/areas/motiflattice.h"
#include "motif_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace motiftest;

namespace
{

// The kept width and height are cleared by hand because they act as input to later placements:
// with them at 0 a test starts with no remembered cell.
class MotifPlaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetState(0.0);
        motifSetLayout(0, 0.0);
        motifState.keptWidth = motifState.keptHeight = 0;
    }
    void TearDown() override { resetState(0.0); }
};

// Filled by recordBegin, one pair of start and end fractions for each phase of progress. The
// variable is shared, so a test clears it before each placement.
std::vector<std::pair<double, double>> phases;
void recordBegin(void*, double from, double to)
{
    phases.emplace_back(from, to);
}

// Markers travel in the point list as ordinary points with a reserved x value, so comparing x is
// enough to find them.
bool hasMarker(const std::vector<PointF>& points)
{
    for (const PointF p : points)
        if (p.x == kMotifLinkMarker || p.x == kMotifSeparator)
            return true;
    return false;
}

} // namespace

TEST_F(MotifPlaceTest, ErrorsOfTheSetup)
{
    Region square({rectangle(0, 0, 100, 50)});
    Region open({rectangle(0, 0, 100, 50)});
    // Type 1005 makes a contour open and 1006 closed. A region has to be closed and a motif open,
    // so this change alone turns a good region into a refused one.
    open.records[0].pathType = 1005;
    Contour diagonal(Ring{{0, 0}, {10, 10}}, 1005);
    Contour closed(rectangle(0, 0, 10, 10), 1006);
    Contour flat(Ring{{0, 0}, {10, 0}}, 1005);
    Contour vertical(Ring{{0, 0}, {0, 10}}, 1005);
    Contour tiny(Ring{{0, 0}, {0.02f, 0.02f}}, 1005);
    // The -5 cases are cells that cannot form a lattice. The vertical motif has width 0, so with
    // no gap its column pitch is 0; a gap of -10 on the 10 wide diagonal gives 0 as well, and -25
    // gives -15. The tiny motif would need 100 / 0.02 = 5000 columns by 50 / 0.02 = 2500 rows,
    // 12.5 million cells.
    struct Case {
        const char* name;
        Region* region;
        MotifContour* motif;
        double columnGap;
        int32_t expected;
    } cases[] = {
        {"no motif", &square, nullptr, 0, -1},
        {"an open region contour", &open, &diagonal.record, 0, -2},
        {"a closed motif", &square, &closed.record, 0, -3},
        {"a flat motif", &square, &flat.record, 0, -5},
        {"a vertical-line motif: column pitch 0", &square, &vertical.record, 0, -5},
        {"a gap of minus the cell width", &square, &diagonal.record, -10, -5},
        {"a gap beyond the cell width", &square, &diagonal.record, -25, -5},
        {"more cells than a lattice may have", &square, &tiny.record, 0, -5},
        {"a sound motif", &square, &diagonal.record, 0, 1},
    };
    for (const Case& c : cases) {
        Layout l;
        l.exit = PointF{100, 50};
        l.columnGap = c.columnGap;
        const Placed p = placeSingle(*c.region, c.motif, l);
        if (c.expected > 0) {
            EXPECT_GT(p.count, 0) << c.name;
            EXPECT_NE(p.points, nullptr) << c.name;
        } else {
            EXPECT_EQ(p.count, c.expected) << c.name;
            EXPECT_EQ(p.points, nullptr) << c.name;
        }
    }
    // Starts at a value no error uses, so the -1 below must have been written by the call. The
    // region is missing here, which placeSingle with its Region reference cannot express.
    int32_t count = 7;
    EXPECT_EQ(motifPlaceSingle(nullptr, 0, &diagonal.record, nullptr, 0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0,
                               &count, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(count, -1);
}

TEST_F(MotifPlaceTest, EntrySnapping)
{
    Region square({rectangle(0, 0, 100, 100)});
    Contour motif(Ring{{0, 0}, {10, 10}}, 1005);
    Layout l;
    l.exit = PointF{100, 100};
    l.entry = PointF{0.8f, 50}; // within 1.0 of the contour: used as it is
    Placed p = placeSingle(square, &motif.record, l);
    ASSERT_GT(p.count, 1);
    EXPECT_FLOAT_EQ(p.points[0].x, 0.8f);
    EXPECT_FLOAT_EQ(p.points[0].y, 50);
    // An entry this close to the outline gets no detour: the second point must not be the corner
    // (0, 0).
    EXPECT_FALSE(std::fabs(p.points[1].x) < 1e-3 && std::fabs(p.points[1].y) < 1e-3);

    // At 1.5 from the left side the entry is past the limit of 1.0. It lies equally far from the
    // corners (0, 0) and (0, 100), and (0, 0) is the one expected.
    l.entry = PointF{1.5f, 50}; // the entry, then the nearest vertex
    p = placeSingle(square, &motif.record, l);
    ASSERT_GT(p.count, 2);
    EXPECT_FLOAT_EQ(p.points[0].x, 1.5f);
    EXPECT_FLOAT_EQ(p.points[1].x, 0);
    EXPECT_FLOAT_EQ(p.points[1].y, 0);
    // The exit on the contour is the last point.
    EXPECT_FLOAT_EQ(p.points[p.count - 1].x, 100);
    EXPECT_FLOAT_EQ(p.points[p.count - 1].y, 100);
    EXPECT_FALSE(hasMarker(p.vector()));
}

// Both motifs have the same shape and differ only in drawing direction, so the fills must agree
// point by point. The middle point (3, 8) lies off the diagonal on purpose: a half turn of the
// motif would put it at (7, 2), and only reversing the order of the points keeps it in place.
TEST_F(MotifPlaceTest, MotifDrawnRightToLeftIsTurned)
{
    Region square({rectangle(0, 0, 100, 100)});
    Contour forward(Ring{{0, 0}, {3, 8}, {10, 10}}, 1005);
    Contour backward(Ring{{10, 10}, {3, 8}, {0, 0}}, 1005);
    Layout l;
    l.exit = PointF{100, 100};
    const Placed a = placeSingle(square, &forward.record, l);
    const Placed b = placeSingle(square, &backward.record, l);
    ASSERT_GT(a.count, 0);
    // Must stop the test on a mismatch, because the loop indexes both arrays with one count.
    ASSERT_EQ(a.count, b.count);
    for (int32_t i = 0; i < a.count; ++i) {
        EXPECT_FLOAT_EQ(a.points[i].x, b.points[i].x) << i;
        EXPECT_FLOAT_EQ(a.points[i].y, b.points[i].y) << i;
    }
    // The caller's motif is not changed.
    EXPECT_FLOAT_EQ(backward.record.points[0].x, 10);
}

TEST_F(MotifPlaceTest, KeptCellCentresTheMotif)
{
    Region square({rectangle(0, 0, 200, 200)});
    Contour wide(Ring{{0, 0}, {40, 20}}, 1005);
    Contour small(Ring{{0, 0}, {10, 10}}, 1005);
    Layout l;
    l.exit = PointF{200, 200};
    // This placement is made for what it leaves behind: the 40 x 20 cell in keptWidth and
    // keptHeight, which the next one takes over through keepCell.
    const Placed first = placeSingle(square, &wide.record, l);
    ASSERT_GT(first.count, 0);
    l.keepCell = 1;
    const Placed kept = placeSingle(square, &small.record, l);
    ASSERT_GT(kept.count, 0);
    EXPECT_DOUBLE_EQ(motifState.columnPitch, 40);
    EXPECT_DOUBLE_EQ(motifState.rowPitch, 20);
    EXPECT_DOUBLE_EQ(motifState.keptWidth, 40);
    EXPECT_DOUBLE_EQ(motifState.keptHeight, 20);
    // The copies' first points sit at the cell's centre less half the motif: (15, 5) in each cell.
    int inside = 0;
    for (const PointF q : kept.vector()) {
        if (distanceToRing(rectangle(0, 0, 200, 200), q) <= 1.0)
            continue;
        // Folds a point into its cell. With 10 x 10 centred in 40 x 20 the first point is at ((40
        // - 10) / 2, (20 - 10) / 2) = (15, 5) and the second, 10 further each way, at (25, 15).
        const double u = std::fmod(q.x, 40.0), v = std::fmod(q.y, 20.0);
        EXPECT_TRUE((std::fabs(u - 15) < 1e-3 && std::fabs(v - 5) < 1e-3) ||
                    (std::fabs(u - 25) < 1e-3 && std::fabs(v - 15) < 1e-3))
            << q.x << ", " << q.y;
        ++inside;
    }
    EXPECT_GT(inside, 20);
    // Without keepCell the pitch comes from the motif itself again, although a larger cell was
    // remembered.
    l.keepCell = 0;
    const Placed unkept = placeSingle(square, &small.record, l);
    ASSERT_GT(unkept.count, 0);
    EXPECT_DOUBLE_EQ(motifState.columnPitch, 10);
}

// The square holds ten rows of 10, and the share of progress given to a pass is the share of rows
// it covers. With the entry at y 0 and the exit at y 55, in row 5, the first pass takes rows 0 to
// 5, which is 0.6. From y 100 to an exit at y 35, in row 3, it takes rows 9 down to 3, which is
// 0.7. An exit in the row where the first pass ends anyway leaves nothing for a second pass.
TEST_F(MotifPlaceTest, PassesEndAtTheExitRow)
{
    Region square({rectangle(0, 0, 100, 100)});
    Contour motif(Ring{{0, 0}, {10, 10}}, 1005);
    struct Case {
        const char* name;
        PointF entry, exit;
        std::vector<std::pair<double, double>> phases;
    } cases[] = {
        {"exit in row 0: one descending pass", {0, 100}, {50, 0}, {{0.0, 1.0}}},
        {"exit in the last row: one ascending pass", {0, 0}, {50, 100}, {{0.0, 1.0}}},
        {"exit below the entry", {0, 0}, {100, 55}, {{0.0, 0.6}, {0.6, 1.0}}},
        {"exit above the entry", {0, 100}, {100, 35}, {{0.0, 0.7}, {0.7, 1.0}}},
    };
    for (const Case& c : cases) {
        phases.clear();
        Layout l;
        l.entry = c.entry;
        l.exit = c.exit;
        l.begin = recordBegin;
        const Placed p = placeSingle(square, &motif.record, l);
        ASSERT_GT(p.count, 1) << c.name;
        ASSERT_EQ(phases.size(), c.phases.size()) << c.name;
        for (size_t i = 0; i < phases.size(); ++i) {
            EXPECT_NEAR(phases[i].first, c.phases[i].first, 1e-9) << c.name;
            EXPECT_NEAR(phases[i].second, c.phases[i].second, 1e-9) << c.name;
        }
        EXPECT_FLOAT_EQ(p.points[0].x, c.entry.x) << c.name;
        EXPECT_FLOAT_EQ(p.points[0].y, c.entry.y) << c.name;
        EXPECT_NEAR(p.points[p.count - 1].x, c.exit.x, 0.5) << c.name;
        EXPECT_NEAR(p.points[p.count - 1].y, c.exit.y, 0.5) << c.name;
    }
}

TEST_F(MotifPlaceTest, StartAndMarkerAloneGiveTheStart)
{
    // Copies that never reach the small square: the chain holds only the start and the link
    // marker (the exit, at the start, is within the shortest stitch). One point comes out.
    Region square({rectangle(100, 100, 110, 110)});
    Contour motif(Ring{{0, 0}, {5, 5}}, 1005);
    Layout l;
    l.entry = l.exit = PointF{100, 100};
    l.minStitchLength = 1;
    // The pitch becomes 5 + 200 = 205, and the shift of 100 moves the 5 wide copies clear of the
    // square, which is only 10 wide.
    l.columnGap = l.rowGap = 200;
    l.columnShift = l.rowShift = 100;
    const Placed p = placeSingle(square, &motif.record, l);
    ASSERT_EQ(p.count, 1);
    EXPECT_FLOAT_EQ(p.points[0].x, 100);
    EXPECT_FLOAT_EQ(p.points[0].y, 100);
}

TEST_F(MotifPlaceTest, NearestPointOnLargeShapes)
{
    // A 600 mm square: its centre lies more than 4095 units from every vertex.
    Contour big(rectangle(0, 0, 6000, 6000));
    const PointF centre = motifNearestOnContour(&big.record, PointF{3000, 3000});
    EXPECT_FLOAT_EQ(centre.x, 3000);
    EXPECT_FLOAT_EQ(centre.y, 0);
    // The search finds the nearest vertex and then compares the feet on the two edges that meet
    // there. For (5990, 40) the vertex is (6000, 0); its feet (5990, 0) and (6000, 40) are 40 and
    // 10 away, so the second wins.
    struct Case {
        PointF p, expected;
    } cases[] = {
        {{50, -3}, {50, 0}},      // foot on the edge after the nearest vertex
        {{5990, 40}, {6000, 40}}, // the nearer of the two feet at a vertex
        {{-5, -5}, {0, 0}},       // both feet off the contour: the vertex
        {{6100, 3000}, {6000, 3000}},
    };
    for (const Case& c : cases) {
        const PointF got = motifNearestOnContour(&big.record, c.p);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.p.x << ", " << c.p.y;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.p.x << ", " << c.p.y;
    }
    // The link from a corner to the centre: along the first edge to the foot.
    resetState(0.0);
    // The link chain holds the points to pass after the start, not the start itself, so running
    // straight to the foot at (3000, 0) gives a single point.
    ASSERT_EQ(motifConnect(&big.record, PointF{6000, 0}, PointF{3000, 3000}), 1);
    ASSERT_EQ(motifState.linkCount, 1);
    EXPECT_FLOAT_EQ(motifState.linkHead->x, 3000);
    EXPECT_FLOAT_EQ(motifState.linkHead->y, 0);
    resetState(0.0);
    // The way round by (6000, 0) is 6000 + 3000 = 9000 long, against 15000 the other way, so the
    // shorter one is taken.
    ASSERT_EQ(motifConnect(&big.record, PointF{6000, 6000}, PointF{3000, 3000}), 1);
    ASSERT_EQ(motifState.linkCount, 2); // the corner (6000, 0), then the foot
    EXPECT_FLOAT_EQ(motifState.linkHead->x, 6000);
    EXPECT_FLOAT_EQ(motifState.linkHead->y, 0);
}

// With separate set, the copies are not joined: a separator stands between them, the first
// directly after the start point, and no link marker may be left in the output.
TEST_F(MotifPlaceTest, SeparateCopies)
{
    Region square({rectangle(0, 0, 100, 100)});
    Contour motif(Ring{{0, 0}, {10, 10}}, 1005);
    Layout l;
    l.exit = PointF{100, 100};
    l.separate = 1;
    const Placed p = placeSingle(square, &motif.record, l);
    ASSERT_GT(p.count, 2);
    EXPECT_FLOAT_EQ(p.points[0].x, 0);
    EXPECT_FLOAT_EQ(p.points[1].x, kMotifSeparator);
    int separators = 0;
    for (const PointF q : p.vector()) {
        EXPECT_NE(q.x, kMotifLinkMarker);
        separators += q.x == kMotifSeparator;
    }
    EXPECT_GT(separators, 10);
}

TEST_F(MotifPlaceTest, RunPlacement)
{
    Region square({rectangle(0, 0, 100, 100)});
    Contour a(Ring{{0, 0}, {10, 10}}, 1005);
    Contour b(Ring{{0, 10}, {10, 0}}, 1005);
    // The list holds pointers to the records inside a and b, so both contours have to outlive the
    // run.
    ItemList* run = listNew(&a.record);
    listAppend(run, &b.record);
    int32_t count = 0;
    // No remembered cell: no pitch.
    motifState.keptWidth = motifState.keptHeight = 0;
    PointF* points = motifPlaceRun(square.records.data(), 1, run, nullptr, 0, 0, 0, 100, 100, 0.0, 0.5, 0, 0,
                                   0, 0, 0, &count, nullptr, nullptr, nullptr);
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(count, -5);
    motifState.keptWidth = motifState.keptHeight = 10;
    points = motifPlaceRun(square.records.data(), 1, run, nullptr, 0, 0, 0, 100, 100, 0.0, 0.5, 0, 0, 0, 0, 0,
                           &count, nullptr, nullptr, nullptr);
    ASSERT_NE(points, nullptr);
    ASSERT_GT(count, 2);
    EXPECT_FLOAT_EQ(points[0].x, 0);
    EXPECT_FLOAT_EQ(points[0].y, 0);
    EXPECT_FLOAT_EQ(points[count - 1].x, 100);
    EXPECT_FLOAT_EQ(points[count - 1].y, 100);
    // Both contours are placed: points of each diagonal lie inside the square.
    int rising = 0, falling = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Folded into a 10 x 10 cell, a point of the rising diagonal has u = v and one of the
        // falling diagonal u + v = 10. The ends of the falling motif, such as (10, 20), fold to
        // (0, 0), which the second clause accepts.
        const double u = std::fmod(points[i].x, 10.0), v = std::fmod(points[i].y, 10.0);
        if (points[i].x <= 1 || points[i].y <= 1 || points[i].x >= 99 || points[i].y >= 99)
            continue;
        rising += std::fabs(u - v) < 1e-3 ? 1 : 0;
        falling += std::fabs(u + v - 10) < 1e-3 || (u < 1e-3 && v < 1e-3) ? 1 : 0;
    }
    EXPECT_GT(rising, 10);
    EXPECT_GT(falling, 10);
    // The returned array comes from malloc and belongs to the caller.
    std::free(points);
    listDestroy(run, nullptr);
    ItemList* empty = listNew(nullptr);
    EXPECT_EQ(motifPlaceRun(square.records.data(), 1, empty, nullptr, 0, 0, 0, 100, 100, 0.0, 0.5, 0, 0, 0, 0,
                            0, &count, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(count, -1);
    listDestroy(empty, nullptr);
}
