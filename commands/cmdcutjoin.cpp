/*
 * Splits, closes and joins outlines of the document and swaps the results in as single undo steps.
 * Two clicks set the ends of a cutting segment, and the second one calls the virtual OnStart, so
 * the click handling is shared while the open and the closed cut differ only there. Every OnStart
 * here builds its new elements first and refuses while the document is still unchanged; only then
 * does it push undo, hand the results to placeResults or the document and rebuild the selection.
 * The selection links one cut to the next: PrepareTarget reads the target from it again at each
 * click, so a new target must also be marked selected.
 */
#include "commands/cmdcutjoin.h"

#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/helpers.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/intersect.h"
#include "elements/ply.h"
#include "lettering/chargroup.h"

#include <new>

IMPLEMENT_SERIAL(CCmd3CutLine, CCmd3, 1)
IMPLEMENT_SERIAL(CCmd3CutClosedEle, CCmd3CutLine, 1)
IMPLEMENT_SERIAL(CCmd3JoinLine, CCmd3, 1)

namespace
{
const UINT kCutLineColour = 247;
const unsigned kUndoLists = 8;

bool isClosed(CElement* e)
{
    // Closedness is one bit of the element's kind, so clearing that bit on a cut part makes it
    // count as open throughout this code.
    return (e->GetKind() & ELEKIND_CLOSED) != 0;
}

bool hasStitchObjects(CElement* e)
{
    CDudList* attached = e->GetAttachedList();
    return attached != NULL && !attached->IsEmpty();
}

// The outline the cut works on: curves become the polylines of their generated points (a closed
// curve its polygon), a compound's curve pieces likewise; anything else is cut as a copy.
CElement* cutForm(CElement* e)
{
    // The caller owns the returned element and deletes it; e itself stays unchanged in the
    // document while the crossing is looked for.
    CElement* form = NULL;
    if (e->IsKindOf(RUNTIME_CLASS(CClsCurve)))
        form = e->MakeClosed();
    else if (e->IsKindOf(RUNTIME_CLASS(CCurve)))
        form = e->MakeOpen();
    else if (CCompound* compound = DYNAMIC_DOWNCAST(CCompound, e))
        form = compound->FlattenCurves();
    // This also catches a conversion that gave nothing, so the result is null only when cloning
    // fails too.
    if (form == NULL)
        form = e->Clone(NULL);
    if (form != NULL)
        form->ComputeBoundingBox();
    return form;
}

// Puts result in the document for old: beside it when stitch objects use old (which then stays),
// else in its place (old is deleted). A further part is appended in either case.
void placeResults(CZuvoDoc* doc, CElement* old, CElement* result, CElement* further)
{
    // The results belong to the document after this call. The caller must not touch old
    // afterwards, because the replacing path deletes it; anything needed from old has to be read
    // before.
    CDudList* elements = doc->GetEleList();
    if (hasStitchObjects(old) || elements == NULL) {
        // Here old stays as the outline its stitch objects use, so the results go in without
        // attached objects of their own.
        result->DeleteAttachedList();
        doc->AddElement(result);
        if (further != NULL) {
            further->DeleteAttachedList();
            doc->AddElement(further);
        }
        return;
    }
    POSITION pos = elements->FindPos(old);
    if (pos != NULL) {
        elements->ReplaceAtPos(pos, result);
        delete old;
    } else {
        doc->AddElement(result);
    }
    if (further != NULL)
        doc->AddElement(further);
}
} // namespace

// --- Cutting -------------------------------------------------------------------------------------

CCmd3CutLine::CCmd3CutLine() : cutLine(NULL), target(NULL)
{
    // The same value as kConstrainAxes in cmddraw.cpp: Ctrl holds the line horizontal, vertical or
    // diagonal.
    constrainMode = 50;
}

CCmd3CutLine::CCmd3CutLine(CZuvoView* owner) : CCmd3(owner), cutLine(NULL), target(NULL)
{
    constrainMode = 50;
}

