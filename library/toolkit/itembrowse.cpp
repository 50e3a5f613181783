/*
 * Finds the library entries behind a browser's tiles and converts between the first entry shown
 * and the scroll bar's position. An entry counts only when its id equals its slot number;
 * browserEntryCount and browserEntryNth share this test, so positions and count agree.
 */
#include "library/toolkit/itembrowse.h"

#include <algorithm>

int browserEntryCount(LibFile* lib)
{
    if (!lib)
        return 0;
    int count = 0;
    for (int n = 1; n <= lib->header.slotCount; ++n) {
        LibEntry* entry = libEntryAt(lib, n);
        if (entry && entry->id == n)
            ++count;
    }
    return count;
}

LibEntry* browserEntryNth(LibFile* lib, int n)
{
    if (!lib || n < 1)
        return nullptr;
    for (int slot = 1; slot <= lib->header.slotCount; ++slot) {
        // n drops only on entries that count, so skipped slots leave no gap in the numbering.
        LibEntry* entry = libEntryAt(lib, slot);
        if (entry && entry->id == slot && --n == 0)
            return entry;
    }
    return nullptr;
}

LibEntry* browserTileEntry(LibFile* lib, int tileId, int first)
{
    if (tileId < kBrowserFirstTile || tileId >= kBrowserFirstTile + kBrowserTiles)
        return nullptr;
    // The first tile shows entry first + 1, so first is the number of entries scrolled past.
    return browserEntryNth(lib, tileId - (kBrowserFirstTile - 1) + first);
}

int browserScrollFirst(int code, int first, int count, int pos, int min, int max)
{
    int next = first;
    switch (code) {
    case 0:
        next = first - kBrowserColumns;
        break;
    case 1:
        next = first + kBrowserColumns;
        break;
    case 2:
        next = first - kBrowserTiles;
        break;
    case 3:
        next = first + kBrowserTiles;
        break;
    case 4:
        // The position max gives count - kBrowserTiles, the last full page.
        next =
            max > min
                ? static_cast<int>(static_cast<long long>(pos - min) * (count - kBrowserTiles) / (max - min))
                : 0;
        break;
    case 6:
        next = 0;
        break;
    case 7:
        next = count;
        break;
    default:
        break;
    }
    // Also limits the cases above, which may step past either end.
    if (next < 0 || count <= kBrowserTiles)
        return 0;
    return std::min(next, count - kBrowserTiles);
}

int browserScrollPos(int first, int count, int min, int max)
{
    // This return also keeps the divisor below above zero.
    if (count <= kBrowserTiles)
        return 0;
    return min + static_cast<int>(static_cast<long long>(max - min) * first / (count - kBrowserTiles));
}
