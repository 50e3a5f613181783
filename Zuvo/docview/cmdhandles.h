// The handle commands of the selection box. CCmd4ScaleMove moves the selection with the centre
// handle, scales it with the eight outer handles (corners keep the aspect ratio, edges change one
// dimension; both opposite sides always move by the same amount) and moves it step by step with
// Ctrl and the arrow keys. A click on the centre handle without dragging switches it into rotate
// mode, where it owns a CCmd4Rotate that turns the selection about a pivot with the corner handles
// and lets the pivot be dragged with the centre handle.
//
// Every change works on copies: the selection is copied into a working group shown as feedback,
// each feedback step recomputes it from an untouched reference copy, and on release the change is
// tested against the design frame and the fill regions, recorded as one undo step, applied to the
// stitch objects, and the copies take the places of the old elements.
//
// Handles are numbered 3 x row + column from the bottom left (0 bottom left, 4 centre, 8 top
// right); the view records their client positions when it draws the selection.
//
// Ownership: each command owns its working group, its reference copy and its pairing table; the
// scale command owns its rotate command. The view and the document are referenced only.
#pragma once

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"

class CDudGl;
class CEleGroup;
class CCmd4Rotate;

// The copies a handle command works on.
struct HandleCopies {
    CZuvoDoc::TransformPair* items = NULL; // malloc'ed pairing table of the copies, owned
    int itemCount = 0;
    CEleGroup* working = NULL;   // the copies shown as feedback, owned
    CEleGroup* reference = NULL; // untouched clone of the working group, owned
};

class CCmd4ScaleMove : public CCmd4, public CZuvoView::CNudge
{
    DECLARE_DYNAMIC(CCmd4ScaleMove)
public:
    // For the view and a handle 0..8; the cursor the view shows now is given back at the end.
    CCmd4ScaleMove(CZuvoView* owner, int handleIndex);
    // Releases the capture, drops the copies, gives back the cursor and deletes the rotate
    // command.
    ~CCmd4ScaleMove() override;

    // A press on the handle copies the selection; in rotate mode the rotate command takes it (1
    // or 10), and a press it refuses ends rotate mode (-1).
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Past 4 pixels from the press the copies follow the pointer: moved with the centre handle,
    // scaled with the others (their size in the measure pane). 0 while not pressed.
    short OnMouseMove(UINT flags, CPointD p) override;
    // A drag is applied (refused outside the design frame with prompt IDS_PROMPT_OUTSIDE_FRAME, or for a
    // broken fill region); a click on the centre handle enters rotate mode and answers 0; a click on the
    // pivot leaves it, answering 10 when it lands on the centre of the selection. 1 after a drag.
    short OnLButtonUp(UINT flags, CPointD p) override;
    // Applies the copies to the document as one undo step; 1, or -1 when a fill region would
    // break (a beep, nothing changed).
    short OnStart() override;
    void ShowStepPrompt() override {}
    BOOL IsPersistent() override { return rotateCmd != NULL; }

    // Copies the selection into the working group (scalable forms for every handle but the
    // centre) and shows it as feedback; 0, or -1 when nothing is selected.
    int BeginTransform();
    void EndTransform();

    // The keyboard move of the selection (direction 0 left, 1 right, 2 up, 3 down): the first
    // step, one for each auto-repeat of the arrow, and the end at its release, which applies the
    // move. -1 when the move cannot start, a step would leave the design frame, or the end
    // changes nothing.
    int StartNudge(int direction) override;
    int RepeatNudge() override;
    int EndNudge() override;

    // Turns the selection by whole degrees about the pivot, in rotate mode only; -1 otherwise.
    int RotateBy(int degrees);
    // The pivot of rotate mode, or (-1000, -1000) outside it.
    CPointD GetRotatePivot();

    HandleCopies copies;
    int handle;
    BYTE moved;      // the pointer went 4 pixels or more from the press
    BYTE edgeHandle; // handles 1, 3, 5 and 7
    CPointD pressPoint;
    CPointD lowOffset;  // growth of the left (x) and bottom (y) sides; for a move the translation
    CPointD highOffset; // growth of the right (x) and top (y) sides
    HCURSOR handleCursor;
    HCURSOR savedCursor;
    CCmd4Rotate* rotateCmd; // present in rotate mode, owned
    double nudgeStepX;      // arrow-key steps in mm
    double nudgeStepY;
    int nudgeDirection;
    int nudgeCount; // arrow-key steps so far

private:
    // The offsets of a scaling drag to p.
    void computeScaleOffsets(CPointD p);
    // The working group moved by the low offset from the reference copy, drawn as feedback.
    void showMove();
    // Ends the transform with the state back to idle.
    void dropNudge();
};

class CCmd4Rotate : public CCmd4
{
    DECLARE_DYNAMIC(CCmd4Rotate)
public:
    // Computes the pivot and shows angle 0; `fallbackCursor` is shown where the pointer is over
    // no rotate handle.
    CCmd4Rotate(CZuvoView* owner, HCURSOR fallbackCursor);
    ~CCmd4Rotate() override;

    // A press on the pivot starts its drag (10), on a corner a rotation (1); anywhere else 0.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Idle: the cursor of the handle under the pointer. Rotating: the copies turned by the angle
    // from the press about the pivot (shown in degrees). Dragging: the pivot follows.
    short OnMouseMove(UINT flags, CPointD p) override;
    // A rotation is applied (refused outside the design frame with prompt IDS_PROMPT_OUTSIDE_FRAME); a pivot
    // click without dragging answers 0 (rotate mode ends), a pivot drag 1.
    short OnLButtonUp(UINT flags, CPointD p) override;
    // Applies the copies to the document as one undo step; 1, or -1 when a fill region would
    // break (a beep, nothing changed).
    short OnStart() override;

    int BeginTransform();
    void EndTransform();
    // The centre of the box of the selected outlines and stitch objects, a stitch object made
    // from outlines counting with them.
    void ComputePivot();
    // Turns the selection by whole degrees about the pivot as one undo step: 1 when done, -1 for
    // 0 degrees, nothing selected, a result outside the design frame (a beep and prompt
    // IDS_PROMPT_OUTSIDE_FRAME) or a broken fill region.
    int RotateBy(int degrees);

    HandleCopies copies;
    HCURSOR currentCursor;
    HCURSOR pivotCursor;
    HCURSOR rotateCursor;
    HCURSOR savedCursor;
    CPointD pressPoint; // where the pivot drag started
    CPointD pivot;
    CPointD pivotAtPress;
    CVector startVector; // from the pivot to the press of a rotation
    double angle;        // radians
};
