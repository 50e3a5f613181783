/*
 * Checks text blocks and the tree they own: a layout with params, a baseline and letters, where a
 * letter holds outline nodes, second nodes and regions. Small helpers build boxes, letters and
 * line-shaped regions at known coordinates, so bounds, hits and node counts can be worked out by
 * hand. Lists take over the items put into them, so a test frees just the top of the tree. The
 * counters used by the walk callbacks are global and must be set to 0 before each walk.
 */
#include "engine/records/textblock.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/tests/pathpoint_fixture.h"

namespace
{

// Corners are stored in the order (x, y), (x + w, y), (x + w, y + h), (x, y + h), without
// repeating the first. The hit tests rely on these indexes: point 2 is the corner farthest from
// the origin of the box.
PathNode* box(float x, float y, float w, float h, int16_t state = ITEM_NORMAL)
{
    const PathPoint pts[] = {pt(x, y), pt(x + w, y), pt(x + w, y + h), pt(x, y + h)};
    PathNode* n = nodeNewFromPoints(pts, 4, 1006, 0);
    n->state = state;
    return n;
}

// The letter takes over both nodes, and letterFree releases them. A null node leaves that list
// null instead of making an empty one.
TextLetter* letterWith(PathNode* outline, PathNode* second)
{
    TextLetter* l = letterNew();
    l->outlines = outline ? nodeListNew(outline) : nullptr;
    l->second = second ? nodeListNew(second) : nullptr;
    return l;
}

// Adapts letterFree to the void* callback that letterListFree expects for its items.
void freeLetter(void* item)
{
    letterFree(static_cast<TextLetter*>(item));
}

int g_calls;
void countCall(PathNode*, float, float, float)
{
    ++g_calls;
}

// Switches the multi-byte locale for one test and restores it.
struct LocaleGuard {
    std::string saved;
    explicit LocaleGuard(const char* name)
    {
        const char* now = std::setlocale(LC_CTYPE, nullptr);
        // The name is copied because a later setlocale call may overwrite the string it returned.
        saved = now ? now : "C";
        // A failed setlocale returns null and leaves the locale alone, so the destructor can
        // restore the saved name in either case.
        ok = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~LocaleGuard() { std::setlocale(LC_CTYPE, saved.c_str()); }
    bool ok;
};

} // namespace

TEST(TextBlockTest, NewAndClearedBlocksAreEqual)
{
    TextBlock* a = textBlockNew();
    TextBlock* b = textBlockNew();
    ASSERT_NE(nullptr, a);
    // The test macros take their arguments by reference. The unary plus passes a temporary copy of
    // the value instead, which also works for a field that cannot be bound to a reference, as in a
    // packed struct.
    EXPECT_EQ(nullptr, +a->layout);
    // A byte comparison also covers fields without a check of their own, so a new block must have
    // the same content each time.
    EXPECT_EQ(0, std::memcmp(a, b, sizeof(TextBlock)));
    textBlockClear(a);
    EXPECT_EQ(0, std::memcmp(a, b, sizeof(TextBlock)));

    // Clearing keeps the first two values and the two integers, frees the layout.
    a->value0 = 4;
    a->value2 = 5;
    a->value4 = 6;
    a->lineLength[3] = 7;
    // The last element of the array, so a clear that stops short would be noticed.
    a->lineChars[9][39] = 'z';
    std::strcpy(a->charText[2][5], "ab");
    a->layout = textLayoutNew();
    a->layout->params = textParamsNew();
    a->layout->baseline = textBaselineNew();
    a->layout->baseline->node = box(0, 0, 1, 1);
    // Params, baseline and letters are all filled, so that clearing the block has the whole tree
    // to release. The test keeps no other owner for them.
    a->layout->letters = letterListNew(letterWith(box(0, 0, 2, 2), box(5, 5, 1, 1)));
    textBlockClear(a);
    EXPECT_EQ(4, +a->value0);
    EXPECT_EQ(0, +a->value2);
    EXPECT_EQ(6, +a->value4);
    EXPECT_EQ(0, +a->lineLength[3]);
    EXPECT_EQ(0, +a->lineChars[9][39]);
    EXPECT_STREQ("", a->charText[2][5]);
    EXPECT_EQ(nullptr, +a->layout);
    textBlockFree(a);
    textBlockFree(b);
    textBlockFree(nullptr);
}

TEST(TextBlockTest, ParamsDefaultsAndShapeTests)
{
    TextParams* p = textParamsNew();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(2001, +p->type);
    EXPECT_EQ(1, +p->value5);
    EXPECT_EQ(2001, +p->type3);
    EXPECT_FLOAT_EQ(120.0f, +p->sizes[0]);
    EXPECT_FLOAT_EQ(20.0f, +p->sizes[3]);
    // Each row is a shape followed by the expected answer of the five tests. Shapes 4 and 5 share
    // one test, and shape 2 matches none.
    struct Case {
        int shape, is0, is1, is3, is45, is6;
    } cases[] = {{0, 1, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0}, {3, 0, 0, 1, 0, 0}, {4, 0, 0, 0, 1, 0},
                 {5, 0, 0, 0, 1, 0}, {6, 0, 0, 0, 0, 1}, {2, 0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        p->shape = c.shape;
        EXPECT_EQ(c.is0, textShapeIs0(p)) << c.shape;
        EXPECT_EQ(c.is1, textShapeIs1(p)) << c.shape;
        EXPECT_EQ(c.is3, textShapeIs3(p)) << c.shape;
        EXPECT_EQ(c.is45, textShapeIs4Or5(p)) << c.shape;
        EXPECT_EQ(c.is6, textShapeIs6(p)) << c.shape;
    }
    EXPECT_EQ(0, textShapeIs0(nullptr));
    textParamsFree(p);
}

TEST(TextBlockTest, LayoutBoundsWalksAndSecondNodes)
{
    TextLayout* layout = textLayoutNew();
    EngRect r;
    layout->params = textParamsNew();
    layout->params->shape = 3;
    EXPECT_EQ(0, textLayoutBounds(layout, &r)); // no letters

    layout->letters = letterListNew(letterWith(box(10, 10, 20, 20), nullptr));
    listAppend(layout->letters, letterWith(box(100, 0, 10, 50), box(0, 0, 1, 1, ITEM_DELETED)));
    // This letter has no outline, and its second node at (7, 7) must not count. If it did, the
    // left edge below would be 7 and not 10.
    listAppend(layout->letters, letterWith(nullptr, box(7, 7, 1, 1)));
    ASSERT_EQ(1, textLayoutBounds(layout, &r));
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(0, r.top);
    // The outlines span x 10 to 30 and 100 to 110, and y 10 to 30 and 0 to 50, so the union is
    // (10, 0) to (110, 50).
    EXPECT_EQ(110, r.right);
    EXPECT_EQ(50, r.bottom);

    // Shapes 0 and 1 use the baseline's rectangle and walk its node first.
    layout->params->shape = 1;
    // There is no baseline yet, and the letters are not used in its place, so the call fails.
    EXPECT_EQ(0, textLayoutBounds(layout, &r));
    layout->baseline = textBaselineNew();
    layout->baseline->node = box(-5, -5, 10, 2);
    ASSERT_EQ(1, textLayoutBounds(layout, &r));
    EXPECT_EQ(-5, r.left);
    EXPECT_EQ(5, r.right);

    g_calls = 0;
    textLayoutForEachOutline(layout, countCall, 0, 0, 0);
    EXPECT_EQ(5, g_calls); // baseline, two outlines, two second nodes (the deleted one too)
    g_calls = 0;
    textLayoutForBaseline(layout, countCall, 0, 0, 0);
    EXPECT_EQ(1, g_calls);
    layout->params->shape = 4;
    g_calls = 0;
    textLayoutForEachOutline(layout, countCall, 0, 0, 0);
    // Shape 4 leaves out the baseline, so one call fewer than for shape 1.
    EXPECT_EQ(4, g_calls);

    // A non-null dummy that is never dereferenced. It shows that the call really writes the out
    // parameter.
    TextLetter* which = reinterpret_cast<TextLetter*>(1);
    // The first letter has no second node and the second letter's is deleted, so the search ends
    // at the third letter, index 2.
    PathNode* n = textLayoutFirstLiveSecondNode(layout, &which);
    ASSERT_NE(nullptr, n);
    EXPECT_FLOAT_EQ(7.0f, +n->path->points[0].x);
    EXPECT_EQ(static_cast<TextLetter*>(listNth(layout->letters, nullptr, 2)), which);
    textLayoutFree(layout);
    EXPECT_EQ(nullptr, textLayoutFirstLiveSecondNode(nullptr, &which));
    EXPECT_EQ(nullptr, which);
}

TEST(TextBlockTest, LetterCopyIsDeep)
{
    TextLetter* l = letterWith(box(0, 0, 5, 5), nullptr);
    l->value = 9;
    TextLetter* c = letterCopy(l);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, +c->regions);
    EXPECT_EQ(nullptr, +c->second);
    EXPECT_EQ(9, +c->value);
    ASSERT_NE(nullptr, +c->outlines);
    EXPECT_NE(listNth(l->outlines, nullptr, 0), listNth(c->outlines, nullptr, 0));
    letterFree(l);
    // Read after the source is freed: the copied node must have its own path, or this would touch
    // released memory.
    EXPECT_FLOAT_EQ(5.0f, +static_cast<PathNode*>(listNth(c->outlines, nullptr, 0))->path->points[1].x);
    letterFree(c);

    ItemList* list = letterListNew(letterWith(box(0, 0, 1, 1), nullptr));
    listAppend(list, letterWith(nullptr, box(0, 0, 2, 2)));
    ItemList* copy = letterListCopy(list, nullptr);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, listCountAll(copy));
    // The list and its copy are freed separately, each with its own letters.
    letterListFree(list, freeLetter);
    letterListFree(copy, freeLetter);
    EXPECT_EQ(nullptr, letterListCopy(nullptr, nullptr));
}

