/*
 * Emits moves, code items and design points through the machine stream writer into a temporary
 * file and compares the records read back from it. The writer keeps its file, record buffer,
 * needle position and resolved code table between calls, so a test attaches a fresh file and sets
 * the position wherever the result depends on it. Points and positions use engine y, which grows
 * downwards, while records use machine y, which grows upwards, so a falling engine y is expected
 * as a positive dy. Resolved codes are cleared again before their code set is freed.
 */
#include "engine/records/design.h"
#include "machine/mcodeset.h"
#include "machine/mfunc.h"
#include "machine/mstream.h"
#include "machine_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Plain copy of a stream record with int fields, so that whole vectors can be compared and printed
// by the test macros.
struct Rec {
    int code, dx, dy;
    bool operator==(const Rec& o) const { return code == o.code && dx == o.dx && dy == o.dy; }
};

// Has to stand in the same namespace as Rec, because the test library finds it through the
// argument's type when it prints a mismatch.
std::ostream& operator<<(std::ostream& os, const Rec& r)
{
    return os << "{" << r.code << ", " << r.dx << ", " << r.dy << "}";
}

// Collects what the writer emits into a temporary file.
class Capture
{
public:
    // The writer has one output at a time, so two of these objects must not be in use together.
    // That is why the tests open a block for each capture.
    Capture()
    {
        file = tmpfile();
        mstreamAttach(file);
    }
    ~Capture()
    {
        // Detaches before closing, so the writer is not left with a pointer to a closed file.
        mstreamAttach(nullptr);
        fclose(file);
    }
    std::vector<Rec> records()
    {
        // Records still in the writer's buffer are not in the file yet; without the flush the last
        // ones would be missing.
        mstreamFlush();
        std::vector<Rec> out;
        rewind(file);
        MachineStitch r;
        while (mstreamReadRecord(file, &r) == 1)
            out.push_back({r.code, r.dx, r.dy});
        // Goes back to the end so that more records can be emitted and appended. A stream also
        // needs a positioning call between reading and writing. Calling this again returns the
        // records from the beginning.
        fseek(file, 0, SEEK_END);
        return out;
    }
    long bytesInFile()
    {
        // Empties the C library's buffer but not the writer's own, so the size shows what the
        // writer has handed over so far.
        fflush(file);
        long at = ftell(file);
        return at;
    }
    FILE* file;
};

// A bare design area (no objects, default move length).
DesignRecord* newArea(float width, float height)
{
    // Zeroed memory means no objects and the default move length. Nothing inside is allocated, so
    // plain free releases it.
    DesignRecord* d = (DesignRecord*)calloc(1, sizeof(DesignRecord));
    d->width = width;
    d->height = height;
    return d;
}

} // namespace

TEST(MachineStreamWriter, LongMovesSplitIntoPiecesOfAtMost121)
{
    // Pieces take the truncated quotient and the last takes the rest: 250 gives 83, 83, 84, and
    // 359 gives 119, 119, 121. For 479 in four pieces that would leave 122, one too many, so the
    // pieces after the first grow to 120. The last piece carries the requested function and those
    // before it are jumps.
    struct Case {
        int dx, dy;
        std::vector<Rec> pieces;
    } cases[] = {
        {120, -120, {{1, 120, -120}}},
        {250, 10, {{2, 83, 3}, {2, 83, 3}, {1, 84, 4}}},
        {359, 0, {{2, 119, 0}, {2, 119, 0}, {1, 121, 0}}},
        {479, 0, {{2, 119, 0}, {2, 120, 0}, {2, 120, 0}, {1, 120, 0}}},
        {-479, 0, {{2, -119, 0}, {2, -120, 0}, {2, -120, 0}, {1, -120, 0}}},
        {599, 5, {{2, 119, 1}, {2, 120, 1}, {2, 120, 1}, {2, 120, 1}, {1, 120, 1}}},
        {0,
         1199,
         {{2, 0, 119},
          {2, 0, 120},
          {2, 0, 120},
          {2, 0, 120},
          {2, 0, 120},
          {2, 0, 120},
          {2, 0, 120},
          {2, 0, 120},
          {2, 0, 120},
          {1, 0, 120}}},
    };
    for (const Case& c : cases) {
        Capture capture;
        mstreamSetPosition(0, 0, 0);
        mstreamPutRecord(c.dx, c.dy, MF_HIT);
        EXPECT_EQ(capture.records(), c.pieces) << c.dx << "," << c.dy;
    }
    // Every split from 121 to 5000 keeps each piece within 121 and adds up exactly.
    for (int v = 121; v <= 5000; v += 7) {
        // A new capture for each length keeps the sums separate. The position is not reset,
        // because these records are relative moves and do not depend on it.
        Capture capture;
        mstreamPutRecord(v, -v / 3, MF_JUMP);
        int sx = 0, sy = 0;
        for (const Rec& r : capture.records()) {
            ASSERT_LE(std::abs(r.dx), 121) << v;
            ASSERT_LE(std::abs(r.dy), 121) << v;
            sx += r.dx;
            sy += r.dy;
        }
        EXPECT_EQ(sx, v);
        EXPECT_EQ(sy, -v / 3);
    }
}

