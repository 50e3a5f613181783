#include "engine/kernels/lineemit.h"
#include "engine/kernels/linestitch.h"

#include "engine/areas/tests/ring_fixture.h"
#include "engine/geometry/geomprim.h"
#include "engine/kernels/tests/outline_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// lineGenerate over an outline; the points, or empty with the code in *result.
std::vector<PointF> generate(const Outline& o, bool closed, int32_t kind, float step, float width,
                             PointF entry, PointF exit, int32_t* result = nullptr, float ratio = 0.5f,
                             float spread = 0, int32_t evenEnds = 0, int32_t keepCorners = 0)
{
    PointF* out = nullptr;
    LineParams p{o.n(), o.contours.data(), o.points.data(), closed, kind, step, width, spread, ratio, entry,
                 exit,  evenEnds,          keepCorners,     &out};
    const int32_t n = lineGenerate(p);
    if (result)
        *result = n;
    std::vector<PointF> v;
    if (n > 0)
        v.assign(out, out + n);
    free(out);
    return v;
}

// The resampled points lineGenerate lays its pattern over: corner-keeping for the walk, double and
// bean with keepCorners and the E-type without evenEnds; the E-type with evenEnds evened.
std::vector<PointF> resampled(const Outline& o, bool closed, int32_t kind, float step, int32_t flag)
{
    std::vector<PointF> out(8192);
    const bool corners = kind == kLineKindEType ? !flag : flag;
    int32_t n = corners ? lineResampleCorners(o.n(), o.contours.data(), o.points.data(), closed, step, 0, 0,
                                              out.data(), 8192)
                        : lineResampleExact(o.n(), o.contours.data(), o.points.data(), closed, step, 0, 0,
                                            out.data(), 8192);
    if (kind == kLineKindEType && flag && n > 1) {
        n = lineResampleExact(o.n(), o.contours.data(), o.points.data(), closed, step, 1, 0, out.data(),
                              8192);
        n = lineEvenOutStep(o.n(), o.contours.data(), o.points.data(), closed, step, 0, out.data(), n, 8192);
    }
    out.resize(n > 0 ? n : 0);
    return out;
}

double distanceToOutline(const std::vector<PointF>& ring, bool closed, PointF p)
{
    double best = 1e30;
    const size_t segments = closed ? ring.size() : ring.size() - 1;
    for (size_t i = 0; i < segments; ++i)
        best = std::min(best, segmentDistance(ring[i], ring[(i + 1) % ring.size()], p));
    return best;
}

// p lies off the square's corner c by d along both edges: on both offset lines.
void expectOffCorner(PointF p, PointF c, double d)
{
    EXPECT_NEAR(std::fabs(p.x - c.x), d, 1e-4);
    EXPECT_NEAR(std::fabs(p.y - c.y), d, 1e-4);
}

// Resampled points R[k] = (k, 0): the x of an emitted point is its index.
std::vector<PointF> indexLine(int n)
{
    std::vector<PointF> r;
    for (int k = 0; k < n; ++k)
        r.push_back(PointF{(float)k, 0});
    return r;
}

TEST(LineEmit, WalkOrders)
{
    struct Case {
        int n;
        bool closed;
        int s, e;
        std::vector<int> want;
    } cases[] = {
        {5, false, 0, 0, {0, 1, 2, 3, 4, 3, 2, 1, 0}}, // 2n - 1: over the line and back
        {5, false, 4, 0, {4, 3, 2, 1, 0}},             // entry at the end, exit at the start: once
        {5, false, 1, 3, {1, 0, 1, 2, 3, 4, 3}},       // back to the start, over, back to the exit
        {5, false, 3, 1, {3, 4, 3, 2, 1, 0, 1}},
        {6, true, 2, 2, {2, 3, 4, 5, 0, 1, 2}}, // one full circuit ending on the entry: n + 1
        {6, true, 1, 3, {1, 2, 3, 4, 5, 0, 1, 2, 3}},
        {6, true, 1, 4, {1, 0, 5, 4, 3, 2, 1, 0, 5, 4}}, // half way round: backward
        {6, true, 5, 1, {5, 0, 1, 2, 3, 4, 5, 0, 1}},
        {1, true, 0, 0, {0}},
        {1, false, 0, 0, {0}},
    };
    for (const Case& c : cases) {
        const std::vector<PointF> r = indexLine(c.n);
        std::vector<PointF> out(4 * c.n);
        const int32_t m = lineEmitRun(c.n, r.data(), c.closed, c.s, c.e, out.data(), (int32_t)out.size());
        std::vector<int> got;
        for (int32_t i = 0; i < m; ++i)
            got.push_back((int)out[i].x);
        EXPECT_EQ(got, c.want) << "n " << c.n << (c.closed ? " closed" : " open") << " s " << c.s << " e "
                               << c.e;
    }
}

