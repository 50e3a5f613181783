// Stitch-object records: every type's parameters through its record and back (the slots each type
// fills, the read-back rules of old versions and narrow slots), points and members, fill parts,
// patterns and outlines, lettering member links, and whole designs through the element data block
// with their links restored both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "elements/compound.h"
#include "elements/elementclasses.h"
#include "elements/plygon.h"
#include "files/eblk.h"
#include "files/stirecbytes.h"
#include "lettering/characters.h"
#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/letteringclasses.h"
#include "lettering/rows.h"
#include "machine/mbytes.h"
#include "ornaments/fillpattern.h"
#include "platform/random15.h"
#include "stitch_kinds_fixture.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"
#include "stitches/effects.h"
#include "stitches/stitchclasses.h"
#include "stitches/stitchrec.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// Shared set-up for the record tests. Classes are registered once for the suite, before the first
// object is made or read. The read context set by eblkSetReadContext outlives the call that set
// it, so TearDown resets it after each test; otherwise a version chosen in one test would decide
// how records are read in the next.
struct StitchRecordTest : ::testing::Test {
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
        letteringRegisterClasses();
    }
    void TearDown() override { eblkResetReadContext(); }
};

// Gives the record a stitch object writes as a byte vector, or an empty vector when nothing is
// written. A null elements list is the default; links to outlines are numbered by their place in
// that list, so tests about links pass the list the object's outlines are in.
Bytes recordBytes(CStitch* s, CDudList* elements = nullptr)
{
    uint8_t* raw = stiRecWrite(s, elements);
    if (!raw)
        return Bytes();
    // The record carries its total size as a 32-bit value at byte 2, so the copy needs no length
    // from the writer. The raw buffer is released with std::free, not delete.
    Bytes b(raw, raw + eblkGet32(raw + 2));
    std::free(raw);
    return b;
}

// Gives the object n points with distinct places and codes, ending with a trim, and its ends,
// colour and layer.
template <typename T> T* withPoints(T* s, int n = 4, int colour = 3)
{
    CPointD* k = new CPointD[n];
    // With n = 4 the points are (0, 1), (1.5, 1.25), (3, 1.5) and (4.5, 1.75). Such multiples of
    // 0.25 are exact in 32-bit floats, the form points are stored in, so a round trip can be
    // compared for equality.
    for (int i = 0; i < n; i++)
        k[i] = CPointD(1.5 * i, 0.25 * i + 1);
    s->SetKnots(n, k);
    // Attributes are set by point index, so the points must be in place first. With n = 1 the only
    // point gets the trim code.
    for (int i = 0; i < n; i++)
        s->SetAttribute(i, i == n - 1 ? DWORD(STI_CODE_TRIM) : DWORD(0x01));
    // The entry and exit lie away from the first and last points, so a reader that took them from
    // the points instead of the stored fields would be noticed.
    s->Entry().SetPoint(CPointD(-1, -2));
    s->Exit().SetPoint(CPointD(7, 8));
    s->SetColor(colour);
    s->SetLayer(2);
    return s;
}

// A zigzag whose y alternates between 0 and 5: outline(10) has the knots (10, 0), (11, 5) and (12,
// 0). Different x values keep outlines apart when they are compared after reading.
CPly* outline(double x, int knotsCount = 3)
{
    CPointD* k = new CPointD[knotsCount];
    for (int i = 0; i < knotsCount; i++)
        k[i] = CPointD(x + i, i % 2 ? 5 : 0);
    return new CPly(k, knotsCount);
}

CDudList* motifList()
{
    CDudList* list = new CDudList;
    list->AddTail(outline(0));
    list->AddTail(outline(3, 2)); // a stroke of two knots is kept
    return list;
}

// The spacing, width and height are sums of powers of two, so they survive storage in a narrower
// number unchanged.
CFillPattern* pattern()
{
    CFillPattern* p = new CFillPattern;
    PatternRecord* rows = patternNew("dots", 0, 2.5f, 20, 3);
    p->SetNeedleLines(rows);
    p->m_dSpacing = 0.25;
    p->m_dWidth = 2;
    p->m_dHeight = 0.75;
    p->SetName("dots");
    return p;
}

// An object of every type with a parameter block, ready to be written (points, members, motifs).
struct TypeCase {
    int type;
    // Makes a new object at each call, which the caller deletes or hands to a list.
    std::function<CStitch*()> make;
    std::set<int> slots; // parameter block slots the type fills
    uint32_t flags;      // flag bits beside flag byte and end mode
};

// Maker for the types that carry their own points: four points from withPoints, no members and no
// motifs.
template <typename T> std::function<CStitch*()> plain()
{
    return [] { return withPoints(new T); };
}

// Maker for the lettering types, whose points are in their members. The one manual member matters:
// a lettering object with an empty member group writes only the 129-byte placeholder, and the
// tests on parameters would have no block to look at.
template <typename T> std::function<CStitch*()> lettering()
{
    return [] {
        T* s = new T;
        CEleGroup* group = s->NewMemberGroup();
        group->AddMember(withPoints(new CStitch_Manual_Normal));
        return s;
    };
}

// Slots are named by their byte offset in the 103-byte parameter block. These are the ones several
// fill types have in common; each table row adds its own with operator+.
const std::set<int> kFillBase = {18, 22, 30};
const std::set<int> kRadialBase = {18, 30, 42, 46};

// The left set is taken by value, so adding slots to a base set leaves the shared constant as it
// was.
std::set<int> operator+(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// One row for each type that writes a parameter block. The order counts: other tests take the
// motif fill as everyType()[28] and the motif line as everyType()[29], so a row inserted before
// them shifts both. New rows belong at the end.
std::vector<TypeCase> everyType()
{
    return {
        {1001, plain<CStitch_Manual_Normal>(), {18}, 0},
        {1002, plain<CStitch_Manual_Jump>(), {18}, 0},
        {1011, plain<CStitch_Fill_Fill>(), kFillBase + std::set<int>{24, 38, 42, 46, 50, 54, 55, 59, 63},
         0x100000 | 0x8000 | 0x400},
        {1012, plain<CStitch_Fill_FillBleeds>(), kFillBase + std::set<int>{24, 38, 42, 46, 50, 67, 69},
         0x100000 | 0x8000 | 0x20000},
        {1013, plain<CStitch_Fill_Column>(), kFillBase + std::set<int>{42, 46, 50, 54, 55, 59, 63},
         0x100000 | 0x8000 | 0x200},
        {1014, plain<CStitch_Fill_ColumnBleeds>(), kFillBase + std::set<int>{67, 69}, 0x100000 | 0x20000},
        {1015, plain<CStitch_Fill_PatternFill>(), kFillBase + std::set<int>{42, 46, 50, 54, 55, 59, 63},
         0x100000 | 0x8000 | 0x400},
        {1017, plain<CStitch_Fill_Melco>(), kFillBase, 0x100000},
        {1084, plain<CStitch_Special_Gradual>(), {18, 22, 24, 26, 30, 38, 42, 46, 50}, 0x8000 | 0x400},
        {1031, plain<CStitch_Radial_Line>(), kRadialBase + std::set<int>{26, 34, 54, 55, 59, 63, 71},
         0x8000 | 0x800 | 0x1000 | 0x8 | 0x10 | 0x20 | 0x40},
        {1032, plain<CStitch_Radial_2Lines>(), kRadialBase + std::set<int>{24, 26, 38, 54, 55, 59, 63},
         0x8000 | 0x800 | 0x80 | 0x100 | 0x10 | 0x20 | 0x40},
        {1033, plain<CStitch_Radial_BleedsFill>(), kRadialBase + std::set<int>{24, 38, 67, 69},
         0x8000 | 0x800 | 0x20000},
        {1034, plain<CStitch_Radial_BleedsSatin>(), kRadialBase + std::set<int>{26, 67, 69},
         0x8000 | 0x800 | 0x20000 | 0x10 | 0x20},
        {1035, plain<CStitch_Radial_PatternFill>(), kRadialBase + std::set<int>{54, 55, 59, 63},
         0x8000 | 0x800},
        {1051, plain<CStitch_Line_Walk>(), {18, 30}, 0x1000},
        {1052, plain<CStitch_Line_Double>(), {18, 30, 71}, 0x1000},
        {1053, plain<CStitch_Line_Bean>(), {18, 30, 71}, 0x1000},
        {1054, plain<CStitch_Line_EType>(), {18, 30, 34, 71}, 0x2000 | 0x4000},
        {1069, lettering<CStitch_Font_Motif_Line>(), {55}, 0x4000},
        {1071,
         lettering<CStitch_Font_Radial>(),
         {18, 26, 30, 34, 42, 46, 54, 55, 59, 63},
         0x8000 | 0x100 | 0x20 | 0x800},
        {1072,
         lettering<CStitch_Font_Fill>(),
         {18, 22, 24, 30, 34, 38, 42, 46, 50, 54, 55, 59, 63, 71},
         0x8000},
        {1073, lettering<CStitch_Font_Column>(), {18, 22, 30, 34, 54, 55, 59, 63, 71}, 0x200},
        {1074,
         lettering<CStitch_Font_FillBleeds>(),
         {18, 22, 24, 30, 38, 42, 46, 50, 67, 69},
         0x8000 | 0x20000},
        {1075, lettering<CStitch_Font_ColumnBleeds>(), {18, 22, 30, 67, 69}, 0x20000},
        {1076,
         lettering<CStitch_Font_Line>(),
         {18, 26, 30, 34, 42, 46, 54, 55, 59, 63, 71, 73},
         0x8000 | 0x20 | 0x8 | 0x10 | 0x40 | 0x1000 | 0x2000 | 0x4000},
        {1077,
         lettering<CStitch_Font_Fill_Pattern>(),
         {18, 22, 30, 42, 46, 50, 54, 55, 59, 63},
         0x8000 | 0x400},
        {1078, lettering<CStitch_Font_Motif_Fill>(), {22, 42, 46, 54, 55, 59}, 0},
        {1079,
         lettering<CStitch_Font_Gradual_Fill>(),
         {18, 22, 24, 26, 30, 38, 42, 46, 50, 73},
         0x8000 | 0x400},
        {1016,
         [] {
             // A motif type is refused on reading when its sub-record does not count, so its maker
             // must supply motif elements besides the points.
             CStitch_Fill_Motif* s = withPoints(new CStitch_Fill_Motif);
             s->SetMotifElements(motifList());
             return s;
         },
         {22},
         0},
        {1055,
         [] {
             CStitch_Line_Motif* s = withPoints(new CStitch_Line_Motif);
             s->SetMotifElements(motifList());
             return s;
         },
         {30},
         0x4000},
        {1081, plain<CStitch_Special_Cross>(), {18, 22, 30}, 0},
        {1083, plain<CStitch_Special_Contour>(), {10, 14, 30}, 0},
        {1085, plain<CStitch_Special_Parallel>(), {18, 30, 71}, 0},
        {1088, plain<CStitch_Special_FrmMv>(), {30}, 0},
    };
}

// The slots of the table rows taken together, in ascending order. Their distances bound their
// widths: 42 to 46 leaves four bytes, 24 to 26 two, and 54 to 55 a single one. A slot used by a
// new type must be added here too, or EveryTypeFillsItsSlots will not look at it.
const int kSlots[] = {10, 14, 18, 22, 24, 26, 30, 34, 38, 42, 46, 50, 54, 55, 59, 63, 67, 69, 71, 73};

} // namespace

