// The Win32 side of script records: loading the images a menu's plane items name, drawing an item's
// current image, reading the global macros from a resource of the toolkit resource library, and the
// program's error box for the parser.
//
// Bitmaps lying in a library are drawn and measured only through the size-checked BMP calls with
// the image's size (imaging/win32/dibsection.h); an image that does not read is not loaded and draws
// nothing. Metafiles (enhanced, placeable or plain Windows) become one enhanced metafile.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

struct Script;
struct EmfCacheLoader;
struct CpMenu;
struct CpItem;

// Loads every image that the plane items of the menu name and that is not loaded yet. 0.
int cpMenuLoadImages(Script* script, CpMenu* menu);
// Draws the item's current image at (x, y) (plane items only). 0.
int cpItemDrawImage(HWND window, HDC hdc, Script* script, CpMenu* menu, CpItem* item, int x, int y);

// A new enhanced metafile of the script's metafile image of that name (any case; the image is
// marked used): read from its file when it has a path, else from its library data. Null when the
// script has no metafile image of that name or it does not read. The caller deletes it (emfFree).
HENHMETAFILE scriptMetafileByName(Script* script, const char* name);
// The loader of the named-metafile cache (imaging/metafile.h) for scripts: scriptMetafileByName,
// and emfFree for a metafile that leaves the cache.
extern const EmfCacheLoader kScriptMetafiles;

// The global macros from the resource of that id and type of the instance, read under the label:
// 0; -1 empty or not lockable (or the table cannot be made); -2 not found (or no memory for the
// copy); -3 not loadable; or the error code of the first bad line.
int scriptLoadDefines(HINSTANCE instance, int resourceId, int resourceType, const char* label);

// The parser's error box: a task-modal warning message box without an owner.
void scriptErrorBoxWin32(const char* caption, const char* text);
