// What the design-file browser knows about the files it lists, without a window: the file-type
// table of its type box (native design files, the older design and reader files and eleven
// machine formats, each with its search pattern), the kind of a file by its extension, the type
// text of a kind, the parent-folder tile's path and the thread length of a design summary copy.
//
// The table is filled on the first request and kept for the process (texts from the machine
// format table, which never changes). One thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Tile kinds; 0..17 are machine format keys.
enum {
    kBrowserUnknown = -1024,
    kBrowserFolder = -512,
    kBrowserNative = -100,
    kBrowserOlder = -99,
    kBrowserReader = -98,
};

enum {
    kBrowserTypeRows = 15,  // row 0 all formats, 1-3 the program's own, 4-14 machine formats
    kBrowserPathSize = 260, // a tile's path with its terminator
};

struct BrowserFileType {
    int code;          // 1000 all formats, else a tile kind
    char text[80];     // the type box's text
    char pattern[160]; // "*.ext" (row 0: the patterns of rows 1-14 joined with "|")
};

// The row (0..14), filled on the first call; null for a row outside the table.
const BrowserFileType* browserFileType(int row);
// The browser's starting row for the open dialog's type index: 1, 2 and 3 stay, any other is 0.
int browserStartRow(int typeIndex);
// The tile kind of a file by its extension (case ignored): the code of the row whose pattern ends
// in it, kBrowserNative for ".qhf", kBrowserUnknown without an extension or for any other one.
int browserKindOfPath(const char* path);
// The search patterns for a row: its pattern, with "|*.qhf" added for rows 0 and 1. Empty for a
// row outside the table. The result is cut to the buffer (size bytes).
void browserRowPatterns(int row, char* out, size_t size);
// The file-type text of a kind for the information dialog: the native type name, "Zuvo6_7 Files",
// "QDP Reader Files" or "<maker> Format Files"; empty for any other kind. Cut to the buffer.
void browserKindText(int kind, char* out, size_t size);
// The parent-folder tile's path: the folder, a "\" when it does not end in one, then "..". False
// (out emptied) when it does not fit in size bytes or the folder is empty.
bool browserParentPath(const char* folder, char* out, size_t size);
// The thread length shown for a tile: the float at byte 12 of its summary copy when the copy holds
// at least 16 bytes; otherwise 0 for a native design file and -1 (not known) for any other kind.
double browserThreadLength(int kind, const uint8_t* summary, size_t summarySize);
