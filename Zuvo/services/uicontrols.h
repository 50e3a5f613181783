// Small controls and objects several dialogs share: the half-tone brush of pressed tool buttons
// and drag feedback, push buttons the program paints on "static" windows (a framed push-button
// look and a flat tool-button look that shows its frame only under the mouse), and the one-item
// drive box of machine disks.
//
// The half-tone bitmap lives from the first uiCreateHalftoneBrush to the next
// uiFreeControlObjects, the drive image from the first drive box to the next
// uiFreeControlObjects. A painted button keeps its state in its style word (UI_BUTTON_PRESSED,
// UI_BUTTON_HOT) and the window its WM_COMMAND goes to in GWLP_USERDATA (null: the parent).
#pragma once

#include <windows.h>

// uiCreatePaintedButton's flag for the flat tool-button look.
const DWORD UI_FLAT_BUTTON = 0x1000000;
// A painted button's state bits in its style word.
const DWORD UI_BUTTON_PRESSED = 0x10;
const DWORD UI_BUTTON_HOT = 0x20;

// A new pattern brush over the 8 x 8 half-tone bitmap (white where x + y is even, the button face
// of the moment the bitmap was made where odd). The caller deletes the brush.
HBRUSH uiCreateHalftoneBrush();
// A new pattern brush over a monochrome 8 x 8 checker (rows 0x55, 0xAA), or null. The caller
// deletes it.
HBRUSH uiCreateCheckerBrush();
// A painted button: a "static" child of `parent` with `text`, `style` | WS_CHILD, at `rect` (in the
// parent's client coordinates), with control id `id`; its WM_COMMAND goes to `notify` or, when
// null, to the parent. `flags` holding UI_FLAT_BUTTON chooses the flat look, else the framed one.
// The window, or null.
HWND uiCreatePaintedButton(HWND parent, const char* text, DWORD flags, DWORD style, const RECT& rect, int id,
                           HWND notify);
// Sets the `mask` bits of `window`'s style word when `set`, else clears them.
void uiSetStyleBits(HWND window, DWORD mask, BOOL set);
// The drive box: an extended combo box at `rect`'s left and top, its width and 180 high, holding
// the one drive item (drive A:'s name and icon, "3.5 Inch Floppy Disk(A:)" and C:'s icon when A:
// gives none) selected. The window, or null.
HWND uiCreateDriveCombo(HWND parent, DWORD exStyle, DWORD style, const RECT& rect, int id);
// DrawState with the same ten arguments.
BOOL uiDrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC output, LPARAM data, WPARAM extra, int x, int y, int cx,
                 int cy, UINT flags);
// Destroys the drive image list and deletes the half-tone bitmap, when they exist, and forgets
// them. Returns 0.
int uiFreeControlObjects();

// The framed look over `client`: button face, `text` centred in `font`, a sunken edge when
// `pressed` else a raised one, a focus rectangle 4 pixels inside when `focused`.
void uiPaintFramedButton(HDC dc, const RECT& client, const char* text, HFONT font, bool pressed,
                         bool focused);
// The flat look over `client`: button face; when enabled, pressed with the cursor inside (pressed,
// not hot) the half-tone face and a sunken frame, hot or pressed outside a raised frame; `text`
// centred in the dialog font, greyed when disabled.
void uiPaintFlatButton(HDC dc, const RECT& client, const char* text, bool enabled, bool pressed, bool hot);