// Every emitter, open and closed, with the room it needs and one point less.
TEST(LineEmit, PatternsStopAtTheirRoom)
{
    const std::vector<PointF> r{{0, 0}, {10, 0}, {20, 5}, {30, 0}, {40, 0}, {50, 10}, {40, 30}};
    const int n = (int)r.size();
    for (int closed : {0, 1}) {
        for (int kind : {kLineKindWalk, kLineKindDouble, kLineKindBean, kLineKindEType}) {
            for (auto se : {std::pair<int, int>{0, 6}, {6, 0}, {2, 2}, {5, 1}}) {
                auto emit = [&](PointF* out, int32_t room) {
                    switch (kind) {
                    case kLineKindDouble:
                        return lineEmitDouble(n, r.data(), closed, se.first, se.second, 8, 0.3f, out, room);
                    case kLineKindBean:
                        return lineEmitBean(n, r.data(), closed, se.first, se.second, 8, 0.3f, out, room);
                    case kLineKindEType:
                        return lineEmitEType(n, r.data(), closed, se.first, se.second, 8, 2, 0.3f, out, room);
                    default:
                        return lineEmitRun(n, r.data(), closed, se.first, se.second, out, room);
                    }
                };
                std::vector<PointF> out(12 * n);
                const int32_t m = emit(out.data(), (int32_t)out.size());
                ASSERT_GT(m, 0);
                std::vector<PointF> exact(m), shorter(m - 1);
                EXPECT_EQ(emit(exact.data(), m), m);
                EXPECT_EQ(emit(shorter.data(), m - 1), kLineNoRoom) << kind << " closed " << closed;
            }
        }
    }
    std::vector<PointF> out(16);
    EXPECT_EQ(lineEmitRun(0, r.data(), 0, 0, 0, out.data(), 16), 0);
    EXPECT_EQ(lineEmitBean(n, nullptr, 0, 0, 0, 8, 0.5f, out.data(), 16), 0);
    EXPECT_EQ(lineEmitEType(n, r.data(), 0, 0, n, 8, 0, 0.5f, out.data(), 16), 0); // exit beyond the points
}

TEST(LineEmit, DoubleLineSidesOnAStraightLine)
{
    const std::vector<PointF> r = indexLine(6);
    struct Case {
        float ratio;
        float first, second; // y of the first and the return side (the line runs along x)
    } cases[] = {{0.5f, 4, -4}, {0.0f, 0, -8}, {1.0f, 8, 0}, {-3.0f, 0, -8}, {0.25f, 2, -6}};
    for (const Case& c : cases) {
        std::vector<PointF> out(36);
        const int32_t m = lineEmitDouble(6, r.data(), 0, 0, 5, 8, c.ratio, out.data(), 36);
        ASSERT_EQ(m, 2 * 6 - 1 + 5);
        for (int j = 1; j <= 4; ++j) {
            EXPECT_NEAR(out[j].y, c.first, 1e-5) << c.ratio;
            EXPECT_NEAR(out[10 - j].y, c.second, 1e-5) << c.ratio;
        }
        EXPECT_EQ(out[10].x, out[0].x); // the loop closes on its first point
    }
    // Entry and exit at one index: the loop and its closing point only.
    std::vector<PointF> out(36);
    EXPECT_EQ(lineEmitDouble(6, r.data(), 0, 3, 3, 8, 0.5f, out.data(), 36), 11);
    EXPECT_NEAR(out[0].x, 3, 1e-6);
    EXPECT_NEAR(out[10].x, 3, 1e-6);
}

