// The stitch class of each engine object kind: every row of the kind table, the manual length of
// the manual objects, and the kinds that make nothing.
#include "files/convstitch/convstitch.h"

#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/params.h"
#include "engine/records/records.h"
#include "files/convrecord.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/line.h"
#include "stitches/manual.h"
#include "stitches/radial.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace
{

// Walks the table row by row: the runtime class is compared by identity, while family and type are
// read from the finished object, so a constructor that sets the wrong numbers fails even when the
// class is right. A new kind belongs in the row of its class, or in the list of the next test if
// it makes nothing.
TEST(ConvStitch, EachKindMakesItsClass)
{
    struct Case {
        std::initializer_list<int> kinds;
        CRuntimeClass* cls;
        int family, type;
    } cases[] = {
        {{2002, 2003}, RUNTIME_CLASS(CStitch_Fill_Fill), 1010, 1011},
        {{2004}, RUNTIME_CLASS(CStitch_Fill_PatternFill), 1010, 1015},
        {{2005, 2006}, RUNTIME_CLASS(CStitch_Fill_Column), 1010, 1013},
        {{2012, 2013, 2014}, RUNTIME_CLASS(CStitch_Fill_ColumnBleeds), 1010, 1014},
        {{2015, 2016, 2017}, RUNTIME_CLASS(CStitch_Fill_FillBleeds), 1010, 1012},
        {{2018, 2022}, RUNTIME_CLASS(CStitch_Radial_2Lines), 1030, 1032},
        {{2019, 2020, 2021}, RUNTIME_CLASS(CStitch_Radial_BleedsSatin), 1030, 1034},
        {{2023, 2024, 2025}, RUNTIME_CLASS(CStitch_Radial_BleedsFill), 1030, 1033},
        {{2027}, RUNTIME_CLASS(CStitch_Radial_Line), 1030, 1031},
        {{2033}, RUNTIME_CLASS(CStitch_Line_EType), 1050, 1054},
        {{2034, 2082}, RUNTIME_CLASS(CStitch_Line_Walk), 1050, 1051},
        {{2035}, RUNTIME_CLASS(CStitch_Line_Double), 1050, 1052},
        {{2036}, RUNTIME_CLASS(CStitch_Line_Bean), 1050, 1053},
        {{2042}, RUNTIME_CLASS(CStitch_Fill_Melco), 1010, 1017},
        {{2054}, RUNTIME_CLASS(CStitch_Manual_Jump), 1000, 1002},
        {{2040, 2007, 2008, 2009, 2010, 2011, 2026, 2037, 2038, 2039, 2041, 2088},
         RUNTIME_CLASS(CStitch_Manual_Normal),
         1000,
         1001},
    };
    for (const Case& c : cases)
        for (int kind : c.kinds) {
            // Adds the kind to any failure message below; without it a failing row would not tell
            // which of its kinds broke.
            SCOPED_TRACE(kind);
            // The caller owns the new object, hence the delete at the end of the loop body.
            CStitch* s = convNewStitchForKind(kind);
            // A fatal check, because the lines after it call methods through the pointer.
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->GetRuntimeClass(), c.cls);
            EXPECT_EQ(s->GetFamily(), c.family);
            EXPECT_EQ(s->GetType(), c.type);
            // Only the normal manual class is held to 4.0 here, and before any parameters are
            // read. ManualLengthsAndOddValues covers what reading them does: kind 2040 changes the
            // length, 2088 leaves it.
            if (c.cls == RUNTIME_CLASS(CStitch_Manual_Normal)) {
                EXPECT_EQ(((CStitch_Manual*)s)->GetManualLength(), 4.0);
            }
            delete s;
        }
}

// The list probes the edges of the table and its gaps: 2001 and 2028 lie just outside runs that do
// make a class, and 2087 and 2089 lie on either side of 2088. 2044 makes no stitch of its own
// either, yet it is valid as the type of a secondary part, as FillsWithTheirUnderlay shows.
TEST(ConvStitch, KindsWithoutAClassMakeNothing)
{
    // 2083-2086 are rewritten by the object conversion before they reach the table.
    for (int kind : {0, -1, 2001, 2028, 2043, 2044, 2053, 2083, 2084, 2085, 2086, 2087, 2089, 2090})
        EXPECT_EQ(convNewStitchForKind(kind), nullptr) << kind;
}

} // namespace

