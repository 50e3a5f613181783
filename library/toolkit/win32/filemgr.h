// The mini file manager: one popup tool window ("File Manager") with a folder tree of the shell
// namespace, the selected folder's contents in a list and an image preview side by side, parted by
// two splitter bars the user drags. List items open with their program on a double click, drag out
// to other programs through OLE, and show the shell's own context menu on a right click. The
// frame's place and the list's place are kept in the toolkit's ini file ([system] "FileMgr").
//
// The preview is a window class of its own: a path set as its window text is loaded through the
// imaging kit (or, when the kit cannot read it, through the decoder given) and painted fitted into
// the window.
//
// Module state: one file manager at a time; one UI thread.
#pragma once

#include "library/toolkit/win32/toolkit.h"

#include <ole2.h>

struct LoadedImage;

extern const char gFileMgrWindowClass[];     // "miniFileManager"
extern const char gFileMgrViewWindowClass[]; // "miniFileMgrViewWndClass"

// Control ids of the panes and the frame's commands.
enum : int {
    kFileMgrListId = 100,
    kFileMgrTreeId = 101,
    kFileMgrViewId = 102,
    kFileMgrClose = 1000,
    kFileMgrFillTree = 1001,
    kFileMgrLargeIcons = 40001,
    kFileMgrSmallIcons = 40002,
    kFileMgrListView = 40003,
};

// The frame's style bit that keeps the owner's caption active while the frame is.
enum : DWORD { kKeepOwnerActive = 0x100 };

// Registers the frame class (cursor kTkCursorFrame of the toolkit resource library), then initialises OLE.
// 0, or 1 when the class cannot be registered.
int fileMgrRegister(HINSTANCE instance);
// Destroys an open frame, uninitialises OLE when the registration initialised it, unregisters the
// class. 0.
int fileMgrUnregister(HINSTANCE instance);
// Opens the file manager owned by the window. With a width or height of 0 the frame's rectangle
// and the list's place come from the ini file ((100, 100, 640, 480) when that has none). 0 (also
// when one is open already), or 1 when the frame cannot be made.
int fileMgrOpen(HWND owner, int x, int y, int width, int height);
// 0: destroys the frame; 1: 1 when a frame exists, else 0; 2: paints its caption active (argument
// non-zero) or inactive. Other operations: 0.
int fileMgrControl(int operation, int argument);
// The frame window, or null.
HWND fileMgrWindow();
// Fills the list with the contents of the folder of that path, as selecting the folder in the tree
// does. 0, or 1 without an open frame or when the shell cannot bind the folder.
int fileMgrListFolder(const char* path);

// The preview's fallback decoder, used when the imaging kit cannot read a file; free null means the
// C runtime's free.
typedef LoadedImage* (*FileMgrDecodeFn)(const char* path);
typedef void (*FileMgrFreeFn)(LoadedImage* image);
void fileMgrViewSetDecoder(FileMgrDecodeFn load, FileMgrFreeFn free);
// Registers the preview class; 0, or 1 on failure. Unregistering: 0.
int fileMgrViewRegister(HINSTANCE instance);
int fileMgrViewUnregister(HINSTANCE instance);

// A new drop source for the list's drags, holding one reference.
IDropSource* dropSourceNew();
// The seam that runs an OLE drag (DoDragDrop by default): the data object of the dragged items, the
// drop source, the effects allowed, the effect out. The previous runner.
typedef HRESULT (*FileMgrDragFn)(IDataObject* data, IDropSource* source, DWORD effects, DWORD* effect);
FileMgrDragFn fileMgrSetDragRunner(FileMgrDragFn runner);
