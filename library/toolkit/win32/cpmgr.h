// Control panels: the window made from a CpMenu of a UI script, holding one child window per cell
// (button, switch and background windows, the "edit", "combobox" and "listbox" controls subclassed
// by the toolkit, and windows of a class the owner names). The panel reports to its owner window
// with WM_COMMAND notifications (codes in toolkit.h); an owner procedure may see every panel
// message first.
//
// A panel keeps its CpMenu in window long 0 and its Script in GWLP_USERDATA. An item window keeps
// its CpItem in GWLP_USERDATA and carries the window property kCpItemProperty, set when the toolkit
// made it: only windows with that property are recognised as items, whatever their user data.
//
// Process-wide bookkeeping: one tracked transient popup of each kind (at the cursor, other) and one
// in-place list edit at a time. One UI thread.
#pragma once

#include "library/toolkit/win32/toolkit.h"

#include <cstdint>

struct Script;
struct CpMenu;
struct CpItem;

// The window classes of panels and their items.
extern const char gControlPanelWindowClass[];
extern const char gButtonWindowClass[];
extern const char gBackgroundWindowClass[];
extern const char gTipWindowClass[];
extern const char gFastHelpWindowClass[];

// Registers the five classes above for the instance: 0, or 1 to 5 for the first (in that order)
// that failed.
int cpmgrRegisterClasses(HINSTANCE instance);
// Unregisters them in reverse order. 0.
int cpmgrUnregisterClasses(HINSTANCE instance);

// Panel style bits (the CpMenu style word; kPanelHoverTracking is in scriptrec.h).
enum : uint16_t {
    kPanelCaptioned = 0x0001,    // overlapped popup with caption; position kept in the ini file
    kPanelRightAligned = 0x0002, // x from the parent's client width and the right margin
    kPanelTransient = 0x0004,    // popup closed by a mouse press outside it
    kPanelInset = 0x0008,        // with kPanelTransient: kept 8 pixels inside the screen
    kPanelAtCursor = 0x0010,     // opened at the cursor; transient ones close on moves outside
    kPanelModalFrame = 0x0040,   // popups: modal frame, no minimise box, shown activated
    kPanelSelfOwned = 0x0080,    // notifications go to the panel itself
    kPanelStatusBar = 0x0100,
    kPanelKeepActive = 0x0200, // its caption and its parent's stay drawn active
};
// Control ids the panels use.
enum : int {
    kPanelChildId = 3501,  // a child panel
    kPanelStatusId = 2989, // a panel's status bar
    kListEditId = 5005,    // the in-place list edit
    kComboEditId = 1001,   // a combo box's edit child
};
// Codes of the in-place list edit's WM_COMMAND.
enum : WORD { kListEditDone = 0x200, kListEditCancel = 0x500, kListEditRenamed = 0x400 };

// The property that marks a toolkit item window.
extern const char kCpItemProperty[];
// Makes the window an item window of the record: user data and property. 0.
int cpmgrAttachItem(HWND window, CpItem* item);
// Removes the property (the window stops being an item). 0.
int cpmgrDetachItem(HWND window);
// The CpItem of a toolkit item window (property set, record naming the window, type at most 7);
// else null.
CpItem* cpmgrItemFromWindow(HWND window);

// The panel's menu and script; null for a window that is not a panel.
CpMenu* cpmgrPanelMenu(HWND panel);
Script* cpmgrPanelScript(HWND panel);
// Sends the menu's owner WM_COMMAND (id | code << 16, lParam); its answer, 0 without an owner.
LRESULT cpmgrNotify(CpMenu* menu, int id, WORD code, LPARAM lParam);

// Makes the panel of a menu (or raises an existing captioned one): 0 (also when nothing is to be
// done), 2 when the panel window cannot be created.
int cpmgrOpenPanel(HINSTANCE instance, HWND parent, const char* windowName, Script* script, CpMenu* menu);
// Shows (1) or hides (0) a panel: 1 when the window does not exist, else 0.
int cpmgrShowPanel(HWND panel, int show);
// Sends a message to the window of the panel's first item with that id; 0 when there is none.
LRESULT cpmgrSendToItem(HWND panel, int itemId, UINT message, WPARAM wParam, LPARAM lParam);
// The window of the panel's first item with that id, or null.
HWND cpmgrItemWindow(HWND panel, int itemId);
// An item's text (item id 0: the window's own), at most 63 characters, as a decimal integer; ok 1
// when the text was not empty, else 0 with the result 0.
int cpmgrGetInt(HWND window, int itemId, int* ok);
int cpmgrGetText(HWND window, int itemId, char* buffer, int size);
int cpmgrSetText(HWND window, int itemId, const char* text);
// The text "%d" (isSigned) or "%u" of the value.
int cpmgrSetInt(HWND window, int itemId, int value, int isSigned);
// Sends the message to every child panel (id kPanelChildId) of the window. 0.
int cpmgrBroadcast(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_NCACTIVATE with the state, also to a panel whose caption is kept active. 0.
int cpmgrNcActivate(HWND panel, int active);

// Opens an in-place edit over the list box's selected entry: the edit window, or null.
HWND cpmgrListEdit(HWND listBox);
// Records the list box whose editing procedure replaced `previous`, restored when the edit ends.
void cpmgrListEditHook(HWND listBox, WNDPROC previous);
// The hooks of the two tracked transient popups (at the cursor, other): a button press outside the
// popup closes it and returns the focus; the at-cursor one also closes on a move outside.
LRESULT CALLBACK cpmgrCursorPopupHook(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK cpmgrPopupHook(int code, WPARAM wParam, LPARAM lParam);
// The panel class's procedure: the owner procedure first, then the panel's table.
LRESULT CALLBACK cpmgrPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

// The list box's editing procedure (installed by whoever edits in place): ends the edit on its
// WM_COMMAND codes and on a mouse press, else passes to the recorded procedure.
LRESULT CALLBACK cpmgrListEditListProc(HWND listBox, UINT message, WPARAM wParam, LPARAM lParam);
