/*
 * Checks how stitches are measured, how those measures turn into estimates, and how a point
 * sequence is cut into run objects at its column marks. Estimates are tested from whole synthetic
 * objects and again from measures filled by hand, which isolates the choice of kind. The cutting
 * tests join the paths of a piece to compare its type, length and first point. Marks in the
 * points' flags link the two halves: they decide where a run is cut and whether it can be
 * measured.
 */
#include "artwork/stitchruns.h"

#include "artwork/tests/stitchfixture.h"
#include "engine/records/objaccess.h"
#include "engine/records/rect.h"
#include "engine/respace/respace.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

void freeObjectItem(void* item)
{
    objFree(static_cast<EngObject*>(item));
}

TEST(StitchRunsTest, EstimatesOfSyntheticStitches)
{
    struct Case {
        const char* name;
        std::vector<PathPoint> points;
        int32_t kind;
        // A value of -2 in the table means that the field is not checked, as for the spacing and
        // direction of rows that fan out.
        float b, c, d; // -1: not found; d checked within the quarter-degree bins
    } cases[] = {
        {"unsplit zigzag", zigzag(30, 40, {3}), 1, 3.0f, -1, -1},
        {"split rows across a band", splitRows(30, 40, 12, 3), 0, 3.0f, 10.0f, 90.0f},
        {"the same turned by 30 degrees", placed(splitRows(30, 40, 12, 3), 30, 100, 100), 0, 3.0f, 10.0f,
         60.0f},
        {"rows fanning out", splitRows(30, 40, 12, 3, 90), 2, -2, 10.0f, -2},
    };
    for (const Case& c : cases) {
        EngObject* object = manualObject(c.points);
        StitchEstimates e;
        EXPECT_EQ(stitchEstimate(object, &e), 1) << c.name;
        EXPECT_EQ(e.kind, c.kind) << c.name;
        if (c.b != -2) {
            EXPECT_NEAR(e.b, c.b, 0.11f) << c.name;
        }
        EXPECT_NEAR(e.c, c.c, 0.11f) << c.name;
        // Turning the rows by 30 degrees takes the measured direction from 90 to 60, so turns
        // count downwards here.
        if (c.d != -2) {
            EXPECT_NEAR(e.d, c.d, 0.3f) << c.name;
        }
        objFree(object);
    }
}

TEST(StitchRunsTest, NothingMeasurableGivesNoEstimate)
{
    StitchEstimates e;
    EXPECT_EQ(stitchEstimate(nullptr, &e), 0);
    // After a failed estimate the fields read -1, the same mark that stands for a value not found.
    EXPECT_EQ(e.kind, -1);
    EXPECT_EQ(e.b, -1.0f);
    // A straight run has no zigzag to measure.
    EngObject* line = manualObject({needle(0, 0), needle(10, 0), needle(20, 0), needle(30, 0)});
    EXPECT_EQ(stitchEstimate(line, &e), 0);
    objFree(line);
    EXPECT_EQ(stitchEstimatePoints(nullptr, 0, &e), 0);
    // An unmarked point sequence is no run.
    std::vector<PathPoint> plain = zigzag(12, 40, {3});
    EXPECT_EQ(runMeasure(plain.data(), 12), nullptr);
}

TEST(StitchRunsTest, TurningRowsWithoutStaggerOrShiftAreStraight)
{
    // Filling the measures by hand skips the geometry. b is left null, so the estimate has to cope
    // with a missing array.
    RunMeasures* m = runMeasuresNew();
    m->a = statArrayNew(1);
    m->c = statArrayNew(1);
    m->d = statArrayNew(1);
    m->f = statArrayNew(1);
    m->g = statArrayNew(1);
    for (int i = 0; i < 20; ++i) {
        // Ten rows at 20 and ten at 70 give no single direction, which rules out parallel rows.
        // The constant ratio of 1 supplies no stagger.
        float direction = i < 10 ? 20.0f : 70.0f, length = 10.0f, ratio = 1.0f;
        valueListAppend(m->a, &length, 1, 1);
        valueListAppend(m->c, &length, 1, 1);
        valueListAppend(m->d, &direction, 1, 1);
        valueListAppend(m->f, &ratio, 1, 1);
    }
    for (float shift : {0.2f, 3.0f}) {
        // Resetting the count empties g for the next shift, while the other arrays keep their
        // twenty values.
        m->g->count = 0;
        for (int i = 0; i < 20; ++i)
            valueListAppend(m->g, &shift, 1, 1);
        StitchEstimates e;
        EXPECT_EQ(measuresEstimate(m, &e), 1);
        // A shift of 0.2 gives kind 1 and a shift of 3 gives kind 2. The 0.5 merely separates the
        // two test values and does not pin down the limit used by the estimate.
        EXPECT_EQ(e.kind, shift < 0.5f ? 1 : 2) << shift;
    }
    runMeasuresFree(m);
}

