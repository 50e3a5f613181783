// Manual stitch objects for the measurement and recognition tests: a kind-2040 object whose primary
// stitch path holds given needle points, and synthetic stitch patterns (zigzags, rows of split
// stitches, turning rows).
#pragma once

#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "engine/respace/tests/respace_fixture.h"

#include <cmath>
#include <vector>

// A manual stitch object of the colour whose stitches are the points.
inline EngObject* manualObject(const std::vector<PathPoint>& points, int16_t colour = 5)
{
    EngObject* object = objNew();
    object->primary = partNew();
    object->primary->type = 2040;
    object->primary->colour = colour;
    object->primary->params.stitchLength = 30.0f;
    object->primary->params.splitLongStitches = 0;
    Path* path = pathFromPoints(points.data(), static_cast<int32_t>(points.size()), 1004, colour);
    object->primary->paths = pathListNew(path);
    partRefreshRect(object->primary);
    return object;
}

// Points moved by (dx, dy) and turned by degrees about the origin.
inline std::vector<PathPoint> placed(std::vector<PathPoint> points, float degrees, float dx, float dy)
{
    double r = degrees * M_PI / 180.0;
    for (PathPoint& p : points) {
        double x = p.x, y = p.y;
        p.x = static_cast<float>(x * std::cos(r) - y * std::sin(r) + dx);
        p.y = static_cast<float>(x * std::sin(r) + y * std::cos(r) + dy);
    }
    return points;
}

// Rows of the given width sewn back and forth across a band along x, `spacing` apart, each row
// split into needle points `stitch` apart (the split points aligned from row to row); turn > 0 fans
// the rows out by that many degrees in all.
inline std::vector<PathPoint> splitRows(int rows, float width, float stitch, float spacing, float turn = 0)
{
    std::vector<PathPoint> points;
    int steps = static_cast<int>(std::ceil(width / stitch));
    for (int r = 0; r < rows; ++r) {
        double a = rows > 1 ? (turn * r / (rows - 1) - turn / 2) * M_PI / 180.0 : 0;
        double cx = r * spacing;
        for (int k = 0; k <= steps; ++k) {
            double t = (r % 2 ? steps - k : k) * width / steps - width / 2;
            points.push_back(needle(static_cast<float>(cx + t * std::sin(a)),
                                    static_cast<float>(width / 2 + t * std::cos(a))));
        }
    }
    return points;
}

// An unsplit zigzag in which every third stitch is split into three: mostly unsplit rows, which the
// measurement takes for a fill of straight rows.
inline std::vector<PathPoint> mostlyUnsplit(int count, float width, float spacing)
{
    std::vector<PathPoint> points;
    for (int i = 0; i < count; ++i) {
        PathPoint p = needle(i * spacing, i % 2 ? width : 0.0f);
        if (i > 0 && i % 3 == 0) {
            PathPoint q = points.back();
            for (int k = 1; k < 3; ++k)
                points.push_back(needle(q.x + (p.x - q.x) * k / 3, q.y + (p.y - q.y) * k / 3));
        }
        points.push_back(p);
    }
    return points;
}
