// The shared dialog font (metrics before and after it exists, child fonts and edit heights, its
// release), the gradient and the bar painted into a DIB section, and the progress window stepped
// from the test: refusals, closing at the end of the range, Esc and the Cancel button, texts, and
// a quit request met while pumping.
#include "Zuvo/services/dialogfont.h"
#include "Zuvo/services/tests/dialog_fixture.h"
#include "Zuvo/services/uicontrols.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using dialogtest::Canvas;

// The -1 defaults match no expected value, so an output that a metrics call leaves unwritten shows
// up as -1 in a failed comparison.
struct Metrics {
    int width = -1, row = -1, edit = -1;
};
// Makes both metric calls in one go, so the same three figures can be taken during static
// initialisation and again once the font exists.
Metrics readMetrics()
{
    Metrics m;
    uiGetDialogFontMetrics(&m.width, &m.row);
    m.edit = uiGetDialogEditHeight();
    return m;
}
// Read before any test runs, so before any dialog made the font.
const Metrics kAtStart = readMetrics();

int captionHeight()
{
    NONCLIENTMETRICSA metrics = {};
    // The size goes into cbSize and into the call's second argument, and the two have to agree.
    // 340 bytes is the ANSI structure up to and including lfMessageFont, without the trailing
    // iPaddedBorderWidth.
    metrics.cbSize = 340;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0);
    return metrics.iCaptionHeight;
}

TEST(DialogFont, MetricsBeforeAndAfterTheFont)
{
    // With no font yet, the calls answer fixed figures. Making the font changes the row and edit
    // heights, while the width stays 40.
    EXPECT_EQ(kAtStart.width, 40);
    EXPECT_EQ(kAtStart.row, 20);
    EXPECT_EQ(kAtStart.edit, 40);

    HFONT font = uiGetDialogFont();
    ASSERT_NE(font, nullptr);
    // A second request returns the same handle: the font is shared, so a caller must not delete
    // what it gets.
    EXPECT_EQ(uiGetDialogFont(), font);
    LOGFONTA made = {};
    GetObjectA(font, sizeof made, &made);
    NONCLIENTMETRICSA metrics = {};
    metrics.cbSize = 340;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, 340, &metrics, 0);
    EXPECT_STREQ(made.lfFaceName, metrics.lfMessageFont.lfFaceName);
    EXPECT_EQ(made.lfHeight, metrics.lfMessageFont.lfHeight);

    Metrics after = readMetrics();
    EXPECT_EQ(after.width, 40);
    // Row and edit heights follow the system's caption height, not the font's own height: a
    // caption of 22 gives rows of 26 and edits of 24.
    EXPECT_EQ(after.row, captionHeight() + 4);
    EXPECT_EQ(after.edit, captionHeight() + 2);
    int row = 0;
    // Each output pointer may be NULL on its own or together with the other, and the result is 0
    // either way.
    EXPECT_EQ(uiGetDialogFontMetrics(NULL, &row), 0);
    EXPECT_EQ(row, after.row);
    EXPECT_EQ(uiGetDialogFontMetrics(NULL, NULL), 0);
}

// Builds a small window tree to show that the font reaches nested children, while the height
// change is limited to single-line edits. The edit class is spelt in three ways because window
// class names ignore case.
TEST(DialogFont, ChildrenTakeTheFontAndSingleLineEditsTheEditHeight)
{
    HFONT font = uiGetDialogFont();
    HWND top = dialogtest::makeRecordingWindow();
    HWND single =
        CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 12, 80, 21, top, NULL, NULL, NULL);
    HWND multi = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 40, 80, 50, top,
                                 NULL, NULL, NULL);
    HWND label =
        CreateWindowExA(0, "Static", "x", WS_CHILD | WS_VISIBLE, 10, 100, 80, 21, top, NULL, NULL, NULL);
    HWND group =
        CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 100, 10, 200, 200, top, NULL, NULL, NULL);
    // A grandchild of the top window, so it gets the font and the new height only if the walk goes
    // below the direct children.
    HWND inner = CreateWindowExA(0, "edit", "", WS_CHILD | WS_VISIBLE, 5, 7, 60, 21, group, NULL, NULL, NULL);

    EXPECT_EQ(uiSetChildFonts(top, font), 0);

    for (HWND child : {single, multi, label, group, inner})
        EXPECT_EQ((HFONT)SendMessageA(child, WM_GETFONT, 0, 0), font);
    // Left, top and width must survive the height change. The multiline edit and the label also
    // keep their heights, 50 and 21.
    struct Place {
        HWND window;
        int left, top, width, height;
    } places[] = {
        {single, 10, 12, 80, captionHeight() + 2},
        {multi, 10, 40, 80, 50},
        {label, 10, 100, 80, 21},
        {inner, 5, 7, 60, captionHeight() + 2},
    };
    for (const Place& p : places) {
        RECT r;
        GetWindowRect(p.window, &r);
        // Treats the rectangle as two points and maps them from screen to the client area of the
        // direct parent. The inner edit is therefore compared with (5, 7) inside its group, not
        // inside the top window.
        MapWindowPoints(NULL, GetParent(p.window), (POINT*)&r, 2);
        EXPECT_EQ(r.left, p.left);
        EXPECT_EQ(r.top, p.top);
        EXPECT_EQ(r.right - r.left, p.width);
        EXPECT_EQ(r.bottom - r.top, p.height);
    }
    DestroyWindow(top);
}

