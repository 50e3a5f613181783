/*
 * Tests a pick (a point with tolerance, a region, a rectangle or a colour) against the strokes of
 * an artwork tree, and optionally marks what it hits. A walk goes from design to group, object,
 * contour and stroke, where artStrokeHit decides by the pick's flags. The ArtPick is both input
 * and result: hits raise its count and set its hit stroke and contour, and the levels above add
 * themselves as the calls return. The return value steers the walk, since a parent stops at the
 * first child that returns 1. Marking variants return 1 only with ART_PICK_FIRST, so without it
 * they reach the remaining children too.
 */
#include "artwork/artpick.h"

#include "artwork/artgeom.h"
#include "artwork/artring.h"
#include "engine/geometry/lines.h"
#include "engine/geometry/polygon.h"

#include <vector>

// ---- One stroke ----

static bool pointPasses(PointF p, const ArtPick* pick)
{
    // The tolerance box is square and its edges count: x 10 with tolerance 2 accepts 8 to 12. When
    // both flags are set, the point test is used and the region is ignored.
    if (pick->flags & ART_PICK_POINT)
        return pick->x - pick->tolerance <= p.x && p.x <= pick->x + pick->tolerance &&
               pick->y - pick->tolerance <= p.y && p.y <= pick->y + pick->tolerance;
    if (pick->flags & ART_PICK_REGION) {
        const PointF* region = static_cast<const PointF*>(artPointsData(pick->region, ART_POINTS_FLOAT));
        return region && geomPointInPolygonExact(region, pick->region->count, p) == 1;
    }
    return false;
}

// A null matrix leaves the point as it is, which is how the fixed box opts out of the stroke's
// transform.
static PointF mapped(PointF p, const Matrix3F* matrix)
{
    if (matrix)
        geomTransformPointH(&p, &p, matrix);
    return p;
}

// Gathers the stroke's handles first, then reports the first one that passes, not the nearest, so
// the order of the pushes decides between overlapping handles. pick->index changes only on a hit.
int32_t artStrokePickControl(const ArtPoints* points, int32_t type, ArtPick* pick, const Matrix3F* matrix)
{
    if (!pick)
        return 0;
    const PointF* p = static_cast<const PointF*>(artStrokePointsData(points, type, ART_POINTS_FLOAT));
    const int32_t n = p ? artStrokePointsCount(points, type, ART_POINTS_FLOAT) : 0;
    // ART_PICK_ENDS narrows point picks only; a region pick still tests the full set of handles.
    const bool ends = (pick->flags & ART_PICK_POINT) && (pick->flags & ART_PICK_ENDS);
    // Candidates in test order, each with the index it reports.
    std::vector<std::pair<PointF, int32_t>> tested;
    // The type must be settled for this point count before the switch, because the box cases read
    // p[0] and p[1], and the elliptic arc p[2] and p[3], with no test of n there.
    type = artShapeTypeFor(type, n);
    switch (type) {
    case ART_POLYLINE:
    case ART_CURVE:
    case ART_ARC:
    case ART_BSPLINE:
    case ART_PINNED_BSPLINE:
        if (ends) {
            if (n > 0) {
                tested.push_back({p[0], 0});
                tested.push_back({p[n - 1], n - 1});
            }
        } else
            for (int32_t i = 0; i < n; ++i)
                tested.push_back({p[i], i});
        break;
    case ART_RECTANGLE:
    case ART_ELLIPSE:
    case ART_FIXED_BOX:
    case ART_ELLIPTIC_ARC: {
        const Matrix3F* m = type == ART_FIXED_BOX ? nullptr : matrix;
        if (!(type == ART_ELLIPTIC_ARC && ends)) {
            // Two opposite corners give four handles, numbered around the box. With p[0] = (0,0)
            // and p[1] = (10,5), handle 1 is (10,0), handle 2 is p[1] and handle 3 is (0,5), so
            // these numbers are not control point indices.
            const PointF corners[4] = {
                {p[0].x, p[0].y}, {p[1].x, p[0].y}, {p[1].x, p[1].y}, {p[0].x, p[1].y}};
            for (int32_t i = 0; i < 4; ++i)
                tested.push_back({mapped(corners[i], m), i});
        }
        // The arc's two end points follow the corners as handles 4 and 5, and keep those numbers
        // when the corners are left out.
        if (type == ART_ELLIPTIC_ARC) {
            tested.push_back({ends ? p[2] : mapped(p[2], m), 4});
            tested.push_back({ends ? p[3] : mapped(p[3], m), 5});
        }
        break;
    }
    default:
        break;
    }
    for (const auto& candidate : tested)
        if (pointPasses(candidate.first, pick)) {
            pick->index = candidate.second;
            return 1;
        }
    return 0;
}

