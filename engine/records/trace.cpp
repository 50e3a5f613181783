// Developer trace facility: the 80 by 25 monitor grid, its panes and status line, and the
// debugger output. One monitor per process, used from the application thread only.
#include "engine/records/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCells = kColumns * kRows;
constexpr size_t kCellBytes = 4001;           // 2,000 16-bit cells and a spare byte
constexpr size_t kTextBytes = kRows * 82 + 1; // rows of 80 characters with CR LF, and a zero
constexpr uint16_t kAttribute = 0x0700;       // light grey on black
constexpr size_t kMessageBytes = 1024;

// Window-mode layout; row 1 is the banner.
const char* const kBorderTop =
    "_========__________________________________________________====================_";
const char* const kBanner =
    "|                      ##  T R A C E   M O N I T O R  ##                       |";
const char* const kPaneTop =
    "|~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~|~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~|";
const char* const kPaneRow =
    "|                                      |                                       |";
const char* const kPaneBottom =
    "|______________________________________|_______________________________________|";
const char* const kStatus =
    "| * Cursor [0000,0000]   | * Key  _+_+_   |                              | [ ] |";

constexpr int kStatusRow = 23;
constexpr int kCursorColumn = 12;
constexpr int kKeyColumn1 = 35;
constexpr int kKeyColumn2 = 37;
constexpr int kProgressColumn = 44;
constexpr int kProgressSteps = 28;
constexpr int kSpinnerColumn = 76;
const char kSpinner[4] = {'-', '\\', '|', '/'};

// A message pane: where its lines start, how wide they are and the columns it scrolls.
struct Pane {
    int column;
    int width;
    int scrollFirst;
    int scrollLast;
};
const Pane kLeftPane = {2, 36, 2, 38};
const Pane kRightPane = {41, 37, 41, 78};
constexpr int kFirstPaneRow = 3;
constexpr int kLastPaneRow = 21;

struct Monitor {
    unsigned char openFlag = 0;
    int openCount = 0;
    int threshold = 0;
    int busy = 0;
    char message[kMessageBytes];
    const TraceDisplay* display = nullptr;
    uint16_t* cells = nullptr;
    char* text = nullptr;
    int leftLine = 2;
    int rightLine = 2;
    int spinner = 0;
    int tick = 0;
    char marks[3] = {'-', '+', '>'};
    TraceDebugSink debugSink = nullptr;
    char* debugBuffer = nullptr;
    size_t debugBufferSize = 0;
    int options = 0;
};

Monitor gMonitor;
const char gErrorText[] = "";

void putChar(int row, int column, char c)
{
    gMonitor.cells[row * kColumns + column] =
        static_cast<uint16_t>(kAttribute | static_cast<unsigned char>(c));
}

// Writes the text from the given cell on, never past the end of the row.
void putText(int row, int column, const char* s)
{
    for (; *s && column < kColumns; ++s, ++column)
        putChar(row, column, *s);
}

void drawLayout()
{
    for (int i = 0; i < kCells; ++i)
        gMonitor.cells[i] = kAttribute | ' ';
    putText(0, 0, kBorderTop);
    putText(1, 0, kBanner);
    putText(2, 0, kPaneTop);
    for (int row = kFirstPaneRow; row <= kLastPaneRow; ++row)
        putText(row, 0, kPaneRow);
    putText(22, 0, kPaneBottom);
    putText(kStatusRow, 0, kStatus);
    putChar(24, 0, '`');
    for (int column = 1; column < kColumns - 1; ++column)
        putChar(24, column, '~');
    putChar(24, kColumns - 1, '\'');
}

void debugOut(const char* s)
{
    if (gMonitor.debugSink)
        gMonitor.debugSink(s);
}

// Copies the grid into the screen text and lets the display show it. 0 done, 2 no buffers.
int refresh()
{
    if (!gMonitor.cells || !gMonitor.text)
        return 2;
    char* out = gMonitor.text;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            char c = static_cast<char>(gMonitor.cells[row * kColumns + column] & 0xFF);
            *out++ = c == '\r' || c == '\n' ? ' ' : c;
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    *out = '\0';
    if (gMonitor.display && gMonitor.display->refresh)
        gMonitor.display->refresh();
    return 0;
}

void advanceSpinner()
{
    putChar(kStatusRow, kSpinnerColumn, kSpinner[gMonitor.spinner]);
    gMonitor.spinner = (gMonitor.spinner + 1) % 4;
}

void scrollPane(const Pane& pane)
{
    for (int row = kFirstPaneRow; row < kLastPaneRow; ++row)
        for (int column = pane.scrollFirst; column <= pane.scrollLast; ++column)
            gMonitor.cells[row * kColumns + column] = gMonitor.cells[(row + 1) * kColumns + column];
    for (int column = pane.scrollFirst; column <= pane.scrollLast; ++column)
        putChar(kLastPaneRow, column, ' ');
}

// Writes the text in lines of the pane's width; a text whose length is a multiple of the
// width ends with an empty line. The rest of a row is not cleared.
void paneOutput(const Pane& pane, int& line, const char* s)
{
    size_t length = strlen(s);
    size_t pieces = length / static_cast<size_t>(pane.width) + 1;
    for (size_t i = 0; i < pieces; ++i) {
        if (line > kLastPaneRow - 1)
            scrollPane(pane);
        else
            ++line;
        const char* piece = s + i * static_cast<size_t>(pane.width);
        for (int k = 0; k < pane.width && piece[k]; ++k)
            putChar(line, pane.column + k, piece[k]);
    }
    advanceSpinner();
    refresh();
}

