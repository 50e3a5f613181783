/*
 * Two object-level fills that share one pattern: load the part's parameters into the fill engine,
 * turn the outline into the row frame, run the row filler there, and turn the results back. The
 * block pattern splits the outlines into pieces and merges their rows into a copy of the part's
 * stitches, retrying with more room when needed. The band fill records the row ends as a new
 * outline, appends it to the object's own contours and runs a plain fill over the lot. Parameters,
 * output room, merge target and row-end recording are engine state set through calls, so each must
 * be set before the rows are made and detached afterwards.
 */
#include "engine/areas/objectfill.h"

#include "engine/areas/fillparams.h"
#include "engine/areas/fillregion.h"
#include "engine/areas/fillrows.h"
#include "engine/areas/fillscan.h"
#include "engine/records/contours.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/path.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

constexpr int32_t kErrMissing = -1001;
// The engine's error constants are positive, while the functions here return counts; negating them
// lets a single sign test separate a failure from a count.
constexpr int32_t kErrMemory = -kFillErrMemory;
constexpr int32_t kErrFlat = -kFillErrFlat;
// Largest merge target the block pattern grows to (points).
constexpr int64_t kMaxMergePoints = 20000000;

// The fill parameters both entries take from the part; every other field is 0.
FillParams partFillParams(const ObjectPart* part)
{
    const StitchParams sp = part->params;
    FillParams p;
    std::memset(&p, 0, sizeof(p));
    p.maxStitchLength = sp.maxStitchLength;
    p.travelLength = sp.runStitchLength;
    p.rowSpacing = sp.spacing;
    p.stitchLength = sp.stitchLength;
    p.angle = sp.angle;
    p.staggerSteps = sp.staggerCount;
    return p;
}

// The decomposition of the outlines into pieces, freed with the record.
struct Pieces {
    // The null defaults let the destructor run on every return path, even when the decomposition
    // stopped before filling them.
    int32_t count = 0;
    PieceRecord* records = nullptr;
    PointF* points = nullptr;
    PieceLink* links = nullptr;
    ~Pieces()
    {
        std::free(records);
        std::free(points);
        std::free(links);
    }
};

// Shrinks the array to count points; the full array when that fails.
PointF* shrink(PointF* points, int32_t count)
{
    // A failed realloc leaves the old block valid, so falling back to it loses only the saving.
    // Both callers pass a count of at least 1, so the size is never zero.
    PointF* shrunk = static_cast<PointF*>(std::realloc(points, sizeof(PointF) * count));
    return shrunk ? shrunk : points;
}

// Merges the pattern rows of every piece into a target of the given room holding the part's
// stitches in the row frame. The merged count, or a negative code (-1009 when the room ran out).
int32_t mergePieces(const Pieces& pieces, const ObjectPart* part, const FillTransform& toRows,
                    int16_t includeRowEnds, PointF* target, int32_t room)
{
    // The stitches come from the part anew on every call, so a retry never starts from a
    // half-merged array. They must be in the row frame before the pieces are filled, because the
    // piece points are already there.
    const int32_t kept = fillCopyPartStitches(part, target, room);
    fillTransformPoints(toRows, kept, target);
    // The rows go to the merge target, not to an output array; that is why the piece call below
    // also passes a null output.
    fillSetOutputRoom(nullptr, 0);
    fillSetMergeTarget(kept, target, room, includeRowEnds, pieces.count);
    int32_t result = kept;
    for (int32_t i = 0; i < pieces.count && result >= 0; ++i) {
        const PieceRecord piece = pieces.records[i];
        const int32_t merged = fillPieceRows(piece.count, pieces.points + piece.first, 1, 0, 0, nullptr);
        // The result is the running total of the target, not the sum of the piece returns; a
        // negative code ends the loop and is passed on.
        result = merged < 0 ? merged : fillMergeTargetCount();
    }
    // Detaches the target on success and failure alike, since the caller then frees the buffer or
    // hands it out.
    fillSetMergeTarget(0, nullptr, 0, 0, 0);
    return result;
}

} // namespace

int32_t fillCopyPartStitches(const ObjectPart* part, PointF* out, int32_t room)
{
    int32_t n = 0;
    if (!part || !out)
        return 0;
    for (void* item = listFirst(part->paths, nullptr); item && n < room;
         item = listNext(part->paths, nullptr)) {
        const Path* path = static_cast<const Path*>(item);
        // A path without a point array is skipped, and the copy stops quietly once the room is
        // used up.
        for (int32_t i = 0; path->points && i < path->count && n < room; ++i)
            out[n++] = PointF{path->points[i].x, path->points[i].y};
    }
    return n;
}

