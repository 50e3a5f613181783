// The print placement dialog, called directly (nothing in the program opens it yet) with a memory
// DC as the printer, driven by a timer inside its modal loop: centring, typed offsets and copies
// kept in range, the remembered copies and flag, and the preview's page and design rectangle.
#include "Zuvo/services/tests/dialog_fixture.h"
#include "Zuvo/tests/mdi_fixture.h"
#include "interfacetool/printplacement.h"
#include "platform/tests/modal_answer.h"

#include <functional>
#include <string>

namespace
{
std::string field(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    std::string s = text;
    // Trailing blanks are dropped, so that the comparisons see only the text itself.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Types text into an offset field and leaves it.
void typeOffset(HWND dialog, int id, const char* text)
{
    // The offset is checked when its field loses the focus. The field must therefore have the
    // focus first, and moving on to the copies field (1328) sets off the check.
    SetFocus(GetDlgItem(dialog, id));
    SetDlgItemTextA(dialog, id, text);
    SetFocus(GetDlgItem(dialog, 1328));
}

// The two decimals in which the dialog shows lengths, such as "4.00".
std::string inches(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}
} // namespace

class PrintPlacementDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loadShellResources();
        printer = CreateCompatibleDC(NULL);
        // Pixels divided by pixels per inch give inches: 960 pixels at 96 per inch are 10 inches.
        // The size depends on the display, so the tests compute from it and do not assume a page.
        pageWidth = (double)GetDeviceCaps(printer, HORZRES) / GetDeviceCaps(printer, LOGPIXELSX);
        pageHeight = (double)GetDeviceCaps(printer, VERTRES) / GetDeviceCaps(printer, LOGPIXELSY);
        // A design 4 inches wide and 3 high, with both offsets at 1 inch.
        record = {NULL, printer, "rose.dud", 4, 3, 1, 1, 0, 0};
    }
    void TearDown() override { DeleteDC(printer); }
    // The record is shared by all runs of one test, so a later run starts from what the earlier
    // one left in it.
    int run(std::function<void(HWND)> steps)
    {
        ModalAnswer answer(ModalAnswer::withCaption("Print Placement"), steps);
        int result = printPlacementDialogShow(&record);
        return result;
    }
    HDC printer = NULL;
    double pageWidth = 0, pageHeight = 0;
    PrintPlacement record = {};
};

TEST_F(PrintPlacementDialog, TypedOffsetsStayOnTheUpperLeftQuarterOfThePage)
{
    const struct {
        const char* typed;
        double want; // < 0: half the page
    } cases[] = {{"2.5", 2.5}, {"-3", 0}, {"nan", 0}, {"inf", 0}, {"abc", 0}, {"99", -1}};
    for (const auto& c : cases) {
        std::string shown;
        ASSERT_EQ(run([&](HWND d) {
                      EXPECT_EQ(field(d, 1323), "rose.dud");
                      EXPECT_EQ(field(d, 1324), "4.00");
                      typeOffset(d, 1326, c.typed);
                      // Read before OK is posted, so the corrected value is already in the field
                      // once the focus has left it.
                      shown = field(d, 1326);
                      PostMessageA(d, WM_COMMAND, IDOK, 0);
                  }),
                  0);
        double want = c.want < 0 ? pageWidth / 2 : c.want;
        // The record holds the exact value, not the rounded text: on a page 13.3333 inches wide,
        // 99 gives 6.6667 in the record and "6.67" in the field.
        EXPECT_NEAR(record.offsetX, want, 1e-9) << c.typed;
        EXPECT_EQ(shown, inches(want)) << c.typed;
        EXPECT_EQ(record.offsetY, 1) << "untouched";
    }
}

