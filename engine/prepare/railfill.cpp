/*
 * Turns an object into the rails, end caps and row points of a fill, and draws entry and exit
 * points onto outlines. objFillRails is the main path: it reads entry and exit, gets the rail
 * pieces from a centre line or from two outlines with their cut path, snaps, fills between the
 * rails and hands out the lists. Snapping depends on one distance shared by all calls; it starts
 * at zero, which means no snapping, so outlinesSetSnapLimit has to come first where snapping is
 * wanted.
 */
#include "engine/prepare/railfill.h"

#include "engine/geometry/pointmetric.h"
#include "engine/geometry/pointrecords.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/bandrails.h"
#include "engine/kernels/centrerails.h"
#include "engine/prepare/outlinesplit.h"
#include "engine/prepare/prephelpers.h"
#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"

#include <cstdlib>

namespace
{

// The snap distance of outlineSnapPoint; snapping acts only from 0.01 on.
float gSnapLimit = 0.0f;

} // namespace

// Negative values and NaN fail the comparison and leave the old limit in place, while 0 switches
// snapping off.
void outlinesSetSnapLimit(float distance)
{
    if (distance >= 0.0f)
        gSnapLimit = distance;
}

// With a limit of 2, a point 1.5 away moves onto the outline and one 2.5 away stays. One closer
// than 0.01 counts as lying on it already.
void outlineSnapPoint(int closed, const PointF* points, int count, PointF* point)
{
    if (!point || !points || count < 1 || !(gSnapLimit >= 0.01f))
        return;
    PointF nearest;
    int32_t index = 0;
    const float d = geomNearestOnPolyline(closed, count, points, &nearest, &index, *point);
    if (d >= 0.01f && d <= gSnapLimit)
        *point = nearest;
}

// Each outline works on the result of the one before, so a point snapped to one outline may be
// drawn on to a later one, and the list order matters.
void outlinesSnapEntryExit(ItemList* list, PointF* entry, PointF* exit)
{
    itemListEachUnmoved(list, nodeIsLive, [&](void* item) {
        const Path* path = static_cast<const PathNode*>(item)->path;
        if (!path)
            return;
        int closed = 0, count = 0;
        PointF* points = pathFlatPointsF(path, &closed, &count);
        if (!points)
            return;
        // The path's type decides whether the outline is closed, replacing the flag filled in by
        // the flattening.
        closed = pathTypeIsClosed(path->type);
        outlineSnapPoint(closed, points, count, entry);
        outlineSnapPoint(closed, points, count, exit);
        free(points);
    });
}

// Snapping works on plain float points, so the marks are unpacked first and written back with the
// kind byte they had, moved or not.
void outlinesSnapEntryExitMarks(ItemList* list, PathPoint* entry, PathPoint* exit)
{
    uint8_t entryKind = 0, exitKind = 0;
    PointF in{}, out{};
    if (entry)
        in = geomPointUnpack(*entry, &entryKind);
    if (exit)
        out = geomPointUnpack(*exit, &exitKind);
    outlinesSnapEntryExit(list, entry ? &in : nullptr, exit ? &out : nullptr);
    if (entry)
        geomPointSet(entry, in.x, in.y, entryKind);
    if (exit)
        geomPointSet(exit, out.x, out.y, exitKind);
}

int objEntryExitPoints(EngObject* object, PointF* entry, PointF* exit)
{
    if (!object)
        return 0;
    return nodeListTypePairStarts(object->refNodes, entry, exit);
}

// Needs exactly one live outline, which serves as the centre line. A width below 0.01 is refused,
// whereas the ratio is brought into range: 1.3 becomes 1 and -0.2 becomes 0.
int objRailsFromCentreLine(EngObject* object, float width, float ratio, int option, PathNode** rail1,
                           PathNode** rail2, PathNode** cut)
{
    clearOut(rail1, static_cast<PathNode*>(nullptr));
    clearOut(rail2, static_cast<PathNode*>(nullptr));
    clearOut(cut, static_cast<PathNode*>(nullptr));
    if (!object || !rail1 || !rail2 || !cut || nodeListCountLive(object->outlines) != 1)
        return 0;
    PathNode* centre = nodeListFirstLive(object->outlines);
    if (!centre || !(width >= 0.01f))
        return 0;
    if (ratio < 0.0f)
        ratio = 0.0f;
    if (ratio > 1.0f)
        ratio = 1.0f;
    return stitchRailsFromCentreLine(width, ratio, option, centre, rail1, rail2, cut) ? 1 : 0;
}

