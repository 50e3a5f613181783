/*
 * Opens a library container, checks its header and directory once, then finds entries by scanning
 * the directory in slot order. The three ways in fill the same LibReader: libReaderOpen keeps a
 * stream, libReaderLoad swaps that stream for a copy in memory, libReaderFromImage points into the
 * caller's bytes. libReaderSeek needs the stream and libReaderFind the memory, so a reader serves
 * one or the other. Both go through findSlot, which leaves the slot's index for
 * libReaderFoundSize. Wildcard patterns and position live in the reader, so libReaderFindFirst
 * must come before libReaderFindNext.
 */
#include "library/libreader.h"

#include "platform/pathfile.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

namespace
{

// Byte that marks a deleted name in a wildcard search.
constexpr uint8_t kDeletedName = 0xE5;
// Index of the slot found last before any was found.
constexpr uint16_t kNoneFound = 0xFFFF;

uint64_t directoryBytes(const LibHeader& h)
{
    return uint64_t{kLibSlotSize} * h.slotCount;
}

// 1 when the directory lies inside a container of `size` bytes.
int directoryInside(const LibHeader& h, uint64_t size)
{
    const uint64_t start = h.directoryOffset;
    // start <= size is tested before size - start, which could wrap otherwise. In a container of
    // 1000 bytes a directory at 900 has 100 left: 3 slots of 32 bytes (96) pass, 4 (128) do not.
    return start >= kLibHeaderSize && start <= size && directoryBytes(h) <= size - start;
}

// 1 when the slot has data and it lies after the header inside a container of `size` bytes.
int dataInside(const LibEntry& e, uint64_t size)
{
    const uint64_t start = e.dataOffset;
    return e.dataLength > 0 && start >= kLibHeaderSize && start <= size && e.dataLength <= size - start;
}

// Leaves the stream at its end, so the caller must seek before reading; -1 when either call fails.
int64_t fileLength(FILE* f)
{
    if (fseeko(f, 0, SEEK_END) != 0)
        return -1;
    return ftello(f);
}

// The first slot named `name`, recorded as found last; -1 when none.
int findSlot(LibReader* r, const char* name)
{
    if (!r || !r->directory || r->header.slotCount == 0 || !name)
        return -1;
    for (uint32_t i = 0; i < r->header.slotCount; ++i) {
        if (libNameEquals(r->directory[i].name, name)) {
            // Recorded before the caller checks the data range, so libReaderFoundSize reports this
            // slot even when the seek or find then returns null. A name that is not found leaves
            // the earlier index in place.
            r->header.reserved1 = static_cast<uint16_t>(i);
            return static_cast<int>(i);
        }
    }
    return -1;
}

// One part of an 8.3 pattern: up to `width` characters up to `stop`, a '*' filling the rest with
// '?'. Returns where the part ended in `mask`.
const char* buildPattern(const char* mask, char stop, char* out, int width)
{
    int n = 0;
    for (; *mask && *mask != stop; ++mask) {
        if (*mask == '*') {
            while (n < width)
                out[n++] = '?';
        } else if (n < width) {
            out[n++] = *mask;
        }
    }
    out[n] = 0;
    return mask;
}

// Matches one part of a slot's name (`text`, `length` characters) against a pattern part.
int matchPart(const char* pattern, int width, const char* text, size_t length)
{
    const size_t patternLength = std::strlen(pattern);
    for (int i = 0; i < width; ++i) {
        const size_t at = static_cast<size_t>(i);
        const char c = at < length ? text[at] : 0;
        const char p = at < patternLength ? pattern[at] : 0;
        if (c == 0 || c == ' ')
            return p == '?' || p == 0;
        if (p == '?')
            continue;
        if (p == 0 ||
            std::tolower(static_cast<unsigned char>(p)) != std::tolower(static_cast<unsigned char>(c)))
            return 0;
    }
    return 1;
}

// Splits at the first dot. Without one the extension is empty, so "README" matches "*" as well as
// "*.*"; "README.TXT" does not match "*", whose extension pattern is empty.
int slotMatches(const LibReader* r, const LibEntry& e)
{
    size_t length = 0;
    while (length < kLibNameBytes && e.name[length])
        ++length;
    size_t dot = 0;
    while (dot < length && e.name[dot] != '.')
        ++dot;
    const char* ext = dot < length ? e.name + dot + 1 : e.name + length;
    const size_t extLength = dot < length ? length - dot - 1 : 0;
    return matchPart(r->namePattern, 8, e.name, dot) && matchPart(r->extPattern, 3, ext, extLength);
}

void copyName(const LibEntry& e, char* nameOut)
{
    if (!nameOut)
        return;
    size_t n = 0;
    for (; n < kLibNameBytes - 1 && e.name[n]; ++n)
        nameOut[n] = e.name[n];
    nameOut[n] = 0;
}

// Searches from the current index: 0 and the name on a match, -3 when none.
int searchOn(LibReader* r, char* nameOut)
{
    // The index stays on a match, which is why libReaderFindNext steps past it before searching
    // again.
    for (; r->searchIndex < r->header.slotCount; ++r->searchIndex) {
        const LibEntry& e = r->directory[r->searchIndex];
        const uint8_t first = static_cast<uint8_t>(e.name[0]);
        if (first == 0)
            break;
        if (first == kDeletedName)
            continue;
        if (slotMatches(r, e)) {
            copyName(e, nameOut);
            return 0;
        }
    }
    // With the index at the slot count, a later libReaderFindNext reports the end without
    // searching, also after the break at a zero byte.
    r->searchIndex = r->header.slotCount;
    return -3;
}

} // namespace

