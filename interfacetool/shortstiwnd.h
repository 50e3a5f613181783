// The short-stitch removal tool window: a dialog bar docked at the top of the main frame (or
// floating) with the removal length in millimetres, a strict-mode check box and an apply button,
// which calls the short-stitch command's removal function with the length and the flag.
//
// State: one window at a time, kept here. The bar object stays the caller's (it deletes it and then
// calls shortStiWndClosed). The length (0.5 mm at first) and the flag outlive the window for the
// whole process.
#pragma once

#include <windows.h>

class CDialogBar;

// The apply button's function: the registered argument, the length (0.01..12 mm) and the strict
// flag (0 or 1).
typedef int (*ShortStiRemove)(void* argument, float length, int strict);

// Opens the window on `bar` with the function and its argument: 0, or -1 for a null bar or when
// the bar cannot be made. An open window only takes the focus (the function is registered anew).
int shortStiWndOpen(CDialogBar* bar, ShortStiRemove function, void* argument);
// Presses the apply button: 0, or -1 without a window.
int shortStiWndApply();
// Forgets the window and its function and has the main frame lay out its bars again. 0.
int shortStiWndClosed();
// Shows the floating window's frame again when it is hidden: 0; -1 without a window or when it is
// docked.
int shortStiWndShow();

// The kept length (mm) and strict flag, as the last edit or apply left them.
float shortStiWndGetLength();
int shortStiWndGetStrict();
// The bar while the window is open, null otherwise.
CDialogBar* shortStiWndGetBar();
