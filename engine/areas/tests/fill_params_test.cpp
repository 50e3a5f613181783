#include "engine/areas/fillchain.h"
#include "engine/areas/fillorder.h"
#include "engine/areas/fillparams.h"
#include "engine/areas/fillregion.h"
#include "engine/areas/fillrows.h"
#include "engine/areas/fillscan.h"
#include "engine/geometry/geomprim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{

FillParams baseParams()
{
    FillParams p{};
    p.maxStitchLength = 40;
    p.minStitchLength = 2;
    p.travelLength = 40;
    p.rowSpacing = 4;
    p.rowSpacing2 = 4;
    p.stitchLength = 40;
    p.staggerSteps = 1;
    p.trimMaxPercent = 100;
    p.trimMinPercent = 100;
    return p;
}

void load(int style, const FillParams& p)
{
    fillSetParams(style, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
}

// Whether the n points that a travel from from to to gave (got) are those of the same travel with
// its ring made whole (room: the most points that travel may have).
::testing::AssertionResult sameAsWholeRing(int count, const PointF* piece, PointF from, PointF to,
                                           float fraction, const PointF* got, int n, size_t room)
{
    std::vector<PointF> whole(room);
    const int w = fillTravelInPieceWholeRing(count, piece, &from, &to, fraction, whole.data());
    if (n != w)
        return ::testing::AssertionFailure() << n << " points, " << w << " with the ring made whole";
    if (n > 0 && std::memcmp(got, whole.data(), sizeof(PointF) * n) != 0)
        return ::testing::AssertionFailure() << "points unlike those with the ring made whole";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(FillParams, ClampsInOrder)
{
    struct Case {
        float rowSpacing, stitchLength, minStitch, travel, maxStitch;
        int16_t pull;
        float wantSpacing, wantStitch, wantMin, wantTravel, wantMax;
        int16_t wantPull;
    };
    const Case cases[] = {
        {0.1f, 0.2f, 3, 0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0},
        {4, 300, 1, 500, 10, -500, 4, 240, 1, 240, 240, -200},
        {250, 10, 0.2f, 10, 10, 250, 200, 200, 0.5f, 200, 200, 200},
        {4, 40, 2, 40, 40, 9999, 4, 40, 2, 40, 40, 200},
        {4, 40, 2, 40, 40, 10000, 4, 40, 2, 40, 40, 10000},
        {4, 40, 2, 40, 40, 12000, 4, 40, 2, 40, 40, 10500},
        {std::numeric_limits<float>::quiet_NaN(), 40, 2, 40, 40, 0, 0.5f, 40, 2, 40, 40, 0},
    };
    for (const Case& c : cases) {
        FillParams p = baseParams();
        p.rowSpacing = c.rowSpacing;
        p.stitchLength = c.stitchLength;
        p.minStitchLength = c.minStitch;
        p.travelLength = c.travel;
        p.maxStitchLength = c.maxStitch;
        p.pullCompensation = c.pull;
        load(1, p);
        const FillParams* g = fillGetParams();
        EXPECT_FLOAT_EQ(g->rowSpacing, c.wantSpacing);
        EXPECT_FLOAT_EQ(g->stitchLength, c.wantStitch);
        EXPECT_FLOAT_EQ(g->minStitchLength, c.wantMin);
        EXPECT_FLOAT_EQ(g->travelLength, c.wantTravel);
        EXPECT_FLOAT_EQ(g->maxStitchLength, c.wantMax);
        EXPECT_EQ(g->pullCompensation, c.wantPull);
    }
}

TEST(FillParams, StyleSelectionAndItsSideEffects)
{
    FillParams p = baseParams();
    p.sideInsetPercent = 10;
    p.pullCompensation = 50;
    p.entryGapRows = 3;
    load(4, p);
    EXPECT_EQ(fillGetParams()->pullCompensation, -10);
    EXPECT_EQ(fillGetParams()->entryGapRows, 0);
    load(8, p);
    EXPECT_EQ(fillGetParams()->pullCompensation, 0);
    EXPECT_EQ(fillGetStyle(), 8);
    load(5, p);
    load(0, p);
    EXPECT_EQ(fillGetStyle(), 5);
    // The staggered rows bring the shift into [0, stitch length); far values and NaN too.
    struct Shift {
        float in, out;
    };
    for (Shift s : {Shift{-5, 35}, Shift{85, 5}, Shift{40, 0}, Shift{4000005, 5},
                    Shift{std::numeric_limits<float>::infinity(), 0}}) {
        p.stitchShift = s.in;
        load(1, p);
        EXPECT_NEAR(fillGetParams()->stitchShift, s.out, 0.01) << s.in;
    }
    p.stitchShift = -5;
    load(2, p); // zigzag styles keep the shift
    EXPECT_FLOAT_EQ(fillGetParams()->stitchShift, -5);
    load(1, p);
}

TEST(FillParams, PatternDescriptionOnlyWithStylesThreeAndEleven)
{
    const int16_t counts[] = {2, 5, -1};
    const int16_t starts[] = {0, 2, 7};
    const float positions[] = {0, 1, 2, 3, 4, 5, 6};
    FillParams p = baseParams();
    fillSetParams(3, &p, 30, 3, counts, starts, positions, 0, 0);
    int32_t rows = 0, largest = 0;
    float repeat = 0;
    ASSERT_EQ(fillGetPatternInfo(&rows, &largest, &repeat), 1);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(largest, 5);
    EXPECT_FLOAT_EQ(repeat, 30);
    fillSetParams(0, &p, 99, 1, nullptr, nullptr, nullptr, 0, 0); // stored style still 3
    ASSERT_EQ(fillGetPatternInfo(&rows, &largest, &repeat), 1);
    EXPECT_FLOAT_EQ(repeat, 30);
    load(1, p);
    EXPECT_EQ(fillGetPatternInfo(&rows, &largest, &repeat), 0);
}

TEST(FillParams, RowParamsKeepTheStyleAndClampOnlySpacingAndLength)
{
    FillParams p = baseParams();
    load(5, p);
    p.rowSpacing = 0.2f;
    p.stitchLength = 0.3f;
    p.travelLength = 0.001f;
    p.pullCompensation = 100;
    const int8_t shifts[] = {0, 1, 2};
    fillSetRowParams(&p, shifts, 0);
    EXPECT_EQ(fillGetStyle(), 5);
    EXPECT_FLOAT_EQ(fillGetParams()->rowSpacing, 0.5f);
    EXPECT_FLOAT_EQ(fillGetParams()->stitchLength, 0.5f);
    EXPECT_FLOAT_EQ(fillGetParams()->travelLength, 0.001f);
    EXPECT_EQ(fillGetParams()->pullCompensation, 0);
    load(1, baseParams());
}

TEST(FillParams, CompensationAmountAndHooks)
{
    struct Case {
        int value;
        float amount;
        int fraction;
    };
    for (Case c : {Case{10004, 4, 0}, Case{10600, 500, 0}, Case{-10, -0.1f, 1}, Case{-300, -1, 1},
                   Case{80, 0.5f, 1}}) {
        int32_t f = -1;
        EXPECT_FLOAT_EQ(fillCompensationAmount(c.value, &f), c.amount) << c.value;
        EXPECT_EQ(f, c.fraction) << c.value;
    }
    fillRowHook(50);
    EXPECT_EQ(fillPointsHook(nullptr, 0), 1);
}

TEST(FillRows, PieceInfoRowsOnTheSharedGrid)
{
    const PointF piece[] = {{0, 40}, {100, 40}, {100, 50}, {0, 50}};
    struct Case {
        float spacing, first, last;
        int rows;
    };
    for (Case c : {Case{4, 44, 48, 2}, Case{5, 45, 50, 2}, Case{20, 60, 40, 0}}) {
        FillParams p = baseParams();
        p.rowSpacing = c.spacing;
        load(1, p);
        PieceRowInfo info;
        fillPieceInfo(4, piece, &info);
        EXPECT_FLOAT_EQ(info.firstRowY, c.first);
        EXPECT_FLOAT_EQ(info.lastRowY, c.last);
        EXPECT_EQ(info.rowCount, c.rows);
        if (c.rows > 0) {
            EXPECT_FLOAT_EQ(info.firstLeftX, 0);
            EXPECT_FLOAT_EQ(info.firstRightX, 100);
        }
    }
}

TEST(FillRows, StaggeredGridMovesByAStepPerRow)
{
    FillParams p = baseParams();
    p.stitchLength = 30;
    p.staggerSteps = 3;
    load(1, p);
    const float expected[] = {0, -10, -20, 0};
    for (int r = 0; r < 4; ++r)
        EXPECT_NEAR(fillStitchGrid(r * 4.0f), expected[r], 1e-4) << r;
    // Rows above the first count back from it (the row index is truncated toward zero); a height
    // that is not a number or too far away is taken as the first row.
    const struct {
        float y, grid;
    } others[] = {
        {-4.0f, 0}, {-8.0f, -20}, {-12.0f, -10}, {-16.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e30f, 0}, {-1e30f, 0}};
    for (const auto& o : others)
        EXPECT_NEAR(fillStitchGrid(o.y), o.grid, 1e-4) << o.y;
    p.staggerSteps = 0; // taken as one step
    load(1, p);
    EXPECT_NEAR(fillStitchGrid(8.0f), 0, 1e-4);
}

TEST(FillRows, RowStitchesStayOnTheGridAndInsideTheRow)
{
    FillParams p = baseParams();
    p.stitchLength = 30;
    p.staggerSteps = 3;
    load(1, p);
    std::vector<PointF> out(64);
    const PointF a{-45, 4}, b{95, 4}; // starts left of the candidates' first repeat
    const int n = fillRowStitches(&a, &b, out.data());
    ASSERT_GE(n, 4);
    EXPECT_FLOAT_EQ(out[0].x, a.x);
    for (int i = 1; i < n; ++i) {
        EXPECT_GT(out[i].x, out[i - 1].x);
        EXPECT_LT(out[i].x, b.x);
        EXPECT_LE(out[i].x - out[i - 1].x, 30 + p.minStitchLength + 1e-3);
        EXPECT_NEAR(std::remainder(out[i].x - fillStitchGrid(4), 30), 0, 1e-3);
    }
    const PointF c{10, 4}, d{11.5f, 4}; // no wider than the shortest stitch: the start alone
    EXPECT_EQ(fillRowStitches(&c, &d, out.data()), 1);
}

TEST(FillRows, RowStitchesStopWhereTheOutputIsFull)
{
    // A row laid into an output with room for fewer points than it has gets the first of them and
    // marks the output as full; with room for all of them it is laid whole. Both directions.
    FillParams p = baseParams();
    p.stitchLength = 10;
    load(1, p);
    for (const float from : {-45.0f, 95.0f}) {
        const PointF a{from, 4}, b{from < 0 ? 95.0f : -45.0f, 4};
        std::vector<PointF> whole(64), out(64);
        const int n = fillRowStitches(&a, &b, whole.data());
        ASSERT_GE(n, 10);
        for (int room = 0; room <= n + 1; ++room) {
            SCOPED_TRACE(testing::Message() << from << " " << room);
            fillSetOutputRoom(out.data(), room);
            const int got = fillRowStitches(&a, &b, out.data());
            EXPECT_EQ(got, std::min(room, n));
            EXPECT_EQ(fillLastError(), room < n ? kFillErrMemory : 0);
            for (int i = 0; i < got; ++i) {
                EXPECT_EQ(out[i].x, whole[i].x);
                EXPECT_EQ(out[i].y, whole[i].y);
            }
        }
        fillSetOutputRoom(nullptr, 0);
    }
}

TEST(FillRows, PieceRowsEnterAndLeaveOnTheRequestedSides)
{
    // Three rows (4, 8, 12); entered and left on the left: an extra pass brings the needle back.
    FillParams p = baseParams();
    p.stitchLength = 30;
    load(1, p);
    const PointF piece[] = {{0, 1}, {100, 1}, {100, 13}, {0, 13}};
    std::vector<PointF> out(200);
    const int n = fillPieceRows(4, piece, 1, 1, 1, out.data());
    ASSERT_GT(n, 6);
    EXPECT_NEAR(out[0].x, 0, 1e-3);
    EXPECT_NEAR(out[0].y, 4, 1e-3);
    EXPECT_NEAR(out[n - 1].x, 0, 1e-3);
    EXPECT_NEAR(out[n - 1].y, 12, 1e-3);
    // Upward from the right end of the bottom row to the right end of the top row.
    const int m = fillPieceRows(4, piece, 0, -1, -1, out.data());
    ASSERT_GT(m, 6);
    EXPECT_NEAR(out[0].y, 12, 1e-3);
    EXPECT_NEAR(out[0].x, 100, 1e-3);
    EXPECT_NEAR(out[m - 1].y, 4, 1e-3);
    EXPECT_NEAR(out[m - 1].x, 100, 1e-3);
    // A piece between two rows: its two plateau vertices on the requested sides, joined inside
    // by stitches no longer than the travel length.
    const PointF flat[] = {{0, 5}, {100, 5}, {100, 7}, {0, 7}};
    const int k = fillPieceRows(4, flat, 1, -1, 1, out.data());
    ASSERT_EQ(k, 4);
    EXPECT_FLOAT_EQ(out[0].x, 0);
    EXPECT_FLOAT_EQ(out[0].y, 5);
    EXPECT_FLOAT_EQ(out[k - 1].x, 100);
    EXPECT_FLOAT_EQ(out[k - 1].y, 7);
    for (int i = 1; i < k; ++i)
        EXPECT_LE(std::hypot(out[i].x - out[i - 1].x, out[i].y - out[i - 1].y), 40.01);
}

TEST(FillRows, PullCompensationWidensAndShortensRows)
{
    const PointF piece[] = {{0, 1}, {100, 1}, {100, 5}, {0, 5}};
    struct Case {
        int16_t pull;
        float left, right;
    };
    for (Case c : {Case{10004, -4, 104}, Case{-10, 5, 95}}) {
        FillParams p = baseParams();
        p.pullCompensation = c.pull;
        p.stitchLength = 30;
        load(1, p);
        std::vector<PointF> out(64);
        const int n = fillPieceRows(4, piece, 1, -1, 1, out.data());
        ASSERT_GE(n, 2);
        EXPECT_NEAR(out[0].x, c.left, 1e-3) << c.pull;
        EXPECT_NEAR(out[n - 1].x, c.right, 1e-3) << c.pull;
    }
    load(1, baseParams());
}

TEST(FillRows, StraightRunsAndTheirLengths)
{
    std::vector<PointF> out(16);
    const PointF a{0, 0}, b{50, 0};
    EXPECT_EQ(fillStraightRun(&a, &b, 20, out.data()), 2);
    EXPECT_NEAR(out[0].x, 50.0 / 3, 1e-3);
    EXPECT_EQ(fillStraightRun(&a, &b, 0.005f, out.data()), 0);
    EXPECT_EQ(fillStraightRun(&a, &b, std::numeric_limits<float>::quiet_NaN(), out.data()), 0);
}

TEST(FillRows, KeepInsideReplacesAConnectionThatLeavesThePiece)
{
    // A C-shaped piece: the straight line between the two arms runs through the notch.
    const PointF piece[] = {{0, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 60}, {100, 60}, {100, 80}, {0, 80}};
    std::vector<PointF> path(200);
    path[0] = PointF{90, 10};
    path[1] = PointF{90, 70};
    const int n = fillKeepInside(nullptr, 15, 0, path.data(), 2, 8, piece);
    ASSERT_GT(n, 3);
    EXPECT_FLOAT_EQ(path[0].x, 90);
    EXPECT_FLOAT_EQ(path[n - 1].y, 70);
    for (int i = 1; i < n; ++i) {
        EXPECT_LE(std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y), 15.01);
        EXPECT_FALSE(path[i].x > 20.5f && path[i].y > 20.5f && path[i].y < 59.5f) << i; // not in the notch
    }
    // A connection inside the piece stays as it is.
    path[0] = PointF{10, 10};
    path[1] = PointF{10, 70};
    EXPECT_EQ(fillKeepInside(nullptr, 15, 0, path.data(), 2, 8, piece), 2);
    // The extra point ends the path and is tested with it: across the notch the path is replaced,
    // inside it is kept; with no room for it the path stays as it was and the output is full.
    const PointF across{90, 70}, inside{10, 70};
    path[0] = PointF{90, 10};
    const int extended = fillKeepInside(&across, 15, 0, path.data(), 1, 8, piece);
    EXPECT_EQ(extended, n);
    EXPECT_FLOAT_EQ(path[extended - 1].y, 70);
    path[0] = PointF{10, 10};
    EXPECT_EQ(fillKeepInside(&inside, 15, 0, path.data(), 1, 8, piece), 2);
    EXPECT_FLOAT_EQ(path[1].y, 70);
    fillSetOutputRoom(path.data(), 1);
    path[1] = PointF{-1, -1};
    EXPECT_EQ(fillKeepInside(&inside, 15, 0, path.data(), 1, 8, piece), 1);
    EXPECT_EQ(fillLastError(), kFillErrMemory);
    EXPECT_FLOAT_EQ(path[1].x, -1);
    fillSetOutputRoom(nullptr, 0);
}

TEST(FillRows, KeepInsideTestsEveryStretchOfAConnectionThatCrossesTheOutlineOften)
{
    // A box with slots cut down from its top edge; the connection runs straight across them at
    // y = 40 and crosses the outline twice per slot. Nine slots 0.008 wide keep every point of
    // the connection within 0.01 of the outline; a slot 1 wide, last along the outline, does not.
    auto piece = [](bool wideSlot) {
        std::vector<PointF> p{{0, 0}, {100, 0}, {100, 80}};
        for (int k = 8; k >= 0; --k) {
            const float x = 5.0f * k + 30;
            p.push_back(PointF{x + 0.008f, 80});
            p.push_back(PointF{x + 0.008f, 30});
            p.push_back(PointF{x, 30});
            p.push_back(PointF{x, 80});
        }
        if (wideSlot) {
            p.push_back(PointF{11, 80});
            p.push_back(PointF{11, 30});
            p.push_back(PointF{10, 30});
            p.push_back(PointF{10, 80});
        }
        p.push_back(PointF{0, 80});
        return p;
    };
    for (bool wideSlot : {false, true}) {
        const std::vector<PointF> outline = piece(wideSlot);
        std::vector<PointF> path(400);
        path[0] = PointF{5, 40};
        path[1] = PointF{95, 40};
        const int n = fillKeepInside(nullptr, 15, 0, path.data(), 2, static_cast<int32_t>(outline.size()),
                                     outline.data());
        if (!wideSlot) {
            EXPECT_EQ(n, 2);
            continue;
        }
        ASSERT_GT(n, 2);
        for (int i = 0; i < n; ++i)
            EXPECT_FALSE(path[i].x > 10.1f && path[i].x < 10.9f && path[i].y > 30.1f) << i; // not in the slot
    }
}

TEST(FillRegion, OrientationReversalAndRepeats)
{
    std::vector<PointF> sq{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    int32_t maxIndex = -1;
    EXPECT_EQ(fillOrientation(4, sq.data(), &maxIndex), 1);
    EXPECT_EQ(maxIndex, 2);
    fillReverseContour(4, sq.data(), &maxIndex);
    EXPECT_EQ(maxIndex, 1);
    EXPECT_EQ(fillOrientation(4, sq.data(), nullptr), 0);
    // The orientation is the whole contour's, not the lowest tip's: here the two sides of a tip
    // thinner than the rounding have crossed just above it.
    std::vector<PointF> tip{{0, 0},    {100, 0},         {100, 50}, {49.99f, 99.0f},
                            {50, 100}, {50.01f, 99.02f}, {0, 50}};
    EXPECT_EQ(fillOrientation(7, tip.data(), &maxIndex), 1);
    EXPECT_EQ(maxIndex, 4);
    fillReverseContour(7, tip.data(), nullptr);
    EXPECT_EQ(fillOrientation(7, tip.data(), nullptr), 0);
    std::vector<PointF> rep{{0, 0}, {0.0004f, 0}, {10, 0}, {10, 10}, {0, 0.0002f}};
    int32_t n = 5;
    fillDropRepeats(&n, rep.data());
    EXPECT_EQ(n, 3);
    std::vector<PointF> arr(8);
    arr[0] = {1, 1};
    arr[1] = {2, 2};
    int32_t c = 2;
    fillInsertPoint(&c, arr.data(), PointF{9, 9}, 0);
    EXPECT_EQ(c, 3);
    EXPECT_FLOAT_EQ(arr[1].x, 9);
    fillRemovePoint(&c, arr.data(), 0);
    EXPECT_EQ(c, 2);
    EXPECT_FLOAT_EQ(arr[0].x, 9);
}

TEST(FillRegion, RepeatsDroppedWhereverTheyLie)
{
    // A point within 0.001 (|dx| + |dy|) of the last point kept is dropped, the first point
    // measured against the last: a repeat at every place of a longer outline, a run of points
    // creeping away until one is far enough, and a first point on top of the last.
    std::vector<PointF> base;
    for (int i = 0; i < 13; ++i)
        base.push_back(PointF{10.0f * i, 5.0f * (i % 2)});
    struct Case {
        std::vector<PointF> given, kept;
    };
    std::vector<Case> cases{{base, base}};
    for (int k = 1; k <= 13; ++k) {
        std::vector<PointF> given = base;
        given.insert(given.begin() + k, PointF{base[k - 1].x + 0.0004f, base[k - 1].y - 0.0005f});
        cases.push_back({given, base});
    }
    {
        std::vector<PointF> given = base, kept = base;
        const PointF p = base[6];
        const PointF creep[] = {{p.x + 0.0004f, p.y}, {p.x + 0.0008f, p.y}, {p.x + 0.0012f, p.y}};
        given.insert(given.begin() + 7, std::begin(creep), std::end(creep));
        kept.insert(kept.begin() + 7, creep[2]);
        cases.push_back({given, kept});
    }
    {
        std::vector<PointF> given = base;
        given.push_back(PointF{base[0].x + 0.0002f, base[0].y + 0.0002f});
        std::vector<PointF> kept(given.begin() + 1, given.end());
        cases.push_back({given, kept});
    }
    for (size_t c = 0; c < cases.size(); ++c) {
        std::vector<PointF> pts = cases[c].given;
        int32_t n = static_cast<int32_t>(pts.size());
        fillDropRepeats(&n, pts.data());
        ASSERT_EQ(n, static_cast<int32_t>(cases[c].kept.size())) << c;
        EXPECT_EQ(std::memcmp(pts.data(), cases[c].kept.data(), sizeof(PointF) * n), 0) << c;
    }
}

TEST(FillRegion, DecompositionIntoLinkedRowMonotonePieces)
{
    load(1, baseParams());
    struct Case {
        const char* name;
        std::vector<std::vector<PointF>> contours;
        int pieces;
    };
    // Four saw teeth pointing up over a base, each side of a tooth and both walls in short steps
    // (long runs of vertices between the extremes), the valleys level with a vertex of each wall,
    // the middle teeth flat at the top.
    std::vector<PointF> saw{{0, 60}};
    for (int t = 0; t < 4; ++t) {
        for (int k = 1; k <= 5; ++k)
            saw.push_back(
                PointF{40.0f * t + 4.0f * k - (k == 5 && (t == 1 || t == 2) ? 1 : 0), 60.0f - 12.0f * k});
        if (t == 1 || t == 2)
            saw.push_back(PointF{40.0f * t + 21, 0});
        for (int k = 1; k <= 5; ++k)
            saw.push_back(PointF{40.0f * t + 20 + 4.0f * k, 12.0f * k});
    }
    for (int k = 1; k <= 6; ++k)
        saw.push_back(PointF{160, 60.0f + 15.0f * k});
    for (int k = 0; k < 6; ++k)
        saw.push_back(PointF{0, 150.0f - 15.0f * k});
    const std::vector<Case> cases = {
        {"convex", {{{0, 0}, {100, 0}, {120, 50}, {50, 90}, {0, 60}}}, 1},
        {"saw teeth in short steps", {saw}, 5},
        {"U opening upwards",
         {{{0, 0}, {40, 0}, {40, 100}, {80, 100}, {80, 0}, {120, 0}, {120, 150}, {0, 150}}},
         3},
        {"square with a hole",
         {{{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {{60, 70}, {130, 70}, {130, 120}, {60, 120}}},
         3},
    };
    for (const Case& c : cases) {
        std::vector<PointF> pts;
        std::vector<ContourRecord> refs;
        for (const auto& k : c.contours) {
            refs.push_back(
                ContourRecord{1006, static_cast<int32_t>(pts.size()), static_cast<int32_t>(k.size())});
            pts.insert(pts.end(), k.begin(), k.end());
        }
        int32_t count = 0;
        PieceRecord* pieces = nullptr;
        PointF* piecePoints = nullptr;
        PieceLink* links = nullptr;
        PointF s = pts[0], e = pts[1];
        const int total = fillDecompose(static_cast<int32_t>(refs.size()), refs.data(), pts.data(), &count,
                                        &pieces, &piecePoints, &links, &s, &e);
        ASSERT_GT(total, 0) << c.name;
        EXPECT_EQ(count, c.pieces) << c.name;
        for (int p = 0; p < count; ++p) {
            const PointF* pp = piecePoints + pieces[p].first;
            const int n = pieces[p].count;
            EXPECT_EQ(fillOrientation(n, pp, nullptr), 1) << c.name << " piece " << p;
            if (count > 1) {
                EXPECT_GE(pieces[p].linkCount, 1) << c.name;
            }
            for (int k = 0; k < pieces[p].linkCount; ++k) {
                const PieceLink& l = links[pieces[p].firstLink + k];
                EXPECT_GE(l.neighbour, 0);
                EXPECT_NE(l.neighbour, p);
                if (k > 0) {
                    EXPECT_GE(l.point, links[pieces[p].firstLink + k - 1].point);
                }
            }
            // Row-monotone: every height crosses the piece in at most two edges.
            for (float y = 0.5f; y < 200; y += 1.0f) {
                int crossings = 0;
                for (int i = 0; i < n; ++i) {
                    const PointF a = pp[i], b = pp[(i + 1) % n];
                    if ((a.y < y) != (b.y < y))
                        ++crossings;
                }
                EXPECT_LE(crossings, 2) << c.name << " piece " << p << " y " << y;
            }
            const PointF holeCentre{95, 95};
            if (c.contours.size() > 1) {
                EXPECT_FALSE(fillPointInPiece(n, pp, &holeCentre)) << "piece holds the hole";
            }
        }
        std::free(pieces);
        std::free(piecePoints);
        std::free(links);
    }
}

TEST(FillRegion, IndexOfTheGreatestHeightIsItsFirstIndex)
{
    // The first index of the greatest height, heights that are not numbers never counting (unless
    // the first, which then stays) and 0 and -0 alike, wherever it lies: first, among the points
    // taken four at a time, or among the last few, for short and long lists.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        int count;
        std::vector<std::pair<int, float>> set; // (index, height) over heights -1 - index % 5
        int expected;
    };
    const Case cases[] = {
        {19, {}, 0},
        {19, {{0, 7}}, 0},
        {19, {{6, 7}, {11, 7}}, 6},
        {19, {{18, 7}}, 18},
        {19, {{17, 7}, {18, 7}}, 17},
        {19, {{3, nan}, {9, 8}, {12, nan}}, 9},
        {19, {{0, nan}, {9, 8}}, 0},
        {19, {{9, 8}, {13, nan}, {16, nan}}, 9},
        {19, {{4, -0.0f}, {8, 0.0f}}, 4},
        {19, {{0, 0.0f}, {8, -0.0f}}, 0},
        {19, {{5, inf}, {6, nan}}, 5},
        {6, {{5, 3}}, 5},
        {6, {{2, 3}, {4, 3}}, 2},
        {40, {{37, 9}, {38, 9}}, 37},
    };
    for (const Case& c : cases) {
        std::vector<PointF> pts(c.count);
        for (int i = 0; i < c.count; ++i)
            pts[i] = PointF{static_cast<float>(i), -1.0f - static_cast<float>(i % 5)};
        for (const auto& s : c.set)
            pts[s.first].y = s.second;
        EXPECT_EQ(fillIndexOfMaxY(c.count, pts.data()), c.expected) << c.count << " " << c.set.size();
    }
}

TEST(FillRegion, StartAndEndSnapToTheOutline)
{
    // The start snaps first; a foot on an edge becomes a vertex, and the end then snaps to the
    // outline with that vertex in it: to another side (before or after the split side round the
    // outline), to the split side's far part, or to the start's foot.
    struct Case {
        PointF start, end;     // given
        PointF startAt, endAt; // snapped
        int vertices;          // of the piece
    };
    const Case cases[] = {
        {{1, -0.5f}, {40, 100.5f}, {0, 0}, {40, 100}, 5}, {{50, -1}, {101, 30}, {50, 0}, {100, 30}, 6},
        {{50, -1}, {30, 101}, {50, 0}, {30, 100}, 6},     {{50, -1}, {-1, 60}, {50, 0}, {0, 60}, 6},
        {{101, 50}, {50, -1}, {100, 50}, {50, 0}, 6},     {{30, 101}, {50, -1}, {30, 100}, {50, 0}, 6},
        {{-1, 60}, {101, 30}, {0, 60}, {100, 30}, 6},     {{50, -1}, {70, -2}, {50, 0}, {70, 0}, 6},
        {{50, -1}, {51, -1}, {50, 0}, {50, 0}, 5},        {{50, -1}, {48.5f, -1}, {50, 0}, {50, 0}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.x << "," << c.start.y << " " << c.end.x << "," << c.end.y);
        std::vector<PointF> pts{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
        ContourRecord ref{1006, 0, 4};
        int32_t count = 0;
        PieceRecord* pieces = nullptr;
        PointF* piecePoints = nullptr;
        PieceLink* links = nullptr;
        PointF s = c.start, e = c.end;
        ASSERT_GT(fillDecompose(1, &ref, pts.data(), &count, &pieces, &piecePoints, &links, &s, &e), 0);
        EXPECT_FLOAT_EQ(s.x, c.startAt.x);
        EXPECT_FLOAT_EQ(s.y, c.startAt.y);
        EXPECT_FLOAT_EQ(e.x, c.endAt.x);
        EXPECT_FLOAT_EQ(e.y, c.endAt.y);
        EXPECT_EQ(pieces[0].count, c.vertices);
        std::free(pieces);
        std::free(piecePoints);
        std::free(links);
    }
}

// The outline's nearest edge to p taken edge by edge (the first edge of least distance: to an end
// where the foot falls beyond it by more than 0.001 of its length, else to its line), and p moved
// to its nearer end within 2.5 or to its foot, which becomes a vertex.
void snapEdgeByEdge(std::vector<PointF>& outline, PointF& p)
{
    const int n = static_cast<int>(outline.size());
    int best = -1;
    float dist = 0, t = 0, len = 0;
    for (int i = 0; i < n; ++i) {
        const PointF a = outline[i], b = outline[(i + 1) % n];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float l = std::sqrt(dx * dx + dy * dy);
        if (!(l > 0.001f))
            continue;
        const float u = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (l * l);
        const float d = u < -0.001f  ? std::hypot(p.x - a.x, p.y - a.y)
                        : u > 1.001f ? std::hypot(p.x - b.x, p.y - b.y)
                                     : std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / l;
        if (best < 0 || d < dist)
            best = i, dist = d, t = u, len = l;
    }
    const PointF a = outline[best], b = outline[(best + 1) % n];
    if (t * len < 2.5f) {
        p = a;
    } else if ((1.0f - t) * len < 2.5f) {
        p = b;
    } else {
        p = PointF{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        outline.insert(outline.begin() + best + 1, p);
    }
}

TEST(FillRegion, StartAndEndSnapAsEdgeByEdge)
{
    // On an outline of many edges (short ones, a spike, a notch) the start and end snap as the
    // edge-by-edge search puts them, the start first: points just beyond an edge's end along it
    // (still counted on the edge), just before its start, beside its middle, and far off, for
    // every edge, so that each edge comes first, second, third and last of four.
    const std::vector<PointF> outline{{0, 0},    {60, 0},   {60.05f, 0},  {120, 0},   {125, -40}, {130, 0},
                                      {200, 0},  {200, 80}, {200, 80.3f}, {200, 200}, {100, 200}, {100, 120},
                                      {90, 200}, {0, 200},  {0, 100},     {0.5f, 99}, {0, 98}};
    const int n = static_cast<int>(outline.size());
    std::vector<PointF> points{{100, 100}, {-50, -50}, {300, 100}, {125, -60}};
    for (int k = 0; k < n; ++k) {
        const PointF a = outline[k], b = outline[(k + 1) % n];
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        const float ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
        points.push_back({b.x + ux * 0.0009f * len - uy * 0.01f, b.y + uy * 0.0009f * len + ux * 0.01f});
        points.push_back({a.x - ux * 0.0009f * len + uy * 0.01f, a.y - uy * 0.0009f * len - ux * 0.01f});
        points.push_back({(a.x + b.x) / 2 - uy * 3, (a.y + b.y) / 2 + ux * 3});
        points.push_back({a.x + (b.x - a.x) / 3 + uy * 0.02f, a.y + (b.y - a.y) / 3 - ux * 0.02f});
    }
    const int m = static_cast<int>(points.size());
    for (int j = 0; j < m; ++j) {
        PointF start = points[j], end = points[(7 * j + 3) % m];
        SCOPED_TRACE(testing::Message() << start.x << "," << start.y << " " << end.x << "," << end.y);
        std::vector<PointF> plain = outline;
        PointF plainStart = start, plainEnd = end;
        snapEdgeByEdge(plain, plainStart);
        snapEdgeByEdge(plain, plainEnd);
        std::vector<PointF> pts = outline;
        ContourRecord ref{1006, 0, n};
        int32_t count = 0;
        PieceRecord* pieces = nullptr;
        PointF* piecePoints = nullptr;
        PieceLink* links = nullptr;
        fillDecompose(1, &ref, pts.data(), &count, &pieces, &piecePoints, &links, &start, &end);
        EXPECT_EQ(std::memcmp(&start, &plainStart, sizeof(PointF)), 0) << start.x << "," << start.y;
        EXPECT_EQ(std::memcmp(&end, &plainEnd, sizeof(PointF)), 0) << end.x << "," << end.y;
        std::free(pieces);
        std::free(piecePoints);
        std::free(links);
    }
}

TEST(FillOrder, NearestPointTravelAndSubdivision)
{
    const PointF pts[] = {{0, 0}, {5, 0}, {10, 0}, {5, 0}};
    const PointF q{5, 1};
    int32_t index = -1;
    EXPECT_FLOAT_EQ(fillNearestPoint(4, pts, &q, &index), 1);
    EXPECT_EQ(index, 3);
    index = -7;
    EXPECT_GT(fillNearestPoint(0, pts, &q, &index), 1e20f);
    EXPECT_EQ(index, -7);
    struct Case {
        float length;
        int points;
    };
    for (Case c : {Case{50, 4}, Case{40, 4}, Case{20, 2}, Case{10, 2}}) {
        PointF* run = static_cast<PointF*>(std::malloc(2 * sizeof(PointF)));
        run[0] = PointF{0, 0};
        run[1] = PointF{c.length, 0};
        const int n = fillSubdivide(&run, 2, 20);
        EXPECT_EQ(n, c.points) << c.length;
        for (int i = 1; i < n; ++i)
            EXPECT_NEAR(run[i].x - run[i - 1].x, c.length / (n - 1), 1e-3);
        std::free(run);
    }
}

TEST(FillOrder, TravelInsideAPieceRunsMonotonicallyAndStaysInside)
{
    load(1, baseParams());
    // A piece leaning to the right: the straight line from top left to bottom right leaves it.
    const PointF piece[] = {{0, 0}, {20, 0}, {120, 100}, {100, 100}};
    const PointF from{2, 1}, to{101, 99};
    std::vector<PointF> out(1000);
    const int n = fillTravelInPiece(4, piece, &from, &to, 0.5f, out.data());
    ASSERT_GE(n, 3);
    EXPECT_FLOAT_EQ(out[0].x, from.x);
    EXPECT_FLOAT_EQ(out[n - 1].x, to.x);
    for (int i = 1; i < n; ++i) {
        EXPECT_GE(out[i].y, out[i - 1].y);
        const PointF m = out[i];
        EXPECT_TRUE(fillPointInPiece(4, piece, &m) || i == n - 1) << i;
    }
}

TEST(FillOrder, TravelAlongOneHeightBendsThroughThePieceAboveOrBelowOrGoesStraight)
{
    load(1, baseParams());
    // A travel between two points at one height goes through the middle, raised by a fifth of the
    // piece's height (at most a third of the distance) when that point is inside, else lowered by
    // as much when that one is, else straight. (A point level with a vertex of the outline
    // resampled at 2 counts as outside, so the heights here avoid even numbers.)
    const std::vector<PointF> box{{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    const std::vector<PointF> flat{{0, 5}, {10, 5}, {20, 5}};
    struct Case {
        const std::vector<PointF>* piece;
        PointF from, to;
        std::vector<PointF> expected;
    };
    const Case cases[] = {
        {&box, {2, 5}, {18, 5}, {{2, 5}, {10, 7}, {18, 5}}},
        {&box, {2, 9}, {18, 9}, {{2, 9}, {10, 7}, {18, 9}}},
        {&box, {4, 9.5f}, {7, 9.5f}, {{4, 9.5f}, {5.5f, 8.5f}, {7, 9.5f}}},
        {&box, {5, 5}, {5, 5}, {{5, 5}, {5, 5}, {5, 5}}},
        {&box, {25, 5}, {25, 5}, {{25, 5}, {25, 5}}},
        {&box, {2, -3}, {18, -3}, {{2, -3}, {18, -3}}},
        {&flat, {2, 5}, {18, 5}, {{2, 5}, {18, 5}}},
        {&flat, {5, 5}, {5, 5}, {{5, 5}, {5, 5}}},
    };
    for (const Case& c : cases) {
        std::vector<PointF> out(100);
        const int n = fillTravelInPiece(static_cast<int32_t>(c.piece->size()), c.piece->data(), &c.from,
                                        &c.to, 0.5f, out.data());
        ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.from.x << " " << c.from.y;
        for (int i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(out[i].x, c.expected[i].x) << c.from.x << " " << c.from.y << " " << i;
            EXPECT_FLOAT_EQ(out[i].y, c.expected[i].y) << c.from.x << " " << c.from.y << " " << i;
        }
    }
}

TEST(FillOrder, TravelThroughTheMiddleOfATallPieceFollowsItAtEveryStep)
{
    load(1, baseParams());
    // A parallelogram 21 wide and 400 tall: a travel at fraction 0.5 runs along its middle line,
    // x = 10.5 + y / 4, with a point at every height where the resampled outline (a point every
    // 2 along each edge) has one, whichever vertex the outline starts at and in both directions.
    // The left side has a vertex at a quarter of its height, so the two sides have their points at
    // different heights.
    const PointF corners[] = {{0, 0}, {21, 0}, {121, 400}, {100, 400}, {25, 100}};
    struct Case {
        PointF from, to;
    };
    const Case cases[] = {{{35, 100}, {85, 300}},
                          {{85, 300}, {35, 100}},
                          {{12, 8}, {108, 392}},
                          {{60, 200}, {62.5f, 210}},
                          {{105, 380}, {20, 40}}};
    for (int first = 0; first < 5; ++first) {
        PointF piece[5];
        for (int k = 0; k < 5; ++k)
            piece[k] = corners[(first + k) % 5];
        for (const Case& c : cases) {
            std::vector<PointF> out(2000);
            const int n = fillTravelInPiece(5, piece, &c.from, &c.to, 0.5f, out.data());
            ASSERT_GE(n, 2) << first;
            EXPECT_EQ(out[0].y, c.from.y);
            EXPECT_EQ(out[n - 1].y, c.to.y);
            const float lo = std::min(c.from.y, c.to.y), hi = std::max(c.from.y, c.to.y);
            // Each side has a point at least every 1.97 in height.
            EXPECT_GE(n - 2, 2 * (hi - lo) / 1.97f - 2) << first;
            for (int i = 1; i < n - 1; ++i) {
                EXPECT_GT(out[i].y, lo);
                EXPECT_LT(out[i].y, hi);
                EXPECT_NEAR(out[i].x, 10.5f + out[i].y / 4, 0.05f) << first << " " << i;
            }
        }
    }
}

TEST(FillOrder, TravelPastThePieceEndsItsWalkDownTheSideAtTheBottomCorner)
{
    load(1, baseParams());
    // The right side reaches the bottom at (20, 20) and runs along it (twenty level points) to the
    // bottom right corner (60, 20); the outline then runs back along the bottom and up the left side
    // (x = 0). A travel to below the piece levels with the bottom once and takes nothing from the
    // outline beyond the corner: every point between its ends lies between x 10 and 30.
    const PointF piece[] = {{0, 0}, {40, 0}, {20, 20}, {60, 20}, {0, 20}};
    struct Case {
        PointF from, to;
    };
    for (const Case c : {Case{{30, 5}, {30, 25}}, Case{{30, 25}, {30, 5}}}) {
        std::vector<PointF> out(1000);
        const int n = fillTravelInPiece(5, piece, &c.from, &c.to, 0.5f, out.data());
        ASSERT_GE(n, 3);
        for (int i = 1; i < n - 1; ++i) {
            EXPECT_GE(out[i].x, 10.0f) << c.from.y << " " << i;
            EXPECT_LE(out[i].x, 30.0f) << c.from.y << " " << i;
        }
    }
}

TEST(FillOrder, TravelThroughAPieceWhoseSideTurnsBackTakesEveryCrossingOfTheSide)
{
    load(1, baseParams());
    // One side of each piece runs back against its way for an edge 20.88 long (resampled in 11
    // steps of 20/11 in height): the travel between heights 40 and 60 levels with every point of
    // that edge between them, not only with the part of the side found by halving.
    struct Case {
        std::vector<PointF> piece;
        PointF from, to;
        float edgeStart, edgeStep; // heights of the turning edge's points: start + k * step
    };
    const Case cases[] = {
        // Left side, bottom to top: 100, 50, up to 70, 30, 10, 0.
        {{{0, 0}, {20, 0}, {20, 100}, {0, 100}, {0, 50}, {6, 70}, {10, 30}, {0, 10}},
         {5, 60},
         {15, 40},
         50,
         20.0f / 11},
        // Right side, top to bottom: 0, 50, back to 30, 70, 100.
        {{{0, 0}, {20, 0}, {20, 50}, {14, 30}, {10, 70}, {20, 100}, {0, 100}},
         {4, 40},
         {6, 60},
         50,
         -20.0f / 11},
    };
    for (const Case& c : cases) {
        std::vector<PointF> out(2000);
        const int n = fillTravelInPiece(static_cast<int32_t>(c.piece.size()), c.piece.data(), &c.from, &c.to,
                                        0.5f, out.data());
        ASSERT_GE(n, 2);
        for (int k = 1; k <= 5; ++k) {
            const float y = c.edgeStart + k * c.edgeStep;
            const bool found = std::any_of(out.begin(), out.begin() + n,
                                           [y](PointF p) { return std::fabs(p.y - y) < 0.006f; });
            EXPECT_TRUE(found) << c.from.x << " " << k;
        }
    }
}

TEST(FillOrder, TravelThroughAThinPieceIsTheSameWithItsRingMadeOnlyWhereItGoes)
{
    load(1, baseParams());
    // Tall thin pieces like the legs of a thin arc, at coordinates in the thousands: the left side a
    // curve from the bottom up (now and then turning back, or with a step almost level), the right
    // side the same curve moved right, the top and bottom level; the outline starts at any vertex
    // (now and then where the left side turns back).
    // Short travels across part of their height read a small part of the ring (made only there);
    // long and level ones read all of it. Every travel is the same as with the ring made whole.
    std::mt19937 rng(17);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    int compared = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const float x0 = uniform(1000, 5000), y0 = uniform(100, 3000), height = uniform(200, 1500);
        const float width = uniform(30, 150), swing = uniform(0, 400), turns = uniform(0.5f, 3);
        const int m = 5 + static_cast<int>(rng() % (trial % 2 ? 60 : 400));
        const bool turnsBack = rng() % 4 == 0, levelStep = rng() % 3 == 0;
        std::vector<PointF> left; // bottom to top
        for (int k = 0; k <= m; ++k) {
            const float t = 1 - static_cast<float>(k) / m;
            float y = y0 + height * t;
            if (turnsBack && k == m / 2)
                y += 1.5f * height / m;
            float x = x0 + swing * std::sin(turns * t);
            if (levelStep && k == m / 3)
                x += 40;
            left.push_back(PointF{x, y});
        }
        if (levelStep)
            left[m / 3].y = left[m / 3 - 1].y - 0.3f;
        if (turnsBack && trial % 2) // a step back shorter than the ring's steps
            left[m / 2] = PointF{left[m / 2 - 1].x + 0.1f, left[m / 2 - 1].y + 1.9f};
        std::vector<PointF> outline;
        for (int k = m; k >= 0; --k) // top edge and right side, top to bottom
            outline.push_back(PointF{left[k].x + width, left[k].y});
        for (int k = 0; k < m; ++k) // bottom edge and left side, bottom to top
            outline.push_back(left[k]);
        // Now and then the outline starts where the left side turns back.
        const size_t first =
            turnsBack && trial % 3 == 0 ? static_cast<size_t>(m + 1 + m / 2) : rng() % outline.size();
        std::rotate(outline.begin(), outline.begin() + first, outline.end());
        const int count = static_cast<int>(outline.size());
        for (int travel = 0; travel < 6; ++travel) {
            const float ya = uniform(y0 + 1, y0 + height - 1);
            const float span = travel == 5 ? 0 : travel < 3 ? uniform(-40, 40) : uniform(-height, height);
            const float yb = std::min(std::max(ya + span, y0 + 1), y0 + height - 1);
            const float ta = 1 - (ya - y0) / height, tb = 1 - (yb - y0) / height;
            const PointF from{x0 + swing * std::sin(turns * ta) + width / 2, ya};
            const PointF to{x0 + swing * std::sin(turns * tb) + width / 2, yb};
            const float fraction = 0.3f + 0.2f * (rng() % 3);
            std::vector<PointF> partly(20000);
            const int n = fillTravelInPiece(count, outline.data(), &from, &to, fraction, partly.data());
            ASSERT_TRUE(sameAsWholeRing(count, outline.data(), from, to, fraction, partly.data(), n, 20000))
                << trial << " " << travel;
            compared += n;
        }
    }
    EXPECT_GT(compared, 0);
}

TEST(FillOrder, TravelAlongASideThatStepsBackAHundredthIsTheSameWithItsRingMadePartly)
{
    load(1, baseParams());
    // A tall piece whose left side steps back down by a hundredth once rounded: from 10.01 (a
    // vertex at 9.9949) to 10.00, at the first point of the step split after that vertex, or where
    // the outline closes (its first vertex at 10). The side is then not monotone, and the travels
    // near that height must walk it as they do on the ring made whole.
    std::vector<PointF> within{{20, 0}}, closing{{-6, 10}, {0, 9}, {0, 0}};
    for (float y = 10; y <= 400; y += 10)
        within.push_back(PointF{20, y});
    for (float y = 0; y <= 400; y += 10)
        closing.push_back(PointF{20, y});
    for (float y = 400; y > 20; y -= 10) {
        within.push_back(PointF{0, y});
        closing.push_back(PointF{0, y});
    }
    within.insert(within.end(), {{0, 11}, {0, 9.9949f}, {-6, 10}});
    closing.insert(closing.end(), {{0, 11}, {-5, 9.9949f}});
    for (const std::vector<PointF>* piece : {&within, &closing}) {
        const int count = static_cast<int>(piece->size());
        for (float y : {9.5f, 9.502f, 9.75f, 10.25f}) {
            for (const bool down : {false, true}) {
                PointF from{10, y}, to{10, y + 20};
                if (down)
                    std::swap(from, to);
                std::vector<PointF> partly(2000);
                const int n = fillTravelInPiece(count, piece->data(), &from, &to, 0.5f, partly.data());
                ASSERT_TRUE(sameAsWholeRing(count, piece->data(), from, to, 0.5f, partly.data(), n, 2000))
                    << count << " " << y << " " << down;
            }
        }
    }
}

TEST(FillOrder, TravelsThroughAWidePieceAreTheSameWithItsRingMadeOnlyWhereTheyGo)
{
    load(1, baseParams());
    // Wide pieces whose top and bottom are long level steps (now and then a few thousandths off
    // level, or with a notch), their sides curves now and then with a level step, the outline
    // either way round from any vertex, and slivers a few hundredths high. Six travels follow one
    // ring each, made partly for the first (level runs with their ends only) and further for the
    // others; every travel is the same as with the ring made whole.
    std::mt19937 rng(41);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int trial = 0; trial < 150; ++trial) {
        const bool sliver = trial % 10 == 9;
        const float x0 = uniform(-3000, 5000), y0 = std::round(uniform(100, 3000)) + (trial % 3) * 0.002f;
        const float width = uniform(300, 3000), height = sliver ? uniform(0.002f, 0.03f) : uniform(20, 300);
        const float swing = sliver ? 0 : uniform(0, 100), turns = uniform(0.5f, 3);
        const int m = 3 + static_cast<int>(rng() % 12);
        auto side = [&](float t) { return x0 + swing * std::sin(turns * t); };
        auto off = [&]() { return rng() % 3 == 0 ? uniform(0, 0.004f) : 0.0f; };
        std::vector<PointF> outline;
        const int topSteps = 1 + static_cast<int>(rng() % 4);
        const bool notch = !sliver && rng() % 4 == 0;
        for (int k = 0; k < topSteps; ++k) { // top, left to right
            const float x = side(0) + width * k / topSteps;
            outline.push_back(PointF{x, y0 + off()});
            if (notch && k == topSteps / 2)
                outline.push_back(PointF{x + 5, y0 + 4});
        }
        const bool levelStep = !sliver && rng() % 3 == 0;
        for (int k = 0; k <= m; ++k) { // right side, top to bottom
            const float t = static_cast<float>(k) / m;
            outline.push_back(PointF{side(t) + width, y0 + height * t});
            if (levelStep && k == m / 2)
                outline.push_back(PointF{side(t) + width + 40, y0 + height * t});
        }
        for (int k = topSteps - 1; k >= 1; --k) // bottom, right to left
            outline.push_back(PointF{side(1) + width * k / topSteps, y0 + height + off()});
        for (int k = m; k >= 1; --k) // left side, bottom to top
            outline.push_back(PointF{side(static_cast<float>(k) / m), y0 + height * k / m});
        if (rng() % 2)
            std::reverse(outline.begin(), outline.end());
        std::rotate(outline.begin(), outline.begin() + rng() % outline.size(), outline.end());
        const int count = static_cast<int>(outline.size());
        std::vector<PointF> ends;
        for (int travel = 0; travel < 6; ++travel) {
            const int kind = (trial + travel) % 4;
            // Travels across a sliver cross its height (its ring's walks then give points).
            float ya = uniform(y0 + 0.25f * height, y0 + 0.75f * height);
            float yb = kind == 0   ? ya
                       : kind == 1 ? y0 + height * (rng() % 2 ? 0.02f : 0.98f)
                                   : uniform(y0 + 0.02f * height, y0 + 0.98f * height);
            if (sliver && kind != 0) {
                ya = y0 - uniform(0.001f, 0.02f);
                yb = y0 + height + uniform(0.001f, 0.02f);
            }
            ends.push_back(PointF{side(0.5f) + width / 2, ya});
            ends.push_back(PointF{side(0.5f) + width / 3, yb});
        }
        const int room = 20000;
        std::vector<PointF> partly(6 * room);
        int32_t counts[6] = {};
        ASSERT_EQ(
            fillTravelsInPiece(count, outline.data(), 6, ends.data(), 0.5f, room, partly.data(), counts), 6);
        for (int travel = 0; travel < 6; ++travel) {
            ASSERT_TRUE(sameAsWholeRing(count, outline.data(), ends[2 * travel], ends[2 * travel + 1], 0.5f,
                                        partly.data() + travel * room, counts[travel], room))
                << trial << " " << travel;
        }
    }
}

TEST(FillOrder, TravelThroughASliverIsTheSameWithoutItsRing)
{
    load(1, baseParams());
    // Slivers a few thousandths high, like the pieces a split leaves along one row: when all their
    // heights round to one hundredth the ring is flat and a travel that does not cross its height
    // is its two ends, found without the ring. Every travel is the same as with the ring made
    // whole: heights on either side of a half hundredth, travels that end at the ring's height or
    // cross it, coordinates up to 10^4 and beyond, a coordinate that is not a number.
    auto sliver = [](float x0, float y0, float y1) {
        return std::vector<PointF>{{x0 + 2860, y1}, {x0 + 500, y1}, {x0 + 499, y1},
                                   {x0, y1},        {x0, y0},       {x0 + 2860, y0}};
    };
    struct Case {
        float y0, y1;   // the sliver's heights
        float from, to; // the travel's heights
        int points;     // the travel's points, when known (0: not checked)
    };
    const Case cases[] = {
        {2320.000f, 2320.002f, 2320.000f, 2320.002f, 2}, // flat at 2320, the travel's upper end
        {2320.002f, 2320.004f, 2319.995f, 2320.005f, 0}, // the travel crosses the flat ring
        {2320.002f, 2320.004f, 2320.001f, 2320.001f, 2}, // level
        {2320.004f, 2320.010f, 2320.000f, 2320.010f, 0}, // two hundredths: not flat
        {2320.004f, 2320.006f, 2320.004f, 2320.004f, 0}, // either side of a half hundredth
        {2320.0048f, 2320.0049f, 2319.0f, 2321.0f, 0},   {9999.5f, 9999.5f, 9999.0f, 9999.9f, 0},
        {-4000.013f, -4000.011f, -4000.0f, -3999.5f, 2}, // below the travel
        {10500.0f, 10500.0f, 10500.0f, 10500.0f, 0},     // beyond 10^4
    };
    auto compare = [](const std::vector<PointF>& piece, PointF from, PointF to, int points) {
        std::vector<PointF> fast(10000);
        const int count = static_cast<int>(piece.size());
        const int n = fillTravelInPiece(count, piece.data(), &from, &to, 0.5f, fast.data());
        EXPECT_TRUE(sameAsWholeRing(count, piece.data(), from, to, 0.5f, fast.data(), n, 10000))
            << from.y << " " << to.y;
        if (points > 0) {
            EXPECT_EQ(n, points) << from.y << " " << to.y;
        }
    };
    for (const Case& c : cases) {
        compare(sliver(2840, c.y0, c.y1), PointF{4843, c.from}, PointF{4993, c.to}, c.points);
        compare(sliver(2840, c.y0, c.y1), PointF{4993, c.to}, PointF{4843, c.from}, c.points);
    }
    std::vector<PointF> notANumber = sliver(2840, 100, 100);
    notANumber[3].x = NAN;
    compare(notANumber, PointF{3000, 100}, PointF{4000, 100}, 0);
    // Random slivers about whole and half hundredths, at heights up to 10^4 in size.
    std::mt19937 rng(29);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    for (int trial = 0; trial < 300; ++trial) {
        const float y0 =
            std::round(uniform(-9990, 9990)) + (trial % 2 ? 0.005f : 0.0f) + uniform(-0.006f, 0.006f);
        const float y1 = y0 + uniform(0, 0.006f);
        const float from = y0 + uniform(-0.02f, 0.02f);
        const float to = trial % 3 == 0 ? from : y0 + uniform(-0.02f, 0.02f);
        compare(sliver(uniform(-5000, 2000), y0, y1), PointF{300, from}, PointF{1500, to}, 0);
    }
}

namespace
{

// The travel simplification step by step over every edge: a point is skipped while the straight
// step to the next one is short enough and crosses no edge, and the parts of it between the places
// where it touches the outline lie inside or along the outline.
int side(PointF p, PointF q, PointF r)
{
    const double cross =
        static_cast<double>(q.x - p.x) * (r.y - p.y) - static_cast<double>(q.y - p.y) * (r.x - p.x);
    if (cross != 0)
        return cross > 0 ? 1 : -1;
    const double dot =
        static_cast<double>(r.x - p.x) * (q.x - p.x) + static_cast<double>(r.y - p.y) * (q.y - p.y);
    const double len2 =
        static_cast<double>(q.x - p.x) * (q.x - p.x) + static_cast<double>(q.y - p.y) * (q.y - p.y);
    return dot < 0 ? -1 : (dot <= len2 ? 0 : 1);
}

bool plainStep(PointF a, PointF b, float T, const std::vector<PointF>& outline)
{
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    if (!(len <= 2 * T || std::fabs(b.y - a.y) <= T))
        return false;
    const int n = static_cast<int>(outline.size());
    std::vector<double> meets{0.0, 1.0};
    const double ex = b.x - a.x, ey = b.y - a.y;
    for (int i = 0; i < n; ++i) {
        const PointF c = outline[i], d = outline[(i + 1) % n];
        if (std::max(c.x, d.x) < std::min(a.x, b.x) || std::min(c.x, d.x) > std::max(a.x, b.x) ||
            std::max(c.y, d.y) < std::min(a.y, b.y) || std::min(c.y, d.y) > std::max(a.y, b.y))
            continue;
        if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0)
            return false;
        const double fx = d.x - c.x, fy = d.y - c.y;
        const double den = ex * fy - ey * fx;
        if (std::fabs(den) < 1e-12)
            continue;
        const double t = ((c.x - a.x) * fy - (c.y - a.y) * fx) / den;
        const double u = ((c.x - a.x) * ey - (c.y - a.y) * ex) / den;
        if (t > 1e-6 && t < 1 - 1e-6 && u >= -1e-6 && u <= 1 + 1e-6)
            meets.push_back(t);
    }
    std::sort(meets.begin(), meets.end());
    for (size_t k = 1; k < meets.size(); ++k) {
        if (meets[k] - meets[k - 1] < 1e-6)
            continue;
        const double t = (meets[k - 1] + meets[k]) / 2;
        const PointF m{static_cast<float>(a.x + t * ex), static_cast<float>(a.y + t * ey)};
        if (geomPointInPolygon(outline.data(), n, m.x, m.y))
            continue;
        float nearest = 3.0e38f;
        for (int i = 0; i < n; ++i)
            nearest = std::min(nearest, geomPointSegmentDistance(outline[i], outline[(i + 1) % n], m));
        if (nearest > 0.05f)
            return false;
    }
    return true;
}

std::vector<PointF> plainSimplify(std::vector<PointF> points, float T, const std::vector<PointF>& outline)
{
    const int count = static_cast<int>(points.size());
    int kept = 0, i = 0;
    while (i < count - 1) {
        int j = i + 1;
        while (j + 1 < count && plainStep(points[i], points[j + 1], T, outline))
            ++j;
        points[++kept] = points[j];
        i = j;
    }
    points.resize(kept + 1);
    return points;
}

std::vector<PointF> line(PointF from, PointF to, int steps)
{
    std::vector<PointF> r;
    for (int k = 0; k <= steps; ++k)
        r.push_back(PointF{from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps});
    return r;
}

} // namespace

TEST(FillOrder, SimplifiedTravelSkipsThePointsTheStepByStepWalkSkips)
{
    struct Case {
        const char* name;
        std::vector<PointF> outline, travel;
    };
    // A square whose lower side has a spike narrower than 0.01 in x at x = 50: the inside test
    // skips its edges, so the midpoint of the step from x = 40 to x = 60.004 counts as outside
    // although nothing lies between.
    const std::vector<PointF> spiked{{0, 0},         {200, 0},  {200, 200}, {50.01f, 200},
                                     {50.005f, 220}, {50, 200}, {0, 200}};
    // A U whose notch comes up from the lower side between x = 100 and 200.
    const std::vector<PointF> u{{0, 0},     {300, 0},   {300, 300}, {200, 300},
                                {200, 100}, {100, 100}, {100, 300}, {0, 300}};
    std::vector<PointF> aroundNotch = line({0, 280}, {50, 280}, 25);
    for (const std::vector<PointF>& leg :
         {line({50, 280}, {50, 50}, 115), line({50, 50}, {250, 50}, 100), line({250, 50}, {250, 280}, 115),
          line({250, 280}, {300, 280}, 25)})
        aroundNotch.insert(aroundNotch.end(), leg.begin() + 1, leg.end());
    std::vector<PointF> circle;
    for (int k = 0; k <= 180; ++k)
        circle.push_back(PointF{150 + 120 * std::cos(k * 0.0349f), 150 + 120 * std::sin(k * 0.0349f)});
    std::vector<PointF> comb;
    for (int k = 0; k < 8; ++k) {
        comb.push_back(PointF{k * 40.0f, 0});
        comb.push_back(PointF{k * 40.0f + 20, 150});
    }
    comb.push_back(PointF{320, 0});
    comb.push_back(PointF{320, 300});
    comb.push_back(PointF{0, 300});
    // A comb of 60 teeth 2400 wide, at coordinates in the thousands, and the same with a spike
    // narrower than 0.01 in x on its upper side: a travel over a small part of it is simplified
    // with the edges near it in x.
    std::vector<PointF> wideComb, spikedComb;
    for (int k = 0; k < 60; ++k) {
        wideComb.push_back(PointF{1000 + k * 40.0f, 1000});
        wideComb.push_back(PointF{1000 + k * 40.0f + 20, 1150});
    }
    wideComb.push_back(PointF{3400, 1000});
    wideComb.push_back(PointF{3400, 1300});
    spikedComb = wideComb;
    wideComb.push_back(PointF{1000, 1300});
    for (const PointF& q :
         {PointF{1470.005f, 1300}, PointF{1470.0025f, 1280}, PointF{1470, 1300}, PointF{1000, 1300}})
        spikedComb.push_back(q);
    const Case cases[] = {
        {"narrow spike", spiked, {{40, 100}, {45, 100}, {55, 100}, {60.004f, 100}, {70, 100}, {120, 100}}},
        {"around a notch, ends on the outline", u, aroundNotch},
        {"across a notch", u, line({20, 280}, {280, 280}, 130)},
        {"round inside a square", {{0, 0}, {300, 0}, {300, 300}, {0, 300}}, circle},
        {"under a comb", comb, line({5, 290}, {315, 160}, 155)},
        {"over part of a wide comb", wideComb, line({1405, 1290}, {1485, 1160}, 75)},
        {"under a spike, over part of a wide comb", spikedComb, line({1440, 1275}, {1500, 1275}, 40)},
        {"down into a wide comb", wideComb, line({2010, 1290}, {2030, 1010}, 140)},
        // Travels of a few points, asked of the edges without the whole index.
        {"a few steps across a notch", u, line({20, 280}, {280, 280}, 20)},
        {"a few steps round a notch", u, {{50, 280}, {50, 50}, {250, 50}, {250, 280}}},
        {"a few steps under a spike", spikedComb, line({1440, 1275}, {1500, 1275}, 12)},
        {"a few steps down into a wide comb", wideComb, line({2010, 1290}, {2030, 1010}, 20)},
    };
    for (const Case& c : cases) {
        const std::vector<PointF> expected = plainSimplify(c.travel, 40, c.outline);
        std::vector<PointF> got = c.travel;
        got.resize(std::max<size_t>(got.size(), 3));
        const int n = fillSimplifyTravel(got.data(), static_cast<int>(c.travel.size()), 40, c.outline.data(),
                                         static_cast<int>(c.outline.size()));
        ASSERT_EQ(n, static_cast<int>(expected.size())) << c.name;
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(got[k].x, expected[k].x) << c.name << " " << k;
            EXPECT_EQ(got[k].y, expected[k].y) << c.name << " " << k;
        }
    }
}

TEST(FillOrder, PointInPieceCountsTheCrossingsOfEveryEdge)
{
    // The plain count: an edge from a vertex above the point's height (by more than 0.001) to one
    // below, or back, crosses it left or right of the point; inside when both counts are odd.
    auto plain = [](const std::vector<PointF>& outline, PointF p) {
        const int n = static_cast<int>(outline.size());
        auto side = [&](PointF v) { return v.y > p.y + 0.001f ? 1 : (v.y < p.y - 0.001f ? -1 : 0); };
        int left = 0, right = 0;
        for (int i = 0; i < n; ++i) {
            const PointF a = outline[i], b = outline[(i + 1) % n];
            const int sa = side(a), sb = side(b);
            if (sa != 0 && sb != 0 && sa != sb)
                ++((a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x)) < p.x ? left : right);
        }
        return left % 2 == 1 && right % 2 == 1 ? 1 : 0;
    };
    // Wavy rings of several sizes (some vertex counts not a multiple of anything the count may use
    // in runs), one with a vertex that is not a number; points at, near and between vertex heights.
    for (int n : {3, 7, 59, 60, 61, 64, 121, 240}) {
        for (bool broken : {false, true}) {
            std::vector<PointF> ring;
            for (int i = 0; i < n; ++i) {
                const float a = 6.2831853f * i / n, r = 100 + 30 * std::sin(5.0f * a);
                ring.push_back(PointF{200 + r * std::cos(a), 200 + r * std::sin(a)});
            }
            if (broken)
                ring[n / 2].y = std::numeric_limits<float>::quiet_NaN();
            std::vector<PointF> probes;
            for (const PointF& v : ring)
                for (float dy : {0.0f, 0.0005f, -0.0015f})
                    probes.push_back(PointF{v.x - 3, v.y + dy});
            for (int k = 0; k < 40; ++k)
                probes.push_back(PointF{60 + 7.0f * k, 70 + 6.5f * k});
            for (const PointF& p : probes)
                EXPECT_EQ(fillPointInPiece(n, ring.data(), &p), plain(ring, p))
                    << n << " " << p.x << " " << p.y;
        }
    }
}

TEST(FillOrder, SplitAtARowLeavesTheBandFree)
{
    const PointF piece[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    std::vector<PointF> upper(16), lower(16);
    int32_t nu = 0, nl = 0;
    fillSplitPieceAtRow(4, piece, 50, 8, &nu, upper.data(), &nl, lower.data());
    ASSERT_EQ(nu, 4);
    ASSERT_EQ(nl, 4);
    for (int i = 0; i < nu; ++i)
        EXPECT_LE(upper[i].y, 46.001f);
    for (int i = 0; i < nl; ++i)
        EXPECT_GE(lower[i].y, 53.999f);
    fillSplitPieceAtRow(4, piece, 2, 8, &nu, upper.data(), &nl, lower.data());
    EXPECT_EQ(nu, 4);
    EXPECT_EQ(nl, 0);
}

TEST(FillScanHelpers, SeparateRowsDropShortAndRounding)
{
    // Vertices at one height: the fourth moves down until separated (40 + 0.01 is still within
    // 0.01 in single precision, so it moves twice there).
    for (float y : {100.0f, 40.0f}) {
        std::vector<PointF> pts{{0, y}, {10, y}, {20, y}, {30, y}, {40, y + 50}};
        ContourRecord ref{1006, 0, 5};
        fillSeparateRows(1, &ref, pts.data());
        EXPECT_FLOAT_EQ(pts[2].y, y);
        EXPECT_GT(pts[3].y - y, 0.0099f);
        EXPECT_LT(pts[3].y - y, 0.021f);
    }
    // Heights near each other in neighbouring buckets of 0.01, heights that are not numbers beside
    // them, and heights three apart (none moves), on either side of zero: which vertex moves, and
    // by how much.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<float> heights;
        int moved;      // index of the vertex that moves, -1 for none
        float minShift; // its least and greatest shift
        float maxShift;
    };
    const Case cases[] = {
        {{7.0f, 7.004f, 6.996f, 7.0f}, 3, 0.009f, 0.021f},
        {{7.0f, nan, 7.0f, inf, 7.0f, 7.0f}, 5, 0.009f, 0.021f},
        {{7.0f, 7.0f, 7.0f, 30.0f}, -1, 0, 0},
        {{7.0f, 7.006f, 7.012f, 7.018f, 7.024f}, -1, 0, 0},
        {{-0.003f, 0.003f, 0.0f, 0.001f, 9.0f}, 3, 0.009f, 0.021f},
        {{-7.0f, -7.004f, -6.996f, -7.0f}, 3, 0.009f, 0.021f},
        // Far apart in the list and among heights spread wide, three heights at one height and a
        // fourth; the same three with the fourth three hundredths above (none moves).
        {{500.0f, 7.0f, 100.0f, 7.004f, -300.0f, 6.996f, 250.0f, 7.0f}, 7, 0.009f, 0.021f},
        {{500.0f, 7.0f, nan, 7.0f, -inf, 7.0f, 250.0f, 7.03f}, -1, 0, 0},
        // Three heights on both sides of a fourth, the four over more than 0.01 (0.018): it moves.
        {{6.991f, 7.009f, 6.992f, 7.0f}, 3, 0.009f, 0.021f},
        // Heights over a range so small that the ordering's scale overflows.
        {{0.0f, 0.0f, 0.0f, 1e-38f}, 3, 0.009f, 0.021f},
    };
    for (const Case& c : cases) {
        std::vector<PointF> pts;
        for (size_t i = 0; i < c.heights.size(); ++i)
            pts.push_back(PointF{10.0f * i, c.heights[i]});
        ContourRecord ref{1006, 0, static_cast<int32_t>(pts.size())};
        fillSeparateRows(1, &ref, pts.data());
        for (size_t i = 0; i < pts.size(); ++i) {
            const float was = c.heights[i];
            if (static_cast<int>(i) != c.moved) {
                EXPECT_TRUE(pts[i].y == was || (std::isnan(was) && std::isnan(pts[i].y))) << i << " " << was;
                continue;
            }
            EXPECT_GT(pts[i].y - was, c.minShift) << i << " " << was;
            EXPECT_LT(pts[i].y - was, c.maxShift) << i << " " << was;
        }
    }
    {
        // A vertex among heights 0.004 apart moves at most 50 times, and is then a height that
        // later vertices count: of two more at its height and just above it, the second moves.
        std::vector<PointF> pts;
        for (int j = 0; j <= 123; ++j)
            pts.push_back(PointF{0, 7.0f + 0.004f * j});
        pts.push_back(PointF{1, 7.0f});
        pts.push_back(PointF{2, 7.5f});
        pts.push_back(PointF{3, 7.502f});
        ContourRecord ref{1006, 0, static_cast<int32_t>(pts.size())};
        fillSeparateRows(1, &ref, pts.data());
        EXPECT_NEAR(pts[124].y, 7.5f, 0.001f);
        EXPECT_EQ(pts[125].y, 7.5f);
        EXPECT_GT(pts[126].y, 7.505f);
    }
    for (bool crowded : {false, true}) {
        // Many heights a unit apart, and four at one height among them when crowded: the last of
        // the four moves.
        std::vector<PointF> pts;
        for (int j = 0; j < 1500; ++j)
            pts.push_back(PointF{0, static_cast<float>((j * 7919) % 1500)});
        for (int j = 0; crowded && j < 4; ++j)
            pts.insert(pts.begin() + 300 * j, PointF{1, 700.5f});
        const std::vector<PointF> was = pts;
        ContourRecord ref{1006, 0, static_cast<int32_t>(pts.size())};
        fillSeparateRows(1, &ref, pts.data());
        for (size_t i = 0; i < pts.size(); ++i) {
            if (crowded && i == 900) {
                EXPECT_GT(pts[i].y - 700.5f, 0.009f);
                continue;
            }
            EXPECT_EQ(pts[i].y, was[i].y) << i;
        }
    }
    FillParams p = baseParams();
    p.minStitchLength = 2;
    load(1, p);
    std::vector<PointF> pts{{0, 0}, {1.9f, 0}, {1.995f, 0}, {1.995f, 0}};
    int32_t n = 4;
    fillDropShort(&n, pts.data());
    EXPECT_EQ(n, 2);
    EXPECT_FLOAT_EQ(pts[1].x, 1.995f);
    std::vector<PointF> tiny{{-0.005f, -0.02f}};
    fillZeroTiny(1, tiny.data());
    EXPECT_EQ(tiny[0].x, 0.0f);
    EXPECT_FLOAT_EQ(tiny[0].y, -0.02f);
    EXPECT_DOUBLE_EQ(fillRoundHalfAway(-2.5), -3.0);
    EXPECT_DOUBLE_EQ(fillRoundHalfAway(2.5), 3.0);
}

TEST(FillScanHelpers, RoundingPointsToHundredthsAsOnePointAtATime)
{
    // Coordinates rounded to 0.01 several at a time give each coordinate's own rounding, bit for
    // bit: halves, zeros and their signs, values near and beyond the fast range of either
    // precision (and 2^24 hundredths and one more), values that are not numbers, and counts that
    // leave some over.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> values{167772.15625f,  -167772.15625f,
                              167772.171875f, 5.0f,
                              0.0f,           -0.0f,
                              0.004f,         -0.004f,
                              0.005f,         -0.005f,
                              0.015f,         -0.015f,
                              1.005f,         -1.005f,
                              123.455f,       -123.455f,
                              2.675f,         1e-40f,
                              -1e-40f,        83886.07f,
                              83886.08f,      -83886.09f,
                              10737418.f,     10737419.f,
                              -10737420.f,    1.2e7f,
                              3e9f,           -3e9f,
                              1e38f,          inf,
                              -inf,           nan,
                              21474836.0f,    -21474836.0f,
                              21474838.0f,    -21474838.0f};
    for (int k = -300; k <= 300; ++k)
        values.push_back(k * 0.0025f + 4000.0f * (k % 3));
    auto same = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
    };
    // The values out of the fast range first, then last (the ones in range before them are then
    // taken two points at a time).
    const size_t pairs = values.size() / 2;
    for (size_t round = 0; round < 2 * 4; ++round) {
        if (round == 4)
            std::reverse(values.begin(), values.end());
        const size_t count = pairs - round % 4;
        std::vector<PointF> pts(count), single(count);
        for (size_t i = 0; i < count; ++i)
            pts[i] = PointF{values[2 * i], values[2 * i + 1]};
        single = pts;
        fillRoundPoints(pts.data(), static_cast<int32_t>(count));
        for (size_t i = 0; i < count; ++i) {
            const PointF p = single[i];
            EXPECT_TRUE(same(pts[i].x, static_cast<float>(fillRoundHalfAway(p.x * 100.0) / 100.0))) << p.x;
            EXPECT_TRUE(same(pts[i].y, static_cast<float>(fillRoundHalfAway(p.y * 100.0) / 100.0))) << p.y;
        }
        pts = single;
        fillRoundHundredthsF(pts.data(), static_cast<int32_t>(count));
        for (size_t i = 0; i < count; ++i) {
            const PointF p = single[i];
            EXPECT_TRUE(same(pts[i].x, std::round(p.x * 100.0f) / 100.0f)) << p.x;
            EXPECT_TRUE(same(pts[i].y, std::round(p.y * 100.0f) / 100.0f)) << p.y;
        }
    }
}

