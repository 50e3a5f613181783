// The print placement dialog: where a design goes on the printed page (offsets from the top left
// corner, or centred in either direction), how many copies to print and one flag, with a preview
// of the page in which the design's rectangle can be dragged. Plain modal dialog over module-wide
// state (one at a time); the copies and the flag are remembered for the life of the process.
#pragma once

#include <windows.h>

struct PrintPlacement {
    HWND owner;
    HDC printer;        // gives the page size and resolution
    const char* text;   // shown read-only; null counts as empty
    double designWidth; // inches
    double designHeight;
    double offsetX; // inches from the page's left edge
    double offsetY; // inches from the page's top edge
    int copies;     // 1..20
    int flag;
};

// Copies the remembered copies and flag into the record and shows the dialog over its owner. 0
// when it ends with OK (the record holds the new offsets, copies and flag), -1 when it is
// cancelled, the printer gives no page size or the record is null.
int printPlacementDialogShow(PrintPlacement* record);

// Paints the preview of a page of pageWidth x pageHeight inches at `dpi` pixels per inch, scaled
// into client: a white page and the design's rectangle (offsets and size in inches) in a 2-pixel
// blue pen. The rectangle drawn, in client coordinates, goes to designRect when it is not null.
void printPlacementPaint(HDC dc, const RECT& client, double pageWidth, double pageHeight, int dpi,
                         const PrintPlacement& placement, RECT* designRect);
