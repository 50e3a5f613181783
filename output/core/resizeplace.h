// Where the background image lands when a design changes size. The placement is a source rectangle
// in image pixels and a target rectangle in pixels of the design area, counted from the design's
// top-left corner; a design-area pixel is 1000 / resolution millimetres (resolution in pixels per
// metre). Sizes are millimetres. Plain arithmetic, no platform calls.
//
// Rounding adds 0.5 and drops the fraction (toward zero); truncating drops the fraction.
#pragma once

#include <cstdint>

struct ResizePlacement {
    int32_t sx, sy, sw, sh; // source rectangle in image pixels
    int32_t tx, ty, tw, th; // target rectangle in design-area pixels
};

// The side the design takes for a requested side: clamped to lo..hi. False for a value that is not
// a number (the size then stays as it is).
bool resizeClampSide(double requested, float lo, float hi, float* out);

// The content stays centred: the target moves by half the change (dx, dy in mm, Y up in the design
// but the target counts down from the top, so both move the same way). A target that then starts
// before the design's edge is cut equally on both sides, and the source with it. An axis whose
// target is not positive keeps its source (there is nothing to cut in proportion).
void resizePlaceCentred(ResizePlacement* p, double dx, double dy, int32_t rx, int32_t ry);

// The image scales with the design by qx across and qy down.
void resizePlaceScaled(ResizePlacement* p, double qx, double qy);

// The image keeps its place on the design (its bottom edge stays where it is, as the design's
// origin is its lower-left corner) and is cut where the new width W' or height H' ends; an image
// left outside the design gets a target side of 0. An axis whose target side is not positive, or
// whose resolution is not, is left as it is.
void resizePlaceKept(ResizePlacement* p, double height, double newWidth, double newHeight, int32_t rx,
                     int32_t ry);
