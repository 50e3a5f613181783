// Point records, array conversions and cursor-driven iteration over PathPoint arrays.
#include "engine/geometry/pointrecords.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The three search cursors, one per family of searches.
int32_t gCursorA = 0;
int32_t gCursorB = 0;
int32_t gCursorC = 0;

// The predicate gets the address of the caller's own point, so whatever it writes there stays in
// the array.
bool accepts(PointPredicate predicate, PathPoint* point)
{
    return !predicate || predicate(point) != 0;
}

// The cursor is reset before anything is checked, so a failed search leaves it at -1, and next,
// previous and current searches then return -1 until a new first or last search succeeds.
int32_t findFirst(int32_t& cursor, PathPoint* points, int32_t count, PointPredicate predicate)
{
    cursor = -1;
    if (!points || count < 1)
        return -1;
    if (!predicate) {
        cursor = 0;
        return cursor;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (predicate(&points[i])) {
            cursor = i;
            break;
        }
    }
    return cursor;
}

// Scans from the end and leaves the cursor on the hit, ready for a walk backwards with findPrev.
int32_t findLast(int32_t& cursor, PathPoint* points, int32_t count, PointPredicate predicate)
{
    cursor = -1;
    if (!points || count < 1)
        return -1;
    if (!predicate) {
        cursor = count - 1;
        return cursor;
    }
    for (int32_t i = count - 1; i >= 0; --i) {
        if (predicate(&points[i])) {
            cursor = i;
            break;
        }
    }
    return cursor;
}

// Continues from the cursor and cannot start a walk, since a cursor of -1 is refused. A failed
// search leaves the cursor on the last hit: with points 1 and 3 of five accepted, the walk gives
// 1, 3, -1, and findPrev then returns 1.
int32_t findNext(int32_t& cursor, PathPoint* points, int32_t count, PointPredicate predicate)
{
    if (!points || count < 1 || cursor < 0 || cursor >= count - 1)
        return -1;
    for (int32_t i = cursor + 1; i < count; ++i) {
        if (accepts(predicate, &points[i])) {
            cursor = i;
            return i;
        }
    }
    return -1;
}

int32_t findPrev(int32_t& cursor, PathPoint* points, int32_t count, PointPredicate predicate)
{
    // A cursor at 0 has nothing before it, and one at or past count belongs to a longer array than
    // the one passed now.
    if (!points || count < 1 || cursor <= 0 || cursor >= count)
        return -1;
    for (int32_t i = cursor - 1; i >= 0; --i) {
        if (accepts(predicate, &points[i])) {
            cursor = i;
            return i;
        }
    }
    return -1;
}

// Takes the cursor by value, so it cannot move it. The index is checked against the count passed
// now, but the point is not tested against any predicate again.
int32_t findCurrent(int32_t cursor, PathPoint* points, int32_t count)
{
    if (!points || count <= 0 || cursor < 0 || cursor >= count)
        return -1;
    return cursor;
}

// Counts by running a full walk on the family's cursor, which ends on the last match, or at -1
// when nothing matches. With a null predicate or no points it returns early and the cursor stays
// where it was, so a caller must not rely on its position after a count.
int32_t countMatching(int32_t& cursor, PathPoint* points, int32_t count, PointPredicate predicate)
{
    if (!points || count < 1)
        return 0;
    if (!predicate)
        return count;
    if (findFirst(cursor, points, count, predicate) < 0)
        return 0;
    int32_t n = 1;
    while (findNext(cursor, points, count, predicate) >= 0)
        ++n;
    return n;
}

} // namespace

PathPoint* geomPointSet(PathPoint* out, float x, float y, int32_t kind)
{
    return geomPointSetFlags(out, x, y, kind, 0);
}

PathPoint* geomPointSetFlags(PathPoint* out, float x, float y, int32_t kind, int32_t flag)
{
    if (!out)
        return out;
    out->x = x;
    out->y = y;
    // Only the low byte is stored, so kind 300 becomes 44 and -1 becomes 255.
    out->kind = (uint8_t)(kind & 0xFF);
    out->flags = (uint8_t)(flag & 0xFF);
    return out;
}

PointF geomPointUnpack(PathPoint p, uint8_t* kind)
{
    if (kind)
        *kind = p.kind;
    return PointF{p.x, p.y};
}

CompactPoint* geomPointToCompact(CompactPoint* out, PathPoint p, uint8_t* flag)
{
    // The flag byte is handed out before out is tested, so a caller can fetch it even with a null
    // out.
    if (flag)
        *flag = p.flags;
    if (!out)
        return out;
    out->x = p.x;
    out->y = p.y;
    out->kind = p.kind;
    return out;
}

void ptsSwap10(PathPoint* p, PathPoint* q)
{
    if (!p || !q)
        return;
    PathPoint t = *p;
    *p = *q;
    *q = t;
}

