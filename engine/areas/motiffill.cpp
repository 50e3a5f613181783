#include "engine/areas/motiffill.h"

#include "engine/areas/fillroute.h"
#include "engine/areas/fillstate.h"
#include "engine/areas/motifcontour.h"
#include "engine/areas/motiflattice.h"
#include "engine/areas/motifplace.h"
#include "engine/records/contours.h"
#include "engine/records/design.h"
#include "engine/records/node.h"
#include "engine/records/params.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{

// Engine error reported on a memory failure in the setup.
constexpr int kMotifErrSetup = 62;
constexpr double kExtremeStart = 2147483647.0;

// The region records of the outline list, the outer outline first, and the pointers to the holes.
struct Region {
    MotifContour* records = nullptr;
    MotifContour** holes = nullptr;
    int32_t count = 0;
    ~Region()
    {
        for (int32_t i = 0; records && i < count; ++i)
            motifContourClear(&records[i]);
        std::free(records);
        std::free(holes);
    }
};

// Builds the region from the live outline nodes. False when the list holds no live node or no
// outer outline holding the others, and (error 62 reported) when a node has no usable Path or
// memory runs out.
bool buildRegion(ItemList* outlines, Region* region)
{
    const int32_t n = nodeListCountLive(outlines);
    if (n <= 0 || !nodeListOuterFirst(outlines))
        return false;
    region->records = static_cast<MotifContour*>(std::malloc(sizeof(MotifContour) * n));
    region->holes =
        n > 1 ? static_cast<MotifContour**>(std::malloc(sizeof(MotifContour*) * (n - 1))) : nullptr;
    if (!region->records || (n > 1 && !region->holes)) {
        engineIgnoreError(kMotifErrSetup);
        return false;
    }
    for (int32_t i = 0; i < n; ++i)
        motifContourInit(&region->records[i]);
    region->count = n;
    for (int32_t i = 0; i < n; ++i) {
        const PathNode* node = nodeListNthLive(outlines, i);
        const Path* path = node ? node->path : nullptr;
        Path* flat = path && pathTypeIsShape(path->type) ? pathFlatten(path) : nullptr;
        region->records[i] = motifContourFromPath(flat ? flat : path);
        pathFree(flat);
        if (region->records[i].count <= 0) {
            engineIgnoreError(kMotifErrSetup);
            return false;
        }
        if (i > 0)
            region->holes[i - 1] = &region->records[i];
    }
    return true;
}

// The extremes of the Path's points, widened into the running ones.
void widen(const Path* path, double* x0, double* y0, double* x1, double* y1)
{
    for (int32_t i = 0; i < path->count; ++i) {
        *x0 = std::fmin(*x0, path->points[i].x);
        *y0 = std::fmin(*y0, path->points[i].y);
        *x1 = std::fmax(*x1, path->points[i].x);
        *y1 = std::fmax(*y1, path->points[i].y);
    }
}

void shift(Path* path, double dx, double dy)
{
    for (int32_t i = 0; i < path->count; ++i) {
        path->points[i].x = static_cast<float>(path->points[i].x - dx);
        path->points[i].y = static_cast<float>(path->points[i].y - dy);
    }
}

double radians(float degrees)
{
    return degrees / 180.0 * 3.14159265358979;
}

void freeRun(ItemList* run)
{
    if (!run)
        return;
    for (void* item = listFirst(run, nullptr); item; item = listNext(run, nullptr))
        motifContourFree(static_cast<MotifContour*>(item));
    listDestroy(run, nullptr);
}

// How far a stitch of the placed points may pass out of the region (over a hole, across a notch of
// the outline) and stay as it is: a tenth of a millimetre, the distance within which a point lies on
// a contour. A stitch that passes farther out is routed along the boundary.
constexpr float kRouteTolerance = 1.0f;
// The way along the boundary is cut at its corners only; the stitch object cuts long stitches at
// the maximum stitch length.
constexpr float kRouteLength = 1.0e6f;

