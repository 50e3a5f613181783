/*
 * Implements group operations by walking the member list m_pMembers and forwarding each call to
 * the members in list order. Transforms build a matrix and end in applyToMembers, which passes it
 * to each member's ApplyGl and then recomputes the group's cached box m_pBox. m_pMembers may be
 * null as well as empty, so the methods test it before walking. Ownership follows the list:
 * destruction and reloading delete the members, so code that merely shares them must call
 * RemoveAllMembers first.
 */
#include "elements/elegroup.h"

#include <vector>

#include "elements/drawer.h"
#include "elements/dudgl.h"
#include "elements/plygon.h"
#include "elements/rectd.h"

// MFC writes the class name and schema number 1 into archives, so changing either stops existing
// archives from loading.
IMPLEMENT_SERIAL(CEleGroup, CElement, 1)
IMPLEMENT_SERIAL(CSelectedGroup, CEleGroup, 1)

CEleGroup::CEleGroup() : m_pMembers(new CDudList) {}

CEleGroup::CEleGroup(CDudList* members) : m_pMembers(members) {}

CEleGroup::~CEleGroup()
{
    // Deleting the list alone would free just its nodes, so the members go first through
    // DeleteAll. The base destructor then frees the box and the attached list.
    if (m_pMembers != NULL) {
        m_pMembers->DeleteAll();
        delete m_pMembers;
    }
}

void CEleGroup::Serialize(CArchive& ar)
{
    // The member list comes before the base fields in the archive, and loading has to read in that
    // same order.
    if (ar.IsStoring()) {
        ar << (CObject*)m_pMembers;
    } else {
        // The member list belongs to this group alone, and the list's own loading
        // claims its members; every member is an element.
        CDudList* list = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
        // A newly constructed group already holds an empty list, so loading replaces the list
        // object instead of filling it. Equal pointers here mean both are null.
        if (list != m_pMembers) {
            if (m_pMembers != NULL) {
                m_pMembers->DeleteAll();
                delete m_pMembers;
            }
            m_pMembers = list;
        }
        // The member walks dereference entries without a null test, so a list with a null entry is
        // refused. The list is already in m_pMembers at this point, which leaves its disposal to
        // the destructor.
        if (list != NULL && list->Find(NULL) != NULL)
            AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    }
    CElement::Serialize(ar);
}

// The answer is the group's own previous flag state; what the members answer is dropped.
BOOL CEleGroup::SetFlag200(BOOL on)
{
    if (m_pMembers != NULL)
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;)
            ((CElement*)m_pMembers->GetNext(pos))->SetFlag200(on);
    return CElement::SetFlag200(on);
}

// Makes each member recompute its box, then unites the results: boxes (0,0)-(2,2) and (5,1)-(6,4)
// give (0,0)-(6,4). The returned pointer is the group's own m_pBox, so callers must not delete it.
CRectD* CEleGroup::ComputeBoundingBox()
{
    bool any = false;
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CRectD* box = ((CElement*)m_pMembers->GetNext(pos))->ComputeBoundingBox();
            if (box == NULL)
                continue;
            if (!any) {
                if (m_pBox == NULL)
                    m_pBox = new CRectD;
                // Coordinates are copied, not the pointer, because the member keeps ownership of
                // its box.
                m_pBox->CopyCoords(*box);
                m_pBox->Normalize();
                any = true;
            } else {
                m_pBox->Union(m_pBox, box);
            }
        }
    }
    // Without any member box the old cached box would be stale, so it is dropped and the answer is
    // null.
    if (!any) {
        delete m_pBox;
        m_pBox = NULL;
    }
    return m_pBox;
}

// Unlike ComputeBoundingBox, this takes the members' cached boxes through GetBoundingBox, so a
// member computes a box only if it has none. Use it when the members' boxes are known to be
// current.
bool CEleGroup::RecalcBoundingBox(CRectD* out)
{
    bool any = false;
    CRectD all;
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CElement* m = (CElement*)m_pMembers->GetNext(pos);
            CRectD* box = m->GetBoundingBox();
            if (box == NULL)
                continue;
            if (!any)
                all.CopyCoords(*box);
            else
                all.Union(&all, box);
            any = true;
        }
    }
    if (!any) {
        delete m_pBox;
        m_pBox = NULL;
        if (out != NULL)
            out->SetRect(0, 0, 0, 0);
        return false;
    }
    all.Normalize();
    if (m_pBox == NULL)
        m_pBox = new CRectD;
    m_pBox->CopyCoords(all);
    if (out != NULL)
        out->CopyCoords(all);
    return true;
}

