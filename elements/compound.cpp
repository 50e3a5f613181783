/*
 * Treats a chain of open paths, joined end to end, as one outline. Parameters and knot numbers run
 * through the whole chain: a method walks the members from the head, taking off each one's range
 * or knots until the rest falls inside a piece, and then asks that piece. Neighbouring pieces each
 * store the knot they share, so knots are counted once per joint and edits must move both copies.
 * Edits such as WithoutKnot work on a clone, while SetKnot and Reverse change the outline itself.
 * CClsCompound adds the joint between the last piece and the first.
 */
#include "elements/compound.h"

#include <cmath>
#include <vector>

#include "elements/arc.h"
#include "elements/curve.h"
#include "elements/drawer.h"
#include "elements/intersect.h"
#include "elements/plygon.h"
#include "elements/rectd.h"

IMPLEMENT_SERIAL(CCompound, CEleGroup, 1)
IMPLEMENT_SERIAL(CClsCompound, CCompound, 1)

namespace
{
int knotCountOf(CElement* piece)
{
    int n = 0;
    // GetKnots hands out an array the caller must free; here just the count is wanted.
    delete[] piece->GetKnots(&n);
    return n;
}

CPointD* arrayOf(const std::vector<CPointD>& points)
{
    if (points.empty())
        return NULL;
    CPointD* out = new CPointD[points.size()];
    for (size_t i = 0; i < points.size(); i++)
        out[i] = points[i];
    return out;
}

// One element of a split's list: its only entry, or a new compound over it.
CElement* listToElement(CDudList* list)
{
    if (list->GetCount() == 1) {
        CElement* only = (CElement*)list->GetHead();
        delete list;
        return only;
    }
    CCompound* compound = new CCompound(list);
    compound->ComputeBoundingBox();
    return compound;
}

// A piece taken whole into a split part: the source's curve when there is one.
CElement* clonePiece(CElement* piece, CElement* sourcePiece)
{
    CElement* from =
        sourcePiece != NULL && sourcePiece->IsKindOf(RUNTIME_CLASS(CCurve)) ? sourcePiece : piece;
    CElement* copy = from->Clone(NULL);
    copy->ComputeBoundingBox();
    return copy;
}

void clearClosed(CElement* e)
{
    e->SetKind(e->GetKind() & ~ELEKIND_CLOSED);
}
} // namespace

// ---- CCompound ----

CCompound::CCompound()
{
    m_wFlags |= ELEFLAG_GROUP_COLOR;
}

CCompound::CCompound(CDudList* pieces) : CEleGroup(pieces)
{
    m_wFlags |= ELEFLAG_GROUP_COLOR;
}

void CCompound::Serialize(CArchive& ar)
{
    CEleGroup::Serialize(ar);
    // Every piece is an open path: a point list, a curve or an arc.
    if (ar.IsLoading() && m_pMembers != NULL)
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;)
            if (!m_pMembers->GetNext(pos)->IsKindOf(RUNTIME_CLASS(CPly)))
                AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
}

double CCompound::GetAbsParamRange(CElement* piece)
{
    return std::fabs(piece->GetParamRange());
}

// The pieces' ranges laid end to end: with ranges 2 and 3 the outline runs from 0 to 5, and
// parameter 3.5 is 1.5 in the second piece.
double CCompound::GetParamRange()
{
    double total = 0.0;
    if (m_pMembers != NULL)
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;)
            total += ((CElement*)m_pMembers->GetNext(pos))->GetParamRange();
    return total;
}

// Finds the piece where a range starts, and how much of the range lies in it. With ranges 2 and 3,
// t 1 and len 3 give the first piece, localT 1 and localLen 1. A t on a joint belongs to the
// earlier piece, with localLen 0. A t past the end gives NULL.
CElement* CCompound::LocatePiece(double t, double len, double* localT, double* localLen)
{
    if (m_pMembers == NULL)
        return NULL;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
        CElement* piece = (CElement*)m_pMembers->GetNext(pos);
        double r = piece->GetParamRange();
        if (t - r > 0.00001) {
            t -= r;
            continue;
        }
        if (localT != NULL)
            *localT = t;
        if (localLen != NULL)
            *localLen = r - t < len ? r - t : len;
        return piece;
    }
    return NULL;
}

