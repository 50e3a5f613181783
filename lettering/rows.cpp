/*
 * Builds the row and the paragraph on top of CEleCharGrp: each override treats what its class
 * adds, the two shape lines or a check of the members, and leaves the rest to the base class. A
 * paragraph gets its characters by asking its rows for theirs, in member order. UpdateFrame sets
 * the frame from the placed characters, and GetFrameFraction and GetShapeLineParam measure against
 * that frame, so it has to be up to date before they are called.
 */
#include "lettering/rows.h"

#include <cmath>
#include <vector>

#include "elements/curve.h"
#include "elements/ownedfield.h"
#include "elements/ply.h"
#include "lettering/characters.h"

IMPLEMENT_SERIAL(CEleRow, CEleCharGrp, 1)
IMPLEMENT_SERIAL(CEleParaGraph, CEleCharGrp, 1)

namespace
{
// Every member is of one of the classes given (the second may be null), or the archive is refused.
void requireMembers(CArchive& ar, CEleGroup* group, CRuntimeClass* a, CRuntimeClass* b)
{
    CDudList* members = group->GetMemberList();
    if (members == NULL)
        return;
    for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
        CObject* m = members->GetNext(pos);
        // The null test on b comes before its use, so a row can pass a single class.
        if (!m->IsKindOf(a) && (b == NULL || !m->IsKindOf(b)))
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    }
}
} // namespace

// ---- CEleRow ----

CEleRow::CEleRow() : m_pShapeLineA(NULL), m_pShapeLineB(NULL) {}

CEleRow::~CEleRow()
{
    delete m_pShapeLineA;
    delete m_pShapeLineB;
}

void CEleRow::SetShapeLineA(CElement* line)
{
    ownedReplace(m_pShapeLineA, line);
}

void CEleRow::SetShapeLineB(CElement* line)
{
    ownedReplace(m_pShapeLineB, line);
}

void CEleRow::Serialize(CArchive& ar)
{
    // The shape lines go ahead of the base class's data, A before B, and loading reads them in
    // that same order; changing one branch alone makes archives unreadable.
    if (ar.IsStoring()) {
        ar << (CObject*)m_pShapeLineA << (CObject*)m_pShapeLineB;
    } else {
        SetShapeLineA((CElement*)ar.ReadOwnedObject(RUNTIME_CLASS(CElement)));
        SetShapeLineB((CElement*)ar.ReadOwnedObject(RUNTIME_CLASS(CElement)));
    }
    CEleCharGrp::Serialize(ar);
    // The check has to follow the base class's Serialize, since it walks the member list as
    // loaded.
    if (ar.IsLoading())
        requireMembers(ar, this, RUNTIME_CLASS(CEleChar), NULL);
}

CElement* CEleRow::Clone(CElement* target)
{
    if (target == NULL)
        target = new CEleRow;
    CObject* object = target;
    CEleRow* t = DYNAMIC_DOWNCAST(CEleRow, object);
    // A target of another class gets the base part only. Cloning a row onto itself skips the
    // lines, which would otherwise just be replaced by copies of themselves.
    if (t != NULL && t != this) {
        t->SetShapeLineA(ownedClone(m_pShapeLineA));
        t->SetShapeLineB(ownedClone(m_pShapeLineB));
    }
    return CEleCharGrp::Clone(target);
}

// Falls back to this row when ref is null or not a row, so the transforms below can use the result
// without a test; each line is then its own reference.
CEleRow* CEleRow::refRow(CElement* ref)
{
    CEleRow* r = DYNAMIC_DOWNCAST(CEleRow, ref);
    return r != NULL ? r : this;
}

void CEleRow::Move(CPointD offset, CElement* ref)
{
    CEleRow* r = refRow(ref);
    if (m_pShapeLineA != NULL)
        m_pShapeLineA->Move(offset, r->m_pShapeLineA);
    if (m_pShapeLineB != NULL)
        m_pShapeLineB->Move(offset, r->m_pShapeLineB);
    // The base class gets ref as it was passed, not the fallback row.
    CEleCharGrp::Move(offset, ref);
}

void CEleRow::Rotate(CPointD centre, double radians, CElement* ref)
{
    CEleRow* r = refRow(ref);
    if (m_pShapeLineA != NULL)
        m_pShapeLineA->Rotate(centre, radians, r->m_pShapeLineA);
    if (m_pShapeLineB != NULL)
        m_pShapeLineB->Rotate(centre, radians, r->m_pShapeLineB);
    CEleCharGrp::Rotate(centre, radians, ref);
}

void CEleRow::ApplyGl(CDudGl* gl, CElement* ref)
{
    if (gl == NULL)
        return;
    CEleRow* r = refRow(ref);
    if (m_pShapeLineA != NULL)
        m_pShapeLineA->ApplyGl(gl, r->m_pShapeLineA);
    if (m_pShapeLineB != NULL)
        m_pShapeLineB->ApplyGl(gl, r->m_pShapeLineB);
    CEleCharGrp::ApplyGl(gl, ref);
}

