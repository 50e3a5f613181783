// The fill kinds, the special stitches, the motif fill, cross, gradual and multi-pattern: the
// parameter block of every fill route against its table, stored forms against hand-made bytes,
// factory values and parameter exchange.
#include <gtest/gtest.h>

#include <functional>

#include "elements/elementclasses.h"
#include "stitch_kinds_fixture.h"
#include "stitches/fillglue.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/glue.h"
#include "stitches/effects.h"
#include "stitches/stitchclasses.h"
#include "stitches/tbvalues.h"

namespace
{
// Derives from the GoogleTest fixture so that both registrations run once, before the first test
// of this suite. The tests that load objects from archive bytes use it; the route test calls the
// glue on objects it builds itself and is a plain TEST.
struct KindsRegistered : ::testing::Test {
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
    }
};

// The block fields in table order, with the setup.
struct Block {
    // The ten floats are reported as fields 1 to 10 and the nine integers as fields 11 to 19, so a
    // failure on "field 19" means i[8], the pull compensation.
    float f[10];
    int16_t i[9];
    float mid[2];
    int16_t mode;
    int style, edgeRun, shortStitch;
};

// Copies the glue's two output structures into one indexable form, so that the test can compare
// them in loops and the cases can patch single entries by index.
Block blockOf(const FillParams& b, const FillGlueSetup& s)
{
    // The initialisation is positional, so this order fixes what each index means in the
    // expectations: f[4] and f[5] are the two row spacings, f[7] the stitch length, f[9] the
    // angle, i[4] and i[5] the insets, i[6] the trim side. Moving one entry here silently shifts
    // the meaning of the cases below.
    return Block{{b.maxStitchLength, b.minStitchLength, b.spare1, b.travelLength, b.rowSpacing, b.rowSpacing2,
                  b.spare2, b.stitchLength, b.stitchShift, b.angle},
                 {b.staggerSteps, b.trimMaxPercent, b.trimMinPercent, b.spare3, b.edgeInsetPercent,
                  b.sideInsetPercent, b.trimSide, b.entryGapRows, b.pullCompensation},
                 {b.midX, b.midY},
                 b.midLineMode,
                 s.style,
                 s.edgeRun,
                 s.shortStitch};
}

// The table's defaults with the general stitch-length limits.
Block defaults()
{
    // The two limits are read from the glue instead of being written as numbers, so the
    // expectations follow the general setting. The remaining entries are literal and must be kept
    // equal to the table.
    float maxLength, minLength;
    glueStitchLengthLimits(&maxLength, &minLength);
    return Block{{maxLength, minLength, 40, 40, 2.5f, 25, 40, 40, 1, 0},
                 {1, 100, 70, 1, 0, 0, 1, 0, 0},
                 {0, 0},
                 0,
                 0,
                 0,
                 0};
}

template <typename T> void setColumnFields(T* f)
{
    f->Angle = 330; // the driver's mirrored angle
    f->StitchLength = 3.7;
    f->Spacing = 0.3;
    // With the percentage flag left alone, a distance comes out as 10000 plus the truncated
    // tenfold value: 0.45 gives 4.5, then 4, hence 10004 in the expectations.
    f->AdjustDistance = 0.45;
    f->ExtraPercent = 0.256;
    f->UnderlaySpacing = 1.9;
    f->UnderlayStitchLength = 2.9;
    f->UnderlayPercent = 12.7;
    f->ShortStitchOption = 1;
}
} // namespace

