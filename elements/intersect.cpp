/*
 * Finds the crossings of two elements by splitting their parameter boxes until the largest is
 * tiny, then turning the surviving boxes into records. Compute clears old results, lets
 * computeSpecial answer for compounds and curves, and runs the subdivision for the rest;
 * computeSpecial calls back into Compute with a polyline in place of a curve. During subdivision
 * two lists own the boxes in parameter order while two others hold the same pointers by size, so
 * each split has to update both. Result lists move between objects through takeResults.
 */
#include "elements/intersect.h"

#include <algorithm>
#include <vector>

#include "elements/compound.h"
#include "elements/curve.h"

IMPLEMENT_SERIAL(CIntersect, CObject, 1)

CIntersect::CIntersect() : m_pResults(NULL), m_pFirst(NULL), m_pSecond(NULL) {}

CIntersect::~CIntersect()
{
    Clear();
}

void CIntersect::Clear()
{
    m_pFirst = NULL;
    m_pSecond = NULL;
    if (m_pResults != NULL) {
        m_pResults->DeleteAll();
        delete m_pResults;
        m_pResults = NULL;
    }
}

CDudList* CIntersect::SortedByDiagonal(CDudList* boxes)
{
    // The new list shares the box pointers, so it must be deleted without deleting its boxes.
    CDudList* sorted = new CDudList;
    if (boxes == NULL)
        return sorted;
    std::vector<CSepBox*> v;
    for (POSITION pos = boxes->GetHeadPosition(); pos != NULL;)
        v.push_back((CSepBox*)boxes->GetNext(pos));
    std::stable_sort(v.begin(), v.end(),
                     [](CSepBox* a, CSepBox* b) { return a->m_dDiagonal > b->m_dDiagonal; });
    for (CSepBox* b : v)
        sorted->AddTail(b);
    return sorted;
}

bool CIntersect::InsertByDiagonal(CDudList* list, CSepBox* box)
{
    POSITION pos = list->GetHeadPosition();
    while (pos != NULL) {
        // GetNext moves pos on, so the position of the box being compared is kept for
        // InsertBefore.
        POSITION here = pos;
        CSepBox* b = (CSepBox*)list->GetNext(pos);
        // The strict comparison puts a box behind its equals: into 9, 5, 5, 2 a new 5 goes just
        // before the 2.
        if (b->m_dDiagonal < box->m_dDiagonal) {
            list->InsertBefore(here, box);
            return list->GetCount() > 700;
        }
    }
    list->AddTail(box);
    return list->GetCount() > 700;
}

void CIntersect::SortByParamB()
{
    if (m_pResults == NULL)
        return;
    std::vector<CIntersectPoint*> v;
    while (!m_pResults->IsEmpty())
        v.push_back((CIntersectPoint*)m_pResults->RemoveHead());
    // Stable, so records with the same second parameter keep their order along the first element.
    std::stable_sort(v.begin(), v.end(),
                     [](CIntersectPoint* a, CIntersectPoint* b) { return a->m_dParamB < b->m_dParamB; });
    for (CIntersectPoint* p : v)
        m_pResults->AddTail(p);
}

void CIntersect::SwapElements()
{
    CElement* t = m_pFirst;
    m_pFirst = m_pSecond;
    m_pSecond = t;
    if (m_pResults == NULL)
        return;
    // The records keep their places in the list. To get a list ordered along the new first
    // element, call SortByParamB before this.
    for (POSITION pos = m_pResults->GetHeadPosition(); pos != NULL;) {
        CIntersectPoint* p = (CIntersectPoint*)m_pResults->GetNext(pos);
        double a = p->m_dParamA;
        p->m_dParamA = p->m_dParamB;
        p->m_dParamB = a;
    }
}

namespace
{
bool overlapsAny(CSepBox* box, CDudList* list)
{
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;)
        if (box->Overlaps(*(CSepBox*)list->GetNext(pos)))
            return true;
    return false;
}

void deleteBoxList(CDudList* list)
{
    if (list == NULL)
        return;
    list->DeleteAll();
    delete list;
}
} // namespace

void CIntersect::takeResults(CIntersect* other)
{
    // Overwrites the pointer without freeing an older list, so this object must hold none; Compute
    // has cleared it by then. Nulling the other's pointer keeps its destructor from deleting the
    // records.
    m_pResults = other->m_pResults;
    other->m_pResults = NULL;
}

