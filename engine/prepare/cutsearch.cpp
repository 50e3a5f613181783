/*
 * Chooses where a closed ring is to be cut and repeats the cutting over a list of parts. Vertices
 * marked cut-from are paired with vertices marked cut-to, cutEvaluate scores and checks a pair,
 * and the preferred record goes to outlineApplyCut; sharp corners without an ordinary cut have two
 * fallbacks of their own. The pieces take their parent's place in the list and are examined in
 * turn, as long as a shared budget lasts. Marks steer the whole process: a vertex that offers no
 * cut loses its cut-from mark, and a part without such marks is no longer pending. The record
 * found by cutFromSharpCorner lives in one shared variable, so it must be copied before the next
 * call.
 */
#include "engine/prepare/cutsearch.h"

#include "engine/geometry/crossings10.h"
#include "engine/geometry/hittest.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/pointrecords.h"
#include "engine/prepare/cutapply.h"
#include "engine/prepare/cutrules.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/prephelpers.h"
#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/pathrecord.h"
#include "engine/records/transform.h"

#include <cmath>
#include <cstdint>

namespace
{

// The best cut of the last cutFromSharpCorner.
CutRecord gSharpCut;

int wrap(int i, int n)
{
    return ((i % n) + n) % n;
}

// The angle between two directions as lines, 0..90 (-1 when either is degenerate).
float lineAngle(PathPoint a, PathPoint b, PathPoint c, PathPoint d)
{
    const float t = geomSegmentAngle10(a, b, c, d);
    // 170 degrees becomes 10. The -1 of a degenerate edge stays -1 and so passes the callers'
    // upper limits, which means an edge without length does not end a walk.
    return t > 90.0f ? 180.0f - t : t;
}

bool onOneEdge(const PathPoint* points, int n, PathPoint p)
{
    return geomSegmentsThroughPoint10(1, points, n, p) == 1;
}

// True when segment f-t meets an edge of the ring from vertex first forward to vertex last at a
// point other than f and t.
bool crossesSection(const PathPoint* points, int n, int first, int last, PathPoint f, PathPoint t)
{
    // Goes edge by edge so that a hit at t, where the cut ends, can be discarded singly. The
    // caller starts at the vertex after f and stops at the one before it, which leaves out the two
    // edges meeting at f.
    for (int step = 0, i = first; step < n && i != last; ++step, i = (i + 1) % n) {
        PathPoint hit;
        if (geomSegmentCrossesSection10(1, n, points, i, (i + 1) % n, f, t, &hit) && !pointsCoincide(hit, t))
            return true;
    }
    return false;
}

bool hasCutFrom(const Path* path)
{
    return ptsCountMarked(path->points, pathRecordPointsIn(path), MARK_CUT_FROM) > 0;
}

bool takesCandidatePart(CutRecord* best, CutRecord* candidate, bool sharpStartRule)
{
    double scoreB = 0.0, scoreC = 0.0;
    // A nonzero rule is final. Otherwise both scores have been filled in for the comparisons
    // below.
    if (const int rule = cutScoreRule(best, candidate, &scoreB, &scoreC))
        return rule > 0;
    const bool squareB = best->square != 0;
    const bool squareC = candidate->square != 0;
    if (squareB != squareC)
        return squareC;
    if (squareB && squareC) {
        const double lengthB = cutRecordLength(best);
        const double lengthC = cutRecordLength(candidate);
        // Two square cuts that nearly cover each other are told apart by length alone; on a tie
        // the candidate is taken.
        if (cutsParallelAndClose(best, candidate))
            return lengthC <= lengthB;
        if (lengthC > 2.0 * lengthB)
            return true;
        if (lengthB > 2.0 * lengthC)
            return false;
        const double deviationB = best->squareDeviation;
        const double deviationC = candidate->squareDeviation;
        return deviationC <= deviationB;
    }
    const double difference = std::fabs(scoreB - scoreC);
    if (difference < 40.0) {
        const int sharpB = best->edgeCut;
        const int sharpC = candidate->edgeCut;
        // edgeCut holds whether the cut starts at a sharp vertex. The rule applies when exactly
        // one of the two records has it.
        if (sharpStartRule && sharpB != sharpC && (sharpB == 1 || sharpC == 1))
            return sharpC == 1;
        // The tolerated length ratio grows with the score difference: 1.5 for equal scores, 1.75
        // for a difference of 20, and just under 2 close to 40.
        const int rule = cutLengthRule(best, candidate, 1.5 + 0.5 * difference / 40.0);
        if (rule != 0)
            return rule > 0;
    }
    return scoreC <= scoreB;
}

} // namespace