// Gives an outline only for a display of float points; otherwise the result is null with count 0,
// and callers use that zero to skip the geometry.
static const PointF* displayOf(const ArtStroke* stroke, int32_t* count)
{
    *count = 0;
    if (stroke->displayKind != ART_POINTS_FLOAT || !stroke->display || !stroke->display->points)
        return nullptr;
    *count = stroke->display->count;
    return static_cast<const PointF*>(stroke->display->points);
}

// One test is applied, chosen in the order point, line, inside, colour, rectangle, region; further
// mode flags are ignored. Only the point, line and region tests set pick->index.
int32_t artStrokeHit(ArtStroke* stroke, ArtPick* pick)
{
    if (!stroke || !pick)
        return 0;
    int32_t d = 0;
    const PointF* display = displayOf(stroke, &d);
    const uint16_t flags = pick->flags;
    if (flags & ART_PICK_POINT)
        return artStrokePickControl(stroke->points, stroke->type, pick, &stroke->matrix);
    if (flags & ART_PICK_LINE) {
        for (int32_t i = 0; i + 1 < d; ++i)
            if (geomNearSegment(display[i].x, display[i].y, display[i + 1].x, display[i + 1].y, pick->x,
                                pick->y, pick->tolerance)) {
                // The hit is a segment of the display outline, so its number is converted to the
                // control numbering before it is reported.
                int32_t index = i;
                artStrokeSegmentToControl(stroke, &index);
                pick->index = index;
                return 1;
            }
        return 0;
    }
    if (flags & ART_PICK_INSIDE)
        return d > 0 && geomPointInPolygonExact(display, d, PointF{pick->x, pick->y}) == 1;
    if (flags & ART_PICK_COLOUR)
        return stroke->colour == pick->colour;
    // The outline is tested as open, so the edge from last point back to first does not count.
    if (flags & ART_PICK_RECT)
        return d > 0 && artPolylineTouchesRect(stroke->display, &pick->rect, 0) != 0;
    if (flags & ART_PICK_REGION)
        return artStrokePickControl(stroke->points, stroke->type, pick, &stroke->matrix);
    return 0;
}

static bool inRect(PointF p, const RectF* r)
{
    return r->left <= p.x && p.x <= r->right && r->top <= p.y && p.y <= r->bottom;
}

static bool segmentTouches(PointF a, PointF b, const RectF* r)
{
    if (inRect(a, r) || inRect(b, r))
        return true;
    // With both ends outside, the segment can still pass through. For the rectangle (0,0)-(10,10),
    // the segment (-5,5)-(15,5) is found at the right edge. The modulo joins the last corner to
    // the first.
    const PointF corners[4] = {
        {r->left, r->top}, {r->right, r->top}, {r->right, r->bottom}, {r->left, r->bottom}};
    PointF at;
    for (int32_t i = 0; i < 4; ++i)
        if (geomIntersectSegments(&a, &b, &corners[i], &corners[(i + 1) % 4], &at) == 0)
            return true;
    return false;
}

// Returns the touching segment's number counted from 1, so 0 can mean none. With four points the
// open segments are 1 to 3 and the closing one is 4. A rectangle lying wholly inside the outline
// touches nothing and gives 0.
int32_t artPolylineTouchesRect(const ArtPoints* points, const RectF* rect, int32_t closed)
{
    const PointF* p = static_cast<const PointF*>(artPointsData(points, ART_POINTS_FLOAT));
    if (!p || !rect)
        return 0;
    const int32_t n = points->count;
    for (int32_t i = 0; i + 1 < n; ++i)
        if (segmentTouches(p[i], p[i + 1], rect))
            return i + 1;
    if (closed && n > 0 && segmentTouches(p[n - 1], p[0], rect))
        return n;
    return 0;
}

// ---- Contours ----

