/*
 * Draws elements as small pictures into an off-screen bitmap and shows such a bitmap in a static
 * control on which a rectangle can be marked by mouse. A drawing call opens a memory DC on the
 * bitmap, clears it, sets the scale from the world extents, walks the elements down to their knots
 * and closes the DC again. The control only reads the finished bitmap and paints its marks on a
 * copy. The current row and the visible area are shared by all the controls, so a click in one
 * affects how the others paint.
 */
#include "interfacetool/stithumb.h"

#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/services/helpers.h"
#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ply.h"
#include "elements/rectd.h"
#include "stitches/stitch.h"

namespace
{
// Groups inside groups (and stitch objects inside their member groups) are drawn this many levels
// deep at most: a deeper or cyclic structure draws no further.
const int kMaxGroupDepth = 8;
} // namespace

// ---- CStiThumbBitmap ----

CStiThumbBitmap::CStiThumbBitmap()
    : m_bFrame(1), m_pDrawDC(NULL), m_nWidth(0), m_nHeight(0), m_background(0xFFFFFF), m_fit(),
      m_hPreviousBitmap(NULL)
{
}

// The result of Create is not reported here. If it failed, m_hObject stays null and the drawing
// calls return without effect.
CStiThumbBitmap::CStiThumbBitmap(int width, int height, COLORREF background) : CStiThumbBitmap()
{
    Create(width, height, background);
}

CStiThumbBitmap::~CStiThumbBitmap()
{
    // The bitmap must leave the DC before it is destroyed, since GDI doesn't delete a bitmap that
    // is still selected.
    endDrawing();
}

BOOL CStiThumbBitmap::Create(int width, int height, COLORREF background)
{
    m_nWidth = width;
    m_nHeight = height;
    m_background = background;
    HDC screen = ::GetDC(NULL);
    // Made from the screen DC because a bitmap compatible with a fresh memory DC would be
    // monochrome.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(NULL, screen);
    return bitmap != NULL && Attach(bitmap);
}

bool CStiThumbBitmap::beginDrawing()
{
    // A non-null m_pDrawDC marks a drawing in progress, so sessions can't nest. Each true result
    // must be paired with endDrawing.
    if (m_hObject == NULL || m_pDrawDC != NULL)
        return false;
    m_pDrawDC = new CDC;
    if (!m_pDrawDC->CreateCompatibleDC(NULL)) {
        delete m_pDrawDC;
        m_pDrawDC = NULL;
        return false;
    }
    HDC dc = m_pDrawDC->m_hDC;
    m_hPreviousBitmap = ::SelectObject(dc, m_hObject);
    HBRUSH fill = ::CreateSolidBrush(m_background);
    RECT all = {0, 0, m_nWidth, m_nHeight};
    ::FillRect(dc, &all, fill);
    ::DeleteObject(fill);
    if (m_bFrame) {
        // Each ring is two lines meeting in a corner. For 100 x 80, black runs along y = 79 and x
        // = 99, light grey along y = 78 and x = 98, dark grey along x = 0 and y = 0. LineTo leaves
        // out its end pixel, and the later dark grey covers the light pixel at (0, 78).
        struct Ring {
            COLORREF colour;
            POINT a, b, c;
        } rings[] = {
            {0x000000, {0, m_nHeight - 1}, {m_nWidth - 1, m_nHeight - 1}, {m_nWidth - 1, 0}},
            {0xC0C0C0, {0, m_nHeight - 2}, {m_nWidth - 2, m_nHeight - 2}, {m_nWidth - 2, 0}},
            {0x808080, {0, m_nHeight - 2}, {0, 0}, {m_nWidth - 1, 0}},
        };
        for (const Ring& ring : rings) {
            HPEN pen = ::CreatePen(PS_SOLID, 1, ring.colour);
            HGDIOBJ old = ::SelectObject(dc, pen);
            ::MoveToEx(dc, ring.a.x, ring.a.y, NULL);
            ::LineTo(dc, ring.b.x, ring.b.y);
            ::LineTo(dc, ring.c.x, ring.c.y);
            ::SelectObject(dc, old);
            ::DeleteObject(pen);
        }
    }
    return true;
}

