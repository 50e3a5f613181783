// Drawing of artwork on a raster canvas (imaging/raster.h) of 8 or 24 bits a pixel: strokes,
// contours, objects, groups and designs as outlines with each stroke's pen, as filled shapes in the
// container's colour, and square handles at the control points of marked and unmarked strokes.
//
// The device operations draw from the device points of artmap.h (a stroke is drawn only when its
// device points are valid and their box, moved by the offset of the "At" forms, overlaps the
// canvas clip); the display operations draw the display points, truncated, directly as canvas
// coordinates. A stroke's outline colour is its palette index on an 8-bit canvas and its RGB bytes
// (red | green << 8 | blue << 16) on a 24-bit one; containers fill with their colour byte as it is.
// Canvases of another depth are left alone by the outline, display-fill and handle operations.
//
// State: the handle sizes and colours, process-wide (start values: half sizes 2 and 2, inside
// colours 5 unmarked and 2 marked, frame colour 0). Nothing here allocates beyond the call.
// Every operation returns 0.
#pragma once

#include "artwork/arttree.h"

#include <cstdint>

struct RasterCanvas;

// Outlines from the device points, with the stroke's pen.
int32_t artStrokeDrawDevice(RasterCanvas* canvas, ArtStroke* stroke);
int32_t artContourDrawDevice(RasterCanvas* canvas, ArtContour* contour);
int32_t artObjectDrawDevice(RasterCanvas* canvas, ArtObject* object);
int32_t artGroupDrawDevice(RasterCanvas* canvas, ArtGroup* group);
int32_t artDesignDrawDevice(RasterCanvas* canvas, ArtDesign* design);
int32_t artStrokeDrawDeviceAt(RasterCanvas* canvas, ArtStroke* stroke, int32_t dx, int32_t dy);
int32_t artContourDrawDeviceAt(RasterCanvas* canvas, ArtContour* contour, int32_t dx, int32_t dy);
int32_t artObjectDrawDeviceAt(RasterCanvas* canvas, ArtObject* object, int32_t dx, int32_t dy);
int32_t artGroupDrawDeviceAt(RasterCanvas* canvas, ArtGroup* group, int32_t dx, int32_t dy);
int32_t artDesignDrawDeviceAt(RasterCanvas* canvas, ArtDesign* design, int32_t dx, int32_t dy);

// The display points: filled in the fill colour when bits 1 and 2 of the contour flags are both
// set, else as an outline with the pen.
int32_t artStrokeDraw(RasterCanvas* canvas, ArtStroke* stroke, uint16_t contourFlags, uint8_t fillColour);
// The contour's chosen strokes: a glyph contour (flags
// 7) is filled as one polygon of all their display points, else each stroke by artStrokeDraw with
// the contour's flags and colour. which: 0 every stroke, 1 marked strokes, 2 unmarked strokes.
int32_t artContourDraw(RasterCanvas* canvas, ArtContour* contour, int32_t which);
int32_t artObjectDraw(RasterCanvas* canvas, ArtObject* object, int32_t which);
int32_t artGroupDraw(RasterCanvas* canvas, ArtGroup* group, int32_t which);
int32_t artDesignDraw(RasterCanvas* canvas, ArtDesign* design, int32_t which);

// Fills of the device polygons: a stroke (types 1, 2, 3, 4, 7, 9, when visible) in the colour
// given; a solid contour of several strokes even-odd across all of them (inner outlines become
// holes), else stroke by stroke, in its colour; an object whose contours are filled together
// (flag bit 0, several contours) fills all its filled contours' strokes as one, then draws the
// outlines of its unfilled contours when drawOutlines is nonzero.
int32_t artStrokeFillDevice(RasterCanvas* canvas, ArtStroke* stroke, int32_t colour);
int32_t artContourFillDevice(RasterCanvas* canvas, ArtContour* contour);
int32_t artObjectFillDevice(RasterCanvas* canvas, ArtObject* object, int32_t drawOutlines);
int32_t artGroupFillDevice(RasterCanvas* canvas, ArtGroup* group, int32_t drawOutlines);
int32_t artDesignFillDevice(RasterCanvas* canvas, ArtDesign* design, int32_t drawOutlines);

// Handle settings.
int32_t artSetHandleSizes(int32_t markedHalfSize, int32_t unmarkedHalfSize);
int32_t artSetHandleColors(int32_t unmarkedInside, int32_t markedInside, int32_t frame);

// One handle at a point in artwork units, mapped by the design: a one-pixel frame of half size h
// in the frame colour around a filled square in the inside colour.
int32_t artDrawMarkedHandle(const ArtDesign* design, RasterCanvas* canvas, double x, double y);
int32_t artDrawHandle(const ArtDesign* design, RasterCanvas* canvas, double x, double y);
// The handles of one shape from its control points and matrix: every control point (types 1, 2,
// 6, 7, 9), the four box corners mapped by the matrix (3, 4), not mapped (5), the corners and the
// two arc ends mapped (8).
int32_t artStrokeDrawMarkedHandles(const ArtDesign* design, RasterCanvas* canvas, const ArtPoints* points,
                                   int32_t type, const Matrix3F* matrix);
int32_t artStrokeDrawHandles(const ArtDesign* design, RasterCanvas* canvas, const ArtPoints* points,
                             int32_t type, const Matrix3F* matrix);
// Marked handles for marked strokes (strokes with valid device points and control points).
int32_t artStrokeDrawSelectionHandles(const ArtDesign* design, RasterCanvas* canvas, ArtStroke* stroke);
int32_t artContourDrawSelectionHandles(const ArtDesign* design, RasterCanvas* canvas, ArtContour* contour);
int32_t artObjectDrawSelectionHandles(const ArtDesign* design, RasterCanvas* canvas, ArtObject* object);
int32_t artGroupDrawSelectionHandles(const ArtDesign* design, RasterCanvas* canvas, ArtGroup* group);
int32_t artDesignDrawSelectionHandles(const ArtDesign* design, RasterCanvas* canvas, ArtDesign* record);
// Marked handles for marked strokes, unmarked handles for the others.
int32_t artStrokeDrawAllHandles(const ArtDesign* design, RasterCanvas* canvas, ArtStroke* stroke);
int32_t artContourDrawAllHandles(const ArtDesign* design, RasterCanvas* canvas, ArtContour* contour);
int32_t artObjectDrawAllHandles(const ArtDesign* design, RasterCanvas* canvas, ArtObject* object);
int32_t artGroupDrawAllHandles(const ArtDesign* design, RasterCanvas* canvas, ArtGroup* group);
int32_t artDesignDrawAllHandles(const ArtDesign* design, RasterCanvas* canvas, ArtDesign* record);
