// Stored DIB layouts: colour-table rules, the bounds check of packed DIBs, washed-out tables, the
// default palette and block transfers with progress.
#include "imaging/dib.h"
#include "imaging/fileblocks.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Fills the fields in order: a 40-byte header, one plane, no compression and no stored image size.
// A used count of 0 leaves the table size to the bit depth.
DibInfoHeader infoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t used = 0)
{
    return DibInfoHeader{40, width, height, 1, bits, 0, 0, 0, 0, used, 0};
}

// A packed DIB block: the header, a table of `entries` 4-byte entries and `rows` bytes.
std::vector<uint8_t> packed(const DibInfoHeader& h, size_t entries, size_t rows)
{
    // The length follows the size field of the header, and everything behind the copied header is
    // zero.
    std::vector<uint8_t> block(h.size + 4 * entries + rows, 0);
    memcpy(block.data(), &h, sizeof h);
    return block;
}

TEST(DibColorTable, CountsSizesAndBitsFollowTheHeaderKind)
{
    // A used count of 0 means 2^bits entries up to 8 bits and none for 24 or 32. A 24-bit image
    // may still carry a table when it names a count, capped at 256.
    struct Case {
        uint16_t bits;
        uint32_t used;
        int32_t count;
    } cases[] = {
        {1, 0, 2},      {4, 0, 16},   {8, 0, 256},    {24, 0, 0}, {32, 0, 0},
        {8, 17, 17},    {4, 300, 16}, // colours-used never passes 2^bits
        {8, 5000, 256}, {24, 40, 40}, {24, 900, 256}, {1, 1, 1},  {0, 0, 0},
    };
    for (const Case& c : cases) {
        DibInfoHeader h = infoHeader(10, 10, c.bits, c.used);
        EXPECT_EQ(dibColorCount(&h), c.count) << c.bits << " bits, used " << c.used;
        EXPECT_EQ(dibColorTableSize(&h), c.count * 4);
        EXPECT_EQ(dibBitsOfPackedDib(&h) - reinterpret_cast<const uint8_t*>(&h), 40 + c.count * 4);
    }
    // The 12-byte header has no used count, and its entries are 3 bytes long: 256 x 3 = 768.
    DibCoreHeader core = {12, 10, 10, 1, 8};
    EXPECT_EQ(dibColorCount(&core), 256);
    EXPECT_EQ(dibColorTableSize(&core), 768);
    EXPECT_EQ(dibBitsOfPackedDib(&core) - reinterpret_cast<const uint8_t*>(&core), 12 + 768);
    core.bitCount = 24;
    EXPECT_EQ(dibColorCount(&core), 0);
    DibInfoHeader v5 = infoHeader(10, 10, 8, 3);
    // A longer header still counts as the info kind, with 4-byte entries: 3 x 4 = 12.
    v5.size = 124;
    EXPECT_EQ(dibColorTableSize(&v5), 12);
    // Only the four size bytes exist here, so the kind has to be decided from them before any
    // other field is read.
    uint32_t odd = 20; // neither a core nor an info header
    EXPECT_EQ(dibColorCount(&odd), 0);
    EXPECT_EQ(dibColorCount(nullptr), 0);
}

