// The polyline and curve drawing command: the user places an outline point by point. The outline
// is a chain of pieces, each a polyline (CPly) or a curve (CCurve), collected in a CCompound shown
// as feedback; switching between straight and curved input, or between curves through their
// points and curves around them, ends the current piece at its last point and starts a new one
// there. Finishing makes one element of the chain (the single piece or the compound, or its
// closed form when the last point lies on the first) and adds it to the document as one undo
// step; the command then waits for the next outline.
//
// The last knot of the current piece is the rubber band that follows the pointer: it is not a
// placed point.
//
// Ownership: the command owns the outline in progress and, through it, its pieces; the start
// marker is a member. Both are in the view's feedback list while an outline is drawn.
#pragma once

#include "Zuvo/docview/cmd.h"
#include "elements/elepoint.h"

class CPly;
class CCurve;
class CCompound;

class CCmd3DrawPlyCurve : public CCmd3
{
    DECLARE_SERIAL(CCmd3DrawPlyCurve)
public:
    CCmd3DrawPlyCurve();
    explicit CCmd3DrawPlyCurve(CZuvoView* owner);
    // Discards an unfinished outline without a trace in the document.
    ~CCmd3DrawPlyCurve() override;
    void Attach(CZuvoView* owner) override;

    // Places a point: starts an outline, adds a knot to the current piece, or starts a new piece
    // when the mode changed since the piece began. -1 for a point off the design frame (beep and
    // prompt), 1 otherwise.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Moves the rubber band (along the view's axis lock); -1 when no outline is drawn.
    short OnMouseMove(UINT flags, CPointD p) override;
    // Enter finishes the outline, or without one starts stitch creation for the selection; other
    // keys as every command.
    void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
    // 2221 toggles polyline and curve, 2222 takes back a point, ID_TOOL_POLYLINE polyline, ID_TOOL_CURVE
    // curve, ID_CURVE_THROUGH_POINTS and ID_CURVE_AROUND_POINTS curves through or around their points, 1227
    // the current colour changed.
    void OnCommand(LONG_PTR value, UINT id) override;
    // The command's popup menu at the cursor; -1 when it cannot be loaded.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Takes back the last placed point; a piece left with its start point only is removed, and
    // the outline is dropped when no piece is left.
    void OnBackspace() override;
    // Adds the outline to the document: 1 added, 0 refused because it would leave the design
    // frame (beep and prompt; the outline stays in progress), -1 nothing to add.
    short OnFinish() override;

    // The item texts, the toggle's text for the mode and the pass point item for the flag.
    static void SetupPopupMenu(HMENU menu, int mode, int passFlag);

    CElePoint startMarker; // shown while the pointer is close enough to close the outline
    CPly* piece;           // the current piece: the outline's last member, or null
    CCompound* outline;    // owned, with its pieces; null when idle
    int mode;              // the kind of piece the next click starts: 0 polyline, 1 curve
    int passFlag;          // 1: new curve pieces pass through their knots
    int pieceMode;         // the mode in which the current piece was started

private:
    // The selection step of a click: deselects everything unless adding to the selection, an
    // outline is in progress or Shift is down.
    void ClearSelectionOnClick();
    void ApplyCurrentColor();
    // A two-knot piece at p of the given mode, in the current colour and layer.
    CPly* newPiece(CPointD p, int pieceKind);
    // Appends a piece to the outline and makes it current.
    void addPiece(CPly* next);
    void updateOutline();
    void redrawFeedback();
    // The element a finish would add, made from a copy of the outline (null when nothing).
    CElement* finishedElement();
    void dropOutline();
};

// A curve with the piece's base fields and knots, passing through them when passFlag is 1.
CCurve* MakeCurveFromPiece(CPly* piece, int passFlag);
