/*
 * Checks the Path record from creation through copying, in-place editing and conversion to plain
 * buffers to use in lists. Test paths mostly come from numbered(), whose x values count upward,
 * and xs() turns a result back into a vector, so a lost, doubled or misplaced point shows in one
 * comparison. Some functions return a new Path and leave their sources alone, while others change
 * the Path they are given and report 1 or 0. Ownership runs through it all: paths end in pathFree,
 * converted buffers in free, and lists in pathListFree with a function that handles the items.
 */
#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

PathPoint pp(float x, float y, uint8_t kind = 0, uint8_t flags = 0)
{
    return PathPoint{x, y, kind, flags};
}

// Goes by count, not capacity, so reserved but unfilled slots do not appear. p must not be null; a
// count of 0 gives an empty vector without touching points.
std::vector<float> xs(const Path* p)
{
    std::vector<float> out;
    for (int32_t i = 0; i < p->count; ++i)
        out.push_back(float(p->points[i].x));
    return out;
}

// A Path of n points with x = first, first + 1, ... and kind = x.
Path* numbered(int32_t n, float first = 0)
{
    std::vector<PathPoint> pts;
    for (int32_t i = 0; i < n; ++i)
        pts.push_back(pp(first + i, 0, static_cast<uint8_t>(first + i), 1));
    // pts is destroyed on return, so the Path must hold its own copy of the points. Later tests
    // look for type 1005 and attribute 3 to see whether a header was carried over.
    return pathFromPoints(pts.data(), n, 1005, 3);
}

} // namespace

TEST(Path, ConstructionAndRelease)
{
    EXPECT_EQ(nullptr, pathNew(0));
    EXPECT_EQ(nullptr, pathNew(-2));
    Path* p = pathNew(4);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(4, p->capacity);
    EXPECT_EQ(0, p->count);
    EXPECT_EQ(0, p->type);
    // Slot 3 lies beyond count but within the capacity of 4, so it can be read, and it shows that
    // new slots start out as zero.
    EXPECT_EQ(0.0f, float(p->points[3].x));
    // Releasing the points leaves capacity at 4, so a capacity above zero does not prove that
    // there is storage. pathFree must then cope with null points.
    pathReleasePoints(p);
    EXPECT_EQ(nullptr, p->points);
    EXPECT_EQ(4, p->capacity);
    pathFree(p);
    pathFree(nullptr);

    Path* q = pathNewWithCount(3, 1004, 7);
    ASSERT_NE(nullptr, q);
    EXPECT_EQ(3, q->count);
    EXPECT_EQ(1004, q->type);
    EXPECT_EQ(7, q->attribute);
    pathFree(q);

    // This header lives on the stack, so it is reset by pathInit and must not be passed to
    // pathFree.
    Path header;
    header.count = 9;
    pathInit(&header);
    EXPECT_EQ(0, header.count);
    EXPECT_EQ(nullptr, header.points);
}

TEST(Path, FromPointBuffers)
{
    const PointF f[3] = {{1, 2}, {3, 4}, {5, 6}};
    Path* p = pathFromPointsF(f, 3, 1006, 5);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1006, p->type);
    EXPECT_EQ(5, p->attribute);
    EXPECT_EQ(3, p->count);
    EXPECT_EQ(3, p->capacity);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(float(f[i].x), float(p->points[i].x));
        EXPECT_EQ(float(f[i].y), float(p->points[i].y));
        // A PointF carries coordinates alone, so kind and flags are filled with 0.
        EXPECT_EQ(0, p->points[i].kind);
        EXPECT_EQ(0, p->points[i].flags);
    }
    // Type 1006 counts as closed; a null path is simply not closed.
    EXPECT_EQ(1, pathIsClosed(p));
    EXPECT_EQ(0, pathIsClosed(nullptr));
    pathFree(p);

    const PathPoint t[2] = {pp(1, 1, 0x41, 4), pp(2, 2, 3, 0)};
    Path* q = pathFromPoints(t, 2, 1004, -1);
    ASSERT_NE(nullptr, q);
    EXPECT_EQ(0x41, q->points[0].kind);
    EXPECT_EQ(4, q->points[0].flags);
    EXPECT_EQ(-1, q->attribute);
    pathFree(q);

    // No points, a null buffer or a negative count gives null, not an empty Path.
    EXPECT_EQ(nullptr, pathFromPointsF(f, 0, 1005, 0));
    EXPECT_EQ(nullptr, pathFromPointsF(nullptr, 3, 1005, 0));
    EXPECT_EQ(nullptr, pathFromPoints(t, -1, 1005, 0));
}