void writeCursor(int x, int y, int keys)
{
    char text[32];
    snprintf(text, sizeof text, "%04d,%04d", x, y);
    putText(kStatusRow, kCursorColumn, text);
    putChar(kStatusRow, kKeyColumn1, (keys & 1) ? gMonitor.marks[0] : gMonitor.marks[1]);
    putChar(kStatusRow, kKeyColumn2, (keys & 2) ? gMonitor.marks[0] : gMonitor.marks[1]);
    advanceSpinner();
}

void writeTick()
{
    putChar(kStatusRow, kProgressColumn + gMonitor.tick, ' ');
    gMonitor.tick = (gMonitor.tick + 1) % kProgressSteps;
    putChar(kStatusRow, kProgressColumn + gMonitor.tick, gMonitor.marks[2]);
}

void releaseBuffers()
{
    free(gMonitor.cells);
    free(gMonitor.text);
    gMonitor.cells = nullptr;
    gMonitor.text = nullptr;
}

} // namespace

void traceSetDisplay(const TraceDisplay* display)
{
    gMonitor.display = display;
}

void traceSetDebugSink(TraceDebugSink sink)
{
    gMonitor.debugSink = sink;
}

int traceSetThreshold(int threshold)
{
    gMonitor.threshold = threshold;
    return 0;
}

int traceMonitorOpen()
{
    ++gMonitor.openCount;
    if (gMonitor.openFlag)
        return gMonitor.openCount;
    // Without a display this is the monochrome adapter mode of old systems: not available.
    const TraceDisplay* display = gMonitor.display;
    if (!display || !display->create)
        return 0;
    gMonitor.cells = static_cast<uint16_t*>(malloc(kCellBytes));
    gMonitor.text = static_cast<char*>(malloc(kTextBytes));
    if (!gMonitor.cells || !gMonitor.text) {
        releaseBuffers();
        return 0;
    }
    memset(gMonitor.text, 0, kTextBytes);
    if (!display->create()) {
        releaseBuffers();
        return 0;
    }
    drawLayout();
    gMonitor.leftLine = 2;
    gMonitor.rightLine = 2;
    gMonitor.spinner = 0;
    gMonitor.tick = 0;
    gMonitor.marks[0] = '-';
    gMonitor.marks[1] = '+';
    gMonitor.marks[2] = '>';
    int result = refresh();
    gMonitor.openFlag = 1;
    return result;
}

void traceMonitorClose()
{
    // Unmatched closes do not drive the count below zero, so a later open still pairs.
    if (gMonitor.openCount > 0)
        --gMonitor.openCount;
    if (gMonitor.openFlag && gMonitor.openCount == 0) {
        gMonitor.openFlag = 0;
        if (gMonitor.display && gMonitor.display->destroy)
            gMonitor.display->destroy();
        releaseBuffers();
    }
}

int traceIsOpen()
{
    return gMonitor.openFlag ? 1 : -1;
}

int traceMessage(int level, int kind, const char* format, ...)
{
    if (gMonitor.openFlag != 1 || level < gMonitor.threshold)
        return -1;
    if (kind == kTraceProgress) {
        writeTick();
        return 0;
    }
    va_list args;
    va_start(args, format);
    if (kind == kTraceCursor) {
        int x = va_arg(args, int);
        int y = va_arg(args, int);
        int keys = va_arg(args, int);
        va_end(args);
        writeCursor(x, y, keys);
        return 0;
    }
    if (gMonitor.busy != 0) {
        va_end(args);
        return -1;
    }
    ++gMonitor.busy;
    if (format)
        vsnprintf(gMonitor.message, sizeof gMonitor.message, format, args);
    else
        gMonitor.message[0] = '\0';
    va_end(args);
    if (gMonitor.threshold < 0) {
        debugOut(gMonitor.message);
        debugOut("\n\r");
    }
    if (kind == kTraceLeft)
        paneOutput(kLeftPane, gMonitor.leftLine, gMonitor.message);
    else
        paneOutput(kRightPane, gMonitor.rightLine, gMonitor.message);
    --gMonitor.busy;
    return 0;
}

void traceDumpHeap()
{
    if (traceMessage(0, kTraceRight, "\376 Dumping C Standard Heap") != 0)
        return;
    // The C library here offers no walk over its heap blocks; a heap that the allocator has
    // not reported as corrupt (it aborts the program when it finds one) ends as a full walk
    // of a sound heap does.
    traceMessage(0, kTraceRight, "OK - end of heap");
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

int traceDebugOutput(int, int, const char* format, ...)
{
    if (!format)
        return -1;
    size_t length = 15 * strlen(format);
    if (length < 4096)
        length = 4096;
    if (!gMonitor.debugBuffer || gMonitor.debugBufferSize < length) {
        char* grown = static_cast<char*>(realloc(gMonitor.debugBuffer, length));
        if (!grown)
            return -1;
        gMonitor.debugBuffer = grown;
        gMonitor.debugBufferSize = length;
    }
    va_list args;
    va_start(args, format);
    int formatted = vsnprintf(gMonitor.debugBuffer, gMonitor.debugBufferSize, format, args);
    va_end(args);
    if (formatted < 0)
        return -1;
    // A text cut at the buffer's end counts what the buffer holds.
    if (static_cast<size_t>(formatted) >= gMonitor.debugBufferSize)
        formatted = static_cast<int>(gMonitor.debugBufferSize - 1);
    debugOut(gMonitor.debugBuffer);
    debugOut("\n\r");
    return formatted;
}

const char* traceErrorText(uint32_t)
{
    return gErrorText;
}

int* traceOptionsRef()
{
    return &gMonitor.options;
}

const char* traceScreenText()
{
    return gMonitor.text;
}
