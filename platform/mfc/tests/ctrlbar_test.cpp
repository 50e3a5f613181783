// Control bars in the test application's main frame under the headless Wine: docked rows, floating
// and docking again, docking beside a bar, wrapping, idle updates of buttons and controls, commands
// of a bar's controls reaching its owner, the dialog bar, status panes, and a stored arrangement of
// bars restored.
#include "platform/mfc/tests/bars_fixture.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <vector>

namespace
{

CRect windowRect(CWnd* pWnd)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    return rect;
}

// A tool-bar resource: version, image width and height, count, then the 16-bit ids.
std::vector<BYTE> toolBarResource(const UINT* ids, int nCount, int cx, int cy, int nVersion)
{
    std::vector<WORD> words = {(WORD)nVersion, (WORD)cx, (WORD)cy, (WORD)nCount};
    for (int i = 0; i < nCount; i++)
        words.push_back((WORD)ids[i]);
    const BYTE* p = (const BYTE*)words.data();
    return std::vector<BYTE>(p, p + 2 * words.size());
}

// A copy of the test application's resource library with a tool-bar resource of an unknown version
// added (the resource compiler writes only version 1). Made once per run.
HINSTANCE unknownVersionResources()
{
    static HINSTANCE hInst = NULL;
    if (hInst != NULL)
        return hInst;
    char dir[MAX_PATH], path[MAX_PATH + 40];
    ::GetTempPathA(sizeof dir, dir);
    snprintf(path, sizeof path, "%sMfcBarsRes%lu.dll", dir, (unsigned long)::GetCurrentProcessId());
    if (!::CopyFileA("MfcTestRes.dll", path, FALSE))
        return NULL;
    HANDLE hUpdate = ::BeginUpdateResourceA(path, FALSE);
    if (hUpdate == NULL)
        return NULL;
    const UINT ids[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_APP_EXIT};
    std::vector<BYTE> bad = toolBarResource(ids, 3, 16, 15, 2);
    ::UpdateResourceA(hUpdate, RT_TOOLBAR, MAKEINTRESOURCEA(IDR_TEST_TOOLBAR + 50),
                      MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), bad.data(), (DWORD)bad.size());
    if (!::EndUpdateResourceA(hUpdate, FALSE))
        return NULL;
    hInst = ::LoadLibraryA(path);
    return hInst;
}

// Sizes the test bars have by their resources: buttons of 16 x 15 images are 23 x 22, a flat
// separator is 6 wide; a docked bar gets a two-pixel border on every side, the gripper 7 more.
const int cyButtons = 22;
const int cxToolBar = 4 * 23 + 6 + 4 + 7; // tool bar 1: gripper
const int cyToolBar = cyButtons + 4;
const int cxToolBar2 = 3 * 23 + 4;

