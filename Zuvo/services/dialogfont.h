// The dialog font every dialog, tool window and painted control shares, and the progress window
// that long work shows over its parent.
//
// The font is the system's message font, made on the first request and kept until
// uiFreeDialogFont at program exit; callers select it or pass it on and never delete it. Its row
// and edit heights come from the caption height at that moment and keep their values after.
//
// One progress window at a time: progressOpen shows it and disables its parent, progressStep
// repaints the bar and dispatches the thread's pending messages (so the caller must be re-entrant
// at each step), and the window closes by progressClose, by a step to the end of the range, by a
// step after a cancel, or at once by Esc when cancelling is allowed. Closing always enables the
// parent again.
#pragma once

#include <windows.h>

// The shared dialog font, made from the system's message font on the first call.
HFONT uiGetDialogFont();
// Gives every descendant of `window` the font `font` (redrawn) and single-line edit controls the
// edit height, at their place and width. Returns 0.
int uiSetChildFonts(HWND window, HFONT font);
// Writes the metric width (40) and the row height (caption height + 4 once the font exists, 20
// before) into whichever pointer is not null. Returns 0.
int uiGetDialogFontMetrics(int* width, int* rowHeight);
// The height single-line edit controls take: caption height + 2 once the font exists, 40 before.
int uiGetDialogEditHeight();
// Deletes the font and forgets it, then releases the shared control objects (uicontrols.h).
void uiFreeDialogFont();

// A new bitmap compatible with the screen, `width` x `height`, holding a ramp of vertical bands from
// `start` to `target` (0x00BBGGRR; equal colours run to black after white, else to white), or null
// for a width or height of 0 or less. The caller deletes it.
HBITMAP uiCreateGradientBitmap(int width, int height, COLORREF start, COLORREF target);
// Paints the bar of `client`'s size at `position` of `range` into `dc`: button face, the filled part
// from `gradient` (a solid active-caption block without one), the percentage centred on the filled
// part in `font`.
void progressPaintBar(HDC dc, const RECT& client, HBITMAP gradient, int position, int range, HFONT font);

// Opens the progress window over `parent` with `text` (null reads as empty; at most 1023
// characters) for `range` steps, with a Cancel button and Esc when `allowCancel`. 0, or -1 when a
// window is already open, the range is 0 or less, or the window cannot be made.
int progressOpen(HWND parent, const char* text, int range, BOOL allowCancel);
// Advances to `position` and pumps the thread's messages: -1 without a window, 1 when the work is
// to be cancelled, else 0. A position at or past the range closes the window. A quit request met
// while pumping stays in the queue for the caller's loop, and the pump stops there.
int progressStep(int position);
// Shows `text` (at most 1023 characters) in the text line and steps at the current position. -1
// for a null or empty text (nothing changes), else 0.
int progressSetText(const char* text);
// Closes the window: 0, or -1 when none is open.
int progressClose();
