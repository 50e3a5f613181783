#include "Zuvo/docview/cmdmoveknot.h"

#include "Zuvo/docview/designdrawer.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/helpers.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/plygon.h"
#include "stitches/radial.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCmd4MoveElementKnot, CCmd4)
IMPLEMENT_DYNAMIC(CCmd4MoveKnot, CCmd4)

namespace
{
const UINT kFeedbackColour = 247;
const UINT kKnotStep = 1084;     // sent to the shape command after each step of the drag
const LONG_PTR kHandOver = -10;  // the sender of the last 1084: the drag is over
const BYTE kThroughKnots = 0x04; // kind bit of a curve drawn through its knots

// The lettering shape commands are known by class name: they live in the lettering library,
// which builds on this one.
bool isCommandOf(const CObject* cmd, const char* className)
{
    CRuntimeClass* cls = CRuntimeClass::FromName(className);
    return cmd != NULL && cls != NULL && cmd->IsKindOf(cls);
}

// The box and diamond warp derives from CCmd3 instead of the shape base, yet drives knot drags
// the same way.
bool isShapeCommand(const CObject* cmd)
{
    return isCommandOf(cmd, "CCmd3FontShape") || isCommandOf(cmd, "CCmd3FontShapeBox");
}

HCURSOR loadKnotCursor()
{
    return LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_POINT));
}

// The handle command shows its cursor through the view, which routes a press to the handle
// command only while the view's cursor is not its plain one.
HCURSOR showCursor(CZuvoView* view, HCURSOR cursor)
{
    if (view != NULL)
        return view->SetViewCursor(cursor);
    return SetCursor(cursor);
}

void releaseViewCapture(CZuvoView* view)
{
    if (view != NULL && view->m_hWnd != NULL && GetCapture() == view->m_hWnd)
        ReleaseCapture();
}

CZuvoDoc* documentOf(CZuvoView* view)
{
    return view != NULL ? view->GetDocument() : NULL;
}

// The member of the selection that holds knot handle *k, *k becoming the index within it: the
// handles count the knots of the members the view shows them for, so a lettering or a stitch
// object among the members shifts no index.
CElement* findKnotHandle(CZuvoView* view, int* k)
{
    CZuvoDoc* doc = documentOf(view);
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    return selection != NULL ? selection->FindKnot(k, CDesignDrawer::ShowsKnotsOf) : NULL;
}

// While the pointer rests on a knot, that knot is the point the axis lock holds: the press and the
// drag keep the knot's own x or y, not a coordinate the lock kept from before.
void holdKnotForAxisLock(CZuvoView* view, int index)
{
    int k = index;
    CElement* member = findKnotHandle(view, &k);
    int n = 0;
    CPointD* knots = member != NULL ? member->GetKnots(&n) : NULL;
    if (knots != NULL && k >= 0 && k < n)
        view->SetAxisLockPoint(knots[k].x, knots[k].y);
    delete[] knots;
}

// The knots shown before and after knot j of a piece with n knots; a closed piece wraps.
void knotsAround(CElement* piece, int j, int* before, int* after)
{
    int n = piece->GetKnotCount();
    int last = n - 1;
    bool through = (piece->GetKind() & kThroughKnots) != 0;
    if (piece->IsKindOf(RUNTIME_CLASS(CClsCurve))) {
        if (!through) {
            *before = *after = 2;
        } else if (n <= 10) {
            *before = j;
            *after = n - j;
        } else {
            *before = *after = 5;
        }
    } else if (piece->IsKindOf(RUNTIME_CLASS(CPlygon))) {
        *before = *after = 1;
    } else if (piece->IsKindOf(RUNTIME_CLASS(CCurve))) {
        int reach = through ? 5 : 2;
        *before = std::min(j, reach);
        *after = std::max(0, std::min(last - j, reach));
    } else {
        *before = j > 0 ? 1 : 0;
        *after = j < last ? 1 : 0;
    }
}

