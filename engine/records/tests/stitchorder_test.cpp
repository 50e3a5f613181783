/*
 * Checks how tie-off points, trim marks and stitch kinds are put on an object's path and taken off
 * again. Each test builds an object around a few points, sets its type and mode, calls the
 * function under test and compares a copy of the path's points. The tie-off list belongs to no
 * single object, so a test that changes it must put the default back before the next test runs.
 */
#include "engine/records/stitchorder.h"

#include "engine/records/itemlist.h"
#include "engine/records/object.h"
#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// An object whose primary part holds one stitch path along x.
struct Fixture {
    EngObject* object = objNew();
    explicit Fixture(std::vector<PointF> points, int type = 2001, int32_t mode = 0)
    {
        // Must come first: the lines below write into the primary part that this call fills.
        partAddPath(&object->primary, points.data(), (int)points.size(), 1004, 3);
        object->primary->type = type;
        object->primary->params.extraFlag = mode;
    }
    ~Fixture()
    {
        objFree(object);
        // A null text restores the default list, so a list set by one test does not reach the
        // next.
        tieOffListFromText(nullptr);
    }
    Path* path() { return (Path*)listLast(object->primary->paths, nullptr); }
    // Returns a copy, so a result taken before a second refresh can still be compared after it.
    std::vector<PathPoint> points()
    {
        Path* p = path();
        return std::vector<PathPoint>(p->points, p->points + p->count);
    }
};

std::string listText()
{
    char text[1024];
    tieOffListToText(text);
    return text;
}

} // namespace

TEST(StitchOrder, TieOffDefaultListInModeTwo)
{
    Fixture f({{0, 0}, {10, 0}}, 2001, 2);
    ASSERT_EQ(objRefreshStitchOrder(f.object), 1);
    auto pts = f.points();
    // The default list holds one step, -0.20, which is 2 units back. From the end at x = 10 it
    // gives x = 8, and a closing point returns to 10: two points added to two.
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_FLOAT_EQ(pts[2].x, 8);
    EXPECT_EQ(pts[2].kind, 64);
    EXPECT_EQ(pts[2].flags, 0);
    EXPECT_FLOAT_EQ(pts[3].x, 10);
    EXPECT_EQ(pts[3].kind, 64);
    EXPECT_EQ(f.path()->capacity, 4);
    // Refreshing again gives the same points.
    ASSERT_EQ(objRefreshStitchOrder(f.object), 1);
    auto again = f.points();
    ASSERT_EQ(again.size(), pts.size());
    // Compares raw bytes, so every field must match, not just the position.
    EXPECT_EQ(memcmp(again.data(), pts.data(), pts.size() * sizeof(PathPoint)), 0);
}

TEST(StitchOrder, ModesAndTrimMark)
{
    // Mode 0 without the trim flag: tie-off points removed, nothing added.
    Fixture none({{0, 0}, {10, 0}}, 2001, 2);
    objRefreshStitchOrder(none.object);
    none.object->primary->params.extraFlag = 0;
    EXPECT_EQ(objRefreshStitchOrder(none.object), 1);
    EXPECT_EQ(none.points().size(), 2u);
    // Mode 1 with the trim flag: tie-off, then the trim point; twice gives the same.
    Fixture trim({{0, 0}, {10, 0}}, 2001, 1);
    trim.object->flags = kObjEndTrimFlag;
    ASSERT_EQ(objRefreshStitchOrder(trim.object), 1);
    auto pts = trim.points();
    // Two path points, two tie-off points and one trim point.
    ASSERT_EQ(pts.size(), 5u);
    // The low six bits hold the kind number. The tie-off mark 64 lies above them, so masking with
    // 63 removes it.
    EXPECT_EQ(pts[4].kind & 63, 43);
    EXPECT_TRUE(trim.object->flags & kObjEndTrimFlag);
    ASSERT_EQ(objRefreshStitchOrder(trim.object), 1);
    EXPECT_EQ(trim.points().size(), 5u);
    // Mode 1 without the trim flag: no tie-off.
    Fixture plain({{0, 0}, {10, 0}}, 2001, 1);
    EXPECT_EQ(objRefreshStitchOrder(plain.object), 1);
    EXPECT_EQ(plain.points().size(), 2u);
    EngObject bare{};
    EXPECT_EQ(objRefreshStitchOrder(&bare), 0);
    EXPECT_EQ(objRefreshStitchOrder(nullptr), 0);
}

TEST(StitchOrder, TieOffStepsNeverPassTheirTarget)
{
    tieOffListFromText("-5,3");
    Fixture f({{0, 0}, {20, 0}, {30, 0}}, 2001, 2);
    ASSERT_EQ(objAddTieOff(f.object), 1);
    auto pts = f.points();
    // Three path points, one point for each of the two list steps, and the closing point on the
    // path's end.
    ASSERT_EQ(pts.size(), 6u);
    // 50 units back stops at the point before the last; 30 toward the last stops at the last.
    EXPECT_FLOAT_EQ(pts[3].x, 20);
    EXPECT_FLOAT_EQ(pts[4].x, 30);
    EXPECT_FLOAT_EQ(pts[5].x, 30);
    ASSERT_EQ(objDropTieOff(f.object), 1);
    EXPECT_EQ(f.points().size(), 3u);
}

