// Melco CND element files: the writer's records and parameter records, every element type
// through a file and back, the reader's patterns, and what the reader and writer refuse.
#include "machine/cnd/mcnd.h"
#include "machine/tests/machine_format_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

typedef std::vector<OutlinePoint> Points;

// Builds a record that the caller owns until writeList takes it. countA says how many of the
// points belong to the first rail or outline, and the rest go to the second. A fill must be given
// countA, since its branch uses the value as it stands, while a column may leave it at -1.
OutlineRecord* element(int type, const Points& points, int countA = -1)
{
    OutlineRecord* r = recNewElement(type, (int)points.size());
    EXPECT_NE(r, nullptr);
    std::copy(points.begin(), points.end(), recPoints(r));
    if (type == kCndChain || type == kCndCurveChain) {
        r->chain.count = (uint16_t)points.size();
        // 382, and for columns also spacing 42 and maximum 1022, are the values a file starts
        // with, as EachReadStartsAfresh checks. An element that keeps them adds no parameter
        // record to the file, so other tests can change one value and see just its record.
        r->stitchLength = 382;
    } else if (type == kCndFill) {
        r->fill.countA = (uint16_t)countA;
        r->fill.countB = (uint16_t)(points.size() - (size_t)countA);
        r->stitchLength = 380;
        r->fill.spacing = 42;
        r->fill.patternLength = 3;
        r->fill.pattern = 0x65412309;
        r->fill.angle = 300;
    } else {
        // Without countA the whole run goes on one list, as type 12 wants: five points give countA
        // 5 and countB 0.
        r->column.countA = (uint16_t)(countA < 0 ? points.size() : (size_t)countA);
        r->column.countB = (uint16_t)(points.size() - r->column.countA);
        r->stitchLength = 382;
        r->column.spacing = 42;
        r->column.maximum = 1022;
    }
    // Switch 2 is on at the start of a file, so this flag alone costs no record. A caller that
    // wants more flags ors them in; replacing the value would turn switch 2 off and add a code 26
    // record.
    r->flags = kCndFlagSwitch2;
    return r;
}

// A column with every switch's values: the selector, pattern and angle, and an underlay.
OutlineRecord* fullColumn(const Points& points, int countA, uint16_t flags)
{
    // Built through element() for the points and rail counts; the flags and parameters are then
    // replaced. The flags passed in stand alone, so leaving out kCndFlagSwitch2 makes the writer
    // turn switch 2 off.
    OutlineRecord* r = element(11, points, countA);
    r->flags = flags;
    r->stitchLength = 500;
    r->column.spacing = 60;
    // 1270 is the largest maximum a file can hold: it is stored in tens, and 127 just fills 7
    // bits.
    r->column.maximum = 1270;
    r->column.selector = 3;
    r->column.pattern = 0x12345678;
    r->column.angle = 300;
    r->column.underlayKind = 2;
    r->column.underlayPercent = 80;
    r->column.underlayLength = 300;
    r->column.underlaySpacing = 250;
    return r;
}

Points pointsOf(OutlineRecord* r)
{
    // The point count sits in a different union member for each group of types, so the type must
    // be looked at first. The four corners of a fill are not counted, because they live in the
    // record and not in the points behind it.
    int n = r->type == kCndChain || r->type == kCndCurveChain ? r->chain.count
            : r->type == kCndFill                             ? r->fill.countA + r->fill.countB
                                                              : r->column.countA + r->column.countB;
    return Points(recPoints(r), recPoints(r) + n);
}

// Comparing text instead of structs makes a failed check print both lists of coordinates.
std::string text(const Points& points)
{
    std::string t;
    for (const OutlinePoint& p : points)
        t += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return t;
}

std::vector<OutlineRecord*> items(CircNode* list, int count)
{
    std::vector<OutlineRecord*> out;
    CircNode* node = list;
    // The list is circular and its last node leads back to the first, so the count ends the walk
    // and not a null pointer. With a count of 0 the node is not touched, which lets a null list
    // through. The cast works because link is the first member of OutlineRecord.
    for (int i = 0; i < count; i++, node = node->next)
        out.push_back((OutlineRecord*)node);
    return out;
}

