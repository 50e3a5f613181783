/*
 * Writes both test fonts into a scratch folder, opens them again through the library and compares
 * the header and the defined glyphs with the definitions they were written from. Expected stroke
 * counts, guide counts and boxes are computed from those same definition lists, so a changed glyph
 * needs no second edit here. readGlyph takes the path from slot to item to glyph, and its caller
 * frees the result.
 */
#include "library/tests/testfonts.h"

#include "engine/records/path.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The glyph of slot code + 1 read the way the lettering reads it.
Glyph* readGlyph(LibFile* lib, int code)
{
    LibEntry* e = libEntryAt(lib, code + 1);
    // A slot written without an item has data length 0 and gives null, which the check of 'Q'
    // below relies on.
    if (!e || !e->dataLength)
        return nullptr;
    LibraryItem* item = libItemDup(libEntryData(lib, e), e->dataLength);
    Glyph* g =
        libItemKind(item) == LIB_ITEM_GLYPH
            ? glyphFromBlob(libItemPayload(item), libItemPayloadSize(item), static_cast<uint32_t>(code))
            : nullptr;
    libItemFree(item);
    return g;
}

using TestFontsTest = ScratchFolderTest;

// The fonts read back as their header comment describes them.
TEST_F(TestFontsTest, FontsReadBackAsDescribed)
{
    ASSERT_EQ(testFontWriteFolder(dir.c_str()), 0);
    struct Font {
        const char* file;
        int type;
        std::vector<TestFontGlyph> glyphs;
    };
    const Font fonts[] = {{"/Outline.qfl", 2, testFontOutlineGlyphs()},
                          {"/Stroke.qfl", 1, testFontStrokeGlyphs()}};
    for (const Font& f : fonts) {
        LibFile* lib = libOpen((dir + f.file).c_str(), 1);
        ASSERT_TRUE(lib) << f.file;
        LibEntry* head = libEntryAt(lib, 1);
        FontMetrics m;
        ASSERT_EQ(fontHeaderRead(libEntryData(lib, head), head->dataLength, &m), f.type);
        EXPECT_LE(+head->dataLength, 260u);
        EXPECT_EQ(m.height, 1000.0f);
        EXPECT_EQ(m.metricA, 0.2f);
        LibraryItem* header = libItemDup(libEntryData(lib, head), head->dataLength);
        for (const TestFontGlyph& def : f.glyphs) {
            // The table bit is bit 0 of payload byte 91 + code, so 'A' (65) is at byte 156. Code
            // 200 has no such byte to check.
            if (def.code < 128) {
                EXPECT_EQ(libItemPayload(header)[91 + def.code] & 1, def.inTable ? 1 : 0) << def.code;
            }
            Glyph* g = readGlyph(lib, def.code);
            ASSERT_TRUE(g) << def.code;
            EXPECT_EQ(glyphStrokeCount(g), static_cast<int>(def.strokes.size())) << def.code;
            // The limits start inverted, so the first point replaces all four.
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const TestFontStroke& s : def.strokes)
                for (const TestFontNode& n : s.rails)
                    for (const PointF& p : n.points) {
                        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                    }
            float box[4];
            glyphGetBounds(g, &box[0], &box[1], &box[2], &box[3]);
            EXPECT_EQ(box[0], x0) << def.code;
            EXPECT_EQ(box[1], y0) << def.code;
            EXPECT_EQ(box[2], x1) << def.code;
            EXPECT_EQ(box[3], y1) << def.code;
            for (int i = 0; i < glyphStrokeCount(g); ++i)
                EXPECT_EQ(glyphStrokeGuideCount(glyphStrokeAt(g, i)),
                          static_cast<int>(def.strokes[i].guides.size()));
            glyphFree(g);
        }
        // 'Q' is in neither font but lies below both highest codes (200 and 'h'), so its slot
        // exists.
        EXPECT_EQ(readGlyph(lib, 'Q'), nullptr) << "an empty entry";
        libItemFree(header);
        libClose(lib);
    }
}

} // namespace
