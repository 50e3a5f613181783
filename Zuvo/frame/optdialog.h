// The options dialog: a working copy of the design options (designoptions.h) edited by its
// controls, committed and saved on OK. The serial port box lists the machine link's ports.
#pragma once

#include <windows.h>

// Runs the options dialog (template 1020) modally over the owner: 0 after OK (the options are
// committed and saved), -1 after Cancel (nothing changes) or when the owner is not a window.
int optRunDialog(HWND owner);
INT_PTR CALLBACK optDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