TEST(FillScanHelpers, MappingAndRoundingInOnePassAsInTwo)
{
    // Points mapped back to the caller's frame and rounded in one pass are, bit for bit, the points
    // of the mapping followed by the rounding: points whose mapped coordinates are in the fast
    // range, beyond it or not numbers, wherever they fall in a pair, odd counts, in place or into
    // another block.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<PointF> points;
    for (int k = 0; k < 50; ++k)
        points.push_back(PointF{k * 12.345f - 200.0f, (k % 7) * -3.005f + 0.004f});
    // (2^31 is 21474836.48 times 100: the first two are just within the conversion's range, the
    // next two just beyond it. 2^24 is 167772.16 times 100: the last two hold a coordinate that
    // comes to 2^24 hundredths and one that comes to one more.)
    const PointF odd[] = {{21474836.0f, 3.0f},
                          {4.0f, -21474836.0f},
                          {21474838.0f, 3.0f},
                          {4.0f, -21474838.0f},
                          {1.2e7f, 3.0f},
                          {4.0f, -3e9f},
                          {inf, 1.0f},
                          {2.0f, nan},
                          {-0.0f, 0.0f},
                          {1e38f, -1e38f},
                          {167772.15625f, -167772.171875f},
                          {-167772.15625f, 167772.171875f}};
    for (int k = 0; k < 12; ++k)
        points.insert(points.begin() + 3 + 5 * k, odd[k]); // first or second of a pair in turn
    const double th = 30 / 180.0 * 3.14159265358979;
    const FillTransform transforms[] = {
        {1, 0, 0, 1, 0, 0}, {std::cos(th), std::sin(th), -std::sin(th), std::cos(th), 17.25, -4.5}};
    auto same = [](float a, float b) {
        return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
    };
    for (const FillTransform& t : transforms) {
        for (size_t count = points.size() - 3; count <= points.size(); ++count) {
            SCOPED_TRACE(count);
            std::vector<PointF> twoPasses(points.begin(), points.begin() + count);
            fillTransformPoints(t, static_cast<int32_t>(count), twoPasses.data());
            fillRoundPoints(twoPasses.data(), static_cast<int32_t>(count));
            std::vector<PointF> inPlace(points.begin(), points.begin() + count), into(count);
            fillMapAndRound(t, static_cast<int32_t>(count), inPlace.data(), into.data());
            fillMapAndRound(t, static_cast<int32_t>(count), inPlace.data(), inPlace.data());
            for (size_t i = 0; i < count; ++i) {
                EXPECT_TRUE(same(twoPasses[i].x, inPlace[i].x) && same(twoPasses[i].y, inPlace[i].y)) << i;
                EXPECT_TRUE(same(twoPasses[i].x, into[i].x) && same(twoPasses[i].y, into[i].y)) << i;
            }
        }
    }
}