int32_t fillGenerateObject(EngObject* object, ItemList* outlines, float patternSpacing,
                           int16_t patternRowCount, const int16_t* rowNeedleCounts,
                           const int16_t* rowFirstNeedle, const float* needlePositions,
                           int16_t includeRowEnds, PointF** stitchesOut)
{
    if (stitchesOut)
        *stitchesOut = nullptr;
    ObjectPart* part = objPrimaryPart(object);
    if (!part || !outlines || !stitchesOut)
        return kErrMissing;
    const FillParams loaded = partFillParams(part);
    fillSetParams(11, &loaded, patternSpacing, patternRowCount, rowNeedleCounts, rowFirstNeedle,
                  needlePositions, 0, 0);
    // A copy by value, so the calculations below use the parameters as the engine holds them after
    // loading.
    const FillParams P = *fillGetParams();

    PointF* points = nullptr;
    ContourRecord* contours = nullptr;
    int contourCount = 0, pointCount = 0;
    if (!nodeListToContours(outlines, &points, &contours, &contourCount, &pointCount) || contourCount < 1) {
        std::free(points);
        std::free(contours);
        return kErrMemory;
    }
    float minX, minY, maxX, maxY;
    FillTransform toRows;
    // The points are turned in place; the transform is kept because the part's stitches need the
    // same turn and the result needs its inverse.
    fillRotateToFrame(pointCount, points, P.angle, P.stitchLength, P.stitchLength, &minX, &minY, &maxX, &maxY,
                      &toRows);
    PointF entry = points[0], exit = points[0];
    fillSeparateRows(contourCount, contours, points);
    Pieces pieces;
    const int32_t piecePoints = fillDecompose(contourCount, contours, points, &pieces.count, &pieces.records,
                                              &pieces.points, &pieces.links, &entry, &exit);
    std::free(points);
    std::free(contours);
    if (piecePoints < 0)
        return piecePoints;

    // The estimate from the pieces' point total, plus the stitches kept; a merge that still runs
    // out of room is run again in a target twice as large.
    const int32_t estimate =
        fillCapacity(maxX - minX + 5 * P.stitchLength, maxY - minY + 5 * P.rowSpacing, piecePoints);
    if (estimate < 0)
        return kErrMemory;
    // 64 bits keep the sum and the doubling from overflowing; the loop condition bounds the value
    // before it is narrowed to 32 bits.
    int64_t room = static_cast<int64_t>(estimate) + objStitchCount(object);
    PointF* merged = nullptr;
    int32_t count = kErrMemory;
    // An estimate of 6,000,000 with no stitches kept is tried at 6 and 12 million; 24 million
    // exceeds the limit, so the loop ends with the memory code. A first room above the limit skips
    // the loop with the same code.
    while (room <= kMaxMergePoints) {
        merged = static_cast<PointF*>(std::malloc(sizeof(PointF) * room));
        if (!merged)
            return kErrMemory;
        count = mergePieces(pieces, part, toRows, includeRowEnds, merged, static_cast<int32_t>(room));
        // Only the memory code leads to a larger target; any other result, negative ones included,
        // leaves the loop with the buffer still allocated for the check below to free.
        if (count != kErrMemory)
            break;
        std::free(merged);
        merged = nullptr;
        room *= 2;
    }
    if (count <= 0) {
        std::free(merged);
        return count;
    }
    FillTransform back;
    fillInvertTransform(toRows, &back);
    fillTransformPoints(back, count, merged);
    *stitchesOut = shrink(merged, count);
    return count;
}

