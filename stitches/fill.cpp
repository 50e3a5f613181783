/*
 * Keeps a fill's parameters, multi-patterns and part lists together through drawing, transforms,
 * copying and generation. A fill is a single object until AddPart moves its content into a member
 * group, where the first member is the base fill and the parts follow; RemovePart folds it back
 * when one member is left. In the grouped state the multi-patterns belong to the base member,
 * while the guides and outlines of the parts stay with the outer object. The two part lists match
 * by position, one entry for each member after the base. Generation runs layers, then parts, then
 * multi-patterns, then the base class's finishing.
 */
#include "stitches/fill.h"

#include <cmath>

#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/rectd.h"
#include "elements/stitchtypeids.h"
#include "stitches/defstipara.h"
#include "stitches/fillglue.h"
#include "stitches/fillkinds.h"
#include "stitches/fillobjglue.h"
#include "stitches/fillvariants.h"
#include "stitches/tbvalues.h"

// The last argument is the schema number MFC stores with the class; loading is refused when it
// differs, unless the schema is declared versionable.
IMPLEMENT_SERIAL(CStitch_Fill, CStitch, 1)
IMPLEMENT_SERIAL(CStitch_Fill_Fill, CStitch_Fill, 1)

CStitch_Fill::CStitch_Fill() : MultiPatterns(NULL), PartGuides(NULL), PartOutlines(NULL)
{
    m_nFamily = STI_FAMILY_FILL;
    // The cast gives the address of the parameter base inside the object, which need not be the
    // object's own address.
    stiParamsStart(kFillParams, static_cast<FillFields*>(this), false);
}

CStitch_Fill::~CStitch_Fill()
{
    // The fill owns all three lists, so a list lent to another owner must be cleared here first,
    // as AddPart does.
    stitchDeleteList(MultiPatterns);
    stitchDeleteList(PartGuides);
    stitchDeleteList(PartOutlines);
}

void CStitch_Fill::Serialize(CArchive& ar)
{
    // The base class's data comes first, then the parameter table, in the same order for reading
    // and writing. Multi-patterns and part lists are not handled here. The family is set again
    // after loading, so the value the class relies on does not depend on what was read.
    CStitch::Serialize(ar);
    stiParamsSerialize(kFillParams, this, ar);
    if (!ar.IsStoring())
        m_nFamily = STI_FAMILY_FILL;
}

void CStitch_Fill::SetPartLists(CDudList* guides, CDudList* outlines)
{
    // The comparison keeps a list that is handed in again from being deleted and then stored.
    if (guides != PartGuides)
        stitchDeleteList(PartGuides);
    if (outlines != PartOutlines)
        stitchDeleteList(PartOutlines);
    PartGuides = guides;
    PartOutlines = outlines;
}

// Takes over the list but does not touch the owner its entries point to; RemovePart calls
// adoptMultiPatterns afterwards for that.
void CStitch_Fill::SetMultiPatterns(CDudList* list)
{
    if (list != MultiPatterns)
        stitchDeleteList(MultiPatterns);
    MultiPatterns = list;
}

BOOL CStitch_Fill::Draw(CDrawer* drawer)
{
    if (drawer == NULL)
        return FALSE;
    // Without a member group the base class draws; with one, the members are drawn first and the
    // fill itself last.
    if (m_pMembers == NULL)
        return CStitch::Draw(drawer);
    m_pMembers->SetSelected(FALSE);
    if (m_pBox == NULL)
        ComputeBoundingBox();
    CDudList* members = GetMemberList();
    bool selected = IsSelected() != 0;
    // The members take on the fill's selected look for this one draw; the loop after it clears the
    // flag again, so it does not outlast the call.
    if (selected && members != NULL)
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            CObject* mEntry = members->GetNext(pos);
            CStitch* m = DYNAMIC_DOWNCAST(CStitch, mEntry);
            if (m != NULL)
                m->SetDrawSelected(1);
        }
    m_pMembers->Draw(drawer);
    if (members != NULL)
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            CObject* mEntry = members->GetNext(pos);
            CStitch* m = DYNAMIC_DOWNCAST(CStitch, mEntry);
            if (m != NULL)
                m->SetDrawSelected(0);
        }
    return drawer->DrawStitch(this);
}

