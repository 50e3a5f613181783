// CLibraryDlg: the base of the Emblem, Motif and Pattern Libraries. A modeless, resizable dialog
// (template 1590) that browses one folder at a time: a shell folder tree and a path row choose the
// folder, a thumbnail list shows its sub-folders and library files, a large preview shows the
// selected entry, a status bar its name and measures, and a tool bar, a popup menu and the Apply
// button act on it. Everything that depends on the kind of entry is asked from the subclass
// through the hooks below.
//
// The free helpers (folder paths, the separator's window procedure, the aspect-keeping fit) are
// shared with the design-file browser.
#pragma once

#include "platform/mfc/afxext.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/win32/appmessages.h"

class CLibHResizeBar;
class CLibVResizeBar;
class CLibListWnd;
class CLibPreviewWnd;

// Resource ids of the library dialogs.
enum {
    kLibDlgStatusPlaceholder = 1494,
    kLibDlgApplyButton = 1499,
    kLibDlgSeparator = 1591,
    kLibDlgFolderIcon = 1592,
    kLibDlgPathEdit = 1593,
    kLibDlgTree = 1594,
    kLibDlgHBar = 1595,
    kLibDlgPreview = 1596,
    kLibDlgVBar = 1597,
    kLibDlgList = 1598,
    kLibDlgCaptionString = 15438,
    kLibDlgOkString = 15601,
    kLibDlgCancelString = 15602,
};

// Commands of the libraries' tool bar and popup menu.
enum {
    kLibCmdRemove = 705,
    kLibCmdEditor = 706,
    kLibCmdApply = 708,
};

// Entry kinds the hooks answer.
enum { kLibItemFile = 1, kLibItemFolder = 10 };

class CLibraryDlg : public CDialog
{
public:
    explicit CLibraryDlg(CWnd* parent);
    ~CLibraryDlg() override;

    // The start selection: 0 when the path is null or names nothing that exists; else the
    // normalised path is kept and 1.
    int SetInitialPath(const char* path);

    // The hooks of the entry kinds.
    virtual int CreateToolBar() { return 0; }
    virtual int CreateStatusBar() { return 0; }
    virtual int LoadFolder(const char* /*folder*/) { return -1; }
    virtual void UpdateLargePreview(int /*selecting*/) {}
    virtual void LayoutStatusPanes() {}
    virtual void ShowItemInfo(int /*index*/) {}
    virtual void UpdateItemCommands(int /*index*/) {}
    virtual int GetItemMenu(UINT* /*menuId*/, int* /*subMenu*/) { return 0; }
    virtual void PrepareItemMenu(CMenu* /*menu*/, int /*index*/) {}
    virtual void GetItemTip(int /*index*/, CString& /*text*/) {}
    virtual int GetItemKind(int /*index*/) { return -1; }
    virtual const char* GetItemPath(int /*index*/) { return nullptr; }
    virtual HANDLE GetItemImage(int /*index*/) { return nullptr; }
    virtual double GetItemWidth(int /*index*/) { return 0.0; }
    virtual double GetItemHeight(int /*index*/) { return 0.0; }
    virtual void FreeItems() {}
    virtual void OnItemSelected(int /*index*/) {}

    // 1 when the index addresses an entry of the item array.
    int IsValidIndex(int index) const;
    int GetItemCount() const { return m_nItems; }
    CLibListWnd* GetList() const { return m_pList; }
    CLibPreviewWnd* GetPreview() const { return m_pPreview; }
    CScrollBar* GetScrollBar() const { return m_pScrollBar; }
    CStatusBar* GetStatusBar() { return &m_statusBar; }
    CToolBar* GetToolBar() { return &m_toolBar; }
    CEdit* GetNameEdit() { return &m_nameEdit; }
    HWND GetFolderTree() const { return m_hTree; }
    const char* GetSelectionPath() const { return m_szSelPath; }
    const CString& GetCurrentFolder() const { return m_strFolder; }

