/*
 * Thins out the knots of an outline the user picks and puts a reduced copy in its place as one
 * undo step. The target comes from the selection when the command starts, or from a click on
 * another element; a click on the target itself or on empty space then runs the reduction. The
 * copy is built first, takes over the attached stitch objects, replaces the old outline in the
 * document's list and becomes the new target, so a further click can reduce it again. The old
 * outline has to stay alive until the stitch objects have been moved.
 */
#include "commands/cmdreduce.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/services/helpers.h"
#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "engine/geometry/nodereduce.h"
#include "stitches/manual.h"
#include "stitches/radial.h"

#include <vector>

IMPLEMENT_SERIAL(CCmd3AutoReduceObjKnot, CCmd3, 1)

namespace
{
// Point kinds of the reduction input: knots of one kind are never merged across kinds.
const uint8_t kKindStraight = 0;
const uint8_t kKindControlPoint = 1;
const uint8_t kKindThroughPoint = 2;

// Arcs and ellipses are never taken as the target.
bool isShape(CElement* e)
{
    return e->IsKindOf(RUNTIME_CLASS(CArc)) || e->IsKindOf(RUNTIME_CLASS(CEllipse));
}

void finishGeometry(CElement* e)
{
    e->UpdateGeometry();
    e->ComputeBoundingBox();
}
} // namespace

// Returns a new element that the caller owns, or NULL when the element is not a CPly, has fewer
// than four knots or loses none.
CElement* ReduceElementKnots(CElement* element)
{
    if (element == NULL || !element->IsKindOf(RUNTIME_CLASS(CPly)))
        return NULL;
    int n = 0;
    CPointD* knots = element->GetKnots(&n);
    if (knots == NULL || n < 4) {
        delete[] knots;
        return NULL;
    }
    bool curve = element->IsKindOf(RUNTIME_CLASS(CCurve));
    bool closed = element->IsKindOf(RUNTIME_CLASS(CClsCurve)) || element->IsKindOf(RUNTIME_CLASS(CPlygon));
    uint8_t kind = kKindStraight;
    if (curve)
        kind = (element->GetKind() & ELEKIND_THROUGH_KNOTS) ? kKindThroughPoint : kKindControlPoint;
    std::vector<PathPoint> points(n, PathPoint{0, 0, 0, 0});
    for (int i = 0; i < n; i++) {
        points[i].x = (float)knots[i].x;
        points[i].y = (float)knots[i].y;
        points[i].kind = kind;
    }
    delete[] knots;

    int32_t count = n;
    // Declared outside the loop, like count, so that what one call stores here reaches the next.
    float previous = 180.0f;
    // One pass removes at most a third of the knots, rounded down: 10 knots allow 3 removals, 4
    // allow 1. The loop ends sooner when the reducer returns anything but 1.
    int budget = n / 3;
    int removed = 0;
    while (removed < budget && ptsRemoveFlattestNode(closed ? 1 : 0, points.data(), &count, &previous) == 1)
        removed++;
    if (removed == 0)
        return NULL;

    CPly* reduced;
    if (curve)
        reduced = closed ? new CClsCurve : new CCurve;
    else
        reduced = closed ? new CPlygon : new CPly;
    reduced->CopyBaseFields(*element);
    // The vector keeps its original size, so count and not points.size() marks the end of the
    // remaining points.
    for (int i = 0; i < count; i++) {
        CPointD p(points[i].x, points[i].y);
        reduced->AppendKnot(&p);
    }
    finishGeometry(reduced);
    return reduced;
}

CCmd3AutoReduceObjKnot::CCmd3AutoReduceObjKnot(CZuvoView* owner) : CCmd3(owner), target(NULL)
{
    if (view == NULL)
        return;
    view->SetViewMode(1);
    view->SetViewFlags(3);
    TakeTargetFromSelection();
}

