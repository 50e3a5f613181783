// Embroidery font libraries: opening by bare name, the header checks, glyph reading through the
// character table, the layout values of the current font and the glyphs' paths.
#include "lettering/fontlib.h"

#include "engine/records/node.h"
#include "engine/records/path.h"
#include "library/glyph.h"
#include "library/libfile.h"
#include "library/libitem.h"
#include "library/tests/testfonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The complete bytes of one library item, header and payload together, as they go into a library
// entry. An empty vector makes writeFont leave that slot empty.
typedef std::vector<uint8_t> Bytes;

// The folder the tests hand the module; the source is a plain function.
std::string testFolder;
// The buffer must hold kFontPathSize bytes. testFolder is read on every call, so a test's new
// folder takes effect without another registration.
int testFolderSource(char* buffer)
{
    std::snprintf(buffer, kFontPathSize, "%s", testFolder.c_str());
    return 0;
}

// Cell 1000 units high and wide, baseline at 0.2, cap line at 0.9, descender line at 0.
FontMetrics cellMetrics(float height = 1000, float base = 0.2f, float cap = 0.9f, float descender = 0)
{
    // The lines are fractions of the cell height: metricA is the baseline, metricB the cap line
    // and metricD the descender line. With the defaults the cap height is (0.9 - 0.2) * 1000 = 700
    // units, the number the layout tests divide by.
    FontMetrics metrics = {};
    metrics.width = 1000;
    metrics.height = height;
    metrics.metricA = base;
    metrics.metricB = cap;
    metrics.metricC = 0.5f;
    metrics.metricD = descender;
    return metrics;
}

// Takes over the item and frees it, so a caller can pass a freshly made one straight in. A null
// item gives an empty vector.
Bytes itemBytes(LibraryItem* item)
{
    Bytes bytes;
    if (item != nullptr) {
        const uint8_t* start = (const uint8_t*)item;
        bytes.assign(start, start + libItemSize(item));
        libItemFree(item);
    }
    return bytes;
}

// A font header item of the type with the table bits of the codes set.
Bytes headerItem(int type, const std::vector<int>& codes, const FontMetrics& metrics = cellMetrics())
{
    LibraryItem* item = fontHeaderMake(&metrics, type);
    for (int code : codes)
        fontHeaderMarkGlyph(item, code);
    return itemBytes(item);
}