// At a right angle the corner factor 1 / cos(45) keeps the offset lines parallel to both edges.
TEST(LineEmit, RightAngleCornerFactor)
{
    const std::vector<PointF> r{{0, 0}, {10, 0}, {10, 10}};
    std::vector<PointF> out(18);
    ASSERT_EQ(lineEmitDouble(3, r.data(), 0, 0, 2, 10, 0.5f, out.data(), 18), 7);
    // First side: no factor, 5 from the vertex; return side: 5 from both edges.
    EXPECT_NEAR(dist(out[1], r[1]), 5, 1e-4);
    EXPECT_NEAR(out[3].x, 15, 1e-4);
    EXPECT_NEAR(out[3].y, -5, 1e-4);

    // A closed square: both loops carry the factor at every corner.
    const std::vector<PointF> sq = squarePoints(0, 0, 10);
    std::vector<PointF> ring(24);
    const int32_t m = lineEmitDouble(4, sq.data(), 1, 0, 0, 4, 0.5f, ring.data(), 24);
    ASSERT_EQ(m, 4 + 1 + 3 + 4 + 1);
    for (int32_t i = 0; i < m; ++i) {
        if (i >= 5 && i < 8)
            continue; // travel on the outline
        SCOPED_TRACE(i);
        expectOffCorner(ring[i], sq[(i < 5 ? i : i - 8) % 4], 2);
    }
}

TEST(LineEmit, NearReversalUsesFactorOne)
{
    const std::vector<PointF> r{{0, 0}, {10, 0}, {0, 0.0001f}};
    std::vector<PointF> out(18);
    ASSERT_GT(lineEmitDouble(3, r.data(), 0, 0, 2, 10, 0.5f, out.data(), 18), 0);
    EXPECT_LE(dist(out[3], r[1]), 5 + 1e-3);
}

TEST(LineEmit, BeanTracksAndDiagonals)
{
    // Open straight line: the tracks lie half a width either side, and every diagonal back stitch lands
    // on a needle point of the step before.
    const std::vector<PointF> r = indexLine(6);
    std::vector<PointF> out(72);
    const int32_t m = lineEmitBean(6, r.data(), 0, 0, 5, 8, 0.5f, out.data(), 72);
    ASSERT_EQ(m, 2 + 5 * 3); // two pass starts, five steps
    for (int32_t i = 0; i < m; ++i)
        EXPECT_NEAR(std::fabs(out[i].y), 4, 1e-5) << i;
    for (int step = 1; step < 5; ++step) // point 3 of step k is point 1 of step k - 1
        EXPECT_NEAR(dist(out[1 + 3 * step + 1], out[1 + 3 * (step - 1)]), 0, 1e-5) << step;

    // Closed square: the diagonal back stitch lands at the plain share of the half width, without the
    // corner factor; the forward stitches carry it.
    const std::vector<PointF> sq = squarePoints(0, 0, 10);
    std::vector<PointF> ring(48);
    const int32_t k = lineEmitBean(4, sq.data(), 1, 0, 0, 4, 0.5f, ring.data(), 48);
    ASSERT_EQ(k, 1 + 1 + 4 * 3);
    for (int step = 0; step < 4; ++step) {
        const int base = 2 + 3 * step;
        expectOffCorner(ring[base], sq[(step + 1) % 4], 2);
        EXPECT_NEAR(dist(ring[base + 1], sq[step % 4]), 2, 1e-4);
        expectOffCorner(ring[base + 2], sq[(step + 1) % 4], 2);
    }
}

