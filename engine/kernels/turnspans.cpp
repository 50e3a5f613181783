// Turn spans.
#include "engine/kernels/turnspans.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/intersect.h"
#include "engine/geometry/pointmetric.h"
#include "engine/geometry/polyline.h"
#include "engine/kernels/bunchedends.h"
#include "engine/kernels/pointarray.h"
#include "engine/kernels/pointlist.h"
#include "engine/kernels/rungkernels.h"
#include "engine/kernels/rungrespace.h"
#include "engine/records/rect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Half the length of the perpendicular through the hub's rail end.
const float kPerpendicularReach = 30000.0f;
// The turn reaches this many spacings of other-rail length on each side.
const float kTurnReach = 30.0f;
// The rebuilt approach covers this many spacings of rail length.
const float kApproachReach = 10.0f;
// Rungs across the turn lie this share of the spacing apart.
const float kTurnSpacingShare = 0.8f;
// A rebuilt turn must stay within the window's box widened by this much.
const float kBoxMargin = 10.0f;
// Evenings of each approach.
const int32_t kApproachEvenings = 80;

// The angle that turns the direction from h to g straight up (y down: towards smaller y).
float uprightAngle(PointF h, PointF g)
{
    return geomAngleAt(g, h, PointF{h.x, h.y - 100.0f});
}

// Where the horizontal line at height y first meets the polyline.
bool horizontalHit(const PointList& line, float y, PointF* hit)
{
    // The search line spans x from -30000 to 30000 in absolute coordinates, not relative to the
    // hub, so a polyline outside that range is not met. With fewer than two points there is no
    // segment to meet.
    return line.size() >= 2 &&
           geomSegmentHitsPolyline((int32_t)line.size(), line.data(), PointF{-kPerpendicularReach, y},
                                   PointF{kPerpendicularReach, y}, hit) != 0;
}

int compareHub(const void* a, const void* b)
{
    // Orders span records by hub for qsort. Negative hubs sort behind the others and count as
    // equal to each other, so the order stays consistent for records without a hub.
    const int32_t x = static_cast<const SpanRecord*>(a)->hub, y = static_cast<const SpanRecord*>(b)->hub;
    if (x < 0 || y < 0)
        return x < 0 ? (y < 0 ? 0 : 1) : -1;
    return x < y ? -1 : x > y ? 1 : 0;
}

// The rungs of one approach to a turn: the part of the region from `from` (`part` entries) re-placed
// evenly along the rails (its even entries along `even`, the rail of the region's first entry, its
// odd ones along `odd`), the whole region evened 80 times, then re-spaced at the spacing on its own
// two rails. False when the re-spacing fails.
bool approachRungs(PointF* region, int32_t count, int32_t from, int32_t part, const PointList& even,
                   const PointList& odd, float spacing, PointList* out)
{
    // radialEvenAlongRail moves entries 0, 2, 4, ... of what it is given, so the second call
    // starts one entry later to reach the other rail. This works only while `from` is even: with
    // an odd `from` each call would pull its ends onto the opposite rail. Parts of four entries or
    // fewer are left as they are.
    if (part > 4) {
        radialEvenAlongRail((int32_t)even.size(), even.data(), part, region + from);
        radialEvenAlongRail((int32_t)odd.size(), odd.data(), part - 1, region + from + 1);
    }
    // These passes take in the whole region and not just the part placed above, which blends that
    // part into the rungs beyond it.
    for (int32_t e = 0; e < kApproachEvenings; ++e)
        stitchEvenRungs((int32_t)even.size(), even.data(), (int32_t)odd.size(), odd.data(), count, region);
    PointList ra, rb;
    for (int32_t i = 0; i < count; ++i)
        (((i & 1) == 0) ? ra : rb).push_back(region[i]);
    int32_t m = 0;
    *out = pointListTake(stitchRespaceRungs((int32_t)ra.size(), ra.data(), (int32_t)rb.size(), rb.data(),
                                            count, region, &m, spacing, 0),
                         m);
    // An empty list is the one sign of failure here; both callers then give up the turn.
    return !out->empty();
}

} // namespace

