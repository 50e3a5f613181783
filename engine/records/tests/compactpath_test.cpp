#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/records/compactpath.h"
#include "engine/records/node.h"
#include "engine/records/path.h"

namespace
{

CompactPath* makeCompact(int n, int type = 1005)
{
    CompactPath* p = compactPathNewWithCount(n, type, 2);
    for (int i = 0; i < n; ++i)
        p->points[i] = CompactPoint{float(i), float(10 * i), uint8_t(i + 1)};
    return p;
}

void freeCompact(void* p)
{
    compactPathFree(static_cast<CompactPath*>(p));
}

TEST(CompactPath, RoundTripThroughPath)
{
    PathPoint src[3] = {{1, 2, 5, 9}, {3, 4, 6, 8}, {5, 6, 7, 7}};
    Path* p = pathFromPoints(src, 3, 1006, 4);
    p->shapeParam = 12;
    p->reserved[1] = 77;
    CompactPath* c = compactPathFromPath(p);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(3, +c->count);
    EXPECT_EQ(3, +c->capacity);
    EXPECT_EQ(6, +c->points[1].kind);
    Path* back = compactPathToPath(c);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(1006, +back->type);
    EXPECT_EQ(4, +back->attribute);
    EXPECT_EQ(12, +back->shapeParam);
    EXPECT_EQ(77u, +back->reserved[1]);
    EXPECT_EQ(3, +back->count);
    EXPECT_EQ(3, +back->capacity);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(+src[i].x, +back->points[i].x);
        EXPECT_EQ(+src[i].kind, +back->points[i].kind);
        EXPECT_EQ(0, +back->points[i].flags);
    }
    EXPECT_EQ(1, compactPathIsClosed(c));
    EXPECT_EQ(0, compactPathIsClosed(nullptr));
    pathFree(back);
    compactPathFree(c);
    pathFree(p);
    EXPECT_EQ(nullptr, compactPathFromPath(nullptr));
    CompactPath* empty = compactPathNew(2);
    EXPECT_EQ(nullptr, compactPathToPath(empty));
    compactPathFree(empty);
    EXPECT_EQ(nullptr, compactPathNew(0));
}

TEST(CompactPath, EditingInPlace)
{
    CompactPath* p = makeCompact(3);
    CompactPoint extra[2] = {{100, 0, 0}, {101, 0, 0}};
    EXPECT_EQ(1, compactPathInsertPoints(p, 99, extra, 2)); // past the end appends
    EXPECT_EQ(5, +p->count);
    EXPECT_FLOAT_EQ(101.0f, +p->points[4].x);
    EXPECT_EQ(1, compactPathInsertPoints(p, 0, extra, 1)); // prepends
    EXPECT_FLOAT_EQ(100.0f, +p->points[0].x);
    EXPECT_EQ(6, +p->count);
    EXPECT_EQ(1, compactPathDeletePoints(p, 4, 10));
    EXPECT_EQ(4, +p->count);
    EXPECT_EQ(1, compactPathDeletePoints(p, 9, 1));
    EXPECT_EQ(4, +p->count);
    EXPECT_EQ(1, compactPathAppendPath(p, p));
    EXPECT_EQ(8, +p->count);
    EXPECT_FLOAT_EQ(+p->points[1].x, +p->points[5].x);

    CompactPath* q = makeCompact(2, 1006);
    EXPECT_EQ(1, compactPathAssign(q, p));
    EXPECT_EQ(8, +q->count);
    EXPECT_EQ(1005, +q->type);
    EXPECT_NE(+p->points, +q->points);
    CompactPath* none = compactPathNew(1);
    EXPECT_EQ(1, compactPathAssign(q, none)); // a source without points leaves the target
    EXPECT_EQ(8, +q->count);
    EXPECT_EQ(1, compactPathSwap(q, none));
    EXPECT_EQ(8, +none->count);
    EXPECT_EQ(0, +q->count);
    EXPECT_EQ(0, compactPathSwap(q, nullptr));
    compactPathReleasePoints(q);
    EXPECT_EQ(nullptr, +q->points);
    compactPathFree(q);
    compactPathFree(none);
    compactPathFree(p);
}

