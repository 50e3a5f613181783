/*
 * Builds small font files in memory and checks what the importer makes of them. makeFont writes
 * the header, FontFile::glyph enters the record's offset in the table and starts the record, and
 * strokeHead, points and add append the rest, so the calls must follow the order of the fields in
 * the file. Asking for code 0 gives an item with the font's metrics, while a character code gives
 * a glyph, either directly or as a blob inside a library item. The later tests cut or damage a
 * good file, and then read one from disk.
 */
#include "library/fontimport.h"

#include "engine/records/path.h"
#include "library/glyph.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

// A font file built field by field.
struct FontFile {
    // Starts as zeros, so a table entry that no glyph call has filled stays 0, which means there
    // is no record.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kFontFileHeader);

    // Grows the file when the value ends past it. The value is copied as bytes because fields such
    // as the double at 561 are not aligned.
    template <typename T> void put(size_t at, T v)
    {
        if (bytes.size() < at + sizeof v)
            bytes.resize(at + sizeof v);
        std::memcpy(bytes.data() + at, &v, sizeof v);
    }
    template <typename T> void add(T v) { put(bytes.size(), v); }
    void points(std::initializer_list<float> xy)
    {
        add<int16_t>(static_cast<int16_t>(xy.size() / 2));
        for (float v : xy)
            add(v);
    }
    // Starts the glyph record of `code` here.
    void glyph(int code, int16_t strokes, double g)
    {
        // The table holds one 32-bit offset for each value of the code's low seven bits: 65 goes
        // to 41 + 260 = 301, and code 193 shares that entry.
        put<uint32_t>(41 + 4 * static_cast<size_t>(code & 0x7F), static_cast<uint32_t>(bytes.size()));
        add(strokes);
        add(g);
        add(0.0);
    }
    void strokeHead(uint16_t type, float x0, float y0, float x1, float y1)
    {
        add(type);
        add(x0);
        add(y0);
        add(x1);
        add(y1);
    }
};

// Header: tag, cell width 30, H 100, A 80 (so dy = -20 - G), B 0.25 x H, C, D.
FontFile makeFont(const char* tag)
{
    FontFile f;
    std::memcpy(f.bytes.data(), tag, 2);
    f.bytes[2] = 7;
    // Each byte holds its own index, which lets a test see where it lands in the item.
    for (int i = 3; i < 37; ++i)
        f.bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    f.put<int16_t>(37, 30);
    f.put<double>(561, 100);
    f.put<double>(569, 80);
    f.put<double>(577, 25);
    f.put<double>(585, 50);
    f.put<double>(593, 10);
    return f;
}

// Layout 1 glyph for 'A' (65): two type-20 strokes; G = 0, so y' = -(y - 20).
FontFile layout1Font(uint16_t type = 20)
{
    FontFile f = makeFont("FR");
    f.glyph(65, 2, 0.0);
    // Each stroke takes 62 bytes: 18 for the head, 2 + 16 for the first point list and 2 + 24 for
    // the second.
    for (int s = 0; s < 2; ++s) {
        f.strokeHead(type, 0, 0, 10, 10);
        f.points({0, 0, 0, 50});
        f.points({10, 0, 10, 50, 12, 60});
    }
    return f;
}

double payloadDouble(const LibraryItem* item, size_t at)
{
    double v;
    std::memcpy(&v, libItemPayload(item) + at, sizeof v);
    return v;
}

// Null when the file gives no glyph for the code; otherwise the caller has to free the result.
Glyph* glyphOf(const FontFile& f, int code)
{
    return fontGlyphFromBytes(f.bytes.data(), f.bytes.size(), code);
}

} // namespace

