// The change-number-and-size bars and the lettering shape bars shown by the main frame: the bar of
// each kind, the linked edits of the count and size bars (computed from the values the bar was
// filled with, never beyond the other edit's range), the leading buttons that ask for the popup,
// the disabled edits of a lettering shape bar and the typing command told of an edit's focus.
#include "Zuvo/docview/cmd.h"
#include "elements/stitchtypeids.h"
#include "interfacetool/tbchange.h"
#include "interfacetool/tbids.h"
#include "interfacetool/tests/tbstitch_fixture.h"
#include "letteringtool/typingtool.h"
#include "platform/win32/appmessages.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// The lettering tool as the view holds it, noting the commands it is sent.
class CLoggingTyping : public CCmd3Typing
{
public:
    // Derived from the lettering tool itself, so the bar recognises it as the typing command.
    CLoggingTyping(CZuvoView* view, std::vector<std::pair<LONG_PTR, UINT>>* log)
        : CCmd3Typing(view), m_log(log)
    {
    }
    // Replaces the tool's own handling: the message is noted and nothing else happens, so the test
    // sees what was sent without any lettering being changed.
    void OnCommand(LONG_PTR value, UINT id) override { m_log->push_back({value, id}); }
    // Points to a list owned by the test, which has to exist for as long as the command can
    // receive messages.
    std::vector<std::pair<LONG_PTR, UINT>>* m_log;
};

// Another command, which the bar leaves alone.
class CRecordingCmd : public CCmd4
{
public:
    // Shares the CCmd4 base with ordinary commands and is no typing tool. An entry in its log
    // would mean that the bar had told the wrong command.
    CRecordingCmd(CZuvoView* view, std::vector<std::pair<LONG_PTR, UINT>>* log) : CCmd4(view), m_log(log) {}
    void OnCommand(LONG_PTR value, UINT id) override { m_log->push_back({value, id}); }
    std::vector<std::pair<LONG_PTR, UINT>>* m_log;
};

// A window that notes the stitch-drop messages a bar sends it.
class CDropListener : public CWnd
{
public:
    // The lParam of each message in order of arrival, which is the index of the button that asked.
    std::vector<LPARAM> buttons;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted and still passed on, so the window otherwise behaves like a plain CWnd.
        if (message == kMsgStitchDrop)
            buttons.push_back(lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
} // namespace

class ChangeAndShapeBars : public StitchBarTest
{
protected:
    // The bar is asked of the frame at each call, because showing another kind replaces it. A
    // control pointer kept from before would belong to the old bar.
    CWnd* item(UINT id) { return control(frame->GetStitchToolBar(), id); }
    std::string text(UINT id) { return StitchBarTest::text(item(id)); }
    // The linked edit is recalculated when the focus leaves the one typed into, so changing the
    // text alone would not be enough.
    void typeAndLeave(UINT id, const char* typed) { enterText(item(id), typed); }
    // A click on the group button, then one on the type button.
    void clickLeadingButtons(CTBStitch* bar)
    {
        for (int button = 0; button < 2; button++) {
            CRect r;
            bar->GetItemRect(button, &r);
            // Client coordinates of the button's centre, taken from the bar's own layout, so the
            // click does not depend on button sizes.
            LPARAM at = MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y);
            bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
            bar->SendMessage(WM_LBUTTONUP, 0, at);
        }
    }
    template <class T> T* showChange(int kind)
    {
        // EXPECT and not ASSERT, since the helper returns a value. A bar of another class comes
        // back as null, which the callers check before using it.
        EXPECT_TRUE(frame->ShowChangeStitchBar(kind));
        return dynamic_cast<T*>(frame->GetStitchToolBar());
    }
};

