#include "engine/areas/fillorder.h"
#include "engine/areas/fillparams.h"
#include "engine/areas/fillregion.h"
#include "engine/areas/fillrows.h"
#include "engine/areas/fillscan.h"
#include "engine/areas/tests/fill_bounds.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/tests/small_stack.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{

FillParams plainParams(float spacing, float stitch, float angle)
{
    FillParams p{};
    p.maxStitchLength = stitch;
    p.minStitchLength = 2.0f;
    p.spare1 = 40.0f;
    p.travelLength = stitch;
    p.rowSpacing = spacing;
    p.rowSpacing2 = spacing;
    p.spare2 = 40.0f;
    p.stitchLength = stitch;
    p.angle = angle;
    p.staggerSteps = 3;
    p.trimMaxPercent = 100;
    p.trimMinPercent = 50;
    p.edgeInsetPercent = 20;
    return p;
}

// A region: contours given as point lists, outer first.
struct Region {
    std::vector<PointF> points;
    std::vector<ContourRecord> contours;
    void add(const std::vector<PointF>& c)
    {
        contours.push_back(
            ContourRecord{1006, static_cast<int32_t>(points.size()), static_cast<int32_t>(c.size())});
        points.insert(points.end(), c.begin(), c.end());
    }
    std::vector<PointF> contour(size_t i) const
    {
        return std::vector<PointF>(points.begin() + contours[i].start,
                                   points.begin() + contours[i].start + contours[i].count);
    }
};

std::vector<PointF> rect(float x0, float y0, float x1, float y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::vector<PointF> scan(const Region& r, PointF s, PointF e, int* result)
{
    PointF* out = nullptr;
    *result = fillScanRegion(static_cast<int32_t>(r.contours.size()), r.contours.data(), r.points.data(), &s,
                             &e, &out);
    std::vector<PointF> v;
    if (*result > 0 && out)
        v.assign(out, out + *result);
    std::free(out);
    return v;
}

float distanceToContour(const std::vector<PointF>& c, PointF p)
{
    float best = 1e30f;
    for (size_t i = 0; i < c.size(); ++i)
        best = std::min(best, geomPointSegmentDistance(c[i], c[(i + 1) % c.size()], p));
    return best;
}

// Where a point lies against the region: inside (or on its outline within tol), or where not.
bool insideRegion(const Region& r, PointF p, float tol)
{
    for (size_t c = 0; c < r.contours.size(); ++c) {
        const std::vector<PointF> k = r.contour(c);
        const bool in = geomPointInPolygon(k.data(), static_cast<int32_t>(k.size()), p.x, p.y) != 0;
        const bool onEdge = distanceToContour(k, p) <= tol;
        if (onEdge)
            continue;
        if (c == 0 && !in)
            return false;
        if (c > 0 && in)
            return false;
    }
    return true;
}

// The properties every fill must have: needle points and the stitches between them inside the
// region (holes never crossed), and no stitch longer than the parameters allow; all measured
// exactly, to the bounds of fill_bounds.h.
void expectSoundFill(const Region& r, const std::vector<PointF>& pts, const FillParams& p, const char* what)
{
    fillbounds::Region g;
    for (size_t c = 0; c < r.contours.size(); ++c)
        g.add(r.contour(c));
    const double limit = std::max(p.stitchLength + p.minStitchLength, p.travelLength);
    const fillbounds::Measure m = fillbounds::measureFill(g, pts.data(), static_cast<int>(pts.size()), limit);
    EXPECT_TRUE(m.holds()) << what << ": point outside " << m.pointOut << ", stitch in a hole " << m.holeDepth
                           << ", outside " << m.outerDepth << ", too long by " << m.tooLong;
}

std::vector<PointF> circle(float cx, float cy, float radius, int n, bool clockwise)
{
    std::vector<PointF> c;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n * (clockwise ? 1 : -1);
        c.push_back(PointF{static_cast<float>(cx + radius * std::cos(a)),
                           static_cast<float>(cy + radius * std::sin(a))});
    }
    return c;
}
} // namespace

