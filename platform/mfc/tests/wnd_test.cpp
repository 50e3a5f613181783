// Windows of the class library: creation and the handle map, message-map dispatch of window
// messages, commands, notifications and registered messages, subclassing, and pre-translation.
#include "platform/mfc/afxwin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Drives real windows through their message maps and compares what arrives. A recorder window adds
// a line of text to its log for each handler call, and tests clear the log after creation where
// only their own messages should count. Messages are mostly sent, so the log is complete when the
// call returns; the application loop test posts them and runs the loop instead. The registered
// message has an id known only at run time, so it is kept in a variable that the map refers to.
UINT registeredMessage = ::RegisterWindowMessageA("ZuvoMfcWndTestMessage");

// The ids of the recorder's map: a private message, a command range whose third id its update
// handler disables, a button and a notification range whose first id has an entry of its own.
enum : UINT {
    kUserMessage = WM_USER + 5,
    kRangeFirst = 500,
    kRangeDisabled = kRangeFirst + 2,
    kRangeLast = 510,
    kButtonId = 600,
    kNotifyFirst = 700,
    kNotifyLast = 710,
    // Lies outside both ranges and matches no entry of the map.
    kUnmappedId = 9999,
};

class CRecorderWnd : public CWnd
{
public:
    std::vector<std::string> log;
    // Read by OnCreate, so it must be set before CreateEx is called.
    BOOL failCreate = FALSE;
    // Formats like printf and appends the result; text beyond 199 characters is cut.
    void add(const char* format, ...)
    {
        char text[200];
        va_list args;
        va_start(args, format);
        vsnprintf(text, sizeof text, format, args);
        va_end(args);
        log.push_back(text);
    }
    // Logs before deciding, so a refused creation leaves its line too. Returning -1 from WM_CREATE
    // makes the system destroy the window and the creation fail.
    afx_msg int OnCreate(LPCREATESTRUCTA lpcs)
    {
        add("create");
        if (failCreate)
            return -1;
        return CWnd::OnCreate(lpcs);
    }
    afx_msg void OnSize(UINT nType, int cx, int cy) { add("size %u %d %d", nType, cx, cy); }
    afx_msg void OnTimer(UINT_PTR nIDEvent) { add("timer %u", (unsigned)nIDEvent); }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        add("lbutton %u %d %d", nFlags, (int)point.x, (int)point.y);
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT) { add("key %u %u", nChar, nRepCnt); }
    // The odd result lets the test see that a handler's return value reaches the sender.
    afx_msg LRESULT OnUser(WPARAM wParam, LPARAM lParam)
    {
        add("user %d %d", (int)wParam, (int)lParam);
        return 77;
    }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM)
    {
        add("registered %d", (int)wParam);
        return 5;
    }
    afx_msg void OnRange(UINT nID) { add("range %u", nID); }
    // Serves the whole range and decides by the id in the command object: 502 is disabled, its
    // neighbours are enabled.
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->Enable(pCmdUI->m_nID != kRangeDisabled); }
    afx_msg void OnButton() { add("button"); }
    // Answers 9 where the range handler answers 10, so the result alone tells which of them ran.
    afx_msg void OnNotifyOne(NMHDR* pNMHDR, LRESULT* pResult)
    {
        add("notify %d", (int)pNMHDR->code);
        *pResult = 9;
    }
    afx_msg void OnNotifyRange(UINT nID, NMHDR*, LRESULT* pResult)
    {
        add("notify range %u", nID);
        *pResult = 10;
    }
    afx_msg void OnDestroy()
    {
        add("destroy");
        CWnd::OnDestroy();
    }
    // The last call an object gets for its window. It only records and does not delete the object,
    // so recorders can live on the stack.
    void PostNcDestroy() override { add("postncdestroy"); }
    DECLARE_MESSAGE_MAP()
};

