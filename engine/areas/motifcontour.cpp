/*
 * Clips a path to a region and collects the result as a chain of output points. A segment handler
 * gathers the segment's crossings with the region's contours, sorted by distance from its start,
 * and takes them in turn as leave and re-entry points. When the path comes back through the
 * contour it left by, the vertices between the two points are emitted as well. Everything passes
 * through motifState, where the last leave point survives from one handler to the next, so
 * segments must arrive in path order after motifResetState. A failed allocation sets abort there,
 * which stops the loops and suppresses further output.
 */
#include "engine/areas/motifcontour.h"

#include "engine/geometry/hittest.h"
#include "engine/geometry/ptarray.h"
#include "engine/records/design.h"
#include "engine/records/rectedge.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Zeroed at start-up, so the table begins as a null pointer with capacity 0 and the first realloc
// in tableAppend acts as a plain allocation.
MotifState motifState = {};

namespace
{

// Engine error reported on a memory failure while adding points or crossings.
constexpr int kMotifErrPoints = 94;
// Distance within which a point counts as lying on a contour.
constexpr double kOnContour = 1.0;
// Crossings nearer than this in x and y are taken as one (near-duplicate rule).
constexpr float kNearCrossing = 0.1f;

void memoryFailed()
{
    engineIgnoreError(kMotifErrPoints);
    motifState.abort = 1;
}

// Whether the point lies beyond the record's integer box (either order of its bounds).
bool outsideBox(float x, float y, const MotifContour* c)
{
    return (x < c->minX && x < c->maxX) || (x > c->maxX && x > c->minX) || (y < c->minY && y < c->maxY) ||
           (y > c->maxY && y > c->minY);
}

// Crossings of the horizontal line through the point with the closed contour: a counts those at
// or right of the point, b those at or left of it.
void countCrossings(float x, float y, const MotifContour* c, int32_t* a, int32_t* b)
{
    const int32_t n = c->count;
    for (int32_t i = 0; i < n; ++i) {
        const PointF p1 = c->points[i];
        const PointF p2 = c->points[i + 1 < n ? i + 1 : 0];
        // An edge counts only when its ends fall on different sides of the line, with y itself
        // belonging to one side. A vertex on the line is therefore not counted twice where the
        // contour passes through it, and horizontal edges drop out, so the division below never
        // has a zero divisor.
        if ((p1.y >= y) == (p2.y >= y))
            continue;
        const double xi =
            p1.x - (static_cast<double>(p2.x) - p1.x) * (static_cast<double>(p1.y) - y) / (p2.y - p1.y);
        // An edge wholly to one side is settled without using xi, whose rounding could otherwise
        // misplace a vertical edge. A point exactly on the edge passes both this test and the one
        // for b, and so adds to both counts.
        if (p1.x >= x && p2.x >= x)
            ++*a;
        else if (!(p1.x < x && p2.x < x) && x <= xi)
            ++*a;
        if (p1.x <= x && p2.x <= x)
            ++*b;
        else if (!(p1.x > x && p2.x > x) && x >= xi)
            ++*b;
    }
}

bool usable(const MotifContour* c)
{
    return c && c->points && c->count > 0;
}

// Index of the contour's vertex or segment within 1.0 of the point, -1 when none.
int32_t locate(const MotifContour* c, float x, float y)
{
    return geomHitPolylineSegment(pathTypeIsClosed(static_cast<int32_t>(c->pathType)), c->count, c->points, x,
                                  y, kOnContour);
}

// Appends a table entry, growing the table; false (abort set) on memory failure.
bool tableAppend(MotifContour* contour, PointF at, double key)
{
    MotifState& s = motifState;
    if (s.tableCount == s.tableCapacity) {
        // Capacity runs 10, 20, 40 and so on. The state takes the new pointer only after realloc
        // succeeds, because on failure the old block is still allocated and still belongs to the
        // state.
        const int32_t capacity = s.tableCapacity < 10 ? 10 : 2 * s.tableCapacity;
        void* grown = std::realloc(s.table, sizeof(MotifTableEntry) * capacity);
        if (!grown) {
            memoryFailed();
            return false;
        }
        s.table = static_cast<MotifTableEntry*>(grown);
        s.tableCapacity = capacity;
    }
    s.table[s.tableCount++] = MotifTableEntry{contour, at.x, at.y, key};
    return true;
}

// Applies the near-duplicate rule to the crossing list: when the count n has not the parity the
// handler expects, the first crossing lying within 0.1 of the one before it (of (-1, -1) for the
// first) is removed. Returns the number of crossings left.
int32_t settleCrossings(int32_t n, bool expectOdd)
{
    // At most one crossing is removed, and only on a parity mismatch. With 3 found where an even
    // number is expected, one of a near pair goes and 2 stay; without such a pair all 3 stay and
    // the caller has to round down.
    bool skip = ((n % 2) != 0) != expectOdd;
    float lastX = -1.0f, lastY = -1.0f;
    int32_t left = 0;
    MotifCrossing** link = &motifState.crossings;
    while (*link) {
        MotifCrossing* c = *link;
        if (skip && std::fabs(c->x - lastX) < kNearCrossing && std::fabs(c->y - lastY) < kNearCrossing) {
            *link = c->next;
            std::free(c);
            skip = false;
            continue;
        }
        lastX = c->x;
        lastY = c->y;
        ++left;
        link = &c->next;
    }
    // This can be lower than n even when nothing was removed, since n also counts crossings that
    // were left out of the list for having an equal key.
    return left;
}

// Of the count n, the number of crossings a handler that alternates leave and entry takes: at
// most n (n - 1 when n is even) and no more than are listed, always an odd number.
int32_t oddShare(int32_t n, int32_t listed)
{
    // With n = 4 and 3 listed the result is 3; with n = 5 and 4 listed, h drops to 4 and then to
    // 3. An empty list gives 0, and alternate then does nothing.
    int32_t h = (n % 2 != 0) ? n : n - 1;
    if (listed < h)
        h = listed;
    if (h > 0 && h % 2 == 0)
        --h;
    return h;
}

// The crossing becomes the leave point and is emitted.
bool takeLeave(const MotifCrossing* c)
{
    // Kept in the state because the matching re-entry may come in a later segment, after the path
    // has spent several segments outside.
    motifState.leave = MotifContourPoint{c->contour, c->x, c->y};
    return motifEmitPoint(c->x, c->y, kMotifPointStitch) != 0;
}

// The crossing becomes the re-entry point, reached along its contour when the path left through
// the same contour, and is emitted.
bool takeEntry(const MotifCrossing* c)
{
    MotifState& s = motifState;
    s.reentry = MotifContourPoint{c->contour, c->x, c->y};
    // Only a return through the same contour can be walked. A return through a different one goes
    // straight from the leave point to this crossing.
    if (c->contour == s.leave.contour &&
        !motifWalkContour(s.leave.contour, s.leave.x, s.leave.y, c->contour, c->x, c->y))
        return false;
    return motifEmitPoint(c->x, c->y, kMotifPointStitch) != 0;
}

// Handles the first `count` crossings of the list alternately as leave and entry points, starting
// with a leave when leaveFirst is set. Stops at the first failed walk or emission.
void alternate(int32_t count, bool leaveFirst)
{
    bool leave = leaveFirst;
    int32_t handled = 0;
    for (const MotifCrossing* c = motifState.crossings; c && handled < count; c = c->next, ++handled) {
        if (!(leave ? takeLeave(c) : takeEntry(c)))
            return;
        leave = !leave;
    }
}

} // namespace

