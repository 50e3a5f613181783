/*
 * Judges from the side marks of a run whether its stitches are split and whether they point one
 * way. One walk gathers alternating side points into a sliding window and hands it to a callback,
 * which adds segment counts and directions to two fixed-size lists. The classifier then weighs the
 * stored values against the attempt counters and a histogram mode. The marks must be set
 * beforehand, since unmarked input is refused. Nothing is kept between calls.
 */
#include "engine/respace/columnstats.h"

#include "engine/respace/respace.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;

} // namespace

StatArray* statArrayNew(int32_t capacity)
{
    if (capacity < 1)
        capacity = 1;
    StatArray* array = static_cast<StatArray*>(calloc(1, sizeof(StatArray)));
    if (!array)
        return nullptr;
    array->values = static_cast<float*>(calloc(static_cast<size_t>(capacity), sizeof(float)));
    if (!array->values) {
        free(array);
        return nullptr;
    }
    array->capacity = capacity;
    return array;
}

void statArrayFree(StatArray* array)
{
    if (!array)
        return;
    free(array->values);
    free(array);
}

int32_t statArrayPush(StatArray* array, float value)
{
    if (!array)
        return 0;
    ++array->attempts;
    if (!array->values || array->count >= array->capacity)
        return 0;
    array->values[array->count++] = value;
    return 1;
}

double respaceRound(double x)
{
    return std::trunc(x >= 0 ? x + 0.5 : x - 0.5);
}

float statArrayMode(const StatArray* array, float scale, int32_t bins, int32_t window)
{
    if (!array || !array->values || array->count < 1 || bins < 1 || window < 1)
        return -1.0f;
    std::vector<int32_t> histogram(static_cast<size_t>(bins), 0);
    int32_t used = 0;
    for (int32_t i = 0; i < array->count; ++i) {
        double v = array->values[i];
        if (!std::isfinite(v))
            continue;
        // Clamped before the conversion, so a huge value cannot overflow the index.
        double bin = respaceRound(v * scale);
        bin = bin < 0 ? 0 : (bin > bins - 1 ? bins - 1 : bin);
        ++histogram[static_cast<size_t>(bin)];
        ++used;
    }
    if (used == 0)
        return -1.0f;
    int64_t best = -1;
    int32_t bestStart = 0;
    for (int32_t s = 0; s < bins; ++s) {
        int64_t sum = 0;
        for (int32_t b = s; b < s + window && b < bins; ++b)
            sum += histogram[static_cast<size_t>(b)];
        // Strictly greater keeps the leftmost of equal windows. A lone value in bin 40 with a
        // window of 20 is first covered by the window 21..40, so the walk below passes 19 empty
        // bins before it.
        if (sum > best) {
            best = sum;
            bestStart = s;
        }
    }
    // The walk stops at the median bin of the window. Half of a single value rounds down to 0, which
    // would stop at the window's (empty) first bin: at least one value must have been passed.
    int64_t half = best / 2 > 0 ? best / 2 : 1;
    int64_t running = 0;
    int32_t bin = bestStart;
    for (int32_t b = bestStart; b < bestStart + window && b < bins; ++b) {
        bin = b;
        running += histogram[static_cast<size_t>(b)];
        if (running >= half)
            break;
    }
    return static_cast<float>(bin / static_cast<double>(scale));
}

int32_t columnStatsWalk(const PathPoint* points, int32_t count, ColumnWindowFn visit, void* user)
{
    if (!points || count < 1 || !(points[0].flags & kRespaceColumnStart) ||
        !(points[count - 1].flags & kRespaceColumnEnd) || !respaceIsSide(points[0]))
        return 0;
    RespacePredicate own = respaceIsSideA(points[0]) ? respaceIsSideA : respaceIsSideB;
    RespacePredicate other = own == respaceIsSideA ? respaceIsSideB : respaceIsSideA;
    // Own-side indices sit in the even slots and other-side ones in the odd slots, so the parity
    // of k tells which side must come next. A point of the wrong side empties the window and is
    // dropped itself; filling starts again at the next own-side point.
    int32_t w[6];
    int32_t k = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i) {
        if (own(points[i])) {
            if (k % 2 == 1) {
                k = 0;
                continue;
            }
            if (k == 6) {
                memmove(w, w + 2, 4 * sizeof(int32_t));
                k = 4;
            }
        } else if (other(points[i])) {
            if (k % 2 == 0 || k == 6) {
                k = 0;
                continue;
            }
        } else {
            continue;
        }
        w[k++] = i;
        if (k == 6) {
            // A break in the alternation does not set first again, so one window per run is
            // skipped at most. With eight alternating side points 0..7, window 0..5 is skipped and
            // 2..7 is visited.
            if (!first && visit)
                visit(points, w, user);
            first = false;
            memmove(w, w + 2, 4 * sizeof(int32_t));
            k = 4;
        }
    }
    return 1;
}

