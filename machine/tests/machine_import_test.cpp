// Machine stream import: the walk from records to objects, runs and their jumps, trim recognition
// and the import's state between calls.
#include "engine/geometry/pathutil.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/pointpool.h"
#include "engine/records/records.h"
#include "machine/mfunc.h"
#include "machine/mimport.h"
#include "machine/mimportstate.h"
#include "machine_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

typedef std::vector<MachineStitch> Stream;

// Puts a space after each record, the last one included, so the expected strings in the trim tests
// end in a space too. No records give an empty string.
std::string recordsText(const MachineStitch* r, int32_t n)
{
    std::string text;
    for (int32_t i = 0; i < n; i++)
        text += "{" + std::to_string(r[i].code) + ", " + std::to_string(r[i].dx) + ", " +
                std::to_string(r[i].dy) + "} ";
    return text;
}

// The points of an object's primary stitch path as "x,y:kind" texts.
std::string pointsText(EngObject* object)
{
    // Reads the first path of the primary part and no later ones, and does no null check, so a
    // caller needs an object that has a path.
    Path* path = (Path*)dlistFirst(object->primary->paths);
    std::string text;
    for (int32_t i = 0; i < path->count; i++) {
        const PathPoint p = path->points[i];
        // Large enough for the longest text: %g prints at most 13 characters with its default
        // precision and an int at most 11, which with the separators and the final zero comes to
        // 41.
        char b[48];
        snprintf(b, sizeof b, "%g,%g:%d ", p.x, p.y, ptKind(p));
        text += b;
    }
    return text;
}

// The index counts from 0. The tests assert the object count before they ask for an object, so the
// index stays inside the list.
EngObject* objectAt(DesignRecord* design, int i)
{
    return (EngObject*)dlistNth(design->objects, i);
}

const int kConvert = 1; // any non-null options select the converting mode

} // namespace

// Fixture that turns a list of records into a file in the test's temporary folder and imports it.
// A later import in the same test overwrites the file, while designs imported before stay with the
// test, which frees them with designFree.
class MachineImport : public MachineTempDir
{
protected:
    // Returns null when the import fails, so callers check the result before reading it. The
    // convert flag becomes a pointer that is null or not; the value behind it does not matter
    // here.
    DesignRecord* import(const Stream& records, int key, bool convert)
    {
        writeBytes(path("s.tap"), streamBytes(records));
        return mimportDesign(path("s.tap").c_str(), key, convert ? &kConvert : nullptr, 0, 0, nullptr,
                             nullptr, nullptr, nullptr);
    }
};

TEST_F(MachineImport, PlainModeGivesOneObjectPerRun)
{
    DesignRecord* design = import({{1, 10, 0}, {1, 10, 0}, {30, 0, 0}, {32, 0, 0}}, 0, false);
    ASSERT_NE(design, nullptr);
    // The stitch points lie at 10 and 20, so they span 10 by 0. A margin of 2 on each side makes
    // that 14 by 4. The origin before the first record is not part of the span.
    EXPECT_FLOAT_EQ(design->width, 14);
    EXPECT_FLOAT_EQ(design->height, 4);
    ASSERT_EQ(dlistCount(design->objects), 1);
    EngObject* object = objectAt(design, 0);
    EXPECT_EQ(object->primary->type, kImportStitchRun);
    EXPECT_EQ(object->flags, 0);
    // The first record's move only places the first stitch, so 10 and 20 become 2 and 12 once the
    // margin is applied. In plain mode code 30 leaves a point of kind 45 at the needle's position,
    // and the code 32 after it adds nothing.
    EXPECT_EQ(pointsText(object), "2,2:0 12,2:0 12,2:45 ");
    EXPECT_FLOAT_EQ(design->startPoint.x, 2);
    EXPECT_FLOAT_EQ(design->startPoint.y, 2);
    EXPECT_FLOAT_EQ(design->endPoint.x, 12);
    EXPECT_FLOAT_EQ(design->endPoint.y, 2);
    designFree(design);
}

