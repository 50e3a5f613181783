#include "engine/areas/fillorder.h"
#include "engine/areas/fillchain.h"
#include "engine/areas/fillroute.h"
#include "engine/areas/fillrows.h"
#include "engine/areas/fillscan.h"
#include "engine/areas/fillstate.h"
#include "engine/geometry/edgeindex.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/polyline.h"
#include "engine/geometry/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

static bool fillTravelRing(int32_t count, const PointF* piece, FillTravelRing* ring, PointF from, PointF to,
                           bool whole = false);

static void readyForTravel(FillTravelRing& ring, PointF from, PointF to);

static std::vector<PointF> fillTravelAlong(const FillTravelRing& ring, PointF from, PointF to,
                                           float fraction);
static bool travelMissesFlatRing(int32_t count, const PointF* piece, PointF from, PointF to);

namespace
{

constexpr int kToEnd = -2;
constexpr int kFromStart = -3;

struct Generation {
    PointF* out;
    int written;
    int startIndex, endIndex; // in the piece-point array
    PointF endPoint;
    std::vector<int> chainIndex;
};

const PointF* piecePts(int p)
{
    return fillModule.piecePoints + fillModule.pieces[p].first;
}
int pieceCnt(int p)
{
    return fillModule.pieces[p].count;
}

int pieceOfIndex(int index)
{
    const FillModule& m = fillModule;
    for (int p = 0; p < m.pieceCount; ++p)
        if (index >= m.pieces[p].first && index < m.pieces[p].first + m.pieces[p].count)
            return p;
    return 0;
}

// Point index (within piece a) of a's last link to piece b; -1 when none.
int linkPoint(int a, int b)
{
    const FillModule& m = fillModule;
    int found = -1;
    for (int k = 0; k < m.pieces[a].linkCount; ++k) {
        const PieceLink& l = m.links[m.pieces[a].firstLink + k];
        if (l.neighbour == b)
            found = l.point;
    }
    return found;
}

// Chain search from piece p towards a piece linked to the start piece, depth first; pieces on the
// current path and pieces already searched are skipped. On success found holds the chain from the
// piece next to the start piece back to p. The search keeps its path in a list of its own, so that
// its depth does not depend on the stack.
bool fillFindPieceChain(int p, int startPiece, std::vector<char>& seen, std::vector<int>& found)
{
    const FillModule& m = fillModule;
    struct Step {
        int piece, from, depth, next; // next: the link looked at next
    };
    std::vector<Step> path;
    path.push_back(Step{p, -1, 0, 0});
    bool entered = true; // the last step was just taken
    while (!path.empty()) {
        Step& at = path.back();
        const PieceRecord& r = m.pieces[at.piece];
        if (entered) {
            entered = false;
            if (at.depth > m.pieceCount) {
                path.pop_back();
                continue;
            }
            seen[at.piece] = 1;
            bool linked = false;
            for (int k = 0; k < r.linkCount && !linked; ++k)
                linked = m.links[r.firstLink + k].neighbour == startPiece;
            if (linked) {
                for (size_t i = path.size(); i-- > 0;)
                    found.push_back(path[i].piece);
                return true;
            }
        }
        int nb = -1;
        while (at.next < r.linkCount) {
            const int candidate = m.links[r.firstLink + at.next++].neighbour;
            if (candidate < 0 || candidate == at.from || candidate == at.piece || seen[candidate])
                continue;
            nb = candidate;
            break;
        }
        if (nb < 0) {
            path.pop_back();
            continue;
        }
        const Step next{nb, at.piece, at.depth + 1, 0};
        path.push_back(next);
        entered = true;
    }
    return false;
}

// Side of a row (ends l, r) nearer to x: 1 left, -1 right.
int nearerSide(float l, float r, float x)
{
    return (r - x > x - l) ? 1 : -1;
}

int entrySide(float rowY, float l, float r)
{
    const PointF C = fillModule.current;
    if (std::fabs(C.y - rowY) <= fillModule.params.rowSpacing + 0.001f)
        return nearerSide(l, r, C.x);
    return 0;
}

// Exit side of row (l, r) towards piece `to` (or the end point q), leaving downward or upward.
int exitSide(float l, float r, int to, PointF q, bool downward)
{
    if (to == kToEnd)
        return nearerSide(l, r, q.x);
    if (to < 0)
        return 0;
    PieceRowInfo ni;
    fillPieceInfo(pieceCnt(to), piecePts(to), &ni);
    const float nl = downward ? ni.firstLeftX : ni.lastLeftX;
    const float nr = downward ? ni.firstRightX : ni.lastRightX;
    const bool outRight = r > nr, outLeft = l < nl;
    if (!outRight && !outLeft)
        return 0;
    if (outRight && !outLeft)
        return 1;
    if (outLeft && !outRight)
        return -1;
    return std::fabs(r - nr) > std::fabs(l - nl) ? 1 : -1;
}

int travelOutline(std::vector<PointF>& ring)
{
    const std::vector<int>& path = fillModule.path;
    const int k = static_cast<int>(path.size());
    ring.clear();
    size_t room = 0;
    for (const int p : path)
        room += static_cast<size_t>(pieceCnt(p));
    ring.reserve(room);
    if (k == 1) {
        ring.assign(piecePts(path[0]), piecePts(path[0]) + pieceCnt(path[0]));
        return 1;
    }
    auto run = [&](int p, int from, int stop, int limit) {
        const PointF* pts = piecePts(p);
        const int n = pieceCnt(p);
        for (int i = from, s = 0; s < limit && i != stop; i = wrapNext(i, n), ++s)
            ring.push_back(pts[i]);
    };
    for (int i = 1; i < k; ++i) {
        const int p = path[i], n = pieceCnt(p);
        const int oPrev = linkPoint(p, path[i - 1]);
        if (oPrev < 0)
            return 0;
        if (i == k - 1) {
            run(p, wrapNext(oPrev, n), -1, n - 1);
        } else {
            const int oNext = linkPoint(p, path[i + 1]);
            if (oNext < 0)
                return 0;
            run(p, wrapNext(oPrev, n), oNext, n);
        }
    }
    for (int i = k - 2; i >= 0; --i) {
        const int p = path[i], n = pieceCnt(p);
        const int oNext = linkPoint(p, path[i + 1]);
        if (oNext < 0)
            return 0;
        if (i == 0) {
            run(p, wrapNext(oNext, n), -1, n - 1);
        } else {
            const int oPrev = linkPoint(p, path[i - 1]);
            if (oPrev < 0)
                return 0;
            run(p, wrapNext(oNext, n), oPrev, n);
        }
    }
    return 1;
}

std::vector<PointF> travelIn(int count, const PointF* piece, PointF from, PointF to, float f)
{
    std::vector<PointF> t;
    FillModule& m = fillModule;
    if (m.style == 8) {
        if (!m.gridConnect)
            return t;
        // The grid walk gets the room of the scan's output, at most 4 M points (it refuses below
        // 100), in the generation's one work buffer: allocated once at that size and never
        // cleared, so only the pages a walk writes are touched.
        const int64_t left = m.outBase ? fillRoomFrom(m.outBase) : 4096;
        const int room = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left, 1 << 22)));
        if (room == 0)
            return t;
        if (m.travelWorkSize < room) {
            PointF* grown = static_cast<PointF*>(std::malloc(sizeof(PointF) * room));
            if (!grown)
                throw std::bad_alloc();
            std::free(m.travelWork);
            m.travelWork = grown;
            m.travelWorkSize = room;
        }
        const int n = m.gridConnect(count, piece, &from, &to, f, m.travelWork, room);
        if (n > 0)
            t.assign(m.travelWork, m.travelWork + std::min(n, room));
        return t;
    }
    if (count < 2 || !piece)
        return t;
    // A piece is travelled through again and again (every travel between pieces crosses the
    // pieces on its way): its ring is made once per generation.
    for (FillTravelRing& r : m.travelRings) {
        if (r.piece == piece && r.count == count) {
            readyForTravel(r, from, to);
            return fillTravelAlong(r, from, to, f);
        }
    }
    if (travelMissesFlatRing(count, piece, from, to))
        return std::vector<PointF>{from, to};
    FillTravelRing ring;
    if (!fillTravelRing(count, piece, &ring, from, to))
        return t;
    m.travelRings.push_back(std::move(ring));
    readyForTravel(m.travelRings.back(), from, to);
    return fillTravelAlong(m.travelRings.back(), from, to, f);
}

// Simplifies (with the outline of the path) and cuts a travel at the travel length.
void finishTravel(std::vector<PointF>& t, const PointF* outline, int outlineCount)
{
    const float T = fillModule.params.travelLength;
    if (t.size() >= 2 && outlineCount > 0) {
        const int n0 = static_cast<int>(t.size());
        t.resize(std::max(n0, 3));
        const int n = fillSimplifyTravel(t.data(), n0, T, outline, outlineCount);
        t.resize(n);
    }
    // fillSubdivide's cuts, counted first: a travel none of whose stitches is cut stays as it is,
    // and the others are cut into a block of their size.
    size_t cuts = 0;
    for (size_t i = 1; i < t.size(); ++i)
        fillCutStitch(t[i - 1], t[i], T, [&](PointF) { ++cuts; });
    if (cuts == 0)
        return;
    std::vector<PointF> cut;
    cut.reserve(t.size() + cuts);
    cut.push_back(t[0]);
    for (size_t i = 1; i < t.size(); ++i) {
        fillCutStitch(t[i - 1], t[i], T, [&](PointF q) { cut.push_back(q); });
        cut.push_back(t[i]);
    }
    t.swap(cut);
}

int pieceRowsAt(Generation& g, int at, int count, const PointF* pts, bool downward, int bottom, int top)
{
    const int n = fillPieceRows(count, pts, downward ? 1 : 0, bottom, top, g.out + at);
    if (fillModule.rowRoutine == kRowsMerge)
        return 0; // merge rows add to the merge target, not to the scan's output
    if (fillModule.error)
        return -fillModule.error;
    return n;
}

