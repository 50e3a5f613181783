/*
 * Reads lettering fonts from library files, where slot 1 holds the font header and slot code + 1
 * the glyph of a character code. fontOpenLibrary builds a path from a bare name and the font
 * folder, and keeps the file only when its header gives a known type. One font at a time is
 * current: fontOpenCurrent stores its library and character table in file-level variables, on
 * which fontGetGlyph and fontProbeMetrics then work. A folder source must be set before a font can
 * be opened by name.
 */
#include "lettering/fontlib.h"

#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "library/glyph.h"
#include "library/libfile.h"
#include "library/libitem.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const char kFontExtension[] = ".qfl";
// The header size word of the layout read here; a larger one is a layout this reader refuses.
const unsigned kHeaderLayoutSize = 220;
// Longest stored font header entry (the item header and a little room).
const uint32_t kHeaderEntryMax = 260;
// Newest glyph layout word; newer ones are read as this one.
const uint32_t kGlyphLayoutNewest = 10;
// Shortest glyph payload: its layout word.
const uint32_t kGlyphPayloadMin = 4;
// Cell heights and cap heights (font units) below this are no usable font; above the limit
// the baseline shift's integer part could not be taken.
const double kMetricTiny = 0.0005;
const double kCellHeightMax = 1e6;
// Probe letters of the blank width: lower case first, then upper case.
const char kLowerProbe[] = "hmnabcdefgkopqrstuvwxyzijl";
const char kUpperProbe[] = "HABCDEFGJKLMNOPQRSTUVWXYZI";
const float kUpperBlankShare = 0.9f;

FontFolderSource folderSource = nullptr;

// The current font: the open library and a copy of its character table.
LibFile* currentLibrary = nullptr;
// Bit 0 of an entry lets fontGetGlyph read that code's glyph; the table is all zero while no font
// is current.
unsigned char currentTable[kFontHeaderFlagCount];

bool isSeparator(char c)
{
    return c == '\\' || c == '/' || c == ':';
}

// Length of the drive and folder part of a path: up to and including its last separator.
size_t folderPartLength(const char* path)
{
    // For C:\Fonts\roman this gives 9, the offset of the bare name; without a separator it gives
    // 0, so the whole string is the name.
    size_t length = 0;
    for (size_t i = 0; path[i] != 0; i++)
        if (isSeparator(path[i]))
            length = i + 1;
    return length;
}

// The entry of slot n read by value, with its data; false when the slot is missing or empty or
// its data leaves the file.
bool slotData(LibFile* lib, int n, LibEntry* entry, const uint8_t** data)
{
    const LibEntry* slot = libEntryAt(lib, n);
    if (slot == nullptr)
        return false;
    std::memcpy(entry, slot, sizeof *entry);
    if (entry->dataLength == 0)
        return false;
    *data = libEntryData(lib, slot);
    return *data != nullptr;
}

// Half the scaled width of the first probe letter the current font has; 0 when the font has none
// of them or that letter has no width.
float probeHalfWidth(const char* letters, float xScale)
{
    for (const char* c = letters; *c != 0; c++) {
        Glyph* glyph = fontGetGlyph((unsigned char)*c);
        if (glyph == nullptr)
            continue;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        glyphGetBounds(glyph, &minX, &minY, &maxX, &maxY);
        glyphFree(glyph);
        // The absolute value accepts bounds in either order. Bounds from 2 to 12 at scale 0.5 give
        // a width of 5 and a result of 2.5.
        float width = xScale * std::fabs(maxX - minX);
        return std::isfinite(width) && width > 0 ? width / 2 : 0;
    }
    return 0;
}

bool fitsFloat(double value)
{
    // Converting a double beyond the range of float is undefined in C++, so values are tested here
    // before they are cast.
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX;
}
} // namespace

void fontSetFolderSource(FontFolderSource source)
{
    folderSource = source;
}

// The buffer must hold kFontPathSize characters: the source is told no size, and the last byte is
// always overwritten with a null. On failure the buffer is left as an empty string.
int fontGetFolder(char* buffer)
{
    if (buffer == nullptr)
        return -1;
    buffer[0] = 0;
    if (folderSource == nullptr || folderSource(buffer) != 0) {
        buffer[0] = 0;
        return -1;
    }
    buffer[kFontPathSize - 1] = 0;
    return buffer[0] != 0 ? 0 : -1;
}

