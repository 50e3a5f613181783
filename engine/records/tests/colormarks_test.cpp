#include "engine/records/colormarks.h"

#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/params.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

void freeObject(void* o)
{
    objFree((EngObject*)o);
}

void freeNode(void* n)
{
    nodeFree((PathNode*)n);
}

// A design record with its lists, released with everything in them.
struct Design {
    DesignRecord* d = (DesignRecord*)calloc(1, sizeof(DesignRecord));
    Design()
    {
        designInit(d);
        d->startPoint = PathPoint{0, 0, 0, 0};
        designParamsForType(d, 2054)->maxStitchLength = 120.0f;
    }
    ~Design()
    {
        listDestroy(d->objects, freeObject);
        listDestroy(d->outlines, freeNode);
        paramTableFree(d->params);
        paramGroupsFree(d->groups);
        stitchCursorFree(d->cursor);
        free(d);
    }
    // Appends an object with one primary stitch path per entry of colours, each along x from x0.
    EngObject* add(std::vector<int16_t> colours, float x0, EngObject* object = nullptr)
    {
        if (!object)
            object = objNew();
        for (int16_t c : colours) {
            PointF pts[2] = {{x0, 0}, {x0 + 10, 0}};
            partAddPath(&object->primary, pts, 2, 1004, c);
            x0 += 10;
        }
        object->primary->type = 2001;
        object->primary->colour = object->primary->attribute = colours[0];
        listAppend(d->objects, object);
        return object;
    }
};

Path* nthPath(ObjectPart* part, int n)
{
    return (Path*)listNth(part->paths, nullptr, n);
}

} // namespace

