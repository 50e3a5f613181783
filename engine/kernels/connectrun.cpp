// Connecting runs through touching pieces.
#include "engine/kernels/connectrun.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/geometry/railband.h"
#include "engine/kernels/piecerun.h"
#include "engine/kernels/pointarray.h"

#include <climits>
#include <cstdlib>
#include <vector>

namespace
{

// A touch point pair whose midpoint lies off both pieces by more than this share of their distance
// keeps only its first point.
const float kTouchSpreadShare = 20.0f;

bool hasPoints(const PointF* p, int32_t n)
{
    return p && n > 0;
}

bool insideBand(const PointListPair& piece, PointF p)
{
    return geomPointInRailBand(piece.a, piece.nA, piece.b, piece.nB, p.x, p.y) != 0;
}

// The inside test alone does not settle a point on the edge, so the outline is asked as well.
bool onBand(const PointListPair& piece, PointF p)
{
    return insideBand(piece, p) || geomPointOnRailBand(piece.a, piece.nA, piece.b, piece.nB, p.x, p.y);
}

// The smaller distance from p to the nearest points of the piece's rails; false when both are empty.
bool railDistance(const PointListPair& piece, PointF p, float* d)
{
    bool any = false;
    float best = 0;
    for (int side = 0; side < 2; ++side) {
        const PointF* rail = side ? piece.b : piece.a;
        const int32_t n = side ? piece.nB : piece.nA;
        if (!hasPoints(rail, n))
            continue;
        // The first rail that has points sets best directly; its starting 0 would otherwise win
        // against each real distance.
        const float dist = pointDist(p, geomNearestPoint(0, rail, n, p));
        best = any ? std::fmin(best, dist) : dist;
        any = true;
    }
    *d = best;
    return any;
}

// The link of piece `from` to piece `to` (the last one when there are several), or null.
int32_t linkIndex(const PieceLinks& links, int32_t to)
{
    // Returns the position in the piece's link row, not a piece index; -1 means that the two
    // pieces are not linked.
    int32_t found = -1;
    for (int32_t j = 0; j < links.count; ++j)
        if (links.neighbours[j] == to)
            found = j;
    return found;
}

// The waypoint of the step from route[k] to route[k + 1]; the last step takes the touch point nearer
// the current position (the second when equally near).
PointF waypoint(const PieceLinks* links, const int32_t* route, int32_t k, int32_t count, PointF current)
{
    const PieceLinks& l = links[route[k]];
    const int32_t j = linkIndex(l, route[k + 1]);
    // Without a link the position stays as it is, so such a step adds nothing to a route length.
    if (j < 0)
        return current;
    const PointF t1 = l.touchFirst[j], t2 = l.touchSecond[j];
    // With count 3, step 0 goes to the midpoint of its touch points and step 1, the last, to the
    // nearer of its two touch points. The result therefore depends on the current position only on
    // the last step.
    if (k + 1 == count - 1)
        return pointDist(current, t1) < pointDist(current, t2) ? t1 : t2;
    return geomMidpoint(t1, t2);
}

// The depth-first route search and its working memory.
struct RouteSearch {
    const PointListPair* pieces;
    int32_t n;
    const PieceLinks* links;
    int32_t end;
    PointF start;
    // stack is the route being tried and best the winner so far, both without the end piece.
    // measured is scratch for lengthWithEnd, kept as a member so that its memory is reused between
    // comparisons.
    std::vector<int32_t> stack, best, measured;
    std::vector<int32_t> toTerminal; // fewest steps from a piece to one that touches the end piece
    int32_t limit = 0;               // the fewest pieces a route can have
    bool haveBest = false;

    bool touchesEnd(int32_t piece) const { return linkIndex(links[piece], end) >= 0; }

    // stitchRouteLength of a route with the end piece appended.
    float lengthWithEnd(const std::vector<int32_t>& route)
    {
        // The end piece has to be part of the measured route, because waypoint treats the last
        // step differently: without it the crossing into the end piece would be left out and the
        // step before it would be taken for the last.
        measured = route;
        measured.push_back(end);
        return stitchRouteLength(pieces, n, start.x, start.y, links, measured.data(),
                                 (int32_t)measured.size());
    }

