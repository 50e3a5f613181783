// The application object.
#include "platform/mfc/afxwin.h"
#include "platform/win32/pathfile_win32.h"

#include <commdlg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Carries the program from start to exit. The application object registers itself when
// constructed; AfxWinMain fills in its handles and names, initialises it and enters the message
// loop, whose end leads to ExitInstance. The free functions reach that object through theApp and
// have fallbacks for when there is none. Document commands are passed to a document manager that
// is created on demand. Integer and string settings go to an INI file until SetRegistryKey is
// called and to the registry after that, so the call belongs before stored settings such as the
// recent file list are read.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace
{

// Set by the CWinApp constructor and cleared by its destructor; not owned. A second application
// object would replace the first here.
CWinApp* theApp = NULL;

// The copy comes from strdup and must be released with free, not delete. NULL stays NULL, which
// lets the name members mean "not set".
char* duplicate(LPCSTR s)
{
    return s != NULL ? strdup(s) : NULL;
}

// Built-in texts of the class library's own strings, used when the resource module lacks them.
struct BuiltinString {
    // AfxLoadString searches these linearly by ID. The %1 and %2 marks are filled in by
    // AfxFormatString1 and AfxFormatString2.
    UINT nID;
    LPCSTR text;
};
const BuiltinString builtinStrings[] = {
    {AFX_IDS_UNTITLED, "Untitled"},
    {AFX_IDS_SAVEFILE, "Save As"},
    {AFX_IDS_SAVEFILECOPY, "Save As"},
    {AFX_IDS_ALLFILTER, "All Files (*.*)"},
    {AFX_IDS_OPENFILE, "Open"},
    {AFX_IDP_INVALID_FILENAME, "Invalid filename."},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "Failed to create empty document."},
    {AFX_IDP_FILE_TOO_LARGE, "The file is too large to open."},
    {AFX_IDP_COMMAND_FAILURE, "Command failed."},
    {AFX_IDP_PARSE_INT, "Please enter an integer."},
    {AFX_IDP_PARSE_REAL, "Please enter a number."},
    {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    {AFX_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2."},
    {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
};

HINSTANCE& resourceHandle()
{
    static HINSTANCE h = NULL;
    return h;
}

int loadResourceString(UINT nID, LPSTR lpBuffer, int nBufferMax)
{
    return ::LoadStringA(AfxGetResourceHandle(), nID, lpBuffer, nBufferMax);
}
} // namespace

HINSTANCE AfxGetResourceHandle()
{
    // NULL means that no separate resource module was set; the executable itself then supplies the
    // resources.
    HINSTANCE h = resourceHandle();
    return h != NULL ? h : GetModuleHandleA(NULL);
}

void AfxSetResourceHandle(HINSTANCE hInstResource)
{
    resourceHandle() = hInstResource;
}

// Runs from the CWinApp constructor and again from AfxWinInit, so what it calls must tolerate
// being repeated. The first run makes string loading available before AfxWinMain starts.
void AfxWin32Install()
{
    pathfileWin32Install();
    AfxSetStringLoader(loadResourceString);
}

CWinApp* AfxGetApp()
{
    return theApp;
}

CWnd* AfxGetMainWnd()
{
    return theApp != NULL ? theApp->GetMainWnd() : NULL;
}

HINSTANCE AfxGetInstanceHandle()
{
    // Before AfxWinInit has stored the handle, the executable's module handle is returned instead.
    if (theApp != NULL && theApp->m_hInstance != NULL)
        return theApp->m_hInstance;
    return ::GetModuleHandleA(NULL);
}

LPCSTR AfxGetAppName()
{
    return theApp != NULL && theApp->m_pszAppName != NULL ? theApp->m_pszAppName : "";
}

CString AfxLoadString(UINT nID)
{
    CString s;
    // A text in the resource module wins over the built-in one, so a program can translate or
    // replace it. For an ID found in neither place, s is returned as the failed load left it.
    if (s.LoadString(nID))
        return s;
    for (const BuiltinString& b : builtinStrings) {
        if (b.nID == nID)
            return CString(b.text);
    }
    return s;
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2)
{
    CString format = AfxLoadString(nIDS);
    // The result is emptied before the arguments are read, so neither argument may point into
    // rString.
    rString = "";
    for (int i = 0; i < format.GetLength(); i++) {
        // "Save changes to %1?" with "a.txt" becomes "Save changes to a.txt?". Inserted text is
        // not scanned again, so a file name containing %2 stays as it is. A lone % or another
        // digit is copied unchanged.
        if (format[i] == '%' && i + 1 < format.GetLength() &&
            (format[i + 1] == '1' || format[i + 1] == '2')) {
            LPCSTR arg = format[i + 1] == '1' ? lpsz1 : lpsz2;
            rString += arg != NULL ? arg : "";
            i++;
        } else {
            rString += format[i];
        }
    }
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1)
{
    // With no second argument, a %2 in the text is replaced by nothing.
    AfxFormatString2(rString, nIDS, lpsz1, NULL);
}

CString AfxGetFileTitle(LPCSTR lpszPathName)
{
    // Returns what follows the last separator, extension included: "C:\docs\a.txt" and "C:a.txt"
    // both give "a.txt". A path ending in a separator gives an empty string. The argument must not
    // be NULL.
    LPCSTR name = lpszPathName;
    for (LPCSTR p = lpszPathName; *p != '\0'; p++) {
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    }
    return CString(name);
}

// Called from OnIdle and from the application's destructor. A pointer to a temporary wrapper
// object must therefore not be kept beyond the handling of the current message.
void AfxDeleteTempMaps()
{
    CWnd::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CMenu::DeleteTempMap();
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    // With an application object, its DoMessageBox chooses the owner window, title and icon.
    // Without one, the box has no owner and an empty title.
    if (theApp != NULL)
        return theApp->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBoxA(NULL, lpszText, "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text = AfxLoadString(nIDPrompt);
    // The value -1 stands for "no help ID given", and the prompt's own ID takes its place.
    if (nIDHelp == (UINT)-1)
        nIDHelp = nIDPrompt;
    return AfxMessageBox(text, nType, nIDHelp);
}

BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    AfxWin32Install();
    CWinApp* pApp = theApp;
    // The application object has to exist by now, normally as a global; without it there is
    // nowhere to store the values.
    if (pApp == NULL)
        return FALSE;
    pApp->m_hInstance = hInstance;
    pApp->m_hPrevInstance = hPrevInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    char path[MAX_PATH];
    DWORD n = ::GetModuleFileNameA(hInstance, path, sizeof path);
    // A path that is too long returns the full buffer size, and the last byte is then overwritten
    // with the terminator. On failure n is 0 and the path becomes empty.
    path[n < sizeof path ? n : sizeof path - 1] = '\0';
    CString title = AfxGetFileTitle(path);
    int dot = title.ReverseFind('.');
    // "C:\apps\Foo.exe" leaves "Foo". A name that begins with its only dot is kept whole, as
    // cutting there would leave nothing.
    if (dot > 0)
        title = title.Left(dot);
    // Names that are already set are kept, so a constructor argument takes precedence. Otherwise
    // the application name comes from the AFX_IDS_APP_TITLE string, then from the executable's
    // name.
    if (pApp->m_pszExeName == NULL)
        pApp->m_pszExeName = duplicate(title);
    if (pApp->m_pszAppName == NULL) {
        CString name;
        pApp->m_pszAppName = duplicate(name.LoadString(AFX_IDS_APP_TITLE) ? (LPCSTR)name : (LPCSTR)title);
    }
    // For "Foo" this gives "Foo.INI", the file used for settings unless SetRegistryKey switches to
    // the registry.
    if (pApp->m_pszProfileName == NULL)
        pApp->m_pszProfileName = duplicate(title + ".INI");
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL || !AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
        return -1;
    AfxPlaceDialogs();
    // InitInstance is not called if InitApplication fails. After either failure the message loop
    // is skipped, a main window created so far is destroyed, and ExitInstance still supplies the
    // exit code.
    if (!pApp->InitApplication() || !pApp->InitInstance()) {
        if (pApp->m_pMainWnd != NULL)
            pApp->m_pMainWnd->DestroyWindow();
        return pApp->ExitInstance();
    }
    return pApp->Run();
}

// ---------------------------------------------------------------------------------------------------------
// CWinApp

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_hInstance(NULL), m_hPrevInstance(NULL), m_lpCmdLine(NULL), m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(duplicate(lpszAppName)), m_pszRegistryKey(NULL), m_pszProfileName(NULL),
      m_pszExeName(NULL), m_pszHelpFilePath(NULL), m_pMainWnd(NULL), m_pDocManager(NULL),
      m_pRecentFileList(NULL), m_nWaitCursorCount(0), m_hcurWaitCursorRestore(NULL)
{
    // ExitInstance returns m_msgCur.wParam, so clearing the message gives exit code 0 when the
    // program ends before the loop has fetched one.
    memset(&m_msgCur, 0, sizeof m_msgCur);
    theApp = this;
    AfxWin32Install();
}

CWinApp::~CWinApp()
{
    // These go first, while theApp is still set, so their cleanup can still reach the application
    // through AfxGetApp.
    delete m_pDocManager;
    delete m_pRecentFileList;
    // The names were made by duplicate. Code that assigns one of these members itself must also
    // use memory from strdup or malloc.
    free((void*)m_pszAppName);
    free((void*)m_pszRegistryKey);
    free((void*)m_pszProfileName);
    free((void*)m_pszExeName);
    free((void*)m_pszHelpFilePath);
    if (theApp == this)
        theApp = NULL;
    AfxDeleteTempMaps();
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    // An override should call this base version, or the recent file list is not saved. After a
    // normal run m_msgCur holds WM_QUIT, whose wParam is the code given to PostQuitMessage.
    SaveStdProfileSettings();
    return (int)m_msgCur.wParam;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg)
{
    // Mouse moves without movement and the caret blink do not restart idle processing.
    static POINT ptCursorLast = {-1, -1};
    // Windows can send a move with an unchanged position, for instance when a window appears under
    // the cursor. Counting those would repeat the idle work for no reason. The last position is
    // remembered across calls.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        if (pMsg->pt.x == ptCursorLast.x && pMsg->pt.y == ptCursorLast.y)
            return FALSE;
        ptCursorLast = pMsg->pt;
        return TRUE;
    }
    // Painting does not count as activity: idle updates may cause repaints, which would otherwise
    // start another idle round.
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

BOOL CWinApp::PumpMessage()
{
    // GetMessageA returns 0 for WM_QUIT, and the FALSE result makes Run leave its loop.
    if (!::GetMessageA(&m_msgCur, NULL, 0, 0))
        return FALSE;
    // A message taken here goes no further, so a key used as an accelerator does not also arrive
    // as typed text.
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

int CWinApp::Run()
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // Idle work is done in steps while the queue is empty. With the base OnIdle, step 0 asks
        // for more and step 1 ends it; PumpMessage then waits for the next message. Peeking does
        // not remove anything, so that message is still there to be fetched.
        while (bIdle && !::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++))
                bIdle = FALSE;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            // Checked after dispatching, so the idle work sees the effect of the message. Counting
            // restarts at 0, the step that refreshes the command states.
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, NULL, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    // The first step updates toolbars and other command-driven controls, and is skipped while the
    // main window is hidden. An override should call this version and combine the results, so that
    // the second step also runs.
    if (lCount <= 0) {
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMainWnd->IsWindowVisible()) {
            pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        return TRUE;
    }
    // Wrappers are cleared a step later than the updates, which may create some themselves.
    if (lCount == 1)
        AfxDeleteTempMaps();
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    // From the message's window up to the main window, each window object may take the message.
    HWND hWndStop = m_pMainWnd != NULL ? m_pMainWnd->m_hWnd : NULL;
    // Windows without a C++ object are passed over and the search goes on with their parent. The
    // main window is asked as part of the walk and ends it, so it does not see the message twice.
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            return FALSE;
    }
    // Reached when the walk did not meet the main window, as for a message without a window or
    // from a separate top-level window.
    if (m_pMainWnd != NULL && m_pMainWnd->m_hWnd != NULL && m_pMainWnd->PreTranslateMessage(pMsg))
        return TRUE;
    return FALSE;
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    (void)nIDPrompt;
    HWND hWndOwner = NULL;
    // Using the last active popup as owner puts the box in front of an open dialog instead of
    // behind it.
    if (m_pMainWnd != NULL && m_pMainWnd->m_hWnd != NULL)
        hWndOwner = ::GetLastActivePopup(m_pMainWnd->m_hWnd);
    // An icon chosen by the caller is kept. Otherwise boxes with OK get an exclamation mark and
    // yes/no questions a question mark; MB_YESNO alone thus becomes MB_YESNO with MB_ICONQUESTION.
    // The retry types stay without one.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        case MB_ABORTRETRYIGNORE:
        case MB_RETRYCANCEL:
            break;
        }
    }
    return ::MessageBoxA(hWndOwner, lpszPrompt, AfxGetAppName(), nType);
}

