// Library managers: toolkit panels that manage the library container files of one kind in one
// folder. A manager lists the library files of its folder in a combo box, opens one, lists its
// entries, previews the selected one, imports files dropped on it, cuts and restores entries,
// protects them, creates and deletes libraries and opens the item browser on the current library.
//
// Kinds (class name, extension, items):
//   1 "libmgr_object"  ".qol" nothing stored, nothing imported, no preview
//   2 "libmgr_motif"   ".qml" motif entries; a dropped ".SPA" file becomes one
//   3 "libmgr_pattern" ".qpl" pattern entries; a dropped ".PTN" file becomes one
//   4 "libmgr_emblem"  ".qjl" object record items (kind 3)
//   5 "libmgr_font"    ".qfl" a font header item in slot 1 and a glyph item in slot c + 1 for
//                      character code c; a dropped font file fills them
// A panel is an instance of the template "LibraryManager" ("FontManager" for the font kind) of the
// script "libmgr.scr", named after the class. A font library has 256 slots, made with it and named
// from the character table (libMgrFontSlotName); its list shows the slots of codes 33 to 126.
//
// A library is created only where no file of its name exists: a file that cannot be opened
// read-write (damaged, or held by another program) keeps its bytes and the manager beeps.
//
// The same module gives the toolkit its resource file library (the ini file's [system] "resource
// file library"), from which scripts are loaded before the disk is tried.
//
// Message boxes and beeps go through the toolkit's hooks (tkprompt.h). Module state: the
// instances, the ini path and toolkit folder, the parsed "libmgr.scr", the resource file library
// and its mapping, and the live managers. One UI thread.
#pragma once

#include "library/toolkit/win32/toolkit.h"

#include <cstdint>

struct CpMenu;
struct LibEntry;
struct LibFile;
struct LibItemBrowser;
struct LibBlock;
struct Script;

extern const char jLibMgrViewWindowClass[];

// Control ids of a manager panel.
enum : int {
    kLibMgrCombo = 10011,    // library names, without extension
    kLibMgrList = 10012,     // entry names of the current library; drag source
    kLibMgrPreview = 10013,  // the selected entry; accepts dropped files
    kLibMgrOpen = 10014,     // opens the library named in the combo box
    kLibMgrProtect = 10016,  // switch: plane 1 protected
    kLibMgrProperty = 10017, // right button: the property menu
    kLibMgrBrowse = 10018,   // the item browser on the current library
    kLibMgrCut = 10019,      // cut buffer: plane 1 while full
    kLibMgrStatus = 2989,    // part 0 the entry description, part 1 the entry count
};
// The property menu "LibraryPropertyMenu" of the toolkit resource library.
enum : int {
    kLibMgrPropertyBit = 7000,   // toggles bit 0 of the library's property byte
    kLibMgrDeleteLibrary = 7001, // deletes the current library after a question
};
// The drag kind of an entry dragged out of a manager's list.
enum : uint32_t { kLibMgrDragKind = 2989 };

enum LibMgrKind : uint16_t {
    kLibMgrObject = 1,
    kLibMgrMotif = 2,
    kLibMgrPattern = 3,
    kLibMgrEmblem = 4,
    kLibMgrFont = 5,
};

struct LibMgr {
    LibMgr* self; // valid only while it refers to itself
    uint16_t kind;
    HWND panel; // null while no panel exists
    HWND parent;
    char* className; // owned copy of the text given at creation
    char* folder;    // owned, absolute
    char* caption;   // owned; the panel window's title
    CpMenu* menu;    // the panel's instance of the template
    Script* script;  // the parsed "libmgr.scr"
    HWND statusBar;
    char extension[12];
    const char* toolkitFolder;
    const char* iniPath;
    LibItemBrowser* browser;
    char* browserTitle; // owned
    uint8_t* cut;       // cut entry's data (malloc'd) or null
    uint32_t cutSize;
    char cutName[13];
    char lastEntry[13];   // selected entry when the panel was last destroyed
    char lastLibrary[32]; // library open then
    LibFile* library;
};

// ---- Module start-up and resources ----

// Remembers the instance of the preview class and the property menu (the toolkit resource
// library). 1.
int libMgrSetInstance(HINSTANCE instance);
// Remembers the ini path, takes the toolkit folder from it, loads "libmgr.scr" (from the resource
// file library, else from the file) and registers the preview class. 0; 1 when the script from the
// resource file library does not parse; 2 when the script file does not parse (or is missing).
int libMgrStartup(HINSTANCE instance, const char* iniPath);
// libMgrStartup, then the item browser and the stitch browser from the script's templates
// "LibraryBrowser" and "StitchBrowser"; only then does a manager's browse button open an item
// browser. 0, 1, 2 as above; 3 when a browser class cannot be registered.
int libMgrStartupWithBrowsers(HINSTANCE instance, const char* iniPath);
// Unregisters the preview class (and the browser's), frees the script. 0.
int libMgrShutdown();
// The parsed "libmgr.scr" (null before libMgrStartup).
Script* libMgrScript();