// No capacity is stored: a count that is a multiple of 64 means the last block is full. At count
// 64 the list grows to 128 records, at 65 it has room left. A list passed in must therefore have
// been grown here, since a malloc'd array of some other size would be written past its end.
int32_t radialSpansAppend(SpanRecord** spans, int32_t* count, const SpanRecord* span)
{
    if (!spans || !count || !span)
        return 0;
    if (!*spans) {
        SpanRecord* block = static_cast<SpanRecord*>(malloc(kSpansBlock * sizeof(SpanRecord)));
        if (!block)
            return 0;
        *spans = block;
        *count = 0;
    } else if (*count % kSpansBlock == 0) {
        // The result goes to a separate pointer first, because a failed realloc leaves the old
        // block valid; *spans still points to it and the caller still has to free it.
        SpanRecord* grown =
            static_cast<SpanRecord*>(realloc(*spans, (size_t)(*count + kSpansBlock) * sizeof(SpanRecord)));
        if (!grown)
            return 0;
        *spans = grown;
    }
    (*spans)[*count] = *span;
    ++*count;
    return 1;
}

// Moves a record between the numbering of a sub-list and that of the whole list; the crossing
// coordinates are positions and stay. An index that a negative offset takes below zero counts as
// "none" from then on, and later shifts leave it alone.
void radialSpanShift(SpanRecord* span, int32_t offset)
{
    int32_t* fields[] = {&span->hub,         &span->first,      &span->last,
                         &span->crossBefore, &span->crossAfter, &span->exitIndex};
    for (int32_t* f : fields)
        if (*f >= 0)
            *f += offset;
}

// Picks the longest rung of the cluster as the hub, turns a copy of the list so that the hub
// stands upright, then walks outward on the other rail both ways until an entry drops below the
// hub's rail end. Between that entry and the one before it lies the crossing. *out is written only
// on success.
int32_t radialSpanMake(int32_t n, const PointF* entries, int32_t first, int32_t last, float spacing,
                       PointF* work, SpanRecord* out)
{
    if (!entries || n <= 0 || !work || !out || first < 0 || last >= n || !((double)spacing >= 0.01))
        return 0;
    // The count is made odd so that the first and last entries lie on the same rail: 10 entries
    // are treated as 9, and 8 are too few.
    int32_t m = last - first + 1;
    m -= (m & 1) ? 0 : 1;
    if (m <= 8)
        return 0;
    // Two entries at each end of the cluster are left out of the hub search. On equal lengths the
    // earlier rung wins.
    const PointF* core = entries + first + 2;
    const int32_t cc = m - 4;
    int32_t hub = 0;
    float hubLen = -1;
    for (int32_t j = 0; j < cc - 2; j += 2) {
        const float len = pointDist(core[j], core[j + 1]);
        if (len > hubLen) {
            hubLen = len;
            hub = j;
        }
    }
    // The hub is counted from the core's start but divided by the full cluster length. With nine
    // entries the candidates are 0 and 2: 0 / 9 = 0 is refused, 2 / 9 = 0.22 passes.
    const float share = (float)hub / (float)(last - first + 1);
    if (share < 0.2f || share > 0.8f)
        return 0;
    const int32_t g = first + 2 + hub;
    const PointF H = entries[g], G = entries[g + 1];
    hubLen = pointDist(H, G);
    // The hub length in spacings, rounded to nearest; a hub shorter than half a spacing gives 0
    // and no span.
    const int32_t k = (int32_t)(hubLen / spacing + 0.5f);
    if (k <= 0 || !(hubLen / (float)k > 0.01))
        return 0;
    memcpy(work, entries, (size_t)n * sizeof(PointF));
    const float angle = uprightAngle(H, G);
    geomRotatePoints(work, n, H.x, H.y, angle);
    const PointF left{-kPerpendicularReach, H.y}, right{kPerpendicularReach, H.y};

    // Steps of two from g - 1 stay on G's rail. With y down, y > H.y means the entry lies below
    // the perpendicular while the entry two further in does not, so the segment between them
    // crosses it. For g = 10 the walk visits 9, 7, 5, ...; a stop at 9 is refused by the test
    // below, as is a stop at entry 0.
    int32_t before = -1;
    for (int32_t pos = g - 1; pos >= 0; pos -= 2) {
        if (work[pos].y > H.y) {
            before = pos;
            break;
        }
    }
    PointF c1, c2;
    if (before < 0 || before + 2 >= n ||
        !geomSegmentIntersection(work[before], work[before + 2], left, right, &c1) ||
        !(before > 0 && before < g - 1))
        return 0;
    int32_t after = -1;
    for (int32_t pos = g + 1; pos < n; pos += 2) {
        if (work[pos].y > H.y) {
            after = pos;
            break;
        }
    }
    // The mirror of the test before the hub: the crossing must lie inside the list on both sides.
    if (after < 0 || !geomSegmentIntersection(work[after], work[after - 2], left, right, &c2) ||
        !(after > g + 1 && after < n - 1))
        return 0;
    // The crossings were found in the turned frame; the record keeps them in the caller's frame,
    // so they stay valid after the work copy is reused.
    PointF back[2] = {c1, c2};
    geomRotatePoints(back, 2, H.x, H.y, -angle);
    SpanRecord r{};
    r.hub = g;
    r.first = first;
    r.last = last;
    r.crossBefore = before;
    r.crossAfter = after;
    r.crossBeforeX = back[0].x;
    r.crossBeforeY = back[0].y;
    r.crossAfterX = back[1].x;
    r.crossAfterY = back[1].y;
    r.reserved = 0;
    r.exitIndex = -1;
    *out = r;
    return 1;
}

