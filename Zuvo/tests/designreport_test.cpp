// The HTML design report from the program's File menu: the page written byte for byte beside its
// two GIF pictures (read back with the program's own reader), with the imaging kit and without
// it, the design picture's pixels, the pictures refused for tiny sizes, colour indexes above 31
// and names holding markup, the File menu's print, report, export and mail items of the design
// window with their enabling, the simulation canvas's fill and copy, and the image routines' trial.
#include "Zuvo/services/datafolders.h"
#include "Zuvo/tests/design_fixture.h"
#include "Zuvo/tests/shell_fixture.h"
#include "imaging/dibcanvas.h"
#include "imaging/gif.h"
#include "output/core/tests/reportpage_rose.h"
#include "output/dibutil.h"
#include "outputtool/reporthtml.h"
#include "outputtool/reportpictures.h"
#include "platform/imagekit/imagekit.h"
#include "platform/imagekit/kitstandin.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const DWORD kJumpWord = 0x2A;

struct Gif {
    int width = 0, height = 0;
    uint8_t* pixels = NULL;
    uint8_t* palette = NULL;
    ~Gif()
    {
        free(pixels);
        free(palette);
    }
    int at(int x, int y) const { return pixels[y * width + x]; }
};

void setColor(CZuvoDoc* doc, int index, uint32_t rgb)
{
    ThreadColor color = *(doc->GetColorTable() + index);
    color.rgb = rgb;
    doc->SetColorEntry(index, &color);
}

CStitch* colored(CStitch* stitch, UINT color)
{
    stitch->SetColor(color);
    return stitch;
}

// Every line break as carriage return and line feed.
std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
} // namespace

class DesignReportTest : public StartedDesignTest
{
protected:
    void TearDown() override
    {
        kitStandInSetLibraries(kKitStandInAll);
        imageKitResetBinding();
        StartedDesignTest::TearDown();
    }

    // The design of output/core/tests/reportpage_rose.h.
    void makeRose(const char* name = "rose")
    {
        DesignData* design = doc->GetDesignData();
        dsgSetDesignSize(design, 100, 50);
        dsgSetStartPoint(design, 10, 10);
        dsgSetEndPoint(design, 60, 40);
        dsgSetPathName(design, name);
        setColor(doc, 2, kRoseColor3);
        setColor(doc, 4, kRoseColor5);
        doc->AddStitchObject(colored(makeStitch({10, 10, 40, 10, 40, 30}), 2));
        doc->AddStitchObject(colored(makeStitch({50, 20, 50, 44}), 4));
        doc->AddStitchObject(colored(makeStitch({60, 20, 90, 20, 90, 40, 60, 40}), 2));
    }
    std::string read(const std::string& name)
    {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const std::string& name) { return std::ifstream(dir + "/" + name).good(); }
    void load(const std::string& name, Gif* gif)
    {
        ASSERT_EQ(gifLoad(win(name).c_str(), &gif->pixels, &gif->width, &gif->height, &gif->palette), 0)
            << name;
    }
    void useKit(bool on)
    {
        kitStandInSetLibraries(on ? (uint32_t)kKitStandInAll : 0u);
        imageKitResetBinding();
        kitStandInResetCalls();
    }
    void command(UINT id) { frame()->SendMessage(WM_COMMAND, id); }
};

TEST_F(DesignReportTest, RoseWritesThePageAndBothPicturesWithAndWithoutTheKit)
{
    makeRose();
    for (bool kit : {true, false}) {
        SCOPED_TRACE(kit ? "kit" : "no kit");
        useKit(kit);
        app->chosenFile = win("rose.htm");
        EXPECT_EQ(reportWriteHtml(doc), 1);
        EXPECT_EQ(kitStandInCalls()->saves, kit ? 2 : 0);
        EXPECT_EQ(read("rose.htm"), crlf(kRosePage));
        Gif design, simulation;
        load("rose_sti.gif", &design);
        load("rose_simu.gif", &simulation);
        EXPECT_EQ(design.width, 364);
        EXPECT_EQ(design.height, 182);
        EXPECT_EQ(simulation.width, 364);
        EXPECT_EQ(simulation.height, 182);
        // Stitch lines carry their thread's palette index on the background's 255, whose colour
        // is the workspace colour.
        EXPECT_EQ(design.at(90, 146), 2); // (10,10)-(40,10): y 146, x 36..146
        EXPECT_EQ(design.at(182, 80), 4); // (50,20)-(50,44): x 182
        EXPECT_EQ(design.at(5, 5), 255);
        COLORREF workspace = GetSysColor(COLOR_APPWORKSPACE);
        EXPECT_EQ(design.palette[3 * 255], GetRValue(workspace));
        EXPECT_EQ(design.palette[3 * 2], 200);
        EXPECT_EQ(design.palette[3 * 4 + 1], 200);
        // The simulation shows thread where the design has stitches.
        EXPECT_NE(simulation.at(90, 146), simulation.at(5, 5));
        remove((dir + "/rose_sti.gif").c_str());
        remove((dir + "/rose_simu.gif").c_str());
    }
    // The chosen folder is the next report's starting folder.
    char folder[MAX_PATH] = "";
    pathGetHtmlFolder(folder);
    EXPECT_EQ(std::string(folder), win());
}

