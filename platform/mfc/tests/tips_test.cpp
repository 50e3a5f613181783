// Tool tips and fly-by prompts under the headless Wine: the tips of a docked bar's buttons and
// controls answered by the frame, the prompt of the button under the mouse in the status bar, the
// same bar in a dialog that answers its tips itself, handlers that pass a tip on, and a tool-bar
// control answering its own tips.
#include "platform/mfc/testapp/ownerdrawres.h"
#include "platform/mfc/tests/bars_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Asks a window for a tool's tip as a tool tip does (ANSI or wide) and answers the text.
std::string askTip(CWnd* pWnd, HWND hwndTip, UINT_PTR uTool, BOOL bWide)
{
    UINT uFlags = ::IsWindow((HWND)uTool) ? TTF_IDISHWND : 0;
    if (!bWide) {
        NMTTDISPINFOA info;
        memset(&info, 0, sizeof info);
        info.hdr = {hwndTip, uTool, TTN_NEEDTEXTA};
        info.uFlags = uFlags;
        pWnd->SendMessage(WM_NOTIFY, 0, (LPARAM)&info);
        return info.lpszText != NULL && info.lpszText != LPSTR_TEXTCALLBACKA ? info.lpszText : "";
    }
    NMTTDISPINFOW info;
    memset(&info, 0, sizeof info);
    info.hdr = {hwndTip, uTool, TTN_NEEDTEXTW};
    info.uFlags = uFlags;
    pWnd->SendMessage(WM_NOTIFY, 0, (LPARAM)&info);
    char text[100] = "";
    if (info.lpszText != NULL && info.lpszText != LPSTR_TEXTCALLBACKW)
        ::WideCharToMultiByte(CP_ACP, 0, info.lpszText, -1, text, sizeof text, NULL, NULL);
    return text;
}

// The centre of a tool-bar button, in the bar's client coordinates.
CPoint buttonCentre(CToolBar& bar, int nIndex)
{
    CRect rect;
    bar.GetItemRect(nIndex, &rect);
    return rect.CenterPoint();
}

// A dialog answering the tips of its tools: the first handler only for its edit, passing every
// other request on to the second.
class CTipDialog : public CDialog
{
public:
    CTipDialog() : CDialog(IDD_TEST_OWNERDRAW) {}
    std::vector<std::string> log;
    afx_msg BOOL OnEditTip(UINT, NMHDR* pNMHDR, LRESULT* pResult) { return answer(pNMHDR, pResult, TRUE); }
    afx_msg BOOL OnAnyTip(UINT, NMHDR* pNMHDR, LRESULT* pResult) { return answer(pNMHDR, pResult, FALSE); }
    DECLARE_MESSAGE_MAP()

private:
    BOOL answer(NMHDR* pNMHDR, LRESULT* pResult, BOOL bEditOnly)
    {
        NMTTDISPINFOA* pInfo = (NMTTDISPINFOA*)pNMHDR;
        UINT nID =
            (pInfo->uFlags & TTF_IDISHWND) ? ::GetDlgCtrlID((HWND)pNMHDR->idFrom) : (UINT)pNMHDR->idFrom;
        log.push_back(bEditOnly ? "edit" : "any");
        if (bEditOnly && nID != IDC_TEST_VALUE)
            return FALSE;
        snprintf(pInfo->szText, sizeof pInfo->szText, "%s %u", bEditOnly ? "edit" : "tool", nID);
        pInfo->lpszText = pInfo->szText;
        *pResult = 0;
        return TRUE;
    }
};

BEGIN_MESSAGE_MAP(CTipDialog, CDialog)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnEditTip)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnAnyTip)
END_MESSAGE_MAP()

class MfcTips : public MfcControlBars
{
protected:
    CToolTipCtrl tip; // the tool tip the requests come from
    void SetUp() override
    {
        MfcControlBars::SetUp();
        ASSERT_TRUE(tip.Create(frame));
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
    }
    CString messagePane() { return bars->statusBar.GetPaneText(0); }
};

TEST_F(MfcTips, TheFrameAnswersTheTipsOfDockedButtonsAndBarControls)
{
    HWND hwndEdit = ::GetDlgItem(bars->dialogBar.m_hWnd, IDC_BAR_EDIT);
    ASSERT_NE(hwndEdit, nullptr);
    const struct {
        CControlBar* pBar;
        UINT_PTR uTool;
        const char* tip;
    } cases[] = {{&bars->toolBar, ID_TEST_ENABLE, "Enable"},
                 {&bars->toolBar, ID_TEST_CHECK, "Check"},
                 {&bars->dialogBar, (UINT_PTR)hwndEdit, "Value"},
                 {&bars->toolBar, ID_TEST_NOHANDLER, ""}};
    for (const auto& c : cases) {
        for (BOOL bWide : {FALSE, TRUE})
            EXPECT_EQ(askTip(c.pBar, tip.m_hWnd, c.uTool, bWide), c.tip) << c.uTool << (bWide ? " wide" : "");
    }
}

