// The play window: a small modeless dialog that drives the automatic replay of the command that
// plays the sewing (CCmdStiViewPlay): a speed slider (1 to 5), a button that restarts the replay
// from the first stitch and a button that pauses and resumes it. The command opens it when it
// starts, the play bar's button ID_PLAY_WINDOW shows and hides it, and the command pauses it while the user
// steps by hand.
//
// State: one play window at a time, kept here with the one command it drives. The command is
// forgotten whenever the window goes (closed by the user or through playWndClose, which the
// command's destructor calls), so the window never reaches a command that is gone; without a
// command its buttons change only the window. The speed and the window's place are kept for the
// next window.
#pragma once

class CCmd;
class CWnd;

struct HWND__;

// Template and controls.
enum : unsigned {
    kPlayWndTemplate = 1460,
    kPlayWndSpeed = 1461,
    kPlayWndRestart = 1462,
    kPlayWndPause = 1463,
};

// Opens the play window over owner; a CCmdStiViewPlay command becomes the one it drives (any other
// command, or none, leaves the one it has). An open window only takes the focus; a new one starts
// the replay at once. 0, or -1 when the window cannot be made.
int playWndOpen(CWnd* owner, CCmd* command);
// Destroys the window when it is open (which stops its replay and forgets the command).
void playWndClose();
// Non-zero while the window is open.
int playWndIsOpen();
// Pauses (1) or resumes (0) the automatic replay as a click on the pause button does: -1 without a
// window; the paused flag unchanged when the replay is already in that state; otherwise the
// previous paused flag.
int playWndSetPaused(int pause);

// What the window holds: its handle (null when closed), the command it drives, its paused flag and
// the speed.
HWND__* playWndGetWindow();
CCmd* playWndGetCommand();
int playWndIsPaused();
int playWndGetSpeed();
