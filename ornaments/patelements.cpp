/*
 * Draws, hit-tests, clones and transforms the outlines of a pattern tile, and converts element
 * lists between design and editor classes. A simple element's DrawInEditor first gathers its
 * device points and other figure data, then hands paintElement a lambda for the outline;
 * paintElement sets up the device, adds arrow and knot squares, and puts the device back. A
 * compound draws through its members and adds its own marks around them. Loaded lists pass through
 * patConvertLoadedElements, which calls patEditConvertElement per element; patConvertForSave turns
 * compounds back before storing. Both build new elements and delete the old ones.
 */
#include "ornaments/patelements.h"

#include <cmath>
#include <new>
#include <strings.h>
#include <vector>

#include "elements/compound.h"
#include "elements/dudgl.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "ornaments/fillpattern.h"

// Class name and schema number are written to the archive with the objects, so renaming a class or
// changing its 1 makes stored patterns unreadable.
IMPLEMENT_SERIAL(CPatEditPly, CPly, 1)
IMPLEMENT_SERIAL(CPatEditCurve, CCurve, 1)
IMPLEMENT_SERIAL(CPatEditArc, CArc, 1)
IMPLEMENT_SERIAL(CPatEditEllipse, CEllipse, 1)
IMPLEMENT_SERIAL(CPatEditCompound, CElement, 1)

int patSaturateToInt(double value)
{
    // NaN alone is unequal to itself. It has to be caught first, because both range tests below
    // are false for it and the cast would be undefined.
    if (!(value == value))
        return 0;
    // A double holds both int limits exactly, so these comparisons are precise; casting a value
    // outside them would be undefined.
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return (int)value; // truncates toward zero
}

PatDevicePoint PatDrawContext::ToDevice(double x, double y) const
{
    // The origin is added before truncation, so it takes part in the rounding: at zoom 1 and the
    // default scale, x = 10 with originX 0 gives 37.8, hence 37. Design y grows upward and device
    // y downward, so the distance from the top edge is used: y = height lands on originY.
    return {patSaturateToInt(originX + scale * x * zoom),
            patSaturateToInt(originY + (height - y) * scale * zoom)};
}

