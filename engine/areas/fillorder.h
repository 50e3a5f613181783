// Piece order and travel of the fill engine: after the decomposition the pieces are sewn from the
// piece that holds the start point to the piece that holds the end point, side branches first,
// each entered and left on sensible sides, with travel stitches inside the region between them.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Generates the pieces of the current scan (decomposition in the module) from start to end into
// out. Returns the number of points written or a negative error code (the scan's error is set).
int32_t fillGenerate(const PointF* start, const PointF* end, PointF* out);
// Distance to the nearest point (index to *index; of equally near points the highest index).
// With no points nothing is written and a large distance is returned.
float fillNearestPoint(int32_t count, const PointF* points, const PointF* point, int32_t* index);
// Travel inside a piece from one point to another, running monotonically in y; the from point is
// written first and the to point last. Returns the number of points written, or 0.
int32_t fillTravelInPiece(int32_t count, const PointF* piece, const PointF* from, const PointF* to,
                          float fraction, PointF* out);
// The same travel with the ring it follows (the piece's outline resampled) made whole first, where
// fillTravelInPiece makes only the parts of it that the travel reads when that pays: the same
// points.
int32_t fillTravelInPieceWholeRing(int32_t count, const PointF* piece, const PointF* from, const PointF* to,
                                   float fraction, PointF* out);
// Travels inside one piece one after another, as a generation's travels through a piece are: the
// ring is made (partly, when that pays) for the first and then further as each travel reads it.
// Travel k runs from ends[2k] to ends[2k + 1]; its points go to out + k * room (at most room of
// them) and their number to counts[k]. Returns the number of travels made.
int32_t fillTravelsInPiece(int32_t count, const PointF* piece, int32_t travels, const PointF* ends,
                           float fraction, int32_t room, PointF* out, int32_t* counts);
// Splits a piece at height y leaving a band of width w: the part above y - w/2 and the part below
// y + w/2 (either may be empty). The buffers need room for count + 4 points.
void fillSplitPieceAtRow(int32_t count, const PointF* piece, float y, float w, int32_t* upperCount,
                         PointF* upper, int32_t* lowerCount, PointF* lower);
// 1 when the point lies inside the piece outline (crossings on both sides odd).
int32_t fillPointInPiece(int32_t count, const PointF* outline, const PointF* point);
// Cuts every segment longer than length into equal parts (trunc(length of segment / length) points
// inserted). Works on a growable buffer; returns the new count.
int32_t fillSubdivide(PointF** points, int32_t count, float length);
// Shortens a travel inside the outline (skipping points that can be reached directly) or bends a
// two-point travel around the outline; returns the new count. points must have room for 3 points.
int32_t fillSimplifyTravel(PointF* points, int32_t count, float length, const PointF* outline,
                           int32_t outlineCount);