TEST_F(MfcControlBars, DockedBarsAreLaidOutInRowsAndTheStatusBarAtTheBottom)
{
    CRect client;
    frame->GetClientRect(&client);
    CDockBar* top = dockBar(AFX_IDW_DOCKBAR_TOP);
    CDockBar* bottom = dockBar(AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(dockBar(AFX_IDW_DOCKBAR_LEFT), nullptr);
    ASSERT_NE(dockBar(AFX_IDW_DOCKBAR_RIGHT), nullptr);
    EXPECT_EQ(bars->toolBar.GetParent(), top);
    EXPECT_EQ(bars->toolBar.m_pDockBar, top);
    EXPECT_EQ(bars->toolBar.GetParentFrame(), frame);
    EXPECT_FALSE(bars->toolBar.IsFloating());

    // Each bar docked without a rectangle opens a row; rows overlap by the two-pixel borders and
    // the first bar of a row starts two pixels outside the dock bar.
    EXPECT_EQ(rectIn(top, &bars->toolBar), CRect(-2, -2, -2 + cxToolBar, -2 + cyToolBar));
    CRect r2 = rectIn(top, &bars->toolBar2);
    EXPECT_EQ(r2, CRect(-2, cyToolBar - 4, -2 + cxToolBar2, 2 * cyToolBar - 4))
        << r2.left << "," << r2.top << "," << r2.right << "," << r2.bottom;
    // The top dock bar spans the client and holds both rows plus its bottom border.
    CRect rectTop = rectIn(frame, top);
    EXPECT_EQ(rectTop, CRect(0, 0, client.right, 2 * cyToolBar - 6 + 2));

    // The status bar was made first: it takes the bottom strip over the whole width; the bottom
    // dock bar stands on it; the MDI client gets the rest.
    CRect rectStatus = rectIn(frame, &bars->statusBar);
    EXPECT_EQ(rectStatus.left, 0);
    EXPECT_EQ(rectStatus.right, client.right);
    EXPECT_EQ(rectStatus.bottom, client.bottom);
    EXPECT_GT(rectStatus.Height(), 10);
    CRect rectBottom = rectIn(frame, bottom);
    int cyDialog = bars->dialogBar.m_sizeDefault.cy;
    EXPECT_EQ(rectBottom, CRect(0, rectStatus.top - (cyDialog - 4 + 2), client.right, rectStatus.top));
    EXPECT_EQ(rectIn(bottom, &bars->dialogBar).TopLeft(), CPoint(-2, -2));
    CRect rectMDI;
    ::GetWindowRect(frame->m_hWndMDIClient, &rectMDI);
    frame->ScreenToClient(&rectMDI);
    EXPECT_EQ(rectMDI, CRect(0, rectTop.bottom, client.right, rectBottom.top));

    // Empty side dock bars take no room.
    EXPECT_EQ(dockWidth(AFX_IDW_DOCKBAR_LEFT), 0);
    EXPECT_EQ(dockWidth(AFX_IDW_DOCKBAR_RIGHT), 0);

    // A hidden bar gives its row back; shown again it returns.
    frame->ShowControlBar(&bars->toolBar2, FALSE, FALSE);
    EXPECT_EQ(dockHeight(AFX_IDW_DOCKBAR_TOP), cyToolBar - 4 + 2);
    frame->ShowControlBar(&bars->toolBar2, TRUE, FALSE);
    EXPECT_EQ(dockHeight(AFX_IDW_DOCKBAR_TOP), 2 * cyToolBar - 6 + 2);
    frame->ShowControlBar(&bars->statusBar, FALSE, FALSE);
    ::GetWindowRect(frame->m_hWndMDIClient, &rectMDI);
    frame->ScreenToClient(&rectMDI);
    EXPECT_EQ(rectMDI.bottom, client.bottom - dockHeight(AFX_IDW_DOCKBAR_BOTTOM));
}

TEST_F(MfcControlBars, BarDocksBesideAnotherAtAGivenRectangle)
{
    CDockBar* top = dockBar(AFX_IDW_DOCKBAR_TOP);
    // As the program does it: the bar's rectangle moved to two pixels before the other's right
    // edge, level with its top.
    CRect rectAfter = windowRect(&bars->toolBar);
    CRect rect = windowRect(&bars->toolBar2);
    rect.OffsetRect(rectAfter.right - 2 - rect.left, rectAfter.top - rect.top);
    frame->DockControlBar(&bars->toolBar2, AFX_IDW_DOCKBAR_TOP, &rect);
    EXPECT_EQ(rectIn(top, &bars->toolBar2),
              CRect(cxToolBar - 4, -2, cxToolBar - 4 + cxToolBar2, -2 + cyToolBar));
    EXPECT_EQ(dockHeight(AFX_IDW_DOCKBAR_TOP), cyToolBar - 4 + 2);
    EXPECT_EQ(top->FindBar(&bars->toolBar) + 1, top->FindBar(&bars->toolBar2));

    // A rectangle left of the first bar puts the bar first in the row; the first keeps its place
    // unless pushed.
    rect = windowRect(&bars->toolBar2);
    rect.OffsetRect(-rect.left - 100, 0);
    frame->DockControlBar(&bars->toolBar2, AFX_IDW_DOCKBAR_TOP, &rect);
    EXPECT_EQ(top->FindBar(&bars->toolBar2) + 1, top->FindBar(&bars->toolBar));
    EXPECT_EQ(rectIn(top, &bars->toolBar2).left, -2);
    EXPECT_EQ(rectIn(top, &bars->toolBar).left, cxToolBar2 - 4);

    // A rectangle below the last row opens a new row; a bar beyond the right edge is pulled back.
    rect = windowRect(&bars->toolBar2);
    rect.OffsetRect(5000, 100);
    frame->DockControlBar(&bars->toolBar2, AFX_IDW_DOCKBAR_TOP, &rect);
    CRect client;
    frame->GetClientRect(&client);
    CRect placed = rectIn(top, &bars->toolBar2);
    EXPECT_EQ(placed.top, cyToolBar - 4);
    EXPECT_EQ(placed.right, client.right + 2);

    // Docked beside a bar at the left: a vertical bar below the first.
    frame->DockControlBar(&bars->toolBar, AFX_IDW_DOCKBAR_LEFT);
    CDockBar* left = dockBar(AFX_IDW_DOCKBAR_LEFT);
    CRect rectFirst = windowRect(&bars->toolBar);
    EXPECT_GT(rectFirst.Height(), rectFirst.Width());
    EXPECT_EQ(rectFirst.Width(), 23 + 4);
    rect = windowRect(&bars->toolBar2);
    rect = CRect(CPoint(rectFirst.left, rectFirst.bottom - 2), CSize(27, 100));
    frame->DockControlBar(&bars->toolBar2, AFX_IDW_DOCKBAR_LEFT, &rect);
    EXPECT_EQ(rectIn(left, &bars->toolBar2).top, rectIn(left, &bars->toolBar).bottom - 2);
    EXPECT_EQ(rectIn(left, &bars->toolBar2).left, -2);
    EXPECT_EQ(dockWidth(AFX_IDW_DOCKBAR_LEFT), 27 - 4 + 2);
    EXPECT_EQ(left->GetDockedCount(), 2);
    EXPECT_EQ(top->GetDockedCount(), 0);
}

TEST_F(MfcControlBars, BarFloatsIntoAMiniFrameAndDocksAgain)
{
    frame->FloatControlBar(&bars->toolBar2, CPoint(300, 200));
    EXPECT_TRUE(bars->toolBar2.IsFloating());
    CFrameWnd* pMini = bars->toolBar2.GetParentFrame();
    ASSERT_NE(pMini, nullptr);
    ASSERT_TRUE(pMini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    EXPECT_EQ(bars->toolBar2.GetDockingFrame(), pMini);
    EXPECT_EQ(bars->toolBar2.m_pDockSite, frame);
    EXPECT_TRUE(pMini->IsWindowVisible());
    EXPECT_EQ(windowRect(pMini).TopLeft(), CPoint(300, 200));
    EXPECT_TRUE(bars->toolBar2.GetBarStyle() & CBRS_FLOATING);
    // The frame fits around the bar, whose borders hide behind the frame's edges.
    CRect client;
    pMini->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(3 * 23, cyButtons));
    EXPECT_EQ(dockHeight(AFX_IDW_DOCKBAR_TOP), cyToolBar - 4 + 2);

    // Floating again moves the frame; docking empties and destroys it.
    frame->FloatControlBar(&bars->toolBar2, CPoint(320, 210));
    EXPECT_EQ(bars->toolBar2.GetParentFrame(), pMini);
    EXPECT_EQ(windowRect(pMini).TopLeft(), CPoint(320, 210));
    HWND hWndMini = pMini->m_hWnd;
    frame->DockControlBar(&bars->toolBar2, AFX_IDW_DOCKBAR_TOP);
    EXPECT_FALSE(::IsWindow(hWndMini));
    EXPECT_FALSE(bars->toolBar2.IsFloating());
    EXPECT_FALSE(bars->toolBar2.GetBarStyle() & CBRS_FLOATING);
    EXPECT_EQ(bars->toolBar2.GetParent(), dockBar(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(dockHeight(AFX_IDW_DOCKBAR_TOP), 2 * cyToolBar - 6 + 2);

    // A double click on the bar outside its buttons floats it where it floated last, and on the
    // floating frame's caption docks it where it was docked.
    CRect rectDocked = windowRect(&bars->toolBar2);
    bars->toolBar2.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(-1, 5));
    ASSERT_TRUE(bars->toolBar2.IsFloating());
    pMini = bars->toolBar2.GetParentFrame();
    EXPECT_EQ(windowRect(pMini).TopLeft(), CPoint(320, 210));
    pMini->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(330, 215));
    EXPECT_FALSE(bars->toolBar2.IsFloating());
    EXPECT_EQ(windowRect(&bars->toolBar2), rectDocked);

    // A bar closed in its floating frame is hidden, and shown again with its frame.
    frame->FloatControlBar(&bars->toolBar2, CPoint(300, 200));
    pMini = bars->toolBar2.GetParentFrame();
    pMini->SendMessage(WM_CLOSE);
    EXPECT_FALSE(bars->toolBar2.IsVisible());
    EXPECT_FALSE(pMini->IsWindowVisible());
    frame->ShowControlBar(&bars->toolBar2, TRUE, FALSE);
    EXPECT_TRUE(pMini->IsWindowVisible());
}

TEST_F(MfcControlBars, DraggingDocksOrFloatsTheBar)
{
    // Dragged by its gripper far into the frame's middle: it floats there.
    CRect rectStart = windowRect(&bars->toolBar2);
    CPoint ptStart(rectStart.left + 1, rectStart.top + 5);
    CPoint ptClient = ptStart;
    bars->toolBar2.ScreenToClient(&ptClient);
    bars->toolBar2.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
    ASSERT_TRUE(bars->toolBar2.m_pDockContext->m_bDragging);
    CPoint ptEnd = ptStart + CSize(200, 250);
    CPoint ptEndClient = ptEnd;
    bars->toolBar2.ScreenToClient(&ptEndClient);
    bars->toolBar2.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptEndClient.x, ptEndClient.y));
    bars->toolBar2.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptEndClient.x, ptEndClient.y));
    EXPECT_FALSE(bars->toolBar2.m_pDockContext->m_bDragging);
    ASSERT_TRUE(bars->toolBar2.IsFloating());
    EXPECT_EQ(windowRect(bars->toolBar2.GetParentFrame()).TopLeft(), rectStart.TopLeft() + CSize(200, 250));

    // Its floating frame's caption dragged onto the left edge: it docks there, vertically.
    CFrameWnd* pMini = bars->toolBar2.GetParentFrame();
    CRect rectMini = windowRect(pMini);
    CPoint ptCaption(rectMini.left + 5, rectMini.top + 3);
    pMini->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptCaption.x, ptCaption.y));
    ASSERT_TRUE(bars->toolBar2.m_pDockContext->m_bDragging);
    CRect rectLeft = windowRect(dockBar(AFX_IDW_DOCKBAR_LEFT));
    CPoint ptDrop(rectLeft.left + 5, rectLeft.top + 40);
    CPoint ptDropClient = ptDrop + CSize(ptCaption.x - rectMini.left - 5, ptCaption.y - rectMini.top - 3);
    ptDropClient = ptDrop + (ptCaption - rectMini.TopLeft()) - CSize(5, 3);
    bars->toolBar2.ScreenToClient(&ptDropClient);
    bars->toolBar2.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptDropClient.x, ptDropClient.y));
    bars->toolBar2.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptDropClient.x, ptDropClient.y));
    EXPECT_FALSE(bars->toolBar2.IsFloating());
    EXPECT_EQ(bars->toolBar2.m_pDockBar, dockBar(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_TRUE(bars->toolBar2.GetBarStyle() & CBRS_ALIGN_LEFT);
    EXPECT_GT(windowRect(&bars->toolBar2).Height(), windowRect(&bars->toolBar2).Width());

    // A press on a button is the button's: no drag.
    CRect rectButton;
    bars->toolBar.GetItemRect(0, &rectButton);
    bars->toolBar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                              MAKELPARAM(rectButton.left + 3, rectButton.top + 3));
    EXPECT_FALSE(bars->toolBar.m_pDockContext->m_bDragging);
    bars->toolBar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rectButton.left + 3, rectButton.top + 3));
}

