/*
 * Runs the floating window in which the entry and exit of one stitch object are moved by hand. A
 * row arrives as a message, passes through the frame to the canvas and ends in showRow, which
 * loads the marks and the neighbouring points; SetDesign has to come before that. Mouse positions
 * become scrolled pixels by adding the scroll position, and design coordinates through m_view.
 * m_nDrag decides what the next click means. Zooming, scrolling and resizing lead to
 * updateVisibleArea, which stores V in the thumbnail's static rectangle and notifies the owner
 * view.
 */
#include "stitchtool/stieditpoint.h"

#include "Zuvo/docview/zuvoview.h"
#include "Zuvo/res/resource.h"
#include "Zuvo/services/helpers.h"
#include "Zuvo/services/stringload.h"
#include "elements/dudlist.h"
#include "elements/elepoint.h"
#include "elements/rectd.h"
#include "elements/stitypes.h"
#include "interfacetool/stithumb.h"
#include "stitches/stitch.h"
#include "stitchtool/stieditview.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Carries a StiEditRow pointer in wParam. The frame passes it on to the canvas before showing
// itself, so the new row is loaded by the time the window appears.
const UINT kShowRow = 1335;
const UINT kStatusPaneId = 0xE801;
const UINT kPositionText = 18067;
// A COLORREF keeps red in its lowest byte, so 0x0000FF is red here and not blue.
const COLORREF kEntryColor = 0x00FF00;
const COLORREF kExitColor = 0x0000FF;
const COLORREF kLinkColor = 0xC6C3C6;
const int kKnotPaletteEntry = 249;

// The view arithmetic works on PixRect while the thumbnail's shared areas are CRect; these two
// helpers convert at that border.
PixRect toPix(const CRect& r)
{
    return PixRect{r.left, r.top, r.right, r.bottom};
}

CRect toRect(const PixRect& r)
{
    return CRect(r.left, r.top, r.right, r.bottom);
}

} // namespace

// CanvasMessage sees each message first. When it returns false the default procedure still runs,
// even if the frame has already acted on the message, and result is left unused.
LRESULT CStiEditPointCanvas::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (m_pFrame != nullptr && m_pFrame->CanvasMessage(message, wParam, lParam, &result))
        return result;
    return CWnd::WindowProc(message, wParam, lParam);
}

