// Picking and marking in the artwork tree: finds the strokes a request hits (near a point, on a
// line, inside an outline, touching a rectangle, inside a region, of a colour), reports the first or
// every hit with the stroke's control-point index and its containers, and sets, clears or toggles
// the selection mark of the hits or of their containers. Marks drive the marked copies and boxes
// (arttree.h) and the cuts (artedit.h).
//
// A pick record lives with its caller, who fills the request and clears the hit count (and the hit
// stroke when ART_PICK_SKIP_HIT is used to find the next hit) before each pick; results accumulate
// in it over the whole walk. Children are visited for their stored counts. Strokes without the
// control points their shape needs are tested as polylines of the points they have.
#pragma once

#include "artwork/arttree.h"

#include <cstdint>

// Request flags.
enum : uint16_t {
    ART_PICK_POINT = 0x01,      // a control point within tolerance (a box of that half size) of (x, y)
    ART_PICK_LINE = 0x02,       // (x, y) within tolerance of a display segment
    ART_PICK_RECT = 0x04,       // a display segment touches the rectangle
    ART_PICK_COLOUR = 0x08,     // the stroke's colour equals the request's
    ART_PICK_REGION = 0x10,     // a control point inside the region polygon
    ART_PICK_FIRST = 0x20,      // stop at the first hit
    ART_PICK_ENDS = 0x40,       // with ART_PICK_POINT: only the end points of point-list strokes
    ART_PICK_INSIDE = 0x80,     // (x, y) inside the stroke's outline, or inside a solid contour
    ART_PICK_BACKWARDS = 0x100, // visit children last to first
    ART_PICK_SKIP_HIT = 0x200,  // skip the stroke that is already the hit stroke
};

struct ArtPick {
    uint16_t flags;
    uint8_t colour;       // palette index for ART_PICK_COLOUR
    float x, y;           // the point, in artwork units
    RectF rect;           // for ART_PICK_RECT
    ArtPoints* region;    // kind-0 polygon for ART_PICK_REGION
    float tolerance;      // half size of the box around the point; distance for the line test
    int32_t hitCount;     // hits counted so far
    int32_t index;        // control-point index of the last hit
    ArtStroke* hitStroke; // last stroke hit
    ArtContour* hitContour;
    ArtObject* hitObject;
    ArtGroup* hitGroup;
};

// 1 when the stroke hits: the first test whose flag is set decides alone, in the order point, line,
// inside, colour, rectangle, region. The point, line and region tests set the pick's index.
int32_t artStrokeHit(ArtStroke* stroke, ArtPick* pick);
// 1 when a control point passes the point test (ART_PICK_POINT) or else the region test; the
// pick's index is set to the first passing point's. A null matrix counts as the identity.
int32_t artStrokePickControl(const ArtPoints* points, int32_t type, ArtPick* pick, const Matrix3F* matrix);

// Tests the contour's strokes, counting each hit and recording it as the hit stroke and contour
// (a solid contour containing the point counts all its strokes with ART_PICK_INSIDE); 1 when this
// contour was hit (at the first hit with ART_PICK_FIRST).
int32_t artContourPick(ArtContour* contour, ArtPick* pick);
// 1 at the first child that was hit; the object and group record themselves as hit object and group.
int32_t artObjectPick(ArtObject* object, ArtPick* pick);
int32_t artGroupPick(ArtGroup* group, ArtPick* pick);
int32_t artDesignPick(ArtDesign* design, ArtPick* pick);

// Marks: how 0 clears, 1 sets, 2 toggles between 0 and 1; other values do nothing. 0.
enum : int32_t { ART_MARK_CLEAR = 0, ART_MARK_SET = 1, ART_MARK_TOGGLE = 2 };
int32_t artStrokeSetMark(ArtStroke* stroke, int32_t how);
int32_t artContourSetMark(ArtContour* contour, int32_t how);
int32_t artObjectSetMark(ArtObject* object, int32_t how);
int32_t artGroupSetMark(ArtGroup* group, int32_t how);
int32_t artDesignSetMark(ArtDesign* design, int32_t how);

// Applies how to every stroke hit below the record; with ART_PICK_FIRST stops at the first hit,
// records its containers and returns 1; else 0.
int32_t artContourPickMark(ArtContour* contour, ArtPick* pick, int32_t how);
int32_t artObjectPickMark(ArtObject* object, ArtPick* pick, int32_t how);
int32_t artGroupPickMark(ArtGroup* group, ArtPick* pick, int32_t how);
int32_t artDesignPickMark(ArtDesign* design, ArtPick* pick, int32_t how);

// Applies how to every whole contour (object, group) that artContourPick (artObjectPick,
// artGroupPick) finds hit; with ART_PICK_FIRST stops after the first and returns 1.
int32_t artObjectPickMarkContours(ArtObject* object, ArtPick* pick, int32_t how);
int32_t artGroupPickMarkContours(ArtGroup* group, ArtPick* pick, int32_t how);
int32_t artDesignPickMarkContours(ArtDesign* design, ArtPick* pick, int32_t how);
int32_t artGroupPickMarkObjects(ArtGroup* group, ArtPick* pick, int32_t how);
int32_t artDesignPickMarkObjects(ArtDesign* design, ArtPick* pick, int32_t how);
int32_t artDesignPickMarkGroups(ArtDesign* design, ArtPick* pick, int32_t how);

// 0 when no segment of the polyline touches the rectangle, else the number of the first touching
// segment counted from 1 (the closing segment, tested only when closed is nonzero, is the point
// count). A segment touches when an end lies in the rectangle (edges included) or it crosses an edge.
int32_t artPolylineTouchesRect(const ArtPoints* points, const RectF* rect, int32_t closed);
