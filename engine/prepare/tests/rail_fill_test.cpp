/*
 * Checks how rails, caps and stitch rows are derived from an object's outlines, guide path and
 * markers. The tests build an EngObject, either by hand through Prepared or from a DesignRecord
 * through fillPrepareElement, then call the rail functions and check return values, counts and
 * single coordinates rather than whole point lists. Returned PointF arrays are released with free,
 * path nodes with nodeFree and objects with objFree. The snap limit is state shared between
 * outlinesSetSnapLimit and the snapping calls, so the snapping test depends on the order of its
 * steps.
 */
#include "engine/prepare/railfill.h"

#include "engine/kernels/centrerails.h"
#include "engine/prepare/elemprep.h"
#include "engine/prepare/tests/shape_fixture.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/tests/pathpoint_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace preptest;

namespace
{

// An object holding the given outline nodes (owned) and entry and exit markers.
struct Prepared {
    EngObject* object = objNew();
    explicit Prepared(const std::vector<Ring>& outlines, int kind = 2018, PathNode* guide = nullptr,
                      int32_t type = 1005)
    {
        // The part has to exist before its type can be set. The type is 2018 for objects made from
        // outlines and 2027 for those made from a centre line.
        object->primary = partNew();
        object->primary->type = kind;
        std::vector<PathNode*> nodes;
        for (const Ring& ring : outlines)
            nodes.push_back(nodeNewFromPointsF(ring.data(), static_cast<int>(ring.size()), type, 0));
        const PathPoint entry = pt(2, 3), exit = pt(90, 25);
        // At most the first two nodes are handed over, so callers pass one or two rings. The
        // markers are locals of this constructor; later tests read 2 and 90 back from the object,
        // long after they have gone.
        objSetOutlinesAndMarkers(object, nodes.size() > 0 ? nodes[0] : nullptr,
                                 nodes.size() > 1 ? nodes[1] : nullptr, nullptr, guide, &entry, &exit);
        // The outline nodes now belong to the object, which is why the destructor frees nothing
        // but the object.
        object->ownsOutlines = 1;
    }
    ~Prepared() { objFree(object); }
    // A copy would hold the same object pointer and free it a second time.
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
};

// The line is level at y = 50, so a change of the ratio shows in the y of the rails and comparing
// the first point is enough.
const Ring kCentre{{10, 50}, {200, 50}};

TEST(RailFill, CentreLineRailsNeedAWidthAndClampTheRatio)
{
    Prepared p({kCentre}, 2027);
    PathNode *r1 = nullptr, *r2 = nullptr, *cut = nullptr;
    // Zero width is refused, and the output pointer keeps the null it started with.
    EXPECT_EQ(0, objRailsFromCentreLine(p.object, 0.0f, 0.5f, 0, &r1, &r2, &cut));
    EXPECT_EQ(nullptr, r1);
    // A ratio outside 0..1 is the nearer bound.
    for (const float ratio : {1.5f, -0.5f}) {
        ASSERT_EQ(1, objRailsFromCentreLine(p.object, 20.0f, ratio, 0, &r1, &r2, &cut)) << ratio;
        PathNode *e1 = nullptr, *e2 = nullptr, *ecut = nullptr;
        // The expected rails come from the lower-level function, called with the bound already
        // applied: 1.5 is compared with 1 and -0.5 with 0.
        ASSERT_EQ(1, stitchRailsFromCentreLine(20.0f, ratio > 1 ? 1.0f : 0.0f, 0,
                                               nodeListFirstLive(p.object->outlines), &e1, &e2, &ecut));
        EXPECT_FLOAT_EQ(e1->path->points[0].y, r1->path->points[0].y) << ratio;
        EXPECT_FLOAT_EQ(e2->path->points[0].y, r2->path->points[0].y) << ratio;
        EXPECT_EQ(1003, +cut->path->type);
        // Both calls make new nodes, so all six are freed before the next pass overwrites the
        // pointers.
        for (PathNode* n : {r1, r2, cut, e1, e2, ecut})
            nodeFree(n);
    }
    // The closed flags start at -1, a value the call does not return here, so the 0 expected below
    // must have been written by it.
    int closed1 = -1, closed2 = -1, n1 = 0, n2 = 0, chords = 0;
    PointF *rail1 = nullptr, *rail2 = nullptr, *table = nullptr;
    ASSERT_EQ(1, objRailPiecesFromCentreLine(p.object, 20.0f, 0.5f, 0, &closed1, &rail1, &n1, &closed2,
                                             &rail2, &n2, &table, &chords));
    EXPECT_EQ(0, closed1);
    EXPECT_GE(n1, 2);
    EXPECT_GE(chords, 2);
    // The table stores two points for a chord, so an odd count would leave a chord without its far
    // end.
    EXPECT_EQ(0, chords % 2);
    for (PointF* list : {rail1, rail2, table})
        free(list);
    // Width and ratio are good here; the second outline alone makes the call return 0, because a
    // centre line has to be a single outline.
    Prepared two({kCentre, {{10, 80}, {200, 80}}}, 2027);
    EXPECT_EQ(0, objRailsFromCentreLine(two.object, 20.0f, 0.5f, 0, &r1, &r2, &cut));
}

TEST(RailFill, RailsFromOutlinesNeedACutPath)
{
    Prepared noCut({{{0, 0}, {100, 0}}, {{0, 20}, {100, 20}}});
    Path *first = nullptr, *second = nullptr, *cut = nullptr;
    EXPECT_EQ(0, objOutlinesAndCutPath(noCut.object, &first, &second, &cut));
    // Starting the counts at -1 shows that a failing call still sets them: nA must be 0
    // afterwards, with a left null.
    int aClosed = 0, bClosed = 0, nA = -1, nB = -1;
    PointF *a = nullptr, *b = nullptr;
    EXPECT_EQ(0,
              objRailPiecesFromOutlines(noCut.object, &aClosed, &a, &nA, nullptr, &bClosed, &b, &nB, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, a);
    EXPECT_EQ(0, nA);
    // A stored guide of odd length becomes a chord table of even length.
    const PointF guide[5] = {{0, 0}, {0, 20}, {50, 0}, {50, 20}, {90, 0}};
    Prepared withCut({{{0, 0}, {100, 0}}, {{0, 20}, {100, 20}}}, 2018, nodeNewFromPointsF(guide, 5, 1003, 0));
    ASSERT_EQ(1, objOutlinesAndCutPath(withCut.object, &first, &second, &cut));
    // The cut path itself keeps its five points. Only the table built from it further down is cut
    // to whole pairs, 5 becoming 4.
    EXPECT_EQ(5, +cut->count);
    int chordCount = -1;
    PointF* chords = nullptr;
    // The null arguments are outputs this test does not want; the call has to succeed without
    // them.
    ASSERT_EQ(1, objRailPiecesFromOutlines(withCut.object, &aClosed, &a, &nA, nullptr, &bClosed, &b, &nB,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, &chords, &chordCount,
                                           nullptr));
    EXPECT_EQ(4, chordCount);
    for (PointF* list : {a, b, chords})
        free(list);
    PointF entry{}, exit{};
    // The markers are the ones Prepared stores, (2, 3) and (90, 25).
    ASSERT_EQ(1, objEntryExitPoints(withCut.object, &entry, &exit));
    EXPECT_FLOAT_EQ(90.0f, exit.x);
    EXPECT_EQ(0, objEntryExitPoints(nullptr, &entry, &exit));
}

TEST(RailFill, SnappingActsOnlyWithinTheSnapDistance)
{
    // The top edge lies at y = 20, so the point (50, 23) is 3 away from the outline and (50, 30)
    // is 10 away.
    Nodes outlines({areatest::rectangle(0, 0, 100, 20)});
    struct Case {
        float limit;
        PointF point, expected;
    };
    // The order matters, since the last case relies on the limit of 5 set before it. A limit of 0
    // turns snapping off, 3 is within 5 and snaps, 10 is not and stays. The point 0.005 from the
    // edge is left as it is, so a point practically on the outline does not move.
    const Case cases[] = {
        {0.0f, {50, 23}, {50, 23}},           {5.0f, {50, 23}, {50, 20}},  {5.0f, {50, 30}, {50, 30}},
        {5.0f, {50, 20.005f}, {50, 20.005f}}, {-1.0f, {50, 23}, {50, 20}}, // a negative distance is ignored:
                                                                           // the limit stays 5
    };
    for (const Case& c : cases) {
        outlinesSetSnapLimit(c.limit);
        PointF entry = c.point;
        outlinesSnapEntryExit(outlines.list, &entry, nullptr);
        EXPECT_FLOAT_EQ(c.expected.x, entry.x) << c.limit;
        EXPECT_FLOAT_EQ(c.expected.y, entry.y) << c.limit;
    }
    // The limit is still 5 from the last case. The entry moves 3 down to y = 20 and the exit moves
    // 2 right to x = 0.
    PathPoint entry = pt(50, 23, 41, 0x33), exit = pt(-2, 10, 42, 0x44);
    outlinesSnapEntryExitMarks(outlines.list, &entry, &exit);
    EXPECT_FLOAT_EQ(20.0f, entry.y);
    EXPECT_FLOAT_EQ(0.0f, exit.x);
    EXPECT_EQ(41, entry.kind);
    // Snapping keeps the kind of a mark but clears its flags, here 0x33 and 0x44.
    EXPECT_EQ(0, entry.flags);
    EXPECT_EQ(42, exit.kind);
    EXPECT_EQ(0, exit.flags);
    // With snapping off the position stays at 23, yet the flags are cleared all the same. This
    // also leaves the shared limit at 0 for whatever runs next.
    outlinesSetSnapLimit(0.0f);
    PathPoint still = pt(50, 23, 41, 0x33);
    outlinesSnapEntryExitMarks(outlines.list, &still, nullptr);
    EXPECT_FLOAT_EQ(23.0f, still.y);
    EXPECT_EQ(0, still.flags);
}

} // namespace

namespace
{

// The outputs of objFillRails, freed with the holder.
struct FillRails {
    // The pointers start as null so that the destructor can free them even when a run failed or
    // was never made.
    PointF *a = nullptr, *b = nullptr, *cap1 = nullptr, *cap2 = nullptr, *rows = nullptr;
    int nA = -1, nB = -1, nCap1 = -1, nCap2 = -1, nRows = -1;
    PointF entry{-1, -1}, exit{-1, -1};
    // A holder is good for one successful run, because a second would overwrite the pointers that
    // the destructor has to free. Repeating a run that fails is harmless.
    int run(int kind, EngObject* object, float width = 20.0f)
    {
        return objFillRails(kind, object, width, 0.5f, 0, &a, &nA, &b, &nB, &cap1, &nCap1, &cap2, &nCap2,
                            &rows, &nRows, &entry, &exit);
    }
    ~FillRails()
    {
        for (PointF* p : {a, b, cap1, cap2, rows})
            free(p);
    }
};

TEST(RailFill, FillObjectsGetRailsAndRows)
{
    // Two outlines prepared with the cut path between them.
    DesignRecord* design = designCreate();
    for (const Ring& ring : {Ring{{0, 0}, {300, 0}}, Ring{{0, 60}, {300, 60}}}) {
        PathNode* node = nodeNewFromPointsF(ring.data(), 2, 1005, 0);
        nodeSelect(node);
        designAddItems(design, node, nullptr);
    }
    // The markers sit at opposite corners of the band, so entry x = 0 and exit y = 60 show below
    // that the two were not swapped.
    design->punchEntry = pt(0, 0);
    design->punchExit = pt(300, 60);
    EngObject* pair = objNew();
    pair->primary = partNew();
    pair->primary->type = 2018;
    ASSERT_EQ(1, fillPrepareElement(design, pair));
    FillRails two;
    ASSERT_EQ(1, two.run(2018, pair));
    EXPECT_GE(two.nA, 2);
    EXPECT_GE(two.nB, 2);
    EXPECT_GT(two.nRows, 1);
    // Two separate outlines have no ends to cover. The count must have been set to 0, as it
    // started at -1.
    EXPECT_EQ(0, two.nCap1);
    EXPECT_FLOAT_EQ(0.0f, two.entry.x);
    EXPECT_FLOAT_EQ(60.0f, two.exit.y);
    // The same outlines with a stored guide of odd length: the chord table drops its last point.
    const std::vector<PathPoint> guide{pt(20, 0), pt(20, 60), pt(150, 0), pt(150, 60), pt(280, 0)};
    // The guide is set only now, so that pair was prepared without one and guided is prepared with
    // it from the same outlines.
    design->guidePath = pathFromPoints(guide.data(), 5, 1003, 0);
    EngObject* guided = objNew();
    guided->primary = partNew();
    guided->primary->type = 2018;
    ASSERT_EQ(1, fillPrepareElement(design, guided));
    int aClosed = 0, bClosed = 0, nA = 0, nB = 0, nCut = 0;
    PointF *a = nullptr, *b = nullptr, *cut = nullptr;
    ASSERT_EQ(1, objRailPiecesFromOutlines(guided, &aClosed, &a, &nA, nullptr, &bClosed, &b, &nB, nullptr,
                                           nullptr, nullptr, nullptr, nullptr, &cut, &nCut, nullptr));
    // The point (280, 0) has no partner and is dropped, which leaves the chords at x = 20 and x =
    // 150.
    EXPECT_EQ(4, nCut);
    for (PointF* list : {a, b, cut})
        free(list);
    FillRails odd;
    ASSERT_EQ(1, odd.run(2018, guided));
    EXPECT_GT(odd.nRows, 1);
    objFree(pair);
    objFree(guided);
    designFree(design);
}

TEST(RailFill, OneOutlineWithACutPathGivesRailsCapsAndRows)
{
    // These are two cuts, at x = 5 and x = 95. Both run from y = -5 to 25 and so cross the whole
    // band, which is 20 high. They part the closed outline into two long sides, the rails, and two
    // short ends, the caps.
    const PointF cuts[4] = {{5, -5}, {5, 25}, {95, -5}, {95, 25}};
    Prepared band({areatest::rectangle(0, 0, 100, 20)}, 2018, nodeNewFromPointsF(cuts, 4, 1003, 43), 1006);
    FillRails one;
    ASSERT_EQ(1, one.run(2018, band.object));
    EXPECT_GE(one.nA, 2);
    EXPECT_GE(one.nB, 2);
    EXPECT_GT(one.nRows, 1);
    EXPECT_GE(one.nCap1, 2);
    EXPECT_GE(one.nCap2, 2);
    // Without the optional outputs the caps are released.
    PointF *a = nullptr, *b = nullptr, *rows = nullptr;
    int nA = 0, nB = 0, nRows = 0;
    // Caps, entry and exit are all passed as null here, while rails and rows are still wanted and
    // have to be freed.
    ASSERT_EQ(1, objFillRails(2018, band.object, 20, 0.5f, 0, &a, &nA, &b, &nB, nullptr, nullptr, nullptr,
                              nullptr, &rows, &nRows, nullptr, nullptr));
    for (PointF* list : {a, b, rows})
        free(list);
}

TEST(RailFill, CentreLineFillsNeedAWidthAndEveryFillNeedsMarkers)
{
    Prepared line({kCentre}, 2027);
    FillRails fine;
    ASSERT_EQ(1, fine.run(2027, line.object));
    EXPECT_GT(fine.nRows, 1);
    // The entry is the marker (2, 3) stored by Prepared, not the start of the centre line at x =
    // 10.
    EXPECT_FLOAT_EQ(2.0f, fine.entry.x);
    FillRails flat;
    EXPECT_EQ(0, flat.run(2027, line.object, 0.0f));
    EXPECT_EQ(nullptr, flat.a);
    // The count goes from -1 to 0, so a refused fill still leaves a count that matches its null
    // pointer.
    EXPECT_EQ(0, flat.nRows);
    // This object has no part, outlines or markers, and the fill must return 0 for it just as for
    // a null object.
    EngObject* bare = objNew();
    FillRails none;
    EXPECT_EQ(0, none.run(2018, bare));
    EXPECT_EQ(0, none.run(2018, nullptr));
    objFree(bare);
}

} // namespace
