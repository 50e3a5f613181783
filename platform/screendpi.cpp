// The two process-wide resolutions.
#include "platform/screendpi.h"

#include <cstddef>

namespace
{
float dpiX = 96.0f;
float dpiY = 96.0f;
} // namespace

void optGetScreenDpi(float* x, float* y)
{
    if (x != NULL)
        *x = dpiX;
    if (y != NULL)
        *y = dpiY;
}

void optSetScreenDpi(float x, float y)
{
    // Both axes are replaced together and unchecked; later optGetScreenDpi calls return exactly
    // these values.
    dpiX = x;
    dpiY = y;
}