TEST(FillScanRegion, RegionsAtAngles)
{
    struct Case {
        const char* name;
        std::vector<std::vector<PointF>> contours;
    };
    const std::vector<Case> cases = {
        {"square", {rect(0, 0, 100, 100)}},
        {"square with hole", {rect(0, 0, 200, 200), rect(60, 70, 130, 120)}},
        {"U shape", {{{0, 0}, {40, 0}, {40, 100}, {80, 100}, {80, 0}, {120, 0}, {120, 150}, {0, 150}}}},
        {"ring", {circle(100, 100, 90, 72, true), circle(100, 100, 40, 36, false)}},
        {"two holes", {rect(0, 0, 300, 160), rect(40, 40, 100, 120), rect(180, 50, 250, 120)}},
        // Travel through large pieces resamples long outlines.
        {"large square with a hole", {rect(0, 0, 1500, 1500), rect(400, 500, 1100, 900)}},
    };
    for (const Case& c : cases) {
        for (float angle : {0.0f, 45.0f, 90.0f, 135.0f}) {
            FillParams p = plainParams(4, 30, angle);
            fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
            Region r;
            for (const auto& k : c.contours)
                r.add(k);
            int n = 0;
            const PointF s = r.points[0];
            const PointF e = r.points[2];
            std::vector<PointF> pts = scan(r, s, e, &n);
            std::string what = std::string(c.name) + " at " + std::to_string(angle);
            ASSERT_GT(n, 10) << what;
            expectSoundFill(r, pts, *fillGetParams(), what.c_str());
            EXPECT_NEAR(pts[0].x, s.x, 0.05) << what;
            EXPECT_NEAR(pts[0].y, s.y, 0.05) << what;
        }
    }
}
TEST(FillScanRegion, RowsAtTheDensityAsked)
{
    for (float spacing : {3.0f, 4.0f, 7.5f}) {
        FillParams p = plainParams(spacing, 30, 0);
        fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
        Region r;
        r.add(rect(0, 0, 150, 120));
        int n = 0;
        std::vector<PointF> pts = scan(r, PointF{0, 0}, PointF{150, 120}, &n);
        ASSERT_GT(n, 10);
        // Heights with more than two needle points are rows; they are spacing apart.
        std::map<int, int> perRow;
        for (const PointF& q : pts)
            ++perRow[static_cast<int>(std::lround(q.y * 100))];
        std::vector<float> rows;
        for (const auto& kv : perRow)
            if (kv.second > 2)
                rows.push_back(kv.first / 100.0f);
        ASSERT_GT(rows.size(), 10u) << spacing;
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_NEAR(rows[i] - rows[i - 1], spacing, 0.02) << spacing;
        EXPECT_LE(rows.front(), spacing + 0.02);
        EXPECT_GE(rows.back(), 120 - spacing - 0.02);
    }
}

TEST(FillScanRegion, ConcaveStarWithHolesAndCrescent)
{
    std::vector<PointF> star;
    for (int i = 0; i < 10; ++i) {
        const double a = 3.14159265358979 * i / 5;
        const float rr = i % 2 ? 180.0f : 420.0f;
        star.push_back(
            PointF{static_cast<float>(500 + rr * std::sin(a)), static_cast<float>(500 - rr * std::cos(a))});
    }
    std::vector<PointF> crescent;
    for (int i = 0; i <= 40; ++i) {
        const double a = 3.14159265358979 * i / 40;
        crescent.push_back(
            PointF{static_cast<float>(300 + 250 * std::cos(a)), static_cast<float>(300 + 250 * std::sin(a))});
    }
    for (int i = 39; i >= 1; --i) {
        const double a = 3.14159265358979 * i / 40;
        crescent.push_back(
            PointF{static_cast<float>(300 + 250 * std::cos(a)), static_cast<float>(300 + 190 * std::sin(a))});
    }
    struct Case {
        const char* name;
        std::vector<std::vector<PointF>> contours;
    };
    const std::vector<Case> cases = {
        {"star with holes", {star, circle(500, 500, 60, 24, false), rect(470, 200, 530, 260)}},
        {"crescent", {crescent}},
        {"thin sliver", {{{0, 0}, {300, 0}, {300, 3.5f}, {0, 3.5f}}}},
    };
    for (const Case& c : cases) {
        for (float angle : {0.0f, 45.0f, 90.0f, 135.0f}) {
            FillParams p = plainParams(4, 35, angle);
            fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
            Region r;
            for (const auto& k : c.contours)
                r.add(k);
            int n = 0;
            std::vector<PointF> pts = scan(r, r.points[0], r.points[3], &n);
            std::string what = std::string(c.name) + " at " + std::to_string(angle);
            ASSERT_GE(n, 2) << what;
            expectSoundFill(r, pts, *fillGetParams(), what.c_str());
        }
    }
}