// Every route's block, field by field, against the glue's table.
TEST(FillRoutes, BlockOfEveryRoute)
{
    CStitch_Fill_Fill tatami;
    setColumnFields(&tatami);
    tatami.AuxLength = 1.3;
    tatami.Divisions = 0; // 0 becomes 1
    CStitch_Fill_Column column;
    setColumnFields(&column);
    CStitch_Fill_PatternFill pattern;
    setColumnFields(&pattern);
    CStitch_Fill_FillBleeds fillBleeds;
    // This route mirrors the angle itself: 30 is expected as 330, that is 360 - 30. The column
    // fields above already hold 330 and pass through unchanged.
    fillBleeds.Angle = 30;
    fillBleeds.StitchLength = 3.7;
    fillBleeds.Spacing = 0.3;
    fillBleeds.AuxLength = 1.3;
    fillBleeds.Divisions = 4;
    fillBleeds.AdjustIsPercent = 1;
    fillBleeds.AdjustPercent = 12.7;
    // A non-zero value that must not reach the block: the expectation for this route leaves i[7],
    // the entry gap, at its default of 0.
    fillBleeds.ExtraPercent = 0.5;
    // The B percentage is expected as the trim maximum (i[1] = 90) and the A percentage as the
    // minimum (i[2] = 60), so swapping the two would show up.
    fillBleeds.BleedsPercentB = 90;
    fillBleeds.BleedsPercentA = 60;
    fillBleeds.BleedDirection = 1;
    CStitch_Fill_ColumnBleeds columnBleeds;
    columnBleeds.Angle = 30;
    columnBleeds.StitchLength = 3.7;
    columnBleeds.Spacing = 0.3;
    columnBleeds.BleedsPercentB = 80;
    columnBleeds.BleedsPercentA = 55;
    columnBleeds.BleedDirection = 0;
    CStitch_Special_Gradual gradual;
    gradual.Angle = 30;
    gradual.StitchLength = 3.7;
    gradual.Spacing = 0.3;
    // Differs from Spacing so that the two row spacings can be told apart: 0.3 gives f[4] = 3 and
    // 1.2 gives f[5] = 12.
    gradual.MaxSpacing = 1.2;
    gradual.AuxLength = 1.3;
    gradual.Divisions = 4;
    gradual.ExtraPercent = 0;
    gradual.AdjustDistance = 0.45;
    // The direction is translated, not copied: 3 is expected as mid-line mode 4.
    gradual.GradientDirection = 3;
    gradual.ShortStitchOption = 1;

    // Each case names an object, a route and a layer, and a function that patches the table's
    // defaults. An entry the function does not touch is therefore still checked, against its
    // default. Layer 0 is the top fill; 1 and 2 are the underlay modes.
    struct Case {
        const char* what;
        CStitch* obj;
        FillGlueRoute route;
        int layer;
        std::function<void(Block&)> expect;
    } cases[] = {
        {"tatami top", &tatami, FILL_ROUTE_TATAMI, 0,
         [](Block& b) {
             // The travel length in f[3] comes from the underlay stitch length even on the top
             // layer: 2.9 gives 29.
             b.f[3] = 29, b.f[4] = 3, b.f[5] = 3, b.f[7] = 37, b.f[8] = 13, b.f[9] = 330;
             b.i[0] = 1, b.i[6] = 0, b.i[7] = 25, b.i[8] = 10004;
             b.style = 1, b.shortStitch = 1;
         }},
        {"tatami underlay, mode 1", &tatami, FILL_ROUTE_TATAMI, 1,
         [](Block& b) {
             // The underlay takes its own spacing and stitch length, 1.9 and 2.9, and turns 12.7
             // percent into an edge inset of 12. The entry gap and pull compensation of the top
             // layer are not carried over, so i[7] and i[8] stay 0.
             b.f[3] = 29, b.f[4] = 19, b.f[5] = 19, b.f[7] = 29, b.f[8] = 13, b.f[9] = 330;
             b.i[0] = 1, b.i[4] = 12, b.i[6] = 0;
             b.style = 4, b.edgeRun = 1, b.shortStitch = 1;
         }},
        {"tatami underlay, mode 2", &tatami, FILL_ROUTE_TATAMI, 2,
         [](Block& b) {
             // Mode 2 differs from mode 1 only in i[5]: the same 12 percent is applied to the side
             // inset as well.
             b.f[3] = 29, b.f[4] = 19, b.f[5] = 19, b.f[7] = 29, b.f[8] = 13, b.f[9] = 330;
             b.i[0] = 1, b.i[4] = 12, b.i[5] = 12, b.i[6] = 0;
             b.style = 4, b.edgeRun = 1, b.shortStitch = 1;
         }},
        {"column top", &column, FILL_ROUTE_COLUMN, 0,
         [](Block& b) {
             // Unlike the tatami, the column leaves the travel length at 40 and the stitch shift
             // at 1. The short-stitch option shows in the style, while the separate shortStitch
             // value stays 0.
             b.f[4] = 3, b.f[5] = 3, b.f[7] = 37, b.f[9] = 330;
             b.i[6] = 0, b.i[7] = 25, b.i[8] = 10004;
             b.style = 7; // the column's Generate clears the option first, so it sews style 2
         }},
        {"column underlay", &column, FILL_ROUTE_COLUMN, 1,
         [](Block& b) {
             b.f[4] = 19, b.f[5] = 19, b.f[7] = 29, b.f[9] = 330;
             b.i[4] = 12, b.i[6] = 0;
             b.style = 4, b.edgeRun = 1;
         }},
        {"pattern top", &pattern, FILL_ROUTE_PATTERN, 0,
         [](Block& b) {
             b.f[3] = 29, b.f[4] = 3, b.f[5] = 3, b.f[7] = 37, b.f[9] = 330;
             b.i[6] = 0, b.i[7] = 25, b.i[8] = 10004;
             b.style = 3, b.shortStitch = 1;
         }},
        {"pattern underlay", &pattern, FILL_ROUTE_PATTERN, 2,
         [](Block& b) {
             b.f[3] = 29, b.f[4] = 19, b.f[5] = 19, b.f[7] = 29, b.f[9] = 330;
             b.i[4] = 12, b.i[5] = 12, b.i[6] = 0;
             b.style = 4, b.edgeRun = 1, b.shortStitch = 1;
         }},
        {"fill bleeds", &fillBleeds, FILL_ROUTE_FILLBLEEDS, 0,
         [](Block& b) {
             // The adjustment is a percentage here, so 12.7 arrives as a plain 12 without the
             // 10000 that marks a distance.
             b.f[4] = 3, b.f[5] = 3, b.f[7] = 37, b.f[8] = 13, b.f[9] = 330;
             b.i[0] = 4, b.i[1] = 90, b.i[2] = 60, b.i[6] = 1, b.i[8] = 12;
             b.style = 5;
         }},
        {"column bleeds", &columnBleeds, FILL_ROUTE_COLUMNBLEEDS, 0,
         [](Block& b) {
             b.f[4] = 3, b.f[5] = 3, b.f[7] = 37, b.f[9] = 330;
             b.i[1] = 80, b.i[2] = 55, b.i[6] = 0;
             b.style = 6;
         }},
        {"gradual", &gradual, FILL_ROUTE_GRADUAL, 0,
         [](Block& b) {
             // The only route in this list that expects two different row spacings and a mid-line
             // mode other than 0.
             b.f[4] = 3, b.f[5] = 12, b.f[7] = 37, b.f[8] = 13, b.f[9] = 330;
             b.i[0] = 4, b.i[6] = 0, b.i[8] = 10004;
             b.mode = 4;
             b.style = 9, b.shortStitch = 1;
         }},
    };
    for (const Case& c : cases) {
        FillParams block;
        FillGlueSetup setup;
        // An assertion and not an expectation, because the comparisons below would read a block
        // that was never filled.
        ASSERT_EQ(fillGlueBlock(c.obj, c.route, c.layer, &block, &setup), 1) << c.what;
        // A new set of defaults is made for every case, so the changes made by one case cannot
        // leak into the next.
        Block got = blockOf(block, setup), want = defaults();
        c.expect(want);
        // The tolerance absorbs the rounding of a scaled double stored as a float, such as 3.7
        // times ten.
        for (int k = 0; k < 10; k++)
            EXPECT_NEAR(got.f[k], want.f[k], 1e-4) << c.what << ": float field " << k + 1;
        // Integers are compared exactly, which is what proves truncation: rounding would give 26
        // for 0.256 and 13 for 12.7.
        for (int k = 0; k < 9; k++)
            EXPECT_EQ(got.i[k], want.i[k]) << c.what << ": field " << k + 11;
        EXPECT_FLOAT_EQ(got.mid[0], 0) << c.what;
        EXPECT_FLOAT_EQ(got.mid[1], 0) << c.what;
        EXPECT_EQ(got.mode, want.mode) << c.what;
        EXPECT_EQ(got.style, want.style) << c.what;
        EXPECT_EQ(got.edgeRun, want.edgeRun) << c.what;
        EXPECT_EQ(got.shortStitch, want.shortStitch) << c.what;
    }
    // A gradual direction outside 1-4 leaves 0; the percentage form of the adjustment is truncated.
    gradual.GradientDirection = 5;
    // AdjustDistance still holds 0.45 from above, so the flag alone decides which form is used: 12
    // from the percentage instead of 10004 from the distance.
    gradual.AdjustIsPercent = 1;
    gradual.AdjustPercent = 12.7;
    FillParams block;
    FillGlueSetup setup;
    fillGlueBlock(&gradual, FILL_ROUTE_GRADUAL, 0, &block, &setup);
    EXPECT_EQ(block.midLineMode, 0);
    EXPECT_EQ(block.pullCompensation, 12);
    // An object of another class has no block on the route.
    EXPECT_EQ(fillGlueBlock(&column, FILL_ROUTE_TATAMI, 0, &block, &setup), 0);
}