TEST_F(StitchRecordTest, EveryTypeRoundTripsItsRecord)
{
    for (const TypeCase& c : everyType()) {
        CStitch* s = c.make();
        // The flag and end mode are moved off zero so that the comparison after reading shows they
        // were really stored.
        s->SetStitchLengthFlag(1);
        s->SetEndMode(1);
        Bytes first = recordBytes(s);
        // A record of exactly 129 bytes is a bare header, the placeholder of an empty object.
        // Anything longer has blocks behind it.
        ASSERT_GT(first.size(), 129u) << c.type;
        EXPECT_EQ(eblkGet32(&first[14]), uint32_t(c.type));
        CStitch* back = stiRecRead(first.data(), first.size());
        ASSERT_NE(back, nullptr) << c.type;
        EXPECT_EQ(back->GetRuntimeClass(), s->GetRuntimeClass()) << c.type;
        EXPECT_EQ(back->GetStitchLengthFlag(), 1) << c.type;
        EXPECT_EQ(back->GetEndMode(), 1) << c.type;
        EXPECT_EQ(back->GetLayer(), s->GetLayer()) << c.type;
        // What was read writes the same record again (a frame move once it is in its normal form).
        Bytes second = recordBytes(back);
        // The frame move made here has four points without the frame codes, which reading brings
        // into the current form. Its second record therefore differs from the first, and the
        // stable form is checked by the third one below.
        if (c.type != STI_SPECIAL_FRAMEMOVE) {
            EXPECT_EQ(second, first) << c.type;
        }
        // A second read and write must change nothing for any type, the frame move included: what
        // reading normalizes has to be settled after one pass.
        CStitch* again = stiRecRead(second.data(), second.size());
        ASSERT_NE(again, nullptr) << c.type;
        EXPECT_EQ(recordBytes(again), second) << c.type;
        delete again;
        delete back;
        delete s;
    }
}

TEST_F(StitchRecordTest, EveryTypeFillsItsSlots)
{
    for (const TypeCase& c : everyType()) {
        CStitch* s = c.make();
        Bytes record = recordBytes(s);
        delete s;
        // The parameter block follows the 129-byte header and takes 103 bytes. Writing into the
        // slots below needs the whole block to be there.
        ASSERT_GT(record.size(), 129u + 103) << c.type;
        // Every slot and flag of the stored block set; reading keeps those the type uses.
        uint8_t* params = &record[129];
        // Each slot gets a nonzero value derived from its own offset: slot 18 holds 18.5, slot 54
        // holds 54. The half is left out where a whole number is kept. Zero after reading and
        // writing can then only mean that the type does not use the slot.
        for (int at : kSlots)
            stiSlotPut(params, at, at == 54 || stiSlotIsInt(at) ? at : at + 0.5);
        // With every bit on, the flags that come back are the ones the type really reads and
        // writes.
        stiParamsSetFlags(params, 0xFFFFFFFFu);
        CStitch* back = stiRecRead(record.data(), record.size());
        ASSERT_NE(back, nullptr) << c.type;
        uint8_t* again = stiParamsWrite(back);
        ASSERT_NE(again, nullptr);
        // Only zero or nonzero counts here, because range rules may replace a value on the way.
        // Gradient direction 6, for example, is read as 2, which still shows the slot as used.
        std::set<int> filled;
        for (int at : kSlots)
            if (stiSlotGet(again, at) != 0)
                filled.insert(at);
        EXPECT_EQ(filled, c.slots) << c.type;
        // The pair 0x1 and 0x4 is common to every type and left out of the table. It is the same
        // pair that flag byte 1 with end mode 2 stores in WalkRecordMatchesTheTables.
        EXPECT_EQ(stiParamsFlags(again), c.flags | 0x1 | 0x4) << c.type;
        std::free(again);
        delete back;
    }
}

