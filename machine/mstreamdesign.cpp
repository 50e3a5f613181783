#include "machine/mstream.h"

#include "artwork/outline/recexport.h"
#include "engine/geometry/pathutil.h"
#include "engine/geometry/resample.h"
#include "engine/records/colormarks.h"
#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/objaccess.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "machine/mfunc.h"
#include "platform/pathfile.h"

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{

// Visits the stitch paths of one object in sewing order: the secondary part, then the primary.
template <typename Fn> void forEachPath(EngObject* object, Fn fn)
{
    ObjectPart* parts[2] = {object->secondary, object->primary};
    for (ObjectPart* part : parts) {
        if (!part || !dlistIsValid(part->paths))
            continue;
        for (ListNode* node = part->paths->first; node; node = node->next)
            fn((Path*)node->item);
    }
}

template <typename Fn> void forEachObject(ItemList* objects, Fn fn)
{
    if (!dlistIsValid(objects))
        return;
    for (ListNode* node = objects->first; node; node = node->next)
        fn((EngObject*)node->item);
}

bool isNeedleKind(int kind)
{
    return (kind >= 1 && kind <= 32) || kind == 40;
}

// The needle changes that nothing is sewn after before the next one (or before the end): a jump
// or frame-move object in a colour of its own gives a change into its colour and one out of it
// with no stitch between, a stop the machine makes for a thread it never sews. Each is given as a
// path and a point index, in sewing order.
std::vector<std::pair<Path*, int32_t>> idleNeedleChanges(ItemList* objects)
{
    std::vector<std::pair<Path*, int32_t>> idle;
    Path* pendingPath = nullptr;
    int32_t pendingIndex = -1;
    forEachObject(objects, [&](EngObject* object) {
        forEachPath(object, [&](Path* path) {
            if (!path || path->count < 1 || !path->points)
                return;
            bool jumpMode = false; // as the emitting walk keeps it, one path at a time
            for (int32_t i = 0; i < path->count; ++i) {
                const int kind = ptKind(path->points[i]);
                if (isNeedleKind(kind)) {
                    // A repeat of the waiting change is the one left out: the change stays
                    // where it was asked for first.
                    if (pendingPath && kind == ptKind(pendingPath->points[pendingIndex]) && kind != 40) {
                        idle.push_back({path, i});
                        continue;
                    }
                    if (pendingPath)
                        idle.push_back({pendingPath, pendingIndex});
                    pendingPath = path;
                    pendingIndex = i;
                } else if (kind == 42) {
                    jumpMode = true;
                } else if (kind == 0 || kind == 41 || (kind >= 33 && kind <= 39) || kind >= 53) {
                    if (kind == 0 || kind == 41)
                        jumpMode = false;
                    else if (jumpMode)
                        continue;
                    pendingPath = nullptr;
                }
            }
        });
    });
    if (pendingPath)
        idle.push_back({pendingPath, pendingIndex});
    return idle;
}

} // namespace

int mstreamFirstNeedle(ItemList* objects, uint8_t* needle)
{
    // The needle of the first path that sews a stitch: a jump or frame move in front of it sews
    // no thread of its own. Without any stitch, the first path's.
    int found = 0;
    Path* firstOfAll = nullptr;
    forEachObject(objects, [&](EngObject* object) {
        Path* first = nullptr;
        if (found || !objFindStitchEnds(object, &first, nullptr, nullptr, nullptr) || !first)
            return;
        if (!firstOfAll)
            firstOfAll = first;
        forEachPath(object, [&](Path* path) {
            for (int32_t i = 0; !found && path && path->points && i < path->count; ++i) {
                const int kind = ptKind(path->points[i]);
                if (kind == 0 || kind == 41) {
                    found = 1;
                    if (needle)
                        *needle = (uint8_t)colorNeedleNumber(path->attribute);
                }
            }
        });
    });
    if (!found && firstOfAll) {
        found = 1;
        if (needle)
            *needle = (uint8_t)colorNeedleNumber(firstOfAll->attribute);
    }
    return found;
}

