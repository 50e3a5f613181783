// Library entries as stored blocks: the form in which the pattern and motif libraries, and the
// design files, keep the pattern or motif block of an engine object. An entry is a 78-byte header
// (total length, entry type, an 8-character name, reserved bytes) followed by a payload: a fill
// pattern (entry type 2, block kind 3001: its first pattern only) or a list of paths (type 1 for
// kind 3003, type 3 for kind 3002). All fields are little-endian and packed.
//
// Entries are malloc'd byte buffers owned by the caller (free). Blocks made from entries are the
// caller's (libBlockFree). Reading trusts nothing of the entry: every count, length and table
// offset must lie inside the entry's bytes, or no block is made. No state.
#pragma once

#include "engine/records/block.h"

#include <cstddef>
#include <cstdint>

enum {
    kLibEntryHeaderSize = 78,
    kLibEntryPayloadHeader = 64, // the payload's own header before its tables
    kLibEntryPathRecord = 18,
    kLibEntryPoint = 9,
    kLibEntryNameMax = 8,
};

// Entry types.
enum {
    LIB_ENTRY_PATHS = 1,
    LIB_ENTRY_PATTERN = 2,
    LIB_ENTRY_PATH = 3,
};

// Byte offsets of the header fields.
enum {
    kLibEntryAtLength = 0,
    kLibEntryAtType = 4,
    kLibEntryAtName = 6,
};

// A zero-filled entry of payloadSize + 78 bytes with its total length, type, name (at most 8
// characters; may be null) and, when given, the payload copied. Null for a negative size or when
// memory is short.
uint8_t* libEntryNew(long payloadSize, int type, const char* name, const void* payload);
// A 78-byte entry with total length 78 and everything else 0 (null when memory is short).
uint8_t* libEntryNewEmpty();
// The entry's total length as its header states it; 0 for null.
uint32_t libEntrySize(const uint8_t* entry);

// A new unnamed entry from a block: type 2 for kind 3001, 3 for 3002, 1 for 3003. Null for other
// kinds, an empty block, a pattern whose rows are inconsistent, or when memory is short.
uint8_t* libEntryFromBlock(const LibBlock* block);

// The same for kind 3003 blocks only (motif libraries).
uint8_t* libEntryFromPathList(const LibBlock* block);
// The same for kinds 3001 and 3002 only (pattern libraries).
uint8_t* libEntryFromPattern(const LibBlock* block);

// A new block from the entry, which holds `size` readable bytes: kind 3003 for type 1, 3002 for
// type 3, 3001 for type 2. Null for a null entry, another type, or a total length, count, table
// offset or table that does not lie inside the entry and the bytes. A pattern or path that cannot
// be made for want of memory ends the reading: the block keeps what was read before (a pattern
// block is then empty).
LibBlock* libEntryToBlock(const uint8_t* entry, size_t size);

// ---- Descriptions ----

// Where the descriptions take their texts: the source writes the text of string `id` (61914-61919)
// into `text`, at most `capacity` - 1 characters and a terminating zero. The program sets one
// that loads the strings of its resource library; without a source the texts are empty.
typedef void (*LibStringSource)(int id, char* text, int capacity);
void libSetStringSource(LibStringSource source);

// One-line description of a motif entry (`available` readable bytes) into `text` (at most size - 1
// characters and a zero): string 61914 and " [width,height] [points] [colours]", width and height
// in millimetres rounded half up; string 61915 for an entry that holds no valid path list. 1, or 0
// when the entry does not read as a block.
int libMotifDescribe(const uint8_t* entry, size_t available, char* text, int size);
// The same for a pattern entry: string 61916 and " spacing, rows x pitch [", string 61917 and
// "=pitch]" (millimetres) for a pattern; string 61918 and " width, height" for a single path;
// string 61919 for anything else.
int libPatternDescribe(const uint8_t* entry, size_t available, char* text, int size);
