// The routing passes over the stitches the generation knows to lie inside; that must never change
// a needle point. Seeded random regions of many shapes are filled twice, once as usual and once with
// every stitch routed, and the two outputs compared bit for bit.
#include "engine/areas/fillparams.h"
#include "engine/areas/fillscan.h"
#include "engine/areas/fillstate.h"
#include "engine/bench/benchregions.h"
#include "engine/records/contours.h"
#include "engine/records/points.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

// A small seeded generator (the same cases on every run and platform).
struct Draw {
    uint64_t state;
    double operator()()
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
    }
    int below(int n) { return static_cast<int>((*this)() * n) % n; }
};

using benchregions::Region;

const double kPi = 3.14159265358979323846;

PointF at(double x, double y)
{
    return PointF{static_cast<float>(x), static_cast<float>(y)};
}

// A ring of n points round (cx, cy), each at its radius times 1 +- jag / 2.
std::vector<PointF> ring(Draw& d, double cx, double cy, double rx, double ry, int n, bool clockwise,
                         double jag)
{
    std::vector<PointF> c;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n * (clockwise ? 1 : -1);
        const double f = 1 + jag * (d() - 0.5);
        c.push_back(at(cx + rx * f * std::cos(a), cy + ry * f * std::sin(a)));
    }
    return c;
}

// The points turned by angle a round (cx, cy).
void turn(std::vector<PointF>& c, double a, double cx, double cy)
{
    const double co = std::cos(a), si = std::sin(a);
    for (PointF& p : c)
        p = at(cx + co * p.x - si * p.y, cy + si * p.x + co * p.y);
}

// A region of the given kind, of about the given size.
Region makeRegion(Draw& d, int kind, double size)
{
    Region r{};
    const double c = 2 * size;
    switch (kind) {
    case 0: { // a wedge: two long sides meeting at a sharp tip
        const double len = size * (0.5 + d()), half = size * (0.005 + 0.1 * d());
        std::vector<PointF> w = {at(0, 0), at(len, -half), at(len * (0.8 + 0.2 * d()), 0), at(len, half)};
        turn(w, 2 * kPi * d(), c, c);
        r.add(w);
        break;
    }
    case 1: { // a sliver: a half ring of little thickness
        const double R = size * (0.3 + d()), t = R * (0.01 + 0.15 * d());
        const int n = 20 + d.below(150);
        std::vector<PointF> s;
        for (int i = 0; i <= n; ++i)
            s.push_back(at(c + R * std::cos(kPi * i / n), c + R * std::sin(kPi * i / n)));
        for (int i = n - 1; i >= 1; --i)
            s.push_back(at(c + R * std::cos(kPi * i / n), c + (R - t) * std::sin(kPi * i / n)));
        r.add(s);
        break;
    }
    case 2: // a jagged polygon
        r.add(ring(d, c, c, size * (0.5 + 0.5 * d()), size * (0.5 + 0.5 * d()), 12 + d.below(30), true, 1.2));
        break;
    case 3: { // a rotated rectangle with a notch in its top side
        const double w = size * (0.1 + d()), h = size * (0.05 + d());
        std::vector<PointF> q = {at(0, 0),       at(w, 0), at(w, h), at(w * 0.6, h), at(w * 0.5, h * 0.3),
                                 at(w * 0.4, h), at(0, h)};
        turn(q, kPi * d(), c, c);
        r.add(q);
        break;
    }
    case 4: { // a disc with holes, which may overlap one another
        r.add(ring(d, c, c, size, size, 60 + d.below(150), true, 0.0));
        const int holes = 1 + d.below(6);
        for (int j = 0; j < holes; ++j)
            r.add(ring(d, c + size * (d() - 0.5), c + size * (d() - 0.5), size * (0.03 + 0.1 * d()),
                       size * (0.03 + 0.1 * d()), 8 + d.below(30), false, 0.3 * d()));
        break;
    }
    case 5: { // an outline that crosses itself: a bow-tie or a figure eight, its corners moved a little
        const double s = size * (0.3 + d());
        std::vector<PointF> x;
        if (d() < 0.5)
            x = {at(0, 0), at(s, s), at(s, 0), at(0, s)};
        else
            x = {at(0, 0), at(0.4 * s, 0), at(0.6 * s, s), at(s, s), at(s, 0.6 * s), at(0, 0.4 * s)};
        for (PointF& p : x)
            p = at(p.x + 0.05 * s * (d() - 0.5), p.y + 0.05 * s * (d() - 0.5));
        turn(x, 2 * kPi * d(), c, c);
        r.add(x);
        break;
    }
    default: { // a rectangle with a narrow slit cut into it from one side, or a hole near its edge
        const double w = size * (0.3 + d()), h = size * (0.3 + d()), gap = 0.01 + 2 * d() * d();
        const double y = h * (0.2 + 0.6 * d()), depth = w * (0.2 + 0.6 * d());
        std::vector<PointF> q;
        if (d() < 0.5) {
            q = {at(0, 0),       at(w, 0), at(w, y), at(w - depth, y), at(w - depth, y + gap),
                 at(w, y + gap), at(w, h), at(0, h)};
            turn(q, kPi * d(), c, c);
            r.add(q);
        } else {
            q = {at(0, 0), at(w, 0), at(w, h), at(0, h)};
            std::vector<PointF> hole = {at(w - depth, y), at(w - depth, y + h * 0.1),
                                        at(w - gap, y + h * 0.1), at(w - gap, y)};
            const double a = kPi * d();
            turn(q, a, c, c);
            turn(hole, a, c, c);
            r.add(q);
            r.add(hole);
        }
        break;
    }
    }
    return r;
}