// Scans one rail for runs of ends closer than the threshold and makes a span of each run long
// enough to hold a hub. `at` is the scan position, `c` the entries left from there and `k` the
// offset inside the run. A run without a usable hub is passed over and is no error, but the ends
// moved for it stay moved.
SpanRecord* radialFindRailSpans(int32_t, int32_t n, PointF* entries, float spacing, int32_t* count)
{
    if (count)
        *count = 0;
    if (!count || !entries || n < 1 || !((double)spacing >= 0.01))
        return nullptr;
    const float thr = kBunchedEndShare * spacing;
    PointF* work = static_cast<PointF*>(malloc((size_t)n * sizeof(PointF)));
    if (!work)
        return nullptr;
    SpanRecord* spans = nullptr;
    int32_t nSpans = 0;
    int32_t base = 0, at = 0, c = n;
    while (c > 2) {
        PointF* p = entries + at;
        int32_t k = 0;
        float d = pointDist(p[0], p[2]);
        if (d < thr) {
            while (c - k > 4) {
                k += 2;
                d = pointDist(p[k], p[k + 2]);
                // Where enough entries remain, the gap is averaged with the next one, so a single
                // wider gap inside a crowded run does not end it.
                if (c - k - 1 >= 7)
                    d = (d + pointDist(p[k + 2], p[k + 4])) / 2;
                if (d >= thr)
                    break;
            }
            // The first end after the run is drawn towards its neighbour. With an unaveraged gap
            // of 3 and a threshold of 2 it lands 1 short of the neighbour, 2 from its old place.
            // Stepping k back makes the moved end both the last entry of this run and the start of
            // the next scan step.
            if (d > thr) {
                p[k] = geomStepToward(p[k + 2], p[k], d - thr);
                k -= 2;
            }
            if (c - k < 3)
                k -= 2;
            // The run covers p[0] to p[k + 2]: a gap found at k = 8 has set k to 6, so m = 9 and
            // the last entry is p[8], the moved end.
            int32_t m = k + 3;
            m -= (m & 1) ? 0 : 1;
            if (m > 4) {
                // The window handed to radialSpanMake reaches on over the uncrowded ends up to the
                // next crowded gap, and starts at the end of the previous run. A crossing is thus
                // looked for only between this run's neighbours and not on a turn further off.
                int32_t ext = m;
                while (c - ext > 4 && pointDist(p[ext], p[ext + 2]) >= thr)
                    ext += 2;
                const int32_t windowCount = std::min(at + ext + 1, n) - base;
                SpanRecord span;
                if (radialSpanMake(windowCount, entries + base, at - base, at - base + m - 1, spacing, work,
                                   &span)) {
                    // radialSpanMake numbered the record from the window's start; the shift brings
                    // it back to the numbering of `entries`.
                    radialSpanShift(&span, base);
                    if (!radialSpansAppend(&spans, &nSpans, &span)) {
                        free(spans);
                        free(work);
                        return nullptr;
                    }
                }
                base = at + m - 1;
            }
        }
        at += k + 2;
        c -= k + 2;
    }
    free(work);
    if (nSpans == 0) {
        free(spans);
        return nullptr;
    }
    *count = nSpans;
    return spans;
}

