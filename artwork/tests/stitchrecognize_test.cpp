/*
 * Runs synthetic stitch points through recognition and checks the object, outlines, bounds and
 * guide that come back. One helper builds a throwaway design, lets stitchRecognize fill its edit
 * object and copies the compared values out, so that the records are freed before the caller
 * asserts. Further tests call the later steps directly: writing estimates into parameters, picking
 * rows of a column, and deriving a guide from outlines. Row picking depends on marks in the
 * points, so classification and column finding have to run before it.
 */
#include "artwork/stitchrecognize.h"

#include "artwork/stitchruns.h"
#include "artwork/tests/stitchfixture.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/params.h"
#include "engine/records/rect.h"
#include "engine/respace/respace.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Lists hold untyped items, so nodeListFree takes this adapter to release the nodes along with the
// list.
void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

// Holds plain copies, so it outlives the design it was read from. found starts at -1 so that a 0
// written by the recogniser can be told from a value that was not touched.
struct Recognised {
    int32_t result = 0;
    int32_t found = -1;
    int32_t type = 0;
    StitchParams params{};
    int outlines = 0;
    EngRect bounds{};
    PathPoint entry{};
    bool hasGuide = false;
    int32_t source = 0;
};

Recognised recognise(const std::vector<PathPoint>& points, const PathPoint* seed = nullptr)
{
    DesignRecord* design = designNew(3000, 3000, 0, 0);
    EngObject* object = manualObject(points);
    Recognised r;
    // The recognised object is not returned: it is read from design->editObject and its outlines
    // from design->editNodes. Both have to be read before designFree below.
    r.result = stitchRecognize(design, object, seed, &r.found);
    if (r.result) {
        EngObject* o = design->editObject;
        r.type = o->primary->type;
        r.params = o->primary->params;
        r.outlines = listCount(o->outlines, nullptr);
        nodeListBounds(design->editNodes, nullptr, &r.bounds);
        PathPoint exit;
        Path* guide = nullptr;
        r.hasGuide = nodeListFindType1003(o->refNodes, &guide) && guide;
        PathNode* entryNode = nodeListNth(o->refNodes, nodeIsEntry, 0);
        // Without an entry node the entry keeps its default, so a test that reads it should first
        // know that recognition succeeded.
        if (entryNode)
            r.entry = entryNode->path->points[0];
        (void)exit;
        r.source = o->extra2;
        // The object's own outline list and the design's edit nodes must agree in number on every
        // successful recognition, so the check sits in the helper.
        EXPECT_EQ(listCount(design->editNodes, nullptr), r.outlines);
    }
    objFree(object);
    designFree(design);
    return r;
}

TEST(StitchRecognizeTest, SyntheticStitchesAreRecognisedWithTheirMeasures)
{
    // Rows across a band 40 wide, 3 apart, turned by 30 degrees: a column.
    Recognised column = recognise(placed(splitRows(30, 40, 12, 3), 30, 200, 200));
    ASSERT_EQ(column.result, 1);
    EXPECT_EQ(column.type, 2002);
    EXPECT_NEAR(column.params.spacing, 3.0f, 0.11f);
    // The stored angle is 360 minus the measured direction. Rows across the band measure 90, the
    // turn by 30 makes that 60, and 360 - 60 = 300.
    EXPECT_NEAR(column.params.angle, 300.0f, 0.3f);
    // The length is measured from the stitches: four stitches of 10 fill a row of 40. The 12
    // passed to splitRows is not what comes back.
    EXPECT_NEAR(column.params.stitchLength, 10.0f, 0.11f);
    EXPECT_GE(column.outlines, 1);
    EXPECT_FALSE(column.hasGuide);
    EXPECT_EQ(column.source, -1);

    Recognised straight = recognise(placed(mostlyUnsplit(40, 40, 3), 0, 200, 200));
    ASSERT_EQ(straight.result, 1);
    EXPECT_EQ(straight.type, 2018);
    EXPECT_EQ(static_cast<int32_t>(straight.params.splitLongStitches), 1);
    EXPECT_NEAR(straight.params.spacing, 3.0f, 0.11f);
    EXPECT_TRUE(straight.hasGuide);
    // The block was placed at (200, 200) and is 40 high, so its bottom is near 240. The outline is
    // traced around the stitches, hence the tolerance of 5.
    EXPECT_NEAR(straight.bounds.left, 200, 5);
    EXPECT_NEAR(straight.bounds.bottom, 240, 5);

    // The extra argument of 90 makes the rows fan out instead of staying parallel, which leads to
    // type 2022.
    Recognised turning = recognise(placed(splitRows(30, 40, 12, 3, 90), 0, 200, 200));
    ASSERT_EQ(turning.result, 1);
    EXPECT_EQ(turning.type, 2022);
}

