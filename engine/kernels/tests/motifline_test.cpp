#include "engine/kernels/motifline.h"

#include "engine/kernels/lineresample.h"
#include "engine/kernels/tests/outline_fixture.h"
#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

const float kHalfPi = 1.57079633f;

// A motif list, one Path per layer; freed with the list.
struct Motif {
    ItemList* list;
    explicit Motif(const std::vector<std::vector<PointF>>& layers) : list(pathListNew(nullptr))
    {
        for (const auto& layer : layers)
            pathListAppend(list, pathFromPointsF(layer.data(), (int32_t)layer.size(), 1005, 0));
    }
    ~Motif() { pathListFree(list, pathFree); }
};

MotifLineParams params(const std::vector<PointF>& line, ItemList* motif, PointF entry, PointF exit)
{
    MotifLineParams p{};
    p.closed = 0;
    p.points = line.data();
    p.count = (int32_t)line.size();
    p.motif = motif;
    p.entryX = entry.x;
    p.entryY = entry.y;
    p.exitX = exit.x;
    p.exitY = exit.y;
    p.maxStitch = 240;
    p.minStitch = 0.5f;
    return p;
}

std::vector<PointF> generate(MotifLineParams p, int32_t* degenerate = nullptr)
{
    int32_t count = -1;
    p.outCount = &count;
    p.degenerate = degenerate;
    PointF* out = lineMotifGenerate(p);
    std::vector<PointF> v;
    if (out)
        v.assign(out, out + count);
    else
        EXPECT_EQ(count, 0);
    free(out);
    return v;
}

// The layered stitch Paths of the motif along (0,0)-(100,0) from its start to its end.
ItemList* layeredAlongLine(ItemList* motif, const std::vector<uint8_t>& colours)
{
    const std::vector<PointF> pts{{0, 0}, {100, 0}};
    MotifLineParams p = params(pts, motif, {0, 0}, {100, 0});
    p.layered = 1;
    p.minStitch = 0;
    p.colours = colours.data();
    return lineMotifGenerateList(p);
}

// Places the motif along the line; the placed points, with the code in *result.
std::vector<PointF> along(const Outline& o, bool closed, const std::vector<PointF>& motif, PointF entry,
                          PointF exit, float spacing, float angle, int32_t* result = nullptr,
                          int32_t reuseStep = 0, int32_t evenEnds = 0, std::vector<PointF>* line = nullptr)
{
    PointF* out = nullptr;
    PointF* path = nullptr;
    int32_t pathCount = 0, pathClosed = -1;
    const int32_t n = lineMotifAlongLine(o.n(), o.contours.data(), o.points.data(), closed,
                                         (int32_t)motif.size(), motif.data(), 0, entry, exit, spacing, angle,
                                         evenEnds, reuseStep, &pathClosed, &pathCount, &path, &out);
    if (result)
        *result = n;
    std::vector<PointF> v;
    if (n > 0)
        v.assign(out, out + n);
    if (line && path)
        line->assign(path, path + pathCount);
    free(out);
    free(path);
    return v;
}

const std::vector<PointF> kDash{{0, 0}, {10, 0}};

TEST(MotifLine, OneCopyPerStepFromEntryToExit)
{
    const Outline line = Outline().add({{0, 0}, {100, 0}});
    struct Case {
        PointF entry, exit;
        int copies;
    } cases[] = {
        {{0, 0}, {100, 0}, 10},  // start to end
        {{50, 0}, {100, 0}, 15}, // back from the entry to the start, then over the whole line
        {{100, 0}, {0, 0}, 10},
        {{30, 0}, {70, 0}, 3 + 10 + 3},
    };
    for (const Case& c : cases) {
        const std::vector<PointF> placed = along(line, false, kDash, c.entry, c.exit, 0, 0);
        ASSERT_EQ(placed.size(), 2u * c.copies) << c.entry.x;
        EXPECT_NEAR(dist(placed.front(), c.entry), 0, 1e-3);
        EXPECT_NEAR(dist(placed.back(), c.exit), 0, 1e-3);
        for (size_t k = 0; k < placed.size(); k += 2) // every copy is one step long, on the line
            EXPECT_NEAR(dist(placed[k], placed[k + 1]), 10, 1e-3);
    }
    // A closed ring with entry and exit together: once round.
    const Outline square = Outline().add(squarePoints(0, 0, 100), true);
    std::vector<PointF> ring;
    const std::vector<PointF> placed = along(square, true, kDash, {0, 0}, {0, 0}, 0, 0, nullptr, 0, 0, &ring);
    ASSERT_EQ(ring.size(), 40u); // the closing point on the start is dropped
    EXPECT_EQ(placed.size(), 2u * 40);
    EXPECT_GT(dist(ring.back(), ring.front()), 5);
}

