// Drivers of the contour kinds 2038 and 2039, whose rows follow the design's background picture.
// They take no outlines from the object: the generators get the design's outline list (its one
// selected closed outline serves when the part's follow-outline option is set), the background
// picture with its palette, the size of the design area and the part's parameters, and the driver
// stores the one resulting point array as the part's stitch path (type 1004, the part's colour),
// stitches shorter than 0.01 removed. Entry and exit markers are not used. The attribute handed to
// every generator is -1.
//
// contourDriveBasic: kind 2038, the zigzag generator. contourDriveModulated: kind 2039 in modes 8
// and 9, the band generator. contourDriveBands: kind 2039 in the other modes except 4 and 5, the
// figure generator for modes 5-7 and the tooth generator otherwise.
//
// contourDriveSplit: kind 2039 in modes 4 and 5, reached only through engineGenerateContourSplit.
// The picture is separated into four inks (black, cyan, magenta, yellow), each stitched as its own
// layer: the object keeps the black layer (in black when its variant is set, else in white) and three
// copies of it take the cyan, magenta and yellow layers, each in the design colour of that RGB. The
// copies that received stitches become the object's extra objects (EngObject::extraObjects), which
// the object owns; any earlier extra objects are freed first.
//
// Results: 1; 0 (no design, object or primary part, no background picture, a refused mode, no
// result); kContourNoOutline when the follow-outline option is set and the design has not exactly
// one selected closed outline; kContourNoColour (split driver only) when a layer colour has no free
// slot. The drivers store no error codes; a failing driver stores no stitches and the generated
// arrays are freed on every path. No state.
#pragma once

#include "engine/areas/progress.h"

#include <cstdint>

struct DesignRecord;
struct EngObject;
struct ItemList;
struct ObjectPart;

constexpr int kContourNoOutline = -1000;
constexpr int kContourNoColour = -1;

// Told of every design colour slot that the split driver gave a new RGB.
typedef void (*ContourColourFn)(DesignRecord* design, int32_t slot);

int contourDriveBasic(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                      ProgressAdvanceFn advance, ProgressEndFn end, void* user);
int contourDriveModulated(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                          ProgressAdvanceFn advance, ProgressEndFn end, void* user);
int contourDriveBands(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                      ProgressAdvanceFn advance, ProgressEndFn end, void* user);
int contourDriveSplit(DesignRecord* design, EngObject* object, ContourColourFn colourFn,
                      ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end, void* user);

// Generates a kind-2039 object in mode 4 or 5 as colour layers, as engineGenerateElement does for the
// other kinds: the callbacks are chosen the same way; the object's stitches and extra objects are
// cleared and the object checked against the design area; after contourDriveSplit each extra object
// and then the object are resampled, get their entry and exit markers and are checked against the
// design area again. Returns 1 or 0; 0 without a design, object or primary part or for any other
// kind or mode (nothing changed). Errors stored: 270 no free colour slot, 279 outline mode without
// exactly one selected closed outline, 254 the driver failed, and those of the bounds checks (27, 28,
// 66); a failed final check frees the extra objects.
int engineGenerateContourSplit(DesignRecord* design, EngObject* object, ContourColourFn colourFn,
                               ProgressBeginFn begin, ProgressAdvanceFn advance, ProgressEndFn end,
                               void* user);

// The five layer colours of the design, in the order cyan, magenta, yellow, black, white: each the
// first of the design's first 16 colours with exactly that RGB, else the first slot below the colour
// count that no outline path and no object's stitches use (by their attribute) and that no earlier
// colour of this call took; such a slot gets the RGB and a cleared thread entry and is reported to
// colourFn (when given). 1, or kContourNoColour when a colour finds no slot (the slots claimed
// before keep their new RGB).
int contourSplitObjects(DesignRecord* design, ContourColourFn colourFn, int16_t colours[5]);

// The background picture's pixels with its width and height (0 for none).
const uint8_t* designBackgroundPicture(DesignRecord* design, int32_t* width, int32_t* height);
// 1 when exactly one node of the list is selected and its path is closed.
int designHasOneSelectedClosed(ItemList* list);

// What the zigzag and band generators read of the part.
struct ContourParams {
    int16_t colour;
    int16_t attribute;
    int32_t image;   // 1 in modes 1 and 9
    int32_t variant; // the row direction
    int32_t followOutline;
    float inset; // insetB when variant is set, else insetA
    float rowSpacing;
    float longStitch;
    float shortStitch;
};
ContourParams contourReadParams(const ObjectPart* part);

// What the tooth and figure generators read of the part.
struct ContourBandParams {
    int16_t colour;
    int16_t attribute;
    int32_t band;    // 0 in modes 2 and 6, else 1
    int32_t figures; // 1 in modes 5-7: the figure generator
    int32_t variant;
    int32_t followOutline;
    float insetA;
    float insetB;
    float rowSpacing;
    float longStitch;
    float travel; // 90.0
};
ContourBandParams contourReadBandParams(const ObjectPart* part);
