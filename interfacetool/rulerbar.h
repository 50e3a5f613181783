// CRulerBar: the 24-pixel ruler window a design child frame places above (horizontal kind 8192)
// and left of (vertical kind 4096) its view. The owner sets its origin (design units of the
// ruler's axis, in the current unit), zoom, unit and cursor mark and asks it to redraw; the ruler
// has no input. It paints a plain face with the cursor mark until the scale drawing is built.
#pragma once

#include "platform/mfc/afxwin.h"

class CRulerBar : public CWnd
{
public:
    enum { kHorizontal = 8192, kVertical = 4096 };
    CRulerBar();
    ~CRulerBar() override;

    // Creates the hidden child window of class "RulerBarWindow32" with an empty rectangle; the owner
    // places and shows it. Non-zero on success.
    using CWnd::Create;
    BOOL Create(CWnd* parent, int kind, UINT id);
    int GetThickness() const { return 24; }
    // Draws the scale again (into the window, which then repaints).
    void Redraw();
    int GetKind() const { return m_nKind; }

    double m_dOrigin;
    double m_dZoom;
    int m_nUnit; // 0 millimetres, 1 inches
    int m_nMark; // cursor mark, device pixels of the owner

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int m_nKind;
};
