// The library item browser: a control panel showing the used entries of one library container file
// as a page of 4 rows of 6 picture tiles with a name label under each picture, scrolled a row or a
// page at a time (arithmetic in library/toolkit/itembrowse.h). The panel's layout is a template of
// the library manager's script (panel item 40, tiles 7970 to 7993, custom windows); this module
// answers the panel's style and class questions, scrolls, and gives the tiles their window class
// (jLibraryItemWindowClass).
//
// The owner window draws each entry's picture: a tile sends it WM_DRAWITEM (static control, item =
// the directory slot, action 1, item data = the library) and then draws the label, cyan for a
// protected slot, yellow otherwise. A double click on a tile sends the same request with action 6
// and closes the browser's panel window (the record stays until libItemBrowserClose).
//
// Module state: the script and template given at registration, and the live browsers (a panel is
// matched to its browser by its menu). One UI thread.
#pragma once

#include "library/toolkit/itembrowse.h"
#include "library/toolkit/win32/toolkit.h"

struct Script;
struct CpMenu;

extern const char jLibraryItemWindowClass[];

struct LibItemBrowser {
    LibItemBrowser* self; // cleared when freed
    Script* script;
    CpMenu* panel; // the instance made for this browser
    char* name;    // the instance name (owned), kept for re-creating the panel window
    HWND owner;    // receives the owner-draw requests
    LibFile* library;
    int fontHeight; // height of the system font's logical font
    int rows, columns;
    int first; // 0-based ordinal of the used entry in the first tile
    int count; // used entries of the library
    HWND tiles[kBrowserTiles];
};

// Registers the tile class and keeps the script and the panel template for later browsers: 0, or 1
// when registration fails.
int libItemBrowserRegister(HINSTANCE instance, Script* script, const char* templateName);
// 0.
int libItemBrowserUnregister(HINSTANCE instance);
// A browser of the library (may be null) for the owner, its panel window titled with the name; null
// when the panel instance cannot be made.
LibItemBrowser* libItemBrowserCreate(HWND owner, LibFile* library, const char* name);
// Re-targets to the library when it differs, makes the panel window again when it does not exist,
// and shows (1) or hides (0) it. 0.
int libItemBrowserShow(LibItemBrowser* browser, LibFile* library, int show);
// Shows another library (the first index stays) and redraws the tiles. 0.
int libItemBrowserSetLibrary(LibItemBrowser* browser, LibFile* library);
// Destroys the panel window and frees the record. 0.
int libItemBrowserClose(LibItemBrowser* browser);

// The name label under a tile's picture (also the stitch browser's): the text centred in a rounded
// box of the fill colour, 8 pixels wider than the text on each side, its line ending at the tile's
// bottom less half the difference of the font height and the text height. Text colour and font are
// the device context's.
void browserDrawLabel(HDC dc, const char* text, int width, int height, int fontHeight, COLORREF fill);
