// Short stitch removal on plain arrays: near-duplicates, short stitches by length, the code rules
// (only plain, plain-variant and jump points go; a trim on top of its stitch stays), strict mode's
// direction test, and the cases that change nothing.
#include "stitches/pointedit/shortstitch.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Parallel arrays: words[i] belongs to knots[i].
struct Points {
    std::vector<CPointD> knots;
    std::vector<uint32_t> words;
};

// Points from (x, y, code) triples.
Points make(std::initializer_list<std::initializer_list<double>> list)
{
    Points p;
    for (auto t : list) {
        // A row needs at least x and y, since both are read without a check. The third value may
        // be missing and then gives word 0.
        auto it = t.begin();
        double x = *it++, y = *it++;
        p.knots.push_back(CPointD(x, y));
        // The codes pass through double, which holds integers of this size exactly.
        p.words.push_back(it != t.end() ? (uint32_t)*it : 0u);
    }
    return p;
}

// The x coordinates kept, empty when nothing changed.
std::vector<double> kept(const Points& p, float length, bool strict)
{
    PointArrays out;
    int32_t n = pointsRemoveShortStitches(p.knots.data(), p.words.data(), (int32_t)p.knots.size(), length,
                                          strict, &out);
    std::vector<double> xs;
    // The answer must equal the count of the result, and both are 0 when nothing changes; that is
    // why an unchanged input comes back as an empty list.
    EXPECT_EQ(n, out.count);
    for (int32_t i = 0; i < out.count; i++)
        xs.push_back(out.knots[i].x);
    pointArraysFree(&out);
    return xs;
}
} // namespace

TEST(ShortStitches, RemovesByDistanceAndLength)
{
    // In the first case the 0.2 mm neighbour goes although the length is only 0.01, so
    // near-duplicates have a limit of their own. The diagonal case has 0.4 on each axis but
    // measures about 0.566, above 0.5, so it stays.
    const struct {
        const char* name;
        Points points;
        // 0.5 is exact in binary, so the point at 1.5, exactly 0.5 from the one at 1, tests that
        // the limit itself still counts as short.
        float length;
        bool strict;
        // Shows which point of a close pair survives: of two 0x29 points at 3 and 3.3 the earlier
        // stays, but a jump at 3 gives way to the plain point at 3.3. An empty list means
        // unchanged, not that every point went.
        std::vector<double> xs;
    } cases[] = {
        {"a near-duplicate (0.2 mm) goes", make({{0, 0}, {0.2, 0}, {3, 0}, {6, 0}}), 0.01f, false, {0, 3, 6}},
        {"0.3 mm is no duplicate and not short at 0.25",
         make({{0, 0}, {0.3, 0}, {3, 0}, {6, 0}}),
         0.25f,
         false,
         {}},
        {"short stitches up to the length go",
         make({{0, 0}, {1, 0}, {1.5, 0}, {4, 0}, {4.4, 0}}),
         0.5f,
         false,
         {0, 1, 4}},
        {"a diagonal within |dx|, |dy| but longer than L stays",
         make({{0, 0}, {0.4, 0.4}, {3, 0}, {6, 0}}),
         0.5f,
         false,
         {}},
        {"a trim on top of its stitch stays", make({{0, 0}, {3, 0}, {3, 0, 0x21}, {6, 0}}), 0.5f, false, {}},
        {"two trims close together stay",
         make({{0, 0}, {3, 0, 0x21}, {3.2, 0, 0x21}, {6, 0}}),
         0.5f,
         false,
         {}},
        {"a jump before a plain point: the jump goes",
         make({{0, 0}, {3, 0, 0x2A}, {3.3, 0}, {6, 0}}),
         0.5f,
         false,
         {0, 3.3, 6}},
        {"0x29 counts as a plain point",
         make({{0, 0}, {3, 0, 0x29}, {3.3, 0, 0x29}, {6, 0}}),
         0.5f,
         false,
         {0, 3, 6}},
        {"strict: different codes stay", make({{0, 0}, {3, 0, 0x2A}, {3.3, 0}, {6, 0}}), 0.5f, true, {}},
        {"strict: a short stitch in line with the next goes",
         make({{0, 0}, {3, 0}, {3.4, 0}, {6, 0}}),
         0.5f,
         true,
         {0, 3, 6}},
        {"strict: a short stitch turning away stays",
         make({{0, 0}, {3, 0}, {3.4, 0}, {3.4, 3}}),
         0.5f,
         true,
         {}},
        {"strict: the last point stays", make({{0, 0}, {3, 0}, {6, 0}, {6.3, 0}}), 0.5f, true, {}},
        {"two points or fewer change nothing", make({{0, 0}, {0.1, 0}}), 0.5f, false, {}},
        {"fewer than 2 left changes nothing", make({{0, 0}, {0.1, 0}, {0.15, 0}}), 0.5f, false, {}},
    };
    // In the last case 0.1 and 0.15 are both too close to 0; removing them would leave one point,
    // so the call changes nothing.
    for (const auto& c : cases)
        EXPECT_EQ(kept(c.points, c.length, c.strict), c.xs) << c.name;
}

TEST(ShortStitches, KeepsTheWordsWithTheirPointsAndTheInputsUnchanged)
{
    Points p = make({{0, 0, 0}, {0.1, 0, 0}, {3, 0, 0x21}, {6, 0, 0x2A}, {6.2, 0, 0x2A}, {9, 0, 0}});
    Points before = p;
    PointArrays out;
    // One point goes from the pair at 0 and 0.1 and one from the pair at 6 and 6.2, so 6 - 2 = 4
    // remain. The 0x21 point is far from its neighbours and keeps its word at its new index 1.
    ASSERT_EQ(pointsRemoveShortStitches(p.knots.data(), p.words.data(), 6, 0.5f, false, &out), 4);
    EXPECT_EQ(std::vector<uint32_t>(out.words, out.words + 4), (std::vector<uint32_t>{0, 0x21, 0x2A, 0}));
    pointArraysFree(&out);
    EXPECT_EQ(p.words, before.words);
    EXPECT_EQ(p.knots.size(), before.knots.size());
    // Null knots give 0 and an empty result, even with words and a count of 6.
    EXPECT_EQ(pointsRemoveShortStitches(nullptr, p.words.data(), 6, 0.5f, false, &out), 0);
    EXPECT_EQ(out.count, 0);
}
