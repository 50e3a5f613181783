// The toolkit's part of the program's exit: releases the shared DIB-drawing scratch buffer and the
// spline routines' cached work buffers. It runs whether or not the toolkit was ever started and
// releases only what exists.
#pragma once

void toolkitExitCleanup();
