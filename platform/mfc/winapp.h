// The application object: start-up, message loop with idle processing, registry profile, recent files,
// command-line parsing and message boxes.
#ifndef ZUVO_MFC_WINAPP_H
#define ZUVO_MFC_WINAPP_H

#include "platform/mfc/wnd.h"

class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;

// The command line, split into the shell command it asks for and its file names.
class CCommandLineInfo : public CObject
{
public:
    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppUnregister,
        FileNothing = -1
    } m_nShellCommand;
    BOOL m_bShowSplash;
    BOOL m_bRunEmbedded;
    BOOL m_bRunAutomated;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

    CCommandLineInfo();
    ~CCommandLineInfo() override {}
    // Called for each argument; a flag ('-' or '/') arrives without its prefix.
    virtual void ParseParam(LPCSTR lpszParam, BOOL bFlag, BOOL bLast);

protected:
    void ParseParamFlag(LPCSTR pszParam);
    void ParseParamNotFlag(LPCSTR pszParam);
    void ParseLast(BOOL bLast);
};

// Most recently used files, kept in the profile section "Recent File List" as "File1".."FileN".
class CRecentFileList
{
public:
    CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDispLen = 40);
    virtual ~CRecentFileList();

    int GetSize() const { return m_nSize; }
    CString& operator[](int nIndex) { return m_arrNames[nIndex]; }
    virtual void Remove(int nIndex);
    // Puts the path first; a path already listed (compared without case) moves up instead.
    virtual void Add(LPCSTR lpszPathName);
    // The menu text of an entry (the file name when the folder is the current one or the path is long).
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();

    int m_nSize;
    CString* m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nMaxDisplayLength;
};

class CWinApp : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR lpszAppName = NULL);
    ~CWinApp() override;

    // Start-up arguments (AfxWinInit)
    HINSTANCE m_hInstance;
    HINSTANCE m_hPrevInstance;
    LPSTR m_lpCmdLine;
    int m_nCmdShow;
    // Names; each is a malloc'd copy the application may free and replace.
    LPCSTR m_pszAppName;
    LPCSTR m_pszRegistryKey;
    LPCSTR m_pszProfileName;
    LPCSTR m_pszExeName;
    LPCSTR m_pszHelpFilePath;

    CWnd* m_pMainWnd;
    CDocManager* m_pDocManager;
    CRecentFileList* m_pRecentFileList;
    MSG m_msgCur;
    int m_nWaitCursorCount;
    HCURSOR m_hcurWaitCursorRestore;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    virtual int Run();
    // Idle work: lCount 0 updates the command user interface of the main window, 1 frees temporary
    // handle objects. Answers whether more idle work is wanted.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    // Every AfxMessageBox comes here: replace it to answer message boxes without showing them.
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    virtual void DoWaitCursor(int nCode); // 1 begin, -1 end, 0 restore

    // Documents
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    virtual void AddToRecentFileList(LPCSTR lpszPathName);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount();
    // Every file dialog comes here (Open, Save As and CFileDialog); replace it to answer without a
    // dialog. The title is the string nIDSTitle, or lpszTitle when given. Open and Save As give a
    // document template, whose filter the dialog shows; a CFileDialog gives its own filter
    // ("name|pattern|...|", null: all files), initial folder and default extension (null: none).
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate, LPCSTR lpszFilter = NULL,
                                  LPCSTR lpszInitialDir = NULL, LPCSTR lpszDefExt = NULL,
                                  LPCSTR lpszTitle = NULL);

    // Registry profile
    void SetRegistryKey(LPCSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    HKEY GetAppRegistryKey();               // caller closes it
    HKEY GetSectionKey(LPCSTR lpszSection); // caller closes it
    UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
    CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = NULL);
    // A null entry deletes the section; a null value deletes the entry.
    BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    BOOL GetProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCSTR lpszSection, LPCSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // Command line
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Resources
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursorA(NULL, lpszCursorName); }
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCSTR lpszIconName) const { return ::LoadIconA(NULL, lpszIconName); }
    // Three-dimensional dialog controls: the system draws them already.
    BOOL Enable3dControls() { return TRUE; }
    BOOL Enable3dControlsStatic() { return TRUE; }

    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnFilePrintSetup();
    afx_msg void OnAppExit();
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()
};

// Shows the wait cursor while the object lives.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    void Restore();
};

// Module whose resources (strings, dialogs, menus) the class library loads.
// Null until the application sets it; then resources come from the program itself.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
// Installs the Win32 sides of the window-free core: files opened by Windows paths (the Wine path
// mapper of platform/pathfile.h) and CString::LoadString reading the strings of the resource
// module. CWinApp's constructor and AfxWinInit call it; calling it again changes nothing.
void AfxWin32Install();

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
LPCSTR AfxGetAppName();
// Sets the start-up arguments of the application object (the program's WinMain calls it).
BOOL AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// InitInstance, then the message loop; the program's WinMain.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// A string of the resource module, or the class library's built-in English text for its own ids.
CString AfxLoadString(UINT nID);
// Replaces %1 (and %2) in the resource string nIDS.
void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2);
// The file name part of a path (without folder), for titles.
CString AfxGetFileTitle(LPCSTR lpszPathName);
// Deletes the temporary handle objects made by FromHandle.
void AfxDeleteTempMaps();

#endif
