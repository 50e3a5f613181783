/*
 * Runs shapeProcessGroups on letter-like, broken, random and large outlines and checks properties
 * of the parts instead of exact points. Nodes holds the input, Owned takes over the returned list,
 * and a Box of the input's bounds limits where output points may lie. The word reserved[1] carries
 * the group on the way in, and the group number with its start bits on the way out. The counter
 * behind those numbers is shared and runs on between tests, so numbers are compared with one
 * another or the counter is first driven to a known value.
 */
#include "engine/prepare/shapepipe.h"

#include "engine/areas/tests/failing_alloc.h"
#include "engine/geometry/pointmetric.h"
#include "engine/prepare/partorder.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/tests/shape_fixture.h"
#include "engine/records/path.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>

using namespace preptest;

namespace
{

struct Box {
    // The bounds start inside out, so the first point added sets all four.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    void add(const Ring& ring)
    {
        for (const PointF& p : ring) {
            minX = std::fmin(minX, p.x);
            minY = std::fmin(minY, p.y);
            maxX = std::fmax(maxX, p.x);
            maxY = std::fmax(maxY, p.y);
        }
    }
    bool holds(const PathPoint& p, float slack) const
    {
        return p.x >= minX - slack && p.x <= maxX + slack && p.y >= minY - slack && p.y <= maxY + slack;
    }
};

uint32_t groupNumber(const PathNode* node)
{
    // The word also holds the start bits, which must be masked off before numbers are compared.
    return node->reserved[1] & kGroupNumberMask;
}

bool hasBit(const PathNode* node, uint32_t bit)
{
    return (node->reserved[1] & bit) != 0;
}

// Every output node is a closed ring within the input's bounds, or a part emptied of its points.
void expectRingsWithin(const Owned& out, const Box& box, const std::string& label)
{
    for (PathNode* node : out.nodes()) {
        const Path* path = node->path;
        ASSERT_NE(nullptr, path) << label;
        // An emptied part keeps its node and path but has no points, so there is no ring to check.
        if (path->count == 0)
            continue;
        EXPECT_TRUE(pathTypeIsClosed(path->type)) << label;
        for (const PathPoint& p : pointsOf(path))
            ASSERT_TRUE(box.holds(p, 0.05f)) << label << " point " << p.x << "," << p.y;
    }
}

// A column part splits at its column ends into two rails that run the same way: joining their
// starts and their ends is no longer than joining them crosswise.
void expectColumnRails(const PathNode* node, const std::string& label)
{
    // Two marks are the least that can part a ring into two rails. Up to four are allowed, as an
    // end of the column can have a mark at both of its corners.
    const int ends = ptsCountMarked(node->path->points, node->path->count, MARK_COLUMN_END);
    EXPECT_GE(ends, 2) << label;
    EXPECT_LE(ends, 4) << label;
    Path *rail1 = nullptr, *rail2 = nullptr;
    // The 9 is an arbitrary attribute, looked for again on the second rail below. Both rails are
    // new paths that have to be freed here.
    ASSERT_EQ(1, outlineSplitAtColumnEnds(node->path->points, node->path->count, 9, &rail1, &rail2)) << label;
    const PathPoint a0 = rail1->points[0], a1 = rail1->points[rail1->count - 1];
    const PathPoint b0 = rail2->points[0], b1 = rail2->points[rail2->count - 1];
    // For rails (0, 0) to (100, 0) and (0, 20) to (100, 20) the straight sum is 20 + 20 = 40 and
    // the crosswise one about 204. If one rail ran backwards the two sums would change places and
    // the check would fail.
    EXPECT_LE(pointDist(a0, b0) + pointDist(a1, b1), pointDist(a0, b1) + pointDist(a1, b0) + 0.01f) << label;
    EXPECT_EQ(1005, rail1->type);
    EXPECT_EQ(9, rail2->attribute);
    pathFree(rail1);
    pathFree(rail2);
}

std::vector<Ring> placed(const Shape& shape, float size)
{
    std::vector<Ring> rings;
    // The unit shapes are scaled first and then moved by (3, 4), so the shift stays the same at
    // any size.
    for (const Ring& ring : shape.rings)
        rings.push_back(scaled(ring, size, 3.0f, 4.0f));
    return rings;
}

TEST(ShapePipeline, LetterShapesDecomposeIntoColumnPartsOrRings)
{
    for (const Shape& shape : letterShapes()) {
        // The sizes span a factor of 1000, so a fixed tolerance in the passes that suits just one
        // scale would show up here.
        for (float size : {0.5f, 10.0f, 500.0f}) {
            const std::string label = shape.name + " at " + std::to_string(size);
            const std::vector<Ring> rings = placed(shape, size);
            Box box;
            for (const Ring& ring : rings)
                box.add(ring);
            // All rings get the same group word, 77, and so form one run. That is why only the
            // first output node may carry the run start bit.
            Nodes in(rings, 77);
            Owned out(shapeProcessGroups(in.list, 1, 1, 3));
            ASSERT_NE(nullptr, out.list) << label;
            // Processing uses up the input's group words and leaves them at 0.
            for (PathNode* node : in.nodes())
                EXPECT_EQ(0u, +node->reserved[1]) << label;
            expectRingsWithin(out, box, label);
            const std::vector<PathNode*> nodes = out.nodes();
            EXPECT_TRUE(hasBit(nodes[0], kGroupRunStart)) << label;
            for (size_t k = 1; k < nodes.size(); ++k)
                EXPECT_FALSE(hasBit(nodes[k], kGroupRunStart)) << label;
            if (shape.ring) {
                ASSERT_EQ(2u, nodes.size()) << label;
                // Outline and hole stay together as one object: they share a number, and the
                // object start bit is on the outline alone.
                EXPECT_EQ(groupNumber(nodes[0]), groupNumber(nodes[1])) << label;
                EXPECT_TRUE(hasBit(nodes[0], kGroupObjectStart)) << label;
                EXPECT_FALSE(hasBit(nodes[1], kGroupObjectStart)) << label;
                // The mask 0xFF covers all the low mark bits, so the hole must come back without a
                // single one of them.
                EXPECT_EQ(0, ptsCountMarked(nodes[1]->path->points, nodes[1]->path->count, 0xFF)) << label;
                continue;
            }
            // The other shapes are cut into parts that are objects of their own. Emptied parts
            // still carry the start bit but have no column ends to check.
            for (PathNode* node : nodes) {
                EXPECT_TRUE(hasBit(node, kGroupObjectStart)) << label;
                if (node->path->count > 0)
                    expectColumnRails(node, label);
            }
        }
    }
}

TEST(ShapePipeline, PlainModeGivesSimplifiedCopiesNumberedInOrder)
{
    for (const Shape& shape : letterShapes()) {
        const std::vector<Ring> rings = placed(shape, 10.0f);
        Box box;
        for (const Ring& ring : rings)
            box.add(ring);
        Nodes in(rings, 3);
        // With the switches at 0 nothing is cut, so the output has one node for each input ring,
        // in the same order.
        Owned out(shapeProcessGroups(in.list, 0, 0, 0));
        ASSERT_NE(nullptr, out.list) << shape.name;
        const std::vector<PathNode*> nodes = out.nodes();
        ASSERT_EQ(rings.size(), nodes.size()) << shape.name;
        expectRingsWithin(out, box, shape.name);
        for (size_t k = 0; k < nodes.size(); ++k) {
            // Holes follow their outer outline within the same object, so just the first node
            // starts one.
            EXPECT_EQ(k == 0, hasBit(nodes[k], kGroupObjectStart)) << shape.name;
            EXPECT_EQ(k == 0, hasBit(nodes[k], kGroupRunStart)) << shape.name;
            if (k > 0) {
                // Numbers go up by one, and the remainder covers the wrap: after 8191 comes 0. The
                // counter's value on entry depends on the tests run before, so no fixed number is
                // expected.
                EXPECT_EQ((groupNumber(nodes[k - 1]) + 1) % 8192, groupNumber(nodes[k])) << shape.name;
            }
            EXPECT_GE(nodes[k]->path->count, 3) << shape.name;
        }
    }
}

TEST(ShapePipeline, RunsFollowTheGroupWords)
{
    // The words are 5, 5 and 7. A new run starts where the word changes, at the third node, while
    // the first two share a run.
    Nodes in;
    in.add(areatest::rectangle(0, 0, 10, 10), 5);
    in.add(areatest::rectangle(20, 0, 30, 10), 5);
    in.add(areatest::rectangle(40, 0, 50, 10), 7);
    Owned out(shapeProcessGroups(in.list, 0, 0, 0));
    const std::vector<PathNode*> nodes = out.nodes();
    ASSERT_EQ(3u, nodes.size());
    EXPECT_TRUE(hasBit(nodes[0], kGroupRunStart));
    EXPECT_FALSE(hasBit(nodes[1], kGroupRunStart));
    EXPECT_TRUE(hasBit(nodes[2], kGroupRunStart));
    // The first run holds two separate shapes: each starts an object.
    EXPECT_TRUE(hasBit(nodes[1], kGroupObjectStart));
    for (PathNode* node : in.nodes())
        EXPECT_EQ(0u, +node->reserved[1]);
}

TEST(ShapePipeline, GroupNumbersWrapAfter8191AndARingKeepsOneNumber)
{
    PathNode* probe = nodeNew();
    // The counter can only be moved by assigning numbers, so a spare node takes them until 8191 is
    // next. The loop ends because numbers wrap round after 8191.
    while (groupIdCurrent() != 8191)
        groupIdAssign(probe);
    // With just a flag in the word, the next check shows that assigning a number puts in 8191 and
    // keeps the flag.
    probe->reserved[1] = kGroupRunStart;
    groupIdAssign(probe);
    EXPECT_EQ(kGroupRunStart | 8191u, +probe->reserved[1]);
    EXPECT_EQ(0, groupIdCurrent());
    // Stepping back from 0 has to give 8191 again, not -1. It also sets up the ring below to take
    // the last number.
    groupIdBack();
    EXPECT_EQ(8191, groupIdCurrent());
    nodeFree(probe);
    // The ring's outer node takes 8191; its hole must carry the same number, not 0.
    const Shape ring = letterShapes()[3];
    Nodes in(placed(ring, 40.0f));
    Owned out(shapeProcessGroups(in.list, 1, 0, 0));
    const std::vector<PathNode*> nodes = out.nodes();
    ASSERT_EQ(2u, nodes.size());
    EXPECT_EQ(8191u, groupNumber(nodes[0]));
    EXPECT_EQ(8191u, groupNumber(nodes[1]));
    // Two nodes went out but one number was used: the counter moved a single step, from 8191 to 0.
    EXPECT_EQ(0, groupIdCurrent());
}

TEST(ShapePipeline, ATinyShapeIsNormalisedAndReturnedAtItsOwnSize)
{
    // The rectangle is 0.5 by 0.3 and lies far from the origin, so a part returned at the wrong
    // scale or without its offset would fall outside the box.
    Nodes in({areatest::rectangle(200, 300, 200.5f, 300.3f)});
    Owned out(shapeProcessGroups(in.list, 1, 0, 0));
    ASSERT_NE(nullptr, out.list);
    Box box;
    box.add(areatest::rectangle(200, 300, 200.5f, 300.3f));
    expectRingsWithin(out, box, "tiny");
    // The input outline went through the passes and is back at its place and size.
    for (const PathPoint& p : pointsOf(in.nodes()[0]->path))
        EXPECT_TRUE(box.holds(p, 0.01f));
}

TEST(ShapePipeline, DegenerateOutlinesGiveRingsOrNothingButNeverFail)
{
    const std::vector<Ring> rings = {
        {{5, 5}, {40, 5}},                                     // two points
        {{0, 0}, {0, 0}, {30, 0}, {30, 0}, {30, 30}, {0, 30}}, // repeated points
        {{0, 0}, {10, 10}, {20, 20}, {30, 30}},                // no area
        {{7, 7}},                                              // one point
        {{0, 0}, {30, 0}, {30, 30}, {15, 30}, {0, 30}},        // odd count
        {{0, 0}, {30, 0}, {0, 0}, {30, 0}},                    // back and forth
    };
    for (size_t k = 0; k < rings.size(); ++k) {
        for (int decompose : {0, 1}) {
            Box box;
            box.add(rings[k]);
            Nodes in({rings[k]});
            // The returned list is not required to exist, since nothing is a valid answer for such
            // rings. What does come out must still be closed and within bounds.
            Owned out(shapeProcessGroups(in.list, decompose, 1, 3));
            expectRingsWithin(out, box, "ring " + std::to_string(k));
        }
    }
}

TEST(ShapePipeline, MemoryFailuresLeaveClosedPartsOrNothing)
{
    // Entries 4 and 5 are the holed ell and the H, so one shape with a hole and one without go
    // through the failures.
    for (const Shape& shape : {letterShapes()[4], letterShapes()[5]}) {
        int attempts = 0;
        // The failing allocation moves one step later in each round, until a run finishes without
        // reaching it.
        for (int n = 1;; ++n) {
            const std::vector<Ring> rings = placed(shape, 50.0f);
            Box box;
            for (const Ring& ring : rings)
                box.add(ring);
            // The input is built anew in each round, because processing changes it.
            Nodes in(rings);
            // Failures are switched on after the input is built, so they hit the code under test
            // and not the fixture.
            allocFailAfter(n);
            Owned out(shapeProcessGroups(in.list, 1, 1, 3));
            // The result is read before failures are switched off again, and that happens before
            // the checks so that they can allocate normally.
            const int failed = allocFailed();
            allocFailAfter(0);
            expectRingsWithin(out, box, shape.name + " failing at " + std::to_string(n));
            ++attempts;
            // The loop also stops at the first failed check, which keeps one fault from being
            // reported for all later rounds.
            if (!failed || ::testing::Test::HasFailure())
                break;
        }
        // More than ten rounds prove that failures really were injected; without them the loop
        // would end after its first round.
        EXPECT_GT(attempts, 10) << shape.name;
    }
}

TEST(ShapePipeline, NullAndEmptyListsGiveNothing)
{
    EXPECT_EQ(nullptr, shapeProcessGroups(nullptr, 1, 1, 3));
    Nodes empty;
    EXPECT_EQ(nullptr, shapeProcessGroups(empty.list, 1, 1, 3));
}

// A star of n spikes about (cx, cy) with radii alternating between r1 and r2.
Ring star(float cx, float cy, float r1, float r2, int spikes, float turn)
{
    Ring ring;
    for (int k = 0; k < 2 * spikes; ++k) {
        // The angle advances by half a spike, so even points lie on r1 and odd ones on r2. Three
        // spikes give six points 60 degrees apart.
        const double a = turn + 3.14159265358979 * k / spikes;
        const float r = k % 2 ? r2 : r1;
        ring.push_back(
            PointF{static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return ring;
}

float unit()
{
    // Dividing by the largest value, 32767, gives 0 to 1 with both ends included.
    return static_cast<float>(random15Next()) / 32767.0f;
}

TEST(ShapePipeline, RandomStarsWithHolesCompleteWithClosedOrEmptiedParts)
{
    // The fixed seed makes the same 300 shapes in each run. An extra draw anywhere in the loop
    // would change all the shapes after it.
    random15Seed(1234);
    for (int trial = 0; trial < 300; ++trial) {
        // The outer radius is 20 to 500 and the inner one 0.4 to 0.8 of it, so around (600, 600)
        // no coordinate drops below about 100.
        const float outer = 20.0f + 480.0f * unit();
        const float inner = outer * (0.4f + 0.4f * unit());
        const int spikes = 3 + random15Next() % 10;
        std::vector<Ring> rings{star(600, 600, outer, inner, spikes, 6.28f * unit())};
        const int holes = random15Next() % 4;
        for (int h = 0; h < holes; ++h) {
            // Up to three holes sit a third of a turn apart, shifted by up to one radian.
            const double a = 2.0944 * h + unit();
            const float d = holes == 1 ? 0.0f : 0.45f * inner;
            // The radius is at most 0.225 of inner. Holes then reach 0.675 of inner from the
            // centre, which stays within the star, and even the closest centres, about 0.468 of
            // inner apart, exceed two radii of 0.45. So the holes touch neither the outline nor
            // one another.
            const float r = 0.15f * inner * (0.5f + unit());
            const float hx = static_cast<float>(600 + d * std::cos(a));
            const float hy = static_cast<float>(600 + d * std::sin(a));
            rings.push_back(reversed(random15Next() % 2
                                         ? areatest::circle(hx, hy, r, 6 + random15Next() % 12)
                                         : star(hx, hy, r, r * 0.6f, 3 + random15Next() % 4, 0.0f)));
        }
        Box box;
        for (const Ring& ring : rings)
            box.add(ring);
        const std::string label = "trial " + std::to_string(trial);
        Nodes in(rings);
        // The last two arguments vary with the trial number and give the pairs 0 and 0, 1 and 1, 0
        // and 2, 1 and 3.
        Owned out(shapeProcessGroups(in.list, 1, trial % 2, trial % 4));
        if (out.list)
            expectRingsWithin(out, box, label);
        // Stopping here leaves the failing trial's number as the last label reported.
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(ShapePipeline, ALargeOutlineWithTenHolesCompletes)
{
    Ring outline;
    for (int k = 0; k < 2000; ++k) {
        const double a = 2 * 3.14159265358979 * k / 2000;
        // The radius swings between 960 and 1040 in 37 waves, which gives the outline many shallow
        // bays.
        const double r = 1000 + 40 * std::sin(a * 37);
        outline.push_back(PointF{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
    }
    std::vector<Ring> rings{outline};
    for (int h = 0; h < 10; ++h) {
        const double a = 2 * 3.14159265358979 * h / 10;
        // The holes have radius 90 and centres 550 out, so they reach 640 and stay well inside
        // 960. Neighbouring centres are about 340 apart, more than the 180 at which they would
        // touch.
        rings.push_back(reversed(areatest::circle(static_cast<float>(550 * std::cos(a)),
                                                  static_cast<float>(550 * std::sin(a)), 90, 24)));
    }
    Box box;
    for (const Ring& ring : rings)
        box.add(ring);
    Nodes in(rings);
    const auto start = std::chrono::steady_clock::now();
    Owned out(shapeProcessGroups(in.list, 1, 1, 3));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The time is printed but not checked, so a slow machine cannot make the test fail.
    std::printf("2000-point outline with ten holes: %.2f s, %d parts\n", seconds,
                out.list ? listCountAll(out.list) : 0);
    ASSERT_NE(nullptr, out.list);
    expectRingsWithin(out, box, "large");
}

} // namespace
