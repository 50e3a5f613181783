/*
 * Measures polylines and closed outlines and finds points along them, for float and integer points
 * alike. The templates in the unnamed namespace do the work for both point types; the geom
 * functions after them pick the type, pass the truncation flag and convert the results. Walks add
 * whole segments until the wanted distance is reached, then step back by the excess, and the
 * shorter-way walks first compare both ways to find their direction. No state is kept between
 * calls, and vertex indices are used as given, so they must lie inside the array.
 */
#include "engine/geometry/polywalk.h"

#include <cmath>
#include <cstring>
#include <type_traits>

namespace
{

constexpr double kPi = 3.14159265358979323846;
// Distance of the parallel copy from the sparse polyline.
constexpr double kOffset = 30;

// Widening to double before subtracting keeps the difference of distant integer coordinates from
// overflowing.
template <typename P> double segment(const P* points, int32_t from, int32_t to)
{
    return std::hypot(static_cast<double>(points[to].x) - points[from].x,
                      static_cast<double>(points[to].y) - points[from].y);
}

// A point of the caller's type; integer coordinates are truncated toward zero.
template <typename P> P makePoint(double x, double y)
{
    if constexpr (std::is_same_v<P, PointI>)
        return PointI{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    else
        return PointF{static_cast<float>(x), static_cast<float>(y)};
}

// The point at fraction t of the way from vertex `to` back toward vertex `from`.
template <typename P> P backFrom(const P* points, int32_t to, int32_t from, double t)
{
    // t = 0 gives `to` and t = 1 gives `from`: with x = 10 at `to`, 0 at `from` and t = 0.25, x is
    // 7.5.
    const double x = points[to].x + (static_cast<double>(points[from].x) - points[to].x) * t;
    const double y = points[to].y + (static_cast<double>(points[from].y) - points[to].y) * t;
    return makePoint<P>(x, y);
}

// Sorting the indices makes the order of a and b irrelevant; equal indices give 0. The array is
// read unchecked, so callers test for null first.
template <typename P> double runLength(const P* points, int32_t a, int32_t b)
{
    const int32_t lo = a < b ? a : b;
    const int32_t hi = a < b ? b : a;
    double sum = 0;
    for (int32_t k = lo; k < hi; ++k)
        sum += segment(points, k, k + 1);
    return sum;
}

template <typename P> double perimeter(const P* points, int32_t count)
{
    if (!points || count < 1)
        return 0;
    double sum = 0;
    for (int32_t k = 0; k + 1 < count; ++k)
        sum += segment(points, k, k + 1);
    return sum + segment(points, count - 1, 0);
}

// Sum of the segments k to k + 1 for k in [from, to); with truncateEach, an integer running sum.
template <typename P> double segmentSum(const P* points, int32_t from, int32_t to, bool truncateEach)
{
    double sum = 0;
    for (int32_t k = from; k < to; ++k) {
        const double len = segment(points, k, k + 1);
        // Truncating before adding can lose almost a unit per segment: two segments of 2.83 sum to
        // 4 instead of 5.66.
        sum += truncateEach ? std::trunc(len) : len;
    }
    return sum;
}

// Unless a < b, the way forward wraps and has three parts: a to the last vertex, the closing
// segment, and vertex 0 to b. Equal indices wrap too and give the whole outline, not 0.
template <typename P>
double closedRunLength(const P* points, int32_t count, int32_t a, int32_t b, bool truncateEach)
{
    if (!points || count < 1)
        return 0;
    if (a < b)
        return segmentSum(points, a, b, truncateEach);
    const double closing = segment(points, count - 1, 0);
    return segmentSum(points, 0, b, truncateEach) + segmentSum(points, a, count - 1, truncateEach) +
           (truncateEach ? std::trunc(closing) : closing);
}

// which = 0 when the inner way (through the vertices between a and b) is strictly shorter.
template <typename P>
int32_t shorterWay(const P* points, int32_t count, int32_t a, int32_t b, bool truncateEach, double* shorter,
                   double* longer)
{
    // The outer way is the rest of the outline. On a square of side 10 with a = 3 and b = 0, inner
    // is 30 and outer is the closing 10, so the result is 1.
    const int32_t lo = a < b ? a : b;
    const int32_t hi = a < b ? b : a;
    const double inner = segmentSum(points, lo, hi, truncateEach);
    const double closing = segment(points, count - 1, 0);
    const double outer = segmentSum(points, 0, lo, truncateEach) +
                         segmentSum(points, hi, count - 1, truncateEach) +
                         (truncateEach ? std::trunc(closing) : closing);
    if (inner < outer) {
        *shorter = inner;
        *longer = outer;
        return 0;
    }
    *shorter = outer;
    *longer = inner;
    return 1;
}

// Adds whole segments until the sum reaches the distance, then goes back by the excess. With
// segments of 3 and 4 from vertex 0 and distance 5, the loop stops at vertex 2 with sum 7, so t =
// (7 - 5) / 4 = 0.5 and the index is 1.
template <typename P>
void pointAtRunDistance(const P* points, int32_t count, int32_t start, int32_t toward, double distance,
                        P* point, int32_t* index)
{
    if (!points || count < 1 || !point || !index)
        return;
    // The negated test also catches NaN, which would otherwise skip the loops and yield an end of
    // the polyline.
    if (!(distance > 0)) {
        *point = points[start];
        *index = start;
        return;
    }
    double sum = 0;
    double len = 0;
    int32_t k = start;
    if (start < toward) {
        while (sum < distance && k < count - 1) {
            len = segment(points, k, k + 1);
            sum += len;
            ++k;
        }
        if (sum < distance || k == start) {
            *point = points[count - 1];
            *index = count - 1;
            return;
        }
        *point = backFrom(points, k, k - 1, len > 0 ? (sum - distance) / len : 0);
        *index = k - 1;
    } else {
        // k ends on the lower vertex of the segment, so it is already the index to report; the
        // forward branch must subtract 1.
        while (sum < distance && k > 0) {
            len = segment(points, k - 1, k);
            sum += len;
            --k;
        }
        if (sum < distance || k == start) {
            *point = points[0];
            *index = 0;
            return;
        }
        *point = backFrom(points, k, k + 1, len > 0 ? (sum - distance) / len : 0);
        *index = k;
    }
}

// Wraps the index instead of stopping, so full laps are walked segment by segment. On a square of
// side 10 from vertex 0, a forward distance of 45 takes five steps to sum 50; k is 1, previous is
// 0 and t = 0.5, the middle of the first side.
template <typename P>
void walkClosed(const P* points, int32_t count, int32_t start, int32_t backward, double distance, P* point,
                int32_t* index)
{
    if (!points || count < 1 || !point || !index)
        return;
    double sum = 0;
    double len = 0;
    int32_t k = start;
    int32_t previous = start;
    int32_t steps = 0;
    while (sum < distance) {
        // An outline without length would be walked for ever.
        if (steps >= count && sum <= 0)
            break;
        // Adding count first keeps the operand of % from going negative when stepping back from
        // vertex 0.
        const int32_t next = backward ? (k + count - 1) % count : (k + 1) % count;
        len = segment(points, k, next);
        sum += len;
        previous = k;
        k = next;
        ++steps;
    }
    // No steps means a distance not above 0; a sum still short means the loop gave up on an
    // outline without length.
    if (steps == 0 || sum < distance) {
        *point = points[start];
        *index = start;
        return;
    }
    *point = backFrom(points, k, previous, len > 0 ? (sum - distance) / len : 0);
    *index = backward ? k : previous;
}

// Turns the choice of shorterWay into a direction seen from a: the inner way leads forward when a
// < b, the outer way when b < a. Equal indices give backward.
template <typename P>
bool walkForward(const P* points, int32_t count, int32_t a, int32_t b, bool truncateEach, double* shorter)
{
    double longer = 0;
    const int32_t which = shorterWay(points, count, a, b, truncateEach, shorter, &longer);
    return (a < b && which == 0) || (b < a && which == 1);
}

// The direction comes first because that call also fills shorter, which the fraction needs. With
// shorter = 15 and fraction 0.5 the distance 7.5 becomes 7. A distance beyond shorter carries the
// walk past b.
template <typename P>
void walkShorterWay(const P* points, int32_t count, int32_t a, int32_t b, bool truncateEach, int32_t distance,
                    bool byFraction, float fraction, P* point, int32_t* index)
{
    if (!points || count < 1)
        return;
    double shorter = 0;
    const bool forward = walkForward(points, count, a, b, truncateEach, &shorter);
    if (byFraction)
        distance = static_cast<int32_t>(fraction * shorter);
    walkClosed(points, count, a, forward ? 0 : 1, distance, point, index);
}

// Removal closes the gap at once, so points[i - 1] is the last kept point and i stays put to test
// its new occupant. With x = 0, 3, 6, 9 and a distance of 5, 3 goes (9 <= 25), 6 stays (36 > 25)
// and 9 goes. A limit of 0 still removes exact repeats.
template <typename P, typename D>
void dropClosePoints(P* points, int32_t count, D limitSquared, int32_t* newCount)
{
    if (!points || count < 1) {
        if (newCount)
            *newCount = count < 0 ? 0 : count;
        return;
    }
    int32_t i = 1;
    while (i < count) {
        const D dx = static_cast<D>(points[i].x) - points[i - 1].x;
        const D dy = static_cast<D>(points[i].y) - points[i - 1].y;
        if (dx * dx + dy * dy > limitSquared) {
            ++i;
            continue;
        }
        // Each removal shifts the whole tail, so many removals cost quadratic time.
        memmove(points + i, points + i + 1, static_cast<size_t>(count - i - 1) * sizeof(P));
        --count;
    }
    if (newCount)
        *newCount = count;
}

// Direction of the segment from p to q in [0, 2 pi); no change in x counts as 3 pi / 2 when y
// decreases, else pi / 2.
template <typename P> double direction(const P& p, const P& q)
{
    const double dx = static_cast<double>(q.x) - p.x;
    const double dy = static_cast<double>(q.y) - p.y;
    // Two equal points have no direction and also end here, with pi / 2.
    if (dx == 0)
        return dy < 0 ? 1.5 * kPi : 0.5 * kPi;
    double e = std::atan2(dy, dx);
    if (e < 0)
        e += 2 * kPi;
    return e;
}

// For integer points the displacement is truncated before it is added, so it does not depend on
// the vertex position: at 45 degrees 21.2 becomes 21.
template <typename P> P moved(const P& p, double angle)
{
    if constexpr (std::is_same_v<P, PointI>)
        return PointI{p.x + static_cast<int32_t>(kOffset * std::cos(angle)),
                      p.y + static_cast<int32_t>(kOffset * std::sin(angle))};
    else
        return PointF{static_cast<float>(p.x + kOffset * std::cos(angle)),
                      static_cast<float>(p.y + kOffset * std::sin(angle))};
}

// The first pass stores each picked vertex in both outputs; the second overwrites offset, reading
// only sparse. Six points one unit apart with step 2 give vertices 0, 2, 4 and 5, as the last
// vertex is picked even after a short stretch. Results 1 and 2 leave sparseCount untouched.
template <typename P>
int32_t sparseVerticesOffset(const P* points, int32_t count, int32_t step, int32_t n, P* sparse,
                             int32_t* sparseCount, P* offset)
{
    if (!points || count < 3)
        return 1;
    if (!sparse || !offset || n < 1)
        return 2;
    sparse[0] = offset[0] = points[0];
    int32_t used = 1;
    int32_t i = 0;
    while (i < count - 1) {
        // At least one segment per stretch, so that a step not above 0 cannot stall the walk.
        double sum = 0;
        int32_t j = i;
        do {
            sum += segment(points, j, j + 1);
            ++j;
        } while (sum < step && j < count - 1);
        if (used >= n)
            return 2;
        sparse[used] = offset[used] = points[j];
        ++used;
        i = j;
    }
    // A polyline ending where it began would repeat its first vertex. The repeat has already taken
    // a slot, so n must leave room for it.
    if (used > 1 && sparse[used - 1].x == sparse[0].x && sparse[used - 1].y == sparse[0].y)
        --used;
    if (sparseCount)
        *sparseCount = used;
    // A single vertex has no direction, so its offset entry stays an unmoved copy.
    if (used < 2)
        return 0;

    const double quarter = 0.5 * kPi;
    offset[0] = moved(sparse[0], direction(sparse[0], sparse[1]) + quarter);
    for (int32_t k = 1; k + 1 < used; ++k) {
        const double in = direction(sparse[k - 1], sparse[k]);
        const double out = direction(sparse[k], sparse[k + 1]);
        double m = (in + out) / 2 + quarter;
        // The mean of two angles on either side of 0 points backward. For 350 and 10 degrees it is
        // 180, plus 90 gives 270; the extra half turn gives 450, that is 90, the left side again.
        if (std::fabs(in - out) >= kPi)
            m += kPi;
        // The 30 units run from the vertex along the bisector, so at a right-angled corner the
        // copy lies only about 21 units from the segments.
        offset[k] = moved(sparse[k], m);
    }
    offset[used - 1] = moved(sparse[used - 1], direction(sparse[used - 2], sparse[used - 1]) + quarter);
    return 0;
}

} // namespace

int32_t geomRunLength(const PointF* points, int32_t a, int32_t b, float* length)
{
    if (length)
        *length = points ? static_cast<float>(runLength(points, a, b)) : 0;
    return 0;
}

// Truncating once turns 2.83 + 2.83 into 5, where geomClosedRunLengthI would give 4.
int32_t geomRunLengthI(const PointI* points, int32_t a, int32_t b, int32_t* length)
{
    if (length)
        *length = points ? static_cast<int32_t>(runLength(points, a, b)) : 0;
    return 0;
}

int32_t geomPerimeter(const PointF* points, int32_t count, float* length)
{
    if (length)
        *length = static_cast<float>(perimeter(points, count));
    return 0;
}

int32_t geomPerimeterI(const PointI* points, int32_t count, int32_t* length)
{
    if (length)
        *length = static_cast<int32_t>(perimeter(points, count));
    return 0;
}

// A null argument or a count below 1 leaves both outputs untouched, and the result is still 0.
int32_t geomPointAtRunDistance(const PointF* points, int32_t count, int32_t start, int32_t toward,
                               float distance, PointF* point, int32_t* index)
{
    pointAtRunDistance(points, count, start, toward, distance, point, index);
    return 0;
}

int32_t geomPointAtRunDistanceI(const PointI* points, int32_t count, int32_t start, int32_t toward,
                                int32_t distance, PointI* point, int32_t* index)
{
    pointAtRunDistance(points, count, start, toward, distance, point, index);
    return 0;
}

// The null test comes first because runLength reads the array unchecked. A fraction above 1 walks
// past toward.
int32_t geomPointAtRunFraction(const PointF* points, int32_t count, int32_t start, int32_t toward,
                               float fraction, PointF* point, int32_t* index)
{
    if (!points)
        return 0;
    const float length = static_cast<float>(runLength(points, start, toward));
    pointAtRunDistance(points, count, start, toward, fraction * length, point, index);
    return 0;
}

// Truncates twice: a run of 5.66 counts as 5, and half of that becomes a distance of 2.
int32_t geomPointAtRunFractionI(const PointI* points, int32_t count, int32_t start, int32_t toward,
                                float fraction, PointI* point, int32_t* index)
{
    if (!points)
        return 0;
    const int32_t length = static_cast<int32_t>(runLength(points, start, toward));
    const int32_t distance = static_cast<int32_t>(static_cast<double>(length) * fraction);
    pointAtRunDistance(points, count, start, toward, distance, point, index);
    return 0;
}

int32_t geomWalkClosed(const PointF* points, int32_t count, int32_t start, int32_t backward, int32_t distance,
                       PointF* point, int32_t* index)
{
    walkClosed(points, count, start, backward, distance, point, index);
    return 0;
}

int32_t geomWalkClosedI(const PointI* points, int32_t count, int32_t start, int32_t backward,
                        int32_t distance, PointI* point, int32_t* index)
{
    walkClosed(points, count, start, backward, distance, point, index);
    return 0;
}

int32_t geomClosedRunLength(const PointF* points, int32_t count, int32_t a, int32_t b, float* length)
{
    if (length)
        *length = static_cast<float>(closedRunLength(points, count, a, b, false));
    return 0;
}

int32_t geomClosedRunLengthI(const PointI* points, int32_t count, int32_t a, int32_t b, int32_t* length)
{
    if (length)
        *length = static_cast<int32_t>(closedRunLength(points, count, a, b, true));
    return 0;
}

// Null points or an empty outline leave the outputs unchanged, whereas geomClosedRunLength writes
// 0 for them.
int32_t geomShorterWay(const PointF* points, int32_t count, int32_t a, int32_t b, int32_t* which,
                       float* shorter, float* longer)
{
    if (!points || count < 1)
        return 0;
    double s = 0, l = 0;
    const int32_t w = shorterWay(points, count, a, b, false, &s, &l);
    if (which)
        *which = w;
    if (shorter)
        *shorter = static_cast<float>(s);
    if (longer)
        *longer = static_cast<float>(l);
    return 0;
}

int32_t geomShorterWayI(const PointI* points, int32_t count, int32_t a, int32_t b, int32_t* which,
                        int32_t* shorter, int32_t* longer)
{
    if (!points || count < 1)
        return 0;
    double s = 0, l = 0;
    const int32_t w = shorterWay(points, count, a, b, true, &s, &l);
    if (which)
        *which = w;
    if (shorter)
        *shorter = static_cast<int32_t>(s);
    if (longer)
        *longer = static_cast<int32_t>(l);
    return 0;
}

int32_t geomWalkShorterWayI(const PointI* points, int32_t count, int32_t a, int32_t b, int32_t distance,
                            PointI* point, int32_t* index)
{
    walkShorterWay(points, count, a, b, true, distance, false, 0, point, index);
    return 0;
}

int32_t geomWalkShorterWay(const PointF* points, int32_t count, int32_t a, int32_t b, float distance,
                           PointF* point, int32_t* index)
{
    walkShorterWay(points, count, a, b, false, static_cast<int32_t>(distance), false, 0, point, index);
    return 0;
}

int32_t geomWalkShorterWayFraction(const PointF* points, int32_t count, int32_t a, int32_t b, float fraction,
                                   PointF* point, int32_t* index)
{
    walkShorterWay(points, count, a, b, false, 0, true, fraction, point, index);
    return 0;
}

// The length is truncated per segment but the walk is not, so fraction 1 can stop short of b: a
// segment of 2.83 is walked for 2 units.
int32_t geomWalkShorterWayFractionI(const PointI* points, int32_t count, int32_t a, int32_t b, float fraction,
                                    PointI* point, int32_t* index)
{
    walkShorterWay(points, count, a, b, true, 0, true, fraction, point, index);
    return 0;
}

// Going backward from a to b covers the stretch leading forward from b to a, hence the swapped
// indices. On a square of side 10 with a = 0, b = 1, backward and fraction 0.5, the way is 30 and
// the point lies midway between vertices 2 and 3, index 2.
int32_t geomWalkWayFraction(const PointF* points, int32_t count, int32_t a, int32_t b, int32_t backward,
                            float fraction, PointF* point, int32_t* index)
{
    if (!points || count < 1)
        return 0;
    const float length = static_cast<float>(backward ? closedRunLength(points, count, b, a, false)
                                                     : closedRunLength(points, count, a, b, false));
    walkClosed(points, count, a, backward, static_cast<int32_t>(fraction * length), point, index);
    return 0;
}

// Squared distances give the same order without a square root, and the strict comparison keeps the
// earlier of equals. A null or empty array gives index 0.
int32_t geomClosestVertexIndex(const PointF* points, int32_t count, PointF target, int32_t* index)
{
    int32_t best = 0;
    if (points && count > 0) {
        double bestDistance = 0;
        for (int32_t i = 0; i < count; ++i) {
            const double dx = static_cast<double>(points[i].x) - target.x;
            const double dy = static_cast<double>(points[i].y) - target.y;
            const double d = dx * dx + dy * dy;
            if (i == 0 || d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
    }
    if (index)
        *index = best;
    return 0;
}

int32_t geomDropClosePoints(PointF* points, int32_t count, float distance, int32_t* newCount)
{
    dropClosePoints<PointF, float>(points, count, distance * distance, newCount);
    return 0;
}

int32_t geomDropClosePointsI(PointI* points, int32_t count, int32_t distance, int32_t* newCount)
{
    // Squares in 64 bits: the same answers wherever they fit in 32.
    dropClosePoints<PointI, int64_t>(points, count, static_cast<int64_t>(distance) * distance, newCount);
    return 0;
}

// The codes 1 and 2 are passed through, so the result has to be checked here.
int32_t geomSparseVerticesOffset(const PointF* points, int32_t count, int32_t step, int32_t n, PointF* sparse,
                                 int32_t* sparseCount, PointF* offset)
{
    return sparseVerticesOffset(points, count, step, n, sparse, sparseCount, offset);
}

int32_t geomSparseVerticesOffsetI(const PointI* points, int32_t count, int32_t step, int32_t n,
                                  PointI* sparse, int32_t* sparseCount, PointI* offset)
{
    return sparseVerticesOffset(points, count, step, n, sparse, sparseCount, offset);
}
