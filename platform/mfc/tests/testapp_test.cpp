// The windowing part of the class library, driven through the test application under the headless
// Wine: MDI frames and documents, command routing, command user-interface updates, dialogs and the
// close prompt.
#include "platform/mfc/testapp/testapp.h"

#include <gtest/gtest.h>

namespace
{

// Runs the messages waiting in the queue (a WM_QUIT left by a destroyed main window too).
void pumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

class MfcTestApp : public ::testing::Test
{
protected:
    CTestApp* app = NULL;
    CMainFrame* frame = NULL;

    void SetUp() override
    {
        testRouteLevels = routeView | routeDoc | routeChild | routeMain | routeApp;
        testRouteLog.Empty();
        testEnable = TRUE;
        app = new CTestApp;
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(NULL), NULL, cmdLine, SW_SHOW));
        ASSERT_TRUE(app->InitInstance());
        frame = (CMainFrame*)app->m_pMainWnd;
        ASSERT_NE(frame, nullptr);
    }

    void TearDown() override
    {
        app->m_nAnswer = IDNO;
        if (app->m_pMainWnd != NULL)
            app->m_pMainWnd->DestroyWindow();
        pumpMessages();
        app->ExitInstance();
        delete app;
    }

    CTestDoc* newDocument()
    {
        app->OnFileNew();
        CMDIChildWnd* pChild = frame->MDIGetActive();
        return pChild != NULL ? (CTestDoc*)pChild->GetActiveDocument() : NULL;
    }

    // The menu item state the frame gives a command when its popup opens.
    UINT menuState(UINT nID)
    {
        HMENU hMenu = ::GetMenu(frame->m_hWnd);
        HMENU hPopup = ::GetSubMenu(hMenu, 1); // Test
        frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hPopup, MAKELPARAM(1, FALSE));
        return ::GetMenuState(hPopup, nID, MF_BYCOMMAND);
    }
};

TEST_F(MfcTestApp, ResourceLibraryIsTheResourceHandle)
{
    ASSERT_NE(app->m_hResources, nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), app->m_hResources);
    CString hello;
    EXPECT_TRUE(hello.LoadString(IDS_TEST_HELLO));
    EXPECT_STREQ(hello, "Hello from the resource library");
    EXPECT_EQ(AfxGetApp(), app);
    EXPECT_EQ(AfxGetMainWnd(), frame);
    EXPECT_NE(frame->m_hWndMDIClient, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(frame->m_hWnd), frame);
}

// Counts the WM_SETTEXT messages a window receives, passing every message on.
struct TextCount {
    WNDPROC previous = NULL;
    int count = 0;
};
TextCount frameTexts;

LRESULT CALLBACK countTextProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        frameTexts.count++;
    return ::CallWindowProcA(frameTexts.previous, hWnd, message, wParam, lParam);
}

TEST_F(MfcTestApp, TwoDocumentsGetChildFramesScrollViewsAndNumberedTitles)
{
    CTestDoc* doc1 = newDocument();
    ASSERT_NE(doc1, nullptr);
    CMDIChildWnd* child1 = frame->MDIGetActive();
    CTestDoc* doc2 = newDocument();
    ASSERT_NE(doc2, nullptr);
    CMDIChildWnd* child2 = frame->MDIGetActive();
    EXPECT_NE(doc1, doc2);
    EXPECT_NE(child1, child2);
    EXPECT_STREQ(doc1->GetTitle(), "Design1");
    EXPECT_STREQ(doc2->GetTitle(), "Design2");
    EXPECT_STREQ(doc1->m_text, "new");
    EXPECT_EQ(app->GetOpenDocumentCount(), 2);

    // Each child holds a scroll view of its document; the active frame is the newest child.
    CView* view2 = child2->GetActiveView();
    ASSERT_NE(view2, nullptr);
    EXPECT_TRUE(view2->IsKindOf(RUNTIME_CLASS(CTestView)));
    EXPECT_EQ(view2->GetDocument(), doc2);
    EXPECT_EQ(frame->GetActiveFrame(), child2);
    EXPECT_EQ(((CTestView*)view2)->GetTotalSize(), CSize(2000, 1500));
    EXPECT_EQ(view2->GetParentFrame(), child2);

    // The window titles follow the documents; the document menu replaces the frame's.
    CString title;
    child2->GetWindowText(title);
    EXPECT_STREQ(title, "Design2");
    EXPECT_EQ(::GetMenu(frame->m_hWnd), app->m_pTemplate->m_hMenuShared);

    // Activating the first child makes its view and document the active ones.
    frame->MDIActivate(child1);
    EXPECT_EQ(frame->MDIGetActive(), child1);
    EXPECT_EQ(frame->GetActiveFrame()->GetActiveDocument(), doc1);
    // The main frame's title names the active document, unless its child is maximized (the system
    // then shows the child's name itself).
    frame->GetWindowText(title);
    EXPECT_STREQ(title, "MFC Test - Design1");
    child1->MDIMaximize();
    frame->GetWindowText(title);
    EXPECT_STREQ(title, "MFC Test - [Design1]");
    // Idle updates leave that caption as it is: setting it again would repaint it every time.
    frameTexts.count = 0;
    frameTexts.previous = (WNDPROC)::SetWindowLongPtrA(frame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)countTextProc);
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    ::SetWindowLongPtrA(frame->m_hWnd, GWLP_WNDPROC, (LONG_PTR)frameTexts.previous);
    EXPECT_EQ(frameTexts.count, 0);
    frame->GetWindowText(title);
    EXPECT_STREQ(title, "MFC Test - [Design1]");
    child1->MDIRestore();
    frame->GetWindowText(title);
    EXPECT_STREQ(title, "MFC Test - Design1");

    // The scroll view scrolls within its total size.
    child2->MoveWindow(0, 0, 300, 200);
    CTestView* tv = (CTestView*)view2;
    tv->ScrollToPosition(CPoint(100, 50));
    EXPECT_EQ(tv->GetScrollPosition(), CPoint(100, 50));
    tv->ScrollToPosition(CPoint(100000, 100000));
    CPoint limit = tv->GetScrollPosition();
    EXPECT_GT(limit.x, 1500);
    EXPECT_LT(limit.x, 2000);
}

