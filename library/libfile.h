// Library container files: many named data blocks ("entries") in one file behind a 128-byte
// header and a directory of 32-byte slots, read and written through a memory mapping. The
// embroidery font libraries (".qfl") and the motif, pattern, object and emblem libraries keep
// their items in such files. This module creates, opens, closes and flushes them, looks entries
// up by name or slot number, adds, deletes and resizes entries and reads and sets the header's
// label and property byte. It does not interpret entry data.
//
// File layout (little-endian, packed): the LibHeader at offset 0; slot n (1-based) at the
// directory offset + (n - 1) x 32; entry data, the directory and free gaps follow one another
// in any order after the header. A slot is in use when its id is neither 0 (never used) nor
// 0xFFFF (deleted). Allocation only considers the space after the first used range.
//
// Files are outside data: opening checks that the header and the whole directory lie inside the
// mapping, and every entry or data address handed out lies inside the file, or is null. Sizes
// are summed in 64 bits; a file that would pass 2^32 - 1 bytes is refused.
//
// A LibFile is the caller's from libCreate or libOpen until libClose. Entry pointers point into
// the mapped view and become invalid whenever the file may grow (libAddEntry, libResizeEntry):
// callers fetch entries again by slot number after those calls (libEntrySlot, libEntryAt). When
// a growth fails and the file cannot be mapped again at its old length, the record is dead:
// every call answers null or 1 and libClose only frees it. Single-threaded.
#pragma once

#include "engine/records/fileutil.h"

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    kLibMagic = 0x1A42494Cu, // "LIB" and 0x1A
    kLibHeaderSize = 128,
    kLibSlotSize = 32,
    kLibNewSlots = 4,
    kLibNewLength = 256,
    kLibNameBytes = 13,
    kLibLabelBytes = 16,
    kLibSlotUnused = 0,
    kLibSlotDeleted = 0xFFFF,
};

#pragma pack(push, 1)
// The file's header.
struct LibHeader {
    uint32_t magic;           // kLibMagic; the only field checked on open
    uint16_t format;          // 0x0200 when made; never checked
    uint16_t slotCount;       // directory slots
    uint32_t fileLength;      // length of the file in bytes
    uint32_t directoryOffset; // file offset of slot 1
    uint32_t dataOffset;      // 128 when made, not maintained
    char fileName[33];        // upper-case base name when made, NUL-padded
    uint16_t reserved1;
    uint32_t reserved2;
    uint32_t created; // seconds since 1970 UTC
    uint32_t reserved3;
    char label[16]; // user text, NUL-padded, not terminated at 16 characters
    uint8_t flags;  // bit 0: the user's property bit
    uint8_t reserved4[44];
};

// A directory slot.
struct LibEntry {
    uint16_t id;   // its own slot number while in use; 0 never used; 0xFFFF deleted
    char name[13]; // entry name, compared without regard to case within these 13 bytes
    uint32_t reserved1;
    uint32_t dataLength; // bytes of entry data; 0 when none
    uint32_t dataOffset; // file offset of the data; 0 when none
    uint8_t protection;  // bit 0: protected against change
    uint32_t reserved2;
};
#pragma pack(pop)
static_assert(sizeof(LibHeader) == 128, "LibHeader is the 128-byte file header");
static_assert(sizeof(LibEntry) == 32, "LibEntry is a 32-byte directory slot");

// An open library file.
struct LibFile {
    LibHeader header; // copy of the mapped header, kept equal to it for every field changed here
    MappedFile map;   // the mapping
    uint8_t* view;    // address of the mapped view (moves when the file grows)
    void* manager;    // the library manager that owns the file; not used here
    int32_t readOnly; // 1 when opened read-only
    int32_t dead;     // 1 once the file could not be mapped again after a failed growth
    char path[kFilePathMax];
};

// A new library at `path` (an existing file is reused and its first 256 bytes overwritten):
// header, four zeroed slots, length 256. Null when the path is too long, memory is short or the
// file cannot be made or mapped (nothing left open).
LibFile* libCreate(const char* path);
// Opens a library read-only (readOnly nonzero) or read-write. Null when the file cannot be
// opened or mapped, is shorter than 128 bytes, has the wrong magic, a directory offset below 128,
// a directory that leaves the mapping, or a header file length beyond the mapped size (nothing
// left open).
LibFile* libOpen(const char* path, int readOnly);
// Unmaps and closes the file and frees the record; null accepted. Always 0.
int libClose(LibFile* lib);
// Writes the mapped view back (read-write files only); null accepted. Always 0.
int libFlush(LibFile* lib);

const char* libGetPath(const LibFile* lib);
// The label of the header copy: 16 characters, not necessarily terminated; null for null.
const char* libGetLabel(const LibFile* lib);
// Copies at most 16 characters, NUL-padded, into the file's header and the copy. 0, or 1 for a
// null, read-only or dead record.
int libSetLabel(LibFile* lib, const char* text);
// The property byte; 0 for null.
int libGetFlags(const LibFile* lib);
// Stores the low byte as the property byte. 0, or 1 for a null, read-only or dead record.
int libSetFlags(LibFile* lib, int value);

// 1 when a slot's stored name (13 bytes, perhaps unterminated) equals `name` without regard to
// case.
int libNameEquals(const char* stored, const char* name);

// The first slot in use, in slot order, whose name equals `name` without regard to case; null
// when none.
LibEntry* libFindEntry(LibFile* lib, const char* name);
// The same search from the slot after `after` (from slot 1 when `after` is null).
LibEntry* libFindNextEntry(LibFile* lib, const LibEntry* after, const char* name);
// Slot n for 1 <= n <= slot count, whatever its id; null otherwise.
LibEntry* libEntryAt(LibFile* lib, int n);
// The slot number of a slot pointer of this file's directory; 0 when it is not one.
int libEntrySlot(const LibFile* lib, const LibEntry* entry);
// Address of the entry's data in the view; null when the length is 0 or the data leaves the
// file. The entry's dataLength bytes are readable there.
uint8_t* libEntryData(LibFile* lib, const LibEntry* entry);

// A slot prepared for a new entry: zeroed, id its slot number and, when size is not 0, `size`
// bytes of data space (not cleared) recorded in it. The caller writes the name and the data.
// Null when no space can be had.
LibEntry* libAddEntry(LibFile* lib, uint32_t size);
// Marks a slot in use as deleted (a never-used slot stays 0). 0, or 1 for a bad record or slot.
int libDeleteEntry(LibFile* lib, LibEntry* entry);
// Gives the entry `size` bytes of data, moving it when it cannot grow in place (with keepData
// nonzero the old bytes are copied along). *entryRef is fetched again by its slot position and
// updated (also after a failed growth, which may move the view; null when the record died).
// 0 on success; 1 when no space can be had (the entry unchanged) or for bad arguments.
int libResizeEntry(LibFile* lib, LibEntry** entryRef, uint32_t size, int keepData);
