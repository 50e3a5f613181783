// The design file: a full record written and read back, a hand-made file equal to the writer's
// output, the header check, sections that do not fit the file, the reader's limits, failed writes
// that keep the old file, and the auto-save copy with its conversion; then the same with the
// design's objects: saves, auto-save copies and loads of the element and stitch-object lists
// (stitch objects through the stand-in side), and element data that does not hold.
#include "files/designfile.h"

#include "elements/elementclasses.h"
#include "engine/areas/tests/failing_alloc.h"
#include "engine/records/fileutil.h"
#include "files/designblocks.h"
#include "files/oldobjects.h"
#include "files/tests/eblk_standin.h"
#include "machine/mbytes.h"
#include "platform/pathfile.h"
#include "platform/tests/file_limit.h"
#include "platform/tempfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// Not a number fails every ordered comparison, so a range test written as "below the lower limit
// or above the upper one" lets it through. The header and margin cases use it to show that the
// reader catches it separately.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Copies the float's bits with memcpy, since reading a float through an integer pointer is
// undefined, and stores them with the same mbytesPut32 as the integer fields, so both kinds have
// one byte order. 100.0 goes in as 0x42C80000, the value the hand-made file holds for its width.
void putFloat(Bytes& b, size_t at, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    mbytesPut32(&b[at], bits);
}

// Offsets and lengths in the header are read as signed 32-bit numbers, so a stored 0xFFFFFFF6
// comes out as -10 and not as a huge offset.
int32_t intAt(const Bytes& b, size_t at)
{
    return static_cast<int32_t>(mbytesGet32(&b[at]));
}

// Stores a new header checksum: CRC-32, or the byte sum of the tags up to 07.10.
void reseal(Bytes& b, bool crc = true)
{
    // The checksum field lies inside the bytes it covers, so it must be 0 while the sum is taken.
    // Without this step the old checksum would enter the new one, and the header check would
    // refuse the result.
    mbytesPut32(&b[kDsgAtChecksum], 0);
    mbytesPut32(&b[kDsgAtChecksum],
                crc ? dsgHeaderCrc(b.data(), kDsgHeaderSize) : dsgByteSum(b.data(), kDsgHeaderSize));
}

// Clears all nine tag bytes before copying, so that a shorter tag such as "Zuvo" leaves no digits
// of the old one behind. A tag may have at most nine characters: "AbcdE0715" fills the field and
// leaves no terminator in it, and a longer one would run into the next field.
void setTag(Bytes& b, const char* tag)
{
    std::memset(&b[kDsgAtTag], 0, 9);
    std::memcpy(&b[kDsgAtTag], tag, std::strlen(tag));
}

// Gives repeatable test bytes. The term i >> 7 keeps the data from repeating every 256 bytes: byte
// 0 is 0 but byte 256 is 2, whatever the step. So a block that comes back shifted by a whole 256
// bytes is noticed, and different steps tell one section's data from another's.
Bytes pattern(size_t n, int step)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = static_cast<uint8_t>(i * step + (i >> 7));
    return b;
}

// Gives every test its own temporary folder and an empty record d to write from. Records read back
// go into r. Tests enter the paths they use through path(), and TearDown clears both records and
// those paths away, also after a failed assertion.
class DesignFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here makes the test framework skip the test body but still run TearDown,
        // which may then meet a folder or a record that was not set up.
        ASSERT_EQ(tempfileFolderNew(folder, sizeof folder, "zdsg"), 0);
        ASSERT_EQ(dsgCreate(&d), 0);
    }
    void TearDown() override
    {
        dsgDestroy(&d);
        dsgDestroy(&r);
        // Goes through the paths backwards, so what lies inside a folder is removed before the
        // folder itself, provided the outer path was entered first. Each path is tried as a file
        // and then as a folder. Paths that were never created, or were entered twice, just fail
        // both tries, and the results are ignored for that reason.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (pathfileRemove(it->c_str()) != 0)
                pathfileRemoveFolder(it->c_str());
        tempfileFolderRemove(folder);
    }

    // Builds the name and notes it for TearDown, but creates nothing on disk. Tests can therefore
    // use it for files that must be missing, or for folders that the tested code is to make.
    std::string path(const std::string& name)
    {
        std::string p = std::string(folder) + "/" + name;
        made.push_back(p);
        return p;
    }

    // Answers an empty vector both for an empty file and for one that cannot be read, which lets
    // the save tests take "no bytes" as "no file written". The buffer from fileReadAll belongs to
    // the caller and goes back with free.
    Bytes readAll(const std::string& p)
    {
        char* buf = nullptr;
        long size = 0;
        if (fileReadAll(p.c_str(), &buf, &size) != 0)
            return Bytes();
        Bytes b(buf, buf + size);
        std::free(buf);
        return b;
    }

    void writeAll(const std::string& p, const Bytes& b)
    {
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_EQ(fileWriteAll(p.c_str(), b.data(), static_cast<long>(b.size())), 0);
    }

    // Writes the record d as a design file and answers its bytes.
    Bytes written(int includeBackground = 1, const char* name = "rose.dud")
    {
        std::string p = path(name);
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. With no header
        // name given, the writer takes the design name from the file name, so the default
        // "rose.dud" stores "rose".
        EXPECT_EQ(dsgWriteDesignFile(p.c_str(), d, nullptr, includeBackground, 0), 1);
        return readAll(p);
    }

    // Reads the bytes into r (destroying an earlier one).
    int read(const Bytes& b, int* major = nullptr, int* minor = nullptr)
    {
        dsgDestroy(&r);
        return dsgReadDesignBytes(b.data(), b.size(), &r, major, minor);
    }

    // Every field of d set.
    void fill()
    {
        ASSERT_EQ(dsgSetDesignSize(d, 120.5f, 90.25f), 1);
        // The sizes, margins and points have fractions that a float holds exactly, such as .5 and
        // .25, so the tests can compare them with EXPECT_EQ after the round trip. A value such as
        // 0.1 would depend on how it is rounded.
        dsgSetMargins(d, 3.5f, 4.5f);
        ASSERT_EQ(dsgSetStartEndMode(d, 2), 1);
        dsgSetStartPoint(d, 10.5f, 20.25f);
        dsgSetEndPoint(d, 100.0f, 80.0f);
        DesignTime created = {2024, 3, 5, 14, 9, 30, 15, 250};
        DesignTime modified = {2026, 12, 1, 14, 3, 4, 5, 999};
        dsgSetTimes(d, &created, &modified);
        for (int i = 0; i < kDsgThreadColorCount; i++) {
            ThreadColor& c = d->threadColors[i];
            // Every entry gets its own colour and the three colour bytes differ from each other:
            // entry 4 is 0x050A0F. A shifted table or a swapped byte order therefore shows in the
            // comparison.
            c.rgb = 0x010203u * static_cast<uint32_t>(i + 1);
            std::snprintf(c.name, sizeof c.name, "Colour %d", i);
            std::snprintf(c.number, sizeof c.number, "%04d", 1800 + i);
            std::snprintf(c.pantone, sizeof c.pantone, "P %d", i);
            std::snprintf(c.price, sizeof c.price, "%d.50", i);
            std::snprintf(c.aux1, sizeof c.aux1, "a%d", i);
            std::snprintf(c.aux2, sizeof c.aux2, "b%d", i);
        }
        // 256 palette entries of three bytes each, 768 bytes.
        Bytes palette = pattern(768, 7);
        ASSERT_EQ(dsgSetPalette(d, 0, 256, palette.data()), 1);
        // One side of a stored thumbnail must be 128, or the writer leaves it out. 128 x 90 at one
        // byte per pixel gives 11520 bytes.
        Bytes thumb = pattern(128 * 90, 3);
        ASSERT_EQ(dsgSetThumbnail(d, 128, 90, thumb.data()), 1);
        Bytes back = pattern(300 * 200, 5);
        ASSERT_EQ(dsgSetBackImage(d, 300, 200, 3937, 3937, back.data()), 1);
        // The source rectangle comes first and then the target, while the file stores both corner
        // points before the sizes. The numbers fit the 300 x 200 image (10 + 250 and 20 + 150) and
        // the 474 x 355 design area (5 + 400 and 6 + 300), so the reader has nothing to adjust and
        // the placement comes back unchanged.
        ASSERT_EQ(dsgSetBackImagePlacement(d, 10, 20, 250, 150, 5, 6, 400, 300), 1);
        // The second argument is a bit mask of the texts to set: 0x7F covers all seven here, and
        // 0x1F the five notes in the next call. The comment is left out of that call by its bit,
        // not by the null pointer alone.
        dsgSetInfoTexts(d, 0x7F, "Rose", "Ann", "Client", "Order 7", "Cotton", "Red", "v2");
        dsgSetNoteTexts(d, 0x1F, "n1", "n2", "n3", "n4", "n5", nullptr);
        // 40000 characters are more than the 32766 that a file keeps, so each test that compares a
        // full record also goes through the cut. The line breaks every 61 characters make a
        // shifted text differ.
        std::string comment(40000, 'x');
        for (size_t i = 0; i < comment.size(); i += 61)
            comment[i] = '\n';
        dsgSetNoteTexts(d, kDsgCommentBit, nullptr, nullptr, nullptr, nullptr, nullptr, comment.c_str());
        // Four different lengths and four different steps, so that two sections exchanged by the
        // writer or the reader could not compare equal. The element bytes are a plain pattern and
        // no real element data: they survive a read into the record, but a load that turns them
        // into lists refuses them.
        Bytes params = pattern(777, 11), aux = pattern(55, 13), summary = pattern(321, 17),
              elements = pattern(5000, 19);
        ASSERT_EQ(dsgSetParamBlob(d, 777, params.data()), 1);
        ASSERT_EQ(dsgSetAuxBlob(d, 55, aux.data()), 1);
        ASSERT_EQ(dsgSetSummaryBlob(d, summary.data(), 321), 1);
        ASSERT_EQ(dsgSetElementBlob(d, 5000, elements.data()), 1);
    }

    char folder[kDsgPathMax] = {};
    // Every path handed out by path(), in order of first use. TearDown depends on that order.
    std::vector<std::string> made;
    // The record that tests fill and write. The fixture owns it.
    DesignData* d = nullptr;
    // The record last read, null until a test reads one and null again after a read that failed.
    // The fixture owns it, so tests do not destroy it themselves.
    DesignData* r = nullptr;
};