TEST(FillScanRegion, RegionThinnerThanOneRowGivesStartAndEnd)
{
    FillParams p = plainParams(3, 30, 0);
    fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
    Region r;
    r.add(rect(0, 0, 100, 3));
    int n = 0;
    std::vector<PointF> pts = scan(r, PointF{10, 1}, PointF{90, 2}, &n);
    ASSERT_EQ(n, 2);
    EXPECT_NEAR(pts[0].x, 10, 0.02);
    EXPECT_NEAR(pts[0].y, 1, 0.02);
    EXPECT_NEAR(pts[1].x, 90, 0.02);
    EXPECT_NEAR(pts[1].y, 2, 0.02);
    Region taller;
    taller.add(rect(0, 0, 100, 3.1f));
    pts = scan(taller, PointF{0, 0}, PointF{100, 3.1f}, &n);
    EXPECT_GT(n, 2);
}

TEST(FillScanRegion, ErrorCodesFromTheirInputs)
{
    FillParams p = plainParams(4, 30, 0);
    fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
    struct Case {
        const char* name;
        std::vector<std::vector<PointF>> contours;
        int expected;
    };
    const std::vector<Case> cases = {
        {"horizontal line", {{{0, 10}, {50, 10}, {100, 10}}}, -kFillErrFlat},
        {"vertical line", {{{10, 0}, {10, 50}, {10, 100}}}, -kFillErrFlat},
        {"single point", {{{10, 10}}}, -kFillErrFlat},
        {"hole outside the outer contour",
         {rect(0, 0, 100, 100), rect(200, 20, 260, 80)},
         -kFillErrHoleBridge},
        {"region beyond the output limit", {rect(0, 0, 4.0e6f, 4.0e6f)}, -kFillErrMemory},
    };
    for (const Case& c : cases) {
        Region r;
        for (const auto& k : c.contours)
            r.add(k);
        int n = 0;
        scan(r, r.points[0], r.points.back(), &n);
        EXPECT_EQ(n, c.expected) << c.name;
        EXPECT_EQ(fillLastError(), -c.expected) << c.name;
    }
    // Nothing to fill: no contour, or contours without points.
    PointF s{0, 0}, e{1, 1};
    PointF* out = reinterpret_cast<PointF*>(&s);
    EXPECT_EQ(fillScanRegion(0, nullptr, nullptr, &s, &e, &out), 0);
    EXPECT_EQ(out, nullptr);
    ContourRecord empty{1006, 0, 0};
    EXPECT_EQ(fillScanRegion(1, &empty, &s, &s, &e, &out), 0);
}

TEST(FillScanRegion, MoreThanFiveHundredPiecesIsRefused)
{
    // A comb whose teeth hang down: every tooth is a piece of its own.
    FillParams p = plainParams(4, 30, 0);
    fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
    std::vector<PointF> comb;
    const int teeth = 510;
    comb.push_back(PointF{0, 0});
    comb.push_back(PointF{teeth * 20.0f, 0});
    for (int t = teeth - 1; t >= 0; --t) {
        comb.push_back(PointF{t * 20.0f + 12, 50});
        comb.push_back(PointF{t * 20.0f + 12, 100});
        comb.push_back(PointF{t * 20.0f + 4, 100});
        comb.push_back(PointF{t * 20.0f + 4, 50});
    }
    comb.push_back(PointF{0, 50});
    Region r;
    r.add(comb);
    int n = 0;
    scan(r, PointF{0, 0}, PointF{0, 50}, &n);
    EXPECT_EQ(n, -kFillErrTooManyPieces);
}

