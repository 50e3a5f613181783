#include "library/libfile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace
{

// Slot numbers are 16-bit ids and 0xFFFF marks a deleted slot, so a directory holds fewer.
constexpr uint32_t kLibMaxSlots = 0xFFFE;

struct DataRange {
    uint64_t start;
    uint64_t end;
};

int isUsable(const LibFile* lib)
{
    return lib && !lib->dead && lib->view;
}

int isWritable(const LibFile* lib)
{
    return isUsable(lib) && !lib->readOnly;
}

int slotInUse(const LibEntry* entry)
{
    return entry->id != kLibSlotUnused && entry->id != kLibSlotDeleted;
}

uint64_t directoryEnd(const LibFile* lib)
{
    return static_cast<uint64_t>(lib->header.directoryOffset) +
           uint64_t{kLibSlotSize} * lib->header.slotCount;
}

// Slot n of a usable record, 1 <= n <= slot count (the whole directory lies inside the view).
LibEntry* slotAt(LibFile* lib, uint32_t n)
{
    return reinterpret_cast<LibEntry*>(lib->view + lib->header.directoryOffset + (n - 1) * kLibSlotSize);
}

// The data range of slot n when the slot is in use, has data and the data lies inside the file.
int slotRange(LibFile* lib, uint32_t n, DataRange* range)
{
    const LibEntry* entry = slotAt(lib, n);
    if (!slotInUse(entry) || entry->dataLength == 0)
        return 0;
    range->start = entry->dataOffset;
    range->end = range->start + entry->dataLength;
    return range->end <= lib->map.size;
}

// Writes the header copy into the file's header.
void storeHeader(LibFile* lib)
{
    std::memcpy(lib->view, &lib->header, sizeof lib->header);
}

// 1 when [from, to) meets neither the directory nor the data of any slot in use other than
// `except` (0: none excepted).
int rangeIsFree(LibFile* lib, uint64_t from, uint64_t to, uint32_t except)
{
    if (lib->header.directoryOffset < to && directoryEnd(lib) > from)
        return 0;
    DataRange r;
    for (uint32_t n = 1; n <= lib->header.slotCount; ++n)
        if (n != except && slotRange(lib, n, &r) && r.start < to && r.end > from)
            return 0;
    return 1;
}

// The slot in use whose data lies at or after `offset` and closest to it; 0 when none.
uint32_t libEntryAtOrAfter(LibFile* lib, uint64_t offset)
{
    uint32_t best = 0;
    uint64_t bestStart = 0;
    DataRange r;
    for (uint32_t n = 1; n <= lib->header.slotCount; ++n) {
        if (!slotRange(lib, n, &r) || r.start < offset)
            continue;
        if (r.start == offset)
            return n;
        if (!best || r.start < bestStart) {
            best = n;
            bestStart = r.start;
        }
    }
    return best;
}

// Maps the file at the view size it had, after a failed growth closed view and mapping. When
// that fails too the record is dead.
void remapAfterFailure(LibFile* lib, uint32_t oldSize)
{
    mapfileClose(&lib->map);
    lib->view = nullptr;
    if (mapfileOpenWrite(lib->path, nullptr, &lib->map, kMapfileOpenExisting, oldSize) != 0) {
        mapfileClose(&lib->map);
        lib->dead = 1;
        return;
    }
    lib->view = static_cast<uint8_t*>(lib->map.view);
}

// Sets the file length to `length` (the file itself never shrinks). 0, or 1 when the file
// cannot grow.
int libResizeFile(LibFile* lib, uint64_t length)
{
    if (length == lib->header.fileLength)
        return 0;
    if (length > UINT32_MAX)
        return 1;
    const uint32_t oldSize = lib->map.size;
    if (length > oldSize && mapfileResize(&lib->map, static_cast<uint32_t>(length)) != 0) {
        remapAfterFailure(lib, oldSize);
        return 1;
    }
    lib->view = static_cast<uint8_t*>(lib->map.view);
    std::memcpy(&lib->header, lib->view, sizeof lib->header);
    lib->header.fileLength = static_cast<uint32_t>(length);
    storeHeader(lib);
    return 0;
}

// First fit: a file offset where `size` bytes are free, the file grown as needed; 0 when
// none can be had. Only the space after the first used range is considered; ranges are taken
// in order of their start and gaps from the largest end so far, so overlapping ranges of a
// damaged file never give a gap inside live data.
uint32_t libAllocData(LibFile* lib, uint32_t size)
{
    if (size == 0)
        return 0;
    std::vector<DataRange> ranges;
    DataRange r;
    for (uint32_t n = 1; n <= lib->header.slotCount; ++n)
        if (slotRange(lib, n, &r))
            ranges.push_back(r);
    const uint64_t length = lib->header.fileLength;
    uint64_t candidate;
    if (ranges.empty()) {
        candidate = std::max(length, directoryEnd(lib));
    } else {
        ranges.push_back(DataRange{lib->header.directoryOffset, directoryEnd(lib)});
        std::sort(ranges.begin(), ranges.end(),
                  [](const DataRange& a, const DataRange& b) { return a.start < b.start; });
        uint64_t end = std::max<uint64_t>(ranges[0].end, kLibHeaderSize);
        candidate = 0;
        for (size_t k = 1; k < ranges.size() && !candidate; ++k) {
            if (ranges[k].start >= end && ranges[k].start - end >= size)
                candidate = end;
            end = std::max(end, ranges[k].end);
        }
        if (!candidate)
            candidate = end;
    }
    if (candidate + size > UINT32_MAX)
        return 0;
    if (candidate + size > length && libResizeFile(lib, candidate + size) != 0)
        return 0;
    return static_cast<uint32_t>(candidate);
}

// Zeroes slots first..last and makes them part of the directory.
void growDirectory(LibFile* lib, uint32_t added)
{
    const uint32_t count = lib->header.slotCount;
    std::memset(lib->view + directoryEnd(lib), 0, uint64_t{kLibSlotSize} * added);
    lib->header.slotCount = static_cast<uint16_t>(count + added);
    storeHeader(lib);
}

// Gives slot n its id and, when size is not 0, new data space. Null when none can be had.
LibEntry* prepareSlot(LibFile* lib, uint32_t n, uint32_t size)
{
    uint32_t offset = 0;
    if (size && (offset = libAllocData(lib, size)) == 0)
        return nullptr;
    LibEntry* entry = slotAt(lib, n);
    std::memset(entry, 0, sizeof *entry);
    entry->id = static_cast<uint16_t>(n);
    entry->dataLength = size;
    entry->dataOffset = offset;
    return entry;
}

// Adds slots to a full directory: into a gap after it, by moving it, or at the end of the
// file. The number of the first new slot, or 0.
uint32_t extendDirectory(LibFile* lib)
{
    const uint32_t count = lib->header.slotCount;
    if (count + 1 > kLibMaxSlots)
        return 0;
    const uint64_t end = directoryEnd(lib);
    const uint32_t next = libEntryAtOrAfter(lib, end);
    if (next) {
        const uint64_t gap = slotAt(lib, next)->dataOffset - end;
        const uint32_t slots =
            static_cast<uint32_t>(std::min<uint64_t>(gap / kLibSlotSize, kLibMaxSlots - count));
        if (gap > kLibSlotSize && rangeIsFree(lib, end, end + uint64_t{kLibSlotSize} * slots, 0)) {
            growDirectory(lib, slots);
            return count + 1;
        }
    } else if (rangeIsFree(lib, end, end + 4 * kLibSlotSize, 0) && count + 4 <= kLibMaxSlots) {
        if (end + 4 * kLibSlotSize > lib->header.fileLength &&
            libResizeFile(lib, end + 4 * kLibSlotSize) != 0)
            return 0;
        growDirectory(lib, 4);
        return count + 1;
    }
    if (count + 4 > kLibMaxSlots)
        return 0;
    const uint32_t moved = libAllocData(lib, (count + 4) * kLibSlotSize);
    if (!moved)
        return 0;
    std::memmove(lib->view + moved, lib->view + lib->header.directoryOffset, uint64_t{kLibSlotSize} * count);
    lib->header.directoryOffset = moved;
    growDirectory(lib, 4);
    return count + 1;
}

// The file's base name without folder and extension, upper-cased, into the 33 name bytes.
void storeBaseName(char* out, const char* path)
{
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':')
            base = p + 1;
    const char* dot = std::strrchr(base, '.');
    const size_t length = std::min<size_t>(dot ? static_cast<size_t>(dot - base) : std::strlen(base), 33);
    for (size_t i = 0; i < length; ++i)
        out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(base[i])));
}

