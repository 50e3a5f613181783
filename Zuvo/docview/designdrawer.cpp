/*
 * Turns design objects into GDI calls: a draw method converts design points to client pixels
 * through the mapping, takes its pen from the pen stack and calls a GDI primitive on the current
 * device context. Pushes and pops must be paired, and a colour pushed by a group or a lettering
 * overrides the colours of what is drawn inside it. The range methods draw part of an object,
 * measured in knots or in a compound's own parameter. Marks follow the shape, and the pixel
 * positions of the handles are reported to the owner view. Stitch objects take a separate path
 * governed by the view's display options.
 */
#include "Zuvo/docview/designdrawer.h"

#include "Zuvo/docview/cmd.h"
#include "Zuvo/docview/cmdhandles.h"
#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/docview/zuvoviewreal.h"
#include "stitches/manual.h"
#include "stitches/stitch.h"

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudgl.h"
#include "elements/elegroup.h"
#include "elements/elepoint.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "lettering/chargroup.h"
#include "platform/mfc/afxcoll.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// A point list of more knots than this is not drawn whole.
const int kMaxPlyKnots = 99998;
// Rounding tolerance of range parameters.
const double kRangeEps = 0.001;

// The label of a machine marker code; null for code 0, which has none.
const char* markerLabel(int code, char* buffer, size_t size)
{
    if (code == 0)
        return NULL;
    // Only the needle names are written into the caller's buffer; its 16 bytes hold the longest,
    // Needle32 with its NUL. The other labels are literals, and an unknown code gives an empty
    // text rather than null, so its length can still be taken.
    if (code >= 1 && code <= 32) {
        std::snprintf(buffer, size, "Needle%d", code);
        return buffer;
    }
    switch (code) {
    case 40:
        return "Needle Change";
    case 41:
        return "Hit";
    case 42:
        return "Jump";
    case 43:
        return "Trim";
    case 44:
        return "Stop";
    case 45:
        return "End";
    case 46:
        return "Normal Speed";
    case 47:
        return "High Speed";
    case 48:
        return "Frame In";
    case 49:
        return "Frame Out";
    case 50:
        return "Border On";
    case 51:
        return "Border Off";
    case 52:
        return "Sequin";
    case 62:
        return "L Jump";
    default:
        return "";
    }
}

bool isAxisAligned(double r)
{
    // Quarter turns in radians. The tolerance absorbs the rounding of the table as well as of the
    // angle: 1.5708 differs from the first entry by 0.0000037 and counts as a quarter turn.
    static const double kAngles[] = {1.5707963, 3.14159265358979, 4.7123889, 6.2831852};
    if (r < 0.00001)
        return true;
    for (double a : kAngles)
        if (std::fabs(r - a) < 0.00001)
            return true;
    return false;
}
} // namespace

CPenStackNode::~CPenStackNode()
{
    // GDI does not delete an object that is still selected, so the pen and brush must be out of
    // the device context before a node is deleted; PopPen sees to that.
    if (m_pPen != NULL)
        m_pPen->DeleteObject();
    delete m_pPen;
    if (m_pBrush != NULL)
        m_pBrush->DeleteObject();
    delete m_pBrush;
}

CDesignDrawer::CDesignDrawer() : m_pPenStack(new CPtrList)
{
    // Until a palette is filled in, every entry is black.
    std::memset(m_colorTable, 0, sizeof m_colorTable);
}

