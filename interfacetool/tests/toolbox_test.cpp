// The tool boxes: how many variants a command has, and the held button that asks its notify
// window for them (message 1234) once the hold timer fires or, while still held, at once on
// another button.
#include "interfacetool/toolbox.h"

#include "Zuvo/res/toolids.h"
#include "Zuvo/services/tests/dialog_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

TEST(ToolVariants, CountTheRowsOfTheCommandsGroup)
{
    const std::pair<UINT, int> cases[] = {
        {ID_OPTION_STITCH_LENGTH_ON, 2},
        {ID_OPTION_TIE_OFF_AT_TRIM, 3},
        {ID_TOOL_CREATE_STITCHES, 1},
        {ID_OPTION_CONTOUR_MODE_1, 8},
        {ID_TOOL_SHOW_ALL_STITCHES, 11},
        {ID_TOOL_POLYLINE, 2},
        {ID_TOOL_EDIT_KNOTS, 6},
        {ID_OPTION_TWO_LINES_FIXED, 2},
        {ID_ZOOMBAR_PERCENT, 1},
        {ID_TOOL_SELECT, 0},
        {0, 0},
        {99999, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolVariantCount(c.first), c.second) << c.first;
}

// A window that records the variant requests it gets.
class CRecorder : public CWnd
{
public:
    std::vector<std::pair<WPARAM, LPARAM>> requests;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kMsgShowVariants)
            requests.push_back({wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A tool box of four buttons: ID_TOOL_POLYLINE (two variants), ID_TOOL_CREATE_STITCHES (one),
// ID_TOOL_EDIT_KNOTS (six) and ID_TOOL_CURVE (two, disabled), its requests going to the recorder.
class ToolBoxHold : public testing::Test
{
protected:
    CRecorder host;
    CTBox box;

    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 400, 100, NULL, NULL));
        ASSERT_TRUE(
            box.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 100));
        const UINT ids[] = {ID_TOOL_POLYLINE, ID_TOOL_CREATE_STITCHES, ID_TOOL_EDIT_KNOTS, ID_TOOL_CURVE};
        ASSERT_TRUE(box.SetButtons(ids, 4));
        box.GetToolBarCtrl().EnableButton(ID_TOOL_CURVE, FALSE);
        box.SetNotifyWnd(&host);
        box.MoveWindow(0, 0, 300, 40);
    }
    void TearDown() override
    {
        box.DestroyWindow();
        host.DestroyWindow();
    }
    LPARAM at(UINT id)
    {
        CRect r;
        box.GetItemRect(box.CommandToIndex(id), &r);
        return MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y);
    }
    void press(UINT id) { box.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(id)); }
    void slide(UINT id) { box.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(id)); }
    void release(UINT id) { box.SendMessage(WM_LBUTTONUP, 0, at(id)); }
    void holdTimer() { box.SendMessage(WM_TIMER, kHoldTimer, 0); }
    std::vector<LPARAM> requested()
    {
        std::vector<LPARAM> indexes;
        for (const auto& r : host.requests) {
            EXPECT_EQ(r.first, (WPARAM)&box);
            indexes.push_back(r.second);
        }
        host.requests.clear();
        return indexes;
    }
};

TEST_F(ToolBoxHold, AHeldButtonWithVariantsAsksOnceWhenTheTimerFires)
{
    press(ID_TOOL_POLYLINE);
    EXPECT_NE(box.m_nPressTimer, 0u) << "the hold timer runs";
    EXPECT_TRUE(requested().empty()) << "nothing before the timer";
    holdTimer();
    EXPECT_EQ(requested(), std::vector<LPARAM>{0});
    EXPECT_EQ(box.m_nPressTimer, 0u) << "the timer fires once";
    slide(ID_TOOL_POLYLINE);
    EXPECT_TRUE(requested().empty()) << "the same command asks once per press";
    release(ID_TOOL_POLYLINE);
    EXPECT_FALSE(box.m_bPopupArmed);
}

TEST_F(ToolBoxHold, ButtonsWithoutVariantsOrDisabledNeverAsk)
{
    for (UINT id : {17182u, 17025u}) {
        press(id);
        holdTimer();
        EXPECT_TRUE(requested().empty()) << id;
        release(id);
    }
}

TEST_F(ToolBoxHold, ReleasingBeforeTheTimerEndsTheHold)
{
    press(ID_TOOL_POLYLINE);
    release(ID_TOOL_POLYLINE);
    EXPECT_EQ(box.m_nPressTimer, 0u);
    EXPECT_EQ(box.m_nLastCommand, -1);
    EXPECT_TRUE(requested().empty());

    // Released outside the bar, the hold goes on: the timer still asks for the last button.
    press(ID_TOOL_POLYLINE);
    box.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 300));
    EXPECT_NE(box.m_nPressTimer, 0u);
    holdTimer();
    EXPECT_EQ(requested(), std::vector<LPARAM>{0});
}

TEST_F(ToolBoxHold, SlidingOntoAnotherButtonAsksAtOnceWhenTheCommandChanges)
{
    // Sliding before the timer fired asks nothing.
    press(ID_TOOL_POLYLINE);
    slide(ID_TOOL_EDIT_KNOTS);
    EXPECT_TRUE(requested().empty());
    holdTimer();
    EXPECT_EQ(requested(), std::vector<LPARAM>{2});
    slide(ID_TOOL_EDIT_KNOTS);
    EXPECT_TRUE(requested().empty());
    slide(ID_TOOL_CREATE_STITCHES);
    EXPECT_TRUE(requested().empty()) << "one variant";
    slide(ID_TOOL_POLYLINE);
    EXPECT_EQ(requested(), std::vector<LPARAM>{0});
    slide(ID_TOOL_EDIT_KNOTS);
    EXPECT_EQ(requested(), std::vector<LPARAM>{2});
    // Without the left button a move asks nothing.
    box.SendMessage(WM_MOUSEMOVE, 0, at(ID_TOOL_POLYLINE));
    EXPECT_TRUE(requested().empty());
    release(ID_TOOL_EDIT_KNOTS);
}

// The drop mark goes on the variant positions whose button is enabled and has variants; a position
// past the buttons is passed over.
TEST_F(ToolBoxHold, DropMarksOnEnabledVariantButtons)
{
    const int positions[] = {0, 1, 3, 9};
    box.SetVariantPositionArray(4, positions);
    host.ShowWindow(SW_SHOWNOACTIVATE);
    box.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);

    const std::pair<UINT, bool> cases[] = {
        {ID_TOOL_POLYLINE, true},         // two variants
        {ID_TOOL_CREATE_STITCHES, false}, // one variant
        {ID_TOOL_EDIT_KNOTS, false},      // six variants, but no variant position
        {ID_TOOL_CURVE, false},           // two variants, disabled
    };
    CClientDC dc(&box);
    for (const auto& c : cases) {
        CRect rect;
        box.GetButtonRect(box.CommandToIndex(c.first), &rect);
        ASSERT_FALSE(rect.IsRectEmpty()) << c.first;
        EXPECT_EQ(dc.GetPixel(rect.right - 4, rect.bottom - 4) == RGB(0, 0, 0), c.second) << c.first;
    }
}

} // namespace
