// The toolkit's life cycle: the start-up that loads the toolkit resource library "zavedaza.dll",
// the global macros and the main script "virev.iro" and registers every toolkit window class; the
// five library managers (font, emblem, motif, pattern, object) opened and closed as browsers; the
// shut-down. The program itself never starts the toolkit (its exit runs only toolkitExitCleanup,
// toolkitexit.h); a host, or a test, does.
//
// The resource library is loaded by its full path in the program's folder, never through the
// search path, so that a same-named file in the current folder is never taken.
//
// Module state: the application instance, the ini path (512 characters), the resource library,
// the main script, the icon and accelerators "PLENIDOR", and the browsers' parent and managers.
// One UI thread.
#pragma once

#include "library/toolkit/win32/toolkit.h"

struct LibMgr;
struct Script;

// 1 when the resource library, macros, main script and classes are in place; 0 when the resource
// library is missing (nothing initialised) or a class group failed to register.
int toolkitStartup(HINSTANCE instance, const char* iniPath);
// Frees the main script and the macros, unregisters the popup classes, closes the resource file
// library, frees the resource library and the script folder.
void toolkitShutdown();
// Creates the five managers for the parent and hands them to the library access in the order
// pattern, motif, object, font, emblem: 1, or 0 without the resource library or when the font or
// emblem manager cannot be made.
int toolkitOpenBrowsers(HWND parent, const char* fontLibrary, const char* emblemLibrary);
// Frees the five managers and finishes the library manager module; its result.
int toolkitCloseBrowsers();
// Registers (1) or unregisters (0) the colour popup and the file manager's view classes. 1.
int toolkitPopupClasses(HINSTANCE instance, int registerClasses);

// What the start-up holds (null when it holds nothing).
HMODULE toolkitResourceLibrary();
Script* toolkitMainScript();
HICON toolkitIcon();
HACCEL toolkitAccelerators();
// The managers opened by toolkitOpenBrowsers, by kind (1-5).
LibMgr* toolkitBrowser(int kind);