TEST(TextBlockTest, CharacterAccess)
{
    EXPECT_EQ(3, textLength("abc", 0));
    EXPECT_EQ(0, textLength(nullptr, 0));
    EXPECT_STREQ("b", textCharAt("abc", 1, 0));
    // Index 3 is the terminator. The result is null there, not an empty string.
    EXPECT_EQ(nullptr, textCharAt("abc", 3, 0));
    EXPECT_EQ(nullptr, textCharAt("abc", -1, 0));
    EXPECT_EQ(nullptr, textCharAt(nullptr, 0, 0));

    // The last argument of textLength and textCharAt chooses between bytes (0) and multi-byte
    // characters (1). The second way depends on the process locale, hence the guard. A system
    // without this locale skips the rest.
    LocaleGuard guard("C.UTF-8");
    if (!guard.ok)
        GTEST_SKIP() << "no UTF-8 locale";
    const char* text = "a\xc3\xa9z"; // a, e-acute (two bytes), z
    // The same text has three characters but four bytes, so index 1 is the whole e-acute in one
    // mode and just its first byte in the other.
    EXPECT_EQ(3, textLength(text, 1));
    EXPECT_EQ(4, textLength(text, 0));
    EXPECT_STREQ("\xc3\xa9", textCharAt(text, 1, 1));
    EXPECT_STREQ("\xc3", textCharAt(text, 1, 0));
    EXPECT_STREQ("z", textCharAt(text, 2, 1));
    EXPECT_EQ(nullptr, textCharAt(text, 3, 1));
    // A character cut short by the end of the text is not read past it.
    EXPECT_STREQ("\xc3", textCharAt("a\xc3", 1, 1));
}

