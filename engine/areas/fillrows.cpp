#include "engine/areas/fillrows.h"
#include "engine/areas/fillchain.h"
#include "engine/areas/fillroute.h"
#include "engine/areas/fillstate.h"
#include "engine/geometry/edgeindex.h"
#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/polyline.h"
#include "engine/geometry/resample.h"
#include "platform/random15.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

int64_t floorMod(int64_t a, int64_t b)
{
    return a - floorDiv(a, b) * b;
}

// Brings v into (-L, 0] (upperOpen false) or [-L, 0) (true): loops within 64 lengths, fmod beyond;
// a value that is not finite becomes 0.
double reduceGrid(double v, double L, bool halfOpenBelow)
{
    if (!std::isfinite(v) || !(L > 0.0))
        return 0.0;
    if (std::fabs(v) > 64.0 * L)
        v = std::fmod(v, L);
    if (halfOpenBelow) {
        while (v >= 0.0)
            v -= L;
        while (v < -L)
            v += L;
    } else {
        while (v > 0.0)
            v -= L;
        while (v <= -L)
            v += L;
    }
    return v;
}

// The floor of a double as a candidate index, kept within a range whose products stay representable
// (far or non-finite coordinates give a far index, never an overflow): within it the conversion's
// truncation, less one where it went up.
int64_t floorIndex(double v)
{
    if (!(v > -1e12))
        return -1000000000000LL;
    if (!(v < 1e12))
        return 1000000000000LL;
    const int64_t t = static_cast<int64_t>(v);
    return static_cast<double>(t) > v ? t - 1 : t;
}

// Stitch candidates along a row: a grid g0 + kL or a repeated pattern row.
struct Candidates {
    bool pattern = false;
    bool usable = true;
    double g0 = 0.0, L = 1.0;
    const float* pos = nullptr;
    int cnt = 0;
    double repeat = 1.0;

    // A pattern row's candidate t (the grid's are walked by gridRowCandidates).
    double value(int64_t t) const
    {
        return static_cast<double>(floorDiv(t, cnt)) * repeat + pos[floorMod(t, cnt)];
    }
    // Largest t with value(t) + 0.001 <= x, on a pattern row.
    int64_t lastAtOrBefore(double x) const
    {
        int64_t t = (floorIndex(x / repeat) - 1) * cnt;
        for (int g = 0; g < 4 * cnt + 4 && value(t + 1) + 0.001 <= x; ++g)
            ++t;
        for (int g = 0; g < 4 * cnt + 4 && value(t) + 0.001 > x; ++g)
            --t;
        return t;
    }
};

double gridLength()
{
    const double L = fillModule.params.stitchLength;
    return L < 0.001 ? 5.0 : L;
}

int staggerSteps()
{
    const int n = fillModule.params.staggerSteps;
    return n < 1 ? 1 : n;
}

Candidates gridCandidates(double g0)
{
    Candidates c;
    c.g0 = g0;
    c.L = gridLength();
    return c;
}

// The stitch grid of the rows, its settings read once for all the rows of a piece: where a row's
// grid starts (fillStitchGrid) is then a few steps.
struct StitchGrid {
    const FillModule& m = fillModule;
    const double L = gridLength();
    const int n = staggerSteps();
    const double step = L / n;
    const double S = m.params.rowSpacing;

    float origin(float y) const
    {
        // The row index trunc((y + 0.001) / S), 0 when it is not a number or 1e15 or more in size:
        // below that the conversion truncates.
        const double q = (y + 0.001) / S;
        const int64_t r = std::fabs(q) < 1e15 ? static_cast<int64_t>(q) : 0;
        // The row's stagger step, r modulo n (n >= 1): in 32 bits when r fits, the same remainder
        // in a fraction of a 64-bit division's time.
        auto stepOf = [this](int64_t row) {
            return row >= 0 && row <= INT32_MAX
                       ? static_cast<int64_t>(static_cast<uint32_t>(row) % static_cast<uint32_t>(n))
                       : floorMod(row, n);
        };
        double g0;
        if (m.rowPatternMode) {
            const int shift = m.rowShifts ? m.rowShifts[stepOf(r)] : 0;
            g0 = m.params.stitchShift * static_cast<double>(r) - step * shift;
            g0 = reduceGrid(g0, L, false);
        } else if (m.params.stitchShift != 0.0f) {
            g0 = -step * static_cast<double>(stepOf(floorDiv(r, 2)));
            if (floorMod(r, 2) == 1)
                g0 -= m.params.stitchShift;
            g0 = reduceGrid(g0, L, false);
        } else {
            g0 = -step * static_cast<double>(stepOf(r));
        }
        return static_cast<float>(g0);
    }

    // A row's candidates on the grid.
    Candidates candidates(float y) const { return gridCandidates(origin(y)); }
};

Candidates fillPatternGrid(float y)
{
    const FillModule& m = fillModule;
    Candidates c;
    c.pattern = true;
    const float S = m.params.rowSpacing;
    if (m.patternRowCount < 1 || !(m.patternRepeat > 0.01f) || !std::isfinite(m.patternRepeat) ||
        !m.patternCounts || !m.patternStarts || !m.patternPositions) {
        c.usable = false;
        return c;
    }
    const int64_t k = floorMod(static_cast<int64_t>(std::trunc(y / S)) - 1, m.patternRowCount);
    c.cnt = m.patternCounts[k];
    if (c.cnt < 1 || m.patternStarts[k] < 0) {
        c.usable = false;
        return c;
    }
    c.pos = m.patternPositions + m.patternStarts[k];
    c.repeat = m.patternRepeat;
    return c;
}

// The needle points of a pattern row after its start a, toward b: false when the output is full.
// (Out of line: most rows take the grid's candidates, gridRowCandidates.)
__attribute__((noinline)) bool patternRowCandidates(FillRowWriter& o, PointF a, PointF b, double minLen,
                                                    const Candidates& c)
{
    int64_t t = c.lastAtOrBefore(a.x);
    const int64_t guard = 50000000;
    if (b.x >= a.x) {
        ++t;
        for (int64_t g = 0; g < guard && c.value(t) - a.x < minLen; ++g)
            ++t;
        for (int64_t g = 0; g < guard && c.value(t) < b.x; ++g, ++t)
            if (!o.put(PointF{static_cast<float>(c.value(t)), a.y}))
                return false;
    } else {
        for (int64_t g = 0; g < guard && a.x - c.value(t) < minLen; ++g)
            --t;
        for (int64_t g = 0; g < guard && c.value(t) > b.x; ++g, --t)
            if (!o.put(PointF{static_cast<float>(c.value(t)), a.y}))
                return false;
    }
    return true;
}

// Writes the grid's points g0 + kL at q[i], q[i + 1], ... from index k on, one index a step (+1
// forward, -1 backward), while they lie before b (below bx forward, above it backward) and i is
// below upTo; leaves i and k at the first point not written.
template <bool forward>
inline void walkGrid(PointF* q, int64_t& i, int64_t upTo, double& k, double g0, double L, double bx, float y)
{
    for (; i < upTo; ++i, k += forward ? 1.0 : -1.0) {
        const double v = g0 + k * L;
        if (!(forward ? v < bx : v > bx))
            break;
        q[i] = PointF{static_cast<float>(v), y};
    }
}

// walkGrid two points at a time while both lie before b, with the same double arithmetic in two
// lanes; returns how many points it wrote (an even number, up to cap). Out of line: only long rows
// get here.
template <bool forward>
__attribute__((noinline)) int64_t walkGridPairs(PointF* q, int64_t cap, double k, double g0, double L,
                                                double bx, float y)
{
    int64_t i = 0;
#if defined(__SSE2__)
    const double step = forward ? 1.0 : -1.0;
    const __m128d gv = _mm_set1_pd(g0), lv = _mm_set1_pd(L), bv = _mm_set1_pd(bx);
    const __m128d two = _mm_set1_pd(2 * step);
    const __m128 yv = _mm_set1_ps(y);
    __m128d kv = _mm_set_pd(k + step, k);
    for (; i + 2 <= cap; i += 2) {
        const __m128d v = _mm_add_pd(gv, _mm_mul_pd(kv, lv));
        if (_mm_movemask_pd(forward ? _mm_cmplt_pd(v, bv) : _mm_cmpgt_pd(v, bv)) != 3)
            break;
        _mm_storeu_ps(reinterpret_cast<float*>(q + i), _mm_unpacklo_ps(_mm_cvtpd_ps(v), yv));
        kv = _mm_add_pd(kv, two);
    }
#else
    (void)q, (void)cap, (void)k, (void)g0, (void)L, (void)bx, (void)y;
#endif
    return i;
}

