// Tracing the area that an object's stitches cover: the stitches are drawn as thick lines into an
// 8-bit raster (one pixel per engine unit plus a margin), thin strokes are removed by a
// morphological opening so that only densely stitched areas remain, optionally only the area
// around a seed point is kept, and the boundaries of what is left become closed outline nodes in
// engine coordinates. With a seed point the longest stretch of the object's stitches inside the
// seed's area is handed back as well.
//
// The raster is a plain 8-bit RasterCanvas over its own block, rows rounded up to 4 bytes; it is
// never shown, so it needs no palette or device context. Raster values: the stitch colour, the
// background (stitch colour + 1) and 255 as a temporary mark. Objects of colour 254 or 255 are drawn
// with the raster values 0 and 1 instead, so that the mark never meets a drawing value; their
// outlines still carry their own colour.
//
// Module state (traceStitchRegion sets and uses it; one trace at a time, a call that arrives while
// one runs is refused): the pen width in pixels, the pixel size, the margins, the scales and origin
// of the mapping, the design size that unmapped points are clamped to, and the busy flag.
//
// Results are new records owned by the caller: node lists (nodeListFree with nodeFree), paths
// (pathFree), canvases (stitchTraceCanvasFree).
#pragma once

#include "engine/records/points.h"
#include "imaging/raster.h"

#include <cstdint>

struct DesignRecord;
struct EngObject;
struct EngRect;
struct ItemList;
struct ObjectPart;
struct Path;

// Outlines (path type 1006, colour attribute the object's colour) of the area the object's primary
// stitches cover, traced with a pen of penWidth engine units; null while a trace runs, for a missing
// design or object, a pen below 0.01 or when nothing is left. rect (optional) gets the outlines'
// bounds. With a seed point, found (optional) is set to 1 when the raster held stitched areas besides
// the seed's, and runPath (optional) then gets the longest stretch of stitches inside the seed's area
// (type 1004, the object's colour), or null.
ItemList* traceStitchRegion(DesignRecord* design, EngObject* object, float penWidth, const PathPoint* seed,
                            EngRect* rect, int32_t* found, Path** runPath);
// The work behind it, with the pen width in pixels.
ItemList* traceObjectRegion(DesignRecord* design, EngObject* object, const PathPoint* seed, int32_t penPixels,
                            int32_t* found, Path** runPath);

// Sets the mapping for the engine rectangle (corners in any order) and makes the raster: the mapped
// area plus the margins. Null when the rectangle is degenerate, the raster would exceed 32767 pixels
// a side, or memory runs out. canvasRect gets the raster's inclusive rectangle.
RasterCanvas* traceCanvasCreate(float designWidth, float designHeight, int32_t left, int32_t top,
                                int32_t right, int32_t bottom, RasterRect* canvasRect);
// Frees a raster made by traceCanvasCreate, its pixel block included; accepts null.
void stitchTraceCanvasFree(RasterCanvas* canvas);

// Opening, seed selection and boundary tracing of the raster; the outlines or null. With a seed pixel
// (seedX and seedY both given, clamped into the raster) only the seed's area is kept, found (optional)
// tells whether other stitched areas were dropped, and each of the points (optional) gets the inside
// mark 0x20 when a stitched pixel lies within 2 pixels of it.
ItemList* traceRegionAt(RasterCanvas* canvas, int32_t colour, int32_t background, int32_t growth,
                        const RasterRect* rect, const int32_t* seedX, const int32_t* seedY, int32_t* found,
                        PathPoint* points, int32_t count);

// growth steps of growing then of shrinking, then (pen width / 2 + 1) of shrinking and as many of
// growing: strokes narrower than about the pen width vanish. 1, or 0 at the first failing step.
int32_t canvasOpen(RasterCanvas* canvas, int32_t colour, int32_t background, int32_t growth,
                   const RasterRect* rect);
