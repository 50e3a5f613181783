/*
 * Outlines made of quadratic curve segments are tested here: expanding control points into a
 * chain, removing a segment, comparing bounding boxes, splitting at marked nodes, and cutting two
 * outlines where they cross. In a chain, points on the curve alternate with control points, and
 * neighbouring segments share the midpoint between their controls. Functions that return pieces
 * allocate them for the caller, so the tests release each result before reusing its pointers.
 * Where nothing is cut, the expected count is 0 and the checked piece pointers are null.
 */
#include "engine/geometry/qbsp.h"

#include "engine/geometry/bezier.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

const PointF kSquare[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

void expectPoints(const std::vector<PointF>& want, const PointF* got, int32_t count)
{
    // The assertion keeps the loop from reading past the shorter list. In a helper it leaves only
    // the helper, and the calling test goes on.
    ASSERT_EQ((int32_t)want.size(), count);
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_NEAR(want[i].x, got[i].x, 1e-4) << i;
        EXPECT_NEAR(want[i].y, got[i].y, 1e-4) << i;
    }
}

// Each piece is its own allocation, so the pieces must be freed before the array that holds their
// pointers.
void freeAll(PointF** pieces, int32_t* counts, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        free(pieces[i]);
    free(pieces);
    free(counts);
}

TEST(QbspChain, ClosedAndOpen)
{
    // A null output asks only for the number of points: 2 * 4 + 1 = 9 for a closed outline of
    // four. The call that fills the buffer returns 0 instead.
    ASSERT_EQ(9, qbspToChain(kSquare, 4, 1, nullptr));
    PointF chain[9];
    EXPECT_EQ(0, qbspToChain(kSquare, 4, 1, chain));
    // The closed chain starts and ends at (5, 0), the midpoint of the first edge, and the elements
    // at odd positions are the controls.
    expectPoints({{5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}, {0, 0}, {5, 0}}, chain, 9);

    const PointF three[3] = {{0, 0}, {10, 10}, {20, 0}};
    ASSERT_EQ(3, qbspToChain(three, 3, 0, nullptr));
    qbspToChain(three, 3, 0, chain);
    expectPoints({{0, 0}, {10, 10}, {20, 0}}, chain, 3);
    // An open outline keeps its end vertices on the curve, and only inner vertices act as
    // controls. Two controls, (10, 10) and (20, 10), need one midpoint, (15, 10), which makes five
    // points.
    const PointF four[4] = {{0, 0}, {10, 10}, {20, 10}, {30, 0}};
    ASSERT_EQ(5, qbspToChain(four, 4, 0, nullptr));
    qbspToChain(four, 4, 0, chain);
    expectPoints({{0, 0}, {10, 10}, {15, 10}, {20, 10}, {30, 0}}, chain, 5);

    // Two open points have no inner control and give 0, while a single closed point still counts 2
    // * 1 + 1 = 3.
    EXPECT_EQ(0, qbspToChain(three, 2, 0, nullptr));
    EXPECT_EQ(3, qbspToChain(three, 1, 1, nullptr));
    EXPECT_EQ(0, qbspToChain(three, 0, 1, nullptr));
}