    // The stack, a route that ends next to the end piece, replaces the best route when it has fewer
    // pieces, or as many and is strictly shorter with the end piece appended.
    void stitchKeepBetterRoute()
    {
        if (stack.empty())
            return;
        // haveBest is tested first because best is empty until a route is stored. The strict
        // comparison keeps the earlier of two routes equal in pieces and length, so the result
        // follows the link order.
        if (!haveBest || stack.size() < best.size() ||
            (stack.size() == best.size() && lengthWithEnd(stack) < lengthWithEnd(best))) {
            best = stack;
            haveBest = true;
        }
    }

    // stitchSearchRoutes: simple routes in link order, none extended beyond a piece that touches
    // the end piece, none longer than the limit.
    void searchRoutes(int32_t current)
    {
        // The push is matched by the pop at the end. No path returns in between, so the caller
        // finds its stack unchanged and can go on with the next neighbour.
        stack.push_back(current);
        if (touchesEnd(current)) {
            stitchKeepBetterRoute();
        } else {
            const PieceLinks& l = links[current];
            for (int32_t j = 0; j < l.count; ++j) {
                const int32_t next = l.neighbours[j];
                // The INT_MAX test must come before the sum, which would overflow. With limit 3
                // and two pieces on the stack, a neighbour with toTerminal 0 gives 2 + 1 + 0 = 3
                // and is tried, one with toTerminal 1 gives 4 and is skipped. As limit is
                // toTerminal[from] + 1, a step is taken only to a piece closer to the end, which
                // also bounds the depth of the recursion.
                if (next == current || toTerminal[next] == INT_MAX ||
                    (int32_t)stack.size() + 1 + toTerminal[next] > limit)
                    continue;
                bool onStack = false;
                for (int32_t s : stack)
                    onStack = onStack || s == next;
                if (!onStack)
                    searchRoutes(next);
            }
        }
        stack.pop_back();
    }

    // Fewest steps from every piece to a piece that touches the end piece (never through the end
    // piece), breadth first; a lower bound of what the search can still need.
    void measureDistances()
    {
        toTerminal.assign(n, INT_MAX);
        std::vector<int32_t> queue;
        for (int32_t i = 0; i < n; ++i) {
            // Each piece that touches the end piece is a source with distance 0. The end piece
            // itself keeps INT_MAX, so the search never enters it and run fails when it is also
            // the start.
            if (i != end && touchesEnd(i)) {
                toTerminal[i] = 0;
                queue.push_back(i);
            }
        }
        for (size_t head = 0; head < queue.size(); ++head) {
            const int32_t p = queue[head];
            const PieceLinks& l = links[p];
            for (int32_t j = 0; j < l.count; ++j) {
                const int32_t q = l.neighbours[j];
                // The queue is worked in order of distance, so the first value a piece receives is
                // its smallest and is not changed again. Each piece is queued at most once, which
                // ends the loop.
                if (q != end && toTerminal[q] == INT_MAX) {
                    toTerminal[q] = toTerminal[p] + 1;
                    queue.push_back(q);
                }
            }
        }
    }

