/*
 * Takes outlines off the end of a copied list one at a time and splices each into one still in the
 * list, so a shape with holes shrinks to a single ring. shapeBridgeHoles picks between copying and
 * bridging, and shapeBridgeLoop runs the rounds. In a round bridgeBestFromHole pairs the hole's
 * concave vertices with the target's vertices, bridgeBestAtVertex rejects pairs whose segment
 * crosses an outline, and cutTakesCandidate ranks the rest by smoothness and length.
 * shapeSpliceBridge then builds the merged ring. Concave marks must be set beforehand, because a
 * hole without them offers no starting vertex.
 */
#include "engine/prepare/holebridge.h"

#include "engine/geometry/crossings10.h"
#include "engine/geometry/outlinewalk.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pathutil.h"
#include "engine/geometry/pointmetric.h"
#include "engine/prepare/cutrules.h"
#include "engine/prepare/outlinesimplify.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/prephelpers.h"
#include "engine/records/itemlist.h"
#include "engine/records/itemlistops.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/pathrecord.h"

#include <cmath>
#include <cstdlib>

namespace
{

bool hasPoints(const PathNode* node)
{
    return node && pathRecordPointsIn(node->path) > 0;
}

// Mask 0xFF drops every mark of every point, so anything that reads concave, corner or cut marks
// has to run first.
void clearFlagBytes(ItemList* list)
{
    itemListEachUnmoved(list, nullptr, [](void* item) {
        const PathNode* node = static_cast<const PathNode*>(item);
        if (node && node->path)
            ptsClearMarks(node->path->points, pathRecordPointsIn(node->path), 0xFF);
    });
}

bool pathHasConcave(const Path* path)
{
    return path && ptsCountMarked(path->points, pathRecordPointsIn(path), MARK_CONCAVE) > 0;
}

// Degrees by which a-v-b departs from a straight line: a folded angle of 170 at v gives 10.
float bendFromStraight(PathPoint a, PathPoint v, PathPoint b)
{
    return std::fabs(180.0f - foldedAngleAt(a, v, b));
}

// Degrees by which the angle at v departs from a right angle: 75 and 105 both give 15.
float bendFromRight(PathPoint a, PathPoint v, PathPoint b)
{
    return std::fabs(foldedAngleAt(a, v, b) - 90.0f);
}

} // namespace

void cutRecordInit(CutRecord* record)
{
    // The indices start at -1 because 0 is a valid vertex; a zeroed record would pass for a real
    // cut at vertex 0.
    if (!record)
        return;
    *record = CutRecord{};
    record->fromPrev = record->fromVertex = record->fromNext = -1;
    record->toPrev = record->toVertex = record->toNext = -1;
    record->side = 0;
    record->score = -1.0;
    record->edgeCut = 0;
}

int cutRecordIsEmpty(const CutRecord* record)
{
    if (!record)
        return 1;
    return record->fromPrev < 0 || record->fromVertex < 0 || record->fromNext < 0 || record->toPrev < 0 ||
                   record->toVertex < 0 || record->toNext < 0
               ? 1
               : 0;
}

// The sum is written even when a limit is exceeded, so a caller can still rank cuts that fail the
// test.
int cutSquareTest(const CutRecord* record, double* deviation)
{
    if (deviation)
        *deviation = 0.0;
    if (cutRecordIsEmpty(record))
        return 0;
    const PathPoint f0 = record->fromPrevPt, f = record->fromVertexPt, f1 = record->fromNextPt;
    const PathPoint t0 = record->toPrevPt, t = record->toVertexPt, t1 = record->toNextPt;
    // Three tests at each end: the cut against the side edge, the ring's own corner, and the cut
    // as a continuation of the other edge. At the first vertex the cut should prolong f0-f while
    // f-f1 stands off at a right angle; at the second it should run on into t-t1 with t-t0 at a
    // right angle.
    const float v[6] = {bendFromRight(t, f, f1), bendFromRight(f0, f, f1), bendFromStraight(t, f, f0),
                        bendFromRight(f, t, t0), bendFromRight(t1, t, t0), bendFromStraight(f, t, t1)};
    const float limit[6] = {40.0f, 40.0f, 20.0f, 40.0f, 40.0f, 20.0f};
    bool ok = true;
    double sum = 0.0;
    for (int i = 0; i < 6; ++i) {
        ok = ok && v[i] <= limit[i];
        sum += v[i];
    }
    if (deviation)
        *deviation = sum;
    return ok ? 1 : 0;
}

