/*
 * Checks the rectangle helpers and the path operations that build on them, from single points up
 * to lists of paths. Covering rectangles round outward, with left and top down and right and
 * bottom up, and input without points gives the empty rectangle 0, 0, -1, -1. Path tests build a
 * Path from fixture points, compare the result and free it, while paths put in a list are released
 * by the callback given to listDestroy.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/points.h"
#include "engine/records/rect.h"
#include "engine/records/tests/pathpoint_fixture.h"

namespace
{

void expectRect(const EngRect& r, int l, int t, int rt, int b)
{
    // Unary plus makes a temporary of the member, so the macro, which takes its arguments by
    // reference, binds to that copy and not to a member that may be unaligned.
    EXPECT_EQ(l, +r.left);
    EXPECT_EQ(t, +r.top);
    EXPECT_EQ(rt, +r.right);
    EXPECT_EQ(b, +r.bottom);
}

TEST(RectPoints, CoveringRectangle)
{
    EngRect r;
    // 3.5 gives 3 and 4, and -2.5 gives -3 and -2. The whole coordinate 5.0 further down stays 5
    // on both sides, so the rectangle of one point can have zero height.
    PathPoint one = pt(3.5f, -2.5f);
    expectRect(*rectOfPoints10(&r, &one, 1), 3, -3, 4, -2);
    expectRect(*rectOfPoints10(&r, nullptr, 3), 0, 0, -1, -1);
    expectRect(*rectOfPoints10(&r, &one, 0), 0, 0, -1, -1);
    PathPoint p2 = pt(10.2f, 5.0f);
    expectRect(*rectOfPoints10(&r, &p2, 1), 10, 5, 11, 5);
    PointF fs[3] = {{1, 1}, {-4.5f, 7}, {3, -0.2f}};
    expectRect(*rectOfPointsF(&r, fs, 3), -5, -1, 3, 7);
    // Wild coordinates stop at the int range instead of overflowing.
    PathPoint far[2] = {pt(-1e20f, 0), pt(1e20f, 1)};
    // The lowest int is written as a subtraction because 2147483648 does not fit an int literal
    // before the minus sign is applied.
    expectRect(*rectOfPoints10(&r, far, 2), -2147483647 - 1, 0, 2147483647, 1);
}

TEST(RectTests, UnionAddContains)
{
    EngRect r;
    rectUnion(&r, EngRect{0, 0, 10, 10}, EngRect{-5, 3, 4, 20});
    expectRect(r, -5, 0, 10, 20);
    rectAddPoint(&r, 15, -2);
    expectRect(r, -5, -2, 15, 20);

    // Corners may come in reversed order, points on an edge count as inside, and 10.01 shows that
    // the point is compared without rounding.
    EXPECT_EQ(1, rectContainsPoint(pt(5, 5), EngRect{10, 10, 0, 0}));
    EXPECT_EQ(1, rectContainsPoint(pt(0, 10), EngRect{0, 0, 10, 10}));
    EXPECT_EQ(0, rectContainsPoint(pt(10.01f, 5), EngRect{0, 0, 10, 10}));

    EngRect inner = {1, 1, 5, 5}, outer = {0, 0, 10, 10};
    // The two offsets move the inner rectangle before the comparison: 5 + 5 just reaches the outer
    // edge at 10, and 5 + 5.5 passes it.
    EXPECT_EQ(1, rectInRect(&inner, &outer, 0, 0));
    EXPECT_EQ(1, rectInRect(&inner, &outer, 5, 5));
    EXPECT_EQ(0, rectInRect(&inner, &outer, 5.5, 0));
    EXPECT_EQ(0, rectInRect(nullptr, &outer, 0, 0));
}

TEST(RectTests, Disjoint)
{
    struct Case {
        EngRect a, b;
        int disjoint;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 5, 20, 6}, 0},  // touching
        {{0, 0, 10, 10}, {11, 0, 20, 10}, 1}, // gap in x
        {{0, 0, 10, 10}, {0, 11, 10, 20}, 1}, // gap in y
        {{10, 10, 0, 0}, {5, 5, 6, 6}, 0},    // reversed orientation
        {{0, 0, 10, 10}, {20, 20, 11, 11}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.disjoint, rectsDisjoint(&c.a, &c.b));
}

TEST(RectTests, Inflate)
{
    // The orientation decides which edge moves which way, and the result is truncated toward zero:
    // 20 + 1.5 becomes 21, and -10 - 1.5 becomes -11, not -12. For equal edges 5 + 1.5 gives 6 on
    // the left and 5 - 1.5 gives 3 on the right.
    struct Case {
        EngRect in;
        float dx, dy;
        EngRect out;
    } cases[] = {
        {{5, 5, 5, 5}, 1.5f, 1.5f, {6, 6, 3, 3}},       // equal edges take the reversed branch
        {{10, 10, 20, 20}, 1.5f, 1.5f, {8, 8, 21, 21}}, // 10 - 1.5 truncates to 8
        {{-10, -10, 0, 0}, 1.5f, 0, {-11, -10, 1, 0}},
        {{20, 20, 10, 10}, 2, 2, {22, 22, 8, 8}},
    };
    for (Case c : cases) {
        EXPECT_EQ(1, rectInflate(&c.in, c.dx, c.dy));
        expectRect(c.in, c.out.left, c.out.top, c.out.right, c.out.bottom);
    }
    EXPECT_EQ(0, rectInflate(nullptr, 1, 1));
}

TEST(RectTests, TouchesSegment)
{
    EngRect r = {0, 0, 10, 10};
    EXPECT_EQ(1, rectTouchesSegment(pt(1, 1), pt(2, 2), r));     // inside
    EXPECT_EQ(1, rectTouchesSegment(pt(-5, 5), pt(15, 5), r));   // crosses
    EXPECT_EQ(0, rectTouchesSegment(pt(20, 20), pt(30, 30), r)); // boxes disjoint
    // The bounding boxes overlap between 8 and 9 on both axes, but at x = 8 the line is already
    // near y = -4.5, so comparing boxes alone would give the wrong answer.
    EXPECT_EQ(0, rectTouchesSegment(pt(-5, 9), pt(9, -5.5f), EngRect{10, 10, 8, 8}));
    EXPECT_EQ(1, rectTouchesSegment(pt(5, 5), pt(5, 50), EngRect{10, 10, 0, 0}));
}

TEST(RectPaths, RectOfPathAndShapes)
{
    EngRect r = {1, 2, 3, 4};
    Path* empty = pathNew(4);
    ASSERT_NE(nullptr, empty);
    // A path without points returns 0 yet still overwrites r with the empty rectangle, so the old
    // 1, 2, 3, 4 must be gone.
    EXPECT_EQ(0, rectOfPath(&r, empty));
    expectRect(r, 0, 0, -1, -1);
    EXPECT_EQ(0, rectOfPath(nullptr, empty));
    pathFree(empty);

    // A circle (1013) is covered by its two defining points only.
    PathPoint circle[2] = {pt(110, 100), pt(100, 100)};
    Path* c = pathFromPoints(circle, 2, 1013, 0);
    ASSERT_EQ(1, rectOfPath(&r, c));
    expectRect(r, 100, 100, 110, 100);
    pathFree(c);

    // The box shapes are covered by their box.
    for (int type : {1009, 1010, 1011, 1025}) {
        PathPoint box[2] = {pt(0, 0), pt(40, 20)};
        Path* p = pathFromPoints(box, 2, type, 0);
        p->shapeParam2 = 6;
        ASSERT_EQ(1, rectOfPath(&r, p)) << type;
        expectRect(r, 0, 0, 40, 20);
        pathFree(p);
    }

    // An open curve is covered by its expansion, which passes through its points.
    PathPoint curve[3] = {pt(0, 0, 2), pt(50, 40, 2), pt(100, 0, 2)};
    Path* k = pathFromPoints(curve, 3, 1007, 0);
    ASSERT_EQ(1, rectOfPath(&r, k));
    // These are limits, not exact values, since the expanded curve may bulge beyond its points.
    EXPECT_LE(+r.left, 0);
    EXPECT_GE(+r.bottom, 40);
    EXPECT_GE(+r.right, 100);
    pathFree(k);

    // A three-point run is too short for an arc of type 1012: no rectangle.
    PathPoint arc[3] = {pt(0, 0), pt(10, 10), pt(5, 0)};
    EXPECT_EQ(0, rectOfShapePoints(&r, 1012, arc, 3));
    // ... while a plain type still covers the stored points.
    EXPECT_EQ(1, rectOfShapePoints(&r, 1009, arc, 3));
}

TEST(RectPaths, RectOfPathList)
{
    ItemList* list = listNew(nullptr);
    Path* empty = pathNew(2);
    PathPoint a[2] = {pt(0, 0), pt(10, 10)};
    PathPoint b[1] = {pt(-5, 20)};
    Path* pa = pathFromPoints(a, 2, 1005, 0);
    Path* pb = pathFromPoints(b, 1, 1004, 0);
    EngRect r;
    // A list with only an empty path gives no rectangle. Once the others are added, the single
    // point at -5, 20 widens the box of the two-point path to the left and downward.
    listAppend(list, empty);
    EXPECT_EQ(0, rectOfPathList(&r, list));
    expectRect(r, 0, 0, -1, -1);
    listAppend(list, pa);
    listAppend(list, pb);
    EXPECT_EQ(1, rectOfPathList(&r, list));
    expectRect(r, -5, 0, 10, 20);
    listDestroy(list, [](void* p) { pathFree(static_cast<Path*>(p)); });
}

TEST(RectPaths, FromRun)
{
    // Kind runs from 5 to 9 and flags from 1 to 5 along the run, so the last kept point tells
    // which source point it came from: with five points kept, index 4 must carry 9 and 5, or 0 and
    // 0 for types that clear the bytes.
    PathPoint run[5] = {pt(0, 0, 5, 1), pt(10, 0, 6, 2), pt(10, 10, 7, 3), pt(0, 10, 8, 4), pt(5, 5, 9, 5)};
    // Types with a fixed point count cut a longer run and refuse a shorter one: 1012 keeps 4 of 5
    // points and gives null for 3.
    struct Case {
        int type;
        int count;   // points given
        int kept;    // -1: null
        bool bytes0; // kind and flag bytes cleared
    } cases[] = {
        {1005, 5, 5, true},  {1006, 5, 5, true},  {1007, 5, 5, false}, {1008, 3, 3, false},
        {1009, 5, 2, true},  {1009, 1, -1, true}, {1011, 2, 2, true},  {1013, 3, 2, true},
        {1012, 5, 4, true},  {1012, 3, -1, true}, {1014, 2, -1, true}, {1014, 3, 3, true},
        {1024, 4, 3, true},  {1016, 1, 1, false}, {1004, 5, 5, false}, {1099, 2, 2, false},
        {1005, 0, -1, true},
    };
    for (const Case& c : cases) {
        Path* p = pathFromRun(c.type, run, c.count, 7, 3);
        if (c.kept < 0) {
            EXPECT_EQ(nullptr, p) << c.type << " " << c.count;
            continue;
        }
        ASSERT_NE(nullptr, p) << c.type;
        EXPECT_EQ(+c.type, +p->type);
        EXPECT_EQ(+c.kept, +p->count);
        EXPECT_EQ(3, +p->attribute);
        EXPECT_EQ(0, +p->shapeParam2);
        const int last = c.kept - 1;
        EXPECT_EQ(c.bytes0 ? 0 : 5 + last, +p->points[last].kind) << c.type;
        EXPECT_EQ(c.bytes0 ? 0 : 1 + last, +p->points[last].flags) << c.type;
        pathFree(p);
    }
    // These two types take the fourth argument into shapeParam2, where the types in the table
    // above leave it 0.
    for (int type : {1010, 1025}) {
        Path* p = pathFromRun(type, run, 4, 7, 3);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(2, +p->count);
        EXPECT_EQ(7, +p->shapeParam2);
        pathFree(p);
    }
    EXPECT_EQ(nullptr, pathFromRun(1005, nullptr, 3, 0, 0));
}

TEST(RectPaths, FlattenAndFlatPoints)
{
    PathPoint box[2] = {pt(0, 0), pt(40, 20)};
    Path* src = pathFromPoints(box, 2, 1010, 9);
    src->shapeParam = 77;
    src->shapeParam2 = 6;
    src->reserved[1] = 0x1234;
    // Flattening turns the 1010 box into an ordinary closed path of type 1006, so its shape
    // parameters drop to 0 while the attribute and the reserved word carry over.
    Path* flat = pathFlatten(src);
    ASSERT_NE(nullptr, flat);
    EXPECT_EQ(1006, +flat->type);
    EXPECT_EQ(6, +flat->count);
    EXPECT_EQ(0, +flat->shapeParam);
    EXPECT_EQ(0, +flat->shapeParam2);
    EXPECT_EQ(9, +flat->attribute);
    EXPECT_EQ(0x1234u, +flat->reserved[1]);
    EXPECT_GE(+flat->capacity, +flat->count);
    EXPECT_EQ(2, +src->count); // the source is left as it was
    pathFree(flat);
    pathFree(src);
    EXPECT_EQ(nullptr, pathFlatten(nullptr));

    PathPoint quad[4] = {pt(0, 0), pt(10, 0), pt(10, 10), pt(0, 10)};
    Path* poly = pathFromPoints(quad, 4, 1006, 0);
    int closed = -1, count = -1;
    // For a closed path the first point is repeated at the end, so 4 points come back as 5;
    // changed to the open type 1005, the same path gives 4. The caller owns the returned block and
    // releases it with std::free.
    PathPoint* pts = pathFlatPoints(poly, &closed, &count);
    ASSERT_NE(nullptr, pts);
    EXPECT_EQ(1, closed);
    EXPECT_EQ(5, count);
    EXPECT_FLOAT_EQ(+pts[0].x, +pts[4].x);
    EXPECT_FLOAT_EQ(+pts[0].y, +pts[4].y);
    std::free(pts);
    PointF* fpts = pathFlatPointsF(poly, &closed, &count);
    ASSERT_NE(nullptr, fpts);
    EXPECT_EQ(5, count);
    EXPECT_FLOAT_EQ(10.0f, +fpts[2].y);
    std::free(fpts);
    poly->type = 1005;
    pts = pathFlatPoints(poly, &closed, &count);
    EXPECT_EQ(0, closed);
    EXPECT_EQ(4, count);
    std::free(pts);
    pathFree(poly);

    // A rectangle shape: four expanded corners plus the first again.
    Path* rect = pathFromPoints(box, 2, 1009, 0);
    pts = pathFlatPoints(rect, &closed, &count);
    EXPECT_EQ(1, closed);
    EXPECT_EQ(5, count);
    std::free(pts);
    pathFree(rect);
    Path* none = pathNew(3);
    EXPECT_EQ(nullptr, pathFlatPoints(none, &closed, &count));
    EXPECT_EQ(0, count);
    pathFree(none);
}

TEST(RectPaths, ListJoin)
{
    PathPoint a[2] = {pt(0, 0), pt(1, 1)};
    PathPoint box[2] = {pt(0, 0), pt(40, 20)};
    Path* pa = pathFromPoints(a, 2, 1005, 4);
    Path* pr = pathFromPoints(box, 2, 1009, 0);
    ItemList* list = listNew(pa);
    listAppend(list, pr);
    Path* j = pathListJoin(list);
    ASSERT_NE(nullptr, j);
    // The line gives 2 points and the rectangle shape is expanded to its 4 corners first, which
    // makes 6. Type and attribute match those of the first path.
    EXPECT_EQ(6, +j->count);
    EXPECT_EQ(1005, +j->type);
    EXPECT_EQ(4, +j->attribute);
    pathFree(j);
    listDestroy(list, [](void* p) { pathFree(static_cast<Path*>(p)); });
    EXPECT_EQ(nullptr, pathListJoin(nullptr));
    ItemList* empty = listNew(nullptr);
    EXPECT_EQ(nullptr, pathListJoin(empty));
    listDestroy(empty, nullptr);
}

} // namespace
