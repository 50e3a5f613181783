// Stored DIB layouts: colour-table rules, bounds checks, faded tables and the default palette.
#include "imaging/dib.h"

#include <cstring>

namespace
{

// Both header kinds begin with their own size in 4 bytes. The copy avoids an unaligned read, and
// the caller must know that those bytes exist.
uint32_t headerSize(const void* info)
{
    uint32_t size;
    memcpy(&size, info, sizeof size);
    return size;
}

// Width, height (signed), bit count and compression of either header kind; false for other sizes.
bool headerFields(const void* info, int64_t* width, int64_t* height, int32_t* bits, uint32_t* compression)
{
    uint32_t size = headerSize(info);
    // The core header has no compression field, so 0 makes callers treat its rows as uncompressed.
    if (size == sizeof(DibCoreHeader)) {
        DibCoreHeader h;
        memcpy(&h, info, sizeof h);
        *width = h.width;
        *height = h.height;
        *bits = h.bitCount;
        *compression = 0;
        return true;
    }
    // Longer headers are accepted, and only their leading DibInfoHeader part is read.
    if (size < sizeof(DibInfoHeader))
        return false;
    DibInfoHeader h;
    memcpy(&h, info, sizeof h);
    *width = h.width;
    *height = h.height;
    *bits = h.bitCount;
    *compression = h.compression;
    return true;
}

// The default palette's 6-bit values: the 16 text colours, a grey ramp, then nine runs of 24 hues
// (high, medium and low intensity, each at three saturations) and 8 black entries.
struct DefaultPalette {
    // Starts zeroed. The constructor fills 16 + 16 + 9 x 24 = 248 entries, so 248 to 255 stay
    // black.
    uint8_t rgb[256][3];
    DefaultPalette() : rgb{}
    {
        static const uint8_t text[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                            {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                            {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
        static const uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
        // Per run: the five levels from the low end of the wheel to its high end.
        static const uint8_t runs[9][5] = {
            {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
            {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
            {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
        };
        memcpy(rgb, text, sizeof text);
        for (int i = 0; i < 16; i++)
            rgb[16 + i][0] = rgb[16 + i][1] = rgb[16 + i][2] = grey[i];
        for (int run = 0; run < 9; run++) {
            const uint8_t* s = runs[run];
            // The wheel: blue to magenta, magenta to red, red to yellow, yellow to green, green to
            // cyan, cyan to blue; each side rises or falls through the five levels.
            for (int k = 0; k < 24; k++) {
                int side = k / 4, step = k % 4;
                // step stops at 3, so a side never reaches its end level; the next side starts
                // with it and no corner colour appears twice. In run 0, k = 5 is side 1, step 1,
                // with down = 47, so entry 37 is (63, 0, 47).
                uint8_t up = s[step], down = s[4 - step], lo = s[0], hi = s[4];
                uint8_t* e = rgb[32 + run * 24 + k];
                switch (side) {
                case 0:
                    e[0] = up, e[1] = lo, e[2] = hi;
                    break;
                case 1:
                    e[0] = hi, e[1] = lo, e[2] = down;
                    break;
                case 2:
                    e[0] = hi, e[1] = up, e[2] = lo;
                    break;
                case 3:
                    e[0] = down, e[1] = hi, e[2] = lo;
                    break;
                case 4:
                    e[0] = lo, e[1] = hi, e[2] = up;
                    break;
                default:
                    e[0] = lo, e[1] = down, e[2] = hi;
                    break;
                }
            }
        }
    }
};

} // namespace

int64_t dibRowBytes(int64_t width, int64_t bitCount)
{
    if (width < 0 || bitCount < 0)
        return 0;
    // Rounds the row up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32
    // = 8 units, so 32 bytes instead of 30.
    return (width * bitCount + 31) / 32 * 4;
}

int64_t dibImageBytes(int64_t width, int64_t bitCount, int64_t rows)
{
    // With both factors limited to 32 bits, the product in dibRowBytes fits 64 bits.
    if (width < 0 || bitCount < 0 || width > INT32_MAX || bitCount > INT32_MAX)
        return -1;
    int64_t row = dibRowBytes(width, bitCount);
    // A negative height marks top-down rows and takes the same space.
    if (rows < 0)
        rows = -rows;
    // Dividing first tests the limit without forming a product that could overflow.
    if (row > 0 && rows > INT32_MAX / row)
        return -1;
    return row * rows;
}

size_t dibPackedInit(DibInfoHeader* header, int32_t width, int32_t height, int32_t bitCount)
{
    if (!header || width < 1 || height < 1)
        return 0;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
        return 0;
    int64_t image = dibImageBytes(width, bitCount, height);
    if (image < 0)
        return 0;
    // A full table of 4-byte entries: 8 bytes for 1 bit, 1024 for 8 bits, none for 24. The header
    // is written only after the total has passed the limit.
    int64_t table = bitCount <= 8 ? int64_t(4) << bitCount : 0;
    int64_t total = int64_t(sizeof(DibInfoHeader)) + table + image;
    if (total > INT32_MAX)
        return 0;
    *header = DibInfoHeader{
        sizeof(DibInfoHeader), width, height, 1, uint16_t(bitCount), 0, uint32_t(image), kDibPelsPerMeter,
        kDibPelsPerMeter,      0,     0};
    return size_t(total);
}

int32_t dibColorCount(const void* info)
{
    if (!info)
        return 0;
    uint32_t size = headerSize(info);
    if (size == sizeof(DibCoreHeader)) {
        DibCoreHeader h;
        memcpy(&h, info, sizeof h);
        return h.bitCount >= 1 && h.bitCount <= 8 ? 1 << h.bitCount : 0;
    }
    if (size < sizeof(DibInfoHeader))
        return 0;
    DibInfoHeader h;
    memcpy(&h, info, sizeof h);
    // Above 8 bits a table is optional, so a stated count is accepted up to 256. At 8 bits a
    // clrUsed of 16 gives 16, and 1000 gives 256.
    int64_t limit = h.bitCount >= 1 && h.bitCount <= 8 ? 1 << h.bitCount : 256;
    if (h.clrUsed != 0)
        return int32_t(h.clrUsed < limit ? h.clrUsed : limit);
    return h.bitCount >= 1 && h.bitCount <= 8 ? 1 << h.bitCount : 0;
}

int32_t dibColorTableSize(const void* info)
{
    if (!info)
        return 0;
    // Core headers are followed by 3-byte entries, info headers by 4-byte ones.
    return dibColorCount(info) * (headerSize(info) == sizeof(DibCoreHeader) ? 3 : 4);
}

uint8_t* dibBitsOfPackedDib(void* info)
{
    // Skips the size stated in the header, not that of the struct, so longer headers work. Nothing
    // is checked here: info must hold a complete header, which dibCheckPacked can establish first.
    return static_cast<uint8_t*>(info) + headerSize(info) + dibColorTableSize(info);
}

const uint8_t* dibBitsOfPackedDib(const void* info)
{
    return static_cast<const uint8_t*>(info) + headerSize(info) + dibColorTableSize(info);
}

int32_t dibCheckPacked(const void* info, size_t size)
{
    if (!info || size < sizeof(uint32_t))
        return kDibPackedHeader;
    uint32_t hsize = headerSize(info);
    int64_t width, height;
    int32_t bits;
    uint32_t compression;
    // The size comparison must come first, because headerFields copies a whole header struct out
    // of the buffer.
    if (hsize > size || !headerFields(info, &width, &height, &bits, &compression))
        return kDibPackedHeader;
    if (uint64_t(hsize) + uint64_t(dibColorTableSize(info)) > size)
        return kDibPackedTable;
    // Negative heights pass, except INT32_MIN, which has no positive counterpart in 32 bits.
    if (width < 1 || height == 0 || height == INT32_MIN)
        return kDibPackedRows;
    switch (bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return kDibPackedRows;
    }
    int64_t bytes = dibImageBytes(width, bits, height);
    // Compressed rows have no computable length, so the stated image size replaces it and must not
    // be 0. Only info headers get here, since headerFields reports 0 for core headers.
    if (compression != 0) {
        DibInfoHeader h;
        memcpy(&h, info, sizeof h);
        bytes = h.sizeImage;
        if (bytes == 0)
            return kDibPackedRows;
    }
    // The sign test also catches the -1 of dibImageBytes and has to precede the unsigned cast.
    if (bytes < 0 || bytes > INT32_MAX ||
        uint64_t(hsize) + uint64_t(dibColorTableSize(info)) + uint64_t(bytes) > size)
        return kDibPackedRows;
    return kDibPackedOk;
}

void dibFadeColorTable(uint8_t* table, int32_t count)
{
    for (int32_t i = 0; i < count; i++) {
        uint8_t* e = table + 4 * i;
        if (!(e[0] == e[1] && e[1] == e[2])) {
            // Entries are stored blue, green, red, and the weights add up to 256, hence the shift
            // by 8. Pure red gives 77 x 255 >> 8 = 76.
            uint8_t grey = uint8_t((77 * e[2] + 151 * e[1] + 28 * e[0]) >> 8);
            e[0] = e[1] = e[2] = grey;
        }
        // Squeezes 0..255 into 64..191, so the red above ends at 102. The fourth byte stays as it
        // was, and a second call would fade the table further.
        for (int c = 0; c < 3; c++)
            e[c] = uint8_t(e[c] / 2 + 64);
    }
}

void dibDefaultPaletteRgb(uint8_t* rgb)
{
    // Built once, on the first call. The caller's buffer must hold 768 bytes, and scaling by 4
    // turns the top level 63 into 252, not 255.
    static const DefaultPalette palette;
    for (int i = 0; i < 768; i++)
        rgb[i] = uint8_t(palette.rgb[i / 3][i % 3] * 4);
}
