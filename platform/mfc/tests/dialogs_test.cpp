// Modal windows of the class library under the headless Wine: the modal loop of dialogs, property
// sheets, the file dialog through the application's file prompt, and popup menus through the
// replaceable tracker.
#include "platform/mfc/filedlg.h"
#include "platform/mfc/testapp/dialogsres.h"
#include "platform/mfc/testapp/sheet.h"
#include "platform/mfc/testapp/testapp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Each test starts an application of its own and works through the main window that InitInstance
// leaves in m_pMainWnd. All tests share the thread's message queue, so TearDown has to leave it
// empty.
class MfcModal : public ::testing::Test
{
protected:
    CTestApp* app = NULL;
    CMainFrame* frame = NULL;

    void SetUp() override
    {
        app = new CTestApp;
        // AfxWinInit takes the command line as a writable string, which a literal is not. Static
        // storage keeps the pointer valid after SetUp returns.
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(NULL), NULL, cmdLine, SW_SHOW));
        ASSERT_TRUE(app->InitInstance());
        frame = (CMainFrame*)app->m_pMainWnd;
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        // Set before the frame goes, so that a question asked while closing gets No, whatever
        // answer a test left behind. The modal loop test, for one, leaves IDYES.
        app->m_nAnswer = IDNO;
        // GoogleTest runs TearDown even after a failed ASSERT in SetUp, so there may be no main
        // window yet.
        if (app->m_pMainWnd != NULL)
            app->m_pMainWnd->DestroyWindow();
        // Messages still queued, a WM_QUIT among them, would otherwise reach the modal loops of
        // the next test and could end them early.
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        app->ExitInstance();
        delete app;
    }
};

// ---- The modal loop ----

// A dialog that takes Page Down itself, records the owner's state and posts a script of messages
// at its first idle kick: keys to its edit, commands to itself.
class CKeysDialog : public CDialog
{
public:
    CKeysDialog(CWnd* pParent, std::vector<MSG> script) : CDialog(IDD_TEST_KEYS, pParent), m_script(script) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Read during set-up, while the dialog is coming up: the owner has to be disabled by then,
        // not just once the loop runs.
        m_ownerEnabledInside = ::IsWindowEnabled(::GetWindow(m_hWnd, GW_OWNER));
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The keys are posted to the edit control, so the dialog sees them here only if the loop
        // offers each message to the target's parents as well. TRUE swallows the message: neither
        // the dialog's key handling nor the edit gets it.
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_NEXT) {
            m_pageDowns++;
            return TRUE;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }
    // The modal loop sends this when its queue is empty. FALSE says there is no more idle work, so
    // the loop goes back to waiting for messages.
    afx_msg LRESULT OnKickIdle(WPARAM, LPARAM)
    {
        // The script goes out once the loop first runs out of messages.
        if (m_kicks++ == 0) {
            // WM_COMMAND goes to the dialog and everything else to the edit, the WM_QUIT of the
            // last case included. The hwnd of the script's messages is not used here.
            HWND hEdit = ::GetDlgItem(m_hWnd, IDC_KEYS_EDIT);
            for (MSG msg : m_script)
                ::PostMessageA(msg.message == WM_COMMAND ? m_hWnd : hEdit, msg.message, msg.wParam,
                               msg.lParam);
        }
        return FALSE;
    }
    // Runs inside the dialog's own loop. The application answers the box with its m_nAnswer, and
    // the outer loop then carries on with the rest of the script.
    afx_msg void OnBox() { m_boxAnswer = AfxMessageBox("nested", MB_YESNO); }
    std::vector<MSG> m_script;
    int m_pageDowns = 0, m_kicks = 0, m_boxAnswer = 0;
    // Starts as TRUE so that the test's EXPECT_FALSE also fails if OnInitDialog never ran.
    BOOL m_ownerEnabledInside = TRUE;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeysDialog, CDialog)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
ON_COMMAND(ID_TEST_ROUTE, OnBox)
END_MESSAGE_MAP()

// The frame counts WM_ENTERIDLE from its modal dialogs.
int enterIdles = 0;
// The frame's procedure from before countEnterIdle was installed. It must be set before the frame
// gets its next message, as every message is passed on through it.
WNDPROC frameProc = NULL;
LRESULT CALLBACK countEnterIdle(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_ENTERIDLE also comes from menus, with MSGF_MENU in wParam; only the dialog kind counts.
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX)
        enterIdles++;
    return ::CallWindowProcA(frameProc, hWnd, message, wParam, lParam);
}

