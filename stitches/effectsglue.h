// Generation glue of the parallel and contour stitches (stitches/effects.h).
//
// The parallel glue converts the object's one closed source outline into engine units, enters it
// at the outline point nearest the entry point and takes the engine's spiral back as the object's
// needle points.
//
// The contour glue cuts the design's background picture to its placement, collects the selected
// outlines inside it, loads the generator's parameters by mode and takes the points back into the
// picture's place in the design: modes 1 and 2 zigzag rows (contourGenerateA), 3 and 4 teeth
// (contourGenerateB), 5 and 6 figures (contourGenerateC), 7 and 8 four colour layers
// (contourGenerateD and E) into the object and three clones of it. Every buffer, list and clone
// made for a call that fails is freed before it answers; the document's elements are never moved.
#pragma once

#include <vector>

#include "engine/records/itemlist.h"
#include "engine/records/points.h"
#include "platform/mfc/afx.h"

class CStitch;
class CStitchDoc;
class CStitch_Special_Contour;

// 1, or 0 (points kept) for an object that is no parallel stitch, without exactly one closed
// source outline, or when the engine makes no points.
int specialGlueParallel(CStitch* obj);

// The contour glue: 1; 0 on failure (a beep unless the mode is outside 1..8). The object's points
// are replaced only on success.
int specialGlueContour(CStitch_Special_Contour* obj);

// The background picture cut to its placement: the source rectangle's pixels (width x height
// bytes), the picture's size in engine units and the offset of its lower-left corner in the design
// (millimetres).
struct ContourPicture {
    std::vector<BYTE> pixels;
    int width = 0, height = 0;
    double extentW = 0, extentH = 0;
    double offsetX = 0, offsetY = 0;
};
// 1, or 0 without a picture, with a source rectangle that is empty or not inside the image, an
// empty target or a resolution that is not positive.
int contourGluePicture(CStitchDoc* doc, double designHeight, ContourPicture* out);
// A new node list (nodeListFree with glueFreeNode) of the selected outlines whose boxes lie inside
// the picture, converted in the picture's frame from moved copies; empty without a selection.
ItemList* contourGlueOutlines(CStitchDoc* doc, const ContourPicture& picture);
// The generator parameters in call order: modes 1 and 2 (four lengths in engine units, then three
// flags) and modes 3 to 8 (five floats, then three flags).
struct ContourParams {
    float f[5];
    int flags[3];
    int floatCount;
};
void contourGlueParamsA(const CStitch_Special_Contour* obj, ContourParams* out);
void contourGlueParamsB(const CStitch_Special_Contour* obj, ContourParams* out);
// With the stitch-length flag: the points resampled to at most min((spacing + 12) x 10, 125) and at
// least the minimum length x 10, replacing (and freeing) the generator's when the resampling gives
// points. *count follows.
PointF* contourGlueResample(const CStitch_Special_Contour* obj, PointF* points, int* count);
// The thread colour slots of cyan, magenta, yellow, black and white (slots[0..4]): a thread colour
// of exactly that value, else the first slot no element or stitch object uses, which takes the
// colour. 1, or 0 when no slot is free (the contour glue beeps once for every failure).
int contourGlueColourSlots(CStitchDoc* doc, int slots[5]);
