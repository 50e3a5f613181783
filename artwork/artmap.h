// Mapping of an artwork design onto a raster canvas: the design's window (artwork units) and device
// rectangle (canvas pixels) with the two scales between them, point and length conversion both ways,
// and the device points cached on each stroke (its display points mapped to the canvas).
//
// State: the mapping fields of ArtDesign (window, device, xScale, yScale, mappingFlags, aspect) and
// the device fields of ArtStroke (deviceValid, device). A stroke owns its device array; it is made or
// resized here and freed with the stroke.
//
// Conversions to the canvas truncate toward zero and saturate at the 32-bit range, so a far or
// non-finite coordinate never becomes an undefined integer. A window of zero width or height gives
// a scale of 1 on that axis instead of an infinite one.
#pragma once

#include "artwork/arttree.h"

#include <cstdint>

// Mapping flag bit: y is divided by the aspect when mapped to the canvas.
enum : uint32_t { ART_MAP_ASPECT = 0x04 };

// window = (min x, min y, max x, max y) of the two corners. 0.
int32_t artDesignSetWindow(ArtDesign* design, float x1, float y1, float x2, float y2);
// device = (min, min, max, max) of the two corners; x scale = (right - left + 1) / window width when
// the window's width is positive, 1 when it is zero, unchanged when negative; y likewise. 0.
int32_t artDesignSetDevice(ArtDesign* design, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// y scale becomes factor x x scale; the device top moves by window height x (old - new y scale) / 2,
// truncated. 0.
int32_t artDesignSetAspect(ArtDesign* design, double factor);

// Points and lengths between artwork units and canvas pixels. 0; 1 for a null design.
int32_t artMapToDevice(const ArtDesign* design, double x, double y, int32_t* dx, int32_t* dy);
int32_t artMapFromDevice(const ArtDesign* design, int32_t dx, int32_t dy, double* x, double* y);
int32_t artScaleToDevice(const ArtDesign* design, double x, double y, int32_t* dx, int32_t* dy);
int32_t artScaleFromDevice(const ArtDesign* design, int32_t dx, int32_t dy, double* x, double* y);

// Point i of a display array of the kind (0-4) as numbers: fixed-point kinds scaled down.
void artDisplayPoint(const ArtPoints* display, int32_t kind, int32_t i, double* x, double* y);

// Builds the stroke's device points (kind 1) from its display points and sets their box; device
// valid becomes 1. Nothing (0) for a null stroke or one without display points; a display kind
// above 4 leaves device valid cleared. 0; 2 when the device array cannot be made, 3 when it cannot
// be resized.
int32_t artStrokeMapToDevice(const ArtDesign* design, ArtStroke* stroke);
// Every stroke below the record; the strokes' results are ignored. 0.
int32_t artContourMapToDevice(const ArtDesign* design, ArtContour* contour);
int32_t artObjectMapToDevice(const ArtDesign* design, ArtObject* object);
int32_t artGroupMapToDevice(const ArtDesign* design, ArtGroup* group);
int32_t artDesignMapToDevice(const ArtDesign* design, ArtDesign* record);
