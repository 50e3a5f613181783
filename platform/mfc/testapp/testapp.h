// A small MDI application made for the tests of the class library: a main frame with a menu, one
// document template with child frames and scroll views, commands handled at every level of the
// routing chain, a modal and a modeless dialog, and a property sheet.
#ifndef ZUVO_MFC_TESTAPP_TESTAPP_H
#define ZUVO_MFC_TESTAPP_TESTAPP_H

#include "platform/mfc/afxwin.h"
#include "platform/mfc/testapp/testres.h"

// Which levels handle ID_TEST_ROUTE (bits), and the levels that did, in order, separated by blanks.
enum { routeView = 1, routeDoc = 2, routeChild = 4, routeMain = 8, routeApp = 16 };
extern int testRouteLevels;
extern CString testRouteLog;
// The state shown by the update handlers of ID_TEST_ENABLE and ID_TEST_CHECK.
extern BOOL testEnable;
// Called by the update handler of ID_TEST_CHECK before it gives the state, when set: a handler that
// changes bars while they are being updated.
extern void (*testBeforeUpdateCheck)(CCmdUI* pCmdUI);

class CTestDoc : public CDocument
{
    DECLARE_DYNCREATE(CTestDoc)
public:
    CTestDoc();
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;
    CString m_text;
    BOOL m_bChecked;
    afx_msg BOOL OnRoute(UINT nID);
    afx_msg void OnUpdateCheck(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

class CTestView : public CScrollView
{
    DECLARE_DYNCREATE(CTestView)
public:
    CTestView();
    CTestDoc* GetDocument() const { return (CTestDoc*)m_pDocument; }
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    int m_nDraws;
    int m_nPrepares;
    int m_nPagesPrinted;
    afx_msg BOOL OnRoute(UINT nID);
    DECLARE_MESSAGE_MAP()
};

class CChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    afx_msg BOOL OnRoute(UINT nID);
    DECLARE_MESSAGE_MAP()
};

class CTestDialog : public CDialog
{
public:
    explicit CTestDialog(CWnd* pParent = NULL) : CDialog(IDD_TEST_DIALOG, pParent), m_nValue(7) {}
    void DoDataExchange(CDataExchange* pDX) override;
    int m_nValue;
};

class CModelessDialog : public CDialog
{
public:
    CModelessDialog() : m_nCancels(0) {}
    void OnCancel() override;
    int m_nCancels;
};

class CMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;
    CModelessDialog* m_pModeless;
    afx_msg BOOL OnRoute(UINT nID);
    afx_msg void OnUpdateEnable(CCmdUI* pCmdUI);
    afx_msg void OnTestEnable();
    afx_msg void OnTestCheck();
    afx_msg void OnTestDialog();
    afx_msg void OnTestModeless();
    afx_msg void OnTestSheet();
    DECLARE_MESSAGE_MAP()
};

class CTestApp : public CWinApp
{
public:
    CTestApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
    // Message boxes are answered with m_nAnswer and recorded; nothing is shown.
    int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate, LPCSTR lpszFilter, LPCSTR lpszInitialDir,
                          LPCSTR lpszDefExt, LPCSTR lpszTitle) override;
    afx_msg BOOL OnRoute(UINT nID);

    HINSTANCE m_hResources;
    CMultiDocTemplate* m_pTemplate;
    BOOL m_bHeadless; // answer message boxes and file dialogs without showing them
    int m_nAnswer;    // the answer to the next message boxes
    int m_nMessageBoxes;
    CString m_lastPrompt;
    CString m_proposedName; // the name the last file dialog was given
    CString m_chosenName;   // the name the file dialog answers (empty: cancelled)
    // What the last file dialog was asked with (its title as text, from the string id or given).
    CString m_promptTitle, m_promptFilter, m_promptFolder, m_promptExt;
    DWORD m_promptFlags;
    BOOL m_bPromptOpen;
    DECLARE_MESSAGE_MAP()
};

#endif
