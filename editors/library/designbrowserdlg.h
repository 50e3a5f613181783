// The design-file browser: a modal dialog (template 1590, shared with the library dialogs) that
// shows the design and machine files of one folder as tiles with small pictures. A folder tree, a
// path edit and folder tiles move between folders, a type box narrows the list to one file type,
// a large preview shows the current tile and the status bar its size, stitches, colours and colour
// changes; the tool bar (116) opens, describes or deletes the current file or closes the browser.
// The Open dialog's Browse button runs it (browserRunFromOpenDialog).
//
// One browser exists at a time: the browser pointer names it from its initialisation to its
// destruction, so the folder tree's callback and the preview pane reach it.
#pragma once

#include "editors/library/browserentry.h"

#include "platform/mfc/afxext.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CDesignBrowserListWnd;

enum {
    kBrowserCmdOpen = 700,
    kBrowserCmdInformation = 701,
    kBrowserCmdDelete = 702,
    kBrowserCmdOpenAndClose = 703,
    kBrowserCmdClose = 704,
    kBrowserTypeCombo = 4101,
    kBrowserFolderCap = 800, // folder tiles, the parent's included
    kBrowserTileCap = 1600,  // tiles in all
    kBrowserStatusPanes = 9,
};

class CDesignBrowserDlg : public CDialog
{
public:
    // typeIndex: the Open dialog's type index; 1, 2 and 3 start on that type, any other on all.
    explicit CDesignBrowserDlg(int typeIndex, CWnd* parent = NULL);
    ~CDesignBrowserDlg() override;

    // 0 for a null path or one that is no existing folder; else the browser starts there, 1.
    int SetInitialFolder(const char* path);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;

    // Lists a folder: its parent tile (unless a drive root), its sub-folders and the files of the
    // chosen type. 0; -1 when the folder cannot be made current.
    int ListFolder(const char* path);
    // Rebuilds the large preview of the current tile (reload: read its design again).
    void RenderPreview(int reload);
    void LayoutStatusPanes();
    void LayoutPathRow();

    CDesignBrowserListWnd* GetList() const { return m_pList; }
    CScrollBar* GetScrollBar() const { return m_pScrollBar; }
    HBITMAP GetPreviewBitmap() const { return m_hPreview; }
    const CString& GetCurrentFolder() const { return m_strFolder; }
    const char* GetCurrentPath() const { return m_szCurrentPath; }
    int GetFileType() const { return m_nFileType; }
    int GetEntryCount() const { return m_nEntries; }
    DesignBrowserEntry* GetEntries() const { return m_pEntries; }
    CStatusBar* GetStatusBar() { return &m_statusBar; }
    CToolBar* GetToolBar() { return &m_toolBar; }
    CComboBox* GetTypeCombo() { return &m_typeCombo; }
    CEdit* GetNameEdit() { return &m_nameEdit; }
    HWND GetFolderTree() const { return m_hTree; }
    bool IsSelectingTree() const { return m_bSelectingTree; }

    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnTypeChange();
    afx_msg void OnToolCommand(UINT id);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnSelectTile(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChangeFolder(WPARAM wParam, LPARAM lParam);

    // Resize-bar drag state (screen points).
    CPoint m_dragStart;
    CPoint m_dragEnd;
    int m_bHDrag;
    int m_bVDrag;

protected:
    CRect childRect(int id) const; // a child's rectangle in client coordinates
    CRect windowRect(CWnd* wnd) const;
    void fillTypeCombo();
    void placeScrollBar();
    void enableButton(int id, bool enable);

    CDesignBrowserListWnd* m_pList;
    HWND m_hTree;
    CScrollBar* m_pScrollBar;
    CStatusBar m_statusBar;
    CComboBox m_typeCombo;
    CEdit m_nameEdit;
    CToolBar m_toolBar;
    char m_szCurrentPath[kBrowserPathSize];
    int m_nEntries;
    DesignBrowserEntry* m_pEntries;
    HBITMAP m_hPreview;
    int m_nFileType;
    bool m_bSelectingTree; // the tree is being turned to a folder that is listed afterwards
    int m_nListings;       // folders listed so far
    CString m_strFolder;

    DECLARE_MESSAGE_MAP()
};

// The browser that is running, or null.
CDesignBrowserDlg* browserGetActive();
// The folder tree's callback: the running browser lists the folder. 0; -1 without a browser.
int browserFolderChosen(const char* path);
// The Open dialog's Browse: runs a browser over the main window on the type index and folder.
void browserRunFromOpenDialog(int typeIndex, const char* folder);
// The main frame's commands 2501 and 2502: nothing to do. 0.
int browserCommand2501(HWND frame);
int browserCommand2502(HWND frame);
// Keeps the path's drive and folder with a trailing "\"; false (buffer emptied) when both are
// empty. The buffer holds at least 260 bytes.
bool pathKeepFolder(char* path);
