// The bars' combo boxes in the flat style of their edit fields: CFlatComboBox paints a flat frame
// that turns raised while the pointer is over it (found by a 10 ms timer) and sunken while pressed;
// CBitmapComboBox lists bitmaps of the resource library (the picture and unit combos of the
// parameter bars). The font lists build on CFlatComboBox (interfacetool/fontcombo.h).
#pragma once

#include "platform/mfc/afxtempl.h"
#include "platform/mfc/afxwin.h"

class CFlatComboBox : public CComboBox
{
public:
    CFlatComboBox() : m_bButtonDown(FALSE) {}

    // Frame states.
    enum { kNormal = 1, kHot = 2, kPressed = 4 };

    BYTE m_bButtonDown;
    // True while some flat combo box of the process is drawn hot: one at a time.
    static BYTE s_bHover;

protected:
    void drawFrame(int state, COLORREF topLeft, COLORREF bottomRight);

    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class CBitmapComboBox : public CFlatComboBox
{
public:
    CBitmapComboBox() : m_nItemWidth(19), m_nItemHeight(9) {}
    ~CBitmapComboBox() override;

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;

    // Loads the bitmap (a resource name, or an id through MAKEINTRESOURCE) and adds an item showing
    // it: the new index, -1 when the bitmap cannot be loaded, the combo's error code when the item
    // cannot be added. The combo keeps and deletes the bitmap.
    int AddBitmap(LPCSTR name);
    // Loads the bitmap and inserts an item at index showing it (the handle is not kept for
    // deletion); the index or -1.
    int InsertBitmap(int index, LPCSTR name);
    int SetCurSel(int index) { return CFlatComboBox::SetCurSel(index); }
    // Selects the item of that exact name, else item 0 of a list that is not empty.
    void SelectByName(LPCSTR name);
    int DeleteItem(int index) { return DeleteString((UINT)index); }
    int DeleteByName(LPCSTR name);
    // The item's bitmap at x = 2, centred up and down in the item rectangle; nothing without a
    // selection or items.
    void DrawBitmapItem(LPDRAWITEMSTRUCT draw, bool selected);

    int m_nItemWidth;
    int m_nItemHeight;
    CTypedPtrList<CPtrList, CBitmap*> m_bitmaps;

protected:
    // The items' height from the first: the combo measures its field while it is being created,
    // before the measuring can reach this object.
    afx_msg int OnCreate(LPCREATESTRUCTA create);
    DECLARE_MESSAGE_MAP()

private:
    // The text an item gets for a bitmap name: the name, none for a bare id in a list of strings.
    LPCSTR itemText(LPCSTR name) const;
};