// Searches each rail in turn. Starting one entry later makes the second rail the one with even
// indices, so the same scan serves both. The second search sees the ends already moved by the
// first, so swapping the two calls can change the result.
SpanRecord* radialFindSpans(int32_t closed, int32_t n, PointF* rungs, float spacing, int32_t* count)
{
    if (count)
        *count = 0;
    if (!count || !rungs || n < 1)
        return nullptr;
    int32_t nA = 0, nB = 0;
    SpanRecord* a = radialFindRailSpans(closed, n, rungs, spacing, &nA);
    SpanRecord* b = n > 1 ? radialFindRailSpans(closed, n - 1, rungs + 1, spacing, &nB) : nullptr;
    // The second rail's records count from rungs + 1; the shift by 1 brings them to the numbering
    // of the whole list.
    for (int32_t i = 0; i < nB; ++i) {
        const int32_t exitIndex = b[i].exitIndex;
        radialSpanShift(&b[i], 1);
        b[i].exitIndex = exitIndex;
    }
    if (!b) {
        *count = nA;
        return a;
    }
    if (!a) {
        *count = nB;
        return b;
    }
    for (int32_t i = 0; i < nB; ++i) {
        if (!radialSpansAppend(&a, &nA, &b[i])) {
            free(a);
            free(b);
            return nullptr;
        }
    }
    free(b);
    // radialRebuildSpans works from left to right and ends each window at the next span's first
    // entry, so it needs the spans in list order.
    qsort(a, (size_t)nA, sizeof(SpanRecord), compareHub);
    *count = nA;
    return a;
}

int32_t radialSplice(PointF* list, int32_t n, int32_t capacity, int32_t from, int32_t to, const PointF* part,
                     int32_t m, int32_t* outN)
{
    if (!list || !part || !outN || to < from || from < 0 || to >= n || m < 1)
        return 0;
    // The new count is one less than the sum tested here, so at least two places stay free. For n
    // = 10, from 2 to 4 and m = 5 the sum is 13: a capacity of 14 is needed for the 12 entries
    // that result.
    if (!(n - (to - from) + m < capacity))
        return 0;
    // The tail has to move before the part is copied in, as a longer part would overwrite it. The
    // ranges can overlap, hence memmove.
    memmove(list + from + m, list + to + 1, (size_t)(n - to - 1) * sizeof(PointF));
    memcpy(list + from, part, (size_t)m * sizeof(PointF));
    *outN = n - (to - from + 1) + m;
    return 1;
}

// Measures the rail length between the projections of consecutive same-rail ends, then walks the
// rail again in steps of the mean. Lengths of 2, 4, 6 and 8 for n = 9 give a mean of 5, so entries
// 2, 4 and 6 land 5, 10 and 15 along the rail from entry 0's projection. Entry 0 and the last end
// on this rail stay put.
void radialEvenAlongRail(int32_t nRail, const PointF* rail, int32_t n, PointF* entries)
{
    if (!rail || !entries || nRail <= 0 || n <= 4)
        return;
    const PointF* cur = rail;
    int32_t left = nRail;
    double sum = 0;
    int32_t steps = 0;
    for (int32_t k = 2; k < n; k += 2) {
        const PointF p = geomNearestPoint(0, cur, left, entries[k - 2]);
        const PointF q = geomNearestPoint(0, cur, left, entries[k]);
        int32_t ia = 0, ib = 0;
        // Nothing has been written at this point, so a failure here leaves the entries untouched.
        const float len = geomLocateOnPolyline(left, cur, &ia, &ib, p, q);
        if (len < -0.01f)
            return;
        sum += len;
        ++steps;
        // The next projections are searched only from here on, so the walk does not fall back to
        // an earlier stretch of rail. The clamp keeps at least one rail point in `left`.
        ib = std::max(0, std::min(ib, left - 1));
        cur += ib;
        left -= ib;
    }
    const float mean = (float)(sum / steps);
    if (!(mean >= 0.01f))
        return;
    PointF at = geomNearestPoint(0, rail, nRail, entries[0]);
    int32_t index = 0;
    for (int32_t k = 2; k <= n - 3; k += 2) {
        PointF next = at;
        // Unlike the measuring pass, a failure here leaves the entries already placed at their new
        // positions.
        if (!geomAdvanceAlongPolyline(&next, at, mean, nRail, rail, &index))
            return;
        entries[k] = next;
        at = next;
    }
}