// The rail and cut nodes are only a step on the way: they are split into point lists and freed
// again. If they cannot be made, closed1 and closed2 are left unwritten.
int objRailPiecesFromCentreLine(EngObject* object, float width, float ratio, int option, int* closed1,
                                PointF** rail1, int* count1, int* closed2, PointF** rail2, int* count2,
                                PointF** chords, int* chordCount)
{
    clearOut(rail1, static_cast<PointF*>(nullptr));
    clearOut(rail2, static_cast<PointF*>(nullptr));
    clearOut(chords, static_cast<PointF*>(nullptr));
    clearOut(count1, 0);
    clearOut(count2, 0);
    clearOut(chordCount, 0);
    PathNode *r1 = nullptr, *r2 = nullptr, *cut = nullptr;
    if (!objRailsFromCentreLine(object, width, ratio, option, &r1, &r2, &cut))
        return 0;
    const int done =
        outlineSplitPair(r1->path, r2->path, cut->path, closed1, rail1, count1, nullptr, closed2, rail2,
                         count2, nullptr, nullptr, nullptr, nullptr, nullptr, chords, chordCount, nullptr);
    nodeFree(r1);
    nodeFree(r2);
    nodeFree(cut);
    return done;
}

// Gives three paths or none: outlines found without a type 1003 path among the reference nodes are
// withheld too.
int objOutlinesAndCutPath(EngObject* object, Path** outline1, Path** outline2, Path** cut)
{
    Path *first = nullptr, *second = nullptr, *guide = nullptr;
    const int found = object && nodeListGetOutlines(object->outlines, &first, &second) &&
                      nodeListFindType1003(object->refNodes, &guide);
    clearOut(outline1, found ? first : nullptr);
    clearOut(outline2, found ? second : nullptr);
    clearOut(cut, found ? guide : nullptr);
    return found ? 1 : 0;
}

int objRailPiecesFromOutlines(EngObject* object, int* aClosed, PointF** aPoints, int* aCount, int16_t* aAttr,
                              int* bClosed, PointF** bPoints, int* bCount, int16_t* bAttr, PointF** cap1,
                              int* cap1Count, PointF** cap2, int* cap2Count, PointF** cutPoints,
                              int* cutCount, int16_t* cutAttr)
{
    Path *first = nullptr, *second = nullptr, *cut = nullptr;
    // The lookup fails (and the outputs are cleared below) when there is no cut path.
    objOutlinesAndCutPath(object, &first, &second, &cut);
    return outlineSplitPair(cut ? first : nullptr, second, cut, aClosed, aPoints, aCount, aAttr, bClosed,
                            bPoints, bCount, bAttr, cap1, cap1Count, cap2, cap2Count, cutPoints, cutCount,
                            cutAttr);
}

