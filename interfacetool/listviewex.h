// CListViewEx: a list view that draws its report rows itself, so that the selection covers the
// whole row (up to the right edge of the client area), the state image (a mark) sits left of the
// small icon, and texts that do not fit end in "...". Row selection can be switched off, which
// gives the rows back to the control's own drawing. New list views start in small-icon view.
#pragma once

#include "platform/mfc/listctrl.h"

class CListViewEx : public CListView
{
    DECLARE_DYNCREATE(CListViewEx)
public:
    CListViewEx();

    // Small-icon view and owner-drawn rows, whatever type the caller asked for.
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    // Draws one report row (the control asks while the rows are owner-drawn).
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

    // Owner-drawn rows with whole-row selection (on) or the control's drawing (off); the result of
    // the style change.
    BOOL SetRowSelectionMode(bool on);
    bool GetRowSelectionMode() const { return m_bRowSelection != 0; }
    // Repaints the band of the focused row and, unless the selection is always shown, of every
    // selected row.
    void InvalidateSelectedRows();

    int m_bRowSelection;         // report rows owner-drawn with whole-row selection
    int m_bClientWidthSelection; // the selection band reaches the client area's right edge
    int m_cxClient;              // the last width from WM_SIZE
    int m_cxStateImageOffset;    // taken off the label's width on systems before version 4
    COLORREF m_clrText;
    COLORREF m_clrTextBk;
    COLORREF m_clrBkgnd;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};