void CWinApp::DoWaitCursor(int nCode)
{
    // The count allows nesting. Two nested +1 calls give 1 and 2, and the cursor saved at 1 is
    // kept at 2; the first -1 leaves the hourglass on, the second reaches 0 and restores the saved
    // cursor. Code 0 changes no count and just shows the hourglass again if one is due. Surplus -1
    // calls stop at 0.
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount < 0)
        m_nWaitCursorCount = 0;
    if (m_nWaitCursorCount > 0) {
        HCURSOR hcurPrev = ::SetCursor(::LoadCursorA(NULL, (LPCSTR)IDC_WAIT));
        // Saving at a deeper level would store the hourglass itself as the cursor to restore.
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = hcurPrev;
    } else if (nCode != 0) {
        ::SetCursor(m_hcurWaitCursorRestore);
    }
}

// Documents

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // A program without document templates never gets a manager this way, which is why most of the
    // methods below accept a NULL one.
    if (m_pDocManager == NULL)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager != NULL ? m_pDocManager->GetFirstDocTemplatePosition() : NULL;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    // There is no NULL test here: call it with a position from GetFirstDocTemplatePosition that is
    // not NULL, which implies that a manager exists.
    return m_pDocManager->GetNextDocTemplate(pos);
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    return m_pDocManager != NULL ? m_pDocManager->OpenDocumentFile(lpszFileName) : NULL;
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    if (m_pRecentFileList != NULL)
        m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified()
{
    // Without a manager there are no documents to save, so the answer is that closing may go on.
    return m_pDocManager == NULL || m_pDocManager->SaveAllModified();
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager != NULL)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount()
{
    return m_pDocManager != NULL ? m_pDocManager->GetOpenDocumentCount() : 0;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate, LPCSTR lpszFilter, LPCSTR lpszInitialDir,
                               LPCSTR lpszDefExt, LPCSTR lpszTitle)
{
    // The local manager lets a program without templates use the file dialog too. It is gone on
    // return; the chosen name leaves through fileName.
    CDocManager manager;
    return (m_pDocManager != NULL ? m_pDocManager : &manager)
        ->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate, lpszFilter,
                           lpszInitialDir, lpszDefExt, lpszTitle);
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnFilePrintSetup()
{
    PRINTDLGA pd;
    memset(&pd, 0, sizeof pd);
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = m_pMainWnd != NULL ? m_pMainWnd->m_hWnd : NULL;
    pd.Flags = PD_PRINTSETUP;
    if (::PrintDlgA(&pd)) {
        // The dialog allocates both blocks and the caller has to free them.
        if (pd.hDevMode)
            ::GlobalFree(pd.hDevMode);
        if (pd.hDevNames)
            ::GlobalFree(pd.hDevNames);
    }
}

