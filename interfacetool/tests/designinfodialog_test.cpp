// The design information dialog over a design in the program's frames, driven by a timer inside
// its modal loop: typed sizes and their clamps, kept proportions, the texts and the start/end
// mode, and the command's checks that the objects fit into the new size.
#include "Zuvo/tests/programframes_fixture.h"
#include "files/designdata.h"
#include "interfacetool/designinfodialog.h"
#include "interfacetool/filedialogs/gridctrl.h"
#include "platform/tests/modal_answer.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<UINT> beeps;
void hearBeep(UINT type)
{
    beeps.push_back(type);
}

// The page of the dialog that holds control id.
HWND pageWith(HWND dialog, int id)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child != NULL; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, id) != NULL)
            return child;
    return NULL;
}

std::string field(HWND page, int id)
{
    char text[64] = "";
    GetDlgItemTextA(page, id, text, sizeof text);
    std::string s = text;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Types text into a field and leaves it for the width field (or the height field when it was
// the width field).
void type(HWND page, int id, const char* text)
{
    SetFocus(GetDlgItem(page, id));
    SetDlgItemTextA(page, id, text);
    SetFocus(GetDlgItem(page, id == 1545 ? 1544 : 1545));
}

void click(HWND page, int id)
{
    SendMessageA(GetDlgItem(page, id), BM_CLICK, 0, 0);
}
} // namespace

class DesignInfoDialog : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(doc, nullptr);
        beeps.clear();
        listenToBeeps(hearBeep);
        design = doc->GetDesignData();
        dsgSetDesignSize(design, 100, 50);
        dsgSetStartEndMode(design, 1);
        dsgSetInfoTexts(design, 0x60, NULL, NULL, NULL, NULL, NULL, "rose", "flower");
    }
    // Runs the command; steps act on the General page and the Design Information page.
    int command(std::function<void(HWND general, HWND info)> steps)
    {
        ModalAnswer answer(ModalAnswer::withCaption("Design Information"), [&](HWND d) {
            HWND general = pageWith(d, 1544), info = pageWith(d, 1548);
            ASSERT_NE(general, nullptr);
            ASSERT_NE(info, nullptr);
            steps(general, info);
            PostMessageA(d, WM_COMMAND, IDOK, 0);
        });
        return designInfoCommand(doc);
    }
    std::string text(unsigned bit)
    {
        char texts[7][256] = {};
        dsgGetInfoTexts(design, bit, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]);
        return bit == 0x20 ? texts[5] : texts[6];
    }
    void size(float* w, float* h) { dsgGetDesignSize(design, w, h); }
    DesignData* design = NULL;
};

