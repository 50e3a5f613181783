// The radial-group bars: their controls and defaults from one table, the unit pair and the
// underlay pictures as the user picks them, the options each reads, the change-settings road and
// the bar of the free-hand radial command.
#include "Zuvo/services/stringload.h"
#include "interfacetool/tbids.h"
#include "interfacetool/tbradial.h"
#include "interfacetool/tests/tbbars_fixture.h"
#include "stitches/radial.h"

namespace
{
// The frame's defaults give the unit pair in millimetres: combo and edit carry IDC_UNIT_MM.
const std::vector<TBBarCase> kRadialBars = {
    {17427,
     17428,
     sizeof(CTBValues_Radial_Line),
     {IDS_UNDERLAY_SPACING, IDS_UNDERLAY, IDS_UNDERLAY_INSET, IDS_UNDERLAY_STITCH_LENGTH, IDS_STITCH_LENGTH,
      IDS_ROW_SPACING, IDS_LENGTH, IDS_PERCENTAGE, IDS_SPACING},
     {{IDC_UNDERLAY_SPACING, 18, "2.00"},
      {IDC_UNDERLAY_INSET, 19, "10"},
      {IDC_UNDERLAY_STITCH_LENGTH, 20, "3.00"},
      {IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_ROW_SPACING, 16, "0.20"},
      {IDC_LENGTH, 24, "2.00"},
      {IDC_PERCENTAGE, 23, "50"},
      {IDC_UNIT_MM, 4, "0.20"},
      {IDC_SPACING, 25, "1.00"}},
     {{IDC_RADIAL_UNDERLAY_FIRST + 5, 5}, {IDC_UNIT_MM, 1}},
     {IDC_PERCENTAGE, 0, "20"}},
    {17427,
     17429,
     sizeof(CTBValues_Radial_2Lines),
     {IDS_OFFSET_CYCLE, IDS_ROW_SHIFT, IDS_UNDERLAY_SPACING, IDS_UNDERLAY, IDS_UNDERLAY_INSET,
      IDS_UNDERLAY_STITCH_LENGTH, IDS_STITCH_LENGTH, IDS_ROW_SPACING, IDS_SPACING},
     {{IDC_UNIT_MM, 4, "0.20"},
      {IDC_OFFSET_CYCLE, 6, "3"},
      {IDC_ROW_SHIFT, 5, "1.00"},
      {IDC_UNDERLAY_SPACING, 18, "2.00"},
      {IDC_UNDERLAY_INSET, 19, "10"},
      {IDC_UNDERLAY_STITCH_LENGTH, 20, "3.00"},
      {IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_ROW_SPACING, 16, "0.20"},
      {IDC_SPACING, 25, "1.00"}},
     {{IDC_UNIT_MM, 1}, {IDC_RADIAL_UNDERLAY_FIRST + 5, 5}},
     {IDC_OFFSET_CYCLE, 0, "2"}},
    {17427,
     17430,
     sizeof(CTBValues_Radial_BleedsFill),
     {IDS_ROW_END_SETTING, IDS_OFFSET_CYCLE, IDS_ROW_SHIFT, IDS_FIRST_BLEED, IDS_SECOND_BLEED,
      IDS_STITCH_LENGTH, IDS_ROW_SPACING},
     {{IDC_UNIT_MM, 4, "0.20"},
      {IDC_ROW_END_SETTING, 2, "0"},
      {IDC_OFFSET_CYCLE, 6, "3"},
      {IDC_ROW_SHIFT, 5, "1.00"},
      {IDC_FIRST_BLEED, 9, "100"},
      {IDC_SECOND_BLEED, 8, "70"},
      {IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_ROW_SPACING, 16, "0.20"}},
     {{IDC_UNIT_MM, 1}},
     {IDC_ROW_END_SETTING, 0, "5"}},
    {17427,
     17431,
     sizeof(CTBValues_Radial_BleedsSatin),
     {IDS_FIRST_BLEED, IDS_SECOND_BLEED, IDS_ROW_SPACING, IDS_STITCH_LENGTH, IDS_SPACING},
     {{IDC_FIRST_BLEED, 9, "100"},
      {IDC_SECOND_BLEED, 8, "70"},
      {IDC_UNIT_MM, 4, "0.20"},
      {IDC_ROW_SPACING, 16, "0.20"},
      {IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_SPACING, 25, "1.00"}},
     {{IDC_UNIT_MM, 1}},
     {IDC_SPACING, 0, "2.00"}},
    // The pattern fill's two pictures cannot show the radial underlay index 5.
    {17427,
     17432,
     sizeof(CTBValues_Radial_PatternFill),
     {IDS_UNDERLAY_SPACING, IDS_UNDERLAY, IDS_UNDERLAY_INSET, IDS_UNDERLAY_STITCH_LENGTH, IDS_STITCH_LENGTH,
      IDS_ROW_SPACING},
     {{IDC_UNIT_MM, 4, "0.20"},
      {IDC_UNDERLAY_SPACING, 18, "2.00"},
      {IDC_UNDERLAY_INSET, 19, "10"},
      {IDC_UNDERLAY_STITCH_LENGTH, 20, "3.00"},
      {IDC_STITCH_LENGTH, 17, "4.00"},
      {IDC_ROW_SPACING, 16, "0.20"}},
     {{IDC_UNIT_MM, 1}, {IDC_RADIAL_PATTERN_FIRST, -1}},
     {IDC_UNIT_MM, 0, "0.30"}},
};
} // namespace

