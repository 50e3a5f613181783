// The text of the HTML design report: the figures of a design gathered object by object, the size of
// the report's two pictures, and the page written piece by piece through a caller's writer. No
// window and no file here: the Win32 side (outputtool/reporthtml.h) walks the document's stitch objects
// into a ReportFigures record, writes the pictures and hands the page's pieces to a text file.
//
// Colours: a stitch object's colour index is folded into the 32 thread colours (index & 31), as the
// collection of stitch objects does, so that every table here holds 32 entries and no index passes
// them. Colour numbers are index + 1 (1..32).
//
// The page uses line feeds only; a text file in text mode writes them as carriage return and line
// feed. Names taken from the user (the design's name, the page's file title) are written with &, <,
// > and " as character references.
#pragma once

#include <cstdint>

constexpr int32_t kReportColors = 32;
// Needle sequence numbers written on the page; a longer sequence ends in "...".
constexpr int32_t kReportSequenceShown = 29;
// The longer side of the pictures, in pixels.
constexpr int32_t kReportPictureSide = 364;

// The figures of one design. Start with reportFiguresInit, add each stitch object in list order.
// Invariants: colorCount distinct numbers in numbers[0..colorCount-1] in order of first appearance,
// the rest -1; sequence[0..min(runs, 30)-1] holds the first run numbers.
struct ReportFigures {
    float width, height;             // design size, millimetres
    float actualWidth, actualHeight; // the union of the stitch objects' boxes
    float startX, startY, endX, endY;
    long stitches;
    int32_t colorCount;
    int32_t numbers[kReportColors];
    int32_t colorStitches[kReportColors];
    float colorLengths[kReportColors]; // metres
    int32_t runs;
    int32_t lastNumber; // number of the previous object, -1 before the first
    int32_t sequence[kReportSequenceShown + 1];
    float totalLength; // metres, set by reportFiguresFinish
};

void reportFiguresInit(ReportFigures* figures);
// One stitch object: its colour index (folded with & 31), its point count and its thread length in
// metres. Counts a run when its number differs from the previous object's.
void reportFiguresAdd(ReportFigures* figures, uint32_t colorIndex, int32_t points, double metres);
// Sums the colour lengths into the total length.
void reportFiguresFinish(ReportFigures* figures);

// The pictures' size: the longer design side is 364 pixels, the other trunc(side * 364 / longer +
// 0.5); a design wider than high is 364 wide.
void reportPictureSize(float width, float height, int32_t* pictureWidth, int32_t* pictureHeight);

// Writes text to the page; 0 when written, anything else stops the page.
typedef int (*ReportWriter)(void* context, const char* text);

// The name under which a page declares the Windows code page its text is written in: the Windows
// code pages by their own names, the East Asian ones and UTF-8 by the names browsers know them by; any other
// code page is taken for windows-1252.
const char* reportCharsetOf(uint32_t codePage);

// The page: fileTitle names the pictures (fileTitle + "_sti.gif", "_simu.gif"), designName is the
// design's file name, threadRgb the 32 thread colours (red in the low byte), codePage the code
// page of the texts (declared as reportCharsetOf gives it). Each item goes to the writer as one
// text. 0, or the writer's first non-zero result.
int reportWritePage(const ReportFigures* figures, const char* fileTitle, const char* designName,
                    const uint32_t* threadRgb, uint32_t codePage, ReportWriter write, void* context);
