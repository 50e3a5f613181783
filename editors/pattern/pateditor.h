// The fill-pattern editor as the stitch commands reach it: the current fill pattern they sew, and
// the Pattern Editor they open when there is none.
#pragma once

#include <windows.h>

class CFillPattern;

// A new cleaned copy of the current fill pattern, the caller's; null, after a beep and the reason
// in the status bar, when there is none or it cannot be sewn.
CFillPattern* patEditorGetFillPattern();
// Opens the Pattern Editor, or shows and activates the open one (pateditdlg.h).
BOOL patEditorOpen();