TEST_F(StitchRecordTest, ReadBackRules)
{
    // One rule per row: make an object, write it, let store change the raw bytes, read the record
    // as if its block had the given version, then check the field. The change is made in the bytes
    // because an object could not hold many of these values.
    struct Case {
        const char* what;
        int version;
        std::function<CStitch*()> make;
        // Works on the record in place. The second pointer is null when the record has no
        // sub-record, so only rows for types that write one may use it.
        std::function<void(uint8_t* params, uint8_t* sub)> store;
        std::function<void(CStitch*)> check;
    } cases[] = {
        {"16-bit slot keeps its low bits", 272, plain<CStitch_Fill_Fill>(),
         [](uint8_t* p, uint8_t*) {
             // Slot 24 is 16 bits wide, so 70000 - 65536 = 4464 is left. Slot 54 is one byte wide,
             // so 300 - 256 = 44 is left. Slot 42 is a float, and 0.1 comes back as the nearest
             // float widened to double, not as the double 0.1.
             stiSlotPut(p, 24, 70000);
             stiSlotPut(p, 54, 300);
             stiSlotPut(p, 42, 0.1);
         },
         [](CStitch* s) {
             auto* f = static_cast<CStitch_Fill_Fill*>(s);
             EXPECT_EQ(f->Divisions, 4464);
             EXPECT_EQ(f->UnderlayMode, 44);
             EXPECT_EQ(f->AdjustPercent, double(0.1f));
         }},
        {"int in a float slot", 272, plain<CStitch_Special_Gradual>(),
         [](uint8_t* p, uint8_t*) { stiSlotPut(p, 50, 7.9); },
         [](CStitch* s) { EXPECT_EQ(static_cast<CStitch_Special_Gradual*>(s)->ExtraPercent, 7); }},
        {"ratio from slot 38 up to version 258", 258, plain<CStitch_Radial_Line>(),
         [](uint8_t* p, uint8_t*) {
             // Both possible places are filled with different values so that the result tells
             // which was read. At version 258 it is slot 38, cut from 3.9 to 3.
             stiSlotPut(p, 38, 3.9);
             stiSlotPut(p, 71, 44);
         },
         [](CStitch* s) { EXPECT_EQ(static_cast<CStitch_Radial_Line*>(s)->Ratio, 3); }},
        {"ratio from slot 71 from version 259", 259, plain<CStitch_Radial_Line>(),
         [](uint8_t* p, uint8_t*) {
             // The same bytes as in the row before, read one version later: now slot 71 counts and
             // gives 44. The two rows together pin the boundary between 258 and 259.
             stiSlotPut(p, 38, 3.9);
             stiSlotPut(p, 71, 44);
         },
         [](CStitch* s) { EXPECT_EQ(static_cast<CStitch_Radial_Line*>(s)->Ratio, 44); }},
        {"end at exit before version 261", 260, plain<CStitch_Fill_Fill>(),
         [](uint8_t* p, uint8_t*) { stiParamsSetFlags(p, 0); },
         [](CStitch* s) { EXPECT_EQ(static_cast<CStitch_Fill*>(s)->EndAtExit, 1); }},
        {"border count 50 up to version 258", 258, lettering<CStitch_Font_Fill>(),
         [](uint8_t* p, uint8_t*) { stiSlotPut(p, 71, 80); },
         [](CStitch* s) { EXPECT_EQ(static_cast<CStitch_Font_Fill*>(s)->BorderRatioPercent, 50); }},
        {"gradient direction 6 reads 2", 272, lettering<CStitch_Font_Gradual_Fill>(),
         [](uint8_t* p, uint8_t*) { stiSlotPut(p, 73, 6); },
         [](CStitch* s) { EXPECT_EQ(static_cast<CStitch_Font_Gradual_Fill*>(s)->GradientDirection, 2); }},
        {"gradient direction 0 stays 0", 272, lettering<CStitch_Font_Gradual_Fill>(),
         [](uint8_t* p, uint8_t*) { stiSlotPut(p, 73, 0); },
         [](CStitch* s) { EXPECT_EQ(static_cast<CStitch_Font_Gradual_Fill*>(s)->GradientDirection, 0); }},
        {"motif arrangement 5 reads 2", 272, lettering<CStitch_Font_Motif_Fill>(),
         [](uint8_t* p, uint8_t*) { stiSlotPut(p, 54, 5); },
         [](CStitch* s) { EXPECT_EQ(static_cast<CStitch_Font_Motif_Fill*>(s)->MotifArrangement, 2); }},
        {"contour mode 12 reads 2, flag 7 reads 1", 272, plain<CStitch_Special_Contour>(),
         [](uint8_t*, uint8_t* sub) {
             // Bytes 15 and 16 of the contour's sub-record are its mode and flag. A mode of 12 is
             // out of range and falls back to 2, while any such nonzero flag as 7 is reduced to 1.
             sub[15] = 12;
             sub[16] = 7;
         },
         [](CStitch* s) {
             EXPECT_EQ(static_cast<CStitch_Special_Contour*>(s)->Mode, 2);
             EXPECT_EQ(static_cast<CStitch_Special_Contour*>(s)->Flag, 1);
         }},
        {"underlay percent of 1077 read whole", 272, lettering<CStitch_Font_Fill_Pattern>(),
         [](uint8_t* p, uint8_t*) { stiSlotPut(p, 59, 2.75); },
         [](CStitch* s) { EXPECT_EQ(static_cast<CStitch_Font_Fill_Pattern*>(s)->UnderlayPercent, 2.0); }},
        {"bleed mode -1 stores no flag", 272,
         [] {
             // Direction -1 has neither of the two bits in 0x30000. The store step of this row
             // changes nothing; it checks that the writer left both bits clear, and the check step
             // that their absence is read as -1 again.
             auto* s = withPoints(new CStitch_Fill_FillBleeds);
             s->BleedDirection = -1;
             return s;
         },
         [](uint8_t* p, uint8_t*) { EXPECT_EQ(stiParamsFlags(p) & 0x30000, 0u); },
         [](CStitch* s) { EXPECT_EQ(static_cast<CStitch_Fill_FillBleeds*>(s)->BleedDirection, -1); }},
        {"not a number becomes 0", 272, plain<CStitch_Line_Walk>(),
         [](uint8_t* p, uint8_t*) { mbytesPut32(p + 18, 0x7FC00000); },
         [](CStitch* s) { EXPECT_EQ(static_cast<CStitch_Line*>(s)->StitchLength, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CStitch* s = c.make();
        Bytes record = recordBytes(s);
        delete s;
        ASSERT_GT(record.size(), 129u + 103);
        // Byte 27 of the header holds the sub-record's size, 0 when there is none. The sub-record
        // starts right after the parameter block, at 129 + 103.
        uint32_t subSize = eblkGet32(&record[27]);
        c.store(&record[129], subSize ? &record[129 + 103] : nullptr);
        // The version belongs to the enclosing block, not to the record, so it is handed over
        // through the read context. It is reset straight after the read, before the assertion that
        // could leave the test.
        eblkSetReadContext(int16_t(c.version), 1);
        CStitch* back = stiRecRead(record.data(), record.size());
        eblkResetReadContext();
        ASSERT_NE(back, nullptr);
        c.check(back);
        delete back;
    }
}

TEST_F(StitchRecordTest, LetteringBorderDefaultsWithoutSubRecord)
{
    CStitch* s = lettering<CStitch_Font_Fill>()();
    // A width of 9 differs from the default of 1.0 expected below, so a sub-record that was still
    // read would show.
    static_cast<CStitch_Font_Fill*>(s)->BorderWidth = 9;
    Bytes record = recordBytes(s);
    delete s;
    // The sub-record's own size no longer agrees with the header's: it does not count.
    mbytesPut32(&record[129 + 103 + 2], 46);
    CStitch* back = stiRecRead(record.data(), record.size());
    ASSERT_NE(back, nullptr);
    auto* fill = static_cast<CStitch_Font_Fill*>(back);
    EXPECT_EQ(fill->BorderType, 0);
    EXPECT_EQ(fill->BorderWidth, 1.0);
    EXPECT_EQ(fill->BorderStitchLength, 3.5);
    EXPECT_EQ(fill->BorderSpacing, 0.25);
    delete back;
}

TEST_F(StitchRecordTest, TypesThatNeedTheirSubRecord)
{
    struct Case {
        const char* what;
        std::function<CStitch*()> make;
        // True when the object is still read without its sub-record, false when the whole record
        // is refused.
        bool kept;
    } cases[] = {
        {"motif fill", everyType()[28].make, false},
        {"motif line", everyType()[29].make, false},
        {"rails fill", plain<CStitch_Fill_Melco>(), false},
        {"contour", plain<CStitch_Special_Contour>(), false},
        {"pattern fill stays without pattern", plain<CStitch_Fill_PatternFill>(), true},
    };
    for (const Case& c : cases) {
        CStitch* s = c.make();
        // The plain maker gives no pattern. Without one there would be no sub-record to spoil, and
        // the size check below would stop the test.
        if (s->GetType() == STI_FILL_PATTERNFILL)
            static_cast<CStitch_Fill_PatternFill*>(s)->SetFillPattern(pattern());
        Bytes record = recordBytes(s);
        delete s;
        ASSERT_NE(eblkGet32(&record[27]), 0u) << c.what;
        record[129 + 103] = 84; // the sub-record's kind is wrong
        CStitch* back = stiRecRead(record.data(), record.size());
        EXPECT_EQ(back != nullptr, c.kept) << c.what;
        if (back && back->GetType() == STI_FILL_PATTERNFILL) {
            // The fill itself is kept with its points and parameters; only the pattern is lost.
            EXPECT_EQ(static_cast<CStitch_Fill_PatternFill*>(back)->GetFillPattern(), nullptr);
        }
        delete back;
    }
}

TEST_F(StitchRecordTest, PointsAndAttributes)
{
    CStitch_Fill_Fill* s = withPoints(new CStitch_Fill_Fill, 20);
    // Bit 28 is put on the first 12 of 20 points, so the expected words below differ on either
    // side of that border.
    for (int i = 0; i < 12; i++)
        s->SetAttribute(i, s->GetAttribute(i) | 0x10000000);
    // Adds bits 27 and 31 to a point outside that group. Neither is expected back; only the code
    // 0x2B stays.
    s->SetAttribute(13, 0x2B | 0x08000000 | 0x80000000);
    CPointD* k = s->GetKnotArray();
    // Neither coordinate is exact in 32 bits, which makes the narrowing of stored points visible.
    k[5] = CPointD(123.456789, -0.1);
    Bytes record = recordBytes(s);
    CStitch* back = stiRecRead(record.data(), record.size());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->CPly::GetKnotCount(), 20);
    for (int i = 0; i < 20; i++) {
        // Point 0 is expected as 0x10000001, point 13 as plain 0x2B and point 19 as the bare trim
        // code.
        DWORD expected = (s->GetAttribute(i) & 0xFF) | (i < 12 ? 0x10000000 : 0);
        EXPECT_EQ(back->GetAttribute(i), expected) << i;
    }
    // Coordinates are stored as 32-bit floats, so the expected value takes the same way: rounded
    // to float, then widened to double.
    EXPECT_EQ(back->GetKnotArray()[5].x, double(float(123.456789)));
    EXPECT_EQ(back->Entry().GetPoint().x, -1);
    EXPECT_EQ(back->Exit().GetPoint().y, 8);
    EXPECT_EQ(back->GetColor(), 3u);
    delete back;
    delete s;
}

TEST_F(StitchRecordTest, RadialGuidePairs)
{
    CStitch_Radial_2Lines* s = withPoints(new CStitch_Radial_2Lines);
    CDudList* guides = new CDudList;
    for (int i = 0; i < 4; i++) {
        CGuideLine* g = new CGuideLine(CPointD(0, 0), CPointD(1, 1));
        // Steps of an eighth are exact in binary. The pair at index 3 is 0.375 and 0.625, which
        // the test compares for equality; reading it at index 3 also checks that the order is
        // kept.
        g->m_dFirstParam = 0.125 * i;
        g->m_dSecondParam = 1 - 0.125 * i;
        guides->AddTail(g);
    }
    s->SetGuideLines(guides);
    Bytes record = recordBytes(s);
    delete s;
    CStitch* back = stiRecRead(record.data(), record.size());
    ASSERT_NE(back, nullptr);
    CDudList* read = static_cast<CStitch_Radial*>(back)->GetGuideLines();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetCount(), 4);
    EXPECT_EQ(static_cast<CGuideLine*>(read->GetAtIndex(3))->m_dFirstParam, 0.375);
    EXPECT_EQ(static_cast<CGuideLine*>(read->GetAtIndex(3))->m_dSecondParam, 0.625);
    delete back;
}

TEST_F(StitchRecordTest, MembersOfMotifAndLettering)
{
    // A motif fill of two colours, as its generation leaves it: one plain member a colour, the
    // first starting at the fill's entry, the last ending at its exit. Two blocks, read back as
    // the same members; the fill keeps its entry and exit, and its colour, the one it ends in
    // (its last member's: it has no byte of its own).
    CStitch_Fill_Motif* motif = withPoints(new CStitch_Fill_Motif, 4, 6);
    motif->SetMotifElements(motifList());
    // The fill's own points are dropped so that the stitches are in the members alone. The
    // qualified call acts on this object's own knots.
    motif->CPly::SetKnots(0, nullptr);
    CEleGroup* group = motif->NewMemberGroup();
    group->AddMember(withPoints(new CStitch, 3, 3));
    group->AddMember(withPoints(new CStitch, 5, 6));
    motif->Entry().SetPoint(CPointD(-1, -2));
    // The inner ends sit on the members' own points: (3, 1.5) is the third point of the first
    // member and (0, 1) the first point of the second. The outer ends, (-1, -2) and (7, 8), belong
    // to the fill as a whole.
    static_cast<CStitch*>(group->GetMemberList()->GetHead())->Exit().SetPoint(CPointD(3, 1.5));
    static_cast<CStitch*>(group->GetMemberList()->GetTail())->Entry().SetPoint(CPointD(0, 1));
    motif->Exit().SetPoint(CPointD(7, 8));
    Bytes record = recordBytes(motif);
    delete motif;
    // Byte 39 of the header counts the blocks in the points section, here one for each member.
    EXPECT_EQ(eblkGet32(&record[39]), 2u);
    CStitch* back = stiRecRead(record.data(), record.size());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetMemberList(), nullptr);
    ASSERT_EQ(back->GetMemberList()->GetCount(), 2);
    EXPECT_EQ(back->GetColor(), 6u);
    EXPECT_EQ(back->Entry().GetPoint().x, -1);
    EXPECT_EQ(back->Entry().GetPoint().y, -2);
    EXPECT_EQ(back->Exit().GetPoint().x, 7);
    EXPECT_EQ(back->Exit().GetPoint().y, 8);
    const UINT memberColours[] = {3, 6};
    for (int i = 0; i < 2; i++) {
        CStitch* member = static_cast<CStitch*>(back->GetMemberList()->GetAtIndex(i));
        EXPECT_EQ(member->GetRuntimeClass(), RUNTIME_CLASS(CStitch)) << i;
        EXPECT_EQ(member->GetColor(), memberColours[i]) << i;
    }
    EXPECT_EQ(static_cast<CStitch*>(back->GetMemberList()->GetTail())->Entry().GetPoint().y, 1);
    ASSERT_NE(static_cast<CStitch_Fill_Motif*>(back)->GetMotifElements(), nullptr);
    EXPECT_EQ(static_cast<CStitch_Fill_Motif*>(back)->GetMotifElements()->GetCount(), 2);
    delete back;

    // A lettering fill of three members of the classes it accepts; the lettering takes its ends
    // and colour from the first block.
    CStitch_Font_Fill* font = new CStitch_Font_Fill;
    // Two different lengths, because the members read back take theirs from the lettering object:
    // the fill and the manual member are expected with 2.25, the border walk with 4.5.
    font->StitchLength = 2.25;
    font->BorderStitchLength = 4.5;
    CEleGroup* members = font->NewMemberGroup();
    members->AddMember(withPoints(new CStitch_Fill_Fill, 4, 9));
    members->AddMember(withPoints(new CStitch_Line_Walk, 3, 10));
    members->AddMember(withPoints(new CStitch_Manual_Normal, 2, 11));
    record = recordBytes(font);
    EXPECT_EQ(eblkGet32(&record[39]), 3u);
    back = stiRecRead(record.data(), record.size());
    ASSERT_NE(back, nullptr);
    CDudList* list = back->GetMemberList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(back->GetColor(), 9u);
    auto* fill = static_cast<CStitch_Fill_Fill*>(list->GetAtIndex(0));
    auto* walk = static_cast<CStitch_Line_Walk*>(list->GetAtIndex(1));
    auto* manual = static_cast<CStitch_Manual*>(list->GetAtIndex(2));
    // The static_casts above check nothing. These assertions prove the classes before any field of
    // the derived types is read.
    ASSERT_TRUE(fill->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Fill)));
    ASSERT_TRUE(walk->IsKindOf(RUNTIME_CLASS(CStitch_Line_Walk)));
    ASSERT_TRUE(manual->IsKindOf(RUNTIME_CLASS(CStitch_Manual_Normal)));
    EXPECT_EQ(fill->StitchLength, 2.25); // same slots
    EXPECT_EQ(walk->StitchLength, 4.5);  // border
    // The walk comes back marked as a border by kind bit 0x8000.
    EXPECT_NE(walk->GetKind() & 0x8000, 0);
    EXPECT_EQ(manual->GetManualLength(), 2.25);
    EXPECT_EQ(walk->GetColor(), 10u);
    EXPECT_EQ(walk->CPly::GetKnotCount(), 3);
    // Reading a record alone binds no outlines. That happens in stiRecAfterParse, once the
    // lettering object is attached to its row.
    EXPECT_EQ(walk->GetAttachedList(), nullptr);
    delete back;

    // A member without points makes the object a placeholder, which readers skip.
    static_cast<CStitch*>(members->GetMemberList()->GetAtIndex(1))->CPly::SetKnots(0, nullptr);
    record = recordBytes(font);
    ASSERT_EQ(record.size(), 129u);
    EXPECT_EQ(eblkGet32(&record[10]), 0u);
    EXPECT_EQ(stiRecRead(record.data(), record.size()), nullptr);
    delete font;
}

