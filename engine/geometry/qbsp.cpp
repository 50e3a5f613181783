/*
 * Cuts quadratic contours against each other, or against a polyline, and takes single segments out
 * of them. A cut runs in three stages: the input is copied into a malloc'd node list, each
 * crossing found is inserted into that list as a flagged node, and a packing pass turns the
 * stretches between flagged nodes into separately allocated point arrays. In a chain the on-curve
 * points sit at even indices and the controls at odd ones, and the loops and insertions here keep
 * that parity. The lists move when they grow, so points are read out of them by value before each
 * test.
 */
#include "engine/geometry/qbsp.h"

#include "engine/geometry/bezier.h"
#include "engine/records/trace.h"

#include <cstdlib>
#include <cstring>

namespace
{

PointF mid(const PointF& a, const PointF& b)
{
    PointF m = {(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
    return m;
}

// Returns a copy, which stays valid when the list it came from is later reallocated.
PointF pointOf(const QbspNode& n)
{
    PointF p = {n.x, n.y};
    return p;
}

QbspNode nodeOf(float x, float y, uint8_t flags)
{
    QbspNode n;
    n.flags = flags;
    n.x = x;
    n.y = y;
    return n;
}

// Axis-aligned bounds, kept with min <= max on both axes by boxOf.
struct Box {
    float minX, minY, maxX, maxY;
};

// Reads p[0] unconditionally, so n must be at least 1. For a curve the control point is included:
// a quadratic Bezier stays within the triangle of its three points, so this box encloses the whole
// segment without evaluating it.
Box boxOf(const PointF* const* p, int32_t n)
{
    Box b = {p[0]->x, p[0]->y, p[0]->x, p[0]->y};
    for (int32_t i = 1; i < n; ++i) {
        if (p[i]->x < b.minX)
            b.minX = p[i]->x;
        if (p[i]->x > b.maxX)
            b.maxX = p[i]->x;
        if (p[i]->y < b.minY)
            b.minY = p[i]->y;
        if (p[i]->y > b.maxY)
            b.maxY = p[i]->y;
    }
    return b;
}

bool overlap(const Box& a, const Box& b)
{
    // Strict comparisons on both axes. A box with no width can still overlap: an edge at x = 5
    // passes in x against a box from 0 to 10, since 5 < 10 and 0 < 5. Two boxes flat on the same
    // coordinate fail, since 5 < 5 is false.
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// The chain of a contour as QbspNodes with flags 0; null when memory runs out or the contour is too
// short.
QbspNode* chainNodes(const PointF* points, int32_t n, int32_t closed, int32_t* length)
{
    *length = 0;
    // The first call only measures; the second one below fills a buffer of exactly this length.
    int32_t len = qbspToChain(points, n, closed, nullptr);
    if (len <= 0)
        return nullptr;
    PointF* chain = (PointF*)malloc(sizeof(PointF) * (size_t)len);
    QbspNode* nodes = (QbspNode*)malloc(sizeof(QbspNode) * (size_t)len);
    if (chain == nullptr || nodes == nullptr) {
        // free accepts null, so one path covers either allocation having failed.
        free(chain);
        free(nodes);
        return nullptr;
    }
    qbspToChain(points, n, closed, chain);
    for (int32_t i = 0; i < len; ++i)
        nodes[i] = nodeOf(chain[i].x, chain[i].y, 0);
    free(chain);
    *length = len;
    // The caller owns the nodes and must free them through its current pointer, as splitting may
    // have moved the block.
    return nodes;
}

// Splits the chain segment at p (elements p, p + 1, p + 2) at k ascending parameters: the chain grows by
// 2 k elements, the split points (flag 1) and the pieces' controls (flag 0) taking the place of the
// old control. False when the chain cannot grow (it is left as it was).
bool splitChainSegment(QbspNode** chain, int32_t* length, int32_t p, const float* params, int32_t k)
{
    // Copied out before realloc, which may free the block these elements live in.
    PointF s = pointOf((*chain)[p]), c = pointOf((*chain)[p + 1]), e = pointOf((*chain)[p + 2]);
    // k cuts make k + 1 pieces, so k must not exceed 4.
    BezierSplit pieces[5];
    bezierSplitMany(&s, &c, &e, params, k, pieces);
    QbspNode* grown = (QbspNode*)realloc(*chain, sizeof(QbspNode) * (size_t)(*length + 2 * k));
    if (grown == nullptr)
        return false;
    // Opens the gap behind the old control. With length 5, p = 0 and k = 1 the list grows to 7 and
    // elements 2..4 move to 4..6, leaving 1..3 for control, split point, control. The moved
    // elements keep their flags, so crossings inserted earlier stay marked.
    memmove(grown + p + 2 + 2 * k, grown + p + 2, sizeof(QbspNode) * (size_t)(*length - (p + 2)));
    for (int32_t j = 0; j < k; ++j) {
        grown[p + 1 + 2 * j] = nodeOf(pieces[j].cx, pieces[j].cy, 0);
        grown[p + 2 + 2 * j] = nodeOf(pieces[j].x, pieces[j].y, 1);
    }
    // The last piece supplies just its control. Its end is the old on-curve point, already moved
    // to p + 2 + 2k, which keeps its exact coordinates.
    grown[p + 1 + 2 * k] = nodeOf(pieces[k].cx, pieces[k].cy, 0);
    *chain = grown;
    *length += 2 * k;
    return true;
}

// Inserts k crossing points (flag 1) after element e of a polyline. False when it cannot grow.
bool insertIntoPolyline(QbspNode** list, int32_t* length, int32_t e, const PointF* points, int32_t k)
{
    // On failure realloc leaves the old block alone and *list still points to it, so the caller
    // can free it as usual.
    QbspNode* grown = (QbspNode*)realloc(*list, sizeof(QbspNode) * (size_t)(*length + k));
    if (grown == nullptr)
        return false;
    // With length 3, e = 0 and k = 1, elements 1 and 2 move to 2 and 3 and the crossing takes
    // index 1.
    memmove(grown + e + 1 + k, grown + e + 1, sizeof(QbspNode) * (size_t)(*length - (e + 1)));
    for (int32_t j = 0; j < k; ++j)
        grown[e + 1 + j] = nodeOf(points[j].x, points[j].y, 1);
    *list = grown;
    *length += k;
    return true;
}

// Allocates the result arrays of n pieces; false (nothing left allocated) when memory runs out.
bool allocPieces(int32_t n, PointF*** pieces, int32_t** counts)
{
    *pieces = (PointF**)calloc((size_t)n, sizeof(PointF*));
    *counts = (int32_t*)calloc((size_t)n, sizeof(int32_t));
    // The arrays come zeroed from calloc, which lets freePieces run over slots that were not
    // filled yet.
    if (*pieces == nullptr || *counts == nullptr) {
        free(*pieces);
        free(*counts);
        *pieces = nullptr;
        *counts = nullptr;
        return false;
    }
    return true;
}

// Releases a partly built result; n is the size of the pieces array, not the number of pieces
// filled so far.
void freePieces(int32_t n, PointF*** pieces, int32_t** counts)
{
    if (*pieces != nullptr) {
        for (int32_t i = 0; i < n; ++i)
            free((*pieces)[i]);
    }
    free(*pieces);
    free(*counts);
    *pieces = nullptr;
    *counts = nullptr;
}

void clearOutputs(PointF*** pieces, int32_t** counts, int32_t* pieceCount)
{
    *pieces = nullptr;
    *counts = nullptr;
    *pieceCount = 0;
}

} // namespace

// Closed, n = 3 gives 7 elements: m01, p1, m12, p2, m20, p0, m01, where m01 is the midpoint of p0
// and p1. The segment of points[1] therefore comes first and that of points[0] last, and the first
// element is repeated at the end. Open, n = 4 gives 5: p0, p1, m12, p2, p3.
int32_t qbspToChain(const PointF* points, int32_t n, int32_t closed, PointF* chain)
{
    if (points == nullptr || (closed ? n < 1 : n < 3))
        return 0;
    int32_t length = closed ? 2 * n + 1 : 2 * n - 3;
    if (chain == nullptr)
        return length;
    int32_t k = 0;
    if (closed) {
        for (int32_t i = 1; i < n; ++i) {
            chain[k++] = mid(points[i - 1], points[i]);
            chain[k++] = points[i];
        }
        chain[k++] = mid(points[n - 1], points[0]);
        chain[k++] = points[0];
        // With a single point there is no points[1], so the index falls back to 0 and the three
        // elements are the same point.
        chain[k++] = mid(points[0], points[n > 1 ? 1 : 0]);
    } else {
        chain[k++] = points[0];
        chain[k++] = points[1];
        for (int32_t i = 2; i <= n - 2; ++i) {
            chain[k++] = mid(points[i - 1], points[i]);
            chain[k++] = points[i];
        }
        chain[k++] = points[n - 1];
    }
    return 0;
}

int32_t qbspRemoveSegment(const PointF* points, int32_t n, int32_t closed, int32_t index, PointF** listA,
                          int32_t* countA, PointF** listB, int32_t* countB)
{
    *listA = nullptr;
    *listB = nullptr;
    *countA = 0;
    *countB = 0;
    if (points == nullptr || (closed ? n < 1 : n < 3) || index < 0 || index >= n)
        return -1;
    int32_t na = 0, nb = 0;
    // The closed result has two new end points around the n - 1 remaining controls. For n = 4 and
    // index 1 it is m12, p2, p3, p0, m01, which is 5 points.
    if (closed)
        na = n + 1;
    else if (index <= 1)
        nb = n - 1;
    else if (index >= n - 2)
        na = n - 1;
    else {
        // An inner segment leaves something on both sides. For n = 5 and index 2, A is p0, p1, m12
        // and B is m23, p3, p4, three points each.
        na = index + 1;
        nb = n - index;
    }
    PointF* a = nullptr;
    PointF* b = nullptr;
    if (na > 0 && (a = (PointF*)malloc(sizeof(PointF) * (size_t)na)) == nullptr)
        return -1;
    // The outputs are assigned after both allocations have succeeded, so a failure leaves them
    // null with counts 0.
    if (nb > 0 && (b = (PointF*)malloc(sizeof(PointF) * (size_t)nb)) == nullptr) {
        free(a);
        return -1;
    }
    if (closed) {
        int32_t k = 0;
        // The curve reopens where the removed segment ended and, after the loop, finishes where it
        // began; the modulo carries the walk over the array's end.
        a[k++] = mid(points[index], points[(index + 1) % n]);
        for (int32_t j = 1; j < n; ++j)
            a[k++] = points[(index + j) % n];
        a[k++] = mid(points[(index + n - 1) % n], points[index]);
    } else if (index <= 1) {
        b[0] = mid(points[1], points[2]);
        memcpy(b + 1, points + 2, sizeof(PointF) * (size_t)(n - 2));
    } else if (index >= n - 2) {
        memcpy(a, points, sizeof(PointF) * (size_t)(n - 2));
        a[n - 2] = mid(points[n - 3], points[n - 2]);
    } else {
        memcpy(a, points, sizeof(PointF) * (size_t)index);
        a[index] = mid(points[index - 1], points[index]);
        b[0] = mid(points[index], points[index + 1]);
        memcpy(b + 1, points + index + 1, sizeof(PointF) * (size_t)(n - index - 1));
    }
    *listA = a;
    *countA = na;
    *listB = b;
    *countB = nb;
    return 0;
}

int32_t qbspBoxesOverlap(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* q0,
                         const PointF* q1, const PointF* q2)
{
    const PointF* p[3] = {p0, p1, p2};
    const PointF* q[3] = {q0, q1, q2};
    return overlap(boxOf(p, 3), boxOf(q, 3)) ? 1 : 0;
}

int32_t qbspBoxOverlapsEdge(const PointF* p0, const PointF* p1, const PointF* p2, const PointF* e0,
                            const PointF* e1)
{
    const PointF* p[3] = {p0, p1, p2};
    const PointF* e[2] = {e0, e1};
    return overlap(boxOf(p, 3), boxOf(e, 2)) ? 1 : 0;
}

// The chain is modified: neighbour flags are added before counting. Memory running out returns 0
// with null outputs, the same answer as when nothing is to be cut.
int32_t qbspPackChain(QbspNode* chain, int32_t size, PointF*** pieces, int32_t** counts)
{
    *pieces = nullptr;
    *counts = nullptr;
    traceMessage(0, 2, "pak qbsp size=%d", size);
    if (chain == nullptr || size <= 4)
        return 0;
    for (int32_t i = 0; i < size; i += 2) {
        // Tests bit 1 alone, so the marks set below do not spread on to further neighbours.
        if ((chain[i].flags & 1) == 0)
            continue;
        // A split shortens the controls on either side of the crossing, so the old on-curve point
        // beside it is generally no longer the midpoint of its controls. The compact form stores
        // no inner on-curve points and would lose it; cutting there keeps it as an explicit end
        // point.
        if (i > 1)
            chain[i - 2].flags |= 2;
        if (i < size - 2)
            chain[i + 2].flags |= 2;
    }
    int32_t n = 1;
    // The two chain ends are left out, since a cut there would make no piece. Size 9 with a
    // crossing at 4 has marks at 2, 4 and 6, hence n = 4: elements 0..2, 2..4, 4..6 and 6..8.
    for (int32_t i = 2; i <= size - 3; i += 2) {
        if (chain[i].flags != 0)
            ++n;
    }
    traceMessage(0, 2, "pak qbsp seg=%d", n);
    if (n == 1)
        return 0;
    if (!allocPieces(n, pieces, counts))
        return 0;
    int32_t s = 0;
    for (int32_t piece = 0; piece < n; ++piece) {
        int32_t e = s + 2;
        while (e < size - 1 && !(e <= size - 3 && chain[e].flags != 0))
            e += 2;
        // Applies to an even size alone; with the odd length of a chain, e lands exactly on size -
        // 1.
        if (e > size - 1)
            e = size - 1;
        // (e - s) / 2 controls plus the two ends: s = 2 and e = 6 give 4 points.
        int32_t c = (e - s + 4) / 2;
        PointF* out = (PointF*)malloc(sizeof(PointF) * (size_t)c);
        if (out == nullptr) {
            freePieces(n, pieces, counts);
            return 0;
        }
        int32_t k = 0;
        out[k++] = pointOf(chain[s]);
        // Takes the controls and skips the unflagged on-curve points between them, which the
        // compact form implies as midpoints.
        for (int32_t j = s + 1; j <= e - 1; j += 2)
            out[k++] = pointOf(chain[j]);
        out[k++] = pointOf(chain[e]);
        (*pieces)[piece] = out;
        (*counts)[piece] = k;
        // Neighbouring pieces share the cut point: it ends one and starts the next.
        s = e;
    }
    return n;
}

// Unlike the chain version it leaves the list untouched and keeps each vertex, since a polyline
// has no implied points. Five vertices with a flag at 2 give the pieces 0..2 and 2..4.
int32_t qbspPackPolyline(const QbspNode* list, int32_t count, PointF*** pieces, int32_t** counts)
{
    *pieces = nullptr;
    *counts = nullptr;
    if (list == nullptr || count <= 2)
        return 0;
    int32_t n = 1;
    for (int32_t i = 1; i <= count - 2; ++i) {
        if (list[i].flags != 0)
            ++n;
    }
    if (n == 1)
        return 0;
    if (!allocPieces(n, pieces, counts))
        return 0;
    int32_t s = 0;
    for (int32_t piece = 0; piece < n; ++piece) {
        int32_t e = s + 1;
        while (e < count - 1 && list[e].flags == 0)
            e += 1;
        int32_t c = e - s + 1;
        PointF* out = (PointF*)malloc(sizeof(PointF) * (size_t)c);
        if (out == nullptr) {
            freePieces(n, pieces, counts);
            return 0;
        }
        for (int32_t j = 0; j < c; ++j)
            out[j] = pointOf(list[s + j]);
        (*pieces)[piece] = out;
        (*counts)[piece] = c;
        s = e;
    }
    return n;
}

int32_t qbspCrossContours(const PointF* a, int32_t nA, int32_t closedA, const PointF* b, int32_t nB,
                          int32_t closedB, PointF*** piecesA, int32_t** countsA, int32_t* pieceCountA,
                          PointF*** piecesB, int32_t** countsB, int32_t* pieceCountB)
{
    clearOutputs(piecesA, countsA, pieceCountA);
    clearOutputs(piecesB, countsB, pieceCountB);
    int32_t lenA = 0, lenB = 0;
    QbspNode* chainA = chainNodes(a, nA, closedA, &lenA);
    QbspNode* chainB = chainNodes(b, nB, closedB, &lenB);
    if (chainA == nullptr || chainB == nullptr) {
        free(chainA);
        free(chainB);
        return 0;
    }
    int32_t crossingsA = 0, crossingsB = 0;
    bool failed = false;
    for (int32_t p = 0; p < lenA - 1 && !failed; p += 2) {
        for (int32_t q = 0; q < lenB - 1; q += 2) {
            // Read again for each pair, because an earlier split may have moved the chain and
            // changed the segment at p.
            PointF a0 = pointOf(chainA[p]), a1 = pointOf(chainA[p + 1]), a2 = pointOf(chainA[p + 2]);
            PointF b0 = pointOf(chainB[q]), b1 = pointOf(chainB[q + 1]), b2 = pointOf(chainB[q + 2]);
            if (!qbspBoxesOverlap(&a0, &a1, &a2, &b0, &b1, &b2))
                continue;
            // Four entries each, matching the limit of splitChainSegment.
            float s[4], t[4];
            int32_t k = bezierCrossParamLists(&a0, &a1, &a2, &b0, &b1, &b2, s, t);
            if (k == 0)
                continue;
            // When the second split fails the first chain is already cut; the results are then
            // given up as a whole and both chains are freed below.
            if (!splitChainSegment(&chainA, &lenA, p, s, k) || !splitChainSegment(&chainB, &lenB, q, t, k)) {
                failed = true;
                break;
            }
            crossingsA += k;
            crossingsB += k;
            p += 2 * k;
            // Chain B grew by 2k elements at q, so q moves to the last piece of its segment and
            // the loop step goes on to the next segment of B.
            q += 2 * k;
        }
    }
    int32_t total = 0;
    if (!failed) {
        // Each contour is packed on its own, so one can return pieces while the other returns
        // none.
        if (crossingsA > 0)
            *pieceCountA = qbspPackChain(chainA, lenA, piecesA, countsA);
        if (crossingsB > 0)
            *pieceCountB = qbspPackChain(chainB, lenB, piecesB, countsB);
        total = *pieceCountA + *pieceCountB;
    }
    free(chainA);
    free(chainB);
    return total;
}

int32_t qbspCrossPolyline(const PointF* contour, int32_t n, int32_t closed, const PointF* polyline, int32_t m,
                          int32_t polylineClosed, PointF*** contourPieces, int32_t** contourCounts,
                          int32_t* contourPieceCount, PointF*** polylinePieces, int32_t** polylineCounts,
                          int32_t* polylinePieceCount)
{
    clearOutputs(contourPieces, contourCounts, contourPieceCount);
    clearOutputs(polylinePieces, polylineCounts, polylinePieceCount);
    if (polyline == nullptr || m < 1)
        return 0;
    int32_t lenA = 0;
    QbspNode* chain = chainNodes(contour, n, closed, &lenA);
    // A closed polyline gets its first vertex again at the end, so the closing edge is tested like
    // the others.
    int32_t lenL = polylineClosed ? m + 1 : m;
    QbspNode* line = (QbspNode*)malloc(sizeof(QbspNode) * (size_t)lenL);
    if (chain == nullptr || line == nullptr) {
        free(chain);
        free(line);
        return 0;
    }
    for (int32_t i = 0; i < m; ++i)
        line[i] = nodeOf(polyline[i].x, polyline[i].y, 0);
    if (polylineClosed)
        line[m] = line[0];
    int32_t crossings = 0;
    bool failed = false;
    for (int32_t p = 0; p < lenA - 1 && !failed; p += 2) {
        for (int32_t e = 0; e < lenL - 1; ++e) {
            PointF a0 = pointOf(chain[p]), a1 = pointOf(chain[p + 1]), a2 = pointOf(chain[p + 2]);
            PointF e0 = pointOf(line[e]), e1 = pointOf(line[e + 1]);
            if (!qbspBoxOverlapsEdge(&a0, &a1, &a2, &e0, &e1))
                continue;
            // A quadratic curve meets a straight edge in at most two isolated points.
            float params[2];
            PointF points[2];
            int32_t k = bezierCrossSegment(&a0, &a1, &a2, &e0, &e1, params, points);
            if (k == 0)
                continue;
            if (!splitChainSegment(&chain, &lenA, p, params, k) ||
                !insertIntoPolyline(&line, &lenL, e, points, k)) {
                failed = true;
                break;
            }
            crossings += k;
            // Steps over the new vertices to the last part of the edge, so the loop goes on to the
            // next original edge. p stays on the first piece of the split segment; lenA has grown,
            // so the outer loop reaches the other pieces in later rounds.
            e += k;
        }
    }
    int32_t total = 0;
    if (!failed && crossings > 0) {
        *contourPieceCount = qbspPackChain(chain, lenA, contourPieces, contourCounts);
        *polylinePieceCount = qbspPackPolyline(line, lenL, polylinePieces, polylineCounts);
        total = *contourPieceCount + *polylinePieceCount;
    }
    free(chain);
    free(line);
    return total;
}
