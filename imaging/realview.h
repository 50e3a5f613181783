// Realistic thread rendering: paints stitches into an 8-bit DibCanvas (imaging/dibcanvas.h) so
// that they look like sewn thread on fabric. The canvas gets a woven background texture, each of
// the first 16 thread colours a ramp of 13 shades in the palette, and every stitch is drawn pixel
// by pixel as a three-pixel-wide cross-section whose shades darken towards the needle holes,
// follow the stitch's slope in the middle and cycle through five twist patterns along its length.
//
// Callers: create a palette and a DibCanvas, call realViewBegin with the canvas, a 768-byte
// palette buffer and the design's 32 thread colours, call realViewDrawStitch for every stitch in
// canvas pixels, call realViewClear, then write the palette buffer into the canvas's colour table.
// A design-level path (realViewRender) collects and maps a DesignRecord's stitches itself.
//
// Palette written by realViewBegin (entries 0..19 stay as the caller had them): 20..32 the
// background ramp (shades of white), 33 + 13 s .. 45 + 13 s the ramp of thread slot s = 0..15,
// 241..255 black. A stitch of slot s has base 13 (s + 1); a pixel of shade i (0 lightest .. 12
// darkest) gets index base + 20 + i, moved by the twist pattern. The palette has ramps for 16
// slots only: a stitch of slot 16..31 is drawn with the ramp of the slot among 0..15 whose colour
// is nearest to its own.
//
// Module state: the target canvas and palette buffer (from realViewBegin until realViewClear),
// the design-level path's list of stitch Paths (not owned) and its mapping. One rendering at a
// time, on one thread.
#pragma once

#include "imaging/canvasmap.h"
#include "imaging/dibcanvas.h"

#include <cstdint>

struct DesignRecord;
struct Path;

constexpr int32_t kRealViewColors = 32; // thread colours a design has
constexpr int32_t kRealViewRamps = 16;  // thread slots with a ramp of their own
constexpr int32_t kRealViewShades = 13;

// Starts a rendering: keeps canvas and buffer, writes black to entries 236..255, clears every
// canvas byte to 255, builds the white ramp, paints the texture, lifts the colours when
// keepColors is 0 (realViewLiftColor on a copy), builds the 16 ramps and chooses the ramps of
// slots 16..31. colors: 32 RGB triples. 1, or 0 (nothing changed) for a null argument.
int32_t realViewBegin(DibCanvas* canvas, uint8_t* palette, int32_t keepColors, const uint8_t* colors);
// Draws one stitch between two canvas pixels with base 13 (slot + 1). Nothing before realViewBegin,
// for a stitch of zero length or one wholly outside the canvas.
void realViewDrawStitch(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t base);
// Ends the rendering: drops the design-level path's list (the Paths are not freed) and forgets the
// target canvas and palette buffer. Harmless when there is none.
void realViewClear();
// Takes up drawing again into a canvas that realViewBegin prepared earlier (its pass since ended by
// realViewClear), leaving its pixels and palette as they are: the canvas becomes the target, and
// the ramps of slots 16..31 are chosen again from colors (the 32 RGB triples realViewBegin was
// given with keepColors 1). End it with realViewClear. 1, or 0 (nothing changed) for a null
// argument.
int32_t realViewResume(DibCanvas* canvas, const uint8_t* colors);

// The brighter form of a dark thread colour (rgb: 3 bytes, in place): when red is below 90 all
// channels rise by 90 - red, or by 255 - the larger of green and blue when that is 166 or more;
// then the same for green and, only when green was below 90, for blue. Every change moves the
// three channels together.
void realViewLiftColor(uint8_t* rgb);

// ---- Design-level path ----

// Appends a stitch Path (not owned) to the module list, making it when needed. 1, or 0 when memory
// runs out or the path is null.
int32_t realViewAppendPath(Path* path);
// The mapping from design units to canvas pixels used by realViewRender.
void realViewSetMapping(const CanvasMapping* mapping);
// Collects the stitch Paths of the design's objects (secondary part, then primary part, skipping
// objects whose primary part is of kind 2054 or 2082), starts the rendering and draws each
// listed Path: base from its colour attribute, points whose kind byte is neither 0 nor 41 skipped,
// each pair of the remaining consecutive points mapped and truncated to pixels. The list is
// cleared afterwards. The result of realViewBegin (0 also for a null design).
int32_t realViewRender(DesignRecord* design, DibCanvas* canvas, uint8_t* palette, int32_t keepColors,
                       const uint8_t* colors);
