// The play window without a play command: opening, focusing, the buttons and the slider change
// only the window, and closing forgets it.
#include "Zuvo/docview/cmd.h"
#include "Zuvo/services/tests/registry_fixture.h"
#include "stitchtool/playwnd.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <windows.h>

namespace
{
// The window is reached only through free functions, so an open one would carry over into the next
// test. Closing it both before and after each test gives every test a start with no window, even
// when an earlier one stopped at a failed ASSERT.
struct ClosedPlayWindow : ::testing::Test {
    void SetUp() override
    {
        // The window's dialog comes from the resource library, whichever test runs first.
        loadShellResources();
        playWndClose();
    }
    void TearDown() override { playWndClose(); }
    CCmd other;
};

void click(int id)
{
    // Sent, not posted: the handler has run by the time this returns, so the caller can check its
    // effect on the next line. The 0 in the high word is BN_CLICKED.
    SendMessageA(playWndGetWindow(), WM_COMMAND, MAKEWPARAM(id, 0),
                 (LPARAM)GetDlgItem(playWndGetWindow(), id));
}

void moveSlider(int position)
{
    HWND slider = GetDlgItem(playWndGetWindow(), kPlayWndSpeed);
    // TBM_SETPOS moves the thumb but does not notify the parent, so the scroll message is sent by
    // hand. Its high word, where the position would be, stays 0; the speeds expected below can
    // therefore only come from the slider itself.
    SendMessageA(slider, TBM_SETPOS, TRUE, position);
    SendMessageA(playWndGetWindow(), WM_HSCROLL, TB_THUMBPOSITION, (LPARAM)slider);
}
} // namespace

TEST_F(ClosedPlayWindow, OpensOnceAndOnlyAPlayCommandBecomesItsCommand)
{
    EXPECT_EQ(playWndIsOpen(), 0);
    EXPECT_EQ(playWndSetPaused(1), -1) << "no window";
    ASSERT_EQ(playWndOpen(NULL, &other), 0);
    ASSERT_EQ(playWndIsOpen(), 1);
    EXPECT_EQ(playWndGetCommand(), nullptr) << "another kind of command is not driven";
    EXPECT_EQ(playWndIsPaused(), 0) << "a new window starts the replay";
    HWND first = playWndGetWindow();
    EXPECT_EQ(playWndOpen(NULL, NULL), 0);
    EXPECT_EQ(playWndGetWindow(), first) << "opening again only focuses";
    char title[64] = "";
    GetWindowTextA(first, title, sizeof title);
    EXPECT_STREQ(title, "Play");
    HWND slider = GetDlgItem(first, kPlayWndSpeed);
    EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), 1);
    EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 5);

    playWndClose();
    EXPECT_EQ(playWndIsOpen(), 0);
    // The old handle must be dead, which tells a destroyed window from one that is merely hidden.
    EXPECT_FALSE(IsWindow(first));
    playWndClose(); // closing a closed window does nothing
    EXPECT_EQ(playWndIsOpen(), 0);
}

TEST_F(ClosedPlayWindow, ButtonsAndSliderWithoutACommandChangeOnlyTheWindow)
{
    ASSERT_EQ(playWndOpen(NULL, NULL), 0);
    // The result is the state before the call, not after it: pausing a running replay gives 0,
    // pausing it again gives 1, and resuming gives 1 and then 0.
    const struct {
        int pause, result, pausedAfter;
    } steps[] = {{1, 0, 1}, {1, 1, 1}, {0, 1, 0}, {0, 0, 0}};
    for (const auto& s : steps) {
        EXPECT_EQ(playWndSetPaused(s.pause), s.result);
        EXPECT_EQ(playWndIsPaused(), s.pausedAfter);
    }
    click(kPlayWndPause);
    EXPECT_EQ(playWndIsPaused(), 1);
    char text[64] = "";
    GetDlgItemTextA(playWndGetWindow(), kPlayWndPause, text, sizeof text);
    EXPECT_STREQ(text, "Resume");
    // Restarting a paused replay also resumes it, so the flag and the button's label must both go
    // back.
    click(kPlayWndRestart);
    EXPECT_EQ(playWndIsPaused(), 0);
    GetDlgItemTextA(playWndGetWindow(), kPlayWndPause, text, sizeof text);
    EXPECT_STREQ(text, "Pause");

    moveSlider(2);
    EXPECT_EQ(playWndGetSpeed(), 2);
    moveSlider(4);
    EXPECT_EQ(playWndGetSpeed(), 4);

    // The speed and the place stay for the next window.
    SetWindowPos(playWndGetWindow(), NULL, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Closing by message, as the title bar does, must end in the same closed state as
    // playWndClose.
    SendMessageA(playWndGetWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(playWndIsOpen(), 0);
    ASSERT_EQ(playWndOpen(NULL, NULL), 0);
    EXPECT_EQ(SendDlgItemMessageA(playWndGetWindow(), kPlayWndSpeed, TBM_GETPOS, 0, 0), 4);
    RECT r;
    GetWindowRect(playWndGetWindow(), &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    // The speed outlives the window, so this test leaves 5 behind, the slider's upper end.
    moveSlider(5);
}
