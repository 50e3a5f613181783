// The tool-bar view dialog: the modal window in which the user edits the stitch parameters of the
// objects selected in the stitch browse dialog, row by row. It holds the stitch editing view in a
// plain frame, a one-pane status bar, and Apply, OK and Cancel: Apply applies the edited rows to
// the view's copies, OK applies and hands the result to the document, Cancel hands over only what
// was applied before.
#pragma once

#include "platform/mfc/afxext.h"
#include "platform/mfc/afxwin.h"

class CViewStiEdit;
class CDragDropView;

constexpr UINT kDlgTBarViewApply = 1563;

class CDlgTBarView : public CDialog
{
public:
    explicit CDlgTBarView(CWnd* parent);
    CDlgTBarView(CDragDropView* source, CWnd* parent);

    CViewStiEdit* View() const { return m_pView; }

    CViewStiEdit* m_pView;
    CFrameWnd* m_pFrame;
    CStatusBar m_statusBar;
    CDragDropView* m_pSource;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnApply();
    DECLARE_MESSAGE_MAP()
};