// Finds the piece where a range ends, walking from the tail, with rem as the outline parameter at
// which the piece starts. With ranges 2 and 3, t 1 and len 3 end at 4, so the second piece is
// returned with local 0 to 2. NULL also means that the range ends in the piece it starts in; the
// local values are written even then.
CElement* CCompound::FindPieceRange(double t, double len, double* localStart, double* localEnd)
{
    if (m_pMembers == NULL)
        return NULL;
    double end = t + len;
    double rem = GetParamRange();
    for (POSITION pos = m_pMembers->GetTailPosition(); pos != NULL;) {
        CElement* piece = (CElement*)m_pMembers->GetPrev(pos);
        double r = piece->GetParamRange();
        if (end + 0.00001 < rem - r) {
            rem -= r;
            continue;
        }
        rem -= r;
        if (localStart != NULL)
            *localStart = t - rem >= 0.0 ? t - rem : 0.0;
        if (localEnd != NULL)
            *localEnd = end - rem;
        return LocatePiece(t, len, NULL, NULL) == piece ? NULL : piece;
    }
    return NULL;
}

// Lists the pieces strictly between those found by LocatePiece and FindPieceRange, or returns NULL
// when there are none. The entries still belong to this compound, so the caller frees the list but
// not the pieces.
CDudList* CCompound::GetInnerPieces(double t, double len)
{
    CElement* start = LocatePiece(t, len, NULL, NULL);
    CElement* end = FindPieceRange(t, len, NULL, NULL);
    if (start == NULL || end == NULL)
        return NULL;
    CDudList* inner = new CDudList;
    bool inside = false, reachedEnd = false;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL && !reachedEnd;) {
        CElement* piece = (CElement*)m_pMembers->GetNext(pos);
        if (piece == end && inside)
            reachedEnd = true;
        else if (inside)
            inner->AddTail(piece);
        else if (piece == start)
            inside = true;
    }
    if (!reachedEnd || inner->IsEmpty()) {
        delete inner;
        return NULL;
    }
    return inner;
}

// A piece of n knots moves the count on by n - 1, as its last knot is also the next one's first.
// With pieces of 3 and 4 knots, k 2 is index 2 of the first piece and k 4 is index 2 of the
// second.
CElement* CCompound::FindKnotPiece(int k, int* localIndex)
{
    if (k >= 0 && m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CElement* piece = (CElement*)m_pMembers->GetNext(pos);
            int n = knotCountOf(piece);
            if (n <= 0)
                continue;
            if (k <= n - 1) {
                if (localIndex != NULL)
                    *localIndex = k;
                return piece;
            }
            k -= n - 1;
        }
    }
    if (localIndex != NULL)
        *localIndex = -1;
    return NULL;
}

// Like LocatePiece, but it reports both sides of a joint. With ranges 2 and 3, t 2 gives the first
// piece at 2 and the second as next, at 0. Elsewhere, and at the end of the last piece, next is
// NULL.
bool CCompound::LocateParamAtJoint(double t, double* localT, CElement** piece, double* localT2,
                                   CElement** next)
{
    *piece = NULL;
    *next = NULL;
    if (m_pMembers == NULL)
        return false;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
        CElement* p = (CElement*)m_pMembers->GetNext(pos);
        double r = GetAbsParamRange(p);
        if (r + 0.00001 >= t) {
            *localT = t;
            *piece = p;
            // GetNext has already moved pos on, so it stands for the following piece here, or is
            // NULL after the last.
            if (std::fabs(t - r) < 0.00001 && pos != NULL) {
                *next = (CElement*)m_pMembers->GetAt(pos);
                *localT2 = 0.0;
            }
            return true;
        }
        t -= r;
    }
    return false;
}