// ---- Contour records ----

void motifContourInit(MotifContour* record)
{
    if (record)
        *record = MotifContour{1000, 0, 0, -1, -1, 0, nullptr};
}

void motifContourClear(MotifContour* record)
{
    if (!record)
        return;
    // The init that follows also nulls the pointer, so clearing the same record twice does not
    // free the array twice.
    std::free(record->points);
    motifContourInit(record);
}

int32_t motifContourFree(MotifContour* record)
{
    if (!record)
        return 0;
    motifContourClear(record);
    // Frees the record itself, so it must come from malloc on its own. Records held by value or
    // inside an array need motifContourClear instead.
    std::free(record);
    return 1;
}

MotifContour motifContourFromPath(const Path* path)
{
    MotifContour r;
    motifContourInit(&r);
    if (!path || !path->points || path->count <= 0)
        return r;
    const int32_t n = path->count;
    PointF* points = static_cast<PointF*>(std::malloc(sizeof(PointF) * (static_cast<size_t>(n) + 4)));
    if (!points)
        return r;
    float x0 = path->points[0].x, x1 = x0, y0 = path->points[0].y, y1 = y0;
    for (int32_t i = 0; i < n; ++i) {
        const PathPoint p = path->points[i];
        points[i] = PointF{p.x, p.y};
        x0 = std::fmin(x0, p.x);
        x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y);
        y1 = std::fmax(y1, p.y);
    }
    r.pathType = static_cast<uint32_t>(path->type);
    r.minX = edgeToInt(x0);
    r.minY = edgeToInt(y0);
    r.maxX = edgeToInt(x1);
    r.maxY = edgeToInt(y1);
    // Count and points are set last, so the early returns above hand back a record that is still
    // empty and that callers recognise by its count of 0.
    r.count = n;
    r.points = points;
    return r;
}