void CStiThumbBitmap::endDrawing()
{
    // Makes a second call harmless, so the destructor can call this whether or not a drawing is
    // open.
    if (m_pDrawDC == NULL)
        return;
    ::SelectObject(m_pDrawDC->m_hDC, m_hPreviousBitmap);
    // Done after the old bitmap is back in the DC; from here on the thumbnail can be selected by
    // another DC, which OnPaint needs.
    m_hPreviousBitmap = NULL;
    delete m_pDrawDC;
    m_pDrawDC = NULL;
}

void CStiThumbBitmap::fit(const CRectD& world)
{
    m_fit = thumbFitRect(m_nWidth, m_nHeight, world.left, world.top, world.right, world.bottom);
}

void CStiThumbBitmap::DrawObject(CElement* element, CRectD* world)
{
    if (element == NULL)
        return;
    // A group is drawn through its members, starting at depth 1 because the group itself uses up
    // level 0. drawList opens its own session, so this branch must come before beginDrawing.
    if (element->IsKindOf(RUNTIME_CLASS(CEleGroup))) {
        drawList(((CEleGroup*)element)->GetMemberList(), world, 1);
        return;
    }
    if (!beginDrawing())
        return;
    // Given extents win over the element's own box, which lets several thumbnails share one scale.
    // With neither, the picture stays blank inside its frame.
    CRectD* box = world != NULL ? world : element->ComputeBoundingBox();
    if (box != NULL)
        fit(*box);
    HBRUSH fill = ::CreateSolidBrush(m_background);
    RECT inside = {2, 2, m_nWidth - 2, m_nHeight - 2};
    ::FillRect(m_pDrawDC->m_hDC, &inside, fill);
    ::DeleteObject(fill);
    if (box != NULL)
        drawElement(element, 0);
    endDrawing();
}

void CStiThumbBitmap::DrawList(CObList* list, CRectD* world)
{
    drawList(list, world, 0);
}

void CStiThumbBitmap::drawList(CObList* list, CRectD* world, int depth)
{
    // Also clears the earlier picture, so a list without any usable box ends as background and
    // frame.
    if (!beginDrawing())
        return;
    if (world != NULL) {
        fit(*world);
    } else {
        CRectD all;
        bool any = false;
        for (POSITION pos = list != NULL ? list->GetHeadPosition() : NULL; pos != NULL;) {
            CObject* object = list->GetNext(pos);
            if (object == NULL || !object->IsKindOf(RUNTIME_CLASS(CElement)))
                continue;
            CRectD* box = ((CElement*)object)->ComputeBoundingBox();
            if (box == NULL)
                continue;
            if (!any) {
                // The first box replaces the start value instead of being joined to it, so that
                // value can't widen the extents. Normalising works on the copy and leaves the
                // element's own box as it was.
                all = *box;
                all.Normalize();
            } else {
                CRectD copy(*box);
                all.Union(&all, &copy);
            }
            any = true;
        }
        if (!any) {
            endDrawing();
            return;
        }
        fit(all);
    }
    for (POSITION pos = list->GetHeadPosition(); pos != NULL;) {
        CObject* object = list->GetNext(pos);
        if (object != NULL && object->IsKindOf(RUNTIME_CLASS(CElement)))
            drawElement((CElement*)object, depth);
    }
    endDrawing();
}

