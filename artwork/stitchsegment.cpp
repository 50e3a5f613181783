/*
 * Cuts a stitch sequence at its zigzag columns and rebuilds it as a list of objects.
 * manualToObjects walks the parts, partToObjects the paths, and pathToObjects passes the points to
 * pointsToObjects, which marks sides and column ends in the flags before runsToObjects cuts at
 * those marks. A marked column goes to runRecognise, which derives outlines and has the engine
 * generate stitches; unrecognised columns and the stitches between columns become plain runs.
 * Objects and outline nodes travel together in a SegmentResult, and moveAll passes list ownership
 * upward. designSplitColumns is a separate entry that inserts split runs into a design and adds
 * their side lines.
 */
#include "artwork/stitchsegment.h"

#include "artwork/stitchitems.h"
#include "artwork/stitchrecognize.h"
#include "artwork/stitchruns.h"
#include "engine/geometry/hittest.h"
#include "engine/geometry/outlinewalk.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/prepare/elemdispatch.h"
#include "engine/prepare/railfill.h"
#include "engine/records/design.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"
#include "engine/records/transform.h"
#include "engine/respace/columnstats.h"
#include "engine/respace/respace.h"
#include "imaging/contourtrace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// Both pointers are null afterwards, so a caller that looks at the result after a failure finds it
// empty instead of holding freed lists. The objects go before the nodes, the order gather keeps
// too.
void resultFree(SegmentResult* result)
{
    objListFree(result->objects, stitchFreeObjectItem);
    nodeListFree(result->nodes, stitchFreeNodeItem);
    result->objects = result->nodes = nullptr;
}

// Appends to a list made on demand; false when memory runs out (the item not appended).
bool appendMade(ItemList** list, void* item)
{
    // The first item creates the list and is its first entry at once; if that fails the pointer
    // stays null and the caller still owns the item.
    if (!*list) {
        *list = listNew(item);
        return *list != nullptr;
    }
    return listAppend(*list, item) != 0;
}

// Appends the object to the result; on failure the object and the whole result are freed.
bool appendObject(SegmentResult* result, EngObject* object)
{
    // A null object counts as success: a piece that could not be made is left out and the walk
    // goes on with the next one.
    if (!object)
        return true;
    if (appendMade(&result->objects, object))
        return true;
    // The object is in no list yet, so resultFree would not reach it and it has to be freed on its
    // own.
    objFree(object);
    resultFree(result);
    return false;
}

// Moves every item of source to the end of target (made on demand) and destroys the source list.
// False when memory runs out: target then as it was and source untouched.
bool moveAll(ItemList** target, ItemList* source)
{
    if (!source)
        return true;
    // With no target yet the source list itself becomes the target. Nothing is allocated, so this
    // case cannot fail.
    if (!*target) {
        *target = source;
        return true;
    }
    if (!itemListAppendAll(*target, source))
        return false;
    // The items now belong to target; the null callback destroys the list alone and leaves them
    // alive.
    listDestroy(source, nullptr);
    return true;
}

} // namespace

EngObject* objPlainRun(EngObject* object, const PathPoint* points, int32_t count)
{
    // The template is needed only while objFromRun builds the run, so it is freed here on success
    // and failure alike. The caller gets null if either step fails.
    EngObject* templ = objRunTemplate(object);
    EngObject* run = templ ? objFromRun(points, count, 2040, templ) : nullptr;
    objFree(templ);
    return run;
}