// A glyph of one stroke whose outline is the rectangle x0..x1, y0..y1 (font units), and, when
// asked, a second outline and a guide pair.
Glyph* boxGlyph(int code, float x0, float x1, float y0 = 100, float y1 = 800, bool more = false)
{
    // The stroke goes into the glyph and the paths into the stroke, so callers free the glyph
    // alone.
    Glyph* glyph = glyphNew(2, (uint32_t)code);
    GlyphStroke* stroke = glyphStrokeNew(2);
    PointF box[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    glyphStrokeAddRail(stroke, nodeNewFromPointsF(box, 4, 1006, 0));
    // The extra rail has three points where the box has four, which lets a test tell the two apart
    // by their point counts. The guide is there to be left out of fontGlyphPaths' result.
    if (more) {
        PointF inner[] = {{x0 + 10, y0 + 10}, {x0 + 20, y0 + 10}, {x0 + 20, y0 + 20}};
        glyphStrokeAddRail(stroke, nodeNewFromPointsF(inner, 3, 1006, 0));
        PointF pair[] = {{x0, y0}, {x1, y1}};
        glyphStrokeAddGuide(stroke, nodeNewFromPointsF(pair, 2, kGuidePathType, 0));
    }
    glyphAddStroke(glyph, stroke);
    return glyph;
}

// The glyph's blob as a glyph item, its payload zero-padded to `payloadSize` bytes when that is
// larger, the layout word replaced when `layout` is not negative.
Bytes glyphItem(Glyph* glyph, size_t payloadSize = 0, long layout = -1)
{
    // The first call, without a buffer, only returns the size; the second fills the blob. The
    // glyph is used up here, so callers must not free it again.
    Bytes blob(glyphToBlob(glyph, nullptr));
    glyphToBlob(glyph, blob.data());
    glyphFree(glyph);
    if (payloadSize > blob.size())
        blob.resize(payloadSize);
    // The layout word is the first four bytes of the payload. Zero is a value a test can ask for,
    // so a negative number means that the blob's own word stays.
    if (layout >= 0) {
        uint32_t word = (uint32_t)layout;
        std::memcpy(blob.data(), &word, sizeof word);
    }
    return itemBytes(libItemNew(LIB_ITEM_GLYPH, (uint32_t)blob.size(), blob.data()));
}

// Gives each test a fresh temporary folder as the Font folder. The current font and the folder
// source outlive a single test, so TearDown resets both.
class FontLibTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array. The slash added below lets a file name be appended directly.
        char pattern[] = "/tmp/fontlib_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        testFolder = std::string(pattern) + "/";
        fontSetFolderSource(testFolderSource);
    }
    void TearDown() override
    {
        // The current font is closed before its file is deleted, and the files go before the
        // folder because rmdir removes only an empty one.
        fontCloseCurrent();
        fontSetFolderSource(nullptr);
        for (const std::string& file : files)
            std::remove(file.c_str());
        rmdir(testFolder.c_str());
    }

    // Writes <folder><name>.qfl: slot 1 holds the header entry, slot code + 1 each glyph entry,
    // the slots between them are empty.
    void writeFont(const std::string& name, const Bytes& header, const std::map<int, Bytes>& glyphs = {})
    {
        // A glyph's slot is its code plus one: 'A' (65) lies in slot 66, behind the header in slot
        // 1 and the empty slots 2 to 65. Code 0 would fall on slot 1, where the header takes
        // precedence. Writing the same name again replaces the font, which the case loops rely on.
        std::string path = testFolder + name + ".qfl";
        files.push_back(path);
        LibFile* lib = libCreate(path.c_str());
        ASSERT_NE(lib, nullptr);
        int last = glyphs.empty() ? 1 : glyphs.rbegin()->first + 1;
        for (int slot = 1; slot <= last; slot++) {
            auto glyph = glyphs.find(slot - 1);
            const Bytes* data = slot == 1 ? &header : glyph != glyphs.end() ? &glyph->second : nullptr;
            uint32_t size = data != nullptr ? (uint32_t)data->size() : 0;
            LibEntry* entry = libAddEntry(lib, size);
            ASSERT_NE(entry, nullptr);
            // Entries are numbered in the order they are added, so the empty ones must be added
            // too; skipping one would shift every later glyph to a wrong code.
            ASSERT_EQ(libEntrySlot(lib, entry), slot);
            if (size > 0)
                std::memcpy(libEntryData(lib, entry), data->data(), size);
        }
        libClose(lib);
    }

    // Writes an outline font "Letters" with a lower-case "h" 400 units wide and an upper-case "H"
    // 600 units wide, as asked.
    void writeLetters(bool lower, bool upper)
    {
        // Each letter is stored and also marked in the table, since fontGetGlyph does not return
        // an unmarked code below 128. The widths come from the x ranges: 500 - 100 = 400 and 700 -
        // 100 = 600.
        std::map<int, Bytes> glyphs;
        std::vector<int> codes;
        if (lower) {
            glyphs['h'] = glyphItem(boxGlyph('h', 100, 500));
            codes.push_back('h');
        }
        if (upper) {
            glyphs['H'] = glyphItem(boxGlyph('H', 100, 700));
            codes.push_back('H');
        }
        writeFont("Letters", headerItem(kFontOutlineType, codes), glyphs);
    }

    // The libraries to delete in TearDown. A path may be listed more than once when a test
    // rewrites a font; the later remove then finds nothing to do.
    std::vector<std::string> files;
};

