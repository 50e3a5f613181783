/*
 * Checks the point record helpers: filling and converting records, walking arrays with callbacks,
 * and searching with a remembered position. The find functions take no cursor argument, so the
 * position lives outside the arrays and carries over from one call to the next. Expected values in
 * the cursor tests therefore depend on the exact order of the calls, counting calls included. Most
 * array tests share one layout of ten points, and two file-level counters record how often the
 * callbacks ran.
 */
#include "engine/geometry/pointrecords.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

// Accepts points whose kind byte is 1.
int kindIsOne(PathPoint* p)
{
    return p->kind == 1;
}

// Not reset by the callback, so a test sets it to 0 before the calls it wants to measure.
int calls = 0;
// Rejects each point but counts the calls, which lets a test tell a search that found nothing from
// one that did not look.
int countingNone(PathPoint*)
{
    ++calls;
    return 0;
}

int marked = 0;
// Leaves a trace on the point as well as in the counter, so a test can check which points were
// visited and how many. Returning 0 does not stop ptsForEach: all ten points are still reached
// below.
int markPoint(PathPoint* p)
{
    p->flags = 0x55;
    ++marked;
    return 0;
}

// Ten points, kind 1 at indices 2, 5 and 9.
std::vector<PathPoint> tenPoints()
{
    std::vector<PathPoint> pts(10);
    for (int i = 0; i < 10; ++i)
        pts[i] = PathPoint{(float)i, 0, 0, 0};
    pts[2].kind = pts[5].kind = pts[9].kind = 1;
    return pts;
}

} // namespace

TEST(PointRecordsBuild, SetUnpackCompact)
{
    PathPoint p{};
    // Only the low eight bits of the kind are stored: 0x12B becomes 0x2B. The same holds for the
    // flags in the next call, where 0x281 becomes 0x81.
    geomPointSet(&p, 1.5f, 2.5f, 0x12B);
    EXPECT_EQ((float)p.x, 1.5f);
    EXPECT_EQ(p.kind, 0x2B);
    EXPECT_EQ(p.flags, 0);
    geomPointSetFlags(&p, 3, 4, 0x107, 0x281);
    EXPECT_EQ(p.kind, 0x07);
    EXPECT_EQ(p.flags, 0x81);

    uint8_t kind = 0;
    PointF f = geomPointUnpack(p, &kind);
    EXPECT_EQ(f.x, 3.0f);
    EXPECT_EQ(f.y, 4.0f);
    EXPECT_EQ(kind, 0x07);
    // The kind output is optional, so null must be accepted.
    geomPointUnpack(p, nullptr);

    CompactPoint c{};
    uint8_t flag = 0;
    // The flag byte comes out through its own pointer, and the return value is the destination
    // record.
    EXPECT_EQ(geomPointToCompact(&c, p, &flag), &c);
    EXPECT_EQ((float)c.x, 3.0f);
    EXPECT_EQ(c.kind, 0x07);
    EXPECT_EQ(flag, 0x81);

    PathPoint q{9, 9, 9, 9};
    ptsSwap10(&p, &q);
    EXPECT_EQ((float)p.x, 9.0f);
    EXPECT_EQ(q.flags, 0x81);
}

