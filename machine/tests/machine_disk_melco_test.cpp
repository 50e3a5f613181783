// Melco normal disks on a diskette image: the format's bytes, designs written, listed and read
// back, the sizes at the index-block edges, names, a full disk, stops, and damaged disks.
#include "machine/mbytes.h"
#include "machine/mdiskmelco.h"
#include "machine/tests/machine_disk_image.h"

#include <algorithm>

namespace
{

// Runs the format, write, list and read calls on an image file, then decodes the raw bytes of that
// image. The fixture formats the image before each test. A design takes one run of 256-byte
// blocks: its directory entry points to an index block, which lists the data blocks, and a bit map
// marks the blocks in use. Answers, stops and messages pass through the shared diskSeen record,
// which is replaced before a step whose messages are counted alone.
constexpr size_t kBlock = 256;

// Eight blocks share a byte, lowest bit first: block 26 is bit 2 of byte 3. The 800 blocks fill
// 100 bytes, so block must be 0 to 799.
bool mapBit(const std::vector<uint8_t>& map, int block)
{
    return (map[block / 8] >> (block % 8)) & 1;
}

std::vector<uint8_t> someBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    // Adding i / 256 makes neighbouring blocks differ, so swapped blocks show up: byte 0 is 0, but
    // byte 256 is (1792 + 1) mod 256 = 1.
    for (size_t i = 0; i < size; i++)
        bytes[i] = (uint8_t)(i * 7 + i / 256);
    return bytes;
}

} // namespace

class MachineDiskMelco : public MachineDiskImage
{
protected:
    void SetUp() override
    {
        MachineDiskImage::SetUp();
        formatImage(melcoDiskFormat, image);
    }

    // Writes the bytes as a CND element file (written as it is) under the name.
    int writeCnd(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        writeBytes(path("cnd.tap"), bytes);
        // The job takes the stream's path without .tap. The final 1 selects the CND kind, which
        // the directory stores as 4 where a converted design has 3.
        MachineJob job = writeJob(path("cnd"), name, 1);
        return melcoDiskWrite(&job);
    }

    // Variant 0 lists the converted designs, 1 the CND ones. A failed listing comes back as one
    // marker name, so it can be told from the empty list of a disk without designs.
    std::vector<std::string> list(int variant)
    {
        return listed([variant](char** names) { return melcoDiskList(names, variant, 1024); });
    }

    // The directory entry e of the image.
    std::vector<uint8_t> entry(int e)
    {
        // Entries are 16 bytes, 16 to a block: entry 3 is bytes 48 to 63 of block 10, and entry 16
        // starts block 11.
        std::vector<uint8_t> block = blockOf(readBytes(image), 10 + e / 16, kBlock);
        return std::vector<uint8_t>(block.begin() + (e % 16) * 16, block.begin() + (e % 16 + 1) * 16);
    }
};