// Both notification entries cover id 700 but with different codes: NM_CLICK goes to OnNotifyOne,
// NM_DBLCLK to OnNotifyRange.
BEGIN_MESSAGE_MAP(CRecorderWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_DESTROY()
ON_MESSAGE(kUserMessage, OnUser)
ON_REGISTERED_MESSAGE(registeredMessage, OnRegistered)
ON_COMMAND_RANGE(kRangeFirst, kRangeLast, OnRange)
ON_UPDATE_COMMAND_UI_RANGE(kRangeFirst, kRangeLast, OnUpdateRange)
ON_BN_CLICKED(kButtonId, OnButton)
ON_NOTIFY(NM_CLICK, kNotifyFirst, OnNotifyOne)
ON_NOTIFY_RANGE(NM_DBLCLK, kNotifyFirst, kNotifyLast, OnNotifyRange)
END_MESSAGE_MAP()

// A derived class whose own entries come first and whose base entries still work.
class CDerivedWnd : public CRecorderWnd
{
public:
    // Does not call the recorder's OnSize, so a size message leaves one line here, not two.
    afx_msg void OnSize(UINT, int cx, int) { add("derived size %d", cx); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CRecorderWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

TEST(MfcWnd, CreationAttachesBeforeCreateAndDetachesAtTheEnd)
{
    CRecorderWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "recorder", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, NULL, NULL));
    ASSERT_NE(wnd.m_hWnd, nullptr);
    // Looks only among attached objects, while FromHandle would make a temporary one if none were
    // found. Both giving this object shows that it was attached.
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
    ASSERT_FALSE(wnd.log.empty());
    EXPECT_EQ(wnd.log[0], "create"); // WM_CREATE reached the object
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ(text, "recorder");
    // Kept because m_hWnd is null after DestroyWindow, and the map is checked for the old handle.
    HWND hWnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    // Counted from the end, because creation and destruction may log other messages, such as
    // sizes, in between.
    EXPECT_EQ(wnd.log[wnd.log.size() - 2], "destroy");
    EXPECT_EQ(wnd.log.back(), "postncdestroy");
}

TEST(MfcWnd, CreateFailsWhenOnCreateRefuses)
{
    CRecorderWnd wnd;
    wnd.failCreate = TRUE;
    EXPECT_FALSE(wnd.CreateEx(0, NULL, "no", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, NULL, NULL));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    // A refused creation still goes through the teardown, up to its last step.
    EXPECT_EQ(wnd.log.back(), "postncdestroy");
}

TEST(MfcWnd, WindowMessagesReachTheirHandlers)
{
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL));
    // Creation has already logged lines of its own; from here on only the messages below count.
    wnd.log.clear();
    wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(120, 80));
    wnd.SendMessage(WM_TIMER, 17);
    // The -3 travels as the 16-bit word 0xFFFD and must be sign-extended, otherwise the handler
    // would see 65533.
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-3, 40));
    // The low word of the last argument is the repeat count, hence "key 13 2".
    wnd.SendMessage(WM_KEYDOWN, VK_RETURN, 2);
    EXPECT_EQ(wnd.SendMessage(kUserMessage, 3, 4), 77);
    EXPECT_EQ(wnd.SendMessage(registeredMessage, 8), 5);
    // Only the size line comes from the derived map; the others show that the search goes on into
    // the base map.
    const std::vector<std::string> expected = {"derived size 120", "timer 17", "lbutton 1 -3 40",
                                               "key 13 2",         "user 3 4", "registered 8"};
    EXPECT_EQ(wnd.log, expected);
    // A message without an entry gets the default processing.
    EXPECT_EQ(wnd.SendMessage(WM_GETTEXTLENGTH), 0);
    wnd.DestroyWindow();
}