void outlineDropRepeats(Path* path)
{
    const int n = pathRecordPointsIn(path);
    if (n < 2)
        return;
    PathPoint* pts = path->points;
    int kept = 1;
    for (int i = 1; i < n; ++i)
        if (!pointsCoincide(pts[i], pts[kept - 1]))
            pts[kept++] = pts[i];
    // A closed path joins its last point to its first by itself, so a final point repeating the
    // first would form an edge without length.
    if (pathTypeIsClosed(path->type) && kept > 1 && pointsCoincide(pts[kept - 1], pts[0]))
        --kept;
    path->count = kept;
}

// Returns 1 when the angle folded at the vertex is at most 80 degrees, and then measures the
// nearly straight run on both sides of it. The output values are left untouched when the result is
// 0.
int cornerArms(const PathPoint* points, int count, int vertex, int* armStart, int* armEnd,
               float* lengthBefore, float* lengthAfter)
{
    if (!points || count < 3 || vertex < 0 || vertex >= count)
        return 0;
    const int p = wrap(vertex - 1, count);
    const int nx = wrap(vertex + 1, count);
    if (foldedAngleAt(points[p], points[vertex], points[nx]) > 80.0f)
        return 0;
    // One arm: the edges beyond the neighbour that stay within 20 degrees of the vertex's own edge.
    auto arm = [&](int neighbour, int dir, float* length) {
        float sum = pointDist(points[neighbour], points[vertex]);
        int cur = neighbour;
        for (int step = 0; step < count; ++step) {
            const int beyond = wrap(cur + dir, count);
            if (beyond == neighbour)
                break;
            // The comparison is with the edge at the vertex, not with the previous edge, so a slow
            // curve ends the arm too. Edges turning 8 degrees further at a time pass at 8 and 16
            // and stop at 24.
            if (lineAngle(points[cur], points[beyond], points[neighbour], points[vertex]) > 20.0f)
                break;
            sum += pointDist(points[beyond], points[cur]);
            cur = beyond;
        }
        if (length)
            *length = sum;
        return cur;
    };
    const int start = arm(p, -1, lengthBefore);
    const int end = arm(nx, 1, lengthAfter);
    if (armStart)
        *armStart = start;
    if (armEnd)
        *armEnd = end;
    return 1;
}

int cutSectionHasBody(PathPoint* points, int count, const CutRecord* record)
{
    if (!points || !record || count < 1)
        return 0;
    // The vertices are taken in the same order as the section that outlineApplyCut marks as the
    // twin piece. At least three points there must not be concave.
    const int from = record->side == 1 ? record->fromVertex : record->toVertex;
    const int to = record->side == 1 ? record->toVertex : record->fromVertex;
    return ptsCountInRange(1, count, points, ptIsNotConcave, from, to) > 2 ? 1 : 0;
}

int cutsParallelAndClose(const CutRecord* a, const CutRecord* b)
{
    if (!a || !b)
        return 0;
    const float angle = geomSegmentAngle10(a->fromVertexPt, a->toVertexPt, b->fromVertexPt, b->toVertexPt);
    // Cuts running in opposite directions count as parallel too, hence the second range near 180.
    // A negative angle means one of the cuts has no direction.
    if (angle < 0.0f || (angle > 15.0f && angle < 165.0f))
        return 0;
    const float lengthA = cutRecordLength(a);
    const float lengthB = cutRecordLength(b);
    const float shorter = lengthA < lengthB ? lengthA : lengthB;
    const float gap = geomSegmentDistance10(a->fromVertexPt, b->fromVertexPt, a->toVertexPt, b->toVertexPt);
    // The gap may be at most a tenth of the shorter cut: for a length of 20, a gap of 2 passes and
    // 2.5 does not.
    return 10.0f * gap <= shorter ? 1 : 0;
}

CutRecord cutChooseBetterPart(const CutRecord* best, const CutRecord* candidate, double* score,
                              int sharpStartRule)
{
    return cutChooseWith(best, candidate, score, [&](CutRecord* b, CutRecord* c) {
        return takesCandidatePart(b, c, sharpStartRule != 0);
    });
}

