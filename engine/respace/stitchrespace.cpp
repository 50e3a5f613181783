#include "engine/respace/stitchrespace.h"

#include "engine/geometry/pathpointgeom.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"
#include "engine/respace/columnrespace.h"
#include "engine/respace/columnstats.h"
#include "engine/respace/respace.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Room added beyond the need whenever the output buffer grows.
constexpr int32_t kChunkSlack = 256;

// The new points of one stitch path, made before any path of the object is changed.
struct StagedPath {
    Path* path;
    PathPoint* points; // null for an empty path
    int32_t count;
};

constexpr int32_t kOutOfMemory = -9;

// The column pattern test of a run: columnStatsClassify of its measurement, -1 when the run cannot be
// measured, kOutOfMemory when a run that can be measured found no memory.
int32_t classifyRun(const PathPoint* run, int32_t count)
{
    ColumnStats* stats = columnStatsMeasure(run, count);
    if (!stats) {
        bool measurable = (run[0].flags & kRespaceColumnStart) && respaceIsSide(run[0]) &&
                          (run[count - 1].flags & kRespaceColumnEnd);
        return measurable ? kOutOfMemory : -1;
    }
    int32_t kind = columnStatsClassify(stats->split, stats->angles);
    columnStatsFree(stats);
    return kind;
}

int32_t countPaths(ObjectPart* part)
{
    int32_t n = 0;
    if (part && part->paths)
        for (Path* path = pathListFirst(part->paths); path; path = pathListNext(part->paths))
            ++n;
    return n;
}

// Re-spaces the path's points into staged, their flag bytes cleared before and after. 1 when staged
// (or the path is empty), 0 when memory ran out.
int32_t stagePath(Path* path, float sx, float sy, float step, float altStep, StagedPath* staged)
{
    *staged = StagedPath{path, nullptr, 0};
    if (!path->points || path->count < 1)
        return 1;
    for (int32_t i = 0; i < path->count; ++i)
        path->points[i].flags = 0;
    staged->points = respaceStitchPoints(path->points, path->count, sx, sy, step, altStep, &staged->count);
    // The classification marked the path's own points; a path that keeps them keeps no marks.
    for (int32_t i = 0; i < path->count; ++i)
        path->points[i].flags = 0;
    return staged->points != nullptr;
}

void commitPath(const StagedPath& staged)
{
    for (int32_t i = 0; i < staged.count; ++i)
        staged.points[i].flags = 0;
    free(staged.path->points);
    staged.path->points = staged.points;
    staged.path->count = staged.count;
    staged.path->capacity = staged.count;
}

// Re-spaces every stitch path of the parts (null parts skipped), all or nothing, and sets each
// part's rectangle to the union of its re-spaced paths. 1 when a path was re-spaced.
int32_t respaceParts(ObjectPart* const* parts, int32_t partCount, float sx, float sy, float step,
                     float altStep)
{
    int32_t total = 0;
    for (int32_t p = 0; p < partCount; ++p)
        total += countPaths(parts[p]);
    if (total == 0)
        return 0;
    StagedPath* staged = static_cast<StagedPath*>(calloc(static_cast<size_t>(total), sizeof(StagedPath)));
    if (!staged)
        return 0;
    int32_t n = 0;
    bool ok = true;
    for (int32_t p = 0; ok && p < partCount; ++p) {
        if (!parts[p] || !parts[p]->paths)
            continue;
        for (Path* path = pathListFirst(parts[p]->paths); ok && path; path = pathListNext(parts[p]->paths))
            ok = stagePath(path, sx, sy, step, altStep, &staged[n++]) != 0;
    }
    if (!ok) {
        for (int32_t i = 0; i < n; ++i)
            free(staged[i].points);
        free(staged);
        return 0;
    }

    int32_t result = 0;
    int32_t at = 0;
    for (int32_t p = 0; p < partCount; ++p) {
        int32_t pathCount = countPaths(parts[p]);
        bool contributed = false;
        EngRect all = rectEmpty();
        for (int32_t i = at; i < at + pathCount; ++i) {
            if (!staged[i].points)
                continue;
            commitPath(staged[i]);
            result = 1;
            EngRect r;
            if (!rectOfPath(&r, staged[i].path))
                continue;
            if (contributed)
                rectUnion(&all, all, r);
            else
                all = r;
            contributed = true;
        }
        if (contributed)
            parts[p]->rect = all;
        at += pathCount;
    }
    free(staged);
    return result;
}

} // namespace