// Entry and exit of one piece; rows written at g.out + g.written. Returns their number.
int fillPiece(Generation& g, int piece, int to)
{
    FillModule& m = fillModule;
    const PointF* pts = piecePts(piece);
    const int count = pieceCnt(piece);
    PointF q;
    if (to == kToEnd) {
        q = m.piecePoints[g.endIndex];
    } else {
        const int o = linkPoint(piece, to);
        q = pts[o >= 0 ? o : 0];
    }
    PieceRowInfo info;
    fillPieceInfo(count, pts, &info);
    const float S = m.params.rowSpacing;
    if (q.y > info.lastRowY - 0.001f) {
        const int top = entrySide(info.firstRowY, info.firstLeftX, info.firstRightX);
        const int bottom = exitSide(info.lastLeftX, info.lastRightX, to, q, true);
        return pieceRowsAt(g, g.written, count, pts, true, bottom, top);
    }
    if (q.y < info.firstRowY + 0.001f) {
        const int bottom = entrySide(info.lastRowY, info.lastLeftX, info.lastRightX);
        const int top = exitSide(info.firstLeftX, info.firstRightX, to, q, false);
        return pieceRowsAt(g, g.written, count, pts, false, bottom, top);
    }
    std::vector<PointF> upper(static_cast<size_t>(count) * 2 + 8), lower(static_cast<size_t>(count) * 2 + 8);
    int nu = 0, nl = 0;
    fillSplitPieceAtRow(count, pts, q.y, S * m.params.entryGapRows, &nu, upper.data(), &nl, lower.data());
    const bool upperFirst = info.lastRowY - q.y > q.y - info.firstRowY;
    int first = 0;
    // The second part's rows are laid straight after the first part's; the travel between the two
    // parts is then put in front of them.
    auto secondRows = [&](const std::vector<PointF>& part, int n, bool down, int bottom, int top) {
        if (n < 3)
            return 0;
        PointF* at = g.out + g.written + first;
        const int64_t room = std::min<int64_t>(fillRoomFrom(at), 1 << 28);
        if (room <= 0)
            return 0;
        PointF* limit = m.outLimit;
        m.outLimit = at + room;
        const int r = pieceRowsAt(g, g.written + first, n, part.data(), down, bottom, top);
        m.outLimit = limit;
        return r;
    };
    int r2 = 0;
    if (upperFirst) {
        if (nu >= 3) {
            PieceRowInfo ui;
            fillPieceInfo(nu, upper.data(), &ui);
            first = pieceRowsAt(g, g.written, nu, upper.data(), false,
                                entrySide(info.lastRowY, info.lastLeftX, info.lastRightX), 0);
        }
        if (first < 0)
            return first;
        PieceRowInfo li;
        fillPieceInfo(nl, lower.data(), &li);
        r2 = secondRows(lower, nl, true, exitSide(li.lastLeftX, li.lastRightX, to, q, true), 0);
    } else {
        if (nl >= 3)
            first = pieceRowsAt(g, g.written, nl, lower.data(), true, 0,
                                entrySide(info.firstRowY, info.firstLeftX, info.firstRightX));
        if (first < 0)
            return first;
        PieceRowInfo ui;
        fillPieceInfo(nu, upper.data(), &ui);
        r2 = secondRows(upper, nu, false, 0, exitSide(ui.firstLeftX, ui.firstRightX, to, q, false));
    }
    if (m.error)
        return -m.error;
    if (r2 <= 0)
        return first;
    PointF* second = g.out + g.written + first;
    std::vector<PointF> travel;
    if (first > 0) {
        travel = travelIn(count, pts, second[-1], second[0], 0.5f);
        if (m.style != 8)
            finishTravel(travel, pts, count);
    }
    const int t = static_cast<int>(travel.size());
    if (fillRoomFrom(second) < static_cast<int64_t>(t) + r2) {
        fillSetFull();
        return -m.error;
    }
    if (t > 0) {
        std::memmove(second + t, second, sizeof(PointF) * r2);
        fillMoveStitches(second, t);
        std::memcpy(second, travel.data(), sizeof(PointF) * t);
    }
    return first + t + r2;
}

std::vector<PointF> fillTravelTo(PointF target)
{
    FillModule& m = fillModule;
    const PointF C0 = m.current;
    const float S = m.params.rowSpacing;
    std::vector<PointF> result;
    const std::vector<int>& path = m.path;
    if (m.style != 8 && std::hypot(C0.x - target.x, C0.y - target.y) < 3 * S &&
        std::fabs(C0.y - target.y) < 1.1f * S && path.size() == 2) {
        result.push_back(target);
        return result;
    }
    // A leg after the first starts where the one before ended: that point is not repeated. (The
    // first leg is the result as it is.)
    auto join = [&](std::vector<PointF>& leg) {
        if (result.empty())
            result.swap(leg);
        else if (!leg.empty())
            result.insert(result.end(), leg.begin() + 1, leg.end());
    };
    PointF C = C0;
    float f = 0.5f;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const int A = path[i], B = path[i + 1];
        const PieceRecord& ra = m.pieces[A];
        const PointF* pts = piecePts(A);
        const int n = pieceCnt(A);
        bool hasX = false;
        PointF X{0, 0};
        for (int k = 0; k < ra.linkCount; ++k) {
            const PieceLink& l = m.links[ra.firstLink + k];
            f = 0.3f;
            if (l.neighbour == B) {
                const PointF o = pts[l.point], o1 = pts[wrapNext(l.point, n)];
                if (std::fabs(o1.x - C.x) < std::fabs(o.x - C.x))
                    f = 0.7f;
                X = PointF{(1 - f) * o.x + f * o1.x, (1 - f) * o.y + f * o1.y};
                hasX = true;
            }
        }
        if (!hasX)
            continue;
        std::vector<PointF> leg = travelIn(n, pts, C, X, f);
        join(leg);
        C = X;
    }
    const int last = path.empty() ? -1 : path.back();
    if (last >= 0) {
        if (path.size() == 1)
            f = 0.5f;
        std::vector<PointF> leg = travelIn(pieceCnt(last), piecePts(last), C, target, f);
        join(leg);
    }
    if (m.style == 8)
        return result;
    std::vector<PointF> outline;
    if (travelOutline(outline))
        finishTravel(result, outline.data(), static_cast<int>(outline.size()));
    return result;
}

// The rows of a piece whose unvisited neighbours have been visited, the travel to them put in front;
// the piece's visit ends (its depth given back). Returns the number of points written or an error.
int fillFinishVisit(Generation& g, int piece, int to)
{
    FillModule& m = fillModule;
    const int n = fillPiece(g, piece, to);
    m.pieces[piece].visited = 1;
    if (n < 0 || m.error) {
        --m.visitDepth;
        return n < 0 ? n : -m.error;
    }
    if (n > 0) {
        std::vector<PointF> travel = fillTravelTo(g.out[g.written]);
        const int t = static_cast<int>(travel.size());
        if (fillRoomFrom(g.out + g.written) < n + t) {
            fillSetFull();
            --m.visitDepth;
            return -m.error;
        }
        std::memmove(g.out + g.written + t, g.out + g.written, sizeof(PointF) * n);
        fillMoveStitches(g.out + g.written, t);
        if (t)
            std::memcpy(g.out + g.written, travel.data(), sizeof(PointF) * t);
        g.written += n + t;
        m.current = g.out[g.written - 1];
        m.path.assign(1, piece);
        fillPointsHook(g.out, g.written);
    } else if (m.path.size() >= 2 && m.path[m.path.size() - 2] == to) {
        m.path.pop_back();
        m.path.pop_back();
    }
    --m.visitDepth;
    return n;
}

// Visits a piece: first, depth first, each neighbour not visited yet and not later on the chain
// (with its own unvisited neighbours), then the piece itself, leaving towards `to`. The pieces being
// visited are kept in a list of the visit's own, so that its depth does not depend on the stack;
// it stops with an error when it goes deeper than there are pieces.
int fillVisitPiece(Generation& g, int piece, int from, int to)
{
    FillModule& m = fillModule;
    struct Visit {
        int piece, from, to, next; // next: the link looked at next
    };
    std::vector<Visit> visits;
    auto enter = [&](int p, int f, int t) {
        if (m.visitDepth > m.pieceCount) {
            m.error = kFillErrVisitDepth;
            return false;
        }
        ++m.visitDepth;
        m.path.push_back(p);
        visits.push_back(Visit{p, f, t, 0});
        return true;
    };
    if (!enter(piece, from, to))
        return -kFillErrVisitDepth;
    int result = 0;
    bool returned = false; // a neighbour's visit has just ended with result
    while (!visits.empty()) {
        Visit& at = visits.back();
        if (returned) {
            returned = false;
            m.path.push_back(at.piece);
            if (result < 0) {
                --m.visitDepth;
                visits.pop_back();
                returned = true;
                continue;
            }
        }
        const PieceRecord& rec = m.pieces[at.piece];
        int nb = -1;
        while (at.next < rec.linkCount) {
            const int candidate = m.links[rec.firstLink + at.next++].neighbour;
            if (candidate < 0 || candidate == at.from || candidate == at.to || candidate == at.piece ||
                m.pieces[candidate].visited)
                continue;
            if (g.chainIndex[candidate] >= m.chainPosition)
                continue;
            nb = candidate;
            break;
        }
        if (nb >= 0) {
            const int self = at.piece;
            if (!enter(nb, self, self)) {
                result = -kFillErrVisitDepth;
                returned = true;
            }
            continue;
        }
        result = fillFinishVisit(g, at.piece, at.to);
        visits.pop_back();
        returned = true;
    }
    return result;
}

} // namespace

float fillNearestPoint(int32_t count, const PointF* points, const PointF* point, int32_t* index)
{
    if (count <= 0 || !points || !point)
        return 3.0e38f;
    float best = std::hypot(points[0].x - point->x, points[0].y - point->y) + 10.0f;
    int bestIndex = count - 1;
    auto take = [&](int32_t i) {
        // A point surely not nearer than the best is passed over without its length.
        if (fillLengthAgainst(points[i].x - point->x, points[i].y - point->y, best) > 0)
            return;
        const float d = std::hypot(points[i].x - point->x, points[i].y - point->y);
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    };
    int32_t i = count - 1;
#if defined(__SSE2__)
    // Four points a step (from the last down), passed over together when fillLengthAgainst tells
    // each of them surely not nearer than the best (the same single-precision differences, squared
    // and added in double precision): the best does not change over them.
    const __m128 from = _mm_setr_ps(point->x, point->y, point->x, point->y);
    auto squares = [&](const PointF* p) {
        const __m128 d = _mm_sub_ps(_mm_loadu_ps(&p->x), from);
        const __m128d lo = _mm_cvtps_pd(d), hi = _mm_cvtps_pd(_mm_movehl_ps(d, d));
        const __m128d s0 = _mm_mul_pd(lo, lo), s1 = _mm_mul_pd(hi, hi);
        // (dx0^2 + dy0^2, dx1^2 + dy1^2)
        return _mm_add_pd(_mm_unpacklo_pd(s0, s1), _mm_unpackhi_pd(s0, s1));
    };
    for (; i >= 3; i -= 4) {
        const __m128d farther = _mm_set1_pd(fillSurelyAboveSquared(best));
        if (best >= 0.0f && (_mm_movemask_pd(_mm_cmpgt_pd(squares(points + i - 3), farther)) &
                             _mm_movemask_pd(_mm_cmpgt_pd(squares(points + i - 1), farther))) == 3)
            continue;
        take(i);
        take(i - 1);
        take(i - 2);
        take(i - 3);
    }
#endif
    for (; i >= 0; --i)
        take(i);
    if (index)
        *index = bestIndex;
    return best;
}

int32_t fillGenerate(const PointF* start, const PointF* end, PointF* out)
{
    FillModule& m = fillModule;
    if (m.error)
        return 0;
    if (m.pieceCount < 1 || !m.pieces || !out)
        return 0;
    int result = 0;
    int failure = 0;
    try {
        Generation g;
        g.out = out;
        g.written = 0;
        const PieceRecord& lastPiece = m.pieces[m.pieceCount - 1];
        const int total = lastPiece.first + lastPiece.count;
        g.startIndex = 0;
        g.endIndex = 0;
        fillNearestPoint(total, m.piecePoints, start, &g.startIndex);
        fillNearestPoint(total, m.piecePoints, end, &g.endIndex);
        g.endPoint = *end;
        const int startPiece = pieceOfIndex(g.startIndex);
        const int endPiece = pieceOfIndex(g.endIndex);
        m.chain.assign(1, startPiece);
        if (endPiece != startPiece) {
            std::vector<char> seen(m.pieceCount, 0);
            std::vector<int> found;
            seen[startPiece] = 1;
            if (!fillFindPieceChain(endPiece, startPiece, seen, found)) {
                m.error = kFillErrNoChain;
                return -kFillErrNoChain;
            }
            // found runs from the piece next to the start piece to the end piece.
            m.chain.insert(m.chain.end(), found.begin(), found.end());
        }
        g.chainIndex.assign(m.pieceCount, -1);
        for (size_t k = 0; k < m.chain.size(); ++k)
            g.chainIndex[m.chain[k]] = static_cast<int>(k);
        m.current = m.piecePoints[g.startIndex];
        m.path.clear();
        // The path and the rings get their room at once (the path seldom holds more than a few
        // pieces twice; a longer one grows).
        m.path.reserve(2 * static_cast<size_t>(m.pieceCount) + 2);
        m.travelRings.reserve(static_cast<size_t>(m.pieceCount));
        m.visitDepth = 0;
        const int chainLength = static_cast<int>(m.chain.size());
        for (int k = 0; k < chainLength; ++k) {
            m.chainPosition = k;
            const int from = k == 0 ? kFromStart : m.chain[k - 1];
            const int to = k == chainLength - 1 ? kToEnd : m.chain[k + 1];
            const int r = fillVisitPiece(g, m.chain[k], from, to);
            if (r < 0 || m.error) {
                failure = r < 0 ? r : -m.error;
                break;
            }
        }
        if (m.endTravel && failure == 0 && g.written > 0) {
            // From the last stitch through the pieces passed since (the end piece last) to the end
            // point. A travel of more than a hop starts with the last stitch itself.
            const std::vector<PointF> travel = fillTravelTo(g.endPoint);
            const size_t from = travel.size() > 1 ? 1 : 0;
            const int t = static_cast<int>(travel.size() - from);
            if (fillRoomFrom(g.out + g.written) < t) {
                fillSetFull();
                failure = -m.error;
            } else if (t > 0) {
                std::memcpy(g.out + g.written, travel.data() + from, sizeof(PointF) * t);
                g.written += t;
            }
        }
        result = g.written;
    } catch (const std::bad_alloc&) {
        m.error = kFillErrMemory;
    }
    std::free(m.travelWork);
    m.travelWork = nullptr;
    m.travelWorkSize = 0;
    std::vector<FillTravelRing>().swap(m.travelRings);
    fillReleasePieceEdges();
    m.chain.clear();
    m.chain.shrink_to_fit();
    m.path.clear();
    m.path.shrink_to_fit();
    if (m.error)
        return -m.error;
    if (failure < 0)
        return failure;
    return result;
}

