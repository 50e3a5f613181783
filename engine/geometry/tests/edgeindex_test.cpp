#include "engine/geometry/edgeindex.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/polyline.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;

double uniform(double lo, double hi)
{
    return lo + (hi - lo) * random15Next() / kRandom15Max;
}

struct Outline {
    std::string name;
    std::vector<PointF> points;
};

// Outlines of several sizes and shapes: the index has no groups below nine edges, one level of
// groups for a few dozen, several for hundreds. Coordinates are rounded to 0.01 as the fill
// engine's are, and lie in the thousands, where single precision is coarse.
std::vector<Outline> outlines()
{
    std::vector<Outline> all;
    auto round = [](double v) { return static_cast<float>(std::round(v * 100) / 100); };
    auto star = [&](const char* name, int tips, double inner, double cx, double cy, double r) {
        Outline o{name, {}};
        for (int i = 0; i < 2 * tips; ++i) {
            const double a = kPi * i / tips, radius = (i % 2 ? inner : 1.0) * r * uniform(0.9, 1.1);
            o.points.push_back(PointF{round(cx + radius * std::cos(a)), round(cy + radius * std::sin(a))});
        }
        return o;
    };
    all.push_back(Outline{"triangle", {{10, 10}, {90, 20}, {40, 80}}});
    all.push_back(Outline{"square with a repeated vertex and a vertical edge",
                          {{0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}}});
    // Edges no wider than 0.01 that are not vertical never count as crossings.
    all.push_back(Outline{"quadrilateral with two edges narrower than 0.01",
                          {{0, 0}, {100, 0}, {100.005f, 100}, {0.01f, 100}}});
    all.push_back(star("star of 12", 6, 0.4, 50, 50, 40));
    all.push_back(star("star of 90", 45, 0.7, 3000, 2500, 1800));
    all.push_back(star("star of 1000", 500, 0.9, 4100, 4100, 3900));
    Outline comb{"comb", {}};
    for (int t = 0; t < 40; ++t) {
        comb.points.push_back(PointF{round(100.0 * t), 3000});
        comb.points.push_back(PointF{round(100.0 * t + 50), 3000});
        comb.points.push_back(PointF{round(100.0 * t + 50), 3500});
        comb.points.push_back(PointF{round(100.0 * t + 100), 3500});
    }
    comb.points.push_back(PointF{4000, 4000});
    comb.points.push_back(PointF{0, 4000});
    all.push_back(comb);
    Outline sliver{"sliver", {}};
    for (int i = 0; i <= 100; ++i)
        sliver.points.push_back(PointF{round(2000 + 1900 * std::cos(kPi * i / 100)),
                                       round(2000 + 1900 * std::sin(kPi * i / 100))});
    for (int i = 99; i >= 1; --i)
        sliver.points.push_back(PointF{round(2000 + 1899.9 * std::cos(kPi * i / 100)),
                                       round(2000 + 1899.9 * std::sin(kPi * i / 100))});
    all.push_back(sliver);
    return all;
}

// Points to ask about: on vertices, on edges, beside edges at small distances either side, in the
// outline's box and around it.
std::vector<PointF> probes(const std::vector<PointF>& v)
{
    std::vector<PointF> p;
    float x0 = v[0].x, x1 = x0, y0 = v[0].y, y1 = y0;
    for (const PointF& q : v) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    const int n = static_cast<int>(v.size());
    for (int k = 0; k < 300; ++k) {
        const int i = random15Next() % n;
        const PointF a = v[i], b = v[(i + 1) % n];
        const double t = uniform(0, 1);
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double side = (random15Next() % 2 ? 1 : -1) *
                            (k % 3 == 0 ? 0.0 : (k % 3 == 1 ? uniform(0, 0.03) : uniform(0, 2)));
        const double nx = len > 0 ? -(b.y - a.y) / len : 0, ny = len > 0 ? (b.x - a.x) / len : 0;
        switch (k % 5) {
        case 0:
            p.push_back(a);
            break;
        case 1:
        case 2:
            p.push_back(PointF{static_cast<float>(a.x + t * (b.x - a.x) + side * nx),
                               static_cast<float>(a.y + t * (b.y - a.y) + side * ny)});
            break;
        case 3:
            p.push_back(PointF{static_cast<float>(uniform(x0, x1)), static_cast<float>(uniform(y0, y1))});
            break;
        default:
            p.push_back(PointF{static_cast<float>(uniform(x0 - 100, x1 + 100)),
                               static_cast<float>(uniform(y0 - 100, y1 + 100))});
            break;
        }
    }
    // On a vertex's x (edges ending there count on one side only) and exactly on a vertical edge.
    p.push_back(PointF{v[0].x, (y0 + y1) / 2});
    p.push_back(PointF{v[n / 2].x, v[n / 2].y + 0.005f});
    return p;
}

