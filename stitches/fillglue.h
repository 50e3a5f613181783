// The road from the Generate of the row-filled stitch types to the fill engine and back. The layer
// driver generates a fill's underlay layers into temporary copies of it, then its top layer, and
// joins the points (underlay first, each underlay point but the last of the last layer marked with
// the underlay bit). A layer fills the 68-byte FillParams block from the object's parameters in
// engine units, loads it with the route's fill style (fillSetParams), fills the region of the
// object's source outlines (fillScanRegion) and turns the points back into needle points in
// millimetres: the entry point, the generated points and, for the top layer with EndAtExit, the
// exit point.
//
// Today the tatami route; the column, pattern, bleeds and gradual routes come with their types.
// Every buffer, block and copy made for a call is freed before it returns; the object's Angle is
// mirrored (360 - Angle, the engine's y points down) only while the driver runs.
#pragma once

#include "engine/records/contours.h"
#include "engine/records/points.h"

class CStitch;
class CStitch_Fill_Fill;

// Underlay layers and top layer of a tatami fill (types with no route get no layers). 1, or 0
// when the source outlines cannot be converted (none, or an empty list): the object is unchanged.
int fillGlueLayers(CStitch* obj);

// One layer of a tatami fill into target: layer 0 the top layer, 1 the layer of underlay mode 1,
// 2 each layer of mode 2; top: the layer ends on the exit point. 1.
int fillGlueTatamiLayer(const PointF* points, const ContourRecord* items, int outlineCount,
                        CStitch_Fill_Fill* target, int layer, bool top);
