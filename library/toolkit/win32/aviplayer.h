// The video player: a borderless top-most popup hosting the platform's video window for one file,
// played once or repeatedly, and closed as soon as the user moves or clicks the mouse away from
// where the pointer was when playback started. One player at a time; one UI thread.
#pragma once

#include "library/toolkit/win32/toolkit.h"

extern const char gPlayAviWindowClass[]; // "jPlayAviWindowClass"

// Registers the player class: 0, or 1 on failure. Unregistering: 0.
int aviRegister(HINSTANCE instance);
int aviUnregister(HINSTANCE instance);
// Plays the file in a player owned by the window. Placement 1: x is the left edge and y the wanted
// bottom edge, both held on the screen; else the player is centred. A player still playing is
// closed first. 0, or -1 when the path names no file (a folder counts as missing) or no player could
// be made.
int aviPlay(HWND owner, const char* path, int x, int y, int placement, int repeat);
// Destroys the player when there is one.
void aviClose();
// The player popup (null when none plays) and the number of times playback reached its end.
HWND aviPlayer();
int aviPlayCount();
// The mouse hook installed while a player exists (tests call it directly).
LRESULT CALLBACK aviMouseHook(int code, WPARAM wParam, LPARAM lParam);
// The seam that makes the video window (the platform's MCIWndCreateA by default; its video cannot
// play under the null display driver): parent, instance, style, file. The previous maker.
typedef HWND (*AviVideoMaker)(HWND parent, HINSTANCE instance, DWORD style, const char* path);
AviVideoMaker aviSetVideoMaker(AviVideoMaker maker);
