// The disk I/O layer on a diskette image: presets and absolute sectors, the bounds it refuses
// before the driver is called, interleaved tracks, texts, boxes, progress and file copies.
#include "machine/mdisk.h"
#include "machine/tests/machine_test_util.h"
#include "platform/flomx.h"

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// What the callbacks and the box hook saw.
struct Seen {
    std::vector<std::string> begins;
    // Filled by the same onBegin call as `begins`, so entry i of both lists belongs to the same
    // progress run.
    std::vector<int> beginCounts;
    std::vector<int> steps;
    int ends = 0;
    int stopAt = 0; // the step whose report asks to stop (0: never)
    std::vector<std::string> boxes;
    // Returned for every box until a test changes it, so a question counts as confirmed unless the
    // test sets Cancel first.
    int answer = MDISK_IDOK;
} seen;

// Returning 0 lets the operation go on; no test here stops at the begin, only at a step.
int onBegin(int count, const char* title)
{
    seen.beginCounts.push_back(count);
    seen.begins.push_back(title);
    return 0;
}
int onStep(int done)
{
    seen.steps.push_back(done);
    // The first operand keeps stopAt 0 from matching every step. With stopAt 2, step 1 yields 0
    // and steps 2 and later yield 1, so the request to stop persists once it is reached.
    return seen.stopAt && done >= seen.stopAt;
}
void onEnd()
{
    seen.ends++;
}
int onBox(const char* text, const char* caption, unsigned type)
{
    // The button and icon flags are appended as a decimal number, so an expected entry also pins
    // the kind of box: "DISK FULL|Write File|1" is an OK/Cancel question.
    seen.boxes.push_back(std::string(text) + "|" + caption + "|" + std::to_string(type));
    return seen.answer;
}

// Each test gets its own image file, chosen through FLOMX_IMAGE, and hooks that write to `seen`. A
// test picks a preset, usually through formatted(), acts on the disk, then compares either what
// the layer reads back or the raw bytes of the image.
class MachineDiskLayer : public MachineTempDir
{
protected:
    void SetUp() override
    {
        MachineTempDir::SetUp();
        // `seen` is global to the process, so without this reset the records and the answer of an
        // earlier test would leak into this one.
        seen = Seen();
        image = path("floppy.img");
        setenv("FLOMX_IMAGE", image.c_str(), 1);
        mdiskSetCallbacks(onBegin, onStep, onEnd);
        mdiskSetBoxHook(onBox);
    }
    void TearDown() override
    {
        // Closing comes first, while FLOMX_IMAGE and the test's folder are still in place. The
        // hooks are process-wide too, so each one is cleared, even those that only a single test
        // sets.
        mdiskClose();
        mdiskSetCallbacks(nullptr, nullptr, nullptr);
        mdiskSetTextCallback(nullptr);
        mdiskSetBoxHook(nullptr);
        mdiskSetDriveOps(nullptr);
        unsetenv("FLOMX_IMAGE");
        MachineTempDir::TearDown();
    }
    // Sets the preset and formats every track, so that every sector reads.
    void formatted(int preset)
    {
        // The ASSERT macros return from the enclosing function, which is why this helper and
        // numberSectors are void. The preset has to come first because the loop bounds below are
        // read from the geometry it sets.
        ASSERT_EQ(mdiskSetPreset(preset), 0);
        for (int c = 0; c < mdiskCylinders(); c++)
            for (int h = 0; h < mdiskHeads(); h++)
                ASSERT_EQ(mdiskFormatTrack(c, h), 0);
    }
    // Writes a distinct byte into every sector of the disk, so a read shows its absolute number.
    void numberSectors()
    {
        // Needs a preset and a formatted disk, so it is called after formatted().
        const int bytes = mdiskSectorBytes();
        for (int c = 0; c < 80; c++)
            for (int h = 0; h < mdiskHeads(); h++)
                for (int s = 1; s <= mdiskSectorsPerTrack(); s++) {
                    // Heads alternate within a cylinder and sectors count from 1, hence the final
                    // minus one. With 10 sectors and one head, cylinder 12, sector 3 gives (0 + 12
                    // * 1) * 10 + 3 - 1 = 122.
                    int absolute = (h + c * mdiskHeads()) * mdiskSectorsPerTrack() + s - 1;
                    std::vector<uint8_t> sector(bytes);
                    // One byte is too small for the 800 or 2560 sectors of the presets used, so
                    // the number takes two, low byte first: 799 is 0x031F, stored as 0x1F, 0x03.
                    sector[0] = (uint8_t)(absolute & 0xFF);
                    sector[1] = (uint8_t)(absolute >> 8);
                    ASSERT_EQ(mdiskWriteRange(c, h, s, s, sector.data()), 0);
                }
    }
    // Undoes the split made by numberSectors; the shift binds tighter than the OR, and the bytes
    // are promoted to int, so the high byte is not lost.
    static int numberAt(const uint8_t* sector) { return sector[0] | sector[1] << 8; }
    std::string image;
};