// A row's points from index k on (see walkGrid) into q, as many as fit in the room and at most the
// guard; *written gets their count. The first eight go one by one (most rows end there, before the
// bound is even taken); the rest of a longer row two at a time, its last one by one. True when the
// walk stopped at the bound with a point still before b.
template <bool forward>
inline bool walkRow(PointF* q, int64_t room, int64_t guard, double k, double g0, double L, double bx, float y,
                    int64_t* written)
{
    const int64_t first = room < 8 ? room : 8;
    int64_t i = 0;
    walkGrid<forward>(q, i, first, k, g0, L, bx, y);
    bool more = false;
    if (i >= first) {
        const int64_t cap = room < guard ? room : guard;
        if (i < cap) {
            const int64_t w = walkGridPairs<forward>(q + i, cap - i, k, g0, L, bx, y);
            i += w;
            // Whole numbers below 2^53: the sum is exact, as the steps one by one were.
            k += forward ? static_cast<double>(w) : -static_cast<double>(w);
            walkGrid<forward>(q, i, cap, k, g0, L, bx, y);
        }
        const double v = g0 + k * L;
        more = i >= cap && (forward ? v < bx : v > bx);
    }
    *written = i;
    return more;
}

// The needle points of a row on the grid g0 + tL after its start a, toward b, as
// patternRowCandidates takes a pattern's: false when the output is full. One count bounds the walk:
// the room left in the output or the guard, whichever is smaller; the walk stopped by the room
// with a point still before b has filled the output (the same points as point by point).
bool gridRowCandidates(FillRowWriter& o, PointF a, PointF b, double g0, double L, double minLen)
{
    const int64_t guard = 50000000;
    int64_t t = floorIndex((a.x - 0.001 - g0) / L);
    const int64_t room = o.room();
    PointF* q = o.base + o.n;
    int64_t written;
    bool more;
    // Indices as doubles from here: exact, floorIndex keeps them far below 2^53.
    if (b.x >= a.x) {
        ++t;
        for (int64_t g = 0; g < guard && g0 + static_cast<double>(t) * L - a.x < minLen; ++g)
            ++t;
        more = walkRow<true>(q, room, guard, static_cast<double>(t), g0, L, b.x, a.y, &written);
    } else {
        for (int64_t g = 0; g < guard && a.x - (g0 + static_cast<double>(t) * L) < minLen; ++g)
            --t;
        more = walkRow<false>(q, room, guard, static_cast<double>(t), g0, L, b.x, a.y, &written);
    }
    o.n += static_cast<int>(written);
    const bool full = more && room < guard;
    if (full)
        fillSetFull();
    return !full;
}

// Needle points of one row from a to b with the given candidates. Inline: the row loop calls it for
// every row.
inline __attribute__((always_inline)) void fillRowStitches(FillRowWriter& o, PointF a, PointF b,
                                                           const Candidates& c)
{
    const FillParams& P = fillModule.params;
    const int start = o.n;
    if (!o.put(a))
        return;
    if (std::fabs(b.x - a.x) <= P.minStitchLength)
        return;
    if (!c.usable) {
        o.n = start; // no candidates: the row counts no point
        return;
    }
    const double minLen = P.minStitchLength;
    const bool written =
        c.pattern ? patternRowCandidates(o, a, b, minLen, c) : gridRowCandidates(o, a, b, c.g0, c.L, minLen);
    if (!written)
        return;
    if (fillModule.exactRowEnds) {
        const PointF l = o.last();
        if (std::hypot(b.x - l.x, b.y - l.y) <= P.minStitchLength / 2)
            o.base[o.n - 1] = b;
        else
            o.put(b);
    }
}

// The points of a straight run at least the length long (fillStraightRun). Out of line: most
// connections between rows are shorter.
__attribute__((noinline)) void straightRunPoints(FillRowWriter& o, PointF from, PointF to, float length)
{
    const double d = std::hypot(to.x - from.x, to.y - from.y);
    const double q = d / length;
    if (!(q < 1e7))
        return;
    const int n = static_cast<int>(q);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / (n + 1);
        if (!o.put(PointF{static_cast<float>(from.x + t * (to.x - from.x)),
                          static_cast<float>(from.y + t * (to.y - from.y))}))
            return;
    }
}

// A straight run's length as its first tests read it, worked out once for the many runs of one
// length (the connections between rows): whether it cuts at all (finite and above 0.01), and the
// square below which a run is surely shorter than it (fillLengthAgainst's bound).
struct RunLength {
    float length;
    bool cuts;
    double shortBelow;
    explicit RunLength(float v)
        : length(v), cuts(std::isfinite(v) && v > 0.01f), shortBelow(cuts ? fillSurelyBelowSquared(v) : 0.0)
    {
    }
};

// Inline: its first tests, which most connections between rows stop at, cost no call.
inline void fillStraightRun(FillRowWriter& o, PointF from, PointF to, const RunLength& run)
{
    if (!run.cuts)
        return;
    // A run shorter than the length gets no point: most connections between rows are.
    const float dx = to.x - from.x, dy = to.y - from.y;
    if (static_cast<double>(dx) * dx + static_cast<double>(dy) * dy < run.shortBelow)
        return;
    straightRunPoints(o, from, to, run.length);
}

inline void fillStraightRun(FillRowWriter& o, PointF from, PointF to, float length)
{
    fillStraightRun(o, from, to, RunLength(length));
}

int firstDirection(int downward, int topSide, int bottomSide, int rowCount)
{
    if (downward) {
        if (topSide == 1)
            return 0;
        if (topSide == -1)
            return 1;
        if (bottomSide == 1)
            return rowCount % 2;
        return 0;
    }
    if (bottomSide == 1)
        return rowCount % 2;
    if (bottomSide == -1)
        return 1 - rowCount % 2;
    return topSide != 1 ? 1 : 0;
}

enum RowKind { kStaggered, kTable, kPattern, kTrimmed };

struct RowAt {
    float y;
    int tableIndex;
};

// The entries of the row-position table that lie in the piece: the first one not above its top
// y - 0.001, when it lies at least 0.001 above its bottom y, and the next ones while they are not
// below its bottom y + 0.001.
std::vector<RowAt> tableRowsIn(int count, const PointF* pts)
{
    const FillModule& m = fillModule;
    std::vector<RowAt> rows;
    if (!m.rowTable || count < 1)
        return rows;
    float topY = pts[0].y, bottomY = pts[0].y;
    for (int i = 1; i < count; ++i) {
        topY = std::min(topY, pts[i].y);
        bottomY = std::max(bottomY, pts[i].y);
    }
    int i = 0;
    while (i < m.rowTableCount && m.rowTable[i] < topY - 0.001f)
        ++i;
    if (i < m.rowTableCount && m.rowTable[i] <= bottomY - 0.001f) {
        for (; i < m.rowTableCount && m.rowTable[i] <= bottomY + 0.001f; ++i)
            rows.push_back({m.rowTable[i], i});
    }
    return rows;
}

// Style 9 lays its rows where the table puts them, spaced apart from the grid of the row spacing
// (which mid-line mode 4 makes the largest spacing): a piece gets the table's rows in it whatever
// grid rows it holds.
bool rowsFromTableAlone()
{
    return fillModule.rowRoutine == kRowsTable && fillModule.style == 9;
}

float trimDraw()
{
    const FillParams& P = fillModule.params;
    const float r = static_cast<float>(random15Next()) / 32767.0f;
    return P.trimMinPercent / 100.0f + (P.trimMaxPercent - P.trimMinPercent) / 100.0f * r;
}