TEST_F(ChangeAndShapeBars, EachKindShowsItsBarAndAnotherKindNone)
{
    // Indexed by kind: 0 the count, 1 the size, 2 the families.
    const int types[] = {ID_STITCH_CHANGE_COUNT, ID_STITCH_CHANGE_SIZE, ID_STITCH_CHANGE_FAMILIES};
    for (int kind = 0; kind < 3; kind++) {
        ASSERT_TRUE(frame->ShowChangeStitchBar(kind));
        CTBStitch* bar = frame->GetStitchToolBar();
        EXPECT_EQ(bar->GetGroupId(), ID_STITCH_GROUP_CHANGE);
        EXPECT_EQ(bar->GetTypeId(), types[kind]);
        EXPECT_TRUE(bar->IsWindowVisible());
        // Button 0 is the group and button 1 the type, whose command id is the type id of the bar.
        EXPECT_EQ(bar->GetItemID(1), (UINT)types[kind]);
    }
    CTBStitch* last = frame->GetStitchToolBar();
    // Kinds end at 2. A refused kind leaves the bar shown before in place, compared by pointer.
    EXPECT_FALSE(frame->ShowChangeStitchBar(3));
    EXPECT_EQ(frame->GetStitchToolBar(), last);
    // A way of changing picked in the type popup brings its bar.
    frame->OnStitchDropdownPick(1, NULL, 1);
    // The families bar was showing until the pick, so the size bar can only come from the picked
    // entry.
    EXPECT_EQ(frame->GetStitchToolBar()->GetTypeId(), ID_STITCH_CHANGE_SIZE);

    // The bars as the command fills them: the values shown in their formats and ranges.
    struct Case {
        // Texts are compared as strings to cover the number of decimals, and ranges as whole or
        // decimal, minimum and maximum.
        int kind;
        std::vector<std::pair<UINT, std::string>> texts;
        std::vector<std::pair<UINT, NumEditRange>> ranges;
    } cases[] = {
        {0,
         {{IDC_CHANGE_COUNT, "1024"}, {IDC_CHANGE_PERCENT, "100"}},
         {{IDC_CHANGE_COUNT, {false, 0, 3600100}}, {IDC_CHANGE_PERCENT, {false, 0, 100000}}}},
        {1,
         {{IDC_CHANGE_WIDTH, "100.00"},
          {IDC_CHANGE_WIDTH_PERCENT, "100"},
          {IDC_CHANGE_HEIGHT, "100.00"},
          {IDC_CHANGE_HEIGHT_PERCENT, "100"}},
         {{IDC_CHANGE_WIDTH, {true, 0, 1000000}},
          {IDC_CHANGE_WIDTH_PERCENT, {false, 0, 1000000}},
          {IDC_CHANGE_HEIGHT_PERCENT, {false, 0, 1000000}}}},
        {2,
         {{IDC_CHANGE_FIRST_DENSITY, "1"}, {IDC_CHANGE_SECOND_DENSITY, "50"}},
         {{IDC_CHANGE_FIRST_DENSITY, {false, 0, 10000}}, {IDC_CHANGE_SECOND_DENSITY, {false, 0, 10000}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(frame->ShowChangeStitchBar(c.kind));
        // ShowValues(false) writes the held values into the edits, and ShowValues(true) reads the
        // edits back into them.
        frame->GetStitchToolBar()->ShowValues(false);
        for (const auto& t : c.texts)
            EXPECT_EQ(text(t.first), t.second) << t.first;
        for (const auto& r : c.ranges) {
            // The cast fails both for a missing control and for one of another class, which the
            // assertion catches before the range is read.
            CStNumEdit* edit = dynamic_cast<CStNumEdit*>(item(r.first));
            ASSERT_NE(edit, nullptr) << r.first;
            EXPECT_EQ(edit->m_range.isFloat, r.second.isFloat) << r.first;
            EXPECT_EQ(edit->m_range.minimum, r.second.minimum) << r.first;
            EXPECT_EQ(edit->m_range.maximum, r.second.maximum) << r.first;
        }
    }
    // Density shows its first percent rounded half away from zero.
    auto* density = showChange<CTBStitch_ChgNumSize_Density>(2);
    ASSERT_NE(density, nullptr);
    // 12.5 lies exactly between two whole numbers: rounding half to even would show 12, rounding
    // away from zero shows 13.
    density->Values.FillPercent = 12.5;
    density->ShowValues(false);
    EXPECT_EQ(text(IDC_CHANGE_FIRST_DENSITY), "13");
}

TEST_F(ChangeAndShapeBars, CountEditsLinkedThroughTheHeldCount)
{
    auto* bar = showChange<CTBStitch_ChgNumSize_Count>(0);
    ASSERT_NE(bar, nullptr);
    // Each row gives the held count, the edit typed into with its text, and what the other edit
    // must show then. 150 percent of 1000 gives 1500, and 250 of 1000 gives 25 percent. A held
    // count of 0 gives 0 percent instead of a division by zero.
    struct Case {
        int held;
        UINT typedInto;
        const char* typed;
        UINT other;
        const char* shown;
    } cases[] = {
        {1000, IDC_CHANGE_PERCENT, "150", IDC_CHANGE_COUNT, "1500"},
        {1000, IDC_CHANGE_COUNT, "250", IDC_CHANGE_PERCENT, "25"},
        {0, IDC_CHANGE_COUNT, "500", IDC_CHANGE_PERCENT, "0"},
        {3600100, IDC_CHANGE_PERCENT, "100000", IDC_CHANGE_COUNT,
         "3600100"}, // beyond the int range before the limit
        {1000, IDC_CHANGE_PERCENT, "200000", IDC_CHANGE_COUNT,
         "1000"}, // refused by its edit: the count follows the 100 back
        {7, IDC_CHANGE_PERCENT, "50", IDC_CHANGE_COUNT, "3"}, // truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " " << c.typed);
        // Held values are set anew and shown for every row, so no row depends on the one before.
        // In the limit row 3600100 x 100000 / 100 is 3600100000, more than an int holds, and the
        // edit shows its maximum instead.
        bar->Values.Count = c.held;
        // Also the value a refused entry falls back to: 200000 is above the percent edit's maximum
        // of 100000, so 100 returns and the count is 1000 again.
        bar->Values.Percent = 100;
        bar->ShowValues(false);
        typeAndLeave(c.typedInto, c.typed);
        EXPECT_EQ(text(c.other), c.shown);
        // Both edits are calculated from the held count and not from each other, so rounding does
        // not build up over several entries.
        EXPECT_EQ(bar->Values.Count, c.held); // the values change only when read back
    }
    // Read back.
    bar->ShowValues(true);
    // The last row left 3 and 50 in the edits. Reading them back replaces the held 7 by the
    // truncated 3, and a later percentage would start from there.
    EXPECT_EQ(bar->Values.Count, 3);
    EXPECT_EQ(bar->Values.Percent, 50);
}

TEST_F(ChangeAndShapeBars, SizeEditsLinkedThroughTheHeldSize)
{
    auto* bar = showChange<CTBStitch_ChgNumSize_Size>(1);
    ASSERT_NE(bar, nullptr);
    // Rows as in the count test, with sizes as decimals: 50 percent of 20 is 10.00, and 30 of 20
    // is 150 percent. A held size of 0.00005 counts as none, so 10 gives 0 percent and not
    // 20000000.
    struct Case {
        double held;
        UINT typedInto;
        const char* typed;
        UINT other;
        const char* shown;
    } cases[] = {
        {20.0, IDC_CHANGE_WIDTH_PERCENT, "50", IDC_CHANGE_WIDTH, "10.00"},
        {20.0, IDC_CHANGE_WIDTH, "30", IDC_CHANGE_WIDTH_PERCENT, "150"},
        {0.00005, IDC_CHANGE_WIDTH, "10", IDC_CHANGE_WIDTH_PERCENT, "0"},
        {20.0, IDC_CHANGE_HEIGHT_PERCENT, "25", IDC_CHANGE_HEIGHT, "5.00"},
        {40.0, IDC_CHANGE_HEIGHT, "10", IDC_CHANGE_HEIGHT_PERCENT, "25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " " << c.typed);
        // Width and height hold the same size here, and each row types into one pair only.
        bar->Values.Width = bar->Values.Height = c.held;
        bar->ShowValues(false);
        typeAndLeave(c.typedInto, c.typed);
        EXPECT_EQ(text(c.other), c.shown);
    }
    // The last row typed a height of 10 against a held 40, so 10 and 25 percent are read back.
    bar->ShowValues(true);
    EXPECT_DOUBLE_EQ(bar->Values.Height, 10.0);
    EXPECT_DOUBLE_EQ(bar->Values.HeightPercent, 25.0);
}

TEST_F(ChangeAndShapeBars, OnlyTheTypeButtonAsksForThePopup)
{
    CDropListener listener;
    // The listener needs a real window to receive messages. It is a popup without WS_VISIBLE, so
    // it stays hidden and takes no focus from the frame.
    ASSERT_TRUE(
        listener.CreateEx(0, AfxRegisterWndClass(0), "listener", WS_POPUP, CRect(0, 0, 1, 1), NULL, 0));
    for (int kind = 0; kind < 3; kind++) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(frame->ShowChangeStitchBar(kind));
        CTBStitch* bar = frame->GetStitchToolBar();
        bar->SetNotifyWnd(&listener);
        // Emptied for each kind, so that a request from the previous bar cannot stand in for a
        // missing one.
        listener.buttons.clear();
        clickLeadingButtons(bar);
        // Both buttons were clicked and one message arrived, with the type button's index 1. An
        // entry 0 would mean that the group button asks too.
        EXPECT_EQ(listener.buttons, std::vector<LPARAM>{1});
    }
    // The lettering shape bars offer nothing.
    ASSERT_TRUE(frame->ShowLetteringBar());
    CTBStitch* bar = frame->GetStitchToolBar();
    bar->SetNotifyWnd(&listener);
    listener.buttons.clear();
    clickLeadingButtons(bar);
    EXPECT_TRUE(listener.buttons.empty());
    listener.DestroyWindow();
}

TEST_F(ChangeAndShapeBars, LetteringShapeBarsShowTheirValues)
{
    ASSERT_TRUE(frame->FillOptionBar(ID_STITCH_GROUP_LETTERING, ID_STITCH_LETTERING_SHAPE, NULL));
    ASSERT_TRUE(frame->ShowLetteringBar());
    EXPECT_EQ(frame->m_pOptionBar->m_nKind, 2); // the general options
    auto* shape = dynamic_cast<CTBStitch_FontShape*>(frame->GetStitchToolBar());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetGroupId(), ID_STITCH_GROUP_LETTERING);
    EXPECT_EQ(shape->GetTypeId(), ID_STITCH_LETTERING_SHAPE);
    const UINT ids[] = {IDC_LETTERING_SIZE, IDC_LETTERING_WIDTH_RATIO, IDC_LETTERING_LETTER_GAP,
                        IDC_LETTERING_LINE_GAP};
    // Parallel to `ids`. Limits are taken from the range table by kind, so the test checks which
    // kind an edit was given without repeating the numbers.
    const int kinds[] = {27, 26, 28, 30};
    for (int i = 0; i < 4; i++) {
        CStNumEdit* edit = dynamic_cast<CStNumEdit*>(item(ids[i]));
        ASSERT_NE(edit, nullptr) << ids[i];
        NumEditRange range = numEditRangeOfKind(kinds[i]);
        EXPECT_EQ(edit->m_range.minimum, range.minimum) << ids[i];
        EXPECT_EQ(edit->m_range.maximum, range.maximum) << ids[i];
    }
    // With its flag clear the values show in four disabled edits; set, the edits take input.
    shape->Values.Height = 12.5;
    shape->Values.WidthPercent = 90;
    shape->Values.CharSpacing = 0.5;
    shape->Values.LineSpacing = 1;
    // The flag takes effect when the values are shown, not when it is set, which is why ShowValues
    // follows each change of it.
    shape->Values.ControlsEnabled = 0;
    shape->ShowValues(false);
    // In the order of `ids`: lengths with two decimals, the width ratio as a whole number.
    const char* shown[] = {"12.50", "90", "0.50", "1.00"};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(text(ids[i]), shown[i]);
        // Disabled edits still show their values: the flag blocks input and does not empty them.
        EXPECT_FALSE(item(ids[i])->IsWindowEnabled()) << ids[i];
    }
    shape->Values.ControlsEnabled = 1;
    shape->ShowValues(false);
    for (UINT id : ids)
        EXPECT_TRUE(item(id)->IsWindowEnabled()) << id;
    item(IDC_LETTERING_WIDTH_RATIO)->SetWindowText("120");
    // All four edits are read back, so the untouched height also makes the round trip through its
    // text "12.50" and must return as 12.5.
    shape->ShowValues(true);
    EXPECT_EQ(shape->Values.WidthPercent, 120);
    EXPECT_DOUBLE_EQ(shape->Values.Height, 12.5);

    // Along objects: one object or two.
    for (BOOL alongOne : {TRUE, FALSE}) {
        ASSERT_TRUE(frame->ShowLetteringOnObjectBar(alongOne));
        // One class serves both layouts, so the cast succeeds for either and the type id tells
        // them apart.
        auto* along = dynamic_cast<CTBStitch_FontShapeObj*>(frame->GetStitchToolBar());
        ASSERT_NE(along, nullptr);
        EXPECT_EQ(along->GetTypeId(),
                  alongOne ? ID_STITCH_LETTERING_ALONG_ONE : ID_STITCH_LETTERING_BETWEEN_TWO);
        EXPECT_EQ(frame->m_pOptionBar->m_nKind, 3); // the stitch options
        along->Values.Height = 10;
        along->Values.WidthPercent = 100;
        along->ShowValues(false);
        EXPECT_EQ(text(IDC_LETTERING_SIZE), "10.00");
        EXPECT_EQ(text(IDC_LETTERING_WIDTH_RATIO), "100");
        // These bars take input at once, with no flag set here beforehand.
        EXPECT_TRUE(item(IDC_LETTERING_SIZE)->IsWindowEnabled());
    }
}

TEST_F(ChangeAndShapeBars, EditFocusTellsOnlyTheTypingCommand)
{
    ASSERT_TRUE(frame->ShowLetteringBar());
    // Separate logs, so a message to the wrong command cannot be mistaken for one to the right
    // command.
    std::vector<std::pair<LONG_PTR, UINT>> typing, other;
    view->SetCurrentCmd(new CRecordingCmd(view, &other));
    item(IDC_LETTERING_LETTER_GAP)->SetFocus();
    EXPECT_TRUE(other.empty());
    // The focus goes back to the view, so the second half also enters the lettering bar from
    // outside.
    view->SetFocus();

    view->SetCurrentCmd(new CLoggingTyping(view, &typing));
    item(IDC_LETTERING_SIZE)->SetFocus();
    // Further messages may follow, so only the first is compared: value 0 under the committed id.
    // The check also keeps front() from being called on an empty list.
    ASSERT_FALSE(typing.empty());
    EXPECT_EQ(typing.front(), (std::pair<LONG_PTR, UINT>{0, kMsgParamCommitted}));
    view->SetFocus();
}
