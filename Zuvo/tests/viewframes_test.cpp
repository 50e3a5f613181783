// What the design view asks of the application's main frame and child frame: it reaches them only
// on windows of the classes "CMainFrame" and "CChildFrame" (here test classes of those names).
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/viewmapping.h"
#include "elements/ply.h"

#include <commctrl.h>

namespace viewframes
{
// Stands in for the main frame: the two getters hand out test objects, and the other overrides
// count or store what they receive in public fields for the tests to compare.
class CMainFrame : public CDesignTestFrame, public CViewMainFrameLink, public CZoomDisplay
{
    DECLARE_DYNCREATE(CMainFrame)
public:
    CWnd* GetFirstToolBox() override { return toolBox; }
    CWnd* GetColorBar() override { return &colorBar; }
    void RefreshColorBar() override { colourRefreshes++; }
    void EnableZoomBox() override { zoomBoxEnabled++; }
    void ShowZoomPercent(int percent) override { zoomShown.push_back(percent); }
    void UpdateLetteringBar(CElement* element) override { letteringBar.push_back(element); }
    void ShowPointerPosition(CPointD position, CPointD offset) override
    {
        // Only the latest position and offset are kept, while the vectors below keep each call in
        // order.
        pointer = position;
        pointerOffset = offset;
    }
    void RefreshOverview() override { overviewRefreshes++; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The sender is noted before the message goes on to the base class, so the base handling
        // still takes place.
        if (message == 1236)
            toolSenders.push_back((CWnd*)wParam);
        return CDesignTestFrame::WindowProc(message, wParam, lParam);
    }

    CWnd* toolBox = NULL;
    // No window is created for this bar; the test compares its address only.
    CWnd colorBar;
    int colourRefreshes = 0, zoomBoxEnabled = 0, overviewRefreshes = 0;
    std::vector<int> zoomShown;
    std::vector<CElement*> letteringBar;
    std::vector<CWnd*> toolSenders;
    CPointD pointer, pointerOffset;
};
// The macro turns the bare class name into the runtime name, so the namespace does not show in it.
// Naming CMDIFrameWnd as base leaves CDesignTestFrame out of the runtime class chain.
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

class CChildFrame : public CMDIChildWnd, public CViewChildFrameLink
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    void SetRulerMarks(int x, int y) override
    {
        marks = CPoint(x, y);
        markCalls++;
    }
    CPoint marks;
    int markCalls = 0;
};
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

class ViewFrames : public MdiAppTest<CMainFrame>
{
protected:
    HWND toolBar = NULL;

    // The application starts first because the tool box needs the frame's window as its parent.
    void SetUp() override
    {
        startApp(RUNTIME_CLASS(CZuvoDoc), RUNTIME_CLASS(CZuvoView), RUNTIME_CLASS(CChildFrame));
        // A tool box with the selection tool's check button.
        toolBar = ::CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | CCS_NOPARENTALIGN, 0, 0, 200, 30,
                                    frame->m_hWnd, NULL, AfxGetInstanceHandle(), NULL);
        ASSERT_NE(toolBar, nullptr);
        ::SendMessageA(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        // The control must know the size of this structure before a button is added, hence the
        // message sent ahead of it.
        TBBUTTON button = {};
        button.iBitmap = I_IMAGENONE;
        button.idCommand = 17020;
        // Enabled but not checked, so a checked button in a test can only result from opening the
        // view.
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = BTNS_CHECK;
        ::SendMessageA(toolBar, TB_ADDBUTTONSA, 1, (LPARAM)&button);
        frame->toolBox = CWnd::FromHandle(toolBar);
    }
    // Opens a new untitled document and lets pending messages run before returning its first view.
    // It returns NULL when no document was made, so callers assert the result before using it.
    CZuvoView* openView()
    {
        CZuvoDoc* doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
        EXPECT_NE(doc, nullptr);
        pumpMessages();
        return doc != NULL ? doc->GetFirstView() : NULL;
    }
};

TEST_F(ViewFrames, InitialUpdateSelectsTheToolAndRefreshesTheBars)
{
    CZuvoView* view = openView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(frame->toolSenders.size(), 1u);
    EXPECT_EQ(frame->toolSenders[0], frame->toolBox);
    EXPECT_NE(::SendMessageA(toolBar, TB_ISBUTTONCHECKED, 17020, 0), 0);
    EXPECT_EQ(view->GetColorBar(), &frame->colorBar);
    EXPECT_EQ(frame->colourRefreshes, 1);
    EXPECT_EQ(frame->zoomBoxEnabled, 1);
    ASSERT_FALSE(frame->zoomShown.empty());
    // Only the first value is fixed; further zoom reports may follow it.
    EXPECT_EQ(frame->zoomShown[0], -1);
    // Nothing selected: the lettering bar is cleared.
    ASSERT_EQ(frame->letteringBar.size(), 1u);
    EXPECT_EQ(frame->letteringBar[0], nullptr);
}

TEST_F(ViewFrames, PointerRulersAndOverviewReachTheFrames)
{
    CZuvoView* view = openView();
    ASSERT_NE(view, nullptr);
    view->ShowPointerPosition(CPointD(12.5, 7.25), CPointD(-2, 3));
    EXPECT_DOUBLE_EQ(frame->pointer.x, 12.5);
    EXPECT_DOUBLE_EQ(frame->pointerOffset.y, 3);
    view->UpdateRulerMarks(40, 60);
    CChildFrame* child = DYNAMIC_DOWNCAST(CChildFrame, view->GetParentFrame());
    ASSERT_NE(child, nullptr);
    // The count starts at 0 with the child frame, so 1 also shows that opening the view set no
    // marks.
    EXPECT_EQ(child->markCalls, 1);
    EXPECT_EQ(child->marks, CPoint(40, 60));
    // Every render of a main view brings the overview along.
    int before = frame->overviewRefreshes;
    view->InvalidateDesignRect(NULL);
    // Compared with the count taken just before, since opening the view may already have refreshed
    // the overview.
    EXPECT_EQ(frame->overviewRefreshes, before + 1);
}

// With frames of other classes the calls do nothing.
class PlainFrames : public DesignAppTest
{
};

TEST_F(PlainFrames, CallsIntoOtherFramesDoNothing)
{
    CZuvoView* view = NULL;
    openDesign(&view);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetMainFrameLink(), nullptr);
    EXPECT_EQ(view->GetChildFrameLink(), nullptr);
    EXPECT_EQ(view->GetColorBar(), nullptr);
    // These three calls return nothing to compare; the test passes here if they get by with both
    // links null.
    view->ShowPointerPosition(CPointD(1, 2), CPointD(3, 4));
    view->UpdateRulerMarks(1, 2);
    view->InvalidateDesignRect(NULL);
    // The tool message still goes out, without a tool box.
    EXPECT_EQ(frame->count(1236, 17020), 1);
}
} // namespace viewframes
