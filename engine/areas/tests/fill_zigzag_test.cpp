#include "engine/areas/fillparams.h"
#include "engine/areas/fillrows.h"
#include "engine/areas/fillscan.h"
#include "engine/geometry/geomprim.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

FillParams zigzagParams()
{
    FillParams p{};
    p.maxStitchLength = 30;
    p.minStitchLength = 2;
    p.travelLength = 30;
    p.rowSpacing = 4;
    p.rowSpacing2 = 4;
    p.stitchLength = 30;
    p.staggerSteps = 1;
    p.trimMaxPercent = 100;
    p.trimMinPercent = 60;
    return p;
}

void load(int style, const FillParams& p)
{
    fillSetParams(style, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
}

bool insideRect(PointF p, float x0, float y0, float x1, float y1, float tol)
{
    return p.x >= x0 - tol && p.x <= x1 + tol && p.y >= y0 - tol && p.y <= y1 + tol;
}

} // namespace

TEST(FillZigzag, EvenSplitterCutsEveryStitchLengthFromTheStart)
{
    load(2, zigzagParams());
    const PointF a{0, 0}, b{100, 4};
    std::vector<PointF> out(16);
    const int n = fillSplitEven(&a, &b, out.data());
    ASSERT_EQ(n, 4); // 0, 30, 60, 90 (90 lies more than the shortest stitch before 100)
    for (int i = 0; i < n; ++i) {
        EXPECT_NEAR(out[i].x, 30.0f * i, 1e-3);
        EXPECT_NEAR(out[i].y, 0.04f * out[i].x, 1e-3);
    }
    const PointF c{0, 0}, d{61, 4}; // 60 lies within the shortest stitch of 61: left out
    EXPECT_EQ(fillSplitEven(&c, &d, out.data()), 2);
    const PointF e{50, 0}, f{0, 4}; // leftwards
    EXPECT_EQ(fillSplitEven(&e, &f, out.data()), 2);
    EXPECT_NEAR(out[1].x, 20, 1e-3);
}

TEST(FillZigzag, RandomPhaseDrawsStayApart)
{
    random15Seed(7);
    load(7, zigzagParams());
    for (int i = 0; i < 64; ++i) {
        const float v = fillRandomPhase();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 17.5f);
    }
    // The random part of two consecutive draws lies at least 8191 apart on the circle. The phase
    // position is module state: find the table offset that explains the draws.
    static const int entries[16] = {5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 0, 0};
    std::vector<float> values;
    for (int i = 0; i < 32; ++i)
        values.push_back(fillRandomPhase());
    int offset = -1;
    for (int o = 0; o < 16 && offset < 0; ++o) {
        bool fits = true;
        for (size_t i = 0; i < values.size() && fits; ++i) {
            const float part = values[i] - entries[(o + i) % 16];
            fits = part >= -1e-4f && part <= 2.5f + 1e-4f;
        }
        if (fits)
            offset = o;
    }
    ASSERT_GE(offset, 0);
    std::vector<int> parts;
    for (size_t i = 0; i < values.size(); ++i)
        parts.push_back(
            static_cast<int>(std::lround((values[i] - entries[(offset + i) % 16]) / 2.5f * 32767)));
    for (size_t i = 1; i < parts.size(); ++i) {
        const int gap = std::abs(parts[i] - parts[i - 1]);
        EXPECT_GE(std::min(gap, 32767 - gap), 8190) << i;
    }
}

