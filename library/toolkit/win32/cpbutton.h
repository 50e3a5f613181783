// The plane items of a control panel: button, switch, switch group and background windows. They draw
// the image of their current plane, react to the mouse, keep switches of one group exclusive, track
// the hot item of hover panels, schedule their tips and report to the panel's owner.
//
// The window finds its CpItem through cpmgrItemFromWindow, its panel as parent, the menu in the
// panel's window long 0. The window id is (row << 16) | column.
#pragma once

#include "library/toolkit/win32/toolkit.h"

// The window procedures of the two classes (msgDispatch over their tables).
LRESULT CALLBACK cpButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK cpBackgroundProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
