/*
 * Draws script images into a memory bitmap and compares single pixels with expected colours. The
 * ScriptImages fixture builds a resource library in memory, and parse() writes a small menu script
 * around the plane lines a test gives. draw() then paints one item on a white canvas and returns a
 * pixel from inside it, so a test sets item or menu state first and judges the colour afterwards.
 * Image records are numbered from 1 in script order, which the loading checks rely on. The last
 * two tests use no fixture: one reads macros from a toolkit DLL, the other runs the exit clean-up
 * without a start-up.
 */
#include "library/toolkit/win32/scriptimage.h"

#include "imaging/metafile.h"
#include "imaging/win32/emf.h"

#include "library/libreader.h"
#include "library/toolkit/scriptmacro.h"
#include "library/toolkit/scriptparse.h"
#include "library/toolkit/scriptrec.h"
#include "library/toolkit/tests/toolkitfixture.h"
#include "library/toolkit/win32/toolkitexit.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

// One pixel, in the byte order of a 24-bit DIB. The parts are ints so that a failed comparison
// prints numbers, not characters.
struct Bgr {
    int b, g, r;
    bool operator==(const Bgr& o) const { return b == o.b && g == o.g && r == o.r; }
    bool operator!=(const Bgr& o) const { return !(*this == o); }
};
// Lets GoogleTest print the colour when an expectation fails, in the order blue, green, red.
std::ostream& operator<<(std::ostream& os, const Bgr& c)
{
    return os << "(" << c.b << "," << c.g << "," << c.r << ")";
}

const Bgr kRed{0, 0, 255}, kBlue{255, 0, 0}, kGreen{0, 255, 0}, kWhite{255, 255, 255};
// Red greyed, (77 x 255) / 256 = 76, and washed out as library bitmaps are: 76 / 2 + 64.
const Bgr kRedFaded{102, 102, 102};

// A white 64 x 64 top-down 24-bit canvas in a memory DC.
class Canvas
{
public:
    Canvas()
    {
        dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 64;
        // A negative height puts row 0 at the top, so at() can count rows downwards as GDI
        // coordinates do.
        info.bmiHeader.biHeight = -64;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        old = SelectObject(dc, bitmap);
        clear();
    }
    // The first object goes back into the DC before the bitmap is deleted, because GDI does not
    // delete a bitmap that is still selected.
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void clear()
    {
        // GDI may batch its drawing. Without the flush, a pending call could land after the memset
        // and spoil the white canvas.
        GdiFlush();
        std::memset(bits, 255, 64 * 64 * 3);
    }
    Bgr at(int x, int y)
    {
        GdiFlush();
        // A row is 64 x 3 = 192 bytes, already a multiple of 4, so there is no padding to skip.
        // Pixel (10, 10) starts at 1920 + 30 = 1950. Coordinates are not checked and must lie in 0
        // to 63.
        const uint8_t* p = bits + y * 64 * 3 + x * 3;
        return {p[0], p[1], p[2]};
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    uint8_t* bits = nullptr;
};

class ScriptImages : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // With the usual 54 bytes of headers, 70 bytes leave 16 for pixels, fewer than the 48 that
        // 4 x 4 pixels of 24 bits need.
        std::vector<uint8_t> damaged = bmpImage(4, 4, 0, 0, 0);
        damaged.resize(70);
        icons = containerImage({{"red.bmp", bmpImage(8, 8, 0, 0, 255)},
                                {"blue.bmp", bmpImage(8, 8, 255, 0, 0)},
                                {"green.bmp", bmpImage(8, 8, 0, 255, 0)},
                                {"bad.bmp", damaged}});
        // The images sit in a container of their own, stored in the outer one under the name that
        // the script's PATH line gives. Both buffers are members, so the bytes passed by pointer
        // stay in place until the reader is closed.
        resources = containerImage({{"icons.qml", icons}});
        library = libReaderFromImage(resources.data(), resources.size());
        ASSERT_NE(library, nullptr);
        scriptSetLibrary(nullptr, library);
        // parse() names its items ID1, ID2 and so on, so these five macros limit a test to five
        // plane lines.
        const std::string ids = "#define ID1 1\n#define ID2 2\n#define ID3 3\n#define ID4 4\n#define ID5 5\n";
        scriptLoadDefinesText(ids.data(), ids.size(), "Language");
    }
    void TearDown() override
    {
        // The script goes first, and the library is detached before it is closed, so the toolkit
        // is not left pointing at a closed reader.
        scriptFree(script);
        scriptSetLibrary(nullptr, nullptr);
        libReaderClose(library);
        scriptFreeGlobalDefines();
        ScratchFolderTest::TearDown();
    }
    // Parses a one-row menu "m" of the plane lines given (one button each), images: red, blue,
    // green and bad from the library, then the files and metafiles named.
    void parse(const std::vector<std::string>& planeLines, const std::string& extraImages = "")
    {
        // The order fixes the image numbers: red 1, blue 2, green 3, bad 4, and extraImages from 5
        // on. Call this once per test, since a second call would overwrite the script that
        // TearDown frees.
        std::string text =
            "PATH x icons.qml\nBITMAP red red.bmp\nBITMAP blue blue.bmp\nBITMAP green green.bmp\n"
            "BITMAP bad bad.bmp\n" +
            extraImages + "MENU m\nWINDOW (0, 0, 64, 64)\nROW 1\nCOLUMN " +
            std::to_string(planeLines.size()) + "\n";
        for (size_t i = 0; i < planeLines.size(); i++)
            text += "ITEM ID" + std::to_string(i + 1) + "\nTYPE BUTTON\nPOSITION (0, 0, 16, 16)\nPLANES 1\n" +
                    planeLines[i] + "\n";
        text += "END m\n";
        ASSERT_EQ(scriptParse(text.data(), text.size(), "img.iro", &script), 0);
        menu = cpMenuFind(script, "m");
    }
    CpItem* item(int i) { return cpMenuCells(menu)[i]; }
    // Samples 4 pixels in from the corner, which lies inside the 8 x 8 images and on the last row
    // of the 6 x 5 one. A white result means that nothing was drawn there.
    Bgr draw(CpItem* it, int x = 10, int y = 10)
    {
        canvas.clear();
        cpItemDrawImage(nullptr, canvas.dc, script, menu, it, x, y);
        return canvas.at(x + 4, y + 4);
    }
    std::vector<uint8_t> icons, resources;
    LibReader* library = nullptr;
    Script* script = nullptr;
    CpMenu* menu = nullptr;
    Canvas canvas;
};

} // namespace

