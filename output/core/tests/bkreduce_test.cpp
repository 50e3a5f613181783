// Background pictures from packed DIBs written byte by byte: side limits, resolutions, colour
// tables that are short or name too many colours, masks of every width, parts past the end, and the
// reduction to at most 200 colours.
#include "output/core/bkreduce.h"

#include "output/core/tests/bmpbytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
// A bw x bh picture at the given depth whose rows are all zero bytes.
BmpBytes blank(int32_t width, int32_t height, uint16_t bits)
{
    BmpBytes b = {40, width, height, bits, 0, 0};
    int64_t rowBytes = ((int64_t)width * bits + 31) / 32 * 4;
    b.rows.assign((size_t)(rowBytes * (height < 0 ? -height : height)), 0);
    if (bits <= 8)
        b.table.assign((size_t)(4 << bits), 0);
    return b;
}

std::vector<uint8_t> unpack(const std::vector<uint8_t>& dib, int32_t* width = nullptr,
                            int32_t* height = nullptr)
{
    int32_t w = 0, h = 0;
    uint8_t* bgr = bkUnpackDib(dib.data(), dib.size(), &w, &h);
    if (bgr == nullptr)
        return {};
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    std::vector<uint8_t> out(bgr, bgr + (size_t)w * h * 3);
    std::free(bgr);
    return out;
}

std::vector<uint8_t> pixel(const std::vector<uint8_t>& bgr, int32_t width, int32_t x, int32_t y)
{
    size_t at = ((size_t)y * width + x) * 3;
    return {bgr[at], bgr[at + 1], bgr[at + 2]};
}
} // namespace

TEST(BkReduce, SidesOutside19To9000AreRefused)
{
    const struct {
        int32_t width, height;
        bool read;
    } cases[] = {{18, 100, false},  {100, 18, false}, {19, 19, true},   {9001, 19, false},
                 {19, 9001, false}, {9000, 19, true}, {19, 9000, true}, {19, -19, false}};
    for (const auto& c : cases) {
        std::vector<uint8_t> dib = blank(c.width, c.height, 1).packed();
        int32_t w = -1, h = -1;
        uint8_t* bgr = bkUnpackDib(dib.data(), dib.size(), &w, &h);
        EXPECT_EQ(bgr != nullptr, c.read) << c.width << " x " << c.height;
        if (bgr != nullptr) {
            EXPECT_EQ(w, c.width);
            EXPECT_EQ(h, c.height);
        }
        std::free(bgr);
    }
}

TEST(BkReduce, ResolutionOfTheHeaderOr150DotsPerInch)
{
    std::vector<uint8_t> dib = blank(19, 19, 8).packed();
    int32_t x = 0, y = 0;
    ASSERT_EQ(bkDibResolution(dib.data(), dib.size(), &x, &y), 0);
    EXPECT_EQ(x, 2834);
    EXPECT_EQ(y, 2834);
    std::fill(dib.begin() + 28, dib.begin() + 32, 0); // horizontal resolution 0
    ASSERT_EQ(bkDibResolution(dib.data(), dib.size(), &x, &y), 0);
    EXPECT_EQ(x, 5906);
    EXPECT_EQ(y, 5906);
    x = y = 7;
    EXPECT_EQ(bkDibResolution(dib.data(), 39, &x, &y), -1);
    dib[0] = 12;
    EXPECT_EQ(bkDibResolution(dib.data(), dib.size(), &x, &y), -1);
    EXPECT_EQ(x, 7);
}

TEST(BkReduce, ColourTablesOfTheUsedColours)
{
    // 4 bits with 6 used colours: a 24-byte table with the pixels right after it; index 10 lies
    // past the table and reads entry 0.
    BmpBytes b = blank(19, 19, 4);
    b.clrUsed = 6;
    b.table = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0, 13, 14, 15, 0, 16, 17, 18, 0};
    b.rows[0] = 0x5A;
    int32_t w = 0;
    std::vector<uint8_t> bgr = unpack(b.packed(), &w);
    ASSERT_FALSE(bgr.empty());
    EXPECT_EQ(pixel(bgr, w, 0, 0), (std::vector<uint8_t>{16, 17, 18}));
    EXPECT_EQ(pixel(bgr, w, 1, 0), (std::vector<uint8_t>{1, 2, 3}));

    // More used colours than the depth holds, or than 256: refused.
    b.clrUsed = 17;
    EXPECT_TRUE(unpack(b.packed()).empty());
    BmpBytes deep = blank(19, 19, 24);
    deep.clrUsed = 257;
    EXPECT_TRUE(unpack(deep.packed()).empty());
}

