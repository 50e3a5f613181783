// ZSK disks on a diskette image: the format's bytes, designs written, listed and read back,
// the block edges, the directory after two writes, a full disk and a full directory, names,
// stops, and damaged disks.
#include "machine/mbytes.h"
#include "machine/mdiskzsk.h"
#include "machine/tests/machine_disk_image.h"

#include <algorithm>

namespace
{

// Drives the disk calls on an image file and checks the raw bytes: a table of 16-bit words in
// blocks 2 and 3, the directory in block 8 and designs from block 9 on. A write takes consecutive
// blocks from the first free one, updates the table and adds a directory entry. A read goes by
// listing position and number together. The fixture formats the image before each test, and the
// shared diskSeen record supplies answers and stops and collects the messages.
constexpr size_t kBlock = 1024;

// W[i] of the block table.
int table(const std::vector<uint8_t>& image, int i)
{
    // The 640 words run to the end of block 3: W[639] is at 2816 + 1278 = 4094. On a disk made by
    // the format, W[0] is one more than the count of free blocks and W[1] is the first free block.
    return word(image, 2 * kBlock + 768 + 2 * i);
}

// Stitches of 3 bytes each in the ZSK file.
std::vector<MachineStitch> stitches(int count)
{
    // At 3 bytes each, the count sets the file size: 340 stitches give 1020 bytes. The y step runs
    // from 1 to 7 and so is not zero.
    std::vector<MachineStitch> records;
    for (int i = 0; i < count; i++)
        records.push_back({MF_HIT, (int16_t)(i % 40 - 20), (int16_t)(i % 7 + 1)});
    return records;
}

} // namespace

class MachineDiskZsk : public MachineDiskImage
{
protected:
    void SetUp() override
    {
        MachineDiskImage::SetUp();
        formatImage(zskDiskFormat, image);
    }

    int write(const std::string& name, int stitchCount)
    {
        // The s keeps the stream file's name, such as s1.tap, apart from the design's number on
        // the disk.
        std::string stream = recordStream("s" + name, stitches(stitchCount));
        MachineJob job = writeJob(stream, name);
        return zskDiskWrite(&job);
    }

    std::vector<std::string> list()
    {
        return listed([](char** names) { return zskDiskList(names, 60); });
    }
};

TEST_F(MachineDiskZsk, FormatWritesSystemAreaTableAndDirectory)
{
    diskSeen = DiskSeen();
    ASSERT_EQ(zskDiskFormat(), 0);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"Please insert DD diskette|ZSK DISK FORMAT"});
    EXPECT_EQ(diskSeen.titles, std::vector<std::string>{"Formatting ZSK Disk..."});
    EXPECT_EQ(diskSeen.steps, 80);

    std::vector<uint8_t> disk = readBytes(image);
    ASSERT_EQ(disk.size(), 655360u);
    EXPECT_EQ(std::count(disk.begin(), disk.begin() + 2 * kBlock + 512, 0), (long)(2 * kBlock + 512));
    std::vector<uint8_t> area(disk.begin() + 2 * kBlock, disk.begin() + 4 * kBlock);
    EXPECT_EQ(std::string(area.begin() + 512, area.begin() + 524), "ZSK-DISK  KS");
    EXPECT_EQ(area[524], 1);
    EXPECT_EQ(word(area, 528), 1);
    EXPECT_EQ(word(area, 530), 1);
    EXPECT_EQ(std::count(area.begin() + 525, area.begin() + 528, 0), 3);
    EXPECT_EQ(std::count(area.begin() + 532, area.begin() + 768, 0), 768 - 532);
    // The design area is blocks 9 to 639, 631 blocks, so W[0] starts at 632 and W[1] at 9. From
    // W[9] on, each word names the following block, except that the last one holds 8 and not 640.
    const int head[] = {632, 9, 0, 1, 8, 8, 0, 0, 0};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(table(disk, i), head[i]) << i;
    for (int b = 9; b < 639; b++)
        ASSERT_EQ(table(disk, b), b + 1) << b;
    EXPECT_EQ(table(disk, 639), 8);

    std::vector<uint8_t> dir = blockOf(disk, 8, kBlock);
    EXPECT_EQ(word(dir, 0), 0x4000);
    EXPECT_EQ(word(dir, 2), 6);
    EXPECT_EQ(std::count(dir.begin() + 4, dir.end(), 0), 1020);
    for (int b : {4, 5, 6, 7, 12, 639}) {
        std::vector<uint8_t> block = blockOf(disk, b, kBlock);
        EXPECT_EQ(std::count(block.begin(), block.end(), 0xE5), 1024) << b;
    }
    EXPECT_EQ(std::count(disk.begin() + 9 * kBlock, disk.begin() + 12 * kBlock, 0), (long)(3 * kBlock));
    EXPECT_EQ(list(), std::vector<std::string>{});
}

