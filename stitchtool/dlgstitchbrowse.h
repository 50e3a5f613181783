// CDlgStitchBrowse: the stitch browser. It shows the active design's stitch objects in the
// sewing-sequence view, chooses what the view shows (seven display modes), forwards the scrolling
// and Delete keys to it, opens the stitch editing dialog for the objects selected there, and when
// it closes hands the view's copies to the document or drops them (asking when the view holds
// edits). Run modally by the design view, which then updates its document.
#pragma once

#include "platform/mfc/afxext.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/bitmapbutton.h"

class CDragDropView;
class CDudList;
class CZuvoView;

// Dialog template and controls.
enum : UINT {
    kStitchBrowseEditButton = 1571,
    kStitchBrowseModeLabel = 1572,
    kStitchBrowseModeBox = 1573,
    kStitchBrowseViewPlace = 1493,
    kStitchBrowseApplyQuestion = 18046,
};

class CDlgStitchBrowse : public CDialog
{
public:
    explicit CDlgStitchBrowse(CWnd* parent = NULL);
    ~CDlgStitchBrowse() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The sequence view; null before it was made (or when it could not be).
    CDragDropView* GetView() const { return m_pView; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    // Runs the stitch editing dialog (the tool-bar view dialog) over the sequence view; the view
    // takes the lists it hands back.
    virtual void RunEditDialog();

    afx_msg void OnModeChange();
    afx_msg void OnEditButton();
    DECLARE_MESSAGE_MAP()

    bool CreateBrowseView();
    void LayoutControls();

    CComboBox m_comboMode;
    CString m_strMode;
    CBitmapButton m_btnEdit;
    CDragDropView* m_pView;
    CFrameWnd* m_pFrame;
    CStatusBar m_statusBar;
    CZuvoView* m_pMainView;
    CDudList* m_pStitchList;
};

// ID_TOOL_STITCH_BROWSER: the stitch browser over the view's design's stitch objects, when it has any. The
// view's handle command, temporary tool and current command (but for the selection command) stop first;
// afterwards every object is deselected and the title, the selection and the design are shown
// afresh. 1 when the browser ran, else 0.
int OpenStitchBrowser(CZuvoView* view);
