/*
 * Exercises cutting, pruning, joining, splitting, reversing, merging and recolouring on small
 * artwork trees. The tests compare child order, counts, parent links and result codes, and check
 * that refused calls leave their input unchanged. Ownership is followed throughout: a moved child
 * is freed with its new parent, and calls that take the address of a pointer may free the record
 * and null that pointer. Points are mostly runs along the x axis, so an x value tells which stroke
 * and index a point came from.
 */
#include "artwork/artedit.h"
#include "artwork/artpick.h"

#include "artfixture.h"
#include "engine/areas/tests/failing_alloc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// The run from 10 with 4 points is x = 10, 11, 12, 13, so it cannot be confused with a run from 0
// in a joined result.
std::vector<PointF> line(int32_t from, int32_t count)
{
    std::vector<PointF> points;
    for (int32_t i = 0; i < count; ++i)
        points.push_back(PointF{static_cast<float>(from + i), 0});
    return points;
}

// Takes a vector, so the expected runs of a test can also be its input. Unlike the fixture's maker
// it does not compute the box of the points. The copy is skipped for an empty vector, whose data
// pointer may be null.
ArtStroke* strokeFrom(const std::vector<PointF>& points)
{
    ArtStroke* s = artStrokeNew();
    s->type = ART_POLYLINE;
    s->points = artPointsNew(ART_POINTS_FLOAT, static_cast<int32_t>(points.size()));
    if (!points.empty())
        memcpy(s->points->points, points.data(), points.size() * sizeof(PointF));
    return s;
}

// ---- Cut and prune ----

TEST(ArtEdit, CutMovesTheMarkedStrokesOfAContour)
{
    ArtStroke* a = makeSquare(0, 0, 1);
    ArtStroke* b = makeSquare(5, 5, 1);
    ArtStroke* c = makeSquare(9, 9, 1);
    ArtContour* contour = makeContour({a, b, c});
    artContourFlatten(contour, 16);
    contour->current = b;
    b->mark = 1;
    ArtContour* cut = nullptr;
    EXPECT_EQ(artContourCutMarked(contour, &cut), 0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(strokesOf(cut), (std::vector<ArtStroke*>{b}));
    EXPECT_EQ(b->parent, cut);
    EXPECT_EQ(strokesOf(contour), (std::vector<ArtStroke*>{a, c}));
    EXPECT_EQ(contour->current, a) << "the removed current stroke falls back to the first";
    // The boxes must follow the move: the cut contour holds only the square from 5 to 6, and the
    // rest still reaches 10 through the square at 9.
    EXPECT_FLOAT_EQ(cut->box.left, 5);
    EXPECT_FLOAT_EQ(contour->box.right, 10);
    artContourFree(cut);
    // The pointer still holds the address of the contour just freed, so the call has to overwrite
    // it with null when no stroke is marked. Result 3 means nothing marked, 1 a contour without
    // strokes.
    EXPECT_EQ(artContourCutMarked(contour, &cut), 3);
    EXPECT_EQ(cut, nullptr);
    artContourFree(contour);
    ArtContour* empty = artContourNew();
    EXPECT_EQ(artContourCutMarked(empty, &cut), 1);
    artContourFree(empty);
}

TEST(ArtEdit, CuttingAWholeContourFreesItInTheObject)
{
    ArtStroke* a = makeSquare(0, 0, 1);
    ArtStroke* b = makeSquare(5, 5, 1);
    ArtContour* contour = makeContour({a, b});
    ArtObject* object = makeObject({contour});
    object->current = contour;
    // Marking the object marks the strokes below it, so the cut takes both and leaves the contour
    // empty. The object itself survives without children and is freed separately from the cut
    // part.
    artObjectSetMark(object, ART_MARK_SET);
    ArtObject* cut = nullptr;
    EXPECT_EQ(artObjectCutMarked(object, &cut), 0);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(object->count, 0);
    EXPECT_EQ(object->first, nullptr);
    ASSERT_EQ(cut->count, 1);
    EXPECT_EQ(strokesOf(cut->first), (std::vector<ArtStroke*>{a, b}));
    artObjectFree(cut);
    artObjectFree(object);
}

TEST(ArtEdit, CuttingADesignWithNothingMarkedLeavesItAlone)
{
    ArtStroke* a = makeSquare(0, 0, 1);
    ArtDesign* design = makeDesign({makeGroup({makeObject({makeContour({a})})})});
    // A value other than null shows that the call writes the result even when it cuts nothing.
    ArtDesign* cut = reinterpret_cast<ArtDesign*>(1);
    EXPECT_EQ(artDesignCutMarked(design, &cut), 3);
    EXPECT_EQ(cut, nullptr);
    EXPECT_EQ(design->count, 1);
    EXPECT_EQ(design->first->first->first->first, a);
    // One marked stroke is the whole content of the tree, so its contour, object and group all
    // become empty with it. The cut design has its own chain of group, object and contour down to
    // the same stroke.
    a->mark = 1;
    EXPECT_EQ(artDesignCutMarked(design, &cut), 0);
    EXPECT_EQ(design->count, 0) << "the emptied group is freed, the design kept";
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->magic, kArtDesignMagic);
    EXPECT_EQ(cut->first->first->first->first, a);
    artDesignFree(cut);
    artDesignFree(design);
}