CCmd3CutLine::~CCmd3CutLine()
{
    if (view != NULL) {
        // The feedback list refers to the cutting line, so it is emptied before the line is
        // deleted below.
        ClearFeedbackList();
        if (cutLine != NULL && view->m_hWnd != NULL)
            view->InvalidateDesignRect(NULL);
        view->SetViewMode(0);
    }
    delete cutLine;
}

BOOL CCmd3CutLine::IsSuitable(CElement* element)
{
    if (element == NULL || element->IsKindOf(RUNTIME_CLASS(CEleCharGrp)))
        return FALSE;
    return !IsClosedOnly() || isClosed(element);
}

// Walks the selection once and keeps the first member that IsSuitable accepts. With lettering, an
// open line and a circle selected, in that order, the plain cut keeps the line and the closed cut
// keeps the circle; the other two are deselected. With nothing suitable the target is null, and
// the next click picks one.
void CCmd3CutLine::PrepareTarget()
{
    target = NULL;
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    if (selection == NULL || selection->GetMemberList() == NULL)
        return;
    bool deselected = false;
    CDudList* members = selection->GetMemberList();
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
        CElement* member = (CElement*)members->GetNext(pos);
        if (target != NULL || !IsSuitable(member)) {
            member->SetSelected(FALSE);
            deselected = true;
        } else {
            target = member;
        }
    }
    if (target != NULL)
        target->SetSelected(TRUE);
    // Until here only the members' flags have changed, so the walk above ran over a stable list;
    // now the selection is made to match them.
    doc->RebuildSelection();
    if (deselected && view->m_hWnd != NULL)
        view->InvalidateDesignRect(NULL);
}

void CCmd3CutLine::DropCutLine()
{
    ClearFeedbackList();
    delete anchor;
    anchor = NULL;
    delete cutLine;
    cutLine = NULL;
}

short CCmd3CutLine::OnLButtonDown(UINT flags, CPointD p)
{
    if (view == NULL)
        return -1;
    PrepareTarget();
    // A line in progress is tested before the Ctrl key, so a Ctrl-click as second click still cuts
    // and does not pick another target.
    if (cutLine != NULL) {
        if (target == NULL)
            return 1;
        view->SetViewMode(0);
        // The line and the anchor go before the cut; OnStart needs only firstPoint and
        // secondPoint, which are kept apart from them.
        DropCutLine();
        secondPoint = p;
        OnStart();
        // Redrawn whether or not the cut succeeded, since the dotted line has to vanish in both
        // cases.
        if (view->m_hWnd != NULL)
            view->InvalidateDesignRect(NULL);
        return 1;
    }
    if (!(flags & MK_CONTROL) && target != NULL) {
        cutLine = new (std::nothrow) CPly(p, p);
        if (cutLine == NULL)
            return -1;
        cutLine->SetColor(kCutLineColour);
        cutLine->SetPenStyle(PS_DOT);
        cutLine->ComputeBoundingBox();
        view->AddFeedbackElement(cutLine);
        delete anchor;
        anchor = new CPointD(p);
        firstPoint = p;
        view->SetViewMode(1);
        return 1;
    }
    // Picking another target: any element of the current layer that this command can cut.
    CZuvoDoc* doc = view->GetDocument();
    CDudList* elements = doc != NULL ? doc->GetEleList() : NULL;
    CElement* picked = elements != NULL ? view->GetPicker()->FindInList(elements, p) : NULL;
    // A click on empty space, on the present target, on another layer or on an unsuitable element
    // leaves the target as it was.
    if (picked == NULL || picked == target || picked->GetLayer() != doc->GetCurrentLayer() ||
        !IsSuitable(picked))
        return 1;
    if (target != NULL)
        target->SetSelected(FALSE);
    target = picked;
    target->SetSelected(TRUE);
    // Without this the next click would lose the pick, because PrepareTarget takes the target from
    // the selection.
    doc->RebuildSelection();
    if (view->m_hWnd != NULL)
        view->InvalidateDesignRect(NULL);
    return 1;
}

