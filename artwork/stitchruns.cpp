/*
 * Takes an object's stitches from points to an estimate of what made them. The joined stitch path
 * is copied and marked, cut at the run marks into objects built from one template, and the zigzag
 * pieces are measured window by window into seven value lists. The lists of the pieces are merged
 * before one estimate is read from them, so a long run weighs more than a short one. Marking has
 * to come before cutting, and cutting before measuring, because both later steps read the flag
 * bytes. Functions that build something hand back a complete result or null and release partial
 * work themselves.
 */
#include "artwork/stitchruns.h"

#include "artwork/stitchitems.h"
#include "artwork/stitchtrace.h"
#include "engine/prepare/elemprep.h"
#include "engine/prepare/kinddrivers.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"
#include "engine/respace/respace.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Both bits are needed: runMarkPending trades the corner bit for the plain mark, and with the
// corner bit alone a converted turning point would count as an inner stitch.
constexpr uint8_t kTurnMarks = kRespaceCorner | kRunPlainMark;

// Lets the allocate, free and merge loops reach the lists by index 0 to 6, in the order a to g.
// The index is not checked.
StatArray** listSlot(RunMeasures* m, int i)
{
    StatArray** slots[7] = {&m->a, &m->b, &m->c, &m->d, &m->e, &m->f, &m->g};
    return slots[i];
}

// The inner points of the row from..to: the points between them that are no turning points.
std::vector<int32_t> innerPoints(const PathPoint* points, int32_t from, int32_t to)
{
    std::vector<int32_t> inner;
    for (int32_t i = from + 1; i < to; ++i)
        if (!(points[i].flags & kTurnMarks))
            inner.push_back(i);
    return inner;
}

// Mean distance between consecutive inner points; -1 for fewer than two.
double innerStitchLength(const PathPoint* points, const std::vector<int32_t>& inner)
{
    // One point gives no distance; the -1 also tells measureStagger that the row has no usable
    // length.
    if (inner.size() < 2)
        return -1;
    double sum = 0;
    for (size_t i = 1; i < inner.size(); ++i)
        sum += stitchPointDistance(points[inner[i - 1]], points[inner[i]]);
    return sum / static_cast<double>(inner.size() - 1);
}

// State handed through the walk's untyped user pointer. The callback returns nothing, so a failed
// append is remembered here and checked once the walk is over.
struct MeasureWalk {
    RunMeasures* measures;
    bool failed;
};

// Counts one attempt in every case; a null value records a row or window that was tried but gave
// no number, so attempts can exceed the stored count.
void push(MeasureWalk* walk, StatArray* list, const double* value)
{
    float v = value ? static_cast<float>(*value) : 0.0f;
    if (!valueListAppend(list, &v, value ? 1 : 0, 1))
        walk->failed = true;
}

// The stagger of the row from0..to0 against the next row from1..to1 into the ratio list and G.
void measureStagger(MeasureWalk* walk, const PathPoint* points, int32_t from0, int32_t to0, int32_t from1,
                    int32_t to1, StatArray* ratios)
{
    std::vector<int32_t> row = innerPoints(points, from0, to0);
    std::vector<int32_t> next = innerPoints(points, from1, to1);
    double length = innerStitchLength(points, row);
    // The length is -1 for fewer than two inner points, so this test also guarantees that front()
    // and back() below exist. Nothing is pushed, not even an attempt.
    if (length <= 0.01 || next.empty())
        return;
    PathPoint first = points[row.front()], last = points[row.back()];
    double ux = static_cast<double>(last.x) - first.x, uy = static_cast<double>(last.y) - first.y;
    double norm = std::hypot(ux, uy);
    // A row whose first and last inner points coincide has no direction to project on, and the
    // division below would fail.
    if (norm < 0.01)
        return;
    PathPoint q = points[next.front()];
    // Projects the next row's first inner point onto this row's direction, which ignores the gap
    // between the rows. The result may be negative or several stitches long.
    double along = ((q.x - first.x) * ux + (q.y - first.y) * uy) / norm;
    // Reduces the offset to the distance from the nearest multiple of the stitch length. With
    // length 40, an offset of 70 leaves 30 and folds to 10; an offset of -70 leaves -30, becomes
    // 10 after adding 40 and stays 10.
    double g = std::fmod(along, length);
    if (g < 0)
        g += length;
    if (g > length / 2)
        g = length - g;
    // With length 40 a shift of 10 gives ratio 4, while a shift of 1 is under the limit of 2 and
    // counts as aligned, ratio 1. The special case also keeps a zero shift out of the division.
    double ratio = g < 0.05 * length ? 1.0 : length / g;
    push(walk, ratios, ratio >= 1.0 && ratio <= 20.0 ? &ratio : nullptr);
    push(walk, walk->measures->g, g <= 100.0 ? &g : nullptr);
}

