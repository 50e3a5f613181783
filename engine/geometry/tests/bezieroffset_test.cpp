/*
 * Checks that a quadratic Bezier segment moved sideways by a distance d comes out as a chain of
 * quadratic pieces lying about d from the curve. The offset calls return a piece count and fill an
 * array of nodes. The tests assert the count, then compare nodes with positions worked out by hand
 * or pass the chain to expectPiecesAtDistance, which measures it by brute force through
 * distanceToCurve. The last test holds the two-sided call against the two one-sided ones, byte for
 * byte.
 */
#include "engine/geometry/bezieroffset.h"

#include "engine/geometry/bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

// Takes the smallest distance from q to 2001 samples of the curve. The true nearest point may fall
// between two samples, so the result errs slightly upwards and the callers' tolerances must cover
// that.
float distanceToCurve(const PointF& q, const PointF& p0, const PointF& p1, const PointF& p2)
{
    float best = 1e30f;
    for (int i = 0; i <= 2000; ++i) {
        PointF p;
        bezierPoint(&p0, &p1, &p2, i / 2000.0f, &p);
        best = std::fmin(best, std::hypot(p.x - q.x, p.y - q.y));
    }
    return best;
}

// Every piece's middle lies about d from the curve.
void expectPiecesAtDistance(const BezierNode* nodes, int n, const PointF& p0, const PointF& p1,
                            const PointF& p2, float d, float tolerance)
{
    for (int i = 0; i < n; ++i) {
        // Piece i starts at node i, has that node's cx, cy as its control point and ends where
        // node i + 1 starts, so n pieces need n + 1 filled nodes.
        PointF s = {nodes[i].x, nodes[i].y}, c = {nodes[i].cx, nodes[i].cy},
               e = {nodes[i + 1].x, nodes[i + 1].y};
        for (float t : {0.0f, 0.5f, 1.0f}) {
            PointF q;
            bezierPoint(&s, &c, &e, t, &q);
            // The distance has no sign: a chain on the wrong side would pass here, so the side
            // shows only where coordinates are compared.
            EXPECT_NEAR(std::fabs(d), distanceToCurve(q, p0, p1, p2), tolerance)
                << "piece " << i << " t " << t;
        }
    }
}

TEST(BezieroffsetSides, StraightSegment)
{
    const PointF p0 = {0, 0}, p1 = {5, 0}, p2 = {10, 0};
    BezierNode out[4];
    ASSERT_EQ(1, bezierOffsetLeft(&p0, &p1, &p2, 2, out));
    EXPECT_FLOAT_EQ(0, out[0].x);
    EXPECT_FLOAT_EQ(2, out[0].y);
    EXPECT_FLOAT_EQ(5, out[0].cx); // parallel tangents: the midpoint
    EXPECT_FLOAT_EQ(2, out[0].cy);
    EXPECT_FLOAT_EQ(10, out[1].x);
    EXPECT_FLOAT_EQ(2, out[1].y);
    ASSERT_EQ(1, bezierOffsetRight(&p0, &p1, &p2, 2, out));
    EXPECT_FLOAT_EQ(-2, out[0].y);
    EXPECT_FLOAT_EQ(-2, out[1].y);
}

TEST(BezieroffsetSides, ApexOutsideTheSegment)
{
    // The tangent turns from (1, 0) to (1, 1). Moved 30 to the left, the end lands near (-1.2,
    // 31.2), behind the moved start (0, 30).
    const PointF p0 = {0, 0}, p1 = {10, 0}, p2 = {20, 10};
    BezierNode out[4];
    ASSERT_EQ(1, bezierOffsetLeft(&p0, &p1, &p2, 1, out));
    EXPECT_FLOAT_EQ(0, out[0].x);
    EXPECT_FLOAT_EQ(1, out[0].y);
    expectPiecesAtDistance(out, 1, p0, p1, p2, 1, 0.05f);
    ASSERT_EQ(1, bezierOffsetRight(&p0, &p1, &p2, 1, out));
    expectPiecesAtDistance(out, 1, p0, p1, p2, 1, 0.05f);
    // Far on the inner side the normals drawn at the two ends cross: no piece.
    EXPECT_EQ(0, bezierOffsetLeft(&p0, &p1, &p2, 30, out));
}

