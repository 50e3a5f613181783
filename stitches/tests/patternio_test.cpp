// Fill pattern files on the stitch-object records: round trips, the header's sizes over the
// record's, the read context left as it was, and files that give no pattern.
#include "stitches/patternio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "elements/elementclasses.h"
#include "elements/ply.h"
#include "engine/records/pattern.h"
#include "files/crc.h"
#include "files/eblkbytes.h"
#include "files/tests/oldfile_fixture.h"
#include "lettering/letteringclasses.h"
#include "machine/mbytes.h"
#include "ornaments/fillpattern.h"
#include "platform/pathfile.h"
#include "stitches/stitchclasses.h"
#include "stitches/stitchrec.h"

namespace
{

CFillPattern* pattern(const char* name = "dots")
{
    CFillPattern* p = new CFillPattern;
    p->SetNeedleLines(patternNew("dots", 0, 2.5f, 20, 3));
    p->m_dSpacing = 0.25;
    p->m_dWidth = 2;
    p->m_dHeight = 0.75;
    p->SetName(name);
    CDudList* guides = new CDudList;
    double xy[] = {0, 0, 1, 0.5, 2, 0};
    guides->AddTail(new CPly(xy, 3));
    p->SetElements(guides);
    return p;
}

class PatternIoTest : public OldFileFolderTest
{
protected:
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
        letteringRegisterClasses();
    }
    void TearDown() override
    {
        // The read context outlives a single read, and one test sets it to 258 and 5. Without the
        // reset, the next test would start under it.
        eblkResetReadContext();
        OldFileFolderTest::TearDown();
    }
    // The bytes as the file `name`, their checksum made again; the file's path.
    std::string store(Bytes b, const std::string& name)
    {
        // The checksum covers the whole file with its own four bytes as zero, so they are cleared
        // before the sum is taken. Summing over the old value would give a number that the reader
        // does not arrive at. `b` is a copy, so the caller's bytes stay as they were.
        mbytesPut32(&b[294], 0);
        mbytesPut32(&b[294], crcOfBuffer(b.data(), b.size()));
        return write(b, name);
    }
};

TEST_F(PatternIoTest, WrittenPatternReadsBackUnderAnyReadContext)
{
    CFillPattern* p = pattern();
    const std::string path = dir + "/dots.pat";
    ASSERT_EQ(patternWriteFile(p, path.c_str()), 1);

    const Bytes file = load(path);
    uint32_t size = 0;
    uint8_t* record = stiPatternForFile(p, &size);
    ASSERT_NE(record, nullptr);
    // The file is a header of 298 bytes and then the record, with nothing after it.
    ASSERT_EQ(file.size(), 298u + size);
    EXPECT_EQ(mbytesGet16(&file[0]), 0x4150);
    EXPECT_EQ(mbytesGet32(&file[2]), 257u);
    // The header names the record's offset at byte 286 and its size at byte 290; the offset equals
    // the header's own length.
    EXPECT_EQ(mbytesGet32(&file[286]), 298u);
    EXPECT_EQ(mbytesGet32(&file[290]), size);
    EXPECT_EQ(std::memcmp(&file[298], record, size), 0);
    // The record comes as a plain allocated block, so it is released with free, not delete.
    std::free(record);

    // A design of an older block version was parsed before: the pattern is read all the same and
    // the parse's context is given back.
    eblkSetReadContext(258, 5);
    CFillPattern* back = patternReadFile(path.c_str());
    int32_t reserved = 0;
    EXPECT_EQ(eblkGetReadVersion(&reserved), 258);
    EXPECT_EQ(reserved, 5);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Compare(p), 0);
    EXPECT_STREQ(back->GetName(), "dots");
    ASSERT_NE(back->GetElements(), nullptr);
    EXPECT_EQ(back->GetElements()->GetCount(), 1);
    delete back;
    delete p;
}