// Gathers the elements attached to the multi-patterns. The caller deletes the returned list but
// not its entries, which stay attached to their patterns. Nothing found gives NULL, not an empty
// list.
CDudList* CStitch_Fill::CollectLinkedElements()
{
    CDudList* out = new CDudList;
    if (MultiPatterns != NULL)
        for (POSITION pos = MultiPatterns->GetHeadPosition(); pos != NULL;) {
            CElement* mp = (CElement*)MultiPatterns->GetNext(pos);
            CDudList* region = mp != NULL ? mp->CElement::GetAttachedList() : NULL;
            if (region != NULL)
                out->AppendList(region);
        }
    if (out->IsEmpty()) {
        delete out;
        return NULL;
    }
    return out;
}

// Applies one transform to what the base class's transforms are not given: the pattern regions,
// the part guides and the part outlines. They go through a temporary group so that each kind of
// transform needs only one call. With nothing linked, apply is not called.
template <typename Fn> void CStitch_Fill::transformLinked(Fn apply)
{
    CDudList* linked = new CDudList;
    CDudList* regions = CollectLinkedElements();
    if (regions != NULL) {
        linked->AppendList(regions);
        delete regions;
    }
    if (PartGuides != NULL)
        linked->AppendList(PartGuides);
    if (PartOutlines != NULL)
        linked->AppendList(PartOutlines);
    if (linked->IsEmpty()) {
        delete linked;
        return;
    }
    // The group owns the list for the time of the transform; emptied first, it then deletes only
    // the list, and the elements survive.
    CEleGroup group(linked);
    apply(group);
    group.RemoveAllMembers();
}

void CStitch_Fill::Move(CPointD offset, CElement* ref)
{
    CStitch::Move(offset, ref);
    // The fill itself has moved by now; the linked elements follow only when there is no reference
    // or the reference is a fill.
    if (!(ref == NULL || ref->IsKindOf(RUNTIME_CLASS(CStitch_Fill))))
        return;
    transformLinked([&](CEleGroup& g) { g.Move(offset, NULL); });
}

void CStitch_Fill::Rotate(CPointD centre, double radians, CElement* ref)
{
    CStitch::Rotate(centre, radians, ref);
    // The same condition as in Move, so linked elements follow a rotation in the same cases.
    if (!(ref == NULL || ref->IsKindOf(RUNTIME_CLASS(CStitch_Fill))))
        return;
    transformLinked([&](CEleGroup& g) { g.Rotate(centre, radians, NULL); });
}

void CStitch_Fill::ApplyGl(CDudGl* gl, CElement* ref)
{
    CStitch::ApplyGl(gl, ref);
    // The null test stands after the base call because only the linked part needs gl here.
    if (gl == NULL || !(ref == NULL || ref->IsKindOf(RUNTIME_CLASS(CStitch_Fill))))
        return;
    transformLinked([&](CEleGroup& g) { g.ApplyGl(gl, NULL); });
}

// The linked elements follow the fill's own scaling: the one that maps a copy of the reference's
// box, taken before the fill moves.
BOOL CStitch_Fill::ResizeBy(CPointD c1, CPointD c2, CElement* ref)
{
    CElement* r = ref != NULL ? ref : this;
    CRectD frame;
    // Copied by value, since resizing the fill may change the box this points to, and the scaling
    // needs the old frame.
    CRectD* box = r->GetBoundingBox();
    if (box != NULL)
        frame.CopyCoords(*box);
    CDudGl scaling;
    scaling.ScaleRectBy(c1, c2, &frame);
    CStitch::ResizeBy(c1, c2, ref);
    // The reference's kind is not tested here: its box already defined the scaling, so the linked
    // elements follow for every kind.
    transformLinked([&](CEleGroup& g) { g.ApplyGl(&scaling, NULL); });
    return TRUE;
}

// Gives the target its own copies. A target that is not a fill answers FALSE. If this fill has no
// list, the target's is removed, so the target ends up matching the source.
BOOL CStitch_Fill::CloneMultiPatterns(CElement* target)
{
    CStitch_Fill* t = DYNAMIC_DOWNCAST(CStitch_Fill, target);
    if (t == NULL)
        return FALSE;
    // Copying onto itself must stop here: the next step would delete the entries about to be read.
    if (t == this)
        return TRUE;
    if (MultiPatterns != NULL) {
        if (t->MultiPatterns != NULL)
            t->MultiPatterns->DeleteAll();
        else
            t->MultiPatterns = new CDudList;
        for (POSITION pos = MultiPatterns->GetHeadPosition(); pos != NULL;) {
            CElement* mp = (CElement*)MultiPatterns->GetNext(pos);
            CElement* copy = mp != NULL ? mp->Clone(NULL) : NULL;
            if (copy == NULL)
                continue;
            // The copy belongs to the target when the target can own multi-patterns; otherwise
            // it keeps the owner it copied.
            CStitch_Special_MultiPattern* m = DYNAMIC_DOWNCAST(CStitch_Special_MultiPattern, copy);
            if (m != NULL)
                m->SetOwner(t);
            t->MultiPatterns->AddTail(copy);
        }
    } else {
        stitchDeleteList(t->MultiPatterns);
    }
    return TRUE;
}