// The step: the spacing when it is at least the motif's extent, else the extent plus the spacing.
TEST(MotifLine, StepFromExtentAndSpacing)
{
    const Outline line = Outline().add({{0, 0}, {1000, 0}});
    struct Case {
        float spacing;
        double step;
    } cases[] = {{0, 10}, {10, 10}, {9.5f, 19.5}, {30, 30}, {-4, 6}};
    for (const Case& c : cases) {
        lineMotifLastStep = 0;
        int32_t result = 0;
        along(line, false, kDash, {0, 0}, {1000, 0}, c.spacing, 0, &result);
        ASSERT_GT(result, 0);
        EXPECT_NEAR(lineMotifLastStep, c.step, 1e-4) << c.spacing;
    }
}

// A baseline turned across the line (extent near 0) with no spacing, or a spacing that cancels the
// extent, has no usable step: nothing is laid.
TEST(MotifLine, UnusableStepLaysNothing)
{
    const Outline line = Outline().add({{0, 0}, {1000, 0}});
    int32_t result = 0;
    along(line, false, kDash, {0, 0}, {1000, 0}, 0, kHalfPi, &result);
    EXPECT_EQ(result, kLineNoPoints);
    along(line, false, kDash, {0, 0}, {1000, 0}, -10, 0, &result);
    EXPECT_EQ(result, kLineNoPoints);
    along(line, false, kDash, {0, 0}, {1000, 0}, NAN, 0, &result);
    EXPECT_EQ(result, kLineNoPoints);

    const std::vector<PointF> pts{{0, 0}, {1000, 0}};
    Motif motif({kDash});
    MotifLineParams p = params(pts, motif.list, {0, 0}, {1000, 0});
    p.angle = kHalfPi;
    EXPECT_TRUE(generate(p).empty());
    p.angle = 0;
    p.spacing = -10;
    EXPECT_TRUE(generate(p).empty());
    p.layered = 0;
    int32_t degenerate = -1;
    p.degenerate = &degenerate;
    EXPECT_EQ(lineMotifGenerateList(p), nullptr);
    EXPECT_EQ(degenerate, 0);
}

TEST(MotifLine, ReusesTheLastStepWhenAsked)
{
    const std::vector<PointF> pts{{0, 0}, {200, 0}};
    Motif motif({kDash});
    MotifLineParams p = params(pts, motif.list, {0, 0}, {200, 0});
    p.minStitch = 0;

    lineMotifLastStep = 0;
    p.reuseStep = 1; // nothing remembered yet: the rule applies
    generate(p);
    EXPECT_NEAR(lineMotifLastStep, 10, 1e-4);

    p.reuseStep = 0;
    p.spacing = 25;
    const std::vector<PointF> wide = generate(p);
    EXPECT_NEAR(lineMotifLastStep, 25, 1e-4);

    p.spacing = 0; // the motif's own step would be 10, but the remembered 25 is used
    p.reuseStep = 1;
    EXPECT_EQ(generate(p).size(), wide.size());
    EXPECT_NEAR(lineMotifLastStep, 25, 1e-4);
}

TEST(MotifLine, NormalisationOpensClosedMotifs)
{
    const std::vector<PointF> path{{0, 0}, {100, 0}};
    const PointF en{0, 0}, ex{100, 0};
    struct Case {
        const char* name;
        std::vector<PointF> motif;
        size_t count;
        double extent; // distance from the first placed point to the last
    } cases[] = {
        {"returns to its start: its second-last point is repeated",
         {{0, 0}, {10, 0}, {10, 10}, {0, 0.5f}},
         5,
         std::sqrt(200.0)},
        {"second-last also at the start: its second point goes first",
         {{0, 0}, {10, 0}, {0.5f, 0.5f}, {0, 0}},
         5,
         10},
        {"open", {{0, 0}, {5, 3}, {12, 0}}, 3, 12},
    };
    for (const Case& c : cases) {
        PointF* out = nullptr;
        const int32_t n = lineMotifAlongPath(0, 2, path.data(), (int32_t)c.motif.size(), c.motif.data(), 0,
                                             en, ex, 0, &out);
        ASSERT_EQ(n, (int32_t)c.count) << c.name;
        EXPECT_NEAR(dist(out[0], PointF{0, 0}), 0, 1e-4) << c.name;
        // The baseline from the first to the last point lies along the line.
        EXPECT_NEAR(out[n - 1].x, c.extent, 1e-3) << c.name;
        EXPECT_NEAR(out[n - 1].y, 0, 1e-3) << c.name;
        free(out);
    }

    // A vertical baseline is nudged 0.01 off vertical before it is turned onto the line.
    const std::vector<PointF> upright{{0, 0}, {3, 5}, {0, 10}};
    PointF* out = nullptr;
    ASSERT_EQ(lineMotifAlongPath(0, 2, path.data(), 3, upright.data(), 0, en, ex, 0, &out), 3);
    EXPECT_NEAR(out[2].x, 10, 1e-3);
    EXPECT_NEAR(out[2].y, 0, 1e-4);
    EXPECT_NEAR(out[1].x, 4.997, 2e-3);
    EXPECT_NEAR(out[1].y, -3.005, 2e-3);
    free(out);
}