// Compares the lengths first and settles the empty case without looking at the pointers, as memcmp
// must not be given null even for length 0. If one block of a nonzero length is missing, the
// answer is false and not a crash.
bool sameBlock(const uint8_t* a, uint32_t an, const uint8_t* b, uint32_t bn)
{
    return an == bn && (an == 0 || (a != nullptr && b != nullptr && std::memcmp(a, b, an) == 0));
}

// Every field of a record read back equals the one written (fill()), but the design name and the
// element data; the long comment comes back cut to 32766 characters.
void expectSameRecord(const DesignData* want, const DesignData* got)
{
    EXPECT_EQ(got->width, want->width);
    EXPECT_EQ(got->height, want->height);
    EXPECT_EQ(got->marginX, want->marginX);
    EXPECT_EQ(got->marginY, want->marginY);
    EXPECT_EQ(got->startEndMode, want->startEndMode);
    EXPECT_EQ(got->startX, want->startX);
    EXPECT_EQ(got->startY, want->startY);
    EXPECT_EQ(got->endX, want->endX);
    EXPECT_EQ(got->endY, want->endY);
    // The times are compared as raw bytes, 16 for each, so the milliseconds and every other part
    // must match.
    EXPECT_EQ(std::memcmp(&got->created, &want->created, 16), 0);
    EXPECT_EQ(std::memcmp(&got->modified, &want->modified, 16), 0);
    // Comparing the whole arrays takes in the bytes behind each text's terminator too. The writer
    // and the reader have to carry the full fields over, not just the visible text.
    EXPECT_EQ(std::memcmp(got->threadColors, want->threadColors, sizeof want->threadColors), 0);
    EXPECT_EQ(std::memcmp(got->palette, want->palette, sizeof want->palette), 0);
    EXPECT_EQ(got->thumbnailWidth, want->thumbnailWidth);
    EXPECT_EQ(got->thumbnailHeight, want->thumbnailHeight);
    // One byte per pixel, so width times height is the block's length.
    EXPECT_TRUE(sameBlock(got->thumbnail, got->thumbnailWidth * got->thumbnailHeight, want->thumbnail,
                          want->thumbnailWidth * want->thumbnailHeight));
    EXPECT_EQ(got->backWidth, want->backWidth);
    EXPECT_EQ(got->backHeight, want->backHeight);
    EXPECT_EQ(got->backResolutionX, want->backResolutionX);
    EXPECT_EQ(got->backResolutionY, want->backResolutionY);
    EXPECT_TRUE(sameBlock(got->backPixels, got->backWidth * got->backHeight, want->backPixels,
                          want->backWidth * want->backHeight));
    EXPECT_EQ(std::memcmp(&got->placement, &want->placement, sizeof want->placement), 0);
    EXPECT_EQ(std::memcmp(got->infoTexts, want->infoTexts, sizeof want->infoTexts), 0);
    EXPECT_EQ(std::memcmp(got->noteTexts, want->noteTexts, sizeof want->noteTexts), 0);
    // A std::string cannot be made from a null pointer, so these two must stop the function before
    // the comment is compared.
    ASSERT_NE(got->comment, nullptr);
    ASSERT_NE(want->comment, nullptr);
    EXPECT_EQ(got->commentLength, 32766);
    EXPECT_EQ(std::string(got->comment), std::string(want->comment).substr(0, 32766));
    EXPECT_TRUE(sameBlock(got->params, got->paramSize, want->params, want->paramSize));
    EXPECT_TRUE(sameBlock(got->aux, got->auxSize, want->aux, want->auxSize));
    EXPECT_TRUE(sameBlock(got->summary, got->summarySize, want->summary, want->summarySize));
}

TEST_F(DesignFileTest, FullRecordReadsBackEqual)
{
    fill();
    std::string p = path("garden rose.dud");
    ASSERT_EQ(dsgWriteDesignFile(p.c_str(), d, nullptr, 1, 0), 1);
    EXPECT_EQ(dsgGetLastError(), 0);
    // The writer also puts the design name into the record it was given: the file name without
    // folder and extension.
    EXPECT_STREQ(d->name, "garden rose");
    Bytes b = readAll(p);
    ASSERT_GT(b.size(), static_cast<size_t>(kDsgHeaderSize));

    // What every written file carries.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[kDsgAtTag])), "Zuvo0720");
    EXPECT_EQ(mbytesGet32(&b[kDsgAtElementVersion]), 272u);
    EXPECT_EQ(b[kDsgAtAutoSave], 0);
    // Compared byte for byte as stored. An auto-save copy carries nine other values in the same
    // field, and the conversion to a design file puts these back.
    const uint8_t edition[9] = {0x87, 0xB0, 0xA0, 0xB6, 0xD0, 0xD5, 0xBD, 0xBC, 0xBB};
    EXPECT_EQ(std::memcmp(&b[kDsgAtEdition], edition, 9), 0);
    // reseal writes into the bytes it is given, so the sum is taken again on a copy and b keeps
    // the header as it was read from disk.
    Bytes header(b.begin(), b.begin() + kDsgHeaderSize);
    uint32_t stored = mbytesGet32(&header[kDsgAtChecksum]);
    reseal(header);
    EXPECT_EQ(stored, mbytesGet32(&header[kDsgAtChecksum]));
    for (int at : {kDsgAtTextBlock, kDsgAtElements}) {
        int32_t offset = intAt(b, at), length = intAt(b, at + 4);
        ASSERT_GT(offset, 0);
        // Both blocks are tested with the version numbers 7 and 20, because the version decides
        // whether and how a packed block's checksum is tested. No outputs are passed, as just the
        // result of the check matters here.
        Bytes block(b.begin() + offset, b.begin() + offset + length);
        EXPECT_EQ(dsgUnpackBlock(block.data(), block.size(), nullptr, nullptr, 7, 20), 1) << at;
    }
    // The section total in the header does not count the text block. The file's size is therefore
    // the header, that total and the text block's length added up. Code that computes where a file
    // ends has to add the text block itself.
    EXPECT_EQ(b.size(), size_t{kDsgHeaderSize} + mbytesGet32(&b[kDsgAtSectionTotal]) +
                            static_cast<size_t>(intAt(b, kDsgAtTextBlock + 4)));

    int major = 0, minor = 0;
    ASSERT_EQ(dsgReadDesignFile(p.c_str(), &r, &major, &minor), 1);
    EXPECT_EQ(major, 7);
    EXPECT_EQ(minor, 20);
    expectSameRecord(d, r);
    EXPECT_STREQ(r->name, "garden rose");
    // A plain read leaves the unpacked element bytes in the record. A load, as in the tests with
    // objects, turns them into lists and leaves this field empty.
    EXPECT_TRUE(sameBlock(r->elements, r->elementSize, d->elements, d->elementSize));

    // Without objects: the header fields, texts, thumbnail and summary only.
    DesignData* h = nullptr;
    ASSERT_EQ(dsgReadDesignHeader(p.c_str(), &h), 1);
    // fill() set the mode to 2, so 0 shows that the short read does not take this field over.
    EXPECT_EQ(h->startEndMode, 0);
    EXPECT_STREQ(h->infoTexts[0], "Rose");
    EXPECT_EQ(h->commentLength, 32766);
    EXPECT_NE(h->thumbnail, nullptr);
    EXPECT_NE(h->summary, nullptr);
    EXPECT_EQ(h->backPixels, nullptr);
    EXPECT_EQ(h->params, nullptr);
    EXPECT_EQ(h->aux, nullptr);
    EXPECT_EQ(h->elements, nullptr);
    dsgDestroy(&h);
}

