#include "commands/cmdtransform.h"

#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/stringids.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/undoring.h"
#include "elements/dudgl.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "lettering/fontstitch.h"
#include "stitches/stitch.h"

#include <cstdlib>
#include <vector>

IMPLEMENT_SERIAL(CCmd3Reflect, CCmd3, 1)
IMPLEMENT_SERIAL(CCmd3Transform, CCmd3, 1)

namespace
{
typedef CZuvoDoc::TransformPair TransformPair;

const UINT kSimpleBeep = 0xFFFFFFFF;
const UINT kReflectOperation = 8; // the document operation a current command may refuse

CDudList* attachedOf(CElement* e)
{
    return e != NULL ? e->CElement::GetAttachedList() : NULL;
}

bool hasSources(CElement* e)
{
    CDudList* list = attachedOf(e);
    return list != NULL && !list->IsEmpty();
}

// The objects of a list as they are now, so that a walk survives changes to the list.
std::vector<CElement*> snapshot(CDudList* list)
{
    std::vector<CElement*> out;
    if (list != NULL)
        for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
            if (CElement* e = (CElement*)list->GetNext(pos))
                out.push_back(e);
    return out;
}

std::vector<CElement*> selectedOf(CDudList* list)
{
    std::vector<CElement*> out;
    for (CElement* e : snapshot(list))
        if (e->IsSelected())
            out.push_back(e);
    return out;
}

// Replaces `from` by `to` in a stitch object's source list, keeping its place.
void replaceSource(CElement* stitch, CElement* from, CElement* to)
{
    CDudList* sources = attachedOf(stitch);
    POSITION pos = sources != NULL ? sources->FindPos(from) : NULL;
    if (pos != NULL)
        sources->ReplaceAtPos(pos, to);
}

// The transform's pair table (old outline, copy), shared by every transform command; `shared`
// marks an outline that an unselected stitch object also uses.
TransformPair* sourcePairs = NULL;
int sourcePairCount = 0;

// Frees the table; with deleteCopies the copies go too (they never reached the document).
void dropSourcePairs(bool deleteCopies)
{
    if (deleteCopies)
        for (int i = 0; i < sourcePairCount; i++)
            delete sourcePairs[i].copy;
    free(sourcePairs);
    sourcePairs = NULL;
    sourcePairCount = 0;
}

bool isCollected(CElement* outline)
{
    for (int i = 0; i < sourcePairCount; i++)
        if (sourcePairs[i].element == outline)
            return true;
    return false;
}

// A polygon over the corners of the stitch object's box, for the frame test; null without a box.
CElement* boxStandIn(CElement* stitch)
{
    CRectD* box = stitch->ComputeBoundingBox();
    if (box == NULL)
        return NULL;
    CRectD r(*box);
    r.Normalize();
    CPointD* corners = new CPointD[4]{CPointD(r.left, r.bottom), CPointD(r.right, r.bottom),
                                      CPointD(r.right, r.top), CPointD(r.left, r.top)};
    return new CPlygon(corners, 4);
}

// Hands the copy of an outline to the document in place of the outline. Every stitch object that
// used the outline and has a source list is relinked to the copy; one without a source list is
// dropped from the users. While an unselected stitch object still uses the outline, the outline
// stays for the unselected users and the copy, deselected, joins the element list for the selected
// ones.
void handOverCopy(CZuvoDoc* doc, const TransformPair& pair)
{
    CDudList* elements = doc->GetEleList();
    CElement* old = pair.element;
    CElement* copy = pair.copy;
    std::vector<CElement*> keptUsers, movedUsers;
    for (CElement* user : snapshot(attachedOf(old))) {
        if (!pair.shared || user->IsSelected()) {
            if (attachedOf(user) != NULL) {
                replaceSource(user, old, copy);
                movedUsers.push_back(user);
            }
        } else {
            keptUsers.push_back(user);
        }
    }
    copy->DeleteAttachedList();
    for (CElement* user : movedUsers)
        copy->AttachObject(user);

    if (pair.shared) {
        old->DeleteAttachedList();
        for (CElement* user : keptUsers)
            old->AttachObject(user);
        copy->SetSelected(FALSE);
        doc->AddElement(copy);
        return;
    }
    copy->SetSelected(old->IsSelected());
    elements->ReplaceAtPos(elements->FindPos(old), copy);
    old->DeleteAttachedList();
    delete old;
}

// Empties a stitch object's needle points: those of every member of its sub-object group, or its
// own when it has no group.
void clearStitchPoints(CStitch* stitch)
{
    if (CDudList* members = stitch->GetMemberList()) {
        for (CElement* member : snapshot(members))
            if (CStitch* s = DYNAMIC_DOWNCAST(CStitch, member))
                s->SetKnots(0, NULL);
        return;
    }
    stitch->SetKnots(0, NULL);
}

} // namespace

