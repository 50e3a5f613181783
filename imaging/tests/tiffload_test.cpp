// TIFF files made here with libtiff itself, in every layout the loader accepts (into a bottom-up
// packed DIB with its table) and in layouts it refuses; damaged strip and size tags.
#include "imaging/tiffload.h"

#include "image_fixture.h"
#include "image_writers.h"
#include "imaging/dib.h"

#include <cstring>

namespace
{

// Rewrites the value of a one-value SHORT or LONG tag in the first directory of a little-endian
// classic TIFF file, or the tag number itself when newTag is given.
bool patchTag(std::vector<uint8_t>& file, uint16_t tag, uint32_t value, uint16_t newTag = 0)
{
    // A classic TIFF keeps the offset of its first directory in bytes 4 to 7. The directory is a
    // 2-byte entry count followed by 12-byte entries. The fields need not be aligned, hence
    // memcpy, and they read correctly on a little-endian machine.
    uint32_t ifd;
    memcpy(&ifd, file.data() + 4, 4);
    uint16_t count;
    memcpy(&count, file.data() + ifd, 2);
    for (uint16_t i = 0; i < count; i++) {
        // An entry has its tag at byte 0, field type at 2, value count at 4 and value at 8, so
        // entry 2 starts 26 bytes into the directory.
        uint8_t* e = file.data() + ifd + 2 + 12 * i;
        uint16_t t, type;
        memcpy(&t, e, 2);
        memcpy(&type, e + 2, 2);
        if (t != tag)
            continue;
        // Renumbering hides the tag from the reader without moving any bytes, so the offsets in
        // the file stay valid. The value argument is ignored here.
        if (newTag) {
            memcpy(e, &newTag, 2);
        } else if (type == TIFF_SHORT) {
            // A SHORT fills the first two bytes of the 4-byte value field, so just the low 16 bits
            // are kept: 0x7FFFFFF0 would be stored as 0xFFF0.
            uint16_t v = uint16_t(value);
            memcpy(e + 8, &v, 2);
        } else {
            memcpy(e + 8, &value, 4);
        }
        return true;
    }
    return false;
}

class TiffLoad : public ImageFiles
{
protected:
    void SetUp() override
    {
        ImageFiles::SetUp();
        // Keeps libtiff quiet while fixtures are written. The handler is process-wide, and
        // tiffReadDib replaces it with its own on the first load.
        TIFFSetWarningHandler(nullptr);
    }
    // The loader's DIB of a file image, or empty when refused.
    std::vector<uint8_t> load(const std::vector<uint8_t>& bytes)
    {
        std::string p = write("load.tif", bytes);
        FILE* f = fopen(p.c_str(), "rb");
        size_t size = 0;
        uint8_t* dib = tiffReadDib(f, &size);
        // The loader works on a duplicate descriptor, so the stream is still open here and has to
        // be closed by its owner.
        fclose(f);
        std::vector<uint8_t> out;
        if (dib) {
            out.assign(dib, dib + size);
            // Every accepted picture passes through this structural check, so the tests themselves
            // need to compare just the contents.
            EXPECT_EQ(dibCheckPacked(dib, size), kDibPackedOk);
        } else {
            EXPECT_EQ(size, 0u);
        }
        // The block was malloc'd for the caller; out holds a copy, and free accepts the null of a
        // refused file.
        free(dib);
        return out;
    }
    // Tests call rowsFor again with the same fixture to get their expected pixels, so it must give
    // the same rows for equal settings.
    std::vector<uint8_t> make(const TiffFixture& s)
    {
        std::string p = path("made.tif");
        EXPECT_TRUE(writeTiff(p, s, rowsFor(s)));
        return read(p);
    }
};

DibInfoHeader headerOf(const std::vector<uint8_t>& dib)
{
    // Needs at least a whole header in the vector, so callers first assert that the load was not
    // empty.
    DibInfoHeader h;
    memcpy(&h, dib.data(), sizeof h);
    return h;
}

// Entry i of the DIB's colour table as red, green, blue.
std::vector<int> tableEntry(const std::vector<uint8_t>& dib, int i)
{
    // The table follows the 40-byte header, with four bytes per entry stored blue, green, red,
    // unused.
    const uint8_t* e = dib.data() + 40 + 4 * i;
    return {e[2], e[1], e[0]};
}

TEST_F(TiffLoad, AcceptedLayoutsGiveBottomUpDibs)
{
    // The pictures are 5 by 4 pixels. Three rows per strip leaves a short last strip of one row,
    // and 1000 goes past the picture's length.
    struct Case {
        uint16_t samples, bits, photometric;
        uint32_t rowsPerStrip;
        uint16_t compression;
        int32_t dibBits;
    } cases[] = {
        {1, 1, PHOTOMETRIC_MINISWHITE, 0, COMPRESSION_NONE, 1},
        {1, 1, PHOTOMETRIC_MINISBLACK, 1, COMPRESSION_PACKBITS, 1},
        {1, 4, PHOTOMETRIC_MINISBLACK, 3, COMPRESSION_NONE, 4},
        {1, 4, PHOTOMETRIC_MINISWHITE, 0, COMPRESSION_LZW, 4},
        {1, 8, PHOTOMETRIC_MINISBLACK, 4, COMPRESSION_NONE, 8},
        {1, 8, PHOTOMETRIC_MINISWHITE, 1000, COMPRESSION_NONE, 8},
        {3, 8, PHOTOMETRIC_RGB, 1, COMPRESSION_NONE, 24},
        {3, 8, PHOTOMETRIC_RGB, 0, COMPRESSION_LZW, 24},
    };
    for (const Case& c : cases) {
        TiffFixture s;
        s.samples = c.samples, s.bits = c.bits, s.photometric = c.photometric;
        s.rowsPerStrip = c.rowsPerStrip, s.compression = c.compression;
        auto rows = rowsFor(s);
        std::vector<uint8_t> dib = load(make(s));
        ASSERT_FALSE(dib.empty()) << c.bits << " bits, " << c.samples << " samples";
        DibInfoHeader h = headerOf(dib);
        // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 4 bytes at 1 or 4 bits, 8 at
        // 8 bits and 16 at 24 bits.
        int64_t row = dibRowBytes(5, c.dibBits);
        EXPECT_EQ(uint32_t(h.size), 40u);
        EXPECT_EQ(int32_t(h.width), 5);
        EXPECT_EQ(int32_t(h.height), 4);
        EXPECT_EQ(int(h.planes), 1);
        EXPECT_EQ(int(h.bitCount), c.dibBits);
        EXPECT_EQ(uint32_t(h.compression), 0u);
        EXPECT_EQ(int64_t(h.sizeImage), row * 4);
        EXPECT_EQ(int32_t(h.xPelsPerMeter), 2834);
        EXPECT_EQ(int32_t(h.yPelsPerMeter), 2834);
        EXPECT_EQ(uint32_t(h.clrUsed), 0u);
        int entries = c.dibBits <= 8 ? 1 << c.dibBits : 0;
        // With clrUsed at 0 an indexed DIB has a full table, so the 8-bit case is 40 + 1024 + 32 =
        // 1096 bytes and the 24-bit case 40 + 64 = 104.
        ASSERT_EQ(dib.size(), 40 + 4 * entries + row * 4);
        for (int i = 0; i < entries; i++) {
            // At 4 bits the step is 17, giving 0, 17, 34 up to 255; when white is zero, entry 1
            // becomes 238 instead of 17.
            int grey = i * 255 / (entries - 1);
            if (c.photometric == PHOTOMETRIC_MINISWHITE)
                grey = 255 - grey;
            EXPECT_EQ(tableEntry(dib, i), (std::vector<int>{grey, grey, grey})) << c.bits << " entry " << i;
        }
        const uint8_t* bits = dib.data() + 40 + 4 * entries;
        for (int r = 0; r < 4; r++) {
            const uint8_t* stored = bits + (3 - r) * row; // the first TIFF row is the top
            // Indexed samples are expected unchanged even when white is zero, since the inversion
            // is done in the colour table alone.
            std::vector<uint8_t> expected = rows[r];
            if (c.dibBits == 24)
                for (size_t x = 0; x < expected.size(); x += 3)
                    std::swap(expected[x], expected[x + 2]);
            // The comparison stops at the picture's own bytes, so row padding is not looked at.
            EXPECT_EQ(std::vector<uint8_t>(stored, stored + expected.size()), expected)
                << c.bits << " row " << r;
        }
    }
}

TEST_F(TiffLoad, PaletteMapsOfEightAndSixteenBits)
{
    for (bool wide : {false, true})
        for (uint16_t bits : {4, 8}) {
            TiffFixture s;
            s.bits = bits, s.photometric = PHOTOMETRIC_PALETTE;
            int n = 1 << bits;
            for (int i = 0; i < n; i++) {
                // 65535 checks the top of the range and 32768 the rounding down: 32768 * 255 /
                // 65535 is 127. The narrow maps stay below 256, which is what marks them as 8-bit.
                s.red.push_back(uint16_t(wide ? (i == 1 ? 65535 : 32768) : i));
                // 257 * 255 is 65535, so a wide green of 257 * i scales back to exactly i.
                s.green.push_back(uint16_t(wide ? 257 * i : 255 - i));
                s.blue.push_back(uint16_t(wide ? 0 : 7));
            }
            std::vector<uint8_t> dib = load(make(s));
            ASSERT_FALSE(dib.empty());
            for (int i = 0; i < n; i++) {
                std::vector<int> expected =
                    wide ? std::vector<int>{i == 1 ? 255 : 127, (257 * i * 255) / 65535, 0}
                         : std::vector<int>{i, 255 - i, 7};
                EXPECT_EQ(tableEntry(dib, i), expected) << (wide ? "16" : "8") << "-bit map, entry " << i;
            }
        }
    const uint16_t low[3] = {1, 2, 255}, high[3] = {0, 256, 0};
    // 255 is the largest value still taken as 8-bit. The 256 in the second entry of one map is
    // enough for 16, unless the count stops before it.
    EXPECT_EQ(tiffColormapBits(3, low, low, low), 8);
    EXPECT_EQ(tiffColormapBits(3, low, high, low), 16);
    EXPECT_EQ(tiffColormapBits(1, low, high, low), 8);
}

TEST_F(TiffLoad, RefusedLayoutsGiveNothing)
{
    struct Case {
        const char* what;
        uint16_t samples, bits, photometric, planar;
        bool tiled;
    } cases[] = {
        {"four samples", 4, 8, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, false},
        {"one 16-bit sample", 1, 16, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, false},
        {"two-bit samples", 1, 2, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, false},
        {"two samples", 2, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, false},
        {"three 16-bit samples", 3, 16, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, false},
        {"three 4-bit samples", 3, 4, PHOTOMETRIC_RGB, PLANARCONFIG_CONTIG, false},
        {"separate planes", 3, 8, PHOTOMETRIC_RGB, PLANARCONFIG_SEPARATE, false},
        {"tiles", 1, 8, PHOTOMETRIC_MINISBLACK, PLANARCONFIG_CONTIG, true},
    };
    for (const Case& c : cases) {
        TiffFixture s;
        s.samples = c.samples, s.bits = c.bits, s.photometric = c.photometric, s.planar = c.planar;
        s.tiled = c.tiled;
        std::vector<uint8_t> file = make(s);
        // An empty file would be refused too, so a failed write has to be caught here or the case
        // would pass for the wrong reason.
        ASSERT_FALSE(file.empty()) << c.what;
        EXPECT_TRUE(load(file).empty()) << c.what;
    }
    EXPECT_TRUE(load({}).empty());
    // A valid little-endian signature pointing to a directory at offset 8 that has no entries.
    EXPECT_TRUE(load({'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0}).empty());
    EXPECT_EQ(tiffReadDib(nullptr, nullptr), nullptr);
}

TEST_F(TiffLoad, DamagedSizeAndStripTags)
{
    TiffFixture s;
    s.rowsPerStrip = 4; // one strip
    std::vector<uint8_t> good = make(s);
    auto rows = rowsFor(s);
    // Rows per strip absent or past the length: one strip (a value of 0 libtiff refuses itself).
    std::vector<uint8_t> noRows = good;
    ASSERT_TRUE(patchTag(noRows, TIFFTAG_ROWSPERSTRIP, 0));
    EXPECT_TRUE(load(noRows).empty());
    for (int variant = 1; variant < 3; variant++) {
        std::vector<uint8_t> file = good;
        // Variant 1 renames the tag to 65000, leaving the file without a rows-per-strip tag;
        // variant 2 claims 900 rows for a picture of 4.
        ASSERT_TRUE(variant == 1 ? patchTag(file, TIFFTAG_ROWSPERSTRIP, 0, 65000)
                                 : patchTag(file, TIFFTAG_ROWSPERSTRIP, 900));
        std::vector<uint8_t> dib = load(file);
        ASSERT_FALSE(dib.empty()) << variant;
        // The top row is stored last: after the header and 256 table entries come three 8-byte
        // rows, so it starts at byte 1088.
        const uint8_t* top = dib.data() + 40 + 1024 + 3 * 8;
        EXPECT_EQ(std::vector<uint8_t>(top, top + 5), rows[0]) << variant;
    }
    std::vector<uint8_t> zero = good;
    ASSERT_TRUE(patchTag(zero, TIFFTAG_IMAGEWIDTH, 0));
    EXPECT_TRUE(load(zero).empty());
    // Starts again from the good file, so that the length is the only damaged tag.
    zero = good;
    ASSERT_TRUE(patchTag(zero, TIFFTAG_IMAGELENGTH, 0));
    EXPECT_TRUE(load(zero).empty());
    std::vector<uint8_t> huge = good;
    // The width now asks for far more data than the file stores, whether the tag holds the full
    // value or its low 16 bits. No partly filled picture may come back.
    ASSERT_TRUE(patchTag(huge, TIFFTAG_IMAGEWIDTH, 0x7FFFFFF0));
    EXPECT_TRUE(load(huge).empty());
}

} // namespace
