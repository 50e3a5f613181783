/*
 * Turns hand-placed knots into the needle points of a manual object, and keeps the data of
 * two-point guide lines. Generation marks the corner knots, goes leg by leg from the entry through
 * them to the exit, and stores the result as the object's new knots, so a later run starts from
 * its own output. The jump runs the same generation and then recodes the points. The manual length
 * passes through the shared parameter helpers for its start value, storing, copying and the
 * parameter pages.
 */
#include "stitches/manual.h"

#include <cmath>
#include <vector>

#include "elements/stitchtypeids.h"
#include "stitches/defstipara.h"
#include "stitches/tbvalues.h"

IMPLEMENT_SERIAL(CStitch_Manual, CStitch, 1)
IMPLEMENT_SERIAL(CStitch_Manual_Normal, CStitch_Manual, 1)
IMPLEMENT_SERIAL(CStitch_Manual_Jump, CStitch_Manual, 1)
IMPLEMENT_SERIAL(CGuideLine, CStitch, 1)

namespace
{
// Appends the leg from `from` to `to` without its first point (the previous leg's end): the two
// ends, or with `divide` the segment divided evenly at the manual length. A length below 0.01 mm
// or not finite, or a division into more points than a design holds, leaves the two ends.
void appendLeg(std::vector<CPointD>& out, CPointD from, CPointD to, bool divide, double length)
{
    if (divide && std::isfinite(length) && length >= 0.01) {
        int n = 0;
        CPointD* points = to.DivideSegment(from, length, &n);
        // Fewer than two points cannot hold both ends of the leg, so that result is dropped and
        // the leg stays one stitch.
        if (points != NULL && n >= 2) {
            out.insert(out.end(), points + 1, points + n);
            delete[] points;
            return;
        }
        delete[] points;
    }
    out.push_back(to);
}
} // namespace

CStitch_Manual::CStitch_Manual()
{
    m_nFamily = STI_FAMILY_MANUAL;
    stiParamsStart(kManualParams, static_cast<ManualFields*>(this), false);
}

CStitch_Manual::CStitch_Manual(CPointD* knots, int n) : CStitch(knots, n)
{
    m_nFamily = STI_FAMILY_MANUAL;
    stiParamsStart(kManualParams, static_cast<ManualFields*>(this), false);
}

CStitch_Manual::CStitch_Manual(CPointD a, CPointD b) : CStitch(a, b)
{
    m_nFamily = STI_FAMILY_MANUAL;
    stiParamsStart(kManualParams, static_cast<ManualFields*>(this), false);
}

void CStitch_Manual::Serialize(CArchive& ar)
{
    // The base data comes first, then the manual fields. Storing and loading share this order, so
    // changing it would make stored objects unreadable.
    CStitch::Serialize(ar);
    stiParamsSerialize(kManualParams, this, ar);
    if (!ar.IsStoring())
        m_nFamily = STI_FAMILY_MANUAL;
}

CElement* CStitch_Manual::Clone(CElement* target)
{
    // A subclass passes in an object of its own class; one is made here only when the caller gave
    // none.
    if (target == NULL)
        target = new CStitch_Manual;
    CStitch::Clone(target);
    stiParamsCopy(kManualParams, this, target);
    return target;
}

BOOL CStitch_Manual::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    // The BOOL is reduced to 1 or 0 before it goes into a byte, as a value such as 256 would be
    // cut to 0.
    BYTE changed = CStitch::ApplyParamPage(bar, onlySet) ? 1 : 0;
    stiParamsApply(kManualParams, this, bar, onlySet, &changed);
    return changed;
}

BOOL CStitch_Manual::FillParamPage(CTBValues* bar)
{
    // The base fills its part only after the bar's type has matched and the manual fields have
    // gone in.
    if (bar == NULL || bar->GetTypeId() != ID_STITCH_WALK || !stiParamsFill(kManualParams, this, bar))
        return FALSE;
    return CStitch::FillParamPage(bar);
}

void CStitch_Manual::SetParamList(const ParamItem* items, int n)
{
    stiParamsSetList(kManualParams, this, items, n);
}

