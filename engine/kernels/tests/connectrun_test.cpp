#include "engine/kernels/connectrun.h"

#include "engine/geometry/railband.h"
#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace
{

// A set of pieces whose rails live in the set itself.
struct PieceSet {
    std::vector<Points> rails;
    std::vector<PointListPair> pairs;

    PieceSet() = default;
    // A copy points its pairs at its own rails.
    PieceSet(const PieceSet& other) : rails(other.rails) { rebuild(); }
    PieceSet& operator=(const PieceSet& other)
    {
        rails = other.rails;
        rebuild();
        return *this;
    }

    // A straight stroke of the given width from (x0, y0) to (x1, y1).
    void stroke(float x0, float y0, float x1, float y1, float width)
    {
        const double len = std::hypot(x1 - x0, y1 - y0);
        const float nx = (float)(-(y1 - y0) / len * width / 2), ny = (float)((x1 - x0) / len * width / 2);
        band({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}}, {{x0 - nx, y0 - ny}, {x1 - nx, y1 - ny}});
    }
    // A square cell: rail A its bottom edge, rail B its top edge.
    void cell(float x, float y, float side)
    {
        band({{x, y}, {x + side, y}}, {{x, y + side}, {x + side, y + side}});
    }
    void band(const Points& a, const Points& b)
    {
        rails.push_back(a);
        rails.push_back(b);
        rebuild();
    }
    void rebuild()
    {
        pairs.clear();
        for (size_t i = 0; i < rails.size(); i += 2)
            pairs.push_back(PointListPair{rails[i].data(), (int32_t)rails[i].size(), rails[i + 1].data(),
                                          (int32_t)rails[i + 1].size()});
    }
    int32_t n() const { return (int32_t)pairs.size(); }
    bool covers(PointF p) const
    {
        for (const PointListPair& q : pairs)
            if (geomPointInRailBand(q.a, q.nA, q.b, q.nB, p.x, p.y) ||
                geomPointOnRailBand(q.a, q.nA, q.b, q.nB, p.x, p.y))
                return true;
        return false;
    }
};

// The three strokes of an H: the bar touches both posts, the posts do not touch each other.
PieceSet letterH()
{
    PieceSet s;
    s.stroke(10, 0, 10, 100, 10);
    s.stroke(0, 50, 100, 50, 10);
    s.stroke(90, 0, 90, 100, 10);
    return s;
}

struct Connected {
    Points run;
    int32_t result = -1, found = -1;
};

Connected connect(const PieceSet& s, PointF from, PointF to, float length, int32_t includeEnds,
                  bool aligned = false)
{
    Connected c;
    PointF* run = nullptr;
    int32_t n = 0;
    c.result = aligned ? stitchConnectPointsAligned(from, to, s.pairs.data(), s.n(), &run, &n, length,
                                                    includeEnds, &c.found)
                       : stitchConnectPoints(from, to, s.pairs.data(), s.n(), &run, &n, length, includeEnds,
                                             &c.found);
    c.run = takePoints(run, n);
    return c;
}

TEST(ConnectPoints, RunsThroughTouchingStrokesAndEndsOnTo)
{
    const PieceSet h = letterH();
    struct Case {
        const char* what;
        PointF from, to;
    } cases[] = {
        {"post to post", {10, 5}, {90, 95}},
        {"post to bar", {8, 98}, {50, 52}},
        {"back again", {92, 3}, {12, 60}},
    };
    for (const Case& c : cases) {
        const Connected r = connect(h, c.from, c.to, 20, 1);
        EXPECT_EQ(r.result, 1) << c.what;
        EXPECT_EQ(r.found, 1) << c.what;
        ASSERT_GE(r.run.size(), 2u) << c.what;
        EXPECT_LT(dist(r.run.front(), c.from), 1e-4) << c.what;
        EXPECT_LT(dist(r.run.back(), c.to), 1e-4) << c.what;
        for (size_t i = 0; i < r.run.size(); ++i) {
            EXPECT_TRUE(h.covers(r.run[i]))
                << c.what << " point " << i << " (" << r.run[i].x << ", " << r.run[i].y << ")";
            if (i) {
                EXPECT_LE(dist(r.run[i - 1], r.run[i]), 20 + 0.02) << c.what << " stitch " << i;
            }
        }
    }
}

