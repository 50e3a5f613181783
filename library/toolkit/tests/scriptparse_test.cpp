/*
 * Parses whole scripts and compares the palettes, images, menus, items and planes that result, or
 * the one error a faulty script must show. The fixture loads a set of global macros before each
 * test and takes them back afterwards, together with the library context and the remembered
 * folder, since parses share these. Tests of valid scripts walk from the script to a menu, its
 * cells and their planes, then free the script. Those that need a library build its image in
 * memory, set it as context before parsing and close it after freeing the script.
 */
#include "library/toolkit/scriptparse.h"

#include "library/libreader.h"
#include "library/toolkit/scriptrec.h"
#include "library/toolkit/tests/toolkitfixture.h"
#include "platform/tests/scratch_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// Set by the build. File names are appended directly, so it has to end with a separator.
const std::string kScripts = ZUVO_TEST_SCRIPTS;

// ID1 to ID4 serve as item names, which must be numeric macros. TIP is a string, so it can stand
// for a tip but is refused as an item name. PANEL supplies the panel id of a menu with that name.
const char* const kGlobals =
    "#define ID1 1\n#define ID2 2\n#define ID3 3\n#define ID4 4\n#define TIP \"a tip\"\n"
    "#define PANEL 77\n";

// Every parse of these tests sees the global macros above and records its errors.
class ScriptParse : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        scriptLoadDefinesText(kGlobals, std::strlen(kGlobals), "Language");
        scriptSetLibrary(nullptr, nullptr);
        // Clears last, so that failure() can count on starting from an empty list.
        shownErrors().clear();
    }
    void TearDown() override
    {
        // The shared parser state is taken back first and the base class finishes last.
        scriptFreeGlobalDefines();
        scriptSetLibrary(nullptr, nullptr);
        scriptForgetFolder();
        ScratchFolderTest::TearDown();
    }
    int parse(const std::string& text, Script** out)
    {
        // The label appears in messages in capitals as T.IRO, which is what shown() expects.
        return scriptParse(text.data(), text.size(), "t.iro", out);
    }
    // Parses a text that must fail, and gives the one error it showed.
    std::string failure(const std::string& text)
    {
        Script* script = nullptr;
        // Parse errors return 3 and leave the script pointer null.
        int rc = parse(text, &script);
        EXPECT_EQ(rc, 3) << text;
        EXPECT_EQ(script, nullptr);
        // The checks above do not stop the test, so a script that came out against expectation is
        // still freed here.
        scriptFree(script);
        EXPECT_EQ(shownErrors().size(), 1u) << text;
        // The list may be empty if the expected error did not appear, hence the test before taking
        // its first element.
        std::string shown = shownErrors().empty() ? "" : shownErrors()[0];
        // Emptied for the next call, because one test calls this many times and each call checks
        // for exactly one error.
        shownErrors().clear();
        return shown;
    }
    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // Binary mode keeps the bytes as given, line breaks included. The temporary stream closes
        // at the end of the statement, so the file is complete on return. A subfolder in the name
        // must already exist.
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void copyScript(const std::string& name)
    {
        std::ifstream in(kScripts + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        writeFile(name, std::vector<uint8_t>(s.begin(), s.end()));
    }
    ErrorBoxCapture box;
};

// Opens a menu of one cell; the texts built on it add an item and, where they should succeed, an
// END line.
const std::string kMenu = "MENU m\nWINDOW (0, 0, 10, 10)\nROW 1\nCOLUMN 1\n";   // lines 1-4
const std::string kItem = "ITEM ID1\nTYPE BUTTON\nPOSITION (0, 0)\nPLANES 1\n"; // 4 lines more

// Builds the captured form of an error: box title, a bar, then the label with its line and the
// message.
std::string shown(int line, const char* message)
{
    return "Script Parser Error|T.IRO (line " + std::to_string(line) + "): " + message;
}

