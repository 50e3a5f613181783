// The stitch statistics dialogs: the design's colour blocks with their stitch, trim and jump counts
// and thread lengths beside its size, start point and extents; from there the thread consumption
// (length and cost per thread colour, with an editable price per metre) and the stitch lengths
// (stitches counted in eight length ranges whose lower bounds the user edits). Plain modal dialogs
// over module-wide state: the block table lives while the statistics dialog is open, the length
// bounds for the life of the process. Nothing they compute goes into the design.
#pragma once

#include <windows.h>

class CDocument;

// Shows the statistics of document's stitches modally over owner: 0 once it has been shown; -1
// without effect for a null owner or document or one that is not the program's document, and -1
// with a beep when the design has no stitch objects.
int statsDialogShow(HWND owner, CDocument* document);
