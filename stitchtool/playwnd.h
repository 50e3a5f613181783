// The play window as the command that plays the sewing reaches it: open it with the command it
// drives, close it, ask whether it is open, and pause or resume its automatic replay while the user
// steps by hand. The window itself is not in the program yet. Until it is, opening only remembers
// the owner and the command (no window is made, and the replay is not started: whoever plays calls
// the command's auto-play as the window would), and the paused state is the one the window last
// reported, as playWndSetPausedState gives it (running when a window opens).
//
// State: one play window at a time, kept here; the owner and the command stay the caller's.
#pragma once

class CCmd;
class CWnd;

// Opens the play window over owner for the command; an open window keeps its command unless
// another is given, and only takes the focus. 0.
int playWndOpen(CWnd* owner, CCmd* command);
// Closes the window when it is open and forgets the command.
void playWndClose();
// Non-zero while the window is open.
int playWndIsOpen();
// Pauses (1) or resumes (0) the automatic replay: -1 without a window; the paused flag unchanged
// when the replay is already in that state; otherwise the previous paused flag.
int playWndSetPaused(int pause);

// What the window holds: the command it drives and its owner (null when closed), and its paused
// flag.
CCmd* playWndGetCommand();
CWnd* playWndGetOwner();
int playWndIsPaused();
// Sets the paused flag as the window would after its own buttons were pressed.
void playWndSetPausedState(int paused);
// How often the replay was paused or resumed through playWndSetPaused since the window opened.
int playWndPauseChanges();
