/*
 * Works on column parts while a shape is taken apart: sorting them by position, moving touching
 * vertices off other edges, cutting a part into rails, overlapping neighbours and taking caps off
 * rails. The functions stand alone, apart from the chain from nodeSeparateTouches down to
 * ptsPushTouchingVertex. They rely on marks set beforehand: splitting reads the column end marks,
 * the overlap reads the cut marks, and the middle sections read the cut-from and cut-to marks.
 * Touch separation and the overlap change the caller's points in place, while the two rail
 * functions work on copies.
 */
#include "engine/prepare/partorder.h"

#include "engine/geometry/crossings10.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pointmetric.h"
#include "engine/prepare/columnends.h"
#include "engine/prepare/outlinesplit.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/prephelpers.h"
#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/pathrecord.h"
#include "engine/records/rect.h"
#include "engine/records/transform.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

// The flag byte that marks a guide point for deletion during partExtendCutEdges.
constexpr uint8_t kDeleted = 0xFF;

// The remainder keeps the sign of i, so n is added before the second one: wrap(-1, 5) goes through
// -1 and 4 to 4. n must not be zero.
int wrap(int i, int n)
{
    return ((i % n) + n) % n;
}

} // namespace

// Takes the live node with the smallest key out of a working list until none is left, so the time
// grows with the square of the number of parts. Nodes are deselected as they are taken, so those
// already taken stay deselected if a later append fails.
ItemList* shapeOrderParts(ItemList* list, int centreOption)
{
    std::vector<PathNode*> left;
    for (void* item : itemListItems(list)) {
        PathNode* node = static_cast<PathNode*>(item);
        if (nodeIsLive(node))
            left.push_back(node);
    }
    if (left.empty())
        return nullptr;
    // The sum is formed in 64 bits so that two large coordinates cannot overflow. The halving
    // drops the fraction: 10 and 21 give 15.
    auto key = [&](const PathNode* node) -> int64_t {
        const EngRect r = node->rect;
        return centreOption ? (static_cast<int64_t>(r.left) + r.right) / 2 : r.left;
    };
    ItemList* out = listNew(nullptr);
    if (!out)
        return nullptr;
    while (!left.empty()) {
        size_t pick = 0;
        // The strict comparison keeps the lower index on equal keys, and the erase keeps the rest
        // in order: keys 7, 3, 3 come out as second, third, first.
        for (size_t k = 1; k < left.size(); ++k)
            if (key(left[k]) < key(left[pick]))
                pick = k;
        PathNode* node = left[pick];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
        nodeDeselect(node);
        if (!listAppend(out, node)) {
            // No item callback is passed, because the nodes still belong to the input list.
            listDestroy(out, nullptr);
            return nullptr;
        }
    }
    return out;
}

// Looks for the nearest distinct neighbour on each side, then writes one stepped position to the
// vertex and the copies next to it. Only x and y are written, so the points keep their marks. If
// every point coincides with the vertex there is no direction to go and nothing changes.
void ptsPushTouchingVertex(int closed, int count, PathPoint* points, int index)
{
    if (!points || count < 1 || index < 0 || index >= count)
        return;
    float minX = points[0].x, maxX = points[0].x;
    float minY = points[0].y, maxY = points[0].y;
    for (int k = 1; k < count; ++k) {
        minX = std::fmin(minX, points[k].x);
        maxX = std::fmax(maxX, points[k].x);
        minY = std::fmin(minY, points[k].y);
        maxY = std::fmax(maxY, points[k].y);
    }
    const float width = maxX - minX;
    const float height = maxY - minY;
    // A box of 300 by 200 gives a step of 3; one 800 wide would give 8 and is held at 5.
    float step = (width > height ? width : height) / 100.0f;
    if (step > 5.0f)
        step = 5.0f;
    // Taken by value, because the loops below overwrite the vertex while its copies are still
    // compared with the old position.
    const PathPoint v = points[index];
    int after = -1, before = -1;
    if (closed) {
        for (int s = 1; s < count && after < 0; ++s)
            if (!pointsCoincide(points[wrap(index + s, count)], v))
                after = wrap(index + s, count);
        for (int s = 1; s < count && before < 0; ++s)
            if (!pointsCoincide(points[wrap(index - s, count)], v))
                before = wrap(index - s, count);
        if (after < 0 || before < 0)
            return;
    } else {
        for (int k = index + 1; k < count && after < 0; ++k)
            if (!pointsCoincide(points[k], v))
                after = k;
        for (int k = index - 1; k >= 0 && before < 0; --k)
            if (!pointsCoincide(points[k], v))
                before = k;
        if (after < 0 && before < 0)
            return;
    }
    PathPoint target;
    if (after >= 0 && before >= 0)
        geomMidpoint10(&target, points[before], points[after]);
    else
        target = points[after >= 0 ? after : before];
    PathPoint moved;
    geomStepToward10(&moved, v, target, step);
    if (closed) {
        // Everything between before and after is a copy of the vertex, so no test is needed. With
        // points A, A, B and index 0 both neighbours are index 2, and the walk moves 0 and 1.
        for (int k = wrap(before + 1, count); k != after; k = wrap(k + 1, count)) {
            points[k].x = moved.x;
            points[k].y = moved.y;
        }
    } else {
        const int from = before >= 0 ? before + 1 : 0;
        const int to = after >= 0 ? after - 1 : count - 1;
        for (int k = from; k <= to; ++k) {
            if (pointsCoincide(points[k], v)) {
                points[k].x = moved.x;
                points[k].y = moved.y;
            }
        }
    }
}

