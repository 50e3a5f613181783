// Generation glue of the line family (stitches/line.h): converts a line object's source outlines
// into engine points, calls the engine's line and motif-line generators and turns the result back
// into the object's needle points.
//  - lineGlueGenerate dispatches by type code;
//  - lineGlueWalk, lineGlueDouble, lineGlueBean and lineGlueEType run lineGenerate with the
//    object's parameters; a walk whose stitch-length flag is clear sews the outline's own knots
//    (lineGlueWalkKnots) instead;
//  - lineGlueMotif lays the motif along the first source with lineMotifGenerateList: one result
//    run becomes the object's points, several become members, one per colour.
// Every function answers 1 when the object got new points and 0 otherwise, never throws, and
// frees what it made on every path. A failure leaves the object's points, attribute words and
// members as they were.
#pragma once

#include "engine/kernels/linestitch.h"
#include "engine/records/points.h"

class CStitch;

int lineGlueGenerate(CStitch* stitch);
int lineGlueWalk(CStitch* stitch);
int lineGlueDouble(CStitch* stitch);
int lineGlueBean(CStitch* stitch);
int lineGlueEType(CStitch* stitch);
int lineGlueMotif(CStitch* stitch);

// The lineGenerate block of a walk, double, bean or E-type object: kind, stitch length, width,
// spread, ratio, even spacing and corner flag (the sources, entry, exit and output left null). 1,
// or 0 for any other object.
int lineGlueBlock(CStitch* stitch, LineParams* block);

// The walk along count points in engine units without resampling: the entry, the knots from the
// one nearest the entry around or along to the one nearest the exit, the exit. On a closed run
// the walk leaves the entry's segment by its end knot, goes round and back to it. A point of the
// outline nearest the entry (or exit) goes out too when the entry (exit) lies off it: farther
// than 0.5 units, 0.05 for the exit of a closed run. The number of points with *out a new array
// (array new; at most 3 x count + 4 points), or 0 with *out null for no points.
int lineGlueWalkKnots(bool closed, const PointF* points, int count, PointF entry, PointF exit, PointF** out);
