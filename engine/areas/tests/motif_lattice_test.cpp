/*
 * Checks the lattice on which copies of a motif are laid: its angle and cell frame, its pitches
 * and cell counts, the shift of its rows and its progress calls. The frame test runs the set-up
 * steps itself, first the lattice angle, then the motif's extent, then the cell frame; the other
 * tests go through placeSingle. Results are read partly from the returned points and partly from
 * the global motifState, which a placement leaves filled in. The layout mode is global too, so it
 * has to be set before placing.
 */
#include "engine/areas/motiflattice.h"

#include "motif_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace motiftest;

namespace
{

// The layout mode and motifState outlive a test, so both are put back before and after each one. A
// row shift left behind would otherwise move the copies of the next test.
class MotifLatticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetState(0.0);
        motifSetLayout(0, 0.0);
    }
    void TearDown() override
    {
        resetState(0.0);
        motifSetLayout(0, 0.0);
    }
};

// The progress callback receives no user pointer, so the count lives here and has to be zeroed
// before a placement.
int advances = 0;
int32_t countAdvance(int32_t, double)
{
    ++advances;
    return 1;
}
// Returning 0 asks the placement to stop, where the 1 of countAdvance lets it go on.
int32_t cancelAdvance(int32_t, double)
{
    return 0;
}

} // namespace

TEST_F(MotifLatticeTest, FrameAtAngles)
{
    Contour motif(Ring{{0, 0}, {4, 2}, {10, 10}}, 1005);
    Contour outer(rectangle(0, 0, 100, 50));
    // The lattice angle comes back folded: 270 gives -90 and 179.7 gives -0.3. At 179.7 the
    // returned angle keeps its -0.3, and the snap to the x axis shows only in the frame's cosA and
    // sinA.
    struct Case {
        double degrees;
        double lattice; // expected lattice angle
        double cosA, sinA;
    } cases[] = {
        {0, 0, 1, 0},
        {30, radians(30), std::cos(radians(30)), std::sin(radians(30))},
        {90, radians(90), 0, 1},
        {89.7, radians(90), 0, 1}, // |cos| <= 0.01: vertical rows
        {270, -radians(90), 0, 1}, // vertical the other way: sinA is still 1
        {179.7, -radians(0.3), 1, 0},
        {180, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const double lattice = motifLatticeBegin(radians(c.degrees), 0, 0.5, 0, 0, &outer.record);
        EXPECT_NEAR(lattice, c.lattice, 1e-9) << c.degrees;
        PointF min;
        ASSERT_EQ(motifContourExtent(&motif.record, &motifState.motifHeight, &motifState.motifWidth, &min),
                  1);
        // The extent call writes the size straight into motifState but hands the corner back in
        // min, so the corner is copied over before the frame is made.
        motifState.motifMinX = min.x;
        motifState.motifMinY = min.y;
        ASSERT_EQ(motifCellFrame(&motif.record, lattice), 1) << c.degrees;
        EXPECT_NEAR(motifState.cosA, c.cosA, 1e-9) << c.degrees;
        EXPECT_NEAR(motifState.sinA, c.sinA, 1e-9) << c.degrees;
        if (c.cosA == 1) {
            EXPECT_FLOAT_EQ(motifState.cellX, 0) << c.degrees;
            EXPECT_FLOAT_EQ(motifState.cellY, 0) << c.degrees;
        }
    }
    EXPECT_EQ(motifCellFrame(nullptr, 0.5), -1);
    Contour single(Ring{{3, 3}}, 1005);
    EXPECT_EQ(motifCellFrame(&single.record, 0.5), -3);
}

TEST_F(MotifLatticeTest, CountsPitchesAndCells)
{
    Region region({rectangle(0, 0, 100, 50)});
    Contour motif(Ring{{0, 0}, {10, 10}}, 1005);
    Layout l;
    l.entry = PointF{0, 0};
    l.exit = PointF{100, 50};
    {
        const Placed p = placeSingle(region, &motif.record, l);
        ASSERT_GT(p.count, 0);
        EXPECT_EQ(motifState.rowCount, 5);
        EXPECT_EQ(motifState.columnCount, 10);
        EXPECT_DOUBLE_EQ(motifState.rowPitch, 10);
        EXPECT_DOUBLE_EQ(motifState.columnPitch, 10);
    }
    // Mode 2 halves the row pitch to 5. Both counts become 12, two more than the 50 / 5 rows and
    // 100 / 10 columns that fit the box.
    motifSetLayout(2, 0.0);
    {
        const Placed p = placeSingle(region, &motif.record, l);
        ASSERT_GT(p.count, 0);
        EXPECT_DOUBLE_EQ(motifState.rowPitch, 5);
        EXPECT_EQ(motifState.rowCount, 12);
        EXPECT_EQ(motifState.columnCount, 12);
    }
    // Cells and points of the frame at angle 0: origin at the box's corner, pitch 10.
    int32_t column = 0, row = 0;
    // The lookups below take no frame argument and work on the one in motifState, so a mode 0
    // placement has to replace the mode 2 frame first.
    motifSetLayout(0, 0.0);
    const Placed again = placeSingle(region, &motif.record, l);
    motifPointCell(25, 37, &column, &row);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 3);
    // A position is far outside from one whole pitch beyond the box: -9 is still near and -11 is
    // not, while on the other side 100 + 10 is already out and 109.9 is not.
    struct Far {
        float m, n;
        int32_t expected;
    } far[] = {{-11, 0, 1}, {-9, 0, 0}, {0, -11, 1}, {110, 0, 1}, {109.9f, 0, 0}, {0, 60, 1}, {50, 25, 0}};
    for (const Far& f : far)
        EXPECT_EQ(motifCellFarOutside(f.m, f.n), f.expected) << f.m << ", " << f.n;
}

