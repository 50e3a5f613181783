/*
 * Drives stitch generation for one object at a time: a driver checks the outlines and markers,
 * gathers input for its generator, runs it between progress open and close, and stores the
 * resulting points in the primary part. The line, parallel and motif drivers finish through
 * driveStoreRun, which takes over the point array, stores it and thins the path. The grid-walk and
 * rail drivers first snap the marker points in place and then call a fill function that reads the
 * same markers again, so that order matters. The run driver calls no generator and builds its path
 * from the run in the marker list.
 */
#include "engine/prepare/kinddrivers.h"

#include "engine/areas/fillparams.h"
#include "engine/areas/gridwalkfill.h"
#include "engine/areas/motiffill.h"
#include "engine/geometry/pathutil.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/linestitch.h"
#include "engine/kernels/motifline.h"
#include "engine/kernels/parallelstitch.h"
#include "engine/kernels/railrows.h"
#include "engine/prepare/driveframe.h"
#include "engine/prepare/railfill.h"
#include "engine/records/block.h"
#include "engine/records/contours.h"
#include "engine/records/design.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"

#include <cstdlib>
#include <vector>

namespace
{

// The contours of the object's live outlines; freed with the holder.
struct Contours {
    PointF* points = nullptr;
    ContourRecord* records = nullptr;
    int count = 0;
    int total = 0;
    bool read(ItemList* list) { return nodeListToContours(list, &points, &records, &count, &total) != 0; }
    bool readObject(EngObject* object)
    {
        // The fields of EngObject from ownsOutlines onwards are read as an ObjectOutlineBlock, so
        // their order and types have to keep matching that struct.
        return objToContours(reinterpret_cast<ObjectOutlineBlock*>(&object->ownsOutlines), &points, &records,
                             &count, &total) != 0;
    }
    // Covers the early returns of the drivers too; a holder that was not filled frees two null
    // pointers, which free ignores. Since it owns both arrays, keep it a local and do not copy it,
    // or two holders would free the same memory.
    ~Contours()
    {
        std::free(points);
        std::free(records);
    }
};

// Entry and exit from the markers, moved onto the outlines.
bool snappedEnds(EngObject* object, PointF* entry, PointF* exit)
{
    // Only absent markers make this fail. The snap works on the caller's PointF copies, whereas
    // outlinesSnapEntryExitMarks is given the marker points themselves.
    if (!objEntryExitPoints(object, entry, exit))
        return false;
    outlinesSnapEntryExit(object->outlines, entry, exit);
    return true;
}

// The motif block of a motif kind: kind 3003 with at least one item.
ItemList* motifPaths(EngObject* object)
{
    if (object->block.kind != LIB_BLOCK_COLOUR_PATHS ||
        !libBlockItem(&object->block, LIB_BLOCK_COLOUR_PATHS, 0))
        return nullptr;
    // The list still belongs to the object's block; the motif drivers pass it to their generator
    // and do not free it.
    return object->block.items;
}

} // namespace

// Clears the owner's pointer together with the part, so the object is not left pointing at freed
// memory.
void partDiscard(ObjectPart** slot)
{
    if (!slot)
        return;
    partFree(*slot);
    *slot = nullptr;
}

// Takes ownership of points on every path, so a driver can hand over its generator's result
// without testing it first and must not touch the array afterwards.
int driveStoreRun(ObjectPart* part, const PointF* entry, const PointF* exit, float runLength, PointF* points,
                  int count)
{
    // A failed generation arrives here as a null array or a count of 0. An array that came with no
    // usable count is still released.
    if (!part || !points || count < 1) {
        std::free(points);
        return 0;
    }
    const int stored = partSetStitchRun(part, entry, exit, runLength, points, count, part->colour);
    std::free(points);
    // Thinning works on the path just stored, so it runs only after a successful store. It takes
    // its minimum from the part itself, not from a driver's copy of the parameters.
    if (stored)
        pathListThin(part->paths, nullptr, part->params.minStitchLength);
    return stored;
}

Path* pathResampleAt(const Path* path, float length)
{
    return pathToStitches(path, length, 0.0f);
}