// --- Reflect -------------------------------------------------------------------------------------

CCmd3Reflect::CCmd3Reflect() : items(NULL), itemCount(0), group(NULL), direction(0) {}

CCmd3Reflect::CCmd3Reflect(CZuvoView* owner, int dir)
    : CCmd3(owner), items(NULL), itemCount(0), group(NULL), direction((BYTE)dir)
{
    if (owner == NULL)
        return;
    // Only a CCmd3 can be asked; any other command does not object.
    CCmd3* current = DYNAMIC_DOWNCAST(CCmd3, owner->GetCurrentCmd());
    if (current != NULL && current->AllowsDocOperation(kReflectOperation) != TRUE)
        return;
    owner->SetViewMode(1);
    OnStart();
}

CCmd3Reflect::~CCmd3Reflect()
{
    dropWork();
    if (view != NULL)
        view->SetViewMode(0);
}

void CCmd3Reflect::dropWork()
{
    delete group;
    group = NULL;
    free(items);
    items = NULL;
    itemCount = 0;
}

int CCmd3Reflect::BeginTransform()
{
    dropWork();
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    group = CZuvoDoc::CopySelectionForTransform(doc, &items, &itemCount, 0);
    return group != NULL ? 0 : -1;
}

int CCmd3Reflect::CheckRegions()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    return CZuvoDoc::CheckTransformedRegions(doc, group, items, itemCount);
}

int CCmd3Reflect::ApplyToStitches(CDudGl* gl)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    return CZuvoDoc::ApplyTransformToDocument(doc, group, gl, items, itemCount, CZuvoDoc::kTransformMirror,
                                              0);
}

short CCmd3Reflect::OnStart()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || BeginTransform() != 0)
        return -1;

    CPointD centre = group->GetCenter();
    CDudGl gl;
    if (direction == 0) {
        gl.TranslateXY(centre.x, 0);
        gl.MirrorX();
        gl.TranslateXY(-centre.x, 0);
    } else {
        gl.TranslateXY(0, centre.y);
        gl.MirrorY();
        gl.TranslateXY(0, -centre.y);
    }
    group->ApplyGl(&gl, NULL);
    if (IsOutsideFrame(group) || !CheckRegions()) {
        dropWork();
        appMessageBeep(kSimpleBeep);
        return -1;
    }

    doc->PushUndo(0, kUndoLists);
    ApplyToStitches(&gl);

    // The group holds the copies, then the stand-ins of stitch objects without sources: the
    // stand-ins go, the copies are handed to the element list.
    CDudList* members = group->GetMemberList();
    while (members != NULL && members->GetCount() > itemCount)
        delete (CElement*)members->RemoveTail();
    CEleGroup::DeleteSharing(group);

    // Each copy takes its element's place; one whose element stays for an unselected stitch
    // object joins the list beside it, deselected.
    CDudList* elements = doc->GetEleList();
    for (int i = 0; i < itemCount; i++) {
        CElement* old = items[i].element;
        CElement* copy = items[i].copy;
        if (old == NULL || copy == NULL)
            continue;
        copy->SetSelected(old->IsSelected());
        copy->SetLayer(old->GetLayer());
        copy->SetColor(old->GetColor());
        if (items[i].shared) {
            copy->SetSelected(FALSE);
            doc->AddElement(copy);
            continue;
        }
        POSITION pos = elements != NULL ? elements->FindPos(old) : NULL;
        if (pos == NULL) {
            // The copy goes; the stitch objects already relinked to it return to the element.
            for (CElement* user : snapshot(attachedOf(copy))) {
                replaceSource(user, copy, old);
                CZuvoDoc::AddUniqueAttached(old, user);
            }
            delete copy;
            continue;
        }
        elements->ReplaceAtPos(pos, copy);
        old->DeleteAttachedList();
        delete old;
    }
    free(items);
    items = NULL;
    itemCount = 0;

    doc->RebuildSelection();
    ShowMeasure(NULL, 1);
    view->InvalidateDesignRect(NULL);
    return 1;
}

