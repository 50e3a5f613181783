// Generation glue of the radial family (stitches/radial.h): turns a radial stitch object into the
// input of the engine's radial generator (two rails, the rows across the band between them, the
// optional start and end guides and the parameter block), then joins the generated top stitches
// with the generated underlay and the object's entry and exit points, makes the result the
// object's needle points and marks the underlay points.
//  - radialGlueLine: the radial line, whose rails are built around its centre line;
//  - radialGlueGenerate: the two-rail types, whose rails and rows come from the sources and the
//    guide lines (radialGlueSources, radialGluePrepare), dispatched to radialGlue2Lines,
//    radialGlueBleedsFill, radialGlueBleedsSatin and radialGluePatternFill.
// Engine arrays are malloc'd and freed with free(); every array is freed on every path, and the
// object's points change only at the final SetKnots. No function throws.
#pragma once

#include <vector>

#include "engine/kernels/radialgen.h"
#include "engine/records/points.h"

class CStitch;

// The prepared band: rails with their closed flags, the start and end guides (null when they do
// not meet the rails' ends) and the rows (point pairs, count in points). Every array is the
// band's; radialBandFree frees them all and clears the record.
struct RadialBand {
    PointF* railA = nullptr;
    int countA = 0;
    int closedA = 0;
    PointF* railB = nullptr;
    int countB = 0;
    int closedB = 0;
    PointF* startGuide = nullptr;
    int startCount = 0;
    PointF* endGuide = nullptr;
    int endCount = 0;
    PointF* rows = nullptr;
    int rowCount = 0;
};
void radialBandFree(RadialBand* band);

// 0, or -1 when no rows can be built (no centre line, rails the builder refuses, fewer than two
// rows); the object keeps its points unless the generation and join succeed.
int radialGlueLine(CStitch* stitch);
// The radial line's rows across its two rails: rails of one count pair point by point; otherwise
// two rows join their first and their last points. Empty for a missing or empty rail.
std::vector<PointF> radialGlueLineRows(const PointF* a, int na, const PointF* b, int nb);
// 1 when the band was prepared (whatever the type function then did), else 0.
int radialGlueGenerate(CStitch* stitch);
// The rails, guides and rows of a two-rail object, snapped and ordered. 1 or 0 (band cleared).
int radialGluePrepare(CStitch* stitch, RadialBand* band);
// The rails, caps and rows as the outline splitter gives them for the object's one or two
// sources and its guide lines. Null guide-line entries are removed from the object's list, and
// guide lines whose two ends meet are passed over. 0, or -1 (band cleared).
int radialGlueSources(CStitch* stitch, RadialBand* band);
// The type functions: 1 when the object got new points, else 0.
int radialGlue2Lines(const RadialBand& band, CStitch* stitch);
int radialGlueBleedsFill(const RadialBand& band, CStitch* stitch);
int radialGlueBleedsSatin(const RadialBand& band, CStitch* stitch);
int radialGluePatternFill(const RadialBand& band, CStitch* stitch);

// The generator's block for the object's type, without rails, guides, rows, pattern and outputs
// (left null and 0): the object's values in the fields of its type. 1, or 0 for an object that is
// not one of the five radial types.
int radialGlueBlock(CStitch* stitch, RadialParams* block);
// The needle points: the underlay run (from the entry to the first top point) processed, then the
// top run (from the underlay's end, or the entry, to the exit) processed; the underlay's last
// point is dropped when it lies within min of the top run's start. A new array with the underlay
// count and the total, or null.
PointF* radialGlueJoin(const PointF* top, int n, const PointF* underlay, int m, PointF entry, PointF exit,
                       int processFlag, int variantFlag, float min, float max, int* underlayOut,
                       int* totalOut);
// A run cleaned of points closer than min (processFlag clear) or split to the stitch length max
// (processFlag set; variantFlag chooses the second splitter). A new array with its count, or null.
PointF* radialGlueProcessRun(const PointF* points, int n, int processFlag, int variantFlag, float max,
                             float min, int* countOut);
// New zeroed words for the total points, with the underlay bit on words 0..n (the underlay and
// the junction point); nothing for n <= 0.
void radialGlueMarkUnderlay(CStitch* stitch, int n, int total);