TEST_F(FontLibTest, NameWithFolderAndExtensionOpensTheBareNameAndHandsItBack)
{
    writeFont("Block", headerItem(kFontOutlineType, {}));
    // The name must be a writable buffer because the bare name is written back into it. Both kinds
    // of slash count as separators, and the foreign extension is dropped in favour of .qfl.
    char name[kFontPathSize] = "C:\\somewhere/else\\Block.txt";
    int type = 0;
    LibFile* lib = fontOpenLibrary(name, 1, &type);
    ASSERT_NE(lib, nullptr);
    EXPECT_STREQ(name, "Block");
    EXPECT_EQ(type, kFontOutlineType);
    EXPECT_EQ(std::string(libGetPath(lib)), testFolder + "Block.qfl");
    libClose(lib);

    struct Case {
        const char* name;
        const char* why;
    } refused[] = {
        {"", "an empty name"},
        {"folder\\.qfl", "no file name"},
        {"Missing", "no such library"},
    };
    for (const Case& c : refused) {
        char buffer[kFontPathSize];
        std::snprintf(buffer, sizeof buffer, "%s", c.name);
        // Reset before each call, so that the -1 expected below can only have been written by the
        // refused open.
        type = 0;
        EXPECT_EQ(fontOpenLibrary(buffer, 1, &type), nullptr) << c.why;
        EXPECT_EQ(type, -1) << c.why;
    }
    EXPECT_EQ(fontOpenLibrary(nullptr, 1, &type), nullptr);

    // A bare name that cannot be a path with the folder and the extension is refused, not cut.
    std::string overlong(kFontPathSize - testFolder.size() - 4, 'x');
    // Folder, name and the four characters of the extension add up to exactly kFontPathSize, which
    // leaves no room for the terminating zero: the shortest name that must be refused.
    std::vector<char> buffer(overlong.begin(), overlong.end());
    buffer.push_back(0);
    EXPECT_EQ(fontOpenLibrary(buffer.data(), 1, nullptr), nullptr);
    std::string longer(2 * kFontPathSize, 'y');
    EXPECT_EQ(fontOpenLibrary(&longer[0], 1, nullptr), nullptr);

    // No Font folder: nothing opens.
    fontSetFolderSource(nullptr);
    // This name opened at the start of the test, so the refusal now comes from the absent folder
    // source alone.
    std::snprintf(name, sizeof name, "Block");
    EXPECT_EQ(fontOpenLibrary(name, 1, nullptr), nullptr);
}

