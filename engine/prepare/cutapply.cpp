/*
 * Divides a ring of outline points at two chosen vertices, or along a straight line through one
 * sharp vertex, and puts the pieces into new nodes. In both ways of dividing, the points are first
 * copied into working arrays whose first and last entries are the two cut ends, so the closing
 * edge of the ring is the cut itself. Cut marks are set on those ends first, then the end marks,
 * and only then does pieceNode copy the points into a path, because marks set later would not
 * reach it. One piece then goes through pieceSplitOnCutLine, whose list becomes the result that
 * the remaining pieces are appended to.
 */
#include "engine/prepare/cutapply.h"

#include "engine/geometry/crossings10.h"
#include "engine/geometry/outlinewalk.h"
#include "engine/geometry/pathpointgeom.h"
#include "engine/geometry/pathutil.h"
#include "engine/geometry/pointmetric.h"
#include "engine/prepare/cutsearch.h"
#include "engine/prepare/holebridge.h"
#include "engine/prepare/pointmarks.h"
#include "engine/prepare/prephelpers.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/pathrecord.h"
#include "engine/records/rect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// How far two coincident cut vertices are moved apart along their edges.
constexpr float kSeamSeparation = 0.02f;

// The end marks of a new piece end at index i of the ring.
void setEndMarks(PathPoint* points, int count, int i)
{
    PathPoint& p = points[i];
    p.flags = static_cast<uint8_t>(p.flags & ~(MARK_CORNER | MARK_CUT_FROM));
    // The turn is judged on the ring as it now stands, with the cut as one of the two edges at
    // this point. Both branches write both marks, so nothing inherited from the undivided outline
    // survives.
    if (ptTurnNotPositive(1, points, count, i))
        p.flags = static_cast<uint8_t>(p.flags | MARK_CONCAVE | MARK_CUT_TO);
    else
        p.flags = static_cast<uint8_t>(p.flags & ~(MARK_CONCAVE | MARK_CUT_TO));
}

// Expects the points listed from one cut end to the other, so that the ends sit at index 0 and
// count - 1.
void setBothEndMarks(PathPoint* points, int count)
{
    setEndMarks(points, count, 0);
    setEndMarks(points, count, count - 1);
}

// A new selected node holding a copy of the ring as a piece path.
PathNode* pieceNode(const PathPoint* points, int count, int16_t attribute)
{
    Path* path = pathFromPoints(points, count, ptsHaveNoMarks(count, points) ? 1006 : 1008, attribute);
    if (!path)
        return nullptr;
    PathNode* node = nodeNewFromPath(path);
    if (!node) {
        // The node was not made, so nothing else holds the path and it is freed here.
        pathFree(path);
        return nullptr;
    }
    node->state = 2;
    return node;
}

// outlineApplyCut asks only whether this exceeds 2, and if so puts the other piece first.
int countPlainCuts(const PathPoint* points, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        if (ptIsPlainCutMark(&points[i]))
            ++n;
    return n;
}

// Replaces the path's points by a copy of the given ones.
bool setPathPoints(Path* path, const std::vector<PathPoint>& points)
{
    // The new array is complete before the old one is freed, so a failed allocation leaves the
    // path as it was. It comes from malloc because the path's points are released with free.
    PathPoint* copy = static_cast<PathPoint*>(malloc(points.size() * sizeof(PathPoint)));
    if (!copy)
        return false;
    memcpy(copy, points.data(), points.size() * sizeof(PathPoint));
    free(path->points);
    path->points = copy;
    path->count = static_cast<int32_t>(points.size());
    path->capacity = path->count;
    return true;
}

// Direction from a to b in degrees, 0..360 (axis directions exact).
double direction(PathPoint a, PathPoint b)
{
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    // Coincident points end up here too and give 270, since dy > 0 fails for them.
    if (std::fabs(dx) < 0.000001)
        return dy > 0 ? 90.0 : 270.0;
    if (std::fabs(dy) < 0.000001)
        return dx > 0 ? 0.0 : 180.0;
    double d = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
    // atan2 gives -180..180, so the lower half is lifted by a full turn: dx 1 and dy -1 give -45,
    // returned as 315.
    return d < 0 ? d + 360.0 : d;
}