using RadialBars = StitchFamilyTest;

// This loop is the only reader of kRadialBars, so a new row there is enough to put another bar
// through checkBar.
TEST_F(RadialBars, EachBarShowsReadsBackAndEmptiesFromItsTable)
{
    for (const TBBarCase& c : kRadialBars)
        checkBar(c);
}

// Builds the bar by hand, because rowBar and dockedBar both go straight from CreateControls to
// showing or loading values and leave no moment to set the unit beforehand or to look at it in
// between.
TEST_F(RadialBars, UnitComboStartsAtPercentAndShowsTheLoadedUnit)
{
    ASSERT_TRUE(
        host.CreateEx(0, AfxRegisterWndClass(0), "row", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 120), NULL, 0));
    CTBStitch_Radial_Line bar;
    ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0),
                             AFX_IDW_TOOLBAR));
    // Zero is set first so that the 1 found afterwards can only have been put there by
    // CreateControls.
    bar.Values.AdjustIsPercent = 0;
    ASSERT_EQ(bar.CreateControls(), 1);
    EXPECT_EQ(bar.Values.AdjustIsPercent, 1);
    EXPECT_EQ(selection(comboOf(&bar, IDC_UNIT_PERCENT)), 0);
    bar.Values.AdjustIsPercent = 0;
    bar.Values.AdjustDistance = 1.5;
    // Moves the values to the controls. With the unit now 0 the combo and the edit change their
    // ids from IDC_UNIT_PERCENT to IDC_UNIT_MM, so they must be looked up under the new id; 1.5
    // appears with two decimals as "1.50".
    bar.ShowValues(false);
    EXPECT_EQ(selection(comboOf(&bar, IDC_UNIT_MM)), 1);
    EXPECT_EQ(text(editOf(&bar, IDC_UNIT_MM)), "1.50");
    // The bar is a local, so its window is destroyed here, while the object is whole; TearDown
    // destroys the host only later.
    bar.DestroyWindow();
}