// A point record of the kind at element coordinates (x, y).
Bytes pointRecord(int kind, int x, int y)
{
    // Coordinates are stored as sign and magnitude in sixths, the magnitude cut into two 7-bit
    // halves. For x = -50: 50 x 6 = 300 = 2 x 128 + 44, giving 02 2C, and the minus sign sets 0x40
    // in the first byte, so kind 1 becomes C1. In the file y runs upward, so the reader turns
    // these points over.
    int ax = (x < 0 ? -x : x) * 6, ay = (y < 0 ? -y : y) * 6;
    return {(uint8_t)(0x80 | (x < 0 ? 0x40 : 0) | (y < 0 ? 0x20 : 0) | kind), (uint8_t)(ax >> 7),
            (uint8_t)(ax & 0x7F), (uint8_t)(ay >> 7), (uint8_t)(ay & 0x7F)};
}

// The value must lie in 0..16383 to fit its two 7-bit halves: 400 = 3 x 128 + 16 is stored as 03
// 10. Some codes use the halves separately. Code 26 takes the switch number in the high half and
// its state in the low one, so 7 * 128 + 1 sets switch 7.
Bytes functionRecord(int code, int sub, int value)
{
    return {0x87, (uint8_t)code, (uint8_t)sub, (uint8_t)(value >> 7), (uint8_t)(value & 0x7F)};
}

// The end is cut to the size of the data, so a file that is too short gives a shorter slice and a
// failed comparison instead of a read past the end. The start is not cut and must lie within the
// data.
Bytes slice2(const Bytes& b, size_t from, size_t to)
{
    return Bytes(b.begin() + (long)from, b.begin() + (long)std::min(to, b.size()));
}

Bytes join(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& b : parts)
        all.insert(all.end(), b.begin(), b.end());
    return all;
}

} // namespace

// Holds the list of the latest read for the test body. Records returned by readFile belong to this
// list and stay valid until the next readFile or TearDown.
class MachineCnd : public MachineTempDir
{
protected:
    CircNode* list = nullptr;
    int count = 0;

    void TearDown() override
    {
        recListFree(&list);
        MachineTempDir::TearDown();
    }

    // Takes over the records: they are linked into a list and freed after the write, so a test
    // must copy whatever it wants to compare later. The result argument is the return value
    // expected from cndWrite.
    Bytes writeList(std::vector<OutlineRecord*> records, int result = 0)
    {
        CircNode* out = nullptr;
        for (OutlineRecord* r : records)
            recListAppend(&out, r);
        // The file of an earlier call has to go first. A refused write leaves the old file in
        // place, and its bytes would then be returned as if this call had written them.
        remove(path("d.cnd").c_str());
        EXPECT_EQ(cndWrite(path("d.cnd").c_str(), &out, (int)records.size()), result);
        recListFree(&out);
        return readBytes(path("d.cnd"));
    }

    // Frees the previous list before reading, so pointers from an earlier call are dead
    // afterwards. The result argument is the return value expected from cndRead; on failure the
    // count is 0 and the returned vector is empty.
    std::vector<OutlineRecord*> readFile(const Bytes& file, int result = 0)
    {
        recListFree(&list);
        writeBytes(path("r.cnd"), file);
        EXPECT_EQ(cndRead(path("r.cnd").c_str(), &list, &count), result);
        return items(list, count);
    }
};

