// The design information record: its section flags, filling from a design and its summary, the
// getters' cuts and refusals, and reading native and older files.
#include "files/designinfo.h"

#include "files/designfile.h"
#include "files/oldfile.h"
#include "files/tests/oldfile_fixture.h"
#include "machine/mbytes.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// A design summary of `size` bytes with the three header counts.
Bytes summaryBlock(size_t size, int32_t stitches, int32_t colors, int32_t blocks)
{
    Bytes s(size, 0);
    mbytesPut32(&s[0], static_cast<uint32_t>(stitches));
    mbytesPut32(&s[8], static_cast<uint32_t>(colors));
    mbytesPut32(&s[56], static_cast<uint32_t>(blocks));
    return s;
}

// A design with colours, sizes, points, times, both text groups, a comment and a summary.
DesignData* makeDesign()
{
    DesignData* d = nullptr;
    if (dsgCreate(&d) != 0)
        return nullptr;
    for (int i = 0; i < kDsgThreadColorCount; i++) {
        ThreadColor c{};
        c.rgb = 0x010203u * static_cast<uint32_t>(i + 1);
        dsgSetThreadColor(d, i, &c);
    }
    dsgSetPathName(d, "Tulip");
    dsgSetDesignSize(d, 120, 80);
    dsgSetMargins(d, 5, 6);
    dsgSetStartEndMode(d, 0);
    dsgSetStartPoint(d, 10, 20);
    dsgSetEndPoint(d, 30, 40);
    const DesignTime created{2020, 1, 3, 2, 4, 5, 6, 0}, saved{2021, 7, 1, 8, 9, 10, 11, 0};
    dsgSetTimes(d, &created, &saved);
    dsgSetInfoTexts(d, 0x7F, "a1", "a2", "a3", "a4", "a5", "a6", "a7");
    dsgSetNoteTexts(d, 0x3F, "b1", "b2", "b3", "b4", "b5", "the long comment");
    const Bytes s = summaryBlock(120, 5000, 4, 9);
    dsgSetSummaryBlob(d, s.data(), static_cast<int>(s.size()));
    return d;
}

class DesignInfoTest : public OldFileFolderTest
{
protected:
    void SetUp() override
    {
        OldFileFolderTest::SetUp();
        info = dinfoNew();
        ASSERT_NE(info, nullptr);
        design = makeDesign();
        ASSERT_NE(design, nullptr);
    }
    void TearDown() override
    {
        EXPECT_EQ(dinfoFree(info), 0);
        dsgDestroy(&design);
        OldFileFolderTest::TearDown();
    }
    DesignInfo* info = nullptr;
    DesignData* design = nullptr;
};

// An older stitch file with a full summary and a preview picture whose first 32 palette entries
// are (i, 2i, 3i).
Bytes olderFile()
{
    Bytes f(kOldHeaderSize + kOldTableSize, 0);
    std::memcpy(f.data(), "WVESK95_STI", 12);
    mbytesPut16(&f[12], 200);
    mbytesPut16(&f[14], 10);
    Bytes sum(kOldSummaryFull, 0);
    auto putFloat = [&](int at, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        mbytesPut32(&sum[at], bits);
    };
    putFloat(kOldSumWidth, 1000);
    putFloat(kOldSumHeight, 500);
    putFloat(kOldSumMarginX, 20);
    putFloat(kOldSumMarginY, 30);
    putFloat(kOldSumStart, 10);
    putFloat(kOldSumStart + 4, 20);
    putFloat(kOldSumEnd, 40);
    putFloat(kOldSumEnd + 4, 50);
    mbytesPut32(&sum[kOldSumStitches], 777);
    mbytesPut16(&sum[kOldSumColours], 3);
    mbytesPut16(&sum[kOldSumColourChanges], 5);
    mbytesPut32(&sum[kOldSumCreated], 86400 * 400); // early in February 1971
    mbytesPut32(&sum[kOldSumSaved], 0xFFFFFFFFu);   // negative: no calendar time
    std::strcpy(reinterpret_cast<char*>(&sum[kOldSumName]), "Rose");
    std::strcpy(reinterpret_cast<char*>(&sum[kOldSumDescription]), "A red rose");
    std::strcpy(reinterpret_cast<char*>(&sum[kOldSumText1]), "first");
    Bytes pic = {32, 0};
    for (int i = 0; i < 32; i++)
        for (int c = 1; c <= 3; c++)
            pic.push_back(static_cast<uint8_t>(i * c));
    pic.insert(pic.end(), {2, 0, 2, 0, 1, 2, 3, 4});
    for (auto [pair, bytes] : {std::make_pair(int(kOldSectionSummary), sum), std::make_pair(3, pic)}) {
        mbytesPut32(&f[kOldTableAt + 8 * pair], static_cast<uint32_t>(bytes.size()));
        mbytesPut32(&f[kOldTableAt + 8 * pair + 4], static_cast<uint32_t>(f.size()));
        f.insert(f.end(), bytes.begin(), bytes.end());
    }
    return f;
}

} // namespace

