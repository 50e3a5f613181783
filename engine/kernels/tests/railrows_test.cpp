#include "engine/kernels/railrows.h"

#include "engine/areas/tests/failing_alloc.h"
#include "engine/records/scratchpool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

constexpr double kUnit = 1024.0;

FixPoint fix(double x, double y)
{
    return FixPoint{(int32_t)(x * kUnit), (int32_t)(y * kUnit)};
}

double ux(FixPoint p)
{
    return p.x / kUnit;
}
double uy(FixPoint p)
{
    return p.y / kUnit;
}

// Distance in engine units from p to the polyline.
double railDistance(const std::vector<FixPoint>& rail, FixPoint p)
{
    double best = 1e300;
    for (size_t i = 0; i + 1 < rail.size(); ++i) {
        const double ax = ux(rail[i]), ay = uy(rail[i]), bx = ux(rail[i + 1]), by = uy(rail[i + 1]);
        const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? ((ux(p) - ax) * dx + (uy(p) - ay) * dy) / l2 : 0;
        t = t < 0 ? 0 : t > 1 ? 1 : t;
        best = std::fmin(best, std::hypot(ax + t * dx - ux(p), ay + t * dy - uy(p)));
    }
    return best;
}

// A band between rail A, running along y = f(x) from x = 0 to length, and rail B, 'height' below
// it and running back, with guide lines across both ends. The second guide line is drawn from
// rail B to rail A like the first, or the other way round (crossed).
struct Band {
    std::vector<FixPoint> railA, railB;
    FixPoint g0, g1, g2, g3;

    Band(
        double length, double height, double step, bool crossed,
        const std::function<double(double)>& f = [](double) { return 0.0; })
    {
        const int steps = (int)std::ceil(length / step);
        for (int i = 0; i <= steps; ++i) {
            const double at = i < steps ? i * step : length;
            railA.push_back(fix(at, f(at)));
            railB.insert(railB.begin(), fix(at, f(at) + height));
        }
        g0 = railB.back();
        g1 = railA.front();
        g2 = crossed ? railA.back() : railB.front();
        g3 = crossed ? railB.front() : railA.back();
    }
};

struct RowsRun {
    int32_t result = -1;
    std::vector<FixPoint> points;
};

struct Params {
    uint32_t flags = 0;
    int32_t stitchLength = 300; // 30 units
    int32_t rowSpacing = 80;    // 4 units
    int32_t patternCount = 1;
    uint32_t pattern = 0;
    int32_t angle = 900;
};

RowsRun generate(Band& band, const Params& p)
{
    RowsRun run;
    FixPoint untouched{0, 0};
    FixPoint* out = &untouched;
    int32_t count = -1;
    run.result =
        railsGenerate(&band.g0, &band.g1, &band.g2, &band.g3, band.railA.data(), (int32_t)band.railA.size(),
                      band.railB.data(), (int32_t)band.railB.size(), p.flags, p.stitchLength, p.rowSpacing,
                      p.patternCount, p.pattern, p.angle, &out, &count);
    if (run.result == kRailsDone) {
        run.points.assign(out, out + count);
    } else {
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(count, 0);
    }
    return run;
}

// The rows of a band whose rows are vertical: runs of points with the same x.
std::vector<std::vector<FixPoint>> verticalRows(const std::vector<FixPoint>& points)
{
    std::vector<std::vector<FixPoint>> rows;
    for (FixPoint p : points) {
        if (rows.empty() || std::fabs(ux(p) - ux(rows.back().back())) > 1.0)
            rows.emplace_back();
        rows.back().push_back(p);
    }
    return rows;
}

class RailRows : public ::testing::Test
{
protected:
    void SetUp() override { railsFreeResult(); }
    void TearDown() override { railsFreeResult(); }
};