// A small design built byte by byte: the header, the text block with one text, packed under the
// keys the writer stored (the keys depend on the clock's milliseconds, which the fixture finds
// from them).
TEST_F(DesignFileTest, WriterOutputEqualsHandMadeFile)
{
    ASSERT_EQ(dsgSetDesignSize(d, 100.0f, 80.0f), 1);
    dsgSetInfoTexts(d, 0x01, "Rose", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The file keeps the name it is given, with its .pes ending; the stored design name loses the
    // ending and becomes "tulip".
    Bytes file = written(1, "tulip.pes");

    // The text block starts with a head of 90 bytes, and the texts follow. "Rose" with its
    // terminator takes 5 bytes, which makes 95. The 90 and the 5 stored below are that start and
    // that length.
    Bytes text(95, 0);
    mbytesPut16(&text[0], 0x4896);
    mbytesPut16(&text[2], 0x0100);
    mbytesPut32(&text[4], 90);
    mbytesPut32(&text[8], 5);
    mbytesPut16(&text[12], 5);
    mbytesPut32(&text[14], 90);
    std::memcpy(&text[90], "Rose", 5);
    // Packing adds 100 bytes to the block: 95 become 195. In the same way a record without texts
    // has a block of 190 bytes, the bare 90-byte head plus 100.
    ASSERT_EQ(file.size(), 6082u + 195u);
    // A packed block stores its two keys at bytes 20 and 40. Here the block starts directly behind
    // the 6082 bytes of the header.
    uint32_t key1 = mbytesGet32(&file[6082 + 20]), key2 = mbytesGet32(&file[6082 + 40]);
    int ms = -1;
    // Tries the 1000 possible millisecond values and stops at the first that gives both stored
    // keys. The length passed must be that of the unpacked block, 95, since the keys depend on it
    // as well as on the time. ms stays -1 if nothing fits.
    for (uint32_t m = 0; m < 1000 && ms < 0; m++) {
        uint32_t k1, k2;
        dsgDeriveBlockKeys(95, m, &k1, &k2);
        if (k1 == key1 && k2 == key2)
            ms = static_cast<int>(m);
    }
    ASSERT_GE(ms, 0) << "keys that no millisecond gives";
    uint8_t* packed = nullptr;
    uint32_t packedSize = 0;
    // Packs with the millisecond just found instead of the clock, so the result can be compared
    // byte for byte with the block in the file. The buffer is the caller's and is freed below.
    ASSERT_EQ(dsgPackBlockAt(text.data(), 95, static_cast<uint32_t>(ms), &packed, &packedSize), 1);

    // The offsets are written as plain numbers and not through the kDsgAt constants. If a constant
    // were changed by mistake, the writer would follow it but these bytes would not, and the
    // comparison would fail. Everything not set below has to be 0 in the file.
    Bytes want(6082 + 195, 0);
    mbytesPut32(&want[0], 0x4050);
    mbytesPut32(&want[4], 6082);
    mbytesPut32(&want[8], 0x09AB63A3); // CRC-32 of this header with the field 0
    std::memcpy(&want[12], "Zuvo0720", 8);
    const uint8_t edition[9] = {0x87, 0xB0, 0xA0, 0xB6, 0xD0, 0xD5, 0xBD, 0xBC, 0xBB};
    std::memcpy(&want[22], edition, 9);
    mbytesPut32(&want[32], 0x42C80000); // 100.0
    mbytesPut32(&want[36], 0x42A00000); // 80.0
    std::memcpy(&want[64], "tulip", 5);
    // The offset and the length of the text block, followed by the element data version. The
    // section total stays 0 although the file holds a block, as the text block is not counted in
    // it.
    mbytesPut32(&want[5990], 6082);
    mbytesPut32(&want[5994], 195);
    mbytesPut32(&want[5998], 272);
    std::memcpy(&want[6082], packed, packedSize);
    std::free(packed);
    EXPECT_EQ(file, want);
    EXPECT_STREQ(d->name, "tulip");
}

TEST_F(DesignFileTest, HeaderCheck)
{
    fill();
    const Bytes good = written();
    // The expected version is part of each case. It is 0 and 0 where the magic or the tag itself
    // is refused, but filled in where a later test fails, so a caller can name the version of a
    // file it could not open.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> edit;
        bool crc; // how the header is sealed after the edit
        int result, major, minor;
    } cases[] = {
        {"intact", [](Bytes&) {}, true, 1, 7, 20},
        {"magic", [](Bytes& b) { mbytesPut32(&b[0], 0x4051); }, true, 0, 0, 0},
        {"tag 0699", [](Bytes& b) { setTag(b, "Zuvo0699"); }, true, 0, 0, 0},
        {"tag 0721", [](Bytes& b) { setTag(b, "Zuvo0721"); }, true, 0, 0, 0},
        {"other letters 0715", [](Bytes& b) { setTag(b, "AbcdE0715"); }, true, 1, 7, 15},
        {"tag 0711 with CRC", [](Bytes& b) { setTag(b, "Zuvo0711"); }, true, 1, 7, 11},
        {"tag 0705 with byte sum", [](Bytes& b) { setTag(b, "Zuvo0705"); }, false, 1, 7, 5},
        {"tag 0710 with CRC", [](Bytes& b) { setTag(b, "Zuvo0710"); }, true, 0, 7, 10},
        {"no digits", [](Bytes& b) { setTag(b, "Zuvo"); }, true, 0, 0, 0},
        {"three digits", [](Bytes& b) { setTag(b, "Zuvozz072"); }, true, 0, 0, 0},
        {"element version 273", [](Bytes& b) { mbytesPut32(&b[kDsgAtElementVersion], 273); }, true, 0, 7, 20},
        {"element version 273 at 0719",
         [](Bytes& b) {
             // The limit of 272 for the element data version holds for tag 07.20: the same 273 is
             // refused there and accepted under 07.19.
             setTag(b, "Zuvo0719");
             mbytesPut32(&b[kDsgAtElementVersion], 273);
         },
         true, 1, 7, 19},
        {"empty name", [](Bytes& b) { b[kDsgAtName] = 0; }, true, 0, 7, 20},
        {"width below 0", [](Bytes& b) { putFloat(b, kDsgAtWidth, -1.0f); }, true, 0, 7, 20},
        {"width above 5000", [](Bytes& b) { putFloat(b, kDsgAtWidth, 5000.5f); }, true, 0, 7, 20},
        {"width 5000", [](Bytes& b) { putFloat(b, kDsgAtWidth, 5000.0f); }, true, 1, 7, 20},
        {"width not a number", [](Bytes& b) { putFloat(b, kDsgAtWidth, kNaN); }, true, 0, 7, 20},
        {"height infinite",
         [](Bytes& b) { putFloat(b, kDsgAtHeight, std::numeric_limits<float>::infinity()); }, true, 0, 7, 20},
        {"background 5001 wide", [](Bytes& b) { mbytesPut32(&b[kDsgAtBack], 5001); }, true, 0, 7, 20},
        {"thumbnail 129 wide", [](Bytes& b) { mbytesPut32(&b[kDsgAtThumbnail], 129); }, true, 0, 7, 20},
        {"thumbnail 100 x 90",
         [](Bytes& b) {
             // The length is set to 100 x 90 = 9000 to match the new sides. That leaves one broken
             // rule, that neither side is 128.
             mbytesPut32(&b[kDsgAtThumbnail], 100);
             mbytesPut32(&b[kDsgAtThumbnail + 12], 9000);
         },
         true, 0, 7, 20},
        {"thumbnail 90 x 128",
         [](Bytes& b) {
             // The length field can stay as it is, because 90 x 128 gives the same 11520 bytes as
             // 128 x 90. One side is 128, so the header passes.
             mbytesPut32(&b[kDsgAtThumbnail], 90);
             mbytesPut32(&b[kDsgAtThumbnail + 4], 128);
         },
         true, 1, 7, 20},
        {"section total short",
         [](Bytes& b) { mbytesPut32(&b[kDsgAtSectionTotal], mbytesGet32(&b[kDsgAtSectionTotal]) - 322); },
         true, 0, 7, 20},
        {"section total 0 skips the test", [](Bytes& b) { mbytesPut32(&b[kDsgAtSectionTotal], 0); }, true, 1,
         7, 20},
        {"checksum", [](Bytes& b) { b[kDsgAtChecksum] ^= 1; }, false, 0, 7, 20},
    };
    for (const Case& c : cases) {
        // The check needs the header bytes alone, so the sections are left out and the buffer is
        // exactly as long as the header.
        Bytes b(good.begin(), good.begin() + kDsgHeaderSize);
        c.edit(b);
        // Sealing would undo the damage that the "checksum" case has just done, so that case is
        // left out.
        if (std::string(c.name) != "checksum")
            reseal(b, c.crc);
        // Taken after the edit and the sealing, so any difference found below was made by the
        // check itself.
        Bytes before = b;
        int major = 0, minor = 0;
        EXPECT_EQ(dsgCheckHeader(b.data(), b.size(), &major, &minor), c.result) << c.name;
        EXPECT_EQ(major, c.major) << c.name;
        EXPECT_EQ(minor, c.minor) << c.name;
        // Only byte 21 and the three terminators may change; the checksum field always stays.
        for (size_t at : {size_t{21}, size_t{319}, size_t{339}, size_t{359}})
            before[at] = b[at];
        // Byte 21 follows the nine tag bytes at 12, and the check may put a terminator there. That
        // is how a tag that fills its field, such as "AbcdE0715", can be read as a text.
        EXPECT_EQ(b, before) << c.name;
    }

    // The terminators of the name and the two short texts.
    Bytes b(good.begin(), good.begin() + kDsgHeaderSize);
    // Fills the 256-byte name and the two 20-byte texts behind it without a gap, bytes 64 to 359.
    // Their last bytes are 319, 339 and 359, where the check has to write a 0.
    std::memset(&b[kDsgAtName], 'n', 256 + 40);
    reseal(b);
    ASSERT_EQ(dsgCheckHeader(b.data(), b.size(), nullptr, nullptr), 1);
    EXPECT_EQ(b[319], 0);
    EXPECT_EQ(b[339], 0);
    EXPECT_EQ(b[359], 0);

    // The header size field is tested against the bytes given.
    b.assign(good.begin(), good.begin() + kDsgHeaderSize);
    // The buffer holds exactly kDsgHeaderSize bytes, so a header that claims one more does not
    // fit. The header is sealed again, which leaves the size as the reason for the refusal.
    mbytesPut32(&b[kDsgAtHeaderSize], kDsgHeaderSize + 1);
    reseal(b);
    EXPECT_EQ(dsgCheckHeader(b.data(), b.size(), nullptr, nullptr), 0);
    EXPECT_EQ(dsgCheckHeader(b.data(), kDsgHeaderSize - 1, nullptr, nullptr), 0);
    EXPECT_EQ(dsgCheckHeader(nullptr, kDsgHeaderSize, nullptr, nullptr), 0);
}