void CDesignDrawer::DrawElementsInPicture(HDC dc, CDudList* elements, const BYTE* palette, int width,
                                          int height, double designWidth, double designHeight)
{
    SetShowMarks(0);
    // The scale comes from the width alone: 400 pixels for a design 100 mm wide give 4 pixels per
    // millimetre, whatever the height. The mapping and the colour table keep these values after
    // the call; of the drawer's state only the previous device context is put back.
    m_mapping.m_zoom = width / (designWidth * CViewMapping::kPixelsPerMm);
    m_mapping.m_originX = 0;
    m_mapping.m_originY = 0;
    m_mapping.m_clip = CRect(0, 0, width, height);
    m_mapping.m_designExtent = CPointD(designWidth, designHeight);
    // The palette holds three bytes per entry in the order red, green, blue, so 768 bytes are
    // read.
    for (int i = 0; i < 256; i++)
        m_colorTable[i] = RGB(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    CDC target;
    target.Attach(dc);
    CDC* previousDC = SetDC(&target);
    // This push creates no pen and fixes no colour. It selects the hollow brush and gives the
    // stack a base level under which the elements make pens in their own colours.
    PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
    for (POSITION pos = elements->GetHeadPosition(); pos != NULL;)
        ((CElement*)elements->GetNext(pos))->Draw(this);
    PopPen(0);
    SetDC(previousDC);
    // Without detaching, the destructor of the local wrapper would delete the caller's device
    // context.
    target.Detach();
}

CDesignDrawer::~CDesignDrawer()
{
    // States left on the stack by an unbalanced sequence go with their pens and brushes.
    while (!m_pPenStack->IsEmpty())
        delete static_cast<CPenStackNode*>(m_pPenStack->RemoveTail());
    delete m_pPenStack;
}

HDC CDesignDrawer::hdc() const
{
    // Null is a normal state: the draw methods test for it before their GDI calls.
    return m_pDC != NULL ? m_pDC->m_hDC : NULL;
}

int CDesignDrawer::GetPenDepth() const
{
    return m_pPenStack->GetCount();
}

CDC* CDesignDrawer::SetDC(CDC* dc)
{
    CDC* previous = m_pDC;
    // The previous context goes back to the caller, who restores it with a second call.
    m_pDC = dc;
    return previous;
}

// Opens a drawing level. Colour -2 means inherit: an enclosing pen or fixed colour stays in force,
// and without one the object's own colour is used. Colour -1 with an object takes the object's
// colour and fixes it, and another value is the colour itself. A colour built from three bytes has
// a zero top byte, so it cannot be mistaken for -1 or -2.
int CDesignDrawer::PushPen(int rop, int color, CElement* object, int width, int style, int, int, int)
{
    CPenStackNode* current =
        m_pPenStack->IsEmpty() ? NULL : static_cast<CPenStackNode*>(m_pPenStack->GetTail());
    CPenStackNode* node = new CPenStackNode;
    // The raster operation is just recorded here. PopPen applies it when this level becomes the
    // top one again.
    node->m_nRop = rop;
    m_pPenStack->AddTail(node);

    int penStyle = object != NULL ? object->GetPenStyle() : (style == -1 ? PS_SOLID : style);
    int penWidth = width == -1 ? 1 : width;
    HDC dc = hdc();
    bool create = false;
    COLORREF penColor = 0;
    if (color == -2) {
        // For example, a lettering pushes its colour, then a character's curve pushes -2, finds
        // the lettering's pen here and creates none of its own.
        bool enclosingPen = current != NULL && (current->m_pPen != NULL || current->m_bFixed);
        if (object != NULL && !enclosingPen) {
            create = true;
            penColor = m_colorTable[object->GetColor() & 0xFF];
        }
    } else {
        penColor =
            (color == -1 && object != NULL) ? m_colorTable[object->GetColor() & 0xFF] : (COLORREF)color;
        // With no object, style or colour given the level stays without a pen, and what is
        // selected in the device context remains.
        if (object != NULL || style != -1 || color != -1) {
            create = true;
            node->m_bFixed = 1;
        }
    }
    if (create) {
        node->m_pPen = new CPen(penStyle, penWidth, penColor);
        // The handle replaced is kept in the node, so that PopPen can put it back before the
        // node's pen is deleted.
        if (dc != NULL)
            node->m_hPreviousPen = ::SelectObject(dc, node->m_pPen->m_hObject);
    }
    // With the hollow brush Rectangle, Ellipse and Polygon draw outlines and leave their inside
    // alone.
    if (dc != NULL)
        ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    // The fixed state is handed down through levels without a pen: in a coloured group, an inner
    // group without a colour pushes an empty level, and its members still see that the colour is
    // settled.
    if (current != NULL && current->m_bFixed)
        node->m_bFixed = 1;
    return 1;
}

// Closes the top level: -1 when there is none, 0 when the last one was closed, 1 when an outer
// level is in force again.
int CDesignDrawer::PopPen(int)
{
    if (m_pPenStack->IsEmpty())
        return -1;
    CPenStackNode* node = static_cast<CPenStackNode*>(m_pPenStack->RemoveTail());
    HDC dc = hdc();
    if (dc != NULL) {
        // The old objects are selected back first, because the node's destructor deletes the pen
        // and brush that are selected now.
        if (node->m_pPen != NULL && node->m_hPreviousPen != NULL)
            ::SelectObject(dc, node->m_hPreviousPen);
        if (node->m_pBrush != NULL && node->m_hPreviousBrush != NULL)
            ::SelectObject(dc, node->m_hPreviousBrush);
    }
    delete node;
    if (m_pPenStack->IsEmpty())
        return 0;
    CPenStackNode* tail = static_cast<CPenStackNode*>(m_pPenStack->GetTail());
    // The outer level is selected again explicitly, since drawing inside the inner level may have
    // changed the pen, brush or raster operation.
    if (dc != NULL) {
        if (tail->m_pPen != NULL)
            ::SelectObject(dc, tail->m_pPen->m_hObject);
        // Only the sixteen GDI raster codes are applied; -1 and -2 fall outside the range and
        // leave the current operation alone.
        if (tail->m_nRop >= R2_BLACK && tail->m_nRop <= R2_WHITE)
            ::SetROP2(dc, tail->m_nRop);
        if (tail->m_pBrush != NULL)
            tail->m_hPreviousBrush = ::SelectObject(dc, tail->m_pBrush->m_hObject);
        else
            ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    }
    return 1;
}

CPoint CDesignDrawer::toClient(CPointD p, CDudGl* gl) const
{
    // An additional transform works in design space, so it has to come before the conversion to
    // pixels.
    return m_mapping.DesignToClient(gl != NULL ? gl->TransformPoint(p) : p);
}

BOOL CDesignDrawer::DrawPoint(CElePoint* point)
{
    if (point == NULL)
        return FALSE;
    PushPen(-2, -2, point, -1, -1, -1, 255, -1);
    CPoint p = toClient(point->GetPoint(), NULL);
    int x = p.x, y = p.y;
    HDC dc = hdc();
    // The low bits choose the shape in the order tested, so the first bit found wins; without a
    // known bit a single pixel is set.
    WORD kind = point->GetKind();
    COLORREF own = m_colorTable[point->GetColor() & 0xFF];
    if (dc == NULL) {
    } else if (kind & 0x0002) {
        // Five pixels from x - 2 to x + 2, with the point in the middle. The rectangles further
        // down name x + 3 for the same size, because GDI leaves out the right and bottom edges.
        m_pDC->FillSolidRect(x - 2, y - 2, 5, 5, own);
        ::SetBkMode(dc, TRANSPARENT);
    } else if (kind & 0x0004) {
        ::Rectangle(dc, x - 2, y - 2, x + 3, y + 3);
    } else if (kind & 0x0008) {
        HBRUSH brush = ::CreateSolidBrush(own);
        HGDIOBJ old = ::SelectObject(dc, brush);
        ::Ellipse(dc, x - 2, y - 2, x + 3, y + 3);
        ::MoveToEx(dc, x - 4, y, NULL);
        ::LineTo(dc, x + 5, y);
        ::MoveToEx(dc, x, y - 4, NULL);
        ::LineTo(dc, x, y + 5);
        ::SelectObject(dc, old);
        ::DeleteObject(brush);
        ::SetBkMode(dc, TRANSPARENT);
    } else if (kind & 0x0080) {
        // The marker code sits in the high byte: a kind of 0x2B80 gives code 43, labelled Trim.
        // Bits 2, 4 and 8 must be clear for this branch to be reached.
        int code = kind >> 8;
        char buffer[16];
        const char* label = markerLabel(code, buffer, sizeof buffer);
        HBRUSH brush = ::CreateSolidBrush(m_colorTable[code != 0 ? 250 : 255]);
        HGDIOBJ old = ::SelectObject(dc, brush);
        ::SetBkMode(dc, OPAQUE);
        // A marker with a code is a square of 5 pixels with a label at its right; code 0 gets 7
        // pixels and no text, so its null label is never used.
        if (code != 0)
            ::Rectangle(dc, x - 2, y - 2, x + 3, y + 3);
        else
            ::Rectangle(dc, x - 3, y - 3, x + 4, y + 4);
        ::SelectObject(dc, old);
        ::DeleteObject(brush);
        if (code != 0) {
            HFONT font =
                ::CreateFontA(14, 5, 0, 0, 400, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
            HGDIOBJ oldFont = ::SelectObject(dc, font);
            ::SetBkColor(dc, m_colorTable[250]);
            ::SetTextColor(dc, m_colorTable[247]);
            ::TextOutA(dc, x + 3, y, label, (int)std::strlen(label));
            ::SelectObject(dc, oldFont);
            ::DeleteObject(font);
        }
        ::SetBkMode(dc, TRANSPARENT);
    } else {
        ::SetPixelV(dc, x, y, own);
    }
    PopPen(0);
    return TRUE;
}

BOOL CDesignDrawer::DrawRect(CRectD* rect)
{
    if (rect == NULL)
        return FALSE;
    PushPen(-2, -2, rect, -1, -1, -1, 255, -1);
    // Client y grows downwards, so the bottom-left corner has the larger y; the shadow below
    // relies on that.
    CPoint a = toClient(rect->BottomLeft(), NULL);
    CPoint b = toClient(rect->TopRight(), NULL);
    HDC dc = hdc();
    if (dc != NULL) {
        ::Rectangle(dc, a.x, a.y, b.x, b.y);
        // With corners (10, 100) and (60, 40) the lower band runs from x 16 to 65 and y 100 to
        // 103, the right one from x 60 to 65 starting at y 44.
        if (rect->GetKind() & 0x0004) {
            // Drop shadow: a band under the bottom edge and one right of the right edge.
            POINT shadow[6] = {{a.x + 6, a.y},     {a.x + 6, a.y + 3}, {b.x + 5, a.y + 3},
                               {b.x + 5, b.y + 4}, {b.x, b.y + 4},     {b.x, a.y}};
            // The shadow's pen and brush bypass the pen stack, so the former ones must be selected
            // again before PopPen runs.
            HPEN pen = ::CreatePen(PS_SOLID, 1, m_colorTable[251]);
            HBRUSH brush = ::CreateSolidBrush(m_colorTable[251]);
            HGDIOBJ oldPen = ::SelectObject(dc, pen);
            HGDIOBJ oldBrush = ::SelectObject(dc, brush);
            ::Polygon(dc, shadow, 6);
            ::SelectObject(dc, oldPen);
            ::SelectObject(dc, oldBrush);
            ::DeleteObject(pen);
            ::DeleteObject(brush);
        }
    }
    PopPen(0);
    return TRUE;
}

BOOL CDesignDrawer::drawPath(CElement* object, const CPointD* knots, int first, int count, CDudGl* gl)
{
    // The caller must make sure that first + count stays within the array; it is not checked here.
    // Fewer than two points make no line, and no pen is pushed for them.
    if (knots == NULL || count < 2)
        return FALSE;
    std::vector<POINT> points((size_t)count);
    for (int i = 0; i < count; i++) {
        CPoint p = toClient(knots[first + i], gl);
        points[(size_t)i] = {p.x, p.y};
    }
    // The push inherits, so a caller that already has a pen on the stack, such as DrawArc, keeps
    // it.
    PushPen(-2, -2, object, -1, -1, -1, 255, -1);
    if (HDC dc = hdc())
        ::Polyline(dc, points.data(), count);
    PopPen(0);
    return TRUE;
}

BOOL CDesignDrawer::DrawPly(CPly* ply, CDudGl* gl)
{
    if (ply == NULL)
        return FALSE;
    int n = ply->GetKnotCount();
    if (n < 1 || n > kMaxPlyKnots || ply->GetKnotArray() == NULL)
        return FALSE;
    if (n == 1) {
        // One knot: a path of one point draws nothing but still counts as drawn.
        DrawMarks(ply);
        return TRUE;
    }
    drawPath(ply, ply->GetKnotArray(), 0, n, gl);
    DrawMarks(ply);
    return TRUE;
}

BOOL CDesignDrawer::DrawPlyRange(CPly* ply, double start, double span)
{
    if (ply == NULL || !std::isfinite(start) || !std::isfinite(span))
        return FALSE;
    int n = ply->GetKnotCount();
    // A range snaps to whole knots: start 2 and span 3 draw knots 2 to 5, which is four points.
    // The tolerance lets 1.9995 count as 2 and a span of 3.0005 as 3.
    double firstD = std::floor(start + kRangeEps);
    double countD = std::ceil(span - kRangeEps) + 1.0;
    // The range is clipped to the knots the list has.
    if (firstD < 0.0)
        firstD = 0.0;
    if (firstD >= n || countD < 2.0)
        return FALSE;
    int first = (int)firstD;
    // The comparison is made in floating point before the conversion, so a huge span is cut to the
    // remaining knots and does not overflow an int.
    int count = countD > n - first ? n - first : (int)countD;
    return drawPath(ply, ply->GetKnotArray(), first, count, NULL);
}

BOOL CDesignDrawer::DrawPolygon(CPlygon* polygon, CDudGl* gl)
{
    if (polygon == NULL)
        return FALSE;
    int n = polygon->GetKnotCount();
    const CPointD* knots = polygon->GetKnotArray();
    if (n < 1 || knots == NULL)
        return FALSE;
    // No closing knot is needed, because GDI joins the last point to the first.
    std::vector<POINT> points((size_t)n);
    for (int i = 0; i < n; i++) {
        CPoint p = toClient(knots[i], gl);
        points[(size_t)i] = {p.x, p.y};
    }
    PushPen(-2, -2, polygon, -1, -1, -1, 255, -1);
    if (HDC dc = hdc())
        ::Polygon(dc, points.data(), n);
    PopPen(0);
    DrawMarks(polygon);
    return TRUE;
}

BOOL CDesignDrawer::DrawPolygonRange(CPlygon* polygon, double start, double span)
{
    if (polygon == NULL || !std::isfinite(start) || !std::isfinite(span))
        return FALSE;
    int n = polygon->GetKnotCount();
    const CPointD* knots = polygon->GetKnotArray();
    // The start must lie on the polygon, within the tolerance. Unlike the open list, a start below
    // zero is refused, not clipped.
    if (n < 2 || knots == NULL || start < -kRangeEps || start + kRangeEps >= n || span <= 0.0)
        return FALSE;
    // The main part runs from the start knot; a range past the last knot wraps to knot 0. Each
    // part is clipped to the polygon's knots.
    double mainSpan = span;
    double secondSpan = -1.0;
    // Knot 0 doubles as position n. With 4 knots, start 2 and span 3 the main part has span 1 and
    // the second span 1, giving the path 2, 3, 0, 1.
    if (start + span > n - 1) {
        mainSpan = (n - 1) - start;
        secondSpan = start + span - n;
    }
    int first = (int)std::floor(start + kRangeEps);
    int last = first + (int)std::ceil(mainSpan - kRangeEps);
    if (last > n - 1)
        last = n - 1;
    std::vector<CPointD> path;
    for (int k = first; k <= last; k++)
        path.push_back(knots[k]);
    // A second span of exactly 0 still adds knot 0 and so draws the closing edge: with 4 knots,
    // start 2 and span 2 give 2, 3, 0. Below zero the range ends before knot 0, which is then left
    // out.
    if (secondSpan >= 0.0) {
        int wrapLast = (int)std::ceil(secondSpan - kRangeEps);
        if (wrapLast > n - 1)
            wrapLast = n - 1;
        for (int k = 0; k <= wrapLast; k++)
            path.push_back(knots[k]);
    }
    drawPath(polygon, path.data(), 0, (int)path.size(), NULL);
    DrawMarks(polygon);
    return TRUE;
}

BOOL CDesignDrawer::drawCurvePoints(CCurve* curve, int first, int count)
{
    const double* pairs = curve->GetGeneratedPoints();
    int m = curve->GetGeneratedCount();
    if (pairs == NULL || first < 0 || first >= m)
        return FALSE;
    // The count is cut to what remains after first, so callers may pass a rounded-up number.
    if (count > m - first)
        count = m - first;
    if (count < 1)
        return FALSE;
    // The generated points are pairs of doubles, hence two values per point in the offset. The
    // pixel array is allocated for this call and deleted below.
    CPoint* points = m_mapping.DesignPointsToClient(pairs + 2 * first, count);
    if (points == NULL)
        return FALSE;
    PushPen(-2, -2, curve, -1, -1, -1, 255, -1);
    if (HDC dc = hdc())
        ::Polyline(dc, points, count);
    PopPen(0);
    delete[] points;
    return TRUE;
}

BOOL CDesignDrawer::DrawCurve(CCurve* curve)
{
    if (curve == NULL)
        return FALSE;
    // The points of a curve are generated on demand. The count is tested again afterwards because
    // the generation may still leave none.
    if (curve->GetGeneratedCount() < 1)
        curve->UpdateGeometry();
    if (curve->GetGeneratedCount() < 1)
        return FALSE;
    drawCurvePoints(curve, 0, curve->GetGeneratedCount());
    DrawMarks(curve);
    return TRUE;
}

BOOL CDesignDrawer::DrawClosedCurve(CClsCurve* curve)
{
    return curve != NULL && DrawCurve(curve);
}

BOOL CDesignDrawer::drawCurveSpan(CCurve* curve, double from, double over, double scale)
{
    int m = curve->GetGeneratedCount();
    // Converts a range in knots into generated points. With 40 points over 4 intervals the scale
    // is 10, so a start of 1 and a span of 2 give 20 points from index 10.
    double first = std::floor(from * scale + kRangeEps);
    double count = std::ceil(over * scale - kRangeEps);
    if (first < 0.0 || first >= m || count < 1.0)
        return FALSE;
    // The count is limited before the conversion to int; drawCurvePoints then cuts it to what
    // follows the first point.
    return drawCurvePoints(curve, (int)first, count > m ? m : (int)count);
}

// Shared check of the two curve range methods: 0 for unusable arguments, otherwise the knot count,
// with the points generated as far as possible.
int CDesignDrawer::curveRangeKnots(CCurve* curve, double start, double span)
{
    if (curve == NULL || !std::isfinite(start) || !std::isfinite(span))
        return 0;
    int n = curve->GetKnotCount();
    if (n < 2)
        return 0;
    if (curve->GetGeneratedCount() < 1)
        curve->UpdateGeometry();
    return n;
}

BOOL CDesignDrawer::DrawCurveRange(CCurve* curve, double start, double span)
{
    int n = curveRangeKnots(curve, start, span);
    if (n < 2)
        return FALSE;
    // An open curve with n knots has n - 1 intervals, while the closed one below divides by n
    // because its last interval leads back to knot 0.
    return drawCurveSpan(curve, start, span, (double)curve->GetGeneratedCount() / (n - 1));
}

BOOL CDesignDrawer::DrawClosedCurveRange(CClsCurve* curve, double start, double span)
{
    int n = curveRangeKnots(curve, start, span);
    if (n < 2)
        return FALSE;
    double scale = (double)curve->GetGeneratedCount() / n;
    if (start + span > n) {
        // With 4 knots, start 3 and span 2 the range passes the end by 1, so one unit is drawn
        // from knot 0 and one from knot 3. Both results are stored before they are combined, so
        // one success does not skip the other part.
        BOOL wrapped = drawCurveSpan(curve, 0.0, start + span - n, scale);
        BOOL main = drawCurveSpan(curve, start, n - start, scale);
        return wrapped || main;
    }
    return drawCurveSpan(curve, start, span, scale);
}

BOOL CDesignDrawer::DrawEllipse(CEllipse* ellipse)
{
    if (ellipse == NULL)
        return FALSE;
    PushPen(-2, -2, ellipse, -1, -1, -1, 255, -1);
    HDC dc = hdc();
    bool drawn = false;
    CRectD* box = ellipse->GetBoundingBox();
    // GDI's Ellipse can only follow the axes, so it serves for quarter turns. A turned ellipse,
    // one without a box or a failed GDI call falls through to the polygon.
    if (isAxisAligned(ellipse->GetAngle()) && box != NULL) {
        CPoint a = toClient(box->BottomLeft(), NULL);
        CPoint b = toClient(box->TopRight(), NULL);
        // Without a device context the ellipse counts as drawn, which avoids building the polygon
        // for nothing.
        drawn = dc == NULL || ::Ellipse(dc, a.x, a.y, b.x, b.y);
    }
    if (!drawn) {
        // The outline is made for this call and deleted here. The down cast refers to the same
        // object, so its points are copied into pixels before the delete.
        CElement* closed = ellipse->MakeClosed();
        CPly* outline = DYNAMIC_DOWNCAST(CPly, closed);
        if (outline == NULL || outline->GetKnotCount() < 2) {
            delete closed;
            PopPen(0);
            DrawMarks(ellipse);
            return FALSE;
        }
        int n = outline->GetKnotCount();
        std::vector<POINT> points((size_t)n);
        for (int i = 0; i < n; i++) {
            CPoint p = toClient(outline->GetKnotArray()[i], NULL);
            points[(size_t)i] = {p.x, p.y};
        }
        delete closed;
        if (dc != NULL)
            ::Polygon(dc, points.data(), n);
    }
    PopPen(0);
    DrawMarks(ellipse);
    return TRUE;
}

BOOL CDesignDrawer::drawArcOnly(CArc* arc)
{
    CPoint s = toClient(arc->GetFirstPoint(), NULL);
    CPoint e = toClient(arc->GetLastPoint(), NULL);
    CPoint c = toClient(arc->GetCenter(), NULL);
    CPoint edge = toClient(CPointD(arc->GetCenter().x - arc->GetRadius(), arc->GetCenter().y), NULL);
    // The radius in pixels is measured between the mapped centre and the mapped point one radius
    // to its left, so it follows the current zoom.
    int r = c.x - edge.x;
    HDC dc = hdc();
    if (dc == NULL)
        return TRUE;
    // GDI runs counter-clockwise from the start radial.
    if (arc->GetSweepAngle() >= 0.0)
        return ::Arc(dc, c.x - r, c.y - r, c.x + r, c.y + r, s.x, s.y, e.x, e.y);
    // For a negative sweep the ends are swapped: running counter-clockwise from the end to the
    // start covers the same arc.
    return ::Arc(dc, c.x - r, c.y - r, c.x + r, c.y + r, e.x, e.y, s.x, s.y);
}

BOOL CDesignDrawer::DrawArc(CArc* arc)
{
    if (arc == NULL)
        return FALSE;
    PushPen(-2, -2, arc, -1, -1, -1, 255, -1);
    // When GDI refuses the arc it is drawn as a line through the knots of its open form, with the
    // pen already on the stack.
    if (!drawArcOnly(arc)) {
        CElement* open = arc->MakeOpen();
        CPly* line = DYNAMIC_DOWNCAST(CPly, open);
        if (line == NULL || line->GetKnotCount() < 2) {
            delete open;
            PopPen(0);
            return FALSE;
        }
        drawPath(arc, line->GetKnotArray(), 0, line->GetKnotCount(), NULL);
        delete open;
    }
    PopPen(0);
    DrawMarks(arc);
    return TRUE;
}

BOOL CDesignDrawer::DrawArcRange(CArc* arc, double, double)
{
    if (arc == NULL)
        return FALSE;
    PushPen(-2, -2, arc, -1, -1, -1, 255, -1);
    drawArcOnly(arc);
    PopPen(0);
    return TRUE;
}

BOOL CDesignDrawer::DrawGroup(CEleGroup* group, CDudGl* gl)
{
    if (group == NULL)
        return FALSE;
    CDudList* members = group->GetMemberList();
    // A selection group draws none of its members here and gets just its marks.
    if (!group->IsKindOf(RUNTIME_CLASS(CSelectedGroup)) && members != NULL) {
        // With the flag the group's colour is fixed for what lies inside. Without it an empty
        // level is pushed, and members use their own colours unless a group further out has fixed
        // one.
        if (group->GetFlags() & ELEFLAG_GROUP_COLOR)
            PushPen(-1, (int)m_colorTable[group->GetColor() & 0xFF], NULL, -1, -1, -1, 255, -1);
        else
            PushPen(-1, -1, NULL, -1, -1, -1, 255, -1);
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            CElement* member = (CElement*)members->GetNext(pos);
            if (member == NULL)
                continue;
            if (gl != NULL)
                member->DrawTransformed(this, gl);
            else
                member->Draw(this);
        }
        PopPen(0);
    }
    DrawMarks(group);
    return TRUE;
}

BOOL CDesignDrawer::DrawLettering(CEleCharGrp* lettering)
{
    if (lettering == NULL)
        return FALSE;
    CDudList* characters = lettering->GetCharacters();
    if (characters == NULL)
        return FALSE;
    // The lettering's colour applies to its characters whatever colours they carry themselves.
    PushPen(-1, (int)m_colorTable[lettering->GetColor() & 0xFF], NULL, -1, -1, -1, 255, -1);
    for (POSITION pos = characters->GetHeadPosition(); pos != NULL;) {
        CElement* character = (CElement*)characters->GetNext(pos);
        if (character != NULL)
            character->Draw(this);
    }
    PopPen(0);
    DrawMarks(lettering);
    // The list belongs to this method, the characters do not: it is emptied first and then deleted
    // alone.
    characters->RemoveAll();
    delete characters;
    return TRUE;
}

BOOL CDesignDrawer::DrawCompoundRange(CCompound* compound, double start, double span)
{
    if (compound == NULL || !std::isfinite(start) || !std::isfinite(span))
        return FALSE;
    double whole = compound->GetParamRange();
    // A compound without length has nothing to draw (and would never end the wrap below).
    if (!(whole > 0.0) || span <= 0.0)
        return FALSE;
    // A range past the end is split in two. On a length of 10, start 8 and span 5 give 8 to 10 and
    // then 0 to 3; with span 20 the rest of 18 is cut to 8. Both parts end within the length, so
    // the recursion goes one level deep.
    if (start + span > whole + 0.00001) {
        if (start >= whole)
            return FALSE;
        BOOL a = DrawCompoundRange(compound, start, whole - start);
        double rest = span - (whole - start);
        // Spans of more than the whole compound draw it once.
        BOOL b = DrawCompoundRange(compound, 0.0, rest > start ? start : rest);
        return a || b;
    }
    double localStart = 0.0, localSpan = 0.0;
    // A range is drawn as the part of the piece it starts in, then the whole pieces between, then
    // the part of the piece it ends in. Parts of no more than 0.00001 are left out.
    CElement* first = compound->LocatePiece(start, span, &localStart, &localSpan);
    if (first != NULL && localSpan > 0.00001)
        first->DrawRange(this, localStart, localSpan);
    if (CDudList* inner = compound->GetInnerPieces(start, span)) {
        for (POSITION pos = inner->GetHeadPosition(); pos != NULL;) {
            CElement* piece = (CElement*)inner->GetNext(pos);
            if (piece != NULL)
                piece->Draw(this);
        }
        inner->RemoveAll();
        delete inner;
    }
    double endStart = 0.0, endEnd = 0.0;
    CElement* last = compound->FindPieceRange(start, span, &endStart, &endEnd);
    // This lookup delivers a start and an end, whereas the first one delivers a start and a span,
    // hence the subtraction.
    if (last != NULL && endEnd - endStart > 0.00001)
        last->DrawRange(this, endStart, endEnd - endStart);
    return TRUE;
}

void CDesignDrawer::DrawMarks(CElement* object)
{
    // Marks need the value 1 exactly; DrawStitchMarks accepts any value but 0.
    if (m_nShowMarks != 1 || object == NULL)
        return;
    if (object->GetFlags() & ELEFLAG_EXTRA_MARKERS)
        DrawDirectionArrow(object);
    // The arrow above can appear on any object, while knot marks and handles belong to the
    // selection group alone.
    if (object->IsKindOf(RUNTIME_CLASS(CSelectedGroup))) {
        CEleGroup* group = static_cast<CEleGroup*>(object);
        if (group->GetFlags() & ELEFLAG_ROTATION)
            DrawKnotMarks(group);
        if (!(group->GetFlags() & ELEFLAG_NO_HANDLES))
            DrawSelectionHandles(group);
        if (HDC dc = hdc())
            ::SetBkMode(dc, TRANSPARENT);
    }
}

// Gives the pivot in client pixels as a new point that the caller deletes, or null unless the
// view's handle command is persistent and of the scaling and moving kind.
CPoint* CDesignDrawer::GetRotationCentre()
{
    CCmd4* handle = m_pOwnerView != NULL ? m_pOwnerView->GetHandleCmd() : NULL;
    if (handle == NULL || !handle->IsPersistent())
        return NULL;
    CCmd4ScaleMove* rotating = DYNAMIC_DOWNCAST(CCmd4ScaleMove, handle);
    if (rotating == NULL)
        return NULL;
    return new CPoint(toClient(rotating->GetRotatePivot(), NULL));
}

void CDesignDrawer::DrawSelectionHandles(CEleGroup* group)
{
    CRectD* box = group->GetBoundingBox();
    if (box == NULL)
        return;
    CCmd4* handle = m_pOwnerView != NULL ? m_pOwnerView->GetHandleCmd() : NULL;
    bool rotation = handle != NULL && handle->IsPersistent();
    CPoint bl = toClient(box->BottomLeft(), NULL);
    CPoint tr = toClient(box->TopRight(), NULL);
    // The upper left corner of the middle handle, a square of 7 pixels. For a box from (100, 200)
    // to (180, 120) this gives (136, 156) and the steps below are 45 and 47, so the left squares
    // cover x 91 to 97 and the right ones 181 to 187, just outside the box.
    int x0 = (int)((bl.x + tr.x) * 0.5 - 3.5);
    int y0 = (int)((bl.y + tr.y) * 0.5 - 3.5);
    int stepX = (int)((tr.x - bl.x + 11) * 0.5);
    int stepY = (int)((bl.y - tr.y + 15) * 0.5);
    // A box of no size still spreads its handles apart.
    if (stepX < 9)
        stepX = 9;
    if (stepY < 9)
        stepY = 9;
    COLORREF colour = m_colorTable[(group->GetFlags() & ELEFLAG_ALT_HANDLES) ? 251 : 240];
    HDC dc = hdc();
    for (int i = -1; i <= 1; i++)
        for (int j = -1; j <= 1; j++) {
            // Numbers run from left to right and from the bottom row up: 0 is bottom left, 2
            // bottom right, 4 the middle, 6 top left and 8 top right. The corner arrows depend on
            // this numbering.
            int h = i - 3 * j + 4;
            int x = x0 + i * stepX, y = y0 + j * stepY;
            // The view learns the centre of a handle even when no device context is set. In
            // rotation mode the entry for 4 is replaced afterwards by the real pivot.
            if (m_pOwnerView != NULL)
                m_pOwnerView->SetHandlePoint(h, CPoint(x + 4, y + 4));
            if (rotation) {
                DrawRotationHandle(x + 4, y + 4, h);
            } else if (dc == NULL) {
            } else if (h != 4) {
                m_pDC->FillSolidRect(x, y, 7, 7, colour);
            } else {
                // The middle handle is a cross, which tells it apart from the eight squares.
                HPEN pen = ::CreatePen(PS_SOLID, 2, colour);
                HGDIOBJ old = ::SelectObject(dc, pen);
                ::MoveToEx(dc, x, y, NULL);
                ::LineTo(dc, x + 7, y + 7);
                ::MoveToEx(dc, x + 7, y, NULL);
                ::LineTo(dc, x, y + 7);
                ::SelectObject(dc, old);
                ::DeleteObject(pen);
            }
        }
}

void CDesignDrawer::DrawRotationHandle(int x, int y, int h)
{
    HDC dc = hdc();
    if (h == 4) {
        CPoint* centre = GetRotationCentre();
        // Without a pivot nothing is drawn, and the position reported before for handle 4 stands.
        if (centre == NULL)
            return;
        int cx = centre->x, cy = centre->y;
        delete centre;
        if (dc != NULL) {
            HPEN pen = ::CreatePen(PS_SOLID, 1, m_colorTable[240]);
            // The brush fills the dot of 3 pixels in the middle; it is then exchanged for the
            // hollow one, so that the circle around it does not cover the dot.
            HBRUSH brush = ::CreateSolidBrush(m_colorTable[240]);
            HGDIOBJ oldPen = ::SelectObject(dc, pen);
            HGDIOBJ oldBrush = ::SelectObject(dc, brush);
            ::Rectangle(dc, cx - 2, cy - 2, cx + 1, cy + 1);
            ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
            ::Ellipse(dc, cx - 8, cy - 8, cx + 7, cy + 7);
            ::SelectObject(dc, oldPen);
            ::SelectObject(dc, oldBrush);
            ::DeleteObject(pen);
            ::DeleteObject(brush);
        }
        if (m_pOwnerView != NULL)
            m_pOwnerView->SetHandlePoint(4, CPoint(cx, cy));
        return;
    }
    DrawCornerArrow(x, y, h);
}

void CDesignDrawer::DrawCornerArrow(int x, int y, int code)
{
    HDC dc = hdc();
    // Only the corner codes have an arrow; the middles of the sides show nothing in rotation mode.
    if (dc == NULL || (code != 0 && code != 2 && code != 6 && code != 8))
        return;
    // A curved double arrow around the corner: an arc in a 17-pixel box and two arrow heads.
    int sx = (code == 2 || code == 8) ? -1 : 1; // the box grows inwards
    // The factors mirror one drawing into four corners. For code 0, bottom left, they are 1 and
    // -1, so the box spans x - 5 to x + 12 and y + 5 to y - 12.
    int sy = (code == 0 || code == 2) ? -1 : 1;
    int left = x - 5 * sx, top = y - 5 * sy, right = x + 12 * sx, bottom = y + 12 * sy;
    POINT a = {x - 2 * sx, y + 2 * sy}, b = {x + 2 * sx, y - 2 * sy};
    HPEN arcPen = ::CreatePen(PS_SOLID, 2, m_colorTable[240]);
    HPEN headPen = ::CreatePen(PS_SOLID, 1, m_colorTable[240]);
    HBRUSH brush = ::CreateSolidBrush(m_colorTable[240]);
    HGDIOBJ oldPen = ::SelectObject(dc, arcPen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    ::Arc(dc, left, top, right, bottom, a.x, a.y, b.x, b.y);
    ::SelectObject(dc, headPen);
    for (POINT tip : {a, b}) {
        // A head is a right-angled triangle with its corner on the arc's end and legs of 4 pixels
        // pointing along the inward directions.
        POINT head[3] = {tip, {tip.x + 4 * sx, tip.y}, {tip.x, tip.y + 4 * sy}};
        ::Polygon(dc, head, 3);
    }
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(arcPen);
    ::DeleteObject(headPen);
    ::DeleteObject(brush);
}

bool CDesignDrawer::ShowsKnotsOf(CElement* member)
{
    return member != NULL && !member->IsKindOf(RUNTIME_CLASS(CStitch)) &&
           !member->IsKindOf(RUNTIME_CLASS(CEleCharGrp));
}

void CDesignDrawer::DrawKnotMarks(CEleGroup* group)
{
    // The knots are collected first because their total is needed for the pixel array. An index in
    // that array counts through the members in list order.
    std::vector<CPointD> knots;
    if (CDudList* members = group->GetMemberList())
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            CElement* member = (CElement*)members->GetNext(pos);
            if (!ShowsKnotsOf(member))
                continue;
            int count = 0;
            CPointD* own = member->GetKnots(&count);
            for (int i = 0; own != NULL && i < count; i++)
                knots.push_back(own[i]);
            // The member returned a copy of its knots, which is deleted here after use.
            delete[] own;
        }
    if (knots.empty()) {
        // The view is told that there are no knots, so positions from an earlier drawing do not
        // stay in use.
        if (m_pOwnerView != NULL)
            m_pOwnerView->SetKnotHandles(NULL, 0);
        return;
    }
    CPoint* points = new CPoint[knots.size()];
    HDC dc = hdc();
    HPEN pen = dc != NULL ? ::CreatePen(PS_SOLID, 1, m_colorTable[240]) : NULL;
    HGDIOBJ old = pen != NULL ? ::SelectObject(dc, pen) : NULL;
    for (size_t i = 0; i < knots.size(); i++) {
        points[i] = toClient(knots[i], NULL);
        if (dc != NULL)
            ::Rectangle(dc, points[i].x - 2, points[i].y - 2, points[i].x + 3, points[i].y + 3);
    }
    if (pen != NULL) {
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    }
    // With a view the pixel array passes to it and must not be deleted here; without one it is
    // released at once.
    if (m_pOwnerView != NULL)
        m_pOwnerView->SetKnotHandles(points, (int)knots.size());
    else
        delete[] points;
}

void CDesignDrawer::DrawDirectionArrow(CElement* object)
{
    CPointD dir;
    CPointD end = object->GetEndDirection(&dir);
    // Design y points up and pixel y down, so the sign is turned before the angle is taken. For a
    // direction straight up the angle becomes 270 degrees, and the two rear corners land about 10
    // pixels below the tip.
    double angle = std::atan2(-dir.y, dir.x);
    if (angle < 0.0)
        angle += 2.0 * 3.14159265358979;
    CPoint tip = toClient(end, NULL);
    double c = std::cos(angle), s = std::sin(angle);
    // The head lies along the positive x axis with its tip at the origin, 10 pixels long and 6
    // wide, and is rotated by the angle and moved to the tip.
    const double shape[3][2] = {{0, 0}, {-10, 3}, {-10, -3}};
    POINT points[3];
    for (int i = 0; i < 3; i++)
        points[i] = {tip.x + (LONG)(shape[i][0] * c - shape[i][1] * s),
                     tip.y + (LONG)(shape[i][0] * s + shape[i][1] * c)};
    PushPen(-2, -2, object, -1, -1, -1, 255, -1);
    if (HDC dc = hdc())
        ::Polygon(dc, points, 3);
    PopPen(0);
}

// --- Stitch objects ----------------------------------------------------------------------------

namespace
{
// Bits in the attribute of a single knot. Several can be set together, so they are tested one by
// one.
const DWORD kPointSelected = 0x80000000;
const DWORD kPointSquare = 0x40000000;
const DWORD kPointMarked = 0x10000000;

bool inside(const RECT& rc, const CPoint& p)
{
    // All four edges count as inside, unlike in SegmentMeetsRect, where touching an edge is not
    // enough.
    return p.x >= rc.left && p.x <= rc.right && p.y >= rc.top && p.y <= rc.bottom;
}
} // namespace

BOOL SegmentMeetsRect(int x1, int y1, int x2, int y2, RECT rc)
{
    // Compares the segment's bounding box, not the line. With a rectangle from 0 to 100, the
    // segment from (-60, 50) to (50, -60) passes although it misses the corner; GDI then clips it
    // away.
    return (x1 < x2 ? x1 : x2) < rc.right && (x1 > x2 ? x1 : x2) > rc.left &&
           (y1 < y2 ? y1 : y2) < rc.bottom && (y1 > y2 ? y1 : y2) > rc.top;
}

int DrawPointSquare(HDC dc, int x, int y)
{
    if (dc == NULL)
        return -1;
    // A stock brush needs no delete; it only has to be replaced by the old one.
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    ::PatBlt(dc, x - 3, y - 3, 6, 6, PATCOPY);
    ::SelectObject(dc, old);
    return 0;
}

int DrawDottedLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    if (dc == NULL)
        return -1;
    // GDI draws dotted pens at a width of 1 only, so a wider pen would come out solid.
    HPEN pen = ::CreatePen(PS_DOT, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    // The plain copy shows the colour as given even when the caller draws with an inverting
    // operation, which is put back afterwards.
    int rop = ::SetROP2(dc, R2_COPYPEN);
    ::MoveToEx(dc, x1, y1, NULL);
    ::LineTo(dc, x2, y2);
    ::SetROP2(dc, rop);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
    return 0;
}

void CDesignDrawer::viewClient(RECT* rc) const
{
    if (m_pOwnerView != NULL && m_pOwnerView->GetSafeHwnd() != NULL) {
        m_pOwnerView->GetClientRect(rc);
        return;
    }
    // Without a window, as when drawing into a picture, the clip box of the device context takes
    // the place of the client area.
    if (hdc() == NULL || ::GetClipBox(hdc(), rc) == ERROR)
        ::SetRect(rc, 0, 0, 0, 0);
}

WORD CDesignDrawer::displayOptions() const
{
    // Without a view the options are 0: segments whose ends are not both marked are drawn, with no
    // needle dots and no end points. The style below is 0 as well and filters nothing.
    return m_pOwnerView != NULL ? m_pOwnerView->GetDisplayOptions() : 0;
}

WORD CDesignDrawer::stitchStyle() const
{
    return m_pOwnerView != NULL ? m_pOwnerView->GetStitchFilter() : 0;
}

BOOL CDesignDrawer::DrawStitch(CStitch* stitch)
{
    // The overview window draws no needle dots.
    bool overview = m_pOwnerView != NULL && m_pOwnerView->IsOverview();
    if (stitch == NULL || !stitch->IsKindOf(RUNTIME_CLASS(CStitch)))
        return FALSE;
    WORD style = stitchStyle();
    int family = stitch->GetFamily();
    // These four styles let a single family through; with any other value no family is left out.
    if ((style == 4 && family != 1000) || (style == 8 && family != 1010) || (style == 16 && family != 1030) ||
        (style == 32 && family != 1050))
        return FALSE;
    int n = stitch->CPly::GetKnotCount();
    const CPointD* knots = stitch->GetKnotArray();
    // A stitch object without usable points can still show its marks when it has a member group,
    // but it does not count as drawn.
    if (n < 2 || knots == NULL || stitch->GetAttributes() == NULL) {
        if (stitch->GetMemberGroup() != NULL)
            DrawStitchMarks(stitch);
        return FALSE;
    }
    RECT rc;
    viewClient(&rc);
    CRectD* box = stitch->GetBoundingBox();
    if (box == NULL)
        box = stitch->ComputeBoundingBox();
    if (box == NULL)
        return FALSE;
    CPoint bl = toClient(box->BottomLeft(), NULL), tr = toClient(box->TopRight(), NULL);
    // Objects wholly outside the visible area are dropped before their knots are converted. The
    // top corner has the smaller pixel y, hence the crossed comparison.
    if (!(bl.x <= rc.right && tr.x >= rc.left && tr.y <= rc.bottom && bl.y >= rc.top))
        return FALSE;
    // Converted once, since the squares, lines, dots and dotted lines below use the same pixels.
    std::vector<CPoint> points((size_t)n);
    for (int k = 0; k < n; k++)
        points[(size_t)k] = toClient(knots[k], NULL);
    auto attribute = [&](int k) { return stitch->GetAttribute(k); };
    HDC dc = hdc();
    if (dc == NULL)
        return TRUE;
    WORD options = displayOptions();
    bool selected = stitch->IsSelected() != 0;
    bool drawnSelected = selected || stitch->GetDrawSelected() != 0;
    bool marking =
        m_pOwnerView != NULL && m_pOwnerView->GetCurrentCmd() != NULL && m_pOwnerView->IsStitchPointFlag();
    // The squares go down first, so the stitch lines are drawn over them.
    if (marking && selected)
        for (int k = 0; k < n; k++)
            if ((attribute(k) & kPointSelected) && inside(rc, points[(size_t)k]))
                DrawPointSquare(dc, points[(size_t)k].x, points[(size_t)k].y);

    // In style 128 an object that is not shown as selected is drawn in one common colour instead
    // of its own.
    bool silver = style == 128 && !drawnSelected;
    HPEN pen = ::CreatePen(PS_SOLID, 1, m_colorTable[silver ? 251 : (stitch->GetColor() & 0xFF)]);
    HGDIOBJ old = ::SelectObject(dc, pen);
    bool guide = stitch->IsKindOf(RUNTIME_CLASS(CGuideLine)) != 0;
    // With the plain copy a run of drawn segments goes out as one polyline, whose pixels are those
    // of its segments drawn one by one; other raster operations (an inverting feedback) would hit
    // the shared points once instead of twice, so they keep the single lines.
    const bool runs = ::GetROP2(dc) == R2_COPYPEN;
    std::vector<POINT> run;
    auto flushRun = [&]() {
        if (run.size() >= 2) {
            ::Polyline(dc, run.data(), (int)run.size());
            // Where the last single line would have left the pen.
            ::MoveToEx(dc, run.back().x, run.back().y, NULL);
        }
        run.clear();
    };
    for (int k = 0; k + 1 < n; k++) {
        // A segment counts as marked when both of its ends are. With knots 1 and 2 of 0 to 3
        // marked, option 0x10 draws just the segment 1-2, and without it 0-1 and 2-3 appear.
        // Option 0x20 draws them all, and guide lines ignore the filter.
        bool both = (attribute(k) & kPointMarked) && (attribute(k + 1) & kPointMarked);
        bool eligible =
            guide || (options & 0x20) || ((options & 0x10) && both) || (!(options & 0x10) && !both);
        const CPoint& a = points[(size_t)k];
        const CPoint& b = points[(size_t)k + 1];
        // A skipped segment must end the run, or the polyline would join its neighbours with a
        // line that should not be there.
        if (!eligible || !SegmentMeetsRect(a.x, a.y, b.x, b.y, rc)) {
            flushRun();
        } else if (runs) {
            // A run begins with the start of its first segment; after that one end point per
            // segment is enough, because neighbours share a knot.
            if (run.empty())
                run.push_back(POINT{a.x, a.y});
            run.push_back(POINT{b.x, b.y});
        } else {
            ::MoveToEx(dc, a.x, a.y, NULL);
            ::LineTo(dc, b.x, b.y);
        }
    }
    flushRun();
    ::SelectObject(dc, old);
    ::DeleteObject(pen);

    if ((options & 0x2) && !overview && !(style == 128 && !selected)) {
        HPEN dotPen = ::CreatePen(PS_SOLID, 1, m_colorTable[249]);
        HGDIOBJ oldDot = ::SelectObject(dc, dotPen);
        for (int k = 0; k + 1 < n; k++) {
            bool marked = (attribute(k) & kPointMarked) != 0;
            // A dot depends on its own knot alone, where a line depends on both ends. The last
            // knot is not visited and gets no dot.
            bool passes = (options & 0x20) || ((options & 0x10) ? marked : !marked);
            const CPoint& p = points[(size_t)k];
            // GDI leaves out the end point of a line, so a line one pixel long sets exactly the
            // pixel at the needle point.
            if (passes && inside(rc, p)) {
                ::MoveToEx(dc, p.x, p.y, NULL);
                ::LineTo(dc, p.x, p.y + 1);
            }
        }
        ::SelectObject(dc, oldDot);
        ::DeleteObject(dotPen);
    }

    if (marking && selected) {
        COLORREF c = m_colorTable[stitch->GetColor() & 0xFF];
        // The inverse sets the dots off from the line beneath: (200, 30, 0) gives (55, 225, 255).
        COLORREF inverse = RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
        for (int k = 1; k + 1 < n; k++) {
            if (!(attribute(k) & kPointSelected))
                continue;
            const CPoint &p = points[(size_t)k - 1], &q = points[(size_t)k], &r = points[(size_t)k + 1];
            if (SegmentMeetsRect(p.x, p.y, q.x, q.y, rc))
                DrawDottedLine(dc, p.x, p.y, q.x, q.y, inverse);
            if (!(attribute(k + 1) & kPointSelected) && SegmentMeetsRect(q.x, q.y, r.x, r.y, rc))
                DrawDottedLine(dc, q.x, q.y, r.x, r.y, inverse);
        }
    }
    DrawStitchMarks(stitch);
    return TRUE;
}

void CDesignDrawer::DrawStitchMarks(CStitch* stitch)
{
    if (m_nShowMarks == 0 || stitch == NULL)
        return;
    HDC dc = hdc();
    // A guide line gets a pixel at each end and no other marks, even when it is selected.
    if (stitch->IsKindOf(RUNTIME_CLASS(CGuideLine))) {
        if (dc != NULL) {
            CPoint a = toClient(stitch->GetFirstPoint(), NULL), b = toClient(stitch->GetLastPoint(), NULL);
            ::SetPixel(dc, a.x, a.y, m_colorTable[249]);
            ::SetPixel(dc, b.x, b.y, m_colorTable[249]);
        }
        return;
    }
    if (stitch->IsSelected()) {
        CRectD* box = stitch->GetBoundingBox();
        if (box == NULL)
            box = stitch->ComputeBoundingBox();
        if (box != NULL) {
            CPoint bl = toClient(box->BottomLeft(), NULL), tr = toClient(box->TopRight(), NULL);
            // The colour is given explicitly, so the corner squares look the same for every
            // object; the push also selects the hollow brush that leaves them open.
            PushPen(-2, (int)m_colorTable[245], NULL, -1, -1, -1, 255, -1);
            if (dc != NULL) {
                const POINT corners[4] = {{bl.x, bl.y}, {tr.x, bl.y}, {tr.x, tr.y}, {bl.x, tr.y}};
                for (const POINT& c : corners)
                    ::Rectangle(dc, c.x - 2, c.y - 2, c.x + 3, c.y + 3);
            }
            PopPen(0);
        }
    }
    if (displayOptions() & 0x4) {
        // One temporary point serves for both ends: it is drawn at the first knot, then moved to
        // the last one and drawn in another colour.
        CElePoint point(stitch->GetFirstPoint());
        point.SetKind(0x0002);
        point.SetColor(250);
        DrawPoint(&point);
        point.SetPoint(stitch->GetLastPoint());
        point.SetColor(243);
        DrawPoint(&point);
    }
}

BOOL CDesignDrawer::DrawStitchRange(CStitch* stitch, double start, double span)
{
    if (stitch == NULL || stitch->GetKnotArray() == NULL || !std::isfinite(start) || !std::isfinite(span))
        return FALSE;
    int n = stitch->CPly::GetKnotCount();
    double firstD = std::floor(start + kRangeEps);
    // A range starting before the first knot is refused, not moved to it as in DrawPlyRange.
    if (firstD < 0.0 || firstD >= n)
        return FALSE;
    int first = (int)firstD;
    double countD = std::ceil(span - kRangeEps) + 1.0;
    // At least one knot remains: start 4 and span 0 select knot 4 alone, which makes no line but
    // still gets its dot and square below.
    int count = countD > n - first ? n - first : (countD < 1.0 ? 1 : (int)countD);
    // While the view shows the realistic image, the range is sewn into it instead.
    if (void* realistic = m_pOwnerView != NULL ? m_pOwnerView->GetRealisticImage() : NULL) {
        // The last argument of the range is the index of the last knot, included, hence the minus
        // 1.
        DrawStitchRangeRealistic((RealisticOverlay*)realistic, stitch, first, first + count - 1,
                                 GetColorIndex());
        return TRUE;
    }
    drawPath(stitch, stitch->GetKnotArray(), first, count, NULL);
    HDC dc = hdc();
    // The dots come after the line so that they stay visible on it. They do not depend on the
    // display options here.
    for (int k = first; dc != NULL && k < first + count; k++) {
        CPoint p = toClient(stitch->GetKnotArray()[k], NULL);
        ::SetPixelV(dc, p.x, p.y, m_colorTable[249]);
        if (stitch->GetAttribute(k) & kPointSquare) {
            CElePoint square(stitch->GetKnotArray()[k]);
            square.SetKind(0x0002);
            square.SetColor(240);
            DrawPoint(&square);
        }
    }
    return TRUE;
}
