// Fuzz harness of the JPEG decoders: any bytes as a JPEG file, decoded both as a reduced palette
// preview and at full size into padded rows.
#include "imaging/jpegload.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace
{

struct Bounded {
    jpeg_error_mgr manager;
    jmp_buf recovery;
};

void quietExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<Bounded*>(info->err)->recovery, 1);
}

// Width x height from the file's header, 0 when the library cannot read it.
int64_t pixelsOf(FILE* f)
{
    jpeg_decompress_struct info;
    Bounded error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = quietExit;
    if (setjmp(error.recovery)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    int64_t pixels = int64_t(info.image_width) * info.image_height * info.num_components;
    jpeg_destroy_decompress(&info);
    return pixels;
}

std::vector<uint8_t> gRows;

uint8_t* rows(void*, int32_t width, int32_t height, int32_t bitCount, const uint8_t*)
{
    int64_t stride = (int64_t(width) * bitCount / 8 + 3) / 4 * 4;
    gRows.assign(size_t(stride * height), 0);
    return gRows.data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f)
        return 0;
    // Sides come from the file: decode only pictures of a size worth holding in memory.
    int64_t pixels = pixelsOf(f);
    if (pixels > 0 && pixels <= (1 << 22)) {
        rewind(f);
        LoadedImage* image = nullptr;
        int32_t w = 0, h = 0;
        imageReadJpeg(f, 128, 128, &image, &w, &h);
        free(image);
        rewind(f);
        imageReadJpegBitmap(f, rows, nullptr);
    }
    fclose(f);
    return 0;
}