// Lists and counts are cleared first and filled only at the end, so a failure leaves them empty.
// Entry and exit differ: they are written once snapped, so they may have changed even when 0 is
// returned.
int objFillRails(int kind, EngObject* object, float width, float ratio, int option, PointF** railA,
                 int* railACount, PointF** railB, int* railBCount, PointF** cap1, int* cap1Count,
                 PointF** cap2, int* cap2Count, PointF** rows, int* rowCount, PointF* entry, PointF* exit)
{
    clearOut(railA, static_cast<PointF*>(nullptr));
    clearOut(railB, static_cast<PointF*>(nullptr));
    clearOut(cap1, static_cast<PointF*>(nullptr));
    clearOut(cap2, static_cast<PointF*>(nullptr));
    clearOut(rows, static_cast<PointF*>(nullptr));
    clearOut(railACount, 0);
    clearOut(railBCount, 0);
    clearOut(cap1Count, 0);
    clearOut(cap2Count, 0);
    clearOut(rowCount, 0);
    if (!railA || !railACount || !railB || !railBCount || !rows || !rowCount)
        return 0;
    PointF in{}, out{};
    if (!objEntryExitPoints(object, &in, &out))
        return 0;
    int closedA = 0, closedB = 0, nA = 0, nB = 0, nChords = 0, nCap1 = 0, nCap2 = 0;
    PointF *a = nullptr, *b = nullptr, *chords = nullptr, *c1 = nullptr, *c2 = nullptr;
    // Only the outline branch can yield caps; from a centre line c1 and c2 stay null.
    const int made =
        objTypeIsRadial2027(kind)
            ? objRailPiecesFromCentreLine(object, width, ratio, option, &closedA, &a, &nA, &closedB, &b, &nB,
                                          &chords, &nChords)
            : objRailPiecesFromOutlines(object, &closedA, &a, &nA, nullptr, &closedB, &b, &nB, nullptr, &c1,
                                        &nCap1, &c2, &nCap2, &chords, &nChords, nullptr);
    if (!made)
        return 0;
    // Rail B sees the point as rail A left it, so B has the last word where both are within reach.
    outlineSnapPoint(closedA, a, nA, &in);
    outlineSnapPoint(closedB, b, nB, &in);
    outlineSnapPoint(closedA, a, nA, &out);
    outlineSnapPoint(closedB, b, nB, &out);
    clearOut(entry, in);
    clearOut(exit, out);
    PointF *usedA = nullptr, *usedB = nullptr, *band = nullptr;
    int nUsedA = 0, nUsedB = 0, nBand = 0;
    // The rows are snapped to the rails before filling. If that fails, the band and the used rails
    // stay null and the check further down returns 0.
    if (stitchSnapRowsToRails(closedA, a, nA, closedB, b, nB, chords, nChords))
        band =
            stitchFillBetweenRails(in.x, in.y, closedA, a, nA, closedB, b, nB, chords, nChords,
                                   closedA && closedB ? 1 : 0, &usedA, &nUsedA, &usedB, &nUsedB, 1, &nBand);
    // The pieces are finished with here, as everything below uses the rails handed back by the
    // filling.
    free(a);
    free(b);
    free(chords);
    const bool railsUsed = usedA && nUsedA > 0 && usedB && nUsedB > 0;
    // A cap stays only while its ends still meet the first (cap 1) or last (cap 2) points of the
    // rails as the rows use them.
    auto keepCap = [&](PointF** cap, int* count, bool atStart) {
        // A cap runs from rail A to rail B, so its first point is compared with A and its last
        // with B.
        const bool fits = railsUsed && *cap && *count > 0 &&
                          pointsCoincide((*cap)[0], atStart ? usedA[0] : usedA[nUsedA - 1]) &&
                          pointsCoincide((*cap)[*count - 1], atStart ? usedB[0] : usedB[nUsedB - 1]);
        if (!fits) {
            free(*cap);
            *cap = nullptr;
            *count = 0;
        }
    };
    keepCap(&c1, &nCap1, true);
    keepCap(&c2, &nCap2, false);
    // A single row point is not enough. The lists still held are freed together, and free accepts
    // those that are null.
    if (!railsUsed || !band || nBand <= 1) {
        for (PointF* list : {usedA, usedB, band, c1, c2})
            free(list);
        return 0;
    }
    *railA = usedA;
    *railACount = nUsedA;
    *railB = usedB;
    *railBCount = nUsedB;
    *rows = band;
    *rowCount = nBand;
    // A cap goes out only when the caller takes both the list and its count; otherwise it is freed
    // here, as nothing else holds it.
    if (cap1 && cap1Count) {
        *cap1 = c1;
        *cap1Count = nCap1;
    } else {
        free(c1);
    }
    if (cap2 && cap2Count) {
        *cap2 = c2;
        *cap2Count = nCap2;
    } else {
        free(c2);
    }
    return 1;
}