TEST_F(FontLibTest, HeadersThatAreNoUsableFontDoNotOpen)
{
    // The variants below each start from this valid header and differ in one respect, so a refusal
    // points at a single check.
    Bytes good = headerItem(kFontOutlineType, {'A'});
    Bytes typeThree = good;
    typeThree[kLibItemHeaderSize + kFontHeaderAtKind] = 3;
    Bytes newerLayout = good;
    // The header size word opens the payload; only its lowest byte is changed.
    newerLayout[kLibItemHeaderSize] = 221;
    Bytes storedLonger = good;
    // Lengthening the vector adds zero bytes behind the item. This length and the 260 below lie on
    // either side of the limit for the stored header entry.
    storedLonger.resize(261);
    Bytes storedLongest = good;
    storedLongest.resize(260);
    Bytes shortPayload = itemBytes(libItemNew(LIB_ITEM_FONT_HEADER, 219, good.data() + kLibItemHeaderSize));
    Bytes glyphKind = good;
    glyphKind[12] = LIB_ITEM_GLYPH;
    Bytes badTag = good;
    badTag[0] = 'X';

    struct Case {
        const Bytes* header;
        bool opens;
        const char* why;
    } cases[] = {
        {&good, true, "a valid header"},
        {&storedLongest, true, "a stored length of 260"},
        {&typeThree, false, "type byte 3"},
        {&newerLayout, false, "header size word 221"},
        {&storedLonger, false, "a stored length of 261"},
        {&shortPayload, false, "a header payload of 219 bytes"},
        {&glyphKind, false, "an item of the glyph kind"},
        {&badTag, false, "no library item"},
    };
    for (const Case& c : cases) {
        writeFont("Font", *c.header);
        char name[kFontPathSize] = "Font";
        int type = 0;
        LibFile* lib = fontOpenLibrary(name, 1, &type);
        EXPECT_EQ(lib != nullptr, c.opens) << c.why;
        EXPECT_EQ(type, c.opens ? kFontOutlineType : -1) << c.why;
        // For the refused cases lib is null here, so libClose has to accept a null library.
        libClose(lib);
    }

    // The newer layout's header reads, but tells neither type nor table.
    writeFont("Font", newerLayout);
    // Opened with libOpen because fontOpenLibrary refuses this header and would give no library to
    // read from.
    LibFile* lib = libOpen((testFolder + "Font.qfl").c_str(), 1);
    ASSERT_NE(lib, nullptr);
    FontMetrics metrics;
    int type = 0, second = 0;
    unsigned char table[kFontHeaderFlagCount];
    // The fill value shows that the table is cleared: without it, a table left untouched could
    // pass for one without glyphs.
    std::memset(table, 0xAA, sizeof table);
    EXPECT_EQ(fontReadHeader(lib, &metrics, &type, &second, table), 1);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(table['A'], 0);
    EXPECT_FLOAT_EQ(metrics.height, 1000);
    EXPECT_EQ(fontGetType(lib, nullptr), -1);
    EXPECT_EQ(fontIsValid(lib), 0);
    // Nothing asked, nothing read.
    EXPECT_EQ(fontReadHeader(lib, nullptr, nullptr, nullptr, table), 0);
    libClose(lib);
    EXPECT_EQ(fontReadHeader(nullptr, &metrics, &type, &second, nullptr), 0);
}

TEST_F(FontLibTest, HeaderValuesComeInTheRecordsOrder)
{
    // The six metrics all differ, so two fields swapped while writing or reading the header would
    // show up below.
    writeFont("Font", headerItem(kFontStrokeType, {'A', 'b'}, cellMetrics(800, 0.25f, 0.75f, 0.05f)));
    char name[kFontPathSize] = "Font";
    LibFile* lib = fontOpenLibrary(name, 1, nullptr);
    ASSERT_NE(lib, nullptr);
    FontMetrics metrics;
    int type = 0, second = 0;
    unsigned char table[kFontHeaderFlagCount];
    ASSERT_EQ(fontReadHeader(lib, &metrics, &type, &second, table), 1);
    EXPECT_EQ(type, kFontStrokeType);
    // The second type value stays -1 even for a valid header, so it cannot serve as a sign of
    // failure.
    EXPECT_EQ(second, -1);
    EXPECT_FLOAT_EQ(metrics.width, 1000);
    EXPECT_FLOAT_EQ(metrics.height, 800);
    EXPECT_FLOAT_EQ(metrics.metricB, 0.75f);
    EXPECT_FLOAT_EQ(metrics.metricC, 0.5f);
    EXPECT_FLOAT_EQ(metrics.metricA, 0.25f);
    EXPECT_FLOAT_EQ(metrics.metricD, 0.05f);
    EXPECT_EQ(table['A'], 1);
    EXPECT_EQ(table['b'], 1);
    EXPECT_EQ(table['B'], 0);
    EXPECT_EQ(fontIsValid(lib), 1);
    libClose(lib);
}

