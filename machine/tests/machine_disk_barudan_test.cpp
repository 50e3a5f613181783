// Barudan FDR and FMC machine disks on a diskette image: the formatted directory and catalogue,
// designs written, listed and read back, where their data lie in the interleaved tracks, full
// disks, damaged directories and stopped operations.
#include "machine/mcodec.h"
#include "machine/mcodeset.h"
#include "machine/mdisk.h"
#include "machine/mdiskfdr.h"
#include "machine/mdiskfmc.h"
#include "machine/mstream.h"
#include "machine/tests/machine_test_util.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// 80 cylinders of 2 heads, each track 16 sectors of 256 bytes: 160 x 4096 = 655360. Both layouts
// fill the same image and differ only in interleave and in where the directory lies.
constexpr int kDiskBytes = 655360;
constexpr int kTrack = 4096;
constexpr int kSector = 256;
// Joined as "text|caption" the way onBox records a box, so tests compare one string for both.
const char* const kDiskFull = "Insert another diskette !|DISK FULL";
const char* const kDiskError = "ABORT !|DISK ERROR";

// What the callbacks and the box hook saw, and how the hook answers.
struct Seen {
    std::vector<std::string> boxes;      // "text|caption"
    std::vector<std::string> titles;     // of every progress begun (file copies too)
    std::vector<std::vector<int>> steps; // the steps reported under each title
    int stopAt = 0;                      // the step report that asks to stop (0: never)
    int answer = MDISK_IDOK;             // the hook's answer
    std::string swapTo;                  // set FLOMX_IMAGE to this image when the full-disk box is answered
} seen;

// Titles and steps grow together, so that a title and its step run share an index. stepsOf relies
// on this pairing.
int onBegin(int, const char* title)
{
    seen.titles.push_back(title);
    seen.steps.emplace_back();
    return 0;
}
int onStep(int done)
{
    // A step reported before any title has no run to go into and is dropped, yet it can still ask
    // for a stop below.
    if (!seen.steps.empty())
        seen.steps.back().push_back(done);
    // The comparison is "at or past", so an operation that skips the exact step number still gets
    // stopped. A stopAt of 0 ends the expression first, otherwise step 0 would already satisfy it.
    return seen.stopAt && done >= seen.stopAt;
}
void onEnd() {}
// The steps reported under a title, or a run that no operation would report when it was not begun.
std::vector<int> stepsOf(const std::string& title)
{
    for (size_t i = 0; i < seen.titles.size(); i++)
        if (seen.titles[i] == title)
            return seen.steps[i];
    // An empty vector would be ambiguous, since an operation that begins and reports no step
    // leaves one too.
    return {-1};
}

// Every box gets the same answer, so a test that wants a refusal sets seen.answer to
// MDISK_IDCANCEL before the call.
int onBox(const char* text, const char* caption, unsigned)
{
    seen.boxes.push_back(std::string(text) + "|" + caption);
    // The image changes only for an accepted full-disk box. FLOMX_IMAGE then stays on the other
    // image until something sets it again.
    if (std::string(caption) == "DISK FULL" && !seen.swapTo.empty() && seen.answer == MDISK_IDOK)
        setenv("FLOMX_IMAGE", seen.swapTo.c_str(), 1);
    return seen.answer;
}

// A hit takes three bytes in the machine file of either format, which is what the tests reckon
// with: 597 stitches make 1791 bytes.
std::vector<MachineStitch> stitches(int count, int dx = 1, int dy = 2)
{
    return std::vector<MachineStitch>((size_t)count, MachineStitch{MF_HIT, (int16_t)dx, (int16_t)dy});
}

// Lets the fixture's helpers run either format through one set of functions. With an odd step,
// (step x i) mod 16 reaches each of the 16 sectors once: step 5 gives 0, 5, 10, 15, 4 and so on,
// step 3 gives 0, 3, 6, 9, 12, 15, 2.
struct Layout {
    const char* name;
    int type; // codec type
    int step; // interleave
    int (*format)();
    int (*write)(MachineJob*);
    int (*read)(MachineJob*);
    int (*list)(char**, int);
};
const Layout kFdr = {"FDR", MCODEC_FDR, 5, fdrDiskFormat, fdrDiskWrite, fdrDiskRead, fdrDiskList};
const Layout kFmc = {"FMC", MCODEC_FMC, 3, fmcDiskFormat, fmcDiskWrite, fmcDiskRead, fmcDiskList};

// Each test works on an image file in its own temporary folder, reached through FLOMX_IMAGE.
// Helpers write and read through the disk functions, while track and putTrack go to the image
// bytes directly, so the layout is checked without the code under test.
class BarudanDisk : public MachineTempDir
{
protected:
    void SetUp() override
    {
        MachineTempDir::SetUp();
        // The record is a global shared by the tests, so whatever the previous one saw or set must
        // go before the hooks are installed.
        seen = Seen();
        image = path("floppy.img");
        setenv("FLOMX_IMAGE", image.c_str(), 1);
        mdiskSetCallbacks(onBegin, onStep, onEnd);
        mdiskSetBoxHook(onBox);
    }
    void TearDown() override
    {
        // The drive is closed before the folder that holds its image is torn down, and the hooks
        // are cleared so that none outlives the test.
        mdiskClose();
        mdiskSetCallbacks(nullptr, nullptr, nullptr);
        mdiskSetBoxHook(nullptr);
        unsetenv("FLOMX_IMAGE");
        MachineTempDir::TearDown();
    }

    // A fresh diskette of the layout at the image path (the current one by default).
    void format(const Layout& layout, const std::string& at = "")
    {
        // The variable points elsewhere only while formatting and returns to `image` below, so a
        // test can prepare a second diskette first and carry on with its own.
        if (!at.empty())
            setenv("FLOMX_IMAGE", at.c_str(), 1);
        // Restores the accepting answer and stopAt 0, or settings left by the test could decline
        // or stop this format.
        seen = Seen();
        ASSERT_EQ(layout.format(), 0);
        setenv("FLOMX_IMAGE", image.c_str(), 1);
        // Drops the prompt and progress of the format itself. It also drops the caller's settings,
        // so seen.answer, stopAt and swapTo must be set after format, not before.
        seen = Seen();
    }

    // A stream file of the records; its base path.
    std::string stream(const std::string& name, const std::vector<MachineStitch>& records)
    {
        // Jobs take the path without its extension, so the helper returns the base and adds ".tap"
        // only for the file.
        writeBytes(path(name + ".tap"), streamBytes(records));
        return path(name);
    }

    // A stream of the sample design from the stream writer with the Barudan code set.
    std::string designStream(const std::string& name)
    {
        MachineCodeSet* barudan = mcsNewBuiltIn("Barudan");
        DesignRecord* design = sampleDesign();
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
        // void. Going on also lets the design and the code set be freed.
        EXPECT_EQ(mstreamWriteDesign(design, path(name + ".tap").c_str(), barudan, 0), 1);
        designFree(design);
        mcsFree(barudan);
        return path(name);
    }