CPointD CEleGroup::GetFirstPoint()
{
    CElement* m = GetFirstMember();
    return m != NULL ? m->GetFirstPoint() : CPointD();
}

CPointD CEleGroup::GetLastPoint()
{
    CElement* m = GetLastMember();
    return m != NULL ? m->GetLastPoint() : CPointD();
}

BOOL CEleGroup::DrawTransformed(CDrawer* drawer, CDudGl* gl)
{
    return drawer != NULL && drawer->DrawGroup(this, gl);
}

BOOL CEleGroup::Draw(CDrawer* drawer)
{
    return drawer != NULL && drawer->DrawGroup(this, NULL);
}

// Stops at the first member hit, starting from the head, and tells only that something was hit,
// not which member.
BOOL CEleGroup::HitTest(CPointD p, double tolerance)
{
    if (m_pMembers != NULL)
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;)
            if (((CElement*)m_pMembers->GetNext(pos))->HitTest(p, tolerance))
                return TRUE;
    return FALSE;
}

// Goes through the virtual ApplyGl, so a derived class that overrides it also changes how resizing
// works.
BOOL CEleGroup::ResizeByRect(CPointD c1, CPointD c2, CElement* ref, CRectD* box)
{
    CDudGl gl;
    gl.PushMatrix();
    gl.ScaleRectBy(c1, c2, box);
    ApplyGl(&gl, ref);
    gl.PopMatrix();
    return TRUE;
}

BOOL CEleGroup::ResizeBy(CPointD c1, CPointD c2, CElement* ref)
{
    // Members are placed from the reference's geometry, so the scale has to be measured on the
    // reference's box as well.
    CElement* frame = ref != NULL ? ref : this;
    return ResizeByRect(c1, c2, ref, frame->GetBoundingBox());
}

// Appends clones to whatever the target already holds. A target that is no group is returned
// unchanged, and so is this group itself: adding to the tail of the list being walked would never
// end.
CElement* CEleGroup::cloneMembersInto(CElement* target)
{
    CEleGroup* group = DYNAMIC_DOWNCAST(CEleGroup, target);
    if (group == NULL || group == this)
        return target;
    if (group->m_pMembers == NULL)
        group->m_pMembers = new CDudList;
    if (m_pMembers != NULL)
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;)
            group->m_pMembers->AddTail(((CElement*)m_pMembers->GetNext(pos))->Clone(NULL));
    // An empty group has no box, and its copy gets none.
    if (m_pBox == NULL)
        ComputeBoundingBox();
    if (m_pBox != NULL) {
        if (group->m_pBox == NULL)
            group->m_pBox = new CRectD;
        group->m_pBox->CopyCoords(*m_pBox);
    }
    return target;
}

// A derived class creates an object of its own type and passes it down, so a plain group is made
// only when nobody supplied a target.
CElement* CEleGroup::Clone(CElement* target)
{
    if (target == NULL)
        target = new CEleGroup;
    CElement::Clone(target);
    return cloneMembersInto(target);
}

void CEleGroup::applyToMembers(CDudGl* gl, CElement* ref)
{
    if (gl == NULL)
        return;
    // Each member is placed by transforming its counterpart in the reference group,
    // while that group has one; a reference that is no group counts as none.
    CEleGroup* r = ref == NULL ? this : DYNAMIC_DOWNCAST(CEleGroup, ref);
    // With no reference, r is this group and each member becomes its own counterpart, transformed
    // in place.
    POSITION rp = (r != NULL && r->m_pMembers != NULL) ? r->m_pMembers->GetHeadPosition() : NULL;
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CElement* m = (CElement*)m_pMembers->GetNext(pos);
            // The two lists advance in step. With three members and a reference of two, the third
            // member gets a null counterpart.
            CElement* counterpart = rp != NULL ? (CElement*)r->m_pMembers->GetNext(rp) : NULL;
            m->ApplyGl(gl, counterpart);
        }
    }
    // The box is rebuilt from the members because turning the old box would not give the box of
    // the turned members.
    ComputeBoundingBox();
}

