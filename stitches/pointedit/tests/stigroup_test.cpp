// The stitch group: the record built from the selected points, the checks a block from the
// clipboard must pass, and the paste into another object's arrays.
#include "stitches/pointedit/stigroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

// n points at (i, 10 i) with code i, the listed ones selected.
struct Points {
    // y is ten times x, so swapped coordinates or a wrong index would show up in the comparisons.
    std::vector<CPointD> knots;
    std::vector<uint32_t> words;
    Points(int n, std::vector<int> selected)
    {
        for (int i = 0; i < n; i++) {
            knots.push_back(CPointD(i, 10.0 * i));
            words.push_back((uint32_t)i);
        }
        // Indices are used unchecked and may come in any order.
        for (int i : selected)
            words[i] |= kPointSelected;
    }
    int32_t count() const { return (int32_t)knots.size(); }
};

// A block of `records` as stored, with `count` in its header.
std::vector<uint8_t> block(int32_t count, std::vector<StiGroupRecord> records)
{
    // The size follows the records while the header takes count as given, so the two can disagree:
    // block(3, {a, b}) has 44 bytes but claims three records.
    std::vector<uint8_t> bytes(stiGroupSize((int32_t)records.size()));
    std::memcpy(bytes.data(), &count, sizeof count);
    // data() of an empty vector may be null, which memcpy does not allow even for zero bytes.
    if (!records.empty())
        std::memcpy(bytes.data() + kStiGroupHeaderBytes, records.data(),
                    records.size() * sizeof(StiGroupRecord));
    return bytes;
}

std::vector<uint8_t> copied(const Points& p)
{
    // How many points are selected is known only after writing, so the buffer starts with room for
    // all of them and is then cut: for 10 points with 3 selected, from 204 bytes to 64.
    std::vector<uint8_t> bytes(stiGroupSize(p.count()));
    int32_t count = stiGroupWrite(p.knots.data(), p.words.data(), p.count(), bytes.data());
    bytes.resize(stiGroupSize(count));
    return bytes;
}

TEST(StiGroup, CopyingPointsTwoThreeAndSevenGivesTheirRecordsInOrder)
{
    // The selection is given as 7, 2, 3, yet the records must come out by index as 2, 3, 7.
    Points p(10, {7, 2, 3});
    // Bits beyond the small code show that the whole word travels; 45 | 3 makes the low part 47.
    p.words[3] |= 0x10000000 | 45;
    // The non-zero fill keeps bytes that were never written from passing as zeros.
    std::vector<uint8_t> bytes(stiGroupSize(p.count()), 0xEE);
    ASSERT_EQ(stiGroupWrite(p.knots.data(), p.words.data(), p.count(), bytes.data()), 3);
    EXPECT_EQ(stiGroupSize(3), 64u);
    // Passes 64, the exact size of three records, although the buffer has 204 bytes.
    ASSERT_EQ(stiGroupCheck(bytes.data(), 64), 3);
    int expected[] = {2, 3, 7};
    for (int i = 0; i < 3; i++) {
        StiGroupRecord r = stiGroupRecordAt(bytes.data(), i);
        int k = expected[i];
        EXPECT_EQ(r.x, k);
        EXPECT_EQ(r.y, 10.0 * k);
        EXPECT_EQ(r.word, p.words[k] & ~kPointSelected) << k;
    }
    // The layout itself: the count, then x, y and the word of each point at 20-byte steps.
    int32_t count;
    double y;
    uint32_t word;
    std::memcpy(&count, bytes.data(), 4);
    // Record 2 holds point 7, and its y sits at 4 + 40 + 8 = 52. That is no multiple of 8, so the
    // double is copied out instead of read through a pointer.
    std::memcpy(&y, bytes.data() + 4 + 20 * 2 + 8, 8);
    // Record 1 holds point 3, and its word sits at 4 + 20 + 16 = 40.
    std::memcpy(&word, bytes.data() + 4 + 20 * 1 + 16, 4);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(y, 70.0);
    EXPECT_EQ(word, 0x10000000u | 45 | 3);
}

