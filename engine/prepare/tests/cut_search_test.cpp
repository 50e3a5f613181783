/*
 * Checks how a closed outline is divided into parts along cuts. shapeCutIntoParts and
 * outlineCutSearch run on whole outlines whose point flags say where a cut may start or end; the
 * other tests call one step directly, such as choosing between two cut records, applying a record
 * or splitting at a sharp corner. A piece fresh from a cut has its first and last points on the
 * cut line, so that is where the tests look for cut marks. Input outlines stay with the test,
 * except where pieceSplitOnCutLine hands its own argument back.
 */
#include "engine/prepare/cutsearch.h"

#include "engine/geometry/pointmetric.h"
#include "engine/prepare/cutapply.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/tests/shape_fixture.h"
#include "engine/records/tests/pathpoint_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace preptest;

namespace
{

// Bits of a point's flags: F and T mark vertices where a cut may start or end, C a point at the
// end of a cut already made.
constexpr uint8_t C = MARK_CUT;
constexpr uint8_t F = MARK_CUT_FROM;
constexpr uint8_t T = MARK_CUT_TO;

// Closed outline by default (1006; 1005 is open). The caller must free the node unless it comes
// back inside a result list.
PathNode* nodeOf(const std::vector<PathPoint>& points, int32_t type = 1006)
{
    return nodeNewFromPoints(points.data(), static_cast<int>(points.size()), type, 5);
}

// A 100 x 60 block with a notch from its top edge down to (50, 60 - depth) whose sides leave the
// notch's tip at 30 degrees on either side of the vertical, each arm `arm` long.
std::vector<PathPoint> notchedBlock(float arm)
{
    // Sine and cosine of 30 degrees. An arm of 10 gives dx = 5 and dy = 8.66, so the notch runs
    // from (55, 60) to its tip (50, 51.34) and up to (45, 60). The tip is vertex 4, an index the
    // tests below rely on.
    const float dx = arm * 0.5f;
    const float dy = arm * 0.8660254f;
    return {pt(0, 0),
            pt(100, 0),
            pt(100, 60),
            pt(50 + dx, 60),
            pt(50, 60 - dy, 0, F | T | MARK_CONCAVE | MARK_CORNER),
            pt(50 - dx, 60),
            pt(0, 60)};
}

// Two corners may end a cut but none may start one. The result is still a list, holding a new
// node, so the source is freed separately.
TEST(CutSearch, AnOutlineWithoutCutStartsIsOnePart)
{
    PathNode* square = nodeOf({pt(0, 0, 0, T), pt(10, 0), pt(10, 10, 0, T), pt(0, 10)});
    square->state = 2;
    Owned parts(shapeCutIntoParts(square, 3));
    const std::vector<PathNode*> nodes = parts.nodes();
    ASSERT_EQ(1u, nodes.size());
    EXPECT_NE(square, nodes[0]);
    // The source had state 2, the part comes back with 1. The unary plus gives gtest a plain
    // integer instead of a reference to the member.
    EXPECT_EQ(1, +nodes[0]->state);
    EXPECT_EQ(4, +nodes[0]->path->count);
    nodeFree(square);
}

// These two vertices already share an edge, so a cut between them would separate nothing.
TEST(CutSearch, ABluntStartWithoutTargetsLeavesThePartWhole)
{
    // The only cut start is a right angle; the only cut end is its neighbour.
    PathNode* part = nodeOf({pt(0, 0, 0, F), pt(10, 0, 0, T), pt(10, 10), pt(0, 10)});
    Owned parts(shapeCutIntoParts(part, 3));
    const std::vector<PathNode*> nodes = parts.nodes();
    ASSERT_EQ(1u, nodes.size());
    EXPECT_EQ(1, +nodes[0]->state);
    EXPECT_EQ(0, ptsCountMarked(nodes[0]->path->points, nodes[0]->path->count, F));
    nodeFree(part);
}

// The crossbar spans x = 20 to 60 and y = 40 to 60, so two cuts across its ends separate it from
// the upright bars.
TEST(CutSearch, AnHCutsIntoThreeParts)
{
    // The H's four inner corners start and end cuts.
    const uint8_t inner = F | T | MARK_CONCAVE | MARK_CORNER;
    PathNode* ach = nodeOf({pt(0, 0), pt(20, 0), pt(20, 40, 0, inner), pt(60, 40, 0, inner), pt(60, 0),
                            pt(80, 0), pt(80, 100), pt(60, 100), pt(60, 60, 0, inner), pt(20, 60, 0, inner),
                            pt(20, 100), pt(0, 100)});
    Owned parts(shapeCutIntoParts(ach, 0));
    ASSERT_EQ(3, listCountAll(parts.list));
    int cutEnds = 0;
    for (PathNode* part : parts.nodes()) {
        EXPECT_EQ(1, +part->state);
        cutEnds += ptsCountMarked(part->path->points, part->path->count, C | MARK_TWIN_CUT);
    }
    // Two cuts with two ends each, marked in the parts on both sides: 2 x 2 x 2 = 8.
    EXPECT_EQ(8, cutEnds);
    nodeFree(ach);
}

// In the closed ring the last point lies 0.0045 from the first and goes as a repeat across the
// closing edge, as does one of the two points at the start. In the open path only the 0.009 step
// collapses; the last point stays although it equals the first.
TEST(CutSearch, RepeatedPointsAreDropped)
{
    struct Case {
        int32_t type;
        std::vector<PathPoint> points;
        int count;
    };
    const Case cases[] = {
        {1006, {pt(0, 0), pt(0.005f, 0), pt(10, 0), pt(10, 10), pt(0.004f, 0.002f)}, 3},
        {1005, {pt(0, 0), pt(10, 0), pt(10, 0.009f), pt(0, 0)}, 3},
    };
    for (const Case& c : cases) {
        Path* path = pathFromPoints(c.points.data(), static_cast<int>(c.points.size()), c.type, 0);
        outlineDropRepeats(path);
        EXPECT_EQ(c.count, +path->count) << c.type;
        pathFree(path);
    }
}

// The last argument of recordBetween says whether the cut is square. Squareness outweighs length:
// the first candidate wins although it is 30 long against 10. Between square cuts the shorter wins
// when they lie 1 apart, the longer when they lie 50 apart.
TEST(CutSearch, PreferenceBetweenCuts)
{
    struct Case {
        const char* name;
        CutRecord best, candidate;
        int sharpRule;
        bool candidateWins;
    };
    // Has the same ends as the record it is set against, so its win under the sharp rule cannot
    // come from length.
    CutRecord sharp = recordBetween(pt(0, 0), pt(0, 20), 30.0, 1, 4, 0);
    sharp.edgeCut = 1;
    const Case cases[] = {
        {"square over not square", recordBetween(pt(0, 0), pt(0, 10), 5.0, 1, 4, 0),
         recordBetween(pt(0, 0), pt(0, 30), 50.0, 1, 4, 1), 1, true},
        {"parallel and close: the shorter", recordBetween(pt(0, 0), pt(0, 20), 5.0, 1, 4, 1),
         recordBetween(pt(1, 0), pt(1, 18), 9.0, 1, 4, 1), 1, true},
        {"parallel and close: the shorter best", recordBetween(pt(0, 0), pt(0, 18), 9.0, 1, 4, 1),
         recordBetween(pt(1, 0), pt(1, 20), 5.0, 1, 4, 1), 1, false},
        {"square, far apart: the longer", recordBetween(pt(0, 0), pt(0, 10), 5.0, 1, 4, 1),
         recordBetween(pt(50, 0), pt(50, 25), 9.0, 1, 4, 1), 1, true},
        {"sharp start wins with the rule", recordBetween(pt(0, 0), pt(0, 20), 10.0, 1, 4, 0), sharp, 1, true},
        {"sharp start counts nothing without it", recordBetween(pt(0, 0), pt(0, 20), 10.0, 1, 4, 0), sharp, 0,
         false},
        {"much longer loses", recordBetween(pt(0, 0), pt(0, 10), 30.0, 1, 4, 0),
         recordBetween(pt(0, 0), pt(0, 30), 5.0, 1, 4, 0), 1, false},
    };
    for (const Case& c : cases) {
        CutRecord candidate = c.candidate;
        // side serves as a tag: the candidate gets 1 and the best record is expected to hold 0, so
        // the returned side tells which one was chosen.
        candidate.side = 1;
        const CutRecord chosen = cutChooseBetterPart(&c.best, &candidate, nullptr, c.sharpRule);
        EXPECT_EQ(c.candidateWins ? 1 : 0, +chosen.side) << c.name;
    }
    EXPECT_EQ(1, cutsParallelAndClose(&cases[1].best, &cases[1].candidate));
    EXPECT_EQ(0, cutsParallelAndClose(&cases[3].best, &cases[3].candidate));
}

TEST(CutSearch, ACutAcrossABridgeSeamNeedsOnlyRingDistance)
{
    // Vertices 2 and 5 coincide, as the two ends of a bridge seam do.
    std::vector<PathPoint> ring{pt(0, 0),   pt(10, 0),  pt(10, 10), pt(20, 10),
                                pt(20, 20), pt(10, 10), pt(0, 20)};
    CutRecord best;
    cutRecordInit(&best);
    // The indices are previous, vertex and next of the start, then of the end; the limit for the
    // score follows. Vertices 2 and 5 are three steps apart along the ring, though their distance
    // in the plane is zero.
    ASSERT_EQ(1, cutEvaluate(ring.data(), 7, 1, 2, 3, 4, 5, 6, 65.0, &best));
    EXPECT_EQ(2, +best.fromVertex);
    EXPECT_EQ(5, +best.toVertex);
    // The same pair with a limit below its score is no cut.
    CutRecord none;
    cutRecordInit(&none);
    EXPECT_EQ(0, cutEvaluate(ring.data(), 7, 1, 2, 3, 4, 5, 6, 1.0, &none));
    EXPECT_EQ(1, cutRecordIsEmpty(&none));
    // Applying it moves the two vertices 0.02 apart along their edges before the pieces are made.
    Path* path = pathFromPoints(ring.data(), 7, 1006, 0);
    Owned pieces(outlineApplyCut(path, &best, 0));
    ASSERT_EQ(2, listCountAll(pieces.list));
    // side only decides which vertex is called x. Each is measured against its own old place in
    // ring, so both moves are checked either way.
    const PathPoint x = path->points[best.side == 1 ? 5 : 2];
    const PathPoint y = path->points[best.side == 1 ? 2 : 5];
    EXPECT_NEAR(0.02f, pointDist(x, ring[best.side == 1 ? 5 : 2]), 1e-4);
    EXPECT_NEAR(0.02f, pointDist(y, ring[best.side == 1 ? 2 : 5]), 1e-4);
    for (PathNode* piece : pieces.nodes()) {
        const Path* p = piece->path;
        // Pieces of a single applied cut have state 2, unlike the parts of shapeCutIntoParts,
        // which have 1.
        EXPECT_EQ(2, +piece->state);
        EXPECT_TRUE(p->points[0].flags & (C | MARK_TWIN_CUT));
        EXPECT_TRUE(p->points[p->count - 1].flags & (C | MARK_TWIN_CUT));
        EXPECT_EQ(0, p->points[0].flags & (F | MARK_CORNER));
    }
    pathFree(path);
}

TEST(CutSearch, ASharpNotchWithoutACutIsSplitThreeWaysWhenAllowed)
{
    struct Case {
        const char* name;
        float arm;
        int flags;
        int pieces; // 0: no cut
    };
    const Case cases[] = {
        {"long arms, split allowed", 10.0f, 2, 3},
        {"long arms, split not allowed", 10.0f, 0, 0},
        {"short arms", 1.5f, 2, 0},
    };
    for (const Case& c : cases) {
        // The vector from notchedBlock dies at the end of this statement, so the test depends on
        // pathFromPoints copying the points.
        Path* path = pathFromPoints(notchedBlock(c.arm).data(), 7, 1006, 5);
        ItemList* pieces = outlineCutSearch(path, c.flags);
        if (c.pieces == 0) {
            EXPECT_EQ(nullptr, pieces) << c.name;
        } else {
            Owned owned(pieces);
            ASSERT_EQ(c.pieces, listCountAll(pieces)) << c.name;
            for (PathNode* piece : owned.nodes()) {
                const Path* p = piece->path;
                EXPECT_EQ(5, +p->attribute) << c.name;
                EXPECT_TRUE(p->points[0].flags & C) << c.name;
                EXPECT_TRUE(p->points[p->count - 1].flags & C) << c.name;
            }
        }
        // The search changes the path it is given: the tip loses its start mark whether or not a
        // cut was found.
        EXPECT_EQ(0, path->points[4].flags & F) << c.name;
        pathFree(path);
    }
}

// The split line runs through the tip, across the direction in which the notch opens. Here it is
// the horizontal y = 51.34, which reaches the sides at x = 0 and x = 100 and leaves one piece
// below and one on each side of the notch.
TEST(CutSearch, ASharpCornerSplitStandsOnlyWhenItsLineLeavesTheBodyOnBothSides)
{
    std::vector<PathPoint> block = notchedBlock(10.0f);
    Owned both(outlineSplitAtSharpCorner(block.data(), 7, 3, 4, 5, 0));
    ASSERT_EQ(3, listCountAll(both.list));
    const std::vector<PathPoint> unchanged = notchedBlock(10.0f);
    for (int k = 0; k < 7; ++k) {
        EXPECT_FLOAT_EQ(unchanged[k].x, block[k].x);
        EXPECT_FLOAT_EQ(unchanged[k].y, block[k].y);
    }
    // The line through the corner (0, 0) meets the far side only to its right.
    std::vector<PathPoint> oneSided{pt(-10, 10), pt(0, 0), pt(10, 10), pt(30, -10), pt(30, 30), pt(-10, 30)};
    // At y = 0 the ring is crossed at x = 20 and x = 30 but nowhere left of the corner.
    EXPECT_EQ(nullptr, outlineSplitAtSharpCorner(oneSided.data(), 6, 0, 1, 2, 0));
    EXPECT_EQ(nullptr, outlineSplitAtSharpCorner(block.data(), 3, 2, 1, 0, 0));
}

// A block with a notch from its right side whose tip (50, 50) splits it along a line that comes out
// at 88.5 degrees; bulge adds a point beyond the far side.
std::vector<PathPoint> sideNotch(bool bulge)
{
    const double r = 3.14159265358979 / 180.0;
    const PathPoint tip = pt(50, 50);
    const PathPoint s = pt(static_cast<float>(50 - 10 * std::cos(208.5 * r)),
                           static_cast<float>(50 - 10 * std::sin(208.5 * r)));
    const PathPoint e = pt(static_cast<float>(50 - 10 * std::cos(148.5 * r)),
                           static_cast<float>(50 - 10 * std::sin(148.5 * r)));
    std::vector<PathPoint> ring{pt(0, 0), pt(0, 100), pt(100, 100), pt(100, s.y), s,
                                tip,      e,          pt(100, e.y), pt(100, 0)};
    // The new point becomes vertex 1 and shifts the notch from vertices 4, 5, 6 to 5, 6, 7.
    if (bulge)
        ring.insert(ring.begin() + 1, pt(-5, -20));
    return ring;
}

TEST(CutSearch, ANearlyAxisSplitLineIsSnappedAndABulgeRefusesTheSplit)
{
    std::vector<PathPoint> ring = sideNotch(false);
    Owned pieces(outlineSplitAtSharpCorner(ring.data(), 9, 4, 5, 6, 0));
    ASSERT_EQ(3, listCountAll(pieces.list));
    // A line at 88.5 degrees from (50, 50) would reach y = 0 and y = 100 about 1.3 away from x =
    // 50. Points within 0.01 of x = 50 there show that it was turned upright; the ring has no such
    // vertex of its own.
    int onLine = 0;
    for (PathNode* piece : pieces.nodes())
        for (const PathPoint& p : pointsOf(piece->path))
            if ((p.y < 0.5f || p.y > 99.5f) && std::fabs(p.x - 50) < 0.01f)
                ++onLine;
    EXPECT_GE(onLine, 2);
    std::vector<PathPoint> bulging = sideNotch(true);
    EXPECT_EQ(nullptr, outlineSplitAtSharpCorner(bulging.data(), 10, 5, 6, 7, 0));
}

// The cut line is the closing edge along y = 0, with vertex 3 just above its middle. At 0.03 the
// foot on the line replaces the vertex, giving 4 and 4 points. At 0.05 both halves keep the vertex
// beside the foot, giving 5 and 5. At 0.2 the piece stays whole.
TEST(CutSearch, APieceSplitsOnItsCutLineAtASharpVertexNearIt)
{
    struct Case {
        float distance;
        int headCount, tailCount;
        bool vertexKept;
    };
    for (const Case c : {Case{0.03f, 4, 4, false}, Case{0.05f, 5, 5, true}, Case{0.2f, 7, 0, true}}) {
        PathNode* piece = nodeOf({pt(0, 0, 0, C), pt(0, 40), pt(40, 40), pt(50, c.distance, 0, F), pt(60, 40),
                                  pt(100, 40), pt(100, 0, 0, C)});
        Owned halves(pieceSplitOnCutLine(piece));
        const std::vector<PathNode*> nodes = halves.nodes();
        // The piece itself becomes the first half and is in the list, so the test must not free it
        // again.
        ASSERT_EQ(piece, nodes[0]);
        EXPECT_EQ(c.headCount, +piece->path->count) << c.distance;
        if (c.tailCount == 0) {
            EXPECT_EQ(1u, nodes.size());
            continue;
        }
        ASSERT_EQ(2u, nodes.size());
        const Path* head = piece->path;
        const Path* tail = nodes[1]->path;
        EXPECT_EQ(c.tailCount, +tail->count);
        const PathPoint foot = head->points[head->count - 1];
        EXPECT_NEAR(50.0f, foot.x, 0.001);
        EXPECT_NEAR(0.0f, foot.y, 0.001);
        EXPECT_TRUE(foot.flags & C);
        EXPECT_EQ(0, foot.flags & F);
        EXPECT_FLOAT_EQ(foot.x, tail->points[0].x);
        EXPECT_EQ(c.vertexKept, head->points[head->count - 2].y == c.distance);
    }
}

TEST(CutSearch, AShallowCapIsTrimmedIntoOneRingWhenAllowed)
{
    const std::vector<PathPoint> capped{pt(0, 0), pt(100, 0), pt(105, 10), pt(100, 20), pt(0, 20)};
    CutRecord record;
    cutRecordInit(&record);
    // Filled by hand instead of by a search. The cap has one vertex, so vertex 2 both follows the
    // start and precedes the end.
    record.fromPrev = 0;
    record.fromVertex = 1;
    record.fromNext = 2;
    record.toPrev = 2;
    record.toVertex = 3;
    record.toNext = 4;
    record.side = 1;
    for (int trim : {0, 1}) {
        // Each pass needs a fresh path, because applying a cut can move the path's points.
        Path* path = pathFromPoints(capped.data(), 5, 1006, 0);
        Owned pieces(outlineApplyCut(path, &record, trim));
        ASSERT_EQ(trim ? 1 : 2, listCountAll(pieces.list)) << trim;
        if (trim) {
            const Path* ring = pieces.nodes()[0]->path;
            EXPECT_EQ(5, +ring->count);
            EXPECT_TRUE(ring->points[0].flags & C);
            EXPECT_TRUE(ring->points[4].flags & C);
            EXPECT_EQ(0, ring->points[0].flags & MARK_TWIN_CUT);
        }
        pathFree(path);
    }
}

} // namespace