TEST_F(DesignInfoTest, FillFromDesignAnswersEverySection)
{
    ASSERT_EQ(dinfoSetFlags(info, kDinfoAll), 0);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);

    char name[256];
    ASSERT_EQ(dinfoGetName(info, name, sizeof name), 0);
    EXPECT_STREQ(name, "Tulip");
    float a = 0, b = 0;
    ASSERT_EQ(dinfoGetSize(info, &a, &b), 0);
    EXPECT_FLOAT_EQ(a, 120);
    EXPECT_FLOAT_EQ(b, 80);
    ASSERT_EQ(dinfoGetMargins(info, &a, &b), 0);
    EXPECT_FLOAT_EQ(a, 5);
    EXPECT_FLOAT_EQ(b, 6);
    ASSERT_EQ(dinfoGetStartPoint(info, &a, &b), 0);
    EXPECT_FLOAT_EQ(a, 10);
    EXPECT_FLOAT_EQ(b, 20);
    ASSERT_EQ(dinfoGetEndPoint(info, &a, &b), 0);
    EXPECT_FLOAT_EQ(a, 30);
    EXPECT_FLOAT_EQ(b, 40);
    int32_t n1 = -1, n2 = -1, n3 = -1;
    ASSERT_EQ(dinfoGetCounts(info, &n1, &n2, &n3), 0);
    EXPECT_EQ(n1, 5000);
    EXPECT_EQ(n2, 4);
    EXPECT_EQ(n3, 9);
    DesignTime created{}, saved{};
    ASSERT_EQ(dinfoGetDates(info, &created, &saved), 0);
    EXPECT_EQ(created.year, 2020);
    EXPECT_EQ(saved.second, 11);

    uint32_t colors[32] = {};
    ASSERT_EQ(dinfoGetColors(info, colors, 32), 0);
    EXPECT_EQ(colors[0], 0x010203u);
    EXPECT_EQ(colors[31], 0x010203u * 32);

    char t[7][256] = {};
    ASSERT_EQ(dinfoGetTextsA(info, 0x41, t[0], t[1], t[2], t[3], t[4], t[5], t[6]), 0);
    EXPECT_STREQ(t[0], "a1");
    EXPECT_STREQ(t[1], "") << "bit not selected";
    EXPECT_STREQ(t[6], "a7");
    int32_t length = 0;
    ASSERT_EQ(dinfoGetCommentLength(info, &length), 0);
    EXPECT_EQ(length, 17);
    std::vector<char> comment(static_cast<size_t>(length), 'x');
    ASSERT_EQ(dinfoGetTextsB(info, 0x3F, t[0], t[1], t[2], t[3], t[4], comment.data()), 0);
    EXPECT_STREQ(t[0], "b1");
    EXPECT_STREQ(t[4], "b5");
    EXPECT_STREQ(comment.data(), "the long comment");

    uint8_t* copy = nullptr;
    ASSERT_EQ(dinfoGetSummary(info, &copy), 120);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(mbytesGet32(copy), 5000u);
    std::free(copy);

    // A native record has no extra text; the others are cut to their buffers.
    char sixth[3], extra[8] = "junk", seventh[10];
    ASSERT_EQ(dinfoGetComments(info, sixth, sizeof sixth, extra, sizeof extra, seventh, 0), 0);
    EXPECT_STREQ(sixth, "a6");
    EXPECT_STREQ(extra, "");
}

