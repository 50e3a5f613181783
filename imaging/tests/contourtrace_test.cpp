/*
 * Checks how the edge of a region in a byte bitmap is traced into a chain of points, and how such
 * a chain is then cleaned and thinned. The tracing and thinning calls return an allocated array
 * with its length, which a small holder compares as coordinate pairs and frees. Hand-made shapes
 * pin down exact results. Random bitmaps are checked by rules instead: each region is traced, its
 * walk verified and cleaned, and its pixels painted last, because painting changes the bitmap that
 * the next trace reads.
 */
#include "imaging/contourtrace.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

// Owns one array and releases it with free, so it takes a single result: assigning p again would
// leak the first, and a copy would free the same array twice.
struct Chain {
    TracePoint* p = nullptr;
    int32_t n = 0;
    ~Chain() { std::free(p); }
    // A null result with length 0 gives an empty list, so the tables can write "null" as {}.
    std::vector<std::pair<int, int>> xy() const
    {
        std::vector<std::pair<int, int>> v;
        for (int32_t i = 0; i < n; ++i)
            v.emplace_back(tracePointX(p[i]), tracePointY(p[i]));
        return v;
    }
};

std::vector<TracePoint> points(std::initializer_list<std::pair<int, int>> xy)
{
    std::vector<TracePoint> v;
    for (auto& q : xy)
        v.push_back(tracePoint(q.first, q.second));
    return v;
}

using XY = std::vector<std::pair<int, int>>;

TEST(TraceBoundary, SmallShapes)
{
    const uint8_t one[1] = {5};
    Chain c;
    c.p = traceBoundary(one, 1, 1, 5, tracePoint(0, 0), 1, &c.n);
    // A lone pixel gives one point, without the repeated start that closes longer chains.
    EXPECT_EQ(c.xy(), (XY{{0, 0}}));

    const uint8_t pair[2] = {5, 5};
    Chain d;
    d.p = traceBoundary(pair, 2, 1, 5, tracePoint(0, 0), 1, &d.n);
    EXPECT_EQ(d.xy(), (XY{{0, 0}, {1, 0}, {0, 0}}));

    std::vector<uint8_t> square(9, 1);
    Chain s;
    s.p = traceBoundary(square.data(), 3, 3, 1, tracePoint(0, 0), 0, &s.n);
    // Eight edge pixels plus the repeated start make nine points; the centre (1, 1) never appears.
    EXPECT_EQ(s.xy(), (XY{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}));

    // A start outside or on another value gives nothing.
    int32_t n = 7;
    EXPECT_EQ(traceBoundary(square.data(), 3, 3, 2, tracePoint(0, 0), 0, &n), nullptr);
    // n was preset to 7, so this proves that the length is reset on failure.
    EXPECT_EQ(n, 0);
    // The column itself must be checked: at width 3, (3, 0) has the offset of pixel (0, 1), which
    // does hold the value.
    EXPECT_EQ(traceBoundary(square.data(), 3, 3, 1, tracePoint(3, 0), 0, &n), nullptr);
    EXPECT_EQ(traceBoundary(square.data(), 3, 3, 1, tracePoint(-1, 0), 0, &n), nullptr);
}

// The line of one pixel traces out and back; its spikes leave no contour, and the cleaning says so
// instead of closing an emptied array.
TEST(TraceCleanContour, OnePixelLineHasNoContourLeft)
{
    std::vector<uint8_t> line(5, 3);
    Chain c;
    c.p = traceBoundary(line.data(), 5, 1, 3, tracePoint(0, 0), 0, &c.n);
    // The start, four steps out and four back make nine points.
    ASSERT_EQ(c.n, 9);
    int32_t m = 5;
    EXPECT_EQ(traceCleanContour(c.p, c.n, &m), nullptr);
    EXPECT_EQ(m, 0);
}