// A trapezoid whose right side is slanted, with a hole or a slit running along that side: a gap
// (0.01 to 0.1) lies between the side and the hole or the slit, or is the slit's width, so that
// rows end on edges that have another edge within about the routing's reach of them.
Region nearEdgeRegion(Draw& d, double size)
{
    const double w = size * (0.3 + d()), h = size * (0.3 + d());
    const double shift = h * std::tan(kPi / 3 * (2 * d() - 1));
    const double gap = 0.01 + 0.09 * d(), wide = 0.5 + 4.5 * d();
    // Along the side from its bottom (t = 0) to its top (t = 1), and inward from it by `in`.
    const double len = std::sqrt(h * h + shift * shift), nx = -h / len, ny = shift / len;
    auto side = [&](double t, double in) { return at(w + shift * t + nx * in, h * t + ny * in); };
    const double t0 = 0.1 + 0.5 * d(), t1 = t0 + 0.1 + 0.3 * d();
    // The nearer of the hole's or slit's sides, and its far side.
    const bool narrowSlit = d() < 0.5;
    const double nearSide = narrowSlit ? wide : gap, farSide = nearSide + (narrowSlit ? gap : wide);
    Region r{};
    std::vector<PointF> outline, hole;
    if (d() < 0.5) {
        outline = {at(0, 0), at(w, 0), side(1, 0), at(0, h)};
        hole = {side(t0, farSide), side(t1, farSide), side(t1, nearSide), side(t0, nearSide)};
    } else {
        outline = {at(0, 0),           at(w, 0),          side(1, 0),       side(1, nearSide),
                   side(t0, nearSide), side(t0, farSide), side(1, farSide), at(0, h)};
    }
    const double a = 2 * kPi * d(), c = 2 * size;
    turn(outline, a, c, c);
    r.add(outline);
    if (!hole.empty()) {
        turn(hole, a, c, c);
        r.add(hole);
    }
    return r;
}

// A trapezoid (its top side level, the others slanted) with holes close to other edges: thin
// slivers from a base 0.015 to 0.035 wide to a tip, running across the rows (the region is turned
// by the fill angle, which keeps them across in the row frame), near whose tips their two sides lie
// closer than the routing's reach; or a hole whose side runs along the trapezoid's right side,
// 0.0005 from it or on it (the region turned at random). Rows and connections there end on one
// edge within the routing's reach of another.
enum class CloseHoles { kSlivers, kBesideASide, kOnASide };