TEST(MfcWnd, CommandsNotificationsAndRangesDispatch)
{
    CRecorderWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL));
    CButton button;
    ASSERT_TRUE(
        button.Create("Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 60, 20), &wnd, kButtonId));
    wnd.log.clear();
    wnd.SendMessage(WM_COMMAND, kRangeFirst + 3);
    wnd.SendMessage(WM_COMMAND, kRangeDisabled); // disabled by its update handler: nothing happens
    wnd.SendMessage(WM_COMMAND, kRangeLast + 1); // outside the range: not handled
    // Makes the button send BN_CLICKED to its parent, with id 600. This has to happen before the
    // loop below gives the button other ids.
    button.SendMessage(BM_CLICK);
    // A notification's id is the notifying window's own.
    NMHDR nm;
    nm.hwndFrom = button.m_hWnd;
    const struct {
        int nID;
        UINT code;
        LRESULT lResult;
    } notifications[] = {{kNotifyFirst, (UINT)NM_CLICK, 9},
                         {kNotifyFirst + 5, (UINT)NM_DBLCLK, 10},
                         {kNotifyLast + 1, (UINT)NM_DBLCLK, 0}};
    for (const auto& n : notifications) {
        // Renumbers the one button for each row, so it can stand for three different controls.
        button.SetDlgCtrlID(n.nID);
        nm.idFrom = 1; // what the header says does not count
        nm.code = n.code;
        EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, n.nID, (LPARAM)&nm), n.lResult);
    }
    // Four lines from seven actions: 502 is disabled, 511 is past the command range and 711 past
    // the notification range. NM_CLICK has the value -2.
    const std::vector<std::string> expected = {"range 503", "button", "notify -2", "notify range 705"};
    EXPECT_EQ(wnd.log, expected);
    wnd.DestroyWindow();
}

TEST(MfcWnd, UpdateOfACommandWithoutHandlerDisablesIt)
{
    CRecorderWnd wnd;
    // Records the decision instead of touching a menu or control; -1 means that Enable was never
    // called. It also sets the flag that in MFC tells DoUpdate a handler has already decided.
    class CProbe : public CCmdUI
    {
    public:
        int enabled = -1;
        void Enable(BOOL bOn) override
        {
            enabled = bOn;
            m_bEnableChanged = TRUE;
        }
    };
    struct Case {
        UINT id;
        int enabled;
    };
    // The button's BN_CLICKED entry (code 0) is a command handler of its id as well, as in MFC.
    const Case cases[] = {{kRangeFirst + 3, 1}, {kRangeDisabled, 0}, {kButtonId, 1}, {kUnmappedId, 0}};
    // A new probe for each id, so neither the value nor the changed flag carries over. 503 and 502
    // are decided by the update handler, 600 by having a command handler, 9999 by having none.
    for (const Case& c : cases) {
        CProbe probe;
        probe.m_nID = c.id;
        probe.DoUpdate(&wnd, TRUE);
        EXPECT_EQ(probe.enabled, c.enabled) << c.id;
    }
    // Without the disable flag a command without handler is left alone.
    CProbe probe;
    probe.m_nID = kUnmappedId;
    probe.DoUpdate(&wnd, FALSE);
    EXPECT_EQ(probe.enabled, -1);
}

class CEditSubclass : public CWnd
{
public:
    int chars = 0;
    // Counts each character but swallows 'x' by not passing it on, which separates what the
    // handler saw from what the control got.
    afx_msg void OnChar(UINT nChar, UINT, UINT)
    {
        chars++;
        if (nChar != 'x')
            Default(); // the edit control's own procedure inserts the character
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEditSubclass, CWnd)
ON_WM_CHAR()
END_MESSAGE_MAP()

TEST(MfcWnd, SubclassingAControlKeepsItsBehaviour)
{
    CRecorderWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, NULL, "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL));
    // Created with the plain API, so the class library has no object for this handle yet.
    HWND hEdit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent.m_hWnd,
                                   (HMENU)800, ::GetModuleHandleA(NULL), NULL);
    ASSERT_NE(hEdit, nullptr);
    // With no attached object, a temporary one is made; it does not enter the permanent map, as
    // the next check shows.
    CWnd* temp = CWnd::FromHandle(hEdit);
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), nullptr);
    EXPECT_EQ(temp->m_hWnd, hEdit);
    CEditSubclass edit;
    ASSERT_TRUE(edit.SubclassDlgItem(800, &parent));
    EXPECT_EQ(CWnd::FromHandlePermanent(hEdit), &edit);
    EXPECT_EQ(temp->m_hWnd, hEdit); // the temporary object handed out before stays usable
    edit.SendMessage(WM_CHAR, 'a', 1);
    edit.SendMessage(WM_CHAR, 'x', 1);
    edit.SendMessage(WM_CHAR, 'b', 1);
    CString text;
    edit.GetWindowText(text);
    // Of a, x and b the handler saw three, but x never reached the edit control.
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(edit.chars, 3);
    // Puts the control's own window procedure back and returns the handle. The 'c' sent next
    // therefore adds to the text but not to the count.
    EXPECT_EQ(edit.UnsubclassWindow(), hEdit);
    ::SendMessageA(hEdit, WM_CHAR, 'c', 1);
    EXPECT_EQ(edit.chars, 3);
    CString after;
    CWnd::FromHandle(hEdit)->GetWindowText(after);
    EXPECT_STREQ(after, "abc");
    // Frees the temporary objects, so temp must not be used after this.
    CWnd::DeleteTempMap();
    parent.DestroyWindow();
}