// Rates the path f0-f-t-t1 by its worst turn. With bends of 15 and 25 degrees and 40 between the
// two ring edges, the score is 40.
double cutScore(CutRecord* record)
{
    if (!record)
        return -1.0;
    // fromNext and toPrev are not needed for the score; if only they are missing, the record is
    // scored but the square test returns 0.
    if (record->fromPrev < 0 || record->fromVertex < 0 || record->toVertex < 0 || record->toNext < 0) {
        record->score = -1.0;
        return -1.0;
    }
    const PathPoint f0 = record->fromPrevPt, f = record->fromVertexPt;
    const PathPoint t = record->toVertexPt, t1 = record->toNextPt;
    // Edges shorter than 0.01 have no usable direction, so angles that involve them count as 0.
    // When both vertices coincide, only the comparison of the two ring edges is left.
    const bool f0f = pointDist(f0, f) >= 0.01f;
    const bool ft = pointDist(f, t) >= 0.01f;
    const bool tt1 = pointDist(t, t1) >= 0.01f;
    const float d1 = f0f && ft ? bendFromStraight(f0, f, t) : 0.0f;
    const float d2 = ft && tt1 ? bendFromStraight(f, t, t1) : 0.0f;
    const float d3 = f0f && tt1 ? geomSegmentAngle10(f, f0, t1, t) : 0.0f;
    float score = d1 > d2 ? d1 : d2;
    if (d3 > score)
        score = d3;
    record->score = score;
    double deviation = 0.0;
    record->square = cutSquareTest(record, &deviation);
    record->squareDeviation = deviation;
    return score;
}

double cutRecordScore(CutRecord* record)
{
    // Computed scores are never negative, so anything below -0.01 means "not computed" and is
    // worked out now, which writes to the record.
    const double stored = record->score;
    return stored >= -0.01 ? stored : cutScore(record);
}

int cutScoreRule(CutRecord* best, CutRecord* candidate, double* scoreB, double* scoreC)
{
    *scoreB = cutRecordScore(best);
    *scoreC = cutRecordScore(candidate);
    // The candidate is checked first, so when neither record has a score the current best stays.
    if (*scoreC < -0.01)
        return -1;
    if (*scoreB < -0.01)
        return 1;
    return 0;
}

float cutRecordLength(const CutRecord* record)
{
    return pointDist(record->fromVertexPt, record->toVertexPt);
}

// Applies only where the shorter cut ends on a marked corner and the longer one ends on an
// unmarked vertex whose index differs by at most one. Either end is enough. Equal lengths give 0,
// since there is no shorter cut to favour.
int cutCornerRule(const CutRecord* best, const CutRecord* candidate)
{
    const float lengthB = cutRecordLength(best);
    const float lengthC = cutRecordLength(candidate);
    if (lengthB == lengthC)
        return 0;
    const CutRecord* shorter = lengthB < lengthC ? best : candidate;
    const CutRecord* longer = lengthB < lengthC ? candidate : best;
    auto corner = [](PathPoint p) { return (p.flags & MARK_CORNER) != 0; };
    const bool fromRule = !corner(longer->fromVertexPt) && corner(shorter->fromVertexPt) &&
                          std::abs(shorter->fromVertex - longer->fromVertex) <= 1;
    const bool toRule = !corner(longer->toVertexPt) && corner(shorter->toVertexPt) &&
                        std::abs(shorter->toVertex - longer->toVertex) <= 1;
    if (!fromRule && !toRule)
        return 0;
    return shorter == candidate ? 1 : -1;
}

int cutLengthRule(const CutRecord* best, const CutRecord* candidate, double factor)
{
    const double lengthB = cutRecordLength(best);
    const double lengthC = cutRecordLength(candidate);
    if (lengthC > factor * lengthB)
        return -1;
    if (lengthB > factor * lengthC)
        return 1;
    return cutCornerRule(best, candidate);
}

bool cutTakesCandidate(CutRecord* best, CutRecord* candidate)
{
    double scoreB = 0.0, scoreC = 0.0;
    if (const int rule = cutScoreRule(best, candidate, &scoreB, &scoreC))
        return rule > 0;
    const double difference = std::fabs(scoreB - scoreC);
    // The closer the scores, the smaller the length advantage that decides. Best with score 10 and
    // length 60 against a candidate with score 20 and length 40: the factor is 1.25, 60 exceeds
    // 50, and the candidate wins despite its worse score. From 20 degrees apart, length no longer
    // counts.
    if (difference < 20.0) {
        const int rule = cutLengthRule(best, candidate, 1.0 + 0.5 * difference / 20.0);
        if (rule != 0)
            return rule > 0;
    }
    return scoreC <= scoreB;
}

CutRecord cutChooseBetter(const CutRecord* best, const CutRecord* candidate, double* score)
{
    return cutChooseWith(best, candidate, score, cutTakesCandidate);
}