// The plateaus of a ring rounded to 0.01 (the four vertex fields of fillPieceInfo; the others 0).
// Two heights of such a ring are equal or farther apart than fillPieceInfo's tolerance of 0.001
// and the rounding of its comparisons together (below 65536 two hundredths lie 0.006 apart or more
// as floats, beyond it two floats lie an ulp of 0.0039 or more apart), so its walk's comparisons
// within the tolerance are plain comparisons: the highest plateau's leftmost and rightmost vertex
// are the first vertex of least and of greatest x among the vertices of least y, and the same for
// the lowest plateau. Heights and x that are not all finite take fillPieceInfo's walk (the answer is
// then false; true when they are all finite).
// known, when given, holds the bounds of the whole ring.
static bool ringPlateaus(int32_t count, const PointF* ring, PieceRowInfo* info, const FillHeightBounds* known)
{
    float top = 0, bottom = 0;
    bool finite = count >= 1;
    if (finite && known) {
        top = known->least;
        bottom = known->greatest;
        finite = known->finite;
    } else if (finite) {
        top = bottom = ring[0].y;
        int i = 0;
#if defined(__SSE2__)
        // Two points at once: lanes 1 and 3 hold their heights; a lane that is not a number shows
        // in the sum.
        __m128 lo = _mm_set1_ps(ring[0].y), hi = lo, sum = _mm_setzero_ps();
        {
            // Four points a step, in two sets of lanes joined after the loop.
            __m128 lo2 = lo, hi2 = hi, sum2 = sum;
            for (; i + 4 <= count; i += 4) {
                const __m128 v = _mm_loadu_ps(&ring[i].x), u = _mm_loadu_ps(&ring[i + 2].x);
                lo = _mm_min_ps(lo, v);
                hi = _mm_max_ps(hi, v);
                sum = _mm_add_ps(sum, _mm_mul_ps(v, _mm_setzero_ps()));
                lo2 = _mm_min_ps(lo2, u);
                hi2 = _mm_max_ps(hi2, u);
                sum2 = _mm_add_ps(sum2, _mm_mul_ps(u, _mm_setzero_ps()));
            }
            lo = _mm_min_ps(lo, lo2);
            hi = _mm_max_ps(hi, hi2);
            sum = _mm_add_ps(sum, sum2);
        }
        for (; i + 2 <= count; i += 2) {
            const __m128 v = _mm_loadu_ps(&ring[i].x);
            lo = _mm_min_ps(lo, v);
            hi = _mm_max_ps(hi, v);
            sum = _mm_add_ps(sum, _mm_mul_ps(v, _mm_setzero_ps()));
        }
        const FillHeightBounds b = fillLaneBounds(lo, hi, sum);
        finite = b.finite;
        top = b.least;
        bottom = b.greatest;
#endif
        for (; i < count; ++i) {
            finite = finite && std::isfinite(ring[i].x) && std::isfinite(ring[i].y);
            top = std::min(top, ring[i].y);
            bottom = std::max(bottom, ring[i].y);
        }
    }
    if (!finite) {
        fillPieceInfo(count, ring, info);
        return false;
    }
    std::memset(info, 0, sizeof(*info));
    int tl = -1, tr = -1, bl = -1, br = -1;
    auto visit = [&](int i) {
        const PointF p = ring[i];
        if (p.y == top) {
            if (tl < 0) {
                tl = tr = i;
            } else if (p.x < ring[tl].x) {
                tl = i;
            } else if (p.x > ring[tr].x) {
                tr = i;
            }
        }
        if (p.y == bottom) {
            if (bl < 0) {
                bl = br = i;
            } else if (p.x < ring[bl].x) {
                bl = i;
            } else if (p.x > ring[br].x) {
                br = i;
            }
        }
    };
    int i = 0;
#if defined(__SSE2__)
    // Four points at a time. Four none of which lies on a plateau change nothing and are passed
    // over (in a thin piece nearly all of the ring lies between its plateaus); for the others each
    // lane keeps its own first point of least and of greatest x on either plateau, and the lanes are
    // joined after the loop (least x, then least index: the first such point of the ring).
    const __m128 topHeight = _mm_set1_ps(top), bottomHeight = _mm_set1_ps(bottom);
    const __m128 none = _mm_set1_ps(INFINITY), noneBelow = _mm_set1_ps(-INFINITY);
    __m128 tlx = none, trx = noneBelow, blx = none, brx = noneBelow;
    __m128i tli = _mm_set1_epi32(-1), tri = tli, bli = tli, bri = tli;
    __m128i at = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i four = _mm_set1_epi32(4);
    auto take = [](__m128 pick, __m128 x, __m128i k, __m128& bestX, __m128i& bestK) {
        bestX = _mm_or_ps(_mm_and_ps(pick, x), _mm_andnot_ps(pick, bestX));
        const __m128i m = _mm_castps_si128(pick);
        bestK = _mm_or_si128(_mm_and_si128(m, k), _mm_andnot_si128(m, bestK));
    };
    for (; i + 4 <= count; i += 4, at = _mm_add_epi32(at, four)) {
        const __m128 p01 = _mm_loadu_ps(&ring[i].x), p23 = _mm_loadu_ps(&ring[i + 2].x);
        const __m128 ys = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 onTop = _mm_cmpeq_ps(ys, topHeight), onBottom = _mm_cmpeq_ps(ys, bottomHeight);
        if (_mm_movemask_ps(_mm_or_ps(onTop, onBottom)) == 0)
            continue;
        const __m128 xs = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0));
        take(_mm_and_ps(onTop, _mm_cmplt_ps(xs, tlx)), xs, at, tlx, tli);
        take(_mm_and_ps(onTop, _mm_cmpgt_ps(xs, trx)), xs, at, trx, tri);
        take(_mm_and_ps(onBottom, _mm_cmplt_ps(xs, blx)), xs, at, blx, bli);
        take(_mm_and_ps(onBottom, _mm_cmpgt_ps(xs, brx)), xs, at, brx, bri);
    }
    // The lanes joined: a lane that found nothing holds index -1.
    auto join = [](__m128 x, __m128i k, bool least) {
        alignas(16) float xs[4];
        alignas(16) int32_t ks[4];
        _mm_store_ps(xs, x);
        _mm_store_si128(reinterpret_cast<__m128i*>(ks), k);
        int best = -1;
        float bx = 0;
        for (int lane = 0; lane < 4; ++lane) {
            if (ks[lane] < 0)
                continue;
            const bool better =
                best < 0 || (least ? xs[lane] < bx : xs[lane] > bx) || (xs[lane] == bx && ks[lane] < best);
            if (better)
                best = ks[lane], bx = xs[lane];
        }
        return best;
    };
    tl = join(tlx, tli, true);
    tr = join(trx, tri, false);
    bl = join(blx, bli, true);
    br = join(brx, bri, false);
#endif
    for (; i < count; ++i)
        visit(i);
    info->topLeft = tl;
    info->topRight = tr;
    info->bottomLeft = bl;
    info->bottomRight = br;
    return true;
}

// Whether the heights of ring[from] to ring[to] (by increasing index, wrapping, at least one step)
// never go down (dir 1) or never go up (dir -1). The heights are all finite.
static bool chainMonotone(const PointF* ring, int n, int from, int to, int dir)
{
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return false;
    // Over the steps from ring[a] to ring[b], a <= b, without a branch per step.
    auto steady = [ring, dir](int a, int b) {
        bool wrong = false;
#if defined(__SSE2__)
        // Four steps at once: the heights of ring[a .. a + 3] against those of ring[a + 1 .. a + 4].
        __m128 bad = _mm_setzero_ps();
        for (; a + 4 <= b; a += 4) {
            const __m128 p01 = _mm_loadu_ps(&ring[a].x), p23 = _mm_loadu_ps(&ring[a + 2].x);
            const __m128 p12 = _mm_loadu_ps(&ring[a + 1].x), p34 = _mm_loadu_ps(&ring[a + 3].x);
            const __m128 here = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 next = _mm_shuffle_ps(p12, p34, _MM_SHUFFLE(3, 1, 3, 1));
            bad = _mm_or_ps(bad, dir > 0 ? _mm_cmplt_ps(next, here) : _mm_cmpgt_ps(next, here));
        }
        wrong = _mm_movemask_ps(bad) != 0;
#endif
        if (dir > 0) {
            for (int i = a; i < b; ++i)
                wrong |= ring[i + 1].y < ring[i].y;
        } else {
            for (int i = a; i < b; ++i)
                wrong |= ring[i + 1].y > ring[i].y;
        }
        return !wrong;
    };
    if (from < to)
        return steady(from, to);
    const bool across = dir > 0 ? ring[0].y >= ring[n - 1].y : ring[0].y <= ring[n - 1].y;
    return across && steady(from, n - 1) && steady(0, to);
}

// The index `off` steps from start along dir (1: increasing index), 0 <= off < n.
static int stepsFrom(int start, int dir, int off, int n)
{
    return dir > 0 ? (start + off) % n : (start - off + n) % n;
}

// Makes run s of a partial ring: its points resampled and rounded as the whole ring's are.
static void makeRun(FillTravelRing& r, size_t s)
{
    if (r.made[s] == 1)
        return;
    const GeomResampleRun& run = r.runs[s];
    PointF* at = r.points.get() + run.first;
    geomResampleRunPoints(run, at);
    fillRoundHundredthsF(at, run.count);
    r.made[s] = 1;
}

// The run of a partial ring that holds point k.
static size_t runAt(const FillTravelRing& r, int k)
{
    const auto after = std::upper_bound(r.runs.begin(), r.runs.end(), k,
                                        [](int at, const GeomResampleRun& run) { return at < run.first; });
    return static_cast<size_t>(after - r.runs.begin()) - 1;
}

// Makes the run of a partial ring that holds point k.
static void makeRunAt(FillTravelRing& r, int k)
{
    makeRun(r, runAt(r, k));
}

