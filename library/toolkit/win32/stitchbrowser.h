// The stitch browser: numbered items that only the owner knows (pictures and labels come from it),
// grouped, shown a group at a time as a page of 4 rows of 6 picture tiles with the tile geometry,
// label box and scrolling of the library item browser (library/toolkit/itembrowse.h). The group is
// chosen in a combo box. The browser runs as a modal loop; it keeps a multiple selection in the
// owner through questions to the owner's callback, reorders items by dragging a tile onto another
// (scrolling when the pointer nears the auto-scroll strip's top or bottom edge), offers a menu per
// item and shows the help text of the item under the pointer in the status bar.
//
// The panel is a template of the library manager's script: the panel item 10, tiles 12240 to
// 12263 and the auto-scroll strip 12270 (windows of class qStitchBrowserItemWndClass), the hidden
// list box 12210 that holds one string per listed item (its index in decimal, then "|" and its
// label once the owner gave the picture; the picture, a LoadedImage, in the item data), the group
// combo box 12220 and the buttons first page 12211, page up 12212 and page down 12213.
//
// Questions go to the callback as WM_PARENTNOTIFY with the code in wParam and the argument in lParam
// (the question codes below); the window argument is the tile or the panel concerned. The callback
// also gets the panel's CPM_PANELOPENED and CPM_PANELCLOSED, WM_COMMAND of released buttons the
// browser does not know, and the item menu's commands (item index in the high word). The run ends
// with the first WM_CLOSE posted to the panel window; its lParam is the run's result.
//
// Module state: the script and template given at registration, the running browser (one at a time)
// and the subclassed group combo box. One UI thread.
#pragma once

#include "library/toolkit/win32/dragdrop.h"
#include "library/toolkit/win32/toolkit.h"

#include <cstdint>

struct Script;
struct CpMenu;
struct LoadedImage;

extern const char qStitchBrowserItemWndClass[];

enum : int {
    kStitchPanelId = 10,
    kStitchFirstTile = 12240, // tiles 12240 to 12263, row by row
    kStitchStrip = 12270,     // the auto-scroll strip over the tiles
    kStitchList = 12210,      // the hidden list box
    kStitchFirstPage = 12211,
    kStitchPageUp = 12212,
    kStitchPageDown = 12213,
    kStitchGroups = 12220,  // the group combo box
    kStitchScrollBand = 16, // pixels around the strip's top and bottom edges that scroll a drag
};

// Questions to the owner (wParam of WM_PARENTNOTIFY).
enum : int {
    kStitchAskSelected = 176,    // item index -> nonzero when selected
    kStitchSetSelected = 177,    // item index | select << 16
    kStitchAskMarked = 184,      // item index -> nonzero when marked
    kStitchMove = 241,           // target item << 16 | dragged item -> 0 when moved
    kStitchGroupOf = 242,        // item index | current group << 16 -> the item's group
    kStitchHelpText = 243,       // item index -> text or 0
    kStitchGroupChosen = 244,    // the group number
    kStitchReleasePicture = 370, // a picture handed back
    kStitchPictureOf = 371,      // the tile (window long 0: item index) -> picture or 0; the label
                                 // is then the tile's window text
};

// Commands of the item menu "StitchItemPropertyMenu" of the toolkit resource library: the pair of
// each kind not matching the item's state is removed before the menu shows.
enum : int {
    kStitchCmdSelect = 7103,   // shown when the item is not selected
    kStitchCmdDeselect = 7104, // shown when it is selected
    kStitchCmdMark = 7106,     // shown when it is not marked
    kStitchCmdUnmark = 7107,   // shown when it is marked
};

// The type tag of the browser's drags.
enum : uint32_t { kStitchDragKind = 1948328856u };

typedef LRESULT (*StitchBrowserCallback)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The drag record with the dragged list position behind it.
struct StitchDrag {
    DragRecord record;
    int32_t position;
};

struct StitchBrowser {
    StitchBrowser* self; // cleared when freed
    int running;         // 1 while the panel window exists
    Script* script;
    CpMenu* panel;
    HINSTANCE ownerInstance;
    HWND owner;
    int itemCount;          // items 0 .. count - 1
    int group;              // current group, 1-based
    const char* groupNames; // zero-terminated names ended by an empty one
    int fontHeight;         // height of the system font's logical font
    int rows, columns;
    int first;   // list position shown in the first tile
    int count;   // items listed (of the current group)
    int hovered; // list position last under the pointer, -1 for none
    int anchor;  // list position of the last plain or Ctrl click
    StitchBrowserCallback callback;
    HWND list; // the hidden list box
    HWND tiles[24];
    StitchDrag drag;
};

// Registers the tile class when an instance is given (failure: 1) and keeps the script and the
// panel template. 0.
int stitchBrowserRegister(HINSTANCE instance, Script* script, const char* templateName);
// Ends a running browser (its panel window is destroyed) and removes the tile class. 0.
int stitchBrowserUnregister(HINSTANCE instance);

// Runs the browser over `itemCount` owner items with the group names, starting at `group` (at least
// 1), the panel titled `panelName`, until a WM_CLOSE reaches the panel; the owner window is disabled
// meanwhile. The WM_CLOSE's lParam, or 0 when the browser could not be made or shown. `unused` is
// not read.
LPARAM stitchBrowserRun(HWND owner, int itemCount, const char* groupNames, int group, const char* panelName,
                        int unused, StitchBrowserCallback callback);

// The browser whose panel this is; null for any other window.
StitchBrowser* stitchBrowserOfPanel(HWND panel);