TEST(ConnectPoints, EndsOutsideTheSet)
{
    const PieceSet h = letterH();
    // From outside: the run begins with `from`, then its entry point on the nearest stroke; not found.
    const Connected r = connect(h, {-20, 10}, {90, 95}, 20, 1);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.found, 0);
    ASSERT_GE(r.run.size(), 3u);
    EXPECT_LT(dist(r.run[0], {-20, 10}), 1e-4);
    EXPECT_LT(dist(r.run[1], {5, 10}), 1e-3);

    // Without the ends, a target outside its stroke is moved onto the nearer rail.
    const Connected inner = connect(h, {10, 5}, {110, 95}, 20, 0);
    ASSERT_GE(inner.run.size(), 2u);
    EXPECT_LT(dist(inner.run.back(), {95, 95}), 1e-3);

    EXPECT_EQ(connect(h, {10, 5}, {90, 95}, 0.005f, 1).result, 0);
}

TEST(ConnectPoints, NoRouteGivesTheStartPointAlone)
{
    PieceSet apart;
    apart.stroke(0, 0, 50, 0, 10);
    apart.stroke(100, 0, 150, 0, 10);
    PointF target{140, 0};
    PointF* run = nullptr;
    int32_t n = 0, found = -1;
    ASSERT_EQ(stitchRouteRun(apart.pairs.data(), 2, 5, 0, 0, 1, &target, &run, &n, 20, &found), 1);
    const Points r = takePoints(run, n);
    EXPECT_EQ(found, 0);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_LT(dist(r[0], {5, 0}), 1e-4);

    // The aligned form drops such a run: success without a run.
    const Connected aligned = connect(apart, {5, 0}, {140, 0}, 20, 1, true);
    EXPECT_EQ(aligned.result, 1);
    EXPECT_EQ(aligned.found, 0);
    EXPECT_TRUE(aligned.run.empty());
}

