// The New Pattern dialog (template 1360): the width, height and line spacing of a new fill
// pattern, in millimetres or, with the inch unit, in inches. It starts from the program-wide
// new-pattern defaults and, on OK, stores the accepted values in them, so the next new pattern
// starts from them. The pattern list's Size command shows the same dialog.
#pragma once

#include <windows.h>

const int kPatNewWidth = 1367, kPatNewHeight = 1368, kPatNewSpacing = 1369;

// The dialog procedure: IDOK when the values were accepted (the defaults hold them now), IDCANCEL
// otherwise.
INT_PTR CALLBACK patNewPatternDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the dialog modally over owner with the resource library's template; its result.
INT_PTR patRunNewPatternDialog(HWND owner);

// The new-pattern defaults in millimetres (10, 10 and 0.25 at start).
void patGetNewPatternDefaults(double* width, double* height, double* spacing);
void patSetNewPatternDefaults(double width, double height, double spacing);