// The knot counterpart of LocateParamAtJoint: a shared knot is given as the last of one piece and
// as index 0 of the next. The index outputs are written just for the pieces found.
bool CCompound::LocateKnot(int k, int* index, CElement** piece, int* index2, CElement** next)
{
    *piece = NULL;
    *next = NULL;
    if (k < 0 || m_pMembers == NULL)
        return false;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
        CElement* p = (CElement*)m_pMembers->GetNext(pos);
        int n = knotCountOf(p);
        if (n <= 0)
            continue;
        if (n - 1 >= k) {
            *index = k;
            *piece = p;
            if (k == n - 1 && pos != NULL) {
                *next = (CElement*)m_pMembers->GetAt(pos);
                *index2 = 0;
            }
            return true;
        }
        k -= n - 1;
    }
    return false;
}

CPointD CCompound::PointAtParam(double t)
{
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CElement* piece = (CElement*)m_pMembers->GetNext(pos);
            double r = piece->GetParamRange();
            if (t > r) {
                t -= r;
                continue;
            }
            return piece->PointAtParam(t);
        }
    }
    // Reached when t lies past the last piece or when there are no pieces.
    return GetLastPoint();
}

BOOL CCompound::DrawRange(CDrawer* drawer, double start, double span)
{
    return drawer != NULL && drawer->DrawCompoundRange(this, start, span);
}

BOOL CCompound::PickParam(CPointD p, double tolerance, double* param)
{
    if (m_pMembers == NULL)
        return FALSE;
    double acc = 0.0;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
        CElement* piece = (CElement*)m_pMembers->GetNext(pos);
        double local = 0.0;
        // The first piece along the outline that accepts the point wins, even if a later one lies
        // nearer.
        if (piece->PickParam(p, tolerance, &local)) {
            if (param != NULL)
                *param = acc + local;
            return TRUE;
        }
        acc += GetAbsParamRange(piece);
    }
    return FALSE;
}

CPointD CCompound::ProjectPoint(CPointD p, double tolerance, double* param)
{
    CPointD answer;
    // best holds a squared distance, so a projection farther away than about 3162 units is not
    // taken. If none is taken, param is left as it was and a default point is returned.
    double best = 10000000.0, bestParam = 0.0, acc = 0.0;
    bool found = false;
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CElement* piece = (CElement*)m_pMembers->GetNext(pos);
            double local = 0.0;
            CPointD q = piece->ProjectPoint(p, tolerance, &local);
            double d = p.SquaredDistanceTo(q);
            if (d < best) {
                best = d;
                answer = q;
                bestParam = acc + local;
                found = true;
            }
            acc += GetAbsParamRange(piece);
        }
    }
    if (found && param != NULL)
        *param = bestParam;
    return answer;
}

CPointD CCompound::NearestPoint(CPointD p, double* param, double* dist)
{
    // A compound without pieces, or whose pieces all fail, has no nearest point.
    CPointD answer;
    double best = 999999.0, bestParam = 0.0, acc = 0.0;
    bool found = false;
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CElement* piece = (CElement*)m_pMembers->GetNext(pos);
            // The distance starts at -1, so a piece that reports none is passed over.
            double local = 0.0, d = -1.0;
            CPointD q = piece->NearestPoint(p, &local, &d);
            if (d >= 0.0 && d < best) {
                best = d;
                answer = q;
                bestParam = acc + local;
                found = true;
            }
            acc += piece->GetParamRange();
        }
    }
    if (!found)
        return CElement::NearestPoint(p, param, dist);
    if (param != NULL)
        *param = bestParam;
    if (dist != NULL)
        *dist = best;
    return answer;
}

