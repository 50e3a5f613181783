/*
 * Implements a group whose first and last members serve as two rails, and which also owns a stroke
 * guide and a list of guide lines. A guide line is kept as a pair of parameters, one for each
 * rail, and becomes a two-point line when BuildGuideLines evaluates it on the current rails.
 * ComputeGuideLines and MakeDefaultGuideLines derive the list from the rails, while loading,
 * cloning and SetGuideLines supply one ready-made. BuildGuideLines computes a list if there is
 * none, so an existing one stays in use until it is replaced.
 */
#include "lettering/strike.h"

#include <cstdlib>
#include <initializer_list>

#include "elements/geomhelp.h"
#include "elements/rectd.h"
#include "engine/kernels/guiderungs.h"
#include "stitches/manual.h"

IMPLEMENT_SERIAL(CStrike, CEleGroup, 1)

CStrike::CStrike() : m_pStrokeGuide(NULL), m_pGuideLines(NULL) {}

CStrike::~CStrike()
{
    // The members' attached lists name stitch objects the strike does not own.
    if (m_pMembers != NULL)
        for (POSITION pos = m_pMembers->GetHeadPosition(); pos != NULL;) {
            CElement* m = (CElement*)m_pMembers->GetNext(pos);
            if (m != NULL)
                m->DeleteAttachedList();
        }
    delete m_pStrokeGuide;
    deleteGuideLines();
}

void CStrike::deleteGuideLines()
{
    if (m_pGuideLines != NULL) {
        m_pGuideLines->DeleteAll();
        delete m_pGuideLines;
    }
    m_pGuideLines = NULL;
}

// Takes ownership of the guide; null just drops the present one. Passing the guide already held
// must change nothing, or it would be deleted and then kept.
void CStrike::SetStrokeGuide(CGuideLine* guide)
{
    if (guide == m_pStrokeGuide)
        return;
    delete m_pStrokeGuide;
    m_pStrokeGuide = guide;
}

void CStrike::SetGuideLines(CDudList* lines)
{
    if (lines == m_pGuideLines)
        return;
    deleteGuideLines();
    m_pGuideLines = lines;
}

void CStrike::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (CObject*)m_pStrokeGuide;
        ar << (CObject*)m_pGuideLines;
    } else {
        // The read order has to mirror the storing branch: stroke guide, guide lines, then the
        // group's own data.
        SetStrokeGuide((CGuideLine*)ar.ReadOwnedObject(RUNTIME_CLASS(CGuideLine)));
        // Clears the pointer before the read, so an exception thrown there cannot leave it naming
        // a deleted list.
        deleteGuideLines();
        m_pGuideLines = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
        // Every entry is used as a guide line (its two rail parameters).
        if (m_pGuideLines != NULL)
            for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL;) {
                CObject* g = m_pGuideLines->GetNext(pos);
                // BuildGuideLines and SortGuideLines cast entries without checking, so a null or
                // foreign entry has to stop the load here.
                if (g == NULL || !g->IsKindOf(RUNTIME_CLASS(CGuideLine)))
                    AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            }
    }
    CEleGroup::Serialize(ar);
}

CElement* CStrike::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStrike;
    // The group part goes first because the stroke guide's attached objects are mapped through the
    // copy's member list below.
    CEleGroup::Clone(target);
    CStrike* copy = DYNAMIC_DOWNCAST(CStrike, target);
    if (copy == NULL || copy == this)
        return target;
    if (m_pStrokeGuide != NULL) {
        CGuideLine* guide = (CGuideLine*)m_pStrokeGuide->Clone(NULL);
        CDudList* sources = guide->GetAttachedList();
        // The cloned guide's attachments are mapped from this strike's members to the copy's, so
        // that it refers to its own strike.
        if (sources != NULL)
            sources->MapThrough(copy->m_pMembers, m_pMembers);
        copy->SetStrokeGuide(guide);
    }
    if (m_pGuideLines != NULL) {
        CDudList* lines = new CDudList;
        for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL;) {
            CElement* line = ((CElement*)m_pGuideLines->GetNext(pos))->Clone(NULL);
            if (line == NULL)
                continue;
            line->DeleteAttachedList();
            lines->AddTail(line);
        }
        copy->SetGuideLines(lines);
    }
    copy->DeleteAttachedList();
    if (copy->m_pMembers != NULL)
        for (POSITION pos = copy->m_pMembers->GetHeadPosition(); pos != NULL;)
            ((CElement*)copy->m_pMembers->GetNext(pos))->DeleteAttachedList();
    return target;
}