TEST_F(MfcTips, TheButtonUnderTheMouseShowsItsPromptUntilTheMouseLeaves)
{
    CToolBar& bar = bars->toolBar;
    bars->statusBar.SetPaneText(0, "Ready");
    const struct {
        UINT message;
        CPoint point;
        const char* pane;
    } steps[] = {{WM_MOUSEMOVE, buttonCentre(bar, 0), "Enables the test"},
                 {WM_MOUSEMOVE, buttonCentre(bar, 1), "Checks the test"},
                 {WM_MOUSEMOVE, buttonCentre(bar, 1) + CPoint(1, 0), "Checks the test"},
                 {WM_MOUSELEAVE, CPoint(0, 0), "Ready"},
                 {WM_MOUSEMOVE, buttonCentre(bar, 0), "Enables the test"},
                 {WM_MOUSEMOVE, buttonCentre(bar, 2), "Ready"}}; // the separator
    for (const auto& step : steps) {
        bar.SendMessage(step.message, 0, MAKELPARAM(step.point.x, step.point.y));
        EXPECT_STREQ(messagePane(), step.pane) << step.point.x;
    }
    // A command started from the button writes its own prompt: leaving the bar keeps it.
    bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(buttonCentre(bar, 0).x, buttonCentre(bar, 0).y));
    bars->statusBar.SetPaneText(0, "Click the entry point");
    bar.SendMessage(WM_MOUSELEAVE);
    EXPECT_STREQ(messagePane(), "Click the entry point");
}

TEST_F(MfcTips, ABarInADialogLeavesItsTipsToTheDialogAndHasNoPaneToSet)
{
    CTipDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_OWNERDRAW, frame));
    CToolBar bar;
    ASSERT_TRUE(
        bar.CreateEx(&dialog, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY));
    ASSERT_TRUE(bar.LoadToolBar(IDR_TEST_TOOLBAR));
    bars->statusBar.SetPaneText(0, "Before");
    bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(buttonCentre(bar, 0).x, buttonCentre(bar, 0).y));
    bar.SendMessage(WM_MOUSELEAVE);
    EXPECT_STREQ(messagePane(), "Before");

    // The dialog's first handler answers for its edit only and passes the rest on.
    HWND hwndEdit = ::GetDlgItem(dialog.m_hWnd, IDC_TEST_VALUE);
    const struct {
        CWnd* pTo;
        UINT_PTR uTool;
        const char* tip;
        std::vector<std::string> log;
    } cases[] = {{&bar, ID_TEST_ENABLE, "tool 32772", {"edit", "any"}},
                 {&dialog, (UINT_PTR)hwndEdit, "edit 1001", {"edit"}},
                 {&dialog, 42, "tool 42", {"edit", "any"}}};
    for (const auto& c : cases) {
        dialog.log.clear();
        EXPECT_EQ(askTip(c.pTo, tip.m_hWnd, c.uTool, FALSE), c.tip);
        EXPECT_EQ(dialog.log, c.log) << c.tip;
    }
    bar.DestroyWindow();
    dialog.DestroyWindow();
}

// A colour card's tool-bar control answering the tips of its buttons 750 to 753 in its own map.
class CCardToolBar : public CToolBarCtrl
{
public:
    afx_msg BOOL OnTip(UINT, NMHDR* pNMHDR, LRESULT* pResult)
    {
        if (pNMHDR->idFrom < 750 || pNMHDR->idFrom > 753)
            return FALSE;
        char text[20];
        snprintf(text, sizeof text, "Card %u", (unsigned)pNMHDR->idFrom);
        if (pNMHDR->code == TTN_NEEDTEXTA) {
            NMTTDISPINFOA* pInfo = (NMTTDISPINFOA*)pNMHDR;
            pInfo->lpszText = lstrcpynA(pInfo->szText, text, 80);
        } else {
            NMTTDISPINFOW* pInfo = (NMTTDISPINFOW*)pNMHDR;
            ::MultiByteToWideChar(CP_ACP, 0, text, -1, pInfo->szText, 80);
            pInfo->lpszText = pInfo->szText;
        }
        *pResult = 0;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCardToolBar, CToolBarCtrl)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnTip)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnTip)
END_MESSAGE_MAP()

TEST_F(MfcTips, AToolBarControlAnswersItsOwnTipsAndKeepsItsCheckGroupExclusive)
{
    CTipDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_TEST_OWNERDRAW, frame));
    CCardToolBar card;
    ASSERT_TRUE(card.Create(WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | CCS_ADJUSTABLE, CRect(0, 0, 200, 30),
                            &dialog, 4100));
    EXPECT_EQ(card.AddBitmap(4, IDR_TEST_TOOLBAR), 0);
    TBBUTTON buttons[4];
    memset(buttons, 0, sizeof buttons);
    for (int i = 0; i < 4; i++) {
        buttons[i].iBitmap = i;
        buttons[i].idCommand = 750 + i;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = TBSTYLE_CHECKGROUP;
    }
    ASSERT_TRUE(card.AddButtons(4, buttons));
    EXPECT_EQ(card.GetButtonCount(), 4);

    // Clicking a button of the group releases the one checked before.
    for (int nClick : {0, 2, 3}) {
        CRect rect;
        card.GetItemRect(nClick, &rect);
        CPoint pt = rect.CenterPoint();
        card.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        card.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(card.IsButtonChecked(750 + i), i == nClick) << nClick << " " << i;
    }

    // Its tool tip asks the control itself; a tool it leaves goes on to the dialog.
    HWND hwndTip = card.GetToolTips()->GetSafeHwnd();
    ASSERT_NE(hwndTip, nullptr);
    for (BOOL bWide : {FALSE, TRUE})
        EXPECT_EQ(askTip(&card, hwndTip, 751, bWide), "Card 751");
    dialog.log.clear();
    EXPECT_EQ(askTip(&card, hwndTip, 42, FALSE), "tool 42");
    EXPECT_EQ(dialog.log, std::vector<std::string>({"edit", "any"}));
    card.DestroyWindow();
    dialog.DestroyWindow();
}

} // namespace
