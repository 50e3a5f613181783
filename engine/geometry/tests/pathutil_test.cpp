/*
 * Checks the point and path helpers on small hand-built paths, from single bytes up to whole
 * lists. Most tests build a path with makePath, run one helper on it, compare fields and release
 * what was allocated. Selection and stitching give back new objects that the test must free as
 * well, while flagging and thinning change the path in place. The list tests pass the same paths
 * through an ItemList, with a filter callback deciding which of them are touched.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/geometry/pathutil.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/tests/pathpoint_fixture.h"

namespace
{

// The list's backing array ends with the caller's statement, so the path must hold its own copy of
// the points. The caller releases the path with pathFree.
Path* makePath(std::initializer_list<PathPoint> pts, int type = 1004)
{
    return pathFromPoints(pts.begin(), static_cast<int32_t>(pts.size()), type, 0);
}

TEST(PathUtilKinds, KindAndFlagBytes)
{
    PathPoint p = pt(0, 0, 0xC1);
    // The top two bits of the kind byte survive a change of kind: 0xC1 keeps 0xC0, and 42 is 0x2A,
    // which gives 0xEA. ptKind leaves those bits out and reads 42 again.
    EXPECT_EQ(&p, ptSetKind(&p, 42));
    // Unary plus yields a promoted temporary, which EXPECT_EQ can bind by reference and print as a
    // number.
    EXPECT_EQ(0xEA, +p.kind);
    EXPECT_EQ(42, ptKind(p));
    EXPECT_EQ(nullptr, ptSetKind(nullptr, 1));
    ptSetFlagByte(&p, 0x11);
    ptAddFlags(&p, 4);
    // Adding is a bitwise or, 0x11 | 4 = 0x15, and clearing 0x10 then leaves 0x05.
    EXPECT_EQ(0x15, ptFlags(p));
    ptClearFlags(&p, 0x10);
    EXPECT_EQ(0x05, ptFlags(p));

    PathPoint marks[2] = {pt(0, 0, 48), pt(0, 0, 32)};
    EXPECT_EQ(1, ptsHaveNoMarks(2, marks));
    marks[1].kind = 49;
    EXPECT_EQ(0, ptsHaveNoMarks(2, marks));
    // An empty or null array counts as having no marks.
    EXPECT_EQ(1, ptsHaveNoMarks(0, marks));
    EXPECT_EQ(1, ptsHaveNoMarks(2, nullptr));
}

// List filter that turns down each item. It takes void* because the list walks hand over untyped
// items.
int rejectAll(void*)
{
    return 0;
}

TEST(PathUtilKinds, PathFlags)
{
    Path* a = makePath({pt(0, 0), pt(1, 1)});
    Path* b = makePath({pt(2, 2)});
    EXPECT_EQ(0, pathHasFlags(a, 4));
    pathAddFlags(a, 4);
    EXPECT_EQ(1, pathHasFlags(a, 4));
    EXPECT_EQ(0, pathHasFlags(a, 8));
    pathClearFlags(a, 4);
    EXPECT_EQ(0, pathHasFlags(a, 4));
    ItemList* list = listNew(a);
    listAppend(list, b);
    pathListAddFlags(list, rejectAll, 4);
    EXPECT_EQ(0, pathHasFlags(a, 4));
    EXPECT_EQ(0, pathHasFlags(b, 4));
    // A null filter accepts each path. The value 6 sets bits 4 and 2 together, so clearing 2 below
    // must leave 4 standing.
    pathListAddFlags(list, nullptr, 6);
    EXPECT_EQ(1, pathHasFlags(b, 2));
    pathListClearFlags(list, nullptr, 2);
    EXPECT_EQ(0, pathHasFlags(b, 2));
    EXPECT_EQ(1, pathHasFlags(b, 4));
    EXPECT_EQ(0, pathHasFlags(nullptr, 4));
    // The paths are still freed one by one below, so the list has to go without taking its items
    // along.
    listDestroy(list, nullptr);
    pathFree(a);
    pathFree(b);
}

int kindIsZero(PathPoint* p)
{
    return p->kind == 0;
}
int never(PathPoint*)
{
    return 0;
}

TEST(PathUtilSelect, SelectPoints)
{
    Path* p = makePath({pt(0, 0, 0), pt(1, 0, 5), pt(2, 0, 0), pt(3, 0, 7)}, 1005);
    p->attribute = 6;
    p->shapeParam = 11;
    p->reserved[0] = 3;
    // Starts at a value no selection can produce, so a missing write to the count would show.
    int32_t n = -1;
    PathPoint* all = ptsSelect(p->points, p->count, nullptr, &n);
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(4, n);
    std::free(all);
    PathPoint* zeros = ptsSelect(p->points, p->count, kindIsZero, &n);
    ASSERT_NE(nullptr, zeros);
    EXPECT_EQ(2, n);
    // Order is kept: the points of kind 0 are at indices 0 and 2, so the second one selected has x
    // = 2.
    EXPECT_FLOAT_EQ(2.0f, +zeros[1].x);
    std::free(zeros);
    // When nothing is accepted the result is null with a count of 0, so there is nothing to free.
    EXPECT_EQ(nullptr, ptsSelect(p->points, p->count, never, &n));
    EXPECT_EQ(0, n);

    // The selected path takes over type, attribute, shapeParam and reserved data, and its capacity
    // is just the number of points kept.
    Path* s = pathSelect(p, kindIsZero);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(2, +s->count);
    EXPECT_EQ(2, +s->capacity);
    EXPECT_EQ(1005, +s->type);
    EXPECT_EQ(6, +s->attribute);
    EXPECT_EQ(11, +s->shapeParam);
    EXPECT_EQ(3u, +s->reserved[0]);
    pathFree(s);
    EXPECT_EQ(nullptr, pathSelect(p, never));
    pathFree(p);
}

TEST(PathUtilStitches, OutlineToStitches)
{
    Path* line = makePath({pt(0, 0), pt(100, 0)}, 1005);
    line->attribute = 3;
    // 100 / 30 is rounded up to four steps of 25, so no stitch is longer than the 30 asked for.
    // The type changes from 1005 to 1004.
    Path* s = pathToStitches(line, 30, 0);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(1004, +s->type);
    EXPECT_EQ(3, +s->attribute);
    EXPECT_EQ(5, +s->count); // 0, 25, 50, 75, 100
    EXPECT_FLOAT_EQ(100.0f, +s->points[s->count - 1].x);
    pathFree(s);
    pathFree(line);

    // A rectangle shape is resampled along its expansion, closing side included.
    Path* box = makePath({pt(0, 0), pt(40, 20)}, 1009);
    box->attribute = 8;
    // A step of 100 exceeds both side lengths, 40 and 20, so no points are added between corners:
    // four corners plus the repeated first one make 5.
    s = pathToStitches(box, 100, 0);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(1004, +s->type);
    EXPECT_EQ(8, +s->attribute);
    EXPECT_EQ(5, +s->count);
    EXPECT_FLOAT_EQ(+s->points[0].x, +s->points[4].x);
    EXPECT_FLOAT_EQ(+s->points[0].y, +s->points[4].y);
    pathFree(s);
    Path* b = pathToStitchesB(box, 10, 0);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(1004, +b->type);
    pathFree(b);
    pathFree(box);
    EXPECT_EQ(nullptr, pathToStitches(nullptr, 30, 0));
}

TEST(PathUtilThin, CoincidingPoints)
{
    // Each pair lies 0.005 apart, inside the 0.01 tolerance, so the kinds alone decide. Equal
    // kinds merge, 42 gives way to 0 or 41 in either position, between 0 and 41 the first one
    // stays, and 0 with 43 keeps both.
    struct Case {
        uint8_t k0, k1;
        int kept;
        uint8_t survivor; // kind of the point left when one goes
    } cases[] = {
        {0, 42, 1, 0}, {42, 0, 1, 0},   {0, 43, 2, 0}, {41, 0, 1, 41},
        {0, 41, 1, 0}, {42, 41, 1, 41}, {5, 5, 1, 5},
    };
    for (const Case& c : cases) {
        Path* p = makePath({pt(0, 0, c.k0), pt(0.005f, 0, c.k1)});
        pathThin(p, 0.01f);
        EXPECT_EQ(+c.kept, +p->count) << int(c.k0) << "," << int(c.k1);
        if (c.kept == 1) {
            EXPECT_EQ(+c.survivor, +p->points[0].kind) << int(c.k0) << "," << int(c.k1);
        }
        pathFree(p);
    }
    // Thinning goes on after a removal, and here even the last point may go, unlike in the
    // turn-limited mode tested below.
    Path* three = makePath({pt(1, 1), pt(1, 1), pt(1, 1)});
    pathThin(three, 0.01f);
    EXPECT_EQ(1, +three->count);
    pathFree(three);
    Path* apart = makePath({pt(0, 0), pt(0.02f, 0)});
    pathThin(apart, 0.01f);
    EXPECT_EQ(2, +apart->count);
    pathFree(apart);
}

TEST(PathUtilThin, TurnLimit)
{
    // Straight run: a point 0.005 beyond its predecessor goes.
    Path* straight = makePath({pt(0, 0), pt(0.005f, 0), pt(10, 0), pt(20, 0)});
    pathThinPoints(straight, 0.01f, 0.1f);
    EXPECT_EQ(3, +straight->count);
    pathFree(straight);
    // The next segment turns away by more than the limit: the point stays.
    Path* side = makePath({pt(0, 0), pt(10, 0), pt(10, 0.005f), pt(20, 10)});
    // The segment from (10, 0.005) to (20, 10) runs at about 45 degrees, far from the direction of
    // both segments before it.
    pathThinPoints(side, 0.01f, 0.1f);
    EXPECT_EQ(4, +side->count);
    pathFree(side);
    // The last point stays however close it is.
    Path* last = makePath({pt(0, 0), pt(10, 0), pt(10.005f, 0)});
    pathThinPoints(last, 0.01f, 0.1f);
    EXPECT_EQ(3, +last->count);
    pathFree(last);
    // In turn mode differing kinds are left alone.
    Path* kinds = makePath({pt(0, 0, 0), pt(0.005f, 0, 42), pt(10, 0)});
    pathThinPoints(kinds, 0.01f, 0.1f);
    EXPECT_EQ(3, +kinds->count);
    pathFree(kinds);
}

TEST(PathUtilThin, ListWalks)
{
    Path* a = makePath({pt(0, 0), pt(0, 0)});
    Path* b = makePath({pt(5, 5), pt(5, 5)});
    ItemList* list = listNew(a);
    listAppend(list, b);
    pathListThin(list, rejectAll, 0.01f);
    EXPECT_EQ(2, +a->count);
    pathListThin(list, nullptr, 0.01f);
    EXPECT_EQ(1, +a->count);
    EXPECT_EQ(1, +b->count);
    // A null list has to be accepted; the call only needs to return.
    pathListThinPoints(nullptr, nullptr, 0.01f, 0);
    listDestroy(list, nullptr);
    pathFree(a);
    pathFree(b);
}

} // namespace