// Follows the chain between two rows so that the connection bends inward around its vertices.
void fillFollowChain(FillRowWriter& o, PointF T, float length, const PointF* pts, int n, bool isLeft,
                     int oldPos, int newPos)
{
    const FillParams& P = fillModule.params;
    PointF Pt = o.last();
    auto step = [&](int i) { return isLeft ? wrapPrev(i, n) : wrapNext(i, n); };
    auto lineX = [](PointF a, PointF b, float y) {
        if (std::fabs(b.y - a.y) < 0.001f)
            return a.x;
        return a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
    };
    auto outer = [&](PointF a, PointF b, PointF c) {
        const float xl = lineX(a, b, c.y);
        return isLeft ? xl < c.x - 0.001f : xl > c.x + 0.001f;
    };
    float X = isLeft ? std::min(Pt.x, T.x) : std::max(Pt.x, T.x);
    int v = -1;
    for (int c = oldPos, s = 0; c != newPos && s < n; c = step(c), ++s) {
        if (outer(Pt, T, pts[c]) && (isLeft ? pts[c].x > X : pts[c].x < X)) {
            X = pts[c].x;
            v = c;
        }
    }
    if (v < 0) {
        fillStraightRun(o, Pt, T, length);
        return;
    }
    X += isLeft ? 5 * P.minStitchLength : -5 * P.minStitchLength;
    // A leg ends at its turning point, which is written too: leaving it out joined the last
    // stitch of one leg to the first of the next, up to twice the travel length long.
    auto leg = [&](PointF to) {
        fillStraightRun(o, Pt, to, length);
        o.put(to);
        Pt = to;
    };
    int legs = 0;
    for (int c = oldPos, s = 0; c != v && s < n; c = step(c), ++s) {
        const PointF turn{X, pts[v].y};
        if (outer(Pt, turn, pts[c])) {
            leg(PointF{X, pts[c].y});
            ++legs;
        }
    }
    if (legs == 0) {
        leg(PointF{X, pts[v].y});
        ++legs;
    }
    int counted = 0;
    PointF lastTurn = Pt;
    for (int c = v, s = 0; c != newPos && s < n; c = step(c), ++s) {
        if (outer(Pt, T, pts[c])) {
            lastTurn = PointF{X, pts[c].y};
            ++counted;
        }
    }
    if (legs + counted > 1 && counted > 0)
        leg(lastTurn);
    fillStraightRun(o, Pt, T, length);
}

// nearHints: the edges last found near tested points (see geomEdgeIndexFartherThan), kept between
// the connections of one piece, which go down its two sides in turn, and then the edge the last
// connection ended on (-1 for none). endEdge: the edge the path's last point is expected to lie on
// or next to (-1 for none): that point is asked about its edge first, which mostly settles it at
// once. A row too short for a stitch starts the next connection where the last one ended: a first
// point that is not inside is asked about that edge before the others.
// strictlyInside, when given, tells whether the path was kept as it is and lies strictly inside the piece:
// its points but the ends and the points between the places where its segments cross the outline
// were all found inside (not only near).
int32_t keepInside(const GeomEdgeIndex& edges, int32_t* nearHints, int32_t endEdge, float length,
                   float tolerance, PointF* path, int32_t pathCount, int32_t pieceCount, const PointF* piece,
                   bool* strictlyInside = nullptr);

int keepInsideOut(const GeomEdgeIndex& edges, int32_t* nearHints, int32_t endEdge, FillRowWriter& o,
                  int pathStart, float length, float tolerance, const PointF* piece, int pieceCount,
                  bool* strictlyInside)
{
    const int pathCount = o.n - pathStart;
    const int kept = keepInside(edges, nearHints, endEdge, length, tolerance, o.base + pathStart, pathCount,
                                pieceCount, piece, strictlyInside);
    return pathStart + kept;
}

// The outline's edge that a chain's current row end lies on.
int32_t chainEdge(const FillRowChain& c)
{
    return c.dir < 0 ? c.q : c.p;
}

// The end test below mirrors the routing (fillroute.h: kFillRouteOnEdge, kFillRouteStretch,
// kFillRouteTolerance, and its measure of an excursion from the way's first point): a row end at
// least twice the routing's reach from an edge's line is not taken by the routing to lie on that
// edge.
constexpr double kClearOfEdge = 2 * kFillRouteOnEdge;
// How far the stitches at a row end that lies outside its edge may run, the row and the connection
// together, before they come back over it: the routing's excursion round the end then keeps within
// the routing's tolerance of its first point, with a margin for rounding.
constexpr double kEndReach = 0.8 * kFillRouteTolerance;

// An edge of a chain as the end test below reads it (worked out once per edge a chain reaches):
// its first end c, its run (dx, dy) times the sign that makes the distance from its line positive
// outward (the piece lies to +x of the left chain, to -x of the right one; a change of sign, exact),
// its other end, and the figures the test compares with, times the squared length: the square of
// kClearOfEdge and of the slack, how far its line may lie off the region's edge (about none for an
// edge of the region being routed as it is, a little for one whose end a cut or the start or end
// point made, rounded there); and the slack times the length. Level (flatter than 0.001): rows do
// not cross it. And how far from its ends an end must lie to be clear of the edges that meet it
// there (kept from the routing's reach).
struct ChainEdge {
    double cx = 0, cy = 0, dx = 0, dy = 0, toX = 0, toY = 0, clear2 = 0, slack2 = 0, slackLength = 0;
    double corner = 0;
    bool level = true;
};

void chainEdgeOf(PointF c, PointF d, bool left, ChainEdge& e)
{
    e.cx = c.x;
    e.cy = c.y;
    e.dx = static_cast<double>(d.x) - c.x;
    e.dy = static_cast<double>(d.y) - c.y;
    const double d2 = e.dx * e.dx + e.dy * e.dy;
    e.toX = d.x;
    e.toY = d.y;
    const double out = left == (e.dy > 0) ? 1.0 : -1.0;
    e.dx *= out;
    e.dy *= out;
    e.level = !(std::fabs(e.dy) >= 0.001);
    // The ends' greatest coordinate sets the rounding (a row end lies on the edge, within it).
    const double scale =
        std::max(std::max(std::fabs(c.x), std::fabs(c.y)), std::max(std::fabs(d.x), std::fabs(d.y)));
    const double slack = (fillRouteHasEdge(c, d) ? 1e-12 : 2.5e-7) * scale * 1.01;
    e.clear2 = kClearOfEdge * kClearOfEdge * d2;
    e.slack2 = slack * slack * d2;
    e.slackLength = slack * std::sqrt(d2);
    // A point within the routing's reach of both edges of a corner of 90 degrees or more lies within
    // sqrt(2) times the reach of the corner (sharper corners are crowded places, fillroute.h).
    e.corner = 1.5 * fillRouteReach();
}

// The edge a chain is on, its ends' indices kept with it: a chain stays on an edge for several rows.
// A new edge is written over the one before last: the edge of the row before (a row moves on from
// it at most once) stays where it was for the tests of that row's ends.
struct ChainEdgeAt {
    int p = -1, q = -1;
    ChainEdge edges[2]{};
    ChainEdge* edge = &edges[0];
    ChainEdgeAt() = default;
    ChainEdgeAt(const ChainEdgeAt&) = delete;
    ChainEdgeAt& operator=(const ChainEdgeAt&) = delete;
    const ChainEdge& of(const FillRowChain& c, bool left)
    {
        if (c.p != p || c.q != q) {
            p = c.p;
            q = c.q;
            edge = edge == &edges[0] ? &edges[1] : &edges[0];
            chainEdgeOf(c.pts[p], c.pts[q], left, *edge);
        }
        return *edge;
    }
};

// Whether the routing of the scan's output (fillroute.h) would leave the row's stitch at the row end
// e as it is, and the connection's stitch from e to next (when given) too, if it tested them: e
// lies on the inside of its chain's edge, or so little outside it that the stitches come back over
// it at once: along the row within less than the routing tells apart, or, with the connection, the
// row and the connection together within kEndReach of e, so that the routing's excursion round e
// keeps within its tolerance measured from its first point. The edge's slack is allowed for. Away from
// the edge's ends (another edge could be met there) and on an edge that is not level.
bool endSettled(PointF e, const ChainEdge& edge, const PointF* next)
{
    if (edge.level)
        return false;
    const double cx = edge.cx, cy = edge.cy, dx = edge.dx, dy = edge.dy;
    // How far e lies beyond the edge's line along the row (outward positive), times |dy|: its
    // distance from the line times the edge's length (for any point). Compared squared first,
    // without a quotient or a root, for the ends that lie inside.
    const double across = (cx - e.x) * dy + (e.y - cy) * dx;
    const double across2 = across * across;
    // The tests are all taken and their answers combined without a branch: which of them settles
    // an end changes from one end to the next, and it would be guessed wrong as often as not.
    const bool inside = across < 0;
    // Well inside (a needle point of the row short of its end).
    const bool wellInside = inside & (across2 >= edge.clear2);
    const bool awayFromEnds = (std::fabs(e.y - cy) >= 0.02) & (std::fabs(e.y - edge.toY) >= 0.02);
    const bool withinSlack = inside & (across2 >= edge.slack2);
    // The most e can lie outside the region's edge, times the length; the row comes back over the
    // line that far over the sine of the edge's slant, |dy| / length.
    const double slackLength = edge.slackLength;
    const double outside = across + slackLength;
    bool comesBack;
    if (!next) {
        comesBack = outside < 0.9 * kFillRouteStretch * std::fabs(dy);
    } else {
        // The connection comes back over it that far over the sine of its angle with the edge,
        // (across - acrossNext) / (length |next - e|). Together within kEndReach, compared without
        // quotients.
        const double acrossNext = (cx - next->x) * dy + (next->y - cy) * dx;
        const double ex = static_cast<double>(next->x) - e.x, ey = static_cast<double>(next->y) - e.y;
        const double gap = across - acrossNext, ady = std::fabs(dy);
        comesBack = (acrossNext < -slackLength) &
                    (outside * (gap + std::sqrt(ex * ex + ey * ey) * ady) <= kEndReach * ady * gap);
    }
    return wellInside | (awayFromEnds & (withinSlack | comesBack));
}

