// The fill benchmark's cases, shared by the benchmark program and by the test that holds their
// needle points: four real-sized regions filled with the plain fill (style 1) at five angles, and
// a grid-walk fill of a square with a square hole. Engine units are 0.1 mm.
//
// Header only: the functions build new vectors on each call and keep no state.
#pragma once

#include "engine/areas/fillparams.h"
#include "engine/areas/gridwalk.h"
#include "engine/records/contours.h"
#include "engine/records/points.h"

#include <cmath>
#include <vector>

namespace benchregions
{

// A region: its contours (outer first, then holes) over one point array.
struct Region {
    const char* name;
    std::vector<PointF> points;
    std::vector<ContourRecord> contours;
    void add(const std::vector<PointF>& c)
    {
        contours.push_back(
            ContourRecord{1006, static_cast<int32_t>(points.size()), static_cast<int32_t>(c.size())});
        points.insert(points.end(), c.begin(), c.end());
    }
    // Where the fill starts and ends: the first point and the point halfway through the array.
    PointF start() const { return points[0]; }
    PointF end() const { return points[points.size() / 2]; }
};

constexpr float kAngles[] = {0.0f, 30.0f, 45.0f, 90.0f, 135.0f};

inline std::vector<PointF> circle(float cx, float cy, float r, int n, bool clockwise)
{
    std::vector<PointF> c;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n * (clockwise ? 1 : -1);
        c.push_back(
            PointF{static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return c;
}

// A 400 x 400 mm square, a ten-pointed star with three holes, a disc with 25 holes and a thin
// crescent 15 mm wide, each about 400 mm across.
inline std::vector<Region> regions()
{
    std::vector<Region> all;
    Region square{"square 400x400 mm", {}, {}};
    square.add({{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}});
    all.push_back(square);

    Region star{"star with holes", {}, {}};
    std::vector<PointF> outline;
    for (int i = 0; i < 10; ++i) {
        const double a = 3.14159265358979 * i / 5;
        const float r = i % 2 ? 900.0f : 2000.0f;
        outline.push_back(
            PointF{static_cast<float>(2000 + r * std::sin(a)), static_cast<float>(2000 - r * std::cos(a))});
    }
    star.add(outline);
    star.add(circle(2000, 2000, 350, 90, false));
    star.add(circle(2000, 800, 120, 40, false));
    star.add(circle(1353, 2890, 100, 40, false));
    all.push_back(star);

    Region disc{"disc with 25 holes", {}, {}};
    disc.add(circle(2000, 2000, 1900, 720, true));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            disc.add(circle(1000 + 500.0f * i, 1000 + 500.0f * j, 120, 36, false));
    all.push_back(disc);

    Region crescent{"thin crescent", {}, {}};
    std::vector<PointF> c;
    for (int i = 0; i <= 200; ++i) {
        const double a = 3.14159265358979 * i / 200;
        c.push_back(PointF{static_cast<float>(2000 + 1900 * std::cos(a)),
                           static_cast<float>(2000 + 1900 * std::sin(a))});
    }
    for (int i = 199; i >= 1; --i) {
        const double a = 3.14159265358979 * i / 200;
        c.push_back(PointF{static_cast<float>(2000 + 1900 * std::cos(a)),
                           static_cast<float>(2000 + 1750 * std::sin(a))});
    }
    crescent.add(c);
    all.push_back(crescent);
    return all;
}

// The plain fill's parameters at an angle: 0.4 mm rows, 4 mm stitches and travel, 0.5 mm minimum.
inline FillParams params(float angle)
{
    FillParams p{};
    p.maxStitchLength = 40;
    p.minStitchLength = 5;
    p.spare1 = 40;
    p.travelLength = 40;
    p.rowSpacing = 4;
    p.rowSpacing2 = 4;
    p.spare2 = 40;
    p.stitchLength = 40;
    p.staggerSteps = 3;
    p.trimMaxPercent = 100;
    p.trimMinPercent = 100;
    p.angle = angle;
    return p;
}

// The grid-walk case: a 400 x 400 mm square with a 200 x 200 mm square hole in its middle, at a
// 0.5 mm lattice (stitch length 5, row spacing 2.5), angle 0, from one corner to the opposite one.
struct GridCase {
    const char* name;
    std::vector<PointF> outer, hole;
    double stitchLength, rowSpacing, angle;
    PointF start, end;
    std::vector<GridContour> contours() const
    {
        return {GridContour{outer.data(), static_cast<int32_t>(outer.size())},
                GridContour{hole.data(), static_cast<int32_t>(hole.size())}};
    }
};

inline GridCase gridCase()
{
    return GridCase{"grid walk 400x400 mm, 200 mm hole",
                    {{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}},
                    {{1000, 1000}, {1000, 3000}, {3000, 3000}, {3000, 1000}},
                    5.0,
                    2.5,
                    0.0,
                    {0, 0},
                    {4000, 4000}};
}

} // namespace benchregions
