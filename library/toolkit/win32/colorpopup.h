// Colours and small dialog services of the toolkit.
//
// - The colour popup: the platform's colour dialog (template "choosecolor" of the toolkit
//   instance) run for an owner window, which gets every accepted colour through the registered
//   message "commdlg_ColorOK" (lParam the colour) while the dialog stays open; only Cancel closes
//   it. The dialog is owned by an invisible popup window so that the real owner stays enabled.
// - A plain modal colour choice with the same template.
// - Centring a window over another, an error box from the toolkit's string table, and the message
//   box naming a common dialog error code (its text from the program's own string table).
//
// Module state: one popup at a time; one UI thread.
#pragma once

#include "library/toolkit/win32/toolkit.h"

extern const char gModlessPopupWindowClass[];

// Registers the popup class and the two common dialog messages. 0, or 1 when the class cannot be
// registered. The instance is the one whose "choosecolor" template the dialogs use.
int colorPopupRegister(HINSTANCE instance);
// 0.
int colorPopupUnregister(HINSTANCE instance);
// Runs the colour popup for the owner; returns when the dialog has ended: 1 at once when a popup is
// open already; 0 when the popup window cannot be made (traced); else 2 (after Cancel, or a failed
// dialog whose error was shown), or 0 should the dialog itself end with OK.
int colorPopupOpen(HWND owner);
// Makes the colour current (the initial colour of the next popup); with a dialog open, posts it
// "commdlg_SetRGBColor". The posting result, or 0 without a dialog.
int colorPopupSetColor(COLORREF color);
// The open popup's dialog, or null.
HWND colorPopupDialog();
// The numbers of the registered messages "commdlg_ColorOK" and "commdlg_SetRGBColor".
UINT colorPopupOkMessage();
UINT colorPopupSetColorMessage();

// A modal colour choice: 0 when a colour was chosen (written to *color), else 1 after the common
// dialog error box.
int colorChoose(HWND owner, COLORREF* color);

// Centres the window over the other one, then keeps it on the screen. The platform's result.
BOOL windowCenterOver(HWND window, HWND other);
// Shows the toolkit string (error icon, caption "!") and gives the focus to the focus window when
// one is given. Returns `result`.
int errorBoxFromString(HWND owner, UINT stringId, HWND focus, int result);
// For a code other than 0: the message box with the string of the code's row (9 to 36) from the
// program's string table, OK only.
void commDlgErrorBox(DWORD code, HWND owner);
// The module whose string table holds the program's strings (null: the program itself).
void commDlgSetStringInstance(HINSTANCE instance);