bool isClosedPiece(CElement* piece)
{
    return piece->IsKindOf(RUNTIME_CLASS(CClsCurve)) || piece->IsKindOf(RUNTIME_CLASS(CPlygon));
}
} // namespace

// --- The end of a drag in the document -----------------------------------------------------------

void cmdCommitKnotCopy(CZuvoDoc* doc, CElement* oldElement, CElement* copy)
{
    doc->PushUndo(0, 8);
    copy->DeleteAttachedList();
    copy->CopyBaseFields(*oldElement);
    if (CDudList* stitches = oldElement->GetAttachedList()) {
        for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
            CElement* object = (CElement*)stitches->GetNext(pos);
            CStitch* stitch = DYNAMIC_DOWNCAST(CStitch, object);
            if (stitch == NULL)
                continue;
            if (CDudList* sources = stitch->GetAttachedList())
                while (sources->ReplaceElement(oldElement, copy) != NULL) {
                }
            CStitch_Radial* radial = DYNAMIC_DOWNCAST(CStitch_Radial, stitch);
            if (radial != NULL && radial->GetGuideLines() != NULL && !radial->GetGuideLines()->IsEmpty())
                radial->UpdateGuideLines();
            // A stitch object listed twice on the element is generated once.
            CDudList* attached = copy->GetAttachedList();
            if (attached != NULL && attached->Find(stitch) != NULL)
                continue;
            copy->AttachObject(stitch);
            stitch->Generate();
            stitch->ComputeBoundingBox();
        }
    }
    copy->SetSelected(TRUE);
    doc->GetEleList()->ReplaceElement(oldElement, copy);
    oldElement->DeleteAttachedList();
    // The selection group still lists the old element: it is rebuilt before the element goes.
    doc->RebuildSelection();
    delete oldElement;
}

// --- CCmd4MoveElementKnot ------------------------------------------------------------------------

CCmd4MoveElementKnot::CCmd4MoveElementKnot(CZuvoView* owner, int index)
    : CCmd4(owner), knotCursor(loadKnotCursor()), savedCursor(NULL), oldElement(NULL), copy(NULL),
      knotIndex(index), memberKnot(-1)
{
    savedCursor = showCursor(owner, knotCursor);
    if (owner != NULL)
        holdKnotForAxisLock(owner, index);
}

CCmd4MoveElementKnot::~CCmd4MoveElementKnot()
{
    releaseViewCapture(view);
    if (copy != NULL) {
        if (view != NULL) {
            view->GetFeedbackList()->RemoveElement(copy);
            view->InvalidateDesignRect(NULL);
        }
        delete copy;
        copy = NULL;
    }
    showCursor(view, savedCursor);
}

short CCmd4MoveElementKnot::OnLButtonDown(UINT, CPointD p)
{
    if (copy != NULL)
        return 0;
    showCursor(view, knotCursor);
    int k = knotIndex;
    CElement* member = findKnotHandle(view, &k);
    if (member == NULL)
        return -1;
    copy = member->Clone(NULL);
    if (copy == NULL)
        return -1;
    copy->DeleteAttachedList();
    copy->SetSelected(FALSE);
    copy->SetColor(kFeedbackColour);
    oldElement = member;
    memberKnot = k;
    view->AddFeedbackElement(copy);
    delete anchor;
    anchor = new CPointD(p);
    view->SetAxisLockPoint(p.x, p.y);
    view->SetCapture();
    return 1;
}

short CCmd4MoveElementKnot::OnMouseMove(UINT flags, CPointD p)
{
    showCursor(view, knotCursor);
    if (copy == NULL || !(flags & MK_LBUTTON))
        return 0;
    if (anchor != NULL) {
        if (view->GetAxisLock() == 1)
            p.x = anchor->x;
        else if (view->GetAxisLock() == 2)
            p.y = anchor->y;
    }
    view->SetAxisLockPoint(p.x, p.y);
    copy->SetKnot(memberKnot, p);
    copy->ComputeBoundingBox();
    RestoreBackBuffer();
    DrawFeedback(AddDirtyElement(copy));
    return 1;
}

