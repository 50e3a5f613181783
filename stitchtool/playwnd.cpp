#include "stitchtool/playwnd.h"

namespace
{
struct PlayWindowState {
    bool open = false;
    CWnd* owner = nullptr;
    CCmd* command = nullptr;
    int paused = 1;
    int changes = 0;
};

PlayWindowState state;
} // namespace

int playWndOpen(CWnd* owner, CCmd* command)
{
    if (command != nullptr)
        state.command = command;
    if (state.open)
        return 0;
    state.open = true;
    state.owner = owner;
    state.paused = 0; // a new window starts the replay at once
    state.changes = 0;
    return 0;
}

void playWndClose()
{
    state = PlayWindowState();
}

int playWndIsOpen()
{
    return state.open ? 1 : 0;
}

int playWndSetPaused(int pause)
{
    if (!state.open)
        return -1;
    int wanted = pause != 0 ? 1 : 0;
    if (state.paused == wanted)
        return state.paused;
    int previous = state.paused;
    state.paused = wanted;
    state.changes++;
    return previous;
}

CCmd* playWndGetCommand()
{
    return state.command;
}

CWnd* playWndGetOwner()
{
    return state.owner;
}

int playWndIsPaused()
{
    return state.paused;
}

void playWndSetPausedState(int paused)
{
    state.paused = paused != 0 ? 1 : 0;
}

int playWndPauseChanges()
{
    return state.changes;
}