TEST_F(MachineDiskLayer, PresetsSetTheGeometryAndTheDriveType)
{
    // diskBytes is 80 cylinders * heads * sectors * bytes; for preset 0 that is 80 * 2 * 9 * 512 =
    // 737280. Presets 2 and 3 share all these values.
    struct Case {
        int preset, sectors, heads, bytes, fill;
        long long diskBytes;
    } cases[] = {
        {0, 9, 2, 512, 0xF6, 737280},  {1, 18, 2, 512, 0xF6, 1474560}, {2, 16, 2, 256, 0xE5, 655360},
        {3, 16, 2, 256, 0xE5, 655360}, {4, 10, 1, 256, 0xE5, 204800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        formatted(c.preset);
        EXPECT_EQ(mdiskCylinders(), 80);
        EXPECT_EQ(mdiskSectorsPerTrack(), c.sectors);
        EXPECT_EQ(mdiskHeads(), c.heads);
        EXPECT_EQ(mdiskSectorBytes(), c.bytes);
        EXPECT_EQ(mdiskTrackBytes(), c.sectors * c.bytes);
        EXPECT_EQ(mdiskFillByte(), c.fill);
        // The image is closed before its file is inspected and removed, so the next preset starts
        // on a new file.
        mdiskClose();
        std::vector<uint8_t> bytes = readBytes(image);
        ASSERT_EQ((long long)bytes.size(), c.diskBytes);
        // A count equal to the size means that formatting left no byte other than the fill byte.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), c.fill), (long)bytes.size());
        remove(image.c_str());
    }
    // The table covers presets 0 to 4; these are the nearest values outside it on both sides.
    EXPECT_EQ(mdiskSetPreset(5), -1);
    mdiskClose();
    EXPECT_EQ(mdiskSetPreset(-1), -1);
}

TEST_F(MachineDiskLayer, SectorAddressesAreAbsolute)
{
    uint8_t buffer[16 * 256];
    formatted(4);
    numberSectors();
    // The Head0 calls take a sector index from 0, unlike the range and count calls, whose first
    // sector is 1. Index 9 on cylinder 79 is 79 * 10 + 9 = 799, the last sector of the disk.
    ASSERT_EQ(mdiskReadHead0(79, 9, 1, buffer), 0);
    EXPECT_EQ(numberAt(buffer), 799);
    ASSERT_EQ(mdiskReadCount(12, 0, 3, 2, buffer), 0);
    EXPECT_EQ(numberAt(buffer), 122);
    EXPECT_EQ(numberAt(buffer + 256), 123);
    mdiskClose();

    formatted(2);
    numberSectors();
    // The track starts at (1 + 40 * 2) * 16 = 1296, and the 16 sectors fill the buffer exactly.
    ASSERT_EQ(mdiskReadRange(40, 1, 1, 16, buffer), 0);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(numberAt(buffer + i * 256), 1296 + i);
    // Written through one call, read through another: the same absolute sector.
    uint8_t mark[256] = {0x34, 0x12};
    // Index 15 here and sector 16 below name the same place. The mark 0x1234 is 4660, beyond the
    // 2560 numbers on this disk, so an old sector number cannot pass for it.
    ASSERT_EQ(mdiskWriteHead0(3, 15, 1, mark), 0);
    ASSERT_EQ(mdiskReadCount(3, 0, 16, 1, buffer), 0);
    EXPECT_EQ(numberAt(buffer), 0x1234);
}

TEST_F(MachineDiskLayer, OutOfBoundsArgumentsNeverReachTheDisk)
{
    formatted(4); // 10 sectors, one head
    numberSectors();
    // Taken after numbering, so a stray write to whichever sector would show in the final
    // comparison.
    std::vector<uint8_t> before = readBytes(image);
    uint8_t buffer[20 * 512];
    // The rows step just past one limit at a time: cylinder, head, sector 0, a last sector of 11
    // out of 10, a reversed range, and a range that starts validly but runs off the end of the
    // disk.
    struct Range {
        int cylinder, head, first, last;
    } ranges[] = {
        {80, 0, 1, 1}, {-1, 0, 1, 1}, {0, 1, 1, 1},   {0, -1, 1, 1},   {0, 0, 0, 1},
        {0, 0, 1, 11}, {0, 0, 5, 4},  {0, 0, 11, 11}, {79, 0, 10, 11},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.cylinder << " " << r.head << " " << r.first << "-" << r.last);
        EXPECT_LT(mdiskReadRange(r.cylinder, r.head, r.first, r.last, buffer), 0);
        EXPECT_LT(mdiskWriteRange(r.cylinder, r.head, r.first, r.last, buffer), 0);
        // The same rows serve the count calls: 5 to 4 becomes a count of 0, and 1 to 11 a count of
        // 11.
        EXPECT_LT(mdiskReadCount(r.cylinder, r.head, r.first, r.last - r.first + 1, buffer), 0);
        EXPECT_LT(mdiskWriteCount(r.cylinder, r.head, r.first, r.last - r.first + 1, buffer), 0);
    }
    // Index 9 is the last valid one, so 9 with count 2 crosses the track end. In the last row,
    // index plus count exceeds the int range, so a bound check that simply adds them could be
    // fooled.
    struct Head0 {
        int cylinder, index, count;
    } head0[] = {{80, 0, 1}, {-1, 0, 1}, {0, -1, 1}, {0, 10, 1},
                 {0, 9, 2},  {0, 0, 0},  {0, 0, 11}, {0, 5, 0x7FFFFFFF}};
    for (const Head0& r : head0) {
        SCOPED_TRACE(testing::Message() << r.cylinder << " " << r.index << " " << r.count);
        EXPECT_LT(mdiskReadHead0(r.cylinder, r.index, r.count, buffer), 0);
        EXPECT_LT(mdiskWriteHead0(r.cylinder, r.index, r.count, buffer), 0);
    }
    // First sector 2 plus this count minus 1 is one more than the largest int, the same overflow
    // case for the one-based call.
    EXPECT_LT(mdiskReadCount(0, 0, 2, 0x7FFFFFFF, buffer), 0);
    EXPECT_LT(mdiskReadRange(0, 0, 1, 1, nullptr), 0);
    EXPECT_LT(mdiskFormatTrack(80, 0), 0);
    EXPECT_LT(mdiskFormatTrack(0, 1), 0);
    mdiskClose();
    EXPECT_EQ(readBytes(image), before);
}

