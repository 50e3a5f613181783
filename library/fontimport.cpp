/*
 * Decodes the bytes of a font file into a Glyph or a library item. fontImport and fontReadGlyph
 * load the whole file and pass the buffer on, and fontImportBytes picks the header item or a glyph
 * by the code. Glyph data is read through one Reader whose position and failure flag are shared by
 * readStroke, readPointList and takePoint, so a failure at any depth ends the stroke loop. The
 * finished glyph is shifted and mirrored, and for a library item it is then serialised with
 * glyphToBlob.
 */
#include "library/fontimport.h"

#include "engine/records/fileutil.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "library/blobfield.h"
#include "library/glyph.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// The 128 four-byte table entries from 41 end at 553, and the four metric doubles from 569 end at
// 601. One check against kFontFileHeader therefore covers every fixed header read.
enum : size_t {
    kAtTag = 0,
    kAtCellWidth = 37,
    kAtGlyphTable = 41,
    kAtHeight = 561,
    kAtMetricA = 569,
    kStrokeEnds = 18, // type and the two end points
    kLayout2Skip = 10,
};

constexpr int kSpaceCode = 32;

// Bounds-checked little-endian reads over the file's bytes.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
    // Once false it stays false, and later reads return zero without moving. Callers can do
    // several reads and test once.
    bool ok;

    // The position is compared first because it starts at an offset taken from the file; past the
    // end, size - at would wrap to a huge number.
    bool has(size_t n) const { return ok && at <= size && n <= size - at; }
    template <typename T> T take()
    {
        T value{};
        if (!has(sizeof value)) {
            ok = false;
            return value;
        }
        std::memcpy(&value, data + at, sizeof value);
        at += sizeof value;
        return value;
    }
    void skip(size_t n)
    {
        if (has(n))
            at += n;
        else
            ok = false;
    }
};

// The cell height, or 0 when it is not finite or not above 0.
double cellHeight(const uint8_t* data)
{
    const double h = blobField<double>(data, kAtHeight);
    // 0 tells callers to give up. The metrics are divided by this value, so it must never reach
    // headerItem as 0.
    return std::isfinite(h) && h > 0 ? h : 0;
}

LibraryItem* headerItem(const uint8_t* data, double h)
{
    uint8_t payload[kFontHeaderPayloadSize] = {};
    blobPut<uint16_t>(payload, 0, kFontHeaderPayloadSize);
    blobPut<uint32_t>(payload, 2, kLibItemFormat);
    // The next five copies move file bytes 0 to 36 to payload bytes 6 to 42 without gaps, each
    // byte 6 places further on.
    std::memcpy(payload + 6, data + kAtTag, 2);
    payload[8] = data[2];
    std::memcpy(payload + 9, data + 3, 6);
    std::memcpy(payload + 15, data + 9, 8);
    std::memcpy(payload + 23, data + 17, 20);
    blobPut<double>(payload, kFontHeaderAtWidth, blobField<int16_t>(data, kAtCellWidth));
    blobPut<double>(payload, kFontHeaderAtHeight, h);
    const size_t metricsAt[4] = {kFontHeaderAtMetricA, kFontHeaderAtMetricB, kFontHeaderAtMetricC,
                                 kFontHeaderAtMetricD};
    // The metrics are stored as fractions of the cell height: 150 with a height of 200 becomes
    // 0.75.
    for (size_t i = 0; i < 4; ++i)
        blobPut<double>(payload, metricsAt[i], blobField<double>(data, kAtMetricA + 8 * i) / h);
    std::memset(payload + kFontHeaderAtFlags, 1, kFontHeaderFlagCount);
    // The tag is not checked: everything other than FR gets kind 2.
    payload[kFontHeaderAtKind] = data[0] == 'F' && data[1] == 'R' ? 1 : 2;
    return libItemNew(LIB_ITEM_FONT_HEADER, kFontHeaderPayloadSize, payload);
}

// A point shifted by dy; false on a short read or a point that is not finite.
bool takePoint(Reader& r, float dy, PointF* out)
{
    // Separate statements fix the order of the two reads, x before y.
    const float x = r.take<float>();
    const float y = r.take<float>() + dy;
    if (!r.ok || !std::isfinite(x) || !std::isfinite(y))
        return false;
    *out = PointF{x, y};
    return true;
}

// One point list into a new node of `pathType` appended to the stroke's first list; a list of no
// points adds nothing. False when reading must stop.
bool readPointList(Reader& r, float dy, int pathType, GlyphStroke* stroke)
{
    int n = r.take<int16_t>();
    if (!r.ok)
        return false;
    if (n < 0)
        n = 0;
    // The whole list must be present before memory is allocated for it, so a count larger than the
    // file stops here.
    if (!r.has(8 * static_cast<size_t>(n)))
        return false;
    if (n == 0)
        return true;
    auto* points = static_cast<PointF*>(std::malloc(sizeof(PointF) * static_cast<size_t>(n)));
    if (!points)
        return false;
    bool ok = true;
    for (int i = 0; i < n && ok; ++i)
        ok = takePoint(r, dy, &points[i]);
    PathNode* node = ok ? nodeNewFromPointsF(points, n, pathType, 0) : nullptr;
    std::free(points);
    if (!node)
        return false;
    // A nonzero result means the stroke did not take the node, so it is freed here.
    if (glyphStrokeAddRail(stroke, node) != 0) {
        nodeFree(node);
        return false;
    }
    return true;
}