BOOL CCompound::GetRangeBox(double t, double len, CRectD* box)
{
    double total = GetParamRange();
    // The comparisons here and below are negated so that a NaN also takes the guarded way: a NaN t
    // becomes 0 and a NaN len becomes the whole range.
    if (box == NULL || GetMemberCount() == 0 || !(total > 0))
        return FALSE;
    // Callers keep the range inside the outline; a range outside it is brought in,
    // so that the wrap below happens at most once.
    if (len < 0) {
        t += len;
        len = -len;
    }
    if (!(t >= 0))
        t = 0;
    if (t > total)
        t = total;
    if (!(len <= total))
        len = total;
    // With a total of 5, t 4 and len 2, the first call boxes 4 to 5 and the second 0 to 1. Neither
    // of them passes the end, so the recursion stops there.
    if (t + len > total + 0.00001) {
        // The range runs on past the end, round the closing joint of a closed outline.
        GetRangeBox(t, total - t, box);
        CRectD* rest = new CRectD;
        if (GetRangeBox(0.0, len - (total - t), rest))
            box->Union(box, rest);
        delete rest;
        return TRUE;
    }
    double localT = 0, localLen = 0;
    CElement* start = LocatePiece(t, len, &localT, &localLen);
    if (start == NULL)
        return FALSE;
    // The range is boxed in three parts: the rest of the first piece, the inner pieces whole, and
    // the beginning of the last piece.
    start->GetRangeBox(localT, localLen, box);
    CDudList* inner = GetInnerPieces(t, len);
    if (inner != NULL) {
        for (POSITION pos = inner->GetHeadPosition(); pos != NULL;) {
            CRectD* whole = ((CElement*)inner->GetNext(pos))->ComputeBoundingBox();
            if (whole != NULL)
                box->Union(box, whole);
        }
        // The pieces belong to this compound, so the list is emptied before it is deleted.
        inner->RemoveAll();
        delete inner;
    }
    double localStart = 0, localEnd = 0;
    // The end piece is NULL when the range stays in one piece, which the first part has already
    // covered. When it is another piece, the range enters it at 0, so localEnd also serves as the
    // length.
    CElement* end = FindPieceRange(t, len, &localStart, &localEnd);
    if (end != NULL) {
        CRectD* part = new CRectD;
        if (end->GetRangeBox(localStart, localEnd, part))
            box->Union(box, part);
        delete part;
    }
    return TRUE;
}

CElement* CCompound::Clone(CElement* target)
{
    if (target == NULL)
        target = new CCompound;
    return CEleGroup::Clone(target);
}

// Cuts the outline at t into two new elements and leaves this one unchanged. With ranges 2 and 3,
// t 3.5 copies the first piece whole and splits the second at 1.5, while t 2 falls on the joint
// and cuts nothing. A source is walked in step, piece for piece, so it must have the same pieces
// in the same order; its curves stand in for the pieces taken whole, but not for the one that is
// cut.
void CCompound::splitInto(double t, CElement** first, CElement** second, CCompound* source)
{
    CDudList* a = new CDudList;
    CDudList* b = new CDudList;
    POSITION pos = m_pMembers != NULL ? m_pMembers->GetHeadPosition() : NULL;
    POSITION spos =
        (source != NULL && source->m_pMembers != NULL) ? source->m_pMembers->GetHeadPosition() : NULL;
    while (pos != NULL) {
        CElement* piece = (CElement*)m_pMembers->GetNext(pos);
        CElement* sourcePiece = spos != NULL ? (CElement*)source->m_pMembers->GetNext(spos) : NULL;
        double r = GetAbsParamRange(piece);
        // The tolerance keeps a t that is just short of a joint from splitting off a sliver.
        if (t + 0.00001 < r) {
            CElement *h1 = NULL, *h2 = NULL;
            piece->SplitAtParam(t, &h1, &h2);
            if (h1 != NULL)
                a->AddTail(h1);
            if (h2 != NULL)
                b->AddTail(h2);
            break;
        }
        a->AddTail(clonePiece(piece, sourcePiece));
        t -= r;
        if (std::fabs(t) < 0.00001)
            break;
    }
    // What follows the cut goes to the second part whole.
    while (pos != NULL) {
        CElement* piece = (CElement*)m_pMembers->GetNext(pos);
        CElement* sourcePiece = spos != NULL ? (CElement*)source->m_pMembers->GetNext(spos) : NULL;
        b->AddTail(clonePiece(piece, sourcePiece));
    }
    *first = listToElement(a);
    *second = listToElement(b);
    (*first)->CopyBaseFields(*this);
    (*second)->CopyBaseFields(*this);
}