LibFile* newRecord(const char* path)
{
    if (!path || std::strlen(path) >= kFilePathMax)
        return nullptr;
    auto* lib = static_cast<LibFile*>(std::calloc(1, sizeof(LibFile)));
    if (lib)
        std::strcpy(lib->path, path);
    return lib;
}

// 1 when the mapped header can be trusted for every address handed out.
int headerFits(const LibHeader& header, uint32_t mapped)
{
    const uint64_t directoryEnd =
        static_cast<uint64_t>(header.directoryOffset) + uint64_t{kLibSlotSize} * header.slotCount;
    return header.magic == kLibMagic && header.directoryOffset >= kLibHeaderSize && directoryEnd <= mapped &&
           header.fileLength <= mapped;
}

} // namespace

int libNameEquals(const char* stored, const char* name)
{
    for (uint32_t i = 0; i < kLibNameBytes; ++i) {
        const int a = std::tolower(static_cast<unsigned char>(stored[i]));
        const int b = std::tolower(static_cast<unsigned char>(name[i]));
        if (a != b)
            return 0;
        if (a == 0)
            return 1;
    }
    return name[kLibNameBytes] == 0;
}

LibFile* libCreate(const char* path)
{
    LibFile* lib = newRecord(path);
    if (!lib)
        return nullptr;
    if (mapfileOpenWrite(path, nullptr, &lib->map, kMapfileOpenAlways, kLibNewLength) != 0) {
        mapfileClose(&lib->map);
        std::free(lib);
        return nullptr;
    }
    lib->view = static_cast<uint8_t*>(lib->map.view);
    LibHeader& h = lib->header;
    h.magic = kLibMagic;
    h.format = 0x0200;
    h.slotCount = kLibNewSlots;
    h.fileLength = kLibNewLength;
    h.directoryOffset = kLibHeaderSize;
    h.dataOffset = kLibHeaderSize;
    storeBaseName(h.fileName, path);
    h.created = static_cast<uint32_t>(std::time(nullptr));
    std::memset(lib->view, 0, kLibNewLength);
    storeHeader(lib);
    return lib;
}

