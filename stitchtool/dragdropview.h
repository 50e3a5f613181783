// CDragDropView: the sewing-sequence view of the stitch browse dialog. It shows the design's
// stitch objects in sewing order as a grid of thumbnails, one cell per object or per colour block,
// and lets the user select cells, reorder the sequence by dragging, recolour the selection, add or
// remove the trim at the end of the selected objects and delete them.
//
// The view works on private deep copies of the document's element and stitch-object lists and keeps
// its own undo history of them (20 steps); the document changes only when the host applies the
// copies (one document undo step when the view holds edits). The stitch editing dialog opened from
// the browse dialog hands the view new copies (SetLists) after writing its own edits.
//
// Ownership: the copies and the items belong to the view until they are applied or replaced; the
// main view and the design frame are borrowed from the document that was active at construction.
// The arithmetic of the grid, the filters, the gestures and the drop is interfacetool/core/seqcells.
#pragma once

#include "Zuvo/res/stringids.h"
#include "interfacetool/core/seqcells.h"
#include "platform/mfc/afxwin.h"
#include "platform/mfc/view.h"

#include <vector>

class CBitmap;
class CColorMenu;
class CDudList;
class CElement;
class CStitch;
class CZuvoDoc;
class CZuvoView;
struct UndoRing;

// Commands of the view's context menu (IDR_SEQUENCE_VIEW_MENU).
enum : UINT {
    kSeqCmdFitObjects = 2201, // fit each thumbnail to its own objects
    kSeqCmdToggleTrim = 2202, // add or remove the end trim of the selection
    kSeqCmdRefresh = 2203,    // capture the selection again (mode kSeqModeSelected)
    kSeqCmdColorPopup = 2204, // the "Change Color" submenu
    // Fit the thumbnails to the design frame; the command's id is its text's.
    kSeqCmdFitDesign = IDS_SEQ_FIT_DESIGN,
    kSeqCmdColorBase = 21000, // 21000-21031: change the colour
};

class CDragDropView : public CScrollView
{
    DECLARE_DYNAMIC(CDragDropView)
public:
    explicit CDragDropView(int mode);
    ~CDragDropView() override;

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;

    // Stores the mode, filters and repaints; the previous mode.
    int SetDisplayMode(int mode);
    // Takes the selection again in mode kSeqModeSelected, filters and repaints (F5, command 2203).
    void RefreshFilter();
    void ScrollToTop();
    void ScrollToBottom();
    void ScrollPageUp();
    void ScrollPageDown();
    // Deletes the selected stitch objects of the copy (hidden ones are deselected first, but in the
    // colour-block mode); one undo step.
    void DeleteSelected();
    // Applies the copies to the document (1) or takes fresh copies from it (0); both clear the
    // counts, then the document rebuilds its selection.
    void ApplyOrDiscardChanges(bool apply);
    // Applies the copies to the document and takes fresh ones (the host's close path).
    void ApplyChanges();
    // Rebuilds the items from the current copies and clears the counts.
    void ReloadFromCopies();
    // Takes the lists as the new copies (the caller gives up both) after deleting the current ones,
    // and rebuilds the items.
    void SetLists(CDudList* elements, CDudList* stitches);
    // 691 by 474; either pointer may be null.
    void GetPreferredSize(int* width, int* height) const;

    // The edit operations of the context menu, also reached by the host and the tests.
    void ChangeColor(int colour);
    void ToggleEndTrim();
    void Undo();
    void Redo();

    // The cell at a client point, -1 none.
    int HitTestCell(CPoint client) const;
    int CellToItem(int cell) const;
    int ItemToCell(int item) const;
    // Applies the copies (StoreInDocument): the document takes both lists, and one document undo
    // step when the view holds edits; then the view takes fresh copies. Refused (nothing changes)
    // when the view holds no copies, or no element copy while the document has outlines: the
    // document would lose objects no edit here removed.
    bool StoreInDocument();

    int m_nUndoCount;
    int m_nRedoCount;
    CColorMenu* m_pColorMenu;
    UndoRing* m_pUndoRing;
    CElement* m_pDesignFrame;
    CBitmap* m_pBackBitmap;
    int m_nDropTarget;
    int m_nTimer;
    BYTE m_bFitToDesign;
    int m_nDragState;
    int m_nScrollDir;
    // One record per stitch object in sewing order (object = the CStitch); null without items.
    std::vector<SeqItem>* m_pItems;
    CZuvoView* m_pView;
    CDudList* m_pStitchCopy;
    CDudList* m_pElementCopy;
    int m_nItemCount;
    int m_nCellCount;
    int m_nMode;
    int m_nPrevMode;
    // 1 while the copies stand for the whole design: taken from the document, or handed over by
    // SetLists with at least one list; 0 after SetLists without any.
    BYTE m_bHasCopies;

    // The selection gesture, kept for the program: the button-down point, the anchor and the
    // pending Ctrl-click.
    static CPoint s_downPoint;
    static SeqGesture s_gesture;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    CZuvoDoc* document() const;
    void CopyDocumentLists();
    void DeleteCopies();
    void BuildItems();
    void RebuildItems();
    void FreeItems();
    void ApplyFilter();
    // Reads the selection and the end trims of the objects into the items.
    void SyncItems();
    // Writes the items' selection back to the objects.
    void WriteSelection();
    bool HasItems() const;
    void PushUndoStep();
    // After an edit: rebuild, count, repaint.
    void EditDone();
    void RenderCells(CDC* dc, const CRect& client);
    void DrawCellFrameAndLabel(CDC* dc, int x, int y, int cell, bool dropTarget, bool selected);
    void MoveSelectionToDropTarget();
    void CommitItemOrder(const std::vector<int>& order);
    void StartAutoScroll(int dir);
    void StopAutoScroll();
    void ShowContextMenu(CPoint screen);
};

// Adds (no trim at the end) or removes the end trim of a stitch object; an object with a member
// group changes its last member, which must be a stitch object. False when the object is left as
// it was.
bool ToggleStitchEndTrim(CStitch* stitch);
