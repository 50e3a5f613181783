// The marks that the closed-shape passes keep on the points of an outline: bits of the PathPoint
// flag byte (concave and corner vertices, the two edges of a cut or bridge, column ends, the cut
// search's start and end candidates) and two bits of the kind byte that flag former cut ends of a
// trimmed piece. The passes speak to each other only through these bits.
//
// The setters and tests take one point; a null point is refused (0). The array helpers change the
// points in place and accept a null array or a count below 1 (nothing done). No state is kept.
#pragma once

#include "engine/records/points.h"

#include <cstdint>

// Bits of the flag byte.
enum : uint8_t {
    MARK_CONCAVE = 0x01,    // the outline turns inward at this vertex
    MARK_CORNER = 0x02,     // a corner of the outline
    MARK_CUT = 0x04,        // both ends of the first edge of a cut or bridge
    MARK_TWIN_CUT = 0x08,   // both ends of the second, coincident edge of a cut or bridge
    MARK_COLUMN_END = 0x10, // where the two rails of a column part meet
    MARK_BRIDGE = 0x20,     // added to the cut-marked ends of a bridge
    MARK_CUT_FROM = 0x40,   // a cut may start here (also a temporary work bit of single passes)
    MARK_CUT_TO = 0x80,     // a cut may end here (also a temporary work bit of single passes)
};

// Bits of the kind byte set on the points at (0x20) and next to (0x10) the former cut ends of a
// ring whose shallow cap was trimmed; the column-end search hands them on as cut-from and cut-to
// marks.
enum : uint8_t {
    KIND_NEXT_TO_CUT_END = 0x10,
    KIND_AT_CUT_END = 0x20,
};

int ptSetCutMark(PathPoint* point);
int ptSetTwinCutMark(PathPoint* point);
int ptSetBridgeMark(PathPoint* point);
int ptClearCutMark(PathPoint* point);
int ptClearTwinCutMark(PathPoint* point);
// 1 for a cut mark without the bridge mark.
int ptIsPlainCutMark(const PathPoint* point);
int ptSetKindBit10(PathPoint* point);
int ptSetKindBit20(PathPoint* point);

// Point actions and predicates for the point scans (pointrecords.h): set or clear one mark and
// return 1, or tell whether a point carries it.
int ptMarkConcave(PathPoint* point);
int ptUnmarkConcave(PathPoint* point);
int ptIsConcave(PathPoint* point);
int ptIsNotConcave(PathPoint* point);
int ptMarkCutFrom(PathPoint* point);
int ptUnmarkCutFrom(PathPoint* point);
int ptHasCutFrom(PathPoint* point);
int ptHasCut(PathPoint* point);
int ptIsColumnEnd(PathPoint* point);

// 1 when the previous, the given and the next vertex (wrapping) do not turn the positive way
// (geomTriangleTurn is not 1). For an open outline the two end points give 0. 0 for bad arguments.
int ptTurnNotPositive(int closed, const PathPoint* points, int count, int index);

// Clears the bits of mask on every point.
void ptsClearMarks(PathPoint* points, int count, uint8_t mask);
// Sets the bits of target on the points that carry any bit of source and clears them elsewhere.
void ptsCopyMark(PathPoint* points, int count, uint8_t source, uint8_t target);
// Moves a kind-byte bit into a flag bit: the flag bit is set where the kind bit is set and
// cleared elsewhere, then the kind bit is cleared.
void ptsKindBitToMark(PathPoint* points, int count, uint8_t kindBit, uint8_t mark);
// Number of points carrying any bit of mask.
int ptsCountMarked(const PathPoint* points, int count, uint8_t mask);
