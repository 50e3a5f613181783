/*
 * Turns the objects of a design into one list of element records and writes it to a file. An
 * export starts by fixing the origin, then converts each object into a list of its own, adds a
 * travel from the last sewn point to the object's entry and joins the two in sewing order. Within
 * an object each part goes to a converter chosen by its type, with a plain run of its stitches as
 * the fallback. The finished list is measured before it is written. The same stitch points also
 * feed the hull that can be sewn as an outline ahead of the objects.
 */
#include "artwork/outline/recexport.h"

#include "artwork/outline/recbuild.h"
#include "artwork/outline/recfill.h"
#include "artwork/outline/recnodes.h"
#include "artwork/outline/recparams.h"
#include "engine/geometry/hull.h"
#include "engine/geometry/outlinewalk.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/resample.h"
#include "engine/records/design.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/path.h"
#include "engine/records/rect.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// The distance, in point units (20 is 2 mm), within which a stitch end still counts as lying on an
// outline's end.
constexpr float kNear = 20.0f;
// Drops the top two bits of a point's kind before it is compared: 0xAB becomes 0x2B, which is 43.
constexpr uint8_t kKindMask = 0x3F;
constexpr uint8_t kClosingKind = 43;

// A record list under construction; freed unless released.
struct RecList {
    CircNode* head = nullptr;
    int count = 0;
    ~RecList() { recListFree(&head); }
    // Moves everything into the other list.
    bool joinInto(RecList* target)
    {
        // An empty list joins successfully, so a step that added no records is not taken for a
        // failure.
        if (count == 0)
            return true;
        return recListJoin(&target->head, &target->count, &head, &count) == 0;
    }
    // The cast relies on the list node being the start of the record. The result is null for an
    // empty list.
    OutlineRecord* first() const { return reinterpret_cast<OutlineRecord*>(head); }
};

