/*
 * Checks stitchMatchRailsByRungs, which cuts two rails into sections at the rungs and returns two
 * equally long point lists whose entries pair up by index. The match helper makes the call, copies
 * the results out and frees them, and checks the cleared outputs when the call does not return 1.
 * The geometry helpers turn a share of a rail's length into a point and a point back into arc
 * length, so a test can place rungs between vertices and then measure where each pair landed. The
 * cases run from plain pairing through degenerate sections and refused input to failing
 * allocations.
 */
#include "engine/kernels/railmatch.h"

#include "engine/areas/tests/failing_alloc.h"
#include "engine/kernels/tests/outline_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

using Points = std::vector<PointF>;

// Pair i is a[i] with b[i]. The result starts at -1, a value distinct from both the 1 and the 0
// the tests expect; a and b stay empty unless the call returns 1.
struct Match {
    int32_t result = -1;
    Points a, b;
};

// The rails are taken by non-const reference because the call gets writable pointers to them; one
// test compares their bytes before and after.
Match match(Points& railA, Points& railB, const Points& rungs)
{
    Match m;
    // The outputs start non-null and the counts at -1, so the checks for null and 0 below pass
    // only if the call itself clears them on refusal.
    PointF untouched{0, 0};
    PointF* outA = &untouched;
    PointF* outB = &untouched;
    int32_t countA = -1, countB = -1;
    m.result =
        stitchMatchRailsByRungs((int32_t)railA.size(), railA.data(), (int32_t)railB.size(), railB.data(),
                                (int32_t)rungs.size(), rungs.data(), &countA, &outA, &countB, &outB);
    if (m.result == 1) {
        m.a.assign(outA, outA + countA);
        m.b.assign(outB, outB + countB);
        // The caller owns both arrays on success, so they are released with free once their points
        // are copied.
        free(outA);
        free(outB);
    } else {
        EXPECT_EQ(outA, nullptr);
        EXPECT_EQ(outB, nullptr);
        EXPECT_EQ(countA, 0);
        EXPECT_EQ(countB, 0);
    }
    return m;
}

// Arc length along the polyline to p (p lies on it).
double arcPosition(const Points& rail, PointF p)
{
    double along = 0, best = 1e300, at = 0;
    for (size_t i = 0; i + 1 < rail.size(); ++i) {
        const double len = dist(rail[i], rail[i + 1]);
        const double dx = rail[i + 1].x - rail[i].x, dy = rail[i + 1].y - rail[i].y;
        // Projects p onto the segment and clamps to its ends; a segment without length uses its
        // start, which avoids dividing by zero.
        double t = len > 0 ? ((p.x - rail[i].x) * dx + (p.y - rail[i].y) * dy) / (len * len) : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        const double d = std::hypot(rail[i].x + t * dx - p.x, rail[i].y + t * dy - p.y);
        // The small margin keeps the earlier segment on a tie, as at a shared vertex, where both
        // segments give the same arc length.
        if (d < best - 1e-9) {
            best = d;
            at = along + t * len;
        }
        along += len;
    }
    EXPECT_LT(best, 0.05) << "the point lies on its rail";
    return at;
}

// The point at arc length s along the polyline.
PointF pointAt(const Points& rail, double s)
{
    for (size_t i = 0; i + 1 < rail.size(); ++i) {
        const double len = dist(rail[i], rail[i + 1]);
        // The last segment takes whatever length is left, so rounding at a share of 1 still yields
        // a point at the rail's end. The rail must not be empty.
        if (s <= len || i + 2 == rail.size()) {
            const double t = len > 0 ? s / len : 0;
            return PointF{(float)(rail[i].x + t * (rail[i + 1].x - rail[i].x)),
                          (float)(rail[i].y + t * (rail[i + 1].y - rail[i].y))};
        }
        s -= len;
    }
    return rail.back();
}

double railLength(const Points& rail)
{
    double sum = 0;
    for (size_t i = 0; i + 1 < rail.size(); ++i)
        sum += dist(rail[i], rail[i + 1]);
    return sum;
}

// Both end angles are included, so 12 vertices make 11 equal steps. At least two vertices are
// needed, as the step divides by vertices - 1.
Points arc(double radius, int vertices, double from, double to)
{
    Points p;
    for (int i = 0; i < vertices; ++i) {
        const double a = from + (to - from) * i / (vertices - 1);
        p.push_back(PointF{(float)(radius * std::cos(a)), (float)(radius * std::sin(a))});
    }
    return p;
}

