// The lettering border colour dialog, closed by a timer set before it opens: its refusals, the
// choice written back on OK only, the marks' contrast, and the two commands that open it (the
// lettering stitch commands and the selection tool's 2002).
#include "Zuvo/res/resource.h"
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "commands/cmdselect.h"
#include "elements/stitchtypeids.h"
#include "interfacetool/letteringcolor.h"
#include "interfacetool/tbstitch.h"
#include "lettering/fontstitch.h"
#include "lettering/tests/lettering_fixture.h"
#include "stitchtool/cmdstifont.h"

#include <cstring>
#include <string>

namespace
{
const char kCaption[] = "Select Font Border Color";

// What the timer saw of the dialog and what it does: click a cell (-1 none), then press a
// button.
struct DialogScript {
    int click = -1;
    UINT button = IDOK;
    int opened = 0;
    std::string caption;
    int cells = 0;
    bool sharedFont = false; // every child has the dialog font
    int buttonHeights[2] = {0, 0};
};
// Shared state because neither the timer callback nor the window enumeration is given a pointer to
// the running test; withDialog resets it before each run, so the results must be read before the
// next run.
DialogScript script;

// Stops the enumeration at the first match. Without a match the handle behind out is left
// untouched, so the caller's NULL means the dialog is not up yet.
BOOL CALLBACK findDialog(HWND wnd, LPARAM out)
{
    char text[64] = "";
    GetWindowTextA(wnd, text, sizeof text);
    if (strcmp(text, kCaption) == 0 && IsWindowVisible(wnd)) {
        *(HWND*)out = wnd;
        return FALSE;
    }
    return TRUE;
}

// Runs inside the dialog's own modal loop, which dispatches the thread timer's WM_TIMER to it. A
// tick that finds no dialog returns with the timer still running, so the next tick tries again.
void CALLBACK answerDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = NULL;
    EnumThreadWindows(GetCurrentThreadId(), findDialog, (LPARAM)&dialog);
    if (dialog == NULL)
        return;
    // Stopped as soon as the dialog is found, so one dialog is counted and answered once.
    KillTimer(NULL, timer);
    script.opened++;
    char text[64] = "";
    GetWindowTextA(dialog, text, sizeof text);
    script.caption = text;
    for (int i = 0; i < 32; i++)
        if (GetDlgItem(dialog, 1100 + i) != NULL)
            script.cells++;
    // The buttons carry the font (the painted cells draw their numbers with it).
    script.sharedFont = true;
    for (UINT id : {IDOK, IDCANCEL})
        script.sharedFont = script.sharedFont &&
                            (HFONT)SendDlgItemMessageA(dialog, id, WM_GETFONT, 0, 0) == uiGetDialogFont();
    for (int i = 0; i < 2; i++) {
        RECT r = {};
        GetWindowRect(GetDlgItem(dialog, i == 0 ? IDOK : IDCANCEL), &r);
        script.buttonHeights[i] = r.bottom - r.top;
    }
    // Sent, not posted, so the click has been handled before the button's command is queued. The
    // point (5, 5) is relative to the cell.
    if (script.click >= 0)
        SendMessageA(GetDlgItem(dialog, 1100 + script.click), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Posted so that this callback returns first and the modal loop handles the button itself.
    PostMessageA(dialog, WM_COMMAND, script.button, 0);
}

// Runs the dialog (through `open`) with the timer closing it.
template <class F> void withDialog(int click, UINT button, F open)
{
    script = DialogScript();
    script.click = click;
    script.button = button;
    UINT_PTR timer = SetTimer(NULL, 0, 10, answerDialog);
    open();
    // When no dialog appeared the timer is still alive here, and would answer a dialog opened by a
    // later run.
    KillTimer(NULL, timer);
}

// Paints one 20 x 20 cell with number 8 into a memory bitmap and returns the pixel at x, y.
COLORREF pixelOfCell(COLORREF colour, bool chosen, int x, int y)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with dc: a new memory DC holds a monochrome bitmap, and
    // a bitmap made to match it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(NULL, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT cell = {0, 0, 20, 20};
    PaintLetteringColorCell(dc, cell, colour, 8, chosen, (HFONT)GetStockObject(SYSTEM_FONT));
    COLORREF pixel = GetPixel(dc, x, y);
    // The bitmap has to be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixel;
}

