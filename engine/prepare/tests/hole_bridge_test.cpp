/*
 * Checks how the holes of a shape are joined to their surrounding outline by bridges, and how
 * single bridge records are scored, tested and compared. The first three tests take one path: a
 * shape is built from rings, prepare orients it and sets its concave marks, shapeBridgeHoles
 * returns a new list, and the point counts and flag bits of that list are checked. Preparation has
 * to come before bridging. The later tests fill cut records by hand and call the record functions
 * directly, so they need no shape at all.
 */
#include "engine/prepare/holebridge.h"

#include "engine/prepare/outlinesimplify.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/shapeholes.h"
#include "engine/prepare/tests/shape_fixture.h"
#include "engine/records/tests/pathpoint_fixture.h"

#include <gtest/gtest.h>

using namespace preptest;

namespace
{

// The shape prepared as the pipeline leaves it for bridging: oriented, concave marks set.
void prepare(Nodes& shape)
{
    // The orientation pass comes first and the nodes are fetched after it, so the marks are
    // computed on the points in their final order.
    shapeNormalizeOrientation(shape.list);
    for (PathNode* node : shape.nodes())
        ptsMarkConcave(1, node->path->points, node->path->count, nullptr, ptMarkConcave, ptUnmarkConcave);
}

int flagsSet(const PathNode* node)
{
    // The mask 0xFF covers all eight flag bits, so a point counts as soon as it carries one mark
    // of whatever kind, and a result of 0 means that the outline has no marks left.
    return ptsCountMarked(node->path->points, node->path->count, 0xFF);
}

TEST(HoleBridge, ARingStaysTwoOutlinesWithItsMarksCleared)
{
    Nodes shape({areatest::rectangle(0, 0, 100, 100), reversed(areatest::rectangle(30, 30, 70, 70))});
    prepare(shape);
    // The hole must carry marks before the call; otherwise the zero counts below would hold even
    // if bridging cleared nothing.
    ASSERT_GT(flagsSet(shape.nodes()[1]), 0);
    Owned out(shapeBridgeHoles(shape.list));
    const std::vector<PathNode*> nodes = out.nodes();
    ASSERT_EQ(2u, nodes.size());
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(4, +nodes[k]->path->count);
        EXPECT_EQ(0, flagsSet(nodes[k]));
        // The marks are cleared on the input shape too, not just on the outlines handed back.
        EXPECT_EQ(0, flagsSet(shape.nodes()[k]));
    }
}

TEST(HoleBridge, AnEllWithAHoleBecomesOneOutlineJoinedByABridge)
{
    const Ring ell{{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}};
    Nodes shape({ell, reversed(areatest::rectangle(10, 10, 30, 30))});
    prepare(shape);
    Owned out(shapeBridgeHoles(shape.list));
    const std::vector<PathNode*> nodes = out.nodes();
    ASSERT_EQ(1u, nodes.size());
    const Path* merged = nodes[0]->path;
    // Six points come from the L and four from the hole. Two more appear because the merged
    // outline runs over the bridge once in each direction, so both end points of the bridge occur
    // twice: 12 in all.
    EXPECT_EQ(6 + 4 + 2, +merged->count);
    EXPECT_EQ(1006, +merged->type);
    EXPECT_EQ(7, +merged->attribute);
    EXPECT_EQ(2, ptsCountMarked(merged->points, merged->count, MARK_CUT));
    EXPECT_EQ(2, ptsCountMarked(merged->points, merged->count, MARK_TWIN_CUT));
    // Together with the loop below this fixes the bridge marks exactly: two points carry
    // MARK_BRIDGE, each of them also carries MARK_CUT, and just two points carry MARK_CUT, so the
    // two sets are the same.
    EXPECT_EQ(2, ptsCountMarked(merged->points, merged->count, MARK_BRIDGE));
    // The bridge mark sits only on cut-marked points.
    for (const PathPoint& p : pointsOf(merged)) {
        if (p.flags & MARK_BRIDGE) {
            EXPECT_TRUE(p.flags & MARK_CUT);
        }
    }
    EXPECT_TRUE(rectIsValid(nodes[0]->rect));
    for (PathNode* node : shape.nodes())
        EXPECT_EQ(0, flagsSet(node));
}

TEST(HoleBridge, HolesMergeUntilOneOutlineIsLeft)
{
    const Ring ell{{0, 0}, {200, 0}, {200, 60}, {60, 60}, {60, 200}, {0, 200}};
    Nodes shape({ell, reversed(areatest::rectangle(10, 10, 30, 30)),
                 reversed(areatest::rectangle(120, 15, 150, 40)),
                 reversed(areatest::rectangle(15, 120, 40, 150))});
    prepare(shape);
    Owned out(shapeBridgeHoles(shape.list));
    ASSERT_EQ(1, listCountAll(out.list));
    const Path* merged = out.nodes()[0]->path;
    // Each hole brings its four points and two repeated bridge ends: 6 + 12 + 6 = 24. The cut
    // marks grow in step, two for each of the three bridges, which gives the 6 below.
    EXPECT_EQ(6 + 3 * 4 + 3 * 2, +merged->count);
    EXPECT_EQ(6, ptsCountMarked(merged->points, merged->count, MARK_CUT));
}