TEST(RailMatch, OneSectionPairsEveryVertexAtItsFraction)
{
    // A is 100 long with vertices at 0, 0.3 and 1; B is 200 long with vertices at 0, 0.25, 0.6 and
    // 1. Merged, the shares are 0, 0.25, 0.3, 0.6 and 1, so B's vertex at 50 adds a point at 25 on
    // A, and A's vertex at 30 adds one at 60 on B.
    Points a{{0, 0}, {30, 0}, {100, 0}};
    Points b{{0, 50}, {50, 50}, {120, 50}, {200, 50}};
    const Match m = match(a, b, {a.front(), b.front(), a.back(), b.back()});
    ASSERT_EQ(m.result, 1);
    const Points wantA{{0, 0}, {25, 0}, {30, 0}, {60, 0}, {100, 0}};
    const Points wantB{{0, 50}, {50, 50}, {60, 50}, {120, 50}, {200, 50}};
    ASSERT_EQ(m.a.size(), wantA.size());
    ASSERT_EQ(m.b.size(), wantB.size());
    for (size_t i = 0; i < wantA.size(); ++i) {
        EXPECT_NEAR(m.a[i].x, wantA[i].x, 1e-3) << i;
        EXPECT_NEAR(m.b[i].x, wantB[i].x, 1e-3) << i;
    }
}

// Curved rails of different lengths and vertex counts, cut by rungs placed between vertices: the
// outputs have equal counts, every vertex of either rail appears, and pair i lies at the same
// arc-length fraction within its section on both rails.
TEST(RailMatch, PairsLieAtTheSameFractionOfTheirSection)
{
    const double pi = 3.141592653589793;
    Points a = arc(100, 12, 0.1, pi - 0.1);
    Points b = arc(160, 21, 0.1, pi - 0.1);
    const Points a0 = a, b0 = b;
    const double la = railLength(a), lb = railLength(b);
    // The cuts at 0.41 and 0.42 enclose a short section that holds no vertex of either rail.
    const std::vector<double> cuts{0, 0.13, 0.41, 0.42, 0.77, 1};
    Points rungs;
    for (double f : cuts) {
        rungs.push_back(pointAt(a, f * la));
        rungs.push_back(pointAt(b, f * lb));
    }
    const Match m = match(a, b, rungs);
    ASSERT_EQ(m.result, 1);
    EXPECT_TRUE(memcmp(a.data(), a0.data(), a.size() * sizeof(PointF)) == 0) << "rail A restored";
    EXPECT_TRUE(memcmp(b.data(), b0.data(), b.size() * sizeof(PointF)) == 0) << "rail B restored";
    ASSERT_EQ(m.a.size(), m.b.size());
    // Only the two end pairs may merge a vertex of A with one of B, hence the sum less 2.
    EXPECT_GE(m.a.size(), a.size() + b.size() - 2);
    EXPECT_NEAR(m.a.front().x, rungs[0].x, 1e-4);
    EXPECT_NEAR(m.b.back().x, rungs.back().x, 1e-4);
    for (size_t i = 0; i < m.a.size(); ++i) {
        const double sa = arcPosition(a, m.a[i]), sb = arcPosition(b, m.b[i]);
        size_t k = 0;
        // A point on a cut counts as the end of the earlier section, with share 1; the 1e-3
        // absorbs rounding. The search stops at the last section.
        while (k + 2 < cuts.size() && sa > cuts[k + 1] * la + 1e-3)
            ++k;
        const double fa = (sa - cuts[k] * la) / ((cuts[k + 1] - cuts[k]) * la);
        const double fb = (sb - cuts[k] * lb) / ((cuts[k + 1] - cuts[k]) * lb);
        EXPECT_NEAR(fa, fb, 1e-3) << "pair " << i << " in section " << k;
    }
    for (const Points* rail : {&a, &b}) {
        const Points& out = rail == &a ? m.a : m.b;
        for (PointF v : *rail) {
            bool found = false;
            for (PointF p : out)
                found = found || dist(p, v) < 0.01;
            EXPECT_TRUE(found) << "vertex " << v.x << "," << v.y;
        }
    }
}