// The order of steps is the test: one brush before the face colour changes, one after it, and one
// after the release. The first two must share the old colour, and the third must pick up the new
// one.
TEST(DialogFont, FreeingReleasesTheFontAndTheHalftoneBitmap)
{
    HFONT font = uiGetDialogFont();
    const int element = COLOR_BTNFACE;
    const COLORREF oldFace = GetSysColor(element), newFace = RGB(10, 200, 30);
    HBRUSH before = uiCreateHalftoneBrush();
    // Changes the colour for the whole desktop, so it has to be put back below. The checks in
    // between are EXPECTs, since a failing ASSERT would leave the test before the restore.
    SetSysColors(1, &element, &newFace);
    HBRUSH kept = uiCreateHalftoneBrush();
    uiFreeDialogFont();
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(font), 0u) << "the font is deleted";
    HBRUSH after = uiCreateHalftoneBrush();
    SetSysColors(1, &element, &oldFace);
    // The brushes are painted after this call, so they must stay usable whatever it releases.
    uiFreeControlObjects();

    Canvas canvas(8, 8);
    // Samples (1, 0), where the halftone pattern shows the face colour; its neighbour (0, 0) is
    // white.
    auto oddPixel = [&](HBRUSH brush) {
        RECT r = canvas.rect();
        FillRect(canvas.dc(), &r, brush);
        return canvas.pixel(1, 0);
    };
    EXPECT_EQ(oddPixel(before), oldFace);
    EXPECT_EQ(oddPixel(kept), oldFace) << "the bitmap keeps the face it was made with";
    EXPECT_EQ(oddPixel(after), newFace);
    EXPECT_EQ(canvas.pixel(0, 0), RGB(255, 255, 255));
    for (HBRUSH b : {before, kept, after})
        DeleteObject(b);

    EXPECT_NE(uiGetDialogFont(), nullptr) << "a later request makes the font again";
}

