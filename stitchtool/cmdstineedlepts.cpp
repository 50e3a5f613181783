/*
 * Edits the points of the selected stitch objects against the selected outlines, deleting those
 * inside closed outlines or adding points where stitches cross an outline. Each command does its
 * whole job in OnStart, which gathers the objects and outlines, refuses with a beep and a prompt
 * when either is lacking, and hands both lists to the class's worker method. Deleting works on
 * clones and swaps them into the document only if points went, while inserting changes the objects
 * in place. In both, a point routine fills a fresh PointArrays record, whose arrays takeArrays
 * then passes to the stitch object.
 */
#include "stitchtool/cmdstineedlepts.h"

#include "Zuvo/docview/zuvodoc.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ply.h"
#include "lettering/chargroup.h"
#include "stitches/collectstitches.h"
#include "stitches/pointedit/needlepoints.h"
#include "stitches/stitch.h"
#include "stitchtool/attrwords.h"

#include <utility>
#include <vector>

IMPLEMENT_SERIAL(CCmdStiDelNeedlePts, CCmd3, 1)
IMPLEMENT_SERIAL(CCmdStiInsertNeedlePts, CCmd3, 1)

namespace
{
const UINT kSimpleBeep = 0xFFFFFFFF;
const UINT kPromptNoStitch = 18253, kPromptNoClosedOutline = 18268;
const int kPromptLength = 100;
const char kNoStitchSelected[] = "No Stitch Selected";
const char kNoElementSelected[] = "No Element Selected";
const char kNoPointAdded[] = "No Stitch Point Added";

void refuseWithString(CCmd* cmd, UINT id)
{
    appMessageBeep(MB_ICONQUESTION);
    // The zeroed buffer is one char longer than the length passed on, so the text stays terminated
    // if at most kPromptLength chars are written.
    char text[kPromptLength + 1] = {};
    LoadStringBuf(id, text, kPromptLength);
    cmd->ShowPromptText(text);
}

void refuseWithText(CCmd* cmd, const char* text)
{
    cmd->ShowPromptText(text);
    appMessageBeep(kSimpleBeep);
}

// The object's words, one per knot (missing ones 0).
std::vector<uint32_t> wordsOf(CStitch* s)
{
    // The qualified name calls CPly's own count with no virtual dispatch. A negative count gives
    // an empty vector, where a plain cast to size_t would ask for a huge one.
    int n = s->CPly::GetKnotCount();
    std::vector<uint32_t> words((size_t)(n > 0 ? n : 0));
    for (int i = 0; i < n; i++)
        words[(size_t)i] = s->GetAttribute(i);
    return words;
}

// The object takes both arrays over; the record is left empty.
void takeArrays(CStitch* s, PointArrays* a)
{
    int n = a->count;
    s->CPly::SetKnots(n, a->knots);
    s->SetAttributes(attributeWords(a->words), n);
    // Clearing the record keeps a later pointArraysFree from releasing arrays that the object now
    // holds. The box is computed last because it depends on the new knots.
    a->count = 0;
    a->knots = NULL;
    a->words = NULL;
    s->ComputeBoundingBox();
}

// The element's copy to test points against or to cross: its closed or open point-list form, else
// a clone when allowed; null when none can be made.
CElement* outlineCopy(CElement* e, bool closed, bool cloneAnyClass)
{
    CElement* copy = closed ? e->MakeClosed() : e->MakeOpen();
    // With cloneAnyClass false, only a CPly may fall back to a clone. Other classes without the
    // wanted form give null, and the caller must cope with that.
    if (copy == NULL && (cloneAnyClass || e->IsKindOf(RUNTIME_CLASS(CPly))))
        copy = e->Clone(NULL);
    return copy;
}

void deleteAll(std::vector<CElement*>& elements)
{
    for (CElement* e : elements)
        delete e;
    elements.clear();
}
} // namespace

// --- Deleting ------------------------------------------------------------------------------------

CCmdStiDelNeedlePts::CCmdStiDelNeedlePts() {}

CCmdStiDelNeedlePts::CCmdStiDelNeedlePts(CZuvoView* owner) : CCmd3(owner)
{
    // The result is dropped, so whoever makes the command this way learns of a refusal only from
    // the beep and prompt.
    OnStart();
}

