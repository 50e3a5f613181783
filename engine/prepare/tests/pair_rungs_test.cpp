/*
 * Checks the rungs laid between two open rails: the working scale, the independence from drawing
 * direction, the handling of rails that touch, and the guide node that holds the result. Rails
 * builds two open paths from rings and turns them into rungs on request, each rung being two
 * consecutive points. The rungs are computed on enlarged copies of small columns and scaled back,
 * so the tests compare them in the units of the rails.
 */
#include "engine/prepare/pairrungs.h"

#include "engine/areas/tests/ring_fixture.h"
#include "engine/prepare/outlinesplit.h"
#include "engine/records/node.h"
#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using areatest::Ring;

namespace
{

// Owns both paths and frees them in its destructor. Copying is deleted because two holders of the
// same paths would free them twice.
struct Rails {
    Path* a;
    Path* b;
    Rails(const Ring& ra, const Ring& rb)
        : a(pathFromPointsF(ra.data(), static_cast<int>(ra.size()), 1005, 0)),
          b(pathFromPointsF(rb.data(), static_cast<int>(rb.size()), 1005, 0))
    {
    }
    ~Rails()
    {
        pathFree(a);
        pathFree(b);
    }
    Rails(const Rails&) = delete;
    Rails& operator=(const Rails&) = delete;
    std::vector<PointF> rungs() const
    {
        int count = 0;
        PointF* p = outlinePairToStitches(a, b, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          &count);
        // With a null result the range is empty, so a refused pair shows up as a list of size 0 in
        // the tests.
        std::vector<PointF> out(p, p + (p ? count : 0));
        std::free(p);
        return out;
    }
};

// Two parallel horizontal rails of the given length, the given distance apart.
Ring railAt(float length, float y)
{
    return Ring{{0, y}, {length / 2, y}, {length, y}};
}

TEST(PairRungs, SmallColumnsAreWorkedOnAtALargerScale)
{
    struct Case {
        std::string name;
        float width, height;
        float scale;
    };
    // The box is measured as its larger side plus one: 120 / 31 = 3 is raised to 4, 120 / 6 = 20
    // lowered to 16.
    for (const Case& c :
         {Case{"30 x 10", 30, 10, 4}, Case{"200 x 50", 200, 50, 1}, Case{"5 x 5", 5, 5, 16},
          Case{"118 x 10", 118, 10, 4}, Case{"119 x 10", 119, 10, 1}, Case{"7 x 1", 7, 1, 15}}) {
        const Ring a = railAt(c.width, 0);
        const Ring b = railAt(c.width, c.height);
        EXPECT_EQ(outlinePairScale(a.data(), 3, b.data(), 3), c.scale) << c.name;
        // The rungs are built at that scale and come back in the rails' own units.
        const std::vector<PointF> rungs = Rails(a, b).rungs();
        ASSERT_GE(rungs.size(), 2u) << c.name;
        for (const PointF& p : rungs) {
            // Rungs left at the working scale would fall far outside this box; at 30 x 10 they
            // would reach to 120. Along the rails a little slack is allowed, across them almost
            // none.
            EXPECT_TRUE(p.x >= -0.6f && p.x <= c.width + 0.6f && p.y >= -0.01f && p.y <= c.height + 0.01f)
                << c.name << ": " << p.x << ", " << p.y;
        }
    }
}

TEST(PairRungs, RailsDrawnEitherWayGiveTheSameRungs)
{
    const Ring a{{0, 0}, {50, 5}, {100, 0}, {150, 5}};
    const Ring b{{0, 30}, {50, 35}, {100, 30}, {150, 35}};
    Ring back = b;
    // If the directions were not matched first, the start of one rail would be joined to the end
    // of the other and the rungs would cross.
    std::reverse(back.begin(), back.end());
    const std::vector<PointF> forward = Rails(a, b).rungs();
    const std::vector<PointF> reversed = Rails(a, back).rungs();
    ASSERT_GE(forward.size(), 2u);
    ASSERT_EQ(forward.size(), reversed.size());
    // The comparison goes index by index, so the order of the rungs and of the two ends in each
    // rung has to agree as well.
    for (size_t i = 0; i < forward.size(); ++i) {
        EXPECT_NEAR(forward[i].x, reversed[i].x, 0.01f) << i;
        EXPECT_NEAR(forward[i].y, reversed[i].y, 0.01f) << i;
    }
}

TEST(PairRungs, RailsThatTouchAtAnEndGetNoRungOfLengthZero)
{
    // Both rails start at one point: the touching end moves 0.5 scaled units (0.125 at scale 4)
    // along its own rail, so the first rung has a length.
    const std::vector<PointF> rungs =
        Rails(Ring{{0, 0}, {15, 0}, {30, 0}}, Ring{{0, 0}, {15, 10}, {30, 10}}).rungs();
    ASSERT_GE(rungs.size(), 2u);
    // The first two points form the first rung. Its expected length is about 0.125, and the bounds
    // leave room around that while excluding both zero and a rung that skipped the touching end.
    const float first = std::hypot(rungs[0].x - rungs[1].x, rungs[0].y - rungs[1].y);
    EXPECT_GT(first, 0.05f);
    EXPECT_LT(first, 0.5f);
}

TEST(PairRungs, AGuideNodeHoldsTheRungs)
{
    Rails rails(railAt(200, 0), railAt(200, 40));
    PathNode* node = outlinePairToGuideNode(rails.a, rails.b, nullptr);
    ASSERT_NE(node, nullptr);
    const Path* path = node->path;
    EXPECT_EQ(path->type, 1003);
    EXPECT_EQ(path->attribute, 43);
    EXPECT_EQ(static_cast<size_t>(path->count), rails.rungs().size());
    nodeFree(node);
    // Without a second rail there is nothing to sew between, and the result is null instead of an
    // empty node.
    EXPECT_EQ(outlinePairToGuideNode(rails.a, nullptr, nullptr), nullptr);
}

} // namespace
