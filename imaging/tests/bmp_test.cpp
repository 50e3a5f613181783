// BMP files: round trips through the 8-bit writer, hand-made files of every depth and header
// version, refused files, files in memory, packed DIBs from and to files, and row repacking.
#include "imaging/bmp.h"

#include "image_fixture.h"
#include "imaging/dib.h"

#include <algorithm>
#include <cstring>

namespace
{

// A BMP file by hand. Rows are given top row first, unpadded; the file stores them bottom-up
// (top-down for a negative height), padded to 4 bytes, after `gap` filler bytes.
struct BmpFixture {
    int32_t width = 5;
    int32_t height = 3;
    uint16_t bits = 8;
    uint32_t headerSize = 40;
    uint32_t compression = 0;
    // This is the colour count stated in the header; 0 stands for the full table of the depth. It
    // is kept apart from entries, so a header can disagree with the table that follows it.
    uint32_t used = 0;
    int32_t entries = 256; // colour-table entries written: entry i = (red 3i, green 2i, blue i)
    uint32_t gap = 0;
    uint16_t type = kDibFileType;
};

std::vector<uint8_t> bmpFile(const BmpFixture& s, const std::vector<std::vector<uint8_t>>& rows)
{
    // The pixel offset counts everything before the rows: 14 + 40 + 1024 = 1078 with the defaults.
    // The file size stays 0 here and is filled in once the rows are in place.
    DibFileHeader file = {s.type, 0, 0, 0, uint32_t(14 + s.headerSize + 4 * s.entries + s.gap)};
    DibInfoHeader info = {s.headerSize, s.width, s.height, 1, s.bits, s.compression, 0, 0, 0, s.used, 0};
    // The buffer holds at least the 40 bytes of info so that the copy fits even for a 12-byte
    // header. Headers of 108 or 124 bytes keep zeros after those 40.
    std::vector<uint8_t> out(14 + std::max<size_t>(s.headerSize, sizeof info), 0);
    memcpy(out.data(), &file, sizeof file);
    memcpy(out.data() + 14, &info, sizeof info);
    out.resize(14 + s.headerSize); // a core header keeps only its 12 bytes
    // The file order is blue, green, red, zero. Values wrap at 256, so entry 100 has red 300 - 256
    // = 44.
    for (int i = 0; i < s.entries; i++)
        for (int v : {i, 2 * i, 3 * i, 0})
            out.push_back(uint8_t(v));
    out.insert(out.end(), s.gap, 0xEE);
    for (size_t k = 0; k < rows.size(); k++) {
        // For a positive height the last row is written first: with three rows, k = 0 takes
        // rows[2].
        const std::vector<uint8_t>& row = rows[s.height < 0 ? k : rows.size() - 1 - k];
        out.insert(out.end(), row.begin(), row.end());
        // The outer remainder turns a padding of 4 into 0: a 5-byte row gets 3 bytes and an 8-byte
        // row none.
        out.insert(out.end(), (4 - row.size() % 4) % 4, 0);
    }
    // The total is known only now; it belongs at byte 2 of the file header, right after the type.
    uint32_t size = uint32_t(out.size());
    memcpy(out.data() + 2, &size, 4);
    return out;
}

// Rows of n bytes whose byte i of row r is 16 r + i + 1.
std::vector<std::vector<uint8_t>> rowsOf(int count, int n)
{
    std::vector<std::vector<uint8_t>> rows(count, std::vector<uint8_t>(n));
    for (int r = 0; r < count; r++)
        for (int i = 0; i < n; i++)
            rows[r][i] = uint8_t(16 * r + i + 1);
    return rows;
}

class Bmp : public ImageFiles
{
protected:
    // Loads with an alignment; the rows (empty on failure) and the result.
    int32_t load(const std::vector<uint8_t>& bytes, int32_t align, std::vector<uint8_t>* rows, int32_t* w,
                 int32_t* h, int32_t* bits, std::vector<uint8_t>* palette)
    {
        std::string p = write("t.bmp", bytes);
        uint8_t *r = nullptr, *pal = nullptr;
        int32_t result = bmpLoad(p.c_str(), align, &r, w, h, bits, &pal);
        rows->clear();
        palette->clear();
        if (result == 0) {
            // The loader gives back a positive height even for a top-down file, so the product is
            // the whole buffer, padding included.
            rows->assign(r, r + bmpAlignedRowBytes(*w, *bits, align) * *h);
            // The palette has three bytes an entry and the full size of its depth, 2, 16 or 256
            // entries, even if the file has fewer. At 24 bits there is none and the pointer must
            // stay null.
            int32_t n = *bits == 1 ? 6 : *bits == 4 ? 48 : *bits == 8 ? 768 : 0;
            if (n)
                palette->assign(pal, pal + n);
            else
                EXPECT_EQ(pal, nullptr);
        } else {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(pal, nullptr);
        }
        // The loader's two buffers belong to the caller. Both have been copied by now, and after a
        // failure they are null, which free accepts.
        free(r);
        free(pal);
        return result;
    }
};

TEST_F(Bmp, Save8ThenLoadRoundTrips)
{
    std::vector<uint8_t> palette(768);
    // As 7 is odd, any 256 neighbouring bytes all differ, so a shifted or swapped palette entry
    // would show.
    for (int i = 0; i < 768; i++)
        palette[i] = uint8_t(i * 7);
    for (int align : {0, 2, 4})
        for (int width : {1, 5, 7, 8}) {
            int64_t row = bmpAlignedRowBytes(width, 8, align);
            // The padding is zeroed because the whole buffers are compared below: the loader has
            // to return zero padding too. Width 7 gives rows of 7, 8 and 8 bytes for alignments 0,
            // 2 and 4.
            std::vector<uint8_t> rows(size_t(row) * 3, 0);
            for (int r = 0; r < 3; r++)
                for (int x = 0; x < width; x++)
                    rows[r * row + x] = uint8_t(40 * r + x);
            std::string p = path("s.bmp");
            ASSERT_EQ(bmpSave8(p.c_str(), align, rows.data(), width, 3, 8, palette.data()), 0);
            std::vector<uint8_t> file = read(p);
            // The alignment describes the rows in memory only. In the file they are padded to 4,
            // so width 5 gives 1078 + 3 * 8 = 1102 bytes for all three alignments.
            EXPECT_EQ(file.size(), 1078 + size_t(dibRowBytes(width, 8)) * 3);
            std::vector<uint8_t> back, backPalette;
            int32_t w, h, bits;
            ASSERT_EQ(load(file, align, &back, &w, &h, &bits, &backPalette), 0);
            EXPECT_EQ(w, width);
            EXPECT_EQ(h, 3);
            EXPECT_EQ(bits, 8);
            EXPECT_EQ(back, rows) << "align " << align << " width " << width;
            EXPECT_EQ(backPalette, palette);
        }
    uint8_t rgb[12] = {};
    // The depth is refused before a file is created, which the empty read confirms. A path that
    // cannot be opened has its own result, 2.
    EXPECT_EQ(bmpSave8(path("24.bmp").c_str(), 4, rgb, 1, 1, 24, nullptr), -1);
    EXPECT_TRUE(read(path("24.bmp")).empty());
    EXPECT_EQ(bmpSave8(path("no/such.bmp").c_str(), 4, rgb, 1, 1, 8, nullptr), 2);
}

TEST_F(Bmp, EveryDepthLoadsTopDownWithItsTable)
{
    struct Case {
        uint16_t bits;
        uint32_t used;
        int32_t entries;      // in the file
        int32_t paletteBytes; // given back
        int32_t tableRead;    // entries read into the palette
    } cases[] = {
        {1, 0, 2, 6, 2},      {1, 2, 2, 6, 2},  {4, 0, 16, 48, 16}, {4, 5, 5, 48, 5}, {8, 0, 256, 768, 256},
        {8, 20, 20, 768, 20}, {24, 0, 0, 0, 0}, {24, 7, 7, 0, 0}, // a 24-bit table is skipped
    };
    for (const Case& c : cases) {
        BmpFixture s;
        s.bits = c.bits, s.used = c.used, s.entries = c.entries;
        // This is the row size without padding: 5 pixels take 1, 3, 5 or 15 bytes at 1, 4, 8 and
        // 24 bits.
        int raw = int(bmpRowBytes(s.width, c.bits));
        auto rows = rowsOf(3, raw);
        std::vector<uint8_t> back, palette;
        int32_t w, h, bits;
        ASSERT_EQ(load(bmpFile(s, rows), 4, &back, &w, &h, &bits, &palette), 0) << c.bits;
        EXPECT_EQ(int(palette.size()), c.paletteBytes);
        // Red comes first in the returned palette, though it is third in the file. Entries past
        // those in the file must be zero: with 20 colours at 8 bits, entries 20 to 255 are.
        for (int i = 0; i < c.paletteBytes / 3; i++)
            EXPECT_EQ(palette[3 * i], i < c.tableRead ? uint8_t(3 * i) : 0) << c.bits << " entry " << i;
        // Only the raw bytes of a row are compared; at 24 bits that is 15 of the 16 bytes from one
        // row to the next.
        int64_t row = bmpAlignedRowBytes(5, c.bits, 4);
        for (int r = 0; r < 3; r++)
            EXPECT_EQ(std::vector<uint8_t>(back.begin() + r * row, back.begin() + r * row + raw), rows[r])
                << c.bits;
    }
}

TEST_F(Bmp, LaterHeadersGapsAndTopDownFiles)
{
    auto rows = rowsOf(4, 6);
    for (uint32_t header : {40u, 108u, 124u})
        for (uint32_t gap : {0u, 9u})
            for (int32_t height : {4, -4}) {
                // Both signs of the height must give the same rows, top row first. The file pads
                // the 6-byte rows to 8, and alignment 0 takes that padding out again, leaving 24
                // bytes.
                BmpFixture s;
                s.width = 6, s.height = height, s.headerSize = header, s.gap = gap;
                std::vector<uint8_t> back, palette;
                int32_t w, h, bits;
                ASSERT_EQ(load(bmpFile(s, rows), 0, &back, &w, &h, &bits, &palette), 0)
                    << header << " " << gap;
                EXPECT_EQ(h, 4);
                std::vector<uint8_t> expected;
                for (auto& r : rows)
                    expected.insert(expected.end(), r.begin(), r.end());
                EXPECT_EQ(back, expected) << header << " " << gap << " " << height;
                // The last entry shows that the table was found right after the longer headers: 3
                // * 255 = 765 wraps to 253.
                EXPECT_EQ(palette[3 * 255], uint8_t(3 * 255));
            }
}

TEST_F(Bmp, RefusedFiles)
{
    auto rows = rowsOf(3, 5);
    std::vector<uint8_t> good = bmpFile(BmpFixture{}, rows);
    auto with = [&](auto change) {
        BmpFixture s;
        change(s);
        // The rows get a usable size even when the header has width 0 or less. Three rows are
        // written whatever the height says, so the oversized case of 2^20 by 2^14 pixels needs
        // only 3 MB.
        return bmpFile(s, rowsOf(3, int(bmpRowBytes(s.width < 1 ? 1 : s.width, s.bits ? s.bits : 8))));
    };
    // The cut files are made from the good one. Stopping at 54 + 1000 leaves the 1024-byte table
    // 24 bytes short. Dropping the last byte removes only padding, since a 5-byte row is stored as
    // 8, and is still refused.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int32_t result;
    } cases[] = {
        {"not BM", with([](BmpFixture& s) { s.type = 0x4142; }), kBmpNotBmp},
        {"compressed", with([](BmpFixture& s) { s.compression = 1; }), kBmpNotBmp},
        {"core header", with([](BmpFixture& s) { s.headerSize = 12; }), kBmpNotBmp},
        {"width 0", with([](BmpFixture& s) { s.width = 0; }), kBmpBadHeader},
        {"negative width", with([](BmpFixture& s) { s.width = -5; }), kBmpBadHeader},
        {"height 0", with([](BmpFixture& s) { s.height = 0; }), kBmpBadHeader},
        {"rows past INT32_MAX", with([](BmpFixture& s) { s.width = 1 << 20, s.height = 1 << 14; }),
         kBmpBadHeader},
        {"16 bits", with([](BmpFixture& s) {
             s.bits = 16;
             s.entries = 0;
         }),
         kBmpBadDepth},
        {"1 bit, 3 colours", with([](BmpFixture& s) { s.bits = 1, s.used = 3, s.entries = 3; }),
         kBmpBadTable},
        {"4 bits, 17 colours", with([](BmpFixture& s) { s.bits = 4, s.used = 17, s.entries = 17; }),
         kBmpBadTable},
        {"8 bits, 257 colours", with([](BmpFixture& s) { s.used = 257; }), kBmpBadTable},
        {"table past the end", std::vector<uint8_t>(good.begin(), good.begin() + 54 + 1000), kBmpBadTable},
        {"rows past the end", std::vector<uint8_t>(good.begin(), good.end() - 1), kBmpBadRows},
        {"headers cut", std::vector<uint8_t>(good.begin(), good.begin() + 50), kBmpBadHeader},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> back, palette;
        int32_t w, h, bits;
        EXPECT_EQ(load(c.file, 4, &back, &w, &h, &bits, &palette), c.result) << c.what;
        // The size starts at 1 so that the check below proves it was set to 0 on failure.
        size_t packedSize = 1;
        std::string p = write("p.bmp", c.file);
        FILE* f = fopen(p.c_str(), "rb");
        EXPECT_EQ(bmpReadPacked(f, &packedSize), nullptr) << c.what;
        EXPECT_EQ(packedSize, 0u);
        fclose(f);
        // The same file goes through the in-memory parser, which has its own result codes, so only
        // a non-zero result is asked for. Width and row size share one variable because neither is
        // used.
        EXPECT_NE(bmpParseMemory(c.file.data(), c.file.size(), &w, &w, &h, &bits, nullptr, nullptr), 0)
            << c.what;
    }
    // Sides whose rows' size passes 64 bits.
    std::vector<uint8_t> huge = good;
    // Bytes 18 and 22 hold the width and height, byte 28 the depth. Three bytes a pixel times
    // (2^31 - 1)^2 is about 1.38e19, past the signed 64-bit maximum of about 9.22e18, so a plain
    // product could wrap to a size that looks acceptable.
    const int32_t side = INT32_MAX;
    memcpy(huge.data() + 18, &side, 4);
    memcpy(huge.data() + 22, &side, 4);
    huge[28] = 24;
    std::vector<uint8_t> hugeRows, hugePalette;
    int32_t hw, hh, hbits;
    EXPECT_EQ(load(huge, 4, &hugeRows, &hw, &hh, &hbits, &hugePalette), kBmpBadHeader);
    EXPECT_EQ(bmpParseMemory(huge.data(), huge.size(), &hw, &hw, &hh, &hbits, nullptr, nullptr), 3);
    // A pixel offset pointing past the end.
    std::vector<uint8_t> far = good;
    // Byte 10 holds the pixel offset. Headers and table are still good, so the refusal has to come
    // from the rows.
    uint32_t offset = 1u << 30;
    memcpy(far.data() + 10, &offset, 4);
    std::vector<uint8_t> back, palette;
    int32_t w, h, bits;
    EXPECT_EQ(load(far, 4, &back, &w, &h, &bits, &palette), kBmpBadRows);
    EXPECT_EQ(bmpLoad(path("missing.bmp").c_str(), 4, nullptr, &w, &h, &bits, nullptr), kBmpCannotOpen);
}