// Below 128 a code needs both its table mark and a filled slot; above 127 the slot alone decides.
// The highest stored code is 200, so the library ends at slot 201 and code 201, which would need
// slot 202, lies past the end.
TEST_F(FontLibTest, TheTableGatesCodesBelow128)
{
    // "A" marked, "Z" stored but not marked, 200 stored (no table byte), 201 not stored.
    writeFont("Font", headerItem(kFontOutlineType, {'A', 'B'}),
              {{'A', glyphItem(boxGlyph('A', 0, 600))},
               {'Z', glyphItem(boxGlyph('Z', 0, 500))},
               {200, glyphItem(boxGlyph(200, 0, 400))}});
    EXPECT_EQ(fontGetGlyph('A'), nullptr) << "no current font";
    EXPECT_EQ(fontCurrentType(), -1);
    char name[kFontPathSize] = "Font";
    ASSERT_EQ(fontOpenCurrent(name, 1), 1);
    EXPECT_EQ(fontCurrentType(), kFontOutlineType);

    struct Case {
        int code;
        bool found;
        const char* why;
    } cases[] = {
        {'A', true, "marked and stored"},
        {'Z', false, "stored, not marked"},
        {'B', false, "marked, slot empty"},
        {200, true, "above 127: always looked up"},
        {201, false, "above 127, no slot"},
        {256, false, "not an 8-bit code"},
        {-1, false, "negative"},
    };
    for (const Case& c : cases) {
        Glyph* glyph = fontGetGlyph(c.code);
        EXPECT_EQ(glyph != nullptr, c.found) << c.why;
        if (glyph != nullptr) {
            EXPECT_EQ((int)glyph->code, c.code) << c.why;
        }
        // Runs for the missing glyphs too, so glyphFree must accept null.
        glyphFree(glyph);
    }

    // The library itself hands out what it stores, whatever the table says.
    LibFile* lib = fontOpenLibrary(name, 1, nullptr);
    // fontReadGlyph skips the table, so the unmarked 'Z' that fontGetGlyph refused above is
    // returned here.
    Glyph* unmarked = fontReadGlyph(lib, 'Z');
    EXPECT_NE(unmarked, nullptr);
    glyphFree(unmarked);
    libClose(lib);

    // A failed open leaves no font current.
    char missing[kFontPathSize] = "Missing";
    // 'A' was readable until this call: a failed open also drops the font that was current before.
    // Closing with nothing current still returns 1.
    EXPECT_EQ(fontOpenCurrent(missing, 1), 0);
    EXPECT_EQ(fontGetGlyph('A'), nullptr);
    EXPECT_EQ(fontCurrentType(), -1);
    EXPECT_EQ(fontCloseCurrent(), 1);
}

TEST_F(FontLibTest, GlyphPayloadsOutsideTheirBoundsReadAsMissing)
{
    // Three bytes cannot hold the four-byte layout word, so the payload must be rejected before
    // that word is read.
    Bytes tooSmall = itemBytes(libItemNew(LIB_ITEM_GLYPH, 3, "\x0a\x00\x00"));
    // No code is marked in the header because fontReadGlyph does not consult the table. The padded
    // 'a' sits exactly on the payload limit, and 'b' is one byte over it.
    writeFont("Font", headerItem(kFontOutlineType, {}),
              {{'a', glyphItem(boxGlyph('a', 0, 500), kFontGlyphPayloadMax)},
               {'b', glyphItem(boxGlyph('b', 0, 500), kFontGlyphPayloadMax + 1)},
               {'c', glyphItem(boxGlyph('c', 0, 500), 0, 11)},
               {'d', glyphItem(boxGlyph('d', 0, 500), 0, 5)},
               {'e', tooSmall},
               {'f', headerItem(kFontOutlineType, {})}});
    struct Case {
        int code;
        bool found;
        const char* why;
    } cases[] = {
        {'a', true, "a payload of 10240 bytes"},   {'b', false, "a payload of 10241 bytes"},
        {'c', true, "layout word 11 reads as 10"}, {'d', false, "layout word 5"},
        {'e', false, "a payload of 3 bytes"},      {'f', false, "an item of the header kind"},
    };
    char name[kFontPathSize] = "Font";
    LibFile* lib = fontOpenLibrary(name, 1, nullptr);
    ASSERT_NE(lib, nullptr);
    for (const Case& c : cases) {
        Glyph* glyph = fontReadGlyph(lib, c.code);
        EXPECT_EQ(glyph != nullptr, c.found) << c.why;
        if (glyph != nullptr) {
            // The zero padding behind the blob of 'a' must not be read as further strokes.
            EXPECT_EQ(glyphStrokeCount(glyph), 1) << c.why;
        }
        glyphFree(glyph);
    }
    libClose(lib);
    EXPECT_EQ(fontReadGlyph(nullptr, 'a'), nullptr);
}

