#include "interfacetool/core/rotationangle.h"

int angleWrap(int degrees)
{
    // Whole turns at once: the same result as adding or taking away 360 one turn at a time.
    if (degrees > 360)
        degrees -= (degrees - 1) / 360 * 360;
    else if (degrees < -360)
        degrees += (-(degrees + 1)) / 360 * 360;
    return degrees;
}