// Whether the cell's number shows any pixel of the given colour.
bool numberShows(COLORREF colour, COLORREF ink)
{
    // Leaves out the outer two pixels on each side, so only ink inside the cell counts. The cell
    // is painted afresh for each pixel tested, up to 256 times.
    for (int y = 2; y < 18; y++)
        for (int x = 2; x < 18; x++)
            if (pixelOfCell(colour, false, x, y) == ink)
                return true;
    return false;
}
} // namespace

TEST(LetteringColourCell, MarksAreBlackOnLightColoursAndWhiteOnDarkOnes)
{
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    // The figures are the sums of the squared channels: 3 x 130 x 130 = 50700 and 3 x 120 x 120 =
    // 43200, so the first two greys pin the change of mark between those sums. Yellow gives 130050
    // and dark blue 16384, far to either side.
    struct Case {
        COLORREF colour;
        COLORREF mark;
    } cases[] = {
        {RGB(130, 130, 130), black}, // 50700: light
        {RGB(120, 120, 120), white}, // 43200: dark
        {RGB(255, 255, 0), black},
        {RGB(0, 0, 128), white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(pixelOfCell(c.colour, true, 10, 10), c.mark) << "the chosen cell's square";
        EXPECT_EQ(pixelOfCell(c.colour, true, 2, 2), c.colour) << "the square stays small";
        EXPECT_TRUE(numberShows(c.colour, c.mark)) << "the number of another cell";
    }
}

// Saves the selection tool's colour index, which is static and outlives a test, and puts it back
// afterwards.
class LetteringColourDialog : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        letteringRegisterClasses();
        remembered = CCmd3Select::GetLetteringColorIndex();
    }
    void TearDown() override
    {
        CCmd3Select::SetLetteringColorIndex(remembered);
        DesignInFramesTest::TearDown();
    }
    int remembered = 0;
};