int CIntersect::computeSpecial(CElement* a, CElement* b)
{
    // Compounds cross piece by piece, the parameters counted along the compound.
    if (CCompound* compound = DYNAMIC_DOWNCAST(CCompound, a)) {
        CIntersect* pieces = compound->IntersectPieces(b);
        if (pieces == NULL)
            return 0;
        takeResults(pieces);
        delete pieces;
        return 1;
    }
    if (CCompound* compound = DYNAMIC_DOWNCAST(CCompound, b)) {
        CIntersect* pieces = compound->IntersectPieces(a);
        if (pieces == NULL)
            return 0;
        // The pieces were crossed with b as the first element. Sorting by the second parameter and
        // then swapping gives records ordered along a; the other way round would order them along
        // b.
        pieces->SortByParamB();
        pieces->SwapElements();
        takeResults(pieces);
        delete pieces;
        return 1;
    }
    // Curves cross as the polyline of their generated points; the parameters on
    // the curve go back to knot parameters.
    if (CCurve* curve = DYNAMIC_DOWNCAST(CCurve, a)) {
        CElement* line = curve->MakeOpen();
        if (line == NULL)
            return 0;
        CIntersect crossings;
        bool met = crossings.Compute(line, b);
        // The polyline is needed only for the crossing itself. The records hold points and
        // parameters but no element, so they outlive it.
        delete line;
        if (!met)
            return 0;
        takeResults(&crossings);
        for (POSITION pos = m_pResults->GetHeadPosition(); pos != NULL;) {
            CIntersectPoint* record = (CIntersectPoint*)m_pResults->GetNext(pos);
            record->m_dParamA = curve->CurveToKnotParam(record->m_dParamA);
        }
        return 1;
    }
    // Here a is not a curve, so the exchanged call takes the branch above. Sorting and swapping
    // then restore the order of the caller's arguments.
    if (b->IsKindOf(RUNTIME_CLASS(CCurve))) {
        CIntersect crossings;
        if (!crossings.Compute(b, a))
            return 0;
        crossings.SortByParamB();
        crossings.SwapElements();
        takeResults(&crossings);
        return 1;
    }
    return -1;
}

bool CIntersect::Compute(CElement* a, CElement* b)
{
    Clear();
    m_pFirst = a;
    m_pSecond = b;
    if (a == NULL || b == NULL)
        return false;
    // -1 lets the subdivision run; 0 and 1 are final answers.
    int special = computeSpecial(a, b);
    if (special >= 0)
        return special != 0;
    CDudList* la = a->GetSegmentBoxes();
    if (la == NULL)
        return false;
    CDudList* lb = b->GetSegmentBoxes();
    if (lb == NULL) {
        deleteBoxList(la);
        return false;
    }

    // Subdivision: always split the largest box left on either side; keep only the
    // halves that still overlap some box of the other element.
    CDudList* wa = SortedByDiagonal(la);
    CDudList* wb = SortedByDiagonal(lb);
    bool full = false;
    while (!wa->IsEmpty() && !wb->IsEmpty() && !full) {
        CSepBox* x = (CSepBox*)wa->GetHead();
        CSepBox* y = (CSepBox*)wb->GetHead();
        // On equal diagonals the box of b is split.
        bool sideA = x->m_dDiagonal > y->m_dDiagonal;
        CSepBox* z = sideA ? x : y;
        CDudList* w = sideA ? wa : wb;
        CDudList* l = sideA ? la : lb;
        CDudList* other = sideA ? lb : la;
        CElement* e = sideA ? a : b;
        // The head is the largest box of its side, so once it is tiny all are. The negated test
        // also stops on a NaN diagonal.
        if (!(z->m_dDiagonal >= 0.00001))
            break;
        w->RemoveHead();
        CSepBox *h1 = NULL, *h2 = NULL;
        e->SplitSegmentBox(z, &h1, &h2);
        POSITION zpos = l->Find(z);
        if (h1 != NULL) {
            if (overlapsAny(h1, other)) {
                // One half goes before z and the other after it, so the list stays in parameter
                // order, which the collection below depends on. z serves as the anchor and is
                // removed only afterwards.
                h1->m_pos = l->InsertBefore(zpos, h1);
                // The call stands left of the || so that the box is inserted even when full is
                // already set.
                full = InsertByDiagonal(w, h1) || full;
            } else {
                delete h1;
            }
        }
        if (h2 != NULL) {
            if (overlapsAny(h2, other)) {
                h2->m_pos = l->InsertAfter(zpos, h2);
                full = InsertByDiagonal(w, h2) || full;
            } else {
                delete h2;
            }
        }
        l->RemoveAt(zpos);
        delete z;
    }
    delete wa;
    delete wb;

    // Collection: one record per run of boxes of a that touch b.
    m_pResults = new CDudList;
    CIntersectPoint* prev = NULL;
    for (POSITION pa = la->GetHeadPosition(); pa != NULL;) {
        CSepBox* boxA = (CSepBox*)la->GetNext(pa);
        CSepBox* boxB = NULL;
        for (POSITION pb = lb->GetHeadPosition(); pb != NULL;) {
            CSepBox* candidate = (CSepBox*)lb->GetNext(pb);
            if (boxA->Overlaps(*candidate)) {
                boxB = candidate;
                break;
            }
        }
        if (boxB == NULL)
            continue;
        // A box joins the previous record when the gap behind that record is under three of its
        // own spans. With a record at 1.0 of span 0.001 and a box at 1.003 of span 0.001, the gap
        // 0.002 is below 0.003, so the record's span grows to 0.003.
        if (prev != NULL && 3 * boxA->m_dSpan > boxA->m_dStart - (prev->m_dParamA + prev->m_dSpanA)) {
            prev->m_dSpanA = boxA->m_dStart - prev->m_dParamA;
            continue;
        }
        CIntersectPoint* rec = new CIntersectPoint;
        rec->m_dParamA = boxA->m_dStart;
        rec->m_dSpanA = boxA->m_dSpan;
        rec->m_dParamB = boxB->m_dStart;
        // A box corner stands for the crossing, accurate to about the size of the box.
        rec->m_point = boxA->BottomLeft();
        m_pResults->AddTail(rec);
        prev = rec;
    }
    deleteBoxList(la);
    deleteBoxList(lb);
    // Keeps the rule that m_pResults is null rather than empty when nothing crosses.
    if (m_pResults->IsEmpty()) {
        delete m_pResults;
        m_pResults = NULL;
        return false;
    }
    return true;
}