float columnStatDirection(PathPoint p, PathPoint q)
{
    // From (0,0) to (10,10) this gives -45, folded to 135. The second loop also catches a tiny
    // negative angle that adding 180 rounds to exactly 180.
    double d = -std::atan2(static_cast<double>(q.y) - p.y, static_cast<double>(q.x) - p.x) * 180.0 / kPi;
    while (d < 0)
        d += 180.0;
    while (d >= 180.0)
        d -= 180.0;
    return static_cast<float>(d);
}

ColumnStats* columnStatsNew()
{
    return static_cast<ColumnStats*>(calloc(1, sizeof(ColumnStats)));
}

void columnStatsFree(ColumnStats* stats)
{
    if (!stats)
        return;
    statArrayFree(stats->split);
    statArrayFree(stats->angles);
    free(stats);
}

namespace
{

// Reads only the first three window indices: own side, other side and back. The window moves on by
// two side points, so no stitch half is counted twice; the three points after them only prove that
// the alternation continues.
void measureWindow(const PathPoint* points, const int32_t w[6], void* user)
{
    ColumnStats* stats = static_cast<ColumnStats*>(user);
    // Split: each half of the stitch pair is one attempt, a half with intermediate points one value
    // (its number of segments).
    for (int32_t h = 0; h < 2; ++h) {
        int32_t from = w[h], to = w[h + 1];
        ++stats->split->attempts;
        if (to - from >= 2 && stats->split->count < stats->split->capacity)
            stats->split->values[stats->split->count++] = static_cast<float>(to - from);
    }
    // Directions of the long halves, read inside their side points.
    if (w[1] - w[0] > 2)
        statArrayPush(stats->angles, columnStatDirection(points[w[0] + 1], points[w[1] - 1]));
    if (w[2] - w[1] > 2)
        statArrayPush(stats->angles, columnStatDirection(points[w[2] - 1], points[w[1] + 1]));
}

} // namespace

ColumnStats* columnStatsMeasure(const PathPoint* points, int32_t count)
{
    if (!points || count < 1 || !(points[0].flags & kRespaceColumnStart) ||
        !(points[count - 1].flags & kRespaceColumnEnd) || !respaceIsSide(points[0]))
        return nullptr;
    int32_t sides = 0;
    for (int32_t i = 0; i < count; ++i)
        sides += respaceIsSideA(points[i]) + respaceIsSideB(points[i]);
    ColumnStats* stats = columnStatsNew();
    if (!stats)
        return nullptr;
    // Each window adds at most two values to a list and takes two further side points, so this
    // room cannot run out.
    stats->split = statArrayNew(sides + 2);
    stats->angles = statArrayNew(sides + 2);
    if (!stats->split || !stats->angles) {
        columnStatsFree(stats);
        return nullptr;
    }
    columnStatsWalk(points, count, measureWindow, stats);
    return stats;
}

float columnStatsDominantAngle(const StatArray* angles)
{
    return statArrayMode(angles, 4.0f, 720, 20);
}

int32_t columnStatsClassify(const StatArray* split, const StatArray* angles)
{
    if (!split || split->attempts == 0)
        return -1;
    if (!split->values)
        return 1;
    // With 4 of 10 halves split the answer is 1 whatever the directions are; 5 of 10 goes on to
    // the direction test.
    if (split->count == 0 || 2 * static_cast<int64_t>(split->count) < split->attempts)
        return 1;
    if (!angles)
        return -1;
    float a = columnStatsDominantAngle(angles);
    int32_t spread = 0;
    if (angles->values) {
        int32_t n = angles->count < angles->attempts ? angles->count : angles->attempts;
        for (int32_t i = 0; i < n; ++i) {
            double d = std::fabs(static_cast<double>(angles->values[i]) - a);
            // Directions repeat every 180 degrees: 178 against a dominant 2 differs by 176, which
            // counts as 4.
            if (d > 90.0)
                d = 180.0 - d;
            if (d > 15.0)
                ++spread;
        }
    }
    // About a tenth of the directions may stray by more than 15 degrees: two of 24, three of 25,
    // none of 4. An empty direction list compares 0 with 0 and counts as fill-like.
    return respaceRound(angles->attempts / 10.0) >= spread ? 0 : 2;
}