TEST(FillScanHelpers, RoundingWithHeightBoundsGivesTheBoundsOfTheFirstPoints)
{
    // Rounding that also bounds the heights of the first `bounded` points: the points rounded as
    // fillRoundHundredthsF rounds them, the bounds those of the rounded points taken (whichever
    // of them the fast steps take two at a time and which are left over), and a coordinate that
    // is not a finite number among them, and only among them, marks the bounds so.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<PointF> heights{{1.004f, 5.126f}, {2, -3.333f}, {3, 7.777f}, {4, 0.004f},
                                      {5, 9.999f},      {6, -8.005f}, {7, 2.5f}};
    struct Case {
        int at; // index given a coordinate that is not a number (-1: none)
        PointF value;
    };
    const Case cases[] = {{-1, {0, 0}}, {3, {inf, 1}}, {5, {2, nan}}, {0, {-inf, 4}}};
    for (const Case& c : cases) {
        for (int count = 1; count <= 7; ++count) {
            for (int bounded = 0; bounded <= count + 1; ++bounded) {
                std::vector<PointF> pts(heights.begin(), heights.begin() + count), plain;
                if (c.at >= 0 && c.at < count)
                    pts[c.at] = c.value;
                plain = pts;
                fillRoundHundredthsF(plain.data(), count);
                const FillHeightBounds untouched{-1, -2, false};
                FillHeightBounds b = untouched;
                fillRoundHundredthsBounds(pts.data(), count, bounded, &b);
                for (int i = 0; i < count; ++i) {
                    EXPECT_EQ(std::memcmp(&pts[i], &plain[i], sizeof(PointF)), 0) << count << " " << i;
                }
                const int taken = std::min(bounded, count);
                if (taken < 1) {
                    EXPECT_EQ(b.least, untouched.least);
                    EXPECT_EQ(b.greatest, untouched.greatest);
                    EXPECT_FALSE(b.finite);
                    continue;
                }
                const bool finite = !(c.at >= 0 && c.at < taken);
                EXPECT_EQ(b.finite, finite) << c.at << " " << count << " " << bounded;
                if (!finite)
                    continue;
                float least = plain[0].y, greatest = plain[0].y;
                for (int i = 1; i < taken; ++i) {
                    least = std::min(least, plain[i].y);
                    greatest = std::max(greatest, plain[i].y);
                }
                EXPECT_EQ(b.least, least) << c.at << " " << count << " " << bounded;
                EXPECT_EQ(b.greatest, greatest) << c.at << " " << count << " " << bounded;
            }
        }
    }
}

