// Where imported vector artwork goes in a design: the scale and the move that fit it to the design
// frame, and the size a design grows to when the artwork is larger than the design. Rectangles in
// millimetres with y up. Plain arithmetic, no platform calls.
#pragma once

struct VecRect {
    double left, bottom, right, top;
};

// The placement's outcome.
enum VecPlaceStep : int {
    kVecPlaceTransform = 0, // fit: scale about the centre after the move by the offset
    kVecPlaceFits = 1,      // not fit: the artwork fits unscaled (scale 1, 1)
    kVecPlaceOversize = 2,  // not fit: the artwork is larger; ask whether to enlarge or shrink
};

struct VecPlacement {
    double offsetX, offsetY; // the design centre less the artwork's centre
    double centreX, centreY; // the design centre, about which the artwork scales
    double scaleX, scaleY;
};

// The design frame's width and height over the artwork's. An axis along which the artwork has no
// extent takes the other axis's factor; with neither, both are 1.
void vecplaceFactors(const VecRect& frame, const VecRect& art, double* rx, double* ry);

// The placement of art in frame with the import options fit and keep proportions (fit: (rx, ry),
// or the smaller of the two on both axes with keep proportions).
VecPlaceStep vecplaceDecide(const VecRect& frame, const VecRect& art, int fit, int keepProportions,
                            VecPlacement* out);

// The artwork shrunk to fit: the smaller factor on both axes.
void vecplaceShrink(const VecRect& frame, const VecRect& art, VecPlacement* out);

// The design size that holds the artwork: along an axis where the artwork is at least as long as
// the frame, its length + 5 mm, else the frame's, neither above maxSide. True when that is enough
// for the artwork; false when maxSide cut it (the artwork must then still be shrunk).
bool vecplaceEnlargedSize(const VecRect& frame, const VecRect& art, double maxSide, double* width,
                          double* height);
