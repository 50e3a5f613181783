// The library dialogs in the program's own main frame: folders of pattern, motif and emblem files
// in a scratch folder, the dialogs driven by their messages and read back.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "Zuvo/services/datafolders.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "editors/library/emblemlibdlg.h"
#include "editors/library/libbars.h"
#include "editors/library/liblist.h"
#include "editors/library/libpreview.h"
#include "editors/library/motiflibdlg.h"
#include "editors/library/patternlibdlg.h"
#include "editors/pattern/pateditdlg.h"
#include "editors/pattern/pattool.h"
#include "editors/tests/scratchfiles_fixture.h"
#include "elements/arc.h"
#include "elements/dudlist.h"
#include "elements/elementclasses.h"
#include "elements/plygon.h"
#include "files/motiffile.h"
#include "ornaments/emblemcurrent.h"
#include "ornaments/fillpattern.h"
#include "ornaments/motifcurrent.h"
#include "ornaments/patcurrent.h"
#include "ornaments/patelements.h"
#include "ornaments/tests/fillpattern_fixture.h"
#include "stitches/patternio.h"

namespace
{
// COLORREF holds its bytes as 0xBBGGRR, so 0xFF0080 is red 128, green 0, blue 255, while 0x00FF00
// is full green either way round.
const COLORREF kViolet = 0xFF0080, kGreen = 0x00FF00;

// Counts the pixels of a picture for which the test holds.
int countPixels(HBITMAP picture, const std::function<bool(int x, int y, COLORREF)>& test)
{
    // The zeroed BITMAP matters: if GetObjectA fails, width and height stay 0, the loops do not
    // run and the count is 0.
    BITMAP info = {};
    GetObjectA(picture, sizeof info, &info);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, picture);
    int count = 0;
    for (int y = 0; y < info.bmHeight; y++)
        for (int x = 0; x < info.bmWidth; x++)
            if (test(x, y, GetPixel(dc, x, y)))
                count++;
    // The bitmap leaves the DC before the DC is deleted, because the callers later pass it to
    // DeleteObject, which fails on a bitmap that is still selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    return count;
}

// The match is exact, so a blended or slightly different shade does not count.
int colourCount(HBITMAP picture, COLORREF colour)
{
    return countPixels(picture, [colour](int, int, COLORREF c) { return c == colour; });
}

// The runs of a colour down one pixel column.
int runsDown(HBITMAP picture, int x, COLORREF colour)
{
    // Neighbouring pixels of one colour count once, which turns a line of any thickness into one
    // run. x must lie inside the picture: GetPixel gives CLR_INVALID outside it, which matches no
    // colour asked for here.
    BITMAP info = {};
    GetObjectA(picture, sizeof info, &info);
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, picture);
    int runs = 0;
    bool in = false;
    for (int y = 0; y < info.bmHeight; y++) {
        const bool hit = GetPixel(dc, x, y) == colour;
        // Only the step from another colour into this one counts: a column violet, violet, green,
        // violet has 2 violet runs.
        if (hit && !in)
            runs++;
        in = hit;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return runs;
}

SIZE sizeOf(HBITMAP picture)
{
    BITMAP info = {};
    GetObjectA(picture, sizeof info, &info);
    return SIZE{info.bmWidth, info.bmHeight};
}

