// The "Image Color Reduction" tool window: a dialog bar docked at the top of the main frame while
// the colour reduction command or the one-touch punching command runs. It reduces the colours of the
// background image held in the command's engine design record, either to a count of 1 to 16 colours
// or to up to 16 colours picked by hand, and writes the result into the document's background
// image. Apply always starts from the picture as it was when the window opened, so Undo restores
// exactly that picture and all 256 palette entries.
//
// State: one window at a time, kept here; the bar, the record and the document stay the caller's
// (it deletes the bar and then calls colorReduceWndClosed).
#pragma once

#include <windows.h>

class CDialogBar;
class CZuvoDoc;
struct DesignRecord;

// Called with its argument after each successful Apply; it is the last thing the Apply handler
// does, so it may end the command and with it this window.
typedef int (*ColorReduceAfterApply)(void* argument);

// Opens the window on the bar for the record's background image, refreshing the document after
// Apply and Undo. 0 when the window is open (an open window only takes the focus); -1 for a null
// bar, a record that is null or has no image pixels or no positive width and height, or when the
// bar cannot be made. The document is remembered in any case; the after-apply callback is cleared.
int colorReduceWndOpen(CDialogBar* bar, DesignRecord* record, CZuvoDoc* document);
// Forgets the bar (the caller deletes it) and has the main frame lay out its bars again.
void colorReduceWndClosed();
// Shows the floating window's frame again when it is hidden: 0; -1 without a window or when it is
// docked.
int colorReduceWndShow();
// Toggles a palette index among the colours picked by hand: 0; -1 without a window, in automatic
// mode, for an index outside 0..255, or when 16 are picked already (with a beep).
int colorReduceWndToggleColor(int index);
// Non-zero while a window is open with no reduction applied / with one applied.
int colorReduceWndIsPending();
int colorReduceWndIsApplied();
// Press Apply or Undo: -1 without a window or document, or when the reduction fails; else 0.
int colorReduceWndApply();
int colorReduceWndUndo();
void colorReduceWndSetAfterApply(ColorReduceAfterApply function, void* argument);

// What the window holds, null when closed (the document stays remembered).
CDialogBar* colorReduceWndGetBar();
DesignRecord* colorReduceWndGetRecord();
CZuvoDoc* colorReduceWndGetDocument();
// Copies up to `size` picked palette indices, ascending, into `indices`: the number picked.
int colorReduceWndGetPicked(int* indices, int size);
