// Drag and drop between toolkit windows, the wrappers that register the control panel classes, and
// two lookups over the panels of a script.
//
// The protocol rides on the toolkit's application messages (wParam the control id of the window
// concerned unless said otherwise, lParam a record):
//   CPM_USER1  to a pressed tile (through a panel, its owner): may a drag start here (DragPress)
//   CPM_USER2  to a candidate target: would it accept the DragRecord; nonzero = yes
//   CPM_USER3  posted to the source: the pointer left the drag threshold (DragPress); the source
//              answers by calling dragStart
//   CPM_USER4  to the target (item drag) or the source (file-style drag, wParam 0): drop here
//   CPM_USER5  to the source: an accepting target is under the pointer (wParam its id)
//   CPM_USER6  to the source, wParam 0: the drag ended without a drop
// While a drag runs, an invisible window (gDragDropWindowClass) holds the mouse capture and hit
// tests every move. Item drags never query windows of another thread than the source's.
//
// Two detectors turn a press and a move past the system drag distance into CPM_USER3: one for the
// drag list boxes of control panels (routed here by the panel's list box subclass; the native list
// box does not see these messages) and one for browser tiles.
//
// Module state: one drag at a time, one detector press at a time. One UI thread.
#pragma once

#include "library/toolkit/win32/toolkit.h"

#include <cstdint>

struct Script;

extern const char gDragDropWindowClass[];

// The record that travels with a drag; owned by the source, valid until the drag ended. Owners
// append their own payload behind these fields.
struct DragRecord {
    uint32_t kind; // 0 file-style drag (targets accept dropped files); else the source's type tag
    HWND source;
    uint32_t reserved[2];
    HWND target;  // written before every query or drop; the drag window after a drag without drop
    int32_t x, y; // pointer position (screen), written with the target
};
// The record of the drag detectors (CPM_USER1, CPM_USER3).
struct DragPress {
    uint32_t kind; // 0
    HWND source;
    int32_t x, y; // screen
};

// Registers the drag window class (cursor: the no-drop cursor of the toolkit resource library): 0,
// or 1 when registration fails.
int dragWindowRegister(HINSTANCE instance);
// 0.
int dragWindowUnregister(HINSTANCE instance);
// Starts a drag of the record from the source: the drag window takes the capture and the drag
// cursor shows. 0; 1 without a source; 2 when the drag window cannot be made.
int dragStart(HWND source, DragRecord* record);
// The window that sees the mouse messages of item drags (none by default).
void dragObserverSet(HWND window);

// The list box detector. All return 0.
LRESULT lbDragLButtonDown(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT lbDragLButtonUp(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT lbDragMouseMove(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam);
// The tile detector: a press asks the tile with CPM_USER1 first. All return 0.
LRESULT tileDragLButtonDown(HWND tile, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT tileDragMouseMove(HWND tile, UINT message, WPARAM wParam, LPARAM lParam);
// A release or a right press.
LRESULT tileDragRelease(HWND tile, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the control panel classes (cpmgrRegisterClasses); 0 whatever that reports.
int toolkitRegisterPanelClasses(HINSTANCE instance);
// Unregisters them for the toolkit instance. 0.
int toolkitUnregisterPanelClasses();

// The panel window of the script's first menu whose name equals the text (any case); null when the
// script or the name is missing or nothing matches.
HWND panelFindWindow(Script* script, const char* name);
// Opens and shows panels of the script for the owner: every menu for a name beginning with "*", the
// first whose name matches (any case), or with no name the first. Without the child flag each is
// made a captioned top-level panel. 0.
int panelShow(HWND owner, Script* script, const char* name, int child);