// Callback for one window of side points. It reads w[0] to w[3]; the last row serves only as the
// neighbour for the second stagger pair.
void measureWindow(const PathPoint* points, const int32_t w[6], void* user)
{
    MeasureWalk* walk = static_cast<MeasureWalk*>(user);
    RunMeasures* m = walk->measures;
    for (int h = 0; h < 2; ++h) {
        int32_t from = w[h], to = w[h + 1];
        std::vector<int32_t> inner = innerPoints(points, from, to);
        // This mean covers every segment from side point to side point, including the partial ones
        // at both ends, unlike the inner stitch length taken further down.
        double mean = 0;
        for (int32_t i = from + 1; i <= to; ++i)
            mean += stitchPointDistance(points[i - 1], points[i]);
        // Needs the side points of a window to have rising indices; two equal ones would divide by
        // zero.
        mean /= to - from;
        push(walk, m->a, inner.empty() ? nullptr : &mean);
        double length = innerStitchLength(points, inner);
        push(walk, m->c, length >= 0 ? &length : nullptr);
        // Rows with fewer than two inner points add no attempt to the direction list, whereas the
        // two lists above count them.
        if (inner.size() >= 2) {
            double direction = columnStatDirection(points[inner.front()], points[inner.back()]);
            push(walk, m->d, &direction);
        }
    }
    PathPoint p0 = points[w[0]], p1 = points[w[1]], p2 = points[w[2]];
    double lx = static_cast<double>(p1.x) - p0.x, ly = static_cast<double>(p1.y) - p0.y;
    double len = std::hypot(lx, ly);
    // The cross product divided by the row's length is the distance of w2 from the line through w0
    // and w1. For (0,0), (100,0) and (0,8) it is 800 / 100 = 8, stored as 4. A row shorter than
    // 0.01 has no line and only counts as an attempt.
    double spacing = len >= 0.01 ? std::fabs((p2.x - p0.x) * ly - (p2.y - p0.y) * lx) / len / 2 : -1;
    push(walk, m->b, spacing >= 0 ? &spacing : nullptr);
    measureStagger(walk, points, w[0], w[1], w[1], w[2], m->e);
    measureStagger(walk, points, w[1], w[2], w[2], w[3], m->f);
}

} // namespace

RunMeasures* runMeasuresNew()
{
    // Zeroed memory leaves all seven lists null until they are created, which measuresMerge relies
    // on to tell a missing list.
    return static_cast<RunMeasures*>(calloc(1, sizeof(RunMeasures)));
}

void runMeasuresFree(RunMeasures* measures)
{
    if (!measures)
        return;
    // Slots may still be null here, after a failed allocation or in a record that never received a
    // merge, so statArrayFree has to accept null.
    for (int i = 0; i < 7; ++i)
        statArrayFree(*listSlot(measures, i));
    free(measures);
}

int32_t valueListAppend(StatArray* list, const float* values, int32_t count, int32_t attempts)
{
    if (!list)
        return 0;
    // Without values the call only adds attempts; that is how a failed measurement is recorded.
    if (count < 0 || !values)
        count = 0;
    if (count > 0) {
        // Summed in 64 bits so that the limit check itself cannot overflow.
        int64_t total = static_cast<int64_t>(list->count) + count;
        if (total > INT32_MAX)
            return 0;
        // The buffer is sized exactly, so each append copies the whole list.
        float* grown = static_cast<float*>(malloc(static_cast<size_t>(total) * sizeof(float)));
        if (!grown)
            return 0;
        if (list->count > 0)
            memcpy(grown, list->values, static_cast<size_t>(list->count) * sizeof(float));
        memcpy(grown + list->count, values, static_cast<size_t>(count) * sizeof(float));
        // The old buffer goes only after both copies are done, so values may point into the list
        // itself, and every failure above leaves the list and its attempts as they were.
        free(list->values);
        list->values = grown;
        list->count = static_cast<int32_t>(total);
        list->capacity = static_cast<int32_t>(total);
    }
    if (attempts > 0)
        list->attempts += attempts;
    return 1;
}