// Colours count from 0: code 8 selects needle 3, which is colour 2, so those cases expect 0 and
// then 2 with colour 1 skipped. Code 4 names no needle and moves on by one, giving 0, 1, 2. The
// second and third cases use the same records to show that the mode makes no difference to an
// explicit needle.
TEST_F(MachineImport, NeedleCodesEndRunsAndChooseTheColour)
{
    struct Case {
        const char* what;
        Stream records;
        bool convert;
        std::vector<int> colours; // of the objects in order
    } cases[] = {
        // STOP reads as a needle change: each ends the run, the next runs take the next needle.
        {"stops as needle changes",
         {{1, 10, 0},
          {1, 10, 0},
          {4, 0, 0},
          {1, 10, 0},
          {1, 10, 0},
          {4, 0, 0},
          {1, 0, 10},
          {1, 0, 10},
          {30, 0, 0}},
         true,
         {0, 1, 2}},
        {"NEEDLE_3", {{1, 10, 0}, {1, 10, 0}, {8, 0, 0}, {1, 10, 0}, {1, 10, 0}, {30, 0, 0}}, true, {0, 2}},
        {"NEEDLE_3 in plain mode",
         {{1, 10, 0}, {1, 10, 0}, {8, 0, 0}, {1, 10, 0}, {1, 10, 0}, {30, 0, 0}},
         false,
         {0, 2}},
    };
    for (const Case& c : cases) {
        DesignRecord* design = import(c.records, 0, c.convert);
        ASSERT_NE(design, nullptr) << c.what;
        ASSERT_EQ(dlistCount(design->objects), (int)c.colours.size()) << c.what;
        for (size_t i = 0; i < c.colours.size(); i++)
            EXPECT_EQ(objectAt(design, (int)i)->primary->colour, c.colours[i]) << c.what << " object " << i;
        designFree(design);
    }
}

// The change does not move, so it gets no object of its own. It closes the first object as a point
// of kind 40 at that object's last position, 12,2, and the second object starts at its own first
// stitch, 22,2, without repeating the exit point.
TEST_F(MachineImport, LoneNeedleChangeBecomesTheLastPointOfThePreviousObject)
{
    DesignRecord* design =
        import({{1, 10, 0}, {1, 10, 0}, {5, 0, 0}, {1, 10, 0}, {1, 10, 0}, {30, 0, 0}}, 0, true);
    ASSERT_NE(design, nullptr);
    ASSERT_EQ(dlistCount(design->objects), 2);
    EXPECT_EQ(pointsText(objectAt(design, 0)), "2,2:0 12,2:0 12,2:40 ");
    EXPECT_EQ(pointsText(objectAt(design, 1)), "22,2:0 32,2:0 ");
    designFree(design);
}

TEST_F(MachineImport, StraightLongStitchLosesItsJumps)
{
    // A long stitch split into two jumps and a final stitch, along one line.
    DesignRecord* design = import(
        {{1, 10, 0}, {1, 10, 0}, {2, 100, 0}, {2, 100, 0}, {1, 100, 0}, {1, 10, 0}, {30, 0, 0}}, 0, true);
    // The three moves of 100 join into one stitch from 12 to 312; the points at 112 and 212 are
    // gone. The end code leaves no point of kind 45 in this mode, unlike the plain import below.
    ASSERT_NE(design, nullptr);
    ASSERT_EQ(dlistCount(design->objects), 1);
    EXPECT_EQ(pointsText(objectAt(design, 0)), "2,2:0 12,2:0 312,2:0 322,2:0 ");
    designFree(design);

    // In plain mode the jumps stay.
    design = import({{1, 10, 0}, {1, 10, 0}, {2, 100, 0}, {2, 100, 0}, {1, 100, 0}, {1, 10, 0}, {30, 0, 0}},
                    0, false);
    ASSERT_NE(design, nullptr);
    ASSERT_EQ(dlistCount(design->objects), 1);
    EXPECT_EQ(pointsText(objectAt(design, 0)), "2,2:0 12,2:0 112,2:42 212,2:42 312,2:0 322,2:0 322,2:45 ");
    designFree(design);
}

