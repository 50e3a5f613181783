// The test application's classes.
#include "platform/mfc/testapp/testapp.h"
#include "platform/mfc/testapp/sheet.h"

// Puts a document, a view, frames and an application on the framework's command chain, with a
// record of what each did. ID_TEST_ROUTE reaches a handler at each of five levels, and they share
// route(), which consults testRouteLevels and appends to testRouteLog. Both are globals, so a
// caller sets the mask and clears the log before sending a command. InitInstance builds the
// template and main frame, whose commands open the dialogs and the sheet. In headless mode the
// application answers message boxes and file prompts from its members and keeps what was asked.
int testRouteLevels = routeView | routeDoc | routeChild | routeMain | routeApp;
CString testRouteLog;
BOOL testEnable = TRUE;
void (*testBeforeUpdateCheck)(CCmdUI* pCmdUI) = NULL;

// The result goes back through ON_COMMAND_EX, where FALSE passes the command on to the next level
// and TRUE ends the routing. With testRouteLevels at 18 (routeDoc | routeApp) the view declines,
// the document logs "doc", and the application is not reached.
static BOOL route(int level, LPCSTR name)
{
    if (!(testRouteLevels & level))
        return FALSE;
    if (!testRouteLog.IsEmpty())
        testRouteLog += " ";
    testRouteLog += name;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------------------
// Document and view

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
ON_UPDATE_COMMAND_UI(ID_TEST_CHECK, OnUpdateCheck)
END_MESSAGE_MAP()

CTestDoc::CTestDoc() : m_bChecked(FALSE) {}

BOOL CTestDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    m_text = "new";
    return TRUE;
}

void CTestDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << m_text;
    else
        ar >> m_text;
}

BOOL CTestDoc::OnRoute(UINT)
{
    return route(routeDoc, "doc");
}

void CTestDoc::OnUpdateCheck(CCmdUI* pCmdUI)
{
    // pCmdUI is used again after the hook returns, so the hook must leave it usable.
    if (testBeforeUpdateCheck != NULL)
        testBeforeUpdateCheck(pCmdUI);
    pCmdUI->SetCheck(m_bChecked);
}

IMPLEMENT_DYNCREATE(CTestView, CScrollView)

BEGIN_MESSAGE_MAP(CTestView, CScrollView)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
END_MESSAGE_MAP()

CTestView::CTestView() : m_nDraws(0), m_nPrepares(0), m_nPagesPrinted(0) {}

BOOL CTestView::OnPreparePrinting(CPrintInfo* pInfo)
{
    m_nPrepares++;
    // The page range has to be set before DoPreparePrinting, which works from it when it sets up
    // the print job.
    pInfo->SetMaxPage(1);
    return DoPreparePrinting(pInfo);
}

void CTestView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    m_nPagesPrinted++;
    CScrollView::OnPrint(pDC, pInfo);
}

void CTestView::OnInitialUpdate()
{
    // The scroll view needs its mapping mode and extent before it prepares a device context, so
    // they are set ahead of the first update.
    SetScrollSizes(MM_TEXT, CSize(2000, 1500));
    CScrollView::OnInitialUpdate();
}

void CTestView::OnDraw(CDC* pDC)
{
    m_nDraws++;
    CBrush brush(RGB(40, 120, 200));
    CPen pen(PS_SOLID, 3, RGB(200, 40, 40));
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->Rectangle(20, 20, 220, 120);
    pDC->Ellipse(240, 20, 400, 120);
    // The old pen and brush go back first because the local ones are destroyed on return and must
    // not still be selected in the device context.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
    CString text = GetDocument() != NULL ? GetDocument()->GetTitle() : CString("?");
    pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(20, 140, text);
}

BOOL CTestView::OnRoute(UINT)
{
    return route(routeView, "view");
}

// ---------------------------------------------------------------------------------------------------------
// Frames

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
END_MESSAGE_MAP()

BOOL CChildFrame::OnRoute(UINT)
{
    return route(routeChild, "child");
}

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
ON_COMMAND(ID_TEST_ENABLE, OnTestEnable)
ON_UPDATE_COMMAND_UI(ID_TEST_ENABLE, OnUpdateEnable)
ON_COMMAND(ID_TEST_CHECK, OnTestCheck)
ON_COMMAND(ID_TEST_DIALOG, OnTestDialog)
ON_COMMAND(ID_TEST_MODELESS, OnTestModeless)
ON_COMMAND(ID_TEST_SHEET, OnTestSheet)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_pModeless(NULL) {}

CMainFrame::~CMainFrame()
{
    delete m_pModeless;
}

BOOL CMainFrame::OnRoute(UINT)
{
    return route(routeMain, "main");
}

void CMainFrame::OnUpdateEnable(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(testEnable);
}

void CMainFrame::OnTestEnable()
{
    testRouteLog = "enable";
}