void CWinApp::OnAppExit()
{
    // Sending WM_CLOSE takes the same route as closing the main window by hand, so its close
    // handler can still ask about unsaved work.
    if (m_pMainWnd != NULL)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (m_pRecentFileList == NULL)
        return FALSE;
    int nIndex = (int)(nID - ID_FILE_MRU_FILE1);
    // FALSE reports the command as not handled, for an index outside the list or an empty slot.
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty())
        return FALSE;
    // The path is copied because opening a document may reorder the list while the name is still
    // in use.
    CString path = (*m_pRecentFileList)[nIndex];
    // A file that cannot be opened is dropped from the list. The command still counts as handled.
    if (OpenDocumentFile(path) == NULL)
        m_pRecentFileList->Remove(nIndex);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList == NULL)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}

// Registry profile

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    // From here on m_pszProfileName is a registry key name rather than a file name, so "Foo.INI"
    // is replaced by the application name. Call this after AfxWinInit has set that name, for
    // example in InitInstance; earlier it could still be NULL and the key name empty.
    free((void*)m_pszRegistryKey);
    m_pszRegistryKey = duplicate(lpszRegistryKey);
    free((void*)m_pszProfileName);
    m_pszProfileName = duplicate(m_pszAppName != NULL ? m_pszAppName : "");
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    SetRegistryKey(AfxLoadString(nIDRegistryKey));
}

HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == NULL || m_pszProfileName == NULL)
        return NULL;
    // The key is created if missing, as "Software\", the registry key, "\" and the profile name
    // under the current user. The caller must close the returned handle.
    CString path = CString("Software\\") + m_pszRegistryKey + "\\" + m_pszProfileName;
    HKEY hKey = NULL;
    DWORD dw;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                          NULL, &hKey, &dw) != ERROR_SUCCESS)
        return NULL;
    return hKey;
}

HKEY CWinApp::GetSectionKey(LPCSTR lpszSection)
{
    // Opens the section below the application key and creates it when absent, even for a read. The
    // application key can be closed at once, since the section handle is independent of it. On
    // failure hKey is still NULL; otherwise the caller closes it.
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == NULL)
        return NULL;
    HKEY hKey = NULL;
    DWORD dw;
    ::RegCreateKeyExA(hAppKey, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL,
                      &hKey, &dw);
    ::RegCloseKey(hAppKey);
    return hKey;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    if (m_pszRegistryKey == NULL)
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return (UINT)nDefault;
    DWORD dwValue = 0, dwType = 0, dwCount = sizeof(DWORD);
    LONG lResult = ::RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, (LPBYTE)&dwValue, &dwCount);
    ::RegCloseKey(hKey);
    // The default is returned for a missing entry and for one of another type. A value longer than
    // four bytes makes the query fail and has the same result.
    return lResult == ERROR_SUCCESS && dwType == REG_DWORD ? (UINT)dwValue : (UINT)nDefault;
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey == NULL) {
        // The longest int, "-2147483648", takes 11 characters and the terminator, so 16 bytes are
        // enough.
        char text[16];
        snprintf(text, sizeof text, "%d", nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, text, m_pszProfileName);
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return FALSE;
    DWORD dwValue = (DWORD)nValue;
    LONG lResult = ::RegSetValueExA(hKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof dwValue);
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    if (lpszDefault == NULL)
        lpszDefault = "";
    if (m_pszRegistryKey == NULL) {
        // A string read from the INI file is limited to 4095 characters plus the terminator. The
        // registry branch below sizes its buffer from the value.
        char buffer[4096];
        ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault, buffer, sizeof buffer,
                                   m_pszProfileName);
        return CString(buffer);
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return CString(lpszDefault);
    CString value(lpszDefault);
    DWORD dwType = 0, dwCount = 0;
    // The first query fetches type and size, the second the data. If either fails or the type is
    // not REG_SZ, value keeps the default.
    if (::RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, NULL, &dwCount) == ERROR_SUCCESS &&
        dwType == REG_SZ) {
        CString read;
        // One byte more than the stored size, because registry strings need not end in a zero. If
        // the value has its own terminator, ReleaseBuffer stops there and the added one does no
        // harm.
        LPSTR buffer = read.GetBuffer((int)dwCount + 1);
        if (::RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, (LPBYTE)buffer, &dwCount) == ERROR_SUCCESS) {
            buffer[dwCount] = '\0';
            read.ReleaseBuffer();
            value = read;
        } else {
            // The buffer has to be released on this path as well, with length 0 because its
            // contents are not valid.
            read.ReleaseBuffer(0);
        }
    }
    ::RegCloseKey(hKey);
    return value;
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (m_pszRegistryKey == NULL)
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    LONG lResult;
    // NULL arguments delete, as with the INI function: no entry removes the whole section, no
    // value removes that entry. CRecentFileList::WriteList relies on the first form.
    if (lpszEntry == NULL) {
        HKEY hAppKey = GetAppRegistryKey();
        if (hAppKey == NULL)
            return FALSE;
        lResult = ::RegDeleteKeyA(hAppKey, lpszSection);
        ::RegCloseKey(hAppKey);
        // A section that does not exist counts as deleted, so clearing it twice succeeds both
        // times.
        return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
    }
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return FALSE;
    if (lpszValue == NULL)
        lResult = ::RegDeleteValueA(hKey, lpszEntry);
    else
        lResult = ::RegSetValueExA(hKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue,
                                   (DWORD)strlen(lpszValue) + 1);
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    *ppData = NULL;
    *pBytes = 0;
    // Binary data has no INI form: without a registry key this yields NULL and the result is
    // FALSE. Both outputs are reset beforehand, so after a failure the caller has nothing to free.
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return FALSE;
    DWORD dwType = 0, dwCount = 0;
    BOOL bOk = FALSE;
    // On success the caller owns the block and releases it with delete[]. An empty value still
    // gets a block of one byte, so the pointer is not NULL while *pBytes is 0.
    if (::RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, NULL, &dwCount) == ERROR_SUCCESS &&
        dwType == REG_BINARY) {
        *ppData = new BYTE[dwCount ? dwCount : 1];
        if (::RegQueryValueExA(hKey, lpszEntry, NULL, &dwType, *ppData, &dwCount) == ERROR_SUCCESS) {
            *pBytes = dwCount;
            bOk = TRUE;
        } else {
            delete[] * ppData;
            *ppData = NULL;
        }
    }
    ::RegCloseKey(hKey);
    return bOk;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    // Registry only, like GetProfileBinary; without a registry key nothing is written and the
    // result is FALSE.
    HKEY hKey = GetSectionKey(lpszSection);
    if (hKey == NULL)
        return FALSE;
    LONG lResult = ::RegSetValueExA(hKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
    ::RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // The list is limited to 16 files, and 0 turns it off. Calling this again discards the present
    // list without saving it.
    if (nMaxMRU > 16)
        nMaxMRU = 16;
    delete m_pRecentFileList;
    m_pRecentFileList = NULL;
    if (nMaxMRU != 0) {
        // Entries are named File1, File2 and so on. The start number 0 makes the menu numbering
        // begin at 1.
        m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", (int)nMaxMRU);
        m_pRecentFileList->ReadList();
    }
}