// Points from index from, count of them, stepping by step (+1 or -1) round the ring.
void appendRun(std::vector<PathPoint>* out, const PathPoint* points, int n, int from, int count, int step)
{
    // The second remainder makes negative positions usable, so callers may pass corner - 1 even
    // for corner 0. With n 5, position -1 becomes 4.
    for (int k = 0; k < count; ++k)
        out->push_back(points[((from + step * k) % n + n) % n]);
}

// The number of forward steps from one index to the other, 0 when they are equal. With n 10, going
// from 8 to 3 takes 5 steps.
int forwardGap(int from, int to, int n)
{
    return ((to - from) % n + n) % n;
}

} // namespace

int pieceLeavesLine(const PathPoint* points, int count, int index, PathPoint lineStart, PathPoint lineEnd,
                    float distance)
{
    if (!points || index < 0 || index >= count)
        return 0;
    // The caller passes the vertex's own distance from the line, and the slack keeps that vertex
    // from counting as a point that leaves it. Both walks begin at the vertex and stop at the ends
    // of the piece without wrapping, because the closing edge is the cut.
    const float limit = distance + 0.01f;
    bool before = false, after = false;
    for (int k = index; k >= 0 && !before; --k)
        before = geomPointSegmentDistance10(lineStart, lineEnd, points[k]) > limit;
    for (int k = index; k < count && !after; ++k)
        after = geomPointSegmentDistance10(lineStart, lineEnd, points[k]) > limit;
    return before && after ? 1 : 0;
}