MotifContour* motifContourCopy(const MotifContour* record, int32_t reverse)
{
    if (!record || record->count <= 0 || !record->points)
        return nullptr;
    const int32_t n = record->count;
    MotifContour* copy = static_cast<MotifContour*>(std::malloc(sizeof(MotifContour)));
    PointF* points = static_cast<PointF*>(std::malloc(sizeof(PointF) * (static_cast<size_t>(n) + 4)));
    if (!copy || !points) {
        std::free(copy);
        std::free(points);
        return nullptr;
    }
    *copy = *record;
    // The header copy also brought over the source's pointer. It must be replaced, or both records
    // would own and free one array.
    copy->points = points;
    for (int32_t i = 0; i < n; ++i)
        points[i] = record->points[reverse ? n - 1 - i : i];
    return copy;
}

// ---- Inside tests ----

int32_t motifPointInContour(float x, float y, const MotifContour* contour, int32_t onBoundary)
{
    if (!usable(contour) || outsideBox(x, y, contour))
        return 0;
    int32_t a = 0, b = 0;
    countCrossings(x, y, contour, &a, &b);
    // A closed contour crosses the line an even number of times in total, so a and b have equal
    // parity unless the point lies on an edge and is counted in both. For a square from (0,0) to
    // (10,10), the point (5,5) gives a = 1, b = 1 and is inside, while (10,5) gives a = 1, b = 2
    // and returns onBoundary.
    if (a % 2 != b % 2)
        return onBoundary;
    return a % 2;
}

int32_t motifPointInRegion(float x, float y, MotifContour* const* region, int32_t n)
{
    int32_t a = 0, b = 0;
    for (int32_t k = 0; region && k < n; ++k) {
        // Counts add up over all contours, so a hole cancels the outer contour: inside a hole both
        // a and b are 2, which is even, hence outside.
        if (usable(region[k]) && !outsideBox(x, y, region[k]))
            countCrossings(x, y, region[k], &a, &b);
    }
    return (a % 2 == 1 && b % 2 == 1) ? 1 : 0;
}

// ---- Crossings ----

