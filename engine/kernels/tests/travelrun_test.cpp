#include "engine/kernels/travelrun.h"

#include "engine/kernels/tests/rung_fixture.h"

#include <gtest/gtest.h>

namespace
{

// Rung list of the ring between radii 20 and 25 from angle 0 to `degrees` in steps of 10.
Points ringRungs(int degrees = 180, float inner = 20, float outer = 25)
{
    Points r;
    for (int d = 0; d <= degrees; d += 10) {
        const double t = d * M_PI / 180;
        r.push_back({(float)(inner * std::cos(t)), (float)(inner * std::sin(t))});
        r.push_back({(float)(outer * std::cos(t)), (float)(outer * std::sin(t))});
    }
    return r;
}

Points travel(const Points& rungs, int32_t from, int32_t to, float length, int32_t* result = nullptr)
{
    PointF* run = nullptr;
    int32_t n = 0;
    const int32_t r = radialTravelRun((int32_t)rungs.size(), rungs.data(), from, to, length, &run, &n);
    if (result)
        *result = r;
    return takePoints(run, n);
}

// Every stitch of a run over ringRungs meets each rung whose angle lies strictly between the
// angles of its two ends, and every point lies in the ring.
void expectInsideColumn(const Points& run, const Points& rungs, const char* what)
{
    auto angle = [](PointF p) {
        double a = std::atan2(p.y, p.x) * 180 / M_PI;
        return a < -1 ? a + 360 : a;
    };
    for (size_t i = 0; i < run.size(); ++i) {
        const double r = std::hypot(run[i].x, run[i].y);
        EXPECT_GT(r, 20 - 0.01) << what << " point " << i;
        EXPECT_LT(r, 25 + 0.01) << what << " point " << i;
    }
    for (size_t i = 1; i < run.size(); ++i) {
        const double lo = std::fmin(angle(run[i - 1]), angle(run[i])),
                     hi = std::fmax(angle(run[i - 1]), angle(run[i]));
        for (int k = 0; k < (int)rungs.size() / 2; ++k) {
            if (10.0 * k > lo + 0.01 && 10.0 * k < hi - 0.01) {
                EXPECT_TRUE(meets(run[i - 1], run[i], rungs[2 * k], rungs[2 * k + 1]))
                    << what << ": stitch " << i << " misses rung " << k;
            }
        }
    }
}

TEST(TravelRun, RunsInsideTheColumnFromOneIndexToTheOther)
{
    const Points rungs = ringRungs();
    const int32_t last = (int32_t)rungs.size() - 1;
    struct Case {
        const char* what;
        int32_t from, to;
        float length;
    } cases[] = {
        {"whole half ring", 0, last, 6},
        {"backwards", last, 1, 6},
        {"short stitches", 3, 30, 2},
        {"long stitches", 2, 33, 100},
    };
    for (const Case& c : cases) {
        int32_t result = 0;
        const Points run = travel(rungs, c.from, c.to, c.length, &result);
        EXPECT_EQ(result, 1) << c.what;
        ASSERT_GE(run.size(), 3u) << c.what;
        EXPECT_LT(dist(run.front(), rungs[c.from]), 1e-4) << c.what;
        EXPECT_LT(dist(run.back(), rungs[c.to]), 1e-4) << c.what;
        expectInsideColumn(run, rungs, c.what);
        // Between its ends the run keeps to the middle of the column.
        for (size_t i = 2; i + 2 < run.size(); ++i) {
            const double r = std::hypot(run[i].x, run[i].y);
            EXPECT_GT(r, 21) << c.what << " point " << i;
            EXPECT_LT(r, 24) << c.what << " point " << i;
        }
    }
}

TEST(TravelRun, NothingToDoAndBadInput)
{
    const Points rungs = ringRungs(40);
    int32_t result = -1;
    EXPECT_TRUE(travel(rungs, 3, 3, 6, &result).empty());
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(travel(rungs, 3, 99, 6, &result).empty());
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(travel(rungs, 0, 5, 0.005f, &result).empty());
    EXPECT_EQ(result, 0);
    // Two rungs: the centre walk has two points and the run still has a middle point.
    const Points run = travel({{0, 0}, {0, 10}, {2, 0}, {2, 10}}, 0, 3, 40);
    ASSERT_GE(run.size(), 3u);
    EXPECT_LT(dist(run.front(), {0, 0}), 1e-4);
    EXPECT_LT(dist(run.back(), {2, 10}), 1e-4);
}

TEST(TravelRun, WithAReferenceTheRunFollowsTheReference)
{
    const Points ref = ringRungs();
    Points rungs = ref;
    for (size_t i = 0; i < rungs.size(); ++i)
        rungs[i].x += 0.001f; // ends moved by the finishing; vertices still nearest their own
    PointF* run = nullptr;
    int32_t n = 0;
    ASSERT_EQ(radialTravelIndices((int32_t)rungs.size(), rungs.data(), (int32_t)ref.size(), ref.data(), 0,
                                  (int32_t)rungs.size() - 1, 6, &run, &n),
              1);
    const Points r = takePoints(run, n);
    ASSERT_GE(r.size(), 3u);
    EXPECT_LT(dist(r.front(), ref.front()), 1e-4);
    expectInsideColumn(r, ref, "reference");
}

TEST(TravelEntryExit, OpenColumnsAndRings)
{
    const Points column = ringRungs();
    int32_t n = -1;
    PointF* run =
        radialTravelEntryExit(0, (int32_t)column.size(), column.data(), 0, nullptr, 26, 1, -26, 1, &n, 6);
    const Points open = takePoints(run, n);
    ASSERT_GE(open.size(), 3u);
    EXPECT_LT(dist(open.front(), column[1]), 1e-4);
    EXPECT_LT(dist(open.back(), column[column.size() - 1]), 1e-4);

    // Entry and exit at one point: no run.
    EXPECT_EQ(
        radialTravelEntryExit(0, (int32_t)column.size(), column.data(), 0, nullptr, 26, 0, 26, 0, &n, 6),
        nullptr);
    EXPECT_EQ(n, 0);

    // A full ring: from the point nearest the entry, the short way to the exit (a quarter turn on).
    Points ring = ringRungs(360);
    const PointF exit = ring[2 * 27 + 1]; // 270 degrees, reached backwards in a quarter turn
    run =
        radialTravelEntryExit(1, (int32_t)ring.size(), ring.data(), 0, nullptr, 25, 0, exit.x, exit.y, &n, 6);
    const Points closed = takePoints(run, n);
    ASSERT_GE(closed.size(), 3u);
    EXPECT_LT(dist(closed.back(), exit), 1e-4);
    double longest = 0;
    for (size_t i = 1; i < closed.size(); ++i)
        longest = std::fmax(longest, dist(closed[i - 1], closed[i]));
    double length = 0;
    for (size_t i = 1; i < closed.size(); ++i)
        length += dist(closed[i - 1], closed[i]);
    EXPECT_LT(length, 2 * M_PI * 25 / 2) << "took the long way round";
    EXPECT_LT(longest, 8);
}

} // namespace
