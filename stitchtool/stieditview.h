// The stitch editing view: the stitch objects selected in the sewing-sequence view, one row each,
// with a text line (number, stitch type, point count, colour, size), a thumbnail of the object in
// its place in the design area, the object's own stitch parameter bar and option bar, and for
// lettering a bar that changes the lettering's font. The user edits the bars of any row; Apply
// regenerates the changed objects in the view's private copies of the document's two lists, which
// keep their own undo history; the dialog's OK or Cancel hands the applied steps to the document
// as one undo step. Only the (at most five) visible rows have windows.
//
// The view lives in the tool-bar view dialog (stitchtool/dlgtbarview.h), outside the
// document/view machinery. Its entry and exit point window: stitchtool/stieditpoint.h; the
// window-free rules: interfacetool/core/stiedit.h. The class is defined in stieditview.cpp with
// its edits in stieditview_apply.cpp and its row bars in stieditview_bars.cpp.
#pragma once

#include "interfacetool/core/stiedit.h"
#include "platform/mfc/afxwin.h"
#include "platform/win32/appmessages.h"

class CDragDropView;
class CDudList;
class CDudTBar;
class CMainFrame;
class COptBar;
class COptBarFntChangeType;
class CRectD;
class CStiEditPointFrame;
class CStiThumbBitmap;
class CStiThumbStatic;
class CStitch;
class CTBStitch;
class CTBStitchPopup;
class CZuvoDoc;
struct UndoRing;

// The view's preferred size in pixels.
constexpr int kStiEditViewWidth = 897;
constexpr int kStiEditViewHeight = 465;

// One row of the view (owned by the view).
struct StiEditRow {
    CStitch* object;               // in the view's stitch copy
    CStitch* pending;              // edited copy waiting for Apply, or null; owned
    COptBarFntChangeType* fontBar; // lettering rows, while visible
    CString fontName;              // the lettering bar's font, empty when unchanged
    int fontFlag1, fontFlag2;      // its bold and italic
    int fontKind;                  // 0..3, -1 when unchanged
    int index;                     // position of the object in the stitch copy
    int change;                    // 0 none, 1 parameters or points, 2 stitch type, 3 lettering font
    COptBar* optionBar;
    CTBStitch* paramBar;
    CStiThumbStatic* thumbControl;
    CEdit* textBox;
    CStiThumbBitmap* thumb;
    CStitch* part; // multi-part fill: the object on its first row, a member on the others
    BYTE editable, typeChangeable, pointWindow;
};

enum StiEditChange { kStiNoChange = 0, kStiChangedValues = 1, kStiChangedType = 2, kStiChangedFont = 3 };

class CViewStiEdit : public CView
{
    DECLARE_DYNCREATE(CViewStiEdit)
public:
    CViewStiEdit();
    CViewStiEdit(int left, int top, int right, int bottom, CDragDropView* seqView);
    ~CViewStiEdit() override;

    static CSize GetPreferredSize() { return CSize(kStiEditViewWidth, kStiEditViewHeight); }

    // The document's two lists copied afresh (any previous copies deleted).
    void TakeDocumentCopies();
    // The edits shown in the bars of the visible rows from `first` become pending copies.
    void CollectEdits(int first);
    // Regenerates the changed rows in the private copies as one undo step.
    void ApplyEdits();
    // With applied steps: one document undo step, then copies of the private lists into the
    // document; the sequence view takes the private lists. True when the document changed.
    bool CommitEdits();
    bool Undo();
    bool Redo();
    // Status pane 0 of the dialog: the string, or a text.
    void ShowStatusText(UINT stringId);
    void ShowStatus(const char* text);

    // The row's text line (bounded), its thumbnail drawn again.
    CString RowText(const StiEditRow* row) const;
    StiEditRow* RowAt(int i) const;
    int RowCount() const { return m_nRowCount; }
    int FirstRow() const { return m_nFirstRow; }
    int UndoCount() const { return m_nUndoCount; }
    int RedoCount() const { return m_nRedoCount; }
    CDudList* ElementCopy() const { return m_pElementCopy; }
    CDudList* StitchCopy() const { return m_pStitchCopy; }
    CStiEditPointFrame* PointWindow() const { return m_pPointWnd; }
    CWnd* Container() { return &m_wndContainer; }
    // Scrolls the rows (SB_* code, 32-bit thumb position).
    void ScrollRows(int code, int thumb);

    CDudList* m_pElementCopy;
    CDudList* m_pStitchCopy;
    UndoRing* m_pUndoRing;
    CRectD* m_pDesignFrame;
    CStiEditPointFrame* m_pPointWnd;
    CWnd m_wndContainer;
    int m_nUndoCount;
    int m_nRedoCount;
    CRect m_rcView;
    BYTE m_bLayout;
    CMainFrame* m_pMainFrame;
    CDudTBar* m_pVariantPopup;
    CTBStitchPopup* m_pStitchPopup;
    COptBar* m_pOptBar;
    CTBStitch* m_pStiBar;
    std::vector<StiEditRow*> m_rows; // in stitch-list order, owned
    int m_nFirstRow;
    int m_nRowCount;
    CDragDropView* m_pSeqView;
    double m_designWidth, m_designHeight;

    // Making a row's bars (also on a type choice outside layout).
    BOOL MakeParamBar(int groupIndex, int typeIndex);
    BOOL MakeOptionBar();

protected:
    void OnDraw(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCTA cs);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT hitTest, UINT message);
    afx_msg void OnUndo();
    afx_msg void OnRedo();
    DECLARE_MESSAGE_MAP()

private:
    CZuvoDoc* activeDocument() const;
    void buildRows();
    void freeRows();
    void freeRowControls(StiEditRow* row);
    bool layoutRows(int first);
    bool makeRowControls(StiEditRow* row, int slot);
    void drawRowThumb(StiEditRow* row);
    void setScrollBar();
    void showContextMenu();
    void refreshVisibleRows();
    // The rows built again from the copies (after undo, redo, or an Apply that replaced a
    // multi-part object); the point window keeps the row of the same object.
    void rebuildRowsKeepingCurrent();
    void makeRowBars(StiEditRow* row, int y);
    void onOptionCommand(int id);
    bool undoRedo(bool undo);
    void applyMultiPart(int first, int last);
    bool rebuildLettering(StiEditRow* row);
    int regenerate(StiEditRow* row);
    void replaceObject(StiEditRow* row, CStitch* copy);
    StiEditRow* rowOfParamBar(CTBStitch* bar) const;
    StiEditRow* rowOfOptionBar(COptBar* bar) const;
    CStitch* shownObject(const StiEditRow* row) const;
    void onOptionVariants(COptBar* bar, int button);
    void onVariantChosen(CDudTBar* popup, int index);
    void onStitchButton(CTBStitch* bar, int which);
    void onStitchChosen(int index);
    void onPointWindow();

    int m_nVariantButton;
    COptBar* m_pVariantBar;
    int m_nStitchButton;
    CTBStitch* m_pStitchBar; // the parameter bar whose stitch button opened the popup
    bool m_bRowsStale;       // Apply replaced an object that has rows of its parts
};
