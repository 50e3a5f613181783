/*
 * Checks the cutting of manual stitches into objects and the outlines built from marked columns.
 * The tests go from whole objects through manualToObjects down to the pieces it relies on: walking
 * marked runs, separating the two sides of a column, smoothing a side and forming outlines.
 * Objects and outline nodes come back in separate lists that the caller frees, while the side and
 * cap arrays are released with free. The last test works on a design that owns its objects, so
 * freeing the design is enough there.
 */
#include "artwork/stitchsegment.h"

#include "artwork/tests/stitchfixture.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/rect.h"
#include "engine/respace/respace.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

void freeNodeItem(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

// objListFree calls this for the objects in a list, which would otherwise outlive it.
void freeObjectItem(void* item)
{
    objFree(static_cast<EngObject*>(item));
}

struct Made {
    int32_t type;
    int32_t count;
    PathPoint first;
};

// Reads the list without taking it over, so the caller still frees it. An object whose paths join
// to nothing is reported with count 0 and a default first point.
std::vector<Made> describe(ItemList* objects)
{
    std::vector<Made> out;
    for (EngObject* o = static_cast<EngObject*>(listFirst(objects, nullptr)); o;
         o = static_cast<EngObject*>(listNext(objects, nullptr))) {
        Path* joined = pathListJoin(o->primary->paths);
        out.push_back(
            {o->primary->type, joined ? joined->count : 0, joined ? joined->points[0] : PathPoint{}});
        pathFree(joined);
    }
    return out;
}

TEST(StitchSegmentTest, UnmarkedStitchesStayOnePlainRun)
{
    DesignRecord* design = designNew(3000, 3000, 0, 0);
    EngObject* object =
        manualObject({needle(0, 0), needle(10, 0), needle(20, 5), needle(30, 0), needle(40, 0)});
    ItemList* nodes = nullptr;
    ItemList* objects = manualToObjects(design, object, &nodes);
    std::vector<Made> made = describe(objects);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].type, 2040);
    EXPECT_EQ(made[0].count, 5);
    // Plain runs have no outlines, so the node list stays null and is not created empty.
    EXPECT_EQ(nodes, nullptr);
    objListFree(objects, freeObjectItem);
    objFree(object);
    EXPECT_EQ(manualToObjects(design, nullptr, &nodes), nullptr);
    designFree(design);
}

TEST(StitchSegmentTest, RunStartNearTheEndJoinsThePrecedingPlainRun)
{
    DesignRecord* design = designNew(3000, 3000, 0, 0);
    // The object has a single point because the points to be cut are passed separately to
    // runsToObjects.
    EngObject* object = manualObject({needle(0, 0)});
    std::vector<PathPoint> points;
    for (int i = 0; i < 8; ++i)
        points.push_back(needle(i * 10.0f, 0));
    // Points 5, 6 and 7 are too few for a run of their own, so the mark is ignored and one object
    // with all 8 points results.
    points[5].flags = kRespaceColumnStart; // the third-last point
    SegmentResult result{nullptr, nullptr};
    ASSERT_EQ(runsToObjects(design, object, points.data(), 8, &result), 1);
    std::vector<Made> made = describe(result.objects);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].count, 8);
    objListFree(result.objects, freeObjectItem);

    // A run end that cannot be recognised keeps its points as a plain run, and the walk goes on.
    points[5].flags = 0;
    points[1].flags = kRespaceColumnStart;
    points[3].flags = kRespaceColumnEnd;
    // The previous list has been freed, so this relies on the call writing a new list into the
    // result.
    ASSERT_EQ(runsToObjects(design, object, points.data(), 8, &result), 1);
    made = describe(result.objects);
    ASSERT_EQ(made.size(), 3u);
    // One point comes before the mark, points 1 to 3 form the run and four follow: 1 + 3 + 4 = 8,
    // so no point is lost or doubled.
    EXPECT_EQ(made[0].count, 1);
    EXPECT_EQ(made[1].count, 3);
    EXPECT_EQ(made[2].count, 4);
    objListFree(result.objects, freeObjectItem);
    objFree(object);
    designFree(design);
}