// endSettled at a point e of the row from l to r, against the edge of the side it lies on; the edge
// of the other side must lie well away from e (the routing takes an end within its reach of an
// edge to lie on that edge: in a thin wedge the row's two edges lie that near), and so must every
// other edge of the region: e lies clear of both edges' ends (ChainEdge) and at no crowded place (a
// sharp corner, a sliver's tip, a hole close by).
bool endSettled(PointF e, const ChainEdge& left, const ChainEdge& right, float l, float r, const PointF* next)
{
    const bool onLeft = e.x - l <= r - e.x;
    const ChainEdge& far = onLeft ? right : left;
    const double across = (far.cx - e.x) * far.dy + (e.y - far.cy) * far.dx;
    // (Most ends lie that far from the ends' heights.)
    auto awayFrom = [&](double x, double y, const ChainEdge& c) {
        const double fx = e.x - x, fy = e.y - y;
        return std::fabs(fy) >= c.corner || fx * fx + fy * fy >= c.corner * c.corner;
    };
    auto awayFromCorners = [&](const ChainEdge& c) {
        return awayFrom(c.cx, c.cy, c) && awayFrom(c.toX, c.toY, c);
    };
    return !far.level && across < 0 && across * across >= far.clear2 &&
           endSettled(e, onLeft ? left : right, next) && awayFromCorners(left) && awayFromCorners(right) &&
           !fillRouteCrowded(e);
}

// Whether the routing would keep the connection of one stitch from points[from] to points[to] as it
// is, whatever excursion it is part of, when both its ends are settled with it (endSettled, given
// the connection's stitch: each lies on its side's edge, well inside the other side's) and neither
// chain moved between the two rows (the ends lie on the edges `left` and `right` now reach), but the
// piece's own test did not find it strictly inside: it runs along an edge, its ends on it within
// rounding, or across a piece thinner than a stitch, from one side to the other. With no edge of the
// region but those two within the routing's reach of it (clearOfOtherEdges, the caller's part), it
// meets the boundary only on them. The routing judges each stretch between two meets by its
// midpoint, which along an edge may fall on either side of it within rounding; across a side's line
// the stitch goes only next to the end on
// that side, as each end lies well inside the other side's line: a settled end lies inside its
// edge's line beyond the edge's slack, or outside with the other end inside and the row and the
// connection back over the line within kEndReach of it. So an excursion through the stitch leaves
// and comes back on one edge (a way of two points along it) and passes no point but such an end,
// within kEndReach of where it left or came back: the routing keeps it as it is. (The walk may
// still be outside after the stitch, judged so along the edge; it comes back at the row's start,
// on the same edge, and keeps that excursion too.)
bool acrossOrAlong(int from, int to, bool chainsStayed)
{
    return chainsStayed && to == from + 1;
}

// Whether the connection test (keepInside) would keep the connection of one stitch from a to b as it
// is, shown without it: a and b lie between the lines of the chains' edges (the left one from c1 to
// d1, the right one from c2 to d2), within the heights both edges span, and the rows at a and b lie
// on these same edges of a plain piece (plainPiece, the caller's part). The piece between the two
// rows then holds the quadrilateral between the two lines, which is convex: the stitch lies in it,
// and every point of it the test asks (its ends and the places between its crossings with the
// outline, rounded to floats) is found inside, or lies within rounding of the outline, far nearer
// than the test's 0.01: not outside. The ends may lie outside an edge's line by kBetweenSlack across
// (a row end is worked out on its edge in single precision).
constexpr double kBetweenSlack = 1e-3;
bool betweenChainEdges(PointF a, PointF b, PointF c1, PointF d1, PointF c2, PointF d2)
{
    const double dx1 = static_cast<double>(d1.x) - c1.x, dy1 = static_cast<double>(d1.y) - c1.y;
    const double dx2 = static_cast<double>(d2.x) - c2.x, dy2 = static_cast<double>(d2.y) - c2.y;
    // The heights both edges span.
    const double low = std::max(std::min(c1.y, d1.y), std::min(c2.y, d2.y));
    const double high = std::min(std::max(c1.y, d1.y), std::max(c2.y, d2.y));
    // p right of the left line less the slack and left of the right line plus the slack, compared
    // times the square of the edge's rise (not level: it rises by 0.001 at least).
    auto within = [&](PointF p) {
        const double left = ((p.x - c1.x + kBetweenSlack) * dy1 - (p.y - c1.y) * dx1) * dy1;
        const double right = ((c2.x - p.x + kBetweenSlack) * dy2 + (p.y - c2.y) * dx2) * dy2;
        return (p.y >= low) & (p.y <= high) & (left >= 0) & (right >= 0);
    };
    return (std::fabs(dy1) >= 0.001) & (std::fabs(dy2) >= 0.001) & within(a) & within(b);
}

// Whether the piece's connections between rows on the same edges may be settled without the
// connection test (betweenChainEdges): its coordinates are bounded, so that the rounding of the
// test's steps stays well below its 0.01, and no edge is narrower in x than the inside test counts
// (geomEdgeBelow: an edge no wider than 0.01 in x never counts, and points straight above or below
// it are judged without it, however far from it; edges of no width span no x and do not matter).
bool plainPiece(int count, const PointF* pts)
{
    constexpr float kFar = 8000;
    for (int i = 0; i < count; ++i) {
        const PointF p = pts[i], q = pts[i + 1 < count ? i + 1 : 0];
        if (!(std::fabs(p.x) < kFar && std::fabs(p.y) < kFar) || (p.x != q.x && std::fabs(q.x - p.x) <= 0.01))
            return false;
    }
    return true;
}

// Whether no edge of the region but the chains' ones comes within the routing's reach of the
// stitches from points[from] to points[to]. A piece is cut where the region's vertices lie, but
// vertices within rounding of one another's height make one cut: a hole's short side or a slit's
// end can then reach into the piece and cross its rows and connections (a row laid over a
// sliver's base). Such stitches are not known to lie inside.
bool clearOfOtherEdges(const PointF* points, int from, int to, const FillRowChain& left,
                       const FillRowChain& right)
{
    return fillRouteNearOnly(points + from, to - from + 1, left.pts[left.p], left.pts[left.q],
                             right.pts[right.p], right.pts[right.q]) != 0;
}

// Whether the piece runs steadily from its top plateau down its right chain to its bottom plateau and
// back up its left chain (within 0.001 in height, as the chains are followed from row to row), as
// the decomposition makes it. A hole close to another edge can leave a piece uncut, the hole
// spliced into one of its chains: its rows are then laid straight across the hole.
bool pieceSteady(int count, const PointF* pts, const PieceRowInfo& info)
{
    const float top = pts[info.topLeft].y, bottom = pts[info.bottomLeft].y;
    auto next = [&](int i) { return i + 1 < count ? i + 1 : 0; };
    // The points from `from` to before `to` all at height y.
    auto plateau = [&](int from, int to, float y) {
        for (int i = from; i != to; i = next(i))
            if (!(std::fabs(pts[i].y - y) <= 0.001f))
                return false;
        return true;
    };
    // The points from `from` to before `to` going on down (down 1) or up (down -1) from height y,
    // never back from the farthest so far.
    auto steadily = [&](int from, int to, float y, float down) {
        float farthest = y * down;
        for (int i = from; i != to; i = next(i)) {
            farthest = std::max(farthest, pts[i].y * down);
            if (!(pts[i].y * down >= farthest - 0.001f))
                return false;
        }
        return true;
    };
    return plateau(info.topLeft, info.topRight, top) && steadily(info.topRight, info.bottomRight, top, 1) &&
           plateau(info.bottomRight, info.bottomLeft, bottom) &&
           steadily(info.bottomLeft, info.topLeft, bottom, -1);
}

