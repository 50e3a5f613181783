// Short stitch removal on a stitch object's plain arrays: needle points lying almost on their
// predecessor, then stitches no longer than a given length. Only plain needle points (code 0),
// their plain-stitch variant (0x29) and jump points (0x2A) are ever removed: trims, stops, needle
// changes and the other machine functions stay even where they repeat their stitch's position.
// Nothing here touches an object, a document or a window.
#pragma once

#include "stitches/pointedit/pointedit.h"

// The point codes the removal treats alike (the low 7 bits of an attribute word).
constexpr uint32_t kShortCodeMask = 0x7F;
bool shortStitchRemovable(uint32_t word);

// Builds into *out the points of (knots, words, n) without the short stitches: first every
// removable point whose squared distance to the last kept point is below 0.05 mm^2, then, walking
// the kept stitches, every stitch whose |dx|, |dy| and length are all at most `length` mm (the
// later point goes; of two removable points of different codes the earlier; in strict mode only
// stitches between points of one code whose direction differs from the next stitch's by at most 5
// degrees, never the last point). Answers the number of points kept when anything went, with the
// new arrays in *out; 0 when nothing went or fewer than 2 points would stay (out empty); -1 when
// memory runs out (out empty). Inputs are left as they were.
int32_t pointsRemoveShortStitches(const CPointD* knots, const uint32_t* words, int32_t n, float length,
                                  bool strict, PointArrays* out);
