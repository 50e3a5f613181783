// Shell folder tree: a tree-view control over the shell's namespace. The root is the desktop;
// a node's children are enumerated when it is first expanded and dropped when it is collapsed, so
// the next expansion shows the folder as it is then. Names and icons come from the shell, the
// recycle bin, control panel, printers, fonts and the other system folders are left out, a right
// click shows the shell's context menu of a folder, and selecting a folder that has a file-system
// path calls the owner back with that path.
//
// The owner creates the tree with shellTreeCreate and forwards every WM_NOTIFY from it to
// shellTreeOnNotify: the children are made there, inside the expansion notification. Each node's
// item parameter is a ShellTreeItem that owns the node's identifier lists (shell allocator) and a
// reference on its parent folder until the control deletes the node. UI thread only.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

// The owner's selection callback: the path of the selected folder in a zero-filled 1024-byte
// buffer.
typedef void (*ShellTreeSelectFn)(char* path);

enum { kShellTreePathSize = 1024 };

// One per tree node.
struct ShellTreeItem {
    IShellFolder* parentFolder; // null for the root (the desktop)
    LPITEMIDLIST relative;      // the node's own identifier; for the root the same block as absolute
    LPITEMIDLIST absolute;      // the node's list from the desktop
    char name[MAX_PATH];        // the shell's display name, kept once asked for; empty before
};

// A tree window ("SysTreeView32" with buttons and lines, plus the caller's style) as a child of
// the parent, opened at the initial path. A null rectangle gives an empty one, a null instance the
// parent's. Null when the parent is no window or the control cannot be made.
HWND shellTreeCreate(HWND parent, const RECT* rect, UINT id, DWORD style, HINSTANCE instance,
                     ShellTreeSelectFn onSelect, const char* initialPath);

// Expands the tree from the start node (null: the root) along the path and selects the folder:
// 0 when the whole path was found, -1 otherwise. A path the shell cannot parse leaves the tree as
// it was; a path found only in part leaves the deepest node found drop-highlighted.
int shellTreeSelectPath(HWND tree, const char* path, HTREEITEM start);

// Handles the tree's notifications (expanding, display information, selection, right click,
// deletion of a node); returns 0.
LRESULT shellTreeOnNotify(HWND tree, WPARAM wParam, NMHDR* header);
