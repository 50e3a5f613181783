// Thumbnails of outlines and stitch objects. CStiThumbBitmap is the one renderer: an off-screen
// bitmap of a fixed size into which one element, or a list of them, is drawn as polylines in the
// elements' thread colours, fitted to a world rectangle in design millimetres with a sunken frame
// and a 3-pixel margin (the fit itself: interfacetool/core/thumbfit.h). CStiThumbStatic shows one
// in the stitch editing view's rows and lets the user pick the current row and mark the part of
// the design area that the entry and exit point window shows.
#pragma once

#include "elements/pointd.h"
#include "interfacetool/core/thumbfit.h"
#include "platform/mfc/afxwin.h"
#include "platform/win32/appmessages.h"

class CElement;
class CObList;
class CRectD;

class CStiThumbBitmap : public CBitmap
{
public:
    CStiThumbBitmap();
    CStiThumbBitmap(int width, int height, COLORREF background);
    ~CStiThumbBitmap() override;

    // A bitmap compatible with the screen of that size; false when it cannot be made.
    BOOL Create(int width, int height, COLORREF background);
    // Draws one element fitted to the world rectangle, its own bounding box when null; a group
    // draws its members together.
    void DrawObject(CElement* element, CRectD* world);
    // Draws the elements of a list together, fitted to the world rectangle or, when null, to the
    // union of their bounding boxes; an empty list leaves the background and the frame.
    void DrawList(CObList* list, CRectD* world);

    BYTE m_bFrame;  // 1: every drawing starts with the sunken frame
    CDC* m_pDrawDC; // while a drawing is open, else null; owned
    int m_nWidth, m_nHeight;
    COLORREF m_background;
    ThumbFit m_fit;

private:
    bool beginDrawing();
    void endDrawing();
    void fit(const CRectD& world);
    // The element's points with its own pen; stitch objects with members draw each member,
    // groups nested at most a few levels deep.
    void drawElement(CElement* element, int depth);
    void drawPoints(CElement* element);
    void drawList(CObList* list, CRectD* world, int depth);

    HGDIOBJ m_hPreviousBitmap; // selected in the drawing DC before this bitmap
};

class CStiThumbStatic : public CStatic
{
public:
    CStiThumbStatic() : CStiThumbStatic(0, NULL) {}
    CStiThumbStatic(int row, CWnd* owner);

    // Shows the bitmap (not owned); the image rectangle takes its size.
    void SetBitmap(CStiThumbBitmap* bitmap);

    // Shared by the thumbnails of a stitch editing view and its point window, in thumbnail pixels:
    // the design area T, the visible area V (empty until first set) and the current row (0 none).
    static CRect s_designArea;
    static CRect s_visibleArea;
    static int s_currentRow;

    CRect m_imageRect;
    CStiThumbBitmap* m_pBitmap;
    CPoint m_anchor;
    CPoint m_cursor;
    int m_nRow; // 1-based; 0 for a thumbnail that cannot be picked
    CWnd* m_pOwner;
    int m_nMarkState; // 0 idle, 1 shown, 2 marking a rectangle

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