// Points move while the pass runs, so later vertices are tested against places already changed,
// and earlier ones are not tested again.
void ptsSeparateTouches(int closed, int count, PathPoint* points)
{
    if (!points || count <= 2)
        return;
    // Taken as closed, the neighbour search can run across the seam, so that the first and last
    // point move together.
    if (!closed && pointsCoincide(points[0], points[count - 1]))
        closed = 1;
    for (int i = 0; i < count; ++i) {
        const PathPoint v = points[i];
        // The edges to look at run from the first successor apart from the vertex to the last
        // predecessor apart from it, so that no edge at the vertex or its copies is tested.
        int first = -1, last = -1;
        for (int s = 1; s < count && first < 0; ++s)
            if (!pointsCoincide(points[wrap(i + s, count)], v))
                first = wrap(i + s, count);
        for (int s = 1; s < count && last < 0; ++s)
            if (!pointsCoincide(points[wrap(i - s, count)], v))
                last = wrap(i - s, count);
        if (first < 0 || last < 0)
            continue;
        // In a closed square with i = 0 this tests the edges 1-2 and 2-3. The edges 3-0 and 0-1
        // end at the vertex and would count as touching.
        for (int k = first, steps = 0; k != last && steps < count; k = wrap(k + 1, count), ++steps) {
            const int next = wrap(k + 1, count);
            if (!closed && next == 0)
                continue;
            if (geomPointOnSegment10(points[k], points[next], v)) {
                ptsPushTouchingVertex(closed, count, points, i);
                // The saved position v is out of date after the push, so the remaining edges are
                // not tested with it.
                break;
            }
        }
    }
}

void pathSeparateTouches(Path* path)
{
    if (pathRecordPointsIn(path) == 0)
        return;
    ptsSeparateTouches(pathTypeIsClosed(path->type), path->count, path->points);
}

void nodeSeparateTouches(PathNode* node)
{
    if (!node)
        return;
    pathSeparateTouches(node->path);
    // A pushed vertex may have been the one that set the bounding box.
    nodeRefreshRect(node);
}

// Copies the index ranges between the marks, both ends included, so with two or three marks the
// rails share the points where they meet. If either copy fails the other is freed, and the outputs
// stay null as cleared at the start.
int outlineSplitAtColumnEnds(const PathPoint* points, int count, int16_t attribute, Path** rail1,
                             Path** rail2)
{
    clearOut(rail1, static_cast<Path*>(nullptr));
    clearOut(rail2, static_cast<Path*>(nullptr));
    if (!points || count < 1 || !rail1 || !rail2)
        return 0;
    int e1 = -1, e2 = -1, e3 = -1, e4 = -1;
    const int k =
        ptsFirstFourMatching(const_cast<PathPoint*>(points), count, ptIsColumnEnd, &e1, &e4, &e2, &e3);
    if (k < 2 || k > 4)
        return 0;
    // With marks 1, 4 and 8, rail 1 is 1..4 and rail 2 is 4..8. The last mark must be moved to e4
    // before e3 is overwritten.
    if (k == 3) {
        e4 = e3;
        e3 = e2;
    } else if (k == 2) {
        e4 = count - 1;
        e3 = e2;
    }
    Path* first = pathFromPoints(points + e1, e2 - e1 + 1, 1005, attribute);
    Path* second = first ? pathFromPoints(points + e3, e4 - e3 + 1, 1005, attribute) : nullptr;
    // For two marks this adds points 0 to e1 to complete the way round. With 10 points and marks 2
    // and 6, rail 2 gets 6..9 and then 0..2, seven points, while rail 1 has 2..6.
    if (second && k == 2 && !pathInsertAt(second, second->count, points, e1 + 1)) {
        pathFree(second);
        second = nullptr;
    }
    if (!second) {
        pathFree(first);
        return 0;
    }
    // Rail 2 was copied in outline order, which leads back along the column. Reversed, the example
    // above starts at 2 and ends at 6 like rail 1.
    geomReversePoints10(second->points, second->count);
    *rail1 = first;
    *rail2 = second;
    return 1;
}

