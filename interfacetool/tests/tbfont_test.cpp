// The lettering parameter bars of the factory, in a plain window as a row of the stitch editing view
// holds them and docked in the main frame: per bar the controls and their ranges, the values the
// constructor puts there, a read back, an empty bar and one entry that fills it. Then the unit pair
// (each unit keeps its own number, whatever is picked), the shown percentages, the whole number of
// the fill bleeds, the column bar's angle, the cleared values of the fill bar, the options the bars
// read from their option bar, and a lettering object's values shown and taken back by another.
#include "interfacetool/tbfont.h"
#include "interfacetool/tbids.h"
#include "interfacetool/tests/tbstitch_fixture.h"
#include "lettering/fontfill.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
const NumEditRange kPlainRange = numEditRangeOfKind(0); // an edit's own rule: decimals 0 to 10
const NumEditRange kBleedRange = {false, 0, 100};

NumEditRange kind(int k)
{
    return numEditRangeOfKind(k);
}

// The child of the bar with that id and window class ("Edit", "ComboBox"); the unit pair's combo
// and edit share their id.
CWnd* child(CWnd* bar, UINT id, const char* windowClass)
{
    for (CWnd* w = bar->GetWindow(GW_CHILD); w != NULL; w = w->GetWindow(GW_HWNDNEXT)) {
        char name[32] = "";
        ::GetClassNameA(w->m_hWnd, name, sizeof name);
        if ((UINT)w->GetDlgCtrlID() == id && lstrcmpiA(name, windowClass) == 0)
            return w;
    }
    return NULL;
}

} // namespace

class LetteringBars : public StitchBarTest
{
protected:
    // The factory's bar of the lettering type in a plain window, showing its constructor's values.
    CTBStitch* makeBar(int type)
    {
        CTBStitch* bar = rowBar(17439, type, 0);
        EXPECT_NE(bar, nullptr);
        return bar;
    }
};