TEST(FillScanHelpers, RoundingAndShortStitchesAsTheirPlainForms)
{
    // Rounding half away from zero, bit for bit as floor gives it: the sign of zeros, halves, the
    // edge of the fast range, values beyond it and values that are not numbers.
    auto plainRound = [](double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); };
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values{0.0,
                               -0.0,
                               0.3,
                               -0.3,
                               0.5,
                               -0.5,
                               0.49999999999999994,
                               -0.49999999999999994,
                               2.5,
                               -2.5,
                               1e-300,
                               -1e-300,
                               1073741823.5,
                               -1073741823.5,
                               1073741824.5,
                               -1073741824.5,
                               3e9 + 0.5,
                               -3e9 - 0.5,
                               1e300,
                               -1e300,
                               inf,
                               -inf};
    for (int k = -4000; k <= 4000; ++k)
        values.push_back(k * 0.005f * 100.0);
    for (double v : values) {
        const double a = fillRoundHalfAway(v), b = plainRound(v);
        EXPECT_EQ(std::signbit(a), std::signbit(b)) << v;
        EXPECT_EQ(a, b) << v;
    }
    EXPECT_TRUE(std::isnan(fillRoundHalfAway(std::nan(""))));

    // Dropping short stitches: near the threshold (and 0.01 below it) every stitch is measured as
    // the plain test measures it; far from it the squared length decides alone.
    for (float minLength : {2.0f, 3.3f, 0.7f}) {
        FillParams p = baseParams();
        p.minStitchLength = minLength;
        load(1, p);
        const float t = std::min(p.minStitchLength, p.rowSpacing);
        std::vector<PointF> pts{{0, 0}};
        for (float d : {t, t - 0.01f, t + 0.01f, t * 3, t / 3, 0.0f, 1e-7f})
            for (int ulps = -4; ulps <= 4; ++ulps) {
                float len = d;
                for (int u = 0; u < std::abs(ulps); ++u)
                    len = std::nextafter(len, ulps < 0 ? 0.0f : 1e9f);
                const PointF l = pts.back();
                pts.push_back(PointF{l.x + len * 0.6f, l.y + len * 0.8f});
                pts.push_back(PointF{pts.back().x + len, pts.back().y});
            }
        std::vector<PointF> plain = pts;
        int plainCount = 1;
        for (size_t i = 1; i < plain.size(); ++i) {
            const PointF l = plain[plainCount - 1];
            if (std::hypot(plain[i].x - l.x, plain[i].y - l.y) + 0.01f >= t)
                plain[plainCount++] = plain[i];
        }
        int32_t n = static_cast<int32_t>(pts.size());
        fillDropShort(&n, pts.data());
        ASSERT_EQ(plainCount, n) << minLength;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(plain[i].x, pts[i].x) << minLength << " at " << i;
            EXPECT_EQ(plain[i].y, pts[i].y) << minLength << " at " << i;
        }
    }
}

