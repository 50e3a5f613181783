// Artwork strokes to engine outlines: a stroke visitor for the walks of arttree.h that turns the
// strokes of a group or design into outline nodes, joining the consecutive strokes of one contour
// into one outline and closing an outline when it returns to its start. Each glyph contour,
// delivered as strokes that share their end points, so becomes one closed node.
//
// Output nodes hold a Path with attribute 31: type 1005 (open) or 1006 (closed) polylines from
// polyline strokes (point kind 0), 1007 or 1008 spline paths from pinned B-spline strokes (point
// kinds 2 at the ends of each converted stroke, 1 between). A merged outline takes the spline types
// as soon as one of its points carries a kind mark (any of the low four bits of its kind byte).
// Other stroke types, strokes without points and nodes reaching beyond +-50000 are dropped.
//
// Node tag: the second header word (reserved[1]) numbers the character (the ArtObject owning the
// stroke's contour) in walk order, 1, 2, ..., so that the shape builder groups the nodes of one
// character; strokes of a contour without object get 0.
//
// Module state: the contour of the last open outline, the last character and its number. Every
// walk starts with strokeWalkReset; one walk at a time.
#pragma once

#include "artwork/arttree.h"

#include <cstdint>

struct ItemList;
struct Path;
struct PathNode;
struct PathPoint;

// Attribute of the nodes made here.
constexpr int16_t kStrokeNodeAttribute = 31;
// Two points coincide when their x and their y each differ by less than this.
constexpr float kStrokeJoinTolerance = 0.01f;

// Forgets the last contour and character: the next stroke starts a new walk.
void strokeWalkReset();
// The visitor: appends the stroke's outline to the node list given as user value (an ItemList of
// PathNodes), or joins it to the last node. Always 0.
int strokeToOutlineNode(ArtStroke* stroke, void* nodeList);

// Pointers to the first and last point of the node's path; both null without path or points.
void nodePathEnds(PathNode* node, PathPoint** first, PathPoint** last);
// 1 when no point of the node's path carries a kind mark (also without path or points).
int32_t nodePathHasNoMarks(const PathNode* node);
// 1 when some point of the path does not coincide with its first one (0 for fewer than two).
int32_t pathHasDistinctPoints(const Path* path);
// Appends B's points to A's path (B's first point dropped when it coincides with A's last and has
// the same kind byte) in a new path that replaces A's, and recomputes A's rectangle. 0; 1 for a node
// without path or when memory is short (A unchanged).
int32_t nodeAppendNode(PathNode* a, const PathNode* b);