// The last laid piece's edges, indexed over a copy of its outline (a piece split at its entry row
// lays the parts' rows from buffers that do not outlive the piece).
struct PieceEdges {
    std::vector<PointF> points;
    GeomEdgeIndex index;
    bool valid = false;
};

PieceEdges& lastPieceEdges()
{
    static PieceEdges edges;
    return edges;
}

// The rows of a piece of one kind (a parameter of the template, so that each kind's rows take only
// their own steps).
template <RowKind kind>
int layRows(int count, const PointF* pts, int bottomSide, int topSide, int downward, PointF* out,
            const PieceRowInfo* info)
{
    FillModule& m = fillModule;
    const FillParams& P = m.params;
    const float S = P.rowSpacing;
    const float L = static_cast<float>(gridLength());
    // Row heights.
    std::vector<RowAt> rows;
    if (kind == kTable) {
        if ((!rowsFromTableAlone() && info->firstRowY + 0.001f > info->lastRowY) || !m.rowTable)
            return 0;
        rows = tableRowsIn(count, pts);
    } else {
        if ((kind == kTrimmed && info->firstRowY + 0.001f > info->lastRowY) ||
            (kind == kPattern && info->lastRowY < info->firstRowY))
            return 0;
        // The rows are counted first and then written, with the same sums of heights: one
        // allocation and no call per row.
        const int limit = info->rowCount + 4;
        int made = 1;
        for (float y = info->firstRowY + S;
             (y < info->lastRowY || std::fabs(y - info->lastRowY) <= 0.001f) && made < limit; y += S)
            ++made;
        rows.resize(made);
        float y = info->firstRowY;
        for (RowAt& row : rows) {
            row.y = y;
            y += S;
        }
    }
    if (rows.empty())
        return 0;
    // Row-end recording of style 5.
    PointF* record = nullptr;
    int recordCap = 0, recorded = 0;
    if (kind == kTrimmed && m.recordRowEnds) {
        recordCap = info->rowCount + 10;
        if (recordCap < static_cast<int>(rows.size()))
            recordCap = static_cast<int>(rows.size());
        record = static_cast<PointF*>(std::malloc(sizeof(PointF) * 2 * recordCap));
        if (!record)
            return -kFillErrMemory;
    }
    const StitchGrid grid;
    auto candidates = [&](const RowAt& r) {
        if (kind == kPattern)
            return fillPatternGrid(r.y);
        if (kind == kTable)
            return gridCandidates(fillStitchGridTable(r.tableIndex));
        return grid.candidates(r.y);
    };
    FillRowSpans R(pts, count, info);
    // The rows of a piece that is not steady are not known to lie inside.
    const bool steady = pieceSteady(count, pts, *info);
    // The connections of one stitch between two rows on the same edges need no test in such a piece
    // (betweenChainEdges).
    const bool plainConnections = steady && plainPiece(count, pts);
    FillRowWriter o{out, 0};
    // The piece's edges, indexed once for the connections of all its rows, with bands of y for
    // the short connections' segments (without them, for want of memory, the index walks); kept
    // for the travel through the piece.
    PieceEdges& kept = lastPieceEdges();
    kept.valid = false;
    kept.points.assign(pts, pts + count);
    GeomEdgeIndex& edges = kept.index;
    geomEdgeIndexBuild(&edges, kept.points.data(), count);
    geomEdgeIndexBuildBands(&edges);
    kept.valid = true;
    int32_t nearHints[3] = {-1, -1, -1};
    const RunLength travel(P.travelLength);
    const int trimSide = P.trimSide;
    float prevL = 0, prevR = 0, prevCut = 0;
    int prevDir = 0;
    int dir = 0;
    float lastY = rows[0].y;
    // The stitches known to lie inside, from rows and connections, gathered into runs here and
    // noted for the routing when a run ends (fillroute.h): the run under way, from and to (empty
    // while to <= from).
    int knownFrom = 0, knownTo = 0;
    auto noteKnown = [&]() {
        if (knownTo > knownFrom)
            fillNoteStitches(o.base + knownFrom, o.base + knownTo);
        knownFrom = knownTo = 0;
    };
    // The stitches from point a to point b are known to lie inside.
    auto known = [&](int a, int b) {
        if (b <= a)
            return;
        if (knownTo <= knownFrom || knownTo != a) {
            noteKnown();
            knownFrom = a;
        }
        knownTo = b;
    };
    // The stitch into point p is not known after all.
    auto unknownInto = [&](int p) {
        if (knownTo == p && knownTo > knownFrom)
            --knownTo;
    };
    // The last point of the last row laid, when its stitches are known to lie inside (else -1).
    int lastRow = -1;
    int lastRowStart = -1; // where the last row laid starts
    static const ChainEdge none{};
    const ChainEdge* lastLeft = &none; // the edges its ends lie on
    const ChainEdge* lastRight = &none;
    ChainEdgeAt leftAt, rightAt; // the chains' edges
    for (size_t k = 0; k < rows.size() && m.error == 0; ++k) {
        const RowAt& row = rows[k];
        const int oldLeft = R.left.q, oldRight = R.right.q;
        float l, r;
        const float a = R.span(row.y, &l, &r, true);
        // The chains' edges at this row (its stitches and connection leave the chains where they are).
        const ChainEdge& leftEdge = leftAt.of(R.left, true);
        const ChainEdge& rightEdge = rightAt.of(R.right, false);
        // A row widened by the pull compensation ends outside its piece, and so may a row whose
        // end is taken on an edge flatter than the chain's slope reads (at the edge's first end),
        // and a row of a piece that is not steady may run into a hole: their stitches and the
        // connections to them are not noted as inside.
        bool within = steady && a <= 0 && l <= r && !leftEdge.level && !rightEdge.level;
        // A trimmed row must stay within the span (the cut taken from the row before may reach
        // past a narrower row's other end).
        const float spanL = l, spanR = r;
        // (Only a trimmed row moves its ends: the others' within holds as it is.)
        auto trimmedWithin = [&]() {
            return kind != kTrimmed ? within : within && l >= spanL && r <= spanR && l <= r;
        };
        float cut = 0;
        const Candidates cand = candidates(row);
        if (k == 0) {
            dir = firstDirection(downward, topSide, bottomSide, info->rowCount);
            if (kind == kTrimmed) {
                cut = (r - l) * (1.0f - trimDraw());
                if (trimSide == -1)
                    l += cut;
                else if (trimSide == 1)
                    r -= cut;
                else
                    l += cut, r -= cut;
            }
            within = trimmedWithin();
            const PointF L0{l, row.y}, R0{r, row.y};
            const int rowStart = o.n;
            const bool there = (topSide == 1 && dir == 1) || (topSide == -1 && dir == 0);
            if (there && dir == 1)
                fillRowStitches(o, L0, R0, cand);
            else if (there)
                fillRowStitches(o, R0, L0, cand);
            const int turn = o.n; // where the row comes back, sewn there and back
            if (dir == 0)
                fillRowStitches(o, L0, R0, cand);
            else
                fillRowStitches(o, R0, L0, cand);
            // The stitches at a row end that the routing may not pass over are left out.
            bool noted =
                within && o.n > rowStart && clearOfOtherEdges(o.base, rowStart, o.n - 1, R.left, R.right);
            if (noted && there)
                noted =
                    turn + 1 < o.n && endSettled(o.base[turn], leftEdge, rightEdge, l, r, &o.base[turn + 1]);
            const bool startSettled =
                noted && endSettled(o.base[rowStart], leftEdge, rightEdge, l, r, nullptr);
            if (noted)
                known(rowStart + (startSettled ? 0 : 1), o.n - 1);
            lastRow = noted ? o.n - 1 : -1;
            lastRowStart = rowStart;
        } else {
            dir = 1 - prevDir;
            if (kind == kTrimmed) {
                cut = (r - l) * (1.0f - trimDraw());
                const bool leftAllowed = trimSide != 1, rightAllowed = trimSide != -1;
                // The end where the row starts takes the previous cut, the other end the new one.
                const float startCut = prevCut, endCut = cut;
                if (dir == 0) {
                    if (leftAllowed)
                        l += startCut;
                    if (rightAllowed)
                        r -= endCut;
                } else {
                    if (rightAllowed)
                        r -= startCut;
                    if (leftAllowed)
                        l += endCut;
                }
            }
            within = trimmedWithin();
            const PointF T{dir == 0 ? l : r, row.y};
            const PointF other{dir == 0 ? r : l, row.y};
            const int pathStart = o.n - 1;
            bool joined = false; // strictly inside the piece
            const bool onLeft = dir == 0;
            // Whether the chain on the connection's side moved on to another edge since the last row.
            auto moved = [&] { return onLeft ? R.left.q != oldLeft : R.right.q != oldRight; };
            if (pathStart >= 0) {
                if (m.followOutline && moved())
                    fillFollowChain(o, T, P.travelLength, pts, count, onLeft, onLeft ? oldLeft : oldRight,
                                    onLeft ? R.left.q : R.right.q);
                else
                    fillStraightRun(o, o.last(), T, travel);
                // The connection ends on this row's end, on its side's edge.
                const int32_t endEdge = chainEdge(onLeft ? R.left : R.right);
                if (o.put(T)) {
                    // A connection of one stitch between two rows on the same edges of a steady piece
                    // stays as it is (betweenChainEdges). Whether it lies strictly inside does not
                    // matter then: such a connection is noted as inside without it (acrossOrAlong).
                    if (plainConnections && a <= 0 && o.n - pathStart == 2 && R.left.q == oldLeft &&
                        R.right.q == oldRight &&
                        betweenChainEdges(o.base[pathStart], T, R.left.pts[R.left.p], R.left.pts[R.left.q],
                                          R.right.pts[R.right.p], R.right.pts[R.right.q])) {
                        // The test's hints as it leaves them (the edge the connection ended on).
                        nearHints[2] = endEdge;
                        if (endEdge >= 0 && nearHints[0] != endEdge) {
                            nearHints[1] = nearHints[0];
                            nearHints[0] = endEdge;
                        }
                    } else {
                        o.n = keepInsideOut(edges, nearHints, endEdge, o, pathStart, P.travelLength,
                                            std::fabs(a), pts, count, &joined);
                    }
                }
                --o.n; // the row writes T again as its start
            }
            const int rowStart = o.n;
            fillRowStitches(o, T, other, cand);
            if (o.n > 0) {
                const float x1 = o.last().x;
                const float x0 = dir == 0 ? prevR : prevL;
                const float measure = dir == 1 ? x1 - x0 : x0 - x1;
                if (measure > L + 0.001f)
                    o.put(other);
            }
            // Noted once the row has kept its start (a row of no point gives it back, and the next
            // connection runs on from the points before).
            bool startSettled = false;
            constexpr int kTogether = 6; // stitches
            // Whether the row is clear of the region's other edges (clearOfOtherEdges): 1 or 0, or -1
            // while not asked.
            int rowClear = -1;
            if (o.n > rowStart && pathStart >= 0 && m.error == 0) {
                // The last row's end and this row's start, each with the connection's stitch at it.
                const bool fromSettled =
                    lastRow == pathStart && endSettled(o.base[pathStart], *lastLeft, *lastRight, prevL, prevR,
                                                       &o.base[pathStart + 1]);
                if (lastRow == pathStart && !fromSettled)
                    unknownInto(pathStart);
                startSettled =
                    within && endSettled(o.base[rowStart], leftEdge, rightEdge, l, r, &o.base[rowStart - 1]);
                // Inside only between two rows known to lie inside, from the last one's end; a
                // connection of one stitch near no edge of the region but the chains' is kept as it
                // is too (acrossOrAlong). A short row is asked about other edges together with
                // the connection first (mostly both are clear of them), each alone when they are
                // not; a long one is more often near another edge somewhere.
                if (fromSettled && startSettled &&
                    (joined ||
                     acrossOrAlong(pathStart, rowStart, R.left.q == oldLeft && R.right.q == oldRight))) {
                    if (o.n - 1 - pathStart <= kTogether &&
                        clearOfOtherEdges(o.base, pathStart, o.n - 1, R.left, R.right)) {
                        rowClear = 1;
                        known(pathStart, rowStart);
                    } else if (clearOfOtherEdges(o.base, pathStart, rowStart, R.left, R.right)) {
                        if (o.n - 1 - pathStart <= kTogether)
                            rowClear = 0; // (both together were not)
                        known(pathStart, rowStart);
                    }
                }
            }
            if (o.n > rowStart && within &&
                !(rowClear == 1 ||
                  (rowClear < 0 && clearOfOtherEdges(o.base, rowStart, o.n - 1, R.left, R.right))))
                within = false;
            if (o.n > rowStart && within)
                known(rowStart + (startSettled ? 0 : 1), o.n - 1);
            lastRow = o.n > rowStart && within ? o.n - 1 : -1;
            lastRowStart = rowStart;
        }
        lastLeft = &leftEdge;
        lastRight = &rightEdge;
        if (record && recorded < recordCap) {
            record[recorded] = PointF{l, row.y};
            record[recordCap + recorded] = PointF{r, row.y};
            ++recorded;
        }
        prevL = l;
        prevR = r;
        prevCut = cut;
        prevDir = dir;
        lastY = row.y;
    }
    // Extra last pass back to the required side.
    PointF endPoint{dir == 0 ? prevR : prevL, lastY};
    int endDir = dir;
    int turn = -1; // where the pass back starts
    if ((bottomSide == -1 && dir == 1) || (bottomSide == 1 && dir == 0)) {
        const PointF from = endPoint;
        const PointF to{dir == 0 ? prevL : prevR, lastY};
        turn = o.n;
        fillRowStitches(o, from, to, candidates(rows.back()));
        endPoint = to;
        endDir = 1 - dir;
    }
    if (kind == kPattern) {
        o.put(endPoint);
    } else if (!m.exactRowEnds || kind == kTrimmed) {
        if (o.n > 0) {
            const PointF l = o.last();
            const float shortBy = endDir == 0 ? endPoint.x - l.x : l.x - endPoint.x;
            if (shortBy < P.minStitchLength) {
                // A last row of its start alone: the connection to it now ends elsewhere.
                if (o.n - 1 == lastRowStart)
                    unknownInto(o.n - 1);
                o.base[o.n - 1] = endPoint;
            } else
                o.put(endPoint);
        } else {
            o.put(endPoint);
        }
    }
    // The pass back and the end point lie on the last row; the stitches at an end that the routing
    // may not pass over are left out.
    if (lastRow >= 0 && m.error == 0) {
        if (turn >= 0 && !(turn + 1 < o.n && endSettled(o.base[turn], *lastLeft, *lastRight, prevL, prevR,
                                                        &o.base[turn + 1]))) {
            unknownInto(lastRow);
        } else {
            known(lastRow, o.n - 1);
            if (!endSettled(o.base[o.n - 1], *lastLeft, *lastRight, prevL, prevR, nullptr))
                unknownInto(o.n - 1);
        }
    }
    if (m.error == 0)
        noteKnown();
    if (record) {
        std::reverse(record + recordCap, record + recordCap + recorded);
        std::memmove(record + recorded, record + recordCap, sizeof(PointF) * recorded);
        std::free(m.rowEnds);
        m.rowEnds = record;
        m.rowEndCount = 2 * recorded;
    }
    return o.n;
}