BOOL CCompound::SplitAtParam(double t, CElement** first, CElement** second)
{
    splitInto(t, first, second, NULL);
    return TRUE;
}

BOOL CCompound::SplitAtKeepingCurves(double t, CElement** first, CElement** second, CCompound* source)
{
    splitInto(t, first, second, source);
    return TRUE;
}

CPointD CCompound::GetEndDirection(CPointD* dir)
{
    CElement* last = GetLastMember();
    return last != NULL ? last->GetEndDirection(dir) : CPointD();
}

CPointD* CCompound::collectKnots(int* count)
{
    std::vector<CPointD> all;
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            int n = 0;
            CPointD* knots = ((CElement*)m_pMembers->GetNext(pos))->GetKnots(&n);
            // Each joint once: a further piece's first knot is the previous piece's last.
            for (int i = all.empty() ? 0 : 1; knots != NULL && i < n; i++)
                all.push_back(knots[i]);
            delete[] knots;
        }
    }
    *count = (int)all.size();
    // The caller frees the array, which is NULL when there are no knots.
    return arrayOf(all);
}

CPointD* CCompound::GetKnots(int* count)
{
    int n = 0;
    CPointD* knots = collectKnots(&n);
    if (count != NULL)
        *count = n;
    return knots;
}

BOOL CCompound::SetKnot(int k, CPointD p)
{
    int local = -1;
    // A shared knot is found as the last knot of the earlier piece, so the neighbour to move is
    // usually the next piece.
    CElement* piece = FindKnotPiece(k, &local);
    if (piece == NULL)
        return FALSE;
    piece->SetKnot(local, p);
    // The neighbour sharing the knot follows it.
    POSITION pos = m_pMembers->Find(piece);
    if (local == 0) {
        POSITION before = pos;
        // GetPrev returns the current entry and steps the position back, so the copy moves to the
        // neighbour while pos stays. GetNext below does the same forwards.
        m_pMembers->GetPrev(before);
        if (before != NULL)
            ((CElement*)m_pMembers->GetAt(before))->SetLastKnot(p);
    } else if (local == knotCountOf(piece) - 1) {
        POSITION after = pos;
        m_pMembers->GetNext(after);
        if (after != NULL)
            ((CElement*)m_pMembers->GetAt(after))->SetFirstKnot(p);
    }
    return TRUE;
}

BOOL CCompound::SetLastKnot(CPointD p)
{
    CElement* last = GetLastMember();
    if (last == NULL)
        return FALSE;
    last->SetLastKnot(p);
    return TRUE;
}

// Makes a closed copy whose end is brought back to its start. The kind bit is set after Clone, so
// that it holds whatever Clone copied.
CElement* CCompound::ToClosed()
{
    if (GetMemberCount() == 0)
        return NULL;
    CClsCompound* closed = new CClsCompound;
    Clone(closed);
    closed->SetKind(closed->GetKind() | ELEKIND_CLOSED);
    CPointD f = closed->GetFirstPoint();
    CPointD l = closed->GetLastPoint();
    CElement* last = closed->GetLastMember();
    // A polyline or a curve closes by taking the first point as a further knot, which adds no
    // piece.
    CPly* ply = DYNAMIC_DOWNCAST(CPly, last);
    if (ply == NULL || ply->IsKindOf(RUNTIME_CLASS(CArc))) {
        // An arc cannot take a further knot: a straight piece closes the outline.
        if (l.DistanceTo(f) > 0.00001)
            closed->AddMember(new CPly(l, f));
    } else {
        ply->AppendKnot(&f);
    }
    closed->ComputeBoundingBox();
    return closed;
}