// Gives each test its own scratch folder, the program's main frame and folder entries that point
// into the scratch folder. The helpers write small files there and read back what a library dialog
// shows, so no test depends on files left by another.
class LibraryTest : public ProgramFramesTest
{
protected:
    void SetUp() override
    {
        elementsRegisterClasses();
        patRegisterElementClasses();
        fillPatternSetImageRelease(patReleaseImage);
        folder = makeScratchFolder("library");
        // The working directory is saved before a dialog can change it, so that TearDown can put
        // it back.
        GetCurrentDirectoryA(sizeof previous, previous);
        ProgramFramesTest::SetUp();
        // The three entries name files that do not exist. A pattern library opened without further
        // setup thus starts in the empty scratch folder with no file of its own to select.
        pathSetPatternFolder(path("none.pat").c_str());
        pathSetMotifFolder(path("none.mtf").c_str());
        pathSetEmblemFolder(path("none.emf").c_str());
    }
    void TearDown() override
    {
        // The dialogs close while the main frame still exists, and the current pattern, motif and
        // emblem are freed only after both are gone.
        patternLibraryClose();
        motifLibraryClose();
        // A test may have closed the emblem library itself, so the pointer is fetched afresh and
        // may be null.
        if (CEmblemLibraryDlg* emblems = emblemLibraryGet())
            emblems->SendMessage(WM_CLOSE);
        ProgramFramesTest::TearDown();
        patFreeCurrentFillPattern();
        motifFreeCurrent();
        emblemFreeCurrent();
        // Windows does not remove a folder that is the working directory of a process, so the old
        // directory is restored before the scratch folder goes.
        SetCurrentDirectoryA(previous);
        removeScratchFolder(folder);
    }
    std::string path(const std::string& name) const { return folder + "\\" + name; }
    void writeGarbage(const std::string& name)
    {
        // The 13 bytes are the text without its terminating zero. The extension is right and the
        // contents are not, so the file is listed by name and can fail only on reading.
        HANDLE h = CreateFileA(path(name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        DWORD written = 0;
        WriteFile(h, "not a pattern", 13, &written, NULL);
        CloseHandle(h);
    }
    // A pattern file w x h mm whose rows hold the needles.
    void writePattern(const std::string& name, double w, double h, std::initializer_list<float> needles)
    {
        // The 0.25 is the row spacing in mm: a height of 10 mm gives 40 rows. A failed ASSERT here
        // leaves only this helper, and the test that called it goes on.
        std::unique_ptr<CFillPattern> p(patternOf(w, h, 0.25, needles));
        ASSERT_EQ(patternWriteFile(p.get(), path(name).c_str()), 1);
    }
    void writeMotif(const std::string& name, double size)
    {
        // The line uses colour 3. With 3 bytes a colour, that is bytes 9 to 11 of the table below,
        // or 10, 20, 30, and the 12 bytes make the 4 colours passed to the writer.
        CDudList list;
        CPly* a = new CPly(CPointD(0, 0), CPointD(size, size));
        a->SetColor(3);
        list.AddTail(a);
        uint8_t colours[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 20, 30};
        ASSERT_EQ(motifWriteFile(path(name).c_str(), &list, colours, 4), 0);
        list.DeleteAll();
    }
    void writeEmblem(const std::string& name)
    {
        // CloseEnhMetaFile completes the file on disk and returns a handle. DeleteEnhMetaFile then
        // frees that handle and leaves the file in place. The last point repeats the first, so the
        // polyline closes into a triangle.
        HDC dc = CreateEnhMetaFileA(NULL, path(name).c_str(), NULL, NULL);
        POINT points[] = {{0, 0}, {400, 0}, {400, 200}, {0, 0}};
        Polyline(dc, points, 4);
        DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    }
    static CString nameShown(CLibraryDlg* dlg)
    {
        CString text;
        dlg->GetNameEdit()->GetWindowText(text);
        return text;
    }
    static bool applyEnabled(CLibraryDlg* dlg)
    {
        return IsWindowEnabled(GetDlgItem(dlg->m_hWnd, kLibDlgApplyButton)) != 0;
    }
    // GetItemPath may return null, and a std::string must not be built from null, so no path reads
    // as an empty string.
    static std::string selectedPath(CLibraryDlg* dlg)
    {
        const char* p = dlg->GetItemPath(dlg->GetList()->m_nSelected);
        return p != nullptr ? p : "";
    }

    // Made in SetUp without a trailing backslash, which path() adds, and removed with its contents
    // in TearDown.
    std::string folder;
    char previous[MAX_PATH] = {};
};
} // namespace

// The picture is scaled to the tighter side and centred on the other. 200 x 100 in a square of 100
// becomes 100 x 50, from y 25 to 75. 100 x 100 in the rectangle 50 wide and 100 high at (10, 10)
// becomes 50 x 50, from y 35 to 85. A zero or negative size collapses to the centre point, here
// (50, 25).
TEST(LibraryHelpers, FitKeepsTheAspectAndEmptySizesGiveTheCentre)
{
    struct Case {
        int w, h;
        RECT r, expected;
    } cases[] = {
        {200, 100, {0, 0, 100, 100}, {0, 25, 100, 75}},  {100, 200, {0, 0, 100, 100}, {25, 0, 75, 100}},
        {100, 100, {10, 10, 60, 110}, {10, 35, 60, 85}}, {0, 0, {0, 0, 100, 50}, {50, 25, 50, 25}},
        {-5, 10, {0, 0, 100, 50}, {50, 25, 50, 25}},
    };
    for (const Case& c : cases) {
        // Left uninitialised, so the function has to write all four sides, also for the empty
        // sizes.
        RECT out;
        libDlgFitAspect(&out, c.w, c.h, c.r);
        EXPECT_TRUE(EqualRect(&out, &c.expected)) << c.w << " x " << c.h << ": " << out.left << "," << out.top
                                                  << "," << out.right << "," << out.bottom;
    }
}

// A closing ".." takes the folder before it away and leaves the backslash: "C:\A\B\.." becomes
// "C:\A\". A path without that step stays as it is, with or without a trailing backslash, and so
// does ".." with nothing before it.
TEST(LibraryHelpers, NormalizingCutsOnlyAParentStep)
{
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\A\\B\\..", "C:\\A\\"}, {"C:\\A\\B", "C:\\A\\B"}, {"..", ".."}, {"C:\\A\\B\\", "C:\\A\\B\\"}};
    for (const Case& c : cases)
        EXPECT_STREQ((const char*)libDlgNormalizeFolder(c.path), c.expected) << c.path;
}

TEST_F(LibraryTest, UnreadableFilesBeforeTheSelectionAreDroppedAndApplyTakesTheFileShown)
{
    // In name order both unreadable files come before the selected one. When they are dropped,
    // 3good.pat moves from index 3 to index 1, and the selection has to move with it.
    writeGarbage("1bad.pat");
    writeGarbage("2bad.pat");
    writePattern("3good.pat", 10, 5, {20, 60});
    writePattern("4other.pat", 8, 8, {10});
    pathSetPatternFolder(path("3good.pat").c_str());
    patToolOpen();
    CPatternLibraryDlg* dlg = patternLibraryGet();
    ASSERT_NE(dlg, nullptr);
    // Messages still in the queue are handled first, so that the list is read in its settled
    // state.
    pumpMessages();
    EXPECT_EQ(dlg->GetItemCount(), 3) << "the parent entry and the two readable files";
    EXPECT_EQ(selectedPath(dlg), path("3good.pat"));
    EXPECT_EQ(std::string(nameShown(dlg)), "3good.pat");
    EXPECT_FALSE(applyEnabled(dlg)) << "the current pattern is not applied again";

    // Another current pattern: the file shown is the one Apply applies.
    pathSetPatternFolder(path("4other.pat").c_str());
    // The same index is selected again, which makes the dialog compare the file shown with the
    // entry once more. The entry now names 4other.pat, so Apply becomes available for 3good.pat.
    dlg->SendMessage(kLibMsgSelect, dlg->GetList()->m_nSelected);
    ASSERT_TRUE(applyEnabled(dlg));
    dlg->SendMessage(WM_COMMAND, kLibDlgApplyButton);
    ASSERT_NE(patGetCurrentFillPattern(), nullptr);
    // The height tells the files apart: 3good.pat is 5 mm high and 4other.pat 8 mm.
    EXPECT_DOUBLE_EQ(patGetCurrentFillPattern()->m_dHeight, 5.0);
    char entry[260] = {};
    pathGetPatternFolder(entry);
    EXPECT_STREQ(entry, path("3good.pat").c_str());
    EXPECT_FALSE(applyEnabled(dlg));
}

TEST_F(LibraryTest, TheTilesOfAFolderFillRowsAndScroll)
{
    // Four files and the parent entry make five tiles, or three rows in two columns with the last
    // row half filled.
    for (const char* name : {"a.pat", "b.pat", "c.pat", "d.pat"})
        writePattern(name, 10, 10, {50});
    pathSetPatternFolder(path("a.pat").c_str());
    patToolOpen();
    CPatternLibraryDlg* dlg = patternLibraryGet();
    ASSERT_NE(dlg, nullptr);
    CLibListWnd* list = dlg->GetList();
    ASSERT_EQ(dlg->GetItemCount(), 5);
    EXPECT_EQ(dlg->GetItemKind(0), kLibItemFolder);
    EXPECT_EQ(std::string(dlg->GetItemPath(0)), folder + "\\..");

    // Two columns and a height of two rows less a bit.
    CRect window, client;
    list->GetWindowRect(&window);
    list->GetClientRect(&client);
    // MoveWindow takes the outer size, so the frame is measured as window less client and added to
    // the client size wanted.
    const int frameW = window.Width() - client.Width(), frameH = window.Height() - client.Height();
    CRect place = window;
    dlg->ScreenToClient(&place);
    // A tile takes 85 pixels across and 87 down. The client height of 150 is 24 short of two rows
    // (174), which cuts the second row at its bottom.
    list->MoveWindow(place.left, place.top, 2 * 85 + 10 + GetSystemMetrics(SM_CYVSCROLL) + frameW,
                     150 + frameH);
    ASSERT_EQ(list->m_nColumns, 2);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(dlg->GetScrollBar()->m_hWnd, SB_CTL, &info);
    // Three rows of 87 make 261 pixels, of which 150 show, so 111 remain to scroll. A scroll bar
    // can reach nMax - nPage + 1 at most. With nMax 197 and a page of 87 that is 111 again, which
    // is why 86 is added to the range.
    const int range = 3 * 87 - 150;
    EXPECT_EQ(info.nMax, range + 86);
    EXPECT_EQ((int)info.nPage, 87);

    // Gaps select nothing; a tile does; the half-hidden bottom row scrolls one row.
    EXPECT_EQ(list->HitTest(3, 50), -1);
    // Both points lie in the margin around the first tile: one left of it, one above it.
    EXPECT_EQ(list->HitTest(50, 3), -1);
    EXPECT_EQ(list->HitTest(85 + 10, 10), 1);
    // The second row shows only in part: a click on it scrolls one row.
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 87 + 10));
    // The click at y 97 falls in the second row, first column: with two columns that is index 2.
    // Index 0 is the parent entry and 1 is a.pat, so 2 is b.pat.
    EXPECT_EQ(list->m_nSelected, 2);
    EXPECT_EQ(list->m_nScrollPos, 87);
    EXPECT_EQ(selectedPath(dlg), path("b.pat"));
    EXPECT_EQ(std::string(nameShown(dlg)), "b.pat");
}

