// The trace monitor's window: a top-level window that shows the 80 by 25 grid of the trace
// facility (engine/trace.h) in the OEM fixed-pitch font.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

// With an instance: keeps it, registers the window class "qMonitorWndClass" and makes the
// window the monitor's display. With null: destroys the monitor window if any, unregisters
// the class and leaves the monitor without a display. Always 0.
int traceMonitorRegister(HINSTANCE instance);

// Sends the trace facility's debugger output to the platform's debugger output. Call once at
// start-up.
void traceWin32Install();

// The monitor window, null when there is none.
HWND traceMonitorWindow();
