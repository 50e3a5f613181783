// The design information record: its section flags, filling from a design and its summary, the
// getters' cuts and refusals, and reading native and older files.
#include "files/designinfo.h"

#include "files/designfile.h"
#include "files/oldfile.h"
#include "files/tests/designinfo_fixture.h"
#include "files/tests/oldfile_fixture.h"
#include "machine/mbytes.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace dinfofixture;

// Drives a design information record from a fill to its getters: the fixture supplies a fresh
// record and a design, a test turns section flags on, fills the record from the design or from a
// file in the scratch folder, and reads the sections back. The flags gate the getters, and the
// thumbnail flag also decides whether a fill makes a picture at all. The picture tests put fake
// hooks in place of the picture layer; these share their state through gFake and track live
// handles, so they must stay installed until the record has been freed.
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
    // The fixture's summary holds these counts at byte offsets 0, 8 and 56, so the fill has to
    // take them out of the summary blob.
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
    // Bit i of the mask selects text i + 1: 0x41 has bits 0 and 6 set, so just the first and
    // seventh buffers are filled.
    ASSERT_EQ(dinfoGetTextsA(info, 0x41, t[0], t[1], t[2], t[3], t[4], t[5], t[6]), 0);
    EXPECT_STREQ(t[0], "a1");
    EXPECT_STREQ(t[1], "") << "bit not selected";
    EXPECT_STREQ(t[6], "a7");
    int32_t length = 0;
    ASSERT_EQ(dinfoGetCommentLength(info, &length), 0);
    // The length counts the terminator: "the long comment" has 16 characters, plus one for the
    // closing zero.
    EXPECT_EQ(length, 17);
    // Sized exactly to the reported length and filled with 'x', so a length that left out the
    // terminator would make the next call write past the end.
    std::vector<char> comment(static_cast<size_t>(length), 'x');
    ASSERT_EQ(dinfoGetTextsB(info, 0x3F, t[0], t[1], t[2], t[3], t[4], comment.data()), 0);
    EXPECT_STREQ(t[0], "b1");
    EXPECT_STREQ(t[4], "b5");
    EXPECT_STREQ(comment.data(), "the long comment");

    uint8_t* copy = nullptr;
    // On success this getter returns the size of the summary rather than 0. The copy belongs to
    // the caller and is released with free.
    ASSERT_EQ(dinfoGetSummary(info, &copy), 120);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(mbytesGet32(copy), 5000u);
    std::free(copy);

    // A native record has no extra text; the others are cut to their buffers.
    char sixth[3], extra[8] = "junk", seventh[10];
    // The sixth buffer has room for exactly "a6" and its terminator. A size of 0 skips the seventh
    // text without failing the call, which is why that buffer is never read here.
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
    // Starts as a non-null pointer so that the later check proves a refused dinfoGetSummary sets
    // it to null; the other getters leave their outputs as they were.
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
    // Both variables were passed to several refused getters and still hold their starting values.
    EXPECT_EQ(f, 1);
    EXPECT_EQ(n, 1);

    // Each getter needs only its own flag.
    dinfoSetFlags(info, kDinfoSize);
    // The 120 was stored by the fill at the top, when no flag was on: for the size, the flag gates
    // the reading and not the storing. A null output pointer is accepted and skipped.
    EXPECT_EQ(dinfoGetSize(info, &f, nullptr), 0);
    EXPECT_FLOAT_EQ(f, 120);
    EXPECT_EQ(dinfoGetMargins(info, &f, &f), -1);
    EXPECT_EQ(dinfoGetFlags(info), kDinfoSize);
}

TEST_F(DesignInfoTest, InvalidRecordsAndArguments)
{
    // A zeroed record does not pass the validity check, so every call on it below is refused.
    DesignInfo fake{};
    EXPECT_EQ(dinfoIsValid(nullptr), 0);
    EXPECT_EQ(dinfoIsValid(&fake), 0);
    // An invalid record reports 0 flags, the same answer as a valid record with none set;
    // dinfoIsValid tells the two apart.
    EXPECT_EQ(dinfoGetFlags(&fake), 0u);
    EXPECT_EQ(dinfoSetFlags(&fake, 1), -1);
    EXPECT_EQ(dinfoClear(&fake), -1);
    EXPECT_EQ(dinfoFree(&fake), -1);
    EXPECT_EQ(dinfoFillFromDesign(&fake, design), -1);
    EXPECT_EQ(dinfoReadFile(&fake, "x.dud", 0), -1);
    EXPECT_EQ(dinfoFillFromDesign(info, nullptr), -1);

    dinfoSetFlags(info, kDinfoAll);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    // One entry more than the 32 thread colours a record can give, so that asking for 33 is
    // refused because of the count and not for lack of room.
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
    // Filling with 'x' ensures that a terminator found in the buffer was written by the getter.
    std::memset(buffer, 'x', sizeof buffer);
    ASSERT_EQ(dinfoGetName(info, buffer, sizeof buffer), 0);
    // Ten bytes hold nine of the sixteen letters and the terminator.
    EXPECT_STREQ(buffer, "ABCDEFGHI");
}

