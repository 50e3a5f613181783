// Library entries as stored blocks.
#include "library/libentryblock.h"

#include "engine/records/itemlist.h"
#include "engine/records/path.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

uint16_t get16(const uint8_t* p)
{
    // Built byte by byte, so p needs no alignment and the result does not depend on the host's
    // byte order.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t get32(const uint8_t* p)
{
    // Each byte is widened to 32 bits unsigned before its shift; a plain int would take the top
    // byte into its sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

float getFloat(const uint8_t* p)
{
    const uint32_t bits = get32(p);
    float value;
    // Moves the bit pattern without converting it. Any pattern is accepted, so infinities and
    // not-a-number values can come out; the describing functions below allow for them.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void put16(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void putFloat(uint8_t* p, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put32(p, bits);
}

// The payload of a pattern: header, row length table, values. With a null output only the size is
// computed; -1 when the pattern's rows are inconsistent.
long writePattern(const BlockPattern* pattern, uint8_t* out)
{
    const int16_t rowCount = pattern->rowCount;
    int16_t* rowPoints = pattern->rowPoints;
    int16_t* rowStart = pattern->rowStart;
    float* values = pattern->needleX;
    // A pattern without rows is accepted with null tables; as soon as there is one row, both
    // tables must be there.
    if (rowCount < 0 || (rowCount > 0 && (!rowPoints || !rowStart)))
        return -1;
    long valueCount = 0;
    for (int r = 0; r < rowCount; ++r) {
        if (rowPoints[r] < 0 || rowStart[r] < 0)
            return -1;
        valueCount += rowPoints[r];
    }
    if (valueCount > 0 && !values)
        return -1;
    // The row table follows the header and the values follow the row table. With header size H and
    // rows of 3 and 2 values, the row table is at H, the values start at H + 2*2 = H + 4 and the
    // size is H + 4 + 4*5 = H + 24.
    const long rowTable = kLibEntryPayloadHeader;
    const long valueTable = rowTable + 2L * rowCount;
    const long size = valueTable + 4 * valueCount;
    if (!out)
        return size;
    put32(out, 16);
    putFloat(out + 4, pattern->width);
    put32(out + 8, static_cast<uint32_t>(rowCount));
    put32(out + 12, static_cast<uint32_t>(rowTable));
    put32(out + 16, static_cast<uint32_t>(valueTable));
    putFloat(out + 20, pattern->rowPitch);
    uint8_t* value = out + valueTable;
    for (int r = 0; r < rowCount; ++r) {
        put16(out + rowTable + 2 * r, static_cast<uint16_t>(rowPoints[r]));
        // Values are fetched through rowStart but written one row straight after the other. The
        // starts themselves are not stored; readPattern can rebuild them from the lengths only
        // because no gaps are left here.
        for (int i = 0; i < rowPoints[r]; ++i, value += 4)
            putFloat(value, values[rowStart[r] + i]);
    }
    return size;
}

// The payload of a list of paths: header, path records, points without their flag bytes. With a
// null output only the size is computed; -1 when a path's count does not fit its points.
long writePaths(ItemList* paths, uint8_t* out)
{
    long pathCount = 0;
    long pointCount = 0;
    // This pass counts and checks, so the writing pass below can rely on the counts. The list, not
    // this function, keeps the position of the walk, so the loop body must not start another walk
    // over the same list.
    for (Path* path = pathListFirst(paths); path; path = pathListNext(paths)) {
        const int32_t count = path->count;
        if (count < 0 || (count > 0 && !path->points))
            return -1;
        ++pathCount;
        pointCount += count;
    }
    const long pathTable = kLibEntryPayloadHeader;
    const long pointTable = pathTable + kLibEntryPathRecord * pathCount;
    const long size = pointTable + kLibEntryPoint * pointCount;
    if (!out)
        return size;
    put32(out, 16);
    put32(out + 4, static_cast<uint32_t>(pathCount));
    put32(out + 8, static_cast<uint32_t>(pathTable));
    put32(out + 12, static_cast<uint32_t>(pointCount));
    put32(out + 16, static_cast<uint32_t>(pointTable));
    uint8_t* record = out + pathTable;
    uint8_t* point = out + pointTable;
    // Index of the path's first point in the shared point table, counted in points and not in
    // bytes. Paths of 3 and 5 points get 0 and 3.
    uint32_t first = 0;
    for (Path* path = pathListFirst(paths); path; path = pathListNext(paths), record += kLibEntryPathRecord) {
        const int32_t count = path->count;
        // Only the low 16 bits of the type are stored, and readPaths brings them back without a
        // sign.
        put16(record, static_cast<uint32_t>(path->type));
        put16(record + 2, static_cast<uint16_t>(path->attribute));
        put32(record + 4, static_cast<uint32_t>(path->shapeParam));
        put16(record + 8, static_cast<uint16_t>(path->shapeParam2));
        put32(record + 10, static_cast<uint32_t>(count));
        put32(record + 14, first);
        first += static_cast<uint32_t>(count);
        const PathPoint* points = path->points;
        for (int32_t i = 0; i < count; ++i, point += kLibEntryPoint) {
            const PathPoint p = points[i];
            putFloat(point, p.x);
            putFloat(point + 4, p.y);
            point[8] = p.kind;
        }
    }
    return size;
}

// Appends an item to the block's list, making the list on first use. 0 when memory is short.
int blockAppend(LibBlock* block, void* item)
{
    // When this function answers 0 the item was not taken over, and the caller still has to free
    // it.
    if (!block->items) {
        block->items = listNew(nullptr);
        if (!block->items)
            return 0;
    }
    return listAppend(block->items, item) ? 1 : 0;
}

// A table of `count` items of `width` bytes at `at` lies after the payload's header and inside its
// `size` bytes (the counts are 32-bit, so the sums cannot overflow 64 bits).
bool tableInside(uint64_t at, uint64_t count, uint64_t width, uint64_t size)
{
    // An empty table must pass too: its offset may equal the payload's size but may not point into
    // the header or past the end.
    return at >= kLibEntryPayloadHeader && at + width * count <= size;
}

// The payload of a pattern entry; false when a table does not lie inside it.
bool readPattern(const uint8_t* payload, uint64_t size, LibBlock* block)
{
    // The fixed fields are read only after this test, since the payload may be shorter than its
    // header.
    if (size < kLibEntryPayloadHeader)
        return false;
    const uint64_t rowCount = get32(payload + 8);
    const uint64_t rowTable = get32(payload + 12);
    const uint64_t valueTable = get32(payload + 16);
    // The row count and the row starts are 16-bit in memory.
    if (rowCount > 32767 || !tableInside(rowTable, rowCount, 2, size))
        return false;
    uint64_t valueCount = 0;
    for (uint64_t r = 0; r < rowCount; ++r) {
        // The length is read as signed, so a stored 0x8000 or above turns negative and the entry
        // is refused rather than taken for a very long row.
        const int16_t length = static_cast<int16_t>(get16(payload + rowTable + 2 * r));
        if (length < 0)
            return false;
        valueCount += static_cast<uint64_t>(length);
    }
    // Also keeps the running row start below within 16 bits: even after the last row it is at most
    // 32767.
    if (valueCount > 32767 || !tableInside(valueTable, valueCount, 4, size))
        return false;

    BlockPattern* pattern = blockPatternNew();
    // True although nothing was read: false is kept for malformed payloads. When memory is short
    // the caller still gets a block, without the pattern.
    if (!pattern)
        return true;
    pattern->width = getFloat(payload + 4);
    pattern->rowCount = static_cast<int16_t>(rowCount);
    pattern->rowPitch = getFloat(payload + 20);
    // At least one element is requested, because calloc may return null for zero elements and that
    // would look like a shortage of memory.
    const size_t rows = rowCount > 0 ? static_cast<size_t>(rowCount) : 1;
    const size_t values = valueCount > 0 ? static_cast<size_t>(valueCount) : 1;
    int16_t* rowPoints = static_cast<int16_t*>(std::calloc(rows, sizeof(int16_t)));
    int16_t* rowStart = static_cast<int16_t*>(std::calloc(rows, sizeof(int16_t)));
    float* needleX = static_cast<float*>(std::calloc(values, sizeof(float)));
    // The arrays are attached before they are tested, so that blockPatternFree is the one clean-up
    // for a partly built pattern.
    pattern->rowPoints = rowPoints;
    pattern->rowStart = rowStart;
    pattern->needleX = needleX;
    if (!rowPoints || !rowStart || !needleX) {
        blockPatternFree(pattern);
        return true;
    }
    // Rebuilds the row starts as running sums of the lengths: rows of 3, 2 and 4 values start at
    // 0, 3 and 5.
    int16_t start = 0;
    for (uint64_t r = 0; r < rowCount; ++r) {
        rowPoints[r] = static_cast<int16_t>(get16(payload + rowTable + 2 * r));
        rowStart[r] = start;
        start = static_cast<int16_t>(start + rowPoints[r]);
    }
    for (uint64_t i = 0; i < valueCount; ++i)
        needleX[i] = getFloat(payload + valueTable + 4 * i);
    // Once appended, the pattern belongs to the block; otherwise it is still owned here and must
    // be freed.
    if (!blockAppend(block, pattern))
        blockPatternFree(pattern);
    return true;
}

// The payload of a path-list entry; false when a table or a path's points do not lie inside it.
bool readPaths(const uint8_t* payload, uint64_t size, LibBlock* block)
{
    if (size < kLibEntryPayloadHeader)
        return false;
    const uint64_t pathCount = get32(payload + 4);
    const uint64_t pathTable = get32(payload + 8);
    const uint64_t pointCount = get32(payload + 12);
    const uint64_t pointTable = get32(payload + 16);
    if (!tableInside(pathTable, pathCount, kLibEntryPathRecord, size) ||
        !tableInside(pointTable, pointCount, kLibEntryPoint, size))
        return false;
    // Every record must name points inside the point table before anything is made.
    for (uint64_t n = 0; n < pathCount; ++n) {
        const uint8_t* record = payload + pathTable + kLibEntryPathRecord * n;
        const uint64_t count = get32(record + 10);
        const uint64_t first = get32(record + 14);
        // The sum is made in 64 bits, so it cannot wrap. With 8 points in the table, a path of 5
        // points may start at 3 (3 + 5 = 8) but not at 4. The count must also fit the signed
        // 32-bit field of Path.
        if (count > INT32_MAX || first + count > pointCount)
            return false;
    }
    for (uint64_t n = 0; n < pathCount; ++n) {
        const uint8_t* record = payload + pathTable + kLibEntryPathRecord * n;
        const int32_t count = static_cast<int32_t>(get32(record + 10));
        const uint64_t first = get32(record + 14);
        // A path without points still gets room for one; its count is set to 0 below.
        Path* path = pathNew(count > 0 ? count : 1);
        // Running out of memory ends the loop but not the reading: the paths appended so far stay
        // in the block, and the result is still true.
        if (!path)
            break;
        // The type is widened without a sign, whereas the attribute and the second shape parameter
        // are sign-extended, so negative values of those two survive storing and reading.
        path->type = get16(record);
        path->attribute = static_cast<int16_t>(get16(record + 2));
        path->shapeParam = static_cast<int32_t>(get32(record + 4));
        path->shapeParam2 = static_cast<int16_t>(get16(record + 8));
        path->count = count;
        PathPoint* points = path->points;
        const uint8_t* point = payload + pointTable + kLibEntryPoint * first;
        for (int32_t i = 0; i < count; ++i, point += kLibEntryPoint) {
            // Starts from zeros, so whatever the stored point does not carry is zero in memory.
            PathPoint p{};
            p.x = getFloat(point);
            p.y = getFloat(point + 4);
            p.kind = point[8];
            points[i] = p;
        }
        if (!blockAppend(block, path)) {
            pathFree(path);
            break;
        }
    }
    return true;
}

// A payload of the size fits an entry, whose length is a 32-bit count with the header. (The
// comparison is unsigned: a long is 32 bits in a Windows program, where the limit cast to long
// is negative.)
bool payloadFits(long payloadSize)
{
    // Also refuses the -1 with which writePattern and writePaths report inconsistent data, so
    // libEntryFromBlock needs no separate test.
    return payloadSize >= 0 &&
           static_cast<unsigned long long>(payloadSize) <= UINT32_MAX - kLibEntryHeaderSize;
}

} // namespace

// The length field counts header and payload together. The buffer comes from calloc and is the
// caller's to release with free.
uint8_t* libEntryNew(long payloadSize, int type, const char* name, const void* payload)
{
    if (!payloadFits(payloadSize))
        return nullptr;
    const size_t total = static_cast<size_t>(payloadSize) + kLibEntryHeaderSize;
    // Zeroed memory matters: it pads a short name, and it leaves the payload blank when none is
    // given, as when libEntryFromBlock fills it afterwards.
    uint8_t* entry = static_cast<uint8_t*>(std::calloc(total, 1));
    if (!entry)
        return nullptr;
    put32(entry + kLibEntryAtLength, static_cast<uint32_t>(total));
    put16(entry + kLibEntryAtType, static_cast<uint16_t>(type));
    // At most kLibEntryNameMax bytes are taken; a longer name is cut without an error.
    if (name)
        for (int i = 0; i < kLibEntryNameMax && name[i]; ++i)
            entry[kLibEntryAtName + i] = static_cast<uint8_t>(name[i]);
    if (payload && payloadSize > 0)
        std::memcpy(entry + kLibEntryHeaderSize, payload, static_cast<size_t>(payloadSize));
    return entry;
}

uint8_t* libEntryNewEmpty()
{
    return libEntryNew(0, 0, nullptr, nullptr);
}

uint32_t libEntrySize(const uint8_t* entry)
{
    // The stored length, header included; it is not compared with the memory behind the pointer.
    return entry ? get32(entry + kLibEntryAtLength) : 0;
}

// Works in two passes: the writer first runs with a null output to get the size, then again into
// the allocated entry. The block must not change in between, or the second pass would no longer
// match the allocation. The name stays empty.
uint8_t* libEntryFromBlock(const LibBlock* block)
{
    if (!block || !block->items)
        return nullptr;
    const int32_t kind = block->kind;
    ItemList* items = block->items;
    if (kind == LIB_BLOCK_PATTERNS) {
        // Only the first item of a pattern block is stored; an empty list gives no entry.
        const BlockPattern* pattern = static_cast<const BlockPattern*>(listNth(items, nullptr, 0));
        if (!pattern)
            return nullptr;
        const long size = writePattern(pattern, nullptr);
        if (!payloadFits(size))
            return nullptr;
        uint8_t* entry = libEntryNew(size, LIB_ENTRY_PATTERN, nullptr, nullptr);
        if (entry)
            writePattern(pattern, entry + kLibEntryHeaderSize);
        return entry;
    }
    if (kind != LIB_BLOCK_PATH && kind != LIB_BLOCK_COLOUR_PATHS)
        return nullptr;
    const long size = writePaths(items, nullptr);
    if (!payloadFits(size))
        return nullptr;
    // Both path kinds share one payload layout, so the entry type alone tells them apart when read
    // back.
    uint8_t* entry =
        libEntryNew(size, kind == LIB_BLOCK_PATH ? LIB_ENTRY_PATH : LIB_ENTRY_PATHS, nullptr, nullptr);
    if (entry)
        writePaths(items, entry + kLibEntryHeaderSize);
    return entry;
}

LibBlock* libEntryToBlock(const uint8_t* entry, size_t size)
{
    if (!entry || size < kLibEntryHeaderSize)
        return nullptr;
    // The entry's own length sets the limit, not the size of the buffer: bytes after it are
    // ignored, while a length beyond the buffer or shorter than the header is refused.
    const uint64_t total = get32(entry + kLibEntryAtLength);
    if (total < kLibEntryHeaderSize || total > size)
        return nullptr;
    const int type = get16(entry + kLibEntryAtType);
    int32_t kind;
    switch (type) {
    case LIB_ENTRY_PATHS:
        kind = LIB_BLOCK_COLOUR_PATHS;
        break;
    case LIB_ENTRY_PATH:
        kind = LIB_BLOCK_PATH;
        break;
    case LIB_ENTRY_PATTERN:
        kind = LIB_BLOCK_PATTERNS;
        break;
    default:
        return nullptr;
    }
    LibBlock* block = libBlockNew();
    if (!block)
        return nullptr;
    block->kind = kind;
    const uint8_t* payload = entry + kLibEntryHeaderSize;
    const uint64_t payloadSize = total - kLibEntryHeaderSize;
    const bool read = kind == LIB_BLOCK_PATTERNS ? readPattern(payload, payloadSize, block)
                                                 : readPaths(payload, payloadSize, block);
    // A reader that answers false has left nothing outside the block, so freeing the block is
    // enough.
    if (!read) {
        libBlockFree(block);
        return nullptr;
    }
    return block;
}

uint8_t* libEntryFromPathList(const LibBlock* block)
{
    return block && block->kind == LIB_BLOCK_COLOUR_PATHS ? libEntryFromBlock(block) : nullptr;
}

uint8_t* libEntryFromPattern(const LibBlock* block)
{
    // Path blocks are accepted along with patterns, matching libPatternDescribe, which has a text
    // for each of the two.
    if (!block || (block->kind != LIB_BLOCK_PATTERNS && block->kind != LIB_BLOCK_PATH))
        return nullptr;
    return libEntryFromBlock(block);
}

// ---- Descriptions ----

namespace
{

enum {
    kStringMotif = 61914,
    kStringNoMotif = 61915,
    kStringPattern = 61916,
    kStringPitch = 61917,
    kStringPath = 61918,
    kStringOther = 61919,
    kStringMax = 256,      // texts of at most 255 characters
    kStringPitchMax = 128, // the pitch's name: at most 127
};

// One source for the whole module; while it is null, every loaded text is empty and descriptions
// keep only their numbers.
LibStringSource stringSource = nullptr;

// The capacity must lie between 1 and kStringMax, since it indexes the local buffer.
std::string loadString(int id, int capacity = kStringMax)
{
    char text[kStringMax] = {};
    if (stringSource)
        stringSource(id, text, capacity);
    // Ends the text even if the source filled the buffer to its capacity.
    text[capacity - 1] = 0;
    return text;
}

// Millimetres from engine units, rounded half up and held inside the int range (0 for a value
// that is not a number).
int roundedMillimetres(double engineUnits)
{
    // Halves go upwards for negative values too: 25 gives floor(3.0) = 3, and -25 gives
    // floor(-2.0) = -2.
    const double v = std::floor(engineUnits / 10.0 + 0.5);
    if (!(v == v))
        return 0;
    // The limits are tested before the cast, because converting a double outside the int range is
    // undefined.
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

int finish(const std::string& line, char* text, int size)
{
    if (text && size > 0) {
        // One byte is kept for the closing zero: with a size of 5, a line of 6 characters is cut
        // to 4. A null text or a size of 0 writes nothing and still counts as success.
        const size_t n = std::min(line.size(), static_cast<size_t>(size - 1));
        std::memcpy(text, line.data(), n);
        text[n] = 0;
    }
    return 1;
}

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* format, ...)
{
    // Longer results would be cut by vsnprintf. The formats used here stay far below the limit,
    // even with four full ints or the largest float pitch, which has 38 digits before the point.
    char buffer[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace

void libSetStringSource(LibStringSource source)
{
    stringSource = source;
}

// Answers 0 only when the entry does not read as a block; a readable entry that is no motif gets
// the other text and 1. A motif of 254 by 100 units with 40 points and 3 colours ends in " [25,10]
// [40] [3]".
int libMotifDescribe(const uint8_t* entry, size_t available, char* text, int size)
{
    LibBlock* block = libEntryToBlock(entry, available);
    if (!block)
        return 0;
    float width = 0, height = 0;
    int points = 0, colours = 0;
    std::string line;
    if (block->kind == LIB_BLOCK_COLOUR_PATHS &&
        libBlockColourInfo(block, &width, &height, &points, &colours))
        line = loadString(kStringMotif) + formatted(" [%d,%d] [%d] [%d]", roundedMillimetres(width),
                                                    roundedMillimetres(height), points, colours);
    else
        line = loadString(kStringNoMotif);
    libBlockFree(block);
    return finish(line, text, size);
}

int libPatternDescribe(const uint8_t* entry, size_t available, char* text, int size)
{
    LibBlock* block = libEntryToBlock(entry, available);
    if (!block)
        return 0;
    float spacing = 0, pitch = 0, width = 0, height = 0;
    int16_t rows = 0;
    std::string line;
    // Tried in order: pattern, path, anything else. Spacing 40, 4 rows and pitch 25 give " 4, 10
    // [", the pitch's name and "=2.50]"; the second number is rows times pitch, 100 units.
    if (libBlockPatternInfo(block, &spacing, &rows, &pitch)) {
        // Kept as a fraction, because the pitch is printed with two decimals; a pitch that is not
        // finite is shown as 0.00.
        const double pitchMm = pitch / 10.0;
        line = loadString(kStringPattern) +
               formatted(" %d, %d [", roundedMillimetres(spacing),
                         roundedMillimetres(rows * static_cast<double>(pitch))) +
               loadString(kStringPitch, kStringPitchMax) +
               formatted("=%4.2f]", std::isfinite(pitchMm) ? pitchMm : 0.0);
    } else if (libBlockPathSize(block, &width, &height)) {
        line = loadString(kStringPath) +
               formatted(" %d, %d", roundedMillimetres(width), roundedMillimetres(height));
    } else {
        line = loadString(kStringOther);
    }
    libBlockFree(block);
    return finish(line, text, size);
}