TEST_F(MachineDiskLayer, InterleavedTracksRoundTripInPhysicalOrder)
{
    // Physical sector = logical sector * step mod 16: at step 5, logical sector 4 goes to 20 mod
    // 16 = 4 and sector 7 to 35 mod 16 = 3. Both steps are odd, so all 16 places are used exactly
    // once.
    struct Case {
        int step;
        int (*write)(int, int, void*);
        int (*read)(int, int, void*);
        int physical[16]; // physical sector of logical sectors 0-15
    } cases[] = {
        {5, mdiskWriteTrack5, mdiskReadTrack5, {0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11}},
        {3, mdiskWriteTrack3, mdiskReadTrack3, {0, 3, 6, 9, 12, 15, 2, 5, 8, 11, 14, 1, 4, 7, 10, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        formatted(2);
        std::vector<uint8_t> logical(4096), buffer(4096), back(4096);
        for (int i = 0; i < 16; i++)
            std::fill(logical.begin() + i * 256, logical.begin() + (i + 1) * 256, (uint8_t)(0xA0 + i));
        // The write call reorders its buffer in place, so it gets a copy and `logical` stays
        // intact for the comparison.
        buffer = logical;
        ASSERT_EQ(c.write(7, 1, buffer.data()), 0);
        ASSERT_EQ(c.read(7, 1, back.data()), 0);
        EXPECT_EQ(back, logical);
        mdiskClose();
        // Track (7, 1) is absolute track 15 of 16 x 256 bytes.
        std::vector<uint8_t> bytes = readBytes(image);
        const size_t track = 15 * 4096;
        // Must be fatal, since the loop below indexes the image up to the end of this track.
        ASSERT_GE(bytes.size(), track + 4096);
        for (int i = 0; i < 16; i++) {
            // At step 5, logical sector 1 is expected at 61440 + 5 * 256 = 62720.
            EXPECT_EQ(bytes[track + c.physical[i] * 256], 0xA0 + i) << i;
            // The caller's buffer holds what went to the disk.
            EXPECT_EQ(buffer[c.physical[i] * 256], 0xA0 + i) << i;
        }
        remove(image.c_str());
    }
    // Only the 16 x 256-byte geometry is interleaved.
    formatted(0);
    // One whole track of preset 0, 9 * 512 bytes. Its 0x55 differs from the fill byte 0xF6, so a
    // refused write that still touched the disk would lower the count below.
    std::vector<uint8_t> buffer(4608, 0x55);
    EXPECT_EQ(mdiskWriteTrack5(0, 0, buffer.data()), -1);
    EXPECT_EQ(mdiskReadTrack3(0, 0, buffer.data()), -1);
    mdiskClose();
    std::vector<uint8_t> bytes = readBytes(image);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xF6), (long)bytes.size());
}