TEST(StitchSegmentTest, SidesAndCapsOfAMarkedRun)
{
    // The twelve points alternate between the sides, which leaves six for each.
    std::vector<PathPoint> run = marked(zigzag(12, 40, {3}));
    PathPoint *s1, *s2, *start, *end;
    int32_t n1, n2, nStart, nEnd;
    ASSERT_EQ(stitchColumnSides(run.data(), 12, &s1, &n1, &s2, &n2, &start, &nStart, &end, &nEnd), 1);
    EXPECT_EQ(n1, 6);
    EXPECT_EQ(n2, 6);
    EXPECT_EQ(nStart, 2); // first point of side 1 to first point of side 2
    EXPECT_EQ(nEnd, 2);
    // The sides come back with their flags cleared, although the run they were taken from is
    // marked.
    for (int i = 0; i < n1; ++i)
        EXPECT_EQ(static_cast<int>(s1[i].flags), 0);
    free(s1);
    free(s2);
    free(start);
    free(end);
    ItemList* sides = stitchSideNodes(run.data(), 12);
    ASSERT_EQ(listCount(sides, nullptr), 2);
    // The two sides are told apart by their attribute: 29 for the first and 30 for the second.
    EXPECT_EQ(static_cast<int>(nodeListNth(sides, nullptr, 0)->path->attribute), 29);
    EXPECT_EQ(static_cast<int>(nodeListNth(sides, nullptr, 1)->path->attribute), 30);
    nodeListFree(sides, freeNodeItem);
    std::vector<PathPoint> plain = zigzag(12, 40, {3});
    // Without marks the call fails and sets the side pointer to null, so no pointer from the
    // earlier call remains. The cap outputs may be null when they are not wanted.
    EXPECT_EQ(stitchColumnSides(plain.data(), 12, &s1, &n1, &s2, &n2, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(s1, nullptr);
}

TEST(StitchSegmentTest, FillSidesLoseLongEndSegments)
{
    // Side 1 (y = 0) starts with a 9-unit step, longer than 4 pen widths of 2.
    std::vector<PathPoint> run = {needle(0, 0),  needle(1, 20),  needle(9, 0),  needle(10, 20),
                                  needle(12, 0), needle(13, 20), needle(15, 0), needle(16, 20)};
    // Even points lie on side A and odd ones on side B. The first and last point carry the start
    // or end mark in addition to their side.
    run[0].flags = kRespaceColumnStart | kRespaceSideA;
    for (size_t i = 1; i < run.size(); ++i)
        run[i].flags = i % 2 ? kRespaceSideB : kRespaceSideA;
    run.back().flags |= kRespaceColumnEnd;
    EngRect rect;
    // With a pen width of 2 the limit is 4 * 2 = 8. The first step of side 1, from 0 to 9, exceeds
    // it, so its first point is dropped and the side begins at x = 9. The next step of 3 stays.
    ItemList* nodes = columnOutlines(run.data(), static_cast<int32_t>(run.size()), 5, 1, 2.0f, &rect);
    ASSERT_EQ(listCount(nodes, nullptr), 2);
    Path* side1 = nodeListNth(nodes, nullptr, 0)->path;
    EXPECT_EQ(static_cast<float>(side1->points[0].x), 9.0f);
    // The sides of a fill are separate paths of type 1005, whereas the closed outline below has
    // type 1006.
    EXPECT_EQ(static_cast<int>(side1->type), 1005);
    nodeListFree(nodes, freeNodeItem);
    // As a column the run is one closed outline around both sides.
    nodes = columnOutlines(run.data(), static_cast<int32_t>(run.size()), 5, 0, 2.0f, &rect);
    ASSERT_EQ(listCount(nodes, nullptr), 1);
    EXPECT_EQ(static_cast<int>(nodeListNth(nodes, nullptr, 0)->path->type), 1006);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 20);
    nodeListFree(nodes, freeNodeItem);
    // A pen width close to zero gives no outline at all.
    EXPECT_EQ(columnOutlines(run.data(), static_cast<int32_t>(run.size()), 5, 0, 0.001f, &rect), nullptr);
}

TEST(StitchSegmentTest, SmoothedSidesKeepFarCoordinates)
{
    struct Case {
        // The same side is smoothed at growing distances from the origin, so a loss of precision
        // in large coordinates would show up.
        float x0, y0;
    } cases[] = {{0, 0}, {5000, 4000}, {12000, 9000}};
    for (const Case& c : cases) {
        std::vector<PathPoint> side;
        // Twenty-one points 10 apart span 200 units, with a ripple of 0.2 that the smoothing may
        // flatten but not enlarge beyond 0.5.
        for (int i = 0; i <= 20; ++i)
            side.push_back(needle(c.x0 + i * 10.0f, c.y0 + (i % 2) * 0.2f));
        int32_t n = 0;
        PathPoint* smooth = sideSmooth(side.data(), 21, &n);
        ASSERT_NE(smooth, nullptr);
        ASSERT_GE(n, 2);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_GE(static_cast<float>(smooth[i].x), c.x0 - 0.01f) << c.x0;
            EXPECT_LE(static_cast<float>(smooth[i].x), c.x0 + 200.01f) << c.x0;
            EXPECT_NEAR(static_cast<float>(smooth[i].y), c.y0, 0.5f) << c.x0;
        }
        // Smoothing may change the number of points, but the last one has to stay at the end of
        // the side.
        EXPECT_FLOAT_EQ(static_cast<float>(smooth[n - 1].x), c.x0 + 200);
        free(smooth);
    }
}