// Both units share one edit, while the value block keeps a number for each. The test follows the
// two through a switch to millimetres, a switch back, a repeated pick of the same unit and a plain
// read back.
TEST_F(RadialBars, SwitchingUnitsKeepsBothNumbers)
{
    CTBStitch_Radial_2Lines* bar = (CTBStitch_Radial_2Lines*)dockedBar(17427, 17429);
    ASSERT_NE(bar, nullptr);
    bar->Values.AdjustIsPercent = 1;
    bar->Values.AdjustPercent = 12;
    bar->Values.AdjustDistance = 0.35;
    bar->ShowValues(false);
    EXPECT_EQ(text(editOf(bar, IDC_UNIT_PERCENT)), "12");

    enterEdit(bar, IDC_UNIT_PERCENT, "7");
    // The typed 7 has to reach AdjustPercent before the stored 0.35 replaces it in the shared
    // edit; in the other order it would be lost.
    choose(comboOf(bar, IDC_UNIT_PERCENT), 1);
    EXPECT_EQ(text(editOf(bar, IDC_UNIT_MM)), "0.35");
    // The edit's limits change with its unit: kind 4 is the range the table lists for IDC_UNIT_MM.
    // If the old range stayed, distances would be judged by the percent limits.
    EXPECT_EQ(editOf(bar, IDC_UNIT_MM)->m_range.maximum, numEditRangeOfKind(4).maximum);
    EXPECT_EQ(bar->Values.AdjustPercent, 7);
    EXPECT_EQ(bar->Values.AdjustIsPercent, 0);
    choose(comboOf(bar, IDC_UNIT_MM), 0);
    EXPECT_EQ(text(editOf(bar, IDC_UNIT_PERCENT)), "7");
    // An exact comparison of doubles can hold after a trip through the edit's text because the
    // distances used here have no more than the two decimals it shows.
    EXPECT_EQ(bar->Values.AdjustDistance, 0.35);
    EXPECT_EQ(bar->Values.AdjustIsPercent, 1);

    // Picking the unit shown stores what was typed for it and leaves the other unit's value.
    enterEdit(bar, IDC_UNIT_PERCENT, "9");
    // The combo already stands at item 0. Were this treated as a switch, the 9 would be stored as
    // the distance and the edit refilled from the other value.
    choose(comboOf(bar, IDC_UNIT_PERCENT), 0);
    EXPECT_EQ(bar->Values.AdjustPercent, 9);
    EXPECT_EQ(bar->Values.AdjustDistance, 0.35);
    EXPECT_EQ(text(editOf(bar, IDC_UNIT_PERCENT)), "9");

    // Read back in millimetres, the percent value stays.
    choose(comboOf(bar, IDC_UNIT_PERCENT), 1);
    enterEdit(bar, IDC_UNIT_MM, "0.45");
    // Only the field of the unit shown is written: 0.45 goes to AdjustDistance and the 9 in
    // AdjustPercent is left alone.
    bar->ShowValues(true);
    EXPECT_EQ(bar->Values.AdjustIsPercent, 0);
    EXPECT_EQ(bar->Values.AdjustDistance, 0.45);
    EXPECT_EQ(bar->Values.AdjustPercent, 9);
}

TEST_F(RadialBars, UnderlayPictureNamesItselfByItsId)
{
    CTBStitch_Radial_Line* line = (CTBStitch_Radial_Line*)dockedBar(17427, 17428);
    ASSERT_NE(line, nullptr);
    // The combo's id is the first underlay id plus the picture index. The default index is 5, so
    // it is found at first + 5, and after the pick of item 2 only at first + 2.
    choose(comboOf(line, IDC_RADIAL_UNDERLAY_FIRST + 5), 2);
    EXPECT_NE(comboOf(line, IDC_RADIAL_UNDERLAY_FIRST + 2), nullptr);
    line->ShowValues(true);
    EXPECT_EQ(line->Values.UnderlayKind, 2);

    // The pattern fill given the index 5 it cannot show reads back 5 until a picture is picked.
    CTBStitch_Radial_PatternFill* pattern = (CTBStitch_Radial_PatternFill*)dockedBar(17427, 17432);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->Values.UnderlayKind, 5);
    // With no picture selected there is nothing to read from the combo, so the index already in
    // the value block is kept.
    pattern->ShowValues(true);
    EXPECT_EQ(pattern->Values.UnderlayKind, 5);
    // An index the combo cannot show leaves its id alone, so it is still found under the first
    // pattern id; picking item 1 moves it to the last one.
    choose(comboOf(pattern, IDC_RADIAL_PATTERN_FIRST), 1);
    EXPECT_NE(comboOf(pattern, IDC_RADIAL_PATTERN_LAST), nullptr);
    pattern->ShowValues(true);
    EXPECT_EQ(pattern->Values.UnderlayKind, 1);
}