TEST_F(LetteringBars, EachBarShowsReadsAndClearsItsValues)
{
    struct Edit {
        UINT id;
        NumEditRange range;
        const char* shown; // the value the constructor sets
    };
    struct Combo {
        UINT id; // the first id plus the chosen picture
        int pictures;
    };
    struct Case {
        int type;
        std::vector<Edit> edits;
        std::vector<Combo> combos;
        UINT filledEdit; // a cleared value typed in
    } cases[] = {
        {17440,
         {{IDC_UNDERLAY_SPACING, kind(18), "1.50"},
          {IDC_UNDERLAY_INSET, kind(19), "10"},
          {IDC_UNDERLAY_STITCH_LENGTH, kind(20), "2.00"},
          {IDC_STITCH_LENGTH, kind(17), "3.00"},
          {IDC_ROW_SPACING, kind(16), "0.20"},
          {IDC_LENGTH, kind(24), "2.00"},
          {IDC_SPACING, kind(25), "1.00"},
          {IDC_UNIT_PERCENT, kind(3), "0"}},
         {{IDC_RADIAL_UNDERLAY_FIRST + 6, 9}, {IDC_UNIT_PERCENT, 2}},
         IDC_SPACING},
        {17441,
         {{IDC_UNIT_PERCENT, kind(3), "0"},
          {IDC_ROW_END_SETTING, kind(2), "0"},
          {IDC_OFFSET_CYCLE, kind(6), "0"},
          {IDC_ROW_SHIFT, kind(5), "0.00"},
          {IDC_LENGTH, kind(24), "4.00"},
          {IDC_ANGLE, kind(7), "0"},
          {IDC_UNDERLAY_SPACING, kind(18), "2.50"},
          {IDC_UNDERLAY_INSET, kind(19), "4"},
          {IDC_UNDERLAY_STITCH_LENGTH, kind(20), "3.00"},
          {IDC_STITCH_LENGTH, kind(17), "4.00"},
          {IDC_ROW_SPACING, kind(16), "0.20"},
          {IDC_LETTERING_STROKE_LENGTH, kind(32), "2.00"},
          {IDC_LETTERING_OUTLINE_LENGTH, kind(31), "4.00"},
          {IDC_LETTERING_ROW_SPACING, kind(33), "0.20"}},
         {{IDC_UNIT_PERCENT, 2}, {IDC_UNDERLAY_FIRST, 3}, {IDC_BORDER_TYPE_FIRST, 6}},
         IDC_ROW_SHIFT},
        {17442,
         {{IDC_UNDERLAY_SPACING, kPlainRange, "4.00"},
          {IDC_UNDERLAY_INSET, kPlainRange, "2"},
          {IDC_UNDERLAY_STITCH_LENGTH, kPlainRange, "4.00"},
          {IDC_STITCH_LENGTH, kPlainRange, "4.00"},
          {IDC_ROW_SPACING, kPlainRange, "0.20"},
          {IDC_LENGTH, kPlainRange, "2.00"},
          {IDC_ANGLE, kPlainRange, "0"},
          {IDC_LETTERING_STROKE_LENGTH, kPlainRange, "2.00"},
          {IDC_LETTERING_OUTLINE_LENGTH, kPlainRange, "2.00"},
          {IDC_LETTERING_ROW_SPACING, kPlainRange, "0.18"}},
         {{IDC_UNDERLAY_FIRST, 3}, {IDC_BORDER_TYPE_FIRST, 6}},
         IDC_ANGLE},
        {17443,
         {{IDC_FIRST_BLEED, kBleedRange, "100"},
          {IDC_SECOND_BLEED, kBleedRange, "70"},
          {IDC_ROW_END_ADJUSTMENT, kPlainRange, "0.00"},
          {IDC_ROW_END_SETTING, kPlainRange, "0"},
          {IDC_OFFSET_CYCLE, kPlainRange, "3"},
          {IDC_ROW_SHIFT, kPlainRange, "0.00"},
          {IDC_ANGLE, kPlainRange, "0"},
          {IDC_STITCH_LENGTH, kPlainRange, "4.00"},
          {IDC_ROW_SPACING, kPlainRange, "0.20"}},
         {{IDC_UNIT_PERCENT, 2}},
         IDC_ROW_END_SETTING},
        {17444,
         {{IDC_FIRST_BLEED, kBleedRange, "100"},
          {IDC_SECOND_BLEED, kBleedRange, "70"},
          {IDC_ANGLE, kPlainRange, "0"},
          {IDC_STITCH_LENGTH, kPlainRange, "4.00"},
          {IDC_ROW_SPACING, kPlainRange, "0.20"}},
         {},
         IDC_SECOND_BLEED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CTBStitch* bar = makeBar(c.type);
        ASSERT_NE(bar, nullptr);
        auto checkShown = [&]() {
            for (const Edit& e : c.edits)
                EXPECT_EQ(text(child(bar, e.id, "Edit")), e.shown) << e.id;
            for (const Combo& k : c.combos) {
                CComboBox* combo = (CComboBox*)child(bar, k.id, "ComboBox");
                ASSERT_NE(combo, nullptr) << k.id;
                EXPECT_EQ(combo->GetCount(), k.pictures) << k.id;
            }
        };
        checkShown();
        for (const Edit& e : c.edits) {
            CStNumEdit* edit = dynamic_cast<CStNumEdit*>(child(bar, e.id, "Edit"));
            ASSERT_NE(edit, nullptr) << e.id;
            EXPECT_EQ(edit->m_range.isFloat, e.range.isFloat) << e.id;
            EXPECT_EQ(edit->m_range.minimum, e.range.minimum) << e.id;
            EXPECT_EQ(edit->m_range.maximum, e.range.maximum) << e.id;
        }
        // Every control is read: a cleared bar takes the values shown back.
        bar->ResetValues();
        EXPECT_TRUE(bar->IsValid());
        bar->ShowValues(true);
        EXPECT_FALSE(bar->IsValid());
        bar->ShowValues(false);
        checkShown();
        // Cleared and shown, the bar reads back empty until one value is typed in.
        bar->ResetValues();
        bar->ShowValues(false);
        bar->ShowValues(true);
        EXPECT_TRUE(bar->IsValid());
        CWnd* filled = child(bar, c.filledEdit, "Edit");
        ASSERT_NE(filled, nullptr);
        filled->SetWindowText("1");
        bar->ShowValues(true);
        EXPECT_FALSE(bar->IsValid());

        // Docked as the frame's stitch bar it has the same controls.
        CTBStitch* docked = dockedBar(17439, c.type);
        ASSERT_NE(docked, nullptr);
        EXPECT_EQ(frame->GetStitchToolBar(), docked);
        for (const Edit& e : c.edits) {
            if (e.id > IDC_ROW_END_ADJUSTMENT) { // the unit pair's ids follow the unit of the defaults
                EXPECT_NE(child(docked, e.id, "Edit"), nullptr) << e.id;
            }
        }
    }
}

TEST_F(LetteringBars, EachUnitKeepsItsOwnNumber)
{
    for (int type : {17440, 17441, 17443}) {
        SCOPED_TRACE(type);
        CTBStitch* bar = makeBar(type);
        ASSERT_NE(bar, nullptr);
        CComboBox* unit = NULL;
        CWnd* edit = NULL;
        BYTE* isPercent;
        double *percent, *distance;
        if (auto* fill = dynamic_cast<CTBStitch_Font_Fill*>(bar)) {
            unit = &fill->m_cUnit, edit = &fill->m_eAdjust;
            isPercent = &fill->Values.AdjustIsPercent;
            percent = &fill->Values.AdjustPercent, distance = &fill->Values.AdjustDistance;
        } else if (auto* radial = dynamic_cast<CTBStitch_Font_Radial*>(bar)) {
            unit = &radial->m_cUnit, edit = &radial->m_eAdjust;
            isPercent = &radial->Values.AdjustIsPercent;
            percent = &radial->Values.AdjustPercent, distance = &radial->Values.AdjustDistance;
        } else {
            auto* bleeds = dynamic_cast<CTBStitch_Font_FillBleeds*>(bar);
            ASSERT_NE(bleeds, nullptr);
            unit = &bleeds->m_cUnit, edit = &bleeds->m_eAdjust;
            isPercent = &bleeds->Values.AdjustIsPercent;
            percent = &bleeds->Values.AdjustPercent, distance = &bleeds->Values.AdjustDistance;
        }
        *isPercent = 1;
        *percent = 12;
        *distance = 0.5;
        bar->ShowValues(false);
        EXPECT_EQ(unit->GetDlgCtrlID(), IDC_UNIT_PERCENT);

        choose(unit, 1);
        EXPECT_EQ(text(edit), "0.50");
        EXPECT_EQ(unit->GetDlgCtrlID(), IDC_UNIT_MM);
        EXPECT_EQ(*isPercent, 0);
        choose(unit, 0);
        EXPECT_EQ(text(edit), "12");
        EXPECT_EQ(unit->GetDlgCtrlID(), IDC_UNIT_PERCENT);
        EXPECT_EQ(*isPercent, 1);
        EXPECT_DOUBLE_EQ(*percent, 12);
        EXPECT_DOUBLE_EQ(*distance, 0.5);
        // Picking the unit shown keeps the number typed for it, and the other unit's value.
        edit->SetWindowText("15");
        choose(unit, 0);
        EXPECT_DOUBLE_EQ(*percent, 15);
        EXPECT_DOUBLE_EQ(*distance, 0.5);
        EXPECT_EQ(text(edit), "15");
        choose(unit, 1);
        EXPECT_EQ(text(edit), "0.50");
        bar->ShowValues(true);
        EXPECT_EQ(*isPercent, 0);
        EXPECT_DOUBLE_EQ(*percent, 15);
        EXPECT_DOUBLE_EQ(*distance, 0.5);
    }
}

TEST_F(LetteringBars, NumbersShownAndReadAsTheBarsHoldThem)
{
    CTBStitch* bar = makeBar(17441);
    ASSERT_NE(bar, nullptr);
    auto* fill = dynamic_cast<CTBStitch_Font_Fill*>(bar);
    ASSERT_NE(fill, nullptr);
    for (auto c : {std::make_pair(12.99995, "13"), std::make_pair(12.5, "12")}) {
        fill->Values.AdjustIsPercent = 1;
        fill->Values.AdjustPercent = c.first;
        fill->ShowValues(false);
        EXPECT_EQ(text(&fill->m_eAdjust), c.second) << c.first;
    }
    // A picture choice names itself by its id; read back it is the value.
    choose(&fill->m_cUnderlay, 2);
    EXPECT_EQ(fill->m_cUnderlay.GetDlgCtrlID(), IDC_UNDERLAY_LAST);
    fill->ShowValues(true);
    EXPECT_EQ(fill->Values.UnderlayMode, 2);
    // Setting IDC_LENGTH is no cleared value.
    fill->ResetValues();
    EXPECT_TRUE(fill->IsValid());
    EXPECT_DOUBLE_EQ(fill->Values.Width, 4.0);

    // The whole number of setting IDC_ROW_END_SETTING in the fill bleeds.
    CTBStitch* bleedsBar = makeBar(17443);
    auto* bleeds = dynamic_cast<CTBStitch_Font_FillBleeds*>(bleedsBar);
    ASSERT_NE(bleeds, nullptr);
    bleeds->m_eExtraPercent.SetWindowText("3.7");
    bleeds->ShowValues(true);
    EXPECT_EQ(bleeds->Values.ExtraPercent, 3.0);
    bleeds->ShowValues(false);
    EXPECT_EQ(text(&bleeds->m_eExtraPercent), "3");

    // The column bar's angle takes 0 to 10 only, yet shows a larger measured angle.
    CTBStitch* columnBar = makeBar(17442);
    auto* column = dynamic_cast<CTBStitch_Font_Column*>(columnBar);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->m_eAngle.m_range.maximum, 10.0);
    ASSERT_TRUE(column->SetStitchAngle(45));
    column->ShowValues(false);
    EXPECT_EQ(text(&column->m_eAngle), "45");
}

