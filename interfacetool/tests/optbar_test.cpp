// The font option bars in the program's own frames: the kind each shows and reads back, Bold and
// Italic shown with the TrueType kinds, the separators of the stitch view's bar inserted once,
// and message 1274 to the active view (the selection bar's kind choice and button release, the
// font lists' close-up) but never from the stitch view's bar.
#include "Zuvo/res/resource.h"
#include "Zuvo/res/toolids.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "interfacetool/fontlibops.h"
#include "interfacetool/optbar.h"

#include <string>

namespace
{
// Two libraries of each font type.
bool fillTwo(HWND combo, int)
{
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const char* name : {"Block", "Script"})
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
    return true;
}
bool openNone(const char*, int)
{
    return false;
}
Path** noGlyph(int, int* count)
{
    *count = 0;
    return nullptr;
}
int closeNone()
{
    return 1;
}
const FontLibOps kTwoLibraries = {fillTwo, openNone, noGlyph, closeNone};

// Counts message 1274 reaching the view's window; the view does not act on it here (the bars are
// tested, not the font change, which would show the selection's font on the bar again).
int applyFontCount = 0;
WNDPROC viewProc = NULL;
LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgApplyFont) {
        applyFontCount++;
        return 0;
    }
    return CallWindowProcA(viewProc, window, message, wParam, lParam);
}

bool hidden(COptBar* bar, UINT command)
{
    return bar->GetToolBarCtrl().SendMessage(TB_ISBUTTONHIDDEN, command) != 0;
}
} // namespace

class FontOptionBars : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        fontLibSetOps(&kTwoLibraries);
        viewProc = (WNDPROC)SetWindowLongPtrA(view->m_hWnd, GWLP_WNDPROC, (LONG_PTR)countingProc);
        applyFontCount = 0;
    }
    void TearDown() override
    {
        if (view != NULL && viewProc != NULL)
            SetWindowLongPtrA(view->m_hWnd, GWLP_WNDPROC, (LONG_PTR)viewProc);
        fontLibSetOps(nullptr);
        DesignInFramesTest::TearDown();
    }
    // The kind combo's entry chosen as the user does.
    void chooseKind(COptBar* bar, CComboBox& kindCombo, int entry)
    {
        kindCombo.SetCurSel(entry);
        bar->SendMessage(WM_COMMAND, MAKEWPARAM(kFontKindCombo, CBN_SELENDOK), (LPARAM)kindCombo.m_hWnd);
    }
    CPoint centreOf(COptBar* bar, int index)
    {
        CRect item;
        bar->GetItemRect(index, &item);
        return item.CenterPoint();
    }
};

TEST_F(FontOptionBars, LetteringBarShowsItsKindAndReadsItBack)
{
    ASSERT_TRUE(frame->ShowOptionBar(ID_TOOL_LETTERING));
    COptBarFont* bar = DYNAMIC_DOWNCAST(COptBarFont, frame->m_pOptionBar);
    ASSERT_NE(bar, nullptr);
    // A fresh bar: libraries of font type 1 with the first selected, no Bold and Italic.
    EXPECT_EQ(bar->m_nFontKind, 3);
    EXPECT_EQ(bar->m_kindCombo.GetCurSel(), 3);
    EXPECT_TRUE(bar->m_libCombo1.IsWindowVisible());
    EXPECT_FALSE(bar->m_trueTypeCombo.IsWindowVisible());
    EXPECT_EQ(bar->m_libCombo1.GetCurSel(), 0);
    EXPECT_TRUE(hidden(bar, ID_FONT_BOLD));
    EXPECT_TRUE(hidden(bar, ID_FONT_ITALIC));
    EXPECT_EQ(bar->GetItemID(2), (UINT)kFontLibList1);

    // Kind 0 shows the TrueType list and the two check buttons, whose state stays.
    bar->GetToolBarCtrl().CheckButton(ID_FONT_BOLD, TRUE);
    chooseKind(bar, bar->m_kindCombo, 0);
    EXPECT_EQ(bar->m_nFontKind, 0);
    EXPECT_TRUE(bar->m_trueTypeCombo.IsWindowVisible());
    EXPECT_FALSE(bar->m_libCombo1.IsWindowVisible());
    EXPECT_FALSE(hidden(bar, ID_FONT_BOLD));
    EXPECT_TRUE(bar->GetToolBarCtrl().IsButtonChecked(ID_FONT_BOLD));
    EXPECT_EQ(bar->GetItemID(2), (UINT)kFontTrueTypeList);
    bar->ExchangeData(TRUE);
    EXPECT_EQ(bar->m_bBold, 1);
    EXPECT_EQ(bar->m_bItalic, 0);

    // A library kind reads the face of its list; a face that is not listed selects the first.
    bar->m_nFontKind = 2;
    bar->m_strFaceName = "Script";
    bar->ExchangeData(FALSE);
    bar->ExchangeData(TRUE);
    EXPECT_EQ(std::string(bar->m_strFaceName), "Script");
    bar->m_strFaceName = "Gone";
    bar->ExchangeData(FALSE);
    bar->ExchangeData(TRUE);
    EXPECT_EQ(std::string(bar->m_strFaceName), "Block");
    // A kind combo without a selection leaves the kind as it is.
    bar->m_kindCombo.SetCurSel(-1);
    bar->ExchangeData(TRUE);
    EXPECT_EQ(bar->m_nFontKind, 2);
}

