// Older file headers, the summary reader and the preview picture, on hand-made files.
#include "files/oldfile.h"

#include "files/tests/oldfile_fixture.h"
#include "machine/mbytes.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// The tags are 11 characters plus their terminator, so copying 12 bytes takes the NUL along, which
// the header check wants; a shorter literal would be read past its end.
Bytes header(const char* tag, uint16_t version, uint16_t sub)
{
    Bytes h(kOldHeaderSize, 0);
    std::memcpy(h.data(), tag, 12);
    mbytesPut16(&h[12], version);
    mbytesPut16(&h[14], sub);
    return h;
}

void putFloat(uint8_t* p, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    mbytesPut32(p, bits);
}

// A full summary of a 100 x 50 mm design with texts and a margin.
Bytes fullSummary()
{
    // Lengths are stored in tenths of a millimetre: 1000 is read back as 100, a margin of 25 as
    // 2.5.
    Bytes s(kOldSummaryFull, 0);
    putFloat(&s[kOldSumWidth], 1000);
    putFloat(&s[kOldSumHeight], 500);
    mbytesPut32(&s[kOldSumStitches], 12345);
    mbytesPut16(&s[kOldSumColours], 3);
    putFloat(&s[kOldSumStart], 10);
    putFloat(&s[kOldSumStart + 4], 20);
    putFloat(&s[kOldSumEnd], 990);
    putFloat(&s[kOldSumEnd + 4], 490);
    mbytesPut16(&s[kOldSumColourChanges], 7);
    mbytesPut32(&s[kOldSumCreated], 1000000);
    mbytesPut32(&s[kOldSumSaved], 2000000);
    std::strcpy(reinterpret_cast<char*>(&s[kOldSumText1]), "first");
    std::strcpy(reinterpret_cast<char*>(&s[kOldSumName]), "Rose");
    std::strcpy(reinterpret_cast<char*>(&s[kOldSumDescription]), "A red rose");
    putFloat(&s[kOldSumMarginX], 25);
    putFloat(&s[kOldSumMarginY], 35);
    return s;
}

// A preview section: n palette entries (entry i is i, i, i), then w x h pixels (pixel k is k).
Bytes preview(uint16_t entries, uint16_t w, uint16_t h, size_t pixelBytes)
{
    // The section takes 2 + 3 * entries + 4 + pixelBytes bytes. pixelBytes is separate from w * h
    // so that a case can promise more pixels than it holds.
    Bytes p(2, 0);
    mbytesPut16(p.data(), entries);
    // The value wraps past 255: entry 255 is 255 and entry 256 is 0, so the last entry kept
    // differs from the next one.
    for (int i = 0; i < entries; ++i)
        for (int c = 0; c < 3; ++c)
            p.push_back(static_cast<uint8_t>(i));
    p.push_back(static_cast<uint8_t>(w));
    p.push_back(static_cast<uint8_t>(w >> 8));
    p.push_back(static_cast<uint8_t>(h));
    p.push_back(static_cast<uint8_t>(h >> 8));
    for (size_t k = 0; k < pixelBytes; ++k)
        p.push_back(static_cast<uint8_t>(k));
    return p;
}

// Header, table, then the sections in order; a section's size is its byte count unless given.
Bytes file(const Bytes& head, const std::vector<std::pair<int, Bytes>>& sections, uint32_t sizeOverride = 0)
{
    Bytes f = head;
    // A table entry is 8 bytes, a length and then an offset. The tests use entry 0 for the
    // summary, 3 for the preview and 7 for the payload; an entry left 0 means no section.
    f.resize(kOldHeaderSize + kOldTableSize, 0);
    for (const auto& [pair, bytes] : sections) {
        mbytesPut32(&f[kOldTableAt + 8 * pair], sizeOverride ? sizeOverride : bytes.size());
        // The offset is the file's length before the section is added, so it must be taken ahead
        // of the insert.
        mbytesPut32(&f[kOldTableAt + 8 * pair + 4], f.size());
        f.insert(f.end(), bytes.begin(), bytes.end());
    }
    return f;
}

class OldFileTest : public OldFileFolderTest
{
protected:
    using OldFileFolderTest::write;
    // Each call overwrites the same design.sti, so a path kept from an earlier call names the new
    // bytes. The using-declaration keeps the two-argument overload from being hidden by this one.
    std::string write(const Bytes& bytes) { return write(bytes, "design.sti"); }
    int read(const Bytes& bytes, OldFileSummary* s)
    {
        // A record whose size word differs is refused with -1.
        s->size = kOldFileSummarySize;
        return oldFileReadSummary(write(bytes).c_str(), s);
    }
};

} // namespace