TEST_F(Bmp, InfoAndFilesInMemory)
{
    BmpFixture s;
    // Seven pixels at 4 bits fill 4 bytes, so the rows need no padding and the file has 14 + 40 +
    // 64 + 3 + 8 = 129 bytes.
    s.width = 7, s.height = -2, s.bits = 4, s.entries = 16, s.gap = 3;
    std::vector<uint8_t> file = bmpFile(s, rowsOf(2, 4));
    std::string p = write("i.bmp", file);
    int32_t w, h, bits;
    int64_t length;
    EXPECT_EQ(bmpReadInfo(p.c_str(), &w, &h, &bits, &length), 0);
    EXPECT_EQ(w, 7);
    // The info call keeps the sign that marks a top-down file, while bmpLoad below reports the
    // height as 2. Null row and palette outputs are accepted there when only the sizes are wanted.
    EXPECT_EQ(h, -2);
    EXPECT_EQ(bits, 4);
    EXPECT_EQ(length, int64_t(file.size()));
    EXPECT_EQ(bmpLoad(p.c_str(), 4, nullptr, &w, &h, &bits, nullptr), 0);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bmpReadInfo(write("short.bmp", {'B', 'M', 0}).c_str(), &w, &h, &bits, &length), 2);
    std::vector<uint8_t> notBmp = file;
    notBmp[0] = 'X';
    EXPECT_EQ(bmpReadInfo(write("x.bmp", notBmp).c_str(), &w, &h, &bits, &length), 3);

    int32_t rowBytes;
    const uint8_t *table, *pixels;
    ASSERT_EQ(bmpParseMemory(file.data(), file.size(), &w, &rowBytes, &h, &bits, &table, &pixels), 0);
    EXPECT_EQ(rowBytes, 4);
    EXPECT_EQ(h, -2);
    // The parser copies nothing: both pointers lead into the caller's buffer, which must outlive
    // them. The table follows the 54 header bytes, and the pixels follow 64 table bytes and the
    // gap of 3.
    EXPECT_EQ(table, file.data() + 54);
    EXPECT_EQ(pixels, file.data() + 54 + 64 + 3);
    // Rows are left in file order, which is top row first for this negative height.
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(bmpParseMemory(file.data(), file.size() - 1, &w, &rowBytes, &h, &bits, &table, &pixels), 3);
    s.bits = 16, s.entries = 0;
    std::vector<uint8_t> deep = bmpFile(s, rowsOf(2, 16));
    EXPECT_EQ(bmpParseMemory(deep.data(), deep.size(), &w, &rowBytes, &h, &bits, &table, &pixels), 9);
}

