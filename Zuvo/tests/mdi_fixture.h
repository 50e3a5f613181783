// A small MDI program for the tests of views: one document template (the resource library's
// design document type, a plain child frame, the test's document and view classes) in a main
// frame of the test's class, started before each test and closed after it. Its tools are the
// program's (appRegisterTools).
#pragma once

#include "Zuvo/res/resource.h"
#include "Zuvo/services/tests/registry_fixture.h"
#include "Zuvo/zuvoapp.h"
#include "interfacetool/filedialogs/newdesigndialog.h"

#include <gtest/gtest.h>

template <class TFrame> class CMdiTestApp : public CWinApp
{
public:
    CMdiTestApp(CRuntimeClass* doc, CRuntimeClass* view, CRuntimeClass* child)
        : m_pDocClass(doc), m_pViewClass(view),
          m_pChildClass(child != NULL ? child : RUNTIME_CLASS(CMDIChildWnd))
    {
    }
    BOOL InitInstance() override
    {
        appRegisterTools();
        m_pTemplate = new CMultiDocTemplate(IDR_DESIGNTYPE, m_pDocClass, m_pChildClass, m_pViewClass);
        AddDocTemplate(m_pTemplate);
        TFrame* frame = new TFrame;
        if (!frame->LoadFrame(IDR_MAINFRAME))
            return FALSE;
        m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        return TRUE;
    }
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pViewClass;
    CRuntimeClass* m_pChildClass;
    CMultiDocTemplate* m_pTemplate = NULL;
};

// Test programs open new documents with nobody to answer the New Design dialog: it is taken as
// confirmed with its starting size. Tests of the dialog itself switch it back on for their run.
[[maybe_unused]] static const bool newDesignAnswered = (newDesignSetAutoAnswer(IDOK), true);

inline void pumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

template <class TFrame> class MdiAppTest : public ::testing::Test
{
protected:
    CMdiTestApp<TFrame>* app = NULL;
    TFrame* frame = NULL;

    // Starts the program with a main frame of 1000 x 800 pixels (child frames plain MDI children
    // unless a class is given).
    void startApp(CRuntimeClass* doc, CRuntimeClass* view, CRuntimeClass* child = NULL)
    {
        loadShellResources();
        app = new CMdiTestApp<TFrame>(doc, view, child);
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(GetModuleHandleA(NULL), NULL, cmdLine, SW_SHOW));
        ASSERT_TRUE(app->InitInstance());
        frame = (TFrame*)app->m_pMainWnd;
        frame->MoveWindow(0, 0, 1000, 800);
    }
    void TearDown() override
    {
        if (app == NULL)
            return;
        if (app->m_pMainWnd != NULL)
            app->m_pMainWnd->DestroyWindow();
        pumpMessages();
        app->ExitInstance();
        delete app;
    }
};