int bridgeCrossesOthers(PathPoint p, PathPoint q, const PathNode* excluded, ItemList* list)
{
    // The excluded outline is left to bridgeBestAtVertex, which tests it separately.
    for (void* item : itemListItems(list)) {
        const PathNode* node = static_cast<const PathNode*>(item);
        if (node == excluded || !hasPoints(node))
            continue;
        PathPoint at;
        if (geomSegmentCrossesOutline10(1, node->path->count, node->path->points, p, q, &at))
            return 1;
    }
    return 0;
}

// The record keeps copies of the six points, so score and length can be read later without the
// rings; the indices matter again when splicing. All six must be valid here, as they are used
// unchecked.
CutRecord cutRecordMake(int side, const PathPoint* from, int fromPrev, int fromVertex, int fromNext,
                        const PathPoint* to, int toPrev, int toVertex, int toNext)
{
    CutRecord r;
    cutRecordInit(&r);
    r.fromPrev = fromPrev;
    r.fromVertex = fromVertex;
    r.fromNext = fromNext;
    r.fromPrevPt = from[fromPrev];
    r.fromVertexPt = from[fromVertex];
    r.fromNextPt = from[fromNext];
    r.toPrev = toPrev;
    r.toVertex = toVertex;
    r.toNext = toNext;
    r.toPrevPt = to[toPrev];
    r.toVertexPt = to[toVertex];
    r.toNextPt = to[toNext];
    r.side = side;
    cutScore(&r);
    return r;
}

void bridgeBestAtVertex(const PathNode* hole, int a, int c, int b, const PathNode* target,
                        ItemList* remaining, CutRecord* best)
{
    if (!best || !hasPoints(hole) || !hasPoints(target))
        return;
    const PathPoint* h = hole->path->points;
    const int hn = hole->path->count;
    const PathPoint* g = target->path->points;
    const int gn = target->path->count;
    if (a < 0 || a >= hn || b < 0 || b >= hn || c < 0 || c >= hn)
        return;
    // Depends on the hole vertex alone, so it is settled once before the loop; any result but 1
    // rules out all bridges from c.
    if (geomSegmentsThroughPoint10(1, h, hn, h[c]) != 1)
        return;
    for (int t = 0; t < gn; ++t) {
        const int tp = (t + gn - 1) % gn;
        const int tn = (t + 1) % gn;
        // Both records describe the same segment and differ in the edges it joins: a-c-t-tn for
        // side 0, b-c-t-tp for side 1. One set of crossing tests therefore serves both, and since
        // their lengths are equal the score decides between them.
        CutRecord side0 = cutRecordMake(0, h, a, c, b, g, tp, t, tn);
        CutRecord side1 = cutRecordMake(1, h, b, c, a, g, tn, t, tp);
        // The cheap comparison first: a pair whose bridges would not win needs no crossing tests.
        if (!cutRecordIsEmpty(best)) {
            // Compared on a copy, because scoring may write to the record.
            CutRecord current = *best;
            if (!cutTakesCandidate(&current, &side0) && !cutTakesCandidate(&current, &side1))
                continue;
        }
        if (geomSegmentsThroughPoint10(1, g, gn, g[t]) != 1)
            continue;
        PathPoint at;
        // Each outline test starts from the vertex lying on that outline, so that touching it
        // there does not count as a crossing.
        if (bridgeCrossesOthers(g[t], h[c], target, remaining) ||
            geomSegmentCrossesOutline10(1, gn, g, g[t], h[c], &at) ||
            geomSegmentCrossesOutline10(1, hn, h, h[c], g[t], &at))
            continue;
        *best = cutChooseBetter(best, &side0, nullptr);
        *best = cutChooseBetter(best, &side1, nullptr);
    }
}

CutRecord bridgeBestFromHole(const PathNode* hole, const PathNode* target, ItemList* remaining)
{
    CutRecord best;
    cutRecordInit(&best);
    if (!hasPoints(hole) || !hasPoints(target))
        return best;
    const PathPoint* h = hole->path->points;
    const int hn = hole->path->count;
    for (int c = 0; c < hn; ++c) {
        if (!(h[c].flags & MARK_CONCAVE))
            continue;
        // The same best record is passed along, so each vertex has to beat the earlier ones.
        // Neighbours wrap around: with 6 points, vertex 0 has 5 and 1.
        bridgeBestAtVertex(hole, (c + hn - 1) % hn, c, (c + 1) % hn, target, remaining, &best);
    }
    return best;
}