TEST_F(MachineDiskZsk, FormatDeclinedOrStopped)
{
    writeBytes(image, {});
    diskSeen.answer = MDISK_IDCANCEL;
    EXPECT_EQ(zskDiskFormat(), -1);
    EXPECT_EQ(readBytes(image).size(), 0u);
    diskSeen = DiskSeen();
    diskSeen.stopAt = 5;
    EXPECT_EQ(zskDiskFormat(), -2);
    EXPECT_EQ(diskSeen.boxes.back(), "ABORT !|ZSK DISK FORMAT");
    EXPECT_EQ(diskSeen.ends, 1);
}

TEST_F(MachineDiskZsk, DesignWrittenListedAndReadBackAsTheCodecReadsIt)
{
    std::string stream = designStream("tulip", "ZSK");
    std::vector<uint8_t> expected = codecRoundTrip(stream, MCODEC_ZSK);
    ASSERT_FALSE(expected.empty());
    MachineJob job = writeJob(stream, "123");
    ASSERT_EQ(zskDiskWrite(&job), 0);
    EXPECT_EQ(diskSeen.boxes.size(), 0u);
    EXPECT_EQ(list(), std::vector<std::string>{"00000123"});
    std::vector<uint8_t> dir = blockOf(readBytes(image), 8, kBlock);
    // Each decimal digit takes one hex digit, so 123 is stored as 0x123 and eight digits fill the
    // 32 bits. With one design, its entry starts at byte 10.
    EXPECT_EQ(mbytesGet32(&dir[10 + 8]), 0x123u);

    MachineJob read = readJob("00000123");
    ASSERT_EQ(zskDiskRead(&read), 0);
    EXPECT_NE(std::string(read.streamPath), path("00000123"));
    EXPECT_EQ(readBytes(std::string(read.streamPath) + ".tap"), expected);
    EXPECT_EQ(
        strayFiles({"floppy.img", "tulip.tap", "codec", mpathName(read.streamPath) + std::string(".tap")}),
        std::vector<std::string>{});

    // Another listing position, or a number that is not the entry's, is not found.
    diskSeen = DiskSeen();
    // Position and number must both fit: position 0 holds 123, not 124, and positions 1 and -1
    // hold nothing. The result is -3 without a box, where a damaged disk gives -1 with one.
    read = readJob("124");
    EXPECT_EQ(zskDiskRead(&read), -3);
    read = readJob("123", 1);
    EXPECT_EQ(zskDiskRead(&read), -3);
    read = readJob("123", -1);
    EXPECT_EQ(zskDiskRead(&read), -3);
    EXPECT_EQ(diskSeen.boxes.size(), 0u);
}

