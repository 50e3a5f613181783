// The test application's main frame with its control bars, made afresh for each test, and a pump
// of the messages posted meanwhile.
#pragma once

#include "platform/mfc/testapp/ctrlbars.h"
#include "platform/mfc/testapp/testapp.h"

#include <gtest/gtest.h>

// A bar's window rectangle in the client coordinates of another window.
inline CRect rectIn(CWnd* pWnd, CWnd* pOf)
{
    CRect rect;
    pOf->GetWindowRect(&rect);
    pWnd->ScreenToClient(&rect);
    return rect;
}

inline void pumpBarMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

class MfcControlBars : public ::testing::Test
{
protected:
    CTestApp* app = NULL;
    CMainFrame* frame = NULL;
    TestBars* bars = NULL;

    void SetUp() override
    {
        testRouteLevels = routeView | routeDoc | routeChild | routeMain | routeApp;
        testRouteLog.Empty();
        testEnable = TRUE;
        testBeforeUpdateCheck = NULL;
        app = new CTestApp;
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(NULL), NULL, cmdLine, SW_SHOW));
        ASSERT_TRUE(app->InitInstance());
        frame = (CMainFrame*)app->m_pMainWnd;
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(0, 0, 800, 600);
        // The bars load their tool-bar resources from the resource library as built.
        ASSERT_EQ(AfxGetResourceHandle(), app->m_hResources);
        bars = testCreateControlBars(frame);
        ASSERT_NE(bars, nullptr);
        frame->RecalcLayout();
    }

    void TearDown() override
    {
        testBeforeUpdateCheck = NULL;
        app->m_nAnswer = IDNO;
        if (app->m_pMainWnd != NULL)
            app->m_pMainWnd->DestroyWindow();
        pumpBarMessages();
        delete bars;
        app->ExitInstance();
        delete app;
    }

    CDockBar* dockBar(UINT nID) { return (CDockBar*)frame->GetControlBar(nID); }
    int dockHeight(UINT nID) { return rectIn(frame, dockBar(nID)).Height(); }
    int dockWidth(UINT nID) { return rectIn(frame, dockBar(nID)).Width(); }

    CTestDoc* newDocument()
    {
        app->OnFileNew();
        CMDIChildWnd* pChild = frame->MDIGetActive();
        return pChild != NULL ? (CTestDoc*)pChild->GetActiveDocument() : NULL;
    }
};