int32_t motifSegmentsCross(PointF p, PointF q, PointF e1, PointF e2, PointF* out)
{
    // The product of the sides of c and d from the line through a and b: above 0 when both lie
    // strictly on one side. Differences in single precision, products in double.
    auto sameSide = [](PointF a, PointF b, PointF c, PointF d) {
        const float ux = b.x - a.x, uy = b.y - a.y;
        const float cx = c.x - a.x, cy = c.y - a.y, dx = d.x - a.x, dy = d.y - a.y;
        const double sideC = static_cast<double>(ux) * cy - static_cast<double>(uy) * cx;
        const double sideD = static_cast<double>(ux) * dy - static_cast<double>(uy) * dx;
        return sideC * sideD > 0;
    };
    // A product of 0 passes, so a segment that only touches an end of the edge still counts. A
    // segment through a vertex can thus meet both edges that share it and yield two crossings.
    if (sameSide(p, q, e1, e2) || sameSide(e1, e2, p, q))
        return 0;
    return geomLineIntersection(p.x, p.y, q.x, q.y, e1.x, e1.y, e2.x, e2.y, out);
}

int32_t motifContourCrossings(PointF p, PointF q, MotifContour* contour, MotifTableEntry* firstOut)
{
    MotifState& s = motifState;
    // Each call overwrites the table, so a caller must use or copy the entries before asking about
    // the next contour.
    s.tableCount = 0;
    if (!usable(contour))
        return 0;
    // A segment this short is treated as a single point: it gives one entry with key 0 when p is
    // inside the contour or on its edge, and none otherwise.
    if (std::fabs(p.x - q.x) < 0.1f && std::fabs(p.y - q.y) < 0.1f) {
        if (!motifPointInContour(p.x, p.y, contour, 1) || !tableAppend(contour, p, 0.0))
            return 0;
    } else {
        const float sx0 = std::fmin(p.x, q.x), sx1 = std::fmax(p.x, q.x);
        const float sy0 = std::fmin(p.y, q.y), sy1 = std::fmax(p.y, q.y);
        const int32_t n = contour->count;
        for (int32_t k = 0; k < n; ++k) {
            const PointF e1 = contour->points[k];
            const PointF e2 = contour->points[k + 1 < n ? k + 1 : 0];
            if (std::fmax(e1.x, e2.x) < sx0 || std::fmin(e1.x, e2.x) > sx1 || std::fmax(e1.y, e2.y) < sy0 ||
                std::fmin(e1.y, e2.y) > sy1)
                continue;
            PointF at;
            if (!motifSegmentsCross(p, q, e1, e2, &at))
                continue;
            // The squared distance sorts the same way as the distance itself and needs no root.
            const double ddx = static_cast<double>(p.x) - at.x, ddy = static_cast<double>(p.y) - at.y;
            if (!tableAppend(contour, at, ddx * ddx + ddy * ddy))
                break;
        }
    }
    // Entries stand in the order of the contour's edges, so this is the first edge met, not
    // necessarily the crossing nearest to p.
    if (firstOut && s.tableCount > 0)
        *firstOut = s.table[0];
    return s.tableCount;
}

void motifFreeCrossings()
{
    MotifCrossing* c = motifState.crossings;
    while (c) {
        MotifCrossing* next = c->next;
        std::free(c);
        c = next;
    }
    motifState.crossings = nullptr;
}

int32_t motifSegmentCrossings(PointF p, PointF q, MotifContour* const* region, int32_t n)
{
    MotifState& s = motifState;
    motifFreeCrossings();
    int32_t found = 0;
    for (int32_t k = 0; region && k < n; ++k) {
        const MotifContour* c = region[k];
        if (!usable(c))
            continue;
        if ((p.x < c->minX && q.x < c->minX) || (p.x > c->maxX && q.x > c->maxX) ||
            (p.y > c->maxY && q.y > c->maxY) || (p.y < c->minY && q.y < c->minY))
            continue;
        const int32_t m = motifContourCrossings(p, q, region[k], nullptr);
        for (int32_t i = 0; i < m && !s.abort; ++i) {
            const MotifTableEntry e = s.table[i];
            // Counted before the equal-key test below, so a crossing at a shared vertex counts
            // twice but is listed once. The handlers compare the parity of this number, not the
            // list's length, with what they expect.
            ++found;
            MotifCrossing** link = &s.crossings;
            // Walking a pointer to the link, not to the node, lets the insertion below work the
            // same at the head, in the middle and at the end.
            while (*link && (*link)->key < e.key)
                link = &(*link)->next;
            if (*link && (*link)->key == e.key)
                continue;
            MotifCrossing* made = static_cast<MotifCrossing*>(std::malloc(sizeof(MotifCrossing)));
            if (!made) {
                memoryFailed();
                break;
            }
            *made = MotifCrossing{e.contour, e.x, e.y, k, e.key, *link};
            *link = made;
        }
        // Abort may also have been set before this call; either way the partial list is dropped,
        // so -1 means there is nothing to free.
        if (s.abort) {
            motifFreeCrossings();
            return -1;
        }
    }
    return found;
}