// Builds the stitch path from the run path in the marker list, after pinning that run's ends to
// the entry and exit markers. The outlines play no role here.
int runDriveElement(EngObject* object)
{
    ObjectPart* part = object ? object->primary : nullptr;
    if (!part)
        return 0;
    PathPoint *entry = nullptr, *exit = nullptr;
    if (!nodeListFindTypePair(object->refNodes, nullptr, &entry, nullptr, &exit) || !entry || !exit)
        return 0;
    // The index counts from 0, so this is the third live node of the marker list.
    PathNode* runNode = nodeListNthLive(object->refNodes, 2);
    Path* run = runNode ? runNode->path : nullptr;
    if (!run || !run->points || run->count < 1)
        return 0;
    // The ends are written into the object's own run path, not into a copy, so they stay changed
    // even if a later step fails.
    run->points[0] = *entry;
    run->points[run->count - 1] = *exit;
    // With a single point both writes above hit the same element and the exit wins; the entry
    // marker then follows it, so that marker and path agree.
    if (run->count == 1)
        *entry = *exit;
    const StitchParams params = part->params;
    // Both branches yield a new path that this function owns. Without splitting, or with fewer
    // than two points, the run's points are taken over as they are.
    Path* stitches = params.splitLongStitches && run->count >= 2 ? pathResampleAt(run, params.stitchLength)
                                                                 : pathCopy(run, nullptr);
    if (!stitches)
        return 0;
    stitches->type = 1004;
    stitches->attribute = part->colour;
    EngRect rect;
    // Until the list exists the path belongs to this function, so it is freed here when either the
    // rectangle or the list cannot be made.
    ItemList* list = rectOfPath(&rect, stitches) ? pathListNew(stitches) : nullptr;
    if (!list) {
        pathFree(stitches);
        return 0;
    }
    // The old paths go only after the new list is ready; every failure above leaves the part's
    // paths and rectangle untouched.
    pathListFree(part->paths, pathFree);
    part->paths = list;
    part->rect = rect;
    return 1;
}

// Needs exactly one live outline, which may be open or closed. The points come either from the
// outline itself or from lineGenerate, and both ways meet in the same store.
int lineDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end,
                     void* user)
{
    (void)advance;
    ObjectPart* part = object ? object->primary : nullptr;
    if (!part || nodeListCountLive(object->outlines) != 1)
        return 0;
    PathNode* node = nodeListFirstLive(object->outlines);
    const int closed = pathIsClosed(node->path);
    PointF entry{}, exit{};
    Contours contours;
    if (!snappedEnds(object, &entry, &exit) || !contours.read(object->outlines))
        return 0;
    // Done after the checks, so an object refused above keeps its secondary part.
    partDiscard(&object->secondary);
    const DriveProgress progress{begin, advance, end, user};
    progress.open();
    const StitchParams params = part->params;
    const int kind = part->type;
    PointF* points = nullptr;
    int count = 0;
    // For these two kinds extraOption2 bypasses the generator: the flattened outline becomes the
    // stitch line, resampled at the stitch length when long stitches are split. If flattening or
    // resampling fails, count stays 0 and driveStoreRun returns 0.
    if (params.extraOption2 && (kind == 2034 || kind == 2082)) {
        Path* flat = pathFlatten(node->path);
        Path* walk = !flat                      ? nullptr
                     : params.splitLongStitches ? pathResampleAt(flat, params.stitchLength)
                                                : pathCopy(flat, nullptr);
        pathFree(flat);
        if (walk)
            points = pathToPointsF(walk, nullptr, nullptr, &count);
        pathFree(walk);
    } else {
        LineParams line{};
        line.nContours = contours.count;
        line.contours = contours.records;
        line.points = contours.points;
        line.closed = closed;
        line.kind = kind;
        line.step = params.stitchLength;
        line.entry = entry;
        line.exit = exit;
        line.out = &points;
        // Spacing and extraLength1 swap roles here. For this kind extraLength1 is the width,
        // negated when mode is 0 (3 becomes -3), and spacing is the spread; for the other kinds
        // spacing is the width and extraLength1 the spread.
        if (kind == kLineKindEType) {
            line.width = params.mode == 0 ? -params.extraLength1 : params.extraLength1;
            line.spread = params.spacing;
            line.ratio = params.randomHigh;
            line.evenEnds = params.extraOption1;
            line.keepCorners = 0;
        } else {
            line.width = params.spacing;
            line.spread = params.extraLength1;
            line.ratio = params.randomHigh;
            line.evenEnds = 0;
            // Only the lowest bit counts: a value of 3 keeps corners, a value of 2 does not.
            line.keepCorners = params.extraOption3 & 1;
        }
        count = lineGenerate(line);
        if (count < 1) {
            std::free(points);
            points = nullptr;
        }
    }
    // Reached on success and failure alike, since nothing between open and close returns; keep it
    // that way so the callbacks stay paired.
    progress.close();
    return driveStoreRun(part, &entry, &exit, params.stitchLength, points, count);
}

