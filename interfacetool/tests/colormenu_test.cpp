// The colour menu: its two popups of owner-drawn colour items, the item sizes taken from the
// label of colour 31, the check marks by colour index and the drawn swatches with their marks.
#include "interfacetool/colormenu.h"

#include "Zuvo/services/tests/dialog_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Fixture with a menu built over 32 known colours; item i stands for colour i and has the command
// 21000 + i.
class ColorMenuTest : public testing::Test
{
protected:
    COLORREF colours[32];
    CColorMenu menu{21000};

    void SetUp() override
    {
        dialogtest::loadResources();
        // A formula that gives 32 different colours, from (0, 255, 128) to (248, 7, 128). The
        // first two are then replaced by the pair whose marks the drawing test expects in black
        // and in white.
        for (int i = 0; i < 32; i++)
            colours[i] = RGB(i * 8, 255 - i * 8, 128);
        colours[0] = RGB(200, 100, 50);
        colours[1] = RGB(100, 100, 100);
        menu.Build(colours);
    }
    // The checked positions of a popup.
    static std::vector<int> checked(HMENU popup, int count)
    {
        // Positions count within one popup, so colour 20 is position 4 of the second. The count
        // must not exceed the popup's entries: GetMenuState returns -1 for a missing one, which
        // has the checked bit set too.
        std::vector<int> positions;
        for (int i = 0; i < count; i++)
            if (GetMenuState(popup, (UINT)i, MF_BYPOSITION) & MF_CHECKED)
                positions.push_back(i);
        return positions;
    }
};

TEST_F(ColorMenuTest, TwoPopupsOfColourItemsWithTheirCommands)
{
    HMENU first = menu.GetMenuHandle();
    ASSERT_NE(first, nullptr);
    // Sixteen colours and, at position 16, the entry that opens the second popup.
    ASSERT_EQ(GetMenuItemCount(first), 17);
    HMENU second = GetSubMenu(first, 16);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetMenuItemCount(second), 16);
    EXPECT_EQ(GetMenuItemID(first, 0), 21000u);
    EXPECT_EQ(GetMenuItemID(first, 15), 21015u);
    EXPECT_EQ(GetMenuItemID(second, 0), 21016u);
    EXPECT_EQ(GetMenuItemID(second, 15), 21031u);
    EXPECT_TRUE(GetMenuState(first, 3, MF_BYPOSITION) & MF_OWNERDRAW);
    // Labels count from one while items and commands count from zero.
    EXPECT_EQ(menu.m_pItems[4].label, CString("Color 5"));
    EXPECT_EQ(menu.m_pItems[4].colour, colours[4]);

    // Item sizes follow the label of colour 31 on the screen.
    HDC screen = GetDC(NULL);
    SIZE extent;
    GetTextExtentPoint32A(screen, "Color 31", 8, &extent);
    ReleaseDC(NULL, screen);
    // The structure names no item, since the size is the same for all of them.
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_MENU;
    menu.m_pFirst->MeasureItem(&measure);
    // The label's width plus a swatch two pixels narrower than the label is high: a label of 50 x
    // 16 gives a swatch of 14 and an item of 64 x 16.
    EXPECT_EQ((int)measure.itemWidth, extent.cx + extent.cy - 2);
    EXPECT_EQ((int)measure.itemHeight, extent.cy);
    EXPECT_EQ(CColorMenuPopup::s_nSwatchWidth, extent.cy - 2);

    // Without colours no menu is created; the base id is then the default one.
    CColorMenu empty;
    empty.Build(NULL);
    EXPECT_EQ(empty.GetMenuHandle(), nullptr);
    EXPECT_EQ(empty.m_nBaseId, 100);
}

TEST_F(ColorMenuTest, CheckItemsByColourIndex)
{
    HMENU first = menu.GetMenuHandle();
    HMENU second = GetSubMenu(first, 16);
    // 20 is position 4 of the second popup (20 - 16), 40 lies past the end and falls on the last
    // colour, -1 is skipped, and 3 is in the first popup.
    const int some[] = {20, 40, -1, 3};
    menu.CheckItems(some, 4);
    EXPECT_EQ(checked(first, 16), (std::vector<int>{3}));
    EXPECT_EQ(checked(second, 16), (std::vector<int>{4, 15}))
        << "20 is the fifth of the second popup, 40 is 32";

    // A fresh menu, so that marks set above can't hide a wrong one. Negative indexes, a count of
    // 0, a count above 32 and a null list must all check nothing; the count of 33 has to be
    // refused before the list is read, as it holds four entries.
    CColorMenu other;
    other.Build(colours);
    const int negative[] = {-1, -20};
    other.CheckItems(negative, 2);
    other.CheckItems(some, 0);
    other.CheckItems(some, 33);
    other.CheckItems(NULL, 2);
    EXPECT_TRUE(checked(other.GetMenuHandle(), 16).empty());
    EXPECT_TRUE(checked(GetSubMenu(other.GetMenuHandle(), 16), 16).empty());
}

TEST_F(ColorMenuTest, DrawnItemsShowTheSwatchAndAMarkThatStandsOut)
{
    struct Case {
        int index;
        COLORREF mark;
        COLORREF other;
    } cases[] = {{0, RGB(0, 0, 0), RGB(255, 255, 255)}, {1, RGB(255, 255, 255), RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // No MeasureItem call comes first in this test, so the static sizes must already be set at
        // this point.
        dialogtest::Canvas canvas(CColorMenuPopup::s_nItemWidth, CColorMenuPopup::s_nItemHeight);
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_MENU;
        draw.itemID = menu.m_pItems[c.index].commandId;
        draw.itemState = ODS_CHECKED;
        draw.hDC = canvas.dc();
        draw.rcItem = canvas.rect();
        draw.itemData = (ULONG_PTR)&menu.m_pItems[c.index];
        // A background that is neither black nor white, so it can't be counted as a mark of either
        // colour.
        SetBkColor(canvas.dc(), RGB(240, 240, 240));
        menu.m_pFirst->DrawItem(&draw);
        int swatch = 0, mark = 0, other = 0;
        // The outermost pixels are left out, so an outline around the swatch doesn't count as a
        // mark.
        for (int x = 1; x < CColorMenuPopup::s_nSwatchWidth - 1; x++)
            for (int y = 1; y < CColorMenuPopup::s_nSwatchHeight - 1; y++) {
                COLORREF p = canvas.pixel(x, y);
                swatch += p == colours[c.index];
                mark += p == c.mark;
                other += p == c.other;
            }
        EXPECT_GT(swatch, 0);
        EXPECT_GT(mark, 0);
        EXPECT_EQ(other, 0);

        // Unchecked: the swatch alone.
        draw.itemState = 0;
        // Drawn over the checked item on the same canvas, so the swatch has to cover the old mark.
        menu.m_pFirst->DrawItem(&draw);
        EXPECT_EQ(canvas.pixel(CColorMenuPopup::s_nSwatchWidth / 2, CColorMenuPopup::s_nSwatchHeight / 2),
                  colours[c.index]);
    }
}
} // namespace