TEST(FillScanHelpers, TransformRoundTripAndCapacity)
{
    std::vector<PointF> pts{{10, 20}, {-30, 5}, {7, -9}};
    std::vector<PointF> orig = pts;
    float x0, y0, x1, y1;
    FillTransform t, inv;
    fillRotateToFrame(3, pts.data(), 30, 40, 40, &x0, &y0, &x1, &y1, &t);
    EXPECT_NEAR(y0, 40, 1e-3);
    EXPECT_NEAR(x0 + (x1 - x0) / 2 - (x1 - x0) / 2, x0, 1e-3);
    fillInvertTransform(t, &inv);
    fillTransformPoints(inv, 3, pts.data());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pts[i].x, orig[i].x, 1e-3);
        EXPECT_NEAR(pts[i].y, orig[i].y, 1e-3);
    }
    // Every point, taken two at a time or alone, as (a x + b y) + e and (c x + d y) + f in double
    // precision rounded to single.
    for (int count : {1, 2, 5, 6}) {
        std::vector<PointF> many;
        for (int i = 0; i < count; ++i)
            many.push_back(PointF{1234.567f * (i + 1) - 3000.0f, -0.001f * i + 7.77f * i * i});
        const std::vector<PointF> was = many;
        fillTransformPoints(t, count, many.data());
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(many[i].x, static_cast<float>(t.a * was[i].x + t.b * was[i].y + t.e))
                << count << " " << i;
            EXPECT_EQ(many[i].y, static_cast<float>(t.c * was[i].x + t.d * was[i].y + t.f))
                << count << " " << i;
        }
    }
    load(1, baseParams());
    EXPECT_EQ(fillCapacity(100, 100, 10), 1500); // raised to 1000, times 1.5
    EXPECT_EQ(fillCapacity(4.0e6f, 4.0e6f, 10), -1);
    EXPECT_EQ(fillCapacity(std::numeric_limits<float>::quiet_NaN(), 10, 10), -1);
}

