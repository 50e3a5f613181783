// Fill-pattern records and their editing operations.
#include "engine/records/pattern.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/geometry/hittest.h"
#include "engine/geometry/needleinsert.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/records/block.h"
#include "engine/records/node.h"
#include "engine/records/objhit.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/records/rect.h"
#include "engine/records/transform.h"

namespace
{

const int32_t kRowType = 1005;
const int16_t kRowAttribute = 40;
// Smallest row pitch and width that patternNew and patternNormalize accept.
const float kMinSize = 0.01f;
// Default and lower limit of the thinning gap; every edit here that normalises passes it.
const float kGap = 0.01f;
// Merge distance of the needle-point insertion along drawn outlines.
const float kInsertDistance = 2.1f;

PathPoint rowPoint(float x, float y)
{
    PathPoint p;
    p.x = x;
    p.y = y;
    p.kind = 0;
    p.flags = 0;
    return p;
}

// Compares each axis on its own, so the match area is a square: points 0.009 apart in both x and y
// still coincide.
bool coincide(const PathPoint& a, const PathPoint& b)
{
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

// Gives null both for an index outside the record and for an empty slot, so callers need only the
// rowHasPoints test afterwards.
Path* rowAt(const PatternRecord* p, int i)
{
    if (!p || !p->rows || i < 0 || i >= p->rowCount)
        return nullptr;
    return p->rows[i];
}

bool rowHasPoints(const Path* row)
{
    return row && row->points && row->count > 0;
}

// Copies at most 256 bytes of the name, stopping after its terminator.
void copyName(char* dst, const char* src)
{
    if (!src)
        return;
    int i = 0;
    for (; i < 256 && src[i]; ++i)
        dst[i] = src[i];
    // A name of 256 bytes or more fills the field and gets no terminator, so readers have to stop
    // at 256 as patternNameLength does.
    if (i < 256)
        dst[i] = 0;
}

// Replaces the row by a Path of its points followed by the given ones.
bool rowAppend(PatternRecord* p, int i, const PathPoint* points, int n)
{
    // The joined row is built before the old one is freed, so a failure leaves the row intact.
    // After success, pointers to the old row or its points are invalid.
    Path* joined = pathAppendPoints(p->rows[i], points, n);
    if (!joined)
        return false;
    pathFree(p->rows[i]);
    p->rows[i] = joined;
    return true;
}

// Brings v into [0, range] by whole periods. Values far out of range are reduced
// with fmod first so the loops end; values that are not finite count as 0.
float wrapInto(float v, float range)
{
    if (!std::isfinite(v))
        return 0.0f;
    // Subtracting a small range from a huge float may not change it at all, and the loops would
    // never end. fmod keeps the sign, so a negative remainder still needs the first loop.
    if (std::fabs(v) > 64.0f * range)
        v = std::fmod(v, range);
    // With range 10, -3 becomes 7 and 25 becomes 5, while exactly 10 stays 10. The range must be
    // positive; patternShift checks the width before it calls.
    while (v < 0.0f)
        v += range;
    while (v > range)
        v -= range;
    return v;
}

// Brings v into [-range, range] by whole periods, with the same guard.
float reduceInto(float v, float range)
{
    if (!std::isfinite(v))
        return 0.0f;
    if (std::fabs(v) > 64.0f * range)
        v = std::fmod(v, range);
    // Unlike wrapInto this keeps the direction of a shift: with range 10, 25 becomes 5 and -25
    // becomes -5.
    while (v > range)
        v -= range;
    while (v < -range)
        v += range;
    return v;
}

// Orders points by x alone for qsort, which leaves the order of points with equal x unspecified.
int compareX(const void* a, const void* b)
{
    PathPoint pa, pb;
    std::memcpy(&pa, a, sizeof(pa));
    std::memcpy(&pb, b, sizeof(pb));
    if (pa.x < pb.x)
        return -1;
    if (pa.x > pb.x)
        return 1;
    return 0;
}

// The two hit tests have separate storage, so a result of patternHitPoint survives a call of
// patternHitNeedle and the other way round.
PathPoint g_hitPoint;
PathPoint g_hitNeedle;

} // namespace

int patternNameLength(const PatternRecord* p)
{
    if (!p)
        return 0;
    int n = 0;
    while (n < 256 && p->name[n])
        ++n;
    return n;
}

// Only resets the fields. Rows still attached are not freed, so a record that owns rows must go
// through patternFreeRows first.
void patternInit(PatternRecord* p)
{
    if (!p)
        return;
    p->id = 0;
    p->name[0] = 0;
    p->rowPitch = 0.0f;
    p->width = 0.0f;
    p->rowCount = 0;
    p->rows = nullptr;
}

PatternRecord* patternNew(const char* name, uint32_t id, float rowPitch, float width, int rowCount)
{
    // The negated comparisons also turn away NaN, which a plain "less than" test would let
    // through. The upper limit keeps the row count within its 16-bit field.
    if (!(rowPitch >= kMinSize) || !(width >= kMinSize) || rowCount < 1 || rowCount > INT16_MAX)
        return nullptr;
    PatternRecord* p = static_cast<PatternRecord*>(std::malloc(sizeof(PatternRecord)));
    if (!p)
        return nullptr;
    std::memset(p, 0, sizeof(*p));
    patternInit(p);
    // Zeroed slots let patternFree run on a record whose rows are only partly built.
    Path** rows = static_cast<Path**>(std::calloc(static_cast<size_t>(rowCount), sizeof(Path*)));
    if (!rows) {
        std::free(p);
        return nullptr;
    }
    copyName(p->name, name);
    p->id = id;
    p->rowPitch = rowPitch;
    p->width = width;
    // The count and the array are stored before the loop so that patternFree releases the rows
    // made so far when a later one fails.
    p->rowCount = static_cast<int16_t>(rowCount);
    p->rows = rows;
    for (int i = 0; i < rowCount; ++i) {
        // Each row starts with its two ends and no needles. With pitch 2.5 and width 10, row 2
        // runs from (0, 5) to (10, 5).
        const float y = static_cast<float>(i) * rowPitch + 0.0f;
        const PathPoint ends[2] = {rowPoint(0.0f, y), rowPoint(0.0f + width, y)};
        rows[i] = pathFromPoints(ends, 2, kRowType, kRowAttribute);
        if (!rows[i]) {
            patternFree(p);
            return nullptr;
        }
    }
    return p;
}

// Releases the rows but leaves rowCount unchanged, so afterwards the null rows pointer is the only
// sign that the record has none.
void patternFreeRows(PatternRecord* p)
{
    if (!p || p->rowCount <= 0 || !p->rows)
        return;
    for (int i = 0; i < p->rowCount; ++i)
        pathFree(p->rows[i]);
    std::free(p->rows);
    p->rows = nullptr;
}

void patternFree(PatternRecord* p)
{
    if (!p)
        return;
    patternFreeRows(p);
    std::free(p->rows); // an array left by a record whose row count is not positive
    std::free(p);
}

// Makes a deep copy: the new record owns its own row array and Paths. Null slots stay null, and a
// source without rows gives a copy without rows.
PatternRecord* patternCopy(const PatternRecord* p)
{
    if (!p)
        return nullptr;
    PatternRecord* c = static_cast<PatternRecord*>(std::malloc(sizeof(PatternRecord)));
    if (!c)
        return nullptr;
    std::memcpy(c, p, sizeof(*c));
    std::memcpy(c->name, p->name, sizeof(c->name));
    // The block copy also brought over the source's rows pointer. It has to go before any failure
    // path, or freeing the copy would free the source's rows.
    c->rows = nullptr;
    if (p->rowCount <= 0 || !p->rows)
        return c;
    c->rows = static_cast<Path**>(std::calloc(static_cast<size_t>(p->rowCount), sizeof(Path*)));
    if (!c->rows) {
        std::free(c);
        return nullptr;
    }
    for (int i = 0; i < p->rowCount; ++i) {
        if (!p->rows[i])
            continue;
        c->rows[i] = pathCopy(p->rows[i], nullptr);
        if (!c->rows[i]) {
            patternFree(c);
            return nullptr;
        }
    }
    return c;
}

// Restores the row rules in place: every point takes the y of its row index, points outside the
// row's width are removed, the rest are sorted by x, and needles closer than gap to the point
// before them are dropped. Null and empty rows are skipped. Returns 0 without changes when the
// pitch, width or row array is unusable.
int patternNormalize(PatternRecord* p, float gap)
{
    if (!p || !(p->rowPitch >= kMinSize) || !(p->width >= kMinSize) || p->rowCount < 1 || !p->rows)
        return 0;
    if (!(gap >= kGap))
        gap = kGap;
    for (int i = 0; i < p->rowCount; ++i) {
        Path* row = p->rows[i];
        if (!rowHasPoints(row))
            continue;
        // The span is measured from point 0 before sorting, so edits must keep the real row start
        // at index 0 and may add needles anywhere behind it.
        const float x0 = row->points[0].x;
        const float y = static_cast<float>(i) * p->rowPitch;
        const float xmax = x0 + p->width;
        int n = row->count;
        PathPoint* pts = row->points;
        // After a removal the next point has moved into slot k, so k advances only when a point is
        // kept.
        for (int k = 0; k < n;) {
            pts[k].y = y;
            if (pts[k].x < x0 || pts[k].x > xmax) {
                std::memmove(pts + k, pts + k + 1, static_cast<size_t>(n - k - 1) * sizeof(PathPoint));
                --n;
            } else {
                ++k;
            }
        }
        std::qsort(pts, static_cast<size_t>(n), sizeof(PathPoint), compareX);
        // The first and last points are never thinned. At gap 0.01, x values 0, 3, 3.005, 10, 10
        // become 0, 3, 10, 10: 3.005 goes, and the first 10 stays as a needle on the row end.
        for (int k = 1; k < n - 1;) {
            const float d = std::hypot(pts[k].x - pts[k - 1].x, pts[k].y - pts[k - 1].y);
            if (d < gap) {
                std::memmove(pts + k, pts + k + 1, static_cast<size_t>(n - k - 1) * sizeof(PathPoint));
                --n;
            } else {
                ++k;
            }
        }
        row->count = n;
    }
    return 1;
}

// Stores only the needles, row after row in one array; the row ends are implied by the width and
// the y values by the pitch. Rows with 4, 2 and 5 points give rowPoints 2, 0, 3 and rowStart 0, 2,
// 2 over five needleX entries.
BlockPattern* patternToBlockPattern(const PatternRecord* p, char* name, uint32_t* id)
{
    if (!p || p->rowCount < 1)
        return nullptr;
    int32_t total = 0;
    for (int i = 0; i < p->rowCount; ++i) {
        const Path* row = rowAt(p, i);
        if (rowHasPoints(row) && row->count > 2)
            total += row->count - 2;
    }
    if (total > INT16_MAX)
        return nullptr; // row starts are 16-bit
    BlockPattern* b = blockPatternNew();
    if (!b)
        return nullptr;
    b->width = p->width;
    b->rowCount = p->rowCount;
    b->rowPitch = p->rowPitch;
    // At least one entry is requested because malloc of zero bytes may return null, which would
    // look like a failure for a pattern without needles.
    b->needleX = static_cast<float*>(std::malloc(static_cast<size_t>(total > 0 ? total : 1) * sizeof(float)));
    b->rowStart = static_cast<int16_t*>(std::malloc(static_cast<size_t>(p->rowCount) * sizeof(int16_t)));
    b->rowPoints = static_cast<int16_t*>(std::malloc(static_cast<size_t>(p->rowCount) * sizeof(int16_t)));
    if (!b->needleX || !b->rowStart || !b->rowPoints) {
        blockPatternFree(b);
        return nullptr;
    }
    int32_t next = 0;
    for (int j = 0; j < p->rowCount; ++j) {
        const Path* row = rowAt(p, j);
        const int count = (rowHasPoints(row) && row->count >= 3) ? row->count - 2 : 0;
        b->rowPoints[j] = static_cast<int16_t>(count);
        b->rowStart[j] = static_cast<int16_t>(next);
        for (int k = 1; k <= count; ++k)
            b->needleX[next++] = row->points[k].x;
    }
    // The caller's buffer must hold 256 bytes, and a name that fills them arrives without a
    // terminator.
    if (name)
        std::memcpy(name, p->name, 256);
    if (id)
        *id = p->id;
    return b;
}

PatternRecord* patternFromBlockPattern(const BlockPattern* b, const char* name, uint32_t id)
{
    if (!b || b->rowCount < 1 || !b->rowPoints || !b->rowStart)
        return nullptr;
    // The needle array holds as many entries as the rows count together; every row
    // must lie inside it.
    int32_t total = 0;
    for (int i = 0; i < b->rowCount; ++i) {
        if (b->rowPoints[i] < 0)
            return nullptr;
        total += b->rowPoints[i];
    }
    for (int i = 0; i < b->rowCount; ++i)
        if (b->rowStart[i] < 0 || b->rowStart[i] + b->rowPoints[i] > total)
            return nullptr;
    if (total > 0 && !b->needleX)
        return nullptr;
    float pitch = b->rowPitch;
    // A pitch that is NaN or outside 0.1 to 100 is replaced by 2.5. The width gets no such
    // default; patternNew rejects it when it is too small.
    if (!(pitch >= 0.1f) || pitch > 100.0f)
        pitch = 2.5f;
    PatternRecord* p = patternNew(name, id, pitch, b->width, b->rowCount);
    if (!p)
        return nullptr;
    // One buffer serves all rows: no row can hold more needles than all rows together.
    PathPoint* buf =
        static_cast<PathPoint*>(std::malloc(static_cast<size_t>(total > 0 ? total : 1) * sizeof(PathPoint)));
    if (!buf) {
        patternFree(p);
        return nullptr;
    }
    for (int i = 0; i < p->rowCount; ++i) {
        const int n = b->rowPoints[i];
        if (n <= 0)
            continue;
        // Reading point 0 needs no check because patternNew has just given every row its two ends.
        const float y = p->rows[i]->points[0].y;
        for (int j = 0; j < n; ++j)
            buf[j] = rowPoint(b->needleX[b->rowStart[i] + j], y);
        // The needles land behind the right row end, for example 0, 10, 3, 7. The normalisation
        // after the loop sorts this to 0, 3, 7, 10.
        if (!rowAppend(p, i, buf, n)) {
            std::free(buf);
            patternFree(p);
            return nullptr;
        }
    }
    std::free(buf);
    if (!patternNormalize(p, kGap)) {
        patternFree(p);
        return nullptr;
    }
    return p;
}

PatternRecord* patternFromLibBlock(LibBlock* block, const char* name, uint32_t id)
{
    // Rows without needles are part of a pattern, so the block only has to be of the
    // pattern kind and hold a pattern; the pattern's own checks follow.
    if (!block || block->kind != LIB_BLOCK_PATTERNS)
        return nullptr;
    const BlockPattern* b = static_cast<const BlockPattern*>(libBlockItem(block, LIB_BLOCK_PATTERNS, 0));
    if (!b || !(b->width > 0.01f))
        return nullptr;
    return patternFromBlockPattern(b, name, id);
}

LibBlock* patternToLibBlock(const PatternRecord* p, char* name, uint32_t* id)
{
    BlockPattern* b = patternToBlockPattern(p, name, id);
    if (!b)
        return nullptr;
    LibBlock* block = libBlockNew();
    if (!block || !libBlockAdd(block, LIB_BLOCK_PATTERNS, b)) {
        libBlockFree(block);
        blockPatternFree(b);
        return nullptr;
    }
    // The block pattern is freed after a successful add as well as after a failed one; its
    // ownership is never passed on to the block.
    blockPatternFree(b);
    return block;
}

// Adds the points that pathInsertPoints finds between each row and the outline as needles. If
// memory runs out midway it returns 0, with the rows before that point already rebuilt and not yet
// normalised.
int patternAddNeedlesAlong(PatternRecord* p, int closed, const PathPoint* points, int count)
{
    if (!p || !points || count < 1 || p->rowCount < 1 || !p->rows)
        return 0;
    for (int i = 0; i < p->rowCount; ++i) {
        Path* row = p->rows[i];
        if (!rowHasPoints(row))
            continue;
        const int n = row->count;
        const PathPoint first = row->points[0];
        const PathPoint last = row->points[n - 1];
        const float x0 = first.x;
        const float y = first.y;
        const PathPoint start = rowPoint(x0, y);
        const PathPoint end = rowPoint(x0 + p->width, y);

        // The insertion may move a row end onto a crossing or drop points closer than
        // its merge distance. The row is rebuilt from its two ends, the points the
        // insertion gave (except copies of the ends) and every needle it had before,
        // so nothing is lost; the normalisation below sorts and thins them.
        Path* work = pathCopy(row, nullptr);
        if (!work)
            return 0;
        const int inserted = pathInsertPoints(work, closed, points, count, kInsertDistance);
        const int extra = inserted ? work->count : 0;
        // The largest fill is the two ends, the inserted points, the n - 2 old needles and two
        // repeated ends, which is extra + n + 2 for a row of two or more points.
        PathPoint* buf =
            static_cast<PathPoint*>(std::malloc(static_cast<size_t>(extra + n + 4) * sizeof(PathPoint)));
        if (!buf) {
            pathFree(work);
            return 0;
        }
        int m = 0;
        buf[m++] = start;
        // Inserted points are reduced to their position, with kind and flags zeroed, while the old
        // needles copied below keep all their fields.
        for (int k = 0; k < extra; ++k) {
            const PathPoint q = work->points[k];
            if (!coincide(q, first) && !coincide(q, last))
                buf[m++] = rowPoint(q.x, q.y);
        }
        for (int k = 1; k < n - 1; ++k)
            buf[m++] = row->points[k];
        buf[m++] = end;
        pathFree(work);

        // A row end lying on the outline is repeated: the repeated first point falls
        // away in the normalisation, the repeated last one stays as a needle there.
        PathPoint nearest;
        int32_t segment = 0;
        float d = geomNearestOnOutline(closed, count, points, &nearest, &segment, first);
        if (d >= 0.0f && d <= 0.01f)
            buf[m++] = first;
        d = geomNearestOnOutline(closed, count, points, &nearest, &segment, last);
        if (d >= 0.0f && d <= 0.01f)
            buf[m++] = last;

        Path* rebuilt = pathFromPoints(buf, m, row->type, row->attribute);
        std::free(buf);
        if (!rebuilt)
            return 0;
        // The rebuilt row is a new Path, so the reserved fields are carried over by hand before
        // the old row is freed.
        rebuilt->reserved[0] = row->reserved[0];
        rebuilt->reserved[1] = row->reserved[1];
        rebuilt->reserved[2] = row->reserved[2];
        pathFree(row);
        p->rows[i] = rebuilt;
    }
    return patternNormalize(p, kGap);
}

// Runs patternAddNeedlesAlong for each selected node that has a path. Returns 1 once there is a
// node to visit, whether or not an outline added needles.
int patternAddOutlineNeedles(PatternRecord* p, ItemList* nodes, ListPredicate predicate)
{
    if (!p)
        return 0;
    const int n = listCount(nodes, predicate);
    if (n < 1)
        return 0;
    for (int k = 0; k < n; ++k) {
        PathNode* node = nodeListNthSelected(nodes, k);
        if (!node || !node->path)
            continue;
        Path* flat = nullptr;
        const Path* use = node->path;
        // Shapes are flattened into a temporary path first. Whether the outline is closed is still
        // read from the node's own path, not from the flattened one.
        if (pathTypeIsShape(use->type)) {
            flat = pathFlatten(use);
            use = flat;
        }
        if (use && use->points && use->count > 0)
            patternAddNeedlesAlong(p, pathTypeIsClosed(node->path->type) ? 1 : 0, use->points, use->count);
        pathFree(flat);
    }
    return 1;
}

// Inserts a needle behind point number after, moved onto the row's y. The normalisation then
// places it by x and may thin it away when it lies too close to its neighbour, so 1 does not
// promise a new needle at after + 1.
int patternInsertNeedle(PatternRecord* p, PathPoint point, int row, int after)
{
    Path* r = rowAt(p, row);
    if (!rowHasPoints(r) || !(point.x >= 0.0f) || point.x > p->width)
        return 0;
    const PathPoint q = rowPoint(point.x, r->points[0].y);
    // Never in front of the row's first point: the normalisation measures the row
    // from its first point and would drop the real row start.
    const int at = after + 1 < 1 ? 1 : after + 1;
    if (!pathInsertAt(r, at, &q, 1))
        return 0;
    return patternNormalize(p, kGap);
}

// Indices 0 and count - 1 are the row ends and are refused; only the needles between them can be
// deleted.
int patternDeleteNeedle(PatternRecord* p, int row, int index)
{
    Path* r = rowAt(p, row);
    if (!rowHasPoints(r) || index <= 0 || index >= r->count - 1)
        return 0;
    if (!pathDeletePoints(r, index, 1))
        return 0;
    return patternNormalize(p, kGap);
}

// Row ends count as hits too. Rows are searched from index 0 and the first one with a hit wins,
// even if a later row has a nearer point; row and index are written only on a hit.
PathPoint* patternHitPoint(const PatternRecord* p, PathPoint q, float tolerance, int* row, int* index)
{
    if (!p || !p->rows)
        return nullptr;
    for (int i = 0; i < p->rowCount; ++i) {
        const Path* r = p->rows[i];
        if (!r)
            continue;
        int hit = -1;
        if (pathHitVertex(r, q, tolerance, &hit) && hit >= 0 && hit < r->count) {
            g_hitPoint = r->points[hit];
            if (row)
                *row = i;
            if (index)
                *index = hit;
            return &g_hitPoint;
        }
    }
    return nullptr;
}

PathPoint* patternHitNeedle(const PatternRecord* p, PathPoint q, float tolerance, int* row, int* index)
{
    if (!p || !p->rows)
        return nullptr;
    for (int i = 0; i < p->rowCount; ++i) {
        const Path* r = p->rows[i];
        if (!rowHasPoints(r) || r->count < 3)
            continue;
        // The search sees only the needles, so its result is one lower than the row index: in a
        // row of 5 points it searches 3, and hit 0 means point 1. The index handed back fits
        // patternDeleteNeedle.
        const int hit = geomHitVertex10(r->count - 2, r->points + 1, q, static_cast<double>(tolerance));
        if (hit >= 0 && hit < r->count - 2) {
            g_hitNeedle = r->points[hit + 1];
            if (row)
                *row = i;
            if (index)
                *index = hit + 1;
            return &g_hitNeedle;
        }
    }
    return nullptr;
}

// Makes a pattern of the same size and row count that holds only the needles inside the rectangle,
// borders included. Needles keep their row and x, so patternMerge can put them back row by row.
// The corners must be ordered, x0 <= x1 and y0 <= y1, or nothing is picked.
PatternRecord* patternCopyInRect(const PatternRecord* p, float x0, float y0, float x1, float y1)
{
    if (!p)
        return nullptr;
    PatternRecord* c = patternNew(p->name, p->id, p->rowPitch, p->width, p->rowCount);
    if (!c)
        return nullptr;
    // The source name may fill all 256 bytes; keep it exactly.
    std::memcpy(c->name, p->name, sizeof(c->name));
    for (int i = 0; i < p->rowCount; ++i) {
        const Path* r = rowAt(p, i);
        const float y = static_cast<float>(i) * p->rowPitch;
        if (!rowHasPoints(r) || y < y0 || y > y1)
            continue;
        for (int k = 1; k < r->count - 1; ++k) {
            const PathPoint q = r->points[k];
            if (q.x < x0 || q.x > x1)
                continue;
            if (!rowAppend(c, i, &q, 1)) {
                patternFree(c);
                return nullptr;
            }
        }
    }
    if (!patternNormalize(c, kGap)) {
        patternFree(c);
        return nullptr;
    }
    return c;
}

// Removes the needles inside the rectangle, borders included, but never a row end. The rest stay
// sorted, so no normalisation is needed.
int patternDeleteInRect(PatternRecord* p, float x0, float y0, float x1, float y1)
{
    if (!p)
        return 0;
    for (int i = 0; i < p->rowCount; ++i) {
        Path* r = rowAt(p, i);
        if (!rowHasPoints(r))
            continue;
        const float y = static_cast<float>(i) * p->rowPitch;
        if (y < y0 || y > y1)
            continue;
        for (int k = 1; k < r->count - 1;) {
            const float x = r->points[k].x;
            if (x >= x0 && x <= x1)
                pathDeletePoints(r, k, 1);
            else
                ++k;
        }
    }
    return 1;
}

// Adds the source's needles to the target rows of the same index; rows beyond the shorter pattern
// are ignored.
int patternMerge(PatternRecord* target, const PatternRecord* source)
{
    if (!target || !source || !target->rows || !source->rows)
        return 0;
    const int rows = target->rowCount < source->rowCount ? target->rowCount : source->rowCount;
    for (int i = 0; i < rows; ++i) {
        const Path* s = source->rows[i];
        Path* t = target->rows[i];
        if (!s)
            continue;
        // When both rows are usable, only the source's inner points are taken, since the target
        // has its own ends. rowAppend frees the old target row, so t must not be used after it.
        if (rowHasPoints(t) && rowHasPoints(s) && s->count >= 2) {
            if (s->count > 2 && !rowAppend(target, i, s->points + 1, s->count - 2))
                return 0;
        } else if (t) {
            if (!pathAppendPath(t, s))
                return 0;
        } else {
            target->rows[i] = pathCopy(s, nullptr);
            if (!target->rows[i])
                return 0;
        }
    }
    return patternNormalize(target, kGap);
}

int patternMirror(PatternRecord* p, int mirror, int reverse)
{
    if (!p || !p->rows)
        return 0;
    if (mirror) {
        for (int i = 0; i < p->rowCount; ++i) {
            Path* r = p->rows[i];
            if (!rowHasPoints(r) || r->count < 3)
                continue;
            // This is a header copy that shares the row's own points, so the mirroring acts on the
            // row directly. It leaves out both row ends, owns nothing and must not be freed.
            Path inner = *r;
            inner.points = r->points + 1;
            inner.count = r->count - 2;
            pathMirror(&inner, p->width / 2.0f, 0.0f, 0.0f);
        }
    }
    if (reverse) {
        // Swaps rows from the outside in, and with an odd count the middle one stays. The rows
        // carry their old y until the normalisation assigns it from the new index.
        for (int i = 0; i < p->rowCount / 2; ++i) {
            Path* t = p->rows[i];
            p->rows[i] = p->rows[p->rowCount - 1 - i];
            p->rows[p->rowCount - 1 - i] = t;
        }
    }
    return patternNormalize(p, kGap);
}

// Shifts the needles cyclically: by *dx within the width and by *dy in whole rows. The vertical
// distance really used is written back to *dy, while *dx is left as it was.
int patternShift(PatternRecord* p, float* dx, float* dy)
{
    if (!p || !p->rows || p->rowCount < 1 || !(p->rowPitch >= kMinSize) || !dx || !dy)
        return 0;
    Path** scratch = nullptr;
    // Allocated before anything is changed, so running out of memory leaves the pattern untouched.
    // A non-null array also tells the second half that rows have to move.
    if (std::fabs(*dy) > 0.01f) {
        scratch = static_cast<Path**>(std::malloc(static_cast<size_t>(p->rowCount) * sizeof(Path*)));
        if (!scratch)
            return 0;
    }
    if (std::fabs(*dx) > 0.01f && p->width > 0.0f) {
        const float shift = reduceInto(*dx, p->width);
        for (int i = 0; i < p->rowCount; ++i) {
            Path* r = p->rows[i];
            if (!rowHasPoints(r) || r->count < 3)
                continue;
            // With width 10, a *dx of 23 is reduced to 3 and a needle at 8 goes to 11, then wraps
            // to 1. The row ends do not move.
            for (int k = 1; k < r->count - 1; ++k)
                r->points[k].x = wrapInto(r->points[k].x + shift, p->width);
        }
    }
    if (scratch) {
        float rows;
        // Rounds to the nearest whole row, halves away from zero. With pitch 2.5, 4 gives 2 rows
        // and *dy becomes 5; -4 gives -2 rows and -5.
        if (!std::isfinite(*dy))
            rows = 0.0f;
        else if (*dy > 0.0f)
            rows = std::trunc((*dy + p->rowPitch / 2.0f) / p->rowPitch);
        else
            rows = std::trunc((*dy - p->rowPitch / 2.0f) / p->rowPitch);
        *dy = rows * p->rowPitch;
        // Only the remainder modulo the row count moves rows; fmod keeps huge values in range.
        int k = static_cast<int>(std::fmod(rows, static_cast<float>(p->rowCount)));
        // fmod keeps the sign, so a shift of -2 in 5 rows has to become 3.
        if (k < 0)
            k += p->rowCount;
        if (k != 0) {
            // Row i takes the row k places before it, wrapping round: with 5 rows and k = 2, row 0
            // gets old row 3. Only pointers move; the normalisation sets the new y values.
            for (int i = 0; i < p->rowCount; ++i)
                scratch[i] = p->rows[((i - k) % p->rowCount + p->rowCount) % p->rowCount];
            std::memcpy(p->rows, scratch, static_cast<size_t>(p->rowCount) * sizeof(Path*));
        }
        std::free(scratch);
    } else {
        *dy = 0.0f;
    }
    return patternNormalize(p, kGap);
}

// Shifts the tile so that x comes to 0 and the row nearest y becomes the last row. With 5 rows of
// pitch 2.5 and y = 7.5, dy is 10 - 7.5 = 2.5, which moves row 3 to row 4.
int patternSetOrigin(PatternRecord* p, float x, float y)
{
    if (!p)
        return 0;
    float dx = -x;
    float dy = static_cast<float>(p->rowCount - 1) * p->rowPitch - y;
    return patternShift(p, &dx, &dy);
}

// Shared by the copy and move operations. dx and dy are passed by value, so the rounding done by
// patternShift does not reach the caller.
static int copyOrMoveRect(PatternRecord* p, float x0, float y0, float x1, float y1, float dx, float dy,
                          bool move)
{
    if (!p)
        return 0;
    PatternRecord* copy = patternCopyInRect(p, x0, y0, x1, y1);
    if (!copy)
        return 0;
    // The needles are copied out before the rectangle is cleared, and merged back only afterwards.
    // Merging first would let the deletion remove moved needles that land inside the rectangle
    // again.
    int ok = patternShift(copy, &dx, &dy);
    if (ok && move)
        ok = patternDeleteInRect(p, x0, y0, x1, y1);
    if (ok)
        ok = patternMerge(p, copy);
    patternFree(copy);
    return ok;
}

int patternCopyRectBy(PatternRecord* p, float x0, float y0, float x1, float y1, float dx, float dy)
{
    return copyOrMoveRect(p, x0, y0, x1, y1, dx, dy, false);
}

int patternMoveRectBy(PatternRecord* p, float x0, float y0, float x1, float y1, float dx, float dy)
{
    return copyOrMoveRect(p, x0, y0, x1, y1, dx, dy, true);
}
