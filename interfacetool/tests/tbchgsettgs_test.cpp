// The change-settings bar: the underlay pictures by the radial flag with the combo's id and tip
// following the pick, nothing entered after ResetValues, and each entry counting as entered.
#include "interfacetool/tests/tbstitch_fixture.h"

#include "elements/stitchtypeids.h"
#include "interfacetool/core/numedit.h"
#include "interfacetool/tbchgsettgs.h"
#include "interfacetool/tbids.h"

#include <cstdlib>
#include <string>

namespace
{
std::string tipOf(CToolTipCtrl& tips, CWnd* control)
{
    CString text;
    tips.GetText(text, control, 0);
    return (LPCSTR)text;
}
} // namespace

// Radial flag 1 offers three underlay pictures (ids IDC_UNDERLAY_FIRST to IDC_UNDERLAY_LAST), 0 nine
// (IDC_RADIAL_UNDERLAY_FIRST to IDC_RADIAL_UNDERLAY_LAST); a pick gives the combo the id of its picture, and
// its tip follows.
TEST_F(StitchBarTest, ChangeSettingsUnderlayPicturesByRadialFlag)
{
    struct {
        BYTE radial;
        int pictures;
        UINT firstId;
    } cases[] = {{1, 3, IDC_UNDERLAY_FIRST}, {0, 9, IDC_RADIAL_UNDERLAY_FIRST}};
    for (const auto& c : cases) {
        CTBStitch_ChgSettgs* bar = new CTBStitch_ChgSettgs;
        bar->Values.RadialFlag = c.radial;
        ASSERT_NE(rowOf(bar, 0), nullptr);
        EXPECT_EQ(bar->GetGroupId(), ID_STITCH_GROUP_MIXED);
        EXPECT_EQ(bar->GetTypeId(), ID_STITCH_MIXED_SETTINGS);
        bar->InstallToolTips();
        ASSERT_NE(bar->m_toolTips.m_hWnd, nullptr);
        CBitmapComboBox& combo = bar->m_underlayCombo;
        ASSERT_EQ(combo.GetCount(), c.pictures);
        EXPECT_EQ(combo.GetDlgCtrlID(), (int)c.firstId);
        for (int i = c.pictures - 1; i >= 0; i--) {
            choose(&combo, i);
            EXPECT_EQ(combo.GetDlgCtrlID(), (int)(c.firstId + i)) << (int)c.radial;
            CString expected;
            expected.LoadString(c.firstId + i);
            EXPECT_EQ(tipOf(bar->m_toolTips, &combo), (LPCSTR)expected) << (int)c.radial << " " << i;
        }
        bar->ShowValues(true);
        EXPECT_EQ(bar->Values.UnderlayMode, 0);
    }
}

// Each parameter's edit takes the format and range of its parameter's range kind (the unit pair's
// edit follows the unit shown, as in every bar).
TEST_F(StitchBarTest, ChangeSettingsEditsTakeTheirParametersRanges)
{
    CTBStitch_ChgSettgs* bar = new CTBStitch_ChgSettgs;
    ASSERT_NE(dock(bar), nullptr);
    const struct {
        UINT id;
        int kind;
    } edits[10] = {{IDC_ROW_END_SETTING, 2}, {IDC_OFFSET_CYCLE, 6},
                   {IDC_ROW_SHIFT, 5},       {IDC_LENGTH, 24},
                   {IDC_ANGLE, 7},           {IDC_UNDERLAY_SPACING, 18},
                   {IDC_UNDERLAY_INSET, 19}, {IDC_UNDERLAY_STITCH_LENGTH, 20},
                   {IDC_STITCH_LENGTH, 17},  {IDC_ROW_SPACING, 16}};
    for (int i = 0; i < 10; i++) {
        CStNumEdit& edit = bar->m_edits[i + 1];
        EXPECT_EQ(edit.GetDlgCtrlID(), (int)edits[i].id) << i;
        const NumEditRange range = numEditRangeOfKind(edits[i].kind);
        EXPECT_EQ(edit.m_range.isFloat, range.isFloat) << edits[i].id;
        EXPECT_EQ(edit.m_range.minimum, range.minimum) << edits[i].id;
        EXPECT_EQ(edit.m_range.maximum, range.maximum) << edits[i].id;
    }
}