TEST_F(MachineDiskZsk, FilesOf1020And1023BytesTakeOneAndTwoBlocks)
{
    // The first block starts with two zero bytes, which leaves 1022 for the file. 340 stitches
    // make 1020 bytes and fit with two to spare; 341 make 1023, and the last byte goes alone into
    // a second block.
    struct Case {
        int stitches;
        int blocks;
    } cases[] = {{340, 1}, {341, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stitches);
        formatImage(zskDiskFormat, image);
        std::string stream = recordStream("edge", stitches(c.stitches));
        std::vector<uint8_t> expected = codecRoundTrip(stream, MCODEC_ZSK);
        MachineJob job = writeJob(stream, "7");
        ASSERT_EQ(zskDiskWrite(&job), 0);
        std::vector<uint8_t> disk = readBytes(image);
        std::vector<uint8_t> dir = blockOf(disk, 8, kBlock);
        EXPECT_EQ(word(dir, 10 + 2), c.blocks);
        EXPECT_EQ(word(dir, 10 + 4), 9);
        EXPECT_EQ(word(dir, 10 + 6), 9 + c.blocks - 1);
        // W[0] falls by the blocks taken, W[1] moves past them and a 0 ends the design's chain.
        // Two blocks give 630, 11 and W[10] = 0.
        EXPECT_EQ(table(disk, 0), 632 - c.blocks);
        EXPECT_EQ(table(disk, 1), 9 + c.blocks);
        EXPECT_EQ(table(disk, 9 + c.blocks - 1), 0);
        std::vector<uint8_t> first = blockOf(disk, 9, kBlock);
        EXPECT_EQ(first[0], 0);
        EXPECT_EQ(first[1], 0);
        if (c.blocks == 2) {
            std::vector<uint8_t> second = blockOf(disk, 10, kBlock);
            EXPECT_NE(second[0], 0);
            EXPECT_EQ(std::count(second.begin() + 1, second.end(), 0), 1023);
        } else {
            EXPECT_EQ(std::count(first.begin() + 2 + 1020, first.end(), 0), 2);
        }
        MachineJob read = readJob("7");
        ASSERT_EQ(zskDiskRead(&read), 0);
        EXPECT_EQ(readBytes(std::string(read.streamPath) + ".tap"), expected);
        remove((std::string(read.streamPath) + ".tap").c_str());
    }
}

TEST_F(MachineDiskZsk, TwoWritesMakeTheDirectory)
{
    ASSERT_EQ(write("11", 500), 0); // 1500 bytes: 2 blocks
    ASSERT_EQ(write("22", 10), 0);
    std::vector<uint8_t> disk = readBytes(image);
    std::vector<uint8_t> dir = blockOf(disk, 8, kBlock);
    EXPECT_EQ(word(dir, 0), 0x4000);
    // Word 1 is 6 + 22 n: each design adds a 2-byte offset and a 20-byte entry. The offsets count
    // from byte 2, so 10 and 30 mean bytes 12 and 32. The longer offset list moves the first entry
    // from byte 10 to byte 12 when the second design is added.
    EXPECT_EQ(word(dir, 2), 50);
    EXPECT_EQ(word(dir, 4), 10);
    EXPECT_EQ(word(dir, 6), 30);
    EXPECT_EQ(mbytesGet32(&dir[8]), 0u);
    // The four words are the design's number in the directory from 1, its block count, its first
    // block and its last block.
    const std::vector<int> first = {word(dir, 12), word(dir, 14), word(dir, 16), word(dir, 18)};
    const std::vector<int> second = {word(dir, 32), word(dir, 34), word(dir, 36), word(dir, 38)};
    EXPECT_EQ(first, (std::vector<int>{1, 2, 9, 10}));
    EXPECT_EQ(second, (std::vector<int>{2, 1, 11, 11}));
    EXPECT_EQ(mbytesGet32(&dir[12 + 8]), 0x11u);
    EXPECT_EQ(mbytesGet32(&dir[32 + 8]), 0x22u);
    EXPECT_EQ(std::count(dir.begin() + 52, dir.end(), 0), 1024 - 52);
    EXPECT_EQ((std::vector<int>{table(disk, 0), table(disk, 1), table(disk, 10), table(disk, 11)}),
              (std::vector<int>{629, 12, 0, 0}));
    EXPECT_EQ(list(), (std::vector<std::string>{"00000011", "00000022"}));
    MachineJob read = readJob("22", 1);
    EXPECT_EQ(zskDiskRead(&read), 0);
}