BOOL CStitch_Fill::ClonePartLists(CElement* target)
{
    CStitch_Fill* t = DYNAMIC_DOWNCAST(CStitch_Fill, target);
    if (t == NULL)
        return FALSE;
    if (t == this)
        return TRUE;
    // Cleared before the checks, so a target whose copy fails ends up with no part lists instead
    // of stale ones.
    t->SetPartLists(NULL, NULL);
    if (PartGuides == NULL && PartOutlines == NULL)
        return TRUE;
    // Guides and outlines belong together by position; three guides with two outlines cannot be
    // paired and are refused.
    if (stitchListCount(PartGuides) != stitchListCount(PartOutlines))
        return FALSE;
    if (stitchListCount(PartGuides) == 0)
        return TRUE;
    CDudList* guides = stitchCloneList(PartGuides);
    // The outlines are cloned only if the guides were, so on failure the guides are the only
    // copies to delete.
    CDudList* outlines = guides != NULL ? stitchCloneList(PartOutlines) : NULL;
    if (guides == NULL || outlines == NULL) {
        stitchDeleteList(guides);
        return FALSE;
    }
    t->SetPartLists(guides, outlines);
    return TRUE;
}

// A derived class passes its own new object as target, so the base levels fill that one; a plain
// fill is created only for a null target.
CElement* CStitch_Fill::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Fill;
    CStitch::Clone(target);
    stiParamsCopy(kFillParams, this, target);
    CloneMultiPatterns(target);
    ClonePartLists(target);
    return target;
}

// Takes a fill with parts to pieces as copies: partsOut gets the base fill and then each part,
// outlinesOut one outline per part, and the caller owns both lists. Answers 0 for a null argument,
// -1 when the counts disagree, and 1 otherwise. With nothing to split it is 1 with both outputs
// NULL, so a caller must test them.
int CStitch_Fill::SplitParts(CDudList** outlinesOut, CDudList** partsOut)
{
    if (outlinesOut == NULL || partsOut == NULL)
        return 0;
    *outlinesOut = NULL;
    *partsOut = NULL;
    if (m_pMembers == NULL)
        return 1;
    CDudList* members = GetMemberList();
    int g = stitchListCount(PartGuides), o = stitchListCount(PartOutlines);
    // The base member has no outline, so it is not counted: four members need three guides and
    // three outlines.
    int m = members != NULL && members->GetCount() > 0 ? members->GetCount() - 1 : 0;
    if (g != o || m != o)
        return -1;
    if (g == 0)
        return 1;
    CDudList* outlines = new CDudList;
    CDudList* parts = new CDudList;
    POSITION memberPos = members->GetHeadPosition();
    CStitch* F = (CStitch*)((CElement*)members->GetNext(memberPos))->Clone(NULL);
    parts->AddTail(F);
    // A new list around the same source elements, not copies of them. The loop below adds the way
    // back, so each source also knows the base copy.
    CDudList* sources = new CDudList;
    if (GetAttachedList() != NULL)
        sources->AppendList(CElement::GetAttachedList());
    F->SetAttachedList(sources);
    for (POSITION pos = sources->GetHeadPosition(); pos != NULL;) {
        CElement* src = (CElement*)sources->GetNext(pos);
        if (src != NULL)
            src->AttachObject(F);
    }
    POSITION outlinePos = PartOutlines->GetHeadPosition();
    // memberPos already stands past the base fill, so the first outline meets the first part.
    while (memberPos != NULL && outlinePos != NULL) {
        CElement* P = ((CElement*)members->GetNext(memberPos))->Clone(NULL);
        parts->AddTail(P);
        CStitch* ps = DYNAMIC_DOWNCAST(CStitch, P);
        if (ps != NULL) {
            // Each part becomes an object of its own, so it needs entry and exit at its own ends.
            ps->Entry().SetPoint(ps->GetFirstPoint());
            ps->Exit().SetPoint(ps->GetLastPoint());
        }
        CElement* O = ((CElement*)PartOutlines->GetNext(outlinePos))->Clone(NULL);
        outlines->AddTail(O);
        CDudList* pl = new CDudList;
        pl->AddTail(O);
        P->SetAttachedList(pl);
        // Part and outline name each other, and the outline is also tied to the base copy in both
        // directions. The new list is set on the outline before the base copy is attached, as a
        // list set later would take its place.
        CDudList* ol = new CDudList;
        ol->AddTail(P);
        O->SetAttachedList(ol);
        F->AttachObject(O);
        O->AttachObject(F);
    }
    *outlinesOut = outlines;
    *partsOut = parts;
    return 1;
}