namespace
{

// A region with one part whose outline is a line (x0, y)-(x0 + 10, y) in both slots
// (the second 100 lower), and one own marker node of the given type on the same line.
TouchObject* lineRegion(float x0, float y, int markerType = 1005)
{
    const PathPoint a[] = {pt(x0, y), pt(x0 + 10, y)};
    const PathPoint b[] = {pt(x0, y + 100), pt(x0 + 10, y + 100)};
    DualPathNode* outline = dualNodeFromPoints(a, 2, 1005, 0, 0);
    outline->path2 = pathFromPoints(b, 2, 1006, 0);
    // The second path is attached by hand, so its rectangle has to be computed here as well.
    rectOfPath(&outline->rect2, outline->path2);
    TouchPart* part = touchPartNew();
    part->outlines = dualListNew(outline);
    TouchObject* r = touchObjectNew();
    r->parts = touchPartListNew(part);
    // The marker gets the first path only. It lies exactly on the part's outline, which matters
    // for the hit tests.
    r->markers = dualListNew(dualNodeFromPoints(a, 2, markerType, 0, 0));
    return r;
}

// The first region creates the list and the others are appended, so without regions the list stays
// null. The letter owns the regions from here on.
TextLetter* letterWithRegions(std::initializer_list<TouchObject*> regions)
{
    TextLetter* l = letterNew();
    for (TouchObject* r : regions) {
        if (!l->regions)
            l->regions = touchObjectListNew(r);
        else
            listAppend(l->regions, r);
    }
    return l;
}

int g_nodes;
// Adds its first argument instead of 1, so the total also shows that the walk passes the argument
// on: nodes times a.
void countNode(DualPathNode*, int32_t a, int32_t, int32_t, int32_t)
{
    g_nodes += a;
}

} // namespace

