// The rulers of the design windows: the scale's geometry, its rendering into the cache and the
// marker painted over it.
#include "interfacetool/rulerbar.h"

#include <algorithm>
#include <cmath>

namespace
{
const char kRulerClass[] = "RulerBarWindow32";
const int kBarSize = 24;
const double kMinZoom = 0.05;
const double kPixelsPerMm = 96.0 / 25.4;
const double kPixelsPerInch = 96.0;
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kMarkerColour = 0x3F3F3F;
// The horizontal scale starts right of the corner above the vertical ruler, and the view's
// client area 2 pixels inside its edge.
const int kHorizontalStart = kBarSize + 2;

// The tick spacing by zoom: the upper end of each band (inclusive or not), the millimetre tick
// and twenty times the inch tick.
const struct ZoomBand {
    double upTo;
    bool inclusive;
    double mmTick;
    double inchTick20;
} kZoomBands[] = {
    {0.1, true, 25, 40},         {0.21, true, 10, 20},
    {0.52, true, 5, 5},          {1.05, true, 2, 2.5},
    {2.64, true, 1, 1.25},       {5.3, false, 0.5, 0.625},
    {13.23, false, 0.2, 0.3125}, {HUGE_VAL, false, 0.1, 0.15625},
};

const ZoomBand& bandOf(double zoom)
{
    for (const ZoomBand& band : kZoomBands)
        if (zoom < band.upTo || (band.inclusive && zoom == band.upTo))
            return band;
    return kZoomBands[sizeof kZoomBands / sizeof kZoomBands[0] - 1];
}

// The corner glyph above the vertical ruler: a dashed origin cross and a diagonal arrow, as
// segments in the 13 by 13 square at (5, 5).
const int kCornerGlyph[][4] = {
    {2, 0, 2, 2},  {2, 4, 2, 6},   {2, 8, 2, 10},  {2, 12, 2, 13},  {0, 2, 2, 2},    {4, 2, 6, 2},
    {8, 2, 10, 2}, {12, 2, 13, 2}, {6, 6, 12, 12}, {11, 8, 11, 11}, {8, 11, 11, 11},
};
const int kCornerInset = 5, kCornerGlyphSize = 13;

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
    m_labelFont.CreateFont(12, 5, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
    // Upright labels of the vertical scale, running upwards.
    m_rotatedFont.CreateFont(11, 4, 900, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
}

CRulerBar::~CRulerBar()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CRulerBar::PreCreateWindow(CREATESTRUCTA& cs)
{
    WNDCLASSA wc;
    HINSTANCE instance = AfxGetInstanceHandle();
    if (!::GetClassInfoA(instance, kRulerClass, &wc)) {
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
    m_nKind = kind;
    if (parent == NULL)
        return FALSE;
    return CWnd::Create(kRulerClass, "RulerBar", WS_CHILD, CRect(0, 0, 0, 0), parent, id);
}

// --- Geometry ------------------------------------------------------------------------------------

CRulerBar::ScaleMetrics CRulerBar::GetScaleMetrics(int kind, int unit, double zoom, double origin, int height)
{
    ScaleMetrics m;
    const bool inch = unit == 1;
    m.ticksPerLabel = inch ? 8 : 10;
    m.zoom = zoom <= kMinZoom ? kMinZoom : zoom;
    const ZoomBand& band = bandOf(m.zoom);
    if (inch) {
        m.tick = band.inchTick20 / 20;
        m.labelStep = m.ticksPerLabel * m.tick;
    } else {
        m.tick = band.mmTick;
        m.labelStep = (double)(int)(m.ticksPerLabel * m.tick);
    }
    const double pixelsPerUnit = (inch ? kPixelsPerInch : kPixelsPerMm) * m.zoom;
    m.tickPixels = pixelsPerUnit * m.tick;
    // The horizontal scale counts from its left edge, the vertical one upwards from its bottom.
    m.start = (kind & (kHorizontal | kBlankHorizontal)) ? origin : origin - height / pixelsPerUnit;
    m.firstLabel = std::ceil(m.start / m.labelStep) * m.labelStep;
    const double u = (m.firstLabel - m.start) / m.tick;
    const double whole = std::floor(u);
    m.firstIndex = m.ticksPerLabel - (int)whole;
    m.firstOffset = (u - whole) * m.tickPixels;
    return m;
}

bool CRulerBar::SplitInchFraction(double value, int* whole, int* num, int* den)
{
    const double tolerance = 0.000002, nudge = 0.000001;
    double v = std::fabs(value);
    *whole = (int)std::floor(v);
    *num = 0;
    *den = 1;
    double f = v - *whole;
    if (std::fabs(std::trunc(f + nudge) - f) < tolerance)
        return true;
    for (int k = 1; k <= 9; k++) {
        f *= 2;
        double n = std::trunc(f + nudge);
        if (std::fabs(n - f) < tolerance) {
            *num = (int)n;
            *den = 1 << k;
            return true;
        }
    }
    return false;
}

CString CRulerBar::LabelText(int unit, double value)
{
    CString text;
    // Labels beyond any design's reach are not drawn (nor converted to int).
    if (!(std::fabs(value) < 1e9))
        return text;
    if (unit != 1) {
        text.Format("%d", (int)value);
        return text;
    }
    int whole = 0, num = 0, den = 1;
    if (!SplitInchFraction(value, &whole, &num, &den))
        return text;
    const char* sign = value < 0 ? "-" : "";
    if (num == 0)
        text.Format("%s%d", sign, whole);
    else if (whole == 0)
        text.Format("%s%d/%d", sign, num, den);
    else
        text.Format("%s%d %d/%d", sign, whole, num, den);
    return text;
}

int CRulerBar::TickLength(int unit, int index)
{
    if (unit == 1)
        return index % 8 == 0 ? 7 : index % 4 == 0 ? 5 : index % 2 == 0 ? 3 : 2;
    return index % 10 == 0 ? 6 : index % 5 == 0 ? 4 : 2;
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
    m_cache.DeleteObject();
    CClientDC window(this);
    if (!m_cache.CreateCompatibleBitmap(&window, client.Width(), client.Height()))
        return;
    CDC dc;
    dc.CreateCompatibleDC(&window);
    CBitmap* oldBitmap = dc.SelectObject(&m_cache);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    if (m_nKind == kHorizontal)
        drawHorizontal(&dc, client.Width(), client.Height());
    else if (m_nKind == kVertical)
        drawVertical(&dc, client.Width(), client.Height());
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
    ScaleMetrics m = GetScaleMetrics(m_nKind, m_nUnit, m_dZoom, m_dOrigin, height);
    if (!(m.tickPixels > 0) || !std::isfinite(m.firstOffset) || !std::isfinite(m.firstLabel))
        return;
    const bool horizontal = m_nKind == kHorizontal;
    CPen black(PS_SOLID, 1, kBlack);
    CPen* oldPen = dc->SelectObject(&black);
    CFont* oldFont = dc->SelectObject(horizontal ? &m_labelFont : &m_rotatedFont);
    dc->SetBkMode(TRANSPARENT);
    double offset = m.firstOffset, label = m.firstLabel;
    for (int index = m.firstIndex % m.ticksPerLabel;; index = (index + 1) % m.ticksPerLabel) {
        const int along = (int)(offset + 0.5), length = TickLength(m_nUnit, index);
        CString text;
        if (index == 0) {
            text = LabelText(m_nUnit, label);
            label += m.labelStep;
        }
        if (horizontal) {
            // Standing on the band's bottom edge, numbered above and never left of the corner.
            const int x = kHorizontalStart + along, bottom = height - 2;
            if (x >= width)
                break;
            line(dc, x, bottom - length, x, bottom);
            if (!text.IsEmpty())
                dc->TextOut(std::max(kBarSize, x - dc->GetTextExtent(text).cx / 2 + 1), 5, text);
        } else {
            // Upwards from the bottom edge, against the band's right edge, numbered running
            // upwards and centred on the tick.
            const int y = 1 + height - along, right = width - 2;
            if (y <= 0)
                break;
            line(dc, right - length, y, right, y);
            if (!text.IsEmpty())
                dc->TextOut(3, y + dc->GetTextExtent(text).cx / 2, text);
        }
        offset += m.tickPixels;
    }
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

void CRulerBar::drawMarker(CDC* dc, int width, int height)
{
    CPen pen(PS_SOLID, 1, kMarkerColour);
    CPen* oldPen = dc->SelectObject(&pen);
    if (m_nKind == kVertical) {
        int y = m_nMark + 1, x0 = (width - 12) / 2;
        line(dc, x0, y, x0 + 4, y);
        line(dc, x0 + 8, y, x0 + 12, y);
    } else if (m_nKind == kHorizontal) {
        int x = m_nMark + kHorizontalStart, y0 = (height - 12) / 2;
        line(dc, x, y0, x, y0 + 4);
        line(dc, x, y0 + 8, x, y0 + 12);
    }
    dc->SelectObject(oldPen);
}

void CRulerBar::OnPaint()
{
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
    frame.BitBlt(0, 0, client.Width(), client.Height(), &scale, 0, 0, SRCCOPY);
    drawMarker(&frame, client.Width(), client.Height());
    dc.BitBlt(0, 0, client.Width(), client.Height(), &frame, 0, 0, SRCCOPY);
    frame.SelectObject(oldFrame);
    scale.SelectObject(oldScale);
}

void CRulerBar::OnSize(UINT nType, int cx, int cy)
{
    Redraw();
    CWnd::OnSize(nType, cx, cy);
}