short CCmd3CutLine::OnMouseMove(UINT, CPointD p)
{
    if (cutLine == NULL || view == NULL)
        return 0;
    cutLine->SetLastKnot(p);
    cutLine->ComputeBoundingBox();
    // The old picture is put back before the line is drawn at its new end; otherwise each move
    // would leave its line behind.
    RestoreBackBuffer();
    CRect* area = AddDirtyRect(anchor != NULL ? *anchor : firstPoint, p);
    if (area != NULL && view->m_hWnd != NULL)
        view->InvalidateRect(area, FALSE);
    DrawFeedback(area);
    return 1;
}

short CCmd3CutLine::OnRButtonDown(UINT, int, int)
{
    if (cutLine == NULL)
        return -1;
    DropCutLine();
    view->SetViewMode(0);
    if (view->m_hWnd != NULL)
        view->InvalidateDesignRect(NULL);
    return 0;
}

short CCmd3CutLine::OnStart()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (target == NULL || doc == NULL)
        return -1;
    CElement* old = target;
    // The target is given up even if the cut fails. The old outline is still selected then, so
    // PrepareTarget finds it again at the next click.
    target = NULL;

    CElement* work = cutForm(old);
    if (work == NULL)
        return -1;
    CPly segment(firstPoint, secondPoint);
    segment.ComputeBoundingBox();
    CElement* first = NULL;
    CElement* second = NULL;
    {
        CIntersect crossings;
        if (crossings.Compute(&segment, work) && crossings.m_pResults != NULL &&
            !crossings.m_pResults->IsEmpty()) {
            // The segment was passed first and the outline second, so the B parameter is the one
            // on the outline. Only the head of the list is used: a segment that crosses a zigzag
            // three times still cuts it in one place.
            double t = ((CIntersectPoint*)crossings.m_pResults->GetHead())->m_dParamB;
            work->SplitAtParam(t, &first, &second);
        }
    }
    // Read now because work is deleted on the next line and the answer is needed below.
    bool closedWork = isClosed(work);
    delete work;
    // A crossing at an end of an open outline cuts nothing off: the part before or after it is
    // empty. Such a part would be a point or an empty compound in the design; nothing is cut.
    bool emptyPart = false;
    for (CElement** part : {&first, &second}) {
        // Written as a negation so that a range that is not a number counts as empty too.
        if (*part != NULL && !((*part)->GetParamRange() > 0)) {
            delete *part;
            *part = NULL;
            emptyPart = true;
        }
    }
    // A closed outline goes on with the part that is left, as opening it needs just one. For an
    // open outline that part would only be a copy of the whole, so it is thrown away.
    if (emptyPart && !closedWork) {
        delete first;
        delete second;
        return -1;
    }
    if (first == NULL && second == NULL)
        return -1;

    // Pushed after the last refusal, so a failed cut leaves no empty undo step, and before old is
    // changed.
    doc->PushUndo(0, kUndoLists);
    old->SetSelected(FALSE);
    for (CElement* part : {first, second}) {
        if (part == NULL)
            continue;
        part->CopyBaseFields(*old);
        // Cleared after the base fields are copied, so a closed original cannot pass its closed
        // bit on to the open parts.
        part->SetKind(part->GetKind() & ~ELEKIND_CLOSED);
        part->SetSelected(FALSE);
        part->ComputeBoundingBox();
    }
    // At least one part exists here. If the first is missing, the second takes its role and there
    // is nothing further to add.
    CElement* made = first != NULL ? first : second;
    CElement* further = first != NULL ? second : NULL;
    made->SetSelected(TRUE);
    placeResults(doc, old, made, further);
    target = made;
    doc->RebuildSelection();
    return 1;
}

short CCmd3CutClosedEle::OnStart()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (target == NULL || doc == NULL || !isClosed(target))
        return -1;
    CPly segment(firstPoint, secondPoint);
    segment.ComputeBoundingBox();
    CElement* first = NULL;
    CElement* second = NULL;
    int cuts = target->CutClosedByElement(&segment, &first, &second);
    // Both outlines are needed, so a lone part is discarded. Unlike the plain cut, the target is
    // still set at this point and survives the refusal.
    if (cuts < 2 || first == NULL || second == NULL) {
        delete first;
        delete second;
        return -1;
    }
    CElement* old = target;
    target = NULL;
    doc->PushUndo(0, kUndoLists);
    old->SetSelected(FALSE);
    for (CElement* part : {first, second}) {
        part->SetSelected(FALSE);
        part->ComputeBoundingBox();
    }
    placeResults(doc, old, first, second);
    // The next target must be closed as well, so a part that is not is passed over. The second
    // part is preferred; with neither closed, nothing is selected and the target is null.
    CElement* made = isClosed(second) ? second : isClosed(first) ? first : NULL;
    if (made != NULL)
        made->SetSelected(TRUE);
    target = made;
    doc->RebuildSelection();
    return 1;
}