TEST(ProgressBar, GradientBandsRunFromBlueToRed)
{
    // A zero width or a negative height yields no bitmap.
    EXPECT_EQ(uiCreateGradientBitmap(0, 5, 0xFF0000, 0x0000FF), nullptr);
    EXPECT_EQ(uiCreateGradientBitmap(5, -1, 0xFF0000, 0x0000FF), nullptr);
    // COLORREF keeps blue in the high byte, so 0xFF0000 is blue and 0x0000FF is red. A width of
    // 255 gives one colour level per column: column 0 is (0, 0, 255) and column 254 is (254, 0,
    // 1), one short of pure red.
    HBITMAP ramp = uiCreateGradientBitmap(255, 3, 0xFF0000, 0x0000FF);
    ASSERT_NE(ramp, nullptr);
    Canvas canvas(255, 3);
    HDC source = CreateCompatibleDC(canvas.dc());
    HGDIOBJ old = SelectObject(source, ramp);
    BitBlt(canvas.dc(), 0, 0, 255, 3, source, 0, 0, SRCCOPY);
    // The bitmap must leave the DC before it is deleted, because GDI does not delete a bitmap that
    // is still selected.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(ramp);
    for (int i = 0; i < 255; i++)
        ASSERT_EQ(canvas.pixel(i, 1), RGB(i, 0, 255 - i)) << "band " << i;

    // Equal colours: white runs to black.
    HBITMAP grey = uiCreateGradientBitmap(255, 1, 0xFFFFFF, 0xFFFFFF);
    source = CreateCompatibleDC(canvas.dc());
    old = SelectObject(source, grey);
    BitBlt(canvas.dc(), 0, 0, 255, 1, source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(grey);
    EXPECT_EQ(canvas.pixel(0, 0), RGB(255, 255, 255));
    // The last column is 255 - 254 = 1, so this ramp also stops one level short of its end colour.
    EXPECT_EQ(canvas.pixel(254, 0), RGB(1, 1, 1));
}

TEST(ProgressBar, PainterFillsToThePositionAndCentresTheFigure)
{
    const int width = 200, height = 20;
    HBITMAP ramp = uiCreateGradientBitmap(width + 1, height + 1, 0xFF0000, 0x0000FF);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), figure = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // The filled width is the position's share of 200 pixels: 45 of 100 gives 90 and 1 of 4 gives
    // 50. A negative position fills nothing. 999 of 1000 is 199.8 and must fill all 200, so the
    // width is not simply cut to a whole number.
    struct Case {
        int position, range;
        bool gradient;
        int filled;
    } cases[] = {
        {45, 100, true, 90},   {-3, 100, true, 0}, {999, 1000, true, 200},
        {50, 100, false, 100}, {1, 4, true, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.range);
        Canvas canvas(width, height);
        // Without a ramp the painter falls back to a solid fill in the active caption colour.
        progressPaintBar(canvas.dc(), canvas.rect(), c.gradient ? ramp : NULL, c.position, c.range,
                         uiGetDialogFont());
        const int row = 0; // the figure stays off the top row
        for (int x = 0; x < width; x++) {
            if (x >= c.filled) {
                ASSERT_EQ(canvas.pixel(x, row), face) << x;
            } else if (!c.gradient) {
                ASSERT_EQ(canvas.pixel(x, row), GetSysColor(COLOR_ACTIVECAPTION)) << x;
            }
        }
        // The ramp: red rises as blue falls, no green.
        for (int x = 0; c.gradient && x < c.filled; x++) {
            COLORREF p = canvas.pixel(x, row);
            ASSERT_EQ(GetRValue(p) + GetBValue(p), 255) << x;
            ASSERT_EQ(GetGValue(p), 0) << x;
            if (x > 0) {
                ASSERT_GE(GetRValue(p), GetRValue(canvas.pixel(x - 1, row))) << x;
            }
        }
        // The figure stands inside its box centred on the filled part (at 2 when that is short).
        char text[16];
        // Unlike the filled width, the percentage is truncated: 999 of 1000 reads 99% over a full
        // bar. A negative position reads 0%.
        snprintf(text, sizeof text, "%d%%", c.position * 100 / c.range < 0 ? 0 : c.position * 100 / c.range);
        // Measures with the font the painter was given; another font would give a different width
        // and shift the expected box.
        HGDIOBJ old = SelectObject(canvas.dc(), uiGetDialogFont());
        SIZE size;
        GetTextExtentPoint32A(canvas.dc(), text, (int)strlen(text), &size);
        SelectObject(canvas.dc(), old);
        // With 90 pixels filled and a figure 24 wide, the box starts at (90 - 24) / 2 = 33. With
        // nothing filled the result is negative, so 2 applies.
        int x = (c.filled - size.cx) / 2 < 2 ? 2 : (c.filled - size.cx) / 2;
        std::pair<int, int> ink = canvas.columnsOf(figure);
        ASSERT_GE(ink.first, 0) << "the figure is drawn";
        EXPECT_GE(ink.first, x);
        EXPECT_LT(ink.second, x + size.cx);
        // Up to three columns are allowed for the blank space a glyph may have at its left edge.
        EXPECT_LE(ink.first - x, 3);
    }
    DeleteObject(ramp);
}

// The open progress window: the dialog over the test's window holding the bar (256).
HWND progressWindow(HWND parent)
{
    // The desktop's children are the top-level windows. The progress window is owned by the parent
    // rather than being its child, so it is recognised by its owner and by the bar inside it.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w != NULL; w = GetWindow(w, GW_HWNDNEXT))
        if (GetWindow(w, GW_OWNER) == parent && GetDlgItem(w, 256) != NULL)
            return w;
    return NULL;
}