// A parsed script: the resource file library's entry `name` when the library is configured and
// holds it (an entry whose data lie outside the mapped file is not found), else the file `name` (a
// name without a folder is taken beside the ini file). Null when the one tried does not parse.
Script* toolkitLoadScript(const char* name, const char* iniPath);
// Releases the resource file library's reader and mapping. 0.
int toolkitCloseResources();

// ---- Managers ----

// A manager of the kind the class name chooses (null for another name), its panel made for the
// parent. Folder: the toolkit folder when null; taken as it is when it holds a ':' or "\\"; else
// appended to the toolkit folder. Null without the script or its template.
LibMgr* libMgrCreate(HWND parent, const char* className, const char* folder, const char* caption,
                     const char* browserTitle);
// Valid managers only: closes the item browser, destroys the panel, closes the library, frees.
void libMgrFree(LibMgr* manager);
// Shows (1) or hides (0) the panel, making it first when showing a manager without one. 0.
int libMgrShow(LibMgr* manager, int show);
HWND libMgrWindow(LibMgr* manager);
// The manager of a panel window, or null.
LibMgr* libMgrOfPanel(HWND panel);

// The current library, after opening the one named in the combo box when none is open and making
// the panel when there is none. Null when no library can be had.
LibFile* libMgrCurrentLibrary(LibMgr* manager);
// The slot of the entry selected in the owning manager's list (by name); without a panel, the slot
// named as the remembered last selection. Null for none.
LibEntry* libMgrSelectedEntry(LibFile* lib);
LibEntry* libMgrFindEntry(LibFile* lib, const char* name);
const char* libMgrEntryName(const LibEntry* entry);
// The character code of a font library's slot: its position in the directory - 1 (never the
// stored id, which is outside data). -1 for a slot not of this library.
int libMgrEntryCode(const LibFile* lib, const LibEntry* entry);
// Slot index + 1, or null.
LibEntry* libMgrEntryAt(LibFile* lib, int index);
// The entry's data in the view, or null.
uint8_t* libMgrEntryData(LibFile* lib, const LibEntry* entry);
// The data of the manager's selected entry in its current library (libMgrCurrentLibrary), with its
// length in *length and its name copied into nameOut (kLibNameBytes bytes) when nameOut is given.
// Null when no entry is selected or it has no data.
const uint8_t* libMgrSelectedData(LibMgr* manager, char* nameOut, uint32_t* length);
// The block of the manager's selected entry (pattern and motif kinds): the entry reader the
// manager module registers for the engine's copies (library/libcurrent.h).
LibBlock* libMgrSelectedBlock(LibMgr* manager, char* nameOut);

// Flushes the current library's view and makes sure the panel exists. The combo box window.
HWND libMgrFlush(LibMgr* manager);
// Stores the data into the entry (resized when its size differs, without keeping the old bytes) or,
// when entry is null, into a new entry named by the free number. 0; 1 the library has no owning
// manager; 2 the data size of the kind is not positive; 3 no space.
int libMgrStoreItem(LibFile* lib, LibEntry* entry, const void* data);
// As libMgrStoreItem into a new entry named after the source file (unique in the list); 2 for the
// font kind.
int libMgrAddItemFromFile(LibFile* lib, const void* data, const char* sourcePath);
// Imports the file as new entries of the panel's current library. 0, or 1 when nothing came in.
int libMgrImportFile(HWND panel, const char* path);
// Imports the file into the selected entry (as a new entry when none is selected); a read-only
// entry beeps. 0, or 1 when nothing changed.
int libMgrImportIntoSelected(HWND panel, const char* path);
// A library of the manager's folder and extension opened read-only (path: its name), or null;
// closed with libMgrCloseLibrary.
LibFile* libMgrOpenLibraryAt(LibMgr* manager, const char* path);
void libMgrCloseLibrary(LibMgr* manager, LibFile* lib);

// Opens the library named in the combo box (made when no file of that name exists). 0; 1 when
// none could be opened (the panel as it was; a beep unless the combo box names nothing).
int libMgrOpenNamed(LibMgr* manager);
// Creates the library `name` of the manager's folder, labels it with the class name, gives a font
// library its 256 slots and makes it the current library (combo box and list). 0; 1 when a file of
// that name exists or it cannot be made (beep; the panel as it was).
int libMgrCreateLibrary(LibMgr* manager, const char* name);

// The name of the font library slot of `code` (0-255) as stored: "[065]  A", cut to 12
// characters. `out` holds 13 bytes.
void libMgrFontSlotName(int code, char* out);