short CCmdStiDelNeedlePts::OnStart()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL)
        return -1;
    CDudList* stitches = doc->GetSelectedStitchList();
    if (stitches == NULL) {
        refuseWithString(this, kPromptNoStitch);
        return -1;
    }
    // This list only borrows the document's elements, so they are not deleted with it. Just the
    // direct members of the selection are looked at; nested groups are not opened.
    CDudList areas;
    CEleGroup* selection = doc->GetSelection();
    CDudList* members = selection != NULL ? selection->GetMemberList() : NULL;
    for (POSITION pos = members != NULL ? members->GetHeadPosition() : NULL; pos != NULL;) {
        CElement* e = (CElement*)members->GetNext(pos);
        if (e != NULL && (e->GetKind() & ELEKIND_CLOSED) != 0)
            areas.AddTail(e);
    }
    if (areas.IsEmpty()) {
        delete stitches;
        refuseWithString(this, kPromptNoClosedOutline);
        return -1;
    }
    int result = DeleteInside(stitches, &areas);
    // After a successful run the list still points to originals that DeleteInside has deleted, so
    // from here it may be deleted but not walked.
    delete stitches;
    return (short)result;
}

// All or nothing: the document is untouched until every clone and area copy exists and at least
// one point has gone. Each earlier exit frees what was made so far.
int CCmdStiDelNeedlePts::DeleteInside(CDudList* stitches, CDudList* areas)
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || stitches == NULL || areas == NULL)
        return 0;
    // Each clone stays paired with the object it was made from.
    std::vector<std::pair<CStitch*, CStitch*>> pairs;
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;) {
        CStitch* s = (CStitch*)stitches->GetNext(pos);
        CStitch* clone = s != NULL ? DYNAMIC_DOWNCAST(CStitch, s->Clone(NULL)) : NULL;
        // A null entry, a failed clone or a clone of another class ends the whole run, since a
        // partial set of pairs must not reach the document.
        if (clone == NULL) {
            for (auto& p : pairs)
                delete p.second;
            return 0;
        }
        pairs.push_back({s, clone});
    }
    std::vector<CElement*> copies;
    for (POSITION pos = areas->GetHeadPosition(); pos != NULL;) {
        CElement* area = (CElement*)areas->GetNext(pos);
        CElement* copy = area != NULL ? outlineCopy(area, true, true) : NULL;
        // Without every area the run would thin against part of the selection only.
        if (copy == NULL) {
            deleteAll(copies);
            for (auto& p : pairs)
                delete p.second;
            return 0;
        }
        copies.push_back(copy);
    }
    bool changed = false;
    for (auto& p : pairs) {
        std::vector<CStitch*> targets;
        // An object with a member list is thinned through its direct CStitch members, and other
        // members are skipped. An object without one is its own single target.
        if (CDudList* members = p.second->GetMemberList()) {
            for (POSITION pos = members->GetHeadPosition(); pos != NULL;)
                if (CStitch* m = DYNAMIC_DOWNCAST(CStitch, members->GetNext(pos)))
                    targets.push_back(m);
        } else {
            targets.push_back(p.second);
        }
        // The areas act one after another on what the earlier ones left. With 10 points, of which
        // the first area takes 3, the second tests the remaining 7.
        for (CStitch* target : targets)
            for (CElement* area : copies)
                if (DeletePointsInside(target, area) == 1)
                    changed = true;
        // DeletePointsInside refreshes only the box of the target it changed, so an object with
        // members needs its own box computed afterwards.
        p.second->ComputeBoundingBox();
    }
    deleteAll(copies);
    if (!changed) {
        for (auto& p : pairs)
            delete p.second;
        return 0;
    }
    // One undo step covers all the pairs and has to be pushed before the first replacement, while
    // the document still holds the old objects.
    doc->PushUndo(0, 8);
    for (auto& p : pairs) {
        // Every pair is swapped, even one whose clone lost no points. The original is deleted only
        // after the document has received its replacement.
        doc->ReplaceStitchObject(p.first, p.second);
        delete p.first;
    }
    doc->UpdateTitle();
    view->InvalidateDesignRect(NULL);
    return 1;
}

int CCmdStiDelNeedlePts::DeletePointsInside(CStitch* stitch, CElement* area)
{
    if (stitch == NULL || area == NULL)
        return 0;
    std::vector<uint32_t> words = wordsOf(stitch);
    PointArrays kept = {0, NULL, NULL};
    // The word vector has one entry per knot, so its size also serves as the point count. On any
    // result but 1 the stitch object keeps its arrays.
    if (pointsDeleteInside(stitch->GetKnotArray(), words.data(), (int32_t)words.size(), area, &kept) != 1)
        return 0;
    takeArrays(stitch, &kept);
    return 1;
}

// --- Inserting -----------------------------------------------------------------------------------

