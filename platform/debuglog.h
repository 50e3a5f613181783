// Developer traces: printf-style entries at three levels (2, 3 and 4) that the optional debug-log
// library receives. While the library is not bound (Zuvo/services/debuglog.h binds it at start-up) every
// entry points at a no-op answering 0, from program start on, and callers never depend on the
// answer. Trace texts name their source module and line. One thread. The entries are here, below
// every module that traces, so that the portable modules trace without the shell.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windef.h>

typedef int(__cdecl* DebugTraceFn)(const char* format, ...);

// The trace entries by level; level 2 is bound but nothing calls it.
extern DebugTraceFn _debug_mprintf2;
extern DebugTraceFn _debug_mprintf3;
extern DebugTraceFn _debug_mprintf4;

// What every trace entry points at while the library is not bound.
int __cdecl debugLogNoop(const char* format, ...);

// Level 3 and 4 traces for the portable file modules, whose trace hooks use the platform's own
// variadic calling convention: the text is formatted here (at most 1023 characters) and handed
// to the entry bound at the time of the call as one "%s" argument.
int debugLogTrace3(const char* format, ...);
int debugLogTrace4(const char* format, ...);
