/*
 * Pastes clipboard objects where the user clicks, as often as wanted. Attach reads the clipboard
 * into two lists, groups their objects as fixed references and clones the groups as coloured
 * feedback. Mouse moves shift only the clones, while the lists and groups stay at the clipboard
 * position, so offsets are measured from there and do not add up. A click duplicates the lists,
 * moves the duplicates by the same kind of offset and gives them to the document. The destructor
 * releases the clones, groups and lists.
 */
#include "commands/cmdpaste.h"

#include "Zuvo/docview/objectlists.h"
#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/res/stringids.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "files/win32/clipboard.h"
#include "stitches/stitch.h"

IMPLEMENT_SERIAL(CCmd3EditPaste, CCmd3, 1)

namespace
{
const UINT kFeedbackColour = 247;
const WORD kPasteViewFlags = 10;

// A group over the objects of a list, sharing them: it must be emptied before it is deleted.
CEleGroup* groupOver(CDudList* list)
{
    CEleGroup* group = new CEleGroup;
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
        if (CElement* e = (CElement*)list->GetNext(pos))
            group->AddMember(e);
    // The box must be current before the group's centre is used as the reference point.
    group->RecalcBoundingBox(NULL);
    return group;
}

// True when the stitch object has at least one object in its attached list; a missing list counts
// as empty.
bool hasSources(CElement* stitch)
{
    CDudList* sources = stitch->GetAttachedList();
    return sources != NULL && !sources->IsEmpty();
}

// Moves every object of `copies` by offset from its counterpart in `originals` (in order); an
// object without a counterpart moves from where it is. Each lands on layer and is selected.
void placeCopies(CDudList* copies, CDudList* originals, CPointD offset, int layer)
{
    if (copies == NULL)
        return;
    POSITION from = originals != NULL ? originals->GetHeadPosition() : NULL;
    for (POSITION pos = copies->GetHeadPosition(); pos != NULL;) {
        CElement* copy = (CElement*)copies->GetNext(pos);
        // Both lists advance together, even past a null copy, so that later pairs still match.
        CElement* original = from != NULL ? (CElement*)originals->GetNext(from) : NULL;
        if (copy == NULL)
            continue;
        copy->Move(offset, original);
        copy->SetLayer(layer);
        copy->SetSelectable(TRUE);
        copy->SetSelected(TRUE);
    }
}

// Empties a list without deleting its objects, then deletes it.
void dropList(CDudList*& list)
{
    // The pointer is taken by reference and ends up null; a null list is accepted.
    if (list == NULL)
        return;
    list->RemoveAll();
    delete list;
    list = NULL;
}
} // namespace

CCmd3EditPaste::CCmd3EditPaste()
    : prevCursor(NULL), pasteCursor(NULL), pastedElements(NULL), pastedStitches(NULL), elementGroup(NULL),
      elementFeedback(NULL), stitchGroup(NULL), stitchFeedback(NULL)
{
}

CCmd3EditPaste::CCmd3EditPaste(CZuvoView* owner) : CCmd3EditPaste()
{
    // The delegated constructor has already nulled the members, which Attach depends on when it
    // tests whether a group exists.
    CCmd3EditPaste::Attach(owner);
}

