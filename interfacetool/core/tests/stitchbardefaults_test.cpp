// The default stitch parameters copied into the stitch bars' value blocks: each bar takes the
// values it shows from its own part of the set, and nothing else.
#include "interfacetool/core/stitchbardefaults.h"
#include "lettering/tbfontvalues.h"
#include "stitches/defstifile.h"
#include "stitches/defstipara.h"
#include "stitches/tbvalues.h"
#include "stitches/tests/stored_forms_fixture.h"

#include <gtest/gtest.h>

namespace
{
// A set whose parts hold values no bar holds at construction.
void markSet(CDefStiPara& d)
{
    CDefStiPara_Fill& f = d.Fill;
    f.AdjustIsPercent = 1;
    f.AdjustPercent = 11.5;
    f.AdjustDistance = 1.25;
    f.ExtraPercent = 3.5;
    f.AuxLength = 0.75;
    f.Divisions = 5;
    f.Angle = 33;
    f.UnderlayPercent = 12;
    f.Spacing = 0.45;
    f.StitchLength = 3.25;
    f.UnderlaySpacing = 2.75;
    f.UnderlayStitchLength = 2.25;
    f.BleedsPercentA = 55;
    f.BleedsPercentB = 85;
    f.UnderlayMode = 2;
    f.MaxSpacing = 1.75;
    d.Radial.AdjustIsPercent = 1;
    d.Radial.StitchLength = 5.5;
    d.Radial.Spacing = 0.35;
    d.Radial.UnderlaySpacing = 3.5;
    d.Radial.UnderlayKind = 7;
    d.Line.StitchLength = 2.5;
    d.Line.Width = 1.5;
    d.Line.RatioPercent = 40;
    d.Line.EWidth = 3.5;
    d.Motif.Angle = 20;
    d.Motif.MotifLengthA = 1.5;
    d.Motif.MotifSize = 6.5;
    d.Cross.Spacing = 0.3;
    d.Cross.StitchLength = 3.5;
    d.Cross.Angle = 60;
    d.Contour.Spacing = 0.6;
    d.Contour.StitchLength = 5.0;
    d.Contour.ContourLengthE = 0.25;
    d.Parallel.Spacing = 0.7;
    d.Parallel.StitchLength = 2.5;
    d.Overlap.Spacing = 0.35;
    d.Overlap.Angle = 15;
    d.Overlap.UnderlayPercent = 25;
    d.Overlap.BleedsPercentB = 90;
    d.Overlap.BleedsPercentA = 60;
    d.FontFill.AdjustDistance = 0.55;
    d.FontFill.Width = 1.75;
    d.FontFill.Angle = 10;
    d.FontFill.BorderType = 3;
    d.FontFill.BorderSpacing = 0.3;
    d.FontFill.BleedsPercentB = 95;
    d.FontRadial.UnderlayKind = 2;
    d.FontRadial.StitchLength = 2.5;
    d.FontRadial.MaxSpacing = 1.25;
    d.FontFill.Height = 30;
    d.FontFill.WidthPercent = 90;
    d.FontRadial.Height = 15;
    d.FontRadial.LineSpacing = 2.5;
}
} // namespace

TEST(StitchBarDefaults, FillBarsTakeTheirFieldsOfTheFillPart)
{
    CDefStiPara d;
    markSet(d);

    CTBValues_Fill_Fill fill;
    stitchBarLoadDefaults(&fill, d, false);
    EXPECT_EQ(fill.Angle, 33);
    EXPECT_DOUBLE_EQ(fill.StitchLength, 3.25);
    EXPECT_DOUBLE_EQ(fill.Spacing, 0.45);
    EXPECT_EQ(fill.AdjustIsPercent, 1);
    EXPECT_DOUBLE_EQ(fill.AdjustDistance, 1.25);
    EXPECT_EQ(fill.Divisions, 5);
    EXPECT_DOUBLE_EQ(fill.UnderlayPercent, 12);
    EXPECT_EQ(fill.UnderlayMode, 2);

    // The column bar keeps its own underlay; the pattern fill takes the set's.
    CTBValues_Fill_Column column;
    const int ownUnderlay = column.UnderlayMode;
    stitchBarLoadDefaults(&column, d, false);
    EXPECT_EQ(column.UnderlayMode, ownUnderlay);
    EXPECT_DOUBLE_EQ(column.UnderlaySpacing, 2.75);
    CTBValues_Fill_PatternFill pattern;
    stitchBarLoadDefaults(&pattern, d, false);
    EXPECT_EQ(pattern.UnderlayMode, 2);

    // The gradual fill rounds the setting into its int and takes the row spacing into its head.
    CTBValues_Special_Gradual gradual;
    stitchBarLoadDefaults(&gradual, d, false);
    EXPECT_EQ(gradual.ExtraPercent, 4);
    EXPECT_DOUBLE_EQ(gradual.Spacing, 0.45);
    EXPECT_DOUBLE_EQ(gradual.MaxSpacing, 1.75);

    CTBValues_Fill_ColumnBleeds bleeds;
    stitchBarLoadDefaults(&bleeds, d, false);
    EXPECT_EQ(bleeds.BleedsPercentB, 85);
    EXPECT_EQ(bleeds.BleedsPercentA, 55);
    EXPECT_EQ(bleeds.BleedDirection, -1) << "the option value stays";
}

