// A new design in the program's own frames (DesignInFramesTest) inside a program that answers its
// message boxes as the test says: each box takes the next of `answers` (`unanswered`, IDCANCEL
// unless the test says otherwise, when none is left) and its text is kept in `boxes`. Beeps are recorded
// (beeps_strings.h) from the start.
#pragma once

#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"

#include <deque>
#include <string>
#include <vector>

class AnsweringApp : public CMdiTestApp<CMainFrame>
{
public:
    using CMdiTestApp<CMainFrame>::CMdiTestApp;
    int DoMessageBox(LPCSTR prompt, UINT, UINT) override
    {
        boxes.push_back(prompt);
        if (answers.empty())
            return unanswered;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<int> answers;
    std::vector<std::string> boxes;
    int unanswered = IDCANCEL;
};

class DesignInAnsweringFramesTest : public DesignInFramesTest
{
protected:
    AnsweringApp* answering = NULL;

    void SetUp() override
    {
        loadShellResources();
        answering =
            new AnsweringApp(RUNTIME_CLASS(CZuvoDoc), RUNTIME_CLASS(CZuvoView), RUNTIME_CLASS(CChildFrame));
        app = answering;
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(GetModuleHandleA(NULL), NULL, cmdLine, SW_SHOW));
        ASSERT_TRUE(app->InitInstance());
        frame = (CMainFrame*)app->m_pMainWnd;
        frame->MoveWindow(0, 0, 1000, 800);
        doc = (CZuvoDoc*)app->m_pTemplate->OpenDocumentFile(NULL);
        ASSERT_NE(doc, nullptr);
        pumpMessages();
        view = doc->GetFirstView();
        ASSERT_NE(view, nullptr);
        fitAndPaint();
        beeps.clear();
        listenToBeeps(recordBeep);
    }
};
