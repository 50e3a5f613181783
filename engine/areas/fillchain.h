// Ring steps, edge slopes, the cutting of a long stitch, the bounded row writer, the outline chains
// followed down the rows and the compensated row spans between them, shared by the row generators,
// the travel and the routing of the fill engine. Internal to the engine.
#pragma once

#include "engine/areas/fillrows.h"
#include "engine/areas/fillstate.h"
#include "engine/records/points.h"

#include <cmath>
#include <cstdint>

struct GeomEdgeIndex;

inline int wrapNext(int i, int n)
{
    return i + 1 < n ? i + 1 : 0;
}
inline int wrapPrev(int i, int n)
{
    return i > 0 ? i - 1 : n - 1;
}

// dx/dy of the edge p-q; 0 for an edge flatter than 0.001.
inline float fillEdgeSlope(PointF p, PointF q)
{
    const float dy = q.y - p.y;
    if (std::fabs(dy) < 0.001f)
        return 0.0f;
    return (q.x - p.x) / dy;
}

// The squares (in double precision) below which, and above which, the single-precision length of a
// difference whose square is taken the same way is surely below v, and surely above it
// (fillLengthAgainst's bounds).
inline double fillSurelyBelowSquared(float v)
{
    return static_cast<double>(v) * v * (1 - 1e-6);
}
inline double fillSurelyAboveSquared(float v)
{
    return static_cast<double>(v) * v * (1 + 1e-6);
}

// Whether the single-precision length of (dx, dy) (std::hypot, within an ulp of the exact length)
// is below v (-1) or not (1), told from the square taken in double precision, which is exact to
// far less than an ulp: 0 when the two lie too near to tell (or v is negative or not a number),
// and the length must be taken.
inline int fillLengthAgainst(float dx, float dy, float v)
{
    if (!(v >= 0.0f))
        return 0;
    const double d2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
    if (d2 < fillSurelyBelowSquared(v))
        return -1;
    if (d2 > fillSurelyAboveSquared(v))
        return 1;
    return 0;
}

// The edge index of the piece whose rows were laid last, when its outline is this one (as many
// points, the same bit for bit), else null: the travel through that piece, which follows its rows,
// asks its questions of the same outline. It holds until the next piece's rows are laid or
// fillReleasePieceEdges.
const GeomEdgeIndex* fillPieceEdgesFor(const PointF* outline, int32_t count);
void fillReleasePieceEdges();

// Calls put with each point strictly between a and b that cuts the stitch a-b into equal stitches
// no longer than length: trunc(d / length) of them for a stitch of length d longer than length; none
// for a length that is not finite or not above 0.01.
template <class Put> void fillCutStitch(PointF a, PointF b, float length, Put put)
{
    if (!std::isfinite(length) || !(length > 0.01f))
        return;
    const double d = std::hypot(b.x - a.x, b.y - a.y);
    if (!(d > length) || !(d / length < 1e6))
        return;
    const int k = static_cast<int>(d / length);
    for (int j = 1; j <= k; ++j) {
        const double t = static_cast<double>(j) / (k + 1);
        put(PointF{static_cast<float>(a.x + t * (b.x - a.x)), static_cast<float>(a.y + t * (b.y - a.y))});
    }
}

// Writer into a row buffer; stops (error 1009 in a scan) when the scan's output is full. The
// output's limit is read once, when the writer is made: no writer lives across a change of it.
// It is kept as an address, the highest one for a buffer the caller sized, so that a point is
// written after one comparison.
struct FillRowWriter {
    PointF* base;
    int n;
    uintptr_t end = fillModule.outLimit ? reinterpret_cast<uintptr_t>(fillModule.outLimit) : UINTPTR_MAX;
    // Points that still fit (INT64_MAX without a limit).
    int64_t room() const
    {
        return end == UINTPTR_MAX ? INT64_MAX : reinterpret_cast<const PointF*>(end) - (base + n);
    }
    bool put(PointF p)
    {
        if (reinterpret_cast<uintptr_t>(base + n) >= end) {
            fillSetFull();
            return false;
        }
        base[n++] = p;
        return true;
    }
    PointF last() const { return base[n - 1]; }
};

// A chain (left: decreasing index from topLeft; right: increasing from topRight) followed down the
// rows; q is the edge end, p the vertex before it.
struct FillRowChain {
    const PointF* pts;
    int n;
    int dir;
    int p, q;
    int step(int i) const { return dir < 0 ? wrapPrev(i, n) : wrapNext(i, n); }
    float x(float y)
    {
        // The walk works on copies of the ends; the chain's state is written back only when it
        // moved (most rows stay on the edge of the row before).
        int a = p, b = q;
        float ay = pts[a].y, by = pts[b].y;
        const float below = y - 0.001f, above = y + 0.001f;
        for (int s = 0; s < n && by < below; ++s) {
            a = b;
            ay = by;
            b = step(b);
            by = pts[b].y;
        }
        for (int s = 0; s < n && by - ay < 0.001f && by < above; ++s) {
            a = b;
            ay = by;
            b = step(b);
            by = pts[b].y;
        }
        // Rows mostly stay on one edge: its slope is kept until the edge changes.
        if (a != slopeP || b != slopeQ) {
            p = a;
            q = b;
            slope = fillEdgeSlope(pts[a], pts[b]);
            slopeP = a;
            slopeQ = b;
        }
        return (y - ay) * slope + pts[a].x;
    }
    int slopeP = -1, slopeQ = -1;
    float slope = 0;
};

// The outline's left and right chains from a piece's top, and the pull compensation that widens each
// row between them.
struct FillRowSpans {
    FillRowChain left, right;
    float amount;
    int32_t fraction;
    FillRowSpans(const PointF* pts, int n, const PieceRowInfo* info)
        : left{pts, n, -1, info->topLeft, info->topLeft}, right{pts, n, 1, info->topRight, info->topRight}
    {
        amount = fillCompensationAmount(fillModule.params.pullCompensation, &fraction);
    }
    // The span at height y, widened at each end by the returned amount (0 without compensation).
    float span(float y, float* l, float* r, bool compensate)
    {
        const float lx = left.x(y), rx = right.x(y);
        const float a = !compensate ? 0.0f : (fraction ? (rx - lx) * amount / 2 : amount);
        *l = lx - a;
        *r = rx + a;
        return a;
    }
};