    // The stream the codec gives for the stream's machine file: written and read back beside it.
    std::vector<MachineStitch> codecStream(int type, const std::string& base)
    {
        // The round trip runs on a copy because reading back puts its result in the ".tap" beside
        // the machine file, which would replace the test's own stream.
        std::string copy = path("reference");
        writeBytes(copy + ".tap", readBytes(base + ".tap"));
        MachineJob job = newJob(copy);
        EXPECT_EQ(mcodecWriteFile(type, &job), 0);
        MachineJob back = newJob(copy);
        EXPECT_EQ(mcodecReadFile(type, &back), 0);
        return rawStream(copy + ".tap");
    }

    // The size of the machine file the codec writes for the stream.
    long machineSize(int type, const std::string& base)
    {
        // The codec leaves its machine file as ".wrk" beside the stream. It is measured there and
        // then removed, so only the stream remains for the test.
        MachineJob job = newJob(base);
        EXPECT_EQ(mcodecWriteFile(type, &job), 0);
        long size = (long)readBytes(base + ".wrk").size();
        remove((base + ".wrk").c_str());
        return size;
    }

    int write(const Layout& layout, const std::string& base, const char* name)
    {
        MachineJob job = newJob(base);
        // The name goes in as the caller typed it. The job's path is copied out after the call
        // because the write changes it: "rose" comes back as "ROSE".
        snprintf(job.machinePath, sizeof job.machinePath, "%s", name);
        int result = layout.write(&job);
        written = job.machinePath;
        return result;
    }

    // Reads a design into a stream; the records, or none on failure (the result in `readResult`).
    std::vector<MachineStitch> read(const Layout& layout, const std::string& name, int position = 0)
    {
        MachineJob job = newJob(path(name));
        // The position is the design's place in the whole listing, not among designs of its name:
        // "wide" written after "PAD" is read at position 1.
        job.cndFlag = position;
        readResult = layout.read(&job);
        // A failed read yields no stream to open. The empty result alone would not tell why, so
        // tests look at readResult as well.
        if (readResult < 0)
            return {};
        EXPECT_NE(std::string(job.streamPath), path(name)) << "the stream lies at a unique path";
        std::vector<MachineStitch> records = rawStream(std::string(job.streamPath) + ".tap");
        // The caller owns the stream the read made. Removing it here means that any "zv" file
        // expectNoWorkFiles finds was left by an operation.
        remove((std::string(job.streamPath) + ".tap").c_str());
        return records;
    }

    // Reads the design back and compares it with what the codec reads from the stream's machine
    // file.
    void expectReadsBack(const Layout& layout, const std::string& name, const std::string& base,
                         int position = 0)
    {
        // The yardstick is the codec's own round trip, not the stream that was written, so changes
        // the machine format makes to the records do not count as disk errors.
        std::vector<MachineStitch> back = read(layout, name, position);
        ASSERT_EQ(readResult, 0);
        std::vector<MachineStitch> want = codecStream(layout.type, base);
        // The sizes must agree before the loop, which indexes both vectors by the length of one.
        ASSERT_EQ(back.size(), want.size());
        for (size_t i = 0; i < want.size(); i++)
            ASSERT_TRUE(sameRecord(back[i], want[i].code, want[i].dx, want[i].dy)) << i;
    }

    // A write that is refused: its result, the one box it shows, and the image as it was.
    void expectRefused(const Layout& layout, const std::string& base, const char* name, int result,
                       const std::string& box)
    {
        // The whole image is compared, so a stray write to any sector shows up, not only one to
        // the directory. The box list is emptied first, because the check wants exactly one box
        // from this write.
        std::vector<uint8_t> before = readBytes(image);
        seen.boxes.clear();
        EXPECT_EQ(write(layout, base, name), result);
        EXPECT_EQ(seen.boxes, std::vector<std::string>{box});
        EXPECT_EQ(readBytes(image), before);
    }

    std::vector<std::string> list(const Layout& layout)
    {
        std::vector<std::vector<char>> buffers(64, std::vector<char>(256, 0));
        std::vector<char*> names;
        for (auto& b : buffers)
            names.push_back(b.data());
        // The buffer count goes along as the limit, so at most 64 names can be listed. A negative
        // result skips the loop below and looks the same as an empty disk.
        int n = layout.list(names.data(), (int)names.size());
        std::vector<std::string> result;
        for (int i = 0; i < n; i++)
            result.push_back(names[(size_t)i]);
        return result;
    }

    // A track of the image in logical sector order, taken apart here from the physical order in
    // which sector i lies in physical sector (step x i) mod 16.
    std::vector<uint8_t> track(int cylinder, int head, int step, const std::string& at = "")
    {
        std::vector<uint8_t> disk = readBytes(at.empty() ? image : at);
        std::vector<uint8_t> logical(kTrack);
        // Heads alternate within a cylinder, so cylinder 40, head 0 is track 80 and starts at byte
        // 327680.
        size_t base = (size_t)(cylinder * 2 + head) * kTrack;
        for (int i = 0; i < 16; i++) {
            size_t physical = base + (size_t)((step * i) % 16) * kSector;
            std::copy(disk.begin() + (long)physical, disk.begin() + (long)physical + kSector,
                      logical.begin() + i * kSector);
        }
        return logical;
    }

    // The inverse of track: it puts logical sector i back at physical sector (step x i) mod 16,
    // then rewrites the whole image file. The other tracks are carried over as read.
    void putTrack(int cylinder, int head, int step, const std::vector<uint8_t>& logical)
    {
        std::vector<uint8_t> disk = readBytes(image);
        // The copies below index by track position, which a short or missing image would not
        // cover.
        ASSERT_EQ(disk.size(), (size_t)kDiskBytes);
        size_t base = (size_t)(cylinder * 2 + head) * kTrack;
        for (int i = 0; i < 16; i++)
            std::copy(logical.begin() + i * kSector, logical.begin() + (i + 1) * kSector,
                      disk.begin() + (long)(base + (size_t)((step * i) % 16) * kSector));
        writeBytes(image, disk);
    }

    // Nothing of the operations is left in the temporary folder: no work folder, no stream
    // (their names begin with "zv").
    void expectNoWorkFiles()
    {
        for (const std::string& name : entries())
            EXPECT_NE(name.rfind("zv", 0), 0u) << name << " left behind";
    }

    std::string image;
    std::string written; // the job's machine path after the last write
    int readResult = 0;
};

// ---- FDR ----

