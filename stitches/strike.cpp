/*
 * Keeps a column as two rails, the first and last member of the group, with guide lines across it
 * stored as one parameter on each rail. The lines come from a pair of outlines, from pairing the
 * rails' knots, or from plain defaults; BuildGuideLines turns the parameters into points on the
 * rails when asked. A null guide line list means not yet computed, and BuildGuideLines then fills
 * it. The strike owns the stroke guide and the guide lines, so replacing or destroying them goes
 * through the helpers here.
 */
#include "stitches/strike.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "elements/geomhelp.h"
#include "elements/ownedfield.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "engine/kernels/guiderungs.h"
#include "engine/prepare/outlinesplit.h"
#include "engine/prepare/partorder.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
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

// Deletes the lines as well as their list. The pointer ends up null, so repeated calls do no harm
// and BuildGuideLines knows that it must compute again.
void CStrike::deleteGuideLines()
{
    if (m_pGuideLines != NULL) {
        m_pGuideLines->DeleteAll();
        delete m_pGuideLines;
    }
    m_pGuideLines = NULL;
}

void CStrike::SetStrokeGuide(CGuideLine* guide)
{
    ownedReplace(m_pStrokeGuide, guide);
}

void CStrike::SetGuideLines(CDudList* lines)
{
    // Without this test, setting the list already held would delete it and then keep the dead
    // pointer.
    if (lines == m_pGuideLines)
        return;
    deleteGuideLines();
    m_pGuideLines = lines;
}

// Reading follows the order of writing: stroke guide, guide lines, then the group. The list is
// stored in the member before its entries are checked, so when the check throws, the destructor
// still frees it. A null list is accepted, a null entry is not.
void CStrike::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << (CObject*)m_pStrokeGuide;
        ar << (CObject*)m_pGuideLines;
    } else {
        SetStrokeGuide((CGuideLine*)ar.ReadOwnedObject(RUNTIME_CLASS(CGuideLine)));
        deleteGuideLines();
        m_pGuideLines = (CDudList*)ar.ReadOwnedObject(RUNTIME_CLASS(CDudList));
        // Every entry is used as a guide line (its two rail parameters).
        if (m_pGuideLines != NULL)
            for (POSITION pos = m_pGuideLines->GetHeadPosition(); pos != NULL;) {
                CObject* g = m_pGuideLines->GetNext(pos);
                if (g == NULL || !g->IsKindOf(RUNTIME_CLASS(CGuideLine)))
                    AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            }
    }
    CEleGroup::Serialize(ar);
}

