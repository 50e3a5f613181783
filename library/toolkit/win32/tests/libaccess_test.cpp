// Library access with real managers: the engine's pattern copy, the font state, glyphs made from
// designs, and the font header and glyphs read back.
#include "library/toolkit/win32/libaccess.h"

#include "engine/prepare/elemprep.h"
#include "engine/records/block.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "library/glyph.h"
#include "library/libitem.h"
#include "library/toolkit/win32/tests/libmgr_fixture.h"

#include <cmath>

using namespace libmgrtest;

namespace
{

class LibraryAccessWithManagers : public LibraryManagers
{
protected:
    void TearDown() override
    {
        if (design)
            designFree(design);
        LibraryManagers::TearDown();
    }
    // A font manager registered with a library holding the imported font file.
    LibMgr* fontManager()
    {
        LibMgr* font = manager("libmgr_font");
        EXPECT_NE(open(font, "Fonts"), nullptr);
        libSetManagers(nullptr, nullptr, nullptr, font, nullptr);
        return font;
    }
    // An object of the type whose one outline runs through the points, in the state.
    EngObject* addObject(int type, std::vector<PointF> points, int16_t state)
    {
        if (!design)
            design = designCreate();
        EngObject* object = objNew();
        object->primary = partNew();
        object->primary->type = type;
        PathNode* node = nodeNewFromPointsF(points.data(), int(points.size()), 1005, 3);
        PathPoint in{}, out{};
        objSetOutlinesAndMarkers(object, node, nullptr, nullptr, nullptr, &in, &out);
        object->state = state;
        designAddItems(design, nullptr, object);
        return object;
    }
    DesignRecord* design = nullptr;
};

TEST_F(LibraryAccessWithManagers, ThePatternManagersSelectedEntryIsCopiedIntoTheObject)
{
    LibMgr* m = manager("libmgr_pattern");
    ASSERT_NE(open(m, "Pats"), nullptr);
    drop(libMgrWindow(m), {"rows.PTN"});
    select(m, "rows");
    EngObject* object = objNew();
    EXPECT_EQ(libApplyPattern(object), 0); // not registered yet
    libSetManagers(m, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(libApplyPattern(object), 1);
    EXPECT_TRUE(libBlockIsValid(LIB_BLOCK_PATTERNS, &object->block));
    EXPECT_EQ(libApplyMotif(object), 0);
    char name[257] = "";
    LibBlock* block = libCurrentPatternBlock(name);
    EXPECT_NE(block, nullptr);
    EXPECT_STREQ(name, "rows");
    libBlockFree(block);
    objFree(object);
}

TEST_F(LibraryAccessWithManagers, TheFontStateFollowsTheHeaderAndTheSelectedSlot)
{
    EXPECT_EQ(libFontState(), 0); // no font manager
    LibMgr* font = fontManager();
    // A new font library: no readable header.
    EXPECT_EQ(libFontState(), 1);
    EXPECT_EQ(libFontCurrentMetrics(nullptr), nullptr);
    // A header without flagged characters.
    FontMetrics metrics{};
    metrics.width = 30;
    metrics.height = 100;
    ASSERT_EQ(libFontSetMetrics(&metrics, 1), 1);
    EXPECT_EQ(libFontState(), 1);
    int kind = 0;
    ASSERT_NE(libFontCurrentMetrics(&kind), nullptr);
    EXPECT_EQ(kind, 1);
    // The imported font flags its characters: the selected slot with data, then an empty one.
    drop(libMgrWindow(font), {"font.fnt"});
    select(font, "[065]  A");
    EXPECT_EQ(libFontState(), 7);
    select(font, "[066]  B");
    EXPECT_EQ(libFontState(), 3);
    Glyph* glyph = libFontGlyph(nullptr, 65);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->code, 65u);
    glyphFree(glyph);
    EXPECT_EQ(libFontGlyph(nullptr, 66), nullptr);
    // Another library of the folder, opened for the call.
    EXPECT_NE(libFontHeaderOf("Fonts", &kind), nullptr);
    EXPECT_EQ(libFontHeaderOf("Missing", &kind), nullptr);
    EXPECT_EQ(kind, 0);
}

TEST_F(LibraryAccessWithManagers, ADesignSpanningTheBoxMapsOntoTheCell)
{
    LibMgr* font = fontManager();
    drop(libMgrWindow(font), {"font.fnt"});
    const FontMetrics cell = *libFontCurrentMetrics(nullptr);
    select(font, "[066]  B");
    const float box[4] = {100, 200, 50, 80};
    addObject(2002, {{100, 200}, {150, 280}}, 2);
    ASSERT_EQ(libFontAddGlyphFromDesign(design, box, 1, 0), 1);
    Glyph* glyph = libFontGlyph(nullptr, 66);
    ASSERT_NE(glyph, nullptr);
    ASSERT_EQ(glyphStrokeCount(glyph), 1);
    PathNode* node = glyphStrokePointAt(glyphStrokeAt(glyph, 0), 0);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->path->count, 2);
    EXPECT_NEAR(node->path->points[0].x, 0.0f, 1e-3);
    EXPECT_NEAR(node->path->points[0].y, 0.0f, 1e-3);
    EXPECT_NEAR(node->path->points[1].x, cell.width, 1e-3);
    EXPECT_NEAR(node->path->points[1].y, cell.height, 1e-3);
    glyphFree(glyph);
    // The character is flagged in the header now.
    select(font, "[066]  B");
    EXPECT_EQ(libFontState(), 7);
}

TEST_F(LibraryAccessWithManagers, NothingIsStoredWithoutObjectsOrABoxOfSize)
{
    LibMgr* font = fontManager();
    drop(libMgrWindow(font), {"font.fnt"});
    select(font, "[066]  B");
    addObject(2002, {{100, 200}, {150, 280}}, 1); // not selected
    struct Case {
        const char* name;
        float box[4];
        int selectedOnly;
    };
    const Case cases[] = {
        {"nothing selected", {100, 200, 50, 80}, 1},
        {"zero width", {100, 200, 0, 80}, 0},
        {"negative height", {100, 200, 50, -80}, 0},
        {"height not finite", {100, 200, 50, NAN}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(libFontAddGlyphFromDesign(design, c.box, c.selectedOnly, 0), 0) << c.name;
        EXPECT_EQ(libEntryAt(font->library, 67)->dataLength, 0u) << c.name;
    }
    EXPECT_EQ(libFontState(), 3);
}

} // namespace
