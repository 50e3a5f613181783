// Copy and paste of design objects through the clipboard, in the program's registered format
// "DudGraphicData Clipboard Format" (the bytes: files/clipblock.h). The document's Copy and Cut
// put duplicates of the selected objects there, the paste command and the fill-pattern editor
// read them back, the paste command's update handler asks whether there is something to paste,
// and the main frame empties the clipboard of this format when the program closes.
//
// The clipboard is opened and closed within each call. The calls that write it open it for an
// owner window (the main frame, or the window of the caller): emptying a clipboard opened for no
// window leaves it without an owner, and the system may then refuse the data. Reading needs no
// owner. A paste copies the data into a private buffer and closes the clipboard before any object
// is made.
//
// State: the format's identifier, 0 until clipRegisterFormat registers the name. One thread.
#pragma once

#include <windows.h>

class CDudList;

// Puts the two lists (either may be null) on the clipboard as one block, replacing what it held;
// the owner window becomes the clipboard's owner. Both lists are deleted with their objects once
// the block is built, whatever the outcome: the caller passes copies made for the clipboard. 0, or
// -1 when both are null, the block cannot be built, the format cannot be registered, memory runs
// out or the clipboard cannot be opened or set (the clipboard may then have been emptied).
int clipCopyElements(HWND owner, CDudList* elements, CDudList* stitches);
// Reads new lists (the caller's) from the clipboard; without a stitch-object address the stitch
// objects are dropped. 0 with the lists, each null when the block holds none; -1 with both null
// when the format was never registered, the clipboard cannot be opened, holds no block of the
// format or a block that is not sound, or memory runs out.
int clipPasteElements(CDudList** elements, CDudList** stitches);
// 1 when the clipboard holds a complete block of the format (registering the format), else 0.
int clipHasElements();
// Empties the clipboard, opened for the owner window, when it holds a block of the format; other
// content is left alone. Nothing when the format was never registered.
void clipReleaseOnExit(HWND owner);
// Registers the format name once: 0 when the identifier is held afterwards, -1 when the
// registration failed.
int clipRegisterFormat();