TEST(OldFileHeader, TagsVersionsAndLayouts)
{
    struct Case {
        const char* name;
        Bytes head;
        bool accepted, stitch, packed;
        uint32_t summary;
    };
    Bytes noNul = header("WVESK95_STI", 200, 10);
    noNul[11] = 'X';
    const Case cases[] = {
        {"stitch file, full", header("WVESK95_STI", 200, 10), true, true, false, kOldSummaryFull},
        {"packed file, medium", header("WVESK99_QDP", 200, 0), true, false, true, kOldSummaryMedium},
        {"199 with 10 is short", header("WVESK95_STI", 199, 10), true, true, false, kOldSummaryShort},
        {"200 with 5 is short", header("WVESK95_STI", 200, 5), true, true, false, kOldSummaryShort},
        {"version 201", header("WVESK95_STI", 201, 10), false, false, false, kOldSummaryShort},
        {"no NUL after the tag", noNul, false, false, false, kOldSummaryFull},
        {"another tag", header("WVESK95_STX", 200, 10), false, false, false, kOldSummaryFull},
    };
    // The two version words alone choose the summary length, so a refused header has one too: 200
    // with 10 is full, 200 with 0 medium and the other pairs here short.
    for (const Case& c : cases) {
        EXPECT_EQ(oldFileHeaderAccepted(c.head.data()), c.accepted) << c.name;
        EXPECT_EQ(oldFileIsStitch(c.head.data()), c.stitch) << c.name;
        EXPECT_EQ(oldFileIsPacked(c.head.data()), c.packed) << c.name;
        EXPECT_EQ(oldSummaryLength(c.head.data()), c.summary) << c.name;
    }
    EXPECT_FALSE(oldSummaryIsFull(nullptr));
    EXPECT_FALSE(oldSummaryIsMedium(nullptr));
}

TEST(OldFileHeader, MadeHeaderEqualsHandMadeBytes)
{
    oldFileSetProgramName("Zuvo Designer 2.0 long");
    oldFileSetProgramName(""); // an empty name keeps the one set
    oldFileSetProgramFile(nullptr);
    // The 0xEE fill shows up a byte that is not written. The name field takes 15 characters, "Zuvo
    // Designer 2", and the build time is 0 without a program file.
    Bytes made(kOldHeaderSize, 0xEE);
    oldFileMakeHeader(made.data(), kOldKindPacked);
    Bytes expected = header("WVESK99_QDP", 200, 10);
    std::memcpy(&expected[108], "Zuvo Designer 2", 15);
    EXPECT_EQ(made, expected);
}

TEST_F(OldFileTest, BuildTimeFromTheProgramFile)
{
    Bytes image(64 + 248, 0);
    image[0] = 'M';
    image[1] = 'Z';
    // In the PE format the word at 60 holds the offset of the PE signature, and the link time
    // stamp lies 8 bytes behind that, here at 72.
    image[60] = 64;
    std::memcpy(&image[64], "PE\0\0", 4);
    mbytesPut32(&image[72], 0x12345678);
    uint32_t stamp = 0;
    EXPECT_EQ(oldFileExeBuildTime(write(image, "prog.exe").c_str(), &stamp), 0);
    EXPECT_EQ(stamp, 0x12345678u);
    EXPECT_EQ(oldFileExeBuildTime((dir + "/missing.exe").c_str(), &stamp), 1);
    EXPECT_EQ(oldFileExeBuildTime(write(Bytes(), "empty.exe").c_str(), &stamp), 2);
    EXPECT_EQ(oldFileExeBuildTime(write(Bytes(400, 'x'), "text.exe").c_str(), &stamp), 4);

    oldFileSetProgramFile((dir + "/prog.exe").c_str());
    Bytes made(kOldHeaderSize);
    oldFileMakeHeader(made.data(), kOldKindStitch);
    EXPECT_EQ(mbytesGet32(&made[kOldAtBuildTime]), 0x12345678u);
    oldFileSetProgramFile((dir + "/missing.exe").c_str());
    // Filling the creator again replaces the stamp already in the header, so no old build time
    // stays behind.
    oldFileFillCreator(made.data());
    EXPECT_EQ(mbytesGet32(&made[kOldAtBuildTime]), 0u) << "a build time that cannot be read is 0";
    // The path is kept between calls, so it is taken back before other tests make headers.
    oldFileSetProgramFile(nullptr);
}

