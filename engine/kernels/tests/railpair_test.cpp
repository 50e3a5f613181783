/*
 * Checks how two rails of points are paired up and joined by rungs. The tests go through two small
 * wrappers: pair runs stitchPairLists and cornerRungs runs stitchCornerRungs, and both turn raw
 * output pointers into point lists with takePoints. Rungs come back as one flat list, the point on
 * rail A at an even index and its partner on rail B right after it. The straight run tests call
 * stitchStraightRun directly, since it hands back only a length and an end index.
 */
#include "engine/kernels/railpair.h"

#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

namespace
{

// bothClosed starts at -1, so a call that leaves it unset matches neither 0 nor 1.
struct Paired {
    Points a, b;
    int32_t bothClosed = -1;
    int32_t result = 0;
};

Paired pair(int32_t closedA, const Points& a, int32_t closedB, const Points& b)
{
    Paired p;
    // The empty-list tests come through here too, and takePoints runs whatever the result is. Null
    // pointers and zero counts give it defined values if the call writes nothing.
    PointF* ra = nullptr;
    PointF* rb = nullptr;
    int32_t na = 0, nb = 0;
    p.result =
        stitchPairLists(closedA, a.empty() ? nullptr : a.data(), (int32_t)a.size(), closedB,
                        b.empty() ? nullptr : b.data(), (int32_t)b.size(), &ra, &na, &rb, &nb, &p.bothClosed);
    p.a = takePoints(ra, na);
    p.b = takePoints(rb, nb);
    return p;
}

// A refused call and a call without rungs both come back as an empty list, so a test that expects
// rungs has to check the size before indexing.
Points cornerRungs(const Points& a, const Points& b, int32_t* partial = nullptr)
{
    PointF* rungs = nullptr;
    int32_t n = 0;
    if (!stitchCornerRungs((int32_t)a.size(), a.data(), (int32_t)b.size(), b.data(), &n, &rungs, partial))
        return {};
    return takePoints(rungs, n);
}

// The tolerance holds per axis, so a point may lie up to about 0.028 away at the default.
void expectPoint(PointF got, PointF want, float tol = 0.02f)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

TEST(PairLists, ClosednessFollowsTheEndsBeforeTheCallersFlag)
{
    const Points square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Points closedSquare = square;
    closedSquare.push_back(square[0]);
    const Points line{{2, 5}, {8, 5}};
    struct Case {
        const char* what;
        int32_t flagA;
        Points a;
        int32_t flagB;
        Points b;
        int32_t bothClosed;
    } cases[] = {
        {"ends that meet close a list the caller calls open", 0, closedSquare, 0, closedSquare, 1},
        {"the caller's flag closes a list whose ends differ", 1, square, 1, square, 1},
        {"a single point is open", 1, {{3, 3}}, 1, square, 0},
        {"two points that are the same are open", 1, {{3, 3}, {3.005f, 3}}, 1, square, 0},
        {"an open line against a ring", 0, line, 1, square, 0},
    };
    for (const Case& c : cases) {
        const Paired p = pair(c.flagA, c.a, c.flagB, c.b);
        EXPECT_EQ(p.result, 1) << c.what;
        EXPECT_EQ(p.bothClosed, c.bothClosed) << c.what;
    }
    EXPECT_EQ(pair(0, {}, 0, line).result, 0);
    EXPECT_EQ(pair(0, line, 0, {}).result, 0);
}

TEST(PairLists, OppositeOpenRailIsReversedAndRepeatsDropped)
{
    // Rail A drops the second (5, 0), going from 4 points to 3. Rail B runs from x = 10 to 0 and
    // must come back from 0 to 10, like A.
    const Paired p = pair(0, {{0, 0}, {5, 0}, {5, 0}, {10, 0}}, 0, {{10, 5}, {0, 5}});
    ASSERT_EQ(p.result, 1);
    ASSERT_EQ(p.a.size(), 3u);
    ASSERT_EQ(p.b.size(), 2u);
    expectPoint(p.b[0], {0, 5});
    expectPoint(p.b[1], {10, 5});
}

TEST(PairLists, ClosedRailIsCutToTheStretchFacingTheOpenOne)
{
    // A square ring around a line below its top edge: the ring is cut between the points nearest the
    // line's ends, its top edge.
    const Points ring{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
    // (5, 4) is 4 from the top edge but 5 from the left one, so its nearest ring point is (5, 0);
    // (15, 4) gives (15, 0) likewise.
    const Paired cut = pair(0, {{5, 4}, {15, 4}}, 1, ring);
    ASSERT_EQ(cut.result, 1);
    ASSERT_GE(cut.b.size(), 2u);
    expectPoint(cut.b.front(), {5, 0});
    expectPoint(cut.b.back(), {15, 0});
    for (PointF p : cut.b)
        EXPECT_NEAR(p.y, 0, 0.02) << p.x;

    // Both ends of the line face one point of the ring: the whole ring is used.
    const Paired whole = pair(0, {{10, 3}, {10, 2}}, 1, ring);
    ASSERT_EQ(whole.result, 1);
    // Four corners plus the cut point (10, 0) at both ends make 6.
    EXPECT_EQ(whole.b.size(), 6u);
    expectPoint(whole.b.front(), whole.b.back());
}

TEST(PairLists, ClosedRailsTurnTheSameWay)
{
    Points outer = ringPoints(0, 0, 30, 12);
    Points inner = ringPoints(0, 0, 20, 12);
    std::reverse(inner.begin(), inner.end());
    const Paired p = pair(1, outer, 1, inner);
    ASSERT_EQ(p.result, 1);
    // The inner ring was reversed: both now run the way the outer one does.
    auto turn = [](const Points& r) {
        double s = 0;
        for (size_t i = 0; i + 1 < r.size(); ++i)
            s += ((double)r[i + 1].x - r[i].x) * ((double)r[i + 1].y + r[i].y);
        return s > 0;
    };
    EXPECT_EQ(turn(p.a), turn(p.b));
    // Comparing with the input as well shows that the first rail kept its direction.
    EXPECT_EQ(turn(p.a), turn(outer));
}

TEST(StraightRun, StopsAtTheFirstTurnBeyondItsTolerance)
{
    // Segments of 10 turning 5 degrees at every vertex.
    Points bend{{0, 0}};
    double heading = 0;
    for (int i = 0; i < 8; ++i) {
        const PointF last = bend.back();
        bend.push_back(
            PointF{(float)(last.x + 10 * std::cos(heading)), (float)(last.y + 10 * std::sin(heading))});
        heading += 5 * M_PI / 180;
    }
    struct Case {
        const char* what;
        Points line;
        float length;
        int32_t end;
    } cases[] = {
        {"turns of 5, 10, 15 pass the tolerances 30, 30, 20; 20 meets 15", bend, 40, 4},
        {"an L stops at its corner", {{0, 0}, {10, 0}, {10, 10}, {10, 20}}, 10, 1},
        {"a straight line leaves out its last segment", {{0, 0}, {10, 0}, {20, 0}}, 10, 1},
        {"two points are one run", {{0, 0}, {7, 0}}, 7, 1},
        {"repeats of the start are stepped over", {{0, 0}, {0, 0}, {6, 0}, {6, 8}}, 6, 2},
        {"one point", {{1, 1}}, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t end = -1;
        EXPECT_NEAR(stitchStraightRun((int32_t)c.line.size(), c.line.data(), &end), c.length, 1e-3) << c.what;
        EXPECT_EQ(end, c.end) << c.what;
    }
}

TEST(CornerRungs, ParallelLinesGiveARungAtEveryCornerAndTheEnds)
{
    const Points two = cornerRungs({{0, 0}, {100, 0}}, {{0, 10}, {100, 10}});
    ASSERT_EQ(two.size(), 4u);
    expectPoint(two[0], {0, 0});
    expectPoint(two[1], {0, 10});
    expectPoint(two[2], {100, 0});
    expectPoint(two[3], {100, 10});

    // A run never holds the last segment, so the middle points get a rung.
    const Points three = cornerRungs({{0, 0}, {50, 0}, {100, 0}}, {{0, 10}, {50, 10}, {100, 10}});
    ASSERT_EQ(three.size(), 6u);
    expectPoint(three[2], {50, 0});
    expectPoint(three[3], {50, 10});

    // The rung goes to the first point of B, not to the nearest one, which would be (3, 10).
    const Points single = cornerRungs({{3, 4}}, {{0, 10}, {100, 10}});
    ASSERT_EQ(single.size(), 2u);
    expectPoint(single[0], {3, 4});
    expectPoint(single[1], {0, 10});
    EXPECT_TRUE(cornerRungs({}, {{0, 10}}).empty());
}

TEST(CornerRungs, CornersOfEitherRailAreAnsweredOnTheOther)
{
    // An L-shaped column: outer rail A with a corner at (100, 0), inner rail B with one at (90, 10).
    const Points a{{0, 0}, {100, 0}, {100, 100}};
    const Points b{{0, 10}, {90, 10}, {90, 100}};
    int32_t partial = -1;
    const Points r = cornerRungs(a, b, &partial);
    EXPECT_EQ(partial, 0);
    ASSERT_GE(r.size(), 6u);
    expectPoint(r.front(), a.front());
    expectPoint(r[1], b.front());
    expectPoint(r[r.size() - 2], a.back());
    expectPoint(r.back(), b.back());
    bool cornerRung = false;
    for (size_t k = 0; k + 1 < r.size(); k += 2) {
        EXPECT_LT(toPolyline(a, r[k]), 0.02) << k;
        EXPECT_LT(toPolyline(b, r[k + 1]), 0.02) << k;
        // Landing on both rails is not enough: one rung must join the two corners themselves.
        if (dist(r[k], {100, 0}) < 0.02 && dist(r[k + 1], {90, 10}) < 0.02)
            cornerRung = true;
    }
    EXPECT_TRUE(cornerRung);
    EXPECT_TRUE(crossingRungs(r).empty());
}

} // namespace
