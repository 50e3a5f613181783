// Pixel rows of BMP file images and packed DIBs written here byte by byte: layouts read, every
// count and offset that passes the end refused, pixels of each depth read back as blue, green, red.
#include "output/core/dibpixels.h"
#include "output/core/octree.h"

#include "output/core/tests/bmpbytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The record points into the bytes, which the caller keeps.
DibPixels parseFile(std::vector<uint8_t>& file, int32_t* result)
{
    DibPixels p;
    *result = dibParseBmpFile(file.data(), file.size(), &p);
    return p;
}

std::vector<uint8_t> bgrOf(const DibPixels& p, int x, int y)
{
    uint8_t bgr[3];
    dibPixelBgr(&p, x, y, bgr);
    return {bgr[0], bgr[1], bgr[2]};
}
} // namespace

TEST(DibPixels, BmpFilesOfEachHeaderAndDepth)
{
    // 8 bits, 40-byte header, 3 used colours: index 2 is blue 30, green 20, red 10.
    BmpBytes b8 = {40, 3, 2, 8, 0, 3};
    b8.table = {1, 2, 3, 0, 4, 5, 6, 0, 30, 20, 10, 0};
    b8.rows = {0, 1, 2, 0, 2, 1, 0, 0};
    int32_t r;
    std::vector<uint8_t> fb8 = b8.file();
    DibPixels p = parseFile(fb8, &r);
    ASSERT_EQ(r, kDibPixelsOk);
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 2);
    EXPECT_EQ(p.colorCount, 3);
    EXPECT_EQ(p.rowBytes, 4);
    EXPECT_EQ(bgrOf(p, 2, 0), (std::vector<uint8_t>{30, 20, 10}));
    EXPECT_EQ(bgrOf(p, 0, 1), (std::vector<uint8_t>{30, 20, 10}));
    EXPECT_EQ(bgrOf(p, 1, 1), (std::vector<uint8_t>{4, 5, 6}));

    // The 12-byte core header: 3-byte entries, 2^bits of them.
    BmpBytes core = {12, 2, 1, 1, 0, 0};
    core.table = {9, 8, 7, 200, 100, 50};
    core.rows = {0x40, 0, 0, 0};
    std::vector<uint8_t> fcore = core.file();
    p = parseFile(fcore, &r);
    ASSERT_EQ(r, kDibPixelsOk);
    EXPECT_EQ(p.colorCount, 2);
    EXPECT_EQ(bgrOf(p, 0, 0), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(bgrOf(p, 1, 0), (std::vector<uint8_t>{200, 100, 50}));

    // 4 bits with 6 used colours: a 24-byte table, pixels right after it; high nibble first.
    BmpBytes b4 = {40, 2, 1, 4, 0, 6};
    b4.table.assign(24, 0);
    b4.table[5 * 4] = 55;
    b4.rows = {0x50, 0, 0, 0};
    std::vector<uint8_t> fb4 = b4.file();
    p = parseFile(fb4, &r);
    ASSERT_EQ(r, kDibPixelsOk);
    EXPECT_EQ(bgrOf(p, 0, 0)[0], 55);
    EXPECT_EQ(bgrOf(p, 1, 0)[0], 0);

    // 16 bits: 5-5-5 by default, stored masks with bit fields.
    BmpBytes b16 = {40, 1, 1, 16, 0, 0};
    b16.rows = {0x1F, 0x7C, 0, 0}; // red 31, green 0, blue 31
    std::vector<uint8_t> fb16 = b16.file();
    p = parseFile(fb16, &r);
    ASSERT_EQ(r, kDibPixelsOk);
    EXPECT_EQ(bgrOf(p, 0, 0), (std::vector<uint8_t>{248, 0, 248}));
    BmpBytes b565 = {40, 1, 1, 16, 3, 0};
    b565.masks = {0xF800, 0x07E0, 0x001F};
    b565.rows = {0xE0, 0x07, 0, 0}; // green 63 only
    std::vector<uint8_t> fb565 = b565.file();
    p = parseFile(fb565, &r);
    ASSERT_EQ(r, kDibPixelsOk);
    EXPECT_EQ(bgrOf(p, 0, 0), (std::vector<uint8_t>{0, 252, 0}));

    // 24 and 32 bits, top-down.
    BmpBytes b24 = {40, 1, -2, 24, 0, 0};
    b24.rows = {1, 2, 3, 0, 4, 5, 6, 0};
    std::vector<uint8_t> fb24 = b24.file();
    p = parseFile(fb24, &r);
    ASSERT_EQ(r, kDibPixelsOk);
    EXPECT_EQ(p.height, -2);
    EXPECT_EQ(bgrOf(p, 0, 1), (std::vector<uint8_t>{4, 5, 6}));
    BmpBytes b32 = {40, 1, 1, 32, 0, 0};
    b32.rows = {7, 8, 9, 0xFF};
    std::vector<uint8_t> fb32 = b32.file();
    p = parseFile(fb32, &r);
    ASSERT_EQ(r, kDibPixelsOk);
    EXPECT_EQ(bgrOf(p, 0, 0), (std::vector<uint8_t>{7, 8, 9}));
}