BOOL CStitch_Fill::TakeSources(CStitchSources* cmd)
{
    return takeSourcesFrom(cmd);
}

BOOL CStitch_Fill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    // Starts from the base class's answer and is handed on by address, so a change at either level
    // can be reported.
    BYTE changed = CStitch::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFillParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Fill::FillParamPage(CTBValues* bar)
{
    stiParamsFill(kFillParams, this, bar);
    return CStitch::FillParamPage(bar);
}

void CStitch_Fill::SetParamList(const ParamItem* items, int n)
{
    stiParamsSetList(kFillParams, this, items, n);
}

BOOL CStitch_Fill::Generate()
{
    // The multi-patterns come before the finishing, and a failure there skips it. A missing or
    // empty list counts as nothing to do.
    if (MultiPatterns != NULL && !MultiPatterns->IsEmpty() && fillGlueMultiPatterns(MultiPatterns) != 1)
        return FALSE;
    CStitch::Generate();
    return TRUE;
}

// Takes ownership of the pattern only when it reaches the list; an object of another class, or a
// group whose first member is no fill, is left to the caller. In a fill with parts the base member
// receives the pattern, because that member is the one generated with it.
void CStitch_Fill::AddMultiPattern(CStitch* mp)
{
    CStitch_Special_MultiPattern* m = DYNAMIC_DOWNCAST(CStitch_Special_MultiPattern, mp);
    if (m == NULL)
        return;
    CStitch_Fill* target = this;
    if (hasMembers()) {
        target = DYNAMIC_DOWNCAST(CStitch_Fill, m_pMembers->GetFirstMember());
        if (target == NULL)
            return;
    }
    if (target->MultiPatterns == NULL)
        target->MultiPatterns = new CDudList;
    target->MultiPatterns->AddTail(m);
    m->SetOwner(target);
}

// Adds a part to the group, creating the group for the first one. The fill then becomes a shell: a
// copy of it is the base member, and its own knots are cleared.
void CStitch_Fill::AddPart(CStitch* part)
{
    if (part == NULL)
        return;
    if (m_pMembers != NULL) {
        m_pMembers->AddMember(part);
        return;
    }
    // The lists are set aside so that Clone does not duplicate them. Afterwards the originals are
    // handed out: patterns to the base member, guides and outlines back to this object.
    CDudList* patterns = MultiPatterns;
    CDudList* guides = PartGuides;
    CDudList* outlines = PartOutlines;
    MultiPatterns = PartGuides = PartOutlines = NULL;
    CStitch_Fill* base = (CStitch_Fill*)Clone(NULL);
    CEleGroup* group = NewMemberGroup();
    group->AddMember(base);
    group->AddMember(part);
    base->MultiPatterns = patterns;
    // The patterns still name this object as owner and must now name the base member.
    adoptMultiPatterns(base);
    PartGuides = guides;
    PartOutlines = outlines;
    // The base member carries the points from here on.
    SetKnots(0, NULL);
}

// Only parts of the class tested here can be removed, and only while the group has at least two
// members. With a base and two parts, the first removal keeps the group; the second leaves one
// member and folds it back into this object.
void CStitch_Fill::RemovePart(CStitch* part)
{
    CDudList* members = GetMemberList();
    if (members == NULL || members->GetCount() < 2 || part == NULL ||
        !part->IsKindOf(RUNTIME_CLASS(CStitch_Fill_FillBleeds)))
        return;
    members->RemoveElement(part);
    if (members->GetCount() != 1)
        return;
    // Taken out of the list first, so that deleting the group does not delete the member still
    // needed.
    CObject* remaining = members->RemoveHead();
    CStitch_Fill* last = DYNAMIC_DOWNCAST(CStitch_Fill, remaining);
    CEleGroup* group = SwapMemberGroup(NULL);
    delete group;
    if (last == NULL)
        return;
    // Moved, not copied: with the member's list empty, Clone has no patterns to duplicate.
    CDudList* patterns = last->MultiPatterns;
    last->MultiPatterns = NULL;
    // Set aside because cloning into this object clears its part lists, which would delete them.
    CDudList* guides = PartGuides;
    CDudList* outlines = PartOutlines;
    PartGuides = PartOutlines = NULL;
    // Copies the base member's content back into this object, the reverse of the step in AddPart.
    last->Clone(this);
    delete last;
    SetMultiPatterns(patterns);
    // The patterns' owner is still the member just deleted, so it must be replaced before they are
    // used.
    adoptMultiPatterns(this);
    PartGuides = guides;
    PartOutlines = outlines;
}