Region closeHolesRegion(Draw& d, CloseHoles kind, double size, double angle)
{
    const double w = size * (0.3 + d()), h = size * (0.3 + d());
    const double top = w * (0.2 + 0.6 * d()), off = (w - top) * d();
    std::vector<PointF> outline = {at(0, 0), at(w, 0), at(off + top, h), at(off, h)};
    std::vector<std::vector<PointF>> holes;
    if (kind == CloseHoles::kSlivers) {
        // The point at share f of the way across the trapezoid at height y.
        auto across = [&](double f, double y) {
            const double l = off * y / h, r = w + (off + top - w) * y / h;
            return std::pair<double, double>{l + f * (r - l), y};
        };
        // Each sliver in a column of its own (its ends at shares of the width within the column),
        // one end in the upper half and the other in the lower.
        const int n = 1 + d.below(6);
        for (int k = 0; k < n; ++k) {
            const double width = 0.015 + 0.02 * d();
            auto [bx, by] = across(0.1 + 0.8 * (k + 0.1 + 0.8 * d()) / n, h * (0.05 + 0.4 * d()));
            auto [tx, ty] = across(0.1 + 0.8 * (k + 0.1 + 0.8 * d()) / n, h * (0.55 + 0.4 * d()));
            if (d() < 0.5) {
                std::swap(bx, tx);
                std::swap(by, ty);
            }
            const double len = std::hypot(tx - bx, ty - by), nx = (by - ty) / len * width / 2,
                         ny = (tx - bx) / len * width / 2;
            holes.push_back({at(bx + nx, by + ny), at(tx, ty), at(bx - nx, by - ny)});
        }
    } else {
        // Along the right side from its top (t = 0) to its bottom (t = 1), and inward from it by `in`.
        const double gap = kind == CloseHoles::kBesideASide ? 0.0005 : 0.0;
        const double sx = off + top - w, len = std::hypot(sx, h), nx = -h / len, ny = sx / len;
        auto side = [&](double t, double in) { return at(w + sx * t + nx * in, h * t + ny * in); };
        const double t0 = 0.1 + 0.5 * d(), t1 = t0 + 0.1 + 0.3 * d();
        const double deep = 1 + 0.4 * std::min(top, w) * d();
        if (d() < 0.5)
            holes.push_back({side(t0, gap), side(t0, gap + deep), side(t1, gap + deep), side(t1, gap)});
        else
            holes.push_back({side(t0, gap), side((t0 + t1) / 2, gap + deep), side(t1, gap)});
        angle = 360 * d();
    }
    Region r{};
    const double a = angle * kPi / 180, c = 2 * size;
    turn(outline, a, c, c);
    r.add(outline);
    for (std::vector<PointF>& hole : holes) {
        turn(hole, a, c, c);
        r.add(hole);
    }
    return r;
}

// The needle points of one scan of the region with the loaded parameters (the return code kept
// in count).
struct Scan {
    int32_t count;
    std::vector<PointF> points;
};

Scan scan(const Region& r, bool routeEveryStitch)
{
    random15Seed(1); // the same trims on both scans
    fillModule.routeEveryStitch = routeEveryStitch;
    PointF* out = nullptr;
    const PointF start = r.points[0], end = r.points[r.points.size() / 2];
    Scan s{fillScanRegion(static_cast<int32_t>(r.contours.size()), r.contours.data(), r.points.data(), &start,
                          &end, &out),
           {}};
    fillModule.routeEveryStitch = false;
    if (out && s.count > 0)
        s.points.assign(out, out + s.count);
    std::free(out);
    return s;
}

// Whether the two scans of the region give the same count and the same points, bit for bit.
bool sameFill(const Region& r)
{
    const Scan noted = scan(r, false);
    const Scan routed = scan(r, true);
    return routed.count == noted.count &&
           (noted.points.empty() || std::memcmp(routed.points.data(), noted.points.data(),
                                                sizeof(PointF) * noted.points.size()) == 0);
}

// An outline that crosses itself: the decomposition's pieces there need not lie inside the region
// as the routing takes it, so nothing is passed over.
TEST(FillNotesEquivalence, SelfCrossingOutlines)
{
    const struct {
        const char* name;
        std::vector<PointF> outline;
    } cases[] = {
        {"a bow-tie", {{1000, 1000}, {1400, 1380}, {1410, 1000}, {990, 1420}}},
        {"a figure eight",
         {{1000, 1000}, {1160, 990}, {1240, 1400}, {1400, 1410}, {1390, 1240}, {1000, 1160}}},
    };
    for (const auto& c : cases) {
        Region r{};
        r.add(c.outline);
        for (float angle : {0.0f, 17.0f, 30.0f, 45.0f, 90.0f, 123.0f}) {
            SCOPED_TRACE(::testing::Message() << c.name << " at " << angle);
            const FillParams p = benchregions::params(angle);
            fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 1, 0);
            EXPECT_TRUE(sameFill(r));
        }
    }
}

TEST(FillNotesEquivalence, RandomRegionsFillAsWithEveryStitchRouted)
{
#if defined(__SANITIZE_ADDRESS__)
    const int cases = 600; // the sanitizer build runs several times slower
#else
    const int cases = 1500;
#endif
    const float angles[] = {0, 17, 30, 45, 60, 90, 123, 135};
    const int styles[] = {1, 4, 5, 9};
    const int16_t pulls[] = {0, 10020, 10, -20};
    Draw d{20261214};
    for (int k = 0; k < cases; ++k) {
        const int kind = k % 7;
        const Region r = makeRegion(d, kind, 200 + 600 * d());
        FillParams p = benchregions::params(angles[d.below(8)]);
        p.rowSpacing = static_cast<float>(3 + d.below(4));
        p.rowSpacing2 = p.rowSpacing;
        p.pullCompensation = pulls[d.below(4)];
        const int style = styles[d.below(4)];
        if (style == 5) {
            p.trimMinPercent = 50;
            p.trimMaxPercent = 90;
        }
        const int follow = d.below(2), exact = d.below(2);
        fillSetParams(style, &p, 0, 0, nullptr, nullptr, nullptr, follow, exact);
        SCOPED_TRACE(::testing::Message()
                     << "case " << k << " kind " << kind << " angle " << p.angle << " style " << style
                     << " pull " << p.pullCompensation << " follow " << follow << " exact " << exact);
        EXPECT_TRUE(sameFill(r));
    }
}