TEST_F(OldFileTest, SummaryOfEachLayout)
{
    OldFileSummary s;
    ASSERT_EQ(
        read(file(header("WVESK95_STI", 200, 10), {{0, fullSummary()}, {3, preview(256, 4, 2, 8)}}), &s), 0);
    EXPECT_EQ(s.width, 100.0f);
    EXPECT_EQ(s.height, 50.0f);
    EXPECT_EQ(s.marginX, 2.5f);
    EXPECT_EQ(s.marginY, 3.5f);
    EXPECT_EQ(s.startX, 1.0f);
    EXPECT_EQ(s.endY, 49.0f);
    EXPECT_EQ(s.stitches, 12345);
    EXPECT_EQ(s.colours, 3);
    EXPECT_EQ(s.colourChanges, 7);
    EXPECT_EQ(s.created, 1000000);
    EXPECT_EQ(s.saved, 2000000);
    EXPECT_STREQ(s.name, "Rose");
    EXPECT_STREQ(s.description, "A red rose");
    EXPECT_STREQ(s.firstText, "first");
    EXPECT_STREQ(s.designName, "");
    ASSERT_NE(s.pixels, nullptr);
    EXPECT_EQ(s.bytesPerRow, 4);
    EXPECT_EQ(s.rows, 2);
    EXPECT_EQ(s.pixels[7], 7);
    EXPECT_EQ(s.palette[3 * 200], 200);
    // A successful read hands the pixel block to the caller, who must free it.
    free(s.pixels);

    // The medium layout has no margins; the short one only sizes, counts and points.
    Bytes medium = fullSummary();
    medium.resize(kOldSummaryMedium);
    // `s` still holds the freed pointer, so the reader must clear the record before it fills it.
    ASSERT_EQ(read(file(header("WVESK99_QDP", 200, 0), {{0, medium}}), &s), 0);
    EXPECT_EQ(s.marginX, 0.0f);
    EXPECT_EQ(s.colourChanges, 7);
    EXPECT_STREQ(s.name, "Rose");
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_EQ(s.bytesPerRow, 0);
    // The section has its full length, but version 199 selects the short layout, so the 7 colour
    // changes stored in it read as 0.
    ASSERT_EQ(read(file(header("WVESK95_STI", 199, 10), {{0, fullSummary()}}), &s), 0);
    EXPECT_EQ(s.width, 100.0f);
    EXPECT_EQ(s.stitches, 12345);
    EXPECT_EQ(s.colourChanges, 0);
    EXPECT_EQ(s.created, 0);
    EXPECT_STREQ(s.name, "");

    // A summary section shorter than its layout leaves the rest zero.
    Bytes cut = fullSummary();
    // Forty bytes reach past the colour changes but not to the creation time.
    cut.resize(40);
    ASSERT_EQ(read(file(header("WVESK95_STI", 200, 10), {{0, cut}}), &s), 0);
    EXPECT_EQ(s.colourChanges, 7);
    EXPECT_EQ(s.created, 0);
}

TEST_F(OldFileTest, SummaryResults)
{
    OldFileSummary s;
    Bytes twelve(12);
    std::memcpy(twelve.data(), "WVESK95_STI", 12);
    struct Case {
        const char* name;
        Bytes bytes;
        int result;
    };
    const Case cases[] = {
        {"a 12-byte tag is accepted, then the table is short", twelve, 3},
        {"not accepted", file(header("WVESK95_STI", 201, 10), {{0, fullSummary()}}), 2},
        {"empty file", Bytes(), 2},
        {"no summary", file(header("WVESK95_STI", 200, 10), {}), 4},
    };
    for (const Case& c : cases) {
        std::memset(&s, 0x55, sizeof s);
        EXPECT_EQ(read(c.bytes, &s), c.result) << c.name;
        EXPECT_EQ(s.size, 0) << c.name << ": the record is cleared";
        EXPECT_EQ(s.stitches, 0) << c.name;
    }
    // The failed reads cleared the size word; unless it is set again, the next call gives -1
    // whatever the file.
    s.size = kOldFileSummarySize;
    EXPECT_EQ(oldFileReadSummary((dir + "/missing.sti").c_str(), &s), 1);
    s.size = kOldFileSummarySize;
    EXPECT_EQ(oldFileReadSummary("", &s), -1);
    EXPECT_EQ(oldFileReadSummary("x", nullptr), -1);
    std::memset(&s, 0x55, sizeof s);
    // The file is good, so -1 can come from the size word alone; read is avoided because it sets
    // the right size.
    s.size = 1859;
    EXPECT_EQ(
        oldFileReadSummary(write(file(header("WVESK95_STI", 200, 10), {{0, fullSummary()}})).c_str(), &s),
        -1);
    EXPECT_EQ(s.stitches, 0x55555555) << "a wrong size word leaves the record untouched";
}