TEST(StiGroup, NothingSelectedOrNoPointsWritesACountOfZero)
{
    Points none(4, {});
    // With this fill, a count of 0 can only come from the call having written it.
    std::vector<uint8_t> bytes(stiGroupSize(4), 0xEE);
    EXPECT_EQ(stiGroupWrite(none.knots.data(), none.words.data(), 4, bytes.data()), 0);
    // A group written from an empty selection does not pass the check, so it cannot be pasted.
    EXPECT_EQ(stiGroupCheck(bytes.data(), bytes.size()), -1);
    // Null arrays win over the n of 4: no point is read, but the header is still written.
    EXPECT_EQ(stiGroupWrite(nullptr, nullptr, 4, bytes.data()), 0);
    EXPECT_EQ(stiGroupSize(0), 4u);
    EXPECT_EQ(stiGroupSize(-5), 4u);
}

TEST(StiGroup, OnlySoundBlocksPass)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    StiGroupRecord a = {1.0, 2.0, 3}, b = {-4.0, 5.5, 0x2B};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Kept apart from the vector so that a case can claim fewer bytes than it holds, down to
        // 0.
        size_t size; // the bytes given, at most bytes.size()
        int32_t count;
    };
    std::vector<uint8_t> two = block(2, {a, b});
    std::vector<uint8_t> roomy = two;
    // 19 is the most that can be added without room for another record: 44 + 19 = 63, and (63 - 4)
    // / 20 is still 2.
    roomy.resize(two.size() + 19); // a memory block rounded up holds a few spare bytes
    // One byte short of two records is 43, and (43 - 4) / 20 = 1 is below the count of 2. A block
    // of 24 bytes has room for one record, so INT32_MAX fails by plain comparison.
    Case cases[] = {
        {"two records", two, two.size(), 2},
        {"spare bytes after the records", roomy, roomy.size(), 2},
        {"count beyond the data", block(3, {a, b}), two.size(), -1},
        {"last record cut short", two, two.size() - 1, -1},
        {"negative count", block(-1, {a, b}), two.size(), -1},
        {"most negative count", block(INT32_MIN, {a}), 24, -1},
        {"count zero", block(0, {a}), 24, -1},
        {"huge count", block(INT32_MAX, {a}), 24, -1},
        {"header only", block(1, {}), 4, -1},
        {"shorter than the header", two, 3, -1},
        {"nothing", two, 0, -1},
        {"NaN x", block(2, {a, {nan, 0.0, 0}}), 44, -1},
        {"infinite y", block(1, {{0.0, -inf, 0}}), 24, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stiGroupCheck(c.bytes.data(), c.size), c.count) << c.what;
    // The size alone would be acceptable here, so the null pointer is what gets refused.
    EXPECT_EQ(stiGroupCheck(nullptr, 24), -1);
}

TEST(StiGroup, PastingAfterPointFiveGivesSelectedPointsSixToEight)
{
    std::vector<uint8_t> bytes = copied(Points(10, {2, 3, 7}));
    Points target(12, {0, 9});
    // Moves the target away from the group's positions, so that no old point can be taken for a
    // pasted one.
    for (CPointD& k : target.knots)
        k.x += 100.0;
    PointArrays out;
    ASSERT_EQ(
        stiGroupInsert(target.knots.data(), target.words.data(), 12, 5, bytes.data(), bytes.size(), &out), 0);
    ASSERT_EQ(out.count, 15);
    int source[] = {2, 3, 7};
    for (int i = 0; i < 15; i++) {
        // The group follows point 5, so its three points take indices 6 to 8 of 12 + 3 = 15.
        bool pasted = i >= 6 && i <= 8;
        EXPECT_EQ((out.words[i] & kPointSelected) != 0, pasted) << i;
        if (pasted) {
            int k = source[i - 6];
            EXPECT_EQ(out.knots[i].x, k) << i; // absolute positions, not relative to point 5
            EXPECT_EQ(out.knots[i].y, 10.0 * k) << i;
            EXPECT_EQ(out.words[i] & ~kPointSelected, (uint32_t)k) << i;
        } else {
            // Points behind the group moved up by 3: index 9 holds old point 6. The whole word is
            // compared below, so the old selection of points 0 and 9 must be gone.
            int old = i < 6 ? i : i - 3;
            EXPECT_EQ(out.knots[i].x, old + 100.0) << i;
            EXPECT_EQ(out.words[i], (uint32_t)old) << i;
        }
    }
    // The input stays as it was.
    EXPECT_TRUE(target.words[9] & kPointSelected);
    pointArraysFree(&out);
}