TEST(StitchRecognizeTest, SeedPicksOneAreaAndItsLongestRun)
{
    std::vector<PathPoint> points = placed(mostlyUnsplit(40, 40, 3), 0, 200, 200);
    std::vector<PathPoint> second = placed(mostlyUnsplit(40, 40, 3), 0, 600, 500);
    // Both blocks end up in one object, so nothing but the seed tells the recogniser which of them
    // is meant.
    points.insert(points.end(), second.begin(), second.end());
    PathPoint seed = needle(650, 520);
    Recognised r = recognise(points, &seed);
    ASSERT_EQ(r.result, 1);
    // found is 1 when the seed has chosen one of several areas.
    EXPECT_EQ(r.found, 1);
    EXPECT_EQ(r.type, 2018);
    EXPECT_NEAR(r.bounds.left, 600, 5);
    EXPECT_NEAR(r.bounds.top, 500, 5);
    EXPECT_GE(r.entry.x, 595);

    // A seed outside the stitches must fail the recognition, not fall back to some area. found is
    // then written as 0, not left at -1.
    PathPoint far = needle(100000, -100000);
    Recognised outside = recognise(points, &far);
    EXPECT_EQ(outside.result, 0);
    EXPECT_EQ(outside.found, 0);
}

TEST(StitchRecognizeTest, EstimatesAreWrittenOverTheKindsParameters)
{
    DesignRecord* design = designNew(3000, 3000, 0, 0);
    EngObject* working = manualObject(placed(zigzag(12, 40, {3}), 0, 100, 100));
    struct Case {
        int32_t kind;
        // The order is b, d, c, e, f, g, matching the arguments of objRecognised and not the
        // alphabet. Swapping d and c would exchange direction and stitch length. An input of -1
        // means that no estimate was found.
        float b, d, c, e, f, g;
        int32_t type;
        // A direction of 30 is expected as 360 - 30 = 330, while 0 stays 0 and does not become
        // 360. An angle or run of -1 means the case does not check it.
        float spacing, angle;
        int32_t run;
    } cases[] = {
        {0, 2.5f, 30, 12, 3, -1, -1, 2002, 2.5f, 330, -1}, {0, 2.5f, 0, 12, 3, -1, -1, 2002, 2.5f, 0, -1},
        {1, 4, -1, 11, -1, -1, -1, 2018, 4, -1, 1},        {1, 4, -1, -1, -1, -1, -1, 2018, 4, -1, 0},
        {2, 4, -1, 11, -1, 3, 1.5f, 2022, 4, -1, -1},
    };
    for (const Case& c : cases) {
        ItemList* outlines = nodeListNew(nodeNewFromPoints(
            std::vector<PathPoint>{needle(100, 100), needle(140, 100), needle(140, 140), needle(100, 140)}
                .data(),
            4, 1006, 5));
        EngObject* o = objRecognised(design, working, outlines, c.kind, c.b, c.d, c.c, c.e, c.f, c.g);
        ASSERT_NE(o, nullptr) << c.kind;
        EXPECT_EQ(static_cast<int32_t>(o->primary->type), c.type);
        EXPECT_EQ(static_cast<int32_t>(o->primary->colour), 5);
        const StitchParams p = o->primary->params;
        EXPECT_FLOAT_EQ(p.spacing, c.spacing);
        if (c.angle >= 0) {
            EXPECT_FLOAT_EQ(p.angle, c.angle);
        }
        // The two cases of kind 1 differ in the length alone: 11 sets the split flag, and -1
        // clears it.
        if (c.run >= 0) {
            EXPECT_EQ(static_cast<int32_t>(p.splitLongStitches), c.run);
        }
        if (c.kind == 2) {
            EXPECT_EQ(static_cast<int32_t>(p.staggerCount), 3);
            EXPECT_FLOAT_EQ(p.extraLength2, 1.5f);
            EXPECT_FLOAT_EQ(p.stitchLength, 11.0f);
        }
        // The outline list still belongs to the caller, which is why it is freed separately after
        // the object.
        EXPECT_EQ(static_cast<int32_t>(o->ownsOutlines), 0);
        objFree(o);
        nodeListFree(outlines, freeNodeItem);
    }
    objFree(working);
    designFree(design);
}