short CCmd4MoveElementKnot::OnLButtonUp(UINT, CPointD)
{
    releaseViewCapture(view);
    delete anchor;
    anchor = NULL;
    if (copy == NULL)
        return 0;
    CZuvoDoc* doc = documentOf(view);
    copy->ComputeBoundingBox();
    view->GetFeedbackList()->RemoveElement(copy);
    short result = 1;
    if (doc == NULL || oldElement == NULL || IsOutsideFrame(copy)) {
        appMessageBeep(MB_ICONQUESTION);
        ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
        delete copy;
        result = 0;
    } else {
        cmdCommitKnotCopy(doc, oldElement, copy);
    }
    copy = NULL;
    oldElement = NULL;
    if (doc != NULL)
        doc->UpdateTitle();
    view->InvalidateDesignRect(NULL);
    return result;
}

// --- CCmd4MoveKnot -------------------------------------------------------------------------------

CCmd4MoveKnot::CCmd4MoveKnot(CZuvoView* owner, int index)
    : CCmd4(owner), shapeMode(0), dragTarget(NULL), targetIndex(-1), copy(NULL), feedback(NULL),
      knotIndex(index), knotCursor(loadKnotCursor()), savedCursor(NULL), groupKnotIndex(-1)
{
    savedCursor = showCursor(owner, knotCursor);
    if (owner != NULL)
        holdKnotForAxisLock(owner, index);
}

CCmd4MoveKnot::~CCmd4MoveKnot()
{
    if (step == 1 && view != NULL && view->m_hWnd != NULL && IsWindow(view->m_hWnd))
        OnLButtonUp(0, CPointD(0, 0));
    showCursor(view, savedCursor);
    if (view != NULL && feedback != NULL)
        view->GetFeedbackList()->RemoveElement(feedback);
    // A copy is still held only when it never reached the document or the shape command.
    delete copy;
    delete feedback;
}

void CCmd4MoveKnot::reportStep(LONG_PTR sender)
{
    if (view != NULL)
        view->SendCommandToCmd(sender, kKnotStep);
}

void CCmd4MoveKnot::FeedbackRange(CElement* copy, int knot, int* start, int* extent)
{
    *start = 0;
    *extent = 0;
    if (copy == NULL)
        return;
    if (CCompound* compound = DYNAMIC_DOWNCAST(CCompound, copy)) {
        // The piece holding the knot and, at a joint, the piece that starts there; at knot 0 of
        // a closed compound the last piece at its end and the first at its start.
        int index = 0, index2 = 0;
        CElement *piece = NULL, *next = NULL;
        if (!compound->LocateKnot(knot, &index, &piece, &index2, &next) || piece == NULL)
            return;
        int before = 0, after = 0;
        knotsAround(piece, index, &before, &after);
        int nextAfter = 0;
        if (next != NULL) {
            int nextBefore = 0;
            knotsAround(next, index2, &nextBefore, &nextAfter);
        }
        bool wraps = knot == 0 && copy->IsKindOf(RUNTIME_CLASS(CClsCompound));
        *start = wraps ? (int)compound->GetParamRange() - before : knot - before;
        *extent = before + after + nextAfter;
        return;
    }
    int n = copy->GetKnotCount();
    int before = 0, after = 0;
    knotsAround(copy, knot, &before, &after);
    *start = knot - before;
    if (*start < 0 && isClosedPiece(copy))
        *start += n;
    *extent = before + after;
}