// Joins the point-list forms of the pieces into one array for the caller to free. Pieces of 3 and
// 4 points give 2 + 4 = 6 points, or 2 + 3 = 5 with dropLast.
CPointD* CCompound::collectPoints(bool dropLast, int* count)
{
    std::vector<CPointD> all;
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CElement* piece = (CElement*)m_pMembers->GetNext(pos);
            CElement* form = piece->MakeOpen();
            // A piece that gives no open form is read directly. The points are copied out before
            // the form is deleted.
            CPly* points = DYNAMIC_DOWNCAST(CPly, form != NULL ? form : piece);
            if (points != NULL && points->GetKnotArray() != NULL) {
                int n = points->GetKnotCount();
                // Every piece's last point is the next one's first: only the last
                // piece gives it (and not even that one when the outline closes).
                int upto = (pos == NULL && !dropLast) ? n : n - 1;
                for (int i = 0; i < upto; i++)
                    all.push_back(points->GetKnotArray()[i]);
            }
            delete form;
        }
    }
    *count = (int)all.size();
    return arrayOf(all);
}

CElement* CCompound::MakeOpen()
{
    int n = 0;
    CPointD* points = collectPoints(false, &n);
    if (points == NULL)
        return NULL;
    CPly* line = new CPly(points, n);
    CElement::Clone(line);
    line->ComputeBoundingBox();
    return line;
}

void CCompound::Reverse()
{
    // The pieces in the other order, each run the other way: an earlier join can
    // then be bridged from its far end.
    if (m_pMembers == NULL)
        return;
    // Both steps are needed to keep the joints together: A to B, B to C becomes C to B, B to A.
    m_pMembers->Reverse();
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;)
        ((CElement*)m_pMembers->GetNext(pos))->Reverse();
    ComputeBoundingBox();
}

// Works on a clone, so this outline is left as it is. A knot number that is not found gives the
// plain copy, and NULL means that a joint could not be removed. The result may be a bare piece
// instead of a compound.
CElement* CCompound::WithoutKnot(int k)
{
    CCompound* c = (CCompound*)Clone(NULL);
    int index = -1, index2 = -1;
    CElement *p = NULL, *q = NULL;
    if (!c->LocateKnot(k, &index, &p, &index2, &q))
        return c;
    CDudList* pieces = c->m_pMembers;
    if (q == NULL) {
        CElement* without = p->WithoutKnot(index);
        if (without != NULL) {
            pieces->ReplaceElement(p, without);
            delete p;
        } else if (pieces->GetCount() > 1 && knotCountOf(p) == 2) {
            pieces->RemoveElement(p);
            delete p;
        }
    } else {
        // A joint: the next piece must give up its first knot (or go) before the
        // previous piece's end moves onto its second knot, or the outline opens.
        CPointD second = q->GetKnot(1);
        CElement* without = q->WithoutKnot(0);
        if (without != NULL) {
            pieces->ReplaceElement(q, without);
            (p == q ? without : p)->SetLastKnot(second);
            delete q;
        } else if (knotCountOf(q) == 2 && p != q) {
            pieces->RemoveElement(q);
            delete q;
            p->SetLastKnot(second);
        } else {
            // The next piece can neither lose its first knot nor go, as with an arc, so the
            // attempt is dropped.
            delete c;
            return NULL;
        }
    }
    if (pieces->GetCount() == 1) {
        // The piece is taken out of the list before the compound is deleted, so that it survives,
        // and it takes over the compound's base fields.
        CElement* only = (CElement*)pieces->RemoveHead();
        only->CopyBaseFields(*c);
        delete c;
        return only;
    }
    c->ComputeBoundingBox();
    return c;
}

CElement* CCompound::WithKnotInserted(double t)
{
    CCompound* c = (CCompound*)Clone(NULL);
    double localT = 0, localT2 = 0;
    CElement *piece = NULL, *next = NULL;
    CElement* inserted = NULL;
    // A joint already has a knot, so nothing is inserted there. A piece that refuses, such as an
    // arc, also leads to NULL.
    if (c->LocateParamAtJoint(t, &localT, &piece, &localT2, &next) && next == NULL)
        inserted = piece->WithKnotInserted(localT);
    if (inserted == NULL) {
        delete c;
        return NULL;
    }
    c->m_pMembers->ReplaceElement(piece, inserted);
    delete piece;
    c->ComputeBoundingBox();
    return c;
}