TEST_F(FontOptionBars, SelectionBarKeepsTheKindsPair)
{
    ASSERT_TRUE(frame->ShowOptionBar(ID_TOOL_SELECT));
    COptBarSelFnt* bar = DYNAMIC_DOWNCAST(COptBarSelFnt, frame->m_pOptionBar);
    ASSERT_NE(bar, nullptr);
    // No lettering selected: no kind combo, no list; reading gives kind 0 and no face.
    EXPECT_FALSE(bar->m_kindCombo.IsWindowVisible());
    bar->m_strFaceName = "Block";
    bar->ExchangeData(TRUE);
    EXPECT_EQ(bar->m_nFontKind, 0);
    EXPECT_TRUE(bar->m_strFaceName.IsEmpty());
    EXPECT_EQ(bar->GetCount(), 3);

    struct Case {
        int kind, entry, read;
    } cases[] = {{2, 1, 4}, {3, 0, 1}, {1, 1, 3}, {4, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        bar->m_nFontKind = c.kind;
        bar->Refresh();
        EXPECT_EQ(bar->GetCount(), 7) << "the separators of the combos, once";
        EXPECT_TRUE(bar->m_kindCombo.IsWindowVisible());
        EXPECT_EQ(hidden(bar, ID_FONT_BOLD), c.kind > 2);
        bar->m_kindCombo.SetCurSel(c.entry);
        bar->ExchangeData(TRUE);
        EXPECT_EQ(bar->m_nFontKind, c.read);
    }
    // A kind combo without a selection leaves the kind as it is.
    bar->m_kindCombo.SetCurSel(-1);
    bar->ExchangeData(TRUE);
    EXPECT_EQ(bar->m_nFontKind, 2);

    // Choosing a kind applies it to the selected lettering.
    applyFontCount = 0;
    chooseKind(bar, bar->m_kindCombo, 1);
    EXPECT_EQ(bar->m_nFontKind, 4);
    EXPECT_EQ(std::string(bar->m_strFaceName), "Block");
    EXPECT_EQ(applyFontCount, 1);
}

TEST_F(FontOptionBars, ReleaseOverThePressedButtonAppliesTheFont)
{
    ASSERT_TRUE(frame->ShowOptionBar(ID_TOOL_SELECT));
    COptBarSelFnt* bar = DYNAMIC_DOWNCAST(COptBarSelFnt, frame->m_pOptionBar);
    ASSERT_NE(bar, nullptr);
    bar->m_nFontKind = 1;
    bar->Refresh();
    int bold = bar->CommandToIndex(ID_FONT_BOLD);
    int italic = bar->CommandToIndex(ID_FONT_ITALIC);
    ASSERT_GE(bold, 0);
    applyFontCount = 0;
    // Pressed on Bold, released over Italic: nothing.
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centreOf(bar, bold).x, centreOf(bar, bold).y));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centreOf(bar, italic).x, centreOf(bar, italic).y));
    EXPECT_EQ(applyFontCount, 0);
    EXPECT_EQ(bar->m_nPressedCommand, (int)ID_FONT_BOLD);
    // Released over the pressed button: message 1274.
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM(centreOf(bar, italic).x, centreOf(bar, italic).y));
    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centreOf(bar, italic).x, centreOf(bar, italic).y));
    EXPECT_EQ(applyFontCount, 1);
}

TEST_F(FontOptionBars, StitchViewBarInsertsItsSeparatorsOnceAndTellsNobody)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "rows", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 60),
                              frame, 0));
    COptBarFntChangeType bar(&host);
    ASSERT_TRUE(bar.CreateControls());
    EXPECT_EQ(bar.GetCount(), 3);
    bar.Refresh();
    EXPECT_EQ(bar.m_nFontKind, 1);
    EXPECT_EQ(bar.GetCount(), 7);
    bar.m_nFontKind = 3;
    bar.Refresh();
    EXPECT_EQ(bar.GetCount(), 7);
    EXPECT_EQ(bar.GetItemID(4), (UINT)kFontLibList2);
    EXPECT_TRUE(bar.m_libCombo2.IsWindowVisible());
    // Its lists close up without message 1274; the selection bar's do send it.
    applyFontCount = 0;
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(kFontTrueTypeList, CBN_CLOSEUP),
                    (LPARAM)bar.m_trueTypeCombo.m_hWnd);
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(kFontLibList2, CBN_CLOSEUP), (LPARAM)bar.m_libCombo2.m_hWnd);
    EXPECT_EQ(applyFontCount, 0);
    // Reading with the kind combo hidden is refused.
    bar.m_kindCombo.ShowWindow(SW_HIDE);
    EXPECT_FALSE(bar.ExchangeData(TRUE));

    ASSERT_TRUE(frame->ShowOptionBar(ID_TOOL_SELECT));
    COptBarSelFnt* selection = DYNAMIC_DOWNCAST(COptBarSelFnt, frame->m_pOptionBar);
    ASSERT_NE(selection, nullptr);
    selection->SendMessage(WM_COMMAND, MAKEWPARAM(kFontTrueTypeList, CBN_CLOSEUP),
                           (LPARAM)selection->m_trueTypeCombo.m_hWnd);
    selection->SendMessage(WM_COMMAND, MAKEWPARAM(kFontLibList1, CBN_CLOSEUP),
                           (LPARAM)selection->m_libCombo1.m_hWnd);
    EXPECT_EQ(applyFontCount, 2);
    bar.DestroyWindow();
    host.DestroyWindow();
}