TEST(LineEmit, ETypeTrackTipsAndSpread)
{
    const std::vector<PointF> r = indexLine(6);
    struct Case {
        float width, spread, ratio;
        float track, tip;
    } cases[] = {{8, 0, 0.5f, 4, -4}, {-8, 0, 0.5f, -4, 4}, {8, 0.25f, 0.25f, 6, -2}, {8, 0, 0, 8, 0}};
    for (const Case& c : cases) {
        std::vector<PointF> out(72);
        const int32_t m = lineEmitEType(6, r.data(), 0, 0, 5, c.width, c.spread, c.ratio, out.data(), 72);
        ASSERT_EQ(m, 6 * 3); // s = 0, e = 5: prongs at 0..4 forward, then the travel is empty, prong 5
        int tips = 0;
        for (int32_t i = 0; i < m; ++i) {
            if (i % 3 == 1) {
                EXPECT_NEAR(out[i].y, c.tip, 1e-5);
                ++tips;
            } else {
                EXPECT_NEAR(out[i].y, c.track, 1e-5);
            }
        }
        EXPECT_EQ(tips, 6);
        // The prong leaves the track spread before the point and returns spread after it.
        EXPECT_NEAR(out[3].x, 1 - c.spread, 1e-5);
        EXPECT_NEAR(out[5].x, 1 + c.spread, 1e-5);
    }
}

struct Shape {
    const char* name;
    Outline outline;
    std::vector<PointF> ring;
    bool closed;
};

std::vector<Shape> doneShapes()
{
    const std::vector<PointF> line{{0, 0}, {1000, 0}};              // 100 mm
    const std::vector<PointF> square = squarePoints(100, 100, 500); // 50 mm
    return {{"line", Outline().add(line), line, false},
            {"square", Outline().add(square, true), square, true}};
}

// The line stitches over a 100 mm line and a 50 mm square, with both resamplers and several entries.
TEST(LineGenerate, PatternsRunFromEntryToExit)
{
    const float width = 30;
    for (const Shape& shape : doneShapes()) {
        for (int kind : {kLineKindEType, kLineKindWalk, kLineKindDouble, kLineKindBean}) {
            for (int corners : {0, 1}) {
                for (float step : {25.0f, 30.0f}) {
                    for (auto ends : {std::pair<PointF, PointF>{{0, 0}, {1000, 0}},
                                      {{320, 90}, {610, 605}},
                                      {{1000, 20}, {990, 10}},
                                      {{600, 120}, {590, 80}}}) {
                        SCOPED_TRACE(testing::Message()
                                     << shape.name << " kind " << kind << " corners " << corners << " step "
                                     << step << " entry " << ends.first.x);
                        int32_t result = 0;
                        const std::vector<PointF> out =
                            generate(shape.outline, shape.closed, kind, step, width, ends.first, ends.second,
                                     &result, 0.5f, 3, corners, corners);
                        ASSERT_GT(result, 0);
                        const std::vector<PointF> R =
                            resampled(shape.outline, shape.closed, kind, step, corners);
                        const PointF rs = R[lineNearestIndex((int32_t)R.size(), R.data(), ends.first)];
                        const PointF re = R[lineNearestIndex((int32_t)R.size(), R.data(), ends.second)];
                        const double reach = kind == kLineKindWalk ? 1e-4 : width;
                        EXPECT_LE(dist(out.front(), rs), reach);
                        EXPECT_LE(dist(out.back(), re), reach);
                    }
                }
            }
        }
    }
}