// A tall strip with a column of small holes: each hole splits the rows beside it into a left and a
// right piece between two whole-width pieces, so the pieces form one long chain (481 of them, under
// the limit). The order of the pieces goes from the start to the end along that chain, or, with
// the start and the end in one piece, visits the whole chain from there. Neither may need stack in
// proportion to the pieces: generated on a thread with a small stack.
TEST(FillScanRegion, LongChainOfPiecesOnASmallStack)
{
    const int holes = 249;
    Region r;
    r.add(rect(0, 0, 10, holes * 4.0f + 4));
    for (int h = 0; h < holes; ++h)
        r.add({{4, h * 4.0f + 2}, {4, h * 4.0f + 3}, {6, h * 4.0f + 3}, {6, h * 4.0f + 2}});
    struct Run {
        const Region* region = nullptr;
        PointF start{0, 0}, end{0, 0};
        int result = 0;
        std::vector<PointF> points;
    };
    const PointF bottom{0, 0}, top{10, holes * 4.0f + 4}, nearBottom{10, 0.5f};
    for (PointF end : {top, nearBottom}) {
        SCOPED_TRACE(end.y);
        Run run;
        run.region = &r;
        run.start = bottom;
        run.end = end;
        runOnSmallStack(64 * 1024, [&run] {
            FillParams p = plainParams(0.4f, 3, 0);
            fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
            run.points = scan(*run.region, run.start, run.end, &run.result);
        });
        ASSERT_GT(run.result, 0);
        expectSoundFill(r, run.points, plainParams(0.4f, 3, 0), "chain of pieces");
    }
}

TEST(FillScanRegion, MidLineModeFourSwapsTheSpacingsEachScan)
{
    FillParams p = plainParams(3, 30, 0);
    p.rowSpacing2 = 6;
    p.midLineMode = 4;
    fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
    Region r;
    r.add(rect(0, 0, 100, 60));
    int n = 0;
    scan(r, PointF{0, 0}, PointF{100, 60}, &n);
    EXPECT_FLOAT_EQ(fillGetParams()->rowSpacing, 6.0f);
    scan(r, PointF{0, 0}, PointF{100, 60}, &n);
    EXPECT_FLOAT_EQ(fillGetParams()->rowSpacing, 3.0f);
}

