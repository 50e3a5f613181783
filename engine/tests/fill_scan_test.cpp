/*
 * Runs the scan fill over five shapes, with and without holes, at four angles each. There are no
 * recorded stitches to compare with; the tests check properties that a usable fill must have, such
 * as staying inside the region and keeping to the longest stitch. Parameters go in through
 * fillSetParams before the scan and are read back with fillGetParams for the checks. Contours are
 * handed over as one flat point array plus references into it.
 */
#include "engine/fillorder.h"
#include "engine/fillparams.h"
#include "engine/fillregion.h"
#include "engine/fillrows.h"
#include "engine/fillscan.h"
#include "engine/geomprim.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

// Both row spacings are equal, as are the stitch, travel and maximum lengths, so a single number
// governs each. Fields not named here stay zero.
FillParams plainParams(float spacing, float stitch, float angle)
{
    FillParams p{};
    p.maxStitchLength = stitch;
    p.minStitchLength = 2.0f;
    p.spare1 = 40.0f;
    p.travelLength = stitch;
    p.rowSpacing = spacing;
    p.rowSpacing2 = spacing;
    p.spare2 = 40.0f;
    p.stitchLength = stitch;
    p.angle = angle;
    p.staggerSteps = 3;
    p.trimMaxPercent = 100;
    p.trimMinPercent = 50;
    p.edgeInsetPercent = 20;
    return p;
}

// A region: contours given as point lists, outer first.
struct Region {
    std::vector<PointF> points;
    std::vector<ContourRef> contours;
    void add(const std::vector<PointF>& c)
    {
        // The start index is the size of points before the contour is added, so this must come
        // before the insert. For a square with a square hole the references start at 0 and 4, with
        // 4 points each.
        contours.push_back(
            ContourRef{1006, static_cast<int32_t>(points.size()), static_cast<int32_t>(c.size())});
        points.insert(points.end(), c.begin(), c.end());
    }
    std::vector<PointF> contour(size_t i) const
    {
        return std::vector<PointF>(points.begin() + contours[i].first,
                                   points.begin() + contours[i].first + contours[i].count);
    }
};

std::vector<PointF> rect(float x0, float y0, float x1, float y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::vector<PointF> scan(const Region& r, PointF s, PointF e, int* result)
{
    // Stays null if the scan hands back nothing, which free accepts.
    PointF* out = nullptr;
    *result = fillScanRegion(static_cast<int32_t>(r.contours.size()), r.contours.data(), r.points.data(), &s,
                             &e, &out);
    std::vector<PointF> v;
    if (*result > 0 && out)
        v.assign(out, out + *result);
    std::free(out);
    return v;
}

float distanceToContour(const std::vector<PointF>& c, PointF p)
{
    float best = 1e30f;
    // The modulo closes the contour with the segment from its last point to its first.
    for (size_t i = 0; i < c.size(); ++i)
        best = std::min(best, geomPointSegmentDistance(c[i], c[(i + 1) % c.size()], p));
    return best;
}

// Where a point lies against the region: inside (or on its outline within tol), or where not.
bool insideRegion(const Region& r, PointF p, float tol)
{
    for (size_t c = 0; c < r.contours.size(); ++c) {
        const std::vector<PointF> k = r.contour(c);
        const bool in = geomPointInPolygon(k.data(), static_cast<int32_t>(k.size()), p.x, p.y) != 0;
        const bool onEdge = distanceToContour(k, p) <= tol;
        // Lying on one outline settles only that contour; the others must still agree. Beyond the
        // tolerance, a point has to be inside contour 0 and outside all later ones, which are
        // holes.
        if (onEdge)
            continue;
        if (c == 0 && !in)
            return false;
        if (c > 0 && in)
            return false;
    }
    return true;
}

// The properties every fill must have: needle points and the stitches between them inside the
// region (holes never crossed), and no stitch longer than the parameters allow.
void expectSoundFill(const Region& r, const std::vector<PointF>& pts, const FillParams& p, const char* what)
{
    const float tol = 0.1f;
    // With a stitch of 30 and a minimum of 2 this allows 32.05: a stitch may absorb a rest too
    // short to stand alone.
    const float longest = std::max(p.stitchLength + p.minStitchLength, p.travelLength) + 0.05f;
    int outside = 0, tooLong = 0, crossing = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (!insideRegion(r, pts[i], tol))
            ++outside;
        if (i == 0)
            continue;
        const PointF a = pts[i - 1], b = pts[i];
        if (std::hypot(b.x - a.x, b.y - a.y) > longest)
            ++tooLong;
        // Samples the stitch at seven inner points, about 4 apart for the longest one allowed; its
        // ends are checked as needle points. The break counts a stitch once, however many samples
        // lie outside.
        for (int k = 1; k < 8; ++k) {
            const PointF m{a.x + (b.x - a.x) * k / 8, a.y + (b.y - a.y) * k / 8};
            if (!insideRegion(r, m, tol)) {
                ++crossing;
                break;
            }
        }
    }
    EXPECT_EQ(outside, 0) << what;
    EXPECT_EQ(tooLong, 0) << what;
    EXPECT_EQ(crossing, 0) << what;
}

std::vector<PointF> circle(float cx, float cy, float radius, int n, bool clockwise)
{
    std::vector<PointF> c;
    for (int i = 0; i < n; ++i) {
        // The sign only reverses the order of the points. The ring's hole runs against its outer
        // contour, while the rectangular holes run the same way as theirs, so both windings are
        // covered.
        const double a = 2 * 3.14159265358979 * i / n * (clockwise ? 1 : -1);
        c.push_back(PointF{static_cast<float>(cx + radius * std::cos(a)),
                           static_cast<float>(cy + radius * std::sin(a))});
    }
    return c;
}
} // namespace

TEST(FillScanRegion, RegionsAtAngles)
{
    struct Case {
        const char* name;
        std::vector<std::vector<PointF>> contours;
    };
    const std::vector<Case> cases = {
        {"square", {rect(0, 0, 100, 100)}},
        {"square with hole", {rect(0, 0, 200, 200), rect(60, 70, 130, 120)}},
        {"U shape", {{{0, 0}, {40, 0}, {40, 100}, {80, 100}, {80, 0}, {120, 0}, {120, 150}, {0, 150}}}},
        {"ring", {circle(100, 100, 90, 72, true), circle(100, 100, 40, 36, false)}},
        {"two holes", {rect(0, 0, 300, 160), rect(40, 40, 100, 120), rect(180, 50, 250, 120)}},
    };
    for (const Case& c : cases) {
        for (float angle : {0.0f, 45.0f, 90.0f, 135.0f}) {
            FillParams p = plainParams(4, 30, angle);
            // Has to come before the scan, which is not passed any parameters itself.
            fillSetParams(1, &p, 0, 0, nullptr, nullptr, nullptr, 0, 0);
            Region r;
            for (const auto& k : c.contours)
                r.add(k);
            int n = 0;
            const PointF s = r.points[0];
            // For the rectangles this is the corner opposite the start; on the ring it lies just
            // 10 degrees further along the outer circle.
            const PointF e = r.points[2];
            std::vector<PointF> pts = scan(r, s, e, &n);
            std::string what = std::string(c.name) + " at " + std::to_string(angle);
            // Stops the test here on an empty result, as pts[0] is read below.
            ASSERT_GT(n, 10) << what;
            expectSoundFill(r, pts, *fillGetParams(), what.c_str());
            EXPECT_NEAR(pts[0].x, s.x, 0.05) << what;
            EXPECT_NEAR(pts[0].y, s.y, 0.05) << what;
        }
    }
}