// Tries the cut on both sides and stores a record in *best when it is preferred to what is there
// and also admissible. *best keeps its former content otherwise, so callers can offer one pair
// after another.
int cutEvaluate(PathPoint* points, int count, int fromPrev, int from, int fromNext, int toPrev, int to,
                int toNext, double scoreLimit, CutRecord* best)
{
    if (!points || !best || count < 3)
        return 0;
    for (int i : {fromPrev, from, fromNext, toPrev, to, toNext})
        if (i < 0 || i >= count)
            return 0;
    const PathPoint f = points[from];
    const PathPoint t = points[to];
    const float length = pointDist(f, t);
    const bool apart = !pointsCoincide(f, t);
    const float forward = geomLengthBetweenVertices(1, count, points, from, to);
    const float backward = geomLengthBetweenVertices(1, count, points, to, from);
    bool replaced = false;
    for (int side = 0; side < 2; ++side) {
        CutRecord record =
            side == 0 ? cutRecordMake(0, points, fromPrev, from, fromNext, points, toPrev, to, toNext)
                      : cutRecordMake(1, points, fromNext, from, fromPrev, points, toNext, to, toPrev);
        const double score = record.score;
        // Written so that a score that is not a number fails. The limit itself is excluded.
        if (!(score > -0.01 && score < scoreLimit))
            continue;
        // The comparison may store a computed score in the records it is given, so it works on a
        // copy.
        CutRecord current = *best;
        if (!takesCandidatePart(&current, &record, false))
            continue;
        bool admissible;
        if (apart) {
            PathPoint middle;
            geomMidpoint10(&middle, f, t);
            // The midpoint must lie inside the outline and not on its edge, and the way round the
            // outline must exceed 1.5 times the cut in both directions. A cut of 10 therefore
            // needs more than 15 of outline on either side.
            admissible = cutSectionHasBody(points, count, &record) && onOneEdge(points, count, f) &&
                         onOneEdge(points, count, t) && geomPointInOutline(middle, points, count) &&
                         geomSegmentsThroughPoint10(1, points, count, middle) == 0 &&
                         forward > 1.5f * length && backward > 1.5f * length &&
                         !crossesSection(points, count, fromNext, fromPrev, f, t);
        } else {
            // A cut between coincident vertices has no length or midpoint to test. It is enough
            // that both loops it separates are longer than 0.1.
            admissible = forward > 0.1f && backward > 0.1f;
        }
        if (admissible) {
            *best = record;
            replaced = true;
        }
    }
    if (replaced)
        best->edgeCut = cornerArms(points, count, from, nullptr, nullptr, nullptr, nullptr);
    return replaced ? 1 : 0;
}

// The roles are exchanged here: the sharp vertex is the target, and the cut starts from a cut-to
// vertex within lengthLimit. The pointer returned stays meaningful until the next call, which
// resets the shared record first.
const CutRecord* cutFromSharpCorner(PathPoint* points, int count, int vertex, float lengthLimit)
{
    cutRecordInit(&gSharpCut);
    if (!points || count < 3 || vertex < 0 || vertex >= count)
        return nullptr;
    const int before = wrap(vertex - 1, count);
    const int after = wrap(vertex + 1, count);
    for (int i = 0; i < count; ++i) {
        // The vertex itself and its two neighbours are left out, since a cut to a neighbour would
        // run along an existing edge.
        if (!(points[i].flags & MARK_CUT_TO) || i == vertex || i == before || i == after)
            continue;
        if (pointDist(points[i], points[vertex]) > lengthLimit)
            continue;
        cutEvaluate(points, count, wrap(i - 1, count), i, wrap(i + 1, count), before, vertex, after, 100.0,
                    &gSharpCut);
    }
    return cutRecordIsEmpty(&gSharpCut) ? nullptr : &gSharpCut;
}