// Pieces between two rows: the two plateau vertices on the requested sides, joined inside.
int betweenRows(int count, const PointF* pts, int downward, int bottomSide, int topSide, PointF* out,
                const PieceRowInfo& info)
{
    FillRowWriter o{out, 0};
    const PointF top = pts[topSide == 1 ? info.topLeft : info.topRight];
    const PointF bottom = pts[bottomSide == 1 ? info.bottomLeft : info.bottomRight];
    if (!o.put(downward ? top : bottom) || !o.put(downward ? bottom : top))
        return o.n;
    const int kept = fillKeepInside(nullptr, fillModule.params.travelLength, 0.8f, out, 2, count, pts);
    if (kept != 2)
        return kept;
    // The straight join is kept: it is cut at the travel length like every other connection (a
    // long thin piece would otherwise get one stitch across its whole length).
    const PointF last = out[1];
    o.n = 1;
    fillStraightRun(o, out[0], last, fillModule.params.travelLength);
    o.put(last);
    return o.n;
}

} // namespace

void fillPieceInfo(int32_t count, const PointF* pts, PieceRowInfo* info)
{
    std::memset(info, 0, sizeof(*info));
    if (count < 1 || !pts)
        return;
    int tl = 0, tr = 0, bl = 0, br = 0;
    for (int i = 1; i < count; ++i) {
        const PointF p = pts[i];
        if (p.y < pts[tl].y - 0.001f) {
            tl = tr = i;
        } else if (std::fabs(p.y - pts[tl].y) <= 0.001f) {
            if (p.x < pts[tl].x)
                tl = i;
            else if (p.x > pts[tr].x)
                tr = i;
        }
        if (p.y > pts[bl].y + 0.001f) {
            bl = br = i;
        } else if (std::fabs(p.y - pts[bl].y) <= 0.001f) {
            if (p.x < pts[bl].x)
                bl = i;
            else if (p.x > pts[br].x)
                br = i;
        }
    }
    info->topLeft = tl;
    info->topRight = tr;
    info->bottomLeft = bl;
    info->bottomRight = br;
    const float S = fillModule.params.rowSpacing;
    const float maxY = pts[bl].y, minY = pts[tl].y;
    const float lastN = std::trunc(maxY / S), firstN = std::trunc(minY / S + 1);
    info->lastRowY = lastN * S;
    info->firstRowY = firstN * S;
    const double rc = static_cast<double>(lastN) - firstN + 1;
    info->rowCount = rc > 1e9 ? 1000000000 : (rc < -1e9 ? -1000000000 : static_cast<int32_t>(rc));
    if (info->rowCount < 1)
        return;
    // Crossings of the last row (walking up from the bottom plateau) and of the first row.
    auto crossing = [&](int from, bool forward, float rowY, bool fromBottom) {
        int prev = from, cur = from;
        auto step = [&](int i) { return forward ? wrapNext(i, count) : wrapPrev(i, count); };
        for (int s = 0; s < count; ++s) {
            const bool go = fromBottom ? pts[cur].y > rowY + 0.001f : pts[cur].y < rowY - 0.001f;
            if (!go)
                break;
            prev = cur;
            cur = step(cur);
        }
        for (int s = 0; s < count; ++s) {
            const bool go =
                fromBottom ? pts[cur].y > pts[prev].y - 0.001f : pts[cur].y < pts[prev].y + 0.001f;
            if (!go)
                break;
            prev = cur;
            cur = step(cur);
        }
        return (rowY - pts[prev].y) * fillEdgeSlope(pts[prev], pts[cur]) + pts[prev].x;
    };
    info->lastLeftX = crossing(bl, true, info->lastRowY, true);
    info->lastRightX = crossing(br, false, info->lastRowY, true);
    info->firstLeftX = crossing(tl, false, info->firstRowY, false);
    info->firstRightX = crossing(tr, true, info->firstRowY, false);
}

