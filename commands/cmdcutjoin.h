// Commands that change how outlines are connected: cutting one outline with a straight line drawn
// by two clicks, cutting a closed outline into two closed ones, and closing or joining the selected
// open outlines.
//
// CCmd3CutLine works on one target, the first suitable selected element (never lettering). The
// first click starts a dotted cutting line that follows the pointer, the second cuts: the target
// is split at the first crossing into two open parts, a closed outline is opened there. Curves are
// cut as the polylines of their generated points. CCmd3CutClosedEle takes closed targets only and
// cuts one along a line that crosses it twice into two closed outlines. Ctrl-click (or a click
// without a target) picks another target on the current layer. After a cut the new part is the
// target of the next cut.
//
// CCmd3JoinLine does its whole work when it is made: it closes one selected open outline or joins
// two into one; the view deletes it at once.
//
// Each change is one undo step. An outline that stitch objects use stays in the document and the
// results are added beside it; otherwise the results take its place.
//
// Ownership: a cut command owns its cutting line (in the view's feedback list while it is drawn);
// the target belongs to the document.
#pragma once

#include "Zuvo/docview/cmd.h"

class CPly;

class CCmd3CutLine : public CCmd3
{
    DECLARE_SERIAL(CCmd3CutLine)
public:
    CCmd3CutLine();
    explicit CCmd3CutLine(CZuvoView* owner);
    // Drops a cutting line in progress and gives the view back its mode.
    ~CCmd3CutLine() override;

    // Makes the first suitable selected element the target and deselects every other member of
    // the selection; the view calls it after making the command, the command at every click.
    void PrepareTarget();

    // First click: starts the cutting line at p (-1 when it cannot be made). Second click: cuts.
    // Ctrl-click, or a click without a target: picks the element under p as the target. 1.
    short OnLButtonDown(UINT flags, CPointD p) override;
    // Moves the cutting line's end to p: 1, or 0 when no cutting line is drawn.
    short OnMouseMove(UINT flags, CPointD p) override;
    // Drops a cutting line in progress; there is no popup menu. 0 with a cutting line, else -1.
    short OnRButtonDown(UINT flags, int x, int y) override;
    // Cuts the target along the segment from the first to the second point: 1 done, -1 when there
    // is no target or the segment misses it (nothing changes).
    short OnStart() override;
    void ShowStepPrompt() override {}
    // True when only closed outlines can be targets.
    virtual BOOL IsClosedOnly() { return FALSE; }

    CPly* cutLine;    // owned; null unless a cutting line is drawn
    CElement* target; // the document's element to cut, or null
    CPointD firstPoint;
    CPointD secondPoint;

protected:
    // Whether the element can be this command's target (lettering never).
    BOOL IsSuitable(CElement* element);
    void DropCutLine();
};

class CCmd3CutClosedEle : public CCmd3CutLine
{
    DECLARE_SERIAL(CCmd3CutClosedEle)
public:
    CCmd3CutClosedEle() {}
    explicit CCmd3CutClosedEle(CZuvoView* owner) : CCmd3CutLine(owner) {}

    // Cuts the closed target into two closed outlines: 1 done, -1 when there is no closed target
    // or the segment does not cross it twice.
    short OnStart() override;
    void ShowStepPrompt() override {}
    BOOL IsClosedOnly() override { return TRUE; }
};

class CCmd3JoinLine : public CCmd3
{
    DECLARE_SERIAL(CCmd3JoinLine)
public:
    CCmd3JoinLine();
    // Checks the selection and, when it can be joined, joins it (a failed join beeps).
    explicit CCmd3JoinLine(CZuvoView* owner);

    // Sets ready when the selection is one or two open outlines; else beeps and tells why.
    void ShowStepPrompt() override;
    // Closes the one selected open outline, or joins the two: 1 done, -1 refused.
    short OnStart() override;

    int ready;
};