// The buffer is larger than the longest text set here, 2000 characters, so a shorter result was
// cut by the progress code and not by this read.
std::string textLine(HWND progress)
{
    char text[2048] = "";
    GetDlgItemTextA(progress, 257, text, sizeof text);
    return text;
}

// Gives each test its own parent window. The progress window is one per process, so a test must
// not leave it open for the next.
class Progress : public testing::Test
{
protected:
    void SetUp() override
    {
        dialogtest::loadResources();
        parent = dialogtest::makeRecordingWindow();
    }
    void TearDown() override
    {
        // Closes before the owner is destroyed; when the test has already closed the window this
        // returns -1, which is ignored. The pump then empties the queue so that leftover messages
        // do not reach the next test.
        progressClose();
        DestroyWindow(parent);
        dialogtest::pump();
    }
    HWND parent = NULL;
};

TEST_F(Progress, RefusesAnEmptyRangeAndASecondWindow)
{
    EXPECT_EQ(progressOpen(parent, "x", 0, FALSE), -1);
    EXPECT_EQ(progressOpen(parent, "x", -5, FALSE), -1);
    EXPECT_EQ(progressWindow(parent), nullptr);
    // A refused open must not leave the parent disabled, as no window would be there to enable it
    // again.
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_EQ(progressStep(1), -1);

    ASSERT_EQ(progressOpen(parent, "first", 10, FALSE), 0);
    HWND first = progressWindow(parent);
    ASSERT_NE(first, nullptr);
    // The second open is refused without touching the first window: its text stays, and the
    // request for a Cancel button has no effect.
    EXPECT_EQ(progressOpen(parent, "second", 10, TRUE), -1);
    EXPECT_EQ(progressWindow(parent), first);
    EXPECT_EQ(textLine(first), "first");
    EXPECT_EQ(GetDlgItem(first, IDCANCEL), nullptr);
}

TEST_F(Progress, LayoutOverTheParent)
{
    const int c = GetSystemMetrics(SM_CYCAPTION);
    for (BOOL cancel : {FALSE, TRUE}) {
        SCOPED_TRACE(cancel);
        ASSERT_EQ(progressOpen(parent, NULL, 100, cancel), 0);
        HWND window = progressWindow(parent);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(textLine(window), "") << "a null text reads as empty";
        EXPECT_FALSE(IsWindowEnabled(parent));
        RECT client, bar, outer, owner;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 250);
        // With a caption height of 23 the client height is 23 + 24 + 12 = 59; with 30 it is 30 +
        // 30 + 12 = 72.
        EXPECT_EQ(client.bottom, c + (c > 24 ? c : 24) + 12);
        GetWindowRect(GetDlgItem(window, 256), &bar);
        // The Cancel button takes 68 pixels from the bar, while the client width stays 250.
        EXPECT_EQ(bar.right - bar.left, cancel ? 174 : 242);
        HWND button = GetDlgItem(window, IDCANCEL);
        EXPECT_EQ(button != NULL, cancel != FALSE);
        if (button != NULL) {
            char caption[32] = "";
            GetWindowTextA(button, caption, sizeof caption);
            EXPECT_STREQ(caption, "Cancel");
        }
        GetWindowRect(window, &outer);
        GetWindowRect(parent, &owner);
        // Centred over the parent in screen coordinates: a parent from 100 to 500 and a window 256
        // wide give a left edge of (600 - 256) / 2 = 172.
        EXPECT_EQ(outer.left, (owner.left + owner.right - (outer.right - outer.left)) / 2);
        EXPECT_EQ(outer.top, (owner.top + owner.bottom - (outer.bottom - outer.top)) / 2);
        EXPECT_EQ((HFONT)SendMessageA(GetDlgItem(window, 257), WM_GETFONT, 0, 0), uiGetDialogFont());
        EXPECT_EQ(progressClose(), 0);
        EXPECT_EQ(progressClose(), -1);
        EXPECT_TRUE(IsWindowEnabled(parent));
    }
}

// Reaching the range ends the window without a separate close, and the step still returns 0. The
// steps before it, even a negative one, leave it open.
TEST_F(Progress, StepToTheRangeClosesAndEnablesTheParent)
{
    ASSERT_EQ(progressOpen(parent, "Writing", 1000, FALSE), 0);
    EXPECT_EQ(progressStep(-3), 0);
    EXPECT_EQ(progressStep(999), 0);
    EXPECT_NE(progressWindow(parent), nullptr);
    EXPECT_EQ(progressStep(1000), 0);
    EXPECT_EQ(progressWindow(parent), nullptr);
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_EQ(progressStep(1), -1);
    // A new window may follow.
    ASSERT_EQ(progressOpen(parent, "Again", 5, FALSE), 0);
    // A position beyond the range closes as well, so a caller need not hit the end exactly.
    EXPECT_EQ(progressStep(7), 0);
    EXPECT_EQ(progressWindow(parent), nullptr);
}