TEST_F(DesignFileTest, SectionsOutsideTheirBoundsAreSkipped)
{
    fill();
    const Bytes good = written();
    const int32_t size = static_cast<int32_t>(good.size());
    using Check = std::function<bool(const DesignData*)>;
    // A dropped image must lose its width as well as its pixels, since other code multiplies the
    // sides to get the number of bytes.
    const Check noThumbnail = [](const DesignData* x) {
        return x->thumbnail == nullptr && x->thumbnailWidth == 0;
    };
    const Check noBack = [](const DesignData* x) { return x->backPixels == nullptr && x->backWidth == 0; };
    // The info texts and the long comment share one packed block, so damage to it loses them
    // together.
    const Check noTexts = [](const DesignData* x) {
        return x->infoTexts[0][0] == 0 && x->comment == nullptr;
    };
    const Check noAux = [](const DesignData* x) { return x->aux == nullptr; };
    const Check noElements = [](const DesignData* x) {
        return x->elements == nullptr && x->elementSize == 0;
    };
    const Check noSummary = [](const DesignData* x) { return x->summary == nullptr; };
    struct Case {
        const char* name;
        std::function<void(Bytes&)> edit;
        Check check;
    } cases[] = {
        {"thumbnail inside the header", [](Bytes& b) { mbytesPut32(&b[kDsgAtThumbnail + 8], 100); },
         noThumbnail},
        {"thumbnail sides negative",
         [](Bytes& b) {
             // -128 times -90 is 11520, just the stored length, so comparing the product with the
             // length is not enough. The reader has to look at the sign of the sides too.
             mbytesPut32(&b[kDsgAtThumbnail], static_cast<uint32_t>(-128));
             mbytesPut32(&b[kDsgAtThumbnail + 4], static_cast<uint32_t>(-90));
         },
         noThumbnail},
        {"thumbnail length not its sides", [](Bytes& b) { mbytesPut32(&b[kDsgAtThumbnail + 12], 128 * 89); },
         noThumbnail},
        {"background sides negative",
         [](Bytes& b) {
             // The same trap as with the thumbnail: -300 times -200 gives the right 60000.
             mbytesPut32(&b[kDsgAtBack], static_cast<uint32_t>(-300));
             mbytesPut32(&b[kDsgAtBack + 4], static_cast<uint32_t>(-200));
         },
         noBack},
        {"background length not its sides", [](Bytes& b) { mbytesPut32(&b[kDsgAtBack + 4], 199); }, noBack},
        {"text block before the buffer",
         [](Bytes& b) { mbytesPut32(&b[kDsgAtTextBlock], static_cast<uint32_t>(-10)); }, noTexts},
        {"text block damaged", [](Bytes& b) { b[intAt(b, kDsgAtTextBlock) + 150] ^= 0x40; }, noTexts},
        {"aux past the end",
         [size](Bytes& b) { mbytesPut32(&b[kDsgAtAux], static_cast<uint32_t>(size - 10)); }, noAux},
        {"aux offset and length wrap",
         [](Bytes& b) {
             // 0x7FFFFFF0 + 0x20 is 0x80000010, which is negative as a signed 32-bit number and
             // would pass a test of "end not beyond the file". The bounds must be tested in a way
             // that cannot wrap.
             mbytesPut32(&b[kDsgAtAux], 0x7FFFFFF0);
             mbytesPut32(&b[kDsgAtAux + 4], 0x20);
         },
         noAux},
        {"element data offset 0", [](Bytes& b) { mbytesPut32(&b[kDsgAtElements], 0); }, noElements},
        {"element data fails its packed check", [](Bytes& b) { b[intAt(b, kDsgAtElements) + 4000] ^= 1; },
         noElements},
        {"summary length negative",
         [](Bytes& b) { mbytesPut32(&b[kDsgAtSummary + 4], static_cast<uint32_t>(-5)); }, noSummary},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        c.edit(b);
        // Most edits change header fields. Without a new checksum the whole file would be refused
        // and nothing would be learned about the single section.
        reseal(b);
        // The read has to succeed in spite of the bad section. ASSERT, because the checks below
        // use r.
        ASSERT_EQ(read(b), 1) << c.name;
        EXPECT_TRUE(c.check(r)) << c.name;
        EXPECT_STREQ(r->name, "rose") << c.name; // the rest of the file is read
        EXPECT_NE(r->params, nullptr) << c.name;
    }
}