// The counts are taken only from a summary longer than 108 bytes: 109 bytes give 10, 2, 3, while
// 108 give zeros. Negative values become 0 one by one, so -5, -1, 4 reads as 0, 0, 4.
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
        // Starting at -1 shows that an expected 0 was written by the getter and not left over.
        int32_t n[3] = {-1, -1, -1};
        ASSERT_EQ(dinfoGetCounts(info, &n[0], &n[1], &n[2]), 0) << c.name;
        EXPECT_EQ(n[0], c.want[0]) << c.name;
        EXPECT_EQ(n[1], c.want[1]) << c.name;
        EXPECT_EQ(n[2], c.want[2]) << c.name;
    }

    // Without a summary: no counts and no copy, the earlier copy released (sanitizers).
    dsgSetSummaryBlob(design, nullptr, 0);
    // The record still holds the summary copy of the last case, so this fill has to drop it and
    // leave nothing in its place.
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    int32_t n = -1;
    dinfoGetCounts(info, &n, nullptr, nullptr);
    EXPECT_EQ(n, 0);
    uint8_t* copy = nullptr;
    // The summary flag is on here: -1 also means that the record has no summary.
    EXPECT_EQ(dinfoGetSummary(info, &copy), -1);
}

TEST_F(DesignInfoTest, RefillWithoutCommentReleasesTheOldOne)
{
    dinfoSetFlags(info, kDinfoAll);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    // Mask 0x20 selects the comment alone, so the null pointers for the five other texts are not
    // used.
    dsgSetNoteTexts(design, 0x20, 0, 0, 0, 0, 0, "");
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    int32_t length = -1;
    // Three answers are possible: 0 with a comment, 1 when there is none, and -1 when refused.
    // Without a comment the length is 0, not 1 for a lone terminator.
    EXPECT_EQ(dinfoGetCommentLength(info, &length), 1);
    EXPECT_EQ(length, 0);
    char comment[4] = "xyz";
    // A missing comment still counts as a successful copy and gives an empty string, so the caller
    // needs room for the terminator even after a length of 0.
    ASSERT_EQ(dinfoGetTextsB(info, 0x20, 0, 0, 0, 0, 0, comment), 0);
    EXPECT_STREQ(comment, "");
}

