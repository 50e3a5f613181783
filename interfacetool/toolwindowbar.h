// What the docked tool windows of commands (colour reduction, One Touch, short-stitch removal)
// share: the dialog bar made from a template on the main frame and docked at the top beside the
// frame's option bar, showing a floating bar again when its frame was closed, the frame's layout
// after a window goes, and the two-bar gripper they draw while docked. No state.
#pragma once

#include <windows.h>

class CDialogBar;

// Creates `bar` from dialog template `templateId` on the main frame, titled by string `captionId`
// (else `fallback`), dockable at the top and bottom and docked at the top, after the frame's option
// bar when that is docked. The bar's window, or null when there is no main frame or the bar
// cannot be made.
HWND toolWindowCreate(CDialogBar* bar, UINT templateId, UINT captionId, const char* fallback);
// True while the bar's window exists and the bar is docked.
bool toolWindowIsDocked(CDialogBar* bar);
// Shows the bar again when it floats and its floating frame is hidden: 0; -1 without a window or
// when the bar is docked.
int toolWindowShow(CDialogBar* bar);
// Has the main frame lay out its bars again, when there is one.
void toolWindowFrameLayout();
// The gripper of a docked tool window: two raised bars down its left side.
void toolWindowDrawGripper(HWND window, HDC dc);