TEST_F(MachineDiskLayer, ABlankDiskHasNoReadableTrack)
{
    // Selecting a preset only sets the geometry; no track is formatted here, and so the reads have
    // nothing to find.
    ASSERT_EQ(mdiskSetPreset(3), 0);
    std::vector<uint8_t> buffer(4096);
    EXPECT_EQ(mdiskReadTrack5(0, 0, buffer.data()), -1);
    EXPECT_LT(mdiskReadRange(0, 0, 1, 1, buffer.data()), 0);
}

// Returns 1 when it has filled the buffer and 0 when it has no text for the id, leaving the buffer
// alone.
int boundText(int id, char* buffer)
{
    if (id != MDISK_MSG_FMT_PLINZ && id != MDISK_MSG_ABORT)
        return 0;
    strcpy(buffer, id == MDISK_MSG_ABORT ? "Stop" : "Plinz bound");
    return 1;
}

TEST_F(MachineDiskLayer, TextsBuiltInOrFromTheTextCallback)
{
    // The last two ids have no text and must yield an empty string; EXPECT_STREQ would tell that
    // apart from a null pointer.
    struct Case {
        int id;
        const char* text;
    } builtIn[] = {
        {MDISK_MSG_ABORT, "ABORT !"},
        {MDISK_MSG_EMPTY, ""},
        {MDISK_MSG_FMT_PLINZ, "PLINZ DISK FORMAT"},
        {MDISK_MSG_FORMATTING_MELCO, "Formatting MELCO (NORMAL) Disk..."},
        {MDISK_MSG_INSERT_HD, "Please insert HD diskette"},
        {MDISK_MSG_INSERT_DD, "Please insert DD diskette"},
        {MDISK_MSG_WRITE_PROTECTED, "The diskette is write-protected"},
        {99900, ""},
        {99936, ""},
    };
    for (const Case& c : builtIn)
        EXPECT_STREQ(mdiskMessage(c.id), c.text) << c.id;
    mdiskSetTextCallback(boundText);
    EXPECT_STREQ(mdiskMessage(MDISK_MSG_FMT_PLINZ), "Plinz bound");
    // An installed callback replaces the built-in texts entirely: there is no fallback to "DISK
    // ERROR".
    EXPECT_STREQ(mdiskMessage(MDISK_MSG_DISK_ERROR), ""); // the callback has no text for it
    // A box of texts without text is still shown.
    mdiskErrorBox();
    ASSERT_EQ(seen.boxes.size(), 1u);
    // The caption between the two bars is empty because boundText knows the abort text but not the
    // disk error one.
    EXPECT_EQ(seen.boxes[0], "Stop||16");
}