TEST_F(MfcControlBars, ToolBarButtonsFromTheResourceAndTheirInfo)
{
    CToolBar& tb = bars->toolBar;
    ASSERT_EQ(tb.GetCount(), 5);
    const UINT ids[] = {ID_TEST_ENABLE, ID_TEST_CHECK, 0, ID_TEST_NOHANDLER, ID_TEST_ROUTE};
    const int images[] = {0, 1, 6, 2, 3}; // a separator's "image" is its width
    for (int i = 0; i < 5; i++) {
        UINT nID, nStyle;
        int iImage;
        tb.GetButtonInfo(i, nID, nStyle, iImage);
        EXPECT_EQ(nID, ids[i]) << i;
        EXPECT_EQ(iImage, images[i]) << i;
        EXPECT_EQ(nStyle & 0xFFFF, ids[i] == 0 ? TBBS_SEPARATOR : TBBS_BUTTON) << i;
        EXPECT_EQ(tb.GetItemID(i), ids[i]);
        if (ids[i] != 0) {
            EXPECT_EQ(tb.CommandToIndex(ids[i]), i);
        }
    }
    EXPECT_EQ(tb.CommandToIndex(12345), -1);
    EXPECT_EQ(tb.m_sizeButton, CSize(23, 22));
    EXPECT_EQ(tb.m_sizeImage, CSize(16, 15));
    EXPECT_EQ(tb.GetToolBarCtrl().GetButtonSize(), (DWORD)MAKELONG(23, 22));
    ASSERT_NE(tb.m_hbmImageWell, nullptr);

    // Item rectangles follow the buttons and the separator along the row.
    CRect r0, r2, r3;
    tb.GetItemRect(0, &r0);
    tb.GetItemRect(2, &r2);
    tb.GetItemRect(3, &r3);
    EXPECT_EQ(r0.Size(), CSize(23, 22));
    EXPECT_EQ(r2.Width(), 6);
    EXPECT_EQ(r3.left, r0.left + 2 * 23 + 6);

    // Styles and states: check box, checked, disabled, hidden; a new command at a position.
    tb.SetButtonStyle(0, TBBS_CHECKBOX | TBBS_CHECKED);
    EXPECT_EQ(tb.GetButtonStyle(0), (UINT)(TBBS_CHECKBOX | TBBS_CHECKED));
    EXPECT_TRUE(tb.GetToolBarCtrl().IsButtonChecked(ID_TEST_ENABLE));
    tb.SetButtonStyle(1, TBBS_DISABLED);
    EXPECT_FALSE(tb.GetToolBarCtrl().IsButtonEnabled(ID_TEST_CHECK));
    EXPECT_EQ(tb.GetButtonStyle(1), (UINT)TBBS_DISABLED);
    tb.SetButtonInfo(4, ID_FILE_NEW, TBBS_BUTTON, 0);
    EXPECT_EQ(tb.GetItemID(4), (UINT)ID_FILE_NEW);
    EXPECT_EQ(tb.CommandToIndex(ID_TEST_ROUTE), -1);
    EXPECT_EQ(tb.GetCount(), 5);
    tb.SetButtonStyle(3, TBBS_BUTTON | TBBS_HIDDEN);
    EXPECT_TRUE(tb.GetToolBarCtrl().IsButtonHidden(ID_TEST_NOHANDLER));

    // Buttons set from ids; a missing tool-bar resource loads nothing.
    const UINT newIds[] = {ID_FILE_NEW, 0, ID_FILE_OPEN};
    ASSERT_TRUE(tb.SetButtons(newIds, 3));
    EXPECT_EQ(tb.GetCount(), 3);
    EXPECT_EQ(tb.GetButtonStyle(1) & 0xFFFF, (UINT)TBBS_SEPARATOR);
    EXPECT_FALSE(tb.LoadToolBar(999));
    HINSTANCE hUnknownVersion = unknownVersionResources();
    ASSERT_NE(hUnknownVersion, nullptr);
    ASSERT_NE(::FindResourceA(hUnknownVersion, MAKEINTRESOURCEA(IDR_TEST_TOOLBAR + 50), RT_TOOLBAR), nullptr);
    AfxSetResourceHandle(hUnknownVersion);
    EXPECT_FALSE(tb.LoadToolBar(IDR_TEST_TOOLBAR + 50)); // unknown version
    EXPECT_EQ(tb.GetCount(), 3);
    AfxSetResourceHandle(app->m_hResources);
    ASSERT_TRUE(tb.LoadToolBar(IDR_TEST_TOOLBAR2));
    EXPECT_EQ(tb.GetCount(), 3);
    EXPECT_EQ(tb.GetItemID(2), (UINT)ID_APP_EXIT);
    ASSERT_TRUE(tb.SetButtons(NULL, 2));
    EXPECT_EQ(tb.GetItemID(0), 0u);
}

