// The floppy driver on an image file: blank images, formats, sector ranges and what is refused.
#include "platform/flomx.h"
#include "platform/tests/scratch_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// One drive type: sectors per track, heads and bytes per sector. The cylinder count is 80 for
// each, so it is not stored.
struct TypeGeometry {
    int type, sectors, heads, bytes;
};
// The index equals the type. 80 * heads * sectors * bytes gives the disk size: type 1 has 80 * 2 *
// 16 * 256 = 655360 bytes.
const TypeGeometry kTypes[] = {{0, 9, 2, 512}, {1, 16, 2, 256}, {2, 10, 1, 256}, {3, 18, 2, 512}};

// Gives each test an image path in its scratch folder and points the driver at it through
// FLOMX_IMAGE. The image file does not exist until a reset creates it.
class FlomxTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        image = at("disk.img");
        setenv("FLOMX_IMAGE", image.c_str(), 1);
    }
    void TearDown() override
    {
        // The driver lets go of the image before the scratch folder is torn down. The variable and
        // the program folder are process-wide, so both are cleared for the next test.
        _flomx_fini();
        unsetenv("FLOMX_IMAGE");
        flomxSetProgramFolder(nullptr);
        ScratchFolderTest::TearDown();
    }
    std::string host(const std::string& name) const { return dir + "/" + name; }
    // Returns -1 for a missing file, which keeps it apart from a blank image of 0 bytes.
    long long imageSize() const
    {
        struct stat st;
        return stat(host("disk.img").c_str(), &st) == 0 ? (long long)st.st_size : -1;
    }
    // Reads the file directly, not through the driver, so that the layout is checked independently
    // of the driver's own sector arithmetic.
    std::vector<unsigned char> imageBytes() const
    {
        std::vector<unsigned char> out;
        FILE* f = fopen(host("disk.img").c_str(), "rb");
        if (!f)
            return out;
        int c;
        while ((c = fgetc(f)) != EOF)
            out.push_back((unsigned char)c);
        fclose(f);
        return out;
    }
    // Opens the image with a drive type and formats every track.
    void formatWhole(const TypeGeometry& g, int fill)
    {
        // A failed ASSERT leaves this helper, not the calling test. Tracks are formatted in
        // ascending order, cylinder by cylinder and head by head within each, beginning with the
        // track that starts the disk anew.
        ASSERT_EQ(_flomx_init(nullptr), 0);
        ASSERT_EQ(_flomx_reset_disk(nullptr, g.type), 0);
        for (int c = 0; c < 80; c++)
            for (int h = 0; h < g.heads; h++)
                ASSERT_EQ(_flomx_format_disk(nullptr, c, h, fill, 1), 0) << c << " " << h;
    }
    std::string image;
};

TEST_F(FlomxTest, WholeDiskSizes)
{
    EXPECT_EQ(flomxDiskBytes(0), 737280);
    EXPECT_EQ(flomxDiskBytes(1), 655360);
    EXPECT_EQ(flomxDiskBytes(2), 204800);
    EXPECT_EQ(flomxDiskBytes(3), 1474560);
    EXPECT_EQ(flomxDiskBytes(-1), 0);
    EXPECT_EQ(flomxDiskBytes(4), 0);
}

TEST_F(FlomxTest, ResetCreatesABlankImageWithNoReadableSector)
{
    ASSERT_EQ(_flomx_init(nullptr), 0);
    ASSERT_EQ(_flomx_reset_disk(nullptr, 1), 0);
    EXPECT_EQ(imageSize(), 0);
    unsigned char buffer[256] = {};
    EXPECT_EQ(_flomx_read_disk(nullptr, 0, 1, buffer), -1);
    EXPECT_EQ(_flomx_write_disk(nullptr, 0, 1, buffer), -1);
    // The refused write must not have extended the file either.
    EXPECT_EQ(imageSize(), 0);
}

