// GIF reading and writing: the writer's exact bytes, round trips of random pictures (with table
// clears), hand-made 89a, interlaced and local-table files, refused headers and truncated files.
#include "imaging/gif.h"

#include "image_fixture.h"
#include "platform/random15.h"

#include <algorithm>
#include <cstring>

namespace
{

// Passes pictures through real files: encode writes one and returns its bytes, decode stores bytes
// and loads them. Tests that patch an encoded file rely on the writer's layout: 13 bytes of
// signature and screen, a 768-byte table, then at 781 the comma and descriptor (10 bytes), the
// code size at 791 and the first sub-block's length at 792.
class Gif : public ImageFiles
{
protected:
    std::vector<uint8_t> encode(const std::vector<uint8_t>& pixels, int w, int h, const uint8_t* palette)
    {
        std::string p = path("w.gif");
        EXPECT_EQ(gifWrite(p.c_str(), pixels.data(), w, h, palette), 0);
        return read(p);
    }
    // Loads a file image; the pixels (empty on failure) and the result code.
    int32_t decode(const std::vector<uint8_t>& file, std::vector<uint8_t>* pixels, int32_t* w, int32_t* h,
                   std::vector<uint8_t>* palette = nullptr)
    {
        // Both blocks belong to the caller after a load. Starting them at null lets the frees at
        // the end serve success and failure alike. On failure the pixels come back empty but a
        // given palette keeps its old content.
        std::string p = write("r.gif", file);
        uint8_t *px = nullptr, *pal = nullptr;
        int32_t result = gifLoad(p.c_str(), &px, w, h, &pal);
        pixels->clear();
        if (result == 0) {
            pixels->assign(px, px + size_t(*w) * size_t(*h));
            if (palette)
                palette->assign(pal, pal + 768);
        }
        free(px);
        free(pal);
        return result;
    }
    // Three equal bytes for each entry: bytes 600 to 602 are all 200, so entry n is the grey n and
    // a misplaced entry is easy to spot.
    std::vector<uint8_t> grey()
    {
        std::vector<uint8_t> p(768);
        for (int i = 0; i < 768; i++)
            p[i] = uint8_t(i / 3);
        return p;
    }
};

TEST_F(Gif, TwoByTwoZerosByteForByte)
{
    // The products wrap at 256 (byte 52 is 260, stored as 4). The three bytes of an entry differ,
    // so swapped colour channels would show.
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; i++)
        palette[i] = uint8_t(i * 5);
    std::vector<uint8_t> file = encode(std::vector<uint8_t>(4, 0), 2, 2, palette.data());
    std::vector<uint8_t> expected = {'G', 'I', 'F', '8', '7', 'a', 2, 0, 2, 0, 0xF7, 0, 0};
    expected.insert(expected.end(), palette.begin(), palette.end());
    // After the table come 20 bytes: 10 for comma and descriptor, the code size, a sub-block
    // length of 6 with its 6 bytes, the zero that ends the blocks, and the trailer. The whole file
    // is 801 bytes.
    for (uint8_t b : {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 8, 6, 0x00, 0x01, 0x08, 0x04, 0x10, 0x10, 0, 0x3B})
        expected.push_back(b);
    EXPECT_EQ(file, expected);
}

TEST_F(Gif, RandomPicturesReadBackEqual)
{
    // A fixed seed gives the same pictures in each run, so a failure can be repeated.
    random15Seed(39);
    struct Case {
        int w, h, colours;
    } cases[] = {{1, 1, 256},   {2, 3, 2},       {17, 5, 4},
                 {64, 64, 16},  {300, 200, 256}, // noise: the table is cleared again and again
                 {300, 200, 3}, {255, 1, 256},   {1, 300, 7}};
    // The table has 256 entries whatever the number of colours in the picture, so a two-colour
    // case is written with the same palette as a full one.
    std::vector<uint8_t> palette = grey();
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(size_t(c.w) * c.h);
        for (uint8_t& p : pixels)
            p = uint8_t(random15Next() % c.colours);
        std::vector<uint8_t> file = encode(pixels, c.w, c.h, palette.data());
        std::vector<uint8_t> back, backPalette;
        int32_t w = 0, h = 0;
        ASSERT_EQ(decode(file, &back, &w, &h, &backPalette), 0) << c.w << "x" << c.h;
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(back, pixels) << c.w << "x" << c.h;
        EXPECT_EQ(backPalette, palette);
    }
}