TEST(RailsFixedPoint, ProductsOfOrdinarySizesDoNotWrap)
{
    // A 10 mm direction times 1024 against a 3 mm step: the product passes 2^31.
    EXPECT_EQ(railsMulFix(100 * 1024, 30 * 1024), 3072000);
    EXPECT_EQ(railsMulFix(-100 * 1024, 30 * 1024), -3072000);
    EXPECT_EQ(railsMulDiv(3, 7, 2), 10);
    EXPECT_EQ(railsMulDiv(-3, 7, 2), -10) << "division truncates";
    EXPECT_EQ(railsMulDiv(int64_t(1) << 40, int64_t(1) << 40, int64_t(1) << 40), int64_t(1) << 40);
    EXPECT_EQ(railsMulDiv(5, 5, 0), 0);
}

// Every row end lies on its rail: on a 100 x 30 mm band whose rails have a point every 3 mm, the
// crossings of the rows with the rails need products beyond 32 bits.
TEST_F(RailRows, RowEndsLieOnTheirRails)
{
    for (bool crossed : {false, true}) {
        SCOPED_TRACE(crossed ? "crossed" : "not crossed");
        Band band(1000, 300, 30, crossed);
        Params p;
        p.flags = kRailsRowEnds;
        const RowsRun run = generate(band, p);
        ASSERT_EQ(run.result, kRailsDone);
        ASSERT_EQ(run.points.size() % 2, 0u);
        const size_t n = run.points.size() / 2;
        EXPECT_NEAR((double)n, 1000 / 4.0 + 1, 2);
        for (size_t i = 0; i < n; ++i) {
            const FixPoint b = run.points[2 * i], a = run.points[2 * i + 1];
            EXPECT_LE(railDistance(band.railB, b), 1.0) << i;
            EXPECT_LE(railDistance(band.railA, a), 1.0) << i;
            EXPECT_NEAR(ux(a), ux(b), 1.0) << "rows run along the guide lines, " << i;
            // Row i crosses the rails at its base point, 4 units after the one before.
            EXPECT_NEAR(ux(a), i + 1 < n ? 4.0 * i : 1000.0, 1.0) << i;
        }
        EXPECT_EQ(run.points.front().x, band.g0.x);
        EXPECT_EQ(run.points.back().x, band.railA.back().x);
    }
}