void CMainFrame::OnTestCheck()
{
    // With no child window open there is no document, and the command does nothing. The cast
    // relies on the template making CTestDoc documents.
    CMDIChildWnd* pChild = MDIGetActive();
    CTestDoc* pDoc = pChild != NULL ? (CTestDoc*)pChild->GetActiveDocument() : NULL;
    if (pDoc != NULL)
        pDoc->m_bChecked = !pDoc->m_bChecked;
}

void CMainFrame::OnTestDialog()
{
    CTestDialog dlg(this);
    dlg.DoModal();
}

void CMainFrame::OnTestModeless()
{
    // The dialog is created on first use and shown again later, since cancelling only hides it.
    // The frame owns it and deletes it in its destructor.
    if (m_pModeless == NULL) {
        m_pModeless = new CModelessDialog;
        m_pModeless->Create(IDD_TEST_MODELESS, this);
    }
    m_pModeless->ShowWindow(SW_SHOW);
}

void CMainFrame::OnTestSheet()
{
    // The sheet keeps pointers to these pages, so they must outlive DoModal; declared before it,
    // they are also destroyed after it. Caption id 0 makes the third page take its title from its
    // dialog template.
    CTestPage page1(IDD_TEST_PAGE1, IDS_PAGE1), page2(IDD_TEST_PAGE2, IDS_PAGE2), page3(IDD_TEST_PAGE3, 0);
    CTestSheet sheet;
    sheet.EnableStackedTabs(FALSE);
    sheet.AddPage(&page1);
    sheet.AddPage(&page2);
    sheet.AddPage(&page3);
    sheet.DoModal();
}

void CTestDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEST_VALUE, m_nValue);
    // The range check must directly follow the exchange of the same control, because a failure
    // puts the focus back on the control exchanged last. On saving, 1000 passes and 1001 is
    // refused.
    DDV_MinMaxInt(pDX, m_nValue, 0, 1000);
}

void CModelessDialog::OnCancel()
{
    m_nCancels++;
    ShowWindow(SW_HIDE);
}

// ---------------------------------------------------------------------------------------------------------
// Application

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND_EX(ID_TEST_ROUTE, OnRoute)
END_MESSAGE_MAP()

CTestApp::CTestApp()
    : m_hResources(NULL), m_pTemplate(NULL), m_bHeadless(TRUE), m_nAnswer(IDNO), m_nMessageBoxes(0),
      m_promptFlags(0), m_bPromptOpen(FALSE)
{
}

BOOL CTestApp::InitInstance()
{
    // Resources come from the resource library beside the program.
    m_hResources = ::LoadLibraryA("MfcTestRes.dll");
    // This comes before the template and LoadFrame, which look up their menus and strings through
    // the resource handle.
    if (m_hResources != NULL)
        AfxSetResourceHandle(m_hResources);
    // The key must be set before the next call, which reads the recent file list (four entries)
    // from under it.
    SetRegistryKey("ZuvoMfcTest");
    LoadStdProfileSettings(4);
    m_pTemplate = new CMultiDocTemplate(IDR_TESTTYPE, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CChildFrame),
                                        RUNTIME_CLASS(CTestView));
    AddDocTemplate(m_pTemplate);
    CMainFrame* pMainFrame = new CMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME))
        return FALSE;
    m_pMainWnd = pMainFrame;
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    pMainFrame->ShowWindow(m_nCmdShow);
    pMainFrame->UpdateWindow();
    return TRUE;
}

int CTestApp::ExitInstance()
{
    int nResult = CWinApp::ExitInstance();
    // The handle is cleared before the library is freed, so that no resource lookup goes to an
    // unloaded module.
    AfxSetResourceHandle(NULL);
    if (m_hResources != NULL)
        ::FreeLibrary(m_hResources);
    m_hResources = NULL;
    return nResult;
}

int CTestApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    if (!m_bHeadless)
        return CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
    m_nMessageBoxes++;
    m_lastPrompt = lpszPrompt;
    return m_nAnswer;
}

BOOL CTestApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate, LPCSTR lpszFilter, LPCSTR lpszInitialDir,
                                LPCSTR lpszDefExt, LPCSTR lpszTitle)
{
    if (!m_bHeadless)
        return CWinApp::DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate, lpszFilter,
                                         lpszInitialDir, lpszDefExt, lpszTitle);
    // The request is recorded before the answer is chosen, so a cancelled prompt leaves its
    // details too. On cancel fileName stays as it was given.
    m_proposedName = fileName;
    m_promptTitle = lpszTitle != NULL ? CString(lpszTitle) : AfxLoadString(nIDSTitle);
    m_promptFilter = lpszFilter;
    m_promptFolder = lpszInitialDir;
    m_promptExt = lpszDefExt;
    m_promptFlags = lFlags;
    m_bPromptOpen = bOpenFileDialog;
    if (m_chosenName.IsEmpty())
        return FALSE;
    fileName = m_chosenName;
    return TRUE;
}

BOOL CTestApp::OnRoute(UINT)
{
    return route(routeApp, "app");
}