// --- Joining -------------------------------------------------------------------------------------

CCmd3JoinLine::CCmd3JoinLine() : ready(0) {}

CCmd3JoinLine::CCmd3JoinLine(CZuvoView* owner) : CCmd3(owner), ready(0)
{
    ShowStepPrompt();
    // A selection can pass the prompt check and still be refused by OnStart, for example two open
    // outlines on a layer other than the current one; this beep reports that.
    if (ready && OnStart() == -1)
        appMessageBeep(MB_ICONQUESTION);
}

void CCmd3JoinLine::ShowStepPrompt()
{
    ready = 0;
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    int count = selection != NULL ? selection->GetMemberCount() : 0;
    // 0 stands for no objection: one or two open outlines leave it at 0 and set ready below.
    UINT prompt = 0;
    if (count == 0) {
        prompt = IDS_PROMPT_ONE_OR_TWO_OUTLINES;
    } else if (count == 1) {
        if (isClosed(selection->GetFirstMember()))
            prompt = IDS_PROMPT_CLOSED_NOT_CUT;
    } else if (count == 2) {
        if (isClosed(selection->GetFirstMember()) || isClosed(selection->GetLastMember()))
            prompt = IDS_PROMPT_JOIN_TWO_OPEN;
    } else {
        prompt = IDS_PROMPT_CUT_ONE_OR_JOIN_TWO;
    }
    if (prompt == 0) {
        ready = 1;
        return;
    }
    appMessageBeep(MB_ICONQUESTION);
    ShowPrompt(prompt);
}

short CCmd3JoinLine::OnStart()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    CEleGroup* selection = doc != NULL ? doc->GetSelection() : NULL;
    int count = selection != NULL ? selection->GetMemberCount() : 0;
    if (count == 1) {
        CElement* only = selection->GetFirstMember();
        if (isClosed(only))
            return -1;
        CElement* closed = only->ToClosed();
        if (closed == NULL)
            return -1;
        closed->DeleteAttachedList();
        closed->SetSelected(TRUE);
        closed->ComputeBoundingBox();
        doc->PushUndo(0, kUndoLists);
        only->SetSelected(FALSE);
        placeResults(doc, only, closed, NULL);
    } else if (count == 2) {
        CElement* a = selection->GetFirstMember();
        CElement* b = selection->GetLastMember();
        int layer = doc->GetCurrentLayer();
        // Both outlines must lie on the current layer, a condition that closing a single outline
        // does not have.
        if (a->GetLayer() != layer || b->GetLayer() != layer || isClosed(a) || isClosed(b))
            return -1;
        CElement* joined = a->JoinWith(b);
        if (joined == NULL)
            return -1;
        joined->DeleteAttachedList();
        joined->SetSelected(TRUE);
        joined->ComputeBoundingBox();
        doc->PushUndo(0, kUndoLists);
        a->SetSelected(FALSE);
        b->SetSelected(FALSE);
        // Tested for both before anything is replaced, because placeResults may delete a. If only
        // one of them carries stitch objects, both still stay and the joined outline is added
        // beside them.
        if (hasStitchObjects(a) || hasStitchObjects(b)) {
            doc->AddElement(joined);
        } else {
            placeResults(doc, a, joined, NULL);
            // The joined outline has taken the place of a, which is gone; b still has its own
            // place in the list and is taken out and freed here.
            delete doc->GetEleList()->RemoveElement(b);
        }
    } else {
        return -1;
    }
    doc->RebuildSelection();
    if (view->m_hWnd != NULL)
        view->InvalidateDesignRect(NULL);
    return 1;
}