    bool run(int32_t from)
    {
        // The distances must be ready before the search, which takes both its limit and its
        // pruning from them. If from touches a piece that touches the end piece, and does not
        // touch the end itself, toTerminal[from] is 1, limit is 2 and the route is those two
        // pieces.
        measureDistances();
        if (toTerminal[from] == INT_MAX)
            return false;
        limit = toTerminal[from] + 1;
        searchRoutes(from);
        return haveBest;
    }
};

// A travel run inside each piece of the route, from the start through the
// waypoints; *target (in: the point to reach) receives the final position.
bool stitchRunAlongRoute(const PointListPair* pieces, int32_t n, PointF start, PointF* target,
                         int32_t threePiece, int32_t onePiece, const PieceLinks* links, const int32_t* route,
                         int32_t count, PointF** run, int32_t* runCount, float stitchLength)
{
    PointF current = start;
    if (n >= 2 && count >= 2) {
        // Step k lays the run inside route[k], the piece being left, up to its crossing into
        // route[k + 1]. The last piece of the route gets no run of its own: the run ends where it
        // is touched.
        for (int32_t k = 0; k + 1 < count; ++k) {
            PointF to = waypoint(links, route, k, count, current);
            bool stop = false;
            // This is the step into the three-point line that leads to a target inside the end
            // piece, for example k = 1 in a route of 4. The run goes straight to the target within
            // the current piece and stops, instead of going to the line's touch points first and
            // then along the line. Both indices are -1 without virtual pieces and then match no
            // entry of the route.
            if (target && k + 1 == count - 2 && route[k + 1] == threePiece && route[k + 2] == onePiece) {
                const PointListPair& line = pieces[threePiece];
                const PointListPair& point = pieces[onePiece];
                if (geomPointOnPolyline(line.a, line.nA, *target) && pointsCoincide(point.a[0], *target)) {
                    to = *target;
                    stop = true;
                }
            }
            const PointListPair& piece = pieces[route[k]];
            // A failure leaves the points laid so far in *run; the caller has to free them.
            if (!stitchRunAlongPiece(piece.a, piece.nA, piece.b, piece.nB, current.x, current.y, to.x, to.y,
                                     run, runCount, stitchLength, 0))
                return false;
            current = to;
            if (stop)
                break;
        }
    }
    // The caller gets the position really reached. For a route of fewer than two pieces this is
    // the start, not the point that was asked for.
    if (target)
        *target = current;
    return true;
}

// The piece of the set nearest to the point p: its index and its nearest point (p itself when p
// lies inside its band). False when the search fails.
bool nearestPiece(const PointListPair* set, int32_t setCount, PointF p, int32_t* piece, PointF* onSet)
{
    PointF point = p;
    // A single point is passed as a piece whose two rails are the same list of one point, so the
    // search between pieces can be used for it.
    PointListPair single{&point, 1, &point, 1};
    PointF onSource = p;
    if (stitchNearestPoints(&single, set, setCount, &onSource, onSet, piece) < -0.01)
        return false;
    // Inside the band the run can begin or end at p itself; the nearest point found on the rails
    // would only add a detour to the edge.
    if (insideBand(set[*piece], p))
        *onSet = p;
    return true;
}

// Hands the run over with its count, or frees it when nothing is to be returned.
int32_t handOver(PointF** run, int32_t count, PointF** outRun, int32_t* outCount)
{
    *outRun = pointsTakeExact(run, count);
    *outCount = *outRun ? count : 0;
    return 1;
}

} // namespace

int32_t stitchTouchPoints(const PointF* line, int32_t nLine, const PointF* a, int32_t nA, const PointF* b,
                          int32_t nB, PointF* out1, PointF* out2)
{
    if (!hasPoints(line, nLine))
        return 0;
    float x1, y1, x2, y2;
    geomPointsExtent(line, nLine, &x1, &y1, &x2, &y2);
    int32_t count = 0;
    PointF touch[2] = {line[0], line[0]};
    for (int side = 0; side < 2; ++side) {
        const PointF* list = side ? b : a;
        const int32_t n = side ? nB : nA;
        if (!hasPoints(list, n))
            continue;
        float u1, v1, u2, v2;
        geomPointsExtent(list, n, &u1, &v1, &u2, &v2);
        // Comparing the extents first spares the distance search for lists that lie apart. The
        // negated form also passes over a gap that is not a number.
        if (!(geomBoxGap(x1, y1, x2, y2, u1, v1, u2, v2) < 0.01))
            continue;
        PointF onLine = line[0];
        const float d = geomPolylinesDistance(nLine, line, &onLine, n, list, nullptr);
        // A negative distance is taken as no result. onLine is the point on the line, not on the
        // list, so both touch points lie on the line.
        if (d >= 0 && d < 0.01)
            touch[count++] = onLine;
    }
    // Where the rails of the piece meet, both lists can give the same point, which then counts
    // once. The second entry is filled from the first, so a caller may read both outputs whenever
    // the result is not 0; with 0 they are not written.
    if (count == 2 && pointsCoincide(touch[0], touch[1]))
        count = 1;
    if (count == 1)
        touch[1] = touch[0];
    if (count > 0) {
        if (out1)
            *out1 = touch[0];
        if (out2)
            *out2 = touch[1];
    }
    return count;
}