TEST(MachineStreamWriter, BufferIsWrittenEvery300Records)
{
    Capture capture;
    for (int i = 0; i < 299; i++)
        mstreamPutRecord(1, 0, MF_HIT);
    // A record takes 5 bytes. 299 records stay in the writer's buffer, the 300th sends 1500 bytes,
    // and the 301st waits until records() flushes it, giving 1505.
    EXPECT_EQ(capture.bytesInFile(), 0);
    mstreamPutRecord(1, 0, MF_HIT);
    EXPECT_EQ(capture.bytesInFile(), 1500);
    mstreamPutRecord(1, 0, MF_HIT);
    EXPECT_EQ(capture.bytesInFile(), 1500);
    EXPECT_EQ(capture.records().size(), 301u);
    EXPECT_EQ(capture.bytesInFile(), 1505);
}

// The position follows the whole units written, not the fractions asked for. The first item goes
// from (10, 20) to (13, 17), and the literal -2.5 becomes -3 and leads back to x 10. A literal y
// is in engine direction, so +60 is written as -60 and moves the position down to 77.
TEST(MachineStreamWriter, ItemsRoundAwayFromZeroAndTrackThePosition)
{
    Capture capture;
    mstreamSetPosition(10.0f, 20.0f, 0);
    MachineCodeItem a = {12.5f, 17.5f, MF_HIT, MCK_TARGET}; // +2.5 in x, 2.5 up in machine y
    mstreamEmitItem(&a, 100.0f);
    MachineCodeItem b = {-2.5f, 0.0f, MF_JUMP, MCK_LITERAL};
    mstreamEmitItem(&b, 100.0f);
    MachineCodeItem c = {0, 0, MF_JUMP, MCK_TARGET_MOVED}; // already there: nothing
    // Takes the target from the writer itself, so the remaining distance is exactly zero and the
    // jump is left out.
    c.dx = mstreamGetPosition().x;
    c.dy = mstreamGetPosition().y;
    mstreamEmitItem(&c, 100.0f);
    MachineCodeItem d = {50, 50, MF_STOP, MCK_TARGET}; // functions never move
    mstreamEmitItem(&d, 100.0f);
    MachineCodeItem e = {0, 60, MF_JUMP, MCK_LITERAL};
    mstreamEmitItem(&e, 100.0f);
    std::vector<Rec> expected = {{1, 3, 3}, {2, -3, 0}, {4, 0, 0}, {2, 0, -60}};
    EXPECT_EQ(capture.records(), expected);
    PathPoint p = mstreamGetPosition();
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, 17.0f + 60.0f);
}

