// The driver of the fill kinds 2018-2032 and 2089 (2085 and 2086 reach it rewritten as 2022 and
// 2018). It normalises and clamps the primary part's parameters (some clamps are written back into
// the part and stay there whatever follows), chooses per kind the bleed and outline options and the
// underlay layer, prepares rails, caps and rows (objFillRails, railfill.h), runs the row generator
// (radialGenerate for 2018-2026, radialGenerateFromLine for the centre-line kinds 2027-2032 and
// 2089), stores the top layer in the primary part and the underlay in the secondary part, and
// resamples or cleans both.
//
// Underlay type from the secondary part's kind: 2046-2053 give 1-8, 2043 gives 9; a secondary part of
// another kind is freed (type 0). Without one the generator gets type 0 and the values stitch length
// 12.0, inset 1.0 and row spacing 2.0.
//
// Result 1 or 0; no error code is stored. A failed underlay store returns 0 with the top layer
// already stored (the dispatcher clears the stitches of a failed object). Every list is freed on
// every path. No state.
#pragma once

#include "engine/areas/progress.h"

struct BlockPattern;
struct EngObject;

int fillDriveElement(EngObject* object, ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end,
                     void* user);
// The first block pattern of the object's library block (kind 3001), or null.
BlockPattern* fillPatternBlock(EngObject* object);