TEST_F(DesignInfoDialog, TypedSizesAreReadAsNumbersAndClamped)
{
    const struct {
        int id;
        const char* text;
        const char* mm;
        const char* inch;
    } cases[] = {
        {1544, "4", "10.00", "0.394"},   {1544, "nan", "10.00", "0.394"},
        {1544, "inf", "10.00", "0.394"}, {1545, "-40", "40.00", "1.575"},
        {1546, "2", "50.80", "2.000"},   {1544, "6000", "5000.00", "196.850"},
        {1547, "abc", "10.00", "0.394"},
    };
    for (const auto& c : cases) {
        std::string mm, inch;
        int mmId = c.id == 1544 || c.id == 1546 ? 1544 : 1545;
        command([&](HWND general, HWND) {
            EXPECT_EQ(field(general, 1544), "100.00");
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(general, 1004)));
            type(general, c.id, c.text);
            mm = field(general, mmId);
            inch = field(general, mmId + 2);
            PostMessageA(GetParent(general), WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(mm, c.mm) << c.text;
        EXPECT_EQ(inch, c.inch) << c.text;
    }
    float w = 0, h = 0;
    size(&w, &h);
    EXPECT_FLOAT_EQ(w, 100) << "cancelled: nothing changes";
}

TEST_F(DesignInfoDialog, KeptProportionsFollowTheDesign)
{
    std::string height, reset;
    command([&](HWND general, HWND) {
        click(general, 1535); // keep proportions on
        type(general, 1544, "200");
        height = field(general, 1545);
        click(general, 1535); // off
        type(general, 1544, "100");
        type(general, 1545, "80");
        click(general, 1535); // on again: the height follows the design's proportion
        reset = field(general, 1545);
        click(general, 1535);
        PostMessageA(GetParent(general), WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(height, "100.00");
    EXPECT_EQ(reset, "50.00");
}

TEST_F(DesignInfoDialog, TextsAndModeAreStoredWithoutASizeChange)
{
    doc->SetModified(0);
    EXPECT_EQ(command([](HWND general, HWND info) {
                  click(general, 1543);
                  GridCtrl* grid = gridFromWindow(GetDlgItem(info, 1548));
                  ASSERT_NE(grid, nullptr);
                  char cell[GRID_TEXT_MAX + 1] = "";
                  gridGetCellText(grid, 0, 1, cell);
                  EXPECT_STREQ(cell, "rose");
                  gridSetCellText(grid, 0, 1, "   ");
                  gridSetCellText(grid, 1, 1, "  tulip  ");
              }),
              -1);
    EXPECT_EQ(text(0x20), "") << "a description of blanks is stored empty";
    EXPECT_EQ(text(0x40), "tulip");
    uint8_t mode = 0;
    dsgGetStartEndMode(design, &mode);
    EXPECT_EQ(mode, 3);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DesignInfoDialog, ASizeThatLeavesObjectsOutsideIsRefused)
{
    addSquare(10, 10, 60); // 10..70 mm on both axes
    // Neither scale nor centre: 60 x 50 cuts the square; refused with a beep, texts and mode kept.
    EXPECT_EQ(command([](HWND general, HWND info) {
                  click(general, 1540);
                  type(general, 1544, "60");
                  gridSetCellText(gridFromWindow(GetDlgItem(info, 1548)), 1, 1, "kept");
              }),
              -1);
    float w = 0, h = 0;
    size(&w, &h);
    EXPECT_FLOAT_EQ(w, 100);
    EXPECT_EQ(beeps, std::vector<UINT>{MB_ICONQUESTION});
    EXPECT_EQ(text(0x40), "kept");
    uint8_t mode = 9;
    dsgGetStartEndMode(design, &mode);
    EXPECT_EQ(mode, 0);

    // Centred, 100 x 50 to 40 x 50 moves the square by -30: 10..70 becomes -20..40, outside.
    beeps.clear();
    EXPECT_EQ(command([](HWND general, HWND) {
                  click(general, 1536);
                  type(general, 1544, "40");
              }),
              -1);
    EXPECT_EQ(beeps.size(), 1u);
    // Scaled, the same size is applied.
    beeps.clear();
    command([](HWND general, HWND) {
        click(general, 1536);
        click(general, 1537);
        type(general, 1544, "60");
    });
    size(&w, &h);
    EXPECT_FLOAT_EQ(w, 60);
    EXPECT_TRUE(beeps.empty());
    command([](HWND general, HWND) { click(general, 1537); }); // options back off
}

TEST_F(DesignInfoDialog, ListFitsShiftedMovesOnlyTheBox)
{
    CPlygon* square = addSquare(10, 10, 20);
    square->ComputeBoundingBox();
    CRectD before(*square->GetBoundingBox());
    CRectD area(0, 0, 40, 40);
    CPointD origin = at(0, 0);
    area.Offset(origin);
    CDudList* list = doc->GetEleList();
    EXPECT_EQ(designListFitsShifted(list, CPointD(5, 5), area), 1);
    EXPECT_EQ(designListFitsShifted(list, CPointD(15, 0), area), 0);
    EXPECT_EQ(designListFitsShifted(list, CPointD(0, -11), area), 0);
    EXPECT_EQ(designListFitsShifted(NULL, CPointD(0, 0), area), 0);
    EXPECT_DOUBLE_EQ(square->GetBoundingBox()->left, before.left) << "the objects stay where they are";
}