// Walk stitches stay within the step, but for what the resamplers allow: the end (or closing) stitch
// of an exact walk and the evenly divided stretches of a corner walk take the nearest whole number of
// stitches, up to 1.5 steps; with a step that divides the lengths every stitch is within the step.
TEST(LineGenerate, WalkStitchesStayWithinTheStep)
{
    for (const Shape& shape : doneShapes()) {
        for (int corners : {0, 1}) {
            for (float step : {25.0f, 30.0f}) {
                SCOPED_TRACE(testing::Message() << shape.name << " corners " << corners << " step " << step);
                const std::vector<PointF> out =
                    generate(shape.outline, shape.closed, kLineKindWalk, step, 0, {330, 100}, {600, 600},
                             nullptr, 0.5f, 0, 0, corners);
                ASSERT_GT(out.size(), 10u);
                const std::vector<PointF> R =
                    resampled(shape.outline, shape.closed, kLineKindWalk, step, corners);
                const bool divides = step == 25.0f;
                for (size_t i = 1; i < out.size(); ++i) {
                    const double len = dist(out[i - 1], out[i]);
                    EXPECT_LE(len, 1.5 * step + 1e-3);
                    if (divides) {
                        EXPECT_LE(len, step + 1e-3) << i;
                    } else if (!corners && len > step + 1e-3) {
                        // Only the stitch into the end or across the closing gap.
                        const PointF a = R.back(), b = shape.closed ? R.front() : R[R.size() - 2];
                        const bool endStitch = (dist(out[i - 1], a) < 1e-3 && dist(out[i], b) < 1e-3) ||
                                               (dist(out[i - 1], b) < 1e-3 && dist(out[i], a) < 1e-3);
                        EXPECT_TRUE(endStitch) << i;
                    }
                }
            }
        }
    }
}

// The double line's two sides and the bean's two tracks lie the width apart on straight stretches: one
// side at ratio x width from the outline, the other at (1 - ratio) x width on the other side.
TEST(LineGenerate, OffsetSidesLieTheWidthApart)
{
    const float width = 20, ratio = 0.3f;
    for (const Shape& shape : doneShapes()) {
        for (int kind : {kLineKindDouble, kLineKindBean}) {
            for (int corners : {0, 1}) {
                SCOPED_TRACE(testing::Message() << shape.name << " kind " << kind << " corners " << corners);
                const std::vector<PointF> out =
                    generate(shape.outline, shape.closed, kind, 25, width, {330, 100}, {600, 600}, nullptr,
                             ratio, 0, 0, corners);
                ASSERT_FALSE(out.empty());
                int near[2] = {0, 0}, far[2] = {0, 0}; // by side: outside/above, inside/below
                for (PointF p : out) {
                    bool nearCorner = false;
                    for (PointF c : shape.ring)
                        nearCorner |= dist(p, c) < 2 * width;
                    const double d = distanceToOutline(shape.ring, shape.closed, p);
                    if (nearCorner || d < 1e-3)
                        continue; // travel on the outline, or where corners bend the tracks
                    const int side =
                        shape.closed ? (geomPointInPolygon(shape.ring.data(), 4, p.x, p.y) != 0) : (p.y > 0);
                    if (std::fabs(d - ratio * width) < 1e-2)
                        ++near[side];
                    else if (std::fabs(d - (1 - ratio) * width) < 1e-2)
                        ++far[side];
                    else
                        ADD_FAILURE() << "point " << p.x << "," << p.y << " at " << d;
                }
                // All points of one share on one side, the other share on the other side.
                EXPECT_TRUE((near[0] > 0 && near[1] == 0 && far[1] > 0 && far[0] == 0) ||
                            (near[1] > 0 && near[0] == 0 && far[0] > 0 && far[1] == 0))
                    << near[0] << " " << near[1] << " " << far[0] << " " << far[1];
            }
        }
    }
}

// Closed outlines with sharp corners: the offset patterns keep every needle point within the miter
// limit (twice the farther side's distance) of the outline, and no stitch passes 12 mm.
TEST(LineGenerate, SharpCornersKeepTheOffsetsNearTheLine)
{
    const float width = 20, ratio = 0.3f, step = 25;
    const double farthest = 2 * (1 - ratio) * width + 1e-3;
    for (const areatest::SharpShape& shape : areatest::sharpShapes()) {
        const Outline outline = Outline().add(shape.ring, true);
        for (int kind : {kLineKindDouble, kLineKindBean, kLineKindEType}) {
            for (int corners : {0, 1}) {
                SCOPED_TRACE(testing::Message() << shape.name << " kind " << kind << " corners " << corners);
                const std::vector<PointF> out =
                    generate(outline, true, kind, step, width, shape.ring[0],
                             shape.ring[shape.ring.size() / 2], nullptr, ratio, 2, 0, corners);
                ASSERT_FALSE(out.empty());
                for (size_t i = 0; i < out.size(); ++i) {
                    EXPECT_LE(areatest::ringDistance(shape.ring, out[i]), farthest)
                        << i << ": " << out[i].x << "," << out[i].y;
                    if (i > 0) {
                        EXPECT_LE(dist(out[i - 1], out[i]), 120) << i;
                    }
                }
            }
        }
    }
}

