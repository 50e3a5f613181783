// The border lines of the fill-like lettering types: what a border line object (a satin line,
// walk, double, bean or E-type line) takes from the lettering's border fields, whether the
// lettering makes it anew or a design file's record brings it back.
#pragma once

#include "lettering/stiparams_font.h"

class CStitch;

// The border's values on a border line of type STI_RADIAL_LINE or of the line family (walk,
// double, bean, E-type): the stitch length, the spacing (the line family's width), the width (the
// satin's width, the E-type's E width) and the ratio, with the fixed values of a border line (no
// row-end adjustment nor underlay, the corners kept, the prongs outside and evened).
void fontSetBorderLine(CStitch* line, const FontBorderFields& border);