// One step of growing (a pixel next to the colour takes it) or shrinking (a pixel of the colour next
// to another value becomes background), four neighbours, every pixel judged on the old values, over
// the rectangle widened by one pixel. 0 when that is not more than one pixel high or wide.
int32_t canvasGrowStep(RasterCanvas* canvas, int32_t colour, int32_t background, int32_t grow,
                       const RasterRect* rect);
// Clears the inside of each area of the colour: a pixel whose eight (or four) neighbours all have the
// colour becomes background. 1, or 0 for a bad canvas.
int32_t canvasKeepBoundary(RasterCanvas* canvas, int32_t colour, int32_t background, int32_t eightNeighbours,
                           const RasterRect* rect);
// Traces every boundary of the colour within the rectangle's columns into closed outline nodes,
// dropping those that are negligible beside the largest one met; null when none is kept.
ItemList* canvasTraceAll(RasterCanvas* canvas, int32_t colour, int32_t background, const RasterRect* rect);
// Traces the boundary through the start pixel (four directions), paints it with the background and
// reduces it to a closed outline node in engine units; null when the contour is too small.
struct PathNode* canvasTraceOne(uint8_t* pixels, int32_t rowLength, int32_t height, int32_t colour,
                                int32_t background, int32_t startX, int32_t startY);
// The offset of the first pixel of the colour at or after from (of byteCount bytes) that lies within
// the columns first..last of its row; -1 when none.
int64_t canvasFindColor(int64_t from, int32_t colour, int64_t byteCount, const uint8_t* pixels,
                        int32_t firstColumn, int32_t lastColumn, int32_t rowLength);
// 1 when the pixel (clamped into the raster) or, for a radius above 0, any pixel of the square
// around it has the colour.
int32_t canvasHasColorNear(const uint8_t* pixels, int32_t rowLength, int32_t height, int32_t x, int32_t y,
                           int32_t colour, int32_t radius);
// Sets every pixel byte; 0 without pixels.
int32_t canvasFill(RasterCanvas* canvas, int32_t value);

// Drawing of stitch paths as thick polylines at the module pen width, in the given colour (null: each
// path's own colour attribute).
void canvasDrawObject(RasterCanvas* canvas, EngObject* object, const int32_t* colour);
void canvasDrawPart(RasterCanvas* canvas, ObjectPart* part, const int32_t* colour);
void canvasDrawPathList(RasterCanvas* canvas, ItemList* paths, const int32_t* colour);
void canvasDrawPath(RasterCanvas* canvas, Path* path, const int32_t* colour);
void canvasPolyline(RasterCanvas* canvas, int32_t closed, const PathPoint* points, int32_t count,
                    int32_t colour);
// The line and, for a pen of n >= 2 pixels, n - 1 parallel copies at offsets 1, -1, 2, -2, ... (in x
// for a line at least as tall as wide, else in y).
void canvasThickLine(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t penWidth);
// Engine point to pixel and back (unmapped points clamped into the design, kind and flag 0).
void traceMapPoint(float x, float y, int32_t* px, int32_t* py);
// The nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3).
double roundHalfAway(double x);
void traceUnmapPoint(int32_t px, int32_t py, PathPoint* out);
// The module pen width in pixels (at least 1).
void traceSetPenWidth(int32_t pixels);

// Whole-design variants. traceDrawDesign draws the secondary and then the primary stitches of every
// object that has a rectangle, each path in its own colour, with a one-pixel pen, origin (0, 0) and
// the given margins and scales; the module state is as before afterwards. traceAllObjects traces
// every object of the design without a seed (pen 3 pixels) and adds the outlines to the design's
// outline list (made when missing): 1, or 0 when that list cannot be made or grown.
void traceDrawDesign(RasterCanvas* canvas, DesignRecord* design, int32_t marginX, int32_t marginY,
                     float scaleX, float scaleY);
int32_t traceAllObjects(DesignRecord* design);