TEST_F(MfcControlBars, FloatingDynamicBarWrapsToItsWidth)
{
    CToolBar& tb = bars->toolBar;
    frame->FloatControlBar(&tb, CPoint(200, 200));
    // A wrap width that fits two buttons: the row breaks at the separator, which adds two thirds of
    // its width between the rows, and the rows are as narrow as two rows allow.
    tb.m_nMRUWidth = 50;
    CSize size = tb.CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    EXPECT_EQ(size, CSize(2 * 23 + 4, 2 * cyButtons + 4 + 4)); // floating: borders, no gripper
    EXPECT_EQ(tb.m_nMRUWidth, 46u);
    EXPECT_TRUE(tb.GetButtonStyle(2) & TBBS_WRAPPED);
    EXPECT_FALSE(tb.GetButtonStyle(1) & TBBS_WRAPPED);
    CRect r3;
    tb.GetItemRect(3, &r3);
    CRect r0;
    tb.GetItemRect(0, &r0);
    EXPECT_EQ(r3.left, r0.left);
    // (The control puts the second row a pixel or so further down than the bar's size counts.)
    EXPECT_GE(r3.top, r0.bottom + 4);
    tb.GetParentFrame()->RecalcLayout();
    CRect client;
    tb.GetParentFrame()->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(46, 2 * cyButtons + 4));

    // Docked again it lies in one row.
    frame->DockControlBar(&tb, AFX_IDW_DOCKBAR_TOP);
    EXPECT_FALSE(tb.GetButtonStyle(2) & TBBS_WRAPPED);
    EXPECT_EQ(windowRect(&tb).Size(), CSize(cxToolBar, cyToolBar));
    // The user narrows a floating frame by its right edge: the bar wraps to the width the frame
    // leaves and the frame snaps to the bar, its left edge staying.
    tb.m_nMRUWidth = 32767; // floats on one row again
    frame->FloatControlBar(&tb, CPoint(200, 200));
    CFrameWnd* pMini = tb.GetParentFrame();
    EXPECT_FALSE(tb.GetButtonStyle(2) & TBBS_WRAPPED);
    CRect rectMini = windowRect(pMini), clientMini;
    pMini->GetClientRect(&clientMini);
    int cxFrame = rectMini.Width() - clientMini.Width();
    CRect rectSizing = rectMini;
    rectSizing.right = rectSizing.left + cxFrame + 50;
    pMini->SendMessage(WM_SIZING, WMSZ_RIGHT, (LPARAM)&rectSizing);
    EXPECT_TRUE(tb.GetButtonStyle(2) & TBBS_WRAPPED);
    EXPECT_EQ(tb.m_nMRUWidth, 46u);
    EXPECT_EQ(rectSizing.left, rectMini.left);
    EXPECT_EQ(rectSizing.Width(), cxFrame + 46);
    pMini->GetClientRect(&clientMini);
    EXPECT_EQ(clientMini.Size(), CSize(46, 2 * cyButtons + 4));
    frame->DockControlBar(&tb, AFX_IDW_DOCKBAR_TOP);

    // A fixed-size bar keeps the rows its owner gives it.
    tb.SetBarStyle((tb.GetBarStyle() & ~CBRS_SIZE_DYNAMIC) | CBRS_SIZE_FIXED);
    tb.SetButtonStyle(1, tb.GetButtonStyle(1) | TBBS_WRAPPED);
    size = tb.CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(size.cy, 2 * cyButtons + 4);
    EXPECT_TRUE(tb.GetButtonStyle(1) & TBBS_WRAPPED);
}