float distance(const PathPoint& a, const PathPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Points of a resampled travel as one run line of the second kind (no colour mark).
int recExportRunPoints(RecList* list, const PathPoint* points, int n)
{
    OutlineRecord header;
    recInitLine(&header);
    header.marks |= kRecSecondLine;
    return recAppendRun(&list->head, &list->count, points, n, nullptr, nullptr, &header);
}

// A straight travel resampled at the step; 0 also when nothing needed to be added.
int recExportTravel(RecList* list, const PathPoint& from, const PathPoint& to, float step)
{
    const PathPoint ends[2] = {PathPoint{from.x, from.y, 0, 0}, PathPoint{to.x, to.y, 0, 0}};
    int32_t n = 0;
    PathPoint* points = geomResampleOutline(0, ends, 2, step, 0.0f, 0, 42, &n);
    if (!points)
        return 1;
    const int rc = recExportRunPoints(list, points, n);
    std::free(points);
    return rc;
}

// The design's longest travel stitch.
float travelStep(DesignRecord* design)
{
    const StitchParams* p = designParamsForType(design, 2054);
    const float l = p ? p->maxStitchLength : 120.0f;
    // The comparison is written so that zero, negative and NaN lengths all end at 120. The result
    // is both the resampling step and the longest gap left without a travel between two parts, so
    // it must stay positive.
    return l >= 0.01f ? l : 120.0f;
}

// Whether the stitch paths of the part hold any point.
bool hasStitchPoints(ObjectPart* part)
{
    if (!part || !part->paths)
        return false;
    for (Path* p = static_cast<Path*>(listFirst(part->paths, pathIsStitchPath)); p;
         p = static_cast<Path*>(listNext(part->paths, pathIsStitchPath)))
        if (p->points && p->count > 0)
            return true;
    return false;
}

// Generic converter: all stitch paths of the part as one run line.
bool genericPart(ObjectPart* part, RecList* list, PathPoint* entry, PathPoint* exit)
{
    int colour = 0;
    if (!recPartEnds(part, nullptr, entry, exit, &colour))
        return false;
    std::vector<PathPoint> all;
    for (Path* p = static_cast<Path*>(listFirst(part->paths, pathIsStitchPath)); p;
         p = static_cast<Path*>(listNext(part->paths, pathIsStitchPath)))
        if (p->points)
            all.insert(all.end(), p->points, p->points + p->count);
    if (all.empty())
        return false;
    OutlineRecord header;
    recInitLine(&header);
    if (part->type == 2054 || part->type == 2082)
        header.marks |= kRecSecondLine;
    recMarkColour(&header, colour);
    return recAppendRun(&list->head, &list->count, all.data(), static_cast<int>(all.size()), entry, exit,
                        &header) == 0;
}

// Line converter: the object's outline as the run, oriented and started by the stitches' ends.
bool linePart(EngObject* object, ObjectPart* part, RecList* list, PathPoint* entry, PathPoint* exit)
{
    int colour = 0;
    if (!recPartEnds(part, nullptr, entry, exit, &colour))
        return false;
    PathNode* node = nodeListFirstLive(object->outlines);
    if (!node || !node->path || !node->path->points || node->path->count < 1)
        return false;
    const Path* outline = node->path;
    if (outline->type < 1005 || outline->type > 1010)
        return false;
    // For these two types, two neighbouring points that both have a nonzero kind rule the outline
    // out, and the stitches are used instead.
    if (outline->type == 1007 || outline->type == 1008)
        for (int i = 0; i + 1 < outline->count; ++i)
            if (outline->points[i].kind != 0 && outline->points[i + 1].kind != 0)
                return false;
    Path* flat = pathTypeIsShape(outline->type) ? pathFlatten(outline) : nullptr;
    const Path* use = flat ? flat : outline;
    if (!use || !use->points || use->count < 1) {
        pathFree(flat);
        return false;
    }
    std::vector<PathPoint> points(use->points, use->points + use->count);
    pathFree(flat);
    // A closed outline has no start of its own, so the ring is cut at the point nearest the entry.
    // Both of its ends then lie there, and the test below passes only if the exit is near that
    // point too.
    if (pathTypeIsClosed(outline->type)) {
        PathPoint nearest{};
        int32_t segment = 0;
        if (geomNearestOnOutline(1, static_cast<int32_t>(points.size()), points.data(), &nearest, &segment,
                                 *entry) < 0)
            return false;
        int32_t n = 0;
        PathPoint* ring = geomOutlineStartAt(points.data(), static_cast<int32_t>(points.size()), nearest, &n);
        if (!ring)
            return false;
        points.assign(ring, ring + n);
        std::free(ring);
    }
    const PathPoint first = points.front(), last = points.back();
    // An outline from x 0 to 500 with entry 495 and exit 10 fails the first test (495 from the
    // first point) but passes the second (5 and 10), so it is reversed and starts at 500. The
    // first test wins when both could hold.
    if (distance(*entry, first) <= kNear) {
        if (distance(*exit, last) > kNear)
            return false;
    } else if (distance(*entry, last) <= kNear && distance(*exit, first) <= kNear) {
        geomReversePoints10(points.data(), static_cast<int32_t>(points.size()));
    } else {
        return false;
    }
    OutlineRecord header;
    recInitLine(&header);
    // recFromParams works on a copy, so the object's own parameters stay as they are.
    StitchParams params = part->params;
    recFromParams(&header, &params, nullptr);
    // Set or cleared outright, whatever recFromParams left in the marks, because the part's type
    // alone decides it here.
    if (part->type == 2082)
        header.marks |= kRecSecondLine;
    else
        header.marks &= static_cast<uint8_t>(~kRecSecondLine);
    recMarkColour(&header, colour);
    return recAppendRun(&list->head, &list->count, points.data(), static_cast<int>(points.size()), entry,
                        exit, &header) == 0;
}

// A copy of the node's points, shapes expanded.
bool nodePoints(const PathNode* node, std::vector<PathPoint>* out)
{
    if (!node || !node->path || !node->path->points || node->path->count < 1)
        return false;
    Path* flat = pathTypeIsShape(node->path->type) ? pathFlatten(node->path) : nullptr;
    const Path* use = flat ? flat : node->path;
    if (use && use->points && use->count > 0)
        out->assign(use->points, use->points + use->count);
    pathFree(flat);
    return !out->empty();
}

// The four-point corner guide of a two-side fill, in its outlines or its second list.
const Path* cornerGuide(EngObject* object)
{
    for (ItemList* list : {object->outlines, object->refNodes})
        for (PathNode* n = static_cast<PathNode*>(listFirst(list, nodeIsLive)); n;
             n = static_cast<PathNode*>(listNext(list, nodeIsLive)))
            if (n->path && n->path->type == 1003 && n->path->count == 4 && n->path->points)
                return n->path;
    return nullptr;
}

// Two-side converter: the first two outlines as the sides of one fill record.
bool twoSidePart(EngObject* object, ObjectPart* part, RecList* list, PathPoint* entry, PathPoint* exit)
{
    int colour = 0;
    if (!recPartEnds(part, nullptr, entry, exit, &colour))
        return false;
    // Found before the walk below begins. Both walk the object's outlines, and listNext is given
    // no current item, so one walk inside the other could lose its place.
    const Path* guide = cornerGuide(object);
    if (!guide)
        return false;
    std::vector<PathPoint> sides[2];
    int found = 0;
    for (PathNode* n = static_cast<PathNode*>(listFirst(object->outlines, nodeIsLive)); n && found < 2;
         n = static_cast<PathNode*>(listNext(object->outlines, nodeIsLive))) {
        // Corner guides may stand among the outlines and are passed over; they are not sides.
        // Outlines after the second side are not looked at.
        if (n->path && n->path->type == 1003)
            continue;
        if (!nodePoints(n, &sides[found]))
            return false;
        ++found;
    }
    if (found < 2)
        return false;
    OutlineRecord header;
    recInitFill(&header);
    StitchParams params = part->params;
    recFromParams(&header, &params, nullptr);
    recMarkColour(&header, colour);
    const PathPoint corners[4] = {guide->points[0], guide->points[1], guide->points[2], guide->points[3]};
    return recAppendFill(&list->head, &list->count, sides[0].data(), static_cast<int>(sides[0].size()),
                         sides[1].data(), static_cast<int>(sides[1].size()), corners, entry, exit,
                         &header) == 0;
}

// The caller skips kPartNoStitches and goes on, while kPartFailed ends the export.
enum PartResult { kPartDone, kPartNoStitches, kPartFailed };

// The converter for the type fills a private list, so a failed attempt leaves nothing in the
// caller's list. Entry and exit may be written by a failed attempt, but the fallback sets them
// again.
PartResult recExportPart(EngObject* object, ObjectPart* part, RecList* list, PathPoint* entry,
                         PathPoint* exit)
{
    if (!hasStitchPoints(part))
        return kPartNoStitches;
    RecList own;
    bool done = false;
    switch (part->type) {
    case 2002:
    case 2003: {
        // Column kinds go as fill areas; they succeed when they added records.
        OutlineRecord header;
        recInitFill(&header);
        StitchParams params = part->params;
        recFromParams(&header, &params, nullptr);
        recExportFillArea(&own.head, &own.count, &header, part, object, entry, exit);
        // The returned number cannot decide this: 1 means a missing argument as well as one row or
        // travel point made.
        done = own.count > 0;
        break;
    }
    case 2018:
    case 2027:
        done = recExportFillPart(&own.head, &own.count, object, part, nullptr, entry, exit) == 0;
        break;
    case 2034:
    case 2082:
        done = linePart(object, part, &own, entry, exit);
        break;
    case 2042:
        done = twoSidePart(object, part, &own, entry, exit);
        break;
    default:
        break;
    }
    if (!done) {
        // recListFree gets only the head, so the count has to be reset by hand before the fallback
        // appends to the same list.
        recListFree(&own.head);
        own.count = 0;
        done = genericPart(part, &own, entry, exit);
    }
    if (!done)
        return kPartFailed;
    return own.joinInto(list) ? kPartDone : kPartFailed;
}

bool isUnderlayType(int type)
{
    return type == 2046 || type == 2047 || type == 2048;
}

// The records of one object with the first point it sews and the last. kPartNoStitches when the
// object has no stitch point at all.
PartResult recExportObject(EngObject* object, float step, RecList* list, PathPoint* entry, PathPoint* exit)
{
    ObjectPart* primary = object->primary;
    ObjectPart* secondary = object->secondary;
    if (primary && secondary && (primary->type == 2018 || primary->type == 2027) &&
        isUnderlayType(secondary->type) && hasStitchPoints(primary)) {
        RecList own;
        if (recExportFillPart(&own.head, &own.count, object, primary, secondary, entry, exit) == 0)
            return own.joinInto(list) ? kPartDone : kPartFailed;
    }
    RecList own;
    PathPoint secondEntry{}, secondExit{};
    PartResult second =
        secondary ? recExportPart(object, secondary, &own, &secondEntry, &secondExit) : kPartNoStitches;
    if (second == kPartFailed)
        return kPartFailed;
    RecList main;
    PathPoint mainEntry{}, mainExit{};
    PartResult prim =
        primary ? recExportPart(object, primary, &main, &mainEntry, &mainExit) : kPartNoStitches;
    if (prim == kPartFailed)
        return kPartFailed;
    if (second == kPartNoStitches && prim == kPartNoStitches)
        return kPartNoStitches;
    // With one part sewn, its ends are the object's ends. With both, the object starts where the
    // secondary part starts and ends where the primary part ends.
    if (second == kPartNoStitches) {
        *entry = mainEntry;
        *exit = mainExit;
    } else if (prim == kPartNoStitches) {
        *entry = secondEntry;
        *exit = secondExit;
    } else {
        *entry = secondEntry;
        *exit = mainExit;
        // A gap of up to one travel stitch is left to be sewn directly. With a step of 120, a gap
        // of 100 adds nothing and a gap of 300 gets a travel run.
        if (distance(secondExit, mainEntry) > step) {
            RecList travel;
            if (recExportTravel(&travel, secondExit, mainEntry, step) != 0)
                return kPartFailed;
            // Must come before the joins, while the heads of the two lists are still the first
            // travel record and the first record of the main part.
            recMoveColourMark(travel.first(), main.first());
            if (!travel.joinInto(&own))
                return kPartFailed;
        }
    }
    // The order of the two joins is the sewing order: secondary part and travel, then primary
    // part.
    if (!own.joinInto(list) || !main.joinInto(list))
        return kPartFailed;
    return kPartDone;
}

// Whether the object's last stitch path ends in marked points that hold the closing mark.
bool endsWithClosingMark(EngObject* object)
{
    Path* last = nullptr;
    if (!objFindStitchEnds(object, nullptr, nullptr, &last, nullptr) || !last)
        return false;
    // Only the unbroken tail of nonzero kinds counts. Masked kinds ending 0, 43, 5 give true; 43,
    // 0 gives false, because the plain point stops the search first.
    for (int i = last->count - 1; i >= 0; --i) {
        const uint8_t kind = last->points[i].kind & kKindMask;
        if (kind == 0)
            return false;
        if (kind == kClosingKind)
            return true;
    }
    return false;
}

// The record carries the mark alone and no points, so it adds nothing to the box in
// measureRecords.
int recExportCloseMark(RecList* list)
{
    OutlineRecord header;
    recInitLine(&header);
    header.marks |= kRecClosingMark;
    return recAppendRun(&list->head, &list->count, nullptr, 0, nullptr, nullptr, &header);
}

// The file keeps points within kCndMaxCoordinate of the centre of their box (the codec centres
// them): 0 when they fit, else kRecExportTooWide or kRecExportTooHigh.
int measureRecords(const RecList& list)
{
    bool any = false;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    auto add = [&](OutlinePoint p) {
        minX = !any || p.x < minX ? p.x : minX;
        maxX = !any || p.x > maxX ? p.x : maxX;
        minY = !any || p.y < minY ? p.y : minY;
        maxY = !any || p.y > maxY ? p.y : maxY;
        any = true;
    };
    CircNode* node = list.head;
    // The list is circular, so the count ends the walk; waiting for a null link would not.
    for (int i = 0; node && i < list.count; ++i, node = node->next) {
        OutlineRecord* r = reinterpret_cast<OutlineRecord*>(node);
        const OutlinePoint* p = recPoints(r);
        int n = 0;
        if (r->type == kCndChain || r->type == kCndCurveChain) {
            n = r->chain.count;
        } else if (r->type == kCndFill) {
            n = r->fill.countA + r->fill.countB;
            // The corners are kept apart from the side points, so they are added on their own.
            for (OutlinePoint c : r->fill.corners)
                add(c);
        } else {
            n = r->column.countA + r->column.countB;
        }
        for (int k = 0; k < n; ++k)
            add(p[k]);
    }
    if (!any)
        return 0;
    // The division truncates, so the sides can differ by one and both are tested: x from -100 to
    // 301 gives centre 100, with 201 to the right and 200 to the left.
    const int cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    if (maxX - cx > kCndMaxCoordinate || cx - minX > kCndMaxCoordinate)
        return kRecExportTooWide;
    if (maxY - cy > kCndMaxCoordinate || cy - minY > kCndMaxCoordinate)
        return kRecExportTooHigh;
    return 0;
}

int isSelectedObject(void* item)
{
    return objIsSelected(item);
}

// Stitch points of the objects (second part first) as integer pairs scaled by s, repeats dropped.
void gatherStitches(EngObject* object, int scale, std::vector<PointI>* out)
{
    for (ObjectPart* part : {object->secondary, object->primary}) {
        if (!part || !part->paths)
            continue;
        for (Path* p = static_cast<Path*>(listFirst(part->paths, nullptr)); p;
             p = static_cast<Path*>(listNext(part->paths, nullptr))) {
            for (int i = 0; p->points && i < p->count; ++i) {
                // Limited to two thousand million either way before the cast, since converting a
                // double outside the range of int32_t is undefined. At scale 10, x 12.34 becomes
                // 123.9 and is stored as 123.
                const double x = scale * static_cast<double>(p->points[i].x) + 0.5;
                const double y = scale * static_cast<double>(p->points[i].y) + 0.5;
                const PointI q{static_cast<int32_t>(std::fmax(-2e9, std::fmin(2e9, x))),
                               static_cast<int32_t>(std::fmax(-2e9, std::fmin(2e9, y)))};
                // Compared with the last stored point only, also across paths and parts; a place
                // visited again later is stored again.
                if (out->empty() || out->back().x != q.x || out->back().y != q.y)
                    out->push_back(q);
            }
        }
    }
}

// The gathered points' hull (or the points themselves when allowed) closed, resampled.
Path* outlineOfPoints(const std::vector<PointI>& gathered, int scale, bool allowFew, float step,
                      int16_t colour)
{
    std::vector<PathPoint> ring;
    auto back = [scale](PointI q) {
        // Returns to the middle of the integer cell: 123 at scale 10 becomes 12.35.
        return PathPoint{static_cast<float>((q.x + 0.5) / scale), static_cast<float>((q.y + 0.5) / scale), 42,
                         0};
    };
    // Up to three points skip the hull and are joined in sewing order, then closed; a single point
    // gives a ring of that point twice.
    if (allowFew && gathered.size() < 4) {
        if (gathered.empty())
            return nullptr;
        for (PointI q : gathered)
            ring.push_back(back(q));
        ring.push_back(ring.front());
    } else {
        PointI* hull = nullptr;
        int32_t n = 0;
        if (geomConvexHull(gathered.data(), static_cast<int32_t>(gathered.size()), &hull, &n) != 0 || !hull)
            return nullptr;
        for (int32_t i = 0; i < n; ++i)
            ring.push_back(back(hull[i]));
        geomHullFree(hull);
        // The first corner is repeated only if the hull does not already end on it, so the ring is
        // closed exactly once.
        if (ring.size() < 2 || ring.front().x != ring.back().x || ring.front().y != ring.back().y)
            ring.push_back(ring.front());
    }
    int32_t count = 0;
    PathPoint* points =
        geomResampleOutline(1, ring.data(), static_cast<int32_t>(ring.size()), step, 26.0f, 0, 42, &count);
    if (!points)
        return nullptr;
    Path* path = pathFromPoints(points, count, 1004, colour);
    std::free(points);
    return path;
}

} // namespace