TEST_F(MfcTestApp, CommandsRouteViewDocumentChildMainApplication)
{
    ASSERT_NE(newDocument(), nullptr);
    struct Case {
        int levels;
        const char* expected;
        BOOL handled;
    };
    const Case cases[] = {
        {routeView | routeDoc | routeChild | routeMain | routeApp, "view", TRUE},
        {routeDoc | routeChild | routeMain | routeApp, "doc", TRUE},
        {routeChild | routeMain | routeApp, "child", TRUE},
        {routeMain | routeApp, "main", TRUE},
        {routeApp, "app", TRUE},
        {0, "", FALSE},
    };
    for (const Case& c : cases) {
        testRouteLevels = c.levels;
        testRouteLog.Empty();
        BOOL handled = frame->OnCmdMsg(ID_TEST_ROUTE, CN_COMMAND, NULL, NULL);
        EXPECT_EQ(handled, c.handled) << c.levels;
        EXPECT_STREQ(testRouteLog, c.expected) << c.levels;
    }
    // A menu command arrives as WM_COMMAND at the main frame and takes the same road.
    testRouteLevels = routeDoc | routeMain;
    testRouteLog.Empty();
    frame->SendMessage(WM_COMMAND, ID_TEST_ROUTE, 0);
    EXPECT_STREQ(testRouteLog, "doc");
    // A command sent to the child frame itself still reaches the main frame and the application.
    testRouteLevels = routeApp;
    testRouteLog.Empty();
    frame->MDIGetActive()->SendMessage(WM_COMMAND, ID_TEST_ROUTE, 0);
    EXPECT_STREQ(testRouteLog, "app");
}

TEST_F(MfcTestApp, CommandsWithoutDocumentRouteMainThenApplication)
{
    testRouteLevels = routeView | routeDoc | routeChild | routeApp;
    frame->SendMessage(WM_COMMAND, ID_TEST_ROUTE, 0);
    EXPECT_STREQ(testRouteLog, "app");
}

TEST_F(MfcTestApp, MenuUpdatesEnableDisableAndCheck)
{
    CTestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    // A command without any handler is disabled; one with a handler is enabled.
    EXPECT_TRUE(menuState(ID_TEST_NOHANDLER) & MF_GRAYED);
    EXPECT_FALSE(menuState(ID_TEST_ROUTE) & MF_GRAYED);
    // Update handlers decide where they exist.
    testEnable = FALSE;
    EXPECT_TRUE(menuState(ID_TEST_ENABLE) & MF_GRAYED);
    testEnable = TRUE;
    EXPECT_FALSE(menuState(ID_TEST_ENABLE) & MF_GRAYED);
    EXPECT_FALSE(menuState(ID_TEST_CHECK) & MF_CHECKED);
    frame->SendMessage(WM_COMMAND, ID_TEST_CHECK, 0);
    EXPECT_TRUE(doc->m_bChecked);
    EXPECT_TRUE(menuState(ID_TEST_CHECK) & MF_CHECKED);
    // A disabled command does nothing when it arrives anyway.
    testEnable = FALSE;
    testRouteLog.Empty();
    frame->SendMessage(WM_COMMAND, ID_TEST_ENABLE, 0);
    EXPECT_STREQ(testRouteLog, "");
    testEnable = TRUE;
    frame->SendMessage(WM_COMMAND, ID_TEST_ENABLE, 0);
    EXPECT_STREQ(testRouteLog, "enable");
    // Idle processing runs without a message box or a hang and frees temporary objects.
    EXPECT_TRUE(app->OnIdle(0));
    EXPECT_FALSE(app->OnIdle(1));
}