TEST(StitchBarDefaults, LineAndRadialBarsTakeOnlyWhatTheyShow)
{
    CDefStiPara d;
    markSet(d);

    // The walking line shows the stitch length only.
    CTBValues_Line_Walk walk;
    const double ownWidth = walk.Width;
    stitchBarLoadDefaults(&walk, d, false);
    EXPECT_DOUBLE_EQ(walk.StitchLength, 2.5);
    EXPECT_DOUBLE_EQ(walk.Width, ownWidth);
    CTBValues_Line_EType etype;
    stitchBarLoadDefaults(&etype, d, false);
    EXPECT_DOUBLE_EQ(etype.Width, 1.5);
    EXPECT_EQ(etype.Ratio, 40);
    EXPECT_DOUBLE_EQ(etype.EWidth, 3.5);

    // The radial pattern fill reads the radial part, not the line part.
    CTBValues_Radial_PatternFill radialPattern;
    stitchBarLoadDefaults(&radialPattern, d, false);
    EXPECT_DOUBLE_EQ(radialPattern.StitchLength, 5.5);
    EXPECT_DOUBLE_EQ(radialPattern.Spacing, 0.35);
    EXPECT_DOUBLE_EQ(radialPattern.UnderlaySpacing, 3.5);
    EXPECT_EQ(radialPattern.UnderlayKind, 7);
    EXPECT_EQ(radialPattern.OptionFlag, 0) << "the family option is not loaded";

    // The free-hand radial bar reads as the two-line radial.
    CTBValues_Radial_2Lines freeHand(17461);
    stitchBarLoadDefaults(&freeHand, d, false);
    EXPECT_EQ(freeHand.AdjustIsPercent, 1);
    EXPECT_EQ(freeHand.UnderlayKind, 7);
}

TEST(StitchBarDefaults, LetteringBarsTakeTheLetteringParts)
{
    CDefStiPara d;
    markSet(d);

    CTBValues_Font_Fill fill;
    stitchBarLoadDefaults(&fill, d, false);
    EXPECT_DOUBLE_EQ(fill.AdjustDistance, 0.55);
    EXPECT_DOUBLE_EQ(fill.Width, 1.75);
    EXPECT_EQ(fill.Angle, 10);
    EXPECT_EQ(fill.BorderType, 3);
    EXPECT_DOUBLE_EQ(fill.BorderSpacing, 0.3);

    CTBValues_Font_FillBleeds bleeds;
    stitchBarLoadDefaults(&bleeds, d, false);
    EXPECT_EQ(bleeds.BleedsPercentB, 95);
    EXPECT_EQ(bleeds.BleedDirection, -1);

    CTBValues_Font_Radial radial;
    stitchBarLoadDefaults(&radial, d, false);
    EXPECT_EQ(radial.UnderlayKind, 2);
    EXPECT_DOUBLE_EQ(radial.StitchLength, 2.5);
    EXPECT_DOUBLE_EQ(radial.MaxSpacing, 1.25);

    // The shape along one object takes the part of the lettering tool's kind.
    for (bool fontRadial : {false, true}) {
        CTBValues_FontShape_Object along;
        stitchBarLoadDefaults(&along, d, fontRadial);
        EXPECT_DOUBLE_EQ(along.Height, fontRadial ? 15 : 30);
        EXPECT_EQ(along.WidthPercent, fontRadial ? 100 : 90);
        EXPECT_DOUBLE_EQ(along.LineSpacing, fontRadial ? 2.5 : 1.0);
    }
    // Between two objects, and the typing bar with its edits disabled, nothing is taken.
    CTBValues_FontShape_Object between;
    between.m_nTypeId = 17473;
    stitchBarLoadDefaults(&between, d, false);
    EXPECT_DOUBLE_EQ(between.Height, CTBValues_FontShape_Object().Height);
    CTBValues_FontShape_Typing typing;
    typing.ControlsEnabled = 0;
    stitchBarLoadDefaults(&typing, d, false);
    EXPECT_DOUBLE_EQ(typing.Height, CTBValues_FontShape_Typing().Height);
    typing.ControlsEnabled = 1;
    stitchBarLoadDefaults(&typing, d, false);
    EXPECT_DOUBLE_EQ(typing.Height, 30);
}