TEST_F(LetteringColourDialog, OkWritesTheChoiceBackAndCancelLeavesTheIndex)
{
    // Differs from every start and clicked cell below, so a result of 9 can only come from the
    // view.
    view->SetCurrentColorIndex(9);
    struct Case {
        const char* name;
        // Cells run from 0 to 31; a start of 32 lies one past the last and means that none is
        // chosen.
        UINT start;
        int click;
        UINT button;
        UINT result;
    } cases[] = {
        {"a cell clicked", 3, 12, IDOK, 12},
        {"none clicked: the index given", 3, -1, IDOK, 3},
        {"none chosen before: the current colour", 32, -1, IDOK, 9},
        {"cancelled", 32, 12, IDCANCEL, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UINT index = c.start;
        // Starts at a value other than the expected 0. OK and Cancel both return 0, so only the
        // index tells them apart.
        int result = 1;
        withDialog(c.click, c.button, [&] { result = ChooseLetteringColor(&index, view); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(script.opened, 1);
        EXPECT_EQ(script.caption, kCaption);
        EXPECT_EQ(script.cells, 32);
        EXPECT_TRUE(script.sharedFont);
        int rowHeight = 0;
        uiGetDialogFontMetrics(NULL, &rowHeight);
        EXPECT_EQ(script.buttonHeights[0], rowHeight) << "the buttons are one dialog row high";
        EXPECT_EQ(script.buttonHeights[1], rowHeight);
        EXPECT_NE(rowHeight, 20) << "the font's own row height, not the default";
        EXPECT_EQ(index, c.result);
    }

    // Refused without showing anything.
    UINT index = 4;
    // Were a dialog to open after all, the script would choose cell 1 and close it, which would
    // show in both checks below.
    withDialog(1, IDOK, [&] {
        EXPECT_EQ(ChooseLetteringColor(NULL, view), -1);
        EXPECT_EQ(ChooseLetteringColor(&index, NULL), -1);
        EXPECT_EQ(ChooseLetteringColor(&index, frame), -1) << "a window that is no design view";
    });
    EXPECT_EQ(script.opened, 0);
    EXPECT_EQ(index, 4u);
}

TEST_F(LetteringColourDialog, TheLetteringCommandKeepsTheChosenBorderColour)
{
    CEleRow* r = new CEleRow;
    CStdChar* glyph = boxGlyph(4, 10);
    // The rectangle at the head of the auxiliary list serves as the reference: the glyph is placed
    // 10 units in from its left and bottom edges.
    CRectD f = *(CRectD*)doc->GetAuxList()->GetHead();
    glyph->m_position = CPointD(f.left + 10, f.bottom + 10);
    r->AddMember(placed(glyph));
    r->AppendCharBit(0);
    r->SetKind(r->GetKind() | LETTERKIND_FIRST);
    add(r);
    int groupIndex = CTBStitch::GroupIndexOf(ID_STITCH_GROUP_LETTERING);
    // The stitch bar is created before the command, whose constructor takes it.
    ASSERT_TRUE(
        frame->CreateTBStitch(groupIndex, CTBStitch::TypeIndexOf(groupIndex, ID_STITCH_LETTERING_FILL), 0));
    CCmdStiAuto_Font_Fill* cmd = new CCmdStiAuto_Font_Fill(view, frame->GetStitchToolBar());
    view->SetCurrentCmd(cmd);
    ASSERT_NE(cmd->m_pSource, nullptr);

    // Sent to the view rather than to cmd, so the view's forwarding to its current command is
    // tested too.
    withDialog(20, IDOK, [&] { view->SendMessage(WM_COMMAND, ID_APPLY_FLAGGED_COLOR, 0); });
    EXPECT_EQ(script.opened, 1);
    EXPECT_EQ(cmd->m_nBorderColor, 20u);
    EXPECT_EQ(CCmd3Select::GetLetteringColorIndex(), remembered) << "the command keeps its own";

    // Called on the command directly with another id; the script still presses OK, so a dialog
    // opened by mistake would close instead of blocking the test.
    withDialog(-1, IDOK, [&] { cmd->OnCommand(0, 2003); });
    EXPECT_EQ(script.opened, 0) << "other ids are ignored";
}

TEST_F(LetteringColourDialog, TheSelectionToolAsksOnlyForAnOutlineLetteringWithoutStitches)
{
    CEleCharGrp* lettering = add(new CEleRow);
    lettering->SetKind(lettering->GetKind() | LETTERKIND_FIRST);
    CCmd3Select* select = new CCmd3Select(view);
    view->SetCurrentCmd(select);
    // A known start that differs from the cells clicked below, so a change to 14 must come from
    // the dialog.
    CCmd3Select::SetLetteringColorIndex(5);

    withDialog(14, IDOK, [&] { view->SendMessage(WM_COMMAND, ID_APPLY_FLAGGED_COLOR, 0); });
    EXPECT_EQ(script.opened, 1);
    EXPECT_EQ(CCmd3Select::GetLetteringColorIndex(), 14);

    withDialog(20, IDCANCEL, [&] { view->SendMessage(WM_COMMAND, ID_APPLY_FLAGGED_COLOR, 0); });
    EXPECT_EQ(CCmd3Select::GetLetteringColorIndex(), 14) << "cancelled";

    // A lettering of the other kind, or one that carries stitches already: no dialog.
    lettering->SetKind((lettering->GetKind() & ~LETTERKIND_FIRST) | LETTERKIND_SECOND);
    // Cell 20 would replace 14 if a dialog opened, so the last check of the index covers this
    // refusal and the next one.
    withDialog(20, IDOK, [&] { view->SendMessage(WM_COMMAND, ID_APPLY_FLAGGED_COLOR, 0); });
    EXPECT_EQ(script.opened, 0);
    // Back to the kind that opened the dialog above, which leaves the stitch object added next as
    // the only reason to refuse.
    lettering->SetKind((lettering->GetKind() & ~LETTERKIND_SECOND) | LETTERKIND_FIRST);
    CStitch_Font* stitch = stitchFor<CStitch_Font>(lettering);
    doc->AddStitchObject(stitch);
    withDialog(20, IDOK, [&] { view->SendMessage(WM_COMMAND, ID_APPLY_FLAGGED_COLOR, 0); });
    EXPECT_EQ(script.opened, 0);
    EXPECT_EQ(CCmd3Select::GetLetteringColorIndex(), 14);
}
