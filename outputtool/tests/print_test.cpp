// The print command on the test printer (testprinter.h), the options dialog driven by messages:
// the PostScript the jobs leave is read back as pages of lines in device pixels. The information
// block's texts are read from an enhanced metafile recorded against the printer.
#include "Zuvo/docview/zuvoviewreal.h"
#include "Zuvo/services/tests/options_script.h"
#include "Zuvo/tests/design_fixture.h"
#include "files/designdata.h"
#include "outputtool/printdialog.h"
#include "outputtool/printjob.h"
#include "outputtool/tests/testprinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const int kPrinters = 1272;
const int kZoom = 1273;
const int kSelectedOnly = 1268;

DOCINFOA docInfo(const char* name, const char* output = NULL)
{
    DOCINFOA info;
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    info.lpszDocName = name;
    info.lpszOutput = output;
    return info;
}

struct Line {
    int x1, y1, x2, y2;
};
// The lines of each page of a job (a moveto followed by a lineto).
std::vector<std::vector<Line>> readJob()
{
    std::vector<std::vector<Line>> pages;
    std::ifstream in(ZUVO_PRINT_OUTPUT);
    std::string text;
    int mx = 0, my = 0;
    bool moved = false;
    while (std::getline(in, text)) {
        if (text.rfind("%%Page:", 0) == 0) {
            pages.emplace_back();
            continue;
        }
        int x = 0, y = 0;
        char word[16] = "";
        if (sscanf(text.c_str(), "%d %d %15s", &x, &y, word) != 3)
            continue;
        if (strcmp(word, "moveto") == 0) {
            mx = x, my = y, moved = true;
        } else if (strcmp(word, "lineto") == 0 && moved && !pages.empty()) {
            pages.back().push_back({mx, my, x, y});
            mx = x, my = y;
        }
    }
    return pages;
}

// Whether a page has a line from (x1, y1) to (x2, y2) within a pixel at both ends.
bool hasLine(const std::vector<Line>& page, int x1, int y1, int x2, int y2)
{
    for (const Line& l : page)
        if (std::abs(l.x1 - x1) <= 1 && std::abs(l.y1 - y1) <= 1 && std::abs(l.x2 - x2) <= 1 &&
            std::abs(l.y2 - y2) <= 1)
            return true;
    return false;
}

class PrintEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(testprinter::install(ZUVO_TEST_PPD, ZUVO_PRINT_OUTPUT)); }
    // The test programs share one Wine prefix: the others expect no printer.
    void TearDown() override { testprinter::remove(); }
};
[[maybe_unused]] ::testing::Environment* const printEnvironment =
    ::testing::AddGlobalTestEnvironment(new PrintEnvironment);

class PrintDesign : public OpenDesignTest
{
protected:
    const double dpmm = 300 / 25.4; // the test printer's pixels per millimetre
    const int margin = 59;          // trunc(300 * 5 / 25.4)
    float W = 0, H = 0;

    void SetUp() override
    {
        OpenDesignTest::SetUp();
        dsgGetDesignSize(doc->GetDesignData(), &W, &H);
        unlink(ZUVO_PRINT_OUTPUT);
    }
    CStitch* addStitch(std::vector<double> pairs, int colour)
    {
        CStitch* s = makeStitch(pairs);
        s->SetColor(colour);
        doc->AddStitchObject(s);
        return s;
    }
    // printDesign with the dialog run by steps (then OK); whether the dialog showed.
    int print(const std::function<void(HWND)>& steps, bool* shown = nullptr)
    {
        bool ran = false;
        int result = optscript::run(
            [&](HWND dialog) {
                ran = true;
                steps(dialog);
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            },
            [&] { return printDesign(frame->GetSafeHwnd(), doc); }, kPrinters, kZoom);
        if (shown != nullptr)
            *shown = ran;
        return result;
    }
    static void typeZoom(HWND dialog, const char* text) { SetDlgItemTextA(dialog, kZoom, text); }
    // Device pixels of a design point at a scale (pixels per millimetre), page origin at the margin.
    int px(double x, double scale, int page = 0) { return margin + (int)(x * scale) - page; }
    int py(double y, double scale, int page = 0) { return margin + (int)((H - y) * scale) - page; }
};