int32_t fillGenerateFillFill(int32_t pointCount, PointF* points, int32_t percentA, int32_t percentB,
                             int16_t bleedSide, PointF** bandStitchesOut, EngObject* object,
                             PathNode** bandNodeOut)
{
    if (bandStitchesOut)
        *bandStitchesOut = nullptr;
    if (bandNodeOut)
        *bandNodeOut = nullptr;
    ObjectPart* part = objPrimaryPart(object);
    if (!points || !part || !bandStitchesOut || !bandNodeOut || pointCount < 3)
        return kErrMissing;
    // A kept share above 100 % would make band rows longer than their row.
    const int32_t a = std::clamp(percentA, 50, 100), b = std::clamp(percentB, 50, 100);
    int colours[256];
    int colourCount = 0;
    const int16_t colour =
        objPrimaryColors(object, colours, &colourCount) ? static_cast<int16_t>(colours[0]) : part->colour;
    FillParams loaded = partFillParams(part);
    loaded.stitchShift = part->params.extraLength2;
    // The order of the two shares does not matter: 30 and 80 are clamped to 50 and 80, giving a
    // maximum of 80 and a minimum of 50.
    loaded.trimMaxPercent = static_cast<int16_t>(std::max(a, b));
    loaded.trimMinPercent = static_cast<int16_t>(std::min(a, b));
    loaded.trimSide = bleedSide;
    fillSetParams(5, &loaded, 0.0f, 0, nullptr, nullptr, nullptr, 0, 0);
    const FillParams P = *fillGetParams();

    float minX, minY, maxX, maxY;
    FillTransform toRows, back;
    fillRotateToFrame(pointCount, points, P.angle, P.stitchLength, P.stitchLength, &minX, &minY, &maxX, &maxY,
                      &toRows);
    // Gives the outline the one orientation the row filler is run with. The restore below
    // transforms coordinates only and does not undo this call.
    if (!fillOrientation(pointCount, points, nullptr))
        fillReverseContour(pointCount, points, nullptr);
    fillInvertTransform(toRows, &back);
    // The caller's outline goes back to design space on every return.
    struct Restore {
        FillTransform back;
        int32_t count;
        PointF* points;
        // Declared right after the turn, so none of the returns that follow can leave the caller's
        // points in the row frame.
        ~Restore() { fillTransformPoints(back, count, points); }
    } restore{back, pointCount, points};

    // The capacity is also the room told to the engine; a zero or negative one is reported as a
    // memory failure.
    const int32_t capacity = fillCapacity(maxX - minX, maxY - minY, pointCount);
    PointF* band = capacity > 0 ? static_cast<PointF*>(std::malloc(sizeof(PointF) * capacity)) : nullptr;
    if (!band)
        return kErrMemory;
    // Recording has to be on before the rows are made, because their ends become the band outline;
    // they are taken before it is switched off again.
    fillSetRowEndRecording(1);
    fillSetOutputRoom(band, capacity);
    int32_t made = fillPieceRows(pointCount, points, 1, 0, 0, band);
    // An engine error overrides the returned count, so a partly filled band is not taken for a
    // result.
    if (fillLastError() != 0)
        made = -fillLastError();
    // Detached before the band array is shrunk or freed, as either may invalidate the pointer the
    // engine was given.
    fillSetOutputRoom(nullptr, 0);
    int32_t outlineCount = 0;
    PointF* outline = fillTakeRowEnds(&outlineCount);
    fillSetRowEndRecording(0);
    // Fewer than 3 recorded ends: no band row fitted (a piece below one row gives only a travel).
    if (made < 1 || outlineCount < 3) {
        std::free(band);
        std::free(outline);
        return made < 1 ? made : 0;
    }
    band = shrink(band, made);
    // The outline joins the object's own contours and the band goes to the caller, so both must
    // leave the row frame first.
    fillTransformPoints(back, outlineCount, outline);
    fillTransformPoints(back, made, band);

    PointF* contourPoints = nullptr;
    ContourRecord* contours = nullptr;
    int contourCount = 0, total = 0;
    // The outline block is read in place from ownsOutlines onwards, so the object's fields from
    // there on must keep the layout of ObjectOutlineBlock.
    if (!objToContours(reinterpret_cast<ObjectOutlineBlock*>(&object->ownsOutlines), &contourPoints,
                       &contours, &contourCount, &total) ||
        contourCount < 1) {
        std::free(contourPoints);
        std::free(contours);
        std::free(outline);
        std::free(band);
        return kErrFlat;
    }
    // The band outline becomes one more contour (a hole of the plain fill).
    ContourRecord* grownContours =
        static_cast<ContourRecord*>(std::realloc(contours, sizeof(ContourRecord) * (contourCount + 1)));
    // Each pointer is replaced only when its realloc succeeded, so the cleanup below frees the
    // valid block in every case.
    contours = grownContours ? grownContours : contours;
    PointF* grownPoints =
        grownContours
            ? static_cast<PointF*>(std::realloc(contourPoints, sizeof(PointF) * (total + outlineCount)))
            : nullptr;
    contourPoints = grownPoints ? grownPoints : contourPoints;
    if (!grownContours || !grownPoints) {
        std::free(contourPoints);
        std::free(contours);
        std::free(outline);
        std::free(band);
        return kErrMemory;
    }
    // The record starts at the old point total, where the copy below puts the outline: with 40
    // points and a band outline of 12, it covers indices 40 to 51.
    contours[contourCount] = ContourRecord{1006, total, outlineCount};
    std::memcpy(contourPoints + total, outline, sizeof(PointF) * outlineCount);

    // Replaces the band style before the scan; the band's rows and ends have already been taken
    // out of the engine.
    fillSetParams(1, &loaded, 0.0f, 0, nullptr, nullptr, nullptr, 0, 0);
    PathPoint first{}, last{};
    PointF entry = contourPoints[0], exit = contourPoints[0];
    // Without end points on the object, the plain fill enters and leaves at the first contour
    // point.
    if (objEndPoints(object, &first, &last)) {
        entry = PointF{first.x, first.y};
        exit = PointF{last.x, last.y};
    }
    PointF* plain = nullptr;
    const int32_t plainCount =
        fillScanRegion(contourCount + 1, contours, contourPoints, &entry, &exit, &plain);
    std::free(contourPoints);
    std::free(contours);
    PathNode* node = plainCount > 0 ? nodeNewFromPointsF(outline, outlineCount, 1006, colour) : nullptr;
    std::free(outline);
    const float runLength = part->params.maxStitchLength;
    // The tests run in this order so that the part's stitches are replaced last, once both the
    // plain fill and the node exist.
    if (plainCount < 1 || !node ||
        !partSetStitchRun(part, &plain[0], &plain[plainCount - 1], runLength, plain, plainCount, colour)) {
        nodeFree(node);
        std::free(plain);
        std::free(band);
        // A positive count here means that the node or the storing of the run failed, which is
        // reported as a memory failure.
        return plainCount < 0 ? plainCount : (plainCount == 0 ? 0 : kErrMemory);
    }
    std::free(plain);
    *bandStitchesOut = band;
    *bandNodeOut = node;
    // The count belongs to the band array; the plain fill's stitches are reached through the
    // object.
    return made;
}