// The stored attribute words keep their low byte only: the tie-off points (bit 27) and a manual
// line's corners (bit 29) are marked again from the points as the generation marks them, with a
// closing trim on a point of its own (end mode 1) or on the last tie-off point (end mode 2).
TEST_F(StitchRecordTest, TieOffsAndCornersComeBackAsGenerated)
{
    // Straight runs, a right-angled turn at (4, 0) and a half turn of 45 degrees at (4, 4), so
    // corner marking has both plain points and turns to tell apart.
    const std::vector<CPointD> line = {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {6, 6}, {8, 8}};
    auto knots = [&]() {
        // A fresh array for each object, since the loops below make twelve objects from the same
        // line.
        CPointD* k = new CPointD[line.size()];
        std::copy(line.begin(), line.end(), k);
        return k;
    };
    for (int endMode : {0, 1, 2}) {
        for (bool trim : {false, true}) {
            for (bool manual : {true, false}) {
                SCOPED_TRACE(::testing::Message() << "end mode " << endMode << (trim ? " trimmed" : "")
                                                  << (manual ? " manual line" : " walk"));
                CStitch* s = manual
                                 ? static_cast<CStitch*>(new CStitch_Manual_Normal(knots(), int(line.size())))
                                 : static_cast<CStitch*>(new CStitch_Line_Walk);
                if (!manual) {
                    s->SetKnots(int(line.size()), knots());
                    // The empty parentheses set the words to zero. Without them the codes would be
                    // indeterminate and the comparison after reading meaningless.
                    s->SetAttributes(new DWORD[line.size()](), int(line.size()));
                } else {
                    // Corners are marked before the tie-offs are added, while the points are still
                    // the seven of the line.
                    static_cast<CStitch_Manual*>(s)->MarkCorners();
                }
                s->SetEndMode(endMode);
                if (trim)
                    s->SetKind(s->GetKind() | ELEKIND_TRIM);
                // The qualified call runs the base class step only. A virtual call would run the
                // type's own generation instead of keeping the points given above.
                s->CStitch::Generate();
                // In end mode 2 the trim goes on a tie-off point, so it can only be added once
                // Generate has made the tie-offs.
                if (trim && endMode == 2)
                    s->AddEndTrim();
                Bytes record = recordBytes(s);
                CStitch* back = stiRecRead(record.data(), record.size());
                ASSERT_NE(back, nullptr);
                ASSERT_EQ(back->CPly::GetKnotCount(), s->CPly::GetKnotCount());
                bool tieOffs = false;
                for (int i = 0; i < s->CPly::GetKnotCount(); i++) {
                    tieOffs = tieOffs || (s->GetAttribute(i) & STI_ATTR_TIEOFF) != 0;
                    // Bit 28 may be set by reading, so it is masked out. Every other bit, tie-off
                    // and corner marks included, must equal what generation left.
                    EXPECT_EQ(back->GetAttribute(i) & ~DWORD(0x10000000), s->GetAttribute(i)) << i;
                }
                // End mode 0 gives no tie-offs, mode 1 gives them with or without a trim, and mode
                // 2 only together with a trim. The check guards against comparing two objects that
                // both lack them.
                EXPECT_EQ(tieOffs, endMode == 1 || (endMode == 2 && trim));
                delete back;
                delete s;
            }
        }
    }
}

TEST_F(StitchRecordTest, EmptyObjectsArePlaceholders)
{
    // Three ways to have nothing to store. The last has points, but its type has no parameter
    // block, and that alone reduces the record to its header.
    struct Case {
        const char* what;
        std::function<CStitch*()> make;
    } cases[] = {
        {"no points", [] { return new CStitch_Line_Walk; }},
        {"empty member group",
         [] {
             CStitch* s = new CStitch_Font_Fill;
             s->NewMemberGroup();
             return s;
         }},
        {"type without parameter block", [] { return withPoints(new CStitch_Special_MultiPattern); }},
    };
    for (const Case& c : cases) {
        CStitch* s = c.make();
        Bytes record = recordBytes(s);
        EXPECT_EQ(record.size(), 129u) << c.what;
        delete s;
    }
    CElePoint point;
    // An element that is no stitch object gets no record at all, unlike an empty stitch object,
    // which keeps its place with a header.
    EXPECT_EQ(stiRecWrite(&point, nullptr), nullptr);
}

TEST_F(StitchRecordTest, FrameMoveOfOnePoint)
{
    CStitch_Special_FrmMv* s = withPoints(new CStitch_Special_FrmMv, 1);
    Bytes record = recordBytes(s);
    delete s;
    CStitch* back = stiRecRead(record.data(), record.size());
    ASSERT_NE(back, nullptr);
    // The single stored point becomes two, so that the entry code and the exit code each have a
    // point of their own.
    ASSERT_EQ(back->CPly::GetKnotCount(), 2);
    EXPECT_EQ(back->GetAttribute(0), DWORD(STI_CODE_FRAME_ENTRY));
    EXPECT_EQ(back->GetAttribute(1), DWORD(STI_CODE_FRAME_EXIT));
    delete back;
}

// A frame move as its command makes it keeps its two points and its entry and exit; one of the
// older form (not two points marked 0x31 and 0x30) is brought into the current form.
TEST_F(StitchRecordTest, FrameMoveKeepsItsPointsAndOlderFormsAreBroughtIntoIt)
{
    struct Case {
        const char* what;
        // Points given here are stored without frame codes, which makes the record one of the
        // older form. The entry and exit are the same in every row at first, (10, 20) and (88,
        // 20).
        std::vector<CPointD> stored; // none: generated from the entry and exit
        // For the older forms every point moves to the middle, and the entry and exit with it: x =
        // (10 + 88) / 2 = 49 for the two-point row, x = 10 for the points at 0, 10 and 20. The
        // number of points stays as stored.
        std::vector<CPointD> points;
        CPointD entry, exit;
    } cases[] = {
        {"generated", {}, {CPointD(10, 20), CPointD(88, 20)}, CPointD(10, 20), CPointD(88, 20)},
        {"three points",
         {CPointD(0, 0), CPointD(10, 0), CPointD(20, 0)},
         {CPointD(10, 0), CPointD(10, 0), CPointD(10, 0)},
         CPointD(10, 0),
         CPointD(10, 0)},
        {"two points without codes",
         {CPointD(10, 20), CPointD(88, 20)},
         {CPointD(49, 20), CPointD(49, 20)},
         CPointD(49, 20),
         CPointD(49, 20)},
    };
    for (const Case& c : cases) {
        CStitch_Special_FrmMv* s = new CStitch_Special_FrmMv;
        s->Entry().SetPoint(CPointD(10, 20));
        s->Exit().SetPoint(CPointD(88, 20));
        if (c.stored.empty()) {
            // Generation makes the current form from the entry and exit, with its codes, so
            // reading must leave it as it is.
            ASSERT_TRUE(s->Generate());
        } else {
            CPointD* k = new CPointD[c.stored.size()];
            std::copy(c.stored.begin(), c.stored.end(), k);
            s->SetKnots((int)c.stored.size(), k);
        }
        Bytes record = recordBytes(s);
        delete s;
        CStitch* back = stiRecRead(record.data(), record.size());
        ASSERT_NE(back, nullptr) << c.what;
        ASSERT_EQ(back->CPly::GetKnotCount(), (int)c.points.size()) << c.what;
        for (size_t i = 0; i < c.points.size(); i++) {
            EXPECT_EQ(back->GetKnotArray()[i].x, c.points[i].x) << c.what << " " << i;
            EXPECT_EQ(back->GetKnotArray()[i].y, c.points[i].y) << c.what << " " << i;
        }
        EXPECT_EQ(back->GetAttribute(0), DWORD(STI_CODE_FRAME_ENTRY)) << c.what;
        EXPECT_EQ(back->GetAttribute((int)c.points.size() - 1), DWORD(STI_CODE_FRAME_EXIT)) << c.what;
        EXPECT_EQ(back->Entry().GetPoint().x, c.entry.x) << c.what;
        EXPECT_EQ(back->Entry().GetPoint().y, c.entry.y) << c.what;
        EXPECT_EQ(back->Exit().GetPoint().x, c.exit.x) << c.what;
        EXPECT_EQ(back->Exit().GetPoint().y, c.exit.y) << c.what;
        delete back;
    }
}