void CWinApp::SaveStdProfileSettings()
{
    // ExitInstance calls this, so changes to the list reach the profile at exit, not when a file
    // is added.
    if (m_pRecentFileList != NULL)
        m_pRecentFileList->WriteList();
}

// Command line

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // Arguments are separated by blanks; double quotes group blanks into one argument.
    LPCSTR p = m_lpCmdLine != NULL ? m_lpCmdLine : "";
    // At most 64 arguments are kept; what follows is ignored, and the 64th then counts as the
    // last.
    CString args[64];
    int nArgs = 0;
    while (*p != '\0' && nArgs < 64) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p == '\0')
            break;
        CString arg;
        BOOL bQuoted = FALSE;
        // Quotes are dropped and only switch the grouping, so a"b c"d becomes the single argument
        // ab cd. An empty pair of quotes gives an empty argument.
        while (*p != '\0' && (bQuoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '"')
                bQuoted = !bQuoted;
            else
                arg += *p;
            p++;
        }
        args[nArgs++] = arg;
    }
    for (int i = 0; i < nArgs; i++) {
        LPCSTR pszParam = args[i];
        BOOL bFlag = FALSE;
        BOOL bLast = i == nArgs - 1;
        // The line /p "My File.txt" leads to ParseParam("p", TRUE, FALSE) and then ParseParam("My
        // File.txt", FALSE, TRUE). The sign is tested after the quotes are gone, so a quoted
        // argument starting with - or / is a flag too.
        if (pszParam[0] == '-' || pszParam[0] == '/') {
            bFlag = TRUE;
            ++pszParam;
        }
        rCmdInfo.ParseParam(pszParam, bFlag, bLast);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        // OnFileNew returns nothing, so the existence of a main window is taken as the sign of
        // success.
        return m_pMainWnd != NULL;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != NULL;
    case CCommandLineInfo::AppUnregister:
        return FALSE;
    default:
        return TRUE;
    }
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    // The resource module is asked first and the program's own module second, so resources missing
    // from a separate resource module are still found.
    HCURSOR h = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    return h != NULL ? h : ::LoadCursorA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(nIDResource));
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    // Uses the same order of modules as LoadCursor.
    HICON h = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    return h != NULL ? h : ::LoadIconA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(nIDResource));
}