// chainMonotone on a partial ring whose runs not made inside the chain were told steady: the step
// from point i to i + 1 belongs to the run holding i + 1, and only the steps of the runs made are
// compared (a level run with its last point made has all its heights: they are compared too).
static bool partialChainMonotone(const FillTravelRing& r, int from, int to, int dir)
{
    const PointF* ring = r.points.get();
    const int n = r.size;
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return false;
    // The steps from ring[a] to ring[b], a <= b.
    auto steady = [&](int a, int b) {
        for (size_t s = a < b ? runAt(r, a + 1) : r.runs.size(); s < r.runs.size() && r.runs[s].first <= b;
             ++s) {
            if (!r.made[s])
                continue;
            const GeomResampleRun& run = r.runs[s];
            const int last = std::min(b, run.first + run.count - 1);
            for (int i = std::max(a, run.first - 1); i < last; ++i)
                if (dir > 0 ? ring[i + 1].y < ring[i].y : ring[i + 1].y > ring[i].y)
                    return false;
        }
        return true;
    };
    if (from < to)
        return steady(from, to);
    const bool across = dir > 0 ? ring[0].y >= ring[n - 1].y : ring[0].y <= ring[n - 1].y;
    return across && steady(from, n - 1) && steady(0, to);
}

// The error of the single-precision steps that split a run, in height: a few float ulps of its
// larger end, below 3e-7 of it; this is far more.
static float runSlack(const GeomResampleRun& run)
{
    return 1e-6f * std::max(std::fabs(run.from.y), std::fabs(run.to.y)) + 1e-6f;
}

// Lists the runs not made; a ring with none left is whole.
static void listUnmade(FillTravelRing& r)
{
    size_t kept = 0;
    for (const int32_t s : r.unmade)
        if (r.made[s] != 1)
            r.unmade[kept++] = s;
    r.unmade.resize(kept);
}

// Whether a point of run s of a partial ring but its last lies on either chain (bottom-left to
// top-left and top-right to bottom-right by increasing index). A chain that starts where it ends
// is walked round the whole ring. (A walk along the other chain looks one point past its end, but
// reads only its height when that point lies in a level run whose last point alone is made: the
// height of the chain's end, which is none of the others, as their x are never extremes.)
static bool middleOnChains(const FillTravelRing& r, size_t s)
{
    const PieceRowInfo& pl = r.plateaus;
    const int first = r.runs[s].first, last = r.runs[s].first + r.runs[s].count - 2;
    auto meets = [&](int from, int to) {
        if (from == to)
            return true;
        return from <= to ? !(last < from || first > to) : last >= from || first <= to;
    };
    return first <= last && (meets(pl.bottomLeft, pl.topLeft) || meets(pl.topRight, pl.bottomRight));
}

// Makes the runs of a partial ring that may hold a point of height top .. bottom. The walks read
// only the chains: a level run whose points but its last lie off them stays as it is.
static void makeBand(FillTravelRing& r, float top, float bottom)
{
    for (const int32_t s : r.unmade)
        if (r.runHeights[s].greatest >= top && r.runHeights[s].least <= bottom &&
            (r.made[s] == 0 || middleOnChains(r, s)))
            makeRun(r, s);
    listUnmade(r);
}

// Makes what every travel may read: all of the ring but the level runs whose points but the last
// lie off the chains (the inside test finds no edge crossing a height from the point before such a
// run to its last, which are made).
static void makeWhole(FillTravelRing& r)
{
    for (const int32_t s : r.unmade)
        if (r.made[s] == 0 || middleOnChains(r, s))
            makeRun(r, s);
    listUnmade(r);
}

// The first of the offsets 0 .. len along dir from start whose height passes pass, which is false
// and then true along them; len + 1 when none passes.
template <class Pass>
static int firstPassing(const PointF* ring, int n, int start, int dir, int len, Pass pass)
{
    int lo = 0, hi = len + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pass(ring[stepsFrom(start, dir, mid, n)].y))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// Whether the ring of the piece is worth making partly for its first travel, from a to b: when
// the steps of the outline near its least and greatest heights (the plateaus' points are made) and
// those within the travel's heights take less than half of the ring's points (as the lengths of
// the steps tell them roughly), a level step counting by its ends unless the travel's walks may
// read it. A level travel reads the whole ring.
static bool partlyWorthIt(int32_t count, const PointF* piece, PointF a, PointF b)
{
    if (std::fabs(a.y - b.y) < 0.001f || count < 2)
        return false;
    float least = piece[0].y, greatest = piece[0].y;
    for (int32_t i = 1; i < count; ++i) {
        least = std::min(least, piece[i].y);
        greatest = std::max(greatest, piece[i].y);
    }
    const float top = std::min(a.y, b.y) - 3.0f, bottom = std::max(a.y, b.y) + 3.0f;
    float all = 0, needed = 0;
    for (int32_t i = 0; i < count; ++i) {
        const PointF p = piece[i], q = piece[i + 1 < count ? i + 1 : 0];
        const float points = 0.5f * (std::fabs(q.x - p.x) + std::fabs(q.y - p.y)) + 1.0f;
        const float lo = std::min(p.y, q.y), hi = std::max(p.y, q.y);
        const bool extreme = lo <= least + 0.05f || hi >= greatest - 0.05f;
        const bool crossed = hi >= top && lo <= bottom;
        all += points;
        // A level step (rounding to one height) gets only its ends made unless a travel's walk
        // may read it (within the travel's heights, off the plateaus).
        if (std::fabs(p.y - q.y) < 0.01f)
            needed += crossed && !extreme ? points : 2.0f;
        else if (extreme || crossed)
            needed += points;
    }
    return 2 * needed <= all;
}

// Fills count points with the stand-in of points not made: x not a number, the height y.
static void fillStandIns(PointF* points, int32_t count, float y)
{
    int32_t i = 0;
#if defined(__SSE2__)
    // Four points a step, then two.
    const __m128 standIn = _mm_setr_ps(NAN, y, NAN, y);
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_ps(&points[i].x, standIn);
        _mm_storeu_ps(&points[i + 2].x, standIn);
    }
    if (i + 2 <= count) {
        _mm_storeu_ps(&points[i].x, standIn);
        i += 2;
    }
#endif
    for (; i < count; ++i)
        points[i] = PointF{NAN, y};
}

// Whether the heights y0 and y1, and the points that a resampling's split steps place between
// heights in that range, all round to one hundredth, the one y0 rounds to (its hundredfold to
// *whole). A split point lies between its step's heights but for float error below 5 float steps
// of the greater (below 3e-7 of it, below 5e-5 of it after the hundredfold): with both hundredfolds
// that far, and a hundredth more, inside the same whole number's rounding, all of them round as
// y0 and y1 do. Heights below 10^4 in size.
static bool roundToOneHundredth(float y0, float y1, double* whole)
{
    const double a = 100.0 * y0, b = 100.0 * y1;
    *whole = std::nearbyint(a);
    const double slack = 5e-5 * std::max(std::fabs(y0), std::fabs(y1)) + 0.01;
    return std::fabs(a - *whole) + slack < 0.5 && std::fabs(b - *whole) + slack < 0.5;
}

// Whether a run splits a step whose points all round to one height (not zero, roundToOneHundredth).
// Their x go one way, 0.05 or more apart: of the step's start (the point before the run) and the
// run's points, the least and greatest x are at the ends, so none of the run's points but its last
// is the first of least or greatest x at its height. Its points but the last are then needed only
// where a travel's walk reads them. (The plan keeps coordinates below 10^4 in size.)
static bool levelRunOneHeight(const GeomResampleRun& run)
{
    if (run.count < 3 || !(std::fabs(run.from.y - run.to.y) < 0.01f))
        return false;
    double whole = 0;
    return roundToOneHundredth(run.from.y, run.to.y, &whole) && whole != 0;
}

// The ring made partly: the runs of one point and the last point of every run, the runs that can
// hold a plateau point and the runs that the monotone chains need to be told steady; the others are
// made when a travel reads them (travels read only the heights they cross, and only when both
// chains are monotone). False when the resampling can not be planned.
static bool partialTravelRing(int32_t count, const PointF* piece, FillTravelRing* r)
{
    std::vector<GeomResampleRun> runs;
    const int32_t total = geomResamplePlanClosed(piece, count, 2.0f, 0.1f, &runs);
    if (total < 2)
        return false;
    PointF* ring = static_cast<PointF*>(std::malloc(sizeof(PointF) * total));
    if (!ring)
        return false;
    r->piece = piece;
    r->count = count;
    r->points.reset(ring);
    const size_t runCount = runs.size();
    r->runs.swap(runs);
    r->made.resize(runCount);
    r->runHeights.resize(runCount);
    // The last point of every run (all of a run of one point), rounded at once.
    {
        std::vector<PointF> ends(runCount);
        for (size_t s = 0; s < runCount; ++s) {
            const GeomResampleRun& run = r->runs[s];
            ends[s] = run.last;
            r->made[s] = run.count == 1;
            const float slack = runSlack(run);
            r->runHeights[s] = {std::min(run.from.y, run.to.y) - slack,
                                std::max(run.from.y, run.to.y) + slack};
        }
        fillRoundHundredthsF(ends.data(), static_cast<int32_t>(runCount));
        for (size_t s = 0; s < runCount; ++s) {
            const GeomResampleRun& run = r->runs[s];
            fillStandIns(ring + run.first, run.count - 1, ends[s].y);
            ring[run.first + run.count - 1] = ends[s];
            // A level run whose points round to one height (made 2): its stand-ins have its
            // points' heights.
            if (levelRunOneHeight(run))
                r->made[s] = 2;
        }
    }
    // The ring's last points within 0.01 of its first are dropped (the resampled outline ends with
    // its first point).
    int32_t rc = total;
    while (rc > 1) {
        makeRunAt(*r, rc - 1);
        if (!(std::fabs(ring[rc - 1].x - ring[0].x) < 0.01f && std::fabs(ring[rc - 1].y - ring[0].y) < 0.01f))
            break;
        --rc;
    }
    r->size = rc;
    // The least and greatest height: a run not made whose heights lie more than 0.02 inside those
    // of the points made has none of its points at either after rounding (which moves a height by
    // 0.006 at most); the others are made. The runs from the one holding the last point on are
    // made (above); before them the runs made hold one point, their last.
    float top = ring[0].y, bottom = ring[0].y;
    auto take = [&](int32_t from, int32_t to) {
        for (int32_t i = from; i < std::min(to, rc); ++i) {
            top = std::min(top, ring[i].y);
            bottom = std::max(bottom, ring[i].y);
        }
    };
    for (size_t s = 0; s < runCount; ++s) {
        const GeomResampleRun& run = r->runs[s];
        take(r->made[s] && run.first + run.count >= rc ? run.first : run.first + run.count - 1,
             run.first + run.count);
    }
    // One pass: the heights only move outwards, so a run passed over stays clear of them.
    for (size_t s = 0; s < runCount; ++s) {
        if (!r->made[s] &&
            (r->runHeights[s].least <= top + 0.02f || r->runHeights[s].greatest >= bottom - 0.02f)) {
            makeRun(*r, s);
            take(r->runs[s].first, r->runs[s].first + r->runs[s].count);
        }
    }
    // The plateaus' vertices as ringPlateaus finds them (the first of least and of greatest x of
    // either height), from the points that can lie on them: the last points of the runs, and the
    // points of the runs made whose heights come near either.
    PieceRowInfo& pl = r->plateaus;
    std::memset(&pl, 0, sizeof(pl));
    int tl = -1, tr = -1, bl = -1, br = -1;
    // Point i on a plateau whose first vertices of least and greatest x so far are left and right.
    auto onPlateau = [&](int32_t i, int& left, int& right) {
        if (left < 0)
            left = right = i;
        else if (ring[i].x < ring[left].x)
            left = i;
        else if (ring[i].x > ring[right].x)
            right = i;
    };
    auto visit = [&](int32_t i) {
        const float y = ring[i].y;
        if (y == top)
            onPlateau(i, tl, tr);
        if (y == bottom)
            onPlateau(i, bl, br);
    };
    for (size_t s = 0; s < runCount; ++s) {
        const GeomResampleRun& run = r->runs[s];
        const int32_t last = run.first + run.count - 1;
        if (r->made[s] == 1 && run.count > 1 &&
            (r->runHeights[s].least <= top + 0.02f || r->runHeights[s].greatest >= bottom - 0.02f ||
             last >= rc - 1)) {
            for (int32_t i = run.first; i <= last && i < rc; ++i)
                visit(i);
        } else if (last < rc) {
            visit(last);
        }
    }
    if (tl < 0 || bl < 0)
        return false; // not reached: the points that gave both heights are among those visited
    pl.topLeft = tl;
    pl.topRight = tr;
    pl.bottomLeft = bl;
    pl.bottomRight = br;
    // A run not made inside a chain keeps the chain steady when its heights go the chain's way by
    // far more than the steps' error at every step (its rounded heights then never turn back);
    // the others are made and tested (the stand-ins of a run not made, at the height of its last
    // point, keep the chain as steady as its points do, for a halving).
    auto within = [](int i, int from, int to) {
        return from <= to ? i >= from && i <= to : i >= from || i <= to;
    };
    r->unmade.clear();
    r->unmade.reserve(runCount);
    for (size_t s = 0; s < runCount; ++s) {
        if (r->made[s] == 1)
            continue;
        if (r->made[s] == 2) { // its heights are all there: steady along either chain
            r->unmade.push_back(static_cast<int32_t>(s));
            continue;
        }
        const GeomResampleRun& run = r->runs[s];
        const int dir = within(run.first, bl, tl) ? -1 : within(run.first, tr, br) ? 1 : 0;
        if (dir != 0 && !(dir * (run.to.y - run.from.y) > 4.0f * runSlack(run) * run.count))
            makeRun(*r, s);
        else
            r->unmade.push_back(static_cast<int32_t>(s));
    }
    r->leftMonotone = partialChainMonotone(*r, bl, tl, -1);
    r->rightMonotone = partialChainMonotone(*r, tr, br, 1);
    r->flat = ring[tl].y == ring[bl].y;
    r->finite = true;
    return true;
}