const GeomEdgeIndex* fillPieceEdgesFor(const PointF* outline, int32_t count)
{
    const PieceEdges& kept = lastPieceEdges();
    if (!kept.valid || !outline || count < 1 || static_cast<size_t>(count) != kept.points.size() ||
        std::memcmp(outline, kept.points.data(), sizeof(PointF) * count) != 0)
        return nullptr;
    return &kept.index;
}

void fillReleasePieceEdges()
{
    PieceEdges& kept = lastPieceEdges();
    kept.valid = false;
    std::vector<PointF>().swap(kept.points);
    kept.index = GeomEdgeIndex();
}

int32_t fillPieceRows(int32_t count, const PointF* piece, int32_t downward, int32_t bottomSide,
                      int32_t topSide, PointF* out)
{
    // The merge rows write into the merge target, never into out; a piece that no row crosses adds
    // nothing to it.
    const bool merge = fillModule.rowRoutine == kRowsMerge;
    if (count <= 0 || !piece || (!out && !merge))
        return 0;
    PieceRowInfo info;
    fillPieceInfo(count, piece, &info);
    if (merge)
        return info.rowCount < 1 ? fillModule.mergeCount
                                 : fillMergeRows(count, piece, bottomSide, topSide, downward, out, &info);
    if (rowsFromTableAlone() ? tableRowsIn(count, piece).empty() : info.rowCount < 1)
        return betweenRows(count, piece, downward, bottomSide, topSide, out, info);
    const size_t mark = fillStitchMark();
    int32_t n = 0;
    switch (fillModule.rowRoutine) {
    case kRowsTable:
        n = fillTableRows(count, piece, bottomSide, topSide, downward, out, &info);
        break;
    case kRowsPattern:
        n = fillPatternRows(count, piece, bottomSide, topSide, downward, out, &info);
        break;
    case kRowsTrimmed:
        n = fillTrimmedRows(count, piece, bottomSide, topSide, downward, out, &info);
        break;
    case kRowsZigzag:
        n = fillZigzagRows(count, piece, bottomSide, topSide, downward, out, &info);
        break;
    case kRowsRagged:
        n = fillRaggedZigzagRows(count, piece, bottomSide, topSide, downward, out, &info);
        break;
    case kRowsMerge:
        return fillMergeRows(count, piece, bottomSide, topSide, downward, out, &info);
    case kRowsGrid:
        n = fillGridRows(count, piece, bottomSide, topSide, downward, out, &info);
        break;
    default:
        n = fillStaggeredRows(count, piece, bottomSide, topSide, downward, out, &info);
        break;
    }
    if (n <= 0 || fillModule.error)
        fillForgetStitches(mark);
    if (!downward && n > 0) {
        std::reverse(out, out + n);
        fillReverseStitches(mark, out, n);
    }
    return n;
}

int32_t fillStaggeredRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                          int32_t downward, PointF* out, const PieceRowInfo* info)
{
    return layRows<kStaggered>(count, piece, bottomSide, topSide, downward, out, info);
}

int32_t fillTableRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                      int32_t downward, PointF* out, const PieceRowInfo* info)
{
    return layRows<kTable>(count, piece, bottomSide, topSide, downward, out, info);
}

int32_t fillPatternRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                        int32_t downward, PointF* out, const PieceRowInfo* info)
{
    return layRows<kPattern>(count, piece, bottomSide, topSide, downward, out, info);
}

int32_t fillTrimmedRows(int32_t count, const PointF* piece, int32_t bottomSide, int32_t topSide,
                        int32_t downward, PointF* out, const PieceRowInfo* info)
{
    return layRows<kTrimmed>(count, piece, bottomSide, topSide, downward, out, info);
}

float fillStitchGrid(float y)
{
    return StitchGrid().origin(y);
}

float fillStitchGridTable(int32_t i)
{
    const FillModule& m = fillModule;
    const double L = gridLength();
    const int n = staggerSteps();
    const double s = m.params.stitchShift;
    double g0;
    if (s == 0.0 || !std::isfinite(s)) {
        g0 = (L / n) * (i % n) - L;
    } else {
        const double step = L / n;
        auto raise = [&](double v) {
            if (std::fabs(v) > 64.0 * L)
                v = std::fmod(v, step);
            while (v < 0.0)
                v += step;
            return v;
        };
        const double e = s <= L / 2 ? raise(-s) : -raise(s - L);
        g0 = -std::trunc(i / 2.0) * (s + e) - ((i % 2) ? e : 0.0);
    }
    return static_cast<float>(reduceGrid(g0, L, true));
}

int32_t fillRowStitches(const PointF* a, const PointF* b, PointF* out)
{
    FillRowWriter o{out, 0};
    fillRowStitches(o, *a, *b, gridCandidates(fillStitchGrid(a->y)));
    return o.n;
}

int32_t fillRowStitchesPattern(const PointF* a, const PointF* b, PointF* out)
{
    FillRowWriter o{out, 0};
    fillRowStitches(o, *a, *b, fillPatternGrid(a->y));
    return o.n;
}

int32_t fillStraightRun(const PointF* from, const PointF* to, float length, PointF* out)
{
    FillRowWriter o{out, 0};
    fillStraightRun(o, *from, *to, length);
    return o.n;
}

int32_t fillKeepInside(const PointF* extra, float length, float tolerance, PointF* path, int32_t pathCount,
                       int32_t pieceCount, const PointF* piece)
{
    // The extra point joins the path's end first.
    if (extra) {
        if (fillRoomFrom(path + pathCount) <= 0) {
            fillSetFull();
            return pathCount;
        }
        path[pathCount++] = *extra;
    }
    GeomEdgeIndex edges;
    geomEdgeIndexBuild(&edges, piece, pieceCount);
    int32_t nearHints[3] = {-1, -1, -1};
    return keepInside(edges, nearHints, -1, length, tolerance, path, pathCount, pieceCount, piece);
}