TEST(TraceCleanContour, Cases)
{
    // A spike goes out and returns to the same point: in (2,0), (4,0), (2,0) the tip and one copy
    // of (2,0) are dropped. When fewer than three points remain, the result is null.
    struct Case {
        const char* name;
        std::vector<TracePoint> in;
        XY out; // empty: null
    } cases[] = {
        {"two points", points({{0, 0}, {1, 0}}), {}},
        {"three, first equals third", points({{0, 0}, {1, 0}, {0, 0}}), {}},
        {"triangle kept", points({{0, 0}, {2, 0}, {0, 2}}), {{0, 0}, {2, 0}, {0, 2}}},
        {"closed square kept",
         points({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}),
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"closed with a spike",
         points({{0, 0}, {2, 0}, {4, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}),
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"open with a spike",
         points({{0, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 1}, {1, 2}}),
         {{0, 0}, {1, 0}, {1, 1}, {1, 2}}},
        {"open spikes down to nothing", points({{0, 0}, {1, 0}, {0, 0}, {1, 0}}), {}},
    };
    for (const Case& k : cases) {
        Chain c;
        c.p = traceCleanContour(k.in.data(), static_cast<int32_t>(k.in.size()), &c.n);
        EXPECT_EQ(c.xy(), k.out) << k.name;
        if (c.p) {
            EXPECT_GE(c.n, 3) << k.name;
        }
    }
}

TEST(TraceReduce, MergeAndSimplify)
{
    std::vector<TracePoint> ell;
    for (int x = 0; x <= 10; ++x)
        ell.push_back(tracePoint(x, 0));
    for (int y = 1; y <= 10; ++y)
        ell.push_back(tracePoint(10, y));
    Chain m;
    m.p = traceMergeRuns(ell.data(), static_cast<int32_t>(ell.size()), &m.n);
    // Of the 21 points only the two ends and the corner, where the direction changes, are kept.
    EXPECT_EQ(m.xy(), (XY{{0, 0}, {10, 0}, {10, 10}}));

    std::vector<TracePoint> stairs;
    for (int i = 0; i < 8; ++i) {
        stairs.push_back(tracePoint(i, i));
        stairs.push_back(tracePoint(i + 1, i));
    }
    stairs.push_back(tracePoint(8, 8));
    Chain g, l;
    g.p = traceSimplifyGreedy(stairs.data(), static_cast<int32_t>(stairs.size()), 1.01, &g.n);
    ASSERT_NE(g.p, nullptr);
    // The second pass works on the output of the first. The stair corners lie about 0.71 off the
    // diagonal, within the tolerance of 1.01, so only the two ends survive.
    l.p = traceSimplifyLongest(g.p, g.n, 1.01, &l.n);
    EXPECT_EQ(l.xy(), (XY{{0, 0}, {8, 8}}));

    // Two equal points have no direction, which is reported as -1.
    EXPECT_EQ(traceDirectionCode(tracePoint(3, 3), tracePoint(3, 3)), -1);
    // Codes start at +x and turn towards +y in eighths. The factors 3 and 2 make the slanted
    // offsets uneven, so (3, 2) must still give code 1.
    const int codes[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(traceDirectionCode(tracePoint(5, 5), tracePoint(5 + 3 * codes[k][0], 5 + 2 * codes[k][1])),
                  k);
    EXPECT_EQ(traceBoxArea(nullptr, 3), 0.0);
    const auto box = points({{-2, 1}, {3, 4}});
    // Both border pixels count: x from -2 to 3 is 6 and y from 1 to 4 is 4, giving 24 and not 15.
    EXPECT_EQ(traceBoxArea(box.data(), 2), 24.0);
}

// On random bitmaps every traced chain is a closed walk of 4- or 8-neighbour steps over pixels of
// the value, and painting it leaves none of them.
TEST(TraceBoundary, RandomBitmapsGiveClosedWalks)
{
    // A fixed seed makes a failing round repeatable.
    random15Seed(40);
    for (int round = 0; round < 300; ++round) {
        const int w = 1 + random15Next() % 12, h = 1 + random15Next() % 10;
        std::vector<uint8_t> px(static_cast<size_t>(w * h));
        for (auto& p : px)
            p = static_cast<uint8_t>(random15Next() % 3 == 0 ? 1 : 0);
        // Even rounds use 4-neighbour steps and odd rounds 8-neighbour steps.
        const int eight = round % 2;
        for (int s = 0; s < w * h; ++s) {
            if (px[s] != 1)
                continue;
            Chain c;
            c.p = traceBoundary(px.data(), w, h, 1, tracePoint(s % w, s / w), eight, &c.n);
            ASSERT_NE(c.p, nullptr);
            const auto v = c.xy();
            EXPECT_EQ(v.front(), v.back());
            for (size_t i = 0; i < v.size(); ++i) {
                ASSERT_EQ(px[static_cast<size_t>(v[i].second * w + v[i].first)], 1);
                if (i == 0)
                    continue;
                const int dx = std::abs(v[i].first - v[i - 1].first),
                          dy = std::abs(v[i].second - v[i - 1].second);
                // With eight neighbours a step moves at most one in each direction but may not
                // stand still; with four it moves along exactly one axis.
                EXPECT_TRUE(eight ? (dx <= 1 && dy <= 1 && dx + dy > 0) : dx + dy == 1)
                    << "round " << round << " step " << i;
            }
            Chain clean;
            clean.p = traceCleanContour(c.p, c.n, &clean.n);
            if (clean.p) {
                EXPECT_GE(clean.n, 3);
            }
            // The value 2 makes the scan skip these pixels. The raw chain is painted because the
            // cleaned one may be null.
            tracePaint(px.data(), w, h, 2, c.p, c.n);
        }
    }
}

} // namespace
