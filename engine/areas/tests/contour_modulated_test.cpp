/*
 * Checks the generator of swinging stitches in bands from its parts up to whole designs. The first
 * tests call the row simplifier, the cell samplers and the peak and point routines with inputs
 * small enough to work out by hand. The later ones go through generate(), which hands a picture
 * and a Bands to contourGenerateModulated and keeps the points in a Points holder, and they look
 * at refusals, repeatability, transparent areas and cancelling. The swing carried from cell to
 * cell is the state to watch, since a call must not inherit it from the call before.
 */
#include "contour_fixture.h"

#include "engine/areas/contourmodulated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace contourtest;

namespace
{

// The pitch from one band to the next is width + gap, 40 + 10 = 50 with these defaults. A gap may
// be negative as long as the pitch stays positive. A transparent of -1 names no palette index, so
// every pixel takes part.
struct Bands {
    float step = 20, width = 40, gap = 10;
    int16_t direction = 1, invert = 0;
    int32_t transparent = -1, single = 0;
};

// Passes no progress callbacks, so a null result here is a refusal and not a cancel. The holder is
// reset first because out.data is overwritten, which lets a test use one holder for several calls.
void generate(Points& out, const Picture& p, float w, float h, const Bands& b, ItemList* outlines = nullptr)
{
    out.reset();
    out.data = contourGenerateModulated(outlines, p.palette.data(), p.pixels.data(), p.width, p.height, w, h,
                                        b.step, b.width, b.gap, b.direction, b.transparent, b.invert,
                                        b.single, 0, 0, &out.count, nullptr, nullptr, nullptr, nullptr);
}

TEST(ContourSimplifyRow, DropsPointsOnTheWayUnlessFar)
{
    auto run = [](std::vector<PointF> pts, float tolerance, float length) {
        std::vector<PathPoint> row;
        for (PointF p : pts)
            row.push_back(PathPoint{p.x, p.y, 0, 0});
        // The count goes in and comes back through n while the row is thinned in place, so only
        // the first n entries are valid afterwards.
        int32_t n = static_cast<int32_t>(row.size());
        contourSimplifyRow(row.data(), &n, tolerance, length);
        std::vector<PointF> kept;
        for (int32_t i = 0; i < n; ++i)
            kept.push_back(PointF{row[i].x, row[i].y});
        return kept;
    };
    EXPECT_EQ(run({}, 1, 10).size(), 0u);
    EXPECT_EQ(run({{1, 1}}, 1, 10).size(), 1u);
    // The points are 0.005 apart, within the 0.01 that makes the last point a duplicate of the
    // kept one. Even a row of two can therefore shrink to one.
    EXPECT_EQ(run({{1, 1}, {1.005f, 1}}, 1, 10).size(), 1u);
    EXPECT_EQ(run({{1, 1}, {2, 1}}, 1, 10).size(), 2u);
    // Straight points closer than the length are dropped, the far one is kept.
    EXPECT_EQ(run({{0, 0}, {3, 0}, {6, 0}, {9, 0}, {12, 0}, {15, 0}}, 1, 10).size(), 3u);
    // A corner that leaves the straight way by more than the tolerance stays.
    const auto corner = run({{0, 0}, {2, 3}, {4, 0}}, 1, 10);
    // (2, 3) lies 3 off the line from (0, 0) to (4, 0), over the tolerance of 1. Both legs are
    // only about 3.6 long, so it is the tolerance and not the length of 10 that keeps it.
    ASSERT_EQ(corner.size(), 3u);
    // The last point within 0.01 of the last kept one is dropped.
    EXPECT_EQ(run({{0, 0}, {2, 3}, {4, 0}, {4.005f, 0}}, 1, 10).size(), 3u);
}

TEST(ContourSampleCell, QuartersAlongTheCellAndAcrossTheColumn)
{
    // 4 x 4 pixels: row r holds grey 10 (r + 1), column c grey 10 (c + 1) in the second picture.
    uint8_t rows[16], columns[16], table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            rows[y * 4 + x] = static_cast<uint8_t>(10 * (y + 1));
            columns[y * 4 + x] = static_cast<uint8_t>(10 * (x + 1));
        }
    uint8_t q[4], value = 9;
    // The centre 1.5 with half sizes of 1.5 covers pixels 0 to 3 both ways. Each row is one
    // quarter, so q becomes 10, 20, 30, 40 and the mean is 100 / 4 = 25. Without a mask value is
    // still written, as 0.
    EXPECT_EQ(contourSampleCell(rows, nullptr, 4, 4, table, 1.5f, 1.5f, 1.5f, 1.5f, q, &value), 25);
    EXPECT_EQ(value, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(q[i], 10 * (i + 1));
    EXPECT_EQ(contourSampleCellColumn(columns, nullptr, 4, 4, table, 1.5f, 1.5f, 1.5f, 1.5f, q, &value), 25);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(q[i], 10 * (i + 1));
    // Exactly half inside the mask: the cell counts as outside.
    uint8_t mask[16] = {};
    for (int i = 0; i < 8; ++i)
        mask[i] = 3;
    // The mask covers rows 0 and 1, 8 of the 16 pixels, and a tie is not enough for the cell. The
    // quarters are judged one by one, so the first still gives its grey 10 while the last reads
    // 255.
    EXPECT_EQ(contourSampleCell(rows, mask, 4, 4, table, 1.5f, 1.5f, 1.5f, 1.5f, q, &value), 255);
    EXPECT_EQ(q[0], 10);
    EXPECT_EQ(q[3], 255);
    EXPECT_EQ(value, 0); // the mask byte under the rounded centre (2, 2)
}

TEST(ContourCellPeak, TheFirstLightestQuarter)
{
    // Quarters of a cell 80 high are 20 high, with centres at y = 10, 30, 50 and 70. For {1, 5, 5,
    // 2} the highest grey is in quarters 1 and 2, and the first one wins, which gives y = 30.
    const ContourRect r{0, 0, 10, 80};
    const struct {
        uint8_t q[4];
        int32_t grey, lowest;
        float y;
    } cases[] = {
        {{1, 5, 5, 2}, 5, 1, 30},
        {{9, 9, 9, 9}, 9, 9, 10},
        {{0, 1, 2, 3}, 3, 0, 70},
        {{4, 2, 6, 6}, 6, 2, 50},
    };
    for (const auto& c : cases) {
        PointF peak;
        int32_t lowest = -1;
        EXPECT_EQ(contourCellPeak(c.q, &r, &peak, &lowest), c.grey);
        EXPECT_EQ(lowest, c.lowest);
        EXPECT_FLOAT_EQ(peak.x, 5);
        EXPECT_FLOAT_EQ(peak.y, c.y);
        float y = 0;
        // The segment runs from y = 80 down to y = 0, yet the same y is expected as for the cell.
        // The quarters are thus counted from the smaller y, whichever end comes first.
        EXPECT_EQ(contourSegmentPeak(c.q, PointF{3, 80}, PointF{9, 0}, &y, &lowest), c.grey);
        EXPECT_FLOAT_EQ(y, c.y);
    }
}

TEST(ContourCellPoints, FarAndNearCases)
{
    const ContourRect r{0, 0, 10, 20};
    // The rise that makes the stitch from (0, 10) to x = 10 exactly 13.6569 long: 186.51 - 100 =
    // 86.51, whose root is 9.30. That length is 0.4 times 34.14, the cell height 20 plus twice the
    // 7.07 from (0, 10) to the peak.
    const float s = std::sqrt(13.6569f * 13.6569f - 100);
    const struct {
        const char* what;
        float level;
        PointF peak;
        // In the second case the way (0, 10), (5, 15), g, h measures 7.07 + 7.07 + 16.59 = 30.73,
        // which is 0.9 times the same 34.14. The far case has one point only, so g and h are equal
        // there.
        PointF g, h;
    } cases[] = {
        {"far: one point swung towards the peak", 0.4f, {5, 15}, {10, 10 + s}, {10, 10 + s}},
        {"near, towards the larger y", 0.9f, {5, 15}, {10, 20}, {10, 3.4142f}},
        {"near, towards the smaller y, long enough", 0.9f, {5, 5}, {10, 20}, {10, 3.4142f}},
        {"near, towards the smaller y, short", 0.5f, {5, 5}, {10, 10}, {10, 2.9289f}},
    };
    for (const auto& c : cases) {
        PointF g, h;
        // Steep cells take their swing from the peak, whatever the swing before.
        contourCellPoints(c.level, 1, PointF{0, 10}, c.peak, &r, &g, &h);
        EXPECT_NEAR(g.x, c.g.x, 0.001f) << c.what;
        EXPECT_NEAR(g.y, c.g.y, 0.001f) << c.what;
        EXPECT_NEAR(h.x, c.h.x, 0.001f) << c.what;
        EXPECT_NEAR(h.y, c.h.y, 0.001f) << c.what;
        // The column routine is the same with x and y exchanged.
        const ContourRect turned{0, 0, 20, 10};
        contourCellPointsColumn(c.level, 1, PointF{10, 0}, PointF{c.peak.y, c.peak.x}, &turned, &g, &h);
        EXPECT_NEAR(g.y, c.g.x, 0.001f) << c.what;
        EXPECT_NEAR(g.x, c.g.y, 0.001f) << c.what;
        EXPECT_NEAR(h.x, c.h.y, 0.001f) << c.what;
    }
}

TEST(ContourModulated, RefusedInputs)
{
    const Picture p = greyRamp(16, 16);
    const Picture clear = greyPalette(16, 16, 3);
    // Each lambda runs on the spot and changes one field of the default Bands, so a refusal can be
    // put down to that field. The gaps give pitches of 0 and -960. The width of 0.005 is refused
    // although its pitch is 10.005, so the width has a limit of its own.
    const struct {
        const char* what;
        Bands b;
        bool transparentPicture;
    } cases[] = {
        {"gap of minus the band width",
         [] {
             Bands b;
             b.gap = -40;
             return b;
         }(),
         false},
        {"gap beyond minus the band width",
         [] {
             Bands b;
             b.gap = -1000;
             return b;
         }(),
         false},
        {"no step",
         [] {
             Bands b;
             b.step = 0;
             return b;
         }(),
         false},
        {"no band",
         [] {
             Bands b;
             b.width = 0.005f;
             return b;
         }(),
         false},
        {"only the transparent index",
         [] {
             Bands b;
             b.transparent = 3;
             return b;
         }(),
         true},
    };
    for (const auto& c : cases)
        for (int16_t direction : {0, 1, 2, 3}) {
            Bands b = c.b;
            b.direction = direction;
            Points out;
            generate(out, c.transparentPicture ? clear : p, 500, 500, b);
            EXPECT_EQ(out.data, nullptr) << c.what << " " << direction;
            EXPECT_EQ(out.count, 0);
        }
    // Directions run from 0 to 3. The settings are otherwise the defaults, so only the direction
    // can cause the refusal.
    for (int16_t direction : {4, -1, 9}) {
        Bands b;
        b.direction = direction;
        Points out;
        generate(out, p, 500, 500, b);
        EXPECT_EQ(out.data, nullptr) << direction;
    }
}

TEST(ContourModulated, TheBandGeneratorsRefuseAPitchBelowTheTolerance)
{
    const Picture p = greyRamp(16, 16);
    uint8_t grey[256];
    for (int i = 0; i < 256; ++i)
        grey[i] = static_cast<uint8_t>(i < 253 ? i : 0);
    using Generator =
        PointF* (*)(ItemList*, const uint8_t*, const uint8_t*, int32_t, int32_t, float, float, float, float,
                    float, const uint8_t*, int32_t, int32_t, int32_t*, ProgressAdvanceFn);
    for (Generator g : {contourModulatedRows, contourModulatedColumns, contourModulatedDiagonalUp,
                        contourModulatedDiagonalDown}) {
        // Starts at 7 to show that a refusal writes 0 to the count and does not leave it alone.
        int32_t count = 7;
        EXPECT_EQ(g(nullptr, p.pixels.data(), nullptr, 16, 16, 500, 500, 20, 40, -40, grey, 253, 0, &count,
                    nullptr),
                  nullptr);
        EXPECT_EQ(count, 0);
        // A gap of -39 leaves a pitch of 40 - 39 = 1, which is accepted although neighbouring
        // bands overlap almost completely. The call differs from the refused one in the gap alone.
        Points ok;
        ok.data = g(nullptr, p.pixels.data(), nullptr, 16, 16, 500, 500, 20, 40, -39, grey, 253, 0, &ok.count,
                    nullptr);
        EXPECT_NE(ok.data, nullptr);
    }
}

TEST(ContourModulated, IdenticalCallsGiveIdenticalStitches)
{
    const Picture p = greyRamp();
    for (int16_t direction = 0; direction < 4; ++direction) {
        Bands b;
        b.direction = direction;
        Points first, second, other;
        generate(first, p, 1000, 1000, b);
        // A generation of another kind in between leaves the swing elsewhere.
        Bands o = b;
        // The next direction, with 3 wrapping to 0, so the call in between takes another route
        // through the generator than the two being compared.
        o.direction = static_cast<int16_t>((direction + 1) % 4);
        o.invert = 1;
        generate(other, p, 1000, 1000, o);
        generate(second, p, 1000, 1000, b);
        ASSERT_GT(first.count, 0);
        expectSamePoints(first.vec(), second.vec(), "direction " + std::to_string(direction));
    }
}

TEST(ContourModulated, ADiagonalPeakDoesNotDependOnThePictureScale)
{
    // The same picture at two scales, finer than the design's units. Its two indices have one colour, and the
    // black and white of the unused indices between them make that colour a middle level, so every cell is
    // stitched with the same grey at both scales and only the peak could tell the scales apart.
    auto picture = [](int32_t size) {
        Picture p = greyPalette(size, size, 1);
        // The grey table spans the indices from the lowest to the highest in use, here 1 to 4.
        // Entries 2 and 3 therefore stretch the range although no pixel has them.
        p.setColour(1, 120, 120, 120);
        p.setColour(2, 0, 0, 0);
        p.setColour(3, 255, 255, 255);
        p.setColour(4, 120, 120, 120);
        for (int32_t y = 0; y < size; ++y)
            for (int32_t x = size / 2; x < size; ++x)
                p.at(x, y) = 4;
        return p;
    };
    const Picture small = picture(160), large = picture(320);
    for (int16_t direction : {2, 3}) {
        Bands b;
        b.direction = direction;
        b.step = 10;
        b.width = 20;
        b.gap = 5;
        Points a, c;
        generate(a, small, 250, 250, b);
        generate(c, large, 250, 250, b);
        ASSERT_GT(a.count, 0);
        expectSamePoints(a.vec(), c.vec(), "direction " + std::to_string(direction));
    }
}

TEST(ContourModulated, ALineShorterThanHalfAStepHoldsItsEnds)
{
    const Picture p = greyRamp(16, 16);
    Bands b;
    b.direction = 2;
    b.step = 30;
    b.width = 1;
    b.gap = 0;
    Points out;
    generate(out, p, 100, 100, b);
    ASSERT_GT(out.count, 2);
    // With a width of 1 and no gap the first diagonal lies 1 from the corner, so it cuts both axes
    // at the root of 2. It is 2 long, far below half the step of 30, and must still give both its
    // ends.
    const float s = 1.41421356f;
    EXPECT_NEAR(out.data[0].x, 0, 0.01f);
    EXPECT_NEAR(out.data[0].y, s, 0.01f);
    EXPECT_NEAR(out.data[1].x, s, 0.01f);
    EXPECT_NEAR(out.data[1].y, 0, 0.01f);
}

TEST(ContourModulated, OutsideCellsRunStraightInShortStitches)
{
    Picture p = greyPalette(64, 64, 40);
    p.at(0, 0) = 90; // a second level
    // Columns 16 to 47 of 64 become x = 250 to 750 in a design 1000 wide. The check below stays 50
    // inside that strip, clear of cells that straddle its border.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 16; x < 48; ++x)
            p.at(x, y) = 7;
    Bands b;
    b.transparent = 7;
    b.step = 10;
    Points out;
    generate(out, p, 1000, 1000, b);
    ASSERT_GT(out.count, 0);
    int straight = 0;
    for (int32_t i = 1; i < out.count; ++i) {
        const PointF a = out.data[i - 1], c = out.data[i];
        if (a.x > 300 && a.x < 700 && c.x > 300 && c.x < 700) {
            ++straight;
            EXPECT_FLOAT_EQ(a.y, c.y);
            // Thinned to a band width, then simplified to at most twice that.
            EXPECT_LE(std::fabs(c.x - a.x), 2 * b.width + 0.01f);
        }
    }
    // Guards against a pass in which the condition above was never met and nothing was compared.
    EXPECT_GT(straight, 20);
}

TEST(ContourModulated, ACancelAtTheStartOfABandStops)
{
    const Picture p = greyRamp(16, 16);
    for (int16_t direction = 0; direction < 4; ++direction) {
        // The recorder cancels at the second report, so the generator has already begun its work
        // when it has to give up.
        resetRecorder(2);
        Points out;
        out.data = contourGenerateModulated(nullptr, p.palette.data(), p.pixels.data(), 16, 16, 500, 500, 20,
                                            40, 10, direction, -1, 0, 0, 0, 0, &out.count, recordBegin,
                                            recordAdvance, recordEnd, nullptr);
        EXPECT_EQ(out.data, nullptr) << direction;
        EXPECT_EQ(recorder.advances, 2);
        // A phase that was begun must also be ended when the run is cancelled, or the counts would
        // differ.
        EXPECT_EQ(recorder.begins, recorder.ends);
    }
}

} // namespace