TEST_F(LibraryTest, PatternPicturesShowRowsNeedlesAndRefuseBadSizes)
{
    patToolOpen();
    CPatternLibraryDlg* dlg = patternLibraryGet();
    ASSERT_NE(dlg, nullptr);
    // 10 mm at 0.25: 40 rows; the rows 0 to 9 hold no needles.
    std::unique_ptr<CFillPattern> p(patternOf(10, 10, 0.25, {30, 70}));
    // Emptying 10 of the 40 rows puts both kinds of row into one picture and leaves 30 rows of 2
    // needles, 60 in all.
    PatternRecord* lines = p->GetNeedleLines();
    for (int j = 0; j < 10; j++)
        lines->rows[j]->points[2] = lines->rows[j]->points[3], lines->rows[j]->count = 2;
    RECT big = {0, 0, 400, 400};
    HBITMAP large = dlg->RenderPicture(p.get(), big, 2, 1);
    ASSERT_NE(large, nullptr);
    // A column close to the right edge runs clear of the needle squares, which would otherwise
    // cover the row lines and upset the count of runs.
    const int x = sizeOf(large).cx - 8;
    // Each row line is one run here: 10 violet for the rows without needles and 30 in the button
    // face colour for the others.
    EXPECT_EQ(runsDown(large, x, GetSysColor(COLOR_BTNFACE)) + runsDown(large, x, kViolet), 40);
    EXPECT_EQ(runsDown(large, x, kViolet), 10);
    // The total of 540 pixels holds only if no square overlaps another or is cut off at an edge.
    EXPECT_EQ(colourCount(large, kGreen), 30 * 2 * 9) << "3 x 3 squares for 60 needles";
    DeleteObject(large);
    RECT tile = dlg->GetList()->GetImageRect();
    HBITMAP thumb = dlg->RenderPicture(p.get(), tile, 1, 0);
    ASSERT_NE(thumb, nullptr);
    // The same pattern still has its ten empty rows, so the missing violet comes from the
    // arguments 1, 0 and not from the pattern.
    EXPECT_EQ(runsDown(thumb, sizeOf(thumb).cx - 8, kViolet), 0) << "thumbnails draw no rows";
    EXPECT_GT(colourCount(thumb, kGreen), 0);
    DeleteObject(thumb);

    // A spacing of 0 draws no rows (and ends); sizes that are not finite and positive give none.
    p->m_dSpacing = 0;
    HBITMAP flat = dlg->RenderPicture(p.get(), big, 2, 1);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(runsDown(flat, sizeOf(flat).cx - 8, kViolet), 0);
    DeleteObject(flat);
    for (double bad :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // NaN compares false with everything, so a plain "<= 0" test lets it through, and infinity
        // counts as positive. Both need a check for finite values.
        p->m_dWidth = bad;
        EXPECT_EQ(dlg->RenderPicture(p.get(), big, 2, 1), nullptr) << bad;
    }
}

