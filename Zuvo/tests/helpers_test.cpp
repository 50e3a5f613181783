// The program-wide helpers: string loading by id with fallbacks and short buffers, the unit boxes
// switching between their two units, the document-opening flag and dialog item rectangles.
#include "Zuvo/helpers.h"
#include "Zuvo/stringload.h"
#include "Zuvo/tests/registry_fixture.h"
#include "Zuvo/unitbox.h"
#include "interfacetool/stnumedit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
const UINT caption = 15020; // "Design Options"
// The tests need this id to have no string in the loaded resources; otherwise every fallback and
// empty-result case would get a real string.
const UINT missing = 14999;

class Strings : public ::testing::Test
{
protected:
    void SetUp() override { loadShellResources(); }
};

TEST_F(Strings, LoadStringBufFillsTheBuffer)
{
    char buffer[32];
    // Refilled with 'x' before each call, so a byte the call cleared can be told from one it never
    // touched.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadStringBuf(caption, buffer, sizeof buffer), 14);
    EXPECT_STREQ(buffer, "Design Options");
    EXPECT_EQ(buffer[31], 0) << "the rest of the buffer is cleared";
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LoadStringBuf(missing, buffer, sizeof buffer), 0);
    for (char c : buffer)
        EXPECT_EQ(c, 0);
    std::memset(buffer, 'x', sizeof buffer);
    // The size counts the terminating zero: 7 leaves room for 6 of the 14 characters, and the
    // return value is the cut length.
    EXPECT_EQ(LoadStringBuf(caption, buffer, 7), 6);
    EXPECT_STREQ(buffer, "Design");
    EXPECT_EQ(buffer[7], 'x') << "nothing past the size";
    // Sizes below 1 write nothing.
    const int sizes[] = {0, -5};
    for (int size : sizes) {
        // Without the refill, the first character would still be the 'D' of the previous load.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadStringBuf(caption, buffer, size), 0);
        EXPECT_EQ(buffer[0], 'x');
    }
    EXPECT_EQ(LoadStringBuf(caption, NULL, 10), 0);
}

TEST_F(Strings, FallbacksAreCutToTheBuffer)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    char guard[8];
    std::memset(guard, 'g', sizeof guard);
    // The size passed is 6 although the buffer has 8 bytes, so the fallback is cut to 5 characters
    // and a zero.
    EXPECT_EQ(LoadStringDefault(missing, buffer, 6, "a long fallback"), 5);
    EXPECT_STREQ(buffer, "a lon");
    // A string that is found wins over the fallback and is cut the same way: 7 of 14 characters,
    // the last being the space.
    EXPECT_EQ(LoadStringDefault(caption, buffer, sizeof buffer, "fallback"), 7);
    EXPECT_STREQ(buffer, "Design ");
    EXPECT_EQ(LoadStringDefault(missing, buffer, sizeof buffer, NULL), 0);
    EXPECT_EQ(guard[0], 'g');
    EXPECT_STREQ(LoadStringStatic(caption, "x"), "Design Options");
    EXPECT_STREQ(LoadStringStatic(missing, "fallback"), "fallback");
    std::string longText(400, 'f');
    // A fallback of 400 characters comes back cut to 299, not passed through whole.
    EXPECT_EQ(std::strlen(LoadStringStatic(missing, longText.c_str())), 299u);
    EXPECT_STREQ(LoadStringStatic(missing, NULL), "");
}

// Real combo and edit windows under a parent that is never shown. Entry 0 of the combo is the
// whole-number unit and entry 1 the decimal one, the reverse of the wholeUnit flag, which is 1 for
// entry 0.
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
        // The combo has no sort style, so the entries keep this order, on which the selection
        // indexes in the tests rest.
        combo.AddString("stitches");
        combo.AddString("mm");
    }
    void TearDown() override
    {
        // Detached first, so the wrappers no longer hold the handles when destroying the parent
        // destroys its children.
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
    // 6.99995 must show as 7; plain truncation would give 6.
    SetUnitEditValue(&combo, &edit, 6.99995, 2.5, 1, 700);
    EXPECT_EQ(shown(), "7");
    EXPECT_FALSE(edit.m_range.isFloat); // whole stitches, 0 to 50
    EXPECT_EQ(combo.GetCurSel(), 0);
    // Both controls take the base id plus the selected index: 700 for stitches, 701 for
    // millimetres.
    EXPECT_EQ(combo.GetDlgCtrlID(), 700);
    EXPECT_EQ(edit.GetDlgCtrlID(), 700);
    // The call above was given literals, so the variables get their starting values here; the 2.5
    // is what the switch to millimetres shows.
    whole = 7;
    decimal = 2.5;
    // The user types 12 stitches, then picks the millimetre unit.
    edit.SetWindowText("12");
    // SetCurSel sends the parent no selection notification, so the test calls the handler itself.
    combo.SetCurSel(1);
    // wholeUnit is still 1 here, so the typed 12 goes into whole; then the flag becomes 0 and the
    // edit shows decimal, 2.5, as "2.50".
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
    // Both values start different from the typed numbers, so a number stored under the wrong unit
    // shows up. In the third row 3.75 replaces 2.5, and the edit then shows the untouched 7.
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
    // Changing the control's id must leave the combo registered as a tool exactly once.
    EXPECT_EQ(tip.SendMessage(TTM_GETTOOLCOUNT), 1);
    UnitComboSetTipId(&combo, NULL, 300); // nothing without a tip control
    EXPECT_EQ(combo.GetDlgCtrlID(), 901);
    tip.DestroyWindow();
}

TEST(Helpers, OpeningDocumentFlag)
{
    EXPECT_EQ(appIsOpeningDocument(), 0);
    // Any nonzero value should read back as 1, not as the number given.
    appSetOpeningDocument(7);
    EXPECT_EQ(appIsOpeningDocument(), 1);
    // The flag outlives the test, so it is put back to 0 for whatever runs later in the same
    // process.
    appSetOpeningDocument(0);
    EXPECT_EQ(appIsOpeningDocument(), 0);
}

TEST(Helpers, DialogItemRectangleInClientCoordinates)
{
    // The parent stands at 50, 60 on the screen, so screen coordinates would give 61, 82 for the
    // item; client coordinates give 11, 22, and its size of 40 x 30 puts the far corner at 51, 52.
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 50, 60, 300, 200, NULL, NULL, NULL, NULL);
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 11, 22, 40, 30, parent, (HMENU)77, NULL, NULL);
    RECT r = {1, 2, 3, 4};
    GetDlgItemClientRect(parent, 77, &r);
    EXPECT_EQ(r.left, 11);
    EXPECT_EQ(r.top, 22);
    EXPECT_EQ(r.right, 51);
    EXPECT_EQ(r.bottom, 52);
    // No item has id 78. The rectangle still holds the previous result, so an empty one can only
    // come from this call.
    GetDlgItemClientRect(parent, 78, &r);
    EXPECT_TRUE(IsRectEmpty(&r));
    // A NULL rectangle must be tolerated; the check is just that the call returns.
    GetDlgItemClientRect(parent, 77, NULL);
    DestroyWindow(parent);
}
} // namespace
