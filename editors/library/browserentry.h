// One tile of the design-file browser (a folder or a design file of the listed folder) and the
// arrays that hold a folder's tiles.
//
// Ownership: an entry owns its picture, folder icon and summary copy; deleting an array releases
// every entry's. Moving an entry into another array hands them over (the source keeps none).
#pragma once

#include "editors/library/browserfiles.h"

#include "platform/mfc/afxwin.h"

struct DesignBrowserEntry {
    int kind = kBrowserUnknown; // browserfiles.h kinds; 0..17 machine format keys
    char path[kBrowserPathSize] = "";
    HBITMAP picture = NULL; // the tile picture, made when the tile is first drawn
    HICON folderIcon = NULL;
    int unreadable = 0; // 1 when no picture could be made: the file counts as unreadable
    float width = 0;    // millimetres
    float height = 0;
    int colours = 0;
    int colourChanges = 0;
    int stitches = 0;
    SYSTEMTIME created = {};
    SYSTEMTIME saved = {};
    CString comment1;
    CString comment2;        // the design's third comment
    uint8_t* summary = NULL; // copy of the design summary (malloc), or null
    size_t summarySize = 0;  // bytes of that copy

    DesignBrowserEntry() = default;
    DesignBrowserEntry(const DesignBrowserEntry&) = delete;
    DesignBrowserEntry& operator=(const DesignBrowserEntry&) = delete;
    // Releases the picture, the icon and the summary copy.
    ~DesignBrowserEntry() { release(); }
    void release();
};

// A new array of count default entries; null for a count below 1 or when memory runs out.
DesignBrowserEntry* browserNewEntries(int count);
// Releases every entry's picture, icon and summary and deletes the array; null is allowed.
void browserDeleteEntries(DesignBrowserEntry* entries);
// Copies the source into the target whole and clears the source's handles and summary.
void browserMoveEntry(DesignBrowserEntry* target, DesignBrowserEntry* source);
// Whether the entry is a design file (neither unknown nor a folder) that could be read.
bool browserIsReadableFile(const DesignBrowserEntry* entry);
// The entry's file name with its extension (after the last backslash).
const char* browserEntryName(const DesignBrowserEntry* entry);