int32_t respaceAppendChunk(PathPoint** buffer, int32_t* count, int32_t* capacity, const PathPoint* chunk,
                           int32_t chunkCount)
{
    if (!chunk || chunkCount < 1)
        return 1;
    if (!buffer || !count || !capacity)
        return 0;
    int64_t need = static_cast<int64_t>(*count) + chunkCount;
    if (need > *capacity || !*buffer) {
        int64_t room = need + kChunkSlack;
        if (room > INT32_MAX)
            return 0;
        PathPoint* grown =
            static_cast<PathPoint*>(realloc(*buffer, sizeof(PathPoint) * static_cast<size_t>(room)));
        if (!grown)
            return 0;
        *buffer = grown;
        *capacity = static_cast<int32_t>(room);
    }
    memcpy(*buffer + *count, chunk, sizeof(PathPoint) * static_cast<size_t>(chunkCount));
    *count = static_cast<int32_t>(need);
    return 1;
}

int32_t respaceTrimBuffer(PathPoint** buffer, int32_t count, int32_t* capacity)
{
    if (!buffer || !capacity || *capacity < count)
        return 0;
    if (count < 1) {
        free(*buffer);
        *buffer = nullptr;
        *capacity = 0;
        return 1;
    }
    // A shrink that cannot be had leaves the larger buffer, which holds the points just as well.
    PathPoint* shrunk =
        static_cast<PathPoint*>(realloc(*buffer, sizeof(PathPoint) * static_cast<size_t>(count)));
    if (shrunk) {
        *buffer = shrunk;
        *capacity = count;
    }
    return 1;
}

PathPoint* respaceColumnOrCopy(const PathPoint* run, int32_t runCount, float sx, float sy, float step,
                               int32_t* outCount)
{
    if (!outCount)
        return nullptr;
    PathPoint* column = respaceColumn(run, runCount, sx, sy, step, outCount);
    if (column || *outCount < 0)
        return column;
    PathPoint* copy = geomConcatPoints10(run, runCount, nullptr, 0, nullptr, 0, outCount);
    if (!copy && run && runCount > 0)
        *outCount = -1;
    return copy;
}

PathPoint* respaceRuns(const PathPoint* points, int32_t count, float sx, float sy, float step, float altStep,
                       int32_t* outCount)
{
    if (!outCount)
        return nullptr;
    *outCount = 0;
    if (!points || count < 1)
        return nullptr;
    PathPoint* out = nullptr;
    int32_t outN = 0;
    int32_t capacity = 0;
    bool ok = true;
    int32_t run = 0;
    int32_t runLength = 1;
    for (int32_t i = 1; ok && i < count; ++i) {
        if (points[i].flags & kRespaceColumnStart) {
            ok = respaceAppendChunk(&out, &outN, &capacity, points + run, runLength) != 0;
            run = i;
            runLength = 1;
        } else if (points[i].flags & kRespaceColumnEnd) {
            ++runLength;
            float factor = step;
            if (std::fabs(step - altStep) > 0.01f) {
                int32_t kind = classifyRun(points + run, runLength);
                ok = kind != kOutOfMemory;
                if (kind == 1 || kind == 2)
                    factor = altStep;
            }
            int32_t chunkCount = 0;
            PathPoint* chunk =
                ok ? respaceColumnOrCopy(points + run, runLength, sx, sy, factor, &chunkCount) : nullptr;
            ok = ok && chunkCount >= 0 && respaceAppendChunk(&out, &outN, &capacity, chunk, chunkCount);
            free(chunk);
            run = i + 1;
            runLength = 0;
        } else {
            ++runLength;
        }
    }
    // A chunk that cannot be had fails the whole list: a list with a piece missing would be sewn.
    if (!ok || !respaceAppendChunk(&out, &outN, &capacity, points + run, runLength) ||
        !respaceTrimBuffer(&out, outN, &capacity)) {
        free(out);
        return nullptr;
    }
    *outCount = outN;
    return out;
}

PathPoint* respaceStitchPoints(PathPoint* points, int32_t count, float sx, float sy, float step,
                               float altStep, int32_t* outCount)
{
    if (!outCount)
        return nullptr;
    *outCount = 0;
    if (!points || count < 1)
        return nullptr;
    respaceClassifyPoints(points, count);
    respaceFindColumns(points, count);
    return respaceRuns(points, count, sx, sy, step, altStep, outCount);
}

int32_t respacePath(Path* path, float sx, float sy, float step, float altStep)
{
    if (!path)
        return 0;
    StagedPath staged;
    if (!stagePath(path, sx, sy, step, altStep, &staged) || !staged.points)
        return 0;
    commitPath(staged);
    return 1;
}

int32_t respacePart(ObjectPart* part, float sx, float sy, float step, float altStep)
{
    return respaceParts(&part, 1, sx, sy, step, altStep);
}

int32_t respaceEngineObject(EngObject* object, float sx, float sy, float step, float altStep)
{
    if (!object)
        return 0;
    ObjectPart* parts[] = {object->primary, object->secondary};
    return respaceParts(parts, 2, sx, sy, step, altStep);
}