// Works on a turned copy of b in which the chord between its ends is horizontal, so that the shape
// tests become plain comparisons of x and y. The copy only decides which indices p and q bound the
// tip; the ring itself is joined from the unturned points of a and b.
PathPoint* pieceTrimCap(const PathPoint* a, int countA, PathPoint* b, int countB, int* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!a || !b || countA < 1 || countB < 2)
        return nullptr;
    if (pointsCoincide(a[0], a[countA - 1]) || pointsCoincide(b[0], b[countB - 1]))
        return nullptr;
    // The two pieces must run head to tail, as the two sections of one ring do. The join below
    // relies on this when it leaves out both ends of a as repeats of b's ends.
    if (!pointsCoincide(a[0], b[countB - 1]) || !pointsCoincide(a[countA - 1], b[0]))
        return nullptr;
    const float lengthA = geomPolylineLength10(0, countA, a);
    const float lengthB = geomPolylineLength10(0, countB, b);
    // Written as a negated comparison so that a length that is not a number is refused as well.
    // Lengths of 12 for b and 30 for a give about 0.4 and pass.
    if (!(lengthB / (lengthA + 0.01f) < 1.0f))
        return nullptr;
    std::vector<PathPoint> r(b, b + countB);
    EngRect box;
    rectOfPoints10(&box, b, countB);
    // The sum is formed in 64 bits so that large coordinates cannot overflow it.
    const float cx = static_cast<float>((static_cast<int64_t>(box.left) + box.right) / 2);
    const float cy = static_cast<float>((static_cast<int64_t>(box.top) + box.bottom) / 2);
    const bool firstLeft = b[0].x <= b[countB - 1].x;
    const PathPoint left = firstLeft ? b[0] : b[countB - 1];
    const PathPoint right = firstLeft ? b[countB - 1] : b[0];
    PathPoint ahead = left;
    ahead.x += 100.0f;
    geomRotatePoints10(r.data(), countB, cx, cy, -geomAngleAt10(ahead, left, right));
    const float chord = pointDist(b[0], b[countB - 1]);
    EngRect turned;
    rectOfPoints10(&turned, r.data(), countB);
    const float lowX = std::fmin(r[0].x, r[countB - 1].x);
    const float highX = std::fmax(r[0].x, r[countB - 1].x);
    // The cap may overhang the chord sideways by less than about 0.8 of its length at either end.
    // For a chord of 10, an overhang of 7 passes and one of 9 is refused.
    if (!((lowX - static_cast<float>(turned.left)) / (chord + 0.01f) < 0.8f &&
          (static_cast<float>(turned.right) - highX) / (chord + 0.01f) < 0.8f))
        return nullptr;
    int lowest = 0, highest = 0;
    for (int k = 1; k < countB; ++k) {
        if (r[k].y < r[lowest].y)
            lowest = k;
        if (r[k].y > r[highest].y)
            highest = k;
    }
    const float drop = r[0].y - r[lowest].y;
    const float rise = r[highest].y - r[0].y;
    const bool down = drop >= rise;
    const int tip = down ? lowest : highest;
    // The cap has to lie on one side of the chord, give or take 1.0. A drop of 6 with a rise of
    // 0.4 makes the lowest point the tip; a rise of 1.5 beside the same drop is refused.
    if (!((down ? rise : drop) < 1.0f))
        return nullptr;
    // Toward the tip the cap must never step back by more than 1.0, nor after it.
    const float sense = down ? 1.0f : -1.0f;
    for (int k = 1; k < countB; ++k) {
        // For a cap that goes down, y going from 5 to 3 before the tip is a step of -2 and passes,
        // while 3 to 4.5 is a step of 1.5 and ends the attempt.
        const float step = sense * (r[k].y - r[k - 1].y);
        if (k <= tip ? step > 1.0f : -step > 1.0f)
            return nullptr;
    }
    // Points within 1.0 of the tip are passed over on both sides, so that a cluster there does not
    // supply the edge to cut along. -1 and countB stand for no such point found.
    int before = -1;
    for (int k = tip - 1; k >= 0 && before < 0; --k)
        if (pointDist(r[k], r[tip]) > 1.0f)
            before = k;
    int after = countB;
    for (int k = tip + 1; k < countB && after == countB; ++k)
        if (pointDist(r[k], r[tip]) > 1.0f)
            after = k;
    const float heightBefore = before >= 0 ? std::fabs(r[tip].y - r[before].y) : 100000.0f;
    const float heightAfter = after < countB ? std::fabs(r[tip].y - r[after].y) : 100000.0f;
    // p is the last point kept from the start of b and q the first one kept toward its end; what
    // lies strictly between is dropped. The cut follows the flank with the smaller height
    // difference: 4 before the tip and 1 after it give p = tip and q = after. A flank without a
    // point counts as 100000 high, and the clamp covers the case where both are missing.
    int p = heightBefore >= heightAfter ? tip : before;
    int q = heightBefore >= heightAfter ? after : tip;
    p = p < 0 ? 0 : p > countB - 1 ? countB - 1 : p;
    q = q < 0 ? 0 : q > countB - 1 ? countB - 1 : q;
    if (p == q || countA <= 1)
        return nullptr;
    const uint8_t endMarks = MARK_CORNER | MARK_CUT_FROM | MARK_CONCAVE | MARK_CUT_TO;
    b[0].flags = static_cast<uint8_t>(b[0].flags & ~endMarks);
    b[countB - 1].flags = static_cast<uint8_t>(b[countB - 1].flags & ~endMarks);
    // True when both former ends of b come to lie inside the new ring instead of being its ends.
    // They and their neighbours then carry kind bits into the ring.
    const bool formerEnds = q != countB - 1 && p > 0;
    if (formerEnds) {
        ptSetKindBit20(&b[0]);
        ptSetKindBit20(&b[countB - 1]);
        ptSetKindBit10(&b[1]);
        ptSetKindBit10(&b[countB - 2]);
    }
    int total = 0;
    // The ring starts at q, runs to the end of b, through the inside of a, and from the start of b
    // to p, so the closing edge from p to q is the new cut. With countB 6, p 2, q 3 and countA 5
    // it takes b[3..5], a[1..3] and b[0..2], 9 points.
    PathPoint* ring = geomConcatPoints10(b + q, countB - q, a + 1, countA - 2, b, p + 1, &total);
    if (formerEnds)
        for (int k : {0, 1, countB - 2, countB - 1})
            b[k].kind = static_cast<uint8_t>(b[k].kind & ~(KIND_AT_CUT_END | KIND_NEXT_TO_CUT_END));
    if (ring && outCount)
        *outCount = total;
    return ring;
}