TEST(DibPixels, CountsAndOffsetsPastTheEndAreRefused)
{
    BmpBytes good = {40, 3, 2, 8, 0, 3};
    good.table.assign(12, 1);
    good.rows.assign(8, 0);
    const std::vector<uint8_t> file = good.file();
    const uint32_t offBits = 14 + 40 + 12;
    struct Case {
        const char* what;
        size_t at;      // byte offset patched (SIZE_MAX: none)
        uint32_t value; // little-endian 32-bit value written there
        size_t keep;    // bytes kept of the file
        int32_t result;
    } cases[] = {
        {"whole file", SIZE_MAX, 0, file.size(), kDibPixelsOk},
        {"last row byte cut", SIZE_MAX, 0, file.size() - 1, kDibPixelsRows},
        {"cut inside the table", SIZE_MAX, 0, 14 + 40 + 5, kDibPixelsTable},
        {"cut inside the header", SIZE_MAX, 0, 14 + 20, kDibPixelsHeader},
        {"only the file header", SIZE_MAX, 0, 14, kDibPixelsNotBmp},
        {"pixel offset past the end", 10, 0x7FFFFFF0u, file.size(), kDibPixelsRows},
        {"pixel offset wraps", 10, 0xFFFFFFFFu, file.size(), kDibPixelsRows},
        {"pixel offset leaves too few rows", 10, offBits + 1, file.size(), kDibPixelsRows},
        {"used colours past the table", 14 + 32, 200, file.size(), kDibPixelsTable},
        {"used colours above 2^bits", 14 + 32, 257, file.size(), kDibPixelsLayout},
        {"header size 64", 14, 64, file.size(), kDibPixelsHeader},
        {"header size huge", 14, 0xFFFFFFFFu, file.size(), kDibPixelsHeader},
        {"width 0", 18, 0, file.size(), kDibPixelsLayout},
        {"width negative", 18, 0xFFFFFFFFu, file.size(), kDibPixelsLayout},
        {"width huge", 18, 0x7FFFFFFFu, file.size(), kDibPixelsLayout},
        {"height 0", 22, 0, file.size(), kDibPixelsLayout},
        {"height most negative", 22, 0x80000000u, file.size(), kDibPixelsLayout},
        {"height larger than the rows", 22, 3, file.size(), kDibPixelsRows},
        {"run-length compression", 30, 1, file.size(), kDibPixelsLayout},
        {"bit fields at 8 bits", 30, 3, file.size(), kDibPixelsLayout},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(file.begin(), file.begin() + c.keep);
        if (c.at != SIZE_MAX)
            for (int i = 0; i < 4; i++)
                bytes[c.at + i] = (uint8_t)(c.value >> (8 * i));
        int32_t r;
        parseFile(bytes, &r);
        EXPECT_EQ(r, c.result) << c.what;
    }
    std::vector<uint8_t> notBm = file;
    notBm[0] = 'X';
    int32_t r;
    parseFile(notBm, &r);
    EXPECT_EQ(r, kDibPixelsNotBmp);

    // Bit-field masks cut off.
    BmpBytes masks = {40, 1, 1, 32, 3, 0};
    masks.masks = {0xFF0000, 0xFF00, 0xFF};
    masks.rows = {1, 2, 3, 4};
    std::vector<uint8_t> cut = masks.file();
    cut.resize(14 + 40 + 8);
    parseFile(cut, &r);
    EXPECT_EQ(r, kDibPixelsTable);
}

TEST(DibPixels, PackedDibsToBlueGreenRed)
{
    // 4 bits, 6 used colours, 2 x 2, bottom row first.
    BmpBytes b4 = {40, 2, 2, 4, 0, 6};
    b4.table.assign(24, 0);
    for (int i = 0; i < 6; i++)
        b4.table[4 * i] = (uint8_t)(10 * i);
    b4.rows = {0x12, 0, 0, 0, 0x34, 0, 0, 0};
    std::vector<uint8_t> dib = b4.packed();
    std::vector<uint8_t> out(12, 0xEE);
    ASSERT_EQ(dibRowsToRgb(out.data(), dib.data(), dib.size()), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0}));

    // 32 bits with stored masks: the rows follow the masks.
    BmpBytes b32 = {40, 1, 1, 32, 3, 0};
    b32.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
    b32.rows = {1, 2, 3, 0};
    dib = b32.packed();
    ASSERT_EQ(dibRowsToRgb(out.data(), dib.data(), dib.size()), 0);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 3), (std::vector<uint8_t>{3, 2, 1}));

    // A header of another size, and rows cut short, are not read; the destination is untouched.
    std::vector<uint8_t> core = BmpBytes{12, 1, 1, 24, 0, 0, {}, {}, {1, 2, 3, 0}}.packed();
    std::fill(out.begin(), out.end(), 0xEE);
    EXPECT_EQ(dibRowsToRgb(out.data(), core.data(), core.size()), -1);
    dib.pop_back();
    EXPECT_EQ(dibRowsToRgb(out.data(), dib.data(), dib.size()), -1);
    EXPECT_EQ(out[0], 0xEE);
}