// A stand-in for a control bar: takes a strip at the top of its frame and updates the states of its
// buttons at idle time through the frame's command route.
class CStripBar : public CWnd
{
public:
    CButton enableButton, noHandlerButton;
    int height = 30;
    afx_msg LRESULT OnSizeParent(WPARAM, LPARAM lParam)
    {
        AFX_SIZEPARENTPARAMS* layout = (AFX_SIZEPARENTPARAMS*)lParam;
        RECT rect = layout->rect;
        rect.bottom = rect.top + height;
        layout->rect.top += height;
        if (layout->hDWP != NULL)
            layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, NULL, rect.left, rect.top,
                                            rect.right - rect.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM)
    {
        CFrameWnd* pTarget = GetTopLevelFrame();
        for (CButton* pButton : {&enableButton, &noHandlerButton}) {
            CCmdUI state;
            state.m_pOther = pButton;
            state.m_nID = (UINT)pButton->GetDlgCtrlID();
            state.DoUpdate(pTarget, TRUE);
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStripBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

TEST_F(MfcTestApp, RecalcLayoutGivesBarsTheirSpaceAndIdleUpdatesReachThem)
{
    CStripBar bar;
    ASSERT_TRUE(bar.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_TOOLBAR));
    ASSERT_TRUE(
        bar.enableButton.Create("E", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &bar, ID_TEST_ENABLE));
    ASSERT_TRUE(bar.noHandlerButton.Create("N", WS_CHILD | WS_VISIBLE, CRect(20, 0, 40, 20), &bar,
                                           ID_TEST_NOHANDLER));
    frame->RecalcLayout();
    CRect client, barRect, mdiRect;
    frame->GetClientRect(&client);
    bar.GetWindowRect(&barRect);
    frame->ScreenToClient(&barRect);
    ::GetWindowRect(frame->m_hWndMDIClient, &mdiRect);
    frame->ScreenToClient(&mdiRect);
    EXPECT_EQ(barRect, CRect(0, 0, client.right, 30));
    EXPECT_EQ(mdiRect.top, 30);
    EXPECT_EQ(mdiRect.bottom, client.bottom);
    bar.height = 50;
    frame->RecalcLayout();
    ::GetWindowRect(frame->m_hWndMDIClient, &mdiRect);
    frame->ScreenToClient(&mdiRect);
    EXPECT_EQ(mdiRect.top, 50);

    // Idle time: the button of a command with an update handler follows it; one without any
    // handler is disabled.
    testEnable = FALSE;
    app->OnIdle(0);
    EXPECT_FALSE(bar.enableButton.IsWindowEnabled());
    EXPECT_FALSE(bar.noHandlerButton.IsWindowEnabled());
    testEnable = TRUE;
    app->OnIdle(0);
    EXPECT_TRUE(bar.enableButton.IsWindowEnabled());
    EXPECT_FALSE(bar.noHandlerButton.IsWindowEnabled());
    bar.DestroyWindow();
}

TEST_F(MfcTestApp, ScrollViewFollowsScrollMessagesAndDocumentUpdates)
{
    CTestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CMDIChildWnd* child = frame->MDIGetActive();
    child->MDIRestore();
    child->MoveWindow(0, 0, 300, 250);
    CTestView* view = (CTestView*)child->GetActiveView();
    ASSERT_NE(view, nullptr);
    int mapMode;
    SIZE total, page, line;
    view->GetDeviceScrollSizes(mapMode, total, page, line);
    EXPECT_EQ(mapMode, MM_TEXT);
    EXPECT_EQ(page.cy, 150); // a tenth of the total
    EXPECT_EQ(line.cy, 15);  // a tenth of the page
    view->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 15));
    view->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 165));
    view->SendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
    view->SendMessage(WM_VSCROLL, SB_LINEUP); // nothing above the top
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
    // A thumb position is the bar's (the message's word may be cut to 16 bits).
    ::SetScrollPos(view->m_hWnd, SB_HORZ, 120, FALSE);
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 120));
    EXPECT_EQ(view->GetScrollPosition(), CPoint(120, 0));
    // In a map mode with y upwards, logical positions below the origin are negative.
    view->SetScrollSizes(MM_LOMETRIC, CSize(5000, 4000));
    view->ScrollToPosition(CPoint(100, -200));
    CPoint lometric = view->GetScrollPosition();
    EXPECT_NEAR(lometric.x, 100, 3);
    EXPECT_NEAR(lometric.y, -200, 3);
    EXPECT_GT(view->GetDeviceScrollPosition().y, 0);
    view->SetScrollSizes(MM_TEXT, CSize(2000, 1500));
    view->ScrollToPosition(CPoint(120, 0));
    // The drawing origin follows the scroll position.
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-120, 0));
    // Updating the document's views repaints them.
    view->UpdateWindow();
    int draws = view->m_nDraws;
    doc->UpdateAllViews(NULL);
    view->UpdateWindow();
    EXPECT_GT(view->m_nDraws, draws);
}