TEST(TextBlockTest, LetterRegionsAreCopiedDeepAndReleased)
{
    TouchObject* r = lineRegion(0, 0);
    r->extra = touchExtraNew();
    TextLetter* l = letterWithRegions({r, lineRegion(50, 0)});
    l->outlines = nodeListNew(box(0, 0, 5, 5));
    EXPECT_EQ(2, letterRegionCount(l));
    TextLetter* c = letterCopy(l);
    ASSERT_NE(nullptr, c);
    ASSERT_EQ(2, letterRegionCount(c));
    TouchObject* cr = static_cast<TouchObject*>(listNth(c->regions, nullptr, 0));
    EXPECT_NE(r, cr);
    ASSERT_NE(nullptr, +cr->extra);
    EXPECT_NE(+r->extra, +cr->extra);
    // Free the source first: both Paths of the copied nodes are the copy's own.
    letterFree(l);
    TouchPart* part = static_cast<TouchPart*>(listNth(cr->parts, nullptr, 0));
    DualPathNode* n = static_cast<DualPathNode*>(listNth(part->outlines, nullptr, 0));
    EXPECT_FLOAT_EQ(10.0f, +n->path->points[1].x);
    EXPECT_FLOAT_EQ(100.0f, +n->path2->points[1].y);
    EXPECT_EQ(100, +n->rect2.top);

    // Clearing releases the regions with everything they hold.
    letterClear(c);
    EXPECT_EQ(nullptr, +c->regions);
    EXPECT_EQ(0, letterRegionCount(c));
    letterFree(c);
    EXPECT_EQ(0, letterRegionCount(nullptr));

    // An empty region list copies to no list.
    TextLetter* e = letterNew();
    // A list without items, as opposed to a null list pointer.
    e->regions = touchObjectListNew(nullptr);
    c = letterCopy(e);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, +c->regions);
    letterFree(c);
    letterFree(e);

    // A layout releases its letters' regions too.
    TextLayout* layout = textLayoutNew();
    layout->letters = letterListNew(letterWithRegions({lineRegion(0, 0)}));
    textLayoutFree(layout);
}