// 1 when (x, y) lies inside the display outlines of all the contour's strokes taken together.
static bool insideWhole(ArtContour* contour, const ArtPick* pick)
{
    std::vector<const PointF*> rings;
    std::vector<int32_t> counts;
    artEachChild(contour, false, [&](ArtStroke* stroke) {
        int32_t d = 0;
        const PointF* display = displayOf(stroke, &d);
        if (display) {
            rings.push_back(display);
            counts.push_back(d);
        }
        // False keeps the walk going, so the rings of the remaining strokes are collected as well.
        return false;
    });
    return !rings.empty() && geomPointInRings(rings.data(), counts.data(), static_cast<int32_t>(rings.size()),
                                              PointF{pick->x, pick->y}) == 1;
}

// Visits the contour's strokes in the pick's direction; every counted hit becomes the hit stroke
// and, with mark, gets how. 1 at the first hit with ART_PICK_FIRST, else whether any hit was
// counted.
static int32_t pickStrokes(ArtContour* contour, ArtPick* pick, bool mark, int32_t how)
{
    // The count is not reset here and runs on across contours, so the result compares it with its
    // value on entry: from 3 to 5 means this contour was hit.
    const int32_t before = pick->hitCount;
    ArtStroke* stopped =
        artEachChild(contour, (pick->flags & ART_PICK_BACKWARDS) != 0, [&](ArtStroke* stroke) {
            if (!artStrokeHit(stroke, pick))
                return false;
            // hitStroke still holds the previous hit, possibly from an earlier call, so a repeated
            // pick can move past the stroke it found last. This must be tested before hitStroke is
            // overwritten below.
            if ((pick->flags & ART_PICK_SKIP_HIT) && stroke == pick->hitStroke)
                return false;
            pick->hitCount++;
            pick->hitStroke = stroke;
            pick->hitContour = contour;
            if (mark)
                artStrokeSetMark(stroke, how);
            return (pick->flags & ART_PICK_FIRST) != 0;
        });
    if (stopped)
        return 1;
    return pick->hitCount > before;
}

int32_t artContourPick(ArtContour* contour, ArtPick* pick)
{
    if (!contour || !pick || contour->count <= 0 || !contour->first)
        return 0;
    // A solid contour hit as a whole counts as all its strokes, with the first standing for them.
    // If the whole test fails, the strokes are still tried one by one.
    if ((pick->flags & ART_PICK_INSIDE) && (contour->flags & ART_CONTOUR_SOLID) &&
        insideWhole(contour, pick)) {
        pick->hitCount += contour->count;
        pick->hitStroke = contour->first;
        pick->hitContour = contour;
        return 1;
    }
    return pickStrokes(contour, pick, false, 0);
}

// The first child for which pickChild returns 1 ends the walk; the record then notes itself with
// note and the result is 1.
template <class P, class F, class N>
static int32_t pickChildren(P* parent, ArtPick* pick, F pickChild, N note)
{
    if (!parent || !pick)
        return 0;
    const bool backwards = (pick->flags & ART_PICK_BACKWARDS) != 0;
    if (!artEachChild(parent, backwards, [&](ArtChild<P>* child) { return pickChild(child) == 1; }))
        return 0;
    // Runs after the child has returned, so hit records are filled from the innermost level
    // outwards.
    note();
    return 1;
}

int32_t artObjectPick(ArtObject* object, ArtPick* pick)
{
    return pickChildren(
        object, pick, [&](ArtContour* c) { return artContourPick(c, pick); },
        [&] { pick->hitObject = object; });
}

int32_t artGroupPick(ArtGroup* group, ArtPick* pick)
{
    return pickChildren(
        group, pick, [&](ArtObject* o) { return artObjectPick(o, pick); }, [&] { pick->hitGroup = group; });
}

int32_t artDesignPick(ArtDesign* design, ArtPick* pick)
{
    return pickChildren(
        design, pick, [&](ArtGroup* g) { return artGroupPick(g, pick); }, [] {});
}

// ---- Marks ----

int32_t artStrokeSetMark(ArtStroke* stroke, int32_t how)
{
    if (!stroke)
        return 0;
    // A value of how other than these three leaves the mark unchanged.
    if (how == ART_MARK_CLEAR)
        stroke->mark = 0;
    else if (how == ART_MARK_SET)
        stroke->mark = 1;
    else if (how == ART_MARK_TOGGLE)
        stroke->mark = stroke->mark ? 0 : 1;
    return 0;
}

// how arrives as the address of an int32_t, so callers must pass a pointer to exactly that type.
static int markVisitor(ArtStroke* stroke, void* how)
{
    return artStrokeSetMark(stroke, *static_cast<int32_t*>(how));
}

int32_t artContourSetMark(ArtContour* contour, int32_t how)
{
    return artContourForEachStroke(contour, markVisitor, &how);
}