TEST(StitchRunsTest, MergeAppendsValuesAndAttempts)
{
    RunMeasures* target = runMeasuresNew();
    RunMeasures* source = runMeasuresNew();
    source->b = statArrayNew(1);
    statArrayPush(source->b, 2.0f);
    source->b->attempts = 3;
    // The first merge has to create the target's array and the second appends to it: two values,
    // and 3 + 3 = 6 attempts. The source stays usable after both.
    ASSERT_EQ(measuresMerge(target, source), 1);
    ASSERT_EQ(measuresMerge(target, source), 1);
    ASSERT_NE(target->b, nullptr);
    EXPECT_EQ(target->b->count, 2);
    EXPECT_EQ(target->b->attempts, 6);
    // An array that neither side has is not created by merging.
    EXPECT_EQ(target->a, nullptr);
    float more[] = {4.0f, 5.0f};
    ASSERT_EQ(valueListAppend(target->b, more, 2, 1), 1);
    EXPECT_EQ(target->b->values[3], 5.0f);
    // Negative numbers add nothing but still count as success. The count stays at 2 + 2 = 4 and
    // the attempts at 6 + 1 = 7.
    ASSERT_EQ(valueListAppend(target->b, more, -1, -4), 1);
    EXPECT_EQ(target->b->count, 4);
    EXPECT_EQ(target->b->attempts, 7);
    runMeasuresFree(target);
    runMeasuresFree(source);
}

struct Piece {
    int32_t kind;
    int32_t count;
    float firstX;
};

std::vector<Piece> piecesOf(const std::vector<PathPoint>& points)
{
    EngObject* source = manualObject(points);
    EngObject* templ = objRunTemplate(source);
    // The template must stand on its own, because the source is freed before the runs are made
    // from it.
    objFree(source);
    std::vector<Piece> pieces;
    ItemList* runs = stitchRunsToObjects(points.data(), static_cast<int32_t>(points.size()), templ);
    for (EngObject* o = static_cast<EngObject*>(listFirst(runs, nullptr)); o;
         o = static_cast<EngObject*>(listNext(runs, nullptr))) {
        // Joining yields a separate path, which is freed here while the object keeps its own.
        Path* joined = pathListJoin(o->primary->paths);
        pieces.push_back({o->primary->type, joined->count, joined->points[0].x});
        pathFree(joined);
    }
    objListFree(runs, freeObjectItem);
    objFree(templ);
    return pieces;
}

TEST(StitchRunsTest, MarkedPointsBecomeRunObjects)
{
    std::vector<PathPoint> points;
    // x equals the index, so a piece's firstX names the point it starts with.
    for (int i = 0; i < 10; ++i)
        points.push_back(needle(static_cast<float>(i), 0));
    std::vector<Piece> pieces = piecesOf(points);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].kind, 2082);
    EXPECT_EQ(pieces[0].count, 10);

    // Both marked points belong to the column: points 0 to 2 come before it, 3 to 7 form it, and 8
    // and 9 follow, which gives 3, 5 and 2.
    points[3].flags = kRespaceColumnStart;
    points[7].flags = kRespaceColumnEnd;
    pieces = piecesOf(points);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].kind, 2082);
    EXPECT_EQ(pieces[0].count, 3);
    EXPECT_EQ(pieces[1].kind, 2040);
    EXPECT_EQ(pieces[1].count, 5);
    EXPECT_EQ(pieces[1].firstX, 3.0f);
    EXPECT_EQ(pieces[2].kind, 2082);
    EXPECT_EQ(pieces[2].count, 2);
}

TEST(StitchRunsTest, SplitRunsKeepTheZigzagMarksAndTheSourceColour)
{
    // Three plain points lead up to the zigzag, so the split has something to cut off in front of
    // it.
    std::vector<PathPoint> points = {needle(-30, 0), needle(-20, 0), needle(-10, 0)};
    for (const PathPoint& p : placed(zigzag(12, 40, {3}), 0, 0, 0))
        points.push_back(p);
    EngObject* object = manualObject(points, 7);
    ItemList* runs = stitchSplitRuns(object, 1, 1, 1, 1);
    ASSERT_NE(runs, nullptr);
    int zigzags = 0;
    for (EngObject* o = static_cast<EngObject*>(listFirst(runs, nullptr)); o;
         o = static_cast<EngObject*>(listNext(runs, nullptr))) {
        EXPECT_EQ(o->primary->colour, 7);
        if (!objIsType2040(o))
            continue;
        ++zigzags;
        Path* joined = pathListJoin(o->primary->paths);
        // The marks have to survive the split, since runMeasure below returns null for points
        // without them.
        EXPECT_TRUE(joined->points[0].flags & kRespaceColumnStart);
        EXPECT_TRUE(joined->points[joined->count - 1].flags & kRespaceColumnEnd);
        RunMeasures* m = runMeasure(joined->points, joined->count);
        EXPECT_NE(m, nullptr);
        runMeasuresFree(m);
        pathFree(joined);
    }
    // Counting the zigzags also proves that the checks inside the loop were reached.
    EXPECT_EQ(zigzags, 1);
    objListFree(runs, freeObjectItem);
    objFree(object);
}

} // namespace
