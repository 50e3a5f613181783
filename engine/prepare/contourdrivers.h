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
// Results: 1; 0 (no design, object or primary part, no background picture, a refused mode, no
// result); kContourNoOutline when the follow-outline option is set and the design has not exactly
// one selected closed outline. No error codes are stored; the generated array is freed on every
// path. No state.
#pragma once

#include "engine/areas/progress.h"

#include <cstdint>

struct DesignRecord;
struct EngObject;
struct ItemList;
struct ObjectPart;

constexpr int kContourNoOutline = -1000;

int contourDriveBasic(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                      ProgressAdvanceFn advance, ProgressEndFn end, void* user);
int contourDriveModulated(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                          ProgressAdvanceFn advance, ProgressEndFn end, void* user);
int contourDriveBands(DesignRecord* design, EngObject* object, ProgressBeginFn begin,
                      ProgressAdvanceFn advance, ProgressEndFn end, void* user);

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