// Builds a message with no window; CKeysDialog picks the target when it posts. The lParam of 1 is
// a key's repeat count.
MSG key(UINT message, WPARAM vk)
{
    MSG msg = {};
    msg.message = message;
    msg.wParam = vk;
    msg.lParam = 1;
    return msg;
}

// ---- Where dialogs open ----

// A plain dialog box from a template in memory at 0, 0 (dialog units), 100 by 50, no controls.
struct PlainTemplate {
    DLGTEMPLATE head;
    // These follow the header directly, since WORD alignment leaves no gap. A zero in each means
    // no menu, the standard dialog class and an empty title.
    WORD menu, windowClass, title;
};

INT_PTR CALLBACK staysPut(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// Moves itself during its set-up to the point its creator handed over, a screen point.
INT_PTR CALLBACK movesItself(HWND hWnd, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // WM_INITDIALOG is sent from within the creating call, so the creator's point is still alive
    // here.
    const POINT* to = (const POINT*)lParam;
    ::SetWindowPos(hWnd, NULL, to->x, to->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

TEST_F(MfcModal, DialogsOpenCentredOnTheirOwnerOrWhereTheyPutThemselvesOnTheScreen)
{
    // Comes before any dialog is created. Its effect covers dialogs made straight through the
    // Windows API as well as CDialog, so the test creates both kinds.
    AfxPlaceDialogs();
    RECT area;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    frame->ShowWindow(SW_SHOWNORMAL);
    // The frame's centre lands 290, 180 from the work area's corner (40 + 250, 30 + 150), so a
    // dialog centred on the screen instead of its owner would normally show up as a miss.
    frame->SetWindowPos(NULL, area.left + 40, area.top + 30, 500, 300, SWP_NOZORDER);
    RECT owner;
    frame->GetWindowRect(&owner);
    const PlainTemplate plain = {{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 0, 100, 50}, 0, 0, 0};
    auto centreOf = [](HWND hWnd) {
        RECT r;
        ::GetWindowRect(hWnd, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };

    // A dialog that stays where its template puts it opens centred on its owner.
    HWND still =
        ::CreateDialogIndirectParamA(::GetModuleHandleA(NULL), &plain.head, frame->m_hWnd, staysPut, 0);
    ASSERT_NE(still, nullptr);
    POINT c = centreOf(still);
    // One pixel of slack, because halving an odd width or height rounds both in the placement and
    // in centreOf.
    EXPECT_NEAR(c.x, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR(c.y, (owner.top + owner.bottom) / 2, 1);
    ::DestroyWindow(still);

    // One that places itself keeps its place, pulled back wholly onto the work area.
    struct Case {
        POINT to;
        const char* what;
    } cases[] = {
        {{area.left + 5, area.top + 7}, "inside"},
        {{area.right - 20, area.bottom - 10}, "past the lower right corner"},
        {{area.left - 300, area.top - 200}, "past the upper left corner"},
    };
    for (const Case& k : cases) {
        HWND moved = ::CreateDialogIndirectParamA(::GetModuleHandleA(NULL), &plain.head, frame->m_hWnd,
                                                  movesItself, (LPARAM)&k.to);
        ASSERT_NE(moved, nullptr) << k.what;
        // The size is read back from the window: the template gives it in dialog units, whose
        // pixel size depends on the font.
        RECT r;
        ::GetWindowRect(moved, &r);
        // Clamps the wanted edge to the work area. With an area from 0 to 1024 and a dialog 200
        // wide, a wish for 1004 gives 824, one for -300 gives 0, and one for 5 stays 5.
        EXPECT_EQ(r.left, std::min(std::max(k.to.x, area.left), area.right - (r.right - r.left))) << k.what;
        EXPECT_EQ(r.top, std::min(std::max(k.to.y, area.top), area.bottom - (r.bottom - r.top))) << k.what;
        // Past its set-up the dialog is left alone, and its own procedure answers again.
        ::SetWindowPos(moved, NULL, area.right - 5, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ::GetWindowRect(moved, &r);
        // Only 5 pixels remain on the work area here; a placement still at work would have pulled
        // the dialog back.
        EXPECT_EQ(r.left, area.right - 5) << k.what;
        EXPECT_EQ(::GetWindowLongPtrA(moved, DWLP_DLGPROC), (LONG_PTR)movesItself) << k.what;
        ::DestroyWindow(moved);
    }

    // The class library's dialogs are placed as well.
    CDialog keys(IDD_TEST_KEYS, frame);
    ASSERT_TRUE(keys.Create(IDD_TEST_KEYS, frame));
    c = centreOf(keys.m_hWnd);
    EXPECT_NEAR(c.x, (owner.left + owner.right) / 2, 1);
    EXPECT_NEAR(c.y, (owner.top + owner.bottom) / 2, 1);
    keys.DestroyWindow();
}

TEST_F(MfcModal, ModalLoopWalksPreTranslateAndEndsByKeysOrQuit)
{
    frameProc = (WNDPROC)::SetWindowLongPtrA(frame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)countEnterIdle);
    MSG command = key(WM_COMMAND, ID_TEST_ROUTE);
    // In WM_COMMAND the lParam is a control's window handle, so the repeat count that key() sets
    // would pass for one. Zero marks a command that comes from no control.
    command.lParam = 0;
    MSG quit = key(WM_QUIT, 0);
    const struct {
        const char* name;
        std::vector<MSG> script;
        INT_PTR result;
        int pageDowns;
        bool quitAfter; // a WM_QUIT waits in the queue after DoModal
    } cases[] = {
        {"page down, then enter",
         {key(WM_KEYDOWN, VK_NEXT), key(WM_KEYDOWN, VK_NEXT), key(WM_KEYDOWN, VK_RETURN)},
         IDOK,
         2,
         false},
        {"escape", {key(WM_KEYDOWN, VK_ESCAPE)}, IDCANCEL, 0, false},
        {"nested message box, then escape", {command, key(WM_KEYDOWN, VK_ESCAPE)}, IDCANCEL, 0, false},
        {"quit", {quit}, -1, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter and the application's fields outlive a case, so they are reset before each
        // one. The dialog's own counters start afresh with each new CKeysDialog.
        enterIdles = 0;
        app->m_nMessageBoxes = 0;
        app->m_nAnswer = IDYES;
        CKeysDialog dlg(frame, c.script);
        // In the first case the two Page Downs are counted and swallowed, then Enter passes
        // through to the dialog and ends it with IDOK. A WM_QUIT ends the loop with -1, which is
        // no button's ID.
        EXPECT_EQ(c.result, dlg.DoModal());
        EXPECT_EQ(c.pageDowns, dlg.m_pageDowns);
        EXPECT_FALSE(dlg.m_ownerEnabledInside);
        EXPECT_TRUE(::IsWindowEnabled(frame->m_hWnd));
        EXPECT_EQ(nullptr, dlg.m_hWnd);
        if (c.script[0].message == WM_COMMAND) {
            EXPECT_EQ(1, app->m_nMessageBoxes);
            EXPECT_EQ(IDYES, dlg.m_boxAnswer);
        }
        EXPECT_GT(dlg.m_kicks, 0);
        EXPECT_GT(enterIdles, 0);
        MSG msg;
        // A loop ended by WM_QUIT has to post it again for the loop outside, so only the last case
        // finds one here. Draining it also keeps it away from the next case.
        bool quitSeen = false;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            quitSeen = quitSeen || msg.message == WM_QUIT;
            ::DispatchMessageA(&msg);
        }
        EXPECT_EQ(c.quitAfter, quitSeen);
    }
    ::SetWindowLongPtrA(frame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)frameProc);
}

// ---- Property sheets ----

// The application's sheet, which also gives its first page a message of its own and a new value,
// posts its script, and notes where the combo box stands when OK arrives.
class CScriptedSheet : public CTestSheet
{
public:
    BOOL OnInitDialog() override
    {
        // The first page must have its window after this call: a message posted to a null handle
        // would go to the thread and never reach the page.
        CTestSheet::OnInitDialog();
        CPropertyPage* pFirst = GetPage(0);
        ::PostMessageA(pFirst->m_hWnd, WM_APP, 0, 0);
        ::SetDlgItemTextA(pFirst->m_hWnd, IDC_PAGE_VALUE, "17");
        // A script entry without a window is meant for the sheet itself, whose handle is not known
        // when the test writes the script.
        for (const MSG& msg : m_script)
            ::PostMessageA(msg.hwnd != NULL ? msg.hwnd : m_hWnd, msg.message, msg.wParam, msg.lParam);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Checked before the base class handles the command, while the sheet and its controls
        // still stand. Cancel never gets in here, so m_comboBesideOk stays false for it.
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            CRect rectCombo, rectOk;
            m_combo.GetWindowRect(&rectCombo);
            GetDlgItem(IDOK)->GetWindowRect(&rectOk);
            m_comboBesideOk = rectCombo.top == rectOk.top && rectCombo.right < rectOk.left;
        }
        return CTestSheet::WindowProc(message, wParam, lParam);
    }
    std::vector<MSG> m_script;
    bool m_comboBesideOk = false;
};

MSG posted(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg = {};
    msg.hwnd = hWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return msg;
}

TEST_F(MfcModal, PropertySheetInitialisesShownPagesOnceAndEndsThroughItsMap)
{
    // Page 1's value is expected with Cancel too, because it is taken on the page switch and not
    // by the button.
    for (UINT button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
        CTestPage page1(IDD_TEST_PAGE1, IDS_PAGE1), page2(IDD_TEST_PAGE2, IDS_PAGE2),
            page3(IDD_TEST_PAGE3, 0);
        CScriptedSheet sheet;
        sheet.EnableStackedTabs(FALSE);
        sheet.AddPage(&page1);
        sheet.AddPage(&page2);
        sheet.AddPage(&page3);
        // Page 3 is shown, then page 1 again, then the button is pressed.
        sheet.m_script = {posted(NULL, PSM_SETCURSEL, 2, 0), posted(NULL, PSM_SETCURSEL, 0, 0),
                          posted(NULL, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0)};
        INT_PTR result = sheet.DoModal();
        EXPECT_EQ((INT_PTR)button, result);
        // Page 1 is shown twice but set up once, and page 2, which is never shown, is not set up
        // at all.
        EXPECT_EQ(1, page1.m_inits);
        EXPECT_EQ(0, page2.m_inits);
        EXPECT_EQ(1, page3.m_inits);
        EXPECT_EQ(1, page1.m_appMessages);
        // Leaving page 1 for page 3 took its value.
        EXPECT_EQ(17, page1.m_value);
        EXPECT_EQ(button == IDOK ? 1 : 0, sheet.m_okHandled);
        EXPECT_EQ(button == IDOK, sheet.m_comboBesideOk);
        EXPECT_TRUE(::IsWindowEnabled(frame->m_hWnd));
        EXPECT_EQ(nullptr, sheet.m_hWnd);
        EXPECT_EQ(nullptr, page1.m_hWnd);
    }
}

// ---- The file dialog ----

TEST_F(MfcModal, FileDialogAsksTheApplicationsPrompt)
{
    const struct {
        const char* chosen; // empty: cancelled
        INT_PTR result;
        // The extension starts after the last dot, so rose.pad.clr has the title rose.pad. A name
        // without a dot stays as chosen: the default extension clr is not added to it.
        const char *name, *title, *ext;
    } cases[] = {
        {"C:\\pads\\rose.pad.clr", IDOK, "rose.pad.clr", "rose.pad", "clr"},
        {"C:\\pads\\plain", IDOK, "plain", "plain", ""},
        {"", IDCANCEL, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        CFileDialog dlg(FALSE, "clr", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        "Color Pad File (*.clr)|*.clr||", frame);
        dlg.m_ofn.lpstrTitle = "Save pad";
        dlg.m_ofn.lpstrInitialDir = "C:\\pads";
        app->m_chosenName = c.chosen;
        EXPECT_EQ(c.result, dlg.DoModal());
        EXPECT_STREQ("Save pad", app->m_promptTitle);
        EXPECT_STREQ("Color Pad File (*.clr)|*.clr||", app->m_promptFilter);
        EXPECT_STREQ("C:\\pads", app->m_promptFolder);
        EXPECT_STREQ("clr", app->m_promptExt);
        EXPECT_FALSE(app->m_bPromptOpen);
        // OFN_FILEMUSTEXIST is in the mask to show that it is not set; flags outside the mask are
        // not compared.
        EXPECT_EQ((DWORD)(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
                  app->m_promptFlags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST));
        // After a cancel the names are not looked at, so the empty strings in that row are only
        // fillers.
        if (c.result == IDOK) {
            EXPECT_STREQ(c.chosen, dlg.GetPathName());
            EXPECT_STREQ(c.name, dlg.GetFileName());
            EXPECT_STREQ(c.title, dlg.GetFileTitle());
            EXPECT_STREQ(c.ext, dlg.GetFileExt());
        }
    }
}

// The real common dialog, found by its title and cancelled from a timer.
bool dialogFound = false;
void CALLBACK cancelOpenDialog(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    // Until the dialog is up the timer keeps running and looks again at the next tick. It is
    // stopped before the cancel is posted, so only one goes out.
    HWND hDlg = ::FindWindowA(NULL, "Open a pad");
    if (hDlg == NULL)
        return;
    dialogFound = true;
    ::KillTimer(NULL, idEvent);
    ::PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(MfcModal, FileDialogRunsTheCommonDialogByDefault)
{
    app->m_bHeadless = FALSE;
    dialogFound = false;
    CFileDialog dlg(TRUE, NULL, NULL, OFN_HIDEREADONLY, "Color Pad File (*.clr)|*.clr||");
    // Must match the title that cancelOpenDialog searches for, or the dialog stays open and
    // DoModal does not return.
    dlg.m_ofn.lpstrTitle = "Open a pad";
    // Started before DoModal, which blocks; the dialog's own loop dispatches the timer. With no
    // window given, Windows ignores the ID passed in and returns a new one.
    UINT_PTR timer = ::SetTimer(NULL, 0, 50, cancelOpenDialog);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ::KillTimer(NULL, timer);
    EXPECT_TRUE(dialogFound);
    app->m_bHeadless = TRUE;
}

// ---- Popup menus ----

// The owner greys the submenu's second item when the submenu opens, and records commands.
class CPopupOwner : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_INITMENUPOPUP) {
            // The low word of lParam is the position of the opening menu's item in its parent,
            // which gives the order 0, 1 that the test expects.
            m_inits.push_back((int)LOWORD(lParam));
            ::EnableMenuItem((HMENU)wParam, ID_POPUP_SUB2, MF_BYCOMMAND | MF_GRAYED);
        } else if (message == WM_COMMAND) {
            m_commands.push_back(LOWORD(wParam));
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> m_inits;
    std::vector<UINT> m_commands;
};

UINT sub2State;
// Takes the place of the user: no menu is shown, and the first submenu item counts as chosen. The
// state is read at the moment the tracker is called, after the owner's updates.
UINT answerSub1(CMenu* pMenu, UINT, int, int, CWnd*)
{
    CMenu* pSub = pMenu->GetSubMenu(1);
    sub2State = pSub != NULL ? pSub->GetMenuState(ID_POPUP_SUB2, MF_BYCOMMAND) : 0xFFFF;
    return ID_POPUP_SUB1;
}

TEST_F(MfcModal, PopupMenuGoesThroughTheTrackerAfterItsUpdates)
{
    CPopupOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, "STATIC", "owner", WS_POPUP, CRect(0, 0, 50, 50), NULL, 0));
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_TEST_POPUP));
    AFX_MENUTRACKER previous = AfxSetMenuTracker(answerSub1);
    // Without TPM_RETURNCMD the choice goes to the owner as WM_COMMAND and the result only tells
    // success; with it the result is the command itself and the owner hears nothing.
    for (UINT flags : {(UINT)TPM_RIGHTBUTTON, (UINT)(TPM_RIGHTBUTTON | TPM_RETURNCMD)}) {
        SCOPED_TRACE(flags);
        owner.m_inits.clear();
        owner.m_commands.clear();
        sub2State = 0;
        BOOL result = menu.GetSubMenu(0)->TrackPopupMenu(flags, 10, 10, &owner);
        // The popup, then its submenu at position 1, were initialised before the tracker read them.
        EXPECT_EQ((std::vector<int>{0, 1}), owner.m_inits);
        EXPECT_TRUE(sub2State & MF_GRAYED);
        // Still empty in both modes before the queue is pumped: the command is posted, not sent
        // from within TrackPopupMenu.
        EXPECT_TRUE(owner.m_commands.empty());
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        if (flags & TPM_RETURNCMD) {
            EXPECT_EQ(ID_POPUP_SUB1, (UINT)result);
            EXPECT_TRUE(owner.m_commands.empty());
        } else {
            EXPECT_TRUE(result);
            EXPECT_EQ(std::vector<UINT>{ID_POPUP_SUB1}, owner.m_commands);
        }
    }
    // The tracker is shared by the whole process, so the earlier one is put back; the return value
    // shows that answerSub1 was in place until now.
    EXPECT_EQ(answerSub1, AfxSetMenuTracker(previous));
    owner.DestroyWindow();
}

} // namespace
