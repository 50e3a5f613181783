// The application object: start-up and shut-down.
#include "Zuvo/zuvoapp.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/frame/childfrm.h"
#include "Zuvo/frame/mainfrm.h"
#include "Zuvo/frame/panellayout.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/datafolders.h"
#include "Zuvo/services/debuglog.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/helpers.h"
#include "commands/cmdtools.h"
#include "editors/editortools.h"
#include "editors/pattern/patload.h"
#include "files/convelement.h"
#include "files/designfile.h"
#include "files/oldbody.h"
#include "files/oldobjects.h"
#include "interfacetool/filedialogs/designfiledialog.h"
#include "interfacetool/filedialogs/previewcache.h"
#include "interfacetool/fontlibops.h"
#include "lettering/fontlib.h"
#include "lettering/fontlist.h"
#include "letteringtool/letteringtools.h"
#include "library/glyph.h"
#include "library/libcurrent.h"
#include "library/toolkit/win32/toolkitexit.h"
#include "stitchtool/stitchtools.h"

#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const char kInstanceMappingName[] = "ZuvoSharedFileMappingName";
const char kSecondInstanceText[] =
    "A Previous Application Instance Already Running, \r\nPlease Close It And Try Again!";
const char kRecoverText[] = "Recover temporary saved files since last system crashed?";
const char kDamagedCopyExtension[] = ".damaged-autosave";

namespace
{

const char kAutoSaveExtension[] = ".~tql";
const char kDesignExtension[] = ".dud";

HANDLE instanceMapping = NULL;

// The font lists open a font by a name they keep; opening writes the bare name back, so it works
// on a copy.
bool openCurrentFont(const char* name, int readOnly)
{
    char bare[kFontPathSize];
    int written = std::snprintf(bare, sizeof bare, "%s", name != NULL ? name : "");
    return written >= 0 && written < (int)sizeof bare && fontOpenCurrent(bare, readOnly) != 0;
}

Path** currentGlyphPaths(int code, int* count)
{
    Glyph* glyph = fontGetGlyph(code);
    Path** paths = fontGlyphPaths(glyph, count);
    glyphFree(glyph);
    return paths;
}

// The font libraries of the Font folder behind the font lists of the option bars.
const FontLibOps kFontLibraries = {fontFillCombo, openCurrentFont, currentGlyphPaths, fontCloseCurrent};

// The auto-save copies in the folder that the auto-save test accepts, with the design path each
// stands for.
struct AutoSaveCopy {
    std::string path;
    std::string designPath;
};

std::vector<AutoSaveCopy> findAutoSaveCopies(bool firstOnly)
{
    std::vector<AutoSaveCopy> copies;
    CString folder = appAutoSaveFolder();
    if (folder.IsEmpty())
        return copies;
    std::string pattern = std::string(folder) + "*" + kAutoSaveExtension;
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return copies;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        AutoSaveCopy copy;
        copy.path = std::string(folder) + found.cFileName;
        char designPath[kDsgPathMax] = "";
        if (!dsgIsAutoSaveFile(copy.path.c_str(), designPath))
            continue;
        copy.designPath = designPath;
        copies.push_back(copy);
    } while ((!firstOnly || copies.empty()) && ::FindNextFileA(search, &found));
    ::FindClose(search);
    return copies;
}

// Moves a copy that could not be opened aside in its folder under a name recovery does not look
// for; the new path, or empty when it could not be moved.
std::string keepDamagedCopy(const std::string& path)
{
    std::string base = path.substr(0, path.size() - (sizeof kAutoSaveExtension - 1));
    for (int n = 1; n < 100; n++) {
        std::string target = base + (n == 1 ? "" : " (" + std::to_string(n) + ")") + kDamagedCopyExtension;
        if (::GetFileAttributesA(target.c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;
        if (::MoveFileA(path.c_str(), target.c_str()))
            return target;
        break;
    }
    return std::string();
}

bool isDesignFileEntry(const CString& path)
{
    const char* name = strrchr(path, '\\');
    name = name != NULL ? name + 1 : (LPCSTR)path;
    const char* dot = strrchr(name, '.');
    if (name[0] == 0 || dot == NULL || dot == name || dot[1] == 0 || ::lstrcmpiA(dot, kDesignExtension) != 0)
        return false;
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Start-up helpers

int appCheckSingleInstance()
{
    HANDLE existing = ::OpenFileMappingA(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, kInstanceMappingName);
    if (existing != NULL) {
        ::CloseHandle(existing);
        return -1;
    }
    HANDLE mapping =
        ::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, 1024, kInstanceMappingName);
    if (mapping == NULL)
        return -1;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mapping);
        return -1;
    }
    instanceMapping = mapping;
    return 0;
}

