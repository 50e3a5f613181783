/*
 * Both constructors run the box's first and then set step to 2, replacing its value.
 */
#include "lettering/fontshapediamond.h"

IMPLEMENT_SERIAL(CCmd3FontShapeDiamond, CCmd3FontShapeBox, 1)

namespace
{
const int kShapeDiamond = 2;
} // namespace

CCmd3FontShapeDiamond::CCmd3FontShapeDiamond()
{
    step = kShapeDiamond;
}

CCmd3FontShapeDiamond::CCmd3FontShapeDiamond(CZuvoView* owner) : CCmd3FontShapeBox(owner)
{
    step = kShapeDiamond;
}
