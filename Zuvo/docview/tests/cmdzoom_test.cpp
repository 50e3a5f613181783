// The pan and zoom tools: zoom steps at a click within 0.25..64, Shift and Ctrl zooming out, the
// click slack against a rubber rectangle, rectangles outside the design, the zoom commands, the
// view state the zoom tool gives back, and the pan drag loop with the messages it takes.
#include "Zuvo/docview/cmdzoom.h"
#include "Zuvo/res/toolids.h"
#include "commands/tests/command_fixture.h"
#include "elements/dudlist.h"
#include "elements/rectd.h"

#include <cmath>

namespace
{
// Writes the calling thread's own keyboard table, which GetKeyState reads, so a test can hold a
// modifier with no real key input. The high bit 0x80 means down; storing a plain 0 or 0x80 also
// clears the key's toggle bit.
void holdKey(int key, bool down)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[key] = down ? 0x80 : 0;
    SetKeyboardState(state);
}
} // namespace

// Drives the tools on a real view. The helpers set the zoom, turn design points into the device
// points the tools expect, and install a zoom tool whose handlers the tests then call directly.
class ViewTools : public CommandViewTest
{
protected:
    void TearDown() override
    {
        // The keyboard table belongs to the thread and outlives the view, so a key left down by a
        // test that stopped early would turn later clicks into zooming out.
        holdKey(VK_SHIFT, false);
        holdKey(VK_CONTROL, false);
        CommandViewTest::TearDown();
    }
    double zoom() { return view->GetMapping()->GetZoom(); }
    void setZoom(double z)
    {
        // The mapping changes first; the size message and the frame layout then run with the new
        // zoom. Points from deviceOf depend on the mapping, so they have to be taken after this
        // call.
        view->GetMapping()->SetZoom(z);
        view->SendMessage(WM_SIZE, 0, 0);
        view->LayoutParentFrame();
    }
    // The device point (logical, as the tools get it) of a design point.
    CPoint deviceOf(CPointD p) { return view->GetMapping()->DesignToDevice(p); }
    CPointD designCentre()
    {
        double w = 0, h = 0;
        view->GetDesignSize(&w, &h);
        return CPointD(w / 2, h / 2);
    }
    // Tests do not delete the returned tool, since the view has it. Where a loop needs a fresh
    // one, DeleteCommands(1) ends this one first.
    CCmdZoom* installZoom()
    {
        CCmdZoom* tool = new CCmdZoom(view);
        view->SetTempTool(tool);
        return tool;
    }
};