TEST(StiGroup, PastingIntoNoPointsOrAfterTheLastPointOrTwice)
{
    std::vector<uint8_t> bytes = copied(Points(5, {1, 4}));
    PointArrays out;
    // With no points in the target, the arrays may be null and after is ignored, so -1 is accepted
    // here.
    ASSERT_EQ(stiGroupInsert(nullptr, nullptr, 0, -1, bytes.data(), bytes.size(), &out), 0);
    ASSERT_EQ(out.count, 2);
    EXPECT_EQ(out.knots[0].x, 1.0);
    EXPECT_EQ(out.knots[1].y, 40.0);
    EXPECT_EQ(out.words[1], 4u | kPointSelected);

    // Pasting again on top of the result after its last point: two sets on the same positions, the
    // new one selected.
    PointArrays twice;
    // The first result is now the input. The second goes into its own PointArrays because the
    // arrays in out are still read during the call and compared afterwards.
    ASSERT_EQ(stiGroupInsert(out.knots, out.words, 2, 1, bytes.data(), bytes.size(), &twice), 0);
    ASSERT_EQ(twice.count, 4);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(twice.knots[i + 2].x, twice.knots[i].x);
        EXPECT_EQ(twice.knots[i + 2].y, twice.knots[i].y);
        // These points were selected by the first paste; the second one takes that away.
        EXPECT_FALSE(twice.words[i] & kPointSelected);
        EXPECT_TRUE(twice.words[i + 2] & kPointSelected);
    }
    pointArraysFree(&out);
    pointArraysFree(&twice);
}

TEST(StiGroup, RefusedPastesGiveNothing)
{
    Points target(4, {});
    // A sound one-record block, so the last two cases can fail only because of after.
    std::vector<uint8_t> good = copied(Points(3, {0}));
    // The block has 24 bytes, room for one record, against a count of 5.
    std::vector<uint8_t> beyond = block(5, {{1.0, 1.0, 0}});
    std::vector<uint8_t> negative = block(-2, {{1.0, 1.0, 0}});
    std::vector<uint8_t> nan = block(1, {{std::nan(""), 1.0, 0}});
    struct Case {
        const char* what;
        const std::vector<uint8_t>* bytes;
        int32_t after;
    } cases[] = {
        {"count beyond the data", &beyond, 1},
        {"negative count", &negative, 1},
        {"NaN coordinate", &nan, 1},
        {"after before the first point", &good, -1},
        {"after beyond the last point", &good, 4},
    };
    // With four points after may be 0 to 3, so -1 and 4 are the nearest values outside.
    for (const Case& c : cases) {
        // out starts filled to show that a refusal still empties it. Its pointers belong to the
        // vectors in target, so the call must overwrite them and not free them.
        PointArrays out = {7, target.knots.data(), target.words.data()};
        EXPECT_EQ(stiGroupInsert(target.knots.data(), target.words.data(), 4, c.after, c.bytes->data(),
                                 c.bytes->size(), &out),
                  -1)
            << c.what;
        EXPECT_EQ(out.count, 0) << c.what;
        EXPECT_EQ(out.knots, nullptr) << c.what;
    }
}

} // namespace