namespace
{

// An engine object whose reference nodes are paths of the given types and points (x, y pairs in
// engine units); freed with its nodes.
struct RefObject {
    EngObject* object = objNew();
    // Appends one reference node per call, so the nodes stand in the order of the calls. The point
    // array lives only until this function returns.
    void add(int type, std::vector<float> xy)
    {
        std::vector<PathPoint> pts;
        // Testing i + 1 keeps the loop inside the vector: a trailing x without its y is dropped.
        for (size_t i = 0; i + 1 < xy.size(); i += 2) {
            PathPoint p{};
            p.x = xy[i];
            p.y = xy[i + 1];
            pts.push_back(p);
        }
        // The list is made at the first node if the object does not have one yet.
        if (object->refNodes == nullptr)
            object->refNodes = listNew(nullptr);
        listAppend(object->refNodes, nodeNewFromPoints(pts.data(), (int)pts.size(), type, 0));
    }
    ~RefObject() { objFree(object); }
};

// Uses a tolerance because tenths such as 0.1 have no exact binary form. The checks are not fatal,
// so a wrong x does not hide a wrong y.
void expectPoint(CPointD got, double x, double y)
{
    EXPECT_NEAR(got.x, x, 1e-6);
    EXPECT_NEAR(got.y, y, 1e-6);
}

// Gives each test a design record of its own. The points expected below follow x / 10 and (100 -
// y) / 10: lengths shrink by ten and the y axis turns over, so the engine point (10, 20) becomes
// (1, 8).
struct ConvReference : ::testing::Test {
    DesignRecord* record = nullptr;
    void SetUp() override
    {
        record = convNewDesignRecord(300, 100, 20, 20);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
        // record without checking it again.
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override { designFree(record); }
};

TEST_F(ConvReference, EntryExitAndGuideLinesOfARadial)
{
    RefObject o;
    // Only the first point of an entry path counts: (10, 20) gives the entry (1, 8), and (99, 99)
    // is there to show that later points are ignored.
    o.add(1001, {10, 20, 99, 99});
    o.add(1002, {30, 40});
    // Guide points are taken in pairs, one line for each: (0, 0)-(10, 0) becomes (0, 10)-(1, 10),
    // and (20, 100)-(30, 100) becomes (2, 0)-(3, 0).
    o.add(1003, {0, 0, 10, 0, 20, 100, 30, 100, 50, 50});
    CStitch_Radial_2Lines radial;
    ASSERT_EQ(convReadReferencePaths(record, &radial, o.object), 1);
    expectPoint(radial.Entry().GetPoint(), 1, 8);
    expectPoint(radial.Exit().GetPoint(), 3, 6);
    CDudList* guides = radial.GetGuideLines();
    ASSERT_NE(guides, nullptr);
    ASSERT_EQ(guides->GetCount(), 2); // the odd fifth point makes no line
    POSITION pos = guides->GetHeadPosition();
    // The lines must come out in the order of their pairs; GetNext returns the current element and
    // moves pos on.
    for (std::vector<double> w : {std::vector<double>{0, 10, 1, 10}, std::vector<double>{2, 0, 3, 0}}) {
        CElement* g = (CElement*)guides->GetNext(pos);
        ASSERT_EQ(g->GetRuntimeClass(), RUNTIME_CLASS(CGuideLine));
        expectPoint(g->GetFirstPoint(), w[0], w[1]);
        expectPoint(g->GetLastPoint(), w[2], w[3]);
    }

    // Guide paths give nothing to other families.
    CStitch_Fill_Fill fill;
    // Reads the same object a second time, so the first read must leave its nodes usable.
    ASSERT_EQ(convReadReferencePaths(record, &fill, o.object), 1);
    expectPoint(fill.Entry().GetPoint(), 1, 8);
}

TEST_F(ConvReference, ManualWithoutReferencesUsesItsEnds)
{
    CPointD* pts = new CPointD[3]{CPointD(1, 2), CPointD(5, 5), CPointD(7, 8)};
    CStitch_Manual_Normal manual(pts, 3);
    RefObject none;
    // Makes sure the object has no node list at all, whatever objNew set up. The pointer must be
    // cleared after the list is destroyed, since the destructor still passes the object to
    // objFree.
    if (none.object->refNodes != nullptr) {
        listDestroy(none.object->refNodes, nullptr);
        none.object->refNodes = nullptr;
    }
    // (-1, -1) is neither end of the stitch, so the values checked below can only have been
    // written by the call.
    manual.Entry().SetPoint(CPointD(-1, -1));
    manual.Exit().SetPoint(CPointD(-1, -1));
    ASSERT_EQ(convReadReferencePaths(record, &manual, none.object), 1);
    expectPoint(manual.Entry().GetPoint(), 1, 2);
    expectPoint(manual.Exit().GetPoint(), 7, 8);

    // With an entry path the manual object takes only that.
    CPointD* pts2 = new CPointD[2]{CPointD(1, 2), CPointD(7, 8)};
    CStitch_Manual_Normal second(pts2, 2);
    // Again a marker value: it must survive, because an entry path alone switches off the fallback
    // to the stitch's own ends, for the exit as well.
    second.Exit().SetPoint(CPointD(-1, -1));
    RefObject entry;
    entry.add(1001, {100, 100});
    ASSERT_EQ(convReadReferencePaths(record, &second, entry.object), 1);
    expectPoint(second.Entry().GetPoint(), 10, 0);
    expectPoint(second.Exit().GetPoint(), -1, -1);

    // Each argument is null in turn, with the other two valid; the result is 0 instead of 1.
    EXPECT_EQ(convReadReferencePaths(nullptr, &second, entry.object), 0);
    EXPECT_EQ(convReadReferencePaths(record, nullptr, entry.object), 0);
    EXPECT_EQ(convReadReferencePaths(record, &second, nullptr), 0);
}

} // namespace

namespace
{

// Primary parameters with a distinct value in every field the conversion reads.
StitchParams primaryParams()
{
    // Fields not set below stay zero. Lengths are in tenths of a millimetre and shares are
    // fractions of one, so the tests expect them divided by 10 or multiplied by 100. Changing a
    // value here shifts the expected numbers in several tests.
    StitchParams f{};
    f.stitchLength = 30; // 3 mm
    f.staggerCount = 3;
    f.randomLow = 0.25f;    // 25 %
    f.randomHigh = 0.4f;    // 40 %
    f.angle = 45.9f;        // 45 degrees
    f.spacing = 4;          // 0.4 mm
    f.extraLength1 = 25;    // 2.5 mm
    f.extraLength2 = 12;    // 1.2 mm
    f.compensation = 0.15f; // 15 %
    f.extraValue3 = 0.3f;   // 30 %
    f.splitLongStitches = 1;
    f.extraFlag = 1; // end mode 2
    f.extraValue4 = 0.6f;
    f.extraValue5 = 35; // 3.5 mm
    // Serves two readings: fill kinds 2002 and 2004 only care whether it is nonzero, while kind
    // 2042 takes it as tenths of a degree. 45.5 rounds to 46, which cannot be confused with the 45
    // that the angle field gives.
    f.extraOption1 = 455;
    f.mode = 3;
    f.extraOption2 = 5;
    f.extraOption3 = 2; // bit 0 clear, bit 1 set
    return f;
}

// A stitch object of the kind read from the parameters, with or without an underlay part.
struct Converted {
    ObjectPart part{}, second{};
    CStitch* stitch;
    // The parameters are taken by value, so a test can change a few fields of primaryParams() and
    // pass the result. A secondKind of 0 means no secondary part, and the reader then gets a null
    // pointer for it.
    Converted(int kind, int secondKind, StitchParams f = primaryParams())
    {
        part.type = kind;
        part.params = f;
        second.type = secondKind;
        StitchParams u{};
        u.spacing = 6;        // 0.6 mm
        u.extraValue1 = 0.5f; // 50 %
        u.stitchLength = 20;  // 2 mm
        second.params = u;
        stitch = convNewStitchForKind(kind);
        // A kind without a class leaves stitch null; as() then returns null too.
        if (stitch != nullptr)
            convReadStitchParams(stitch, &part, secondKind != 0 ? &second : nullptr);
    }
    ~Converted() { delete stitch; }
    // Null for a missing object as well as for one of another class, so a single ASSERT_NE in the
    // tests covers both.
    template <typename T> T* as() { return dynamic_cast<T*>(stitch); }
};

// Wide enough for float fields scaled in double: 0.15f times 100 is about 15.0000006.
const double eps = 1e-5;

TEST(ConvParams, FillsWithTheirUnderlay)
{
    {
        Converted c(2002, 2045);
        auto* s = c.as<CStitch_Fill_Fill>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetEndMode(), 2);
        EXPECT_EQ(s->GetStitchLengthFlag(), 1);
        // The angle is cut, not rounded: 45.9 gives 45.
        EXPECT_EQ(s->Angle, 45);
        EXPECT_NEAR(s->StitchLength, 3, eps);
        EXPECT_NEAR(s->Spacing, 0.4, eps);
        // The sign of compensation selects the reading: 0.15 is a share and gives 15 percent, with
        // the distance left at 0. The next block covers the negative case.
        EXPECT_EQ(s->AdjustIsPercent, 1);
        EXPECT_NEAR(s->AdjustPercent, 15, eps);
        EXPECT_EQ(s->AdjustDistance, 0);
        EXPECT_NEAR(s->ExtraPercent, 30, eps);
        EXPECT_EQ(s->Divisions, 3);
        EXPECT_NEAR(s->AuxLength, 1.2, eps);
        EXPECT_NEAR(s->UnderlaySpacing, 0.6, eps);
        // The mode comes from the type of the secondary part: 2045 gives 2 here, 2044 gives 1 for
        // the columns below, and no part gives 0.
        EXPECT_EQ(s->UnderlayMode, 2);
        EXPECT_NEAR(s->UnderlayPercent, 50, eps);
        EXPECT_NEAR(s->UnderlayStitchLength, 2, eps);
        EXPECT_EQ(s->ShortStitchOption, 1);
    }
    {
        // Without a secondary part the underlay is zero; a negative adjustment is a length.
        StitchParams f = primaryParams();
        // Read as a length with the sign dropped: 25 tenths give 2.5 mm, and both percent fields
        // must be 0.
        f.compensation = -25;
        f.extraOption1 = 0;
        Converted c(2004, 0, f);
        auto* s = c.as<CStitch_Fill_PatternFill>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->AdjustIsPercent, 0);
        EXPECT_EQ(s->AdjustPercent, 0);
        EXPECT_NEAR(s->AdjustDistance, 2.5, eps);
        EXPECT_EQ(s->UnderlayMode, 0);
        EXPECT_EQ(s->UnderlaySpacing, 0);
        EXPECT_EQ(s->UnderlayPercent, 0);
        EXPECT_EQ(s->UnderlayStitchLength, 0);
        EXPECT_EQ(s->ShortStitchOption, 0);
    }
    for (int kind : {2005, 2006}) {
        Converted c(kind, 2044);
        auto* s = c.as<CStitch_Fill_Column>();
        ASSERT_NE(s, nullptr);
        // extraOption1 is 455 for both kinds, so here the option follows the kind and not that
        // field.
        EXPECT_EQ(s->ShortStitchOption, kind == 2006);
        EXPECT_EQ(s->UnderlayMode, 1);
    }
    {
        Converted c(2042, 0);
        auto* s = c.as<CStitch_Fill_Melco>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Angle, 46); // 455 / 10 rounded
        EXPECT_EQ(s->RailFlags, 2);
        EXPECT_EQ(s->RailDivisions, 5);
        EXPECT_EQ(s->RailPattern, 3u);
    }
}