TEST_F(ViewTools, AClickZoomsByOneAndAHalfWithinTheLimits)
{
    struct Case {
        double from;
        int key; // held: 0, VK_SHIFT or VK_CONTROL
        double to;
    };
    // A step multiplies by 1.5, or divides by it with Shift or Ctrl, and the result is then
    // clipped: 48 * 1.5 = 72 becomes 64, and 0.3 / 1.5 = 0.2 becomes 0.25. Starting on a limit
    // changes nothing.
    const Case cases[] = {
        {1.0, 0, 1.5},          {48, 0, 64},           {64, 0, 64},           {1.5, VK_SHIFT, 1.0},
        {1.5, VK_CONTROL, 1.0}, {0.3, VK_SHIFT, 0.25}, {0.25, VK_SHIFT, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        setZoom(c.from);
        CCmdZoom* tool = installZoom();
        if (c.key != 0)
            holdKey(c.key, true);
        CPoint p = deviceOf(designCentre());
        EXPECT_EQ(tool->OnLButtonDownDev(MK_LBUTTON, p.x, p.y), 1);
        EXPECT_EQ(tool->OnLButtonUpDev(0, p.x, p.y), 1);
        if (c.key != 0)
            holdKey(c.key, false);
        EXPECT_NEAR(zoom(), c.to, 1e-9);
        // The tool is idle again after the release, even when the zoom was already at its limit.
        EXPECT_EQ(tool->step, 0);
        view->DeleteCommands(1);
    }
}

TEST_F(ViewTools, ThreePixelsAreAClickFourARectangle)
{
    // The same gesture on both sides of the slack: 3 pixels each way still gives the plain click's
    // 1.5, while 4 pixels fit a tiny rectangle into the window and so zoom far past 10.
    for (int drag : {3, 4}) {
        SCOPED_TRACE(drag);
        setZoom(1.0);
        CCmdZoom* tool = installZoom();
        CPoint p = deviceOf(designCentre());
        tool->OnLButtonDownDev(MK_LBUTTON, p.x, p.y);
        EXPECT_EQ(tool->OnMouseMoveDev(MK_LBUTTON, p.x + drag, p.y + drag), 1);
        // The rubber rectangle appears with the first move, even at 3 pixels; click or rectangle
        // is decided only at the release.
        ASSERT_NE(tool->rubberRect, nullptr);
        EXPECT_NE(view->GetFeedbackList()->Find(tool->rubberRect), nullptr);
        tool->OnLButtonUpDev(0, p.x + drag, p.y + drag);
        if (drag == 3)
            EXPECT_NEAR(zoom(), 1.5, 1e-9);
        else
            EXPECT_GT(zoom(), 10.0) << "zoomed to the small rectangle";
        // Both the tool's pointer and the view's list entry must go, or the view would keep a
        // rectangle whose drag is over.
        EXPECT_EQ(tool->rubberRect, nullptr);
        EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
        view->DeleteCommands(1);
    }
}

TEST_F(ViewTools, ClicksAndRectanglesOutsideTheDesignDoNothing)
{
    setZoom(0.25);
    double w = 0, h = 0;
    view->GetDesignSize(&w, &h);
    CPoint corner = deviceOf(CPointD(w, 0)); // bottom right of the design
    CCmdZoom* tool = installZoom();
    // Beyond the right edge and below the bottom: outside whatever the margins.
    tool->OnLButtonDownDev(MK_LBUTTON, corner.x + 10, corner.y + 10);
    tool->OnMouseMoveDev(MK_LBUTTON, corner.x + 30, corner.y + 30);
    tool->OnLButtonUpDev(0, corner.x + 30, corner.y + 30);
    EXPECT_NEAR(zoom(), 0.25, 1e-9);
    EXPECT_EQ(tool->step, 0);
    EXPECT_TRUE(view->GetFeedbackList()->IsEmpty());
    // A release with no press before it: step is already 0, so the zoom must stay.
    tool->OnLButtonUpDev(0, corner.x + 10, corner.y + 10);
    EXPECT_NEAR(zoom(), 0.25, 1e-9);

    // A rectangle partly inside zooms.
    CPoint centre = deviceOf(designCentre());
    // The same tool still works after the refused drag. No move is sent, so the rectangle comes
    // from the press and release points alone.
    tool->OnLButtonDownDev(MK_LBUTTON, centre.x, centre.y);
    tool->OnLButtonUpDev(0, corner.x + 30, corner.y + 30);
    EXPECT_GT(zoom(), 0.25);
}

TEST_F(ViewTools, ZoomCommands)
{
    struct Case {
        UINT id;
        LONG_PTR value;
        double to; // from 2.0
    };
    // The zoom bar's value is a percentage, 250 giving 2.5. The selection commands keep 2.0 here
    // because nothing is selected yet, which is why the box is added only after this loop.
    const Case cases[] = {{ID_ZOOMBAR_VALUE, 250, 2.5},
                          {ID_ZOOMBAR_ACTUAL_SIZE, 0, 1.0},
                          {ID_ZOOMBAR_SELECTION, 0, 2.0},
                          {ID_ZOOM_MENU_SELECTION, 0, 2.0},
                          {ID_ZOOMBAR_SPARE, 0, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        setZoom(2.0);
        // The option bar's way: a throwaway tool.
        CCmdZoom* tool = new CCmdZoom(view);
        tool->OnCommand(c.value, c.id);
        delete tool;
        EXPECT_NEAR(zoom(), c.to, 1e-9);
    }
    // Zoom to a selection.
    CRectD* box = new CRectD(10, 10, 20, 20);
    box->SetLayer(doc->GetCurrentLayer());
    doc->AddElement(box);
    box->SetSelected(TRUE);
    setZoom(1.0);
    CCmdZoom* tool = new CCmdZoom(view);
    tool->OnCommand(0, ID_ZOOMBAR_SELECTION);
    delete tool;
    EXPECT_GT(zoom(), 4.0);
}

TEST_F(ViewTools, TheZoomToolGivesBackTheViewItFound)
{
    CRectD kept(1, 1, 2, 2), temporary(3, 3, 4, 4);
    view->AddFeedbackElement(&kept);
    view->AddSecondFeedbackElement(&temporary);
    // Mode 0 differs from the mode 1 that the tool sets on installation, so the later check for 0
    // proves a restore.
    view->SetViewMode(0);
    CCmdZoom* tool = installZoom();
    EXPECT_EQ(view->GetViewMode(), 1);
    CPoint p = deviceOf(designCentre());
    tool->OnLButtonDownDev(MK_LBUTTON, p.x, p.y);
    tool->OnMouseMoveDev(MK_LBUTTON, p.x + 20, p.y + 20);
    // The drag has added its rubber rectangle to this list, making two entries.
    EXPECT_EQ(view->GetFeedbackList()->GetCount(), 2);
    // The tool is ended in the middle of a drag, with no release, so its removal alone has to take
    // the rectangle away and restore the view.
    view->DeleteCommands(1);
    EXPECT_EQ(view->GetViewMode(), 0);
    ASSERT_EQ(view->GetFeedbackList()->GetCount(), 1);
    EXPECT_EQ(view->GetFeedbackList()->GetHead(), &kept);
    ASSERT_EQ(view->GetSecondFeedbackList()->GetCount(), 1);
    EXPECT_EQ(view->GetSecondFeedbackList()->GetHead(), &temporary);
    // The lists hold pointers to this test's local rectangles, so they are emptied before those go
    // out of scope.
    view->GetFeedbackList()->RemoveAll();
    view->GetSecondFeedbackList()->RemoveAll();
}

TEST_F(ViewTools, PanIsOfferedOnlyWhenTheDesignDoesNotFit)
{
    // Fitting the whole design leaves nothing to scroll to; at zoom 4 the design is larger than
    // the window.
    view->OnZoomFit();
    view->SendMessage(WM_SIZE, 0, 0);
    EXPECT_FALSE(CCmdPan::CanPan(view));
    setZoom(4.0);
    EXPECT_TRUE(CCmdPan::CanPan(view));
}

TEST_F(ViewTools, APanDragScrollsByThePointerAndTakesTheRelease)
{
    setZoom(4.0);
    // Moves the scroll position away from zero on both axes, which the two asserts confirm.
    view->GetMapping()->ScrollBy(-200, -200);
    CPoint start = view->GetDeviceScrollPosition();
    ASSERT_GT(start.x, 50);
    ASSERT_GT(start.y, 50);
    view->SetTempTool(new CCmdPan(view));

    // The loop waits for the messages: they are queued before the first move.
    view->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 100));
    view->PostMessage(WM_KEYDOWN, VK_ESCAPE, 1); // dropped
    view->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 70));
    view->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(80, 70));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    // This sent move runs the tool's own message loop and returns only when that loop has ended,
    // here on the queued release.
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 100));

    CPoint moved = view->GetDeviceScrollPosition();
    // The design follows the pointer, so scrolling goes the opposite way: from 100 to 80 adds 20
    // across, and from 100 to 70 adds 30 down.
    EXPECT_EQ(moved.x, start.x + 20);
    EXPECT_EQ(moved.y, start.y + 30);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, view->m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE))
        << "the loop took the release";
    EXPECT_NE(view->GetTempTool(), nullptr) << "Escape was dropped";
    EXPECT_NE(GetCapture(), view->m_hWnd);
}