// Works on a rotated copy in which the hub stands upright: it builds the approach before, the hub
// run with the rungs across, and the approach after, joins them in that order and rotates the
// result back. The returned list stands for the entire window, including the entries outside
// from..to. Every failure returns null with the window unchanged, though *span may already be
// refreshed.
PointF* radialRebuildTurn(int32_t n, const PointF* window, float spacing, float travelLength, PointF* table,
                          int32_t nT, SpanRecord* span, int32_t from, int32_t to, int32_t* outEnd,
                          int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (outEnd)
        *outEnd = 0;
    if (!window || n < 1 || !span || !outCount || !outEnd || !((double)spacing >= 0.01))
        return nullptr;
    {
        PointF* work = static_cast<PointF*>(malloc((size_t)n * sizeof(PointF)));
        if (!work)
            return nullptr;
        SpanRecord found;
        // An earlier rebuild may have changed the stitches at the window's start, so the span is
        // searched anew; when that finds nothing the given record is kept. The search resets the
        // exit index, which is why it is carried over.
        if (radialSpanMake(n, window, span->first, span->last, spacing, work, &found)) {
            found.exitIndex = span->exitIndex;
            *span = found;
        }
        free(work);
    }
    const int32_t first = span->first, last = span->last, crossBefore = span->crossBefore,
                  crossAfter = span->crossAfter;
    int32_t hub = span->hub;
    if (!(from <= crossBefore && crossBefore <= hub && first <= hub && hub <= last && hub <= crossAfter &&
          crossAfter <= to && from >= 0 && to < n && first >= 0 && last + 1 < n))
        return nullptr;

    // Reach of the turn along the other rail, entries inside the cluster not counted.
    const float reach = kTurnReach * spacing;
    // Without enough rail length the reach ends at the window's limits. At a spacing of 4 the walk
    // stops once more than 120 units have been covered beyond the crossing.
    int32_t e0 = from, e1 = to;
    {
        float acc = 0;
        int32_t prev = crossBefore;
        for (int32_t q = crossBefore - 2; q >= from; q -= 2) {
            if (q >= first && q <= last)
                continue;
            acc += pointDist(window[q], window[prev]);
            prev = q;
            if (acc > reach) {
                e0 = q;
                break;
            }
        }
        acc = 0;
        prev = crossAfter;
        for (int32_t q = crossAfter + 2; q <= to; q += 2) {
            if (q >= first && q <= last)
                continue;
            acc += pointDist(window[q], window[prev]);
            prev = q;
            if (acc > reach) {
                e1 = q;
                break;
            }
        }
    }
    const float share = (float)(hub - first) / (float)(last - first + 1);
    if (share < 0.2f || share > 0.8f)
        return nullptr;
    const PointF h0 = window[hub], g0 = window[hub + 1];
    const float hubLen = pointDist(h0, g0);
    const int32_t k = (int32_t)(hubLen / spacing + 0.5f);
    if (k < 1 || !(hubLen / (float)k > 0.01))
        return nullptr;

    PointList w(window, window + n);
    const float angle = uprightAngle(h0, g0);
    geomRotatePoints(w.data(), n, h0.x, h0.y, angle);
    // The crossings must turn with the list, as they are compared and joined with its points from
    // here on.
    PointF cr[2] = {{span->crossBeforeX, span->crossBeforeY}, {span->crossAfterX, span->crossAfterY}};
    geomRotatePoints(cr, 2, h0.x, h0.y, angle);
    PointF c1 = cr[0], c2 = cr[1];
    PointF H = w[hub], G = w[hub + 1];

    // Outer polylines on G's rail, both from G outward.
    int32_t lo = std::min(first - 1, crossBefore), hi = std::max(crossAfter, last + 1);
    while (lo < 0)
        lo += 2;
    while (hi > n - 1)
        hi -= 2;
    PointList outerBefore, outerAfter;
    for (int32_t i = hub + 1; i >= lo; i -= 2)
        outerBefore.push_back(w[i]);
    for (int32_t i = hub + 1; i <= hi; i += 2)
        outerAfter.push_back(w[i]);

    // Another pivot: the topmost entries of both rails, when well inside the turn.
    {
        // Smallest y is highest. `top` and `lo` share a rail, so "more than 4" means at least six
        // entries, or three rungs, on each side. After the switch hub + 1 is still G's entry, but
        // H may come from another rung than w[hub]; code below must use H and not w[hub]. The
        // record's crossings in *span are not changed.
        int32_t top = hub + 1, topHub = hub;
        for (int32_t i = lo; i <= hi; ++i) {
            if (((i - hub - 1) & 1) == 0 && w[i].y < w[top].y)
                top = i;
            if (((i - hub) & 1) == 0 && w[i].y < w[topHub].y)
                topHub = i;
        }
        PointF nc1, nc2;
        if (top - lo > 4 && hi - top > 4 && horizontalHit(outerBefore, w[topHub].y, &nc1) &&
            horizontalHit(outerAfter, w[topHub].y, &nc2)) {
            G = w[top];
            H = w[topHub];
            hub = top - 1;
            c1 = nc1;
            c2 = nc2;
        }
    }

    // Approach before the turn.
    PointList approachBefore;
    {
        // The rails are copied before the entries below are collapsed onto c1 and H; copied
        // afterwards, they would have lost their shape.
        PointList other, hubRail;
        for (int32_t i = e0; i <= hub + 1; ++i)
            (((i - hub - 1) & 1) == 0 ? other : hubRail).push_back(w[i]);
        // e0 may be the window's start and lie on either rail. Beginning on G's rail makes the
        // region's even entries the other rail and its odd ones the hub rail, as the approachRungs
        // call expects.
        int32_t a0 = e0;
        if (((a0 - hub - 1) & 1) != 0)
            ++a0;
        // The other rail's ends between the crossing and the cluster are gathered on the crossing
        // point, so the column before the turn ends on the perpendicular, with its hub-rail end at
        // H.
        for (int32_t i = crossBefore + 2; i < first; i += 2)
            w[i] = c1;
        w[first] = H;
        if (first - 2 >= 0)
            w[first - 2] = H;
        const int32_t count = first + 1 - a0;
        if (count < 2 || other.empty() || hubRail.empty())
            return nullptr;
        PointF* region = w.data() + a0;
        float lenOther = 0, lenHub = 0;
        // Walks back from the turn until both rails have covered ten spacings. The rebuilt part
        // holds at least four entries where the region has them, and the whole region when the
        // length is never reached.
        int32_t start = count - 4;
        for (int32_t i = count - 1; i >= 2; --i) {
            (((i & 1) == 0) ? lenOther : lenHub) += pointDist(region[i], region[i - 2]);
            if (lenOther > kApproachReach * spacing && lenHub > kApproachReach * spacing) {
                start = std::min(i - 2, count - 4);
                break;
            }
            start = std::min(i - 2, count - 4);
        }
        // Rounding down to even keeps the part's first entry on the other rail: a start of 7
        // becomes 6.
        start = std::max(0, start & ~1);
        PointList spaced;
        if (!approachRungs(region, count, start, count - start, other, hubRail, spacing, &spaced))
            return nullptr;
        approachBefore.assign(w.begin(), w.begin() + a0);
        approachBefore.insert(approachBefore.end(), spaced.begin(), spaced.end());
    }

    // Approach after the turn, mirrored.
    PointList approachAfter;
    {
        PointList other, hubRail;
        for (int32_t i = hub + 1; i <= e1; ++i)
            (((i - hub - 1) & 1) == 0 ? other : hubRail).push_back(w[i]);
        for (int32_t i = last + 1; i < crossAfter; i += 2)
            w[i] = c2;
        w[last] = H;
        const int32_t count = e1 - last + 1;
        if (count < 2 || other.empty() || hubRail.empty())
            return nullptr;
        PointF* region = w.data() + last;
        float lenOther = 0, lenHub = 0;
        // The mirrored walk, forward from the turn. If fewer than four entries would remain beyond
        // the part, it takes them in too: 17 of 20 becomes 20.
        int32_t part = count;
        for (int32_t i = 2; i < count; ++i) {
            (((i & 1) == 0) ? lenHub : lenOther) += pointDist(region[i], region[i - 2]);
            if (lenOther > kApproachReach * spacing && lenHub > kApproachReach * spacing) {
                part = i + 1;
                break;
            }
        }
        part = std::max(part, 4);
        if (count - part < 4)
            part = count;
        // This region starts at `last`, a hub-rail entry, so the two rails change places compared
        // with the call before the turn.
        if (!approachRungs(region, count, 0, part, hubRail, other, spacing, &approachAfter))
            return nullptr;
        approachAfter.insert(approachAfter.end(), w.begin() + e1 + 1, w.end());
    }

    // The turn: a run along the hub rung and rungs across the turn, perpendicular to the hub rung.
    const float turnSpacing = kTurnSpacingShare * spacing;
    const float hg = pointDist(H, G);
    // The spacing is adjusted to fit the hub a whole number of times: a spacing of 4 gives 3.2,
    // and a hub of 50 then takes 16 steps of 3.125. A hub too short for one step gives -1 and
    // fails the test below.
    const int32_t kTurn = (int32_t)(hg / turnSpacing + 0.5f);
    const float step = kTurn < 1 ? -1.0f : hg / (float)kTurn;
    if (!(step > 0.01f))
        return nullptr;
    // Rounding down and dividing by k2 + 1 keeps each stitch of the run no longer than the travel
    // length: 50 at 20 gives two points in between and three stitches of 16.7. With no usable
    // travel length the run goes from H to G in one stitch.
    const int32_t k2 = travelLength > 0.01f ? (int32_t)(hg / travelLength) : 0;
    PointList middle;
    middle.push_back(H);
    for (int32_t j = 1; j <= k2; ++j)
        middle.push_back(geomStepToward(H, G, hg * (float)j / (float)(k2 + 1)));
    middle.push_back(G);
    PointList across;
    // The run has climbed from H to G, so the rungs are laid from G back down to H's level, where
    // the far approach begins. A level that misses either outer polyline gets no rung, which keeps
    // the points in pairs.
    for (int32_t i = 1; i <= kTurn; ++i) {
        const PointF q = geomStepToward(G, H, (float)i * step);
        PointF b, a;
        if (horizontalHit(outerBefore, q.y, &b) && horizontalHit(outerAfter, q.y, &a)) {
            across.push_back(b);
            across.push_back(a);
        }
    }
    // The table spacing is optional: without a table, or when it yields nothing, the even rungs
    // stay.
    if (table && nT > 0 && across.size() > 1) {
        int32_t m = 0;
        PointF* spaced = radialSpaceRungs((int32_t)outerBefore.size(), outerBefore.data(),
                                          (int32_t)outerAfter.size(), outerAfter.data(),
                                          (int32_t)across.size(), across.data(), turnSpacing, table, nT, &m);
        if (spaced) {
            across.assign(spaced, spaced + m);
            free(spaced);
        }
    }
    middle.insert(middle.end(), across.begin(), across.end());

    PointList result(approachBefore);
    result.insert(result.end(), middle.begin(), middle.end());
    // Taken before the far approach is added, so the caller can start the next window with that
    // approach.
    const int32_t end = (int32_t)result.size();
    result.insert(result.end(), approachAfter.begin(), approachAfter.end());
    // The rotation is undone about h0, the point it was made about, even when H has moved to
    // another pivot.
    geomRotatePoints(result.data(), (int32_t)result.size(), h0.x, h0.y, -angle);

    // Refuses a result that strays from the column, such as one with a crossing far out on a rail;
    // the caller then keeps the old stitches.
    EngRect box, windowBox;
    rectOfPointsF(&box, result.data(), (int32_t)result.size());
    rectOfPointsF(&windowBox, window + from, to - from + 1);
    rectInflate(&windowBox, kBoxMargin, kBoxMargin);
    if (!rectInRect(&box, &windowBox, 0, 0))
        return nullptr;
    PointF* out = static_cast<PointF*>(malloc(result.size() * sizeof(PointF)));
    if (!out)
        return nullptr;
    memcpy(out, result.data(), result.size() * sizeof(PointF));
    *outEnd = end;
    *outCount = (int32_t)result.size();
    return out;
}