TEST_F(FlomxTest, FullFormatFillsTheWholeDiskAndSectorsLieInAbsoluteOrder)
{
    for (const TypeGeometry& g : kTypes) {
        SCOPED_TRACE(g.type);
        formatWhole(g, 0xE5);
        ASSERT_EQ(imageSize(), flomxDiskBytes(g.type));
        std::vector<unsigned char> bytes = imageBytes();
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xE5), (long)bytes.size());

        // Two sectors at the last track's start and one at the disk's end.
        const int total = 80 * g.heads * g.sectors;
        std::vector<unsigned char> two(2 * g.bytes), back(2 * g.bytes);
        // 7 is odd, so each run of 256 bytes holds all 256 values, and the type shifts the start;
        // a block of fill bytes cannot pass for this pattern.
        for (size_t i = 0; i < two.size(); i++)
            two[i] = (unsigned char)(i * 7 + g.type);
        // For type 3, total is 2880 and first is 2862, so the pair starts at byte 2862 * 512 =
        // 1465344. The single sector, 2879, lies clear of the pair.
        const int first = total - g.sectors;
        ASSERT_EQ(_flomx_write_disk(nullptr, first, 2, two.data()), 0);
        ASSERT_EQ(_flomx_write_disk(nullptr, total - 1, 1, two.data()), 0);
        ASSERT_EQ(_flomx_read_disk(nullptr, first, 2, back.data()), 0);
        EXPECT_EQ(back, two);
        // Closed first, so the file is examined as the driver leaves it.
        _flomx_fini();
        bytes = imageBytes();
        ASSERT_EQ((long long)bytes.size(), flomxDiskBytes(g.type));
        EXPECT_TRUE(std::equal(two.begin(), two.end(), bytes.begin() + (long)first * g.bytes));
        EXPECT_TRUE(std::equal(two.begin(), two.begin() + g.bytes, bytes.end() - g.bytes));
        // The byte just before the pair keeps its fill, so the write did not start too early.
        EXPECT_EQ(bytes[(size_t)first * g.bytes - 1], 0xE5);
        // The next geometry has to start without an image of the previous size.
        remove(host("disk.img").c_str());
    }
}

TEST_F(FlomxTest, RefusedArguments)
{
    ASSERT_EQ(_flomx_init(nullptr), 0);
    EXPECT_EQ(_flomx_reset_disk(nullptr, -1), -1);
    EXPECT_EQ(_flomx_reset_disk(nullptr, 4), -1);
    formatWhole(kTypes[2], 0xE5); // 800 sectors of 256 bytes, one head
    std::vector<unsigned char> buffer(3 * 256);
    struct Case {
        // The last sector is 799, so {799, 2} and {798, 3} begin on the disk and run past its end.
        // For 0x7FFFFFFF, sector + count would overflow a signed int.
        int sector, count;
    } refused[] = {{-1, 1}, {0, 0}, {0, -1}, {799, 2}, {800, 1}, {798, 3}, {0x7FFFFFFF, 1}};
    for (const Case& c : refused) {
        EXPECT_EQ(_flomx_read_disk(nullptr, c.sector, c.count, buffer.data()), -1) << c.sector;
        EXPECT_EQ(_flomx_write_disk(nullptr, c.sector, c.count, buffer.data()), -1) << c.sector;
    }
    EXPECT_EQ(_flomx_read_disk(nullptr, 0, 1, nullptr), -1);
    // Sectors 797 to 799 end exactly at the disk's end: the accepted neighbour of the refused
    // {798, 3}.
    EXPECT_EQ(_flomx_read_disk(nullptr, 797, 3, buffer.data()), 0);
    EXPECT_EQ(_flomx_format_disk(nullptr, 80, 0, 0xE5, 1), -1);
    EXPECT_EQ(_flomx_format_disk(nullptr, -1, 0, 0xE5, 1), -1);
    EXPECT_EQ(_flomx_format_disk(nullptr, 5, 1, 0xE5, 1), -1); // single-sided
    EXPECT_EQ(_flomx_format_disk(nullptr, 5, -1, 0xE5, 1), -1);
    EXPECT_EQ(imageSize(), flomxDiskBytes(2)); // nothing refused changed the image
    _flomx_fini();
    // Without an open image nothing is read.
    EXPECT_EQ(_flomx_read_disk(nullptr, 0, 1, buffer.data()), -1);
    EXPECT_EQ(_flomx_format_disk(nullptr, 0, 0, 0xE5, 1), -1);
}

