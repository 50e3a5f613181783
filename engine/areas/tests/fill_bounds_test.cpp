// Fills that stay inside their region and within their lengths: the plain fill (style 1) and the
// zigzag (style 2) over random regions, and over regions where fills have left their bounds.
//
// The random regions are concave stars, stars with holes, thin strips, blunt crescents and deep
// combs, with every vertex at least 1 unit from every edge that is not its own, filled at a random
// angle with random spacing, stitch length, minimum stitch and outline following. Region i is made
// from seed i, so a failing region can be filled alone.
//
// Environment: ZUVO_FILL_REGIONS=n fills regions 0..n-1 (default: a short count) and prints the
// failure rates per bound and style; ZUVO_FILL_REGION=i fills region i alone and prints its needle
// points and stitches that break a bound. For reports, ZUVO_FILL_SLIVERS=1 gives the crescents tips
// a few hundredths wide, and ZUVO_FILL_ALIGNED=1 fills at multiples of 45 degrees with the combs
// upright: there the rows meet many vertices at one height, which the fill moves apart by steps of
// 0.01 (up to half a unit) before it lays the rows, so stitches along them can lie outside the
// outline given by a few hundredths, and the bounds do not always hold.
#include "engine/areas/fillparams.h"
#include "engine/areas/fillscan.h"
#include "engine/areas/tests/fill_bounds.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace fillbounds;