CStiEditPointFrame::CStiEditPointFrame(CViewStiEdit* owner, CDudList* stitches)
    : m_pOwner(owner), m_pRow(nullptr), m_pStitches(stitches), m_pFrame(nullptr), m_view(pointViewMake(0, 0)),
      m_bExtentKnown(false), m_nDrag(0), m_entryDrag(0, 0), m_exitDrag(0, 0), m_zoomRect{0, 0, 0, 0}
{
    // The link must be set before CreateEx: WM_CREATE arrives during that call and creates the
    // canvas, whose first messages already look for the frame.
    m_canvas.m_pFrame = this;
    LPCSTR cls = AfxRegisterWndClass(0);
    CreateEx(0, cls, "", WS_POPUP | WS_OVERLAPPEDWINDOW, 10, 10, 10, 10,
             owner != nullptr ? owner->m_hWnd : NULL, NULL);
    // The window starts at 10 by 10 and gets its real place here; the size change sends WM_SIZE,
    // which lays out the status bar and the canvas.
    if (m_hWnd != NULL)
        ::SetWindowPos(m_hWnd, NULL, 200, 60, 300, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// The window is destroyed while the canvas, the status bar and this class's WindowProc still
// exist, because destruction sends further messages to them.
CStiEditPointFrame::~CStiEditPointFrame()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

// Resetting m_bExtentKnown makes the next showRow start at zoom 1 with the scroll bars at 0
// instead of zooming to the stored visible area. The frame rectangle is kept as a pointer, so it
// must outlive its use here.
void CStiEditPointFrame::SetDesign(double width, double height, CRectD* frame, CPointD start, CPointD end)
{
    m_view = pointViewMake(width, height);
    m_bExtentKnown = false;
    m_pFrame = frame;
    m_start = start;
    m_end = end;
}

// Stores the pointer without reloading the marks or repainting. The view passes null before it
// deletes its rows, so that no freed row stays behind here.
void CStiEditPointFrame::SetCurrentRow(StiEditRow* row)
{
    m_pRow = row;
}

void CStiEditPointFrame::InvalidateCanvas()
{
    if (m_canvas.m_hWnd != NULL)
        m_canvas.Invalidate(TRUE);
}

LRESULT CStiEditPointFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base class handles creation first, and its -1 is passed on so that window creation
        // fails.
        LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        if (r == -1)
            return -1;
        static const UINT panes[] = {0};
        if (m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
                               kStatusPaneId) &&
            m_statusBar.SetIndicators(panes, 1)) {
            m_statusBar.SetPaneInfo(0, 0, SBPS_STRETCH, 0);
            char text[100] = "";
            LoadStringBuf(kPositionText, text, sizeof text);
            m_statusBar.SetPaneText(0, text);
        }
        // The canvas is created without a size; the WM_SIZE that follows gives it one.
        m_canvas.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0,
                          0, 0, 0, m_hWnd, NULL);
        return r;
    }
    case WM_SIZE: {
        int w = LOWORD(lParam), h = HIWORD(lParam);
        // The status bar is as high as a vertical scroll bar is wide, and the canvas takes the
        // rest. With a client height of 300 and a bar of 17 the canvas gets 283; a window lower
        // than the bar gives it 0.
        int bar = ::GetSystemMetrics(SM_CXVSCROLL);
        if (m_statusBar.m_hWnd != NULL)
            m_statusBar.MoveWindow(0, h - bar, w, bar);
        if (m_canvas.m_hWnd != NULL)
            m_canvas.MoveWindow(0, 0, w, std::max(h - bar, 0));
        return 0;
    }
    case WM_GETMINMAXINFO: {
        MINMAXINFO* info = (MINMAXINFO*)lParam;
        info->ptMinTrackSize.x = 260;
        info->ptMinTrackSize.y = 260;
        return 0;
    }
    case WM_SETCURSOR:
        // The window class was registered without a cursor, so the arrow is set here. Requests
        // that come up from the child windows carry another handle and go to the default
        // procedure.
        if ((HWND)wParam == m_hWnd) {
            ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
            return TRUE;
        }
        break;
    // Closing only hides the window. The owner view holds the object and deletes it, and a later
    // row message shows the same window again.
    case WM_CLOSE:
        ShowWindow(SW_HIDE);
        return 0;
    // The class has no background brush either, so the area not covered by the children is painted
    // white here.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        ::PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case kShowRow:
        if (m_canvas.m_hWnd != NULL)
            m_canvas.SendMessage(kShowRow, wParam, lParam);
        ShowWindow(SW_SHOW);
        return 0;
    // Passed on unchanged to the view, which repaints the thumbnail of the current row.
    case kMsgStiEditVisibleArea:
        if (m_pOwner != nullptr && m_pOwner->m_hWnd != NULL)
            m_pOwner->SendMessage(kMsgStiEditVisibleArea, wParam, lParam);
        return 0;
    case kMsgStiEditPointMoved: {
        // The pointer refers to a local variable of CanvasMouseMove, so this message must be sent
        // and not posted. A point at 12.3, 4.5 gives the label followed by "[12.30, 4.50]".
        const CPointD* p = (const CPointD*)lParam;
        if (p != nullptr && m_statusBar.m_hWnd != NULL) {
            char label[100] = "";
            LoadStringBuf(kPositionText, label, sizeof label);
            char text[sizeof label + 64];
            snprintf(text, sizeof text, "%s [%.2f, %.2f]", label, p->x, p->y);
            m_statusBar.SetPaneText(0, text);
            m_statusBar.UpdateWindow();
        }
        return 0;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Gives 0 by 0 as long as the canvas has no window, so callers must cope with an empty client
// area.
void CStiEditPointFrame::canvasClient(int* w, int* h)
{
    RECT r = {0, 0, 0, 0};
    if (m_canvas.m_hWnd != NULL)
        ::GetClientRect(m_canvas.m_hWnd, &r);
    *w = r.right;
    *h = r.bottom;
}

// The scroll bars themselves are the storage for the position; there is no member to keep in step.
// A missing window or a failed query counts as 0.
CPoint CStiEditPointFrame::ScrollPosition()
{
    if (m_canvas.m_hWnd == NULL)
        return CPoint(0, 0);
    SCROLLINFO si = {sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    int x = ::GetScrollInfo(m_canvas.m_hWnd, SB_HORZ, &si) ? si.nPos : 0;
    si.nPos = 0;
    int y = ::GetScrollInfo(m_canvas.m_hWnd, SB_VERT, &si) ? si.nPos : 0;
    return CPoint(x, y);
}

// Gives scrolled pixels, measured from the corner of the whole zoomed picture. Subtract
// ScrollPosition to get a client position.
CPoint CStiEditPointFrame::mapped(CPointD p)
{
    int x, y;
    pointViewToPixels(m_view, p.x, p.y, &x, &y);
    return CPoint(x, y);
}

void CStiEditPointFrame::setScrollBars(bool keepPositions)
{
    if (m_canvas.m_hWnd == NULL)
        return;
    int cw, ch;
    canvasClient(&cw, &ch);
    // The old positions have to be read before SetScrollInfo replaces them.
    CPoint pos = keepPositions ? ScrollPosition() : CPoint(0, 0);
    // The range ends one below the extent because Windows counts it inclusively: an extent of 1000
    // with a client width of 280 gives the range 0 to 999 and a largest position of 720.
    SCROLLINFO si = {sizeof si, SIF_ALL, 0, m_view.scrollX - 1, (UINT)std::max(cw, 0), pos.x, 0};
    ::SetScrollInfo(m_canvas.m_hWnd, SB_HORZ, &si, TRUE);
    si = SCROLLINFO{sizeof si, SIF_ALL, 0, m_view.scrollY - 1, (UINT)std::max(ch, 0), pos.y, 0};
    ::SetScrollInfo(m_canvas.m_hWnd, SB_VERT, &si, TRUE);
}

// Drops an unfinished drag or zoom rectangle, then loads the marks from the row. A null row leaves
// it at that, and the marks keep their last values.
void CStiEditPointFrame::showRow(StiEditRow* row)
{
    m_pRow = row;
    m_nDrag = 0;
    m_zoomRect = PixRect{0, 0, 0, 0};
    if (row == nullptr)
        return;
    // The neighbours: the exit of the object before and the entry of the one after, or the
    // design's start and end markers at the ends of the list.
    POSITION pos = m_pStitches != nullptr ? m_pStitches->Find(row->object) : NULL;
    if (pos != NULL) {
        // GetPrev and GetNext move the position they are given, so two copies of it are needed.
        // Each becomes NULL at its end of the list, which selects the design marker instead.
        POSITION before = pos, after = pos;
        m_pStitches->GetPrev(before);
        m_pStitches->GetNext(after);
        CStitch* prev = before != NULL ? dynamic_cast<CStitch*>(m_pStitches->GetAt(before)) : nullptr;
        CStitch* next = after != NULL ? dynamic_cast<CStitch*>(m_pStitches->GetAt(after)) : nullptr;
        m_prevExit = prev != nullptr ? prev->Exit().GetPoint() : m_start;
        m_nextEntry = next != nullptr ? next->Entry().GetPoint() : m_end;
    }
    // A pending copy wins over the object, so a mark that was moved but not yet applied shows its
    // new place when the row is opened again.
    CStitch* shown = row->pending != nullptr ? row->pending : row->object;
    if (shown != nullptr) {
        m_entry = shown->Entry().GetPoint();
        m_exit = shown->Exit().GetPoint();
    }
    // On the first row after SetDesign there is no earlier view to restore. Later rows zoom to the
    // visible area, so the window keeps showing the same part of the design.
    if (!m_bExtentKnown) {
        m_bExtentKnown = true;
        pointViewSetZoom(&m_view, 1.0);
        setScrollBars(false);
        return;
    }
    PixRect t = toPix(CStiThumbStatic::s_designArea);
    PixRect v = toPix(CStiThumbStatic::s_visibleArea);
    ZoomTo(pointRectFromVisible(m_view, v, t));
    updateVisibleArea();
}

// The rectangle is in scrolled pixels of the current zoom, so the new zoom and positions are
// computed before m_view changes.
void CStiEditPointFrame::ZoomTo(PixRect r)
{
    int cw, ch;
    canvasClient(&cw, &ch);
    PointZoom z = pointZoomTo(m_view, r, cw, ch);
    if (z.changed) {
        pointViewSetZoom(&m_view, z.zoom);
        // The ranges for the new zoom must be set before the positions, because Windows limits a
        // position to the range in force.
        setScrollBars(false);
        if (m_canvas.m_hWnd != NULL) {
            ::SetScrollPos(m_canvas.m_hWnd, SB_HORZ, z.posX, TRUE);
            ::SetScrollPos(m_canvas.m_hWnd, SB_VERT, z.posY, TRUE);
        }
    }
    if (m_canvas.m_hWnd != NULL)
        m_canvas.Invalidate(FALSE);
}

// Turns scroll position and client size into the rectangle V of the thumbnail. It must run after
// the scroll bars have their final positions, since it reads them back.
void CStiEditPointFrame::updateVisibleArea()
{
    if (m_view.scrollX <= 0 || m_view.scrollY <= 0)
        return;
    int cw, ch;
    canvasClient(&cw, &ch);
    CPoint pos = ScrollPosition();
    PixRect v = pointVisibleArea(m_view, toPix(CStiThumbStatic::s_designArea), pos.x, pos.y, cw, ch);
    CStiThumbStatic::s_visibleArea = toRect(v);
    // Goes to this window's own WindowProc, which forwards it to the owner.
    if (m_hWnd != NULL)
        SendMessage(kMsgStiEditVisibleArea);
}

void CStiEditPointFrame::CanvasLButtonDown(CPoint client)
{
    CPoint pos = ScrollPosition();
    CPoint p(client.x + pos.x, client.y + pos.y);
    CPointD d;
    pointViewToDesign(m_view, p.x, p.y, &d.x, &d.y);
    // A click outside the design changes nothing, so a mark that was picked up stays picked up.
    if (!pointViewInDesign(m_view, d.x, d.y))
        return;
    switch (m_nDrag) {
    case 0: {
        CPoint entry = mapped(m_entry), exit = mapped(m_exit);
        // The entry is tested first and therefore wins where the two marks overlap.
        if (pointMarkHit(p.x, p.y, entry.x, entry.y))
            m_nDrag = 1;
        else if (pointMarkHit(p.x, p.y, exit.x, exit.y))
            m_nDrag = 2;
        else {
            m_nDrag = 3;
            // The rectangle starts empty at the click and is kept in scrolled pixels, unlike the
            // two drag positions, which are client pixels.
            m_zoomRect = PixRect{p.x, p.y, p.x, p.y};
        }
        break;
    }
    case 1:
    case 2: {
        bool entry = m_nDrag == 1;
        (entry ? m_entry : m_exit) = d;
        m_nDrag = 0;
        if (m_pRow != nullptr && m_pRow->object != nullptr) {
            // The first move makes a copy and later moves change that same copy, so the object in
            // the list stays untouched. The row owns the copy, and the view deletes it with the
            // row.
            if (m_pRow->pending == nullptr)
                m_pRow->pending = dynamic_cast<CStitch*>(m_pRow->object->Clone(nullptr));
            if (m_pRow->pending != nullptr) {
                (entry ? m_pRow->pending->Entry() : m_pRow->pending->Exit()).SetPoint(d);
                // The change mark matters as much as the copy: the view's shownObject returns the
                // pending copy only when the row is marked as changed.
                m_pRow->change = kStiChangedValues;
            }
        }
        m_canvas.Invalidate(FALSE);
        break;
    }
    default:
        m_zoomRect.right = p.x;
        m_zoomRect.bottom = p.y;
        // The second corner completes the rectangle in pixels of the old zoom, so it is used
        // before it is cleared, and V is derived once the zoom is done.
        ZoomTo(m_zoomRect);
        updateVisibleArea();
        m_nDrag = 0;
        m_zoomRect = PixRect{0, 0, 0, 0};
        break;
    }
}

void CStiEditPointFrame::CanvasMouseMove(CPoint client)
{
    CPoint pos = ScrollPosition();
    if (m_nDrag == 1)
        m_entryDrag = client;
    else if (m_nDrag == 2)
        m_exitDrag = client;
    else if (m_nDrag == 3) {
        m_zoomRect.right = client.x + pos.x;
        m_zoomRect.bottom = client.y + pos.y;
    }
    if (m_nDrag != 0)
        m_canvas.Invalidate(FALSE);
    // The position is reported for each move, whether or not something is being dragged.
    CPointD d;
    pointViewToDesign(m_view, client.x + pos.x, client.y + pos.y, &d.x, &d.y);
    if (m_hWnd != NULL)
        SendMessage(kMsgStiEditPointMoved, 0, (LPARAM)&d);
}

// Cancels the current pick or rectangle. m_entry and m_exit change only when a mark is put down,
// so the mark returns to its old place.
void CStiEditPointFrame::CanvasRButtonDown()
{
    if (m_nDrag == 3)
        m_zoomRect = PixRect{0, 0, 0, 0};
    m_nDrag = 0;
    m_canvas.Invalidate(FALSE);
}

void CStiEditPointFrame::CanvasScroll(int bar, int code, int thumb)
{
    if (m_canvas.m_hWnd == NULL)
        return;
    // While the bar is being moved only its position changes; the picture and V follow once, when
    // scrolling ends.
    if (code == SB_ENDSCROLL) {
        m_canvas.Invalidate(TRUE);
        updateVisibleArea();
        return;
    }
    int cw, ch;
    canvasClient(&cw, &ch);
    bool across = bar == SB_HORZ;
    int pos = across ? ScrollPosition().x : ScrollPosition().y;
    int next =
        pointScrollPosition(code, pos, thumb, across ? cw : ch, across ? m_view.scrollX : m_view.scrollY);
    ::SetScrollPos(m_canvas.m_hWnd, bar, next, TRUE);
}

// Returns true when it has set the pointing cursor: while a mark is carried, or when the idle
// mouse is over one. Otherwise the default procedure chooses.
bool CStiEditPointFrame::onCanvasSetCursor()
{
    bool pick = m_nDrag == 1 || m_nDrag == 2;
    if (m_nDrag == 0) {
        POINT cursor;
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_canvas.m_hWnd, &cursor);
        CPoint pos = ScrollPosition();
        CPoint entry = mapped(m_entry), exit = mapped(m_exit);
        int x = cursor.x + pos.x, y = cursor.y + pos.y;
        pick = pointMarkHit(x, y, entry.x, entry.y) || pointMarkHit(x, y, exit.x, exit.y);
    }
    if (!pick)
        return false;
    HCURSOR cursor = AfxGetApp() != nullptr ? AfxGetApp()->LoadCursor(IDC_CURSOR_POINT) : NULL;
    ::SetCursor(cursor != NULL ? cursor : ::LoadCursor(NULL, IDC_CROSS));
    return true;
}

// Draws into a memory bitmap and copies it to the window in one step, which together with the
// suppressed background erase avoids flicker.
void CStiEditPointFrame::paintCanvas()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_canvas.m_hWnd, &ps);
    int cw, ch;
    canvasClient(&cw, &ch);
    HDC mem = ::CreateCompatibleDC(dc);
    // At least one pixel each way, so that an empty client area still asks for a valid size.
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max(cw, 1), std::max(ch, 1));
    HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);
    ::PatBlt(mem, 0, 0, cw, ch, WHITENESS);
    CPoint pos = ScrollPosition();
    auto toClient = [&](CPointD p) {
        CPoint m = mapped(p);
        return CPoint(m.x - pos.x, m.y - pos.y);
    };
    if (m_pFrame != nullptr) {
        CPoint a = toClient(CPointD(m_pFrame->left, m_pFrame->top));
        CPoint b = toClient(CPointD(m_pFrame->right, m_pFrame->bottom));
        ::Rectangle(mem, a.x, a.y, b.x, b.y);
    }
    if (m_pRow != nullptr && m_pRow->object != nullptr) {
        uint32_t* palette = palGetImagePalette();
        COLORREF knotColour = palette != nullptr ? (COLORREF)palette[kKnotPaletteEntry] : 0;
        std::vector<CElement*> parts;
        // An object with members is drawn member by member, each in its own colour; one without
        // members is drawn as itself. Entries that are not a CElement become null and are skipped
        // below.
        CDudList* members = m_pRow->object->GetMemberList();
        if (members != nullptr) {
            for (POSITION p = members->GetHeadPosition(); p != NULL;)
                parts.push_back(dynamic_cast<CElement*>(members->GetNext(p)));
        } else
            parts.push_back(m_pRow->object);
        // Kept across the parts: the first knot of a later part is joined to the last knot of the
        // part before it, in the later part's colour.
        bool first = true;
        for (CElement* part : parts) {
            if (part == nullptr)
                continue;
            int count = 0;
            CPointD* knots = part->GetKnots(&count);
            if (knots == nullptr || count < 1)
                continue;
            HPEN pen = ::CreatePen(PS_SOLID, 1, GetObjectColor(part, nullptr));
            HGDIOBJ oldPen = ::SelectObject(mem, pen);
            for (int i = 0; i < count; i++) {
                CPoint k = toClient(knots[i]);
                if (first)
                    ::MoveToEx(mem, k.x, k.y, NULL);
                else
                    ::LineTo(mem, k.x, k.y);
                first = false;
            }
            ::SelectObject(mem, oldPen);
            ::DeleteObject(pen);
            // The knots are set after this part's lines, which would otherwise cover them.
            for (int i = 0; i < count; i++) {
                CPoint k = toClient(knots[i]);
                ::SetPixelV(mem, k.x, k.y, knotColour);
            }
        }
    }
    HPEN dotted = ::CreatePen(PS_DOT, 1, kLinkColor);
    // Takes the mark in client pixels but the linked point in design coordinates. Ellipse leaves
    // out its right and bottom edge, so a mark at 100 covers 98 to 102, five pixels.
    auto mark = [&](CPoint at, COLORREF fill, CPointD from) {
        HBRUSH brush = ::CreateSolidBrush(fill);
        HGDIOBJ oldBrush = ::SelectObject(mem, brush);
        ::Ellipse(mem, at.x - 2, at.y - 2, at.x + 3, at.y + 3);
        ::SelectObject(mem, oldBrush);
        ::DeleteObject(brush);
        HGDIOBJ oldPen = ::SelectObject(mem, dotted);
        CPoint f = toClient(from);
        ::MoveToEx(mem, f.x, f.y, NULL);
        ::LineTo(mem, at.x, at.y);
        ::SelectObject(mem, oldPen);
    };
    // A carried mark follows the mouse position, which is already in client pixels; a resting one
    // is mapped from the design.
    mark(m_nDrag == 1 ? m_entryDrag : toClient(m_entry), kEntryColor, m_prevExit);
    mark(m_nDrag == 2 ? m_exitDrag : toClient(m_exit), kExitColor, m_nextEntry);
    ::DeleteObject(dotted);
    if (m_nDrag == 3) {
        HPEN red = ::CreatePen(PS_DOT, 1, 0x0000FF);
        HGDIOBJ oldPen = ::SelectObject(mem, red);
        PixRect r = m_zoomRect;
        // The second corner may lie on either side of the first, so the edges are sorted. Corners
        // at 400 and 250 with a scroll position of 100 give 150 and 300.
        int l = std::min(r.left, r.right) - pos.x, rr = std::max(r.left, r.right) - pos.x;
        int t = std::min(r.top, r.bottom) - pos.y, b = std::max(r.top, r.bottom) - pos.y;
        POINT sides[5] = {{l, t}, {rr, t}, {rr, b}, {l, b}, {l, t}};
        ::Polyline(mem, sides, 5);
        ::SelectObject(mem, oldPen);
        ::DeleteObject(red);
    }
    ::BitBlt(dc, 0, 0, cw, ch, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::EndPaint(m_canvas.m_hWnd, &ps);
}