// A 3 x 1 GIF89a by hand: a four-entry global table, a graphic-control and a comment extension,
// minimum code size 2 and the codes clear, 0, 1, 2, end (three bits each, the end four).
std::vector<uint8_t> handMade89a()
{
    // RefusedHeaders cuts this file by offset: 13 + 12 + 8 + 7 puts the descriptor at 40 and the
    // code size at 50. A byte added or dropped before them moves the cuts there.
    return {'G',  'I',  'F',  '8',  '9', 'a', 3, 0,   1, 0, 0x81, 0,   0,
            0,    0,    0,    255,  0,   0,   0, 255, 0, 0, 0,    255, // table
            0x21, 0xF9, 4,    1,    0,   0,   0, 0,                    // graphic control
            0x21, 0xFE, 3,    'a',  'b', 'c', 0,                       // comment
            0x2C, 0,    0,    0,    0,   3,   0, 1,   0, 0,            // descriptor
            2,    2,    0x44, 0x54, 0,   0x3B};
}

TEST_F(Gif, HandMade89aWithExtensions)
{
    std::vector<uint8_t> pixels, palette;
    int32_t w, h;
    ASSERT_EQ(decode(handMade89a(), &pixels, &w, &h, &palette), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(std::vector<uint8_t>(palette.begin(), palette.begin() + 12),
              (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
    EXPECT_EQ(palette[12], 0); // entries past the file's table are zero

    // The writer's file with the version 89a and extensions before the image decodes the same.
    std::vector<uint8_t> picture(40 * 30);
    for (size_t i = 0; i < picture.size(); i++)
        picture[i] = uint8_t(i % 11);
    std::vector<uint8_t> file = encode(picture, 40, 30, grey().data());
    // Turns the signature GIF87a into GIF89a, the version that defines extensions.
    file[4] = '9';
    // The last extension has two sub-blocks, of 12 and 2 bytes. The 12 are all zero, so a reader
    // has to go by the lengths: taking a data zero for the end mark would leave it in the middle
    // of the extension.
    const uint8_t extensions[] = {0x21, 0xF9, 4,   0,   0, 0,    0,    0,  0x21, 0xFE, 5,   'h',
                                  'e',  'l',  'l', 'o', 0, 0x21, 0x01, 12, 0,    0,    0,   0,
                                  0,    0,    0,   0,   0, 0,    0,    0,  2,    'x',  'y', 0};
    // Offset 781, between the global table and the comma that starts the descriptor.
    file.insert(file.begin() + 13 + 768, extensions, extensions + sizeof extensions);
    std::vector<uint8_t> back;
    ASSERT_EQ(decode(file, &back, &w, &h), 0);
    EXPECT_EQ(back, picture);
}

TEST_F(Gif, InterlacedRowsComeInStoredOrder)
{
    // Rows stored in interlace order 0, 2, 1, 3 of a 1 x 4 picture whose row r holds r.
    std::vector<uint8_t> file = encode({0, 2, 1, 3}, 1, 4, grey().data());
    // The descriptor's tenth byte holds its flags, and 0x40 marks the rows as interlaced. The
    // pixel data is left as it was.
    file[13 + 768 + 9] |= 0x40;
    std::vector<uint8_t> back;
    int32_t w, h;
    ASSERT_EQ(decode(file, &back, &w, &h), 0);
    // The loader does not put the rows back in display order, which would give 0, 1, 2, 3. A
    // caller that needs that order has to arrange it.
    EXPECT_EQ(back, (std::vector<uint8_t>{0, 2, 1, 3}));
}

TEST_F(Gif, LocalTableOverwritesTheFirstEntries)
{
    std::vector<uint8_t> picture = {0, 1, 2, 3, 3, 2};
    std::vector<uint8_t> file = encode(picture, 3, 2, grey().data());
    size_t descriptor = 13 + 768;
    // 0x80 announces a local table and the low three bits give its size: 1 means 2^(1+1) = 4
    // entries, or 12 bytes.
    file[descriptor + 9] = 0x81; // local table of 4 entries
    const uint8_t local[12] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 10, 20, 30};
    // The table has to follow the descriptor's ten bytes directly, ahead of the code size.
    file.insert(file.begin() + descriptor + 10, local, local + 12);
    std::vector<uint8_t> back, palette;
    int32_t w, h;
    ASSERT_EQ(decode(file, &back, &w, &h, &palette), 0);
    EXPECT_EQ(back, picture);
    EXPECT_EQ(std::vector<uint8_t>(palette.begin(), palette.begin() + 12),
              std::vector<uint8_t>(local, local + 12));
    EXPECT_EQ(palette[12], 4); // entry 4 keeps the global grey
    EXPECT_EQ(palette[767], 255);
}

TEST_F(Gif, RefusedHeaders)
{
    std::vector<uint8_t> good = handMade89a();
    size_t image = 13 + 12 + 8 + 7; // the descriptor's offset
    // The cuts of the good file each stop in another part: 20 bytes end inside the table, which
    // runs to 25; 37 inside the comment extension; 45 halfway through the descriptor; and 50 just
    // before the code size.
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        int32_t header; // gifReadStream's result
    } cases[] = {
        {"not a GIF", {'G', 'I', 'X', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, kGifNotGif},
        {"empty", {}, kGifNotGif},
        {"short screen", {'G', 'I', 'F', '8', '9', 'a', 1, 0}, kGifNoScreen},
        {"short table", std::vector<uint8_t>(good.begin(), good.begin() + 20), kGifNoScreen},
        {"trailer first", {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}, kGifNoImage},
        {"end before any image", std::vector<uint8_t>(good.begin(), good.begin() + image), kGifNoImage},
        {"end inside an extension", std::vector<uint8_t>(good.begin(), good.begin() + image - 3),
         kGifNoImage},
        {"short descriptor", std::vector<uint8_t>(good.begin(), good.begin() + image + 5), kGifNoDescriptor},
        {"no code size", std::vector<uint8_t>(good.begin(), good.begin() + image + 10), kGifBadCodeSize},
    };
    for (const Case& c : cases) {
        std::string p = write("h.gif", c.file);
        FILE* f = fopen(p.c_str(), "rb");
        uint8_t palette[768];
        int32_t w, h;
        // The stream reader tells the exact reason, while gifLoad below reports 2 for all of them.
        EXPECT_EQ(gifReadStream(f, palette, &w, &h, nullptr), c.header) << c.what;
        fclose(f);
        uint8_t *px = nullptr, *pal = nullptr;
        EXPECT_EQ(gifLoad(p.c_str(), &px, &w, &h, &pal), 2) << c.what;
        // Both stay null after a refusal, so the caller has nothing to free.
        EXPECT_EQ(px, nullptr);
        EXPECT_EQ(pal, nullptr);
    }
    for (uint8_t size : {1, 12, 0, 255}) {
        std::vector<uint8_t> file = good;
        // Offset 50, where the good file has 2.
        file[image + 10] = size;
        std::string p = write("c.gif", file);
        FILE* f = fopen(p.c_str(), "rb");
        uint8_t palette[768];
        int32_t w, h;
        EXPECT_EQ(gifReadStream(f, palette, &w, &h, nullptr), kGifBadCodeSize) << int(size);
        fclose(f);
    }
    uint8_t* px = nullptr;
    int32_t w, h;
    // A file that cannot be opened gives 1, as against 2 for one that opens but cannot be used.
    EXPECT_EQ(gifLoad(path("missing.gif").c_str(), &px, &w, &h, nullptr), 1);
}

TEST_F(Gif, EveryTruncationEndsWithTheRestZero)
{
    random15Seed(7);
    std::vector<uint8_t> picture(37 * 29);
    for (uint8_t& p : picture)
        p = uint8_t(1 + random15Next() % 200); // no zero pixels, so the zero tail shows
    std::vector<uint8_t> file = encode(picture, 37, 29, grey().data());
    // 792 bytes, enough to include the code size. A shorter file is refused; from this length on
    // the load succeeds, even with no pixel data at all.
    size_t data = 13 + 768 + 10 + 1;
    for (size_t length = 0; length < file.size(); length++) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + length);
        std::vector<uint8_t> back;
        int32_t w = 0, h = 0;
        int32_t result = decode(cut, &back, &w, &h);
        if (length < data) {
            EXPECT_EQ(result, 2) << length;
            continue;
        }
        ASSERT_EQ(result, 0) << length;
        ASSERT_EQ(back.size(), picture.size());
        // Counts the leading pixels that match. The picture has no zeros, so m stops at the first
        // pixel that was lost, and a wrong value after it fails the check as surely as a stale
        // one.
        size_t m = 0;
        while (m < back.size() && back[m] == picture[m])
            m++;
        for (size_t i = m; i < back.size(); i++) {
            ASSERT_EQ(back[i], 0) << "length " << length << ", pixel " << i;
        }
        // The loop stops one short of the whole file, so this is its longest cut.
        if (length == file.size() - 1) {
            EXPECT_EQ(back, picture); // only the trailer is missing
        }
    }
}