// Makes every multi-pattern in the list name the fill that now holds it; entries of other classes
// are passed over.
void CStitch_Fill::adoptMultiPatterns(CStitch_Fill* owner)
{
    if (owner->MultiPatterns == NULL)
        return;
    for (POSITION pos = owner->MultiPatterns->GetHeadPosition(); pos != NULL;) {
        CObject* entry = owner->MultiPatterns->GetNext(pos);
        CStitch_Special_MultiPattern* m = DYNAMIC_DOWNCAST(CStitch_Special_MultiPattern, entry);
        if (m != NULL)
            m->SetOwner(owner);
    }
}

CStitch_Fill_Fill::CStitch_Fill_Fill()
{
    m_nType = STI_FILL_FILL;
    stiParamsStart(kFillFillParams, static_cast<FillFillFields*>(this), false);
}

void CStitch_Fill_Fill::Serialize(CArchive& ar)
{
    CStitch_Fill::Serialize(ar);
    stiParamsSerialize(kFillFillParams, this, ar);
    // Set again after loading, for the same reason as the family in the base class.
    if (!ar.IsStoring())
        m_nType = STI_FILL_FILL;
}

CElement* CStitch_Fill_Fill::Clone(CElement* target)
{
    // Created here so that the base class's Clone fills an object of this type.
    if (target == NULL)
        target = new CStitch_Fill_Fill;
    CStitch_Fill::Clone(target);
    CElement* first = m_pMembers != NULL ? m_pMembers->GetFirstMember() : NULL;
    if (first != NULL)
        first->SetSelected(FALSE);
    stiParamsCopy(kFillFillParams, this, target);
    return target;
}

BOOL CStitch_Fill_Fill::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BYTE changed = CStitch_Fill::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kFillFillParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Fill_Fill::FillParamPage(CTBValues* bar)
{
    // Answers FALSE for a null bar, a bar of another stitch type or a table that cannot be filled;
    // the base class's values are written only after these tests.
    if (bar == NULL || bar->GetTypeId() != ID_STITCH_TATAMI_FILL ||
        !stiParamsFill(kFillFillParams, this, bar))
        return FALSE;
    CStitch_Fill::FillParamPage(bar);
    return TRUE;
}

void CStitch_Fill_Fill::SetParamList(const ParamItem* items, int n)
{
    // Both levels get the same items, each with its own table.
    CStitch_Fill::SetParamList(items, n);
    stiParamsSetList(kFillFillParams, this, items, n);
}

BOOL CStitch_Fill_Fill::Generate()
{
    if (!hasMembers()) {
        // A 0 here ends the run with TRUE: parts, multi-patterns and finishing are all skipped.
        if (fillGlueLayers(this) == 0)
            return TRUE;
        if (fillGlueParts(this) != 1)
            return FALSE;
        return CStitch_Fill::Generate();
    }
    // A fill with parts: its first member is the base fill, generated with this object's sources
    // and parameters.
    CStitch_Fill_Fill* p = DYNAMIC_DOWNCAST(CStitch_Fill_Fill, m_pMembers->GetFirstMember());
    if (p == NULL)
        return FALSE;
    // The source list is lent to the member for the layers step. The pointers are moved directly,
    // so only one object holds the list at a time.
    p->SetAttachedList(NULL);
    p->m_pAttached = m_pAttached;
    m_pAttached = NULL;
    // The member keeps its own EndAtExit.
    stiParamsCopyShared({&kFillParams, &kFillFillParams}, this, {&kFillParams, &kFillFillParams}, p,
                        {"EndAtExit"});
    // These two are carried over by hand beside the parameter tables.
    p->SetStitchLengthFlag(m_bStitchLength);
    p->SetEndMode(m_nEndMode);
    fillGlueLayers(p);
    // Taken back from the member instead of from a saved copy, so a list exchanged during the
    // layers step is kept. The member's pointer is cleared so that the two do not share it.
    m_pAttached = p->m_pAttached;
    p->m_pAttached = NULL;
    // Called with the outer object, which holds the members and the part lists.
    if (fillGlueParts(this) != 1)
        return FALSE;
    // The qualified call goes past this override, which would otherwise run the layers and parts
    // again for the member. It generates the multi-patterns, which belong to the base member, and
    // finishes it.
    return p->CStitch_Fill::Generate();
}
