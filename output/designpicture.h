// Design pictures in 8-bit palette bitmaps (the thumbnails of the design-file browser): bitmaps
// made with a design's palette, so that a line's pixel value is its thread colour index, and the
// stitches and outlines of a design drawn into them as one-pixel lines at a given zoom.
//
// Palette of a design data record: entries 0-31 the design's thread colours, 32-239 entries 0-207
// of the design's palette when it has a background image (else black), 240-255 the program's 16
// fixed system colours, 255 white. Palette of an engine design record: see picRecordPalette
// (output/core/designpicture.h), entry 255 white.
//
// Bitmaps are bottom-up 8-bit DIB sections that belong to the caller (DeleteObject). Drawing writes
// the pixels directly and clips every line to the picture, so no coordinate writes outside it. The
// drawing transform (picSetTransform) and the colour of picDrawElement are module-wide; one thread.
#pragma once

#include "output/core/designpicture.h"

#include <windows.h>

class CDudList;
class CElement;
struct DesignData;

// A picture of width x height (each limited to kPicMaxSide) with the design's palette, every pixel
// white (255). Null for a null record or a side of 0 or less, or on failure.
HBITMAP picCreateForDesign(DesignData* design, int width, int height);
// The same with the palette of an engine design record.
HBITMAP picCreateForRecord(DesignRecord* record, int width, int height);
// The picture's pixels, when it is an 8-bit bitmap with pixels and both sides; else false.
bool picGetCanvas(HBITMAP picture, PicCanvas* canvas);

// Draws an engine design record into the picture (see the canvas form in
// output/core/designpicture.h): zooms are screen-size factors, offsets millimetres. 0, or -1 on
// refusal (a picture that is not 8-bit with pixels, a null or invalid record, a bad offset).
int picDrawRecord(HBITMAP picture, DesignRecord* record, int originX, int originY, float zoomX, float zoomY,
                  float offsetX, float offsetY);
// A polyline or a line in pixels under the stored transform (polyline) or as given (line).
void picDrawPolyline(HBITMAP picture, const PathPoint* points, int count, int closed, int index);
void picDrawLine(HBITMAP picture, int x0, int y0, int x1, int y1, int index);

// Sets the picture's whole colour table from an engine design record (picRecordPalette with entry
// 255 the given colour). 0, or -1 for a null record, a picture that is not an 8-bit bitmap with
// pixels, or one that cannot be selected.
int picSetRecordPalette(HBITMAP picture, DesignRecord* record, COLORREF color);

// Draws class-layer design objects: the needle points of every stitch object of the stitch-object
// list whose bounding box overlaps the picture, in the object's colour index, then every element of
// the element list in its colour. Scale = zoom x screen resolution / 25.4 pixels per millimetre (at
// least 0.5); design y runs upward, so pixel y = originY + round(scale y x (design height - y -
// offsetY)). 0, or -1 for a picture that is not 8-bit with pixels, a design smaller than 0.5 mm
// either way, or an offset that is not finite or beyond the design size.
int picDrawElements(HBITMAP picture, DesignData* design, CDudList* elements, CDudList* stitches, int originX,
                    int originY, float zoomX, float zoomY, float offsetX, float offsetY);
// The colour index picDrawElement draws with (kept to 0..255).
void picSetColor(int index);
// One element under the stored transform: ellipses and arcs as their outline, curves as their
// curve points, point lists as their knots (closed when the element is closed), each only when its
// bounding box overlaps the picture; groups (compounds, letterings) draw their members.
void picDrawElement(HBITMAP picture, CElement* element);