// Move and Rotate call applyToMembers directly, so overriding ApplyGl in a derived class does not
// affect them.
void CEleGroup::Move(CPointD offset, CElement* ref)
{
    CDudGl gl;
    gl.PushMatrix();
    gl.Translate(offset);
    applyToMembers(&gl, ref);
    gl.PopMatrix();
}

void CEleGroup::Rotate(CPointD centre, double radians, CElement* ref)
{
    CDudGl gl;
    gl.PushMatrix();
    gl.RotateAboutPoint(radians, centre);
    applyToMembers(&gl, ref);
    gl.PopMatrix();
}

void CEleGroup::ApplyGl(CDudGl* gl, CElement* ref)
{
    applyToMembers(gl, ref);
}

// Joins the members' knots in list order into one new array, which the caller frees with delete[].
// Without knots the answer is null and the count 0.
CPointD* CEleGroup::GetKnots(int* count)
{
    std::vector<CPointD> all;
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            int n = 0;
            CPointD* knots = ((CElement*)m_pMembers->GetNext(pos))->GetKnots(&n);
            for (int i = 0; knots != NULL && i < n; i++)
                all.push_back(knots[i]);
            delete[] knots;
        }
    }
    if (count != NULL)
        *count = (int)all.size();
    if (all.empty())
        return NULL;
    CPointD* out = new CPointD[all.size()];
    for (size_t i = 0; i < all.size(); i++)
        out[i] = all[i];
    return out;
}

// The group takes ownership of the element. It must not be null, because the box computation that
// follows dereferences every entry.
BOOL CEleGroup::AddMember(CElement* element)
{
    if (m_pMembers == NULL)
        m_pMembers = new CDudList;
    m_pMembers->AddTail(element);
    ComputeBoundingBox();
    return TRUE;
}

BOOL CEleGroup::AddHead(CElement* element)
{
    if (m_pMembers == NULL)
        m_pMembers = new CDudList;
    m_pMembers->AddHead(element);
    ComputeBoundingBox();
    return TRUE;
}

CElement* CEleGroup::GetFirstMember() const
{
    return (m_pMembers == NULL || m_pMembers->IsEmpty()) ? NULL : (CElement*)m_pMembers->GetHead();
}

CElement* CEleGroup::GetLastMember() const
{
    return (m_pMembers == NULL || m_pMembers->IsEmpty()) ? NULL : (CElement*)m_pMembers->GetTail();
}

int CEleGroup::GetMemberCount() const
{
    return m_pMembers == NULL ? 0 : m_pMembers->GetCount();
}

// Only the members change; the group's own colour field keeps its value.
void CEleGroup::SetMembersColor(UINT color)
{
    if (m_pMembers != NULL)
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;)
            ((CElement*)m_pMembers->GetNext(pos))->SetColor(color);
}

// Pairs members by position and stops at the end of the shorter list, so surplus members keep
// their colours.
void CEleGroup::CopyMembersColors(CEleGroup* other)
{
    if (other == NULL || other->m_pMembers == NULL || m_pMembers == NULL)
        return;
    POSITION b = other->m_pMembers->GetHeadPosition();
    for (POSITION a = m_pMembers->GetHeadPosition(); a != NULL && b != NULL;) {
        CElement* mine = (CElement*)m_pMembers->GetNext(a);
        mine->SetColor(((CElement*)other->m_pMembers->GetNext(b))->GetColor());
    }
}

