// The design preview cache: designs that are not in the program's own design file (machine
// stitch files, designs on machine disks) loaded into engine design records, kept with a thumbnail
// and three counts so that file browsers and open dialogs show a design without reading its file
// again; and the load of the document's open path, which tries an older stitch file first.
//
// State: one process-wide doubly linked list of entries in insertion order (at most 50 kept), its
// head the only root, and the progress scale of the running import. One thread. Records and
// thumbnails handed out are always new copies that the caller owns (designFree, DeleteObject);
// the cache never gives out its own. previewFreeCache empties it (File Open, the design browser's
// end, program exit).
//
// Machine stitch files and designs on machine disks (the diskette image) are read into the
// machine-independent stream in private work folders made exclusively for the call and removed
// before it returns; the process's current folder is left alone. The disk layer shows no progress
// for them and takes its built-in texts (its host is unbound); its error boxes still show.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX // keep the C++ library's min and max usable
#endif
#include <windows.h>

#include <cstdint>

struct DesignRecord;

constexpr int16_t kPreviewEntryMagic = 69;
constexpr int kPreviewMaxEntries = 50;
constexpr int kPreviewThumbnailSide = 128; // pixels on the longer side
// Use counts above this are never chosen for eviction while another entry can be.
constexpr int16_t kPreviewPinnedUses = 32000;

// One cached design.
struct PreviewEntry {
    int16_t magic;        // kPreviewEntryMagic; any other value: not an entry
    char name[260];       // the path for file kinds, the file name part for disk kinds
    int32_t kind;         // the machine format key
    int16_t useCount;     // 1 after the load, raised by each hit
    int16_t index;        // the design's index on a machine disk (kinds 1-3)
    DesignRecord* record; // owned; never null in a kept entry
    HBITMAP thumbnail;    // owned 8-bit DIB section, or null
    int32_t stitches;     // counts of the thumbnail rendering
    int32_t colours;
    int32_t colourChanges;
    PreviewEntry* previous;
    PreviewEntry* next;
};

// A new copy of the cached record of the design, loading it (with its thumbnail) and caching it
// on a miss. Null when the load fails.
DesignRecord* previewGetRecord(const char* path, int kind, int index);
// The same lookup or load; each given out value receives the record's size in millimetres (engine
// units / 10) and the three counts. A new copy of the thumbnail; null when the load failed or the
// design has no thumbnail (the outs are then left as they were when the load failed).
HBITMAP previewGetThumbnail(const char* path, int kind, int index, float* width, float* height,
                            int32_t* stitches, int32_t* colours, int32_t* colourChanges);
HBITMAP previewGetBitmap(const char* path, int kind, int index);
// A new design record for the document's open path: an older stitch or packed design file, else
// (only while the program itself opens a document for the user) a machine file of the format and
// disk entry the open dialog chose last, loaded without thumbnail and not cached. Null on failure; *known
// (when given) then tells whether the file was taken for one of these and failed as such (a
// damaged file) rather than being none of them.
DesignRecord* previewLoadRecord(const char* path, bool* known);
// Frees every entry and empties the cache. 0; -1 when it was empty or an entry could not be freed
// (the cache is emptied all the same).
int previewFreeCache();

// ---- The steps, for the shell and its tests ----

// The first entry of the kind whose name equals the path exactly; for kinds 1-3 the index must
// match too, and a negative index never matches. Null when none.
PreviewEntry* previewFindEntry(const char* path, int kind, int index);
// A new zeroed entry with its magic; null when memory runs out.
PreviewEntry* previewNewEntry();
// Loads the design into the entry (below the header). 0; -1 when nothing could be loaded: a
// null or empty path, a negative kind, a disk kind with a negative index, an empty file name, a
// missing file or one without extension, a key without reader (6, 9, above 17), a reader or
// import failure. For the disk kinds the path's file name (after the last backslash) is the
// design's name on the disk, and the index its position in the disk's listing. With withProgress the import
// shows its progress on the status bar and no thumbnail is made. A machine file that ends before the length
// or count its header states loads as far as it was read, and a message box names it as cut short.
int previewLoadEntry(PreviewEntry* entry, const char* path, int kind, int index, int withProgress);
// Adds a loaded entry to the cache. 1 when it is kept; 0 when the cache is full of entries
// that cannot be evicted (any file kind among them): the caller frees it once it has handed out
// its copies.
int previewInsertEntry(PreviewEntry* entry);
// Frees the entry with its record and thumbnail. 0, or -1 for a null entry or a wrong magic.
int previewFreeEntry(PreviewEntry* entry);
// The number of entries in the cache.
int previewEntryCount();
// The thumbnail of a design: 128 pixels on the longer side, the design's palette with the
// application-workspace colour at 255 as background, the primary stitch paths as one-pixel lines
// in their colours (colour index modulo 255). Null without objects, for a side below 0.05 or when
// the section cannot be made; the counts are set in every case (0 without a thumbnail).
HBITMAP previewRenderThumbnail(DesignRecord* record, int32_t* stitches, int32_t* colours,
                               int32_t* colourChanges);
// Moves the needle points of every object by (dx, dy) engine units, each coordinate kept to
// 0..width (height) of the design.
void previewMoveDesign(DesignRecord* record, float dx, float dy);