TEST_F(LibraryTest, EmblemAndMotifPicturesKeepTheirShapeAndColours)
{
    emblemLibraryOpen();
    CEmblemLibraryDlg* emblems = emblemLibraryGet();
    ASSERT_NE(emblems, nullptr);
    CDudList outlines;
    // The arc and the polygon are two classes of element in one list, so the picture must draw
    // each by its own rule.
    outlines.AddTail(new CArc(CPointD(0, 5), CPointD(5, 10), CPointD(10, 5)));
    CPlygon* closed = new CPlygon(CPointD(0, 0), CPointD(20, 0), CPointD(20, 10));
    // The bit is added to the kind the constructor set, so that its other bits stay as they are.
    closed->SetKind(closed->GetKind() | 0x0008);
    outlines.AddTail(closed);
    RECT square = {0, 0, 100, 100};
    HBITMAP emblem = emblems->RenderPicture(&outlines, 20, 10, square);
    ASSERT_NE(emblem, nullptr);
    // 20 x 10 in a square of 100 is scaled by 5 to 100 x 50. The height may be off by one pixel
    // for rounding.
    EXPECT_EQ(sizeOf(emblem).cx, 100);
    EXPECT_NEAR(sizeOf(emblem).cy, 50, 1) << "the aspect kept";
    // The polygon's base alone spans the full width, about 100 pixels, so a count above 100 needs
    // further lines in red as well.
    const int red = colourCount(emblem, RGB(255, 0, 0));
    EXPECT_GT(red, 100) << "arc and polygon with its closing line";
    DeleteObject(emblem);
    EXPECT_EQ(emblems->RenderPicture(&outlines, 1.0, 10, square), nullptr) << "1 mm wide or less";
    outlines.DeleteAll();

    motifLibraryOpen();
    CMotifLibraryDlg* motifs = motifLibraryGet();
    ASSERT_NE(motifs, nullptr);
    CDudList motif;
    CPly* line = new CPly(CPointD(0, 0), CPointD(10, 10));
    line->SetColor(3);
    motif.AddTail(line);
    BYTE palette[768] = {};
    // Colour 3 of the line again means bytes 9 to 11. The rest of the palette is black, so a wrong
    // index would show up as a missing colour.
    palette[9] = 10, palette[10] = 20, palette[11] = 30;
    // In COLORREF order this is blue 255, green 255, red 0, a colour the palette does not contain.
    const COLORREF cyan = 0xFFFF00;
    HBITMAP plain = motifs->RenderPicture(&motif, 0, palette, 10, 10, square);
    HBITMAP dotted = motifs->RenderPicture(&motif, 1, palette, 10, 10, square);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(dotted, nullptr);
    EXPECT_GT(colourCount(plain, RGB(10, 20, 30)), 50);
    EXPECT_EQ(colourCount(plain, cyan), 0);
    // The line has two end points, and each gets a dot of a single pixel.
    EXPECT_EQ(colourCount(dotted, cyan), 2) << "one dot a knot";
    DeleteObject(plain);
    DeleteObject(dotted);
    EXPECT_EQ(motifs->RenderPicture(&motif, 0, palette, 0.15, 10, square), nullptr);
    motif.DeleteAll();
}