TEST(MachineStreamWriter, PointKindsThroughCodeSets)
{
    MachineCodeSet* tajima = mcsNewBuiltIn("Tajima");
    MachineCodeSet* barudan = mcsNewBuiltIn("Barudan");
    DesignRecord* design = newArea(1000.0f, 1000.0f);

    {
        // A trim at the needle's position: nothing for HIT(X0,Y0), then the three jumps.
        Capture capture;
        mstreamSetPosition(100, 100, 0);
        PathPoint points[] = {pt(100, 100, 43)};
        mstreamEmitPoints(design, nullptr, points, 1, tajima);
        std::vector<Rec> expected = {{2, 10, 0}, {2, -5, -10}, {2, -5, -10}};
        EXPECT_EQ(capture.records(), expected);
        // The records go 2 mm down in machine orientation: engine y grows by 20.
        EXPECT_FLOAT_EQ(mstreamGetPosition().x, 100.0f);
        EXPECT_FLOAT_EQ(mstreamGetPosition().y, 120.0f);
    }
    {
        // Barudan needle 3: one function record; the next stitch carries the whole move.
        Capture capture;
        mstreamSetPosition(100, 100, 0);
        // The needle variable is read and updated by the call. It starts at 1, so kind 3 writes
        // code 8; the second kind 3 finds that needle already chosen and writes nothing; kind 1
        // writes code 6 and sets it back to 1. The functions do not move, so the stitch covers the
        // way from 100,100 to 160,90.
        uint8_t needle = 1;
        PathPoint points[] = {pt(150, 100, 3), pt(160, 90, 0), pt(160, 90, 3), pt(170, 90, 1)};
        mstreamEmitPoints(design, &needle, points, 4, barudan);
        std::vector<Rec> expected = {{8, 0, 0}, {1, 60, 10}, {6, 0, 0}};
        EXPECT_EQ(capture.records(), expected);
        EXPECT_EQ(needle, 1);
    }
    {
        // Jump mode: kinds without a function of their own follow it; 41 becomes a stitch.
        Capture capture;
        mstreamSetPosition(0, 1000, 0);
        PathPoint points[] = {pt(10, 1000, 42), pt(20, 1000, 35), pt(30, 1000, 41), pt(40, 1000, 60),
                              pt(40, 1000, 45)};
        mstreamEmitPoints(design, nullptr, points, 5, nullptr);
        std::vector<Rec> expected = {{2, 10, 0}, {2, 10, 0}, {1, 10, 0}, {1, 10, 0}};
        EXPECT_EQ(capture.records(), expected);
        // The call rewrites the caller's points: kind 41 is stored back as a stitch. It also ends
        // the jump mode, so the next point, of kind 60, is written as a stitch, and kind 45 writes
        // nothing.
        EXPECT_EQ(points[2].kind, 0);
    }
    {
        // Every function kind maps to its function (no code set: written as itself).
        struct Kind {
            int kind, code;
        } kinds[] = {{1, 6},   {16, 21}, {17, 6},  {32, 21}, {40, 5},  {43, 3},  {44, 4},
                     {46, 22}, {47, 23}, {48, 24}, {49, 25}, {50, 28}, {51, 29}, {52, 26}};
        for (const Kind& k : kinds) {
            Capture capture;
            // The needle already stands on the point, so any move in the result would come from
            // the function itself.
            mstreamSetPosition(50, 50, 0);
            PathPoint points[] = {pt(50, 50, k.kind)};
            mstreamEmitPoints(design, nullptr, points, 1, nullptr);
            std::vector<Rec> expected = {{k.code, 0, 0}};
            EXPECT_EQ(capture.records(), expected) << "kind " << k.kind;
        }
    }
    mcsFree(tajima);
    mcsFree(barudan);
    free(design);
}