// Accepts a single closed outline only, because the generator is given one ring of points.
int parallelDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance,
                         ProgressEndFn end, void* user)
{
    ObjectPart* part = object ? object->primary : nullptr;
    if (!part || nodeListCountLive(object->outlines) != 1 ||
        !pathIsClosed(nodeListFirstLive(object->outlines)->path))
        return 0;
    PointF entry{}, exit{};
    Contours contours;
    if (!snappedEnds(object, &entry, &exit) || !contours.read(object->outlines))
        return 0;
    partDiscard(&object->secondary);
    PointF start = entry;
    // The whole point array is passed as one polyline, which relies on the single outline required
    // above. The generator begins at this nearest point, while the stored run still uses the
    // snapped entry and exit.
    geomNearestOnPolyline(1, contours.total, contours.points, &start, nullptr, entry);
    const StitchParams params = part->params;
    const DriveProgress progress{begin, advance, end, user};
    progress.open();
    int count = 0;
    PointF* points = parallelGenerate(contours.points, contours.total, params.stitchLength, params.spacing,
                                      start.x, start.y, &count);
    progress.close();
    return driveStoreRun(part, &entry, &exit, params.stitchLength, points, count);
}

int motifFillDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance,
                          ProgressEndFn end, void* user)
{
    ObjectPart* part = object ? object->primary : nullptr;
    if (!part || part->type != 2007 || nodeListCountLive(object->outlines) < 1)
        return 0;
    PointF entry{}, exit{};
    // Checked before anything is generated: an object without a usable motif block is refused with
    // no progress callback made.
    ItemList* motif = motifPaths(object);
    if (!motif || !snappedEnds(object, &entry, &exit))
        return 0;
    const StitchParams params = part->params;
    const DriveProgress progress{begin, advance, end, user};
    progress.open();
    int32_t count = 0;
    // This is the one generator here that gets the advance callback as a direct argument. A null
    // result, or a count left at 0, is turned into a failure by driveStoreRun.
    PointF* points = motifFillGenerate(object->outlines, motif, params.extraOption1, params.mode, entry.x,
                                       entry.y, exit.x, exit.y, params.angle, params.minStitchLength,
                                       params.extraValue5, params.extraValue4, params.extraValue1,
                                       params.extraValue2, &count, nullptr, advance, nullptr);
    progress.close();
    return driveStoreRun(part, &entry, &exit, params.stitchLength, points, count);
}

// Lays the motif along the first live outline; further outlines are accepted but not used as the
// line.
int motifLineDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance,
                          ProgressEndFn end, void* user)
{
    ObjectPart* part = object ? object->primary : nullptr;
    if (!part || part->type != 2037 || nodeListCountLive(object->outlines) < 1)
        return 0;
    PointF entry{}, exit{};
    ItemList* motif = motifPaths(object);
    if (!motif || !snappedEnds(object, &entry, &exit))
        return 0;
    PathNode* node = nodeListFirstLive(object->outlines);
    // Shapes have to be flattened to get plain line points; other paths are read directly. The
    // variable flat stays null in that case, so only a path made here is freed.
    Path* flat = node && node->path && pathTypeIsShape(node->path->type) ? pathFlatten(node->path) : nullptr;
    const Path* line = flat ? flat : (node ? node->path : nullptr);
    int32_t type = 0, lineCount = 0;
    PointF* linePoints = line ? pathToPointsF(line, &type, nullptr, &lineCount) : nullptr;
    // The points are in an array of their own by now, so the flattened path can go before the
    // generator runs.
    pathFree(flat);
    if (!linePoints)
        return 0;
    const StitchParams params = part->params;
    const DriveProgress progress{begin, advance, end, user};
    progress.open();
    int32_t count = 0, tooBig = 0;
    MotifLineParams m{};
    m.closed = pathTypeIsClosed(type);
    m.points = linePoints;
    m.count = lineCount;
    m.motif = motif;
    m.reuseStep = params.mode;
    m.entryX = entry.x;
    m.entryY = entry.y;
    m.exitX = exit.x;
    m.exitY = exit.y;
    m.angle = params.angle;
    m.maxStitch = params.stitchLength;
    m.minStitch = params.minStitchLength;
    m.startOffset = params.extraLength2;
    m.spacing = params.extraValue1;
    m.evenEnds = params.extraOption1;
    m.outCount = &count;
    m.degenerate = &tooBig;
    PointF* points = lineMotifGenerate(m);
    std::free(linePoints);
    progress.close();
    // Handled before driveStoreRun, which would return 0 for every empty result and lose the
    // difference between a motif that does not fit and a plain failure.
    if (!points || count < 1) {
        std::free(points);
        return tooBig == 1 ? -2 : 0;
    }
    // Reduces any nonzero store result to 1, so callers see just 1, 0 or -2.
    return driveStoreRun(part, &entry, &exit, params.stitchLength, points, count) ? 1 : 0;
}

