// The toolkit's exit clean-up.
#include "library/toolkit/win32/toolkitexit.h"

#include "engine/geometry/spline.h"
#include "imaging/win32/dibsection.h"

// Gives back memory that the drawing and curve code keep between calls.
void toolkitExitCleanup()
{
    dibFreeScratch();
    curveReleaseBuffers();
}