CElement* CCompound::Resample(int m)
{
    CElement* open = MakeOpen();
    if (open == NULL)
        return NULL;
    CElement* resampled = open->Resample(m);
    delete open;
    return resampled;
}

// Returns a copy with the curves replaced by polylines, or NULL when there is no curve to replace.
// The number and order of the pieces stay the same, so the copy can be walked in step with the
// original, as splitInto does with its source.
CCompound* CCompound::FlattenCurves()
{
    bool anyCurve = false;
    if (m_pMembers != NULL)
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL && !anyCurve;)
            anyCurve = m_pMembers->GetNext(pos)->IsKindOf(RUNTIME_CLASS(CCurve));
    if (!anyCurve)
        return NULL;
    CCompound* copy = (CCompound*)Clone(NULL);
    for (POSITION pos = copy->m_pMembers->GetHeadPosition(); pos != NULL; copy->m_pMembers->GetNext(pos)) {
        CElement* piece = (CElement*)copy->m_pMembers->GetAt(pos);
        if (!piece->IsKindOf(RUNTIME_CLASS(CCurve)))
            continue;
        CElement* line = piece->MakeOpen();
        if (line != NULL) {
            // Replacing the entry in place keeps pos valid for the step to the next piece.
            copy->m_pMembers->SetAt(pos, line);
            delete piece;
        }
    }
    return copy;
}

// Crosses each piece with the other element and gathers the records into one result for the caller
// to own, or returns NULL when nothing crosses.
CIntersect* CCompound::IntersectPieces(CElement* other)
{
    CDudList* all = new CDudList;
    double acc = 0.0;
    if (m_pMembers != NULL) {
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CElement* piece = (CElement*)m_pMembers->GetNext(pos);
            CIntersect crossings;
            if (crossings.Compute(piece, other) && crossings.m_pResults != NULL) {
                while (!crossings.m_pResults->IsEmpty()) {
                    // The record is taken out of the local result, so that it outlives it. Its
                    // parameter is moved from piece to outline: 0.5 in the second piece after a
                    // range of 2 becomes 2.5.
                    CIntersectPoint* record = (CIntersectPoint*)crossings.m_pResults->RemoveHead();
                    record->m_dParamA += acc;
                    all->AddTail(record);
                }
            }
            acc += GetAbsParamRange(piece);
        }
    }
    if (all->IsEmpty()) {
        delete all;
        return NULL;
    }
    CIntersect* result = new CIntersect;
    result->m_pFirst = this;
    result->m_pSecond = other;
    result->m_pResults = all;
    return result;
}

// Unlike ToClosed, this adds no closing knot or piece; it just marks the copy as closed.
CCompound* CCompound::MakeClosedCopy()
{
    CClsCompound* closed = new CClsCompound;
    Clone(closed);
    closed->SetKind(closed->GetKind() | ELEKIND_CLOSED);
    return closed;
}

void CCompound::MovePiecesFrom(CCompound* other, bool atHead)
{
    CDudList* pieces = other != NULL && other != this ? other->m_pMembers : NULL;
    if (pieces == NULL)
        return;
    // Adding at the head goes from the tail backwards, so the order is kept: moving A, B in front
    // of C, D adds B, then A.
    if (atHead)
        for (POSITION pos = pieces->GetTailPosition(); pos != NULL;)
            AddHead((CElement*)pieces->GetPrev(pos));
    else
        for (POSITION pos = pieces->GetHeadPosition(); pos != NULL;)
            AddMember((CElement*)pieces->GetNext(pos));
    // The source gives up its entries, so that each piece has one owner. The emptied compound
    // itself is left to the caller.
    pieces->RemoveAll();
}

// ---- CClsCompound ----