TEST_F(Bmp, PackedDibsFromAndToFiles)
{
    BmpFixture s;
    s.width = 6, s.height = 3, s.headerSize = 124, s.gap = 5, s.used = 0, s.entries = 256;
    auto rows = rowsOf(3, 6);
    std::string p = write("v5.bmp", bmpFile(s, rows));
    FILE* f = fopen(p.c_str(), "rb");
    size_t size = 0;
    uint8_t* dib = bmpReadPacked(f, &size);
    fclose(f);
    ASSERT_NE(dib, nullptr);
    // The packed form has a 40-byte header whatever the file had, and drops the gap: 1024 bytes of
    // table and three rows of 8 follow directly.
    EXPECT_EQ(size, 40u + 1024u + 24u);
    EXPECT_EQ(dibCheckPacked(dib, size), kDibPackedOk);
    DibInfoHeader info;
    // The header is copied out of the byte buffer rather than read through a cast pointer, and the
    // changed copy is put back the same way near the end.
    memcpy(&info, dib, sizeof info);
    EXPECT_EQ(uint32_t(info.size), 40u);
    EXPECT_EQ(int32_t(info.height), 3);
    const uint8_t* bits = dibBitsOfPackedDib(dib);
    EXPECT_EQ(std::vector<uint8_t>(bits, bits + 6), rows[2]); // bottom row first
    EXPECT_EQ(dib[40 + 4 * 10 + 2], 30);                      // entry 10's red

    // Written back as a file and read again: the same DIB.
    std::string out = path("back.bmp");
    FILE* w = fopen(out.c_str(), "wb");
    ASSERT_EQ(dibWriteBmp(w, dib, size), 0);
    fclose(w);
    std::vector<uint8_t> file = read(out);
    DibFileHeader header;
    memcpy(&header, file.data(), sizeof header);
    // The gap is not brought back: the rows start right after the table, at 1078.
    EXPECT_EQ(uint32_t(header.offBits), 14u + 40u + 1024u); // packed fields are read by value
    EXPECT_EQ(uint32_t(header.size), file.size());
    f = fopen(out.c_str(), "rb");
    size_t againSize = 0;
    uint8_t* again = bmpReadPacked(f, &againSize);
    fclose(f);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(again, again + againSize), std::vector<uint8_t>(dib, dib + size));
    free(again);

    w = fopen(out.c_str(), "wb");
    // One byte less than the header calls for is refused. So is a compressed DIB with image size
    // 0, as its length cannot be worked out from width and height.
    EXPECT_EQ(dibWriteBmp(w, dib, size - 1), -3);
    info.compression = 1;
    info.sizeImage = 0;
    memcpy(dib, &info, sizeof info);
    EXPECT_EQ(dibWriteBmp(w, dib, size), -3); // compressed without an image size
    fclose(w);
    free(dib);
}