// The first point misses the area by half a unit in x and the second by one in y, so both are
// dropped without moving the needle. It therefore still stands at 10,490 when the stitch to 30,480
// is written, which gives 20 across and 10 up.
TEST(MachineStreamWriter, PointsOutsideTheAreaDropStitchesButKeepFunctions)
{
    MachineCodeSet* barudan = mcsNewBuiltIn("Barudan");
    DesignRecord* design = newArea(500.0f, 500.0f);
    Capture capture;
    mstreamSetPosition(10, 490, 0);
    PathPoint points[] = {pt(-0.5f, 490, 0), pt(20, 501, 42), pt(-5, 480, 43), pt(-5, 480, 3),
                          pt(30, 480, 0)};
    mstreamEmitPoints(design, nullptr, points, 5, barudan);
    // The trim and the needle come at the needle's position; the stitch covers the gap.
    std::vector<Rec> expected = {{3, 0, 0}, {8, 0, 0}, {1, 20, 10}};
    EXPECT_EQ(capture.records(), expected);
    mcsFree(barudan);
    free(design);
}

TEST(MachineStreamWriter, MovesToATargetAndToTheEnd)
{
    DesignRecord* design = newArea(1000.0f, 1000.0f);
    {
        Capture capture;
        mstreamSetPosition(0, 500, 0);
        // The default step is 100. With a last argument of 0 the move stops one step short, at x
        // 200, and leaves the rest to the caller.
        mstreamMoveTo(design, pt(300, 500), nullptr, 0);
        std::vector<Rec> expected = {{2, 100, 0}, {2, 100, 0}};
        EXPECT_EQ(capture.records(), expected);
        mstreamMoveTo(design, pt(300, 500), nullptr, 1); // 100 away: one step, the last
        expected.push_back({2, 100, 0});
        EXPECT_EQ(capture.records(), expected);
    }
    {
        Capture capture;
        mstreamSetPosition(0, 500, 0);
        // The distance of 141 is more than one step, so it is halved into two equal jumps, the
        // second of which lands on the target.
        mstreamMoveToEnd(design, pt(100, 400), nullptr);
        std::vector<Rec> expected = {{2, 50, 50}, {2, 50, 50}}; // 141 units: one step on the way
        EXPECT_EQ(capture.records(), expected);
        mstreamMoveToEnd(design, pt(100, 400), nullptr); // already there
        EXPECT_EQ(capture.records(), expected);
    }
    free(design);
}

// A set decides both the records and whether the needle travels first. Kind 50 on Tajima jumps to
// the point, goes down twice by 60 and then stops, while kind 44 on Barudan stops on the spot.
// Where an expansion is nothing but a move, as with PES kind 43, a point at the needle's own
// position writes no record at all.
TEST(MachineStreamWriter, FunctionsFollowEachMachinesCodeSet)
{
    // From (100, 100) to a point 30 to the right and 40 up (engine y 60), design height 1000.
    struct Case {
        const char* machine;
        int kind; // point kind, or -code for a function emitted directly
        float x, y;
        std::vector<Rec> records;
    } cases[] = {
        {"Tajima", 0, 130, 60, {{1, 30, 40}}},
        {"Tajima", 5, 130, 60, {{2, 30, 40}, {4, 0, 0}}},
        {"Tajima", 47, 130, 60, {{2, 30, 40}, {4, 0, 0}}},
        {"Tajima", 50, 130, 60, {{2, 30, 40}, {2, 0, -60}, {2, 0, -60}, {4, 0, 0}}},
        {"Tajima", -MF_TAPE_END, 130, 60, {{2, 30, 40}, {30, 0, 0}}},
        {"Barudan", 43, 130, 60, {{1, 30, 40}, {3, 0, 0}}},
        {"Barudan", 44, 130, 60, {{4, 0, 0}}},
        {"Barudan", 40, 130, 60, {{6, 0, 0}}},
        {"ZSK", 9, 130, 60, {{7, 0, 0}}},
        {"ZSK", 51, 130, 60, {{2, 30, 40}, {2, 0, -60}, {2, 0, -60}, {2, 0, -60}, {29, 0, 0}}},
        {"Melco", 44, 130, 60, {{2, 30, 40}}},
        {"Melco", 12, 130, 60, {{5, 0, 0}}},
        {"Melco", 43, 130, 60, {{1, 30, 40}, {2, 0, 0}, {2, 0, 0}, {2, 0, 0}}},
        {"SEW", 40, 130, 60, {{5, 0, 0}, {2, 0, 0}}},
        {"HUS", 43, 130, 60, {{3, 0, 0}}},
        {"PES", 43, 130, 60, {{2, 30, 40}}},
        {"PES", 43, 100, 100, {}},
        {"KSM", -MF_TAPE_END, 100, 100, {{5, 0, 0}, {30, 0, 0}}},
    };
    DesignRecord* design = newArea(1000.0f, 1000.0f);
    for (const Case& c : cases) {
        MachineCodeSet* set = mcsNewBuiltIn(c.machine);
        ASSERT_NE(set, nullptr);
        // Looked up at each point, and from the expansions a design walk resolves once.
        for (bool resolved : {false, true}) {
            Capture capture;
            // Null selects the lookup at each point, the set selects the table made in advance.
            // The expected records are the same, so a difference between the two ways shows up
            // here.
            mstreamResolveCodes(resolved ? set : nullptr);
            mstreamSetPosition(100, 100, 0);
            if (c.kind < 0) {
                mstreamEmitCode(c.x, c.y, -c.kind, design->height, set);
            } else {
                PathPoint points[] = {pt(c.x, c.y, c.kind)};
                mstreamEmitPoints(design, nullptr, points, 1, set);
            }
            // Clears the table while the set still exists, so the writer keeps nothing resolved
            // from a set that is about to be freed.
            mstreamResolveCodes(nullptr);
            EXPECT_EQ(capture.records(), c.records)
                << c.machine << " kind " << c.kind << " resolved " << resolved;
        }
        mcsFree(set);
    }
    free(design);
}

