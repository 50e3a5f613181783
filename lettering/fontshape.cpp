/*
 * Both constructors start the command with step 3, which marks the line shape.
 */
#include "lettering/fontshape.h"

IMPLEMENT_SERIAL(CCmd3FontShape, CCmd3, 1)

namespace
{
const int kShapeLine = 3;
} // namespace

CCmd3FontShape::CCmd3FontShape()
{
    step = kShapeLine;
}

CCmd3FontShape::CCmd3FontShape(CZuvoView* owner) : CCmd3(owner)
{
    step = kShapeLine;
}