// The caller gets a new list to delete, or null for a row without members; it never sees an empty
// list.
CDudList* CEleRow::GetCharacters()
{
    if (m_pMembers == NULL || m_pMembers->IsEmpty())
        return NULL;
    return new CDudList(*m_pMembers);
}

BOOL CEleRow::AppendCharBit(int blank)
{
    // The sense is turned round: blank 0 records true for a character, any other value false.
    return appendPosition(blank == 0);
}

void CEleRow::UpdateFrame()
{
    if (m_pMembers == NULL)
        return;
    CRectD all;
    bool any = false;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
        CObject* member = m_pMembers->GetNext(pos);
        CEleChar* c = DYNAMIC_DOWNCAST(CEleChar, member);
        // This test must precede the use of the glyph, which is dereferenced without a null check.
        if (c == NULL || !c->HasPlacement())
            continue;
        CStdChar* glyph = c->GetStdChar();
        CRectD box;
        // The box is copied first so that the move does not shift the glyph's own bounding box.
        box.CopyCoords(*glyph->GetBoundingBox());
        box.MoveBy(glyph->m_position);
        // The first box is copied rather than united, so the initial value of the rectangle never
        // counts.
        if (any)
            all.Union(&all, &box);
        else
            all.CopyCoords(box);
        any = true;
    }
    // Without a placed character the previous frame stays as it was.
    if (any) {
        all.Normalize();
        m_frame.CopyCoords(all);
    }
}

double CEleRow::GetFrameFraction(CPointD point)
{
    double width = m_frame.right - m_frame.left;
    if (std::fabs(width) < 1e-7)
        return 0.0;
    // Not clamped: with a frame from 10 to 30, x = 35 gives 1.25 and x = 5 gives -0.25.
    return (point.x - m_frame.left) / width;
}

double CEleRow::GetShapeLineParam(CPointD point)
{
    if (m_pShapeLineA == NULL || m_pShapeLineA->GetKnotCount() < 2)
        return 0.0;
    // The knots are laid out on a copy, so the row's own shape line keeps its form.
    CElement* copy = m_pShapeLineA->Clone(NULL);
    CPly* line = DYNAMIC_DOWNCAST(CPly, copy);
    if (line == NULL || line->GetKnotCount() < 2) {
        delete copy;
        return 0.0;
    }
    int n = line->GetKnotCount();
    CPointD* knots = new CPointD[n];
    // Both ends are hit exactly in the formula: three knots over a frame from 0 to 20 fall at 0,
    // 10 and 20. The divisor is at least 1 because n is at least 2.
    for (int i = 0; i < n; i++)
        knots[i].Set(m_frame.left + (m_frame.right - m_frame.left) * i / (n - 1), m_frame.bottom);
    line->SetKnots(n, knots);
    line->UpdateGeometry();
    std::vector<double> xs;
    // For a curve the result counts generated points, for any other line knots, so the two scales
    // differ.
    CCurve* curve = DYNAMIC_DOWNCAST(CCurve, line);
    if (curve != NULL) {
        const double* generated = curve->GetGeneratedPoints();
        for (int i = 0; generated != NULL && i < curve->GetGeneratedCount(); i++)
            xs.push_back(generated[2 * i]);
    } else {
        for (int i = 0; i < n; i++)
            xs.push_back(line->GetKnotArray()[i].x);
    }
    // The x values were copied out before this, since the point arrays are reached through the
    // copy.
    delete copy;
    if (xs.empty() || !(point.x > xs[0]))
        return 0.0;
    for (size_t i = 1; i < xs.size(); i++)
        if (xs[i] > point.x)
            return (double)(i - 1) + (point.x - xs[i - 1]) / (xs[i] - xs[i - 1]);
    // At or past the last value the result stays at the last index, 2 for three values.
    return (double)(xs.size() - 1);
}

// ---- CEleParaGraph ----

void CEleParaGraph::Serialize(CArchive& ar)
{
    CEleCharGrp::Serialize(ar);
    if (ar.IsLoading())
        requireMembers(ar, this, RUNTIME_CLASS(CEleRow), RUNTIME_CLASS(CEleChar));
}

CElement* CEleParaGraph::Clone(CElement* target)
{
    if (target == NULL)
        target = new CEleParaGraph;
    return CEleCharGrp::Clone(target);
}

CDudList* CEleParaGraph::GetCharacters()
{
    if (m_pMembers == NULL)
        return NULL;
    CDudList* all = new CDudList;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
        CObject* member = m_pMembers->GetNext(pos);
        // Characters placed directly in the paragraph take their place among those of the rows.
        if (member->IsKindOf(RUNTIME_CLASS(CEleChar))) {
            all->AddTail(member);
            continue;
        }
        CEleCharGrp* line = DYNAMIC_DOWNCAST(CEleCharGrp, member);
        CDudList* characters = line != NULL ? line->GetCharacters() : NULL;
        if (characters != NULL) {
            all->AppendList(characters);
            characters->RemoveAll();
            delete characters;
        }
    }
    // An empty result becomes null, as for a row, so callers test for null only.
    if (all->IsEmpty()) {
        delete all;
        return NULL;
    }
    return all;
}

BOOL CEleParaGraph::AppendCharFlag(const void* marker)
{
    return appendPosition(marker == NULL);
}