// The group is copied first because the stroke guide's sources are mapped with the copy's members.
// A target that is no strike gets just the group part. Guide lines are copied without their
// attached lists, since their two parameters are enough to place them, and the copy and its
// members end without attached lists too.
CElement* CStrike::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStrike;
    CEleGroup::Clone(target);
    CStrike* copy = DYNAMIC_DOWNCAST(CStrike, target);
    if (copy == NULL || copy == this)
        return target;
    if (m_pStrokeGuide != NULL) {
        CGuideLine* guide = (CGuideLine*)m_pStrokeGuide->Clone(NULL);
        CDudList* sources = guide->GetAttachedList();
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

// The new line has parameters but is given no end points here; BuildGuideLines works those out on
// its own clones.
CGuideLine* CStrike::newGuide(double first, double second)
{
    CGuideLine* guide = new CGuideLine;
    guide->m_dFirstParam = first;
    guide->m_dSecondParam = second;
    return guide;
}

// Gives the factor by which small rails are enlarged before pairing, held between 4 and 16. Size
// 20 gives 6, size 60 gives 2 and is raised to 4, size 5 gives 24 and is cut to 16. From 120
// upwards it is 1, so the factor drops from 4 to 1 there. The negated test also sends a NaN size
// to 1.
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

// Returns a new list of cloned lines for the caller to delete, or null without members. The stored
// lines keep just their parameters as the truth, so the ends follow the rails' present shape.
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

// Pairs the knots of the two rails and stores the rungs as guide lines. Returns 1 when lines were
// paired or when pairing failed but earlier lines exist, which are then kept; returns 0 without
// rails or when the fallback lines had to be made.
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
        // The first box is copied, not united, so that the starting value of box cannot widen the
        // result.
        if (any)
            box.Union(&box, b);
        else
            box.CopyCoords(*b);
        any = true;
    }
    box.Normalize();
    double size = box.Width() > box.Height() ? box.Width() : box.Height();
    double scale = PairingScale(size);

    // Both rails take the same factor, which keeps their positions relative to one another.
    int m1 = 0, m2 = 0;
    PointF* points1 = scaledPoints(rail1, scale, &m1);
    PointF* points2 = scaledPoints(rail2, scale, &m2);
    int count = 0;
    PointF* rungs = NULL;
    if (m1 > 0 && m2 > 0)
        rungs = stitchBetweenLists(closed1, points1, m1, closed2, points2, m2, 5.0f, &count, NULL);
    delete[] points1;
    delete[] points2;
    // The counts are read again because scaledPoints sets them to 0 on failure, while the fallback
    // below needs the real knot counts.
    m1 = rail1->GetKnotCount();
    m2 = rail2->GetKnotCount();

    if (rungs != NULL) {
        deleteGuideLines();
        m_pGuideLines = new CDudList;
        // Rungs are a flat list of points, even ones on the first rail and odd ones on the second.
        // Dividing by scale returns to rail coordinates: at factor 6 a knot at x 2.5 was paired as
        // 15 and comes back as 2.5.
        for (int i = 0; i < count / 2; i++) {
            double t1 = 0, t2 = 0;
            rail1->NearestPoint(CPointD(rungs[2 * i].x / scale, rungs[2 * i].y / scale), &t1, NULL);
            rail2->NearestPoint(CPointD(rungs[2 * i + 1].x / scale, rungs[2 * i + 1].y / scale), &t2, NULL);
            m_pGuideLines->AddTail(newGuide(t1, t2));
        }
        SortGuideLines();
        free(rungs);
        return 1;
    }
    if (m_pGuideLines != NULL)
        return 1;
    // The middle line is placed at half the knot counts, not at half the parameter ranges.
    m_pGuideLines = new CDudList;
    // Rails of 5 and 9 knots get the lines (0, 0), (2.5, 4.5) and (4, 8). The end line is left out
    // when a rail has a single knot.
    m_pGuideLines->AddTail(newGuide(0.0, 0.0));
    m_pGuideLines->AddTail(newGuide(m1 / 2.0, m2 / 2.0));
    if (m1 > 1 && m2 > 1)
        m_pGuideLines->AddTail(newGuide(m1 - 1, m2 - 1));
    SortGuideLines();
    return 0;
}

// Unlike a guide line, this guide has both parameters on one rail: a first member of 5 knots gives
// 0 and 4.
void CStrike::MakeStrokeGuide()
{
    CElement* first = GetFirstMember();
    if (first == NULL)
        return;
    CGuideLine* guide = newGuide(0.0, first->GetKnotCount() - 1);
    guide->AttachObject(first);
    SetStrokeGuide(guide);
}

// Exchange sort by the parameter on the first rail, swapping whole lines so that each keeps its
// second parameter. Entries are fetched again in the inner loop because a swap changes the one at
// i: 3, 1, 2 becomes 1, 3, 2 and then 1, 2, 3.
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

// Replaces existing lines with one at the start and one at the end of the rails, (0, 0) and (4, 8)
// for 5 and 9 knots. They are made in order, so no sort is needed.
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

namespace
{
// A rail element of the points: a polygon when closed, else an open polyline.
CElement* railOf(const PointF* points, int count, bool closed)
{
    // The points are copied, so the caller still frees its own array.
    CPointD* knots = new CPointD[count];
    for (int i = 0; i < count; i++)
        knots[i].Set(points[i].x, points[i].y);
    if (closed)
        return new CPlygon(knots, count);
    return new CPly(knots, count);
}

// A side counts as closed when the engine says so, or when its ends lie closer than sqrt(0.05).
bool sideClosed(int reported, const PointF* points, int count)
{
    if (reported)
        return true;
    // A single point lies at distance 0 from itself and would otherwise count as closed.
    if (count <= 1)
        return false;
    double dx = (double)points[count - 1].x - points[0].x;
    double dy = (double)points[count - 1].y - points[0].y;
    return dx * dx + dy * dy < 0.05;
}
} // namespace

