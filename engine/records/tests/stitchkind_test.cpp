/*
 * Checks the code kept in the low six bits of a stitch's kind, and the design cursor that walks
 * stitches. The first tests read, set, append, drop, find and strip codes at the ends of an
 * object's primary Path, where 0 is a plain stitch and a run of nonzero codes at either end is
 * handled as a unit. The cursor tests use a design with two objects. Stepping follows sewing
 * order, in which an object's secondary part comes before its primary part and the next object
 * follows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/stitchkind.h"

namespace
{

// An object whose primary part holds one stitch Path with the given codes, at
// x = 0, 10, 20, ...
EngObject* objectWithKinds(std::vector<uint8_t> kinds, float y = 0)
{
    // The primary part is built by hand so that the kind bytes go in unchanged, top bits included.
    EngObject* o = objNew();
    o->primary = partNew();
    o->primary->type = 2034;
    std::vector<PathPoint> pts;
    for (size_t i = 0; i < kinds.size(); ++i)
        pts.push_back(PathPoint{10.0f * i, y, kinds[i], 0});
    Path* p = pathFromPoints(pts.data(), static_cast<int32_t>(pts.size()), 1004, 1);
    o->primary->paths = listNew(p);
    return o;
}

Path* primaryPath(EngObject* o, int n = 0)
{
    return static_cast<Path*>(listNth(o->primary->paths, nullptr, n));
}

std::vector<int> kindsOf(const Path* p)
{
    // Masks off the top two bits, so the vectors compare codes alone.
    std::vector<int> k;
    for (int i = 0; i < p->count; ++i)
        k.push_back(p->points[i].kind & 63);
    return k;
}

TEST(StitchKind, CodePredicates)
{
    // Goes through the whole six-bit range: 43 is the one trim code, and 1 to 32 and 40 are the
    // needle codes.
    for (int c = 0; c < 64; ++c) {
        EXPECT_EQ(c == 43, isTrimCode(c) != 0) << c;
        EXPECT_EQ((c >= 1 && c <= 32) || c == 40, isNeedleCode(c) != 0) << c;
    }
    EXPECT_EQ(1, isTrimCode(0x100 + 43)); // the low byte counts
}

TEST(StitchKind, ReadAndSetEndCodes)
{
    // The last kind has its top bit set. Reading must give the bare 43, and writing 49 must leave
    // 0x80 in place.
    EngObject* o = objectWithKinds({5, 0, 0x80 | 43});
    char k = 0;
    ASSERT_EQ(1, objFirstKind(o, &k));
    EXPECT_EQ(5, k);
    ASSERT_EQ(1, objLastKind(o, &k));
    EXPECT_EQ(43, k);
    EXPECT_EQ(1, objSetLastKind(o, 49));
    EXPECT_EQ(0x80 | 49, +primaryPath(o)->points[2].kind); // top bits stay
    EXPECT_EQ(1, objSetFirstKind(o, 0));
    EXPECT_EQ(0, +primaryPath(o)->points[0].kind);
    EXPECT_EQ(0, objFirstKind(nullptr, &k));
    // A new object has no stitches yet, so there is no end point to set.
    EngObject* none = objNew();
    EXPECT_EQ(0, objSetLastKind(none, 43));
    objFree(none);
    objFree(o);
}

TEST(StitchKind, AppendAndPrependMarkedCopies)
{
    EngObject* o = objectWithKinds({0, 0, 0});
    // A nonzero flag on the last point shows that the appended point copies the flags and position
    // and replaces just the kind.
    primaryPath(o)->points[2].flags = 9;
    ASSERT_EQ(1, objAppendMarked(o, 43));
    Path* p = primaryPath(o);
    ASSERT_EQ(4, +p->count);
    EXPECT_EQ(4, +p->capacity);
    EXPECT_FLOAT_EQ(20.0f, +p->points[3].x);
    EXPECT_EQ(43, +p->points[3].kind);
    EXPECT_EQ(9, +p->points[3].flags);
    ASSERT_EQ(1, objPrependMarked(o, 3));
    // p is still usable here because inserting changes the Path in place. A pointer into its
    // points array should be fetched again after such a call.
    EXPECT_EQ(5, +p->count);
    EXPECT_EQ(3, +p->points[0].kind);
    EXPECT_FLOAT_EQ(0.0f, +p->points[0].x);
    objFree(o);
}

TEST(StitchKind, DropEndPoints)
{
    // Code 63 matches any nonzero code, so 49 is dropped and 0 is kept. Other codes must be equal:
    // 43 and 44 share bits but do not match. A null code drops the point whatever its kind.
    struct Case {
        uint8_t last;
        int code; // -1: no code given
        bool dropped;
    } cases[] = {{49, 63, true}, {0, 63, false}, {43, 43, true}, {43, 44, false}, {0, -1, true}};
    for (const Case& c : cases) {
        EngObject* o = objectWithKinds({0, c.last});
        const int code = c.code;
        EXPECT_EQ(c.dropped ? 1 : 0, objDropLastIfKind(o, c.code < 0 ? nullptr : &code));
        EXPECT_EQ(c.dropped ? 1 : 2, +primaryPath(o)->count);
        objFree(o);
    }
    // Dropping the last remaining point leaves the Path in its part, with a count of 0 and a null
    // points array.
    EngObject* one = objectWithKinds({7});
    EXPECT_EQ(1, objDropFirstIfKind(one, nullptr));
    EXPECT_EQ(0, +primaryPath(one)->count);
    EXPECT_EQ(nullptr, primaryPath(one)->points);
    // With no points left, there is no first stitch any more.
    EXPECT_EQ(0, objDropFirstIfKind(one, nullptr));
    char k;
    EXPECT_EQ(0, objFirstKind(one, &k));
    objFree(one);
}

TEST(StitchKind, FindMarkedRuns)
{
    // The leading run is 5, 40 and ends at the plain stitch at index 2, which hides the 43 at
    // index 3 from the leading search.
    EngObject* o = objectWithKinds({5, 40, 0, 43, 0});
    EXPECT_EQ(&primaryPath(o)->points[1], objFindLeadingKind(o, 40));
    EXPECT_EQ(nullptr, objFindLeadingKind(o, 43));  // behind a plain point
    EXPECT_EQ(nullptr, objFindTrailingKind(o, 43)); // the last point is plain
    objUpdateTrimFlag(o);
    EXPECT_EQ(0, o->flags & 0x10);
    // The copy lands at index 5 and forms a trailing run of its own. The update then finds a trim
    // code there and sets flag 0x10.
    objAppendMarked(o, 43);
    EXPECT_EQ(&primaryPath(o)->points[5], objFindTrailingKind(o, 43));
    objUpdateTrimFlag(o);
    EXPECT_EQ(0x10, o->flags & 0x10);
    // The leading search never looks at the last point.
    EngObject* two = objectWithKinds({0x00, 40});
    EXPECT_EQ(nullptr, objFindLeadingKind(two, 40));
    EngObject* allMarked = objectWithKinds({40, 40});
    EXPECT_EQ(&primaryPath(allMarked)->points[0], objFindLeadingKind(allMarked, 40));
    for (EngObject* x : {o, two, allMarked})
        objFree(x);
}

TEST(StitchKind, StripMarkedRuns)
{
    // The trailing run is 5, 43. The needle code 5 goes and 43 moves up into its place, so the
    // count falls to 3 while the capacity stays 4.
    EngObject* o = objectWithKinds({0, 0, 5, 43});
    EXPECT_EQ(1, objStripTrailingMarks(o, isNeedleCode));
    EXPECT_EQ((std::vector<int>{0, 0, 43}), kindsOf(primaryPath(o)));
    EXPECT_EQ(4, +primaryPath(o)->capacity);
    EXPECT_EQ(0, objStripTrailingMarks(o, isNeedleCode));
    // Without a predicate the whole marked run goes, so the 43 is removed too.
    EXPECT_EQ(1, objStripTrailingMarks(o, nullptr));
    EXPECT_EQ((std::vector<int>{0, 0}), kindsOf(primaryPath(o)));
    objFree(o);

    // The leading run is 40, 43, 2. Its needle codes 40 and 2 are removed and 43 stays. The 5
    // behind the plain stitch is outside the run and is kept.
    EngObject* lead = objectWithKinds({40, 43, 2, 0, 5});
    EXPECT_EQ(1, objStripLeadingMarks(lead, isNeedleCode));
    EXPECT_EQ((std::vector<int>{43, 0, 5}), kindsOf(primaryPath(lead)));
    EXPECT_EQ(0, pathStripLeadingMarks(nullptr, nullptr));
    objFree(lead);
}

// Two objects, the first with a secondary part, in a design with a cursor.
struct StitchKindCursor : ::testing::Test {
    DesignRecord d;
    EngObject* a = nullptr;
    EngObject* b = nullptr;

    void SetUp() override
    {
        designInit(&d);
        a = objectWithKinds({0, 0, 0}, 0); // primary: 3 points
        // In sewing order the design now has seven stitches: secondary 0 and 1 of a, primary 0, 1
        // and 2 of a, then 0 and 1 of b.
        a->secondary = partNew();
        PathPoint s[2] = {{0, 50, 0, 0}, {10, 50, 0, 0}};
        a->secondary->paths = listNew(pathFromPoints(s, 2, 1004, 2));
        b = objectWithKinds({0, 0}, 100); // primary: 2 points
        listAppend(d.objects, a);
        listAppend(d.objects, b);
    }
    void TearDown() override
    {
        // The record is a member of the fixture, so its contents are released one by one. The
        // objects were handed to the list and are freed through it, while the outline list holds
        // no nodes.
        listDestroy(d.objects, [](void* o) { objFree(static_cast<EngObject*>(o)); });
        listDestroy(d.outlines, nullptr);
        paramTableFree(d.params);
        paramGroupsFree(d.groups);
        stitchCursorFree(d.cursor);
    }
    void place(EngObject* o, ObjectPart* part, int index)
    {
        // The cursor is valid when its object, part, Path and index agree. The index is stored
        // unchecked, so tests can also place it out of range.
        d.cursor->object = o;
        d.cursor->part = part;
        d.cursor->path = static_cast<Path*>(listFirst(part->paths, nullptr));
        d.cursor->index = index;
    }
};

TEST_F(StitchKindCursor, PointAndValidity)
{
    EXPECT_EQ(nullptr, designCursorPoint(&d));
    place(a, a->primary, 2);
    ASSERT_NE(nullptr, designCursorPoint(&d));
    EXPECT_FLOAT_EQ(20.0f, +designCursorPoint(&d)->x);
    d.cursor->index = 3;
    EXPECT_EQ(nullptr, designCursorPoint(&d));
    d.cursor->index = 0;
    // The cursor still names a as its object and a Path of a, so this part alone makes it invalid.
    d.cursor->part = b->primary; // not a part of the cursor's object
    EXPECT_EQ(nullptr, designCursorPoint(&d));
    d.cursor->part = a->primary;
    EXPECT_EQ(1, designSetCursorKind(&d, 43));
    EXPECT_EQ(43, +primaryPath(a)->points[0].kind);
}

TEST_F(StitchKindCursor, StepThroughSewingOrder)
{
    place(a, a->secondary, 1); // last point of the secondary part
    StitchCursor* c = designCursorStep(&d, nullptr, 1);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(+a->primary, +c->part);
    EXPECT_EQ(0, +c->index);
    EXPECT_EQ(+a->secondary, +d.cursor->part); // the design's cursor stays
    // The five steps reach primary 0, 1 and 2 of a, then 0 and 1 of b. Seven steps would run past
    // the last stitch and give null.
    c = designCursorStep(&d, nullptr, 5);      // 1 + 5 = 6: past a's 3 primary points
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(b, +c->object);
    EXPECT_EQ(1, +c->index);
    EXPECT_EQ(nullptr, designCursorStep(&d, nullptr, 7));

    place(b, b->primary, 0);
    c = designCursorStep(&d, nullptr, -1);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(a, +c->object);
    EXPECT_EQ(+a->primary, +c->part);
    EXPECT_EQ(2, +c->index);
    c = designCursorStep(&d, nullptr, -4);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(+a->secondary, +c->part);
    EXPECT_EQ(1, +c->index); // b0 back four: a's primary 2, 1, 0, then secondary 1

    // This is the very first stitch of the design, so one step back has nowhere to go, while a
    // step of 0 still returns a cursor.
    place(a, a->secondary, 0);
    c = designCursorStep(&d, nullptr, -1);
    EXPECT_EQ(nullptr, c);
    place(a, a->secondary, 0);
    EXPECT_NE(nullptr, designCursorStep(&d, nullptr, 0));
}

TEST_F(StitchKindCursor, StepIntoAnObjectWithoutPrimaryStitches)
{
    // The next object has only a secondary part with stitches: the step lands in it.
    EngObject* c3 = objNew();
    // The primary part exists but has no Paths, so stepping must pass over it in both directions.
    c3->primary = partNew();
    c3->secondary = partNew();
    PathPoint s[1] = {{0, 200, 0, 0}};
    c3->secondary->paths = listNew(pathFromPoints(s, 1, 1004, 0));
    listAppend(d.objects, c3);
    place(b, b->primary, 1);
    StitchCursor* c = designCursorStep(&d, nullptr, 1);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(c3, +c->object);
    EXPECT_EQ(+c3->secondary, +c->part);
    // ... and stepping back from it reaches b although c3's primary has none.
    d.cursor->object = c3;
    d.cursor->part = c3->secondary;
    d.cursor->path = static_cast<Path*>(listFirst(c3->secondary->paths, nullptr));
    d.cursor->index = 0;
    c = designCursorStep(&d, nullptr, -1);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(b, +c->object);
    EXPECT_EQ(1, +c->index);
}

TEST_F(StitchKindCursor, InsertUnitesThePartRectangle)
{
    place(a, a->primary, 1);
    // A rectangle recomputed from the Path would lose the -500, so this shows that the insert
    // extends the old one. The new point at y = 30 moves bottom from 0 to 30.
    a->primary->rect = EngRect{-500, -500, 20, 0}; // wider than the Path
    PathPoint extra = {15, 30, 0, 0};
    // A last argument of 1 inserts behind the cursor's stitch, at index 2, and 0 inserts in front
    // of it.
    ASSERT_EQ(1, designInsertAtCursor(&d, &extra, 1));
    Path* p = primaryPath(a);
    ASSERT_EQ(4, +p->count);
    EXPECT_FLOAT_EQ(15.0f, +p->points[2].x);
    EXPECT_EQ(-500, +a->primary->rect.left);
    EXPECT_EQ(30, +a->primary->rect.bottom);
    // A null point duplicates the cursor's own stitch. The cursor still has index 1, so x = 10 now
    // appears at 1 and 2.
    ASSERT_EQ(1, designInsertAtCursor(&d, nullptr, 0));
    EXPECT_EQ(5, +p->count);
    EXPECT_FLOAT_EQ(10.0f, +p->points[1].x);
    EXPECT_FLOAT_EQ(10.0f, +p->points[2].x);
    d.cursor->index = 99;
    EXPECT_EQ(0, designInsertAtCursor(&d, &extra, 0));
}

TEST_F(StitchKindCursor, StartPoint)
{
    DesignRecord e;
    designInit(&e);
    // Without objects the current point is taken from the start point, flags included.
    e.startPoint = PathPoint{1, 2, 3, 4};
    designSetStartPoint(&e);
    EXPECT_FLOAT_EQ(1.0f, +e.currentPoint.x);
    EXPECT_EQ(4, +e.currentPoint.flags);
    listDestroy(e.outlines, nullptr);
    listDestroy(e.objects, nullptr);
    paramTableFree(e.params);
    paramGroupsFree(e.groups);
    stitchCursorFree(e.cursor);

    // With objects the current point comes from the last stitch of b, at (10, 100). The code 43
    // shows that the kind is not carried over but becomes 0.
    primaryPath(b)->points[1].kind = 43;
    designSetStartPoint(&d);
    EXPECT_FLOAT_EQ(10.0f, +d.currentPoint.x);
    EXPECT_FLOAT_EQ(100.0f, +d.currentPoint.y);
    EXPECT_EQ(0, +d.currentPoint.kind);
}

} // namespace
