// The hoop size dialog: lists the embroidery hoops of machine makers (core/hooptable.h) in a grid
// and gives the chosen hoop's width and height. The entry chosen last is remembered for the life
// of the process and selected when the dialog opens again. Plain modal dialog over module-wide
// state (one at a time).
#pragma once

#include <windows.h>

// Shows the dialog modally over parent. 0 when it ends with OK: the chosen hoop's width and height
// (mm) in the outputs. -1 when it is cancelled, cannot be shown or an output is null; the outputs
// are then untouched.
int hoopSizeDialogShow(HWND parent, float* width, float* height);