TEST(FillScanHelpers, RowTablesOfStylesFourAndNine)
{
    FillParams p = baseParams();
    p.edgeInsetPercent = 20;
    load(4, p);
    ASSERT_EQ(fillBuildRowTable(0, 50, 100), 1);
    fillFreeRowTable();
    p.rowSpacing = 4;
    p.rowSpacing2 = 8;
    load(9, p);
    ASSERT_EQ(fillBuildRowTable(0, 50, 100), 1);
    fillFreeRowTable();
    load(1, p);
    EXPECT_EQ(fillBuildRowTable(0, 50, 100), 1);
}

TEST(FillRegion, CutsOfAnEarlierExtremeSurviveALaterOne)
{
    // A hole whose top vertex lies at the height of a notch of the outer boundary: the notch's
    // extreme must not undo the cuts that the hole's top made on that line.
    const std::vector<PointF> outer{
        {812.5f, 375},  {964.5f, 40},   {906.5f, 346}, {1145.5f, 266}, {1065.5f, 413}, {928.5f, 478},
        {1001.5f, 567}, {1005.5f, 688}, {969.5f, 889}, {812.5f, 925},  {742.5f, 651},  {593.5f, 718},
        {408.5f, 691},  {525.5f, 509},  {457.5f, 395}, {557.5f, 311},  {518.5f, 107},  {735.5f, 247}};
    const std::vector<PointF> hole{{727.12f, 366.62f}, {690.5f, 385}, {729.24f, 401.26f}, {745.5f, 417},
                                   {784.39f, 423.89f}, {766.5f, 385}, {770.96f, 359.54f}, {745.5f, 346}};
    std::vector<PointF> pts = outer;
    pts.insert(pts.end(), hole.begin(), hole.end());
    ContourRecord refs[2] = {{1006, 0, static_cast<int32_t>(outer.size())},
                             {1006, static_cast<int32_t>(outer.size()), static_cast<int32_t>(hole.size())}};
    int32_t count = 0;
    PieceRecord* pieces = nullptr;
    PointF* piecePoints = nullptr;
    PieceLink* links = nullptr;
    PointF s = pts[0], e = pts[1];
    ASSERT_GT(fillDecompose(2, refs, pts.data(), &count, &pieces, &piecePoints, &links, &s, &e), 0);
    for (int p = 0; p < count; ++p) {
        const PointF* pp = piecePoints + pieces[p].first;
        const int n = pieces[p].count;
        for (float y = 40.37f; y < 925; y += 1.0f) {
            int crossings = 0;
            for (int i = 0; i < n; ++i)
                if ((pp[i].y < y) != (pp[(i + 1) % n].y < y))
                    ++crossings;
            ASSERT_LE(crossings, 2) << "piece " << p << " y " << y;
        }
    }
    std::free(pieces);
    std::free(piecePoints);
    std::free(links);
}