TEST_F(MfcTestApp, DirectPrintWithoutPrinterPreparesAndPrintsNothing)
{
    ASSERT_NE(newDocument(), nullptr);
    CTestView* view = (CTestView*)frame->MDIGetActive()->GetActiveView();
    ASSERT_NE(view, nullptr);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    EXPECT_EQ(view->m_nPrepares, 1);
    EXPECT_EQ(view->m_nPagesPrinted, 0); // the headless Wine has no default printer
}

// Presses the OK button of the dialog once it is shown.
class PressOkDialog : public CTestDialog
{
public:
    explicit PressOkDialog(CWnd* pParent) : CTestDialog(pParent) {}
    CString m_text;
    BOOL OnInitDialog() override
    {
        CTestDialog::OnInitDialog();
        GetDlgItemText(IDC_TEST_VALUE, m_initialText);
        SetDlgItemText(IDC_TEST_VALUE, m_text);
        ::PostMessageA(::GetDlgItem(m_hWnd, IDOK), BM_CLICK, 0, 0);
        return TRUE;
    }
    CString m_initialText;
};

TEST_F(MfcTestApp, ModalDialogFromTemplateClosedByButtonPress)
{
    PressOkDialog dlg(frame);
    dlg.m_text = "42";
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_initialText, "7"); // members went to the controls
    EXPECT_EQ(dlg.m_nValue, 42);          // and back
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(MfcTestApp, ModalDialogRefusesBadInputUntilCancelled)
{
    // "abc" is no integer: OK keeps the dialog open after a message; then Cancel closes it.
    class BadInput : public PressOkDialog
    {
    public:
        using PressOkDialog::PressOkDialog;
        void OnOK() override
        {
            CTestDialog::OnOK();
            ::PostMessageA(::GetDlgItem(m_hWnd, IDCANCEL), BM_CLICK, 0, 0);
        }
    } dlg(frame);
    dlg.m_text = "abc";
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nValue, 7);
    EXPECT_EQ(app->m_nMessageBoxes, 1);
    EXPECT_STREQ(app->m_lastPrompt, "Please enter an integer.");
}

TEST_F(MfcTestApp, DialogWithMissingTemplateFails)
{
    CDialog dlg(4321, frame);
    EXPECT_EQ(dlg.DoModal(), -1);
    CDialog modeless;
    EXPECT_FALSE(modeless.Create(4321, frame));
}