TEST(DibCheckPacked, EveryPartMustLieInsideTheBlock)
{
    DibInfoHeader h = infoHeader(5, 3, 8); // rows of 8 bytes
    std::vector<uint8_t> ok = packed(h, 256, 24);
    // The block is then cut just short of each part: one row byte, one byte of the 1024-byte
    // table, one header byte, and finally less than the size field itself.
    EXPECT_EQ(dibCheckPacked(ok.data(), ok.size()), kDibPackedOk);
    EXPECT_EQ(dibCheckPacked(ok.data(), ok.size() - 1), kDibPackedRows);
    EXPECT_EQ(dibCheckPacked(ok.data(), 40 + 1023), kDibPackedTable);
    EXPECT_EQ(dibCheckPacked(ok.data(), 39), kDibPackedHeader);
    EXPECT_EQ(dibCheckPacked(ok.data(), 3), kDibPackedHeader);

    struct Case {
        DibInfoHeader header;
        int32_t result;
    } cases[] = {
        {infoHeader(0, 3, 8), kDibPackedRows},
        {infoHeader(-5, 3, 8), kDibPackedRows},
        {infoHeader(5, 0, 8), kDibPackedRows},
        {infoHeader(5, -3, 8), kDibPackedOk}, // top-down rows
        {infoHeader(5, 3, 2), kDibPackedRows},
        {infoHeader(5, 3, 8, 1000), kDibPackedOk}, // the table is capped at 256 entries
        {infoHeader(1 << 30, 1 << 30, 24), kDibPackedRows},
        {infoHeader(INT32_MAX, INT32_MAX, 32), kDibPackedRows}, // the product passes 64 bits
        {infoHeader(1610585872, -1610585872, 24), kDibPackedRows},
    };
    for (const Case& c : cases) {
        // Every case gets room for 256 entries and 24 row bytes, which 5 x 3 pixels of 8 bits fill
        // exactly.
        std::vector<uint8_t> block = packed(c.header, 256, 24);
        EXPECT_EQ(dibCheckPacked(block.data(), block.size()), c.result)
            << c.header.width << "x" << c.header.height;
    }
    DibInfoHeader compressed = infoHeader(5, 3, 8);
    compressed.compression = 1;
    std::vector<uint8_t> rle = packed(compressed, 256, 10);
    // The length of compressed rows cannot be worked out from width and height, so a missing image
    // size is refused.
    EXPECT_EQ(dibCheckPacked(rle.data(), rle.size()), kDibPackedRows); // no image size
    compressed.sizeImage = 10;
    rle = packed(compressed, 256, 10);
    EXPECT_EQ(dibCheckPacked(rle.data(), rle.size()), kDibPackedOk);
    DibCoreHeader core = {12, 3, 2, 1, 1};
    // Two 3-byte entries make 6, and two rows of 3 bits padded to 4 bytes make 8.
    std::vector<uint8_t> coreBlock(12 + 6 + 8);
    memcpy(coreBlock.data(), &core, sizeof core);
    EXPECT_EQ(dibCheckPacked(coreBlock.data(), coreBlock.size()), kDibPackedOk);
    EXPECT_EQ(dibCheckPacked(coreBlock.data(), coreBlock.size() - 1), kDibPackedRows);
}

TEST(DibImageBytes, PaddedRowsWithoutOverflow)
{
    // Five bytes pad to 8, times 3 rows. A negative height only reverses the row order, so the
    // size stays 24.
    EXPECT_EQ(dibImageBytes(5, 8, 3), 24);
    EXPECT_EQ(dibImageBytes(5, 8, -3), 24);
    EXPECT_EQ(dibImageBytes(3, 24, 2), 24);
    EXPECT_EQ(dibImageBytes(0, 24, 2), 0);
    EXPECT_EQ(dibImageBytes(-1, 24, 2), -1);
    EXPECT_EQ(dibImageBytes(INT32_MAX, 32, INT32_MAX), -1);
    // A row takes 268435456 bytes, and eight of them are one more than INT32_MAX. The next case,
    // at 2147483644, still fits.
    EXPECT_EQ(dibImageBytes(INT32_MAX, 1, 8), -1);
    EXPECT_EQ(dibImageBytes(4, 8, INT32_MAX / 4), int64_t(INT32_MAX / 4) * 4);
}

TEST(DibPackedInit, HeaderOfTheLoaders)
{
    DibInfoHeader h;
    // Header, 16 entries of 4 bytes, and three rows of 20 bits padded to 4 bytes each.
    EXPECT_EQ(dibPackedInit(&h, 5, 3, 4), 40u + 64u + 12u);
    // The unary plus passes EXPECT_EQ a value instead of a reference to the header field.
    EXPECT_EQ(+h.size, 40u);
    EXPECT_EQ(+h.width, 5);
    EXPECT_EQ(+h.height, 3);
    EXPECT_EQ(+h.planes, 1);
    EXPECT_EQ(+h.sizeImage, 12u);
    EXPECT_EQ(+h.xPelsPerMeter, 2834);
    EXPECT_EQ(+h.yPelsPerMeter, 2834);
    EXPECT_EQ(+h.clrUsed, 0u);
    EXPECT_EQ(dibPackedInit(&h, 3, 2, 24), 40u + 24u);
    // A result of 0 means refusal: for a zero side, for a depth of 16 bits, and for 2^32 image
    // bytes.
    EXPECT_EQ(dibPackedInit(&h, 0, 2, 8), 0u);
    EXPECT_EQ(dibPackedInit(&h, 2, 2, 16), 0u);
    EXPECT_EQ(dibPackedInit(&h, 1 << 16, 1 << 16, 8), 0u);
}