void CCmd3EditPaste::Attach(CZuvoView* owner)
{
    CCmd3::Attach(owner);
    pasteCursor = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDC_CURSOR_PAN));
    if (owner != NULL)
        owner->SetViewMode(1);
    // On failure there is no feedback, and mouse moves and clicks then do nothing but restore the
    // cursor.
    if (clipPasteElements(&pastedElements, &pastedStitches) != 0)
        return;
    if (pastedElements != NULL && !pastedElements->IsEmpty()) {
        elementGroup = groupOver(pastedElements);
        // The clone is what moves on screen; the group itself keeps the starting position for
        // every later Move.
        elementFeedback = elementGroup->Clone(NULL);
        if (elementFeedback != NULL) {
            elementFeedback->SetSelected(FALSE);
            elementFeedback->SetColor(kFeedbackColour);
            elementFeedback->SetFlag200(FALSE);
            elementFeedback->SetFlags(elementFeedback->GetFlags() | ELEFLAG_GROUP_COLOR);
            if (owner != NULL)
                owner->GetFeedbackList()->AddTail(elementFeedback);
        }
    }
    if (pastedStitches != NULL) {
        for (POSITION pos = pastedStitches->GetHeadPosition(); pos != NULL;) {
            CElement* s = (CElement*)pastedStitches->GetNext(pos);
            // Stitch objects with attached sources get no feedback of their own and do not affect
            // the reference point, though a click still pastes them. The group is created at the
            // first one that qualifies, so it is never empty.
            if (s == NULL || hasSources(s))
                continue;
            s->SetSelected(FALSE);
            if (stitchGroup == NULL)
                stitchGroup = new CEleGroup;
            stitchGroup->AddMember(s);
        }
    }
    if (stitchGroup != NULL) {
        stitchGroup->RecalcBoundingBox(NULL);
        stitchFeedback = stitchGroup->Clone(NULL);
        if (stitchFeedback != NULL) {
            stitchFeedback->SetSelected(FALSE);
            ((CEleGroup*)stitchFeedback)->SetMembersColor(kFeedbackColour);
            stitchFeedback->SetColor(kFeedbackColour);
            stitchFeedback->SetFlags(stitchFeedback->GetFlags() | ELEFLAG_GROUP_COLOR);
            if (owner != NULL)
                owner->GetFeedbackList()->AddTail(stitchFeedback);
        }
    }
    if (hasFeedback() && owner != NULL) {
        ShowPrompt(IDS_PROMPT_PLACE_COPY);
        owner->SetViewFlags(kPasteViewFlags);
        prevCursor = SetCursor(pasteCursor);
    }
}

CCmd3EditPaste::~CCmd3EditPaste()
{
    if (view != NULL) {
        view->SetViewFlags(0);
        view->SetViewMode(0);
    }
    if (prevCursor != NULL)
        SetCursor(prevCursor);
    ShowPrompt(IDS_PROMPT_BLANK);
    // The order matters: the view's list drops the clones before they are deleted, and the sharing
    // groups go before the lists that delete the shared objects.
    ClearFeedbackList();
    delete elementFeedback;
    CEleGroup::DeleteSharing(elementGroup);
    delete stitchFeedback;
    CEleGroup::DeleteSharing(stitchGroup);
    DeleteObjectList(pastedElements);
    DeleteObjectList(pastedStitches);
    if (view != NULL)
        view->InvalidateDesignRect(NULL);
}