// The ring a travel inside the piece follows: the outline resampled at 2 and rounded to 0.01, with
// its plateaus (the row fields of pl are not used), made partly for its first travel, from a to b,
// when that pays (see partialTravelRing), else whole. False when it cannot be made.
static bool fillTravelRing(int32_t count, const PointF* piece, FillTravelRing* r, PointF a, PointF b,
                           bool whole)
{
    if (!whole && partlyWorthIt(count, piece, a, b) && partialTravelRing(count, piece, r))
        return true;
    *r = FillTravelRing();
    int32_t rc = 0;
    PointF* ring = geomResamplePoints(1, piece, count, 2.0f, 0.1f, 0, &rc);
    if (!ring)
        return false;
    // The heights' bounds are taken while rounding, but for the last few points, which the ring's
    // end may drop as repeats of its start.
    const int32_t bounded = rc - 8;
    FillHeightBounds bounds{0, 0, false};
    fillRoundHundredthsBounds(ring, rc, bounded, &bounds);
    while (rc > 1 && std::fabs(ring[rc - 1].x - ring[0].x) < 0.01f &&
           std::fabs(ring[rc - 1].y - ring[0].y) < 0.01f)
        --rc;
    if (rc < 1) {
        std::free(ring);
        return false;
    }
    const bool known = bounded >= 1 && rc >= bounded;
    for (int32_t i = bounded; known && i < rc; ++i) {
        bounds.finite = bounds.finite && std::isfinite(ring[i].x) && std::isfinite(ring[i].y);
        bounds.least = std::min(bounds.least, ring[i].y);
        bounds.greatest = std::max(bounds.greatest, ring[i].y);
    }
    r->piece = piece;
    r->count = count;
    r->points.reset(ring);
    r->size = rc;
    const bool finite = ringPlateaus(rc, ring, &r->plateaus, known ? &bounds : nullptr);
    const PieceRowInfo& pl = r->plateaus;
    r->leftMonotone = finite && chainMonotone(ring, rc, pl.bottomLeft, pl.topLeft, -1);
    r->rightMonotone = finite && chainMonotone(ring, rc, pl.topRight, pl.bottomRight, 1);
    r->flat = finite && ring[pl.topLeft].y == ring[pl.bottomLeft].y;
    r->finite = finite;
    return true;
}

// Whether a travel from `from` to `to` crosses a piece whose ring would be flat and finds no point on
// it: the travel is then its two ends, and the ring need not be made. A flat ring has no point
// inside for a travel at one height (as fillTravelAlong tells it), and its walks give no point to
// another travel unless the ring's height lies strictly between the travel's ends.
// The ring is flat when all of the piece's heights, below 10^4 in size, round to one hundredth
// (roundToOneHundredth of the least and the greatest): its points lie between those heights but
// for the float error of the steps that split an edge. Coordinates below 10^6 in size keep the
// ring's points finite.
static bool travelMissesFlatRing(int32_t count, const PointF* piece, PointF from, PointF to)
{
    // (Heights more than 0.01 apart never round to one hundredth: most pieces are told at once,
    // by a vertex across the outline from the first, as a piece's first vertices often lie on a
    // plateau.)
    if (count < 2 || !(std::fabs(piece[count / 2].y - piece[0].y) <= 0.01f))
        return false;
    const float first = piece[0].y;
    float least = first, greatest = first;
    for (int32_t i = 0; i < count; ++i) {
        if (!(std::fabs(piece[i].y - first) <= 0.01f) || !(std::fabs(piece[i].x) < 1e6f) ||
            !(std::fabs(piece[i].y) < 1e4f))
            return false;
        least = std::min(least, piece[i].y);
        greatest = std::max(greatest, piece[i].y);
    }
    double whole = 0;
    if (!roundToOneHundredth(least, greatest, &whole))
        return false;
    if (std::fabs(from.y - to.y) < 0.001f)
        return true;
    if (!std::isfinite(from.y) || !std::isfinite(to.y))
        return false;
    // The ring's height, rounded as its points are.
    PointF height = piece[0];
    fillRoundHundredthsF(&height, 1);
    return !(height.y > std::min(from.y, to.y) && height.y < std::max(from.y, to.y));
}

// The travel points of fillTravelInPiece, before they are written to the caller's buffer.
static std::vector<PointF> fillTravelInPiece(int32_t count, const PointF* piece, const PointF* from,
                                             const PointF* to, float fraction, bool whole)
{
    if (count < 2 || !piece || !from || !to)
        return {};
    if (!whole && travelMissesFlatRing(count, piece, *from, *to))
        return std::vector<PointF>{*from, *to};
    FillTravelRing r;
    if (!fillTravelRing(count, piece, &r, *from, *to, whole))
        return {};
    readyForTravel(r, *from, *to);
    return fillTravelAlong(r, *from, *to, fraction);
}

// The stable sort of w by before, when w is made of two runs, w[0, split) and w[split, end), each
// in order or in strictly reversed order after its first point (w[0]) or before its last one
// (w[end - 1]), heights all numbers: each run put in order and the two merged (equal points keep
// their order: a reversed run holds none). False, with w unchanged, for any other w.
template <class Before> static bool mergeSortedRuns(std::vector<PointF>& w, size_t split, Before before)
{
    const size_t n = w.size();
    if (split < 1 || split >= n)
        return false;
    // Whether w[from, to) is in order (1), in strictly reversed order (-1), or neither (0); a
    // height among them that is not a number marks w bad (the two runs and the ends cover it).
    bool bad = std::isnan(w[0].y) || std::isnan(w[n - 1].y);
    auto order = [&](size_t from, size_t to) {
        bool ordered = true, reversed = true, nan = std::isnan(w[from].y);
        for (size_t k = from + 1; k < to; ++k) {
            const bool back = before(w[k], w[k - 1]);
            ordered &= !back;
            reversed &= back;
            nan |= std::isnan(w[k].y);
        }
        bad |= nan;
        return ordered ? 1 : (reversed ? -1 : 0);
    };
    const int first = order(1, split), second = order(split, n - 1);
    if (bad || first == 0 || second == 0)
        return false;
    if (first < 0)
        std::reverse(w.begin() + 1, w.begin() + split);
    if (second < 0)
        std::reverse(w.begin() + split, w.end() - 1);
    // Each run is now in order but for its step from w[0] or to w[n - 1] (a run put in order
    // from strictly reversed order is in order): those two steps are all that is left to test.
    if ((split >= 2 && before(w[1], w[0])) || (n - split >= 2 && before(w[n - 1], w[n - 2]))) {
        if (first < 0)
            std::reverse(w.begin() + 1, w.begin() + split);
        if (second < 0)
            std::reverse(w.begin() + split, w.end() - 1);
        return false;
    }
    std::vector<PointF> merged;
    merged.reserve(n);
    std::merge(w.begin(), w.begin() + split, w.begin() + split, w.end(), std::back_inserter(merged), before);
    w.swap(merged);
    return true;
}

// The run of vertices level with ring[i] (heights within 0.001) that a walk passes over from i:
// each step goes to the next vertex while it is level, is not stop and fewer than n steps (s counts
// them) are taken. j ends at the run's last vertex, best at its first vertex of greatest x
// (greatest) or of least x. In a ring of finite numbers, four steps that do not wrap round and reach
// neither stop nor the step limit are taken at once.
static inline void levelRun(const PointF* ring, int n, int i, int stop, bool greatest, bool finite, int& s,
                            int& j, int& best)
{
    best = i;
    j = i;
    // Most runs are short: the first steps one by one.
    auto oneStep = [&]() {
        if (!(s < n && std::fabs(ring[wrapNext(j, n)].y - ring[i].y) <= 0.001f && wrapNext(j, n) != stop))
            return false;
        j = wrapNext(j, n);
        ++s;
        if (greatest ? ring[j].x > ring[best].x : ring[j].x < ring[best].x)
            best = j;
        return true;
    };
    for (int k = 0; k < 4; ++k)
        if (!oneStep())
            return;
#if defined(__SSE2__)
    if (finite) {
        const __m128 level = _mm_set1_ps(ring[i].y), tolerance = _mm_set1_ps(0.001f);
        const __m128 sign = _mm_set1_ps(-0.0f);
        while (j + 4 < n && s + 4 <= n && !(stop > j && stop <= j + 4)) {
            const __m128 p01 = _mm_loadu_ps(&ring[j + 1].x), p23 = _mm_loadu_ps(&ring[j + 3].x);
            const __m128 ys = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 off = _mm_andnot_ps(sign, _mm_sub_ps(ys, level));
            if (_mm_movemask_ps(_mm_cmple_ps(off, tolerance)) != 15)
                break;
            // The first of the four at the greatest (least) x replaces best when beyond it: the same
            // vertex as comparing them one by one, the numbers being finite.
            const __m128 xs = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0));
            __m128 m = greatest ? _mm_max_ps(xs, _mm_shuffle_ps(xs, xs, _MM_SHUFFLE(2, 3, 0, 1)))
                                : _mm_min_ps(xs, _mm_shuffle_ps(xs, xs, _MM_SHUFFLE(2, 3, 0, 1)));
            m = greatest ? _mm_max_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 3, 2)))
                         : _mm_min_ps(m, _mm_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 3, 2)));
            const float extreme = _mm_cvtss_f32(m);
            if (greatest ? extreme > ring[best].x : extreme < ring[best].x) {
                const int at = _mm_movemask_ps(_mm_cmpeq_ps(xs, m));
                best = j + 1 + __builtin_ctz(static_cast<unsigned>(at));
            }
            j += 4;
            s += 4;
        }
    }
#endif
    while (oneStep()) {
    }
}

// Makes what a travel from a to b reads of a partial ring. A level travel's inside test and the
// walks down a chain that is not monotone read all of it. Otherwise the walks read the points
// between the travel's heights and the next point past them (no farther than 2.2 in height: no
// step of the ring is longer): the runs that may hold a point within 3 of the travel's heights are
// made. The halving of the chains reads points anywhere: a run not made lies wholly above or
// below those heights, so the stand-ins of its points, at the height of its last point, answer as
// its points would.
static void readyForTravel(FillTravelRing& r, PointF a, PointF b)
{
    if (!r.partial())
        return;
    if (std::fabs(a.y - b.y) < 0.001f || !r.leftMonotone || !r.rightMonotone)
        makeWhole(r);
    else
        makeBand(r, std::min(a.y, b.y) - 3.0f, std::max(a.y, b.y) + 3.0f);
}