TEST(BkReduce, MasksOfEveryWidth)
{
    // 16 bits without bit fields: 5-5-5.
    BmpBytes b16 = blank(19, 19, 16);
    b16.rows[0] = 0xFF; // 0x7FFF: white
    b16.rows[1] = 0x7F;
    std::vector<uint8_t> bgr = unpack(b16.packed());
    ASSERT_FALSE(bgr.empty());
    EXPECT_EQ(pixel(bgr, 19, 0, 0), (std::vector<uint8_t>{248, 248, 248}));

    // With bit fields the stored masks are used (5-6-5) and the rows start after them.
    b16.compression = 3;
    b16.masks = {0xF800, 0x07E0, 0x001F};
    b16.rows[0] = 0xE0; // 0x07E0: full green
    b16.rows[1] = 0x07;
    bgr = unpack(b16.packed());
    ASSERT_FALSE(bgr.empty());
    EXPECT_EQ(pixel(bgr, 19, 0, 0), (std::vector<uint8_t>{0, 252, 0}));

    // 32 bits: a 10-bit mask is shifted down to 8 bits; an empty mask gives 0.
    BmpBytes b32 = blank(19, 19, 32);
    b32.compression = 3;
    b32.masks = {0x3FF00000, 0, 0xFF};
    b32.rows[0] = 0x80; // blue 0x80
    b32.rows[3] = 0x3F; // red 0x3FF
    b32.rows[2] = 0xF0;
    bgr = unpack(b32.packed());
    ASSERT_FALSE(bgr.empty());
    EXPECT_EQ(pixel(bgr, 19, 0, 0), (std::vector<uint8_t>{0x80, 0, 0xFF}));
}

TEST(BkReduce, PartsPastTheEndAreRefused)
{
    std::vector<uint8_t> full = blank(19, 19, 8).packed();
    for (size_t size : {(size_t)0, (size_t)39, (size_t)40, (size_t)40 + 1024 - 1, full.size() - 1}) {
        std::vector<uint8_t> cut(full.begin(), full.begin() + size);
        EXPECT_TRUE(unpack(cut).empty()) << size;
    }
    BmpBytes masked = blank(19, 19, 32);
    masked.compression = 3;
    std::vector<uint8_t> noMasks = masked.packed(); // the masks are missing: the rows come 12 short
    EXPECT_TRUE(unpack(noMasks).empty());
}

TEST(BkReduce, ReductionKeepsAtMost200Colours)
{
    // Two colours come out as two palette entries, red, green, blue.
    BmpBytes two = blank(20, 19, 24);
    for (size_t i = 0; i < two.rows.size(); i += 3) {
        two.rows[i] = 0;
        two.rows[i + 1] = 0;
        two.rows[i + 2] = 255;
    }
    two.rows[0] = 255; // the first pixel blue
    two.rows[2] = 0;
    int32_t w = 0, h = 0;
    std::vector<uint8_t> bgr = unpack(two.packed(), &w, &h);
    ASSERT_FALSE(bgr.empty());
    std::vector<uint8_t> indices((size_t)w * h), rgb(768, 0xEE);
    ASSERT_EQ(bkReduceToIndices(bgr.data(), w, h, indices.data(), rgb.data()), 0);
    const uint8_t* first = &rgb[3 * indices[0]];
    const uint8_t* second = &rgb[3 * indices[1]];
    EXPECT_EQ(std::vector<uint8_t>(first, first + 3), (std::vector<uint8_t>{0, 0, 248}));
    EXPECT_EQ(std::vector<uint8_t>(second, second + 3), (std::vector<uint8_t>{248, 0, 0}));
    EXPECT_EQ(rgb[767], 0) << "unused entries are zero";

    // 1,200 different colours: no index at or past 200.
    std::vector<uint8_t> many(40 * 30 * 3);
    for (size_t i = 0; i < 40 * 30; i++) {
        many[3 * i] = (uint8_t)(8 * (i % 32));
        many[3 * i + 1] = (uint8_t)(8 * (i / 32 % 32));
        many[3 * i + 2] = (uint8_t)(8 * (i / 1024));
    }
    std::vector<uint8_t> manyIndices(40 * 30);
    ASSERT_EQ(bkReduceToIndices(many.data(), 40, 30, manyIndices.data(), rgb.data()), 0);
    for (uint8_t index : manyIndices)
        ASSERT_LT(index, 200);
    EXPECT_EQ(bkReduceToIndices(nullptr, 40, 30, manyIndices.data(), rgb.data()), -1);
}