TEST_F(MachineDiskMelco, FormatWritesHeaderSystemFilesAndMap)
{
    diskSeen = DiskSeen();
    ASSERT_EQ(melcoDiskFormat(), 0);
    EXPECT_EQ(diskSeen.boxes,
              std::vector<std::string>{"Please insert DD diskette|MELCO (NORMAL) DISK FORMAT"});
    EXPECT_EQ(diskSeen.titles, std::vector<std::string>{"Formatting MELCO (NORMAL) Disk..."});
    EXPECT_EQ(diskSeen.steps, 80);
    EXPECT_EQ(diskSeen.ends, 1);

    std::vector<uint8_t> disk = readBytes(image);
    ASSERT_EQ(disk.size(), 204800u);
    std::vector<uint8_t> header = blockOf(disk, 0, kBlock);
    EXPECT_EQ((std::vector<int>{word(header, 0), word(header, 2), word(header, 4), word(header, 6)}),
              (std::vector<int>{10, 20, 24, 799}));
    EXPECT_EQ(std::count(header.begin() + 8, header.end(), 0), 248);

    // The system entries are in use; the rest of the directory is free.
    std::vector<uint8_t> dir = blockOf(disk, 10, kBlock);
    // An entry holds the in-use byte 0xAC, six name characters, a kind word, the index of the last
    // data block, the index of the last byte in it, and the number of its index block. M$DIR has
    // last index 9, so ten blocks, and index block 0x15 = 21.
    const std::vector<uint8_t> system = {
        0xAC, 'M', '$', 'D', 'I', 'R', ' ', 0x00, 0x9B, 0x09, 0x00, 0xFF, 0x15, 0x00, 0x00, 0x00,
        0xAC, 'M', '$', 'M', 'A', 'P', ' ', 0x00, 0x9B, 0x00, 0x00, 0xFF, 0x16, 0x00, 0x00, 0x00,
        0xAC, 'M', '$', 'B', 'A', 'D', ' ', 0x00, 0x9B, 0x00, 0x00, 0x00, 0x17, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(dir.begin(), dir.begin() + 48), system);
    EXPECT_EQ(std::count(dir.begin() + 48, dir.end(), 0xE5), 256 - 48);
    for (int b = 11; b < 20; b++)
        EXPECT_EQ(std::count(disk.begin() + b * kBlock, disk.begin() + (b + 1) * kBlock, 0xE5), 256) << b;

    // Blocks 0-23 in use, in the map and its copy.
    std::vector<uint8_t> map = blockOf(disk, 20, kBlock);
    for (int copy = 0; copy < 2; copy++) {
        EXPECT_EQ(map[copy * 100 + 0], 0xFF);
        EXPECT_EQ(map[copy * 100 + 1], 0xFF);
        EXPECT_EQ(map[copy * 100 + 2], 0xFF);
        EXPECT_EQ(std::count(map.begin() + copy * 100 + 3, map.begin() + copy * 100 + 100, 0), 97);
    }
    EXPECT_EQ(std::count(map.begin() + 200, map.end(), 0), 56);

    // The system files' index blocks.
    std::vector<uint8_t> index = blockOf(disk, 21, kBlock);
    // Block numbers start at byte 4 of an index block. The four bytes before them link to the
    // previous and next index block, and are zero when there is none.
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(word(index, 4 + 2 * i), 10 + i);
    EXPECT_EQ(std::count(index.begin(), index.begin() + 4, 0), 4);
    EXPECT_EQ(std::count(index.begin() + 24, index.end(), 0), 256 - 24);
    index = blockOf(disk, 22, kBlock);
    EXPECT_EQ(word(index, 4), 20);
    EXPECT_EQ(std::count(index.begin(), index.end(), 0), 255);
    index = blockOf(disk, 23, kBlock);
    EXPECT_EQ(std::count(index.begin(), index.end(), 0), 256);
    EXPECT_EQ(std::count(disk.begin() + 24 * kBlock, disk.end(), 0xE5), (long)(disk.size() - 24 * kBlock));
    EXPECT_EQ(list(0), std::vector<std::string>{});
}

TEST_F(MachineDiskMelco, FormatDeclinedOrStopped)
{
    writeBytes(image, {});
    diskSeen.answer = MDISK_IDCANCEL;
    EXPECT_EQ(melcoDiskFormat(), -1);
    EXPECT_EQ(diskSeen.titles.size(), 0u);
    EXPECT_EQ(readBytes(image).size(), 0u);

    diskSeen = DiskSeen();
    // A stop gives -2 where declining gives -1, and the unfinished format leaves a disk that can't
    // be listed.
    diskSeen.stopAt = 3;
    EXPECT_EQ(melcoDiskFormat(), -2);
    EXPECT_EQ(diskSeen.boxes.back(), "ABORT !|MELCO (NORMAL) DISK FORMAT");
    EXPECT_EQ(diskSeen.ends, 1);
    EXPECT_EQ(list(0), std::vector<std::string>{"<failed>"});
}

