// The numeric edit fields of the parameter bars, as a chain of four classes each adding one layer:
// CFlatEdit draws a flat frame that turns sunken while the pointer is over the field; CNumEdit lets
// through only characters that can continue a decimal number at the caret; CStNumEdit carries a
// format (two decimals or whole) and an inclusive range and judges the typed value when the field
// loses the focus; CTBStitchEdit is the field as it sits in a bar of the main frame, telling the
// active view (message 1264) that a value was committed and passing Tab to its bar.
#pragma once

#include "Zuvo/res/stringids.h"
#include "interfacetool/core/numedit.h"
#include "platform/mfc/afxwin.h"
#include "platform/win32/appmessages.h"

constexpr WPARAM kParamCommitLeft = 8;
constexpr WPARAM kParamCommitEnter = 256;
// Status prompt of a value outside the field's range.
constexpr UINT kOutOfRangePrompt = IDS_PROMPT_OUT_OF_RANGE;

class CFlatEdit : public CEdit
{
public:
    CFlatEdit();

protected:
    // Draws the frame rings around the text area: hot shows a one-pixel sunken ring.
    void drawFrame(bool hot);

    COLORREF m_clrHighlight;
    COLORREF m_clrShadow;
    COLORREF m_clrFace;

    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()
};

class CNumEdit : public CFlatEdit
{
protected:
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()
};

class CStNumEdit : public CNumEdit
{
public:
    // Stores the format and range; nothing is shown again.
    void SetRange(bool isFloat, double minimum, double maximum);
    // SetRange with the row of the range-kind table (interfacetool/core/numedit.h).
    void SetRangeKind(int kind);
    // Judges the text against the text at focus and the range: true when unchanged or accepted
    // (shown again in the field's format); false when rejected (the old text back, with a beep and
    // prompt IDS_PROMPT_OUT_OF_RANGE, or the range's nearer end when the old text itself lay outside).
    bool Validate();

    NumEditRange m_range = {true, 0.0, 10.0};
    CString m_strTextAtFocus; // the reference for "changed" and the text put back on a refusal

protected:
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
    afx_msg void OnSetFocus(CWnd* oldWindow);
    afx_msg void OnKillFocus(CWnd* newWindow);
    DECLARE_MESSAGE_MAP()
};

class CTBStitchEdit : public CStNumEdit
{
protected:
    // The bar holding the field is one of the main frame's: only then the view is told and the
    // focus moves (rows of the stitch editing view sit in a modal dialog, where the field only
    // validates).
    bool inMainFrameBar() const;

    afx_msg void OnKillFocus(CWnd* newWindow);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()
};
