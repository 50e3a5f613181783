// Pictures from the clipboard: the commands that make the clipboard's device-independent bitmap
// (CF_DIB) a new design or the background image of a design, and the paste image dialog
// (template 1340 of the resource library) that chooses how the picture is placed, with a preview
// of it. The placement itself and the settings the dialog edits are in clipplace.h.
//
// The conversion of the clipboard data into an 8-bit picture of at most 200 colours with its
// resolution comes from another module, which installs it here; without a converter nothing is
// pasted. A picture pasted at actual size without centring is then placed by the user with the
// mouse (CZuvoView::StartAdjustBkImage).
//
// Ownership: the clipboard data stays the clipboard's and is converted while the clipboard is
// open. A converted bitmap is handed on (to the new design or the background image) or deleted on
// every path.
#pragma once

#include <windows.h>

class CZuvoDoc;

// A new 8-bit bitmap of at most 200 colours from packed CF_DIB data (read, not kept, not freed),
// with the picture's resolution in pixels per metre; null on failure.
typedef HBITMAP (*PasteConverter)(HGLOBAL packed, int* resolutionX, int* resolutionY);
void pasteSetConverter(PasteConverter converter);

// The clipboard's picture as a new design (through the application's new document from a
// bitmap). 1 when a picture was converted and handed on, else 0.
int pasteImageAsDesign();
// The clipboard's picture as the document's background image, placed as the paste image dialog
// chooses (CZuvoDoc::PasteBackImage). 1 when it was placed; 0 when the clipboard cannot be opened,
// holds no picture, the conversion fails, the dialog is cancelled or the document refuses it.
int pasteImageAsBackground(CZuvoDoc* doc);
// The modal paste image dialog for the bitmap (shown, not kept). 0 when it ends with OK, else -1.
int pasteImageDialog(HWND owner, HBITMAP bitmap);
INT_PTR CALLBACK pasteImageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The preview control's window procedure: the bitmap in its user data drawn to fit (white without
// one).
LRESULT CALLBACK pastePreviewWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog's title and control texts from the resource strings; an empty string leaves a text
// as it is. 0.
int pasteImageDlgTexts(HWND dialog);
