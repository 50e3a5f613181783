// CLibListWnd: the thumbnail list of a library dialog ("PreviewAll"). The entries of the dialog's
// folder are shown as a grid of 80 x 82 tiles in 85 x 87 cells (picture and name), composed one at
// a time into a tile bitmap and collected in a back buffer that painting only copies. The list
// scrolls by rows through the dialog's scroll bar, selects by a click, shows a tooltip of the entry
// under the mouse, offers the entry's popup menu and opens a folder entry on a double click or
// Enter. Everything it shows comes from the owner dialog's hooks.
#pragma once

#include "platform/mfc/afxwin.h"
#include "platform/mfc/controls.h"

#include <initializer_list>

class CLibraryDlg;

enum { kLibCellWidth = 85, kLibCellHeight = 87, kLibTileWidth = 80, kLibTileHeight = 82 };

class CLibListWnd : public CWnd
{
public:
    CLibListWnd();
    ~CLibListWnd() override;

    // The entry at a client point; -1 for a gap, a column beyond the last or no entry.
    int HitTest(int x, int y) const;
    // Composes every visible tile into the back buffer and repaints.
    void Redraw();
    // Clamps the position to the scroll range and applies it to the owner's scroll bar.
    void UpdateScrollBar(int position);
    // The rectangle of a tile into which entry pictures are fitted.
    CRect GetImageRect() const;
    void DrawTile(HDC tile, int index, int selected);
    // The client area without the scroll bar's strip.
    CRect GetListArea() const;
    BOOL PreTranslateMessage(MSG* msg) override;

    int m_nSelected;
    int m_nHover;
    int m_nScrollPos;
    int m_nColumns;
    int m_nFirstVisible;
    CLibraryDlg* m_pOwner;
    HBITMAP m_hTile;
    CBitmap* m_pBackBuffer;
    CToolTipCtrl m_toolTip;

    afx_msg int OnCreate(LPCREATESTRUCTA create);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);

protected:
    // Makes the back buffer in the list area's size, filled with the face colour.
    void MakeBackBuffer();
    // Selects the entry as a click does (scrolling its row into view) and tells the owner.
    void SelectByClick(int index);

    DECLARE_MESSAGE_MAP()
};

// The rectangles inside a tile, shared by every list window: the label, the framed picture area
// and the image area pictures are fitted into.
const RECT& libListLabelRect();
const RECT& libListPictureRect();
const RECT& libListImageRect();
// The entry at a client point of a tile list scrolled down by scrollPos pixels with the columns
// and count of entries; -1 for the gaps left of and above each tile, a column beyond the last or
// no entry.
int libListHitTest(int x, int y, int scrollPos, int columns, int count);
// A line through the points in a one-pixel pen of the colour.
void libListLine(HDC dc, COLORREF colour, std::initializer_list<POINT> points);
