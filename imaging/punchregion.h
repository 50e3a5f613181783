// Automatic punching of one region: from a seed pixel of the punch context's working copy, the whole
// 8-connected region of its colour is marked, traced into closed outline nodes, classified (a band
// of kind 2018, an area fill of kind 2003 or, for a band too thin to sew, a run line of kind 2034),
// and turned into a generated stitch object of the design with the design's default parameters. The
// region's picture colour then claims its design thread colour. Punched pixels become 254, so the
// drivers that scan the picture never offer the region again; a region that cannot be classified
// becomes background for the same reason.
//
// In the shape-pipeline mode an area region goes through the one-touch conversion instead, which
// cuts it into parts and makes the objects itself.
//
// The outlines join the design's outline list and the object its object list; a failed object is
// not a failure of the region (the outlines stay, the colour is claimed and the engine's error code
// stays in the design). Uses the punch context (punchcontext.h) and its parameter-hook slot
// (punchobject.h); one run at a time.
#pragma once

#include "engine/prepare/touchconvert.h"
#include "engine/records/rect.h"

#include <cstdint>

struct DesignRecord;
struct ThreadEntry;

// Called after a region claims a design colour; the result is not used.
typedef int32_t (*PunchColourHook)(DesignRecord* design, int32_t colour);

// Punches the region of pixel (x, y). shapePipeline sends area regions through the one-touch
// conversion; angleFlag gives area objects the stitch angle of their outline. threadEntry (may be
// null) is copied into the design's thread table when a colour is claimed; outRect (may be null)
// receives the rectangle of the region's outlines and objects. 1 when the region was punched, 0
// when the seed was refused (outside the bitmap; the background, 254 or a value above 31; a
// background outside 0..31) or the region produced nothing.
int32_t punchRegion(DesignRecord* design, int32_t shapePipeline, int32_t angleFlag, uint8_t* bitmap,
                    int32_t width, int32_t height, int32_t background, const ThreadEntry* threadEntry,
                    int32_t x, int32_t y, EngRect* outRect, PunchColourHook colourHook,
                    ObjectParamHook paramHook);
