// Script records: a parsed UI script (library/toolkit/scriptparse.h) as a tree of plain records
// owned by one Script: palettes, images, image libraries, macros and menus. A menu (CpMenu) is the
// template of a control panel; the application makes named instances of a template, each its own
// panel. This module holds the records, the operations on menus (find, instantiate, release, walk),
// the natural size of an item and the freeing of a script. Loading and drawing images is the Win32
// side (library/toolkit/win32/scriptimage.h); a bitmap file can be loaded here too.
//
// The records hold pointers and handles and have no stored form. Window handles and procedures are
// kept as opaque pointers (the Win32 side casts them). Texts marked "owned" are heap copies freed
// with their record; "shared" texts belong to a macro or to a template.
//
// Operations given a null Script, or one whose self field does not point to itself, do nothing and
// return 0 or null. Single-threaded.
#pragma once

#include "engine/records/clist.h"
#include "engine/records/pstack.h"

#include <cstddef>
#include <cstdint>

struct LibReader;

constexpr uint32_t kScriptTag = 272;

// Macro kinds.
enum : uint16_t { kMacroNumber = 1, kMacroString = 2 };

struct ScriptMacro {
    uint16_t kind; // kMacroNumber or kMacroString
    char* name;    // owned
    int32_t value; // kMacroNumber
    char* text;    // kMacroString: owned
};

// Image kinds.
enum : uint16_t { kImageBitmap = 0, kImageMetafile = 1 };
// Image flags.
enum : int32_t { kImageUsed = 1 }; // named on some plane line

struct ScriptImage {
    uint16_t kind;
    char* name;                 // owned
    char* path;                 // owned full path; null when the image lies in a library
    void* loaded;               // LoadedBitmap or LoadedMetafile, null until loaded
    const uint8_t* libraryData; // inside an open library's memory, or null
    int32_t librarySize;
    int32_t flags;
};

struct ScriptLibrary {
    uint16_t kind;     // 0
    char* name;        // owned
    LibReader* reader; // over the entry of the library context; closed with the script
};

// One colour of a palette, laid out as a DIB colour-table entry.
struct ScriptColor {
    uint8_t blue, green, red, zero;
};

// A palette: this header, then `count` ScriptColor entries.
struct ScriptPalette {
    CircNode links;
    uint16_t fill; // next entry to fill while parsing
    char* name;    // owned
    char tag;      // 'C'
    uint16_t count;
};
inline ScriptColor* scriptPaletteColors(ScriptPalette* palette)
{
    return reinterpret_cast<ScriptColor*>(palette + 1);
}

// Item types and state bits.
enum : uint8_t {
    kItemButton = 0,
    kItemSwitch = 1,
    kItemBackground = 2,
    kItemEditBox = 3,
    kItemSwitchGroup = 4,
    kItemComboBox = 5,
    kItemListBox = 6,
    kItemWindow = 7,
};
enum : uint8_t {
    kItemPressed = 0x01,
    kItemDisabled = 0x02,
    kItemEnterToEdit = 0x20,
    kItemForward = 0x40,
    kItemOfInstance = 0x80,
};
// 1 for the types that carry planes (button, switch, background, switch group).
int cpItemHasPlanes(uint8_t type);

// Common part of every item.
struct CpItem {
    void* window; // item window, null until created
    int32_t id;   // value of the ITEM macro
    uint16_t macroIndex;
    uint8_t type;
    uint8_t state;
    int16_t x, y, width, height; // relative to the panel's client area
};

enum : uint16_t { kPlaneSharedTip = 1 };
struct CpPlane {
    uint16_t flags;
    uint16_t slot[3]; // image numbers: normal, pressed or unlit, disabled (0 none)
    char* tip;        // owned, or shared when kPlaneSharedTip
};

// Items of the plane types: this record, then `planeCount` CpPlane.
struct CpPlaneItem {
    CpItem item;
    uint8_t planeCount;
    uint8_t currentPlane; // fill cursor while parsing
};
inline CpPlane* cpItemPlanes(CpItem* item)
{
    return reinterpret_cast<CpPlane*>(reinterpret_cast<CpPlaneItem*>(item) + 1);
}

enum : uint16_t { kColorSharedStyle = 1 };
// Items of the colour types (edit box, combo box, list box, window).
struct CpColorItem {
    CpItem item;
    uint8_t fgRed, fgGreen, fgBlue;
    uint8_t bgRed, bgGreen, bgBlue;
    void* brush;   // made on first use
    void* oldProc; // previous window procedure of a subclassed control
    uint16_t flags;
    char* style; // owned, or shared when kColorSharedStyle; null for none
    uint32_t unused;
};
// Bytes of the item's record (the plane tail included).
size_t cpItemSize(const CpItem* item);

enum : uint16_t { kMenuInstance = 0x80 };
// Panel style bit: the item under the mouse is the hot item.
enum : uint16_t { kPanelHoverTracking = 0x0020 };