TEST_F(Progress, EscapeCancelsOnlyWhenAllowed)
{
    for (BOOL cancel : {TRUE, FALSE}) {
        SCOPED_TRACE(cancel);
        ASSERT_EQ(progressOpen(parent, "Sending", 100, cancel), 0);
        HWND window = progressWindow(parent);
        // Posted, not sent, so the key waits in the queue until progressStep pumps messages.
        PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
        if (cancel) {
            // Esc is reported as 1 and closes the window within the same step, so the next step
            // finds none and returns -1.
            EXPECT_EQ(progressStep(10), 1);
            EXPECT_EQ(progressWindow(parent), nullptr);
            EXPECT_TRUE(IsWindowEnabled(parent));
            EXPECT_EQ(progressStep(11), -1);
        } else {
            EXPECT_EQ(progressStep(10), 0);
            EXPECT_EQ(progressWindow(parent), window);
            EXPECT_EQ(progressStep(11), 0);
            EXPECT_EQ(progressClose(), 0);
        }
    }
}

TEST_F(Progress, CancelButtonCancelsAtTheNextStep)
{
    ASSERT_EQ(progressOpen(parent, "Punching", 100, TRUE), 0);
    HWND window = progressWindow(parent);
    // The posted click is handled inside the first step's pump. That step returns 1 but keeps the
    // window; the following one returns 1 again and closes it. Esc needs just one step.
    PostMessageA(GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(progressStep(10), 1);
    EXPECT_EQ(progressWindow(parent), window) << "the window stays open";
    EXPECT_EQ(progressStep(11), 1);
    EXPECT_EQ(progressWindow(parent), nullptr);
    EXPECT_EQ(progressStep(12), -1);
    // A command without a control (the dialog's own close) is no cancel.
    ASSERT_EQ(progressOpen(parent, "Punching", 100, TRUE), 0);
    // A real click carries the button's handle in lParam; here lParam is 0, and the step goes on
    // as normal.
    PostMessageA(progressWindow(parent), WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(progressStep(10), 0);
}

TEST_F(Progress, TextsNullEmptyAndLong)
{
    ASSERT_EQ(progressOpen(parent, "Reading", 100, FALSE), 0);
    HWND window = progressWindow(parent);
    // NULL and empty texts are refused and the old line stays, although progressOpen accepts NULL
    // as an empty text.
    EXPECT_EQ(progressSetText(NULL), -1);
    EXPECT_EQ(progressSetText(""), -1);
    EXPECT_EQ(textLine(window), "Reading");
    EXPECT_EQ(progressSetText("Track 2"), 0);
    EXPECT_EQ(textLine(window), "Track 2");
    std::string longText(2000, 'a');
    EXPECT_EQ(progressSetText(longText.c_str()), 0);
    // Of 2000 characters 1023 remain, and the call still reports success.
    EXPECT_EQ(textLine(window).size(), 1023u);
    EXPECT_EQ(progressClose(), 0);
    EXPECT_EQ(progressSetText("closed"), 0) << "harmless without a window";
}

// WM_QUIT is delivered after the posted messages, so the step's pump first takes the command and
// then meets the quit. It must neither swallow the quit nor treat it as a cancel: the step returns
// 0, the window stays, and exit code 7 remains for the outer loop.
TEST_F(Progress, AQuitRequestOutlivesTheStep)
{
    ASSERT_EQ(progressOpen(parent, "Working", 100, TRUE), 0);
    PostQuitMessage(7);
    PostMessageA(parent, WM_COMMAND, 4711, 0);
    EXPECT_EQ(progressStep(50), 0);
    EXPECT_NE(progressWindow(parent), nullptr);
    MSG m;
    bool quit = false;
    // Keeps draining after the quit is found, so nothing stays queued for later tests.
    while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(m.wParam, 7u);
        }
        DispatchMessageA(&m);
    }
    EXPECT_TRUE(quit) << "the caller's loop still sees the quit request";
}
} // namespace
