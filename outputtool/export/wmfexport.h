// Export of a design's outlines as a placeable Windows metafile: the outlines are recorded into a
// memory metafile as polylines and arcs drawn with pens of their thread colours (lettering through
// its glyph shapes), and the file is the 22-byte placeable header followed by the metafile's bits.
//
// The records and the header's frame count the same units, so that a reader sees the design at its
// own size: 1000 per inch while the design fits 16 bits in them, else the largest number per inch
// for which it fits. A point (x, y) in millimetres becomes (trunc(x * U / 25.4), H - trunc(y * U /
// 25.4)) with U the units per inch and H = trunc(height * U / 25.4), y downward from the design's
// top edge.
#pragma once

#include <windows.h>

#include <cstdint>

class CDesignDoc;
class CDudList;
class CElement;
struct ThreadColor;

// The units of the metafile of a design: units per inch and the design's width and height in them.
struct WmfUnits {
    int perInch;
    int width;
    int height;
};
WmfUnits wmfUnitsOf(float widthMm, float heightMm);

// The 22-byte placeable header: the frame (0, 0)-(width, height) in the units.
void wmfFillHeader(uint8_t header[22], const WmfUnits& units);
// The header's checksum: the XOR of its first ten 16-bit words (little-endian), the checksum's own
// word not counted.
uint16_t wmfHeaderChecksum(const uint8_t header[22]);

// Writes the document's elements that have a bounding box to the file. 1, or 0 without elements
// with a box, when no metafile could be recorded or the file could not be written (no file is
// left then).
int wmfExport(const char* path, CDesignDoc* doc);

// Records the elements into a memory metafile (isotropic, extents 1 by 1); null on failure.
HMETAFILE wmfRecordElements(CDudList* elements, const WmfUnits& units, const ThreadColor* colors);

// Records one element by its exact class, with a solid pen of its thread colour (black outside
// 0..31) when a colour table is given; other classes are traced and record nothing.
void wmfDrawElement(HDC dc, CElement* element, const WmfUnits& units, const ThreadColor* colors);

// Shape recorders, each in the pen selected.
void wmfDrawPolygon(HDC dc, CElement* element, const WmfUnits& units);
void wmfDrawPolyline(HDC dc, CElement* element, const WmfUnits& units);
void wmfDrawArc(HDC dc, CElement* element, const WmfUnits& units);
void wmfDrawEllipse(HDC dc, CElement* element, const WmfUnits& units);
void wmfDrawCurve(HDC dc, CElement* element, const WmfUnits& units);
void wmfDrawClosedCurve(HDC dc, CElement* element, const WmfUnits& units);
void wmfDrawCompound(HDC dc, CElement* element, const WmfUnits& units);
// A lettering row: the glyph shapes of its characters.
void wmfDrawTextRow(HDC dc, CElement* row, const WmfUnits& units);
