// The optional DIB helper library "Pixtar.Dll": loaded by name, its six entries looked up, and one
// thin call per entry. The library is not part of the program; the tool-bar code loads it before
// rebuilding a button image and releases it afterwards, and nothing calls the entries.
//
// The library is reached through a loader (load by name, look up an entry, release), the system's
// by default; tests install their own with pixtarSetLoader. It is loaded from the program's own
// folder, never from the current folder or the search path. Module state: the loaded flag, the
// library and the six entries, cleared together on release. One UI thread.
#pragma once

#include <windows.h>

// How the library is reached. Every member is required.
struct PixtarLoader {
    void* (*load)(const char* path);                 // null when it cannot be loaded
    void* (*find)(void* library, const char* entry); // null when missing
    void (*release)(void* library);
};
// Installs a loader (null: the system's LoadLibrary, GetProcAddress and FreeLibrary). The caller
// keeps it alive while installed; it is not changed while the library is loaded.
void pixtarSetLoader(const PixtarLoader* loader);

// The entries as the calls below pass them on.
typedef int(WINAPI* PixtarLoadDibFn)(const char* path);
typedef int(WINAPI* PixtarSaveDibFn)(const char* path, HGLOBAL dib);
typedef int(WINAPI* PixtarCreateDibFn)(int width, int height, WORD bits);
typedef int(WINAPI* PixtarSaveBmpFn)(const char* path, HGLOBAL dib, int flags);
typedef int(WINAPI* PixtarDibToBitmapFn)(HDC dc, HGLOBAL dib, HPALETTE palette);
typedef int(WINAPI* PixtarBitmapToDibFn)(HBITMAP bitmap, HPALETTE palette, int bits);

// Loads the library beside the program and looks up "LoadDib", "SaveDib", "CreateDib", "SaveBmp",
// "DIBToBitmap" and "BitmapToDib". 0 when loaded (also when it already was); -1 when it cannot be
// loaded or lacks an entry (it is then released at once).
int pixtarLoad();
// When loaded: clears the flag, releases the library and forgets the entries. 0.
int pixtarRelease();
// The loaded flag (0 or 1).
int pixtarIsLoaded();
// Sets the loaded flag to flag != 0, library and entries untouched.
void pixtarSetLoaded(int flag);
// 0; the hook that does nothing.
int pixtarNoHook();

// Each returns 0 without calling when its entry is not there, else the entry's result.
int pixtarLoadDib(const char* path);
// 1 when the entry's result is non-zero, else 0.
int pixtarSaveDib(const char* path, HGLOBAL dib);
// Passes the low 16 bits of bits.
int pixtarCreateDib(int width, int height, int bits);
int pixtarSaveBmp(const char* path, HGLOBAL dib, int flags);
// Passes null for the device context and the palette.
int pixtarDibToBitmap(HDC dc, HGLOBAL dib, HPALETTE palette);
// Passes null for the palette.
int pixtarBitmapToDib(HBITMAP bitmap, HPALETTE palette, int bits);