// Reads the entry and exit from the marker list itself, so a caller that wants them on the
// outlines must snap the markers first.
int gridWalkFillObject(ObjectPart* part, EngObject* object)
{
    if (!part || !object)
        return 0;
    PointF entry{}, exit{};
    if (!nodeListTypePairStarts(object->refNodes, &entry, &exit))
        return 0;
    Contours contours;
    if (!contours.readObject(object))
        return 0;
    // The entries point into the contour array rather than copying it, so contours has to live
    // until gridWalkGenerate returns. A failed allocation becomes a 0 result instead of an
    // exception passing through the drivers.
    std::vector<GridContour> table;
    try {
        table.resize(static_cast<size_t>(contours.count));
    } catch (...) {
        return 0;
    }
    // Records give offsets into one shared array: with records (start 0, count 4) and (start 4,
    // count 3), the second entry points at the fifth point and holds 3 points.
    for (int k = 0; k < contours.count; ++k)
        table[k] = GridContour{contours.points + contours.records[k].start, contours.records[k].count};
    const StitchParams params = part->params;
    FillParams block{};
    block.maxStitchLength = params.maxStitchLength;
    block.minStitchLength = params.minStitchLength;
    block.travelLength = params.runStitchLength;
    block.rowSpacing = params.spacing;
    block.rowSpacing2 = params.spacing;
    block.stitchLength = params.stitchLength;
    block.stitchShift = params.extraLength2;
    block.angle = params.angle;
    // A stagger count of 0 is passed on as 1.
    block.staggerSteps = params.staggerCount ? params.staggerCount : 1;
    // The two random ratios become whole percentages, so 0.25 gives 25. A value that narrowI16
    // refuses ends the fill before the engine's parameters are touched.
    if (!narrowI16(params.randomHigh * 100.0, &block.trimMaxPercent) ||
        !narrowI16(params.randomLow * 100.0, &block.trimMinPercent) ||
        !narrowI16(params.extraLength2, &block.trimSide))
        return 0;
    // Sets the fill engine's own state, apart from the walk parameters below, so it has to come
    // before gridWalkGenerate.
    fillSetParams(8, &block, 0.0f, 0, nullptr, nullptr, nullptr, 0, 0);
    int32_t count = 0;
    GridWalkParams walk{};
    walk.contours = table.data();
    walk.contourCount = contours.count;
    walk.stitchLength = params.stitchLength;
    walk.rowSpacing = params.spacing;
    walk.angle = params.angle;
    walk.start = entry;
    walk.end = exit;
    walk.count = &count;
    PointF* points = gridWalkGenerate(walk);
    if (!points || count < 1) {
        std::free(points);
        return 0;
    }
    // The old paths are released only once there are points to replace them. The pointer is
    // cleared so that the store does not meet a freed list.
    pathListFree(part->paths, pathFree);
    part->paths = nullptr;
    const int stored =
        partSetStitchRun(part, &entry, &exit, params.runStitchLength, points, count, part->colour);
    std::free(points);
    return stored;
}

// Adds to gridWalkFillObject the marker snapping, the progress calls, the removal of the secondary
// part and the thinning.
int gridWalkDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance,
                         ProgressEndFn end, void* user)
{
    ObjectPart* part = object ? object->primary : nullptr;
    PathPoint *entry = nullptr, *exit = nullptr;
    if (!part || nodeListCountLive(object->outlines) < 1 ||
        !nodeListFindTypePair(object->refNodes, nullptr, &entry, nullptr, &exit) || !entry || !exit)
        return 0;
    // Moves the markers themselves, because gridWalkFillObject fetches its entry and exit from the
    // marker list again.
    outlinesSnapEntryExitMarks(object->outlines, entry, exit);
    partDiscard(&object->secondary);
    const DriveProgress progress{begin, advance, end, user};
    progress.open();
    const int result = gridWalkFillObject(part, object);
    progress.close();
    // Thinning happens here and not in the fill function, so a direct caller of gridWalkFillObject
    // gets the path unthinned.
    if (result)
        pathListThin(part->paths, nullptr, part->params.minStitchLength);
    return result ? 1 : 0;
}