TEST(QbspRemove, ClosedAndOpenCases)
{
    PointF *a, *b;
    int32_t na, nb;
    // The index names the control vertex of the segment to remove. Taking out vertex 0 drops the
    // curve from (0, 5) to (5, 0), so the closed outline becomes one open piece, returned in the
    // first output.
    ASSERT_EQ(0, qbspRemoveSegment(kSquare, 4, 1, 0, &a, &na, &b, &nb));
    expectPoints({{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, a, na);
    EXPECT_EQ(nullptr, b);
    EXPECT_EQ(0, nb);
    free(a);

    // The inner vertices 1 to 4 each control one segment. Removing 2 drops the stretch from (15,
    // 10) to (25, 5), and these midpoints become the new ends of the two pieces. Removing the
    // first or last segment leaves one side null, and index 0 acts like 1.
    const PointF open[6] = {{0, 0}, {10, 10}, {20, 10}, {30, 0}, {40, 10}, {50, 0}};
    struct Case {
        int32_t index;
        std::vector<PointF> a, b;
    } cases[] = {
        {1, {}, {{15, 10}, {20, 10}, {30, 0}, {40, 10}, {50, 0}}},
        {0, {}, {{15, 10}, {20, 10}, {30, 0}, {40, 10}, {50, 0}}},
        {4, {{0, 0}, {10, 10}, {20, 10}, {30, 0}, {35, 5}}, {}},
        {2, {{0, 0}, {10, 10}, {15, 10}}, {{25, 5}, {30, 0}, {40, 10}, {50, 0}}},
        {3, {{0, 0}, {10, 10}, {20, 10}, {25, 5}}, {{35, 5}, {40, 10}, {50, 0}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(0, qbspRemoveSegment(open, 6, 0, c.index, &a, &na, &b, &nb)) << c.index;
        if (c.a.empty())
            EXPECT_EQ(nullptr, a);
        else
            expectPoints(c.a, a, na);
        if (c.b.empty())
            EXPECT_EQ(nullptr, b);
        else
            expectPoints(c.b, b, nb);
        // One side may be null here, which free accepts.
        free(a);
        free(b);
    }
    // An index past the last vertex, or an open outline of two points, gives -1, and the first
    // output is null afterwards.
    EXPECT_EQ(-1, qbspRemoveSegment(open, 6, 0, 6, &a, &na, &b, &nb));
    EXPECT_EQ(-1, qbspRemoveSegment(open, 2, 0, 1, &a, &na, &b, &nb));
    EXPECT_EQ(nullptr, a);
}

TEST(QbspBoxes, StrictOverlap)
{
    const PointF p0 = {0, 0}, p1 = {5, 10}, p2 = {10, 0};
    const PointF q0 = {10, 0}, q1 = {15, 5}, q2 = {20, 0};
    const PointF r0 = {9, 0}, r1 = {15, 5}, r2 = {20, 0};
    // The first box ends at x = 10, where the second begins, and touching does not count as
    // overlap. Starting the second at 9 makes them overlap. The edge tests below do the same in y,
    // with 10 and 9.
    EXPECT_EQ(0, qbspBoxesOverlap(&p0, &p1, &p2, &q0, &q1, &q2));
    EXPECT_EQ(1, qbspBoxesOverlap(&p0, &p1, &p2, &r0, &r1, &r2));
    const PointF e0 = {-5, 10}, e1 = {15, 20}, f0 = {-5, 9}, f1 = {15, 20};
    EXPECT_EQ(0, qbspBoxOverlapsEdge(&p0, &p1, &p2, &e0, &e1));
    EXPECT_EQ(1, qbspBoxOverlapsEdge(&p0, &p1, &p2, &f0, &f1));
}

TEST(QbspPack, ShortChainsAndOneCrossing)
{
    PointF** pieces;
    int32_t* counts;
    // The first field marks a node as a crossing. The marked node (10, 0) ends one piece and
    // starts the next, so it appears in both.
    QbspNode small[5] = {{0, 0, 0}, {0, 5, 5}, {1, 10, 0}, {0, 15, 5}, {0, 20, 0}};
    EXPECT_EQ(0, qbspPackChain(small, 4, &pieces, &counts));
    EXPECT_EQ(nullptr, pieces);
    // One open segment crossed once: 2 pieces of 3 points each.
    ASSERT_EQ(2, qbspPackChain(small, 5, &pieces, &counts));
    expectPoints({{0, 0}, {5, 5}, {10, 0}}, pieces[0], counts[0]);
    expectPoints({{10, 0}, {15, 5}, {20, 0}}, pieces[1], counts[1]);
    freeAll(pieces, counts, 2);

    QbspNode plain[3] = {{0, 0, 0}, {0, 5, 5}, {0, 20, 0}};
    // Without a marked node the result is 0, not one piece holding the whole chain.
    EXPECT_EQ(0, qbspPackChain(plain, 3, &pieces, &counts));
    // In a polyline any node can be a cut. The unmarked node at x = 2 stays inside the middle
    // piece.
    QbspNode line[5] = {{0, 0, 0}, {1, 1, 0}, {0, 2, 0}, {1, 3, 0}, {0, 4, 0}};
    ASSERT_EQ(3, qbspPackPolyline(line, 5, &pieces, &counts));
    expectPoints({{0, 0}, {1, 0}}, pieces[0], counts[0]);
    expectPoints({{1, 0}, {2, 0}, {3, 0}}, pieces[1], counts[1]);
    expectPoints({{3, 0}, {4, 0}}, pieces[2], counts[2]);
    freeAll(pieces, counts, 3);
    EXPECT_EQ(0, qbspPackPolyline(line, 2, &pieces, &counts));
}

TEST(QbspCross, ClosedContourCutTwiceInOneSegment)
{
    // A large closed contour; its segment with control (40,0) (chain elements 6..8, away from the
    // chain's ends) runs from (20,0) through (40,0) to (40,20). An open arc dips into it twice.
    const PointF contour[6] = {{0, 0}, {20, 0}, {40, 0}, {40, 40}, {20, 40}, {0, 40}};
    const PointF arc[3] = {{26, -6}, {38, 14}, {46, 4}};
    PointF **pa, **pb;
    int32_t *ca, *cb, na, nb;
    int32_t total = qbspCrossContours(contour, 6, 1, arc, 3, 0, &pa, &ca, &na, &pb, &cb, &nb);
    // This must stop the test on failure, because the checks below index the pieces up to na - 1.
    ASSERT_EQ(5, na);
    EXPECT_EQ(3, nb);
    EXPECT_EQ(na + nb, total);
    // The pieces join end to end and the first and the last meet at the contour's start M(0,1).
    for (int32_t i = 0; i + 1 < na; ++i) {
        EXPECT_NEAR(pa[i][ca[i] - 1].x, pa[i + 1][0].x, 1e-4);
        EXPECT_NEAR(pa[i][ca[i] - 1].y, pa[i + 1][0].y, 1e-4);
    }
    // The start is the midpoint of (0, 0) and (20, 0), so x is 10. The first and last pieces are
    // not merged there, though the contour is closed.
    EXPECT_NEAR(10, pa[0][0].x, 1e-4);
    EXPECT_NEAR(10, pa[na - 1][ca[na - 1] - 1].x, 1e-4);
    freeAll(pa, ca, na);
    freeAll(pb, cb, nb);

    // Apart: nothing.
    const PointF far[3] = {{100, 100}, {110, 110}, {120, 100}};
    EXPECT_EQ(0, qbspCrossContours(contour, 6, 1, far, 3, 0, &pa, &ca, &na, &pb, &cb, &nb));
    EXPECT_EQ(nullptr, pa);
    EXPECT_EQ(nullptr, pb);
    EXPECT_EQ(0, na + nb);
}

TEST(QbspCross, PolylineThroughOneSegmentTwice)
{
    // The curve is x = 20t, y = 20t(1 - t). At y = 2.5, t is 0.1464 or 0.8536, which puts the
    // crossings at x = 2.929 and 17.071.
    const PointF contour[3] = {{0, 0}, {10, 10}, {20, 0}};
    const PointF line[2] = {{20, 2.5f}, {0, 2.5f}};
    PointF **pc, **pl;
    int32_t *cc, *cl, nc, nl;
    int32_t total = qbspCrossPolyline(contour, 3, 0, line, 2, 0, &pc, &cc, &nc, &pl, &cl, &nl);
    ASSERT_EQ(3, nl);
    EXPECT_EQ(nc + nl, total);
    // In order along the polyline: the right crossing first.
    expectPoints({{20, 2.5f}, {17.0710678f, 2.5f}}, pl[0], cl[0]);
    expectPoints({{17.0710678f, 2.5f}, {2.9289322f, 2.5f}}, pl[1], cl[1]);
    expectPoints({{2.9289322f, 2.5f}, {0, 2.5f}}, pl[2], cl[2]);
    // The one-segment open contour is cut at both crossings into three pieces.
    ASSERT_EQ(3, nc);
    // The contour's pieces follow its own direction, left to right, although the line runs right
    // to left.
    EXPECT_NEAR(0, pc[0][0].x, 1e-4);
    EXPECT_NEAR(2.9289322f, pc[0][cc[0] - 1].x, 1e-3);
    EXPECT_NEAR(20, pc[2][cc[2] - 1].x, 1e-4);
    freeAll(pc, cc, nc);
    freeAll(pl, cl, nl);

    // A closed polyline (a triangle) around the apex: the closing edge takes part.
    const PointF tri[3] = {{10, 8}, {2, 2}, {18, 2}};
    total = qbspCrossPolyline(contour, 3, 0, tri, 3, 1, &pc, &cc, &nc, &pl, &cl, &nl);
    EXPECT_EQ(nc + nl, total);
    EXPECT_GE(nl, 3);
    freeAll(pc, cc, nc);
    freeAll(pl, cl, nl);

    // This line lies above the control point at y = 10, so it cannot reach the curve.
    const PointF miss[2] = {{0, 20}, {20, 20}};
    EXPECT_EQ(0, qbspCrossPolyline(contour, 3, 0, miss, 2, 0, &pc, &cc, &nc, &pl, &cl, &nl));
    EXPECT_EQ(nullptr, pl);
}

} // namespace