// After the margin the jumps reach x 13, 163, 313 and 213. The leg out to 313 is dropped and the
// leg of 100 back to 213 stays, so the object holds just the far end and the final position, the
// latter with kind 40 from the needle change. Engine y grows downwards: the two later stitches go
// up 20 in all, which puts the first row at y 22.
TEST_F(MachineImport, JumpRunOutAndBackKeepsTheShorterLeg)
{
    // Out 300 units and back 100, between a trim and a needle change (key 11: no trim recognition).
    DesignRecord* design = import({{1, 10, 0},
                                   {1, 10, 0},
                                   {3, 0, 0},
                                   {2, 1, 0},
                                   {2, 150, 0},
                                   {2, 150, 0},
                                   {2, -100, 0},
                                   {5, 0, 0},
                                   {1, 0, 10},
                                   {1, 0, 10},
                                   {30, 0, 0}},
                                  11, true);
    ASSERT_NE(design, nullptr);
    ASSERT_EQ(dlistCount(design->objects), 3);
    EXPECT_EQ(objectAt(design, 0)->flags, kImportTrimFlag) << "the run ended by the trim";
    EngObject* jumps = objectAt(design, 1);
    EXPECT_EQ(jumps->primary->type, kImportJumpRun);
    EXPECT_EQ(pointsText(jumps), "313,22:42 213,22:40 ");
    EXPECT_EQ(objectAt(design, 2)->primary->colour, 1);
    designFree(design);
}

// Trim cleaning returns null for two records, as the test of mimportCleanJumps shows, and that
// must not fail the whole import. One stitch is enough for an object with a single point.
TEST_F(MachineImport, FewRecordsInConvertingModeReadAsTheyAre)
{
    DesignRecord* design = import({{1, 10, 0}, {30, 0, 0}}, 0, true);
    ASSERT_NE(design, nullptr);
    ASSERT_EQ(dlistCount(design->objects), 1);
    EXPECT_EQ(pointsText(objectAt(design, 0)), "2,2:0 ");
    designFree(design);
}

