// The canvas: its layers, the mapping between millimetres and pixels, the drawing of both layers,
// the zoom commands and the scroll range it reports to its frame.
#include "editors/pattern/pateditwnd.h"

#include <cmath>
#include <cstring>
#include <functional>

#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/helpers.h"
#include "editors/pattern/pateditcmd.h"
#include "editors/pattern/pateditcmddraw.h"
#include "editors/pattern/pateditcmdselect.h"
#include "editors/pattern/patgdidevice.h"
#include "editors/pattern/pathandles.h"
#include "elements/stitypes.h"
#include "engine/records/path.h"
#include "ornaments/patelements.h"
#include "output/dibutil.h"
#include "platform/mfc/winapp.h"

// Turns the pattern into pixels in two passes over memory bitmaps. DrawBackground paints rows,
// frame, elements and needles into the first; DrawWork copies that into the second, adds the
// passing marks and has the window repaint from it. OnSize must have built both bitmaps before
// anything can be drawn. Zoom and scroll live in the pattern, and the mapping methods read them
// afresh on each call, so a change there takes effect at once. Zoom changes end in applyScroll,
// which redraws both layers and then reports the scroll range to the frame.
IMPLEMENT_DYNCREATE(CPatEditDesignWnd, CWnd)

UINT g_patNeedleFormat = 0;
UINT g_patElementFormat = 0;