void appCloseInstanceMapping()
{
    if (instanceMapping != NULL)
        ::CloseHandle(instanceMapping);
    instanceMapping = NULL;
}

void appPruneRecentFiles(CWinApp* app)
{
    CRecentFileList* list = app->m_pRecentFileList;
    if (list == NULL)
        return;
    for (int i = 0; i < list->GetSize() && !(*list)[i].IsEmpty();) {
        if (isDesignFileEntry((*list)[i]))
            i++;
        else {
            list->Remove(i);
            i = 0;
        }
    }
}

void appDeleteAutoSaveFiles()
{
    for (const AutoSaveCopy& copy : findAutoSaveCopies(false))
        ::DeleteFileA(copy.path.c_str());
}

void appRecoverAutoSaveFiles(CWnd* owner)
{
    if (findAutoSaveCopies(true).empty())
        return;
    (void)owner; // the class library's message box is owned by the main window
    if (AfxMessageBox(kRecoverText, MB_ICONQUESTION | MB_YESNO) != IDYES) {
        appDeleteAutoSaveFiles();
        return;
    }
    CWaitCursor wait;
    CWinApp* app = AfxGetApp();
    for (const AutoSaveCopy& copy : findAutoSaveCopies(false)) {
        appSetOpeningDocument(1);
        CDocument* doc = app->OpenDocumentFile(copy.path.c_str());
        appSetOpeningDocument(0);
        if (doc == NULL) {
            // The user's only copy of unsaved work stays: moved aside, never offered again.
            std::string kept = keepDamagedCopy(copy.path);
            CString text;
            if (kept.empty())
                text.Format("The temporary saved file could not be opened:\r\n%s", copy.path.c_str());
            else
                text.Format("The temporary saved file could not be opened. It has been kept as:\r\n%s",
                            kept.c_str());
            AfxMessageBox(text, MB_ICONEXCLAMATION | MB_OK);
            continue;
        }
        ::DeleteFileA(copy.path.c_str());
        doc->SetPathName(copy.designPath.c_str(), FALSE);
        if (doc->IsKindOf(RUNTIME_CLASS(CZuvoDoc)))
            ((CZuvoDoc*)doc)->SetModified(1);
        else
            doc->SetModifiedFlag(TRUE);
    }
}

// ---------------------------------------------------------------------------------------------------------
// CZuvoApp