// A record takes 5 bytes, so 3 bytes hold none. The file with one jump and an end code has records
// but no stitch to build an object from. A null path also returns null instead of reaching the
// file calls.
TEST_F(MachineImport, FilesThatGiveNoDesign)
{
    writeBytes(path("empty.tap"), {});
    writeBytes(path("short.tap"), {1, 2, 3});
    writeBytes(path("jumps.tap"), streamBytes({{2, 10, 0}, {32, 0, 0}}));
    struct Case {
        const char* what;
        std::string file;
        int key;
    } cases[] = {
        {"missing", path("missing.tap"), 0},
        {"empty", path("empty.tap"), 0},
        {"shorter than a record", path("short.tap"), 0},
        {"no object", path("jumps.tap"), 0},
        {"CND element file", path("jumps.tap"), 4},
        {"CND element file (normal)", path("jumps.tap"), 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mimportDesign(c.file.c_str(), c.key, &kConvert, 0, 0, nullptr, nullptr, nullptr, nullptr),
                  nullptr)
            << c.what;
    EXPECT_EQ(mimportDesign(nullptr, 0, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr), nullptr);

    // A file of 7 bytes holds one record.
    writeBytes(path("seven.tap"), {1, 10, 0, 0, 0, 9, 9});
    // The reader takes a file that is already open and leaves it open, so the test closes it. The
    // two bytes left over after the first record do not count as a second one, and the returned
    // array is released with free.
    FILE* file = fopen(path("seven.tap").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    int32_t n = 0;
    MachineStitch* records = mimportReadRecords(file, &n);
    fclose(file);
    EXPECT_EQ(n, 1);
    free(records);
}

// The walk collects objects in state shared between calls. Once a design has been handed out it
// must own its objects alone, or the next import, successful or failed, would free or reuse them
// under it.
TEST_F(MachineImport, ImportStateDoesNotOutliveAnImport)
{
    const Stream stream = {{1, 10, 0}, {1, 10, 0}, {30, 0, 0}};
    DesignRecord* kept = import(stream, 0, true);
    ASSERT_NE(kept, nullptr);
    // A failed import after a successful one must not free the first design's objects.
    writeBytes(path("empty.tap"), {});
    EXPECT_EQ(mimportStream(path("empty.tap").c_str(), 0, nullptr), nullptr);
    DesignRecord* second = import(stream, 0, true);
    ASSERT_NE(second, nullptr);
    ItemList* secondObjects = second->objects; // packed fields are read by value
    ItemList* keptObjects = kept->objects;
    // Two live designs must not share an object list; freeing both at the end would then free the
    // same list twice.
    EXPECT_NE(secondObjects, keptObjects);
    EXPECT_EQ(dlistCount(kept->objects), 1);
    designFree(second);
    designFree(kept);

    // With every pool row taken the walk fails instead of collecting into no row.
    std::vector<int32_t> rows;
    // Takes pool rows until none is left and remembers them, so that exactly these rows can be
    // given back afterwards.
    for (int32_t row; (row = poolAcquire()) != kPoolNoRow;)
        rows.push_back(row);
    EXPECT_EQ(import(stream, 0, true), nullptr);
    // Without this the pool would stay exhausted, and the import below, like those of later tests
    // in the same process, would fail for lack of a row.
    for (int32_t row : rows)
        poolRelease(row);
    DesignRecord* after = import(stream, 0, true);
    EXPECT_NE(after, nullptr);
    designFree(after);
}

// The previous exit is the last object's last stitch point, read as a plain point whatever its
// kind; before the first object there is none.
TEST(MachineImportRuns, PreviousExitIsTheLastObjectsLastStitchPoint)
{
    // The odd start values make it visible that a call returning 0 leaves the caller's point as it
    // was.
    PathPoint exit = {-1, -1, 9, 9};
    EXPECT_EQ(mimportPrevExit(&exit), 0);
    // The unary plus makes a temporary copy of the value. EXPECT_EQ takes its arguments by
    // reference, and a reference cannot bind to a packed field.
    EXPECT_EQ(+exit.x, -1.0f);
    const PathPoint first[] = {{0, 0, 0, 0}, {10, 0, 0, 0}};
    const PathPoint second[] = {{20, 5, 0, 0}, {30, 7, 43, 0x40}}; // ends on a trim
    ASSERT_EQ(mimportAddObject(first, 2, 1, kImportStitchRun, 0), 1);
    ASSERT_EQ(mimportAddObject(second, 2, 2, kImportStitchRun, kImportTrimFlag), 1);
    ASSERT_EQ(mimportPrevExit(&exit), 1);
    EXPECT_EQ(+exit.x, 30.0f);
    EXPECT_EQ(+exit.y, 7.0f);
    EXPECT_EQ(+exit.kind, 0);
    EXPECT_EQ(+exit.flags, 0);
    // A null output pointer gives 0 even though two objects exist at this moment.
    EXPECT_EQ(mimportPrevExit(nullptr), 0);
    // The collected objects are shared state: freeing them brings back the answer for no previous
    // exit and leaves nothing behind for other tests.
    importFreeObjects();
    EXPECT_EQ(mimportPrevExit(&exit), 0);
}

// ---- Trim recognition ----

TEST(MachineImportJumps, CleaningRecognisesTrimsAndKeepsMoves)
{
    // A recognised trim must not lose movement. In the first case the three jumps add up to (0,
    // -20); they become one trim record, and the next stitch turns from (30, 30) into (30, 10). In
    // the second case the two moves of 100 join the stitch as well, giving (201, -19), which is
    // longer than a record written to tape may be. Large jumps stay as they are and just get a
    // trim put in front.
    struct Case {
        const char* what;
        Stream in;
        const char* out;
    } cases[] = {
        {"the Tajima trim: three small jumps",
         {{1, 5, 5}, {2, 10, 0}, {2, -5, -10}, {2, -5, -10}, {1, 30, 30}, {1, 1, 1}},
         "{1, 5, 5} {3, 0, 0} {1, 30, 10} {1, 1, 1} "},
        {"the trim and a long move after it",
         {{1, 5, 5}, {2, 10, 0}, {2, -5, -10}, {2, -5, -10}, {2, 100, 0}, {2, 100, 0}, {1, 1, 1}},
         "{1, 5, 5} {3, 0, 0} {1, 201, -19} "},
        {"three large jumps: a trim, then the move",
         {{1, 5, 5}, {2, 100, 0}, {2, 0, 100}, {2, -100, 50}, {1, 1, 1}},
         "{1, 5, 5} {3, 0, 0} {2, 100, 0} {2, 0, 100} {2, -100, 50} {1, 1, 1} "},
        {"a long jump sequence keeps only its first trim",
         {{1, 5, 5}, {2, 100, 0}, {2, 0, 100}, {2, -100, 50}, {2, 50, 50}, {2, 60, -70}, {1, 1, 1}},
         "{1, 5, 5} {3, 0, 0} {2, 100, 0} {2, 0, 100} {2, -100, 50} {2, 50, 50} {2, 60, -70} {1, 1, 1} "},
        {"a split move between stitches is no trim",
         {{2, 1, 1}, {1, 5, 0}, {2, 100, 0}, {2, 100, 0}, {2, 100, 0}, {1, 100, 0}, {1, 1, 1}},
         "{2, 1, 1} {1, 5, 0} {2, 100, 0} {2, 100, 0} {2, 100, 0} {1, 100, 0} {1, 1, 1} "},
        {"leading jumps are passed over",
         {{2, 1, 1}, {2, 1, 1}, {2, 1, 1}, {1, 1, 1}},
         "{2, 1, 1} {2, 1, 1} {2, 1, 1} {1, 1, 1} "},
        // Indices outside the records are no records; marking stops at the end.
        {"a group at the very start", {{1, 1, 1}, {2, 1, 1}, {2, 1, 1}, {2, 1, 1}}, "{1, 1, 1} {3, 0, 0} "},
        {"a group at the very end",
         {{1, 1, 1}, {2, 100, 1}, {2, 100, 1}, {2, 100, 1}},
         "{1, 1, 1} {3, 0, 0} {2, 100, 1} {2, 100, 1} {2, 100, 1} "},
    };
    for (const Case& c : cases) {
        int32_t n = 0;
        MachineStitch* out = mimportCleanJumps(c.in.data(), (int32_t)c.in.size(), &n);
        ASSERT_NE(out, nullptr) << c.what;
        EXPECT_EQ(recordsText(out, n), c.out) << c.what;
        free(out);
    }
    // Starts at a wrong value on purpose, so the 0 expected below proves that the count is written
    // even when the result is null.
    int32_t n = 5;
    Stream two = {{2, 1, 1}, {2, 1, 1}};
    EXPECT_EQ(mimportCleanJumps(two.data(), 2, &n), nullptr);
    EXPECT_EQ(n, 0);
}

TEST(MachineImportJumps, StraightStepsAndBends)
{
    // Two patterns of equal length: one keeps its direction, the other turns by a right angle and
    // back. The turn counts as not straight over three steps, yet the first two steps alone still
    // pass, and no steps at all give 0.
    Stream equal = {{2, 100, 0}, {2, 100, 0}, {2, 100, 0}};
    Stream turning = {{2, 100, 0}, {2, 0, 100}, {2, 100, 0}};
    EXPECT_EQ(mimportStepsStraight(equal.data(), 3, 4.0f), 1);
    EXPECT_EQ(mimportStepsStraight(turning.data(), 3, 4.0f), 0);
    EXPECT_EQ(mimportStepsStraight(turning.data(), 2, 4.0f), 1);
    EXPECT_EQ(mimportStepsStraight(turning.data(), 0, 4.0f), 0);

    // Lays jump points on a horizontal line at the given x values, so the bend cases differ in x
    // alone.
    auto run = [](std::vector<float> xs) {
        std::vector<PathPoint> points;
        for (float x : xs)
            points.push_back(PathPoint{x, 0, 42, 0});
        return points;
    };
    // Out 300 and back 100: the bend is at the far end (the distance to the chord's segment,
    // not to its line, sees the way back).
    std::vector<PathPoint> outAndBack = run({0, 100, 200, 300, 200});
    // The chord runs from 0 to 200. The point at 300 lies 100 beyond its end while the others lie
    // on it, so index 3 is the bend. Measured to the endless line, the points would all be at
    // distance 0.
    EXPECT_EQ(mimportBendIndex(outAndBack.data(), 5), 3);
    std::vector<PathPoint> line = run({0, 100, 200, 300});
    // Index 0 means no bend. It cannot be confused with a real one, because the first point is an
    // end of the chord.
    EXPECT_EQ(mimportBendIndex(line.data(), 4), 0);
    std::vector<PathPoint> zigzag = run({0, 300, 0, 300});
    EXPECT_EQ(mimportBendIndex(zigzag.data(), 4), 0) << "no single bend";
}

TEST(MachineImportFlags, BitsThreeAndTwo)
{
    struct Case {
        int value, bit3, bit2;
    };
    // Bit 3 has the value 8 and bit 2 the value 4, and the results are 0 or 1, not the masked
    // value. 0xF3 has its neighbouring bits set but neither of these two. -9 has bit 3 as its one
    // clear bit, so the pair gives 0 and 1.
    const Case cases[] = {{0, 0, 0},    {4, 0, 1},          {8, 1, 0},  {12, 1, 1},
                          {0xF3, 0, 0}, {0x7FFFFFFF, 1, 1}, {-1, 1, 1}, {-9, 0, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(mimportFlagBit3(c.value), c.bit3) << c.value;
        EXPECT_EQ(mimportFlagBit2(c.value), c.bit2) << c.value;
    }
}