// Goes through the spans in list order on a working copy, splicing in one rebuilt turn after
// another and moving the later spans along. A turn that cannot be rebuilt, or does not fit, keeps
// its stitches and the work goes on with the next.
PointF* radialRebuildSpans(int32_t closed, int32_t n, const PointF* rungs, float spacing, float travelLength,
                           PointF* table, int32_t nT, SpanRecord* spans, int32_t nSpans, int32_t exitIndex,
                           PointF* exitPoint, int32_t* exitMoved, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!outCount || !rungs || n < 1 || !((double)spacing >= 0.01) || !spans || nSpans < 1)
        return nullptr;
    const int32_t capacity = 3 * n + 200;
    PointF* list = static_cast<PointF*>(malloc((size_t)capacity * sizeof(PointF)));
    if (!list)
        return nullptr;
    memcpy(list, rungs, (size_t)n * sizeof(PointF));
    int32_t w = n;
    for (int32_t i = 0; i < nSpans; ++i)
        spans[i].exitIndex = exitIndex;
    int32_t from = 0;
    for (int32_t i = 0; i < nSpans; ++i) {
        // A window ends on the next span's first entry, or on the list's last entry for the last
        // span, so a rebuild does not reach into the next cluster.
        const int32_t to = i == nSpans - 1 ? w - 1 : spans[i + 1].first;
        if (to <= from || to >= w) {
            continue;
        }
        SpanRecord local = spans[i];
        const bool exitHere = closed && local.crossBefore < exitIndex && exitIndex < local.crossAfter &&
                              ((exitIndex - local.crossBefore) & 1) == 0 && exitIndex < w;
        const PointF x = exitHere ? list[exitIndex] : PointF{0, 0};
        // radialRebuildTurn sees the window as a list of its own, so a copy of the record is
        // renumbered from the window's start and spans[i] stays as it is.
        radialSpanShift(&local, -from);
        int32_t end = 0, m = 0;
        PointF* part = radialRebuildTurn(to - from + 1, list + from, spacing, travelLength, table, nT, &local,
                                         0, to - from, &end, &m);
        if (!part) {
            from = to;
            continue;
        }
        if (exitHere && exitPoint) {
            const PointF p1{local.crossBeforeX, local.crossBeforeY}, p2{local.crossAfterX, local.crossAfterY};
            *exitPoint = pointDist(p1, x) < pointDist(p2, x) ? p1 : p2;
            if (exitMoved)
                *exitMoved = 1;
        }
        int32_t newW = 0;
        if (radialSplice(list, w, capacity, from, to, part, m, &newW)) {
            // The change in entry count: a window from 10 to 40 replaced by 45 entries gives 44 -
            // 30 = 14. Without this shift the later records would point at the wrong rungs.
            const int32_t delta = (m - 1) - (to - from);
            for (int32_t j = i + 1; j < nSpans; ++j)
                radialSpanShift(&spans[j], delta);
            w = newW;
            // `end` counts from the window's start. The next window begins with this turn's far
            // approach, which serves as the near approach of the next turn.
            from = end + from;
        } else {
            from = to;
        }
        free(part);
    }
    PointF* out = static_cast<PointF*>(malloc((size_t)w * sizeof(PointF)));
    if (!out) {
        free(list);
        return nullptr;
    }
    memcpy(out, list, (size_t)w * sizeof(PointF));
    free(list);
    *outCount = w;
    return out;
}