TEST_F(LibraryTest, ApplyMakesTheMotifAndTheEmblemCurrent)
{
    writeMotif("m.mtf", 8);
    writeEmblem("e.emf");
    motifLibraryOpen();
    CMotifLibraryDlg* motifs = motifLibraryGet();
    ASSERT_NE(motifs, nullptr);
    // SendMessage returns only after the dialog has handled the message, so the pointer to the
    // string needs to live no longer than this call.
    motifs->SendMessage(kLibMsgChangeFolder, 0, (LPARAM)folder.c_str());
    // The folder holds m.mtf and e.emf, yet the count is 2 with the parent entry: each library
    // lists only its own kind of file.
    ASSERT_EQ(motifs->GetItemCount(), 2);
    // x 95 is 10 pixels into the second column, which is index 1, the first entry after the
    // parent.
    motifs->GetList()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(85 + 10, 10));
    ASSERT_EQ(selectedPath(motifs), path("m.mtf"));
    ASSERT_NE(motifs->GetPreview()->GetPicture(), nullptr);
    motifs->SendMessage(WM_COMMAND, kLibDlgApplyButton);
    // The clone belongs to the test, which empties the list before the unique_ptr deletes it.
    std::unique_ptr<CDudList> current(motifCloneCurrentElements(motifCurrentPalette(), 256));
    ASSERT_NE(current, nullptr);
    current->DeleteAll();
    char entry[260] = {};
    pathGetMotifFolder(entry);
    EXPECT_STREQ(entry, path("m.mtf").c_str());

    emblemLibraryOpen();
    CEmblemLibraryDlg* emblems = emblemLibraryGet();
    ASSERT_NE(emblems, nullptr);
    emblems->SendMessage(kLibMsgChangeFolder, 0, (LPARAM)folder.c_str());
    ASSERT_EQ(emblems->GetItemCount(), 2);
    emblems->GetList()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(85 + 10, 10));
    emblems->SendMessage(WM_COMMAND, kLibDlgApplyButton);
    std::unique_ptr<CDudList> emblem(emblemCloneCurrent());
    ASSERT_NE(emblem, nullptr);
    emblem->DeleteAll();
    pathGetEmblemFolder(entry);
    EXPECT_STREQ(entry, path("e.emf").c_str());
}

