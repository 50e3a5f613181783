// The home-machine formats: Brother PEC and PES, Janome SEW and Viking Husqvarna HUS. Byte
// fixtures of the writers and readers, the description blocks and headers, colours beyond the
// pictures' room, and damaged files.
#include "machine/mcodec.h"
#include "machine/mcodecpec.h"
#include "machine/mcodecsew.h"
#include "machine/mfunc.h"
#include "machine/mhuspack.h"
#include "machine_format_fixture.h"
#include "machine_hus_second_reader.h"
#include "machine_test_util.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Clamps the end to the buffer and gives an empty result when from is not before to, so a file
// that came out too short shows up as an unequal hex dump instead of a read outside the vector.
Bytes slice(const Bytes& b, size_t from, size_t to)
{
    to = to < b.size() ? to : b.size();
    return from < to ? Bytes(b.begin() + (long)from, b.begin() + (long)to) : Bytes();
}

// The low byte comes first and the result is 0 to 65535, so a signed field has to be cast to
// int16_t, as HusHead does. Neither this nor le24 and le32 checks the size: the buffer must reach
// past the last byte read.
int le16(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8;
}

long le24(const Bytes& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | (long)b[at + 2] << 16;
}

long le32(const Bytes& b, size_t at)
{
    // Each byte is widened to uint32_t before the shift, because a top byte of 0x80 or more moved
    // up by 24 would not fit a signed int.
    return (long)((uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 |
                  (uint32_t)b[at + 3] << 24);
}

// The stitch data of a PEC file: from offset 536 for the block's length less 16.
Bytes pecData(const Bytes& file)
{
    if (file.size() < 536)
        return {};
    // The three-byte length sits at 514 within the block, which itself starts after the 8-byte
    // mark. It counts 16 more than the data: for the data 05 03 FF it holds 19, and the slice runs
    // from 536 to 539.
    return slice(file, 536, 536 + (size_t)le24(file, 8 + 514) - 16);
}

// A description block with "LA:" and the colour indexes (count byte = indexes - 1).
Bytes pecBlock(const Bytes& indexes, long dataLength = 0, uint8_t verticalOffset = ' ')
{
    // The block is 528 bytes long, so behind the 8-byte mark of a PEC file the stitch data starts
    // at 536. Bytes that are not set below stay blanks.
    Bytes block(528, ' ');
    memcpy(block.data(), "LA:", 3);
    // A blank here reads as no vertical offset: the first section in PesReaderTakesThePecSections
    // keeps the default and starts in place, while a value of 1 puts its section 360 down.
    block[36] = verticalOffset;
    // The list must hold 1 to 256 indexes. 256 of them give 255, the most the byte can hold, and
    // an empty list would wrap round to the same 255.
    block[48] = (uint8_t)(indexes.size() - 1);
    for (size_t i = 0; i < indexes.size(); i++)
        block[49 + i] = indexes[i];
    long length = dataLength + 16;
    block[514] = (uint8_t)length;
    block[515] = (uint8_t)(length >> 8);
    block[516] = (uint8_t)(length >> 16);
    return block;
}

// A PEC file of one block and the data, followed by the pictures of the design and of each
// colour.
Bytes pecFile(const Bytes& data, const Bytes& indexes = {0})
{
    Bytes file = {'#', 'P', 'E', 'C', '0', '0', '0', '1'};
    Bytes block = pecBlock(indexes, (long)data.size());
    file.insert(file.end(), block.begin(), block.end());
    file.insert(file.end(), data.begin(), data.end());
    // 48 x 38 dots at one bit each make 228 bytes, and there is one picture more than there are
    // colours. The zeros also keep short data readable: the decoder wants five bytes, so the three
    // bytes 05 03 FF depend on what follows them.
    file.insert(file.end(), (indexes.size() + 1) * 228, 0);
    return file;
}

// The 48 x 38 picture holding only the frame.
Bytes framePicture()
{
    Bytes p(228, 0);
    // Dots are numbered row by row, 48 to a row, and fill each byte from its lowest bit. Row 1,
    // column 4 is dot 52, which is bit 4 of byte 6.
    auto set = [&](int row, int col) { p[(48 * row + col) / 8] |= (uint8_t)(1 << ((48 * row + col) % 8)); };
    // The frame is symmetric: its paired rows add up to 37 and its paired columns to 47. The
    // horizontal edges stop at columns 4 and 43, and the single dots at columns 3 and 44 round off
    // the corners.
    for (int col = 4; col <= 43; col++) {
        set(1, col);
        set(36, col);
    }
    for (int col : {3, 44}) {
        set(2, col);
        set(35, col);
    }
    for (int row = 3; row <= 34; row++) {
        set(row, 1);
        set(row, 46);
    }
    return p;
}

// A stream of stitches in `colours` colours.
Stream coloured(int colours)
{
    Stream s;
    // The changes stand between colours, so n colours give n - 1 of them. Counting the change or
    // the end that closes it, every colour has three records, which is the number
    // SewHeaderDescribesTheFirstColours expects in the header.
    for (int c = 0; c < colours; c++) {
        if (c > 0)
            s.push_back({MF_NEEDLE_CHG, 0, 0});
        // The steps vary with the colour but stay between 2 and 7 units in size, far below the
        // length at which a format splits a step, so one record here gives one record in the file.
        s.push_back({MF_HIT, (int16_t)(3 + c % 5), 2});
        s.push_back({MF_HIT, -2, (int16_t)(1 + c % 3)});
    }
    s.push_back({MF_TAPE_END, 0, 0});
    return s;
}

} // namespace

// Adds jobs whose start lies where the format's own start jump comes out empty. A test can then
// list the bytes of its own records and need not work out a lead-in first.
class MachineHomeFormats : public MachineFormats
{
protected:
    // A job whose start jump is empty for PEC and PES (start at the top left corner of the
    // extents) and for SEW (start at its fixed point) and HUS (start at the centre).
    MachineJob placedJob(int type)
    {
        MachineJob job = newJob(path("d"));
        job.width = 800;
        job.height = 800;
        if (type == MCODEC_SEW) {
            // The hoop is 800 x 800, so its centre is 400, 400. The SEW point lies kSewPointX left
            // of the centre and kSewPointY above it; a start anywhere else more than 3 units off
            // brings a jump into the file.
            job.startX = 400 - kSewPointX;
            job.startY = 400 - kSewPointY;
        } else if (type == MCODEC_HUS) {
            job.startX = 400;
            job.startY = 400;
        }
        return job;
    }

    // A job of the extents whose start is their top left corner.
    MachineJob extentsJob(int type, int left, int right, int top, int bottom)
    {
        MachineJob job = placedJob(type);
        job.extentLeft = left;
        job.extentRight = right;
        job.extentTop = top;
        job.extentBottom = bottom;
        job.startX = left;
        // Replaces the start that placedJob chose. PEC and PES measure their start jump from this
        // corner, so it stays 90 00 90 00 whatever the extents are.
        job.startY = top;
        return job;
    }

    Bytes writePlaced(int type, const Stream& records)
    {
        // A new job for each call keeps colours or a start changed by an earlier write out of this
        // one. It lives just for the call, so a test that needs the job afterwards calls write
        // itself.
        MachineJob job = placedJob(type);
        return write(type, records, &job);
    }
};

// ---- PEC ----

