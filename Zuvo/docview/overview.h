// The overview window: the whole design of the active main view fitted into a small window, with a
// red rectangle over the part the main view shows. Dragging the rectangle scrolls the main view;
// a click, a move and a second click draw a rubber band to which the main view is zoomed; a right
// click drops the band.
//
// CAerialView is a design view without a document of its own: it draws the main view's document
// with the main view's colours through its own renderer (marks off), and keeps the shown
// rectangle (and the rubber band while there is one) on its feedback list. CDlgAerialView is the
// modeless dialog that holds it inside a child frame window; the main frame owns the dialog and
// deletes it when the dialog asks with message 1085 (on close and on cancel).
//
// Ownership: the view owns the rubber rectangle; the shown rectangle is a member (the feedback
// list only refers to it). The frame and the view delete themselves when their windows are
// destroyed with the dialog; the main view is referenced only.
#pragma once

#include "Zuvo/docview/zuvoview.h"
#include "elements/rectd.h"
#include "platform/mfc/dialog.h"

class CAerialView : public CZuvoView
{
    DECLARE_DYNCREATE(CAerialView)
public:
    CAerialView();
    ~CAerialView() override;

    // The main view's document; null without a main view.
    CZuvoDoc* GetDocument() const override;
    BOOL IsOverview() const override { return TRUE; }
    void OnDraw(CDC* pDC) override;

    // On the first paint: fits the main view's design into the client area with the margin free
    // around it, makes the buffers and renders. Nothing once fitted, without a main view or while
    // a client side is not above twice the margin.
    void FitToMainView();
    // Renders the main view's design and the rectangles into the buffers and invalidates the
    // client rectangle (null: all). 0 when the window is gone or not yet fitted; without a main
    // view the window is only invalidated (it paints black).
    int RenderOverview(CRect* client);
    // Both rectangles become the main view's visible area.
    void UpdateVisibleRect();
    // The design buffer copied over the composition buffer.
    void RestoreComposition();
    void ZoomMainToRubber();

    void SetMainView(CZuvoView* view) { m_pMainView = view; }
    CZuvoView* GetMainView() const { return m_pMainView; }
    BOOL IsFitted() const { return m_bFitted != 0; }
    const CRectD& GetVisibleRect() const { return m_visible; }
    const CRectD& GetShownRect() const { return m_shown; }
    const CRectD* GetRubberRect() const { return m_pRubber; }
    int GetState() const { return m_nState; }

    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);

protected:
    // The main view rendered again (the overview follows through NotifyOverview) and laid out.
    void refreshMainView();
    // Takes the rubber rectangle off the feedback list and deletes it.
    void dropRubber();

    CZuvoView* m_pMainView;
    BYTE m_bFitted;
    int m_nMargin;
    CRectD m_visible;
    CRectD m_shown;
    CRectD* m_pRubber;
    CPointD m_press;
    CPointD m_second;
    CPoint m_pressPixel;
    int m_nState; // 0 idle, 1 pressed (a drag or a rubber band under way)
    CPointD m_dragOffset;

    DECLARE_MESSAGE_MAP()
};

class CDlgAerialView : public CDialog
{
    DECLARE_DYNAMIC(CDlgAerialView)
public:
    explicit CDlgAerialView(CWnd* parent);

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void SetMainView(CZuvoView* view);
    void Refresh(CRect* client);
    // The overview forgets its view and shows none (it paints black).
    void DetachView();
    CAerialView* GetOverview() const { return m_pOverview; }
    CFrameWnd* GetFrame() const { return m_pFrame; }

    // The last screen position of the dialog for the rest of the run; x -999 means none.
    static CPoint GetRememberedPosition();
    static void SetRememberedPosition(CPoint p);

    afx_msg void OnClose();
    afx_msg void OnMove(int x, int y);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);

protected:
    // Makes the frame over the placeholder control and the view inside it, and places the
    // dialog; on failure destroys the dialog window and answers FALSE.
    BOOL CreateOverview();
    // Asks the main frame to close the dialog. The main frame may delete the dialog inside this
    // call: nothing of the object may be touched afterwards.
    void requestClose();

    CAerialView* m_pOverview;
    CFrameWnd* m_pFrame;
    CRect m_placeholder;
    int m_nFirstMove;

    DECLARE_MESSAGE_MAP()
};
