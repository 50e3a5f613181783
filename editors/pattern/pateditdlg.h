// The Pattern Editor: a modeless dialog (template 1575) over the main frame in which the user draws
// and edits fill patterns. Its tool bar and Apply button run along the top, the overview pane
// (1576) sits above the list of open patterns (1577) on the left, the split bar (1578) parts them
// from the design frame (1579) holding the canvas, and a status bar (1494) runs along the bottom.
// It opens every ".pat" file of the current pattern folder, keeps up to 1600 patterns open,
// creates, saves and applies them, and hands over to the Pattern Library (command 738) and back.
//
// One dialog exists at a time (patEditorGet); it deletes itself once its window is gone
// (PostNcDestroy), and only then, when command 738 asked for it, opens the Pattern Library. The
// list window owns the open patterns; the overview, the design frame and the list are the
// dialog's.
#pragma once

#include <windows.h>

#include "editors/pattern/pateditor.h"
#include "editors/pattern/splitbar.h"
#include "interfacetool/toolbox.h"
#include "platform/mfc/afxext.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class CPatEditAerialWnd;
class CPatEditDesignWnd;
class CPatEditFrameWnd;
class CPatEditListWnd;
class PatEditPattern;

enum : int {
    kPatDlgStatusBar = 1494,
    kPatDlgOverview = 1576,
    kPatDlgList = 1577,
    kPatDlgSplitBar = 1578,
    kPatDlgFrame = 1579,
    kPatDlgApply = 4101,
    kPatDlgTimer = 256,
    kPatMaxOpen = 1600,
};

class CPatEditDlg : public CDialog
{
public:
    explicit CPatEditDlg(CWnd* parent);
    ~CPatEditDlg() override;

    CPatEditFrameWnd* GetFrame() const { return m_pFrame; }
    CPatEditDesignWnd* GetCanvas() const;
    CPatEditAerialWnd* GetOverview() const { return m_pOverview; }
    CPatEditListWnd* GetList() const { return m_pList; }
    CSplitBarWnd* GetSplitBar() { return &m_splitBar; }
    CStatusBar* GetStatusBar() { return &m_statusBar; }
    CTBox* GetToolBar() { return &m_toolBar; }
    CEdit* GetNameEdit() { return &m_nameEdit; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Enter and Escape never close the editor.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnNew();
    afx_msg void OnOpenFolder();
    afx_msg void OnSave();
    afx_msg void OnCut();
    afx_msg void OnCopy();
    afx_msg void OnPaste();
    afx_msg void OnUndo();
    afx_msg void OnRedo();
    afx_msg void OnSelectTool();
    afx_msg void OnNeedlesFromElements();
    afx_msg void OnShiftTool();
    afx_msg void OnEditPointTool();
    afx_msg void OnSelectNeedlesTool();
    afx_msg void OnLibrary();
    afx_msg void OnApply();
    afx_msg LRESULT OnSetPattern(WPARAM index, LPARAM pattern);
    afx_msg LRESULT OnSavePattern(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTitle(WPARAM, LPARAM pattern);
    afx_msg LRESULT OnStatusTexts(WPARAM position, LPARAM other);
    afx_msg LRESULT OnNeedleCount(WPARAM, LPARAM pattern);
    afx_msg LRESULT OnPressCommand(WPARAM command, LPARAM state);
    afx_msg LRESULT OnRedrawWork(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDrawMode(WPARAM command, LPARAM);
    afx_msg LRESULT OnShowVariants(WPARAM bar, LPARAM index);
    afx_msg LRESULT OnVariantChosen(WPARAM popup, LPARAM index);
    afx_msg LRESULT OnToolCommand(WPARAM bar, LPARAM command);
    afx_msg LRESULT OnSplitArea(WPARAM, LPARAM rect);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);

    // Lays the children out in the client area (after opening, resizing and split-bar drags).
    void Layout();
    // The status-bar panes measured with the dialog font; the name field placed in pane 0.
    void LayoutStatusPanes();
    // Loads every "*.pat" file of the current folder into the list; the number loaded.
    int LoadCurrentFolder();

protected:
    void PostNcDestroy() override;

    int createStatusBar();
    int createToolBar();
    CRect takePlaceholder(UINT id);
    void pressTool(int command);
    void pressVariant(int index);
    void repress();
    int saveShown(PatEditPattern* pattern);

    CPatEditFrameWnd* m_pFrame;
    CPatEditDesignWnd* m_pCanvas;
    CPatEditAerialWnd* m_pOverview;
    CPatEditListWnd* m_pList;
    CSplitBarWnd m_splitBar;
    CStatusBar m_statusBar;
    CEdit m_nameEdit;
    CTBox m_toolBar;
    UINT_PTR m_nTimer;

    DECLARE_MESSAGE_MAP()
};

// patEditorOpen (pateditor.h) opens the editor (template 1575, the main frame its parent), or
// shows and activates the open one; whether the window was visible before.
// Sends WM_CLOSE to the open editor.
void patEditorClose();
// The open editor, null when none.
CPatEditDlg* patEditorGet();
// A new pattern read from a pattern file, its zoom fitted into the rectangle; it counts as an open
// pattern. Null when the file cannot be read, its measures are not finite and positive, or 1600
// patterns are open (string 18094 in a message box).
PatEditPattern* patEditorLoadPatternFile(const char* path, const RECT& fit);
// The number of patterns open in the editor.
int patEditorOpenPatternCount();
