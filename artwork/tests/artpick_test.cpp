/*
 * Checks which artwork a pick finds and what it reports. A test builds strokes or a tree with the
 * fixture makers, fills an ArtPick with flags, a point and a tolerance, then reads the return
 * value and the result fields of that same record. Because the record is both input and output, a
 * new query starts from a fresh pickAt unless an earlier result is meant to steer it. Strokes are
 * flattened before a line or inside pick is expected to hit. The last tests use picks to set marks
 * on strokes or on the containers around them.
 */
#include "artwork/artpick.h"

#include "artfixture.h"

#include <gtest/gtest.h>

namespace
{

ArtPick pickAt(uint16_t flags, float x, float y, float tolerance)
{
    // Value-initialised so that fields a test leaves alone, such as region or hitStroke, do not
    // hold garbage.
    ArtPick pick{};
    pick.flags = flags;
    pick.x = x;
    pick.y = y;
    pick.tolerance = tolerance;
    return pick;
}

struct HitCase {
    const char* what;
    uint8_t type;
    // A view that does not own its points. The backing array lives as long as the braced cases
    // array, so do not assign a list to this field later.
    std::initializer_list<PointF> points;
    uint16_t flags;
    PointF at;
    float tolerance;
    int32_t hit;
    int32_t index; // -1: not checked
};

TEST(ArtPick, ControlPointTestsByStrokeType)
{
    // The tolerance spans a square with inclusive edges: (12, 8) is off by exactly 2 on both axes
    // and still hits, though its distance is about 2.83. Box shapes are tested by four corners
    // made from two points, numbered (0,0), (10,0), (10,10), (0,10), which makes (0,10) index 3.
    // An elliptical arc counts those corners as 0 to 3, so its end point, the fourth stored point,
    // is index 5.
    const HitCase cases[] = {
        {"within the box", ART_POLYLINE, {{12, 8}}, ART_PICK_POINT, {10, 10}, 2, 1, 0},
        {"just outside", ART_POLYLINE, {{12.5f, 10}}, ART_PICK_POINT, {10, 10}, 2, 0, -1},
        {"middle vertex", ART_POLYLINE, {{0, 0}, {5, 5}, {10, 0}}, ART_PICK_POINT, {5, 5}, 1, 1, 1},
        {"ends only miss the middle",
         ART_POLYLINE,
         {{0, 0}, {5, 5}, {10, 0}},
         ART_PICK_POINT | ART_PICK_ENDS,
         {5, 5},
         1,
         0,
         -1},
        {"ends only hit the last",
         ART_CURVE,
         {{0, 0}, {5, 5}, {10, 0}},
         ART_PICK_POINT | ART_PICK_ENDS,
         {10, 0},
         1,
         1,
         2},
        {"ends only on an empty stroke", ART_POLYLINE, {}, ART_PICK_POINT | ART_PICK_ENDS, {0, 0}, 1, 0, -1},
        {"rectangle corner", ART_RECTANGLE, {{0, 0}, {10, 10}}, ART_PICK_POINT, {0, 10}, 1, 1, 3},
        {"fixed box corner", ART_FIXED_BOX, {{0, 0}, {10, 10}}, ART_PICK_POINT, {10, 10}, 1, 1, 2},
        {"elliptical arc end",
         ART_ELLIPTIC_ARC,
         {{0, 0}, {10, 10}, {10, 5}, {5, 0}},
         ART_PICK_POINT,
         {5, 0},
         0.5f,
         1,
         5},
        {"elliptical arc ends only skip corners",
         ART_ELLIPTIC_ARC,
         {{0, 0}, {10, 10}, {10, 5}, {5, 0}},
         ART_PICK_POINT | ART_PICK_ENDS,
         {0, 0},
         0.5f,
         0,
         -1},
        // Too few points for the shape: tested as the points it has.
        {"rectangle of one point", ART_RECTANGLE, {{4, 4}}, ART_PICK_POINT, {4, 4}, 1, 1, 0},
        {"elliptical arc of two points", ART_ELLIPTIC_ARC, {{0, 0}, {9, 9}}, ART_PICK_POINT, {9, 9}, 1, 1, 1},
        {"ellipse without points", ART_ELLIPSE, {}, ART_PICK_POINT, {0, 0}, 100, 0, -1},
    };
    for (const HitCase& c : cases) {
        ArtStroke* s = makeStroke(c.type, c.points);
        ArtPick pick = pickAt(c.flags, c.at.x, c.at.y, c.tolerance);
        // pickAt leaves index at 0, which would pass for a hit on point 0 even if nothing wrote
        // the field. No case expects -7.
        pick.index = -7;
        EXPECT_EQ(artStrokeHit(s, &pick), c.hit) << c.what;
        if (c.index >= 0) {
            EXPECT_EQ(pick.index, c.index) << c.what;
        }
        artStrokeFree(s);
    }
}

TEST(ArtPick, BoxCornersFollowTheMatrix)
{
    ArtStroke* s = makeStroke(ART_ELLIPSE, {{0, 0}, {10, 10}});
    // Shifts x by 100, so corner 1 moves from (10,0) to (110,0). The second query at the old place
    // must miss, which proves that the raw points are not tested.
    s->matrix.m02 = 100;
    ArtPick pick = pickAt(ART_PICK_POINT, 110, 0, 2);
    EXPECT_EQ(artStrokeHit(s, &pick), 1);
    EXPECT_EQ(pick.index, 1);
    pick = pickAt(ART_PICK_POINT, 10, 0, 2);
    EXPECT_EQ(artStrokeHit(s, &pick), 0);
    artStrokeFree(s);
}

TEST(ArtPick, RegionTestTakesControlPointsInsideThePolygon)
{
    ArtStroke* s = makeStroke(ART_POLYLINE, {{50, 50}, {5, 5}});
    ArtPoints* region = artPointsNew(ART_POINTS_FLOAT, 4);
    // Four points are enough: the polygon is not closed by repeating the first one. Point 0 of the
    // stroke at (50,50) lies outside and point 1 at (5,5) inside, hence index 1.
    const PointF square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    artPointsPut(region, ART_POINTS_FLOAT, square, 0, 4, ART_POINTS_FLOAT);
    ArtPick pick{};
    pick.flags = ART_PICK_REGION;
    pick.region = region;
    EXPECT_EQ(artStrokeHit(s, &pick), 1);
    EXPECT_EQ(pick.index, 1);
    // The test frees the region itself, as the pick merely points to it. The pointer is cleared
    // next so that the following query cannot read freed memory.
    artPointsFree(region, ART_POINTS_FLOAT);
    pick.region = nullptr;
    EXPECT_EQ(artStrokeHit(s, &pick), 0) << "no region, no hit";
    artStrokeFree(s);
}

TEST(ArtPick, LineTestReportsTheControlPointOfTheSegment)
{
    ArtStroke* s = makeStroke(ART_PINNED_BSPLINE, {{0, 0}, {10, 20}, {20, 0}, {30, 20}, {40, 0}});
    artStrokeFlatten(s, 16);
    const std::vector<PointF> d = displayPointsOf(s);
    // Stops the test before d[13] and d[14] are read from a shorter array. The control point
    // expected below also depends on this division of the curve.
    ASSERT_EQ(d.size(), 34u);
    // Halfway along display segment 13.
    ArtPick pick = pickAt(ART_PICK_LINE, (d[13].x + d[14].x) / 2, (d[13].y + d[14].y) / 2, 0.001f);
    EXPECT_EQ(artStrokeHit(s, &pick), 1);
    EXPECT_EQ(pick.index, 3);
    // No control point has y above 20 and a B-spline stays within the hull of its control points,
    // so y = 50 is at least 30 away.
    pick = pickAt(ART_PICK_LINE, 20, 50, 1);
    EXPECT_EQ(artStrokeHit(s, &pick), 0);
    // (5,0) lies exactly on this line, so the miss can come only from the absent display points.
    ArtStroke* unflattened = makeStroke(ART_POLYLINE, {{0, 0}, {10, 0}});
    pick = pickAt(ART_PICK_LINE, 5, 0, 1);
    EXPECT_EQ(artStrokeHit(unflattened, &pick), 0) << "the line test needs display points";
    artStrokeFree(s);
    artStrokeFree(unflattened);
}

TEST(ArtPick, FirstSetFlagDecidesAlone)
{
    ArtStroke* s = makeSquare(0, 0, 10);
    artStrokeFlatten(s, 16);
    s->colour = 4;
    // This query and the next are mirror images. Here inside holds and the colour differs, which
    // rules out needing both tests; there the colour matches and inside fails, which rules out
    // accepting either.
    ArtPick pick = pickAt(ART_PICK_INSIDE | ART_PICK_COLOUR, 5, 5, 0);
    pick.colour = 9;
    EXPECT_EQ(artStrokeHit(s, &pick), 1) << "inside decides before the colour";
    pick = pickAt(ART_PICK_INSIDE | ART_PICK_COLOUR, 50, 5, 0);
    pick.colour = 4;
    EXPECT_EQ(artStrokeHit(s, &pick), 0) << "outside decides although the colour matches";
    pick = pickAt(ART_PICK_COLOUR, 0, 0, 0);
    pick.colour = 4;
    EXPECT_EQ(artStrokeHit(s, &pick), 1);
    // With a tolerance of 100 the corner at (0,0) would be hit if a point test ran by default.
    pick = pickAt(0, 0, 0, 100);
    EXPECT_EQ(artStrokeHit(s, &pick), 0) << "no test, no hit";
    artStrokeFree(s);
}

TEST(ArtPick, RectangleTouchCountsSegmentsFromOne)
{
    ArtPoints* line = artPointsNew(ART_POINTS_FLOAT, 4);
    const PointF points[4] = {{-10, -10}, {-10, 5}, {30, 5}, {30, -10}};
    artPointsPut(line, ART_POINTS_FLOAT, points, 0, 4, ART_POINTS_FLOAT);
    // Segment 1 runs down x = -10, left of the rectangle. Segment 2 follows y = 5 from x = -10 to
    // 30 and passes through it, so the result is 2; 0 is kept for no contact.
    const RectF rect{0, 0, 10, 10};
    EXPECT_EQ(artPolylineTouchesRect(line, &rect, 0), 2) << "crosses with both ends outside";
    // Covers y from -25 to -15, while the closing segment lies at y = -10, so the result is 0
    // whether the line is closed or not.
    const RectF inner{-5, -25, 5, -15};
    EXPECT_EQ(artPolylineTouchesRect(line, &inner, 0), 0);
    EXPECT_EQ(artPolylineTouchesRect(line, &inner, 1), 0);
    // Straddles y = -10, where the last argument adds a segment from (30,-10) back to (-10,-10).
    // It follows three drawn segments and so is number 4.
    const RectF onClosing{0, -12, 2, -8};
    EXPECT_EQ(artPolylineTouchesRect(line, &onClosing, 1), 4)
        << "the closing segment counts as the point count";
    const RectF around{-20, -20, 40, 40};
    EXPECT_EQ(artPolylineTouchesRect(line, &around, 0), 1) << "a segment wholly inside";
    artPointsFree(line, ART_POINTS_FLOAT);
}

// A contour of an outer and an inner square, flattened, solid for inside picks.
ArtContour* frame(ArtStroke** outer, ArtStroke** inner)
{
    *outer = makeSquare(0, 0, 30);
    *inner = makeSquare(10, 10, 10);
    ArtContour* c = makeContour({*outer, *inner});
    artContourFlatten(c, 16);
    // Assigns the whole field, so any other contour flag is replaced rather than kept.
    c->flags = ART_CONTOUR_GLYPH;
    return c;
}

TEST(ArtPick, SolidContoursTakeThePointInsideAsAWhole)
{
    ArtStroke *outer, *inner;
    ArtContour* c = frame(&outer, &inner);
    // (5,5) is within the outer square, 0 to 30, but outside the inner one, 10 to 20. The count of
    // 2 is the number of strokes in the contour, and the first stroke is the one reported.
    ArtPick pick = pickAt(ART_PICK_INSIDE, 5, 5, 0);
    EXPECT_EQ(artContourPick(c, &pick), 1);
    EXPECT_EQ(pick.hitCount, 2) << "the whole contour counts";
    EXPECT_EQ(pick.hitStroke, outer);
    EXPECT_EQ(pick.hitContour, c);
    // Inside the hole: not inside the whole, so each square is tested and both contain the point.
    pick = pickAt(ART_PICK_INSIDE, 15, 15, 0);
    EXPECT_EQ(artContourPick(c, &pick), 1);
    EXPECT_EQ(pick.hitCount, 2);
    // Both squares hit in list order and the later hit replaces the earlier one, which leaves the
    // inner square.
    EXPECT_EQ(pick.hitStroke, inner);
    artContourFree(c);
}

TEST(ArtPick, DirectionStopAndSkipChooseTheReportedHit)
{
    ArtStroke* a = makeSquare(0, 0, 10);
    ArtStroke* b = makeSquare(0, 0, 10);
    ArtStroke* c = makeSquare(0, 0, 10);
    ArtContour* contour = makeContour({a, b, c});
    // The three squares are identical and all match, so only the walking order and the flags
    // decide which one is reported. Going backwards, c comes first.
    ArtPick pick = pickAt(ART_PICK_POINT | ART_PICK_FIRST | ART_PICK_BACKWARDS, 0, 0, 1);
    EXPECT_EQ(artContourPick(contour, &pick), 1);
    EXPECT_EQ(pick.hitStroke, c);
    EXPECT_EQ(pick.hitCount, 1);
    // The record is reused here because ART_PICK_SKIP_HIT reads hitStroke as input: a is passed
    // over and b is the next match.
    pick.flags = ART_PICK_POINT | ART_PICK_FIRST | ART_PICK_SKIP_HIT;
    pick.hitStroke = a;
    pick.hitCount = 0;
    EXPECT_EQ(artContourPick(contour, &pick), 1);
    EXPECT_EQ(pick.hitStroke, b) << "the next hit after the one already found";
    // Without ART_PICK_FIRST the walk goes on to the end. The return value stays 1 for three hits,
    // so the number must be read from hitCount.
    pick = pickAt(ART_PICK_POINT, 0, 0, 1);
    EXPECT_EQ(artContourPick(contour, &pick), 1);
    EXPECT_EQ(pick.hitCount, 3);
    EXPECT_EQ(pick.hitStroke, c);
    artContourFree(contour);
}

TEST(ArtPick, FirstHitStopsTheWalkAndRecordsTheContainers)
{
    ArtStroke* a = makeSquare(0, 0, 10);
    ArtStroke* b = makeSquare(0, 0, 10);
    ArtContour* one = makeContour({makeSquare(50, 50, 1), a});
    ArtContour* two = makeContour({b});
    ArtObject* object = makeObject({one, two});
    ArtGroup* group = makeGroup({object});
    // The group put in front holds just a square at (90,90), as the first contour starts with one
    // at (50,50). The walk must pass misses at both levels before it records a and its containers.
    ArtDesign* design = makeDesign({makeGroup({makeObject({makeContour({makeSquare(90, 90, 1)})})}), group});
    // b would match as well, but it lies in the second contour. A hitCount of 1 shows that the
    // walk ended at a.
    ArtPick pick = pickAt(ART_PICK_POINT | ART_PICK_FIRST, 0, 0, 1);
    EXPECT_EQ(artDesignPick(design, &pick), 1);
    EXPECT_EQ(pick.hitCount, 1);
    EXPECT_EQ(pick.hitStroke, a);
    EXPECT_EQ(pick.hitContour, one);
    EXPECT_EQ(pick.hitObject, object);
    EXPECT_EQ(pick.hitGroup, group);
    pick = pickAt(ART_PICK_POINT, 70, 70, 1);
    EXPECT_EQ(artDesignPick(design, &pick), 0);
    EXPECT_EQ(pick.hitStroke, nullptr);
    artDesignFree(design);
}

TEST(ArtPick, SetMarkClearsSetsAndToggles)
{
    ArtStroke* s = makeSquare(0, 0, 1);
    artStrokeSetMark(s, ART_MARK_TOGGLE);
    EXPECT_EQ(s->mark, 1);
    artStrokeSetMark(s, ART_MARK_TOGGLE);
    EXPECT_EQ(s->mark, 0);
    // A mode other than clear, set or toggle leaves the mark as it is. It is tried from 0 here and
    // from 1 below, since one start alone could not tell "unchanged" from "cleared" or "set".
    artStrokeSetMark(s, 3);
    EXPECT_EQ(s->mark, 0);
    artStrokeSetMark(s, ART_MARK_SET);
    artStrokeSetMark(s, 3);
    EXPECT_EQ(s->mark, 1);
    artStrokeSetMark(s, ART_MARK_CLEAR);
    EXPECT_EQ(s->mark, 0);
    artStrokeFree(s);
}

TEST(ArtPick, PickMarkMarksEveryHitOrTheFirst)
{
    ArtStroke* a = makeSquare(0, 0, 10);
    ArtStroke* b = makeSquare(100, 100, 10);
    ArtStroke* c = makeSquare(0, 0, 5);
    ArtContour* one = makeContour({a, b});
    ArtContour* two = makeContour({c});
    ArtObject* object = makeObject({one, two});
    ArtDesign* design = makeDesign({makeGroup({object})});
    ArtPick pick = pickAt(ART_PICK_POINT, 0, 0, 1);
    // Returns 0 although two strokes are hit, while the call with ART_PICK_FIRST below returns 1.
    // Use hitCount to learn whether anything was hit.
    EXPECT_EQ(artDesignPickMark(design, &pick, ART_MARK_SET), 0);
    EXPECT_EQ(pick.hitCount, 2);
    // Packs the marks into decimal digits, a in the ones, b in the tens and c in the hundreds: 101
    // means a and c are marked and b is not.
    EXPECT_EQ(a->mark + b->mark * 10 + c->mark * 100, 101);
    // Without this a would still be marked, and the toggle below would clear it instead of setting
    // it.
    artDesignSetMark(design, ART_MARK_CLEAR);
    pick = pickAt(ART_PICK_POINT | ART_PICK_FIRST, 0, 0, 1);
    EXPECT_EQ(artObjectPickMark(object, &pick, ART_MARK_TOGGLE), 1);
    EXPECT_EQ(a->mark + b->mark * 10 + c->mark * 100, 1);
    EXPECT_EQ(pick.hitContour, one);
    EXPECT_EQ(pick.hitObject, object);
    artDesignFree(design);
}

TEST(ArtPick, WholeContainersAreMarkedWhenHit)
{
    ArtStroke* a = makeSquare(0, 0, 10);
    ArtStroke* b = makeSquare(100, 100, 10);
    ArtStroke* c = makeSquare(300, 300, 10);
    ArtStroke* d = makeSquare(0, 0, 2);
    ArtObject* first = makeObject({makeContour({a, b}), makeContour({c})});
    ArtObject* second = makeObject({makeContour({d})});
    ArtGroup* group = makeGroup({first, second});
    ArtDesign* design = makeDesign({group});
    // One digit per stroke, from a in the ones to d in the thousands, so a single number shows
    // exactly which strokes are marked. The marks are cleared between steps to keep one call's
    // result out of the next.
    auto marks = [&] { return a->mark + b->mark * 10 + c->mark * 100 + d->mark * 1000; };

    ArtPick pick = pickAt(ART_PICK_POINT, 0, 0, 1);
    // Only a has a corner at (0,0) in this object, yet b is marked too because it shares the
    // contour: 1 + 10 = 11.
    artObjectPickMarkContours(first, &pick, ART_MARK_SET);
    EXPECT_EQ(marks(), 11) << "the hit contour wholly, not the other";
    artDesignSetMark(design, ART_MARK_CLEAR);

    pick = pickAt(ART_PICK_POINT, 0, 0, 1);
    // a brings in the whole first object, 111, and d the second, 1000.
    artGroupPickMarkObjects(group, &pick, ART_MARK_SET);
    EXPECT_EQ(marks(), 1111) << "both objects were hit";
    artDesignSetMark(design, ART_MARK_CLEAR);

    pick = pickAt(ART_PICK_POINT | ART_PICK_FIRST | ART_PICK_BACKWARDS, 0, 0, 1);
    EXPECT_EQ(artDesignPickMarkObjects(design, &pick, ART_MARK_SET), 1);
    EXPECT_EQ(marks(), 1000) << "the last object first, then stop";
    artDesignSetMark(design, ART_MARK_CLEAR);

    pick = pickAt(ART_PICK_POINT, 300, 300, 1);
    // Only c is near (300,300), but the group holds both objects, so all four strokes are marked.
    // The contour call below uses the same point and marks c alone.
    artDesignPickMarkGroups(design, &pick, ART_MARK_SET);
    EXPECT_EQ(marks(), 1111);
    artDesignSetMark(design, ART_MARK_CLEAR);

    pick = pickAt(ART_PICK_POINT, 300, 300, 1);
    artDesignPickMarkContours(design, &pick, ART_MARK_SET);
    EXPECT_EQ(marks(), 100);
    artDesignFree(design);
}

} // namespace