// Needs an open session and a current m_fit. Containers are followed down to their members, and
// only the leaves reach drawPoints.
void CStiThumbBitmap::drawElement(CElement* element, int depth)
{
    if (depth > kMaxGroupDepth)
        return;
    // Stays null for a plain element. A stitch with a member group is shown by its members in
    // place of its own points, and an empty member list draws nothing.
    CObList* members = NULL;
    if (element->IsKindOf(RUNTIME_CLASS(CEleGroup)))
        members = ((CEleGroup*)element)->GetMemberList();
    else if (element->IsKindOf(RUNTIME_CLASS(CStitch)) && ((CStitch*)element)->GetMemberGroup() != NULL)
        members = ((CStitch*)element)->GetMemberList();
    if (members != NULL) {
        for (POSITION pos = members->GetHeadPosition(); pos != NULL;) {
            CObject* member = members->GetNext(pos);
            if (member != NULL && member->IsKindOf(RUNTIME_CLASS(CElement)))
                drawElement((CElement*)member, depth + 1);
        }
        return;
    }
    drawPoints(element);
}

// Joins the knots in order as an open line: three knots give one MoveToEx and two LineTo calls,
// and a single knot leaves no pixel.
void CStiThumbBitmap::drawPoints(CElement* element)
{
    if (!element->IsKindOf(RUNTIME_CLASS(CPly)))
        return;
    CPointD* knots = ((CPly*)element)->GetKnotArray();
    int count = ((CPly*)element)->GetKnotCount();
    if (knots == NULL || count < 1)
        return;
    HDC dc = m_pDrawDC->m_hDC;
    HPEN pen = ::CreatePen(element->GetPenStyle(), 1, GetObjectColor(element, NULL));
    HGDIOBJ old = ::SelectObject(dc, pen);
    for (int i = 0; i < count; i++) {
        int x, y;
        thumbMapPoint(m_fit, knots[i].x, knots[i].y, &x, &y);
        if (i == 0)
            ::MoveToEx(dc, x, y, NULL);
        else
            ::LineTo(dc, x, y);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// ---- CStiThumbStatic ----

CRect CStiThumbStatic::s_designArea(0, 0, 0, 0);
// Survives a change of row, so the area marked on one thumbnail is offered again on the next one
// clicked.
CRect CStiThumbStatic::s_visibleArea(0, 0, 0, 0);
// Zero means no row chosen yet; OnLButtonDown accepts only rows from 1 up.
int CStiThumbStatic::s_currentRow = 0;

BEGIN_MESSAGE_MAP(CStiThumbStatic, CStatic)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CStiThumbStatic::CStiThumbStatic(int row, CWnd* owner)
    : m_imageRect(0, 0, 0, 0), m_pBitmap(NULL), m_anchor(0, 0), m_cursor(0, 0), m_nRow(row), m_pOwner(owner),
      m_nMarkState(0)
{
}

// Keeps the pointer, so the bitmap must stay alive while it is set here. The size is read once:
// after the bitmap is created anew with another size, call this again. It doesn't repaint the
// control.
void CStiThumbStatic::SetBitmap(CStiThumbBitmap* bitmap)
{
    m_pBitmap = bitmap;
    if (bitmap != NULL)
        m_imageRect.SetRect(0, 0, bitmap->m_nWidth, bitmap->m_nHeight);
    else
        m_imageRect.SetRectEmpty();
}

namespace
{
// The rectangle normalised and kept inside the design area.
CRect keptInside(CRect v, const CRect& t)
{
    // Marking may run up or left, so the corners are put in order first. Size is limited before
    // position: in an area of 0 to 100, a span of 50 to 200 is cut to 50 to 150 and then shifted
    // to 0 to 100.
    v.NormalizeRect();
    if (v.Width() > t.Width())
        v.right = v.left + t.Width();
    if (v.Height() > t.Height())
        v.bottom = v.top + t.Height();
    if (v.right > t.right)
        v.OffsetRect(-(v.right - t.right), 0);
    if (v.bottom > t.bottom)
        v.OffsetRect(0, -(v.bottom - t.bottom));
    return v;
}

// Drawn as lines because Rectangle would fill the inside and hide the picture. Equal corners leave
// no pixel.
void drawSides(HDC dc, const RECT& r)
{
    ::MoveToEx(dc, r.left, r.top, NULL);
    ::LineTo(dc, r.right, r.top);
    ::LineTo(dc, r.right, r.bottom);
    ::LineTo(dc, r.left, r.bottom);
    ::LineTo(dc, r.left, r.top);
}
} // namespace

void CStiThumbStatic::OnPaint()
{
    PAINTSTRUCT paint;
    // BeginPaint needs its EndPaint on the early return too; it marks the window as painted,
    // without which WM_PAINT would keep coming.
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (m_pBitmap == NULL || m_pBitmap->m_hObject == NULL) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        ::PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
        ::EndPaint(m_hWnd, &paint);
        return;
    }
    int width = m_imageRect.Width(), height = m_imageRect.Height();
    HDC source = ::CreateCompatibleDC(dc);
    HDC work = ::CreateCompatibleDC(dc);
    // Made from the window DC, since work still holds its monochrome start bitmap. The marks go
    // onto this copy, so the thumbnail stays unmarked and the window gets the result in one step.
    HBITMAP copy = ::CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ oldSource = ::SelectObject(source, m_pBitmap->m_hObject);
    HGDIOBJ oldWork = ::SelectObject(work, copy);
    ::BitBlt(work, 0, 0, width, height, source, 0, 0, SRCCOPY);
    if (m_nRow == s_currentRow) {
        HPEN pen = ::CreatePen(PS_DOT, 1, 0x0000FF);
        HGDIOBJ oldPen = ::SelectObject(work, pen);
        // Both corners are equal outside a running mark, so then only the visible area shows.
        RECT marked = {m_anchor.x, m_anchor.y, m_cursor.x, m_cursor.y};
        drawSides(work, marked);
        drawSides(work, s_visibleArea);
        ::SelectObject(work, oldPen);
        ::DeleteObject(pen);
    }
    ::BitBlt(dc, 0, 0, width, height, work, 0, 0, SRCCOPY);
    ::SelectObject(source, oldSource);
    ::SelectObject(work, oldWork);
    ::DeleteObject(copy);
    ::DeleteDC(source);
    ::DeleteDC(work);
    ::EndPaint(m_hWnd, &paint);
}

void CStiThumbStatic::OnLButtonDown(UINT, CPoint point)
{
    if (m_nRow <= 0) {
        Default();
        return;
    }
    // Clicking another row starts over at state 0, which also drops a mark left half finished
    // there earlier.
    if (m_nRow != s_currentRow) {
        s_currentRow = m_nRow;
        m_nMarkState = 0;
    }
    // The first click on a row only shows the visible area, the next sets a corner, and the one
    // after sets the opposite corner; then the last two alternate. Clicks at (40, 30) and (10, 50)
    // give the area (10, 30) to (40, 50) if the design area contains it.
    switch (m_nMarkState) {
    case 0:
        // An empty area, as at the start or after two clicks on one spot, stands for the whole
        // design area.
        s_visibleArea = s_visibleArea.IsRectEmpty() ? s_designArea : keptInside(s_visibleArea, s_designArea);
        m_anchor = m_cursor = CPoint(0, 0);
        m_nMarkState = 1;
        break;
    case 1:
        m_anchor = m_cursor = point;
        m_nMarkState = 2;
        break;
    default:
        m_cursor = point;
        s_visibleArea = keptInside(CRect(m_anchor, m_cursor), s_designArea);
        m_anchor = m_cursor = CPoint(0, 0);
        m_nMarkState = 1;
        break;
    }
    Invalidate(TRUE);
    // Sent last because SendMessage returns only after the owner has handled it, and the owner can
    // then read the new area and row. Points are hidden while the second corner is awaited and
    // shown otherwise.
    if (m_pOwner != NULL)
        m_pOwner->SendMessage(m_nMarkState == 1 ? kMsgThumbShowPoints : kMsgThumbHidePoints, 0, 0);
    Default();
}

void CStiThumbStatic::OnMouseMove(UINT, CPoint point)
{
    if (m_nRow > 0) {
        if (m_nMarkState == 2)
            m_cursor = point;
        // Repaints in every state, so a control that is no longer the current row loses its marks
        // once the mouse moves over it.
        Invalidate(TRUE);
    }
    Default();
}