TEST(ArtEdit, PruneFreesEmptiedContainersUpToTheDesign)
{
    ArtStroke* kept = makeSquare(0, 0, 1);
    ArtObject* withEmpty = makeObject({artContourNew(), makeContour({kept}), artContourNew()});
    // Every level has something to prune: empty contours beside a filled one, an object with
    // nothing but an empty contour, and a group whose object has no contours.
    ArtGroup* group = makeGroup({withEmpty, makeObject({artContourNew()})});
    ArtDesign* design = makeDesign({group, makeGroup({artObjectNew()})});
    artDesignPrune(&design);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->count, 1);
    EXPECT_EQ(group->count, 1);
    EXPECT_EQ(withEmpty->count, 1);
    EXPECT_EQ(withEmpty->first->first, kept);
    // The stroke is taken out of its contour before it is freed, so that the list does not keep a
    // dangling child for the second prune.
    artContourRemove(withEmpty->first, kept);
    artStrokeFree(kept);
    artDesignPrune(&design);
    EXPECT_EQ(design, nullptr) << "a design left without groups is freed";
}

// ---- Strokes ----

TEST(ArtEdit, JoinKeepsTheHeadOfAAndTheTailOfB)
{
    struct Case {
        const char* what;
        int32_t a, b;
        int32_t result;
        std::vector<PointF> expected;
    };
    // A keeps its points up to and including index a, where -1 stands for its last point, and B
    // adds its points from index b on. With a = 0 and b = 3 that gives x = 0 and 13. An index b
    // equal to B's count, here 4, is allowed and adds nothing; 5 is refused with 2.
    const Case cases[] = {
        {"A's last point on", -1, 1, 0, {{0, 0}, {1, 0}, {2, 0}, {11, 0}, {12, 0}, {13, 0}}},
        {"from A's first point", 0, 3, 0, {{0, 0}, {13, 0}}},
        {"B's end appends nothing", 1, 4, 0, {{0, 0}, {1, 0}}},
        {"a below -1", -2, 0, 2, line(0, 3)},
        {"a at A's count", 3, 0, 2, line(0, 3)},
        {"b beyond B", 0, 5, 2, line(0, 3)},
        {"b negative", 0, -1, 2, line(0, 3)},
    };
    for (const Case& c : cases) {
        ArtStroke* a = strokeFrom(line(0, 3));
        ArtStroke* b = strokeFrom(line(10, 4));
        EXPECT_EQ(artStrokeJoin(a, c.a, b, c.b), c.result) << c.what;
        EXPECT_EQ(controlPointsOf(a), c.expected) << c.what;
        EXPECT_EQ(controlPointsOf(b), line(10, 4));
        artStrokeFree(a);
        artStrokeFree(b);
    }
    EXPECT_EQ(artStrokeJoin(nullptr, 0, nullptr, 0), 1);
}

TEST(ArtEdit, JoinOfAStrokeWithItselfCopiesBeforeGrowing)
{
    ArtStroke* a = strokeFrom(line(0, 4));
    // Source and target share one set of points. The tail from index 1 must be read before that
    // set is replaced, and four points plus three give seven.
    EXPECT_EQ(artStrokeJoin(a, -1, a, 1), 0);
    EXPECT_EQ(controlPointsOf(a),
              (std::vector<PointF>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 0}, {2, 0}, {3, 0}}));
    artStrokeFree(a);
}

TEST(ArtEdit, FailedJoinLeavesAUnchanged)
{
    ArtStroke* a = strokeFrom(line(0, 3));
    ArtStroke* b = strokeFrom(line(10, 4));
    // Makes the join run out of memory. A may change only after its new points have been obtained,
    // so result 3 has to come with all three old points in place.
    allocFailAfter(1);
    EXPECT_EQ(artStrokeJoin(a, -1, b, 0), 3);
    allocFailAfter(0);
    EXPECT_EQ(controlPointsOf(a), line(0, 3)) << "A keeps its points";
    artStrokeFree(a);
    artStrokeFree(b);
}