TEST(Path, AppendAndCopyMakeNewPaths)
{
    Path* a = numbered(2);
    a->shapeParam = 9;
    a->shapeParam2 = 4;
    const PointF more[2] = {{10, 0}, {11, 0}};
    Path* b = pathAppendPointsF(a, more, 2);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ((std::vector<float>{0, 1, 10, 11}), xs(b));
    // Capacity is exactly the sum of both parts, 2 + 2 = 4, with no spare room.
    EXPECT_EQ(4, b->capacity);
    EXPECT_EQ(1005, b->type);
    EXPECT_EQ(3, b->attribute);
    EXPECT_EQ(9, int32_t(b->shapeParam));
    EXPECT_EQ(4, int16_t(b->shapeParam2));
    // Points taken from a keep their kind, here 1 for x = 1, while those added from PointF get 0.
    EXPECT_EQ(1, b->points[1].kind);
    EXPECT_EQ(0, b->points[2].kind);
    EXPECT_EQ(2, a->count); // the source is untouched

    // Without a source path there is no header to inherit, so type is 0.
    Path* c = pathAppendPointsF(nullptr, more, 2);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0, c->type);
    EXPECT_EQ(2, c->count);
    Path* d = pathAppendPoints(a, nullptr, 5); // no points to add: a copy of a
    ASSERT_NE(nullptr, d);
    EXPECT_EQ((std::vector<float>{0, 1}), xs(d));
    EXPECT_EQ(nullptr, pathAppendPointsF(nullptr, more, -1));

    // With two sources the points are joined in argument order and the header comes from the
    // first; when the first is null, the second supplies it.
    Path* e = pathCopy(a, c);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ((std::vector<float>{0, 1, 10, 11}), xs(e));
    EXPECT_EQ(1005, e->type);
    Path* g = pathCopy(nullptr, a);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(1005, g->type);
    EXPECT_EQ(3, g->attribute);
    EXPECT_NE(a->points, g->points);
    EXPECT_EQ(nullptr, pathCopy(nullptr, nullptr));

    Path* empty1 = pathNew(3);
    Path* empty2 = pathNew(1);
    // Two valid but empty paths still give null, so callers must expect null even for non-null
    // input.
    EXPECT_EQ(nullptr, pathCopy(empty1, empty2));
    for (Path* p : {a, b, c, d, e, g, empty1, empty2})
        pathFree(p);
}

TEST(Path, EditingInPlace)
{
    Path* p = numbered(4);
    const PathPoint two[2] = {pp(20, 0), pp(21, 0)};

    struct Case {
        int32_t index;
        std::vector<float> expected;
    };
    const Case inserts[] = {
        {9, {0, 1, 2, 3, 20, 21}}, // past the end appends
        {4, {0, 1, 2, 3, 20, 21}}, {1, {0, 20, 21, 1, 2, 3}},
        {0, {20, 21, 0, 1, 2, 3}}, {-5, {20, 21, 0, 1, 2, 3}}, // a negative index inserts at the front
    };
    // Each case gets a fresh path, because the insertion changes it. Capacity grows to 4 + 2 = 6.
    for (const Case& c : inserts) {
        Path* q = numbered(4);
        ASSERT_EQ(1, pathInsertAt(q, c.index, two, 2));
        EXPECT_EQ(c.expected, xs(q)) << c.index;
        EXPECT_EQ(6, q->capacity);
        pathFree(q);
    }
    // Having nothing to insert is a success that changes nothing; a null path is a failure.
    EXPECT_EQ(1, pathInsertAt(p, 1, nullptr, 2));
    EXPECT_EQ(1, pathInsertAt(p, 1, two, 0));
    EXPECT_EQ(4, p->count);
    EXPECT_EQ(0, pathInsertAt(nullptr, 0, two, 2));

    // Deletion clips the count but not the index: 10 points from index 3 removes just the last,
    // while index -1 or 4 removes nothing and still returns 1. Insertion differs, as it moves a
    // bad index to the nearest end.
    const struct {
        int32_t index, n;
        std::vector<float> expected;
    } deletes[] = {
        {3, 10, {0, 1, 2}},   {1, 2, {0, 3}},        {0, 1, {1, 2, 3}},
        {4, 1, {0, 1, 2, 3}}, {-1, 1, {0, 1, 2, 3}}, {1, 0, {0, 1, 2, 3}},
    };
    for (const auto& c : deletes) {
        Path* q = numbered(4);
        ASSERT_EQ(1, pathDeletePoints(q, c.index, c.n));
        EXPECT_EQ(c.expected, xs(q)) << c.index << " " << c.n;
        EXPECT_EQ(4, q->capacity);
        pathFree(q);
    }
    Path* five = numbered(5);
    pathDeletePoints(five, 3, 10);
    EXPECT_EQ(3, five->count);
    pathFree(five);

    // Append a path to itself.
    ASSERT_EQ(1, pathAppendPath(p, p));
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3, 0, 1, 2, 3}), xs(p));
    EXPECT_EQ(8, p->capacity);
    Path* empty = pathNew(2);
    EXPECT_EQ(1, pathAppendPath(p, empty));
    EXPECT_EQ(8, p->count);
    EXPECT_EQ(0, pathAppendPath(nullptr, p));

    // Assign copies header and points; an empty source changes nothing.
    Path* target = numbered(1, 50);
    // A type other than 1005 reveals whether the header was overwritten: it survives the empty
    // source and is replaced by the full one.
    target->type = 1001;
    ASSERT_EQ(1, pathAssign(target, empty));
    EXPECT_EQ(1001, target->type);
    EXPECT_EQ(1, target->count);
    ASSERT_EQ(1, pathAssign(target, p));
    EXPECT_EQ(1005, target->type);
    EXPECT_EQ(3, target->attribute);
    EXPECT_EQ(xs(p), xs(target));
    EXPECT_NE(p->points, target->points);
    EXPECT_EQ(8, target->capacity);
    EXPECT_EQ(0, pathAssign(nullptr, p));

    // Swap exchanges the whole records.
    PathPoint* pPoints = p->points;
    ASSERT_EQ(1, pathSwap(p, empty));
    EXPECT_EQ(0, p->count);
    EXPECT_EQ(8, empty->count);
    EXPECT_EQ(pPoints, empty->points);
    EXPECT_EQ(0, pathSwap(p, nullptr));
    for (Path* q : {p, empty, target})
        pathFree(q);
}