// A cut edge is found through the guide: one segment must join the cut-marked vertex r to a later
// cut-marked vertex t, so each edge is handled from its lower index. Both corners then move, and
// guide segments in their way are flagged and squeezed out after the loop. The negated distance
// test also refuses NaN.
int partExtendCutEdges(Path* outline, Path* guide, float distance)
{
    if (!outline || !guide || !(distance >= 0.01f))
        return 0;
    const int n = pathRecordPointsIn(outline);
    const int m = pathRecordPointsIn(guide) & ~1;
    if (n <= 1 || pathRecordPointsIn(guide) <= 1)
        return 0;
    PathPoint* p = outline->points;
    PathPoint* g = guide->points;
    for (int r = 0; r <= n - 2; ++r) {
        if (!(p[r].flags & MARK_CUT))
            continue;
        int t = -1, gs = -1, gt = -1;
        for (int q = 0; q < m && t < 0; ++q) {
            if (g[q].flags == kDeleted || !pointsCoincide(g[q], p[r]))
                continue;
            // Flipping the lowest bit gives the other end of the same segment (0 and 1, 2 and 3),
            // so the direction in which the segment was drawn does not matter.
            const int partner = q ^ 1;
            for (int u = r + 1; u < n; ++u) {
                if ((p[u].flags & MARK_CUT) && pointsCoincide(p[u], g[partner])) {
                    t = u;
                    gs = q;
                    gt = partner;
                    break;
                }
            }
        }
        if (t < 0)
            continue;
        PathPoint outerS, outerT;
        // The cut is the closing edge here, so the neighbours away from it are 1 and n - 2. In the
        // next case they lie outside r and t, wrapping: in a ring of 6 with r = 0 and t = 1 they
        // are 5 and 2.
        if (r == 0 && t == n - 1) {
            outerS = p[1];
            outerT = p[n - 2];
        } else if (t == r + 1) {
            outerS = p[r == 0 ? n - 1 : r - 1];
            outerT = p[t == n - 1 ? 0 : t + 1];
        } else {
            continue;
        }
        const PathPoint oldS = p[r];
        const PathPoint oldT = p[t];
        PathPoint newS, newT;
        // The step starts at the outer neighbour and goes past the corner: with the corner 10 away
        // and a distance of 2, the new place is 12 along the same line. The guide end takes the
        // same coordinates so that it still meets its corner.
        geomStepToward10(&newS, outerS, oldS, pointDist(outerS, oldS) + distance);
        p[r].x = g[gs].x = newS.x;
        p[r].y = g[gs].y = newS.y;
        bool movedT = true;
        geomStepToward10(&newT, outerT, oldT, pointDist(outerT, oldT) + distance);
        // Where the neighbouring edges converge, the second corner could land on the first. It
        // then tries half the distance, and stays where it was if that lands there too.
        if (pointsCoincide(newT, p[r])) {
            geomStepToward10(&newT, outerT, oldT, pointDist(outerT, oldT) + distance / 2.0f);
            movedT = !pointsCoincide(newT, p[r]);
        }
        if (movedT) {
            p[t].x = g[gt].x = newT.x;
            p[t].y = g[gt].y = newT.y;
        }
        const bool movedS = !pointsCoincide(oldS, p[r]);
        movedT = movedT && !pointsCoincide(oldT, p[t]);
        if (!movedS && !movedT)
            continue;
        // Guide segments that a moved corner passes through or over go.
        for (int q = 0; q + 1 < m; q += 2) {
            // The cut's own segment is spared, since its ends have just been put on the moved
            // corners.
            if (q == (gs & ~1) || g[q].flags == kDeleted)
                continue;
            bool hit = false;
            const PathPoint moves[2][2] = {{oldS, p[r]}, {oldT, p[t]}};
            for (int w = 0; w < 2 && !hit; ++w) {
                if ((w == 0 && !movedS) || (w == 1 && !movedT))
                    continue;
                PathPoint at;
                hit = geomPointOnSegment10(moves[w][0], moves[w][1], g[q]) ||
                      geomPointOnSegment10(moves[w][0], moves[w][1], g[q + 1]) ||
                      geomSegmentIntersection10(g[q], g[q + 1], moves[w][0], moves[w][1], &at);
            }
            // Both ends are flagged together, so the remaining points still pair up after the
            // squeeze. A flagged segment is also passed over when later cuts look for theirs.
            if (hit)
                g[q].flags = g[q + 1].flags = kDeleted;
        }
    }
    int kept = 0;
    for (int q = 0; q < m; ++q)
        if (g[q].flags != kDeleted)
            g[kept++] = g[q];
    guide->count = kept & ~1;
    return 1;
}

