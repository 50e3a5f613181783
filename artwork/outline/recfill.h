// Fill objects as element records. A fill of the types 2018 and 2027 (with or without its underlay
// part) becomes a column record between two rails made from the fill's rows, led to by a travel run
// that stays inside the fill.
//
// The conversion starts from the stitches the object already carries (its entry and exit) and its
// outlines.
// Records go to the caller's list with its count (recbuild.h builders). Module state: the export
// origin and colour marks (recbuild.h, recparams.h), one export at a time; everything made here is
// freed before return.
#pragma once

#include "engine/records/itemlist.h"
#include "machine/cnd/mcnd.h"

#include <cstdint>

struct EngObject;
struct ObjectPart;
struct PathPoint;

// Entry (first stitch point; the underlay's first point when an underlay part is given), exit (last
// stitch point) and colour (the first stitch path's attribute) of a part. 1, or 0 when the part
// has no stitch paths with points.
int recPartEnds(ObjectPart* part, ObjectPart* underlay, PathPoint* entry, PathPoint* exit, int* colour);

// The object's fill part (and its underlay part of type 2046-2048, or null) as travel runs and
// column records between the fill's two rails, matched rung by rung from the object's prepared
// rows and thinned to twice the row spacing. A section runs from where the entry meets the rails to
// the rail end nearest the exit; open rails whose exit lies 20 units or more inside every rail end
// are cut at the exit's rung into two sections, and closed rails are opened at it. 0 done; 1
// missing object, part or outline list, or no stitches; 2 no rails; 3 rails of different lengths;
// 4 routing failed; 7 or 8 the first or second section could not be appended; 9 the join failed.
// Nothing is added to the list on failure.
int recExportFillPart(CircNode** list, int* count, EngObject* object, ObjectPart* fill, ObjectPart* underlay,
                      PathPoint* entry, PathPoint* exit);

// Fill areas as fill records (type 21). The area is laid out in the fill engine's row frame and
// divided into regions; the regions are walked from the one nearest the entry to the one nearest
// the exit, side branches first, each filled toward where it is left. A region becomes one record
// of at most 140 side points, or is split at the row line halfway between its extreme edges until
// its halves fit; a half that keeps all of its region's points (many points on one row line) or
// that lies 32 splits deep is written whole with its sides thinned evenly. A region ends its rows
// at the end of its last row that faces the region the walk goes on to (the end nearer the exit
// for the last region). Travel runs lead from region to region through the regions the walk
// passed since the last rows, shortened where a straight line stays inside them and cut at the
// travel length; each run takes over the colour-change mark of the records it leads to.
//
// The rows and travel are laid into one point buffer sized by the fill engine's estimate; when it
// runs full, the export starts again with twice the room, up to the engine's 20 M points.
//
// Module state: the fill export state (regions, walk, buffer), one export at a time; everything
// made is freed before return. The fill engine's parameters are loaded by the export.

struct FillParams;
struct PointF;
struct StitchParams;

// The export's fill parameter block: 120, 1, 120, 120, 2, 2, 40, 40, 0, 0, then 1, 0, 0, 1 and zeros.
void recInitFillBlock(FillParams* block);
// The row-offset pattern of a part of the given kind (eight entries); returns the pattern size.
int recFillPattern(int kind, const StitchParams* params, int8_t pattern[8]);
// 0x99999999 with the i-th 4-bit group from the top replaced by pattern[i] for i below size.
uint32_t recPatternWord(const int8_t pattern[8], int size);

// One fill object's part as travel runs and fill records appended to the list, the template
// giving the records' flags. The number of rows and travel points made (0 or more); 1 a missing
// argument; -1 the part has no stitch ends; -2 no contours; -3 none left after thinning; else the
// fill engine's negated error (-1003 visits too deep, -1007 no chain of regions, -1009 no room
// within the point limit). Nothing is added on failure.
int recExportFillArea(CircNode** list, int* count, const OutlineRecord* tmpl, ObjectPart* part,
                      EngObject* object, PathPoint* entry, PathPoint* exit);

// The fill records of one region given in row coordinates (rows along x, no transform), started
// at its low edge (startFlag 1) or high edge, with the direction flags of both edges. 0, or a fill
// engine error code.
int recFillSplitRegion(CircNode** list, int* count, const OutlineRecord* tmpl, const PointF* points, int n,
                       int startFlag, int lowFlag, int highFlag);