std::vector<uint8_t> fdrEntry(const std::vector<uint8_t>& directory, int index)
{
    // A directory track holds 4096 / 32 = 128 entries, so the index runs from 0 to 127.
    return std::vector<uint8_t>(directory.begin() + index * 32, directory.begin() + index * 32 + 32);
}

// Eight cluster numbers lie in bytes 12 to 27, low byte first: cluster 318 is 0x013E, stored as 3E
// 01. A slot not in use reads as 0xFFFF.
int fdrCluster(const std::vector<uint8_t>& entry, int i)
{
    return entry[(size_t)(12 + 2 * i)] | entry[(size_t)(13 + 2 * i)] << 8;
}

int fdrBytes(const std::vector<uint8_t>& entry)
{
    // Read as a signed word, as one of the damaged entries needs a negative count. A full extent
    // of eight clusters is 16384 and stays positive.
    return (int16_t)(entry[28] | entry[29] << 8);
}

// A directory entry written by the test: extent 0, the name, "U01", the clusters and the count.
std::vector<uint8_t> fdrMade(const char* name, std::vector<int> clusters, int bytes,
                             const char* number = "U01")
{
    std::vector<uint8_t> entry(32, 0);
    char text[16];
    // The format pads a short name with spaces and cuts a long one at eight characters. Only those
    // eight are copied, so the terminator never reaches the entry.
    snprintf(text, sizeof text, "%-8.8s", name);
    memcpy(&entry[1], text, 8);
    memcpy(&entry[9], number, 3);
    for (int i = 0; i < 8; i++) {
        // Slots beyond the given clusters become 0xFFFF, so an empty list makes an entry with no
        // cluster at all.
        int c = i < (int)clusters.size() ? clusters[(size_t)i] : 0xFFFF;
        entry[(size_t)(12 + 2 * i)] = (uint8_t)c;
        entry[(size_t)(13 + 2 * i)] = (uint8_t)(c >> 8);
    }
    // Keeping the low 16 bits lets negative counts through: -30000 becomes 0x8AD0, stored as D0
    // 8A, and fdrBytes gives -30000 again.
    entry[28] = (uint8_t)bytes;
    entry[29] = (uint8_t)(bytes >> 8);
    return entry;
}

} // namespace

class FdrDisk : public BarudanDisk
{
protected:
    std::vector<uint8_t> directory() { return track(40, 0, 5); }
    // Entries go in from index 0 and replace what was there, while later entries keep their bytes.
    // A test that needs a known rest must restore the directory first.
    void putEntries(const std::vector<std::vector<uint8_t>>& entries)
    {
        std::vector<uint8_t> dir = directory();
        for (size_t i = 0; i < entries.size(); i++)
            std::copy(entries[i].begin(), entries[i].end(), dir.begin() + (long)(32 * i));
        putTrack(40, 0, 5, dir);
    }
};

TEST_F(FdrDisk, FormatLeavesAnEmptyDirectoryOnAWholeDisk)
{
    ASSERT_EQ(fdrDiskFormat(), 0);
    EXPECT_EQ(seen.boxes, std::vector<std::string>{"Please insert DD diskette|BARUDAN FDR DISK FORMAT"});
    EXPECT_EQ(seen.titles, std::vector<std::string>{"Formatting BARUDAN FDR Disk..."});
    // One report for each of the 80 cylinders, the last of them 80.
    ASSERT_EQ(stepsOf("Formatting BARUDAN FDR Disk...").size(), 80u);
    EXPECT_EQ(stepsOf("Formatting BARUDAN FDR Disk...").back(), 80);
    std::vector<uint8_t> disk = readBytes(image);
    ASSERT_EQ(disk.size(), (size_t)kDiskBytes);
    std::vector<uint8_t> dir = directory();
    for (int s = 0; s < 16; s++) {
        for (int e = 0; e < 32; e++) {
            // The track is checked in groups of eight bytes, four to a directory entry. Each group
            // starts with 0xFF, so the first byte of every entry carries the free mark. Byte 3 is
            // 0x0F in the first group of a sector and 0 in the others.
            const uint8_t* p = &dir[(size_t)(s * kSector + e * 8)];
            std::vector<uint8_t> got(p, p + 8);
            std::vector<uint8_t> want = {0xFF, 0, 0, (uint8_t)(e == 0 ? 0x0F : 0), 0, 0xFF, 0xFF, 0xFF};
            ASSERT_EQ(got, want) << "sector " << s << " group " << e;
        }
    }
    // Everything else holds the fill byte.
    size_t dirStart = (size_t)80 * kTrack;
    for (size_t i = 0; i < disk.size(); i++) {
        if (i < dirStart || i >= dirStart + kTrack) {
            ASSERT_EQ(disk[i], 0xE5) << i;
        }
    }
    EXPECT_EQ(list(kFdr), std::vector<std::string>{});
}

TEST_F(FdrDisk, DeclinedAndStoppedFormats)
{
    seen.answer = MDISK_IDCANCEL;
    EXPECT_EQ(fdrDiskFormat(), -1);
    EXPECT_FALSE(exists(image)) << "declined before the drive is touched";
    seen = Seen();
    // The settings follow the reset, which would wipe them. The accepting answer is back too, so
    // this format passes the prompt and gets as far as its third step.
    seen.stopAt = 3;
    EXPECT_EQ(fdrDiskFormat(), -2);
    // Only the last box is compared, as the prompt to insert a diskette came first.
    EXPECT_EQ(seen.boxes.back(), "ABORT !|BARUDAN FDR DISK FORMAT");
    EXPECT_EQ(list(kFdr), std::vector<std::string>{}) << "a stopped format leaves no readable directory";
}

TEST_F(FdrDisk, DesignFromTheStreamWriterRoundTrips)
{
    format(kFdr);
    std::string base = designStream("rose");
    long size = machineSize(MCODEC_FDR, base);
    ASSERT_EQ(write(kFdr, base, "rose"), 0);
    EXPECT_EQ(written, "ROSE");
    EXPECT_EQ(seen.boxes, std::vector<std::string>{});
    // The disk write's own progress only: its work files are not copied with a window of their own.
    EXPECT_EQ(seen.titles, std::vector<std::string>{"Writing ROSE ..."});
    std::vector<uint8_t> entry = fdrEntry(directory(), 0);
    EXPECT_EQ(entry[0], 0);
    EXPECT_EQ(std::string(entry.begin() + 1, entry.begin() + 12), "ROSE    U01");
    EXPECT_EQ(fdrCluster(entry, 0), 2);
    EXPECT_EQ(fdrCluster(entry, 1), 0xFFFF);
    // The count in the entry covers the 256-byte header as well as the machine file.
    EXPECT_EQ(fdrBytes(entry), size + 256);
    EXPECT_EQ(list(kFdr), std::vector<std::string>{"ROSE"});
    seen.titles.clear();
    expectReadsBack(kFdr, "rose", base);
    EXPECT_EQ(seen.titles.size(), 1u);
    expectNoWorkFiles();
}