TEST_F(Bmp, RowsRepackToAlignments)
{
    const uint8_t three[6] = {1, 2, 3, 4, 5, 6}; // 3 x 2 at 8 bits
    // Alignment 2 brings a row of 3 bytes to 4, and the added byte is zero. The result is a new
    // buffer that the caller frees.
    uint8_t* out = rowsRepack(2, three, 3, 2, 8);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 0}));
    free(out);
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    out = rowsRepack(4, five, 5, 1, 8);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 0}));
    free(out);
    out = rowsRepack(0, five, 5, 1, 8);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    free(out);
    out = rowsRepack(0, three, 3, -2, 8); // reversed row order
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
    free(out);
    const uint8_t bitsRows[2] = {0xF0, 0x0F}; // 5 pixels at 1 bit: one byte a row
    out = rowsRepack(4, bitsRows, 5, 2, 1);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0xF0, 0, 0, 0, 0x0F, 0, 0, 0}));
    free(out);
    uint8_t same[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Rows of 4 bytes already fit alignment 4, so the input pointer itself comes back and must not
    // be freed as a new buffer. A negative height asks for reversed rows, which forces a copy even
    // though the size fits.
    EXPECT_EQ(rowsRepackIfNeeded(4, same, 4, 2, 8), same);
    out = rowsRepackIfNeeded(4, same, 4, -2, 8);
    EXPECT_NE(out, same);
    free(out);
    // A depth of 16 bits, a zero width and a zero height each give null.
    EXPECT_EQ(rowsRepack(4, three, 3, 2, 16), nullptr);
    EXPECT_EQ(rowsRepack(4, three, 0, 2, 8), nullptr);
    EXPECT_EQ(rowsRepack(4, three, 3, 0, 8), nullptr);
}

} // namespace