LibReader* libReaderOpen(const char* path, uint64_t base)
{
    if (!path)
        return nullptr;
    FILE* f = pathfileOpen(path, "rb");
    if (!f)
        return nullptr;
    LibReader* r = static_cast<LibReader*>(std::calloc(1, sizeof(LibReader)));
    const int64_t length = fileLength(f);
    if (!r || length < 0 || base > static_cast<uint64_t>(length) ||
        static_cast<uint64_t>(length) - base < kLibHeaderSize)
        goto fail;
    r->stream = f;
    r->base = base;
    r->size = static_cast<uint64_t>(length) - base;
    if (fseeko(f, static_cast<off_t>(base), SEEK_SET) != 0 ||
        std::fread(&r->header, kLibHeaderSize, 1, f) != 1)
        goto fail;
    // The directory is checked against the bytes in the file before it is allocated, so a false
    // slot count cannot ask for more memory than the file has bytes.
    if (r->header.magic != kLibMagic || r->header.slotCount == 0 || !directoryInside(r->header, r->size))
        goto fail;
    r->header.reserved1 = kNoneFound;
    r->directory = static_cast<LibEntry*>(std::malloc(directoryBytes(r->header)));
    if (!r->directory || fseeko(f, static_cast<off_t>(base + r->header.directoryOffset), SEEK_SET) != 0 ||
        std::fread(r->directory, directoryBytes(r->header), 1, f) != 1)
        goto fail;
    return r;
// The stream is closed through f, not through the reader, since a failure may come before the
// reader exists or holds it.
fail:
    if (r)
        std::free(r->directory);
    std::free(r);
    std::fclose(f);
    return nullptr;
}

LibReader* libReaderLoad(const char* path, uint64_t base)
{
    LibReader* r = libReaderOpen(path, base);
    if (!r)
        return nullptr;
    // Counts the directory as if it followed the header directly. A container too short for that
    // plus 2 bytes leaves data null and takes the failure path below.
    const uint64_t packedEnd = kLibHeaderSize + directoryBytes(r->header);
    uint8_t* data = nullptr;
    if (r->size >= packedEnd + 2)
        data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(r->size)));
    if (!data || fseeko(r->stream, static_cast<off_t>(base), SEEK_SET) != 0 ||
        std::fread(data, static_cast<size_t>(r->size), 1, r->stream) != 1) {
        std::free(data);
        libReaderClose(r);
        return nullptr;
    }
    // From here libReaderSeek returns null and libReaderFind works. memoryMode stays 0, so
    // libReaderClose frees both the directory and the data.
    std::fclose(r->stream);
    r->stream = nullptr;
    r->data = data;
    return r;
}

LibReader* libReaderFromImage(const uint8_t* image, size_t size)
{
    if (!image || size < kLibHeaderSize)
        return nullptr;
    LibHeader h;
    std::memcpy(&h, image, kLibHeaderSize);
    if (h.magic != kLibMagic || h.slotCount == 0 || !directoryInside(h, size))
        return nullptr;
    LibReader* r = static_cast<LibReader*>(std::calloc(1, sizeof(LibReader)));
    if (!r)
        return nullptr;
    r->memoryMode = 1;
    // The header is a copy, so recording the slot found last writes to the reader and not to the
    // image.
    r->header = h;
    r->header.reserved1 = kNoneFound;
    // The directory is read through a packed record of 1-byte alignment, so any address serves.
    r->directory = reinterpret_cast<LibEntry*>(const_cast<uint8_t*>(image + h.directoryOffset));
    r->data = image;
    r->size = size;
    return r;
}

int libReaderClose(LibReader* reader)
{
    if (!reader)
        return 1;
    if (!reader->memoryMode) {
        if (reader->stream)
            std::fclose(reader->stream);
        std::free(reader->directory);
        std::free(const_cast<uint8_t*>(reader->data));
    }
    std::free(reader);
    return 0;
}

FILE* libReaderSeek(LibReader* reader, const char* name)
{
    if (!reader || !reader->stream)
        return nullptr;
    const int i = findSlot(reader, name);
    if (i < 0 || !dataInside(reader->directory[i], reader->size))
        return nullptr;
    // Data offsets count from the container's start, so base is added to reach the place in the
    // file. The stream remains the reader's, and libReaderClose closes it.
    if (fseeko(reader->stream, static_cast<off_t>(reader->base + reader->directory[i].dataOffset),
               SEEK_SET) != 0)
        return nullptr;
    return reader->stream;
}

const uint8_t* libReaderFind(LibReader* reader, const char* name)
{
    if (!reader || !reader->data)
        return nullptr;
    const int i = findSlot(reader, name);
    if (i < 0 || !dataInside(reader->directory[i], reader->size))
        return nullptr;
    return reader->data + reader->directory[i].dataOffset;
}

uint32_t libReaderFoundSize(const LibReader* reader)
{
    if (!reader || !reader->directory || reader->header.reserved1 >= reader->header.slotCount)
        return 0;
    return reader->directory[reader->header.reserved1].dataLength;
}

int libReaderFindFirst(LibReader* reader, const char* mask, char* nameOut)
{
    if (!reader)
        return -1;
    if (reader->header.slotCount == 0 || !reader->directory)
        return -2;
    const char* rest = buildPattern(mask ? mask : "", '.', reader->namePattern, 8);
    if (*rest == '.')
        buildPattern(rest + 1, 0, reader->extPattern, 3);
    else
        reader->extPattern[0] = 0;
    reader->searchIndex = 0;
    return searchOn(reader, nameOut);
}

int libReaderFindNext(LibReader* reader, char* nameOut)
{
    if (!reader || reader->searchIndex >= reader->header.slotCount)
        return -1;
    if (!reader->directory)
        return -2;
    ++reader->searchIndex;
    return searchOn(reader, nameOut) == 0 ? 0 : -1;
}