TEST(MotifLine, DegenerateMotifIsReported)
{
    const std::vector<PointF> tiny{{0, 0}, {0.5f, 0}, {0.2f, 0.3f}, {0.1f, 0.1f}};
    const Outline line = Outline().add({{0, 0}, {100, 0}});
    int32_t result = 0;
    along(line, false, tiny, {0, 0}, {100, 0}, 0, 0, &result);
    EXPECT_EQ(result, kLineDegenerate);
    along(line, false, {{0, 0}}, {0, 0}, {100, 0}, 0, 0, &result);
    EXPECT_EQ(result, kLineNoPoints);

    const std::vector<PointF> pts{{0, 0}, {100, 0}};
    Motif motif({tiny});
    MotifLineParams p = params(pts, motif.list, {0, 0}, {100, 0});
    int32_t degenerate = 0;
    EXPECT_TRUE(generate(p, &degenerate).empty());
    EXPECT_EQ(degenerate, 1);
    degenerate = 0;
    p.degenerate = &degenerate;
    p.colours = nullptr;
    EXPECT_EQ(lineMotifGenerateList(p), nullptr);
    EXPECT_EQ(degenerate, 1);
}

TEST(MotifLine, ClosedLineEndsAndEvenSteps)
{
    const Outline square = Outline().add(squarePoints(0, 0, 100), true);
    const std::vector<PointF> motif{{0, 0}, {13, 0}};
    std::vector<PointF> ring;
    along(square, true, motif, {0, 0}, {0, 0}, 0, 0, nullptr, 0, 0, &ring);
    ASSERT_GT(ring.size(), 10u);
    EXPECT_GE(dist(ring.back(), ring.front()), 13 / 2.0);

    std::vector<PointF> even;
    along(square, true, motif, {0, 0}, {0, 0}, 0, 0, nullptr, 0, 1, &even);
    ASSERT_GT(even.size(), 10u);
    EXPECT_NEAR(dist(even.back(), even.front()), dist(even[0], even[1]), 0.5);
}

