/*
 * Turns the bytes of a BMP file or a packed DIB into a description whose rows still point into
 * those bytes, then decodes single pixels from it. Both parsers run the same steps in a fixed
 * order: the header's fields, the layout check, which also sets default masks and the row size,
 * then the masks and table, and last the place of the rows. Each step relies on what the one
 * before it stored, and the first that fails ends the parse with its result code. Pixel reads do
 * no checks of their own, so they need a record that was parsed with success. Apart from the
 * record the caller supplies, no state is kept.
 */
#include "output/core/dibpixels.h"

#include <cstring>

namespace
{
uint32_t readU32(const uint8_t* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

bool depthRead(int32_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Size, depth and compression of a header; the count of table entries it names (0 above 8 bits).
int32_t checkLayout(DibPixels* out, uint32_t clrUsed, int32_t* entries)
{
    // Widened before negating, because the most negative 32-bit height has no positive counterpart
    // in 32 bits. A height of 0 fails the test for fewer than 1 row.
    int64_t rows = out->height < 0 ? -(int64_t)out->height : out->height;
    if (out->width < 1 || out->width > kDibPixelsMaxSide || rows < 1 || rows > kDibPixelsMaxSide ||
        !depthRead(out->bits))
        return kDibPixelsLayout;
    if (out->compression != 0 && !(out->compression == 3 && (out->bits == 16 || out->bits == 32)))
        return kDibPixelsLayout;
    // Up to 8 bits the table has the used colours, or 2^bits; deeper pictures may carry an optional
    // table of the used colours before their rows.
    if (clrUsed > 256 || (out->bits <= 8 && clrUsed > (1u << out->bits)))
        return kDibPixelsLayout;
    *entries = clrUsed != 0 ? (int32_t)clrUsed : out->bits <= 8 ? 1 << out->bits : 0;
    // Above 8 bits a table can still take up space before the rows, so its size goes out through
    // entries while colorCount stays 0 and nothing of it is copied.
    out->colorCount = out->bits <= 8 ? *entries : 0;
    out->rowBytes = dibRowBytes(out->width, out->bits);
    // Defaults for pictures without bit fields; with compression 3, readTable overwrites them
    // later, so this has to run first.
    if (out->bits == 16) {
        out->masks[0] = 0x7C00;
        out->masks[1] = 0x03E0;
        out->masks[2] = 0x001F;
    } else if (out->bits == 32) {
        out->masks[0] = 0xFF0000;
        out->masks[1] = 0xFF00;
        out->masks[2] = 0xFF;
    }
    return kDibPixelsOk;
}

// Reads the masks (bit fields) and the table of entrySize-byte entries at offset; answers the
// offset after them, or -1 when they pass the end.
int64_t readTable(DibPixels* out, const uint8_t* bytes, size_t size, int64_t offset, int32_t entries,
                  int32_t entrySize)
{
    if (out->compression == 3) {
        if (offset + 12 > (int64_t)size)
            return -1;
        for (int i = 0; i < 3; i++)
            out->masks[i] = readU32(bytes + offset + 4 * i);
        offset += 12;
    }
    // The whole table is measured and skipped, even when the loop below copies none of it.
    int64_t tableBytes = (int64_t)entries * entrySize;
    if (offset + tableBytes > (int64_t)size)
        return -1;
    // The fourth byte of each entry keeps the zero from the parser's memset, whatever the entry
    // size.
    for (int32_t i = 0; i < out->colorCount; i++) {
        const uint8_t* e = bytes + offset + (int64_t)i * entrySize;
        out->table[4 * i] = e[0];
        out->table[4 * i + 1] = e[1];
        out->table[4 * i + 2] = e[2];
    }
    return offset + tableBytes;
}

int32_t placeRows(DibPixels* out, const uint8_t* bytes, size_t size, int64_t offset)
{
    int64_t rows = out->height < 0 ? -(int64_t)out->height : out->height;
    // Compared with the bytes left after offset rather than by adding to it; the first two tests
    // keep that difference from going negative.
    if (offset < 0 || offset > (int64_t)size || out->rowBytes * rows > (int64_t)size - offset)
        return kDibPixelsRows;
    out->rows = bytes + offset;
    return kDibPixelsOk;
}

void fromInfo(DibPixels* out, const DibInfoHeader& h)
{
    out->width = h.width;
    out->height = h.height;
    out->bits = h.bitCount;
    // Folding large values to 4 keeps the cast in range, and checkLayout then refuses them.
    out->compression = (int32_t)(h.compression > 3 ? 4 : h.compression);
    out->xPelsPerMeter = h.xPelsPerMeter;
    out->yPelsPerMeter = h.yPelsPerMeter;
}

// Moves a channel down to bit 0 and scales it to 8 bits. With mask 0x7C00 and pixel 0x7FFF, low is
// 10, v is 31 and the shift is 3, giving 248. A 10-bit mask shifts down by 2 instead, so 1023
// becomes 255.
uint8_t channel(uint32_t pixel, uint32_t mask)
{
    int32_t low = maskLowBit(mask);
    if (low < 0)
        return 0;
    uint32_t v = (pixel & mask) >> low;
    int32_t shift = maskScaleShift(mask);
    v = shift >= 0 ? v << shift : v >> -shift;
    // A mask with gaps can exceed a byte: 0x101 has two set bits, so 0x101 is shifted up by 6 and
    // has to be capped.
    return (uint8_t)(v > 255 ? 255 : v);
}
} // namespace

int32_t dibParseBmpFile(const uint8_t* file, size_t size, DibPixels* out)
{
    std::memset(out, 0, sizeof *out);
    // The 4 extra bytes cover the size field that readU32 takes from the second header.
    if (file == NULL || size < sizeof(DibFileHeader) + 4)
        return kDibPixelsNotBmp;
    DibFileHeader fh;
    // Copied out because the caller's bytes may have any alignment.
    std::memcpy(&fh, file, sizeof fh);
    if (fh.type != kDibFileType)
        return kDibPixelsNotBmp;
    const uint8_t* header = file + sizeof fh;
    size_t available = size - sizeof fh;
    uint32_t headerSize = readU32(header);
    int32_t entries = 0;
    int32_t entrySize = 4;
    int32_t r;
    if (headerSize == sizeof(DibCoreHeader)) {
        if (available < sizeof(DibCoreHeader))
            return kDibPixelsHeader;
        DibCoreHeader core;
        std::memcpy(&core, header, sizeof core);
        out->width = core.width;
        out->height = core.height;
        out->bits = core.bitCount;
        entrySize = 3;
        r = checkLayout(out, 0, &entries);
    } else if (headerSize == sizeof(DibInfoHeader)) {
        if (available < sizeof(DibInfoHeader))
            return kDibPixelsHeader;
        DibInfoHeader info;
        std::memcpy(&info, header, sizeof info);
        fromInfo(out, info);
        r = checkLayout(out, info.clrUsed, &entries);
    } else {
        return kDibPixelsHeader;
    }
    if (r != kDibPixelsOk)
        return r;
    if (readTable(out, file, size, (int64_t)sizeof fh + headerSize, entries, entrySize) < 0)
        return kDibPixelsTable;
    // A file names the position of its rows itself, so the offset readTable answers is used only
    // to detect failure.
    return placeRows(out, file, size, fh.offBits);
}

int32_t dibParsePacked(const uint8_t* dib, size_t size, DibPixels* out)
{
    std::memset(out, 0, sizeof *out);
    // The size test comes before readU32 so that the header's first field is present when it is
    // read.
    if (dib == NULL || size < sizeof(DibInfoHeader) || readU32(dib) != sizeof(DibInfoHeader))
        return kDibPixelsHeader;
    DibInfoHeader info;
    std::memcpy(&info, dib, sizeof info);
    fromInfo(out, info);
    int32_t entries = 0;
    int32_t r = checkLayout(out, info.clrUsed, &entries);
    if (r != kDibPixelsOk)
        return r;
    int64_t rows = readTable(out, dib, size, sizeof info, entries, 4);
    if (rows < 0)
        return kDibPixelsTable;
    return placeRows(out, dib, size, rows);
}

int32_t maskLowBit(uint32_t mask)
{
    // Without this test the loop below would never end, since a zero mask has no bit to find.
    if (mask == 0)
        return -1;
    int32_t bit = 0;
    while ((mask & 1u) == 0) {
        mask >>= 1;
        bit++;
    }
    return bit;
}

int32_t maskScaleShift(uint32_t mask)
{
    int32_t set = 0;
    // Each pass clears the lowest set bit, so the loop runs once per set bit; 0x7C00 takes five
    // passes and answers 3.
    for (; mask != 0; mask &= mask - 1)
        set++;
    return 8 - set;
}

void dibPixelBgr(const DibPixels* pixels, int32_t x, int32_t y, uint8_t* bgr)
{
    const uint8_t* row = pixels->rows + (int64_t)y * pixels->rowBytes;
    if (pixels->bits <= 8) {
        int32_t perByte = 8 / pixels->bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0; at 1 bit, x = 10 reads byte 1 with a shift of 5.
        int32_t shift = 8 - pixels->bits * (x % perByte + 1);
        int32_t index = (row[x / perByte] >> shift) & ((1 << pixels->bits) - 1);
        std::memcpy(bgr, pixels->table + 4 * index, 3);
        return;
    }
    if (pixels->bits == 24) {
        std::memcpy(bgr, row + 3 * (int64_t)x, 3);
        return;
    }
    uint32_t p = pixels->bits == 16 ? (uint32_t)row[2 * x] | (uint32_t)row[2 * x + 1] << 8
                                    : readU32(row + 4 * (int64_t)x);
    bgr[0] = channel(p, pixels->masks[2]);
    bgr[1] = channel(p, pixels->masks[1]);
    bgr[2] = channel(p, pixels->masks[0]);
}

int32_t dibRowsToRgb(uint8_t* destination, const uint8_t* dib, size_t size)
{
    DibPixels pixels;
    if (destination == NULL || dibParsePacked(dib, size, &pixels) != kDibPixelsOk)
        return -1;
    // Plain negation is enough here, as checkLayout has already limited the height.
    int32_t rows = pixels.height < 0 ? -pixels.height : pixels.height;
    for (int32_t y = 0; y < rows; y++)
        for (int32_t x = 0; x < pixels.width; x++, destination += 3)
            dibPixelBgr(&pixels, x, y, destination);
    return 0;
}