// Thin holes running along a side of their regions, a few hundredths from rows' ends: connections
// along the side's edges and the hole's run within the routing's reach of another edge (drawn by
// nearEdgeRegion).
TEST(FillNotesEquivalence, ThinHolesAlongASide)
{
    const struct {
        float angle, spacing;
        int style, follow;
        std::vector<PointF> outline, hole;
    } cases[] = {
        {90,
         5,
         9,
         0,
         {{1292.66882f, 1292.66882f},
          {1940.01147f, 1681.13611f},
          {1519.79004f, 2367.43091f},
          {878.608093f, 1982.66064f}},
         {{1791.42957f, 1921.38733f},
          {1638.66772f, 2170.87402f},
          {1638.72363f, 2170.90845f},
          {1791.48547f, 1921.42163f}}},
        {135,
         4,
         9,
         1,
         {{1043.71606f, 1043.71606f},
          {840.132446f, 1328.18787f},
          {95.8162384f, 1553.30115f},
          {658.034668f, 767.701294f}},
         {{664.738586f, 1378.76099f},
          {501.549774f, 1428.11633f},
          {501.555481f, 1428.13513f},
          {664.744263f, 1378.77979f}}},
        {45,
         4,
         1,
         0,
         {{1401.28992f, 1401.28992f},
          {2204.9021f, 1586.03979f},
          {2697.61548f, 2395.23242f},
          {1249.33044f, 2062.27271f}},
         {{2477.59497f, 2039.15967f},
          {2629.07031f, 2287.93066f},
          {2629.08081f, 2287.92432f},
          {2477.60547f, 2039.15332f}}},
    };
    for (const auto& c : cases) {
        Region r{};
        r.add(c.outline);
        r.add(c.hole);
        FillParams p = benchregions::params(c.angle);
        p.rowSpacing = p.rowSpacing2 = c.spacing;
        fillSetParams(c.style, &p, 0, 0, nullptr, nullptr, nullptr, c.follow, 0);
        SCOPED_TRACE(::testing::Message() << "at " << c.angle << " style " << c.style);
        EXPECT_TRUE(sameFill(r));
    }
}

// Rows narrowed by a negative pull compensation end inside their pieces; near a corner of the disc
// the end of a row lies within the routing's reach of the edge next to the one the row ends on,
// and the connection to it along that edge is not known to stay inside.
TEST(FillNotesEquivalence, NarrowedRowsNearACorner)
{
    const double size = 451.87876091457184, c = 2 * size;
    std::vector<PointF> disc;
    for (int i = 0; i < 68; ++i)
        disc.push_back(at(c + size * std::cos(2 * kPi * i / 68), c + size * std::sin(2 * kPi * i / 68)));
    Region r{};
    r.add(disc);
    r.add({{952.855896f, 760.75708f},
           {950.672791f, 750.230408f},
           {945.332764f, 741.499634f},
           {937.475647f, 736.133545f},
           {928.628479f, 733.347351f},
           {919.457214f, 735.231628f},
           {912.211243f, 741.830627f},
           {906.778198f, 750.323059f},
           {904.135803f, 760.75708f},
           {906.906189f, 771.129944f},
           {911.7724f, 780.189453f},
           {919.326111f, 786.647461f},
           {928.628479f, 788.341187f},
           {937.855835f, 786.438782f},
           {945.152954f, 779.80719f},
           {950.536682f, 771.21875f}});
    FillParams p = benchregions::params(45);
    p.rowSpacing = p.rowSpacing2 = 3;
    p.pullCompensation = -20;
    fillSetParams(9, &p, 0, 0, nullptr, nullptr, nullptr, 1, 0);
    EXPECT_TRUE(sameFill(r));
}

