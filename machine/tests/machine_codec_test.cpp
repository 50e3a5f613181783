/*
 * Runs the stream files, the DST codec, the shared codec output, the palettes, the path helpers
 * and the format table against expected bytes, counts and return codes. Fixture tests write a .tap
 * stream or a .dst file into a temporary folder, run a codec on a MachineJob naming it, then read
 * back what was left there. A stream record takes five bytes and a DST record three, after a
 * 512-byte header, so many expected sizes are sums of those. The function names, the box hook and
 * the codec output are shared by the whole program, so a test that changes one of them must put it
 * back or close it.
 */
#include "machine/mcodec.h"
#include "machine/mcodecdst.h"
#include "machine/mdisk.h"
#include "machine/mformat.h"
#include "machine/mfunc.h"
#include "machine/mpath.h"
#include "machine_test_util.h"
#include "platform/pathfile.h"
#include "platform/tempfile.h"

#include "platform/tests/file_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

// One decoded three-byte record: its step, and its kind with the movement bits taken out.
struct DstRecord {
    uint8_t kind;
    int dx, dy;
};

// Decodes the records behind the 512-byte header. The bound is written as i + 3 <= size so that a
// file shorter than its header gives an empty list, and one or two stray bytes at the end are
// never read.
std::vector<DstRecord> dstRecords(const std::vector<uint8_t>& file)
{
    std::vector<DstRecord> result;
    for (size_t i = 512; i + 3 <= file.size(); i += 3) {
        DstRecord r;
        dstDecodeStep(&file[i], &r.dx, &r.dy);
        // The third byte holds the kind together with the 81-unit parts of the step, so 0x17
        // masked with 0xC3 is a plain 0x03 stitch. The end mark is compared whole first, because
        // 0xF3 masked the same way would become 0xC3, a colour change.
        r.kind = file[i + 2] == DST_END ? DST_END : (uint8_t)(file[i + 2] & 0xC3);
        result.push_back(r);
    }
    return result;
}

} // namespace

// ---- Stream records and files ----

TEST(MachineStream, FunctionNamesAndRecordBytes)
{
    EXPECT_STREQ(mfuncName(7), "NEEDLE_2");
    EXPECT_STREQ(mfuncName(30), "TAPE_END");
    EXPECT_STREQ(mfuncName(34), "TAKEUP_OFF");
    // 0 and 35 lie just outside the named codes and give null, so a caller must check before
    // printing a name.
    EXPECT_EQ(mfuncName(0), nullptr);
    EXPECT_EQ(mfuncName(35), nullptr);

    // Steps are stored as 16-bit two's complement with the low byte first: -12 is 0xFFF4 and
    // becomes F4 FF, while 30 becomes 1E 00.
    MachineStitch r = {4, 30, -12};
    uint8_t b[5];
    mstreamRecordToBytes(&r, b);
    const uint8_t expected[5] = {4, 30, 0, 0xF4, 0xFF};
    EXPECT_EQ(memcmp(b, expected, 5), 0);
    MachineStitch back;
    mstreamRecordFromBytes(b, &back);
    EXPECT_TRUE(sameRecord(back, 4, 30, -12));
}

TEST(MachineStream, ReloadNamesFromStrings)
{
    // The loader is asked by string id and may return null, which keeps the name already in the
    // table. Only id 61880, the name of code 1, is answered here, so one name is replaced and code
    // 2 stays JUMP.
    auto loader = [](int id, void*) -> const char* { return id == 61880 ? "STITCH" : nullptr; };
    EXPECT_EQ(mfuncReloadNames(loader, nullptr), 1);
    EXPECT_STREQ(mfuncName(1), "STITCH");
    EXPECT_STREQ(mfuncName(2), "JUMP");
    // The table outlives the test, so the old name is loaded back for the tests that run after
    // this one.
    auto restore = [](int id, void*) -> const char* { return id == 61880 ? "HIT" : nullptr; };
    EXPECT_EQ(mfuncReloadNames(restore, nullptr), 1);
    EXPECT_STREQ(mfuncName(1), "HIT");
    EXPECT_EQ(mfuncReloadNames(nullptr, nullptr), 0);
}

class MachineStreamFile : public MachineTempDir
{
};

TEST_F(MachineStreamFile, LoadStopsAtEofCodeAndIgnoresShortTail)
{
    // Four records of five bytes and three loose bytes make 23. The loose bytes are too few for a
    // record and must not show up as a fifth one.
    std::vector<uint8_t> bytes = streamBytes({{1, 5, 5}, {4, 30, -12}, {2, -1, 0}, {1, 0, 7}});
    bytes.push_back(1);
    bytes.push_back(2);
    bytes.push_back(3);
    ASSERT_EQ(bytes.size(), 23u);
    writeBytes(path("a.tap"), bytes);
    std::vector<MachineStitch> records = loadStream(path("a.tap"));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(sameRecord(records[1], 4, 30, -12));

    // Code 32 closes the stream: neither it nor the record behind it is returned, which leaves one
    // of the three.
    writeBytes(path("b.tap"), streamBytes({{1, 5, 5}, {32, 0, 0}, {1, 9, 9}}));
    EXPECT_EQ(loadStream(path("b.tap")).size(), 1u);

    // Starts as null so that the check after the failed load shows that no buffer was handed out
    // to be freed.
    MachineStitch* none = nullptr;
    EXPECT_EQ(mstreamLoad(path("missing.tap").c_str(), &none), -1);
    EXPECT_EQ(none, nullptr);
}

TEST_F(MachineStreamFile, TempNameUsesTmpFolderAndPrefix)
{
    // A null folder selects the temporary folder. Only a name is made, not the file, so the caller
    // still has to create it.
    const char* name = mstreamTempName(nullptr, "zz");
    ASSERT_NE(name, nullptr);
    std::string s = name;
    // A search with rfind limited to position 0 is a prefix test: it gives 0 only when the name
    // starts with the folder and "zz".
    EXPECT_EQ(s.rfind(dir + "/zz", 0), 0u) << s;
    EXPECT_FALSE(exists(s));
}

// ---- DST record coding ----

TEST(MachineDst, RecordCodingExamples)
{
    // Steps are sums of plus or minus 1, 3, 9, 27 and 81, each part with its own bit. -5 is -9+3+1
    // and 7 is 9-3+1, which together give A9 41. 40 is 1+3+9+27 and 121 adds 81, so both share 55
    // 55 and differ only in the third byte.
    struct Case {
        uint8_t kind;
        int dx, dy;
        uint8_t bytes[3];
    } cases[] = {
        {DST_STITCH, 1, 0, {0x01, 0x00, 0x03}},    {DST_STITCH, 0, 1, {0x80, 0x00, 0x03}},
        {DST_STITCH, 0, 0, {0x00, 0x00, 0x03}},    {DST_STITCH, 121, -121, {0x55, 0x55, 0x17}},
        {DST_STITCH, 40, -40, {0x55, 0x55, 0x03}}, {DST_STITCH, -5, 7, {0xA9, 0x41, 0x03}},
        {DST_JUMP, 0, 0, {0x00, 0x00, 0x83}},      {DST_COLOR, 0, 0, {0x00, 0x00, 0xC3}},
    };
    for (const Case& c : cases) {
        uint8_t b[3];
        dstEncodeStep(c.kind, c.dx, c.dy, b);
        EXPECT_EQ(memcmp(b, c.bytes, 3), 0) << c.dx << "," << c.dy;
        int dx, dy;
        dstDecodeStep(c.bytes, &dx, &dy);
        EXPECT_EQ(dx, c.dx);
        EXPECT_EQ(dy, c.dy);
    }
    // Every pair of steps in range codes and decodes to itself; a step beyond the range codes as
    // the range's end.
    for (int v = -121; v <= 121; v++)
        for (int w = -121; w <= 121; w++) {
            uint8_t b[3];
            dstEncodeStep(DST_JUMP, v, w, b);
            int dx, dy;
            dstDecodeStep(b, &dx, &dy);
            ASSERT_EQ(dx, v);
            ASSERT_EQ(dy, w);
            // Masked because steps of 41 and more, either way, also set movement bits in this
            // byte.
            ASSERT_EQ(b[2] & 0xC3, DST_JUMP);
        }
    for (int v : {122, 500, -122, -32768}) {
        uint8_t b[3], end[3];
        dstEncodeStep(DST_STITCH, v, -v, b);
        // The reference is the nearest step that can be coded, worked out for each axis: 122 with
        // -122 must give the bytes of 121 with -121. Encoding alone would lose the rest of the
        // distance, so the file writer splits longer steps beforehand.
        dstEncodeStep(DST_STITCH, v > 0 ? 121 : -121, v > 0 ? -121 : 121, end);
        EXPECT_EQ(memcmp(b, end, 3), 0) << v;
    }
}