void CStitch_Manual::MarkCorners()
{
    int n = m_nKnots;
    if (n <= 0 || m_pKnots == NULL)
        return;
    // Knots without attribute words get zeroed ones, so the corner bit is the only one set below.
    if (m_pAttributes == NULL)
        SetAttributes(new DWORD[n](), n);
    SetAttribute(0, GetAttribute(0) | STI_ATTR_CORNER);
    if (n > 2) {
        for (int i = 1; i <= n - 2; i++) {
            CPointD d1 = m_pKnots[i] - m_pKnots[i - 1];
            CPointD d2 = m_pKnots[i + 1] - m_pKnots[i];
            // The cross product of the two legs is zero on a straight line. Knots (0,0), (1,0),
            // (1,1) give 1, a corner; (0,0), (1,0), (2,0) give 0. It grows with the leg lengths,
            // so a right angle between legs of 0.002 gives 0.000004 and counts as straight.
            bool corner = std::fabs(d1.y * d2.x - d1.x * d2.y) > 5e-6;
            DWORD w = GetAttribute(i);
            SetAttribute(i, corner ? (w | STI_ATTR_CORNER) : (w & ~(DWORD)STI_ATTR_CORNER));
        }
        SetAttribute(n - 1, GetAttribute(n - 1) | STI_ATTR_CORNER);
    } else {
        for (int i = 1; i < n; i++)
            SetAttribute(i, GetAttribute(i) | STI_ATTR_CORNER);
    }
}

BOOL CStitch_Manual::Generate()
{
    MarkCorners();
    bool divide = m_bStitchLength != 0;
    std::vector<CPointD> points;
    std::vector<int> legEnds; // index of each leg's end
    CPointD from = m_entry.GetPoint();
    points.push_back(from);
    // Only interior knots are visited: the entry and exit points stand in for the first and last
    // knot. With two knots or fewer the result is a single leg from entry to exit.
    for (int i = 1; i <= m_nKnots - 2; i++) {
        // A knot on the straight line between its neighbours is left out. This also removes the
        // division points of an earlier run, so the leg is divided afresh and not piece by piece.
        if ((GetAttribute(i) & STI_ATTR_CORNER) == 0)
            continue;
        appendLeg(points, from, m_pKnots[i], divide, m_dManualLength);
        // appendLeg adds at least one point and the last it adds is the leg's end, so this index
        // is that end.
        legEnds.push_back((int)points.size() - 1);
        from = m_pKnots[i];
    }
    appendLeg(points, from, m_exit.GetPoint(), divide, m_dManualLength);
    legEnds.push_back((int)points.size() - 1);

    int n = (int)points.size();
    CPointD* knots = new CPointD[n];
    for (int i = 0; i < n; i++)
        knots[i] = points[i];
    // Replaces the knots the loop above read from, so it has to follow the last use of m_pKnots.
    // The corner bits come after it because legEnds counts in the new points.
    SetKnots(n, knots);
    SetAttribute(0, STI_ATTR_CORNER);
    for (int end : legEnds)
        SetAttribute(end, GetAttribute(end) | STI_ATTR_CORNER);
    CStitch::Generate();
    return TRUE;
}

CStitch_Manual_Normal::CStitch_Manual_Normal()
{
    m_nType = STI_MANUAL_NORMAL;
}

CStitch_Manual_Normal::CStitch_Manual_Normal(CPointD* knots, int n) : CStitch_Manual(knots, n)
{
    m_nType = STI_MANUAL_NORMAL;
}

void CStitch_Manual_Normal::Serialize(CArchive& ar)
{
    CStitch_Manual::Serialize(ar);
    // Set after the base has loaded, so the type matches the class whatever was read.
    if (ar.IsLoading())
        m_nType = STI_MANUAL_NORMAL;
}

CElement* CStitch_Manual_Normal::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Manual_Normal;
    return CStitch_Manual::Clone(target);
}

