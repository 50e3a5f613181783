// Fill engine benchmark: fills the cases of benchregions.h (four real-sized regions at five angles
// with the plain fill, and a grid-walk fill) and prints the needle points per second of each case,
// each region's minimum over its angles and the total.
//
//   fill_bench [--repeat n] [--check threshold] [--check-grid threshold]
//
// Each case is run n times (default 3) and its best run counts. Times are the process's CPU time
// (user and system, so the page faults of fresh memory count), which a machine shared with other
// work disturbs far less than the wall clock. With --check the program exits with 1 when a
// region's minimum, the grid walk or the total falls below the threshold (points per second;
// --check-grid gives the grid walk a threshold of its own). A case that makes no points fails
// always, with or without --check.
#include "engine/areas/fillparams.h"
#include "engine/areas/fillscan.h"
#include "engine/areas/gridwalkfill.h"
#include "engine/bench/benchregions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{

double cpuSeconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The best of `repeat` runs of one case: its points (of the last run) and its fewest seconds.
struct Timing {
    int points = 0;
    double seconds = 0;
    double rate() const { return points > 0 && seconds > 0 ? points / seconds : 0.0; }
};

template <class Run> Timing best(int repeat, Run run)
{
    Timing t;
    for (int i = 0; i < repeat; ++i) {
        const double t0 = cpuSeconds();
        const int n = run();
        const double s = cpuSeconds() - t0;
        t.points = n;
        if (i == 0 || s < t.seconds)
            t.seconds = s;
    }
    return t;
}

int scanRegion(const benchregions::Region& r)
{
    PointF* out = nullptr;
    const PointF s = r.start(), e = r.end();
    const int n = fillScanRegion(static_cast<int32_t>(r.contours.size()), r.contours.data(), r.points.data(),
                                 &s, &e, &out);
    std::free(out);
    return n;
}

int gridWalk(const benchregions::GridCase& g)
{
    const std::vector<GridContour> c = g.contours();
    int32_t n = 0;
    PointF* out = gridWalkGenerate(GridWalkParams{c.data(), static_cast<int32_t>(c.size()), g.stitchLength,
                                                  g.rowSpacing, g.angle, g.start, g.end, &n});
    std::free(out);
    return out ? n : 0;
}

double mega(double rate)
{
    return rate / 1e6;
}

bool readNumber(int argc, char** argv, int& i, double* v)
{
    if (i + 1 >= argc)
        return false;
    char* end = nullptr;
    *v = std::strtod(argv[++i], &end);
    return end != argv[i] && *end == 0 && *v >= 0 && *v < 1e15;
}

} // namespace

int main(int argc, char** argv)
{
    int repeat = 3;
    double check = -1, checkGrid = -1;
    for (int i = 1; i < argc; ++i) {
        double v = 0;
        bool ok = false;
        if (std::strcmp(argv[i], "--repeat") == 0 && readNumber(argc, argv, i, &v) && v >= 1 && v <= 1000) {
            repeat = static_cast<int>(v);
            ok = true;
        } else if (std::strcmp(argv[i], "--check") == 0 && readNumber(argc, argv, i, &v)) {
            check = v;
            ok = true;
        } else if (std::strcmp(argv[i], "--check-grid") == 0 && readNumber(argc, argv, i, &v)) {
            checkGrid = v;
            ok = true;
        }
        if (!ok) {
            std::fprintf(stderr,
                         "usage: fill_bench [--repeat n] [--check points/s] [--check-grid points/s]\n");
            return 2;
        }
    }
    if (checkGrid < 0)
        checkGrid = check;

    std::printf("best of %d runs per case, process CPU time\n", repeat);
    std::printf("%-34s %6s %9s %9s %12s\n", "case", "angle", "points", "ms", "M points/s");
    bool failed = false;
    double totalPoints = 0, totalSeconds = 0;
    struct Minimum {
        const char* name;
        double rate;
        float angle;
    };
    std::vector<Minimum> minima;
    for (const benchregions::Region& r : benchregions::regions()) {
        Minimum m{r.name, -1, 0};
        for (float angle : benchregions::kAngles) {
            const FillParams p = benchregions::params(angle);
            fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
            const Timing t = best(repeat, [&] { return scanRegion(r); });
            std::printf("%-34s %6.1f %9d %9.3f %12.2f\n", r.name, angle, t.points, t.seconds * 1e3,
                        mega(t.rate()));
            if (t.points <= 0)
                failed = true;
            if (m.rate < 0 || t.rate() < m.rate)
                m = Minimum{r.name, t.rate(), angle};
            totalPoints += t.points > 0 ? t.points : 0;
            totalSeconds += t.seconds;
        }
        minima.push_back(m);
    }
    const benchregions::GridCase g = benchregions::gridCase();
    const Timing grid = best(repeat, [&] { return gridWalk(g); });
    std::printf("%-34s %6.1f %9d %9.3f %12.2f\n", g.name, g.angle, grid.points, grid.seconds * 1e3,
                mega(grid.rate()));
    if (grid.points <= 0)
        failed = true;
    totalPoints += grid.points > 0 ? grid.points : 0;
    totalSeconds += grid.seconds;
    const double total = totalSeconds > 0 ? totalPoints / totalSeconds : 0.0;

    std::printf("\nminimum over the angles:\n");
    for (const Minimum& m : minima) {
        const bool below = check >= 0 && m.rate < check;
        std::printf("  %-32s %8.2f M points/s (at %.1f)%s\n", m.name, mega(m.rate), m.angle,
                    below ? "  BELOW" : "");
        failed = failed || below;
    }
    const bool gridBelow = checkGrid >= 0 && grid.rate() < checkGrid;
    std::printf("  %-32s %8.2f M points/s%s\n", g.name, mega(grid.rate()), gridBelow ? "  BELOW" : "");
    const bool totalBelow = check >= 0 && total < check;
    std::printf("total: %.0f points in %.3f s, %.2f M points/s%s\n", totalPoints, totalSeconds, mega(total),
                totalBelow ? "  BELOW" : "");
    failed = failed || gridBelow || totalBelow;
    if (check >= 0 || checkGrid >= 0)
        std::printf("check: %s\n", failed ? "failed" : "passed");
    return failed ? 1 : 0;
}