TEST_F(ViewTools, ThePanLoopEndsWithoutTheButtonAndPassesOnAQuit)
{
    setZoom(4.0);
    view->SetTempTool(new CCmdPan(view));
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    // Each case ends the loop by a different route, none of them a button release. The wParam of 0
    // on the move means that no button is held.
    const Case cases[] = {{"a move without the button", WM_MOUSEMOVE, 0},
                          {"the capture lost", WM_CAPTURECHANGED, 0},
                          {"quit", WM_QUIT, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PostQuitMessage marks the thread as quitting instead of queueing an ordinary message, so
        // the quit case cannot go through the view's PostMessage.
        if (c.message == WM_QUIT)
            PostQuitMessage((int)c.wParam);
        else
            view->PostMessage(c.message, c.wParam, 0);
        EXPECT_EQ(view->GetTempTool()->OnMouseMoveDev(MK_LBUTTON, 10, 10), 1);
        EXPECT_NE(GetCapture(), view->m_hWnd);
        MSG msg;
        // The loop must put the quit it took back for the outer message loop, with its exit code
        // 7. It is removed here so that it cannot end a later message loop on this thread.
        bool quitQueued = PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
        EXPECT_EQ(quitQueued, c.message == WM_QUIT);
        if (quitQueued) {
            EXPECT_EQ(msg.wParam, 7u);
        }
    }
}