// 597 records x 3 = 1791 bytes, and with the 256-byte header 2047, one less than the 2048 of a
// cluster. That single spare byte shows whether the write goes past the end of the file.
TEST_F(FdrDisk, ADesignOf1791BytesFillsCluster2)
{
    format(kFdr);
    std::string base = stream("small", stitches(597, 5, -3));
    ASSERT_EQ(write(kFdr, base, "small"), 0);
    std::vector<uint8_t> entry = fdrEntry(directory(), 0);
    EXPECT_EQ(std::string(entry.begin() + 9, entry.begin() + 12), "U01");
    EXPECT_EQ(fdrCluster(entry, 0), 2);
    EXPECT_EQ(fdrBytes(entry), 2047);
    EXPECT_EQ(entry[30] | entry[31], 0);
    // Cluster 2 is the first half of cylinder 40, head 1: the header, then the file.
    std::vector<uint8_t> cluster = track(40, 1, 5);
    // The header has 128 characters '0', then 12 zero bytes, then the record count as four bytes,
    // low byte first, at offset 140.
    EXPECT_EQ(std::count(cluster.begin(), cluster.begin() + 128, '0'), 128);
    EXPECT_EQ(std::count(cluster.begin() + 128, cluster.begin() + 140, 0), 12);
    EXPECT_EQ(cluster[140] | cluster[141] << 8 | cluster[142] << 16 | cluster[143] << 24, 597);
    // The design uses different sizes for dx and dy so that their order shows: in each record the
    // 3 of dy comes before the 5 of dx.
    EXPECT_EQ(std::vector<uint8_t>(cluster.begin() + 256, cluster.begin() + 259),
              (std::vector<uint8_t>{0xC0, 0x03, 0x05}));
    EXPECT_EQ(cluster[2047], 0xE5) << "the byte after the file keeps what the disk held";
    EXPECT_EQ(std::count(cluster.begin() + 2048, cluster.end(), 0xE5), 2048) << "cluster 3 untouched";
    // The physical order: logical sector 1 (the file's first records) lies in physical sector 5.
    std::vector<uint8_t> disk = readBytes(image);
    // Track 81 starts at byte 331776, so physical sector 5 starts at 333056. The image is read
    // without the track helper here, so that a mistake in the helper cannot hide one in the
    // interleave.
    size_t physical5 = (size_t)(40 * 2 + 1) * kTrack + 5 * kSector;
    EXPECT_EQ(std::vector<uint8_t>(disk.begin() + (long)physical5, disk.begin() + (long)physical5 + 3),
              (std::vector<uint8_t>{0xC0, 0x03, 0x05}));
    // Stored from "small" and looked up as "SMALL", while other tests look up in lower case.
    expectReadsBack(kFdr, "SMALL", base);
}