// The bleed kinds come in runs of three, and the direction is the distance from the middle one:
// 2012, 2013 and 2014 give -1, 0 and 1. The two percentages do not depend on the place: B is
// randomHigh (0.4 gives 40) and A is randomLow (0.25 gives 25).
TEST(ConvParams, BleedModeByPlaceInItsGroup)
{
    struct Case {
        int kind, direction;
    } cases[] = {{2012, -1}, {2013, 0}, {2014, 1}, {2015, -1}, {2016, 0}, {2017, 1},
                 {2019, -1}, {2020, 0}, {2021, 1}, {2023, -1}, {2024, 0}, {2025, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        Converted c(k.kind, 0);
        // 99 is no valid direction, so an object that matches none of the four casts fails the
        // comparison instead of passing by chance.
        int direction = 99, b = 0, a = 0;
        if (auto* s = c.as<CStitch_Fill_ColumnBleeds>())
            direction = s->BleedDirection, b = s->BleedsPercentB, a = s->BleedsPercentA;
        else if (auto* s = c.as<CStitch_Fill_FillBleeds>())
            direction = s->BleedDirection, b = s->BleedsPercentB, a = s->BleedsPercentA;
        else if (auto* s = c.as<CStitch_Radial_BleedsSatin>())
            direction = s->BleedDirection, b = s->BleedsPercentB, a = s->BleedsPercentA;
        else if (auto* s = c.as<CStitch_Radial_BleedsFill>())
            direction = s->BleedDirection, b = s->BleedsPercentB, a = s->BleedsPercentA;
        EXPECT_EQ(direction, k.direction);
        EXPECT_EQ(b, 40);
        EXPECT_EQ(a, 25);
    }
}

TEST(ConvParams, RadialsAndLines)
{
    for (int kind : {2018, 2022}) {
        Converted c(kind, 2047);
        auto* s = c.as<CStitch_Radial_2Lines>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->AdjustIsPercent, 1);
        EXPECT_NEAR(s->StitchLength, 3, eps);
        EXPECT_NEAR(s->Spacing, 0.4, eps);
        EXPECT_EQ(s->OptionFlag, 0);
        EXPECT_EQ(s->Divisions, 3);
        EXPECT_NEAR(s->AuxLength, 1.2, eps);
        EXPECT_EQ(s->UnderlayKind, 2);
        EXPECT_NEAR(s->UnderlaySpacing, 0.6, eps);
        EXPECT_NEAR(s->MaxSpacing, 3.5, eps);
        // The two kinds share a class and their other expected values; this field is what tells
        // them apart.
        EXPECT_EQ(s->FreeLength, kind == 2022);
        EXPECT_EQ(s->ResampleVariant, 1);
        EXPECT_EQ(s->SpacingClamp, 1);
        EXPECT_EQ(s->Hold, 1);
    }
    {
        Converted c(2027, 0);
        auto* s = c.as<CStitch_Radial_Line>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->UnderlayKind, 0);
        EXPECT_NEAR(s->Width, 2.5, eps);
        EXPECT_EQ(s->Ratio, 60);
        EXPECT_EQ(s->RailsFlag, 1);
    }
    {
        Converted c(2033, 0);
        auto* s = c.as<CStitch_Line_EType>();
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->StitchLength, 3, eps);
        // For this class the spacing field supplies Width (4 gives 0.4), while EWidth comes from
        // extraLength1 (25 gives 2.5).
        EXPECT_NEAR(s->Width, 0.4, eps);
        EXPECT_NEAR(s->EWidth, 2.5, eps);
        EXPECT_EQ(s->Ratio, 40);
        // Side and EvenSpacing come from separate bits of extraOption3: the value 2 has bit 0
        // clear and bit 1 set.
        EXPECT_EQ(s->Side, 0);
        EXPECT_EQ(s->EvenSpacing, 1);
    }
    {
        Converted c(2036, 0);
        auto* s = c.as<CStitch_Line_Bean>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Ratio, 40);
        EXPECT_EQ(s->Corner, 0);
    }
    {
        StitchParams f = primaryParams();
        // Sets bit 0, the opposite of the default 2, under which the bean stitch above has Corner
        // 0.
        f.extraOption3 = 1;
        Converted c(2034, 0, f);
        auto* s = c.as<CStitch_Line_Walk>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Corner, 1);
    }
    {
        // Kind 2082 sews its needle points as jumps; 2034 keeps their words.
        for (int kind : {2034, 2082}) {
            CStitch* s = convNewStitchForKind(kind);
            // The knots must exist before the parameters are read, because the conversion rewrites
            // the attribute words of the points already there. This is why the block does not use
            // Converted, which reads the parameters at once.
            s->SetKnots(2, new CPointD[2]{CPointD(0, 0), CPointD(1, 1)});
            // One word with high bits set and one zero word: kind 2082 must replace both whole,
            // not merge its bits into them, and kind 2034 must leave both alone.
            s->SetAttribute(0, 0x10000005);
            s->SetAttribute(1, 0);
            ObjectPart part{};
            part.type = kind;
            part.params = primaryParams();
            convReadStitchParams(s, &part, nullptr);
            EXPECT_EQ(s->GetAttribute(0), kind == 2082 ? 0x2Au : 0x10000005u) << kind;
            EXPECT_EQ(s->GetAttribute(1), kind == 2082 ? 0x2Au : 0u) << kind;
            delete s;
        }
    }
}