TEST_F(MachineCnd, RecordsOfOneChainAndItsStitchLength)
{
    // One chain: centred, (-50, 0) and (50, 0): 300 = 2 x 128 + 44.
    EXPECT_EQ(hex(writeList({element(1, {{0, 0}, {100, 0}})})), "C1 02 2C 00 00 81 02 2C 00 00 ");
    // 382 is already in force, so nothing is written. 400 differs from it and gives 03 10, since
    // 400 = 3 x 128 + 16. 0 is a value like the others, not a sign for "unset", and gets its
    // record too.
    struct Case {
        int stitchLength;
        const char* record;
    } cases[] = {{382, ""}, {400, "87 14 00 03 10 "}, {0, "87 14 00 00 00 "}};
    for (const Case& c : cases) {
        OutlineRecord* r = element(1, {{0, 0}, {100, 0}});
        r->stitchLength = (uint16_t)c.stitchLength;
        EXPECT_EQ(hex(writeList({r})), std::string(c.record) + "C1 02 2C 00 00 81 02 2C 00 00 ");
    }
    // A second chain with the same stitch length writes no parameter record again.
    OutlineRecord* a = element(1, {{0, 0}, {100, 0}});
    OutlineRecord* b = element(1, {{100, 0}, {100, 30}});
    a->stitchLength = b->stitchLength = 400;
    Bytes two = writeList({a, b});
    EXPECT_EQ(hex(slice2(two, 0, 5)), "87 14 00 03 10 ");
    // One parameter record and four points. The second chain starts where the first ends, but it
    // lacks kCndMarkContinue, so the shared point is written twice.
    EXPECT_EQ(two.size(), 5u + 4 * 5);
}

TEST_F(MachineCnd, FunctionRecordsOfTheElements)
{
    struct Case {
        const char* what;
        OutlineRecord* record;
        std::vector<std::string> records; // function records in order (points left out)
    };
    // The marks are or-ed together in a different order from the one expected in the file: the
    // writer's own order is code 13/7, 45, 9, 6, and then the mode record.
    OutlineRecord* marked = element(1, {{0, 0}, {10, 0}});
    marked->marks = kCndMarkClose | kCndMarkColour | kCndMarkNine | kCndMarkSix;
    marked->flags |= kCndFlagMode;
    OutlineRecord* column = fullColumn({{0, 0}, {0, 10}, {10, 0}, {10, 10}}, 2,
                                       kCndFlagSwitch19 | kCndFlagUnderlay | kCndFlagSwitch11);
    // Three points on the first outline and two on the second. Corners 1 and 2 are left at the
    // zeros from recNewElement. Corners are written as point records, so they do not show in this
    // test.
    OutlineRecord* fill = element(21, {{0, 0}, {5, 5}, {10, 0}, {0, 10}, {10, 10}}, 3);
    fill->fill.corners[0] = {0, 0};
    fill->fill.corners[3] = {10, 10};
    // With the selector flag set, the sub-code is 1 and not the pattern length 3, the stitch
    // length and angle are written as 0, and no code 24 records follow.
    OutlineRecord* fillLow = element(21, {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, 2);
    fillLow->flags |= kCndFlagSelector;
    fillLow->fill.spacing = 77;
    // Worked values for the column: stitch length 500 = 3 x 128 + 116 is 03 74; maximum 1270 is
    // sent as 127 tens, 7F; underlay kind 2 is sent as switch 16 with value 1; underlay length 300
    // is 30 tens, 1E. The pattern goes as four records of two hex digits, high digits first.
    // Switch 7 is turned off again after the element's end record.
    Case cases[] = {
        {"marks and mode",
         marked,
         {"87 0D 07 0A 00", "87 2D 00 00 00", "87 09 00 00 00", "87 06 00 00 00", "87 15 00 00 00",
          "87 0C 00 00 00", "87 0A 00 00 00"}},
        {"column",
         column,
         {"87 1A 00 02 00", "87 1A 00 0B 01", "87 14 00 03 74", "87 13 00 00 3C", "87 19 00 00 7F",
          "87 1A 00 13 01", "87 18 00 01 02", "87 18 00 03 04", "87 18 00 05 06", "87 18 00 07 08",
          "87 1A 00 07 01", "87 1A 00 10 01", "87 20 0C 00 50", "87 20 0D 00 1E", "87 13 04 01 7A",
          "87 0A 00 00 00", "87 1A 00 07 00"}},
        {"fill",
         fill,
         {"87 07 03 00 2A", "87 07 14 02 7C", "87 07 15 02 2C", "87 18 00 06 05", "87 18 00 04 01",
          "87 18 00 02 03", "87 18 00 00 09", "87 0B 00 00 00"}},
        {"fill with a low selector",
         fillLow,
         {"87 07 01 00 4D", "87 07 14 00 00", "87 07 15 00 00", "87 0B 00 00 00"}},
    };
    for (const Case& c : cases) {
        Bytes file = writeList({c.record});
        std::vector<std::string> functions;
        for (size_t i = 0; i + 5 <= file.size(); i += 5) {
            // The low five bits tell the records apart: 7 for a function record, 1 to 4 for
            // points. The mask drops 0x80 and the two sign bits, so C1 still counts as kind 1.
            // Cutting at 14 characters removes the space that hex puts at the end.
            if ((file[i] & 0x1F) > 5)
                functions.push_back(hex(slice2(file, i, i + 5)).substr(0, 14));
        }
        EXPECT_EQ(functions, c.records) << c.what;
    }
}

TEST_F(MachineCnd, PointKindsOfTheElements)
{
    // The sequence of kinds is what tells the reader the element type, so these strings are part
    // of the format. In the column of 3 + 2 points the rails alternate, A0 B0 A1 B1 A2, and the
    // longer first rail supplies the last point. The fill has ten points: six from its outlines
    // and four corners.
    struct Case {
        const char* what;
        OutlineRecord* record;
        std::string kinds;
    } cases[] = {
        {"chain", element(1, {{0, 0}, {1, 1}, {2, 2}}), "111"},
        {"curve chain", element(2, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}), "1333"},
        {"column: rails interleaved", element(11, {{0, 0}, {1, 0}, {2, 0}, {0, 9}, {1, 9}}, 3), "12222"},
        {"arc column", element(12, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}), "12322"},
        {"curved column", element(13, {{0, 0}, {1, 0}, {2, 0}, {0, 9}, {1, 9}, {2, 9}}, 3), "124242"},
        {"block column", element(14, {{0, 0}, {1, 0}, {0, 9}, {1, 9}}, 2), "1223"},
        {"fill", element(21, {{0, 0}, {1, 1}, {2, 2}, {0, 9}, {1, 9}, {2, 9}}, 3), "1111212213"},
    };
    for (const Case& c : cases) {
        Bytes file = writeList({c.record});
        std::string kinds;
        for (size_t i = 0; i + 5 <= file.size(); i += 5) {
            if ((file[i] & 0x1F) <= 4)
                kinds += (char)('0' + (file[i] & 0x1F));
        }
        EXPECT_EQ(kinds, c.kinds) << c.what;
    }
}

