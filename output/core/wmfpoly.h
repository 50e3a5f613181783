// The outlines of a Windows metafile: its polylines, polygons and poly-polygons read from the
// metafile's bytes as point lists, and the scale that turns metafile units into millimetres.
// Everything else a metafile draws (moves, lines, rectangles, ellipses, arcs, pies, text) is left
// out. Plain functions over byte blocks; no platform calls.
//
// The reader never trusts a size or count from the data: a record must be at least 3 words and lie
// within the bytes left, and its points within the record, else the walk stops there.
#pragma once

#include <cstddef>
#include <cstdint>

struct WmfPoint {
    float x, y;
};

// One outline. The list is a malloc'ed array of entries, each with its own malloc'ed points;
// wmfFreePolylines frees them.
struct WmfPolyline {
    int32_t closed; // 1 closed, 0 open
    int32_t count;  // points, at least 2
    WmfPoint* points;
};

// Parses a Windows metafile, with or without the 22-byte placeable header in front: every
// polyline, polygon and poly-polygon becomes an entry (polygons closed; a polyline of more than 3
// points whose last point lies within a squared distance of 2 units of its first drops that point
// and becomes closed; a poly-polygon of 1..1000 polygons gives one closed entry per polygon). An
// outline of fewer than 2 points gives no entry. The points are then moved so that the artwork's
// lower-left corner is (0, 0) with y pointing up (a window origin with a negative y says the
// metafile's y already points up). 0 with the list and its count, -1 with both cleared when the
// bytes are no metafile or hold no outline.
int wmfParse(const uint8_t* bytes, size_t size, WmfPolyline** list, int* count);

// Frees every point array and the list; nothing for a null list.
void wmfFreePolylines(WmfPolyline* list, int count);

// Multiplies every coordinate by factor.
void wmfScalePolylines(WmfPolyline* list, int count, double factor);

// Millimetres per unit of a placeable metafile: 25.4 / its units per inch (0 counts as 576).
double wmfPlaceableFactor(const uint8_t* bytes, size_t size);

// Millimetres per unit of a metafile converted from an enhanced metafile whose reference device is
// widthMm x heightMm millimetres and widthPx x heightPx pixels: the smaller of the two ratios, or
// 0.044097222 when the device size is not positive.
double wmfConvertedFactor(int32_t widthMm, int32_t heightMm, int32_t widthPx, int32_t heightPx);