TEST_F(DesignFileTest, ReaderLimitsAndWholeFileFaults)
{
    fill();
    const Bytes good = written();
    ASSERT_EQ(read(good), 1);

    // Faults of the whole file: too short, cut before its sections end, a failed header.
    Bytes b(good.begin(), good.begin() + kDsgHeaderSize);
    EXPECT_EQ(read(b), 0);
    EXPECT_EQ(r, nullptr);
    b = good;
    // One byte less than the header and the section total together. Since the text block comes on
    // top of that total, the file loses more than one byte here. This read refuses such a file,
    // while dsgLoadDesignBytes keeps what is whole.
    b.resize(kDsgHeaderSize + mbytesGet32(&good[kDsgAtSectionTotal]) - 1);
    EXPECT_EQ(read(b), 0);
    b = good;
    b[kDsgAtChecksum] ^= 1;
    EXPECT_EQ(read(b), 0);
    // A pointer value that is not null and is never followed. It shows that a failed read sets its
    // output to null instead of leaving it alone.
    DesignData* none = reinterpret_cast<DesignData*>(1);
    EXPECT_EQ(dsgReadDesignFile(path("missing.dud").c_str(), &none, nullptr, nullptr), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(dsgReadDesignFile("", &none, nullptr, nullptr), 0);
    EXPECT_EQ(dsgReadDesignHeader(nullptr, &none), 0);

    // Sizes below 10 mm are raised; margins and points that are not numbers read as 0.
    b = good;
    // 5 mm passes the header check, which refuses sizes below 0 or above 5000, and is raised
    // afterwards by the reader. A size that is not a number would already fail the header check,
    // unlike the margins and points below.
    putFloat(b, kDsgAtWidth, 5.0f);
    putFloat(b, kDsgAtMarginX, kNaN);
    putFloat(b, kDsgAtStartY, kNaN);
    putFloat(b, kDsgAtEndX, -std::numeric_limits<float>::infinity());
    // A start and end mode above the range is brought down to 3 and does not fail the file.
    b[kDsgAtStartEndMode] = 9;
    reseal(b);
    ASSERT_EQ(read(b), 1);
    EXPECT_EQ(r->width, 10.0f);
    EXPECT_EQ(r->marginX, 0.0f);
    EXPECT_EQ(r->startEndMode, 3);
    EXPECT_EQ(r->startY, 0.0f);
    EXPECT_EQ(r->endX, 0.0f);

    // Resolutions: 0 and 5000 read as the screen's 3779 each; above 150000 as 150000.
    struct Resolution {
        uint32_t x, y, wantX, wantY;
    } resolutions[] = {{0, 5000, 3779, 3779}, {5000, 0, 3779, 3779}, {200000, 150001, 150000, 150000}};
    // A 0 in either direction resets both, even if the other value is usable: 0 and 5000 become
    // 3779 twice. The upper limit works on each value by itself, so 200000 and 150001 both become
    // 150000.
    for (const Resolution& c : resolutions) {
        b = good;
        mbytesPut32(&b[kDsgAtResolution], c.x);
        mbytesPut32(&b[kDsgAtResolution + 4], c.y);
        reseal(b);
        ASSERT_EQ(read(b), 1);
        EXPECT_EQ(r->backResolutionX, c.wantX) << c.x << " " << c.y;
        EXPECT_EQ(r->backResolutionY, c.wantY) << c.x << " " << c.y;
    }

    // Placement (image 300 x 200; design area 120.5 x 90.25 mm at 3937 pixels per metre is
    // 474 x 355 pixels).
    struct Placement {
        const char* name;
        uint16_t stored[8]; // sx, sy, tx, ty, sw, sh, tw, th as stored
        uint16_t want[8];
    } placements[] = {
        {"source width 0", {10, 20, 5, 6, 0, 150, 400, 300}, {0, 0, 0, 0, 300, 200, 474, 355}},
        {"larger than the image",
         {100, 150, 300, 100, 500, 120, 400, 300},
         {0, 80, 74, 55, 300, 120, 400, 300}},
        {"inside", {10, 20, 5, 6, 250, 150, 400, 300}, {10, 20, 5, 6, 250, 150, 400, 300}},
    };
    // A source width of 0 gives the whole image on the whole design area. In the second case the
    // source width 500 is cut to the image's 300, so its left edge must go to 0. The other corners
    // move back until they fit: 200 - 120 = 80 for the source, 474 - 400 = 74 and 355 - 300 = 55
    // for the target.
    for (const Placement& c : placements) {
        b = good;
        for (int i = 0; i < 8; i++)
            mbytesPut16(&b[kDsgAtPlacement + 2 * i], c.stored[i]);
        reseal(b);
        ASSERT_EQ(read(b), 1);
        const DsgPlacement p = r->placement;
        const uint16_t got[8] = {p.sourceX,     p.sourceY,      p.targetX,     p.targetY,
                                 p.sourceWidth, p.sourceHeight, p.targetWidth, p.targetHeight};
        for (int i = 0; i < 8; i++)
            EXPECT_EQ(got[i], c.want[i]) << c.name << " value " << i;
    }

    // Thread colour texts without a terminator get one in their last byte.
    b = good;
    // The first four bytes of an entry are the colour, which stays; the 144 bytes behind it are
    // the entry's texts. The 32-byte name then reads back as 31 letters and the 16-byte aux2 as
    // 15.
    std::memset(&b[kDsgAtThreadColors + 4], 'z', 144);
    reseal(b);
    ASSERT_EQ(read(b), 1);
    EXPECT_EQ(std::string(r->threadColors[0].name), std::string(31, 'z'));
    EXPECT_EQ(std::string(r->threadColors[0].aux2), std::string(15, 'z'));

    // Before 07.20 the sixth and seventh texts come from the header and the text block is not
    // read; the design name stays.
    b = good;
    setTag(b, "Zuvo0715");
    // Ten bytes, so the terminator is copied along. The seventh text below fills its 20 bytes
    // completely and comes back as 19 letters, as the header check puts a 0 in the last one.
    std::memcpy(&b[kDsgAtShortText6], "short six", 10);
    std::memset(&b[kDsgAtShortText7], 's', 20);
    reseal(b);
    int major = 0, minor = 0;
    ASSERT_EQ(read(b, &major, &minor), 1);
    EXPECT_EQ(minor, 15);
    EXPECT_STREQ(r->infoTexts[5], "short six");
    EXPECT_EQ(std::string(r->infoTexts[6]), std::string(19, 's'));
    EXPECT_STREQ(r->infoTexts[0], "");
    EXPECT_STREQ(r->name, "rose");
    EXPECT_NE(r->elements, nullptr);

    // 07.11 files do not test the packed blocks' checksums.
    b = good;
    setTag(b, "Zuvo0711");
    // A packed block keeps its checksum at byte 12. Another number there would cost a 07.20 file
    // its element data, but under this tag the block is unpacked all the same.
    mbytesPut32(&b[intAt(b, kDsgAtElements) + 12], 12345);
    reseal(b);
    ASSERT_EQ(read(b), 1);
    EXPECT_TRUE(sameBlock(r->elements, r->elementSize, d->elements, d->elementSize));
}

// A load that fails tells why: what the document's open path names in its message.
TEST_F(DesignFileTest, FailedLoadTellsWhy)
{
    fill();
    // The element bytes from fill() are a test pattern. They would unpack well but could not be
    // read as objects, and then even the "sound" case would fail with kDsgReadObjects.
    dsgSetElementBlob(d, 0, nullptr);
    const Bytes good = written();
    const struct {
        const char* name;
        std::function<void(Bytes&)> edit;
        bool seal; // the header checksum made to fit the edit
        DsgReadFailure failure;
    } cases[] = {
        {"sound", [](Bytes&) {}, true, kDsgReadOk},
        {"no byte", [](Bytes& b) { b.clear(); }, false, kDsgReadEmpty},
        {"another magic", [](Bytes& b) { mbytesPut32(&b[kDsgAtMagic], 0x4051); }, true, kDsgReadNotDesign},
        {"three bytes", [](Bytes& b) { b.resize(3); }, false, kDsgReadNotDesign},
        {"the header only", [](Bytes& b) { b.resize(kDsgHeaderSize); }, false, kDsgReadShort},
        {"tag 0721", [](Bytes& b) { setTag(b, "Zuvo0721"); }, true, kDsgReadVersion},
        {"element data version 273", [](Bytes& b) { mbytesPut32(&b[kDsgAtElementVersion], 273); }, true,
         kDsgReadVersion},
        {"tag without numbers", [](Bytes& b) { setTag(b, "Zuvo"); }, true, kDsgReadHeader},
        {"checksum", [](Bytes& b) { b[kDsgAtChecksum] ^= 1; }, false, kDsgReadHeader},
        {"header size beyond the file", [](Bytes& b) { mbytesPut32(&b[kDsgAtHeaderSize], 0x7FFFFFFF); }, true,
         kDsgReadHeader},
        {"width above 5000", [](Bytes& b) { putFloat(b, kDsgAtWidth, 5000.5f); }, true, kDsgReadHeader},
        {"element data of no block",
         [](Bytes& b) {
             // Packs the bytes properly, so the packed block passes its check and the failure
             // comes from the next step, reading objects out of it. The thumbnail and the other
             // sections stay as they are.
             Bytes block = pattern(500, 3);
             uint8_t* packed = nullptr;
             uint32_t packedSize = 0;
             ASSERT_EQ(dsgPackBlock(block.data(), 500, &packed, &packedSize), 1);
             // The block goes to the end of the file, so its offset is the size before the insert
             // below. The section total grows by the same length, to keep the header in agreement
             // with the file.
             mbytesPut32(&b[kDsgAtElements], static_cast<uint32_t>(b.size()));
             mbytesPut32(&b[kDsgAtElements + 4], packedSize);
             mbytesPut32(&b[kDsgAtSectionTotal], mbytesGet32(&b[kDsgAtSectionTotal]) + packedSize);
             b.insert(b.end(), packed, packed + packedSize);
             std::free(packed);
         },
         true, kDsgReadObjects},
    };
    for (const auto& c : cases) {
        Bytes b = good;
        c.edit(b);
        if (c.seal)
            reseal(b);
        DesignData* record = nullptr;
        CDudList *elements = nullptr, *stitches = nullptr;
        // Starts with a reason that no case expects, so a load that forgets to set it is noticed.
        DsgReadFailure failure = kDsgReadMemory;
        EXPECT_EQ(dsgLoadDesignBytes(b.data(), b.size(), &record, &elements, &stitches, &failure),
                  c.failure == kDsgReadOk ? 1 : 0)
            << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
        // Takes over both lists and destroys them at the end of the pass. Null pointers are fine
        // here, which is what the failing cases leave.
        Lists dropped(elements, stitches);
        dsgDestroy(&record);
    }
    // Files that cannot be read at all, and a load without its outputs.
    DesignData* record = nullptr;
    CDudList *elements = nullptr, *stitches = nullptr;
    DsgReadFailure failure = kDsgReadOk;
    EXPECT_EQ(dsgLoadDesignFile(path("missing.dud").c_str(), &record, &elements, &stitches, &failure), 0);
    EXPECT_EQ(failure, kDsgReadUnreadable);
    // A folder exists but cannot be read as a file, so it counts as unreadable like a missing
    // file. An existing file without a byte has its own reason, tested next.
    EXPECT_EQ(dsgLoadDesignFile(folder, &record, &elements, &stitches, &failure), 0);
    EXPECT_EQ(failure, kDsgReadUnreadable);
    writeAll(path("empty.dud"), Bytes());
    EXPECT_EQ(dsgLoadDesignFile(path("empty.dud").c_str(), &record, &elements, &stitches, &failure), 0);
    EXPECT_EQ(failure, kDsgReadEmpty);
    // The bytes are sound, but there is no place for the record. This too is reported as
    // kDsgReadUnreadable.
    EXPECT_EQ(dsgLoadDesignBytes(good.data(), good.size(), nullptr, &elements, &stitches, &failure), 0);
    EXPECT_EQ(failure, kDsgReadUnreadable);
}

TEST_F(DesignFileTest, WriterSections)
{
    // A thumbnail that no reader would take (neither side 128) is left out; the file opens.
    Bytes thumb = pattern(100 * 90, 3);
    // The record accepts these sides, so the rule that one side must be 128 is applied when the
    // file is written and not when the thumbnail is set.
    ASSERT_EQ(dsgSetThumbnail(d, 100, 90, thumb.data()), 1);
    Bytes back = pattern(40 * 30, 5);
    ASSERT_EQ(dsgSetBackImage(d, 40, 30, 1000, 1000, back.data()), 1);
    Bytes b = written(0);
    EXPECT_EQ(intAt(b, kDsgAtThumbnail), 0);
    EXPECT_EQ(intAt(b, kDsgAtThumbnail + 12), 0);
    // The background goes with the include flag only.
    EXPECT_EQ(intAt(b, kDsgAtBack + 12), 0);
    // Neither image was written and the text block is not counted, so the total is 0 although the
    // file is longer than its header.
    EXPECT_EQ(mbytesGet32(&b[kDsgAtSectionTotal]), 0u);
    ASSERT_EQ(read(b), 1);
    EXPECT_EQ(r->thumbnail, nullptr);
    EXPECT_EQ(r->backPixels, nullptr);

    b = written(1);
    // 40 x 30 pixels at one byte each.
    EXPECT_EQ(intAt(b, kDsgAtBack + 12), 1200);
    ASSERT_EQ(read(b), 1);
    EXPECT_NE(r->backPixels, nullptr);

    // A record without texts still carries its (empty) text block.
    EXPECT_EQ(intAt(b, kDsgAtTextBlock + 4), 190);
}

TEST_F(DesignFileTest, WriterFailures)
{
    std::string good = path("good.dud");
    // Made without path(), as nothing can be created under this name and there is nothing to
    // remove later.
    std::string noName = std::string(folder) + "/";
    std::string noFolder = std::string(folder) + "/none/a.dud";
    std::string longPath = std::string(folder) + "/" + std::string(300, 'a') + ".dud";
    // The name field has 256 bytes including the terminator, so 256 letters are one too many.
    std::string longName(256, 'n');
    struct Case {
        const char* name;
        bool record;
        const char* path;
        const char* headerName;
        int error;
    } cases[] = {
        {"no record", false, good.c_str(), nullptr, kDsgErrArguments},
        {"no path", true, nullptr, nullptr, kDsgErrArguments},
        {"empty path", true, "", nullptr, kDsgErrArguments},
        {"no file name", true, noName.c_str(), nullptr, kDsgErrArguments},
        {"path too long", true, longPath.c_str(), nullptr, kDsgErrArguments},
        {"header name too long", true, good.c_str(), longName.c_str(), kDsgErrArguments},
        {"missing folder", true, noFolder.c_str(), nullptr, kDsgErrWrite},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so that an error left by the case before cannot pass for the
        // expected one.
        dsgSetLastError(0);
        EXPECT_EQ(dsgWriteDesignFile(c.path, c.record ? d : nullptr, c.headerName, 1, 0), 0) << c.name;
        EXPECT_EQ(dsgGetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(pathfileExists(good.c_str()), 0);

    // A write that fails part way (the file cannot grow, as on a full disk) keeps the old file.
    fill();
    std::string p = path("kept.dud");
    // The old content need not be a design file. The test asks only that the same bytes are still
    // there afterwards.
    Bytes old = pattern(3000, 1);
    writeAll(p, old);
    // The background of fill() alone has 60000 bytes, so with a limit of 20000 the write begins
    // and then fails in the middle.
    int result = withFileLimit(20000, [&] { return dsgWriteDesignFile(p.c_str(), d, nullptr, 1, 0); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dsgGetLastError(), kDsgErrWrite);
    EXPECT_EQ(readAll(p), old);
    // No write of this record has succeeded, and a failed one must not give it a name.
    EXPECT_STREQ(d->name, "");
}

// The path is changed in place: the part after the last dot of the file name becomes "dud", or
// ".dud" is added if there is none. The second argument receives the bare name. A slash, a
// backslash or a drive's colon ends the folder part. A path without a file name still succeeds
// here with an empty name; refusing it is left to the writer.
TEST(DesignPath, MakeDesignPath)
{
    struct Case {
        const char* path;
        int result;
        const char* want;
        const char* name;
    } cases[] = {
        {"C:\\designs\\rose.pes", 0, "C:\\designs\\rose.dud", "rose"},
        {"/home/ann/a.b.c", 0, "/home/ann/a.b.dud", "a.b"},
        {"tulip", 0, "tulip.dud", "tulip"},
        {"C:rose.dud", 0, "C:rose.dud", "rose"},
        {"/home/ann/", 0, "/home/ann/.dud", ""},
    };
    for (const Case& c : cases) {
        char path[kDsgPathMax];
        // The old content shows that the name is written in every case, also when it comes out
        // empty.
        char name[kDsgTextSize] = "stale";
        std::strcpy(path, c.path);
        EXPECT_EQ(dsgMakeDesignPath(path, name), c.result) << c.path;
        EXPECT_STREQ(path, c.want) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
    }

    // Results that would not fit fail with error 1 and leave the path as it was.
    std::string fits = "/" + std::string(254, 'f') + ".dud"; // 259 characters
    // 258 characters as given, which would fit, but the ending grows from ".d" to ".dud" and the
    // result would have 260. The length that counts is the one after the change.
    std::string tooLong = "/" + std::string(254, 'f') + "x.d";
    // Here the bare name is too long for its field, at 256 letters without room for the
    // terminator.
    std::string longName = std::string(256, 'n') + ".pes";
    for (const std::string& p : {fits, tooLong, longName}) {
        // Twice the normal size, so strcpy has room for the paths that are too long on purpose.
        // The function must refuse them by the limit, not because the buffer ends.
        char path[2 * kDsgPathMax];
        char name[kDsgTextSize] = "stale";
        std::strcpy(path, p.c_str());
        dsgSetLastError(0);
        int want = p == fits ? 0 : -1;
        EXPECT_EQ(dsgMakeDesignPath(path, name), want) << p.size();
        if (want != 0) {
            EXPECT_EQ(dsgGetLastError(), kDsgErrArguments);
            EXPECT_STREQ(path, p.c_str());
            EXPECT_STREQ(name, "");
        }
    }
    char name[kDsgTextSize];
    EXPECT_EQ(dsgMakeDesignPath(nullptr, name), -1);
}

TEST_F(DesignFileTest, AutoSaveCopy)
{
    fill();
    std::string copy = path("rose.~tql");
    // A path in Windows form, stored in the name field exactly as given. An auto-save copy keeps
    // the full path of its design there, whereas a design file keeps the bare name.
    const char* designPath = "Z:\\home\\ann\\designs\\rose.dud";
    ASSERT_EQ(dsgWriteDesignFile(copy.c_str(), d, designPath, 0, 1), 1);
    Bytes copyBytes = readAll(copy);
    EXPECT_EQ(copyBytes[kDsgAtAutoSave], 1);
    EXPECT_NE(intAt(copyBytes, kDsgAtBack + 12), 0); // the copy always holds the background
    const uint8_t edition[9] = {0x78, 0x49, 0x5B, 0x4F, 0x57, 0x5C, 0x36, 0x35, 0x34};
    EXPECT_EQ(std::memcmp(&copyBytes[kDsgAtEdition], edition, 9), 0);

    char stored[kDsgTextSize] = {};
    EXPECT_EQ(dsgIsAutoSaveFile(copy.c_str(), stored), 1);
    EXPECT_STREQ(stored, designPath);
    EXPECT_EQ(dsgIsAutoSaveFile(copy.c_str(), nullptr), 1);

    // Not auto-save copies: a design file, a header alone, a missing file.
    std::string plain = path("plain.dud");
    ASSERT_EQ(dsgWriteDesignFile(plain.c_str(), d, nullptr, 1, 0), 1);
    std::string header = path("header.~tql");
    // The auto-save flag is set in these bytes, yet the header alone is not accepted: the sections
    // it announces are missing.
    writeAll(header, Bytes(copyBytes.begin(), copyBytes.begin() + kDsgHeaderSize));
    for (const std::string& p : {plain, header, path("missing.~tql"), std::string()})
        EXPECT_EQ(dsgIsAutoSaveFile(p.c_str(), stored), 0) << p;

    // Converted into a new folder: a design file equal to the copy but for the name, the flag,
    // the edition field and the checksum.
    path("restored");
    // These calls create no folder. They enter both for removal, the outer one first, because
    // TearDown works backwards. The conversion has to make the folders itself.
    path("restored/deeper");
    std::string target = path("restored/deeper/rose.dud");
    ASSERT_EQ(dsgRestoreAutoSaveFile(copy.c_str(), target.c_str()), 1);
    EXPECT_EQ(dsgIsAutoSaveFile(target.c_str(), nullptr), 0);
    Bytes restored = readAll(target);
    ASSERT_EQ(restored.size(), copyBytes.size());
    const uint8_t designEdition[9] = {0x87, 0xB0, 0xA0, 0xB6, 0xD0, 0xD5, 0xBD, 0xBC, 0xBB};
    EXPECT_EQ(std::memcmp(&restored[kDsgAtEdition], designEdition, 9), 0);
    EXPECT_EQ(restored[kDsgAtAutoSave], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&restored[kDsgAtName])), "rose");
    // Sealing a correct header changes nothing, so equality shows that the conversion stored a
    // fresh checksum after its edits.
    Bytes sealed = restored;
    reseal(sealed);
    EXPECT_EQ(sealed, restored);
    // The comparison starts behind the checksum, edition and name fields near the start of the
    // header and skips byte 5981. All else up to the end of the file must be the copy's bytes, so
    // the packed blocks are carried over without being packed again.
    EXPECT_TRUE(std::equal(restored.begin() + 5896, restored.begin() + 5981, copyBytes.begin() + 5896));
    EXPECT_TRUE(std::equal(restored.begin() + 5982, restored.end(), copyBytes.begin() + 5982));

    ASSERT_EQ(dsgReadDesignFile(target.c_str(), &r, nullptr, nullptr), 1);
    EXPECT_STREQ(r->name, "rose");
    EXPECT_TRUE(
        sameBlock(r->backPixels, r->backWidth * r->backHeight, d->backPixels, d->backWidth * d->backHeight));
    EXPECT_EQ(std::memcmp(&r->placement, &d->placement, sizeof d->placement), 0);
    EXPECT_TRUE(sameBlock(r->elements, r->elementSize, d->elements, d->elementSize));
    EXPECT_EQ(std::memcmp(r->infoTexts, d->infoTexts, sizeof d->infoTexts), 0);

    // Failures: no folder or no name in the target, a source that is no copy, a write that fails
    // part way (the old target stays).
    for (const char* t : {"rose.dud", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(dsgRestoreAutoSaveFile(copy.c_str(), t), 0) << (t ? t : "null");
    EXPECT_EQ(dsgRestoreAutoSaveFile(copy.c_str(), (std::string(folder) + "/").c_str()), 0);
    EXPECT_EQ(dsgRestoreAutoSaveFile(plain.c_str(), path("other.dud").c_str()), 0);
    Bytes old = pattern(3000, 1);
    // Replaces the restored file with other bytes, so that a target left alone can be told from
    // one written again.
    writeAll(target, old);
    int result = withFileLimit(20000, [&] { return dsgRestoreAutoSaveFile(copy.c_str(), target.c_str()); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readAll(target), old);
}

// The bytes that a build of the lists gives: equal bytes mean equal objects and links.
Bytes blockOf(CDudList* elements, CDudList* stitches)
{
    size_t length = 0;
    uint8_t* block = eblkBuild(elements, stitches, 0, &length);
    // Copied before the block is freed. A null block, as for two missing lists, becomes an empty
    // vector, and the load tests use that as "no lists".
    Bytes bytes = block != nullptr ? Bytes(block, block + length) : Bytes();
    eblkFree(block);
    return bytes;
}

// The block of the lists that a parse of the block gives: what lists read from a file holding
// the block must build again.
Bytes reparsed(Bytes block)
{
    // Starts without lists; the parse fills both members through their addresses, and they are
    // destroyed when the function returns.
    Lists parsed(nullptr, nullptr);
    if (eblkParse(block.data(), block.size(), &parsed.elements, &parsed.stitches) != 0)
        return Bytes();
    return blockOf(parsed.elements, parsed.stitches);
}

class DesignObjectsTest : public DesignFileTest
{
protected:
    void TearDown() override
    {
        Lists dropped(loadedElements, loadedStitches);
        DesignFileTest::TearDown();
    }

    // Loads the file into r and the loaded lists (destroying earlier ones).
    int load(const std::string& p)
    {
        dsgDestroy(&r);
        // Holds the old pointers while the load writes new ones into the members, and destroys the
        // old lists on return. A test that keeps loaded lists in its own Lists must set both
        // members to null first, or they would be destroyed twice.
        Lists dropped(loadedElements, loadedStitches);
        return dsgLoadDesignFile(p.c_str(), &r, &loadedElements, &loadedStitches, &loadFailure);
    }

    StandInSide side;
    Lists lists;
    // The lists of the last load, owned by the fixture until a test moves them into a Lists of its
    // own.
    CDudList* loadedElements = nullptr;
    CDudList* loadedStitches = nullptr;
    DsgReadFailure loadFailure = kDsgReadOk;
};

// A file cut after its header, inside its element data or later, loads what is whole and says that
// it was cut short; the element data is dropped only when the cut reaches it.
TEST_F(DesignObjectsTest, LoadOfAFileCutShortKeepsWhatIsWhole)
{
    fill();
    fillDesign(lists);
    ASSERT_EQ(dsgSaveDesignFile(path("whole.dud").c_str(), d, lists.elements, lists.stitches, 1), 1);
    const Bytes good = readAll(path("whole.dud"));
    const uint32_t textLength = mbytesGet32(&good[kDsgAtTextBlock + 4]);
    // The cuts are computed from the offsets in the file's own header, so the cases hold even if
    // the sections' lengths change.
    const uint32_t elementsAt = mbytesGet32(&good[kDsgAtElements]);
    const uint32_t elementsLength = mbytesGet32(&good[kDsgAtElements + 4]);
    const uint32_t summaryLength = mbytesGet32(&good[kDsgAtSummary + 4]);
    ASSERT_GT(elementsLength, 10u);
    ASSERT_GT(textLength, 0u);
    const struct {
        const char* name;
        size_t size;
        // Whether the lists are expected. Losing even the last byte of the packed element data
        // loses all objects, but a cut in the summary, which lies behind it, loses none.
        bool objects;
    } cases[] = {
        {"inside the element data, by less than the text block", elementsAt + elementsLength - 1, false},
        {"inside the element data, far", elementsAt + 10, false},
        {"before the element data", elementsAt, false},
        {"inside the summary", elementsAt + elementsLength + (summaryLength > 1 ? summaryLength - 1 : 0),
         true},
    };
    for (const auto& c : cases) {
        // Makes sure that the file is really cut, so the load is not simply given the whole file.
        ASSERT_LT(c.size, good.size()) << c.name;
        Bytes b(good.begin(), good.begin() + (long)c.size);
        DesignData* record = nullptr;
        CDudList *els = nullptr, *stitches = nullptr;
        DsgReadFailure failure = kDsgReadOk;
        // The answer is 1 and the reason is still kDsgReadShort. A file of the bare header gives
        // the same reason with the answer 0 in FailedLoadTellsWhy, so a caller has to look at both
        // to know if it got a record.
        EXPECT_EQ(dsgLoadDesignBytes(b.data(), b.size(), &record, &els, &stitches, &failure), 1) << c.name;
        EXPECT_EQ(failure, kDsgReadShort) << c.name;
        ASSERT_NE(record, nullptr) << c.name;
        // The header and the sections before the cut are kept.
        EXPECT_STREQ(record->name, "whole") << c.name;
        EXPECT_NE(record->params, nullptr) << c.name;
        // Comparing the whole condition with the expected flag covers both directions: the lists
        // are there with the right number of objects, or they are not.
        EXPECT_EQ(els != nullptr && els->GetCount() == lists.elements->GetCount(), c.objects) << c.name;
        EXPECT_EQ(stitches != nullptr && stitches->GetCount() == lists.stitches->GetCount(), c.objects)
            << c.name;
        Lists dropped(els, stitches);
        dsgDestroy(&record);
    }
}

TEST_F(DesignObjectsTest, SavedDesignLoadsEqualWithItsObjects)
{
    fill();
    // The lists replace the pattern that fill() stored as element data: the save builds their
    // block and puts it into the record.
    fillDesign(lists);
    std::string p = path("garden.dud");
    ASSERT_EQ(dsgSaveDesignFile(p.c_str(), d, lists.elements, lists.stitches, 1), 1);
    EXPECT_EQ(dsgGetLastError(), 0);
    EXPECT_STREQ(d->name, "garden");
    // The lists' block stays in the record until the next save or load.
    EXPECT_TRUE(sameBlock(d->elements, d->elementSize, blockOf(lists.elements, lists.stitches).data(),
                          static_cast<uint32_t>(blockOf(lists.elements, lists.stitches).size())));

    ASSERT_EQ(load(p), 1);
    expectSameRecord(d, r);
    EXPECT_STREQ(r->name, "garden");
    // The load has turned the element bytes into lists, so the record does not keep them as well.
    EXPECT_EQ(r->elements, nullptr);
    EXPECT_EQ(r->elementSize, 0u);
    Lists got(loadedElements, loadedStitches);
    // got owns the lists from here on. Without this line the next load would destroy them while
    // got still uses them.
    loadedElements = loadedStitches = nullptr;
    expectDesignLists(lists, got);
    EXPECT_EQ(blockOf(got.elements, got.stitches), reparsed(blockOf(lists.elements, lists.stitches)));

    // Saved again from what was loaded: the same file but for the packed blocks' keys.
    std::string again = path("garden again.dud");
    // Saves the loaded record and lists rather than the first ones, so anything lost in the first
    // load would show up in the second.
    ASSERT_EQ(dsgSaveDesignFile(again.c_str(), r, got.elements, got.stitches, 1), 1);
    ASSERT_EQ(load(again), 1);
    Lists twice(loadedElements, loadedStitches);
    loadedElements = loadedStitches = nullptr;
    EXPECT_EQ(blockOf(twice.elements, twice.stitches), blockOf(got.elements, got.stitches));
}

TEST_F(DesignObjectsTest, SaveResults)
{
    fillDesign(lists);
    Lists empty;
    Lists pointElement;
    // A point element has no stored form, so a list holding one makes the whole save fail; it is
    // not left out silently. The list takes the new object over.
    pointElement.elements->AddTail(new CElePoint(1, 1));
    std::string p = path("rose.dud");
    struct Case {
        const char* name;
        bool record;
        CDudList* elements;
        CDudList* stitches;
        int alloc; // the allocation that fails, 0 none
        int result;
        int error;
        // Two missing lists mean a design without objects and are written without element data.
        // Lists that exist but are empty are an error with kDsgErrElements, so callers must pass
        // null when there is nothing to store.
        bool objects; // the file holds element data
    } cases[] = {
        {"both lists", true, lists.elements, lists.stitches, 0, 1, 0, true},
        {"elements only", true, lists.elements, nullptr, 0, 1, 0, true},
        {"no lists: no element data", true, nullptr, nullptr, 0, 1, 0, false},
        {"two empty lists", true, empty.elements, empty.stitches, 0, 0, kDsgErrElements, false},
        {"an element without stored form", true, pointElement.elements, nullptr, 0, 0, kDsgErrElements,
         false},
        {"no memory for the block", true, lists.elements, lists.stitches, 1, 0, kDsgErrMemory, false},
        {"no record", false, lists.elements, lists.stitches, 0, 0, kDsgErrArguments, false},
    };
    for (const Case& c : cases) {
        // Removes the file of the case before, so that bytes found afterwards come from this save.
        pathfileRemove(p.c_str());
        // Starts from an error that no case expects. A successful save must set it back to 0
        // itself.
        dsgSetLastError(9);
        // Armed just for the one call and switched off directly after it, since the test's own
        // strings and messages need memory too. With 1 the first allocation fails, with 0 none.
        allocFailAfter(c.alloc);
        int result = dsgSaveDesignFile(p.c_str(), c.record ? d : nullptr, c.elements, c.stitches, 1);
        allocFailAfter(0);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(dsgGetLastError(), c.error) << c.name;
        Bytes b = readAll(p);
        // A file exists exactly when the save answered 1; a failure before writing leaves nothing
        // behind.
        EXPECT_EQ(!b.empty(), c.result == 1) << c.name;
        if (!b.empty()) {
            EXPECT_EQ(intAt(b, kDsgAtElements + 4) != 0, c.objects) << c.name;
        }
    }

    // Without a stitch-object side the stitch objects have no stored form.
    eblkSetStitchSide(nullptr);
    EXPECT_EQ(dsgSaveDesignFile(p.c_str(), d, lists.elements, lists.stitches, 1), 0);
    EXPECT_EQ(dsgGetLastError(), kDsgErrElements);

    // A save that cannot be written keeps the old file.
    StandInSide again;
    Bytes old = pattern(3000, 1);
    writeAll(p, old);
    // Brings the record above the limit of 20000 bytes, so the write breaks off part way.
    fill();
    int result = withFileLimit(
        20000, [&] { return dsgSaveDesignFile(p.c_str(), d, lists.elements, lists.stitches, 1); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dsgGetLastError(), kDsgErrWrite);
    EXPECT_EQ(readAll(p), old);
    std::string missing = std::string(folder) + "/none/rose.dud";
    EXPECT_EQ(dsgSaveDesignFile(missing.c_str(), d, lists.elements, lists.stitches, 1), 0);
    EXPECT_EQ(dsgGetLastError(), kDsgErrWrite);
}

TEST_F(DesignObjectsTest, AutoSaveCopyWithObjects)
{
    fill();
    fillDesign(lists);
    std::string copy = path("garden.~tql");
    // The folder "designs" does not exist and need not: the path is just stored in the copy. Its
    // ending is changed to .dud on the way, which the test reads back below.
    std::string designPath = std::string(folder) + "/designs/garden.pes";

    // A copy that cannot be written keeps the old copy and says so.
    Bytes old = pattern(3000, 1);
    writeAll(copy, old);
    int result = withFileLimit(20000, [&] {
        return dsgSaveAutoSaveFile(copy.c_str(), designPath.c_str(), d, lists.elements, lists.stitches);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dsgGetLastError(), kDsgErrWrite);
    EXPECT_EQ(readAll(copy), old);
    // fill() had put element bytes into the record. They are gone even though the save failed,
    // unlike with dsgSaveDesignFile, which leaves the lists' block in the record.
    EXPECT_EQ(d->elements, nullptr);

    ASSERT_EQ(dsgSaveAutoSaveFile(copy.c_str(), designPath.c_str(), d, lists.elements, lists.stitches), 1);
    EXPECT_EQ(dsgGetLastError(), 0);
    EXPECT_EQ(d->elements, nullptr) << "the copy's element data is not kept";
    char stored[kDsgTextSize] = {};
    ASSERT_EQ(dsgIsAutoSaveFile(copy.c_str(), stored), 1);
    EXPECT_EQ(std::string(stored), std::string(folder) + "/designs/garden.dud");
    EXPECT_NE(intAt(readAll(copy), kDsgAtBack + 12), 0) << "the copy holds the background";

    // Converted into a design file, it reads back the same record and lists.
    std::string target = path("garden.dud");
    // The name in the restored file comes from the target path, so the design is "garden" again
    // and no longer the full path that the copy held.
    ASSERT_EQ(dsgRestoreAutoSaveFile(copy.c_str(), target.c_str()), 1);
    Bytes restored = readAll(target);
    EXPECT_EQ(dsgCheckHeader(restored.data(), restored.size(), nullptr, nullptr), 1);
    ASSERT_EQ(load(target), 1);
    expectSameRecord(d, r);
    EXPECT_STREQ(r->name, "garden");
    Lists got(loadedElements, loadedStitches);
    loadedElements = loadedStitches = nullptr;
    expectDesignLists(lists, got);
    EXPECT_EQ(blockOf(got.elements, got.stitches), reparsed(blockOf(lists.elements, lists.stitches)));

    // Without lists the copy is written without element data.
    ASSERT_EQ(dsgSaveAutoSaveFile(copy.c_str(), designPath.c_str(), d, nullptr, nullptr), 1);
    EXPECT_EQ(intAt(readAll(copy), kDsgAtElements + 4), 0);

    Lists empty;
    std::string longPath = "/" + std::string(250, 'p') + ".pes"; // 255 characters as a design path
    // One letter more makes 256 characters, which leaves no room for the terminator in the name
    // field.
    std::string tooLong = "/" + std::string(251, 'p') + ".pes";
    std::string missing = std::string(folder) + "/none/garden.~tql";
    struct Case {
        const char* name;
        const char* copy;
        const char* designPath;
        bool record;
        CDudList* elements;
        int result;
        int error;
    } cases[] = {
        {"longest design path", copy.c_str(), longPath.c_str(), true, lists.elements, 1, 0},
        {"design path too long for the copy", copy.c_str(), tooLong.c_str(), true, lists.elements, 0,
         kDsgErrArguments},
        {"empty design path", copy.c_str(), "", true, lists.elements, 0, kDsgErrArguments},
        {"no design path", copy.c_str(), nullptr, true, lists.elements, 0, kDsgErrArguments},
        {"design path without a name", copy.c_str(), "/home/ann/", true, lists.elements, 0, kDsgErrArguments},
        {"no record", copy.c_str(), designPath.c_str(), false, lists.elements, 0, kDsgErrArguments},
        {"empty lists", copy.c_str(), designPath.c_str(), true, empty.elements, 0, kDsgErrElements},
        {"missing folder", missing.c_str(), designPath.c_str(), true, lists.elements, 0, kDsgErrWrite},
    };
    for (const Case& c : cases) {
        dsgSetLastError(9);
        EXPECT_EQ(dsgSaveAutoSaveFile(c.copy, c.designPath, c.record ? d : nullptr, c.elements, nullptr),
                  c.result)
            << c.name;
        EXPECT_EQ(dsgGetLastError(), c.error) << c.name;
        // Holds after success and failure alike, so a save of the copy cannot leave element bytes
        // that a later write would take over.
        EXPECT_EQ(d->elements, nullptr) << c.name;
    }
    // The first case was the last one to succeed with this file. That its path is still there
    // shows that none of the failed saves touched the copy.
    ASSERT_EQ(dsgIsAutoSaveFile(copy.c_str(), stored), 1);
    EXPECT_EQ(std::string(stored), "/" + std::string(250, 'p') + ".dud");
}

// Element data that a file holds, stored as the record's element data and written as it is.
TEST_F(DesignObjectsTest, LoadedElementData)
{
    fillDesign(lists);
    const Bytes good = blockOf(lists.elements, lists.stitches);
    // A sound header over one record of another kind: nothing can be read from it.
    Bytes nothing(86 + 124, 0);
    // The head takes 86 bytes and the single record 124, together 210. The head gives its own
    // size, the version 272 and the total; then one record, 124 bytes long, at offset 86. The
    // record starts with its kind, 71, and repeats its length.
    put16(nothing, 0, 5656);
    put16(nothing, 2, 86);
    put16(nothing, 4, 272);
    put32(nothing, 6, 86 + 124);
    put32(nothing, 14, 1);
    put32(nothing, 18, 124);
    put32(nothing, 22, 86);
    put32(nothing, 38, 86 + 124);
    put16(nothing, 86, 71);
    put32(nothing, 90, 124);
    // The block must count as sound. Otherwise the load would fail at this check, and not because
    // none of its records gives an object.
    ASSERT_EQ(eblkValidate(nothing.data(), nothing.size()), 1);
    // The oldest files keep their objects as the class library's archive of the lists.
    elementsRegisterClasses();
    // The classes are registered first, since an archive stores objects with their class and the
    // reader has to find that class again.
    Lists archived;
    archived.elements->AddTail(new CPly(knotArray({{0, 0}, {5, 1}}), 2));
    archived.elements->AddTail(new CPlygon(knotArray({{0, 0}, {4, 0}, {4, 4}}), 3));
    Bytes archive;
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        ar << archived.elements;
        // A null object stands in the place of the second list, because these designs hold no
        // stitch objects. The cast picks the operator for objects.
        ar << static_cast<CObject*>(nullptr);
        // Closing writes out what the archive still buffers. The length asked for below would be
        // too small without it.
        ar.Close();
        DWORD length = file.GetLength();
        // Detach hands the memory over to the caller, so the file object does not free it and this
        // code has to. It was allocated with malloc, hence free.
        BYTE* data = file.Detach();
        archive.assign(data, data + length);
        std::free(data);
    }
    Bytes badVersion = good;
    put16(badVersion, 4, 273);
    // The block states its own total length, so a single missing byte is enough to make it fail.
    Bytes shortBlock(good.begin(), good.end() - 1);

    // Two kinds of bad data are told apart. Element data whose packed block fails its check is
    // dropped, and the design opens without objects. Data that unpacks well but cannot be read as
    // objects fails the whole load, apart from the old form before 07.10, where the design also
    // opens without objects.
    struct Case {
        const char* name;
        Bytes elements;
        const char* tag;
        bool damagePacked; // a byte of the packed element data changed
        int result;
        Bytes lists; // the block of the lists read, empty for none
    } cases[] = {
        {"sound element data", good, "Zuvo0720", false, 1, reparsed(good)},
        {"no element data", Bytes(), "Zuvo0720", false, 1, Bytes()},
        {"packed block fails its check: no objects", good, "Zuvo0720", true, 1, Bytes()},
        {"no object can be read", nothing, "Zuvo0720", false, 0, Bytes()},
        {"not an element data block", pattern(500, 3), "Zuvo0720", false, 0, Bytes()},
        {"block version 273", badVersion, "Zuvo0720", false, 0, Bytes()},
        {"block shorter than its size", shortBlock, "Zuvo0720", false, 0, Bytes()},
        {"tag 07.10 reads the block", good, "Zuvo0710", false, 1, reparsed(good)},
        {"tag 07.10 checks it", nothing, "Zuvo0710", false, 0, Bytes()},
        {"old object data through the decoder", archive, "Zuvo0709", false, 1,
         reparsed(blockOf(archived.elements, nullptr))},
        {"old object data it cannot read: no objects", pattern(500, 3), "Zuvo0709", false, 1, Bytes()},
    };
    for (const Case& c : cases) {
        // The bytes go into the record as they are and the writer packs them unchecked, so data
        // that no list would give can get into a file.
        dsgSetElementBlob(d, static_cast<uint32_t>(c.elements.size()), c.elements.data());
        Bytes b = written(1, "case.dud");
        // Takes the version from the tag's digits: "Zuvo0709" gives 7 and 9, which makes 709
        // below.
        int major = (c.tag[4] - '0') * 10 + (c.tag[5] - '0');
        int minor = (c.tag[6] - '0') * 10 + (c.tag[7] - '0');
        int32_t offset = intAt(b, kDsgAtElements), length = intAt(b, kDsgAtElements + 4);
        // Changes one bit after packing, so the stored checksum of the block does not fit any
        // more. Damage done before packing would be covered by the checksum.
        if (c.damagePacked)
            b[offset + length - 1] ^= 0x40;
        // The writer makes 07.20 files with CRC-32 checksums. For a tag up to 07.10 the reader
        // expects byte sums in the packed blocks as well as in the header, so changing the tag
        // alone would make the file fail its checks.
        if (major * 100 + minor <= 710) {
            // The packed blocks of these tags carry byte sums.
            for (int at : {kDsgAtTextBlock, kDsgAtElements}) {
                int32_t o = intAt(b, at), n = intAt(b, at + 4);
                if (n > 0) {
                    // The block's checksum field counts as 0 in the sum, as in the header. A case
                    // without element data has length 0 there and is skipped.
                    mbytesPut32(&b[o + 12], 0);
                    mbytesPut32(&b[o + 12], dsgByteSum(&b[o], n));
                }
            }
        }
        setTag(b, c.tag);
        // Must come last among the changes to the header, since the checksum covers the tag too.
        reseal(b, major * 100 + minor > 710);
        std::string p = path("case.dud");
        writeAll(p, b);
        ASSERT_EQ(load(p), c.result) << c.name;
        // Dropped element data still counts as a full success: the reason stays kDsgReadOk, and a
        // caller can see the loss just by the missing lists.
        EXPECT_EQ(loadFailure, c.result == 1 ? kDsgReadOk : kDsgReadObjects) << c.name;
        if (c.result == 0) {
            // A load that fails on the objects gives back nothing at all, not even the record that
            // was already read.
            EXPECT_EQ(r, nullptr) << c.name;
            EXPECT_EQ(loadedElements, nullptr) << c.name;
            EXPECT_EQ(loadedStitches, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(r->elements, nullptr) << c.name;
        // For the cases without objects both lists are null and blockOf answers an empty vector,
        // which equals the expected empty block.
        EXPECT_EQ(blockOf(loadedElements, loadedStitches), c.lists) << c.name;
    }

    // The same read from memory, and the outputs a load needs.
    dsgSetElementBlob(d, static_cast<uint32_t>(good.size()), good.data());
    Bytes b = written(1, "memory.dud");
    DesignData* record = nullptr;
    Lists got(nullptr, nullptr);
    // The reason is optional and may be null, unlike the record and the two lists.
    ASSERT_EQ(dsgLoadDesignBytes(b.data(), b.size(), &record, &got.elements, &got.stitches, nullptr), 1);
    EXPECT_EQ(blockOf(got.elements, got.stitches), reparsed(good));
    dsgDestroy(&record);
    std::string p = path("memory.dud");
    // An invalid address that is never followed. The lists must come back as null even when the
    // load stops at a missing output, so that a caller who frees them afterwards does not free a
    // stale pointer.
    CDudList* stale = reinterpret_cast<CDudList*>(1);
    CDudList* elements = stale;
    CDudList* stitches = stale;
    EXPECT_EQ(dsgLoadDesignFile(p.c_str(), nullptr, &elements, &stitches, nullptr), 0);
    EXPECT_EQ(elements, nullptr);
    EXPECT_EQ(stitches, nullptr);
    EXPECT_EQ(dsgLoadDesignFile(p.c_str(), &record, nullptr, &stitches, nullptr), 0);
    EXPECT_EQ(dsgLoadDesignFile(p.c_str(), &record, &elements, nullptr, nullptr), 0);
    EXPECT_EQ(record, nullptr);
    // Set again because the calls above have cleared them. An empty path must clear the outputs
    // too.
    elements = stitches = stale;
    EXPECT_EQ(dsgLoadDesignFile("", &record, &elements, &stitches, nullptr), 0);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(elements, nullptr);
    EXPECT_EQ(stitches, nullptr);
}

} // namespace