TEST_F(MachineCnd, EveryElementTypeReadsBackAsItself)
{
    // The elements share one list, so this also checks that the reader finds where one ends and
    // the next begins. The second element starts on the last point of the first and must still
    // come back as an element of its own.
    std::vector<OutlineRecord*> written = {
        element(1, {{0, 0}, {100, 0}, {100, 50}}),
        element(2, {{100, 50}, {120, 70}, {140, 50}}),
        element(11, {{0, 100}, {40, 100}, {80, 100}, {0, 140}, {40, 140}}, 3),
        element(12, {{200, 0}, {210, 10}, {220, 20}, {230, 10}, {240, 0}}),
        element(13, {{0, 200}, {50, 210}, {100, 200}, {0, 250}, {50, 260}, {100, 250}}, 3),
        element(14, {{300, 0}, {310, 0}, {300, 30}, {310, 30}}, 2),
        element(21, {{400, 0}, {420, 10}, {440, 0}, {400, 60}, {420, 70}, {440, 60}}, 3),
    };
    // The corners count towards the extent of the design. The least y is the -10 of this corner,
    // so the design comes back 10 lower; the least x is 0, from the first chain, so x stays as it
    // was.
    written[6]->fill.corners[0] = {390, -10};
    written[6]->fill.corners[1] = {450, -10};
    written[6]->fill.corners[2] = {450, 80};
    written[6]->fill.corners[3] = {390, 80};
    Bytes file = writeList(written);
    ASSERT_FALSE(file.empty());
    std::vector<OutlineRecord*> back = readFile(file);
    std::vector<int> types;
    for (OutlineRecord* r : back)
        types.push_back(r->type);
    EXPECT_EQ(types, (std::vector<int>{1, 2, 11, 12, 13, 14, 21}));
    // The checks below index up to back[6], so a wrong count must stop the test here.
    ASSERT_EQ(back.size(), 7u);
    // Moved by the least x and least y of the design (-10 for the fill's corners), the
    // elements keep their points; the column's rails, the curved column's and the fill's come
    // back as written.
    auto moved = [](Points p) {
        for (OutlinePoint& q : p)
            q = OutlinePoint{(int16_t)(q.x + 0), (int16_t)(q.y + 10)};
        return p;
    };
    EXPECT_EQ(text(pointsOf(back[0])), text(moved({{0, 0}, {100, 0}, {100, 50}})));
    EXPECT_EQ(text(pointsOf(back[2])), text(moved({{0, 100}, {40, 100}, {80, 100}, {0, 140}, {40, 140}})));
    // The points alone do not show where the first rail ends: five points could be split 3 + 2 or
    // 2 + 3.
    EXPECT_EQ(back[2]->column.countA, 3);
    EXPECT_EQ(text(pointsOf(back[4])),
              text(moved({{0, 200}, {50, 210}, {100, 200}, {0, 250}, {50, 260}, {100, 250}})));
    EXPECT_EQ(back[4]->column.countA, 3);
    EXPECT_EQ(text(pointsOf(back[6])),
              text(moved({{400, 0}, {420, 10}, {440, 0}, {400, 60}, {420, 70}, {440, 60}})));
    EXPECT_EQ(back[6]->fill.countA, 3);
    EXPECT_EQ(text(Points(back[6]->fill.corners, back[6]->fill.corners + 4)),
              text(moved({{390, -10}, {450, -10}, {450, 80}, {390, 80}})));
    // A fill takes its stitch length from code 7/20 and the other types from code 20, so the 380
    // here must not be mixed up with their 382.
    EXPECT_EQ(back[6]->stitchLength, 380);
    EXPECT_EQ(back[6]->fill.pattern, 0x65412309u);
}

