#include "imaging/raster.h"

int32_t rasterMulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return 0;
    return (int32_t)((int64_t)a * (int64_t)b / (int64_t)c);
}