namespace
{
// Writes the angle, stitch length and spacing that open the stored form of the fill classes. The
// default arguments are the values a fresh object stores. The same writer is returned, so a
// class's further fields can be chained on in stored order.
ByteWriter& fillPart(ByteWriter& w, int angle = 0, double length = 4.0, double spacing = 0.2)
{
    return w.dword((unsigned)angle).dbl(length).dbl(spacing);
}

// The nine column fields with the booleans as given.
ByteWriter& columnPart(ByteWriter& w, unsigned isPercent, unsigned shortStitch)
{
    // The two flags are the first and last of the nine fields and are written as raw 32-bit
    // numbers, so a caller can store a value such as 2 that a normal save of a boolean would not
    // give.
    return w.dword(isPercent).dbl(0.4).dbl(0.0).dbl(0.0).dbl(2.0).dword(1).dbl(10.0).dbl(3.5).dword(
        shortStitch);
}

} // namespace

// A fresh object of each class stores exactly the hand-made bytes, and those bytes load back with
// the codes each class sets on loading.
TEST_F(KindsRegistered, StoredFormsOfFreshObjects)
{
    // The family and type are listed apart from the bytes because loading may replace the stored
    // codes: the motif fill is stored with family 1080 but comes back as 1010, and the gradual
    // goes from 1010 to 1080.
    struct Case {
        const char* what;
        CStitch* fresh;
        ByteWriter bytes;
        int family, type; // after loading
    };
    ByteWriter column = head("CStitch_Fill_Column", 1010, 1013);
    columnPart(fillPart(column), 0, 0);
    ByteWriter pattern = head("CStitch_Fill_PatternFill", 1010, 1015);
    // The zero between the two parts is the flag for "no pattern". With a pattern it is 1 and the
    // pattern's own bytes follow it, before the column fields.
    columnPart(fillPart(pattern).dword(0), 0, 0);
    ByteWriter fillBleeds = head("CStitch_Fill_FillBleeds", 1010, 1012, 1, 2);
    // The last value is the bleed direction, which is -1 in a fresh object.
    fillPart(fillBleeds).dword(0).dbl(0.4).dbl(0).dbl(0).dword(3).dbl(1.0).dword(100).dword(70).dword(-1);
    ByteWriter columnBleeds = head("CStitch_Fill_ColumnBleeds", 1010, 1014);
    fillPart(columnBleeds).dword(100).dword(70).dword(-1);
    ByteWriter melco = head("CStitch_Fill_Melco", 1010, 1017);
    // After the common part come the rail flags, the rail divisions and the rail pattern, in that
    // order.
    fillPart(melco).dword(0).dword(2).dword(0x999999);
    ByteWriter motif = head("CStitch_Fill_Motif", 1080, 1016);
    fillPart(motif).word(0).dbl(0).dbl(0).dbl(0).dbl(0).dword(1);
    ByteWriter special = head("CStitch_Special", 1080, 9999);
    special.dbl(0.2);
    ByteWriter frame = head("CStitch_Special_FrmMv", 1080, 1088);
    frame.dbl(0.2);
    ByteWriter parallel = head("CStitch_Special_Parallel", 1080, 1085);
    parallel.dbl(0.25).dbl(4.0).dword(0);
    ByteWriter contour = head("CStitch_Special_Contour", 1080, 1083);
    contour.dbl(0.5).dbl(0).dbl(0).dbl(4.0).dbl(0.15).dword(1).dword(0);
    ByteWriter cross = head("CStitch_Special_Cross", 1080, 1081);
    cross.dbl(0.25).dbl(4.0).dword(45);
    ByteWriter gradual = head("CStitch_Special_Gradual", 1010, 1084);
    gradual.dbl(0.2)
        .dword(0)
        .dbl(0)
        .dbl(0.4)
        .dword(0)
        .dword(3)
        .dbl(1.0)
        .dbl(1.0)
        .dword(0)
        .dbl(4.0)
        .dword(1)
        .dword(0);
    ByteWriter multi = head("CStitch_Special_MultiPattern", 1080, 1082);
    // The first zero after the spacing is the pattern flag and the second is the percentage flag;
    // the final one is the short-stitch option.
    multi.dbl(0.2).dword(0).dword(0).dbl(0).dbl(0).dbl(0).dbl(0).dword(0).dbl(0).dbl(0).dword(0).dbl(0).dword(
        0);
    Case cases[] = {
        {"column", new CStitch_Fill_Column, column, 1010, 1013},
        {"pattern fill", new CStitch_Fill_PatternFill, pattern, 1010, 1015},
        {"fill bleeds", new CStitch_Fill_FillBleeds, fillBleeds, 1010, 1012},
        {"column bleeds", new CStitch_Fill_ColumnBleeds, columnBleeds, 1010, 1014},
        {"Melco", new CStitch_Fill_Melco, melco, 1010, 1017},
        {"motif fill", new CStitch_Fill_Motif, motif, 1010, 1016},
        {"special", new CStitch_Special, special, 1080, 9999},
        {"frame move", new CStitch_Special_FrmMv, frame, 1080, 1088},
        {"parallel", new CStitch_Special_Parallel, parallel, 1080, 1085},
        {"contour", new CStitch_Special_Contour, contour, 1080, 1083},
        {"cross", new CStitch_Special_Cross, cross, 1080, 1081},
        {"gradual", new CStitch_Special_Gradual, gradual, 1080, 1084},
        {"multi-pattern", new CStitch_Special_MultiPattern, multi, 1080, 1082},
    };
    for (Case& c : cases) {
        // Storing through a CObject pointer makes the archive write the class information ahead of
        // the fields, so the comparison covers the header too.
        Bytes got = storeBytes([&](CArchive& ar) { ar << (CObject*)c.fresh; });
        EXPECT_EQ(got, c.bytes.b) << c.what;
        // Loads the hand-made bytes, not the ones just stored, so a matching mistake in storing
        // and loading cannot cancel out. Asking for the base class is enough, since the archive
        // creates the class named in the bytes.
        CStitch* back = loadAs<CStitch>(c.bytes.b, RUNTIME_CLASS(CStitch));
        ASSERT_NE(back, (CStitch*)NULL) << c.what;
        EXPECT_EQ(back->GetRuntimeClass(), c.fresh->GetRuntimeClass()) << c.what;
        EXPECT_EQ(back->GetFamily(), c.family) << c.what;
        EXPECT_EQ(back->GetType(), c.type) << c.what;
        delete back;
        delete c.fresh;
    }
}

