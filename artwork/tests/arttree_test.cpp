/*
 * Checks the artwork tree from the bottom up: point arrays of several number kinds, the ring lists
 * that link children to parents, copies, boxes and stroke walks. Calls on a point array name its
 * kind, and the kind used to create it is passed again to update, resize and free it. Boxes do not
 * follow changes by themselves: strokes are flattened first, and an update then carries their
 * boxes up to the containers. Children belong to their parent once linked, so a test frees the
 * outermost record, plus any stroke that was removed or never linked. Failing allocations are set
 * up with allocFailAfter and switched off again with 0.
 */
#include "artwork/arttree.h"

#include "artfixture.h"
#include "engine/areas/tests/failing_alloc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

// EXPECT_FLOAT_EQ accepts a difference of up to 4 units in the last place. A failure is reported
// at the lines in here, not at the caller's.
void expectBox(const RectF& box, float left, float top, float right, float bottom)
{
    EXPECT_FLOAT_EQ(box.left, left);
    EXPECT_FLOAT_EQ(box.top, top);
    EXPECT_FLOAT_EQ(box.right, right);
    EXPECT_FLOAT_EQ(box.bottom, bottom);
}

// The empty box is inside out: the largest finite float at left and top, its negative at right and
// bottom. Widening it by minimum and maximum therefore gives just the added part; adding the point
// (5,5) yields 5 on all four sides.
void expectEmptyBox(const RectF& box)
{
    expectBox(box, 3.4028235e38f, 3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
}

// ---- Point arrays ----

struct Conversion {
    int32_t from;
    int32_t to;
    // A double represents every int32 value and every float exactly, so one field serves all kinds
    // and results can be compared for equality.
    double in;  // as the source kind holds it (raw for the integer kinds)
    double out; // as the target kind holds it
};

// Writes one value of a kind into a 2-point source buffer (both coordinates equal).
void store(int32_t kind, double v, uint8_t* buffer)
{
    // Writes x, then y, of point 0. Coordinates are 2 bytes apart for int16 and 4 bytes apart for
    // the other kinds.
    for (int i = 0; i < 2; ++i) {
        if (kind == ART_POINTS_FLOAT) {
            const float f = static_cast<float>(v);
            // memcpy puts the bytes into the buffer without writing through a pointer of another
            // type.
            memcpy(buffer + 4 * i, &f, 4);
        } else if (kind == ART_POINTS_INT16) {
            // The value must fit the target type, because converting an out-of-range double to an
            // integer is undefined. Large test values are therefore given only to kinds that can
            // hold them.
            const int16_t s = static_cast<int16_t>(v);
            memcpy(buffer + 2 * i, &s, 2);
        } else {
            // Both fixed-point kinds come here as well, since they are stored as raw 32-bit
            // integers.
            const int32_t n = static_cast<int32_t>(v);
            memcpy(buffer + 4 * i, &n, 4);
        }
    }
}

// Reads the x of the first point alone. The kind must match the array, and kinds other than float
// and int16 are read as int32.
double loadX(int32_t kind, const void* points)
{
    if (kind == ART_POINTS_FLOAT)
        return static_cast<const float*>(points)[0];
    if (kind == ART_POINTS_INT16)
        return static_cast<const int16_t*>(points)[0];
    return static_cast<const int32_t*>(points)[0];
}

// Conversion to whole numbers from float drops the fraction towards zero, so -1.5 becomes -1.
// Narrowing to int16 keeps the low 16 bits: 70000 becomes 4464. A float goes to int16 by way of
// the saturated 32-bit value, so 1e20 first becomes 2147483647, whose low 16 bits are all set and
// read as -1.
TEST(ArtPoints, PutConvertsEveryKindPair)
{
    const double nan = std::nan("");
    // FIX10 has 10 fraction bits and FIX16 has 16: 1.5 is 1.5 * 1024 = 1536 in the first and 1.5 *
    // 65536 = 98304 in the second. Between the two the factor is 64, so 3 becomes 192 and -128
    // becomes -2.
    const Conversion cases[] = {
        {ART_POINTS_FLOAT, ART_POINTS_FIX10, 1.5, 1536},
        {ART_POINTS_FIX10, ART_POINTS_INT32, 1536, 1},
        {ART_POINTS_FLOAT, ART_POINTS_INT32, -1.5, -1},
        {ART_POINTS_FLOAT, ART_POINTS_FIX16, -0.5, -32768},
        {ART_POINTS_FIX16, ART_POINTS_FLOAT, 98304, 1.5},
        {ART_POINTS_FIX10, ART_POINTS_FLOAT, -512, -0.5},
        {ART_POINTS_INT32, ART_POINTS_FLOAT, -7, -7},
        {ART_POINTS_INT16, ART_POINTS_INT32, -300, -300},
        {ART_POINTS_INT32, ART_POINTS_INT16, 70000, 70000 - 65536},
        {ART_POINTS_FIX10, ART_POINTS_FIX16, 3, 192},
        {ART_POINTS_FIX16, ART_POINTS_FIX10, -128, -2},
        {ART_POINTS_INT16, ART_POINTS_FIX16, -2, -131072},
        {ART_POINTS_FIX16, ART_POINTS_INT16, 65536 * 5 + 7, 5},
        {ART_POINTS_INT32, ART_POINTS_FIX10, 3, 3072},
        // Floats beyond the integer range saturate instead of overflowing.
        {ART_POINTS_FLOAT, ART_POINTS_INT32, 1e20, 2147483647.0},
        {ART_POINTS_FLOAT, ART_POINTS_INT32, -1e20, -2147483648.0},
        {ART_POINTS_FLOAT, ART_POINTS_FIX16, 1e6, 2147483647.0},
        {ART_POINTS_FLOAT, ART_POINTS_INT16, 40000, 40000 - 65536},
        {ART_POINTS_FLOAT, ART_POINTS_INT16, 1e20, -1},
        {ART_POINTS_FLOAT, ART_POINTS_INT32, nan, 0},
    };
    for (const Conversion& c : cases) {
        uint8_t source[16] = {};
        store(c.from, c.in, source);
        ArtPoints* target = artPointsNew(c.to, 1);
        // Must succeed before loadX reads target->points, hence ASSERT.
        ASSERT_EQ(artPointsPut(target, c.to, source, 0, 1, c.from), 0);
        EXPECT_EQ(loadX(c.to, target->points), c.out) << c.from << " -> " << c.to << " of " << c.in;
        artPointsFree(target, c.to);
    }
}

TEST(ArtPoints, PutCopiesWhatFitsAndUpdatesTheBox)
{
    ArtPoints* a = artPointsNew(ART_POINTS_FLOAT, 10);
    const PointF source[5] = {{1, 2}, {3, -4}, {5, 6}, {7, 8}, {9, 10}};
    // Five points are offered at index 8 of ten, so two fit and the other three are dropped. The
    // call still returns 0; a caller that needs all of them must check the count beforehand.
    EXPECT_EQ(artPointsPut(a, ART_POINTS_FLOAT, source, 8, 5, ART_POINTS_FLOAT), 0);
    const PointF* p = static_cast<const PointF*>(a->points);
    EXPECT_EQ(p[7], (PointF{0, 0}));
    EXPECT_EQ(p[8], (PointF{1, 2}));
    EXPECT_EQ(p[9], (PointF{3, -4}));
    // The box spans all ten points, the untouched zeros included.
    EXPECT_FLOAT_EQ(a->box.f[0], 0);
    // The order is left, top, right, bottom. The x values are 0, 1 and 3, and the y values 0, 2
    // and -4, which gives 0, -4, 3, 2.
    EXPECT_FLOAT_EQ(a->box.f[1], -4);
    EXPECT_FLOAT_EQ(a->box.f[2], 3);
    EXPECT_FLOAT_EQ(a->box.f[3], 2);
    // An index equal to the count is accepted and copies nothing, whereas a negative index is
    // refused with 1 and leaves the points alone.
    EXPECT_EQ(artPointsPut(a, ART_POINTS_FLOAT, source, 10, 5, ART_POINTS_FLOAT), 0)
        << "nothing from the end on";
    EXPECT_EQ(artPointsPut(a, ART_POINTS_FLOAT, source, -1, 5, ART_POINTS_FLOAT), 1) << "a negative index";
    EXPECT_EQ(p[0], (PointF{0, 0}));
    artPointsFree(a, ART_POINTS_FLOAT);
}

TEST(ArtPoints, EmptyArraysHaveTheEmptyBoxOfTheirKind)
{
    ArtPoints* f = artPointsNew(ART_POINTS_FLOAT, 0);
    ArtPoints* s = artPointsNew(ART_POINTS_INT16, 0);
    ArtPoints* i = artPointsNew(ART_POINTS_FIX16, -3);
    // A count of 0 still yields a header, which has to be freed; just the point block is absent.
    ASSERT_TRUE(f && s && i);
    EXPECT_EQ(i->count, 0) << "a negative count counts as 0";
    EXPECT_EQ(i->points, nullptr);
    artPointsUpdateBox(f, ART_POINTS_FLOAT);
    artPointsUpdateBox(s, ART_POINTS_INT16);
    artPointsUpdateBox(i, ART_POINTS_FIX16);
    EXPECT_FLOAT_EQ(f->box.f[0], 3.4028235e38f);
    EXPECT_FLOAT_EQ(f->box.f[3], -3.4028235e38f);
    // Each kind uses the limits of its own number type, reached through its own member of box: f
    // for float, s for int16 and i for the 32-bit kinds.
    EXPECT_EQ(s->box.s[0], 32767);
    EXPECT_EQ(s->box.s[2], -32768);
    EXPECT_EQ(i->box.i[1], 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be written as one negated int literal.
    EXPECT_EQ(i->box.i[3], -2147483647 - 1);
    artPointsFree(f, ART_POINTS_FLOAT);
    artPointsFree(s, ART_POINTS_INT16);
    artPointsFree(i, ART_POINTS_FIX16);
}

TEST(ArtPoints, ResizeKeepsPointsAndFailsWithoutLosingThem)
{
    ArtPoints* a = artPointsNew(ART_POINTS_INT32, 2);
    // Index 1 is the last point of the old array, so it shows that the whole old content is
    // carried over.
    static_cast<PointI*>(a->points)[1] = PointI{5, 6};
    EXPECT_EQ(artPointsResize(a, ART_POINTS_INT32, 4), 0);
    EXPECT_EQ(a->count, 4);
    EXPECT_EQ(static_cast<PointI*>(a->points)[1].x, 5);
    EXPECT_EQ(static_cast<PointI*>(a->points)[3].y, 0) << "new points are zero";

    void* block = a->points;
    // Makes the next allocation fail. The resize must get its new block before it gives up the old
    // one or changes the count, or the checks below would not hold.
    allocFailAfter(1);
    EXPECT_EQ(artPointsResize(a, ART_POINTS_INT32, 100), 1);
    allocFailAfter(0);
    EXPECT_EQ(a->count, 4) << "a failed resize keeps the count";
    EXPECT_EQ(a->points, block) << "and the block";

    // Resizing to 0 drops the point block but keeps the header, which is still freed at the end.
    EXPECT_EQ(artPointsResize(a, ART_POINTS_INT32, 0), 0);
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(a->points, nullptr);
    artPointsFree(a, ART_POINTS_INT32);
}

TEST(ArtPoints, UnknownKindsAndStrokeTypesDoNothing)
{
    EXPECT_EQ(artPointsNew(5, 3), nullptr);
    // Stroke types run from 1 to 9: 0 and 10 on either side are refused, and 9 is accepted below.
    EXPECT_EQ(artStrokePointsNew(0, ART_POINTS_FLOAT, 3), nullptr);
    EXPECT_EQ(artStrokePointsNew(10, ART_POINTS_FLOAT, 3), nullptr);
    ArtPoints* a = artStrokePointsNew(9, ART_POINTS_FLOAT, 3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(artStrokePointsCount(a, 9, ART_POINTS_FLOAT), 3);
    // The array is valid and holds three points; the unknown type alone turns the answer into 0,
    // and into null for the data and copy calls.
    EXPECT_EQ(artStrokePointsCount(a, 10, ART_POINTS_FLOAT), 0);
    EXPECT_EQ(artStrokePointsData(a, 0, ART_POINTS_FLOAT), nullptr);
    EXPECT_EQ(artStrokePointsCopy(a, 11, ART_POINTS_FLOAT), nullptr);
    EXPECT_EQ(artPointsCount(a, 7), 0);
    // Freed with the type and kind it was made with, because a call with an unknown type does
    // nothing.
    artStrokePointsFree(a, 9, ART_POINTS_FLOAT);
}

TEST(ArtPoints, NewWithoutMemoryForPointsGivesAnEmptyHeader)
{
    // The header is the first allocation and succeeds; the point block is the second and fails. A
    // non-null result is therefore no proof of room for points, so the count must be checked.
    allocFailAfter(2);
    ArtPoints* a = artPointsNew(ART_POINTS_FLOAT, 8);
    allocFailAfter(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(a->points, nullptr);
    artPointsFree(a, ART_POINTS_FLOAT);
}

// ---- Lists ----

TEST(ArtTree, AppendWidensFromTheParentsBoxUntilAnUpdate)
{
    ArtStroke* s = makeSquare(10, 10, 10);
    artStrokeFlatten(s, 16);
    artStrokeUpdateBox(s);
    expectBox(s->box, 10, 10, 20, 20);
    ArtContour* c = artContourNew();
    EXPECT_EQ(artContourAppend(c, s), 0);
    // Appending joins the stroke's box to the box the contour already has, whose left and top are
    // 0: min(0, 10) = 0 and max(0, 20) = 20. The result is too large until artContourUpdateBox
    // rebuilds it from the children.
    expectBox(c->box, 0, 0, 20, 20);
    EXPECT_EQ(s->parent, c);
    EXPECT_EQ(c->count, 1);
    artContourUpdateBox(c);
    expectBox(c->box, 10, 10, 20, 20);
    artContourFree(c);
}

TEST(ArtTree, UnflattenedStrokesGiveTheEmptyBoxUpTheTree)
{
    ArtDesign* d =
        makeDesign({makeGroup({makeObject({makeContour({makeSquare(0, 0, 1), makeSquare(5, 5, 1)})})})});
    // Nothing was flattened, so no stroke has display points to measure, although the control
    // points are there. The empty boxes join to an empty box at each level.
    artDesignUpdateBox(d);
    expectEmptyBox(d->first->first->first->box);
    expectEmptyBox(d->first->first->box);
    expectEmptyBox(d->first->box);
    expectEmptyBox(d->box);
    artDesignFree(d);
}

TEST(ArtTree, ContainersWithoutChildrenKeepTheirBox)
{
    ArtObject* o = artObjectNew();
    // Recognisable values show that the update leaves a childless container alone. It does not
    // write the empty box, unlike a container whose strokes are merely unflattened.
    o->box = RectF{1, 2, 3, 4};
    artObjectUpdateBox(o);
    expectBox(o->box, 1, 2, 3, 4);
    artObjectFree(o);
}

TEST(ArtTree, InsertBeforeAndAfterPlaceChildrenAroundAnchors)
{
    ArtStroke* a = makeSquare(0, 0, 1);
    ArtStroke* b = makeSquare(0, 0, 1);
    ArtStroke* c = makeSquare(0, 0, 1);
    ArtStroke* d = makeSquare(0, 0, 1);
    ArtContour* contour = makeContour({a});
    EXPECT_EQ(artContourInsertBefore(contour, b, a), 0);
    EXPECT_EQ(contour->first, b) << "before the first child makes it first";
    // A null anchor means the end of the list for insert-after and the front for insert-before.
    // The order goes from b, a to b, a, c and then to d, b, a, c.
    EXPECT_EQ(artContourInsertAfter(contour, c, nullptr), 0);
    EXPECT_EQ(artContourInsertBefore(contour, d, nullptr), 0);
    EXPECT_EQ(strokesOf(contour), (std::vector<ArtStroke*>{d, b, a, c}));
    EXPECT_EQ(contour->count, 4);
    // The list is a ring, so the one before the first child is the last. A loop over it must stop
    // on reaching the first again, not on null.
    EXPECT_EQ(artStrokePrev(d), c) << "the ring closes";
    artContourFree(contour);
}

TEST(ArtTree, RemoveUnlinksAndHandsTheChildBack)
{
    ArtStroke* a = makeSquare(0, 0, 1);
    ArtContour* contour = makeContour({a});
    // Removing the only child must also clear first, or the parent would keep pointing at a stroke
    // it no longer owns. From here on the test owns a and frees it itself.
    EXPECT_EQ(artContourRemove(contour, a), 0);
    EXPECT_EQ(contour->first, nullptr);
    EXPECT_EQ(contour->count, 0);
    EXPECT_EQ(a->parent, nullptr);
    EXPECT_EQ(artContourRemove(contour, a), 1) << "removing from an empty parent";
    artStrokeFree(a);
    artContourFree(contour);
}

TEST(ArtTree, ChildrenAndAnchorsOfAnotherParentAreRefused)
{
    ArtStroke* a = makeSquare(0, 0, 1);
    ArtStroke* b = makeSquare(0, 0, 1);
    ArtStroke* loose = makeSquare(0, 0, 1);
    ArtContour* one = makeContour({a});
    ArtContour* two = makeContour({b});
    struct Case {
        const char* what;
        int32_t result;
    };
    // The calls run while this table is built, from top to bottom, so they all act on the same two
    // contours before the loop looks at the results.
    const Case cases[] = {
        {"remove a child of another contour", artContourRemove(one, b)},
        {"append a child that has a parent", artContourAppend(one, b)},
        {"append a child a second time", artContourAppend(one, a)},
        {"insert after an anchor of another contour", artContourInsertAfter(one, loose, b)},
        {"insert before an anchor of another contour", artContourInsertBefore(one, loose, b)},
        {"null parent", artContourAppend(nullptr, loose)},
        {"null child", artContourAppend(one, nullptr)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, 1) << c.what;
    // A refused call must leave no trace: both lists are as before and loose has no parent, which
    // is why it is freed separately.
    EXPECT_EQ(strokesOf(one), (std::vector<ArtStroke*>{a}));
    EXPECT_EQ(strokesOf(two), (std::vector<ArtStroke*>{b}));
    EXPECT_EQ(loose->parent, nullptr);
    artStrokeFree(loose);
    artContourFree(one);
    artContourFree(two);
}

TEST(ArtTree, NullRecordsAreAccepted)
{
    // The result for a null record depends on the call: free and remove return 1, while a box
    // update and a stroke walk return 0.
    EXPECT_EQ(artStrokeFree(nullptr), 1);
    EXPECT_EQ(artDesignFree(nullptr), 1);
    EXPECT_EQ(artGroupRemove(nullptr, nullptr), 1);
    EXPECT_EQ(artDesignUpdateBox(nullptr), 0);
    EXPECT_EQ(artGroupForEachStroke(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(artObjectCopy(nullptr, 0), nullptr);
}

// ---- Copies ----

TEST(ArtTree, StrokeCopiesCarryTheArraysOfTheirDepth)
{
    ArtStroke* s = makeStroke(ART_PINNED_BSPLINE, {{0, 0}, {1, 5}, {2, 0}, {3, 5}, {4, 0}});
    artStrokeFlatten(s, 16);
    // Attached by hand so that depth 2 has something to copy. The stroke owns it from here and
    // frees it.
    s->device = artPointsNew(ART_POINTS_INT32, 3);
    s->mark = 1;
    s->colour = 9;
    // Depth 0 copies the control points, 1 adds the display points and 2 the device points as
    // well.
    for (int32_t depth = 0; depth <= 2; ++depth) {
        ArtStroke* copy = artStrokeCopy(s, depth);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(controlPointsOf(copy).size(), 5u);
        // The copy needs its own block: it is freed in each round, while s is copied again in the
        // next.
        EXPECT_NE(copy->points, s->points);
        EXPECT_EQ(copy->display != nullptr, depth >= 1) << depth;
        EXPECT_EQ(copy->device != nullptr, depth >= 2) << depth;
        if (copy->display) {
            EXPECT_EQ(copy->displayKind, s->displayKind);
            EXPECT_EQ(displayPointsOf(copy).size(), displayPointsOf(s).size());
        }
        EXPECT_EQ(copy->mark, 1);
        EXPECT_EQ(copy->colour, 9);
        EXPECT_EQ(copy->parent, nullptr);
        artStrokeFree(copy);
    }
    artStrokeFree(s);
}

TEST(ArtTree, ContainerCopiesAreDeepAndFree)
{
    ArtStroke* a = makeSquare(0, 0, 1);
    ArtContour* contour = makeContour({a, makeSquare(2, 2, 1)});
    ArtObject* object = makeObject({contour});
    ArtObject* copy = artObjectCopy(object, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 1);
    EXPECT_EQ(copy->parent, nullptr);
    ASSERT_NE(copy->first, contour);
    // The copied contour must point to the copied object. A parent pointer taken over unchanged
    // would lead back into the original tree.
    EXPECT_EQ(copy->first->parent, copy);
    EXPECT_EQ(copy->first->count, 2);
    EXPECT_NE(copy->first->first, a);
    EXPECT_EQ(controlPointsOf(copy->first->first).size(), 5u);
    // The copy goes first, then the original. If the two shared a record, the second free would
    // reach memory already released.
    artObjectFree(copy);
    artObjectFree(object);
}

TEST(ArtTree, CopyMarkedKeepsOnlyMarkedStrokes)
{
    ArtStroke* a = makeSquare(0, 0, 1);
    ArtStroke* b = makeSquare(5, 5, 1);
    ArtContour* one = makeContour({a, b});
    ArtContour* two = makeContour({makeSquare(9, 9, 1)});
    ArtGroup* group = makeGroup({makeObject({one, two})});
    // With no marked stroke the result is null rather than an empty container, so callers must
    // check for it.
    EXPECT_EQ(artContourCopyMarked(one, 0), nullptr) << "nothing marked";
    EXPECT_EQ(artGroupCopyMarked(group, 0), nullptr);
    b->mark = 1;
    ArtGroup* copy = artGroupCopyMarked(group, 0);
    ASSERT_NE(copy, nullptr);
    // These counts are asserted because the lines after them follow first down to the stroke.
    ASSERT_EQ(copy->count, 1);
    ASSERT_EQ(copy->first->count, 1) << "the contour without marks is left out";
    ASSERT_EQ(copy->first->first->count, 1);
    // Starting at (5,5) identifies the stroke as the copy of b, not of a, which starts at (0,0).
    EXPECT_EQ(controlPointsOf(copy->first->first->first)[0], (PointF{5, 5}));
    artGroupFree(copy);
    artGroupFree(group);
}

TEST(ArtTree, FailedChildCopiesAreSkippedAndFailedStrokeCopiesFreed)
{
    ArtContour* contour = makeContour({makeSquare(0, 0, 1), makeSquare(5, 5, 1)});
    // The contour record, then the first stroke record, then its point header.
    allocFailAfter(3);
    ArtContour* copy = artContourCopy(contour, 0);
    allocFailAfter(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 1) << "the stroke whose points could not be copied is dropped";
    EXPECT_EQ(controlPointsOf(copy->first)[0], (PointF{5, 5}));
    artContourFree(copy);
    artContourFree(contour);
}

// ---- Marked boxes and walks ----

TEST(ArtTree, MarkedBoxesChooseStrokesByTheirMark)
{
    ArtStroke* a = makeSquare(0, 0, 1);
    ArtStroke* b = makeSquare(5, 5, 1);
    ArtStroke* c = makeSquare(-3, 2, 1);
    ArtDesign* design = makeDesign({makeGroup({makeObject({makeContour({a, b}), makeContour({c})})})});
    // Flattening comes before the update because the box of an unflattened stroke is empty and
    // would add nothing below.
    artDesignFlatten(design);
    artDesignUpdateBox(design);
    b->mark = 1;
    RectF box;
    artDesignMarkedBox(design, &box, ART_MARKED);
    expectBox(box, 5, 5, 6, 6);
    // Joins a, 0 to 1 on both axes, and c, -3 to -2 across and 2 to 3 down, which gives -3, 0, 1,
    // 3.
    artDesignMarkedBox(design, &box, ART_UNMARKED);
    expectBox(box, -3, 0, 1, 3);
    artGroupMarkedBox(design->first, &box, ART_ALL);
    expectBox(box, -3, 0, 6, 6);
    a->mark = c->mark = 1;
    // This contour holds a and b, both marked by now, so nothing qualifies and the box is written
    // as empty rather than left with its earlier values.
    artContourMarkedBox(design->first->first->first, &box, ART_UNMARKED);
    expectEmptyBox(box);
    artDesignFree(design);
}

TEST(ArtTree, StrokeWalkVisitsEveryStrokeInListOrder)
{
    ArtStroke* s[5];
    for (int i = 0; i < 5; ++i)
        s[i] = makeSquare(static_cast<float>(i), 0, 1);
    // The second group starts with an object without contours, which the walk has to step over to
    // reach s[3] and s[4].
    ArtDesign* design = makeDesign({makeGroup({makeObject({makeContour({s[0], s[1]}), makeContour({s[2]})})}),
                                    makeGroup({artObjectNew(), makeObject({makeContour({s[3], s[4]})})})});
    std::vector<ArtStroke*> seen;
    // The lambda captures nothing, so that it can be passed as a plain function pointer; the
    // vector travels through the user pointer instead. Returning 1 lets the walk go on.
    artDesignForEachStroke(
        design,
        [](ArtStroke* stroke, void* user) {
            static_cast<std::vector<ArtStroke*>*>(user)->push_back(stroke);
            return 1;
        },
        &seen);
    EXPECT_EQ(seen, (std::vector<ArtStroke*>{s[0], s[1], s[2], s[3], s[4]}));
    artDesignFree(design);
}

} // namespace