int32_t stitchPairTouch(const PointF* a1, int32_t nA1, const PointF* b1, int32_t nB1, const PointF* a2,
                        int32_t nA2, const PointF* b2, int32_t nB2, PointF* out1, PointF* out2)
{
    PointF t1{0, 0}, t2{0, 0}, u1{0, 0}, u2{0, 0};
    const int32_t r1 = stitchTouchPoints(a1, nA1, a2, nA2, b2, nB2, &t1, &t2);
    // Two touch points on rail A1 settle the pair, and rail B1 is not examined.
    if (r1 == 2) {
        *out1 = t1;
        *out2 = t2;
        return 1;
    }
    const int32_t r2 = stitchTouchPoints(b1, nB1, a2, nA2, b2, nB2, &u1, &u2);
    // Two touch points on B1 win over a single one on A1. If each rail touches once, the pair is
    // the A1 point followed by the B1 point; if B1 alone touches once, its point is written twice.
    if (r2 == 2) {
        *out1 = u1;
        *out2 = u2;
    } else if (r2 == 1) {
        *out1 = r1 ? t1 : u1;
        *out2 = u1;
    } else if (r1 == 1) {
        *out1 = t1;
        *out2 = t2;
    }
    return r1 || r2 ? 1 : 0;
}

void stitchBuildLinks(const PointListPair* pieces, int32_t n, PieceLinks* links, int32_t* neighbours,
                      PointF* touchFirst, PointF* touchSecond)
{
    // Row i begins at entry i * n: with n = 4, piece 2 owns entries 8 to 11. A piece has at most n
    // - 1 links, so a row cannot run into the next. The rows are set before the early return, so a
    // lone piece has a valid, empty one.
    for (int32_t i = 0; i < n; ++i)
        links[i] = PieceLinks{neighbours + (size_t)i * n, touchFirst + (size_t)i * n,
                              touchSecond + (size_t)i * n, 0};
    if (n < 2)
        return;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = i + 1; j < n; ++j) {
            const PointListPair p = pieces[i], q = pieces[j];
            PointF t1{0, 0}, t2{0, 0};
            if (!stitchPairTouch(p.a, p.nA, p.b, p.nB, q.a, q.nA, q.b, q.nB, &t1, &t2))
                continue;
            // Two touch points far apart whose midpoint lies off a piece: only the first is kept.
            const PointF m = geomMidpoint(t1, t2);
            for (const PointListPair& piece : {p, q}) {
                float d = 0;
                // waypoint uses the midpoint as a crossing, so one lying off a piece would lead
                // the run outside. For touch points 100 apart the allowance is 100 / 20 = 5: a
                // midpoint off the band and 6 from the nearer rail makes both touch points t1, one
                // 4 away leaves them as they are.
                if (!onBand(piece, m) && railDistance(piece, m, &d) &&
                    pointDist(t1, t2) / kTouchSpreadShare < d)
                    t2 = t1;
            }
            // The pairs come in rising order of i, then j, so each row ends up sorted by neighbour
            // index. That is the link order which decides between equally good routes.
            PieceLinks& li = links[i];
            PieceLinks& lj = links[j];
            li.neighbours[li.count] = j;
            li.touchFirst[li.count] = t1;
            li.touchSecond[li.count++] = t2;
            lj.neighbours[lj.count] = i;
            lj.touchFirst[lj.count] = t1;
            lj.touchSecond[lj.count++] = t2;
        }
    }
}

float stitchRouteLength(const PointListPair* pieces, int32_t n, float startX, float startY,
                        const PieceLinks* links, const int32_t* route, int32_t routeCount)
{
    (void)pieces;
    if (n < 2 || routeCount < 2)
        return 0.0f;
    PointF current{startX, startY};
    float length = 0;
    for (int32_t k = 0; k + 1 < routeCount; ++k) {
        const PointF next = waypoint(links, route, k, routeCount, current);
        // From (0, 0) through a crossing at (30, 40) to a last touch point at (30, 100) the length
        // is 50 + 60 = 110.
        length += pointDist(current, next);
        current = next;
    }
    return length;
}