bool CStiEditPointFrame::CanvasMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (message) {
    case kShowRow:
        showRow((StiEditRow*)wParam);
        return false;
    // Claims the erase as done, because paintCanvas covers the whole client area.
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_PAINT:
        paintCanvas();
        *result = 0;
        return true;
    case WM_LBUTTONDOWN:
        // The casts to short keep the sign, since a mouse position can be negative relative to the
        // window.
        CanvasLButtonDown(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        return false;
    case WM_MOUSEMOVE:
        CanvasMouseMove(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
        return false;
    case WM_RBUTTONDOWN:
        CanvasRButtonDown();
        return false;
    case WM_SETCURSOR:
        if ((HWND)wParam == m_canvas.m_hWnd && onCanvasSetCursor()) {
            *result = 1;
            return true;
        }
        return false;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
        // The 32-bit thumb position, not the message's 16-bit word.
        SCROLLINFO si = {sizeof si, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
        int thumb = ::GetScrollInfo(m_canvas.m_hWnd, bar, &si) ? si.nTrackPos : HIWORD(wParam);
        CanvasScroll(bar, LOWORD(wParam), thumb);
        *result = 0;
        return true;
    }
    case WM_SIZE:
        // Before the first row is shown there is no zoom to fit, and showRow sets the bars up
        // itself. Afterwards the page sizes follow the new client area and the positions are kept.
        if (m_bExtentKnown) {
            setScrollBars(true);
            m_canvas.Invalidate(FALSE);
            updateVisibleArea();
        }
        return false;
    default:
        return false;
    }
}