// One stroke; null when reading must stop (the stroke in progress is dropped).
GlyphStroke* readStroke(Reader& r, float dy, int layout)
{
    const uint16_t type = r.take<uint16_t>();
    PointF ends[2];
    if (!r.ok || !takePoint(r, dy, &ends[0]) || !takePoint(r, dy, &ends[1]))
        return nullptr;
    GlyphStroke* stroke = glyphStrokeNew(type);
    if (!stroke)
        return nullptr;
    const PathPoint start{ends[0].x, ends[0].y, 0, 0};
    const PathPoint end{ends[1].x, ends[1].y, 0, 0};
    glyphStrokeSetEnds(stroke, &start, &end);
    bool ok = true;
    if (layout == 1) {
        // The layout comes from the glyph's first stroke, not from this one. A later stroke of
        // another type is still read as two lists here, with path type 1006.
        const int pathType = type == 20 ? 1005 : 1006;
        ok = readPointList(r, dy, pathType, stroke) && readPointList(r, dy, pathType, stroke);
    } else {
        int m = r.take<int16_t>();
        r.skip(kLayout2Skip);
        if (m < 0)
            m = 0;
        // Every list takes at least its 2-byte count.
        ok = r.ok && r.has(2 * static_cast<size_t>(m));
        for (int i = 0; i < m && ok; ++i)
            ok = readPointList(r, dy, 1006, stroke);
    }
    if (!ok) {
        glyphStrokeFree(stroke);
        return nullptr;
    }
    return stroke;
}

} // namespace

Glyph* fontGlyphFromBytes(const uint8_t* data, size_t size, int code)
{
    // The size test comes first because everything below reads the fixed header unchecked.
    if (!data || size < kFontFileHeader || code == kSpaceCode || code == 0)
        return nullptr;
    const double h = cellHeight(data);
    // The mask keeps the index within the 128 entries: code 200 uses entry 72, at byte 41 + 288 =
    // 329.
    const uint32_t offset = blobField<uint32_t>(data, kAtGlyphTable + 4 * static_cast<size_t>(code & 0x7F));
    if (h == 0 || offset == 0)
        return nullptr;
    // The offset is not compared with the size here; the first take fails if it lies outside.
    Reader r{data, size, offset, true};
    int strokes = r.take<int16_t>();
    const double g = r.take<double>();
    r.skip(8);
    if (!r.ok)
        return nullptr;
    if (strokes < 0)
        strokes = 0;
    // Looks at the first stroke's type without moving the reader, since readStroke reads it again.
    // With no bytes left the type counts as 0, which gives layout 2.
    const uint16_t firstType = r.has(2) ? blobField<uint16_t>(data, r.at) : 0;
    const int layout = firstType == 20 || firstType == 120 ? 1 : 2;
    Glyph* glyph = glyphNew(static_cast<uint32_t>(layout), static_cast<uint32_t>(code));
    if (!glyph)
        return nullptr;
    const double metricA = blobField<double>(data, kAtMetricA);
    // Added to every y as it is read. With A = 150, H = 200 and G = 10 the shift is -60, so a
    // stored y of 100 becomes 40, and glyphMirror below turns it into -40.
    const float dy = static_cast<float>((metricA - h) - g);
    // A count larger than the data is harmless, as the first stroke that fails ends the loop and
    // the earlier ones stay.
    for (int i = 0; i < strokes; ++i) {
        GlyphStroke* stroke = readStroke(r, dy, layout);
        if (!stroke)
            break;
        if (glyphAddStroke(glyph, stroke) != 0) {
            glyphStrokeFree(stroke);
            break;
        }
    }
    glyphUpdateBounds(glyph);
    glyphMirror(glyph, 0);
    // A record with no readable strokes still gives a glyph, an empty one with a zero box.
    return glyph;
}

Glyph* fontReadGlyph(FILE* file, int code)
{
    char* buffer = nullptr;
    long size = 0;
    if (!file || fileReadOpen(file, &buffer, &size) != 0)
        return nullptr;
    Glyph* glyph =
        fontGlyphFromBytes(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(size), code);
    // The glyph holds copies of its points and no pointers into the file bytes, so the buffer can
    // go.
    std::free(buffer);
    return glyph;
}

LibraryItem* fontImportBytes(const uint8_t* data, size_t size, int code)
{
    if (!data || size < kFontFileHeader)
        return nullptr;
    if (code == 0) {
        const double h = cellHeight(data);
        return h == 0 ? nullptr : headerItem(data, h);
    }
    Glyph* glyph = fontGlyphFromBytes(data, size, code);
    if (!glyph)
        return nullptr;
    LibraryItem* item = nullptr;
    // The first call only measures; the second fills a block of exactly that size. The glyph must
    // not change between them.
    const uint32_t blobSize = glyphToBlob(glyph, nullptr);
    if (auto* blob = static_cast<uint8_t*>(std::malloc(blobSize))) {
        glyphToBlob(glyph, blob);
        item = libItemNew(LIB_ITEM_GLYPH, blobSize, blob);
        std::free(blob);
    }
    // Reached on every path, also when the blob could not be allocated and the item is null.
    glyphFree(glyph);
    return item;
}

LibraryItem* fontImport(const char* path, int code)
{
    char* buffer = nullptr;
    long size = 0;
    if (!path || fileReadAll(path, &buffer, &size) != 0)
        return nullptr;
    LibraryItem* item =
        fontImportBytes(reinterpret_cast<const uint8_t*>(buffer), static_cast<size_t>(size), code);
    std::free(buffer);
    return item;
}