static std::vector<PointF> fillTravelAlong(const FillTravelRing& r, PointF from, PointF to, float fraction)
{
    const PointF* ring = r.points.get();
    const int rc = r.size;
    const PieceRowInfo& pl = r.plateaus;
    std::vector<PointF> w;
    const PointF A = from, B = to;
    w.push_back(A);
    if (std::fabs(A.y - B.y) < 0.001f) {
        const float height = ring[pl.bottomLeft].y - ring[pl.topLeft].y;
        const float h = std::min(height / 5, std::fabs(A.x - B.x) / 3);
        PointF M{(A.x + B.x) / 2, A.y + h};
        // A flat ring has no point inside; with no rise (h zero) the point below is the one above.
        if (r.flat) {
        } else if (fillPointInPiece(rc, ring, &M)) {
            w.push_back(M);
        } else if (h != 0) {
            M.y = A.y - h;
            if (fillPointInPiece(rc, ring, &M))
                w.push_back(M);
        }
        w.push_back(B);
    } else {
        // About a point for each point of the ring at most, and the ends: room at once instead of
        // growing (room left untouched costs nothing; a very large ring grows as before).
        w.reserve(static_cast<size_t>(std::min(rc, 1 << 12)) + 2);
        const bool aUpper = A.y < B.y;
        const PointF U = aUpper ? A : B, D = aUpper ? B : A;
        const float h = aUpper ? 1 - fraction : fraction;
        const int n = rc;
        // Other chain's x at height y, with a cursor moving monotonically (by decreasing index).
        // When its chain is monotone (len, the steps from the start to stop, not negative), its
        // first question halves the chain for the step where the walk would find the height:
        // before it every step has both ends on the start's side of the height.
        struct Cursor {
            const PointF* r;
            int n, stop, i;
            int len;
            bool falling; // heights go down along the walk
            float fillOtherChainX(float y)
            {
                if (len >= 0) {
                    const int k = falling ? firstPassing(r, n, i, -1, len, [y](float h) { return h <= y; })
                                          : firstPassing(r, n, i, -1, len, [y](float h) { return h >= y; });
                    if (k >= 1 && k <= len)
                        i = stepsFrom(i, -1, k - 1, n);
                    len = -1;
                }
                // The step's start and its height's difference carried to the next step.
                PointF a = r[i];
                float above = a.y - y;
                for (int s = 0; s < n; ++s) {
                    const int j = i > 0 ? i - 1 : n - 1;
                    const PointF b = r[j];
                    const float below = b.y - y;
                    if (above * below <= 0.0f) {
                        if (std::fabs(b.y - a.y) < 0.001f)
                            return a.x;
                        return a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
                    }
                    if (i == stop)
                        break;
                    i = j;
                    a = b;
                    above = below;
                }
                return r[i].x;
            }
        };
        auto level = [&](float X1, float X2, float y, float& PL, float& PR) {
            const float width = PR - PL;
            float nl, nr;
            if (X1 > PL && X1 + width < X2) {
                nl = X1, nr = X1 + width;
            } else if (X2 < PR && X2 - width > X1) {
                nl = X2 - width, nr = X2;
            } else if (X1 < PL && X2 > PR) {
                const float grow = std::min(PL - X1, X2 - PR);
                nl = PL - grow, nr = PR + grow;
            } else {
                nl = X1, nr = X2;
            }
            PL = nl;
            PR = nr;
            w.push_back(PointF{(1 - h) * nl + h * nr, y});
        };
        // Left chain upwards from the bottom plateau's left vertex (increasing index).
        {
            float PL = -3.4028235e37f, PR = 3.4028235e37f;
            const int rightSteps = r.rightMonotone ? (pl.bottomRight - pl.topRight + n) % n : -1;
            Cursor right{ring, n, pl.topRight, pl.bottomRight, rightSteps, true};
            int i = pl.bottomLeft;
            // On a monotone chain the walk starts at the first vertex below D's height (the ones
            // before it give no point; the walk would start a run of equal heights there too),
            // and is left out when no vertex before the top plateau is.
            bool walk = true;
            if (r.leftMonotone) {
                const int len = (pl.topLeft - pl.bottomLeft + n) % n;
                const int k =
                    firstPassing(ring, n, pl.bottomLeft, 1, len - 1, [&](float y) { return y < D.y; });
                walk = k < len;
                i = stepsFrom(pl.bottomLeft, 1, std::min(k, len - 1), n);
            }
            for (int s = 0; walk && s < n && ring[i].y > U.y; ++s) {
                int best, j;
                levelRun(ring, n, i, pl.topLeft, true, r.finite, s, j, best);
                if (ring[best].y < D.y)
                    level(ring[best].x, right.fillOtherChainX(ring[best].y), ring[best].y, PL, PR);
                if (j == pl.topLeft || wrapNext(j, n) == pl.topLeft)
                    break;
                i = wrapNext(j, n);
            }
        }
        const size_t leftEnd = w.size();
        // Right chain downwards from the top plateau's right vertex (increasing index).
        {
            float PL = -3.4028235e37f, PR = 3.4028235e37f;
            const int leftSteps = r.leftMonotone ? (pl.topLeft - pl.bottomLeft + n) % n : -1;
            Cursor left{ring, n, pl.bottomLeft, pl.topLeft, leftSteps, false};
            int i = pl.topRight;
            // As on the left: from the first vertex above U's height.
            bool walk = true;
            if (r.rightMonotone) {
                const int len = (pl.bottomRight - pl.topRight + n) % n;
                const int k =
                    firstPassing(ring, n, pl.topRight, 1, len - 1, [&](float y) { return y > U.y; });
                walk = k < len;
                i = stepsFrom(pl.topRight, 1, std::min(k, len - 1), n);
            }
            for (int s = 0; walk && s < n && ring[i].y < D.y; ++s) {
                int best, j;
                levelRun(ring, n, i, pl.bottomRight, false, r.finite, s, j, best);
                if (ring[best].y > U.y)
                    level(left.fillOtherChainX(ring[best].y), ring[best].x, ring[best].y, PL, PR);
                if (j == pl.bottomRight || wrapNext(j, n) == pl.bottomRight)
                    break;
                i = wrapNext(j, n);
            }
        }
        w.push_back(B);
        // By height from A to B (one order or the other, each a plain comparison).
        auto sortBy = [&](auto before) {
            if (!mergeSortedRuns(w, leftEnd, before))
                std::stable_sort(w.begin(), w.end(), before);
        };
        if (aUpper)
            sortBy([](const PointF& p, const PointF& q) { return p.y < q.y; });
        else
            sortBy([](const PointF& p, const PointF& q) { return p.y > q.y; });
    }
    return w;
}

// Writes the travel of fillTravelInPiece to out.
static int32_t writeTravel(const std::vector<PointF>& w, PointF* out)
{
    int written = 0;
    for (const PointF& p : w) {
        if (fillRoomFrom(out + written) <= 0) {
            fillSetFull();
            break;
        }
        out[written++] = p;
    }
    return written;
}

int32_t fillTravelInPiece(int32_t count, const PointF* piece, const PointF* from, const PointF* to,
                          float fraction, PointF* out)
{
    return out ? writeTravel(fillTravelInPiece(count, piece, from, to, fraction, false), out) : 0;
}

int32_t fillTravelInPieceWholeRing(int32_t count, const PointF* piece, const PointF* from, const PointF* to,
                                   float fraction, PointF* out)
{
    return out ? writeTravel(fillTravelInPiece(count, piece, from, to, fraction, true), out) : 0;
}

int32_t fillTravelsInPiece(int32_t count, const PointF* piece, int32_t travels, const PointF* ends,
                           float fraction, int32_t room, PointF* out, int32_t* counts)
{
    if (count < 2 || !piece || !ends || !out || !counts || room < 0)
        return 0;
    FillTravelRing r;
    bool made = false;
    for (int32_t k = 0; k < travels; ++k) {
        const PointF from = ends[2 * k], to = ends[2 * k + 1];
        std::vector<PointF> w;
        if (!made && travelMissesFlatRing(count, piece, from, to)) {
            w = {from, to};
        } else {
            if (!made && !fillTravelRing(count, piece, &r, from, to, false))
                return k;
            made = true;
            readyForTravel(r, from, to);
            w = fillTravelAlong(r, from, to, fraction);
        }
        w.resize(std::min(w.size(), static_cast<size_t>(room)));
        counts[k] = writeTravel(w, out + static_cast<size_t>(k) * room);
    }
    return travels;
}

void fillSplitPieceAtRow(int32_t count, const PointF* piece, float y, float w, int32_t* upperCount,
                         PointF* upper, int32_t* lowerCount, PointF* lower)
{
    *upperCount = 0;
    *lowerCount = 0;
    if (count < 1 || !piece)
        return;
    float minY = piece[0].y, maxY = piece[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, piece[i].y);
        maxY = std::max(maxY, piece[i].y);
    }
    auto clip = [&](float line, bool keepAbove, PointF* out) {
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const PointF a = piece[i], b = piece[wrapNext(i, count)];
            const bool aIn = keepAbove ? a.y <= line + 0.001f : a.y >= line - 0.001f;
            if (aIn)
                out[n++] = a;
            const bool aStrictIn = keepAbove ? a.y < line - 0.001f : a.y > line + 0.001f;
            const bool aStrictOut = keepAbove ? a.y > line + 0.001f : a.y < line - 0.001f;
            const bool bStrictIn = keepAbove ? b.y < line - 0.001f : b.y > line + 0.001f;
            const bool bStrictOut = keepAbove ? b.y > line + 0.001f : b.y < line - 0.001f;
            if ((aStrictIn && bStrictOut) || (aStrictOut && bStrictIn)) {
                const float t = (line - a.y) / (b.y - a.y);
                out[n++] = PointF{a.x + t * (b.x - a.x), line};
            }
        }
        return n;
    };
    const float y1 = y - w / 2, y2 = y + w / 2;
    if (y1 < minY + 0.001f) {
        std::memcpy(upper, piece, sizeof(PointF) * count);
        *upperCount = count;
        return;
    }
    *upperCount = clip(y1, true, upper);
    if (!(y2 <= maxY - 0.001f)) {
        std::memcpy(lower, piece, sizeof(PointF) * count);
        *lowerCount = count;
        *upperCount = 0;
        return;
    }
    *lowerCount = clip(y2, false, lower);
}

int32_t fillPointInPiece(int32_t count, const PointF* outline, const PointF* point)
{
    if (count < 2 || !outline || !point)
        return 0;
    // A vertex lies above the point's height (farther than 0.001), below it, or level with it; an
    // edge from above to below or back crosses the height, left or right of the point.
    const float y = point->y, above = y + 0.001f, below = y - 0.001f;
    int left = 0, right = 0;
    auto cross = [&](int i) {
        const PointF a = outline[i], b = outline[wrapNext(i, count)];
        const float x = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
        if (x < point->x)
            ++left;
        else
            ++right;
    };
    // The vertices' sides by runs of 60 (a bit each, and one bit more for the vertex after the
    // run), then the edges that cross, by their bits.
    constexpr int kRun = 60;
    for (int base = 0; base < count; base += kRun) {
        const int m = std::min(kRun, count - base);
        uint64_t up = 0, down = 0;
        int k = 0;
#if defined(__SSE2__)
        const __m128 hi = _mm_set1_ps(above), lo = _mm_set1_ps(below);
        for (; k + 4 <= m; k += 4) {
            const __m128 p01 = _mm_loadu_ps(&outline[base + k].x),
                         p23 = _mm_loadu_ps(&outline[base + k + 2].x);
            const __m128 ys = _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1));
            up |= static_cast<uint64_t>(_mm_movemask_ps(_mm_cmpgt_ps(ys, hi))) << k;
            down |= static_cast<uint64_t>(_mm_movemask_ps(_mm_cmplt_ps(ys, lo))) << k;
        }