bool boxesMeet(PointF a, PointF b, RectF r)
{
    return !(std::max(a.x, b.x) < r.left || std::min(a.x, b.x) > r.right || std::max(a.y, b.y) < r.top ||
             std::min(a.y, b.y) > r.bottom);
}

} // namespace

TEST(EdgeIndex, AnswersAsThePlainFunctions)
{
    // The whole index and the index of the edges' boxes alone give the same answers.
    random15Seed(3);
    for (auto build : {geomEdgeIndexBuild, geomEdgeIndexBuildBoxes})
        for (const Outline& o : outlines()) {
            const PointF* v = o.points.data();
            const int n = static_cast<int>(o.points.size());
            GeomEdgeIndex index;
            ASSERT_EQ(1, build(&index, v, n)) << o.name;
            // A hint carried from probe to probe, as callers carry it, and one drawn at random (out of
            // range too) must not change an answer.
            int32_t carried[2] = {-1, -1};
            for (const PointF p : probes(o.points)) {
                const std::string at = o.name + " at " + std::to_string(p.x) + ", " + std::to_string(p.y);
                EXPECT_EQ(geomPointInPolygon(v, n, p.x, p.y), geomEdgeIndexInside(index, p.x, p.y)) << at;
                PointF nearest{}, indexed{};
                int32_t seg = -1, indexedSeg = -1;
                const float d = geomNearestOnPolyline(1, n, v, &nearest, &seg, p);
                const float indexedD = geomEdgeIndexNearest(index, p, &indexed, &indexedSeg);
                EXPECT_EQ(0, std::memcmp(&d, &indexedD, sizeof d)) << at << ": " << d << " " << indexedD;
                EXPECT_EQ(0, std::memcmp(&nearest, &indexed, sizeof nearest)) << at;
                EXPECT_EQ(seg, indexedSeg) << at;
                for (float limit : {0.01f, 0.0105f, 0.015f, 0.5f, 3.0f, d, std::nextafter(d, 0.0f)}) {
                    const int32_t expected = d > limit ? 1 : 0;
                    EXPECT_EQ(expected, geomEdgeIndexFartherThan(index, p, limit))
                        << at << " limit " << limit;
                    EXPECT_EQ(expected, geomEdgeIndexFartherThan(index, p, limit, carried))
                        << at << " limit " << limit << " carried hint";
                    int32_t drawn[2] = {random15Next() % (n + 2) - 1, random15Next() % (n + 2) - 1};
                    EXPECT_EQ(expected, geomEdgeIndexFartherThan(index, p, limit, drawn))
                        << at << " limit " << limit << " drawn hint";
                    // One edge may show p near only where the whole outline does.
                    int settled = 0;
                    for (int32_t e = -1; e <= n; ++e)
                        settled += geomEdgeIndexNearEdge(index, p, limit, e);
                    EXPECT_EQ(0, expected * settled) << at << " limit " << limit << " by one edge";
                }
            }
        }
}

TEST(EdgeIndex, VisitsEveryEdgeThatCanMatterInOrder)
{
    random15Seed(5);
    for (const Outline& o : outlines()) {
        const PointF* v = o.points.data();
        const int n = static_cast<int>(o.points.size());
        GeomEdgeIndex index;
        ASSERT_EQ(1, geomEdgeIndexBuild(&index, v, n)) << o.name;
        const std::vector<PointF> p = probes(o.points);
        for (size_t k = 0; k + 1 < p.size(); ++k) {
            const PointF a = p[k], b = p[k + 1];
            const RectF box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            std::vector<int> seen, near, crossing;
            geomEdgeIndexInBox(index, box, [&](int32_t i) { seen.push_back(i); });
            geomEdgeIndexNear(index, a, 0.05, [&](int32_t i) { near.push_back(i); });
            geomEdgeIndexNearSegment(index, a, b, [&](int32_t i) { crossing.push_back(i); });
            for (const std::vector<int>* list : {&seen, &near, &crossing})
                for (size_t j = 1; j < list->size(); ++j)
                    EXPECT_LT((*list)[j - 1], (*list)[j]) << o.name;
            auto has = [](const std::vector<int>& list, int i) {
                return std::find(list.begin(), list.end(), i) != list.end();
            };
            for (int i = 0; i < n; ++i) {
                const PointF c = v[i], d = v[(i + 1) % n];
                EXPECT_EQ(boxesMeet(c, d, box), has(seen, i)) << o.name << " edge " << i;
                if (geomPointSegmentDistance(c, d, a) <= 0.05f) {
                    EXPECT_TRUE(has(near, i)) << o.name << " edge " << i;
                }
                // The crossing test of the fill engine, on differences of single-precision
                // coordinates.
                const double ex = b.x - a.x, ey = b.y - a.y, fx = d.x - c.x, fy = d.y - c.y;
                const double den = ex * fy - ey * fx;
                if (std::fabs(den) >= 1e-12) {
                    const double t = ((c.x - a.x) * fy - (c.y - a.y) * fx) / den;
                    const double u = ((c.x - a.x) * ey - (c.y - a.y) * ex) / den;
                    if (t >= -1e-6 && t <= 1 + 1e-6 && u >= -1e-6 && u <= 1 + 1e-6) {
                        EXPECT_TRUE(has(crossing, i)) << o.name << " edge " << i;
                    }
                }
            }
        }
    }
}