TEST(ArtEdit, SplitSharesThePointAtTheIndex)
{
    ArtStroke* s = strokeFrom(line(0, 5));
    s->colour = 7;
    ArtStroke* tail = nullptr;
    // Index 2 of five points gives x = 0, 1, 2 and x = 2, 3, 4: the shared point keeps the two
    // strokes connected.
    EXPECT_EQ(artStrokeSplit(s, 2, &tail), 0);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(controlPointsOf(s), line(0, 3));
    EXPECT_EQ(controlPointsOf(tail), line(2, 3));
    EXPECT_EQ(tail->colour, 7);
    artStrokeFree(tail);
    // The first split left three points, so index 2 is now the last one and no tail would remain.
    // Index 0 is refused likewise, since the head would be a single point, and the tail pointer is
    // set to null.
    EXPECT_EQ(artStrokeSplit(s, 2, &tail), 2) << "at count - 1";
    EXPECT_EQ(artStrokeSplit(s, 0, &tail), 1);
    EXPECT_EQ(tail, nullptr);
    artStrokeFree(s);
    ArtStroke* five = strokeFrom(line(0, 5));
    EXPECT_EQ(artStrokeSplit(five, 4, &tail), 2);
    EXPECT_EQ(controlPointsOf(five), line(0, 5));
    artStrokeFree(five);
}

TEST(ArtEdit, ContourReverseReversesStrokesAndPoints)
{
    ArtStroke* a = strokeFrom({{0, 0}, {1, 0}});
    ArtStroke* b = strokeFrom({{1, 0}, {2, 2}});
    ArtContour* contour = makeContour({a, b});
    contour->current = a;
    // Both the stroke order and the points in each stroke turn round, so the strokes still meet at
    // (1, 0). The path now runs from (2, 2) to (0, 0), and the current stroke stays the same
    // record.
    EXPECT_EQ(artContourReverse(contour), 0);
    EXPECT_EQ(strokesOf(contour), (std::vector<ArtStroke*>{b, a}));
    EXPECT_EQ(controlPointsOf(b), (std::vector<PointF>{{2, 2}, {1, 0}}));
    EXPECT_EQ(controlPointsOf(a), (std::vector<PointF>{{1, 0}, {0, 0}}));
    EXPECT_EQ(contour->count, 2);
    EXPECT_EQ(contour->current, a);
    EXPECT_EQ(a->parent, contour);
    artContourFree(contour);
}

// ---- Contours and designs ----

TEST(ArtEdit, MergeSplicesBBeforeACurrentStroke)
{
    ArtStroke* a1 = makeSquare(0, 0, 1);
    ArtStroke* a2 = makeSquare(0, 0, 1);
    ArtStroke* b1 = makeSquare(0, 0, 1);
    ArtStroke* b2 = makeSquare(0, 0, 1);
    ArtContour* a = makeContour({a1, a2});
    ArtContour* b = makeContour({b1, b2});
    a->current = a2;
    b->current = b2;
    // The boxes are set by hand to values unlike those of the squares, so the right edge 6 can
    // come only from uniting the two boxes.
    a->box = RectF{0, 0, 1, 1};
    b->box = RectF{5, 5, 6, 6};
    EXPECT_EQ(artContourMerge(a, b), 0);
    // B's strokes are taken as a ring starting at its current one, hence b2 before b1, and put in
    // front of A's current stroke a2.
    EXPECT_EQ(strokesOf(a), (std::vector<ArtStroke*>{a1, b2, b1, a2}));
    EXPECT_EQ(a->count, 4);
    EXPECT_EQ(b->count, 0);
    EXPECT_EQ(b->first, nullptr);
    EXPECT_EQ(b1->parent, a);
    EXPECT_FLOAT_EQ(a->box.right, 6);
    EXPECT_EQ(artContourMerge(a, a), 1) << "a self merge";
    EXPECT_EQ(a->count, 4);
    artContourFree(a);
    artContourFree(b);
}

