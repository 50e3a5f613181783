/*
 * Runs the point editing operations on small arrays and compares the points, words and indices
 * that come back. Line makes x and code equal to the index, so a result shows which input point it
 * came from. Operations that build new arrays deliver them in a PointArrays, which the test has to
 * free. Others change the words or knots they are given, so a later call on the same Line works on
 * what the earlier one left.
 */
#include "stitches/pointedit/pointedit.h"

#include "stitches/stitchcodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A line of n points along x, 1 mm apart, each word holding its index as code and the given points
// selected.
struct Line {
    std::vector<CPointD> knots;
    std::vector<uint32_t> words;

    Line(int n, std::vector<int> selected = {})
    {
        for (int i = 0; i < n; i++) {
            knots.push_back(CPointD(i, 0));
            words.push_back(static_cast<uint32_t>(i));
        }
        // The selected indices are not range checked and must lie in 0..n-1.
        for (int i : selected)
            words[i] |= kPointSelected;
    }
    int32_t count() const { return static_cast<int32_t>(knots.size()); }
};

std::vector<double> xs(const PointArrays& a)
{
    std::vector<double> v;
    for (int i = 0; i < a.count; i++)
        v.push_back(a.knots[i].x);
    return v;
}

// Takes a bare word array so that it can read both a Line and a result.
std::vector<int> selectedIndices(const uint32_t* words, int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; i++)
        if (words[i] & kPointSelected)
            v.push_back(i);
    return v;
}