// ---------------------------------------------------------------------------------------------------------
// CCommandLineInfo

CCommandLineInfo::CCommandLineInfo()
    : m_nShellCommand(FileNew), m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE)
{
}

void CCommandLineInfo::ParseParam(LPCSTR lpszParam, BOOL bFlag, BOOL bLast)
{
    // ParseLast runs after each argument but acts on the last one. An override that handles a flag
    // itself still has to let ParseLast run.
    if (bFlag)
        ParseParamFlag(lpszParam);
    else
        ParseParamNotFlag(lpszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(LPCSTR pszParam)
{
    // Case does not matter and the leading sign is already removed. A flag not listed here is
    // ignored.
    if (lstrcmpiA(pszParam, "pt") == 0)
        m_nShellCommand = FilePrintTo;
    else if (lstrcmpiA(pszParam, "p") == 0)
        m_nShellCommand = FilePrint;
    else if (lstrcmpiA(pszParam, "Unregister") == 0 || lstrcmpiA(pszParam, "Unregserver") == 0)
        m_nShellCommand = AppUnregister;
    else if (lstrcmpiA(pszParam, "dde") == 0)
        m_nShellCommand = FileDDE;
    else if (lstrcmpiA(pszParam, "Embedding") == 0) {
        m_bShowSplash = FALSE;
        m_bRunEmbedded = TRUE;
    } else if (lstrcmpiA(pszParam, "Automation") == 0) {
        m_bShowSplash = FALSE;
        m_bRunAutomated = TRUE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(LPCSTR pszParam)
{
    // The first plain argument is the file. With /pt in front, the next three are printer, driver
    // and port, in that order; each goes to the first field still empty. Without /pt having come
    // earlier, further arguments are ignored.
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    // The decision waits for the last argument because a flag may follow the file: "a.txt /p" must
    // end as FilePrint, not FileOpen. With no arguments this is not reached, and FileNew remains.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

// ---------------------------------------------------------------------------------------------------------
// CRecentFileList

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nSize(nSize), m_arrNames(new CString[nSize]), m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat), m_nStart(nStart), m_nMaxDisplayLength(nMaxDispLen)
{
}

CRecentFileList::~CRecentFileList()
{
    delete[] m_arrNames;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_nSize)
        return;
    // Later names move up and the last slot empties: A, B, C without A becomes B, C, empty. Names
    // thus stay without gaps, which UpdateMenu depends on when it stops at the first empty one.
    for (int i = nIndex; i < m_nSize - 1; i++)
        m_arrNames[i] = m_arrNames[i + 1];
    m_arrNames[m_nSize - 1].Empty();
}

void CRecentFileList::Add(LPCSTR lpszPathName)
{
    if (lpszPathName == NULL || *lpszPathName == '\0' || m_nSize <= 0)
        return;
    // A relative path is stored in full.
    char full[MAX_PATH];
    LPSTR filePart = NULL;
    // If the full path does not fit, the call returns the size needed or 0, and the name is stored
    // as given.
    DWORD n = ::GetFullPathNameA(lpszPathName, sizeof full, full, &filePart);
    CString path = (n > 0 && n < sizeof full) ? CString(full) : CString(lpszPathName);
    int iMRU;
    // A known file moves to the front: adding C to A, B, C, D stops at index 2 and gives C, A, B,
    // D. A new file E runs to the last index and gives E, A, B, C, losing D. The last slot needs
    // no comparison, since it is overwritten either way.
    for (iMRU = 0; iMRU < m_nSize - 1; iMRU++) {
        if (path.CompareNoCase(m_arrNames[iMRU]) == 0)
            break;
    }
    for (; iMRU > 0; iMRU--)
        m_arrNames[iMRU] = m_arrNames[iMRU - 1];
    m_arrNames[0] = path;
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const
{
    (void)bAtLeastName;
    if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[nIndex].IsEmpty())
        return FALSE;
    const CString& path = m_arrNames[nIndex];
    // A file directly in the current directory is shown by name alone: with "C:\docs",
    // "C:\docs\a.txt" becomes "a.txt". "C:\docs\sub\b.txt" has a further backslash and is shown in
    // full, or as "b.txt" if longer than m_nMaxDisplayLength. The length test comes first so that
    // the index stays inside the string.
    if (lpszCurDir != NULL && nCurDir > 0 && path.GetLength() > nCurDir &&
        strncasecmp(path, lpszCurDir, nCurDir) == 0 && strchr((LPCSTR)path + nCurDir + 1, '\\') == NULL)
        strName = (LPCSTR)path + nCurDir + (path[nCurDir] == '\\' ? 1 : 0);
    else if (path.GetLength() > m_nMaxDisplayLength)
        strName = AfxGetFileTitle(path);
    else
        strName = path;
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    // With no files the existing menu item stays as a greyed placeholder.
    if (m_arrNames[0].IsEmpty()) {
        pCmdUI->Enable(FALSE);
        return;
    }
    // The test before a chosen entry runs (no menu) finds it enabled.
    if (pMenu == NULL)
        return;
    // Replace the items from the first entry's position with one item per listed file.
    for (int iMRU = 0; iMRU < m_nSize; iMRU++)
        pMenu->DeleteMenu(pCmdUI->m_nID + iMRU, MF_BYCOMMAND);
    char curDir[MAX_PATH];
    // If the directory cannot be read, the length is 0 and GetDisplayName skips the shortening.
    int nCurDir = (int)::GetCurrentDirectoryA(sizeof curDir, curDir);
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString name;
        if (!GetDisplayName(name, iMRU, curDir, nCurDir))
            break;
        CString text;
        // The digit is the menu shortcut and repeats after ten: the tenth file gets &0, the
        // eleventh &1.
        text.Format("&%d %s", (iMRU + 1 + (int)m_nStart) % 10, (LPCSTR)name);
        pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, text);
    }
    // After the loop the index is one past the last inserted item, so it is moved back onto it.
    // The item count has changed as well and is read again.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = pMenu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList()
{
    CWinApp* pApp = AfxGetApp();
    // Slots without a stored entry become empty. The application object must exist, as its profile
    // functions do the reading.
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        CString entry;
        entry.Format(m_strEntryFormat, iMRU + 1);
        m_arrNames[iMRU] = pApp->GetProfileString(m_strSectionName, entry, "");
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* pApp = AfxGetApp();
    // The section is written anew, so entries removed from the list disappear from the profile.
    pApp->WriteProfileString(m_strSectionName, NULL, NULL);
    for (int iMRU = 0; iMRU < m_nSize; iMRU++) {
        // Empty slots leave no entry behind, and the others keep the number of their slot,
        // matching what ReadList looks up.
        if (m_arrNames[iMRU].IsEmpty())
            continue;
        CString entry;
        entry.Format(m_strEntryFormat, iMRU + 1);
        pApp->WriteProfileString(m_strSectionName, entry, m_arrNames[iMRU]);
    }
}

// ---------------------------------------------------------------------------------------------------------
// CWaitCursor

CWaitCursor::CWaitCursor()
{
    // Constructor and destructor form a pair, so the hourglass lasts as long as the object's
    // scope, including an early return. Nested objects are handled by the count in DoWaitCursor.
    if (AfxGetApp() != NULL)
        AfxGetApp()->DoWaitCursor(1);
}

CWaitCursor::~CWaitCursor()
{
    if (AfxGetApp() != NULL)
        AfxGetApp()->DoWaitCursor(-1);
}

void CWaitCursor::Restore()
{
    // Shows the hourglass again after something else, such as a message box, has changed the
    // cursor; the nesting count stays the same.
    if (AfxGetApp() != NULL)
        AfxGetApp()->DoWaitCursor(0);
}