TEST(EdgeIndex, VisitsInAnyOrderTheEdgesOfTheOrderedVisits)
{
    random15Seed(7);
    for (const Outline& o : outlines()) {
        const PointF* v = o.points.data();
        const int n = static_cast<int>(o.points.size());
        GeomEdgeIndex plain, banded;
        ASSERT_EQ(1, geomEdgeIndexBuild(&plain, v, n)) << o.name;
        ASSERT_EQ(1, geomEdgeIndexBuild(&banded, v, n)) << o.name;
        ASSERT_EQ(1, geomEdgeIndexBuildBands(&banded)) << o.name;
        const std::vector<PointF> p = probes(o.points);
        // Consecutive probes make short and long segments, and a segment with an end that is not
        // a number makes heights that are not numbers (or one of them, as the lesser of two
        // values takes it).
        std::vector<std::pair<PointF, PointF>> segments;
        for (size_t k = 0; k + 1 < p.size(); ++k)
            segments.push_back({p[k], p[k + 1]});
        segments.push_back({PointF{NAN, 50}, p[0]});
        segments.push_back({p[0], PointF{p[1].x, NAN}});
        for (const auto& [a, b] : segments) {
            const RectF box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
            for (const GeomEdgeIndex* index : {&plain, &banded}) {
                std::vector<int> inOrder, anyOrder, crossing, crossingAnyOrder;
                geomEdgeIndexInBox(plain, box, [&](int32_t i) { inOrder.push_back(i); });
                geomEdgeIndexInBoxAnyOrder(*index, box, [&](int32_t i) { anyOrder.push_back(i); });
                geomEdgeIndexNearSegment(plain, a, b, [&](int32_t i) { crossing.push_back(i); });
                geomEdgeIndexNearSegmentAnyOrder(*index, a, b,
                                                 [&](int32_t i) { crossingAnyOrder.push_back(i); });
                std::sort(anyOrder.begin(), anyOrder.end());
                std::sort(crossingAnyOrder.begin(), crossingAnyOrder.end());
                EXPECT_EQ(inOrder, anyOrder) << o.name;
                EXPECT_EQ(crossing, crossingAnyOrder) << o.name;
                // Distances from none to beyond the outline's size.
                for (double distance : {0.0, 0.01, 0.5, 40.0, 5000.0}) {
                    std::vector<int> near, nearAnyOrder;
                    geomEdgeIndexNear(plain, a, distance, [&](int32_t i) { near.push_back(i); });
                    geomEdgeIndexNearAnyOrder(*index, a, distance,
                                              [&](int32_t i) { nearAnyOrder.push_back(i); });
                    std::sort(nearAnyOrder.begin(), nearAnyOrder.end());
                    EXPECT_EQ(near, nearAnyOrder) << o.name << " distance " << distance;
                }
            }
            // A visitor that stops is not called again.
            int calls = 0;
            geomEdgeIndexInBoxAnyOrder(banded, RectF{-1e30f, -1e30f, 1e30f, 1e30f}, [&](int32_t) {
                ++calls;
                return true;
            });
            EXPECT_EQ(1, calls) << o.name;
        }
    }
}

