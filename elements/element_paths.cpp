// The element operations that build new outlines from existing paths: closing an
// open path, joining two paths end to end, cutting a closed outline in two, and the
// point-list forms of arcs and ellipses. They make point lists and compounds and
// use the intersection search, so they live apart from the element base.
#include "elements/element.h"

#include <cmath>

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/ellipse.h"
#include "elements/intersect.h"

namespace
{
// The form a closed outline is cut in: a closed curve's polygon, a compound with
// its curves flattened (or the compound itself), else the outline itself.
CElement* cuttingForm(CElement* e)
{
    if (e->IsKindOf(RUNTIME_CLASS(CClsCurve)))
        return e->MakeClosed();
    if (CCompound* compound = DYNAMIC_DOWNCAST(CCompound, e)) {
        CElement* flat = compound->FlattenCurves();
        return flat != NULL ? flat : e;
    }
    return e;
}

// Splits the working form w of an outline at t and keeps the first part (the
// re-opened outline when w is closed). A flattened compound gets back the curve
// pieces of the compound it was made from.
CElement* splitFirst(CElement* w, CElement* original, double t)
{
    CElement *first = NULL, *second = NULL;
    CCompound* flat = DYNAMIC_DOWNCAST(CCompound, w);
    if (flat != NULL && w != original)
        flat->SplitAtKeepingCurves(t, &first, &second, (CCompound*)original);
    else
        w->SplitAtParam(t, &first, &second);
    delete second;
    return first;
}

void splitBoth(CElement* w, CElement* original, double t, CElement** first, CElement** second)
{
    CCompound* flat = DYNAMIC_DOWNCAST(CCompound, w);
    if (flat != NULL && w != original)
        flat->SplitAtKeepingCurves(t, first, second, (CCompound*)original);
    else
        w->SplitAtParam(t, first, second);
}

// Puts a piece into a compound being joined: a compound gives up its pieces.
void addJoinPiece(CCompound* into, CElement* piece)
{
    CCompound* pieces = DYNAMIC_DOWNCAST(CCompound, piece);
    if (pieces == NULL) {
        piece->SetFlag200(FALSE);
        into->AddMember(piece);
        return;
    }
    into->MovePiecesFrom(pieces, false);
    delete pieces;
}
} // namespace

namespace
{
// Pieces of a compound are paths: point lists, curves and arcs (or a compound's own
// pieces). A compound holding anything else could not be read back from a file.
bool isPath(CElement* e)
{
    return e->IsKindOf(RUNTIME_CLASS(CPly)) || e->IsKindOf(RUNTIME_CLASS(CCompound));
}
} // namespace

CElement* CElement::ToClosed()
{
    if ((m_wKind & ELEKIND_CLOSED) || !isPath(this))
        return NULL;
    CPointD first = GetFirstPoint();
    CPointD last = GetLastPoint();
    CElement* closed;
    if (last.DistanceTo(first) >= 0.01) {
        CClsCompound* compound = new CClsCompound;
        compound->AddMember(Clone(NULL));
        compound->AddMember(new CPly(last, first));
        closed = compound;
    } else {
        closed = Clone(NULL);
        closed->SetLastKnot(first);
    }
    closed->CopyBaseFields(*this);
    closed->m_wKind |= ELEKIND_CLOSED;
    closed->m_wFlags |= ELEFLAG_GROUP_COLOR;
    return closed;
}

CElement* CElement::JoinWith(CElement* other)
{
    if (other == NULL || !isPath(this) || !isPath(other))
        return NULL;
    CPointD a0 = GetFirstPoint(), a1 = GetLastPoint();
    CPointD b0 = other->GetFirstPoint(), b1 = other->GetLastPoint();
    double d[4] = {a0.DistanceTo(b0), a0.DistanceTo(b1), a1.DistanceTo(b0), a1.DistanceTo(b1)};
    // The nearest pair of ends; the first of equal distances wins. Ends farther
    // apart than any design are joined in the order given.
    double best = 10000000.0;
    int pair = 2;
    for (int i = 0; i < 4; i++) {
        if (d[i] < best) {
            best = d[i];
            pair = i;
        }
    }
    CElement* x = Clone(NULL);
    CElement* y = other->Clone(NULL);
    CElement *first = x, *second = y;
    switch (pair) {
    case 0: // start to start: this one runs backwards first
        x->Reverse();
        break;
    case 1: // this one's start to the other's end: the other first
        first = y;
        second = x;
        break;
    case 3: // end to end: the other runs backwards after this one
        y->Reverse();
        break;
    default:
        break;
    }
    CPly* bridge = NULL;
    if (best >= 0.01)
        bridge = new CPly(first->GetLastPoint(), second->GetFirstPoint());
    else
        second->SetFirstKnot(first->GetLastPoint());
    CCompound* joined = new CCompound;
    addJoinPiece(joined, first);
    if (bridge != NULL)
        joined->AddMember(bridge);
    addJoinPiece(joined, second);
    joined->CopyBaseFields(*this);
    joined->m_wFlags |= ELEFLAG_GROUP_COLOR;
    return joined;
}

