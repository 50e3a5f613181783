// The rulers of the design windows: the scale's geometry, its rendering into the cache and the
// marker painted over it.
#include "interfacetool/rulerbar.h"

#include <algorithm>

namespace
{
const char kRulerClass[] = "RulerBarWindow32";
const int kBarSize = 24;
// Redraw writes this floor back into m_dZoom, so a zero or negative zoom never reaches the scale's
// geometry.
const double kMinZoom = 0.05;
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kMarkerColour = 0x3F3F3F;
// The horizontal scale starts right of the corner above the vertical ruler, and the view's
// client area 2 pixels inside its edge.
const int kHorizontalStart = kBarSize + 2;

// The corner glyph above the vertical ruler: a dashed origin cross and a diagonal arrow, as
// segments in the 13 by 13 square at (5, 5).
const int kCornerGlyph[][4] = {
    {2, 0, 2, 2},  {2, 4, 2, 6},   {2, 8, 2, 10},  {2, 12, 2, 13},  {0, 2, 2, 2},    {4, 2, 6, 2},
    {8, 2, 10, 2}, {12, 2, 13, 2}, {6, 6, 12, 12}, {11, 8, 11, 11}, {8, 11, 11, 11},
};
// With the inset the glyph needs 5 + 13 = 18 pixels each way. A full 24-pixel corner leaves 24 - 5
// = 19, which is enough; on a smaller client area the glyph is left out.
const int kCornerInset = 5, kCornerGlyphSize = 13;

// LineTo does not draw its end point: a segment from 0 to 2 colours pixels 0 and 1, so callers
// pass the first pixel beyond the line.
void line(CDC* dc, int x0, int y0, int x1, int y1)
{
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}
} // namespace

