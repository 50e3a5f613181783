/*
 * Exercises the re-spacing of zigzag columns from the bare point list up to paths and whole
 * objects. Fixture shapes go in with a step or scale, and the tests compare sizes, spacings and
 * the points that must not change, rather than exact re-spaced coordinates. The buffer helpers are
 * tested on their own. The memory tests use the allocation failure counter, which is shared state:
 * each arms it with allocFailAfter(k) right before the call under test and disarms it with
 * allocFailAfter(0) before anything else allocates.
 */
#include "engine/respace/stitchrespace.h"

#include "engine/areas/tests/failing_alloc.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/respace/tests/respace_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// The re-spaced list (flag bytes of the input cleared first, as the callers do).
std::vector<PathPoint> respaced(std::vector<PathPoint> points, float sx, float sy, float step, float altStep)
{
    for (PathPoint& p : points)
        p.flags = 0;
    // Starting at -1 exposes a call that returns a list without writing its count, since the check
    // below ties a non-null list to a positive count.
    int32_t n = -1;
    PathPoint* out =
        respaceStitchPoints(points.data(), static_cast<int32_t>(points.size()), sx, sy, step, altStep, &n);
    EXPECT_EQ(out != nullptr, n > 0);
    // A null result becomes an empty vector.
    std::vector<PathPoint> result(out, out + (out ? n : 0));
    // The returned list belongs to the caller and is released with free.
    free(out);
    return result;
}

// The same points (kind bytes too), exactly or within tolerance.
bool sameCoordinates(const std::vector<PathPoint>& a, const std::vector<PathPoint>& b, float tolerance = 0)
{
    // Flags are not compared. With the default tolerance of 0 any difference in a coordinate
    // fails.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i].x - b[i].x) > tolerance || std::fabs(a[i].y - b[i].y) > tolerance ||
            a[i].kind != b[i].kind)
            return false;
    return true;
}

// The points of the list from index from, count of them.
std::vector<PathPoint> slice(const std::vector<PathPoint>& points, size_t from, size_t count)
{
    // The caller must keep from + count within the list; nothing here checks it.
    return std::vector<PathPoint>(points.begin() + static_cast<long>(from),
                                  points.begin() + static_cast<long>(from + count));
}

std::vector<PathPoint> shifted(std::vector<PathPoint> points, float dx, float dy)
{
    for (PathPoint& p : points) {
        p.x += dx;
        p.y += dy;
    }
    return points;
}

// A run that is no column: a few stitches of a running line with kinds of their own.
std::vector<PathPoint> runningLine(float x, float y, int count)
{
    std::vector<PathPoint> points;
    for (int i = 0; i < count; ++i) {
        // The points advance 25 at a time and sway by only 2, so no zigzag column is found. The
        // kind 42 on the first point shows whether kind bytes survive, as sameCoordinates compares
        // them.
        points.push_back(needle(x + 25.0f * static_cast<float>(i), y + (i % 2 ? 2.0f : 0.0f)));
        points.back().kind = static_cast<uint8_t>(i == 0 ? 42 : 0);
    }
    return points;
}

