// The pattern editor's overview without its window: the scale at which the whole tile fits the
// 128-pixel overview, the tile's rectangle there and the mapping between millimetres and overview
// pixels. Measures that are not finite and positive give scale 0 and an empty tile at the centre;
// mapped positions saturate to the int range, so nothing the pattern holds overflows a
// conversion.
#pragma once

struct PatAerialRect {
    int left, top, right, bottom;
};

// s = min(122 / (K x width), 122 / (K x height)); 0 when either side or K is not finite and
// positive, or when the result is not finite.
double patAerialScale(double k, double width, double height);
// The tile's rectangle T: the scaled size fitted into (3, 3)-(125, 125), centred.
PatAerialRect patAerialTileRect(double k, double width, double height);
// T's top-left corner.
void patAerialOrigin(double k, double width, double height, int* x, int* y);
// Design (x, y) in millimetres to overview pixels, and back.
void patAerialToDevice(double k, double width, double height, double x, double y, int* px, int* py);
void patAerialToDesign(double k, double width, double height, int px, int py, double* x, double* y);