CpPlane* planesOf(CpMenu* menu, int cell)
{
    // The cell must hold an item type that has planes, as the type is not checked here.
    return cpItemPlanes(cpMenuCells(menu)[cell]);
}

} // namespace

TEST_F(ScriptParse, TestScriptWithLibraryIncludesAndEveryItemType)
{
    copyScript("test.iro");
    copyScript("items.inc");
    ASSERT_TRUE(std::filesystem::create_directory(dir + "/images"));
    writeFile("images/open.bmp", bmpImage(20, 10, 0, 0, 255));
    writeFile("images/off.bmp", bmpImage(20, 10, 128, 128, 128));
    // Three bytes that form no metafile are enough, because loading the script records the file
    // without needing valid content.
    writeFile("images/logo.emf", {1, 2, 3});
    std::vector<uint8_t> save = bmpImage(32, 24, 255, 0, 0);
    // This library is packed as an entry of the next one, so the two images are reached through
    // icons.qml and not directly from the context.
    std::vector<uint8_t> icons = containerImage({{"save.bmp", save}, {"mark.emf", {9, 9, 9, 9}}});
    std::vector<uint8_t> resources = containerImage({{"readme", {1, 2}}, {"icons.qml", icons}});
    LibReader* library = libReaderFromImage(resources.data(), resources.size());
    ASSERT_NE(library, nullptr);
    // Has to be set before loading, because the script's names are looked up in the library while
    // it is parsed.
    scriptSetLibrary(nullptr, library);

    Script* s = nullptr;
    std::string path = at("test.iro");
    ASSERT_EQ(scriptLoadFile(path.c_str(), &s), 0) << (shownErrors().empty() ? "" : shownErrors()[0]);
    ASSERT_TRUE(scriptIsValid(s));
    // The name is the file name without its folder.
    EXPECT_STREQ(s->name, "test.iro");
    EXPECT_EQ(s->resolution, 96);

    // Palette
    ASSERT_EQ(s->paletteCount, 1);
    auto* palette = reinterpret_cast<ScriptPalette*>(s->palettes);
    EXPECT_STREQ(palette->name, "greys");
    EXPECT_EQ(palette->tag, 'C');
    ASSERT_EQ(palette->count, 2);
    ScriptColor* colors = scriptPaletteColors(palette);
    EXPECT_EQ(colors[1].red, 192);
    EXPECT_EQ(colors[1].green, 192);
    EXPECT_EQ(colors[1].blue, 192);
    EXPECT_EQ(colors[1].zero, 0);

    // Macros of the include file, images and the library
    EXPECT_EQ(s->macroCount, 12);
    ASSERT_EQ(s->imageCount, 6);
    // The path is joined with backslashes, whatever separators dir contains. Comparing with a
    // std::string compares the characters, not the pointers.
    EXPECT_EQ(s->images[0].path, dir + "\\images\\open.bmp");
    EXPECT_EQ(s->images[0].kind, kImageBitmap);
    EXPECT_EQ(s->images[3].kind, kImageMetafile);
    EXPECT_EQ(s->images[4].path, nullptr); // save.bmp lies in icons.qml
    // An image found in a library has data and a size instead of a path.
    ASSERT_NE(s->images[4].libraryData, nullptr);
    EXPECT_EQ(s->images[4].librarySize, int32_t(save.size()));
    EXPECT_EQ(std::memcmp(s->images[4].libraryData, save.data(), save.size()), 0);
    EXPECT_EQ(s->images[5].librarySize, 4);
    ASSERT_EQ(s->libraryCount, 1);
    EXPECT_STREQ(s->libraries[0].name, "icons.qml");
    // The condition is true for each index from 0 to 5, so the used flag is expected on all six
    // images.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(s->images[i].flags & kImageUsed, i == 3 || i == 5 || i < 3 || i == 4 ? kImageUsed : 0);

    // The 2 x 2 menu
    ASSERT_EQ(s->menuCount, 2);
    // Menu names are found without regard to case; the same menu is asked for as IDM_MAIN further
    // down.
    CpMenu* main = cpMenuFind(s, "idm_main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->panelId, 100);
    EXPECT_STREQ(main->title, "Main panel");
    EXPECT_EQ(main->x, 10);
    EXPECT_EQ(main->y, 20);
    EXPECT_EQ(main->width, 160);
    EXPECT_EQ(main->height, 60);
    EXPECT_EQ(main->rows, 2);
    EXPECT_EQ(main->columns, 2);
    EXPECT_EQ(main->groupCount, 0);
    // The list of group starts closes with the cell count, 2 x 2 = 4, even when no group was
    // counted.
    EXPECT_EQ(main->groupStarts[0], 4);
    CpItem** cells = cpMenuCells(main);
    // A width and height of 0 mean that the item has no size of its own; cpItemGetRect then takes
    // it from the bitmap, as checked further down.
    struct ItemExpect {
        int id;
        uint8_t type;
        int x, y, w, h;
    } items[] = {{1001, kItemButton, 0, 0, 0, 0},
                 {1002, kItemSwitch, 40, 0, 32, 24},
                 {1003, kItemBackground, 0, 30, 0, 0},
                 {1004, kItemEditBox, 40, 30, 80, 20}};
    for (int i = 0; i < 4; i++) {
        ASSERT_NE(cells[i], nullptr);
        EXPECT_EQ(cells[i]->id, items[i].id);
        EXPECT_EQ(cells[i]->type, items[i].type);
        EXPECT_EQ(cells[i]->x, items[i].x);
        EXPECT_EQ(cells[i]->y, items[i].y);
        EXPECT_EQ(cells[i]->width, items[i].w);
        EXPECT_EQ(cells[i]->height, items[i].h);
    }
    EXPECT_EQ(cells[0]->macroIndex, 2); // IDI_OPEN is the third macro of the include file
    auto* button = reinterpret_cast<CpPlaneItem*>(cells[0]);
    ASSERT_EQ(button->planeCount, 2);
    CpPlane* planes = planesOf(main, 0);
    // Slots hold image numbers counted from 1, so 1 stands for images[0], and 0 marks an empty
    // slot.
    EXPECT_EQ(planes[0].slot[0], 1);
    EXPECT_EQ(planes[0].slot[1], 2);
    EXPECT_EQ(planes[0].slot[2], 0);
    EXPECT_STREQ(planes[0].tip, "Open a design");
    EXPECT_EQ(planes[0].flags, kPlaneSharedTip);
    EXPECT_EQ(planes[1].slot[0], 2);
    EXPECT_STREQ(planes[1].tip, "Opening");
    EXPECT_EQ(planes[1].flags, 0);
    CpPlane* sw = planesOf(main, 1);
    // Number 5 is images[4], the save.bmp that came out of icons.qml.
    EXPECT_EQ(sw[0].slot[0], 5);
    EXPECT_EQ(sw[0].slot[1], 1);
    EXPECT_EQ(sw[0].slot[2], 3);
    EXPECT_STREQ(sw[0].tip, "Save it");
    EXPECT_EQ(planesOf(main, 2)[0].slot[0], 4);
    EXPECT_EQ(planesOf(main, 2)[0].tip, nullptr);
    auto* edit = reinterpret_cast<CpColorItem*>(cells[3]);
    EXPECT_STREQ(edit->style, "right aligned");
    EXPECT_EQ(edit->bgRed, 255);
    EXPECT_EQ(edit->bgBlue, 255);
    EXPECT_EQ(edit->fgRed, 0);

    // The 1 x 4 menu of the other types
    CpMenu* tools = cpMenuFind(s, "IDM_TOOLS");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->panelId, 101);
    EXPECT_STREQ(tools->title, "Tools");
    EXPECT_EQ(tools->groupCount, 0); // a switch group in the first cell starts no extra group
    uint8_t types[] = {kItemSwitchGroup, kItemComboBox, kItemListBox, kItemWindow};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(cpMenuCells(tools)[i]->type, types[i]);
    // List boxes and edit boxes share the structure with colours and style; the style stays null
    // if the script gives none.
    auto* list = reinterpret_cast<CpColorItem*>(cpMenuCells(tools)[2]);
    EXPECT_EQ(list->fgGreen, 20);
    EXPECT_EQ(list->bgBlue, 60);
    EXPECT_EQ(list->style, nullptr);

    int x = -1, y = -1, w = -1, h = -1;
    cpMenuGetRect(s, "IDM_MAIN", &x, &y, &w, &h);
    EXPECT_EQ(w, 160);
    cpItemGetRect(s, cells[0], &x, &y, &w, &h);
    EXPECT_EQ(w, 0); // the file is not loaded yet
    // Once the file is loaded, the button takes on the bitmap's size of 20 x 10.
    EXPECT_EQ(scriptImageLoadBitmap(&s->images[0]), 1);
    cpItemGetRect(s, cells[0], &x, &y, &w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    // Returns the image's number counted from 1, here 4 for images[3], and 0 for an unknown name.
    EXPECT_EQ(scriptMarkImage(s, "LOGO"), 4);
    EXPECT_EQ(scriptMarkImage(s, "none"), 0);
    // The script goes first, while the library its images came from is still open.
    scriptFree(s);
    libReaderClose(library);
}

// Each text is correct up to one fault, so the expected line is found by counting the lines of the
// correct beginning. The parser stops at that fault, and failure() checks that exactly one message
// was shown.
TEST_F(ScriptParse, EveryErrorIsReportedOnceWithItsLine)
{
    // One line that defines image b; put in front of another text, it moves the line numbers there
    // up by one.
    const std::string bitmap = "BITMAP b b.bmp\n";
    const std::string longName(300, 'n');
    const std::string typed = kMenu + "ITEM ID1\nTYPE BUTTON\n"; // lines 1-6
    // The type is an edit box because COLORS belongs to such items, and it has the dimensions that
    // an edit box must have. Seven lines, so the COLORS line is number 8.
    const std::string edit = kMenu + "ITEM ID1\nTYPE EDITBOX\nPOSITION (0, 0, 5, 5)\n";
    const std::string palette = "PALETTE p\nSIZE 1\n";
    struct Case {
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {"FOO\n", 1, "unknown keyword"},
        {"PALETTE p\nSIZE 1\nENTRY a 1 2 3\nEND p\n", 4, "empty script"},
        {"INCLUDE\n", 1, "include file name missing"},
        {"INCLUDE /no/such/file.inc\n", 1, "error reading include file"},
        {"WINDOW (0, 0, 1, 1)\n", 1, "unexpected WINDOW"},
        {"ROW 1\n", 1, "unexpected ROW"},
        {"COLUMN 1\n", 1, "unexpected COLUMN"},
        {"ITEM ID1\n", 1, "unexpected ITEM"},
        {"TYPE BUTTON\n", 1, "unexpected TYPE"},
        {"POSITION (0, 0)\n", 1, "unexpected POSITION"},
        {"PLANES 1\n", 1, "unexpected PLANES"},
        {"COLORS 0, 0, 0, 0, 0, 0\n", 1, "unexpected COLORS"},
        {"END x\n", 1, "unexpected END"},
        {"STYLE x\n", 1, "unexpected STYLE"},
        {"BITMAP\n", 1, "bitmap name missing"},
        {"BITMAP b\n", 1, "file name missing"},
        {"BITMAP b " + longName + "\n", 1, "invalid file name specification"},
        {"GRAPHICS\n", 1, "graphics name missing"},
        {"GRAPHICS g ; the file is a comment\n", 1, "file name missing"},
        {"GRAPHICS g " + longName + "\n", 1, "invalid file name specification"},
        {"PATH\n", 1, "path name missing"},
        {"PATH /no/such/folder\n", 1, "invalid path name or not exist"},
        {"MENU\n", 1, "menu name missing"},
        {"MENU m \"open\n", 1, "title string missing closing '\"'"},
        {"MENU m NOTITLE\n", 1, "title string not defined or missing opening '\"'"},
        {"MENU m ID1\n", 1, "title string not defined or missing opening '\"'"},
        {"MENU m\nWINDOW ()\n", 2, "window x missing"},
        {"MENU m\nWINDOW (a, 0, 1, 1)\n", 2, "invalid window x value"},
        {"MENU m\nWINDOW (0)\n", 2, "window y missing"},
        {"MENU m\nWINDOW (0, 1/0, 1, 1)\n", 2, "invalid window y value"},
        {"MENU m\nWINDOW (0, 0)\n", 2, "window width missing"},
        {"MENU m\nWINDOW (0, 0, x, 1)\n", 2, "invalid window width value"},
        {"MENU m\nWINDOW (0, 0, 1)\n", 2, "window height missing"},
        {"MENU m\nWINDOW (0, 0, 1, 5%0)\n", 2, "invalid window height value"},
        {"MENU m\nWINDOW (0, 0, 1, 1)\nROW\n", 3, "row value missing"},
        {"MENU m\nWINDOW (0, 0, 1, 1)\nROW 0\n", 3, "invalid row value"},
        {"MENU m\nWINDOW (0, 0, 1, 1)\nROW 1\nCOLUMN\n", 4, "column value missing"},
        {"MENU m\nWINDOW (0, 0, 1, 1)\nROW 300\nCOLUMN 300\n", 4, "invalid column value"},
        {"MENU m\nWINDOW (0, 0, 1, 1)\nROW 1\nCOLUMN 0\n", 4, "invalid column value"},
        {bitmap + kMenu + kItem + "b\nEND\n", 11, "end name missing"},
        {bitmap + kMenu + kItem + "b\nEND other\n", 11, "menu name not match"},
        {kMenu + "ITEM\n", 5, "item name missing"},
        {kMenu + "ITEM UNDEFINED\n", 5, "item name not defined"},
        {kMenu + "ITEM TIP\n", 5, "item name not defined"},
        {kMenu + "ITEM ID1\nTYPE\n", 6, "item type missing"},
        {kMenu + "ITEM ID1\nTYPE KNOB\n", 6, "invalid item type"},
        {typed + "POSITION ()\n", 7, "position x missing"},
        {typed + "POSITION (a, 0)\n", 7, "invalid position x value"},
        {typed + "POSITION (0)\n", 7, "position y missing"},
        {typed + "POSITION (0, a)\n", 7, "invalid position y value"},
        {typed + "POSITION (0, 0, a, 1)\n", 7, "invalid scale w value"},
        {typed + "POSITION (0, 0, 5)\n", 7, "scale h missing"},
        {typed + "POSITION (0, 0, 5, a)\n", 7, "invalid scale h value"},
        {kMenu + "ITEM ID1\nTYPE EDITBOX\nPOSITION (0, 0)\n", 7, "must specify edit box dimensions"},
        {typed + "POSITION (0, 0)\nPLANES\n", 8, "planes count missing"},
        {typed + "POSITION (0, 0)\nPLANES 0\n", 8, "invalid planes count value"},
        {typed + "POSITION (0, 0)\nPLANES 256\n", 8, "invalid planes count value"},
        {edit + "COLORS\n", 8, "foreground color R missing"},
        {edit + "COLORS 256\n", 8, "foreground color R value"},
        {edit + "COLORS 0\n", 8, "foreground color G missing"},
        {edit + "COLORS 0, -1\n", 8, "foreground color G value"},
        {edit + "COLORS 0, 0\n", 8, "foreground color B missing"},
        {edit + "COLORS 0, 0, z\n", 8, "foreground color B value"},
        {edit + "COLORS 0, 0, 0\n", 8, "background color R missing"},
        {edit + "COLORS 0, 0, 0, 1e9\n", 8, "background color R value"},
        {edit + "COLORS 0, 0, 0, 0\n", 8, "background color G missing"},
        {edit + "COLORS 0, 0, 0, 0, 999\n", 8, "background color G value"},
        {edit + "COLORS 0, 0, 0, 0, 0\n", 8, "background color B missing"},
        {edit + "COLORS 0, 0, 0, 0, 0, 300\n", 8, "background color B value"},
        {kMenu + "ITEM ID1\nTYPE EDITBOX\nSTYLE ; nothing\n", 7, "item style value missing"},
        {bitmap + kMenu + kItem + "( , )\n", 10, "bitmap name missing"},
        {bitmap + kMenu + kItem + "nope\n", 10, "bitmap 1 name not defined"},
        {bitmap + kMenu + kItem + "b nope\n", 10, "bitmap 2 name or tip string not defined"},
        {bitmap + kMenu + kItem + "b b nope\n", 10, "bitmap 3 name or tip string not defined"},
        {bitmap + kMenu + kItem + "b \"tip\n", 10, "tip string missing closing '\"'"},
        {bitmap + kMenu + kItem + "b b b nope\n", 10, "tip string missing opening '\"' or macro not defined"},
        {"PALETTE\n", 1, "palette name missing"},
        {"SIZE 2\n", 1, "size value missing"},
        {"PALETTE p\nSIZE\n", 2, "size value missing"},
        {"PALETTE p\nSIZE 0\n", 2, "invalid size value"},
        {"PALETTE p\nSIZE 257\n", 2, "invalid size value"},
        {"PALETTE p\nSIZE 2\nENTRY a 1 2 3\nENTRY b 1 2 3\nENTRY c 1 2 3\n", 5, "too many items"},
        {"ENTRY a 1 2 3\n", 1, "entry name missing"},
        {palette + "ENTRY\n", 3, "entry name missing"},
        {palette + "ENTRY a\n", 3, "RED value missing"},
        {palette + "ENTRY a 256\n", 3, "invalid RED value"},
        {palette + "ENTRY a 1\n", 3, "GREEN value missing"},
        {palette + "ENTRY a 1 x\n", 3, "invalid GREEN value"},
        {palette + "ENTRY a 1 2\n", 3, "BLUE value missing"},
        {palette + "ENTRY a 1 2 b\n", 3, "invalid BLUE value"},
        {palette + "ENTRY a 1 2 3\nEND\n", 4, "end name missing"},
        {palette + "ENTRY a 1 2 3\nEND q\n", 4, "palette name not match"},
        {"RESOLUTION\n", 1, "resolution missing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failure(c.text), shown(c.line, c.message)) << c.text;

    // A 33rd cell of switch groups: the 32nd start after the first cell is one too many.
    std::string groups = bitmap + "MENU m\nWINDOW (0, 0, 1, 1)\nROW 1\nCOLUMN 40\n";
    // Forty columns leave room for all 33 items, so the limit on groups is reached before the
    // cells run out.
    for (int i = 0; i < 33; i++)
        groups += "ITEM ID1\nTYPE SWITCHGROUP\nPOSITION (0, 0)\nPLANES 1\nb\n";
    // Five lines come before the items and each full item takes five. The error falls on the
    // PLANES line of the 33rd item, its fourth: 5 + 160 + 4 = 169.
    EXPECT_EQ(failure(groups), shown(5 + 32 * 5 + 4, "too many switch groups"));
}

TEST_F(ScriptParse, LanguageEdgeCases)
{
    const std::string bitmap = "BITMAP b b.bmp\nBITMAP c c.bmp\n";
    // After the last entry only END is accepted, and it repeats the palette name.
    EXPECT_EQ(failure("PALETTE p\nSIZE 2\nENTRY a 1 2 3\nENTRY b 4 5 6\nITEM ID1\n"),
              shown(5, "unexpected ITEM"));
    // A 2 x 2 menu needs four items.
    std::string three = bitmap + "MENU m\nWINDOW (0, 0, 1, 1)\nROW 2\nCOLUMN 2\n";
    for (int i = 0; i < 3; i++)
        three += kItem + "b\n";
    EXPECT_EQ(failure(three + "END m\n"), shown(22, "unexpected END"));
    // A script with palettes and images but no MENU.
    EXPECT_EQ(failure(bitmap + "PALETTE p\nSIZE 1\nENTRY a 1 2 3\nEND p\n"), shown(6, "empty script"));

    // Plane lines: two images and a string macro; an image and a quoted tip; switch groups.
    Script* s = nullptr;
    // Comment lines and empty lines may stand between statements, coordinates may be expressions,
    // and END may repeat the menu name in another case.
    std::string text = bitmap + "; comment\n\nMENU PANEL\nWINDOW (1+1, 2, 3, 4)\nROW 1\nCOLUMN 3\n" + kItem +
                       "b, c TIP ; a comment\n" + kItem + "  c \"quoted tip\"\n" +
                       "ITEM ID2\nTYPE SWITCHGROUP\nPOSITION (5, 6)\nPLANES 1\nb\nEND panel\n";
    ASSERT_EQ(parse(text, &s), 0) << (shownErrors().empty() ? "" : shownErrors()[0]);
    CpMenu* menu = cpMenuFind(s, "panel");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->panelId, 77); // the numeric macro named like the menu
    // The expression 1+1, evaluated.
    EXPECT_EQ(menu->x, 2);
    CpPlane* first = planesOf(menu, 0);
    EXPECT_EQ(first->slot[0], 1);
    EXPECT_EQ(first->slot[1], 2);
    EXPECT_STREQ(first->tip, "a tip");
    // A tip taken from a string macro carries this flag; the quoted tip of the next item does not.
    EXPECT_EQ(first->flags, kPlaneSharedTip);
    CpPlane* second = planesOf(menu, 1);
    EXPECT_EQ(second->slot[0], 2);
    EXPECT_STREQ(second->tip, "quoted tip");
    EXPECT_EQ(second->flags, 0);
    // The switch group in the third cell is counted as a start, since it is not the first cell.
    // The starts are then 2, its cell index, and 3, the cell count that closes the list.
    EXPECT_EQ(menu->groupCount, 1);
    EXPECT_EQ(menu->groupStarts[0], 2);
    EXPECT_EQ(menu->groupStarts[1], 3);
    // The second list begins right behind the two values of the first.
    EXPECT_EQ(menu->groupSecond, menu->groupStarts + 2);
    scriptFree(s);

    // A menu whose name is no numeric macro gets panel id 0.
    ASSERT_EQ(
        parse(bitmap + "MENU other\nWINDOW (0,0,1,1)\nROW 1\nCOLUMN 1\n" + kItem + "b\nEND OTHER\n", &s), 0);
    // The menu name need not be a macro at all, unlike an item name.
    EXPECT_EQ(cpMenuFind(s, "other")->panelId, 0);
    scriptFree(s);

    // PATH tests the folder itself.
    std::string file = dir + "/plain";
    // An existing file that is not a folder, so that PATH has to look at the kind and not just at
    // existence.
    writeFile("plain", {1});
    EXPECT_EQ(failure("PATH " + file + "\n"), shown(1, "invalid path name or not exist"));
    ASSERT_EQ(parse("PATH " + dir + "\n" + bitmap + kMenu + kItem + "b\nEND m\n", &s), 0);
    // No b.bmp was written to the folder, and the parse still succeeds: an image path is put
    // together without opening the file.
    EXPECT_EQ(s->images[0].path, dir + "\\b.bmp");
    scriptFree(s);

    // An include file's error names the file and its own line; the script's label comes back.
    writeFile("bad.inc", {'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'A', ' ', '1', '\n', '#', 'd', 'e', 'f',
                          'i', 'n', 'e'});
    // The label of an include is its whole path in capitals, folder included, so the expected text
    // is converted in the same way. The cast is needed because toupper is undefined for negative
    // char values.
    std::string label = dir + "/BAD.INC";
    for (char& ch : label)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // The line is counted from the start of bad.inc, where the bare #define is the second line and
    // has no break after it.
    EXPECT_EQ(failure("\nINCLUDE " + dir + "/bad.inc\n"),
              "Script Parser Error|" + label + " (line 2): Empty #define");
    EXPECT_EQ(failure("\n\r\nFOO\n"), shown(3, "unknown keyword")); // LF CR is one break, the next LF another

    // Null arguments do nothing.
    EXPECT_EQ(scriptParse(nullptr, 0, "x", &s), 0);
    // A script file that cannot be read gives 1, as distinct from the 3 of a parse error.
    EXPECT_EQ(scriptLoadFile("/no/such/script.iro", &s), 1);
}

TEST_F(ScriptParse, PathLibrariesComeFromTheLibraryContext)
{
    // Packed below as good.qml, next to an empty entry, one whose four bytes are no library, and
    // an include file.
    std::vector<uint8_t> inner = containerImage({{"a.bmp", bmpImage(2, 2, 1, 2, 3)}});
    std::string include = "#define ID9 9\n";
    std::vector<uint8_t> resources =
        containerImage({{"empty.qml", {}},
                        {"bad.qml", {1, 2, 3, 4}},
                        {"good.qml", inner},
                        {"inc.h", std::vector<uint8_t>(include.begin(), include.end())}});
    LibReader* library = libReaderFromImage(resources.data(), resources.size());
    ASSERT_NE(library, nullptr);
    scriptSetLibrary(nullptr, library);
    // With a second name PATH means a folder and an image library, and that library must be an
    // entry of the context.
    EXPECT_EQ(failure("PATH x none.qml\n"), shown(1, "invalid library name or not exist"));
    // The loader hands out no data for an empty entry: it is no library of that name.
    EXPECT_EQ(failure("PATH x empty.qml\n"), shown(1, "invalid library name or not exist"));
    // The entry is found this time but cannot be opened as a library, which has its own message.
    EXPECT_EQ(failure("PATH x bad.qml\n"), shown(1, "can not open file library"));
    Script* s = nullptr;
    // The include comes from the library; a name missing from the image library is a file path.
    ASSERT_EQ(
        parse("INCLUDE inc.h\nPATH x good.qml\nBITMAP a A.BMP\nBITMAP z z.bmp\n"
              "MENU m\nWINDOW (0,0,1,1)\nROW 1\nCOLUMN 1\nITEM ID9\nTYPE BUTTON\nPOSITION (0,0)\nPLANES 1\n"
              "a z\nEND m\n",
              &s),
        0)
        << (shownErrors().empty() ? "" : shownErrors()[0]);
    ASSERT_EQ(s->imageCount, 2);
    // A.BMP in the script matches the entry a.bmp, so library names are compared without regard to
    // case.
    EXPECT_NE(s->images[0].libraryData, nullptr);
    EXPECT_EQ(s->images[1].libraryData, nullptr);
    // The name missing from good.qml is joined to the folder x from the PATH line, although this
    // test creates no such folder.
    EXPECT_STREQ(s->images[1].path, "x\\z.bmp");
    int x, y, w = 0, h = 0;
    cpItemGetRect(s, cpMenuCells(cpMenuFind(s, "m"))[0], &x, &y, &w, &h);
    // The size is known without a call to scriptImageLoadBitmap, unlike that of the bitmap file in
    // the first test, because the image data came with the library. It is that of a.bmp, the image
    // in the first slot.
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    scriptFree(s);
    libReaderClose(library);
}