TEST(EdgeIndex, OutlinesWithoutEdgesOrNumbers)
{
    GeomEdgeIndex none;
    EXPECT_EQ(1, geomEdgeIndexBuild(&none, nullptr, 0));
    EXPECT_EQ(0, geomEdgeIndexInside(none, 1, 1));
    int visited = 0;
    geomEdgeIndexNear(none, PointF{0, 0}, 1.0, [&](int32_t) { ++visited; });
    EXPECT_EQ(0, visited);

    // A coordinate that is not a number: its edges are always visited, and the answers stay those
    // of the plain functions.
    const std::vector<PointF> odd{{0, 0}, {100, 0}, {NAN, 50}, {100, 100}, {0, 100}};
    GeomEdgeIndex index;
    // The boxes alone are not made for it (nor for no outline): callers build the whole index.
    EXPECT_EQ(0, geomEdgeIndexBuildBoxes(&index, odd.data(), 5));
    EXPECT_EQ(0, geomEdgeIndexBuildBoxes(&index, nullptr, 0));
    ASSERT_EQ(1, geomEdgeIndexBuild(&index, odd.data(), 5));
    for (const PointF p : {PointF{50, 50}, PointF{0, 50}, PointF{100, 20}, PointF{-5, -5}}) {
        EXPECT_EQ(geomPointInPolygon(odd.data(), 5, p.x, p.y), geomEdgeIndexInside(index, p.x, p.y));
        EXPECT_EQ(geomNearestOnPolyline(1, 5, odd.data(), nullptr, nullptr, p) > 0.5f ? 1 : 0,
                  geomEdgeIndexFartherThan(index, p, 0.5f));
    }
    std::vector<int> seen;
    geomEdgeIndexInBox(index, RectF{-10, -10, -5, -5}, [&](int32_t i) { seen.push_back(i); });
    EXPECT_EQ((std::vector<int>{1, 2}), seen);
}

TEST(EdgeIndex, DistanceAsThePlainWalkMeasuresIt)
{
    // The plain walk skips a segment whose box lies no nearer than the best distance so far, but
    // a segment's closest point may lie up to 0.01 beyond its box: here the segment P4-P5 runs
    // towards p and stops 0.009 short of it in x and y, its line through p. The walk starts 0.011
    // from p (at P0), skips P4-P5 (box 0.0127 away) and answers 0.011, farther than 0.01, though
    // the segment's closest point lies on p.
    const std::vector<PointF> v{{0.011f, 0}, {100, 0},           {100, -100}, {-100, -100},
                                {-5, -5},    {-0.009f, -0.009f}, {-50, 50},   {0.011f, 100}};
    const PointF p{0, 0};
    GeomEdgeIndex index;
    ASSERT_EQ(1, geomEdgeIndexBuild(&index, v.data(), static_cast<int32_t>(v.size())));
    const float plain =
        geomNearestOnPolyline(1, static_cast<int32_t>(v.size()), v.data(), nullptr, nullptr, p);
    EXPECT_GT(plain, 0.01f);
    // Nor does the nearest place through the index stop at P4-P5.
    PointF nearest{};
    int32_t seg = -1;
    EXPECT_EQ(plain, geomEdgeIndexNearest(index, p, &nearest, &seg));
    EXPECT_EQ(0, seg);
    EXPECT_EQ(1, geomEdgeIndexFartherThan(index, p, 0.01f));
    EXPECT_EQ(0, geomEdgeIndexFartherThan(index, p, 0.011f));
    // P4-P5 alone settles nothing at 0.01 (its box is too far for the walk) but does once its box
    // gap is within the distance asked.
    EXPECT_EQ(0, geomEdgeIndexNearEdge(index, p, 0.01f, 4));
    EXPECT_EQ(1, geomEdgeIndexNearEdge(index, p, 0.013f, 4));
    EXPECT_EQ(0, geomEdgeIndexFartherThan(index, p, 0.013f));
}

