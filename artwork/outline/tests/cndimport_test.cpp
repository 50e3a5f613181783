/*
 * Checks the import of element records into an engine design, mostly by building a RecordList in
 * memory and passing it to cndImportRecords; some tests call the single-record, file or row
 * functions directly. Results are read back from the design's object and outline lists, its size
 * and its end points. The mode called exact below decides whether straight runs survive and
 * whether a column's own rows are used. Progress callbacks write to a ProgressLog, partly through
 * a global pointer that must be set before an import that uses them.
 */
#include "artwork/outline/cndimport.h"

#include "artwork/outline/tests/rectest.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/objaccess.h"
#include "engine/records/object.h"
#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace
{

// Frees the design at the end of the scope, also when an ASSERT leaves the test early. The import
// writes straight into `d`.
struct DesignPtr {
    DesignRecord* d = nullptr;
    ~DesignPtr() { designFree(d); }
};

// The pointers still belong to the design, so they are valid only while its DesignPtr lives.
std::vector<EngObject*> objectsOf(DesignRecord* d)
{
    std::vector<EngObject*> out;
    for (void* it = listFirst(d->objects, nullptr); it; it = listNext(d->objects, nullptr))
        out.push_back(static_cast<EngObject*>(it));
    return out;
}

std::vector<PathNode*> nodesOf(DesignRecord* d)
{
    std::vector<PathNode*> out;
    for (void* it = listFirst(d->outlines, nullptr); it; it = listNext(d->outlines, nullptr))
        out.push_back(static_cast<PathNode*>(it));
    return out;
}

// A run that bends (so it is never dropped as straight).
OutlineRecord* bentRun(int16_t x, int16_t y)
{
    return makeRecord(kCndChain, {{x, y},
                                  {static_cast<int16_t>(x + 100), y},
                                  {static_cast<int16_t>(x + 100), static_cast<int16_t>(y + 100)}});
}

TEST(CndImport, DesignIsPlacedAndSizedFromItsRecords)
{
    RecordList list;
    list.add(makeRecord(kCndChain, {{-100, 50}, {400, 450}, {900, 60}}));
    list.add(bentRun(0, 100));
    DesignPtr design;
    ASSERT_EQ(kCndImportDone,
              cndImportRecords(&list.head, list.count, &design.d, 1, nullptr, nullptr, nullptr, nullptr));
    // The first record spans 1000 by 400 (x from -100 to 900, y from 50 to 450) and encloses the
    // second; a margin of 20 on each side makes 1040 by 440.
    EXPECT_FLOAT_EQ(1040.0f, design.d->width);
    EXPECT_FLOAT_EQ(440.0f, design.d->height);
    std::vector<EngObject*> objects = objectsOf(design.d);
    ASSERT_EQ(2u, objects.size());
    PathPoint entry{};
    ASSERT_TRUE(objEndPoints(objects[0], &entry, nullptr));
    // The first point (-100, 50) lands on the margin at (20, 20). The unary plus passes a copy of
    // the value, as the macro would otherwise bind a reference to the field.
    EXPECT_FLOAT_EQ(20.0f, +design.d->startPoint.x) << "the start point is the first object's entry";
    EXPECT_FLOAT_EQ(20.0f, +design.d->startPoint.y);
    PathPoint exit{};
    ASSERT_TRUE(objEndPoints(objects[1], nullptr, &exit));
    EXPECT_FLOAT_EQ(+exit.x, +design.d->endPoint.x) << "the end point is the last object's exit";
    EXPECT_FLOAT_EQ(+exit.y, +design.d->endPoint.y);
    // A plain run is kind 2034; a second line mark would make it 2082.
    EXPECT_EQ(2034, objects[0]->primary->type);
    // Nothing is left selected.
    for (EngObject* o : objects)
        EXPECT_EQ(ITEM_NORMAL, o->state);
    for (PathNode* n : nodesOf(design.d))
        EXPECT_NE(ITEM_SELECTED, n->state);
}

TEST(CndImport, RecordsMoveByTheGivenOffset)
{
    RecordList list;
    list.add(bentRun(-100, 50));
    DesignPtr design;
    design.d = designCreate();
    // The offset is added to the points: -100 + 120 and 50 - 30 both give 20, the same shift that
    // the test above expects the import to work out by itself.
    ASSERT_EQ(1, cndRecordToObject(design.d, list.at(0), 0, 120.0f, -30.0f, 1));
    PathPoint entry{};
    ASSERT_TRUE(objEndPoints(objectsOf(design.d)[0], &entry, nullptr));
    EXPECT_FLOAT_EQ(20.0f, +entry.x);
    EXPECT_FLOAT_EQ(20.0f, +entry.y);
}

TEST(CndImport, DesignsBeyondOneAndAHalfMetresAreRefused)
{
    RecordList list;
    // 1.5 m is 15000 engine units of 0.1 mm, so the points alone exceed it by one.
    list.add(makeRecord(kCndChain, {{0, 0}, {15001, 0}, {15001, 10}}));
    DesignPtr design;
    EXPECT_EQ(kCndImportTooLarge,
              cndImportRecords(&list.head, list.count, &design.d, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, design.d);
}

// What the callbacks saw. Steps reach the log through the user pointer, while range and finish
// calls go through progressLog, as onFinish gets no argument.
struct ProgressLog {
    std::vector<double> calls;
    int ranges = 0, finishes = 0;
    bool cancel = false;
};
ProgressLog* progressLog = nullptr;

void onRange(const void*, double, double)
{
    ++progressLog->ranges;
}
int32_t onStep(const void* user, double fraction)
{
    // Casting const away is allowed because the log passed as user pointer is not itself const.
    static_cast<ProgressLog*>(const_cast<void*>(user))->calls.push_back(fraction);
    return static_cast<const ProgressLog*>(user)->cancel ? 0 : 1;
}
void onFinish()
{
    ++progressLog->finishes;
}

TEST(CndImport, ProgressIsReportedAboutEveryTwoPercentAndCancels)
{
    struct Case {
        int records;
        std::vector<int> at;
    };
    // With 200 records, 2 percent is 4 records, so calls are expected at 4, 8 and so on up to 196:
    // 49 in all, with none for record 0 or at the end.
    std::vector<int> every4;
    for (int i = 4; i < 200; i += 4)
        every4.push_back(i);
    // With 10 records each one is already 10 percent, so all of them report, the first included.
    const Case cases[] = {{10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {200, every4}};
    for (const Case& c : cases) {
        RecordList list;
        // A grid of 20 runs per row, 10 units apart, keeps 200 records far below the size limit.
        for (int i = 0; i < c.records; ++i)
            list.add(bentRun(static_cast<int16_t>(i % 20 * 10), static_cast<int16_t>(i / 20 * 10)));
        ProgressLog log;
        progressLog = &log;
        DesignPtr design;
        ASSERT_EQ(kCndImportDone,
                  cndImportRecords(&list.head, list.count, &design.d, 1, onRange, onStep, onFinish, &log));
        // A wrong count has to stop the test here, as the loop below indexes both vectors by k.
        ASSERT_EQ(c.at.size(), log.calls.size()) << c.records;
        for (size_t k = 0; k < c.at.size(); ++k)
            EXPECT_DOUBLE_EQ(static_cast<double>(c.at[k]) / c.records, log.calls[k]);
        EXPECT_EQ(1, log.ranges);
        EXPECT_EQ(1, log.finishes);
    }
    RecordList list;
    list.add(bentRun(0, 0));
    list.add(bentRun(50, 50));
    ProgressLog log;
    // The first step answers 0, so one call is recorded for two records and no design comes out,
    // yet the finish callback still runs once.
    log.cancel = true;
    progressLog = &log;
    DesignPtr design;
    EXPECT_EQ(kCndImportCancelled,
              cndImportRecords(&list.head, list.count, &design.d, 1, onRange, onStep, onFinish, &log));
    EXPECT_EQ(nullptr, design.d);
    EXPECT_EQ(1u, log.calls.size());
    EXPECT_EQ(1, log.finishes);
}

TEST(CndImport, StraightPlainRunsAreDroppedOnlyOutsideExactMode)
{
    for (int exact : {1, 0}) {
        RecordList list;
        // The middle point lies one unit off the line over a length of 200, which still counts as
        // straight. The second line mark set below makes the run kind 2082.
        OutlineRecord* straight = list.add(makeRecord(kCndChain, {{0, 0}, {100, 1}, {200, 0}}));
        straight->marks |= kRecSecondLineB;
        list.add(bentRun(0, 100));
        DesignPtr design;
        ASSERT_EQ(kCndImportDone, cndImportRecords(&list.head, list.count, &design.d, exact, nullptr, nullptr,
                                                   nullptr, nullptr));
        EXPECT_EQ(exact ? 2u : 1u, objectsOf(design.d).size()) << "exact " << exact;
        EXPECT_EQ(exact ? 2u : 1u, nodesOf(design.d).size()) << "a dropped run takes its nodes along";
    }
}

TEST(CndImport, ColumnWithItsOwnRowsIsStitchedFromThemInExactMode)
{
    // Rails of three points each; the guide pairs them all, so the rows are the record's own.
    RecordList list;
    // The last argument is the number of points on rail A; the remaining points form rail B.
    OutlineRecord* column =
        list.add(makeRecord(kCndColumn, {{0, 0}, {0, 100}, {0, 200}, {60, 0}, {60, 100}, {60, 200}}, 3));
    column->column.spacing = 100; // row spacing 5
    // Both passes read the same list, so the first import has to leave the records usable.
    for (int exact : {1, 0}) {
        DesignPtr design;
        ASSERT_EQ(kCndImportDone, cndImportRecords(&list.head, list.count, &design.d, exact, nullptr, nullptr,
                                                   nullptr, nullptr));
        std::vector<EngObject*> objects = objectsOf(design.d);
        ASSERT_EQ(1u, objects.size());
        if (exact) {
            EXPECT_EQ(2018, objects[0]->primary->type);
            const Path* rows = static_cast<Path*>(listFirst(objects[0]->primary->paths, nullptr));
            ASSERT_NE(nullptr, rows);
            // Each segment gives 100 / 5 = 20 rows of two points, so 80 for both, and the last row
            // adds 2.
            EXPECT_EQ(2 * 40 + 2, rows->count) << "two segments of 100 at spacing 5, and the last row";
        } else {
            // Generated by the engine as the imported fill (which the engine sews as a fill).
            EXPECT_GT(partStitchCount(objects[0]->primary), 0);
        }
    }
}

TEST(CndImport, RecordsWithoutPointsOrWithDroppedRailEndsDoNotStopTheImport)
{
    RecordList list;
    // A run needs at least one point, so this record gives no outline nodes and has to be passed
    // over without ending the import.
    list.add(makeRecord(kCndChain, {}));
    // Rail A closed and running back over its second point; rail B shorter.
    list.add(makeRecord(
        kCndColumn, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {100, 0}, {0, 0}, {20, 20}, {80, 20}, {80, 80}},
        6));
    list.add(bentRun(0, 300));
    DesignPtr design;
    ASSERT_EQ(kCndImportDone,
              cndImportRecords(&list.head, list.count, &design.d, 1, nullptr, nullptr, nullptr, nullptr));
    // Only the bent run is certain to give an object, so the test does not fix what becomes of the
    // column.
    EXPECT_GE(objectsOf(design.d).size(), 1u);
}

TEST(CndImport, FailedRecordKeepsItsOutlinesColoured)
{
    RecordList list;
    // A column whose rails are single points: the generator has nothing to stitch between them.
    list.add(makeRecord(kCndColumn, {{0, 0}, {0, 0}}, 1));
    list.add(bentRun(0, 100));
    DesignPtr design;
    ASSERT_EQ(kCndImportDone,
              cndImportRecords(&list.head, list.count, &design.d, 0, nullptr, nullptr, nullptr, nullptr));
    std::vector<PathNode*> nodes = nodesOf(design.d);
    ASSERT_EQ(1u, objectsOf(design.d).size());
    int coloured = 0, guides = 0;
    for (PathNode* n : nodes) {
        // Each comparison adds 0 or 1. The failed column has no object (the only one is the bent
        // run's), but its two rails stay with attribute 29 and its guide with 30.
        coloured += n->path->attribute == 29;
        guides += n->path->attribute == 30;
    }
    EXPECT_EQ(2, coloured) << "both rails of the failed column";
    EXPECT_EQ(1, guides);
    EXPECT_EQ(nullptr, design.d->guidePath);
}

TEST(CndImport, UnreadableFilesGiveNoDesign)
{
    EXPECT_EQ(nullptr, cndImportDesign("/nonexistent/file.cnd", nullptr, nullptr, nullptr, nullptr, nullptr));
    DesignRecord* d = nullptr;
    // A null path reports kCndImportTooLarge, while a path that cannot be opened reports
    // kCndImportUnreadable.
    EXPECT_EQ(kCndImportTooLarge, cndImportRun(nullptr, &d, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(kCndImportUnreadable,
              cndImportRun("/nonexistent/file.cnd", &d, 1, nullptr, nullptr, nullptr, nullptr));
}

TEST(FillRows, RowCountBeyondTheEngineLimitFails)
{
    // Two rows 2^30 units apart at the smallest spacing would need billions of points.
    EngObject* object = objNew();
    object->primary = partNew();
    StitchParams p = object->primary->params;
    p.spacing = 0.0f;
    object->primary->params = p;
    const PathPoint entry[1] = {{0, 0, 0, 0}};
    // The guide holds the ends of the rows in pairs: one row at y 0 and one at y 1e9, both 10
    // wide.
    const PathPoint guide[4] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {0, 1e9f, 0, 0}, {10, 1e9f, 0, 0}};
    object->refNodes = nodeListNew(nodeNewFromPoints(entry, 1, 1001, 0));
    nodeListAppend(object->refNodes, nodeNewFromPoints(entry, 1, 1002, 0));
    nodeListAppend(object->refNodes, nodeNewFromPoints(guide, 4, 1003, 0));
    EXPECT_EQ(0, fillStitchRows(object));
    objFree(object);
}

} // namespace

TEST(CndImport, RadialUnderlayAlongLongRailsImportsInAFractionOfASecond)
{
    // Seven records found by fuzzing: a radial object whose underlay walks its sides along rails
    // of many points. Each rung of the walk was tested against the whole rail.
    const std::string path = std::string(ZUVO_OUTLINE_FIXTURES) + "/radial_underlay_long_rails.cnd";
    // The processor time of the import: on a machine busy with other work the time on the clock
    // says more about that work than about the import.
    const std::clock_t start = std::clock();
    DesignPtr design;
    ASSERT_EQ(kCndImportDone, cndImportRun(path.c_str(), &design.d, 1, nullptr, nullptr, nullptr, nullptr));
    const double seconds = (double)(std::clock() - start) / CLOCKS_PER_SEC;
    // An import that lost its objects would also be fast, so the result is checked before the
    // time.
    EXPECT_FALSE(objectsOf(design.d).empty());
    // Generous: a release build imports it in well under half a second, one under the sanitizers
    // in about four; the walk that tested every rung against the whole rail took ten and
    // eighty-five.
#if defined(__SANITIZE_ADDRESS__)
    const double bound = 15.0;
#else
    const double bound = 2.0;
#endif
    EXPECT_LT(seconds, bound);
}
