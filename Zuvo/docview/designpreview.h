// The design preview: a small 8-bit picture of a design that the design file stores as its
// thumbnail and that file dialogs and browsers show. It holds the background colour, the placed
// part of the background image, the outlines drawn without marks or selection, and the stitches as
// one-pixel lines in their thread colours.
//
// Palette of the picture: entries 0-31 the design's thread colours, 32-255 entries 0-223 of the
// design palette (background pixel v drawn as v + 32), then the background index takes the
// background colour. Nothing is kept between calls; the document's objects are not changed.
#pragma once

#include "platform/mfc/afxwin.h"

class CDocument;
class CDudList;
class CStitch;

// A new bottom-up 8-bit DIB section of width x height pixels (the caller deletes it), or null
// when the document is not a design document with a design record, or the section cannot be
// made. A background index of 256 or more becomes 255.
HBITMAP previewRenderDesign(CDocument* doc, int width, int height, int backgroundIndex, COLORREF background,
                            BOOL includeBackground);
// A new list of deselected copies of the document's elements and of the members of its selection
// (the caller empties and deletes it, objects with it); null when there are none.
CDudList* previewCloneElements(CDocument* doc);
// Draws every stitch object of the document into the section: the colour of an object is palette
// entry (colour index modulo count) of the RGB triples. 0, or -1 for a section without size, no
// stitch objects or no device context.
int previewDrawStitches(HBITMAP bitmap, CDocument* doc, const BYTE* palette, int count, double designWidth,
                        double designHeight);
// Draws the segments of one stitch object with the DC's pen; a segment that starts at a jump is
// left out. 0.
int previewDrawStitchPath(HDC dc, CStitch* stitch, float scaleX, float scaleY, double designWidth,
                          double designHeight);