TEST_F(MachineDiskMelco, DesignWrittenListedAndReadBackAsTheCodecReadsIt)
{
    std::string stream = designStream("rose", "Melco");
    // The disk's result is compared with what the codec reads from its own EXP file, not with the
    // original stream, so changes made by the conversion don't count as disk errors.
    std::vector<uint8_t> expected = codecRoundTrip(stream, MCODEC_EXP);
    ASSERT_FALSE(expected.empty());

    MachineJob job = writeJob(stream, "rose");
    ASSERT_EQ(melcoDiskWrite(&job), 0);
    EXPECT_STREQ(job.machinePath, "ROSE");
    EXPECT_EQ(diskSeen.boxes.size(), 0u);
    // (The copies of the work files show their own progress.)
    EXPECT_TRUE(diskSeen.shown("Writing ROSE ..."));
    EXPECT_EQ(diskSeen.ends, (int)diskSeen.titles.size());

    // The first design entry is entry 3, its run starts after the system area.
    std::vector<uint8_t> e = entry(3);
    EXPECT_EQ(e[0], 0xAC);
    EXPECT_EQ(std::string(e.begin() + 1, e.begin() + 7), "ROSE  ");
    EXPECT_EQ(word(e, 7), 3);
    EXPECT_EQ(word(e, 12), 24);
    EXPECT_EQ(list(0), std::vector<std::string>{"ROSE"});
    EXPECT_EQ(list(1), std::vector<std::string>{});

    diskSeen = DiskSeen();
    // The case differs from the stored ROSE on purpose. A successful read puts the path of a new
    // stream, without .tap, into the job.
    MachineJob read = readJob("Rose");
    ASSERT_EQ(melcoDiskRead(&read), 0);
    EXPECT_NE(std::string(read.streamPath), path("Rose"));
    EXPECT_EQ(readBytes(std::string(read.streamPath) + ".tap"), expected);
    EXPECT_TRUE(diskSeen.shown("Reading " + path("Rose") + " ..."));
    EXPECT_EQ(diskSeen.ends, (int)diskSeen.titles.size());

    // Nothing is left but the test's files and the stream handed out.
    EXPECT_EQ(
        strayFiles({"floppy.img", "rose.tap", "codec", mpathName(read.streamPath) + std::string(".tap")}),
        std::vector<std::string>{});
}

// An index block has room for 126 block numbers after its 4 link bytes. The size 126 * 256 + 1 =
// 32257 therefore needs 127 data blocks and 2 index blocks, 129 in all, and its last byte has
// index 0 in its block. The sizes 256 and 255 differ only in that last index, 0xFF and 0xFE.
TEST_F(MachineDiskMelco, IndexBlocksAtTheEdgesOfOneAndTwoIndexBlocks)
{
    struct Case {
        size_t size;
        int dataBlocks, need, lastBytes;
    } cases[] = {{256, 1, 2, 0xFF}, {126 * 256 + 1, 127, 129, 0x00}, {255, 1, 2, 0xFE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        formatImage(melcoDiskFormat, image);
        std::vector<uint8_t> bytes = someBytes(c.size);
        ASSERT_EQ(writeCnd("edge", bytes), 0);
        std::vector<uint8_t> e = entry(3);
        EXPECT_EQ(word(e, 7), 4);
        EXPECT_EQ(word(e, 9), c.dataBlocks - 1);
        EXPECT_EQ(e[11], c.lastBytes);
        const int start = word(e, 12);
        EXPECT_EQ(start, 24);

        std::vector<uint8_t> disk = readBytes(image);
        std::vector<uint8_t> first = blockOf(disk, start, kBlock);
        EXPECT_EQ(word(first, 0), 0);
        // The second index block comes after the data listed by the first: index at 24, data at 25
        // to 150, index at 151, last data block at 152.
        EXPECT_EQ(word(first, 2), c.dataBlocks > 126 ? start + 127 : 0);
        for (int i = 0; i < std::min(c.dataBlocks, 126); i++)
            EXPECT_EQ(word(first, 4 + 2 * i), start + 1 + i);
        if (c.dataBlocks > 126) {
            std::vector<uint8_t> second = blockOf(disk, start + 127, kBlock);
            EXPECT_EQ(word(second, 0), start);
            EXPECT_EQ(word(second, 2), 0);
            EXPECT_EQ(word(second, 4), start + 128);
            EXPECT_EQ(word(second, 6), 0);
        }
        std::vector<uint8_t> map = blockOf(disk, 20, kBlock);
        // The run follows the system area directly, so the used blocks are one stretch from 0:
        // with need 2, blocks 0 to 25.
        for (int b = 0; b < 800; b++)
            ASSERT_EQ(mapBit(map, b), b < start + c.need) << b;
        EXPECT_TRUE(std::equal(map.begin(), map.begin() + 100, map.begin() + 100));

        MachineJob read = readJob("edge", 1);
        ASSERT_EQ(melcoDiskRead(&read), 0);
        EXPECT_EQ(readBytes(std::string(read.streamPath) + ".tap"), bytes);
        EXPECT_EQ(read.width, 0);
        EXPECT_EQ(read.height, 0);
        remove((std::string(read.streamPath) + ".tap").c_str());
    }
}

// Stored names have six characters, padded with spaces, and the name looked up is cut the same
// way: abcdefXYZ finds ABCDEF. Names that share their first six characters are one name on the
// disk.
TEST_F(MachineDiskMelco, NamesAreCutUpperCasedAndFoundIgnoringCase)
{
    ASSERT_EQ(writeCnd("abcdefgh", someBytes(10)), 0);
    ASSERT_EQ(writeCnd("abc", someBytes(20)), 0);
    std::vector<uint8_t> first = entry(3), second = entry(4);
    EXPECT_EQ(std::string(first.begin() + 1, first.begin() + 7), "ABCDEF");
    EXPECT_EQ(std::string(second.begin() + 1, second.begin() + 7), "ABC   ");
    EXPECT_EQ(list(1), (std::vector<std::string>{"ABCDEF", "ABC"}));

    MachineJob read = readJob("Abc", 1);
    ASSERT_EQ(melcoDiskRead(&read), 0);
    EXPECT_EQ(readBytes(std::string(read.streamPath) + ".tap"), someBytes(20));
    read = readJob("abcdefXYZ", 1);
    ASSERT_EQ(melcoDiskRead(&read), 0);
    EXPECT_EQ(readBytes(std::string(read.streamPath) + ".tap"), someBytes(10));

    // The other kind is not found.
    diskSeen = DiskSeen();
    read = readJob("abc", 0);
    EXPECT_EQ(melcoDiskRead(&read), -1);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"ABORT !|DISK ERROR"});
}