TEST_F(LetteringBars, OwnOptionsFromTheFourthButtonTheLaterWinning)
{
    CToolBar options;
    ASSERT_TRUE(options.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | CBRS_TOP, CRect(0, 0, 0, 0), 0xE9F1));
    auto setButtons = [&](std::vector<UINT> ids) {
        ASSERT_TRUE(options.SetButtons(ids.data(), (int)ids.size()));
    };

    CTBStitch* bleedsBar = makeBar(17444);
    auto* bleeds = dynamic_cast<CTBStitch_Font_ColumnBleeds*>(bleedsBar);
    ASSERT_NE(bleeds, nullptr);
    bleeds->SetOptionBar(&options);
    struct Case {
        std::vector<UINT> ids;
        int direction;
    } cases[] = {
        {{17200, 17202, 17230, 17207, 17209}, 1},
        {{17200, 17202, 17230, 17209, 17207}, -1},
        {{17200, 17202, 17230, 17208}, 0},
        {{17200, 17202, 17209}, 0}, // the third button is no option of the bar's own
    };
    for (const Case& c : cases) {
        setButtons(c.ids);
        bleeds->Values.BleedDirection = 0;
        bleeds->ShowValues(true);
        EXPECT_EQ(bleeds->Values.BleedDirection, c.direction) << c.ids.back();
    }
    // Other bars, other options; an id of no option of the bar is passed over.
    CTBStitch* columnBar = makeBar(17442);
    auto* column = dynamic_cast<CTBStitch_Font_Column*>(columnBar);
    ASSERT_NE(column, nullptr);
    column->SetOptionBar(&options);
    setButtons({17200, 17202, 17230, 17248, 17207});
    column->ShowValues(true);
    EXPECT_EQ(column->Values.ShortStitchOption, 1);

    CTBStitch* radialBar = makeBar(17440);
    auto* radial = dynamic_cast<CTBStitch_Font_Radial*>(radialBar);
    ASSERT_NE(radial, nullptr);
    radial->SetOptionBar(&options);
    setButtons({17200, 17202, 17230, 17223, 17216, 17247});
    radial->ShowValues(true);
    EXPECT_EQ(radial->Values.FlagA, 1);
    EXPECT_EQ(radial->Values.FlagB, 1);
    EXPECT_EQ(radial->Values.FlagC, 0);
    options.DestroyWindow();
}