RunMeasures* runMeasure(const PathPoint* points, int32_t count)
{
    if (!points || count < 1 || !(points[0].flags & kRespaceColumnStart) ||
        !(points[count - 1].flags & kRespaceColumnEnd) || !respaceIsSide(points[0]))
        return nullptr;
    RunMeasures* m = runMeasuresNew();
    if (!m)
        return nullptr;
    for (int i = 0; i < 7; ++i) {
        *listSlot(m, i) = statArrayNew(1);
        if (!*listSlot(m, i)) {
            runMeasuresFree(m);
            return nullptr;
        }
    }
    MeasureWalk walk = {m, false};
    columnStatsWalk(points, count, measureWindow, &walk);
    // A failed append leaves the lists incomplete, so the whole measurement is dropped rather than
    // estimated from part of the run.
    if (walk.failed) {
        runMeasuresFree(m);
        return nullptr;
    }
    return m;
}

// A failure midway leaves the earlier lists already merged, so the target must then be discarded,
// as stitchEstimate does.
int32_t measuresMerge(RunMeasures* target, const RunMeasures* source)
{
    if (!target || !source)
        return 0;
    for (int i = 0; i < 7; ++i) {
        const StatArray* from = *listSlot(const_cast<RunMeasures*>(source), i);
        if (!from)
            continue;
        StatArray** to = listSlot(target, i);
        if (!*to && !(*to = statArrayNew(1)))
            return 0;
        if (!valueListAppend(*to, from->values, from->count, from->attempts))
            return 0;
    }
    return 1;
}

float valueModeFine(const StatArray* list)
{
    return statArrayMode(list, 10.0f, 512, 25);
}

float valueModeWide(const StatArray* list)
{
    return statArrayMode(list, 10.0f, 2048, 50);
}

float valueModeShort(const StatArray* list)
{
    // The 410 bins at 20 per unit end just above 20, the largest ratio measureStagger stores.
    return statArrayMode(list, 20.0f, 410, 240);
}

float valueModeLong(const StatArray* list)
{
    // At 20 bins per unit, 2048 bins reach just past 100, the largest shift measureStagger stores.
    return statArrayMode(list, 20.0f, 2048, 500);
}

namespace
{

float reported(float estimate)
{
    // Every estimate is therefore either -1 or above 0.01, and the callers can divide by one that
    // is not negative.
    return estimate > 0.01f ? estimate : -1.0f;
}

void clearEstimates(StitchEstimates* out)
{
    if (out)
        *out = StitchEstimates{-1, -1, -1, -1, -1, -1, -1};
}

} // namespace

// The change from kind 2 to kind 1 needs reported values for both c and g, since -1 fails the
// comparison; that also keeps the divisor above 0.01. With c = 40 and g = 1.5 the quotient is
// 0.0375, below 0.05, so rows whose f rounds to 1 become straight; g = 3 gives 0.075 and the kind
// stays 2.
int32_t measuresEstimate(const RunMeasures* m, StitchEstimates* out)
{
    clearEstimates(out);
    if (!m || !out)
        return 0;
    out->b = reported(valueModeFine(m->b));
    out->c = reported(valueModeWide(m->c));
    out->d = reported(columnStatsDominantAngle(m->d));
    out->e = reported(valueModeShort(m->e));
    out->f = reported(valueModeShort(m->f));
    out->g = reported(valueModeLong(m->g));
    out->kind = columnStatsClassify(m->a, m->d);
    // Turning rows without stagger and with almost no shift are straight rows.
    if (out->kind == 2 && roundHalfAway(out->f) == 1 && out->c > -0.01f && out->g > -0.01f &&
        std::fabs(out->g / out->c) < 0.05f)
        out->kind = 1;
    bool any = out->kind >= 0;
    for (float v : {out->b, out->c, out->d, out->e, out->f, out->g})
        any = any || v > 0.01f;
    return any ? 1 : 0;
}