std::vector<PathPoint> joined(std::initializer_list<std::vector<PathPoint>> pieces)
{
    std::vector<PathPoint> all;
    for (const std::vector<PathPoint>& piece : pieces)
        all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

TEST(StitchRespaceTest, ListWithoutColumnsComesBackUnchanged)
{
    // A step of 0.5 would about double a column, so an unchanged list shows that nothing was taken
    // for one.
    std::vector<PathPoint> line = runningLine(0, 0, 9);
    EXPECT_TRUE(sameCoordinates(respaced(line, 1, 1, 0.5f, 0.5f), line));
    std::vector<PathPoint> single = {needle(4, 4)};
    EXPECT_TRUE(sameCoordinates(respaced(single, 1, 1, 0.5f, 0.5f), single));
    // The -1 must be overwritten with 0 even when the list is null.
    int32_t n = -1;
    EXPECT_EQ(respaceStitchPoints(nullptr, 4, 1, 1, 1, 1, &n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(respaceStitchPoints(single.data(), 0, 1, 1, 1, 1, &n), nullptr);
}

TEST(StitchRespaceTest, FillLikeRunsTakeStepAndColumnsAltStep)
{
    std::vector<PathPoint> fill = fillRows(16, 80, 12, 4);
    std::vector<PathPoint> column = zigzag(42, 40, {3});
    // The two steps pull in opposite directions, so the output's size tells which one was used.
    // The column has 42 points: with altStep 2 it must shrink to between 19 and 25 of them, with
    // altStep 0.5 grow to between 76 and 88. The fill does the same following step. Steps only
    // 0.005 apart count as equal.
    struct Case {
        const std::vector<PathPoint>* points;
        float step, altStep;
        float lowest, highest; // the output's size against the input's
    } cases[] =
        {
            {&fill, 0.5f, 2, 1.7f, 2.1f},      {&fill, 2, 0.5f, 0.4f, 0.65f},
            {&column, 0.5f, 2, 0.45f, 0.6f},   {&column, 2, 0.5f, 1.8f, 2.1f},
            {&column, 2, 2.005f, 0.45f, 0.6f}, // equal steps: no measuring, the same result
        };
    for (const Case& c : cases) {
        std::vector<PathPoint> out = respaced(*c.points, 1, 1, c.step, c.altStep);
        float size = static_cast<float>(out.size()) / static_cast<float>(c.points->size());
        EXPECT_GE(size, c.lowest) << c.step << " " << c.altStep << " " << out.size();
        EXPECT_LE(size, c.highest) << c.step << " " << c.altStep << " " << out.size();
        // The first and the last stitch stay where they were (the last one turned there and back).
        EXPECT_TRUE(sameCoordinates(slice(out, 0, 2), slice(*c.points, 0, 2)));
        // The small tolerance is for the rounding that turning the last stitch there and back
        // leaves behind.
        EXPECT_TRUE(
            sameCoordinates(slice(out, out.size() - 2, 2), slice(*c.points, c.points->size() - 2, 2), 1e-3f));
    }
}

TEST(StitchRespaceTest, PointsAroundColumnsComeThroughUnchanged)
{
    // The pieces join to 60 points: the line at 0 to 4, the first zigzag at 5 to 26, the line
    // between at 27 to 30, the second zigzag at 31 to 53 and the last line at 54 to 59.
    std::vector<PathPoint> before = runningLine(-300, -60, 5);
    std::vector<PathPoint> first = zigzag(22, 40, {3});
    std::vector<PathPoint> between = runningLine(100, 120, 4);
    std::vector<PathPoint> second = shifted(zigzag(23, 30, {4}), 250, 0);
    std::vector<PathPoint> after = runningLine(400, 90, 6);
    std::vector<PathPoint> all = joined({before, first, between, second, after});
    std::vector<PathPoint> m = marked(all);
    // The columns are the two zigzags, their first points aside (the line's last stitch reaches them).
    std::vector<size_t> starts, ends;
    for (size_t i = 0; i < m.size(); ++i) {
        if (m[i].flags & kRespaceColumnStart)
            starts.push_back(i);
        if (m[i].flags & kRespaceColumnEnd)
            ends.push_back(i);
    }
    // These must be assertions that stop the test, because the slices below are cut at these
    // indices.
    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(ends.size(), 2u);
    // The first column may begin as early as the line's last point, index 4, and the second may
    // reach the first point of the line after it, index 54.
    ASSERT_GE(starts[0], before.size() - 1);
    ASSERT_LE(ends[1], all.size() - after.size());

    // A step of 0.5 about doubles a column. The zigzags have 22 and 23 points, so doubling just
    // one would add too few to pass the limit of 30 extra points; both must have been re-spaced.
    std::vector<PathPoint> out = respaced(all, 1, 1, 0.5f, 0.5f);
    // Head and tail count the points before the first column and after the last one. They sit at
    // the two ends of the output, so they can be compared without knowing how long the new columns
    // are.
    size_t head = starts[0];
    size_t tail = all.size() - 1 - ends[1];
    // Both columns are re-spaced: about twice their stitches.
    ASSERT_GT(out.size(), all.size() + 30);
    EXPECT_TRUE(sameCoordinates(slice(out, 0, head), slice(all, 0, head)));
    EXPECT_TRUE(sameCoordinates(slice(out, out.size() - tail, tail), slice(all, ends[1] + 1, tail)));
    // Between the columns: the same points, found after the first re-spaced column.
    size_t gap = starts[1] - ends[0] - 1;
    std::vector<PathPoint> middle = slice(all, ends[0] + 1, gap);
    bool found = false;
    // How many points the first column now has is not known here, so the stretch between the
    // columns is looked for at each offset from head on.
    for (size_t i = head; !found && i + gap <= out.size(); ++i)
        found = sameCoordinates(slice(out, i, gap), middle);
    EXPECT_TRUE(found);
}

TEST(StitchRespaceTest, DegenerateListsTerminate)
{
    // Every needle point twice, and a zigzag whose stitches lie on top of each other.
    std::vector<PathPoint> doubled;
    for (const PathPoint& p : zigzag(30, 40, {3})) {
        doubled.push_back(p);
        doubled.push_back(p);
    }
    std::vector<PathPoint> still;
    // All points share x = 0, so the distance between neighbours on the same side is 0.
    for (int i = 0; i < 24; ++i)
        still.push_back(needle(0, i % 2 ? 40.0f : 0.0f));
    std::vector<PathPoint> column = zigzag(42, 40, {3});
    std::vector<PathPoint> nothing = stretched(column, 0, 0);
    // Each case puts a zero somewhere: between points, in the scale or in the step. The test is
    // that the call returns at all and with a non-empty list; the coordinates are not judged.
    struct Case {
        const char* name;
        const std::vector<PathPoint>* points;
        float sx, sy, step;
    } cases[] = {
        {"doubled points", &doubled, 1, 1, 0.5f}, {"doubled points, scaled", &doubled, 2, 1, 0.5f},
        {"stitches on top", &still, 2, 2, 1},     {"scale 0", &column, 0, 0, 1},
        {"scaled to a point", &nothing, 0, 0, 1}, {"step 0", &column, 1, 1, 0},
    };
    for (const Case& c : cases) {
        std::vector<PathPoint> out = respaced(*c.points, c.sx, c.sy, c.step, c.step);
        EXPECT_FALSE(out.empty()) << c.name;
    }
    // Doubled points still make a column that is re-spaced.
    EXPECT_GT(respaced(doubled, 1, 1, 0.5f, 0.5f).size(), 45u);
}

TEST(StitchRespaceTest, ChunksGrowTheBufferWithSlackAndTrimToTheCount)
{
    std::vector<PathPoint> points = zigzag(10, 40, {3});
    PathPoint* buffer = nullptr;
    int32_t count = 0, capacity = 0;
    // A null or empty chunk counts as success and must not allocate, hence the buffer that is
    // still null.
    EXPECT_EQ(respaceAppendChunk(&buffer, &count, &capacity, nullptr, 5), 1);
    EXPECT_EQ(respaceAppendChunk(&buffer, &count, &capacity, points.data(), 0), 1);
    EXPECT_EQ(buffer, nullptr);
    // Growing takes the 10 points needed plus 256 of slack, which makes the capacity 266. The next
    // 4 points fit into it, so the capacity stays.
    ASSERT_EQ(respaceAppendChunk(&buffer, &count, &capacity, points.data(), 10), 1);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(capacity, 266);
    ASSERT_EQ(respaceAppendChunk(&buffer, &count, &capacity, points.data(), 4), 1);
    EXPECT_EQ(capacity, 266);
    EXPECT_TRUE(sameCoordinates(std::vector<PathPoint>(buffer + 10, buffer + 14), slice(points, 0, 4)));
    // Makes the first allocation from here on fail. Another 300 points would need 314 places, more
    // than 266, so the append has to allocate; on failure it must leave the count and capacity as
    // they were.
    allocFailAfter(1);
    EXPECT_EQ(respaceAppendChunk(&buffer, &count, &capacity, points.data(), 300), 0);
    allocFailAfter(0);
    EXPECT_EQ(count, 14);
    EXPECT_EQ(capacity, 266);
    // Trimming can't enlarge: 300 is above the capacity of 266 and is refused.
    EXPECT_EQ(respaceTrimBuffer(&buffer, 300, &capacity), 0);
    EXPECT_EQ(respaceTrimBuffer(&buffer, count, &capacity), 1);
    EXPECT_EQ(capacity, 14);
    // Trimming to 0 releases the buffer and nulls the pointer, so nothing is left to free at the
    // end.
    EXPECT_EQ(respaceTrimBuffer(&buffer, 0, &capacity), 1);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(capacity, 0);
}

// An object whose primary part holds the given stitch paths.
EngObject* objectWith(std::initializer_list<std::vector<PathPoint>> paths)
{
    EngObject* object = objNew();
    object->primary = partNew();
    for (const std::vector<PathPoint>& points : paths) {
        Path* path = pathFromPoints(points.data(), static_cast<int32_t>(points.size()), 1004, 3);
        // The list is created from its first path; later paths are appended to it.
        if (!object->primary->paths)
            object->primary->paths = pathListNew(path);
        else
            pathListAppend(object->primary->paths, path);
    }
    return object;
}

std::vector<PathPoint> pathPoints(Path* path)
{
    // This is a copy, so it stays valid after the object is freed, as the memory test needs for
    // its reference points.
    return std::vector<PathPoint>(path->points, path->points + path->count);
}

TEST(StitchRespaceTest, StretchedObjectGetsBackItsSpacing)
{
    // A column along x stretched to twice its length: re-spaced with sx = 2 its stitch starts are
    // about 6 apart again, as before the stretch.
    std::vector<PathPoint> column = stretched(zigzag(42, 40, {3}), 2, 1);
    // The zigzag advances 3 per point, so starts on one side lie 6 apart, and 12 after the
    // stretch. Passing sx = 2 must bring them back to 6, which turns the 21 starts into about 41.
    EngObject* object = objectWith({column});
    // A deliberately wrong rectangle, so that the check at the end passes only if it was
    // recomputed.
    object->primary->rect = EngRect{0, 0, 1, 1};
    ASSERT_EQ(respaceEngineObject(object, 2, 1, 1, 1), 1);
    Path* path = pathListFirst(object->primary->paths);
    std::vector<float> starts;
    for (const PathPoint& p : pathPoints(path)) {
        EXPECT_EQ(p.flags, 0);
        // Picks the side at y = 0; the other side lies at 40.
        if (std::fabs(p.y) < 1)
            starts.push_back(p.x);
    }
    // The new points are stored without slack.
    EXPECT_EQ(path->capacity, path->count);
    ASSERT_GT(starts.size(), 30u);
    // The mean gap: n starts have n - 1 gaps between them.
    float spacing = (starts.back() - starts.front()) / static_cast<float>(starts.size() - 1);
    EXPECT_NEAR(spacing, 6.0f, 0.6f);
    // The part's rectangle is the re-spaced path's.
    EngRect r;
    ASSERT_EQ(rectOfPath(&r, path), 1);
    EXPECT_EQ(object->primary->rect.right, r.right);
    EXPECT_EQ(object->primary->rect.bottom, r.bottom);
    objFree(object);

    EXPECT_EQ(respaceEngineObject(nullptr, 1, 1, 1, 1), 0);
    // An object that was given no part is refused like a null one.
    EngObject* bare = objNew();
    EXPECT_EQ(respaceEngineObject(bare, 1, 1, 1, 1), 0);
    objFree(bare);
}

TEST(StitchRespaceTest, MemoryFailureLeavesTheObjectAsItWas)
{
    std::vector<PathPoint> first = zigzag(42, 40, {3});
    // The second path mixes a running line with a column, so both the copied and the re-spaced
    // stretches meet the failures.
    std::vector<PathPoint> second = joined({runningLine(0, 100, 4), shifted(zigzag(30, 30, {4}), 100, 100)});
    // Equal steps, and two steps that make the pattern test measure each column.
    for (float altStep : {0.5f, 2.0f}) {
        // Re-spaced without failures, this object supplies the points that each successful run
        // below must reproduce.
        EngObject* reference = objectWith({first, second});
        ASSERT_EQ(respaceEngineObject(reference, 1, 1, 0.5f, altStep), 1);
        std::vector<PathPoint> want1 = pathPoints(pathListFirst(reference->primary->paths));
        std::vector<PathPoint> want2 = pathPoints(pathListNext(reference->primary->paths));
        objFree(reference);

        // Every allocation in turn fails: the object is re-spaced whole or not at all.
        bool failed = true;
        // In round k the k-th allocation fails. The loop ends with the first round that needs
        // fewer than k allocations, so each of them has had its turn; 2000 only bounds the loop.
        for (int32_t k = 1; failed && k < 2000; ++k) {
            EngObject* object = objectWith({first, second});
            // Armed after the object is built, so that only the allocations of the re-spacing are
            // counted.
            allocFailAfter(k);
            int32_t result = respaceEngineObject(object, 1, 1, 0.5f, altStep);
            // Read before the counter is disarmed in the next line.
            failed = allocFailed() != 0;
            allocFailAfter(0);
            std::vector<PathPoint> got1 = pathPoints(pathListFirst(object->primary->paths));
            std::vector<PathPoint> got2 = pathPoints(pathListNext(object->primary->paths));
            // A failed allocation may still end in success, but then the result must be the full
            // one. A refusal must come from a failure and leave both paths untouched, even if the
            // first was already worked out when the second failed.
            if (result) {
                EXPECT_TRUE(sameCoordinates(got1, want1) && sameCoordinates(got2, want2))
                    << altStep << " " << k;
            } else {
                EXPECT_TRUE(failed) << altStep << " " << k;
                EXPECT_TRUE(sameCoordinates(got1, first) && sameCoordinates(got2, second))
                    << altStep << " " << k;
            }
            objFree(object);
        }
        // If this is still true, the loop hit its bound before reaching a round without a failure.
        EXPECT_FALSE(failed);
    }
}

TEST(StitchRespaceTest, PathThatFailsKeepsItsPointsWithoutFlags)
{
    std::vector<PathPoint> column = zigzag(42, 40, {3});
    // A leftover flag that must be gone after the call, whether or not it succeeds.
    for (PathPoint& p : column)
        p.flags = 0x40;
    Path* path = pathFromPoints(column.data(), 42, 1004, 3);
    allocFailAfter(1);
    EXPECT_EQ(respacePath(path, 1, 1, 0.5f, 0.5f), 0);
    allocFailAfter(0);
    EXPECT_TRUE(sameCoordinates(pathPoints(path), column));
    for (const PathPoint& p : pathPoints(path))
        EXPECT_EQ(p.flags, 0);
    // The same path can be re-spaced after the failure, growing from 42 points to more than 70.
    EXPECT_EQ(respacePath(path, 1, 1, 0.5f, 0.5f), 1);
    EXPECT_GT(path->count, 70);
    pathFree(path);
    Path* empty = pathNew(4);
    EXPECT_EQ(respacePath(empty, 1, 1, 0.5f, 0.5f), 0);
    pathFree(empty);
    EXPECT_EQ(respacePath(nullptr, 1, 1, 0.5f, 0.5f), 0);
    EXPECT_EQ(respacePart(nullptr, 1, 1, 0.5f, 0.5f), 0);
}

} // namespace
