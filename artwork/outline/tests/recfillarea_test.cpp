#include "artwork/outline/recfill.h"

#include "artwork/outline/recbuild.h"
#include "artwork/outline/recparams.h"
#include "artwork/outline/tests/rectest.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

TEST(RecFillPattern, RowOffsetPatternOfEachKind)
{
    struct Case {
        int kind;
        int16_t v;
        float stitch, offset;
        int size;
        std::vector<int> pattern;
    };
    const Case cases[] = {
        // Column kind: offset / (stitch / e) rounded, taken modulo e.
        {2002, 2, 40.0f, 10.0f, 4, {0, 1, 2, 3, 4, 5, 6, 7}},
        // A negative offset lands in 0..e-1 too.
        {2002, 2, 40.0f, -30.0f, 4, {0, 2, 2, 0, 4, 5, 6, 7}},
        // A stitch length below 0.01 gives no offset.
        {2002, 2, 0.001f, 5.0f, 4, {0, 0, 2, 2, 4, 5, 6, 7}},
        {2002, 6, 40.0f, 5.0f, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {2002, 0, 40.0f, 5.0f, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
        // Other kinds: the count limited to 1..8, rows in order.
        {2003, 12, 40.0f, 5.0f, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {2003, -3, 40.0f, 5.0f, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        StitchParams p{};
        p.staggerCount = c.v;
        p.stitchLength = c.stitch;
        p.extraLength2 = c.offset;
        int8_t pattern[8];
        EXPECT_EQ(c.size, recFillPattern(c.kind, &p, pattern)) << c.kind << " v " << c.v;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(c.pattern[i], pattern[i]) << c.kind << " offset " << c.offset << " at " << i;
    }
    const int8_t three[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(0x01299999u, recPatternWord(three, 3));
}

// A region of n points in the row frame: a low edge of `lowPoints` points along y = 0 and a
// rounded bottom holding the rest, so that it crosses every row once.
std::vector<PointF> region(int lowPoints, int rest)
{
    std::vector<PointF> pts;
    for (int i = 0; i < lowPoints; ++i)
        pts.push_back(PointF{static_cast<float>(i * 10), 0.0f});
    const float width = static_cast<float>((lowPoints - 1) * 10);
    for (int i = 1; i <= rest; ++i) {
        const double a = 3.14159265358979 * i / (rest + 1);
        pts.push_back(PointF{static_cast<float>(width / 2 + width / 2 * std::cos(a)),
                             static_cast<float>(400 * std::sin(a) + (i == 0 ? 0 : 1))});
    }
    return pts;
}

int recordPoints(const OutlineRecord* r)
{
    return r->fill.countA + r->fill.countB;
}

TEST(RecFillSplit, RegionsBecomeRecordsOfAtMost140Points)
{
    struct Case {
        int lowPoints, rest;
        int leastRecords; // at least this many records
    };
    const Case cases[] = {
        {2, 138, 1},   // 140 points: one record
        {2, 139, 2},   // 141 points: split
        {2, 600, 4},   // split again
        {200, 2, 1},   // all of a long low edge stays together: one record, thinned
        {200, 300, 1}, // the halves keep the low edge: ends without recursing for ever
    };
    for (const Case& c : cases) {
        const std::vector<PointF> pts = region(c.lowPoints, c.rest);
        OutlineRecord tmpl;
        recInitFill(&tmpl);
        RecordList list;
        ASSERT_EQ(0, recFillSplitRegion(&list.head, &list.count, &tmpl, pts.data(),
                                        static_cast<int>(pts.size()), 1, 1, 1))
            << c.lowPoints << "+" << c.rest;
        EXPECT_GE(list.count, c.leastRecords) << c.lowPoints << "+" << c.rest;
        if (c.lowPoints == 2 && c.rest == 138) {
            EXPECT_EQ(1, list.count);
        }
        for (int i = 0; i < list.count; ++i) {
            const OutlineRecord* r = list.at(i);
            ASSERT_EQ(kCndFill, r->type);
            EXPECT_LE(recordPoints(r), 140) << c.lowPoints << "+" << c.rest << " record " << i;
            EXPECT_GE(r->fill.countA, 2);
            EXPECT_GE(r->fill.countB, 2);
        }
    }
}

TEST(RecFillSplit, CornersFollowTheStartEdgeAndFlags)
{
    recSetOrigin(0, 0);
    const std::vector<PointF> box = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    struct Case {
        int start, low, high;
        OutlinePoint c0, c2;
    };
    const Case cases[] = {
        {1, 1, 1, {0, 0}, {100, 50}},
        {1, -1, -1, {100, 0}, {0, 50}},
        {0, 1, 1, {0, 50}, {100, 0}},
    };
    for (const Case& c : cases) {
        OutlineRecord tmpl;
        recInitFill(&tmpl);
        RecordList list;
        ASSERT_EQ(0,
                  recFillSplitRegion(&list.head, &list.count, &tmpl, box.data(), 4, c.start, c.low, c.high));
        ASSERT_EQ(1, list.count);
        const OutlineRecord* r = list.at(0);
        EXPECT_EQ(c.c0.x, r->fill.corners[0].x);
        EXPECT_EQ(c.c0.y, r->fill.corners[0].y);
        EXPECT_EQ(c.c2.x, r->fill.corners[2].x);
        EXPECT_EQ(c.c2.y, r->fill.corners[2].y);
        // Side A starts at corner 1, side B ends at corner 0.
        const OutlinePoint* p = recPoints(const_cast<OutlineRecord*>(r));
        EXPECT_EQ(r->fill.corners[1].x, p[0].x);
        EXPECT_EQ(r->fill.corners[0].y, p[r->fill.countA + r->fill.countB - 1].y);
    }
}

// A fill object of the column kind over a closed outline, with stitches from the entry to the exit.
struct FillObject {
    EngObject* o = objNew();
    FillObject(const std::vector<PathPoint>& outline, PathPoint entry, PathPoint exit, float spacing)
    {
        o->primary = partNew();
        o->primary->type = 2002;
        StitchParams& p = o->primary->params;
        p.spacing = spacing;
        p.stitchLength = 40;
        p.runStitchLength = 120;
        p.staggerCount = 2;
        p.angle = 0;
        const PathPoint stitches[2] = {entry, exit};
        o->primary->paths = pathListNew(pathFromPoints(stitches, 2, 1004, 1));
        o->outlines = nodeListNew(nullptr);
        o->ownsOutlines = 1;
        nodeListAppend(o->outlines,
                       nodeNewFromPoints(outline.data(), static_cast<int>(outline.size()), 1006, 0));
    }
    ~FillObject() { objFree(o); }
};

// Inside the polygon or within a unit of its outline.
bool insideOrOn(const std::vector<PathPoint>& poly, float x, float y)
{
    bool in = false;
    const size_t n = poly.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const PathPoint a = poly[i], b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            in = !in;
        const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        const float t =
            len2 > 0 ? std::fmax(0.0f, std::fmin(1.0f, ((x - a.x) * dx + (y - a.y) * dy) / len2)) : 0;
        if (std::hypot(a.x + t * dx - x, a.y + t * dy - y) <= 1.5f)
            return true;
    }
    return in;
}

std::vector<PathPoint> pp(std::vector<PointF> pts)
{
    std::vector<PathPoint> out;
    for (PointF p : pts)
        out.push_back(PathPoint{p.x, p.y, 0, 0});
    return out;
}

TEST(RecFillArea, AreasBecomeFillRecordsWithTravelInside)
{
    recSetOrigin(0, 0);
    // A U shape (two arms, so several regions and travel between them) and a plain square.
    const std::vector<std::vector<PathPoint>> shapes = {
        pp({{0, 0}, {300, 0}, {300, 300}, {200, 300}, {200, 100}, {100, 100}, {100, 300}, {0, 300}}),
        pp({{0, 0}, {400, 0}, {400, 400}, {0, 400}}),
    };
    for (const auto& shape : shapes) {
        FillObject f(shape, PathPoint{10, 290, 0, 0}, PathPoint{290, 290, 0, 0}, 4);
        OutlineRecord tmpl;
        recInitFill(&tmpl);
        RecordList list;
        PathPoint entry{}, exit{};
        const int made = recExportFillArea(&list.head, &list.count, &tmpl, f.o->primary, f.o, &entry, &exit);
        ASSERT_GT(made, 0);
        ASSERT_GT(list.count, 0);
        int fills = 0;
        for (int i = 0; i < list.count; ++i) {
            OutlineRecord* r = list.at(i);
            if (r->type == kCndFill) {
                ++fills;
                EXPECT_LE(recordPoints(r), 140);
                continue;
            }
            ASSERT_EQ(kCndChain, r->type);
            for (int k = 0; k < r->chain.count; ++k) {
                const OutlinePoint p = recPoints(r)[k];
                EXPECT_TRUE(insideOrOn(shape, p.x, p.y)) << "travel point " << p.x << ", " << p.y;
            }
        }
        EXPECT_GE(fills, shape.size() == 8 ? 2 : 1);
    }
}

// A U of two arms 100 wide and 900 long on a base 300 wide and 100 high, filled with rows 4 apart
// along x, stitch length 40 and travel length 120. The fill engine cuts it into three regions:
// the left arm, the base and the right arm; the base touches each arm along the arm's low edge
// (y = 100).
const std::vector<PathPoint> kTallU =
    pp({{0, 0}, {300, 0}, {300, 1000}, {200, 1000}, {200, 100}, {100, 100}, {100, 1000}, {0, 1000}});

// The points of a run record.
std::vector<OutlinePoint> runPoints(OutlineRecord* r)
{
    return std::vector<OutlinePoint>(recPoints(r), recPoints(r) + r->chain.count);
}

void expectPoints(const std::vector<OutlinePoint>& want, const std::vector<OutlinePoint>& got,
                  const char* what)
{
    ASSERT_EQ(want.size(), got.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(want[i].x, got[i].x, 1) << what << " point " << i;
        EXPECT_NEAR(want[i].y, got[i].y, 1) << what << " point " << i;
    }
}

TEST(RecFillArea, TravelRunsThroughTheVisitedRegionsShortened)
{
    recSetOrigin(0, 0);
    recSetLastColour(5);
    // Entry and exit in the base: the base is the whole chain and the arms are its side branches,
    // each filled from its far end toward the base, the left one first.
    FillObject f(kTallU, PathPoint{150, 10, 0, 0}, PathPoint{160, 10, 0, 0}, 4);
    OutlineRecord tmpl;
    recInitFill(&tmpl);
    RecordList list;
    PathPoint entry{}, exit{};
    ASSERT_GT(recExportFillArea(&list.head, &list.count, &tmpl, f.o->primary, f.o, &entry, &exit), 0);
    ASSERT_EQ(6, list.count);
    const int kinds[6] = {kCndChain, kCndFill, kCndChain, kCndFill, kCndChain, kCndFill};
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(kinds[i], list.at(i)->type) << "record " << i;

    // From the entry (on the outline at (150, 0)) through the base into the left arm, crossing
    // their cut at 0.3 of its length from its end nearer in x (x = 70), to the arm's first row at
    // its top (0, 1000). Shortened: the straight line from the entry reaches the arm's travel
    // where it grazes the corner (100, 100) of the gap, at y = 160; from there each kept point is
    // the farthest one no more than twice the travel length away (240). Cut at 120: 179 in two
    // pieces, 240 in three, the last 139 in two.
    std::vector<OutlinePoint> first = {{150, 0}, {110, 80}, {70, 160}};
    for (int16_t y = 240; y <= 880; y = static_cast<int16_t>(y + 80))
        first.push_back(OutlinePoint{70, y});
    first.push_back(OutlinePoint{35, 940});
    first.push_back(OutlinePoint{0, 1000});
    expectPoints(first, runPoints(list.at(0)), "travel into the left arm");

    // The left arm ends at its low edge, whose extent (0..100) starts with the base's (0..300)
    // and ends before it: it is left at the larger-x end, its last row at y = 104. The travel to
    // the right arm crosses into the base at x = 70, runs along the base to the right arm's cut at
    // x = 230 (the base's middle point between the crossings, 20 below their line, is skipped as
    // the line between them stays in the area) and up the right arm: farthest reach 240 at a time
    // from (230, 100), then straight to the arm's first row at (300, 1000).
    std::vector<OutlinePoint> second = {{100, 104}, {70, 100}, {150, 100}, {230, 100}, {250, 218}};
    for (int16_t y = 336; y <= 816; y = static_cast<int16_t>(y + 80))
        second.push_back(OutlinePoint{270, y});
    second.push_back(OutlinePoint{285, 908});
    second.push_back(OutlinePoint{300, 1000});
    expectPoints(second, runPoints(list.at(2)), "travel into the right arm");
    const OutlineRecord* left = list.at(1);
    EXPECT_EQ(0, left->fill.corners[2].x);
    EXPECT_EQ(100, left->fill.corners[3].x);
    EXPECT_EQ(100, left->fill.corners[3].y);

    // The right arm's low edge (200..300) starts after the base's and ends with it: it is left at
    // its smaller-x end. The base, the last region, starts at its high edge from the end nearer
    // the needle (within a row spacing of it) and ends at its low edge at the end nearer the exit.
    expectPoints({{200, 104}, {300, 100}}, runPoints(list.at(4)), "travel into the base");
    const OutlineRecord* base = list.at(5);
    const OutlinePoint corners[4] = {{300, 100}, {0, 100}, {0, 0}, {300, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(corners[k].x, base->fill.corners[k].x) << "base corner " << k;
        EXPECT_EQ(corners[k].y, base->fill.corners[k].y) << "base corner " << k;
    }

    // The area's colour change is on its first record, the travel before the first region; the
    // fill records and the later travel runs carry none.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(i == 0, (list.at(i)->marks & kRecColourChange) != 0) << "record " << i;
}

TEST(RecFillArea, RegionsEndTowardTheNextRegion)
{
    recSetOrigin(0, 0);
    // Walking the U from one arm's far end to the other's: arm, base, arm. The exit corner
    // (corner 3) of the first arm and of the base follow how each region's edge at y = 100 lies
    // against the next region's there. The last arm is left at its outline point nearest the
    // exit, below its far edge: it is cut there, its short part filled last toward the cut, which
    // it leaves at the end nearer the exit.
    struct Case {
        const char* why;
        PathPoint entry, exit;
        int16_t armExitX, baseExitX, lastExitX, lastExitY;
    };
    const Case cases[] = {
        // Left arm 0..100 against the base 0..300: starts with it, ends before it, so it leaves
        // at its larger x. The base covers the right arm (200..300) with the larger overhang on
        // the left: it leaves at its larger x.
        {"left to right", {10, 990, 0, 0}, {290, 990, 0, 0}, 100, 300, 300, 990},
        {"left to right, exit on the right arm's left side",
         {10, 990, 0, 0},
         {205, 950, 0, 0},
         100,
         300,
         200,
         950},
        // Right arm 200..300: starts after the base and ends with it, so it leaves at its smaller
        // x. The base covers the left arm (0..100) with the larger overhang on the right: it
        // leaves at its smaller x.
        {"right to left", {290, 990, 0, 0}, {10, 990, 0, 0}, 200, 0, 0, 990},
    };
    for (const Case& c : cases) {
        FillObject f(kTallU, c.entry, c.exit, 4);
        OutlineRecord tmpl;
        recInitFill(&tmpl);
        RecordList list;
        PathPoint entry{}, exit{};
        ASSERT_GT(recExportFillArea(&list.head, &list.count, &tmpl, f.o->primary, f.o, &entry, &exit), 0)
            << c.why;
        ASSERT_GE(list.count, 4) << c.why;
        ASSERT_EQ(kCndFill, list.at(1)->type) << c.why;
        ASSERT_EQ(kCndFill, list.at(3)->type) << c.why;
        EXPECT_EQ(c.armExitX, list.at(1)->fill.corners[3].x) << c.why;
        EXPECT_EQ(100, list.at(1)->fill.corners[3].y) << c.why;
        EXPECT_EQ(c.baseExitX, list.at(3)->fill.corners[3].x) << c.why;
        EXPECT_EQ(100, list.at(3)->fill.corners[3].y) << c.why;
        const OutlineRecord* last = list.at(list.count - 1);
        ASSERT_EQ(kCndFill, last->type) << c.why;
        EXPECT_EQ(c.lastExitX, last->fill.corners[3].x) << c.why;
        EXPECT_EQ(c.lastExitY, last->fill.corners[3].y) << c.why;
    }
}

TEST(RecFillArea, LargeDenseFillAndFailures)
{
    recSetOrigin(0, 0);
    // 400 x 400 mm at 0.4 mm: thousands of rows in the point buffer.
    {
        FillObject f(pp({{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}}), PathPoint{0, 0, 0, 0},
                     PathPoint{4000, 4000, 0, 0}, 4);
        OutlineRecord tmpl;
        recInitFill(&tmpl);
        RecordList list;
        PathPoint entry{}, exit{};
        EXPECT_GT(recExportFillArea(&list.head, &list.count, &tmpl, f.o->primary, f.o, &entry, &exit), 1000);
        EXPECT_GT(list.count, 0);
    }
    // Missing arguments, no stitches, no outlines.
    OutlineRecord tmpl;
    recInitFill(&tmpl);
    RecordList list;
    PathPoint entry{}, exit{};
    EXPECT_EQ(1, recExportFillArea(&list.head, &list.count, &tmpl, nullptr, nullptr, &entry, &exit));
    FillObject bare(pp({{0, 0}, {100, 0}, {100, 100}}), PathPoint{0, 0, 0, 0}, PathPoint{1, 1, 0, 0}, 4);
    pathListFree(bare.o->primary->paths, pathFree);
    bare.o->primary->paths = nullptr;
    EXPECT_EQ(-1, recExportFillArea(&list.head, &list.count, &tmpl, bare.o->primary, bare.o, &entry, &exit));
    FillObject empty(pp({{0, 0}, {100, 0}, {100, 100}}), PathPoint{0, 0, 0, 0}, PathPoint{1, 1, 0, 0}, 4);
    nodeListFree(empty.o->outlines, [](void* n) { nodeFree(static_cast<PathNode*>(n)); });
    empty.o->outlines = nullptr;
    EXPECT_EQ(-2,
              recExportFillArea(&list.head, &list.count, &tmpl, empty.o->primary, empty.o, &entry, &exit));
    EXPECT_EQ(0, list.count);
}

} // namespace