TEST_F(MachineDiskMelco, NameInUseForTheKindIsRefusedBeforeAnythingIsWritten)
{
    ASSERT_EQ(writeCnd("lily", someBytes(300)), 0);
    // Comparing the whole image shows that the refusal comes before the first write. A name is
    // taken only within its kind.
    std::vector<uint8_t> before = readBytes(image);
    diskSeen = DiskSeen();
    EXPECT_EQ(writeCnd("LILY", someBytes(40)), -1);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"File already exists !|NAME ERROR"});
    EXPECT_EQ(readBytes(image), before);

    // The same name for the other kind is another design.
    std::string stream = designStream("lily", "Melco");
    MachineJob job = writeJob(stream, "lily");
    EXPECT_EQ(melcoDiskWrite(&job), 0);
    EXPECT_EQ(list(0), std::vector<std::string>{"LILY"});
    EXPECT_EQ(list(1), std::vector<std::string>{"LILY"});
}

TEST_F(MachineDiskMelco, NoRunOfFreeBlocksAsksForAnotherDiskette)
{
    // Every other block of the data area in use: more than enough free blocks, no run of two.
    std::vector<uint8_t> map = blockOf(readBytes(image), 20, kBlock);
    // The 388 odd blocks from 25 to 799 stay free. Even 100 bytes need two neighbouring blocks,
    // one for the index and one for the data.
    for (int b = 24; b < 800; b += 2)
        map[b / 8] |= (uint8_t)(1 << (b % 8));
    std::copy(map.begin(), map.begin() + 100, map.begin() + 100);
    patch(20 * kBlock, map);
    std::vector<uint8_t> before = readBytes(image);

    diskSeen.answer = MDISK_IDCANCEL;
    EXPECT_EQ(writeCnd("full", someBytes(100)), -1);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"Insert another diskette !|DISK FULL"});
    EXPECT_EQ(readBytes(image), before);

    // OK after another formatted diskette went in: the design goes there.
    std::string other = path("other.img");
    formatImage(melcoDiskFormat, other);
    diskSeen = DiskSeen();
    // This stands for changing the diskette while the box is open. The other image then stays in
    // the drive, so the first has to be put back later.
    diskSeen.swapTo = other;
    EXPECT_EQ(writeCnd("full", someBytes(100)), 0);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"Insert another diskette !|DISK FULL"});
    EXPECT_EQ(readBytes(image), before);
    EXPECT_EQ(list(1), std::vector<std::string>{"FULL"});

    // A design larger than the disk is never written.
    setenv("FLOMX_IMAGE", image.c_str(), 1);
    diskSeen = DiskSeen();
    // 204,800 bytes need 800 data and 7 index blocks, but only 776 blocks lie from 24 to 799. No
    // diskette of this format could satisfy the question, so it is cancelled.
    diskSeen.answer = MDISK_IDCANCEL;
    EXPECT_EQ(writeCnd("huge", someBytes(800 * 256)), -1);
    EXPECT_EQ(readBytes(image), before);
}

