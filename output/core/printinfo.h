// The figures of the print job's information block: the printed stitch objects as blocks, their
// colour runs in sewing order and their distinct colours, the colour sequence line, the line
// positions down a page and the printed-on date line. Plain records; the Win32 print job
// (outputtool/printjob.h) fills the blocks and draws the texts.
#pragma once

#include <cstddef>
#include <cstdint>

struct tm;

// Colour runs and numbers of the sequence line beyond this are not printed.
constexpr int32_t PRINT_MAX_RUNS = 101;
// Where the information block goes on at the top of a new page (logical pixels).
constexpr int32_t PRINT_PAGE_TOP = 30;

// One segment of a printed stitch object, device pixels from the design's top-left corner (y
// downward). drawn is set once a page has drawn it whole, so later pages skip it.
struct PrintSegment {
    double x1, y1, x2, y2;
    int32_t drawn;
};

// One printed stitch object.
struct PrintBlock {
    int32_t colorNumber; // colour index (0-31) + 1
    uint32_t color;      // the thread colour as 0x00BBGGRR
    char name[32];       // the thread colour's name
    int32_t stitches;    // point count - 1
    double length;       // millimetres, before scaling
    int32_t segmentCount;
    PrintSegment* segments;
};

// A run of one colour (consecutive blocks merged), or one distinct colour (all its runs merged).
struct PrintColorRun {
    uint32_t color;
    int32_t colorNumber;
    int32_t stitches;
    double length;
    char name[32];
};

// Merges consecutive blocks of the same colour number into runs (stitches and lengths summed).
// runs holds count entries. The number of runs; totals (either may be null) get the sums over all
// blocks.
int32_t printColorRuns(const PrintBlock* blocks, int32_t count, PrintColorRun* runs, int32_t* totalStitches,
                       double* totalLength);
// Merges runs of the same colour number, in order of first appearance, into distinct (count
// entries). The number of distinct colours.
int32_t printDistinctColors(const PrintColorRun* runs, int32_t count, PrintColorRun* distinct);

// The colour sequence line: prefix followed by the colour numbers of the runs separated by ", ",
// at most PRINT_MAX_RUNS numbers, cut to size - 1 characters. The length written.
int32_t printSequenceText(const char* prefix, const PrintColorRun* runs, int32_t count, char* buffer,
                          size_t size);

// The line position after a line at y of line height lh on a page whose printable height is
// pageHeight: y + lh, or PRINT_PAGE_TOP with *newPage set when the next line would not end above
// the page's bottom (y + 2 lh > pageHeight).
int32_t printNextLine(int32_t y, int32_t lh, int32_t pageHeight, bool* newPage);

// The printed-on line ("Printed on Tues Jan 6 14:03:09 2026") of the given local time into
// buffer, cut to size - 1 characters. 0; -1 for a null buffer or a size of 0.
int32_t printFormatDate(const struct tm& when, char* buffer, size_t size);
// The printed-on line of the current local time, as printFormatDate.
int32_t printDateText(char* buffer, size_t size);
// printDateText, but -1 for a null buffer or a size of 0 without asking the clock.
int32_t printDateTextChecked(char* buffer, size_t size);
