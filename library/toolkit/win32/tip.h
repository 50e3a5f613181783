// Tips and quick help. The tip is a rounded balloon with a drop shadow showing the tip text of a
// button's current plane below it after a delay; quick help is a mode in which the mouse carries
// the help cursor and a click sends WM_HELP to the window under it.
//
// One tip and one quick-help mode at a time (process-wide state). The tip keeps its own copy of
// the text, so a script freed while a tip shows leaves it drawable. The clock behind the delays is
// a seam (tipSetClock) so tests can step time.
#pragma once

#include "library/toolkit/win32/toolkit.h"

struct CpItem;

// Timers: the delay before a tip (on the item window) and the tip's own check.
enum : UINT_PTR { kTipDelayTimer = 1235, kTipTimer = 1236 };

// Opens the tip at (x, y) in screen coordinates: placement 1 above the point, else below; hooked 1
// closes it at the next mouse action, 0 gives it its own one-second timer. 0.
int tipShow(HWND owner, const char* text, int x, int y, int placement, int hooked);
// The button side: shows the current plane's tip now (delayed 0) or after the delay.
void tipSchedule(HWND itemWindow, CpItem* item, int delayed);
// Stops a pending delay timer and destroys the tip. 0.
int tipClose();
// Destroys the tip window when one exists.
void tipDestroy();
// Forgets the last close time, so the next tip waits the full delay.
void tipForgetClose();
// Renews the show time (every mouse move over a button) and sets tip mode 1.
void tipTouch();
// Delay timer of an item window (its WM_TIMER). 0.
LRESULT tipOnItemTimer(HWND itemWindow, CpItem* item, UINT_PTR timer);
// Stops a delay pending on this item window.
void tipCancelPending(HWND itemWindow);
// The tip window and its owner (null when none); the text the tip shows.
HWND tipWindow();
HWND tipOwner();
const char* tipText();

// The tip font: face (null "MS Serif") and height (0: 17); tipFont makes it from the ini file on
// first use.
void tipSetFont(const char* face, int height);
HFONT tipFont();
void tipSetShadow(int dx, int dy);

// The clock of tip delays (GetTickCount by default); the previous one.
typedef DWORD (*TipClock)();
TipClock tipSetClock(TipClock clock);

// The procedures of the tip and quick-help classes.
LRESULT CALLBACK tipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK fastHelpWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The mouse hook of a hooked tip (also called directly by tests).
LRESULT CALLBACK tipMouseHook(int code, WPARAM wParam, LPARAM lParam);

// Enters quick help for the window's thread; at its end the window is sent (message, wParam,
// lParam). 1 when the window is null, 2 when the help window cannot be made, else 0.
int fastHelpStart(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The help window while the mode is on, else null.
HWND fastHelpWindow();
