// CMotEditPreviewWnd: the Motif Editor's preview of the motif being edited as it will be sewn. It
// fills a rectangle of the program-wide preview size with a motif fill through the stitch engine
// and draws the outline, the needle path and two dimension lines into a back buffer. A tool bar
// along its top 26 pixels holds the four motif values and the angle of the fill and the three
// preview-kind buttons; its context menu changes the preview size (CMotEditPreviewSizeDlg).
//
// Messages: 1132 (regenerate for the MotifDoc in lParam, null for none), 1134 (render again). The
// current document is the motif of the editor's design window: the preview sits in the design
// frame, which sits in the editor dialog. Regenerating enables the dialog's Apply button (1499);
// an empty document disables it.
//
// Ownership: the stitch object and the outline are the window's; the document's element list is
// only lent to the stitch object while it generates. The preview kind and size are program-wide
// and outlive the window; the motif values start from the main frame's default motif parameters
// with each new window.
#pragma once

#include <windows.h>

#include "editors/motif/moteditdlg.h"
#include "editors/motif/moteditwnd.h"
#include "platform/mfc/afxext.h"
#include "platform/mfc/afxstring.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/wnd.h"

class CPlygon;
class CStitch_Fill_Motif;
class MotifDoc;

enum : int {
    kMotPreviewBarHeight = 26,
    kMotPreviewSizeCmd = 783,
};

// The kind of preview a new preview window starts with (0 at start, the last one chosen after).
int motPreviewKind();
void motPreviewSetKind(int kind);
// The program-wide preview size in millimetres (50 x 50 at start).
void motPreviewGetSize(double* width, double* height);
void motPreviewSetSize(double width, double height);

// The map from design millimetres to the preview's pixels: a point (x, y) lies at
// (left + scale x, bottom - scale y).
struct MotPreviewMap {
    RECT fitted; // the outline's box fitted into the drawing area
    double scale;
};
// Fits a box of width x height millimetres into the drawing area of client width x drawHeight
// pixels (20 pixels off at the left and top, 10 at the right and bottom). 0 when there is nothing to
// fit (a box or an area without size, or values that are no numbers); else 1.
int motPreviewFit(double width, double height, int clientWidth, int drawHeight, MotPreviewMap* map);
// The text of a dimension line: "%0.2lf mm", or "%0.3lf in" with the inch unit.
CString motPreviewDimensionText(double mm);
// The pixel of a design point, each coordinate held within the 32-bit range whatever the point.
POINT motPreviewPoint(const MotPreviewMap& map, double x, double y);

class CMotEditPreviewWnd : public CWnd
{
    DECLARE_DYNCREATE(CMotEditPreviewWnd)
public:
    CMotEditPreviewWnd();
    ~CMotEditPreviewWnd() override;

    BOOL PreTranslateMessage(MSG* msg) override;

    // The motif mode that the stitch objects take: preview kind + 1.
    int GetMotifMode() const { return m_nKind + 1; }
    CStitch_Fill_Motif* GetStitch() const { return m_pStitch; }
    CPlygon* GetOutline() const { return m_pOutline; }
    HBITMAP GetBackBuffer() const { return m_hBackBuffer; }
    CToolBar* GetToolBar() { return &m_toolBar; }
    CEdit* GetBox(int index) { return &m_boxes[index]; }
    // The motif document of the editor's design window; null when there is none.
    MotifDoc* GetCurrentDocument();

    // The motif parameters, in the order of the default motif parameters.
    double m_dMotifLengthA;
    double m_dMotifLengthB;
    double m_dMotifSize;
    double m_dMotifLengthD;
    int m_nAngle;
    int m_nKind;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
    afx_msg void OnPreviewSize();
    afx_msg void OnKind(UINT id);
    afx_msg void OnBoxLeft(UINT id);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnRegenerate(WPARAM, LPARAM doc);
    afx_msg LRESULT OnRender(WPARAM, LPARAM);

protected:
    // The editor dialog: the parent of the design frame that holds the preview.
    HWND editorDialog() const;
    void writeBoxes();
    void deletePreview();
    void enableApply(BOOL enable);
    void drawDimensions(HDC dc, const MotPreviewMap& map, double width, double height);

    CStitch_Fill_Motif* m_pStitch;
    CPlygon* m_pOutline;
    HBITMAP m_hBackBuffer;
    BYTE m_Palette[768];
    CToolTipCtrl m_tips;
    CToolBar m_toolBar;
    CStatic m_labels[5];
    HBITMAP m_hLabelBitmaps[5];
    CEdit m_boxes[5];

    DECLARE_MESSAGE_MAP()
};

// The preview-size dialog (template 4260 with the canvas-size dialog's fields, the check boxes
// hidden): width and height in millimetres, each between 10 and 1000.
class CMotEditPreviewSizeDlg : public CDialog
{
public:
    explicit CMotEditPreviewSizeDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnMillimetresLeft(UINT id);
    afx_msg void OnInchesLeft(UINT id);

    double m_dWidth;
    double m_dHeight;
    CString m_strWidthInches;
    CString m_strHeightInches;

    DECLARE_MESSAGE_MAP()
};