// After ResetValues the bar shows nothing entered and reads back as such; each entry, in an edit
// or a combo, counts as entered.
TEST_F(StitchBarTest, ChangeSettingsNothingEnteredAfterReset)
{
    CTBStitch_ChgSettgs* bar = new CTBStitch_ChgSettgs;
    ASSERT_NE(dock(bar), nullptr);
    EXPECT_EQ(bar->m_nLines, 6);
    struct {
        int edit; // index in m_edits, -1 the unit combo, -2 the underlay combo
        const char* typed;
    } entries[] = {
        {0, "0.50"}, {1, "3"},    {2, "4"},    {3, "1.00"},  {4, "2.00"}, {5, "45"}, {6, "2.00"},
        {7, "10"},   {8, "3.00"}, {9, "4.00"}, {10, "0.40"}, {-1, "0"},   {-2, "1"},
    };
    for (const auto& e : entries) {
        bar->ResetValues();
        bar->ShowValues(false);
        bar->ShowValues(true);
        ASSERT_TRUE(bar->IsValid()) << e.edit;
        if (e.edit >= 0)
            enterText(&bar->m_edits[e.edit], e.typed);
        else
            choose(e.edit == -1 ? &bar->m_unitCombo : &bar->m_underlayCombo, std::atoi(e.typed));
        bar->ShowValues(true);
        EXPECT_FALSE(bar->IsValid()) << e.edit << " " << e.typed;
    }
    // The radial flag is no entered value and survives the reset.
    bar->Values.RadialFlag = 1;
    bar->ResetValues();
    EXPECT_EQ(bar->Values.RadialFlag, 1);
    EXPECT_TRUE(bar->IsValid());
}

// The values show in their formats, and the unit pair keeps both numbers across a switch.
TEST_F(StitchBarTest, ChangeSettingsShowsAndReadsValues)
{
    CTBStitch_ChgSettgs* bar = new CTBStitch_ChgSettgs;
    ASSERT_NE(dock(bar), nullptr);
    CTBValues_ChgSettgs& v = bar->Values;
    v.AdjustIsPercent = 1;
    v.AdjustPercent = 12.99995;
    v.AdjustDistance = 0.3;
    v.ExtraPercent = 2.5;
    v.Angle = 7;
    v.UnderlayPercent = 12.5;
    v.UnderlayMode = 4;
    v.Spacing = 0.25;
    bar->ShowValues(false);
    EXPECT_EQ(text(&bar->m_edits[0]), "13");
    EXPECT_EQ(bar->m_edits[0].GetDlgCtrlID(), IDC_UNIT_PERCENT);
    EXPECT_EQ(text(&bar->m_edits[1]), "3"); // half away from zero
    EXPECT_EQ(text(&bar->m_edits[5]), " 7");
    EXPECT_EQ(text(&bar->m_edits[7]), "13");
    EXPECT_EQ(text(&bar->m_edits[10]), "0.25");
    EXPECT_EQ(selection(&bar->m_underlayCombo), 4);
    EXPECT_EQ(bar->m_underlayCombo.GetDlgCtrlID(), IDC_RADIAL_UNDERLAY_FIRST + 4);
    // 20 percent typed, millimetres picked: both numbers kept.
    enterText(&bar->m_edits[0], "20");
    choose(&bar->m_unitCombo, 1);
    EXPECT_EQ(text(&bar->m_edits[0]), "0.30");
    bar->ShowValues(true);
    EXPECT_EQ(v.AdjustIsPercent, 0);
    EXPECT_DOUBLE_EQ(v.AdjustPercent, 20);
    EXPECT_DOUBLE_EQ(v.AdjustDistance, 0.3);
    EXPECT_EQ(v.Angle, 7);
    EXPECT_EQ(v.UnderlayMode, 4);
    // A picture index the combo does not hold reads back as given.
    v.UnderlayMode = 12;
    bar->ShowValues(false);
    EXPECT_EQ(selection(&bar->m_underlayCombo), -1);
    bar->ShowValues(true);
    EXPECT_EQ(v.UnderlayMode, 12);
}
