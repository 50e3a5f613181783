/*
 * Checks the steps that turn a design's selected outlines into the outline list and marker list of
 * an object, and the bounds checks that run on such an object. A Scene builds the design and the
 * object, a prepare step installs the two lists, and the tests read them back through the scene.
 * The outline list shares its nodes with the design. The design's error code starts from a value
 * of its own, so a refusal that writes a code can be told from one that writes none. The bounds
 * tests run a prepare step first, because they measure the outline it installs.
 */
#include "engine/prepare/elemprep.h"

#include "engine/prepare/tests/shape_fixture.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "engine/records/tests/pathpoint_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace preptest;

namespace
{

// Written as the error code before a step runs; finding it afterwards proves the step wrote no
// code, even where it returned 0.
constexpr int kUntouched = 999;

// The flag picks the path type in the scene: 1006 for a closed outline, 1005 for an open one.
struct Outline {
    Ring points;
    bool closed;
};

// A design with outlines (all selected unless listed as not selected), one object of a kind, and the
// entry and exit points the callers set; released with the holder.
struct Scene {
    DesignRecord* design = designCreate();
    EngObject* object = objNew();
    // Borrowed pointers in the order of the outlines passed in, kept so that tests can compare
    // identity and change the selection later. The design owns the nodes.
    std::vector<PathNode*> nodes;

