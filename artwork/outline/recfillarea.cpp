#include "artwork/outline/recbuild.h"
#include "artwork/outline/recfill.h"
#include "artwork/outline/recnodes.h"
#include "artwork/outline/recparams.h"
#include "engine/areas/fillorder.h"
#include "engine/areas/fillparams.h"
#include "engine/areas/fillregion.h"
#include "engine/areas/fillrows.h"
#include "engine/areas/fillscan.h"
#include "engine/records/contours.h"
#include "engine/records/records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

constexpr int kFillRecordPoints = 140; // most side points one fill record holds
constexpr int kSplitDepth = 32;        // deeper halves are emitted whole
constexpr int64_t kMostPoints = 20000000;
constexpr float kLevel = 0.001f;

using Poly = std::vector<PointF>;

// A record list freed unless handed on.
struct RecList {
    CircNode* head = nullptr;
    int count = 0;
    ~RecList() { recListFree(&head); }
};

// The fill export's state: the regions of the area being exported, the walk through them and the
// point buffer of rows and travel. One export at a time; reset by every export.
struct RecFillState {
    int32_t pieceCount = 0;
    PieceRecord* pieces = nullptr;
    PointF* piecePoints = nullptr;
    PieceLink* links = nullptr;
    std::vector<char> visited, onChain;
    FillTransform back{1, 0, 0, 1, 0, 0};
    int colour = 0;
    int error = 0;
    PointF* buffer = nullptr;
    int64_t capacity = 0, used = 0;
    PointF current{0, 0};       // where the needle is, in the row frame
    std::vector<int32_t> stack; // the regions the needle passed since the last rows, in order
    PointF exit{0, 0};
    float travel = 120, spacing = 2, stitch = 40;
    OutlineRecord fillTemplate;
    RecList records;
};

RecFillState state;

const PointF* piecePoints(int32_t p)
{
    return state.piecePoints + state.pieces[p].first;
}

PointF mapBack(PointF p)
{
    const FillTransform& t = state.back;
    return PointF{static_cast<float>(t.a * p.x + t.b * p.y + t.e),
                  static_cast<float>(t.c * p.x + t.d * p.y + t.f)};
}

PathPoint toPath(PointF p)
{
    const PointF q = mapBack(p);
    return PathPoint{q.x, q.y, 0, 0};
}