TEST(PointRecordsConvert, ArraysRoundTrip)
{
    std::vector<PointF> pts = {{1.25f, -2}, {3, 4.5f}, {-7, 8}};
    PathPoint* p10 = geomPointsTo10(pts.data(), 3);
    ASSERT_NE(p10, nullptr);
    EXPECT_EQ(p10[1].kind, 0);
    EXPECT_EQ(p10[1].flags, 0);
    // A nonzero kind must not disturb the coordinates on the way back, and the PointF result has
    // no place for it.
    p10[1].kind = 5;
    PointF* back = geomPointsFrom10(p10, 3);
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i].x, pts[i].x);
        EXPECT_EQ(back[i].y, pts[i].y);
    }
    free(back);
    free(p10);
    EXPECT_EQ(geomPointsTo10(nullptr, 3), nullptr);
    EXPECT_EQ(geomPointsTo10(pts.data(), 0), nullptr);
    EXPECT_EQ(geomPointsFrom10(nullptr, 3), nullptr);

    uint32_t a[] = {1, 2}, b[] = {3};
    int32_t n = -1;
    uint32_t* w = ptsConcatWords(a, 2, b, 1, &n);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(w[2], 3u);
    free(w);
    // A null array counts as empty whatever its stated length, so only the one word of b remains.
    w = ptsConcatWords(nullptr, 2, b, 1, &n);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(n, 1);
    free(w);
    // With nothing to join the result is null and the count is still written, as 0.
    EXPECT_EQ(ptsConcatWords(nullptr, 2, b, 0, &n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST(PointRecordsIterate, ForEachAndRange)
{
    std::vector<PathPoint> pts = tenPoints();
    marked = 0;
    // The return value says that the walk took place, not how many points matched: it is 1
    // although three were marked.
    EXPECT_EQ(ptsForEach(pts.data(), 10, kindIsOne, markPoint), 1);
    EXPECT_EQ(marked, 3);
    EXPECT_EQ(pts[5].flags, 0x55);
    EXPECT_EQ(pts[4].flags, 0);
    marked = 0;
    EXPECT_EQ(ptsForEach(pts.data(), 10, nullptr, markPoint), 1);
    EXPECT_EQ(marked, 10);
    EXPECT_EQ(ptsForEach(pts.data(), 10, nullptr, nullptr), 0);
    EXPECT_EQ(ptsForEach(nullptr, 10, nullptr, markPoint), 0);

    // A ring of 6 from 4 to 1 covers 4, 5, 0, 1.
    std::vector<PathPoint> six(6, PathPoint{0, 0, 0, 0});
    EXPECT_EQ(ptsCountInRange(1, 6, six.data(), nullptr, 4, 1), 4);
    // Without the ring flag a start beyond the end covers nothing, whereas 1 to 4 counts both ends
    // and gives 4.
    EXPECT_EQ(ptsCountInRange(0, 6, six.data(), nullptr, 4, 1), 0);
    EXPECT_EQ(ptsCountInRange(0, 6, six.data(), nullptr, 1, 4), 4);
    // Equal ends give 0 even on a ring, neither one point nor a full turn. Index 6 in the next
    // check is just past the last valid one, 5, and also gives 0.
    EXPECT_EQ(ptsCountInRange(1, 6, six.data(), nullptr, 2, 2), 0);
    EXPECT_EQ(ptsCountInRange(1, 6, six.data(), nullptr, 2, 6), 0);
    EXPECT_EQ(ptsCountInRange(1, 10, pts.data(), kindIsOne, 8, 3), 2); // 9 and 2
}

TEST(PointRecordsCursor, FamilyASearches)
{
    std::vector<PathPoint> pts = tenPoints();
    // Nothing accepted: -1 and the cursor at -1, so a next search fails too.
    calls = 0;
    EXPECT_EQ(ptsFindFirst(pts.data(), 10, countingNone), -1);
    EXPECT_EQ(ptsFindCurrent(pts.data(), 10), -1);
    EXPECT_EQ(ptsFindNext(pts.data(), 10, kindIsOne), -1);

    // The cursor goes 2, 5 and back to 2. The failed step back then leaves it at 2.
    EXPECT_EQ(ptsFindFirst(pts.data(), 10, kindIsOne), 2);
    EXPECT_EQ(ptsFindNext(pts.data(), 10, kindIsOne), 5);
    EXPECT_EQ(ptsFindPrev(pts.data(), 10, kindIsOne), 2);
    EXPECT_EQ(ptsFindPrev(pts.data(), 10, kindIsOne), -1);
    EXPECT_EQ(ptsFindCurrent(pts.data(), 10), 2);

    // A next search that finds nothing leaves the cursor where it was.
    std::vector<PathPoint> four(pts.begin(), pts.begin() + 4);
    EXPECT_EQ(ptsFindFirst(four.data(), 4, kindIsOne), 2);
    EXPECT_EQ(ptsFindNext(four.data(), 4, kindIsOne), -1);
    EXPECT_EQ(ptsFindCurrent(four.data(), 4), 2);

    // At the last index, a next search fails without calling the predicate.
    EXPECT_EQ(ptsFindLast(pts.data(), 10, kindIsOne), 9);
    calls = 0;
    EXPECT_EQ(ptsFindNext(pts.data(), 10, countingNone), -1);
    EXPECT_EQ(calls, 0);
    // A null predicate accepts each point, so these searches step by single indices: 9, 8, then 0,
    // 1.
    EXPECT_EQ(ptsFindLast(pts.data(), 10, nullptr), 9);
    EXPECT_EQ(ptsFindPrev(pts.data(), 10, nullptr), 8);
    EXPECT_EQ(ptsFindFirst(pts.data(), 10, nullptr), 0);
    EXPECT_EQ(ptsFindNext(pts.data(), 10, nullptr), 1);

    // Counting moves the cursor too. It stood at 1 after the last search and ends on the last
    // match, 9.
    EXPECT_EQ(ptsCountMatching(pts.data(), 10, kindIsOne), 3);
    EXPECT_EQ(ptsFindCurrent(pts.data(), 10), 9);
    EXPECT_EQ(ptsCountMatching(pts.data(), 10, nullptr), 10);
    EXPECT_EQ(ptsCountMatching(pts.data(), 10, countingNone), 0);
    EXPECT_EQ(ptsCountMatching(nullptr, 10, kindIsOne), 0);
    EXPECT_EQ(ptsFindFirst(nullptr, 10, kindIsOne), -1);
    EXPECT_EQ(ptsFindCurrent(pts.data(), 0), -1);
}

// The unsuffixed, B and C functions each keep a position of their own. The calls are interleaved
// on one array so that a shared cursor would give wrong indices.
TEST(PointRecordsCursor, FamiliesKeepSeparateCursors)
{
    std::vector<PathPoint> pts = tenPoints();
    EXPECT_EQ(ptsFindFirst(pts.data(), 10, kindIsOne), 2);
    EXPECT_EQ(ptsFindLastB(pts.data(), 10, kindIsOne), 9);
    EXPECT_EQ(ptsFindFirstC(pts.data(), 10, nullptr), 0);
    // Each family goes on from its own place: the first from 2 to 5, B back from 9 to 5, and C
    // from 0 to 2.
    EXPECT_EQ(ptsFindNext(pts.data(), 10, kindIsOne), 5);
    EXPECT_EQ(ptsFindPrevB(pts.data(), 10, kindIsOne), 5);
    EXPECT_EQ(ptsFindNextC(pts.data(), 10, kindIsOne), 2);
    EXPECT_EQ(ptsFindCurrent(pts.data(), 10), 5);
    EXPECT_EQ(ptsFindCurrentB(pts.data(), 10), 5);
    EXPECT_EQ(ptsFindCurrentC(pts.data(), 10), 2);
    // Counting in B puts B's cursor on 9, while C's stays at 2.
    EXPECT_EQ(ptsCountMatchingB(pts.data(), 10, kindIsOne), 3);
    EXPECT_EQ(ptsFindCurrentB(pts.data(), 10), 9);
    EXPECT_EQ(ptsFindCurrentC(pts.data(), 10), 2);
    EXPECT_EQ(ptsCountMatchingC(pts.data(), 10, kindIsOne), 3);
    EXPECT_EQ(ptsFindFirstB(pts.data(), 10, kindIsOne), 2);
    EXPECT_EQ(ptsFindNextB(pts.data(), 10, kindIsOne), 5);
    EXPECT_EQ(ptsFindLastC(pts.data(), 10, kindIsOne), 9);
    EXPECT_EQ(ptsFindPrevC(pts.data(), 10, kindIsOne), 5);
}