TEST(DibFadeColorTable, GreyThenHalvedIntoTheMiddle)
{
    uint8_t table[] = {50, 100, 200, 7, 255, 255, 255, 0, 0, 0, 0, 9};
    dibFadeColorTable(table, 3);
    // Each grey is halved and raised by 64: 255 gives 127 + 64 = 191 and 0 gives 64. The fourth
    // byte of every entry is kept.
    const uint8_t expected[] = {126, 126, 126, 7, 191, 191, 191, 0, 64, 64, 64, 9};
    EXPECT_EQ(0, memcmp(table, expected, sizeof table));
}

TEST(DibDefaultPalette, VgaEntries)
{
    uint8_t rgb[768];
    dibDefaultPaletteRgb(rgb);
    auto entry = [&](int i) { return std::vector<int>{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}; };
    EXPECT_EQ(entry(9), (std::vector<int>{84, 84, 252}));
    // VGA levels have six bits and are multiplied by four, so full intensity is 63 x 4 = 252.
    EXPECT_EQ(entry(31), (std::vector<int>{252, 252, 252}));
    EXPECT_EQ(entry(16), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(entry(17), (std::vector<int>{20, 20, 20}));
    EXPECT_EQ(entry(32), (std::vector<int>{0, 0, 252}));
    // From blue at 32 to magenta at 36 red climbs in four steps, the first of them to 64.
    EXPECT_EQ(entry(33), (std::vector<int>{64, 0, 252}));
    EXPECT_EQ(entry(36), (std::vector<int>{252, 0, 252}));
    EXPECT_EQ(entry(40), (std::vector<int>{252, 0, 0}));
    EXPECT_EQ(entry(48), (std::vector<int>{0, 252, 0}));
    EXPECT_EQ(entry(247), (std::vector<int>{44, 48, 64}) /* last of the dimmest run */);
    EXPECT_EQ(entry(255), (std::vector<int>{0, 0, 0}));
}

std::vector<int> gPercents;
void recordPercent(int32_t percent)
{
    gPercents.push_back(percent);
}

TEST(FileBlocks, FourKilobyteBlocksWithProgress)
{
    std::vector<uint8_t> data(10000);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = uint8_t(i * 7);
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    gPercents.clear();
    // The setter returns the callback it replaces, so null here requires that none was installed
    // before.
    EXPECT_EQ(fileSetBlockProgress(recordPercent), nullptr);
    EXPECT_EQ(fileWriteBlocks(data.data(), 1, 10000, f), 10000);
    // Progress follows each block of 4096 bytes, rounded down: 4096 of 10000 is 40, 8192 is 81,
    // and the short last block gives 100.
    EXPECT_EQ(gPercents, (std::vector<int>{40, 81, 100}));
    rewind(f);
    std::vector<uint8_t> back(10000);
    gPercents.clear();
    // The result counts items and not bytes: 100 items of 100 bytes.
    EXPECT_EQ(fileReadBlocks(back.data(), 100, 100, f), 100);
    EXPECT_EQ(back, data);
    EXPECT_EQ(gPercents, (std::vector<int>{40, 81, 100}));
    // A short stream: only whole items count, and no 100.
    rewind(f);
    gPercents.clear();
    EXPECT_EQ(fileReadBlocks(back.data(), 3000, 4, f), 3);
    // The percentages refer to the 12000 bytes asked for, not to the 10000 present: 4096 is 34 and
    // 8192 is 68.
    EXPECT_EQ(gPercents, (std::vector<int>{34, 68}));
    EXPECT_EQ(fileWriteBlocks(data.data(), 0, 5, f), 0);
    EXPECT_EQ(fileWriteBlocks(data.data(), 5, -1, f), 0);
    // The callback is shared by all transfers in the process, so it is removed before the test
    // ends.
    EXPECT_EQ(fileSetBlockProgress(nullptr), recordPercent);
    fclose(f);
}

} // namespace