namespace
{
const uint32_t kBlue = 0x00FF0000; // 0x00bbggrr
const uint32_t kRed = 0x000000FF;
const UINT kPreviewColor = 247;
const int kSolidPen = 0; // PS_SOLID

typedef std::vector<PatDevicePoint> DevicePoints;

// Device points of n (x, y) pairs; false when the buffer cannot be had.
bool devicePoints(const PatDrawContext& ctx, const double* pairs, int n, DevicePoints* out)
{
    // Only bad_alloc is handled, so n must not be negative: cast to size_t it would raise a
    // different exception. The callers pass a count tested to be positive, or 72.
    try {
        out->resize((size_t)n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int i = 0; i < n; i++)
        (*out)[i] = ctx.ToDevice(pairs[2 * i], pairs[2 * i + 1]);
    return true;
}

// Reads the knots through the CElement interface, so it serves a compound's members of whatever
// class as well as a single element. A negative count is taken as none; false means only that
// memory ran out.
bool knotPoints(const PatDrawContext& ctx, CElement* e, DevicePoints* out)
{
    int n = e->GetKnotCount();
    if (n < 0)
        n = 0;
    try {
        out->resize((size_t)n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int i = 0; i < n; i++) {
        CPointD k = e->GetKnot(i);
        (*out)[i] = ctx.ToDevice(k.x, k.y);
    }
    return true;
}

// The delta is truncated on its own before it is added: base 100 and delta -7.07 give 93. The sum
// is formed in double, where two ints cannot overflow, and then held to the int range.
int offsetInt(int base, double delta)
{
    return patSaturateToInt((double)base + (double)patSaturateToInt(delta));
}

// The arrowhead at the device point of `end`, pointing along the design direction `dir`.
void drawArrow(const PatDrawContext& ctx, CPointD end, CPointD dir)
{
    PatDevicePoint e = ctx.ToDevice(end.x, end.y);
    double a = 0.0;
    // The y component is negated because the angle is needed in device space, where y grows
    // downward.
    CVector(dir.x, -dir.y).GetAngle(&a);
    double c = std::cos(a), s = std::sin(a);
    // The tip is the end point; the other corners lie ten pixels back and three to either side,
    // whatever the zoom. For a direction of (1, 0) the angle is 0 and they are at (-10, 3) and
    // (-10, -3) from the tip.
    PatDevicePoint tri[3] = {e,
                             {offsetInt(e.x, -10 * c - 3 * s), offsetInt(e.y, -10 * s + 3 * c)},
                             {offsetInt(e.x, -10 * c + 3 * s), offsetInt(e.y, -10 * s - 3 * c)}};
    ctx.device->Polygon(tri, 3);
}

void drawKnotSquares(const PatDrawContext& ctx, const DevicePoints& knots)
{
    // GDI leaves out a rectangle's right and bottom edges, so -2 to 3 covers five pixels with the
    // knot in the middle.
    for (const PatDevicePoint& k : knots)
        ctx.device->Rectangle(offsetInt(k.x, -2), offsetInt(k.y, -2), offsetInt(k.x, 3), offsetInt(k.y, 3));
}

// What one element draws: its outline, and where its path ends for the direction arrow.
struct Figure {
    CPointD end, dir;
    DevicePoints knots;   // knot squares (empty: none)
    bool arrowOnAnyMarks; // the arrow shows with any marks flag, not only 1
};

// The drawing steps every element class shares around its outline.
template <class Outline>
BOOL paintElement(CElement* e, PatDrawContext* ctx, int rop, const Figure& fig, Outline outline)
{
    // Nothing in here may return early: the raster operation, pen and brush changed at the top are
    // put back at the bottom. The callers therefore finish whatever can fail before they call.
    PatDevice* dev = ctx->device;
    int oldRop = dev->SetRop(rop);
    // Of the element's own colour only the preview value matters, which gives blue; every other
    // colour is drawn red.
    dev->SelectPen(e->GetPenStyle(), e->GetColor() == kPreviewColor ? kBlue : kRed);
    // Figures are hollow: the brush is the null one before any outline is drawn.
    dev->SelectNullBrush();
    outline(dev);
    bool selected = e->IsSelected() != 0;
    // With marks at 2, a selected polyline shows its knot squares but no arrow, while an ellipse,
    // which sets arrowOnAnyMarks, still gets one.
    if (selected && (ctx->marks == 1 || (fig.arrowOnAnyMarks && ctx->marks != 0)))
        drawArrow(*ctx, fig.end, fig.dir);
    // The pen goes back before the knot squares, so they are drawn with the pen selected before
    // this call, while the null brush is still in place and keeps them hollow.
    dev->RestorePen();
    if (selected && ctx->marks != 0)
        drawKnotSquares(*ctx, fig.knots);
    dev->RestoreBrush();
    dev->SetRop(oldRop);
    return TRUE;
}

bool usable(PatDrawContext* ctx)
{
    return ctx != nullptr && ctx->device != nullptr;
}

// The bounding-box test in front of every hit test.
bool nearBox(CElement* e, CPointD p, double tolerance)
{
    // An element without a box counts as missed, so its exact test is not run.
    CRectD* box = e->GetBoundingBox();
    return box != nullptr && box->HitTest(p, tolerance) != 0;
}

// Tells whether p lies within t of the segment from a to b, measured at right angles. There are no
// round caps: from (0,0) to (4,0), the point (4.5,0) misses even with t = 1, since its u is 18/16.
bool segmentHit(CPointD a, CPointD b, CPointD p, double t)
{
    double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    if (std::fabs(x2 - x1) >= 0.001) {
        // o is the line equation at p, and o * o / len2 the squared distance, which saves a square
        // root. For (0,0) to (4,0) and p = (2,0.5), o is -2, len2 16 and d2 0.25, so t = 1 passes;
        // u is then 8/16, inside the segment. The comparison is strict, so a tolerance of 0 hits
        // nothing.
        double o = (y2 - y1) * p.x + (x1 - x2) * p.y + (y1 * x2 - y2 * x1);
        double len2 = (y2 - y1) * (y2 - y1) + (x2 - x1) * (x2 - x1);
        double d2 = o * o / len2;
        if (t * t > d2) {
            double u = ((x2 - x1) * (p.x - x1) + (y2 - y1) * (p.y - y1)) / len2;
            return u >= 0.0 && u <= 1.0;
        }
        return false;
    }
    // Ends less than 0.001 apart in x are treated as a vertical line. The product is non-negative
    // when p.y lies between the ends, in whichever order they come.
    return (y2 - p.y) * (p.y - y1) >= 0.0 && std::fabs(p.x - x1) < t;
}

bool isCloseTo(double value, double target)
{
    return std::fabs(value - target) < 0.00001;
}

// Arcs, ellipses and nested compounds do not count as outlines here; classes derived from the two
// named ones would.
bool isEditorOutline(CElement* e)
{
    return e != nullptr &&
           (e->IsKindOf(RUNTIME_CLASS(CPatEditPly)) || e->IsKindOf(RUNTIME_CLASS(CPatEditCurve)));
}

// GetNext moves pos on, so the loops that use this have no step of their own and must call it
// exactly once per round.
CElement* elementAt(CDudList& list, POSITION& pos)
{
    return static_cast<CElement*>(list.GetNext(pos));
}
} // namespace

// ---- CPatEditPly

CPatEditPly::CPatEditPly() {}

CPatEditPly::CPatEditPly(const CPointD* knots, int n)
{
    // A null array or a count of zero or less leaves the polyline without knots, which
    // DrawInEditor answers with FALSE.
    for (int i = 0; knots != nullptr && i < n; i++)
        AppendKnot(&knots[i]);
}

CPatEditPly::CPatEditPly(CPointD a, CPointD b) : CPly(a, b) {}

CPatEditPly::CPatEditPly(CPointD a, CPointD b, CPointD c) : CPly(a, b, c) {}

BOOL CPatEditPly::DrawInEditor(PatDrawContext* ctx, int rop)
{
    if (m_nKnots <= 0 || m_pKnots == nullptr || !usable(ctx))
        return FALSE;
    // The points are computed before the device is touched, so running out of memory leaves no pen
    // or brush selected.
    DevicePoints points;
    try {
        points.resize((size_t)m_nKnots);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    for (int i = 0; i < m_nKnots; i++)
        points[i] = ctx->ToDevice(m_pKnots[i].x, m_pKnots[i].y);
    bool closed = (m_wKind & ELEKIND_CLOSED) != 0;
    Figure fig;
    fig.arrowOnAnyMarks = false;
    {
        // The path as it is walked, back to the first knot when closed, gives the arrow.
        CPly path;
        for (int i = 0; i < m_nKnots; i++)
            path.AppendKnot(&m_pKnots[i]);
        // The repeated first knot makes the closing segment the last one, so the arrow sits on the
        // first knot and follows that segment.
        if (closed)
            path.AppendKnot(&m_pKnots[0]);
        fig.end = path.GetEndDirectionGl(&fig.dir, nullptr);
    }
    // Knot points are gathered only when paintElement is going to draw them; otherwise the list
    // stays empty.
    if (IsSelected() && ctx->marks != 0 && !knotPoints(*ctx, this, &fig.knots))
        return FALSE;
    return paintElement(this, ctx, rop, fig, [&](PatDevice* dev) {
        dev->Polyline(points.data(), (int)points.size());
        // The polyline stops at the last knot, so a closed path needs this extra segment. The
        // early return on an empty path makes back() and front() valid.
        if (closed)
            dev->Line(points.back(), points.front());
    });
}

BOOL CPatEditPly::HitTest(CPointD p, double tolerance)
{
    if (!nearBox(this, p, tolerance) || m_pKnots == nullptr)
        return FALSE;
    for (int i = 0; i + 1 < m_nKnots; i++)
        if (segmentHit(m_pKnots[i], m_pKnots[i + 1], p, tolerance))
            return TRUE;
    // The loop covers only neighbouring knots, so the closing segment is tested apart. A single
    // knot has no segment and is never hit.
    if ((m_wKind & ELEKIND_CLOSED) && m_nKnots > 1 &&
        segmentHit(m_pKnots[m_nKnots - 1], m_pKnots[0], p, tolerance))
        return TRUE;
    return FALSE;
}

CElement* CPatEditPly::Clone(CElement* target)
{
    // Handing the base class a new object of this class is what keeps the copy an editor polyline.
    // A target given by the caller is filled instead, which patEditConvertElement relies on; the
    // other Clone methods work alike.
    return CPly::Clone(target != nullptr ? target : new CPatEditPly);
}

// ---- CPatEditCurve

// The curve's points come from the B-spline rule: the through-knots bit stays clear.
CPatEditCurve::CPatEditCurve()
{
    m_wKind &= ~ELEKIND_THROUGH_KNOTS;
}

CPatEditCurve::CPatEditCurve(const CPointD* knots, int n)
{
    m_wKind &= ~ELEKIND_THROUGH_KNOTS;
    // The qualified call goes straight to the polyline's AppendKnot, whatever CCurve may define
    // under that name.
    for (int i = 0; knots != nullptr && i < n; i++)
        CPly::AppendKnot(&knots[i]);
}

CPatEditCurve::CPatEditCurve(CPointD a, CPointD b) : CCurve(a, b)
{
    m_wKind &= ~ELEKIND_THROUGH_KNOTS;
}

BOOL CPatEditCurve::DrawInEditor(PatDrawContext* ctx, int rop)
{
    if (!usable(ctx))
        return FALSE;
    // The generated points are refreshed before count and pointer are read, so both belong to the
    // current knots.
    UpdateGeometry();
    int n = GetGeneratedCount();
    const double* pts = GetGeneratedPoints();
    if (n <= 0 || pts == nullptr)
        return FALSE;
    DevicePoints points;
    if (!devicePoints(*ctx, pts, n, &points))
        return FALSE;
    bool closed = (m_wKind & ELEKIND_CLOSED) != 0;
    Figure fig;
    fig.arrowOnAnyMarks = false;
    fig.end = GetEndDirection(&fig.dir);
    if (IsSelected() && ctx->marks != 0 && !knotPoints(*ctx, this, &fig.knots))
        return FALSE;
    return paintElement(this, ctx, rop, fig, [&](PatDevice* dev) {
        dev->Polyline(points.data(), (int)points.size());
        if (closed)
            dev->Line(points.back(), points.front());
    });
}

BOOL CPatEditCurve::HitTest(CPointD p, double tolerance)
{
    return nearBox(this, p, tolerance) && CCurve::HitTest(p, tolerance);
}

CElement* CPatEditCurve::Clone(CElement* target)
{
    return CCurve::Clone(target != nullptr ? target : new CPatEditCurve);
}

// ---- CPatEditArc

CPatEditArc::CPatEditArc() {}

CPatEditArc::CPatEditArc(CPointD start, CPointD middle, CPointD end) : CArc(start, middle, end) {}

BOOL CPatEditArc::DrawInEditor(PatDrawContext* ctx, int rop)
{
    if (!usable(ctx))
        return FALSE;
    CPointD centre = GetCenter();
    CPointD first = GetFirstPoint(), last = GetLastPoint();
    PatDevicePoint f = ctx->ToDevice(first.x, first.y);
    PatDevicePoint l = ctx->ToDevice(last.x, last.y);
    PatDevicePoint c = ctx->ToDevice(centre.x, centre.y);
    // The radius in pixels is the distance between two converted points, the centre and the one a
    // radius to its left, and serves both axes so that the circle stays round. At zoom 1, the
    // default scale and origin 0, centre x 20 and radius 10 give 75 - 37 = 38.
    int d = patSaturateToInt((double)c.x - ctx->ToDevice(centre.x - GetRadius(), centre.y).x);
    bool forward = GetSweepAngle() >= 0.0;
    Figure fig;
    fig.arrowOnAnyMarks = false;
    fig.end = GetEndDirection(&fig.dir);
    if (IsSelected() && ctx->marks != 0 && !knotPoints(*ctx, this, &fig.knots))
        return FALSE;
    return paintElement(this, ctx, rop, fig, [&](PatDevice* dev) {
        // The device draws counter-clockwise from its first ray to its second, so an arc with a
        // negative sweep is given from its last point to its first, which is the same curve.
        dev->Arc(offsetInt(c.x, -d), offsetInt(c.y, -d), offsetInt(c.x, d), offsetInt(c.y, d),
                 forward ? f : l, forward ? l : f);
    });
}

BOOL CPatEditArc::HitTest(CPointD p, double tolerance)
{
    return nearBox(this, p, tolerance) && CArc::HitTest(p, tolerance);
}

CElement* CPatEditArc::Clone(CElement* target)
{
    return CArc::Clone(target != nullptr ? target : new CPatEditArc);
}

// ---- CPatEditEllipse

CPatEditEllipse::CPatEditEllipse() {}

CPatEditEllipse::CPatEditEllipse(CPointD a, CPointD b) : CEllipse(a, b) {}

BOOL CPatEditEllipse::DrawInEditor(PatDrawContext* ctx, int rop)
{
    if (!usable(ctx))
        return FALSE;
    CRectD* box = GetBoundingBox();
    if (box == nullptr)
        return FALSE;
    CPointD bl = box->BottomLeft(), tr = box->TopRight();
    PatDevicePoint a = ctx->ToDevice(bl.x, bl.y), b = ctx->ToDevice(tr.x, tr.y);
    // At whole quarter turns the axes lie level and upright, so the bounding box alone describes
    // the ellipse. The constants are 90, 180, 270 and 360 degrees in radians; an angle of 0.5
    // matches none and takes the outline path.
    double angle = GetAngle();
    // Upright ellipses are GDI's own; turned ones are drawn from the 72 cached outline points.
    bool upright = angle < 0.00001 || isCloseTo(angle, 1.5707963) || isCloseTo(angle, 3.14159265358979) ||
                   isCloseTo(angle, 4.7123889) || isCloseTo(angle, 6.2831852);
    DevicePoints outline;
    if (!upright) {
        // The outline is built only when there is none yet, and the pointer must be fetched again
        // afterwards. The buffer has to hold 72 x, y pairs, that is 144 doubles.
        if (GetOutlinePts() == nullptr)
            UpdateGeometry();
        const double* pts = GetOutlinePts();
        if (pts == nullptr || !devicePoints(*ctx, pts, 72, &outline))
            return FALSE;
    }
    Figure fig;
    // No knots are collected for an ellipse, so the arrow is its only selection mark and shows
    // with every non-zero marks flag.
    fig.arrowOnAnyMarks = true;
    fig.end = GetEndDirection(&fig.dir);
    return paintElement(this, ctx, rop, fig, [&](PatDevice* dev) {
        if (upright)
            dev->Ellipse(a.x, a.y, b.x, b.y);
        else
            dev->Polygon(outline.data(), (int)outline.size());
    });
}

BOOL CPatEditEllipse::HitTest(CPointD p, double tolerance)
{
    return nearBox(this, p, tolerance) && CEllipse::HitTest(p, tolerance);
}

CElement* CPatEditEllipse::Clone(CElement* target)
{
    return CEllipse::Clone(target != nullptr ? target : new CPatEditEllipse);
}

// ---- CPatEditCompound

CPatEditCompound::CPatEditCompound() {}

CPatEditCompound::~CPatEditCompound()
{
    // The compound owns its members, and the list would not delete them by itself.
    m_members.DeleteAll();
}

void CPatEditCompound::Serialize(CArchive& ar)
{
    CElement::Serialize(ar);
    if (ar.IsStoring()) {
        m_members.Serialize(ar);
        return;
    }
    // Members from before are deleted first, so loading into a used compound replaces them instead
    // of adding to them.
    m_members.DeleteAll();
    m_members.Serialize(ar);
    // Every member is an element; a stored null in their place is a corrupt archive.
    if (m_members.Find(nullptr) != nullptr)
        AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
}

UINT CPatEditCompound::SetColor(UINT color)
{
    // Members draw themselves in a pen picked from their own colour, so a preview colour has to
    // reach each of them to show.
    for (POSITION pos = m_members.GetHeadPosition(); pos != nullptr;)
        if (CElement* m = elementAt(m_members, pos))
            m->SetColor(color);
    return CElement::SetColor(color);
}

CRectD* CPatEditCompound::ComputeBoundingBox()
{
    bool any = false;
    CRectD all;
    for (POSITION pos = m_members.GetHeadPosition(); pos != nullptr;) {
        CElement* m = elementAt(m_members, pos);
        CRectD* box = m != nullptr ? m->GetBoundingBox() : nullptr;
        if (box == nullptr)
            continue;
        // The first box is copied, not united with the fresh rectangle, whose initial value would
        // otherwise take part in the result.
        if (!any)
            all.SetFromRect(*box);
        else
            all.SetFromRect(all | *box);
        any = true;
    }
    // Without a member box the previous box, possibly null, is returned unchanged.
    if (!any)
        return m_pBox;
    if (m_pBox == nullptr)
        m_pBox = new CRectD;
    m_pBox->SetFromRect(all);
    return m_pBox;
}

CPointD CPatEditCompound::GetFirstPoint()
{
    CElement* first = m_members.IsEmpty() ? nullptr : static_cast<CElement*>(m_members.GetHead());
    // The point (-1,-1) stands for no start point: the compound is empty or its first member is,
    // for example, an arc.
    return isEditorOutline(first) ? first->GetFirstPoint() : CPointD(-1, -1);
}

CPointD CPatEditCompound::GetLastPoint()
{
    CElement* last = m_members.IsEmpty() ? nullptr : static_cast<CElement*>(m_members.GetTail());
    return isEditorOutline(last) ? last->GetLastPoint() : CPointD(-1, -1);
}

BOOL CPatEditCompound::DrawInEditor(PatDrawContext* ctx, int rop)
{
    if (!usable(ctx) || m_members.IsEmpty())
        return FALSE;
    PatDevice* dev = ctx->device;
    // This pen is for the compound's arrow. Members select and restore their own pens on top of
    // it, so it is current again after the loop.
    dev->SelectPen(kSolidPen, kRed);
    CElement* last = nullptr;
    for (POSITION pos = m_members.GetHeadPosition(); pos != nullptr;)
        if (CElement* m = elementAt(m_members, pos)) {
            // A member that cannot draw does not stop the others, and it may still be the last one
            // that places the arrow.
            m->DrawInEditor(ctx, rop);
            last = m;
        }
    dev->SelectNullBrush();
    // Both the arrow and the squares need marks to be exactly 1 here, whereas single elements show
    // squares for any non-zero value.
    bool marks = IsSelected() && ctx->marks == 1;
    if (marks && last != nullptr) {
        CPointD dir;
        // Curves, derived ones included, take their end from GetEndDirection; other members use
        // GetEndDirectionGl, as the polyline's own drawing does.
        CPointD end = last->IsKindOf(RUNTIME_CLASS(CCurve)) ? last->GetEndDirection(&dir)
                                                            : last->GetEndDirectionGl(&dir, nullptr);
        drawArrow(*ctx, end, dir);
    }
    dev->RestorePen();
    if (marks) {
        for (POSITION pos = m_members.GetHeadPosition(); pos != nullptr;) {
            DevicePoints knots;
            // A member whose knots cannot be buffered just goes without squares; the outline is
            // already drawn.
            if (CElement* m = elementAt(m_members, pos))
                if (knotPoints(*ctx, m, &knots))
                    drawKnotSquares(*ctx, knots);
        }
    }
    dev->RestoreBrush();
    return TRUE;
}

BOOL CPatEditCompound::HitTest(CPointD p, double tolerance)
{
    if (!nearBox(this, p, tolerance))
        return FALSE;
    for (POSITION pos = m_members.GetHeadPosition(); pos != nullptr;) {
        CElement* m = elementAt(m_members, pos);
        if (m != nullptr && m->HitTest(p, tolerance))
            return TRUE;
    }
    return FALSE;
}

CElement* CPatEditCompound::Clone(CElement* target)
{
    if (target == nullptr)
        target = new CPatEditCompound;
    // A target of another class receives only the CElement part.
    CElement::Clone(target);
    CPatEditCompound* t = DYNAMIC_DOWNCAST(CPatEditCompound, target);
    // Copying onto itself has to be skipped, because the loop would append to the list it is
    // walking. Clones are added behind whatever members the target already holds.
    if (t != nullptr && t != this)
        for (POSITION pos = m_members.GetHeadPosition(); pos != nullptr;)
            if (CElement* m = elementAt(m_members, pos))
                if (CElement* c = m->Clone(nullptr))
                    t->m_members.AddTail(c);
    return target;
}

void CPatEditCompound::ApplyGl(CDudGl* gl, CElement* ref)
{
    // Members are paired by position with those of ref. Without a compound as ref the object pairs
    // with itself, and members are given a null ref. The walk ends with the shorter list: with
    // three members and two in ref, the third stays as it is.
    CPatEditCompound* r = DYNAMIC_DOWNCAST(CPatEditCompound, ref);
    if (r == nullptr)
        r = this;
    POSITION a = m_members.GetHeadPosition(), b = r->m_members.GetHeadPosition();
    while (a != nullptr && b != nullptr) {
        CElement* m = elementAt(m_members, a);
        CElement* from = elementAt(r->m_members, b);
        if (m != nullptr)
            m->ApplyGl(gl, r == this ? nullptr : from);
    }
    // The members have changed underneath the compound, so its stored box must be computed anew.
    ComputeBoundingBox();
}

void CPatEditCompound::Move(CPointD offset, CElement* ref)
{
    // The pairing rules are those of ApplyGl, with the offset passed on in place of a matrix.
    CPatEditCompound* r = DYNAMIC_DOWNCAST(CPatEditCompound, ref);
    if (r == nullptr)
        r = this;
    POSITION a = m_members.GetHeadPosition(), b = r->m_members.GetHeadPosition();
    while (a != nullptr && b != nullptr) {
        CElement* m = elementAt(m_members, a);
        CElement* from = elementAt(r->m_members, b);
        if (m != nullptr)
            m->Move(offset, r == this ? nullptr : from);
    }
    ComputeBoundingBox();
}

void CPatEditCompound::Rotate(CPointD centre, double radians, CElement* ref)
{
    CDudGl gl;
    gl.PushMatrix();
    // The rotation is set up once on the matrix stack and must still be there while ApplyGl runs,
    // so the pop comes last.
    gl.RotateAboutPoint(radians, centre);
    ApplyGl(&gl, ref);
    gl.PopMatrix();
}

BOOL CPatEditCompound::ResizeBy(CPointD c1, CPointD c2, CElement* ref)
{
    // The scaling starts from the box of ref when one is given, so that the members, which ApplyGl
    // derives from ref too, and the rectangle belong to the same shape.
    CElement* source = ref != nullptr ? ref : this;
    CRectD* box = source->GetBoundingBox();
    CRectD r;
    if (box != nullptr)
        r.SetFromRect(*box);
    CDudGl gl;
    gl.PushMatrix();
    gl.ScaleRectBy(c1, c2, &r);
    ApplyGl(&gl, ref);
    gl.PopMatrix();
    return TRUE;
}

// ---- Registration and conversions

void patRegisterElementClasses()
{
    CRuntimeClass* classes[] = {RUNTIME_CLASS(CPatEditPly), RUNTIME_CLASS(CPatEditCurve),
                                RUNTIME_CLASS(CPatEditArc), RUNTIME_CLASS(CPatEditEllipse),
                                RUNTIME_CLASS(CPatEditCompound)};
    for (CRuntimeClass* c : classes)
        AfxRegisterRuntimeClass(c);
}

CElement* patEditConvertElement(CElement* element)
{
    if (element == nullptr)
        return nullptr;
    CRuntimeClass* cls = element->GetRuntimeClass();
    // Elements already of an editor class are only cloned; the test compares the first eight
    // letters without regard to case.
    if (strncasecmp(cls->m_lpszClassName, "CPatEdit", 8) == 0)
        return element->Clone(nullptr);
    CElement* target = nullptr;
    WORD closed = 0;
    // Classes are compared exactly, so an element of a class derived from one of these, but not
    // listed, ends with null.
    if (cls == RUNTIME_CLASS(CArc))
        target = new CPatEditArc;
    else if (cls == RUNTIME_CLASS(CPly) || cls == RUNTIME_CLASS(CPlygon))
        target = new CPatEditPly;
    else if (cls == RUNTIME_CLASS(CCurve))
        target = new CPatEditCurve;
    else if (cls == RUNTIME_CLASS(CClsCurve)) {
        target = new CPatEditCurve;
        // The closed bit is set after the clone below and the geometry updated after that, so the
        // points are built from the copied knots as a closed curve.
        closed = ELEKIND_CLOSED;
    } else if (cls == RUNTIME_CLASS(CEllipse))
        target = new CPatEditEllipse;
    else if (cls == RUNTIME_CLASS(CCompound) || cls == RUNTIME_CLASS(CClsCompound)) {
        CDudList* members = static_cast<CCompound*>(element)->GetMemberList();
        if (members == nullptr)
            return nullptr;
        CPatEditCompound* compound = new CPatEditCompound;
        if (cls == RUNTIME_CLASS(CClsCompound))
            compound->SetKind(compound->GetKind() | ELEKIND_CLOSED);
        // Members without an editor counterpart are left out; a compound left without members
        // is none.
        for (POSITION pos = members->GetHeadPosition(); pos != nullptr;)
            if (CElement* m = patEditConvertElement(static_cast<CElement*>(members->GetNext(pos))))
                compound->GetMembers()->AddTail(m);
        if (compound->GetMembers()->IsEmpty()) {
            delete compound;
            return nullptr;
        }
        // Members were added straight to the list, which does not tell the compound, so the box is
        // computed once they are all in.
        compound->ComputeBoundingBox();
        return compound;
    }
    if (target == nullptr)
        return nullptr;
    element->Clone(target);
    if (closed != 0) {
        target->SetKind(target->GetKind() | closed);
        target->UpdateGeometry();
    }
    return target;
}

void patConvertForSave(CFillPattern* pattern)
{
    CDudList* old = pattern != nullptr ? pattern->GetElements() : nullptr;
    if (old == nullptr)
        return;
    CDudList* list = new CDudList;
    for (POSITION pos = old->GetHeadPosition(); pos != nullptr;) {
        CElement* e = static_cast<CElement*>(old->GetNext(pos));
        if (e == nullptr)
            continue;
        CElement* saved = nullptr;
        if (CPatEditCompound* c = DYNAMIC_DOWNCAST(CPatEditCompound, e)) {
            CDudList* members = c->GetMembers();
            // A compound without members is dropped from the saved list.
            if (members->IsEmpty())
                continue;
            CCompound* plain = (c->GetKind() & ELEKIND_CLOSED) ? new CClsCompound : new CCompound;
            for (POSITION mp = members->GetHeadPosition(); mp != nullptr;)
                if (CElement* m = static_cast<CElement*>(members->GetNext(mp)))
                    if (CElement* clone = m->Clone(nullptr))
                        plain->AddMember(clone);
            saved = plain;
        } else {
            saved = e->Clone(nullptr);
        }
        if (saved != nullptr)
            list->AddTail(saved);
    }
    // SetElements deletes the old list with its elements.
    pattern->SetElements(list);
}

// Takes over the list and deletes it even when nothing converts. In that case the result is an
// empty list, not null, which is returned only for a null or empty input.
CDudList* patConvertLoadedElements(CDudList* list)
{
    if (list == nullptr)
        return nullptr;
    CDudList* converted = nullptr;
    if (!list->IsEmpty()) {
        converted = new CDudList;
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
            if (CElement* e = patEditConvertElement(static_cast<CElement*>(list->GetNext(pos))))
                converted->AddTail(e);
    }
    // The converted elements are separate objects, so the old ones can go.
    list->DeleteAll();
    delete list;
    return converted;
}
