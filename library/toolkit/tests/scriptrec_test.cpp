/*
 * Checks the records a parsed script holds: menus are looked up, instantiated, released and
 * walked, and items and images are measured. The fixture builds a library in memory, sets it as
 * the script library, loads a define and parses a script that uses both. Each test starts from
 * that fresh script, and teardown frees it while the library is still open.
 */
#include "library/toolkit/scriptrec.h"

#include "library/libreader.h"
#include "library/toolkit/scriptparse.h"
#include "library/toolkit/tests/toolkitfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A parsed script over a library of a good and a damaged bitmap: menu "tmpl" (titled) holds a
// button on the good bitmap, one on the damaged bitmap, one on a metafile and an edit box.
class ScriptRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<uint8_t> damaged = bmpImage(4, 4, 0, 0, 0);
        // The full image is 14 + 40 + 1024 + 16 = 1094 bytes. Cutting it to 60 keeps the 54 header
        // bytes, so a width and height of 4 can still be read, yet the item on it must measure 0 x
        // 0.
        damaged.resize(60); // the rows are missing
        icons = containerImage(
            {{"good.bmp", bmpImage(30, 12, 0, 0, 255)}, {"bad.bmp", damaged}, {"pic.emf", {1, 2, 3}}});
        // The bitmaps sit two levels deep: icons.qml is itself a container stored as a slot of the
        // outer one, and the script's PATH line names it.
        resources = containerImage({{"icons.qml", icons}});
        library = libReaderFromImage(resources.data(), resources.size());
        ASSERT_NE(library, nullptr);
        scriptSetLibrary(nullptr, library);
        // Loaded before the parse because the script's ITEM lines name ID.
        const std::string text = "#define ID 5\n";
        scriptLoadDefinesText(text.data(), text.size(), "Language");
        const std::string script =
            "PATH x icons.qml\nBITMAP good good.bmp\nBITMAP bad bad.bmp\nGRAPHICS pic pic.emf\n"
            "MENU tmpl \"Title\"\nWINDOW (1, 2, 3, 4)\nROW 2\nCOLUMN 2\n"
            "ITEM ID\nTYPE BUTTON\nPOSITION (7, 8)\nPLANES 2\ngood \"tip one\"\ngood bad \"tip two\"\n"
            "ITEM ID\nTYPE SWITCH\nPOSITION (0, 0)\nPLANES 1\nbad\n"
            "ITEM ID\nTYPE BACKGROUND\nPOSITION (0, 0)\nPLANES 1\npic\n"
            "ITEM ID\nTYPE EDITBOX\nSTYLE wide\nPOSITION (0, 0, 9, 9)\nCOLORS 1,2,3,4,5,6\nEND tmpl\n";
        ASSERT_EQ(scriptParse(script.data(), script.size(), "rec.iro", &s), 0);
    }
    void TearDown() override
    {
        scriptFree(s);
        scriptSetLibrary(nullptr, nullptr);
        libReaderClose(library);
        scriptFreeGlobalDefines();
    }
    // Members rather than locals of SetUp, so the bytes given to the reader outlive its close in
    // TearDown.
    std::vector<uint8_t> icons, resources;
    LibReader* library = nullptr;
    Script* s = nullptr;
};

// Returns 0 so that the walk goes on to the next menu.
int countMenus(Script*, CpMenu*, void* user)
{
    ++*static_cast<int*>(user);
    return 0;
}

} // namespace

