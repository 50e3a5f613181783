/*
 * Checks the generator that fills an outline with rows of stitches shaped by a guide line. A test
 * describes its input in a Call, generate() passes it on, and a Generated receives the points and
 * frees them. The tests look at the result as a whole, through its bounding box, its first and
 * last point, the direction of its stitches or its absence, so they do not depend on exact stitch
 * positions.
 */
#include "engine/prepare/guidedfill.h"

#include "engine/areas/tests/ring_fixture.h"
#include "engine/records/rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using areatest::rectangle;
using areatest::Ring;

namespace
{

// Owns the returned buffer, which must come from malloc because it is released with free; a null
// pointer is fine there. Pass it on by pointer, since a copy would free the same buffer again.
struct Generated {
    PointF* points = nullptr;
    int32_t count = 0;
    ~Generated() { std::free(points); }
    // Needs generated points, so the tests assert that the pointer is not null first.
    EngRect box() const
    {
        EngRect r;
        rectOfPointsF(&r, points, count);
        return r;
    }
};

// Outline and guide are references, so both must live until generate() returns. Entry and exit are
// optional and stay null when a test does not care where the stitching starts or ends.
struct Call {
    const Ring& outline;
    const Ring& guide;
    float spacing = 2.5f;
    float length = 3.0f;
    float minimum = 0.3f;
    const PointF* entry = nullptr;
    const PointF* exit = nullptr;
};

// Overwrites the pointer in the result without freeing it, so each call needs a fresh Generated.
void generate(const Call& c, Generated* out)
{
    out->points = guidedGenerate(c.outline.data(), static_cast<int32_t>(c.outline.size()), c.guide.data(),
                                 static_cast<int32_t>(c.guide.size()), c.spacing, c.length, c.minimum,
                                 c.entry, c.exit, &out->count, nullptr, nullptr, nullptr, nullptr);
}

const Ring kSquare = rectangle(100, 100, 140, 140);
// The ends lie at (0, 0) and (20, 0), so the chord is 20 long and level, and the rows are too.
const Ring kWave{{0, 0}, {5, 3}, {10, 0}, {15, 3}, {20, 0}};

TEST(GuidedShape, SmallStepsStillMoveDownAndAcross)
{
    // Offsets move in whole units: a row spacing or a guide chord below 1 would leave them where
    // they were. The rows must still reach across the whole shape.
    struct Case {
        std::string name;
        Ring guide;
        float spacing;
        float minimum;
    };
    // The second case lowers the minimum to 0.1, well under its chord of 0.6, because a guide
    // whose ends are closer than the minimum is refused.
    const std::vector<Case> cases = {
        {"row spacing 0.5", kWave, 0.5f, 0.3f},
        {"guide chord 0.6", Ring{{0, 0}, {0.3f, 0.2f}, {0.6f, 0}}, 2.5f, 0.1f},
    };
    for (const Case& c : cases) {
        Generated g;
        generate(Call{kSquare, c.guide, c.spacing, 3.0f, c.minimum}, &g);
        ASSERT_NE(g.points, nullptr) << c.name;
        const EngRect r = g.box();
        // The square spans 100 to 140, so the stitches may stop at most 3 units, one stitch
        // length, short of each side.
        EXPECT_LE(r.top, 103) << c.name;
        EXPECT_GE(r.bottom, 137) << c.name;
        EXPECT_LE(r.left, 103) << c.name;
        EXPECT_GE(r.right, 137) << c.name;
    }
}

TEST(GuidedShape, AnOutlineCrossedManyTimesPerRowKeepsItsRows)
{
    // A comb of 40 teeth: every row crosses the outline 80 times and each gap adds an outline arc.
    Ring comb{{0, 0}, {0, 20}};
    // Tooth t covers x from 5 + 10t to 10 + 10t: the first 5 to 10, the last 395 to 400, with gaps
    // of 5 between them.
    for (int t = 0; t < 40; ++t) {
        const float x = 10.0f + t * 10.0f;
        comb.push_back(PointF{x - 5, 20});
        comb.push_back(PointF{x - 5, 100});
        comb.push_back(PointF{x, 100});
        comb.push_back(PointF{x, 20});
    }
    comb.push_back(PointF{405, 20});
    comb.push_back(PointF{405, 0});
    for (PointF& p : comb)
        p = PointF{p.x + 50, p.y + 50};
    Generated g;
    generate(Call{comb, kWave, 2.5f, 3.0f, 0.3f}, &g);
    ASSERT_NE(g.points, nullptr);
    // Teeth 80 high at a spacing of 2.5 have about 32 rows, and 40 teeth make that some 1280 short
    // spans. A count above 1000 shows that the rows were not cut off early.
    EXPECT_GT(g.count, 1000);
    const EngRect r = g.box();
    // After the shift the comb spans 50 to 455 by 50 to 150; the limits allow 1 unit around it.
    EXPECT_GE(r.left, 49);
    EXPECT_LE(r.right, 456);
    EXPECT_GE(r.top, 49);
    EXPECT_LE(r.bottom, 151);
}

TEST(GuidedShape, StartsAtTheEntryAndEndsAtTheExit)
{
    const PointF entry{100, 120};
    // One exit is on the side opposite the entry, near the bottom, the other on the entry's own
    // side, near the top, so the path has to end correctly in both directions.
    for (const PointF exit : {PointF{140, 139}, PointF{100, 101}}) {
        Generated g;
        generate(Call{kSquare, kWave, 2.5f, 3.0f, 0.3f, &entry, &exit}, &g);
        ASSERT_NE(g.points, nullptr);
        EXPECT_NEAR(g.points[0].x, entry.x, 0.01f);
        EXPECT_NEAR(g.points[0].y, entry.y, 0.01f);
        EXPECT_NEAR(g.points[g.count - 1].x, exit.x, 0.01f);
        EXPECT_NEAR(g.points[g.count - 1].y, exit.y, 0.01f);
    }
}

TEST(GuidedShape, ATiltedGuideGivesTiltedRows)
{
    // The guide's chord rises at 30 degrees: the rows, turned back, rise with it. Their first stitch
    // inside the shape runs along the chord's direction.
    const float a = 30.0f * static_cast<float>(M_PI) / 180.0f;
    const Ring tilted{{0, 0}, {20 * std::cos(a), 20 * std::sin(a)}};
    Generated g;
    generate(Call{rectangle(100, 100, 200, 200), tilted, 5.0f, 3.0f, 0.3f}, &g);
    ASSERT_NE(g.points, nullptr);
    int along = 0;
    for (int32_t i = 1; i < g.count; ++i) {
        const double dx = g.points[i].x - g.points[i - 1].x;
        const double dy = g.points[i].y - g.points[i - 1].y;
        // Folding to 0 to 180 degrees makes both row directions count alike: a stitch back at -150
        // becomes 210 and then 30.
        const double angle = std::fmod(std::atan2(dy, dx) * 180.0 / M_PI + 360.0, 180.0);
        // Stitches of 1 unit or less are left out, as their direction says little about the row.
        if (std::hypot(dx, dy) > 1.0 && std::fabs(angle - 30.0) < 5.0)
            ++along;
    }
    // Only a majority is asked for, because the moves between rows run in other directions.
    EXPECT_GT(along, g.count / 2);
}

TEST(GuidedShape, RefusesInputItCannotLay)
{
    const Ring two{{100, 100}, {140, 100}};
    struct Case {
        std::string name;
        Ring outline;
        Ring guide;
        float spacing, length, minimum;
    };
    // Each case spoils one input of a call that otherwise works. The guide with ends 0.1 apart
    // passes through (5, 5), so the distance between its ends counts and not its length.
    const std::vector<Case> cases = {
        {"outline of two points", two, kWave, 2.5f, 3.0f, 0.3f},
        {"guide of one point", kSquare, Ring{{0, 0}}, 2.5f, 3.0f, 0.3f},
        {"guide ends closer than the minimum", kSquare, Ring{{0, 0}, {5, 5}, {0.1f, 0}}, 2.5f, 3.0f, 0.3f},
        {"row spacing below 0.01", kSquare, kWave, 0.001f, 3.0f, 0.3f},
        {"stitch length 0", kSquare, kWave, 2.5f, 0.0f, 0.3f},
        {"stitch length not a number", kSquare, kWave, 2.5f, NAN, 0.3f},
        {"minimum above the stitch length", kSquare, kWave, 2.5f, 3.0f, 4.0f},
    };
    for (const Case& c : cases) {
        Generated g;
        generate(Call{c.outline, c.guide, c.spacing, c.length, c.minimum}, &g);
        // A refusal must leave both a null pointer and a count of 0.
        EXPECT_EQ(g.points, nullptr) << c.name;
        EXPECT_EQ(g.count, 0) << c.name;
    }
}

} // namespace