TEST_F(LibraryTest, AFolderReportReachesTheOtherLibraryAfterTheActiveOneCloses)
{
    // The emblem is in a subfolder, so that the folder change leads somewhere other than where the
    // dialog opened.
    CreateDirectoryA(path("sub").c_str(), NULL);
    writeEmblem("sub\\x.emf");
    emblemLibraryOpen();
    motifLibraryOpen();
    CEmblemLibraryDlg* emblems = emblemLibraryGet();
    ASSERT_NE(emblems, nullptr);
    // The library opened last is the active one. Both sides are compared as CLibraryDlg pointers.
    ASSERT_EQ(libDlgGetActive(), (CLibraryDlg*)motifLibraryGet());
    motifLibraryClose();
    // Closing the active library does not pass its role to the emblem library, although that one
    // is still open. A folder chosen now has no receiver, which libDlgFolderChosen reports as -1.
    EXPECT_EQ(libDlgGetActive(), nullptr) << "the closed dialog is not named any more";
    EXPECT_EQ(libDlgFolderChosen(path("sub").c_str()), -1);
    // The emblem tree's own report makes its dialog active first.
    emblems->SendMessage(kLibMsgChangeFolder, 0, (LPARAM)path("sub").c_str());
    EXPECT_EQ(std::string((const char*)emblems->GetCurrentFolder()), path("sub"));
    // The parent entry and x.emf.
    EXPECT_EQ(emblems->GetItemCount(), 2);
}

