// Test fixtures of the image loaders, shared by the native and the Wine tests: TIFF and JPEG
// files written with libtiff and libjpeg themselves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <string>
#include <tiffio.h>
#include <vector>

// The defaults describe a 5 x 4 grey picture of one 8-bit sample a pixel, uncompressed and in
// strips. The fields are passed on to libtiff as they are, so a test that changes one has to keep
// the related ones in step, such as samples with photometric.
struct TiffFixture {
    uint32_t width = 5;
    uint32_t height = 4;
    uint16_t samples = 1;
    uint16_t bits = 8;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint32_t rowsPerStrip = 0; // 0: the library's choice
    uint16_t compression = COMPRESSION_NONE;
    bool tiled = false;
    std::vector<uint16_t> red, green, blue; // colour map of a palette picture
};

// Scanline bytes of a fixture (contiguous samples).
inline size_t scanline(const TiffFixture& s)
{
    // A row ends on a whole byte, so the bits are rounded up: 5 pixels of 1 bit give (5 + 7) / 8 =
    // 1 byte, 5 of 8 bits give 47 / 8 = 5.
    return (size_t(s.width) * s.samples * s.bits + 7) / 8;
}

// Rows whose byte i of row r is 37 r + 11 i + 3.
inline std::vector<std::vector<uint8_t>> rowsFor(const TiffFixture& s)
{
    // Sums past 255 wrap in the cast: row 3, byte 4 holds 158, while row 6, byte 4 would hold 269
    // - 256 = 13.
    std::vector<std::vector<uint8_t>> rows(s.height, std::vector<uint8_t>(scanline(s)));
    for (uint32_t r = 0; r < s.height; r++)
        for (size_t i = 0; i < rows[r].size(); i++)
            rows[r][i] = uint8_t(37 * r + 11 * i + 3);
    return rows;
}

// Only contiguous strips take their samples from rows, which must then hold height rows of
// scanline(s) bytes; tiled and separate-plane files are filled with zeros.
inline bool writeTiff(const std::string& path, const TiffFixture& s,
                      const std::vector<std::vector<uint8_t>>& rows)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, s.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, s.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, s.compression);
    if (s.samples == 4 || s.samples == 2) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    // libtiff reads 2^bits entries from each of the three arrays, so they must be that long and
    // the bits per sample must be set first.
    if (!s.red.empty())
        TIFFSetField(tif, TIFFTAG_COLORMAP, s.red.data(), s.green.data(), s.blue.data());
    bool ok = true;
    if (s.tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16);
        // The tile size follows from the tags set above. A single 16 x 16 tile is written, which
        // covers pictures of up to 16 pixels each way.
        std::vector<uint8_t> tile(TIFFTileSize(tif), 0);
        ok = TIFFWriteTile(tif, tile.data(), 0, 0, 0, 0) >= 0;
    } else if (s.planar == PLANARCONFIG_SEPARATE) {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, s.height);
        std::vector<uint8_t> plane(s.width);
        for (uint16_t sample = 0; sample < s.samples; sample++)
            for (uint32_t r = 0; r < s.height && ok; r++)
                ok = TIFFWriteScanline(tif, plane.data(), r, sample) >= 0;
    } else {
        // The default strip size is computed from the width, samples and bits, so those tags have
        // to be set before it.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                     s.rowsPerStrip ? s.rowsPerStrip : TIFFDefaultStripSize(tif, 0));
        for (uint32_t r = 0; r < s.height && ok; r++)
            ok = TIFFWriteScanline(tif, const_cast<uint8_t*>(rows[r].data()), r, 0) >= 0;
    }
    // A failed write ends the loops through ok rather than returning, so the handle is closed on
    // that path too.
    TIFFClose(tif);
    return ok;
}

// Writes a JPEG of width x height with the given components (1 grey, 3 RGB, 4 CMYK); pixel(x, y, c)
// gives the samples.
template <typename Pixel>
void writeJpeg(const std::string& path, int width, int height, int components, Pixel pixel)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error manager has to be in place before the compressor is created, because creation
    // already reports its errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    jpeg_stdio_dest(&info, f);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    // jpeg_set_defaults derives the file's own colour space and sampling from this field, so it is
    // set first.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * components);
    // jpeg_write_scanlines advances next_scanline, which therefore also serves as y for pixel.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; x++)
            for (int c = 0; c < components; c++)
                row[size_t(x) * components + c] = uint8_t(pixel(x, int(info.next_scanline), c));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The stdio destination leaves the file open; it may be closed only after jpeg_finish_compress
    // has flushed the last bytes.
    fclose(f);
}