ItemList* pieceSplitOnCutLine(PathNode* node)
{
    ItemList* result = listNew(node);
    if (!result)
        return nullptr;
    Path* path = node ? node->path : nullptr;
    const int n = pathRecordPointsIn(path);
    // A piece too small to divide, or one whose ends do not both carry the cut mark, comes back
    // alone in the list.
    if (n <= 2 || !(path->points[0].flags & MARK_CUT) || !(path->points[n - 1].flags & MARK_CUT))
        return result;
    const PathPoint* pts = path->points;
    const PathPoint first = pts[0];
    const PathPoint last = pts[n - 1];
    int at = -1;
    PathPoint foot{};
    float d = 0.0f;
    for (int i = 1; i <= n - 2 && at < 0; ++i) {
        if (!(pts[i].flags & MARK_CUT_FROM))
            continue;
        geomClosestOnSegment10(&foot, first, last, pts[i]);
        // A foot on a cut end would leave one half without a cut edge of its own.
        if (pointsCoincide(foot, first) || pointsCoincide(foot, last))
            continue;
        d = pointDist(pts[i], foot);
        if (d > 0.1f || !cornerArms(pts, n, i, nullptr, nullptr, nullptr, nullptr))
            continue;
        if (!pieceLeavesLine(pts, n, i, first, last, d))
            continue;
        PathPoint hit;
        // The short link from the vertex to its foot can become an edge of both halves, so it must
        // not run into another stretch of the piece.
        if (geomSegmentCrossesSection10(0, n, pts, 1, n - 2, pts[i], foot, &hit))
            continue;
        at = i;
    }
    if (at < 0)
        return result;
    PathNode* copy = nodeCopyMerged(node, nullptr);
    if (!copy) {
        // The list is dropped without freeing the node in it, which still belongs to the caller.
        listDestroy(result, nullptr);
        return nullptr;
    }
    // The projection takes the coordinates only; its bytes are those of the vertex it stands for.
    PathPoint o = pts[at];
    o.x = foot.x;
    o.y = foot.y;
    std::vector<PathPoint> head, tail;
    // Beyond 0.04 the vertex stays in both halves, joined to the foot by a short edge; nearer than
    // that the foot replaces it. With n 9 and at 4, a distance of 0.06 gives halves of 6 and 6
    // points, and 0.03 gives 5 and 5.
    if (d > 0.04f) {
        head.assign(pts, pts + at + 1);
        tail.assign(pts + at, pts + n);
    } else {
        head.assign(pts, pts + at);
        tail.assign(pts + at + 1, pts + n);
    }
    head.push_back(o);
    tail.insert(tail.begin(), o);
    for (std::vector<PathPoint>* piece : {&head, &tail}) {
        PathPoint& end = piece == &head ? piece->back() : piece->front();
        ptSetCutMark(&end);
        // Only the end at the foot is new. The opposite end of the half keeps the marks it had in
        // the undivided piece.
        setEndMarks(piece->data(), static_cast<int>(piece->size()),
                    piece == &head ? static_cast<int>(piece->size()) - 1 : 0);
    }
    // Replacing the path's points frees the array pts refers to, so nothing may read pts from here
    // on. The node may already be shortened when null is returned; the callers respond by freeing
    // it.
    if (!setPathPoints(copy->path, tail) || !setPathPoints(path, head) || !listAppend(result, copy)) {
        nodeFree(copy);
        listDestroy(result, nullptr);
        return nullptr;
    }
    nodeRefreshRect(node);
    nodeRefreshRect(copy);
    return result;
}

