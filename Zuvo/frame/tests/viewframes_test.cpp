// What the design view asks of the program's main frame and child frame: the selection tool
// through the first tool box, the colour bar, the pointer position in the status bar and the
// pointer's marks on the rulers.
#include "Zuvo/res/toolids.h"
#include "Zuvo/tests/shell_fixture.h"
#include "platform/win32/appmessages.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace
{

// The senders of the tool messages (1236) that reach the main window.
std::vector<WPARAM> toolSenders;
WNDPROC frameProc = NULL;

LRESULT CALLBACK recordToolMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kMsgToolCommand)
        toolSenders.push_back(wParam);
    return ::CallWindowProcA(frameProc, window, message, wParam, lParam);
}

class ViewFrames : public StartedAppTest
{
protected:
    void SetUp() override
    {
        StartedAppTest::SetUp();
        if (HasFatalFailure())
            return;
        toolSenders.clear();
        frameProc = (WNDPROC)::SetWindowLongPtrA(main->m_hWnd, GWLP_WNDPROC, (LONG_PTR)recordToolMessages);
    }
    void TearDown() override
    {
        if (main->m_hWnd != NULL)
            ::SetWindowLongPtrA(main->m_hWnd, GWLP_WNDPROC, (LONG_PTR)frameProc);
        ShellAppTest::TearDown();
    }
    CZuvoView* openView()
    {
        CZuvoDoc* doc = newDocument();
        EXPECT_NE(doc, nullptr);
        return doc != NULL ? doc->GetFirstView() : NULL;
    }
};

TEST_F(ViewFrames, InitialUpdateSelectsTheToolOnTheFirstToolBoxAndTakesTheColourBar)
{
    CZuvoView* view = openView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetMainFrameLink(), static_cast<CMainFrameLink*>(main));
    // The frame's own return to the selection tool on the window's activation comes from tool box A.
    EXPECT_NE(std::find(toolSenders.begin(), toolSenders.end(), (WPARAM)&main->m_wndMainToolBox),
              toolSenders.end());
    EXPECT_NE(::SendMessageA(main->m_wndMainToolBox.m_hWnd, TB_ISBUTTONCHECKED, ID_TOOL_SELECT, 0), 0);
    EXPECT_EQ(view->GetColorBar(), &main->m_wndColorBar);
}

TEST_F(ViewFrames, PointerReachesTheStatusBarAndTheRulers)
{
    CZuvoView* view = openView();
    ASSERT_NE(view, nullptr);
    view->ShowPointerPosition(CPointD(12.5, 7.25), CPointD(-2, 3));
    EXPECT_EQ(main->m_wndStatusBar.GetPaneTextById(16783), "  -2.00, 3.00");
    view->UpdateRulerMarks(40, 60);
    CChildFrame* child = DYNAMIC_DOWNCAST(CChildFrame, view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(view->GetChildFrameLink(), static_cast<CChildFrameLink*>(child));
    EXPECT_EQ(child->m_wndHorzRuler.m_nMark, 40);
    EXPECT_EQ(child->m_wndVertRuler.m_nMark, 60);
}

} // namespace
