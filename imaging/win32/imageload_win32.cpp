// TIFF and JPEG loading into global memory blocks, LoadedImage records and DIB sections.
#include "imaging/win32/imageload_win32.h"

#include "imaging/dib.h"
#include "imaging/jpegload.h"
#include "imaging/tiffload.h"
#include "imaging/win32/dibsection.h"
#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The section of the full-size JPEG decode, made when the decoder knows the size.
struct JpegSection {
    HBITMAP bitmap = nullptr;
};

// Called back by the JPEG decoder with the size. The bitmap goes into the context and only the
// address of its pixels is returned, so imageLoadJpegBitmap can still delete the section if
// decoding fails later.
uint8_t* makeJpegSection(void* context, int32_t width, int32_t height, int32_t bitCount,
                         const uint8_t* palette)
{
    JpegSection* s = static_cast<JpegSection*>(context);
    void* bits = nullptr;
    if (dibCreateSectionRgb(nullptr, width, -height, bitCount, palette, &s->bitmap, &bits) != kDibSectionOk)
        return nullptr;
    return static_cast<uint8_t*>(bits);
}

} // namespace

HGLOBAL dibAlloc(int32_t width, int32_t height, int32_t bitCount)
{
    // Rounds up to the next supported depth: 2 becomes 4 and 16 becomes 24, while 32 gives 0 and
    // is refused. Zero and negative counts end up as 1.
    int32_t bits = bitCount <= 1 ? 1 : bitCount <= 4 ? 4 : bitCount <= 8 ? 8 : bitCount <= 24 ? 24 : 0;
    DibInfoHeader header;
    size_t size = bits ? dibPackedInit(&header, width, height, bits) : 0;
    if (size == 0)
        return nullptr;
    // Zero-filling leaves the table and rows blank, so only the header has to be copied in.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    void* p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    memcpy(p, &header, sizeof header);
    GlobalUnlock(block);
    return block;
}

HGLOBAL imageLoadTiffDib(const char* path)
{
    return dibGlobalFromFile(path, tiffReadDib, GMEM_MOVEABLE);
}

LoadedImage* imageLoadTiff(const char* path, int32_t* width, int32_t* height)
{
    LoadedImage* image = static_cast<LoadedImage*>(calloc(1, sizeof(LoadedImage)));
    if (!image)
        return nullptr;
    HGLOBAL block = imageLoadTiffDib(path);
    const uint8_t* dib = block ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
    DibInfoHeader header;
    if (dib)
        memcpy(&header, dib, sizeof header);
    // The header is filled only when the block was locked, so the null test must stay first. The
    // side limit guards the int16_t casts below, where 40000 would turn negative.
    if (!dib || header.width > kLoadedImageMaxSide || header.height > kLoadedImageMaxSide) {
        if (dib)
            GlobalUnlock(block);
        if (block)
            GlobalFree(block);
        free(image);
        return nullptr;
    }
    image->flags = kLoadedTagged | kLoadedGlobalBlock;
    // The record keeps the handle, not the locked address, so the block can be unlocked at the
    // end. From here on it belongs to the record and isn't freed here.
    image->data = block;
    image->width = int16_t(header.width);
    image->height = int16_t(header.height);
    image->bitsPerPixel = header.bitCount;
    image->palette = nullptr;
    if (width)
        *width = header.width;
    if (height)
        *height = header.height;
    GlobalUnlock(block);
    return image;
}

HBITMAP imageLoadJpegBitmap(HINSTANCE, const char* path, UINT, int, int, UINT)
{
    FILE* f = pathfileOpen(path, "rb");
    if (!f)
        return nullptr;
    JpegSection section;
    int32_t result = imageReadJpegBitmap(f, makeJpegSection, &section);
    fclose(f);
    // The decoder can fail after the callback has made the section, which would then hold an
    // incomplete picture. If the section was never made, bitmap is still null and is returned as
    // it is.
    if (result != kJpegOk && section.bitmap) {
        DeleteObject(section.bitmap);
        section.bitmap = nullptr;
    }
    return section.bitmap;
}

HBITMAP imageLoadTiffBitmap(HINSTANCE, const char* path, UINT, int, int, UINT)
{
    HGLOBAL block = imageLoadTiffDib(path);
    if (!block)
        return nullptr;
    HBITMAP bitmap = nullptr;
    const uint8_t* dib = static_cast<const uint8_t*>(GlobalLock(block));
    if (dib) {
        void* bits = nullptr;
        const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(dib);
        // The packed DIB begins with header and table, the layout of BITMAPINFO, so it describes
        // the new section as it stands.
        bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // The section takes its format from the same header, so the rows match in stride and order
        // and go over in one copy.
        if (bitmap && bits)
            memcpy(bits, dibBitsOfPackedDib(dib), info->bmiHeader.biSizeImage);
        else if (bitmap) {
            DeleteObject(bitmap);
            bitmap = nullptr;
        }
        GlobalUnlock(block);
    }
    // The section has its own pixel memory, so the packed DIB is freed whether or not a bitmap was
    // made.
    GlobalFree(block);
    return bitmap;
}