namespace
{

// The path that left the piece replaced by one along the piece's outline, from the place nearest its
// first point to the place nearest its last, the nearer way round: the count of points written.
// Out of line: few connections take it.
__attribute__((noinline)) int32_t rerouteInside(const GeomEdgeIndex& edges, float length, PointF* path,
                                                int32_t pathCount)
{
    const PointF first = path[0], last = path[pathCount - 1];
    PointF startNear, endNear;
    int32_t seg;
    if (geomEdgeIndexNearest(edges, first, &startNear, &seg) < -0.01f ||
        geomEdgeIndexNearest(edges, last, &endNear, &seg) < -0.01f)
        return pathCount;
    // The piece cut open at the start's place, asked through the piece's edge index.
    int32_t ringCount = 0, cut = 0;
    PointF* ring = geomEdgeIndexSectionOfClosed(edges, startNear, &ringCount, &cut);
    if (!ring)
        return pathCount;
    GeomIndexedRing indexed;
    geomIndexedRingSet(&indexed, edges, ring, ringCount, cut, false);
    const float total = geomIndexedRingLength(indexed);
    float l = geomIndexedRingLengthToNearest(indexed, endNear);
    if (l > total / 2) {
        geomIndexedRingReverse(&indexed, ring);
        l = total - l;
    }
    if (l <= -0.1f) {
        std::free(ring);
        return pathCount;
    }
    PointF hit;
    bool found = geomIndexedRingMeetsSegment(indexed, PointF{endNear.x + 0.2f, endNear.y},
                                             PointF{endNear.x + 100000.0f, endNear.y}, &hit) != 0;
    if (!found)
        found = geomIndexedRingMeetsSegment(indexed, PointF{endNear.x - 0.2f, endNear.y},
                                            PointF{endNear.x - 100000.0f, endNear.y}, &hit) != 0;
    if (found) {
        const float l2 = geomIndexedRingLengthToNearest(indexed, hit);
        if (l2 >= 0 && l2 < l)
            endNear = hit;
    }
    int32_t sectionCount = 0;
    PointF* section = geomPolylineSection(ring, ringCount, ring[0], endNear, &sectionCount);
    std::free(ring);
    if (!section)
        return pathCount;
    int32_t joinedCount = 0;
    PointF* joined = geomConcatPoints(&first, 1, section, sectionCount, &last, 1, &joinedCount);
    std::free(section);
    if (!joined)
        return pathCount;
    PointF* result = joined;
    int32_t resultCount = joinedCount;
    PointF* resampled = nullptr;
    if (std::isfinite(length) && length > 0.01f) {
        int32_t rc = 0;
        resampled = geomResamplePoints(0, joined, joinedCount, length, 0.0f, 0, &rc);
        if (resampled) {
            result = resampled;
            resultCount = rc;
        }
    }
    int32_t written = 0;
    for (; written < resultCount; ++written) {
        if (fillRoomFrom(path + written) <= 0) {
            fillSetFull();
            break;
        }
        path[written] = result[written];
    }
    std::free(joined);
    std::free(resampled);
    return written;
}

int32_t keepInside(const GeomEdgeIndex& edges, int32_t* nearHints, int32_t endEdge, float length,
                   float tolerance, PointF* path, int32_t pathCount, int32_t pieceCount, const PointF* piece,
                   bool* strictlyInside)
{
    if (strictlyInside)
        *strictlyInside = false;
    if (pathCount < 2 || pieceCount < 2)
        return pathCount;
    const float limit = std::fabs(tolerance) + 0.01f;
    // Whether every point asked so far but the path's ends was found inside.
    bool strict = true;
    // edge: one that p may lie near (-1 for none), asked before the others.
    auto bad = [&](PointF p, int32_t edge) {
        if (geomEdgeIndexInside(edges, p.x, p.y))
            return false;
        strict = false;
        if (edge >= 0 && geomEdgeIndexNearEdge(edges, p, limit, edge))
            return false;
        return geomEdgeIndexFartherThan(edges, p, limit, nearHints) != 0;
    };
    const int32_t lastEnd = nearHints[2];
    nearHints[2] = endEdge;
    // A segment is also tested between the places where it crosses the outline: its midpoint
    // alone would miss a corner of the outline (a hole's corner) reaching into a long stitch. A
    // connection's segment crosses it a few times at most: the places are kept on the stack, in
    // a vector only beyond that.
    constexpr size_t kLocalCuts = 16;
    double localCuts[kLocalCuts];
    std::vector<double> manyCuts;
    // A point between two places that comes out as one of the segment's ends (places next to an
    // end) is that end's test: the start's was passed before the segment, the end's comes next.
    auto sameBits = [](PointF p, PointF q) { return std::memcmp(&p, &q, sizeof(PointF)) == 0; };
    auto segmentBad = [&](PointF a, PointF b) {
        size_t count = 0;
        manyCuts.clear();
        const double ex = b.x - a.x, ey = b.y - a.y;
        const double along = std::sqrt(ex * ex + ey * ey);
        // Each edge near the segment is asked whether it crosses it and where, with one branch for
        // all the tests: the edges met come in no order that a predictor could follow.
        geomEdgeIndexNearSegmentAnyOrder(edges, a, b, [&](int32_t k) {
            const PointF c = piece[k], d = piece[k + 1 < pieceCount ? k + 1 : 0];
            const double fx = d.x - c.x, fy = d.y - c.y;
            const double den = ex * fy - ey * fx;
            // Parallel to it (or nearly): no crossing, and nothing divided by zero.
            const bool across = !(std::fabs(den) < 1e-12);
            const double by = across ? den : 1.0;
            const double t = ((c.x - a.x) * fy - (c.y - a.y) * fx) / by;
            const double u = ((c.x - a.x) * ey - (c.y - a.y) * ex) / by;
            const bool crosses = across & (t > 0.0) & (t < 1.0) & (u >= 0.0) & (u <= 1.0);
            // A segment strictly inside crosses the outline nowhere but next to its ends (a row
            // end off its edge by its rounding): a crossing elsewhere, even where the points
            // between pass as inside (a reflex corner grazed within the inside test's rounding),
            // leaves it to the routing.
            strict &= !(crosses & (t * along > 0.01) & ((1 - t) * along > 0.01));
            // The place is written in any case and counted only where the edge crosses.
            if (count < kLocalCuts) {
                localCuts[count] = t;
                count += crosses;
            } else if (crosses) {
                if (manyCuts.empty())
                    manyCuts.assign(localCuts, localCuts + count);
                manyCuts.push_back(t);
            }
        });
        double* cuts = manyCuts.empty() ? localCuts : manyCuts.data();
        if (!manyCuts.empty())
            count = manyCuts.size();
        // Mostly none, one or two: two are put in order without the sort.
        if (count == 2) {
            const double low = std::min(cuts[0], cuts[1]), high = std::max(cuts[0], cuts[1]);
            cuts[0] = low;
            cuts[1] = high;
        } else if (count > 2) {
            std::sort(cuts, cuts + count);
        }
        // The places in order, between the segment's ends (0 and 1).
        double from = 0.0;
        for (size_t k = 0; k <= count; ++k) {
            const double to = k < count ? cuts[k] : 1.0;
            const double t = (from + to) / 2;
            from = to;
            const PointF m{static_cast<float>(a.x + t * ex), static_cast<float>(a.y + t * ey)};
            if (sameBits(m, a) || sameBits(m, b))
                continue;
            if (bad(m, -1))
                return true;
        }
        return false;
    };
    // Points outside lie mostly next to the path's end (places where the last segment crosses the
    // outline): its edge is the first hint.
    if (endEdge >= 0 && nearHints[0] != endEdge) {
        nearHints[1] = nearHints[0];
        nearHints[0] = endEdge;
    }
    // The last point near the edge it is expected on is not bad, whether inside or not. The ends
    // lie on the outline: found near it they are still strictly inside's ends.
    auto badAt = [&](int i) {
        if (i == pathCount - 1 && endEdge >= 0 && geomEdgeIndexNearEdge(edges, path[i], limit, endEdge))
            return false;
        const bool wasStrict = strict;
        const bool isBad = bad(path[i], i == 0 ? lastEnd : -1);
        if (i == 0 || i == pathCount - 1)
            strict = wasStrict;
        return isBad;
    };
    bool valid = true;
    for (int i = 0; i < pathCount && valid; ++i) {
        if (badAt(i))
            valid = false;
        else if (i + 1 < pathCount && segmentBad(path[i], path[i + 1]))
            valid = false;
    }
    if (valid) {
        if (strictlyInside && strict)
            *strictlyInside = true;
        return pathCount;
    }
    return rerouteInside(edges, length, path, pathCount);
}

} // namespace