// --- Transform -----------------------------------------------------------------------------------

int CCmd3Transform::CollectStitchSources(CZuvoDoc* doc)
{
    dropSourcePairs(true);
    CDudList* stitches = doc != NULL ? doc->GetStiList() : NULL;
    if (stitches == NULL)
        return -1;
    for (CElement* stitch : selectedOf(stitches))
        for (CElement* outline : snapshot(attachedOf(stitch))) {
            if (isCollected(outline))
                continue;
            CElement* copy = outline->Clone(NULL);
            if (copy == NULL)
                continue;
            copy->DeleteAttachedList();
            TransformPair* grown =
                (TransformPair*)realloc(sourcePairs, sizeof(TransformPair) * (sourcePairCount + 1));
            if (grown == NULL) {
                delete copy;
                dropSourcePairs(true);
                return -1;
            }
            sourcePairs = grown;
            int shared = 0;
            for (CElement* user : snapshot(attachedOf(outline)))
                if (!user->IsSelected())
                    shared = 1;
            sourcePairs[sourcePairCount++] = TransformPair{shared, outline, copy};
        }
    return sourcePairCount > 0 ? 0 : -1;
}

short CCmd3Transform::Apply(int recordUndo)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || matrix == NULL || doc->GetStiList() == NULL)
        return -1;
    float width = 0, height = 0;
    doc->GetDesignSize(&width, &height);
    std::vector<CElement*> selected = selectedOf(doc->GetStiList());
    if (doc->GetSelection() == NULL && selected.empty())
        return -1;

    // The frame test takes the transformed copies of the sources and the transformed boxes of the
    // selected stitch objects without sources, which take the matrix as they are.
    bool collected = CollectStitchSources(doc) == 0;
    CEleGroup* probe = new CEleGroup;
    for (int i = 0; i < sourcePairCount; i++)
        probe->AddMember(sourcePairs[i].copy);
    for (CElement* s : selected)
        if (!hasSources(s))
            if (CElement* stand = boxStandIn(s))
                probe->AddMember(stand);
    if (probe->GetMemberCount() > 0) {
        probe->UpdateGeometry();
        probe->ComputeBoundingBox();
        probe->ApplyGl(matrix, NULL);
        if (IsOutsideFrame(probe)) {
            // The copies go with the group.
            delete probe;
            dropSourcePairs(false);
            appMessageBeep(MB_ICONQUESTION);
            ShowPrompt(IDS_PROMPT_OUTSIDE_FRAME);
            return -1;
        }
    }
    CDudList* members = probe->GetMemberList();
    while (members != NULL && members->GetCount() > sourcePairCount)
        delete (CElement*)members->RemoveTail();
    CEleGroup::DeleteSharing(probe);

    bool undoRecorded = false;
    if (collected) {
        if (recordUndo) {
            doc->PushUndo(0, kUndoLists);
            undoRecorded = true;
        }
        CDudList* elements = doc->GetEleList();
        for (int i = 0; i < sourcePairCount; i++) {
            if (elements == NULL || elements->FindPos(sourcePairs[i].element) == NULL) {
                delete sourcePairs[i].copy;
                continue;
            }
            handOverCopy(doc, sourcePairs[i]);
        }
    }
    dropSourcePairs(false);

    if (!undoRecorded && recordUndo)
        doc->PushUndo(0, kUndoLists);
    const std::vector<CZuvoDoc::StitchEnds> ends = CZuvoDoc::RecordStitchEnds(doc->GetStiList());
    for (CElement* e : selected) {
        CStitch* s = DYNAMIC_DOWNCAST(CStitch, e);
        if (s == NULL)
            continue;
        if (!hasSources(s)) {
            s->ApplyGl(matrix, NULL);
        } else if (CStitch_Font* font = DYNAMIC_DOWNCAST(CStitch_Font, s)) {
            font->Regenerate(NULL);
        } else {
            clearStitchPoints(s);
            s->ApplyGl(matrix, NULL);
            CZuvoDoc::PlaceStitchEndsInDesign(s, width, height);
            s->Generate();
        }
        s->ComputeBoundingBox();
    }
    CPointD start;
    CZuvoDoc::RejoinStitchEntries(doc->GetStiList(), ends, doc->GetStartPoint(start));
    doc->UpdateTitle();
    doc->RebuildSelection();
    view->InvalidateDesignRect(NULL);
    return 1;
}