TEST_F(PrintDesign, OneHundredPercentIsOnePageOfTheStitches)
{
    ASSERT_FLOAT_EQ(W, 100);
    ASSERT_FLOAT_EQ(H, 100);
    std::vector<double> points = {10, 10, 50, 20, 90, 90, 20, 70};
    addStitch(points, 2);
    addStitch({5, 95, 95, 5}, 7);
    ASSERT_EQ(print([](HWND) {}), 0);
    EXPECT_EQ(printSettings()->zoom, 100);
    auto pages = readJob();
    ASSERT_EQ(pages.size(), 1u);
    for (size_t k = 0; k + 3 < points.size(); k += 2)
        EXPECT_TRUE(hasLine(pages[0], px(points[k], dpmm), py(points[k + 1], dpmm), px(points[k + 2], dpmm),
                            py(points[k + 3], dpmm)))
            << "segment " << k / 2;
    EXPECT_TRUE(hasLine(pages[0], px(5, dpmm), py(95, dpmm), px(95, dpmm), py(5, dpmm)));
}

TEST_F(PrintDesign, ThreeHundredPercentRunsRowByRowWithEdgeCrossingSegmentsOnBoth)
{
    // 300 %: 3543 pixels each way on pages of 2361 x 3390: two rows of two pages.
    const double s = 3 * dpmm;
    addStitch({30, 80, 90, 80}, 1); // crosses from the first column into the second, first row
    addStitch({10, 3, 12, 2}, 3);   // bottom left: only on the third page
    addStitch({95, 2, 97, 3}, 4);   // bottom right: only on the fourth
    ASSERT_EQ(print([](HWND dialog) { SendDlgItemMessageA(dialog, kZoom, CB_SETCURSEL, 0, 0); }), 0);
    EXPECT_EQ(printSettings()->zoom, 300);
    auto pages = readJob();
    ASSERT_EQ(pages.size(), 4u);
    const int pw = 2479 - 2 * margin, ph = 3508 - 2 * margin;
    EXPECT_TRUE(hasLine(pages[0], px(30, s), py(80, s), margin + pw - 1, py(80, s)));
    EXPECT_TRUE(hasLine(pages[1], margin, py(80, s), px(90, s, pw), py(80, s)));
    EXPECT_TRUE(hasLine(pages[2], px(10, s), py(3, s, ph), px(12, s), py(2, s, ph)));
    EXPECT_TRUE(hasLine(pages[3], px(95, s, pw), py(2, s, ph), px(97, s, pw), py(3, s, ph)));
    // Each short segment is on its own page only.
    for (int p : {0, 1, 3})
        EXPECT_FALSE(hasLine(pages[p], px(10, s), py(3, s, ph), px(12, s), py(2, s, ph))) << p;
}

TEST_F(PrintDesign, ZoomTextOutsideTheRangeTakesTheListItem)
{
    addStitch({10, 10, 90, 90}, 1);
    struct Case {
        const char* typed;
        int item; // -1: none current
        int zoom;
    } cases[] = {{"120", 3, 100}, {"50", 3, 50}, {"65", 1, 200}, {"abc", -1, 100}, {"", 6, PRINT_ZOOM_FIT}};
    for (const Case& c : cases) {
        ASSERT_EQ(print([&](HWND dialog) {
                      SendDlgItemMessageA(dialog, kZoom, CB_SETCURSEL, c.item, 0);
                      typeZoom(dialog, c.typed);
                  }),
                  0)
            << c.typed;
        EXPECT_EQ(printSettings()->zoom, c.zoom) << c.typed;
    }
    // The zoom of 50 % shows in the printed lines.
    print([](HWND dialog) { typeZoom(dialog, "50"); });
    auto pages = readJob();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(hasLine(pages[0], px(10, dpmm / 2), py(10, dpmm / 2), px(90, dpmm / 2), py(90, dpmm / 2)));
}