TEST_F(RadialBars, OptionValuesFollowTheButtonsOfTheirBar)
{
    CTBStitch_Radial_BleedsFill* fill = (CTBStitch_Radial_BleedsFill*)dockedBar(17427, 17430);
    ASSERT_NE(fill, nullptr);
    // Button id and expected direction. Neighbouring expectations differ, so a pass that left the
    // direction of the pass before would fail.
    const std::pair<UINT, int> modes[] = {{17209, 1}, {17208, 0}, {17207, -1}};
    for (const auto& m : modes) {
        useOptions(fill, {17200, 17202, m.first, 17246});
        fill->ShowValues(true);
        EXPECT_EQ(fill->Values.BleedDirection, m.second) << m.first;
        EXPECT_EQ(fill->Values.OptionFlag, 1);
    }
    // Two buttons carry no options.
    useOptions(fill, {17200, 17247});
    // The 1 expected next is left over from the loop above, since nothing is read from a bar of
    // two buttons.
    fill->ShowValues(true);
    EXPECT_EQ(fill->Values.OptionFlag, 1);

    CTBStitch_Radial_2Lines* two = (CTBStitch_Radial_2Lines*)dockedBar(17427, 17429);
    ASSERT_NE(two, nullptr);
    // The expected results mix zeros and ones, so a read that set all the flags alike would fail.
    useOptions(two, {17200, 17202, 17221, 17223, 17213, 17215, 17219, 17246});
    two->ShowValues(true);
    EXPECT_EQ(two->Values.Flag1, 0);
    EXPECT_EQ(two->Values.FreeLength, 1);
    EXPECT_EQ(two->Values.ResampleVariant, 1);
    EXPECT_EQ(two->Values.SpacingClamp, 0);
    EXPECT_EQ(two->Values.Hold, 1);
    EXPECT_EQ(two->Values.OptionFlag, 1);

    // The radial line has no family option.
    CTBStitch_Radial_Line* line = (CTBStitch_Radial_Line*)dockedBar(17427, 17428);
    ASSERT_NE(line, nullptr);
    // Button 17246 is in the list on purpose: the two bars above report OptionFlag 1 with it,
    // while this one must stay at 0.
    useOptions(line, {17200, 17202, 17211, 17246});
    line->ShowValues(true);
    EXPECT_EQ(line->Values.Flag1, 1);
    EXPECT_EQ(line->Values.OptionFlag, 0);
}

// Mode 1 is the change-settings form of the bar: ResetValues leaves the fields without an entry,
// and applying the block with TRUE changes only the fields that got one.
TEST_F(RadialBars, ChangeSettingsTakeOnlyWhatWasTyped)
{
    CTBStitch_Radial_2Lines* bar = (CTBStitch_Radial_2Lines*)dockedBar(17427, 17429, 1);
    ASSERT_NE(bar, nullptr);
    useOptions(bar, {});
    bar->ResetValues();
    bar->ShowValues(false);
    // After a reset the unit combo rests at millimetres, which is why percent can be told apart as
    // a choice of the user.
    EXPECT_EQ(selection(comboOf(bar, IDC_UNIT_MM)), 1);
    enterEdit(bar, IDC_UNIT_MM, "0.40");
    bar->ShowValues(true);
    // IsValid is false here although 0.40 is a proper entry: the false answer goes with a block in
    // which something was entered.
    EXPECT_FALSE(bar->IsValid());

    CStitch_Radial_2Lines stitch;
    stitch.AdjustDistance = 0.1;
    stitch.StitchLength = 3.5;
    // Only the distance was typed, so 0.1 becomes 0.4 while the stitch length keeps its 3.5.
    stitch.ApplyParamPage(bar->GetValues(), TRUE);
    EXPECT_DOUBLE_EQ(stitch.AdjustDistance, 0.4);
    EXPECT_DOUBLE_EQ(stitch.StitchLength, 3.5);

    // A unit combo left at percent counts as an entry.
    bar->ResetValues();
    // The reset must be shown before the next read. Otherwise the 0.40 still in the edit would be
    // read again and count as an entry, hiding whether the unit alone does.
    bar->ShowValues(false);
    choose(comboOf(bar, IDC_UNIT_MM), 0);
    bar->ShowValues(true);
    EXPECT_EQ(bar->Values.AdjustIsPercent, 1);
    EXPECT_FALSE(bar->IsValid());
}

TEST_F(RadialBars, LineBarHasToolTipsOnlyInARow)
{
    CTBStitch* docked = dockedBar(17427, 17428);
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(docked->m_toolTips.m_hWnd, (HWND)NULL);

    CTBStitch* inRow = rowBar(17427, 17428);
    ASSERT_NE(inRow, nullptr);
    ASSERT_NE(inRow->m_toolTips.m_hWnd, (HWND)NULL);
    char expected[300];
    // The tip comes from the string of the general underlay id, not of the combo's own id, and
    // only its part before the line break is shown.
    LoadStringBuf(IDC_UNDERLAY_FIRST, expected, sizeof expected);
    if (char* end = std::strchr(expected, '\n'))
        *end = '\0';
    CString tip;
    inRow->m_toolTips.GetText(tip, comboOf(inRow, IDC_RADIAL_UNDERLAY_FIRST + 5));
    EXPECT_STREQ((LPCSTR)tip, expected);
}

