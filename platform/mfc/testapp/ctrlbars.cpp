// The control bars of the test application.
#include "platform/mfc/testapp/ctrlbars.h"
#include "platform/mfc/testapp/testres.h"

// Builds the bars in one heap object, stopping at the first step that fails, then titles and docks
// them. Windows come first, then the sides each bar may dock on, then the docking itself, and one
// layout pass at the end places the result in the frame.
static const UINT indicators[] = {ID_SEPARATOR, IDS_PANE_POSITION, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};

TestBars* testCreateControlBars(CFrameWnd* pFrame)
{
    TestBars* pBars = new TestBars;
    const DWORD dwToolStyle =
        WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_FLYBY | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
    // Each || goes on only while the step before succeeded, so a tool bar's buttons are loaded
    // only into a window that exists.
    if (!pBars->statusBar.Create(pFrame) ||
        !pBars->statusBar.SetIndicators(indicators, sizeof indicators / sizeof indicators[0]) ||
        !pBars->toolBar.CreateEx(pFrame, TBSTYLE_FLAT, dwToolStyle | CBRS_GRIPPER) ||
        !pBars->toolBar.LoadToolBar(IDR_TEST_TOOLBAR) ||
        !pBars->toolBar2.CreateEx(pFrame, TBSTYLE_FLAT, dwToolStyle, CRect(0, 0, 0, 0),
                                  AFX_IDW_TOOLBAR + 1) ||
        !pBars->toolBar2.LoadToolBar(IDR_TEST_TOOLBAR2) ||
        !pBars->dialogBar.Create(pFrame, IDD_TEST_DIALOGBAR, WS_VISIBLE | CBRS_BOTTOM | CBRS_TOOLTIPS,
                                 AFX_IDW_TOOLBAR + 2)) {
        delete pBars;
        return NULL;
    }
    pBars->toolBar.SetWindowText("Tools");
    pBars->toolBar2.SetWindowText("Files");
    pBars->dialogBar.SetWindowText("Dialog bar");
    pBars->toolBar.EnableDocking(CBRS_ALIGN_ANY);
    pBars->toolBar2.EnableDocking(CBRS_ALIGN_ANY);
    // A bar docks where both it and the frame allow it, so this one stays off the left and right
    // edges.
    pBars->dialogBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBar(&pBars->toolBar, AFX_IDW_DOCKBAR_TOP);
    pFrame->DockControlBar(&pBars->toolBar2, AFX_IDW_DOCKBAR_TOP);
    pFrame->DockControlBar(&pBars->dialogBar, AFX_IDW_DOCKBAR_BOTTOM);
    pFrame->RecalcLayout();
    return pBars;
}