namespace
{
// These five colours have entries of their own in the table OnSize gives the 8-bit layers. A new
// mark colour needs an entry there too, or GDI has to approximate it.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kViolet = RGB(128, 0, 255);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kCyan = RGB(0, 255, 255);

COLORREF faceColour()
{
    return GetSysColor(COLOR_BTNFACE);
}

// The image palette's entry (red in the low byte) as a colour reference.
COLORREF paletteColour(int index)
{
    uint32_t v = palGetImagePalette()[index];
    return RGB(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

void fillRect(HDC dc, COLORREF colour, int left, int top, int right, int bottom)
{
    // The right and bottom edges are exclusive, as FillRect takes them: a call with x - 2 and x +
    // 3 paints five pixels centred on x.
    RECT r = {left, top, right, bottom};
    patFillRect(dc, colour, r);
}

// A line between two design points with the pen the DC holds.
void designLine(HDC dc, const CPatEditDesignWnd* w, double x0, double y0, double x1, double y1)
{
    CPoint a = w->DesignToDevice(x0, y0), b = w->DesignToDevice(x1, y1);
    MoveToEx(dc, a.x, a.y, NULL);
    LineTo(dc, b.x, b.y);
}

// The number of row lines drawn: while d = height - i x spacing stays above half a spacing, and
// never more than a stored pattern can hold.
int rowLineCount(const PatEditPattern* p)
{
    // The negated test also turns away a NaN spacing. With a spacing of zero the loop would never
    // approach its limit and would run to the cap.
    if (!(p->m_dSpacing > 0) || !std::isfinite(p->m_dHeight))
        return 0;
    int n = 0;
    // With height 10 and spacing 0.25, n = 39 leaves 0.25, above 0.125, and n = 40 leaves 0, so 40
    // lines are drawn. A height of 10.2 leaves 0.2 at n = 40 and gives 41.
    while (n <= 32767 && p->m_dHeight - n * p->m_dSpacing > p->m_dSpacing / 2)
        n++;
    return n;
}
} // namespace

void patFillRect(HDC dc, COLORREF colour, const RECT& rect)
{
    // FillRect takes the brush as an argument, so it is never selected into the DC and can be
    // deleted right away.
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void patDrawCrossHair(HDC dc, CPoint c, int cw, int ch)
{
    COLORREF colour = 0;
    const int style = optGetCursorStyle(&colour);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    auto line = [dc](int x0, int y0, int x1, int y1) {
        MoveToEx(dc, x0, y0, NULL);
        LineTo(dc, x1, y1);
    };
    // A style other than 0, 1 or 2 draws nothing. The client size matters only to style 0, whose
    // lines cross the whole window.
    if (style == 0) {
        line(0, c.y, cw, c.y);
        line(c.x, 0, c.x, ch);
    } else if (style == 1) {
        line(c.x - 20, c.y, c.x + 20, c.y);
        line(c.x, c.y - 20, c.x, c.y + 20);
    } else if (style == 2) {
        line(c.x - 20, c.y - 20, c.x + 20, c.y + 20);
        line(c.x - 20, c.y + 20, c.x + 20, c.y - 20);
    }
    // The old pen goes back first because GDI does not free a pen that is still selected into a
    // DC.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void patPaintBitmap(HWND window, HBITMAP bitmap, int width, int height)
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(window, &ps);
    // BeginPaint and EndPaint run even without a bitmap. They validate the window's update region;
    // otherwise Windows would keep sending WM_PAINT.
    if (bitmap != NULL) {
        HDC mem = CreateCompatibleDC(dc);
        // A bitmap can be selected into only one DC at a time. If another DC holds this one,
        // SelectObject fails and the copy reads the memory DC's own 1 x 1 bitmap.
        HGDIOBJ old = SelectObject(mem, bitmap);
        BitBlt(dc, 0, 0, width, height, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    ::EndPaint(window, &ps);
}

void patBlitBitmap(HDC target, HBITMAP source, int width, int height)
{
    // The memory DC is made compatible with the screen, not with the target. The source must not
    // be selected into another DC here either.
    HDC mem = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(mem, source);
    BitBlt(target, 0, 0, width, height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void patOutlineRect(HDC dc, int style, COLORREF colour, int left, int top, int right, int bottom)
{
    HPEN pen = CreatePen(style, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The null brush leaves the inside of the rectangle as it was. Rectangle excludes the right
    // and bottom coordinates, so the last outline column is right - 1.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void patDrawArrowTick(HDC dc, int orientation, CPoint end, CPoint c)
{
    POINT pts[3];
    // The tip is at end, and the two tails lie one pixel either side of c. Orientation 0 spreads
    // them vertically, for a stroke that runs horizontally there; another value spreads them
    // horizontally. With c = (10, 10), orientation 0 gives tails at (10, 9) and (10, 11).
    if (orientation == 0) {
        pts[0] = {c.x, c.y - 1};
        pts[2] = {c.x, c.y + 1};
    } else {
        pts[0] = {c.x - 1, c.y};
        pts[2] = {c.x + 1, c.y};
    }
    pts[1] = {end.x, end.y};
    Polyline(dc, pts, 3);
}

int patCopyBitmapBits(HBITMAP target, HBITMAP source)
{
    DIBSECTION t, s;
    // GetObject fills a whole DIBSECTION only for a DIB section. For a device-dependent bitmap it
    // returns a smaller size, so such a bitmap is refused here.
    if (target == NULL || source == NULL || GetObjectA(target, sizeof t, &t) != sizeof t ||
        GetObjectA(source, sizeof s, &s) != sizeof s)
        return -1;
    if (t.dsBm.bmBitsPixel != s.dsBm.bmBitsPixel || t.dsBm.bmWidth != s.dsBm.bmWidth ||
        t.dsBm.bmHeight != s.dsBm.bmHeight || t.dsBm.bmBits == NULL || s.dsBm.bmBits == NULL ||
        t.dsBm.bmWidthBytes != s.dsBm.bmWidthBytes)
        return -1;
    // GDI may still hold drawing calls in its batch. They must reach the source's memory before
    // the bits are read directly.
    GdiFlush();
    // The count includes the padding of each row to four bytes: an 8-bit bitmap 101 wide and 100
    // high copies 104 x 100 = 10400 bytes. The colour tables are not copied, so 8-bit bitmaps need
    // equal ones. No DC is involved, so both bitmaps may stay selected into theirs.
    std::memcpy(t.dsBm.bmBits, s.dsBm.bmBits,
                (size_t)s.dsBm.bmWidthBytes * (size_t)std::abs(s.dsBm.bmHeight));
    return 0;
}

void patDrawClosingMark(const CPointD& p, PatDrawContext* context, int rop)
{
    if (context == NULL || context->device == NULL)
        return;
    PatDevice* d = context->device;
    int old = d->SetRop(rop);
    d->SelectPen(PS_SOLID, 0);
    d->SelectNullBrush();
    PatDevicePoint q = context->ToDevice(p.x, p.y);
    d->Rectangle(q.x - 2, q.y - 2, q.x + 2, q.y + 2);
    // Brush, pen and raster operation are put back in the reverse order of their selection, so
    // later drawing through the device is unaffected.
    d->RestoreBrush();
    d->RestorePen();
    d->SetRop(old);
}

CPoint patCanvasOrigin(const PatEditPattern* pattern, const RECT& client)
{
    if (pattern == NULL)
        return CPoint(0, 0);
    // The values are matched to the fields by position, here and in viewOf, so a change to the
    // order of PatCanvasView's fields must be made in both places.
    PatCanvasView v = {pattern->m_dWidth,
                       pattern->m_dHeight,
                       pattern->m_dSpacing,
                       pattern->m_dZoom,
                       pattern->m_dScrollX,
                       pattern->m_dScrollY,
                       CPatEditDesignWnd::ScreenScale()};
    // This is the calculation GetOrigin makes, but for a client rectangle given by the caller, so
    // it needs no canvas window.
    PatCanvasPoint o = patCanvasOriginOf(v, client.right - client.left, client.bottom - client.top);
    return CPoint(o.x, o.y);
}

BEGIN_MESSAGE_MAP(CPatEditDesignWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_MESSAGE(kPatMsgSetPattern, SetPattern)
ON_MESSAGE(kPatMsgRenderPattern, DrawBackground)
ON_MESSAGE(kPatMsgRedrawWork, DrawWork)
ON_MESSAGE(kPatMsgShowRect, ShowDesignRect)
ON_MESSAGE(kPatMsgSave, OnSavePattern)
ON_COMMAND(kPatMenuZoomIn, OnZoomIn)
ON_COMMAND(kPatMenuZoomOut, OnZoomOut)
ON_COMMAND(kPatMenuZoomFit, OnZoomFit)
ON_COMMAND(kPatMenuZoom1, OnZoom1)
ON_COMMAND(kPatMenuZoom2, OnZoom2)
ON_COMMAND(kPatMenuZoom4, OnZoom4)
ON_COMMAND(kPatMenuMirrorH, OnMirrorHorizontal)
ON_COMMAND(kPatMenuMirrorV, OnMirrorVertical)
ON_COMMAND(kPatMenuDeleteNeedles, OnDeleteAllNeedles)
ON_COMMAND(kPatMenuFinish, OnFinishCommand)
ON_COMMAND(kPatMenuClose, OnCloseCommand)
END_MESSAGE_MAP()

CPatEditDesignWnd::CPatEditDesignWnd()
    : m_pPattern(NULL), m_hBackground(NULL), m_hWork(NULL), m_cursor(-1000, -1000), m_pHandleCmd(NULL),
      m_pToolCmd(NULL), m_pNeedleCmd(NULL), m_pSelectCmd(NULL), m_nCursorId(kPatCursorArrow),
      m_hPrevWork(NULL), m_hPrevBackground(NULL), m_hBackgroundDC(NULL), m_hWorkDC(NULL)
{
    // Windows returns the same number whenever the same name is registered, so a second canvas
    // stores equal values. Both numbers are 0 until the first canvas is constructed.
    g_patNeedleFormat = RegisterClipboardFormatA("PatEdit Needle Format");
    g_patElementFormat = RegisterClipboardFormatA("DudGraphicData Clipboard Format");
}

CPatEditDesignWnd::~CPatEditDesignWnd()
{
    // The array holds the addresses of the slots, so the loop can clear each member as well as
    // delete its command.
    CPatEditCmd** slots[] = {&m_pHandleCmd, &m_pToolCmd, &m_pNeedleCmd, &m_pSelectCmd};
    for (CPatEditCmd** slot : slots) {
        delete *slot;
        *slot = NULL;
    }
    deleteLayers();
}

double CPatEditDesignWnd::ScreenScale()
{
    return optDisplayPixelsPerMm();
}

PatCanvasView CPatEditDesignWnd::viewOf() const
{
    // Without a pattern the mapping works on a 10 x 10 mm tile at zoom 1, so the conversions need
    // no null check of their own.
    PatCanvasView v = {10, 10, 0.25, 1, 0, 0, ScreenScale()};
    if (m_pPattern != NULL) {
        v.width = m_pPattern->m_dWidth;
        v.height = m_pPattern->m_dHeight;
        v.spacing = m_pPattern->m_dSpacing;
        v.zoom = m_pPattern->m_dZoom;
        v.scrollX = m_pPattern->m_dScrollX;
        v.scrollY = m_pPattern->m_dScrollY;
    }
    return v;
}

void CPatEditDesignWnd::clientSize(int* cw, int* ch) const
{
    // Before the window exists the size is 0 x 0.
    RECT r = {0, 0, 0, 0};
    if (m_hWnd != NULL)
        ::GetClientRect(m_hWnd, &r);
    *cw = r.right - r.left;
    *ch = r.bottom - r.top;
}

CPoint CPatEditDesignWnd::GetOrigin() const
{
    int cw, ch;
    clientSize(&cw, &ch);
    PatCanvasPoint o = patCanvasOriginOf(viewOf(), cw, ch);
    return CPoint(o.x, o.y);
}

CPoint CPatEditDesignWnd::DesignToDevice(double x, double y) const
{
    // The origin depends on the client size, the zoom and the scroll position, and is worked out
    // again on each call instead of being cached. SetZoom relies on this when it converts the same
    // pixel before and after a change.
    CPoint o = GetOrigin();
    PatCanvasPoint p = patCanvasToDevice(viewOf(), PatCanvasPoint{o.x, o.y}, x, y);
    return CPoint(p.x, p.y);
}

CPoint CPatEditDesignWnd::DesignToDevice(const CPointD& p) const
{
    return DesignToDevice(p.x, p.y);
}

CPointD CPatEditDesignWnd::DeviceToDesign(int x, int y) const
{
    CPoint o = GetOrigin();
    double dx, dy;
    patCanvasToDesign(viewOf(), PatCanvasPoint{o.x, o.y}, x, y, &dx, &dy);
    return CPointD(dx, dy);
}

CPointD CPatEditDesignWnd::DeviceToDesign(CPoint p) const
{
    return DeviceToDesign(p.x, p.y);
}

LRESULT CPatEditDesignWnd::SendToDialog(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The dialog is the parent of the frame. SendMessage returns only after the dialog has handled
    // the message, so its handler may call back into the canvas meanwhile.
    HWND frame = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    HWND dialog = frame != NULL ? ::GetParent(frame) : NULL;
    return dialog != NULL ? ::SendMessageA(dialog, message, wParam, lParam) : 0;
}

LRESULT CPatEditDesignWnd::SendToFrame(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND frame = m_hWnd != NULL ? ::GetParent(m_hWnd) : NULL;
    return frame != NULL ? ::SendMessageA(frame, message, wParam, lParam) : 0;
}

void CPatEditDesignWnd::applyScroll(const PatCanvasScroll& s)
{
    // Needs a pattern, and the pattern's zoom must already be the one the scroll values were
    // calculated for, because the drawing below uses it.
    m_pPattern->m_dScrollX = s.scrollX;
    m_pPattern->m_dScrollY = s.scrollY;
    // The background comes first because DrawWork starts from a copy of it.
    DrawBackground();
    DrawWork();
    // The x value is the low word and the y value the high word: extents of 1200 and 900 travel as
    // 0x038404B0. Only 16 bits of each value fit.
    SendToFrame(kPatMsgScrollRange, (WPARAM)MAKELONG(s.extentX & 0xFFFF, s.extentY & 0xFFFF),
                (LPARAM)MAKELONG(s.posX & 0xFFFF, s.posY & 0xFFFF));
}

int CPatEditDesignWnd::OnCreate(LPCREATESTRUCT cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    return 0;
}

void CPatEditDesignWnd::deleteLayers()
{
    // Each bitmap must leave its DC before it can be deleted, so the DC's original bitmap is
    // selected back first.
    if (m_hWorkDC != NULL) {
        if (m_hPrevWork != NULL)
            SelectObject(m_hWorkDC, m_hPrevWork);
        DeleteDC(m_hWorkDC);
    }
    if (m_hBackgroundDC != NULL) {
        if (m_hPrevBackground != NULL)
            SelectObject(m_hBackgroundDC, m_hPrevBackground);
        DeleteDC(m_hBackgroundDC);
    }
    if (m_hWork != NULL)
        DeleteObject(m_hWork);
    if (m_hBackground != NULL)
        DeleteObject(m_hBackground);
    // Clearing the fields makes a second call harmless, as when the destructor follows OnDestroy,
    // and lets the drawing methods see that there is no layer.
    m_hWorkDC = m_hBackgroundDC = NULL;
    m_hWork = m_hBackground = NULL;
    m_hPrevWork = m_hPrevBackground = NULL;
}

void CPatEditDesignWnd::OnDestroy()
{
    // With the layers gone, a redraw requested while the commands are being cancelled finds no DC
    // and returns early. The cancelling itself still runs while the window handle exists.
    deleteLayers();
    CancelCommands();
    CWnd::OnDestroy();
}

void CPatEditDesignWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The layers have the client's size, so a new size means new bitmaps and DCs.
    deleteLayers();
    // The layers' colour table: the image palette's 16 fixed colours, the editor's marks, white.
    uint8_t table[256 * 3];
    // Entries that are not set below stay white.
    std::memset(table, 255, sizeof table);
    for (int i = 0; i < 16; i++) {
        // Entries 240 to 255 of the image palette become entries 0 to 15 here. The handle colour,
        // palette entry 240, is therefore entry 0 of the layers.
        uint32_t v = palGetImagePalette()[240 + i];
        table[i * 3] = (uint8_t)(v & 0xFF);
        table[i * 3 + 1] = (uint8_t)((v >> 8) & 0xFF);
        table[i * 3 + 2] = (uint8_t)((v >> 16) & 0xFF);
    }
    COLORREF cursorColour = 0;
    optGetCursorStyle(&cursorColour);
    // The order must follow the kPatColour constants, which start at 16: red 16, green 17, blue
    // 18, cyan 19, cursor 20, violet 21. White takes 22. The cursor's colour is read only when the
    // layers are rebuilt.
    const COLORREF marks[] = {RGB(255, 0, 0), kGreen, kBlue, kCyan, cursorColour, kViolet, kWhite};
    for (int i = 0; i < 7; i++) {
        table[(16 + i) * 3] = GetRValue(marks[i]);
        table[(16 + i) * 3 + 1] = GetGValue(marks[i]);
        table[(16 + i) * 3 + 2] = GetBValue(marks[i]);
    }
    HDC client = ::GetDC(m_hWnd);
    m_hBackgroundDC = CreateCompatibleDC(client);
    m_hWorkDC = CreateCompatibleDC(client);
    ::ReleaseDC(m_hWnd, client);
    m_hBackground = dibCreate8Bit(cx, cy, table, 256, 255);
    m_hWork = dibCreate8Bit(cx, cy, table, 256, 255);
    // If no bitmap could be made, the DC keeps its original one, and the NULL previous handle
    // tells deleteLayers that there is nothing to select back.
    if (m_hBackground != NULL)
        m_hPrevBackground = SelectObject(m_hBackgroundDC, m_hBackground);
    if (m_hWork != NULL)
        m_hPrevWork = SelectObject(m_hWorkDC, m_hWork);
    // applyScroll writes to the pattern, so without one the layers are drawn directly and no
    // scroll range is reported.
    if (m_pPattern == NULL) {
        DrawBackground();
        DrawWork();
        return;
    }
    // A resize keeps the zoom and passes the old scroll position through patCanvasScrollFor for
    // the new client size.
    PatCanvasView v = viewOf();
    applyScroll(patCanvasScrollFor(v, v.zoom, v.scrollX, v.scrollY, cx, cy, false));
}

BOOL CPatEditDesignWnd::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the client area from the work layer, so erasing first would only cause
    // flicker.
    return TRUE;
}

void CPatEditDesignWnd::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    int cw, ch;
    clientSize(&cw, &ch);
    // Nothing is drawn afresh here: a change becomes visible only after DrawWork has put it into
    // the work layer.
    if (m_hWorkDC != NULL)
        BitBlt(dc, 0, 0, cw, ch, m_hWorkDC, 0, 0, SRCCOPY);
    ::EndPaint(m_hWnd, &ps);
}

BOOL CPatEditDesignWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    // The program's own resources are tried first, then the system cursors under the same number.
    // Returning TRUE keeps the default handling from setting another cursor.
    HCURSOR c = LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nCursorId));
    if (c == NULL)
        c = LoadCursorA(NULL, MAKEINTRESOURCEA(m_nCursorId));
    ::SetCursor(c);
    return TRUE;
}

LRESULT CPatEditDesignWnd::SetPattern(WPARAM, LPARAM pattern)
{
    // Only the pointer is kept, so the pattern must outlive its use here or be replaced by another
    // SetPattern call. NULL leaves an empty canvas in the face colour.
    m_pPattern = (PatEditPattern*)pattern;
    CancelCommands();
    if (m_pPattern != NULL) {
        // The command is bound to the pattern it is given, so each new pattern needs a new one.
        // The slot is simply overwritten, which is why CancelCommands has to come before it.
        m_pSelectCmd = new CPatEditCmd5Select(kPatCmdSelect, this, m_pPattern);
        SendToDialog(kPatMsgCommand, kPatCmdSelect, 1);
        SendToDialog(kPatMsgNeedlesChanged, 0, (LPARAM)m_pPattern);
    }
    DrawBackground();
    DrawWork();
    return 0;
}

LRESULT CPatEditDesignWnd::DrawBackground(WPARAM, LPARAM)
{
    HDC dc = m_hBackgroundDC;
    if (dc == NULL)
        return 0;
    int cw, ch;
    clientSize(&cw, &ch);
    if (m_pPattern == NULL) {
        fillRect(dc, faceColour(), 0, 0, cw, ch);
        return 0;
    }
    const PatEditPattern* p = m_pPattern;
    fillRect(dc, kWhite, 0, 0, cw, ch);
    const bool locked = p->m_nLocked != 0;
    const double f = locked ? 0.2 : 1.0;
    const double w = p->m_dWidth, h = p->m_dHeight, s = p->m_dSpacing;
    const int records = p->GetRowCount();
    if (!locked) {
        const int lines = rowLineCount(p);
        HPEN face = CreatePen(PS_SOLID, 1, faceColour());
        HGDIOBJ old = SelectObject(dc, face);
        // Row 0 lies at the top edge, y = h, and the rows follow downwards, since design y grows
        // upwards.
        for (int i = 0; i < lines; i++)
            designLine(dc, this, 0, h - i * s, w, h - i * s);
        HPEN violet = CreatePen(PS_SOLID, 1, kViolet);
        SelectObject(dc, violet);
        for (int i = 0; i < lines && i < records; i++) {
            // The first and last points of a row are not needles, so a row with two points or
            // fewer is empty. Empty rows get a violet line over the grey one, and lines beyond the
            // stored rows stay grey.
            const Path* row = p->m_pLines->rows[i];
            if (row == NULL || row->count <= 2)
                designLine(dc, this, 0, h - i * s, w, h - i * s);
        }
        SelectObject(dc, old);
        DeleteObject(face);
        DeleteObject(violet);
    }
    // The frame, with the band of one spacing above the tile.
    CPoint a = DesignToDevice(0, 0), b = DesignToDevice(0, h + s), c = DesignToDevice(w, h + s),
           d = DesignToDevice(w, 0);
    // The corners run bottom left, top left, top right, bottom right and back to the start,
    // because Polyline does not close a figure itself.
    POINT frame[5] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {d.x, d.y}, {a.x, a.y}};
    Polyline(dc, frame, 5);
    // Two bars in the face colour, one below the frame and one to its right, both shifted away
    // from the corner, look like a shadow.
    fillRect(dc, faceColour(), a.x + 7, a.y + 1, d.x + 7, a.y + 5);
    fillRect(dc, faceColour(), c.x + 1, c.y + 5, c.x + 7, d.y + 5);
    // Elements are drawn before the needles so that the needles stay visible on top. The locked
    // preview leaves them out.
    if (p->m_pElements != NULL && !locked) {
        CPatGdiDevice device(dc);
        PatDrawContext context;
        CPoint o = GetOrigin();
        context.Set(&device, 1, o.x, o.y, p->m_dZoom, w, h);
        context.scale = ScreenScale();
        for (POSITION pos = p->m_pElements->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)p->m_pElements->GetNext(pos);
            if (e != NULL)
                e->DrawInEditor(&context, R2_COPYPEN);
        }
    }
    if (records > 0) {
        if (!locked) {
            for (int i = 0; i < records; i++) {
                const Path* row = p->m_pLines->rows[i];
                if (row == NULL || row->points == NULL)
                    continue;
                for (int k = 1; k < row->count - 1; k++) {
                    PathPoint q = row->points[k];
                    // Points are stored in tenths of a millimetre with y counted down from the
                    // top: with h = 10, a stored y of 25 becomes 10 - 2.5 = 7.5.
                    CPoint at = DesignToDevice(q.x / 10.0, h - q.y / 10.0);
                    fillRect(dc, q.flags == 1 ? kBlue : kGreen, at.x - 2, at.y - 2, at.x + 3, at.y + 3);
                }
            }
        } else {
            // The tiled preview: the tile at a fifth of its size, five across and as many down as
            // fit above the band.
            for (int t = 0; t * f * h < h + s && t < 64; t++) {
                // With h = 10 and s = 0.25 the copies start at 0, 2, 4, 6, 8 and 10, so a sixth
                // one reaches into the band. The limit of 64 ends the loop when the height is 0
                // and the start never rises.
                const double oy = t * f * h;
                for (int col = 0; col < 5; col++) {
                    const double ox = col * f * w;
                    for (int i = 0; i < records; i++) {
                        const Path* row = p->m_pLines->rows[i];
                        if (row == NULL || row->points == NULL)
                            continue;
                        for (int k = 1; k < row->count - 1; k++) {
                            PathPoint q = row->points[k];
                            const double y = (h - q.y / 10.0) * f + oy;
                            // Cuts the topmost copy off at the frame. In the example, a needle at
                            // 7.5 lands at 1.5 in the first copy and at 11.5 in the sixth, beyond
                            // 10.25, and is skipped there.
                            if (!(y < h + s))
                                continue;
                            CPoint at = DesignToDevice(q.x / 10.0 * f + ox, y);
                            fillRect(dc, kGreen, at.x - 1, at.y - 1, at.x + 2, at.y + 2);
                        }
                    }
                }
            }
        }
    }
    // The dialog is told that the background changed. The canvas's own work layer still holds the
    // old picture until DrawWork runs, so the callers here run it next.
    SendToDialog(kPatMsgRedrawWork, 0, 0);
    return 0;
}

LRESULT CPatEditDesignWnd::DrawWork(WPARAM, LPARAM)
{
    // Copying the whole background wipes the marks of the previous call, so no mark has to be
    // undrawn one by one.
    patCopyBitmapBits(m_hWork, m_hBackground);
    if (m_pPattern == NULL || m_hWorkDC == NULL) {
        if (m_hWnd != NULL)
            ::InvalidateRect(m_hWnd, NULL, TRUE);
        return 0;
    }
    HDC dc = m_hWorkDC;
    const PatEditPattern* p = m_pPattern;
    const bool locked = p->m_nLocked != 0;
    if (p->m_pSelection != NULL && !p->m_pSelection->IsEmpty() && !locked)
        DrawSelectionHandles(dc, p->GetSelectionBox());
    if (p->m_pTemp != NULL && !locked) {
        CPatGdiDevice device(dc);
        PatDrawContext context;
        CPoint o = GetOrigin();
        context.Set(&device, 0, o.x, o.y, p->m_dZoom, p->m_dWidth, p->m_dHeight);
        context.scale = ScreenScale();
        for (POSITION pos = p->m_pTemp->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)p->m_pTemp->GetNext(pos);
            if (e != NULL)
                e->DrawInEditor(&context, R2_COPYPEN);
        }
        // While a compound is being drawn, a square marks where the next click closes it.
        if (m_pToolCmd != NULL && m_pToolCmd->IsKindOf(RUNTIME_CLASS(CPatEditCmd3DrawCompound)) &&
            !p->m_pTemp->IsEmpty()) {
            // The mark needs the outline's start, taken from the first element, and its current
            // end, taken from the last one, which must itself be a compound.
            CElement* first = (CElement*)p->m_pTemp->GetHead();
            CElement* last = (CElement*)p->m_pTemp->GetTail();
            if (first != NULL && last != NULL && last->IsKindOf(RUNTIME_CLASS(CPatEditCompound))) {
                CPointD start = first->GetFirstPoint();
                CPoint p1 = DesignToDevice(start), p2 = DesignToDevice(last->GetLastPoint());
                // The distance is measured in pixels, so the tolerance is the same at any zoom:
                // ends at (100, 100) and (102, 101) differ by 2 and get the mark, a difference of
                // 3 does not.
                if (std::max(std::abs(p1.x - p2.x), std::abs(p1.y - p2.y)) < 3)
                    patDrawClosingMark(start, &context, R2_COPYPEN);
            }
        }
    }
    if (p->m_pending.GetSize() > 0 && !locked) {
        for (int i = 0; i < (int)p->m_pending.GetSize(); i++) {
            const CPointD& q = p->m_pending[i];
            // Pending points use the same units as stored needles: tenths of a millimetre, y down
            // from the top.
            CPoint at = DesignToDevice(q.x / 10.0, p->m_dHeight - q.y / 10.0);
            fillRect(dc, kCyan, at.x - 2, at.y - 2, at.x + 3, at.y + 3);
        }
    }
    int cw, ch;
    clientSize(&cw, &ch);
    // The cross hair comes last so that it lies over the other marks. The constructor sets
    // m_cursor to (-1000, -1000) mm, far off the tile.
    patDrawCrossHair(dc, DesignToDevice(m_cursor), cw, ch);
    ::InvalidateRect(m_hWnd, NULL, TRUE);
    ::UpdateWindow(m_hWnd);
    return 0;
}

void CPatEditDesignWnd::DrawSelectionHandles(HDC dc, const CRectD& box)
{
    if (m_pPattern == NULL || dc == NULL)
        return;
    // Scale times zoom gives pixels per millimetre, which patDrawHandles needs to keep its marks
    // the same size on screen at any zoom.
    patDrawHandles(dc, box, m_pPattern->m_nHandleMode, m_pPattern->m_centre, paletteColour(240),
                   ScreenScale() * m_pPattern->m_dZoom,
                   [this](const CPointD& p) { return DesignToDevice(p); });
}

void patDrawHandles(HDC dc, const CRectD& box, int rotateMode, const CPointD& pivot, COLORREF colour,
                    double k, const std::function<CPoint(const CPointD&)>& toDevice)
{
    // k is a divisor below, so zero, a negative value and NaN are refused.
    if (dc == NULL || !(k > 0))
        return;
    CPointD h[kPatHandleCount];
    patHandlePoints(box, h);
    // Eight pixels expressed in millimetres: at 4 pixels per millimetre the handles move out by 2
    // mm.
    patOffsetHandles(8 / k, h);
    if (rotateMode == 0) {
        // The centre comes first, so on a very small box the squares cover the cross and not the
        // other way round.
        static const int order[] = {kPatHandleCentre,  kPatHandleBottomLeft,  kPatHandleLeft,
                                    kPatHandleTopLeft, kPatHandleTop,         kPatHandleTopRight,
                                    kPatHandleRight,   kPatHandleBottomRight, kPatHandleBottom};
        for (int i : order) {
            CPoint p = toDevice(h[i]);
            if (i == kPatHandleCentre) {
                HPEN pen = CreatePen(PS_SOLID, 2, colour);
                HGDIOBJ old = SelectObject(dc, pen);
                MoveToEx(dc, p.x - 3, p.y - 3, NULL);
                LineTo(dc, p.x + 4, p.y + 4);
                MoveToEx(dc, p.x - 3, p.y + 4, NULL);
                LineTo(dc, p.x + 4, p.y - 3);
                SelectObject(dc, old);
                DeleteObject(pen);
            } else {
                fillRect(dc, colour, p.x - 3, p.y - 3, p.x + 4, p.y + 4);
            }
        }
        return;
    }
    // The null brush keeps the ring hollow, so the pivot dot and the pattern under it stay
    // visible.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    CPoint c = toDevice(pivot);
    fillRect(dc, colour, c.x - 1, c.y - 1, c.x + 2, c.y + 2);
    Ellipse(dc, c.x - 7, c.y - 7, c.x + 8, c.y + 8);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Seven pixels in millimetres, matching the 7-pixel half size of the box passed to Arc, so the
    // calculated end points lie on the drawn curve.
    const double r = 7 / k, pi = 3.14159265358979323846;
    // Each arc spans 150 degrees counterclockwise, the direction Arc draws by default, and bulges
    // away from the box. The top left one runs from 60 to 210 degrees. Its arrow tails sit 30
    // degrees inside the ends, at 90 and 180, where the curve is horizontal (tick 0) and vertical
    // (tick 1).
    static const struct {
        int handle;
        double sx, sy;     // toward the inside
        double start, end; // multiples of pi
        int startTick, endTick;
        double startAt, endAt; // multiples of pi
    } corners[] = {{kPatHandleTopLeft, 1, -1, 1.0 / 3, 7.0 / 6, 0, 1, 0.5, 1},
                   {kPatHandleBottomLeft, 1, 1, 5.0 / 6, -1.0 / 3, 1, 0, 1, -0.5},
                   {kPatHandleTopRight, -1, -1, -1.0 / 6, 2.0 / 3, 1, 0, 0, 0.5},
                   {kPatHandleBottomRight, -1, 1, -2.0 / 3, 1.0 / 6, 0, 1, -0.5, 0}};
    for (const auto& q : corners) {
        // The circle's centre lies one radius inside the handle point on both axes; sy is -1 for
        // the top handles because design y grows upwards.
        CPointD centre(h[q.handle].x + q.sx * r, h[q.handle].y + q.sy * r);
        CPoint qd = toDevice(centre);
        CPointD s, e, ts, te;
        patPointOnCircle(&s, centre, r, q.start * pi);
        patPointOnCircle(&e, centre, r, q.end * pi);
        patPointOnCircle(&ts, centre, r, q.startAt * pi);
        patPointOnCircle(&te, centre, r, q.endAt * pi);
        CPoint sd = toDevice(s), ed = toDevice(e);
        Arc(dc, qd.x - 7, qd.y - 7, qd.x + 8, qd.y + 8, sd.x, sd.y, ed.x, ed.y);
        patDrawArrowTick(dc, q.startTick, sd, toDevice(ts));
        patDrawArrowTick(dc, q.endTick, ed, toDevice(te));
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
}

void CPatEditDesignWnd::SetZoom(double zoom)
{
    if (m_pPattern == NULL || !patCanvasZoomUsable(zoom))
        return;
    int cw, ch;
    clientSize(&cw, &ch);
    // The design point at the client's centre is taken before and after the new zoom is stored,
    // and the scroll position absorbs the difference. If x there goes from 10 to 5, scrollX grows
    // by 5 and 10 is back at the centre.
    CPointD c1 = DeviceToDesign(cw / 2, ch / 2);
    m_pPattern->m_dZoom = zoom;
    CPointD c2 = DeviceToDesign(cw / 2, ch / 2);
    double sx = m_pPattern->m_dScrollX - (c2.x - c1.x);
    // The sign is opposite to that of x because scrollY counts down from the tile's top while
    // design y counts up.
    double sy = m_pPattern->m_dScrollY + (c2.y - c1.y);
    applyScroll(patCanvasScrollFor(viewOf(), zoom, sx, sy, cw, ch, true));
}

void CPatEditDesignWnd::OnZoomIn()
{
    if (m_pPattern == NULL)
        return;
    // The test looks at the zoom before doubling, so exactly 200 still goes to 400.
    if (m_pPattern->m_dZoom > 200)
        appMessageBeep((UINT)-1);
    else
        SetZoom(m_pPattern->m_dZoom * 2);
}

void CPatEditDesignWnd::OnZoomOut()
{
    if (m_pPattern == NULL)
        return;
    const double s =
        m_pPattern->m_dHeight > m_pPattern->m_dWidth ? m_pPattern->m_dWidth : m_pPattern->m_dHeight;
    // The shorter side must keep at least 50 pixels after halving. A 20 mm side at 4 pixels per
    // millimetre gives 40 at zoom 1, which beeps, and 80 at zoom 2, which is accepted.
    if (patCanvasTrunc(s * m_pPattern->m_dZoom / 2 * ScreenScale()) >= 50)
        SetZoom(m_pPattern->m_dZoom / 2);
    else
        appMessageBeep((UINT)-1);
}

void CPatEditDesignWnd::OnZoomFit()
{
    if (m_pPattern == NULL)
        return;
    int cw, ch;
    clientSize(&cw, &ch);
    const double k = ScreenScale();
    const double zx = (cw - 20) / k / m_pPattern->m_dWidth;
    // The height includes the band of one spacing above the tile, and 20 pixels are left free in
    // each direction.
    const double zy = (ch - 20) / k / (m_pPattern->m_dHeight + m_pPattern->m_dSpacing);
    // The smaller factor makes both directions fit. A client too small for the margin gives a
    // factor of zero or less, which SetZoom refuses.
    SetZoom(zy > zx ? zx : zy);
}

void CPatEditDesignWnd::OnZoom1()
{
    // At zoom 1 a millimetre takes ScreenScale() pixels.
    SetZoom(1.0);
}

void CPatEditDesignWnd::OnZoom2()
{
    SetZoom(2.0);
}

void CPatEditDesignWnd::OnZoom4()
{
    SetZoom(4.0);
}

void CPatEditDesignWnd::ZoomToElements()
{
    if (m_pPattern == NULL)
        return;
    CRectD all;
    bool any = false;
    if (m_pPattern->m_pElements != NULL)
        for (POSITION pos = m_pPattern->m_pElements->GetHeadPosition(); pos != NULL;) {
            CElement* e = (CElement*)m_pPattern->m_pElements->GetNext(pos);
            CRectD* box = e != NULL ? e->ComputeBoundingBox() : NULL;
            if (box == NULL)
                continue;
            // Works on a copy, so normalising does not alter the box the element returned.
            CRectD b(*box);
            // The first box starts the union; joining it to the default rectangle could draw in an
            // area that no element covers.
            if (!any) {
                b.Normalize();
                all = b;
                any = true;
            } else {
                all.Union(&all, &b);
            }
        }
    if (!any) {
        OnZoomFit();
        return;
    }
    int cw, ch;
    clientSize(&cw, &ch);
    const double k = ScreenScale();
    // A box without width gives an infinite zx, so the height alone decides. If both are infinite,
    // SetZoom refuses the result.
    const double zx = (cw - 20) / k / all.Width(), zy = (ch - 20) / k / all.Height();
    SetZoom(zy > zx ? zx : zy);
}

void CPatEditDesignWnd::ShowDesignRect(const CPointD& topLeft, double w, double h)
{
    if (m_pPattern == NULL || !(w > 0) || !(h > 0))
        return;
    int cw, ch;
    clientSize(&cw, &ch);
    const double k = ScreenScale();
    const double zx = (cw - 20) / k / w, zy = (ch - 20) / k / h;
    const double z = zy > zx ? zx : zy;
    // Checked before anything is stored, so a refused zoom leaves the pattern's view unchanged.
    if (!patCanvasZoomUsable(z))
        return;
    PatCanvasScroll s =
        patCanvasScrollFor(viewOf(), z, topLeft.x, m_pPattern->m_dHeight - topLeft.y, cw, ch, false);
    // The zoom is stored here and not through SetZoom, which would hold the client's centre
    // instead of moving to the rectangle.
    m_pPattern->m_dZoom = z;
    applyScroll(s);
}

LRESULT CPatEditDesignWnd::ShowDesignRect(WPARAM topLeft, LPARAM size)
{
    if (topLeft == 0 || size == 0)
        return 0;
    // The parameters are addresses: a CPointD, and two doubles holding width and height. They must
    // stay valid until the handler returns, so the message has to be sent, not posted.
    const double* wh = (const double*)size;
    ShowDesignRect(*(const CPointD*)topLeft, wh[0], wh[1]);
    return 0;
}