TEST(BezieroffsetSides, SymmetricSegmentMeetsAtTheOffsetApex)
{
    const PointF p0 = {0, 0}, p1 = {10, 10}, p2 = {20, 0};
    BezierNode out[4];
    ASSERT_EQ(2, bezierOffsetLeft(&p0, &p1, &p2, 1, out));
    // The apex P(0.5) = (10, 5); with y up the left of travel is the upper side.
    EXPECT_NEAR(10, out[1].x, 1e-4);
    EXPECT_NEAR(6, out[1].y, 1e-4);
    expectPiecesAtDistance(out, 2, p0, p1, p2, 1, 0.05f);
    ASSERT_EQ(2, bezierOffsetRight(&p0, &p1, &p2, 1, out));
    EXPECT_NEAR(4, out[1].y, 1e-4);
}

TEST(BezieroffsetSides, SharpCurveDropsFoldingPiecesOnTheInnerSide)
{
    // Radius of curvature at the apex is 2.5; the inner side is the right one.
    const PointF p0 = {0, 0}, p1 = {10, 40}, p2 = {20, 0};
    BezierNode out[4];
    EXPECT_EQ(2, bezierOffsetLeft(&p0, &p1, &p2, 12, out));
    EXPECT_EQ(0, bezierOffsetRight(&p0, &p1, &p2, 12, out));
    EXPECT_EQ(2, bezierOffsetRight(&p0, &p1, &p2, 1, out));
}

TEST(BezieroffsetSides, AsymmetricSegmentWithExtraCut)
{
    const PointF p0 = {0, 0}, p1 = {10, 20}, p2 = {14, 0};
    double tA, tB;
    ASSERT_EQ(3, bezierApex(&p0, &p1, &p2, &tA, &tB));
    BezierNode out[4];
    // Two or three pieces are accepted, so the end node is reached through n, not a fixed index.
    int n = bezierOffsetLeft(&p0, &p1, &p2, 0.5f, out);
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 3);
    EXPECT_NEAR(0.5f, distanceToCurve(PointF{out[0].x, out[0].y}, p0, p1, p2), 0.01f);
    EXPECT_NEAR(0.5f, distanceToCurve(PointF{out[n].x, out[n].y}, p0, p1, p2), 0.01f);
}

TEST(BezieroffsetBoth, EqualsBothSides)
{
    const PointF segs[][3] = {
        {{0, 0}, {10, 10}, {20, 0}}, {{0, 0}, {10, 0}, {20, 10}}, {{0, 0}, {10, 40}, {20, 0}}};
    for (const auto& s : segs) {
        BezierNode l[4], r[4], bl[4], br[4];
        // memcmp below covers whole arrays, including nodes no piece uses, so all four must start
        // from the same bytes.
        std::memset(l, 0, sizeof l);
        std::memset(r, 0, sizeof r);
        std::memset(bl, 0, sizeof bl);
        std::memset(br, 0, sizeof br);
        int nl = bezierOffsetLeft(&s[0], &s[1], &s[2], 12, l);
        int nr = bezierOffsetRight(&s[0], &s[1], &s[2], 12, r);
        int32_t cl = -5, cr = -5;
        int result = bezierOffsetBoth(&s[0], &s[1], &s[2], 12, bl, &cl, br, &cr);
        EXPECT_EQ(nl, cl);
        EXPECT_EQ(nr, cr);
        // One side with a piece is enough for 0; -1 means both are empty.
        EXPECT_EQ((nl > 0 || nr > 0) ? 0 : -1, result);
        EXPECT_EQ(0, std::memcmp(l, bl, sizeof l));
        EXPECT_EQ(0, std::memcmp(r, br, sizeof r));
    }
    // Far off, the end normals cross on the inner (left) side only.
    const PointF p0 = {0, 0}, p1 = {10, 0}, p2 = {20, 10};
    BezierNode l[4], r[4];
    int32_t cl = 9, cr = 9;
    EXPECT_EQ(0, bezierOffsetBoth(&p0, &p1, &p2, 1000, l, &cl, r, &cr));
    EXPECT_EQ(0, cl);
    EXPECT_EQ(1, cr);
}

} // namespace