TEST_F(MachineDiskLayer, BoxesGoThroughTheHook)
{
    EXPECT_EQ(mdiskGetBoxHook(), onBox);
    mdiskErrorBox();
    mdiskAbortBox(MDISK_MSG_FMT_ZSK);
    seen.answer = MDISK_IDOK;
    // The ask calls turn the button into a status, 0 for OK and -1 for Cancel, while
    // mdiskMessageBox below returns the button itself.
    EXPECT_EQ(mdiskAskDD(MDISK_MSG_FMT_TAJIMA), 0);
    seen.answer = MDISK_IDCANCEL;
    EXPECT_EQ(mdiskAskHD(MDISK_MSG_FMT_MELCO_DOS), -1);
    EXPECT_EQ(mdiskMessageBox(MDISK_MSG_DISK_FULL, MDISK_MSG_WRITE_FILE, MDISK_BOX_OKCANCEL), MDISK_IDCANCEL);
    std::vector<std::string> expected = {
        "ABORT !|DISK ERROR|16",
        "ABORT !|ZSK DISK FORMAT|16",
        "Please insert DD diskette|TAJIMA DISK FORMAT|1",
        "Please insert HD diskette|MELCO (DOS) DISK FORMAT|1",
        "DISK FULL|Write File|1",
    };
    EXPECT_EQ(seen.boxes, expected);
    // Without a hook nothing waits: OK-only boxes answer OK, others Cancel.
    mdiskSetBoxHook(nullptr);
    EXPECT_EQ(mdiskMessageBox(MDISK_MSG_ABORT, MDISK_MSG_DISK_ERROR, MDISK_BOX_ICONERROR), MDISK_IDOK);
    EXPECT_EQ(mdiskAskDD(MDISK_MSG_FMT_TAJIMA), -1);
}

TEST_F(MachineDiskLayer, ProgressTitles)
{
    mdiskProgressBegin(3, "A01", MDISK_MSG_READING);
    mdiskProgressBegin(5, nullptr, MDISK_MSG_FORMATTING_ZSK);
    // The title is cut at 99 characters: "Writing " takes 8, leaving 91 of the name and no room
    // for the closing dots.
    mdiskProgressBegin(1, std::string(300, 'n').c_str(), MDISK_MSG_WRITING);
    ASSERT_EQ(seen.begins.size(), 3u);
    EXPECT_EQ(seen.begins[0], "Reading A01 ...");
    EXPECT_EQ(seen.begins[1], "Formatting ZSK Disk...");
    EXPECT_EQ(seen.begins[2], "Writing " + std::string(91, 'n'));
    EXPECT_EQ(seen.beginCounts, (std::vector<int>{3, 5, 1}));
    seen.stopAt = 2;
    EXPECT_EQ(mdiskProgressStep(1), 0);
    EXPECT_NE(mdiskProgressStep(2), 0);
    mdiskProgressEnd();
    EXPECT_EQ(seen.ends, 1);
    // Without callbacks progress goes on.
    mdiskSetCallbacks(nullptr, nullptr, nullptr);
    mdiskProgressBegin(1, "x", MDISK_MSG_READING);
    EXPECT_EQ(mdiskProgressStep(1), 0);
    mdiskProgressEnd();
}