// Style 9 lays the rows of its table in a region thinner than the larger spacing, which mid-line
// mode 4 makes the row spacing: a 13 x 3 mm strip with spacings of 1.5 and 4 mm gets its middle
// row, and in every direction at least one row.
TEST(FillScanRegion, TableRowsOfAStripThinnerThanTheRowSpacing)
{
    for (int16_t mode : {4, 1, 2, 3}) {
        FillParams p = plainParams(15, 20, 0);
        p.rowSpacing2 = 40;
        p.midLineMode = mode;
        fillSetParams(9, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
        Region r;
        r.add(rect(0, 0, 130, 30));
        int n = 0;
        std::vector<PointF> pts = scan(r, PointF{0, 0}, PointF{130, 30}, &n);
        std::string what = "mode " + std::to_string(mode);
        ASSERT_GT(n, 2) << what;
        // A row: points of one height spanning the strip.
        float least = 1e9f, most = -1e9f;
        for (const PointF& q : pts)
            if (std::fabs(q.y - pts[n / 2].y) < 0.01f) {
                least = std::min(least, q.x);
                most = std::max(most, q.x);
            }
        EXPECT_GT(most - least, 100) << what;
        expectSoundFill(r, pts, *fillGetParams(), what.c_str());
    }
}

TEST(FillScanRegion, StylesProduceSoundFills)
{
    const float positions[] = {0, 10, 25, 5, 20};
    const int16_t counts[] = {3, 2};
    const int16_t starts[] = {0, 3};
    Region r;
    r.add(rect(0, 0, 200, 200));
    r.add(rect(60, 70, 130, 120));
    for (int style : {1, 3, 4, 5, 9, 10}) {
        FillParams p = plainParams(4, 30, 30);
        p.sideInsetPercent = 10;
        p.midLineMode = 3;
        p.rowSpacing2 = 8;
        fillSetParams(style, &p, 40, 2, counts, starts, positions, 0, 0);
        int n = 0;
        std::vector<PointF> pts = scan(r, r.points[0], r.points[2], &n);
        std::string what = "style " + std::to_string(style);
        ASSERT_GT(n, 10) << what;
        FillParams checked = *fillGetParams();
        checked.stitchLength = std::max(checked.stitchLength, 40.0f); // pattern gaps up to one repeat
        expectSoundFill(r, pts, checked, what.c_str());
    }
}

TEST(FillScanRegion, StyleEightWithoutGridWalkFailsClearly)
{
    FillParams p = plainParams(4, 30, 0);
    fillSetParams(8, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
    Region r;
    r.add(rect(0, 0, 100, 100));
    int n = 0;
    scan(r, PointF{0, 0}, PointF{100, 100}, &n);
    EXPECT_EQ(n, -kFillErrGridWalk);
    fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
}

TEST(FillScanRegion, RowEndRecordingOfStyleFive)
{
    FillParams p = plainParams(4, 30, 0);
    p.trimMaxPercent = 100;
    p.trimMinPercent = 100; // no cut: the rows span the whole width
    fillSetParams(5, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
    fillSetRowEndRecording(1);
    Region r;
    r.add(rect(0, 0, 100, 40));
    int n = 0;
    scan(r, PointF{0, 0}, PointF{100, 40}, &n);
    ASSERT_GT(n, 0);
    int32_t count = 0;
    PointF* ends = fillTakeRowEnds(&count);
    ASSERT_NE(ends, nullptr);
    ASSERT_EQ(count % 2, 0);
    const int rows = count / 2;
    EXPECT_GE(rows, 8);
    for (int i = 0; i < rows; ++i) {
        EXPECT_LT(ends[i].x, ends[count - 1 - i].x); // left end, then its right end from the back
        EXPECT_FLOAT_EQ(ends[i].y, ends[count - 1 - i].y);
        if (i > 0) {
            EXPECT_GT(ends[i].y, ends[i - 1].y); // left ends top to bottom
        }
    }
    std::free(ends);
    EXPECT_EQ(fillTakeRowEnds(&count), nullptr);
    EXPECT_EQ(count, 0);
    fillSetRowEndRecording(0);
    fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
}

TEST(FillScanRegion, EntersAtTheSnappedStartAndEndsNearTheExit)
{
    struct Case {
        PointF start, end;
        PointF snapped; // where the start lies on the outline
    };
    const Case cases[] = {
        {{0, 0}, {100, 100}, {0, 0}},    {{100, 0}, {0, 100}, {100, 0}},
        {{40, -1}, {100, 100}, {40, 0}}, // snapped onto the top edge as a new vertex
        {{1.5f, 0}, {0, 100}, {0, 0}},   // within 2.5 of a vertex: that vertex
        {{0, 100}, {100, 0}, {0, 100}},  // from the bottom upwards
    };
    for (const Case& c : cases) {
        FillParams p = plainParams(4, 30, 0);
        fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
        Region r;
        r.add(rect(0, 0, 100, 100));
        int n = 0;
        std::vector<PointF> pts = scan(r, c.start, c.end, &n);
        ASSERT_GT(n, 10);
        EXPECT_NEAR(pts[0].x, c.snapped.x, 0.02);
        EXPECT_NEAR(pts[0].y, c.snapped.y, 0.02);
        // The fill ends with the row nearest the exit, at the row end on the exit's side.
        EXPECT_NEAR(pts[n - 1].x, c.end.x, 0.02);
        EXPECT_LE(std::fabs(pts[n - 1].y - c.end.y), p.rowSpacing + 0.02);
    }
}

// With the end travel on, a scan goes on from its last row to the end point through the region:
// the scan without it, then a travel that stays inside, round holes, at the travel length.
TEST(FillScanRegion, EndTravelReachesTheEndPointInside)
{
    struct Case {
        const char* what;
        std::vector<std::vector<PointF>> contours;
        PointF start, end;
        float angle;
    };
    const Case cases[] = {
        {"to the middle of a side", {rect(0, 0, 300, 300)}, {0, 0}, {300, 150}, 0},
        {"round a hole", {rect(0, 0, 300, 300), rect(100, 100, 200, 200)}, {150, 0}, {150, 300}, 90},
        {"out of a notch",
         {{{0, 0}, {300, 0}, {300, 300}, {200, 300}, {200, 100}, {100, 100}, {100, 300}, {0, 300}}},
         {0, 0},
         {150, 100},
         0},
        {"a triangle at an angle",
         {{{870.7f, 1033.8f}, {867.1f, 1014.5f}, {998.2f, 990.3f}}},
         {870.7f, 1033.8f},
         {867.1f, 1014.5f},
         203},
    };
    for (const Case& c : cases) {
        FillParams p = plainParams(4.7f, 60, c.angle);
        p.travelLength = 30;
        fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
        Region r;
        for (const std::vector<PointF>& k : c.contours)
            r.add(k);
        int without = 0, with = 0;
        const std::vector<PointF> rows = scan(r, c.start, c.end, &without);
        fillSetEndTravel(1);
        const std::vector<PointF> pts = scan(r, c.start, c.end, &with);
        fillSetEndTravel(0);
        ASSERT_GT(without, 2) << c.what;
        ASSERT_GT(with, without) << c.what;
        for (int i = 0; i + 1 < without; ++i)
            EXPECT_TRUE(pts[i].x == rows[i].x && pts[i].y == rows[i].y) << c.what << " " << i;
        EXPECT_NEAR(pts[with - 1].x, c.end.x, 0.02) << c.what;
        EXPECT_NEAR(pts[with - 1].y, c.end.y, 0.02) << c.what;
        expectSoundFill(r, pts, *fillGetParams(), c.what);
        // The switch is off again: the scan ends with its rows.
        int again = 0;
        scan(r, c.start, c.end, &again);
        EXPECT_EQ(again, without) << c.what;
    }
}

TEST(FillScanRegion, RandomRegionsWithHolesAreFilledSoundly)
{
    // Star-shaped outlines with random radii and up to four random holes that lie well inside,
    // at random angles (every other one a multiple of 45 degrees, where vertices meet rows).
    random15Seed(5);
    for (int iter = 0; iter < 50; ++iter) {
        Region r;
        const int n = 5 + random15Next() % 30;
        std::vector<PointF> outer;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * 3.14159265358979 * i / n;
            const float radius = 60 + random15Next() % 440;
            outer.push_back(PointF{std::round(static_cast<float>(500 + radius * std::cos(a))),
                                   std::round(static_cast<float>(500 + radius * std::sin(a)))});
        }
        r.add(outer);
        const int holes = random15Next() % 5;
        for (int h = 0; h < holes; ++h) {
            const float cx = 500 + (random15Next() % 200) - 100 + 300 * h,
                        cy = 500 + (random15Next() % 200) - 100;
            const int m = 3 + random15Next() % 8;
            std::vector<PointF> hole;
            for (int i = 0; i < m; ++i) {
                const double a = 2 * 3.14159265358979 * i / m;
                const float radius = 20 + random15Next() % 40;
                hole.push_back(PointF{static_cast<float>(cx + radius * std::cos(a)),
                                      static_cast<float>(cy + radius * std::sin(a))});
            }
            bool clear = true;
            for (int i = 0; i < m && clear; ++i) {
                clear = insideRegion(r, hole[i], 0) && distanceToContour(r.contour(0), hole[i]) > 3;
                for (size_t c = 0; c < r.contours.size() && clear; ++c) {
                    const std::vector<PointF> k = r.contour(c);
                    for (size_t q = 0; q < k.size() && clear; ++q) {
                        PointF x;
                        const PointF a = hole[i], b = hole[(i + 1) % m], u = k[q], v = k[(q + 1) % k.size()];
                        clear = !geomSegmentCrossing(a.x, a.y, b.x, b.y, u.x, u.y, v.x, v.y, &x) &&
                                geomPointSegmentDistance(u, v, a) > 3;
                    }
                }
            }
            if (clear)
                r.add(hole);
        }
        FillParams p = plainParams(4, 40, 0);
        p.angle = (iter % 2) ? static_cast<float>(random15Next() % 180) : 45.0f * (random15Next() % 4);
        fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
        int count = 0;
        const std::vector<PointF> pts = scan(r, outer[0], outer[n / 2], &count);
        const std::string what = "region " + std::to_string(iter);
        ASSERT_GT(count, 2) << what;
        expectSoundFill(r, pts, *fillGetParams(), what.c_str());
    }
}

TEST(FillScanRegion, RegionsFoundByRandomTesting)
{
    struct Case {
        const char* name;
        std::vector<std::vector<PointF>> contours;
    };
    const std::vector<Case> cases = {
        // The ray from the hole's lowest vertex touches an outer vertex from above.
        {"bridge to a touching vertex",
         {{{583, 500}, {777, 555}, {914, 671}, {586, 558}, {758, 758}, {576, 613}, {531, 575}, {567, 836},
           {500, 946}, {406, 972}, {338, 891}, {263, 855}, {441, 559}, {245, 671}, {260, 599}, {421, 516},
           {343, 500}, {98, 420},  {325, 428}, {395, 430}, {422, 422}, {352, 279}, {453, 387}, {446, 227},
           {500, 224}, {581, 92},  {598, 264}, {728, 158}, {802, 198}, {834, 277}, {768, 389}, {872, 426}},
          {{537, 410}, {511, 430}, {472, 410}, {511, 381}}}},
        // A travel from a row end on the outline to the tip of a spike must not cut across outside.
        {"travel to a spike's tip",
         {{{855, 500}, {700, 551}, {739, 632}, {652, 643}, {760, 909}, {571, 718}, {504, 566},
           {425, 895}, {447, 612}, {265, 784}, {133, 767}, {389, 544}, {199, 538}, {360, 482},
           {437, 475}, {375, 409}, {307, 267}, {449, 391}, {449, 232}, {513, 291}, {523, 428},
           {740, 122}, {828, 192}, {561, 466}, {588, 477}}}},
    };
    for (const Case& c : cases) {
        FillParams p = plainParams(4, 40, 0);
        fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
        Region r;
        for (const auto& k : c.contours)
            r.add(k);
        int n = 0;
        const std::vector<PointF> pts = scan(r, r.points[0], r.points[r.contours[0].count / 2], &n);
        ASSERT_GT(n, 2) << c.name;
        expectSoundFill(r, pts, *fillGetParams(), c.name);
    }
}

TEST(FillScanRegion, RowsOfEqualHolesAtOneHeight)
{
    // Holes of one shape side by side share the heights of all their vertices.
    for (float angle : {0.0f, 90.0f}) {
        FillParams p = plainParams(4, 40, angle);
        fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
        Region r;
        r.add(circle(400, 400, 380, 48, true));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.add(circle(200 + 200.0f * i, 200 + 200.0f * j, 50, 12, false));
        int n = 0;
        const std::vector<PointF> pts = scan(r, r.points[0], r.points[24], &n);
        const std::string what = "angle " + std::to_string(angle);
        ASSERT_GT(n, 100) << what;
        expectSoundFill(r, pts, *fillGetParams(), what.c_str());
    }
}

TEST(FillScanRegion, EntryGapLeavesABandAroundAnExitAmongTheRows)
{
    for (int16_t gap : {0, 2}) {
        FillParams p = plainParams(4, 30, 0);
        p.entryGapRows = gap;
        fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
        Region r;
        r.add(rect(0, 0, 100, 100));
        int n = 0;
        const std::vector<PointF> pts = scan(r, PointF{0, 0}, PointF{100, 50}, &n);
        ASSERT_GT(n, 10);
        expectSoundFill(r, pts, *fillGetParams(), "entry gap");
        std::map<int, int> perRow;
        for (const PointF& q : pts)
            ++perRow[static_cast<int>(std::lround(q.y * 100))];
        int rowsInBand = 0;
        for (const auto& kv : perRow)
            if (kv.second > 2 && kv.first > 4650 && kv.first < 5350)
                ++rowsInBand;
        if (gap == 0) {
            EXPECT_GT(rowsInBand, 0);
        } else {
            EXPECT_EQ(rowsInBand, 0); // a band of 2 x 4 around the exit height stays free
        }
    }
}

TEST(FillScanRegion, OutlineFollowingAndExactRowEndsStayInside)
{
    Region r;
    r.add({{0, 0}, {200, 0}, {200, 40}, {60, 60}, {200, 80}, {200, 160}, {0, 160}, {50, 80}});
    for (int follow : {0, 1}) {
        for (int exact : {0, 1}) {
            for (float angle : {0.0f, 90.0f}) {
                FillParams p = plainParams(4, 30, angle);
                fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, follow, exact);
                int n = 0;
                const std::vector<PointF> pts = scan(r, r.points[0], r.points[5], &n);
                const std::string what = "follow " + std::to_string(follow) + " exact " +
                                         std::to_string(exact) + " angle " + std::to_string(angle);
                ASSERT_GT(n, 10) << what;
                expectSoundFill(r, pts, *fillGetParams(), what.c_str());
            }
        }
    }
    FillParams p = plainParams(4, 30, 0);
    fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
}

TEST(FillScanRegion, NonFiniteAndHugeCoordinatesFailCleanly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<PointF> contour;
        int expected; // 1: any count without a crash
    };
    const Case cases[] = {
        {"infinite x", {{0, 0}, {100, 0}, {100, 100}, {inf, 50}, {0, 100}}, -kFillErrMemory},
        {"huge width", {{0, 0}, {1e30f, 0}, {1e30f, 100}, {0, 100}}, -kFillErrMemory},
        {"not a number", {{0, 0}, {100, 0}, {100, 100}, {nan, 50}, {0, 100}}, 1},
        {"bow tie", {{0, 0}, {100, 0}, {0, 100}, {100, 100}}, 1},
    };
    for (int style : {1, 2, 3, 4, 5, 6, 7, 9}) {
        FillParams p = plainParams(4, 30, 30);
        p.stitchShift = style == 4 ? inf : 0;
        const float positions[] = {0, 10};
        const int16_t counts[] = {2};
        const int16_t starts[] = {0};
        fillSetParams(style, &p, 30, 1, counts, starts, positions, 1, 0);
        for (const Case& c : cases) {
            Region r;
            r.add(c.contour);
            int n = 0;
            scan(r, c.contour[0], c.contour[2], &n);
            if (c.expected == 1) {
                EXPECT_GE(n, -kFillErrTooManyPieces) << c.name << " style " << style;
            } else {
                EXPECT_EQ(n, c.expected) << c.name << " style " << style;
            }
        }
    }
    FillParams p = plainParams(4, 30, 0);
    fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
}