TEST_F(DesignInfoTest, ReadNativeFile)
{
    const std::string path = dir + "/Tulip.dud";
    // The design file writer reports success as 1, unlike the record's functions, which use 0.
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

// Older files keep lengths in units ten times finer than the record: a stored width of 1000 reads
// as 100, a margin of 20 as 2 and an end point of (40, 50) as (4, 5).
TEST_F(DesignInfoTest, ReadOlderFile)
{
    const std::string path = write(olderFile(), "rose.sti");
    dinfoSetFlags(info, kDinfoAll);
    // Both older kinds accept the same file, and the second pass reads into a record that the
    // first has already filled.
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
        // The third count comes from the file's colour change field, where a native design gives
        // its block count.
        EXPECT_EQ(n[2], 5);
        uint32_t colors[32] = {};
        dinfoGetColors(info, colors, 32);
        EXPECT_EQ(colors[0], 0u);
        // The colours come from the preview picture's palette, packed with red in the low byte:
        // entry 5 is (5, 10, 15), giving 0x0F0A05.
        EXPECT_EQ(colors[5], 5u | 10u << 8 | 15u << 16);
        char sixth[256], extra[256], seventh[256];
        dinfoGetComments(info, sixth, 256, extra, 256, seventh, 256);
        // The file's name, first text and description land in the sixth, extra and seventh
        // comment. The extra one is empty in a native record.
        EXPECT_STREQ(sixth, "Rose");
        EXPECT_STREQ(extra, "first");
        EXPECT_STREQ(seventh, "A red rose");
        DesignTime created{}, saved{};
        dinfoGetDates(info, &created, &saved);
        // The stored 400 days after the start of 1970 fall in February 1971, far enough from a
        // year's end that no time zone changes the year.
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
    // The record is filled anew for each case, so an empty name afterwards proves that the failed
    // read cleared it. This holds for the unknown kind as well, while an empty path leaves the old
    // content in place.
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
    // A time before 1970 and one whose year does not fit the calendar structure's int both give a
    // zeroed result.
    for (int64_t bad : {int64_t{-1}, int64_t{1} << 62}) {
        const DesignTime t = dinfoLocalTime(bad);
        EXPECT_EQ(std::memcmp(&t, &zero, sizeof zero), 0) << bad;
    }
    // The expected values come from localtime_r, so the test holds in any time zone. The record's
    // time uses the full year and months from 1, hence the + 1900 and + 1.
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

namespace
{

// Picture hooks that hand out numbered tokens and remember what they were given.
struct FakePictures {
    std::vector<uint8_t> pixels; // of the last thumbnail made
    std::vector<uint8_t> rgb;
    int width = 0, height = 0;
    std::vector<intptr_t> live; // tokens made and not yet released
    // Tokens start at 1 because 0 would turn into a null handle, which stands for a picture that
    // could not be made.
    intptr_t next = 1;
    bool failMake = false;
    bool failRelease = false;
};
// The hooks are plain functions without a context argument, so they reach the running test's fake
// through this pointer. It is set in SetUp and must be valid whenever a hook can be called.
FakePictures* gFake = nullptr;

void* fakeMake(const uint8_t* pixels, int width, int height, const uint8_t* rgb)
{
    if (gFake->failMake)
        return nullptr;
    gFake->width = width;
    gFake->height = height;
    // Copied so that a test can compare the pixels and palette after the fill has returned.
    gFake->pixels.assign(pixels, pixels + width * height);
    gFake->rgb.assign(rgb, rgb + 768);
    gFake->live.push_back(gFake->next);
    return reinterpret_cast<void*>(gFake->next++);
}

// The token leaves the live list even when failRelease makes the call report -1, so a failed
// release does not look like a leak in TearDown. A token released twice, or never handed out,
// fails the test.
int fakeRelease(void* handle)
{
    const intptr_t token = reinterpret_cast<intptr_t>(handle);
    for (size_t i = 0; i < gFake->live.size(); i++) {
        if (gFake->live[i] == token) {
            gFake->live.erase(gFake->live.begin() + static_cast<long>(i));
            return gFake->failRelease ? -1 : 0;
        }
    }
    ADD_FAILURE() << "released a handle that is not live: " << token;
    return -1;
}

uint32_t fakeWorkspace()
{
    // Red is in the low byte, so this is the colour (0x11, 0x22, 0x33).
    return 0x00332211u;
}

class DesignInfoPictureTest : public DesignInfoTest
{
protected:
    void SetUp() override
    {
        DesignInfoTest::SetUp();
        gFake = &fake;
        // The second slot, the palette maker, stays null; the record then has to do without a
        // palette object.
        const DinfoPictureHooks hooks = {fakeMake, nullptr, fakeRelease, fakeWorkspace};
        dinfoSetPictureHooks(&hooks);
        ASSERT_TRUE(addThumbnail(design));
        dinfoSetFlags(info, kDinfoAll);
    }
    void TearDown() override
    {
        // The base class goes first because it frees the record, and that releases the thumbnail
        // through fakeRelease. Removing the hooks or clearing gFake before this would break the
        // release.
        DesignInfoTest::TearDown();
        EXPECT_TRUE(fake.live.empty()) << "every picture is released with its record";
        dinfoSetPictureHooks(nullptr);
        gFake = nullptr;
    }
    FakePictures fake;
};

} // namespace

// The 256 colours passed to the picture maker are put together from three sources: 0 to 31 are the
// thread colours, 32 to 254 the design palette from its entry 0 on, and 255 the workspace colour.
// Entry 254 is thus design entry 254 - 32 = 222, or (222, 33, 7).
TEST_F(DesignInfoPictureTest, ThumbnailUsesTheDrawingPaletteOfDesignPictures)
{
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    ASSERT_NE(info->thumbnail, nullptr);
    EXPECT_EQ(fake.width, 3);
    EXPECT_EQ(fake.height, 2);
    // The pixel values arrive unchanged; only the palette is rearranged around them.
    EXPECT_EQ(fake.pixels, (std::vector<uint8_t>{0, 31, 32, 254, 255, 9}));
    ASSERT_EQ(fake.rgb.size(), 768u);
    const struct {
        int entry;
        uint8_t r, g, b;
    } entries[] = {
        {0, 3, 2, 1},             // thread colour 0 (0x010203: red in the low byte)
        {31, 3 * 32, 2 * 32, 32}, // thread colour 31
        {32, 0, 255, 7},          // design palette entry 0
        {254, 222, 33, 7},        // design palette entry 222
        {255, 0x11, 0x22, 0x33},  // the application workspace
    };
    for (const auto& e : entries) {
        EXPECT_EQ(fake.rgb[3 * e.entry], e.r) << e.entry;
        EXPECT_EQ(fake.rgb[3 * e.entry + 1], e.g) << e.entry;
        EXPECT_EQ(fake.rgb[3 * e.entry + 2], e.b) << e.entry;
    }
    EXPECT_EQ(info->palette, nullptr) << "no palette object without a maker";
}

TEST_F(DesignInfoPictureTest, RefillAndClearReleaseThePictures)
{
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    EXPECT_EQ(fake.live.size(), 1u) << "the refill released the first thumbnail";

    // A design without a thumbnail leaves none, not the previous design's.
    ASSERT_EQ(dsgSetThumbnail(design, 0, 0, nullptr), 1);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    EXPECT_EQ(info->thumbnail, nullptr);
    EXPECT_TRUE(fake.live.empty());

    // Without the thumbnail flag the picture is neither made nor touched.
    const uint8_t pixels[1] = {5};
    ASSERT_EQ(dsgSetThumbnail(design, 1, 1, pixels), 1);
    dinfoSetFlags(info, kDinfoAll & ~kDinfoThumbnail);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    EXPECT_EQ(info->thumbnail, nullptr);

    dinfoSetFlags(info, kDinfoAll);
    // The design kept its 1 x 1 thumbnail while the flag was off, so turning the flag on and
    // filling again makes the picture.
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    ASSERT_EQ(fake.live.size(), 1u);
    EXPECT_EQ(dinfoClear(info), 0);
    EXPECT_TRUE(fake.live.empty());
    EXPECT_EQ(info->thumbnail, nullptr);
}

TEST_F(DesignInfoPictureTest, FailuresOfThePictureLayer)
{
    // A thumbnail that cannot be made: the rest of the fill stands.
    fake.failMake = true;
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    EXPECT_EQ(info->thumbnail, nullptr);
    char name[256];
    ASSERT_EQ(dinfoGetName(info, name, sizeof name), 0);
    EXPECT_STREQ(name, "Tulip");

    // A picture that cannot be released: the clear reports it and still empties the record.
    fake.failMake = false;
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    fake.failRelease = true;
    // The handle is dropped despite the failure, so it is not released a second time by a later
    // fill or by dinfoFree.
    EXPECT_EQ(dinfoClear(info), -1);
    EXPECT_EQ(info->thumbnail, nullptr);
    // The record stays usable after a failed clear, and the fill below relies on that.
    EXPECT_EQ(dinfoIsValid(info), 1);
    fake.failRelease = false;

    // Without hooks no picture is made.
    dinfoSetPictureHooks(nullptr);
    // The clear above left no picture in the record, so nothing is waiting for the removed release
    // hook.
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    EXPECT_EQ(info->thumbnail, nullptr);
}

TEST_F(DesignInfoPictureTest, OlderFilePreviewBecomesTheThumbnail)
{
    const std::string path = write(olderFile(), "rose.sti");
    ASSERT_EQ(dinfoReadFile(info, path.c_str(), kDinfoOlderStitchFile), 0);
    ASSERT_NE(info->thumbnail, nullptr);
    EXPECT_EQ(fake.width, 2);
    EXPECT_EQ(fake.height, 2);
    // The preview's four pixels are passed on as stored, and its palette is used directly: entry 5
    // has green 2 * 5 = 10, with no shift by 32 as for a native design.
    EXPECT_EQ(fake.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(fake.rgb[3 * 5 + 1], 10) << "the file's own palette";

    dinfoSetFlags(info, kDinfoAll & ~kDinfoThumbnail);
    // With the flag off the read makes no new picture, yet it still releases the one from the
    // first read.
    ASSERT_EQ(dinfoReadFile(info, path.c_str(), kDinfoOlderStitchFile), 0);
    EXPECT_EQ(info->thumbnail, nullptr);
    EXPECT_TRUE(fake.live.empty()) << "the read cleared the old thumbnail first";
}