int32_t stitchSearchRoutes(const PointListPair* pieces, int32_t n, const PieceLinks* links, int32_t from,
                           int32_t end, float startX, float startY, int32_t* route, int32_t* routeCount)
{
    if (routeCount)
        *routeCount = 0;
    if (!pieces || !links || !route || !routeCount || from < 0 || from >= n || end < 0 || end >= n)
        return 0;
    // The values are matched to the members by position, so a member added to or moved within
    // RouteSearch needs the same change here.
    RouteSearch search{pieces, n, links, end, PointF{startX, startY}, {}, {}, {}, {}, 0, false};
    if (!search.run(from))
        return 0;
    // The route names no piece twice and leaves out the end piece, so it fits the n entries of the
    // caller's array.
    for (size_t i = 0; i < search.best.size(); ++i)
        route[i] = search.best[i];
    *routeCount = (int32_t)search.best.size();
    return 1;
}

int32_t stitchRouteRun(const PointListPair* set, int32_t setCount, float startX, float startY,
                       int32_t startPiece, int32_t endPiece, PointF* target, PointF** outRun,
                       int32_t* outCount, float stitchLength, int32_t* outFound)
{
    // Written as a negated comparison so that a stitch length that is not a number is refused too.
    if (!((double)stitchLength >= 0.01) || !outRun || !outCount)
        return 0;
    if (outFound)
        *outFound = 0;
    *outCount = 0;
    *outRun = nullptr;
    if (!set || setCount < 1 || startPiece < 0 || startPiece >= setCount || endPiece < 0 ||
        endPiece >= setCount)
        return 0;
    const PointF start{startX, startY};
    // The copy lets virtual pieces be appended without touching the caller's array, and the
    // indices of the set's own pieces stay valid. Only the pairs are copied; the points are still
    // the caller's.
    std::vector<PointListPair> pieces(set, set + setCount);
    // The virtual pieces that lead to the target live here for the call.
    PointF three[3];
    PointF one[1];
    int32_t threePiece = -1, onePiece = -1;
    int32_t end = endPiece;
    if (target) {
        const PointListPair e = set[endPiece];
        const PointF nearA = geomNearestPoint(0, e.a, e.nA, *target);
        const PointF nearB = geomNearestPoint(0, e.b, e.nB, *target);
        // Links are made where rails touch, and a target in the middle of a band may touch neither
        // rail. The line from rail A through the target to rail B links the end piece to it. A
        // target outside needs no such line, since it is moved onto a rail.
        if (insideBand(e, *target)) {
            three[0] = nearA;
            three[1] = *target;
            three[2] = nearB;
            threePiece = (int32_t)pieces.size();
            pieces.push_back(PointListPair{three, 3, three, 3});
        } else {
            *target = pointDist(nearA, *target) < pointDist(nearB, *target) ? nearA : nearB;
        }
        // The target becomes a piece of one point and the new end of the route. For a set of 4
        // with the target inside the band, the three-point line is piece 4, this is piece 5 and n
        // is 6.
        one[0] = *target;
        onePiece = end = (int32_t)pieces.size();
        pieces.push_back(PointListPair{one, 1, one, 1});
    }
    const int32_t n = (int32_t)pieces.size();
    std::vector<PieceLinks> links(n);
    std::vector<int32_t> neighbours((size_t)n * n);
    std::vector<PointF> first((size_t)n * n), second((size_t)n * n);
    PointF* run = nullptr;
    int32_t count = 0;
    // The start goes in before any route is known, so that it makes up the run when the pieces do
    // not connect.
    if (!pointsAppendUnique(&run, &count, start.x, start.y))
        return 0;
    stitchBuildLinks(pieces.data(), n, links.data(), neighbours.data(), first.data(), second.data());
    std::vector<int32_t> route(n + 1);
    int32_t routeCount = 0;
    bool found = true;
    // The two are equal only without a target, because a target makes a new piece the end. found
    // then stays true and the route is the end piece alone, which lays no further points.
    if (startPiece != end)
        found = stitchSearchRoutes(pieces.data(), n, links.data(), startPiece, end, start.x, start.y,
                                   route.data(), &routeCount) != 0;
    // The search leaves out the end piece, so the route is cut to the pieces found and the end
    // appended. Without a route it stays empty, and stitchRunAlongRoute lays nothing and reports
    // the start as reached.
    route.resize(routeCount);
    if (outFound)
        *outFound = found ? 1 : 0;
    if (found)
        route.push_back(end);
    PointF reached = target ? *target : start;
    if (!stitchRunAlongRoute(pieces.data(), n, start, &reached, threePiece, onePiece, links.data(),
                             route.data(), (int32_t)route.size(), &run, &count, stitchLength)) {
        pointsFree(&run);
        return 0;
    }
    if (target)
        *target = reached;
    return handOver(&run, count, outRun, outCount);
}

