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

// One engine object as a new stitch object (neither added to a list nor linked to outlines):
// primary kinds 2083-2086 are first rewritten in the object to 2082, 2034, 2022 and 2018; an
// object of kind 2042 with two live outlines, an entry and an exit path has its stitches made
// again between its rails (entry and exit placed on the outlines first; the object keeps its
// stitches when that fails) and its Melco fill takes the rail and parameter of each of the four
// corners of its guide path. The needle points are those of the secondary part's first stitch
// path (attribute word: kind byte and bit 28) followed by the primary part's (kind byte), flipped
// by the record's design height; then entry, exit and guide lines, the parameters, the box and
// the primary part's colour when it is 0-31. Null, with the object trace, for a kind without a
// stitch class, a primary part without a stitch path (nothing to sew) or a needle point that is
// not finite; null without a trace for a null argument or a missing primary part.
CStitch* convObjectToStitch(DesignRecord* record, EngObject* object);