// ---- Output and walks ----

int32_t motifEmitPoint(float x, float y, int32_t kind)
{
    MotifState& s = motifState;
    float atX = x, atY = y;
    if (kind == kMotifPointStitch) {
        const double dx = static_cast<double>(x) - s.lastX, dy = static_cast<double>(y) - s.lastY;
        // The distance is taken from the last stitch kept, not the last one offered, so a run of
        // tiny steps still yields a point once it has moved far enough. An exact repeat is dropped
        // even when the shortest stitch is 0.
        if (s.head && dx * dx + dy * dy <= s.minStitchLength * s.minStitchLength)
            return 1;
    } else if (kind == kMotifPointLink) {
        atX = atY = kMotifLinkMarker;
    } else if (kind != kMotifPointSeparator) {
        // An unknown kind is ignored and reported as success.
        return 1;
    }
    if (!motifChainAppend(&s.head, &s.tail, &s.pointCount, atX, atY, kind))
        return 0;
    if (kind == kMotifPointStitch) {
        s.lastX = x;
        s.lastY = y;
    }
    return 1;
}

void motifWalkRange(int32_t i, int32_t e, int32_t n, int32_t* first, int32_t* step, int32_t* count)
{
    // Index i stands for the edge from vertex i to i + 1. With n = 10, i = 1 and e = 8, the direct
    // way is vertices 2 to 8, 7 in all, and the way round is 1, 0, 9, only 3.
    int32_t directFirst, directStep, direct, roundFirst, roundStep, round;
    if (i < e) {
        directFirst = i + 1, directStep = 1, direct = e - i;
        roundFirst = i, roundStep = -1, round = n + i - e;
    } else {
        directFirst = i, directStep = -1, direct = i - e;
        roundFirst = i + 1 < n ? i + 1 : 0, roundStep = 1, round = n + e - i;
    }
    // The wrap must save at least two vertices; on a tie or a saving of one the direct way is
    // kept. Length is judged by vertex count, not by distance.
    const bool aroundTheWrap = round + 1 < direct;
    *first = aroundTheWrap ? roundFirst : directFirst;
    *step = aroundTheWrap ? roundStep : directStep;
    *count = aroundTheWrap ? round : direct;
}

int32_t motifWalkContour(MotifContour* contour1, float x1, float y1, MotifContour* contour2, float x2,
                         float y2)
{
    if (!usable(contour1) || contour1 != contour2)
        return 0;
    const int32_t i = locate(contour1, x1, y1);
    const int32_t e = locate(contour1, x2, y2);
    if (i < 0 || e < 0)
        return 0;
    // Two points on the same edge need no vertices between them, so nothing is emitted and the
    // walk succeeds.
    if (i != e) {
        const int32_t n = contour1->count;
        int32_t v, step, count;
        motifWalkRange(i, e, n, &v, &step, &count);
        for (int32_t k = 0; k < count; ++k) {
            const PointF p = contour1->points[v];
            if (!motifEmitPoint(p.x, p.y, kMotifPointStitch))
                break;
            // Adding n keeps the index from going negative when stepping back from vertex 0.
            v = (v + step + n) % n;
        }
    }
    return motifState.abort ? 0 : 1;
}

