// Stroke geometry of the artwork tree: flattening a stroke's control points into its display
// points (the polyline that picking and boxes use), mapping an index found on the display points
// back to a control point, and 3x3 transforms of strokes and whole subtrees.
//
// Display points are always kind 0 (float pairs), made anew by each flattening; the old ones are
// freed. The steps value is the number of points made for each curve span; circles and ellipses
// take a point every 5 degrees. A stroke with fewer control points than its shape needs (a
// rectangle, ellipse or fixed box with fewer than 2, an elliptical arc with fewer than 4) is
// handled as a polyline of the points it has, and steps below 1 keep curves as their control
// points, so no operation reads past a stroke's points.
//
// Flattening does not touch the stroke's box; the box updates of arttree.h derive it. Transforms do
// not touch display points, device points or boxes: flatten again and update the boxes. Every
// operation returns 0 and accepts null records.
#pragma once

#include "artwork/arttree.h"

#include <cstdint>

// The type the stroke is handled as: its own, or ART_POLYLINE for a shape without the control
// points it needs.
int32_t artStrokeShapeType(const ArtStroke* stroke);
// The same for a stroke type with count control points.
int32_t artShapeTypeFor(int32_t type, int32_t count);

int32_t artStrokeFlatten(ArtStroke* stroke, int32_t steps);
int32_t artContourFlatten(ArtContour* contour, int32_t steps);
int32_t artObjectFlatten(ArtObject* object, int32_t steps);
int32_t artGroupFlatten(ArtGroup* group, int32_t steps);
// Flattens every group with the design's flatten steps.
int32_t artDesignFlatten(ArtDesign* design);

// Turns an index on the stroke's display points (kind 0) into a control-point index in place:
// curves through points (type 2) and B-splines (types 7, 9) divide by the display points per span;
// other types, or a quotient or control count of 0, leave the index as it is.
int32_t artStrokeSegmentToControl(const ArtStroke* stroke, int32_t* index);

// The stroke's matrix becomes T x M (the new transform after the old placement); polylines,
// curves, arcs and B-splines also have their control points mapped by T (with the perspective
// division). A stroke without control points is left alone.
int32_t artStrokeTransform(ArtStroke* stroke, const Matrix3F* t);
int32_t artContourTransform(ArtContour* contour, const Matrix3F* t);
int32_t artObjectTransform(ArtObject* object, const Matrix3F* t);
int32_t artGroupTransform(ArtGroup* group, const Matrix3F* t);
int32_t artDesignTransform(ArtDesign* design, const Matrix3F* t);

// Maps every display point (kind 0) by the matrix in place; control points, matrix and boxes stay.
int32_t artStrokeTransformDisplay(ArtStroke* stroke, const Matrix3F* t);
int32_t artContourTransformDisplay(ArtContour* contour, const Matrix3F* t);
int32_t artObjectTransformDisplay(ArtObject* object, const Matrix3F* t);
int32_t artGroupTransformDisplay(ArtGroup* group, const Matrix3F* t);
int32_t artDesignTransformDisplay(ArtDesign* design, const Matrix3F* t);