BEGIN_MESSAGE_MAP(CZuvoApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
// Vector import.
ON_COMMAND(ID_IMPORT_VECTOR, OnImportVector)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CZuvoApp::CZuvoApp() : CWinApp(NULL), m_nNewDocFromBitmap(0), m_pNewDocument(NULL), m_hResourceModule(NULL)
{
    optLoad();
    pathInitFolders();
}

CZuvoApp::~CZuvoApp()
{
    appDeleteAutoSaveFiles();
    appCloseInstanceMapping();
    previewFreeCache();
    layoutSave();
    oldDecoderRelease();
    // The current fill pattern, motif and emblem.
    editorsFreeStartupDefaults();
    optSave();
    pathSaveFolders();
    AfxSetResourceHandle(NULL);
    if (m_hResourceModule != NULL)
        ::FreeLibrary(m_hResourceModule);
    m_hResourceModule = NULL;
    toolkitExitCleanup();
    uiFreeDialogFont();
    fontCloseCurrent();
    fontLibSetOps(NULL);
    debugLogUninstall();
    debugLogUnbind();
}

CMultiDocTemplate* CZuvoApp::makeDocTemplate()
{
    return new CMultiDocTemplate(IDR_DESIGNTYPE, RUNTIME_CLASS(CZuvoDoc), RUNTIME_CLASS(CChildFrame),
                                 RUNTIME_CLASS(CZuvoView));
}

void appRegisterTools()
{
    commandsRegisterTools();
    stitchRegisterTools();
    letteringRegisterTools();
    editorsRegisterTools();
}

BOOL CZuvoApp::InitInstance()
{
    // The resource library beside the program, by its full path.
    char resources[MAX_PATH];
    if (appProgramFilePath("ZuvoRes.dll", resources, sizeof resources) == 0)
        m_hResourceModule = ::LoadLibraryA(resources);
    if (m_hResourceModule != NULL)
        AfxSetResourceHandle(m_hResourceModule);

    if (appCheckSingleInstance() != 0) {
        // The class library's message boxes carry the application's name: "Error" for this one.
        LPCSTR name = m_pszAppName;
        m_pszAppName = "Error";
        AfxMessageBox(kSecondInstanceText, MB_ICONERROR | MB_OK);
        m_pszAppName = name;
        return FALSE;
    }

    char company[256], profile[256];
    pathGetProfileNames(company, sizeof company, profile, sizeof profile);
    SetRegistryKey(company);
    free((void*)m_pszProfileName);
    m_pszProfileName = strdup(profile);
    LoadStdProfileSettings(4);
    appPruneRecentFiles(this);

    INITCOMMONCONTROLSEX controls = {8, ICC_WIN95_CLASSES | ICC_USEREX_CLASSES};
    ::InitCommonControlsEx(&controls);
    m_nNewDocFromBitmap = 0;
    appRegisterTools();
    // The current fill pattern, motif and emblem that the data-folder entries name.
    editorsLoadStartupDefaults();
    Enable3dControlsStatic();

    AddDocTemplate(makeDocTemplate());
    // The embroidery fonts: the libraries of the Font folder, listed and previewed by the bars.
    fontSetFolderSource(pathGetFontFolder);
    fontLibSetOps(&kFontLibraries);
    // The documents' auto-save copies: written at the frame's timer, removed with the document.
    mainFrameSetBackgroundSave([](CZuvoDoc* doc) { return doc->BackgroundSave(); });
    CZuvoDoc::SetAutoSaveRemover([](const char* path) { ::DeleteFileA(path); });
    CMainFrame* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        // A frame whose window failed deleted itself with the window; one never made is ours.
        if (CWnd::FromHandlePermanent(frame->m_hWnd) != frame)
            delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;

    char title[400] = "";
    ::LoadStringA(AfxGetResourceHandle(), IDR_MAINFRAME, title, sizeof title);
    free((void*)m_pszAppName);
    m_pszAppName = strdup(title);

    // A design file named on the command line opens once the frame is shown.
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);

    layoutRestore(frame);
    debugLogBind();
    // The file modules trace through the library while it is bound.
    oldFileSetTraceHooks(debugLogTrace3, debugLogTrace4);
    convSetTraceHook(debugLogTrace3);
    // The engine asks the library for its current fill pattern and motif.
    engineSetLibraryLoads(&libCurrentLoads);
    debugLogQueryWndClosed();
    appRecoverAutoSaveFiles(frame);
    if (commandLine.m_nShellCommand == CCommandLineInfo::FileOpen) {
        appSetOpeningDocument(1);
        OpenDocumentFile(commandLine.m_strFileName);
        appSetOpeningDocument(0);
        previewFreeCache();
    }
    return TRUE;
}

int CZuvoApp::NewDocumentFromBitmap(HBITMAP bitmap)
{
    m_pNewDocument = NULL;
    m_nNewDocFromBitmap = 1;
    OnFileNew();
    m_nNewDocFromBitmap = 0;
    if (m_pNewDocument != NULL)
        m_pNewDocument->SetBackImageFromBitmap(bitmap);
    else if (bitmap != NULL)
        ::DeleteObject(bitmap);
    return 0;
}

void CZuvoApp::OnFileOpen()
{
    char path[MAX_PATH] = "";
    CWnd* main = AfxGetMainWnd();
    if (designOpenDialog(main != NULL ? main->m_hWnd : NULL, path, sizeof path) != 0)
        return;
    appSetOpeningDocument(1);
    OpenDocumentFile(path);
    appSetOpeningDocument(0);
    previewFreeCache();
}

void CZuvoApp::OnAppAbout()
{
    CAboutDlg about;
    about.DoModal();
}

// ---------------------------------------------------------------------------------------------------------
// CAboutDlg

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUT) {}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Texts from the resource strings, each only when the library has it; the release line keeps
    // the template's text.
    CString text;
    if (text.LoadString(15458) && !text.IsEmpty())
        SetWindowText(text);
    if (text.LoadString(15477) && !text.IsEmpty())
        SetDlgItemText(IDC_ABOUT_NAME, text);
    if (text.LoadString(15601) && !text.IsEmpty())
        SetDlgItemText(IDOK, text);
    uiSetChildFonts(m_hWnd, uiGetDialogFont());
    return TRUE;
}
