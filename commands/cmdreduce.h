// The knot reduction command: removes superfluous knots, those at which an outline runs almost
// straight on, from one target outline. The target comes from the selection when the command
// starts or from a click on an outline of the current layer; each click on the target (or on empty
// space) reduces it once more. The reduced outline replaces the target in one undo step and takes
// over its stitch objects, which are generated again.
//
// Ownership: the target belongs to the document; the command only points at it.
#pragma once

#include "Zuvo/docview/cmd.h"

// A reduced copy of a polyline, polygon or curve: at most a third of its knots removed, the
// straightest first, through single precision. Null for other elements, for fewer than 4 knots and
// when no knot runs straight enough.
CElement* ReduceElementKnots(CElement* element);

class CCmd3AutoReduceObjKnot : public CCmd3
{
    DECLARE_SERIAL(CCmd3AutoReduceObjKnot)
public:
    CCmd3AutoReduceObjKnot() : target(NULL) {}
    // Takes the target from the view's selection.
    explicit CCmd3AutoReduceObjKnot(CZuvoView* owner);
    // Gives the view back mode and flags 0 and repaints it.
    ~CCmd3AutoReduceObjKnot() override;

    // A click on another outline of the current layer makes it the target (1); a click on the
    // target or on empty space reduces the target (0 while a target remains); -1 otherwise.
    short OnLButtonDown(UINT flags, CPointD p) override;

    // The first selected outline that is neither an arc nor an ellipse becomes the target and the
    // only selected element. 1 when there is no target.
    int TakeTargetFromSelection();
    // Replaces the target by its reduced form as one undo step. 0 done, -1 nothing done.
    int Reduce();

    CElement* GetTarget() const { return target; }

private:
    // A reduced copy of the target (a compound keeps its unreduced pieces as clones); null when
    // nothing could be reduced.
    CElement* reducedTarget();
    // The target's stitch objects take the reduced outline as their source and are regenerated.
    void moveStitchObjects(CElement* reduced);

    CElement* target;
};
