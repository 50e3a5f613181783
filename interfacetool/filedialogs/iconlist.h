// Icon list: a small single-column list control of the program's own. Each row shows a 16 x 16
// icon and one line of text; a click selects one row and reports it to a notification window with
// WM_NOTIFY (code kIconListSelChanged, the record IconListNotify). There is no keyboard navigation.
//
// The state lives in a plain handle record, IconList, made by iconListCreate and kept in the
// window's GWL_USERDATA. Every operation first checks the record (non-null, readable and writable,
// magic and size) and does nothing, returning its failure value, when it is not a valid one. The
// list is freed with its window: iconListDestroy, or the destruction of the parent.
//
// All visible rows are drawn once into an off-screen buffer after each change (iconListDraw does
// the drawing into any DC); painting only copies the buffer. UI thread only; the window class
// "Tovrin List Window Class" and the two default row icons are made once per process.
#pragma once

#include <windows.h>

// The notification code of a click that selected a row.
enum { kIconListSelChanged = 1 };

// Bits of IconListItem::mask: the fields that an add, set or get reads or writes.
enum { kIconListState = 1, kIconListText = 2, kIconListIcon = 4, kIconListUserValue = 8 };

// Bit of the item state: the row is selected.
enum { kIconListSelected = 1 };

// The most items a list holds.
enum { kIconListMaxItems = 1024 };

// A text pointer that means "no text"; stored unchanged and never copied.
#define ICONLIST_NOTEXT ((char*)(ULONG_PTR)0xFFFF)

// An item as the list stores it. The notification hands the receiver a pointer to it, its index
// set to its position just before.
struct IconListEntry {
    int index;
    UINT state; // kIconListSelected
    char* text; // a zero-filled 256-byte block (at most 255 characters), null or ICONLIST_NOTEXT
    HICON icon; // 0 or 4: the default icon for the row's state
    UINT userValue;
};

// The item description callers pass; only the fields named by the mask are read or written.
struct IconListItem {
    UINT index;
    UINT mask;
    UINT state;
    char* text;  // the text to store, or the caller's buffer when reading
    int textMax; // the size of that buffer when reading
    HICON icon;
    UINT userValue;
};

// What WM_NOTIFY's lParam points to: {list window, control id, kIconListSelChanged} and the item.
struct IconListNotify {
    NMHDR hdr;
    IconListEntry* item;
};

// The handle record. Zero-filled at creation; magic kIconListMagic, size sizeof(IconList).
struct IconList {
    short magic;
    short size;
    HWND window;        // null once the window is destroyed
    HWND notifyWindow;  // the parent at creation
    HBITMAP backBuffer; // the visible rows, drawn after every change
    int count;
    UINT ownFont; // 1 when the font below was made by the list and goes with it
    HFONT font;   // the parent's font, or the list's copy of the system message font
    HICON normalIcon, selectedIcon;
    UINT hBarShown, vBarShown;
    UINT updateLock;   // 1 while relayout after item changes is suspended
    int contentWidth;  // widest row: text width + 20
    int contentHeight; // sum of the row heights
    UINT xOffset;      // first visible pixel column: always 0, the list does not scroll sideways
    int firstRow;      // index of the first visible row
    int rowHeight;     // text height of the font, at least 18
    int visibleRows;   // rows that fit into the client height, rounded up
    IconListEntry* items;
    UINT capacity;
    UINT userValue;
    UINT inLayout; // a layout is running (showing a bar resizes the window)
};

enum { kIconListMagic = 16392 };

// A new list window as a child of the parent with the caller's style (captions, borders, frames,
// pop-up and the system menu dropped; child, visible and both scroll bars added), the control id
// and the rectangle in the parent's client coordinates. Null when the class cannot be registered,
// the parent is no window, the rectangle is unreadable, memory is short or the window fails.
IconList* iconListCreate(HWND parent, DWORD style, UINT id, const RECT* rect, UINT userValue);

// Destroys the window (which frees the record) or, without a window, frees the record, its
// buffer, its own font and the items. 0, or -1 for an invalid record.
int iconListDestroy(IconList* list);

// Appends an item; 0, or -1 for an unreadable description, a full list (1024 items) or no memory
// (the list is then left empty). An invalid record also gives 0. Relayout unless locked.
int iconListAddItem(IconList* list, const IconListItem* item);

// Removes every item; 0, or -1 for an invalid record. Relayout unless locked.
int iconListDeleteAll(IconList* list);

// The notification window; setting returns the previous one (null for an invalid record).
HWND iconListSetNotifyWindow(IconList* list, HWND window);
HWND iconListGetNotifyWindow(IconList* list);

// ShowWindow on the list window; 0, or -1 for an invalid record.
int iconListShow(IconList* list, int showCommand);

// Sets or clears the update lock; 0 or -1. Unlocking does not relayout.
int iconListLockUpdate(IconList* list);
int iconListUnlockUpdate(IconList* list);

// Relayout and redraw; 0, or -1 for an invalid record or while locked. Every layout scrolls the
// list back to its first row.
int iconListUpdate(IconList* list);

// Moves and sizes the window; 0, or -1 for an invalid record or a missing window.
int iconListMove(IconList* list, const RECT* rect, BOOL repaint);

// The number of items, 0 for an invalid record.
int iconListGetCount(IconList* list);

// Change or read the fields named by the mask of the item at item->index; 0, or -1 for an invalid
// record or an index at or beyond the count. Setting relayouts unless locked.
int iconListSetItem(IconList* list, const IconListItem* item);
int iconListGetItem(IconList* list, IconListItem* item);

// Removes the item at the index; 0, or -1 for an invalid record or an index at or beyond the count.
int iconListDeleteItem(IconList* list, int index);

// The owner's value; setting returns the previous one (0 for an invalid record).
UINT iconListGetUserValue(IconList* list);
UINT iconListSetUserValue(IconList* list, UINT value);

// Draws the rows from the first visible one into dc over width x height pixels: a white ground,
// each row's icon at x = 2 and its text at x = 21, a selected row with text on the active caption
// colour from x = 19 and every selected row framed by a focus rectangle. The list's font is
// selected into dc while drawing.
void iconListDraw(const IconList* list, HDC dc, int width, int height);