    // With the default of -1 every outline is selected; otherwise only the first so many are. For
    // example, 1 with two outlines gives the first node state 2 (selected) and the second state 1.
    Scene(int kind, const std::vector<Outline>& outlines, int selected = -1)
    {
        object->primary = partNew();
        object->primary->type = kind;
        object->primary->colour = 6;
        for (size_t k = 0; k < outlines.size(); ++k) {
            const Outline& o = outlines[k];
            PathNode* node = nodeNewFromPointsF(o.points.data(), static_cast<int>(o.points.size()),
                                                o.closed ? 1006 : 1005, 0);
            node->state = selected < 0 || static_cast<int>(k) < selected ? 2 : 1;
            designAddItems(design, node, nullptr);
            nodes.push_back(node);
        }
        // Entry and exit differ in x, y and kind, so a marker that took the wrong point or lost a
        // field shows up in the comparisons.
        design->punchEntry = pt(1, 2, 41);
        design->punchExit = pt(3, 4, 42);
        // Set last, so that nothing the setup calls leave in the error code can reach the test.
        designSetError(design, kUntouched);
    }
    // Stores the points as a path of type 1003. An earlier guide path is not released here, so
    // call this at most once per scene.
    void storeGuide(const std::vector<PathPoint>& points)
    {
        design->guidePath = pathFromPoints(points.data(), static_cast<int>(points.size()), 1003, 0);
    }
    // The order is part of what is tested: entry marker first, exit marker second, then a guide or
    // cut path if there is one. An object without a list gives an empty vector.
    std::vector<PathNode*> markers() const
    {
        std::vector<PathNode*> out;
        for (void* item : itemListItems(object->refNodes))
            out.push_back(static_cast<PathNode*>(item));
        return out;
    }
    std::vector<PathNode*> outlines() const
    {
        std::vector<PathNode*> out;
        for (void* item : itemListItems(object->outlines))
            out.push_back(static_cast<PathNode*>(item));
        return out;
    }
    // The object goes first, because its outline list refers to nodes that are released with the
    // design.
    ~Scene()
    {
        objFree(object);
        designFree(design);
    }
    // A copy would hold the same two records and free them a second time.
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
};

// The shapes lie apart from each other, and there are two of each sort, so a case can vary the
// number of outlines and their being open or closed independently.
const Outline kSquare{areatest::rectangle(10, 10, 60, 60), true};
const Outline kOtherSquare{areatest::rectangle(100, 10, 150, 60), true};
const Outline kLine{{{10, 100}, {200, 120}}, false};
const Outline kOtherLine{{{10, 200}, {200, 220}}, false};

using Step = int (*)(DesignRecord*, EngObject*);

// One scene is built per case, so no list or error code carries over. A result of 0 together with
// kUntouched means the step refuses without writing a code, which several steps do for a wrong
// number of outlines.
TEST(ElemPrep, StepsInstallOutlinesOrWriteTheirErrorCodes)
{
    struct Case {
        const char* name;
        Step step;
        int kind;
        std::vector<Outline> outlines;
        bool guide;
        // A marker count of 2 stands for entry and exit. It is 3 when a stored guide follows them,
        // or when a fill of two outlines gets its cut path.
        int result, error, outlineCount, markerCount;
    };
    const Case cases[] = {
        {"line without outline", linePrepareElement, 2033, {}, false, 0, 24, 0, 0},
        {"line with two outlines", linePrepareElement, 2033, {kLine, kOtherLine}, false, 0, 53, 0, 0},
        {"line", linePrepareElement, 2033, {kLine}, false, 1, kUntouched, 1, 2},
        {"fill without outline", fillPrepareElement, 2018, {}, false, 0, kUntouched, 0, 0},
        {"fill with one outline and no guide",
         fillPrepareElement,
         2018,
         {kSquare},
         false,
         0,
         kUntouched,
         0,
         0},
        {"fill with one outline and a guide", fillPrepareElement, 2018, {kSquare}, true, 1, kUntouched, 1, 3},
        {"fill with two outlines", fillPrepareElement, 2018, {kLine, kOtherLine}, false, 1, kUntouched, 2, 3},
        {"fill with three outlines",
         fillPrepareElement,
         2018,
         {kLine, kOtherLine, kSquare},
         false,
         0,
         kUntouched,
         0,
         0},
        {"centre-line fill", fillGroupPrepareElement, 2027, {kLine}, false, 1, kUntouched, 1, 2},
        {"centre-line fill with two outlines",
         fillGroupPrepareElement,
         2027,
         {kLine, kOtherLine},
         false,
         0,
         kUntouched,
         0,
         0},
        {"column without outline", columnPrepareElement, 2002, {}, false, 0, 23, 0, 0},
        {"column with an open outline", columnPrepareElement, 2002, {kSquare, kLine}, false, 0, 8, 0, 0},
        {"column", columnPrepareElement, 2002, {kSquare, kOtherSquare}, false, 1, kUntouched, 2, 2},
        {"kind 2001", columnPrepareElement, 2001, {kSquare}, false, 0, kUntouched, 0, 0},
        {"two-line column with one outline", columnPrepareElement, 2042, {kLine}, false, 0, kUntouched, 0, 0},
        {"two-line column", columnPrepareElement, 2042, {kLine, kOtherLine}, false, 1, kUntouched, 2, 2},
        {"two-line column with a guide",
         columnPrepareElement,
         2042,
         {kLine, kOtherLine},
         true,
         1,
         kUntouched,
         2,
         3},
        {"parallel without outline", parallelPrepareElement, 2041, {}, false, 0, 23, 0, 0},
        {"parallel with two outlines",
         parallelPrepareElement,
         2041,
         {kSquare, kOtherSquare},
         false,
         0,
         53,
         0,
         0},
        {"parallel", parallelPrepareElement, 2041, {kSquare}, false, 1, kUntouched, 1, 2},
        {"guided shape without outline", guidedPrepareElement, 2088, {}, false, 0, 23, 0, 0},
        {"guided shape with one outline", guidedPrepareElement, 2088, {kSquare}, false, 0, 281, 0, 0},
        {"guided shape with two closed",
         guidedPrepareElement,
         2088,
         {kSquare, kOtherSquare},
         false,
         0,
         281,
         0,
         0},
        {"guided shape with two open", guidedPrepareElement, 2088, {kLine, kOtherLine}, false, 0, 281, 0, 0},
        {"guided shape with three",
         guidedPrepareElement,
         2088,
         {kSquare, kLine, kOtherLine},
         false,
         0,
         281,
         0,
         0},
        {"guided shape", guidedPrepareElement, 2088, {kSquare, kLine}, false, 1, kUntouched, 2, 2},
        {"guided shape of another kind",
         guidedPrepareElement,
         2018,
         {kSquare, kLine},
         false,
         0,
         kUntouched,
         0,
         0},
        {"run without a stored guide", runPrepareElement, 2040, {kLine}, false, 0, kUntouched, 0, 0},
        {"run", runPrepareElement, 2040, {kLine}, true, 1, kUntouched, 0, 3},
    };
    for (const Case& c : cases) {
        Scene scene(c.kind, c.outlines);
        // The first two points are only 0.004 apart, a near duplicate as stored paths may hold. A
        // step that accepts the guide must cope with it.
        if (c.guide)
            scene.storeGuide({pt(5, 5), pt(5.004f, 5), pt(80, 5), pt(80, 40)});
        EXPECT_EQ(c.result, c.step(scene.design, scene.object)) << c.name;
        EXPECT_EQ(c.error, designGetError(scene.design)) << c.name;
        EXPECT_EQ(c.outlineCount, static_cast<int>(scene.outlines().size())) << c.name;
        EXPECT_EQ(c.markerCount, static_cast<int>(scene.markers().size())) << c.name;
        // A prepared object must not own its outlines, or freeing it would release nodes the
        // design still holds. The unary plus hands the macro a temporary value instead of a
        // reference to the field.
        if (c.result) {
            EXPECT_EQ(0, +scene.object->ownsOutlines) << c.name;
        }
        // The null calls come after the other checks, so whatever they do cannot change the
        // results compared above.
        EXPECT_EQ(0, c.step(nullptr, scene.object)) << c.name;
        EXPECT_EQ(0, c.step(scene.design, nullptr)) << c.name;
    }
}

// Compares a line with a column, since both get an entry and an exit marker but different
// attributes on them.
TEST(ElemPrep, MarkersCarryTheEntryAndExitPoints)
{
    Scene line(2033, {kLine});
    ASSERT_EQ(1, linePrepareElement(line.design, line.object));
    std::vector<PathNode*> markers = line.markers();
    EXPECT_EQ(1001, +markers[0]->path->type);
    EXPECT_EQ(1002, +markers[1]->path->type);
    // 6 is the colour the scene gives the part. The column below has the same colour, yet its
    // markers carry 43 and 42.
    EXPECT_EQ(6, +markers[0]->path->attribute);
    EXPECT_EQ(6, +markers[1]->path->attribute);
    EXPECT_FLOAT_EQ(1.0f, markers[0]->path->points[0].x);
    EXPECT_EQ(41, markers[0]->path->points[0].kind);
    // Equal pointers show that the list holds the design's own node and not a copy.
    EXPECT_EQ(line.nodes[0], line.outlines()[0]);

    Scene column(2002, {kSquare});
    ASSERT_EQ(1, columnPrepareElement(column.design, column.object));
    markers = column.markers();
    EXPECT_EQ(43, +markers[0]->path->attribute);
    EXPECT_EQ(42, +markers[1]->path->attribute);
    EXPECT_FLOAT_EQ(4.0f, markers[1]->path->points[0].y);
    EXPECT_EQ(nullptr, markerListNew(nullptr, nullptr, nullptr));
}

// No guide is stored here, so the third marker must have been made by the step from the two
// outlines.
TEST(ElemPrep, AFillOfTwoOutlinesGetsTheCutPathBetweenThem)
{
    Scene scene(2018, {kLine, kOtherLine});
    ASSERT_EQ(1, fillPrepareElement(scene.design, scene.object));
    const PathNode* cut = scene.markers()[2];
    EXPECT_EQ(1003, +cut->path->type);
    EXPECT_EQ(43, +cut->path->attribute);
    EXPECT_GE(cut->path->count, 2);
    // An even count of at least 2 means the points form complete pairs, with none left over.
    EXPECT_EQ(0, cut->path->count % 2);
}

TEST(ElemPrep, TheGuidedShapeComesFirstAndItsGuideMustReachFarEnough)
{
    // The line is added to the design before the square, so matching node 1 with outline 0 proves
    // the step reorders them and puts the closed shape first.
    Scene swapped(2088, {kLine, kSquare});
    ASSERT_EQ(1, guidedPrepareElement(swapped.design, swapped.object));
    EXPECT_EQ(swapped.nodes[1], swapped.outlines()[0]);
    EXPECT_EQ(swapped.nodes[0], swapped.outlines()[1]);
    // A guide whose ends lie closer together than the short-stitch limit.
    Scene shortGuide(2088, {kSquare, Outline{{{10, 100}, {11, 100}}, false}});
    // The guide's ends are 1 apart, below this limit of 2. One closed and one open outline are a
    // valid selection, so the step gets past error 281 and reports 282.
    shortGuide.object->primary->params.minStitchLength = 2.0f;
    EXPECT_EQ(0, guidedPrepareElement(shortGuide.design, shortGuide.object));
    EXPECT_EQ(282, designGetError(shortGuide.design));
}

// The third stored point is 0.004 from the second and is dropped, leaving three. The markers then
// take position and kind from the path's own ends, (5, 5) with 3 and (80, 40) with 7, and not from
// the design's entry and exit points.
TEST(ElemPrep, ARunTakesItsEndsFromTheCleanedStoredPath)
{
    Scene scene(2054, {kLine});
    scene.storeGuide({pt(5, 5, 3), pt(80, 5), pt(80.004f, 5), pt(80, 40, 7)});
    ASSERT_EQ(1, runPrepareElement(scene.design, scene.object));
    EXPECT_EQ(3, +scene.design->guidePath->count);
    // The selected line is ignored: a run takes its course from the stored path and installs no
    // outline list.
    EXPECT_EQ(nullptr, +scene.object->outlines);
    const std::vector<PathNode*> markers = scene.markers();
    EXPECT_FLOAT_EQ(5.0f, markers[0]->path->points[0].x);
    EXPECT_EQ(3, markers[0]->path->points[0].kind);
    EXPECT_FLOAT_EQ(40.0f, markers[1]->path->points[0].y);
    EXPECT_EQ(7, markers[1]->path->points[0].kind);
    EXPECT_EQ(3, +markers[2]->path->count);
    // The marker needs a path of its own, as the design keeps and releases the stored one.
    EXPECT_NE(+scene.design->guidePath, +markers[2]->path);
}

TEST(ElemPrep, AFailedStepLeavesTheObjectAsItWas)
{
    // Only the square is selected, so the first call succeeds and gives the object lists that the
    // failing call could damage.
    Scene scene(2002, {kSquare, kLine}, 1);
    ASSERT_EQ(1, columnPrepareElement(scene.design, scene.object));
    ItemList* outlines = scene.object->outlines;
    ItemList* markers = scene.object->refNodes;
    // Selecting the open line as well makes the same step fail with 8. Comparing the list pointers
    // then shows that nothing was replaced before the outlines were checked.
    scene.nodes[1]->state = 2;
    EXPECT_EQ(0, columnPrepareElement(scene.design, scene.object));
    EXPECT_EQ(8, designGetError(scene.design));
    EXPECT_EQ(outlines, +scene.object->outlines);
    EXPECT_EQ(markers, +scene.object->refNodes);
    // Replacing the lists frees the old markers but leaves the shared outlines with the design.
    scene.nodes[1]->state = 1;
    ASSERT_EQ(1, columnPrepareElement(scene.design, scene.object));
    // Reads the node through the design after its old list was replaced; the square must still
    // have its four corners.
    EXPECT_EQ(4, +scene.nodes[0]->path->count);
}

// Code 27 belongs to the horizontal test and 28 to the vertical one. An outline past both limits
// gives 27, so the horizontal test comes first. Stitches outside, or a centre line without a
// width, give 66.
TEST(ElemPrep, BoundsCheckGivesTheCodeOfTheFirstFailedTest)
{
    struct Case {
        const char* name;
        int kind;
        Ring outline;
        bool stitchesOutside;
        float width;
        int result, error;
    };
    const Ring inside = areatest::rectangle(100, 100, 200, 200);
    const Case cases[] = {
        {"inside", 2002, inside, false, 20, 1, kUntouched},
        {"past the right and the bottom", 2002, areatest::rectangle(1400, 900, 1600, 1100), false, 20, 0, 27},
        {"past the bottom only", 2002, areatest::rectangle(100, 900, 200, 1100), false, 20, 0, 28},
        {"stitches outside", 2002, inside, true, 20, 0, 66},
        {"centre line without a width", 2027, inside, false, 0, 0, 66},
        {"centre line whose rails reach past the left", 2027, areatest::rectangle(5, 100, 200, 200), false,
         20, 0, 27},
        {"centre line inside", 2027, inside, false, 20, 1, kUntouched},
    };
    for (const Case& c : cases) {
        Scene scene(c.kind, {Outline{c.outline, true}});
        // This step takes a single outline whatever the kind here, so it serves both the 2002 and
        // the 2027 cases.
        ASSERT_EQ(1, fillGroupPrepareElement(scene.design, scene.object)) << c.name;
        // For a centre line the width counts as well: 20 at a share of 0.5 puts a rail 10 to each
        // side, so an outline starting at x = 5 reaches -5 and fails with 27.
        scene.object->primary->params.extraLength1 = c.width;
        scene.object->primary->params.extraValue4 = 0.5f;
        // The outline stays inside while one stitch runs to x = 1600, so only the check of the
        // stitches can fail.
        if (c.stitchesOutside) {
            const PointF far[2] = {{100, 100}, {1600, 100}};
            partAddPath(&scene.object->primary, far, 2, 1004, 0);
        }
        EXPECT_EQ(c.result, designCheckObjectBounds(scene.design, scene.object, 1, 1)) << c.name;
        EXPECT_EQ(c.error, designGetError(scene.design)) << c.name;
    }
}

TEST(ElemPrep, BoundsCheckSurvivesADamagedDesignSize)
{
    Scene scene(2002, {kSquare});
    ASSERT_EQ(1, columnPrepareElement(scene.design, scene.object));
    // A width that is not a number or is negative infinity must fail the check, while 1e30 is
    // merely a very large design that holds the square.
    for (float size :
         {std::numeric_limits<float>::quiet_NaN(), 1e30f, -std::numeric_limits<float>::infinity()}) {
        scene.design->width = size;
        scene.design->height = 1000;
        const int inside = designCheckObjectBounds(scene.design, scene.object, 1, 1);
        // A comparison with NaN is false, so NaN expects 0 just as negative infinity does.
        EXPECT_EQ(size > 1e29f ? 1 : 0, inside) << size;
    }
    EXPECT_EQ(0, designCheckObjectBounds(nullptr, scene.object, 1, 1));
}

// The line runs along y = 100 from x = 100 to 300. A width of 40 at a share of 0.5 puts the rails
// at y = 80 and y = 120, and the ends are not extended.
TEST(ElemPrep, RailBoundsCoverBothRailsOfACentreLine)
{
    Scene scene(2027, {Outline{{{100, 100}, {300, 100}}, false}});
    ASSERT_EQ(1, fillGroupPrepareElement(scene.design, scene.object));
    scene.object->primary->params.extraLength1 = 40.0f;
    scene.object->primary->params.extraValue4 = 0.5f;
    EngRect r{};
    ASSERT_EQ(1, objRailBounds(scene.object, &r));
    EXPECT_NEAR(100, r.left, 1);
    EXPECT_NEAR(300, r.right, 1);
    EXPECT_NEAR(80, r.top, 1);
    EXPECT_NEAR(120, r.bottom, 1);
    // Without a width there are no rails to measure, so the call reports failure.
    scene.object->primary->params.extraLength1 = 0.0f;
    EXPECT_EQ(0, objRailBounds(scene.object, &r));
}

} // namespace
