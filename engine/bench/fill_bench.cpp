// Fills real-sized regions (400 x 400 mm at 0.4 mm spacing and others) at several angles and
// prints the needle points per second. Engine units are 0.1 mm.
#include "engine/areas/fillparams.h"
#include "engine/areas/fillscan.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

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
};

std::vector<PointF> circle(float cx, float cy, float r, int n, bool clockwise)
{
    std::vector<PointF> c;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n * (clockwise ? 1 : -1);
        c.push_back(
            PointF{static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return c;
}

std::vector<Region> regions()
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

} // namespace

int main()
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
    double totalPoints = 0, totalSeconds = 0;
    for (const Region& r : regions()) {
        for (float angle : {0.0f, 30.0f, 45.0f, 90.0f, 135.0f}) {
            p.angle = angle;
            fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
            PointF* out = nullptr;
            const PointF s = r.points[0], e = r.points[r.points.size() / 2];
            const auto t0 = std::chrono::steady_clock::now();
            const int n = fillScanRegion(static_cast<int32_t>(r.contours.size()), r.contours.data(),
                                         r.points.data(), &s, &e, &out);
            const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::free(out);
            std::printf("%-20s angle %5.1f: %8d points in %8.3f s, %12.0f stitches/s\n", r.name, angle, n,
                        secs, n > 0 && secs > 0 ? n / secs : 0.0);
            if (n > 0) {
                totalPoints += n;
                totalSeconds += secs;
            }
        }
    }
    std::printf("total: %.0f points in %.3f s, %.0f stitches/s\n", totalPoints, totalSeconds,
                totalSeconds > 0 ? totalPoints / totalSeconds : 0.0);
    return 0;
}