TEST_F(MachineDiskZsk, NamesAreNumbers)
{
    std::vector<uint8_t> before = readBytes(image);
    std::string stream = recordStream("n", stitches(5));
    MachineJob job = writeJob(stream, "12a");
    EXPECT_EQ(zskDiskWrite(&job), -1);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"ZSK needs number for file name|NAME ERROR"});
    EXPECT_EQ(readBytes(image), before);

    // Only the last eight digits are kept.
    job = writeJob(stream, "9876543210");
    ASSERT_EQ(zskDiskWrite(&job), 0);
    EXPECT_EQ(list(), std::vector<std::string>{"76543210"});
}

TEST_F(MachineDiskZsk, A631BlockDiskThenDiskFull)
{
    // 215,040 stitches: a file of 645,120 bytes, 631 blocks, all the disk has.
    ASSERT_EQ(write("1", 215040), 0);
    std::vector<uint8_t> disk = readBytes(image);
    // A full disk has 1 here, not 0, and W[1] is one past the last block.
    EXPECT_EQ(table(disk, 0), 1);
    EXPECT_EQ(table(disk, 1), 640);
    EXPECT_EQ(table(disk, 639), 0);

    diskSeen = DiskSeen();
    diskSeen.answer = MDISK_IDCANCEL;
    EXPECT_EQ(write("2", 1), -1);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"Insert another diskette !|DISK FULL"});
    EXPECT_EQ(readBytes(image), disk);

    // OK with a formatted diskette in the drive: the design goes there.
    std::string other = path("other.img");
    formatImage(zskDiskFormat, other);
    diskSeen = DiskSeen();
    diskSeen.swapTo = other;
    EXPECT_EQ(write("2", 1), 0);
    EXPECT_EQ(readBytes(image), disk);
    EXPECT_EQ(list(), std::vector<std::string>{"00000002"});
}

TEST_F(MachineDiskZsk, FreeBlocksAreBoundedByTheFirstFreeBlock)
{
    // W[0] says many blocks are free, but W[1] leaves one before the end of the disk.
    std::vector<uint8_t> disk = readBytes(image);
    // Designs take consecutive blocks from W[1], so only block 639 is left. 400 stitches need 1202
    // bytes and thus two blocks, which is refused; 300 need 902 and fit in one.
    mbytesPut16(&disk[2 * kBlock + 768 + 2], 639);
    writeBytes(image, disk);
    diskSeen.answer = MDISK_IDCANCEL;
    EXPECT_EQ(write("5", 400), -1);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"Insert another diskette !|DISK FULL"});
    EXPECT_EQ(readBytes(image), disk);
    diskSeen = DiskSeen();
    EXPECT_EQ(write("5", 300), 0);
    EXPECT_EQ(table(readBytes(image), 1), 640);
}

TEST_F(MachineDiskZsk, A47thDesignIsRefusedBeforeAnyDataIsWritten)
{
    for (int i = 1; i <= 46; i++)
        ASSERT_EQ(write(std::to_string(i), 1), 0) << i;
    std::vector<uint8_t> disk = readBytes(image);
    // Word 1 is 1018 with 46 designs; one more would make it 1040, past the 1024-byte block. A
    // full directory asks for another diskette as a full disk does, though many blocks are still
    // free.
    EXPECT_EQ(word(blockOf(disk, 8, kBlock), 2), 6 + 22 * 46);
    EXPECT_EQ(list().size(), 46u);
    diskSeen = DiskSeen();
    diskSeen.answer = MDISK_IDCANCEL;
    EXPECT_EQ(write("47", 1), -1);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"Insert another diskette !|DISK FULL"});
    EXPECT_EQ(readBytes(image), disk);
    MachineJob read = readJob("46", 45);
    EXPECT_EQ(zskDiskRead(&read), 0);
}