// 5400 x 3 + 256 = 16456 bytes. Eight clusters take 16384 of them and fill the first entry, and
// the last 72 bytes need a ninth cluster and so a second entry, whose first byte is extent number
// 1.
TEST_F(FdrDisk, ADesignOfNineClustersHasTwoExtents)
{
    format(kFdr);
    std::string base = stream("long", stitches(5400, 7, 1));
    ASSERT_EQ(write(kFdr, base, "long"), 0);
    std::vector<uint8_t> dir = directory();
    std::vector<uint8_t> first = fdrEntry(dir, 0), second = fdrEntry(dir, 1);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(second[0], 1);
    EXPECT_EQ(std::string(second.begin() + 1, second.begin() + 12), "LONG    U01");
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(fdrCluster(first, i), 2 + i);
    EXPECT_EQ(fdrBytes(first), 16384);
    EXPECT_EQ(fdrCluster(second, 0), 10);
    EXPECT_EQ(fdrCluster(second, 1), 0xFFFF);
    EXPECT_EQ(fdrBytes(second), 16200 + 256 - 16384);
    // The entry after the second extent is still free, so the write took exactly two.
    EXPECT_EQ(fdrEntry(dir, 2)[0], 0xFF);
    EXPECT_EQ(stepsOf("Writing LONG ..."), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(list(kFdr), std::vector<std::string>{"LONG"});
    expectReadsBack(kFdr, "long", base);
}

TEST_F(FdrDisk, DesignsOfOneNameAreToldApartByPosition)
{
    format(kFdr);
    std::string a = stream("a", stitches(10, 1, 1)), b = stream("b", stitches(20, 2, 2));
    ASSERT_EQ(write(kFdr, a, "same"), 0);
    ASSERT_EQ(write(kFdr, b, "same"), 0);
    EXPECT_EQ(list(kFdr), (std::vector<std::string>{"SAME", "SAME"}));
    // The number goes up by one although the name is the same, and the clusters go on straight
    // after the first design's.
    std::vector<uint8_t> second = fdrEntry(directory(), 1);
    EXPECT_EQ(std::string(second.begin() + 9, second.begin() + 12), "U02");
    EXPECT_EQ(fdrCluster(second, 0), 3);
    expectReadsBack(kFdr, "same", a, 0);
    expectReadsBack(kFdr, "same", b, 1);
    // Position 2 lies past both designs, so the matching name alone does not find one.
    EXPECT_TRUE(read(kFdr, "same", 2).empty());
    EXPECT_EQ(readResult, -1);
    EXPECT_EQ(seen.boxes.back(), kDiskError);
}

TEST_F(FdrDisk, ClustersAroundTheDirectoryAndRunningNumbers)
{
    format(kFdr);
    // After a design ending in cluster 162 with U99, the next takes 163 and 164 and U10.
    putEntries({fdrMade("PAD", {162}, 300, "U99")});
    // 700 x 3 + 256 = 2356 bytes, just over one cluster, so the design spans clusters 163 and 164
    // on either side of the directory's cylinder.
    std::string base = stream("wide", stitches(700, 3, 3));
    ASSERT_EQ(write(kFdr, base, "wide"), 0);
    std::vector<uint8_t> entry = fdrEntry(directory(), 1);
    EXPECT_EQ(std::string(entry.begin() + 9, entry.begin() + 12), "U10");
    EXPECT_EQ(fdrCluster(entry, 0), 163);
    EXPECT_EQ(fdrCluster(entry, 1), 164);
    // Cluster 163: cylinder 39, head 1, second half; cluster 164: cylinder 41, head 0, first half.
    std::vector<uint8_t> t163 = track(39, 1, 5), t164 = track(41, 0, 5);
    EXPECT_EQ(t163[2048], '0');
    // The first half of this track is cluster 162. "PAD" exists only as a directory entry, so its
    // cluster still holds the fill byte, and a write that started too early would show here.
    EXPECT_EQ(t163[0], 0xE5);
    // The first cluster holds 2048 - 256 = 1792 bytes of the file. 1792 = 3 x 597 + 1, so the
    // second cluster opens with the second byte of a record, the dy of 3.
    EXPECT_EQ(t164[0], 0x03) << "the file's byte 1792, the middle of a record";
    // Offset 308 is the first byte past the 2100 of the file, and offset 2048 below is the start
    // of cluster 165, which the design does not use.
    EXPECT_EQ(t164[2100 - 1792], 0xE5);
    EXPECT_EQ(t164[2048], 0xE5);
    expectReadsBack(kFdr, "wide", base, 1);
}

TEST_F(FdrDisk, AFullDiskAsksForAnotherDiskette)
{
    std::string other = path("other.img");
    format(kFdr, other);
    format(kFdr);
    // The disk has 655360 / 2048 = 320 clusters, 0 to 319. With 318 as the last one used, only 319
    // is left for a design that needs 2356 bytes.
    putEntries({fdrMade("PAD", {318}, 300)});
    std::vector<uint8_t> before = readBytes(image);
    std::string base = stream("two", stitches(700)); // two clusters, one is left
    seen.answer = MDISK_IDCANCEL;
    expectRefused(kFdr, base, "two", -1, kDiskFull);

    // The reset brings back the accepting answer, without which the hook would not change the
    // image.
    seen = Seen();
    seen.swapTo = other;
    ASSERT_EQ(write(kFdr, base, "two"), 0);
    // Once the diskette is swapped the whole design goes to the new one, and the full disk does
    // not get part of it.
    EXPECT_EQ(readBytes(image), before);
    setenv("FLOMX_IMAGE", other.c_str(), 1);
    EXPECT_EQ(list(kFdr), std::vector<std::string>{"TWO"});
    expectReadsBack(kFdr, "two", base);
}

// Here the clusters would suffice and only the directory is short. In the second case entry 127 is
// free, but a design of 5400 stitches needs two entries.
TEST_F(FdrDisk, AFullDirectoryRefusesBeforeWriting)
{
    struct Case {
        const char* what;
        int used;     // entries in use, one cluster each from cluster 2
        int stitches; // of the new design
    } cases[] = {
        {"no free entry", 128, 10},
        {"the second extent would pass entry 127", 127, 5400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        format(kFdr);
        std::vector<std::vector<uint8_t>> entries;
        // One cluster each from 2 on puts the last at 129 or 128, far below 319, so a refusal
        // cannot come from a lack of clusters.
        for (int i = 0; i < c.used; i++)
            entries.push_back(fdrMade("D", {2 + i}, 300));
        putEntries(entries);
        // Set after format, which resets the answer. Accepting would send the write looking for
        // another diskette.
        seen.answer = MDISK_IDCANCEL;
        expectRefused(kFdr, stream("d", stitches(c.stitches)), "new", -1, kDiskFull);
    }
}

// New clusters are counted on from the last design's, so a last cluster that is no data cluster
// gives no place to start. The result is -1 as for a full disk, and only the box tells the two
// apart.
TEST_F(FdrDisk, ALastClusterOffTheDataIsDamageAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::vector<int> clusters;
    } cases[] = {
        {"cluster 0", {0}},
        {"no cluster", {}},
        {"past the disk", {320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        format(kFdr);
        putEntries({fdrMade("BAD", c.clusters, 300)});
        expectRefused(kFdr, stream("d", stitches(10)), "new", -1, kDiskError);
    }
}

// The made entries point at cluster 2, where a real design of 2047 bytes lies, so each case
// differs from a good directory only in the damage named. A count too large for its clusters still
// reads the whole design, and a negative total gives success with at most an end record.
TEST_F(FdrDisk, DamagedEntriesAreNotFoundOrReadWithinTheirClusters)
{
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> entries;
        int result;
        bool whole; // read: the whole design, else nothing of it
    } cases[] = {
        {"a first extent shorter than its header", {fdrMade("X", {2}, 255)}, -1, false},
        {"no byte count", {fdrMade("X", {2}, 0)}, -1, false},
        {"first cluster off the disk", {fdrMade("X", {400}, 300)}, -1, false},
        {"last cluster off the disk", {fdrMade("X", {2, 400}, 300)}, -1, false},
        {"an extension with no cluster", {fdrMade("X", {2}, 300), fdrMade("X", {}, 100)}, -1, false},
        {"a count beyond the clusters", {fdrMade("X", {2}, 30000)}, 0, true},
        {"a negative extension count", {fdrMade("X", {2}, 2047), fdrMade("X", {3}, -30000)}, 0, false},
    };
    format(kFdr);
    std::string base = stream("small", stitches(597, 5, -3));
    ASSERT_EQ(write(kFdr, base, "x"), 0);
    std::vector<uint8_t> original = directory();
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // fdrMade always writes extent 0, so the second entry is turned into the continuation of
        // the first here. This is why the loop takes the cases by non-const reference.
        if (c.entries.size() > 1)
            c.entries[1][0] = 1;
        // Putting the original back first clears a second entry left by the case before.
        putTrack(40, 0, 5, original);
        putEntries(c.entries);
        seen = Seen();
        if (c.whole) {
            expectReadsBack(kFdr, "x", base);
            continue;
        }
        std::vector<MachineStitch> back = read(kFdr, "x");
        EXPECT_EQ(readResult, c.result);
        EXPECT_LE(back.size(), 1u) << "at most the end record";
        // Only failing reads show a box. The case with the negative count returns 0 and is checked
        // by its length alone.
        if (c.result < 0) {
            EXPECT_EQ(seen.boxes, std::vector<std::string>{kDiskError});
        }
    }
    expectNoWorkFiles();
}

TEST_F(FdrDisk, StoppedOperationsLeaveTheListingAsItWas)
{
    format(kFdr);
    ASSERT_EQ(write(kFdr, stream("a", stitches(10)), "first"), 0);
    std::vector<uint8_t> dir = directory();
    // Set after the first design is stored, so only the long write meets the stop.
    seen.stopAt = 2;
    EXPECT_EQ(write(kFdr, stream("long", stitches(5400)), "long"), -3);
    EXPECT_EQ(seen.boxes, std::vector<std::string>{kDiskError});
    EXPECT_EQ(directory(), dir);
    EXPECT_EQ(list(kFdr), std::vector<std::string>{"FIRST"});

    // The check above is not fatal, so the saved directory is put back to give the second half a
    // known start even if it failed.
    putTrack(40, 0, 5, dir);
    seen = Seen();
    seen.stopAt = 0;
    ASSERT_EQ(write(kFdr, stream("long", stitches(5400)), "long"), 0);
    seen = Seen();
    seen.stopAt = 1;
    // "FIRST" is at position 0 of the listing, so the long design is at 1.
    EXPECT_TRUE(read(kFdr, "long", 1).empty());
    EXPECT_EQ(readResult, -3);
    expectNoWorkFiles();
}

TEST_F(FdrDisk, ABlankDiskette)
{
    // An empty image file: the drive is ready but no sector reads.
    writeBytes(image, {});
    EXPECT_EQ(list(kFdr), std::vector<std::string>{});
    EXPECT_TRUE(read(kFdr, "x").empty());
    EXPECT_EQ(readResult, -1);
    EXPECT_EQ(write(kFdr, stream("d", stitches(10)), "new"), -1);
    // The failed write must not let the empty file grow.
    EXPECT_EQ(readBytes(image).size(), 0u);
}

// ---- FMC ----

class FmcDisk : public BarudanDisk
{
protected:
    // A block is a whole track. Blocks start at cylinder 2, head 0, and alternate heads: block 1
    // is cylinder 2, head 1, block 2 is cylinder 3, head 0, and block 155 is cylinder 79, head 1.
    std::vector<uint8_t> block(int b, const std::string& at = "") { return track((b + 4) / 2, b % 2, 3, at); }
    void putBlock(int b, const std::vector<uint8_t>& bytes) { putTrack((b + 4) / 2, b % 2, 3, bytes); }
    // Reads the image anew on each call, so it shows the directory as it is now, not as it was
    // before a write.
    std::vector<uint8_t> entry(int index) { return fmcEntryOf(block(0), index); }
    static std::vector<uint8_t> fmcEntryOf(const std::vector<uint8_t>& dir, int index)
    {
        return std::vector<uint8_t>(dir.begin() + index * 32, dir.begin() + index * 32 + 32);
    }
    // Puts a design entry at the index: in use, the name, "DAT" and the blocks.
    void putEntry(int index, const char* name, std::vector<int> blocks, uint8_t used = 0)
    {
        std::vector<uint8_t> dir = block(0);
        uint8_t* e = &dir[(size_t)(32 * index)];
        // A free entry is full of 0xE5. Zeroing it matters because a 0 among the block numbers
        // ends the list.
        memset(e, 0, 32);
        e[0] = used;
        char text[16];
        snprintf(text, sizeof text, "%-8.8sDAT", name);
        memcpy(e + 1, text, 11);
        for (size_t i = 0; i < blocks.size(); i++)
            e[16 + i] = (uint8_t)blocks[i];
        putBlock(0, dir);
    }
};

TEST_F(FmcDisk, FormatWritesTheCatalogueFileAndAnEmptyCatalogue)
{
    ASSERT_EQ(fmcDiskFormat(), 0);
    EXPECT_EQ(seen.boxes, std::vector<std::string>{"Please insert DD diskette|BARUDAN FMC DISK FORMAT"});
    EXPECT_EQ(seen.titles, std::vector<std::string>{"Formatting BARUDAN FMC Disk..."});
    std::vector<uint8_t> dir = block(0);
    // The directory's first entry is the catalogue file itself. Byte 15 counts records of 128
    // bytes, 9 x 128 = 0x480, the size of the catalogue, and byte 16 names its block, 1.
    std::vector<uint8_t> want = {0, 'F', 'I', 'L', 'E', ' ', ' ', ' ', ' ', 'D', 'I', 'R', 0, 0, 0, 9, 1};
    want.resize(32, 0);
    EXPECT_EQ(fmcEntryOf(dir, 0), want);
    // The fill byte is also the mark of a free entry, so the rest of the track needs no further
    // setup.
    EXPECT_EQ(std::count(dir.begin() + 32, dir.end(), 0xE5), kTrack - 32);
    std::vector<uint8_t> catalogue = block(1);
    EXPECT_EQ(std::count(catalogue.begin(), catalogue.begin() + 0x480, ' '), 0x480);
    EXPECT_EQ(std::count(catalogue.begin() + 0x480, catalogue.end(), 0xE5), kTrack - 0x480);
    // The physical order of block 1: logical sector 1 lies in physical sector 3 and logical
    // sector 4 (half spaces, half fill) in physical sector 12.
    std::vector<uint8_t> disk = readBytes(image);
    ASSERT_EQ(disk.size(), (size_t)kDiskBytes);
    size_t base = (size_t)(2 * 2 + 1) * kTrack;
    EXPECT_EQ(
        std::count(disk.begin() + (long)(base + 3 * kSector), disk.begin() + (long)(base + 4 * kSector), ' '),
        kSector);
    // 0x480 is 4 x 256 + 128, so the spaces end in the middle of logical sector 4.
    EXPECT_EQ(std::count(disk.begin() + (long)(base + 12 * kSector),
                         disk.begin() + (long)(base + 12 * kSector + 128), ' '),
              128);
    EXPECT_EQ(disk[base + 12 * kSector + 128], 0xE5);
    EXPECT_EQ(disk[base + 4 * kSector], 0xE5) << "physical sector 4 holds logical sector 12";
    // The catalogue file's own entry is in use and yet is not listed.
    EXPECT_EQ(list(kFmc), std::vector<std::string>{});
}

TEST_F(FmcDisk, DesignFromTheStreamWriterRoundTrips)
{
    format(kFmc);
    std::string base = designStream("rose");
    long size = machineSize(MCODEC_FMC, base);
    // A block of 4096 bytes less the 126-byte header leaves 3970 for the file. The checks below
    // expect a single block, so the sample design must stay under that.
    ASSERT_LT(size, 3970);
    ASSERT_EQ(write(kFmc, base, "a05"), 0);
    EXPECT_EQ(written, "A05");
    EXPECT_EQ(seen.boxes, std::vector<std::string>{});
    std::vector<uint8_t> e = entry(1);
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(std::string(e.begin() + 1, e.begin() + 12), "A05     DAT");
    EXPECT_EQ(e[12], 0);
    // The header and file rounded up to records of 128 bytes: a file of 30 bytes would make 156 in
    // all, 155 / 128 + 1 = 2.
    EXPECT_EQ(e[15], (size + 126 - 1) / 128 + 1);
    EXPECT_EQ(e[16], 2);
    EXPECT_EQ(e[17], 0);
    // Slot 1 at 0x460 and the header's copy of it; block 2 is cylinder 3, head 0.
    std::vector<uint8_t> catalogue = block(1);
    // A slot is 32 bytes: eight for the name, six for "FMC 01" and 18 spaces. Slot 1 is the last
    // of the catalogue, and higher numbers lie below it, down to slot 36 at offset 0.
    EXPECT_EQ(std::string(catalogue.begin() + 0x460, catalogue.begin() + 0x480),
              "A05     FMC 01" + std::string(18, ' '));
    EXPECT_EQ(std::count(catalogue.begin(), catalogue.begin() + 0x460, ' '), 0x460);
    std::vector<uint8_t> data = track(3, 0, 3);
    // The header repeats the slot's last 24 bytes, without the design's name, from offset 32.
    EXPECT_EQ(std::string(data.begin() + 32, data.begin() + 56), "FMC 01" + std::string(18, ' '));
    EXPECT_EQ(std::count(data.begin() + 126 + size, data.end(), 0xE5), kTrack - 126 - size);
    EXPECT_EQ(list(kFmc), std::vector<std::string>{"A05"});
    expectReadsBack(kFmc, "a05", base);
    expectNoWorkFiles();
}

TEST_F(FmcDisk, NamesAreA01ToA36)
{
    format(kFmc);
    std::string base = stream("d", stitches(10));
    // Each name breaks one part of the rule: too short, out of range at either end, wrong letter,
    // no digit in either place, a trailing space, too long, empty.
    for (const char* name : {"A5", "A00", "A37", "B01", "A1X", "AX1", "A0 ", "A011", ""}) {
        SCOPED_TRACE(name);
        expectRefused(kFmc, base, name, -1, "Barudan FMC needs names as A01-A36|NAME ERROR");
    }
    ASSERT_EQ(write(kFmc, base, "A36"), 0);
    // Names are compared after being put in upper case, so "a36" meets the "A36" just written.
    // This refusal has its own result, -6.
    expectRefused(kFmc, base, "a36", -6, "File already exists !|NAME ERROR");
}

// With the 126-byte header, 1323 records make 4095 bytes and 1324 make 4098, so one more record
// moves the design from one block to two.
TEST_F(FmcDisk, BlocksTakenBySize)
{
    struct Case {
        int records;
        int blocks;
        int lastRecordCount;
    } cases[] = {
        {1323, 1, 32}, // 3969 bytes: the largest file of whole records in one block
        {1324, 2, 33}, // 3972 bytes: the second block holds two bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        format(kFmc);
        std::string base = stream("d", stitches(c.records, 4, 4));
        ASSERT_EQ(write(kFmc, base, "A01"), 0);
        std::vector<uint8_t> e = entry(1);
        EXPECT_EQ(e[15], c.lastRecordCount);
        EXPECT_EQ(e[16], 2);
        EXPECT_EQ(e[17], c.blocks == 2 ? 3 : 0);
        EXPECT_EQ(e[18], 0);
        if (c.blocks == 2) {
            std::vector<uint8_t> second = block(3);
            EXPECT_EQ(second[0], 0x04) << "the last record's last two bytes";
            EXPECT_EQ(second[1], 0x04);
            EXPECT_EQ(std::count(second.begin() + 2, second.end(), 0xE5), kTrack - 2);
        }
        expectReadsBack(kFmc, "A01", base);
    }
}

// 21804 x 3 + 126 = 65538 bytes, two more than 16 blocks hold, so the second entry has a single
// block.
TEST_F(FmcDisk, ADesignOf17BlocksHasTwoEntries)
{
    format(kFmc);
    std::string base = stream("d", stitches(21804, 1, 1));
    ASSERT_EQ(write(kFmc, base, "A07"), 0);
    std::vector<uint8_t> first = entry(1), second = entry(2);
    // Sixteen blocks are 512 records of 128 bytes, four groups of 128 numbered 0 to 3. Byte 12
    // gives the last group and byte 15 the records in it, 0x80. The second entry goes on with
    // group 4 and one record.
    EXPECT_EQ(first[12], 3);
    EXPECT_EQ(first[15], 0x80);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(first[(size_t)(16 + i)], 2 + i);
    // The expected text starts with a zero byte, so its length is given, otherwise the string
    // would end before it began.
    EXPECT_EQ(std::string(second.begin(), second.begin() + 12), std::string("\0A07     DAT", 12));
    EXPECT_EQ(second[12], 4);
    EXPECT_EQ(second[15], 1);
    EXPECT_EQ(second[16], 18);
    EXPECT_EQ(second[17], 0);
    EXPECT_EQ(entry(3)[0], 0xE5);
    EXPECT_EQ(list(kFmc), std::vector<std::string>{"A07"});
    expectReadsBack(kFmc, "a07", base);
    // The title holds the path the job was given, not the name on the disk. Seventeen blocks give
    // sixteen reports.
    EXPECT_EQ(stepsOf("Reading " + path("a07") + " ..."),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST_F(FmcDisk, HeaderCountsRecordsMovesAndNeedles)
{
    format(kFmc);
    ASSERT_EQ(write(kFmc, stream("d", stitches(1234)), "A01"), 0);
    // The record count is in decimal digits, two to a byte, from byte 6 downwards, and byte 7 says
    // how many digits there are. 1234 gives 0x12, 0x34, 0x00 and 4, and the four records of the
    // second design give 0x40 and 1.
    std::vector<uint8_t> header = track(3, 0, 3);
    EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.begin() + 8),
              (std::vector<uint8_t>{0, 0, 0, 0, 0x00, 0x34, 0x12, 4}));

    // Moves (dx, dy): +5/+3, -10/-7 and a jump of +2/+1; then a needle change.
    ASSERT_EQ(
        write(kFmc,
              stream("e", {{MF_HIT, 5, 3}, {MF_HIT, -10, -7}, {MF_JUMP, 2, 1}, {MF_NEEDLE_1 + 1, 0, 0}}),
              "A02"),
        0);
    header = track(3, 1, 3);
    // The sums are signed words, low byte first. After the moves dx stands at 5, -5, -3 and dy at
    // 3, -4, -3, and the header keeps the largest and smallest of each.
    auto word = [&](int at) { return (int16_t)(header[(size_t)at] | header[(size_t)at + 1] << 8); };
    EXPECT_EQ(header[6], 0x40);
    EXPECT_EQ(header[7], 1);
    EXPECT_EQ(word(8), 5);   // largest dx sum
    EXPECT_EQ(word(10), -5); // smallest dx sum
    EXPECT_EQ(word(12), 3);  // largest dy sum
    EXPECT_EQ(word(14), -4); // smallest dy sum
    EXPECT_EQ(header[16], 1);
    EXPECT_EQ(std::string(header.begin() + 32, header.begin() + 56), "FMC 02" + std::string(18, ' '));
    EXPECT_EQ(std::count(header.begin() + 56, header.begin() + 126, 0), 70);
}

TEST_F(FmcDisk, WritesEndAtBlock155ThenAskForAnotherDiskette)
{
    std::string other = path("other.img");
    format(kFmc, other);
    format(kFmc);
    // Only the entry is made, with no data behind it, because the write takes its next block from
    // the last entry in the directory.
    putEntry(1, "A01", {154});
    ASSERT_EQ(write(kFmc, stream("d", stitches(10, 6, 6)), "A02"), 0);
    EXPECT_EQ(entry(2)[16], 155);
    // Offset 126 is the first byte after the header, so data there shows that the last track of
    // the disk was really written.
    EXPECT_EQ(track(79, 1, 3)[126], 0x80) << "block 155 is cylinder 79, head 1";
    std::vector<uint8_t> before = readBytes(image);
    seen.answer = MDISK_IDCANCEL;
    expectRefused(kFmc, stream("d", stitches(10)), "A03", -1, kDiskFull);

    seen = Seen();
    seen.swapTo = other;
    ASSERT_EQ(write(kFmc, stream("d", stitches(10)), "A03"), 0);
    EXPECT_EQ(readBytes(image), before);
    // Byte 48 is the first block number of entry 1, 32 + 16. The design starts at block 2 and slot
    // 1 there, although the full disk had reached further.
    EXPECT_EQ(block(0, other)[48], 2);
    std::vector<uint8_t> catalogue = block(1, other);
    EXPECT_EQ(std::string(catalogue.begin() + 0x460, catalogue.begin() + 0x46E), "A03     FMC 01");
}

// Data blocks are left in each case, so the refusal must come from the directory or the catalogue.
// With the catalogue file in entry 0, 127 designs fill all 128 entries, and 126 leave one where
// the large design needs two.
TEST_F(FmcDisk, NoRoomInTheDirectoryOrTheCatalogueRefusesFirst)
{
    struct Case {
        const char* what;
        int entries; // design entries in use, one block each
        bool fullCatalogue;
        int stitches;
    } cases[] = {
        {"every catalogue slot taken", 0, true, 10},
        {"no free entry", 127, false, 10},
        {"the second entry would pass block 0", 126, false, 21804},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        format(kFmc);
        std::vector<uint8_t> dir = block(0);
        for (int i = 1; i <= c.entries; i++) {
            uint8_t* e = &dir[(size_t)(32 * i)];
            memset(e, 0, 32);
            char name[16];
            // These names are outside A01 to A36, so the new design cannot be refused as already
            // there.
            snprintf(name, sizeof name, "B%-7d", i);
            memcpy(e + 1, name, 8);
            memcpy(e + 9, "DAT", 3);
            // The designs all claim block 2, which keeps the last block low however many there
            // are.
            e[16] = 2;
        }
        putBlock(0, dir);
        if (c.fullCatalogue) {
            std::vector<uint8_t> catalogue = block(1);
            // Fills the 36 slots from 0x460 down to offset 0, while the directory holds nothing
            // but the catalogue file.
            for (int s = 1; s <= 36; s++)
                memcpy(&catalogue[(size_t)(0x460 - 32 * (s - 1))], "B       FMC ", 12);
            putBlock(1, catalogue);
        }
        seen.answer = MDISK_IDCANCEL;
        expectRefused(kFmc, stream("d", stitches(c.stitches)), "A09", -1, kDiskFull);
    }
}

// The last entry's block decides where the next design goes. Zero means an entry without a block,
// and 160 and 255 lie past block 155, so neither gives a place to go on from.
TEST_F(FmcDisk, ALastBlockOffTheDataIsDamageAndNothingIsWritten)
{
    for (int last : {0, 160, 255}) {
        SCOPED_TRACE(last);
        format(kFmc);
        if (last == 0) {
            // The catalogue file's own entry without its block.
            std::vector<uint8_t> dir = block(0);
            dir[16] = 0;
            putBlock(0, dir);
        } else {
            putEntry(1, "A01", {last});
        }
        expectRefused(kFmc, stream("d", stitches(10)), "A02", -1, kDiskError);
    }
}

// The result shows how far the read gets: -1 when the block list itself is turned down, -2 when it
// is accepted but the track cannot be read. Block 158 would lie on cylinder (158 + 4) / 2 = 81,
// past the last one, 79.
TEST_F(FmcDisk, DesignsOutsideTheDataBlocksAreNotFound)
{
    struct Case {
        std::vector<int> blocks;
        int result;
    } cases[] = {
        {{1}, -1}, {{2, 200}, -1}, {{0}, -1}, {{158, 159}, -2}, // cylinder 81: no such track
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks.back());
        format(kFmc);
        putEntry(1, "A01", c.blocks);
        seen = Seen();
        EXPECT_TRUE(read(kFmc, "A01").empty());
        EXPECT_EQ(readResult, c.result);
        EXPECT_EQ(seen.boxes, std::vector<std::string>{kDiskError});
    }
    expectNoWorkFiles();
}

