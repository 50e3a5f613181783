// The bars' combo boxes: bitmap items measured from creation on and found by exact name, the
// recently used block of the TrueType list, and the library list's preview drawn from the glyphs
// a font provider hands it.
#include "Zuvo/res/resource.h"
#include "Zuvo/services/tests/dialog_fixture.h"
#include "engine/records/path.h"
#include "interfacetool/flatcombo.h"
#include "interfacetool/fontcombo.h"
#include "interfacetool/fontlibops.h"
#include "interfacetool/optbar.h"
#include "interfacetool/tooltipex.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace
{
class ComboHost : public ::testing::Test
{
protected:
    CWnd host;
    void SetUp() override
    {
        dialogtest::loadResources();
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE,
                                  CRect(300, 100, 700, 300), NULL, 0));
    }
    void TearDown() override
    {
        if (host.m_hWnd != NULL)
            host.DestroyWindow();
    }
};

using BitmapCombo = ComboHost;

TEST_F(BitmapCombo, ItemsMeasureTwentyOneByElevenFromCreationOn)
{
    CBitmapComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(0, 0, 60, 200), &host, 16526));
    // The field measures as a combo whose field was set to 11 pixels (the field adds its border).
    CComboBox reference;
    ASSERT_TRUE(reference.Create(WS_CHILD | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                 CRect(0, 0, 60, 200), &host, 16527));
    reference.SetItemHeight(-1, 11);
    EXPECT_EQ(combo.GetItemHeight(0), 11);
    EXPECT_EQ(combo.GetItemHeight(-1), reference.GetItemHeight(-1));
    reference.DestroyWindow();
    MEASUREITEMSTRUCT measure = {};
    combo.MeasureItem(&measure);
    EXPECT_EQ(measure.itemWidth, 21u);
    EXPECT_EQ(measure.itemHeight, 11u);
    combo.DestroyWindow();
}

TEST_F(BitmapCombo, AddAndSelectByName)
{
    CBitmapComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(0, 0, 60, 200), &host, 16526));
    EXPECT_EQ(combo.AddBitmap("#271"), 0);
    EXPECT_EQ(combo.AddBitmap("#272"), 1);
    EXPECT_EQ(combo.AddBitmap(MAKEINTRESOURCEA(273)), 2) << "a bare id adds an item without text";
    EXPECT_EQ(combo.AddBitmap("#9"), -1) << "no such bitmap";
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_EQ(combo.m_bitmaps.GetCount(), 3);
    EXPECT_NE(combo.GetItemData(1), 0u);
    combo.SelectByName("#272");
    EXPECT_EQ(combo.GetCurSel(), 1);
    combo.SelectByName("#27"); // not a prefix look-up
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(combo.InsertBitmap(0, "#274"), 0);
    EXPECT_EQ(combo.DeleteByName("#271"), 3);
    EXPECT_EQ(combo.DeleteByName("#271"), CB_ERR);
    combo.SetCurSel(1);
    combo.Invalidate();
    combo.UpdateWindow(); // draws the bitmap items
    HBITMAP inserted = (HBITMAP)combo.GetItemData(0);
    combo.DestroyWindow();
    DeleteObject(inserted); // an inserted bitmap is the caller's
}

using TrueTypeList = ComboHost;