int32_t stitchEstimatePoints(const PathPoint* points, int32_t count, StitchEstimates* out)
{
    clearEstimates(out);
    if (!points || count < 1)
        return 0;
    RunMeasures* m = runMeasure(points, count);
    if (!m)
        return 0;
    int32_t result = measuresEstimate(m, out);
    runMeasuresFree(m);
    return result;
}

int32_t stitchEstimate(EngObject* object, StitchEstimates* out)
{
    // Cleared before anything can fail, so each early return leaves -1 in every field.
    clearEstimates(out);
    ItemList* runs = stitchSplitRuns(object, 1.0f, 1.0f, 1.0f, 1.0f);
    if (!runs)
        return 0;
    RunMeasures* merged = nullptr;
    bool failed = false;
    for (EngObject* run = static_cast<EngObject*>(listFirst(runs, nullptr)); run && !failed;
         run = static_cast<EngObject*>(listNext(runs, nullptr))) {
        if (!objIsType2040(run))
            continue;
        Path* joined = pathListJoin(run->primary->paths);
        RunMeasures* m = joined ? runMeasure(joined->points, joined->count) : nullptr;
        pathFree(joined);
        // A run that cannot be measured is skipped and the others still count; only a failed merge
        // gives up the whole estimate.
        if (!m)
            continue;
        // Created with the first measured run, so a null here after the loop means that nothing
        // was measured.
        if (!merged && !(merged = runMeasuresNew()))
            failed = true;
        if (!failed && !measuresMerge(merged, m))
            failed = true;
        runMeasuresFree(m);
    }
    objListFree(runs, stitchFreeObjectItem);
    int32_t result = !failed && merged ? measuresEstimate(merged, out) : 0;
    runMeasuresFree(merged);
    return result;
}

PathPoint* runCopy(const PathPoint* points, int32_t count, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count < 1)
        return nullptr;
    PathPoint* copy = static_cast<PathPoint*>(malloc(static_cast<size_t>(count) * sizeof(PathPoint)));
    if (!copy)
        return nullptr;
    memcpy(copy, points, static_cast<size_t>(count) * sizeof(PathPoint));
    if (outCount)
        *outCount = count;
    return copy;
}

PathPoint* stitchMarkedCopy(const PathPoint* points, int32_t count, int32_t* outCount)
{
    PathPoint* marked = runCopy(points, count, outCount);
    if (!marked)
        return nullptr;
    // Marks left from an earlier analysis would otherwise mix with the new ones and cut the
    // sequence in wrong places.
    for (int32_t i = 0; i < count; ++i)
        marked[i].flags = 0;
    // A sequence without two distinct points has no zigzag: it stays unmarked.
    if (respaceClassifyPoints(marked, count))
        respaceFindColumns(marked, count);
    return marked;
}

int32_t runPointPending(PathPoint point)
{
    return (point.flags & kRespaceCorner) && !(point.flags & (kRespaceSideA | kRespaceSideB));
}

void runMarkPending(PathPoint* point)
{
    // Clears the corner bit and sets the plain mark in one step; the other flag bits stay.
    point->flags = static_cast<uint8_t>((point->flags & ~kRespaceCorner) | kRunPlainMark);
}

// A null filter applies the action to every point.
void runForEach(PathPoint* points, int32_t count, int32_t (*filter)(PathPoint), void (*action)(PathPoint*))
{
    if (!points || !action)
        return;
    for (int32_t i = 0; i < count; ++i)
        if (!filter || filter(points[i]))
            action(&points[i]);
}

ItemList* stitchSplitRuns(EngObject* object, float factor1, float factor2, float factor3, float factor4)
{
    (void)factor1;
    (void)factor2;
    (void)factor3;
    (void)factor4;
    if (!object || !object->primary)
        return nullptr;
    Path* joined = pathListJoin(object->primary->paths);
    if (!joined || joined->count < 1) {
        pathFree(joined);
        return nullptr;
    }
    EngObject* templ = objRunTemplate(object);
    int32_t count = 0;
    PathPoint* marked = templ ? stitchMarkedCopy(joined->points, joined->count, &count) : nullptr;
    // The marked points are a separate copy, so the joined path is no longer needed.
    pathFree(joined);
    ItemList* runs = nullptr;
    if (marked) {
        // Has to run before the cut, because the run objects are built from these points and their
        // flags.
        runForEach(marked, count, runPointPending, runMarkPending);
        runs = stitchRunsToObjects(marked, count, templ);
    }
    free(marked);
    objFree(templ);
    return runs;
}