void cutClearMarksAlong(Path* path, int vertex, float cutLength)
{
    const int n = pathRecordPointsIn(path);
    if (n < 3 || vertex < 0 || vertex >= n)
        return;
    PathPoint* pts = path->points;
    const int before = wrap(vertex - 1, n);
    const int after = wrap(vertex + 1, n);
    // One direction: from the neighbour on, against the vertex's edge on the other side.
    auto walk = [&](int neighbour, int dir, int opposite) {
        // The distance to the neighbour counts from the start, so a neighbour at half the cut
        // length or farther keeps its marks. For a cut of 10 the walk ends once 5 have been
        // covered.
        float walked = pointDist(pts[neighbour], pts[vertex]);
        int cur = neighbour;
        for (int step = 0; step < n && (pts[cur].flags & MARK_CONCAVE) && walked < cutLength / 2.0f; ++step) {
            const int beyond = wrap(cur + dir, n);
            // A bend of more than 60 degrees against the edge on the other side of the vertex ends
            // the walk, as does a point that is not concave.
            if (lineAngle(pts[cur], pts[beyond], pts[opposite], pts[vertex]) > 60.0f)
                break;
            pts[cur].flags = static_cast<uint8_t>(pts[cur].flags & ~MARK_CUT_FROM);
            // Points with the corner mark remain possible targets for later cuts; they lose only
            // the cut-from mark.
            if (!(pts[cur].flags & MARK_CORNER))
                pts[cur].flags = static_cast<uint8_t>(pts[cur].flags & ~MARK_CUT_TO);
            walked += pointDist(pts[beyond], pts[cur]);
            cur = beyond;
        }
    };
    walk(before, -1, after);
    walk(after, 1, before);
}

// Has to run while the path is still undivided, because the record's vertex indices refer to it
// and the pieces copy whatever marks are left.
void cutClearNearbyMarks(Path* path, const CutRecord* record)
{
    if (!path || !record)
        return;
    const float length = cutRecordLength(record);
    cutClearMarksAlong(path, record->fromVertex, length);
    cutClearMarksAlong(path, record->toVertex, length);
}

ItemList* outlineCutSearch(Path* path, int flags)
{
    if (!path)
        return nullptr;
    // Repeated points go first, since a neighbour at the same place would give the angle tests an
    // edge without direction. The count is read afterwards for the same reason.
    outlineDropRepeats(path);
    const int n = pathRecordPointsIn(path);
    if (n < 2)
        return nullptr;
    PathPoint* pts = path->points;
    CutRecord best;
    cutRecordInit(&best);
    for (int r = 0; r < n; ++r) {
        if (!(pts[r].flags & MARK_CUT_FROM))
            continue;
        const int p = wrap(r - 1, n);
        const int nx = wrap(r + 1, n);
        CutRecord own;
        cutRecordInit(&own);
        // Starts two places after r and stops before its predecessor, so r and its neighbours are
        // not offered as targets. With n 8 and r 3 it visits 5, 6, 7, 0 and 1.
        for (int m = wrap(nx + 1, n), step = 0; m != p && step < n; m = wrap(m + 1, n), ++step) {
            if (m == r || m == nx || !(pts[m].flags & MARK_CUT_TO))
                continue;
            cutEvaluate(pts, n, p, r, nx, wrap(m - 1, n), m, wrap(m + 1, n), 65.0, &own);
        }
        if (!cutRecordIsEmpty(&own)) {
            // The best cut of this vertex competes with those of earlier vertices, this time with
            // the sharp-start rule on.
            best = cutChooseBetterPart(&best, &own, nullptr, 1);
            continue;
        }
        int armStart = -1, armEnd = -1;
        float before = 0.0f, after = 0.0f;
        if (cornerArms(pts, n, r, &armStart, &armEnd, &before, &after)) {
            // The longer arm limits how far away a partner for the sharp corner may lie.
            const CutRecord* sharp = cutFromSharpCorner(pts, n, r, before > after ? before : after);
            if (sharp) {
                // Copied at once because the next sharp corner overwrites the shared record.
                const CutRecord found = *sharp;
                best = cutChooseBetterPart(&best, &found, nullptr, 0);
                continue;
            }
            // No cut was found for this vertex, so it gives up its mark before any piece copies it
            // and will not be tried again.
            pts[r].flags = static_cast<uint8_t>(pts[r].flags & ~MARK_CUT_FROM);
            if ((flags & 2) && before > 2.0f && after > 2.0f) {
                ItemList* pieces = outlineSplitAtSharpCorner(pts, n, armStart, r, armEnd, path->attribute);
                // A successful split ends the search at once and drops the best cut found so far,
                // whose indices belong to the undivided ring.
                if (pieces)
                    return pieces;
            }
            continue;
        }
        pts[r].flags = static_cast<uint8_t>(pts[r].flags & ~MARK_CUT_FROM);
    }
    if (cutRecordIsEmpty(&best))
        return nullptr;
    // The clearing comes before the cut so that the pieces do not inherit cut-from marks right
    // beside its ends.
    cutClearNearbyMarks(path, &best);
    return outlineApplyCut(path, &best, flags & 1);
}