#endif
        for (; k <= m; ++k) {
            const float vy = outline[(base + k) % count].y;
            up |= static_cast<uint64_t>(vy > above) << k;
            down |= static_cast<uint64_t>(vy < below) << k;
        }
        uint64_t crossing = ((up & (down >> 1)) | (down & (up >> 1))) & ((uint64_t{1} << m) - 1);
        while (crossing) {
            int bit = 0;
            while (!(crossing >> bit & 1))
                ++bit;
            crossing &= crossing - 1;
            cross(base + bit);
        }
    }
    return (left % 2 == 1 && right % 2 == 1) ? 1 : 0;
}

int32_t fillSubdivide(PointF** points, int32_t count, float length)
{
    if (!points || !*points || count < 2 || !std::isfinite(length) || !(length > 0.01f))
        return count;
    std::vector<PointF> r;
    const PointF* p = *points;
    r.push_back(p[0]);
    for (int i = 1; i < count; ++i) {
        fillCutStitch(p[i - 1], p[i], length, [&](PointF q) { r.push_back(q); });
        r.push_back(p[i]);
    }
    PointF* grown = static_cast<PointF*>(std::realloc(*points, sizeof(PointF) * r.size()));
    if (!grown)
        return count;
    std::memcpy(grown, r.data(), sizeof(PointF) * r.size());
    *points = grown;
    return static_cast<int32_t>(r.size());
}

namespace
{

int fillSide(PointF p, PointF q, PointF r)
{
    const double cross =
        static_cast<double>(q.x - p.x) * (r.y - p.y) - static_cast<double>(q.y - p.y) * (r.x - p.x);
    if (cross > 0)
        return 1;
    if (cross < 0)
        return -1;
    const double dot =
        static_cast<double>(r.x - p.x) * (q.x - p.x) + static_cast<double>(r.y - p.y) * (q.y - p.y);
    if (dot < 0)
        return -1;
    const double len2 =
        static_cast<double>(q.x - p.x) * (q.x - p.x) + static_cast<double>(q.y - p.y) * (q.y - p.y);
    return dot <= len2 ? 0 : 1;
}

bool fillSegmentsCross(PointF a, PointF b, PointF c, PointF d)
{
    return fillSide(a, b, c) * fillSide(a, b, d) < 0 && fillSide(c, d, a) * fillSide(c, d, b) < 0;
}

// A step of the travel no longer than twice the travel length, or rising or falling no more than
// the travel length.
bool stepShortEnough(PointF a, PointF b, float T)
{
    // The square tells a length surely below twice the travel length, or surely above it (then
    // not equal to it either).
    const int against = fillLengthAgainst(b.x - a.x, b.y - a.y, 2 * T);
    if (against < 0)
        return true;
    if (against == 0 && std::hypot(b.x - a.x, b.y - a.y) <= 2 * T)
        return true;
    return std::fabs(b.y - a.y) <= T;
}

// The point at t of the step from a along (ex, ey).
PointF stepPoint(PointF a, double ex, double ey, double t)
{
    return PointF{static_cast<float>(a.x + t * ex), static_cast<float>(a.y + t * ey)};
}

// Whether the straight step a-b keeps inside the outline. near(box, visit) calls visit with every
// edge whose box meets the box, by rising index, until visit asks to stop.
template <class Near>
bool stepInside(PointF a, PointF b, const GeomEdgeIndex& edges, std::vector<double>& meets, Near near)
{
    const PointF* outline = edges.points;
    const int n = edges.count;
    const float minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const float minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    // Places where the segment meets the outline (crossing, or touching at a vertex); the parts
    // between them must lie inside: a segment from the outline to an outline vertex, or through
    // two vertices, crosses no edge properly, yet may run outside or through a hole. Only edges
    // whose box meets the segment's can meet it.
    // (meets holds the places met between the ends, 0 and 1.)
    meets.clear();
    const double ex = b.x - a.x, ey = b.y - a.y;
    bool crossed = false;
    near(RectF{minX, minY, maxX, maxY}, [&](int32_t i) {
        const PointF c = outline[i], d = outline[wrapNext(i, n)];
        if (fillSegmentsCross(a, b, c, d)) {
            crossed = true;
            return true;
        }
        const double fx = d.x - c.x, fy = d.y - c.y;
        const double den = ex * fy - ey * fx;
        if (std::fabs(den) < 1e-12)
            return false;
        const double tn = (c.x - a.x) * fy - (c.y - a.y) * fx;
        const double un = (c.x - a.x) * ey - (c.y - a.y) * ex;
        // Most edges near a step meet its line well off the step, or the step meets theirs well
        // off the edge: when the products tell t = tn / den or u = un / den outside the ranges
        // below by far more than their rounding, the divisions (whose latency the walk would wait
        // for) are left out. (A number that is not one fails these tests and is divided.)
        const double size = std::fabs(den), ts = den > 0 ? tn : -tn, us = den > 0 ? un : -un;
        if ((ts <= 0.5e-6 * size) | (ts >= (1 - 0.5e-6) * size) | (us < -2e-6 * size) |
            (us > (1 + 2e-6) * size))
            return false;
        const double t = tn / den;
        const double u = un / den;
        if (t > 1e-6 && t < 1 - 1e-6 && u >= -1e-6 && u <= 1 + 1e-6)
            meets.push_back(t);
        return false;
    });
    if (crossed)
        return false;
    // Whether the part of the step from `from` to `to` lies inside.
    auto partInside = [&](double from, double to) {
        if (to - from < 1e-6)
            return true;
        const PointF m = stepPoint(a, ex, ey, (from + to) / 2);
        if (geomEdgeIndexInside(edges, m.x, m.y))
            return true;
        // Outside, but it may run along the outline: the nearest edge decides (edges far from m
        // cannot be within 0.05 of it).
        float nearest = 3.0e38f;
        geomEdgeIndexNear(edges, m, 0.05, [&](int32_t i) {
            nearest = std::min(nearest, geomPointSegmentDistance(outline[i], outline[wrapNext(i, n)], m));
            return !(nearest > 0.05f);
        });
        return !(nearest > 0.05f);
    };
    // (Most steps meet nothing: one part.)
    if (meets.empty())
        return partInside(0.0, 1.0);
    std::sort(meets.begin(), meets.end());
    double from = 0.0;
    for (const double t : meets) {
        if (!partInside(from, t))
            return false;
        from = t;
    }
    return partInside(from, 1.0);
}

// An edge that the inside test skips although it spans an x: narrower than 0.01, not vertical.
bool skippedByInsideTest(PointF p, PointF q)
{
    return p.x != q.x && std::fabs(q.x - p.x) <= 0.01;
}

// A square around a point of the travel (a) that no edge of the outline comes into, drawn in by a
// margin: every edge lies farther than the margin from every point of the square, far more than
// the single-precision error of the inside test and of the segment questions near the outline's
// coordinates. A step from a to a point of the square then meets no edge (no edge box meets the
// step's box), so it keeps inside exactly when its midpoint is inside (an outside midpoint is not
// near the outline either). The inside test answers as the exact crossing count does for every
// point that far from the outline, but for the edges it skips (narrow in x): when none of them
// spans an x of the square, its answer is the same over the whole square (no edge between), and
// a's answer is every step's answer (the square is settled).
struct ClearSquare {
    PointF a{0, 0};
    double half = -1;
    bool settled = false;
    int inside = -1; // a's inside answer once asked
    bool holds(PointF q) const
    {
        return std::fabs(static_cast<double>(q.x) - a.x) <= half &&
               std::fabs(static_cast<double>(q.y) - a.y) <= half;
    }
    // Whether the step from a to q, a point of the square, keeps inside.
    bool stepInside(PointF q, const GeomEdgeIndex& edges)
    {
        if (settled) {
            if (inside < 0)
                inside = geomEdgeIndexInside(edges, a.x, a.y) != 0;
            return inside != 0;
        }
        const PointF m = stepPoint(a, q.x - a.x, q.y - a.y, 0.5);
        return geomEdgeIndexInside(edges, m.x, m.y) != 0;
    }
};

// skipped: the x ranges (least, greatest) of the edges the inside test skips.
ClearSquare clearSquareAround(PointF a, float T, const GeomEdgeIndex& edges,
                              const std::vector<std::pair<float, float>>& skipped)
{
    ClearSquare c;
    c.a = a;
    if (!std::isfinite(edges.reach) || !std::isfinite(a.x) || !std::isfinite(a.y) || !(T > 0) || !(T < 1e5f))
        return c;
    const double margin = 1.0 + 1e-4 * (edges.reach + std::fabs(a.x) + std::fabs(a.y) + 2.0 * T);
    const double reach = 2.0 * T + margin;
    const RectF box{static_cast<float>(a.x - reach), static_cast<float>(a.y - reach),
                    static_cast<float>(a.x + reach), static_cast<float>(a.y + reach)};
    // The edges whose boxes do not meet the box lie outside it; the others' boxes keep their gap
    // from a along x or along y (a gap that is not a number leaves no square).
    double half =
        std::min(std::min(a.x - static_cast<double>(box.left), box.right - static_cast<double>(a.x)),
                 std::min(a.y - static_cast<double>(box.top), box.bottom - static_cast<double>(a.y)));
    const PointF* v = edges.points;
    const int n = edges.count;
    geomEdgeIndexInBox(edges, box, [&](int32_t i) {
        const PointF p = v[i], q = v[wrapNext(i, n)];
        const double gap = std::max(std::max(std::min(p.x, q.x) - static_cast<double>(a.x),
                                             static_cast<double>(a.x) - std::max(p.x, q.x)),
                                    std::max(std::min(p.y, q.y) - static_cast<double>(a.y),
                                             static_cast<double>(a.y) - std::max(p.y, q.y)));
        if (!(gap >= half))
            half = std::isnan(gap) ? -1.0 : gap;
        return !(half > margin);
    });
    if (!(half > margin))
        return c;
    c.half = half - margin;
    c.settled = true;
    for (const std::pair<float, float>& r : skipped)
        if (!(r.second < a.x - half || r.first > a.x + half))
            c.settled = false;
    return c;
}

// A travel of at most this many points asks few questions of the outline's edges.
constexpr int32_t kShortTravel = 24;

// The outline as the travel's simplification sees it: its edges that come within reach of the
// travel in x (the travel's points, 2 * T and the clear squares' margins, and more), in their
// order, and each run of other edges, which lies wholly left or wholly right of that reach (a run
// that went from one side to the other would cross it), replaced by one edge from its first point
// to its last. The inside test counts the edges that span a point's x, the box questions ask of
// boxes within that reach: for the travel's points, steps and squares both give the same answers
// as the whole outline. False (near left empty) when it would keep much of the outline (the
// index of what it keeps is then not much quicker to build, and slower to ask), or for numbers
// that are not finite. When true, *outlineReach gets the whole outline's reach (geomPointsReach).
bool outlineNearTravel(const PointF* points, int32_t count, float T, const PointF* outline,
                       int32_t outlineCount, std::vector<PointF>& near, double* outlineReach)
{
    near.clear();
    if (outlineCount < 100 || !std::isfinite(T) || !(T > 0) || !(T < 1e5f))
        return false;
    // First looks at the travel's ends, then at every eighth point of the travel, against every
    // sixteenth point of the outline: a travel whose reach spans half the outline's width keeps
    // most of it.
    float least = outline[0].x, greatest = outline[0].x;
    for (int32_t i = 16; i < outlineCount; i += 16) {
        least = std::min(least, outline[i].x);
        greatest = std::max(greatest, outline[i].x);
    }
    const float width = greatest - least;
    float left = std::min(points[0].x, points[count - 1].x),
          right = std::max(points[0].x, points[count - 1].x);
    if (!(2 * (right - left + 4 * T + 20) < width))
        return false;
    for (int32_t i = 8; i < count; i += 8) {
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
    }
    if (!(2 * (right - left + 4 * T + 20) < width))
        return false;
    float far = 0;
    int32_t i = 0;
#if defined(__SSE2__)
    {
        // Two points a step: their x in lanes 0 and 2; a coordinate that is not a number is
        // marked apart.
        const __m128 sign = _mm_set1_ps(-0.0f);
        __m128 lo = _mm_set1_ps(left), hi = _mm_set1_ps(right), size = _mm_setzero_ps(), bad = size;
        for (; i + 2 <= count; i += 2) {
            const __m128 v = _mm_loadu_ps(&points[i].x);
            lo = _mm_min_ps(lo, v);
            hi = _mm_max_ps(hi, v);
            size = _mm_max_ps(size, _mm_andnot_ps(sign, v));
            bad = _mm_or_ps(bad, _mm_cmpunord_ps(v, v));
        }
        if (_mm_movemask_ps(bad) != 0)
            return false;
        alignas(16) float l[4], h[4], z[4];
        _mm_store_ps(l, lo);
        _mm_store_ps(h, hi);
        _mm_store_ps(z, size);
        left = std::min(l[0], l[2]);
        right = std::max(h[0], h[2]);
        far = std::max(std::max(z[0], z[1]), std::max(z[2], z[3]));
    }
#endif
    for (; i < count; ++i) {
        if (std::isnan(points[i].x) || std::isnan(points[i].y))
            return false;
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        far = std::max(far, std::max(std::fabs(points[i].x), std::fabs(points[i].y)));
    }
    const double margin = 2.0 * T + 10.0 + 2e-3 * (2.0 * far + 2.0 * T);
    if (!std::isfinite(margin) || !(2 * (right - left + 2 * margin) < width))
        return false;
    const double reach = geomPointsReach(outline, outlineCount);
    if (!std::isfinite(reach))
        return false;
    const double lo = left - (margin + 1e-3 * reach), hi = right + (margin + 1e-3 * reach);
    auto within = [&](int32_t edge) {
        const PointF p = outline[edge], q = outline[wrapNext(edge, outlineCount)];
        return !(std::max(p.x, q.x) < lo || std::min(p.x, q.x) > hi);
    };
    // A point is kept when an edge from or to it is within reach.
    near.reserve(outlineCount / 2 + 1);
    bool before = within(outlineCount - 1);
    for (int32_t i = 0; i < outlineCount; ++i) {
        const bool after = within(i);
        if (before || after) {
            near.push_back(outline[i]);
            if (2 * near.size() > static_cast<size_t>(outlineCount))
                break;
        }
        before = after;
    }
    if (near.size() < 3 || 2 * near.size() > static_cast<size_t>(outlineCount)) {
        near.clear();
        return false;
    }
    *outlineReach = reach;
    return true;
}

// Indexes the outline for the travel's simplification: the edges' boxes alone for a short travel,
// the part near the travel when that is small (near holds its points), else the whole outline.
[[gnu::noinline]] void indexForTravel(GeomEdgeIndex* own, std::vector<PointF>& near, const PointF* points,
                                      int32_t count, float T, const PointF* outline, int32_t outlineCount)
{
    if (count <= kShortTravel && geomEdgeIndexBuildBoxes(own, outline, outlineCount))
        return;
    double reach = 0;
    if (outlineNearTravel(points, count, T, outline, outlineCount, near, &reach)) {
        geomEdgeIndexBuild(own, near.data(), static_cast<int32_t>(near.size()));
        // The margins that the index and the clear squares take from the coordinates' size stay
        // those of the whole outline.
        own->reach = reach;
    } else {
        geomEdgeIndexBuild(own, outline, outlineCount);
    }
}

// What the travel's simplification works in: kept from one travel to the next for their room.
struct TravelScratch {
    GeomEdgeIndex own;
    std::vector<PointF> near;
    std::vector<double> meets;
    std::vector<std::pair<float, float>> skipped;
    std::vector<int32_t> listed;
    std::vector<float> listedBoxes;
};

} // namespace