// Follows two instances of one template: texts are shared by pointer, while states, windows and
// group arrays belong to each instance.
TEST_F(ScriptRecords, InstancesShareTitlesAndKeepTheirOwnStates)
{
    // The script spells it "tmpl", so this also shows that lookup ignores case.
    CpMenu* tmpl = cpMenuFind(s, "TMPL");
    ASSERT_NE(tmpl, nullptr);
    CpMenu* a = cpMenuInstantiate(s, "tmpl", "first");
    CpMenu* b = cpMenuInstantiate(s, "tmpl", "second");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(s->menuCount, 3);
    EXPECT_EQ(cpMenuFind(s, "Second"), b);
    // Compares addresses, not characters: the instance points at the template's own title.
    EXPECT_EQ(a->title, tmpl->title);
    EXPECT_EQ(a->instanceFlags & kMenuInstance, kMenuInstance);
    EXPECT_NE(a->groupStarts, tmpl->groupStarts);
    EXPECT_EQ(a->groupStarts[0], 4);
    // Must point into the instance's own array; a pointer copied from the template would still
    // lead to the template's groups.
    EXPECT_EQ(a->groupSecond, a->groupStarts + 1);

    CpItem* ia = cpMenuCells(a)[0];
    CpItem* ib = cpMenuCells(b)[0];
    ia->state |= kItemPressed;
    ia->window = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(ib->state & kItemPressed, 0);
    EXPECT_EQ(ib->window, nullptr);
    EXPECT_EQ(cpMenuCells(tmpl)[0]->state, 0);
    EXPECT_EQ(ia->state & kItemOfInstance, kItemOfInstance);
    EXPECT_EQ(cpItemPlanes(ia)[1].tip, cpItemPlanes(cpMenuCells(tmpl)[0])[1].tip); // shared
    EXPECT_EQ(cpItemPlanes(ia)[1].flags & kPlaneSharedTip, kPlaneSharedTip);
    // The cast fits cell 3 because that item is the EDITBOX, which has the colour record's style
    // field.
    auto* edit = reinterpret_cast<CpColorItem*>(cpMenuCells(a)[3]);
    EXPECT_STREQ(edit->style, "wide");
    EXPECT_EQ(edit->flags & kColorSharedStyle, kColorSharedStyle);

    // Releasing an instance leaves the template's texts; freeing the script frees them once
    // (the sanitizer build reports a second free).
    EXPECT_EQ(cpMenuRelease(s, a), 0);
    EXPECT_EQ(s->menuCount, 2);
    EXPECT_STREQ(tmpl->title, "Title");
    EXPECT_STREQ(cpItemPlanes(cpMenuCells(tmpl)[0])[0].tip, "tip one");
    EXPECT_EQ(cpMenuFind(s, "first"), nullptr);
    int menus = 0;
    EXPECT_EQ(scriptForEachMenu(s, countMenus, &menus), 0);
    // The template and "second" are left.
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(cpMenuInstantiate(s, "none", "x"), nullptr);
    EXPECT_EQ(s->menuCount, 2);
}

TEST_F(ScriptRecords, NaturalSizeComesFromAReadableBitmapOnly)
{
    CpMenu* menu = cpMenuFind(s, "tmpl");
    CpItem** cells = cpMenuCells(menu);
    struct Case {
        int cell;
        int width, height;
    } cases[] = {
        {0, 30, 12}, // library bitmap: its header's size
        {1, 0, 0},   // damaged library bitmap: not measured
        {2, 0, 0},   // metafile: no size
        {3, 9, 9},   // colour items keep their POSITION size
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that a size of 0 was really written and not just left over.
        int x = -1, y = -1, w = -1, h = -1;
        EXPECT_EQ(cpItemGetRect(s, cells[c.cell], &x, &y, &w, &h), 0);
        EXPECT_EQ(w, c.width) << c.cell;
        EXPECT_EQ(h, c.height) << c.cell;
        if (c.cell == 0) {
            EXPECT_EQ(x, 7);
            EXPECT_EQ(y, 8);
        }
    }
    EXPECT_EQ(scriptImageLoadBitmap(scriptImageAt(s, 1)), 0); // library data: nothing to read
    // Images count from 1 and the script declares three, so 4 and 0 both lie just outside the
    // range.
    EXPECT_EQ(scriptImageAt(s, 4), nullptr);
    EXPECT_EQ(scriptImageAt(s, 0), nullptr);
}

TEST_F(ScriptRecords, WalksStopEarlyAndForeignScriptsAreIgnored)
{
    CpMenu* menu = cpMenuFind(s, "tmpl");
    int seen = 0;
    // Returns 1 at the second of the four items; the walk must stop there and hand that 1 back.
    auto stopAtSecond = [](void*, CpMenu*, CpItem*, void* user) {
        return ++*static_cast<int*>(user) == 2 ? 1 : 0;
    };
    EXPECT_EQ(cpMenuForEachItem(nullptr, menu, stopAtSecond, &seen), 1);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(cpMenuForEachItem(nullptr, nullptr, stopAtSecond, &seen), 0);

    // The copy shares all of the original's pointers, so freeing through it would leave TearDown
    // to free the same memory again.
    Script copy = *s; // its self field points to the original
    EXPECT_EQ(cpMenuFind(&copy, "tmpl"), nullptr);
    EXPECT_EQ(cpMenuInstantiate(&copy, "tmpl", "x"), nullptr);
    EXPECT_EQ(scriptFree(&copy), 0); // nothing freed
    int x = 5, y = 5, w = 5, h = 5;
    EXPECT_EQ(cpMenuGetRect(s, "none", &x, &y, &w, &h), 0);
    // 4 x 5 = 20: an unknown menu leaves the outputs as they were.
    EXPECT_EQ(x + y + w + h, 20);
    EXPECT_EQ(scriptFree(nullptr), 0);
}