Path* shapeSpliceBridge(const Path* hole, const Path* target, const CutRecord* record)
{
    if (!record || pathRecordPointsIn(hole) == 0 || pathRecordPointsIn(target) == 0)
        return nullptr;
    int gn = 0, hn = 0;
    PathPoint* g = geomRingStartAtIndex10(target->points, target->count, record->toVertex, &gn);
    PathPoint* h = geomRingStartAtIndex10(hole->points, hole->count, record->fromVertex, &hn);
    if (!g || !h) {
        free(g);
        free(h);
        return nullptr;
    }
    // The junction points stop counting as corners, so cutCornerRule will not favour them when a
    // later hole is bridged to this ring.
    for (PathPoint* p : {&g[0], &g[gn - 1], &h[0], &h[hn - 1]})
        p->flags = static_cast<uint8_t>(p->flags & ~MARK_CORNER);
    // A target A B C D opened at A and a hole X Y Z opened at X give A B C D A X Y Z X, closing
    // back to A. The bridge is thus walked twice, at A-X in the middle and at X-A on closing. For
    // side 0 the middle edge gets the cut mark and the closing edge the twin mark; side 1 swaps
    // them.
    if (record->side == 0) {
        ptSetCutMark(&h[0]);
        ptSetTwinCutMark(&h[hn - 1]);
        ptSetTwinCutMark(&g[0]);
        ptSetCutMark(&g[gn - 1]);
        ptSetBridgeMark(&h[0]);
        ptSetBridgeMark(&g[gn - 1]);
    } else {
        ptSetTwinCutMark(&h[0]);
        ptSetCutMark(&h[hn - 1]);
        ptSetCutMark(&g[0]);
        ptSetTwinCutMark(&g[gn - 1]);
        ptSetBridgeMark(&h[hn - 1]);
        ptSetBridgeMark(&g[0]);
    }
    int total = 0;
    PathPoint* merged = geomConcatPoints10(g, gn, h, hn, nullptr, 0, &total);
    free(g);
    free(h);
    if (!merged)
        return nullptr;
    // The joints have new neighbours, so old marks no longer hold. They are needed again when the
    // target was itself a hole: it may be the next one taken off the list, and bridging starts
    // from concave vertices.
    ptsMarkConcave(1, merged, total, nullptr, ptMarkConcave, ptUnmarkConcave);
    Path* path =
        pathFromPoints(merged, total, ptsHaveNoMarks(total, merged) ? 1006 : 1008, target->attribute);
    free(merged);
    return path;
}

int shapeBridgeLoop(ItemList* list)
{
    while (listCountAll(list) > 1) {
        // Once off the list, the hole is neither a target nor an obstacle for itself, and this
        // function has to free it on every exit.
        PathNode* hole = static_cast<PathNode*>(listLast(list, nullptr));
        listRemoveCurrent(list);
        CutRecord best;
        cutRecordInit(&best);
        double bestScore = -1.0;
        PathNode* target = nullptr;
        for (void* item : itemListItems(list)) {
            PathNode* node = static_cast<PathNode*>(item);
            CutRecord candidate = bridgeBestFromHole(hole, node, list);
            if (cutTakesCandidate(&best, &candidate)) {
                best = candidate;
                bestScore = best.score;
                if (bestScore > -0.01)
                    target = node;
            }
        }
        if (!target || bestScore < -0.01) {
            nodeFree(hole);
            return 0;
        }
        // The splice reads both paths, so the hole and the target's old path are released only
        // afterwards.
        Path* merged = shapeSpliceBridge(hole->path, target->path, &best);
        nodeFree(hole);
        if (!merged)
            return 0;
        pathFree(target->path);
        target->path = merged;
        // The node's rectangle still describes the old path until this call.
        nodeRefreshRect(target);
    }
    return 1;
}

ItemList* shapeBridgeAll(ItemList* list)
{
    // The rounds replace paths and free nodes in place, so they work on a copy and leave the
    // caller's list intact.
    ItemList* copy = nodeListCopy(list, nullptr);
    if (!copy)
        return nullptr;
    while (listCountAll(copy) > 1)
        if (!shapeBridgeLoop(copy))
            break;
    if (listCountAll(copy) == 1)
        return copy;
    nodeListFree(copy, nodeFreeItem);
    return nullptr;
}

ItemList* shapeBridgeHoles(ItemList* shape)
{
    const int count = listCountAll(shape);
    if (count == 2) {
        const PathNode* outer = static_cast<const PathNode*>(shape->first->item);
        if (!pathHasConcave(outer ? outer->path : nullptr)) {
            // Cleared before copying here, so the two outlines come back without marks. The path
            // below copies or bridges first, since bridging reads the concave marks and its cut
            // marks must survive in the result.
            clearFlagBytes(shape);
            return nodeListCopy(shape, nullptr);
        }
    }
    ItemList* result = count <= 1 ? nodeListCopy(shape, nullptr) : shapeBridgeAll(shape);
    clearFlagBytes(shape);
    return result;
}