TEST_F(StitchRecordTest, RailCornersKeepTheirFractions)
{
    CStitch_Fill_Melco* s = withPoints(new CStitch_Fill_Melco);
    // Corners with fractions, one below 1 and one above, on different rails. Both fractions are
    // exact in a float.
    s->Corners[0] = RailCorner{0, 0.5f};
    s->Corners[3] = RailCorner{1, 2.75f};
    s->RailPattern = 0x12345678;
    Bytes record = recordBytes(s);
    delete s;
    // The corner entries start 45 bytes into the sub-record, which itself follows the header and
    // the parameter block.
    const uint8_t* entry = &record[129 + 103 + 45];
    EXPECT_EQ(eblkGet32(entry + 4), 0u); // the whole part for older readers
    CStitch_Fill_Melco* back = static_cast<CStitch_Fill_Melco*>(stiRecRead(record.data(), record.size()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Corners[0].param, 0.5f);
    EXPECT_EQ(back->Corners[3].param, 2.75f);
    EXPECT_EQ(back->Corners[3].rail, 1);
    EXPECT_EQ(back->RailPattern, 0x12345678u);
    delete back;

    // An exact value that disagrees with the whole part gives way to it.
    s = withPoints(new CStitch_Fill_Melco);
    s->Corners[1] = RailCorner{0, 3.5f};
    record = recordBytes(s);
    delete s;
    // Corner 1 is 24 bytes after corner 0, with its whole part 4 bytes in. The whole part of 3.5
    // is 3; changed to 7 it no longer fits the exact value, and the reader takes 7.
    mbytesPut32(&record[129 + 103 + 45 + 24 + 4], 7);
    back = static_cast<CStitch_Fill_Melco*>(stiRecRead(record.data(), record.size()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Corners[1].param, 7.0f);
    delete back;
}

namespace
{

// A tatami fill with two fill-bleeds members and one multi-pattern part whose region is a
// compound outline.
CStitch_Fill_Fill* fillWithParts()
{
    // Everything that can be told apart is made different: the bleeds have 3 and 4 points, colours
    // 5 and 6, percentages 10/90 and 11/89, and directions 0 and 1. A swapped or repeated part
    // shows in the checks.
    CStitch_Fill_Fill* fill = withPoints(new CStitch_Fill_Fill, 6, 2);
    for (int i = 0; i < 2; i++) {
        CStitch_Fill_FillBleeds* bleeds = withPoints(new CStitch_Fill_FillBleeds, 3 + i, 5 + i);
        bleeds->BleedsPercentA = 10 + i;
        bleeds->BleedsPercentB = 90 - i;
        bleeds->BleedDirection = i;
        fill->AddPart(bleeds);
    }
    // Two guides but only one outline: lists of unequal length must come back with their own
    // counts.
    CDudList* guides = new CDudList;
    CDudList* outlines = new CDudList;
    guides->AddTail(outline(10));
    guides->AddTail(outline(20));
    outlines->AddTail(outline(30));
    fill->SetPartLists(guides, outlines);
    // Fetched after the AddPart calls, because it relies on the member list having a head. That
    // first member is the one holding the fill's own points.
    CStitch_Fill* head = static_cast<CStitch_Fill*>(fill->GetMemberList()->GetHead());
    CStitch_Special_MultiPattern* multi = new CStitch_Special_MultiPattern;
    multi->SetStitchLengthFlag(1);
    multi->SetFillPattern(pattern());
    CCompound* region = new CCompound;
    region->AddMember(outline(40));
    region->AddMember(outline(50));
    // A compound as the region, rather than a simple outline, makes the record store a nested
    // element.
    multi->AttachObject(region);
    head->AddMultiPattern(multi);
    return fill;
}

} // namespace

TEST_F(StitchRecordTest, FillParts)
{
    CStitch_Fill_Fill* fill = fillWithParts();
    Bytes record = recordBytes(fill);
    delete fill;
    EXPECT_EQ(eblkGet32(&record[39]), 4u); // the first member's points and three parts
    CStitch* back = stiRecRead(record.data(), record.size());
    ASSERT_NE(back, nullptr);
    CStitch_Fill* read = static_cast<CStitch_Fill*>(back);
    ASSERT_NE(read->GetMemberList(), nullptr);
    // The multi-pattern is a part record but no member, so four blocks give three members: the
    // head and two bleeds.
    ASSERT_EQ(read->GetMemberList()->GetCount(), 3);
    CStitch_Fill* head = static_cast<CStitch_Fill*>(read->GetMemberList()->GetHead());
    EXPECT_TRUE(head->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Fill)));
    EXPECT_EQ(head->CPly::GetKnotCount(), 6);
    // The six points sit in the head member. The outer fill has none of its own, so code that
    // looks only at the outer object would see an empty fill.
    EXPECT_EQ(read->CPly::GetKnotCount(), 0);
    auto* second = static_cast<CStitch_Fill_FillBleeds*>(read->GetMemberList()->GetAtIndex(2));
    EXPECT_EQ(second->BleedsPercentA, 11);
    EXPECT_EQ(second->BleedsPercentB, 89);
    EXPECT_EQ(second->BleedDirection, 1);
    EXPECT_EQ(second->GetColor(), 6u);
    ASSERT_NE(read->GetPartGuides(), nullptr);
    EXPECT_EQ(read->GetPartGuides()->GetCount(), 2);
    ASSERT_NE(read->GetPartOutlines(), nullptr);
    EXPECT_EQ(read->GetPartOutlines()->GetCount(), 1); // the second list was shorter
    // Multi-patterns hang on the head member, not on the outer fill.
    EXPECT_EQ(read->GetMultiPatterns(), nullptr);
    ASSERT_NE(head->GetMultiPatterns(), nullptr);
    ASSERT_EQ(head->GetMultiPatterns()->GetCount(), 1);
    auto* multi = static_cast<CStitch_Special_MultiPattern*>(head->GetMultiPatterns()->GetHead());
    EXPECT_EQ(multi->GetOwner(), head);
    EXPECT_EQ(multi->GetStitchLengthFlag(), 1);
    ASSERT_NE(multi->GetFillPattern(), nullptr);
    ASSERT_NE(multi->GetAttachedList(), nullptr);
    EXPECT_TRUE(multi->GetAttachedList()->GetHead()->IsKindOf(RUNTIME_CLASS(CCompound)));
    delete back;
}

TEST_F(StitchRecordTest, PartRecordsOnTheWrongClass)
{
    CStitch_Fill_Fill* fill = fillWithParts();
    Bytes parts = recordBytes(fill);
    delete fill;
    CStitch_Special_Gradual* gradual = withPoints(new CStitch_Special_Gradual);
    Bytes record = recordBytes(gradual);
    delete gradual;
    // The gradual fill's record carrying the fill's part records after its own points.
    uint64_t pointsAt = 129 + 103 + eblkGet32(&record[27]);
    // Start of the points section in the fill's record: header, parameter block, then a sub-record
    // whose size is at byte 27. The same sum gives the place in the gradual fill's record.
    uint64_t partsAt = 129 + 103 + eblkGet32(&parts[27]);
    uint32_t ownBlock = eblkGet32(&parts[partsAt + 2]);
    // The tail starts behind the first points block, whose size is at its byte 2, and ends with
    // the section, whose length is at byte 35 of the header. It holds just the three part records.
    Bytes tail(parts.begin() + long(partsAt + ownBlock),
               parts.begin() + long(partsAt + eblkGet32(&parts[35])));
    record.insert(record.begin() + long(pointsAt + eblkGet32(&record[35])), tail.begin(), tail.end());
    // The section length, block count and total size are brought in line with the inserted bytes.
    // With any of them stale, the record could be refused for its sizes, and the test would say
    // nothing about parts on the wrong class.
    mbytesPut32(&record[35], eblkGet32(&record[35]) + tail.size());
    mbytesPut32(&record[39], 4);
    mbytesPut32(&record[2], record.size());
    CStitch* back = stiRecRead(record.data(), record.size());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsKindOf(RUNTIME_CLASS(CStitch_Special_Gradual)));
    // The gradual fill keeps its own four points, and the parts are skipped without making a
    // member group.
    EXPECT_EQ(back->GetMemberGroup(), nullptr);
    EXPECT_EQ(back->CPly::GetKnotCount(), 4);
    delete back;
}

TEST_F(StitchRecordTest, PatternsAndOutlines)
{
    CFillPattern* p = pattern();
    CDudList* guides = new CDudList;
    guides->AddTail(outline(1));
    CCompound* compound = new CCompound;
    compound->AddMember(outline(2));
    compound->AddMember(outline(3));
    guides->AddTail(compound);
    guides->AddTail(new CFillPattern); // not an element: not written
    p->SetElements(guides);
    uint32_t size;
    uint8_t* sub = stiPatternForFile(p, &size);
    ASSERT_NE(sub, nullptr);
    // Byte 39 of the pattern's sub-record counts the elements written: the outline and the
    // compound, but not the third entry.
    EXPECT_EQ(eblkGet16(sub + 39), 2);
    CFillPattern* back = stiPatternFromBuffer(sub, size);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->GetName(), "dots");
    EXPECT_DOUBLE_EQ(back->m_dSpacing, 0.25);
    EXPECT_DOUBLE_EQ(back->m_dHeight, 0.75);
    ASSERT_NE(back->GetElements(), nullptr);
    ASSERT_EQ(back->GetElements()->GetCount(), 2);
    EXPECT_TRUE(back->GetElements()->GetAtIndex(1)->IsKindOf(RUNTIME_CLASS(CCompound)));
    // One byte less than the stored size is enough to refuse the whole pattern.
    EXPECT_EQ(stiPatternFromBuffer(sub, size - 1), nullptr);
    delete back;
    std::free(sub);
    // An object that is not a fill pattern gives null and also sets the size to 0, so a caller may
    // add the size without a check. This runs before p is deleted, since the list was handed to p.
    EXPECT_EQ(stiPatternForFile(guides, &size), nullptr);
    EXPECT_EQ(size, 0u);
    delete p;

    // Outlines of 2 to 10000 knots are written.
    CDudList outlines;
    outlines.AddTail(outline(0, 2));
    outlines.AddTail(outline(0, 3));
    outlines.AddTail(outline(0, 10001));
    sub = stiOutlinesWrite(&outlines);
    ASSERT_NE(sub, nullptr);
    CDudList* read = stiOutlinesRead(sub, eblkGet32(sub + 2));
    ASSERT_NE(read, nullptr);
    // Of the three outlines the one with 10001 knots is left out, and the others are still
    // written.
    EXPECT_EQ(read->GetCount(), 2);
    read->DeleteAll();
    delete read;
    std::free(sub);
    outlines.DeleteAll();
}