// Keeps the placed points inside the region. The copies are clipped to it, but the connections
// between them (from the last copy of one pass of rows to the first of the next, from a copy that
// left through a hole to one entered through the outline, on to the exit) run straight and can
// cross a hole or the outside; a point the minimum stitch length dropped can let a stitch cut a
// hole's corner. Each such stitch is replaced by the way along the boundary between where it
// leaves the region and where it comes back. Returns the new count (*points replaced when
// something was routed), or -1 on memory failure.
int32_t keepInside(const Region& region, PointF** points, int32_t count)
{
    if (!points || !*points || count < 2)
        return count;
    std::vector<PointF> rings;
    std::vector<ContourRecord> contours;
    try {
        for (int32_t i = 0; i < region.count; ++i) {
            const MotifContour& c = region.records[i];
            if (!c.points || c.count < 3)
                continue;
            contours.push_back(ContourRecord{1006, static_cast<int32_t>(rings.size()), c.count});
            rings.insert(rings.end(), c.points, c.points + c.count);
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (contours.empty())
        return count;
    // The routing's record of stitches known to lie inside belongs to a fill scan: none here.
    FillModule& fill = fillModule;
    const bool recording = fill.stitchRecord;
    fill.stitchRecord = false;
    int32_t routed = count;
    if (!fillSetRouteRegion(static_cast<int32_t>(contours.size()), contours.data(), rings.data()))
        routed = -1;
    else
        routed = fillRouteInside(points, count, kRouteLength, kRouteTolerance);
    fillClearRouteRegion();
    fill.stitchRecord = recording;
    return routed;
}

// The stitch Path of a placed run; without points when the placement failed.
Path* runPath(const PointF* points, int32_t count, int16_t colour)
{
    if (points && count > 0)
        return pathFromPointsF(points, count, 1004, colour);
    Path* empty = pathNewWithCount(1, 1004, colour);
    if (empty)
        empty->count = 0;
    return empty;
}

} // namespace

int32_t motifPathToOrigin(Path* path)
{
    if (!path || !path->points || path->count < 0)
        return 0;
    double x0 = kExtremeStart, y0 = kExtremeStart, x1 = -kExtremeStart, y1 = -kExtremeStart;
    widen(path, &x0, &y0, &x1, &y1);
    if (path->count > 0)
        shift(path, x0, y0);
    return 1;
}

int32_t motifPathsToOrigin(ItemList* list, double* width, double* height, PointF* min)
{
    double x0 = kExtremeStart, y0 = kExtremeStart, x1 = -kExtremeStart, y1 = -kExtremeStart;
    bool any = false;
    for (Path* p = pathListFirst(list); p; p = pathListNext(list)) {
        if (p->points && p->count > 0) {
            widen(p, &x0, &y0, &x1, &y1);
            any = true;
        }
    }
    if (!any)
        return 0;
    for (Path* p = pathListFirst(list); p; p = pathListNext(list)) {
        if (p->points && p->count > 0)
            shift(p, x0, y0);
    }
    *width = x1 - x0;
    *height = y1 - y0;
    *min = PointF{0.0f, 0.0f};
    return 1;
}

PointF* motifFillGenerate(ItemList* outlines, ItemList* motifPaths, int32_t layoutMode, int32_t keepCell,
                          float entryX, float entryY, float exitX, float exitY, float angle,
                          float minStitchLength, float columnShift, float rowShift, float columnGap,
                          float rowGap, int32_t* count, ProgressBeginFn begin, ProgressAdvanceFn advance,
                          ProgressEndFn end)
{
    const ProgressCallbacks cb = progressWithDefaults(begin, advance, end);
    angle = std::fmod(angle, 360.0f);
    int32_t placed = 0;
    if (count)
        *count = 0;
    if (!outlines || !motifPaths)
        return nullptr;
    Path* joined = pathListJoin(motifPaths);
    if (!joined)
        return nullptr;
    if (!motifPathToOrigin(joined)) {
        pathFree(joined);
        return nullptr;
    }
    Region region;
    if (!buildRegion(outlines, &region)) {
        pathFree(joined);
        return nullptr;
    }
    MotifContour motif = motifContourFromPath(joined);
    pathFree(joined);
    if (motif.count <= 0) {
        engineIgnoreError(kMotifErrSetup);
        return nullptr;
    }
    motifSetLayout(layoutMode, 0.0);
    PointF* points =
        motifPlaceSingle(region.records, region.count, &motif, region.holes, region.count - 1, entryX, entryY,
                         exitX, exitY, radians(angle), minStitchLength, 0, columnShift, rowShift, columnGap,
                         rowGap, keepCell, &placed, cb.begin, cb.advance, cb.end);
    motifContourClear(&motif);
    if (points && placed > 0)
        placed = keepInside(region, &points, placed);
    if (!points || placed <= 0) {
        if (placed < 0)
            engineIgnoreError(kMotifErrSetup);
        std::free(points);
        return nullptr;
    }
    if (count)
        *count = placed;
    return points;
}

ItemList* motifFillGenerateRuns(ItemList* outlines, ItemList* motifPaths, int32_t layoutMode, int32_t perPath,
                                float entryX, float entryY, float exitX, float exitY, float angle,
                                float minStitchLength, float columnShift, float rowShift, float columnGap,
                                float rowGap, float shiftFraction, const uint8_t* colours,
                                ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end)
{
    const ProgressCallbacks cb = progressWithDefaults(begin, advance, end);
    paramsClamp(nullptr, &angle, nullptr, nullptr, nullptr, nullptr, &minStitchLength);
    if (!outlines || !motifPaths || !colours)
        return nullptr;
    Region region;
    if (!buildRegion(outlines, &region))
        return nullptr;
    ItemList* working = nullptr;
    if (perPath) {
        working = pathListCopy(motifPaths, nullptr);
    } else {
        Path* joined = pathListJoin(motifPaths);
        working = joined ? pathListNew(joined) : nullptr;
        if (!working)
            pathFree(joined);
    }
    if (!working)
        return nullptr;
    MotifState& s = motifState;
    const int32_t m = listCountAll(working);
    PointF keptMin;
    if (m <= 0 || !motifPathsToOrigin(working, &s.keptWidth, &s.keptHeight, &keptMin)) {
        pathListFree(working, pathFree);
        return nullptr;
    }
    s.keptMinX = keptMin.x;
    s.keptMinY = keptMin.y;
    motifSetLayout(layoutMode, shiftFraction);
    ItemList* result = nullptr;
    ItemList* run = nullptr;
    for (int32_t k = 0; k < m; ++k) {
        const uint8_t colour = colours[k];
        MotifContour* record = static_cast<MotifContour*>(std::malloc(sizeof(MotifContour)));
        if (!record) {
            freeRun(run);
            run = nullptr;
            continue;
        }
        *record = motifContourFromPath(pathListNth(working, k));
        if (record->count > 0) {
            if (!run)
                run = listNew(nullptr);
            if (!run || !listAppend(run, record)) {
                motifContourFree(record);
                freeRun(run);
                run = nullptr;
                continue;
            }
            if (k + 1 < m && colours[k + 1] == colour)
                continue;
        } else {
            motifContourFree(record);
            if (listCountAll(run) == 0)
                continue;
        }
        int32_t placed = 0;
        PointF* points =
            motifPlaceRun(region.records, region.count, run, region.holes, region.count - 1, entryX, entryY,
                          exitX, exitY, radians(angle), minStitchLength, 0, columnShift, rowShift, columnGap,
                          rowGap, &placed, cb.begin, cb.advance, cb.end);
        freeRun(run);
        run = nullptr;
        if (points && placed > 0)
            placed = keepInside(region, &points, placed);
        Path* path = runPath(points, placed, colour);
        std::free(points);
        if (path && !result)
            result = pathListNew(nullptr);
        if (!path || !result || !pathListAppend(result, path)) {
            pathFree(path);
            pathListFree(result, pathFree);
            pathListFree(working, pathFree);
            engineIgnoreError(kMotifErrSetup);
            return nullptr;
        }
    }
    freeRun(run);
    pathListFree(working, pathFree);
    return result;
}