TEST(FillRegion, HoleBridgesToAVertexTouchingItsRayFromAbove)
{
    // The ray from the hole's lowest vertex (511, 430) meets the outer vertex (395, 430), where the
    // outline comes down and goes up again.
    std::vector<PointF> pts{{583, 500}, {777, 555}, {914, 671}, {586, 558}, {758, 758}, {576, 613},
                            {531, 575}, {567, 836}, {500, 946}, {406, 972}, {338, 891}, {263, 855},
                            {441, 559}, {245, 671}, {260, 599}, {421, 516}, {343, 500}, {98, 420},
                            {325, 428}, {395, 430}, {422, 422}, {352, 279}, {453, 387}, {446, 227},
                            {500, 224}, {581, 92},  {598, 264}, {728, 158}, {802, 198}, {834, 277},
                            {768, 389}, {872, 426}, {537, 410}, {511, 430}, {472, 410}, {511, 381}};
    ContourRecord refs[2] = {{1006, 0, 32}, {1006, 32, 4}};
    int32_t count = 0;
    PieceRecord* pieces = nullptr;
    PointF* piecePoints = nullptr;
    PieceLink* links = nullptr;
    PointF s = pts[0], e = pts[16];
    EXPECT_GT(fillDecompose(2, refs, pts.data(), &count, &pieces, &piecePoints, &links, &s, &e), 0);
    EXPECT_GT(count, 1);
    std::free(pieces);
    std::free(piecePoints);
    std::free(links);
}