namespace
{

// A row of two characters, each of one piece of two outlines.
CEleRow* letteringRow()
{
    // Builds row, character, piece, outline in that nesting. Character 0 has outlines at x = 0 and
    // 5, character 1 at x = 10 and 15.
    CEleRow* row = new CEleRow;
    for (int c = 0; c < 2; c++) {
        CEleChar* character = new CEleChar;
        CEleGroup* piece = new CEleGroup;
        piece->AddMember(outline(10 * c));
        piece->AddMember(outline(10 * c + 5));
        character->AddMember(piece);
        row->AddMember(character);
    }
    return row;
}

// Finds outline o of character c. It looks only into the character's first piece, which is enough
// for rows from letteringRow.
CElement* outlineOf(CEleRow* row, int c, int o)
{
    CEleGroup* character = static_cast<CEleGroup*>(row->GetMemberList()->GetAtIndex(c));
    CEleGroup* piece = static_cast<CEleGroup*>(character->GetMemberList()->GetHead());
    return static_cast<CElement*>(piece->GetMemberList()->GetAtIndex(o));
}

} // namespace

TEST_F(StitchRecordTest, LetteringMembersFindAndBindTheirOutlines)
{
    CEleRow* row = letteringRow();
    CStitch_Font_Fill* font = new CStitch_Font_Fill;
    font->AttachObject(row);
    CEleGroup* members = font->NewMemberGroup();
    CStitch_Fill_Fill* whole = withPoints(new CStitch_Fill_Fill);
    // This member covers both outlines of character 1, the border below only the second outline of
    // character 0. The third member is linked to nothing.
    whole->AttachObject(outlineOf(row, 1, 0));
    whole->AttachObject(outlineOf(row, 1, 1));
    CStitch_Line_Walk* border = withPoints(new CStitch_Line_Walk);
    border->AttachObject(outlineOf(row, 0, 1));
    members->AddMember(whole);
    members->AddMember(border);
    members->AddMember(withPoints(new CStitch_Manual_Normal));

    StiCharLink link;
    stiCharLinkFind(whole, font, &link);
    EXPECT_EQ(link.character, 1);
    EXPECT_EQ(link.piece, 0);
    // An outline number of -1 stands for the whole piece, found because the member is attached to
    // both of its outlines. The border gets the number of its single outline instead.
    EXPECT_EQ(link.outline, -1);
    stiCharLinkFind(border, font, &link);
    EXPECT_EQ(link.character, 0);
    EXPECT_EQ(link.outline, 1);

    Bytes record = recordBytes(font);
    CStitch* back = stiRecRead(record.data(), record.size());
    ASSERT_NE(back, nullptr);
    // No member holds anything but live elements before binding.
    for (POSITION pos = back->GetMemberList()->GetHeadPosition(); pos;)
        EXPECT_EQ(static_cast<CElement*>(back->GetMemberList()->GetNext(pos))->GetAttachedList(), nullptr);
    // The members' links are stored as character, piece and outline numbers. They can be turned
    // into outlines only when the lettering object is attached to a row again, so this must come
    // before stiRecAfterParse.
    back->AttachObject(row);
    CDudList list;
    list.AddTail(back);
    stiRecAfterParse(&list);
    CStitch* boundWhole = static_cast<CStitch*>(back->GetMemberList()->GetAtIndex(0));
    CStitch* boundBorder = static_cast<CStitch*>(back->GetMemberList()->GetAtIndex(1));
    ASSERT_NE(boundWhole->GetAttachedList(), nullptr);
    EXPECT_EQ(boundWhole->GetAttachedList()->GetCount(), 2);
    ASSERT_NE(boundBorder->GetAttachedList(), nullptr);
    EXPECT_EQ(boundBorder->GetAttachedList()->GetHead(), outlineOf(row, 0, 1));
    // Binding must work in both directions: the outline has to know the member as well.
    EXPECT_NE(outlineOf(row, 0, 1)->GetAttachedList()->Find(boundBorder), nullptr);
    EXPECT_EQ(static_cast<CElement*>(back->GetMemberList()->GetAtIndex(2))->GetAttachedList(), nullptr);

    // Dropping the members' links leaves the outlines without them.
    stiRecUnlinkMembers(&list);
    EXPECT_EQ(outlineOf(row, 0, 1)->GetAttachedList()->Find(boundBorder), nullptr);
    EXPECT_EQ(boundBorder->GetAttachedList(), nullptr);
    // Links are dropped before the objects at either end are deleted, and the row goes last
    // because both lettering objects and their members refer to it or its outlines.
    back->DeleteAttachedList();
    delete back;
    font->DeleteAttachedList();
    for (POSITION pos = members->GetMemberList()->GetHeadPosition(); pos;)
        static_cast<CElement*>(members->GetMemberList()->GetNext(pos))->DeleteAttachedList();
    delete font;
    for (int c = 0; c < 2; c++)
        for (int o = 0; o < 2; o++)
            outlineOf(row, c, o)->DeleteAttachedList();
    delete row;
}

namespace
{

// Deletes lists of a parse (either may be null) with their objects.
void dropLists(CDudList* elements, CDudList* stitches)
{
    // Every link of both lists is dropped before the first object is deleted. Deleting while links
    // remain would leave other objects pointing at freed ones.
    for (CDudList* list : {elements, stitches})
        for (POSITION pos = list ? list->GetHeadPosition() : nullptr; pos;)
            static_cast<CElement*>(list->GetNext(pos))->DeleteAttachedList();
    // Members of lettering objects are not in the list itself, so the loop above does not reach
    // their links.
    stiRecUnlinkMembers(stitches);
    for (CDudList* list : {elements, stitches})
        if (list) {
            list->DeleteAll();
            delete list;
        }
}

// Every link of both lists runs both ways.
void expectTwoWay(CDudList* a, CDudList* b)
{
    // An object without an attached list is passed over. The function returns void because ASSERT
    // macros need that; a failed one leaves this helper, not the test that called it.
    for (CDudList* list : {a, b})
        for (POSITION pos = list->GetHeadPosition(); pos;) {
            CElement* object = static_cast<CElement*>(list->GetNext(pos));
            CDudList* attached = object->GetAttachedList();
            for (POSITION at = attached ? attached->GetHeadPosition() : nullptr; at;) {
                CElement* other = static_cast<CElement*>(attached->GetNext(at));
                ASSERT_NE(other->GetAttachedList(), nullptr);
                EXPECT_NE(other->GetAttachedList()->Find(object), nullptr);
            }
        }
}

} // namespace

TEST_F(StitchRecordTest, DesignThroughTheBlock)
{
    TestDoc doc;
    for (int i = 0; i < 40; i++)
        doc.elements.AddTail(outline(i));
    std::vector<TypeCase> types = everyType();
    for (const TypeCase& c : types) {
        CStitch* s = c.make();
        // The type number chooses the outline: 1001 % 40 = 1, 1088 % 40 = 8. The link is made from
        // both sides, as AttachObject is called on each object, and the same sum finds the partner
        // after reading.
        s->AttachObject(doc.elements.GetAtIndex(c.type % 40));
        static_cast<CElement*>(doc.elements.GetAtIndex(c.type % 40))->AttachObject(s);
        doc.stitches.AddTail(s);
    }
    // One object made from all 40 elements, one empty object that must not stop the save, and a
    // fill with parts.
    CStitch_Line_Walk* many = withPoints(new CStitch_Line_Walk);
    // A record header has room for 32 link numbers, so with 40 sources the links must come back
    // complete although they do not fit there.
    for (int i = 0; i < 40; i++) {
        many->AttachObject(doc.elements.GetAtIndex(i));
        static_cast<CElement*>(doc.elements.GetAtIndex(i))->AttachObject(many);
    }
    doc.stitches.AddTail(many);
    doc.stitches.AddTail(new CStitch_Line_Walk);
    doc.stitches.AddTail(fillWithParts());
    // The first element is a source of every object that is written: more than 32 links.
    CElement* shared = static_cast<CElement*>(doc.elements.GetHead());
    for (POSITION pos = doc.stitches.GetHeadPosition(); pos;) {
        CStitch* s = static_cast<CStitch*>(doc.stitches.GetNext(pos));
        // The object without points or members is not written. Counting a link to it would spoil
        // the comparison with the number of stitches at the end.
        if (s->CPly::GetKnotCount() == 0 && !s->GetMemberGroup())
            continue;
        // The walk made from all elements already has this link. Attaching twice would give the
        // shared element more links than there are stitch objects.
        if (!s->GetAttachedList() || !s->GetAttachedList()->Find(shared)) {
            s->AttachObject(shared);
            shared->AttachObject(s);
        }
    }

    size_t length = 0;
    uint8_t* block = eblkBuild(&doc.elements, &doc.stitches, 1, &length);
    ASSERT_NE(block, nullptr) << eblkGetBuildError();
    EXPECT_EQ(eblkCheckCrc(block, length), 1);
    CDudList* elements = nullptr;
    CDudList* stitches = nullptr;
    ASSERT_EQ(eblkParse(block, length, &elements, &stitches), 0);
    ASSERT_NE(elements, nullptr);
    ASSERT_NE(stitches, nullptr);
    EXPECT_EQ(elements->GetCount(), 40);
    // The empty object is missing; the rest is kept in order.
    ASSERT_EQ(stitches->GetCount(), int(types.size()) + 2);
    for (size_t i = 0; i < types.size(); i++) {
        // Dropping the empty object does not disturb the positions here, because it was added
        // after the objects of the table.
        CStitch* s = static_cast<CStitch*>(stitches->GetAtIndex(int(i)));
        EXPECT_EQ(s->GetType(), types[i].type);
        ASSERT_NE(s->GetAttachedList(), nullptr) << types[i].type;
        EXPECT_NE(s->GetAttachedList()->Find(elements->GetAtIndex(types[i].type % 40)), nullptr);
        // Every object here ends with a trim: the kind bit is set anew.
        if (s->EndsWithTrim()) {
            EXPECT_NE(s->GetKind() & ELEKIND_TRIM, 0) << types[i].type;
        }
    }
    // The walk with 40 sources was added right after the table, so its index is the table's size.
    CStitch* readMany = static_cast<CStitch*>(stitches->GetAtIndex(int(types.size())));
    ASSERT_NE(readMany->GetAttachedList(), nullptr);
    EXPECT_EQ(readMany->GetAttachedList()->GetCount(), 40);
    CElement* readShared = static_cast<CElement*>(elements->GetHead());
    ASSERT_NE(readShared->GetAttachedList(), nullptr);
    // Each object that was written is linked to the shared element exactly once.
    EXPECT_EQ(readShared->GetAttachedList()->GetCount(), stitches->GetCount());
    expectTwoWay(elements, stitches);
    dropLists(elements, stitches);

    // The stitch objects alone: no link to a deleted element remains.
    ASSERT_EQ(eblkParse(block, length, nullptr, &stitches), 0);
    // No elements were asked for, so the link numbers have nothing to refer to. They must be
    // dropped, not left as pointers.
    for (POSITION pos = stitches->GetHeadPosition(); pos;)
        EXPECT_EQ(static_cast<CElement*>(stitches->GetNext(pos))->GetAttachedList(), nullptr);
    dropLists(nullptr, stitches);
    eblkFree(block);

    // The links made by hand are removed on both sides before doc and its lists go away.
    for (POSITION pos = doc.elements.GetHeadPosition(); pos;)
        static_cast<CElement*>(doc.elements.GetNext(pos))->DeleteAttachedList();
    for (POSITION pos = doc.stitches.GetHeadPosition(); pos;)
        static_cast<CElement*>(doc.stitches.GetNext(pos))->DeleteAttachedList();
}

