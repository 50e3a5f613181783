// The bars' numeric fields in the program's own frames: characters let through or dropped as the
// user types them, the verdict on leaving a field (beep and prompt for a refusal), the commit
// messages that reach the view's command, Tab handed to the bar, and a field outside the main
// frame's bars that only validates.
#include "Zuvo/docview/cmd.h"
#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "interfacetool/stnumedit.h"
#include "interfacetool/tbline.h"

#include <string>
#include <vector>

namespace
{
// A current command that notes the values the view hands it.
class CCommitRecordingCmd : public CCmd4
{
public:
    CCommitRecordingCmd(CZuvoView* view, std::vector<std::pair<LONG_PTR, UINT>>* log)
        : CCmd4(view), m_log(log)
    {
    }
    void OnCommand(LONG_PTR value, UINT id) override { m_log->push_back({value, id}); }
    std::vector<std::pair<LONG_PTR, UINT>>* m_log;
};

// A stitch bar that counts the Tab keys it is sent.
class CTabCountingBar : public CTBStitch_Line_Walk
{
public:
    int tabs = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN && wParam == VK_TAB)
            tabs++;
        return CTBStitch_Line_Walk::WindowProc(message, wParam, lParam);
    }
};
} // namespace

class NumericField : public DesignInFramesTest
{
protected:
    CTabCountingBar bar;
    CTBStitchEdit edit;
    std::vector<std::pair<LONG_PTR, UINT>> commits;

    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(
            bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 0xE9F0));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(2, 2, 60, 20), &bar, 16522));
        view->SetCurrentCmd(new CCommitRecordingCmd(view, &commits));
        beeps.clear();
        listenToBeeps(recordBeep);
    }
    void TearDown() override
    {
        if (edit.m_hWnd != NULL)
            edit.DestroyWindow();
        if (bar.m_hWnd != NULL)
            bar.DestroyWindow();
        DesignInFramesTest::TearDown();
    }
    std::string text()
    {
        CString t;
        edit.GetWindowText(t);
        return (LPCSTR)t;
    }
    // The field holds text with the caret at index caret and the focus; the character is typed.
    std::string typeAt(const char* start, int caret, UINT ch)
    {
        edit.SetFocus();
        edit.SetWindowText(start);
        edit.SetSel(caret, caret);
        edit.SendMessage(WM_CHAR, ch, 1);
        return text();
    }
    // The field gets the focus holding atFocus; the user replaces it with typed, then leaves it.
    void enterAndLeave(const char* atFocus, const char* typed)
    {
        edit.SetWindowText(atFocus);
        edit.SetFocus();
        edit.SetWindowText(typed);
        view->SetFocus();
    }
};

TEST_F(NumericField, TypedCharactersAtTheCaret)
{
    edit.SetRangeKind(17); // two decimals
    struct Case {
        const char* start;
        int caret;
        UINT ch;
        const char* result;
    } cases[] = {
        {"5", 0, '-', "-5"},    {"-5", 0, '-', "-5"},   {"1E", 2, '-', "1E-"},   {"12", 1, '-', "12"},
        {"1.5", 3, '.', "1.5"}, {"1E3", 3, '.', "1E3"}, {"1E3", 1, '.', "1.E3"}, {"", 0, 'E', ""},
        {"-3", 1, 'E', "-3"},   {"1E3", 3, 'E', "1E3"}, {"12", 2, 'e', "12"},    {"12", 2, 0x16, "12"},
        {"12", 2, 0x03, "12"},  {"12", 2, 0x18, "12"},  {"12", 2, VK_BACK, "1"}, {"12", 1, '7', "172"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.start << "\" at " << c.caret << " char " << c.ch);
        EXPECT_EQ(typeAt(c.start, c.caret, c.ch), c.result);
    }
    // In a decimal field a point typed over a selection deletes it, even when the point is refused.
    edit.SetWindowText("1.25");
    edit.SetSel(2, 4);
    edit.SendMessage(WM_CHAR, '.', 1);
    EXPECT_EQ(text(), "1.");
    // A whole-number field takes no point at all.
    edit.SetRangeKind(7);
    EXPECT_EQ(typeAt("12", 2, '.'), "12");
}