namespace
{

constexpr double kPi = 3.14159265358979323846;
constexpr int kShortCount = 40;

double uniform(double lo, double hi)
{
    return lo + (hi - lo) * random15Next() / kRandom15Max;
}

int uniformInt(int lo, int hi)
{
    return lo + random15Next() % (hi - lo + 1);
}

Ring star(P2 c, int tips, double outer, double innerShare, double jitter)
{
    Ring r;
    const double turn = uniform(0, 2 * kPi);
    for (int i = 0; i < 2 * tips; ++i) {
        const double a = turn + kPi * i / tips + uniform(-0.3, 0.3) * kPi / (2 * tips);
        const double radius = (i % 2 ? outer * innerShare : outer) * (1 + uniform(-jitter, jitter));
        r.push_back(P2{c.x + radius * std::cos(a), c.y + radius * std::sin(a)});
    }
    return r;
}

Region concaveStar()
{
    Region g;
    g.kind = "concave star";
    g.rings.push_back(star(P2{500, 500}, uniformInt(3, 14), uniform(80, 450), uniform(0.2, 0.7), 0.15));
    return g;
}

Region starWithHoles()
{
    Region g;
    g.kind = "star with holes";
    const double outer = uniform(150, 450);
    g.rings.push_back(star(P2{500, 500}, uniformInt(3, 12), outer, uniform(0.45, 0.9), 0.1));
    const int holes = uniformInt(1, 5);
    for (int tries = 0; tries < 60 && static_cast<int>(g.rings.size()) < holes + 1; ++tries) {
        const double a = uniform(0, 2 * kPi), d = uniform(0, outer * 0.45);
        const P2 c{500 + d * std::cos(a), 500 + d * std::sin(a)};
        const double size = uniform(6, outer / 4);
        Ring hole = random15Next() % 2 ? star(c, uniformInt(3, 6), size, uniform(0.3, 0.8), 0.1)
                                       : star(c, uniformInt(2, 5), size, 1.0, 0.2);
        g.rings.push_back(hole);
        if (!g.clear(1.0))
            g.rings.pop_back();
    }
    return g;
}

// The outline of a band between two sides drawn the same way: one side, then the other back.
Ring band(Ring side, const Ring& other)
{
    side.insert(side.end(), other.rbegin(), other.rend());
    return side;
}

// A bent strip of a width near the row spacing along a centre line.
Region thinStrip()
{
    Region g;
    g.kind = "thin strip";
    const double width = uniform(1.5, 14);
    std::vector<P2> line{P2{uniform(100, 300), uniform(100, 900)}};
    double heading = uniform(0, 2 * kPi);
    const int legs = uniformInt(1, 4);
    for (int i = 0; i < legs; ++i) {
        const double len = uniform(40, 300);
        line.push_back(P2{line.back().x + len * std::cos(heading), line.back().y + len * std::sin(heading)});
        heading += uniform(-0.7, 0.7);
    }
    Ring left, right;
    for (size_t i = 0; i < line.size(); ++i) {
        // Mitred offset at each inner vertex.
        auto normal = [&](size_t a, size_t b) {
            const double dx = line[b].x - line[a].x, dy = line[b].y - line[a].y, l = std::hypot(dx, dy);
            return P2{-dy / l, dx / l};
        };
        P2 n = i == 0 ? normal(0, 1) : normal(i - 1, i);
        double scale = 1;
        if (i > 0 && i + 1 < line.size()) {
            const P2 n2 = normal(i, i + 1);
            const P2 m{n.x + n2.x, n.y + n2.y};
            const double ml = std::hypot(m.x, m.y);
            n = P2{m.x / ml, m.y / ml};
            scale = 1 / std::max(0.3, n.x * n2.x + n.y * n2.y);
        }
        const double h = width / 2 * scale;
        left.push_back(P2{line[i].x + n.x * h, line[i].y + n.y * h});
        right.push_back(P2{line[i].x - n.x * h, line[i].y - n.y * h});
    }
    g.rings.push_back(band(left, right));
    return g;
}

// A crescent between two arcs whose tips are cut off at a width of a few units (or, with sliver
// tips, of a few hundredths).
Region bluntCrescent(bool sliver)
{
    Region g;
    g.kind = sliver ? "sliver crescent" : "blunt crescent";
    const double radius = uniform(100, 450), half = uniform(0.4, 0.95) * kPi;
    const double thick = uniform(15, radius * 0.6), tip = uniform(1.5, 10);
    const double turn = uniform(0, 2 * kPi);
    const int n = uniformInt(10, 40);
    Ring outer, inner;
    for (int i = 0; i <= n; ++i) {
        const double a = -half + 2 * half * i / n;
        const double s = std::cos(a / half * kPi / 2);
        const double w = (sliver ? tip / 200 : tip) + (thick - tip) * s * s;
        outer.push_back(P2{500 + radius * std::cos(a + turn), 500 + radius * std::sin(a + turn)});
        inner.push_back(P2{500 + (radius - w) * std::cos(a + turn), 500 + (radius - w) * std::sin(a + turn)});
    }
    g.rings.push_back(band(outer, inner));
    return g;
}

// A bar with long teeth hanging from it, turned by a random angle (none when aligned: the teeth's
// corners then share heights).
Region deepComb(bool aligned)
{
    Region g;
    g.kind = "deep comb";
    const int teeth = uniformInt(2, 10);
    const double tooth = uniform(3, 25), gap = uniform(2, 25), depth = uniform(50, 300), bar = uniform(8, 60);
    const double width = teeth * tooth + (teeth - 1) * gap;
    Ring r{P2{0, 0}, P2{width, 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        const double x0 = t * (tooth + gap);
        if (t < teeth - 1)
            r.push_back(P2{x0 + tooth, bar});
        r.push_back(P2{x0 + tooth, bar + depth});
        r.push_back(P2{x0, bar + depth});
        if (t > 0)
            r.push_back(P2{x0, bar});
    }
    const double turn = aligned ? 0.0 : uniform(0, 2 * kPi);
    for (P2& p : r) {
        const double x = p.x - width / 2, y = p.y - depth / 2;
        p = P2{500 + x * std::cos(turn) - y * std::sin(turn), 500 + x * std::sin(turn) + y * std::cos(turn)};
    }
    g.rings.push_back(r);
    return g;
}

Region randomRegion(bool aligned, bool slivers)
{
    for (;;) {
        Region g;
        switch (random15Next() % 5) {
        case 0:
            g = concaveStar();
            break;
        case 1:
            g = starWithHoles();
            break;
        case 2:
            g = thinStrip();
            break;
        case 3:
            g = bluntCrescent(slivers);
            break;
        default:
            g = deepComb(aligned);
            break;
        }
        // A sliver tip's vertices lie closer than a unit to the other side.
        const double clearance = slivers && std::string(g.kind) == "sliver crescent" ? 0.0 : 1.0;
        if ((std::string(g.kind) != "star with holes" || g.rings.size() > 1) && g.clear(clearance))
            return g;
    }
}

struct Draw {
    Region region;
    FillParams params;
    int follow;
    int startVertex, endVertex;
};

Draw drawCase(int index, bool aligned, bool slivers)
{
    random15Seed(static_cast<uint32_t>(1000 + index));
    Draw d;
    d.region = randomRegion(aligned, slivers);
    FillParams& p = d.params;
    p = FillParams{};
    p.rowSpacing = static_cast<float>(uniform(2, 6));
    p.rowSpacing2 = p.rowSpacing;
    p.stitchLength = static_cast<float>(uniform(20, 70));
    p.minStitchLength = static_cast<float>(uniform(1, 5));
    p.maxStitchLength = p.stitchLength;
    p.travelLength = p.stitchLength;
    p.spare1 = p.spare2 = 40;
    p.angle = static_cast<float>(uniform(0, 180));
    p.staggerSteps = static_cast<int16_t>(uniformInt(1, 5));
    p.trimMaxPercent = 100;
    p.trimMinPercent = 100;
    d.follow = random15Next() % 2;
    const int n = static_cast<int>(d.region.rings[0].size());
    d.startVertex = random15Next() % n;
    d.endVertex = random15Next() % n;
    if (aligned)
        p.angle = 45.0f * uniformInt(0, 3);
    return d;
}

// Fills the drawn region with a style; the result code and the points.
int fill(const Draw& d, int style, std::vector<PointF>* out)
{
    std::vector<PointF> points;
    std::vector<ContourRecord> contours;
    for (const Ring& r : d.region.rings) {
        contours.push_back(
            ContourRecord{1006, static_cast<int32_t>(points.size()), static_cast<int32_t>(r.size())});
        for (const P2& p : r)
            points.push_back(PointF{static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    fillSetParams(style, &d.params, 0, 0, nullptr, nullptr, nullptr, d.follow, 0);
    const PointF s = points[d.startVertex], e = points[d.endVertex];
    PointF* result = nullptr;
    const int n = fillScanRegion(static_cast<int32_t>(contours.size()), contours.data(), points.data(), &s,
                                 &e, &result);
    out->assign(result, result + std::max(n, 0));
    std::free(result);
    return n;
}

// The longest stitch the loaded parameters allow.
double lengthLimit()
{
    const FillParams& p = *fillGetParams();
    return p.stitchLength + p.minStitchLength;
}

// Prints the needle points and stitches of a fill that break a bound.
void printBreaches(const Region& g, const std::vector<PointF>& pts, double limit)
{
    for (size_t i = 0; i < pts.size(); ++i) {
        const P2 a{i > 0 ? pts[i - 1].x : 0.0, i > 0 ? pts[i - 1].y : 0.0}, b{pts[i].x, pts[i].y};
        const Measure m = measureStitch(g, i > 0 ? &a : nullptr, b, limit);
        if (!m.holds())
            std::printf(
                "  %zu (%.2f, %.2f): outside %.3f, stitch in a hole %.3f, outside %.3f, too long %.3f\n", i,
                b.x, b.y, m.pointOut, m.holeDepth, m.outerDepth, m.tooLong);
    }
}

struct Tally {
    int regions = 0, withHoles = 0, failed = 0, errors = 0;
    int pointOut = 0, pointReported = 0, pointRounding = 0, holeDepth = 0, outerDepth = 0, tooLong = 0;
    Measure worst;
    std::string failures;
};

int envInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

} // namespace

TEST(FillBounds, RandomRegionsStayInsideAndWithinLength)
{
    const int only = envInt("ZUVO_FILL_REGION", -1);
    const int count = only >= 0 ? 1 : envInt("ZUVO_FILL_REGIONS", kShortCount);
    const bool report = only >= 0 || std::getenv("ZUVO_FILL_REGIONS");
    const bool aligned = envInt("ZUVO_FILL_ALIGNED", 0) != 0;
    const bool slivers = envInt("ZUVO_FILL_SLIVERS", 0) != 0;
    const int styles[] = {1, 2};
    Tally tally[2];
    for (int k = 0; k < count; ++k) {
        const int index = only >= 0 ? only : k;
        const Draw d = drawCase(index, aligned, slivers);
        for (int s = 0; s < 2; ++s) {
            std::vector<PointF> pts;
            const int result = fill(d, styles[s], &pts);
            const Measure m = measureFill(d.region, pts.data(), static_cast<int>(pts.size()), lengthLimit());
            if (only >= 0) {
                std::printf(
                    "region %d (%s), style %d, angle %.2f, spacing %.2f, stitch %.2f, min %.2f, follow %d: "
                    "%d points\n",
                    index, d.region.kind, styles[s], d.params.angle, d.params.rowSpacing,
                    d.params.stitchLength, d.params.minStitchLength, d.follow, result);
                printBreaches(d.region, pts, lengthLimit());
            }
            Tally& t = tally[s];
            ++t.regions;
            t.withHoles += d.region.rings.size() > 1;
            t.errors += result <= 0;
            t.pointOut += m.pointOut > kPointTolerance;
            t.pointReported += m.pointOut > kPointReported;
            t.pointRounding += m.pointOut > kPointRounding;
            t.holeDepth += m.holeDepth > kSegmentTolerance;
            t.outerDepth += m.outerDepth > kSegmentTolerance;
            t.tooLong += m.tooLong > kLengthTolerance;
            t.worst.include(m);
            if (result <= 0 || !m.holds()) {
                if (++t.failed <= 10 || report)
                    t.failures += "  region " + std::to_string(index) + " (" + d.region.kind + "): result " +
                                  std::to_string(result) + ", point outside " + std::to_string(m.pointOut) +
                                  ", stitch in a hole " + std::to_string(m.holeDepth) + ", outside " +
                                  std::to_string(m.outerDepth) + ", too long by " +
                                  std::to_string(m.tooLong) + "\n";
            }
        }
    }
    for (int s = 0; s < 2; ++s) {
        const Tally& t = tally[s];
        if (report) {
            auto rate = [](int n, int of) { return of ? 100.0 * n / of : 0.0; };
            std::printf("style %d, %d regions (%d with holes): failed %d (%.2f%%), no fill %d\n", styles[s],
                        t.regions, t.withHoles, t.failed, rate(t.failed, t.regions), t.errors);
            std::printf(
                "  point outside > %.3f: %d (%.2f%%); > %.3f: %d (%.2f%%); > %.3f: %d (%.2f%%), worst %.3f\n",
                kPointReported, t.pointReported, rate(t.pointReported, t.regions), kPointRounding,
                t.pointRounding, rate(t.pointRounding, t.regions), kPointTolerance, t.pointOut,
                rate(t.pointOut, t.regions), t.worst.pointOut);
            std::printf("  stitch in a hole > %.2f: %d (%.2f%% of regions with holes), worst %.3f\n",
                        kSegmentTolerance, t.holeDepth, rate(t.holeDepth, t.withHoles), t.worst.holeDepth);
            std::printf("  stitch outside the outline > %.2f: %d (%.2f%%), worst %.3f\n", kSegmentTolerance,
                        t.outerDepth, rate(t.outerDepth, t.regions), t.worst.outerDepth);
            std::printf("  stitch too long by > %.2f: %d (%.2f%%), worst %.3f\n", kLengthTolerance, t.tooLong,
                        rate(t.tooLong, t.regions), t.worst.tooLong);
        }
        EXPECT_EQ(t.failed, 0) << "style " << styles[s] << ", failing regions:\n" << t.failures;
    }
}

TEST(FillBounds, RegionsWhereFillsLeftTheirBounds)
{
    // Regions of the random set above where fills left their bounds: a connection cutting across a
    // hole, a connection and a short hop round a corner of the outline, a travel through the gap
    // between two arms, a connection following the outline whose turning points were left out,
    // zigzag lines across the bend of a thin strip and its long last stitch.
    struct Seeded {
        int region;
        int style;
    };
    const Seeded seeded[] = {{1313, 1}, {5, 1},    {120, 1}, {2014, 1}, {627, 1},
                             {995, 1},  {1313, 2}, {120, 2}, {2774, 2}, {765, 2}};
    for (const Seeded& c : seeded) {
        const Draw d = drawCase(c.region, false, false);
        std::vector<PointF> pts;
        ASSERT_GT(fill(d, c.style, &pts), 2) << "region " << c.region;
        const Measure m = measureFill(d.region, pts.data(), static_cast<int>(pts.size()), lengthLimit());
        EXPECT_TRUE(m.holds()) << "region " << c.region << " style " << c.style << ": point outside "
                               << m.pointOut << ", stitch in a hole " << m.holeDepth << ", outside "
                               << m.outerDepth << ", too long by " << m.tooLong;
    }
    // A sliver tip 0.005 wide whose two sides cross when the outline is rounded: the contour was
    // taken for one running the other way round, and rows ran far outside.
    const std::vector<PointF> sliver{
        {432.40f, 207.41f},  {426.99f, 199.32f}, {421.91f, 191.02f}, {417.15f, 182.53f}, {412.73f, 173.86f},
        {404.93f, 156.03f},  {395.91f, 128.28f}, {388.30f, 80.30f},  {387.92f, 60.84f},  {404.91f, -24.63f},
        {669.64f, -179.83f}, {839.03f, -76.06f}, {399.36f, 8.10f},   {392.28f, 102.63f}, {399.96f, 139.67f},
        {402.80f, 148.68f},  {405.99f, 157.56f}, {409.54f, 166.30f}, {413.44f, 174.89f}, {417.69f, 183.30f},
        {422.26f, 191.54f},  {427.17f, 199.58f}};
    Draw d;
    d.region.add(sliver);
    d.params = FillParams{};
    d.params.rowSpacing = d.params.rowSpacing2 = 2;
    d.params.stitchLength = d.params.maxStitchLength = d.params.travelLength = 35;
    d.params.minStitchLength = 2;
    d.params.staggerSteps = 1;
    d.follow = 0;
    d.startVertex = 0;
    d.endVertex = 11;
    std::vector<PointF> pts;
    ASSERT_GT(fill(d, 1, &pts), 100);
    const Measure m = measureFill(d.region, pts.data(), static_cast<int>(pts.size()), lengthLimit());
    EXPECT_TRUE(m.holds()) << "sliver: point outside " << m.pointOut << ", stitch outside " << m.outerDepth
                           << ", too long by " << m.tooLong;
}