TEST(CompactPath, NewPathsAndArrays)
{
    CompactPath* a = makeCompact(2);
    CompactPath* b = makeCompact(3, 1006);
    CompactPath* ab = compactPathCopy(a, b);
    ASSERT_NE(nullptr, ab);
    EXPECT_EQ(5, +ab->count);
    EXPECT_EQ(1005, +ab->type);
    CompactPath* onlyB = compactPathCopy(nullptr, b);
    EXPECT_EQ(1006, +onlyB->type);
    EXPECT_EQ(nullptr, compactPathCopy(nullptr, nullptr));

    PointF f[2] = {{7, 8}, {9, 10}};
    CompactPath* af = compactPathAppendPointsF(a, f, 2);
    ASSERT_NE(nullptr, af);
    EXPECT_EQ(4, +af->count);
    EXPECT_EQ(0, +af->points[3].kind);
    PathPoint pp[1] = {{1, 1, 33, 4}};
    CompactPath* a10 = compactPathAppendPoints10(a, pp, 1);
    EXPECT_EQ(33, +a10->points[2].kind);
    CompactPath* ac = compactPathAppendPoints(nullptr, b->points, -1);
    EXPECT_EQ(nullptr, ac);

    CompactPath* fromF = compactPathFromPointsF(f, 2, 1003, 6);
    EXPECT_EQ(1003, +fromF->type);
    EXPECT_EQ(6, +fromF->attribute);
    int32_t type = 0, count = -1;
    int16_t attr = 0;
    PointF* outF = compactPathToPointsF(b, &type, &attr, &count);
    ASSERT_NE(nullptr, outF);
    EXPECT_EQ(1006, type);
    EXPECT_EQ(2, +attr);
    EXPECT_EQ(3, count);
    EXPECT_FLOAT_EQ(20.0f, +outF[2].y);
    std::free(outF);
    PathPoint* out10 = compactPathToPoints10(b, &type, &attr, &count);
    EXPECT_EQ(0, +out10[1].flags);
    EXPECT_EQ(2, +out10[1].kind);
    std::free(out10);
    CompactPoint* outC = compactPathToPoints(b, &type, &attr, &count);
    EXPECT_EQ(3, +outC[2].kind);
    std::free(outC);
    CompactPath* empty = compactPathNew(2);
    EXPECT_EQ(nullptr, compactPathToPointsF(empty, &type, &attr, &count));
    EXPECT_EQ(0, count);

    Path* pa = pathAppendCompactPoints(nullptr, b->points, 3);
    ASSERT_NE(nullptr, pa);
    EXPECT_EQ(3, +pa->count);
    EXPECT_EQ(nullptr, pathAppendCompactPoints(nullptr, nullptr, 2));
    PathNode* node = nodeFromCompactPoints(b->points, 3, 1006, 5);
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(1, +node->state);
    EXPECT_EQ(20, +node->rect.bottom);
    EXPECT_EQ(5, +node->path->attribute);
    nodeFree(node);

    EngRect r;
    rectOfCompactPoints(&r, b->points, 3);
    EXPECT_EQ(0, +r.left);
    EXPECT_EQ(2, +r.right);
    rectOfCompactPoints(&r, nullptr, 3);
    EXPECT_EQ(-1, +r.right);

    for (CompactPath* p : {a, b, ab, onlyB, af, a10, fromF, empty})
        compactPathFree(p);
    pathFree(pa);
}

TEST(CompactPath, FlatPointsAndLists)
{
    CompactPath* poly = makeCompact(4, 1006);
    int32_t closed = -1, count = -1;
    PointF* pts = compactPathFlatPointsF(poly, &closed, &count);
    ASSERT_NE(nullptr, pts);
    EXPECT_EQ(1, closed);
    EXPECT_EQ(5, count);
    EXPECT_FLOAT_EQ(+pts[0].y, +pts[4].y);
    std::free(pts);
    CompactPath* box = compactPathNewWithCount(2, 1009, 0);
    box->points[1] = CompactPoint{10, 10, 0};
    pts = compactPathFlatPointsF(box, &closed, &count);
    ASSERT_NE(nullptr, pts);
    EXPECT_EQ(5, count);
    std::free(pts);

    ItemList* empty = compactPathListNew(nullptr);
    EXPECT_EQ(nullptr, compactPathListCopy(empty, nullptr));
    compactPathListFree(empty, nullptr);

    ItemList* list = compactPathListNew(poly);
    compactPathListAppend(list, box);
    EXPECT_EQ(2, compactPathListCount(list));
    EXPECT_EQ(box, compactPathListNth(list, 1));
    EXPECT_EQ(1, compactPathListIndexOf(list, box));
    EXPECT_EQ(poly, compactPathListFirst(list));
    EXPECT_EQ(box, compactPathListNext(list));
    ItemList* copy = compactPathListCopy(list, nullptr);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, compactPathListCount(copy));
    EXPECT_NE(box, compactPathListNth(copy, 1));
    compactPathListFree(copy, freeCompact);
    EXPECT_EQ(1, compactPathListRemove(list, box));
    EXPECT_EQ(0, compactPathListRemove(list, box));
    EXPECT_EQ(-1, compactPathListIndexOf(list, box));
    compactPathFree(box);
    compactPathListFree(list, freeCompact);
}

} // namespace