TEST(FontImport, HeaderItemFromTheFileHeader)
{
    struct Case {
        const char* tag;
        int kind;
    };
    // FR gives kind 1, and XY shows that a tag other than FF also gives 2.
    for (const Case& c : {Case{"FR", 1}, Case{"FF", 2}, Case{"XY", 2}}) {
        FontFile f = makeFont(c.tag);
        LibraryItem* item = fontImportBytes(f.bytes.data(), f.bytes.size(), 0);
        ASSERT_NE(item, nullptr) << c.tag;
        EXPECT_EQ(libItemKind(item), LIB_ITEM_FONT_HEADER);
        FontMetrics m;
        EXPECT_EQ(fontHeaderRead(item, libItemSize(item), &m), c.kind) << c.tag;
        const uint8_t* p = libItemPayload(item);
        // File bytes land 6 places further on in the payload: the tag at 6, byte 2 at p[8] and
        // byte 36 at p[42].
        EXPECT_EQ(std::memcmp(p + 6, c.tag, 2), 0);
        EXPECT_EQ(p[8], 7);
        EXPECT_EQ(p[9], 3);
        EXPECT_EQ(p[42], 36);
        EXPECT_DOUBLE_EQ(payloadDouble(item, kFontHeaderAtWidth), 30);
        EXPECT_DOUBLE_EQ(payloadDouble(item, kFontHeaderAtHeight), 100);
        // The metrics come out as fractions of the cell height: 80 / 100 = 0.8, 25 / 100 = 0.25
        // and 10 / 100 = 0.1.
        EXPECT_DOUBLE_EQ(payloadDouble(item, kFontHeaderAtMetricA), 0.8);
        EXPECT_DOUBLE_EQ(payloadDouble(item, kFontHeaderAtMetricB), 0.25);
        EXPECT_DOUBLE_EQ(payloadDouble(item, kFontHeaderAtMetricD), 0.1);
        EXPECT_EQ(p[kFontHeaderAtFlags], 1);
        EXPECT_EQ(p[kFontHeaderAtFlags + 127], 1);
        libItemFree(item);
    }
    // A short header, and cell heights that are not finite or not above 0, give nothing.
    FontFile f = makeFont("FR");
    EXPECT_EQ(fontImportBytes(f.bytes.data(), kFontFileHeader - 1, 0), nullptr);
    for (double h : {0.0, -5.0, std::nan(""), HUGE_VAL}) {
        f.put<double>(561, h);
        EXPECT_EQ(fontImportBytes(f.bytes.data(), f.bytes.size(), 0), nullptr) << h;
        // A glyph depends on the height as well, through the shift A - H - G, so the same heights
        // must refuse it.
        FontFile g = layout1Font();
        g.put<double>(561, h);
        EXPECT_EQ(glyphOf(g, 65), nullptr) << h;
    }
}

TEST(FontImport, Layout1GlyphShiftedAndMirrored)
{
    for (uint16_t type : {uint16_t{20}, uint16_t{120}}) {
        FontFile f = layout1Font(type);
        // Code 193 finds the record through 193 & 0x7F = 65, but the glyph keeps the full code.
        for (int code : {65, 193}) {
            Glyph* g = glyphOf(f, code);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->code, static_cast<uint32_t>(code));
            EXPECT_EQ(g->type, 1u);
            ASSERT_EQ(glyphStrokeCount(g), 2);
            GlyphStroke* s = glyphStrokeAt(g, 0);
            EXPECT_EQ(s->type, type);
            ASSERT_EQ(glyphStrokePointCount(s), 2);
            const Path* rail = glyphStrokePointAt(s, 1)->path;
            EXPECT_EQ(rail->type, type == 20 ? 1005 : 1006);
            ASSERT_EQ(rail->count, 3);
            // y 50 shifted by A - H - G = -20 to 30, mirrored to -30.
            EXPECT_FLOAT_EQ(rail->points[1].y, -30);
            EXPECT_FLOAT_EQ(rail->points[2].x, 12);
            glyphFree(g);
        }
    }
}

TEST(FontImport, Layout2CountsAndSpace)
{
    FontFile f = makeFont("FF");
    f.glyph(32, 1, 0.0); // the space has a record, and still no glyph
    f.glyph(66, 2, 5.0);
    f.strokeHead(7, 0, 0, 1, 1);
    f.add<int16_t>(0); // m = 0
    for (int i = 0; i < 5; ++i)
        f.add<int16_t>(0);
    f.strokeHead(7, 0, 0, 1, 1);
    // The count of 2 says how many point lists follow the five further fields; the stroke before
    // it has 0 and so no lists.
    f.add<int16_t>(2);
    for (int i = 0; i < 5; ++i)
        f.add<int16_t>(0);
    f.points({1, 2, 3, 4});
    f.points({5, 6});
    EXPECT_EQ(glyphOf(f, 32), nullptr);
    EXPECT_EQ(fontImportBytes(f.bytes.data(), f.bytes.size(), 32), nullptr);
    EXPECT_EQ(glyphOf(f, 67), nullptr); // no record
    Glyph* g = glyphOf(f, 66);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->type, 2u);
    ASSERT_EQ(glyphStrokeCount(g), 2);
    EXPECT_EQ(glyphStrokePointCount(glyphStrokeAt(g, 0)), 0);
    ASSERT_EQ(glyphStrokePointCount(glyphStrokeAt(g, 1)), 2);
    const Path* p = glyphStrokePointAt(glyphStrokeAt(g, 1), 0)->path;
    EXPECT_EQ(p->type, 1006);
    // y 2 + (80 - 100 - 5) = -23, mirrored to 23.
    EXPECT_FLOAT_EQ(p->points[0].y, 23);
    glyphFree(g);

    // Code 160 reads the record of index 32.
    FontFile s = makeFont("FF");
    s.glyph(32, 1, 0.0);
    s.strokeHead(7, 0, 0, 1, 1);
    s.add<int16_t>(1);
    for (int i = 0; i < 5; ++i)
        s.add<int16_t>(0);
    s.points({1, 1, 2, 2});
    // The refusal of the space goes by the full code, so 160 gets a glyph from the table entry
    // where 32 gets none.
    Glyph* g160 = glyphOf(s, 160);
    ASSERT_NE(g160, nullptr);
    EXPECT_EQ(glyphStrokeCount(g160), 1);
    glyphFree(g160);

    // The item carries the glyph blob.
    LibraryItem* item = fontImportBytes(f.bytes.data(), f.bytes.size(), 66);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(libItemKind(item), LIB_ITEM_GLYPH);
    Glyph* back = glyphFromBlob(libItemPayload(item), libItemPayloadSize(item), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->code, 66u);
    EXPECT_EQ(glyphStrokeCount(back), 2);
    glyphFree(back);
    libItemFree(item);
}

