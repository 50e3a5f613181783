// Pattern files: the writer's bytes against a hand-made file, the header checks of the reader,
// the name's bounds and the file's read limit.
#include "files/patternfile.h"

#include "files/crc.h"
#include "files/tests/oldfile_fixture.h"
#include "machine/mbytes.h"

#include <cstring>
#include <string>

namespace
{

using Bytes = std::vector<uint8_t>;

// A version-257 file of the three-byte record {7, 8, 9}, 10 x 10 mm, spacing 0.25, named "dots",
// laid out byte by byte.
Bytes handMadeFile()
{
    Bytes b(301, 0);
    b[0] = 0x50, b[1] = 0x41;           // magic
    b[2] = 0x01, b[3] = 0x01;           // version 257
    // Doubles are little-endian, so only the top two bytes at +6 and +7 are set: 10.0 is
    // 0x4024000000000000 and 0.25 is 0x3FD0000000000000.
    b[6 + 6] = 0x24, b[6 + 7] = 0x40;   // 10.0
    b[14 + 6] = 0x24, b[14 + 7] = 0x40; // 10.0
    b[22 + 6] = 0xD0, b[22 + 7] = 0x3F; // 0.25
    std::memcpy(&b[30], "dots", 4);
    // 0x012A is 298, the header's length, where the record starts.
    b[286] = 0x2A, b[287] = 0x01; // offset 298
    b[290] = 3;                   // size
    b[298] = 7, b[299] = 8, b[300] = 9;
    // Summed while the checksum field at 294 is still 0, then stored there; the same rule makes
    // restamp clear the field first.
    mbytesPut32(&b[294], crcOfBuffer(b.data(), b.size()));
    return b;
}

PatternFileHeader header(const char* name, double w = 10, double h = 10, double s = 0.25)
{
    // Zeroed first because strncpy adds no terminator to a name of kPatternNameMax characters or
    // more.
    PatternFileHeader hd{};
    hd.width = w, hd.height = h, hd.spacing = s;
    std::strncpy(hd.name, name, kPatternNameMax);
    return hd;
}

const uint8_t kRecord[3] = {7, 8, 9};

// b must have at least 298 bytes, as the field takes 294 to 297. The sum covers the whole buffer,
// so bytes after the record would be summed too.
void restamp(Bytes& b)
{
    mbytesPut32(&b[294], 0);
    mbytesPut32(&b[294], crcOfBuffer(b.data(), b.size()));
}

class PatternFileTest : public OldFileFolderTest
{
};

TEST_F(PatternFileTest, WriterEqualsHandMadeBytesAndReadsBack)
{
    Bytes built;
    ASSERT_TRUE(patternFileBuild(kRecord, 3, header("dots"), &built));
    const Bytes expected = handMadeFile();
    EXPECT_EQ(built, expected);

    PatternFileHeader read;
    const uint8_t* record = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(patternFileCheck(expected.data(), expected.size(), &read, &record, &size), 0);
    // record points into the caller's buffer, so it is good only as long as that buffer is.
    EXPECT_EQ(record, expected.data() + 298);
    EXPECT_EQ(size, 3u);
    EXPECT_DOUBLE_EQ(read.width, 10);
    EXPECT_DOUBLE_EQ(read.height, 10);
    EXPECT_DOUBLE_EQ(read.spacing, 0.25);
    EXPECT_STREQ(read.name, "dots");

    // A pattern without record bytes is refused, by size or by null.
    EXPECT_FALSE(patternFileBuild(kRecord, 0, header("x"), &built));
    EXPECT_FALSE(patternFileBuild(nullptr, 3, header("x"), &built));
}

TEST_F(PatternFileTest, HeaderChecks)
{
    struct Case {
        const char* what;
        void (*change)(Bytes&);
        bool restamp;
        int result;
    };
    // The record ends at 298 + 3 = 301, so a size of 4 is one byte too many. Offset 0xFFFFFFFF
    // plus 2 wraps to 1 in 32 bits and would pass an end test done in that width.
    const Case cases[] = {
        {"as written", [](Bytes&) {}, false, 0},
        {"header alone", [](Bytes& b) { b.resize(298); }, true, -1},
        {"header alone, no record", [](Bytes& b) { b.resize(298), mbytesPut32(&b[290], 0); }, true, -1},
        {"wrong magic", [](Bytes& b) { b[0] = 0x51; }, true, -1},
        {"version 258", [](Bytes& b) { mbytesPut32(&b[2], 258); }, true, -1},
        {"version 255", [](Bytes& b) { mbytesPut32(&b[2], 255); }, true, -1},
        {"version 256", [](Bytes& b) { mbytesPut32(&b[2], 256); }, true, 0},
        {"record past the end", [](Bytes& b) { mbytesPut32(&b[290], 4); }, true, -1},
        {"offset and size wrap in 32 bits",
         [](Bytes& b) { mbytesPut32(&b[286], 0xFFFFFFFF), mbytesPut32(&b[290], 2); }, true, -1},
        {"record byte changed", [](Bytes& b) { b[299] ^= 1; }, false, -1},
        {"bytes after the record are not summed", [](Bytes& b) { b.push_back(1); }, false, 0},
        {"no checksum in version 257", [](Bytes& b) { mbytesPut32(&b[294], 0xFFFFFFFF); }, false, -1},
        {"no checksum in version 256",
         [](Bytes& b) {
             // 0xFFFFFFFF stands for no checksum, which version 256 may have and 257 may not; the
             // changed record byte shows that nothing is compared.
             mbytesPut32(&b[2], 256), mbytesPut32(&b[294], 0xFFFFFFFF);
             b[299] ^= 1;
         },
         false, 0},
        {"wrong checksum in version 256",
         [](Bytes& b) {
             mbytesPut32(&b[2], 256);
             // Stamped before the byte changes, so the sum is real but wrong; the outer restamp
             // stays off or it would mend it.
             restamp(b);
             b[299] ^= 1;
         },
         false, -1},
    };
    for (const Case& c : cases) {
        Bytes b = handMadeFile();
        c.change(b);
        // Restamping after the change leaves the named fault as the only reason for a refusal.
        if (c.restamp)
            restamp(b);
        PatternFileHeader h;
        const uint8_t* record = nullptr;
        EXPECT_EQ(patternFileCheck(b.data(), b.size(), &h, &record, nullptr), c.result) << c.what;
    }
    EXPECT_EQ(patternFileCheck(nullptr, 400, nullptr, nullptr, nullptr), -1);
}

TEST_F(PatternFileTest, NameIsAtMost255Characters)
{
    const std::string longName(300, 'n');
    Bytes b;
    ASSERT_TRUE(patternFileBuild(kRecord, 3, header(longName.c_str()), &b));
    // The field is 256 bytes from 30 to 285, and the last one is kept 0 as the terminator.
    EXPECT_EQ(b[30 + 254], 'n');
    EXPECT_EQ(b[30 + 255], 0);
    PatternFileHeader h;
    ASSERT_EQ(patternFileCheck(b.data(), b.size(), &h, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(h.name), longName.substr(0, 255));

    // A name field with no zero byte at all, and one with bytes after its zero.
    std::memset(&b[30], 'z', 256);
    // The name is part of the summed bytes, so each edit needs a new checksum.
    restamp(b);
    ASSERT_EQ(patternFileCheck(b.data(), b.size(), &h, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(h.name), std::string(255, 'z'));
    b[33] = 0;
    restamp(b);
    ASSERT_EQ(patternFileCheck(b.data(), b.size(), &h, nullptr, nullptr), 0);
    EXPECT_STREQ(h.name, "zzz");
}

TEST_F(PatternFileTest, FilesOnDisk)
{
    Bytes bytes;
    const std::string path = at("dots.pat");
    ASSERT_TRUE(patternFileBuild(kRecord, 3, header("dots"), &bytes));
    // A longer file in its place is replaced whole: no tail of it is left.
    write(Bytes(1000, 0xAA), "dots.pat");
    ASSERT_EQ(patternFileSave(path.c_str(), bytes), 0);
    Bytes read;
    ASSERT_EQ(patternFileLoad(path.c_str(), &read), 0);
    EXPECT_EQ(read, bytes);

    EXPECT_EQ(patternFileSave((dir + "/missing/x.pat").c_str(), bytes), -1);
    EXPECT_EQ(patternFileSave("", bytes), -1);
    EXPECT_EQ(patternFileLoad(at("none.pat").c_str(), &read), -1);
    EXPECT_EQ(patternFileLoad("", &read), -1);
    // The earlier good load left bytes in `read`; a failed load clears them.
    EXPECT_TRUE(read.empty());
    // 298 bytes hold a header and no record byte, which is too short.
    write(Bytes(298, 1), "short.pat");
    EXPECT_EQ(patternFileLoad(at("short.pat").c_str(), &read), -1);

    // A longer file is read up to the limit only.
    write(Bytes(kPatternFileReadMax + 10, 2), "long.pat");
    // Cut at the limit instead of refused. The bytes are all 2, so loading does not check the
    // header; patternFileCheck does.
    ASSERT_EQ(patternFileLoad(at("long.pat").c_str(), &read), 0);
    EXPECT_EQ(read.size(), static_cast<size_t>(kPatternFileReadMax));
}

} // namespace