// Rewrites name in place, so it must be a writable buffer: C:\old\roman.qfl becomes roman, and it
// stays so even when the open then fails. The caller owns the library returned.
LibFile* fontOpenLibrary(char* name, int readOnly, int* fontType)
{
    if (fontType != nullptr)
        *fontType = -1;
    if (name == nullptr || name[0] == 0)
        return nullptr;
    // The bare file name: after the last separator, before the last dot.
    const char* bare = name + folderPartLength(name);
    const char* dot = std::strrchr(bare, '.');
    size_t length = dot != nullptr ? (size_t)(dot - bare) : std::strlen(bare);
    if (length == 0 || length >= kFontPathSize)
        return nullptr;
    // The bare name lies inside the same buffer and may overlap its new place, which memcpy would
    // not allow.
    std::memmove(name, bare, length);
    name[length] = 0;

    char folder[kFontPathSize];
    if (fontGetFolder(folder) != 0)
        return nullptr;
    char path[kFontPathSize];
    int written = std::snprintf(path, sizeof path, "%.*s%s%s", (int)folderPartLength(folder), folder, name,
                                kFontExtension);
    // snprintf returns the length it wanted to write, so a path that was cut short is refused
    // rather than opened.
    if (written < 0 || written >= (int)sizeof path)
        return nullptr;

    LibFile* lib = libOpen(path, readOnly);
    if (lib == nullptr)
        return nullptr;
    int type = fontGetType(lib, nullptr);
    if (type == -1) {
        libClose(lib);
        return nullptr;
    }
    if (fontType != nullptr)
        *fontType = type;
    return lib;
}

// Outputs are reset first, so a failure leaves zeros and -1. A result of 1 does not promise a
// type: with a newer header layout the metrics are filled but the type stays -1, and callers have
// to test both.
int fontReadHeader(LibFile* lib, FontMetrics* header, int* fontType, int* second, unsigned char* table)
{
    // A table alone does not count as a request, and the call then ends before touching it;
    // fontGetType therefore passes a type along with the table.
    if (header == nullptr && fontType == nullptr && second == nullptr)
        return 0;
    if (header != nullptr)
        std::memset(header, 0, sizeof *header);
    if (fontType != nullptr)
        *fontType = -1;
    if (second != nullptr)
        *second = -1;
    if (table != nullptr)
        std::memset(table, 0, kFontHeaderFlagCount);

    LibEntry entry;
    const uint8_t* data = nullptr;
    if (lib == nullptr || lib->header.slotCount < 2 || !slotData(lib, 1, &entry, &data) ||
        entry.dataLength > kHeaderEntryMax)
        return 0;
    LibraryItem* item = libItemDup(data, entry.dataLength);
    const uint8_t* payload = libItemPayload(item);
    // Must come before the payload bytes are read below. fontHeaderRead is called even when the
    // caller wants no metrics, because its result also decides whether the header is accepted.
    if (libItemKind(item) != LIB_ITEM_FONT_HEADER || payload == nullptr ||
        fontHeaderRead(item, libItemSize(item), header) == 0) {
        libItemFree(item);
        return 0;
    }
    int type = payload[kFontHeaderAtKind];
    uint16_t layoutSize;
    std::memcpy(&layoutSize, payload, sizeof layoutSize);
    int result = 0;
    if (type == kFontStrokeType || type == kFontOutlineType) {
        result = 1;
        // A newer header layout: readable metrics, but no type or table to go by.
        if (layoutSize <= kHeaderLayoutSize) {
            if (fontType != nullptr)
                *fontType = type;
            if (table != nullptr)
                std::memcpy(table, payload + kFontHeaderAtFlags, kFontHeaderFlagCount);
        }
    }
    libItemFree(item);
    return result;
}

int fontGetType(LibFile* lib, unsigned char* table)
{
    int type = -1;
    return fontReadHeader(lib, nullptr, &type, nullptr, table) != 0 ? type : -1;
}