void partsMarkPending(ItemList* list)
{
    itemListEachUnmoved(list, nullptr, [](void* item) {
        PathNode* node = static_cast<PathNode*>(item);
        if (node->path && hasCutFrom(node->path))
            nodeSelect(node);
        else
            nodeDeselect(node);
    });
}

ItemList* partCutOnce(PathNode* node, int flags)
{
    if (!node || !node->path)
        return nullptr;
    ItemList* pieces = outlineCutSearch(node->path, flags);
    if (pieces)
        partsMarkPending(pieces);
    // Null covers both a part with no cut and a failed operation; cutPass treats them alike. The
    // node given stays with the caller.
    return pieces;
}

namespace
{

// The number of cuts a part list may take: every cut makes a vertex an end and clears its cut-from
// mark, but a split on the cut line can repeat one, so the cutting is bounded by the list's size and
// no outline keeps it going.
int cutBudget(ItemList* list)
{
    int64_t points = 0;
    itemListEachUnmoved(list, nullptr, [&](void* item) {
        const PathNode* node = static_cast<const PathNode*>(item);
        points += node->path ? pathRecordPointsIn(node->path) : 0;
    });
    // A list with 100 points in total may take 8 * 100 + 64 = 864 cuts.
    const int64_t budget = 8 * points + 64;
    return budget > INT32_MAX ? INT32_MAX : static_cast<int>(budget);
}

// Clearing the leftover marks together with the selection keeps a later partsMarkPending from
// making this part pending again.
void finishPart(PathNode* node)
{
    if (node->path)
        ptsClearMarks(node->path->points, pathRecordPointsIn(node->path), MARK_CUT_FROM);
    nodeDeselect(node);
}

// One pass of partsCutPending, spending one of *budget per cut; a pending part met with no budget
// left is finished as one that offers no cut.
int cutPass(ItemList* list, int flags, int* budget)
{
    for (int i = 0; i < listCountAll(list);) {
        PathNode* node = static_cast<PathNode*>(listNth(list, nullptr, i));
        if (!node || node->state != ITEM_SELECTED) {
            ++i;
            continue;
        }
        ItemList* pieces = *budget > 0 ? partCutOnce(node, flags) : nullptr;
        if (!pieces) {
            finishPart(node);
            ++i;
            continue;
        }
        --*budget;
        // The pieces take the node's place; the walk goes on with the first of them.
        listNth(list, nullptr, i);
        // listNth is called for its effect on the current item, which the insertion and the
        // removal both act on. The node stays at index i until its pieces are in, so a failure
        // here can free the pieces and leave the list whole.
        if (!listInsertList(list, pieces)) {
            nodeListFree(pieces, nodeFreeItem);
            return 0;
        }
        listNth(list, nullptr, i);
        listRemoveCurrent(list);
        nodeFree(node);
        // Only the emptied container goes; its nodes now belong to the list. The index is not
        // advanced, so the first piece is examined next.
        listDestroy(pieces, nullptr);
    }
    return 1;
}

} // namespace

int partsCutPending(ItemList* list, int flags)
{
    if (!list)
        return 0;
    int budget = cutBudget(list);
    // A single pass is enough, because pieces still pending are met again at the index of the part
    // they replaced.
    return cutPass(list, flags, &budget);
}

ItemList* shapeCutIntoParts(const PathNode* node, int flags)
{
    // Cutting alters points and marks, so it is done on a copy and the given node keeps its own.
    PathNode* copy = nodeCopyMerged(node, nullptr);
    if (!copy)
        return nullptr;
    ItemList* list = listNew(copy);
    if (!list) {
        nodeFree(copy);
        return nullptr;
    }
    partsMarkPending(list);
    int budget = cutBudget(list);
    // The passes share one budget. A pass that completes leaves its parts either cut or finished,
    // and a failed one breaks off with the parts made so far still in the list.
    while (listCount(list, nodeIsSelected) > 0)
        if (!cutPass(list, flags, &budget))
            break;
    // After a memory failure the parts still pending are left as they are, deselected.
    itemListEachUnmoved(list, nodeIsSelected, [](void* item) { nodeDeselect(static_cast<PathNode*>(item)); });
    return list;
}