int32_t radialSpanSeam(const SpanRecord* spans, int32_t nSpans, int32_t n)
{
    if (!spans || nSpans < 1 || n < 1)
        return n / 2;
    const int32_t s0 = std::min(spans[0].first, spans[0].crossBefore);
    // Starts above any possible gap, as a gap is at most n. The double remainder keeps the index
    // in 0..n - 1 where the difference is negative: n = 100, s0 = 20 and e = 60 give a gap of 60
    // and a seam at 20 - 30 = -10, which becomes 90.
    int32_t best = n + 100;
    for (int32_t i = 0; i < nSpans; ++i) {
        const int32_t e = std::max(spans[i].last, spans[i].crossAfter);
        best = std::min(best, n - (((e - s0) % n + n) % n));
    }
    return ((s0 - best / 2) % n + n) % n;
}

// For a closed ring the first search only serves to place the seam; the spans are found again once
// the ring has been renumbered. Open columns go straight to the rebuild. The caller's list may
// come back restarted and with ends moved, even when no turn is rebuilt.
PointF* radialTurnSpans(int32_t closed, int32_t n, PointF* rungs, float travelLength, PointF* table,
                        int32_t nT, float spacing, int32_t exitIndex, PointF* exitPoint, int32_t* exitMoved,
                        int32_t* outCount)
{
    if (exitMoved)
        *exitMoved = 0;
    if (outCount)
        *outCount = 0;
    if (!outCount || !rungs || n < 1)
        return nullptr;
    int32_t nSpans = 0;
    SpanRecord* spans = radialFindSpans(closed, n, rungs, spacing, &nSpans);
    if (closed) {
        int32_t start = radialSpanSeam(spans, nSpans, n);
        // An even start keeps the two ends of a rung together; an odd one would swap the rails. A
        // seam at 41 becomes 40 and then 38, and one that ends below 1 leaves the ring as it is.
        start -= start & 1;
        start -= 2;
        if (start < 1)
            start = 0;
        if (start > 0) {
            int32_t m = 0;
            PointF* ring = geomRingFromIndex(rungs, n & ~1, start, &m);
            m &= ~1;
            // The ring is copied into the caller's array, so it must not be longer than the list
            // it replaces.
            if (ring && m <= n && m > 0) {
                memcpy(rungs, ring, (size_t)m * sizeof(PointF));
                n = m;
                // The exit index follows the renumbering and wraps round the ring: with n = 100
                // and a start of 38, exit 50 becomes 12 and exit 10 becomes 72.
                exitIndex -= start;
                if (exitIndex < 0)
                    exitIndex += n;
                // The old records hold indices from before the restart and cannot be used any
                // more.
                free(spans);
                spans = radialFindSpans(closed, n, rungs, spacing, &nSpans);
            }
            free(ring);
        }
    }
    PointF* out = nullptr;
    int32_t count = 0;
    if (!spans) {
        out = static_cast<PointF*>(malloc((size_t)n * sizeof(PointF)));
        if (out) {
            memcpy(out, rungs, (size_t)n * sizeof(PointF));
            count = n;
        }
    } else {
        out = radialRebuildSpans(closed, n, rungs, spacing, travelLength, table, nT, spans, nSpans, exitIndex,
                                 exitPoint, exitMoved, &count);
    }
    free(spans);
    if (!out)
        return nullptr;
    *outCount = count;
    return out;
}