// A preview picture is taken only when its rows lie inside its section and the file; a palette of
// more than 256 entries gives its first 256.
TEST_F(OldFileTest, PreviewPictureBounds)
{
    struct Case {
        const char* name;
        Bytes section;
        uint32_t sizeOverride;
        bool picture;
    };
    // A 3 x 3 picture behind 256 entries takes 2 + 768 + 4 + 9 = 783 bytes, and the 782 given in
    // one case is one short. 65535 * 65535 = 4294836225 is past a signed 32-bit int.
    const Case cases[] = {
        {"a whole picture", preview(256, 3, 3, 9), 0, true},
        {"a small palette", preview(2, 3, 3, 9), 0, true},
        {"300 palette entries", preview(300, 3, 3, 9), 0, true},
        {"rows past the section", preview(256, 3, 3, 9), 6 + 768 + 8, false},
        {"rows past the file", preview(256, 3, 3, 8), 0, false},
        {"rows of 65535 x 65535", preview(256, 65535, 65535, 9), 0, false},
        {"palette past the section", preview(256, 1, 1, 1), 100, false},
        {"no pixels", preview(256, 0, 5, 0), 0, false},
    };
    for (const Case& c : cases) {
        Bytes bytes = file(header("WVESK95_STI", 200, 10), {{0, fullSummary()}});
        // The preview is added last, so a missing pixel byte also lies past the file's end. Entry
        // 3 is at 8 * 3 = 24, and only its length is overridden, not the summary's.
        const uint32_t at = bytes.size();
        mbytesPut32(&bytes[kOldTableAt + 24], c.sizeOverride ? c.sizeOverride : c.section.size());
        mbytesPut32(&bytes[kOldTableAt + 28], at);
        bytes.insert(bytes.end(), c.section.begin(), c.section.end());
        OldFileSummary s;
        // A refused picture does not fail the summary.
        ASSERT_EQ(read(bytes, &s), 0) << c.name;
        EXPECT_EQ(s.pixels != nullptr, c.picture) << c.name;
        if (c.picture) {
            EXPECT_EQ(s.bytesPerRow * s.rows, 9);
            EXPECT_EQ(s.pixels[8], 8);
            EXPECT_EQ(s.palette[3 * 1 + 2], 1) << c.name;
            const int entries = mbytesGet16(c.section.data());
            // 300 entries and 256 entries both give 255 here; the 2-entry palette gives 0, as
            // entries it lacks are cleared.
            EXPECT_EQ(s.palette[3 * 255], entries > 255 ? 255 : 0) << c.name << ": the last entry kept";
        } else {
            EXPECT_EQ(s.bytesPerRow, 0) << c.name;
            EXPECT_EQ(s.rows, 0) << c.name;
        }
        free(s.pixels);

        OldPreviewPicture p;
        const std::string path = write(bytes, "pic.sti");
        EXPECT_EQ(oldFileReadPicture(path.c_str(), &p), c.picture ? 0 : 5) << c.name;
        // p starts uninitialised, so this relies on the reader setting pixels even when it returns
        // 5.
        free(p.pixels);
    }
}

TEST_F(OldFileTest, PreviewBytesRoundTrip)
{
    OldPreviewPicture p{};
    // Lent to p from the stack, so p.pixels must not be freed.
    uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    p.bytesPerRow = 3;
    p.rows = 2;
    p.pixels = pixels;
    p.palette[5] = 9;
    // With a null buffer the call only returns the length, 2 + 768 + 4 + 6 = 780; the second call
    // fills the buffer.
    Bytes section(oldFilePreviewBytes(&p, nullptr));
    ASSERT_EQ(section.size(), 6u + 768 + 6);
    oldFilePreviewBytes(&p, section.data());
    EXPECT_EQ(mbytesGet16(&section[0]), 256);
    EXPECT_EQ(mbytesGet16(&section[770]), 3);
    EXPECT_EQ(mbytesGet16(&section[772]), 2);
    const std::string path = write(file(header("WVESK95_STI", 200, 10), {{3, section}}));
    OldPreviewPicture back;
    ASSERT_EQ(oldFileReadPicture(path.c_str(), &back), 0);
    EXPECT_EQ(std::memcmp(back.pixels, pixels, 6), 0);
    EXPECT_EQ(back.palette[5], 9);
    free(back.pixels);

    // This overwrites design.sti, which `path` also names, so the probe below meets a file with an
    // empty table.
    EXPECT_EQ(oldFileReadPicture(write(file(header("WVESK95_STI", 200, 10), {})).c_str(), &back), 4);
    EXPECT_EQ(oldFileProbe(path.c_str(), kOldKindStitch), 0) << "no payload";
    const std::string packed = write(file(header("WVESK99_QDP", 200, 10), {{7, Bytes(10, 1)}}), "p.qdp");
    EXPECT_EQ(oldFileProbe(packed.c_str(), kOldKindPacked), 1);
    EXPECT_EQ(oldFileProbe(packed.c_str(), kOldKindStitch), 0);
}
