// The print job: the design's stitch objects drawn as thin polylines in their thread colours on a
// printer device context, at a zoom or fitted to the page, split over as many pages as the
// drawing needs (rows top to bottom, each left to right), with a frame round the design area, a
// cross at the centre of the stitches and, below the drawing on the last page, the information
// block (name, description, size, zoom, totals, colour sequence and colour tables).
//
// The options dialog (printdialog.h) fills PrintSettings; printRunJob reads it. Every page gets the
// viewport origin at the margin and the clip to the printable area, also the pages the
// information block goes on to. All memory of a PrintInfo lives within one printRunJob.
#pragma once

#include "output/core/printinfo.h"
#include "output/core/printpage.h"

#include <windows.h>

class CDesignDoc;
class CRectD;

// The process-wide print state that the options dialog fills.
struct PrintSettings {
    char deviceName[400];
    DEVMODEA* deviceMode; // from the driver; freed once the device context is made
    HANDLE printer;       // open while the dialog runs
    int zoom;             // percent, or PRINT_ZOOM_FIT
    int selectedOnly;     // 1: only the selected stitch objects
    CDesignDoc* document;
    int noPrinter; // 1: the last dialog found no printer to list
};
PrintSettings* printSettings();

// What printCollectDesign gathers; coordinates in device pixels unless said otherwise.
struct PrintInfo {
    char description[50];
    double zoom;                      // percent printed (the fitted percent when fitting)
    double designWidth, designHeight; // millimetres
    double boxWidth, boxHeight;       // millimetres, the printed stitch objects' box
    double firstX, firstY;
    double lastX, lastY;
    double centreX, centreY; // centre of the box, y from the design's top edge
    double startX, startY;   // the design's start and end points, y from the top edge
    double endX, endY;
    int blockCount;
    PrintBlock* blocks; // one per printed stitch object, in stitch-list order
};

// Prints the document of printSettings() at its zoom. 0; -1 when the printable area is empty,
// nothing can be collected or the document cannot be started (StartDoc).
int printRunJob(HDC dc, const DOCINFOA* docInfo);
// Fills info->blocks from the document's stitch objects (only the selected ones when asked), with
// the scales sx and sy (device pixels per millimetre), and the box of the printed objects into
// box (design millimetres, y up). 0, or -1 with nothing collected. Free with printFreeInfo.
int printCollectDesign(PrintInfo* info, CDesignDoc* doc, int selectedOnly, CRectD* box, double sx, double sy);
void printFreeInfo(PrintInfo* info);
// Draws the information block at (x, y) (logical pixels of the page), going on on new pages as
// needed. 0, or -1 without memory or font.
int printInfoBlock(HDC dc, const PrintInfo* info, const DOCINFOA* docInfo, int x, int y);

// The dialog font scaled for the device's vertical resolution (15, 25 or dpi / 8 up to 300 pixels
// high, the width in proportion). The caller deletes it. Null without device, base font or dpi.
HFONT printCreateFont(HDC dc);

// Draws text at (x, y); *xOut (when given) becomes x + cw (length + 2) and *line (when given) the
// next line position, on a new page when the line after would not fit. -1 for an empty text.
int printTextLine(HDC dc, const char* text, int x, int y, int cw, int lh, int* xOut, int* line);
// A filled square of side size at (x, y): black 1-pixel frame, the colour inside.
void printSwatch(HDC dc, int x, int y, int size, COLORREF color);
// A cross of two 2-pixel black lines through (x, y), half a centimetre from the centre each way.
void printCentreCross(HDC dc, int x, int y);
// A start (kind 1, green disc) or end (kind 0, blue circle with an X) marker at (x, y).
void printEndpointMarker(HDC dc, int x, int y, int kind);
// Starts a page: StartPage, the viewport origin at the margin and the clip to the printable
// area. The result of StartPage.
int printBeginPage(HDC dc);
