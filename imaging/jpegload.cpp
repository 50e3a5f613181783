// JPEG decoding with libjpeg: reduced palette pictures and full-size rows.
#include "imaging/jpegload.h"

#include "platform/pathfile.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace
{

// The library's error manager with the recovery point of the running decode.
struct JpegError {
    // First member on purpose: the library hands back a pointer to this manager, and the error
    // exit casts it to the whole JpegError.
    jpeg_error_mgr manager;
    // Valid only while the function that filled it with setjmp is still running.
    jmp_buf recovery;
};

// Replaces the library's default error exit, which would end the process. It must not return,
// because the library does not expect to go on after a fatal error.
void imageJpegErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JpegError*>(info->err)->recovery, 1);
}

// Squared distance of a target side pair from a decoded size, wrapped to 32 bits unsigned.
uint32_t distance(int64_t targetWidth, int64_t targetHeight, int64_t width, int64_t height)
{
    // Unsigned wrap still squares negative differences correctly: -3 becomes 2^32 - 3, whose
    // square wraps to 9.
    uint32_t dx = uint32_t(targetWidth - width), dy = uint32_t(targetHeight - height);
    return dx * dx + dy * dy;
}

} // namespace

int32_t imageReadJpeg(FILE* stream, int32_t targetWidth, int32_t targetHeight, LoadedImage** image,
                      int32_t* fullWidth, int32_t* fullHeight)
{
    *image = nullptr;
    if (!stream)
        return kJpegCannotOpen;
    jpeg_decompress_struct info;
    JpegError error;
    LoadedImage* record = nullptr;
    // Fills the manager with the default handlers, so our own error_exit has to be set after it,
    // and both before the library object is created.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = imageJpegErrorExit;
    // Returns 0 when first called and 1 when a library error jumps back, so this block is the
    // shared clean-up for failures in the library calls below.
    if (setjmp(error.recovery)) {
        jpeg_destroy_decompress(&info);
        free(*image); // the record, once made, is published at once so that this frees it
        *image = nullptr;
        return kJpegLibraryError;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, stream);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return kJpegNoHeader;
    }
    int32_t w = int32_t(info.image_width), h = int32_t(info.image_height);
    // For a 1600x1200 file and a 320x240 target, half size is off by 480 and 360 (360000) and
    // quarter size by 80 and 60 (10000), so the quarter is taken.
    uint32_t d2 = distance(targetWidth, targetHeight, w / 2, h / 2);
    uint32_t d4 = distance(targetWidth, targetHeight, w / 4, h / 4);
    // Scale and quantising have to be set between reading the header and starting the
    // decompression, which fixes the output layout.
    info.scale_num = 1;
    info.scale_denom = d2 < d4 ? 2 : 4;
    // Grey pictures of up to 8 bits already come as one byte per pixel. The rest are quantised, so
    // that they too give one index per pixel.
    if (!(info.out_color_space == JCS_GRAYSCALE && info.data_precision <= 8))
        info.quantize_colors = TRUE;
    jpeg_start_decompress(&info);
    // Taken from the library and not from w and h, since it rounds reduced sizes its own way and
    // the rows must match what it writes.
    int64_t ow = info.output_width, oh = info.output_height;
    // The sides have to fit the record's 16-bit fields, and one component per pixel is what makes
    // ow bytes enough for a row.
    if (info.output_components != 1 || ow > kLoadedImageMaxSide || oh > kLoadedImageMaxSide) {
        jpeg_destroy_decompress(&info);
        return kJpegLibraryError;
    }
    // The order in the block is record, 768 palette bytes, then rows without padding. Zero filling
    // leaves palette entries beyond the colour map black.
    record = static_cast<LoadedImage*>(calloc(1, sizeof(LoadedImage) + 768 + size_t(ow * oh)));
    if (!record) {
        jpeg_destroy_decompress(&info);
        return kJpegNoHeader;
    }
    *image = record;
    // The owns-blocks flag must stay clear: palette and data point into this same allocation and
    // cannot be freed by themselves.
    record->flags = 0;
    record->width = int16_t(ow);
    record->height = int16_t(oh);
    record->bitsPerPixel = 8;
    record->palette = reinterpret_cast<uint8_t*>(record + 1);
    record->data = record->palette + 768;
    // The colour map has one array per component, while the palette is interleaved: green of entry
    // 5 goes from colormap[1][5] to byte 16. A one-component map gives its value to all three
    // channels.
    if (info.colormap && info.actual_number_of_colors > 0) {
        for (int i = 0; i < info.actual_number_of_colors && i < 256; i++)
            for (int c = 0; c < 3; c++)
                record->palette[3 * i + c] = info.colormap[info.out_color_components == 3 ? c : 0][i];
    } else if (info.out_color_components == 1) {
        for (int i = 0; i < 256; i++)
            record->palette[3 * i] = record->palette[3 * i + 1] = record->palette[3 * i + 2] = uint8_t(i);
    }
    uint8_t* pixels = static_cast<uint8_t*>(record->data);
    while (info.output_scanline < info.output_height) {
        // The library advances output_scanline as it delivers rows, so it serves as both the loop
        // counter and the row index.
        JSAMPROW row = pixels + int64_t(info.output_scanline) * ow;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
    }
    // If the loop stopped before the last row, this call raises a library error, and the jump
    // above frees the record.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (fullWidth)
        *fullWidth = w;
    if (fullHeight)
        *fullHeight = h;
    return kJpegOk;
}