Glyph* fontReadGlyph(LibFile* lib, int code)
{
    if (lib == nullptr || code < 0 || code > 255)
        return nullptr;
    LibEntry entry;
    const uint8_t* data = nullptr;
    // The letter A, code 65, is read from slot 66. Code 0 lands on slot 1, the font header, and
    // the kind test below turns it away.
    if (!slotData(lib, code + 1, &entry, &data))
        return nullptr;
    LibraryItem* item = libItemDup(data, entry.dataLength);
    uint8_t* payload = libItemPayload(item);
    uint32_t size = libItemPayloadSize(item);
    Glyph* glyph = nullptr;
    if (libItemKind(item) == LIB_ITEM_GLYPH && payload != nullptr && size >= kGlyphPayloadMin &&
        size <= kFontGlyphPayloadMax) {
        uint32_t layout;
        std::memcpy(&layout, payload, sizeof layout);
        // The layout word is lowered in the duplicate taken above, before glyphFromBlob reads it:
        // a glyph with layout 12 is handed on as layout 10.
        if (layout > kGlyphLayoutNewest) {
            layout = kGlyphLayoutNewest;
            std::memcpy(payload, &layout, sizeof layout);
        }
        glyph = glyphFromBlob(payload, size, (uint32_t)code);
    }
    libItemFree(item);
    return glyph;
}

int fontOpenCurrent(char* name, int readOnly)
{
    // The old font is closed first, so after a failed open no font is current. Like
    // fontOpenLibrary, this shortens name in place.
    fontCloseCurrent();
    currentLibrary = fontOpenLibrary(name, readOnly, nullptr);
    if (currentLibrary == nullptr)
        return 0;
    fontGetType(currentLibrary, currentTable);
    return 1;
}

int fontCloseCurrent()
{
    std::memset(currentTable, 0, sizeof currentTable);
    libClose(currentLibrary);
    currentLibrary = nullptr;
    return 1;
}

Glyph* fontGetGlyph(int code)
{
    if (currentLibrary == nullptr || code < 0 || code > 255)
        return nullptr;
    // Codes beyond the table have no flag to test and go straight to the library, where an empty
    // slot gives null.
    if (code < (int)kFontHeaderFlagCount && (currentTable[code] & 1) == 0)
        return nullptr;
    return fontReadGlyph(currentLibrary, code);
}

int fontCurrentHeader(FontMetrics* header, int* fontType, int* second)
{
    return fontReadHeader(currentLibrary, header, fontType, second, nullptr);
}

int fontProbeMetrics(int strokes, float ratio, float height, float* xScale, float* yScale, float* lineHeight,
                     float* baselineShift, float* blankWidth)
{
    // The outputs get fallback values before the first test, so a caller can go on after a result
    // of 0. baselineShift has no fallback and keeps what the caller put there.
    if (xScale != nullptr)
        *xScale = 1.0f;
    if (yScale != nullptr)
        *yScale = 1.0f;
    if (lineHeight != nullptr)
        *lineHeight = height;
    if (blankWidth != nullptr)
        *blankWidth = height * ratio;

    FontMetrics header;
    int type = -1;
    if (fontCurrentHeader(&header, &type, nullptr) == 0)
        return 0;
    if (type != (strokes != 0 ? kFontStrokeType : kFontOutlineType))
        return 0;
    // Cell height, baseline, cap line and descender line (the last three fractions of the cell).
    double cell = header.height, base = header.metricA, cap = header.metricB, descender = header.metricD;
    if (!std::isfinite(cell) || !std::isfinite(base) || !std::isfinite(cap) || !std::isfinite(descender))
        return 0;
    if (std::fabs(cell) < kMetricTiny || std::fabs(cell) > kCellHeightMax)
        return 0;
    double capHeight = (cap - base) * cell;
    if (!std::isfinite(capHeight) || std::fabs(capHeight) < kMetricTiny)
        return 0;
    // With cell 1000, base 0.2, cap 0.9, descender 0 and height 70, the cap height is 700 units,
    // the scale 0.1, the shift 200 - 1000 = -800 and the line height 90.
    double scale = height / capHeight;
    double shift = cell * base - std::fabs(std::trunc(cell));
    double line = (cap - descender) * cell * scale;
    // All values are tested before the first is stored, so the caller gets either the fallbacks or
    // a complete set.
    if (!fitsFloat(scale) || !fitsFloat(scale * ratio) || !fitsFloat(shift) || !fitsFloat(line))
        return 0;

    float sx = (float)(scale * ratio);
    if (xScale != nullptr)
        *xScale = sx;
    if (yScale != nullptr)
        *yScale = (float)scale;
    if (lineHeight != nullptr)
        *lineHeight = (float)line;
    if (baselineShift != nullptr)
        *baselineShift = (float)shift;
    if (blankWidth != nullptr) {
        // Half a lower-case letter is tried first, then 0.9 of half a capital, and with neither
        // the blank is half the requested height.
        float blank = probeHalfWidth(kLowerProbe, sx);
        if (blank <= 0)
            blank = kUpperBlankShare * probeHalfWidth(kUpperProbe, sx);
        *blankWidth = blank > 0 ? blank : height * 0.5f;
    }
    return 1;
}

