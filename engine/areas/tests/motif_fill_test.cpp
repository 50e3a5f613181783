/*
 * Runs the motif fill on a rectangle with a round hole and checks the output by geometry, not
 * against stored points: distance to the contours and an even-odd test that does not use the
 * module's own inside test. motifFillGenerate returns one point array, released with std::free,
 * and motifFillGenerateRuns a list of Paths, released with pathListFree. Both work through the
 * global motifState, which is reset around each test. The last test makes one allocation after
 * another fail, and needs the injection armed after its inputs are built and switched off before
 * the results are checked.
 */
#include "engine/areas/motiffill.h"

#include "engine/areas/motiflattice.h"
#include "failing_alloc.h"
#include "motif_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace motiftest;

namespace
{

// resetState frees whatever chains and crossings the global state still holds. Doing it on both
// sides keeps a test that stops early from passing its leftovers to the next one.
class MotifFillTest : public ::testing::Test
{
protected:
    void SetUp() override { resetState(0.0); }
    void TearDown() override { resetState(0.0); }
};

// The 100 x 60 mm rectangle with a round hole of radius 15 mm.
const Ring kOuter = rectangle(0, 0, 1000, 600);
const Ring kHole = circle(400, 300, 150, 48);

// The motif: a small zigzag and a separate tick, each an open polyline.
const std::vector<Ring> kMotif{{{0, 0}, {15, 30}, {30, 0}, {45, 30}}, {{50, 10}, {60, 20}}};

std::string where(double angle, int mode)
{
    return "angle " + std::to_string(angle) + " mode " + std::to_string(mode);
}

// Every point but the first and the last lies inside the shape or on one of its contours (within
// 1.0) and none inside the hole; no marker is among them.
void expectInsideTheShape(const std::vector<PointF>& points, const std::string& label,
                          const Ring& outer = kOuter, const Ring& hole = kHole)
{
    // A failing ASSERT leaves only this helper, so the calling test carries on with its next
    // angle, mode or run. An empty vector passes, so callers that need points must check the count
    // themselves.
    for (size_t i = 0; i < points.size(); ++i) {
        const PointF p = points[i];
        // This stands before the skip below, so the first and last points must not be markers
        // either.
        ASSERT_FALSE(p.x == kMotifLinkMarker || p.x == kMotifSeparator) << label << " at " << i;
        if (i == 0 || i + 1 == points.size())
            continue;
        // The distance test is needed because insideRing is one-sided on edges: for the outer
        // rectangle a point on x = 0 counts as inside and one on x = 1000 as outside. It also lets
        // a clipped point fall slightly on the wrong side through rounding.
        const bool onContour = distanceToRing(outer, p) <= 1.0 || distanceToRing(hole, p) <= 1.0;
        const bool inside = insideRing(outer, p) && !insideRing(hole, p);
        ASSERT_TRUE(onContour || inside) << label << ": " << p.x << ", " << p.y << " at " << i;
    }
}

// Kept at namespace scope because the callbacks are plain functions that capture nothing. The
// values persist between calls, so a test zeroes them before counting.
int begins = 0, ends = 0;
void countBegin(void*, double, double)
{
    ++begins;
}
void countEnd()
{
    ++ends;
}
// An advance callback that returns 0 stops the fill.
int32_t cancel(int32_t, double)
{
    return 0;
}

} // namespace