TEST_F(ScriptImages, TheSlotFollowsTheItemState)
{
    parse({"red blue green", "red", "bad", "red blue"});
    cpMenuLoadImages(script, menu);
    // item counts from 0 in the order of the plane lines above, so item 2 is the damaged bitmap.
    struct Case {
        int item;
        uint8_t state;
        Bgr expected;
        const char* what;
    } cases[] = {
        {0, 0, kRed, "normal: slot 1"},
        {0, kItemPressed, kBlue, "pressed: slot 2"},
        {0, kItemDisabled, kGreen, "disabled: slot 3"},
        {1, kItemPressed, kRed, "pressed without slot 2: slot 1"},
        {1, kItemDisabled, kRedFaded, "disabled without slot 3: slot 1 greyed"},
        {3, kItemDisabled, kRedFaded, "disabled without slot 3: slot 1 greyed, not slot 2"},
        {2, 0, kWhite, "a library bitmap that does not read draws nothing"},
    };
    for (const Case& c : cases) {
        item(c.item)->state = c.state;
        EXPECT_EQ(draw(item(c.item)), c.expected) << c.what;
        item(c.item)->state = 0;
    }
    // The image's full size at (x, y), whatever the item's size.
    draw(item(0), 10, 10);
    // Eight pixels from 10 on cover 10 to 17, so 18 and 9 are the first ones outside, although the
    // item is 16 wide.
    EXPECT_EQ(canvas.at(10, 10), kRed);
    EXPECT_EQ(canvas.at(17, 17), kRed);
    EXPECT_EQ(canvas.at(18, 18), kWhite);
    EXPECT_EQ(canvas.at(9, 9), kWhite);
}

TEST_F(ScriptImages, HoverPanelsShowTheUnlitImageAndEdgeTheHotItem)
{
    parse({"red blue", "red"});
    menu->style = kPanelHoverTracking;
    // hotItem counts from 1 while item() counts from 0: 0 means no hot item, and 1 stands for
    // item(0).
    menu->hotItem = 0;
    EXPECT_EQ(draw(item(0)), kBlue); // not hot: the unlit image
    EXPECT_EQ(draw(item(1)), kRed);  // no unlit image: slot 1
    menu->hotItem = 1;
    EXPECT_EQ(draw(item(0)), kRed);
    EXPECT_EQ(canvas.at(10, 10), kRed); // with an unlit image no edge is drawn
    menu->hotItem = 2;
    EXPECT_EQ(draw(item(1)), kRed);
    // These are opposite corners of the 8 x 8 image, so the edge covers the image's outermost
    // pixels while the sample at offset 4 stays red.
    EXPECT_NE(canvas.at(10, 10), kRed); // the raised edge round the image
    EXPECT_NE(canvas.at(17, 17), kRed);
}