TEST(HoleBridge, PreferenceBetweenBridges)
{
    struct Case {
        const char* name;
        CutRecord best, candidate;
        bool candidateWins;
    };
    CutRecord empty;
    cutRecordInit(&empty);
    // This is the usual best record with a corner mark on its starting vertex. Its rival is
    // slightly longer (10.5 against 10) but scores lower (4 against 5), so the case shows that the
    // mark can outweigh a small lead in score.
    CutRecord cornerBest = recordBetween(pt(0, 0), pt(10, 0), 5.0, 1, 4);
    cornerBest.fromVertexPt.flags = MARK_CORNER;
    // Score and length pull against each other in some of these cases. A score of 10 beats 50
    // although its bridge is three times as long, while at equal scores a length of 10 beats 12.
    // An empty record loses from either side.
    const Case cases[] = {
        {"equal scores and lengths: the later one", recordBetween(pt(0, 0), pt(10, 0), 5.0, 1, 4),
         recordBetween(pt(0, 0), pt(10, 0), 5.0, 1, 4), true},
        {"equal scores: the shorter one", recordBetween(pt(0, 0), pt(10, 0), 5.0, 1, 4),
         recordBetween(pt(0, 0), pt(12, 0), 5.0, 1, 4), false},
        {"equal scores: the shorter candidate", recordBetween(pt(0, 0), pt(12, 0), 5.0, 1, 4),
         recordBetween(pt(0, 0), pt(10, 0), 5.0, 1, 4), true},
        {"comparable lengths: the lower score", recordBetween(pt(0, 0), pt(10, 0), 5.0, 1, 4),
         recordBetween(pt(0, 0), pt(13, 0), 20.0, 1, 4), false},
        {"the shorter one with the corner mark", cornerBest, recordBetween(pt(0, 0), pt(10.5f, 0), 4.0, 2, 4),
         false},
        {"scores far apart: the lower one", recordBetween(pt(0, 0), pt(10, 0), 50.0, 1, 4),
         recordBetween(pt(0, 0), pt(30, 0), 10.0, 1, 4), true},
        {"an empty best", empty, recordBetween(pt(0, 0), pt(10, 0), 5.0, 1, 4), true},
        {"an empty candidate", recordBetween(pt(0, 0), pt(10, 0), 5.0, 1, 4), empty, false},
    };
    for (const Case& c : cases) {
        CutRecord candidate = c.candidate;
        candidate.side = 1; // tells the two apart
        double score = 0.0;
        const CutRecord chosen = cutChooseBetter(&c.best, &candidate, &score);
        EXPECT_EQ(c.candidateWins ? 1 : 0, +chosen.side) << c.name;
        // The score handed out must belong to the record that was chosen, whichever of the two
        // that is.
        EXPECT_DOUBLE_EQ(chosen.score, score) << c.name;
    }
}

TEST(HoleBridge, JunctionScoreMeasuresTheLargestBend)
{
    // From A to C, across the bridge to T and on to T1.
    struct Case {
        PathPoint a, c, t, t1;
        double score;
    };
    // The first path is straight. The second bends once, at C. The third bends by 90 degrees at C
    // and again at T and still scores 90, which shows that the bends are not added up.
    const Case cases[] = {
        {pt(0, 0), pt(10, 0), pt(20, 0), pt(30, 0), 0.0},
        {pt(0, 0), pt(10, 0), pt(10, 10), pt(10, 20), 90.0},
        {pt(0, 0), pt(10, 0), pt(10, 10), pt(20, 10), 90.0},
    };
    for (const Case& c : cases) {
        CutRecord r;
        cutRecordInit(&r);
        r.fromPrev = 0;
        r.fromVertex = 1;
        r.fromNext = 2;
        r.toPrev = 3;
        r.toVertex = 4;
        r.toNext = 5;
        // Both neighbours of the starting vertex are the same point, and so are both neighbours of
        // the end vertex. The expected bend therefore does not depend on which neighbour the
        // scoring picks.
        r.fromPrevPt = c.a;
        r.fromVertexPt = c.c;
        r.fromNextPt = c.a;
        r.toPrevPt = c.t1;
        r.toVertexPt = c.t;
        r.toNextPt = c.t1;
        EXPECT_NEAR(c.score, cutScore(&r), 0.01);
        EXPECT_NEAR(c.score, +r.score, 0.01);
    }
    CutRecord unset;
    // A record straight from cutRecordInit counts as empty and scores -1, which no measured bend
    // can equal. A null record counts as empty as well.
    cutRecordInit(&unset);
    EXPECT_DOUBLE_EQ(-1.0, cutScore(&unset));
    EXPECT_EQ(1, cutRecordIsEmpty(&unset));
    EXPECT_EQ(1, cutRecordIsEmpty(nullptr));
}

TEST(HoleBridge, SquareTestWantsRightAnglesAndAStraightRun)
{
    // A cut that runs on straight from an edge through a right-angled corner to another
    // right-angled corner.
    CutRecord square;
    cutRecordInit(&square);
    square.fromPrev = square.fromVertex = square.fromNext = 0;
    square.toPrev = square.toVertex = square.toNext = 0;
    square.fromPrevPt = pt(0, -10);
    square.fromVertexPt = pt(0, 0);
    square.fromNextPt = pt(10, 0);
    square.toPrevPt = pt(10, 20);
    square.toVertexPt = pt(0, 20);
    square.toNextPt = pt(0, 30);
    // The start value lies outside the range of a deviation, so the near-zero check also proves
    // that the call wrote its result.
    double deviation = -1.0;
    EXPECT_EQ(1, cutSquareTest(&square, &deviation));
    EXPECT_NEAR(0.0, deviation, 0.01);
    CutRecord slanted = square;
    // The far end moves 15 sideways over a height of 20, so the cut leans about 37 degrees away
    // from the line x = 0 and neither the right angles nor the straight run remain.
    slanted.toVertexPt = pt(15, 20);
    EXPECT_EQ(0, cutSquareTest(&slanted, &deviation));
    EXPECT_GT(deviation, 40.0);
}

} // namespace