// The cap searches give the ranges m..u on rail 1 and o..v on rail 2, which are copied into
// temporary paths and freed whatever the split returns. Outputs are cleared before the arguments
// are checked, so a refusal still leaves defined values in those supplied.
int railsMiddleSections(const Path* rail1, const Path* rail2, int* aClosed, PointF** aPoints, int* aCount,
                        int* bClosed, PointF** bPoints, int* bCount, PathPoint** rail1Start,
                        PathPoint** rail2Start, PathPoint** rail1AfterCap, PathPoint** rail2AfterCap,
                        PathPoint** rail1Last, PathPoint** rail2Last, PathPoint** rail1BeforeCap,
                        PathPoint** rail2BeforeCap)
{
    PathPoint** outputs[8] = {rail1Start, rail2Start, rail1AfterCap,  rail2AfterCap,
                              rail1Last,  rail2Last,  rail1BeforeCap, rail2BeforeCap};
    auto clearPoints = [&]() {
        for (PathPoint** out : outputs)
            clearOut(out, static_cast<PathPoint*>(nullptr));
    };
    clearPoints();
    if (aPoints)
        *aPoints = nullptr;
    if (bPoints)
        *bPoints = nullptr;
    if (aCount)
        *aCount = 0;
    if (bCount)
        *bCount = 0;
    if (aClosed)
        *aClosed = 0;
    if (bClosed)
        *bClosed = 0;
    if (!aClosed || !aPoints || !aCount || !bClosed || !bPoints || !bCount)
        return 0;
    const int nA = pathRecordPointsIn(rail1);
    const int nB = pathRecordPointsIn(rail2);
    if (nA < 2 || nB < 2)
        return 0;
    PathPoint* a = rail1->points;
    PathPoint* b = rail2->points;
    // Marks on points 2 and 3 give 2, and the middle then begins at 3.
    auto capStart = [](const PathPoint* p, int n) {
        for (int i = 0; i + 1 < n; ++i)
            if ((p[i].flags & MARK_CUT_FROM) && (p[i + 1].flags & MARK_CUT_TO))
                return i;
        return -1;
    };
    // The same search from the back: with 20 points, 0x80 on 16 and 0x40 on 17, it returns 17 and
    // the middle ends at 16. Staying above the start index keeps that end from falling before the
    // beginning.
    auto capEnd = [](const PathPoint* p, int n, int above) {
        for (int t = n - 1; t > above && t >= 1; --t)
            if ((p[t].flags & MARK_CUT_FROM) && (p[t - 1].flags & MARK_CUT_TO))
                return t;
        return -1;
    };
    int m = 0, o = 0;
    const int startA = capStart(a, nA);
    if (startA >= 0) {
        m = startA + 1;
        const int startB = capStart(b, nB);
        if (startB >= 0) {
            o = startB + 1;
            if (rail1Start)
                *rail1Start = &a[0];
            if (rail2Start)
                *rail2Start = &b[0];
            if (rail1AfterCap)
                *rail1AfterCap = &a[m];
            if (rail2AfterCap)
                *rail2AfterCap = &b[o];
        }
    }
    int u = nA - 1, v = nB - 1;
    const int endA = capEnd(a, nA, m);
    if (endA >= 0) {
        u = endA - 1;
        const int endB = capEnd(b, nB, o);
        if (endB >= 0) {
            v = endB - 1;
            if (rail1Last)
                *rail1Last = &a[nA - 1];
            if (rail2Last)
                *rail2Last = &b[nB - 1];
            if (rail1BeforeCap)
                *rail1BeforeCap = &a[u];
            if (rail2BeforeCap)
                *rail2BeforeCap = &b[v];
        }
    }
    if (u < m || v < o) {
        clearPoints();
        return 0;
    }
    Path* middleA = pathFromPoints(a + m, u - m + 1, rail1->type, rail1->attribute);
    Path* middleB = pathFromPoints(b + o, v - o + 1, rail2->type, rail2->attribute);
    const int done =
        middleA && middleB &&
        outlineSplitPair(middleA, middleB, nullptr, aClosed, aPoints, aCount, nullptr, bClosed, bPoints,
                         bCount, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    pathFree(middleA);
    pathFree(middleB);
    // The point outputs were set before the split was tried, so they are taken back here.
    if (!done) {
        clearPoints();
        return 0;
    }
    return 1;
}
