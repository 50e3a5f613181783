// Engine objects into stitch objects, as the conversion of older stitch files and of engine
// designs makes them: the stitch class that each engine object kind becomes. The caller owns
// every stitch object made.
#pragma once

class CStitch;

// A new stitch object of the class the engine object kind names, its family and type set by its
// constructor; manual stitch objects (CStitch_Manual_Normal) get the manual length 4.0 mm. The
// kinds 2083-2086 are not mapped here: the conversion of an object first rewrites them to 2082,
// 2034, 2022 and 2018. Null for a kind that has no stitch class.
CStitch* convNewStitchForKind(int kind);

struct DesignRecord;
struct EngObject;

// Entry and exit points and guide lines of a stitch object from the engine object's reference
// nodes, in list order, points flipped by the record's design height: an entry path (1001) sets
// the entry point and an exit path (1002) the exit point to the path's first point; a guide path
// (1003) gives a radial stitch object a new guide-line list of one line per consecutive pair of
// points (an odd last point is left). A manual stitch object whose engine object has no reference
// nodes takes its entry and exit points from its first and last needle point instead. 1, or 0
// (nothing changed) for a null argument.
int convReadReferencePaths(const DesignRecord* record, CStitch* stitch, const EngObject* object);

struct ObjectPart;

// The stitch object's own parameters from the primary part's engine stitch parameters and, for
// the underlay members, from the secondary part's (null: no underlay; those members become 0),
// by the primary part's object kind: lengths in 0.1 mm become millimetres, fractions percentages,
// integer members are truncated toward zero (saturated; not-a-number gives 0). For every kind the
// end mode comes from the tie-off field (0, 1, 2 give 0, 2, 1) and the flag byte from the flag
// field (0 or 1); other values keep what the object had. The needle points of a walking line of
// kind 2082 all become jumps. Nothing for a null stitch or part.
void convReadStitchParams(CStitch* stitch, const ObjectPart* part, const ObjectPart* secondPart);