TEST_F(TrueTypeList, SevenFacesLeaveSixRecent)
{
    CTrueTypeComboBox combo;
    const char* faces[] = {"Zz Face A", "Zz Face B", "Zz Face C", "Zz Face D",
                           "Zz Face E", "Zz Face F", "Zz Face G"};
    for (const char* face : faces)
        combo.m_fonts.SetAt(face, new CTrueTypeFontItem);
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS |
                                 CBS_SORT | WS_VSCROLL,
                             CRect(0, 0, 140, 300), &host, 2));
    int listed = combo.GetCount();
    ASSERT_GE(listed, 7);
    auto recent = [&] {
        std::string block;
        for (int i = 0; i < combo.GetCount() && combo.GetItemData(i) == 1; i++) {
            CString face;
            combo.GetLBText(i, face);
            block += std::string(face).substr(8) + " ";
        }
        return block;
    };
    for (const char* face : faces)
        combo.MarkRecent(face);
    EXPECT_EQ(recent(), "G F E D C B ");
    EXPECT_EQ(combo.GetCount(), listed + 6);
    void* oldest = NULL;
    ASSERT_TRUE(combo.m_fonts.Lookup("Zz Face A", oldest));
    EXPECT_EQ(((CTrueTypeFontItem*)oldest)->m_nRecent, 0);
    // A face already in the block moves to its top without a second copy.
    combo.MarkRecent("Zz Face D");
    EXPECT_EQ(recent(), "D G F E C B ");
    EXPECT_EQ(combo.GetCount(), listed + 6);
    EXPECT_EQ(combo.GetCurSel(), 0);
    combo.MarkRecent("No Such Face");
    EXPECT_EQ(combo.GetCount(), listed + 6);
    combo.DestroyWindow();
}

// A font provider with two libraries; "Alpha" has a glyph for "A" only, a triangle.
bool fillTwo(HWND combo, int)
{
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "Alpha");
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "Beta");
    return true;
}
bool openAlpha(const char* name, int)
{
    return std::string(name) == "Alpha";
}
Path** triangleForA(int code, int* count)
{
    *count = 0;
    if (code != 'A')
        return nullptr;
    PointF points[] = {{0, 0}, {5, 10}, {10, 0}, {0, 0}};
    Path** paths = (Path**)std::malloc(sizeof(Path*));
    paths[0] = pathFromPointsF(points, 4, 1006, 0);
    *count = 1;
    return paths;
}
int closedCount = 0;
int closeCounting()
{
    closedCount++;
    return 1;
}
const FontLibOps kTwoLibraries = {fillTwo, openAlpha, triangleForA, closeCounting};

using LibraryList = ComboHost;

TEST_F(LibraryList, PreviewDrawsTheProvidersGlyphs)
{
    CFontLibComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL,
                             CRect(0, 0, 140, 300), &host, 3));
    // The default provider lists nothing and keeps the mode.
    EXPECT_FALSE(combo.FillType2());
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.m_nMode, -1);

    fontLibSetOps(&kTwoLibraries);
    EXPECT_TRUE(combo.FillType2());
    EXPECT_EQ(combo.m_nMode, 1);
    EXPECT_EQ(combo.GetCurSel(), 0);
    closedCount = 0;
    combo.ShowPreviewOf(0);
    EXPECT_EQ(closedCount, 1);
    EXPECT_FALSE(combo.m_preview.m_bShowText);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, combo.m_preview.m_picture.m_hObject);
    auto inkIn = [&](int cell) {
        int ink = 0;
        for (int x = cell * 60; x < cell * 60 + 60; x++)
            for (int y = 0; y < 60; y++)
                ink += GetPixel(dc, x, y) != 0xFFFFFF;
        return ink;
    };
    EXPECT_GT(inkIn(0), 20) << "the cell of A";
    EXPECT_EQ(inkIn(1), 0) << "no glyph for a";
    // A library that does not open leaves the picture white.
    SelectObject(dc, old);
    combo.ShowPreviewOf(1);
    SelectObject(dc, combo.m_preview.m_picture.m_hObject);
    EXPECT_EQ(inkIn(0), 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    fontLibSetOps(nullptr);
    combo.DestroyWindow();
}
// The preview follows the pointer through a timer that runs only while the list is open: a timer
// running all the time wakes the program (and its bars' updates) twenty times a second.
TEST_F(LibraryList, PreviewTimerRunsOnlyWhileTheListIsOpen)
{
    CFontLibComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL,
                             CRect(0, 0, 140, 300), &host, 3));
    fontLibSetOps(&kTwoLibraries);
    ASSERT_TRUE(combo.FillType2());
    auto ticked = [&] {
        MSG msg;
        while (PeekMessageA(&msg, combo.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        }
        Sleep(150);
        return PeekMessageA(&msg, combo.m_hWnd, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE;
    };
    EXPECT_EQ(combo.m_nPreviewTimer, 0u);
    EXPECT_FALSE(ticked()) << "closed list";
    combo.ShowDropDown(TRUE);
    EXPECT_NE(combo.m_nPreviewTimer, 0u);
    EXPECT_TRUE(ticked()) << "open list";
    combo.ShowDropDown(FALSE);
    EXPECT_EQ(combo.m_nPreviewTimer, 0u);
    EXPECT_FALSE(ticked()) << "closed again";
    fontLibSetOps(nullptr);
    combo.DestroyWindow();
}
} // namespace

