// The knot drag handle commands: the view makes one when the pointer rests on a knot of the
// selection, and a press there drags that knot.
//
// CCmd4MoveElementKnot drags the knot of the selected element that holds it: a copy follows the
// pointer as feedback and, on release, takes the element's place in the element list as one undo
// step; the stitch objects built on the element move over to the copy and are generated again.
// A copy that would leave the design frame is dropped with a beep and the document is unchanged.
//
// CCmd4MoveKnot drags a knot for a lettering shape command (the view's current command): the
// first selected element that shows knots leaves the element list for the drag and stays visible
// in the view's second temporary list, a copy takes the knot, and the shape command is told of
// every step (command 1084, the knot index as sender) and of the end (sender -10), when it takes
// over the copy (appended to the element list and selected) and the old element. Without a shape
// command the old element goes back in its place and the copy replaces it as CCmd4MoveElementKnot
// does.
//
// Ownership: each command owns its copy until the copy enters the document (or, in shape mode,
// is handed over), and CCmd4MoveKnot its feedback reference; the old element is the document's
// (or, once handed over, the shape command's).
#pragma once

#include "Zuvo/docview/cmd.h"

class CElement;
class CRef;
class CZuvoDoc;

class CCmd4MoveElementKnot : public CCmd4
{
    DECLARE_DYNAMIC(CCmd4MoveElementKnot)
public:
    // index: the knot handle's index, over the knots of the selected members that show them
    // (not lettering or stitch objects). The knot becomes the view's axis-lock point.
    CCmd4MoveElementKnot(CZuvoView* owner, int index);
    // Ends a drag still running without changing the document and restores the cursor.
    ~CCmd4MoveElementKnot() override;

    // Starts the drag: 1, or -1 without a selection group or a knot at the index.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Moves the copy's knot to p while the left button is held (1); 0 otherwise.
    short OnMouseMove(UINT flags, CPointD p) override;
    // Commits the copy (1), or drops it when it would leave the design frame (0).
    short OnLButtonUp(UINT flags, CPointD p) override;

    HCURSOR knotCursor;
    HCURSOR savedCursor;
    CElement* oldElement; // the selected element that holds the knot; the document's
    CElement* copy;       // the dragged copy, owned until it replaces oldElement
    int knotIndex;        // over the knot handles, as given
    int memberKnot;       // within oldElement, from the press on
};

class CCmd4MoveKnot : public CCmd4
{
    DECLARE_DYNAMIC(CCmd4MoveKnot)
public:
    // index as for CCmd4MoveElementKnot; the knot becomes the view's axis-lock point.
    CCmd4MoveKnot(CZuvoView* owner, int index);
    // A drag still running ends as a release at (0, 0) while the view's window exists.
    ~CCmd4MoveKnot() override;

    // Starts the drag (step 0 only): 1, or -1 without a selection or a knot to drag.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // While dragging with the left button held, moves the copy's knot and reports the step (1);
    // without the button the drag ends as a release (0). Idle: moves the crosshair (0).
    short OnMouseMove(UINT flags, CPointD p) override;
    short OnLButtonUp(UINT flags, CPointD p) override;
    // Ends the drag: hands the copy to the shape command, or puts it into the document.
    short OnStart() override;
    void ShowStepPrompt() override {}

    // The stretch of the copy around the knot that the feedback shows: start knot and extent.
    static void FeedbackRange(CElement* copy, int knot, int* start, int* extent);

    BYTE shapeMode;       // the current command is a lettering shape command
    CElement* dragTarget; // the first selected element showing knots, out of the list while dragged
    int targetIndex;      // its place in the element list
    CElement* copy;       // the dragged copy, owned until handed over
    CRef* feedback;       // owned
    int knotIndex;        // within the copy
    HCURSOR knotCursor;
    HCURSOR savedCursor;
    int groupKnotIndex; // over the whole target group when the copy is one member, else -1

private:
    void reportStep(LONG_PTR sender);
};

// The end of a knot drag in the document: an undo step, the copy takes oldElement's base
// fields and its place in the element list, the stitch objects built on oldElement move over to
// the copy (radial guide lines back onto their outlines) and are generated again, the copy is
// selected and oldElement deleted. The caller has checked the copy against the design frame.
void cmdCommitKnotCopy(CZuvoDoc* doc, CElement* oldElement, CElement* copy);