LibFile* libOpen(const char* path, int readOnly)
{
    LibFile* lib = newRecord(path);
    if (!lib)
        return nullptr;
    lib->readOnly = readOnly ? 1 : 0;
    const int opened = readOnly ? mapfileOpenRead(path, nullptr, &lib->map)
                                : mapfileOpenWrite(path, nullptr, &lib->map, kMapfileOpenExisting, 0);
    if (opened == 0 && lib->map.size >= kLibHeaderSize) {
        lib->view = static_cast<uint8_t*>(lib->map.view);
        std::memcpy(&lib->header, lib->view, sizeof lib->header);
        if (headerFits(lib->header, lib->map.size))
            return lib;
    }
    mapfileClose(&lib->map);
    std::free(lib);
    return nullptr;
}

int libClose(LibFile* lib)
{
    if (lib) {
        mapfileClose(&lib->map);
        std::free(lib);
    }
    return 0;
}

int libFlush(LibFile* lib)
{
    if (isWritable(lib))
        mapfileFlush(&lib->map);
    return 0;
}

const char* libGetPath(const LibFile* lib)
{
    return lib ? lib->path : nullptr;
}

const char* libGetLabel(const LibFile* lib)
{
    return lib ? lib->header.label : nullptr;
}

int libSetLabel(LibFile* lib, const char* text)
{
    if (!isWritable(lib))
        return 1;
    std::memset(lib->header.label, 0, kLibLabelBytes);
    if (text)
        std::memcpy(lib->header.label, text, std::min<size_t>(std::strlen(text), kLibLabelBytes));
    storeHeader(lib);
    return 0;
}

int libGetFlags(const LibFile* lib)
{
    return lib ? lib->header.flags : 0;
}