TEST(ConnectSets, SourceNearestPieceZeroStaysThere)
{
    const PieceSet h = letterH();
    Points point{{12, 30}};
    const PointListPair source{point.data(), 1, point.data(), 1};
    PointF onSource{0, 0};
    PointF* run = nullptr;
    int32_t n = 0, found = -1;
    ASSERT_EQ(stitchConnectSets(&source, h.pairs.data(), h.n(), nullptr, &onSource, &run, &n, 20, &found), 1);
    const Points r = takePoints(run, n);
    EXPECT_EQ(found, 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_LT(dist(r[0], {12, 30}), 1e-4);

    // From the far post to a target inside piece 0: the last piece's run goes straight to it.
    PointF target{8, 80};
    ASSERT_EQ(stitchConnectPoint(90, 20, &target, h.pairs.data(), h.n(), &run, &n, 20, &found), 1);
    const Points toTarget = takePoints(run, n);
    EXPECT_EQ(found, 1);
    ASSERT_GE(toTarget.size(), 2u);
    EXPECT_LT(dist(toTarget.back(), {8, 80}), 1e-4);
    EXPECT_LT(dist(target, {8, 80}), 1e-4);
}

// The unlimited depth-first search of every simple route, for comparison.
struct Reference {
    const PointListPair* pieces;
    int32_t n;
    const PieceLinks* links;
    int32_t end;
    PointF start;
    std::vector<int32_t> stack, best;
    bool have = false;

    bool touchesEnd(int32_t p) const
    {
        for (int32_t j = 0; j < links[p].count; ++j)
            if (links[p].neighbours[j] == end)
                return true;
        return false;
    }
    float length(std::vector<int32_t> r) const
    {
        r.push_back(end);
        return stitchRouteLength(pieces, n, start.x, start.y, links, r.data(), (int32_t)r.size());
    }
    void search(int32_t p)
    {
        stack.push_back(p);
        if (touchesEnd(p)) {
            if (!have || stack.size() < best.size() ||
                (stack.size() == best.size() && length(stack) < length(best))) {
                best = stack;
                have = true;
            }
        } else {
            for (int32_t j = 0; j < links[p].count; ++j) {
                const int32_t q = links[p].neighbours[j];
                if (q != p && std::find(stack.begin(), stack.end(), q) == stack.end())
                    search(q);
            }
        }
        stack.pop_back();
    }
};

PieceSet grid(int side, float cellSide = 20)
{
    PieceSet g;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            g.cell(i * cellSide, j * cellSide, cellSide);
    return g;
}

TEST(SearchRoutes, FindsTheSameRouteAsTheUnlimitedSearch)
{
    std::vector<PieceSet> sets{grid(3), letterH()};
    PieceSet ring; // strokes round a square, touching end to end, and a bar across
    ring.stroke(0, 0, 100, 0, 10);
    ring.stroke(100, 0, 100, 100, 10);
    ring.stroke(100, 100, 0, 100, 10);
    ring.stroke(0, 100, 0, 0, 10);
    ring.stroke(50, -10, 50, 110, 10);
    sets.push_back(ring);
    for (const PieceSet& s : sets) {
        const int32_t n = s.n();
        std::vector<PieceLinks> links(n);
        std::vector<int32_t> neighbours(n * n);
        std::vector<PointF> first(n * n), second(n * n);
        stitchBuildLinks(s.pairs.data(), n, links.data(), neighbours.data(), first.data(), second.data());
        for (int32_t from = 0; from < n; ++from) {
            for (int32_t end = 0; end < n; ++end) {
                if (from == end)
                    continue;
                const PointF start = s.pairs[from].a[0];
                Reference ref{s.pairs.data(), n, links.data(), end, start, {}, {}, false};
                ref.search(from);
                std::vector<int32_t> route(n);
                int32_t count = -1;
                const int32_t found = stitchSearchRoutes(s.pairs.data(), n, links.data(), from, end, start.x,
                                                         start.y, route.data(), &count);
                EXPECT_EQ(found != 0, ref.have) << from << " to " << end;
                route.resize(count);
                EXPECT_EQ(route, ref.best) << from << " to " << end;
            }
        }
    }
}

TEST(SearchRoutes, DenseGridCornerToCornerReturnsAtOnce)
{
    const PieceSet g = grid(6);
    const auto began = std::chrono::steady_clock::now();
    PointF target{115, 115};
    PointF* run = nullptr;
    int32_t n = 0, found = -1;
    ASSERT_EQ(stitchRouteRun(g.pairs.data(), g.n(), 2, 2, 0, g.n() - 1, &target, &run, &n, 20, &found), 1);
    const Points r = takePoints(run, n);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(found, 1);
    ASSERT_GE(r.size(), 2u);
    EXPECT_LT(dist(r.back(), {115, 115}), 1e-3);
    for (PointF p : r)
        EXPECT_TRUE(g.covers(p)) << p.x << ", " << p.y;
    EXPECT_LT(seconds, 5.0);
}

TEST(BuildLinks, TouchPointsFarApartOffAPieceKeepOnlyTheFirst)
{
    // A straight stroke (its rail B the same line drawn back) and a U-shaped stroke that meets it at
    // both ends: the touch points are its two ends, whose midpoint lies 50 off the U, farther than
    // 1/20 of their distance, so the link keeps the first touch point only.
    PieceSet loop;
    loop.band({{0, 0}, {100, 0}}, {{100, 0}, {0, 0}});
    const Points u{{0, 0}, {0, -50}, {100, -50}, {100, 0}};
    loop.band(u, u);
    std::vector<PieceLinks> links(2);
    std::vector<int32_t> neighbours(4);
    std::vector<PointF> first(4), second(4);
    stitchBuildLinks(loop.pairs.data(), 2, links.data(), neighbours.data(), first.data(), second.data());
    ASSERT_EQ(links[0].count, 1);
    ASSERT_EQ(links[1].count, 1);
    EXPECT_EQ(links[0].neighbours[0], 1);
    EXPECT_EQ(links[1].neighbours[0], 0);
    EXPECT_LT(dist(links[0].touchFirst[0], {0, 0}), 1e-4);
    EXPECT_LT(dist(links[0].touchSecond[0], {0, 0}), 1e-4);

    // Two straight strokes crossing: both touch points kept.
    PieceSet cross;
    cross.stroke(0, 50, 100, 50, 10);
    cross.stroke(50, 0, 50, 100, 10);
    stitchBuildLinks(cross.pairs.data(), 2, links.data(), neighbours.data(), first.data(), second.data());
    ASSERT_EQ(links[0].count, 1);
    EXPECT_GT(dist(links[0].touchFirst[0], links[0].touchSecond[0]), 1);
}

} // namespace