TEST_F(RadialBars, FreeHandRadialBarShowsItsButtonsAndControls)
{
    // Set before the bar is made, as the defaults are loaded then. 3.25 differs from the usual
    // 4.00, so finding it in the edit shows that it came from the frame.
    frame->m_defaults.Radial.StitchLength = 3.25;
    ASSERT_TRUE(frame->ShowFreeHandRadialBar());
    CTBStitch* bar = frame->GetStitchToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetGroupId(), 17427);
    EXPECT_EQ(bar->GetTypeId(), 17461);
    ASSERT_GE(bar->GetCount(), 2);
    EXPECT_EQ(bar->GetItemID(0), 17427u);
    EXPECT_EQ(bar->GetItemID(1), 17461u);
    EXPECT_EQ(text(editOf(bar, IDC_STITCH_LENGTH)), "3.25");
    EXPECT_NE(comboOf(bar, IDC_RADIAL_UNDERLAY_FIRST + 5), nullptr);
}

// The values differ from the usual defaults in kRadialBars, so a field that was not loaded stands
// out. The loop checks what the bars share, and the lines after it the fields of single bars.
TEST_F(RadialBars, FrameLoadsTheRadialDefaultsEachBarShows)
{
    CDefStiPara_Radial& r = frame->m_defaults.Radial;
    r.AdjustIsPercent = 1;
    r.AdjustPercent = 8;
    r.AdjustDistance = 0.6;
    r.ExtraPercent = 4;
    r.AuxLength = 1.5;
    r.Divisions = 5;
    r.UnderlayPercent = 12;
    r.Spacing = 0.3;
    r.StitchLength = 3.5;
    r.UnderlaySpacing = 2.5;
    r.UnderlayStitchLength = 3.2;
    r.BleedsPercentA = 60;
    r.BleedsPercentB = 90;
    r.MaxSpacing = 1.2;
    r.RatioPercent = 40;
    r.Width = 2.2;
    // Picture 1 exists on the pattern fill too, unlike the default 5, so one value serves all
    // three underlay bars.
    r.UnderlayKind = 1;

    const int types[] = {17428, 17429, 17430, 17431, 17432};
    for (int type : types) {
        CTBStitch* bar = dockedBar(17427, type);
        ASSERT_NE(bar, nullptr) << type;
        CTBValues_Radial* v = (CTBValues_Radial*)bar->GetValues();
        EXPECT_EQ(v->AdjustIsPercent, 1) << type;
        EXPECT_EQ(v->AdjustPercent, 8) << type;
        EXPECT_EQ(v->AdjustDistance, 0.6) << type;
        EXPECT_EQ(v->StitchLength, 3.5) << type;
        EXPECT_EQ(v->Spacing, 0.3) << type;
        EXPECT_EQ(text(editOf(bar, IDC_UNIT_PERCENT)), "8") << type;
        // A block without underlay fields gives null here and skips these checks instead of
        // failing. By the table, the two bleeds bars, 17430 and 17431, have no underlay controls.
        if (RadialUnderlayFields* u = dynamic_cast<RadialUnderlayFields*>(v)) {
            EXPECT_EQ(u->UnderlaySpacing, 2.5) << type;
            EXPECT_EQ(u->UnderlayKind, 1) << type;
            EXPECT_EQ(u->UnderlayPercent, 12) << type;
            EXPECT_EQ(u->UnderlayStitchLength, 3.2) << type;
        }
    }
    // No null check is needed from here on, since the loop has already asserted a bar for these
    // pairs. The frame has one current stitch bar, so each pointer is used up before the next
    // dockedBar call.
    CTBValues_Radial_Line* line = &((CTBStitch_Radial_Line*)dockedBar(17427, 17428))->Values;
    EXPECT_EQ(line->Width, 2.2);
    EXPECT_EQ(line->Ratio, 40);
    EXPECT_EQ(line->MaxSpacing, 1.2);
    CTBValues_Radial_2Lines* two = &((CTBStitch_Radial_2Lines*)dockedBar(17427, 17429))->Values;
    EXPECT_EQ(two->Divisions, 5);
    EXPECT_EQ(two->AuxLength, 1.5);
    EXPECT_EQ(two->MaxSpacing, 1.2);
    CTBValues_Radial_BleedsFill* fill = &((CTBStitch_Radial_BleedsFill*)dockedBar(17427, 17430))->Values;
    EXPECT_EQ(fill->ExtraPercent, 4);
    EXPECT_EQ(fill->Divisions, 5);
    EXPECT_EQ(fill->AuxLength, 1.5);
    // The two bleeds get different numbers, 90 and 60, so a swap between them would show.
    EXPECT_EQ(fill->BleedsPercentB, 90);
    EXPECT_EQ(fill->BleedsPercentA, 60);
    CTBValues_Radial_BleedsSatin* satin = &((CTBStitch_Radial_BleedsSatin*)dockedBar(17427, 17431))->Values;
    EXPECT_EQ(satin->BleedsPercentB, 90);
    EXPECT_EQ(satin->BleedsPercentA, 60);
    EXPECT_EQ(satin->MaxSpacing, 1.2);
}