TEST(FontImport, TruncatedAndCraftedFilesEndTheGlyph)
{
    const FontFile whole = layout1Font();
    Glyph* full = glyphOf(whole, 65);
    ASSERT_EQ(glyphStrokeCount(full), 2);
    glyphFree(full);
    // The record is the last 142 bytes of the file: its own 18-byte header (the stroke count and
    // two doubles) and two strokes of 62 bytes.
    const size_t record = whole.bytes.size() - 18 - 2 * (18 + 2 + 16 + 2 + 24);
    // Every cut: no glyph before the record's header is whole, then fewer strokes, never more.
    for (size_t cut = kFontFileHeader; cut < whole.bytes.size(); ++cut) {
        Glyph* g = fontGlyphFromBytes(whole.bytes.data(), cut, 65);
        if (cut < record + 18) {
            EXPECT_EQ(g, nullptr) << cut;
            continue;
        }
        ASSERT_NE(g, nullptr) << cut;
        EXPECT_LT(glyphStrokeCount(g), 2) << cut;
        glyphFree(g);
    }

    struct Case {
        const char* what;
        void (*craft)(FontFile&, size_t record);
        int strokes; // -1: no glyph
    };
    // Offsets count from the record's start r. The first stroke is at r + 18, so r + 20 is its
    // first end coordinate and r + 36 its first point count; the second stroke is at r + 18 + 62,
    // and its first point 18 + 2 further on. A bad stroke ends the reading instead of being
    // skipped: an infinite end point in the first gives 0 strokes although the second is good, and
    // a NaN in the second leaves 1. An infinite G spoils the y of the first stroke already, so the
    // glyph comes back without strokes.
    const Case cases[] = {
        {"offset past the end", [](FontFile& f, size_t) { f.put<uint32_t>(41 + 4 * 65, 0xFFFFFFF0u); }, -1},
        {"negative stroke count", [](FontFile& f, size_t r) { f.put<int16_t>(r, -3); }, 0},
        {"huge stroke count", [](FontFile& f, size_t r) { f.put<int16_t>(r, 32767); }, 2},
        {"negative point count", [](FontFile& f, size_t r) { f.put<int16_t>(r + 18 + 18, -1); },
         1}, // read out of step after it
        {"point count past the end", [](FontFile& f, size_t r) { f.put<int16_t>(r + 18 + 18, 30000); }, 0},
        {"NaN point in the second stroke",
         [](FontFile& f, size_t r) { f.put<float>(r + 18 + 62 + 18 + 2, std::nanf("")); }, 1},
        {"infinite end point", [](FontFile& f, size_t r) { f.put<float>(r + 18 + 2, INFINITY); }, 0},
        {"infinite glyph offset", [](FontFile& f, size_t r) { f.put<double>(r + 2, INFINITY); }, 0},
    };
    for (const Case& c : cases) {
        FontFile f = whole;
        c.craft(f, record);
        Glyph* g = glyphOf(f, 65);
        if (c.strokes < 0) {
            EXPECT_EQ(g, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(g, nullptr) << c.what;
        EXPECT_EQ(glyphStrokeCount(g), c.strokes) << c.what;
        glyphFree(g);
    }
}

class FontImportFile : public ScratchFolderTest
{
};

TEST_F(FontImportFile, ImportsFromAPathAndAnOpenFile)
{
    const FontFile f = layout1Font();
    const std::string host = dir + "/font.fnt";
    FILE* out = std::fopen(host.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(f.bytes.data(), 1, f.bytes.size(), out);
    std::fclose(out);

    // The importer takes the name that at() gives, while stdio uses the path under dir; both lead
    // to the same file.
    LibraryItem* header = fontImport(at("font.fnt").c_str(), 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(fontHeaderRead(header, libItemSize(header), nullptr), 1);
    libItemFree(header);
    EXPECT_EQ(fontImport(at("missing.fnt").c_str(), 0), nullptr);

    FILE* in = std::fopen(host.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    // fontReadGlyph works on a file that the caller has opened and still has to close.
    Glyph* g = fontReadGlyph(in, 65);
    std::fclose(in);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(glyphStrokeCount(g), 2);
    glyphFree(g);
}
