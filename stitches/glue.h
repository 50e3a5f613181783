// What every generation glue shares: the design height that the unit conversion depends on, the
// conversion of single points, the general stitch-length limits, the conversion of an outline list
// into one engine point buffer, the defaults and limits of the fill engine's parameter block and
// the callbacks handed to the engine.
//
// The engine works in tenths of a millimetre with y down from the top of the design: a design point
// (x, y) in millimetres becomes (x × 10, (H − y) × 10) with H the design height; arrays convert
// through geomDesignToEnginePoints and geomTenthsToPoints (elements/geomhelp.h). One generation
// call reads H once and uses it in both directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "elements/pointd.h"
#include "engine/areas/fillparams.h"
#include "engine/records/contours.h"
#include "engine/records/points.h"

class CDudList;
class CStitch;
struct ItemList;

// The top of the design-area frame of the active document; 100.0 when no document is active (or
// it has no frame).
double glueDesignHeight();

PointF glueEnginePoint(CPointD p, double height);
void glueEnginePointTo(CPointD p, PointF* out, const double* height);

// The general maximum and minimum stitch lengths of the application's default parameters, × 10
// (factory values when no frame is installed); a null pointer skips its value.
void glueStitchLengthLimits(float* maxOut, float* minOut);
// Cuts each plain stitch of the object (not a jump or trim) longer than the general maximum into
// equal pieces; the points between are plain stitches of the same layer.
void glueSplitLongStitches(CStitch* s);

// Converts the outline elements of the list into one engine point buffer and one record per
// outline (its type field holds 1 when the points came from a temporary point-list form of the
// element, 0 when they are the element's own knots). Every given output is cleared first; the
// buffer and the records are array new (delete[] them); an output given as null is not kept.
// 1, or 0 for a null or empty list, in which case every output stays null or 0.
int glueOutlinesToEngine(CDudList* list, PointF** points, ContourRecord** items, int* outlineCount,
                         int* total);

// The glue's defaults of the fill parameter block; null is ignored.
void glueFillParamsDefaults(FillParams* block);
// The glue's limits, in field order. A float field that is not finite first takes its default.
void glueFillParamsClamp(FillParams* block);
// A 16-bit field from a wider value: a value that is not finite takes the field's default, any
// other is truncated and saturated to 32 bits, then brought into the field's limits (field number
// 11 to 19 or 22 of the block, in the glue's order) and stored in 16 bits.
int16_t glueFillParamsField(int field, double value);

// Seeds the program's random sequence from a generation's engine input (an FNV-1a hash of the
// byte ranges in order), so that an object sews the same points whenever it is generated, whatever
// was generated before it.
struct GlueBytes {
    const void* bytes;
    size_t size;
};
void glueSeedRandomFrom(std::initializer_list<GlueBytes> input);

// Callbacks of the motif placement and the item-free callbacks of engine lists.
void glueProgressNone(int step, double percent);
int glueContinue();
void glueFinishNone();
void glueFreePath(void* path);
void glueFreeNode(void* node);

// Makes the stitch runs of an engine result list (type 1004 paths in engine units, attribute the
// colour index) the object's points. Paths without points are passed over; none with points
// answers 0 and leaves the object as it was. Otherwise the object's knots, words and member group
// are dropped; a list of more than one path gives a new member group of one plain CStitch per
// run, coloured from its path, the first led by the object's entry point and the last ended by
// its exit point; a list of one path gives the object that path's points as they are. The list
// stays the caller's. 1 or 0.
int glueTakeRuns(CStitch* obj, ItemList* result, double height);

// The motif elements as engine paths: one type-1004 path per element with knots, each point
// (x × 10, (flipY − y) × 10), and the low byte of that element's colour appended to colours (may
// be null). A new list, freed with listDestroy(list, glueFreePath); null when no memory.
ItemList* glueMotifPaths(CDudList* motif, double flipY, std::vector<uint8_t>* colours);