// Each cap pointer and its count go together: the count is written whenever the cap pointer is
// given, so a caller that wants no cap passes null for both.
int32_t stitchColumnSides(const PathPoint* points, int32_t count, PathPoint** side1, int32_t* count1,
                          PathPoint** side2, int32_t* count2, PathPoint** startCap, int32_t* startCount,
                          PathPoint** endCap, int32_t* endCount)
{
    *side1 = *side2 = nullptr;
    *count1 = *count2 = 0;
    if (startCap) {
        *startCap = nullptr;
        *startCount = 0;
    }
    if (endCap) {
        *endCap = nullptr;
        *endCount = 0;
    }
    // The array has to be exactly one column: start mark on its first point, end mark on its last,
    // and a first point that lies on a side. Anything else leaves the outputs cleared.
    if (!points || count < 1 || !(points[0].flags & kRespaceColumnStart) ||
        !(points[count - 1].flags & kRespaceColumnEnd) || !respaceIsSide(points[0]))
        return 0;
    // Side 1 is whichever side the first point is on, so the two predicates swap roles for a
    // column that begins on side B.
    RespacePredicate first = respaceIsSideA(points[0]) ? respaceIsSideA : respaceIsSideB;
    RespacePredicate second = first == respaceIsSideA ? respaceIsSideB : respaceIsSideA;
    std::vector<PathPoint> s1, s2;
    int32_t last1 = -1, last2 = -1, first1 = -1;
    PathPoint* start = nullptr;
    int32_t startN = 0;
    for (int32_t i = 0; i < count; ++i) {
        PathPoint p = points[i];
        // Only the copy loses its kind and flags; the side tests below read the original point,
        // whose flags still hold the marks.
        p.kind = p.flags = 0;
        if (first(points[i])) {
            if (s1.empty())
                first1 = i;
            s1.push_back(p);
            last1 = i;
        } else if (second(points[i])) {
            s2.push_back(p);
            last2 = i;
            // The start cap is cut when side 2 gets its first point while side 1 still has one.
            // For sides 1 2 1 2 that is the section from index 0 to 1; for 1 1 2 side 1 already
            // has two points, so there is no start cap.
            if (s1.size() == 1 && s2.size() == 1 && startCap && !start)
                start = geomRingSection10(0, points, count, first1, i, &startN);
        } else {
            continue;
        }
    }
    PathPoint* end = nullptr;
    int32_t endN = 0;
    if (endCap) {
        // The end cap depends on which side the column ends on. Sides 1 2 1 2 give equal counts
        // with last1 = 2 and last2 = 3, so the section is 2 to 3; sides 1 2 1 give counts 2 and 1,
        // so it is 1 to 2. Other combinations have no end cap.
        if (s1.size() == s2.size() && last1 < last2)
            end = geomRingSection10(0, points, count, last1, last2, &endN);
        else if (s2.size() < s1.size() && last2 >= 0 && last2 < last1)
            end = geomRingSection10(0, points, count, last2, last1, &endN);
    }
    PathPoint* a = s1.empty() ? nullptr : static_cast<PathPoint*>(malloc(s1.size() * sizeof(PathPoint)));
    PathPoint* b = s2.empty() ? nullptr : static_cast<PathPoint*>(malloc(s2.size() * sizeof(PathPoint)));
    // A null array is an error only for a side that has points; an empty side is passed on as null
    // with count 0. The outputs are still in their cleared state here, so only the local arrays
    // need freeing.
    if ((!s1.empty() && !a) || (!s2.empty() && !b)) {
        free(a);
        free(b);
        free(start);
        free(end);
        return 0;
    }
    std::copy(s1.begin(), s1.end(), a);
    std::copy(s2.begin(), s2.end(), b);
    // The cap sections are cut from the marked points, so their marks are cleared here to match
    // the sides.
    for (PathPoint* cap : {start, end})
        for (int32_t i = 0; cap && i < (cap == start ? startN : endN); ++i)
            cap[i].kind = cap[i].flags = 0;
    *side1 = a;
    *count1 = static_cast<int32_t>(s1.size());
    *side2 = b;
    *count2 = static_cast<int32_t>(s2.size());
    if (startCap) {
        *startCap = start;
        *startCount = start ? startN : 0;
    } else {
        free(start);
    }
    if (endCap) {
        *endCap = end;
        *endCount = end ? endN : 0;
    }
    return 1;
}

