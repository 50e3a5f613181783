// The preview choice dialog: a list of seven ways to preview a design beside a picture button, a
// preview area with its scroll bar and a status line. The choice made last is remembered for the
// life of the process. Plain modal dialog over module-wide state (one at a time).
#pragma once

#include <windows.h>

class CDocument;

// The preview area answers this message with its off-screen bitmap (made on first need).
#define PREVIEW_GET_BITMAP 1124

// Shows the dialog modally over parent for a document of the program that holds stitch objects:
// IDOK (the choice in the list is remembered) or IDCANCEL. -1 without a parent window, for another
// kind of document or one without stitch objects.
int previewChoiceDialogShow(HWND parent, CDocument* document);

// Paints the preview area's bitmap into dc over client (white until something is drawn into it).
void previewChoicePaint(HDC dc, const RECT& client, HBITMAP image);