PathPoint* geomPointsTo10(const PointF* points, int32_t count)
{
    if (!points || count < 1)
        return nullptr;
    // The caller owns the array and releases it with free.
    PathPoint* out = (PathPoint*)malloc((size_t)count * sizeof(PathPoint));
    if (!out)
        return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        out[i].x = points[i].x;
        out[i].y = points[i].y;
        out[i].kind = 0;
        out[i].flags = 0;
    }
    return out;
}

PointF* geomPointsFrom10(const PathPoint* points, int32_t count)
{
    if (!points || count < 1)
        return nullptr;
    PointF* out = (PointF*)malloc((size_t)count * sizeof(PointF));
    if (!out)
        return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        out[i].x = points[i].x;
        out[i].y = points[i].y;
    }
    return out;
}

// Elements are copied as raw 4-byte words, so nothing about their meaning matters here.
uint32_t* ptsConcatWords(const uint32_t* a, int32_t countA, const uint32_t* b, int32_t countB,
                         int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!a || countA < 1)
        countA = 0;
    if (!b || countB < 1)
        countB = 0;
    // The sum is formed in 64 bits because two valid counts can exceed an int32_t: 2,000,000,000
    // twice gives 4,000,000,000, which is refused instead of wrapping.
    int64_t total = (int64_t)countA + countB;
    if (total < 1 || total > INT32_MAX)
        return nullptr;
    uint32_t* out = (uint32_t*)malloc((size_t)total * sizeof(uint32_t));
    if (!out)
        return nullptr;
    if (countA > 0)
        memcpy(out, a, (size_t)countA * sizeof(uint32_t));
    if (countB > 0)
        memcpy(out + countA, b, (size_t)countB * sizeof(uint32_t));
    if (outCount)
        *outCount = (int32_t)total;
    return out;
}

// Each point is tested just before its own action, so an action that alters later points affects
// whether those are accepted. The result is 1 even when the predicate accepts none.
int32_t ptsForEach(PathPoint* points, int32_t count, PointPredicate predicate, PointAction action)
{
    if (!points || count < 1 || !action)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        if (accepts(predicate, &points[i]))
            action(&points[i]);
    }
    return 1;
}

int32_t ptsCountInRange(int32_t closed, int32_t count, PathPoint* points, PointPredicate predicate, int32_t a,
                        int32_t b)
{
    if (!points || count < 1 || a < 0 || a >= count || b < 0 || b >= count || a == b)
        return 0;
    if (!closed && b < a)
        return 0;
    int32_t n = 0;
    // The exit test sits after the count so that b itself is included. Closed with count 6, a = 4
    // and b = 1, the points visited are 4, 5, 0, 1. The range checks above ensure that b is
    // reached.
    for (int32_t i = a;; i = (i + 1) % count) {
        if (accepts(predicate, &points[i]))
            ++n;
        if (i == b)
            break;
    }
    return n;
}

// These wrappers share cursor A, so a first or last search comes before next, previous or current.
int32_t ptsFindFirst(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findFirst(gCursorA, points, count, predicate);
}
int32_t ptsFindLast(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findLast(gCursorA, points, count, predicate);
}
int32_t ptsFindNext(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findNext(gCursorA, points, count, predicate);
}
int32_t ptsFindPrev(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findPrev(gCursorA, points, count, predicate);
}
int32_t ptsFindCurrent(PathPoint* points, int32_t count)
{
    return findCurrent(gCursorA, points, count);
}
// Replaces the position of a cursor A walk in progress when a predicate is given.
int32_t ptsCountMatching(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return countMatching(gCursorA, points, count, predicate);
}

// The same searches on cursor B, so such a walk can run inside a loop driven by cursor A without
// disturbing it.
int32_t ptsFindFirstB(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findFirst(gCursorB, points, count, predicate);
}
int32_t ptsFindLastB(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findLast(gCursorB, points, count, predicate);
}
int32_t ptsFindNextB(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findNext(gCursorB, points, count, predicate);
}
int32_t ptsFindPrevB(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findPrev(gCursorB, points, count, predicate);
}
int32_t ptsFindCurrentB(PathPoint* points, int32_t count)
{
    return findCurrent(gCursorB, points, count);
}
int32_t ptsCountMatchingB(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return countMatching(gCursorB, points, count, predicate);
}

// Cursor C gives a third level of nesting; a predicate called during a walk must also keep off
// that walk's cursor.
int32_t ptsFindFirstC(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findFirst(gCursorC, points, count, predicate);
}
int32_t ptsFindLastC(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findLast(gCursorC, points, count, predicate);
}
int32_t ptsFindNextC(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findNext(gCursorC, points, count, predicate);
}
int32_t ptsFindPrevC(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return findPrev(gCursorC, points, count, predicate);
}
int32_t ptsFindCurrentC(PathPoint* points, int32_t count)
{
    return findCurrent(gCursorC, points, count);
}
int32_t ptsCountMatchingC(PathPoint* points, int32_t count, PointPredicate predicate)
{
    return countMatching(gCursorC, points, count, predicate);
}