TEST(TextBlockTest, LetterRegionSelectionAndDrops)
{
    TouchObject* a = lineRegion(0, 0, 1017);
    TouchObject* b = lineRegion(0, 50, 1018);
    // A state other than b's, to show that selecting sets both regions to 2 whatever they held
    // before.
    a->state = 3;
    TextLayout* layout = textLayoutNew();
    layout->letters = letterListNew(letterWithRegions({a}));
    listAppend(layout->letters, letterWithRegions({b}));
    textLayoutSelectRegions(layout);
    EXPECT_EQ(2, +a->state);
    EXPECT_EQ(2, +b->state);
    textLayoutDeselectRegions(layout);
    EXPECT_EQ(1, +a->state);
    EXPECT_EQ(1, +b->state);

    DualPathNode* ma = static_cast<DualPathNode*>(listNth(a->markers, nullptr, 0));
    DualPathNode* mb = static_cast<DualPathNode*>(listNth(b->markers, nullptr, 0));
    textLayoutSelectByMarker(layout, 1);
    EXPECT_EQ(1, dualNodeIsSelected(ma));
    EXPECT_EQ(0, dualNodeIsSelected(mb));
    // Each call both selects and deselects: 1 picks the marker of type 1017 and drops 1018, and 0
    // does the reverse.
    textLayoutSelectByMarker(layout, 0);
    EXPECT_EQ(0, dualNodeIsSelected(ma));
    EXPECT_EQ(1, dualNodeIsSelected(mb));

    g_nodes = 0;
    textLayoutForEachNode(layout, countNode, 1, 0, 0, 0);
    // Two regions with one outline and one marker each give 4 nodes.
    EXPECT_EQ(4, g_nodes);
    g_nodes = 0;
    // The first callback chooses which letters are walked. Both have regions, so 4 nodes times the
    // argument 2 gives 8.
    letterListForEachNode(
        layout->letters, [](void* item) { return item && static_cast<TextLetter*>(item)->regions ? 1 : 0; },
        countNode, 2, 0, 0, 0);
    EXPECT_EQ(8, g_nodes);

    // Drops the first path of markers and outlines alike. The second path of an outline stays.
    textLayoutDropFirstPaths(layout);
    EXPECT_EQ(nullptr, +ma->path);
    TouchPart* part = static_cast<TouchPart*>(listNth(b->parts, nullptr, 0));
    DualPathNode* outline = static_cast<DualPathNode*>(listNth(part->outlines, nullptr, 0));
    EXPECT_EQ(nullptr, +outline->path);
    EXPECT_NE(nullptr, +outline->path2);
    textLayoutFree(layout);
    textLayoutSelectRegions(nullptr);
    textLayoutForEachNode(nullptr, countNode, 0, 0, 0, 0);
}

TEST(TextBlockTest, RegionBoundsOverLettersAndLayout)
{
    TextLayout* layout = textLayoutNew();
    // Filled with 7 so that a failed call can be seen to leave the rectangle untouched.
    EngRect out{7, 7, 7, 7};
    EXPECT_EQ(0, textLayoutRegionBounds(layout, 1, 0, &out));
    layout->letters = letterListNew(letterNew());
    EXPECT_EQ(0, textLayoutRegionBounds(layout, 1, 0, &out));
    EXPECT_EQ(7, +out.left);

    listAppend(layout->letters, letterWithRegions({lineRegion(0, 0), lineRegion(40, -10)}));
    listAppend(layout->letters, letterWithRegions({lineRegion(-20, 30)}));
    ASSERT_EQ(1, textLayoutRegionBounds(layout, 1, 0, &out));
    // The first paths run from x 0 to 10 at y 0, 40 to 50 at y -10 and -20 to -10 at y 30. The
    // letter without regions adds nothing.
    EXPECT_EQ(-20, +out.left);
    EXPECT_EQ(-10, +out.top);
    EXPECT_EQ(50, +out.right);
    EXPECT_EQ(30, +out.bottom);
    // With 0 as the second argument the second paths are measured. They lie 100 lower, so -10 and
    // 30 become 90 and 130.
    ASSERT_EQ(1, textLayoutRegionBounds(layout, 0, 0, &out));
    EXPECT_EQ(90, +out.top);
    EXPECT_EQ(130, +out.bottom);
    // No region has the four corner markers.
    EXPECT_EQ(0, textLayoutRegionBounds(layout, 1, 1, &out));
    EXPECT_EQ(0, letterRegionBounds(nullptr, 1, 0, &out));
    textLayoutFree(layout);
}

