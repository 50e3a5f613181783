// The two pictures of the HTML design report, rendered off screen into 8-bit DIB sections of one
// size and written as GIF files: the design picture (every stitch a thin line in its thread colour,
// palette entries 0..31 the thread colours, 255 the background) and the simulation picture (the
// stitches as shaded thread by the realistic renderer, imaging/realview.h, on its white). Each file
// is offered to the imaging kit first; when the kit does not save it, gifWrite writes it.
//
// Mapping of a needle point (x, y in millimetres, y up) of a design of W x H to a pixel of a
// picture of w x h: px = trunc(x * w / W + 0.5), py = trunc((H - y) * h / H + 0.5).
//
// Pictures are the caller's (DeleteObject). The simulation uses the realistic renderer's module
// state: one picture at a time, UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>

class CDocument;
class CStitch;
class CDesignDoc;
struct DibCanvas;

// Picture sides accepted: 10..10000 pixels.
constexpr int kReportMinSide = 10;
constexpr int kReportMaxSide = 10000;

enum { kReportDesignPicture = 0, kReportSimulationPicture = 1 };

struct ReportPictureRequest {
    const char* designPath;
    const char* simulationPath;
    int width;
    int height;
    CDocument* document;
};

// Writes the design picture, then the simulation picture; a picture that cannot be rendered is not
// written (after the design picture the simulation is still tried). 1.
int reportWritePictures(const ReportPictureRequest* request);
// The picture of mode kReportDesignPicture or kReportSimulationPicture; the palette (up to
// paletteEntries RGB triples, at most 256) receives its colour table when given. Null for a side
// outside 10..10000, a document that is no design or has no stitch-object list, a design side of
// 0.05 mm or less, or when drawing cannot start.
HBITMAP reportRenderPicture(CDocument* document, int width, int height, int mode, uint8_t* palette,
                            int paletteEntries, COLORREF background);
// Draws every stitch object of the document into the picture with pens of the palette's thread
// colours (index limited to colorCount - 1) on index 255. 0, or -1 without a picture side or
// without stitch objects.
int reportDrawDesign(HBITMAP picture, CDesignDoc* doc, const uint8_t* palette, int colorCount,
                     float designWidth, float designHeight);
// The object's stitches as lines on dc, leaving out each segment that starts at a jump. 0.
int reportDrawStitchLines(HDC dc, CStitch* stitch, double sx, double sy, double designHeight);
// The simulation picture of width x height: palette (768 bytes) holds the thread colours in its
// first colorCount entries and receives the picture's colour table. Null for a side below 10, a
// design side below 0.005 mm or when the canvas cannot be made.
HBITMAP reportRenderSimulation(CDesignDoc* doc, int width, int height, uint8_t* palette, int colorCount);
// Draws every stitch object's segments, jumps included, through the realistic renderer with the
// shade base of its colour. 0, or -1 without stitch objects.
int reportDrawSimulation(CDesignDoc* doc, double sx, double sy, double designHeight);
// The object's segments through the realistic renderer. 0.
int reportDrawSimStitches(CStitch* stitch, double sx, double sy, double designHeight, int shadeBase);
// A new bottom-up copy of a section of 1 to 8 bits per pixel: the source's own info header with
// the height made positive, header size 40 and image size 0, the source's colour table (2^bits
// entries) and its pixels copied with BitBlt. Null for no section, a deeper one or on failure.
HBITMAP reportCopyDib(HBITMAP section);
// Sets every byte of the canvas's rows, row-end bytes included ((width rounded up to 4) x height),
// to index. 1.
int reportFillCanvas(DibCanvas* canvas, int index);
// A trial of the image routines that nothing in the program calls: a scanner image onto the
// clipboard without a window, "c:\3.jpg" through the imaging kit onto the clipboard with the
// desktop window, "c:\fg.jgf" through the program's own decoders onto the clipboard without a
// window, and the 15-bit colour reduction with empty arguments. 0.
int imageTestStub();