// Any output may be null, and a return of 0 leaves them all untouched. An underlay is sewn first,
// so its first point replaces the entry, while exit and colour stay those of the part. An underlay
// without stitches changes nothing.
int recPartEnds(ObjectPart* part, ObjectPart* underlay, PathPoint* entry, PathPoint* exit, int* colour)
{
    Path* firstPath = nullptr;
    PathPoint* first = nullptr;
    PathPoint* last = nullptr;
    if (!part || !pathListStitchEnds(part->paths, &firstPath, &first, nullptr, &last))
        return 0;
    if (entry)
        *entry = PathPoint{first->x, first->y, 0, 0};
    if (exit)
        *exit = PathPoint{last->x, last->y, 0, 0};
    if (colour)
        *colour = firstPath->attribute;
    if (underlay) {
        PathPoint* underFirst = nullptr;
        if (pathListStitchEnds(underlay->paths, nullptr, &underFirst, nullptr, nullptr) && entry)
            *entry = PathPoint{underFirst->x, underFirst->y, 0, 0};
    }
    return 1;
}

Path* designStitchOutline(DesignRecord* design)
{
    if (!design || !design->objects)
        return nullptr;
    // Below 4000 in both directions the hull is worked out in tenths of a unit; from 4000 on in
    // whole units, which keeps the integers smaller.
    const int scale = (design->width >= 4000.0f || design->height >= 4000.0f) ? 1 : 10;
    std::vector<PointI> gathered;
    std::vector<EngObject*> objects;
    for (void* it = listFirst(design->objects, nullptr); it; it = listNext(design->objects, nullptr))
        objects.push_back(static_cast<EngObject*>(it));
    for (EngObject* o : objects)
        gatherStitches(o, scale, &gathered);
    // For stitches that fill width and height, no hull edge is longer than their sum: a box of 300
    // by 400 has a diagonal of 500 against a step of 700.
    return outlineOfPoints(gathered, scale, false, design->width + design->height, 0);
}