TEST(MachineDst, HeaderFieldsAndSeparators)
{
    uint8_t header[512];
    // Extents -250..300 in x, and y upward -410..120 (the design's -120..410 y downward).
    dstMakeHeader(header, "rose", 1234, 2, 300, -250, 120, -410, 25, -40);
    // Every field has a fixed width and numbers are padded on the left. The extents carry their
    // sign in the tag, so -250 is written as 250 behind "-X:", while the end steps have a sign of
    // their own in front of the padding. The label is 3 characters of tag, 16 of name and a
    // carriage return, which puts ST at offset 20.
    const char expected[] =
        "LA:ROSE            \rST:   1234\rCO:  2\r+X:  300\r-X:  250\r+Y:  120\r-Y:  410\r"
        "AX:+   25\rAY:-   40\rMX:+     \rMY:+     \rPD:******\r\x1a";
    ASSERT_EQ(strlen(expected), 125u);
    EXPECT_EQ(memcmp(header, expected, 125), 0) << std::string((const char*)header, 125);
    const int tagOffsets[] = {0, 20, 31, 38, 47, 56, 65, 74, 84, 94, 104, 114};
    for (int offset : tagOffsets) {
        EXPECT_EQ(header[offset + 2], ':') << offset;
        // The first tag has no field before it, so there is no separator to look for at offset -1.
        if (offset > 0) {
            EXPECT_EQ(header[offset - 1], '\r') << offset;
        }
    }
    EXPECT_EQ(header[123], '\r');
    EXPECT_EQ(header[124], 0x1A);
    // A single zero byte follows the 0x1A, and spaces fill the rest up to 512.
    EXPECT_EQ(header[125], 0);
    for (int i = 126; i < 512; i++)
        ASSERT_EQ(header[i], ' ') << i;

    // Zero end steps are written with a digit; the name is cut to 16 and cleaned.
    dstMakeHeader(header, "a very long design\x01name", 1, 0, 0, 0, 0, 0, 0, 0);
    // The control character sits behind the cut at 16 characters and cannot show here, so the
    // shorter name below checks that it turns into an underscore.
    EXPECT_EQ(std::string((const char*)header, 20), "LA:A VERY LONG DESI\r");
    EXPECT_EQ(std::string((const char*)header + 74, 19), "AX:+    0\rAY:+    0");
    dstMakeHeader(header, "x\x01y", 1, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(std::string((const char*)header, 20), "LA:X_Y             \r");
}

// Turns stream records into a DST file through the real writer, so that a test can look at the
// bytes that end up on disk.
class MachineDstFile : public MachineTempDir
{
protected:
    // Writes the records as a stream and converts it to DST; returns the DST bytes.
    std::vector<uint8_t> writeDst(const std::vector<MachineStitch>& records, const std::string& name = "rose")
    {
        writeBytes(path(name + ".tap"), streamBytes(records));
        // The job path has no extension: the writer finds the .tap beside it and leaves a .dst of
        // the same name.
        MachineJob job = newJob(path(name));
        EXPECT_EQ(mcodecWriteFile(MCODEC_DST, &job), 0);
        return readBytes(path(name + ".dst"));
    }
};

// No step exceeds 121, so each stream record gives exactly one DST record. In x, three steps of
// 100 reach 300, five of -110 reach -250, and 121+121+33 ends at 25. In y, 120 less 440 and 90
// reaches -410, and 363+7 ends at -40. Codes 4 and 5 are the two colour changes.
TEST_F(MachineDstFile, HeaderComesFromTheRecordsWritten)
{
    // Reaches x 300 and -250, y 120 and -410, ends at (25, -40), two colour changes, 1234 records.
    std::vector<MachineStitch> records = {
        {2, 100, 0},  {2, 100, 0},  {1, 100, 120}, {2, -110, 0}, {2, -110, 0}, {2, -110, 0},
        {2, -110, 0}, {1, -110, 0}, {4, 0, 0},     {2, 0, -110}, {2, 0, -110}, {2, 0, -110},
        {2, 0, -110}, {1, 0, -90},  {5, 0, 0},     {2, 121, 0},  {2, 121, 0},  {2, 33, 0},
        {2, 0, 121},  {2, 0, 121},  {2, 0, 121},   {1, 0, 7}};
    // Stitches without movement raise the count and leave extents and end point alone. The end
    // record then becomes number 1234, so the ST field counts it too.
    while (records.size() < 1233)
        records.push_back({1, 0, 0});
    records.push_back({30, 0, 0});
    std::vector<uint8_t> file = writeDst(records);
    ASSERT_EQ(file.size(), 512u + 3 * 1234);
    // The same text that dstMakeHeader gives for these figures when it is called directly, so the
    // writer must have gathered each of them from the records.
    const char expected[] =
        "LA:ROSE            \rST:   1234\rCO:  2\r+X:  300\r-X:  250\r+Y:  120\r-Y:  410\r"
        "AX:+   25\rAY:-   40\rMX:+     \rMY:+     \rPD:******\r\x1a";
    EXPECT_EQ(std::string((const char*)file.data(), 125), std::string(expected));
    EXPECT_EQ(file[125], 0);
    EXPECT_EQ(file[511], ' ');
    EXPECT_EQ(file.back(), DST_END);
}

TEST_F(MachineDstFile, StepsBeyondOneRecordBecomeLeadingJumps)
{
    // Covers a step one unit too long, the same with a small move on the other axis, a colour
    // change that travels, and a step that needs ten records because 1199 is more than 9 times
    // 121.
    std::vector<uint8_t> file = writeDst({{1, 122, 0}, {1, -122, 5}, {4, 0, 300}, {1, 479, -1199}});
    std::vector<DstRecord> records = dstRecords(file);
    int x = 0, y = 0;
    for (const DstRecord& r : records) {
        EXPECT_LE(std::abs(r.dx), 121);
        EXPECT_LE(std::abs(r.dy), 121);
        x += r.dx;
        y += r.dy;
    }
    // However the steps are split, the pieces have to add up to the original distances, or the
    // rest of the design would be shifted.
    EXPECT_EQ(x, 122 - 122 + 479);
    EXPECT_EQ(y, 5 + 300 - 1199);
    // 122 becomes a jump of 1 and a stitch of 121; the stitch keeps its kind last.
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(records[0].kind, DST_JUMP);
    // The remainder goes first, so the full-length piece is the stitch and the needle comes down
    // only at the target. In the second record the 5 in y travels with the final stitch.
    EXPECT_EQ(records[0].dx, 1);
    EXPECT_EQ(records[1].kind, DST_STITCH);
    EXPECT_EQ(records[1].dx, 121);
    EXPECT_EQ(records[2].kind, DST_JUMP);
    EXPECT_EQ(records[2].dx, -1);
    EXPECT_EQ(records[3].kind, DST_STITCH);
    EXPECT_EQ(records[3].dx, -121);
    EXPECT_EQ(records[3].dy, 5);
}

// Writes one stream record per case and compares the kinds with a table. A code that has no DST
// counterpart disappears when it does not move, but becomes a jump when it does, as 3 and 99 show.
// The step must survive either way, because later records are relative to it.
TEST_F(MachineDstFile, CodesMapToRecordKindsAndOneEndRecord)
{
    struct Case {
        uint8_t code;
        int dx, dy;
        // Code 30 with a move needs two entries, since the end record itself carries no step and a
        // jump has to take the 7, -8 first.
        std::vector<uint8_t> kinds; // DST kinds written for the record
    } cases[] = {
        {1, 3, 4, {DST_STITCH}},
        {2, 3, 4, {DST_JUMP}},
        {31, 3, 4, {DST_JUMP}},
        {3, 0, 0, {}},
        {3, 3, 4, {DST_JUMP}},
        {4, 0, 0, {DST_COLOR}},
        {5, 0, 0, {DST_COLOR}},
        {6, 0, 0, {DST_COLOR}},
        {21, 2, 0, {DST_COLOR}},
        {22, 0, 0, {}},
        {29, 0, 0, {}},
        {33, 1, 1, {DST_JUMP}},
        {34, 0, 0, {}},
        {0, 0, 0, {}},
        {99, 0, 5, {DST_JUMP}},
        {30, 0, 0, {DST_END}},
        {30, 7, -8, {DST_JUMP, DST_END}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = writeDst({{c.code, (int16_t)c.dx, (int16_t)c.dy}});
        std::vector<DstRecord> records = dstRecords(file);
        std::vector<uint8_t> kinds;
        for (const DstRecord& r : records)
            kinds.push_back(r.kind);
        std::vector<uint8_t> expected = c.kinds;
        // A stream that closes without code 30 still gets an end record; one that has it must not
        // get a second.
        if (c.code != 30)
            expected.push_back(DST_END); // added at close
        EXPECT_EQ(kinds, expected) << "code " << (int)c.code;
        int x = 0, y = 0;
        for (const DstRecord& r : records) {
            x += r.dx;
            y += r.dy;
        }
        // Sums the steps of every record, the end record included, so a move that was dropped or
        // counted twice shows up whatever kind it was written as.
        EXPECT_EQ(x, c.dx) << "code " << (int)c.code;
        EXPECT_EQ(y, c.dy) << "code " << (int)c.code;
        EXPECT_EQ(file.back(), DST_END);
        EXPECT_EQ(file[file.size() - 3], 0);
    }
    // Records after the first end are ignored.
    std::vector<uint8_t> file = writeDst({{1, 1, 1}, {30, 0, 0}, {1, 5, 5}, {30, 0, 0}});
    // One stitch and one end record of three bytes each; the stitch and the second end behind the
    // first end add nothing.
    EXPECT_EQ(file.size(), 512u + 6);
}

TEST_F(MachineDstFile, FailedWriteIsReportedAndRemovesTheFile)
{
    // The machine file is a link to a device that refuses every write.
    if (!exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    writeBytes(path("full.tap"), streamBytes({{1, 1, 1}, {30, 0, 0}}));
    ASSERT_EQ(symlink("/dev/full", path("full.dst").c_str()), 0);
    MachineJob job = newJob(path("full"));
    // The device can be opened and fails only when written to, so the -1 has to come from checking
    // the writes and not from the open.
    EXPECT_EQ(mcodecWriteFile(MCODEC_DST, &job), -1);
    EXPECT_FALSE(exists(path("full.dst")));
}

// ---- DST reading ----

class MachineDstRead : public MachineTempDir
{
protected:
    // Puts the body behind a header of 512 spaces, which shows that the reader needs the header's
    // length but not its fields. A test that wants the extents passes jobOut to get the job as the
    // read left it.
    std::vector<MachineStitch> readDst(const std::vector<uint8_t>& body, MachineJob* jobOut = nullptr,
                                       bool header = true)
    {
        std::vector<uint8_t> file;
        if (header)
            file.assign(512, ' ');
        file.insert(file.end(), body.begin(), body.end());
        writeBytes(path("in.dst"), file);
        MachineJob job = newJob(path("in"));
        EXPECT_EQ(mcodecReadFile(MCODEC_DST, &job), 0);
        if (jobOut)
            *jobOut = job;
        // The raw stream keeps the closing code-32 record, so counts in these tests are one higher
        // than the records a stream load would return.
        return rawStream(path("in.tap"));
    }
};

TEST_F(MachineDstRead, RecordsEndMarkAndLeadingJump)
{
    MachineJob job;
    // A stitch, a colour change, a jump, an end mark that moves by 1, and a stitch behind the end
    // that must be ignored. The four records before that, with a leading jump and the closing
    // record, make six.
    std::vector<MachineStitch> s = readDst(
        {0x01, 0x00, 0x03, 0x00, 0x00, 0xC3, 0x80, 0x00, 0x83, 0x01, 0x00, 0xF3, 0x01, 0x00, 0x03}, &job);
    ASSERT_EQ(s.size(), 6u);
    EXPECT_TRUE(sameRecord(s[0], 2, 0, 0)); // the first record moves
    EXPECT_TRUE(sameRecord(s[1], 1, 1, 0));
    EXPECT_TRUE(sameRecord(s[2], 4, 0, 0));
    EXPECT_TRUE(sameRecord(s[3], 2, 0, 1));
    EXPECT_TRUE(sameRecord(s[4], 30, 1, 0));
    EXPECT_TRUE(sameRecord(s[5], 32, 0, 0));
    // The starting point at 0 counts towards the extents, so the left edge stays 0 although every
    // move goes right.
    EXPECT_EQ(job.extentLeft, 0);
    EXPECT_EQ(job.extentRight, 2); // the end move counts once
    EXPECT_EQ(job.extentBottom, 1);
    EXPECT_EQ(job.startX, -1);
    EXPECT_EQ(job.colorMode, 0);

    // An end mark alone gets no leading jump, so it is the first record of the stream.
    s = readDst({0x00, 0x00, 0xF3});
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(sameRecord(s[0], 30, 0, 0));
    EXPECT_TRUE(sameRecord(s[1], 32, 0, 0));
}

// Damage ends the read but does not fail it: whatever came before is kept and the stream is still
// closed with code 32. An unknown kind byte stops the reading, so the good stitch behind 0x40 is
// not taken. The opening stitch does not move and so gets no leading jump, which is why it counts
// as one record.
TEST_F(MachineDstRead, DamagedFilesEndCleanly)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
        bool header;
        size_t records; // code-32 record included
    } cases[] = {
        {"header only", {}, true, 1},
        {"one record and a short tail", {0x00, 0x00, 0x03, 0x01, 0x00}, true, 2},
        {"garbage kind byte", {0x00, 0x00, 0x03, 0x00, 0x00, 0x40, 0x00, 0x00, 0x03}, true, 2},
        {"zero kind byte", {0x00, 0x00, 0x00}, true, 1},
    };
    for (const Case& c : cases) {
        std::vector<MachineStitch> s = readDst(c.body, nullptr, c.header);
        ASSERT_EQ(s.size(), c.records) << c.what;
        EXPECT_TRUE(sameRecord(s.back(), 32, 0, 0)) << c.what;
    }
}

TEST_F(MachineDstRead, FileShorterThanItsHeaderIsNoDstFile)
{
    // 511 is one byte short of a header. At 512 the file is accepted as a design without records,
    // as the header-only case above shows.
    for (size_t size : {0, 2, 511}) {
        writeBytes(path("short.dst"), std::vector<uint8_t>(size, ' '));
        MachineJob job = newJob(path("short"));
        EXPECT_EQ(mcodecReadFile(MCODEC_DST, &job), -1) << size << " bytes";
        EXPECT_FALSE(exists(path("short.tap"))) << size << " bytes";
        // The entry function is given the machine file with its extension, unlike mcodecReadFile,
        // and has to refuse the same sizes.
        MachineJob entry = newJob(path("short.dst"));
        EXPECT_EQ(mcodecReadDst(&entry), -1) << size << " bytes";
    }
    EXPECT_EQ(entries().size(), 1u) << "no stream or work file is left";
}

TEST_F(MachineDstRead, ReadEntryTakesOnlyARegularFileOfADstsSize)
{
    // Largest file the reader can use: the header and 2^24 records of 3 bytes.
    const long long largest = 512 + 3LL * (1LL << 24);
    writeBytes(path("huge.dst"), {});
    // Growing the file with truncate sets its size without writing data, so one byte over the
    // bound costs no real 50 MB of disk.
    ASSERT_EQ(truncate(path("huge.dst").c_str(), (off_t)largest + 1), 0);
    ASSERT_EQ(symlink("/dev/zero", path("endless.dst").c_str()), 0);
    ASSERT_EQ(mkfifo(path("pipe.dst").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(path("folder.dst").c_str(), 0700), 0);
    // Each has to be refused by its type or size before any reading: the device would supply bytes
    // for ever, and a plain open of the pipe would wait for a writer and hang the test.
    for (const char* name : {"huge.dst", "endless.dst", "pipe.dst", "folder.dst"}) {
        MachineJob job = newJob(path(name));
        EXPECT_EQ(mcodecReadDst(&job), -1) << name;
    }
    EXPECT_EQ(entries().size(), 4u) << "nothing was copied into the temporary folder";
}

TEST_F(MachineDstRead, FileWithoutEndMarkReadsAcrossWindows)
{
    // 2500 stitches (more than two input windows) and no end record.
    std::vector<uint8_t> body;
    for (int i = 0; i < 2500; i++) {
        body.insert(body.end(), {0x01, 0x00, 0x03});
    }
    MachineJob job;
    std::vector<MachineStitch> s = readDst(body, &job);
    // One leading jump and one closing record come on top of the stitches, which also moves the
    // last stitch to index 2500. A record lost or doubled where two windows meet would change the
    // count or the extent of 2500.
    ASSERT_EQ(s.size(), 2500u + 2);
    EXPECT_TRUE(sameRecord(s[0], 2, 0, 0));
    EXPECT_TRUE(sameRecord(s[2500], 1, 1, 0));
    EXPECT_TRUE(sameRecord(s.back(), 32, 0, 0));
    EXPECT_EQ(job.extentRight, 2500);
}

TEST_F(MachineDstRead, ExtentsLargerThanTheJobClearTheSize)
{
    std::vector<uint8_t> body;
    // 05 05 07 decodes to 121 in x and 0 in y (1+9, 3+27 and 81). Ten of them reach 1210, past the
    // job's 1100, and then the height is cleared together with the width although y never moved.
    for (int i = 0; i < 10; i++)
        body.insert(body.end(), {0x05, 0x05, 0x07}); // +121, +121... is 0x05 0x05 0x04 in x; any large move
    body.insert(body.end(), {0x00, 0x00, 0xF3});
    std::vector<uint8_t> file(512, ' ');
    file.insert(file.end(), body.begin(), body.end());
    writeBytes(path("big.dst"), file);
    MachineJob job = newJob(path("big"));
    job.width = 1100;
    job.height = 1100;
    ASSERT_EQ(mcodecReadFile(MCODEC_DST, &job), 0);
    EXPECT_EQ(job.width, 0);
    EXPECT_EQ(job.height, 0);
    EXPECT_EQ(job.startX, -1);
    EXPECT_EQ(job.startY, -1);
}

TEST_F(MachineDstRead, MissingFileAndUnknownTypesFail)
{
    MachineJob job = newJob(path("nothing"));
    EXPECT_EQ(mcodecReadFile(MCODEC_DST, &job), -1);
    EXPECT_FALSE(exists(path("nothing.tap")));
    EXPECT_EQ(mcodecReadFile(MCODEC_NONE, &job), -1);
    EXPECT_EQ(mcodecReadFile(42, &job), -1);

    writeBytes(path("s.tap"), streamBytes({{1, 1, 1}}));
    MachineJob out = newJob(path("s"));
    // Writing with no codec counts as success and makes no file, while reading with no codec
    // fails. Types outside the table fail in both directions.
    EXPECT_EQ(mcodecWriteFile(MCODEC_NONE, &out), 0);
    EXPECT_EQ(entries().size(), 1u); // no machine file
    EXPECT_EQ(mcodecWriteFile(14, &out), -1);
    EXPECT_EQ(mcodecWriteFile(-1, &out), -1);
    MachineJob missing = newJob(path("none"));
    EXPECT_EQ(mcodecWriteFile(MCODEC_DST, &missing), -1);
}

// ---- Work files ----

TEST_F(MachineDstRead, ReadEntryLeavesTheUsersFileAndNoWorkFiles)
{
    ASSERT_EQ(mkdir(path("designs").c_str(), 0700), 0);
    std::vector<uint8_t> file(512, ' ');
    file.insert(file.end(), {0x01, 0x00, 0x03, 0x00, 0x00, 0xF3});
    writeBytes(path("designs/rose.dst"), file);

    // The machine file's own path names the stream: a copy onto itself must not happen.
    MachineJob job = newJob(path("designs/rose.DST"));
    // The job says rose.DST but the disk holds rose.dst, so the lower-case spelling must be found
    // as well.
    ASSERT_EQ(mcodecReadDst(&job), 0);
    EXPECT_EQ(readBytes(path("designs/rose.dst")), file);
    // The read sets streamPath to the stream it made in the temporary folder, without the
    // extension, so later steps have to take the path from the job and add .tap.
    std::string stream = std::string(job.streamPath) + ".tap";
    std::vector<MachineStitch> s = rawStream(stream);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_TRUE(sameRecord(s[1], 1, 1, 0));
    // Only the designs folder and the stream are left in the temporary folder.
    EXPECT_EQ(entries().size(), 2u);

    // Upper-case extensions of the machine file are found as they are.
    writeBytes(path("designs/LILY.DST"), file);
    MachineJob upper = newJob(path("designs/LILY.DST"));
    ASSERT_EQ(mcodecReadDst(&upper), 0);
    EXPECT_EQ(rawStream(std::string(upper.streamPath) + ".tap").size(), 4u);
    // Removed so that the count at the end sees only the designs folder and the first stream, and
    // would notice anything the failed read left behind.
    ASSERT_EQ(remove((std::string(upper.streamPath) + ".tap").c_str()), 0);

    MachineJob missing = newJob(path("designs/tulip"));
    EXPECT_EQ(mcodecReadDst(&missing), -1);
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(MachineDstFile, WriteEntryCopiesToTheDestination)
{
    writeBytes(path("lily.tap"), streamBytes({{1, 10, 10}, {30, 0, 0}}));
    MachineJob job = newJob(path("lily"));
    // Source and destination differ: the records and the label come from the stream path, so the
    // header says LILY although the file is out.dst. The machine path is given without an
    // extension and gets .dst.
    snprintf(job.machinePath, sizeof job.machinePath, "%s", path("out").c_str());
    ASSERT_EQ(mcodecWriteDst(&job), 0);
    std::vector<uint8_t> file = readBytes(path("out.dst"));
    ASSERT_EQ(file.size(), 512u + 6);
    EXPECT_EQ(std::string((const char*)file.data(), 8), "LA:LILY ");
    EXPECT_EQ(entries().size(), 2u); // lily.tap and out.dst

    // The stream path has no extension: a dot in the design name stays in the label.
    writeBytes(path("my.rose.tap"), streamBytes({{1, 10, 10}}));
    MachineJob dotted = newJob(path("my.rose"));
    snprintf(dotted.machinePath, sizeof dotted.machinePath, "%s", path("dotted").c_str());
    ASSERT_EQ(mcodecWriteDst(&dotted), 0);
    EXPECT_EQ(std::string((const char*)readBytes(path("dotted.dst")).data(), 12), "LA:MY.ROSE  ");
    ASSERT_EQ(remove(path("my.rose.tap").c_str()), 0);
    ASSERT_EQ(remove(path("dotted.dst").c_str()), 0);

    // A type without a codec writes no machine file and leaves nothing behind.
    snprintf(job.machinePath, sizeof job.machinePath, "%s", path("other").c_str());
    // Unlike mcodecWriteFile, which returns 0 for this type, the entry function has to fail
    // because there is no machine file to deliver.
    EXPECT_EQ(mcodecWriteEntry(MCODEC_NONE, "xyz", &job), -1);
    EXPECT_EQ(entries().size(), 2u);
}

// Kept at file scope because the hook is a plain function without a user argument. It holds the
// boxes in the order they were shown.
std::vector<std::string> entryBoxes;
// Stands in for the message box: it notes text, caption and type as one string and answers OK at
// once, so no test waits for a user.
int recordEntryBox(const char* text, const char* caption, unsigned type)
{
    entryBoxes.push_back(std::string(text) + "|" + caption + "|" + std::to_string(type));
    return MDISK_IDOK;
}

TEST_F(MachineDstFile, FailedEntryCopiesShowTheDiskErrorBox)
{
    entryBoxes.clear();
    // The hook is global and is taken out again below. Only EXPECT checks stand between, so a
    // failed check still reaches that line.
    mdiskSetBoxHook(recordEntryBox);
    writeBytes(path("lily.tap"), streamBytes({{1, 10, 10}}));
    MachineJob job = newJob(path("lily"));
    // The folder "missing" does not exist, so the DST file itself can be made and only the copy to
    // the destination fails.
    snprintf(job.machinePath, sizeof job.machinePath, "%s", path("missing/out").c_str());
    EXPECT_EQ(mcodecWriteDst(&job), -1);
    const std::vector<std::string> one = {"ABORT !|DISK ERROR|16"};
    EXPECT_EQ(entryBoxes, one);
    MachineJob read = newJob(path("tulip"));
    EXPECT_EQ(mcodecReadDst(&read), -1);
    EXPECT_EQ(entryBoxes.size(), 2u);
    mdiskSetBoxHook(nullptr);
    EXPECT_EQ(entries().size(), 1u); // only lily.tap
}

// ---- Output buffer, queue, palettes, hoops ----

class MachineCodecOut : public MachineTempDir
{
};

TEST_F(MachineCodecOut, PutWritesHeldBytesWhenFullAndFlushEmpties)
{
    std::string file = path("out.bin");
    ASSERT_NE(mcodecOutOpen(file.c_str()), nullptr);
    std::vector<uint8_t> a(3000, 'a'), b(1000, 'b'), c(5000, 'c');
    // Nothing is in the file yet after this put, since bytes are held until the buffer is full,
    // flushed or closed.
    ASSERT_EQ(mcodecOutPut(a.data(), 3000), 0);
    EXPECT_EQ(readBytes(file).size(), 0u);
    ASSERT_EQ(mcodecOutPut(b.data(), 1000), 0); // does not fit: the 3000 held bytes go out
    ASSERT_EQ(mcodecOutFlush(), 0);
    EXPECT_EQ(readBytes(file).size(), 4000u);
    ASSERT_EQ(mcodecOutFlush(), 0); // emptied: nothing written twice
    EXPECT_EQ(readBytes(file).size(), 4000u);
    ASSERT_EQ(mcodecOutPut(a.data(), 10), 0);
    // The ten held bytes have to go out before the large block or the order would break: the last
    // 'a' is at 4009 and the first 'c' at 4010.
    ASSERT_EQ(mcodecOutPut(c.data(), 5000), 0); // larger than the buffer: straight to the file
    ASSERT_EQ(mcodecOutFlush(), 0);
    std::vector<uint8_t> bytes = readBytes(file);
    ASSERT_EQ(bytes.size(), 9010u);
    EXPECT_EQ(bytes[4009], 'a');
    EXPECT_EQ(bytes[4010], 'c');
    // Seeking back and writing replaces bytes without shortening the file, so a header can be put
    // in place after the body.
    ASSERT_EQ(mcodecOutSeek(0), 0);
    ASSERT_EQ(mcodecOutPut("HEAD", 4), 0);
    EXPECT_EQ(mcodecOutClose(), 0);
    bytes = readBytes(file);
    EXPECT_EQ(bytes.size(), 9010u);
    EXPECT_EQ(std::string((const char*)bytes.data(), 4), "HEAD");
    EXPECT_EQ(mcodecOutPut("x", 1), -1); // closed
}

// The output in memory holds the bytes a file would after the same puts, seeks and flushes: a
// seek back overwrites, a seek past the end leaves zeros, a put larger than the buffer goes
// straight through.
TEST_F(MachineCodecOut, MemoryHoldsTheBytesOfTheFile)
{
    // One action on the output: an optional seek followed by a put of length equal bytes. A
    // different fill letter per step shows which put a wrong byte came from.
    struct Step {
        long seek; // -1: no seek
        size_t length;
        char fill;
    };
    // Worked sizes: the header case ends at 528+700+20 = 1248 bytes, the seek back at 3990+30 =
    // 4020, and the seek past the end at 6004, with zeros between the puts.
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"puts through the buffer and past it", {{-1, 3000, 'a'}, {-1, 1000, 'b'}, {-1, 5000, 'c'}}},
        {"a header put last over its room", {{528, 700, 'd'}, {-1, 20, 'e'}, {0, 528, 'h'}}},
        {"a seek back into the bytes", {{-1, 4000, 'a'}, {100, 10, 'x'}, {3990, 30, 'y'}}},
        {"a seek past the end", {{-1, 10, 'a'}, {6000, 4, 'z'}, {20, 2, 'w'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> made[2];
        for (int inMemory = 0; inMemory < 2; inMemory++) {
            const std::string file = path("out.bin");
            if (inMemory) {
                ASSERT_EQ(mcodecOutOpenMemory(), 0);
            } else {
                ASSERT_NE(mcodecOutOpen(file.c_str()), nullptr);
            }
            for (const Step& step : c.steps) {
                if (step.seek >= 0) {
                    ASSERT_EQ(mcodecOutSeek(step.seek), 0);
                }
                const std::vector<uint8_t> bytes(step.length, (uint8_t)step.fill);
                ASSERT_EQ(mcodecOutPut(bytes.data(), (int)bytes.size()), 0);
            }
            if (inMemory) {
                ASSERT_EQ(mcodecOutTake(&made[1]), 0);
            } else {
                ASSERT_EQ(mcodecOutClose(), 0);
                made[0] = readBytes(file);
                // Removed so that the next case starts without a file and cannot pass on bytes
                // left from this one.
                remove(file.c_str());
            }
        }
        // Two empty results would also be equal, so this makes sure the comparison has something
        // to compare.
        EXPECT_FALSE(made[0].empty());
        EXPECT_EQ(made[1], made[0]);
    }
    // A failed output in memory hands nothing over, and a file's output is not taken (its file is
    // closed and removed as a failure).
    std::vector<uint8_t> bytes = {'o', 'l', 'd'};
    ASSERT_EQ(mcodecOutOpenMemory(), 0);
    ASSERT_EQ(mcodecOutPut("x", 1), 0);
    // After a failure the take must return -1 and leave the caller's vector as it was, which is
    // why it starts with "old" in it.
    mcodecOutFail();
    EXPECT_EQ(mcodecOutTake(&bytes), -1);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{'o', 'l', 'd'}));
    ASSERT_NE(mcodecOutOpen(path("file.bin").c_str()), nullptr);
    EXPECT_EQ(mcodecOutTake(&bytes), -1);
    EXPECT_FALSE(pathfileExists(path("file.bin").c_str()));
    EXPECT_EQ(mcodecOutPut("x", 1), -1); // closed
}

// A queue made for 1200 entries holds 1199, because the free slot is what tells full from empty.
// After one get there is room for one more put, so 1 + 1199 = 1200 records come out in all.
TEST(MachineCodec, FifoKeepsOneSlotFree)
{
    StitchFifo* fifo = fifoNew(1200, 5);
    ASSERT_NE(fifo, nullptr);
    EXPECT_TRUE(fifoIsEmpty(fifo));
    MachineStitch r = {1, 0, 0};
    for (int i = 0; i < 1199; i++) {
        r.dx = (int16_t)i;
        ASSERT_EQ(fifoPut(fifo, &r), 0) << i;
    }
    EXPECT_TRUE(fifoIsFull(fifo));
    EXPECT_EQ(fifoPut(fifo, &r), -1);
    const void* first = fifoGet(fifo);
    ASSERT_NE(first, nullptr);
    MachineStitch oldest;
    // fifoGet returns a pointer and not a record, so the contents are copied out before the next
    // put changes the queue.
    memcpy(&oldest, first, sizeof oldest);
    EXPECT_EQ((int)oldest.dx, 0);
    EXPECT_EQ(fifoPut(fifo, &r), 0);
    int taken = 1;
    while (fifoGet(fifo))
        taken++;
    EXPECT_EQ(taken, 1200);
    EXPECT_EQ(fifoGet(fifo), nullptr);
    // A damaged tag refuses every operation.
    fifo->tag[0] = 'X';
    EXPECT_EQ(fifoPut(fifo, &r), -1);
    EXPECT_EQ(fifoGet(fifo), nullptr);
    EXPECT_EQ(fifoFree(fifo), 0);
    // The refused free released nothing, so the queue is still valid memory: the tag can be
    // restored and the queue freed properly.
    fifo->tag[0] = 'F';
    EXPECT_EQ(fifoFree(fifo), 1);
}

// Colours are packed with blue in the high byte, so 0xFF0000 is blue. An index past a palette
// gives 0x80000000, which no 24-bit colour can equal, so callers can tell it from black. DST gives
// 0 instead of that mark.
TEST(MachineCodec, PalettesAndNearestColour)
{
    EXPECT_EQ(mcolorNearest(MCODEC_PCM, 0x7F7F7F), 13);
    EXPECT_EQ(mcolorNearest(MCODEC_PCM, 0x000000), 0);
    EXPECT_EQ(mcolorFromPalette(MCODEC_PCM, 13), 0x808080u);
    EXPECT_EQ(mcolorFromPalette(MCODEC_PCS, 2), 0xFF0000u); // 0000FF: blue
    EXPECT_EQ(mcolorFromPalette(MCODEC_PCM, 16), 0x80000000u);
    EXPECT_EQ(mcolorFromPalette(MCODEC_HUS, 1), 0xFF0000u);
    EXPECT_EQ(mcolorFromPalette(MCODEC_HUS, 28), 0x2161E7u);
    EXPECT_EQ(mcolorFromPalette(MCODEC_HUS, 29), 0x80000000u);
    EXPECT_EQ(mcolorFromPalette(MCODEC_SEW, 77), 0x81ACE3u);
    EXPECT_EQ(mcolorFromPalette(MCODEC_PEC, 0), 0xC6DFC6u);
    EXPECT_EQ(mcolorFromPalette(MCODEC_PEC, 65), 0xDEDFDEu);
    EXPECT_EQ(mcolorFromPalette(MCODEC_DST, 0), 0u);
    // Ties go to the lower index: 808080 and C0C0C0 are equally far from A0A0A0.
    EXPECT_EQ(mcolorNearest(MCODEC_PCM, 0xA0A0A0), 13);
}

TEST(MachineCodec, ColoursFromThePaletteAtClose)
{
    MachineJob job;
    memset(&job, 0, sizeof job);
    job.colorCount = 3;
    job.colorIndex[0] = 13;
    job.colorIndex[1] = 0;
    job.colorIndex[2] = 99;
    mcodecColorsFromPalette(&job, MCODEC_PCM);
    EXPECT_EQ(job.colors[0], 0x808080u);
    EXPECT_EQ(job.colors[1], 0u);
    EXPECT_EQ(job.colors[2], 0x80000000u);
    // Each index is replaced by the colour's own position in the job, so the palette index 99
    // becomes 2 here. Converting a job again would therefore look up other palette entries.
    EXPECT_EQ(job.colorIndex[2], 2);
    EXPECT_EQ(job.colorMode, 2);
    job.colorCount = 100000; // never past the tables
    mcodecColorsFromPalette(&job, MCODEC_PCM);
    EXPECT_EQ(job.colorIndex[255], 255);
}

TEST(MachineCodec, HoopStartAndByteSwap)
{
    MachineJob job;
    memset(&job, 0, sizeof job);
    job.width = 5;
    job.height = 5;
    job.extentLeft = -100;
    // Both edges count, so the width is 1099 + 100 + 1 = 1200 and the height 500. The hoop has to
    // hold both, and the size the job had before is overwritten.
    job.extentRight = 1099; // 1200 wide
    job.extentTop = 0;
    job.extentBottom = 499;
    mcodecFitHoop(&job, kHoopsPec, 3);
    EXPECT_EQ(job.width, 1300);
    EXPECT_EQ(job.height, 1800);
    // At 5101 wide the design is larger than the hoop chosen above, and the width must still come
    // out as 1300.
    job.extentRight = 5000;
    mcodecFitHoop(&job, kHoopsPec, 3);
    EXPECT_EQ(job.width, 1300);

    job.startX = 10;
    job.startY = 20;
    job.endX = 15;
    job.endY = 5;
    // Moves the origin to the start point by subtracting it: left is -100-10 = -110, top 0-20 =
    // -20, and the end becomes 15-10 = 5 and 5-20 = -15. The start itself becomes 0, so a second
    // call would change nothing.
    mcodecRelativeToStart(&job);
    EXPECT_EQ(job.extentLeft, -110);
    EXPECT_EQ(job.extentTop, -20);
    EXPECT_EQ(job.endX, 5);
    EXPECT_EQ(job.endY, -15);
    EXPECT_EQ(job.startX, 0);
    EXPECT_EQ(mcodecSwap16(0x1234), 0x3412);
}

TEST(MachineCodec, StartJumpSteps)
{
    struct Case {
        // Offsets of at most 3 on both axes need no jump. Otherwise the longer axis goes in steps
        // of 127 and the shorter in proportion, truncated and fixed at the outset: for 300, 100
        // that is 127*100/300 = 42. Two such steps leave 46, 16 for the last one.
        int a, b;
        std::vector<std::pair<int, int>> jumps;
    } cases[] = {
        {3, -3, {}},
        {0, 0, {}},
        {-500, -2, {{-127, 0}, {-127, 0}, {-127, 0}, {-119, -2}}},
        {300, 100, {{127, 42}, {127, 42}, {46, 16}}},
        {-100, 300, {{-42, 127}, {-42, 127}, {-16, 46}}},
        {4, 0, {{4, 0}}},
        {-127, -127, {{-127, -127}}},
        // The truncated proportion leaves 130 on the shorter axis: one more step takes it.
        {-635, 634, {{-127, 126}, {-127, 126}, {-127, 126}, {-127, 126}, {-127, 126}, {0, 4}}},
        {634, -635, {{126, -127}, {126, -127}, {126, -127}, {126, -127}, {126, -127}, {4, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> jumps;
        // The lambda captures nothing and gets the list through the user pointer, which
        // mcodecStartJump passes on unchanged.
        mcodecStartJump(
            c.a, c.b,
            [](int dx, int dy, void* user) {
                ((std::vector<std::pair<int, int>>*)user)->push_back({dx, dy});
            },
            &jumps);
        EXPECT_EQ(jumps, c.jumps) << c.a << "," << c.b;
    }
}

TEST(MachineCodec, StartJumpStepsStayWithinOneRecordAndEnd)
{
    // Over every offset a hoop allows, each step is a one-byte record and the steps add up to
    // the offset; a far offset along one axis with little on the other still ends.
    auto steps = [](int a, int b) {
        std::vector<std::pair<int, int>> jumps;
        mcodecStartJump(
            a, b,
            [](int dx, int dy, void* user) {
                ((std::vector<std::pair<int, int>>*)user)->push_back({dx, dy});
            },
            &jumps);
        return jumps;
    };
    // The strides 17 and 23 share no factor, so many different ratios of the two axes are tried,
    // in all four sign combinations, without running every pair.
    for (int a = -2500; a <= 2500; a += 17) {
        for (int b = -2500; b <= 2500; b += 23) {
            int sx = 0, sy = 0;
            for (const auto& j : steps(a, b)) {
                ASSERT_LE(std::abs(j.first), 127) << a << "," << b;
                ASSERT_LE(std::abs(j.second), 127) << a << "," << b;
                sx += j.first;
                sy += j.second;
            }
            // When both offsets are within 3 no step is made and the sum stays 0. One small axis
            // is not enough for that: its few units still have to arrive.
            ASSERT_EQ(sx, std::abs(a) <= 3 && std::abs(b) <= 3 ? 0 : a);
            ASSERT_EQ(sy, std::abs(a) <= 3 && std::abs(b) <= 3 ? 0 : b);
        }
    }
    // The share of the short axis truncates to 0 (127*255/32767), so y stays at 255 while x runs
    // on. 259 steps of 127 make 32893, and the last step comes back by 126 and takes the whole
    // 255.
    std::vector<std::pair<int, int>> far = steps(32767, 255);
    ASSERT_EQ(far.size(), 260u);
    EXPECT_EQ(far.back(), std::make_pair(-126, 255));
}

// ---- Paths ----

TEST(MachinePath, JoinSplitAndSafeNames)
{
    char out[32];
    // The separator follows the folder: a backslash is used when the folder has one, and none is
    // added when it already ends in one. The extension may be given with or without its dot, or as
    // null for none.
    EXPECT_EQ(mpathJoin(out, sizeof out, "/tmp/a", "rose", "tap"), 0);
    EXPECT_STREQ(out, "/tmp/a/rose.tap");
    EXPECT_EQ(mpathJoin(out, sizeof out, "C:\\work\\", "rose", ".dst"), 0);
    EXPECT_STREQ(out, "C:\\work\\rose.dst");
    EXPECT_EQ(mpathJoin(out, sizeof out, "C:\\work", "rose", nullptr), 0);
    EXPECT_STREQ(out, "C:\\work\\rose");
    // The joined path would be 35 characters, too long for 32. It is refused and the output
    // emptied, so that a cut path can never be used by mistake.
    EXPECT_EQ(mpathJoin(out, sizeof out, "/a/very/long/folder/name", "design", "tap"), -1);
    EXPECT_STREQ(out, "");

    EXPECT_STREQ(mpathName("/x/y.z/rose.dst"), "rose.dst");
    EXPECT_STREQ(mpathName("C:rose"), "rose");
    EXPECT_STREQ(mpathName("a\\b"), "b");
    char folder[32], name[16], ext[8];
    // Only the last part of the path is searched for a dot, so the one in the folder y.z is not
    // taken for an extension. The folder keeps its closing separator and the extension loses its
    // dot, so the folder and the name can be joined again directly.
    EXPECT_EQ(mpathSplit("/x/y.z/rose.dst", folder, sizeof folder, name, sizeof name, ext, sizeof ext), 0);
    EXPECT_STREQ(folder, "/x/y.z/");
    EXPECT_STREQ(name, "rose");
    EXPECT_STREQ(ext, "dst");
    EXPECT_EQ(mpathSplit("C:rose", folder, sizeof folder, name, sizeof name, ext, sizeof ext), 0);
    EXPECT_STREQ(folder, "C:");
    EXPECT_STREQ(ext, "");
    // Parts that are not wanted may be passed as null with size 0; the name has 22 characters and
    // does not fit into 16.
    EXPECT_EQ(mpathSplit("/x/a-name-too-long-for-it", nullptr, 0, name, sizeof name, nullptr, 0), -1);

    // Only the last part of the path is kept, unusable characters turn into underscores, and
    // spaces and dots at both ends are dropped. If nothing remains, as with "..", a single
    // underscore is returned, so the result is never empty.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"ROSE", "ROSE"},      {"../../etc/passwd", "passwd"}, {"a\\b:c", "c"}, {"..", "_"},
        {"x\x01y?*", "x_y__"}, {" .hidden. ", "hidden"},       {"", "_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mpathSafeName(out, sizeof out, c.in), 0);
        EXPECT_STREQ(out, c.out) << c.in;
    }
    // A name that is too long is cut to fit, here to three characters and the terminator, and
    // still counts as success, unlike a path in mpathJoin.
    EXPECT_EQ(mpathSafeName(out, 4, "abcdef"), 0);
    EXPECT_STREQ(out, "abc");
}

class MachinePathFiles : public MachineTempDir
{
};

TEST_F(MachinePathFiles, WorkFoldersAreNewAndRemovedWithTheirFiles)
{
    char a[260], b[260];
    ASSERT_EQ(tempfileFolderNew(a, sizeof a, "zvmach"), 0);
    ASSERT_EQ(tempfileFolderNew(b, sizeof b, "zvmach"), 0);
    EXPECT_STRNE(a, b);
    EXPECT_EQ(std::string(a).rfind(dir, 0), 0u);
    writeBytes(std::string(a) + "/x.wrk", {1, 2, 3});
    EXPECT_EQ(tempfileFolderRemove(a), 0);
    EXPECT_EQ(tempfileFolderRemove(b), 0);
    EXPECT_TRUE(entries().empty());

    writeBytes(path("f"), {1, 2, 3});
    // Copying a file onto itself returns 1 and leaves it alone. Opening it for writing would have
    // emptied the source before it was read.
    EXPECT_EQ(mpathCopyFile(path("f").c_str(), path("f").c_str(), -1), 1);
    EXPECT_EQ(readBytes(path("f")).size(), 3u);
    EXPECT_EQ(mpathCopyFile(path("f").c_str(), path("g").c_str(), -1), 0);
    EXPECT_EQ(readBytes(path("g")).size(), 3u);
    // The two spellings differ as text, so the comparison must be by the file they lead to.
    EXPECT_EQ(mpathSameFile(path("f").c_str(), path("./f").c_str()), 1);
    EXPECT_EQ(mpathCopyFile(path("missing").c_str(), path("h").c_str(), -1), -1);
    EXPECT_FALSE(exists(path("h")));
}

TEST_F(MachinePathFiles, CopyTakesOnlyRegularFilesWithinTheBound)
{
    writeBytes(path("ten"), std::vector<uint8_t>(10, 7));
    ASSERT_EQ(mkdir(path("folder").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink(path("ten").c_str(), path("link").c_str()), 0);
    struct Case {
        const char* what;
        std::string from;
        // Largest size accepted, in bytes; -1 means no bound. The bound itself is still allowed,
        // so 10 passes for the ten-byte file and 9 does not.
        long long maxBytes;
        int result;
    } cases[] = {
        {"no bound", path("ten"), -1, 0},
        {"exactly the bound", path("ten"), 10, 0},
        {"one byte over the bound", path("ten"), 9, -1},
        {"a link to a regular file", path("link"), 10, 0},
        {"a folder", path("folder"), -1, -1},
        // Opening a pipe would wait for a writer; a device never ends.
        {"a pipe", path("pipe"), -1, -1},
        {"an endless device", "/dev/zero", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mpathCopyFile(c.from.c_str(), path("copy").c_str(), c.maxBytes), c.result) << c.what;
        EXPECT_EQ(exists(path("copy")), c.result == 0) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(readBytes(path("copy")), readBytes(path("ten"))) << c.what;
        }
        // Clears the target so that a copy from one case cannot make the next look successful.
        // After a refused copy there is nothing to remove and the result does not matter.
        remove(path("copy").c_str());
    }
    EXPECT_EQ(entries().size(), 4u) << "no work file is left";
}

TEST_F(MachinePathFiles, FailedCopyKeepsTheFileItReplaces)
{
    // The copy that finishes every write entry, onto a disk that fills up part-way: the user's
    // old file stays whole and nothing is left beside it.
    std::vector<uint8_t> design(64 * 1024, 0x83);
    writeBytes(path("new.dst"), design);
    writeBytes(path("rose.dst"), {'o', 'l', 'd'});
    {
        // Files may grow to 4096 bytes only while this object lives, so copying 64 KB breaks off
        // part-way. The inner block lifts the limit before the checks and the second copy.
        FileSizeLimit limit(4096);
        EXPECT_EQ(mpathCopyFile(path("new.dst").c_str(), path("rose.dst").c_str(), -1), -1);
    }
    // The old bytes can survive only if the new ones are written somewhere else first and take the
    // name once they are complete.
    EXPECT_EQ(readBytes(path("rose.dst")), std::vector<uint8_t>({'o', 'l', 'd'}));
    EXPECT_EQ(entries().size(), 2u);
    // With room the copy replaces it.
    EXPECT_EQ(mpathCopyFile(path("new.dst").c_str(), path("rose.dst").c_str(), -1), 0);
    EXPECT_EQ(readBytes(path("rose.dst")), design);
    EXPECT_EQ(entries().size(), 2u);
}

// ---- Format table ----

TEST(MachineFormat, TableLookups)
{
    char out[64];
    EXPECT_EQ(mfmtGetFilter(13, out), 0);
    EXPECT_STREQ(out, "Babylock, Bernina, Brother Files(*.PEC)");
    EXPECT_EQ(mfmtGetFilter(0, out), 0);
    EXPECT_STREQ(out, "Tajima Files(*.DST)");
    EXPECT_EQ(mfmtGetExtension(6, out), 0);
    EXPECT_STREQ(out, "CND");
    // Filled beforehand so that the check shows the failed lookup clearing the buffer. 18 is the
    // first key past the table.
    strcpy(out, "junk");
    EXPECT_EQ(mfmtGetExtension(18, out), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(mfmtGetFilter(-1, out), -1);
    EXPECT_EQ(mfmtGetFilter(0, nullptr), -1);

    const int disk[] = {1, 2, 3, 5, 6, 8, 9};
    // Runs past both ends of the table on purpose: unknown keys must give 1, the same as known
    // keys that are not in the list.
    for (int key = -2; key < 20; key++) {
        bool onDisk = std::find(std::begin(disk), std::end(disk), key) != std::end(disk);
        EXPECT_EQ(mfmtIsDosFile(key), onDisk ? 0 : 1) << key;
    }
    // Indexed by format key. Keys 4 to 6 have no codec (-1) and machine id 0, and they are exactly
    // the ones that carry the CND flag. Keys 7 to 9 share codec 4, so a codec number cannot be
    // turned back into a key.
    const int codec[18] = {0, 2, 1, 5, -1, -1, -1, 4, 4, 4, 6, 7, 8, 9, 10, 11, 12, 13};
    const int machine[18] = {1, 2, 2, 3, 0, 0, 0, 4, 4, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int key = 0; key < 18; key++) {
        EXPECT_EQ(mfmtCodecType(key), codec[key]) << key;
        EXPECT_EQ(mfmtMachineIdFor(key), machine[key]) << key;
        ASSERT_NE(mfmtFind(key), nullptr);
        EXPECT_EQ((mfmtFind(key)->flags & MFMT_FLAG_CND) != 0, key >= 4 && key <= 6) << key;
    }
    // These extensions come with their dot, while mfmtGetExtension returns "CND" without one; code
    // that joins names has to know which it holds.
    EXPECT_EQ(fileGetDesignExt(out), 0);
    EXPECT_STREQ(out, ".dud");
    EXPECT_EQ(fileGetDesignTypeName(out), 0);
    EXPECT_STREQ(out, "ZUVO II Files");
    EXPECT_EQ(fileGetTempExt(out), 0);
    EXPECT_STREQ(out, ".~tql");
    EXPECT_EQ(fileGetTempExt(nullptr), -1);
}