int32_t stitchRouteFromPoint(const PointListPair* set, int32_t setCount, float x, float y, int32_t startPiece,
                             int32_t endPiece, PointF* target, PointF** outRun, int32_t* outCount,
                             float stitchLength, int32_t* outFound)
{
    if (!((double)stitchLength >= 0.01) || !set || startPiece < 0 || startPiece >= setCount)
        return 0;
    // The start index is checked above because it is used here; the end index is left to
    // stitchRouteRun.
    const PointListPair piece = set[startPiece];
    const PointF p{x, y};
    const PointF onA = geomNearestPoint(0, piece.a, piece.nA, p);
    const PointF onB = geomNearestPoint(0, piece.b, piece.nB, p);
    const PointF start = pointDist(onA, p) < pointDist(onB, p) ? onA : onB;
    return stitchRouteRun(set, setCount, start.x, start.y, startPiece, endPiece, target, outRun, outCount,
                          stitchLength, outFound);
}

int32_t stitchConnectSets(const PointListPair* source, const PointListPair* set, int32_t setCount,
                          PointF* target, PointF* outSourcePoint, PointF** outRun, int32_t* outCount,
                          float stitchLength, int32_t* outFound)
{
    if (outFound)
        *outFound = 0;
    if (outCount)
        *outCount = 0;
    if (!source || !set || !outSourcePoint || !outRun || !outCount || !((double)stitchLength >= 0.01))
        return 0;
    PointF onSet{0, 0};
    int32_t piece = 0;
    if (stitchNearestPoints(source, set, setCount, outSourcePoint, &onSet, &piece) < -0.01)
        return 0;
    // onSet was found on the set's rails. A source point already inside the piece starts the run
    // where it is instead.
    if (insideBand(set[piece], *outSourcePoint))
        onSet = *outSourcePoint;
    return stitchRouteRun(set, setCount, onSet.x, onSet.y, piece, 0, target, outRun, outCount, stitchLength,
                          outFound);
}

int32_t stitchConnectPoint(float startX, float startY, PointF* target, const PointListPair* set,
                           int32_t setCount, PointF** outRun, int32_t* outCount, float stitchLength,
                           int32_t* outFound)
{
    if (!((double)stitchLength >= 0.01))
        return 0;
    // source refers to this local through both of its rails, which is enough because it is used
    // only during the call. onSource receives the source point that stitchConnectSets must write
    // and is then dropped.
    PointF point{startX, startY};
    const PointListPair source{&point, 1, &point, 1};
    PointF onSource{0, 0};
    return stitchConnectSets(&source, set, setCount, target, &onSource, outRun, outCount, stitchLength,
                             outFound);
}

