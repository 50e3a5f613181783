// The road from the Generate of the row-filled stitch types to the fill engine and back. The layer
// driver (fillGlueLayers: tatami, column and pattern fills) generates a fill's underlay layers into
// temporary copies of it, then its top layer, and joins the points (underlay first, each underlay
// point but the last of the last layer marked with the underlay bit). The single-layer dispatcher
// (fillGlueSingleLayer: fill bleeds, column bleeds, cross stitch, gradual fill) generates one layer.
// A layer fills the 68-byte FillParams block from the object's parameters in engine units
// (fillGlueBlock, the one place where every route's block is built), loads it with the route's
// fill style (fillSetParams), fills the region of the object's source outlines (fillScanRegion)
// and turns the points back into needle points in millimetres: the entry point, the generated
// points and, for a top layer with EndAtExit, the exit point.
//
// Every buffer, block, pattern and copy made for a call is freed before it returns; the object's
// Angle is mirrored (360 - Angle, the engine's y points down) only while the driver runs. A
// pattern fill's pattern is checked before anything is mirrored or copied: a pattern that fails
// leaves the object as it was.
#pragma once

#include "engine/areas/fillparams.h"
#include "engine/records/contours.h"
#include "engine/records/points.h"

struct BlockPattern;
class CFillPattern;
class CStitch;
class CStitch_Fill_Fill;
class CStitch_Fill_Column;
class CStitch_Fill_PatternFill;

// The routes of the fill glue.
enum FillGlueRoute {
    FILL_ROUTE_TATAMI,
    FILL_ROUTE_COLUMN,
    FILL_ROUTE_PATTERN,
    FILL_ROUTE_FILLBLEEDS,
    FILL_ROUTE_COLUMNBLEEDS,
    FILL_ROUTE_GRADUAL
};

// What a layer hands fillSetParams besides the block and the pattern.
struct FillGlueSetup {
    int style;
    int edgeRun;
    int shortStitch;
};

// The clamped block and the setup of one layer of obj on a route (layer 0 the top layer, 1 the
// layer of underlay mode 1, 2 each layer of mode 2). For the tatami, column and pattern routes the
// object's Angle is taken as the engine angle (the driver mirrors it); the other routes mirror it
// themselves. 1, or 0 when obj is not of the route's class.
int fillGlueBlock(CStitch* obj, FillGlueRoute route, int layer, FillParams* block, FillGlueSetup* setup);

// Underlay layers and top layer of a tatami, column or pattern fill (other types get no layers).
// 1, or 0 when the source outlines cannot be converted (none, or an empty list) or a pattern fill
// has no usable pattern: the object is unchanged.
int fillGlueLayers(CStitch* obj);
// One layer of a fill bleeds, column bleeds, cross stitch or gradual fill. 1, or 0 when the
// source outlines cannot be converted (the object is unchanged).
int fillGlueSingleLayer(CStitch* obj);

// The layer functions: one layer into target; top: the layer ends on the exit point. 1 (the
// pattern layer: 0 without a usable pattern, target untouched).
int fillGlueTatamiLayer(const PointF* points, const ContourRecord* items, int outlineCount,
                        CStitch_Fill_Fill* target, int layer, bool top);
int fillGlueColumnLayer(const PointF* points, const ContourRecord* items, int outlineCount,
                        CStitch_Fill_Column* target, int layer, bool top);
int fillGluePatternLayer(const PointF* points, const ContourRecord* items, int outlineCount,
                         CStitch_Fill_PatternFill* target, int layer, bool top, const BlockPattern* pattern);
int fillGlueFillBleeds(const PointF* points, const ContourRecord* items, int outlineCount, CStitch* target,
                       int layer, bool top);
int fillGlueColumnBleeds(const PointF* points, const ContourRecord* items, int outlineCount, CStitch* target,
                         int layer, bool top);
int fillGlueGradual(const PointF* points, const ContourRecord* items, int outlineCount, CStitch* target,
                    int layer, bool top);

// A pattern's block pattern after the pattern check; null (nothing made) without a pattern, when
// its needle lines fail the check or the block pattern is not valid. Free with blockPatternFree.
BlockPattern* fillGluePatternOf(const CFillPattern* pattern);

// The engine's answer of one layer into target: the entry point, the n points (x 0.1, H - y x 0.1)
// or, without points, the entry point alone; then the exit point (top) or the exit point moved to
// the last point; with underlay the first n words marked. Frees out.
void fillGlueTakeLayer(CStitch* target, PointF* out, int n, double height, bool top, bool underlay);
