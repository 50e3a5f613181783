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
#include "machine/mcnd.h"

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
