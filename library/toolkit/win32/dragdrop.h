// Drag and drop between toolkit windows.
//
// The list box drag detector: a control panel's drag list box (a LISTBOX item whose owner answers
// CPM_USER1 with CPM_USER1) routes its WM_LBUTTONDOWN, WM_LBUTTONUP and WM_MOUSEMOVE here and
// returns the answer; the native list box does not see them.
#pragma once

#include "library/toolkit/win32/toolkit.h"

LRESULT lbDragLButtonDown(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT lbDragLButtonUp(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT lbDragMouseMove(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam);
