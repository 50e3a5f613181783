// Realistic thread images of the design view: the design's stitches drawn as shaded thread
// (imaging/realview.h) into an 8-bit DIB canvas, either as a standalone DIB section of what the
// view shows (the sewing simulation's picture) or into the overlay record that the view keeps
// while it shows the realistic image, on which the stitch play draws stitch ranges as it goes.
//
// Colour compaction: the 32 thread colours are put in an order whose first slots are the colours
// the stitch objects use, because the rendering has shade ramps of their own for the first 16
// slots only. A stitch of thread colour c is drawn with the ramp that starts at palette index
// (remap[c mod 32] + 1) x 13; the rendering itself lends slots 16..31 the nearest ramp.
//
// Rendering context: module-wide and set for one rendering call (document, view, remap table,
// canvas size, client offset), plus the layer-filter flag. One rendering at a time, UI thread.
//
// Ownership: RenderRealisticImage and RenderDesignRealistic hand back a DIB section that the
// caller deletes (DeleteObject). An overlay record belongs to whoever holds it (the view, through
// its realistic image field) and is released only by FreeRealisticOverlay, which deletes its
// bitmap and canvas too.
#pragma once

#include "platform/mfc/afxwin.h"

#include <cstdint>

class CDudList;
class CElement;
class CZuvoDoc;
class CZuvoView;
struct DibCanvas;

// Drawing without the view's mapping: a design point (x, y) maps to
// ((x - originX) scaleX + offsetX, offsetY - (y - originY) scaleY).
struct RealTransform {
    int offsetX;
    int offsetY; // where design y = originY lands
    int originX;
    int originY;
    float scaleX; // pixels per millimetre
    float scaleY;
};

constexpr WORD kRealisticOverlayMagic = 2128;

// The realistic image a view shows: the canvas the stitches are drawn into, a DIB section copied
// from it for painting, the canvas's palette and where it lies in the view's client area.
struct RealisticOverlay {
    WORD magic; // kRealisticOverlayMagic while the record is alive
    HBITMAP bitmap;
    DibCanvas* canvas;
    BYTE palette[768]; // 256 RGB triples; 0-31 the compacted thread colours
    CZuvoView* view;
    BYTE remap[32]; // thread colour -> compacted slot
    int width;
    int height;
    int x; // destination in client pixels
    int y;
};

// A design point to canvas pixels: 0, or -1 when it cannot convert.
typedef int (*RealPointConverter)(double x, double y, int* outX, int* outY);

// Fills remap with the identity and palette (32 RGB triples) with the document's thread colours;
// when a stitch object with at least two points uses a colour of 16-31, the colours in use move to
// the first slots (ascending), the others follow (ascending). 0, or -1 without a document or
// outputs.
int CompactThreadColors(CZuvoDoc* doc, BYTE* remap, BYTE* palette);

// The view's visible design (w x h client pixels from (offsetX, offsetY)) as a realistic 8-bit DIB
// section w rounded up to 4 wide, the layer filter on; the 256 RGB triples of its table into
// paletteOut when given. Null without a design view and document or when GDI fails.
HBITMAP RenderRealisticImage(CView* view, int w, int h, int offsetX, int offsetY, BYTE* paletteOut);
// The whole design at 96 pixels per inch, drawn through a transform, every layer. Null as above
// or when a design side is not above 1 mm.
HBITMAP RenderDesignRealistic(CView* view);

// Draws the stitch objects of the list into the canvas of the current rendering, converted by the
// converter when given, else by the transform: each object with the ramp of its colour, skipping
// objects of hidden layers while the layer filter is on, leading marked points (bit 28) unless the
// first view shows all needle points, and jump points. 0; -1 for an empty list or with neither a
// transform nor a converter.
int DrawRealisticStitches(const RealTransform* transform, CDudList* list, RealPointConverter converter);

// scaleX = width / designWidth, scaleY = height / designHeight. 0; -1 for a null record or a design
// side that is not above 0.
int InitRealTransform(RealTransform* record, int width, int height, int offsetX, int offsetY,
                      double designWidth, double designHeight, int originX, int originY);
// The transform of the point, in place. 0; -1 for a null record.
int RealTransformPoint(const RealTransform* record, float* x, float* y);
// A design point to client pixels through the rendering view's mapping, less the context's
// offset. 0; -1 when neither output is given or no view is set.
int RealViewPointToClient(double x, double y, int* outX, int* outY);
void SetRealLayerFilter(int flag);
int IsRealLayerFilter();

// A new overlay of w x h (each 1..5000) at (x, y) for the view's design: the compacted colours,
// a prepared fabric canvas and its bitmap. Null on bad arguments or failure (nothing left over).
RealisticOverlay* CreateRealisticOverlay(CZuvoView* view, int w, int h, int x, int y);
// Deletes the bitmap, frees the canvas and the record. 0; -1 for a bad record.
int FreeRealisticOverlay(RealisticOverlay* record);
// Null for a bad record.
HBITMAP GetOverlayBitmap(RealisticOverlay* record);
BYTE* GetOverlayPalette(RealisticOverlay* record);
// Copies the canvas's pixels into the bitmap. 0; -1 for a bad record or when GDI fails.
int UpdateOverlayBitmap(RealisticOverlay* record);
// Copies the bitmap into the view's composition buffer at the record's place. 0; -1 as above.
int BlitOverlayToView(RealisticOverlay* record);
// Draws needle points first to last of a stitch object into the overlay's canvas with the ramp of
// the colour, starting from the last point before first that is not a jump. 0; -1 for a bad
// record, an object without points or a range with nothing to draw.
int DrawStitchRangeRealistic(RealisticOverlay* record, CElement* stitch, int first, int last, int colour);

// Prints a DIB section on a printer: the bitmap at its screen size (96 pixels per inch) scaled to
// the printer, left and top margins in inches (at least 10 pixels, at most half the page), tiled
// over as many pages as it needs, copies times (0 gives 1, at most 20), with the caption below the
// last tile when asked and there is room. 0; -1 for a null device context or document info, a
// page of 20 pixels or less, no room left by the margins, a bitmap that is no DIB section, or a
// document that cannot be started.
int PrintBitmap(HDC dc, const DOCINFOA* docInfo, CZuvoView* view, HBITMAP bitmap, double leftMargin,
                double topMargin, UINT copies, BOOL caption);
// The caption at (x, y): the document name, the view's design size and the printed-on line, as
// many as end 10 pixels above the page's bottom. 0; -1 without a font.
int PrintCaption(HDC dc, const DOCINFOA* docInfo, CZuvoView* view, int x, int y);