TEST_F(MachineCnd, RailsOfABlockColumnAndAColumn)
{
    // A block column A0 A1 / B0 B1 is written A0 A1 B0 B1 and read back alternating.
    std::vector<OutlineRecord*> back =
        readFile(writeList({element(14, {{0, 0}, {10, 0}, {0, 20}, {10, 20}}, 2)}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->type, 14);
    EXPECT_EQ(back[0]->column.countA, 2);
    // The record now starts with (0,0) and (0,20), one point from each written rail, and countA is
    // still 2.
    EXPECT_EQ(text(pointsOf(back[0])), "(0,0)(0,20)(10,0)(10,20)");
    // A column of three and two points comes back unchanged.
    back = readFile(writeList({element(11, {{0, 0}, {10, 0}, {20, 0}, {0, 20}, {10, 20}}, 3)}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->type, 11);
    EXPECT_EQ(text(pointsOf(back[0])), "(0,0)(10,0)(20,0)(0,20)(10,20)");
    EXPECT_EQ(back[0]->column.countA, 3);
    EXPECT_EQ(back[0]->column.countB, 2);
}

TEST_F(MachineCnd, ParametersMarksAndFlagsComeBack)
{
    OutlineRecord* chain = element(1, {{0, 0}, {50, 0}});
    chain->marks = kCndMarkColour | kCndMarkNine;
    chain->stitchLength = 250;
    // kCndFlagSwitch2 is left out, unlike in the chain before, so the flags must change between
    // the two elements.
    OutlineRecord* column = fullColumn({{0, 10}, {10, 10}, {0, 30}, {10, 30}}, 2,
                                       kCndFlagSwitch19 | kCndFlagUnderlay | kCndFlagSwitch11 | kCndFlagMode);
    column->marks = kCndMarkClose;
    // Kept aside because writeList frees the column before the comparison.
    uint16_t flags = column->flags;
    std::vector<OutlineRecord*> back = readFile(writeList({chain, column}));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->marks, kCndMarkColour | kCndMarkNine);
    EXPECT_EQ(back[0]->stitchLength, 250);
    EXPECT_EQ(back[1]->type, 11);
    // Marks belong to the element they stand before: the chain's colour mark and code 9 must not
    // carry over to the column.
    EXPECT_EQ(back[1]->marks, kCndMarkClose);
    EXPECT_EQ(back[1]->flags, flags);
    EXPECT_EQ(back[1]->stitchLength, 500);
    EXPECT_EQ(back[1]->column.spacing, 60);
    EXPECT_EQ(back[1]->column.maximum, 1270);
    EXPECT_EQ(back[1]->column.selector, 3);
    EXPECT_EQ(back[1]->column.pattern, 0x12345678);
    EXPECT_EQ(back[1]->column.underlayKind, 2);
    EXPECT_EQ(back[1]->column.underlayPercent, 80);
    EXPECT_EQ(back[1]->column.underlayLength, 300);
    EXPECT_EQ(back[1]->column.underlaySpacing, 250);
}

TEST_F(MachineCnd, ReaderPatterns)
{
    // Points are given with y upward, as in the file, and expected with y downward from the least
    // point. Points that end up in no element still count in the extent. The marker at (13,4)
    // raises the top to 4, so the chain points at y 0 come back at y 4, and in the last case the
    // skipped point at x 0 keeps the chain at x 5.
    struct Case {
        const char* what;
        Bytes file;
        std::vector<int> types;
        std::vector<std::string> points;
    } cases[] = {
        {"function records first set the parameters",
         join({functionRecord(20, 0, 400), pointRecord(1, 0, 0), pointRecord(1, 10, 0)}),
         {1},
         {"(0,0)(10,0)"}},
        {"a marker's distance is the stitch length; the next run chains on",
         join({pointRecord(1, 0, 0), pointRecord(1, 10, 0), pointRecord(3, 13, 4), pointRecord(1, 20, 0),
               functionRecord(10, 0, 0), pointRecord(1, 30, 0)}),
         {1, 1, 1},
         {"(0,4)", "(10,4)(20,4)", "(20,4)(30,4)"}},
        {"a curved column of alternating points",
         join({pointRecord(1, 0, 0), pointRecord(2, 0, 10), pointRecord(3, 5, 0), pointRecord(3, 5, 10),
               pointRecord(2, 10, 0), pointRecord(2, 10, 10)}),
         {13},
         {"(0,10)(5,10)(10,10)(0,0)(5,0)(10,0)"}},
        {"a kind-4 point ends the run and builds nothing",
         join({pointRecord(1, 0, 0), pointRecord(1, 5, 0), pointRecord(4, 9, 9), pointRecord(1, 20, 0)}),
         {1, 1},
         {"(0,9)", "(0,9)(20,9)"}},
        {"a continuation before any element is skipped",
         join({pointRecord(2, 0, 0), pointRecord(2, 5, 0), pointRecord(2, 9, 0), functionRecord(10, 0, 0),
               pointRecord(1, 0, 0), pointRecord(1, 1, 0)}),
         {1},
         {"(0,0)(1,0)"}},
        {"a continuation starts from the remembered points",
         join({pointRecord(1, 0, 0), pointRecord(2, 0, 10), pointRecord(2, 10, 0), pointRecord(2, 10, 10),
               functionRecord(10, 0, 0), pointRecord(2, 20, 0), pointRecord(2, 20, 10)}),
         {11, 11},
         {"(0,10)(10,10)(0,0)(10,0)", "(10,10)(20,10)(10,0)(20,0)"}},
        // After a chain, which leaves only its last point, a continuation starts from it twice.
        {"a continuation after a chain",
         join({pointRecord(1, 0, 0), pointRecord(1, 10, 0), functionRecord(10, 0, 0), pointRecord(2, 20, 0),
               pointRecord(2, 20, 10)}),
         {1, 11},
         {"(0,10)(10,10)", "(10,10)(20,10)(10,10)(20,0)"}},
        // The run before an unknown pattern is a chain; unknown points are passed over.
        {"points matching no pattern are passed over",
         join({pointRecord(3, 0, 0), pointRecord(1, 5, 0), pointRecord(2, 6, 0), pointRecord(1, 7, 0),
               pointRecord(4, 8, 0), pointRecord(3, 9, 0)}),
         {1},
         {"(5,0)"}},
    };
    // Types and points are compared as whole vectors, so an extra or a lost element fails the case
    // without any index running out of range.
    for (const Case& c : cases) {
        std::vector<OutlineRecord*> back = readFile(c.file);
        std::vector<int> types;
        std::vector<std::string> points;
        for (OutlineRecord* r : back) {
            types.push_back(r->type);
            points.push_back(text(pointsOf(r)));
        }
        EXPECT_EQ(types, c.types) << c.what;
        EXPECT_EQ(points, c.points) << c.what;
    }
    // The marker's distance, 5 units, made the stitch length 50.
    std::vector<OutlineRecord*> back = readFile(cases[1].file);
    ASSERT_EQ(back.size(), 3u);
    // The marker at (13,4) lies 3 across and 4 up from the point (10,0) before it, which gives a
    // distance of 5, stored as ten times that.
    EXPECT_EQ(back[1]->stitchLength, 50);
    back = readFile(cases[0].file);
    EXPECT_EQ(back[0]->stitchLength, 400);
}

TEST_F(MachineCnd, EachReadStartsAfresh)
{
    // A file that leaves parameters, switches, marks, an open fill and a half-sent packed value
    // behind gives the next file nothing of them.
    Bytes first = join({functionRecord(20, 0, 999), functionRecord(26, 0, 7 * 128 + 1),
                        functionRecord(45, 0, 0), functionRecord(7, 1, 5), functionRecord(24, 0, 0x0F0F),
                        pointRecord(1, 0, 0), pointRecord(1, 1, 0), functionRecord(21, 1, 0),
                        functionRecord(34, 127, 9), functionRecord(46, 0, 'A' * 128 + 127)});
    // This file must itself give an element, which readFile checks through its expected result of
    // 0. Otherwise the second read would follow a failed one and prove little about what a good
    // read leaves behind.
    readFile(first);
    Bytes second =
        join({pointRecord(1, 0, 0), pointRecord(2, 0, 10), pointRecord(2, 10, 0), pointRecord(2, 10, 10)});
    std::vector<OutlineRecord*> back = readFile(second);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->type, 11);
    EXPECT_EQ(back[0]->marks, 0);
    // The first file set switch 7, yet the underlay flag is gone and just the starting switch 2 is
    // left.
    EXPECT_EQ(back[0]->flags, kCndFlagSwitch2);
    EXPECT_EQ(back[0]->stitchLength, 382);
    EXPECT_EQ(back[0]->column.spacing, 42);
    EXPECT_EQ(back[0]->column.maximum, 1022);
    // With switch 7 on, the kind would be switch 16 plus 1 and so at least 1; 0 therefore means no
    // underlay.
    EXPECT_EQ(back[0]->column.underlayKind, 0);
}