TEST_F(DesignInfoTest, GettersRefuseWithoutTheirFlag)
{
    // Flags never set: every getter refuses, even after a successful fill.
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    char buffer[256] = "kept";
    float f = 1;
    int32_t n = 1;
    uint32_t colors[32] = {};
    uint8_t* copy = reinterpret_cast<uint8_t*>(buffer);
    DesignTime when{};
    EXPECT_EQ(dinfoGetName(info, buffer, 256), -1);
    EXPECT_STREQ(buffer, "kept");
    EXPECT_EQ(dinfoGetSize(info, &f, &f), -1);
    EXPECT_EQ(dinfoGetMargins(info, &f, &f), -1);
    EXPECT_EQ(dinfoGetStartPoint(info, &f, &f), -1);
    EXPECT_EQ(dinfoGetEndPoint(info, &f, &f), -1);
    EXPECT_EQ(dinfoGetCounts(info, &n, &n, &n), -1);
    EXPECT_EQ(dinfoGetDates(info, &when, &when), -1);
    EXPECT_EQ(dinfoGetColors(info, colors, 1), -1);
    EXPECT_EQ(dinfoGetSummary(info, &copy), -1);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(dinfoGetTextsA(info, 1, buffer, 0, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(dinfoGetTextsB(info, 1, buffer, 0, 0, 0, 0, 0), -1);
    EXPECT_EQ(dinfoGetCommentLength(info, &n), -1);
    EXPECT_EQ(dinfoGetComments(info, buffer, 256, 0, 0, 0, 0), -1);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(n, 1);

    // Each getter needs only its own flag.
    dinfoSetFlags(info, kDinfoSize);
    EXPECT_EQ(dinfoGetSize(info, &f, nullptr), 0);
    EXPECT_FLOAT_EQ(f, 120);
    EXPECT_EQ(dinfoGetMargins(info, &f, &f), -1);
    EXPECT_EQ(dinfoGetFlags(info), kDinfoSize);
}

TEST_F(DesignInfoTest, InvalidRecordsAndArguments)
{
    DesignInfo fake{};
    EXPECT_EQ(dinfoIsValid(nullptr), 0);
    EXPECT_EQ(dinfoIsValid(&fake), 0);
    EXPECT_EQ(dinfoGetFlags(&fake), 0u);
    EXPECT_EQ(dinfoSetFlags(&fake, 1), -1);
    EXPECT_EQ(dinfoClear(&fake), -1);
    EXPECT_EQ(dinfoFree(&fake), -1);
    EXPECT_EQ(dinfoFillFromDesign(&fake, design), -1);
    EXPECT_EQ(dinfoReadFile(&fake, "x.dud", 0), -1);
    EXPECT_EQ(dinfoFillFromDesign(info, nullptr), -1);

    dinfoSetFlags(info, kDinfoAll);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    uint32_t colors[33] = {};
    colors[0] = 99;
    EXPECT_EQ(dinfoGetColors(info, colors, 33), -1);
    EXPECT_EQ(dinfoGetColors(info, colors, -1), -1);
    EXPECT_EQ(dinfoGetColors(info, nullptr, 1), -1);
    EXPECT_EQ(dinfoGetColors(info, colors, 0), 0);
    EXPECT_EQ(colors[0], 99u) << "nothing copied for 0 colours";
    char buffer[10];
    EXPECT_EQ(dinfoGetName(info, buffer, 0), -1);
    EXPECT_EQ(dinfoGetName(info, nullptr, 10), -1);
    EXPECT_EQ(dinfoGetCommentLength(info, nullptr), -1);
    EXPECT_EQ(dinfoGetTextsA(info, 0x7F, 0, 0, 0, 0, 0, 0, 0), -1) << "no buffer, nothing copied";
}

TEST_F(DesignInfoTest, NameCutToItsBuffer)
{
    dsgSetPathName(design, "ABCDEFGHIJKLMNOP");
    dinfoSetFlags(info, kDinfoAll);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    char buffer[10];
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(dinfoGetName(info, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "ABCDEFGHI");
}

TEST_F(DesignInfoTest, CountsFromTheSummaryHeader)
{
    struct Case {
        const char* name;
        size_t size;
        int32_t stitches, colors, blocks;
        int32_t want[3];
    } cases[] = {
        {"a header with one run", 109, 10, 2, 3, {10, 2, 3}},
        {"exactly 108 bytes", 108, 10, 2, 3, {0, 0, 0}},
        {"negative values", 200, -5, -1, 4, {0, 0, 4}},
    };
    dinfoSetFlags(info, kDinfoAll);
    for (const Case& c : cases) {
        const Bytes s = summaryBlock(c.size, c.stitches, c.colors, c.blocks);
        dsgSetSummaryBlob(design, s.data(), static_cast<int>(s.size()));
        ASSERT_EQ(dinfoFillFromDesign(info, design), 0) << c.name;
        int32_t n[3] = {-1, -1, -1};
        ASSERT_EQ(dinfoGetCounts(info, &n[0], &n[1], &n[2]), 0) << c.name;
        EXPECT_EQ(n[0], c.want[0]) << c.name;
        EXPECT_EQ(n[1], c.want[1]) << c.name;
        EXPECT_EQ(n[2], c.want[2]) << c.name;
    }

    // Without a summary: no counts and no copy, the earlier copy released (sanitizers).
    dsgSetSummaryBlob(design, nullptr, 0);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    int32_t n = -1;
    dinfoGetCounts(info, &n, nullptr, nullptr);
    EXPECT_EQ(n, 0);
    uint8_t* copy = nullptr;
    EXPECT_EQ(dinfoGetSummary(info, &copy), -1);
}

TEST_F(DesignInfoTest, RefillWithoutCommentReleasesTheOldOne)
{
    dinfoSetFlags(info, kDinfoAll);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    dsgSetNoteTexts(design, 0x20, 0, 0, 0, 0, 0, "");
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    int32_t length = -1;
    EXPECT_EQ(dinfoGetCommentLength(info, &length), 1);
    EXPECT_EQ(length, 0);
    char comment[4] = "xyz";
    ASSERT_EQ(dinfoGetTextsB(info, 0x20, 0, 0, 0, 0, 0, comment), 0);
    EXPECT_STREQ(comment, "");
}

TEST_F(DesignInfoTest, ReadNativeFile)
{
    const std::string path = dir + "/Tulip.dud";
    ASSERT_EQ(dsgWriteDesignFile(path.c_str(), design, nullptr, 0, 0), 1);
    dinfoSetFlags(info, kDinfoAll);
    ASSERT_EQ(dinfoReadFile(info, path.c_str(), kDinfoNativeFile), 0);
    char name[256];
    ASSERT_EQ(dinfoGetName(info, name, sizeof name), 0);
    EXPECT_STREQ(name, "Tulip");
    int32_t n = 0;
    dinfoGetCounts(info, &n, nullptr, nullptr);
    EXPECT_EQ(n, 5000);
    char sixth[256], extra[256] = "junk", seventh[256];
    ASSERT_EQ(dinfoGetComments(info, sixth, 256, extra, 256, seventh, 256), 0);
    EXPECT_STREQ(sixth, "a6");
    EXPECT_STREQ(extra, "");
    EXPECT_STREQ(seventh, "a7");
}

TEST_F(DesignInfoTest, ReadOlderFile)
{
    const std::string path = write(olderFile(), "rose.sti");
    dinfoSetFlags(info, kDinfoAll);
    for (int kind : {kDinfoOlderStitchFile, kDinfoOlderPackedFile}) {
        ASSERT_EQ(dinfoReadFile(info, path.c_str(), kind), 0) << kind;
        float w = 0, h = 0, x = 0, y = 0;
        dinfoGetSize(info, &w, &h);
        EXPECT_FLOAT_EQ(w, 100);
        EXPECT_FLOAT_EQ(h, 50);
        dinfoGetMargins(info, &x, &y);
        EXPECT_FLOAT_EQ(x, 2);
        EXPECT_FLOAT_EQ(y, 3);
        dinfoGetEndPoint(info, &x, &y);
        EXPECT_FLOAT_EQ(x, 4);
        EXPECT_FLOAT_EQ(y, 5);
        int32_t n[3] = {};
        dinfoGetCounts(info, &n[0], &n[1], &n[2]);
        EXPECT_EQ(n[0], 777);
        EXPECT_EQ(n[1], 3);
        EXPECT_EQ(n[2], 5);
        uint32_t colors[32] = {};
        dinfoGetColors(info, colors, 32);
        EXPECT_EQ(colors[0], 0u);
        EXPECT_EQ(colors[5], 5u | 10u << 8 | 15u << 16);
        char sixth[256], extra[256], seventh[256];
        dinfoGetComments(info, sixth, 256, extra, 256, seventh, 256);
        EXPECT_STREQ(sixth, "Rose");
        EXPECT_STREQ(extra, "first");
        EXPECT_STREQ(seventh, "A red rose");
        DesignTime created{}, saved{};
        dinfoGetDates(info, &created, &saved);
        EXPECT_EQ(created.year, 1971);
        EXPECT_EQ(created.milliseconds, 0);
        const DesignTime zero{};
        EXPECT_EQ(std::memcmp(&saved, &zero, sizeof zero), 0) << "a negative time gives a zeroed date";
    }
}

TEST_F(DesignInfoTest, FailedReadsLeaveTheRecordEmptyWithItsFlags)
{
    const std::string older = write(olderFile(), "rose.sti");
    const std::string damaged = write(Bytes(40, 7), "bad.dud");
    struct Case {
        const char* name;
        std::string path;
        int kind;
    } cases[] = {
        {"unknown kind", older, 3},
        {"empty path", "", 1},
        {"missing older file", dir + "/none.sti", 1},
        {"native file that is not one", damaged, 0},
        {"older file read as native", older, 0},
        {"native file read as older", damaged, 2},
    };
    for (const Case& c : cases) {
        dinfoSetFlags(info, kDinfoAll);
        ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
        EXPECT_EQ(dinfoReadFile(info, c.path.c_str(), c.kind), -1) << c.name;
        EXPECT_EQ(dinfoGetFlags(info), kDinfoAll) << c.name;
        if (c.path.empty())
            continue; // refused before the record is touched
        char name[256] = "x";
        dinfoGetName(info, name, 256);
        EXPECT_STREQ(name, "") << c.name;
        uint8_t* copy = nullptr;
        EXPECT_EQ(dinfoGetSummary(info, &copy), -1) << c.name;
    }
}

TEST(DesignInfoTime, LocalCalendarTime)
{
    const DesignTime zero{};
    for (int64_t bad : {int64_t{-1}, int64_t{1} << 62}) {
        const DesignTime t = dinfoLocalTime(bad);
        EXPECT_EQ(std::memcmp(&t, &zero, sizeof zero), 0) << bad;
    }
    const time_t when = 1600000000;
    struct tm parts;
    ASSERT_NE(localtime_r(&when, &parts), nullptr);
    const DesignTime t = dinfoLocalTime(when);
    EXPECT_EQ(t.year, parts.tm_year + 1900);
    EXPECT_EQ(t.month, parts.tm_mon + 1);
    EXPECT_EQ(t.day, parts.tm_mday);
    EXPECT_EQ(t.dayOfWeek, parts.tm_wday);
    EXPECT_EQ(t.hour, parts.tm_hour);
    EXPECT_EQ(t.minute, parts.tm_min);
    EXPECT_EQ(t.second, parts.tm_sec);
}
