// Fill objects as element records. A fill of the types 2018 and 2027 (with or without its underlay
// part) becomes column records between two rails made from the fill's rows, each led to by a
// travel run that stays inside the fill; a column-kind area (types 2002, 2003) becomes fill records
// of simple regions of at most 140 boundary points, linked by travel runs inside the area.
//
// Both convert from the stitches the object already carries (its entry and exit) and its outlines.
// Records go to the caller's list with its count (recbuild.h builders). Module state: the export
// origin and colour marks (recbuild.h, recparams.h) and the fill engine's module, one export at a
// time; everything made here is freed before return.
#pragma once

#include "engine/records/itemlist.h"
#include "machine/mcnd.h"

struct EngObject;
struct ObjectPart;
struct PathPoint;

// Entry (first stitch point; the underlay's first point when an underlay part is given), exit (last
// stitch point) and colour (the first stitch path's attribute) of a part. 1, or 0 when the part
// has no stitch paths with points.
int recPartEnds(ObjectPart* part, ObjectPart* underlay, PathPoint* entry, PathPoint* exit, int* colour);

// The fill part (and its underlay part of type 2046-2048, or null) as travel runs and column
// records. 0 done; 1 missing part or outline list, or no stitches; 2 no rails; 3 rails of different
// lengths; 4 routing failed; 7 or 8 the first or second section could not be appended; 9 the join
// failed. Nothing is added to the list on failure.
int recExportFillPart(CircNode** list, int* count, ObjectPart* fill, ObjectPart* underlay, ItemList* outlines,
                      PathPoint* entry, PathPoint* exit);

// The area of a column-kind part as fill records with the template's values. The number of travel
// points made (0 or more); 1 when an argument is missing; -1 the entry and exit cannot be had; -2
// the contours cannot be had; -3 no contour; or the fill engine's negated error code.
int recExportFillArea(CircNode** list, int* count, OutlineRecord* tmpl, ObjectPart* part, EngObject* object,
                      PathPoint* entry, PathPoint* exit);