// A design of generated objects of many kinds, saved, reopened and saved again: every object and
// the whole block are stored as they were the first time.
TEST_F(StitchRecordTest, AReopenedDesignIsSavedAsItWas)
{
    TestDoc doc;
    TestFrame frame(&doc);
    Region area(40, 30, 0, 0, 10);
    CPly* line = new CPly(knots({CPointD(0, 50), CPointD(20, 50), CPointD(40, 60)}), 3);
    CTBValues_Fill_Fill fillBar;
    fillBar.UnderlayMode = 1;
    CTBValues_Fill_Column columnBar;
    CTBValues_Special_Gradual gradualBar;
    gradualBar.GradientDirection = 3;
    CTBValues_Line_Walk walkBar;
    walkBar.m_bStitchFlag = 1;
    CTBValues_Line_Double doubleBar;
    CTBValues_Line_Bean beanBar;
    CTBValues_Line_EType etypeBar;
    const CPointD in(0, 50), out(40, 60), start(0, 0), end(40, 30);
    CTBValues_Line_Motif motifBar;
    motifBar.MotifSize = 3;
    // Kept in its own variable because its motif elements must be set before the loop below
    // generates the stitches.
    CStitch_Line_Motif* motifAlong = madeOn<CStitch_Line_Motif>(line, &motifBar, in, out);
    CDudList* motifElements = new CDudList;
    motifElements->AddTail(motifLine(6, 4));
    motifElements->AddTail(motifLine(7, 4, 2.5));
    motifAlong->SetMotifElements(motifElements);
    CStitch_Special_FrmMv* frameMove = new CStitch_Special_FrmMv;
    frameMove->Entry().SetPoint(CPointD(40, 30));
    frameMove->Exit().SetPoint(CPointD(90, 80));
    // The position of the motif fill matters: the check on colours further down takes it as
    // objects[2].
    CStitch* objects[] = {
        madeFrom<CStitch_Fill_Fill>(area, &fillBar, start, end),
        madeFrom<CStitch_Fill_Column>(area, &columnBar, start, end),
        motifFill(area, {motifLine(6, 4), motifLine(7, 4, 2.5)}),
        madeFrom<CStitch_Special_Gradual>(area, &gradualBar, start, end),
        madeOn<CStitch_Line_Walk>(line, &walkBar, in, out),
        madeOn<CStitch_Line_Double>(line, &doubleBar, in, out),
        madeOn<CStitch_Line_Bean>(line, &beanBar, in, out),
        madeOn<CStitch_Line_EType>(line, &etypeBar, in, out),
        motifAlong,
        frameMove,
        stitchOf<CStitch_Manual_Normal>({CPointD(50, 50), CPointD(60, 50), CPointD(60, 58)}),
        stitchOf<CStitch_Manual_Jump>({CPointD(60, 58), CPointD(80, 70)}),
    };
    for (CStitch* s : objects) {
        ASSERT_TRUE(s->Generate()) << s->GetRuntimeClass()->m_lpszClassName;
        // The count is read before the object is added, so the colours run 1, 2, 3, 4, 5 and start
        // again at 1 with the sixth object.
        s->SetColor(doc.stitches.GetCount() % 5 + 1);
        // As the command that makes it: its outlines are linked to it.
        if (CDudList* made = s->GetAttachedList())
            for (POSITION pos = made->GetHeadPosition(); pos;)
                static_cast<CElement*>(made->GetNext(pos))->AttachObject(s);
        doc.stitches.AddTail(s);
    }
    // Both motifs are of two colours: a member each.
    for (CStitch* motif : {objects[2], static_cast<CStitch*>(motifAlong)}) {
        ASSERT_NE(motif->GetMemberList(), nullptr) << motif->GetRuntimeClass()->m_lpszClassName;
        EXPECT_EQ(motif->GetMemberList()->GetCount(), 2) << motif->GetRuntimeClass()->m_lpszClassName;
    }
    // The outlines go to the document, which owns them from here on.
    CDudList* sources = area.selection.GetMemberList();
    // The outlines are moved, not shared: each is taken out of the selection as it enters the
    // document, so it stays in one list only.
    while (!sources->IsEmpty())
        doc.elements.AddTail(sources->RemoveHead());
    doc.elements.AddTail(line);

    size_t length = 0;
    uint8_t* block = eblkBuild(&doc.elements, &doc.stitches, 1, &length);
    ASSERT_NE(block, nullptr) << eblkGetBuildError();
    CDudList* elements = nullptr;
    CDudList* stitches = nullptr;
    ASSERT_EQ(eblkParse(block, length, &elements, &stitches), 0);
    ASSERT_NE(stitches, nullptr);
    ASSERT_EQ(stitches->GetCount(), doc.stitches.GetCount());
    for (int i = 0; i < stitches->GetCount(); i++) {
        CStitch* first = static_cast<CStitch*>(doc.stitches.GetAtIndex(i));
        CStitch* back = static_cast<CStitch*>(stitches->GetAtIndex(i));
        SCOPED_TRACE(first->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(back->GetRuntimeClass(), first->GetRuntimeClass());
        // Link numbers are places in an element list, so each record is written against the list
        // its own object is linked to. The bytes agree only if the elements kept their order as
        // well.
        EXPECT_EQ(recordBytes(back, elements), recordBytes(first, &doc.elements));
        EXPECT_TRUE(samePoint(back->Entry().GetPoint(), first->Entry().GetPoint()));
        EXPECT_TRUE(samePoint(back->Exit().GetPoint(), first->Exit().GetPoint()));
    }
    size_t againLength = 0;
    uint8_t* again = eblkBuild(elements, stitches, 1, &againLength);
    ASSERT_NE(again, nullptr) << eblkGetBuildError();
    // This covers what the comparison of single records cannot: the elements, the order of the
    // records and the data around them.
    EXPECT_EQ(Bytes(again, again + againLength), Bytes(block, block + length));
    eblkFree(again);
    eblkFree(block);
    dropLists(elements, stitches);
    for (CDudList* list : {&doc.elements, &doc.stitches})
        for (POSITION pos = list->GetHeadPosition(); pos;)
            static_cast<CElement*>(list->GetNext(pos))->DeleteAttachedList();
}

TEST_F(StitchRecordTest, DamagedRecordsNeverReadPast)
{
    CStitch_Fill_Fill* fill = fillWithParts();
    Bytes full = recordBytes(fill);
    delete fill;
    // Each cut keeps the header's size: the record no longer fits in the bytes given.
    for (size_t n = 0; n < full.size(); n += 5) {
        // With n = 0 there is not even a header, and from then on the size at byte 2 is larger
        // than the bytes given. Each such record must be refused.
        Bytes cut(full.begin(), full.begin() + long(n));
        EXPECT_EQ(stiRecRead(cut.data(), cut.size()), nullptr) << n;
    }
    // Each cut with the sizes trimmed to it: whatever reads, reads inside.
    for (size_t n = 129; n < full.size(); n += 3) {
        Bytes cut(full.begin(), full.begin() + long(n));
        // Now the total size agrees with the cut, so the reader goes on to the inner sizes and
        // counts, which still describe the full record. The loop starts at 129 so that the header
        // is complete.
        mbytesPut32(&cut[2], uint32_t(n));
        // Some cuts are read and some refused. Deleting null does nothing, so both can be handled
        // alike.
        delete stiRecRead(cut.data(), cut.size());
    }
}

namespace
{

// Writes the 32 bits of a float through an integer. memcpy avoids reading the float through a
// pointer of another type, and the target need not be aligned: most float fields here start at odd
// offsets.
void putF(Bytes& b, size_t at, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    mbytesPut32(&b[at], bits);
}

} // namespace

TEST_F(StitchRecordTest, WalkRecordMatchesTheTables)
{
    // A walking line of two points (codes 0x01 and 0x2B), stitch length 2.5 and width 0.5, corner
    // switch on, flag byte set, end mode 2, colour 4, layer 7, linked to element 1 of the list.
    CStitch_Line_Walk* walk = new CStitch_Line_Walk;
    walk->SetKnots(2, new CPointD[2]{CPointD(1, 2), CPointD(3, 4)});
    walk->SetAttribute(0, 0x01);
    walk->SetAttribute(1, 0x2B);
    walk->Entry().SetPoint(CPointD(0.5, 0.25));
    walk->Exit().SetPoint(CPointD(3, 4));
    walk->SetColor(4);
    walk->SetLayer(7);
    walk->SetFlags(0x0002);
    walk->SetKind(0x4000);
    walk->StitchLength = 2.5;
    walk->Width = 0.5;
    walk->Corner = 1;
    walk->SetStitchLengthFlag(1);
    walk->SetEndMode(2);
    CDudList elements;
    CPly* other = outline(0);
    CPly* source = outline(1);
    elements.AddTail(other);
    elements.AddTail(source);
    // Only the walk gets the link. The element's side is not needed, because the record is written
    // from the walk's attached list.
    walk->AttachObject(source);

    // Header, parameter block, head of the points block and two points of 9 bytes: 129 + 103 + 49
    // + 18 = 299. The bytes start as zero, so any field not set below is expected to be 0.
    Bytes expected(129 + 103 + 49 + 18, 0);
    mbytesPut16(&expected[0], 72);
    mbytesPut32(&expected[2], uint32_t(expected.size()));
    mbytesPut16(&expected[6], 0x0002);
    mbytesPut16(&expected[8], 0x4000);
    // The family, 1050, comes before the exact type, 1051. Readers check that the two go together.
    mbytesPut32(&expected[10], 1050);
    mbytesPut32(&expected[14], 1051);
    expected[18] = 7;
    // Size and place of the parameter block. The sub-record's size at byte 27 stays 0, so the
    // points section follows the parameters directly.
    mbytesPut32(&expected[19], 103);
    mbytesPut32(&expected[23], 129);
    mbytesPut32(&expected[35], 49 + 18);
    mbytesPut32(&expected[39], 1);
    mbytesPut32(&expected[43], 129);
    // One link, to element 1: the source is second in the list and numbering starts at 0.
    mbytesPut16(&expected[47], 1);
    mbytesPut16(&expected[49], 1);
    // The other 31 of the 32 link places are filled with -1, because 0 would be a valid element
    // number.
    for (int i = 1; i < 32; i++)
        mbytesPut16(&expected[49 + 2 * i], -1);
    size_t p = 129; // parameter block
    mbytesPut16(&expected[p], 82);
    mbytesPut32(&expected[p + 2], 103);
    // 0x1 | 0x4 stands for the flag byte with end mode 2, and 0x1000 for the corner switch.
    mbytesPut32(&expected[p + 6], 0x1 | 0x4 | 0x1000);
    putF(expected, p + 18, 2.5f);
    putF(expected, p + 30, 0.5f);
    size_t b = 129 + 103; // points block
    mbytesPut16(&expected[b], 80);
    mbytesPut32(&expected[b + 2], 49 + 18);
    // Colour, then entry and exit as four floats. They are kept apart from the points, so the
    // entry (0.5, 0.25) need not be one of them.
    expected[b + 6] = 4;
    putF(expected, b + 7, 0.5f);
    putF(expected, b + 11, 0.25f);
    putF(expected, b + 15, 3);
    putF(expected, b + 19, 4);
    // The number of points, and below it the offset of the first point from the start of this
    // block.
    mbytesPut32(&expected[b + 29], 2);
    mbytesPut32(&expected[b + 37], 49);
    // Each point is one code byte and two floats without padding, 9 bytes in all, so the second
    // starts at 49 + 9 = 58.
    expected[b + 49] = 0x01;
    putF(expected, b + 50, 1);
    putF(expected, b + 54, 2);
    expected[b + 58] = 0x2B;
    putF(expected, b + 59, 3);
    putF(expected, b + 63, 4);

    EXPECT_EQ(recordBytes(walk, &elements), expected);
    walk->DeleteAttachedList();
    delete walk;
    elements.DeleteAll();
}

TEST_F(StitchRecordTest, SubRecordsMatchTheTables)
{
    // A gradual fill keeps its direction in a bare sub-record; a contour its lengths and modes.
    CStitch_Special_Gradual* gradual = withPoints(new CStitch_Special_Gradual);
    gradual->GradientDirection = 3;
    uint8_t* sub = stiSubRecWrite(gradual);
    ASSERT_NE(sub, nullptr);
    // A bare sub-record is 45 bytes: its kind, its size, then 45 once more, and the values from
    // byte 14 on.
    Bytes expected(45, 0);
    mbytesPut16(&expected[0], 83);
    mbytesPut32(&expected[2], 45);
    mbytesPut32(&expected[6], 45);
    expected[14] = 3;
    EXPECT_EQ(Bytes(sub, sub + 45), expected);
    std::free(sub);
    delete gradual;

    CStitch_Special_Contour* contour = withPoints(new CStitch_Special_Contour);
    contour->ContourLengthA = 1.5;
    contour->ContourLengthB = 2.5;
    contour->Mode = 7;
    contour->Flag = 1;
    sub = stiSubRecWrite(contour);
    ASSERT_NE(sub, nullptr);
    // The same expected bytes serve for the contour, which has the same kind and size. The gradual
    // fill's direction must be cleared first, as a contour leaves that byte 0.
    expected[14] = 0;
    expected[15] = 7;
    expected[16] = 1;
    putF(expected, 17, 1.5f);
    putF(expected, 21, 2.5f);
    EXPECT_EQ(Bytes(sub, sub + 45), expected);
    std::free(sub);
    delete contour;

    // Types without a sub-record write none.
    CStitch_Line_Walk* walk = withPoints(new CStitch_Line_Walk);
    EXPECT_EQ(stiSubRecWrite(walk), nullptr);
    delete walk;
}

TEST_F(StitchRecordTest, OldestBlocksKeepOtherFamilies)
{
    struct Case {
        const char* what;
        int version;
        int family;
        std::function<CStitch*()> make;
        const CRuntimeClass* read; // null: refused
    } cases[] = {
        {"motif fill in the fill family at 256", 256, 1010, everyType()[28].make,
         RUNTIME_CLASS(CStitch_Fill_Motif)},
        {"motif fill in the fill family at 257", 257, 1010, everyType()[28].make, nullptr},
        {"motif line in the line family at 256", 256, 1050, everyType()[29].make,
         RUNTIME_CLASS(CStitch_Line_Motif)},
        {"gradual fill in the special family at 256", 256, 1080, plain<CStitch_Special_Gradual>(),
         RUNTIME_CLASS(CStitch_Special_Gradual)},
        {"gradual fill in the special family at 272", 272, 1080, plain<CStitch_Special_Gradual>(), nullptr},
        {"unknown type", 272, 1050, [] { return withPoints(new CStitch_Line_Walk); }, nullptr},
    };
    for (const Case& c : cases) {
        CStitch* s = c.make();
        Bytes record = recordBytes(s);
        delete s;
        // The family at byte 10 is overwritten while the type at byte 14 stays, giving the
        // mismatch that only certain versions allow: a motif fill in family 1010 is read at 256
        // and refused at 257.
        mbytesPut32(&record[10], c.family);
        // This row keeps the walk's proper family and changes the type instead, so it is the
        // unknown type that causes the refusal.
        if (std::strcmp(c.what, "unknown type") == 0)
            mbytesPut32(&record[14], 1059);
        eblkSetReadContext(int16_t(c.version), 1);
        CStitch* back = stiRecRead(record.data(), record.size());
        eblkResetReadContext();
        // Compares classes rather than mere success, so an object read as some other type would
        // fail too. A refused record gives null on both sides.
        EXPECT_EQ(back ? back->GetRuntimeClass() : nullptr, c.read) << c.what;
        delete back;
    }
}

TEST_F(StitchRecordTest, MutatedBlocksParseSafely)
{
    // A design of every type, its block changed at random places many times: each parse ends, and
    // what it gives can be deleted.
    TestDoc doc;
    for (int i = 0; i < 5; i++)
        doc.elements.AddTail(outline(i));
    for (const TypeCase& c : everyType())
        doc.stitches.AddTail(c.make());
    doc.stitches.AddTail(fillWithParts());
    size_t length = 0;
    uint8_t* block = eblkBuild(&doc.elements, &doc.stitches, 0, &length);
    ASSERT_NE(block, nullptr);
    Bytes original(block, block + length);
    eblkFree(block);
    // A fixed seed makes every run change the same bytes, so a failing round can be repeated.
    random15Seed(7);
    for (int round = 0; round < 1500; round++) {
        Bytes b = original;
        int changes = 1 + random15Next() % 8;
        for (int k = 0; k < changes; k++) {
            // Two 15-bit numbers are joined into one of 30 bits, since a single one reaches only
            // 32767 and might miss the end of the block. The first 86 bytes are never touched.
            size_t at = 86 + size_t(random15Next() * 32768 + random15Next()) % (b.size() - 86);
            // About a third of the changes write 0xFF, which turns sizes and counts into very
            // large or negative values far more often than random bytes would.
            b[at] = uint8_t(random15Next() % 3 == 0 ? 0xFF : random15Next());
        }
        CDudList* elements = nullptr;
        CDudList* stitches = nullptr;
        // The lists are used only when the parse reports success. Deleting them then exercises
        // links and ownership, not just the reading.
        if (eblkParse(b.data(), b.size(), &elements, &stitches) == 0)
            dropLists(elements, stitches);
    }
}

TEST_F(StitchRecordTest, RadialGuidesArePlacedOnTheirSources)
{
    CDudList elements;
    CPly* first = new CPly(new CPointD[2]{CPointD(0, 0), CPointD(10, 0)}, 2);
    CPly* second = new CPly(new CPointD[2]{CPointD(0, 5), CPointD(10, 5)}, 2);
    elements.AddTail(first);
    elements.AddTail(second);
    CStitch_Radial_2Lines* radial = withPoints(new CStitch_Radial_2Lines);
    // Both ends start at (0, 0), so the right places after reading can only come from the two
    // parameters and the source outlines.
    CGuideLine* guide = new CGuideLine(CPointD(0, 0), CPointD(0, 0));
    guide->m_dFirstParam = 0.25;
    guide->m_dSecondParam = 0.75;
    CDudList* guides = new CDudList;
    guides->AddTail(guide);
    radial->SetGuideLines(guides);
    // The order of attaching matters: the guide's first parameter is measured on the first source
    // and its second parameter on the second.
    for (CPly* source : {first, second}) {
        radial->AttachObject(source);
        source->AttachObject(radial);
    }
    CDudList stitches;
    stitches.AddTail(radial);
    size_t length;
    uint8_t* block = eblkBuild(&elements, &stitches, 0, &length);
    ASSERT_NE(block, nullptr);
    CDudList* readElements = nullptr;
    CDudList* readStitches = nullptr;
    ASSERT_EQ(eblkParse(block, length, &readElements, &readStitches), 0);
    eblkFree(block);
    CStitch_Radial* back = static_cast<CStitch_Radial*>(readStitches->GetHead());
    ASSERT_NE(back->GetGuideLines(), nullptr);
    CGuideLine* placed = static_cast<CGuideLine*>(back->GetGuideLines()->GetHead());
    CElement* readFirst = static_cast<CElement*>(readElements->GetHead());
    CElement* readSecond = static_cast<CElement*>(readElements->GetTail());
    for (int end = 0; end < 2; end++) {
        // Expected places are computed on the outlines that were read, not the ones written,
        // because the guide has to fit the elements of its own design.
        CPointD want = end == 0 ? readFirst->PointAtParam(0.25) : readSecond->PointAtParam(0.75);
        EXPECT_NEAR(placed->GetKnotArray()[end].x, want.x, 1e-9);
        EXPECT_NEAR(placed->GetKnotArray()[end].y, want.y, 1e-9);
    }
    EXPECT_NEAR(placed->GetKnotArray()[1].y, 5, 1e-9); // on the second outline
    dropLists(readElements, readStitches);
    // Source outlines and stitch are linked both ways, so the links go first and the lists are
    // deleted after.
    for (CPly* source : {first, second})
        source->DeleteAttachedList();
    radial->DeleteAttachedList();
    stitches.DeleteAll();
    elements.DeleteAll();
}
