// The pattern editor's drawing device over a GDI device context: what the editor's windows and
// the pattern library give the elements' DrawInEditor.
#pragma once

#include <windows.h>

#include <vector>

#include "ornaments/patdraw.h"

class CPatGdiDevice : public PatDevice
{
public:
    explicit CPatGdiDevice(HDC dc) : m_dc(dc) {}
    ~CPatGdiDevice() override;

    int SetRop(int rop) override;
    void SelectPen(int style, uint32_t rgb) override;
    void RestorePen() override;
    void SelectNullBrush() override;
    void RestoreBrush() override;
    void Polyline(const PatDevicePoint* points, int count) override;
    void Line(PatDevicePoint from, PatDevicePoint to) override;
    void Polygon(const PatDevicePoint* points, int count) override;
    void Arc(int left, int top, int right, int bottom, PatDevicePoint start, PatDevicePoint end) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Rectangle(int left, int top, int right, int bottom) override;

private:
    HDC m_dc;
    // The pens selected and those they replaced, innermost last.
    std::vector<HPEN> m_pens, m_oldPens;
    std::vector<HGDIOBJ> m_oldBrushes;
};
