// The hoop size dialog, driven by a timer inside its modal loop: the chosen entry's size, the
// entry remembered for the next opening, Cancel, and the New Design dialog's hoop button.
#include "Zuvo/tests/mdi_fixture.h"
#include "interfacetool/filedialogs/gridctrl.h"
#include "interfacetool/filedialogs/hoopsizedialog.h"
#include "interfacetool/filedialogs/newdesigndialog.h"

#include <functional>
#include <string>

namespace
{
// A timer callback set without a window gets no pointer of the caller's, so the steps and the
// title to look for travel through these two variables. Both must be set before the timer can
// fire.
std::function<void(HWND)> script;
const char* wanted = "Hoop Size";

// Returning FALSE ends the enumeration at the first visible window whose title matches exactly.
// Without a match the caller's handle keeps its NULL.
BOOL CALLBACK findDialog(HWND wnd, LPARAM out)
{
    char text[64] = "";
    GetWindowTextA(wnd, text, sizeof text);
    if (std::string(text) == wanted && IsWindowVisible(wnd)) {
        *(HWND*)out = wnd;
        return FALSE;
    }
    return TRUE;
}

// Runs from the message loop of the modal dialog. While no matching window is visible it returns
// with the timer still running, so the next tick tries again.
void CALLBACK answer(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, (LPARAM)&dialog);
    if (dialog == NULL)
        return;
    // The timer must stop before the steps run: steps that pump messages, such as opening a nested
    // dialog, would otherwise let this same timer fire again.
    KillTimer(NULL, timer);
    // The steps may give the next dialog's steps: run a copy.
    std::function<void(HWND)> steps = script;
    steps(dialog);
}

// The call blocks until the dialog closes, and the steps run inside it, so they may capture the
// caller's locals by reference.
int show(std::function<void(HWND)> steps, float* width, float* height)
{
    script = steps;
    wanted = "Hoop Size";
    UINT_PTR timer = SetTimer(NULL, 0, 10, answer);
    int result = hoopSizeDialogShow(NULL, width, height);
    // Covers a dialog that returned before the callback found it; a timer left over would run
    // these steps on a later dialog.
    KillTimer(NULL, timer);
    return result;
}

GridCtrl* gridOf(HWND dialog)
{
    return gridFromWindow(GetDlgItem(dialog, 1641));
}

std::string cell(GridCtrl* grid, int row, int column)
{
    char text[GRID_TEXT_MAX + 1] = "";
    gridGetCellText(grid, row, column, text);
    return text;
}

// Makes row the grid's current, selected row as a click on it does, then presses OK.
void choose(HWND dialog, int row)
{
    GridCtrl* grid = gridOf(dialog);
    int oldRow = 0, oldColumn = 0;
    gridSetCurrentCell(grid, row, 0, &oldRow, &oldColumn);
    gridSelectRow(grid, row);
    // Posted, not sent, so OK is handled only after the steps have returned to the dialog's loop.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}
} // namespace

class HoopSizeDialog : public ::testing::Test
{
protected:
    void SetUp() override { loadShellResources(); }
};

TEST_F(HoopSizeDialog, OkGivesTheChosenHoopAndTheNextOpeningStartsThere)
{
    // Row 0 holds the headings, so the 43 rows give entries 1 to 42, and the cases include both
    // ends. The sizes returned are millimetres that the label may shorten: 2-1/2 inches is 63.5,
    // shown as 63.
    const struct {
        int row;
        float width, height;
        const char* size;
    } cases[] = {{2, 25.4f, 63.5f, "1x2-1/2\" 25x63mm"},
                 {42, 130, 180, "5x7\" 130x180mm"},
                 {1, 135, 240, "5.3x9.4\" 135x240mm"}};
    for (const auto& c : cases) {
        float width = 0, height = 0;
        std::string shown;
        ASSERT_EQ(show(
                      [&](HWND d) {
                          GridCtrl* grid = gridOf(d);
                          ASSERT_NE(grid, nullptr);
                          EXPECT_EQ(gridGetRowCount(grid), 43);
                          EXPECT_EQ(cell(grid, 0, 0), "Maker");
                          shown = cell(grid, c.row, 2);
                          choose(d, c.row);
                      },
                      &width, &height),
                  0);
        EXPECT_EQ(shown, c.size);
        EXPECT_FLOAT_EQ(width, c.width);
        EXPECT_FLOAT_EQ(height, c.height);
        // Opened again, the dialog starts at that entry: OK alone gives it again.
        float again[2] = {0, 0};
        // No row is -1, so the check below fails if the steps never ran.
        int current = -1;
        ASSERT_EQ(show(
                      [&](HWND d) {
                          current = gridGetCurrentRow(gridOf(d));
                          PostMessageA(d, WM_COMMAND, IDOK, 0);
                      },
                      &again[0], &again[1]),
                  0);
        EXPECT_EQ(current, c.row);
        EXPECT_FLOAT_EQ(again[0], c.width);
        EXPECT_FLOAT_EQ(again[1], c.height);
    }
}

TEST_F(HoopSizeDialog, CancelAndMissingOutputsLeaveTheOutputs)
{
    float width = -1, height = -1;
    EXPECT_EQ(show([](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); }, &width, &height), -1);
    EXPECT_EQ(width, -1);
    // No timer is set here, so nothing would answer a dialog: a missing output has to give -1
    // without waiting for input.
    EXPECT_EQ(hoopSizeDialogShow(NULL, &width, NULL), -1);
    EXPECT_EQ(hoopSizeDialogShow(NULL, NULL, &height), -1);
}

TEST_F(HoopSizeDialog, NewDesignsHiddenHoopButtonTakesTheHoopsSize)
{
    newDesignSetAutoAnswer(0);
    std::string mm, inch;
    script = [&](HWND d) {
        // The New Design dialog is up: its hidden button opens the hoop dialog inside it.
        script = [](HWND hoopDialog) { choose(hoopDialog, 13); };
        wanted = "Hoop Size";
        // The callback has already killed the first timer, so the nested dialog needs its own, set
        // before the blocking call below.
        SetTimer(NULL, 0, 10, answer);
        // Sent, not posted: it returns after the hoop dialog has closed, so the fields read next
        // hold the new size.
        SendMessageA(d, WM_COMMAND, 1004, 0);
        char text[64] = "";
        GetDlgItemTextA(d, 1008, text, sizeof text);
        mm = text;
        GetDlgItemTextA(d, 1011, text, sizeof text);
        inch = text;
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    };
    wanted = "New Design";
    UINT_PTR timer = SetTimer(NULL, 0, 10, answer);
    float width = 0, height = 0;
    int result = newDesignDialogShow(NULL, &width, &height, NULL, 0, NULL, 0);
    KillTimer(NULL, timer);
    // The setting outlasts this test, so it is put back for those that follow.
    newDesignSetAutoAnswer(IDOK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(mm.substr(0, 6), "100.00");
    // 100 mm / 25.4 = 3.937, shown as 3.94. Only the leading characters are compared, so text
    // after the number doesn't matter.
    EXPECT_EQ(inch.substr(0, 4), "3.94");
    EXPECT_FLOAT_EQ(width, 100);
    EXPECT_FLOAT_EQ(height, 100);
}