TEST(EdgeIndex, RingCutOpenAnswersAsThePlainWalksAlongIt)
{
    random15Seed(9);
    auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Outline& o : outlines()) {
        const PointF* v = o.points.data();
        const int n = static_cast<int>(o.points.size());
        GeomEdgeIndex index;
        ASSERT_EQ(1, geomEdgeIndexBuild(&index, v, n)) << o.name;
        ASSERT_EQ(1, geomEdgeIndexBuildBands(&index)) << o.name;
        const std::vector<PointF> asked = probes(o.points);
        for (int cutAt = 0; cutAt < 4; ++cutAt) {
            // Cut open on an edge (the closing one first), at its first point or inside it.
            const int e = cutAt == 0 ? n - 1 : random15Next() % n;
            const PointF a = v[e], b = v[(e + 1) % n];
            const float t = cutAt % 3 == 0 ? 0.0f : static_cast<float>(uniform(0, 1));
            const PointF start{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            int32_t count = 0, at = -1;
            PointF* cutRing = geomSectionOfClosedAt(v, n, start, &count, &at);
            // The same ring when the place is found through the index.
            int32_t indexedCount = 0, indexedAt = -1;
            PointF* indexedCut = geomEdgeIndexSectionOfClosed(index, start, &indexedCount, &indexedAt);
            EXPECT_EQ(cutRing == nullptr, indexedCut == nullptr) << o.name;
            EXPECT_EQ(count, indexedCount) << o.name;
            EXPECT_EQ(at, indexedAt) << o.name;
            if (cutRing && indexedCut && count == indexedCount) {
                EXPECT_EQ(0, std::memcmp(cutRing, indexedCut, sizeof(PointF) * count)) << o.name;
            }
            std::free(indexedCut);
            if (!cutRing)
                continue;
            std::vector<PointF> ring(cutRing, cutRing + count);
            std::free(cutRing);
            // Set forwards, then reversed in place: its form as a ring set up reversed has it.
            GeomIndexedRing indexed;
            for (const bool reversed : {false, true}) {
                const std::string name =
                    o.name + " cut on edge " + std::to_string(e) + (reversed ? " reversed" : "");
                if (!reversed) {
                    geomIndexedRingSet(&indexed, index, ring.data(), count, at, false);
                } else {
                    geomIndexedRingReverse(&indexed, ring.data());
                    GeomIndexedRing set;
                    geomIndexedRingSet(&set, index, ring.data(), count, at, true);
                    EXPECT_EQ(set.index != nullptr, indexed.index != nullptr) << name;
                }
                EXPECT_TRUE(at == n || indexed.index) << name << ": the ring has the form of a cut at " << at;
                EXPECT_TRUE(
                    same(geomPolylineLengthClosable(0, count, ring.data()), geomIndexedRingLength(indexed)))
                    << name;
                // The probes and some of the ring's own points (its ends among them).
                std::vector<PointF> points = asked;
                for (int32_t k = 0; k < count; k += std::max(1, count / 40))
                    points.push_back(ring[k]);
                points.push_back(ring[count - 1]);
                for (const PointF p : points) {
                    const std::string where =
                        name + " at " + std::to_string(p.x) + ", " + std::to_string(p.y);
                    if (!reversed) {
                        // Cut open at the point, on the outline or not.
                        int32_t plainCount = 0, plainAt = -1, quickCount = 0, quickAt = -1;
                        PointF* plainCut = geomSectionOfClosedAt(v, n, p, &plainCount, &plainAt);
                        PointF* quickCut = geomEdgeIndexSectionOfClosed(index, p, &quickCount, &quickAt);
                        EXPECT_EQ(plainCut == nullptr, quickCut == nullptr) << where;
                        EXPECT_EQ(plainCount, quickCount) << where;
                        EXPECT_EQ(plainAt, quickAt) << where;
                        if (plainCut && quickCut && plainCount == quickCount) {
                            EXPECT_EQ(0, std::memcmp(plainCut, quickCut, sizeof(PointF) * plainCount))
                                << where;
                        }
                        std::free(plainCut);
                        std::free(quickCut);
                    }
                    const float plain = geomLengthToNearest(0, count, ring.data(), p);
                    const float quick = geomIndexedRingLengthToNearest(indexed, p);
                    EXPECT_TRUE(same(plain, quick)) << where << ": " << plain << " " << quick;
                    // Rays across the outline either way, and a short segment.
                    for (const PointF d : {PointF{100000, 0}, PointF{-100000, 0}, PointF{0, 3}}) {
                        const PointF from{p.x + 0.2f, p.y}, to{p.x + d.x, p.y + d.y};
                        PointF plainHit{-1, -1}, quickHit{-1, -1};
                        const int32_t plainMet =
                            geomSegmentMeetsPolyline(0, count, ring.data(), from, to, &plainHit);
                        EXPECT_EQ(plainMet, geomIndexedRingMeetsSegment(indexed, from, to, &quickHit))
                            << where;
                        if (plainMet) {
                            EXPECT_EQ(0, std::memcmp(&plainHit, &quickHit, sizeof plainHit)) << where;
                        }
                    }
                }
            }
        }
    }
}

