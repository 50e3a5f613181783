// The rotation angle dialog: one field of whole degrees, shown for the design view's "rotate by
// angle" command. The angle lives for the process (90 at start) and changes only when the field
// is left: the value typed, brought into -360..360, is kept and ends the dialog.
#pragma once

#include <windows.h>

// Shows the dialog (template 1620) over `owner` with the last accepted angle. 0 with the angle
// written to `*angle`, or -1 for a null `angle`, a dialog that cannot be shown, or a cancel (the
// angle keeps its value).
int angleDialogShow(HWND owner, int* angle);