int32_t motifChainAppend(MotifPointNode** head, MotifPointNode** tail, int32_t* count, float x, float y,
                         int32_t kind)
{
    MotifPointNode* node = static_cast<MotifPointNode*>(std::malloc(sizeof(MotifPointNode)));
    if (!node) {
        memoryFailed();
        return 0;
    }
    *node = MotifPointNode{x, y, kind, nullptr};
    // A null tail means an empty chain, so head and tail must be reset together.
    if (*tail)
        (*tail)->next = node;
    else
        *head = node;
    *tail = node;
    ++*count;
    return 1;
}

void motifFreePoints(MotifPointNode* head)
{
    while (head) {
        MotifPointNode* next = head->next;
        std::free(head);
        head = next;
    }
}

void motifResetState()
{
    MotifState& s = motifState;
    // The chains are only forgotten here, not freed; their owner must have taken or released them
    // before. The crossing table and its capacity are left alone for reuse.
    s.head = s.tail = nullptr;
    s.linkHead = s.linkTail = nullptr;
    s.pointCount = 0;
    s.linkCount = 0;
    s.prevInside = 0;
    s.abort = 0;
    s.crossings = nullptr;
    s.lastX = s.lastY = 0.0f;
    s.leave = MotifContourPoint{nullptr, 0.0f, 0.0f};
    s.reentry = MotifContourPoint{nullptr, 0.0f, 0.0f};
    s.rowForward = 1;
    s.separatorX = s.separatorY = kMotifSeparator;
}

// ---- Segment handlers ----

void motifClipInIn(float px, float py, float cx, float cy, MotifContour* const* region, int32_t n)
{
    const int32_t found = motifSegmentCrossings(PointF{px, py}, PointF{cx, cy}, region, n);
    if (found < 0)
        return;
    // With both ends inside, crossings come in pairs of leave and re-entry. A single one is taken
    // as a touch, and the segment stays straight.
    if (found >= 2) {
        const int32_t listed = settleCrossings(found, false);
        alternate(listed - listed % 2, true);
    }
    motifFreeCrossings();
    // The end point is emitted even if a walk failed on the way; only abort holds it back.
    if (!motifState.abort)
        motifEmitPoint(cx, cy, kMotifPointStitch);
}

void motifClipOutOut(float px, float py, float cx, float cy, MotifContour* const* region, int32_t n)
{
    const int32_t found = motifSegmentCrossings(PointF{px, py}, PointF{cx, cy}, region, n);
    // A failed search returns -1 and also skips this block. The current point lies outside, so it
    // is never emitted here.
    if (found >= 2) {
        const int32_t listed = settleCrossings(found, false);
        alternate(listed - listed % 2, false);
    }
    motifFreeCrossings();
}

void motifClipInOut(float px, float py, float cx, float cy, MotifContour* const* region, int32_t n)
{
    motifState.prevInside = 0;
    const int32_t found = motifSegmentCrossings(PointF{px, py}, PointF{cx, cy}, region, n);
    // The settling runs first, as an argument, so alternate reads the list after any removal. The
    // odd count makes the sequence end on a leave point, which the next re-entry needs.
    if (found >= 1)
        alternate(oddShare(found, settleCrossings(found, true)), true);
    motifFreeCrossings();
}

void motifClipOutIn(float px, float py, float cx, float cy, MotifContour* const* region, int32_t n)
{
    motifState.prevInside = 1;
    const int32_t found = motifSegmentCrossings(PointF{px, py}, PointF{cx, cy}, region, n);
    if (found < 0)
        return;
    // Starts with an entry, which pairs with the leave point stored by an earlier segment, and
    // ends with one, so the path is inside when the current point is added.
    if (found >= 1)
        alternate(oddShare(found, settleCrossings(found, true)), false);
    motifFreeCrossings();
    if (!motifState.abort)
        motifEmitPoint(cx, cy, kMotifPointStitch);
}
