// Export of a design's outlines as a placeable Windows metafile: the outlines are recorded into a
// memory metafile as polylines and arcs drawn with pens of their thread colours (lettering through
// its glyph shapes), and the file is the 22-byte placeable header followed by the metafile's bits.
//
// Metafile coordinates are pixels at 96 per inch with y downward from the design's top edge: a
// point (x, y) in millimetres becomes (trunc(x * 96 / 25.4), Hpx - trunc(y * 96 / 25.4)) with
// Hpx = trunc(H * 96 / 25.4). The header's frame is the design's size in units of 1000 per inch
// while it fits 16 bits, else in the largest number of units per inch for which it fits.
#pragma once

#include <windows.h>

#include <cstdint>

class CZuvoDoc;
class CDudList;
class CElement;
struct ThreadColor;

// The 22-byte placeable header of a design of width x height pixels (96 per inch).
void wmfFillHeader(uint8_t header[22], int widthPx, int heightPx);

// Writes the document's elements that have a bounding box to the file. 1, or 0 without elements
// with a box, when no metafile could be recorded or the file could not be written (no file is
// left then).
int wmfExport(const char* path, CZuvoDoc* doc);

// Records the elements into a memory metafile (isotropic, extents 1 by 1); null on failure.
HMETAFILE wmfRecordElements(CDudList* elements, int heightPx, const ThreadColor* colors);

// Records one element by its exact class, with a solid pen of its thread colour (black outside
// 0..31) when a colour table is given; other classes are traced and record nothing.
void wmfDrawElement(HDC dc, CElement* element, int heightPx, const ThreadColor* colors);

// Shape recorders, each in the pen selected.
void wmfDrawPolygon(HDC dc, CElement* element, int heightPx);
void wmfDrawPolyline(HDC dc, CElement* element, int heightPx);
void wmfDrawArc(HDC dc, CElement* element, int heightPx);
void wmfDrawEllipse(HDC dc, CElement* element, int heightPx);
void wmfDrawCurve(HDC dc, CElement* element, int heightPx);
void wmfDrawClosedCurve(HDC dc, CElement* element, int heightPx);
void wmfDrawCompound(HDC dc, CElement* element, int heightPx);
// A lettering row: the glyph shapes of its characters.
void wmfDrawTextRow(HDC dc, CElement* row, int heightPx);