Path* objStitchOutline(EngObject* object)
{
    EngRect box{};
    if (!object || !objBounds(object, &box))
        return nullptr;
    const int scale = (box.right >= 4000 || box.bottom >= 4000) ? 1 : 10;
    std::vector<PointI> gathered;
    gatherStitches(object, scale, &gathered);
    int colour = 0;
    Path* first = nullptr;
    if (object->secondary && pathListStitchEnds(object->secondary->paths, &first, nullptr, nullptr, nullptr))
        colour = first->attribute;
    // Read after the secondary part, so the primary part's colour wins when both have stitches;
    // with none the colour stays 0.
    if (object->primary && pathListStitchEnds(object->primary->paths, &first, nullptr, nullptr, nullptr))
        colour = first->attribute;
    return outlineOfPoints(gathered, scale, true,
                           static_cast<float>(box.right) + static_cast<float>(box.bottom),
                           static_cast<int16_t>(colour));
}

// The export origin must be set before the call, as recExportDesignFile does; it is not touched
// here. The variable current holds the last point sewn and links the start point, outline, objects
// and end point.
int recExportDesign(const char* path, DesignRecord* design, ListPredicate predicate, int outline)
{
    if (!path)
        return kRecExportNoPath;
    if (!design)
        return kRecExportNoDesign;
    if (!design->objects)
        return kRecExportNoObjects;
    const float step = travelStep(design);
    // The last colour is module state and may still hold the value of the export before.
    recSetLastColour(-1);
    PathPoint current{design->startPoint.x, design->startPoint.y, 0, 0};
    RecList list;
    if (outline) {
        // A missing outline is no error; the export goes on with the objects. The outline covers
        // the whole design even when the predicate picks only some objects.
        if (Path* ring = designStitchOutline(design)) {
            for (int i = 0; i < ring->count; ++i) {
                const PathPoint to{ring->points[i].x, ring->points[i].y, 0, 0};
                if (recExportTravel(&list, current, to, step) != 0) {
                    pathFree(ring);
                    return kRecExportObjectFailed;
                }
                current = to;
            }
            pathFree(ring);
        }
    }
    // Collected before any is converted: listNext keeps no position in this loop, so another walk
    // of the same list during a conversion could upset it.
    std::vector<EngObject*> objects;
    for (void* it = listFirst(design->objects, predicate); it; it = listNext(design->objects, predicate))
        objects.push_back(static_cast<EngObject*>(it));
    for (EngObject* object : objects) {
        RecList own;
        PathPoint entry{}, exit{};
        // The entry is known only after conversion, so the object waits in its own list while the
        // travel to it is appended.
        const PartResult result = recExportObject(object, step, &own, &entry, &exit);
        if (result == kPartNoStitches)
            continue;
        if (result == kPartFailed)
            return kRecExportObjectFailed;
        // Gaps of up to 2 units get no travel. A longer one does, even when it is shorter than the
        // travel step.
        if (distance(entry, current) > 2.0f && recExportTravel(&list, current, entry, step) != 0)
            return kRecExportObjectFailed;
        if (!own.joinInto(&list))
            return kRecExportObjectFailed;
        if (endsWithClosingMark(object) && recExportCloseMark(&list) != 0)
            return kRecExportObjectFailed;
        current = exit;
    }
    // Checked before the travel to the end point, which would otherwise make a design without
    // stitches look filled.
    if (list.count == 0)
        return kRecExportEmpty;
    const PathPoint end{design->endPoint.x, design->endPoint.y, 0, 0};
    if (distance(end, current) > 2.0f && recExportTravel(&list, current, end, step) != 0)
        return kRecExportObjectFailed;
    // Measured last because travel runs, the outline and the end point can reach beyond the
    // objects' bounds.
    if (const int fit = measureRecords(list))
        return fit;
    return cndWrite(path, &list.head, list.count) == 0 ? kRecExportDone : kRecExportCodec;
}

