// The line-group bars: their controls and defaults from one table, the options each reads from the
// option bar, and the walking line's single edit.
#include "interfacetool/tbids.h"
#include "interfacetool/tbline.h"
#include "interfacetool/tests/tbbars_fixture.h"
#include "stitches/line.h"

namespace
{
// Each row pairs a bar type with its values struct, labels, edits and defaults. The double (17435)
// and bean (17436) rows list the same edits with the same texts, and differ only in type, struct
// and last entry. The walking line (17434) lists the stitch length alone, though its values also
// hold a width.
const std::vector<TBBarCase> kLineBars = {
    {17433,
     17434,
     sizeof(CTBValues_Line_Walk),
     {IDS_STITCH_LENGTH},
     {{IDC_STITCH_LENGTH, 17, "4.00"}},
     {},
     {IDC_STITCH_LENGTH, 0, "3.00"}},
    {17433,
     17435,
     sizeof(CTBValues_Line_Double),
     {IDS_STITCH_LENGTH, IDS_ROW_SPACING, IDS_ROW_SHIFT},
     {{IDC_STITCH_LENGTH, 17, "4.00"}, {IDC_ROW_SPACING, 16, "1.00"}, {IDC_ROW_SHIFT, 23, "50"}},
     {},
     {IDC_ROW_SPACING, 0, "0.50"}},
    {17433,
     17436,
     sizeof(CTBValues_Line_Bean),
     {IDS_STITCH_LENGTH, IDS_ROW_SPACING, IDS_ROW_SHIFT},
     {{IDC_STITCH_LENGTH, 17, "4.00"}, {IDC_ROW_SPACING, 16, "1.00"}, {IDC_ROW_SHIFT, 23, "50"}},
     {},
     {IDC_ROW_SHIFT, 0, "40"}},
    {17433,
     17437,
     sizeof(CTBValues_Line_EType),
     {IDS_STITCH_LENGTH, IDS_ROW_SPACING, IDS_LENGTH, IDS_ROW_SHIFT},
     {{IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_ROW_SPACING, 16, "1.00"},
      {IDC_LENGTH, 24, "2.00"},
      {IDC_ROW_SHIFT, 23, "50"}},
     {},
     {IDC_LENGTH, 0, "1.50"}},
};
} // namespace

using LineBars = StitchFamilyTest;

TEST_F(LineBars, EachBarShowsReadsBackAndEmptiesFromItsTable)
{
    for (const TBBarCase& c : kLineBars)
        checkBar(c);
}

// Both the number of buttons and the id on the third one count. 17224 as third of three sets
// Corner to 1, but as second of two or third of four it leaves 0.
TEST_F(LineBars, WalkReadsItsOptionOnlyFromABarOfThreeButtons)
{
    struct Case {
        std::vector<UINT> buttons;
        BYTE corner;
    };
    const Case cases[] = {
        {{17200, 17224}, 0},
        {{17200, 17202, 17224, 17225}, 0},
        {{17200, 17202, 17224}, 1},
        {{17200, 17202, 17225}, 0},
    };
    CTBStitch_Line_Walk* bar = (CTBStitch_Line_Walk*)dockedBar(17433, 17434);
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        // Cleared for each case, because the same bar serves them all and the 1 read in the third
        // case must not carry over into the fourth.
        bar->Values.Corner = 0;
        useOptions(bar, c.buttons);
        bar->ShowValues(true);
        EXPECT_EQ(bar->Values.Corner, c.corner) << c.buttons.size();
    }
}

TEST_F(LineBars, OptionBytesFollowTheButtonsFromTheThirdOn)
{
    CTBStitch_Line_EType* etype = (CTBStitch_Line_EType*)dockedBar(17433, 17437);
    ASSERT_NE(etype, nullptr);
    // Both bytes start opposite to what is expected, so the read has to write each: 17226 turns
    // Side from 0 to 1 and 17229 turns EvenSpacing from 1 to 0.
    etype->Values.Side = 0;
    etype->Values.EvenSpacing = 1;
    useOptions(etype, {17200, 17202, 17226, 17229});
    etype->ShowValues(true);
    EXPECT_EQ(etype->Values.Side, 1);
    EXPECT_EQ(etype->Values.EvenSpacing, 0);

    // Ids on the first two buttons are the base's, not options.
    CTBStitch_Line_Bean* bean = (CTBStitch_Line_Bean*)dockedBar(17433, 17436);
    ASSERT_NE(bean, nullptr);
    useOptions(bean, {17224, 17202, 17200});
    bean->ShowValues(true);
    EXPECT_EQ(bean->Values.Corner, 0);
    // Unlike the walking line, this bar accepts five buttons. The last option decides: 17225 in
    // between does not keep the final 17224 from giving 1.
    useOptions(bean, {17200, 17202, 17224, 17225, 17224});
    bean->ShowValues(true);
    EXPECT_EQ(bean->Values.Corner, 1);
}

// IsValid answers true for an emptied bar, not a filled one. The width of 3.0 survives
// ResetValues, and still the bar counts as empty.
TEST_F(LineBars, EmptiedWalkIgnoresTheSpacingItNeverShows)
{
    CTBStitch_Line_Walk* bar = (CTBStitch_Line_Walk*)dockedBar(17433, 17434);
    ASSERT_NE(bar, nullptr);
    bar->Values.Width = 3.0;
    bar->ResetValues();
    bar->ShowValues(false);
    EXPECT_EQ(text(editOf(bar, IDC_STITCH_LENGTH)), "0.00");
    EXPECT_TRUE(bar->IsValid());
    EXPECT_EQ(bar->Values.Width, 3.0);
}