PathPoint* sideSmooth(const PathPoint* points, int32_t count, int32_t* outCount)
{
    *outCount = 0;
    if (!points || count < 1)
        return nullptr;
    // Tenths of a unit from the side's first point, held in 16 bits (saturated).
    const PathPoint origin = points[0];
    // Measuring from the first point keeps the numbers small: 16 bits of tenths reach about 3276
    // units to either side of it, wherever the side lies in the design. A point 1.26 units away is
    // stored as 13 and comes back as 1.3.
    std::vector<TracePoint> scaled;
    for (int32_t i = 0; i < count; ++i) {
        double x = respaceRound((static_cast<double>(points[i].x) - origin.x) * 10.0);
        double y = respaceRound((static_cast<double>(points[i].y) - origin.y) * 10.0);
        scaled.push_back(tracePoint(static_cast<int32_t>(std::clamp(x, -32768.0, 32767.0)),
                                    static_cast<int32_t>(std::clamp(y, -32768.0, 32767.0))));
    }
    int32_t cleanCount = 0, greedyCount = 0, longestCount = 0;
    TracePoint* clean = traceCleanContour(scaled.data(), count, &cleanCount);
    // Each pass takes the output of the one before, which is freed as soon as it has been used. If
    // the first or second pass returns null the later ones are not run, longestCount stays 0 and
    // the result is just the side's end points.
    TracePoint* greedy = clean ? traceSimplifyGreedy(clean, cleanCount, 4.75, &greedyCount) : nullptr;
    free(clean);
    TracePoint* longest = greedy ? traceSimplifyLongest(greedy, greedyCount, 4.44, &longestCount) : nullptr;
    free(greedy);
    std::vector<PathPoint> out;
    auto add = [&out](PathPoint p) {
        // The distance is measured to the last point kept, not the last one offered, so a string
        // of tiny steps cannot slip through one by one. The tail passes the same test and is
        // dropped if it falls on the point before it.
        if (out.empty() || stitchPointDistance(out.back(), p) >= 0.01)
            out.push_back(p);
    };
    // The end points are taken from the input itself, not from the rounded tenths, so the outline
    // starts exactly where the side does. The first add meets an empty vector, so the output has
    // at least one point.
    PathPoint head = points[0];
    head.kind = head.flags = 0;
    add(head);
    for (int32_t i = 0; i < longestCount; ++i)
        add(PathPoint{static_cast<float>(origin.x + tracePointX(longest[i]) / 10.0),
                      static_cast<float>(origin.y + tracePointY(longest[i]) / 10.0), 0, 0});
    free(longest);
    PathPoint tail = points[count - 1];
    tail.kind = tail.flags = 0;
    add(tail);
    PathPoint* result = static_cast<PathPoint*>(malloc(out.size() * sizeof(PathPoint)));
    if (!result)
        return nullptr;
    std::copy(out.begin(), out.end(), result);
    *outCount = static_cast<int32_t>(out.size());
    return result;
}