TEST_F(RadialBars, StitchObjectFillsTheBarAndANewOneTakesItBack)
{
    CTBStitch_Radial_2Lines* bar = (CTBStitch_Radial_2Lines*)dockedBar(17427, 17429);
    ASSERT_NE(bar, nullptr);
    useOptions(bar, {});
    CStitch_Radial_2Lines source;
    source.AdjustIsPercent = 1;
    source.AdjustPercent = 14;
    source.AdjustDistance = 0.55;
    source.StitchLength = 3.5;
    source.Spacing = 0.45;
    source.Divisions = 7;
    source.AuxLength = 2.5;
    source.MaxSpacing = 1.75;
    source.UnderlaySpacing = 3.25;
    source.UnderlayKind = 3;
    source.UnderlayPercent = 20;
    source.UnderlayStitchLength = 2.5;
    // FillParamPage also shows the values it stores, so the edits can be checked without a call of
    // ShowValues.
    ASSERT_TRUE(source.FillParamPage(bar->GetValues()));
    EXPECT_EQ(text(editOf(bar, IDC_UNIT_PERCENT)), "14");
    EXPECT_EQ(text(editOf(bar, IDC_OFFSET_CYCLE)), "7");
    EXPECT_EQ(text(editOf(bar, IDC_UNDERLAY_INSET)), "20");
    EXPECT_EQ(selection(comboOf(bar, IDC_RADIAL_UNDERLAY_FIRST + 3)), 3);

    CStitch_Radial_2Lines taken;
    // ApplyParamPage reads the controls back before it copies, so the numbers shown pass through
    // their text. The distance 0.55 is in no control while percent is chosen and survives only in
    // the value block.
    taken.ApplyParamPage(bar->GetValues(), FALSE);
    EXPECT_EQ(taken.AdjustIsPercent, 1);
    EXPECT_EQ(taken.AdjustPercent, 14);
    EXPECT_EQ(taken.AdjustDistance, 0.55);
    EXPECT_EQ(taken.StitchLength, 3.5);
    EXPECT_EQ(taken.Spacing, 0.45);
    EXPECT_EQ(taken.Divisions, 7);
    EXPECT_EQ(taken.AuxLength, 2.5);
    EXPECT_EQ(taken.MaxSpacing, 1.75);
    EXPECT_EQ(taken.UnderlaySpacing, 3.25);
    EXPECT_EQ(taken.UnderlayKind, 3);
    EXPECT_EQ(taken.UnderlayPercent, 20);
    EXPECT_EQ(taken.UnderlayStitchLength, 2.5);
}

// Shows a radial line bar with its drop marks in a plain window for a screenshot when
// TBBAR_SHOW_SECONDS is set.
// Not a check, so disabled: run it with --gtest_also_run_disabled_tests.
TEST_F(RadialBars, DISABLED_ShowForAScreenshot)
{
    const char* seconds = getenv("TBBAR_SHOW_SECONDS");
    if (seconds == nullptr)
        GTEST_SKIP();
    // Mode 0 is needed for the picture, as mode 1 draws no drop marks.
    CTBStitch* bar = rowBar(17427, 17428, 0);
    ASSERT_NE(bar, nullptr);
    host.SetWindowPos(NULL, 40, 40, 900, 140, SWP_NOZORDER);
    // The plain window has no docking layout to size the bar, so its horizontal size is asked for
    // and set by hand.
    CSize size = bar->CalcFixedLayout(FALSE, TRUE);
    bar->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOZORDER);
    host.SetForegroundWindow();
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps. "5" keeps the window for 5000
    // ms; text that is not a number gives 0 and ends at once.
    while (GetTickCount() - start < (DWORD)atoi(seconds) * 1000) {
        // Waits for input or 50 ms, whichever comes first, so the window keeps painting and the
        // time is checked without a busy loop.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        pumpMessages();
    }
}