namespace
{

// The shared body of stitchConnectPoints and stitchConnectPointsAligned.
int32_t connectPoints(PointF from, PointF to, const PointListPair* set, int32_t setCount, PointF** outRun,
                      int32_t* outCount, float stitchLength, int32_t includeEnds, int32_t* outFound,
                      bool aligned)
{
    if (outFound)
        *outFound = 0;
    if (!outRun || !outCount)
        return 0;
    *outRun = nullptr;
    *outCount = 0;
    if (!((double)stitchLength >= 0.01) || !set || setCount < 1)
        return 0;
    // The piece nearest p and the point where the run meets it.
    auto lookUp = [&](PointF p, int32_t* piece, PointF* onSet) {
        if (!nearestPiece(set, setCount, p, piece, onSet))
            return false;
        if (aligned) {
            const PointListPair pc = set[*piece];
            // The band is rail A followed by rail B backwards, so rails running opposite ways
            // would give a crossed outline. pc is a copy, but its pointers lead to the caller's
            // points, so stitchRouteRun sees the reversed list too. A piece using one list for
            // both rails is left alone, as reversing it would turn both.
            if (hasPoints(pc.a, pc.nA) && hasPoints(pc.b, pc.nB) && pc.a != pc.b &&
                !geomRailsSameDirection(pc.a, pc.nA, pc.b, pc.nB))
                geomReversePoints(pc.b, pc.nB);
            PointF edge = *onSet;
            if (geomNearestOnRailBand(pc.a, pc.nA, pc.b, pc.nB, p, &edge) > -0.01)
                *onSet = edge;
            // The test is repeated because the reversal may have changed the band and the edge
            // point may have replaced p.
            if (insideBand(pc, p))
                *onSet = p;
        }
        return true;
    };
    int32_t endPiece = 0, startPiece = 0;
    PointF t{0, 0}, s{0, 0};
    if (!lookUp(to, &endPiece, &t) || !lookUp(from, &startPiece, &s))
        return 0;
    PointF* run = nullptr;
    int32_t count = 0;
    int32_t found = 0;
    // reached goes in as the point to reach and comes back as the point where the run ended, while
    // t keeps the point looked up.
    PointF reached = t;
    if (!stitchRouteRun(set, setCount, s.x, s.y, startPiece, endPiece, &reached, &run, &count, stitchLength,
                        &found))
        return 0;
    if (outFound)
        *outFound = found && onBand(set[startPiece], from) ? 1 : 0;
    // Without a route the run is its start point alone. The aligned form reports that as success
    // with no run, the outputs having been cleared above.
    if (aligned && !found && count == 1 && (pointsCoincide(run[0], s) || pointsCoincide(run[0], reached))) {
        free(run);
        return 1;
    }
    // An end that coincides with the run's own first or last point is not added again. The aligned
    // form never adds from, whatever includeEnds says.
    const bool addFrom = !aligned && !pointsCoincide(run[0], from);
    const bool addTo = !pointsCoincide(run[count - 1], to);
    if (!includeEnds || (!addFrom && !addTo)) {
        *outRun = run;
        *outCount = count;
        return 1;
    }
    PointF* whole = nullptr;
    int32_t n = 0;
    // ok carries the first failure through the remaining steps, so nothing more is appended after
    // it. run is then freed in both cases, and the unfinished copy only on failure.
    bool ok = !addFrom || pointsAppendUnique(&whole, &n, from.x, from.y);
    for (int32_t i = 0; ok && i < count; ++i)
        ok = pointsAppendUnique(&whole, &n, run[i].x, run[i].y) != 0;
    ok = ok && (!addTo || pointsAppendUnique(&whole, &n, to.x, to.y));
    free(run);
    if (!ok) {
        pointsFree(&whole);
        return 0;
    }
    return handOver(&whole, n, outRun, outCount);
}

} // namespace

int32_t stitchConnectPoints(PointF from, PointF to, const PointListPair* set, int32_t setCount,
                            PointF** outRun, int32_t* outCount, float stitchLength, int32_t includeEnds,
                            int32_t* outFound)
{
    return connectPoints(from, to, set, setCount, outRun, outCount, stitchLength, includeEnds, outFound,
                         false);
}

int32_t stitchConnectPointsAligned(PointF from, PointF to, const PointListPair* set, int32_t setCount,
                                   PointF** outRun, int32_t* outCount, float stitchLength,
                                   int32_t includeEnds, int32_t* outFound)
{
    return connectPoints(from, to, set, setCount, outRun, outCount, stitchLength, includeEnds, outFound,
                         true);
}