TEST_F(MotifFillTest, CoversTheShapeFromEntryToExit)
{
    // Both points lie on the outer rectangle, the entry on its left edge and the exit on its
    // right.
    const PointF entry{0, 200}, exit{1000, 450};
    const double minStitch = 1.0;
    // Degrees, unlike the radians in the fixture's Layout. Every mode has to keep the same
    // geometric promises at each angle.
    for (const double angle : {0.0, 30.0, 90.0, 179.7}) {
        for (int mode = 0; mode <= 3; ++mode) {
            // Built anew in each pass, so the reordering done by one call cannot help the next.
            Outlines outlines({kHole, kOuter}); // the outer outline is moved to the front
            Motifs motif(kMotif);
            // A call that leaves the count unwritten fails the size check below.
            int32_t count = -1;
            PointF* points =
                motifFillGenerate(outlines.list, motif.list, mode, 0, entry.x, entry.y, exit.x, exit.y,
                                  static_cast<float>(angle), static_cast<float>(minStitch), 0, 0, 5, 5,
                                  &count, nullptr, nullptr, nullptr);
            ASSERT_NE(points, nullptr) << where(angle, mode);
            ASSERT_GT(count, 100) << where(angle, mode);
            // Copied and freed before the geometry is checked, so a failed check there leaks
            // nothing.
            const std::vector<PointF> got(points, points + count);
            std::free(points);
            EXPECT_FLOAT_EQ(got.front().x, entry.x) << where(angle, mode);
            EXPECT_FLOAT_EQ(got.front().y, entry.y) << where(angle, mode);
            // The shortest-stitch filter drops a point that is no farther than minStitch from the
            // last one kept, so the exit itself may be missing and the fill may end up to that
            // distance away.
            EXPECT_LE(std::hypot(got.back().x - exit.x, got.back().y - exit.y), minStitch)
                << where(angle, mode);
            expectInsideTheShape(got, where(angle, mode));
        }
    }
}

TEST_F(MotifFillTest, RunsPerColour)
{
    const PointF entry{0, 200}, exit{1000, 450};
    const std::vector<Ring> paths{{{0, 0}, {15, 30}, {30, 0}},
                                  {{30, 0}, {45, 30}},
                                  {{50, 10}, {60, 20}},
                                  {{0, 35}, {60, 35}, {60, 40}}};
    // One colour per motif Path, in list order. Only neighbours of equal colour share a run: 3, 3,
    // 5, 3 gives the runs 3, 5, 3, and the last Path does not join the first two.
    const uint8_t colours[] = {3, 3, 5, 3};
    for (const double angle : {0.0, 30.0, 90.0, 179.7}) {
        for (int mode = 0; mode <= 3; ++mode) {
            Outlines outlines({kOuter, kHole});
            Motifs motif(paths);
            ItemList* runs = motifFillGenerateRuns(outlines.list, motif.list, mode, 1, entry.x, entry.y,
                                                   exit.x, exit.y, static_cast<float>(angle), 1, 0, 0, 5, 5,
                                                   0.5f, colours, nullptr, nullptr, nullptr);
            ASSERT_NE(runs, nullptr) << where(angle, mode);
            ASSERT_EQ(listCountAll(runs), 3) << where(angle, mode);
            const int16_t expected[] = {3, 5, 3};
            for (int i = 0; i < 3; ++i) {
                const Path* path = pathListNth(runs, i);
                EXPECT_EQ(path->type, 1004);
                EXPECT_EQ(path->attribute, expected[i]) << where(angle, mode) << " run " << i;
                ASSERT_GT(path->count, 2) << where(angle, mode) << " run " << i;
                std::vector<PointF> got;
                for (int32_t k = 0; k < path->count; ++k)
                    got.push_back(PointF{path->points[k].x, path->points[k].y});
                // Each run is a complete fill from entry to exit, not a continuation of the run
                // before it.
                EXPECT_FLOAT_EQ(got.front().x, entry.x);
                EXPECT_FLOAT_EQ(got.front().y, entry.y);
                EXPECT_LE(std::hypot(got.back().x - exit.x, got.back().y - exit.y), 1.0);
                expectInsideTheShape(got, where(angle, mode) + " run " + std::to_string(i));
            }
            pathListFree(runs, pathFree);
        }
    }
}