int recExportDesignFile(const char* path, int selectedOnly, DesignRecord* design, int outline, int* error)
{
    if (error)
        *error = 0;
    if (!path || !design)
        return 0;
    // The box does not depend on selectedOnly, so a selection is shifted and refused by the same
    // bounds as the whole design.
    EngRect box = rectEmpty();
    if (!objListBounds(design->objects, nullptr, &box))
        box = EngRect{0, 0, 0, 0};
    // Summed in 64 bits so that large bounds cannot overflow. Left 100 and right 501 give -300,
    // which puts the edges at -200 and 201.
    recSetOrigin(static_cast<float>((-static_cast<int64_t>(box.left) - box.right) / 2),
                 static_cast<float>((-static_cast<int64_t>(box.top) - box.bottom) / 2));
    // A span of exactly 5460 is already refused. Width is tested first, so a design too large both
    // ways reports 27.
    if (std::fabs(static_cast<double>(box.right) - box.left) >= 5460.0) {
        if (error)
            *error = 27;
        return 0;
    }
    if (std::fabs(static_cast<double>(box.bottom) - box.top) >= 5460.0) {
        if (error)
            *error = 28;
        return 0;
    }
    // Only the value 1 limits the export to the selection; other values export all objects.
    const int rc = recExportDesign(path, design, selectedOnly == 1 ? isSelectedObject : nullptr, outline);
    // Other failures return 0 with the error left at 0, so a caller can tell them from a design
    // that does not fit.
    if (rc == kRecExportTooWide || rc == kRecExportTooHigh) {
        if (error)
            *error = rc == kRecExportTooWide ? 27 : 28;
        return 0;
    }
    return rc == kRecExportDone ? 1 : 0;
}