TEST_F(LibraryTest, EachLibraryOpensAndClosesRepeatedlyAndKeepsItsPlace)
{
    // The getters cast to the common base class, so that one loop can drive all three dialogs.
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<CLibraryDlg*()> get;
    } cases[] = {
        {"Emblem Library", emblemLibraryOpen, [] { return (CLibraryDlg*)emblemLibraryGet(); }},
        {"Pattern Library", patToolOpen, [] { return (CLibraryDlg*)patternLibraryGet(); }},
        {"Motif Library", motifToolOpen, [] { return (CLibraryDlg*)motifLibraryGet(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRect placed(40, 30, 700, 560);
        // The first round leaves a place behind, and the two later rounds start with a new dialog
        // and have to find it again.
        for (int round = 0; round < 3; round++) {
            c.open();
            CLibraryDlg* dlg = c.get();
            ASSERT_NE(dlg, nullptr);
            CString caption;
            dlg->GetWindowText(caption);
            EXPECT_STREQ((const char*)caption, c.name);
            if (round > 0) {
                CRect now;
                dlg->GetWindowRect(&now);
                EXPECT_EQ(now, placed) << "the second opening restores the place";
            }
            // Moved before the dialog closes, since this is the place the next round expects.
            dlg->MoveWindow(&placed);
            // Esc hides; the next opening shows the same dialog.
            MSG esc = {};
            // SendMessage goes straight to the window procedure and skips PreTranslateMessage, so
            // the key is handed to that method directly.
            esc.hwnd = dlg->m_hWnd, esc.message = WM_KEYDOWN, esc.wParam = VK_ESCAPE;
            EXPECT_TRUE(dlg->PreTranslateMessage(&esc));
            EXPECT_FALSE(dlg->IsWindowVisible());
            c.open();
            // The same pointer shows that Esc only hid the dialog and destroyed nothing.
            EXPECT_EQ(c.get(), dlg);
            EXPECT_TRUE(dlg->IsWindowVisible());
            MINMAXINFO limits = {};
            dlg->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&limits);
            EXPECT_GE(limits.ptMinTrackSize.x, 250);
            EXPECT_GE(limits.ptMinTrackSize.y, 250);
            dlg->SendMessage(WM_CLOSE);
            // WM_CLOSE, unlike Esc, ends the dialog: the getter is null as soon as SendMessage
            // returns.
            EXPECT_EQ(c.get(), nullptr);
        }
    }
}

TEST_F(LibraryTest, TheEditorButtonClosesThePatternLibraryAndOpensTheEditor)
{
    patToolOpen();
    CPatternLibraryDlg* first = patternLibraryGet();
    ASSERT_NE(first, nullptr);
    // The command ends the dialog, so first must not be used after it. The window handle is kept
    // because IsWindow can still be asked about it.
    HWND before = first->m_hWnd;
    first->SendMessage(WM_COMMAND, kLibCmdEditor);
    EXPECT_FALSE(IsWindow(before));
    // The flag opens the Pattern Editor in its place; closing the editor clears it.
    EXPECT_EQ(patternLibraryGet(), nullptr);
    EXPECT_NE(patEditorGet(), nullptr);
    EXPECT_EQ(patToolEditorRequested(), 1);
    patEditorClose();
    EXPECT_EQ(patEditorGet(), nullptr);
    EXPECT_EQ(patToolEditorRequested(), 0) << "closed by its close box";
    patToolOpen();
    // With the flag at 0 the pattern tool opens the library again.
    EXPECT_NE(patternLibraryGet(), nullptr);
}

TEST_F(LibraryTest, ThePathEditAndParentStepsChangeTheFolder)
{
    CreateDirectoryA(path("A").c_str(), NULL);
    CreateDirectoryA(path("A\\B").c_str(), NULL);
    // The space inside the name matters below: only the blanks at the ends of the typed path may
    // go.
    CreateDirectoryA(path("A\\B C").c_str(), NULL);
    patToolOpen();
    CPatternLibraryDlg* dlg = patternLibraryGet();
    ASSERT_NE(dlg, nullptr);
    dlg->SendMessage(kLibMsgChangeFolder, 0, (LPARAM)path("A\\B\\..").c_str());
    // The folder keeps the backslash that is left when "B\.." is cut off.
    EXPECT_EQ(std::string((const char*)dlg->GetCurrentFolder()), path("A\\"));

    HWND edit = GetDlgItem(dlg->m_hWnd, kLibDlgPathEdit);
    SetFocus(edit);
    // Two blanks on each side stand for a carelessly typed path. The folder changes only if they
    // are trimmed.
    SetWindowTextA(edit, ("  " + path("A\\B C") + "  ").c_str());
    MSG enter = {};
    enter.hwnd = edit, enter.message = WM_KEYDOWN, enter.wParam = VK_RETURN;
    EXPECT_TRUE(dlg->PreTranslateMessage(&enter));
    EXPECT_EQ(std::string((const char*)dlg->GetCurrentFolder()), path("A\\B C"));

    std::vector<UINT> beeps;
    // The lambda captures nothing, so it reaches the local vector through a static pointer, which
    // needs no capture.
    static std::vector<UINT>* heard;
    heard = &beeps;
    AppBeepListener was = appSetBeepListener([](UINT type) { heard->push_back(type); });
    SetWindowTextA(edit, path("missing").c_str());
    EXPECT_TRUE(dlg->PreTranslateMessage(&enter));
    // The former listener returns before the checks and before the vector goes out of scope, so no
    // later beep writes to it.
    appSetBeepListener(was);
    EXPECT_EQ(beeps.size(), 1u);
    char shown[MAX_PATH] = {};
    GetWindowTextA(edit, shown, sizeof shown);
    EXPECT_EQ(std::string(shown), path("A\\B C")) << "the edit shows the current folder again";
    // A start path that does not exist is reported as 0.
    EXPECT_EQ(dlg->SetInitialPath(path("missing").c_str()), 0);
}