// A menu: this header, then rows x columns CpItem pointers, row-major.
struct CpMenu {
    CircNode links;
    uint16_t panelId; // next free cell while parsing
    uint16_t style;
    uint16_t instanceFlags;
    void* owner;
    void* panel;
    void* ownerProc;
    void* statusBar;
    uint32_t unused1;
    char* name;  // owned
    char* title; // owned by a template, shared by instances; null for none
    int16_t x, y;
    uint16_t width, height;
    int16_t rightMargin;
    uint16_t unused2;
    int32_t hotItem;
    uint16_t rows, columns;
    uint16_t groupCount;
    uint16_t* groupStarts; // one block: starts, then rows x columns, then two zero arrays
    uint16_t* groupSecond;
    uint16_t* groupThird;
    uint8_t unused3[20];
};
inline CpItem** cpMenuCells(CpMenu* menu)
{
    return reinterpret_cast<CpItem**>(menu + 1);
}
inline int cpMenuCellCount(const CpMenu* menu)
{
    return static_cast<int>(menu->rows) * menu->columns;
}

struct Script {
    Script* self;
    uint32_t tag; // kScriptTag
    const char* name;
    uint16_t resolution;
    CircNode* palettes;
    int32_t paletteCount;
    CircNode* menus;
    int32_t menuCount;
    RecArray* macroArray;
    ScriptMacro* macros; // first element of macroArray, refreshed after each change
    int32_t macroCount;
    RecArray* imageArray;
    ScriptImage* images;
    int32_t imageCount;
    RecArray* libraryArray;
    ScriptLibrary* libraries;
    int32_t libraryCount;
    uint8_t unused[16];
};

// A bitmap read from a BMP file: top-down unpadded rows and, up to 8 bits, the RGB table.
struct LoadedBitmap {
    uint16_t width, height, bits;
    uint8_t* rows;
    uint8_t* palette; // 2^bits RGB triples; null for 24 bits
};
// A loaded metafile: its handle and the call that deletes it.
struct LoadedMetafile {
    void* metafile;
    void (*release)(void* metafile);
};

// 1 when the pointer is a live Script (self field pointing to itself).
int scriptIsValid(const Script* script);
// An empty Script named `name` (not copied) with empty macro and image arrays, or null.
Script* scriptNew(const char* name);
// Frees everything the script owns: palettes, menus, libraries, images, macros, the record. 0.
int scriptFree(Script* script);
// Refreshes the first-element pointers and counts of the three arrays after a change.
void scriptRefreshArrays(Script* script);

// A new zeroed menu of rows x columns cells; null when memory fails.
CpMenu* cpMenuNew(int rows, int columns);
// Frees a menu that is not in a script's list (name, group block, title unless an instance, items).
void cpMenuFree(CpMenu* menu);
// Frees an item; its owned texts only when it does not belong to an instance.
void cpItemFree(CpItem* item);

// The menu of that name (any case), or null.
CpMenu* cpMenuFind(Script* script, const char* name);
// A new instance of the template, appended to the script's menus; null (script unchanged) when the
// template is absent or memory fails.
CpMenu* cpMenuInstantiate(Script* script, const char* templateName, const char* newName);
// Unlinks the menu from the script and frees it. 0.
int cpMenuRelease(Script* script, CpMenu* menu);
// The WINDOW rectangle of the named menu; outputs unchanged when there is none. 0.
int cpMenuGetRect(Script* script, const char* name, int* x, int* y, int* width, int* height);

typedef int (*ScriptMenuFn)(Script* script, CpMenu* menu, void* user);
typedef int (*CpItemFn)(void* tag, CpMenu* menu, CpItem* item, void* user);
// Calls fn for each menu in list order; 1 as soon as one returns non-zero, else 0.
int scriptForEachMenu(Script* script, ScriptMenuFn fn, void* user);
// Calls fn for each cell in row-major order (empty cells skipped); 1 as soon as one returns
// non-zero, else 0 (also for null arguments).
int cpMenuForEachItem(void* tag, CpMenu* menu, CpItemFn fn, void* user);

// The image numbered `number` (from 1), or null.
ScriptImage* scriptImageAt(Script* script, int number);
// Natural size of an image: a bitmap from library data by its (size-checked) header, a loaded bitmap
// by its record. 1 with the size; 0 for a metafile, an unloaded file or data that do not read.
int scriptImageSize(const ScriptImage* image, int* width, int* height);
// Reads the file of a bitmap image into a LoadedBitmap. 1 loaded (or already loaded), 0 when the
// image has no file or the file does not read (the image stays unloaded).
int scriptImageLoadBitmap(ScriptImage* image);
// The item's rectangle; a plane item whose width or height is 0 takes both from the bitmap in slot 1
// of plane 0 (a metafile, an unloaded or unreadable image give no size: the outputs keep 0). 0.
int cpItemGetRect(Script* script, CpItem* item, int* x, int* y, int* width, int* height);
