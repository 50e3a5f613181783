// The New Design dialog: asks for the width and height of a new design, in millimetres and in
// inches, starting from the options' default size for new designs. A plain modal dialog over
// module-wide state (one at a time).
#pragma once

#include <windows.h>

// Shows the dialog modally over parent. 0 when it ends with OK: the width and height (mm,
// 10..5000) go to the non-null outputs and an empty text into each non-null buffer (of the given
// size). -1 when it is cancelled or cannot be shown; the outputs are then untouched.
int newDesignDialogShow(HWND parent, float* width, float* height, char* name, int nameSize, char* description,
                        int descriptionSize);

// For test programs that open documents without a person in front of them: with IDOK or IDCANCEL
// the dialog is not shown and ends at once as if that button were pressed as it opened; 0 (the
// program's own setting) shows it.
void newDesignSetAutoAnswer(int button);