TEST(ConvParams, ManualLengthsAndOddValues)
{
    {
        Converted c(2040, 0);
        // Kind 2040 takes its length from extraValue4, divided by ten like the other lengths: 0.6
        // gives 0.06.
        EXPECT_NEAR(c.as<CStitch_Manual>()->GetManualLength(), 0.06, eps);
    }
    {
        Converted c(2054, 0);
        // Kind 2054 uses extraValue5 instead: 35 gives 3.5.
        EXPECT_NEAR(c.as<CStitch_Manual>()->GetManualLength(), 3.5, eps);
    }
    {
        // Other manual kinds keep 4 mm.
        Converted c(2088, 0);
        EXPECT_EQ(c.as<CStitch_Manual>()->GetManualLength(), 4.0);
    }
    {
        // Not-a-number truncates to 0, infinity saturates; unknown end modes and flags keep the
        // object's.
        StitchParams f = primaryParams();
        f.angle = std::nanf("");
        f.randomHigh = INFINITY;
        f.randomLow = -INFINITY;
        f.extraFlag = 7;
        f.splitLongStitches = 5;
        // An untouched object of the same kind supplies the expected defaults, so the test does
        // not depend on what the constructor sets.
        CStitch* fresh = convNewStitchForKind(2016);
        int endMode = fresh->GetEndMode();
        BYTE flag = fresh->GetStitchLengthFlag();
        delete fresh;
        Converted c(2016, 0, f);
        auto* s = c.as<CStitch_Fill_FillBleeds>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Angle, 0);
        EXPECT_EQ(s->BleedsPercentB, INT_MAX);
        EXPECT_EQ(s->BleedsPercentA, INT_MIN);
        EXPECT_EQ(s->GetEndMode(), endMode);
        EXPECT_EQ(s->GetStitchLengthFlag(), flag);
    }
    // The known end modes map 0 to 0, 1 to 2 and 2 to 1; the last two are swapped, which 3 - mode
    // expresses.
    for (int mode : {0, 1, 2}) {
        StitchParams f = primaryParams();
        f.extraFlag = mode;
        f.splitLongStitches = 0;
        Converted c(2034, 0, f);
        EXPECT_EQ(c.stitch->GetEndMode(), mode == 0 ? 0 : 3 - mode);
        EXPECT_EQ(c.stitch->GetStitchLengthFlag(), 0);
    }
    // Null arguments must simply return; the check is that the test gets past this call.
    convReadStitchParams(nullptr, nullptr, nullptr);
}

} // namespace