TEST(RailMatch, SectionsThatCollapseOrRepeat)
{
    // A section without length on rail A: B's vertices all pair with A's end.
    Points a{{0, 0}, {100, 0}};
    Points b{{0, 50}, {50, 50}, {100, 50}};
    Match m = match(a, b, {{0, 0}, {0, 50}, {0, 0}, {100, 50}});
    ASSERT_EQ(m.result, 1);
    ASSERT_EQ(m.a.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(m.a[i].x, 0, 1e-4);
        EXPECT_NEAR(m.b[i].x, 50.0f * i, 1e-3);
    }
    // A vertex so near the start of the longer rail that its partner lies within 0.01 of the other
    // rail's start pairs with that start; it is not a point beyond reach.
    Points e{{0, 0}, {10, 0}};
    // B's vertex lies at share 0.02 / 100 = 0.0002, which is 0.002 along the 10 long rail A.
    Points f{{0, 50}, {0.02f, 50}, {100, 50}};
    m = match(e, f, {e.front(), f.front(), e.back(), f.back()});
    ASSERT_EQ(m.result, 1);
    ASSERT_EQ(m.a.size(), 3u);
    EXPECT_EQ(m.a[1].x, 0);
    EXPECT_EQ(m.b[1].x, 0.02f);
    EXPECT_EQ(m.a.back().x, 10);
    // A repeated rung adds nothing.
    Points c{{0, 0}, {40, 0}, {100, 0}};
    Points d{{0, 50}, {70, 50}, {100, 50}};
    // The repeated rung encloses a section of no length on both rails, and the results must still
    // be exactly equal, not merely close.
    const Points rungs{{0, 0}, {0, 50}, {60, 0}, {60, 50}, {100, 0}, {100, 50}};
    const Points repeated{{0, 0}, {0, 50}, {60, 0}, {60, 50}, {60, 0}, {60, 50}, {100, 0}, {100, 50}};
    const Match once = match(c, d, rungs);
    const Match twice = match(c, d, repeated);
    ASSERT_EQ(once.result, 1);
    ASSERT_EQ(twice.result, 1);
    ASSERT_EQ(once.a.size(), twice.a.size());
    for (size_t i = 0; i < once.a.size(); ++i) {
        EXPECT_EQ(once.a[i].x, twice.a[i].x) << i;
        EXPECT_EQ(once.b[i].x, twice.b[i].x) << i;
    }
}

TEST(RailMatch, RefusalsAndShortenedMatches)
{
    Points a{{0, 0}, {100, 0}};
    Points b{{0, 50}, {100, 50}};
    // A single rung bounds no section, so there is nothing to match.
    EXPECT_EQ(match(a, b, {{0, 0}, {0, 50}}).result, 0) << "one rung";
    Points none;
    EXPECT_EQ(match(none, b, {{0, 0}, {0, 50}, {100, 0}, {100, 50}}).result, 0);
    EXPECT_EQ(match(a, b, {{0, 10}, {0, 50}, {100, 0}, {100, 50}}).result, 0) << "first rung off rail A";
    // A later rung end off its rail keeps the sections before it.
    const Match m = match(a, b, {{0, 0}, {0, 50}, {40, 0}, {40, 50}, {70, 20}, {70, 50}});
    ASSERT_EQ(m.result, 1);
    ASSERT_EQ(m.a.size(), 2u);
    // The match ends at the second rung, x = 40, and does not run on to the rails' ends at 100.
    EXPECT_NEAR(m.a.back().x, 40, 1e-4);
    EXPECT_NEAR(m.b.back().x, 40, 1e-4);
}

TEST(RailMatch, AllocationFailuresLeaveNothing)
{
    const double pi = 3.141592653589793;
    int failures = 0;
    // Each pass makes a later allocation fail, until one pass completes without reaching the
    // failure. The rails are rebuilt each time so every pass starts from the same input.
    for (int n = 1; n < 100; ++n) {
        Points a = arc(100, 90, 0, pi), b = arc(160, 90, 0, pi);
        const Points rungs{a.front(), b.front(), a[45], b[45], a.back(), b.back()};
        allocFailAfter(n);
        const Match m = match(a, b, rungs);
        // The flag is read before the hook is set back to 0, which happens before the checks so
        // that they run with it disarmed.
        const bool hit = allocFailed() != 0;
        allocFailAfter(0);
        if (!hit) {
            EXPECT_EQ(m.result, 1);
            EXPECT_EQ(m.a.size(), m.b.size());
            EXPECT_GE(m.a.size(), 90u);
            break;
        }
        ++failures;
        EXPECT_EQ(m.result, 0) << n;
    }
    // Guards against a test that passes without having made enough allocations fail.
    EXPECT_GE(failures, 4) << "both outputs grow past one block";
}

} // namespace
