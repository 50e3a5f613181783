// CCmdSti: the base of the commands that work on stitch objects rather than outlines. For its
// whole life it keeps the owning view in stitch mode (view mode 1, view flags word 10), so that no
// handle command can drag, scale or nudge the selection meanwhile; deleting it gives the view
// back the mode and flags it had before. It also holds the guide-line operations shared by the
// commands that place or edit the guide lines of radial and lettering stitches.
//
// Guide lines are two-knot lines (CGuideLine) whose ends lie on one outline or on two; each end
// carries its path parameter on its outline as the outline's parameter pick gives it. None of
// the operations records an undo step; each returns without effect on a missing argument.
//
// Ownership: as CCmd3; the guide lines and lists passed in stay the caller's.
#pragma once

#include "Zuvo/docview/cmd.h"

class CElePoint;
class CGuideLine;
class CStitch;

class CCmdSti : public CCmd3
{
    DECLARE_SERIAL(CCmdSti)
public:
    // A command made by its class name: no view, and no view state is touched.
    CCmdSti();
    // Stitch mode for the view, then a full redraw.
    explicit CCmdSti(CZuvoView* owner);
    // Leaves stitch mode and redraws in full; CCmd3 then gives back the saved mode and flags.
    ~CCmdSti() override;

    // Mode 1 and flags word 10 (dropping the view's handle command), and mode 0 and flags 0.
    // Both answer true.
    BOOL EnterStitchMode();
    BOOL LeaveStitchMode();

    // 1 with the crossing when the guide line's first segment (knot 0 to knot 1) crosses the
    // element's outline: the outline's segments are tried in order, the first crossing wins, and a
    // crossing at the guide line's own start is skipped. A polygon's and an ellipse's closing
    // segment counts. Only plain polylines, polygons, curves, arcs and ellipses have an outline
    // here; any other element (compounds too) gives 0.
    int FindGuideLineCrossing(CElement* element, CGuideLine* guide, CPointD* crossing);
    // Moves the start end (atStart) or the far end of the guide line to where it crosses the
    // element (a compound: the first member in member order that it crosses) and stores that
    // place's parameter on the element. 1 when the end moved, else 0.
    int SnapGuideLineEnd(CElement* element, CGuideLine* guide, bool atStart);
    // The first guide line of the list whose hit test accepts the point within 4 pixels: 1 with
    // *found set. Without a list 0 and *found untouched; otherwise *found is cleared first.
    int PickGuideLine(CPointD p, CDudList* guides, CGuideLine** found);
    // The same for a device point.
    int PickGuideLineAtDevice(int x, int y, CDudList* guides, CGuideLine** found);
    // The guide line that end index `end` names among the list's ends, two per line in list order:
    // line end / 2, with *knot its first knot for an even index and its last for an odd one. Null
    // (and *knot untouched) outside the list.
    static CGuideLine* GuideLineOfEnd(CDudList* guides, int end, int* knot);
    // Over a guide line: the guide-line cursor (506) and 1; otherwise the arrow and 0.
    int UpdateGuideLineCursor(CPointD p, CDudList* guides);
    // On: blue dotted; off: the black solid pen every guide line is made with. The line's box is
    // repainted with the feedback over the design, which is not rendered again.
    void HighlightGuideLine(bool on, CGuideLine* guide);
    // Orders the guide lines running from the first outline to the second by start parameter.
    // When both ends lie on one outline, every line first runs forward along it; on a closed
    // outline the lines past the first one's end are turned round to the head; then the list is
    // reversed.
    void SortGuideLines(CDudList* guides, CElement* first, CElement* second);
    // Moves an entry or exit point lying outside the design frame to the stitch object's first or
    // last point. -1 without a stitch object, 1 when a point moved, else 0. Neither redraws nor
    // records an undo step.
    int ResetIOPointsOutsideFrame(CStitch* stitch);
    // Where the next stitch object starts: the exit point of the document's last stitch object, or
    // the document's start point when it has none (the origin without a document).
    CPointD NextEntryPoint();
    // Makes the two points the entry (green) and exit (red) markers.
    static void MarkEntryExit(CElePoint& entry, CElePoint& exit);
    // Moves the anchor to p, making it first when there is none. The anchor object stays the same
    // once made: an owning command may show the displacement from it through its own pointer.
    void SetAnchor(CPointD p);
    // Deletes the list with its elements and clears the pointer; nothing without a list.
    static void DeleteList(CDudList*& list);

protected:
    // The view's parameter pick tolerance: 4 pixels in millimetres (0 without a view).
    double pickTolerance();
    // The whole client area from the design buffer with the feedback drawn over it.
    void repaintAll();
    // Removes the element from the view's feedback list (nothing when absent).
    void dropFeedback(CElement* element);
    // Shows or hides a feedback marker (its shown flag); nothing without one.
    static void showFeedbackMarker(CElement* marker, bool on);
};

// The base of the drawers and editors a command owns to take one stage of its input: the owner
// forwards the view's events to them, they are never view commands of their own. Keys,
// characters, Backspace and the step prompt do nothing here (the owner handles Enter and
// Escape); cancelling a step and the start answer 1.
class CCmdStiDrawer : public CCmdSti
{
    DECLARE_DYNAMIC(CCmdStiDrawer)
public:
    CCmdStiDrawer() {}
    explicit CCmdStiDrawer(CZuvoView* owner) : CCmdSti(owner) {}

    void OnKeyDown(UINT, UINT, UINT) override {}
    void OnChar(UINT, UINT, UINT) override {}
    void OnBackspace() override {}
    short OnCancelStep() override { return 1; }
    short OnStart() override { return 1; }
    void ShowStepPrompt() override {}
};