ItemList* outlineApplyCut(Path* path, const CutRecord* record, int trim)
{
    const int n = pathRecordPointsIn(path);
    if (n < 2 || !record)
        return nullptr;
    const int from = record->fromVertex;
    const int to = record->toVertex;
    const int side = record->side;
    if (from < 0 || from >= n || to < 0 || to >= n)
        return nullptr;
    PathPoint* pts = path->points;
    if (pointsCoincide(pts[from], pts[to])) {
        const int x = side == 1 ? to : from;
        const int y = side == 1 ? from : to;
        // Coincident ends would give a cut of no length. One vertex steps back toward its
        // predecessor and the other forward toward its successor: at (0, 0), a predecessor at (10,
        // 0) moves the first to (0.02, 0). The side decides which vertex takes which step, and the
        // path's own points are changed.
        geomStepToward10(&pts[x], pts[x], pts[(x + n - 1) % n], kSeamSeparation);
        geomStepToward10(&pts[y], pts[y], pts[(y + 1) % n], kSeamSeparation);
    }
    int countA = 0, countB = 0;
    // Both sections include both cut vertices, so these occur once in a and once in b. The arrays
    // belong to this function until the frees below.
    PathPoint* a = geomRingSection10(1, pts, n, from, to, &countA);
    PathPoint* b = geomRingSection10(1, pts, n, to, from, &countB);
    if (!a || !b || countA < 1 || countB < 1) {
        free(a);
        free(b);
        return nullptr;
    }
    PathPoint* cutPiece = side == 0 ? a : b;
    PathPoint* twinPiece = side == 0 ? b : a;
    const int cutCount = side == 0 ? countA : countB;
    const int twinCount = side == 0 ? countB : countA;
    ptSetCutMark(&cutPiece[0]);
    ptSetCutMark(&cutPiece[cutCount - 1]);
    ptSetTwinCutMark(&twinPiece[0]);
    ptSetTwinCutMark(&twinPiece[twinCount - 1]);
    // Each piece as (points, count); the selected one first.
    PathPoint* pieces[2] = {cutPiece, twinPiece};
    int counts[2] = {cutCount, twinCount};
    int pieceCount = 2;
    if (trim) {
        int ringCount = 0;
        PathPoint* ring = pieceTrimCap(cutPiece, cutCount, twinPiece, twinCount, &ringCount);
        if (ring && ringCount > 1) {
            free(a);
            free(b);
            // The ring takes over a's place and b becomes null, so the common frees further down
            // release it exactly once.
            a = ring;
            b = nullptr;
            // The ring's ends come from the twin piece and may still carry its mark, which must go
            // before they are marked as ends of the selected piece.
            ptClearTwinCutMark(&ring[0]);
            ptClearTwinCutMark(&ring[ringCount - 1]);
            ptSetCutMark(&ring[0]);
            ptSetCutMark(&ring[ringCount - 1]);
            pieces[0] = ring;
            counts[0] = ringCount;
            pieceCount = 1;
        } else {
            free(ring);
        }
    }
    // The first piece is the one handed to pieceSplitOnCutLine and the one at the front of the
    // result. When it holds more than two plain cut marks, the two change places.
    if (pieceCount == 2 && countPlainCuts(pieces[0], counts[0]) > 2) {
        std::swap(pieces[0], pieces[1]);
        std::swap(counts[0], counts[1]);
    }
    for (int k = 0; k < pieceCount; ++k)
        setBothEndMarks(pieces[k], counts[k]);
    PathNode* selected = pieceNode(pieces[0], counts[0], path->attribute);
    PathNode* other = pieceCount == 2 ? pieceNode(pieces[1], counts[1], path->attribute) : nullptr;
    // The nodes hold their own copies by now. pieces[] refers into these arrays and must not be
    // used after this.
    free(a);
    free(b);
    if (!selected || (pieceCount == 2 && !other)) {
        nodeFree(selected);
        nodeFree(other);
        return nullptr;
    }
    ItemList* result = pieceSplitOnCutLine(selected);
    if (!result) {
        nodeFree(selected);
        nodeFree(other);
        return nullptr;
    }
    if (other && !listAppend(result, other)) {
        nodeFree(other);
        // The selected node and a possible further piece are in the list and go with it; the other
        // node never got there and is freed separately.
        nodeListFree(result, nodeFreeItem);
        return nullptr;
    }
    return result;
}