ItemList* columnOutlines(const PathPoint* points, int32_t count, int32_t colour, int32_t fill, float penWidth,
                         EngRect* rect)
{
    // Written as a negated comparison so that a NaN width is refused as well.
    if (!(penWidth >= 0.01f))
        return nullptr;
    PathPoint *s1 = nullptr, *s2 = nullptr, *startCap = nullptr, *endCap = nullptr;
    int32_t n1 = 0, n2 = 0, nStart = 0, nEnd = 0;
    if (!stitchColumnSides(points, count, &s1, &n1, &s2, &n2, &startCap, &nStart, &endCap, &nEnd) || n1 < 1 ||
        n2 < 1) {
        free(s1);
        free(s2);
        free(startCap);
        free(endCap);
        return nullptr;
    }
    // The arrays are copied into vectors and freed at once, so the early returns further down have
    // nothing of theirs to release. A missing cap becomes an empty vector.
    std::vector<PathPoint> side[2] = {std::vector<PathPoint>(s1, s1 + n1),
                                      std::vector<PathPoint>(s2, s2 + n2)};
    std::vector<PathPoint> caps[2] = {std::vector<PathPoint>(startCap, startCap + nStart),
                                      std::vector<PathPoint>(endCap, endCap + nEnd)};
    free(s1);
    free(s2);
    free(startCap);
    free(endCap);
    const double limit = 4.0 * penWidth;
    for (int s = 0; s < 2 && fill; ++s) {
        std::vector<PathPoint>& v = side[s];
        // For a fill, an end point that sits more than four pen widths from its neighbour is cut
        // off before smoothing; with a pen width of 0.5 that is more than 2 units. The size test
        // is repeated for the other end, so at least two points remain of a side that had them.
        if (v.size() > 2 && stitchPointDistance(v[0], v[1]) > limit)
            v.erase(v.begin());
        if (v.size() > 2 && stitchPointDistance(v[v.size() - 2], v[v.size() - 1]) > limit)
            v.pop_back();
    }
    for (int s = 0; s < 2; ++s) {
        int32_t n = 0;
        PathPoint* smooth = sideSmooth(side[s].data(), static_cast<int32_t>(side[s].size()), &n);
        if (!smooth)
            return nullptr;
        // The smoothed points replace the raw side, so the closing test, the node and the ring
        // below all work on the smoothed line.
        side[s].assign(smooth, smooth + n);
        free(smooth);
    }
    ItemList* nodes = nullptr;
    bool ok = true;
    if (fill) {
        for (int s = 0; s < 2 && ok; ++s) {
            const std::vector<PathPoint>& v = side[s];
            double length = 0;
            for (size_t i = 1; i < v.size(); ++i)
                length += stitchPointDistance(v[i - 1], v[i]);
            // A side counts as closed when its ends nearly meet. The half-length bound keeps short
            // open sides from passing: two points 1 unit apart have length 1 and distance 1, which
            // is not below 0.5 even if the limit is 2.
            bool closed = stitchPointDistance(v.front(), v.back()) < std::min(limit, length / 2);
            PathNode* node = nodeNewFromPoints(v.data(), static_cast<int>(v.size()), closed ? 1006 : 1005,
                                               static_cast<int16_t>(colour));
            ok = node && appendMade(&nodes, node);
            // A node that was made but not appended belongs to no list, so it is freed here and
            // the nodes before it are freed with the list below.
            if (!ok)
                nodeFree(node);
        }
    } else {
        // The ring goes along side 1, over the end cap, back along side 2 and over the start cap
        // to where it began. Both sides were collected in stitching order, so side 2 is added
        // backwards: a1 a2 a3 and b1 b2 b3 give a1 a2 a3 b3 b2 b1. Without the reversal the
        // outline would cross itself.
        std::vector<PathPoint> ring;
        auto add = [&ring](PathPoint p) {
            // Points where a side and a cap meet would appear twice; one within 0.01 of the
            // previous point in both x and y is skipped.
            if (ring.empty() || std::fabs(ring.back().x - p.x) >= 0.01f ||
                std::fabs(ring.back().y - p.y) >= 0.01f)
                ring.push_back(p);
        };
        for (const PathPoint& p : side[0])
            add(p);
        for (const PathPoint& p : caps[1])
            add(p);
        for (auto it = side[1].rbegin(); it != side[1].rend(); ++it)
            add(*it);
        for (auto it = caps[0].rbegin(); it != caps[0].rend(); ++it)
            add(*it);
        PathNode* node =
            nodeNewFromPoints(ring.data(), static_cast<int>(ring.size()), 1006, static_cast<int16_t>(colour));
        ok = node && appendMade(&nodes, node);
        if (!ok)
            nodeFree(node);
    }
    EngRect bounds;
    if (!ok || !nodeListBoundsRefresh(nodes, nullptr, &bounds)) {
        nodeListFree(nodes, stitchFreeNodeItem);
        return nullptr;
    }
    // The rectangle is written only on success; after a null return it still has its old value.
    if (rect)
        *rect = bounds;
    return nodes;
}

