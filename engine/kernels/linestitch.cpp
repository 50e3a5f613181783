// The line stitch generator.
#include "engine/kernels/linestitch.h"

#include "engine/kernels/lineemit.h"
#include "engine/records/params.h"

#include <cstdlib>

namespace
{

// Shrinks a block to count points; the larger block is kept when realloc fails.
PointF* shrink(PointF* block, int32_t count)
{
    PointF* smaller = static_cast<PointF*>(realloc(block, (size_t)count * sizeof(PointF)));
    return smaller ? smaller : block;
}

int32_t resampleForKind(const LineParams& p, float step, PointF* work, int32_t capacity)
{
    // For the E-type, evenEnds == 0 selects the corner-keeping resampling. For walk, double and
    // bean, keepCorners selects it. An unlisted kind takes the exact resampling whatever
    // keepCorners holds.
    const bool corners = p.kind == kLineKindEType ? p.evenEnds == 0
                         : p.kind == kLineKindWalk || p.kind == kLineKindDouble || p.kind == kLineKindBean
                             ? p.keepCorners != 0
                             : false;
    if (corners)
        return lineResampleCorners(p.nContours, p.contours, p.points, p.closed, step, 0, 0, work, capacity);
    int32_t count =
        lineResampleExact(p.nContours, p.contours, p.points, p.closed, step, 0, 0, work, capacity);
    // Only an E-type with evenEnds set gets here. The second pass reuses the same buffer with the
    // flag before the last offset set to 1, and its points are then evened in place. A first count
    // of 1 or less skips both.
    if (p.kind == kLineKindEType && count > 1) {
        count = lineResampleExact(p.nContours, p.contours, p.points, p.closed, step, 1, 0, work, capacity);
        count = lineEvenOutStep(p.nContours, p.contours, p.points, p.closed, step, 0, work, count, capacity);
    }
    return count;
}

} // namespace

int32_t lineGenerate(LineParams p)
{
    if (!p.points || !p.contours || !p.out)
        return kLineBadArguments;
    float step = p.step;
    float width = p.width;
    // The E-type's width is signed: its magnitude is clamped, its sign chooses the side.
    const bool negative = p.kind == kLineKindEType && width < 0;
    // Clamping works on the magnitude, so -0.2 becomes 0.2, is raised to 0.5 and ends as -0.5.
    if (negative)
        width = -width;
    paramsClamp(&width, nullptr, &step, nullptr, nullptr, nullptr, nullptr);
    if (negative)
        width = -width;

    // Summed in 64 bits; contours with a zero or negative count add nothing.
    int64_t total = 0;
    for (int32_t c = 0; c < p.nContours; ++c)
        if (p.contours[c].count > 0)
            total += p.contours[c].count;
    const double length = lineWalkLength(p.nContours, p.contours, p.points, p.closed);
    const int64_t workSize = lineWorkSize(length, total, step, 2, 1000);
    // A negative size must be caught before the cast to size_t, which would turn it into a huge
    // request.
    if (workSize < 0)
        return kLineNoRoom;
    PointF* work = static_cast<PointF*>(malloc((size_t)workSize * sizeof(PointF)));
    if (!work)
        return kLineNoRoom;
    const int32_t count = resampleForKind(p, step, work, (int32_t)workSize);
    if (count <= 0) {
        free(work);
        return count < 0 ? kLineNoRoom : kLineNoPoints;
    }
    // count is at least 1 here, so realloc is never asked for zero bytes.
    work = shrink(work, count);

    const int32_t s = lineNearestIndex(count, work, p.entry);
    const int32_t e = lineNearestIndex(count, work, p.exit);
    // Room per resampled point for the chosen pattern: a bean with 1000 points gets 12000 slots.
    // An unlisted kind gets 4, matching the default case below.
    const int64_t perPoint = p.kind == kLineKindEType || p.kind == kLineKindBean ? 12
                             : p.kind == kLineKindDouble                         ? 6
                                                                                 : 4;
    // perPoint is 64 bits wide, so the product can be compared with the limit before it is
    // narrowed to room.
    const int64_t emitSize = perPoint * count;
    PointF* emitted = emitSize <= kLineMaxPoints
                          ? static_cast<PointF*>(malloc((size_t)emitSize * sizeof(PointF)))
                          : nullptr;
    if (!emitted) {
        free(work);
        return kLineNoRoom;
    }
    const int32_t room = (int32_t)emitSize;
    int32_t n;
    switch (p.kind) {
    case kLineKindEType:
        n = lineEmitEType(count, work, p.closed, s, e, width, p.spread, p.ratio, emitted, room);
        break;
    case kLineKindDouble:
        n = lineEmitDouble(count, work, p.closed, s, e, width, p.ratio, emitted, room);
        break;
    case kLineKindBean:
        n = lineEmitBean(count, work, p.closed, s, e, width, p.ratio, emitted, room);
        break;
    default:
        n = lineEmitRun(count, work, p.closed, s, e, emitted, room);
        break;
    }
    free(work);
    // An emitter result of zero or less is a failure, and *out has not been written yet.
    if (n <= 0) {
        free(emitted);
        return kLineNoRoom;
    }
    *p.out = shrink(emitted, n);
    return n;
}
