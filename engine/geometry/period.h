// Reduction of a value into one period by whole periods, for phases and shifts that repeat along a
// row or a stitch. The reduction steps by whole periods while the value lies within 64 periods and
// takes fmod beyond, so that it ends quickly for any value; a value that is not finite, or a period
// that is not above 0, gives 0.
#pragma once

#include <cmath>

// v brought into [0, period).
inline float geomReduceToPeriod(float v, float period)
{
    if (!std::isfinite(v) || !(period > 0.0f) || !std::isfinite(period))
        return 0.0f;
    if (std::fabs(v) > 64.0f * period)
        v = std::fmod(v, period);
    while (v < 0.0f)
        v += period;
    while (v >= period)
        v -= period;
    return v;
}