// Connections that run along an edge with another edge close by: the routing would meet that
// edge too, so none of them may be passed over as known.
TEST(FillNotesEquivalence, EdgesWithAnotherEdgeCloseBy)
{
#if defined(__SANITIZE_ADDRESS__)
    const int cases = 200;
#else
    const int cases = 800;
#endif
    const float angles[] = {0, 17, 30, 45, 60, 90, 123, 135};
    const int styles[] = {1, 4, 9};
    Draw d{7151};
    for (int k = 0; k < cases; ++k) {
        const Region r = nearEdgeRegion(d, 200 + 600 * d());
        FillParams p = benchregions::params(angles[d.below(8)]);
        p.rowSpacing = static_cast<float>(3 + d.below(4));
        p.rowSpacing2 = p.rowSpacing;
        const int style = styles[d.below(3)];
        const int follow = d.below(2), exact = d.below(2);
        fillSetParams(style, &p, 0, 0, nullptr, nullptr, nullptr, follow, exact);
        SCOPED_TRACE(::testing::Message() << "case " << k << " angle " << p.angle << " style " << style
                                          << " follow " << follow << " exact " << exact);
        EXPECT_TRUE(sameFill(r));
    }
}

// Holes close to another edge (closeHolesRegion): a sliver's two sides near its tip, a hole beside
// the outline or on it. A row or a connection within the routing's reach of an edge that is not
// its own (a row laid across a sliver's tip, whose two sides lie closer than a stitch end is taken
// to lie on an edge) is not known to lie inside.
TEST(FillNotesEquivalence, HolesCloseToAnotherEdge)
{
#if defined(__SANITIZE_ADDRESS__)
    const int cases = 300;
#else
    const int cases = 1500;
#endif
    const struct {
        const char* name;
        CloseHoles kind;
        uint64_t seed;
    } families[] = {
        {"slivers across the rows", CloseHoles::kSlivers, 9151},
        {"a hole 0.0005 from a side", CloseHoles::kBesideASide, 9152},
        {"a hole on a side", CloseHoles::kOnASide, 9153},
    };
    const float angles[] = {0, 17, 30, 45, 60, 90, 123, 135};
    const int styles[] = {1, 4, 9};
    for (const auto& f : families) {
        Draw d{f.seed};
        for (int k = 0; k < cases; ++k) {
            FillParams p = benchregions::params(angles[d.below(8)]);
            const Region r = closeHolesRegion(d, f.kind, 200 + 600 * d(), p.angle);
            p.rowSpacing = static_cast<float>(3 + d.below(4));
            p.rowSpacing2 = p.rowSpacing;
            const int style = styles[d.below(3)];
            const int follow = d.below(2), exact = d.below(2);
            fillSetParams(style, &p, 0, 0, nullptr, nullptr, nullptr, follow, exact);
            SCOPED_TRACE(::testing::Message() << f.name << ", case " << k << " angle " << p.angle << " style "
                                              << style << " follow " << follow << " exact " << exact);
            EXPECT_TRUE(sameFill(r));
        }
    }
}

// Cases of other seeds of the families above that once filled otherwise with every stitch routed.
// The draws of the cases before each one are made, so that each case is the one of its seed's run.
TEST(FillNotesEquivalence, CasesOfOtherSeeds)
{
    const float angles[] = {0, 17, 30, 45, 60, 90, 123, 135};
    const int styles[] = {1, 4, 9};
    auto draw = [&](Draw& d, bool slivers, Region* r) {
        FillParams p;
        if (slivers) {
            p = benchregions::params(angles[d.below(8)]);
            *r = closeHolesRegion(d, CloseHoles::kSlivers, 200 + 600 * d(), p.angle);
        } else {
            *r = nearEdgeRegion(d, 200 + 600 * d());
            p = benchregions::params(angles[d.below(8)]);
        }
        p.rowSpacing = static_cast<float>(3 + d.below(4));
        p.rowSpacing2 = p.rowSpacing;
        const int style = styles[d.below(3)];
        const int follow = d.below(2), exact = d.below(2);
        fillSetParams(style, &p, 0, 0, nullptr, nullptr, nullptr, follow, exact);
    };
    const struct {
        const char* name;
        bool slivers;
        uint64_t seed;
        std::vector<int> cases;
    } families[] = {
        {"slivers across the rows", true, 5002, {720, 7489, 22917}},
        {"an edge close by", false, 5001, {11061}},
    };
    for (const auto& f : families) {
        Draw d{f.seed};
        int k = 0;
        for (int wanted : f.cases) {
            Region r{};
            for (; k <= wanted; ++k)
                draw(d, f.slivers, &r);
            SCOPED_TRACE(::testing::Message() << f.name << ", seed " << f.seed << " case " << wanted);
            EXPECT_TRUE(sameFill(r));
        }
    }
}

} // namespace
