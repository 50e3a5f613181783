// CanvasMapping: the scale-and-offset record that maps world coordinates (design units) to the
// pixels of a canvas, with fitting a world rectangle into a pixel area and zooming about the
// centre of the current view. Plain functions over the caller's record; no state.
//
// World to pixel: x' = x * scaleX - deviceX, y' = y * scaleY - deviceY; pixel to world is the
// inverse. The reference offset (the world reference point in pixels relative to the mapped
// area) is set by mapFit and mapZoom and read by no conversion.
#pragma once

#include <cstdint>

struct CanvasMapping {
    int32_t referenceX;
    int32_t referenceY;
    int32_t deviceX; // pixel position of world 0, subtracted after scaling
    int32_t deviceY;
    float scaleX; // pixels per world unit
    float scaleY;
};

// In place, world to pixel and back.
void mapToDevice(const CanvasMapping* mapping, float* x, float* y);
void mapToWorld(const CanvasMapping* mapping, float* x, float* y);
// Lengths: multiplied (divided) by the scales, no offsets.
void mapToDeviceLength(const CanvasMapping* mapping, float* x, float* y);
void mapToWorldLength(const CanvasMapping* mapping, float* x, float* y);
// |x of the converted point (length, length) - x of the converted point (0, 0)|.
float mapLengthToWorld(const CanvasMapping* mapping, float length);
float mapLengthToDevice(const CanvasMapping* mapping, float length);

// Fits the world rectangle (corners in any order; a side of 0 counts as 10 units) into
// *pixelWidth x *pixelHeight at the largest scale s that fits both sides, and gives the pixel size
// back as floor(s * side). With a mapping: both scales s, reference offset floor(s * (x0 - refX)),
// floor(s * (y0 - refY)) and device offset floor(s * x0), floor(s * y0) of the ordered corners. 0.
int32_t mapFit(CanvasMapping* mapping, int32_t* pixelWidth, int32_t* pixelHeight, float x0, float y0,
               float x1, float y1, float refX, float refY);
// Zooms to scale (and the mapping's scales) clamped to 0.01..10000 about the centre of the current
// view (device offset / scale plus pixel size / scale; an empty span counts as 10 units): the new
// span, pixel size / scale wide, is moved left to end at limitX and then right to start at 0 where
// it passes them (y likewise); the pixel size becomes floor(span * scale) and the offsets are set
// as by mapFit from the span's start. 0; -1 for a null argument.
int32_t mapZoom(CanvasMapping* mapping, int32_t* pixelWidth, int32_t* pixelHeight, float limitX, float limitY,
                float scale, float refX, float refY);
