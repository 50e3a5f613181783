// Developer traces: printf-style entries that the optional debug-log library receives. While the
// library is not bound (today always) every entry is a no-op answering 0, and callers never depend
// on the answer.
#pragma once

typedef int (*DebugTraceFn)(const char* format, ...);

// The level-3 trace entry (format, then a text and a number).
extern DebugTraceFn _debug_mprintf3;

// What every entry points at while the library is not bound.
int debugLogNoop(const char* format, ...);