TEST(MachineStreamWriter, ResolvedExpansionsAreTheFirstTargetEntries)
{
    // HIT has an entry keyed "(X0,Y0)" first, then two keyed "(X,Y)": a lookup takes the first
    // "(X,Y)" one, and so must the table a walk resolves. STOP has only a "(X0,Y0)" entry, which
    // no lookup finds: it is written as itself.
    struct Entry {
        int code, keyKind;
        const char* items;
    } entries[] = {{MF_HIT, MCK_TARGET_MOVED, "JUMP(5,5);"},
                   {MF_HIT, MCK_TARGET, "TRIM(0,0);HIT(X,Y);"},
                   {MF_HIT, MCK_TARGET, "STOP(0,0);"},
                   {MF_STOP, MCK_TARGET_MOVED, "TRIM(0,0);"}};
    MachineCodeSet* set = mcsNew("Made");
    ASSERT_NE(set, nullptr);
    // Entries go in by the order of the array, and that order is what the test depends on: with
    // the two HIT targets exchanged, the first match would be the stop.
    for (const Entry& e : entries) {
        const MachineCodeItem key = {0, 0, (uint8_t)e.code, e.keyKind};
        MachineCode* code = mcsNewCode(&key);
        ASSERT_NE(code, nullptr);
        ASSERT_EQ(mcsParseItemList(code, e.items), 0) << e.items;
        ASSERT_EQ(mcsAddCode(set, code), 0);
    }
    DesignRecord* design = newArea(1000.0f, 1000.0f);
    // The stitch expands to a trim and the move of 30 across and 40 up. Kind 44 is then written as
    // code 4. A jump of 5,5 or a second trim would mean that an entry with the other key had been
    // used.
    const std::vector<Rec> expected = {{3, 0, 0}, {1, 30, 40}, {4, 0, 0}};
    for (bool resolved : {false, true}) {
        Capture capture;
        mstreamResolveCodes(resolved ? set : nullptr);
        mstreamSetPosition(100, 100, 0);
        PathPoint points[] = {pt(130, 60, 0), pt(130, 60, 44)};
        mstreamEmitPoints(design, nullptr, points, 2, set);
        mstreamResolveCodes(nullptr);
        EXPECT_EQ(capture.records(), expected) << "resolved " << resolved;
    }
    mcsFree(set);
    free(design);
}