// The target is not deleted here, since it belongs to the document's element list.
CCmd3AutoReduceObjKnot::~CCmd3AutoReduceObjKnot()
{
    if (view != NULL) {
        view->SetViewMode(0);
        view->SetViewFlags(0);
        view->InvalidateDesignRect(NULL);
    }
}

// Returns 0 with a target and 1 without. When nothing is selected the target stays as it was, and
// the beep comes only if the document has no elements at all.
int CCmd3AutoReduceObjKnot::TakeTargetFromSelection()
{
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL)
        return 1;
    doc->DeselectAllStitches();
    CEleGroup* selection = doc->GetSelection();
    if (selection != NULL) {
        target = NULL;
        CDudList* members = selection->GetMemberList();
        // The first suitable member wins: from an arc, a polyline and a curve in that order, the
        // polyline becomes the target and the others end up deselected.
        for (POSITION pos = members->GetHeadPosition(); pos != NULL && target == NULL;) {
            CElement* e = (CElement*)members->GetNext(pos);
            if (e != NULL && !isShape(e))
                target = e;
        }
        doc->DeselectAll();
        if (target != NULL)
            target->SetSelected(TRUE);
        doc->RebuildSelection();
    } else if (doc->GetEleList() == NULL || doc->GetEleList()->IsEmpty()) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPromptText("");
    }
    if (CEleGroup* group = doc->GetSelection())
        group->SetFlags(group->GetFlags() | ELEFLAG_ALT_HANDLES);
    view->SetViewMode(1);
    view->SetViewFlags(1);
    view->InvalidateDesignRect(NULL);
    return target == NULL ? 1 : 0;
}

// Returns 1 when the click chose a new target, 0 when a target exists otherwise, even if nothing
// could be reduced, and -1 when there is nothing to act on.
short CCmd3AutoReduceObjKnot::OnLButtonDown(UINT, CPointD p)
{
    CZuvoDoc* doc = view->GetDocument();
    if (doc == NULL)
        return -1;
    CDudList* elements = doc->GetEleList();
    if ((elements == NULL || elements->IsEmpty()) && target == NULL)
        return -1;
    CElement* hit = view->GetPicker()->FindInList(elements, p);
    // A hit on another layer ends the click with -1; it does not fall back to the target as empty
    // space does.
    CElement* clicked;
    if (hit != NULL)
        clicked = hit->GetLayer() == doc->GetCurrentLayer() ? hit : NULL;
    else
        clicked = target; // a click on empty space means the target
    if (clicked == NULL)
        return -1;
    if (clicked != target && !isShape(clicked)) {
        if (target != NULL)
            target->SetSelected(FALSE);
        doc->DeselectAll();
        target = clicked;
        target->SetSelected(TRUE);
        doc->RebuildSelection();
        if (CEleGroup* group = doc->GetSelection())
            group->SetFlags(group->GetFlags() | ELEFLAG_ALT_HANDLES);
        view->InvalidateDesignRect(NULL);
        return 1;
    }
    if (clicked == target)
        Reduce();
    return target != NULL ? 0 : -1;
}

// A compound is reduced member by member, each with its own budget: with members of 9 and 3 knots,
// the first can lose up to 3 and the second is cloned, so the new group stays complete.
CElement* CCmd3AutoReduceObjKnot::reducedTarget()
{
    if (!target->IsKindOf(RUNTIME_CLASS(CCompound)))
        return ReduceElementKnots(target);
    CCompound* source = (CCompound*)target;
    CCompound* group = source->IsKindOf(RUNTIME_CLASS(CClsCompound)) ? new CClsCompound : new CCompound;
    bool anyReduced = false;
    CDudList* members = source->GetMemberList();
    for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;) {
        CElement* member = (CElement*)members->GetNext(pos);
        if (member == NULL)
            continue;
        CElement* piece = ReduceElementKnots(member);
        if (piece != NULL)
            anyReduced = true;
        else
            piece = member->Clone(NULL);
        if (piece != NULL)
            group->AddMember(piece);
    }
    // Returning NULL makes Reduce stop before it pushes an undo step or touches the document.
    if (!anyReduced || group->GetMemberCount() == 0) {
        delete group;
        return NULL;
    }
    group->CopyBaseFields(*source);
    finishGeometry(group);
    return group;
}