ItemList* outlineSplitAtSharpCorner(PathPoint* points, int count, int armStart, int corner, int armEnd,
                                    int16_t attribute)
{
    if (!points || count < 4 || armStart < 0 || armStart >= count || corner < 0 || corner >= count ||
        armEnd < 0 || armEnd >= count)
        return nullptr;
    const PathPoint c = points[corner];
    // The mean of the two arm directions toward the corner, less 90, lays the line across the
    // spike. Arms arriving at 80 and 100 degrees give 0, a horizontal line. For 350 and 10 the
    // mean is 180 instead of 0, which still names the same line.
    double t = (direction(points[armStart], c) + direction(points[armEnd], c)) / 2.0 - 90.0;
    t = std::fmod(t, 360.0);
    if (t < 0)
        t += 360.0;
    if (t <= 2.0 || t >= 358.0)
        t = 0.0;
    // Lines within 2 degrees of an axis are laid exactly on it, so 178.5 becomes 180.
    for (double axis : {90.0, 180.0, 270.0})
        if (std::fabs(t - axis) <= 2.0)
            t = axis;
    // The split line through the corner, made horizontal on a turned copy of the ring.
    std::vector<PathPoint> r(points, points + count);
    geomRotatePoints10(r.data(), count, c.x, c.y, static_cast<float>(-t));
    const PathPoint rc = r[corner];
    // far1 is put on the side of the incoming arm, so f becomes the crossing on that side and in
    // the one on the side of the outgoing arm.
    const float reach = r[armStart].x > r[armEnd].x ? 100000.0f : -100000.0f;
    PathPoint far1 = rc, far2 = rc;
    far1.x = rc.x + reach;
    far2.x = rc.x - reach;
    bool haveF = false, haveI = false;
    PathPoint f{}, in{};
    int l = -1, k = -1;
    float bestF = 0.0f, bestI = 0.0f;
    // Goes from the end of the outgoing arm forward to the start of the incoming one, leaving out
    // the arms, which meet the line at the corner itself. On either side the crossing nearest the
    // corner is kept, with the index where its edge starts.
    for (int step = 0, i = armEnd; step < count; ++step) {
        const int j = (i + 1) % count;
        PathPoint at;
        if (geomSegmentIntersection10(r[i], r[j], rc, far1, &at)) {
            const float d = pointDist(at, rc);
            if (!haveF || d < bestF) {
                haveF = true;
                bestF = d;
                f = at;
                l = i;
            }
        } else if (geomSegmentIntersection10(r[i], r[j], rc, far2, &at)) {
            const float d = pointDist(at, rc);
            if (!haveI || d < bestI) {
                haveI = true;
                bestI = d;
                in = at;
                k = i;
            }
        }
        if (j == armStart)
            break;
        i = j;
    }
    // The split stands only when the line leaves the body on both sides.
    if (!haveF || !haveI)
        return nullptr;
    const float lo = std::fmin(r[k].x, r[l].x);
    const float hi = std::fmax(r[k].x, r[l].x);
    const float w = hi - lo;
    // With the edge starts 10 apart, a far-side vertex may lie at most 0.5 outside their span, and
    // the edges running outside it may add up to 2.0. The small addend keeps both limits above
    // zero when the span is zero.
    const float bulge = 0.05f * (w + 0.0001f);
    const float runLimit = 0.2f * (w + 0.0001f);
    float run = 0.0f;
    // When l directly follows k there is no vertex between them, but the count would wrap round
    // nearly the whole ring; the second condition stops that.
    for (int s = 0, between = forwardGap(k + 1, l - 1, count) + 1; s < between && forwardGap(k, l, count) > 1;
         ++s) {
        const int i = (k + 1 + s) % count;
        const int j = (i + 1) % count;
        const float x = r[i].x;
        if (x < lo - bulge || x > hi + bulge)
            return nullptr;
        const float nx = r[j].x;
        if ((x < lo && nx <= lo + 0.01f) || (x > hi && nx >= hi - 0.01f))
            run += pointDist(r[i], r[j]);
        if (run > runLimit)
            return nullptr;
    }
    // The crossings were found on the turned copy and are turned back here to match the original
    // points.
    geomRotatePoints10(&f, 1, c.x, c.y, static_cast<float>(t));
    geomRotatePoints10(&in, 1, c.x, c.y, static_cast<float>(t));
    for (int e : {l, k}) {
        PathPoint& p0 = points[e];
        PathPoint& p1 = points[(e + 1) % count];
        // An edge with cut marks at both ends is broken by the new crossing, so it loses them
        // before the pieces copy its points.
        if ((p0.flags & MARK_CUT) && (p1.flags & MARK_CUT)) {
            ptClearCutMark(&p0);
            ptClearCutMark(&p1);
        }
    }
    std::vector<PathPoint> one{f, c}, two{f, in}, three{in, c};
    // With 12 points, corner 2, k 5 and l 9, this piece gathers 1, 0, 11, 10 backward, the second
    // 6, 7, 8 and then 9, and the third 3, 4 and then 5. The pieces start with their two cut ends.
    appendRun(&one, points, count, corner - 1, forwardGap(l, corner - 1, count), -1);
    if (one.size() > 1 && pointsCoincide(one.back(), one.front()))
        one.pop_back();
    appendRun(&two, points, count, k + 1, forwardGap(k, l, count) - 1 > 0 ? forwardGap(k, l, count) - 1 : 0,
              1);
    if (!pointsCoincide(two.back(), points[l]))
        two.push_back(points[l]);
    appendRun(&three, points, count, corner + 1,
              forwardGap(corner, k, count) - 1 > 0 ? forwardGap(corner, k, count) - 1 : 0, 1);
    if (!pointsCoincide(three.back(), points[k]))
        three.push_back(points[k]);
    if (one.size() < 3 || two.size() < 3 || three.size() < 3)
        return nullptr;
    for (std::vector<PathPoint>* piece : {&one, &two, &three}) {
        for (int e = 0; e < 2; ++e) {
            if (piece == &one)
                ptClearTwinCutMark(&(*piece)[e]);
            ptSetCutMark(&(*piece)[e]);
        }
        // Moving the first cut end to the back puts the two ends at the first and last index,
        // where setBothEndMarks and pieceSplitOnCutLine look for them.
        piece->push_back(piece->front());
        piece->erase(piece->begin());
    }
    // This piece was gathered backward; reversing it gives it the same sense as the other two,
    // which the turn test behind the end marks depends on.
    std::reverse(one.begin(), one.end());
    PathNode* nodes[3] = {nullptr, nullptr, nullptr};
    std::vector<PathPoint>* pieces[3] = {&one, &two, &three};
    for (int p = 0; p < 3; ++p) {
        setBothEndMarks(pieces[p]->data(), static_cast<int>(pieces[p]->size()));
        nodes[p] = pieceNode(pieces[p]->data(), static_cast<int>(pieces[p]->size()), attribute);
    }
    // The first node is already in the list made here, so only the other two are appended.
    ItemList* result = nodes[0] && nodes[1] && nodes[2] ? pieceSplitOnCutLine(nodes[0]) : nullptr;
    if (!result || !listAppend(result, nodes[1]) || !listAppend(result, nodes[2])) {
        if (result)
            listDestroy(result, nullptr);
        for (PathNode* node : nodes)
            nodeFree(node);
        return nullptr;
    }
    return result;
}
