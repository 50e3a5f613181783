// Small program-wide helpers: the document-opening flag and a dialog item's rectangle.
#pragma once

#include <windows.h>

// The document-opening flag: 1 only while the application opens a document file for the user
// (File Open, crash recovery, the design-file browser); the design preview loader reads it.
// 0 at program start.
void appSetOpeningDocument(int flag); // stores 1 for any non-zero flag
int appIsOpeningDocument();

// The item's window rectangle in the dialog's client coordinates (empty first; stays empty when
// either window is missing).
void GetDlgItemClientRect(HWND dialog, int id, RECT* rect);
