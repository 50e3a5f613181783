// Win32 side of the machine disk layer (machine/mdisk.h): the floppy drive probes, the message
// box that every disk box goes through, and the host binding that shows a disk operation's
// progress in the progress dialog (template 1330) and gives the layer its texts from the
// resource library.
//
// WinMain calls mdiskWin32Install() once at start-up, like pathfileWin32Install(): the call is
// explicit because a static-library initializer that nothing references would be dropped by the
// linker. The dialogs bind the host for the time of one disk operation and unbind it afterwards.
#pragma once

#include <windows.h>

// Installs the drive probes and the message box into the disk layer and tells the floppy driver
// the program's folder (where "Floppy.img" lies). Safe to call more than once.
void mdiskWin32Install();

// Installs the host's text, begin, step and end callbacks: texts from the string table, progress
// in a modeless dialog owned by `owner` (disabled while it is shown) with `title` as its caption
// (a copy of at most 51 characters; null reads as empty).
void mdiskHostBind(HWND owner, const char* title);
// Removes all callbacks again, so that the layer uses its built-in texts and shows no progress.
// A progress dialog still open is closed and its owner enabled.
void mdiskHostUnbind();
