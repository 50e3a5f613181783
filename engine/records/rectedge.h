// Float to int for rectangle edges. Internal to the engine.
#pragma once

#include <cmath>
#include <cstdint>

// Truncates toward zero: NaN becomes 0 and values beyond the int range stop at its bounds, so wild
// coordinates from files never overflow. A float argument gives the same result as a float form.
inline int32_t edgeToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(v);
}