TEST_F(MachineDiskMelco, StoppedOrRefusedWriteLeavesTheListingAsItWas)
{
    ASSERT_EQ(writeCnd("first", someBytes(1000)), 0);
    std::vector<uint8_t> before = readBytes(image);

    diskSeen = DiskSeen();
    diskSeen.stopAt = 2;
    EXPECT_EQ(writeCnd("second", someBytes(1000)), -2);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"ABORT !|DISK ERROR"});
    EXPECT_EQ(diskSeen.ends, 1);
    // A stop may leave blocks already written in the design area, so only the header, the first
    // two directory blocks and the map are compared. These would record the design, and they must
    // stay as they were.
    std::vector<uint8_t> after = readBytes(image);
    for (int b : {0, 10, 11, 20})
        EXPECT_EQ(blockOf(after, b, kBlock), blockOf(before, b, kBlock)) << b;
    EXPECT_EQ(list(1), std::vector<std::string>{"FIRST"});

    // Every design entry in use: a disk error before anything is written.
    std::vector<uint8_t> full = readBytes(image);
    // Ten directory blocks hold 160 entries: 0 to 2 are the system's and 3 is FIRST, so this takes
    // the rest. A full directory gives the error box here, not the question about another
    // diskette.
    for (int e = 4; e < 160; e++)
        full[10 * kBlock + e * 16] = 0xAC;
    writeBytes(image, full);
    diskSeen = DiskSeen();
    EXPECT_EQ(writeCnd("third", someBytes(10)), -1);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"ABORT !|DISK ERROR"});
    EXPECT_EQ(readBytes(image), full);
}

TEST_F(MachineDiskMelco, FormattingAgainLeavesOnlyTheSystemArea)
{
    ASSERT_EQ(writeCnd("gone", someBytes(5000)), 0);
    formatImage(melcoDiskFormat, image);
    std::vector<uint8_t> map = blockOf(readBytes(image), 20, kBlock);
    for (int b = 0; b < 800; b++)
        ASSERT_EQ(mapBit(map, b), b < 24) << b;
    EXPECT_EQ(list(1), std::vector<std::string>{});
}

TEST_F(MachineDiskMelco, DamagedOrUnreadableDisksFailWithTheErrorBox)
{
    ASSERT_EQ(writeCnd("dmg", someBytes(600)), 0);
    const std::vector<uint8_t> good = readBytes(image);
    const size_t at = 10 * kBlock + 3 * 16; // entry 3
    // Each case overwrites one little-endian word: 20 03 is 800, one past the last block, FF FF is
    // -1 if signed, and 40 1F is 8000. Byte 9 of the entry is the last data index and byte 12 the
    // first index block. In index block 24, byte 2 links to the next index block and byte 4 is the
    // first data block.
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"last index 800", at + 9, {0x20, 0x03}},
        {"last index negative", at + 9, {0xFF, 0xFF}},
        {"first index block past the disk", at + 12, {0x20, 0x03}},
        {"index block negative", at + 12, {0xF0, 0xFF}},
        {"data block past the disk", 24 * kBlock + 4, {0x40, 0x1F}},
        {"next index block past the disk", 24 * kBlock + 2, {0x00, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(image, good);
        // The 600 bytes take 3 data blocks, which one index block lists, so without this change
        // the damaged link would not be needed.
        if (std::string(c.what) == "next index block past the disk")
            patch(at + 9, {0x7F, 0x00}); // 128 data blocks: a second index block is needed
        patch(c.offset, c.bytes);
        diskSeen = DiskSeen();
        MachineJob read = readJob("dmg", 1);
        EXPECT_EQ(melcoDiskRead(&read), -1);
        EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"ABORT !|DISK ERROR"});
        EXPECT_EQ(std::string(read.streamPath), path("dmg"));
    }

    // A blank diskette: nothing readable.
    writeBytes(image, {});
    // One record covers the list, the read and the write below, hence three equal boxes. The write
    // must not fill the blank image either.
    diskSeen = DiskSeen();
    EXPECT_EQ(list(1), std::vector<std::string>{"<failed>"});
    MachineJob read = readJob("dmg", 1);
    EXPECT_EQ(melcoDiskRead(&read), -1);
    EXPECT_EQ(writeCnd("dmg2", someBytes(10)), -1);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>(3, "ABORT !|DISK ERROR"));
    EXPECT_EQ(readBytes(image).size(), 0u);
    EXPECT_EQ(strayFiles({"floppy.img", "cnd.tap"}), std::vector<std::string>{});
}