TEST(MfcWnd, ChildWindowWrappers)
{
    CRecorderWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, NULL, "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 6, 105, 26), &parent, 900));
    // Gives back the attached object itself, not a temporary wrapper around the same handle.
    EXPECT_EQ(parent.GetDlgItem(900), &edit);
    EXPECT_EQ(edit.GetParent(), &parent);
    EXPECT_EQ(edit.GetDlgCtrlID(), 900);
    parent.SetDlgItemInt(900, 1234);
    EXPECT_EQ(parent.GetDlgItemInt(900), 1234u);
    CRect rect;
    edit.GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates; only after this conversion can the rectangle
    // equal the one given to Create.
    parent.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(5, 6, 105, 26));
    EXPECT_TRUE(edit.ModifyStyle(0, ES_READONLY));
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    EXPECT_FALSE(edit.ModifyStyle(0, ES_READONLY)); // nothing changed
    EXPECT_EQ(parent.GetDescendantWindow(900), &edit);
    parent.DestroyWindow();
    EXPECT_EQ(edit.m_hWnd, nullptr); // destroyed with its parent
}

class CTranslatingWnd : public CRecorderWnd
{
public:
    // TRUE means the message is used up and is not dispatched; other messages get FALSE and go on
    // to their window.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
            add("pretranslated");
            return TRUE;
        }
        return FALSE;
    }
};

TEST(MfcWnd, ApplicationLoopPreTranslatesAndRunsIdleAndQuits)
{
    class CLoopApp : public CWinApp
    {
    public:
        int idles = 0;
        // Returning TRUE asks for another idle call even with no new message, which is how the
        // count reaches three after just two posted keys.
        BOOL OnIdle(LONG lCount) override
        {
            // Idle time comes once the posted messages are done; the third call ends the loop.
            if (++idles == 3)
                ::PostQuitMessage(3);
            CWinApp::OnIdle(lCount);
            return TRUE;
        }
    } app;
    CTranslatingWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, NULL, "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL));
    CRecorderWnd child;
    // Being a child matters: its messages are offered to the parent's PreTranslateMessage before
    // they are dispatched.
    ASSERT_TRUE(child.CreateEx(0, NULL, "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent.m_hWnd, (HMENU)5));
    app.m_pMainWnd = &parent;
    ::PostMessageA(child.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    ::PostMessageA(child.m_hWnd, WM_KEYDOWN, 'A', 1);
    // The 3 is the exit code given to PostQuitMessage, not the number of idle calls, which is
    // checked separately.
    EXPECT_EQ(app.Run(), 3);
    EXPECT_EQ(parent.log.back(), "pretranslated");
    ASSERT_FALSE(child.log.empty());
    EXPECT_EQ(child.log.back(), "key 65 1"); // only the other key reached the window
    EXPECT_EQ(app.idles, 3);
    // In MFC, destroying the main window posts a quit message. Letting go of it first keeps one
    // from staying in the queue for a later loop.
    app.m_pMainWnd = NULL;
    parent.DestroyWindow();
}

} // namespace
