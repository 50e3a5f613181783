// CSelColorView: the colour list of the colour card. It shows the colours of one colour pad file,
// one row per colour (its swatch, number, name, Pantone reference and price), lets the user mark
// one colour for the colour bar, search the colours, edit their texts and save the pad again. It
// reports the selected row to the dialog that hosts it (message 1124 to its parent's parent).
#pragma once

#include "interfacetool/listviewex.h"
#include "platform/win32/appmessages.h"

#include <vector>

// The list reports its selected row to its dialog with kMsgColorCardSelection.
// The list's window id inside its frame.
constexpr UINT kColorCardListId = 10000;

// Fills the bitmap's width x height pixels from its top left with the colour.
void colorCardFillBitmap(CBitmap* bitmap, int width, int height, COLORREF colour);

class CSelColorView : public CListViewEx
{
    DECLARE_DYNCREATE(CSelColorView)
public:
    CSelColorView();
    explicit CSelColorView(const char* path);
    ~CSelColorView() override;

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    void OnDraw(CDC* pDC) override;

    // The columns, the mark images and the rows of the pad.
    void InitList();
    // Reads the pad file into the rows (unmarked, not modified); a file that cannot be read gives
    // no rows.
    void LoadPad();
    // Writes the rows' colours after the pad's first five lines; 1 written, 0 when the write failed
    // (the old file stays whole).
    int SavePad();
    // Shows only the colours whose name, number or Pantone text contains the trimmed text; an empty
    // text does nothing.
    void FilterColors(const char* text);
    void ShowAllColors();
    bool ShowsAllColors() const { return GetListCtrl().GetItemCount() == m_nColors; }
    // False when no colour is marked; else its colour.
    bool GetMarkedColor(COLORREF* out) const;
    bool IsModified() const { return m_bModified != 0; }
    void SetModified(bool modified) { m_bModified = modified ? 1 : 0; }
    // 0 icon, 1 report, 2 small icon, 3 list.
    void SetViewType(int type);
    int GetViewType() const;
    // Toggles the mark of the colour shown by the row.
    void MarkRow(int row);
    // Sends the selection-mark row (its colour and position) to the dialog.
    void ReportSelection();

    CString m_strPadPath;
    int m_nMarkStyle;
    int m_nMarkedColor;
    int m_nColors;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnEditColorText();
    DECLARE_MESSAGE_MAP()

private:
    void freeColors();
    void addRow(int position, int colour);
    int rowOfColor(int colour) const;
    int colourOfRow(int row) const;

    CDWordArray m_colors;
    CStringArray m_names, m_numbers, m_pantones, m_prices, m_aux1, m_aux2;
    CImageList* m_pSwatches;
    CImageList m_stateImages;
    HICON m_hMarkIcon;
    HICON m_hSecondIcon;
    std::vector<CBitmap*> m_swatchBitmaps; // one per colour
    BYTE m_bModified;
};
