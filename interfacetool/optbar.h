// The option bars beside the tool boxes: the bar of the current tool. A plain COptBar holds that
// tool's buttons (or the stitch options); the font bars add a font kind combo, a font list and the
// check buttons Bold (754) and Italic (755): COptBarFont for the lettering tool, COptBarSelFnt for
// the selection tool (a change applies to the selected lettering through message 1274 to the
// view) and COptBarFntChangeType inside the stitch editing view's container, which its owner reads.
//
// Font kinds: COptBarFont numbers them 0 to 3 (0, 1 TrueType faces; 2 libraries of font type 2;
// 3 of font type 1); the other two bars 1 to 4, COptBarSelFnt 0 for no lettering selected. Kinds
// 0 and 2 (1 and 3) belong together, and so do 1 and 3 (2 and 4).
#pragma once

#include "interfacetool/fontcombo.h"
#include "interfacetool/toolbox.h"

class CToolTipCtrlEx;

// Ids of the font bars' combos, which are also the command ids of the separators they sit on.
enum { kFontKindCombo = 1, kFontTrueTypeList = 2, kFontLibList2 = 3, kFontLibList1 = 4 };

class COptBar : public CTBox
{
    DECLARE_DYNAMIC(COptBar)
public:
    COptBar() : m_pToolTips(NULL) {}
    ~COptBar() override;

    // The bar's window and controls; false in a plain option bar.
    virtual BOOL CreateControls() { return FALSE; }
    // Sets the buttons (the kept entries of the tables); a bar outside the main window gets its
    // tips built again. False when the buttons cannot be set.
    BOOL SetButtonsWithTips(int count, const int* commandIds, const int* imageIds, const char* enabled);
    // One tip per button (its index, its rectangle, the string of its command).
    void RebuildToolTips();

    CToolTipCtrlEx* m_pToolTips; // owned; null until built
};

class COptBarFont : public COptBar
{
    DECLARE_DYNAMIC(COptBarFont)
public:
    COptBarFont();

    BOOL CreateControls() override;
    // read false shows the fields in the controls (Refresh); read true reads the kind, the face
    // and, for TrueType kinds, Bold and Italic back. True.
    BOOL ExchangeData(BOOL read);
    // Shows the kind and its font list with the face selected.
    void Refresh();

    int m_nFontKind;        // 0..3
    int m_bControlsEnabled; // the kind combo and the font list take input
    int m_bBold;
    int m_bItalic;
    CString m_strFaceName;
    CFont m_uiFont;
    CFlatComboBox m_kindCombo;
    CTrueTypeComboBox m_trueTypeCombo;
    CFontLibComboBox m_libCombo2;
    CFontLibComboBox m_libCombo1;
    int m_nPressedCommand;

protected:
    afx_msg void OnKindChosen();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class COptBarSelFnt : public COptBar
{
    DECLARE_DYNAMIC(COptBarSelFnt)
public:
    COptBarSelFnt();

    BOOL CreateControls() override;
    // read true: with the kind combo shown, the kind of the chosen entry (its pair kept), the face
    // and Bold and Italic; with it hidden, kind 0 and no face. True.
    BOOL ExchangeData(BOOL read);
    void Refresh();

    CString m_strFaceName;
    int m_bBold;
    int m_bItalic;
    int m_nFontKind; // 0..4, 0 no lettering selected
    CFont m_uiFont;
    CFlatComboBox m_kindCombo;
    CTrueTypeComboBox m_trueTypeCombo;
    CFontLibComboBox m_libCombo2;
    CFontLibComboBox m_libCombo1;
    int m_nPressedCommand;

protected:
    afx_msg void OnKindChosen();
    afx_msg void OnKindCloseUp();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class COptBarFntChangeType : public COptBar
{
    DECLARE_DYNAMIC(COptBarFntChangeType)
public:
    explicit COptBarFntChangeType(CWnd* parentWindow);

    BOOL CreateControls() override;
    // As COptBarSelFnt's, but false while the kind combo is hidden.
    BOOL ExchangeData(BOOL read);
    void Refresh();

    CWnd* m_pParentWindow;
    CString m_strFaceName;
    int m_bBold;
    int m_bItalic;
    int m_nFontKind; // 1..4
    CFont m_uiFont;
    CFlatComboBox m_kindCombo;
    CTrueTypeComboBox m_trueTypeCombo;
    CFontLibComboBox m_libCombo2;
    CFontLibComboBox m_libCombo1;
    int m_nPressedCommand;

protected:
    afx_msg void OnKindChosen();
    afx_msg void OnKindCloseUp();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