namespace
{

// Makes the piece's object and appends it; false on failure (the list then freed and cleared).
bool closePiece(ItemList** list, const PathPoint* points, int32_t count, int32_t kind, EngObject* templ)
{
    if (count < 1)
        return true;
    EngObject* object = objFromRun(points, count, kind, templ);
    // A piece that could not be made into an object is left out without failing the list, so the
    // result can hold fewer pieces than the sequence has.
    if (!object)
        return true;
    if (!*list) {
        *list = objListNew(object);
        if (*list)
            return true;
    } else if (listAppendItem(*list, object)) {
        return true;
    }
    // The object never got into the list, so it is freed separately from the items the list holds.
    objFree(object);
    objListFree(*list, stitchFreeObjectItem);
    *list = nullptr;
    return false;
}

} // namespace

// Each point goes to exactly one piece. With ten points, a run start on 3 and a run end on 7,
// points 0 to 2 become a plain run, 3 to 7 a zigzag run and 8 to 9 a plain run.
ItemList* stitchRunsToObjects(const PathPoint* points, int32_t count, EngObject* templ)
{
    if (!points || count < 1 || !templ)
        return nullptr;
    ItemList* list = nullptr;
    int32_t start = 0, length = 1;
    // Point 0 needs no test: it opens the first piece whether or not it carries a start mark.
    for (int32_t i = 1; i < count; ++i) {
        if (points[i].flags & kRespaceColumnStart) {
            if (!closePiece(&list, points + start, length, 2082, templ))
                return nullptr;
            start = i;
            length = 1;
            continue;
        }
        ++length;
        if (points[i].flags & kRespaceColumnEnd) {
            if (!closePiece(&list, points + start, length, 2040, templ))
                return nullptr;
            start = i + 1;
            // Length 0 means no open piece. A run start on the next point, or the end of the
            // sequence, then closes nothing, because closePiece ignores an empty piece.
            length = 0;
        }
    }
    if (!closePiece(&list, points + start, length, 2082, templ))
        return nullptr;
    return list;
}

EngObject* objRunTemplate(EngObject* object)
{
    int colours[256];
    int n = 0;
    if (!object || !object->primary || !objPrimaryColors(object, colours, &n) || n < 1)
        return nullptr;
    ObjectPart* part = partNew();
    EngObject* templ = part ? objNew() : nullptr;
    if (!templ) {
        // The part is not attached to an object yet, so it has to be freed on its own.
        partFree(part);
        return nullptr;
    }
    part->type = 2040;
    part->colour = static_cast<int16_t>(colours[0]);
    part->attribute = static_cast<int16_t>(colours[0]);
    part->params = object->primary->params;
    templ->primary = part;
    return templ;
}

EngObject* objFromRun(const PathPoint* points, int32_t count, int32_t kind, EngObject* templ)
{
    if (!points || count < 1 || !templ || !templ->primary)
        return nullptr;
    // Works on a copy, so one template serves all pieces and stays with the caller.
    EngObject* object = objCopy(templ);
    if (!object)
        return nullptr;
    object->primary->type = kind;
    PathNode* guide = nodeNewFromPoints(points, count, 1005, object->primary->colour);
    PathPoint entry = points[0], exit = points[count - 1];
    if (!guide || !objSetOutlinesAndMarkers(object, nullptr, nullptr, nullptr, guide, &entry, &exit)) {
        // Until it is attached the guide belongs to this function; after that, freeing the object
        // is enough, as the next failure branch does.
        nodeFree(guide);
        objFree(object);
        return nullptr;
    }
    // Runs last because it works from the kind, guide, entry and exit set above.
    if (!runDriveElement(object)) {
        objFree(object);
        return nullptr;
    }
    return object;
}
