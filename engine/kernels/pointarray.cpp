// Growable point arrays and their appends.
#include "engine/kernels/pointarray.h"

#include "engine/geometry/geomprim.h"
#include "engine/geometry/pointmetric.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// The largest rung turn (degrees) and end gap (engine units) at which two rungs are merged.
const float kRungMergeAngle = 15.0f;
const float kRungMergeGap = 2.0f;
// Squared steps longer than this (327670 squared, as f32: more than 32.767 m) are ignored.
const float kResampleJumpSquared = 107367628800.0f;
// No design holds more needle points than this, so a resampled run longer than it can never be
// kept: resampling gives up instead of cutting tens of millions of points (a long jump at a tiny
// stitch length read from a damaged file).
const int32_t kResampleMostPoints = 3600100;

// Bytes of the room that holds count points.
template <class P> size_t blockBytes(int32_t count)
{
    return (size_t)pointsRoom(count) * sizeof(P);
}

// The one growth rule of both array forms.
template <class P> int32_t arrayAppend(P** data, int32_t* count, P point)
{
    if (!data || !count)
        return 0;
    if (!*data) {
        P* block = static_cast<P*>(malloc(blockBytes<P>(1)));
        if (!block)
            return 0;
        *data = block;
        *count = 0;
    } else if (*count < 0 || *count > INT32_MAX - kPointsBlock) {
        return 0;
    } else if (*count == pointsRoom(*count)) {
        P* grown = static_cast<P*>(realloc(*data, blockBytes<P>(*count + 1)));
        if (!grown)
            return 0;
        *data = grown;
    }
    (*data)[*count] = point;
    ++*count;
    return 1;
}

// X Y X followed by Y: the array's last three points and the new one walk back and forth.
template <class P> bool isBackStep(const P* data, int32_t count, P point)
{
    return data && count >= 3 && pointsCoincide(point, data[count - 2]) &&
           pointsCoincide(data[count - 1], data[count - 3]);
}

} // namespace

int32_t pointsRoom(int32_t count)
{
    int32_t room = kPointsBlock;
    while (room < count && room <= INT32_MAX / 2)
        room *= 2;
    return room < count ? count : room;
}

int32_t pointsAppend(PointF** data, int32_t* count, float x, float y)
{
    return arrayAppend(data, count, PointF{x, y});
}

int32_t pointsAppendUnique(PointF** data, int32_t* count, float x, float y)
{
    if (data && *data && count && *count > 0 && pointsCoincide((*data)[*count - 1], PointF{x, y}))
        return 1;
    return pointsAppend(data, count, x, y);
}

int32_t pointsAppendNoBacktrack(PointF** data, int32_t* count, float x, float y)
{
    if (data && count && isBackStep(*data, *count, PointF{x, y})) {
        --*count;
        return 1;
    }
    return pointsAppend(data, count, x, y);
}

int32_t pointsAppendPair(PointF** data, int32_t* count, PointF a, PointF b)
{
    if (data && *data && count && *count >= 2 && pointsCoincide(a, (*data)[*count - 2]) &&
        pointsCoincide(b, (*data)[*count - 1]))
        return 1;
    if (!pointsAppend(data, count, a.x, a.y))
        return 0;
    return pointsAppend(data, count, b.x, b.y);
}

int32_t pointsAppendRung(PointF** data, int32_t* count, float ax, float ay, float bx, float by, int32_t order)
{
    const PointF a{ax, ay};
    const PointF b{bx, by};
    auto append = [&]() {
        return order ? pointsAppendPair(data, count, a, b) : pointsAppendPair(data, count, b, a);
    };
    if (!data || !count)
        return 0;
    const int32_t n = *data ? *count : 0;
    // A list without a whole previous rung has nothing to merge with.
    if (n < 2)
        return append();
    if (pointsCoincide(a, b))
        return 1;
    const PointF p = (*data)[order ? n - 2 : n - 1];
    const PointF q = (*data)[order ? n - 1 : n - 2];
    // A degenerate previous rung has no direction to compare with: the new rung follows it.
    if (pointsCoincide(p, q))
        return append();
    if (std::fabs(geomSegmentAngle(p, q, a, b)) > kRungMergeAngle)
        return append();
    if (std::fmin(pointDist(p, a), pointDist(q, b)) >= kRungMergeGap)
        return append();
    if (pointDist(a, b) > pointDist(p, q) && n > 2) {
        *count -= 2;
        return append();
    }
    return 1;
}

