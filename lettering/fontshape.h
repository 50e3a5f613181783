// The interactive lettering shape commands: CCmd3FontShape, the base of the commands that lay a
// lettering out along a line or another object (the box warp, CCmd3FontShapeBox, is its own
// CCmd3: lettering/fontshapebox.h). Each is a view command made by the lettering tool bar or by
// its class name; the step counter holds the command's shape kind (3 the line base).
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