TEST(PointEditTest, DeleteKeepsUnselectedPointsAndGivesTheIndexAfterTheLastSelected)
{
    Line line(10, {2, 3});
    PointArrays out;
    int32_t afterLast = -1;
    EXPECT_EQ(pointsDeleteSelected(line.knots.data(), line.words.data(), 10, &out, &afterLast), 2);
    // The index counts in the old array. In the new one, old point 4 sits at index 2, which the
    // word check below relies on.
    EXPECT_EQ(afterLast, 4);
    EXPECT_EQ(xs(out), (std::vector<double>{0, 1, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(out.words[2], 4u);
    pointArraysFree(&out);
    EXPECT_EQ(out.knots, nullptr);
}

TEST(PointEditTest, DeleteWithoutSelectionOrOfEveryPointMakesNoArrays)
{
    Line none(4), all(3, {0, 1, 2});
    PointArrays out;
    int32_t afterLast = -1;
    // Without a selection the index after the last selected point comes back as 0, not -1; with
    // all three points selected it is 3, the old count.
    EXPECT_EQ(pointsDeleteSelected(none.knots.data(), none.words.data(), 4, &out, &afterLast), 0);
    EXPECT_EQ(afterLast, 0);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(pointsDeleteSelected(all.knots.data(), all.words.data(), 3, &out, &afterLast), 3);
    EXPECT_EQ(afterLast, 3);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(out.knots, nullptr);
    // Null knots count as nothing to delete, and here the index output is null too.
    EXPECT_EQ(pointsDeleteSelected(nullptr, none.words.data(), 4, &out, nullptr), 0);
}

TEST(PointEditTest, SubdivideAddsSelectedMidpointsAfterSelectedPoints)
{
    Line line(3, {0, 1});
    PointArrays out;
    // Starting at -2, a value the call is not expected to give, tells a written result from an
    // untouched variable.
    int32_t first = -2;
    EXPECT_EQ(pointsSubdivideSelected(line.knots.data(), line.words.data(), 3, &out, &first), 2);
    EXPECT_EQ(first, 1);
    // The midpoints 0.5 and 1.5 land at indices 1 and 3. Only they are selected afterwards, and
    // first is the index of the earlier one in the new array.
    EXPECT_EQ(xs(out), (std::vector<double>{0, 0.5, 1, 1.5, 2}));
    EXPECT_EQ(selectedIndices(out.words, out.count), (std::vector<int>{1, 3}));
    EXPECT_EQ(out.words[3] & ~kPointSelected, 1u); // the word of the point before it
    // The call also clears the selection in the words it was given, so the input is not preserved.
    EXPECT_TRUE(selectedIndices(line.words.data(), 3).empty());
    pointArraysFree(&out);
}

TEST(PointEditTest, SubdivideSkipsTheLastPointAndCloseNeighbours)
{
    // Point 1 is 0.03 mm from point 2 (squared 0.0009, not above 0.001); point 2 is the last.
    Line line(3, {1, 2});
    line.knots[2] = CPointD(1.03, 0);
    PointArrays out;
    int32_t first = -2;
    EXPECT_EQ(pointsSubdivideSelected(line.knots.data(), line.words.data(), 3, &out, &first), 0);
    // Here -1 means that no midpoint was made.
    EXPECT_EQ(first, -1);
    EXPECT_EQ(out.count, 0);
    EXPECT_TRUE(selectedIndices(line.words.data(), 3).empty()); // the selection is gone all the same
}

TEST(PointEditTest, InsertAfterMakesTheNewPointTheOnlySelectedOneWithItsNeighboursCode)
{
    Line line(10, {3, 7});
    PointArrays out;
    EXPECT_EQ(pointsInsertAfter(line.knots.data(), line.words.data(), 10, 3, CPointD(3.5, 2), &out), 0);
    ASSERT_EQ(out.count, 11);
    EXPECT_EQ(out.knots[4].x, 3.5);
    EXPECT_EQ(out.knots[4].y, 2);
    EXPECT_EQ(out.words[4], 3u | kPointSelected);
    // Points 3 and 7 were selected in the input; neither stays selected in the result.
    EXPECT_EQ(selectedIndices(out.words, 11), (std::vector<int>{4}));
    // Old point 9 has moved up by one to make room.
    EXPECT_EQ(out.knots[10].x, 9);
    pointArraysFree(&out);

    // After the last point, and refused indices.
    EXPECT_EQ(pointsInsertAfter(line.knots.data(), line.words.data(), 10, 9, CPointD(12, 0), &out), 0);
    EXPECT_EQ(out.knots[10].x, 12);
    pointArraysFree(&out);
    // Valid indices for ten points are 0 to 9, so these two are the nearest ones outside.
    for (int32_t bad : {-1, 10})
        EXPECT_EQ(pointsInsertAfter(line.knots.data(), line.words.data(), 10, bad, CPointD(0, 0), &out), -1);
    EXPECT_EQ(out.count, 0);
}

TEST(PointEditTest, SplitSharesThePointAndMarksEveryWord)
{
    Line line(10, {4});
    line.words[2] |= kPointAuxiliary;
    line.words[6] |= STI_ATTR_TIEOFF;
    PointArrays a, b;
    EXPECT_EQ(pointsSplitAt(line.knots.data(), line.words.data(), 10, 4, &a, &b), 0);
    // Point 4 ends the first part and starts the second, so 10 points become 5 + 6 = 11.
    EXPECT_EQ(xs(a), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(xs(b), (std::vector<double>{4, 5, 6, 7, 8, 9}));
    for (int i = 0; i < a.count; i++)
        EXPECT_TRUE(a.words[i] & kPointSplit);
    for (int i = 0; i < b.count; i++)
        EXPECT_TRUE(b.words[i] & kPointSplit);
    // kPointAuxiliary was set on this point and is gone after the split, whereas the tie-off bit
    // on old point 6, now b.words[2], survives.
    EXPECT_EQ(a.words[2], 2u | kPointSplit);
    EXPECT_EQ(a.words[4], 4u | kPointSplit | kPointSelected);
    // Both copies of the shared point carry the same word, selection included.
    EXPECT_EQ(b.words[0], a.words[4]);
    EXPECT_EQ(b.words[2], 6u | kPointSplit | STI_ATTR_TIEOFF);
    pointArraysFree(&a);
    pointArraysFree(&b);
}

TEST(PointEditTest, SplitRefusesEndPointsAndShortObjects)
{
    Line line(10), two(2);
    PointArrays a, b;
    // A split needs a point on either side of k, so 0 and 9 are refused as well as the indices
    // outside the array.
    for (int32_t k : {0, 9, -1, 10})
        EXPECT_EQ(pointsSplitAt(line.knots.data(), line.words.data(), 10, k, &a, &b), -1) << k;
    // Index 1 of two points is already the last one, so two points have no place to split.
    EXPECT_EQ(pointsSplitAt(two.knots.data(), two.words.data(), 2, 1, &a, &b), -1);
    EXPECT_EQ(a.count + b.count, 0);
    // Index 8 is the highest that works: points 0 to 8 make 9, and points 8 and 9 make the
    // shortest possible part, 2.
    EXPECT_EQ(pointsSplitAt(line.knots.data(), line.words.data(), 10, 8, &a, &b), 0);
    EXPECT_EQ(a.count, 9);
    EXPECT_EQ(b.count, 2);
    pointArraysFree(&a);
    pointArraysFree(&b);
}

TEST(PointEditTest, MoveShiftsOnlySelectedPoints)
{
    Line line(4, {0, 2});
    // Works in place: the offset is added to the knots of the Line itself.
    pointsMoveSelected(line.knots.data(), line.words.data(), 4, CPointD(0.5, -1));
    EXPECT_EQ(line.knots[0].x, 0.5);
    EXPECT_EQ(line.knots[0].y, -1);
    EXPECT_EQ(line.knots[1].y, 0);
    EXPECT_EQ(line.knots[2].x, 2.5);
    EXPECT_EQ(pointsFirstSelected(line.words.data(), 4), 0);
    // The temporary Line lives until the end of the full expression, so its data pointer is valid
    // during the call.
    EXPECT_EQ(pointsFirstSelected(Line(3).words.data(), 3), -1);
}

TEST(PointEditTest, CodeForEveryMenuCommand)
{
    // Among these samples, ids 2051 to 2082 give the id minus 2050, but 2050 itself gives 52, and
    // 2038 to 2041 do not map in rising order. 2037 and 2083 lie just outside the samples that
    // have a code.
    struct Case {
        int32_t id, code;
    } cases[] = {{2038, 41}, {2039, 42}, {2040, 40}, {2041, 43}, {2050, 52}, {2051, 1},
                 {2066, 16}, {2067, 17}, {2082, 32}, {2037, -1}, {2083, -1}, {0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(pointCodeForCommand(c.id), c.code) << c.id;
}

TEST(PointEditTest, TrimOffStopsAtTheThirdPointAndClearsTheCodeItLandsOn)
{
    struct Case {
        std::vector<uint32_t> words;
        bool tieOffs;
        int32_t count;
        // Covers the whole input array: the call shortens nothing, it only answers a count, and
        // the words beyond that count stay as they were.
        std::vector<uint32_t> after;
    } cases[] = {
        // One trim point: the last real point loses its code.
        {{0, 0, 0, 5, STI_CODE_TRIM}, false, 4, {0, 0, 0, 0, STI_CODE_TRIM}},
        // Only trim codes after point 2: never fewer than 3 points.
        {{0, 0, STI_CODE_TRIM, STI_CODE_TRIM}, false, 3, {0, 0, 0, STI_CODE_TRIM}},
        // Two points: nothing.
        {{0, STI_CODE_TRIM}, false, 2, {0, STI_CODE_TRIM}},
        // With tie-offs: the tie-off points go too; the point stopped at loses bit and code.
        {{0, 0, 0, 0, 7, STI_ATTR_TIEOFF, STI_ATTR_TIEOFF | 3, STI_CODE_TRIM},
         true,
         5,
         {0, 0, 0, 0, 0, STI_ATTR_TIEOFF, STI_ATTR_TIEOFF | 3, STI_CODE_TRIM}},
        // Without withTieOffs, a tie-off point stops the walk.
        {{0, 0, 0, STI_ATTR_TIEOFF | 3, STI_CODE_TRIM}, false, 4, {0, 0, 0, STI_ATTR_TIEOFF, STI_CODE_TRIM}},
    };
    // The walk runs back from the end. In the fourth case it passes the trim at index 7 and the
    // tie-offs at 6 and 5, stops at 4, sets that 7 to 0 and answers 4 + 1 = 5. The cases are not
    // const because the call writes to their words.
    for (Case& c : cases) {
        int32_t n = static_cast<int32_t>(c.words.size());
        EXPECT_EQ(pointsTrimOffCount(c.words.data(), n, c.tieOffs), c.count);
        EXPECT_EQ(c.words, c.after);
    }
}

TEST(PointEditTest, TrimOnAndOffGivesBackThePointsBarTheLastCode)
{
    Line line(4);
    PointArrays out;
    ASSERT_EQ(pointsAppendTrim(line.knots.data(), line.words.data(), 4, &out), 0);
    ASSERT_EQ(out.count, 5);
    // The added trim point lies on the last point, at x = 3.
    EXPECT_EQ(out.knots[4].x, 3);
    EXPECT_EQ(out.words[4], uint32_t(STI_CODE_TRIM));
    EXPECT_EQ(pointsTrimOffCount(out.words, 5, false), 4);
    // Word 3 held code 3 before; taking the trim off zeroes it, so the round trip does not restore
    // that code, while point 2 keeps its own.
    EXPECT_EQ(out.words[3], 0u);
    EXPECT_EQ(out.words[2], 2u);
    pointArraysFree(&out);
    // Without points there is no last position to put the trim on.
    EXPECT_EQ(pointsAppendTrim(nullptr, nullptr, 0, &out), -1);
}

TEST(PointEditTest, ClearTieOffsKeepsJumpsAndNeedleChanges)
{
    std::vector<uint32_t> words = {
        STI_CODE_JUMP,   STI_CODE_JUMP, 0, STI_CODE_JUMP, 5, 0, STI_ATTR_TIEOFF | 2,
        STI_ATTR_TIEOFF, STI_CODE_TRIM};
    pointsClearTieOffs(words.data(), static_cast<int32_t>(words.size()));
    // The tie-off words and the trim at the end become 0 entirely, so point 6 also loses its code
    // 2.
    EXPECT_EQ(words, (std::vector<uint32_t>{STI_CODE_JUMP, STI_CODE_JUMP, 0, STI_CODE_JUMP, 5, 0, 0, 0, 0}));
    // A trim code inside the object, not at its end, stays as well.
    std::vector<uint32_t> inner = {0, STI_CODE_TRIM, 0, 0};
    pointsClearTieOffs(inner.data(), 4);
    EXPECT_EQ(inner[1], uint32_t(STI_CODE_TRIM));
}

} // namespace