TEST_F(MfcTestApp, ModelessDialogStaysAndHides)
{
    frame->SendMessage(WM_COMMAND, ID_TEST_MODELESS, 0);
    CModelessDialog* dlg = frame->m_pModeless;
    ASSERT_NE(dlg, nullptr);
    ASSERT_NE(dlg->m_hWnd, nullptr);
    EXPECT_TRUE(dlg->IsWindowVisible());
    dlg->SetDlgItemText(IDC_TEST_NAME, "rose");
    ::SendMessageA(::GetDlgItem(dlg->m_hWnd, IDCANCEL), BM_CLICK, 0, 0);
    pumpMessages();
    EXPECT_EQ(dlg->m_nCancels, 1);
    EXPECT_FALSE(dlg->IsWindowVisible());
    CString name;
    dlg->GetDlgItemText(IDC_TEST_NAME, name);
    EXPECT_STREQ(name, "rose");

    // Shown again, the dialog takes Esc typed into its edit control through the message loop.
    frame->SendMessage(WM_COMMAND, ID_TEST_MODELESS, 0);
    EXPECT_TRUE(dlg->IsWindowVisible());
    ::PostMessageA(::GetDlgItem(dlg->m_hWnd, IDC_TEST_NAME), WM_KEYDOWN, VK_ESCAPE, 1);
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (!app->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    EXPECT_EQ(dlg->m_nCancels, 2);
    EXPECT_FALSE(dlg->IsWindowVisible());
}

TEST_F(MfcTestApp, ClosePromptAnsweredByMessageBoxHook)
{
    CTestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CMDIChildWnd* child = frame->MDIGetActive();
    doc->SetModifiedFlag(TRUE);

    // Cancel keeps the document and its frame.
    app->m_nAnswer = IDCANCEL;
    child->SendMessage(WM_CLOSE);
    EXPECT_EQ(app->m_nMessageBoxes, 1);
    EXPECT_STREQ(app->m_lastPrompt, "Save changes to Design1?");
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    EXPECT_EQ(frame->MDIGetActive(), child);

    // Yes without a path asks for a name, proposed from the title and the template's extension; a
    // cancelled file dialog keeps the document.
    app->m_nAnswer = IDYES;
    app->m_chosenName.Empty();
    child->SendMessage(WM_CLOSE);
    EXPECT_STREQ(app->m_proposedName, "Design1.tst");
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);

    // Yes with a chosen name saves and closes.
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    CString path = CString(temp) + "mfcwin_close.tst";
    ::DeleteFileA(path);
    app->m_chosenName = path;
    doc->m_text = "saved text";
    child->SendMessage(WM_CLOSE);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_NE(::GetFileAttributesA(path), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetMenu(frame->m_hWnd), frame->m_hMenuDefault);

    // The file opens again as a document titled by its name, and enters the recent-file list.
    CTestDoc* reopened = (CTestDoc*)app->OpenDocumentFile(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_STREQ(reopened->m_text, "saved text");
    EXPECT_STREQ(reopened->GetTitle(), "mfcwin_close.tst");
    EXPECT_FALSE(reopened->IsModified());
    ASSERT_NE(app->m_pRecentFileList, nullptr);
    EXPECT_EQ((*app->m_pRecentFileList)[0].CompareNoCase(reopened->GetPathName()), 0);
    // Opening it again activates the open document instead of a second copy.
    EXPECT_EQ(app->OpenDocumentFile(path), reopened);
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);

    // No answers "don't save": the modified document closes without writing.
    reopened->m_text = "changed";
    reopened->SetModifiedFlag(TRUE);
    app->m_nAnswer = IDNO;
    frame->MDIGetActive()->SendMessage(WM_CLOSE);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    CTestDoc* again = (CTestDoc*)app->OpenDocumentFile(path);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->m_text, "saved text");
    ::DeleteFileA(path);
}

TEST_F(MfcTestApp, SaveOfAPathWhoseFileIsMissingAsksForAName)
{
    CTestDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    char temp[MAX_PATH];
    ::GetTempPathA(sizeof temp, temp);
    CString missing = CString(temp) + "mfcwin_missing";
    ::DeleteFileA(missing);
    doc->SetPathName(missing, FALSE);

    // Cancelled: nothing is written under the path.
    app->m_chosenName.Empty();
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_STREQ(app->m_proposedName, missing);
    EXPECT_EQ(::GetFileAttributesA(missing), INVALID_FILE_ATTRIBUTES);

    CString chosen = CString(temp) + "mfcwin_chosen.tst";
    app->m_chosenName = chosen;
    EXPECT_TRUE(doc->DoFileSave());
    EXPECT_NE(::GetFileAttributesA(chosen), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(doc->GetPathName().CompareNoCase(chosen), 0);
    // The file exists now: the next save writes it without asking.
    app->m_chosenName.Empty();
    EXPECT_TRUE(doc->DoFileSave());
    ::DeleteFileA(chosen);
}

TEST_F(MfcTestApp, OpeningAMissingFileReportsAndCreatesNothing)
{
    EXPECT_EQ(app->OpenDocumentFile("C:\\no\\such\\folder\\missing.tst"), nullptr);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    EXPECT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_GE(app->m_nMessageBoxes, 1);
}

TEST_F(MfcTestApp, ClosingTheMainFrameAsksForEveryModifiedDocument)
{
    CTestDoc* doc1 = newDocument();
    CTestDoc* doc2 = newDocument();
    ASSERT_TRUE(doc1 && doc2);
    doc1->SetModifiedFlag(TRUE);
    doc2->SetModifiedFlag(TRUE);
    app->m_nAnswer = IDCANCEL;
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app->m_nMessageBoxes, 1);
    EXPECT_EQ(AfxGetMainWnd(), frame);
    app->m_nAnswer = IDNO;
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app->m_nMessageBoxes, 3);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
}

} // namespace