TEST_F(DesignReportTest, DesignPictureLeavesOutSegmentsStartingAtAJump)
{
    makeRose();
    setColor(doc, 6, 0x00123456);
    CStitch* jumping = colored(makeStitch({10, 45, 90, 45, 90, 5}), 6);
    jumping->SetAttribute(0, kJumpWord);
    doc->AddStitchObject(jumping);
    uint8_t palette[768] = {};
    HBITMAP picture = reportRenderPicture(doc, 364, 182, kReportDesignPicture, palette, 256, RGB(1, 2, 3));
    ASSERT_NE(picture, nullptr);
    int x = 0, y = 0, w = 0, h = 0;
    uint8_t* rows = dibExtractRect(picture, &x, &y, &w, &h, NULL, 0);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows[18 * w + 200], 255); // the jump (10,45)-(90,45): y 18
    EXPECT_EQ(rows[140 * w + 328], 6);  // the stitch (90,45)-(90,5): x 328
    EXPECT_EQ(palette[3 * 255 + 2], 3);
    free(rows);
    DeleteObject(picture);
}

TEST_F(DesignReportTest, TinyPicturesAndDesignsGiveNoPicture)
{
    makeRose();
    struct Case {
        int width, height;
        float designWidth, designHeight;
        bool made;
    } cases[] = {{10, 10, 100, 50, true},       {9, 100, 100, 50, false},     {100, 9, 100, 50, false},
                 {10001, 100, 100, 50, false},  {100, 100, 0.05f, 50, false}, {100, 100, 100, 0.05f, false},
                 {100, 100, 0.06f, 0.06f, true}};
    for (const Case& c : cases) {
        dsgSetDesignSize(doc->GetDesignData(), c.designWidth, c.designHeight);
        for (int mode : {kReportDesignPicture, kReportSimulationPicture}) {
            HBITMAP picture = reportRenderPicture(doc, c.width, c.height, mode, NULL, 0, 0);
            EXPECT_EQ(picture != NULL, c.made) << c.width << " x " << c.height << " mode " << mode;
            if (picture != NULL)
                DeleteObject(picture);
        }
    }
    EXPECT_EQ(reportRenderPicture(NULL, 100, 100, kReportDesignPicture, NULL, 0, 0), nullptr);
}

TEST_F(DesignReportTest, HighColourIndexAndMarkupInNamesAreHandled)
{
    makeRose("R&D <rose>");
    doc->AddStitchObject(colored(makeStitch({20, 20, 30, 30}), 40));
    app->chosenFile = win("a&b.htm");
    ASSERT_EQ(reportWriteHtml(doc), 1);
    std::string page = read("a&b.htm");
    EXPECT_NE(page.find("<img src=\"a&amp;b_sti.gif\">"), std::string::npos);
    EXPECT_NE(page.find("File Name: R&amp;D &lt;rose&gt;<br>"), std::string::npos);
    // Index 40 is thread colour 8: number 9, a column of its own.
    EXPECT_NE(page.find("Needle Sequence: 3,5,3,9<br>"), std::string::npos);
    EXPECT_NE(page.find("No. of Colors: 3<br>"), std::string::npos);
    EXPECT_TRUE(exists("a&b_sti.gif"));
    EXPECT_TRUE(exists("a&b_simu.gif"));
}

// A lettering keeps its points in its members: they count among the stitches, and in its colour's
// column, as its thread length does.
TEST_F(DesignReportTest, ALetteringsMemberStitchesAreCounted)
{
    makeRose();
    CStitch* lettering = colored(new CStitch, 4);
    CEleGroup* group = lettering->NewMemberGroup();
    group->AddMember(makeStitch({0, 0, 30, 40}));
    group->AddMember(makeStitch({0, 0, 0, 20, 10, 20}));
    doc->AddStitchObject(lettering);
    app->chosenFile = win("letters.htm");
    ASSERT_EQ(reportWriteHtml(doc), 1);
    std::string page = read("letters.htm");
    // The rose's 9 points and the lettering's 5.
    EXPECT_NE(page.find("No. of Stitches: 14<br>"), std::string::npos);
    // Colour 5: the rose's 2 points and the lettering's 5, 24 mm and 80 mm of thread.
    EXPECT_NE(page.find("<font size=\"2\">7</font>"), std::string::npos);
    EXPECT_NE(page.find("<font size=\"2\">0.10</font>"), std::string::npos);
}

