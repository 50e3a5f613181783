// The Motif Editor's size dialogs: the canvas size of a new motif (CMotEditNewMotifDlg, template
// 1000) and a new canvas size for the motif being edited (CMotEditCanvasSizeDlg, template 4260).
// Each size has a millimetre field and an inch field beside it; a field's value counts once the
// field is left, and only when it is a number above 0. Leaving an inch field whose text, rounded to
// three decimals, is the one shown keeps the millimetres as they were (1.969 in stays 50.00 mm).
//
// Program-wide values: the new motif's default size (10 x 10 mm at start, changed by the
// set-default button) and the canvas-size dialog's two options (stored on OK). Both dialogs live on
// the stack of the command that runs them.
#pragma once

#include <windows.h>

#include "platform/mfc/afxstring.h"
#include "platform/mfc/dialog.h"

enum : int {
    kMotNewMotifLabel = 1001,
    kMotNewMotifHidden = 1004,
    kMotNewMotifSetDefault = 1005,
    kMotNewMotifWidth = 1008,
    kMotNewMotifHeight = 1009,
    kMotNewMotifWidthInches = 1010,
    kMotNewMotifHeightInches = 1011,
    kMotCanvasKeepProportions = 4265,
    kMotCanvasScaleMotif = 4266,
    kMotCanvasWidth = 4267,
    kMotCanvasWidthInches = 4268,
    kMotCanvasHeight = 4269,
    kMotCanvasHeightInches = 4270,
};

// The number typed in control id of the dialog (the project's reader of finite decimals; 0 when
// none is there).
double motSizeFieldValue(HWND dialog, int id);
// Writes millimetres into control id with "%0.2lf".
void motSizeWriteMillimetres(HWND dialog, int id, double mm);
// The inch text of millimetres: "%0.3lf" of mm / 25.4.
CString motSizeInchText(double mm);

// The inch field's rule when it is left. inchText is the text the field showed; *mm the size
// behind it. A valid value (above 0) is stored as the new inch text; unless that text, with
// trailing zeros removed, equals the old one, *mm becomes the value x 25.4 and mmField is
// rewritten. An invalid value gives the inch field the focus back. Either way the inch field then
// shows the stored inch text. 1 when *mm changed, 0 when the value was valid but the text the
// same, -1 when it was invalid.
int motSizeInchFieldLeft(HWND dialog, int inchField, int mmField, CString* inchText, double* mm);
// The same rule for a value the caller read (and perhaps clamped) from the inch field.
int motSizeInchRule(HWND dialog, double value, int inchField, int mmField, CString* inchText, double* mm);
// A message box with the error icon, captioned "Error".
void motSizeErrorBox(const char* text);

// The new motif's default size in millimetres.
void motNewMotifGetDefaults(double* width, double* height);
void motNewMotifSetDefaults(double width, double height);
// The canvas-size dialog's remembered options (both 0 at start).
void motCanvasSizeGetOptions(int* keepProportions, int* scaleMotif);
void motCanvasSizeSetOptions(int keepProportions, int scaleMotif);

class CMotEditNewMotifDlg : public CDialog
{
public:
    explicit CMotEditNewMotifDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    afx_msg void OnWidthLeft();
    afx_msg void OnHeightLeft();
    afx_msg void OnWidthInchesLeft();
    afx_msg void OnHeightInchesLeft();
    afx_msg void OnSetDefault();

    CString m_strTitle;
    double m_dHeight;
    double m_dWidth;
    CString m_strWidthInches;
    CString m_strHeightInches;

    DECLARE_MESSAGE_MAP()

protected:
    void millimetresLeft(int field, int inchField, double* mm, CString* inchText);
};

class CMotEditCanvasSizeDlg : public CDialog
{
public:
    // The caller sets m_dWidth and m_dHeight before DoModal; the motif document of the parent
    // editor's design window is checked on OK (null: nothing to check).
    explicit CMotEditCanvasSizeDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    afx_msg void OnKeepProportions();
    afx_msg void OnScaleMotif();
    afx_msg void OnWidthLeft();
    afx_msg void OnWidthInchesLeft();
    afx_msg void OnHeightLeft();
    afx_msg void OnHeightInchesLeft();

    double m_dHeight;
    double m_dWidth;
    double m_dRatio;
    int m_bKeepProportions;
    int m_bScaleMotif;
    CString m_strWidthInches;
    CString m_strHeightInches;
    // The motif box OnOK checks the canvas against (width and height in mm, negative: none). The
    // caller sets it from the current document.
    double m_dMotifWidth;
    double m_dMotifHeight;

    DECLARE_MESSAGE_MAP()

protected:
    int millimetresLeft(int field, int inchField, double* mm, CString* inchText);
    void heightFromWidth();
    void widthFromHeight();
};
