// The text of a DXF drawing, built from plain values: the header made from its template (current
// layer and the LAYER table), one entity at a time (LWPOLYLINE, ARC, ELLIPSE, CIRCLE) and the
// colour numbers. No file and no Win32 here but the one call that writes a text to a file.
//
// Templates are read with any line ends (CRLF, CR or LF) and handled as lines ended by a carriage
// return alone; what is written to the file ends every line with CR LF. A group code is its own
// line, plain decimal; reals are written as printf's "%g" (6 significant digits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The layer "0" record of the header template, with the value line before it (the table's entry
// count). The header template holds it exactly once; the further layers are inserted after it.
extern const char DXF_LAYER0_RECORD[];

// DXF colour number of an RGB colour (red in the low byte, as a COLORREF): 9 for a light grey,
// else by which of red, green and blue are above 128: 250, 2, 6, 1, 4, 3, 5 or 7.
int dxfColorIndex(uint32_t rgb);

// The colour number of an element's colour index: 7 for an index outside 0..31 or without a
// colour table (32 records of `stride` bytes, the RGB value in the first four), else
// dxfColorIndex of the record's colour.
int dxfColorOfIndex(const uint8_t* colorTable, size_t stride, int colorIndex);

// The layer written for an element's layer field: the field when it is 1..99, else 1.
int dxfLayerOf(int layer);

// The template text with its line ends made single carriage returns.
std::string dxfTemplateLines(const char* text, size_t size);

// The header text (CR line ends) from the header template (any line ends): the value after
// "$CLAYER\r  8\r" becomes the current layer; the layers 1 .. layerCount - 1 are inserted after the
// layer "0" record in order (handle (i + 100) followed by "c", name i); every layer i < layerCount
// whose flag word (flags[i], flagCount words) lacks the visible bit 0x2 gets colour -7.
std::string dxfHeaderText(const char* tmpl, size_t size, int currentLayer, int layerCount,
                          const uint16_t* flags, int flagCount);

// The text with every lone carriage return and every lone line feed made CR LF.
std::string dxfCrlf(const std::string& text);

// Entities, each ending with CR LF. handle is the number written before "B"; every entity names
// the model space block record 1F as owner. xy holds count (x, y) pairs.
std::string dxfPolylineText(int handle, int layer, int color, const double* xy, int count, bool closed);
std::string dxfArcText(int handle, int layer, int color, double cx, double cy, double radius,
                       double startDegrees, double endDegrees);
std::string dxfEllipseText(int handle, int layer, int color, double cx, double cy, double axisX, double axisY,
                           double ratio);
std::string dxfCircleText(int handle, int layer, int color, double cx, double cy, double radius);

// Start and end angles in degrees, counter-clockwise, of an arc from its start angle and signed
// sweep in radians: each angle not above 0 gets 360 added; a negative sweep swaps the two.
struct DxfArcAngles {
    double start, end;
};
DxfArcAngles dxfArcAngles(double startRadians, double sweepRadians);

// The major axis end point (relative to the centre) and the ratio of an ellipse of semi-axes rx
// (at angle radians) and ry: the longer semi-axis is the major one, so the ratio is at most 1, and
// at least 1e-6 (a flat ellipse, one semi-axis 0). 0 (nothing to write) when both are 0, else 1.
int dxfEllipseAxis(double rx, double ry, double angle, double* axisX, double* axisY, double* ratio);

// Writes (append false: creates or truncates) or appends the text to the file, unchanged. 0, or
// -1 when the file cannot be opened, written completely or closed.
int dxfFileWrite(const char* path, bool append, const std::string& text);