TEST(MotifLine, StartOffset)
{
    const std::vector<PointF> pts{{0, 0}, {100, 0}};
    Motif motif({kDash});
    MotifLineParams p = params(pts, motif.list, {0, 0}, {100, 0});
    const std::vector<PointF> plain = generate(p);
    p.startOffset = 25;
    const std::vector<PointF> shifted = generate(p);
    ASSERT_FALSE(shifted.empty());
    EXPECT_NEAR(shifted.front().x, 25, 1e-3);
    p.startOffset = 5000; // longer than the line: used unshifted
    const std::vector<PointF> unshifted = generate(p);
    ASSERT_EQ(unshifted.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(unshifted[i].x, plain[i].x);

    // A closed ring re-opened at the point the offset reaches: it starts and ends there.
    const std::vector<PointF> sq = squarePoints(0, 0, 100);
    int32_t n = 0;
    PointF* ring = lineMotifShiftStart(1, sq.data(), 4, 150, &n);
    ASSERT_NE(ring, nullptr);
    EXPECT_NEAR(dist(ring[0], PointF{100, 50}), 0, 1e-3);
    EXPECT_NEAR(dist(ring[n - 1], PointF{100, 50}), 0, 1e-3);
    free(ring);
    EXPECT_EQ(lineMotifShiftStart(1, sq.data(), 4, 500, &n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST(MotifLine, PlaceModeOneDropsTheAnchors)
{
    const std::vector<PointF> R{{0, 0}, {10, 0}, {20, 0}};
    const std::vector<PointF> motif{{0, 0}, {5, 5}, {10, 0}};
    std::vector<PointF> out(4 * 3 * 3);
    const int32_t n = lineMotifPlace(3, R.data(), 0, 0, 2, 3, motif.data(), 1, out.data());
    ASSERT_EQ(n, 2 * 2);
    const std::vector<PointF> want{{5, 5}, {5, 5}, {15, 5}, {15, 5}};
    for (int32_t i = 0; i < n; ++i)
        EXPECT_NEAR(dist(out[i], want[i]), 0, 1e-4) << i;
    EXPECT_EQ(lineMotifPlace(3, R.data(), 0, 0, 3, 3, motif.data(), 0, out.data()), 0);
}

TEST(MotifLine, ReversePointsInPlace)
{
    struct Case {
        std::vector<float> xs;
        std::vector<float> want;
    };
    const Case cases[] = {
        {{}, {}},
        {{1}, {1}},
        {{1, 2}, {2, 1}},
        {{1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
        {{1, 2, 3, 4}, {4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<PointF> points;
        for (float x : c.xs)
            points.push_back({x, -x});
        lineReversePoints((int32_t)points.size(), points.data());
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x, c.want[i]) << c.xs.size() << " points, at " << i;
            EXPECT_EQ(points[i].y, -c.want[i]) << c.xs.size() << " points, at " << i;
        }
    }
    lineReversePoints(3, nullptr); // nothing to reverse
}

// The motif's colour bytes are palette indices 0..255.
TEST(MotifLine, ColourBytesAreUnsigned)
{
    const std::vector<PointF> pts{{0, 0}, {100, 0}};
    const std::vector<PointF> other{{0, 0}, {5, 4}, {10, 0}};
    struct Case {
        int layered;
        int layers;
        std::vector<uint8_t> colours;
        std::vector<int> attributes;
    } cases[] = {
        {0, 1, {200}, {200}},         {0, 1, {0xFF}, {0}},        {0, 2, {130, 7}, {130}},
        {1, 2, {200, 7}, {200, 7}},   {1, 2, {0xFF, 250}, {250}}, // a layer whose byte is 0xFF is skipped
        {1, 3, {3, 0xFF, 9}, {3, 9}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<PointF>> layers{kDash, other, kDash};
        layers.resize(c.layers);
        Motif motif(layers);
        MotifLineParams p = params(pts, motif.list, {0, 0}, {100, 0});
        p.layered = c.layered;
        p.colours = c.colours.data();
        ItemList* list = lineMotifGenerateList(p);
        ASSERT_NE(list, nullptr);
        std::vector<int> got;
        for (Path* path = pathListFirst(list); path; path = pathListNext(list)) {
            got.push_back(path->attribute);
            EXPECT_EQ(path->type, 1004);
        }
        EXPECT_EQ(got, c.attributes);
        pathListFree(list, pathFree);
    }
}

// A closed square with a bar at its centre as a second layer: on a straight line, every copy keeps
// the bar at the centre of its square, and the square's closing corner (the anchor the layers are
// registered by) is not stitched in the bar's layer.
TEST(MotifLine, LayersStayInRegister)
{
    const std::vector<PointF> square{{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
    const std::vector<PointF> bar{{9, 10}, {11, 10}};
    {
        Motif motif({square, bar});
        ItemList* list = layeredAlongLine(motif.list, {1, 2});
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(dlistCount(list), 2);
        const Path* squares = pathListNth(list, 0);
        const Path* bars = pathListNth(list, 1);
        float minY = 1e9f, maxY = -1e9f;
        for (int32_t i = 0; i < squares->count; ++i) {
            const float y = squares->points[i].y; // packed: read by value
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        EXPECT_NEAR(maxY - minY, 20, 0.02); // the vertical baseline is nudged 0.01
        const float centreY = (minY + maxY) / 2;
        std::vector<int> perCopy(5, 0);
        for (int32_t i = 0; i < bars->count; ++i) {
            const PointF b{bars->points[i].x, bars->points[i].y};
            const int k = (int)std::floor(b.x / 20);
            ASSERT_GE(k, 0);
            ASSERT_LT(k, 5);
            EXPECT_LE(dist(b, PointF{20.0f * k + 10, centreY}), 1.0 + 1e-3) << i;
            ++perCopy[k];
            for (int corner = 0; corner <= 5; ++corner)
                EXPECT_GT(dist(b, PointF{20.0f * corner, 0}), 2) << "anchor stitched at copy " << corner;
        }
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(perCopy[k], 2) << k;
        pathListFree(list, pathFree);
    }
}

TEST(MotifLine, LayeredWithoutTheFirstLayerUsesTheNextAsLead)
{
    Motif motif({kDash, {{0, 0}, {5, 5}, {10, 0}}, {{0, 0}, {5, -5}, {10, 0}}});
    ItemList* list = layeredAlongLine(motif.list, {0xFF, 4, 6});
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(dlistCount(list), 2);
    const Path* up = pathListNth(list, 0);
    const Path* down = pathListNth(list, 1);
    EXPECT_EQ(up->attribute, 4);
    EXPECT_EQ(down->attribute, 6);
    // Both laid on the same steps: the two humps mirror each other across the line.
    ASSERT_EQ(up->count, down->count);
    for (int32_t i = 0; i < up->count; ++i) {
        EXPECT_NEAR(up->points[i].x, down->points[i].x, 1e-3);
        EXPECT_NEAR(up->points[i].y, -down->points[i].y, 1e-3);
    }
    pathListFree(list, pathFree);
}

} // namespace