TEST_F(MachineDiskLayer, CopiesReportOneStepPer2048Bytes)
{
    // The count is the size divided by 2048, rounded up, but at least 1, so an empty file still
    // reports a step. 10000 bytes make four full blocks and a fifth of 1808.
    struct Case {
        size_t bytes;
        int steps;
    } cases[] = {{0, 1}, {1, 1}, {2048, 1}, {2049, 2}, {10000, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The lists grow with every copy, so each case needs empty ones to compare exactly.
        seen = Seen();
        std::vector<uint8_t> data(c.bytes);
        for (size_t i = 0; i < data.size(); i++)
            data[i] = (uint8_t)(i * 13);
        writeBytes(path("src.bin"), data);
        // With the old target gone, the existence check proves that this copy created the file,
        // which matters for the empty case.
        remove(path("dst.bin").c_str());
        EXPECT_EQ(mdiskCopyFile(path("src.bin").c_str(), path("dst.bin").c_str(), 0, "Z:\\src.bin"), 1);
        EXPECT_TRUE(exists(path("dst.bin")));
        EXPECT_EQ(readBytes(path("dst.bin")), data);
        EXPECT_EQ(seen.begins, std::vector<std::string>{"Z:\\src.bin"});
        EXPECT_EQ(seen.beginCounts, std::vector<int>{c.steps});
        std::vector<int> steps;
        for (int i = 1; i <= c.steps; i++)
            steps.push_back(i);
        EXPECT_EQ(seen.steps, steps);
        EXPECT_EQ(seen.ends, 1);
        EXPECT_TRUE(seen.boxes.empty());
    }
}

TEST_F(MachineDiskLayer, CopyRulesAndTheOverwriteQuestion)
{
    writeBytes(path("src"), {1, 2, 3});
    writeBytes(path("old"), {9});
    // The same file: success, nothing done, nothing asked.
    EXPECT_EQ(mdiskCopyFile(path("src").c_str(), path("src").c_str(), 1, "src"), 1);
    EXPECT_TRUE(seen.boxes.empty());
    EXPECT_TRUE(seen.begins.empty());
    // Declined: success, the target stays.
    seen.answer = MDISK_IDCANCEL;
    // A result of 1 therefore does not prove that the data was copied; a caller cannot tell a
    // declined overwrite from a finished one.
    EXPECT_EQ(mdiskCopyFile(path("src").c_str(), path("old").c_str(), 1, "src"), 1);
    EXPECT_EQ(readBytes(path("old")), std::vector<uint8_t>{9});
    EXPECT_EQ(seen.boxes, std::vector<std::string>{"File already exists !|Write File|1"});
    seen.answer = MDISK_IDOK;
    EXPECT_EQ(mdiskCopyFile(path("src").c_str(), path("old").c_str(), 1, "src"), 1);
    EXPECT_EQ(readBytes(path("old")), (std::vector<uint8_t>{1, 2, 3}));
    // A new target is not asked about.
    EXPECT_EQ(mdiskCopyFile(path("src").c_str(), path("new").c_str(), 1, "src"), 1);
    // Still the two questions about "old", one declined and one accepted.
    EXPECT_EQ(seen.boxes.size(), 2u);
    // Failures: a missing source, a folder, a target that cannot be written; no partial target.
    ASSERT_EQ(mkdir(path("folder").c_str(), 0777), 0);
    EXPECT_EQ(mdiskCopyFile(path("missing").c_str(), path("t1").c_str(), 0, "m"), 0);
    EXPECT_EQ(mdiskCopyFile(path("folder").c_str(), path("t2").c_str(), 0, "f"), 0);
    EXPECT_EQ(mdiskCopyFile(path("src").c_str(), path("nofolder/t3").c_str(), 0, "s"), 0);
    EXPECT_EQ(mdiskCopyFile(path("src").c_str(), path("folder").c_str(), 0, "s"), 0);
    EXPECT_FALSE(exists(path("t1")));
    EXPECT_FALSE(exists(path("t2")));
    // Holds across the successes and failures above, whether or not a failed copy got as far as
    // its begin.
    EXPECT_EQ(seen.begins.size(), (size_t)seen.ends); // every begin ended
}

// Drive numbers count from 1, so 1 is A: and 2 is B:, while mediaIn takes an index from 0, where 1
// is B:.
int driveKindOf(int driveNumber)
{
    return driveNumber == 2 ? 350 : driveNumber == 1 ? 525 : 0;
}
int mediaIn(int driveIndex)
{
    return driveIndex == 1;
}

TEST_F(MachineDiskLayer, DriveCallsGoThroughTheDriveOps)
{
    // A value that no search would return, so its survival shows that a failed search leaves the
    // output alone.
    int index = -5;
    EXPECT_EQ(mdiskDriveKind(1), 0); // natively no drive
    EXPECT_EQ(mdiskFind35Drive(&index), 0);
    EXPECT_EQ(index, -5);
    EXPECT_EQ(mdiskMediaPresent(0), 0);
    // Static, so the table outlives the test body and is still valid until TearDown unsets it.
    static const MdiskDriveOps ops = {driveKindOf, mediaIn, nullptr};
    mdiskSetDriveOps(&ops);
    EXPECT_EQ(mdiskDriveKind(1), 525);
    EXPECT_EQ(mdiskFind35Drive(&index), 1); // A: is 5.25-inch, B: 3.5-inch
    // The search passes drive number 2 to driveKindOf but reports index 1, the form that
    // mdiskMediaPresent takes next.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(mdiskMediaPresent(1), 1);
    EXPECT_EQ(mdiskMediaPresent(0), 0);
}

} // namespace