// Full rows on a straight and a curved band, guide lines crossed or not: the rows alternate, each
// starts on its rail and its last needle point lies within a stitch of the other rail; no stitch
// within a row is longer than the stitch length.
TEST_F(RailRows, RowsAlternateBetweenTheRails)
{
    const auto wave = [](double x) { return 50 * std::sin(x / 150); };
    struct Case {
        const char* name;
        bool crossed;
        bool curved;
    } cases[] = {{"straight", false, false},
                 {"straight crossed", true, false},
                 {"curved", false, true},
                 {"curved crossed", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Band band = c.curved ? Band(1000, 300, 20, c.crossed, wave) : Band(1000, 300, 30, c.crossed);
        const std::vector<FixPoint> railA = band.railA, railB = band.railB;
        Params p;
        p.rowSpacing = 180; // 9 units
        const RowsRun run = generate(band, p);
        ASSERT_EQ(run.result, kRailsDone);
        EXPECT_EQ(band.railA.size(), railA.size());
        EXPECT_TRUE(memcmp(band.railA.data(), railA.data(), railA.size() * sizeof(FixPoint)) == 0)
            << "rail A restored";
        EXPECT_TRUE(memcmp(band.railB.data(), railB.data(), railB.size() * sizeof(FixPoint)) == 0)
            << "rail B restored";
        const auto rows = verticalRows(run.points);
        ASSERT_GT(rows.size(), 100u);
        if (c.crossed) {
            EXPECT_EQ(rows.size() % 2, 0u) << "crossed guide lines get an even number of rows";
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& row = rows[i];
            const std::vector<FixPoint>& from = i % 2 == 0 ? railB : railA;
            const std::vector<FixPoint>& to = i % 2 == 0 ? railA : railB;
            ASSERT_GE(row.size(), 2u) << i;
            EXPECT_LE(railDistance(from, row.front()), 1.0) << "row " << i << " starts on its rail";
            const double last = railDistance(to, row.back());
            EXPECT_LE(last, 30.0 + 0.01) << "row " << i << " ends within a stitch of the other rail";
            // The row heads for the other rail: every step moves the same way and is a stitch at most.
            const double way = i % 2 == 0 ? -1 : 1;
            for (size_t k = 1; k < row.size(); ++k) {
                const double dy = uy(row[k]) - uy(row[k - 1]);
                EXPECT_GT(dy * way, 0) << "row " << i << " point " << k;
                // A first point closer than one unit to the start moves a stitch on.
                EXPECT_LE(std::fabs(dy), 31.0 + 0.01) << "row " << i << " point " << k;
            }
        }
    }
}

// y of each needle point (after the row's start) modulo the stitch length, per row, in fixed point.
std::vector<int64_t> rowPhases(const RowsRun& run, int64_t period)
{
    std::vector<int64_t> phases;
    for (const auto& row : verticalRows(run.points)) {
        if (row.size() < 3)
            continue;
        int64_t r = (int64_t)row[1].y % period;
        phases.push_back(r < 0 ? r + period : r);
        for (size_t k = 2; k + 1 < row.size(); ++k) {
            int64_t q = (int64_t)row[k].y % period;
            q = q < 0 ? q + period : q;
            const int64_t diff = std::llabs(q - phases.back());
            EXPECT_LE(std::min(diff, period - diff), 4) << "a row's points share one lattice";
        }
    }
    return phases;
}

// The lattice of row i is shifted by (step[i mod d] - step[0]) / d of a stitch length against row 0 (one
// sign for all rows); at 90 degrees the slant adds nothing.
void expectSteps(const std::vector<int64_t>& phases, int64_t period, const std::vector<int>& steps)
{
    ASSERT_GT(phases.size(), 8u);
    const int d = (int)steps.size();
    for (int sign : {1, -1}) {
        bool all = true;
        for (size_t i = 0; i < phases.size() && all; ++i) {
            const int64_t shift = sign * (steps[i % d] - steps[0]) * period / d;
            const int64_t want = ((phases[0] + shift) % period + period) % period;
            const int64_t diff = std::llabs(phases[i] - want);
            all = std::min(diff, period - diff) <= 4;
        }
        if (all)
            return;
    }
    ADD_FAILURE() << "the rows' lattices do not follow the steps";
}

TEST_F(RailRows, NeedlePointsFollowThePatternSteps)
{
    const int64_t period = 300 * 1024 / 10;
    struct Case {
        int32_t count;
        uint32_t pattern;
        std::vector<int> steps;
    } cases[] = {
        {4, 0x01230000, {0, 1, 2, 3}},
        {4, 0x30120000, {3, 0, 1, 2}},
        // A step of 4 or more anywhere makes the steps 0..7.
        {4, 0x3012000F, {0, 1, 2, 3}},
        {2, 0x10000000, {1, 0}},
        {1, 0x00000000, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pattern);
        Band band(1000, 300, 30, false);
        Params p;
        p.rowSpacing = 180;
        p.patternCount = c.count;
        p.pattern = c.pattern;
        expectSteps(rowPhases(generate(band, p), period), period, c.steps);
    }
}

// Step counts outside 1..8 are brought into range instead of dividing by 0 or reading past the
// eight steps.
TEST_F(RailRows, PatternCountIsClamped)
{
    struct Case {
        int32_t given, meant;
    } cases[] = {{0, 1}, {-3, 1}, {9, 8}, {100, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        Band band(1000, 300, 30, false);
        Params p;
        p.rowSpacing = 180;
        p.pattern = 0x76543210;
        p.patternCount = c.meant;
        const RowsRun meant = generate(band, p);
        p.patternCount = c.given;
        const RowsRun given = generate(band, p);
        ASSERT_EQ(given.result, kRailsDone);
        ASSERT_EQ(given.points.size(), meant.points.size());
        EXPECT_TRUE(
            memcmp(given.points.data(), meant.points.data(), meant.points.size() * sizeof(FixPoint)) == 0);
    }
}

TEST_F(RailRows, SlantShiftsTheLatticeRowByRow)
{
    const int64_t period = 300 * 1024 / 10;
    Band band(1000, 300, 30, false);
    Params p;
    p.rowSpacing = 180;
    p.angle = 450;
    const std::vector<int64_t> phases = rowPhases(generate(band, p), period);
    // At 45 degrees the lattice moves by P = i x 9 units per row, one way for all rows.
    ASSERT_GT(phases.size(), 4u);
    const int64_t shift = (phases[1] - phases[0] + period) % period;
    const int64_t want = 9 * 1024;
    EXPECT_TRUE(std::llabs(shift - want) <= 8 || std::llabs(shift - (period - want)) <= 8) << shift;
}

TEST_F(RailRows, ThinAndMissingInputs)
{
    // Guide lines less than two row spacings apart: the two guide points as given.
    Band thin(6, 300, 3, false);
    Params p;
    const RowsRun two = generate(thin, p);
    ASSERT_EQ(two.result, kRailsDone);
    ASSERT_EQ(two.points.size(), 2u);
    EXPECT_EQ(two.points[0].x, thin.g0.x);
    EXPECT_EQ(two.points[0].y, thin.g0.y);
    EXPECT_EQ(two.points[1].x, thin.g3.x);
    EXPECT_EQ(two.points[1].y, thin.g3.y);

    Band band(1000, 300, 30, false);
    FixPoint* out = nullptr;
    int32_t count = 0;
    EXPECT_EQ(railsGenerate(&band.g0, &band.g1, &band.g2, &band.g3, band.railA.data(), 1, band.railB.data(),
                            (int32_t)band.railB.size(), 0, 300, 80, 1, 0, 900, &out, &count),
              kRailsBadRails);
    EXPECT_EQ(railsGenerate(&band.g0, &band.g1, &band.g2, &band.g3, nullptr, 5, band.railB.data(),
                            (int32_t)band.railB.size(), 0, 300, 80, 1, 0, 900, &out, &count),
              kRailsBadRails);
    EXPECT_EQ(railsGenerate(nullptr, &band.g1, &band.g2, &band.g3, band.railA.data(), 5, band.railB.data(),
                            (int32_t)band.railB.size(), 0, 300, 80, 1, 0, 900, &out, &count),
              kRailsBadRails);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(count, 0);
}

// Sizes are products of user lengths: a stitch length of 1/10 unit over a band 2 m long needs more
// than the generator's limit, and nothing is written.
TEST_F(RailRows, OversizedBandsProduceNothing)
{
    Band band(1000, 20000, 500, false);
    Params p;
    p.stitchLength = 1;
    p.rowSpacing = 20;
    EXPECT_EQ(generate(band, p).result, kRailsNoPoints);
    p.stitchLength = 300;
    EXPECT_EQ(generate(band, p).result, kRailsDone) << "the same band at an ordinary stitch length";

    Band far(1000, 300, 30, false);
    far.railA[3].y = INT32_MAX;
    EXPECT_EQ(generate(far, p).result, kRailsNoPoints) << "a coordinate beyond about 100 m";
}

// Two generations in a row share the result buffer and the pool's work buffer; freeing the result
// empties both.
TEST_F(RailRows, ConsecutiveCallsReuseTheirBuffers)
{
    Band band(1000, 300, 30, false);
    FixPoint* first = nullptr;
    int32_t count = 0;
    ASSERT_EQ(railsGenerate(&band.g0, &band.g1, &band.g2, &band.g3, band.railA.data(),
                            (int32_t)band.railA.size(), band.railB.data(), (int32_t)band.railB.size(), 0, 300,
                            80, 1, 0, 900, &first, &count),
              kRailsDone);
    EXPECT_EQ(scratchEntryCount(), 8);
    void* work = scratchAcquire(1);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(scratchRelease(work), 0);

    FixPoint* second = nullptr;
    ASSERT_EQ(railsGenerate(&band.g0, &band.g1, &band.g2, &band.g3, band.railA.data(),
                            (int32_t)band.railA.size(), band.railB.data(), (int32_t)band.railB.size(),
                            kRailsRowEnds, 300, 80, 1, 0, 900, &second, &count),
              kRailsDone);
    EXPECT_EQ(second, first) << "the second result overwrites the first";
    EXPECT_EQ(scratchEntryCount(), 8);
    EXPECT_EQ(scratchAcquire(1), work) << "the work buffer went back to the pool";
    scratchRelease(work);

    railsFreeResult();
    EXPECT_EQ(scratchEntryCount(), 0);
    const RowsRun again = generate(band, Params());
    EXPECT_EQ(again.result, kRailsDone);
}

// Whole-unit rails through the short form give the rows of the fixed-point form.
TEST_F(RailRows, ShortFormMatchesTheFixedForm)
{
    for (uint32_t flags : {0u, kRailsRowEnds}) {
        for (bool crossed : {false, true}) {
            Band band(1000, 300, 30, crossed);
            Params p;
            p.flags = flags;
            p.patternCount = 3;
            p.pattern = 0x12000000;
            p.angle = 600;
            const RowsRun fixed = generate(band, p);
            ASSERT_EQ(fixed.result, kRailsDone);
            auto narrow = [](FixPoint q) { return ShortPoint{(int16_t)(q.x / 1024), (int16_t)(q.y / 1024)}; };
            std::vector<ShortPoint> a, b;
            for (FixPoint q : band.railA)
                a.push_back(narrow(q));
            for (FixPoint q : band.railB)
                b.push_back(narrow(q));
            const std::vector<ShortPoint> a0 = a, b0 = b;
            const ShortPoint g[4] = {narrow(band.g0), narrow(band.g1), narrow(band.g2), narrow(band.g3)};
            FixPoint* out = nullptr;
            int32_t count = 0;
            ASSERT_EQ(railsGenerateShort(&g[0], &g[1], &g[2], &g[3], a.data(), (int32_t)a.size(), b.data(),
                                         (int32_t)b.size(), flags, p.stitchLength, p.rowSpacing,
                                         p.patternCount, p.pattern, p.angle, &out, &count),
                      kRailsDone);
            ASSERT_EQ((size_t)count, fixed.points.size());
            EXPECT_TRUE(memcmp(out, fixed.points.data(), (size_t)count * sizeof(FixPoint)) == 0);
            EXPECT_TRUE(memcmp(a.data(), a0.data(), a.size() * sizeof(ShortPoint)) == 0);
            EXPECT_TRUE(memcmp(b.data(), b0.data(), b.size() * sizeof(ShortPoint)) == 0);
        }
    }
    const ShortPoint g[4] = {{0, 5}, {0, 0}, {4, 5}, {4, 0}};
    const ShortPoint a[2] = {{0, 0}, {4, 0}}, b[2] = {{4, 5}, {0, 5}};
    FixPoint* out = nullptr;
    int32_t count = 0;
    ASSERT_EQ(railsGenerateShort(&g[0], &g[1], &g[2], &g[3], a, 2, b, 2, 0, 300, 80, 1, 0, 900, &out, &count),
              kRailsDone);
    ASSERT_EQ(count, 2) << "too thin for rows";
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[0].y, 5 * 1024);
    EXPECT_EQ(out[1].x, 4 * 1024);
    EXPECT_EQ(out[1].y, 0);
}

// A failed allocation gives kRailsNoPoints and leaves the rails as they were; the next call works.
TEST_F(RailRows, AllocationFailuresProduceNothing)
{
    int failures = 0;
    for (int n = 1; n < 50; ++n) {
        railsFreeResult();
        Band band(1000, 300, 30, true);
        const std::vector<FixPoint> railA = band.railA, railB = band.railB;
        allocFailAfter(n);
        const RowsRun run = generate(band, Params());
        const bool hit = allocFailed() != 0;
        allocFailAfter(0);
        EXPECT_TRUE(memcmp(band.railA.data(), railA.data(), railA.size() * sizeof(FixPoint)) == 0) << n;
        EXPECT_TRUE(memcmp(band.railB.data(), railB.data(), railB.size() * sizeof(FixPoint)) == 0) << n;
        if (!hit) {
            EXPECT_EQ(run.result, kRailsDone);
            break;
        }
        ++failures;
        EXPECT_EQ(run.result, kRailsNoPoints) << n;
    }
    EXPECT_GE(failures, 3);
}

} // namespace
