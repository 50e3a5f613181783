// The interactive lettering shape commands: CCmd3FontShape, the base of the commands that lay a
// lettering out along a line or another object, and CCmd3FontShapeBox, the box warp (its own
// CCmd3, not a CCmd3FontShape). Each is a view command made by the lettering tool bar or by its
// class name; the step counter holds the command's shape kind (1 box, 3 the line base).
//
// While one of them is the view's current command, a knot drag reports to it through
// CCmd::OnCommand: command 1084 with the knot index after each step and with -10 at the end,
// when it takes over the dragged copy (selected, at the end of the element list) and the old
// element (out of the list).
#pragma once

#include "commands/cmd.h"

class CCmd3FontShape : public CCmd3
{
    DECLARE_SERIAL(CCmd3FontShape)
public:
    CCmd3FontShape();
    explicit CCmd3FontShape(CZuvoView* owner);
};

class CCmd3FontShapeBox : public CCmd3
{
    DECLARE_SERIAL(CCmd3FontShapeBox)
public:
    CCmd3FontShapeBox();
    explicit CCmd3FontShapeBox(CZuvoView* owner);
};