int32_t objAbsorbsRun(EngObject* object, EngObject* previous)
{
    // Only a simple run can be absorbed: a kind-2040 object without a secondary part and with
    // exactly one path.
    if (!object || !object->primary || !previous || !objIsType2040(previous) || previous->secondary ||
        listCount(previous->primary->paths, nullptr) != 1)
        return 0;
    const Path* run = pathListFirst(previous->primary->paths);
    if (!run || run->count < 1)
        return 0;
    // A run that folds back sharply at more than two of its inner points is kept as an object of
    // its own. A run of four points has only two inner points and so cannot fail here; one of five
    // fails when all three inner angles are below 60 degrees.
    if (run->count > 3) {
        int32_t sharp = 0;
        for (int32_t i = 1; i + 1 < run->count; ++i)
            if (respaceFoldedAngle(run->points[i - 1], run->points[i], run->points[i + 1]) < 60.0f)
                ++sharp;
        if (sharp > 2)
            return 0;
    }
    PathPoint *entry = nullptr, *exit = nullptr;
    // entry points into the object's own reference nodes, so writing through it at the end moves
    // the object's entry point.
    if (!nodeListFindTypePair(object->refNodes, nullptr, &entry, nullptr, &exit) || !entry || !exit ||
        nodeListCountLive(object->outlines) < 1)
        return 0;
    const StitchParams params = object->primary->params;
    const float w = params.spacing;
    const int32_t type = object->primary->type;
    std::vector<PathPoint> region;
    // This type is bounded by its single outline, so the flattened outline is the region. flat is
    // freed only after the call that still reads its first point.
    if (type == 2002) {
        if (nodeListCountLive(object->outlines) != 1)
            return 0;
        int closed = 0, n = 0;
        PathPoint* flat = pathFlatPoints(nodeListFirstLive(object->outlines)->path, &closed, &n);
        int32_t startCount = 0;
        PathPoint* ring = flat && n > 0 ? geomOutlineStartAt(flat, n, flat[0], &startCount) : nullptr;
        free(flat);
        if (!ring)
            return 0;
        region.assign(ring, ring + startCount);
        free(ring);
    } else if (type == 2018 || type == 2022) {
        // For these types the region lies between two rails: rail A forwards, then rail B
        // backwards, which makes one closed polygon. The rows are requested but only freed here.
        PointF *railA = nullptr, *railB = nullptr, *rows = nullptr;
        int nA = 0, nB = 0, nRows = 0;
        if (objFillRails(type, object, params.extraLength1, params.extraValue4, params.extraOption3 & 2,
                         &railA, &nA, &railB, &nB, nullptr, nullptr, nullptr, nullptr, &rows, &nRows, nullptr,
                         nullptr)) {
            for (int i = 0; i < nA; ++i)
                region.push_back(PathPoint{railA[i].x, railA[i].y, 0, 0});
            for (int i = nB - 1; i >= 0; --i)
                region.push_back(PathPoint{railB[i].x, railB[i].y, 0, 0});
        }
        free(railA);
        free(railB);
        free(rows);
    }
    // Any other type arrives with an empty region and absorbs nothing.
    if (region.size() < 3)
        return 0;
    const int32_t n = static_cast<int32_t>(region.size());
    // Every point after the first has to lie inside. The first one gets its own test below, as the
    // run may start a little outside the region.
    for (int32_t i = 1; i < run->count; ++i)
        if (!geomPointInOutline(run->points[i], region.data(), n))
            return 0;
    if (!geomPointInOutline(run->points[0], region.data(), n)) {
        PathPoint nearest;
        int32_t index;
        // Outside the region the start may be up to 1.5 row spacings away, so with a spacing of
        // 0.4 up to 0.6 units. A negative distance is refused.
        float d = geomNearestOnOutline(1, n, region.data(), &nearest, &index, run->points[0]);
        if (d < 0 || d > 1.5f * w)
            return 0;
    }
    // The entry moves only after every test has passed, so a return of 0 leaves it where it was.
    entry->x = run->points[0].x;
    entry->y = run->points[0].y;
    return 1;
}