namespace
{

// The walk of mstreamWriteDesign into the stream the writer is attached to (its caller attaches
// it and detaches it after). 1 when every record was written, else 0.
int walkDesign(DesignRecord* design, MachineCodeSet* codeSet, int outlineFirst)
{
    // The jumps in front of far objects and a needle change at the end of every path that another
    // colour follows; the marks of an earlier write are replaced, not added to.
    uint8_t needle = 0;
    if (!designMarkJumpsAndColors(design) || !mstreamFirstNeedle(design->objects, &needle))
        return 0;
    mstreamResolveCodes(codeSet);
    mstreamStartRuns(needle);
    PathPoint start = design->startPoint, end = design->endPoint;
    mstreamSetPosition(start.x, start.y, start.kind);
    ptSetKind(&start, 42);

    if (outlineFirst) {
        // Frame check: the machine traces the convex outline of all stitches with jumps.
        Path* outline = designStitchOutline(design);
        if (outline && outline->count > 0 && outline->points) {
            const PathPoint o = outline->points[0];
            if (std::fabs(o.x - start.x) >= 0.01f || std::fabs(o.y - start.y) >= 0.01f)
                mstreamEmitPoints(design, nullptr, &start, 1, codeSet);
            for (int32_t i = 0; i < outline->count; ++i)
                mstreamMoveTo(design, outline->points[i], codeSet, 1);
        } else {
            mstreamEmitPoints(design, nullptr, &start, 1, codeSet);
        }
        pathFree(outline);
    } else {
        // A zero jump, unless the first stitch is the start point itself.
        EngObject* firstObject = design->objects->first ? (EngObject*)design->objects->first->item : nullptr;
        PathPoint* first = nullptr;
        objFindStitchEnds(firstObject, nullptr, &first, nullptr, nullptr);
        if (!first || std::fabs(first->x - start.x) >= 0.01f || std::fabs(first->y - start.y) >= 0.01f)
            mstreamEmitPoints(design, nullptr, &start, 1, codeSet);
    }

    // Needle changes with nothing sewn after them are written as nothing (kind 45), on copies.
    const std::vector<std::pair<Path*, int32_t>> idle = idleNeedleChanges(design->objects);
    std::vector<PathPoint> copy;
    bool ok = true;
    forEachObject(design->objects, [&](EngObject* object) {
        forEachPath(object, [&](Path* path) {
            if (!ok || !path || path->count < 1 || !path->points)
                return;
            const PathPoint* source = path->points;
            for (const auto& entry : idle) {
                if (entry.first != path)
                    continue;
                if (source == path->points) {
                    copy.assign(path->points, path->points + path->count);
                    source = copy.data();
                }
                ptSetKind(&copy[(size_t)entry.second], 45);
            }
            int32_t count = 0;
            PathPoint* points = geomResampleOutline(0, source, path->count, 118.0f, 0.0f, 0, 42, &count);
            if (!points) {
                ok = false;
                return;
            }
            if (count > 0) {
                mstreamMoveTo(design, points[0], codeSet, 0);
                mstreamEmitPoints(design, &needle, points, count, codeSet);
            }
            free(points);
        });
    });

    mstreamMoveToEnd(design, end, codeSet);
    mstreamEmitCode(end.x, end.y, MF_TAPE_END, design->height, codeSet);
    if (mstreamFlush() < 0)
        ok = false;
    mstreamResolveCodes(nullptr);
    return ok ? 1 : 0;
}

} // namespace

int mstreamWriteDesign(DesignRecord* design, const char* streamPath, MachineCodeSet* codeSet,
                       int outlineFirst)
{
    mstreamStartRuns(0);
    if (!design || !streamPath || !dlistIsValid(design->objects))
        return 0;
    FILE* file = pathfileOpen(streamPath, "w+b");
    if (!file)
        return 0;
    // The records go out a few at a time; a large buffer makes one system call of many of them.
    // One stream is written at a time (the writer's state is the module's), so one buffer serves.
    static char buffer[65536];
    setvbuf(file, buffer, _IOFBF, sizeof buffer);
    mstreamAttach(file);
    bool ok = walkDesign(design, codeSet, outlineFirst) == 1;
    mstreamAttach(nullptr);
    if (pathfileClose(file) != 0)
        ok = false;
    if (!ok) {
        pathfileRemove(streamPath);
        return 0;
    }
    return 1;
}

int mstreamWriteDesignBytes(DesignRecord* design, std::vector<uint8_t>* stream, MachineCodeSet* codeSet,
                            int outlineFirst)
{
    mstreamStartRuns(0);
    if (!design || !stream || !dlistIsValid(design->objects))
        return 0;
    stream->clear();
    mstreamAttachBytes(stream);
    const int ok = walkDesign(design, codeSet, outlineFirst);
    mstreamAttach(nullptr);
    if (!ok)
        stream->clear();
    return ok;
}

int mstreamWrite(DesignRecord* design, const char* streamPath, int formatKey, MachineCodeSet* codeSet,
                 int startNumber, int count, int outlineFirst, int* error)
{
    (void)startNumber;
    (void)count;
    if (error)
        *error = 0;
    mstreamStartRuns(0);
    if (!design)
        return 0;
    if (formatKey >= 4 && formatKey <= 6)
        return recExportDesignFile(streamPath, 0, design, outlineFirst, error);
    return mstreamWriteDesign(design, streamPath, codeSet, outlineFirst);
}
