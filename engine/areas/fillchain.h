// Ring steps, edge slopes, the bounded row writer, the outline chains followed down the rows and the
// compensated row spans between them, shared by the row generators of the fill engine. Internal to the
// engine.
#pragma once

#include "engine/areas/fillrows.h"
#include "engine/areas/fillstate.h"
#include "engine/records/points.h"

#include <cmath>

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

// Writer into a row buffer; stops (error 1009 in a scan) when the scan's output is full.
struct FillRowWriter {
    PointF* base;
    int n;
    bool put(PointF p)
    {
        if (fillRoomFrom(base + n) <= 0) {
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
        for (int s = 0; s < n && pts[q].y < y - 0.001f; ++s) {
            p = q;
            q = step(q);
        }
        for (int s = 0; s < n && pts[q].y - pts[p].y < 0.001f && pts[q].y < y + 0.001f; ++s) {
            p = q;
            q = step(q);
        }
        return (y - pts[p].y) * fillEdgeSlope(pts[p], pts[q]) + pts[p].x;
    }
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