TEST_F(PrintDesign, SelectedOnlyPrintsTheSelectedStitchObjects)
{
    addStitch({10, 10, 20, 20}, 1);
    CStitch* chosen = addStitch({60, 60, 80, 70}, 2);
    chosen->SetSelected(TRUE);
    bool enabled = false;
    ASSERT_EQ(print([&](HWND dialog) {
                  enabled = IsWindowEnabled(GetDlgItem(dialog, kSelectedOnly)) != FALSE;
                  CheckDlgButton(dialog, 1267, BST_UNCHECKED);
                  CheckDlgButton(dialog, kSelectedOnly, BST_CHECKED);
              }),
              0);
    EXPECT_TRUE(enabled);
    auto pages = readJob();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(hasLine(pages[0], px(60, dpmm), py(60, dpmm), px(80, dpmm), py(70, dpmm)));
    EXPECT_FALSE(hasLine(pages[0], px(10, dpmm), py(10, dpmm), px(20, dpmm), py(20, dpmm)));
}

TEST_F(PrintDesign, NothingToPrintEndsWithoutADialogAndNoPrinterSaysSo)
{
    bool shown = true;
    EXPECT_EQ(print([](HWND) {}, &shown), -1); // no stitch objects
    EXPECT_FALSE(shown);
    addStitch({10, 10, 20, 20}, 1);
    // Without a printer the print dialog ends at once and a message box (its text control is
    // 0xFFFF) says why nothing is printed.
    ASSERT_TRUE(testprinter::remove());
    std::string said;
    const int result = optscript::run(
        [&](HWND box) {
            said = optscript::text(box, 0xFFFF);
            SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        [&] { return printDesign(frame->GetSafeHwnd(), doc); }, IDOK, 0xFFFF);
    EXPECT_EQ(result, -1);
    EXPECT_NE(said.find("No printer is installed"), std::string::npos) << said;
    EXPECT_TRUE(testprinter::install(ZUVO_TEST_PPD, ZUVO_PRINT_OUTPUT));
    // With a printer again, no message: the dialog shows.
    shown = false;
    said.clear();
    EXPECT_EQ(
        print([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); },
              &shown),
        -1);
    EXPECT_TRUE(shown);
}

TEST_F(PrintDesign, CancelAndAPrinterWithoutItsPageDescriptionPrintNothing)
{
    addStitch({10, 10, 20, 20}, 1);
    int result = optscript::run(
        [](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); },
        [&] { return printDesign(frame->GetSafeHwnd(), doc); }, kPrinters, kZoom);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(printSettings()->printer, nullptr);

    // A second printer of the driver, first used while the driver's data file is missing (in the
    // driver folder and in the folder the driver's files are copied from).
    char folder[MAX_PATH] = "";
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterDriverDirectoryA(NULL, NULL, 1, (BYTE*)folder, sizeof folder, &needed));
    const std::string ppds[] = {std::string(folder) + "\\generic.ppd",
                                std::string(folder) + "\\3\\generic.ppd"};
    for (const std::string& ppd : ppds)
        ASSERT_TRUE(MoveFileExA(ppd.c_str(), (ppd + ".kept").c_str(), MOVEFILE_REPLACE_EXISTING));
    ASSERT_TRUE(testprinter::install(nullptr, ZUVO_PRINT_OUTPUT, "Zuvo Printer Without PPD"));
    EXPECT_EQ(print([](HWND) {}), -1);
    EXPECT_EQ(printSettings()->printer, nullptr);
    EXPECT_EQ(printSettings()->deviceMode, nullptr);
    for (const std::string& ppd : ppds)
        EXPECT_TRUE(MoveFileExA((ppd + ".kept").c_str(), ppd.c_str(), MOVEFILE_REPLACE_EXISTING));
    testprinter::remove("Zuvo Printer Without PPD");
    EXPECT_TRUE(testprinter::install(ZUVO_TEST_PPD, ZUVO_PRINT_OUTPUT));
    EXPECT_FALSE(readJob().size() > 0);
}