TEST_F(LetteringBars, StitchObjectValuesTravelThroughTheBar)
{
    CTBStitch* bar = makeBar(17441);
    ASSERT_NE(bar, nullptr);
    CStitch_Font_Fill shown;
    shown.AdjustIsPercent = 0;
    shown.AdjustPercent = 20;
    shown.AdjustDistance = 0.45;
    shown.ExtraPercent = 3;
    shown.Divisions = 5;
    shown.AuxLength = 1.25;
    shown.Angle = 30;
    shown.UnderlaySpacing = 1.75;
    shown.UnderlayMode = 2;
    shown.UnderlayPercent = 12;
    shown.UnderlayStitchLength = 2.5;
    shown.StitchLength = 3.5;
    shown.Spacing = 0.35;
    shown.BorderWidth = 1.5;
    shown.BorderType = 4;
    shown.BorderStitchLength = 2.25;
    shown.BorderSpacing = 0.3;
    ASSERT_TRUE(shown.FillParamPage(bar->GetValues()));
    auto* fill = dynamic_cast<CTBStitch_Font_Fill*>(bar);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(text(&fill->m_eAdjust), "0.45");
    EXPECT_EQ(text(&fill->m_eAngle), "30");
    EXPECT_EQ(fill->m_cBorderType.GetDlgCtrlID(), IDC_BORDER_TYPE_FIRST + 4);

    CStitch_Font_Fill taken;
    taken.ApplyParamPage(bar->GetValues(), FALSE);
    EXPECT_EQ(taken.AdjustIsPercent, 0);
    EXPECT_DOUBLE_EQ(taken.AdjustPercent, 20);
    EXPECT_DOUBLE_EQ(taken.AdjustDistance, 0.45);
    EXPECT_EQ(taken.ExtraPercent, 3);
    EXPECT_EQ(taken.Divisions, 5);
    EXPECT_DOUBLE_EQ(taken.AuxLength, 1.25);
    EXPECT_EQ(taken.Angle, 30);
    EXPECT_DOUBLE_EQ(taken.UnderlaySpacing, 1.75);
    EXPECT_EQ(taken.UnderlayMode, 2);
    EXPECT_EQ(taken.UnderlayPercent, 12);
    EXPECT_DOUBLE_EQ(taken.UnderlayStitchLength, 2.5);
    EXPECT_DOUBLE_EQ(taken.StitchLength, 3.5);
    EXPECT_DOUBLE_EQ(taken.Spacing, 0.35);
    EXPECT_DOUBLE_EQ(taken.BorderWidth, 1.5);
    EXPECT_EQ(taken.BorderType, 4);
    EXPECT_DOUBLE_EQ(taken.BorderStitchLength, 2.25);
    EXPECT_DOUBLE_EQ(taken.BorderSpacing, 0.3);
}
