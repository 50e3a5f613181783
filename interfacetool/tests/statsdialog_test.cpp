// The stitch statistics dialogs over a design built in code, driven by a timer inside their modal
// loops: the colour block table, the thread consumption with its price edits, and the stitch
// length counts with the bounds the user edits.
#include "Zuvo/tests/programframes_fixture.h"
#include "files/designdata.h"
#include "interfacetool/filedialogs/gridctrl.h"
#include "interfacetool/statsdialog.h"
#include "stitches/stitch.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// The steps run once a dialog of the given title is up; several dialogs are answered in turn.
struct Answer {
    const char* title;
    std::function<void(HWND)> steps;
};
std::vector<Answer> answers;
std::vector<std::string> opened;

struct Search {
    const char* title;
    HWND found;
};

BOOL CALLBACK findDialog(HWND wnd, LPARAM out)
{
    Search* search = (Search*)out;
    char text[64] = "";
    GetWindowTextA(wnd, text, sizeof text);
    if (std::string(text) == search->title && IsWindowVisible(wnd) && IsWindowEnabled(wnd)) {
        search->found = wnd;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK answer(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (answers.empty()) {
        KillTimer(NULL, timer);
        return;
    }
    Search search = {answers.front().title, NULL};
    EnumThreadWindows(GetCurrentThreadId(), findDialog, (LPARAM)&search);
    if (search.found == NULL)
        return;
    Answer next = answers.front();
    answers.erase(answers.begin());
    opened.push_back(next.title);
    next.steps(search.found);
}

GridCtrl* gridOf(HWND dialog, int id)
{
    return gridFromWindow(GetDlgItem(dialog, id));
}

// A cell's text without the blanks its format pads it with.
std::string cell(GridCtrl* grid, int row, int column)
{
    char text[GRID_TEXT_MAX + 1] = "";
    gridGetCellText(grid, row, column, text);
    std::string s = text;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string field(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    std::string s = text;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Types text over a cell's whole text in its edit box and commits it with Enter; false when the
// dialog refuses to open the edit box.
bool editCell(GridCtrl* grid, int row, int column, const char* text)
{
    int oldRow = 0, oldColumn = 0;
    gridSetCurrentCell(grid, row, column, &oldRow, &oldColumn);
    if (gridBeginEdit(grid, row, column, 1) != 0)
        return false;
    HWND edit = gridGetEditWindow();
    SetWindowTextA(edit, text);
    if (gridEditKeyboardHook(HC_ACTION, VK_RETURN, 1) == 0)
        SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    SendMessageA(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
    pumpMessages();
    // Enter moves on and opens the next cell when the dialog lets it: leave that one unchanged.
    if (HWND next = gridGetEditWindow())
        DestroyWindow(next);
    return true;
}

std::vector<UINT> beeps;
void hearBeep(UINT type)
{
    beeps.push_back(type);
}
} // namespace

class StatsDialog : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(doc, nullptr);
        answers.clear();
        opened.clear();
        beeps.clear();
        listenToBeeps(hearBeep);
    }
    // A stitch object of colour through the points (x, y pairs).
    void addStitches(UINT colour, std::vector<double> points)
    {
        CStitch* s = new CStitch(points.data(), (int)points.size() / 2);
        s->SetColor(colour);
        doc->AddStitchObject(s);
    }
    // Colour 0 white at 1.5 a metre, colour 5 dark blue at "-3"; four objects in three blocks:
    // 0 (two objects, 200 mm), 5 (11 points 1 mm apart), 0 (192 mm). The start point lies 30 mm
    // beside the first point; the end point is the last one.
    void buildDesign()
    {
        ThreadColor* colours = doc->GetColorTable();
        colours[0].rgb = RGB(255, 255, 255);
        std::snprintf(colours[0].price, sizeof colours[0].price, "1.5");
        colours[5].rgb = RGB(0, 0, 128);
        std::snprintf(colours[5].price, sizeof colours[5].price, "-3");
        addStitches(0, {0, 10, 100, 10});
        addStitches(0, {100, 10, 100, 110});
        std::vector<double> row;
        for (int i = 0; i <= 10; i++)
            row.insert(row.end(), {100.0 + i, 110.0});
        addStitches(5, row);
        addStitches(0, {110, 110, 110, 302});
        DesignData* design = doc->GetDesignData();
        dsgSetDesignSize(design, 400, 400);
        dsgSetStartEndMode(design, 0);
        dsgSetStartPoint(design, 30, 10);
        dsgSetEndPoint(design, 110, 302);
    }
    int run()
    {
        UINT_PTR timer = SetTimer(NULL, 0, 10, answer);
        int result = statsDialogShow(main()->m_hWnd, doc);
        KillTimer(NULL, timer);
        return result;
    }
    CMainFrame* main() { return (CMainFrame*)AfxGetMainWnd(); }
};

TEST_F(StatsDialog, AnEmptyDesignBeepsAndShowsNothing)
{
    EXPECT_EQ(statsDialogShow(main()->m_hWnd, doc), -1);
    EXPECT_EQ(beeps, std::vector<UINT>{0xFFFFFFFF});
    EXPECT_EQ(statsDialogShow(NULL, doc), -1);
    EXPECT_EQ(statsDialogShow(main()->m_hWnd, NULL), -1);
    EXPECT_EQ(beeps.size(), 1u) << "refused without a beep";
}

TEST_F(StatsDialog, BlocksShowCountsLengthsAndLabelColours)
{
    buildDesign();
    answers.push_back({"Stitch Statistics", [](HWND d) {
                           GridCtrl* grid = gridOf(d, 1427);
                           ASSERT_NE(grid, nullptr);
                           EXPECT_EQ(gridGetRowCount(grid), 5);
                           EXPECT_EQ(gridGetColumnCount(grid), 5);
                           const struct {
                               int row;
                               const char* label;
                               const char* stitches;
                               const char* jumps;
                               const char* length;
                               COLORREF ink;
                           } rows[] = {
                               {1, "1(1)", "4", "3", "0.20", RGB(0, 0, 0)},
                               {2, "2(6)", "11", "0", "0.01", RGB(255, 255, 255)},
                               {3, "3(1)", "2", "0", "0.19", RGB(0, 0, 0)},
                               {4, "Total", "17", "3", "0.40", 0},
                           };
                           for (const auto& r : rows) {
                               EXPECT_EQ(cell(grid, r.row, 0), r.label);
                               EXPECT_EQ(cell(grid, r.row, 1), r.stitches) << r.row;
                               EXPECT_EQ(cell(grid, r.row, 2), "0") << r.row;
                               EXPECT_EQ(cell(grid, r.row, 3), r.jumps) << r.row;
                               EXPECT_EQ(cell(grid, r.row, 4).substr(0, 4), r.length) << r.row;
                               GridCellInfo info = {};
                               info.row = r.row;
                               info.column = 0;
                               info.mask = GCI_TEXTCOLOR | GCI_BACKCOLOR;
                               gridGetCellInfo(grid, &info);
                               if (r.row < 4) {
                                   EXPECT_EQ(info.textColor, r.ink) << r.row;
                               }
                           }
                           GridCellInfo total = {};
                           total.row = 4;
                           total.column = 2;
                           total.mask = GCI_BACKCOLOR;
                           gridGetCellInfo(grid, &total);
                           EXPECT_EQ(total.backColor, 0xFFFF00u);
                           EXPECT_EQ(gridBeginEdit(grid, 1, 1, 1), -1) << "the table is read only";
                           // Stitched area 110 x 292 mm; the start point (30, 10) is 30 mm in from its left.
                           EXPECT_EQ(field(d, 1435), "110.00");
                           EXPECT_EQ(field(d, 1436), "292.00");
                           EXPECT_EQ(field(d, 1437), "30.00");
                           EXPECT_EQ(field(d, 1438), "80.00");
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                           PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                       }});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(opened, std::vector<std::string>{"Stitch Statistics"});
}

TEST_F(StatsDialog, ThreadConsumptionSumsColoursAndRecomputesCosts)
{
    buildDesign();
    answers.push_back({"Stitch Statistics", [](HWND d) { PostMessageA(d, WM_COMMAND, 1429, 0); }});
    answers.push_back({"Thread Consumption", [](HWND d) {
                           GridCtrl* grid = gridOf(d, 1447);
                           ASSERT_NE(grid, nullptr);
                           ASSERT_EQ(gridGetRowCount(grid), 4) << "two colours, titles and total";
                           // Colour 1: 392 mm in two blocks, shown with the 5 mm allowance.
                           EXPECT_EQ(cell(grid, 1, 0), "1");
                           EXPECT_EQ(cell(grid, 1, 1), "Colour 1");
                           EXPECT_EQ(cell(grid, 1, 2), "No. 1");
                           EXPECT_EQ(cell(grid, 1, 3), "0.40");
                           EXPECT_EQ(cell(grid, 2, 0), "6");
                           const struct {
                               int row;
                               const char* typed;
                               const char* price;
                               const char* cost;
                               const char* total;
                           } edits[] = {
                               {1, nullptr, "1.500", "0.59", "0.62"}, // as stored; "-3" read as 3
                               {2, nullptr, "3.000", "0.03", "0.62"}, {1, "-2.5", "2.500", "0.98", "1.01"},
                               {2, "nan", "0.000", "0.00", "0.98"},   {2, "inf", "0.000", "0.00", "0.98"},
                               {2, "100", "100.000", "1.00", "1.98"},
                           };
                           for (const auto& e : edits) {
                               if (e.typed != nullptr) {
                                   EXPECT_TRUE(editCell(grid, e.row, 4, e.typed)) << e.typed;
                               }
                               EXPECT_EQ(cell(grid, e.row, 4), e.price) << e.row;
                               EXPECT_EQ(cell(grid, e.row, 5), e.cost) << e.row;
                               EXPECT_EQ(cell(grid, 3, 5), e.total) << e.row;
                           }
                           // Only a colour's price is edited.
                           for (auto c : std::vector<std::pair<int, int>>{{1, 1}, {1, 3}, {1, 5}, {3, 4}})
                               EXPECT_FALSE(editCell(grid, c.first, c.second, "7")) << c.first << c.second;
                           EXPECT_EQ(cell(grid, 1, 1), "Colour 1");
                           PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
                       }});
    answers.push_back({"Stitch Statistics", [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(StatsDialog, StitchLengthsCountSegmentsAndKeepTheBoundsOrdered)
{
    buildDesign();
    answers.push_back({"Stitch Statistics", [](HWND d) { PostMessageA(d, WM_COMMAND, 1428, 0); }});
    answers.push_back(
        {"Stitch Lengths", [](HWND d) {
             GridCtrl* grid = gridOf(d, 1452);
             ASSERT_NE(grid, nullptr);
             auto column = [grid](int c) {
                 std::vector<std::string> texts;
                 for (int row = 1; row <= 8; row++)
                     texts.push_back(cell(grid, row, c));
                 return texts;
             };
             using Texts = std::vector<std::string>;
             // The 11 points 1 mm apart give 10 segments from 1.0; the three long ones 12 and more.
             EXPECT_EQ(column(0), (Texts{"0.00", "0.20", "1.00", "2.00", "4.00", "6.00", "8.00", "12.00"}));
             EXPECT_EQ(column(1), (Texts{"0.20", "1.00", "2.00", "4.00", "6.00", "8.00", "12.00", ""}));
             EXPECT_EQ(column(2), (Texts{"0", "0", "10", "0", "0", "0", "0", "3"}));
             // Refused: above the last bound, or no number; the row shows its bound again.
             for (const char* typed : {"13", "nan", "inf", "abc"}) {
                 EXPECT_TRUE(editCell(grid, 4, 0, typed)) << typed;
                 EXPECT_EQ(cell(grid, 4, 0), "2.00") << typed;
             }
             EXPECT_TRUE(editCell(grid, 4, 0, "0.1"));
             EXPECT_EQ(column(0), (Texts{"0.00", "0.10", "0.10", "0.10", "4.00", "6.00", "8.00", "12.00"}));
             EXPECT_EQ(column(1), (Texts{"0.10", "0.10", "0.10", "4.00", "6.00", "8.00", "12.00", ""}));
             EXPECT_EQ(column(2), (Texts{"", "", "", "", "", "", "", ""})) << "counts wait for a recount";
             SendMessageA(d, WM_COMMAND, 1446, 0);
             EXPECT_EQ(column(2), (Texts{"0", "0", "0", "10", "0", "0", "0", "3"}));
             // Raising row 2 above row 3 raises the later bounds up to it.
             EXPECT_TRUE(editCell(grid, 2, 0, "5"));
             EXPECT_EQ(column(0), (Texts{"0.00", "5.00", "5.00", "5.00", "5.00", "6.00", "8.00", "12.00"}));
             // Only the lower bounds of rows 2 to 7 are edited.
             for (auto c : std::vector<std::pair<int, int>>{{1, 0}, {8, 0}, {3, 1}, {3, 2}})
                 EXPECT_FALSE(editCell(grid, c.first, c.second, "1")) << c.first << c.second;
             // The bounds live on for the next opening: put them back.
             for (int row : {2, 3, 4, 5})
                 editCell(grid, row, 0, row == 2 ? "0.2" : row == 3 ? "1" : row == 4 ? "2" : "4");
             PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
         }});
    answers.push_back({"Stitch Statistics", [](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(opened.size(), 3u);
}