LoadedImage* imageLoadJpeg(const char* path, int32_t* width, int32_t* height)
{
    FILE* f = pathfileOpen(path, "rb");
    if (!f)
        return nullptr;
    LoadedImage* image = nullptr;
    int32_t fullWidth = 0, fullHeight = 0;
    // The sizes go through locals, so the caller's values stay as they were on failure. A null
    // side counts as a target of 0.
    int32_t result =
        imageReadJpeg(f, width ? *width : 0, height ? *height : 0, &image, &fullWidth, &fullHeight);
    fclose(f);
    if (result != kJpegOk)
        return nullptr;
    if (width)
        *width = fullWidth;
    if (height)
        *height = fullHeight;
    return image;
}

// Needs no clean-up for the rows: the block belongs to the target's side, which must deal with it
// when the decode fails after handing it out.
int32_t imageReadJpegBitmap(FILE* stream, JpegRowsTarget target, void* context)
{
    if (!stream || !target)
        return kJpegCannotOpen;
    jpeg_decompress_struct info;
    JpegError error;
    uint8_t palette[768];
    memset(palette, 0, sizeof palette);
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = imageJpegErrorExit;
    if (setjmp(error.recovery)) {
        jpeg_destroy_decompress(&info);
        return kJpegLibraryError;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, stream);
    jpeg_read_header(&info, TRUE);
    // No scale or quantising is set, so the library's defaults give full size and unquantised
    // pixels.
    jpeg_start_decompress(&info);
    int32_t components = info.output_components;
    // Four-component output, such as CMYK, is refused, because the code below handles grey and
    // three-byte colour only.
    if (components != 1 && components != 3) {
        jpeg_destroy_decompress(&info);
        return kJpegLibraryError;
    }
    if (components == 1)
        for (int i = 0; i < 256; i++)
            palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = uint8_t(i);
    int64_t rowBytes = int64_t(components) * info.output_width;
    // The outer remainder turns a padding of 4 into 0: 5 colour pixels take 15 bytes and get 1,
    // while 4 pixels take 12 and get none.
    int64_t padding = (4 - rowBytes % 4) % 4;
    // Asked for after the start of decompression, when the output size is known and unsupported
    // layouts have been turned away.
    uint8_t* row = target(context, int32_t(info.output_width), int32_t(info.output_height),
                          info.data_precision * components, palette);
    if (!row) {
        jpeg_destroy_decompress(&info);
        return kJpegNoHeader;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW line = row;
        if (jpeg_read_scanlines(&info, &line, 1) != 1)
            break;
        if (components == 3)
            for (int64_t x = 0; x < rowBytes; x += 3) {
                // The library writes red first, so red and blue are swapped in place. Here x
                // counts bytes, three to a pixel.
                uint8_t t = row[x];
                row[x] = row[x + 2];
                row[x + 2] = t;
            }
        row += rowBytes + padding;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return kJpegOk;
}
