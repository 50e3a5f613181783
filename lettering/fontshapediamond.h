// CCmd3FontShapeDiamond: the box warp with a diamond outline. The bottom and the top side each
// have a tip in the middle, so the outline has six pieces (two bottom halves, the right side, two
// top halves, the left side) and the lettering is bent into a diamond; grids, mapping, warp and the
// whole interaction are the box's. The step field holds shape kind 2, which a finished diamond
// stores in the lettering.
#pragma once

#include "lettering/fontshape.h"

class CCmd3FontShapeDiamond : public CCmd3FontShapeBox
{
    DECLARE_SERIAL(CCmd3FontShapeDiamond)
public:
    CCmd3FontShapeDiamond();
    explicit CCmd3FontShapeDiamond(CZuvoView* owner);
};
