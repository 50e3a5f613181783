// Developer traces: a printf-style trace call that writes to a monitor imitating an 80 by 25
// text screen (banner, two scrolling message panes, a status line), and a second call that
// sends formatted text to the debugger output only.
//
// The grid and every rule of what lands where live here, portable. Putting the grid on a
// screen is the job of a display installed with traceSetDisplay: the Win32 monitor window
// (engine/win32/tracemon.h, installed by traceMonitorRegister). Without a display the monitor
// cannot open (the monochrome display adapter of old systems does not exist here) and every
// traceMessage returns -1.
#pragma once

#include <cstdint>

// What the monitor needs of a screen.
struct TraceDisplay {
    // Makes the monitor window; 0 when it cannot be made.
    int (*create)();
    // Tears the window down.
    void (*destroy)();
    // Shows the current screen text (traceScreenText) at once.
    void (*refresh)();
};

// Installs the display (null: none). Used by the Win32 monitor's registration.
void traceSetDisplay(const TraceDisplay* display);

// Receives the text of traceDebugOutput (and of echoed messages). Native builds have none
// installed by default, as a program without a debugger attached: the text goes nowhere.
typedef void (*TraceDebugSink)(const char* text);
void traceSetDebugSink(TraceDebugSink sink);

// Sets the threshold (messages below it are dropped; a negative one also echoes text
// messages to the debugger output). Returns 0.
int traceSetThreshold(int threshold);

// Opens the monitor (reference counted). Returns the open count when it was already open, 0
// when the window cannot be made, otherwise the result of the first refresh (0).
int traceMonitorOpen();

// Drops one reference; the last one tears the monitor down.
void traceMonitorClose();

// 1 when the monitor is open, else -1.
int traceIsOpen();

// Message kinds of traceMessage.
enum : int {
    kTraceLeft = 1,     // text to the left pane
    kTraceRight = 2,    // text to the right pane (also every kind but 3 and 4)
    kTraceCursor = 3,   // cursor and key status: the format is not read; x (int), y (int) and
                        // key bits (int) follow it
    kTraceProgress = 4, // progress tick, no values
};

// 0 when handled, -1 when the monitor is closed, the level is below the threshold or a
// message is already being formatted.
int traceMessage(int level, int kind, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// Reports the state of the C runtime heap as right-pane messages, then gives free memory
// back to the system.
void traceDumpHeap();

// Formats into a growing buffer (15 times the format's length, at least 4,096 bytes) and
// sends the text and "\n\r" to the debugger output. Returns the number of characters
// formatted, -1 when the buffer cannot grow.
int traceDebugOutput(int unused1, int unused2, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// Text for a system error code: always the empty text.
const char* traceErrorText(uint32_t code);

// Address of a module-wide option word (0; nothing reads it).
int* traceOptionsRef();

// The screen text: 25 rows of 80 characters, each followed by CR LF, and a zero (2,051
// bytes). Null while the monitor has no buffers (closed).
const char* traceScreenText();