EngObject* runRecognise(DesignRecord* design, EngObject* object, const PathPoint* run, int32_t count,
                        EngObject* previous, int32_t* absorbed, ItemList** nodes)
{
    if (absorbed)
        *absorbed = 0;
    if (nodes)
        *nodes = nullptr;
    StitchEstimates est;
    if (!design || !object || !stitchEstimatePoints(run, count, &est))
        return nullptr;
    // The widened pen is used for the outlines alone: kinds 1 and 2 get 1.5 times the estimate,
    // while objRecognised below still receives est.b unchanged.
    float pen = est.b;
    const int32_t fill = est.kind == 1 || est.kind == 2;
    if (fill)
        pen *= 1.5f;
    EngObject* working = objPlainRun(object, run, count);
    if (!working)
        return nullptr;
    const int32_t colour = std::clamp(static_cast<int32_t>(working->primary->colour), 0, 255);
    EngRect rect;
    ItemList* outlines = columnOutlines(run, count, colour, fill, pen, &rect);
    if (!outlines) {
        objFree(working);
        return nullptr;
    }
    EngObject* result =
        objRecognised(design, working, outlines, est.kind, est.b, est.d, est.c, est.e, est.f, est.g);
    // working is only the source for the recognised object and is freed whether or not that object
    // was made.
    objFree(working);
    if (!result) {
        nodeListFree(outlines, stitchFreeNodeItem);
        return nullptr;
    }
    // Tested before generation, so that a moved entry point is already in place when the stitches
    // are made.
    if (absorbed && previous && objIsType2040(previous))
        *absorbed = objAbsorbsRun(result, previous);
    for (PathNode* n = static_cast<PathNode*>(listFirst(outlines, nullptr)); n;
         n = static_cast<PathNode*>(listNext(outlines, nullptr)))
        nodeSelect(n);
    // The engine reads the outlines through the design, so the new ones stand in for the design's
    // own during the call. The old pointer is put back before the result is checked, so both
    // outcomes leave the design with its own list.
    ItemList* saved = design->outlines;
    design->outlines = outlines;
    int generated = engineGenerateElement(design, result, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    design->outlines = saved;
    if (!generated) {
        objFree(result);
        nodeListFree(outlines, stitchFreeNodeItem);
        // The object that would have taken in the previous run no longer exists, so the caller
        // must not drop that run.
        if (absorbed)
            *absorbed = 0;
        return nullptr;
    }
    if (nodes)
        *nodes = outlines;
    else
        listDestroy(outlines, nullptr);
    return result;
}

int32_t runsToObjects(DesignRecord* design, EngObject* object, const PathPoint* points, int32_t count,
                      SegmentResult* result)
{
    if (!result)
        return 0;
    result->objects = result->nodes = nullptr;
    if (!points || count < 1)
        return 0;
    // The first point opens a piece whatever its flags, so a column that starts at index 0 does
    // not produce an empty run before it.
    std::vector<PathPoint> piece(points, points + 1);
    bool ended = false;
    for (int32_t i = 1; i < count && !ended; ++i) {
        const PathPoint p = points[i];
        if (p.flags & kRespaceColumnStart) {
            // count - i includes the start point itself. With fewer than four points left there is
            // no room for a column, so they join the plain run: with 20 points and a start at
            // index 17, points 17 to 19 are added and the walk ends.
            if (count - i < 4) {
                piece.insert(piece.end(), points + i, points + count);
                ended = true;
            }
            if (!appendObject(result, objPlainRun(object, piece.data(), static_cast<int32_t>(piece.size()))))
                return 0;
            piece.clear();
            // The start point opens the new piece and is not part of the plain run just closed.
            if (!ended)
                piece.push_back(p);
            continue;
        }
        piece.push_back(p);
        if (!(p.flags & kRespaceColumnEnd))
            continue;
        EngObject* previous = nullptr;
        // Only the object directly before the column can be absorbed, and only if it is a plain
        // run.
        if (result->objects) {
            EngObject* last = static_cast<EngObject*>(listLast(result->objects, nullptr));
            if (last && objIsType2040(last))
                previous = last;
        }
        int32_t absorbed = 0;
        ItemList* runNodes = nullptr;
        EngObject* made = runRecognise(design, object, piece.data(), static_cast<int32_t>(piece.size()),
                                       previous, &absorbed, &runNodes);
        if (made) {
            // The nodes move first. If that fails, the new object is in no list yet and has to be
            // freed beside the result.
            if (!moveAll(&result->nodes, runNodes)) {
                objFree(made);
                nodeListFree(runNodes, stitchFreeNodeItem);
                resultFree(result);
                return 0;
            }
            if (absorbed) {
                // listLast places the list on the previous run, which is still the last item
                // because the new object is not appended yet; listRemoveCurrent then takes it out
                // and it can be freed.
                listLast(result->objects, nullptr);
                listRemoveCurrent(result->objects);
                objFree(previous);
            }
        } else {
            // A column that was not recognised becomes a plain run. If at most two points follow
            // it they are added to it, so no tiny run is left at the end.
            if (count - i < 4) {
                piece.insert(piece.end(), points + i + 1, points + count);
                ended = true;
            }
            made = objPlainRun(object, piece.data(), static_cast<int32_t>(piece.size()));
        }
        if (!appendObject(result, made))
            return 0;
        piece.clear();
    }
    // What follows the last column becomes a final plain run. The piece is empty here if the walk
    // ended early or the last point closed a column.
    if (!piece.empty() &&
        !appendObject(result, objPlainRun(object, piece.data(), static_cast<int32_t>(piece.size()))))
        return 0;
    return 1;
}

int32_t pointsToObjects(DesignRecord* design, EngObject* object, PathPoint* points, int32_t count,
                        SegmentResult* result)
{
    if (!result)
        return 0;
    // Cleared before the points are checked, so even a return of 0 leaves a result that can be
    // read.
    result->objects = result->nodes = nullptr;
    if (!points || count < 1)
        return 0;
    // A sequence without two distinct points has no zigzag: it stays one plain run.
    if (respaceClassifyPoints(points, count))
        respaceFindColumns(points, count);
    return runsToObjects(design, object, points, count, result);
}

ItemList* pathToObjects(DesignRecord* design, EngObject* object, Path* path, ItemList** nodes)
{
    if (nodes)
        *nodes = nullptr;
    if (!path || !path->points || path->count < 1)
        return nullptr;
    // The walk cuts wherever a start or end flag is set, so flags left from earlier use would
    // produce false columns.
    for (int32_t i = 0; i < path->count; ++i)
        path->points[i].flags = 0;
    SegmentResult result{nullptr, nullptr};
    if (!pointsToObjects(design, object, path->points, path->count, &result))
        return nullptr;
    if (nodes)
        *nodes = result.nodes;
    else
        nodeListFree(result.nodes, stitchFreeNodeItem);
    return result.objects;
}

namespace
{

// Appends one piece's objects and nodes to the accumulated ones; false (everything freed) on failure.
bool gather(SegmentResult* all, ItemList* objects, ItemList* nodes)
{
    // moveAll accepts a null list, so a piece that produced nothing is simply skipped and does not
    // count as a failure.
    if (!moveAll(&all->objects, objects)) {
        objListFree(objects, stitchFreeObjectItem);
        objects = nullptr;
    } else if (moveAll(&all->nodes, nodes)) {
        return true;
    }
    // The objects went in but the nodes did not: free the nodes after everything that uses them.
    resultFree(all);
    nodeListFree(nodes, stitchFreeNodeItem);
    return false;
}

} // namespace

ItemList* partToObjects(DesignRecord* design, EngObject* object, ObjectPart* part, ItemList** nodes)
{
    if (nodes)
        *nodes = nullptr;
    if (!part)
        return nullptr;
    SegmentResult all{nullptr, nullptr};
    for (Path* path = pathListFirst(part->paths); path; path = pathListNext(part->paths)) {
        ItemList* pathNodes = nullptr;
        // A path that yields null adds nothing and the loop goes on; only a failed merge ends it,
        // with everything gathered so far freed.
        ItemList* objects = pathToObjects(design, object, path, &pathNodes);
        if (!gather(&all, objects, pathNodes))
            return nullptr;
    }
    // Without objects the nodes have no owner to go to, so they are freed and the caller's node
    // pointer stays null.
    if (!all.objects) {
        resultFree(&all);
        return nullptr;
    }
    if (nodes)
        *nodes = all.nodes;
    else
        nodeListFree(all.nodes, stitchFreeNodeItem);
    return all.objects;
}

ItemList* manualToObjects(DesignRecord* design, EngObject* object, ItemList** nodes)
{
    if (nodes)
        *nodes = nullptr;
    if (!object)
        return nullptr;
    SegmentResult all{nullptr, nullptr};
    // The secondary part comes first in the resulting list. A missing part gives two null lists,
    // which gather accepts.
    for (ObjectPart* part : {object->secondary, object->primary}) {
        ItemList* partNodes = nullptr;
        ItemList* objects = partToObjects(design, object, part, &partNodes);
        if (!gather(&all, objects, partNodes))
            return nullptr;
    }
    if (nodes)
        *nodes = all.nodes;
    else
        nodeListFree(all.nodes, stitchFreeNodeItem);
    return all.objects;
}

ItemList* stitchSideNodes(const PathPoint* points, int32_t count)
{
    PathPoint *s1 = nullptr, *s2 = nullptr;
    int32_t n1 = 0, n2 = 0;
    if (!stitchColumnSides(points, count, &s1, &n1, &s2, &n2, nullptr, nullptr, nullptr, nullptr))
        return nullptr;
    ItemList* nodes = nullptr;
    bool ok = true;
    const PathPoint* sides[2] = {s1, s2};
    const int32_t counts[2] = {n1, n2};
    for (int s = 0; s < 2 && ok; ++s) {
        // An empty side is left out without shifting the numbering: side 2 keeps attribute 30 even
        // when it is the only one.
        if (counts[s] < 1)
            continue;
        PathNode* node = nodeNewFromPoints(sides[s], counts[s], 1005, static_cast<int16_t>(29 + s));
        ok = node && appendMade(&nodes, node);
        if (!ok)
            nodeFree(node);
    }
    free(s1);
    free(s2);
    if (!ok) {
        nodeListFree(nodes, stitchFreeNodeItem);
        return nullptr;
    }
    return nodes;
}

ItemList* objListSideNodes(ItemList* objects)
{
    ItemList* all = nullptr;
    std::vector<EngObject*> runs;
    for (EngObject* o = static_cast<EngObject*>(listFirst(objects, nullptr)); o;
         o = static_cast<EngObject*>(listNext(objects, nullptr)))
        if (objIsType2040(o))
            runs.push_back(o);
    for (EngObject* o : runs) {
        // The object's paths are joined so that a column spread over several of them is seen as
        // one sequence. If the joined points do not carry the start and end marks, stitchSideNodes
        // returns null and the object adds no outlines.
        Path* joined = pathListJoin(o->primary->paths);
        ItemList* sides = joined ? stitchSideNodes(joined->points, joined->count) : nullptr;
        pathFree(joined);
        if (!moveAll(&all, sides)) {
            nodeListFree(sides, stitchFreeNodeItem);
            nodeListFree(all, stitchFreeNodeItem);
            return nullptr;
        }
    }
    return all;
}

int32_t designSplitColumns(DesignRecord* design, float factor1, float factor2, float factor3, float factor4)
{
    if (!design)
        return 0;
    // The sources are collected before anything is inserted; otherwise the new runs, which go in
    // right after their source, would be met by the same walk and split again.
    std::vector<EngObject*> sources;
    for (EngObject* o = static_cast<EngObject*>(listFirst(design->objects, nullptr)); o;
         o = static_cast<EngObject*>(listNext(design->objects, nullptr)))
        if (objIsType2040(o))
            sources.push_back(o);
    // A second list of the new runs, used only to find their sides. The objects belong to the
    // design, so this list is always destroyed without freeing its items.
    ItemList* made = listNew(nullptr);
    if (!made)
        return 0;
    for (EngObject* source : sources) {
        ItemList* runs = stitchSplitRuns(source, factor1, factor2, factor3, factor4);
        if (!runs)
            continue;
        // Each run goes in after the one before it, the first right after its source.
        listIndexOf(design->objects, nullptr, source);
        // The runs are copied out so that their list can be destroyed while the objects live on in
        // the design.
        std::vector<EngObject*> items;
        for (EngObject* r = static_cast<EngObject*>(listFirst(runs, nullptr)); r;
             r = static_cast<EngObject*>(listNext(runs, nullptr)))
            items.push_back(r);
        listDestroy(runs, nullptr);
        for (size_t i = 0; i < items.size(); ++i) {
            if (!objListInsertAfter(design->objects, items[i]) || !listAppend(made, items[i])) {
                // Item i may have reached the design and failed only on the second list, so each
                // remaining run is freed only if the design does not hold it.
                for (size_t j = i; j < items.size(); ++j)
                    if (!listHas(design->objects, nullptr, items[j]))
                        objFree(items[j]);
                listDestroy(made, nullptr);
                return 0;
            }
        }
    }
    ItemList* sides = objListSideNodes(made);
    listDestroy(made, nullptr);
    // The record is packed: its list pointer is read and written by value.
    ItemList* outlines = design->outlines;
    if (!moveAll(&outlines, sides)) {
        nodeListFree(sides, stitchFreeNodeItem);
        return 0;
    }
    // Written back because moveAll sets the local pointer to the side list itself when the design
    // had no outlines.
    design->outlines = outlines;
    return 1;
}