TEST_F(MachineHomeFormats, PecStitchDataMatchesTheLayout)
{
    // A short step is one byte of seven bits in two's complement, a long one two bytes with 0x80
    // set and twelve bits of value; 0x10 marks a jump and 0x20 a trim. Y is negated: -3 is written
    // as 03, and 64 becomes -64, which is FC0 in twelve bits and so 8F C0. -64 is already written
    // long. The byte after FE B0 goes 02, 01, 02, starting with 02.
    struct Case {
        const char* what;
        Stream records;
        Bytes data; // after the start jump 90 00 90 00
    } cases[] = {
        {"short stitch", {{1, 5, -3}}, {0x05, 0x03, 0xFF}},
        {"long x, short y", {{1, 100, 0}}, {0x80, 0x64, 0x00, 0xFF}},
        {"jump", {{2, 5, -3}}, {0x90, 0x05, 0x90, 0x03, 0xFF}},
        {"both long", {{1, -64, 64}}, {0x8F, 0xC0, 0x8F, 0xC0, 0xFF}},
        {"colour changes alternate",
         {{5, 0, 0}, {5, 0, 0}, {5, 0, 0}},
         {0xFE, 0xB0, 0x02, 0xFE, 0xB0, 0x01, 0xFE, 0xB0, 0x02, 0xFF}},
        {"end", {{30, 0, 0}}, {0xFF}},
        {"end with a move", {{30, 2, 0}}, {0x02, 0x00, 0xFF}},
        {"records after the end", {{30, 0, 0}, {1, 1, 1}}, {0xFF}},
        {"trim", {{3, 0, 0}}, {0xB0, 0x00, 0xB0, 0x00, 0xFF}},
        {"trim with a move", {{3, 6, 2}}, {0x90, 0x06, 0x9F, 0xFE, 0xB0, 0x00, 0xB0, 0x00, 0xFF}},
        {"needle up is a jump", {{31, 4, 5}}, {0x90, 0x04, 0x9F, 0xFB, 0xFF}},
        {"colour change with a move", {{5, 3, 0}}, {0x90, 0x03, 0x90, 0x00, 0xFE, 0xB0, 0x02, 0xFF}},
        {"stop is a stitch", {{4, 0, 0}}, {0x00, 0x00, 0xFF}},
        {"a step beyond 12 bits", {{1, 3000, 0}}, {0x93, 0xB9, 0x90, 0x00, 0x87, 0xFF, 0x00, 0xFF}},
        {"the largest step", {{1, -2047, 2047}}, {0x88, 0x01, 0x88, 0x01, 0xFF}},
    };
    for (const Case& c : cases) {
        // A step that twelve bits cannot hold is split into a jump and a stitch: 3000 becomes a
        // jump of 953 (3B9) and a stitch of 2047 (7FF). 2047 in either direction still goes out in
        // one piece. A trim with a move puts the jump first and then the trim in place.
        Bytes data = pecData(writePlaced(MCODEC_PEC, c.records));
        EXPECT_EQ(hex(slice(data, 0, 4)), "90 00 90 00 ") << c.what;
        // Compared up to the last byte of the data, so the closing FF is checked as well: it is
        // there even when the records hold no end, and it appears once when records follow the
        // end.
        EXPECT_EQ(hex(slice(data, 4, data.size())), hex(c.data)) << c.what;
    }
}

// The writer leads in from the corner of the extents to the job's start. The two axes are split
// together so that the path stays close to a straight line: with 200 across and 50 down, the first
// step of 127 takes 127 * 50 / 200 = 31.75, cut to 31, and the second takes what is left, 73 and
// 19.
TEST_F(MachineHomeFormats, PecStartJumpFromTheTopLeftCorner)
{
    struct Case {
        int startX, startY;
        Bytes jumps;
    } cases[] = {
        {0, 0, {0x90, 0x00, 0x90, 0x00}},
        {2, 1, {0x90, 0x02, 0x90, 0x01}},
        // a = 200, b = -50: steps (127, -31) and (73, -19), y written downward.
        {200, 50, {0x90, 0x7F, 0x90, 0x1F, 0x90, 0x49, 0x90, 0x13}},
    };
    for (const Case& c : cases) {
        MachineJob job = placedJob(MCODEC_PEC);
        job.startX = c.startX;
        job.startY = c.startY;
        Bytes data = pecData(write(MCODEC_PEC, {{30, 0, 0}}, &job));
        // The one record is an end without a move, so the data is the lead-in and the FF and
        // nothing else.
        EXPECT_EQ(hex(data), hex(c.jumps) + "FF ") << c.startX << "," << c.startY;
    }
}

