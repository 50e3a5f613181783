// What each kind of library manager stores, shows and imports.
#include "library/toolkit/win32/libmgrkinds.h"

#include "library/libentryblock.h"
#include "library/libentrysource.h"
#include "library/libitem.h"
#include "library/libpreview.h"
#include "library/toolkit/win32/libmgr.h"

#include <cstdio>

// Chooses by manager kind how one entry's data is sized, previewed, described and imported. Motif
// and pattern data go to the entry functions, font and emblem data to the library item functions,
// and the object kind ends in 0, null or "0". No state is kept between calls.
int libMgrKindHoldsEntries(int kind)
{
    return kind == kLibMgrMotif || kind == kLibMgrPattern;
}

// The size is read from the data itself, so the caller must pass a complete entry or item.
uint32_t libMgrKindDataSize(int kind, const void* data)
{
    if (!data)
        return 0;
    if (libMgrKindHoldsEntries(kind))
        return libEntrySize(static_cast<const uint8_t*>(data));
    const LibraryItem* item = static_cast<const LibraryItem*>(data);
    if (kind == kLibMgrFont)
        return libItemSize(item);
    // An emblem library takes object items; another item kind gives 0, as null data does.
    if (kind == kLibMgrEmblem)
        return libItemKind(item) == LIB_ITEM_OBJECT ? libItemSize(item) : 0;
    return 0;
}

LibThumb* libMgrKindThumbnail(int kind, const uint8_t* data, size_t size, int width, int height)
{
    if (!data || size == 0)
        return nullptr;
    switch (kind) {
    case kLibMgrMotif:
    case kLibMgrPattern:
        return libEntryThumbnail(data, size, width, height, 0);
    case kLibMgrFont:
        return previewRenderGlyphItem(data, size, width, height, PREVIEW_BLACK);
    case kLibMgrEmblem:
        return previewRenderObjectItem(data, size, width, height, 0);
    default:
        return nullptr;
    }
}

void libMgrKindDescribe(int kind, uint32_t size, const uint8_t* data, char* text, int capacity)
{
    // Emptied first, so a motif or pattern without data yields an empty string; capacity must be
    // at least 1.
    text[0] = '\0';
    switch (kind) {
    case kLibMgrMotif:
        if (data)
            libMotifDescribe(data, size, text, capacity);
        break;
    case kLibMgrPattern:
        if (data)
            libPatternDescribe(data, size, text, capacity);
        break;
    case kLibMgrFont:
    case kLibMgrEmblem:
        // The bare byte count, without looking at data: size 812 gives "812".
        std::snprintf(text, size_t(capacity), "%u", unsigned(size));
        break;
    default:
        std::snprintf(text, size_t(capacity), "0");
        break;
    }
}

uint8_t* libMgrKindEntryFromFile(int kind, const char* path)
{
    if (kind == kLibMgrPattern)
        return libPatternEntryFromFile(path);
    if (kind == kLibMgrMotif)
        return libMotifEntryFromFile(path);
    // Fonts end here too: their file fills many slots, not one entry.
    return nullptr;
}

// Takes no kind, so the caller must first know that the data is a motif or pattern entry.
LibBlock* libMgrKindBlock(const uint8_t* data, size_t size)
{
    return libEntryToBlock(data, size);
}
