// The preview choice dialog: a list of seven ways to preview a design beside a picture button, a
// preview area with its scroll bar and a status line. The choice made last is remembered for the
// life of the process. Plain modal dialog over module-wide state (one at a time).
#pragma once

#include "platform/win32/appmessages.h"

#include <windows.h>

class CDocument;

// The preview area answers PREVIEW_GET_BITMAP with its off-screen bitmap.

// Shows the dialog modally over parent for a document of the program that holds stitch objects:
// IDOK (the choice in the list is remembered) or IDCANCEL. -1 without a parent window, for another
// kind of document or one without stitch objects.
int previewChoiceDialogShow(HWND parent, CDocument* document);

// Paints the preview area's bitmap into dc over client (white until something is drawn into it).
void previewChoicePaint(HDC dc, const RECT& client, HBITMAP image);
