#!/usr/bin/python3
"""Keeps the window-manager state of the top-level windows of a virtual screen that has no window
manager:  wmstate.py DISPLAY

Wine's X11 driver waits, after it maps or withdraws a top-level window of its own frame, for the
window manager to say so through the window's WM_STATE property, and gives up after two seconds.
On a screen without a window manager nobody answers, and every dialog that closes, every window
shown again and the program's exit cost those two seconds. This process answers as a window
manager would, and does nothing else: it watches the top-level windows being mapped and unmapped
(without taking over their mapping, placement or focus) and sets WM_STATE to the normal state (the
iconic one when the window asks to start iconic) and to the withdrawn state. It ends with its
screen.
"""
import sys

from Xlib import X, display, error

WITHDRAWN, NORMAL, ICONIC = 0, 1, 3


def main():
    screen = display.Display(sys.argv[1])
    screen.set_error_handler(lambda *args: None)  # a window gone before its state is set
    root = screen.screen().root
    wm_state = screen.intern_atom("WM_STATE")
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    screen.sync()
    kept = set()  # the windows given a state (menus and tips, which a manager never sees, are not)
    while True:
        event = screen.next_event()
        if event.type == X.MapNotify and not event.override:
            kept.add(event.window.id)
            state = NORMAL
            try:
                hints = event.window.get_wm_hints()
                if hints and hints.flags & 2 and hints.initial_state == ICONIC:  # StateHint
                    state = ICONIC
            except error.XError:
                pass
        elif event.type == X.UnmapNotify and event.window.id in kept:
            state = WITHDRAWN
        elif event.type == X.DestroyNotify:
            kept.discard(event.window.id)
            continue
        else:
            continue
        try:
            event.window.change_property(wm_state, wm_state, 32, [state, X.NONE])
            screen.flush()
        except error.XError:
            pass  # the window is gone


if __name__ == "__main__":
    try:
        main()
    except (error.ConnectionClosedError, KeyboardInterrupt):
        pass