// The two entries of A01 are one design and show once, the entry marked 0xE5 is left out, and
// "a03" is listed in upper case.
TEST_F(FmcDisk, ListingShowsEachDesignOnceAndSkipsFreeEntries)
{
    format(kFmc);
    putEntry(1, "A01", {2, 3});
    putEntry(2, "A01", {4});
    putEntry(3, "A02", {5}, 0xE5);
    putEntry(4, "a03", {6});
    EXPECT_EQ(list(kFmc), (std::vector<std::string>{"A01", "A03"}));
}

// A new design goes after the last entry in use, and neither the free entry 2 nor its block 3 is
// taken again.
TEST_F(FmcDisk, ADeletedDesignBeforeALaterOneIsNotWrittenOver)
{
    format(kFmc);
    putEntry(1, "A01", {2});
    putEntry(2, "A02", {3}, 0xE5); // deleted by a machine
    putEntry(3, "A03", {4});
    ASSERT_EQ(write(kFmc, stream("d", stitches(10)), "A04"), 0);
    // The pointer leads into a temporary vector, which lives until the end of this expression, by
    // which time the string has its own copy.
    EXPECT_EQ(std::string((const char*)entry(3).data() + 1, 3), "A03");
    std::vector<uint8_t> e = entry(4);
    EXPECT_EQ(std::string(e.begin() + 1, e.begin() + 4), "A04");
    EXPECT_EQ(e[16], 5) << "after the last design's block";
    EXPECT_EQ(list(kFmc), (std::vector<std::string>{"A01", "A03", "A04"}));
}

TEST_F(FmcDisk, StoppedWritesLeaveTheListingAsItWas)
{
    format(kFmc);
    ASSERT_EQ(write(kFmc, stream("d", stitches(10)), "A01"), 0);
    std::vector<uint8_t> dir = block(0), catalogue = block(1);
    seen = Seen();
    seen.stopAt = 1;
    // 3000 x 3 + 126 = 9126 bytes need three blocks, so a stop at step 1 comes in the middle of
    // the data. Directory and catalogue must both be as before.
    EXPECT_EQ(write(kFmc, stream("d", stitches(3000)), "A02"), -3);
    EXPECT_EQ(seen.boxes, std::vector<std::string>{kDiskError});
    EXPECT_EQ(block(0), dir);
    EXPECT_EQ(block(1), catalogue);
    EXPECT_EQ(list(kFmc), std::vector<std::string>{"A01"});
    expectNoWorkFiles();
}