int32_t fillSimplifyTravel(PointF* points, int32_t count, float length, const PointF* outline,
                           int32_t outlineCount)
{
    if (!points || count < 2 || !outline || outlineCount < 2)
        return count;
    if (count >= 3) {
        // The outline of a travel within one piece is often the piece whose rows were just laid,
        // already indexed (an index asks of its own copy of the same points). The index and the
        // lists below keep their room from one travel to the next (a generation simplifies
        // hundreds of travels, each over an outline of its own).
        // The lists that the walk below reads and grows (meets, skipped, listed) are moved into
        // locals while they are used, so that their pointers may stay in registers, and moved back
        // at the end; the index and the near points stay in the scratch, used through references.
        static TravelScratch scratch;
        GeomEdgeIndex& own = scratch.own;
        std::vector<PointF>& near = scratch.near;
        const GeomEdgeIndex* laid = fillPieceEdgesFor(outline, outlineCount);
        if (!laid)
            indexForTravel(&own, near, points, count, length, outline, outlineCount);
        const GeomEdgeIndex& edges = laid ? *laid : own;
        std::vector<double> meets = std::move(scratch.meets);
        // Steps into the clear square around their start are settled without the edges.
        // The edges of the indexed outline: those of a reduced outline span the same x near the
        // travel, where the squares lie.
        std::vector<std::pair<float, float>> skipped = std::move(scratch.skipped);
        skipped.clear();
        for (int k = 0; k < edges.count; ++k) {
            const PointF c = edges.points[k], d = edges.points[wrapNext(k, edges.count)];
            if (skippedByInsideTest(c, d))
                skipped.emplace_back(std::min(c.x, d.x), std::max(c.x, d.x));
        }
        // The edges whose boxes meet the box of all the steps tried from a point, asked for once:
        // each step's edges are those of them whose boxes meet its own box, in the same order as
        // the index gives them (an index without boxes is asked each time).
        const RectF* boxes =
            edges.levelStart.size() >= 2 ? edges.boxes.data() + edges.levelStart[0] : nullptr;
        std::vector<int32_t> listed = std::move(scratch.listed);
#if defined(__SSE2__)
        // The listed edges' boxes by fours, each four as its lefts, tops, rights and bottoms: a
        // step's box is compared with four at once, and only the edges whose boxes meet it are
        // visited (a branch per edge taken or not, by the data, cost more than the compares).
        std::vector<float> listedBoxes = std::move(scratch.listedBoxes);
        auto layListed = [&]() {
            listedBoxes.resize(4 * ((listed.size() + 3) & ~size_t{3}));
            for (size_t k = 0; k < listed.size(); ++k) {
                const RectF& r = boxes[listed[k]];
                float* at = listedBoxes.data() + 16 * (k / 4) + k % 4;
                at[0] = r.left;
                at[4] = r.top;
                at[8] = r.right;
                at[12] = r.bottom;
            }
        };
        auto fromList = [&](RectF box, auto visit) {
            const __m128 left = _mm_set1_ps(box.left), top = _mm_set1_ps(box.top);
            const __m128 right = _mm_set1_ps(box.right), bottom = _mm_set1_ps(box.bottom);
            const size_t n = listed.size();
            for (size_t base = 0; base < n; base += 4) {
                const float* at = listedBoxes.data() + 4 * base;
                unsigned meeting =
                    edgeindex::boxesMeet(_mm_loadu_ps(at), _mm_loadu_ps(at + 4), _mm_loadu_ps(at + 8),
                                         _mm_loadu_ps(at + 12), left, top, right, bottom);
                if (n - base < 4)
                    meeting &= (1u << (n - base)) - 1;
                for (; meeting; meeting &= meeting - 1)
                    if (visit(listed[base + static_cast<size_t>(__builtin_ctz(meeting))]))
                        return;
            }
        };
#else
        auto meetsBox = [](const RectF& r, const RectF& box) {
            return !(r.right < box.left || r.left > box.right || r.bottom < box.top || r.top > box.bottom);
        };
        auto layListed = [] {};
        auto fromList = [&](RectF box, auto visit) {
            for (int32_t e : listed)
                if (meetsBox(boxes[e], box) && visit(e))
                    return;
        };
#endif
        auto fromIndex = [&](RectF box, auto visit) { geomEdgeIndexInBox(edges, box, visit); };
        int kept = 0;
        int i = 0;
        while (i < count - 1) {
            // The steps from a that are short enough: to points[i + 2 .. shortEnd).
            const PointF a = points[i];
            int shortEnd = i + 2;
            RectF all{a.x, a.y, a.x, a.y};
            for (; shortEnd < count && stepShortEnough(a, points[shortEnd], length); ++shortEnd) {
                all.left = std::min(all.left, points[shortEnd].x);
                all.top = std::min(all.top, points[shortEnd].y);
                all.right = std::max(all.right, points[shortEnd].x);
                all.bottom = std::max(all.bottom, points[shortEnd].y);
            }
            ClearSquare clear;
            listed.clear();
            // Whether the square holds every step tried: no step asks the edges, and when it is
            // settled each has a's answer.
            bool allHeld = false;
            if (shortEnd > i + 2) {
                clear = clearSquareAround(a, length, edges, skipped);
                allHeld =
                    clear.holds(PointF{all.left, all.top}) && clear.holds(PointF{all.right, all.bottom});
                if (boxes && !allHeld) {
                    geomEdgeIndexInBox(edges, all, [&](int32_t e) { listed.push_back(e); });
                    layListed();
                }
            }
            int j = i + 1;
            if (allHeld && clear.settled && clear.stepInside(a, edges))
                j = shortEnd - 1;
            while (j + 1 < shortEnd) {
                const PointF b = points[j + 1];
                const bool inside = clear.holds(b) ? clear.stepInside(b, edges)
                                    : boxes        ? stepInside(a, b, edges, meets, fromList)
                                                   : stepInside(a, b, edges, meets, fromIndex);
                if (!inside)
                    break;
                ++j;
            }
            points[++kept] = points[j];
            i = j;
        }
        scratch.meets = std::move(meets);
        scratch.skipped = std::move(skipped);
        scratch.listed = std::move(listed);
#if defined(__SSE2__)
        scratch.listedBoxes = std::move(listedBoxes);
#endif
        return kept + 1;
    }
    // Two points: bend around the outline vertex between them.
    const PointF a = points[0], b = points[1];
    auto nearest = [&](PointF p) {
        int best = 0;
        float bd = std::hypot(outline[0].x - p.x, outline[0].y - p.y);
        for (int i = 1; i < outlineCount; ++i) {
            const float d = std::hypot(outline[i].x - p.x, outline[i].y - p.y);
            if (d < bd)
                bd = d, best = i;
        }
        return best;
    };
    const int na = nearest(a), nb = nearest(b);
    const bool neighbours =
        std::abs(na - nb) == 1 || (std::min(na, nb) == 0 && std::max(na, nb) == outlineCount - 1);
    if (!neighbours)
        return count;
    int far = -1;
    float fd = -1;
    for (int i = 0; i < outlineCount; ++i) {
        if (i == na || i == nb)
            continue;
        const float d = std::hypot(outline[i].x - a.x, outline[i].y - a.y);
        if (d > fd)
            fd = d, far = i;
    }
    if (far < 0)
        return count;
    const float L = fillModule.params.stitchLength;
    const PointF e0 = outline[na], e1 = outline[nb];
    PointF mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    if (std::fabs(e1.y - e0.y) > std::fabs(e1.x - e0.x))
        mid.x += std::max(-L, std::min(L, (outline[far].x - e0.x) / 2));
    else
        mid.y += std::max(-L, std::min(L, (outline[far].y - e0.y) / 2));
    if (!geomPointInPolygon(outline, outlineCount, mid.x, mid.y))
        return count;
    points[1] = mid;
    points[2] = b;
    return 3;
}
