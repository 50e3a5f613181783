// PatDrawContext: how the pattern editor's elements draw themselves (DrawInEditor) in the editor's
// windows and the pattern library. The record says where the tile lies on the device and at which
// zoom; the device is the surface the drawing goes to. The device is an interface so that the
// elements, which come from pattern archives, stay window-free: the Win32 side implements it over
// a GDI device context (editors/pattern/patgdidevice.h), tests may record the calls.
#pragma once

#include <cstdint>

struct PatDevicePoint {
    int x;
    int y;
};

// The drawing operations of a device context that the elements use. Pens and brushes are selected
// and restored in pairs, innermost first.
class PatDevice
{
public:
    virtual ~PatDevice() = default;
    // Sets the raster operation (R2_*), answers the previous one.
    virtual int SetRop(int rop) = 0;
    // Selects a new pen of that style (PS_*), width 1 and colour (0x00bbggrr); RestorePen selects
    // the pen that was there before and deletes the new one.
    virtual void SelectPen(int style, uint32_t rgb) = 0;
    virtual void RestorePen() = 0;
    // Selects the stock hollow brush; RestoreBrush selects the brush that was there before.
    virtual void SelectNullBrush() = 0;
    virtual void RestoreBrush() = 0;
    virtual void Polyline(const PatDevicePoint* points, int count) = 0;
    virtual void Line(PatDevicePoint from, PatDevicePoint to) = 0;
    virtual void Polygon(const PatDevicePoint* points, int count) = 0;
    // The GDI arc of the box, counter-clockwise from the ray through `start` to that through `end`.
    virtual void Arc(int left, int top, int right, int bottom, PatDevicePoint start, PatDevicePoint end) = 0;
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
};

struct PatDrawContext {
    double zoom = 1.0;            // on top of the screen scale
    int originX = 0, originY = 0; // device position of the tile's top-left corner
    double width = 0.0;           // tile width, mm
    double height = 0.0;          // tile height, mm
    PatDevice* device = nullptr;  // where to draw (not owned)
    int marks = 0;                // 1 in the canvas's background layer: selected elements show their marks
    // Screen pixels per millimetre; the program's screen scale when the windows fill the record.
    double scale = 96.0 / 25.4;

    void Clear() { device = nullptr; }
    void Set(PatDevice* dev, int marksFlag, int x, int y, double zoomFactor, double tileWidth,
             double tileHeight)
    {
        device = dev;
        marks = marksFlag;
        originX = x;
        originY = y;
        zoom = zoomFactor;
        width = tileWidth;
        height = tileHeight;
    }
    // The device point of a design point (millimetres, y up): truncated toward zero, saturated
    // to the int range (a non-finite coordinate gives 0).
    PatDevicePoint ToDevice(double x, double y) const;
};

// Truncation toward zero, held to the int range; NaN gives 0.
int patSaturateToInt(double value);