TEST_F(PrintPlacementDialog, CentringPlacesTheDesignAndDisablesItsField)
{
    bool enabled = true;
    std::string shown;
    ASSERT_EQ(run([&](HWND d) {
                  CheckDlgButton(d, 1321, BST_CHECKED);
                  // CheckDlgButton changes only the mark and notifies nobody, so the click has to
                  // be sent as well for the dialog to act on it.
                  SendMessageA(d, WM_COMMAND, 1321, 0);
                  enabled = IsWindowEnabled(GetDlgItem(d, 1327));
                  shown = field(d, 1327);
                  PostMessageA(d, WM_COMMAND, IDOK, 0);
              }),
              0);
    EXPECT_FALSE(enabled);
    // Half of the height left over by the design: on a page 8 inches high, (8 - 3) / 2 = 2.5.
    EXPECT_NEAR(record.offsetY, (pageHeight - 3) / 2, 1e-9);
    EXPECT_EQ(shown, inches((pageHeight - 3) / 2));
    // The centring stays on for the next opening.
    record.offsetY = 0;
    ASSERT_EQ(run([&](HWND d) {
                  // Read before the box is cleared, so it shows the state the dialog opened with.
                  enabled = IsWindowEnabled(GetDlgItem(d, 1327));
                  // Clearing the box enables the field again but keeps the centred offset. It also
                  // leaves centring off, since the setting outlives the dialog and would reach
                  // later openings.
                  CheckDlgButton(d, 1321, BST_UNCHECKED);
                  SendMessageA(d, WM_COMMAND, 1321, 0);
                  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 1327)));
                  PostMessageA(d, WM_COMMAND, IDOK, 0);
              }),
              0);
    EXPECT_FALSE(enabled);
    // The offset was set to 0 before this run, so the dialog must have worked out the centred
    // value again on opening.
    EXPECT_NEAR(record.offsetY, (pageHeight - 3) / 2, 1e-9);
}

TEST_F(PrintPlacementDialog, CopiesAndFlagAreKeptInRangeAndRemembered)
{
    const struct {
        const char* typed;
        const char* shown;
        int copies;
    } cases[] = {{"25", "20", 20}, {"0", "1", 1}, {"7", "7", 7}};
    for (const auto& c : cases) {
        std::string shown;
        ASSERT_EQ(run([&](HWND d) {
                      SetDlgItemTextA(d, 1328, c.typed);
                      // No change of focus is needed here: the field is corrected as soon as its
                      // text changes.
                      shown = field(d, 1328);
                      PostMessageA(d, WM_COMMAND, IDOK, 0);
                  }),
                  0);
        EXPECT_EQ(shown, c.shown) << c.typed;
        EXPECT_EQ(record.copies, c.copies) << c.typed;
    }
    // Opened again, the record takes the remembered copies and flag; Cancel keeps the old ones.
    record.copies = 3;
    std::string copies;
    EXPECT_EQ(run([&](HWND d) {
                  copies = field(d, 1328);
                  CheckDlgButton(d, 1319, BST_UNCHECKED);
                  SendMessageA(d, WM_COMMAND, 1319, 0);
                  PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
              }),
              -1);
    EXPECT_EQ(copies, "7");
    // The 3 put into the record was replaced on opening, and Cancel does not bring it back.
    EXPECT_EQ(record.copies, 7);
    EXPECT_EQ(record.flag, 0) << "the flag is stored as it is clicked";
    EXPECT_EQ(printPlacementDialogShow(nullptr), -1);
}

TEST_F(PrintPlacementDialog, PreviewDrawsThePageAndTheDesignInBlue)
{
    // A page of 10 x 8 inches at 10 pixels per inch in 100 x 100 pixels: scale 1, design 4 x 3
    // inches at (1, 1).
    dialogtest::Canvas canvas(100, 100);
    RECT client = canvas.rect();
    RECT design = {};
    record.offsetX = record.offsetY = 1;
    // The page is 100 x 80 pixels and lies at the top of the area, not centred: centring would
    // move the design's top from 10 to 20.
    printPlacementPaint(canvas.dc(), client, 10, 8, 10, record, &design);
    EXPECT_EQ(design.left, 10);
    EXPECT_EQ(design.top, 10);
    // (1 + 4) x 10 = 50, and for the bottom (1 + 3) x 10 = 40.
    EXPECT_EQ(design.right, 50);
    EXPECT_EQ(design.bottom, 40);
    EXPECT_EQ(canvas.pixel(30, 10), RGB(0, 0, 255)) << "top edge";
    EXPECT_EQ(canvas.pixel(10, 25), RGB(0, 0, 255)) << "left edge";
    // Only the outline is blue; the page shows through inside it.
    EXPECT_EQ(canvas.pixel(30, 25), RGB(255, 255, 255)) << "inside";
    EXPECT_EQ(canvas.pixel(80, 60), RGB(255, 255, 255)) << "page";
    // The page ends after 80 rows, so row 90 belongs to the background.
    EXPECT_NE(canvas.pixel(80, 90), RGB(255, 255, 255)) << "below the page";
}