// Returns 1 with both rails added, or -1 with none. The order of adding decides which is the first
// and which the last member, so the strike should have no members beforehand.
int CStrike::AddRailsFromPaths(Path* first, Path* second)
{
    if (first == NULL || second == NULL)
        return -1;
    int closed1 = 0, closed2 = 0, n1 = 0, n2 = 0;
    PointF *points1 = NULL, *points2 = NULL;
    if (!outlineSplitPair(first, second, NULL, &closed1, &points1, &n1, NULL, &closed2, &points2, &n2, NULL,
                          NULL, NULL, NULL, NULL, NULL, NULL, NULL) ||
        points1 == NULL || points2 == NULL || n1 <= 0 || n2 <= 0) {
        free(points1);
        free(points2);
        return -1;
    }
    AddMember(railOf(points1, n1, sideClosed(closed1, points1, n1)));
    CElement* rail2 = railOf(points2, n2, sideClosed(closed2, points2, n2));
    // A closed second rail is walked the other way round, as the first one.
    if ((rail2->GetKind() & ELEKIND_CLOSED) != 0)
        rail2->Reverse();
    AddMember(rail2);
    free(points1);
    free(points2);
    return 1;
}

// Old guide lines go even when nothing can be built. If rails are made but no pairs come back, the
// list stays null and BuildGuideLines computes it later. New lines keep the order of the pairs and
// are not sorted.
void CStrike::BuildFromOutlines(PathNode* first, PathNode* second)
{
    deleteGuideLines();
    if (first == NULL || first->path == NULL)
        return;
    Path* path1 = first->path;
    Path* path2 = second != NULL ? second->path : NULL;
    // One outline: its two rails run between its column-end marks.
    Path *split1 = NULL, *split2 = NULL;
    if (second == NULL) {
        if (!outlineSplitAtColumnEnds(path1->points, path1->count, path1->attribute, &split1, &split2))
            return;
        path1 = split1;
        path2 = split2;
    }
    if (path2 != NULL && AddRailsFromPaths(path1, path2) == 1) {
        PathNode* pairs = outlinePairFromOutlines(path1, path2, NULL);
        if (pairs != NULL && pairs->path != NULL) {
            CElement* rail1 = GetFirstMember();
            CElement* rail2 = GetLastMember();
            double last1 = rail1->GetKnotCount() - 1;
            double last2 = rail2->GetKnotCount() - 1;
            m_pGuideLines = new CDudList;
            const PathPoint* p = pairs->path->points;
            // Points come in twos, one for each rail; an odd last point is ignored. The parameters
            // are looked up after a closed second rail has been reversed, so they fit its final
            // direction.
            for (int l = 0; l + 1 < pairs->path->count; l += 2) {
                double p1 = 0, p2 = 0;
                CPointD e = rail1->NearestPoint(CPointD(p[l].x, p[l].y), &p1, NULL);
                CPointD f = rail2->NearestPoint(CPointD(p[l + 1].x, p[l + 1].y), &p2, NULL);
                // A line of no length where the rails meet is moved a little inside the column.
                double dx = e.x - f.x, dy = e.y - f.y;
                if (dx * dx + dy * dy <= 0.005) {
                    // With last parameters 4 and 8, a line at (4, 8) moves to (3.95, 7.95) and one
                    // at (0, 0) to (0.05, 0.05). The clamps keep a one-knot rail at 0. Short lines
                    // elsewhere are left as they are.
                    if (std::fabs(p1 - last1) <= 0.0005 && std::fabs(p2 - last2) <= 0.0005) {
                        p1 = std::max(p1 - 0.05, 0.0);
                        p2 = std::max(p2 - 0.05, 0.0);
                    } else if (std::fabs(p1) <= 0.0005 && std::fabs(p2) <= 0.0005) {
                        p1 = std::min(p1 + 0.05, last1);
                        p2 = std::min(p2 + 0.05, last2);
                    }
                }
                // The line's own ends stay at the unmoved points; just the parameters carry the
                // shift, and BuildGuideLines places its lines by those.
                CGuideLine* line = new CGuideLine(e, f);
                line->m_dFirstParam = p1;
                line->m_dSecondParam = p2;
                m_pGuideLines->AddTail(line);
            }
        }
        nodeFree(pairs);
    }
    pathFree(split1);
    pathFree(split2);
}