BEGIN_MESSAGE_MAP(CRulerBar, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CRulerBar::CRulerBar() : m_dOrigin(0.0), m_dZoom(1.0), m_nUnit(0), m_nMark(0), m_nKind(0)
{
    // Both fonts are made once and kept for the ruler's life; drawTicks only selects them, and has
    // to select them out again.
    m_labelFont.CreateFont(12, 5, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    // Upright labels of the vertical scale, running upwards.
    m_rotatedFont.CreateFont(11, 4, 900, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

CRulerBar::~CRulerBar()
{
    // The window goes while the object is still a whole CRulerBar; by the time the base destructor
    // runs, the cache and the fonts are already gone.
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CRulerBar::PreCreateWindow(CREATESTRUCTA& cs)
{
    WNDCLASSA wc;
    HINSTANCE instance = AfxGetInstanceHandle();
    // All rulers share one class name, and registering a name twice fails, so the class is looked
    // up first.
    if (!::GetClassInfoA(instance, kRulerClass, &wc)) {
        // The zeroed fields leave the class without a background brush, so nothing erases the
        // client area before OnPaint covers it, which would flicker.
        memset(&wc, 0, sizeof wc);
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = instance;
        wc.lpszClassName = kRulerClass;
        if (!::RegisterClassA(&wc))
            return FALSE;
    }
    cs.lpszClass = kRulerClass;
    return TRUE;
}

BOOL CRulerBar::Create(CWnd* parent, int kind, UINT id)
{
    // Stored before the window exists, because messages sent during creation can already lead to
    // Redraw, which picks the drawing by kind.
    m_nKind = kind;
    if (parent == NULL)
        return FALSE;
    return CWnd::Create(kRulerClass, "RulerBar", WS_CHILD, CRect(0, 0, 0, 0), parent, id);
}

// --- Drawing -------------------------------------------------------------------------------------

void CRulerBar::Redraw()
{
    if (m_hWnd == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    if (m_dZoom <= kMinZoom)
        m_dZoom = kMinZoom;
    // The old bitmap goes first because the new one is attached to the same object. If creation
    // then fails, GetScaleCache gives null and the next OnPaint tries again.
    m_cache.DeleteObject();
    CClientDC window(this);
    // Made compatible with the window, not with the memory DC: a fresh memory DC holds a
    // monochrome bitmap, and the cache would be monochrome too.
    if (!m_cache.CreateCompatibleBitmap(&window, client.Width(), client.Height()))
        return;
    CDC dc;
    dc.CreateCompatibleDC(&window);
    CBitmap* oldBitmap = dc.SelectObject(&m_cache);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    if (m_nKind == kRulerHorizontal)
        drawHorizontal(&dc, client.Width(), client.Height());
    else if (m_nKind == kRulerVertical)
        drawVertical(&dc, client.Width(), client.Height());
    // A bitmap can be selected into only one DC at a time, and OnPaint selects this one later.
    dc.SelectObject(oldBitmap);
}

void CRulerBar::drawHorizontal(CDC* dc, int width, int height)
{
    CPen white(PS_SOLID, 1, kWhite), black(PS_SOLID, 1, kBlack);
    CPen* oldPen = dc->SelectObject(&white);
    line(dc, 0, 0, width, 0);
    line(dc, 0, 0, 0, height);
    dc->SelectObject(&black);
    if (std::min(width, kBarSize) - kCornerInset >= kCornerGlyphSize &&
        std::min(height, kBarSize) - kCornerInset >= kCornerGlyphSize)
        for (const int* s : kCornerGlyph)
            line(dc, kCornerInset + s[0], kCornerInset + s[1], kCornerInset + s[2], kCornerInset + s[3]);
    dc->SelectObject(oldPen);
    CRect band(kBarSize - 1, 2, width - 1, height - 2);
    // Filled before it is framed, since the fill covers the frame's pixels as well. Black above
    // and left with white below and right makes the band look sunken.
    dc->FillSolidRect(&band, kWhite);
    dc->Draw3dRect(&band, kBlack, kWhite);
    drawTicks(dc, width, height);
}

void CRulerBar::drawVertical(CDC* dc, int width, int height)
{
    CPen white(PS_SOLID, 1, kWhite);
    CPen* oldPen = dc->SelectObject(&white);
    line(dc, 0, 0, 0, height);
    dc->SelectObject(oldPen);
    CRect band(2, 0, width - 2, height);
    dc->FillSolidRect(&band, kWhite);
    dc->Draw3dRect(&band, kBlack, kWhite);
    drawTicks(dc, width, height);
}

void CRulerBar::drawTicks(CDC* dc, int width, int height)
{
    const RulerScaleMetrics m = rulerScaleMetrics(m_nKind, m_nUnit, m_dZoom, m_dOrigin, height);
    if (!m.ticks)
        return;
    const bool horizontal = m_nKind == kRulerHorizontal;
    CPen black(PS_SOLID, 1, kBlack);
    CPen* oldPen = dc->SelectObject(&black);
    CFont* oldFont = dc->SelectObject(horizontal ? &m_labelFont : &m_rotatedFont);
    dc->SetBkMode(TRANSPARENT);
    double offset = m.firstOffset, label = m.firstLabel;
    // The index counts ticks since the last numbered one. With 10 ticks per label and a first
    // index of 8 it runs 8, 9, 0, so the third tick carries firstLabel and the next number comes
    // ten ticks later. Only the breaks at the far edge end the loop, which relies on tickPixels
    // being positive.
    for (int index = m.firstIndex % m.ticksPerLabel;; index = (index + 1) % m.ticksPerLabel) {
        // Only the drawn position is rounded, never the running offset, so errors do not add up:
        // ticks 2.4 pixels apart from 0 fall on 0, 2, 5 and 7.
        const int along = (int)(offset + 0.5), length = rulerTickLength(m_nUnit, index);
        char text[32] = "";
        if (index == 0) {
            rulerLabelText(m_nUnit, label, text, sizeof text);
            label += m.labelStep;
        }
        if (horizontal) {
            // Standing on the band's bottom edge, numbered above and never left of the corner.
            const int x = kHorizontalStart + along, bottom = height - 2;
            if (x >= width)
                break;
            line(dc, x, bottom - length, x, bottom);
            if (text[0] != 0)
                dc->TextOut(std::max(kBarSize, (int)(x - dc->GetTextExtent(text).cx / 2 + 1)), 5, text);
        } else {
            // Upwards from the bottom edge, against the band's right edge, numbered running
            // upwards and centred on the tick.
            const int y = 1 + height - along, right = width - 2;
            // In a client 200 pixels high, offset 0 gives y = 201, just below the visible area,
            // offset 2 gives the last row, 199, and offset 201 gives 0 and ends the loop.
            if (y <= 0)
                break;
            line(dc, right - length, y, right, y);
            if (text[0] != 0)
                dc->TextOut(3, y + dc->GetTextExtent(text).cx / 2, text);
        }
        offset += m.tickPixels;
    }
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

// Two dashes of 4 pixels with a gap of 4, centred across the bar: at a width of 24 the vertical
// ruler's dashes cover x 6 to 9 and 14 to 17. The horizontal marker is shifted by kHorizontalStart
// like the ticks, so both count from the same pixel.
void CRulerBar::DrawMarker(CDC* dc, int width, int height)
{
    CPen pen(PS_SOLID, 1, kMarkerColour);
    CPen* oldPen = dc->SelectObject(&pen);
    if (m_nKind == kRulerVertical) {
        int y = m_nMark + 1, x0 = (width - 12) / 2;
        line(dc, x0, y, x0 + 4, y);
        line(dc, x0 + 8, y, x0 + 12, y);
    } else if (m_nKind == kRulerHorizontal) {
        int x = m_nMark + kHorizontalStart, y0 = (height - 12) / 2;
        line(dc, x, y0, x, y0 + 4);
        line(dc, x, y0 + 8, x, y0 + 12);
    }
    dc->SelectObject(oldPen);
}

void CRulerBar::OnPaint()
{
    // Constructed ahead of the early returns because it validates the update region; without that,
    // Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    if (GetScaleCache() == NULL)
        Redraw();
    CBitmap* cache = GetScaleCache();
    if (cache == NULL)
        return;
    // Cache and marker composed off the screen, then shown in one copy.
    CDC scale, frame;
    scale.CreateCompatibleDC(&dc);
    frame.CreateCompatibleDC(&dc);
    CBitmap composed;
    if (!composed.CreateCompatibleBitmap(&dc, client.Width(), client.Height()))
        return;
    CBitmap* oldScale = scale.SelectObject(cache);
    CBitmap* oldFrame = frame.SelectObject(&composed);
    // The marker is drawn on this copy and never on the cache, so an earlier marker position
    // leaves no trace.
    frame.BitBlt(0, 0, client.Width(), client.Height(), &scale, 0, 0, SRCCOPY);
    DrawMarker(&frame, client.Width(), client.Height());
    dc.BitBlt(0, 0, client.Width(), client.Height(), &frame, 0, 0, SRCCOPY);
    // The composed bitmap is declared after its DC and so destroyed before it, and a bitmap still
    // selected into a DC cannot be deleted.
    frame.SelectObject(oldFrame);
    scale.SelectObject(oldScale);
}

void CRulerBar::OnSize(UINT nType, int cx, int cy)
{
    // OnPaint copies a full client area out of the cache, so the cache has to follow each new
    // size.
    Redraw();
    CWnd::OnSize(nType, cx, cy);
}