namespace
{

// The points of a path (flattened when a shape) in 1/1024 units, saturated.
bool fixPointsOf(const Path* path, std::vector<FixPoint>* out)
{
    int closed = 0, count = 0;
    PathPoint* points = pathFlatPoints(path, &closed, &count);
    if (!points)
        return false;
    bool ok = true;
    try {
        out->resize(static_cast<size_t>(count));
    } catch (...) {
        ok = false;
    }
    // A coordinate of 2.5 becomes 2560. The loop stops at the first value narrowI32 refuses, and
    // the source points are freed either way.
    for (int i = 0; ok && i < count; ++i)
        ok = narrowI32(static_cast<double>(points[i].x) * 1024.0, &(*out)[i].x) &&
             narrowI32(static_cast<double>(points[i].y) * 1024.0, &(*out)[i].y);
    std::free(points);
    return ok;
}

} // namespace

int railsFillObject(DesignRecord* design, ObjectPart* part, EngObject* object)
{
    (void)design;
    if (!part || !object)
        return 0;
    PointF entry{}, exit{};
    Path* guide = nullptr;
    // The guide path is borrowed from the marker list and must have exactly four points, since
    // each one is passed to the generator as a separate argument.
    if (!nodeListTypePairStarts(object->refNodes, &entry, &exit) ||
        !nodeListFindType1003(object->refNodes, &guide) || !guide || !guide->points || guide->count != 4)
        return 0;
    // The first two live outlines are the rails, and their order decides which one the generator
    // gets as the first rail.
    PathNode* first = nodeListNthLive(object->outlines, 0);
    PathNode* second = nodeListNthLive(object->outlines, 1);
    if (!first || !second)
        return 0;
    FixPoint g[4];
    for (int i = 0; i < 4; ++i)
        if (!narrowI32(static_cast<double>(guide->points[i].x) * 1024.0, &g[i].x) ||
            !narrowI32(static_cast<double>(guide->points[i].y) * 1024.0, &g[i].y))
            return 0;
    std::vector<FixPoint> railA, railB;
    if (!fixPointsOf(first->path, &railA) || !fixPointsOf(second->path, &railB))
        return 0;
    const StitchParams params = part->params;
    int32_t length = 0, spacing = 0;
    // The generator takes whole numbers in scaled units: a stitch length of 2.5 becomes 25, and a
    // spacing of 0.5 gives 10.5 before narrowing. Only the spacing has the half added.
    if (!narrowI32(static_cast<double>(params.stitchLength) * 10.0, &length) ||
        !narrowI32(static_cast<double>(params.spacing) * 20.0 + 0.5, &spacing))
        return 0;
    FixPoint* out = nullptr;
    int32_t count = 0;
    const int32_t code = railsGenerate(
        &g[0], &g[1], &g[2], &g[3], railA.data(), static_cast<int32_t>(railA.size()), railB.data(),
        static_cast<int32_t>(railB.size()), static_cast<uint32_t>(params.extraOption3), length, spacing,
        params.extraOption2, static_cast<uint32_t>(params.mode), params.extraOption1, &out, &count);
    PointF* points = nullptr;
    // The rows are copied out and scaled back, so 2560 becomes 2.5 again. A result code other than
    // kRailsDone, an empty result and a failed allocation all leave points null and share the test
    // below.
    if (code == kRailsDone && out && count > 0) {
        points = static_cast<PointF*>(std::malloc(static_cast<size_t>(count) * sizeof(PointF)));
        for (int32_t i = 0; points && i < count; ++i)
            points[i] = PointF{static_cast<float>(out[i].x / 1024.0), static_cast<float>(out[i].y / 1024.0)};
    }
    // Releases the generator's buffer that out refers to, so it must follow the copy; it also runs
    // when generation failed.
    railsFreeResult();
    if (!points)
        return 0;
    const int stored =
        partSetStitchRun(part, &entry, &exit, params.runStitchLength, points, count, part->colour);
    std::free(points);
    return stored;
}

int railsDriveElement(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                      ProgressAdvanceFn advance, ProgressEndFn end, void* user)
{
    ObjectPart* part = object ? object->primary : nullptr;
    PathPoint *entry = nullptr, *exit = nullptr;
    // Exactly two live outlines are demanded here, while railsFillObject itself just uses the
    // first two.
    if (!part || nodeListCountLive(object->outlines) != 2 ||
        !nodeListFindTypePair(object->refNodes, nullptr, &entry, nullptr, &exit) || !entry || !exit)
        return 0;
    outlinesSnapEntryExitMarks(object->outlines, entry, exit);
    const DriveProgress progress{begin, advance, end, user};
    progress.open();
    const int result = railsFillObject(design, part, object);
    progress.close();
    if (!result)
        return 0;
    pathListThin(part->paths, nullptr, part->params.minStitchLength);
    // The secondary part goes only after the rows are stored, so a failed rail fill leaves it in
    // place.
    partDiscard(&object->secondary);
    return 1;
}