TEST_F(PatternIoTest, HeaderSizesCountWhenTheyAreSizes)
{
    CFillPattern* p = pattern();
    const std::string path = dir + "/sizes.pat";
    ASSERT_EQ(patternWriteFile(p, path.c_str()), 1);
    const Bytes written = load(path);
    delete p;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double header[3];
        double expected[3];
    };
    // The order is width, height, spacing. The first two rows are taken over the record's sizes,
    // down to 0.01. The last two hold a NaN, infinities, zero, a negative number and 0.005, and
    // each of these gives way to the record's 2, 0.75 or 0.25.
    const Case cases[] = {
        {{3, 4, 0.5}, {3, 4, 0.5}},
        {{0.01, 0.01, 0.01}, {0.01, 0.01, 0.01}},
        {{nan, inf, 0}, {2, 0.75, 0.25}},
        {{-1, -inf, 0.005}, {2, 0.75, 0.25}},
    };
    for (const Case& c : cases) {
        // Each case starts from the bytes as written, so no header value carries over from the
        // case before.
        Bytes b = written;
        for (int i = 0; i < 3; i++)
            mbytesPutDouble(&b[6 + 8 * i], c.header[i]);
        // This replaces the file that `path` names and renews the checksum, which the changed
        // sizes have made stale.
        store(b, "sizes.pat");
        CFillPattern* back = patternReadFile(path.c_str());
        ASSERT_NE(back, nullptr) << c.header[0];
        EXPECT_DOUBLE_EQ(back->m_dWidth, c.expected[0]) << c.header[0];
        EXPECT_DOUBLE_EQ(back->m_dHeight, c.expected[1]) << c.header[0];
        EXPECT_DOUBLE_EQ(back->m_dSpacing, c.expected[2]) << c.header[0];
        delete back;
    }
}

TEST_F(PatternIoTest, LongNamesAreCut)
{
    const std::string name(300, 'n');
    CFillPattern* p = pattern(name.c_str());
    const std::string path = dir + "/long.pat";
    ASSERT_EQ(patternWriteFile(p, path.c_str()), 1);
    CFillPattern* back = patternReadFile(path.c_str());
    ASSERT_NE(back, nullptr);
    // Of the 300 characters, the first 255 come back.
    EXPECT_EQ(std::string(back->GetName()), name.substr(0, 255));
    delete back;
    delete p;
}

TEST_F(PatternIoTest, FailuresGiveNothing)
{
    CFillPattern* p = pattern();
    CFillPattern* empty = new CFillPattern; // no needle rows: no record
    EXPECT_EQ(patternWriteFile(nullptr, (dir + "/a.pat").c_str()), 0);
    EXPECT_EQ(patternWriteFile(p, ""), 0);
    EXPECT_EQ(patternWriteFile(p, nullptr), 0);
    EXPECT_EQ(patternWriteFile(empty, (dir + "/a.pat").c_str()), 0);
    EXPECT_EQ(pathfileExists((dir + "/a.pat").c_str()), 0);

    // A failed write leaves the pattern that was there.
    const std::string path = dir + "/kept.pat";
    ASSERT_EQ(patternWriteFile(p, path.c_str()), 1);
    const Bytes before = load(path);
    EXPECT_EQ(patternWriteFile(empty, path.c_str()), 0);
    EXPECT_EQ(load(path), before);

    EXPECT_EQ(patternReadFile(nullptr), nullptr);
    EXPECT_EQ(patternReadFile(""), nullptr);
    EXPECT_EQ(patternReadFile((dir + "/missing.pat").c_str()), nullptr);
    // A record that is not a pattern record, under a valid checksum.
    Bytes b = before;
    // Byte 298 is the first byte of the record, right after the header.
    b[298] ^= 1;
    EXPECT_EQ(patternReadFile(store(b, "kind.pat").c_str()), nullptr);
    // A record cut short, its header size kept.
    b = before;
    // One byte goes from the end and the size field drops by one with it, so header and file
    // length still agree and only the record's content is too short.
    b.resize(b.size() - 1);
    mbytesPut32(&b[290], mbytesGet32(&b[290]) - 1);
    EXPECT_EQ(patternReadFile(store(b, "short.pat").c_str()), nullptr);
    delete empty;
    delete p;
}

} // namespace