BOOL CStitch_Manual_Normal::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BOOL changed = CStitch_Manual::ApplyParamPage(bar, onlySet);
    // The codes are put back after the base has applied the page, so the object keeps the family
    // and type of its class.
    SetCodes(STI_FAMILY_MANUAL, STI_MANUAL_NORMAL);
    return changed;
}

CStitch_Manual_Jump::CStitch_Manual_Jump()
{
    m_nType = STI_MANUAL_JUMP;
    SetPenStyle(PS_DOT);
}

CStitch_Manual_Jump::CStitch_Manual_Jump(CPointD* knots, int n) : CStitch_Manual(knots, n)
{
    m_nType = STI_MANUAL_JUMP;
    SetPenStyle(PS_DOT);
}

CStitch_Manual_Jump::CStitch_Manual_Jump(CPointD a, CPointD b) : CStitch_Manual(a, b)
{
    m_nType = STI_MANUAL_JUMP;
    SetPenStyle(PS_DOT);
}

void CStitch_Manual_Jump::Serialize(CArchive& ar)
{
    CStitch_Manual::Serialize(ar);
    if (ar.IsLoading())
        m_nType = STI_MANUAL_JUMP;
}

CElement* CStitch_Manual_Jump::Clone(CElement* target)
{
    if (target == NULL)
        target = new CStitch_Manual_Jump;
    return CStitch_Manual::Clone(target);
}

BOOL CStitch_Manual_Jump::ApplyParamPage(CTBValues* bar, BOOL onlySet)
{
    BOOL changed = CStitch_Manual::ApplyParamPage(bar, onlySet);
    SetCodes(STI_FAMILY_MANUAL, STI_MANUAL_JUMP);
    return changed;
}

BOOL CStitch_Manual_Jump::Generate()
{
    CStitch_Manual::Generate();
    // Checked after the manual generation, which has replaced the knots. With five points and a
    // closing trim, points 0 to 3 get the jump code and point 4 keeps its own.
    bool closingTrim = (GetKind() & ELEKIND_TRIM) != 0 && EndsWithTrim();
    int last = closingTrim ? m_nKnots - 1 : m_nKnots;
    for (int i = 0; i < last; i++)
        SetFunctionCode(i, STI_CODE_JUMP);
    return TRUE;
}

void CGuideLine::initGuide()
{
    m_dFirstParam = 0.0;
    m_dSecondParam = 0.0;
    SetColor(240);
    SetPenStyle(PS_SOLID);
}

CGuideLine::CGuideLine()
{
    initGuide();
    SetAttributes(new DWORD[2](), 2);
}

CGuideLine::CGuideLine(CPointD* knots, int n) : CStitch(knots, n)
{
    initGuide();
    // The words are made for two points whatever n is, which fits a guide line of two knots.
    if (m_pAttributes == NULL)
        SetAttributes(new DWORD[2](), 2);
}

CGuideLine::CGuideLine(CPointD a, CPointD b) : CStitch(a, b)
{
    initGuide();
}

CGuideLine::CGuideLine(const double* pairs, int n) : CStitch(pairs, n)
{
    initGuide();
}

void CGuideLine::Serialize(CArchive& ar)
{
    // A guide line without words gets two zeroed ones before the base writes it, so storing can
    // change the object.
    if (ar.IsStoring() && m_pAttributes == NULL)
        SetAttributes(new DWORD[2](), 2);
    CStitch::Serialize(ar);
    if (ar.IsStoring())
        ar << m_dFirstParam << m_dSecondParam;
    else
        ar >> m_dFirstParam >> m_dSecondParam;
}

CElement* CGuideLine::Clone(CElement* target)
{
    if (target == NULL)
        target = new CGuideLine;
    CStitch::Clone(target);
    CGuideLine* t = DYNAMIC_DOWNCAST(CGuideLine, target);
    // The target may be of another class, which has no place for the two parameters; it then gets
    // the base data only.
    if (t != NULL && t != this) {
        t->m_dFirstParam = m_dFirstParam;
        t->m_dSecondParam = m_dSecondParam;
    }
    return target;
}