TEST_F(NumericField, VerdictOnLeavingTheField)
{
    struct Case {
        int kind;
        const char* atFocus;
        const char* typed;
        const char* shown;
        bool beeps;
    } cases[] = {
        {17, "3.00", "20", "3.00", true},       // refused: the old text back, beep and prompt
        {17, "15.00", "20", "12.70", false},    // the bar wrote a value above the range
        {17, "2.00", "2.00001", "2.00", false}, // a change below 0.0001 is none
        {7, "5", "12.9", "12", false},          // pasted into a whole-number field
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " over " << c.atFocus);
        edit.SetRangeKind(c.kind);
        beeps.clear();
        frame->SetStatusTextId(0);
        commits.clear();
        enterAndLeave(c.atFocus, c.typed);
        EXPECT_EQ(text(), c.shown);
        EXPECT_EQ(beeps, c.beeps ? std::vector<UINT>{MB_ICONQUESTION} : std::vector<UINT>{});
        if (c.beeps) {
            EXPECT_EQ(std::string(frame->m_wndStatusBar.GetPaneText(0)), stringOf(kOutOfRangePrompt));
        }
        // The view is told after every visit to the field.
        ASSERT_EQ(commits.size(), 1u);
        EXPECT_EQ(commits[0], std::make_pair((LONG_PTR)kParamCommitLeft, (UINT)kMsgParamCommitted));
    }
}

TEST_F(NumericField, EnterCommitsToTheViewAndTabGoesToTheBar)
{
    edit.SetRangeKind(17);
    edit.SetWindowText("3.00");
    edit.SetFocus();
    edit.SetWindowText("20");
    edit.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(::GetFocus(), edit.m_hWnd) << "a refused value keeps the focus";
    EXPECT_TRUE(commits.empty());
    edit.SetWindowText("4.5");
    edit.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(::GetFocus(), view->m_hWnd);
    ASSERT_EQ(commits.size(), 2u); // leaving the field, then Enter's commit
    EXPECT_EQ(commits[0].first, (LONG_PTR)kParamCommitLeft);
    EXPECT_EQ(commits[1].first, (LONG_PTR)kParamCommitEnter);
    EXPECT_EQ(text(), "4.50");
    edit.SetFocus();
    edit.SendMessage(WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(bar.tabs, 1);
}

TEST_F(NumericField, FieldOutsideTheMainFrameBarsOnlyValidates)
{
    // A row bar inside a dialog-like window of its own, as the stitch editing view's rows are.
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "STATIC", "rows", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 80), frame, 0));
    CTabCountingBar rowBar;
    ASSERT_TRUE(
        rowBar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 0xE9F1));
    CTBStitchEdit rowEdit;
    ASSERT_TRUE(rowEdit.Create(WS_CHILD | WS_VISIBLE, CRect(2, 2, 60, 20), &rowBar, 16522));
    rowEdit.SetRangeKind(17);
    rowEdit.SetWindowText("3.00");
    rowEdit.SetFocus();
    rowEdit.SetWindowText("5");
    rowEdit.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    rowEdit.SendMessage(WM_KEYDOWN, VK_TAB, 0);
    CString shown;
    rowEdit.GetWindowText(shown);
    EXPECT_EQ(std::string(shown), "5.00");
    EXPECT_EQ(::GetFocus(), rowEdit.m_hWnd);
    view->SetFocus();
    EXPECT_TRUE(commits.empty());
    EXPECT_EQ(rowBar.tabs, 0);
    rowEdit.DestroyWindow();
    rowBar.DestroyWindow();
    host.DestroyWindow();
}
