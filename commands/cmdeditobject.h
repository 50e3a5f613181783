// CCmd3EditObject: the node editing command of the outline view. The user picks one outline
// element, marks some of its knots (clicks, Shift-clicks, a rubber rectangle, the arrow keys or
// select all), drags the marked knots, inserts knots after the current one, deletes the marked
// knots and converts the segments at them. Every change is made on a copy (the preview), shown
// while the pointer moves and committed as one undo step: the copy takes the element's place in
// the document and the element's stitch objects move over to it and are generated again.
//
// Arcs and ellipses are edited through a converted copy (an open polyline, a polygon) that
// stands in their place in the element list until the first commit; an arc or ellipse picked
// and left alone is put back when another element is picked or the command ends.
//
// Ownership: the command owns its marks (point objects shown in the view's feedback list, which
// only refers to them), the preview, the selection rectangle and, after the first commit of a
// converted copy, nothing of the arc or ellipse (it is deleted then). The current element lives
// in the document's element list.
#pragma once

#include "Zuvo/docview/cmd.h"

class CElePoint;
class CRectD;

class CCmd3EditObject : public CCmd3
{
    DECLARE_SERIAL(CCmd3EditObject)
public:
    // The states of normal mode (insert mode uses idle, over a knot and knot drag).
    enum : int { kIdle = 0, kRectangle = 1, kOverKnot = 2, kKnotDrag = 3 };

    struct Mark {
        CElePoint* point; // owned
        int knot;         // -1 after clearing
    };

    CCmd3EditObject();
    // Puts the view in mode 1 with flags 3 and picks the first editable element of the selection.
    explicit CCmd3EditObject(CZuvoView* owner);
    // Puts back an arc or ellipse left unchanged, drops the preview and the rectangle, empties
    // both feedback lists, deletes the marks and repaints.
    ~CCmd3EditObject() override;

    short OnLButtonDown(UINT flags, CPointD p) override;
    short OnMouseMove(UINT flags, CPointD p) override;
    // Enter, Space, Escape, the arrow keys and Delete; every other key is ignored.
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    // ID_KNOTS_DELETE_MARKED delete the marks, ID_KNOTS_INSERT_MODE insert mode, ID_KNOTS_CONVERT_SEGMENTS
    // convert segments, ID_KNOTS_PASS_POINT the pass-point option, ID_SELECT_ALL mark every knot; only
    // commands sent with value 0.
    void OnCommand(LONG_PTR value, UINT id) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    // Ends a rectangle or a drag; otherwise the popup menu (none without a current element: -1).
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Commits a pending insertion (dropped when outside the design frame) and leaves insert mode.
    short OnFinish() override;

    // Mark records.
    void ClearMarks();
    // The index of the new record, or -1 when the array could not grow (it is then emptied).
    int AddMark(CPointD p, int knot);
    void ShowMarks();
    // Largest knot index first.
    void SortMarks();

    // Takes the first editable element of the selection as the current element.
    void PickFromSelection();
    // A press in normal mode while idle: 1 another element picked, 0 a rectangle started, -1
    // nothing there.
    short PickElement(CPointD p);
    // Puts an arc or ellipse whose converted copy is still uncommitted back in its place.
    void RestoreReplacedShape();
    void MarkKnotsInRect(UINT flags);
    void StartKnotDrag(UINT flags, CPointD p);
    // The current element cloned with a knot inserted after the current knot; false when no
    // preview could be made.
    BOOL MakeInsertPreview();
    short CommitInsert(CPointD p);
    // Deletes the marked knots; deleting every knot deletes the element.
    short DeleteMarkedKnots();
    // Turns the segments at the marked knots between straight and curved.
    short ConvertMarkedSegments();
    // The preview becomes the edited element as one undo step.
    void CommitEdit();
    // The current knot moved by delta within the element's knots, marked alone.
    void StepCurrentKnot(int delta);

    // The program-wide pass-point option that new commands copy (0 at start-up).
    static int GetPassPointDefault();
    static void SetPassPointDefault(int on);

    int state;
    Mark* marks; // malloc'ed
    int markCount;
    int markCapacity;
    CElement* current;       // in the document's element list
    CElement* replacedShape; // the arc or ellipse a converted copy stands in for; owned only
                             // while it is out of the list
    CElement* preview;       // owned
    int hoveredKnot;
    int currentKnot;
    CRectD* rubber; // owned
    CPointD anchorPoint;
    int passPoint;
    int insertMode;

private:
    void init();
    // Ends a rectangle (release) or a drag (as a release at the origin).
    void endRectangleOrDrag(UINT flags);
    void cancelRectangleOrDrag();
    void leaveInsertMode();
    void dropPreview();
    BOOL isMarked(int knot) const;
    // The element's knots (none for an element that exposes none).
    int knotCount(CElement* element);
    CPointD knotOf(CElement* element, int k);
    // The pointer held to the anchor's x or y by the view's axis lock.
    CPointD axisLocked(CPointD p);
    // Selects the current element alone, marks its first knot and shows it.
    void selectCurrentAlone();
    void dragMove(CPointD p);
    short dragRelease(CPointD p);
    void insertMove(CPointD p);
    // A finished result of a knot deletion: committed unless it lies outside the design frame.
    short commitResult(CElement* result);
    void repaint();
};