TEST_F(Gif, CodesAcrossManySmallSubBlocks)
{
    // The same data re-cut into sub-blocks of 1 and 2 bytes: a 9- to 12-bit code then spans
    // several sub-blocks, which are read until the code is whole.
    random15Seed(5);
    std::vector<uint8_t> picture(90 * 70);
    for (uint8_t& p : picture)
        p = uint8_t(random15Next() % 256);
    std::vector<uint8_t> file = encode(picture, 90, 70, grey().data());
    size_t start = 13 + 768 + 10 + 1;
    std::vector<uint8_t> data;
    size_t at = start;
    // Joins the sub-blocks into one run of bytes: each length byte is skipped, its data copied,
    // and a length of zero ends the walk.
    while (file[at] != 0) {
        data.insert(data.end(), file.begin() + at + 1, file.begin() + at + 1 + file[at]);
        at += 1 + file[at];
    }
    for (size_t piece : {1, 2}) {
        std::vector<uint8_t> cut(file.begin(), file.begin() + start);
        for (size_t i = 0; i < data.size(); i += piece) {
            // The last piece may be shorter: 5 bytes cut by 2 give lengths 2, 2 and 1. It is never
            // 0, which would end the data early.
            size_t n = std::min(piece, data.size() - i);
            cut.push_back(uint8_t(n));
            cut.insert(cut.end(), data.begin() + i, data.begin() + i + n);
        }
        cut.push_back(0);
        cut.push_back(';');
        std::vector<uint8_t> back;
        int32_t w, h;
        ASSERT_EQ(decode(cut, &back, &w, &h), 0) << piece;
        EXPECT_EQ(back, picture) << piece;
    }
}