TEST_F(FontLibTest, LayoutValuesOfTheCurrentFont)
{
    writeLetters(true, true);
    char name[kFontPathSize] = "Letters";
    ASSERT_EQ(fontOpenCurrent(name, 1), 1);

    // A strokes request on an outline font: 0, the defaults stay.
    float x = 0, y = 0, line = 0, shift = 123, blank = 0;
    // On refusal the scales are 1, the line height is the letter height, and the blank is width
    // factor times letter height: 0.5 * 12 = 6. The shift is not written, which its odd start
    // value of 123 proves.
    EXPECT_EQ(fontProbeMetrics(1, 0.5f, 12, &x, &y, &line, &shift, &blank), 0);
    EXPECT_FLOAT_EQ(x, 1);
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_FLOAT_EQ(line, 12);
    EXPECT_FLOAT_EQ(shift, 123);
    EXPECT_FLOAT_EQ(blank, 6);

    // Cap height 700 units becomes the letter height; the baseline 200 units up from the bottom
    // of the 1000-unit cell.
    ASSERT_EQ(fontProbeMetrics(0, 0.5f, 12, &x, &y, &line, &shift, &blank), 1);
    float s = 12.0f / 700;
    // The letter height of 12 is spread over 700 units of cap height, so y is about 0.01714, and
    // the width factor of 0.5 halves x to about 0.00857. The line height spans the 900 units from
    // descender to cap line, about 15.43. The shift remains in font units: baseline 200 less cell
    // height 1000 is -800. The blank is half the 400-unit "h" at the x scale, about 1.71.
    EXPECT_FLOAT_EQ(y, s);
    EXPECT_FLOAT_EQ(x, s * 0.5f);
    EXPECT_FLOAT_EQ(line, 900 * s);
    EXPECT_FLOAT_EQ(shift, -800);
    EXPECT_FLOAT_EQ(blank, x * 400 / 2);
    // Each output is optional; the return value alone tells whether the font fits.
    EXPECT_EQ(fontProbeMetrics(0, 1, 12, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    fontCloseCurrent();
    EXPECT_EQ(fontProbeMetrics(0, 1, 12, &x, nullptr, nullptr, nullptr, nullptr), 0) << "no current font";
}

TEST_F(FontLibTest, EachTestFontFitsItsOwnKindOfLettering)
{
    ASSERT_EQ(testFontWriteFolder(testFolder.c_str()), 0);
    // These two libraries are not written by writeFont, so they are listed by hand; otherwise the
    // folder would not be empty when TearDown removes it.
    files.push_back(testFolder + "Outline.qfl");
    files.push_back(testFolder + "Stroke.qfl");
    float s = 10.0f / 700;
    struct Case {
        const char* font;
        int type;
        float blank; // from "h", 300 units wide in both
    } cases[] = {
        {"Outline", kFontOutlineType, s * 300 / 2},
        {"Stroke", kFontStrokeType, s * 300 / 2},
    };
    for (const Case& c : cases) {
        char name[kFontPathSize];
        std::snprintf(name, sizeof name, "%s", c.font);
        ASSERT_EQ(fontOpenCurrent(name, 1), 1) << c.font;
        EXPECT_EQ(fontCurrentType(), c.type) << c.font;
        float blank = 0, shift = 0;
        bool strokes = c.type == kFontStrokeType;
        // First the wrong kind of lettering is asked for: the call is refused and the blank falls
        // back to 1 * 10 = 10. The matching request then overwrites it with 300 units * 10/700 /
        // 2, about 2.14.
        EXPECT_EQ(fontProbeMetrics(!strokes, 1, 10, nullptr, nullptr, nullptr, nullptr, &blank), 0) << c.font;
        EXPECT_FLOAT_EQ(blank, 10) << c.font;
        EXPECT_EQ(fontProbeMetrics(strokes, 1, 10, nullptr, nullptr, nullptr, &shift, &blank), 1) << c.font;
        EXPECT_FLOAT_EQ(blank, c.blank) << c.font;
        EXPECT_FLOAT_EQ(shift, -800) << c.font;
        Glyph* h = fontGetGlyph('h');
        ASSERT_NE(h, nullptr) << c.font;
        EXPECT_EQ(glyphStrokeCount(h), 2) << c.font;
        glyphFree(h);
        fontCloseCurrent();
    }
}

// With a cap height of 700 units set to 10, "h" gives about 2.86. "H" alone gives about 3.86,
// because capitals are reduced by 0.9 first. With neither letter the blank is 5, half the height,
// unlike the 10 that a refused request returns.
TEST_F(FontLibTest, BlankWidthFromLowerCaseElseUpperCaseElseHalfTheHeight)
{
    float s = 10.0f / 700;
    struct Case {
        bool lower, upper;
        float blank;
        const char* why;
    } cases[] = {
        {true, true, s * 400 / 2, "lower case first"},
        {false, true, 0.9f * s * 600 / 2, "upper case only"},
        {false, false, 5, "neither"},
    };
    for (const Case& c : cases) {
        writeLetters(c.lower, c.upper);
        char name[kFontPathSize] = "Letters";
        ASSERT_EQ(fontOpenCurrent(name, 1), 1) << c.why;
        float blank = 0;
        EXPECT_EQ(fontProbeMetrics(0, 1, 10, nullptr, nullptr, nullptr, nullptr, &blank), 1) << c.why;
        EXPECT_FLOAT_EQ(blank, c.blank) << c.why;
        // The next round rewrites Letters.qfl, so the font is closed first.
        fontCloseCurrent();
    }
}

// The limits apply to magnitudes: a cell of -1000 gives a cap height of -700 and is still
// accepted. In the last case the lines differ by about 0.0000004 of 1000 units, some 0.0004, which
// is below the limit although the cell itself is fine.
TEST_F(FontLibTest, HeaderValuesThatGiveNoLayoutAreRefused)
{
    float inf = INFINITY, nan = NAN;
    struct Case {
        FontMetrics metrics;
        bool fits;
        const char* why;
    } cases[] = {
        {cellMetrics(0.0005f, 0, 1), true, "the smallest cell and cap height"},
        {cellMetrics(1e6f, 0.2f, 0.9f), true, "the largest cell"},
        {cellMetrics(-1000, 0.2f, 0.9f), true, "a negative cell"},
        {cellMetrics(0.0004f, 0.2f, 0.9f), false, "a cell under 0.0005"},
        {cellMetrics(2e6f, 0.2f, 0.9f), false, "a cell above 1e6"},
        {cellMetrics(nan, 0.2f, 0.9f), false, "a cell that is no number"},
        {cellMetrics(1000, inf, 0.9f), false, "an infinite baseline"},
        {cellMetrics(1000, 0.2f, nan), false, "a cap line that is no number"},
        {cellMetrics(1000, 0.2f, 0.9f, inf), false, "an infinite descender line"},
        {cellMetrics(1000, 0.5f, 0.5f), false, "no cap height"},
        {cellMetrics(1000, 0.5f, 0.5000004f), false, "a cap height under 0.0005"},
    };
    for (const Case& c : cases) {
        writeFont("Font", headerItem(kFontOutlineType, {}, c.metrics));
        char name[kFontPathSize] = "Font";
        // Opening succeeds for every case, since the header checks do not look at the metrics;
        // only the layout request refuses them.
        ASSERT_EQ(fontOpenCurrent(name, 1), 1) << c.why;
        float x = 0, y = 0, line = 0, blank = 0;
        EXPECT_EQ(fontProbeMetrics(0, 1, 10, &x, &y, &line, nullptr, &blank), c.fits ? 1 : 0) << c.why;
        // Checked for accepted and refused headers alike, so that no infinity or NaN from a header
        // reaches the callers' layout.
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(line) && std::isfinite(blank))
            << c.why;
        if (!c.fits) {
            EXPECT_FLOAT_EQ(x, 1) << c.why;
            EXPECT_FLOAT_EQ(line, 10) << c.why;
        }
        fontCloseCurrent();
    }
}

TEST_F(FontLibTest, SettingACharacterFlagNeverWrites)
{
    Bytes header = headerItem(kFontOutlineType, {'A'});
    writeFont("Font", header);
    LibFile* lib = libOpen((testFolder + "Font.qfl").c_str(), 0);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(fontSetCharFlag(lib, 'Z', 1), 0);
    EXPECT_EQ(fontSetCharFlag(lib, 'A', 0), 0);
    EXPECT_EQ(fontSetCharFlag(lib, 200, 1), 0);
    EXPECT_EQ(fontSetCharFlag(nullptr, 'A', 1), 0);
    // The calls covered setting a new mark, clearing an existing one and a code without a table
    // byte; the header entry must still match the original byte for byte.
    EXPECT_EQ(std::memcmp(libEntryData(lib, libEntryAt(lib, 1)), header.data(), header.size()), 0);
    libClose(lib);

    // Four characters and the terminating zero fill the array exactly, so a size of 4 is one too
    // small and is refused rather than cut.
    char extension[5];
    EXPECT_EQ(fontGetExtension(extension, sizeof extension), 0);
    EXPECT_STREQ(extension, ".qfl");
    EXPECT_EQ(fontGetExtension(extension, 4), -1);
    EXPECT_EQ(fontGetExtension(nullptr, 5), -1);
}

TEST(FontGlyphPaths, CopiesTheRailsOfEveryStrokeWithoutTheGuides)
{
    Glyph* glyph = boxGlyph('A', 0, 600, 100, 800, true);
    GlyphStroke* second = glyphStrokeNew(2);
    PointF bar[] = {{100, 500}, {500, 500}, {500, 550}, {100, 550}};
    glyphStrokeAddRail(second, nodeNewFromPointsF(bar, 4, 1006, 0));
    glyphAddStroke(glyph, second);

    // Starts at -1 so that the count seen below must have been written by the call.
    int count = -1;
    Path** paths = fontGlyphPaths(glyph, &count);
    ASSERT_NE(paths, nullptr);
    ASSERT_EQ(count, 3);
    int points[] = {4, 3, 4};
    for (int i = 0; i < count; i++) {
        EXPECT_EQ(paths[i]->count, points[i]);
        EXPECT_EQ(paths[i]->type, 1006);
        // Maps the flat index back to stroke and rail: 0 and 1 are the two rails of the first
        // stroke, 2 is the first rail of the second. This holds only while the first stroke has
        // exactly two rails.
        Path* original = glyphStrokePointAt(glyphStrokeAt(glyph, i / 2), i % 2)->path;
        EXPECT_NE(paths[i], original) << "a copy";
    }
    EXPECT_FLOAT_EQ(paths[2]->points[0].y, 500);
    // The caller owns the result: each copied path is released with pathFree, then the array
    // itself with std::free. The glyph keeps its own paths and is freed separately.
    for (int i = 0; i < count; i++)
        pathFree(paths[i]);
    std::free(paths);
    glyphFree(glyph);

    Glyph* empty = glyphNew(2, 'x');
    // Without any stroke there is no array at all, so nothing is left to free, and the count is
    // set to 0 rather than keeping the 3 from before.
    EXPECT_EQ(fontGlyphPaths(empty, &count), nullptr);
    EXPECT_EQ(count, 0);
    glyphFree(empty);
    EXPECT_EQ(fontGlyphPaths(nullptr, &count), nullptr);
}
} // namespace
