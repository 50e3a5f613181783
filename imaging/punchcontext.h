// The state of one automatic-punching run and the small bitmap operations its drivers use. The
// context holds a private working copy of the design's background picture (an 8-bit palette image
// of at most 32 colours), the picture's background colour, the map from picture colours to design
// thread colours with the marks of the thread colours in use, the scale from pixels to design
// units, and the limits the region tracing and the shape analysis read.
//
// Values in the working copy: 0..31 picture colours, 255 the region being punched, 254 regions
// already punched. Pictures with other values are refused, as are pictures wider or higher than
// 32767 pixels (the traced points hold 16-bit coordinates).
//
// State: one module-wide context; one punching run at a time. The working copy belongs to the
// context (punchContextFree releases it); punchContextGet lends it out.
#pragma once

#include "imaging/raster.h"

#include <cstdint>

struct DesignRecord;

// Value of the region being punched and of punched pixels in the working copy.
constexpr int32_t kPunchRegionMark = 255;
constexpr int32_t kPunchDoneMark = 254;
// Picture values 0..kPunchColourLimit - 1 can be punched.
constexpr int32_t kPunchColourLimit = 32;
constexpr int32_t kPunchMaxSide = 32767;

struct PunchContext {
    uint8_t* work; // working copy, width x height bytes; null while closed
    int32_t width, height;
    float designWidth, designHeight;
    float scaleX, scaleY; // design units per pixel; 1.0 until first opened
    int32_t background;
    uint8_t colourMap[32];  // picture value -> design thread colour
    uint8_t used[256];      // per design colour: 0 free, 1 used (2 only while opening)
    float columnWidthLimit; // widest rung of a band (40.0 at most)
    float runWidthLimit;    // bands narrower than this become run lines
    float minContourX, minContourY;
    int32_t marginX, marginY; // background pixels around a traced region's box
    float boxLeft, boxTop;    // origin of the region box being traced
};

// The module-wide context, for the punching modules.
PunchContext* punchContextState();

// Opens the context over the design's background picture (closing it first): reads the design and
// picture sizes, lists the picture's colours into list (background last), maps each colour to a
// design thread colour (an exact RGB match among design colours 0..15, else the first free colour)
// and copies the picture. The colour count; 0 for a null design or a design area below 0.01; -61 no
// picture; -122 a picture side below 1 or above 32767; -270 a value above 31 or too few free design
// colours; -157 no memory. A failure leaves the context closed.
int32_t punchContextInit(DesignRecord* design, uint8_t list[32]);
// Frees the working copy; 1.
int32_t punchContextFree();
// The working copy (null while closed); every out-parameter may be null. The colour limit is always
// 32 and the done mark 254.
uint8_t* punchContextGet(int32_t* width, int32_t* height, int32_t* colourLimit, int32_t* background,
                         int32_t* doneMark);
// Sets the column width limit; values above 40.0 are stored as 40.0.
void punchSetMaxWidth(float value);

// Lists the values of the picture in order of first appearance into list and flags them in present.
// With background given, the most frequent value of the border (ties to the lowest) is stored there
// and moved to the end of the list. The count; 0 for null present or pixels, a non-positive size,
// or a value above 31.
int32_t punchImageColors(const uint8_t* pixels, int32_t width, int32_t height, int32_t* background,
                         uint8_t present[32], uint8_t list[32]);
// Every pixel p inside rect (corners in any order, cut to the bitmap; null: the whole bitmap)
// becomes table[p]. 1, or 0 for a null bitmap or table or a non-positive size.
int32_t punchRemapPixels(uint8_t* bitmap, int32_t width, int32_t height, const uint8_t table[256],
                         const RasterRect* rect);
// Replaces from by to inside the rectangle (corners in any order). 0 when from or to is outside
// 0..255, else as punchRemapPixels.
int32_t punchReplaceColor(uint8_t* bitmap, int32_t width, int32_t height, int32_t from, int32_t to,
                          int32_t left, int32_t top, int32_t right, int32_t bottom);
// Marks the 8-connected region of the seed's value with mark and gives its inclusive box (box may be
// null). 1; 0 for a null bitmap, a size below 1 or above 65535, a seed outside the bitmap, no
// memory, or when no pixel got the mark (a seed that already holds it).
int32_t punchFloodRegion(uint8_t* bitmap, int32_t width, int32_t height, int32_t x, int32_t y, int32_t mark,
                         RasterRect* box);