// Booleans stored as 2 load as each class says: the column, fill bleeds and gradual only for 1, the
// pattern fill and multi-pattern for any non-zero value.
TEST_F(KindsRegistered, StoredBooleansOfTwo)
{
    ByteWriter column = head("CStitch_Fill_Column", 1010, 1013);
    // Uses 2 because it separates the two ways of reading a flag: a test for equality with 1 gives
    // 0, a test for non-zero gives 1.
    columnPart(fillPart(column), 2, 2);
    CStitch_Fill_Column* c = loadAs<CStitch_Fill_Column>(column.b, RUNTIME_CLASS(CStitch_Fill_Column));
    ASSERT_NE(c, (CStitch_Fill_Column*)NULL);
    EXPECT_EQ(c->AdjustIsPercent, 0);
    EXPECT_EQ(c->ShortStitchOption, 0);
    delete c;

    ByteWriter pattern = head("CStitch_Fill_PatternFill", 1010, 1015);
    // Stores the same column fields as above, yet both flags are expected as 1 here. The pattern
    // flag stays 0, so no pattern may be created.
    columnPart(fillPart(pattern).dword(0), 2, 2);
    CStitch_Fill_PatternFill* p =
        loadAs<CStitch_Fill_PatternFill>(pattern.b, RUNTIME_CLASS(CStitch_Fill_PatternFill));
    ASSERT_NE(p, (CStitch_Fill_PatternFill*)NULL);
    EXPECT_EQ(p->AdjustIsPercent, 1);
    EXPECT_EQ(p->ShortStitchOption, 1);
    EXPECT_EQ(p->GetFillPattern(), (CFillPattern*)NULL);
    delete p;

    ByteWriter bleeds = head("CStitch_Fill_FillBleeds", 1010, 1012);
    // Only the percentage flag is 2. The closing 1 is the bleed direction, a number that must be
    // kept as stored.
    fillPart(bleeds).dword(2).dbl(0.4).dbl(0).dbl(0).dword(3).dbl(1.0).dword(100).dword(70).dword(1);
    CStitch_Fill_FillBleeds* b =
        loadAs<CStitch_Fill_FillBleeds>(bleeds.b, RUNTIME_CLASS(CStitch_Fill_FillBleeds));
    ASSERT_NE(b, (CStitch_Fill_FillBleeds*)NULL);
    EXPECT_EQ(b->AdjustIsPercent, 0);
    EXPECT_EQ(b->BleedDirection, 1);
    delete b;

    ByteWriter gradual = head("CStitch_Special_Gradual", 1010, 1084);
    gradual.dbl(0.2)
        .dword(2)
        .dbl(0)
        .dbl(0.4)
        .dword(0)
        .dword(3)
        .dbl(1.0)
        .dbl(1.0)
        .dword(0)
        .dbl(4.0)
        .dword(3)
        .dword(2);
    CStitch_Special_Gradual* g =
        loadAs<CStitch_Special_Gradual>(gradual.b, RUNTIME_CLASS(CStitch_Special_Gradual));
    ASSERT_NE(g, (CStitch_Special_Gradual*)NULL);
    EXPECT_EQ(g->AdjustIsPercent, 0);
    EXPECT_EQ(g->ShortStitchOption, 0);
    EXPECT_EQ(g->GradientDirection, 3);
    delete g;

    ByteWriter multi = head("CStitch_Special_MultiPattern", 1080, 1082);
    multi.dbl(0.2).dword(0).dword(2).dbl(0).dbl(0).dbl(0).dbl(0).dword(0).dbl(0).dbl(0).dword(0).dbl(0).dword(
        2);
    CStitch_Special_MultiPattern* m =
        loadAs<CStitch_Special_MultiPattern>(multi.b, RUNTIME_CLASS(CStitch_Special_MultiPattern));
    ASSERT_NE(m, (CStitch_Special_MultiPattern*)NULL);
    EXPECT_EQ(m->AdjustIsPercent, 1);
    EXPECT_EQ(m->ShortStitchOption, 1);
    delete m;
}