TEST(TextBlockTest, RegionParamMaxima)
{
    // No maximum below is -1, so an output still at -1 was not written.
    float v5 = -1, v4 = -1, v3 = -1, v1 = -1;
    TouchObject* noParts = touchObjectNew();
    noParts->extra = touchExtraNew();
    noParts->extra->values[8] = 99; // not counted: no part
    TextLetter* l = letterWithRegions({noParts, lineRegion(0, 0)});
    // Neither region counts: one has an extra but no part, the other a part but no extra.
    EXPECT_EQ(0, letterRegionParamMax(l, &v5, &v4, &v3, &v1));
    EXPECT_EQ(-1.0f, v5);

    TouchObject* a = lineRegion(0, 0);
    a->extra = touchExtraNew();
    TouchObject* b = lineRegion(0, 0);
    b->extra = touchExtraNew();
    // The nine middle values follow the first four; fifth, fourth, third and first of them.
    const float av[] = {1, 0, 7, 2, 5};
    const float bv[] = {3, 0, -1, 6, 4};
    for (int i = 0; i < 5; ++i) {
        a->extra->values[4 + i] = av[i];
        b->extra->values[4 + i] = bv[i];
    }
    listAppend(l->regions, a);
    listAppend(l->regions, b);
    ASSERT_EQ(1, letterRegionParamMax(l, &v5, &v4, &v3, &v1));
    // Each maximum is taken on its own, so the results mix regions: 5 and 7 come from a, 6 and 3
    // from b. The second of the five values has no output.
    EXPECT_EQ(5.0f, v5);
    EXPECT_EQ(6.0f, v4);
    EXPECT_EQ(7.0f, v3);
    EXPECT_EQ(3.0f, v1);
    letterFree(l);
    EXPECT_EQ(0, letterRegionParamMax(nullptr, &v5, &v4, &v3, &v1));
}