TEST_F(MfcControlBars, IdleUpdatesEnableDisableAndCheckButtonsAndControls)
{
    CTestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CToolBar& tb = bars->toolBar;
    CToolBarCtrl& ctrl = tb.GetToolBarCtrl();
    CWnd* pEnableButton = bars->dialogBar.GetDlgItem(ID_TEST_ENABLE);
    CWnd* pNoneButton = bars->dialogBar.GetDlgItem(ID_TEST_NOHANDLER);
    CWnd* pEdit = bars->dialogBar.GetDlgItem(IDC_BAR_EDIT);
    ASSERT_NE(pEnableButton, nullptr);

    struct Case {
        BOOL enable, checked;
    } cases[] = {{FALSE, TRUE}, {TRUE, FALSE}, {TRUE, TRUE}};
    for (const Case& c : cases) {
        testEnable = c.enable;
        doc->m_bChecked = c.checked;
        app->OnIdle(0);
        EXPECT_EQ(!!ctrl.IsButtonEnabled(ID_TEST_ENABLE), !!c.enable);
        EXPECT_EQ(!!(tb.GetButtonStyle(0) & TBBS_DISABLED), !c.enable);
        EXPECT_EQ(!!ctrl.IsButtonChecked(ID_TEST_CHECK), !!c.checked);
        EXPECT_TRUE(tb.GetButtonStyle(1) & TBBS_CHECKBOX);
        EXPECT_FALSE(ctrl.IsButtonEnabled(ID_TEST_NOHANDLER)); // no handler anywhere
        EXPECT_TRUE(ctrl.IsButtonEnabled(ID_TEST_ROUTE));      // handled along the route
        EXPECT_EQ(!!pEnableButton->IsWindowEnabled(), !!c.enable);
        EXPECT_FALSE(pNoneButton->IsWindowEnabled());
        EXPECT_TRUE(pEdit->IsWindowEnabled()); // edits are not disabled for lack of a handler
    }

    // A floating bar is updated too; a hidden one is not.
    frame->FloatControlBar(&tb, CPoint(250, 250));
    testEnable = FALSE;
    app->OnIdle(0);
    EXPECT_FALSE(ctrl.IsButtonEnabled(ID_TEST_ENABLE));
    testEnable = TRUE;
    app->OnIdle(0);
    EXPECT_TRUE(ctrl.IsButtonEnabled(ID_TEST_ENABLE));
    frame->ShowControlBar(&tb, FALSE, FALSE);
    testEnable = FALSE;
    app->OnIdle(0);
    EXPECT_TRUE(ctrl.IsButtonEnabled(ID_TEST_ENABLE));
}

// A window procedure put over a window to count the messages it receives by kind, passing every
// one on.
struct MessageCount {
    WNDPROC previous = NULL;
    std::map<UINT, int> counts;
    int of(std::initializer_list<UINT> messages) const
    {
        int n = 0;
        for (UINT message : messages) {
            auto it = counts.find(message);
            n += it != counts.end() ? it->second : 0;
        }
        return n;
    }
};
MessageCount barMessages, tipMessages;

LRESULT CALLBACK countBarProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    barMessages.counts[message]++;
    return ::CallWindowProcA(barMessages.previous, hWnd, message, wParam, lParam);
}

LRESULT CALLBACK countTipProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    tipMessages.counts[message]++;
    return ::CallWindowProcA(tipMessages.previous, hWnd, message, wParam, lParam);
}

BOOL tipHasTool(HWND hWndTip, HWND hWndBar, HWND hWndTool)
{
    TOOLINFOA ti;
    memset(&ti, 0, sizeof ti);
    ti.cbSize = sizeof ti;
    ti.hwnd = hWndBar;
    ti.uId = (UINT_PTR)hWndTool;
    ti.uFlags = TTF_IDISHWND;
    return (BOOL)::SendMessageA(hWndTip, TTM_GETTOOLINFOA, 0, (LPARAM)&ti);
}

TEST_F(MfcControlBars, IdlePassesSendABarOnlyWhatChanged)
{
    CTestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CToolBar& tb = bars->toolBar;
    CToolBarCtrl& ctrl = tb.GetToolBarCtrl();
    HWND hWndTip = (HWND)tb.SendMessage(TB_GETTOOLTIPS);
    ASSERT_NE(hWndTip, nullptr);
    // A control on the bar joins the bar's tool tip at the next idle pass.
    CEdit edit;
    ASSERT_TRUE(
        edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(300, 2, 360, 20), &tb, IDC_BAR_EDIT + 50));
    testEnable = TRUE;
    doc->m_bChecked = FALSE;
    app->OnIdle(0);
    EXPECT_TRUE(tipHasTool(hWndTip, tb.m_hWnd, edit.m_hWnd));

    barMessages = MessageCount();
    barMessages.previous = (WNDPROC)::SetWindowLongPtrA(tb.m_hWnd, GWLP_WNDPROC, (LONG_PTR)countBarProc);
    tipMessages = MessageCount();
    tipMessages.previous = (WNDPROC)::SetWindowLongPtrA(hWndTip, GWLP_WNDPROC, (LONG_PTR)countTipProc);
    ASSERT_NE(barMessages.previous, nullptr);
    ASSERT_NE(tipMessages.previous, nullptr);
    const int nButtons = tb.GetCount();

    // Each pass shows the states asked for; only a pass that changes a state sends one, and a pass
    // that changes nothing leaves the bar unpainted and reads each button once.
    struct Case {
        BOOL enable, checked;
        bool changes;
    } cases[] = {{TRUE, FALSE, false}, {FALSE, FALSE, true}, {FALSE, FALSE, false},
                 {FALSE, TRUE, true},  {TRUE, TRUE, true},   {TRUE, TRUE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enable << c.checked);
        testEnable = c.enable;
        doc->m_bChecked = c.checked;
        ::RedrawWindow(frame->m_hWnd, NULL, NULL, RDW_VALIDATE | RDW_ALLCHILDREN);
        barMessages.counts.clear();
        tipMessages.counts.clear();
        app->OnIdle(0);
        int nGets = barMessages.of({TB_GETBUTTON});
        int nSets = barMessages.of({TB_SETBUTTONINFOA, TB_SETBUTTONINFOW, TB_SETSTATE, TB_DELETEBUTTON,
                                    TB_INSERTBUTTONA, TB_INSERTBUTTONW, TB_ENABLEBUTTON, TB_CHECKBUTTON});
        EXPECT_EQ(!!ctrl.IsButtonEnabled(ID_TEST_ENABLE), !!c.enable);
        EXPECT_EQ(!!ctrl.IsButtonChecked(ID_TEST_CHECK), !!c.checked);
        EXPECT_FALSE(ctrl.IsButtonEnabled(ID_TEST_NOHANDLER));
        EXPECT_EQ(nSets > 0, c.changes) << nSets;
        if (!c.changes) {
            EXPECT_LE(nGets, nButtons);
            EXPECT_FALSE(::GetUpdateRect(tb.m_hWnd, NULL, FALSE));
            EXPECT_FALSE(::GetUpdateRect(bars->dialogBar.m_hWnd, NULL, FALSE));
        }
        EXPECT_EQ(tipMessages.of({TTM_GETTOOLINFOA, TTM_GETTOOLINFOW, TTM_ADDTOOLA, TTM_ADDTOOLW}), 0);
    }

    // A control placed later joins the tip at the next pass, asked for alone among the children
    // the tip holds; so does one whose tool was taken from the tip.
    CEdit edit2;
    ASSERT_TRUE(
        edit2.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(370, 2, 430, 20), &tb, IDC_BAR_EDIT + 51));
    tipMessages.counts.clear();
    app->OnIdle(0);
    EXPECT_EQ(tipMessages.of({TTM_ADDTOOLA}), 1);
    EXPECT_TRUE(tipHasTool(hWndTip, tb.m_hWnd, edit2.m_hWnd));
    EXPECT_TRUE(tipHasTool(hWndTip, tb.m_hWnd, edit.m_hWnd));
    CToolTipCtrl* tip = (CToolTipCtrl*)CWnd::FromHandle(hWndTip);
    tip->DelTool(&edit);
    ASSERT_FALSE(tipHasTool(hWndTip, tb.m_hWnd, edit.m_hWnd));
    tipMessages.counts.clear();
    app->OnIdle(0);
    EXPECT_EQ(tipMessages.of({TTM_ADDTOOLA}), 1);
    EXPECT_TRUE(tipHasTool(hWndTip, tb.m_hWnd, edit.m_hWnd));

    ::SetWindowLongPtrA(hWndTip, GWLP_WNDPROC, (LONG_PTR)tipMessages.previous);
    ::SetWindowLongPtrA(tb.m_hWnd, GWLP_WNDPROC, (LONG_PTR)barMessages.previous);
}

