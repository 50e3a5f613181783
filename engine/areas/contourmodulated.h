// Image-modulated contour bands: the background picture is cut into parallel bands (rows, columns
// or one of the two diagonals) of a given width and gap, and each band becomes one run of
// stitches. Along a band the run advances in fixed steps; inside the stitched area it swings
// across the band in a zigzag whose excursions follow the grey level under it (the peak of each
// cell pulls the swing), elsewhere it runs straight along the band's centre line in stitches at
// most one band width long. With outlines selected only the picture inside them is stitched.
//
// The cell routines keep a swing direction per band kind (one for rows and diagonals, one for
// columns) that carries over from cell to cell and band to band; contourGenerateModulated sets
// both to 1 when it starts, so that two identical generations give identical stitches. Calling a
// band generator directly continues from the swing the last call left.
//
// Coordinates are engine units in the design rectangle [0, W] x [0, H], y down; picture pixel
// (px, py) covers design point (px W / pictureWidth, py H / pictureHeight). Picture, grey table
// and mask as in contoursample.h. Results are new PointF arrays owned by the caller (free()).
#pragma once

#include "engine/areas/progress.h"
#include "engine/records/itemlist.h"
#include "engine/records/points.h"

#include <cstdint>

// The part of a band that one cell covers.
struct ContourRect {
    float x0, y0, x1, y1;
};

// The bands of the picture: direction 1 rows, 0 columns, 2 diagonals x + y = s, 3 diagonals
// x - y = s; invertGrey makes dark light; singleOutline lays the bands of the one selected closed
// outline region by region. The reserved ints are not read; any callback may be null. Null with
// *countOut 0 on bad input (a size or length below 0.01, a band pitch width + gap below 0.01), a
// single-outline condition not met, no usable grey level, no memory, a failed or cancelled mask, a
// cancel, a band without points or another direction.
PointF* contourGenerateModulated(ItemList* outlines, const uint8_t* palette, const uint8_t* picture,
                                 int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                                 float designHeight, float stepLength, float bandWidth, float bandGap,
                                 int16_t direction, int32_t transparentIndex, int16_t invertGrey,
                                 int32_t singleOutline, int32_t, int32_t, int32_t* countOut,
                                 ProgressBeginFn progressBegin, ProgressAdvanceFn progressAdvance,
                                 ProgressEndFn progressEnd, void* userData);

// The band generators (rows, columns, and the 45- and 135-degree diagonals) on a grey table of
// the given levels and an optional mask. progressAdvance may be null. Null with *countOut 0 on
// failure or cancel.
PointF* contourModulatedRows(ItemList* outlines, const uint8_t* picture, const uint8_t* mask,
                             int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                             float designHeight, float step, float bandWidth, float bandGap,
                             const uint8_t* grey, int32_t levels, int32_t singleOutline, int32_t* countOut,
                             ProgressAdvanceFn progressAdvance);
PointF* contourModulatedColumns(ItemList* outlines, const uint8_t* picture, const uint8_t* mask,
                                int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                                float designHeight, float step, float bandWidth, float bandGap,
                                const uint8_t* grey, int32_t levels, int32_t singleOutline, int32_t* countOut,
                                ProgressAdvanceFn progressAdvance);
PointF* contourModulatedDiagonalUp(ItemList* outlines, const uint8_t* picture, const uint8_t* mask,
                                   int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                                   float designHeight, float step, float bandWidth, float bandGap,
                                   const uint8_t* grey, int32_t levels, int32_t singleOutline,
                                   int32_t* countOut, ProgressAdvanceFn progressAdvance);
PointF* contourModulatedDiagonalDown(ItemList* outlines, const uint8_t* picture, const uint8_t* mask,
                                     int32_t pictureWidth, int32_t pictureHeight, float designWidth,
                                     float designHeight, float step, float bandWidth, float bandGap,
                                     const uint8_t* grey, int32_t levels, int32_t singleOutline,
                                     int32_t* countOut, ProgressAdvanceFn progressAdvance);

// Cell grey of the pixel block round(c -/+ h) (clamped into the picture), with the greys of its
// four quarters in q (along y for a cell, along x for a column cell) and the mask value under the
// centre (0 without a mask): 0 for no pixel, the rounded mean of the inside pixels when they
// outnumber the outside ones, else 255.
int32_t contourSampleCell(const uint8_t* picture, const uint8_t* mask, int32_t pictureWidth,
                          int32_t pictureHeight, const uint8_t* grey, float cx, float cy, float hx, float hy,
                          uint8_t q[4], uint8_t* maskValue);
int32_t contourSampleCellColumn(const uint8_t* picture, const uint8_t* mask, int32_t pictureWidth,
                                int32_t pictureHeight, const uint8_t* grey, float cx, float cy, float hx,
                                float hy, uint8_t q[4], uint8_t* maskValue);
// The same along the segment p1-p2 (pixels): quarter i covers its quarter of the rows from the end
// with the smaller y and the columns hx either side of the segment there.
int32_t contourSampleSegment(const uint8_t* picture, const uint8_t* mask, int32_t pictureWidth,
                             int32_t pictureHeight, const uint8_t* grey, PointF p1, PointF p2, float hx,
                             uint8_t q[4], uint8_t* maskValue);
// The lightest quarter (the first of equals): its point (the rectangle's centre x at the
// quarter's middle height) and grey; *lowest gets the smallest grey of the other three.
int32_t contourCellPeak(const uint8_t q[4], const ContourRect* rect, PointF* peak, int32_t* lowest);
// The same for a segment a-b: *peakY is the smaller y + k / 8 |b.y - a.y|, k = 1, 3, 5, 7.
int32_t contourSegmentPeak(const uint8_t q[4], PointF a, PointF b, float* peakY, int32_t* lowest);
// The two points of a cell at the rectangle's larger x (columns: larger y) for a level 0..1 from
// the previous point, swinging on the row (column) direction.
void contourCellPoints(float level, int32_t steep, PointF previous, PointF peak, const ContourRect* rect,
                       PointF* g, PointF* h);
void contourCellPointsColumn(float level, int32_t steep, PointF previous, PointF peak,
                             const ContourRect* rect, PointF* g, PointF* h);
// Drops the inner points that lie within tolerance of the straight way from the last kept point
// to the next one, unless at least length from the last kept point; keeps the last point unless
// within 0.01 of the last kept one. *count is updated.
void contourSimplifyRow(PathPoint* points, int32_t* count, float tolerance, float length);