TEST_F(MotifLatticeTest, RowShiftsOfTheLayoutModes)
{
    // A 4 x 4 diagonal motif with gaps of 6: copies every 10 (5 apart in mode 2) over a square far
    // larger than one copy. Each copy's first point lies at its cell origin, shifted along the row
    // by the row's shift.
    const Ring square = rectangle(0, 0, 200, 200);
    Region region({square});
    Contour motif(Ring{{0, 0}, {4, 4}}, 1005);
    struct Case {
        int32_t mode;
        double fraction;
        double rowPitch;
        // The expected shift of row r. In mode 3 it grows by 0.25 x 10 = 2.5 a row and wraps at
        // the pitch: 7.5 in row 3, 0 in row 4.
        double (*shift)(int r);
    } cases[] = {
        {0, 0.0, 10, [](int) { return 0.0; }},
        {1, 0.0, 10, [](int r) { return r % 2 != 0 ? 5.0 : 0.0; }},
        {2, 0.0, 5, [](int r) { return r % 2 != 0 ? 5.0 : 0.0; }},
        {3, 0.25, 10, [](int r) { return std::fmod(2.5 * r, 10.0); }},
    };
    for (const Case& c : cases) {
        motifSetLayout(c.mode, c.fraction);
        Layout l;
        l.entry = PointF{0, 0};
        l.exit = PointF{200, 200};
        l.columnGap = l.rowGap = 6;
        const Placed p = placeSingle(region, &motif.record, l);
        ASSERT_GT(p.count, 0) << c.mode;
        int checked = 0, shiftedRows = 0;
        for (const PointF q : p.vector()) {
            if (distanceToRing(square, q) <= 1.0)
                continue;
            // The height within the row tells which motif point this is. In mode 1 the point (19,
            // 14) gives u = 4, so its copy starts at (15, 10), which is row 1; less the shift of 5
            // that is 10, on the grid.
            const double u = std::fmod(q.y, c.rowPitch);
            ASSERT_TRUE(std::fabs(u) < 1e-3 || std::fabs(u - 4) < 1e-3)
                << c.mode << ": " << q.x << ", " << q.y;
            const double firstY = u < 1 ? q.y : q.y - 4;
            const int r = static_cast<int>(std::lround(firstY / c.rowPitch));
            const double firstX = u < 1 ? q.x : q.x - 4;
            double offset = std::fmod(firstX - c.shift(r), 10.0);
            // fmod keeps the sign of its first argument, and rounding can leave a value just under
            // 10, so both ends of the range count as on the grid.
            if (offset < 0)
                offset += 10;
            EXPECT_TRUE(offset < 1e-3 || offset > 10 - 1e-3) << c.mode << " row " << r << ": " << q.x;
            ++checked;
            if (c.shift(r) != 0.0)
                ++shiftedRows;
        }
        EXPECT_GT(checked, 100) << c.mode;
        if (c.mode != 0) {
            EXPECT_GT(shiftedRows, 0) << c.mode;
        }
    }
}

TEST_F(MotifLatticeTest, ProgressPerRowAndCancel)
{
    Region region({rectangle(0, 0, 100, 50)});
    Contour motif(Ring{{0, 0}, {10, 10}}, 1005);
    Layout l;
    l.exit = PointF{100, 50};
    l.advance = countAdvance;
    advances = 0;
    const Placed done = placeSingle(region, &motif.record, l);
    ASSERT_GT(done.count, 0);
    EXPECT_EQ(advances, 6); // rows -1 .. 4
    l.advance = cancelAdvance;
    const Placed cancelled = placeSingle(region, &motif.record, l);
    EXPECT_EQ(cancelled.points, nullptr);
    EXPECT_EQ(cancelled.count, -4);
    EXPECT_EQ(motifState.head, nullptr); // the chains are freed
}