TEST(ArtEdit, SplitMovesTheTailToAnEmptyContour)
{
    ArtStroke* s[4];
    for (auto& stroke : s)
        stroke = makeSquare(0, 0, 1);
    ArtContour* a = makeContour({s[0], s[1], s[2], s[3]});
    ArtContour* b = artContourNew();
    ArtContour* full = makeContour({makeSquare(0, 0, 1)});
    // The refusals come first, while the source still has its four strokes: the target must be
    // empty and not the source, and the stroke must belong to the source.
    EXPECT_EQ(artContourSplit(a, s[2], full), 1) << "into a contour that holds strokes";
    EXPECT_EQ(artContourSplit(a, s[2], a), 1);
    EXPECT_EQ(artContourSplit(full, s[2], b), 1) << "a stroke of another contour";
    EXPECT_EQ(artContourSplit(a, s[2], b), 0);
    EXPECT_EQ(strokesOf(a), (std::vector<ArtStroke*>{s[0], s[1]}));
    EXPECT_EQ(strokesOf(b), (std::vector<ArtStroke*>{s[2], s[3]}));
    EXPECT_EQ(b->current, s[2]);
    EXPECT_EQ(s[3]->parent, b);
    EXPECT_EQ(full->count, 1);
    artContourFree(a);
    artContourFree(b);
    artContourFree(full);
}

TEST(ArtEdit, DesignMergeMovesGroupsAndFreesB)
{
    ArtGroup* g1 = makeGroup({});
    ArtGroup* g2 = makeGroup({});
    ArtGroup* g3 = makeGroup({});
    ArtDesign* a = makeDesign({g1});
    ArtDesign* b = makeDesign({g2, g3});
    // Merging a design with itself is refused, as it would otherwise free the design it had just
    // filled. In the real merge B's pointer becomes null, and freeing A is then enough for all
    // three groups.
    EXPECT_EQ(artDesignMerge(a, &a), 1);
    EXPECT_EQ(artDesignMerge(a, &b), 0);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(a->count, 3);
    EXPECT_EQ(artGroupNext(g1), g2);
    EXPECT_EQ(g3->parent, a);
    artDesignFree(a);
}

// ---- Colours ----

TEST(ArtEdit, ColoursAreSetDownFromRecordsWithChildren)
{
    ArtStroke* s = makeSquare(0, 0, 1);
    ArtObject* empty = artObjectNew();
    ArtGroup* group = makeGroup({makeObject({makeContour({s})}), empty});
    artObjectSetColor(empty, 5);
    EXPECT_EQ(empty->colour, 0) << "an object without contours keeps even its own colour";
    // The colour passes from the group down to the stroke, but the branch without contours is
    // skipped. Only the colour index is set; the red component shows that RGB is not derived from
    // it here.
    artGroupSetColor(group, 6);
    EXPECT_EQ(group->colour, 6);
    EXPECT_EQ(group->first->colour, 6);
    EXPECT_EQ(s->colour, 6);
    EXPECT_EQ(empty->colour, 0);
    EXPECT_EQ(s->red, 0) << "RGB stays";
    artGroupFree(group);
}

TEST(ArtEdit, RemapTakesTheNearestEntryOfTheNewPalette)
{
    ArtStroke* dark = makeSquare(0, 0, 1);
    ArtStroke* light = makeSquare(0, 0, 1);
    ArtStroke* darker = makeSquare(0, 0, 1);
    ArtDesign* design = makeDesign({makeGroup({makeObject({makeContour({dark, light, darker})})})});
    const uint8_t rgb[3][3] = {{30, 20, 10}, {240, 250, 230}, {2, 2, 2}};
    for (int i = 0; i < 3; ++i)
        memcpy(design->palette + 3 * (i + 3), rgb[i], 3);
    dark->colour = 3;
    light->colour = 4;
    darker->colour = 5;
    // All entries are black except entry 1, which is white. The colours 3 and 5 are nearest to
    // black and take index 0, the first of the equal entries; the light colour 4 takes index 1.
    uint8_t palette[768] = {};
    memset(palette + 3, 255, 3);
    EXPECT_EQ(artDesignRemapPalette(design, 1, palette), 0);
    EXPECT_EQ(dark->colour, 0) << "the first of the equal black entries";
    EXPECT_EQ(darker->colour, 0);
    EXPECT_EQ(light->colour, 1);
    EXPECT_EQ(light->red, 255);
    EXPECT_EQ(design->colourCount, 2);
    EXPECT_EQ(design->palette[3], 255) << "the new palette becomes the design's";

    // The design's entry 0 now differs from the same entry of the array passed in, so the later
    // checks can tell which palette was read. Mode 0 copies the design's palette out.
    design->palette[0] = 9;
    uint8_t out[768] = {};
    artDesignRemapPalette(design, 0, out);
    EXPECT_EQ(out[0], 9);
    artDesignRemapPalette(design, 2, palette);
    EXPECT_EQ(dark->colour, 0);
    EXPECT_EQ(dark->red, 9) << "mode 2 takes RGB from the design's own palette";
    EXPECT_EQ(design->colourCount, 2);
    artDesignFree(design);
}

} // namespace