// With members of 4 and 3 knots, *k = 5 skips the first (5 - 4 = 1) and answers the second with *k
// = 1; *k = 7 runs past the end.
CElement* CEleGroup::FindKnot(int* k, bool (*counted)(CElement* member))
{
    if (k == NULL)
        return NULL;
    int index = *k;
    if (index >= 0 && m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CElement* m = (CElement*)m_pMembers->GetNext(pos);
            if (counted != NULL && !counted(m))
                continue;
            // Counted as the member lists its knots: a compound or a group has no knot count
            // of its own.
            int n = 0;
            delete[] m->GetKnots(&n);
            if (index < n) {
                *k = index;
                return m;
            }
            index -= n;
        }
    }
    *k = -1;
    return NULL;
}

// The cached box is left as it was, so GetBoundingBox still answers the old one until the box is
// recomputed.
void CEleGroup::RemoveAllMembers()
{
    if (m_pMembers != NULL)
        m_pMembers->RemoveAll();
}

void CEleGroup::DeleteSharing(CEleGroup*& group)
{
    if (group == NULL)
        return;
    group->RemoveAllMembers();
    delete group;
    group = NULL;
}

// Tests polygon copies and leaves the members' geometry alone. Members that yield no polygon stay
// in the list but take no part in the test.
bool CEleGroup::ArrangeOuterFirst()
{
    struct Outline {
        CElement* member;
        CPlygon* copy;
    };
    std::vector<Outline> outlines;
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CElement* m = (CElement*)m_pMembers->GetNext(pos);
            // A polygon is cloned so that, like the result of MakeClosed, c is a separate object
            // this method can delete.
            CElement* c = m->IsKindOf(RUNTIME_CLASS(CPlygon)) ? m->Clone(NULL) : m->MakeClosed();
            CPlygon* polygon = DYNAMIC_DOWNCAST(CPlygon, c);
            if (polygon == NULL) {
                delete c;
                continue;
            }
            polygon->ComputeBoundingBox();
            outlines.push_back(Outline{m, polygon});
        }
    }
    auto release = [&outlines]() {
        for (Outline& o : outlines)
            delete o.copy;
    };
    if (outlines.empty())
        return false;
    if (GetMemberCount() == 1) {
        release();
        return true;
    }
    // The value outlines.size() stands for "none found": with three outlines, outer stays 3 unless
    // one of 0 to 2 contains both others.
    size_t outer = outlines.size();
    for (size_t i = 0; i < outlines.size() && outer == outlines.size(); i++) {
        bool all = true;
        for (size_t j = 0; j < outlines.size() && all; j++)
            if (j != i && !outlines[i].copy->ContainsOutline(outlines[j].copy))
                all = false;
        if (all)
            outer = i;
    }
    if (outer == outlines.size()) {
        release();
        return false;
    }
    // Compares each pair of holes once. With four outlines and outer 0, the pairs are 1-2, 1-3 and
    // 2-3.
    bool separate = true;
    for (size_t i = 0; i < outlines.size(); i++)
        for (size_t j = i + 1; j < outlines.size(); j++)
            if (i != outer && j != outer && !outlines[i].copy->IsSeparateFrom(outlines[j].copy))
                separate = false;
    CElement* outerMember = outlines[outer].member;
    release();
    if (GetFirstMember() != outerMember) {
        // RemoveElement only unlinks the member, so it can go back in at the head. This happens
        // even when the holes are not separate and the answer is false.
        m_pMembers->RemoveElement(outerMember);
        m_pMembers->AddHead(outerMember);
    }
    return separate;
}

// ---- CSelectedGroup ----

CElement* CSelectedGroup::Clone(CElement* target)
{
    // The copy's members are new clones that the copy owns, so unlike a selection of document
    // elements it can be deleted without being emptied first.
    if (target == NULL)
        target = new CSelectedGroup;
    return CEleGroup::Clone(target);
}

CDudList* CSelectedGroup::CopyAttachedList()
{
    CDudList* all = new CDudList;
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CDudList* attached = ((CElement*)m_pMembers->GetNext(pos))->CopyAttachedList();
            if (attached != NULL) {
                all->AppendList(attached);
                delete attached;
            }
        }
    }
    // Two members may refer to the same object: lists A, B and B, C must leave B in the result
    // once.
    all->RemoveDuplicates();
    if (all->IsEmpty()) {
        delete all;
        return NULL;
    }
    return all;
}
