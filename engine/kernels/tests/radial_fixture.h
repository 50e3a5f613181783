// Columns for the radial generator's tests: a ring between two concentric circles with spokes, an
// open band that turns sharply round a corner, and parameter blocks with plain settings.
#pragma once

#include "engine/kernels/radialgen.h"
#include "engine/kernels/tests/rung_fixture.h"

#include <cmath>
#include <vector>

// Two concentric circles about the origin (rail A outside, radius 100; rail B inside, radius 60), 72
// segments each, closed by their first point, and `spokes` spokes from A to B on common vertices.
struct RingColumn {
    Points a = ringPoints(0, 0, 100, 72);
    Points b = ringPoints(0, 0, 60, 72);
    Points spokes;
    explicit RingColumn(int count = 8)
    {
        for (int k = 0; k < count; ++k) {
            spokes.push_back(a[(size_t)(k * 72 / count)]);
            spokes.push_back(b[(size_t)(k * 72 / count)]);
        }
    }
    // Radius of a point.
    static double radius(PointF p) { return std::hypot((double)p.x, (double)p.y); }
};

// An open band that runs down, turns sharply round a corner and runs right: rail A the outer
// L-shaped rail, rail B the inner one, 40 apart, with spokes at the ends, before and after the turn
// and across the corner.
struct TurnColumn {
    Points a{{0, 0}, {0, 200}, {200, 200}};
    Points b{{40, 0}, {40, 160}, {200, 160}};
    Points spokes{{0, 0},    {40, 0},   {0, 140},  {40, 140},  {0, 200},
                  {40, 160}, {60, 200}, {60, 160}, {200, 200}, {200, 160}};
};

// Plain settings of either parameter block: no underlay, no compensation, no span mode, no split,
// no table; the counts go to the given storage.
template <class Params>
void setPlain(Params& p, int32_t* outCount, PointF** outUnderlay, int32_t* outUnderlayCount)
{
    p.rungSpacing = 8;
    p.stitchLength = 30;
    p.compensation = 1;
    p.splitLength = 30;
    p.phasesPerLength = 3;
    p.midReturns = 1;
    p.innerSpacing = 4;
    p.underlayStitchLength = 20;
    p.underlayInset = 0.5f;
    p.underlaySpacing = 10;
    p.outCount = outCount;
    p.outUnderlay = outUnderlay;
    p.outUnderlayCount = outUnderlayCount;
}

inline RadialParams plainParams(const Points& a, const Points& b, const Points& spokes, int32_t* outCount,
                                PointF** outUnderlay, int32_t* outUnderlayCount)
{
    RadialParams p{};
    p.railA = const_cast<PointF*>(a.data());
    p.countA = (int32_t)a.size();
    p.railB = const_cast<PointF*>(b.data());
    p.countB = (int32_t)b.size();
    p.spokes = const_cast<PointF*>(spokes.data());
    p.spokeCount = (int32_t)spokes.size();
    setPlain(p, outCount, outUnderlay, outUnderlayCount);
    return p;
}

// The same settings for a column along a centre line, centred on it.
inline RadialLineParams plainLineParams(const Points& line, int32_t closed, float width, int32_t* outCount,
                                        PointF** outUnderlay, int32_t* outUnderlayCount)
{
    RadialLineParams p{};
    p.closed = closed;
    p.line = const_cast<PointF*>(line.data());
    p.lineCount = (int32_t)line.size();
    p.width = width;
    p.ratio = 0.5f;
    setPlain(p, outCount, outUnderlay, outUnderlayCount);
    return p;
}