TEST_F(DesignReportTest, NothingIsWrittenWithoutStitchesOrWhenCancelled)
{
    app->chosenFile = win("empty.htm");
    EXPECT_EQ(reportWriteHtml(doc), 0);
    EXPECT_FALSE(exists("empty.htm"));
    makeRose();
    app->chosenFile = "";
    EXPECT_EQ(reportWriteHtml(doc), 0);
    EXPECT_EQ(reportWriteHtml(NULL), 0);
    app->chosenFile = win("missing\\rose.htm");
    EXPECT_EQ(reportWriteHtml(doc), 0);
}

TEST_F(DesignReportTest, GroupLengthSumsTheMembers)
{
    EXPECT_EQ(reportGroupLength(NULL), 0);
    CStitch* stitch = makeStitch({0, 0, 10, 0});
    EXPECT_EQ(reportGroupLength(stitch), 0);
    CEleGroup* group = stitch->NewMemberGroup();
    group->AddMember(makeStitch({0, 0, 30, 40}));
    group->AddMember(makeStitch({0, 0, 0, 20, 10, 20}));
    EXPECT_NEAR(reportGroupLength(stitch), 0.08, 1e-9);
    delete stitch;
}

TEST_F(DesignReportTest, FileMenuItemsWithTheirEnablingRunTheirCommands)
{
    HMENU menu = ::GetMenu(frame()->m_hWnd);
    ASSERT_NE(menu, nullptr);
    HMENU file = GetSubMenu(menu, 0);
    // A maximized child puts its system menu first.
    if (GetMenuItemID(file, 0) != ID_FILE_NEW)
        file = GetSubMenu(menu, 1);
    ASSERT_NE(file, nullptr);
    auto grey = [&](UINT id) {
        frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)file, 0);
        UINT state = GetMenuState(file, id, MF_BYCOMMAND);
        EXPECT_NE(state, (UINT)-1) << id;
        return (state & MF_GRAYED) != 0;
    };
    // Print and the report wait for stitch objects; the outline export and mail are always there.
    EXPECT_TRUE(grey(ID_FILE_PRINT));
    EXPECT_TRUE(grey(2413));
    EXPECT_FALSE(grey(2405));
    EXPECT_FALSE(grey(2414));
    // Without outlines the export says so and asks for no file.
    app->promptTitles.clear();
    command(2405);
    EXPECT_EQ(std::string((LPCSTR)frame()->m_wndStatusBar.GetPaneText(0)),
              "There are no outlines to export.");
    EXPECT_TRUE(app->promptTitles.empty());
    makeRose();
    EXPECT_FALSE(grey(ID_FILE_PRINT));
    EXPECT_FALSE(grey(2413));
    app->chosenFile = win("menu.htm");
    command(2413);
    std::string expected = crlf(kRosePage);
    for (size_t at = expected.find("\"rose_"); at != std::string::npos; at = expected.find("\"rose_"))
        expected.replace(at + 1, 4, "menu");
    EXPECT_EQ(read("menu.htm"), expected);
    EXPECT_TRUE(exists("menu_sti.gif"));
}