// A pattern fill and a multi-pattern with a pattern store the flag 1 and the pattern's own form,
// and load a new pattern; the Melco fill keeps its stored type code and loses its corners.
TEST_F(KindsRegistered, StoredPatternsAndMelco)
{
    CStitch_Fill_PatternFill pf;
    pf.SetFillPattern(patternOf(10, 1, 0.5, {20, 40}));
    // Calling Serialize directly yields the pattern's contents without the class information an
    // object pointer would add, which is the form embedded after the flag.
    Bytes patternBytes = storeBytes([&](CArchive& ar) { pf.GetFillPattern()->Serialize(ar); });
    Bytes got;
    CStitch_Fill_PatternFill* back = roundTrip(&pf, &got);
    ByteWriter want = head("CStitch_Fill_PatternFill", 1010, 1015);
    fillPart(want).dword(1);
    // The pattern bytes must go in here, after the flag and before the column fields, because the
    // stored form has no offsets and is read strictly in sequence.
    want.b.insert(want.b.end(), patternBytes.begin(), patternBytes.end());
    columnPart(want, 0, 0);
    EXPECT_EQ(got, want.b);
    ASSERT_NE(back, (CStitch_Fill_PatternFill*)NULL);
    // Checked before the comparison below, which calls through this pointer.
    ASSERT_NE(back->GetFillPattern(), (CFillPattern*)NULL);
    EXPECT_EQ(back->GetFillPattern()->Compare(pf.GetFillPattern()), 0);
    delete back;

    CStitch_Special_MultiPattern mp;
    mp.SetFillPattern(patternOf(10, 1, 0.5, {20, 40}));
    mp.ShortStitchOption = 1;
    CStitch_Special_MultiPattern* mback = roundTrip(&mp, &got);
    ByteWriter mwant = head("CStitch_Special_MultiPattern", 1080, 1082);
    mwant.dbl(0.2).dword(1);
    // The earlier bytes can be reused because both patterns are built from the same arguments.
    mwant.b.insert(mwant.b.end(), patternBytes.begin(), patternBytes.end());
    mwant.dword(0).dbl(0).dbl(0).dbl(0).dbl(0).dword(0).dbl(0).dbl(0).dword(0).dbl(0).dword(1);
    EXPECT_EQ(got, mwant.b);
    ASSERT_NE(mback, (CStitch_Special_MultiPattern*)NULL);
    ASSERT_NE(mback->GetFillPattern(), (CFillPattern*)NULL);
    EXPECT_EQ(mback->GetOwner(), (CStitch_Fill*)NULL);
    delete mback;

    // Type 1011 differs from the 1017 a fresh object stores, so the test can tell a kept code from
    // one reset on loading.
    ByteWriter melco = head("CStitch_Fill_Melco", 1010, 1011);
    fillPart(melco).dword(3).dword(9).dword(0x12345678);
    CStitch_Fill_Melco* m = loadAs<CStitch_Fill_Melco>(melco.b, RUNTIME_CLASS(CStitch_Fill_Melco));
    ASSERT_NE(m, (CStitch_Fill_Melco*)NULL);
    EXPECT_EQ(m->GetType(), 1011);
    EXPECT_EQ(m->RailFlags, 3);
    EXPECT_EQ(m->RailDivisions, 9);
    EXPECT_EQ(m->RailPattern, 0x12345678u);
    // The bytes hold no corner data, so this value can only come from the object's own set-up, not
    // from the archive.
    EXPECT_FLOAT_EQ(m->Corners[3].param, 1.0f);
    delete m;
}

