// The unit boxes of the parameter bars switching between their two units.
#include "Zuvo/services/tests/registry_fixture.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/unitbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class UnitBox : public ::testing::Test
{
protected:
    HWND parent = NULL;
    CComboBox combo;
    CStNumEdit edit;
    CToolTipCtrl tip;

    void SetUp() override
    {
        loadShellResources();
        parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, NULL, NULL, NULL, NULL);
        ASSERT_NE(parent, nullptr);
        HWND c = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 80, 100, parent,
                                 (HMENU)500, NULL, NULL);
        HWND e = CreateWindowExA(0, "EDIT", "", WS_CHILD, 90, 0, 80, 20, parent, (HMENU)501, NULL, NULL);
        ASSERT_TRUE(combo.Attach(c));
        ASSERT_TRUE(edit.Attach(e));
        combo.AddString("stitches");
        combo.AddString("mm");
    }
    void TearDown() override
    {
        combo.Detach();
        edit.Detach();
        DestroyWindow(parent);
    }
    std::string shown()
    {
        CString t;
        edit.GetWindowText(t);
        return (LPCSTR)t;
    }
};

TEST_F(UnitBox, EachUnitKeepsItsLastTypedValue)
{
    double whole = 0, decimal = 0;
    int wholeUnit = 1;
    SetUnitEditValue(&combo, &edit, 6.99995, 2.5, 1, 700);
    EXPECT_EQ(shown(), "7");
    EXPECT_FALSE(edit.m_range.isFloat); // whole stitches, 0 to 50
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(combo.GetDlgCtrlID(), 700);
    EXPECT_EQ(edit.GetDlgCtrlID(), 700);
    whole = 7;
    decimal = 2.5;
    // The user types 12 stitches, then picks the millimetre unit.
    edit.SetWindowText("12");
    combo.SetCurSel(1);
    UnitComboSelEndOk(&combo, &edit, &whole, &decimal, &wholeUnit, 700);
    EXPECT_EQ(whole, 12.0);
    EXPECT_EQ(wholeUnit, 0);
    EXPECT_EQ(shown(), "2.50");
    EXPECT_TRUE(edit.m_range.isFloat); // millimetres with two decimals
    EXPECT_EQ(combo.GetDlgCtrlID(), 701);
    EXPECT_EQ(edit.GetDlgCtrlID(), 701);
    // Types 3.75 mm and goes back: both values are kept.
    edit.SetWindowText("3.75");
    combo.SetCurSel(0);
    UnitComboSelEndOk(&combo, &edit, &whole, &decimal, &wholeUnit, 700);
    EXPECT_EQ(decimal, 3.75);
    EXPECT_EQ(wholeUnit, 1);
    EXPECT_EQ(shown(), "12");
    EXPECT_FALSE(edit.m_range.isFloat); // whole stitches, 0 to 50
    SetUnitEditValue(&combo, &edit, whole, decimal, 0, 700);
    EXPECT_EQ(shown(), "3.75");
    EXPECT_EQ(combo.GetCurSel(), 1);
}

// The edit's number belongs to the unit shown before the pick, whichever unit is picked: picking
// the unit shown again keeps the other unit's value.
TEST_F(UnitBox, TypedNumberGoesToTheUnitShownBeforeThePick)
{
    struct {
        int wholeUnit; // shown before the pick
        const char* typed;
        int pick;
        double whole, decimal;
        int wholeUnitAfter;
        const char* shownAfter;
    } cases[] = {
        {0, "3.75", 1, 7, 3.75, 0, "3.75"}, // millimetres again: the whole value stays 7
        {1, "12", 0, 12, 2.5, 1, "12"},     // whole again: the millimetres stay 2.5
        {0, "3.75", 0, 7, 3.75, 1, "7"},
        {1, "12", 1, 12, 2.5, 0, "2.50"},
    };
    for (const auto& c : cases) {
        double whole = 7, decimal = 2.5;
        int wholeUnit = c.wholeUnit;
        SetUnitEditValue(&combo, &edit, whole, decimal, wholeUnit, 700);
        edit.SetWindowText(c.typed);
        combo.SetCurSel(c.pick);
        UnitComboSelEndOk(&combo, &edit, &whole, &decimal, &wholeUnit, 700);
        EXPECT_EQ(whole, c.whole) << c.wholeUnit << " " << c.pick;
        EXPECT_EQ(decimal, c.decimal) << c.wholeUnit << " " << c.pick;
        EXPECT_EQ(wholeUnit, c.wholeUnitAfter) << c.wholeUnit << " " << c.pick;
        EXPECT_EQ(shown(), c.shownAfter) << c.wholeUnit << " " << c.pick;
        EXPECT_EQ(edit.GetDlgCtrlID(), 700 + c.pick);
    }
}

TEST_F(UnitBox, TipIdFollowsTheSelection)
{
    ASSERT_TRUE(tip.Create(CWnd::FromHandle(parent)));
    tip.AddTool(&combo);
    combo.SetCurSel(1);
    UnitComboSetTipId(&combo, &tip, 900);
    EXPECT_EQ(combo.GetDlgCtrlID(), 901);
    EXPECT_EQ(tip.SendMessage(TTM_GETTOOLCOUNT), 1);
    UnitComboSetTipId(&combo, NULL, 300); // nothing without a tip control
    EXPECT_EQ(combo.GetDlgCtrlID(), 901);
    tip.DestroyWindow();
}

} // namespace
