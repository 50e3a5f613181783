// The "Image Color Reduction" tool window as the commands that reduce the background image's
// colours or punch stitches from it reach it. The window is not in the program yet. Until it is,
// opening only checks and remembers the command's dialog bar, image record and document (the bar's
// window is not created), every call is recorded for the tests, Apply and Undo switch the applied
// state as the window's buttons would without changing the image, and a test may set the applied
// state as the window would report it.
//
// State: one window at a time, kept here; the bar, the record and the document stay the caller's.
#pragma once

#include <vector>

class CDialogBar;
class CZuvoDoc;
struct DesignRecord;

// Called with its argument after each successful Apply.
typedef int (*ColorReduceAfterApply)(void* argument);

// Opens the window on the bar for the record's background image, refreshing the document after
// Apply and Undo. 0 when the window is open (an open window only takes the focus); -1 for a null
// bar, or a record that is null or has no image pixels or no positive width and height. The
// document is remembered in any case; the after-apply callback is cleared.
int colorReduceWndOpen(CDialogBar* bar, DesignRecord* record, CZuvoDoc* document);
// Forgets the bar and the record (the caller deletes the bar) and has the main frame lay out its
// bars again.
void colorReduceWndClosed();
// Shows the floating window's frame again: 0, or -1 without a window.
int colorReduceWndShow();
// Toggles a palette index among the colours picked by hand: 0, or -1 without a window.
int colorReduceWndToggleColor(int index);
// Non-zero while a window is open with no reduction applied / with one applied.
int colorReduceWndIsPending();
int colorReduceWndIsApplied();
// Presses Apply or Undo: -1 without a window or document, else 0. Apply leaves a reduction applied
// and calls the after-apply callback; Undo takes an applied one back.
int colorReduceWndApply();
int colorReduceWndUndo();
void colorReduceWndSetAfterApply(ColorReduceAfterApply function, void* argument);

// What the window holds, null when closed (the document stays remembered).
CDialogBar* colorReduceWndGetBar();
DesignRecord* colorReduceWndGetRecord();
CZuvoDoc* colorReduceWndGetDocument();
// Sets the applied state as the window would report it.
void colorReduceWndSetApplied(int applied);

// The calls made since the last reset, in kinds; toggled holds the indices in call order.
struct ColorReduceWndCalls {
    int opens = 0, closes = 0, shows = 0, applies = 0, undos = 0;
    std::vector<int> toggled;
};
const ColorReduceWndCalls& colorReduceWndCalls();
// Forgets everything: no window, no document, no callback, no calls.
void colorReduceWndReset();