TEST_F(MotifFillTest, RunsReadColoursUnsignedAndClampTheShortestStitch)
{
    const PointF entry{0, 200}, exit{1000, 450};
    const std::vector<Ring> paths{{{0, 0}, {15, 30}, {30, 0}}, {{0, 35}, {60, 35}, {60, 40}}};
    // 200 does not fit a signed 8-bit value and would come out as -56, so the attribute check
    // below shows that colours are read unsigned.
    const uint8_t colours[] = {200, 200};
    auto generate = [&](float minStitch, int32_t perPath) {
        Outlines outlines({kOuter, kHole});
        Motifs motif(paths);
        ItemList* runs =
            motifFillGenerateRuns(outlines.list, motif.list, 1, perPath, entry.x, entry.y, exit.x, exit.y,
                                  390, minStitch, 0, 0, 5, 5, 0, colours, nullptr, nullptr, nullptr);
        std::vector<PointF> got;
        // ASSERT macros return without a value, which a lambda returning a vector cannot do, hence
        // EXPECT followed by an explicit return.
        EXPECT_NE(runs, nullptr);
        if (!runs)
            return got;
        EXPECT_EQ(listCountAll(runs), 1);
        const Path* path = pathListNth(runs, 0);
        EXPECT_EQ(path->attribute, 200);
        for (int32_t k = 0; k < path->count; ++k)
            got.push_back(PointF{path->points[k].x, path->points[k].y});
        pathListFree(runs, pathFree);
        // The caller's motif is left as it was; the cell is the whole list's box.
        EXPECT_FLOAT_EQ(pathListNth(motif.list, 1)->points[0].y, 35);
        // The first Path spans 30 x 30 and the second reaches x = 60 and y = 40, so 60 x 40 can
        // only come from both together.
        EXPECT_DOUBLE_EQ(motifState.keptWidth, 60);
        EXPECT_DOUBLE_EQ(motifState.keptHeight, 40);
        return got;
    };
    // A shortest stitch of 0.2 is raised to 0.5, so both calls must give the same points.
    const std::vector<PointF> clamped = generate(0.2f, 1), half = generate(0.5f, 1);
    ASSERT_GT(clamped.size(), 10u);
    ASSERT_EQ(clamped.size(), half.size());
    for (size_t i = 0; i < half.size(); ++i) {
        EXPECT_FLOAT_EQ(clamped[i].x, half[i].x) << i;
        EXPECT_FLOAT_EQ(clamped[i].y, half[i].y) << i;
    }
    // Joined into one Path (angle 390 is 30).
    EXPECT_GT(generate(1, 0).size(), 10u);
}