CPointD CCmd3EditPaste::referencePoint()
{
    // With both groups present the midpoint of their centres is used: (10, 20) and (30, 40) give
    // (20, 30).
    if (elementGroup != NULL && stitchGroup != NULL) {
        CPointD a = elementGroup->GetCenter(), b = stitchGroup->GetCenter();
        return CPointD((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    if (elementGroup != NULL)
        return elementGroup->GetCenter();
    return stitchGroup != NULL ? stitchGroup->GetCenter() : CPointD(0, 0);
}

CPointD CCmd3EditPaste::offsetTo(CPointD p, bool locked)
{
    // With the reference at (20, 30) and p at (50, 35) the offset is (30, 5). Axis lock 1 reduces
    // it to (0, 5) and the lock point becomes (20, 35); lock 2 keeps only the x part.
    CPointD reference = referencePoint();
    CPointD offset(p.x - reference.x, p.y - reference.y);
    if (locked && view != NULL) {
        if (view->GetAxisLock() == 1)
            offset.x = 0;
        else if (view->GetAxisLock() == 2)
            offset.y = 0;
        view->SetAxisLockPoint(reference.x + offset.x, reference.y + offset.y);
    }
    return offset;
}

short CCmd3EditPaste::OnMouseMove(UINT, CPointD p)
{
    if (!hasFeedback()) {
        if (prevCursor != NULL)
            SetCursor(prevCursor);
        return 0;
    }
    SetCursor(pasteCursor);
    ShowPrompt(IDS_PROMPT_PLACE_COPY);
    CPointD offset = offsetTo(p, true);
    // Move starts from the unmoved group, so each mouse position gives the full offset and no
    // error builds up over many moves.
    if (elementFeedback != NULL)
        elementFeedback->Move(offset, elementGroup);
    if (stitchFeedback != NULL)
        stitchFeedback->Move(offset, stitchGroup);
    CRect* area = NULL;
    for (CElement* feedback : {elementFeedback, stitchFeedback})
        if (feedback != NULL)
            area = AddDirtyElement(feedback);
    RestoreBackBuffer();
    DrawFeedback(area);
    return 1;
}

short CCmd3EditPaste::OnLButtonDown(UINT, CPointD p)
{
    if (!hasFeedback() || view == NULL)
        return 0;
    SetCursor(pasteCursor);
    CPointD offset = offsetTo(p, false);
    // The feedback stands where the copy would land; it is moved there first so that the frame
    // test sees the copy even when no mouse move preceded the click.
    if (elementFeedback != NULL)
        elementFeedback->Move(offset, elementGroup);
    if (stitchFeedback != NULL)
        stitchFeedback->Move(offset, stitchGroup);
    // Refusing here costs nothing, as no copies have been made yet.
    if ((elementFeedback != NULL && IsOutsideFrame(elementFeedback)) ||
        (stitchFeedback != NULL && IsOutsideFrame(stitchFeedback)))
        return 0;

    CZuvoDoc* doc = view->GetDocument();
    CDudList* newElements = NULL;
    CDudList* newStitches = NULL;
    // The pasted lists are duplicated rather than handed over, so they remain available for the
    // next click.
    if (doc == NULL ||
        DuplicateObjectLists(pastedElements, pastedStitches, &newElements, &newStitches, FALSE) != 0)
        return 0;
    int layer = doc->GetCurrentLayer();
    placeCopies(newElements, pastedElements, offset, layer);
    placeCopies(newStitches, pastedStitches, offset, layer);
    // The real copies are tested again, since they include the stitch objects that have no
    // feedback. The document does not hold them yet, so on refusal they are deleted together with
    // their lists.
    if ((newElements != NULL && IsAnyOutsideFrame(newElements)) ||
        (newStitches != NULL && IsAnyOutsideFrame(newStitches))) {
        DeleteObjectList(newStitches);
        DeleteObjectList(newElements);
        return 0;
    }

    // The undo step is pushed only once nothing can refuse the paste any more, and before the
    // document changes. The old selection is cleared before the copies, already marked selected,
    // are added.
    doc->PushUndo(0, 8);
    doc->DeselectAll();
    if (newElements != NULL)
        for (POSITION pos = newElements->GetHeadPosition(); pos != NULL;)
            doc->AddElement((CElement*)newElements->GetNext(pos));
    if (newStitches != NULL)
        for (POSITION pos = newStitches->GetHeadPosition(); pos != NULL;)
            doc->AddStitchObject((CStitch*)newStitches->GetNext(pos));
    // The objects now belong to the document, so only the list shells are deleted.
    dropList(newElements);
    dropList(newStitches);
    // Has to follow the additions, so that the new copies are found as the selection.
    doc->RebuildSelection();
    doc->UpdateTitle();
    view->InvalidateDesignRect(NULL);
    return 1;
}

short CCmd3EditPaste::OnRButtonDown(UINT, int, int)
{
    // Cancelling goes through the view as an Escape key press. SendMessage returns only after that
    // has been handled, and no member is used afterwards.
    if (view != NULL)
        view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    return 0;
}