TEST_F(MachineCnd, LongChainsSplit)
{
    Bytes file;
    // Rows of 2000 points keep both coordinates in range: the largest x is 1999, and 1999 x 6 =
    // 11994 fits 14 bits. A single row of 70000 would not fit.
    for (int i = 0; i < 70000; i++) {
        Bytes r = pointRecord(1, i % 2000, i / 2000);
        file.insert(file.end(), r.begin(), r.end());
    }
    std::vector<OutlineRecord*> back = readFile(file);
    ASSERT_EQ(back.size(), 2u);
    // 65535 is the largest value of the 16-bit count, so the reader has to start a new chain here.
    EXPECT_EQ(back[0]->chain.count, 65535);
    EXPECT_EQ(back[1]->chain.count, 70000 - 65535 + 1) << "the second chain starts where the first ended";
    // Index 65534 is the last point of the full chain. Repeating it at the start of the next one
    // leaves no gap, which is why the second count has the extra 1.
    EXPECT_EQ(recPoints(back[1])[0].x, recPoints(back[0])[65534].x);
}

TEST_F(MachineCnd, WhatTheWriterRefuses)
{
    struct Case {
        const char* what;
        OutlineRecord* record;
    };
    // Centring halves the width: 5462 gives 2731 on either side, and 2731 x 6 = 16386 is above
    // 16383. The 5460 used further down gives 2730 x 6 = 16380, which still fits.
    OutlineRecord* wide = element(1, {{0, 0}, {5462, 0}});
    OutlineRecord* maximum = element(11, {{0, 0}, {0, 10}, {10, 0}, {10, 10}}, 2);
    // Stored in tens this would be 150, and 7 bits end at 127.
    maximum->column.maximum = 1500;
    OutlineRecord* underlay = element(11, {{0, 0}, {0, 10}, {10, 0}, {10, 10}}, 2);
    // The underlay values belong to switch 7, so the flag must be set for the length to matter.
    underlay->flags |= kCndFlagUnderlay;
    underlay->column.underlayLength = 1500;
    OutlineRecord* length = element(1, {{0, 0}, {10, 0}});
    // Above 16383, the largest value a function record can carry.
    length->stitchLength = 20000;
    Case cases[] = {
        {"a coordinate beyond the file's 14 bits", wide},
        {"a maximum beyond 1270", maximum},
        {"an underlay length beyond 1270", underlay},
        {"a stitch length beyond 14 bits", length},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(writeList({c.record}, 1).empty()) << c.what;
    }
    // The widest design that fits: 5460 units, centred.
    EXPECT_FALSE(writeList({element(1, {{0, 0}, {5460, 0}})}).empty());
    EXPECT_TRUE(writeList({}, 1).empty()) << "nothing to write";
    CircNode* none = nullptr;
    // A count larger than the list must not make the writer walk a null list.
    EXPECT_EQ(cndWrite(path("x.cnd").c_str(), &none, 3), 1);
}