TEST(FillScanHelpers, LengthAgainstALimitAgreesWithTheLengthItself)
{
    // Told from the square, a length is below the limit or not exactly when std::hypot says so;
    // lengths within an ulp or two of the limit, limits that are negative, zero or not numbers,
    // and infinite steps are left to the length itself.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float dx, dy, v;
        int verdict; // -1 below, 1 not below, 0 not told, 2 any that agrees
    };
    const Case cases[] = {
        {3, 4, 5, 0},
        {3, 4, 5.001f, -1},
        {3, 4, 4.999f, 1},
        {0, 0, 0, 0},
        {0.1f, 0, 0, 1},
        {3, 4, -5, 0},
        {3, 4, nan, 0},
        {nan, 4, 5, 0},
        {inf, 0, 5, 1},
        {3, 4, inf, -1},
        {inf, 0, inf, 0},
        {0.48f, 0.64f, 0.8f, 2},
        {1e30f, 1e30f, 1e30f, 1},
        {1e-30f, 0, 1e-30f, 0},
    };
    for (const Case& c : cases) {
        const int got = fillLengthAgainst(c.dx, c.dy, c.v);
        if (c.verdict != 2) {
            EXPECT_EQ(got, c.verdict) << c.dx << " " << c.dy << " " << c.v;
        }
        if (got != 0) {
            EXPECT_EQ(got < 0, std::hypot(c.dx, c.dy) < c.v) << c.dx << " " << c.dy << " " << c.v;
        }
    }
    // Steps about as long as the limit, a few ulps either side of it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> angle(0, 6.2831853f), scale(0.001f, 5000.0f);
    for (int i = 0; i < 20000; ++i) {
        const float v = scale(rng), a = angle(rng);
        const float len = v * (1 + (static_cast<int>(rng() % 41) - 20) * 1e-7f);
        const float dx = len * std::cos(a), dy = len * std::sin(a);
        const int got = fillLengthAgainst(dx, dy, v);
        if (got != 0) {
            ASSERT_EQ(got < 0, std::hypot(dx, dy) < v) << dx << " " << dy << " " << v;
        }
    }
}
