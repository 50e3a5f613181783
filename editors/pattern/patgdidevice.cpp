/*
 * Draws pattern elements into a borrowed GDI device context, keeping pen and brush changes on
 * stacks. A Select call pushes what it replaced and the matching Restore call pops it, so
 * selections may nest but must be undone in reverse order. Whatever is still selected at
 * destruction is undone then, so the context has to outlive the device.
 */
#include "editors/pattern/patgdidevice.h"

static_assert(sizeof(PatDevicePoint) == sizeof(POINT), "device points are GDI points");

CPatGdiDevice::~CPatGdiDevice()
{
    while (!m_pens.empty())
        RestorePen();
    while (!m_oldBrushes.empty())
        RestoreBrush();
}

int CPatGdiDevice::SetRop(int rop)
{
    // Returns the previous mode, which the caller must set again itself; the destructor does not.
    return SetROP2(m_dc, rop);
}

void CPatGdiDevice::SelectPen(int style, uint32_t rgb)
{
    HPEN pen = CreatePen(style, 1, (COLORREF)rgb);
    // A failed creation still pushes a pair of nulls, so both stacks stay equally long and the
    // matching RestorePen changes nothing.
    m_pens.push_back(pen);
    m_oldPens.push_back(pen != NULL ? (HPEN)SelectObject(m_dc, pen) : NULL);
}

void CPatGdiDevice::RestorePen()
{
    if (m_pens.empty())
        return;
    HPEN pen = m_pens.back(), old = m_oldPens.back();
    m_pens.pop_back();
    m_oldPens.pop_back();
    // The old pen goes back first, because a pen must not be deleted while a context has it
    // selected.
    if (old != NULL)
        SelectObject(m_dc, old);
    if (pen != NULL)
        DeleteObject(pen);
}

void CPatGdiDevice::SelectNullBrush()
{
    m_oldBrushes.push_back(SelectObject(m_dc, GetStockObject(NULL_BRUSH)));
}

void CPatGdiDevice::RestoreBrush()
{
    if (m_oldBrushes.empty())
        return;
    if (m_oldBrushes.back() != NULL)
        SelectObject(m_dc, m_oldBrushes.back());
    m_oldBrushes.pop_back();
}

void CPatGdiDevice::Polyline(const PatDevicePoint* points, int count)
{
    ::Polyline(m_dc, reinterpret_cast<const POINT*>(points), count);
}

void CPatGdiDevice::Line(PatDevicePoint from, PatDevicePoint to)
{
    MoveToEx(m_dc, from.x, from.y, NULL);
    LineTo(m_dc, to.x, to.y);
}

void CPatGdiDevice::Polygon(const PatDevicePoint* points, int count)
{
    ::Polygon(m_dc, reinterpret_cast<const POINT*>(points), count);
}

void CPatGdiDevice::Arc(int left, int top, int right, int bottom, PatDevicePoint start, PatDevicePoint end)
{
    ::Arc(m_dc, left, top, right, bottom, start.x, start.y, end.x, end.y);
}

void CPatGdiDevice::Ellipse(int left, int top, int right, int bottom)
{
    ::Ellipse(m_dc, left, top, right, bottom);
}

void CPatGdiDevice::Rectangle(int left, int top, int right, int bottom)
{
    ::Rectangle(m_dc, left, top, right, bottom);
}
