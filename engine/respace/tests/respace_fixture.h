// Synthetic needle-point sequences for the zigzag analysis tests.
#pragma once

#include "engine/records/points.h"
#include "engine/respace/respace.h"

#include <cmath>
#include <vector>

inline PathPoint needle(float x, float y)
{
    PathPoint p{};
    p.x = x;
    p.y = y;
    return p;
}

// A satin zigzag along x: turning points alternate between y = 0 and y = width, each one spacing
// further along. spacings[i] is the advance before point i + 1 (the last entry repeats).
inline std::vector<PathPoint> zigzag(int count, float width, std::vector<float> spacings)
{
    std::vector<PathPoint> points;
    float x = 0;
    for (int i = 0; i < count; ++i) {
        points.push_back(needle(x, i % 2 ? width : 0.0f));
        x += spacings[static_cast<size_t>(i) < spacings.size() ? i : spacings.size() - 1];
    }
    return points;
}

// A fill of straight rows along x, back and forth, rows `spacing` apart, each row split into needle
// points `stitch` apart; the row ends are joined by a step to the next row.
inline std::vector<PathPoint> fillRows(int rows, float length, float stitch, float spacing)
{
    std::vector<PathPoint> points;
    for (int r = 0; r < rows; ++r) {
        float y = r * spacing;
        int steps = static_cast<int>(std::ceil(length / stitch));
        for (int k = 0; k <= steps; ++k) {
            float t = k * length / steps;
            points.push_back(needle(r % 2 ? length - t : t, y));
        }
    }
    return points;
}

// The points with their zigzag marks: classified and their column runs found.
inline std::vector<PathPoint> marked(std::vector<PathPoint> points)
{
    respaceClassifyPoints(points.data(), static_cast<int32_t>(points.size()));
    respaceFindColumns(points.data(), static_cast<int32_t>(points.size()));
    return points;
}

// The points scaled about the origin.
inline std::vector<PathPoint> stretched(std::vector<PathPoint> points, float sx, float sy)
{
    for (PathPoint& p : points) {
        p.x *= sx;
        p.y *= sy;
    }
    return points;
}