TEST_F(LineBars, PercentageOutsideItsRangeIsRefused)
{
    CTBStitch* bar = dockedBar(17433, 17435);
    ASSERT_NE(bar, nullptr);
    // 150 is refused and the edit returns to the default 50, while 75 is kept and reaches Ratio on
    // the next read.
    enterEdit(bar, IDC_ROW_SHIFT, "150");
    EXPECT_EQ(text(editOf(bar, IDC_ROW_SHIFT)), "50");
    enterEdit(bar, IDC_ROW_SHIFT, "75");
    bar->ShowValues(true);
    EXPECT_EQ(((CTBStitch_Line_Double*)bar)->Values.Ratio, 75);
}

TEST_F(LineBars, DoubleAndBeanShowTheSameDefaults)
{
    // Set before the bars are docked, as they take their values from the frame then. All three
    // differ from the table's 4.00, 1.00 and 50, so a bar that ignored the frame would fail.
    frame->m_defaults.Line.StitchLength = 3.3;
    frame->m_defaults.Line.Width = 0.8;
    frame->m_defaults.Line.RatioPercent = 30;
    std::vector<std::string> shown[2];
    const int types[2] = {17435, 17436};
    for (int i = 0; i < 2; i++) {
        CTBStitch* bar = dockedBar(17433, types[i]);
        ASSERT_NE(bar, nullptr);
        for (int id : {IDC_STITCH_LENGTH, IDC_ROW_SPACING, IDC_ROW_SHIFT})
            shown[i].push_back(text(editOf(bar, id)));
    }
    EXPECT_EQ(shown[0], (std::vector<std::string>{"3.30", "0.80", "30"}));
    EXPECT_EQ(shown[0], shown[1]);
}

TEST_F(LineBars, WalkHasToolTipsOnlyOutsideTheMainFrame)
{
    CTBStitch* docked = dockedBar(17433, 17434);
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(docked->m_toolTips.m_hWnd, (HWND)NULL);
    CTBStitch* inRow = rowBar(17433, 17434);
    ASSERT_NE(inRow, nullptr);
    // Asserted before the count, which needs an existing tooltip window.
    ASSERT_NE(inRow->m_toolTips.m_hWnd, (HWND)NULL);
    EXPECT_GE(inRow->m_toolTips.GetToolCount(), 2);
}

TEST_F(LineBars, FrameLoadsTheLineDefaultsEachBarShows)
{
    // A reference, so the assignments change the frame's own defaults before any bar is docked.
    CDefStiPara_Line& line = frame->m_defaults.Line;
    line.StitchLength = 3.1;
    line.Width = 0.7;
    line.RatioPercent = 35;
    line.EWidth = 1.4;
    CTBStitch_Line_Walk* walk = (CTBStitch_Line_Walk*)dockedBar(17433, 17434);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->Values.StitchLength, 3.1);
    // The walking bar keeps the width a fresh CDefStiPara_Line has, not the frame's 0.7.
    EXPECT_EQ(walk->Values.Width, CDefStiPara_Line().Width); // not shown, not loaded
    CTBStitch_Line_Bean* bean = (CTBStitch_Line_Bean*)dockedBar(17433, 17436);
    ASSERT_NE(bean, nullptr);
    EXPECT_EQ(bean->Values.StitchLength, 3.1);
    EXPECT_EQ(bean->Values.Width, 0.7);
    EXPECT_EQ(bean->Values.Ratio, 35);
    CTBStitch_Line_EType* etype = (CTBStitch_Line_EType*)dockedBar(17433, 17437);
    ASSERT_NE(etype, nullptr);
    EXPECT_EQ(etype->Values.StitchLength, 3.1);
    EXPECT_EQ(etype->Values.Width, 0.7);
    EXPECT_EQ(etype->Values.Ratio, 35);
    EXPECT_EQ(etype->Values.EWidth, 1.4);
    EXPECT_EQ(text(editOf(etype, IDC_LENGTH)), "1.40");
}

TEST_F(LineBars, StitchObjectFillsTheBarAndANewOneTakesItBack)
{
    CTBStitch_Line_EType* bar = (CTBStitch_Line_EType*)dockedBar(17433, 17437);
    ASSERT_NE(bar, nullptr);
    useOptions(bar, {});
    CStitch_Line_EType source;
    source.StitchLength = 3.25;
    source.Width = 0.75;
    source.EWidth = 1.5;
    source.Ratio = 65;
    // The edits are checked with no ShowValues(false) in between, so filling the page must also
    // refresh the controls.
    ASSERT_TRUE(source.FillParamPage(bar->GetValues()));
    EXPECT_EQ(text(editOf(bar, IDC_STITCH_LENGTH)), "3.25");
    EXPECT_EQ(text(editOf(bar, IDC_ROW_SHIFT)), "65");

    CStitch_Line_EType taken;
    taken.ApplyParamPage(bar->GetValues(), FALSE);
    // The lengths have exact binary forms and fit two decimals, so plain equality holds even after
    // passing through the edits' text.
    EXPECT_EQ(taken.StitchLength, 3.25);
    EXPECT_EQ(taken.Width, 0.75);
    EXPECT_EQ(taken.EWidth, 1.5);
    EXPECT_EQ(taken.Ratio, 65);
}