TEST(EdgeIndex, SegmentMarginIsTheLargerOfItsEndsMargins)
{
    // The margin of a segment's box, worked out once from both ends, against each end's own.
    const std::vector<PointF> v{{0, 0}, {3000, 0}, {3000, 2000}};
    GeomEdgeIndex index;
    ASSERT_EQ(1, geomEdgeIndexBuild(&index, v.data(), 3));
    const float inf = INFINITY;
    const struct {
        PointF a, b;
    } cases[] = {
        {{1, 2}, {3, 4}},          {{-5000, 2}, {3, 4}},  {{1, 2}, {3, -7000.5f}}, {{-0.0f, 0}, {0, -0.0f}},
        {{NAN, 2}, {3, 4}},        {{1, NAN}, {9000, 4}}, {{1, 2}, {NAN, NAN}},    {{inf, 2}, {3, -inf}},
        {{NAN, 9000}, {-8000, 4}}, {{4000, 1}, {NAN, 5}},
    };
    for (const auto& c : cases) {
        const double both = std::max(edgeindex::nearMargin(index, c.a), edgeindex::nearMargin(index, c.b));
        const double once = edgeindex::nearMargin(index, c.a, c.b);
        EXPECT_TRUE(both == once || (std::isnan(both) && std::isnan(once)))
            << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << ": " << both << " " << once;
    }
}

TEST(EdgeIndex, BandWalkComparesBoxesWithTheBoundsAsAsked)
{
    // The band walk compares the boxes' single-precision bounds with the segment's box widened by a
    // margin in double precision. Segments whose widened box ends just short of, on or just past a
    // side of the outline's box (the float steps of the segment's place around where the margin
    // reaches the side) visit the edges that the walk down the groups visits, on each of the four
    // sides, at positive and at negative coordinates. The far point sets the margin, the same for
    // every segment here.
    for (const float sign : {1.0f, -1.0f}) {
        std::vector<PointF> v{
            {1000, 1000}, {1200.25f, 1000}, {1200.25f, 1100.75f}, {1000, 1100.75f}, {1000, 3000}};
        for (PointF& p : v)
            p = PointF{sign * p.x, sign * p.y};
        GeomEdgeIndex plain, banded;
        ASSERT_EQ(1, geomEdgeIndexBuild(&plain, v.data(), 5));
        ASSERT_EQ(1, geomEdgeIndexBuild(&banded, v.data(), 5));
        ASSERT_EQ(1, geomEdgeIndexBuildBands(&banded));
        const double margin = edgeindex::nearMargin(plain, PointF{0, 0});
        const double minX = std::min(sign * 1000.0, sign * 1200.25),
                     maxX = std::max(sign * 1000.0, sign * 1200.25);
        const double minY = std::min(sign * 1000.0, sign * 1100.75),
                     maxY = std::max(sign * 1000.0, sign * 1100.75);
        const float midX = static_cast<float>((minX + maxX) / 2),
                    midY = static_cast<float>((minY + maxY) / 2);
        const struct {
            const char* side;
            double reached; // where the segment's place puts the widened box's edge on the side
            bool vertical;  // a segment across x (at x = place) or across y (at y = place)
        } sides[] = {
            {"right", maxX + margin, true},
            {"left", minX - margin, true},
            {"bottom", maxY + margin, false},
            {"top", minY - margin, false},
        };
        for (const auto& side : sides) {
            float at = static_cast<float>(side.reached);
            for (int k = 0; k < 6; ++k)
                at = std::nextafter(at, -INFINITY);
            int visits = 0;
            for (int k = 0; k < 12; ++k, at = std::nextafter(at, INFINITY)) {
                const PointF a = side.vertical ? PointF{at, midY - 10} : PointF{midX - 10, at};
                const PointF b = side.vertical ? PointF{at, midY + 10} : PointF{midX + 10, at};
                ASSERT_EQ(margin, edgeindex::nearMargin(plain, a, b));
                std::vector<int> inOrder, anyOrder;
                geomEdgeIndexNearSegment(plain, a, b, [&](int32_t i) { inOrder.push_back(i); });
                geomEdgeIndexNearSegmentAnyOrder(banded, a, b, [&](int32_t i) { anyOrder.push_back(i); });
                std::sort(anyOrder.begin(), anyOrder.end());
                EXPECT_EQ(inOrder, anyOrder) << side.side << " at " << at;
                visits += !inOrder.empty();
            }
            // Both sides of the boundary were asked.
            EXPECT_GT(visits, 0) << side.side << " sign " << sign;
            EXPECT_LT(visits, 12) << side.side << " sign " << sign;
        }
    }
}