// What the update handler of the check button does to the bar before it gives its state.
enum BarChange { hideButton, checkButton, replaceButton, addControl };
BarChange barChange;
CToolBar* changedBar;
CEdit* addedEdit;

void changeBarDuringUpdate(CCmdUI*)
{
    CToolBarCtrl& ctrl = changedBar->GetToolBarCtrl();
    int index = changedBar->CommandToIndex(ID_TEST_CHECK);
    switch (barChange) {
    case hideButton:
        ctrl.HideButton(ID_TEST_CHECK, TRUE);
        break;
    case checkButton:
        ctrl.CheckButton(ID_TEST_CHECK, TRUE);
        break;
    case replaceButton: {
        // A plain button in its place, as a bar that builds its buttons again makes it.
        TBBUTTON button;
        memset(&button, 0, sizeof button);
        ::SendMessageA(changedBar->m_hWnd, TB_GETBUTTON, index, (LPARAM)&button);
        ctrl.DeleteButton(index);
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_BUTTON;
        ctrl.InsertButton(index, &button);
        break;
    }
    case addControl:
        if (addedEdit->m_hWnd == NULL)
            addedEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(300, 2, 360, 20), changedBar,
                              IDC_BAR_EDIT + 52);
        break;
    }
}

TEST_F(MfcControlBars, IdlePassesFollowAHandlerThatChangesTheBar)
{
    CTestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CToolBar& tb = bars->toolBar;
    CToolBarCtrl& ctrl = tb.GetToolBarCtrl();
    HWND hWndTip = (HWND)tb.SendMessage(TB_GETTOOLTIPS);
    ASSERT_NE(hWndTip, nullptr);
    CEdit edit;
    changedBar = &tb;
    addedEdit = &edit;

    // A pass shows the state "before"; at the next the handler changes the bar, then gives the state
    // "checked": the button shows it, and the handler's own change to the button stays.
    struct Case {
        BarChange change;
        BOOL before, checked;
        bool hidden;
    } cases[] = {{hideButton, FALSE, TRUE, true},      {hideButton, TRUE, FALSE, true},
                 {checkButton, FALSE, FALSE, false},   {replaceButton, TRUE, TRUE, false},
                 {replaceButton, FALSE, FALSE, false}, {addControl, FALSE, TRUE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.change << " " << c.before << c.checked);
        ctrl.HideButton(ID_TEST_CHECK, FALSE);
        doc->m_bChecked = c.before;
        app->OnIdle(0);
        doc->m_bChecked = c.checked;
        barChange = c.change;
        testBeforeUpdateCheck = changeBarDuringUpdate;
        app->OnIdle(0);
        testBeforeUpdateCheck = NULL;
        EXPECT_EQ(!!ctrl.IsButtonChecked(ID_TEST_CHECK), !!c.checked);
        EXPECT_TRUE(tb.GetButtonStyle(tb.CommandToIndex(ID_TEST_CHECK)) & TBBS_CHECKBOX);
        EXPECT_EQ(!!ctrl.IsButtonHidden(ID_TEST_CHECK), c.hidden);
        EXPECT_TRUE(ctrl.IsButtonEnabled(ID_TEST_ENABLE));
    }
    // The control made during the pass joined the tip in that pass.
    ASSERT_NE(edit.m_hWnd, nullptr);
    EXPECT_TRUE(tipHasTool(hWndTip, tb.m_hWnd, edit.m_hWnd));
}

TEST_F(MfcControlBars, CommandsOfABarsControlsReachItsOwner)
{
    // A dialog bar's button sends its command to the bar, which passes it to the frame.
    testRouteLog.Empty();
    bars->dialogBar.GetDlgItem(ID_TEST_ENABLE)->SendMessage(BM_CLICK);
    EXPECT_STREQ(testRouteLog, "enable");

    // A tool-bar button's command goes to the frame as well, docked or floating.
    for (int floating = 0; floating < 2; floating++) {
        if (floating)
            frame->FloatControlBar(&bars->toolBar, CPoint(300, 300));
        testRouteLog.Empty();
        CRect rect;
        bars->toolBar.GetItemRect(0, &rect);
        LPARAM lPoint = MAKELPARAM(rect.left + 5, rect.top + 5);
        bars->toolBar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
        bars->toolBar.SendMessage(WM_LBUTTONUP, 0, lPoint);
        EXPECT_STREQ(testRouteLog, "enable") << floating;
    }

    // Another owner receives the commands once it is set.
    CDialogBar other;
    ASSERT_TRUE(other.Create(frame, IDD_TEST_DIALOGBAR, WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 3));
    struct Receiver : public CWnd {
        UINT nLast = 0;
        BOOL OnCommand(WPARAM wParam, LPARAM) override
        {
            nLast = LOWORD(wParam);
            return TRUE;
        }
    } receiver;
    ASSERT_TRUE(receiver.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, NULL, NULL));
    other.SetOwner(&receiver);
    testRouteLog.Empty();
    other.GetDlgItem(ID_TEST_ENABLE)->SendMessage(BM_CLICK);
    EXPECT_EQ(receiver.nLast, (UINT)ID_TEST_ENABLE);
    EXPECT_TRUE(testRouteLog.IsEmpty());
    other.DestroyWindow();
    receiver.DestroyWindow();
}