TEST(FillZigzag, StylesFillARectangleWithinItsOutline)
{
    const std::vector<PointF> rect{{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    ContourRecord ref{1006, 0, 4};
    for (int style : {2, 6, 7}) {
        random15Seed(3);
        load(style, zigzagParams());
        const PointF s{0, 0}, e{100, 60};
        PointF* out = nullptr;
        const int n = fillScanRegion(1, &ref, rect.data(), &s, &e, &out);
        const std::string what = "style " + std::to_string(style);
        ASSERT_GT(n, 10) << what;
        // A zigzag line climbs one row spacing over the row's width: its stitches are at most
        // a little longer than the stitch length.
        const float longest = 30 * std::sqrt(1 + (4.0f / 100) * (4.0f / 100)) + 2 + 0.05f;
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(insideRect(out[i], 0, 0, 100, 60, 0.05f)) << what << " " << i;
            if (i > 0) {
                EXPECT_LE(std::hypot(out[i].x - out[i - 1].x, out[i].y - out[i - 1].y), longest)
                    << what << " " << i;
            }
        }
        std::free(out);
    }
    load(1, zigzagParams());
}

TEST(FillZigzag, RowsAlternateSidesDownTheRectangle)
{
    load(2, zigzagParams());
    const PointF piece[] = {{0, 1}, {100, 1}, {100, 13}, {0, 13}}; // rows at 4, 8, 12
    std::vector<PointF> out(64);
    // Entered at the top left, left at the bottom on the right: lines 4 -> 8 (to the right end)
    // and 8 -> 12 (to the left end), then the last row back to the right.
    const int n = fillPieceRows(4, piece, 1, -1, 1, out.data());
    ASSERT_GT(n, 4);
    EXPECT_NEAR(out[0].x, 0, 1e-3);
    EXPECT_NEAR(out[0].y, 4, 1e-3);
    EXPECT_NEAR(out[n - 1].x, 100, 1e-3);
    EXPECT_NEAR(out[n - 1].y, 12, 1e-3);
    for (int i = 1; i < n; ++i)
        EXPECT_GE(out[i].y, out[i - 1].y - 1e-3);
    load(1, zigzagParams());
}

TEST(FillZigzag, MergeRowsAddPatternStitchesToTheTargetList)
{
    const float positions[] = {5, 15, 25};
    const int16_t counts[] = {3};
    const int16_t starts[] = {0};
    FillParams p = zigzagParams();
    fillSetParams(11, &p, 30, 1, counts, starts, positions, 0, 0);
    // A stitch list running back and forth along the rows of the piece (a point every 10), a little
    // wider than the piece.
    std::vector<PointF> list(400);
    int count = 0;
    for (int row = 1; row <= 3; ++row) {
        const float y = row * 4.0f;
        for (int k = 0; k <= 12; ++k)
            list[count++] = PointF{row % 2 ? -7.0f + 10 * k : 113.0f - 10 * k, y};
    }
    fillSetMergeTarget(count, list.data(), static_cast<int32_t>(list.size()), 1, 1);
    const PointF piece[] = {{0, 1}, {100, 1}, {100, 14}, {0, 14}};
    PieceRowInfo info;
    fillPieceInfo(4, piece, &info);
    const int n = fillMergeRows(4, piece, 1, 1, 1, nullptr, &info);
    EXPECT_GT(n, count);
    EXPECT_EQ(n, fillMergeTargetCount());
    // Along each row the merged list still runs one way.
    for (int i = 1; i < n; ++i) {
        if (list[i].y != list[i - 1].y)
            continue;
        const bool rightwards = static_cast<int>(std::lround(list[i].y / 4)) % 2 == 1;
        if (rightwards) {
            EXPECT_GE(list[i].x, list[i - 1].x) << i;
        } else {
            EXPECT_LE(list[i].x, list[i - 1].x) << i;
        }
    }
    load(1, zigzagParams());
}

TEST(FillZigzag, MergeScanLeavesItsRowsToTheTarget)
{
    // The merge style lays each piece's rows into the merge target, none into the scan's own
    // output: also when the end lies halfway down the outline, where the piece is split at the
    // end's row and its second part used to add as many points at the row frame's origin as the
    // target held (stitches far outside the region).
    const float positions[] = {5, 15, 25};
    const int16_t counts[] = {3};
    const int16_t starts[] = {0};
    FillParams p = zigzagParams();
    fillSetParams(11, &p, 30, 1, counts, starts, positions, 0, 0);
    std::vector<PointF> list(4000);
    int count = 0;
    for (int row = 1; row <= 14; ++row)
        for (int k = 0; k <= 12; ++k)
            list[count++] = PointF{row % 2 ? -7.0f + 10 * k : 113.0f - 10 * k, row * 4.0f};
    fillSetMergeTarget(count, list.data(), static_cast<int32_t>(list.size()), 1, 1);
    const std::vector<PointF> rect{{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    const ContourRecord contour{1006, 0, 4};
    for (const PointF end : {PointF{100, 60}, PointF{100, 30}, PointF{0, 30}}) {
        PointF* out = nullptr;
        const PointF start{0, 0};
        const int n = fillScanRegion(1, &contour, rect.data(), &start, &end, &out);
        EXPECT_LE(n, 0) << "end " << end.x << ", " << end.y;
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(insideRect(out[i], 0, 0, 100, 60, 1)) << out[i].x << ", " << out[i].y;
        std::free(out);
    }
    EXPECT_GT(fillMergeTargetCount(), count);
    fillSetMergeTarget(0, nullptr, 0, 0, 0);
    load(1, zigzagParams());
}