namespace
{
using FlatHover = ComboHost;

TEST_F(FlatHover, OneComboAtATimeIsDrawnHot)
{
    CFlatComboBox first, second;
    ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 110, 200), &host, 1));
    ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(150, 10, 250, 200), &host, 2));
    CFlatComboBox::s_bHover = FALSE;
    auto pointerOver = [](CWnd& combo) {
        CRect r;
        combo.GetWindowRect(&r);
        SetCursorPos(r.CenterPoint().x, r.CenterPoint().y);
    };
    pointerOver(first);
    first.SendMessage(WM_TIMER, 1);
    EXPECT_TRUE(CFlatComboBox::s_bHover);
    // Straight into the second: it is not drawn hot until the first has seen the pointer leave.
    pointerOver(second);
    second.SendMessage(WM_TIMER, 1);
    EXPECT_TRUE(CFlatComboBox::s_bHover);
    first.SendMessage(WM_TIMER, 1);
    EXPECT_FALSE(CFlatComboBox::s_bHover);
    second.SendMessage(WM_TIMER, 1);
    EXPECT_TRUE(CFlatComboBox::s_bHover);
    // A press on the hot combo draws it pressed on the next tick and clears the flag.
    second.m_bButtonDown = TRUE;
    second.SendMessage(WM_TIMER, 1);
    EXPECT_FALSE(CFlatComboBox::s_bHover);
    second.m_bButtonDown = FALSE;
    SetCursorPos(0, 0);
    second.SendMessage(WM_TIMER, 1);
    EXPECT_FALSE(CFlatComboBox::s_bHover);
    first.DestroyWindow();
    second.DestroyWindow();
}

using ToolTips = ComboHost;

TEST_F(ToolTips, TipsAreTheFirstLineOfTheirStrings)
{
    CWnd control;
    ASSERT_TRUE(control.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 20), &host, 900));
    CToolTipCtrlEx tips;
    ASSERT_TRUE(tips.Create(&host, 0));
    EXPECT_NE(tips.AddToolById(&control, ID_FONT_BOLD), 0);
    CString text;
    tips.GetText(text, &host, (UINT_PTR)control.m_hWnd);
    EXPECT_EQ(std::string(text), "Bold lettering");
    // A string id the resource library leaves empty.
    const UINT kNoString = 8;
    EXPECT_EQ(tips.AddToolById(&control, kNoString), 0) << "an empty string adds no tool";
    EXPECT_EQ(tips.AddRectToolById(9, NULL, kNoString), 0);
    CRect place(0, 0, 23, 22);
    EXPECT_NE(tips.AddRectToolById(0, &place, ID_FONT_ITALIC), 0);
    EXPECT_EQ(tips.GetToolCount(), 2);
    // The control's tip takes the first line of another string.
    tips.UpdateTipTextById(ID_FONT_ITALIC, &control, 0);
    tips.GetText(text, &host, (UINT_PTR)control.m_hWnd);
    EXPECT_EQ(std::string(text), "Italic lettering");
    tips.DelRectTool(0);
    EXPECT_EQ(tips.GetToolCount(), 1);
    tips.DestroyWindow();
    control.DestroyWindow();
}
} // namespace