TEST_F(MotifFillTest, FailuresGiveNothing)
{
    Outlines outlines({kOuter, kHole});
    // Two squares side by side: neither contains the other, so there is no outer outline.
    Outlines apart({rectangle(0, 0, 100, 100), rectangle(200, 0, 300, 100)});
    Motifs motif(kMotif);
    Motifs flat({{{0, 0}, {40, 0}}});
    Motifs closed({rectangle(0, 0, 20, 20)}, 1006);
    struct Case {
        const char* name;
        ItemList* outlines;
        ItemList* motif;
    } cases[] = {
        {"no outlines", nullptr, motif.list},
        {"no motif", outlines.list, nullptr},
        {"a flat motif", outlines.list, flat.list},
        {"a closed motif", outlines.list, closed.list},
        {"outlines without one holding the others", apart.list, motif.list},
    };
    for (const Case& c : cases) {
        // Starts nonzero to prove that a failing call sets the count to 0.
        int32_t count = 5;
        EXPECT_EQ(motifFillGenerate(c.outlines, c.motif, 0, 0, 0, 200, 1000, 450, 0, 1, 0, 0, 0, 0, &count,
                                    nullptr, nullptr, nullptr),
                  nullptr)
            << c.name;
        EXPECT_EQ(count, 0) << c.name;
    }
    const uint8_t colours[] = {1, 2};
    EXPECT_EQ(motifFillGenerateRuns(apart.list, motif.list, 0, 1, 0, 200, 1000, 450, 0, 1, 0, 0, 0, 0, 0,
                                    colours, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(motifFillGenerateRuns(outlines.list, motif.list, 0, 1, 0, 200, 1000, 450, 0, 1, 0, 0, 0, 0, 0,
                                    nullptr, nullptr, nullptr, nullptr),
              nullptr);
    // A run whose placement fails still gives its Path, without points: the flat first Path
    // makes the first run's motif too flat.
    Motifs mixed({{{0, 0}, {40, 0}}, {{0, 0}, {10, 10}}});
    ItemList* runs = motifFillGenerateRuns(outlines.list, mixed.list, 0, 1, 0, 200, 1000, 450, 0, 1, 0, 0, 0,
                                           0, 0, colours, nullptr, nullptr, nullptr);
    ASSERT_NE(runs, nullptr);
    ASSERT_EQ(listCountAll(runs), 2);
    // The failed run keeps its place and its colour in the list, so users of the list must expect
    // a Path with no points.
    EXPECT_EQ(pathListNth(runs, 0)->count, 0);
    EXPECT_EQ(pathListNth(runs, 0)->attribute, 1);
    EXPECT_GT(pathListNth(runs, 1)->count, 2);
    pathListFree(runs, pathFree);
}

TEST_F(MotifFillTest, CallbacksMayBeMissingOrCancel)
{
    Outlines outlines({kOuter, kHole});
    Motifs motif(kMotif);
    begins = ends = 0;
    int32_t count = 0;
    PointF* points = motifFillGenerate(outlines.list, motif.list, 0, 0, 0, 200, 1000, 450, 0, 1, 0, 0, 5, 5,
                                       &count, countBegin, nullptr, countEnd);
    ASSERT_NE(points, nullptr);
    std::free(points);
    // Begin may be called more than once, but end exactly once.
    EXPECT_GE(begins, 1);
    EXPECT_EQ(ends, 1);
    // The count still holds what the first call wrote, so the 0 below shows that cancelling clears
    // it.
    points = motifFillGenerate(outlines.list, motif.list, 0, 0, 0, 200, 1000, 450, 0, 1, 0, 0, 5, 5, &count,
                               nullptr, cancel, nullptr);
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(MotifFillTest, EveryAllocationFailingInTurn)
{
    // A small shape keeps the number of allocations (one per output point) low.
    const Ring outer = rectangle(0, 0, 200, 120);
    const Ring hole = circle(80, 60, 30, 16);
    const std::vector<Ring> motifPaths{{{0, 0}, {8, 15}, {16, 0}}, {{18, 5}, {24, 12}}};
    const uint8_t colours[] = {1, 2};
    int failures = 0;
    // Each pass moves the failure one allocation later, until n exceeds what both calls need
    // together and nothing fails.
    for (int n = 1; n < 100000; ++n) {
        Outlines outlines({outer, hole});
        Motifs motif(motifPaths);
        int32_t count = -1;
        // Armed only now, so that building the outlines and motif is not hit.
        allocFailAfter(n);
        PointF* points = motifFillGenerate(outlines.list, motif.list, 1, 0, 0, 40, 200, 90, 30, 1, 0, 0, 3, 3,
                                           &count, nullptr, nullptr, nullptr);
        // Skipped once the first call has been hit. Otherwise the same countdown runs on into this
        // call, so small n tests the point fill and larger n the runs.
        ItemList* runs = allocFailed()
                             ? nullptr
                             : motifFillGenerateRuns(outlines.list, motif.list, 1, 1, 0, 40, 200, 90, 30, 1,
                                                     0, 0, 3, 3, 0.5f, colours, nullptr, nullptr, nullptr);
        // The result is saved before the injection is switched off for the checks below.
        const bool hit = allocFailed() != 0;
        allocFailAfter(0);
        // Whatever comes out is a sound fill: a failure is never passed off as success with the
        // clipping left out.
        EXPECT_EQ(points != nullptr, count > 0) << n;
        if (points)
            expectInsideTheShape(std::vector<PointF>(points, points + count), std::to_string(n), outer, hole);
        std::free(points);
        for (int i = 0; runs && i < listCountAll(runs); ++i) {
            const Path* path = pathListNth(runs, i);
            std::vector<PointF> got;
            for (int32_t k = 0; k < path->count; ++k)
                got.push_back(PointF{path->points[k].x, path->points[k].y});
            expectInsideTheShape(got, std::to_string(n) + " run " + std::to_string(i), outer, hole);
        }
        pathListFree(runs, pathFree);
        EXPECT_EQ(motifState.head, nullptr) << n; // the chains are freed on every path
        EXPECT_EQ(motifState.crossings, nullptr) << n;
        if (!hit)
            break;
        ++failures;
    }
    // Guards against a loop that proves nothing because the injected failures never reached the
    // fill.
    EXPECT_GT(failures, 100);
}