// A printer device context of the test printer in an orientation.
HDC printerDC(short orientation)
{
    HANDLE printer = NULL;
    if (!OpenPrinterA((char*)testprinter::kName, &printer, NULL))
        return NULL;
    LONG size = DocumentPropertiesA(NULL, printer, (char*)testprinter::kName, NULL, NULL, 0);
    std::vector<BYTE> mode(size > 0 ? size : 1);
    DEVMODEA* dm = (DEVMODEA*)mode.data();
    DocumentPropertiesA(NULL, printer, (char*)testprinter::kName, dm, NULL, DM_OUT_BUFFER);
    dm->dmOrientation = orientation;
    dm->dmFields |= DM_ORIENTATION;
    ClosePrinter(printer);
    return CreateDCA(NULL, testprinter::kName, NULL, dm);
}

TEST_F(PrintDesign, FitToPageIsOnePageInBothOrientations)
{
    addStitch({0, 0, 100, 100}, 1);
    for (short orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
        HDC dc = printerDC(orientation);
        ASSERT_NE(dc, nullptr);
        const int horz = GetDeviceCaps(dc, HORZRES), vert = GetDeviceCaps(dc, VERTRES);
        EXPECT_EQ(horz > vert, orientation == DMORIENT_LANDSCAPE);
        PrintSettings* s = printSettings();
        s->document = doc;
        s->zoom = PRINT_ZOOM_FIT;
        s->selectedOnly = 0;
        DOCINFOA info = docInfo("fit");
        unlink(ZUVO_PRINT_OUTPUT);
        EXPECT_EQ(printRunJob(dc, &info), 0);
        DeleteDC(dc);
        // The drawing is one page; on a landscape page it fills the height, and the information
        // block goes on to a second.
        auto pages = readJob();
        ASSERT_GE(pages.size(), 1u) << orientation;
        EXPECT_EQ(pages.size(), orientation == DMORIENT_PORTRAIT ? 1u : 2u);
        // The diagonal spans the shorter side of the printable area.
        const int side = std::min(horz, vert) - 2 * margin;
        EXPECT_TRUE(hasLine(pages[0], margin, margin + side, margin + side, margin)) << orientation;
    }
}

TEST_F(PrintDesign, AFailingStartIsAnError)
{
    addStitch({10, 10, 20, 20}, 1);
    HDC dc = printerDC(DMORIENT_PORTRAIT);
    ASSERT_NE(dc, nullptr);
    PrintSettings* s = printSettings();
    s->document = doc;
    s->zoom = 100;
    // The driver refuses a second document on a context whose first one is open.
    DOCINFOA info = docInfo("open");
    ASSERT_GT(StartDocA(dc, &info), 0);
    EXPECT_EQ(printRunJob(dc, &info), -1);
    EndDoc(dc);
    DeleteDC(dc);
}

// Text records of an enhanced metafile: position (logical) and text.
struct TextRecord {
    int x, y;
    std::string text;
};
int CALLBACK collectTexts(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data)
{
    auto* texts = (std::vector<TextRecord>*)data;
    if (record->iType == EMR_EXTTEXTOUTW) {
        const EMREXTTEXTOUTW* t = (const EMREXTTEXTOUTW*)record;
        const WCHAR* chars = (const WCHAR*)((const BYTE*)record + t->emrtext.offString);
        std::string text;
        for (DWORD i = 0; i < t->emrtext.nChars; i++)
            text += (char)chars[i];
        texts->push_back({(int)t->emrtext.ptlReference.x, (int)t->emrtext.ptlReference.y, text});
    } else if (record->iType == EMR_EXTTEXTOUTA) {
        const EMREXTTEXTOUTA* t = (const EMREXTTEXTOUTA*)record;
        const char* chars = (const char*)record + t->emrtext.offString;
        texts->push_back({(int)t->emrtext.ptlReference.x, (int)t->emrtext.ptlReference.y,
                          std::string(chars, t->emrtext.nChars)});
    }
    return 1;
}