TEST(Path, ConversionToBuffers)
{
    Path* p = numbered(3, 5);
    int32_t type = 0, count = -1;
    int16_t attribute = 0;
    PointF* f = pathToPointsF(p, &type, &attribute, &count);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(3, count);
    EXPECT_EQ(1005, type);
    EXPECT_EQ(3, attribute);
    // The x values are 5, 6 and 7, so index 2 holds 7.
    EXPECT_EQ(7.0f, float(f[2].x));
    free(f);
    PathPoint* t = pathToPoints(p, &type, &attribute, &count);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(6, t[1].kind);
    EXPECT_EQ(1, t[1].flags);
    free(t);

    Path* empty = pathNew(2);
    // These marker values show that an empty path sets count to 0 but leaves type and attribute
    // unwritten, so a caller must test the result before reading them.
    type = 99;
    attribute = 98;
    count = 7;
    EXPECT_EQ(nullptr, pathToPointsF(empty, &type, &attribute, &count));
    EXPECT_EQ(0, count);
    EXPECT_EQ(99, type);
    EXPECT_EQ(98, attribute);
    count = 7;
    EXPECT_EQ(nullptr, pathToPoints(nullptr, &type, &attribute, &count));
    EXPECT_EQ(0, count);
    pathFree(p);
    pathFree(empty);
}

namespace
{

// The unnamed third float is there to fit the callback type of pathListForEach.
void shift(Path* p, float dx, float dy, float)
{
    for (int32_t i = 0; i < p->count; ++i) {
        p->points[i].x += dx;
        p->points[i].y += dy;
    }
}

int isClosedPath(void* item)
{
    return item && pathIsClosed(static_cast<Path*>(item));
}

} // namespace

TEST(PathList, ListsOfPaths)
{
    Path* a = numbered(2);
    Path* b = numbered(3, 10);
    b->type = 1006;
    Path* c = numbered(1, 20);
    ItemList* list = pathListNew(a);
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(1, pathListAppend(list, b));
    ASSERT_EQ(1, pathListAppend(list, c));
    // The list stores the pointers themselves, not copies, and pathListNext carries on from where
    // pathListFirst started.
    EXPECT_EQ(a, pathListFirst(list));
    EXPECT_EQ(b, pathListNext(list));
    EXPECT_EQ(c, pathListNth(list, 2));
    EXPECT_EQ(nullptr, pathListNth(list, 3));
    EXPECT_EQ(1, pathListIndexOf(list, b));

    // Only b has the closed type 1006, so it alone moves: x goes from 10 to 110 and y from 0 to 1.
    EXPECT_EQ(1, pathListForEach(list, isClosedPath, shift, 100, 1, 0));
    EXPECT_EQ(110.0f, float(b->points[0].x));
    EXPECT_EQ(1.0f, float(b->points[0].y));
    EXPECT_EQ(0.0f, float(a->points[0].x));

    ItemList* copies = pathListCopy(list, nullptr);
    ASSERT_NE(nullptr, copies);
    EXPECT_EQ(3, listCountAll(copies));
    Path* bCopy = pathListNth(copies, 1);
    EXPECT_NE(b, bCopy);
    EXPECT_EQ(xs(b), xs(bCopy));
    // A filter that accepts nothing gives null, not an empty list.
    EXPECT_EQ(nullptr, pathListCopy(list, [](void*) -> int { return 0; }));

    // Removal takes b out of the list without freeing it, so it is freed separately at the end.
    EXPECT_EQ(1, pathListRemove(list, b));
    EXPECT_EQ(0, pathListRemove(list, b));
    EXPECT_EQ(-1, pathListIndexOf(list, b));
    EXPECT_EQ(2, listCountAll(list));

    // A list holding an empty Path copies to nothing.
    Path* empty = pathNew(2);
    pathListAppend(list, empty);
    EXPECT_EQ(nullptr, pathListCopy(list, nullptr));

    // The lambda has to convert to a plain function pointer and so cannot capture; a static vector
    // is reachable without capture.
    static std::vector<Path*> order;
    order.clear();
    pathListFree(list, [](Path* p) {
        order.push_back(p);
        pathFree(p);
    });
    // Items are released from the back of the list to the front.
    EXPECT_EQ((std::vector<Path*>{empty, c, a}), order);
    pathListFree(copies, pathFree);
    pathFree(b);
}