int libSetFlags(LibFile* lib, int value)
{
    if (!isWritable(lib))
        return 1;
    lib->header.flags = static_cast<uint8_t>(value);
    storeHeader(lib);
    return 0;
}

LibEntry* libFindEntry(LibFile* lib, const char* name)
{
    return libFindNextEntry(lib, nullptr, name);
}

LibEntry* libFindNextEntry(LibFile* lib, const LibEntry* after, const char* name)
{
    if (!isUsable(lib) || !name)
        return nullptr;
    uint32_t n = 1;
    if (after) {
        n = static_cast<uint32_t>(libEntrySlot(lib, after));
        if (!n)
            return nullptr;
        ++n;
    }
    for (; n <= lib->header.slotCount; ++n) {
        LibEntry* entry = slotAt(lib, n);
        if (slotInUse(entry) && libNameEquals(entry->name, name))
            return entry;
    }
    return nullptr;
}

LibEntry* libEntryAt(LibFile* lib, int n)
{
    if (!isUsable(lib) || n < 1 || n > lib->header.slotCount)
        return nullptr;
    return slotAt(lib, static_cast<uint32_t>(n));
}

int libEntrySlot(const LibFile* lib, const LibEntry* entry)
{
    if (!isUsable(lib) || !entry)
        return 0;
    const auto first = reinterpret_cast<uintptr_t>(lib->view) + lib->header.directoryOffset;
    const auto at = reinterpret_cast<uintptr_t>(entry);
    if (at < first || (at - first) % kLibSlotSize != 0 ||
        (at - first) / kLibSlotSize >= lib->header.slotCount)
        return 0;
    return static_cast<int>((at - first) / kLibSlotSize + 1);
}

uint8_t* libEntryData(LibFile* lib, const LibEntry* entry)
{
    if (!libEntrySlot(lib, entry) || entry->dataLength == 0 ||
        static_cast<uint64_t>(entry->dataOffset) + entry->dataLength > lib->map.size)
        return nullptr;
    return lib->view + entry->dataOffset;
}

LibEntry* libAddEntry(LibFile* lib, uint32_t size)
{
    if (!isWritable(lib))
        return nullptr;
    for (uint32_t n = 1; n <= lib->header.slotCount; ++n)
        if (!slotInUse(slotAt(lib, n)))
            return prepareSlot(lib, n, size);
    const uint32_t n = extendDirectory(lib);
    return n && isUsable(lib) ? prepareSlot(lib, n, size) : nullptr;
}

int libDeleteEntry(LibFile* lib, LibEntry* entry)
{
    if (!isWritable(lib) || !libEntrySlot(lib, entry))
        return 1;
    if (slotInUse(entry))
        entry->id = kLibSlotDeleted;
    return 0;
}

int libResizeEntry(LibFile* lib, LibEntry** entryRef, uint32_t size, int keepData)
{
    if (!isWritable(lib) || !entryRef)
        return 1;
    const uint32_t n = static_cast<uint32_t>(libEntrySlot(lib, *entryRef));
    if (!n || !slotInUse(*entryRef))
        return 1;
    LibEntry* entry = *entryRef;
    const uint32_t length = entry->dataLength;
    const uint32_t offset = entry->dataOffset;
    if (length >= size) {
        entry->dataLength = size;
        if (size == 0)
            entry->dataOffset = 0;
        return 0;
    }
    DataRange old;
    const int inFile = slotRange(lib, n, &old);
    if (inFile && libEntryAtOrAfter(lib, old.end) && rangeIsFree(lib, old.end, old.start + size, n)) {
        const uint32_t next = libEntryAtOrAfter(lib, old.end);
        if (slotAt(lib, next)->dataOffset >= old.start + size) {
            entry->dataLength = size;
            return 0;
        }
    }
    const uint32_t moved = libAllocData(lib, size);
    // A growth, even a failed one, may have moved the view.
    entry = isUsable(lib) ? slotAt(lib, n) : nullptr;
    *entryRef = entry;
    if (!moved)
        return 1;
    if (keepData && inFile)
        std::memmove(lib->view + moved, lib->view + offset, length);
    entry->dataLength = size;
    entry->dataOffset = moved;
    return 0;
}