TEST_F(PrintDesign, InformationBlockAtThePageBottomGoesOnOnTheNextPage)
{
    // 150 blocks of alternating colours: 150 runs, two distinct colours.
    std::vector<PrintBlock> blocks(150);
    for (int i = 0; i < 150; i++) {
        blocks[i] = PrintBlock{};
        blocks[i].colorNumber = i % 2 ? 5 : 3;
        blocks[i].stitches = 10;
        blocks[i].length = 100;
        snprintf(blocks[i].name, sizeof blocks[i].name, "Colour %d", blocks[i].colorNumber);
    }
    PrintInfo info = {};
    snprintf(info.description, sizeof info.description, "a description");
    info.zoom = 100;
    info.designWidth = info.designHeight = 100;
    info.blockCount = 150;
    info.blocks = blocks.data();
    DOCINFOA doc = docInfo("rose.dud");

    HDC printer = printerDC(DMORIENT_PORTRAIT);
    ASSERT_NE(printer, nullptr);
    HDC dc = CreateEnhMetaFileA(printer, NULL, NULL, NULL);
    ASSERT_NE(dc, nullptr);
    const int ph = GetDeviceCaps(dc, VERTRES) - 2 * margin;
    ASSERT_EQ(ph, 3508 - 2 * margin);
    HFONT font = printCreateFont(dc);
    ASSERT_NE(font, nullptr);
    LOGFONTA lf;
    GetObjectA(font, sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, 300 / 8);
    DeleteObject(font);
    // Three lines above the bottom: the block goes on at the top of the next page.
    ASSERT_EQ(printInfoBlock(dc, &info, &doc, 0, ph - 3 * 43), 0);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    DeleteDC(printer);
    std::vector<TextRecord> texts;
    EnumEnhMetaFile(NULL, emf, collectTexts, &texts, NULL);
    DeleteEnhMetaFile(emf);

    auto find = [&](const std::string& start) -> const TextRecord* {
        for (const TextRecord& t : texts)
            if (t.text.rfind(start, 0) == 0)
                return &t;
        return nullptr;
    };
    const char* lines[] = {"Name: rose.dud",
                           "Descript: a description",
                           "Size: 100.0 x 100.0 mm",
                           "Zoom: 100%",
                           "Stitches: 1500",
                           "Length: 15.00 m",
                           "Colour changes: 149",
                           "Sequence: 3, 5, 3",
                           "Colours: 2",
                           "Colours used:",
                           "Printed on ",
                           "Sewing sequence:"};
    int previous = -1;
    bool wrapped = false;
    for (const char* line : lines) {
        const TextRecord* t = find(line);
        ASSERT_NE(t, nullptr) << line;
        EXPECT_LE(t->y + 43, ph) << line;
        EXPECT_GE(t->y, 0) << line;
        if (t->y < previous)
            wrapped = true;
        previous = t->y;
    }
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(find("Zoom: 100%")->y, 30);
    // The sequence line and the run table stop after 101 runs.
    std::string sequence = find("Sequence: ")->text;
    EXPECT_EQ(std::count(sequence.begin(), sequence.end(), ','), 100);
    int runSwatchRow = -1;
    for (const TextRecord& t : texts)
        if (t.text == "Colour:")
            runSwatchRow = t.y; // the last one labels the run table
    int numbers = 0;
    for (const TextRecord& t : texts)
        if (t.y == runSwatchRow && (t.text == "3" || t.text == "5"))
            numbers++;
    EXPECT_EQ(numbers, 101);
}
TEST_F(PrintDesign, ViewCommandIsEnabledAndPrintsWithStitchObjects)
{
    struct Probe : CCmdUI {
        int enabled = -1;
        void Enable(BOOL on) override { enabled = on ? 1 : 0; }
    };
    Probe empty;
    empty.m_nID = ID_FILE_PRINT;
    empty.DoUpdate(view, FALSE);
    EXPECT_EQ(empty.enabled, 0);
    addStitch({10, 10, 90, 10}, 1);
    Probe some;
    some.m_nID = ID_FILE_PRINT;
    some.DoUpdate(view, FALSE);
    EXPECT_EQ(some.enabled, 1);
    // The command through the view's map: the dialog, then the job.
    bool shown = false;
    optscript::run(
        [&](HWND dialog) {
            shown = true;
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        [&] { return (int)view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0); }, kPrinters, kZoom);
    EXPECT_TRUE(shown);
    auto pages = readJob();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(hasLine(pages[0], px(10, dpmm), py(10, dpmm), px(90, dpmm), py(10, dpmm)));
}