TEST_F(MfcControlBars, DialogBarComesFromItsTemplate)
{
    CDialogBar& db = bars->dialogBar;
    EXPECT_TRUE(db.GetStyle() & WS_CHILD);
    EXPECT_FALSE(db.GetStyle() & WS_CAPTION);
    EXPECT_EQ(db.GetDlgCtrlID(), AFX_IDW_TOOLBAR + 2);
    EXPECT_GT(db.m_sizeDefault.cx, 100);
    EXPECT_GT(db.m_sizeDefault.cy, 10);
    EXPECT_NE(db.GetDlgItem(IDC_BAR_EDIT), nullptr);
    // Stretched across a docked edge, else the template's size.
    EXPECT_EQ(db.CalcFixedLayout(TRUE, TRUE), CSize(32767, db.m_sizeDefault.cy));
    EXPECT_EQ(db.CalcFixedLayout(TRUE, FALSE), CSize(db.m_sizeDefault.cx, 32767));
    EXPECT_EQ(db.CalcFixedLayout(FALSE, TRUE), db.m_sizeDefault);
    EXPECT_EQ(db.m_pDockBar, dockBar(AFX_IDW_DOCKBAR_BOTTOM));
    // It may dock at the top and bottom only: dragged onto the left edge it floats.
    EXPECT_EQ(db.m_pDockContext->CanDock(windowRect(dockBar(AFX_IDW_DOCKBAR_LEFT)), db.m_dwDockStyle),
              nullptr);
    EXPECT_EQ(db.m_pDockContext->CanDock(windowRect(dockBar(AFX_IDW_DOCKBAR_TOP)), db.m_dwDockStyle),
              dockBar(AFX_IDW_DOCKBAR_TOP));
    CDialogBar missing;
    EXPECT_FALSE(missing.Create(frame, 4321, WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 4));
}

TEST_F(MfcControlBars, StatusPanesAreSetAndReadBack)
{
    CStatusBar& sb = bars->statusBar;
    ASSERT_EQ(sb.GetCount(), 4);
    EXPECT_EQ(sb.GetItemID(2), (UINT)ID_INDICATOR_CAPS);
    EXPECT_EQ(sb.CommandToIndex(ID_INDICATOR_NUM), 3);
    EXPECT_EQ(sb.CommandToIndex(4711), -1);
    EXPECT_STREQ(sb.GetPaneText(1), "Position 0000, 0000");
    EXPECT_STREQ(sb.GetPaneText(2), "CAP");
    EXPECT_TRUE(sb.GetPaneStyle(0) & SBPS_STRETCH);
    EXPECT_TRUE(sb.GetStyle() & SBARS_SIZEGRIP);

    EXPECT_TRUE(sb.SetPaneText(1, "Position 12, 34"));
    EXPECT_STREQ(sb.GetPaneText(1), "Position 12, 34");
    char text[64] = "";
    sb.SendMessage(SB_GETTEXTA, 1, (LPARAM)text);
    EXPECT_STREQ(text, "Position 12, 34");
    EXPECT_FALSE(sb.SetPaneText(9, "x"));

    // The frame's message text goes to the pane without an id.
    frame->SetMessageText("Ready");
    EXPECT_STREQ(sb.GetPaneText(0), "Ready");
    CString windowText;
    sb.GetWindowText(windowText);
    EXPECT_STREQ(windowText, "Ready");

    // Pane widths: each pane is its text plus six pixels; the first stretches over the rest.
    CRect r1, r2, r3, client;
    sb.GetItemRect(1, &r1);
    sb.GetItemRect(2, &r2);
    UINT nID, nStyle;
    int cx1, cx2;
    sb.GetPaneInfo(1, nID, nStyle, cx1);
    sb.GetPaneInfo(2, nID, nStyle, cx2);
    EXPECT_GT(cx1, cx2);
    sb.SetPaneInfo(2, ID_INDICATOR_CAPS, SBPS_POPOUT, cx2 + 40);
    sb.GetPaneInfo(2, nID, nStyle, cx2);
    EXPECT_EQ(nID, (UINT)ID_INDICATOR_CAPS);
    EXPECT_EQ(nStyle, (UINT)SBPS_POPOUT);
    CRect r2b, r1b;
    sb.GetItemRect(2, &r2b);
    sb.GetItemRect(1, &r1b);
    EXPECT_EQ(r2b.Width(), r2.Width() + 40);
    EXPECT_EQ(r1b.Width(), r1.Width());
    EXPECT_EQ(r1b.right, r1.right - 40); // the stretching pane gave the room

    // A disabled pane keeps its text but shows none.
    sb.SetPaneStyle(3, SBPS_DISABLED);
    EXPECT_STREQ(sb.GetPaneText(3), "NUM");
    sb.SendMessage(SB_GETTEXTA, 3, (LPARAM)text);
    EXPECT_STREQ(text, "");

    // Indicators whose string is missing are refused.
    const UINT bad[] = {ID_SEPARATOR, 4711};
    EXPECT_FALSE(sb.SetIndicators(bad, 2));
}

// The record a panel layout keeps of a bar: where it is docked (or that it floats, with its
// alignment) and its rectangle (the floating frame's when floating).
struct BarPlace {
    UINT nDock; // dock bar id, or 0 when floating
    DWORD dwAlign;
    CRect rect;
    bool operator==(const BarPlace& o) const
    {
        return nDock == o.nDock && dwAlign == o.dwAlign && rect == o.rect;
    }
};

BarPlace capturePlace(CControlBar* pBar)
{
    BarPlace place;
    place.dwAlign = pBar->GetBarStyle() & CBRS_ALIGN_ANY;
    if (pBar->IsFloating()) {
        place.nDock = 0;
        pBar->GetDockingFrame()->GetWindowRect(&place.rect);
    } else {
        place.nDock = (UINT)pBar->m_pDockBar->GetDlgCtrlID();
        pBar->GetWindowRect(&place.rect);
    }
    return place;
}