TEST_F(ScriptImages, FilesAndMetafilesLoadOnceAndFailuresStayUnloaded)
{
    // A bitmap file, an enhanced metafile file, and files that do not read.
    std::vector<uint8_t> bmp = bmpImage(6, 5, 0, 255, 0);
    std::FILE* f = std::fopen((dir + "/g.bmp").c_str(), "wb");
    std::fwrite(bmp.data(), 1, bmp.size(), f);
    std::fclose(f);
    f = std::fopen((dir + "/junk.bmp").c_str(), "wb");
    std::fputs("not a bitmap", f);
    std::fclose(f);
    std::string emf = dir + "/pic.emf";
    HDC meta = CreateEnhMetaFileA(nullptr, emf.c_str(), nullptr, nullptr);
    ASSERT_NE(meta, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    RECT all = {0, 0, 100, 100};
    FillRect(meta, &all, brush);
    DeleteObject(brush);
    // Closing finishes the file and gives a handle. Deleting that handle frees the memory but
    // leaves the file on disk for the script to load.
    DeleteEnhMetaFile(CloseEnhMetaFile(meta));
    std::string files = "PATH " + dir +
                        "\nBITMAP g g.bmp\nBITMAP junk junk.bmp\nGRAPHICS pic pic.emf\n"
                        "GRAPHICS none none.emf\n";
    parse({"g", "junk", "pic", "none"}, files);
    // The result is 0 although images 6 and 8 cannot be loaded. A failure shows just in the null
    // loaded pointer of its record.
    EXPECT_EQ(cpMenuLoadImages(script, menu), 0);
    EXPECT_NE(scriptImageAt(script, 5)->loaded, nullptr);
    EXPECT_EQ(scriptImageAt(script, 6)->loaded, nullptr);
    EXPECT_NE(scriptImageAt(script, 7)->loaded, nullptr);
    EXPECT_EQ(scriptImageAt(script, 8)->loaded, nullptr);
    void* loaded = scriptImageAt(script, 5)->loaded;
    cpMenuLoadImages(script, menu);
    EXPECT_EQ(scriptImageAt(script, 5)->loaded, loaded); // loaded once

    EXPECT_EQ(draw(item(0)), kGreen);
    item(0)->state = kItemDisabled;
    // File bitmaps are greyed but not washed out; halving and adding 64, as for library bitmaps,
    // would give 139 here.
    EXPECT_EQ(draw(item(0)), (Bgr{150, 150, 150})); // a file bitmap greyed: (151 x 255) / 256
    item(0)->state = 0;
    EXPECT_EQ(draw(item(1)), kWhite);
    EXPECT_EQ(draw(item(2)), kRed); // the metafile played into the item's rectangle
    // The 16 x 16 item at (10, 10) ends at pixel 25, so 27 is outside it. The metafile is scaled
    // to the item, unlike a bitmap.
    EXPECT_EQ(canvas.at(25, 25), kRed);
    EXPECT_EQ(canvas.at(27, 27), kWhite);
    EXPECT_EQ(draw(item(3)), kWhite);

    // Natural sizes: the loaded file's; a metafile gives none.
    CpItem* button = item(0);
    // A size of 0 asks for the image's natural size. The outputs start at -1 so that a returned 0
    // can be told from a value left untouched.
    button->width = button->height = 0;
    int x, y, w = -1, h = -1;
    cpItemGetRect(script, button, &x, &y, &w, &h);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 5);
    item(2)->width = 0;
    cpItemGetRect(script, item(2), &x, &y, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 16);
}