// An 8-bit DIB section of w x h, bottom-up.
HBITMAP section(int w, int h)
{
    std::vector<BYTE> bytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    BITMAPINFO* info = (BITMAPINFO*)bytes.data();
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = w;
    info->bmiHeader.biHeight = h;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 8;
    for (int i = 0; i < 256; i++)
        info->bmiColors[i] = RGBQUAD{(BYTE)i, (BYTE)i, (BYTE)i, 0};
    void* bits = NULL;
    return CreateDIBSection(NULL, info, DIB_RGB_COLORS, &bits, NULL, 0);
}

TEST_F(PrintDesign, BitmapsPrintTiledOverPagesWithTheirCaption)
{
    struct Case {
        int w, h;
        UINT copies;
        size_t pages;
    } cases[] = {
        {300, 200, 1, 1},   // 937 x 625 printer pixels: one page
        {300, 200, 0, 1},   // no copies count as one
        {300, 200, 2, 2},   // a page per copy
        {1000, 200, 1, 2},  // 3125 pixels across: two tiles
        {1000, 1500, 1, 4}, // two rows of two tiles
    };
    for (const Case& c : cases) {
        HBITMAP bitmap = section(c.w, c.h);
        ASSERT_NE(bitmap, nullptr);
        HDC dc = printerDC(DMORIENT_PORTRAIT);
        ASSERT_NE(dc, nullptr);
        DOCINFOA info = docInfo("bitmap");
        unlink(ZUVO_PRINT_OUTPUT);
        EXPECT_EQ(PrintBitmap(dc, &info, view, bitmap, 0.5, 0.5, c.copies, TRUE), 0);
        DeleteDC(dc);
        DeleteObject(bitmap);
        EXPECT_EQ(readJob().size(), c.pages) << c.w << "x" << c.h << " copies " << c.copies;
    }
    // No DIB section, no document info.
    HDC dc = printerDC(DMORIENT_PORTRAIT);
    HBITMAP plain = CreateBitmap(10, 10, 1, 1, NULL);
    DOCINFOA info = docInfo("bitmap");
    EXPECT_EQ(PrintBitmap(dc, &info, view, plain, 0.5, 0.5, 1, TRUE), -1);
    EXPECT_EQ(PrintBitmap(dc, NULL, view, plain, 0.5, 0.5, 1, TRUE), -1);
    DeleteObject(plain);
    DeleteDC(dc);
}

TEST_F(PrintDesign, CaptionNamesTheDocumentSizeAndDate)
{
    HDC printer = printerDC(DMORIENT_PORTRAIT);
    HDC dc = CreateEnhMetaFileA(printer, NULL, NULL, NULL);
    DOCINFOA info = docInfo("rose.dud");
    // Near the bottom only the lines that end 10 pixels above it are drawn.
    const int vert = GetDeviceCaps(dc, VERTRES);
    ASSERT_EQ(PrintCaption(dc, &info, view, 100, 200), 0);
    ASSERT_EQ(PrintCaption(dc, &info, view, 100, vert - 100), 0);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    DeleteDC(printer);
    std::vector<TextRecord> texts;
    EnumEnhMetaFile(NULL, emf, collectTexts, &texts, NULL);
    DeleteEnhMetaFile(emf);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "rose.dud");
    EXPECT_EQ(texts[1].text, "X-Size(mm): 100.00; Y-Size(mm): 100.00");
    EXPECT_EQ(texts[2].text.rfind("Printed on ", 0), 0u);
    EXPECT_EQ(texts[3].text, "rose.dud");
    EXPECT_EQ(texts[0].x, 100);
    EXPECT_GT(texts[1].y, texts[0].y);
}
} // namespace