TEST_F(Gif, CorruptCodesStillGiveEveryPixel)
{
    random15Seed(11);
    std::vector<uint8_t> file = encode(std::vector<uint8_t>(50 * 50, 5), 50, 50, grey().data());
    size_t data = 13 + 768 + 10 + 1;
    // Damaged data is not an error here: the load must still succeed with 50 * 50 = 2500 pixels.
    // Their values are not checked, as they depend on which bytes were hit.
    for (int round = 0; round < 200; round++) {
        std::vector<uint8_t> bad = file;
        for (int k = 0; k < 4; k++)
            bad[data + 1 + random15Next() % (bad.size() - data - 3)] = uint8_t(random15Next());
        std::vector<uint8_t> back;
        int32_t w, h;
        ASSERT_EQ(decode(bad, &back, &w, &h), 0);
        EXPECT_EQ(back.size(), 2500u);
    }
}

TEST_F(Gif, LoadedImageInfoAndWriterLimits)
{
    std::vector<uint8_t> picture = {1, 2, 3, 4, 5, 6};
    std::string p = path("i.gif");
    ASSERT_EQ(gifWrite(p.c_str(), picture.data(), 3, 2, grey().data()), 0);
    int32_t w = 0, h = 0;
    int64_t length = 0;
    // The result codes match gifLoad's: 1 when the file cannot be opened, 2 when it is not a GIF.
    // The length is that of the file in bytes, not of the pixels.
    EXPECT_EQ(gifGetInfo(p.c_str(), &w, &h, &length), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(length, int64_t(read(p).size()));
    EXPECT_EQ(gifGetInfo(path("none.gif").c_str(), &w, &h, &length), 1);
    EXPECT_EQ(gifGetInfo(write("bad.gif", {'B', 'M'}).c_str(), &w, &h, &length), 2);

    LoadedImage* image = gifLoadImage(p.c_str(), &w, &h);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->flags, kLoadedTagged | kLoadedOwnsBlocks);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->bitsPerPixel, 8);
    EXPECT_EQ(0, memcmp(image->data, picture.data(), 6));
    // Three bytes an entry, so this is the first byte of entry 5.
    EXPECT_EQ(image->palette[3 * 5], 5);
    // The two blocks go first, because their pointers are read from the record.
    free(image->data); // bit 2: the blocks go with the record
    free(image->palette);
    free(image);

    // Sides past the record's 16-bit fields are refused.
    std::vector<uint8_t> wide = read(p);
    // The low byte comes first: 0x9C40 is 40000. That would fit 16 unsigned bits but is more than
    // 32767, the most a signed field holds.
    wide[13 + 768 + 5] = 0x40, wide[13 + 768 + 6] = 0x9C; // width 40000 (after the comma)
    EXPECT_EQ(gifLoadImage(write("wide.gif", wide).c_str(), &w, &h), nullptr);

    // The format stores each side in 16 bits, so 65535 is the largest. The picture has only six
    // bytes, so the refusal must come before pixels are read.
    EXPECT_EQ(gifWrite(path("big.gif").c_str(), picture.data(), 65536, 1, nullptr), kGifWriteHeader);
    EXPECT_EQ(gifWrite(path("big.gif").c_str(), picture.data(), 1, 70000, nullptr), kGifWriteHeader);
    EXPECT_EQ(gifWrite(path("no/such/folder.gif").c_str(), picture.data(), 3, 2, nullptr),
              kGifWriteCannotCreate);
    // Without a palette the table is a grey ramp.
    ASSERT_EQ(gifWrite(p.c_str(), picture.data(), 3, 2, nullptr), 0);
    std::vector<uint8_t> bytes = read(p);
    // Entry 200 of the table, which starts at byte 13, so this is byte 613.
    EXPECT_EQ(bytes[13 + 3 * 200], 200);
}

} // namespace
