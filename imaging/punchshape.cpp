/*
 * Decides what a traced region is and derives the geometry its object needs. The central idea is
 * to cut a closed ring at two vertices into two facing chains and measure the widest gap between
 * them: the column search keeps the split with the smallest such gap, and the fill angle reuses
 * the same search on the convex hull. Classification comes first, since the run makers need the
 * column path it returns. Column paths hold their points in pairs, one pair per rung. The only
 * state kept between calls is the replaceable clock that limits the column search.
 */
#include "imaging/punchshape.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/hull.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/outlinewalk.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/polyline.h"
#include "engine/prepare/outlinesplit.h"
#include "engine/records/contours.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/objhit.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "imaging/punchcontext.h"
#include "imaging/punchobject.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// A monotonic clock, so a change of the system time cannot end or prolong a search.
double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

PunchClockFn gClock = steadySeconds;

// In design units: points this close count as the same point when chains are trimmed, and crossing
// tests start this far off the chain.
constexpr float kTrim = 0.02f;

float distance(PointF a, PointF b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The points of a closed outline as a ring without its closing repeat.
PointF* ringFromPoints(const PathPoint* points, int32_t count, int32_t* n)
{
    *n = 0;
    if (!points || count <= 0)
        return nullptr;
    PointF* ring = static_cast<PointF*>(std::malloc(static_cast<size_t>(count) * sizeof(PointF)));
    if (!ring)
        return nullptr;
    for (int32_t i = 0; i < count; ++i)
        ring[i] = PointF{points[i].x, points[i].y};
    // Several closing repeats may follow one another, hence a loop; at least one point is kept. A
    // square given as 5 points becomes a ring of 4.
    int32_t k = count;
    while (k > 1 && std::fabs(ring[k - 1].x - ring[0].x) < 0.01f &&
           std::fabs(ring[k - 1].y - ring[0].y) < 0.01f)
        --k;
    *n = k;
    return ring;
}

PointF* ringFromPath(const Path* path, int32_t* n)
{
    *n = 0;
    int closed = 0, count = 0;
    PathPoint* flat = pathFlatPoints(path, &closed, &count);
    PointF* ring = ringFromPoints(flat, count, n);
    std::free(flat);
    return ring;
}

// One split of a ring of n points at vertices i and a: chain 1 runs i..a, chain 2 a..i, the one that
// wraps past the end copied into the buffer (n + 1 points), the other used in place.
struct Split {
    const PointF* c1;
    int32_t n1;
    const PointF* c2;
    int32_t n2;
    // Tells which chain lies in the buffer and may be changed in place; the other points into the
    // ring itself.
    bool firstBuffered;
};

// With n = 6, i = 1 and a = 4, chain 1 is 1,2,3,4 in place and chain 2 is 4,5,0,1 in the buffer.
// Trimming leaves 1,2,3 and 4,5,0. The buffer is overwritten by the next cut, so a split is valid
// only until then.
bool cutRing(const PointF* ring, int32_t n, int32_t i, int32_t a, PointF* buffer, Split* s)
{
    auto copyWrapped = [&](int32_t from, int32_t to) {
        int32_t k = 0;
        for (int32_t j = from; j < n; ++j)
            buffer[k++] = ring[j];
        for (int32_t j = 0; j <= to; ++j)
            buffer[k++] = ring[j];
        return k;
    };
    if (a > i) {
        s->c1 = ring + i;
        s->n1 = a - i + 1;
        s->c2 = buffer;
        s->n2 = copyWrapped(a, i);
        s->firstBuffered = false;
    } else {
        s->c1 = buffer;
        s->n1 = copyWrapped(i, a);
        s->c2 = ring + a;
        s->n2 = i - a + 1;
        s->firstBuffered = true;
    }
    // The shared end points go from one chain each (and whatever lies on them).
    while (s->n1 > 1 && distance(s->c1[s->n1 - 1], s->c2[0]) <= kTrim)
        --s->n1;
    while (s->n2 > 1 && distance(s->c2[s->n2 - 1], s->c1[0]) <= kTrim)
        --s->n2;
    // A side needs two points. Cutting at neighbouring vertices leaves one chain with a single
    // point, so such splits fail here, and a triangle has no valid split at all.
    return s->n1 >= 2 && s->n2 >= 2;
}

// Widest gap of every point of one chain to the other chain; -1 when a gap exceeds the limit (a
// negative limit: none), when the way from the other chain to a point crosses that chain, or as
// soon as the gap reaches best with a result already held.
float sideGap(const PointF* from, int32_t fromCount, const PointF* to, int32_t toCount, float limit,
              float best, bool haveResult, float widest)
{
    for (int32_t k = 0; k < fromCount; ++k) {
        const PointF p = from[k];
        PointF q = p;
        const float d = geomNearestOnPolyline(0, toCount, to, &q, nullptr, p);
        if (d < 0.0f || (limit >= 0.0f && d > limit))
            return -1.0f;
        // Below this distance there is nothing to cross, and the division by d stays away from
        // zero.
        if (d > kTrim) {
            // The nearest point q lies on the chain itself, so a segment starting there would
            // always hit it. Starting 0.02 further towards p leaves only real crossings; with d =
            // 5 that is 0.4 percent of the way.
            const PointF start{q.x + (p.x - q.x) * kTrim / d, q.y + (p.y - q.y) * kTrim / d};
            if (geomSegmentHitsPolyline(toCount, to, start, p, nullptr))
                return -1.0f;
        }
        widest = d > widest ? d : widest;
        // The widest gap can only grow, so a split that has reached best cannot win any more. A
        // tie loses too, which keeps the split found first.
        if (haveResult && !(widest < best))
            return -1.0f;
    }
    return widest;
}

float splitGap(const Split& s, float limit, float best, bool haveResult)
{
    const float first = sideGap(s.c1, s.n1, s.c2, s.n2, limit, best, haveResult, 0.0f);
    if (first < 0.0f)
        return -1.0f;
    // The second direction starts from the widest gap of the first, so the result is the larger of
    // both. One direction alone would miss a bulge on the other chain.
    return sideGap(s.c2, s.n2, s.c1, s.n1, limit, best, haveResult, first);
}

// Round the ring, chain 1 runs from i to a and chain 2 from a back to i, so they face each other
// in opposite directions. Reversing one makes them run side by side. Only the buffered one may be
// turned, because the ring is needed unchanged for later splits.
void reverseBuffered(Split* s, PointF* buffer)
{
    const int32_t n = s->firstBuffered ? s->n1 : s->n2;
    for (int32_t lo = 0, hi = n - 1; lo < hi; ++lo, --hi) {
        const PointF t = buffer[lo];
        buffer[lo] = buffer[hi];
        buffer[hi] = t;
    }
}

float pathPointDistance(const PathPoint& a, const PathPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

PathNode* firstNode(ItemList* list, int32_t index)
{
    ListNode* n = list ? list->first : nullptr;
    for (int32_t k = 0; n && k < index; ++k)
        n = n->next;
    return n ? static_cast<PathNode*>(n->item) : nullptr;
}

// Relies on listContains leaving the found entry current. The node itself is not freed.
void removeNode(ItemList* list, PathNode* node)
{
    if (listContains(list, nullptr, node))
        listRemoveCurrent(list);
}

PathPoint plainPoint(PathPoint p)
{
    p.kind = 0;
    p.flags = 0;
    return p;
}

// Takes the Path out of a node returned by the outline-pair routine and frees the node.
Path* takePath(PathNode* node)
{
    Path* path = node->path;
    // Cleared first, so that nodeFree does not take the path along with the node.
    node->path = nullptr;
    nodeFree(node);
    return path;
}

} // namespace

// Null brings back the steady clock.
void punchSetClock(PunchClockFn clock)
{
    gClock = clock ? clock : steadySeconds;
}

float punchMaxRungLength(const Path* columnPath)
{
    if (!columnPath || !columnPath->points || columnPath->count < 2)
        return 0.0f;
    float widest = 0.0f;
    // Only complete pairs count: 4 points give the rungs 0-1 and 2-3, and with 5 points the last
    // one is left out.
    for (int32_t j = 0; 2 * j < columnPath->count - 1; ++j) {
        const float d = pathPointDistance(columnPath->points[2 * j], columnPath->points[2 * j + 1]);
        widest = d > widest ? d : widest;
    }
    return widest;
}

// Tries each vertex as start against every other vertex, and keeps the column whose widest gap is
// smallest. Null means that no split gave a column within the width limit, that memory ran out or
// that the time was used up. The caller owns the returned node.
PathNode* punchFindColumnPath(const Path* contour)
{
    int32_t n = 0;
    PointF* ring = ringFromPath(contour, &n);
    if (!ring || n < 3) {
        std::free(ring);
        return nullptr;
    }
    PointF* buffer = static_cast<PointF*>(std::malloc(static_cast<size_t>(n + 1) * sizeof(PointF)));
    if (!buffer) {
        std::free(ring);
        return nullptr;
    }
    const float limit = punchContextState()->columnWidthLimit;
    const int16_t colour = contour->attribute;
    const double start = gClock();
    double checkpoint = start;
    int32_t checkIndex = 0;
    float best = 1.0e7f;
    PathNode* result = nullptr;
    bool givenUp = false;
    for (int32_t i = 0; i < n && !givenUp; ++i) {
        const double now = gClock();
        // After 30 seconds without a checkpoint the search goes on only if at least a tenth of the
        // start vertices was done in that time, for n = 200 that is 20; after 180 seconds it ends
        // in any case. The clock is read once per start vertex, so one long inner pass can overrun
        // these times.
        if (now - checkpoint > 30.0 || now - start > 180.0) {
            if (static_cast<double>(i - checkIndex) < n / 10.0 || now - start > 180.0) {
                givenUp = true;
                break;
            }
            checkpoint = now;
            checkIndex = i;
        }
        for (int32_t step = 1; step < n; ++step) {
            const int32_t a = (i + step) % n;
            Split s;
            if (!cutRing(ring, n, i, a, buffer, &s))
                continue;
            const float gap = splitGap(s, limit, best, result != nullptr);
            if (gap < 0.0f)
                continue;
            // Must follow the gap test and precede the making of the sides: pairing expects both
            // sides to run the same way.
            reverseBuffered(&s, buffer);
            Path* side1 = pathFromPointsF(s.c1, s.n1, 1005, colour);
            Path* side2 = pathFromPointsF(s.c2, s.n2, 1005, colour);
            int status = 0;
            PathNode* pair = side1 && side2 ? outlinePairFromOutlines(side1, side2, &status) : nullptr;
            pathFree(side1);
            pathFree(side2);
            if (!pair)
                continue;
            // The gaps were measured from each point to the nearest place opposite, but rungs need
            // not take the shortest way across, so their lengths are checked against the limit
            // again.
            if (status != 0 || !pair->path || punchMaxRungLength(pair->path) > limit) {
                nodeFree(pair);
                continue;
            }
            // Lowered only once a column was really made; a narrow split that cannot be paired
            // must not shut out a wider one that can.
            best = gap;
            nodeFree(result);
            result = pair;
        }
    }
    std::free(buffer);
    std::free(ring);
    if (givenUp) {
        // On giving up, a column already found is dropped as well, and the classifier then treats
        // the region as a fill.
        nodeFree(result);
        return nullptr;
    }
    return result;
}

// Returns the contour that is tiny beside the other, or null. Both ratios must be exceeded. Beside
// a square of side 100, one of side 10 is negligible (length ratio 10, area ratio 100), but one of
// side 20 is not, as its length ratio is exactly 5.
PathNode* punchNegligibleContour(PathNode* first, PathNode* second)
{
    if (!first || !second || !first->path || !second->path)
        return nullptr;
    int closed1 = 0, closed2 = 0, n1 = 0, n2 = 0;
    PointF *p1 = nullptr, *p2 = nullptr;
    if (!outlineSplitPair(first->path, second->path, nullptr, &closed1, &p1, &n1, nullptr, &closed2, &p2, &n2,
                          nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        return nullptr;
    }
    PathNode* answer = nullptr;
    if (closed1 && closed2) {
        const double l1 = geomPolylineLengthClosable(1, n1, p1), l2 = geomPolylineLengthClosable(1, n2, p2);
        const double a1 = geomPolygonArea(p1, n1), a2 = geomPolygonArea(p2, n2);
        // The lower bounds keep the divisions away from zero; a contour with hardly any length or
        // area is never called negligible.
        if (l2 > 0.01 && a2 > 0.01 && l1 / l2 > 5.0 && a1 / a2 > 25.0)
            answer = second;
        else if (l1 > 0.01 && a1 > 0.01 && l2 / l1 > 5.0 && a2 / a1 > 25.0)
            answer = first;
    }
    std::free(p1);
    std::free(p2);
    return answer;
}

// May remove and free a negligible second contour of regionList, so callers must count the
// contours again afterwards. On success with kind 2018 the caller owns *columnPath; for a fill it
// stays null. Three or more contours go straight to a fill.
int32_t punchClassifyRegion(ItemList* regionList, int32_t* kind, Path** columnPath, PathPoint* entry,
                            PathPoint* exit)
{
    if (columnPath)
        *columnPath = nullptr;
    if (!regionList || !kind || !columnPath || !entry || !exit)
        return 0;
    int32_t contours = listCountAll(regionList);
    if (contours < 1)
        return 0;
    Path* path = nullptr;
    int32_t k = 2003;
    if (contours == 2) {
        PathNode* first = firstNode(regionList, 0);
        PathNode* second = firstNode(regionList, 1);
        if (punchNegligibleContour(first, second) == second) {
            removeNode(regionList, second);
            nodeFree(second);
            contours = 1;
        } else {
            int status = 0;
            PathNode* pair = outlinePairFromOutlines(first->path, second->path, &status);
            if (pair && status == 0) {
                path = takePath(pair);
                if (!path || path->count < 2) {
                    pathFree(path);
                    return 0;
                }
                k = 2018;
                // A ring wider than a column may be becomes a fill with its hole; both contours
                // are still in the list.
                if (punchMaxRungLength(path) > punchContextState()->columnWidthLimit) {
                    pathFree(path);
                    path = nullptr;
                    k = 2003;
                }
            } else {
                nodeFree(pair);
            }
        }
    }
    // Not an else branch: a region whose negligible hole was just dropped is searched for a column
    // here too.
    if (contours == 1) {
        PathNode* only = firstNode(regionList, 0);
        PathNode* found = only ? punchFindColumnPath(only->path) : nullptr;
        if (found) {
            path = takePath(found);
            k = path ? 2018 : 2003;
        }
    }
    if (k == 2018) {
        if (!path || path->count < 2) {
            pathFree(path);
            return 0;
        }
        *entry = path->points[0];
        // The exit is the second point of the last complete rung: index 7 for 8 points and also
        // for 9. With two contours the column runs round the ring and comes back to its first
        // rung, so the exit is that rung's other end.
        if (contours == 1)
            *exit = path->points[path->count % 2 == 0 ? path->count - 1 : path->count - 2];
        else
            *exit = path->points[1];
        *columnPath = path;
    } else {
        // For a fill, the outline points nearest to two opposite far corners become entry and
        // exit, which puts them at roughly opposite ends of the shape.
        const PathNode* first = firstNode(regionList, 0);
        *entry = pathNearestPoint(first->path, PathPoint{-10000.0f, -10000.0f, 0, 0});
        *exit = pathNearestPoint(first->path, PathPoint{10000.0f, 10000.0f, 0, 0});
    }
    *entry = plainPoint(*entry);
    *exit = plainPoint(*exit);
    *kind = k;
    return 1;
}

// Makes the run from one side of the outline, between its points nearest to the first and the last
// rung. The result is a new list with a new node; regionList is left as it was.
ItemList* punchRunFromOneContour(ItemList* regionList, const Path* columnPath, PathPoint* entry,
                                 PathPoint* exit)
{
    if (!columnPath || !columnPath->points || columnPath->count <= 3 || listCountAll(regionList) != 1)
        return nullptr;
    const PathNode* node = firstNode(regionList, 0);
    if (!node || !node->path)
        return nullptr;
    int closed = 0, count = 0;
    PathPoint* contour = pathFlatPoints(node->path, &closed, &count);
    if (!contour || count < 2) {
        std::free(contour);
        return nullptr;
    }
    const int32_t c = columnPath->count;
    const PathPoint t1 = columnPath->points[0];
    // The first point of the last complete rung, so on the same side of the column as t1: index 6
    // for both 8 and 9 points.
    const PathPoint t2 = columnPath->points[c % 2 == 0 ? c - 2 : c - 3];
    PathPoint q1 = t1;
    // The column comes from the grown outline and this contour from the one not grown, so the rung
    // ends do not lie on it and have to be moved onto it.
    geomNearestOnOutline(1, count, contour, &q1, nullptr, t1);
    int32_t m = 0;
    PathPoint* reordered = geomOutlineStartAt(contour, count, q1, &m);
    std::free(contour);
    if (!reordered || m < 2) {
        std::free(reordered);
        return nullptr;
    }
    PathPoint q2 = t2;
    // Searched on the reordered outline, because the section below is taken from that one.
    // Starting at q1 lets the section run from its first point without crossing the closing seam.
    geomNearestOnOutline(1, m, reordered, &q2, nullptr, t2);
    int32_t k = 0;
    PathPoint* run = geomPolylineSection10(reordered, m, reordered[0], q2, &k);
    std::free(reordered);
    if (!run || k < 1) {
        std::free(run);
        return nullptr;
    }
    PathNode* line = nodeNewFromPoints(run, k, 1005, node->path->attribute);
    // Entry and exit are replaced only once the line exists; after an earlier failure the caller
    // still has those of the column.
    if (line && entry)
        *entry = plainPoint(run[0]);
    if (line && exit)
        *exit = plainPoint(run[k - 1]);
    std::free(run);
    if (!line)
        return nullptr;
    ItemList* list = nodeListNew(line);
    if (!list)
        nodeFree(line);
    return list;
}

// Uses the whole last contour as the run. It works on a copy, since the caller frees regionList
// with its nodes afterwards.
ItemList* punchRunFromLastContour(ItemList* regionList, PathPoint* entry, PathPoint* exit)
{
    const PathNode* last = regionList ? static_cast<const PathNode*>(listLast(regionList, nullptr)) : nullptr;
    if (!last)
        return nullptr;
    PathNode* copy = nodeCopyMerged(last, nullptr);
    if (!copy)
        return nullptr;
    int closed = 0, count = 0;
    PathPoint* points = pathFlatPoints(copy->path, &closed, &count);
    if (!points || count < 1) {
        std::free(points);
        nodeFree(copy);
        return nullptr;
    }
    if (entry)
        *entry = plainPoint(points[0]);
    if (exit)
        *exit = plainPoint(points[count - 1]);
    std::free(points);
    ItemList* list = nodeListNew(copy);
    if (!list)
        nodeFree(copy);
    return list;
}

int32_t punchSortContoursByArea(ItemList* regionList)
{
    const int32_t n = listCountAll(regionList);
    if (n < 2)
        return 1;
    PathNode** nodes = static_cast<PathNode**>(std::malloc(static_cast<size_t>(n) * sizeof(PathNode*)));
    double* areas = static_cast<double*>(std::malloc(static_cast<size_t>(n) * sizeof(double)));
    if (!nodes || !areas) {
        std::free(nodes);
        std::free(areas);
        return 0;
    }
    int32_t k = 0;
    for (ListNode* ln = regionList->first; ln && k < n; ln = ln->next, ++k) {
        nodes[k] = static_cast<PathNode*>(ln->item);
        areas[k] = nodeArea(nodes[k]);
    }
    // Selection sort, largest first, with nodes and areas swapped together: areas 5, 40, 12 become
    // 40, 5, 12 and then 40, 12, 5. Without memory for the arrays the function returns 0 and the
    // list keeps its order.
    for (int32_t j = 0; j < n; ++j) {
        int32_t pick = j;
        for (int32_t i = j + 1; i < n; ++i)
            if (areas[i] > areas[pick])
                pick = i;
        if (pick != j) {
            PathNode* tn = nodes[j];
            nodes[j] = nodes[pick];
            nodes[pick] = tn;
            const double ta = areas[j];
            areas[j] = areas[pick];
            areas[pick] = ta;
        }
    }
    // The sorted nodes go back into the list's own links: nothing to allocate, so nothing can be
    // lost or doubled half way.
    k = 0;
    for (ListNode* ln = regionList->first; ln && k < n; ln = ln->next, ++k)
        ln->item = nodes[k];
    std::free(nodes);
    std::free(areas);
    return 1;
}

PathPoint* punchHullPoints(const PathPoint* points, int32_t count, int32_t* hullCount)
{
    if (hullCount)
        *hullCount = 0;
    if (!points || count <= 0 || !hullCount)
        return nullptr;
    float right = points[0].x, bottom = points[0].y;
    for (int32_t i = 1; i < count; ++i) {
        right = points[i].x > right ? points[i].x : right;
        bottom = points[i].y > bottom ? points[i].y : bottom;
    }
    // The hull works on whole numbers, so smaller outlines are scaled by 10 to keep a tenth of a
    // unit: 123.46 becomes 1235 and comes back as 123.5. From 4000 on, coordinates are rounded to
    // whole units, which keeps the grid values small.
    const int32_t scale = right >= 4000.0f || bottom >= 4000.0f ? 1 : 10;
    PointI* grid = static_cast<PointI*>(std::malloc(static_cast<size_t>(count) * sizeof(PointI)));
    if (!grid)
        return nullptr;
    int32_t g = 0;
    for (int32_t i = 0; i < count; ++i) {
        const PointI p{punchRound(static_cast<double>(scale) * points[i].x),
                       punchRound(static_cast<double>(scale) * points[i].y)};
        // Only neighbours that fall on the same grid point are merged; later repeats stay for the
        // hull to deal with.
        if (g > 0 && grid[g - 1].x == p.x && grid[g - 1].y == p.y)
            continue;
        grid[g++] = p;
    }
    PointI* hull = grid;
    int32_t h = g;
    PointI* made = nullptr;
    // Fewer than four points are returned as they are, merely rounded. hull then points at grid,
    // so it is never freed through its own name.
    if (g >= 4) {
        if (geomConvexHull(grid, g, &made, &h) != 0 || !made) {
            std::free(grid);
            return nullptr;
        }
        hull = made;
    }
    PathPoint* out =
        static_cast<PathPoint*>(std::malloc(static_cast<size_t>(h > 0 ? h : 1) * sizeof(PathPoint)));
    if (out) {
        for (int32_t i = 0; i < h; ++i)
            out[i] =
                PathPoint{static_cast<float>(hull[i].x) / scale, static_cast<float>(hull[i].y) / scale, 0, 0};
        *hullCount = h;
    }
    geomHullFree(made);
    std::free(grid);
    return out;
}

// The angle in degrees along the split of the hull with the smallest widest gap, which follows the
// long direction of the shape. Using the hull keeps dents in the outline from affecting it. A hull
// of fewer than three points, missing memory or no valid split gives 0.
float punchFillAngle(const Path* contour)
{
    int closed = 0, count = 0;
    PathPoint* flat = pathFlatPoints(contour, &closed, &count);
    int32_t h = 0;
    PathPoint* hull = punchHullPoints(flat, count, &h);
    std::free(flat);
    int32_t n = 0;
    PointF* ring = ringFromPoints(hull, h, &n);
    std::free(hull);
    PointF* buffer =
        n >= 3 ? static_cast<PointF*>(std::malloc(static_cast<size_t>(n + 1) * sizeof(PointF))) : nullptr;
    if (!buffer) {
        std::free(ring);
        return 0.0f;
    }
    float best = 1.0e7f, angle = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t step = 1; step < n; ++step) {
            const int32_t a = (i + step) % n;
            Split s;
            if (!cutRing(ring, n, i, a, buffer, &s))
                continue;
            // No width limit here, and best counts as a held result from the start, so 1.0e7 is
            // merely the first value to beat.
            const float gap = splitGap(s, -1.0f, best, true);
            if (gap < 0.0f)
                continue;
            reverseBuffered(&s, buffer);
            const PointF* chord = s.c1;
            int32_t m = s.n1;
            auto coincide = [](PointF p, PointF q) {
                return std::fabs(p.x - q.x) < 0.01f && std::fabs(p.y - q.y) < 0.01f;
            };
            // A chain whose ends meet has no direction, so the other one is used; if both are like
            // that, the split is passed over and best stays as it was.
            if (coincide(chord[0], chord[m - 1])) {
                chord = s.c2;
                m = s.n2;
                if (coincide(chord[0], chord[m - 1]))
                    continue;
            }
            // Measured from the last point of the chain to its first. For a 100 by 20 rectangle
            // cut into its long sides, a chain from (0, 0) to (100, 0) gives 180 degrees.
            double t = std::atan2(static_cast<double>(chord[0].y) - chord[m - 1].y,
                                  static_cast<double>(chord[0].x) - chord[m - 1].x) *
                       57.29578;
            // atan2 gives -180 to 180 degrees; negative angles move up by a full turn, so -90
            // becomes 270.
            if (t < 0.0)
                t += 360.0;
            else if (t > 360.0)
                t -= 360.0;
            angle = static_cast<float>(t);
            best = gap;
        }
    std::free(buffer);
    std::free(ring);
    return angle;
}
