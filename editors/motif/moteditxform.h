// CMotEditTransformDlg: a small modeless panel (template 4250) of the Motif Editor with a tool bar
// (147) of three boxes, the width, height and angle of the selection. Enter scales the selected
// polylines of the editor's current motif to the typed size and turns them by the typed angle about
// the selection centre, as one undo step; a change that would move them off the canvas beeps and
// changes nothing. The angle box then shows 0.0 again.
//
// One panel exists at a time (motifTransformPanel); the owner is the editor dialog, whose design
// window holds the current motif. The panel deletes itself once its window is gone
// (PostNcDestroy), and the instance becomes null then.
#pragma once

#include <windows.h>

#include "platform/mfc/afxext.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"

class MotifDoc;

enum : int {
    // The angle's picture label and box; the width and height ones are the editor's (794 to 797).
    kMotTransformAngleLabel = 798,
    kMotTransformAngleBox = 799,
};

// Brings an angle in degrees into [-limit, limit] (limit 180 or 360) by whole turns: with 180, 450
// gives 90, -270 gives 90 and 370 gives 10. False, leaving *degrees alone, for a value that is no
// angle: not a finite number, or so large that whole turns no longer change it.
bool motEditNormalizeAngle(double* degrees, double limit);

class CMotEditTransformDlg : public CDialog
{
public:
    // The owner is the editor dialog; its design window's motif is the one transformed.
    explicit CMotEditTransformDlg(CWnd* owner);
    ~CMotEditTransformDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnKeepProportions();
    afx_msg void OnUnit(UINT id);
    afx_msg void OnWidthLeft();
    afx_msg void OnHeightLeft();
    afx_msg void OnDestroy();

    // Applies the three boxes to the selection (Enter). 1 when the selection changed, 0 when
    // nothing was done, -1 when refused (beep).
    int ApplyBoxes();

    CToolBar* GetToolBar() { return &m_toolBar; }
    CEdit* GetWidthBox() { return &m_widthBox; }
    CEdit* GetHeightBox() { return &m_heightBox; }
    CEdit* GetAngleBox() { return &m_angleBox; }

    CToolBar m_toolBar;
    CStatic m_widthLabel;
    CStatic m_heightLabel;
    CStatic m_angleLabel;
    CEdit m_widthBox;
    CEdit m_heightBox;
    CEdit m_angleBox;
    int m_bKeepProportions;
    int m_bPercent;

    DECLARE_MESSAGE_MAP()

protected:
    void PostNcDestroy() override;
    MotifDoc* currentDocument() const;
    HWND designWindow() const;
    void showSelection();

    CWnd* m_pOwner;
    HBITMAP m_hBitmaps[3];
};

// Shows and activates the open panel, or makes one for owner placed near its top right corner;
// the panel (null when it could not be created).
CMotEditTransformDlg* motifTransformPanelOpen(CWnd* owner);
// The open panel, null when none.
CMotEditTransformDlg* motifTransformPanel();
