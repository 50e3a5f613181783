// What each kind of library manager stores, shows and imports (the kinds of libmgr.h): the bytes of
// an item, its thumbnail and one-line description, the entry made of a dropped pattern file, and
// the block of a pattern or motif entry. No state.
#pragma once

#include <cstddef>
#include <cstdint>

struct LibBlock;
struct LibThumb;

// 1 for the kinds that keep pattern or motif entries (motif, pattern).
int libMgrKindHoldsEntries(int kind);
// The bytes the kind stores of the data: an entry's total length (motif, pattern), an item's total
// length (font; emblem only for object items); 0 when it stores nothing.
uint32_t libMgrKindDataSize(int kind, const void* data);
// A thumbnail (libThumbFree) of stored data of `size` readable bytes, or null.
LibThumb* libMgrKindThumbnail(int kind, const uint8_t* data, size_t size, int width, int height);
// The description: the motif or pattern description, the stored size in decimal (font, emblem), or
// "0" (object).
void libMgrKindDescribe(int kind, uint32_t size, const uint8_t* data, char* text, int capacity);
// The entry (malloc'd) the kind makes of a dropped file: a ".PTN" file for patterns, a ".SPA" file
// for motifs; null for the other kinds or a file that does not read.
uint8_t* libMgrKindEntryFromFile(int kind, const char* path);
// The block of an entry of `size` readable bytes (libBlockFree), or null.
LibBlock* libMgrKindBlock(const uint8_t* data, size_t size);