CClsCompound::CClsCompound()
{
    m_wKind |= ELEKIND_CLOSED;
}

CClsCompound::CClsCompound(CDudList* pieces) : CCompound(pieces)
{
    m_wKind |= ELEKIND_CLOSED;
}

CElement* CClsCompound::Clone(CElement* target)
{
    if (target == NULL)
        target = new CClsCompound;
    return CCompound::Clone(target);
}

// Joins the two parts of a cut closed outline into one open path that starts and ends at the cut.
// If the outline runs from S and is cut at T, a is S to T and b is T to S, so b goes in front: T
// to S to T. Both parts are used up: a becomes the result or a piece of it, and b is emptied and
// deleted or becomes a piece.
CElement* CClsCompound::openAt(CElement* a, CElement* b)
{
    a->SetSelected(FALSE);
    CCompound* open = DYNAMIC_DOWNCAST(CCompound, a);
    if (open == NULL) {
        // A single piece carries the closed outline's kind word: it is open now.
        clearClosed(a);
        open = new CCompound;
        open->CopyBaseFields(*a);
        open->AddMember(a);
    }
    CCompound* rest = DYNAMIC_DOWNCAST(CCompound, b);
    if (rest != NULL) {
        open->MovePiecesFrom(rest, true);
        delete rest;
    } else {
        clearClosed(b);
        open->AddHead(b);
    }
    // The base fields copied from the closed outline bring its kind word along, so the bit is
    // cleared last.
    clearClosed(open);
    return open;
}

// Cutting a closed outline once opens it rather than making two: first gets the open path, second
// gets NULL, and FALSE tells the caller so.
BOOL CClsCompound::SplitAtParam(double t, CElement** first, CElement** second)
{
    CElement *a = NULL, *b = NULL;
    splitInto(t, &a, &b, NULL);
    *first = openAt(a, b);
    *second = NULL;
    return FALSE;
}

BOOL CClsCompound::SplitAtKeepingCurves(double t, CElement** first, CElement** second, CCompound* source)
{
    CElement *a = NULL, *b = NULL;
    splitInto(t, &a, &b, source);
    *first = openAt(a, b);
    *second = NULL;
    return FALSE;
}

CPointD* CClsCompound::GetKnots(int* count)
{
    // The final knot repeats knot 0 and is not counted.
    int n = 0;
    CPointD* knots = collectKnots(&n);
    // Without at least two collected knots there is no distinct knot to report, so the array is
    // NULL and the count 0.
    if (n <= 1) {
        delete[] knots;
        knots = NULL;
        n = 1;
    }
    if (count != NULL)
        *count = n - 1;
    return knots;
}

// Knot 0 is also stored as the last piece's final knot, which must move with it or the outline
// would open.
BOOL CClsCompound::SetKnot(int k, CPointD p)
{
    if (!CCompound::SetKnot(k, p))
        return FALSE;
    if (k == 0)
        SetLastKnot(p);
    return TRUE;
}

CElement* CClsCompound::MakeClosed()
{
    int n = 0;
    // The repeated closing point is left out, since the result is a polygon.
    CPointD* points = collectPoints(true, &n);
    if (points == NULL)
        return NULL;
    CPlygon* polygon = new CPlygon(points, n);
    CElement::Clone(polygon);
    polygon->ComputeBoundingBox();
    return polygon;
}

// Knot 0 is a joint too, between the last piece and the first, and is given in that order so that
// WithoutKnot can remove it like any other joint. With a single piece, piece and next are the same
// element.
bool CClsCompound::LocateKnot(int k, int* index, CElement** piece, int* index2, CElement** next)
{
    if (k != 0)
        return CCompound::LocateKnot(k, index, piece, index2, next);
    *piece = NULL;
    *next = NULL;
    CElement* last = GetLastMember();
    CElement* first = GetFirstMember();
    if (last == NULL || first == NULL)
        return false;
    *piece = last;
    *index = knotCountOf(last) - 1;
    *next = first;
    *index2 = 0;
    return true;
}