short CCmd4MoveKnot::OnLButtonDown(UINT, CPointD p)
{
    if (step != 0)
        return 0;
    CZuvoDoc* doc = documentOf(view);
    // The knot handles begin with the first member that shows its knots.
    int first = 0;
    CElement* target = findKnotHandle(view, &first);
    if (target == NULL || knotIndex < 0)
        return -1;
    CCmd* current = view->GetCurrentCmd();
    shapeMode = isShapeCommand(current) ? 1 : 0;

    // A shape line working on a group drags one member: the knot index then counts over the
    // group. A compound's knots are its own (joints counted once), so it is dragged whole.
    CElement* source = target;
    int k = knotIndex;
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, target);
    if (isCommandOf(current, "CCmd3FontShape") && group != NULL &&
        !target->IsKindOf(RUNTIME_CLASS(CCompound))) {
        source = group->FindKnot(&k);
        if (source == NULL)
            return -1;
        groupKnotIndex = knotIndex;
    } else if (target->GetKnotCount() > 0 && k >= target->GetKnotCount()) {
        return -1;
    }
    copy = source->Clone(NULL);
    if (copy == NULL) {
        groupKnotIndex = -1;
        return -1;
    }
    knotIndex = k;

    delete anchor;
    anchor = new CPointD(p);
    showCursor(view, knotCursor);
    CDudList* elements = doc->GetEleList();
    targetIndex = 0;
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL && elements->GetAt(pos) != target;
         targetIndex++)
        elements->GetNext(pos);
    elements->RemoveElement(target);
    doc->RebuildSelection();
    view->AddSecondFeedbackElement(target);
    dragTarget = target;

    copy->SetColor(kFeedbackColour);
    feedback = new CRef(copy);
    int start = 0, extent = 0;
    FeedbackRange(copy, knotIndex, &start, &extent);
    feedback->SetStart(start);
    feedback->SetSpan(extent);
    feedback->ComputeBoundingBox();
    view->SetCapture();
    view->AddFeedbackElement(feedback);
    if (!shapeMode)
        view->InvalidateDesignRect(NULL);
    step = 1;
    return 1;
}

short CCmd4MoveKnot::OnMouseMove(UINT flags, CPointD p)
{
    if (step != 1) {
        if (view != NULL)
            view->MoveCrossCursor(p);
        return 0;
    }
    if (!(flags & MK_LBUTTON)) {
        OnLButtonUp(flags, p);
        return 0;
    }
    copy->SetKnot(knotIndex, p);
    feedback->ComputeBoundingBox();
    CRect* area = AddDirtyElement(feedback);
    reportStep(groupKnotIndex >= 0 ? groupKnotIndex : knotIndex);
    if (!shapeMode) {
        RestoreBackBuffer();
        DrawFeedback(area);
    }
    return 1;
}

short CCmd4MoveKnot::OnLButtonUp(UINT, CPointD)
{
    if (step != 1)
        return 0;
    releaseViewCapture(view);
    step = 0;
    OnStart();
    delete anchor;
    anchor = NULL;
    return 1;
}

short CCmd4MoveKnot::OnStart()
{
    CZuvoDoc* doc = documentOf(view);
    if (copy == NULL || dragTarget == NULL || doc == NULL)
        return -1;
    copy->CopyBaseFields(*dragTarget);
    copy->ComputeBoundingBox();
    view->GetSecondFeedbackList()->RemoveElement(dragTarget);
    view->GetFeedbackList()->RemoveElement(feedback);
    delete feedback;
    feedback = NULL;
    if (shapeMode) {
        // The shape command owns the old element from here and finds the copy selected at the
        // end of the element list.
        dragTarget = NULL;
        doc->DeselectAll();
        copy->SetSelected(TRUE);
        doc->AddElement(copy);
        doc->RebuildSelection();
        copy->SetFlag200(FALSE);
        copy = NULL;
        reportStep(kHandOver);
    } else {
        // The old element goes back in its place first, so that the undo step holds it; then
        // the copy replaces it as an element knot drag does.
        CDudList* elements = doc->GetEleList();
        POSITION at = elements->FindIndex(targetIndex);
        if (at != NULL)
            elements->InsertBefore(at, dragTarget);
        else
            elements->AddTail(dragTarget);
        if (IsOutsideFrame(copy)) {
            appMessageBeep(MB_ICONQUESTION);
            ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
            delete copy;
            doc->RebuildSelection();
        } else {
            cmdCommitKnotCopy(doc, dragTarget, copy);
        }
        copy = NULL;
        dragTarget = NULL;
        view->InvalidateDesignRect(NULL);
    }
    ShowMeasure(NULL, 0);
    doc->UpdateTitle();
    return 1;
}
