// TIFF decoding into packed DIBs with libtiff, strip by strip.
#include "imaging/tiffload.h"

#include "imaging/dib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <tiffio.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

namespace
{

// Installed for both errors and warnings; failures are noticed through libtiff's return values
// alone.
void silent(const char*, const char*, va_list) {}

// The colour table of the picture into table (4-byte entries, blue first).
void fillTable(TIFF* tif, uint16_t photometric, int32_t bits, uint8_t* table)
{
    int32_t n = 1 << bits;
    if (photometric == PHOTOMETRIC_PALETTE) {
        // libtiff owns these arrays, so they are not freed here. If the map is missing, the table
        // keeps the zeros it was allocated with.
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
            return;
        // Decided once for the whole map: a single value of 256 or more makes every entry scale,
        // so 32768 becomes 127, while in an 8-bit map 200 stays 200.
        bool wide = tiffColormapBits(n, red, green, blue) == 16;
        for (int32_t i = n - 1; i >= 0; i--) {
            uint16_t v[3] = {red[i], green[i], blue[i]};
            for (int c = 0; c < 3; c++)
                table[4 * i + 2 - c] = uint8_t(wide ? uint32_t(v[c]) * 255 / 65535 : v[c] & 0xFF);
        }
        return;
    }
    if (photometric != PHOTOMETRIC_MINISWHITE && photometric != PHOTOMETRIC_MINISBLACK)
        return;
    for (int32_t i = 0; i < n; i++) {
        // bits is at least 1 here, so n - 1 is never zero.
        int32_t grey = i * 255 / (n - 1);
        if (photometric == PHOTOMETRIC_MINISWHITE)
            grey = 255 - grey;
        table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = uint8_t(grey);
    }
}

// The decode of an open TIFF; the block or null.
uint8_t* decode(TIFF* tif, size_t* size)
{
    // TIFFGetField leaves its variable alone when a tag is absent, so these initial values serve
    // as the defaults.
    uint32_t width = 0, length = 0, rowsPerStrip = 0;
    uint16_t bitsPerSample = 0, photometric = 0, samples = 1, planar = PLANARCONFIG_CONTIG;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar);
    if (bitsPerSample == 0)
        bitsPerSample = 1;
    if (TIFFIsTiled(tif) || planar != PLANARCONFIG_CONTIG || width == 0 || length == 0 || width > INT32_MAX ||
        length > INT32_MAX)
        return nullptr;
    int32_t bits;
    if (samples == 1 && (bitsPerSample == 1 || bitsPerSample == 4 || bitsPerSample == 8))
        bits = bitsPerSample;
    else if (samples == 3 && bitsPerSample == 8)
        bits = 24;
    else
        return nullptr;
    // Rows are later copied whole, so the stored length must be exactly the packed length: 5
    // pixels at 4 bits need (20 + 7) / 8 = 3 bytes. This also keeps each copy within the padded
    // DIB row.
    int64_t scanline = int64_t(TIFFScanlineSize64(tif));
    if (scanline != (int64_t(width) * bits + 7) / 8)
        return nullptr;
    DibInfoHeader header;
    size_t total = dibPackedInit(&header, int32_t(width), int32_t(length), bits);
    int64_t stripSize = int64_t(TIFFStripSize64(tif));
    if (total == 0 || stripSize <= 0 || stripSize > INT32_MAX)
        return nullptr;
    if (rowsPerStrip == 0 || rowsPerStrip > length)
        rowsPerStrip = length;
    // Zeroed, so row padding, the fourth byte of table entries and rows that a strip does not
    // deliver have a defined value.
    uint8_t* block = static_cast<uint8_t*>(calloc(total, 1));
    uint8_t* strip = static_cast<uint8_t*>(malloc(size_t(stripSize)));
    if (!block || !strip) {
        free(block);
        free(strip);
        return nullptr;
    }
    memcpy(block, &header, sizeof header);
    if (bits <= 8)
        fillTable(tif, photometric, bits, block + sizeof header);
    uint8_t* rows = dibBitsOfPackedDib(block);
    int64_t dibRow = dibRowBytes(width, bits);
    bool ok = true;
    for (uint32_t row = 0; ok && row < length; row += rowsPerStrip) {
        uint32_t count = std::min<uint32_t>(rowsPerStrip, length - row);
        // The last strip may be short: 4 rows at 3 per strip leave 1, so one scanline is asked
        // for. The cap keeps the read inside the strip buffer.
        int64_t want = std::min<int64_t>(int64_t(count) * scanline, stripSize);
        tmsize_t got = TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, row, 0), strip, tmsize_t(want));
        if (got < 0) {
            ok = false;
            break;
        }
        // Copies complete rows only: 12 bytes read with 5-byte scanlines give two rows, and the
        // third stays zero.
        for (uint32_t r = 0; r < count && int64_t(r + 1) * scanline <= got; r++) {
            const uint8_t* from = strip + int64_t(r) * scanline;
            // Flips the order: with a length of 4, TIFF row 0 goes to DIB row 3 and TIFF row 3 to
            // DIB row 0.
            uint8_t* to = rows + (int64_t(length) - 1 - (row + r)) * dibRow;
            memcpy(to, from, size_t(scanline));
            if (bits == 24)
                for (uint32_t x = 0; x < width; x++)
                    std::swap(to[3 * x], to[3 * x + 2]);
        }
        if (rowsPerStrip > length - row)
            break;
    }
    free(strip);
    // One unreadable strip discards the whole picture, including rows already copied.
    if (!ok) {
        free(block);
        return nullptr;
    }
    *size = total;
    return block;
}

} // namespace

int32_t tiffColormapBits(int32_t count, const uint16_t* red, const uint16_t* green, const uint16_t* blue)
{
    for (int32_t i = 0; i < count; i++)
        if (red[i] >= 256 || green[i] >= 256 || blue[i] >= 256)
            return 16;
    return 8;
}

uint8_t* tiffReadDib(FILE* stream, size_t* size)
{
    // Cleared first, so every early return reports 0.
    if (size)
        *size = 0;
    if (!stream)
        return nullptr;
    // These handlers are process-wide and stay installed after the return.
    TIFFSetErrorHandler(silent);
    TIFFSetWarningHandler(silent);
    fflush(stream);
#ifdef _WIN32
    // The Windows libtiff takes a system file handle, not a C runtime descriptor: a duplicate of
    // the stream's, which TIFFClose closes.
    HANDLE own = (HANDLE)_get_osfhandle(fileno(stream));
    HANDLE handle = NULL;
    if (own == INVALID_HANDLE_VALUE || !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(),
                                                        &handle, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    SetFilePointer(handle, 0, NULL, FILE_BEGIN);
    TIFF* tif = TIFFFdOpen((int)(intptr_t)handle, "image", "r");
    if (!tif) {
        // A failed open leaves the duplicate with this function, so it is closed here.
        CloseHandle(handle);
        return nullptr;
    }
#else
    // TIFFClose closes the descriptor it was given, so it gets a duplicate and the caller's stream
    // stays open. Both share one file offset, so decoding moves the stream's position.
    int fd = dup(fileno(stream));
    if (fd < 0)
        return nullptr;
    lseek(fd, 0, SEEK_SET);
    TIFF* tif = TIFFFdOpen(fd, "image", "r");
    if (!tif) {
        close(fd);
        return nullptr;
    }
#endif
    size_t total = 0;
    uint8_t* block = decode(tif, &total);
    // The block holds no pointers into libtiff's memory, so it outlives the close.
    TIFFClose(tif);
    if (block && size)
        *size = total;
    return block;
}
