// Fuzz harness of the outline reader of Windows metafiles: any bytes as a metafile (with or without
// the placeable header); every point of every entry is read and scaled, and the list freed.
#include "output/core/wmfpoly.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WmfPolyline* list = nullptr;
    int count = 0;
    const int result = wmfParse(data, size, &list, &count);
    if ((result == 0) != (list != nullptr) || (result == 0 && count < 1))
        abort();
    for (int i = 0; i < count; i++) {
        if (list[i].count < 2 || (list[i].closed != 0 && list[i].closed != 1))
            abort();
        for (int k = 0; k < list[i].count; k++)
            if (list[i].points[k].x < 0 || list[i].points[k].y < 0)
                abort();
    }
    wmfScalePolylines(list, count, wmfPlaceableFactor(data, size));
    wmfFreePolylines(list, count);
    return 0;
}
