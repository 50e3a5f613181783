// Recognition of manual stitches: from one manual stitch object (its needle points in stitch paths)
// it tells whether the stitches are a column (kind 2002), a fill with straight rows (2018) or a fill
// whose rows turn (2022), traces the outline of the stitched area, writes the measured spacing,
// stitch length, angle, stagger and shift over the design's stitch parameters for that kind, builds
// guide rows for the fills, and leaves the recognised object and its outlines in the design's
// recognition slots (editObject and editNodes), which the design owns (a new result frees the old).
//
// The recognised object's source reference (extra2) is a token, never a pointer: the 1-based
// position of the source object in the design's object list, or -1 when it is not listed.
//
// Guide rows: a guide path (type 1003) holds rows as point pairs (2r on the first rail, 2r + 1 on
// the second). Rows are picked from the zigzag runs of the stitches where one side's spacing changes
// against the other's, where the column turns, and at least every 21 points, then snapped onto the
// outlines.
//
// Coordinates are engine units, y down. Results are new records owned by the caller unless stated.
// The tracing state makes this one run at a time.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

struct DesignRecord;
struct EngObject;
struct ItemList;
struct Path;
struct PathNode;

// 1 when a recognised object and its outlines were stored in the design's slots, else 0 (the slots
// unchanged). found (optional) gets 1 when the seed (optional, engine units) picked one stitched area
// among several, whose longest stretch of stitches was then recognised.
int32_t stitchRecognize(DesignRecord* design, EngObject* object, const PathPoint* seed, int32_t* found);
// The recognised object for the working object, the outline nodes (shared, not owned by the
// object), the kind and the estimates; null when the working object has no stitches, the design no
// parameters for the kind, the parameters fail validation or memory runs out.
EngObject* objRecognised(DesignRecord* design, EngObject* working, ItemList* outlines, int32_t kind, float b,
                         float d, float c, float e, float f, float g);
// A one-part object of kind 2040 whose only stitch path is a copy of the path, with the design's
// run parameters (run flag and mode word 0); null without the path's rectangle or the parameters.
EngObject* objFromRunPath(DesignRecord* design, const Path* path);
// The guide of one closed outline (its best column path) or of two outlines (the rows between them);
// null otherwise or on failure.
PathNode* guideFromOutlines(ItemList* outlines);
// The rows of the object's zigzag runs snapped onto the outlines, with end rows for a single
// outline, as a new guide node; null when no run gives rows.
PathNode* stitchColumnGuide(EngObject* object, ItemList* outlines);
// The rows picked from one marked zigzag run (run start on the first point, run end on the last,
// a side on the first), snapped onto the first outline (and the second when given; outlines are
// taken as closed rings); null when the run gives fewer than two points. The path grows as rows are
// added: no row is dropped for room.
Path* stitchColumnRows(const PathPoint* points, int32_t count, const PathPoint* outline1, int32_t count1,
                       const PathPoint* outline2, int32_t count2);
// Appends to the guide a row across each end piece of the closed outline cut at the guide's first
// and last rows (the piece's widest segment). 1, or 0 when nothing was added.
int32_t guideAddEndRows(Path* guide, const Path* outline);
// The segment of the polyline (at least 3 points) farthest out from its chord, weighted by its
// length, as a new two-point path; null when every score is 0.
Path* widestSegment(const PointF* points, int32_t count);