TEST_F(FlomxTest, AnotherGeometryOrAStoppedFormatHasNoReadableSector)
{
    formatWhole(kTypes[1], 0xE5);
    _flomx_fini();
    // Large enough for one sector of either type used here, 512 bytes being type 3's.
    unsigned char buffer[512];
    ASSERT_EQ(_flomx_init(nullptr), 0);
    ASSERT_EQ(_flomx_reset_disk(nullptr, 3), 0); // a ZSK image in a 1.44 MB drive
    // The image holds 655360 bytes where type 3 needs 1474560. Resetting to type 1 makes it
    // readable again, so the mismatched reset left the contents alone.
    EXPECT_EQ(_flomx_read_disk(nullptr, 0, 1, buffer), -1);
    ASSERT_EQ(_flomx_reset_disk(nullptr, 1), 0);
    EXPECT_EQ(_flomx_read_disk(nullptr, 0, 1, buffer), 0);
    // A format that stops after the first track leaves an unformatted disk.
    ASSERT_EQ(_flomx_format_disk(nullptr, 0, 0, 0x00, 1), 0);
    // Formatting cylinder 0, head 0 cuts the image to that one track, 16 * 256 = 4096 bytes, so
    // the rest of the old disk is gone and sector 0 is refused although its track was just
    // written.
    EXPECT_EQ(imageSize(), 16 * 256);
    EXPECT_EQ(_flomx_read_disk(nullptr, 0, 1, buffer), -1);
}

TEST_F(FlomxTest, AnythingButARegularFileIsRefused)
{
    ASSERT_EQ(mkdir(host("folder").c_str(), 0777), 0);
    // A pipe matters because a plain blocking open for reading would wait for a writer and hang
    // the test.
    ASSERT_EQ(mkfifo(host("pipe").c_str(), 0666), 0);
    for (const char* name : {"folder", "pipe", "missing/disk.img"}) {
        setenv("FLOMX_IMAGE", at(name).c_str(), 1);
        // Init succeeds even with an unusable path; the refusal comes from the reset, which is
        // where the image is opened.
        ASSERT_EQ(_flomx_init(nullptr), 0);
        EXPECT_EQ(_flomx_reset_disk(nullptr, 0), -1) << name;
        _flomx_fini();
    }
}

TEST_F(FlomxTest, ImageInTheProgramFolderWithoutTheVariable)
{
    // SetUp has set the variable, so it must go before the program folder can be tried.
    unsetenv("FLOMX_IMAGE");
    ASSERT_EQ(_flomx_init(nullptr), 0);
    EXPECT_EQ(_flomx_reset_disk(nullptr, 0), -1); // no folder known, no image
    flomxSetProgramFolder((dir + "\\").c_str());
    ASSERT_EQ(_flomx_init(nullptr), 0);
    ASSERT_EQ(_flomx_reset_disk(nullptr, 0), 0);
    _flomx_fini();
    struct stat st;
    EXPECT_EQ(stat(host("Floppy.img").c_str(), &st), 0);
}

TEST_F(FlomxTest, SwappingTheImageBetweenOperationsChangesTheDiskette)
{
    formatWhole(kTypes[2], 0x11);
    _flomx_fini();
    ASSERT_EQ(rename(host("disk.img").c_str(), host("first.img").c_str()), 0);
    formatWhole(kTypes[2], 0x22);
    _flomx_fini();
    ASSERT_EQ(rename(host("disk.img").c_str(), host("second.img").c_str()), 0);
    unsigned char sector[256];
    // Each round moves one image into place, opens it and moves it back after the driver is
    // closed. The fill byte, 0x11 or 0x22, tells which diskette was read, so nothing may be kept
    // from the round before.
    for (auto swap : {std::make_pair("first.img", 0x11), std::make_pair("second.img", 0x22)}) {
        ASSERT_EQ(rename(host(swap.first).c_str(), host("disk.img").c_str()), 0);
        ASSERT_EQ(_flomx_init(nullptr), 0);
        ASSERT_EQ(_flomx_reset_disk(nullptr, 2), 0);
        ASSERT_EQ(_flomx_read_disk(nullptr, 5, 1, sector), 0);
        EXPECT_EQ(sector[0], swap.second);
        _flomx_fini();
        ASSERT_EQ(rename(host("disk.img").c_str(), host(swap.first).c_str()), 0);
    }
}

} // namespace
