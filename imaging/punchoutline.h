// Outlines of a punched region: the region marked in the punch context's working copy becomes
// closed outline nodes in design units, one per contour (the outer boundary and each hole). The
// region's box is cut out with a margin of background, optionally grown by one pixel, hollowed to
// its boundary pixels, and every boundary found by a scan is traced, simplified and mapped from
// pixels to design units with the context's scale. Contours too small to sew are dropped.
//
// The first pass (dilated, 4-direction tracing, spikes removed, size tests) gives the outlines of
// the objects; the second (not dilated, 8-direction tracing, no cleaning or size test) only serves
// to draw a run line through a thin region.
//
// Node lists returned are new ItemLists of new PathNodes, each owning a closed Path (type 1006) whose
// attribute is the design colour; the caller frees both. Reads and writes the punch context's box
// origin (punchcontext.h); one run at a time.
#pragma once

#include "engine/records/points.h"
#include "engine/records/rect.h"

#include <cstdint>

struct ItemList;
struct PathNode;

// The outline nodes of the region holding value inside the box (two corners) of the bitmap, or null
// when nothing was found or on failure. fill is the background colour, colour the nodes' attribute.
ItemList* punchRegionOutlines(const uint8_t* bitmap, int32_t width, int32_t height, int32_t value,
                              int32_t fill, int32_t colour, int32_t dilate, int32_t left, int32_t top,
                              int32_t right, int32_t bottom);
// Grows (dilate non-zero) or shrinks the region of value by one pixel inside the rectangle widened
// by one pixel, each pixel decided from the pixels as they were before the pass. 1, or 0 when the
// widened rectangle spans fewer than three rows or columns, or no memory.
int32_t punchMorphology(uint8_t* buffer, int32_t width, int32_t height, int32_t value, int32_t fill,
                        int32_t dilate, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Paints with fill every pixel of value inside the rectangle whose neighbours (all 8 with eightMode,
// else the 4 edge neighbours) hold value, leaving the region's boundary pixels. 1, or 0 when the
// rectangle spans fewer than three rows or columns, or no memory.
int32_t punchHollow(uint8_t* buffer, int32_t width, int32_t height, int32_t value, int32_t fill,
                    int32_t eightMode, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Traces every contour of value found inside the rectangle (each traced contour painted with fill).
// The list of the nodes kept, or null when none was kept, on bad arguments or on failure (a contour
// that cannot be traced for lack of memory ends the scan).
ItemList* punchTraceAll(uint8_t* buffer, int32_t width, int32_t height, int32_t value, int32_t fill,
                        int32_t colour, int32_t eightDir, int32_t left, int32_t top, int32_t right,
                        int32_t bottom);
// Traces, paints, reduces and converts the one contour through (x, y); null when it is dropped or
// on failure.
PathNode* punchTraceContour(uint8_t* buffer, int32_t width, int32_t height, int32_t value, int32_t fill,
                            int32_t colour, int32_t x, int32_t y, int32_t eightDir);
// Pixel (x, y) of the work buffer as a design point: the centre of the pixel placed by the box
// origin and the margins, scaled, clamped into the design area; kind and flag 0.
void punchPixelToDesign(int32_t x, int32_t y, PathPoint* point);
// 1 when the contour is large enough to sew: its rectangle not both narrow and short against the
// context's minima, and its area at least their product.
int32_t punchContourLargeEnough(const PathPoint* points, int32_t count, int32_t left, int32_t top,
                                int32_t right, int32_t bottom);
// The first byte equal to value among length bytes from start; with a base, only bytes whose
// column ((address - base) modulo rowLength) lies in left..right count. Null when none.
const uint8_t* punchFindPixel(const uint8_t* start, int32_t value, int64_t length, const uint8_t* base,
                              int32_t left, int32_t right, int32_t rowLength);