TEST_F(ScriptImages, MetafilesByNameFromFilesAndLibraries)
{
    // A red square metafile as a file and, with the same bytes, in the library.
    std::string file = dir + "/pic.emf";
    HDC meta = CreateEnhMetaFileA(nullptr, file.c_str(), nullptr, nullptr);
    ASSERT_NE(meta, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    RECT all = {0, 0, 100, 100};
    FillRect(meta, &all, brush);
    DeleteObject(brush);
    HENHMETAFILE square = CloseEnhMetaFile(meta);
    // The call without a buffer returns the size needed, and the second call fills the vector.
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(square, 0, nullptr));
    GetEnhMetaFileBits(square, UINT(bytes.size()), bytes.data());
    DeleteEnhMetaFile(square);
    // The reader was built on the old resources buffer, so it is closed before that buffer is
    // replaced.
    libReaderClose(library);
    icons = containerImage({{"lib.emf", bytes}, {"red.bmp", bmpImage(8, 8, 0, 0, 255)}});
    resources = containerImage({{"icons.qml", icons}});
    library = libReaderFromImage(resources.data(), resources.size());
    ASSERT_NE(library, nullptr);
    scriptSetLibrary(nullptr, library);
    const std::string text = "PATH x icons.qml\nGRAPHICS lib lib.emf\nBITMAP red red.bmp\nPATH " + dir +
                             "\nGRAPHICS pic pic.emf\nGRAPHICS gone gone.emf\n"
                             "MENU m\nWINDOW (0, 0, 64, 64)\nROW 1\nCOLUMN 1\nITEM ID1\nTYPE "
                             "BUTTON\nPOSITION (0, 0, 16, 16)\nPLANES 1\nlib\nEND m\n";
    ErrorBoxCapture errors;
    ASSERT_EQ(scriptParse(text.data(), text.size(), "emf.iro", &script), 0) << shownErrors()[0];

    const struct {
        const char* name;
        int number; // of the image, 0 for none
        bool metafile;
    } cases[] = {
        {"PIC", 3, true},    // from its file, any case
        {"lib", 1, true},    // from the library's data
        {"red", 2, false},   // a bitmap is no metafile
        {"gone", 4, false},  // its file is missing
        {"absent", 0, false} // no such image
    };
    for (const auto& c : cases) {
        HENHMETAFILE metafile = scriptMetafileByName(script, c.name);
        EXPECT_EQ(metafile != nullptr, c.metafile) << c.name;
        if (metafile) {
            EXPECT_GT(emfWidthPixels(metafile), 0) << c.name;
        }
        // The caller owns the metafile it gets. For the last three names this call receives null.
        emfFree(metafile);
        if (c.number) {
            // The lookup marks the image as used even when it yields no metafile, as for red and
            // gone.
            EXPECT_NE(scriptImageAt(script, c.number)->flags & kImageUsed, 0) << c.name;
        }
    }

    // The named-metafile cache draws the script's metafiles.
    for (const char* name : {"pic", "lib"}) {
        canvas.clear();
        // A margin of 4 on the 64 x 64 canvas leaves (1, 1) white, while (32, 32) is the centre of
        // the square.
        EXPECT_EQ(emfDrawFitted(script, canvas.dc, 64, 64, name, 4, &kScriptMetafiles), 0);
        EXPECT_EQ(canvas.at(32, 32), kRed) << name;
        EXPECT_EQ(canvas.at(1, 1), kWhite) << name; // the margin
    }
    // The cache lives outside the fixture, so its entries are dropped before TearDown frees the
    // script they came from.
    emfCacheEmpty(&kScriptMetafiles);
}

TEST(ScriptResources, GlobalMacrosFromTheToolkitLibrary)
{
    HMODULE library = LoadLibraryA("zavedaza.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(scriptLoadDefines(library, 100, 888, "Language"), 0);
    EXPECT_STREQ(scriptGlobalString("IDS_TITLE"), "Zuvo Toolkit");
    EXPECT_STREQ(scriptGlobalString("IDS_TIP_SAVE"), "Save the design\tCtrl+S");
    int value = 0;
    EXPECT_EQ(scriptNumberMacro(&value, nullptr, nullptr, 0, "IDM_MAIN"), 0);
    EXPECT_EQ(value, 100);
    // No macros can be loaded under id 101, which gives -2 where id 100 gave 0.
    EXPECT_EQ(scriptLoadDefines(library, 101, 888, "Language"), -2);
    scriptFreeGlobalDefines();
    FreeLibrary(library);
}

TEST(ToolkitExit, RunsWithoutAStartUpAndTwice)
{
    // There is nothing to compare: the test passes if both calls return.
    toolkitExitCleanup();
    toolkitExitCleanup();
    SUCCEED();
}
