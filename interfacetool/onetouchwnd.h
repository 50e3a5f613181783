// The "One Touch" tool window of the one-touch punching command: a dialog bar docked at the top of
// the main frame that shows the background image's colours as a strip of up to 16 swatches. The
// user marks one swatch as background ("B"), excludes colours ("X") or gives each a number through
// the strip's popup menu, reorders the swatches by dragging, picks a scan mode and two options, and
// presses the punch button, which calls the command's registered function.
//
// State: one window at a time, kept here. The bar object stays the caller's (it deletes it and then
// calls oneTouchWndClosed). Mode and options outlive the window for the whole process.
#pragma once

#include <windows.h>

class CDialogBar;

// The punch button's function; it takes the registered argument.
typedef int (*OneTouchPunch)(void* argument);

// Opens the window on `bar` with `count` colours (clamped to 16): colours[j] is the colour of
// palette index indices[j]; the swatch of the index at position `background` (clamped into the
// list) is marked background and stands last. 0 when the window is open, also (doing nothing)
// without colours or with a count below 1; -1 without indices or when the bar cannot be made.
int oneTouchWndOpen(CDialogBar* bar, const COLORREF* colours, const BYTE* indices, int count, int background);
// Forgets the window and has the main frame lay out its bars again. 0.
int oneTouchWndClosed();
// Shows the floating window's frame again when it is hidden: 0; -1 without a window or when it is
// docked.
int oneTouchWndShow();
// Registers the punch button's function and its argument (a null function clears it).
void oneTouchWndSetCallback(OneTouchPunch function, void* argument);

// The scan mode chosen in the mode combo, 0..3 (kept between openings).
int oneTouchWndGetMode();
// The two option check boxes, 0 or 1 (kept between openings).
int oneTouchWndGetOption1();
int oneTouchWndGetOption2();
// The number of swatches, 0 without a window.
int oneTouchWndGetCount();
// The palette index of the background swatch, -1 when none.
int oneTouchWndGetBackground();
// Fills table[0..size) (size at most 256): entry i is the number given to the swatch of palette
// index i when that is 0..255, else i. 0; -1 without a table or with a size below 1.
int oneTouchWndGetAssignment(BYTE* table, int size);
// Fills list[0..size) (size at most 256) with the palette indices in the order given at opening,
// excluded and background colours taken out (-1; they stay out), then the positions beyond the
// count numbered on. 0; -1 without a list or with a size below 1.
int oneTouchWndGetOrder(int* list, int size);

// The bar while the window is open, null otherwise (for tests and the program's frame).
CDialogBar* oneTouchWndGetBar();