TEST(StitchBarDefaults, SpecialBarsTakeTheirOwnParts)
{
    CDefStiPara d;
    markSet(d);

    // The motif fill takes the motif part's angle and values, and leaves the fill family's stitch
    // length and row spacing as the bar made them.
    CTBValues_Fill_Motif motif;
    const double ownLength = motif.StitchLength, ownSpacing = motif.Spacing;
    motif.MotifArrangement = 3;
    stitchBarLoadDefaults(&motif, d, false);
    EXPECT_EQ(motif.Angle, 20);
    EXPECT_DOUBLE_EQ(motif.MotifLengthA, 1.5);
    EXPECT_DOUBLE_EQ(motif.MotifSize, 6.5);
    EXPECT_DOUBLE_EQ(motif.StitchLength, ownLength);
    EXPECT_DOUBLE_EQ(motif.Spacing, ownSpacing);
    EXPECT_EQ(motif.MotifArrangement, 3);

    CTBValues_Line_Motif lineMotif;
    const double ownLineLength = lineMotif.StitchLength;
    stitchBarLoadDefaults(&lineMotif, d, false);
    EXPECT_DOUBLE_EQ(lineMotif.MotifSize, 6.5);
    EXPECT_DOUBLE_EQ(lineMotif.StitchLength, ownLineLength);

    CTBValues_Special_Cross cross;
    stitchBarLoadDefaults(&cross, d, false);
    EXPECT_DOUBLE_EQ(cross.Spacing, 0.3);
    EXPECT_DOUBLE_EQ(cross.StitchLength, 3.5);
    EXPECT_EQ(cross.Angle, 60);

    CTBValues_Special_Contour contour;
    contour.Mode = 4;
    stitchBarLoadDefaults(&contour, d, false);
    EXPECT_DOUBLE_EQ(contour.Spacing, 0.6);
    EXPECT_DOUBLE_EQ(contour.StitchLength, 5.0);
    EXPECT_DOUBLE_EQ(contour.MinLength, 0.25);
    EXPECT_EQ(contour.Mode, 4);

    CTBValues_Special_Parallel parallel;
    stitchBarLoadDefaults(&parallel, d, false);
    EXPECT_DOUBLE_EQ(parallel.Spacing, 0.7);
    EXPECT_EQ(parallel.RowCount, 100);

    // The multi-pattern's hidden fill values come from the fill part, with no underlay.
    CTBValues_Special_MultiPattern multi;
    multi.PatternFlag = 1;
    stitchBarLoadDefaults(&multi, d, false);
    EXPECT_DOUBLE_EQ(multi.Spacing, 0.45);
    EXPECT_EQ(multi.Angle, 33);
    EXPECT_DOUBLE_EQ(multi.UnderlayPercent, 12);
    EXPECT_DOUBLE_EQ(multi.StitchLength, 3.25);
    EXPECT_EQ(multi.UnderlayMode, 0);
    EXPECT_EQ(multi.PatternFlag, 1);

    // The overlap takes everything but the unit flag.
    CTBValues_Special_Overlap overlap;
    overlap.UnderlayReserved = 9;
    stitchBarLoadDefaults(&overlap, d, false);
    EXPECT_EQ(overlap.AdjustIsPercent, 1);
    EXPECT_DOUBLE_EQ(overlap.Spacing, 0.35);
    EXPECT_EQ(overlap.Angle, 15);
    EXPECT_EQ(overlap.UnderlayPercent, 25);
    EXPECT_EQ(overlap.UnderlayReserved, 0);
    EXPECT_EQ(overlap.BleedsPercentB, 90);
    EXPECT_EQ(overlap.BleedsPercentA, 60);
    EXPECT_EQ(overlap.BleedDirection, -1);

    stitchBarLoadDefaults(NULL, d, false);
}

// Every bar loaded from a set whose every field holds a value of its own, then taken by an object
// of its type: the objects' stored forms are what they were when this was written.
TEST(StitchBarDefaults, EveryBarTakesTheValuesItTookBefore)
{
    Bytes source = settingsRecord(kDefStiVersion);
    CDefStiPara* set = defStiUnpack(source.data(), long(source.size()));
    ASSERT_NE(set, nullptr);
    uint32_t crc = 0;
    for (const StitchTypeCase& c : everyType())
        for (bool fontRadial : {false, true}) {
            CTBValues* bar = c.bar();
            stitchBarLoadDefaults(bar, *set, fontRadial);
            CStitch* s = c.make();
            s->ApplyParamPage(bar, FALSE);
            Bytes stored = storeBytes([&](CArchive& ar) { ar << (CObject*)s; });
            crc = crcUpdate(crc, stored.data(), stored.size());
            delete s;
            delete bar;
        }
    delete set;
    EXPECT_EQ(crc, 3218149757u);
}
