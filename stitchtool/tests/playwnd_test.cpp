// The play window's calls as the command that plays the sewing makes them: opening with the
// command, focusing an open window, closing, and pausing the automatic replay while the user steps
// by hand.
#include "commands/cmd.h"
#include "stitchtool/playwnd.h"

#include <gtest/gtest.h>

namespace
{
struct ClosedPlayWindow : ::testing::Test {
    void SetUp() override { playWndClose(); }
    void TearDown() override { playWndClose(); }
    CCmd first, second;
};
} // namespace

TEST_F(ClosedPlayWindow, OpenRemembersTheCommandAndAnOpenWindowKeepsItUnlessGivenAnother)
{
    EXPECT_EQ(playWndIsOpen(), 0);
    EXPECT_EQ(playWndGetCommand(), nullptr);

    EXPECT_EQ(playWndOpen(NULL, &first), 0);
    EXPECT_NE(playWndIsOpen(), 0);
    EXPECT_EQ(playWndGetCommand(), &first);
    EXPECT_EQ(playWndIsPaused(), 0) << "a new window starts the replay";

    // Opening again only focuses the window: no second window, the replay keeps its state.
    playWndSetPausedState(1);
    EXPECT_EQ(playWndOpen(NULL, NULL), 0);
    EXPECT_EQ(playWndGetCommand(), &first);
    EXPECT_EQ(playWndIsPaused(), 1);
    EXPECT_EQ(playWndOpen(NULL, &second), 0);
    EXPECT_EQ(playWndGetCommand(), &second);

    playWndClose();
    EXPECT_EQ(playWndIsOpen(), 0);
    EXPECT_EQ(playWndGetCommand(), nullptr) << "a closed window drives no command";
    playWndClose(); // closing a closed window does nothing
    EXPECT_EQ(playWndIsOpen(), 0);
}

TEST_F(ClosedPlayWindow, PausingAnswersThePreviousStateAndChangesItOnlyWhenNeeded)
{
    EXPECT_EQ(playWndSetPaused(1), -1) << "no window";

    ASSERT_EQ(playWndOpen(NULL, &first), 0);
    const struct {
        int pause;
        int result;
        int pausedAfter;
        int changes;
    } steps[] = {
        {1, 0, 1, 1}, // running: paused, the previous flag 0
        {1, 1, 1, 1}, // already paused: the flag, no change
        {0, 1, 0, 2}, // resumed
        {0, 0, 0, 2}, // already running
        {5, 0, 1, 3}, // any non-zero pauses
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.pause);
        EXPECT_EQ(playWndSetPaused(s.pause), s.result);
        EXPECT_EQ(playWndIsPaused(), s.pausedAfter);
        EXPECT_EQ(playWndPauseChanges(), s.changes);
    }

    // The window's own pause button left it paused: pausing again changes nothing.
    playWndSetPausedState(1);
    EXPECT_EQ(playWndSetPaused(1), 1);
    EXPECT_EQ(playWndPauseChanges(), 3);
}