TEST(StitchSegmentTest, ZigzagRunsBecomeRecognisedObjects)
{
    DesignRecord* design = designNew(3000, 3000, 0, 0);
    // These three plain points come first and must stay a run of type 2040, ahead of whatever the
    // rows turn into.
    std::vector<PathPoint> points = {needle(100, 300), needle(100, 280), needle(100, 260)};
    for (const PathPoint& p : placed(splitRows(30, 40, 12, 3), 0, 100, 200))
        points.push_back(p);
    EngObject* object = manualObject(points);
    ItemList* nodes = nullptr;
    ItemList* objects = manualToObjects(design, object, &nodes);
    std::vector<Made> made = describe(objects);
    ASSERT_GE(made.size(), 2u);
    EXPECT_EQ(made[0].type, 2040);
    // The recognised object may stand anywhere in the list, because the number of pieces is not
    // fixed by this test.
    bool recognised = false;
    for (const Made& m : made)
        recognised = recognised || m.type == 2002;
    EXPECT_TRUE(recognised);
    EXPECT_GE(listCount(nodes, nullptr), 1);
    objListFree(objects, freeObjectItem);
    nodeListFree(nodes, freeNodeItem);
    objFree(object);
    designFree(design);
}

TEST(StitchSegmentTest, FillAbsorbsThePlainRunItEncloses)
{
    DesignRecord* design = designNew(3000, 3000, 0, 0);
    // This short run lies within the height of the fill placed at (200, 200), so it adds nothing
    // visible of its own.
    std::vector<PathPoint> points = {needle(230, 220), needle(240, 222), needle(250, 220)};
    for (const PathPoint& p : placed(mostlyUnsplit(40, 40, 3), 0, 200, 200))
        points.push_back(p);
    EngObject* object = manualObject(points);
    ItemList* nodes = nullptr;
    ItemList* objects = manualToObjects(design, object, &nodes);
    std::vector<Made> made = describe(objects);
    ASSERT_GE(made.size(), 1u);
    EXPECT_EQ(made[0].type, 2018);
    EngObject* fill = static_cast<EngObject*>(listFirst(objects, nullptr));
    // The absorbed run is not lost entirely: its first point, (230, 220), becomes the entry of the
    // fill.
    PathNode* entry = nodeListNth(fill->refNodes, nodeIsEntry, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(static_cast<float>(entry->path->points[0].x), 230.0f);
    EXPECT_EQ(static_cast<float>(entry->path->points[0].y), 220.0f);
    objListFree(objects, freeObjectItem);
    nodeListFree(nodes, freeNodeItem);
    objFree(object);
    designFree(design);
}

TEST(StitchSegmentTest, DesignSplitAddsRunsAndTheirSides)
{
    DesignRecord* design = designNew(3000, 3000, 0, 0);
    std::vector<PathPoint> points = {needle(0, 100), needle(0, 90)};
    for (const PathPoint& p : placed(zigzag(12, 40, {3}), 0, 10, 100))
        points.push_back(p);
    EngObject* object = manualObject(points);
    ItemList* designObjects = design->objects;
    // From here the design owns the object, which is why it is not freed separately at the end.
    listAppend(designObjects, object);
    ASSERT_EQ(designSplitColumns(design, 1, 1, 1, 1), 1);
    // The original stays first in the list, followed by the plain run and the zigzag, which makes
    // three. The two outlines are the sides of that one zigzag.
    EXPECT_EQ(listCount(design->objects, nullptr), 3);
    EXPECT_EQ(listFirst(design->objects, nullptr), object);
    EXPECT_EQ(listCount(design->outlines, nullptr), 2);
    designFree(design);
}

} // namespace