float dist(PointF a, PointF b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

void fail(int code)
{
    if (state.error == 0)
        state.error = code;
}

// The region whose boundary holds the point nearest to p.
int32_t nearestPiece(PointF p)
{
    int32_t best = 0;
    float bestDistance = 0;
    for (int32_t i = 0; i < state.pieceCount; ++i) {
        int32_t index = 0;
        const float d = fillNearestPoint(state.pieces[i].count, piecePoints(i), &p, &index);
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// The link of region a that leads to region b, or null.
const PieceLink* linkTo(int32_t a, int32_t b)
{
    const PieceRecord& r = state.pieces[a];
    for (int32_t k = 0; k < r.linkCount; ++k) {
        const PieceLink& l = state.links[r.firstLink + k];
        if (l.neighbour == b)
            return &l;
    }
    return nullptr;
}

// Index within region a of the first point of its cut to region b; -1 when they share none.
int32_t cutIndex(int32_t a, int32_t b)
{
    const PieceLink* l = linkTo(a, b);
    const int32_t n = state.pieces[a].count;
    return l && n > 0 ? ((l->point % n) + n) % n : -1;
}

// The point where region a touches region b (the first end of their shared cut).
PointF touchPoint(int32_t a, int32_t b)
{
    const int32_t k = cutIndex(a, b);
    return piecePoints(a)[k < 0 ? 0 : k];
}

// A chain of neighbouring regions from start to end, searched depth first from the end; every
// region is entered once, so the search ends on any region graph. Empty when there is none.
std::vector<int32_t> findChain(int32_t start, int32_t end)
{
    std::vector<int32_t> from(state.pieceCount, -1);
    std::vector<char> seen(state.pieceCount, 0);
    std::vector<int32_t> stack{end};
    seen[end] = 1;
    while (!stack.empty()) {
        const int32_t r = stack.back();
        stack.pop_back();
        if (r == start)
            break;
        const PieceRecord& rec = state.pieces[r];
        for (int32_t k = 0; k < rec.linkCount; ++k) {
            const int32_t n = state.links[rec.firstLink + k].neighbour;
            if (n < 0 || n >= state.pieceCount || seen[n])
                continue;
            seen[n] = 1;
            from[n] = r;
            stack.push_back(n);
        }
    }
    std::vector<int32_t> chain;
    if (!seen[start])
        return chain;
    for (int32_t r = start; r != -1; r = from[r])
        chain.push_back(r);
    return chain;
}

// Room for n more points in the buffer; the error 1009 when there is none.
bool haveRoom(int64_t n)
{
    if (state.used + n <= state.capacity)
        return true;
    fail(kFillErrMemory);
    return false;
}

// Lays the points into the buffer at index `at`; the points from there on move up behind them.
bool insertPoints(int64_t at, const Poly& pts)
{
    const int64_t n = static_cast<int64_t>(pts.size());
    if (!haveRoom(n))
        return false;
    std::memmove(state.buffer + at + n, state.buffer + at,
                 sizeof(PointF) * static_cast<size_t>(state.used - at));
    std::memcpy(state.buffer + at, pts.data(), sizeof(PointF) * pts.size());
    state.used += n;
    return true;
}

// Travel inside region p from one point to another, appended to the run.
bool travelInPiece(int32_t p, PointF from, PointF to, Poly* run)
{
    const PieceRecord& r = state.pieces[p];
    // The travel is written into a room of its own, grown until it holds the whole travel.
    Poly out;
    int32_t n = 0;
    for (size_t room = static_cast<size_t>(r.count) * 2 + 64;; room *= 2) {
        if (room > static_cast<size_t>(kMostPoints)) {
            fail(kFillErrMemory);
            return false;
        }
        out.resize(room);
        fillSetOutputRoom(out.data(), static_cast<int32_t>(room));
        n = fillTravelInPiece(r.count, piecePoints(p), &from, &to, 0.3f, out.data());
        const bool full = fillLastError() == kFillErrMemory;
        fillSetOutputRoom(nullptr, 0);
        if (!full)
            break;
    }
    if (n < 1) {
        if (run->empty() || dist(run->back(), from) > 0.01f)
            run->push_back(from);
        run->push_back(to);
        return true;
    }
    for (int32_t i = 0; i < n; ++i)
        if (run->empty() || dist(run->back(), out[i]) > 0.01f)
            run->push_back(out[i]);
    return true;
}

// The outline of the regions on the stack joined at the cuts between consecutive ones: forward
// along one side of every region after the first (from just past its cut to the region before
// up to its cut to the region after; the last one all round but its cut point), then back along
// the other side of the regions before the last. Empty when two neighbours on the stack share no
// cut.
Poly stackOutline(const std::vector<int32_t>& stack)
{
    const size_t k = stack.size();
    if (k == 1)
        return Poly(piecePoints(stack[0]), piecePoints(stack[0]) + state.pieces[stack[0]].count);
    Poly ring;
    // The region's points from index `from` on, stopping before `stop` or after `limit` points.
    auto run = [&ring](int32_t p, int32_t from, int32_t stop, int32_t limit) {
        const int32_t n = state.pieces[p].count;
        for (int32_t i = from, s = 0; s < limit && i != stop; i = (i + 1) % n, ++s)
            ring.push_back(piecePoints(p)[i]);
    };
    for (size_t i = 1; i < k; ++i) {
        const int32_t p = stack[i], n = state.pieces[p].count;
        const int32_t before = cutIndex(p, stack[i - 1]);
        const int32_t after = i + 1 < k ? cutIndex(p, stack[i + 1]) : -1;
        if (before < 0 || (i + 1 < k && after < 0))
            return Poly();
        run(p, (before + 1) % n, after, i + 1 < k ? n : n - 1);
    }
    for (size_t i = k - 1; i-- > 0;) {
        const int32_t p = stack[i], n = state.pieces[p].count;
        const int32_t after = cutIndex(p, stack[i + 1]);
        const int32_t before = i > 0 ? cutIndex(p, stack[i - 1]) : -1;
        if (after < 0 || (i > 0 && before < 0))
            return Poly();
        run(p, (after + 1) % n, before, i > 0 ? n : n - 1);
    }
    return ring;
}

// The travel from one point to another through the regions on the stack: across the cut between
// each pair of consecutive regions, at 0.3 of the cut's length from its end whose x is nearer to
// where the travel stands, and along each region's boundary between the crossings. It is then
// shortened inside the outline of those regions (from each kept point the later points that a
// straight line reaches are skipped; a two-point travel between neighbouring outline points is
// bent around them) and its segments longer than the travel length are cut into equal pieces.
bool travelPoints(const std::vector<int32_t>& stack, PointF from, PointF to, Poly* run)
{
    run->assign(1, from);
    PointF at = from;
    for (size_t i = 0; i + 1 < stack.size(); ++i) {
        const int32_t a = stack[i];
        const int32_t k = cutIndex(a, stack[i + 1]);
        const int32_t n = state.pieces[a].count;
        if (k < 0 || n < 2)
            continue;
        PointF e0 = piecePoints(a)[k], e1 = piecePoints(a)[(k + 1) % n];
        if (std::fabs(e1.x - at.x) < std::fabs(e0.x - at.x))
            std::swap(e0, e1);
        const PointF cross{e0.x + 0.3f * (e1.x - e0.x), e0.y + 0.3f * (e1.y - e0.y)};
        if (!travelInPiece(a, at, cross, run))
            return false;
        at = cross;
    }
    if (!travelInPiece(stack.back(), at, to, run))
        return false;
    const Poly outline = stackOutline(stack);
    if (run->size() >= 2 && outline.size() >= 2) {
        const int32_t n = static_cast<int32_t>(run->size());
        run->resize(std::max<size_t>(run->size(), 3));
        run->resize(static_cast<size_t>(fillSimplifyTravel(run->data(), n, state.travel, outline.data(),
                                                           static_cast<int32_t>(outline.size()))));
    }
    PointF* cut = static_cast<PointF*>(std::malloc(sizeof(PointF) * run->size()));
    if (!cut) {
        fail(kFillErrMemory);
        return false;
    }
    std::memcpy(cut, run->data(), sizeof(PointF) * run->size());
    const int32_t n = fillSubdivide(&cut, static_cast<int32_t>(run->size()), state.travel);
    run->assign(cut, cut + std::max(n, 0));
    std::free(cut);
    return true;
}

// The travel from one point to another through the regions on the stack, laid into the buffer at
// index `at` and appended to the list as one run record with a fresh run-line template marked
// with the area's colour.
bool travelRecord(const std::vector<int32_t>& stack, PointF from, PointF to, int64_t at, RecList* into)
{
    Poly run;
    if (!travelPoints(stack, from, to, &run) || !insertPoints(at, run))
        return false;
    std::vector<PathPoint> points;
    points.reserve(run.size());
    for (const PointF& p : run)
        points.push_back(toPath(p));
    OutlineRecord header;
    recInitLine(&header);
    header.marks &= static_cast<uint8_t>(~(kRecSecondLine | kRecSecondLineB));
    header.stitchLength = 1200;
    recMarkColour(&header, state.colour);
    if (recAppendRun(&into->head, &into->count, points.data(), static_cast<int>(points.size()), nullptr,
                     nullptr, &header) != 0) {
        fail(kFillErrMemory);
        return false;
    }
    return true;
}

// The x extent of a polygon's points on the row line y.
void edgeExtent(const Poly& poly, float y, float* left, float* right)
{
    *left = 1e30f;
    *right = -1e30f;
    for (const PointF& p : poly)
        if (std::fabs(p.y - y) <= kLevel) {
            *left = std::min(*left, p.x);
            *right = std::max(*right, p.x);
        }
}

void yRange(const Poly& poly, float* low, float* high)
{
    *low = poly[0].y;
    *high = poly[0].y;
    for (const PointF& p : poly) {
        *low = std::min(*low, p.y);
        *high = std::max(*high, p.y);
    }
}

// Evenly chosen points of a side, both ends kept.
Poly thinned(const Poly& side, size_t keep)
{
    if (side.size() <= keep || keep < 2)
        return side;
    Poly out;
    for (size_t i = 0; i < keep; ++i)
        out.push_back(side[i * (side.size() - 1) / (keep - 1)]);
    return out;
}

// A region in the row frame with its extreme edges: the low edge LL..LR among the points of
// smallest y, the high edge HL..HR among those of largest y, by index into the open point list,
// which runs low edge, larger-x flank, high edge, smaller-x flank.
struct Shape {
    Poly pts;
    int32_t ll = 0, lr = 0, hl = 0, hr = 0;
    float low = 0, high = 0;
};

bool shapeOf(Poly pts, Shape* s)
{
    int32_t n = static_cast<int32_t>(pts.size());
    fillDropRepeats(&n, pts.data());
    pts.resize(static_cast<size_t>(n));
    if (n < 3)
        return false;
    if (fillOrientation(n, pts.data(), nullptr) == 0)
        std::reverse(pts.begin(), pts.end());
    s->pts = pts;
    yRange(pts, &s->low, &s->high);
    s->ll = s->lr = s->hl = s->hr = -1;
    for (int32_t i = 0; i < n; ++i) {
        const PointF& p = pts[i];
        if (std::fabs(p.y - s->low) <= kLevel) {
            if (s->ll < 0 || p.x < pts[s->ll].x)
                s->ll = i;
            if (s->lr < 0 || p.x > pts[s->lr].x)
                s->lr = i;
        }
        if (std::fabs(p.y - s->high) <= kLevel) {
            if (s->hl < 0 || p.x < pts[s->hl].x)
                s->hl = i;
            if (s->hr < 0 || p.x > pts[s->hr].x)
                s->hr = i;
        }
    }
    return s->high - s->low > kLevel;
}

// The points from index a forward to index b, both included.
Poly walk(const Poly& pts, int32_t a, int32_t b)
{
    Poly out;
    const int32_t n = static_cast<int32_t>(pts.size());
    for (int32_t i = a;; i = (i + 1) % n) {
        out.push_back(pts[i]);
        if (i == b || static_cast<int32_t>(out.size()) > n)
            break;
    }
    return out;
}

// One fill record of the region: corners from its two extreme edges, sides along its flanks,
// thinned evenly when they hold more than one record takes.
void regionRecord(const Shape& s, int startFlag, int lowFlag, int highFlag, RecList* into)
{
    PointF lowL = s.pts[s.ll], lowR = s.pts[s.lr], highL = s.pts[s.hl], highR = s.pts[s.hr];
    if (lowR.x - lowL.x < 1) {
        lowL.x -= 1;
        lowR.x += 1;
    }
    if (highR.x - highL.x < 1) {
        highL.x -= 1;
        highR.x += 1;
    }
    Poly right = walk(s.pts, s.lr, s.hr); // low to high
    Poly left = walk(s.pts, s.hl, s.ll);  // high to low
    std::reverse(left.begin(), left.end());
    right.front() = lowR;
    right.back() = highR;
    left.front() = lowL;
    left.back() = highL;
    const size_t total = right.size() + left.size();
    if (total > kFillRecordPoints) {
        const size_t keepRight = std::max<size_t>(2, right.size() * kFillRecordPoints / total);
        right = thinned(right, keepRight);
        left = thinned(left, kFillRecordPoints - right.size());
    }
    const bool lowFirst = startFlag != 0;
    const int firstFlag = lowFirst ? lowFlag : highFlag, secondFlag = lowFirst ? highFlag : lowFlag;
    const PointF firstL = lowFirst ? lowL : highL, firstR = lowFirst ? lowR : highR;
    const PointF secondL = lowFirst ? highL : lowL, secondR = lowFirst ? highR : lowR;
    const bool corner1Right = firstFlag == 1;
    PointF c[4] = {corner1Right ? firstL : firstR, corner1Right ? firstR : firstL,
                   secondFlag == 1 ? secondR : secondL, secondFlag == 1 ? secondL : secondR};
    // Flanks run from the first edge to the second for side A and back for side B.
    Poly sideA = corner1Right ? right : left, sideB = corner1Right ? left : right;
    if (!lowFirst)
        std::reverse(sideA.begin(), sideA.end());
    else
        std::reverse(sideB.begin(), sideB.end());
    std::vector<PathPoint> a, b;
    for (const PointF& p : sideA)
        a.push_back(toPath(p));
    for (const PointF& p : sideB)
        b.push_back(toPath(p));
    PathPoint corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = toPath(c[i]);
    recMarkColour(&state.fillTemplate, state.colour);
    if (recAppendFill(&into->head, &into->count, a.data(), static_cast<int>(a.size()), b.data(),
                      static_cast<int>(b.size()), corners, &corners[0], &corners[3],
                      &state.fillTemplate) != 0)
        fail(kFillErrMemory);
}

// The crossing of the flank from index a forward to index b with the row line y: the point and
// the index of the segment's first point.
bool flankCrossing(const Poly& pts, int32_t a, int32_t b, float y, PointF* at, int32_t* segment)
{
    const int32_t n = static_cast<int32_t>(pts.size());
    for (int32_t i = a, steps = 0; i != b && steps < n; i = (i + 1) % n, ++steps) {
        const PointF p = pts[i], q = pts[(i + 1) % n];
        if ((p.y - y) * (q.y - y) <= 0 && p.y != q.y) {
            const float t = (y - p.y) / (q.y - p.y);
            *at = PointF{p.x + t * (q.x - p.x), y};
            *segment = i;
            return true;
        }
    }
    return false;
}

// Splits a region too large for one record at the row line halfway between its extreme edges;
// each half is split again until it fits. A half that is not smaller than its region (all the
// points of one extreme edge stay together) or one deeper than the depth limit is emitted whole,
// its sides thinned.
void splitRegion(const Poly& points, int startFlag, int lowFlag, int highFlag, RecList* into, int depth = 0)
{
    if (state.error)
        return;
    Shape s;
    if (!shapeOf(points, &s))
        return;
    const int32_t n = static_cast<int32_t>(s.pts.size());
    if (n <= kFillRecordPoints || depth >= kSplitDepth) {
        regionRecord(s, startFlag, lowFlag, highFlag, into);
        return;
    }
    const float middle = (s.low + s.high) / 2;
    PointF c1{}, c2{};
    int32_t i1 = 0, i2 = 0;
    if (!flankCrossing(s.pts, s.lr, s.hr, middle, &c1, &i1) ||
        !flankCrossing(s.pts, s.hl, s.ll, middle, &c2, &i2)) {
        regionRecord(s, startFlag, lowFlag, highFlag, into);
        return;
    }
    Poly low = walk(s.pts, s.ll, i1);
    low.push_back(c1);
    low.push_back(c2);
    if (i2 + 1 != s.ll && (i2 + 1) % n != s.ll) {
        Poly rest = walk(s.pts, (i2 + 1) % n, (s.ll + n - 1) % n);
        low.insert(low.end(), rest.begin(), rest.end());
    }
    Poly high{c1};
    Poly mid = walk(s.pts, (i1 + 1) % n, i2);
    high.insert(high.end(), mid.begin(), mid.end());
    high.push_back(c2);
    if (static_cast<int32_t>(low.size()) >= n || static_cast<int32_t>(high.size()) >= n) {
        regionRecord(s, startFlag, lowFlag, highFlag, into);
        return;
    }
    if (startFlag) {
        splitRegion(low, startFlag, lowFlag, highFlag, into, depth + 1);
        splitRegion(high, startFlag, lowFlag, highFlag, into, depth + 1);
    } else {
        splitRegion(high, startFlag, lowFlag, highFlag, into, depth + 1);
        splitRegion(low, startFlag, lowFlag, highFlag, into, depth + 1);
    }
}

// 1 when x lies nearer the smaller-x end of the extent than its larger-x end, else -1.
int sideOf(float x, float left, float right)
{
    return std::fabs(x - left) < std::fabs(x - right) ? 1 : -1;
}

// The x extent of region p on the row line y: its points on that line and the crossings of its
// edges with it. False when the region does not reach the line.
bool rowExtent(int32_t p, float y, float* left, float* right)
{
    const PointF* pts = piecePoints(p);
    const int32_t n = state.pieces[p].count;
    *left = 1e30f;
    *right = -1e30f;
    for (int32_t i = 0; i < n; ++i) {
        const PointF a = pts[i], b = pts[(i + 1) % n];
        float x = 0;
        if (std::fabs(a.y - y) <= kLevel)
            x = a.x;
        else if ((a.y < y - kLevel && b.y > y + kLevel) || (a.y > y + kLevel && b.y < y - kLevel))
            x = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
        else
            continue;
        *left = std::min(*left, x);
        *right = std::max(*right, x);
    }
    return *left <= *right;
}

// The flag of the edge where a fill starts: which end of that edge's row lies nearer to the
// needle, when the needle stands within a row spacing of it; else 0.
int startFlagOf(const Poly& part, int startFlag)
{
    float low = 0, high = 0, left = 0, right = 0;
    yRange(part, &low, &high);
    const float y = startFlag ? low : high;
    edgeExtent(part, y, &left, &right);
    if (left > right || std::fabs(state.current.y - y) > state.spacing + kLevel)
        return 0;
    return sideOf(state.current.x, left, right);
}

// The flag of the edge (row line y) where a fill ends. Toward the area's exit (next < 0): the end
// of the row nearer to the exit. Toward a next region, from how the part's extent on that row
// lies against the next region's: 0 strictly inside it; -1 starting at or before it and ending
// before it; covering it on both sides, 1 when the overhang at larger x is the larger, else -1;
// 1 otherwise (starting after it and ending at or after it).
int endFlagOf(const Poly& part, float y, int32_t next)
{
    float l = 0, r = 0, nl = 0, nr = 0;
    edgeExtent(part, y, &l, &r);
    if (l > r)
        return 0;
    if (next < 0)
        return sideOf(state.exit.x, l, r);
    if (!rowExtent(next, y, &nl, &nr))
        return 0;
    if (l > nl && r < nr)
        return 0;
    if (r < nr)
        return -1;
    if (l <= nl)
        return r - nr > nl - l ? 1 : -1;
    return 1;
}

// Fills one part of a region from its start edge: its rows laid into the buffer after the points
// already there, its records appended to the list. The number of rows, or -1 on an error.
int32_t fillPart(const Poly& part, int startFlag, int startEdge, int endEdge, RecList* into)
{
    if (state.error)
        return -1;
    if (part.size() < 3)
        return 0;
    const int lowFlag = startFlag ? startEdge : endEdge, highFlag = startFlag ? endEdge : startEdge;
    fillSetOutputRoom(state.buffer + state.used,
                      static_cast<int32_t>(std::min<int64_t>(state.capacity - state.used, INT32_MAX)));
    const int32_t rows = fillPieceRows(static_cast<int32_t>(part.size()), part.data(), startFlag ? 1 : 0,
                                       highFlag, lowFlag, state.buffer + state.used);
    const int32_t rowError = fillLastError();
    fillSetOutputRoom(nullptr, 0);
    if (rowError == kFillErrMemory || rows < 0) {
        fail(rows < 0 && rowError != kFillErrMemory ? -rows : kFillErrMemory);
        return -1;
    }
    state.used += rows;
    splitRegion(part, startFlag, lowFlag, highFlag, into);
    return state.error ? -1 : rows;
}

// Emits a region that the walk leaves toward region `next` (or toward the area's exit when next
// is negative): filled toward the point where it is left, cut at that height when it lies inside
// the region (the taller part first, a travel between the parts). A travel through the regions on
// the visit stack leads from the end of the rows before to the start of the region's rows; its
// record goes before the region's and takes over their colour-change mark. The stack is then the
// region alone; a region that made no rows stays on it for the travel that passes through it.
void recFillRegionRecords(int32_t piece, int32_t next)
{
    const PieceRecord& r = state.pieces[piece];
    const Poly pts(piecePoints(piece), piecePoints(piece) + r.count);
    PointF leave = pts.empty() ? state.exit : pts[0];
    if (next >= 0 && !pts.empty()) {
        leave = touchPoint(piece, next);
    } else {
        int32_t index = 0;
        fillNearestPoint(r.count, pts.data(), &state.exit, &index);
        if (index >= 0 && index < r.count)
            leave = pts[index];
    }
    RecList records;
    const int64_t begin = state.used;
    float low = 0, high = 0;
    if (pts.size() >= 3)
        yRange(pts, &low, &high);
    if (pts.size() >= 3 && leave.y > low + kLevel && leave.y < high - kLevel) {
        Poly upper(pts.size() + 4), lower(pts.size() + 4);
        int32_t uc = 0, lc = 0;
        fillSplitPieceAtRow(r.count, pts.data(), leave.y, 0.0f, &uc, upper.data(), &lc, lower.data());
        upper.resize(static_cast<size_t>(std::max(uc, 0)));
        lower.resize(static_cast<size_t>(std::max(lc, 0)));
        // The upper part is the one of larger y: it starts at its high edge, the lower part at its
        // low edge, so that both end at the cut.
        float ul = 0, uh = 0;
        if (!upper.empty()) {
            yRange(upper, &ul, &uh);
            if (uh <= leave.y + kLevel)
                std::swap(upper, lower);
        }
        const bool upperFirst = high - leave.y > leave.y - low;
        const Poly& first = upperFirst ? upper : lower;
        const Poly& second = upperFirst ? lower : upper;
        const int firstStart = upperFirst ? 0 : 1, secondStart = 1 - firstStart;
        const int32_t rows1 = fillPart(first, firstStart, startFlagOf(first, firstStart), 0, &records);
        const int64_t middle = state.used;
        int endFlag = 0;
        if (second.size() >= 3) {
            float sl = 0, sh = 0;
            yRange(second, &sl, &sh);
            endFlag = endFlagOf(second, secondStart ? sh : sl, next);
        }
        RecList secondRecords;
        const int32_t rows2 = fillPart(second, secondStart, 0, endFlag, &secondRecords);
        if (rows1 > 0 && rows2 > 0 && dist(state.buffer[middle - 1], state.buffer[middle]) > 0.01f)
            travelRecord({piece}, state.buffer[middle - 1], state.buffer[middle], middle, &records);
        if (!state.error && secondRecords.count > 0 &&
            recListJoin(&records.head, &records.count, &secondRecords.head, &secondRecords.count) != 0)
            fail(kFillErrMemory);
    } else if (pts.size() >= 3) {
        const bool leaveLow = std::fabs(leave.y - low) <= std::fabs(leave.y - high);
        const int startFlag = leaveLow ? 0 : 1;
        fillPart(pts, startFlag, startFlagOf(pts, startFlag), endFlagOf(pts, leaveLow ? low : high, next),
                 &records);
    }
    if (state.error)
        return;
    if (state.used > begin) {
        RecList travel;
        if (dist(state.current, state.buffer[begin]) > 0.01f &&
            !travelRecord(state.stack, state.current, state.buffer[begin], begin, &travel))
            return;
        if (travel.count > 0 && records.count > 0)
            recMoveColourMark(reinterpret_cast<OutlineRecord*>(travel.head),
                              reinterpret_cast<OutlineRecord*>(records.head));
        if (records.count > 0 &&
            recListJoin(&travel.head, &travel.count, &records.head, &records.count) != 0) {
            fail(kFillErrMemory);
            return;
        }
        records.head = travel.head;
        records.count = travel.count;
        travel.head = nullptr;
        travel.count = 0;
        state.current = state.buffer[state.used - 1];
        state.stack.assign(1, piece);
    } else if (state.stack.size() >= 2 && state.stack[state.stack.size() - 2] == next) {
        state.stack.resize(state.stack.size() - 2);
    }
    if (records.count > 0 &&
        recListJoin(&state.records.head, &state.records.count, &records.head, &records.count) != 0)
        fail(kFillErrMemory);
}

// Visits a region: its unvisited side branches first, depth first (each left toward this region),
// then the region itself. Regions of the chain are never side branches, and a region is visited
// once, so the walk ends on any region graph.
void visitRegion(int32_t piece, int32_t next, int depth)
{
    if (state.error)
        return;
    if (depth > state.pieceCount) {
        fail(kFillErrVisitDepth);
        return;
    }
    state.visited[piece] = 1;
    state.stack.push_back(piece);
    const PieceRecord& r = state.pieces[piece];
    for (int32_t k = 0; k < r.linkCount && !state.error; ++k) {
        const int32_t n = state.links[r.firstLink + k].neighbour;
        if (n < 0 || n >= state.pieceCount || state.visited[n] || state.onChain[n])
            continue;
        visitRegion(n, piece, depth + 1);
        state.stack.push_back(piece);
    }
    if (!state.error)
        recFillRegionRecords(piece, next);
}

void recWalkRegions(PointF start, PointF end)
{
    const int32_t first = nearestPiece(start), last = nearestPiece(end);
    std::vector<int32_t> chain = first == last ? std::vector<int32_t>{first} : findChain(first, last);
    if (chain.empty()) {
        fail(kFillErrNoChain);
        return;
    }
    state.visited.assign(state.pieceCount, 0);
    state.onChain.assign(state.pieceCount, 0);
    for (int32_t c : chain)
        state.onChain[c] = 1;
    state.current = start;
    state.stack.clear();
    for (size_t i = 0; i < chain.size() && !state.error; ++i)
        visitRegion(chain[i], i + 1 < chain.size() ? chain[i + 1] : -1, 1);
}

void freeRegions()
{
    std::free(state.pieces);
    std::free(state.piecePoints);
    std::free(state.links);
    state.pieces = nullptr;
    state.piecePoints = nullptr;
    state.links = nullptr;
    state.pieceCount = 0;
}

} // namespace

void recInitFillBlock(FillParams* block)
{
    std::memset(block, 0, sizeof(FillParams));
    block->maxStitchLength = 120.0f;
    block->minStitchLength = 1.0f;
    block->spare1 = 120.0f;
    block->travelLength = 120.0f;
    block->rowSpacing = 2.0f;
    block->rowSpacing2 = 2.0f;
    block->spare2 = 40.0f;
    block->stitchLength = 40.0f;
    block->staggerSteps = 1;
    block->spare3 = 1;
}

int recFillPattern(int kind, const StitchParams* params, int8_t pattern[8])
{
    const int v = params->staggerCount;
    int e = 0;
    for (int i = 0; i < 8; ++i)
        pattern[i] = static_cast<int8_t>(i);
    if (kind == 2002) {
        e = std::max(1, v < 5 ? 2 * v : 8);
        const float step = params->stitchLength / e;
        int f = 0;
        if (params->stitchLength >= 0.01f) {
            const double raw = std::trunc(params->extraLength2 / step + 0.5);
            f = std::isfinite(raw) ? static_cast<int>(std::fmod(raw, static_cast<double>(e))) : 0;
            if (f < 0)
                f += e;
        }
        for (int p = 1; p < e && p < 8; p += 2) {
            pattern[p - 1] = static_cast<int8_t>(p - 1);
            pattern[p] = static_cast<int8_t>((p - 1 + f) % e);
        }
    } else {
        e = std::min(8, std::max(1, v));
    }
    return e;
}

uint32_t recPatternWord(const int8_t pattern[8], int size)
{
    uint32_t word = 0x99999999u;
    for (int i = 0; i < size && i < 8; ++i) {
        const int shift = 28 - 4 * i;
        word = (word & ~(0xFu << shift)) | (static_cast<uint32_t>(pattern[i] & 0xF) << shift);
    }
    return word;
}

namespace
{

// One pass over the area with a buffer of the given room. 0, or the first error.
int recFillPass(const Poly& contourPoints, const std::vector<ContourRecord>& contours, PointF start,
                PointF end, int64_t capacity)
{
    state.error = 0;
    state.used = 0;
    recListFree(&state.records.head);
    state.records.count = 0;
    Poly pts = contourPoints;
    std::vector<ContourRecord> refs = contours;
    const int32_t total =
        fillDecompose(static_cast<int32_t>(refs.size()), refs.data(), pts.data(), &state.pieceCount,
                      &state.pieces, &state.piecePoints, &state.links, &start, &end);
    if (total < 0) {
        freeRegions();
        return -total;
    }
    if (state.pieceCount < 1) {
        freeRegions();
        return kFillErrNoChain;
    }
    state.capacity = capacity;
    state.buffer = static_cast<PointF*>(std::malloc(sizeof(PointF) * static_cast<size_t>(capacity)));
    if (!state.buffer) {
        freeRegions();
        return kFillErrMemory;
    }
    recWalkRegions(start, end);
    freeRegions();
    return state.error;
}

} // namespace

int recExportFillArea(CircNode** list, int* count, const OutlineRecord* tmpl, ObjectPart* part,
                      EngObject* object, PathPoint* entry, PathPoint* exit)
{
    if (!list || !count || !tmpl || !part || !object || !entry || !exit)
        return 1;
    state = RecFillState();
    if (!recPartEnds(part, nullptr, entry, exit, &state.colour))
        return -1;
    const StitchParams params = part->params;
    FillParams block;
    recInitFillBlock(&block);
    block.minStitchLength = 0.0f;
    block.travelLength = params.runStitchLength;
    block.rowSpacing = params.spacing;
    block.stitchLength = params.stitchLength;
    block.angle = params.angle;
    int8_t pattern[8];
    block.staggerSteps = static_cast<int16_t>(recFillPattern(part->type, &params, pattern));
    fillSetRowParams(&block, pattern, 0);
    const FillParams loaded = *fillGetParams();
    state.travel = loaded.travelLength >= 0.01f ? loaded.travelLength : 120.0f;
    state.spacing = loaded.rowSpacing;
    state.stitch = loaded.stitchLength;

    state.fillTemplate = *tmpl;
    state.fillTemplate.fill.spacing =
        static_cast<uint16_t>(std::clamp(loaded.rowSpacing * 20.0f, 0.0f, 65535.0f));
    state.fillTemplate.fill.patternLength = static_cast<uint16_t>(block.staggerSteps);
    state.fillTemplate.fill.pattern = recPatternWord(pattern, block.staggerSteps);
    state.fillTemplate.stitchLength =
        static_cast<uint16_t>(std::clamp(loaded.stitchLength * 10.0f, 0.0f, 65535.0f));
    state.fillTemplate.fill.angle = 900;

    PointF* raw = nullptr;
    ContourRecord* rawRefs = nullptr;
    int nc = 0, np = 0;
    if (!objToContours(reinterpret_cast<ObjectOutlineBlock*>(&object->ownsOutlines), &raw, &rawRefs, &nc,
                       &np)) {
        std::free(raw);
        std::free(rawRefs);
        return -2;
    }
    contoursClean(raw, rawRefs, nc, &np, 2 * loaded.rowSpacing);
    std::vector<ContourRecord> refs;
    for (int i = 0; i < nc; ++i)
        if (rawRefs[i].count > 0)
            refs.push_back(rawRefs[i]);
    Poly pts(raw, raw + std::max(np, 0));
    std::free(raw);
    std::free(rawRefs);
    if (refs.empty() || pts.empty())
        return -3;

    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    FillTransform t{1, 0, 0, 1, 0, 0};
    fillRotateToFrame(static_cast<int32_t>(pts.size()), pts.data(), loaded.angle, loaded.stitchLength,
                      loaded.stitchLength, &minX, &minY, &maxX, &maxY, &t);
    PointF ends[2] = {{entry->x, entry->y}, {exit->x, exit->y}};
    fillRoundPoints(pts.data(), static_cast<int32_t>(pts.size()));
    fillSeparateRows(static_cast<int32_t>(refs.size()), refs.data(), pts.data());
    fillTransformPoints(t, 2, ends);
    fillInvertTransform(t, &state.back);
    state.exit = ends[1];

    const int32_t estimate =
        fillCapacity(maxX - minX + 5 * loaded.stitchLength, maxY - minY + 5 * loaded.rowSpacing,
                     static_cast<int32_t>(pts.size()));
    int64_t capacity = estimate > 0 ? estimate : 4096;
    int error = 0;
    for (;;) {
        error = recFillPass(pts, refs, ends[0], ends[1], capacity);
        if (error != kFillErrMemory || capacity * 2 > kMostPoints) {
            if (error == 0)
                break;
            std::free(state.buffer);
            state.buffer = nullptr;
            recListFree(&state.records.head);
            state.records.count = 0;
            return -error;
        }
        std::free(state.buffer);
        state.buffer = nullptr;
        capacity *= 2;
    }
    // Exact repeats go; the rest is the travel and rows made for the area.
    int32_t made = 0;
    for (int64_t i = 0; i < state.used; ++i)
        if (made == 0 || dist(state.buffer[i], state.buffer[made - 1]) > block.minStitchLength)
            state.buffer[made++] = state.buffer[i];
    std::free(state.buffer);
    state.buffer = nullptr;
    if (state.records.count > 0 && recListJoin(list, count, &state.records.head, &state.records.count) != 0)
        return -kFillErrMemory;
    return made;
}

int recFillSplitRegion(CircNode** list, int* count, const OutlineRecord* tmpl, const PointF* points, int n,
                       int startFlag, int lowFlag, int highFlag)
{
    if (!list || !count || !tmpl || !points || n < 3)
        return 1;
    state = RecFillState();
    state.fillTemplate = *tmpl;
    splitRegion(Poly(points, points + n), startFlag, lowFlag, highFlag, &state.records);
    if (state.error) {
        recListFree(&state.records.head);
        return state.error;
    }
    if (state.records.count > 0 && recListJoin(list, count, &state.records.head, &state.records.count) != 0)
        return kFillErrMemory;
    return 0;
}