// Every resampled point of the E-type carries one prong: one tip per point on the prongs' side.
TEST(LineGenerate, ETypeCarriesOneProngPerResampledPoint)
{
    for (const Shape& shape : doneShapes()) {
        for (int evenEnds : {0, 1}) {
            for (float width : {40.0f, -40.0f}) {
                SCOPED_TRACE(testing::Message()
                             << shape.name << " evenEnds " << evenEnds << " width " << width);
                const std::vector<PointF> out =
                    generate(shape.outline, shape.closed, kLineKindEType, 25, width, {330, 100}, {600, 600},
                             nullptr, 0.25f, 2, evenEnds, 0);
                const std::vector<PointF> R =
                    resampled(shape.outline, shape.closed, kLineKindEType, 25, evenEnds);
                int sides[2] = {0, 0};
                for (PointF p : out) {
                    const int side =
                        shape.closed ? (geomPointInPolygon(shape.ring.data(), 4, p.x, p.y) != 0) : (p.y > 0);
                    ++sides[side];
                }
                // Tips 10 from the outline on one side, the track 30 on the other.
                const int tipSide = sides[0] == (int)R.size() ? 0 : 1;
                EXPECT_EQ(sides[tipSide], (int)R.size());
                const std::vector<PointF> other =
                    generate(shape.outline, shape.closed, kLineKindEType, 25, -width, {330, 100}, {600, 600},
                             nullptr, 0.25f, 2, evenEnds, 0);
                int otherTips = 0;
                for (PointF p : other) {
                    const int side =
                        shape.closed ? (geomPointInPolygon(shape.ring.data(), 4, p.x, p.y) != 0) : (p.y > 0);
                    otherTips += side != tipSide;
                }
                EXPECT_EQ(otherTips, (int)R.size()); // the sign of the width swaps the sides
            }
        }
    }
}

TEST(LineGenerate, ParametersAndKinds)
{
    const Outline line = Outline().add({{0, 0}, {100, 0}});
    // A width below the clamp becomes 0.5; the E-type keeps its sign.
    std::vector<PointF> d = generate(line, false, kLineKindDouble, 20, 0.1f, {0, 0}, {100, 0});
    EXPECT_NEAR(d[1].y - d[2 * 6 - 2 - 1].y, 0.5, 1e-5);
    std::vector<PointF> neg = generate(line, false, kLineKindEType, 20, -0.1f, {0, 0}, {100, 0});
    EXPECT_NEAR(neg[1].y, 0.25, 1e-5); // the tip on the other side
    std::vector<PointF> pos = generate(line, false, kLineKindEType, 20, 0.1f, {0, 0}, {100, 0});
    EXPECT_NEAR(pos[1].y, -0.25, 1e-5);

    // Any other kind is resampled exactly and walked, whatever keepCorners says.
    const Outline bent = Outline().add({{0, 0}, {45, 0}, {100, 0}});
    const std::vector<PointF> other =
        generate(bent, false, 2082, 30, 0, {0, 0}, {100, 0}, nullptr, 0, 0, 0, 1);
    const std::vector<PointF> walk =
        generate(bent, false, kLineKindWalk, 30, 0, {0, 0}, {100, 0}, nullptr, 0, 0, 0, 0);
    ASSERT_EQ(other.size(), walk.size());
    for (size_t i = 0; i < walk.size(); ++i)
        EXPECT_EQ(other[i].x, walk[i].x);

    // An entry between two needle points starts at the lower index.
    const std::vector<PointF> between = generate(line, false, kLineKindWalk, 20, 0, {10, 0}, {100, 0});
    EXPECT_EQ(between.front().x, 0);

    // Two contours: the walk crosses the gap; closed, the closing chord runs back to the first point.
    const Outline two = Outline().add({{0, 0}, {40, 0}}).add({{40, 100}, {0, 100}});
    const std::vector<PointF> ring = generate(two, true, kLineKindWalk, 20, 0, {0, 0}, {0, 0});
    ASSERT_FALSE(ring.empty());
    bool crossed = false, closing = false;
    for (PointF p : ring) {
        crossed |= std::fabs(p.x - 40) < 1e-3 && p.y > 10 && p.y < 90;
        closing |= std::fabs(p.x) < 1e-3 && p.y > 10 && p.y < 90;
    }
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(closing);
}