// Marks a zigzag as the analysis would and picks its rows.
std::vector<PathPoint> rowsOf(std::vector<PathPoint> points, const std::vector<PathPoint>& o1,
                              const std::vector<PathPoint>& o2)
{
    // The points were taken by value, so the marks written below do not reach the caller's vector.
    int32_t n = static_cast<int32_t>(points.size());
    respaceClassifyPoints(points.data(), n);
    respaceFindColumns(points.data(), n);
    // An empty outline is passed as a null pointer with count 0, which asks for rows without side
    // outlines.
    Path* rows =
        stitchColumnRows(points.data(), n, o1.empty() ? nullptr : o1.data(), static_cast<int32_t>(o1.size()),
                         o2.empty() ? nullptr : o2.data(), static_cast<int32_t>(o2.size()));
    std::vector<PathPoint> out;
    if (rows)
        out.assign(rows->points, rows->points + rows->count);
    pathFree(rows);
    return out;
}

TEST(StitchRecognizeTest, ColumnRowsFallEveryTwentyOnePointsOnAnEvenZigzag)
{
    std::vector<PathPoint> rows = rowsOf(zigzag(60, 40, {3}), {}, {});
    // Rows at points 2, 24 and 46, then the last window's last stitch (58, 59).
    std::vector<float> expected = {6, 72, 138, 174};
    // A row is stored as two consecutive points, hence twice the expected count. With a step of 3
    // a point's x is three times its index, so point 24 lies at 72.
    ASSERT_EQ(rows.size(), 2 * expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(rows[2 * i].x, expected[i]) << i;
    EXPECT_TRUE(rowsOf(zigzag(7, 40, {3}), {}, {}).empty());
}

TEST(StitchRecognizeTest, LongColumnKeepsItsEndRows)
{
    // Spacing alternating between 2 and 4 on one side: a row at nearly every window.
    std::vector<float> spacing;
    // The steps run 2, 2, 4, 4. Points on one side are two steps apart, giving 4 and 8 in turn,
    // while the other side advances evenly by 2 + 4 = 6.
    for (int i = 0; i < 200; ++i)
        spacing.push_back(i % 4 < 2 ? 2.0f : 4.0f);
    std::vector<PathPoint> points = zigzag(200, 40, spacing);
    float length = points.back().x;
    std::vector<PathPoint> rail1 = {needle(0, 0), needle(length / 2, 0), needle(length, 0)};
    std::vector<PathPoint> rail2 = {needle(0, 40), needle(length / 2, 40), needle(length, 40)};
    std::vector<PathPoint> rows = rowsOf(points, rail1, rail2);
    ASSERT_GE(rows.size(), 8u);
    // The first and last rows must reach the ends of the rails, at x = 0 and x = length, however
    // many rows lie between them.
    EXPECT_FLOAT_EQ(rows[0].x, 0);
    EXPECT_FLOAT_EQ(rows[rows.size() - 2].x, length);
    EXPECT_FLOAT_EQ(rows[rows.size() - 1].x, length);
    for (size_t i = 0; i < rows.size(); i += 2)
        EXPECT_NE(static_cast<float>(rows[i].y), static_cast<float>(rows[i + 1].y)) << i;
}

TEST(StitchRecognizeTest, WidestSegmentAndGuidesFromOutlines)
{
    // The middle segment is 6 long and the sloping ones about 5.4, so the points at x = 2 and x =
    // 8 are expected.
    std::vector<PointF> cap = {{0, 0}, {2, 5}, {8, 5}, {10, 0}};
    Path* row = widestSegment(cap.data(), 4);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->count, 2);
    EXPECT_FLOAT_EQ(row->points[0].x, 2);
    EXPECT_FLOAT_EQ(row->points[1].x, 8);
    pathFree(row);
    // Three points on one line give no segment, and neither do two points. The result is null in
    // both cases.
    std::vector<PointF> flat = {{0, 0}, {5, 0}, {10, 0}};
    EXPECT_EQ(widestSegment(flat.data(), 3), nullptr);
    EXPECT_EQ(widestSegment(flat.data(), 2), nullptr);

    ItemList* none = nodeListNew(nullptr);
    EXPECT_EQ(guideFromOutlines(none), nullptr);
    nodeListFree(none, freeNodeItem);
    std::vector<PathPoint> band = {needle(0, 0), needle(200, 0), needle(200, 30), needle(0, 30)};
    ItemList* one = nodeListNew(nodeNewFromPoints(band.data(), 4, 1006, 1));
    // The guide is a node of its own and not part of the list, so both are freed.
    PathNode* guide = guideFromOutlines(one);
    ASSERT_NE(guide, nullptr);
    EXPECT_GE(guide->path->count, 4);
    nodeFree(guide);
    nodeListFree(one, freeNodeItem);
}

} // namespace