TEST(DibPixels, Masks)
{
    const struct {
        uint32_t mask;
        int32_t low, scale;
    } cases[] = {{0, -1, 8},    {0x7C00, 10, 3},      {0x03E0, 5, 3},
                 {0x1F, 0, 3},  {0xFF0000, 16, 0},    {0xF800, 11, 3},
                 {0x7E0, 5, 2}, {0x80000000u, 31, 7}, {0x3FF00000, 20, -2}};
    for (const auto& c : cases) {
        EXPECT_EQ(maskLowBit(c.mask), c.low) << std::hex << c.mask;
        EXPECT_EQ(maskScaleShift(c.mask), c.scale) << std::hex << c.mask;
    }
}

TEST(Octree, FewColoursComeBackExactlyInTreeOrder)
{
    Octree tree;
    octreeInit(&tree, 8, 256);
    // Added out of order; tree order puts red high bit (child 4) after blue (child 1).
    ASSERT_EQ(octreeAddColor(&tree, 255, 0, 0), 0);
    ASSERT_EQ(octreeAddColor(&tree, 0, 0, 255), 0);
    ASSERT_EQ(octreeAddColor(&tree, 0, 0, 255), 0);
    ASSERT_EQ(octreeAddColor(&tree, 0, 0, 0), 0);
    uint8_t rgb[768];
    ASSERT_EQ(octreeGetColors(&tree, rgb, 256), 3);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 9), (std::vector<uint8_t>{0, 0, 0, 0, 0, 255, 255, 0, 0}));
    EXPECT_EQ(octreeGetColors(&tree, rgb, 2), 2);
    octreeDelete(&tree);
    EXPECT_EQ(tree.root, nullptr);
    EXPECT_EQ(tree.leafCount, 0);
}

TEST(Octree, ReductionKeepsTheLeavesAtTheMaximumAndAverages)
{
    // A grey ramp of 256 shades into at most 16 leaves: every pixel stays counted.
    const int32_t maxima[] = {1, 2, 8, 16, 255};
    for (int32_t maximum : maxima) {
        Octree tree;
        octreeInit(&tree, 8, maximum);
        for (int v = 0; v < 256; v++)
            ASSERT_EQ(octreeAddColor(&tree, (uint8_t)v, (uint8_t)v, (uint8_t)v), 0);
        EXPECT_LE(tree.leafCount, maximum);
        uint8_t rgb[768];
        int32_t n = octreeGetColors(&tree, rgb, 256);
        EXPECT_EQ(n, tree.leafCount);
        for (int i = 1; i < n; i++)
            EXPECT_LT(rgb[3 * (i - 1)], rgb[3 * i]) << "greys ascend in tree order";
        octreeDelete(&tree);
    }
    // Two colours folded into one leaf: the average, truncated.
    Octree one;
    octreeInit(&one, 8, 1);
    octreeAddColor(&one, 10, 20, 31);
    octreeAddColor(&one, 11, 20, 30);
    uint8_t rgb[3];
    ASSERT_EQ(octreeGetColors(&one, rgb, 1), 1);
    EXPECT_EQ(std::vector<uint8_t>(rgb, rgb + 3), (std::vector<uint8_t>{10, 20, 30}));
    octreeDelete(&one);
    // A depth of 1 has at most eight leaves, one per octant.
    Octree shallow;
    octreeInit(&shallow, 1, 256);
    for (int v = 0; v < 256; v += 5)
        octreeAddColor(&shallow, (uint8_t)v, (uint8_t)(255 - v), (uint8_t)(v * 7));
    EXPECT_LE(shallow.leafCount, 8);
    octreeDelete(&shallow);
}

TEST(Octree, PaletteOfAPackedDib)
{
    BmpBytes b24 = {40, 2, 1, 24, 0, 0};
    b24.rows = {10, 20, 30, 200, 100, 50, 0, 0};
    std::vector<uint8_t> dib = b24.packed();
    uint8_t table[1024];
    std::memset(table, 0xEE, sizeof table);
    ASSERT_EQ(octreePaletteFromDib(dib.data(), dib.size(), table), 2);
    // Blue 10, green 20, red 30 sorts first (red's high bit clear).
    EXPECT_EQ(std::vector<uint8_t>(table, table + 8), (std::vector<uint8_t>{10, 20, 30, 0, 200, 100, 50, 0}));
    EXPECT_EQ(table[8], 0);
    dib.resize(dib.size() - 1);
    EXPECT_EQ(octreePaletteFromDib(dib.data(), dib.size(), table), -1);
}