int32_t artObjectSetMark(ArtObject* object, int32_t how)
{
    return artObjectForEachStroke(object, markVisitor, &how);
}

int32_t artGroupSetMark(ArtGroup* group, int32_t how)
{
    return artGroupForEachStroke(group, markVisitor, &how);
}

int32_t artDesignSetMark(ArtDesign* design, int32_t how)
{
    return artDesignForEachStroke(design, markVisitor, &how);
}

int32_t artContourPickMark(ArtContour* contour, ArtPick* pick, int32_t how)
{
    if (!contour || !pick || contour->count <= 0 || !contour->first)
        return 0;
    const int32_t result = pickStrokes(contour, pick, true, how);
    // Without ART_PICK_FIRST this returns 0 even after marking, so the parents go on to the other
    // contours. Their notes are then not run: hitObject and hitGroup stay as they were, and
    // hitCount shows whether anything was hit.
    return (pick->flags & ART_PICK_FIRST) ? result : 0;
}

int32_t artObjectPickMark(ArtObject* object, ArtPick* pick, int32_t how)
{
    return pickChildren(
        object, pick, [&](ArtContour* c) { return artContourPickMark(c, pick, how); },
        [&] { pick->hitObject = object; });
}

int32_t artGroupPickMark(ArtGroup* group, ArtPick* pick, int32_t how)
{
    return pickChildren(
        group, pick, [&](ArtObject* o) { return artObjectPickMark(o, pick, how); },
        [&] { pick->hitGroup = group; });
}

int32_t artDesignPickMark(ArtDesign* design, ArtPick* pick, int32_t how)
{
    return pickChildren(
        design, pick, [&](ArtGroup* g) { return artGroupPickMark(g, pick, how); }, [] {});
}

// Marks every child that pickChild finds hit with setMark; with ART_PICK_FIRST stops after the
// first and returns 1.
template <class P, class F, class M>
static int32_t markHitChildren(P* parent, ArtPick* pick, int32_t how, F pickChild, M setMark)
{
    if (!parent || !pick)
        return 0;
    const bool backwards = (pick->flags & ART_PICK_BACKWARDS) != 0;
    return artEachChild(parent, backwards, [&](ArtChild<P>* child) {
               if (pickChild(child) != 1)
                   return false;
               // The whole child is marked, including strokes that the pick itself did not hit. It
               // happens once per child, so a toggle flips each stroke a single time.
               setMark(child, how);
               return (pick->flags & ART_PICK_FIRST) != 0;
           }) != nullptr;
}

int32_t artObjectPickMarkContours(ArtObject* object, ArtPick* pick, int32_t how)
{
    return markHitChildren(
        object, pick, how, [&](ArtContour* c) { return artContourPick(c, pick); }, artContourSetMark);
}

int32_t artGroupPickMarkContours(ArtGroup* group, ArtPick* pick, int32_t how)
{
    // Adds no note of its own, so hitObject is not set on this path, while artContourPick still
    // sets the hit stroke and contour.
    return pickChildren(
        group, pick, [&](ArtObject* o) { return artObjectPickMarkContours(o, pick, how); }, [] {});
}

int32_t artDesignPickMarkContours(ArtDesign* design, ArtPick* pick, int32_t how)
{
    return pickChildren(
        design, pick, [&](ArtGroup* g) { return artGroupPickMarkContours(g, pick, how); }, [] {});
}

int32_t artGroupPickMarkObjects(ArtGroup* group, ArtPick* pick, int32_t how)
{
    // artObjectPick stops at its first hit contour, which is enough to mark the object, so
    // hitCount does not cover its later contours.
    return markHitChildren(
        group, pick, how, [&](ArtObject* o) { return artObjectPick(o, pick); }, artObjectSetMark);
}

int32_t artDesignPickMarkObjects(ArtDesign* design, ArtPick* pick, int32_t how)
{
    return pickChildren(
        design, pick, [&](ArtGroup* g) { return artGroupPickMarkObjects(g, pick, how); }, [] {});
}

int32_t artDesignPickMarkGroups(ArtDesign* design, ArtPick* pick, int32_t how)
{
    // artGroupPick notes the hit object and group before the group is marked; without
    // ART_PICK_FIRST, the last group hit in walk order remains recorded.
    return markHitChildren(
        design, pick, how, [&](ArtGroup* g) { return artGroupPick(g, pick); }, artGroupSetMark);
}