TEST(StitchOrder, NoTieOffForJumpObjects)
{
    for (int type : {2054, 2082}) {
        Fixture f({{0, 0}, {10, 0}}, type, 2);
        EXPECT_EQ(objAddTieOff(f.object), 0) << type;
        // Old tie-off points are still removed.
        f.object->primary->type = 2001;
        // The type is switched for a moment so that there are tie-off points to remove. The 0 from
        // the next call means that none were added, not that the path is unchanged.
        ASSERT_EQ(objAddTieOff(f.object), 1);
        f.object->primary->type = type;
        EXPECT_EQ(objAddTieOff(f.object), 0);
        EXPECT_EQ(f.points().size(), 2u) << type;
    }
    // With a single point there is no earlier point to step back toward.
    Fixture one({{0, 0}}, 2001, 2);
    EXPECT_EQ(objDropTieOff(one.object), 0);
    EXPECT_EQ(objAddTieOff(one.object), 0);
}

TEST(StitchOrder, KindMarks)
{
    Fixture f({{0, 0}, {10, 0}, {20, 0}});
    f.path()->points[1].kind = 0x80;
    ASSERT_EQ(objSetStitchKind42(f.object), 1);
    for (const PathPoint& p : f.points())
        EXPECT_EQ(p.kind & 63, 42);
    // Setting the kind replaces the low six bits and keeps the high bit: 0x80 becomes 0xAA.
    EXPECT_EQ(f.path()->points[1].kind, 0x80 | 42);
    EXPECT_EQ(objSetStitchKind42(nullptr), 0);

    Fixture m({{0, 0}, {10, 0}});
    ASSERT_EQ(objMarkKind43(m.object), 1);
    ASSERT_EQ(m.points().size(), 3u);
    EXPECT_EQ(m.points()[2].kind, 43);
    // Needle marks after the trim are cleared with it.
    ASSERT_EQ(objClearEndMarks(m.object), 1);
    EXPECT_EQ(m.points().size(), 2u);
    EXPECT_FALSE(m.object->flags & kObjEndTrimFlag);

    int16_t flags = 0x01;
    EXPECT_EQ(objToggleEndMark(&flags), 1);
    // Only bit 0x10 flips; bit 0x01 stays as it was.
    EXPECT_EQ(flags, 0x11);
    objToggleEndMark(&flags);
    EXPECT_EQ(flags, 0x01);
    EXPECT_EQ(objToggleEndMark(nullptr), 0);
}

TEST(StitchOrder, SingleStitchFrameMarks)
{
    Fixture f({{5, 5}}, 2055);
    ASSERT_EQ(objMarkSingleStitch(f.object), 1);
    auto pts = f.points();
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0].kind & 63, 49);
    EXPECT_EQ(pts[1].kind & 63, 48);
    // Already marked: 1 at once, nothing added.
    EXPECT_EQ(objMarkSingleStitch(f.object), 1);
    EXPECT_EQ(f.points().size(), 2u);
    Fixture two({{5, 5}, {6, 6}}, 2055);
    // Two points alone do not count as marked. The marked path above also has two, but with kinds
    // 49 and 48.
    EXPECT_EQ(objMarkSingleStitch(two.object), 0);
    Fixture other({{5, 5}}, 2001);
    EXPECT_EQ(objMarkSingleStitch(other.object), 0);
}

TEST(StitchOrder, TieOffListText)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1.5, ,-2", "1.50,-2.00"}, {"abc", "-0.20"},   {"0", "0.00"}, {"", "-0.20"}, {",,", "-0.20"},
        {"0.00 x 3", "0.00,3.00"},  {nullptr, "-0.20"},
    };
    for (const Case& c : cases) {
        tieOffListFromText(c.in);
        EXPECT_EQ(listText(), c.out) << (c.in ? c.in : "null");
    }
    std::string tooLong(1024, '1');
    tieOffListFromText("2");
    // The list is set to 2 first, to show that a text of 1024 characters brings back the default
    // and does not leave the earlier list in place.
    tieOffListFromText(tooLong.c_str());
    EXPECT_EQ(listText(), "-0.20");
    // A list whose text would not fit is written as the default.
    std::string many;
    // The input is 1000 characters, shorter than the refused one above, but each value is written
    // with two decimals: 200 times "1234.00," is about 1600 characters, more than the 1024 of
    // listText().
    for (int i = 0; i < 200; ++i)
        many += "1234,";
    tieOffListFromText(many.c_str());
    EXPECT_EQ(listText(), "-0.20");
    tieOffListFromText(nullptr);
}