TEST_F(MachineHomeFormats, PecBlockAndPictures)
{
    MachineJob job = extentsJob(MCODEC_PEC, -100, 300, -50, 150);
    job.colorCount = 2;
    job.colors[0] = 0x940818; // thread 1
    job.colors[1] = 0xDEDFDE; // the last palette entry, no thread: thread 45 (EFCFFF) is nearest
    Bytes file = write(MCODEC_PEC, {{1, 10, -10}, {5, 0, 0}, {1, 10, 10}, {30, 0, 0}}, &job);
    ASSERT_GT(file.size(), 536u);
    EXPECT_EQ(std::string((const char*)file.data(), 8), "#PEC0001");
    Bytes block = slice(file, 8, 536);
    // The name takes 16 bytes after the LA: and is padded with blanks, and the carriage return
    // stands at byte 19. The d is the last part of the path that placedJob gives the job.
    EXPECT_EQ(std::string((const char*)block.data(), 20), "LA:d               \r");
    // The last of these bytes is offset 48, the count byte: two colours are stored as 1.
    EXPECT_EQ(hex(slice(block, 20, 49)),
              hex(Bytes{' ',  ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0xFF, 0x00, 0x06,
                        0x26, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',  0x01}));
    EXPECT_EQ(block[49], 1);
    EXPECT_EQ(block[50], 45);
    // The indexes end at byte 50, and the 461 places after them up to 512 must stay blank rather
    // than zero, since 0 is itself an index the reader accepts.
    EXPECT_EQ(hex(slice(block, 51, 512)), hex(Bytes(461, ' ')));
    // The length runs as if counted from byte 512 of the block: the 16 bytes from there to the
    // block's end, and then the data.
    long dataLength = le24(block, 514) - 16;
    EXPECT_EQ(hex(slice(block, 512, 514)), "00 00 ");
    EXPECT_EQ(hex(slice(block, 517, 528)), "31 FF F0 90 01 C8 00 E0 01 B0 01 ") << "width 400, height 200";
    // The data: the start jump, the records and the end byte; then three pictures.
    EXPECT_EQ(dataLength, 4 + 2 + 3 + 2 + 1);
    ASSERT_EQ(file.size(), 536 + (size_t)dataLength + 3 * 228);
    Bytes frame = framePicture();
    size_t pictures = 536 + (size_t)dataLength;
    for (int p = 0; p < 3; p++) {
        Bytes picture = slice(file, pictures + 228 * p, pictures + 228 * (p + 1));
        // The stitches add dots of their own, so the picture is masked with the frame before
        // comparing. The check after the loop then asks for at least one dot that is not part of
        // the frame.
        for (size_t i = 0; i < 228; i++)
            ASSERT_EQ(picture[i] & frame[i], frame[i]) << "every picture holds the frame";
        EXPECT_NE(hex(picture), hex(frame)) << "picture " << p << " holds a stitch";
    }
}

TEST_F(MachineHomeFormats, PecColoursBeyondThePictures)
{
    // Colours past the 33rd picture get the frame alone; the count byte holds 256 colours.
    for (int colours : {33, 40, 256}) {
        MachineJob job = placedJob(MCODEC_PEC);
        job.colorCount = colours < 256 ? colours : 256;
        Bytes file = write(MCODEC_PEC, coloured(colours), &job);
        ASSERT_GT(file.size(), 536u) << colours;
        // 256 colours give 255 here, and the file must then hold 257 pictures: one of the design
        // and one for each colour.
        EXPECT_EQ(file[8 + 48], colours - 1);
        size_t pictures = 536 + (size_t)le24(file, 8 + 514) - 16;
        ASSERT_EQ(file.size(), pictures + 228 * (size_t)(colours + 1)) << colours;
        // Picture 0 shows the whole design and picture p the colour p. With 33 colours this looks
        // at the last picture alone, with 256 colours at the last 224.
        for (int p = 33; p <= colours; p++)
            ASSERT_EQ(hex(slice(file, pictures + 228 * p, pictures + 228 * (p + 1))), hex(framePicture()));
        // Reading into the same job replaces its colour count, so the check below is on what the
        // file says and not on what was set before the write.
        Stream back = read(MCODEC_PEC, file, &job);
        int changes = 0;
        for (const MachineStitch& r : back)
            changes += r.code == MF_NEEDLE_CHG;
        EXPECT_EQ(changes, colours - 1);
        EXPECT_EQ(job.colorCount, colours);
    }
    // A 257th colour does not fit the count byte: the writer refuses the design, saying why.
    MachineJob job = placedJob(MCODEC_PEC);
    // The count of 257 comes from the stream's 256 colour changes; the job's colorCount is not set
    // here. PES gives the same reason because it carries a PEC section with the same count byte.
    EXPECT_TRUE(write(MCODEC_PEC, coloured(257), &job, kPecTooManyColours).empty());
    EXPECT_TRUE(write(MCODEC_PES, coloured(257), &job, kPecTooManyColours).empty());
}

TEST_F(MachineHomeFormats, PecPictureCellsOfEveryDesignSize)
{
    // Extents that give no picture width or a negative one still divide by at least 1.
    for (int width : {-79, -60, -40, -1, 0, 1, 39, 40, 5000}) {
        MachineJob job = placedJob(MCODEC_PEC);
        // Right and bottom get opposite signs, so a width that is negative here goes with a
        // positive bottom, and the other way round.
        job.extentRight = width;
        job.extentBottom = -width;
        // The stitches go to (-50, 50) and then to (50, -50), outside the smaller extents, so
        // drawing has to cope with points beyond them too. The test asks just that a file comes
        // out; a division by zero would stop the run.
        Bytes file = write(MCODEC_PEC, {{1, -50, 50}, {1, 100, -100}, {30, 0, 0}}, &job);
        EXPECT_FALSE(file.empty()) << width;
    }
}

TEST_F(MachineHomeFormats, PecReadRecordsMatchTheLayout)
{
    // The reader puts a jump in place before data that starts with a stitch or a jump, but not
    // before a trim or a colour change. FF gives no record of its own; 32 closes the stream. B0 06
    // carries the trim and the jump bit at once, so it yields a trim and then the jump, and
    // without a move the trim alone.
    struct Case {
        const char* what;
        Bytes data;
        const char* stream;
    } cases[] = {
        {"stitch and end", {0x05, 0x03, 0xFF}, "{2, 0, 0} {1, 5, -3} {32, 0, 0} "},
        {"long x", {0x80, 0x64, 0x00, 0xFF}, "{2, 0, 0} {1, 100, 0} {32, 0, 0} "},
        {"long y", {0x05, 0x8F, 0xC0, 0xFF}, "{2, 0, 0} {1, 5, 64} {32, 0, 0} "},
        {"jump", {0x90, 0x05, 0x90, 0x03, 0xFF}, "{2, 0, 0} {2, 5, -3} {32, 0, 0} "},
        {"trim then its jump", {0xB0, 0x06, 0x9F, 0xFE, 0xFF}, "{3, 0, 0} {2, 6, 2} {32, 0, 0} "},
        {"trim in place", {0xB0, 0x00, 0xB0, 0x00, 0xFF}, "{3, 0, 0} {32, 0, 0} "},
        {"trim bit alone", {0xA0, 0x01, 0x00, 0xFF}, "{3, 0, 0} {2, 1, 0} {32, 0, 0} "},
        {"colour changes", {0xFE, 0xB0, 0x02, 0xFE, 0xB0, 0x01, 0xFF}, "{5, 0, 0} {5, 0, 0} {32, 0, 0} "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(streamText(read(MCODEC_PEC, pecFile(c.data))), c.stream) << c.what;

    // Decoding needs five bytes: data that the pictures do not follow ends there, cut short.
    Bytes cut = pecFile({0x05, 0x03, 0x05, 0x03});
    // Leaves the mark, the whole block and four data bytes. That is one byte short of what
    // decoding needs, so not even the two complete stitches are returned.
    cut.resize(536 + 4);
    EXPECT_EQ(streamText(read(MCODEC_PEC, cut, nullptr, kMcodecReadCut)), "{32, 0, 0} ");
    // A block that is not there whole is no PEC file.
    Bytes shortBlock = pecFile({0xFF});
    // One byte less than the 528 of a block is enough to refuse the file, unlike missing stitch
    // data, which still gives a stream.
    shortBlock.resize(8 + 527);
    EXPECT_TRUE(read(MCODEC_PEC, shortBlock, nullptr, -1).empty());
}

TEST_F(MachineHomeFormats, PecColourIndexesAreUnsigned)
{
    MachineJob job;
    read(MCODEC_PEC, pecFile({0xFF}, {0x90, 5, 65, 0}), &job);
    ASSERT_EQ(job.colorCount, 4);
    // Read as a signed char, 0x90 would be -112 and would look up a colour in front of the
    // palette. An index without a palette entry gets the value 0x80000000 and still counts as a
    // colour.
    EXPECT_EQ(job.colors[0], 0x80000000u) << "index 144 is past the palette";
    EXPECT_EQ(job.colors[1], mcolorFromPalette(MCODEC_PEC, 5));
    EXPECT_EQ(job.colors[2], mcolorFromPalette(MCODEC_PEC, 65));
    EXPECT_EQ(job.colors[3], mcolorFromPalette(MCODEC_PEC, 0));
    EXPECT_EQ(job.colorMode, 2);
    // The PEC read leaves the start at -1 instead of giving a position in the hoop.
    EXPECT_EQ(job.startX, -1);
    EXPECT_EQ(job.colorIndex[3], 3);
    Bytes all(256);
    for (int i = 0; i < 256; i++)
        all[(size_t)i] = (uint8_t)i;
    // The 256 indexes fill bytes 49 to 304 of the block and the count byte holds 255. One has to
    // be added in a type wider than a byte, or the count would come out as 0.
    read(MCODEC_PEC, pecFile({0xFF}, all), &job);
    EXPECT_EQ(job.colorCount, 256);
    EXPECT_EQ(job.colors[200], 0x80000000u);
    EXPECT_EQ(job.colors[64], mcolorFromPalette(MCODEC_PEC, 64));
}

// Reading and writing differ on purpose here: index 0 and index 65 are looked up when a file is
// read, but the search for the nearest thread does not return them, so the writer picks a
// neighbour.
TEST_F(MachineHomeFormats, BrotherColoursAreThreadsOneToSixtyFour)
{
    // The palette's first and last entries are no Brother threads.
    EXPECT_NE(mcolorNearest(MCODEC_PEC, mcolorFromPalette(MCODEC_PEC, 0)), 0);
    EXPECT_NE(mcolorNearest(MCODEC_PEC, mcolorFromPalette(MCODEC_PEC, 65)), 65);
    for (int i = 1; i <= 64; i++) {
        uint32_t c = mcolorFromPalette(MCODEC_PEC, i);
        int nearest = mcolorNearest(MCODEC_PEC, c);
        // The colours are compared and not the numbers, so two threads of equal colour would both
        // pass whichever of them the search returns.
        EXPECT_EQ(mcolorFromPalette(MCODEC_PEC, nearest), c) << i;
    }
}

// ---- PES ----

TEST_F(MachineHomeFormats, PesBlocksOfAJumpAndTwoStitches)
{
    // The extents are 40 wide and 25 high, which are the two sizes in the object's bytes below.
    // The start is their corner, so the points in the blocks are counted from there.
    MachineJob job = extentsJob(MCODEC_PES, -10, 30, -20, 5);
    job.colors[0] = 0x940818; // thread 1
    Bytes file = write(MCODEC_PES, {{2, 10, 0}, {1, 5, 5}, {1, 5, -5}, {30, 0, 0}}, &job);
    ASSERT_GT(file.size(), 144u);
    // After the mark comes the offset of the PEC section, 0x90 or 144, which is where the LA: is
    // looked for at the end of this test.
    EXPECT_EQ(hex(slice(file, 0, 18)), "23 50 45 53 30 30 30 31 90 00 00 00 00 00 01 00 01 00 ");
    // The 7 in front of the name is its length. The same six bytes stand before the second name,
    // CSewSeg, which is also seven letters long.
    Bytes object = {0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00, 'C', 'E', 'm', 'b', 'O', 'n', 'e'};
    object.insert(object.end(), 16, 0);
    // Read as 32-bit floats with the low byte first, these are 1, 0, 0, 1, 1000 and 1000.
    for (const char* f : {"0000803F", "00000000", "00000000", "0000803F", "00007A44", "00007A44"}) {
        for (int i = 0; i < 4; i++)
            object.push_back((uint8_t)std::stoi(std::string(f + 2 * i, 2), nullptr, 16));
    }
    // 40 and 25 are the width and height of the extents. The 02 00 is the number of blocks, at
    // file offset 18 + 71, where PesBlockBookkeeping reads it: here one block for the jump and one
    // for the stitches.
    Bytes tail = {0x01, 0x00, 0,    0,    0,    0,    40,   0x00, 25,   0x00, 0,   0,   0,   0,   0,   0,  0,
                  0,    0x02, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00, 'C',  'S', 'e', 'w', 'S', 'e', 'g'};
    object.insert(object.end(), tail.begin(), tail.end());
    EXPECT_EQ(hex(slice(file, 18, 104)), hex(object));
    // The first block is kind 1, thread 1 and one point, (10, 0). After the separator 03 80 comes
    // kind 0, thread 1 and three points: (10, 0) again, then (15, -5) and (20, 0), with y turned
    // downward. The colour table follows with one colour, whose first block is 0 and whose thread
    // is 1, and then four zero bytes.
    Bytes blocks = {0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x03, 0x80, 0x00, 0x00,
                    0x01, 0x00, 0x03, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0F, 0x00, 0xFB, 0xFF, 0x14, 0x00,
                    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(hex(slice(file, 104, 144)), hex(blocks));
    EXPECT_EQ(std::string((const char*)file.data() + 144, 3), "LA:") << "the PEC section follows";
    EXPECT_EQ(hex(slice(file, 144 + 528, 144 + 532)), "90 00 90 00 ") << "its start jump";
}

TEST_F(MachineHomeFormats, PesBlockBookkeeping)
{
    // {kind, thread, count} of each block; the first colour is thread 5, the second thread 20.
    struct Case {
        const char* what;
        Stream records;
        // A block after the first begins by repeating the point where the one before it ended, so
        // its count is one more than its moves. For a stitch, a move with the needle up and a
        // stitch the counts are 1, 2 and 2. A colour without stitches at the start leaves a block
        // of kind 0xFFFF with no points, so the first thread still has a block to refer to.
        std::vector<std::vector<int>> blocks;
    } cases[] = {
        {"a colour change first", {{5, 0, 0}, {1, 1, 1}, {30, 0, 0}}, {{0xFFFF, 5, 0}, {0, 20, 2}}},
        {"functions in place add nothing",
         {{1, 1, 1}, {22, 0, 0}, {3, 0, 0}, {4, 0, 0}, {1, 2, 2}, {30, 0, 0}},
         {{0, 5, 2}}},
        {"no end record: the last block is kept", {{1, 1, 1}, {1, 2, 2}}, {{0, 5, 2}}},
        {"needle up moves as a jump",
         {{1, 1, 1}, {31, 50, 0}, {1, 2, 2}, {30, 0, 0}},
         {{0, 5, 1}, {1, 5, 2}, {0, 5, 2}}},
        {"a trim's move is a jump",
         {{1, 1, 1}, {3, 9, 0}, {1, 2, 2}, {30, 0, 0}},
         {{0, 5, 1}, {1, 5, 2}, {0, 5, 2}}},
        {"a stop's move is sewn", {{1, 1, 1}, {4, 9, 0}, {1, 2, 2}, {30, 0, 0}}, {{0, 5, 3}}},
        {"colours", {{1, 1, 1}, {5, 0, 0}, {1, 2, 2}, {30, 0, 0}}, {{0, 5, 1}, {0, 20, 2}}},
    };
    for (const Case& c : cases) {
        MachineJob job = placedJob(MCODEC_PES);
        job.colorCount = 2;
        // Taken from the palette itself, so that the nearest threads are exactly 5 and 20 and the
        // expected lists can name them.
        job.colors[0] = mcolorFromPalette(MCODEC_PEC, 5);
        job.colors[1] = mcolorFromPalette(MCODEC_PEC, 20);
        Bytes file = write(MCODEC_PES, c.records, &job);
        ASSERT_GT(file.size(), 104u) << c.what;
        int count = le16(file, 18 + 71);
        std::vector<std::vector<int>> blocks;
        // The walk starts behind the object, 18 + 86 bytes into the file. Each block is six bytes
        // of head and four for every point, and the two-byte separator stands between blocks but
        // not before the first.
        size_t at = 104;
        for (int b = 0; b < count; b++) {
            if (b > 0)
                at += 2;
            blocks.push_back({le16(file, at), le16(file, at + 2), le16(file, at + 4)});
            at += 6 + 4 * (size_t)le16(file, at + 4);
        }
        EXPECT_EQ(blocks, c.blocks) << c.what;
        // The colour table: each colour's first block and its thread.
        int colours = le16(file, at);
        for (int k = 1; k <= colours; k++) {
            // The table starts with its own two-byte count, followed by pairs of block number and
            // thread. For k = 1 the pair is at at + 2 and at + 4.
            size_t first = (size_t)le16(file, at + 4 * (size_t)k - 2);
            ASSERT_LT(first, blocks.size()) << c.what;
            EXPECT_EQ(le16(file, at + 4 * (size_t)k), blocks[first][1]) << c.what;
        }
        // Ties the offset in the header to the walk: the table's count, four bytes for each colour
        // and four closing bytes lead to the PEC section. In the test before this one that is 134
        // + 2 + 4 + 4 = 144.
        EXPECT_EQ(le32(file, 8), (long)at + 2 + 4 * colours + 4) << c.what;
    }
}

TEST_F(MachineHomeFormats, PesReaderTakesThePecSections)
{
    // Refused: another mark, a section offset past the file.
    Bytes pec = pecFile({0x05, 0x03, 0xFF});
    Bytes wrongMark = pec;
    EXPECT_TRUE(read(MCODEC_PES, wrongMark, nullptr, -1).empty());
    Bytes pes = {'#', 'P', 'E', 'S', '0', '0', '0', '1', 12, 0, 0, 0};
    Bytes beyond = pes;
    // Turns the offset 12 into 0x400C, which is 16396, far beyond this file of 999 bytes.
    beyond[9] = 0x40;
    beyond.insert(beyond.end(), pec.begin() + 8, pec.end());
    EXPECT_TRUE(read(MCODEC_PES, beyond, nullptr, -1).empty());

    // Two sections: the second one's colours join, a colour change and a jump to its place
    // (360 down for each unit of its byte 36) lead into it.
    Bytes first = pecBlock({3}, 3);
    Bytes second = pecBlock({7}, 3, 1);
    // Byte 36 is 1, so the section starts 360 below the origin. The first section ended at (5,
    // -3), so the jump that leads in is (0 - 5, -360 + 3), or (-5, -357).
    Bytes file = pes;
    file.insert(file.end(), first.begin(), first.end());
    for (uint8_t b : {0x05, 0x03, 0xFF})
        file.push_back(b);
    // The reader has to step over one picture of the design and one of the section's single colour
    // to find the next block, so these bytes have to be there in full.
    file.insert(file.end(), 2 * 228, 0);
    file.insert(file.end(), second.begin(), second.end());
    for (uint8_t b : {0x01, 0x01, 0xFF})
        file.push_back(b);
    file.insert(file.end(), 2 * 228, 0);
    MachineJob job;
    EXPECT_EQ(streamText(read(MCODEC_PES, file, &job)),
              "{2, 0, 0} {1, 5, -3} {5, 0, 0} {2, -5, -357} {1, 1, -1} {32, 0, 0} ");
    ASSERT_EQ(job.colorCount, 2);
    EXPECT_EQ(job.colors[0], mcolorFromPalette(MCODEC_PEC, 3));
    EXPECT_EQ(job.colors[1], mcolorFromPalette(MCODEC_PEC, 7));

    // A first section with a vertical offset starts lower; a large one takes several records.
    Bytes low = pes;
    // 200 units of 360 are 72000, more than a 16-bit step holds. The stream takes it in three
    // jumps: 32767 + 32767 + 6466 = 72000.
    Bytes lowBlock = pecBlock({0}, 3, 200);
    low.insert(low.end(), lowBlock.begin(), lowBlock.end());
    for (uint8_t b : {0x05, 0x03, 0xFF})
        low.push_back(b);
    low.insert(low.end(), 2 * 228, 0);
    EXPECT_EQ(streamText(read(MCODEC_PES, low)),
              "{2, 0, 0} {2, 0, -32767} {2, 0, -32767} {2, 0, -6466} {1, 5, -3} {32, 0, 0} ");
}

// ---- SEW ----

TEST_F(MachineHomeFormats, SewRecordsMatchTheLayout)
{
    // A plain stitch is two signed bytes, with y not turned round. Everything else is 0x80, a code
    // and two bytes of move: 01 changes the colour, 02 jumps and 10 ends. A step of 200 becomes a
    // jump of 73 and a stitch of 127, and the whole y goes with the stitch. No end is added when
    // the records hold none.
    struct Case {
        const char* what;
        Stream records;
        Bytes bytes; // after the header
    } cases[] = {
        {"stitch", {{1, 5, -3}}, {0x05, 0xFD}},
        {"jump", {{2, 100, 20}}, {0x80, 0x02, 0x64, 0x14}},
        {"colour change", {{5, 0, 0}}, {0x80, 0x01, 0x00, 0x00}},
        {"end", {{30, 0, 0}}, {0x80, 0x10, 0x00, 0x00}},
        {"needle up is a jump", {{31, 4, 5}}, {0x80, 0x02, 0x04, 0x05}},
        {"a long step", {{1, 200, -3}}, {0x80, 0x02, 0x49, 0x00, 0x7F, 0xFD}},
        {"a trim is a stitch", {{3, 1, 1}}, {0x01, 0x01}},
    };
    for (const Case& c : cases) {
        Bytes file = writePlaced(MCODEC_SEW, c.records);
        ASSERT_GE(file.size(), (size_t)kSewHeaderSize) << c.what;
        EXPECT_EQ(hex(slice(file, kSewHeaderSize, file.size())), hex(c.bytes)) << c.what;
    }
    // a counts to the right and b upward from the fixed point. The last case is exactly 3 away on
    // both axes and must write nothing.
    struct Start {
        int a, b;
        Bytes bytes;
    } starts[] = {
        {20, 10, {0x80, 0x02, 0x14, 0x0A}},
        // Left of and below the fixed point: more than 3 away, so a jump is written.
        {-50, -30, {0x80, 0x02, 0xCE, 0xE2}},
        {3, -3, {}},
    };
    for (const Start& s : starts) {
        MachineJob job = placedJob(MCODEC_SEW);
        job.startX += s.a;
        // Subtracted because the job's y grows downward while a record's y grows upward.
        job.startY -= s.b;
        Bytes file = write(MCODEC_SEW, {}, &job);
        EXPECT_EQ(hex(slice(file, kSewHeaderSize, file.size())), hex(s.bytes)) << s.a << "," << s.b;
    }
}

TEST_F(MachineHomeFormats, SewHeaderDescribesTheFirstColours)
{
    // 12 is the number of colours the header describes in full and 24 the number of index slots. 3
    // is below both, 12 and 13 stand on either side of the first limit, and 30 is above both.
    for (int colours : {3, 12, 13, 30}) {
        MachineJob job = placedJob(MCODEC_SEW);
        job.colorCount = colours;
        for (int i = 0; i < colours; i++)
            job.colors[i] = mcolorFromPalette(MCODEC_SEW, i + 2);
        Bytes file = write(MCODEC_SEW, coloured(colours), &job);
        ASSERT_GT(file.size(), (size_t)kSewHeaderSize);
        int slots = colours < 24 ? colours : 24;
        int described = colours < 12 ? colours : 12;
        EXPECT_EQ(le16(file, 0), slots) << colours;
        // The header stores the palette entry plus one, because 0 means no colour: entry 2 for the
        // first colour is written as 3. Unused slots must be 0.
        for (int i = 0; i < 24; i++)
            EXPECT_EQ(le16(file, 2 + 2 * (size_t)i), i < slots ? i + 3 : 0) << colours << " index " << i;
        for (int i = 0; i < 12; i++) {
            // Each colour's records: two stitches and its colour change (the last has the end).
            int records = i < described ? (i == colours - 1 ? 3 : 3) : 0;
            EXPECT_EQ(le16(file, 50 + 2 * (size_t)i), records) << colours << " count " << i;
            // The twelve parts of 68 bytes from 268 end at 1084, exactly where the parts of 386
            // bytes begin.
            EXPECT_EQ(le16(file, 268 + 68 * (size_t)i), i < described ? 0x1603 : 0) << colours;
            // The part at 1084 itself is filled whatever the number of colours, so the part of
            // colour i is the one after it, i + 1.
            EXPECT_EQ(le16(file, 1084 + 386 * (size_t)(i + 1)), i < described ? 0x3008 : 0) << colours;
        }
        EXPECT_EQ(le16(file, 74), 0x2006);
        EXPECT_EQ(le16(file, 1084), 0x3008);
        // Every colour change is written.
        Stream back = read(MCODEC_SEW, file);
        int changes = 0;
        for (const MachineStitch& r : back)
            changes += r.code == MF_NEEDLE_CHG;
        // The limits apply to the header alone: with 30 colours the records still carry 29
        // changes, though 24 indexes are stored.
        EXPECT_EQ(changes, colours - 1);
    }
}

TEST_F(MachineHomeFormats, SewReader)
{
    // Builds a header that is zero apart from the colour count and the indexes. Both are two bytes
    // with the low one first, so a count larger than the slots, such as 60000, can be given.
    auto sew = [](int colours, const std::vector<int>& indexes, const Bytes& records) {
        Bytes file(kSewHeaderSize, 0);
        file[0] = (uint8_t)colours;
        file[1] = (uint8_t)(colours >> 8);
        for (size_t i = 0; i < indexes.size(); i++) {
            file[2 + 2 * i] = (uint8_t)indexes[i];
            file[3 + 2 * i] = (uint8_t)(indexes[i] >> 8);
        }
        file.insert(file.end(), records.begin(), records.end());
        return file;
    };
    // The stream closes with 32 whether the records end with the end record, an unknown escape or
    // too few bytes for a whole record. The end record adds no 30 of its own, and an incomplete
    // record is dropped while the ones before it are kept.
    struct Case {
        const char* what;
        Bytes records;
        const char* stream;
    } cases[] = {
        {"records",
         {0x05, 0xFD, 0x80, 0x02, 0x64, 0x14, 0x80, 0x01, 0, 0},
         "{2, 0, 0} {1, 5, -3} {2, 100, 20} {5, 0, 0} {32, 0, 0} "},
        {"the end record ends",
         {0x05, 0xFD, 0x80, 0x10, 0, 0, 0x01, 0x01},
         "{2, 0, 0} {1, 5, -3} {32, 0, 0} "},
        {"unknown escape", {0x80, 0x07, 0x01, 0x01}, "{32, 0, 0} "},
        {"one byte left", {0x05, 0xFD, 0x07}, "{2, 0, 0} {1, 5, -3} {32, 0, 0} "},
        {"a cut escape", {0x05, 0xFD, 0x80, 0x02, 0x01}, "{2, 0, 0} {1, 5, -3} {32, 0, 0} "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(streamText(read(MCODEC_SEW, sew(1, {1}, c.records))), c.stream) << c.what;

    // The colours: at most the 24 slots; index 0 (no colour) reads as unknown. A file of more
    // colours than the header counts the records of, without its end record, reads as cut.
    std::vector<int> indexes(24, 3);
    indexes[1] = 0;
    indexes[2] = 79;
    MachineJob job;
    // The count of 60000 is held to the 24 slots. Index 3 stands for palette entry 2, index 0 for
    // no colour, and 79 lies past the palette, so the last two both read as unknown.
    read(MCODEC_SEW, sew(60000, indexes, {0x01, 0x01}), &job, kMcodecReadCut);
    ASSERT_EQ(job.colorCount, 24);
    EXPECT_EQ(job.colors[0], mcolorFromPalette(MCODEC_SEW, 2));
    EXPECT_EQ(job.colors[1], 0x80000000u);
    EXPECT_EQ(job.colors[2], 0x80000000u);
    EXPECT_EQ(job.colorMode, 2);

    // The start point is the writer's fixed point in the hoop found.
    Bytes big = sew(1, {1}, {});
    // Ten stitches of (120, 80) make a design of 1200 x 800, which fits the 1260 x 900 hoop
    // expected below.
    for (int i = 0; i < 10; i++) {
        for (uint8_t b : {0x78, 0x50})
            big.push_back(b);
    }
    read(MCODEC_SEW, big, &job);
    EXPECT_EQ(job.width, 1260);
    EXPECT_EQ(job.height, 900);
    // 471 is 159 left of the centre 630, and 353 is 97 above the centre 450: the offsets that
    // placedJob takes from kSewPointX and kSewPointY.
    EXPECT_EQ(job.startX, 471);
    EXPECT_EQ(job.startY, 353);

    EXPECT_TRUE(read(MCODEC_SEW, Bytes(kSewHeaderSize - 1, 0), nullptr, -1).empty());
}

// ---- HUS ----

TEST_F(MachineHomeFormats, HusRecordsMatchTheLayout)
{
    // A record is three bytes: the function, then x and y as signed bytes with y not turned round.
    // The functions are 80 stitch, 81 jump, 84 colour change, 88 trim and 90 end. A step of -200
    // is a jump of -73 (B7) and a stitch of -127 (81).
    struct Case {
        const char* what;
        Stream records;
        Bytes bytes;
    } cases[] = {
        {"stitch", {{1, 5, -3}}, {0x80, 0x05, 0xFD}},
        {"needle 3 is a colour change", {{8, 0, 0}}, {0x84, 0x00, 0x00}},
        {"end", {{30, 0, 0}}, {0x90, 0x00, 0x00}},
        {"needle up is a jump", {{31, 4, 5}}, {0x81, 0x04, 0x05}},
        {"trim", {{3, 0, 0}}, {0x88, 0x00, 0x00}},
        {"a long step", {{1, -200, 0}}, {0x81, 0xB7, 0x00, 0x80, 0x81, 0x00}},
        {"stop is a colour change", {{4, 1, 1}}, {0x84, 0x01, 0x01}},
    };
    for (const Case& c : cases) {
        Bytes file = writePlaced(MCODEC_HUS, c.records);
        EXPECT_EQ(hex(secondReadHusRecords(file)), hex(c.bytes)) << c.what;
        // The header counts the records in the file and not those of the stream: the long step
        // went in as one and counts as two.
        EXPECT_EQ(le32(file, 4), (long)c.bytes.size() / 3) << c.what;
    }
    // 200 right of the centre and 50 above: jumps (127, 31) and (73, 19).
    MachineJob job = placedJob(MCODEC_HUS);
    job.startX += 200;
    job.startY -= 50;
    // The split is the one the PEC start jump uses, 127 with 31 and then 73 with 19. The record
    // list is empty, so the lead-in is all there is.
    EXPECT_EQ(hex(secondReadHusRecords(write(MCODEC_HUS, {}, &job))), "81 7F 1F 81 49 13 ");
}

TEST_F(MachineHomeFormats, HusHead)
{
    MachineJob job = placedJob(MCODEC_HUS);
    job.colorCount = 3;
    job.colors[0] = mcolorFromPalette(MCODEC_HUS, 4);
    job.colors[1] = mcolorFromPalette(MCODEC_HUS, 28);
    job.colors[2] = 0x010101; // nearest: black, entry 0
    job.extentLeft = 100;
    job.extentRight = 600;
    job.extentTop = 150;
    job.extentBottom = 550;
    snprintf(job.streamPath, sizeof job.streamPath, "%s", path("d").c_str());
    Bytes file = write(MCODEC_HUS, {{1, 1, 1}, {5, 0, 0}, {1, 1, 1}, {30, 0, 0}}, &job);
    ASSERT_GT(file.size(), 48u);
    EXPECT_EQ(hex(slice(file, 0, 12)), "5B AF C8 00 04 00 00 00 03 00 00 00 ");
    // Extents relative to the start (400, 400): greatest x, negated least y, least x, negated
    // greatest y.
    EXPECT_EQ((int16_t)le16(file, 12), 200);
    EXPECT_EQ((int16_t)le16(file, 14), 250);
    EXPECT_EQ((int16_t)le16(file, 16), -300);
    EXPECT_EQ((int16_t)le16(file, 18), -150);
    // The fixed part of the head is 42 bytes and every colour adds a two-byte index: 42 + 3 * 2 =
    // 48.
    EXPECT_EQ(le32(file, 20), 48) << "three colours: the first plane at 48";
    EXPECT_LE(le32(file, 20), le32(file, 24));
    EXPECT_LE(le32(file, 24), le32(file, 28));
    // The last six bytes are the indexes from 42 on: 4, 28 (1C) and 0. They are the palette
    // entries themselves, without the one that SEW adds.
    EXPECT_EQ(hex(slice(file, 32, 48)), "44 00 00 00 00 00 00 00 00 00 04 00 1C 00 00 00 ");

    // Read back: the stream starts with a jump, the end keeps its move once, the design sits
    // at the centre of the hoop found.
    MachineJob back;
    Stream s = read(MCODEC_HUS, file, &back);
    // Unlike PEC and SEW, a HUS read passes the end record on as 30 before the closing 32.
    EXPECT_EQ(streamText(s), "{2, 0, 0} {1, 1, 1} {5, 0, 0} {1, 1, 1} {30, 0, 0} {32, 0, 0} ");
    EXPECT_EQ(back.width, 1000);
    EXPECT_EQ(back.startX, 500);
    EXPECT_EQ(back.startY, 500);
    ASSERT_EQ(back.colorCount, 3);
    EXPECT_EQ(back.colors[0], mcolorFromPalette(MCODEC_HUS, 4));
    EXPECT_EQ(back.colors[1], mcolorFromPalette(MCODEC_HUS, 28));
    EXPECT_EQ(back.colors[2], mcolorFromPalette(MCODEC_HUS, 0));
    EXPECT_FALSE(exists(path("r.wk1"))) << "the expanded records are removed";
}

TEST_F(MachineHomeFormats, HusEndRecordAndUnknownFunctions)
{
    // Records built by hand: an unknown function byte is a stitch; the end keeps its move once.
    Bytes records = {0x81, 2, 3, 0x77, 1, 1, 0x90, 4, 5, 0x80, 9, 9};
    // A head without colours is 42 bytes long, and byte 4 gives the four records that follow it as
    // twelve bytes, not yet packed.
    Bytes head(42, 0);
    head[4] = 4;
    FILE* f = fopen(path("recs").c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    fwrite(head.data(), 1, head.size(), f);
    fwrite(records.data(), 1, records.size(), f);
    // Takes its input from the open file just written, which is why that is opened for reading
    // too, and writes the packed file under the given path. 1 is success, and closing the input
    // stays with the caller.
    ASSERT_EQ(husCompress(path("r.wrk").c_str(), f), 1);
    fclose(f);
    Bytes file = readBytes(path("r.wrk"));
    EXPECT_EQ(hex(secondReadHusRecords(file)), hex(records));
    // The record after the end, 80 09 09, is in the file, as the check above shows, but the stream
    // stops at the end record.
    EXPECT_EQ(streamText(read(MCODEC_HUS, file)), "{2, 0, 0} {2, 2, 3} {1, 1, 1} {30, 4, 5} {32, 0, 0} ");
}

TEST_F(MachineHomeFormats, HusOwnFilesDecodeInEveryPlane)
{
    // One object: the function plane is one byte repeated, its matches all at distance 1
    // (one distance class); an empty design has planes of no bytes.
    for (int stitches : {0, 1, 2, 5, 1000, 40000}) {
        Stream s;
        for (int i = 0; i < stitches; i++)
            s.push_back({MF_HIT, 1, 0});
        Bytes file = writePlaced(MCODEC_HUS, s);
        ASSERT_FALSE(file.empty()) << stitches;
        Stream back = read(MCODEC_HUS, file);
        // The two extra records are the jump in place at the front and the closing 32. No end
        // record was given, so no 30 appears, and an empty design reads as these two alone.
        ASSERT_EQ(back.size(), (size_t)stitches + 2) << stitches;
        EXPECT_EQ(secondReadHusRecords(file).size(), (size_t)stitches * 3) << stitches;
    }
}

TEST_F(MachineHomeFormats, HusFilesWithBadHeadsAreRefused)
{
    Bytes good = writePlaced(MCODEC_HUS, {{1, 1, 1}, {1, 2, 2}, {30, 0, 0}});
    ASSERT_GT(good.size(), 42u);
    // Works on a copy, so good stays whole and every case has a single thing wrong with it.
    auto set32 = [](Bytes b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
        return b;
    };
    // 0x55555556 records of three bytes are 0x100000002 bytes, which 32 bits would cut to 2 and
    // let through a plain size check. Three colours need the head to reach 48, and 41 lies one
    // byte inside the fixed head. The cut plane keeps one byte of the last plane.
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"too many records", set32(good, 4, 3600101)},
        {"a wrapping record count", set32(good, 4, 0x55555556)},
        {"too many colours", set32(good, 8, 257)},
        {"colours over the planes", set32(good, 8, 3)},
        {"plane before the head", set32(good, 20, 41)},
        {"planes out of order", set32(good, 24, (uint32_t)le32(good, 28) + 1)},
        {"plane past the end", set32(good, 28, (uint32_t)good.size() + 1)},
        {"a plane cut", slice(good, 0, (size_t)le32(good, 28) + 1)},
        {"head only", slice(good, 0, 41)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(read(MCODEC_HUS, c.file, nullptr, -1).empty()) << c.what;
    // Shows that the refusals above come from the damage: the untouched file gives the jump in
    // place, two stitches, the end and the closing 32.
    EXPECT_EQ(read(MCODEC_HUS, good).size(), 5u);
}

// ---- Every format ----

TEST_F(MachineHomeFormats, CutAndGarbageFilesEndCleanly)
{
    // Every prefix of a written file, and files of random bytes, read as a stream that ends
    // with code 32 (whole or cut short) or not at all.
    Stream s = coloured(14);
    // Goes in after the first colour change, and its length makes SEW and HUS split it. The 14
    // colours are more than the SEW header describes in full.
    s.insert(s.begin() + 3, {MF_JUMP, 300, -200});
    s.insert(s.begin() + 5, {MF_TRIM, 0, 0});
    // A fixed seed gives the same damaged files in every run, so a failure can be repeated.
    random15Seed(7);
    for (int type : {MCODEC_PEC, MCODEC_PES, MCODEC_SEW, MCODEC_HUS}) {
        Bytes file = writePlaced(type, s);
        ASSERT_FALSE(file.empty());
        // Every length near the start, the header's end and the end of the file; others in steps.
        auto near = [&](size_t n, size_t at) { return n + 16 > at && n < at + 16; };
        for (size_t n = 0; n <= file.size();
             n += (near(n, 0) || near(n, 536) || near(n, kSewHeaderSize) || near(n, file.size())) ? 1 : 61) {
            writeBytes(path("r.wrk"), slice(file, 0, n));
            MachineJob job = newJob(path("r"));
            int result = mcodecReadFile(type, &job);
            Stream back = rawStream(path("r.tap"));
            // A cut file is still a success for the caller, with a result above 0 and a stream to
            // use. At -1 no stream may be left behind.
            if (result >= 0) {
                EXPECT_LE(result, kMcodecReadCut);
                ASSERT_FALSE(back.empty()) << type << " " << n;
                EXPECT_EQ(back.back().code, MF_EOF_CODE) << type << " " << n;
            } else {
                EXPECT_EQ(result, -1);
                EXPECT_FALSE(exists(path("r.tap")));
            }
            // Without this the stream of one length would still be there at the next, and the
            // check that a refused file leaves none would fail.
            remove(path("r.tap").c_str());
        }
        for (int k = 0; k < 25; k++) {
            Bytes garbage = slice(file, 0, (size_t)random15Next() % file.size());
            // The damage starts within the first 64 bytes and goes on in gaps of 1 to 97, so it
            // reaches the head as well as the data while much of the file stays plausible.
            for (size_t i = (size_t)random15Next() % 64; i < garbage.size();
                 i += 1 + (size_t)random15Next() % 97)
                garbage[i] = (uint8_t)random15Next();
            writeBytes(path("r.wrk"), garbage);
            MachineJob job = newJob(path("r"));
            if (mcodecReadFile(type, &job) >= 0) {
                Stream back = rawStream(path("r.tap"));
                ASSERT_FALSE(back.empty());
                EXPECT_EQ(back.back().code, MF_EOF_CODE);
            }
            remove(path("r.tap").c_str());
        }
    }
}

TEST_F(MachineHomeFormats, DamagedFilesTellWhy)
{
    // The reason a read gives for a damaged file, which the program's message names.
    const Bytes pes = writePlaced(MCODEC_PES, coloured(3));
    const Bytes pec = writePlaced(MCODEC_PEC, coloured(3));
    const Bytes hus = writePlaced(MCODEC_HUS, {{1, 1, 1}, {1, 2, 2}, {30, 0, 0}});
    const Bytes sew = writePlaced(MCODEC_SEW, coloured(3));
    ASSERT_GT(pes.size(), 12u);
    ASSERT_GT(pec.size(), 600u);
    ASSERT_GT(hus.size(), 42u);
    auto set32 = [](Bytes b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
        return b;
    };
    Bytes otherHeader = pes;
    memcpy(otherHeader.data(), "#PEC", 4);
    struct Case {
        const char* what;
        int type;
        // The home formats are read here from the work file .wrk, while DST is read from its own
        // extension.
        const char* ext; // null: no file at all
        Bytes file;
        int result;
        MachineReadFailure reason;
    } cases[] = {
        {"a whole PES file", MCODEC_PES, ".wrk", pes, 0, kMreadNone},
        {"no DST file", MCODEC_DST, nullptr, {}, -1, kMreadMissing},
        {"a DST file shorter than its header", MCODEC_DST, ".dst", Bytes(40, 'x'), -1, kMreadHeaderShort},
        {"an empty PES file", MCODEC_PES, ".wrk", {}, -1, kMreadEmpty},
        {"a PES file of three bytes", MCODEC_PES, ".wrk", slice(pes, 0, 3), -1, kMreadHeaderShort},
        {"a PES file with another mark", MCODEC_PES, ".wrk", otherHeader, -1, kMreadHeader},
        {"a PES section past the end", MCODEC_PES, ".wrk", set32(pes, 8, (uint32_t)pes.size() + 100), -1,
         kMreadOffset},
        {"a PEC file cut in its block", MCODEC_PEC, ".wrk", slice(pec, 0, 100), -1, kMreadHeaderShort},
        {"a PEC file cut in its stitches", MCODEC_PEC, ".wrk", slice(pec, 0, pec.size() - 6), kMcodecReadCut,
         kMreadCut},
        {"an empty HUS file", MCODEC_HUS, ".wrk", {}, -1, kMreadEmpty},
        {"a HUS head cut", MCODEC_HUS, ".wrk", slice(hus, 0, 41), -1, kMreadHeaderShort},
        {"too many HUS records", MCODEC_HUS, ".wrk", set32(hus, 4, 3600101), -1, kMreadCount},
        {"a HUS plane past the end", MCODEC_HUS, ".wrk", set32(hus, 28, (uint32_t)hus.size() + 1), -1,
         kMreadOffset},
        {"a SEW header cut", MCODEC_SEW, ".wrk", slice(sew, 0, 10), -1, kMreadHeaderShort},
    };
    for (const Case& c : cases) {
        // Both possible inputs go first, or the case without a file would find the one from the
        // case before.
        remove(path("r.wrk").c_str());
        remove(path("r.dst").c_str());
        if (c.ext != nullptr)
            writeBytes(path(std::string("r") + c.ext), c.file);
        MachineJob job = newJob(path("r"));
        EXPECT_EQ(mcodecReadFile(c.type, &job), c.result) << c.what;
        // Has to come directly after the read: taking the reason also resets it, which the next
        // check relies on.
        EXPECT_EQ(mcodecTakeReadFailure(), c.reason) << c.what;
        EXPECT_EQ(mcodecTakeReadFailure(), kMreadNone) << c.what << ": the reason is taken once";
        remove(path("r.tap").c_str());
    }
}

TEST_F(MachineHomeFormats, EachOpenStartsAfresh)
{
    // A file whose reading ended inside a section or after colour changes leaves nothing for
    // the next: colour counts and section positions start again.
    Bytes many = pecFile({0xFE, 0xB0, 0x02, 0xFE, 0xB0, 0x01, 0x05, 0x03, 0xFF}, {1, 2, 3});
    MachineJob job;
    read(MCODEC_PEC, many, &job);
    EXPECT_EQ(job.colorCount, 3);
    // Uses the same job on purpose: its count has to drop from 3 to 1 and not keep or add to what
    // the first read left there.
    EXPECT_EQ(streamText(read(MCODEC_PEC, pecFile({0x05, 0x03, 0xFF}, {9}), &job)),
              "{2, 0, 0} {1, 5, -3} {32, 0, 0} ");
    EXPECT_EQ(job.colorCount, 1);

    Bytes pes = writePlaced(MCODEC_PES, coloured(3));
    for (int i = 0; i < 2; i++) {
        read(MCODEC_PES, pes, &job);
        EXPECT_EQ(job.colorCount, 3);
    }
    // The PES writer starts with empty blocks each time.
    Bytes again = writePlaced(MCODEC_PES, coloured(3));
    // Compares the whole files, so anything that differs from one write to the next would fail
    // here, not just blocks left over from before.
    EXPECT_EQ(hex(again), hex(pes));
    Bytes sew = writePlaced(MCODEC_SEW, coloured(3));
    EXPECT_EQ(hex(writePlaced(MCODEC_SEW, coloured(3))), hex(sew));
}

TEST_F(MachineHomeFormats, EntriesWriteAndReadEachFormatAndRefuseOversizedFiles)
{
    // The write and read functions return 0 when they succeed, and the reads below give -1 when
    // they refuse a file.
    struct Case {
        const char* ext;
        int (*write)(MachineJob*);
        int (*read)(MachineJob*);
    } cases[] = {
        {"pec", mcodecWritePec, mcodecReadPec},
        {"pes", mcodecWritePes, mcodecReadPes},
        {"sew", mcodecWriteSew, mcodecReadSew},
        {"hus", mcodecWriteHus, mcodecReadHus},
    };
    for (const Case& c : cases) {
        writeBytes(path("lily.tap"), streamBytes({{1, 10, 10}, {2, 30, 0}, {1, 5, 5}, {30, 0, 0}}));
        // The PEC placement serves all four formats. For SEW and HUS it is not their neutral
        // start, but a start jump does not disturb the test, which counts stitches.
        MachineJob job = placedJob(MCODEC_PEC);
        snprintf(job.streamPath, sizeof job.streamPath, "%s", path("lily").c_str());
        snprintf(job.machinePath, sizeof job.machinePath, "%s", path("out").c_str());
        ASSERT_EQ(c.write(&job), 0) << c.ext;
        std::string machineFile = path(std::string("out.") + c.ext);
        ASSERT_TRUE(exists(machineFile)) << c.ext;

        MachineJob back = newJob(machineFile);
        ASSERT_EQ(c.read(&back), 0) << c.ext;
        // The read chooses where the stream goes and leaves the path, without its extension, in
        // the job.
        std::string stream = std::string(back.streamPath) + ".tap";
        Stream s = rawStream(stream);
        int stitches = 0;
        for (const MachineStitch& r : s)
            stitches += r.code == MF_HIT;
        EXPECT_EQ(stitches, 2) << c.ext;
        ASSERT_EQ(remove(stream.c_str()), 0);
        // The two are lily.tap and the machine file. Any work file left by the write or the read
        // would make the number larger.
        EXPECT_EQ(entries().size(), 2u) << c.ext << ": only the stream and the machine file";

        // A file larger than any the format holds is not copied.
        std::string huge = path(std::string("huge.") + c.ext);
        writeBytes(huge, {});
        // Sets the length to 64 GiB without writing data, so on a file system with sparse files it
        // takes next to no space. off_t must have 64 bits for this shift.
        ASSERT_EQ(truncate(huge.c_str(), (off_t)1 << 36), 0);
        MachineJob refused = newJob(huge);
        EXPECT_EQ(c.read(&refused), -1) << c.ext;
        remove(huge.c_str());
        remove(machineFile.c_str());
        remove(path("lily.tap").c_str());
        // The refused read must not leave a partly copied work file either, and the next format
        // starts with an empty directory.
        EXPECT_TRUE(entries().empty()) << c.ext;
    }
}