// Stitch objects and outlines refer to each other through their attached lists, so both directions
// are switched to the reduced outline.
void CCmd3AutoReduceObjKnot::moveStitchObjects(CElement* reduced)
{
    CDudList* stitches = target->GetAttachedList();
    if (stitches == NULL || stitches->IsEmpty())
        return;
    reduced->DeleteAttachedList();
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
        CElement* stitch = (CElement*)stitches->GetNext(pos);
        if (stitch == NULL)
            continue;
        CDudList* sources = stitch->GetAttachedList();
        if (sources != NULL)
            sources->ReplaceElement(target, reduced);
        CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, stitch);
        CDudList* guides = radial != NULL ? radial->GetGuideLines() : NULL;
        if (guides != NULL && sources != NULL && !sources->IsEmpty()) {
            // The source list already holds the reduced outline here. The first source carries the
            // guide lines' first ends and the last source their second ends; a sole source carries
            // both.
            bool first = sources->GetHead() == reduced;
            bool last = sources->GetTail() == reduced;
            for (POSITION g = guides->GetHeadPosition(); g != NULL;) {
                CGuideLine* guide = DYNAMIC_DOWNCAST(CGuideLine, guides->GetNext(g));
                if (guide == NULL)
                    continue;
                double param = 0.0, dist = 0.0;
                if (first) {
                    // A parameter of the old outline does not fit the reduced one, so it is turned
                    // into a point on the old outline, and the nearest point on the new one
                    // supplies the new knot and parameter.
                    CPointD at =
                        reduced->NearestPoint(target->PointAtParam(guide->m_dFirstParam), &param, &dist);
                    guide->SetFirstKnot(at);
                    guide->m_dFirstParam = param;
                }
                if (last) {
                    CPointD at =
                        reduced->NearestPoint(target->PointAtParam(guide->m_dSecondParam), &param, &dist);
                    guide->SetLastKnot(at);
                    guide->m_dSecondParam = param;
                }
                guide->ComputeBoundingBox();
            }
        }
        CDudList* attached = reduced->GetAttachedList();
        if (attached == NULL) {
            reduced->SetAttachedList(new CDudList);
            attached = reduced->GetAttachedList();
        }
        if (attached->FindPos(stitch) == NULL)
            attached->AddTail(stitch);
        // Generation comes last, once the sources and guide lines refer to the reduced outline.
        if (CStitch* s = DYNAMIC_DOWNCAST(CStitch, stitch)) {
            s->Generate();
            s->ComputeBoundingBox();
        }
    }
}

// Returns 0 when the target was replaced and -1 when nothing changed.
int CCmd3AutoReduceObjKnot::Reduce()
{
    if (target == NULL)
        return -1;
    CZuvoDoc* doc = view->GetDocument();
    CDudList* elements = doc != NULL ? doc->GetEleList() : NULL;
    if (elements == NULL)
        return -1;
    CElement* reduced = reducedTarget();
    if (reduced == NULL)
        return -1;
    reduced->DeleteAttachedList();
    doc->PushUndo(0, 8);
    // This needs the old target's attached list and geometry, so it runs before the target is
    // deleted below.
    moveStitchObjects(reduced);
    reduced->SetSelected(TRUE);
    elements->ReplaceElement(target, reduced);
    target->DeleteAttachedList();
    delete target;
    target = reduced;
    target->SetFlags(target->GetFlags() | ELEFLAG_ALT_HANDLES);
    doc->RebuildSelection();
    view->InvalidateDesignRect(NULL);
    return 0;
}