TEST(FillScanRegion, PointsAroundTheOriginAreHundredthsAndNoneTinyBelowZero)
{
    // Rows and stitches that cross the axes at odd spacings and angles: every coordinate comes out
    // a whole number of hundredths, and none lies between -0.01 and 0 (those are made 0).
    Region r;
    r.add(rect(-50, -40, 45, 55));
    r.add(rect(-0.004f, -0.006f, 20, 20));
    for (float angle : {0.0f, 17.0f, 45.0f, 90.0f, 135.0f}) {
        FillParams p = plainParams(0.37f, 3.3f, angle);
        fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
        int n = 0;
        const std::vector<PointF> pts = scan(r, r.points[0], r.points[2], &n);
        ASSERT_GT(n, 100) << angle;
        for (const PointF& q : pts) {
            for (float v : {q.x, q.y}) {
                EXPECT_FALSE(v < 0 && v > -0.01f) << angle << ": " << v;
                EXPECT_EQ(v, static_cast<float>(std::round(v * 100.0) / 100.0)) << angle << ": " << v;
            }
        }
    }
}

TEST(FillCleanContours, KeepsAPointExactlyWhenItLiesOffTheLineOfItsNeighbours)
{
    // A point between two others (all farther apart than 0.8) is kept when it lies more than 0.02
    // from the segment joining them, as geomPointSegmentDistance measures it, and dropped
    // otherwise. Swept finely across the limit and past the distances decided in double
    // precision, for slanted segments, segments nearly along an axis (measured as along it) and
    // far from the origin, where single precision is coarse. The outline ends at the segment's end
    // or turns a corner there (the points then taken two at a time where both are surely kept).
    struct Case {
        const char* name;
        PointF from, to; // the segment; the middle point is pushed off its midpoint sideways
        PointF push;     // unit direction of the push
    };
    const Case cases[] = {
        {"slanted", {0, 0}, {1.6f, 1.2f}, {-0.6f, 0.8f}},
        {"slanted far out", {3900, 3890}, {3901.6f, 3891.2f}, {0.6f, -0.8f}},
        {"steep", {5, 5}, {5.05f, 7}, {1, 0}},
        {"nearly vertical", {2, 2}, {2.009f, 4}, {-1, 0}},
        {"nearly vertical far out", {-3900, 100}, {-3899.991f, 102}, {1, 0}},
        {"nearly horizontal", {2, 2}, {4, 2.009f}, {0, -1}},
        {"flat far out", {1000, -3900}, {1002, -3899.95f}, {0, 1}},
    };
    for (const Case& c : cases) {
        for (int step = 0; step <= 120; ++step) {
            const float h = step * 0.001f;
            const PointF mid{(c.from.x + c.to.x) / 2 + h * c.push.x, (c.from.y + c.to.y) / 2 + h * c.push.y};
            const PointF pts[] = {c.from, mid, c.to, {c.to.x + c.push.x, c.to.y + c.push.y}};
            const bool kept = geomPointSegmentDistance(c.from, c.to, mid) > 0.02f;
            for (int count : {3, 4}) {
                const ContourRecord contour{1005, 0, count};
                PointF* out = nullptr;
                ContourRecord* refs = nullptr;
                int32_t nc = 0, np = 0;
                ASSERT_EQ(fillCleanContours(pts, &contour, 1, 0, &out, &refs, &nc, &np), 1);
                EXPECT_EQ(np, kept ? count : count - 1) << c.name << " pushed " << h << " of " << count;
                std::free(out);
                std::free(refs);
            }
        }
    }
}
