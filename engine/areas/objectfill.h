// Object-level fill entries: two fills of the fill engine that work on a whole engine object and
// rely on the stitches it already carries.
//
// fillGenerateObject lays a block pattern (fill style 11) over the area bounded by a list of
// outlines: the needle points of each pattern row are inserted into the object's primary stitches
// that run along that row. Called once per pattern item, each result stored back as the object's
// stitch run, the items accumulate.
//
// fillGenerateFillFill makes one bleed band of a fill-fill object: inside one closed outline it
// lays rows of random length (fill style 5) that blend into the neighbouring area, returns them
// with the band's outline as a new node, and refills the object's primary part with a plain fill
// (style 1) of the object's outlines with the band left out.
//
// Both take their parameters from the object's primary part and leave the fill engine loaded with
// their last style (11, or 1); the fill engine's module state means one fill at a time. Arrays
// handed out come from malloc and belong to the caller; every intermediate array is freed before
// return. Units are engine units (0.1 mm, y down).
//
// Results: fillGenerateObject gives the number of points of the new stitch array (0 with a null
// array when the object has no stitches to insert into); fillGenerateFillFill the number of band
// stitches (at least 1). Failures: -1001 a missing object, outline list, part or band outline (or
// one of fewer than 3 points); -1009 memory, an outline list without contour (fillGenerateObject)
// or a fill too large for the engine; -1010 an object outline list without contour
// (fillGenerateFillFill); the negative code of the region decomposition or the plain fill; 0 when
// no band row fits or the plain fill yields no stitch. On failure every output is null and the
// object's stitches are unchanged.
#pragma once

#include "engine/records/itemlist.h"
#include "engine/records/points.h"
#include "engine/records/records.h"

#include <cstdint>

// Block pattern over the outlines, merged into the object's primary stitches. patternSpacing: the
// length of one pattern repeat along a row; per pattern row its needle count and the index of its
// first needle position in needlePositions (the offsets within one repeat, row after row).
// includeRowEnds non-zero: the two ends of each fill row are inserted as well.
int32_t fillGenerateObject(EngObject* object, ItemList* outlines, float patternSpacing,
                           int16_t patternRowCount, const int16_t* rowNeedleCounts,
                           const int16_t* rowFirstNeedle, const float* needlePositions,
                           int16_t includeRowEnds, PointF** stitchesOut);

// One bleed band inside the closed outline (pointCount points, changed in place: turned into the
// row frame and back). The band rows cover a random share of each row between the two percentages
// (each taken within 50..100, in either order): at the larger-x end for bleedSide -1, the
// smaller-x end for 1, centred for 0.
int32_t fillGenerateFillFill(int32_t pointCount, PointF* points, int32_t percentA, int32_t percentB,
                             int16_t bleedSide, PointF** bandStitchesOut, EngObject* object,
                             PathNode** bandNodeOut);

// Copies x and y of the part's stitch points (its Paths in list order) into out, at most room
// points; returns the number copied.
int32_t fillCopyPartStitches(const ObjectPart* part, PointF* out, int32_t room);