int CElement::CutClosedByElement(CElement* cutter, CElement** first, CElement** second)
{
    if (cutter == NULL)
        return 0;
    bool compound = IsKindOf(RUNTIME_CLASS(CCompound));
    CElement* w = cuttingForm(this);
    if (w == NULL)
        return 0;
    CIntersect crossings;
    int count = crossings.Compute(cutter, w) ? crossings.m_pResults->GetCount() : 0;
    if (count < 2) {
        if (w != this)
            delete w;
        return count == 0 ? 0 : 1;
    }
    // Open the outline at the first crossing: the cut line now meets it at its start
    // (and end), and once more where the second cut falls.
    double t1 = ((CIntersectPoint*)crossings.m_pResults->GetHead())->m_dParamB;
    crossings.Clear();
    CElement* q = splitFirst(w, this, t1);
    if (w != this)
        delete w;
    if (q == NULL)
        return 1;
    CElement* qw = compound ? cuttingForm(q) : q;
    bool found = false;
    double t2 = 0.0;
    if (crossings.Compute(cutter, qw)) {
        POSITION pos = crossings.m_pResults->GetHeadPosition();
        crossings.m_pResults->GetNext(pos);
        while (pos != NULL && !found) {
            CIntersectPoint* record = (CIntersectPoint*)crossings.m_pResults->GetNext(pos);
            if (record->m_dParamB > 0.001) {
                t2 = record->m_dParamB;
                found = true;
            }
        }
    }
    CElement *r1 = NULL, *r2 = NULL;
    if (found)
        splitBoth(qw, q, t2, &r1, &r2);
    if (qw != q)
        delete qw;
    delete q;
    CElement* c1 = r1 != NULL ? r1->ToClosed() : NULL;
    CElement* c2 = r2 != NULL ? r2->ToClosed() : NULL;
    delete r1;
    delete r2;
    // No second crossing past the start, or a piece too small to close: not cut.
    if (c1 == NULL || c2 == NULL) {
        delete c1;
        delete c2;
        return 1;
    }
    *first = c1;
    *second = c2;
    return 2;
}

BOOL CElement::cutClosedAsOpen(CElement* cutter, CElement** out1, CElement** out2, CElement** out3)
{
    CElement* first = NULL;
    CElement* second = NULL;
    if (CutClosedByElement(cutter, &first, &second) != 2)
        return FALSE;
    *out1 = second->MakeOpen();
    *out2 = first->MakeOpen();
    *out3 = NULL;
    delete first;
    delete second;
    return TRUE;
}

CElement* CElement::ToPointForm()
{
    if (IsKindOf(RUNTIME_CLASS(CArc)))
        return MakeOpen();
    if (IsKindOf(RUNTIME_CLASS(CEllipse)))
        return MakeClosed();
    if (!IsKindOf(RUNTIME_CLASS(CEleGroup)))
        return NULL;
    CEleGroup* group = (CEleGroup*)this;
    if (group->GetMemberList() == NULL)
        return NULL;
    CEleGroup* copy = NULL;
    int index = 0;
    for (POSITION pos = group->GetMemberList()->GetHeadPosition(); pos != NULL; index++) {
        CElement* member = (CElement*)group->GetMemberList()->GetNext(pos);
        bool arc = member->IsKindOf(RUNTIME_CLASS(CArc));
        if (!arc && !member->IsKindOf(RUNTIME_CLASS(CEllipse)))
            continue;
        if (copy == NULL)
            copy = (CEleGroup*)Clone(NULL);
        CElement* form = arc ? member->MakeOpen() : member->MakeClosed();
        delete copy->GetMemberList()->ReplaceIndex(index, form);
    }
    return copy;
}