TEST_F(MfcControlBars, StoredPlacesOfBarsAreRestoredEqual)
{
    // An arrangement: two tool bars side by side at the top, the dialog bar floating.
    CRect rect = windowRect(&bars->toolBar2);
    rect.OffsetRect(windowRect(&bars->toolBar).right - 2 - rect.left,
                    windowRect(&bars->toolBar).top - rect.top);
    frame->DockControlBar(&bars->toolBar2, AFX_IDW_DOCKBAR_TOP, &rect);
    frame->FloatControlBar(&bars->dialogBar, CPoint(400, 300), CBRS_ALIGN_BOTTOM);
    CControlBar* list[] = {&bars->toolBar, &bars->toolBar2, &bars->dialogBar};
    BarPlace stored[3];
    for (int i = 0; i < 3; i++)
        stored[i] = capturePlace(list[i]);
    EXPECT_EQ(stored[2].nDock, 0u);
    EXPECT_EQ(stored[2].dwAlign, (DWORD)CBRS_ALIGN_BOTTOM);

    // Everything moved elsewhere.
    frame->DockControlBar(&bars->dialogBar, AFX_IDW_DOCKBAR_BOTTOM);
    frame->FloatControlBar(&bars->toolBar, CPoint(100, 100));
    frame->DockControlBar(&bars->toolBar2, AFX_IDW_DOCKBAR_LEFT);

    // Restored as a panel layout does it: docked bars by their rectangles in order of their tops,
    // floating bars at their frames' corners with their alignment.
    int order[] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return stored[a].rect.top < stored[b].rect.top; });
    for (int i : order) {
        if (stored[i].nDock != 0)
            frame->DockControlBar(list[i], stored[i].nDock, &stored[i].rect);
    }
    for (int i : order) {
        if (stored[i].nDock == 0)
            frame->FloatControlBar(list[i], stored[i].rect.TopLeft(), stored[i].dwAlign);
    }
    frame->RecalcLayout();
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(capturePlace(list[i]) == stored[i]) << i;
}

// A window procedure put over a tool bar's from outside the class library, as a program does to
// watch a bar's mouse messages: it counts what it sees, passes everything on, and gives the window
// its procedure back at WM_DESTROY when asked to.
struct OutsideSubclass {
    WNDPROC previous = NULL;
    bool restoreAtDestroy = false;
    int buttonDowns = 0;
    int destroys = 0;
    int ncDestroys = 0;
};
OutsideSubclass outside;

LRESULT CALLBACK outsideProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC previous = outside.previous;
    if (message == WM_LBUTTONDOWN)
        outside.buttonDowns++;
    if (message == WM_NCDESTROY)
        outside.ncDestroys++;
    if (message == WM_DESTROY) {
        outside.destroys++;
        if (outside.restoreAtDestroy)
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)previous);
    }
    return ::CallWindowProcA(previous, hWnd, message, wParam, lParam);
}

TEST_F(MfcControlBars, ToolBarSubclassedFromOutsideStillRoutesAndIsDestroyedCleanly)
{
    struct WatchedBar : public CToolBar {
        int* pNcDestroyed = NULL;
        void PostNcDestroy() override
        {
            ++*pNcDestroyed;
            CToolBar::PostNcDestroy();
        }
    };
    for (int restore = 0; restore < 2; restore++) {
        SCOPED_TRACE(restore);
        int ncDestroyed = 0;
        WatchedBar bar;
        bar.pNcDestroyed = &ncDestroyed;
        ASSERT_TRUE(bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0),
                                 AFX_IDW_TOOLBAR + 4));
        ASSERT_TRUE(bar.LoadToolBar(IDR_TEST_TOOLBAR));
        HWND hWnd = bar.m_hWnd;
        outside = OutsideSubclass();
        outside.restoreAtDestroy = restore != 0;
        outside.previous = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)outsideProc);
        ASSERT_NE(outside.previous, nullptr);

        // A click passes the outside procedure and reaches the control, whose command reaches the
        // frame; the bar's own message map still answers the idle update.
        testRouteLog.Empty();
        CRect rect;
        bar.GetItemRect(0, &rect);
        LPARAM lPoint = MAKELPARAM(rect.left + 5, rect.top + 5);
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
        bar.SendMessage(WM_LBUTTONUP, 0, lPoint);
        EXPECT_EQ(outside.buttonDowns, 1);
        EXPECT_STREQ(testRouteLog, "enable");
        testEnable = FALSE;
        bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonEnabled(ID_TEST_ENABLE));
        testEnable = TRUE;
        bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        EXPECT_TRUE(bar.GetToolBarCtrl().IsButtonEnabled(ID_TEST_ENABLE));
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), &bar);

        // Destroyed with the outside procedure still in place or given back first, the object lets go
        // of the window once and is told so once.
        EXPECT_TRUE(bar.DestroyWindow());
        EXPECT_FALSE(::IsWindow(hWnd));
        EXPECT_EQ(bar.m_hWnd, nullptr);
        EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
        EXPECT_EQ(ncDestroyed, 1);
        EXPECT_EQ(outside.destroys, 1);
        EXPECT_EQ(outside.ncDestroys, restore ? 0 : 1);
    }
}

} // namespace

TEST_F(MfcControlBars, DialogBarSubclassedFromOutsideStillDocksFloatsAndIsDestroyedCleanly)
{
    CDialogBar& bar = bars->dialogBar;
    HWND hWnd = bar.m_hWnd;
    outside = OutsideSubclass();
    outside.previous = (WNDPROC)::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, (LONG_PTR)outsideProc);
    ASSERT_NE(outside.previous, nullptr);

    // Floating, closed in its floating frame, shown again with the frame, docked again.
    frame->FloatControlBar(&bar, CPoint(300, 200));
    ASSERT_TRUE(bar.IsFloating());
    CFrameWnd* pMini = bar.GetParentFrame();
    ASSERT_TRUE(pMini != NULL && pMini->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    EXPECT_EQ(windowRect(pMini).TopLeft(), CPoint(300, 200));
    for (int nRound = 0; nRound < 2; nRound++) {
        pMini->SendMessage(WM_CLOSE);
        EXPECT_FALSE(bar.IsVisible());
        EXPECT_FALSE(pMini->IsWindowVisible());
        frame->ShowControlBar(&bar, TRUE, FALSE);
        EXPECT_TRUE(pMini->IsWindowVisible());
        EXPECT_TRUE(bar.IsVisible());
    }
    HWND hWndMini = pMini->m_hWnd;
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    EXPECT_FALSE(::IsWindow(hWndMini));
    EXPECT_EQ(bar.GetParent(), dockBar(AFX_IDW_DOCKBAR_TOP));

    // The bar's controls still reach the owner through both procedures.
    testRouteLog.Empty();
    ::SendMessageA(::GetDlgItem(hWnd, ID_TEST_ENABLE), BM_CLICK, 0, 0);
    EXPECT_STREQ(testRouteLog, "enable");

    EXPECT_TRUE(bar.DestroyWindow());
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_EQ(outside.destroys, 1);
    EXPECT_EQ(outside.ncDestroys, 1);
    frame->RecalcLayout();
}