TEST_F(MachineDiskZsk, StoppedWriteLeavesTheListingAsItWas)
{
    ASSERT_EQ(write("1", 10), 0);
    std::vector<uint8_t> before = readBytes(image);
    diskSeen = DiskSeen();
    diskSeen.stopAt = 2;
    EXPECT_EQ(write("2", 2000), -2);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"ABORT !|DISK ERROR"});
    EXPECT_EQ(diskSeen.ends, (int)diskSeen.titles.size());
    std::vector<uint8_t> after = readBytes(image);
    // The table and the directory lie in these blocks, so equal bytes mean the stopped design was
    // not recorded. Blocks after the first design's may have changed.
    for (int b = 0; b <= 8; b++)
        EXPECT_EQ(blockOf(after, b, kBlock), blockOf(before, b, kBlock)) << b;
    EXPECT_EQ(list(), std::vector<std::string>{"00000001"});
    // The next write takes the same blocks.
    diskSeen = DiskSeen();
    EXPECT_EQ(write("3", 10), 0);
    EXPECT_EQ(word(blockOf(readBytes(image), 8, kBlock), 32 + 4), 10);
}

TEST_F(MachineDiskZsk, DamagedDisksAreRefused)
{
    ASSERT_EQ(write("1", 10), 0);
    const std::vector<uint8_t> good = readBytes(image);
    // The one entry lies at 10 (its offset 8, + 2).
    const size_t dir = 8 * kBlock, w = 2 * kBlock + 768;
    // The design fills block 9 alone, so a first block of 11 lies after its last. Block 8 is the
    // directory, just below the design area, and 80 02 is 640, one past the disk. The offset EC 03
    // is 1004: a 20-byte entry would run from byte 1006 to 1026, over the block's end.
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
        bool tables; // the damage is in what every operation checks (else in the entry: reading only)
    } cases[] = {
        {"word 1 not 6 + 22 n", dir + 2, {7, 0}, true},
        {"word 1 below 6", dir + 2, {0xF0, 0xFF}, true},
        {"47 entries", dir + 2, {(6 + 22 * 47) & 0xFF, (6 + 22 * 47) >> 8}, true},
        {"entry past the block", dir + 4, {0xEC, 0x03}, true},
        {"entry before the block", dir + 4, {0xF0, 0xFF}, true},
        {"first free block 8", w + 2, {8, 0}, true},
        {"first block 8", dir + 10 + 4, {8, 0}, false},
        {"last block 640", dir + 10 + 6, {0x80, 0x02}, false},
        {"first after last", dir + 10 + 4, {11, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(image, good);
        patch(c.offset, c.bytes);
        const std::vector<uint8_t> damaged = readBytes(image);
        diskSeen = DiskSeen();
        MachineJob read = readJob("1");
        EXPECT_EQ(zskDiskRead(&read), -1);
        EXPECT_EQ(std::string(read.streamPath), path("1"));
        EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"ABORT !|DISK ERROR"});
        // The last three cases damage block numbers that only a read uses, so listing and writing
        // are left out for them. In the other cases the write must fail without changing a byte.
        if (c.tables) {
            diskSeen = DiskSeen();
            EXPECT_EQ(list(), std::vector<std::string>{"<failed>"});
            EXPECT_EQ(write("2", 10), -1);
            EXPECT_EQ(diskSeen.boxes, std::vector<std::string>{"ABORT !|DISK ERROR"});
            EXPECT_EQ(readBytes(image), damaged);
        }
    }

    // A blank diskette.
    writeBytes(image, {});
    // The list, the read and the write give one box each. The streams s1.tap and s2.tap come from
    // write(), and the failed calls may leave no other file.
    diskSeen = DiskSeen();
    EXPECT_EQ(list(), std::vector<std::string>{"<failed>"});
    MachineJob read = readJob("1");
    EXPECT_EQ(zskDiskRead(&read), -1);
    EXPECT_EQ(write("2", 10), -1);
    EXPECT_EQ(diskSeen.boxes, std::vector<std::string>(3, "ABORT !|DISK ERROR"));
    EXPECT_EQ(readBytes(image).size(), 0u);
    EXPECT_EQ(strayFiles({"floppy.img", "s1.tap", "s2.tap"}), std::vector<std::string>{});
}