TEST_F(MachineCnd, WhatTheReaderRefuses)
{
    // A file must yield at least one element to count as read. The short record has four of its
    // five bytes; 0x80 and 0x85 carry kinds 0 and 5, which are neither points (1 to 4) nor
    // function records (7).
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"an empty file", {}},
        {"function records only", join({functionRecord(20, 0, 5), functionRecord(10, 0, 0)})},
        {"a short record", {0x81, 0x00, 0x00, 0x00}},
        {"records of no kind", join({Bytes{0x80, 1, 2, 3, 4}, Bytes{0x85, 1, 2, 3, 4}})},
    };
    for (const Case& c : cases) {
        readFile(c.file, 1);
        EXPECT_EQ(list, nullptr) << c.what;
        EXPECT_EQ(count, 0) << c.what;
    }
    // Both outputs start with junk, to show that cndRead overwrites them even when the file cannot
    // be opened. It must not follow or free the old pointer, which is no real address.
    CircNode* out = reinterpret_cast<CircNode*>(1);
    int n = 5;
    EXPECT_EQ(cndRead(path("missing.cnd").c_str(), &out, &n), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(n, 0);
}

TEST(MachineCndRecords, NewElements)
{
    for (int type : {1, 2, 11, 12, 13, 14, 21}) {
        OutlineRecord* r = recNewElement(type, 3);
        ASSERT_NE(r, nullptr) << type;
        EXPECT_EQ(r->type, type);
        EXPECT_EQ(r->marks, 0);
        // The last of the three points is looked at, so the zeroing must reach past the record to
        // the end of its block.
        EXPECT_EQ(recPoints(r)[2].x, 0);
        // Record and points are one block, so a single free releases both. The record was not put
        // in a list, so recListFree is not needed.
        free(r);
    }
    // These values sit right beside the valid types, where a range check that is off by one would
    // show.
    for (int type : {0, 3, 10, 15, 20, 22}) {
        EXPECT_EQ(recNewElement(type, 3), nullptr) << type;
    }
    EXPECT_EQ(recNewElement(1, -1), nullptr);
    CircNode* list = nullptr;
    EXPECT_EQ(recListAppend(&list, nullptr), 1);
    // An element without points is valid, while a count of -1 is refused.
    EXPECT_EQ(recListAppend(&list, recNewElement(1, 0)), 0);
    EXPECT_EQ(recListAppend(&list, recNewElement(2, 1)), 0);
    EXPECT_EQ(clistCount(&list), 2);
    // Appending keeps the order, so the head of the list is still the first record.
    EXPECT_EQ(((OutlineRecord*)list)->type, 1);
    recListFree(&list);
    EXPECT_EQ(list, nullptr);
}
