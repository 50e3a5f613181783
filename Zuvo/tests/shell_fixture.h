// The program's application object in the test process: the registry keys cleared, the auto-save
// folder (the temporary folder) a scratch folder, message boxes answered and recorded, file
// prompts answered, and the application started before each test and shut down after it.
#pragma once

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/childfrm.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/tests/mdi_fixture.h"
#include "Zuvo/zuvoapp.h"
#include "files/designfile.h"
#include "interfacetool/filedialogs/designfiledialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A design document that opens auto-save copies and design files by their header, and fails on
// those that stand for a design named "Broken" (a copy whose contents the program cannot read).
class CShellTestDoc : public CZuvoDoc
{
    DECLARE_DYNCREATE(CShellTestDoc)
public:
    BOOL OnOpenDocument(LPCSTR path) override
    {
        char design[kDsgPathMax] = "";
        if (dsgIsAutoSaveFile(path, design) && strstr(design, "Broken") != NULL)
            return FALSE;
        return CZuvoDoc::OnNewDocument();
    }
};

class CShellTestApp : public CZuvoApp
{
public:
    int DoMessageBox(LPCSTR prompt, UINT type, UINT) override
    {
        boxes.push_back(prompt);
        captions.push_back(AfxGetAppName());
        types.push_back(type);
        return answers.empty() ? IDNO : nextAnswer();
    }
    BOOL DoPromptFileName(CString& fileName, UINT title, DWORD, BOOL, CDocTemplate*, LPCSTR filter, LPCSTR,
                          LPCSTR, LPCSTR) override
    {
        promptTitles.push_back(title);
        promptFilters.push_back(filter != NULL ? filter : "");
        if (chosenFile.empty())
            return FALSE;
        fileName = chosenFile.c_str();
        return TRUE;
    }
    int nextAnswer()
    {
        int a = answers.front();
        if (answers.size() > 1)
            answers.erase(answers.begin());
        return a;
    }

    std::vector<std::string> boxes;
    std::vector<std::string> captions;
    std::vector<UINT> types;
    std::vector<int> answers; // the last one repeats
    std::string chosenFile;
    std::vector<UINT> promptTitles;         // the string id of each file prompt's title
    std::vector<std::string> promptFilters; // the filter each file prompt was given ("" for none)
    // The documents' class: set before the program starts.
    CRuntimeClass* docClass = RUNTIME_CLASS(CShellTestDoc);

protected:
    CMultiDocTemplate* makeDocTemplate() override
    {
        return new CMultiDocTemplate(IDR_DESIGNTYPE, docClass, RUNTIME_CLASS(CChildFrame),
                                     RUNTIME_CLASS(CZuvoView));
    }
};

// The program's design dialogs answered as the file prompts are: the prompt recorded (its filter
// rows as "text|pattern|...|"), the chosen file with the first type whose pattern holds its
// extension (the first type when none does), or Cancel without a chosen file.
inline int answerDesignDialog(int save, const char* filter, char* path, int size)
{
    CShellTestApp* app = dynamic_cast<CShellTestApp*>(AfxGetApp());
    if (app == NULL)
        return 0;
    app->promptTitles.push_back(save ? AFX_IDS_SAVEFILE : AFX_IDS_OPENFILE);
    std::string rows;
    std::vector<std::string> strings; // text, pattern, text, pattern...
    for (const char* p = filter; *p != 0; p += strlen(p) + 1) {
        rows += std::string(p) + "|";
        strings.push_back(p);
    }
    app->promptFilters.push_back(rows + "|");
    if (app->chosenFile.empty())
        return 0;
    lstrcpynA(path, app->chosenFile.c_str(), size);
    const char* dot = strrchr(app->chosenFile.c_str(), '.');
    for (size_t i = 1; dot != NULL && i < strings.size(); i += 2) {
        std::string pattern = strings[i] + ";";
        for (size_t at = 0; (at = pattern.find(';')) != std::string::npos; pattern.erase(0, at + 1))
            if (lstrcmpiA(pattern.substr(0, at).c_str(), ("*" + std::string(dot)).c_str()) == 0)
                return (int)(i / 2) + 1;
    }
    return 1;
}

class ShellAppTest : public ShellRegistryTest
{
protected:
    CShellTestApp* app = NULL;

    void SetUp() override
    {
        ShellRegistryTest::SetUp();
        // Auto-save copies live in the temporary folder: the scratch folder here.
        SetEnvironmentVariableA("TMP", win().c_str());
        SetEnvironmentVariableA("TEMP", win().c_str());
        CChildFrame::s_bFirstShown = FALSE;
    }
    void TearDown() override
    {
        stopApp();
        ShellRegistryTest::TearDown();
    }

    // Makes the application object (prepared by the caller before InitInstance with prepare).
    CShellTestApp* makeApp()
    {
        stopApp();
        app = new CShellTestApp;
        designDialogSetAnswer(answerDesignDialog);
        static char cmdLine[] = "";
        EXPECT_TRUE(AfxWinInit(GetModuleHandleA(NULL), NULL, cmdLine, SW_SHOW));
        return app;
    }
    // Starts the program; the main frame afterwards, or null.
    CMainFrame* startApp()
    {
        if (app == NULL)
            makeApp();
        if (!app->InitInstance())
            return NULL;
        pumpMessages();
        return (CMainFrame*)app->m_pMainWnd;
    }
    CMainFrame* frame() { return app != NULL ? (CMainFrame*)app->m_pMainWnd : NULL; }
    // Closes the main window as the user does (save prompts answered by the app).
    void closeFrame()
    {
        if (frame() != NULL && frame()->m_hWnd != NULL)
            frame()->SendMessage(WM_CLOSE);
        pumpMessages();
    }
    // Ends the program: the main window destroyed, the shut-down of the application object run.
    void stopApp()
    {
        if (app == NULL)
            return;
        if (app->m_pMainWnd != NULL && app->m_pMainWnd->m_hWnd != NULL)
            app->m_pMainWnd->DestroyWindow();
        pumpMessages();
        app->ExitInstance();
        delete app;
        app = NULL;
        pumpMessages();
    }
    CZuvoDoc* newDocument()
    {
        app->OnFileNew();
        pumpMessages();
        return frame()->GetActiveZuvoDoc();
    }
};

// The program started before each test, with its main frame.
class StartedAppTest : public ShellAppTest
{
protected:
    CMainFrame* main = NULL;

    void SetUp() override
    {
        ShellAppTest::SetUp();
        main = startApp();
        ASSERT_NE(main, nullptr);
    }
};

// The program started with a new design before each test.
class StartedDesignTest : public StartedAppTest
{
protected:
    CZuvoDoc* doc = NULL;

    void SetUp() override
    {
        StartedAppTest::SetUp();
        doc = newDocument();
        ASSERT_NE(doc, nullptr);
    }
};
