// GIF files into DIB sections.
#include "imaging/win32/gifsection.h"

#include "imaging/dib.h"
#include "imaging/gif.h"
#include "imaging/win32/dibsection.h"

#include <cstdlib>
#include <cstring>

HBITMAP gifLoadSection(const char* path)
{
    uint8_t *pixels = nullptr, *palette = nullptr;
    int32_t width = 0, height = 0;
    if (gifLoad(path, &pixels, &width, &height, &palette) != 0)
        return nullptr;
    HBITMAP bitmap = nullptr;
    void* bits = nullptr;
    // The negative height makes the section top-down, so row 0 of the decoded pixels is row 0 of
    // the section.
    if (dibCreateSectionRgb(nullptr, width, -height, 8, palette, &bitmap, &bits) == kDibSectionOk) {
        size_t stride = size_t(dibRowBytes(width, 8));
        // Decoded rows are packed at width bytes, section rows are padded to 4: at width 5 they
        // start 5 and 8 bytes apart, so one single copy would skew the picture.
        for (int32_t y = 0; y < height; y++)
            memcpy(static_cast<uint8_t*>(bits) + y * stride, pixels + size_t(y) * width, size_t(width));
    }
    free(pixels);
    free(palette);
    return bitmap;
}