CGuideLine* CStrike::newGuide(double first, double second)
{
    CGuideLine* guide = new CGuideLine;
    guide->m_dFirstParam = first;
    guide->m_dSecondParam = second;
    return guide;
}

// Gives the enlargement used while pairing rails. Sizes of 120 and up, and NaN, give 1; smaller
// ones give 120 / size held within 4 to 16. Size 60 gives 2, raised to 4; size 20 gives 6; size 5
// gives 24, cut to 16.
double CStrike::PairingScale(double size)
{
    if (!(size < 120.0))
        return 1.0;
    double scale = 120.0 / size;
    if (scale < 4.0)
        scale = 4.0;
    if (scale > 16.0)
        scale = 16.0;
    return scale;
}

// Returns a new list that the caller owns, or null when the strike has no members. The result of
// ComputeGuideLines is not tested, because its fallback returns 0 yet still leaves a usable list.
CDudList* CStrike::BuildGuideLines()
{
    if (GetMemberCount() == 0)
        return NULL;
    if (m_pGuideLines == NULL)
        ComputeGuideLines();
    if (m_pGuideLines == NULL)
        return NULL;
    CElement* rail1 = GetFirstMember();
    CElement* rail2 = GetLastMember();
    CDudList* out = new CDudList;
    for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL;) {
        CGuideLine* guide = (CGuideLine*)m_pGuideLines->GetNext(pos);
        CGuideLine* line = (CGuideLine*)guide->Clone(NULL);
        CPointD* ends = new CPointD[2];
        ends[0] = rail1->PointAtParam(guide->m_dFirstParam);
        ends[1] = rail2->PointAtParam(guide->m_dSecondParam);
        line->SetKnots(2, ends);
        out->AddTail(line);
    }
    return out;
}

namespace
{
// The element's knots as single-precision points multiplied by scale (array new), or null.
PointF* scaledPoints(CElement* rail, double scale, int* count)
{
    CPointD* knots = rail->GetKnots(count);
    PointF* points = NULL;
    if (knots == NULL || !geomCopyPointsToPointF(*count, knots, &points))
        *count = 0;
    delete[] knots;
    for (int i = 0; i < *count; i++) {
        points[i].x = (float)(points[i].x * scale);
        points[i].y = (float)(points[i].y * scale);
    }
    return points;
}
} // namespace