TEST(ColorMarks, NeedleNumbers)
{
    struct Case {
        int colour, needle;
    } cases[] = {{0, 1}, {31, 32}, {32, 1}, {-1, 0}, {63, 32}, {-33, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(colorNeedleNumber(c.colour), c.needle) << c.colour;
}

TEST(ColorMarks, ColourChangesAndRepeatedWalks)
{
    Design design;
    EngObject* a = design.add({3, 7, 7}, 0);
    Path* p0 = nthPath(a->primary, 0);
    Path* p1 = nthPath(a->primary, 1);
    Path* p2 = nthPath(a->primary, 2);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(objListMarkColorChanges(nullptr, design.d->objects, nullptr), p2);
        ASSERT_EQ(p0->count, 3) << pass;
        EXPECT_EQ(p0->capacity, 3);
        EXPECT_EQ(p0->points[2].kind, 8);
        EXPECT_FLOAT_EQ(p0->points[2].x, 10);
        EXPECT_EQ(p1->count, 2) << pass; // equal colours: no point
        EXPECT_EQ(p2->count, 2) << pass;
    }
    // Secondary part before primary; a non-stitch path is passed over.
    EngObject* b = objNew();
    PointF pts[2] = {{40, 0}, {50, 0}};
    partAddPath(&b->secondary, pts, 2, 1004, 9);
    partAddPath(&b->secondary, pts, 2, 1005, 1);
    design.add({7}, 50, b);
    Path* last = objMarkColorChangesFromPrevious(design.d, b);
    EXPECT_EQ(last, nthPath(b->primary, 0));
    EXPECT_EQ(p2->count, 3);
    EXPECT_EQ(p2->points[2].kind, 10);
    Path* s0 = nthPath(b->secondary, 0);
    EXPECT_EQ(s0->count, 3);
    EXPECT_EQ(s0->points[2].kind, 8);
    EXPECT_EQ(objMarkColorChangesFromPrevious(design.d, a), nullptr);
}

TEST(ColorMarks, PredicateSkipsObjects)
{
    Design design;
    EngObject* a = design.add({3}, 0);
    EngObject* b = design.add({7}, 20);
    EngObject* c = design.add({3}, 40);
    a->state = c->state = ITEM_NORMAL;
    b->state = ITEM_DELETED;
    EXPECT_EQ(objListMarkColorChanges(nullptr, design.d->objects, objIsLive), nthPath(c->primary, 0));
    // The deleted object in between takes no part: colours 3 and 3, no change point.
    EXPECT_EQ(nthPath(a->primary, 0)->count, 2);
    EXPECT_EQ(nthPath(b->primary, 0)->count, 2);
    // A start that is not a stitch run is ignored.
    Path* notRun = pathNewWithCount(2, 1005, 9);
    EXPECT_EQ(objMarkColorChanges(notRun, a), nthPath(a->primary, 0));
    EXPECT_EQ(notRun->count, 2);
    pathFree(notRun);
}

TEST(ColorMarks, JumpsAtTheMaximumLength)
{
    Design design;
    EngObject* a = design.add({1}, 0);      // ends at (10, 0)
    EngObject* b = design.add({1}, 130);    // 120 from a's end: one move, no jump
    EngObject* c = design.add({1}, 260.5f); // 120.5 from b's end: a jump
    designMarkJumps(design.d);
    EXPECT_EQ(nthPath(a->primary, 0)->count, 2);
    EXPECT_EQ(nthPath(b->primary, 0)->count, 2);
    Path* pc = nthPath(c->primary, 0);
    ASSERT_EQ(pc->count, 3);
    EXPECT_EQ(pc->points[0].kind, 42);
    EXPECT_FLOAT_EQ(pc->points[0].x, 260.5f);
    EXPECT_EQ(pc->points[1].kind, 0);
    // A first point already marked is not marked again.
    designMarkJumps(design.d);
    EXPECT_EQ(pc->count, 3);
    EXPECT_EQ(designMarkJumpsAndColors(design.d), 1);
    Design empty;
    EXPECT_EQ(designMarkJumpsAndColors(empty.d), 0);
    EXPECT_EQ(designMarkJumpsAndColors(nullptr), 0);
}

TEST(ColorMarks, CompactColoursOnSmallDesign)
{
    Design design;
    EngObject* a = design.add({5}, 0);
    EngObject* b = design.add({2, 5}, 20);
    PathPoint outline[3] = {{0, 0, 0, 0}, {5, 5, 0, 0}, {0, 5, 0, 0}};
    listAppend(design.d->outlines, nodeNewFromPoints(outline, 3, 1006, 5));
    listAppend(design.d->outlines, nodeNewFromPoints(outline, 3, 1006, 0));
    uint8_t palette[768];
    memcpy(palette, design.d->palette, sizeof palette);
    ThreadEntry thread2 = design.d->threads[2];
    ThreadEntry thread5 = design.d->threads[5];
    ThreadEntry thread0 = design.d->threads[0];
    strcpy(design.d->threads[5].name, "five");

    ASSERT_EQ(designCompactColors(design.d), 1);
    EXPECT_EQ(nthPath(a->primary, 0)->attribute, 1);
    EXPECT_EQ(nthPath(b->primary, 0)->attribute, 0);
    EXPECT_EQ(nthPath(b->primary, 1)->attribute, 1);
    // The parts' colour words follow the same numbering.
    EXPECT_EQ(a->primary->colour, 1);
    EXPECT_EQ(a->primary->attribute, 1);
    EXPECT_EQ(b->primary->colour, 0);
    // Palette and thread entries: 2 and 5 first, then 0, 1, 3, 4, 6 ... (new 5 is old 4).
    EXPECT_EQ(memcmp(design.d->palette, palette + 6, 3), 0);
    EXPECT_EQ(memcmp(design.d->palette + 3, palette + 15, 3), 0);
    EXPECT_EQ(memcmp(design.d->palette + 6, palette, 3), 0);
    EXPECT_EQ(memcmp(design.d->palette + 15, palette + 12, 3), 0);
    EXPECT_EQ(memcmp(design.d->palette + 18, palette + 18, 3), 0);
    EXPECT_STREQ(design.d->threads[1].name, "five");
    EXPECT_EQ(memcmp(design.d->threads[0].number, thread2.number, sizeof thread2.number), 0);
    EXPECT_EQ(memcmp(design.d->threads[1].number, thread5.number, sizeof thread5.number), 0);
    EXPECT_EQ(memcmp(&design.d->threads[2], &thread0, sizeof thread0), 0);
    // Outline colours: 5 becomes 1, the unused 0 moves with the palette to 2.
    EXPECT_EQ(((PathNode*)listNth(design.d->outlines, nullptr, 0))->path->attribute, 1);
    EXPECT_EQ(((PathNode*)listNth(design.d->outlines, nullptr, 1))->path->attribute, 2);

    Design none;
    EXPECT_EQ(designCompactColors(none.d), 0);
}

TEST(ColorMarks, StitchRuns)
{
    Path* p = pathNewWithCount(2, 1004, 0);
    EXPECT_EQ(pathIsStitchRun(p), 1);
    p->type = 1005;
    EXPECT_EQ(pathIsStitchRun(p), 0);
    p->type = 1004;
    p->count = 0;
    EXPECT_EQ(pathIsStitchRun(p), 0);
    EXPECT_EQ(pathIsStitchRun(nullptr), 0);
    pathFree(p);
}
