// CZuvoApp: the program's application object. Its construction loads the design options and the
// data folders; InitInstance brings the program up as a single instance (resource library,
// registry profile, recent files, document template, main frame, panel layout, debug-log library,
// recovery of auto-save copies left by a crash); its destructor saves what the next start needs
// and releases the program-wide resources in a fixed order. It also owns the About, Open and New
// commands and the protocol by which other parts make a document without the New Design dialog.
//
// Message boxes go through CWinApp::DoMessageBox and file prompts through DoPromptFileName, so a
// test's application object answers them. UI thread only.
#pragma once

#include "Zuvo/services/shelllinks.h"
#include "platform/mfc/afxwin.h"

class CZuvoDoc;

// The single-instance mapping's name and the text shown to a second instance.
extern const char kInstanceMappingName[];
extern const char kSecondInstanceText[];
// The question of crash recovery.
extern const char kRecoverText[];
// The extension given to an auto-save copy that could not be opened: it is kept in the auto-save
// folder under that extension, which recovery does not look for.
extern const char kDamagedCopyExtension[];

// Holds the named mapping that keeps a second instance out: 0, or -1 when another instance holds
// it (or it cannot be made).
int appCheckSingleInstance();
// Releases the mapping (nothing when not held).
void appCloseInstanceMapping();
// Drops recent-file entries that are not design files (".dud", any case), are missing or are
// folders, scanning from the first entry to the first empty one.
void appPruneRecentFiles(CWinApp* app);
// Deletes every valid auto-save copy in the folder; other files stay.
void appDeleteAutoSaveFiles();
// Offers to reopen the valid auto-save copies left by a crash (owner: the main window).
void appRecoverAutoSaveFiles(CWnd* owner);
// Fills the design view's tool registry (Zuvo/docview/cmdregistry.h) with the tools of every command
// library: the drawing and editing commands, the stitch tools, the lettering tools and the
// editors. The start-up does it, and so do the test programs that run the program's frames.
void appRegisterTools();

class CZuvoApp : public CWinApp, public CAppLink
{
public:
    CZuvoApp();
    ~CZuvoApp() override;

    BOOL InitInstance() override;
    // Makes a new document without the New Design dialog and gives it the bitmap as background
    // image (the bitmap is deleted when no document was made). 0.
    int NewDocumentFromBitmap(HBITMAP bitmap) override;
    bool IsMakingDocumentWithoutDialog() const override { return m_nNewDocFromBitmap != 0; }
    void SetNewDocument(CZuvoDoc* document) override { m_pNewDocument = document; }

    afx_msg void OnAppAbout();
    afx_msg void OnFileOpen();
    // Command 2402: metafile artwork into the active design or a new design of its size.
    afx_msg void OnImportVector();

    int m_nNewDocFromBitmap;     // 1 while NewDocumentFromBitmap runs OnFileNew
    CZuvoDoc* m_pNewDocument;    // the document made then (set by the document)
    HINSTANCE m_hResourceModule; // the resource library, null when it did not load

    DECLARE_MESSAGE_MAP()

protected:
    // The document template and the main frame; the tests' application objects replace the
    // template's classes.
    virtual CMultiDocTemplate* makeDocTemplate();
};

// The About box (template 1600).
class CAboutDlg : public CDialog
{
public:
    CAboutDlg();
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
