// The toolkit's shared context and window dispatch: what every toolkit window (panels and their
// items, tips, quick help, drag window, table) builds on.
//
// - The context (one per process, filled by toolkitInit): the instance of the toolkit resource
//   library, cells holding the main window, the MDI client and the accelerators, and the ini path.
// - Message-loop steps for the modal loops of toolkit windows, honouring the accelerators.
// - Table dispatch: a window procedure is msgDispatch over a MsgTable; messages no entry takes go
//   to the default procedure of the table's window kind.
// - The private message numbers and the notification codes of the toolkit's windows. They lie in
//   the common controls' reserved range, so they go only to toolkit windows and their owners.
// - Toolkit variables, the font table, the font chooser and the ini file locator.
//
// One UI thread; every piece of state here is process-wide.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

// ---- Private messages ----

enum : UINT {
    CPM_PANELOPENED = 0x2001, // to the owner: wParam the CpMenu, lParam the panel window
    CPM_PANELCLOSED = 0x2002, // to the owner, while the panel is destroyed: same arguments
    CPM_GETCHECK = 0x2003,    // to an item (or a panel, wParam the item id): the pressed bit
    CPM_SETCHECK = 0x2004,    // lParam 0 or 1
    CPM_GETPLANE = 0x2005,    // the current plane
    CPM_SETPLANE = 0x2006,    // lParam the plane, clamped to the last
    CPM_GETDISABLED = 0x2007, // the disabled bit
    CPM_SETDISABLED = 0x2008, // lParam non-zero disables
    CPM_USER1 = 0x2101,       // application messages passed through to the panel or owner
    CPM_USER2 = 0x2102,
    CPM_USER3 = 0x2103,
    CPM_USER4 = 0x2104,
    CPM_USER5 = 0x2105,
    CPM_USER6 = 0x2106,
};

// ---- Notification codes (high word of a WM_COMMAND's wParam sent to a panel's owner) ----

enum : WORD {
    CPN_PRESSED = 0x2001,
    CPN_RELEASED = 0x2002,
    CPN_SWITCHON = 0x2003,
    CPN_SWITCHOFF = 0x2004,
    CPN_CREATED = 0x2005,
    CPN_MOVED = 0x2006,
    CPN_PAINT = 0x2007,
    CPN_QUERYSTYLE = 0x2008,
    CPN_QUERYCLASS = 0x2009,
    CPN_KEY = 0x200A,
    CPN_QUERYEXSTYLE = 0x200B,
    CPN_HOTENTER = 0x200C,
    CPN_HOTLEAVE = 0x200D,
};

// ---- Dispatch tables ----

// Default procedure of a table: what a message no entry takes reaches.
enum WindowKind : int {
    kKindWindow = 1,   // DefWindowProcA
    kKindDialog = 2,   // DefDlgProcA
    kKindMdiChild = 3, // DefMDIChildProcA
    kKindFrame = 4,    // DefFrameProcA with the context's MDI client
};

typedef LRESULT (*MsgHandler)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
struct MsgEntry {
    UINT message;
    MsgHandler handler;
};
struct MsgTable {
    int count;
    const MsgEntry* entries;
    int kind; // WindowKind
};

typedef LRESULT (*CmdHandler)(HWND window, WORD id, WORD code, LPARAM lParam);
struct CmdEntry {
    WORD id;
    CmdHandler handler;
};
struct CmdTable {
    int count;
    const CmdEntry* entries;
    int kind;
};

// The first entry for the message gets it; with none, msgDefault with the table's kind.
LRESULT msgDispatch(const MsgTable* table, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The entry whose id is the low word of wParam gets (id, high word, lParam); with none, the default
// procedure of the table's kind gets WM_COMMAND as received.
LRESULT cmdDispatch(const CmdTable* table, HWND window, WPARAM wParam, LPARAM lParam);
// The default procedure of a window kind; 0 for any other kind.
LRESULT msgDefault(int kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Context ----

struct ToolkitContext {
    HINSTANCE instance; // the toolkit resource library
    HWND* mainWindow;   // target of accelerator translation
    HWND* mdiClient;    // for TranslateMDISysAccel and the frame default procedure
    HACCEL* accelerators;
    char* iniPath;          // the start-up's 512-character copy
    int acceleratorsOn;     // 1 initially
    MsgHandler preDispatch; // optional hook before each dispatch of the loop steps
    int quit;               // set when a loop step meets WM_QUIT
};
// The process's context.
ToolkitContext* toolkitContext();

// Stores the cells and the ini path and registers the toolkit's window classes (panels and their
// items, table, drag window, file manager), then loads the sounds. 0, or 2 to 4 for the first class group
// that failed. The application name, the third cell and the icon cell are only kept.
int toolkitInit(HINSTANCE* instance, const char* appName, void* thirdCell, HICON* icon, HWND* mainWindow,
                HWND* mdiClient, char* iniPath, HACCEL* accelerators);
// Frees the sounds and unregisters the classes toolkitInit registered. 0.
int toolkitFinish();

HINSTANCE toolkitInstance();
// The ini path of the context ("" before toolkitInit).
const char* toolkitIniPath();
// Command 1: the user picks the scanner source; 0: one image into the clipboard as a DIB; both for
// the main window. Other commands: -1.
int toolkitScanner(int command);

// Message-loop steps: take one message (peek: none waiting returns at once), translate and dispatch
// it as the context says. Both return the quit flag.
int toolkitPeekStep();
int toolkitWaitStep();
// Sets the pre-dispatch hook; the previous one.
MsgHandler toolkitSetMsgHook(MsgHandler hook);
int toolkitQuitFlag();
// 0 turns accelerator translation off: every message is translated and dispatched. 0.
int toolkitEnableAccelerators(int on);

// Toolkit variables: slots 1, 3 and 10 to 41.
enum : int {
    kVarNoShellStart = 1, // the shell is not started at shut-down
    kVarActivity = 3,     // cleared by the loop steps on every mouse move
    kVarTipShown = 10,    // 1 while a tip window exists
};
// The slot's value; 0 for an index without a slot.
int toolkitGetVar(int index);
// The previous value; 0 (nothing stored) for an index without a slot.
int toolkitSetVar(int index, int value);
// Sets variable 1.
void toolkitNoShellStart();

// The font table, entries 0 to 3: a font of the face ("MS Sans Serif" for null) and cell height
// (13 for 0), default weight, ANSI characters; the entry's previous font is deleted. 0.
int toolkitSetFont(int index, const char* face, int height);
HFONT toolkitFont(int index);

// The integer "monitor" of section "system" (default 0).
int toolkitMonitorSetting(const char* iniPath);
// The ini file of the program: "<name>.ini" in the current folder, else in "..\", else the name
// beside the program whether or not it exists. `out` holds MAX_PATH characters. 0.
int toolkitFindIniFile(char* out, const char* programPath);

// The font dialog: 0 when a font was chosen, else the common dialog's extended error (0 when the
// user cancelled).
int fontChoose(HWND owner);
const char* fontChosenFace();
// The chosen size in tenths of a point.
int* fontChosenSize();
