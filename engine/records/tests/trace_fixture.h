// Test helper: puts the trace facility back into its state at program start, so that a test that
// opens the monitor or installs a display does not leak into the next.
#pragma once

#include "engine/records/trace.h"

// Closes the monitor, removes the display and the debugger sink and sets the threshold to 0.
inline void traceResetForTests()
{
    while (traceIsOpen() == 1)
        traceMonitorClose();
    traceSetDisplay(nullptr);
    traceSetDebugSink(nullptr);
    traceSetThreshold(0);
}