CCmdStiInsertNeedlePts::CCmdStiInsertNeedlePts() : m_bUndoRecorded(0) {}

CCmdStiInsertNeedlePts::CCmdStiInsertNeedlePts(CZuvoView* owner) : CCmd3(owner), m_bUndoRecorded(0)
{
    OnStart();
}

short CCmdStiInsertNeedlePts::OnStart()
{
    CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
    if (doc == NULL || doc->GetStiList() == NULL || doc->GetEleList() == NULL) {
        appMessageBeep(kSimpleBeep);
        return -1;
    }
    CDudList* stitches = CollectStitchObjects(doc->GetStiList(), TRUE);
    if (stitches == NULL) {
        refuseWithText(this, kNoStitchSelected);
        return -1;
    }
    CDudList outlines;
    CDudList* elements = doc->GetEleList();
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)elements->GetNext(pos);
        // Lettering elements are not used as outlines. Each remaining element is copied in its
        // closed or open form to match its kind, and dropped if it has no such form and is not a
        // CPly.
        if (e == NULL || !e->IsSelected() || e->IsKindOf(RUNTIME_CLASS(CEleCharGrp)))
            continue;
        if (CElement* copy = outlineCopy(e, (e->GetKind() & ELEKIND_CLOSED) != 0, false))
            outlines.AddTail(copy);
    }
    if (outlines.IsEmpty()) {
        delete stitches;
        refuseWithText(this, kNoElementSelected);
        return -1;
    }
    short result = -1;
    for (POSITION pos = stitches->GetHeadPosition(); pos != NULL;)
        if (InsertPointsOn((CStitch*)stitches->GetNext(pos), &outlines) == 0)
            result = 0;
    // Unlike the areas in the delete command, these outlines are copies made here, so the elements
    // are deleted along with the list.
    outlines.DeleteAll();
    delete stitches;
    if (result == -1) {
        appMessageBeep(kSimpleBeep);
        ShowPromptText(kNoPointAdded);
        return -1;
    }
    // A lettering's box follows the members that changed.
    CDudList* all = doc->GetStiList();
    for (POSITION pos = all->GetHeadPosition(); pos != NULL;) {
        CElement* s = (CElement*)all->GetNext(pos);
        if (s != NULL && s->IsSelected())
            s->ComputeBoundingBox();
    }
    view->InvalidateDesignRect(NULL);
    doc->UpdateTitle();
    return 0;
}

int CCmdStiInsertNeedlePts::InsertPointsOn(CStitch* stitch, CDudList* outlines)
{
    if (stitch == NULL || outlines == NULL || stitch->GetKnotArray() == NULL ||
        stitch->GetAttributes() == NULL)
        return -1;
    std::vector<uint32_t> words = wordsOf(stitch);
    // Only the count is filled in at first. The arrays stay null because the first round reads the
    // stitch object's own points, which pointArraysFree must not release.
    PointArrays current = {(int32_t)words.size(), NULL, NULL};
    // Each outline works on the points the ones before it gave.
    const CPointD* knots = stitch->GetKnotArray();
    const uint32_t* currentWords = words.data();
    bool added = false;
    for (POSITION pos = outlines->GetHeadPosition(); pos != NULL;) {
        CPly* outline = DYNAMIC_DOWNCAST(CPly, outlines->GetNext(pos));
        // A crossing needs at least one segment, so an outline with fewer than two points is
        // passed over.
        if (outline == NULL || outline->GetKnotCount() < 2)
            continue;
        PointArrays next = {0, NULL, NULL};
        bool closed = (outline->GetKind() & ELEKIND_CLOSED) != 0;
        if (pointsInsertOnOutline(knots, currentWords, current.count, outline->GetKnotArray(),
                                  outline->GetKnotCount(), closed, &next) != 1)
            continue;
        // The old arrays are the input of the call above, so they can be freed only after it. For
        // example, 10 points may become 12 after one outline, and the next outline then works on
        // those 12.
        pointArraysFree(&current);
        current = next;
        knots = current.knots;
        currentWords = current.words;
        added = true;
    }
    if (!added)
        return -1;
    // The step is recorded at the first object that really gains points, just before it changes.
    // Later objects find the flag set and add no further step, and a run without crossings records
    // none.
    if (!m_bUndoRecorded) {
        CZuvoDoc* doc = view != NULL ? view->GetDocument() : NULL;
        if (doc != NULL)
            doc->PushUndo(0, 8);
        m_bUndoRecorded = 1;
    }
    takeArrays(stitch, &current);
    return 0;
}