// A multi-pattern's region is its own: loading claims the region elements, and one that another
// owner of the archive already holds is left out, so nothing is deleted twice.
TEST_F(KindsRegistered, LoadedRegionIsClaimed)
{
    // Plays the other owner: it holds the shared square and is stored ahead of the multi-pattern
    // in the same archive.
    CDudList doc;
    CPlygon* shared = square(0, 0, 5);
    doc.AddTail(shared);
    CStitch_Special_MultiPattern* mp = new CStitch_Special_MultiPattern;
    mp->SetAttachedList(new CDudList);
    mp->CElement::GetAttachedList()->AddTail(shared);
    mp->CElement::GetAttachedList()->AddTail(square(10, 0, 5));
    // Both go into one archive because MFC writes an object once and then refers back to it. On
    // loading, the two lists therefore meet the same square again, which separate archives would
    // not reproduce.
    Bytes b = storeBytes([&](CArchive& ar) { ar << (CObject*)&doc << (CObject*)mp; });
    // Takes the shared square out before the multi-pattern is deleted, since that deletes its
    // region and the square still belongs to doc, which frees it at the end.
    mp->CElement::GetAttachedList()->RemoveHead();
    delete mp;
    CObject *docBack = NULL, *mpBack = NULL;
    // The objects must be read in the order they were written, so that the document list has its
    // elements before the multi-pattern claims its region.
    EXPECT_EQ(loadCause(b, [&](CArchive& ar) { ar >> docBack >> mpBack; }), -1);
    CStitch_Special_MultiPattern* m = DYNAMIC_DOWNCAST(CStitch_Special_MultiPattern, mpBack);
    ASSERT_NE(m, (CStitch_Special_MultiPattern*)NULL);
    // Two elements were stored in the region; the shared one is left to the document list, so only
    // the second square remains.
    EXPECT_EQ(m->CElement::GetAttachedList()->GetCount(), 1);
    delete m;
    ((CDudList*)docBack)->DeleteAll();
    // The loaded list was created by the archive, so the list object itself has to be deleted
    // after its elements.
    delete docBack;
    doc.DeleteAll();
}
