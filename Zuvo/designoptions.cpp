#include "Zuvo/designoptions.h"

#include <cmath>

namespace
{
const float factoryTieOff[6] = {-0.5f, 0.5f, -0.5f, 0.0f, 0.0f, 0.0f};
}

int optGetTieOffList(int* inUse, float* list, int* count)
{
    if (inUse != nullptr)
        *inUse = 1;
    if (count != nullptr)
        *count = 0;
    if (list == nullptr)
        return -1;
    list[0] = 0.0f;
    int n = 0;
    for (; n < 6; n++) {
        float d = factoryTieOff[n];
        if (!(std::fabs(d) >= 0.05f && std::fabs(d) <= 20.0f))
            break;
        list[n] = d;
    }
    if (n < 6)
        list[n] = 0.0f;
    if (n == 0) {
        list[0] = -0.5f;
        n = 1;
    }
    if (count != nullptr)
        *count = n;
    return 0;
}
