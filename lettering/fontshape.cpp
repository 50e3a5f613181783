#include "lettering/fontshape.h"

IMPLEMENT_SERIAL(CCmd3FontShape, CCmd3, 1)
IMPLEMENT_SERIAL(CCmd3FontShapeBox, CCmd3, 1)

namespace
{
const int kShapeLine = 3;
const int kShapeBox = 1;
} // namespace

CCmd3FontShape::CCmd3FontShape()
{
    step = kShapeLine;
}

CCmd3FontShape::CCmd3FontShape(CZuvoView* owner) : CCmd3(owner)
{
    step = kShapeLine;
}

CCmd3FontShapeBox::CCmd3FontShapeBox()
{
    step = kShapeBox;
}

CCmd3FontShapeBox::CCmd3FontShapeBox(CZuvoView* owner) : CCmd3(owner)
{
    step = kShapeBox;
}