// A line shorter than half a step resamples to its end point alone; every pattern stitches it once.
TEST(LineGenerate, OnePointLinesGiveOnePoint)
{
    const Outline line = Outline().add({{0, 0}, {50, 0}}); // 5 mm at the longest step
    for (int kind : {kLineKindEType, kLineKindWalk, kLineKindDouble, kLineKindBean}) {
        for (int corners : {0, 1}) {
            int32_t result = 0;
            const std::vector<PointF> out =
                generate(line, false, kind, 240, 20, {0, 0}, {50, 0}, &result, 0.5f, 2, corners, corners);
            ASSERT_EQ(result, 1) << kind;
            EXPECT_EQ(out[0].x, 50);
        }
    }
}

// The entry and exit as a caller keeps them: points beside a flag in its own record, so at odd
// offsets (a point is a packed record). Every kind finds the ends of the line from them.
TEST(LineGenerate, EndsHeldAtOddOffsets)
{
    struct Ends {
        bool closed;
        PointF entry;
        PointF exit;
    };
    const Ends ends{false, {0, 0}, {100, 0}};
    const Outline line = Outline().add({{0, 0}, {100, 0}});
    for (int kind : {kLineKindEType, kLineKindWalk, kLineKindDouble, kLineKindBean}) {
        PointF* out = nullptr;
        LineParams p{line.n(), line.contours.data(), line.points.data(), ends.closed, kind, 20,  10, 0,
                     0.5f,     ends.entry,           ends.exit,          0,           0,    &out};
        const int32_t n = lineGenerate(p);
        ASSERT_GT(n, 1) << kind;
        EXPECT_LE(dist(out[0], ends.entry), 10) << kind;
        EXPECT_LE(dist(out[n - 1], ends.exit), 10) << kind;
        free(out);
    }
}

TEST(LineGenerate, BadLinesFailCleanly)
{
    int32_t result = 0;
    const Outline nan = Outline().add({{0, 0}, {NAN, 0}, {100, 0}});
    generate(nan, false, kLineKindWalk, 20, 0, {0, 0}, {0, 0}, &result);
    EXPECT_EQ(result, kLineNoRoom);
    const Outline huge = Outline().add({{0, 0}, {3e37f, 0}});
    for (int kind : {kLineKindEType, kLineKindWalk, kLineKindDouble, kLineKindBean}) {
        generate(huge, false, kind, 20, 10, {0, 0}, {0, 0}, &result);
        EXPECT_EQ(result, kLineNoRoom);
    }
    generate(Outline().add({{0, 0}, {100, 0}}), false, kLineKindWalk, NAN, 0, {0, 0}, {0, 0}, &result);
    EXPECT_EQ(result, kLineNoRoom);
    Outline empty; // a contour without points
    empty.points = {{0, 0}};
    empty.contours = {{1005, 0, 0}};
    generate(empty, false, kLineKindWalk, 20, 0, {0, 0}, {0, 0}, &result);
    EXPECT_EQ(result, kLineNoPoints);

    PointF* out = nullptr;
    LineParams p{1, nullptr, nullptr, 0, kLineKindWalk, 20, 0, 0, 0, {0, 0}, {0, 0}, 0, 0, &out};
    EXPECT_EQ(lineGenerate(p), kLineBadArguments);
    EXPECT_EQ(out, nullptr);
}

} // namespace