// Returns 1 when pairing produced rungs or an earlier list was kept, and 0 when there is no rail
// or the fallback lines were made.
int CStrike::ComputeGuideLines()
{
    CElement* rail1 = GetFirstMember();
    CElement* rail2 = GetLastMember();
    if (rail1 == NULL)
        return 0;
    int closed1 = (rail1->GetKind() & ELEKIND_CLOSED) != 0;
    int closed2 = (rail2->GetKind() & ELEKIND_CLOSED) != 0;

    CRectD box;
    bool any = false;
    for (CElement* rail : {rail1, rail2}) {
        CRectD* b = rail->ComputeBoundingBox();
        if (b == NULL)
            continue;
        // The first box found is copied, not united, so the initial contents of box never affect
        // the size.
        if (any)
            box.Union(&box, b);
        else
            box.CopyCoords(*b);
        any = true;
    }
    box.Normalize();
    double size = box.Width() > box.Height() ? box.Width() : box.Height();
    double scale = PairingScale(size);

    int m1 = 0, m2 = 0;
    PointF* points1 = scaledPoints(rail1, scale, &m1);
    PointF* points2 = scaledPoints(rail2, scale, &m2);
    int count = 0;
    PointF* rungs = NULL;
    if (m1 > 0 && m2 > 0)
        rungs = stitchBetweenLists(closed1, points1, m1, closed2, points2, m2, 5.0f, &count, NULL);
    delete[] points1;
    delete[] points2;
    // Counts are read again because scaledPoints sets them to 0 on failure, and the fallback needs
    // the real knot counts.
    m1 = rail1->GetKnotCount();
    m2 = rail2->GetKnotCount();

    if (rungs != NULL) {
        deleteGuideLines();
        m_pGuideLines = new CDudList;
        // Rungs come as point pairs, even indexes for rail1 and odd for rail2. Dividing by scale
        // returns them to element coordinates before the nearest parameter is sought.
        for (int i = 0; i < count / 2; i++) {
            double t1 = 0, t2 = 0;
            rail1->NearestPoint(CPointD(rungs[2 * i].x / scale, rungs[2 * i].y / scale), &t1, NULL);
            rail2->NearestPoint(CPointD(rungs[2 * i + 1].x / scale, rungs[2 * i + 1].y / scale), &t2, NULL);
            m_pGuideLines->AddTail(newGuide(t1, t2));
        }
        SortGuideLines();
        // This array is released with free, unlike the point arrays above, which come from array
        // new.
        free(rungs);
        return 1;
    }
    if (m_pGuideLines != NULL)
        return 1;
    // The middle line is placed at half the knot counts, not at half the parameter ranges.
    m_pGuideLines = new CDudList;
    m_pGuideLines->AddTail(newGuide(0.0, 0.0));
    // With 5 and 9 knots the three lines are (0, 0), (2.5, 4.5) and (4, 8).
    m_pGuideLines->AddTail(newGuide(m1 / 2.0, m2 / 2.0));
    // A rail with a single knot has 0 as its last index, so no end line is added for it.
    if (m1 > 1 && m2 > 1)
        m_pGuideLines->AddTail(newGuide(m1 - 1, m2 - 1));
    SortGuideLines();
    return 0;
}

// Here both parameters lie on the first member, from its first knot to its last: 5 knots give 0 to
// 4.
void CStrike::MakeStrokeGuide()
{
    CElement* first = GetFirstMember();
    if (first == NULL)
        return;
    CGuideLine* guide = newGuide(0.0, first->GetKnotCount() - 1);
    guide->AttachObject(first);
    SetStrokeGuide(guide);
}

// Orders the lines by rising first parameter, swapping pointers in place so that positions i and j
// stay valid. Parameters 3, 1, 2 become 1, 3, 2 and then 1, 2, 3. Lines with equal first
// parameters may change their relative order.
void CStrike::SortGuideLines()
{
    if (m_pGuideLines == NULL)
        return;
    for (POSITION i = m_pGuideLines->GetHeadPosition(); i != NULL; m_pGuideLines->GetNext(i)) {
        POSITION j = i;
        for (m_pGuideLines->GetNext(j); j != NULL; m_pGuideLines->GetNext(j)) {
            CGuideLine* a = (CGuideLine*)m_pGuideLines->GetAt(i);
            CGuideLine* b = (CGuideLine*)m_pGuideLines->GetAt(j);
            if (a->m_dFirstParam > b->m_dFirstParam) {
                m_pGuideLines->ReplaceAtPos(i, b);
                m_pGuideLines->ReplaceAtPos(j, a);
            }
        }
    }
}

// Replaces the list with a line at the start and one at the last knots: rails of 4 and 6 knots
// give (0, 0) and (3, 5). Unlike the computed lines, these have both rails attached.
void CStrike::MakeDefaultGuideLines()
{
    CElement* rail1 = GetFirstMember();
    CElement* rail2 = GetLastMember();
    if (rail1 == NULL)
        return;
    deleteGuideLines();
    m_pGuideLines = new CDudList;
    CGuideLine* lines[2] = {newGuide(0.0, 0.0),
                            newGuide(rail1->GetKnotCount() - 1, rail2->GetKnotCount() - 1)};
    for (CGuideLine* line : lines) {
        line->AttachObject(rail1);
        line->AttachObject(rail2);
        m_pGuideLines->AddTail(line);
    }
}