TEST(TextBlockTest, RegionHitsOverLettersAndLayout)
{
    TouchObject* far = lineRegion(0, 40);
    TouchObject* near = lineRegion(0, 0);
    TextLetter* first = letterWithRegions({lineRegion(100, 100)});
    TextLetter* second = letterWithRegions({far, near});
    TextLayout* layout = textLayoutNew();
    layout->letters = letterListNew(first);
    listAppend(layout->letters, second);

    TextLetter* letter = reinterpret_cast<TextLetter*>(1);
    DualPathNode* node = reinterpret_cast<DualPathNode*>(1);
    // The point is 0.5 away from the line at y = 0, within the tolerance of 1. An outline lies on
    // the same line, but the node reported is the marker.
    EXPECT_EQ(near, textLayoutHitNode(layout, pt(5, 0.5f), 1, &letter, &node));
    EXPECT_EQ(second, letter);
    EXPECT_EQ(listNth(near->markers, nullptr, 0), node);
    // A miss clears both outs.
    EXPECT_EQ(nullptr, textLayoutHitNode(layout, pt(5, 20), 1, &letter, &node));
    EXPECT_EQ(nullptr, letter);
    EXPECT_EQ(nullptr, node);

    EXPECT_EQ(far, textLayoutHitGroup(layout, pt(5, 40), 1));
    EXPECT_EQ(nullptr, textLayoutHitGroup(layout, pt(5, 20), 1));
    EXPECT_EQ(far, letterHitGroup(second, pt(5, 40), 1));
    EXPECT_EQ(nullptr, letterHitGroup(first, pt(5, 40), 1));
    // The node output may be null when the caller needs just the region.
    EXPECT_EQ(near, letterHitNode(second, pt(5, 0), 1, nullptr));

    // On an empty list or a miss, the outs stay as they were.
    TouchObject* region = reinterpret_cast<TouchObject*>(1);
    node = reinterpret_cast<DualPathNode*>(1);
    ItemList* empty = letterListNew(nullptr);
    // Unlike textLayoutHitNode, which clears its outputs on a miss, the list functions do not
    // write them, so a caller must test the result first.
    EXPECT_EQ(nullptr, letterListHitNode(empty, pt(5, 0), 1, &region, &node));
    EXPECT_EQ(reinterpret_cast<TouchObject*>(1), region);
    EXPECT_EQ(reinterpret_cast<DualPathNode*>(1), node);
    EXPECT_EQ(nullptr, letterListHitGroup(empty, pt(5, 0), 1, &region));
    EXPECT_EQ(reinterpret_cast<TouchObject*>(1), region);
    letterListFree(empty, freeLetter);
    EXPECT_EQ(second, letterListHitNode(layout->letters, pt(5, 40), 1, &region, &node));
    EXPECT_EQ(far, region);
    EXPECT_EQ(second, letterListHitGroup(layout->letters, pt(5, 0), 1, &region));
    EXPECT_EQ(near, region);
    textLayoutFree(layout);
    EXPECT_EQ(nullptr, textLayoutHitGroup(nullptr, pt(0, 0), 1));
}

TEST(TextBlockTest, OutlinePointHits)
{
    TextLetter* l = letterWith(box(0, 0, 10, 10), box(20, 0, 10, 10));
    listAppend(l->outlines, box(40, 0, 10, 10));
    PathNode* node = reinterpret_cast<PathNode*>(1);
    // The corner at (50, 10) is 0.3 and 0.2 away, about 0.36 in a straight line, so it is within
    // 0.5.
    PathPoint* p = letterHitOutlinePoint(l, pt(50.3f, 10.2f), 0.5f, &node);
    PathNode* third = static_cast<PathNode*>(listNth(l->outlines, nullptr, 1));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(third, node);
    // The result points into the path's own array and is valid only as long as that path is.
    EXPECT_EQ(&third->path->points[2], p);
    // Between the points of a side: no stored point is hit; the node is cleared.
    EXPECT_EQ(nullptr, letterHitOutlinePoint(l, pt(45, 10), 0.5f, &node));
    EXPECT_EQ(nullptr, node);

    PathNode* second = static_cast<PathNode*>(listNth(l->second, nullptr, 0));
    p = letterHitSecondPoint(l, pt(20, 0), 0.5f, &node);
    EXPECT_EQ(second, node);
    EXPECT_EQ(&second->path->points[0], p);
    // A corner of the first outline lies at (0, 0), but this search looks at second nodes only.
    EXPECT_EQ(nullptr, letterHitSecondPoint(l, pt(0, 0), 0.5f, &node));

    // The segment hit finds a side of the first box and of no other.
    EXPECT_EQ(listNth(l->outlines, nullptr, 0), letterFirstHitOutline(l, pt(5, 10.2f), 0.5f));
    EXPECT_EQ(third, letterFirstHitOutline(l, pt(45, 0), 0.5f));
    EXPECT_EQ(nullptr, letterFirstHitOutline(l, pt(15, 5), 0.5f));
    EXPECT_EQ(nullptr, letterFirstHitOutline(nullptr, pt(15, 5), 0.5f));
    letterFree(l);
}