PointF* pointsTakeExact(PointF** data, int32_t count)
{
    if (!data)
        return nullptr;
    PointF* held = *data;
    *data = nullptr;
    if (!held || count < 1) {
        free(held);
        return nullptr;
    }
    PointF* exact = static_cast<PointF*>(malloc((size_t)count * sizeof(PointF)));
    if (!exact)
        return held;
    memcpy(exact, held, (size_t)count * sizeof(PointF));
    free(held);
    return exact;
}

void pointsFree(PointF** data)
{
    if (!data || !*data)
        return;
    free(*data);
    *data = nullptr;
}

PointF* pointsResample(const PointF* points, int32_t count, float stitchLength, float minimumLength,
                       int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!points || count <= 0 || !(stitchLength >= 0.01))
        return nullptr;
    const float splitSquared = (float)((stitchLength + 0.01) * (stitchLength + 0.01));
    const float dropSquared = (float)((minimumLength + 0.01) * (minimumLength + 0.01));
    PointF* out = nullptr;
    int32_t n = 0;
    bool ok = pointsAppendUnique(&out, &n, points[0].x, points[0].y) != 0;
    for (int32_t i = 1; ok && i < count; ++i) {
        const PointF s = out[n - 1];
        const PointF c = points[i];
        const float d2 = pointDistSquared(s, c);
        // Jumps beyond the engine's range, and points that are not numbers, are ignored.
        if (!(d2 <= kResampleJumpSquared) || d2 <= dropSquared)
            continue;
        if (d2 <= splitSquared) {
            ok = pointsAppendUnique(&out, &n, c.x, c.y) != 0;
            continue;
        }
        const float d = std::sqrt(d2);
        int32_t pieces = (int32_t)(d / stitchLength);
        if (d - pieces * stitchLength > 0.01)
            ++pieces;
        if (pieces > kResampleMostPoints - n) {
            ok = false;
            break;
        }
        const float step = d / pieces;
        for (int32_t k = 1; ok && k <= pieces; ++k) {
            const PointF q = geomStepToward(s, c, k * step);
            ok = pointsAppendUnique(&out, &n, q.x, q.y) != 0;
        }
    }
    if (!ok) {
        pointsFree(&out);
        return nullptr;
    }
    if (outCount)
        *outCount = n;
    return out;
}

PointF* pointsDropRepeatedRungs(const PointF* rungs, int32_t count, int32_t* outCount)
{
    if (outCount)
        *outCount = 0;
    if (!rungs || count < 2)
        return nullptr;
    // Whole blocks, so that the caller can go on appending rungs to the result.
    PointF* out = static_cast<PointF*>(malloc(blockBytes<PointF>(count)));
    if (!out)
        return nullptr;
    out[0] = rungs[0];
    out[1] = rungs[1];
    int32_t n = 2;
    for (int32_t j = 2; j + 1 < count; j += 2) {
        if (pointDist(rungs[j], out[n - 2]) > 0.01 || pointDist(rungs[j + 1], out[n - 1]) > 0.01) {
            out[n++] = rungs[j];
            out[n++] = rungs[j + 1];
        }
    }
    if (outCount)
        *outCount = n;
    return out;
}

int32_t pathPointsAppend(PathPoint** data, int32_t* count, PathPoint point)
{
    return arrayAppend(data, count, point);
}

int32_t pathPointsAppendNoBacktrack(PathPoint** data, int32_t* count, PathPoint point)
{
    if (data && count && isBackStep(*data, *count, point)) {
        --*count;
        return 1;
    }
    return pathPointsAppend(data, count, point);
}