// The simulation picture is a copy of its canvas's section: bottom-up whatever the source's row
// order, with the source's header (its resolution and used colours too), colour table and rows;
// deeper sections and bitmaps that are no sections give none.
TEST(ReportPictureParts, CopyOfASectionKeepsItsHeaderTableAndRows)
{
    const struct {
        int bits;
        int height; // negative: top row first
        DWORD used;
        bool made;
    } cases[] = {{1, -3, 0, true}, {4, 3, 0, true},    {8, -3, 0, true},
                 {8, 3, 16, true}, {16, -3, 0, false}, {24, 3, 0, false}};
    for (const auto& c : cases) {
        std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        BITMAPINFO* info = (BITMAPINFO*)block.data();
        info->bmiHeader.biSize = sizeof info->bmiHeader;
        info->bmiHeader.biWidth = 8;
        info->bmiHeader.biHeight = c.height;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = (WORD)c.bits;
        info->bmiHeader.biXPelsPerMeter = 2834;
        info->bmiHeader.biClrUsed = c.used;
        for (int i = 0; i < 256; i++)
            info->bmiColors[i] = RGBQUAD{(BYTE)i, (BYTE)(255 - i), 9, 0};
        void* pixels = NULL;
        HBITMAP source = CreateDIBSection(NULL, info, DIB_RGB_COLORS, &pixels, NULL, 0);
        ASSERT_NE(source, nullptr) << c.bits;
        DIBSECTION from;
        ASSERT_EQ(GetObjectA(source, sizeof from, &from), (int)sizeof from);
        const int stride = from.dsBm.bmWidthBytes, rowBytes = c.bits; // eight pixels a row
        // The system reports every section's height as positive: the row order is the one asked for.
        auto row = [](const DIBSECTION& ds, bool bottomUp, int fromTop) {
            int stored = bottomUp ? ds.dsBm.bmHeight - 1 - fromTop : fromTop;
            return (const uint8_t*)ds.dsBm.bmBits + stored * ds.dsBm.bmWidthBytes;
        };
        for (int i = 0; i < 3 * stride; i++) // every pixel an index of the table, each row its own
            ((uint8_t*)pixels)[i] = (uint8_t)((i * 7 + i / stride) % (c.used ? c.used : 256));

        HBITMAP copy = reportCopyDib(source);
        EXPECT_EQ(copy != NULL, c.made) << c.bits;
        if (copy != NULL) {
            DIBSECTION to;
            ASSERT_EQ(GetObjectA(copy, sizeof to, &to), (int)sizeof to);
            GdiFlush();
            EXPECT_EQ(to.dsBm.bmBitsPixel, c.bits);
            EXPECT_EQ(to.dsBm.bmWidth, 8);
            EXPECT_EQ(to.dsBm.bmHeight, 3);
            EXPECT_EQ(to.dsBmih.biXPelsPerMeter, 2834);
            EXPECT_EQ(to.dsBmih.biClrUsed, from.dsBmih.biClrUsed) << c.bits;
            for (int y = 0; y < 3; y++)
                EXPECT_EQ(std::memcmp(row(to, true, y), row(from, c.height > 0, y), rowBytes), 0)
                    << c.bits << " bits, row " << y;
            RGBQUAD wanted[256] = {}, got[256] = {};
            HDC dc = CreateCompatibleDC(NULL);
            HGDIOBJ old = SelectObject(dc, source);
            UINT count = GetDIBColorTable(dc, 0, 256, wanted);
            SelectObject(dc, copy);
            EXPECT_EQ(GetDIBColorTable(dc, 0, 256, got), count) << c.bits;
            EXPECT_EQ(std::memcmp(got, wanted, count * sizeof(RGBQUAD)), 0) << c.bits;
            SelectObject(dc, old);
            DeleteDC(dc);
            DeleteObject(copy);
        }
        DeleteObject(source);
    }
    EXPECT_EQ(reportCopyDib(NULL), nullptr);
    HDC screen = GetDC(NULL);
    HBITMAP device = CreateCompatibleBitmap(screen, 8, 3);
    ReleaseDC(NULL, screen);
    EXPECT_EQ(reportCopyDib(device), nullptr);
    DeleteObject(device);
}

// The simulation canvas is filled to the end of every row (a width of 10 has rows of 12 bytes)
// and not a byte further.
TEST(ReportPictureParts, CanvasFillReachesTheRowEndsOnly)
{
    std::vector<uint8_t> bits(12 * 3 + 4, 7);
    DibCanvas* canvas = dibCanvasAttach(bits.data(), 10, 3);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(reportFillCanvas(canvas, 32), 1);
    EXPECT_EQ(std::count(bits.begin(), bits.begin() + 36, 32), 36);
    EXPECT_EQ(std::count(bits.begin() + 36, bits.end(), 7), 4);
    dibCanvasDetach(canvas);
}

// The trial of the image routines finds no scanner and neither of its files: the clipboard keeps
// what it held.
TEST(ReportPictureParts, ImageTrialLeavesTheClipboardAlone)
{
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 5);
    ASSERT_NE(text, nullptr);
    std::memcpy(GlobalLock(text), "kept", 5);
    GlobalUnlock(text);
    ASSERT_TRUE(OpenClipboard(NULL));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_TEXT, text), nullptr);
    CloseClipboard();

    EXPECT_EQ(imageTestStub(), 0);

    ASSERT_TRUE(OpenClipboard(NULL));
    HANDLE held = GetClipboardData(CF_TEXT);
    ASSERT_NE(held, nullptr);
    EXPECT_STREQ((const char*)GlobalLock(held), "kept");
    GlobalUnlock(held);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EmptyClipboard();
    CloseClipboard();
}