int fontCurrentType()
{
    return currentLibrary != nullptr ? fontGetType(currentLibrary, nullptr) : -1;
}

int fontIsValid(LibFile* lib)
{
    return fontGetType(lib, nullptr) != -1 ? 1 : 0;
}

int fontGetExtension(char* buffer, int size)
{
    if (buffer == nullptr || size < (int)sizeof kFontExtension)
        return -1;
    std::memcpy(buffer, kFontExtension, sizeof kFontExtension);
    return 0;
}

LibraryItem* fontBuildHeaderItem(const FontMetrics*, int, int, const unsigned char*)
{
    return nullptr;
}

int fontSetCharFlag(LibFile* lib, int code, int flag)
{
    if (lib == nullptr || lib->header.slotCount < 2 || libEntryAt(lib, 1) == nullptr || code < 0 ||
        code >= (int)kFontHeaderFlagCount)
        return 0;
    FontMetrics header;
    int type = -1, second = -1;
    unsigned char table[kFontHeaderFlagCount];
    if (fontReadHeader(lib, &header, &type, &second, table) == 0)
        return 0;
    if (flag & 1)
        table[code] |= 1;
    else
        table[code] &= (unsigned char)~1u;
    LibraryItem* item = fontBuildHeaderItem(&header, type, second, table);
    if (item == nullptr)
        return 0;
    // Rewrites slot 1 with the new header item (unreached while the item is never built).
    LibEntry* entry = libEntryAt(lib, 1);
    uint32_t size = libItemSize(item);
    int written = 0;
    if (libResizeEntry(lib, &entry, size, 0) == 0) {
        uint8_t* data = libEntryData(lib, entry);
        if (data != nullptr) {
            std::memcpy(data, item, size);
            written = 1;
        }
    }
    libItemFree(item);
    return written;
}

// Counts the points of all strokes first to size the array, then fills it with path copies. The
// caller owns the copies and the array, which comes from calloc and goes back through free.
Path** fontGlyphPaths(const Glyph* glyph, int* count)
{
    *count = 0;
    if (glyph == nullptr)
        return nullptr;
    int total = 0;
    for (int s = 0; s < glyphStrokeCount(glyph); s++)
        total += glyphStrokePointCount(glyphStrokeAt(glyph, s));
    if (total <= 0)
        return nullptr;
    Path** paths = (Path**)std::calloc((size_t)total, sizeof(Path*));
    if (paths == nullptr)
        return nullptr;
    int made = 0;
    for (int s = 0; s < glyphStrokeCount(glyph); s++) {
        const GlyphStroke* stroke = glyphStrokeAt(glyph, s);
        // Points without a path, or whose copy fails, leave no gap: of five points with one
        // lacking a path, count becomes 4. The test against total keeps the writes inside the
        // array.
        for (int i = 0; i < glyphStrokePointCount(stroke) && made < total; i++) {
            const PathNode* node = glyphStrokePointAt(stroke, i);
            Path* copy = node != nullptr && node->path != nullptr ? pathCopy(node->path, nullptr) : nullptr;
            if (copy != nullptr)
                paths[made++] = copy;
        }
    }
    // With nothing copied the caller gets null and a count of 0, the same answer as for a glyph
    // without points.
    if (made == 0) {
        std::free(paths);
        return nullptr;
    }
    *count = made;
    return paths;
}
