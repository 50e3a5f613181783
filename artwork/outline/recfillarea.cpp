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
#include <cstdlib>
#include <cstring>
#include <deque>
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
    PointF current{0, 0}; // where the needle is, in the row frame
    int32_t currentPiece = 0;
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

// The point where region a touches region b (the first end of their shared cut).
PointF touchPoint(int32_t a, int32_t b)
{
    const PieceLink* l = linkTo(a, b);
    const PieceRecord& r = state.pieces[a];
    if (!l || r.count < 1)
        return piecePoints(a)[0];
    return piecePoints(a)[((l->point % r.count) + r.count) % r.count];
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

// The shortest chain of neighbouring regions from a to b (both included).
std::vector<int32_t> regionRoute(int32_t a, int32_t b)
{
    std::vector<int32_t> from(state.pieceCount, -1);
    std::vector<char> seen(state.pieceCount, 0);
    std::deque<int32_t> queue{a};
    seen[a] = 1;
    while (!queue.empty() && !seen[b]) {
        const int32_t r = queue.front();
        queue.pop_front();
        const PieceRecord& rec = state.pieces[r];
        for (int32_t k = 0; k < rec.linkCount; ++k) {
            const int32_t n = state.links[rec.firstLink + k].neighbour;
            if (n >= 0 && n < state.pieceCount && !seen[n]) {
                seen[n] = 1;
                from[n] = r;
                queue.push_back(n);
            }
        }
    }
    std::vector<int32_t> route;
    if (!seen[b])
        return route;
    for (int32_t r = b; r != -1; r = from[r])
        route.push_back(r);
    std::reverse(route.begin(), route.end());
    return route;
}

// Room for n more points in the buffer; the error 1009 when there is none.
bool haveRoom(int64_t n)
{
    if (state.used + n <= state.capacity)
        return true;
    fail(kFillErrMemory);
    return false;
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

// The travel from the current point in the current region to a point of region `to`, through the
// shared cuts of the regions on the way (crossing each cut at 0.3 of its length from the end whose
// x is nearer to the needle), its long segments cut at the travel length. Written into the buffer
// after the rows already there and appended as one run record before the region's records.
bool emitTravel(int32_t to, PointF target)
{
    if (dist(state.current, target) < 0.01f && state.currentPiece == to)
        return true;
    std::vector<int32_t> route = regionRoute(state.currentPiece, to);
    if (route.empty())
        route = {to};
    Poly run{state.current};
    PointF at = state.current;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const int32_t a = route[i];
        const PieceLink* l = linkTo(a, route[i + 1]);
        const PieceRecord& r = state.pieces[a];
        if (!l || r.count < 2)
            continue;
        const PointF* pts = piecePoints(a);
        const int32_t k = ((l->point % r.count) + r.count) % r.count;
        PointF e0 = pts[k], e1 = pts[(k + 1) % r.count];
        if (std::fabs(e1.x - at.x) < std::fabs(e0.x - at.x))
            std::swap(e0, e1);
        const PointF cross{e0.x + 0.3f * (e1.x - e0.x), e0.y + 0.3f * (e1.y - e0.y)};
        if (!travelInPiece(a, at, cross, &run))
            return false;
        at = cross;
    }
    if (!travelInPiece(to, at, target, &run))
        return false;
    PointF* cut = static_cast<PointF*>(std::malloc(sizeof(PointF) * run.size()));
    if (!cut) {
        fail(kFillErrMemory);
        return false;
    }
    std::memcpy(cut, run.data(), sizeof(PointF) * run.size());
    const int32_t n = fillSubdivide(&cut, static_cast<int32_t>(run.size()), state.travel);
    if (n < 1 || !haveRoom(n)) {
        std::free(cut);
        fail(kFillErrMemory);
        return false;
    }
    std::memcpy(state.buffer + state.used, cut, sizeof(PointF) * n);
    state.used += n;
    std::vector<PathPoint> points;
    points.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        points.push_back(toPath(cut[i]));
    std::free(cut);
    OutlineRecord header;
    recInitLine(&header);
    header.marks &= static_cast<uint8_t>(~(kRecSecondLine | kRecSecondLineB));
    header.stitchLength = 1200;
    recMarkColour(&header, state.colour);
    if (recAppendRun(&state.records.head, &state.records.count, points.data(), n, nullptr, nullptr,
                     &header) != 0) {
        fail(kFillErrMemory);
        return false;
    }
    state.current = target;
    state.currentPiece = to;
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
void regionRecord(const Shape& s, int startFlag, int lowFlag, int highFlag)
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
    if (recAppendFill(&state.records.head, &state.records.count, a.data(), static_cast<int>(a.size()),
                      b.data(), static_cast<int>(b.size()), corners, &corners[0], &corners[3],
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
void splitRegion(const Poly& points, int startFlag, int lowFlag, int highFlag, int depth = 0)
{
    if (state.error)
        return;
    Shape s;
    if (!shapeOf(points, &s))
        return;
    const int32_t n = static_cast<int32_t>(s.pts.size());
    if (n <= kFillRecordPoints || depth >= kSplitDepth) {
        regionRecord(s, startFlag, lowFlag, highFlag);
        return;
    }
    const float middle = (s.low + s.high) / 2;
    PointF c1{}, c2{};
    int32_t i1 = 0, i2 = 0;
    if (!flankCrossing(s.pts, s.lr, s.hr, middle, &c1, &i1) ||
        !flankCrossing(s.pts, s.hl, s.ll, middle, &c2, &i2)) {
        regionRecord(s, startFlag, lowFlag, highFlag);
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
        regionRecord(s, startFlag, lowFlag, highFlag);
        return;
    }
    if (startFlag) {
        splitRegion(low, startFlag, lowFlag, highFlag, depth + 1);
        splitRegion(high, startFlag, lowFlag, highFlag, depth + 1);
    } else {
        splitRegion(high, startFlag, lowFlag, highFlag, depth + 1);
        splitRegion(low, startFlag, lowFlag, highFlag, depth + 1);
    }
}

// 1 when p lies nearer the smaller-x end of the extent, else -1.
int sideOf(float x, float left, float right)
{
    return std::fabs(x - left) <= std::fabs(x - right) ? 1 : -1;
}

// Fills one part of a region from its start edge: the travel to the row start, the rows into the
// buffer (their last point becomes the needle's place) and the part's records. The start edge's
// flag follows the needle when it stands within a row spacing of that edge.
void fillPart(int32_t piece, const Poly& part, int startFlag, int endFlag, bool flagStart)
{
    if (state.error || part.size() < 3)
        return;
    float low = 0, high = 0;
    yRange(part, &low, &high);
    const float startY = startFlag ? low : high;
    float left = 0, right = 0;
    edgeExtent(part, startY, &left, &right);
    int startDir = 0;
    if (flagStart && std::fabs(state.current.y - startY) <= state.spacing + kLevel)
        startDir = sideOf(state.current.x, left, right);
    const PointF start{startDir == -1 || (startDir == 0 && sideOf(state.current.x, left, right) == -1) ? right
                                                                                                       : left,
                       startY};
    if (!emitTravel(piece, start))
        return;
    const int lowFlag = startFlag ? startDir : endFlag, highFlag = startFlag ? endFlag : startDir;
    fillSetOutputRoom(state.buffer + state.used, static_cast<int32_t>(state.capacity - state.used));
    const int32_t rows = fillPieceRows(static_cast<int32_t>(part.size()), part.data(), startFlag ? 1 : 0,
                                       highFlag, lowFlag, state.buffer + state.used);
    const int32_t rowError = fillLastError();
    fillSetOutputRoom(nullptr, 0);
    if (rowError == kFillErrMemory || rows < 0) {
        fail(rows < 0 && rowError != kFillErrMemory ? -rows : kFillErrMemory);
        return;
    }
    if (rows > 0) {
        state.used += rows;
        state.current = state.buffer[state.used - 1];
    }
    splitRegion(part, startFlag, lowFlag, highFlag);
}

// The flag of the edge where a region's fill ends: which end of that edge's row the needle leaves
// from.
int endFlagOf(const Poly& part, float y, PointF leave)
{
    float left = 0, right = 0;
    edgeExtent(part, y, &left, &right);
    return left > right ? 0 : sideOf(leave.x, left, right);
}

// Emits a region: filled toward the point where it is left, cut at that height when it lies
// inside the region (the taller part first).
void recFillRegionRecords(int32_t piece, PointF leave)
{
    const PieceRecord& r = state.pieces[piece];
    Poly pts(piecePoints(piece), piecePoints(piece) + r.count);
    if (pts.size() < 3)
        return;
    float low = 0, high = 0;
    yRange(pts, &low, &high);
    if (leave.y > low + kLevel && leave.y < high - kLevel) {
        Poly upper(pts.size() + 4), lower(pts.size() + 4);
        int32_t uc = 0, lc = 0;
        fillSplitPieceAtRow(r.count, pts.data(), leave.y, 0.0f, &uc, upper.data(), &lc, lower.data());
        upper.resize(static_cast<size_t>(std::max(uc, 0)));
        lower.resize(static_cast<size_t>(std::max(lc, 0)));
        // The part of larger y starts at its high edge, the other at its low edge.
        float ul = 0, uh = 0;
        if (!upper.empty()) {
            yRange(upper, &ul, &uh);
            if (uh <= leave.y + kLevel)
                std::swap(upper, lower);
        }
        const bool highFirst = high - leave.y > leave.y - low;
        if (highFirst) {
            fillPart(piece, upper, 0, 0, true);
            fillPart(piece, lower, 1, endFlagOf(lower, high, leave), false);
        } else {
            fillPart(piece, lower, 1, 0, true);
            fillPart(piece, upper, 0, endFlagOf(upper, low, leave), false);
        }
        return;
    }
    const bool leaveLow = std::fabs(leave.y - low) <= std::fabs(leave.y - high);
    const int startFlag = leaveLow ? 0 : 1;
    fillPart(piece, pts, startFlag, endFlagOf(pts, leaveLow ? low : high, leave), true);
}

// Visits a region: its unvisited side branches first, depth first, then the region itself.
void visitRegion(int32_t piece, PointF leave, int depth)
{
    if (state.error)
        return;
    if (depth > state.pieceCount) {
        fail(kFillErrVisitDepth);
        return;
    }
    state.visited[piece] = 1;
    const PieceRecord& r = state.pieces[piece];
    for (int32_t k = 0; k < r.linkCount && !state.error; ++k) {
        const int32_t n = state.links[r.firstLink + k].neighbour;
        if (n < 0 || n >= state.pieceCount || state.visited[n] || state.onChain[n])
            continue;
        visitRegion(n, touchPoint(n, piece), depth + 1);
    }
    if (!state.error)
        recFillRegionRecords(piece, leave);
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
    state.currentPiece = first;
    for (size_t i = 0; i < chain.size() && !state.error; ++i) {
        PointF leave = end;
        if (i + 1 < chain.size()) {
            leave = touchPoint(chain[i], chain[i + 1]);
        } else {
            // The last region is left at its boundary point nearest the area's exit.
            int32_t index = 0;
            const PieceRecord& r = state.pieces[chain[i]];
            fillNearestPoint(r.count, piecePoints(chain[i]), &end, &index);
            if (index >= 0 && index < r.count)
                leave = piecePoints(chain[i])[index];
        }
        visitRegion(chain[i], leave, 1);
    }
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
    splitRegion(Poly(points, points + n), startFlag, lowFlag, highFlag);
    if (state.error) {
        recListFree(&state.records.head);
        return state.error;
    }
    if (state.records.count > 0 && recListJoin(list, count, &state.records.head, &state.records.count) != 0)
        return kFillErrMemory;
    return 0;
}