    // Drag state of the resize bars (screen points).
    CPoint m_dragStart;
    CPoint m_dragEnd;
    int m_bHDrag;
    int m_bVDrag;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;

    // The path row (folder icon, separator, path edit and Apply button) placed right of the
    // tool-bar buttons.
    void LayoutPathRow();
    // The panes placed from the resize bars' rectangles.
    void LayoutTreeFromBars();
    void LayoutPreviewFromBars();
    void LayoutListFromBars();
    // The scroll bar moved to the right strip of the list's client area.
    void PlaceScrollBar();

    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg void OnApplyButton();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnSelectItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChangeFolder(WPARAM wParam, LPARAM lParam);

protected:
    int ReplaceWithToolBar(UINT placeholder, UINT resourceId);
    int ReplaceWithStatusBar(UINT placeholder, const UINT* indicators, int count);
    void PlaceNameEdit(int paneWidth);
    // The path row's rectangle in client coordinates.
    CRect GetPathRowRect();
    // A child placeholder's window rectangle in client coordinates; the placeholder is destroyed.
    CRect TakePlaceholder(UINT id);

    CLibHResizeBar* m_pHBar;
    CLibVResizeBar* m_pVBar;
    CLibPreviewWnd* m_pPreview;
    CLibListWnd* m_pList;
    CScrollBar* m_pScrollBar;
    CStatusBar m_statusBar;
    CToolBar m_toolBar;
    HICON m_hFolderIcon;
    CEdit m_nameEdit;
    HWND m_hTree;
    char m_szSelPath[260];
    CObject** m_ppItems;
    int m_nItems;
    CString m_strFolder;

    DECLARE_MESSAGE_MAP()
};

// The library dialog initialised or activated last; null when none is alive (a dialog clears it
// when it is destroyed).
CLibraryDlg* libDlgGetActive();
void libDlgSetActive(CLibraryDlg* dialog);

// The folder tree's report of a chosen folder: the active dialog loads it (its LoadFolder result);
// -1 without an active dialog.
int libDlgFolderChosen(const char* path);

// A folder path ending in ".." made the parent folder with its trailing backslash (C:\A\B\.. gives
// C:\A\); any other path, and one without a backslash, unchanged.
CString libDlgNormalizeFolder(const char* path);
// 1 when size > 0, the text names an existing folder and its full path fits the buffer; else 0.
int libDlgIsFolderPath(const char* text, char* out, int size);
// 1 when the folder has entries but no dot entries (a drive root); 0 otherwise, also for a folder
// that cannot be entered. The current directory is kept.
int libDlgIsRootFolder(const char* folder);
// The window procedure of the etched separator left of the folder icon.
LRESULT CALLBACK libDlgPaintSeparator(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Fits a picture of w by h pixels into r keeping its aspect, centred; the result in *out (also
// returned). A side <= 0 gives the empty rectangle at r's centre.
RECT* libDlgFitAspect(RECT* out, int w, int h, const RECT& r);

// The program's screen pixels per millimetre: the screen resolution of the design options / 25.4.
double libDlgScreenScale();
// Truncation to int, held to the int range (NaN gives 0).
int libDlgToInt(double value);

// The height of "WWWy" in the dialog font, measured in a DC of the window (the screen's for null).
int libDlgTextHeight(HWND window);
// Puts the name edit over the status bar's first pane, paneWidth wide: one text row
// (libDlgTextHeight in the dialog's DC) high, centred on the bar's height and 1 pixel in from its
// left.
void libDlgPlaceNameEdit(HWND dialog, CWnd* statusBar, CWnd* nameEdit, int paneWidth);

// A dialog's TTN_NEEDTEXTA or TTN_NEEDTEXTW: the text after the first newline of the string whose
// id is the tool's control id (the whole string without a newline), cut to 79 characters, and the
// tip raised to the top. FALSE for a tool without an id.
BOOL libDlgToolTipText(NMHDR* header, LRESULT* result);
