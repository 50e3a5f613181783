// The picture side of the contour generators: grey tables made from the background picture's
// palette, the averaging of a pixel window into one grey level, and the region mask that tells
// which selected outline (or piece of one) covers each pixel; plus the steps every contour entry
// takes before it traces (split check, level table, mask phase).
//
// Picture: width x height palette indices, row-major, top row first. It covers the engine
// rectangle (0, 0)-(extentW, extentH) (engine units, y down): engine x maps to pixel column
// x * width / extentW, engine y to pixel row y * height / extentH.
// Grey table: 256 bytes indexed by palette index; 0..levels-1 is a grey level, 255 marks an index
// that is never sampled (transparent).
// Region mask: width x height bytes laid out like the picture; 0 outside every selected outline,
// 1..255 the number of the outline (or piece) that covers the pixel. It belongs to the caller.
//
// No state is kept between calls. Outlines are ItemLists of PathNodes; only selected nodes take
// part. Lists returned here belong to the caller (free with nodeListFree and nodeFree).
#pragma once

#include "engine/areas/progress.h"
#include "engine/records/itemlist.h"

#include <cstdint>

struct PathNode;

// Most regions a mask can tell apart (its bytes 1..255).
constexpr int32_t kContourMaxRegions = 255;

// Fills lum (required) and the optional inverted-component tables (255 - R, 255 - G, 255 - B) from
// the palette, shifted so that the indices the picture uses start at 0, with the transparent index
// (0..254) marked 255. The number of grey levels (>= 1); 0 when the picture holds nothing but the
// transparent index; -1 for a null palette, pixels or lum or a size below 1.
int32_t contourGreyTables(const uint8_t* palette, const uint8_t* pixels, int32_t width, int32_t height,
                          int32_t transparentIndex, uint8_t* lum, uint8_t* cyan, uint8_t* magenta,
                          uint8_t* yellow);
// Half away from zero; values beyond the int range give its ends, NaN gives 0.
int32_t contourRound(double v);
// Grey level (0..254) of the window of half-sizes rx, ry pixels centred on (x, y), or 255 when the
// window holds no more inside pixels than outside ones. With a mask a pixel is inside when its mask
// byte is non-zero; without one when its table value is below 255. With both mask and regionOut
// the mask byte under the centre goes to regionOut.
int32_t contourSampleWindow(const uint8_t* pixels, const uint8_t* mask, int32_t width, int32_t height,
                            const uint8_t* table, float x, float y, float rx, float ry, uint8_t* regionOut);
// Paints the selected outlines (with split: the pieces of the one selected outline cut along the
// angle) into the mask, scaled to pixels; each outline toggles its pixels between 0 and its own
// index, so holes stay 0. Progress (may be null) gets fractions 0..1 at most every 0.02; 0 cancels.
// 1 when built; 0 for a null mask, no selected outline, more than 255 regions, a failed split or
// a cancel (the mask is then partly written).
int32_t contourBuildRegionMask(ItemList* outlines, float extentW, float extentH, uint8_t* mask, int32_t width,
                               int32_t height, int32_t split, float angle, ProgressAdvanceFn progress);
// The accepted outlines cut into row-monotone pieces along the angle (degrees): a new list of
// closed nodes (type 1006), attribute a piece number from 1; null when no piece was made. Outlines
// that are too flat, cannot be decomposed or give more than 500 pieces are skipped.
ItemList* contourSplitOutline(ItemList* outlines, ListPredicate predicate, float angle);
// Non-zero entries among 1..255 of a used-region table; 0 for null.
int32_t contourCountRegions(const uint8_t* usedRegions);

// ---- Steps shared by the contour entries ----

// With split, 1 only when exactly one outline is selected and every selected one is closed;
// without split always 1.
int32_t contourSplitReady(ItemList* outlines, int32_t split);
// The luminance table of the picture, inverted (level v becomes levels - 1 - v) when asked.
// The number of levels; below 1 when there is nothing to stitch (see contourGreyTables).
int32_t contourLevelTable(const uint8_t* palette, const uint8_t* pixels, int32_t width, int32_t height,
                          int32_t transparentIndex, int32_t invert, uint8_t* table);
// Rescales every entry below 255 to contourRound(entry * top / (levels - 1)), kept in 0..top
// (0 everywhere for a single level).
void contourRequantize(uint8_t* table, int32_t levels, int32_t top);
// The angle at which a split outline is cut for a row direction: 90 for 0, 45 for 2, 135 for 3,
// else 0.
float contourSplitAngle(int32_t direction);
// One mask phase: begin(user, from, to), contourBuildRegionMask, end. 1, or 0 on failure or cancel.
int32_t contourMaskPhase(ItemList* outlines, float extentW, float extentH, uint8_t* mask, int32_t width,
                         int32_t height, int32_t split, float angle, const ProgressCallbacks& cb, void* user,
                         double from, double to);
// The mask phase of an entry: when an outline is selected, a new mask (free with free()) built over
// the first half of the progress bar, *traceFrom = 0.5; otherwise no mask and *traceFrom = 0.
// 1, or 0 (nothing left allocated) on memory failure, a failed mask or a cancel.
int32_t contourEntryMask(ItemList* outlines, float extentW, float extentH, int32_t width, int32_t height,
                         int32_t split, float angle, const ProgressCallbacks& cb, void* user, uint8_t** mask,
                         double* traceFrom);
