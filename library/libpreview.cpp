/*
 * Renders library contents into small 8-bit greyscale thumbnails. Each render function obtains a
 * drawable form of its input, allocates a LibThumb, attaches a canvas to its pixels, draws, and
 * detaches the canvas before handing the thumbnail to the caller. Paths, glyphs and objects are
 * scaled by previewFitTransform from their bounding box and drawn by previewDrawPath, while
 * patterns work out their own scale in drawPattern. Drawing uses the thumbnail's stored width,
 * which may be up to 3 pixels more than requested. The caller releases the result with
 * libThumbFree.
 */
#include "library/libpreview.h"

#include "engine/records/itemlist.h"
#include "engine/records/rect.h"
#include "library/glyph.h"
#include "library/libentryblock.h"
#include "library/objrecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// Canvas coordinates are held here, well inside what the line clipper computes with.
constexpr double kCoordinateLimit = 1 << 24;
constexpr int kThumbMax = 32767;
constexpr int kMarkerHalf = 3;
constexpr float kFitShare = 0.9f;
constexpr float kDefaultPitch = 2.5f;
constexpr int kPatternMargin = 10;

// Truncation toward zero held inside the coordinate range; 0 for a value that is not a number.
int32_t saturate(double v)
{
    // A NaN has to be caught before the cast, whose result would be undefined; the clamp below
    // does the same for infinities and huge values.
    if (std::isnan(v))
        return 0;
    v = std::max(-kCoordinateLimit, std::min(kCoordinateLimit, v));
    return static_cast<int32_t>(v);
}

// A transformed coordinate to a pixel: non-negative values truncated, negative ones less 1 first.
int32_t toPixel(double v)
{
    // Plain truncation would send both 0.75 and -0.25 to pixel 0. Taking 1 off first turns -0.25
    // into -1.25 and so into pixel -1, which keeps the two sides of the edge apart.
    return saturate(v >= 0 ? v : v - 1);
}

// Scales first and then subtracts the offset, so the offsets are in pixels. previewFitTransform
// computes them for exactly this order.
void mapPoint(const PreviewTransform* t, float x, float y, int32_t* px, int32_t* py)
{
    *px = toPixel(static_cast<double>(x) * t->scale - t->offsetX);
    *py = toPixel(static_cast<double>(y) * t->scaleY - t->offsetY);
}

void writePalette(uint8_t* palette)
{
    std::memset(palette, 0, 768);
    // The three bytes of an entry are equal, so the order of the colour channels does not matter.
    // Entries 4 to 255 stay black.
    const uint8_t grey[4] = {0, 255, 128, 196};
    for (int i = 0; i < 4; ++i)
        std::memset(palette + 3 * i, grey[i], 3);
}

// A canvas over the thumbnail's pixels, filled with the background.
DibCanvas* canvasOver(LibThumb* thumb, int background)
{
    // The canvas draws straight into the thumbnail's own pixels, so it must be detached before the
    // thumbnail is freed or handed out.
    DibCanvas* canvas = dibCanvasAttach(thumb->pixels, thumb->width, thumb->height);
    if (canvas)
        dibCanvasClear(canvas, nullptr, background);
    return canvas;
}

// A scale that fits `extent` into `room`, or 0 when the extent gives none.
double fitScale(double room, double extent)
{
    // An extent of 0, as a vertical line has in x, gives 0 here, and previewFitTransform then lets
    // the other axis decide.
    return std::isfinite(extent) && extent > 0 ? room / extent : 0;
}

// ---- Patterns ----

// Rows of needle marks. The arrays are the pattern's own: row r holds rowPoints[r] values from
// rowStart[r] of needleX.
void drawPattern(DibCanvas* canvas, const BlockPattern* p, int width, int height)
{
    // Two passes over the rows: the first finds the range of the finite values, the second draws.
    // For a 60 x 60 canvas, width 25, pitch 2.5 and 4 rows, f is 50 / 25 = 2 and g is 50 / 4 / 2.5
    // = 5, so k is 2. Then left is 5, top is 22, the rows lie at y 22, 27, 32 and 37, and a value
    // of 10 lands at x 25.
    const int rows = p->rowCount;
    double spacing = p->width;
    double pitch = p->rowPitch;
    if (rows < 1 || !std::isfinite(spacing) || !std::isfinite(pitch) || !p->rowPoints || !p->rowStart ||
        !p->needleX)
        return;
    // Negative starts and counts become 0, so a row with a negative count is drawn as a line
    // without marks.
    auto rowValues = [p](int r, int* first, int* count) {
        *first = std::max(0, static_cast<int>(p->rowStart[r]));
        *count = std::max(0, static_cast<int>(p->rowPoints[r]));
    };
    bool any = false;
    double low = 0, high = 0;
    for (int r = 0; r < rows; ++r) {
        int first, count;
        rowValues(r, &first, &count);
        for (int i = first; i < first + count; ++i) {
            const double v = p->needleX[i];
            if (!std::isfinite(v))
                continue;
            low = any ? std::min(low, v) : v;
            high = any ? std::max(high, v) : v;
            any = true;
        }
    }
    // Widens the range to at least the pattern's width; with no finite values it runs from 0 to
    // that width.
    if (high < low + spacing)
        high = low + spacing;
    // A spacing below 1 gives way to the values' range, measured from their minimum.
    double origin = 0;
    if (spacing < 1) {
        spacing = high - low;
        origin = low;
    }
    const double f = (width - kPatternMargin) / spacing;
    if (pitch < 1)
        pitch = kDefaultPitch;
    const double g = (height - kPatternMargin) / static_cast<double>(rows) / pitch;
    // The smaller scale keeps both directions inside the margin. When the range is 0 wide, f is
    // infinite and the height alone decides.
    const double k = std::isfinite(f) ? std::min(f, g) : g;
    const int32_t top = saturate((height - pitch * (rows - 1) * k) / 2);
    const int32_t left = saturate((width - spacing * k) / 2);
    for (int r = 0; r < rows; ++r) {
        // The row's offset is truncated before top is added, and the sum is formed in double and
        // clamped again, so it stays in the coordinate range.
        const int32_t y = saturate(top + static_cast<double>(saturate(r * pitch * k)));
        dibCanvasSetColor(canvas, PREVIEW_GREY);
        dibCanvasLine(canvas, left, y, saturate(static_cast<double>(width) - left), y);
        int first, count;
        rowValues(r, &first, &count);
        for (int i = first; i < first + count; ++i) {
            const int32_t x = saturate(left + static_cast<double>(saturate((p->needleX[i] - origin) * k)));
            // Marks outside the canvas are dropped before the pixel write; values can lie beyond
            // the width that set the scale.
            if (x >= 0 && x < width && y >= 0 && y < height)
                dibCanvasSetPixel(canvas, x, y, PREVIEW_WHITE);
        }
    }
}

// ---- Paths ----

struct Box {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The range of the points of all paths, from zeros; a range that is still a single value restarts
// from each path's first point.
Box pathsBox(ItemList* paths)
{
    Box b;
    for (void* item = listFirst(paths, nullptr); item; item = listNext(paths, nullptr)) {
        const Path* path = static_cast<const Path*>(item);
        if (!path->points || path->count <= 0)
            continue;
        const float x0 = path->points[0].x, y0 = path->points[0].y;
        // Without this restart the initial zeros would count as a point: a first path with x from
        // 5 to 9 would give the range 0 to 9 instead of 5 to 9. Each axis is handled separately.
        if (b.minX == b.maxX)
            b.minX = b.maxX = x0;
        if (b.minY == b.maxY)
            b.minY = b.maxY = y0;
        for (int32_t i = 0; i < path->count; ++i) {
            const float x = path->points[i].x, y = path->points[i].y;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
        }
    }
    return b;
}

void drawPaths(DibCanvas* canvas, ItemList* paths, int width, int height)
{
    const Box b = pathsBox(paths);
    PreviewTransform t;
    // An empty list leaves the box at zeros, which gives a scale of 1, and nothing is drawn below.
    previewFitTransform(&t, width, height, b.minX, b.minY, b.maxX, b.maxY, 0);
    dibCanvasSetColor(canvas, PREVIEW_GREY);
    const Path* first = nullptr;
    const Path* last = nullptr;
    for (void* item = listFirst(paths, nullptr); item; item = listNext(paths, nullptr)) {
        const Path* path = static_cast<const Path*>(item);
        // A result of 1 means the path has no points. Skipping it ensures that first and last can
        // be indexed below; a path that failed with 2 still has points and still counts.
        if (previewDrawPath(canvas, path, &t) == 1)
            continue;
        if (!first)
            first = path;
        last = path;
    }
    int32_t x, y;
    // Marks the start of the first path and the end of the last, taken from the original points
    // rather than the flattened ones. last is set whenever first is.
    if (first) {
        mapPoint(&t, first->points[0].x, first->points[0].y, &x, &y);
        dibCanvasMarker(canvas, x, y, kMarkerHalf);
        const PathPoint& end = last->points[last->count - 1];
        mapPoint(&t, end.x, end.y, &x, &y);
        dibCanvasMarker(canvas, x, y, kMarkerHalf);
    }
}

void drawNodes(DibCanvas* canvas, ItemList* nodes, const PreviewTransform* t)
{
    dibCanvasSetColor(canvas, PREVIEW_GREY);
    // The result is ignored, so a node without a usable path is passed over and the rest are still
    // drawn.
    for (void* item = listFirst(nodes, nullptr); item; item = listNext(nodes, nullptr))
        previewDrawPath(canvas, static_cast<const PathNode*>(item)->path, t);
}

} // namespace

LibThumb* libThumbNew(int width, int height)
{
    // The width limit leaves room for rounding: 32764 stays 32764, but 32765 would become 32768
    // and no longer fit the 16-bit field.
    if (width < 1 || height < 1 || height > kThumbMax || width > kThumbMax - 3)
        return nullptr;
    // Rows are a multiple of 4 bytes long, so a request for 50 x 40 gives 52 x 40 and 2080 pixel
    // bytes.
    const int rounded = (width + 3) / 4 * 4;
    const size_t pixels = static_cast<size_t>(rounded) * static_cast<size_t>(height);
    // One block holds the record, then the pixels, then the 768 palette bytes. The inner pointers
    // therefore live exactly as long as the record and must not be freed on their own.
    auto* block = static_cast<uint8_t*>(std::calloc(1, sizeof(LibThumb) + pixels + 768));
    if (!block)
        return nullptr;
    auto* thumb = reinterpret_cast<LibThumb*>(block);
    thumb->pixels = block + sizeof(LibThumb);
    thumb->width = static_cast<int16_t>(rounded);
    thumb->height = static_cast<int16_t>(height);
    thumb->bitsPerPixel = 8;
    thumb->palette = thumb->pixels + pixels;
    writePalette(thumb->palette);
    return thumb;
}

void libThumbFree(LibThumb* thumb)
{
    std::free(thumb);
}

void previewFitTransform(PreviewTransform* transform, int width, int height, float minX, float minY,
                         float maxX, float maxY, int flipY)
{
    if (!transform)
        return;
    const double sx = fitScale(kFitShare * width, static_cast<double>(maxX) - minX);
    const double sy = fitScale(kFitShare * height, static_cast<double>(maxY) - minY);
    // With two usable scales the smaller one fits both axes; with one, the maximum picks it, since
    // the other is 0. When neither is usable the scale becomes 1.
    double s = sx > 0 && sy > 0 ? std::min(sx, sy) : std::max(sx, sy);
    if (!(s > 0) || !std::isfinite(s))
        s = 1;
    // The offsets put the middle of the box at the middle of the canvas. With width 100 and x from
    // 0 to 45 deciding the scale, s is 90 / 45 = 2 and offsetX is (90 - 100) / 2 = -5, so the ends
    // map to 5 and 95. With flipY the scale is negative, and -height - oy centres the mirrored
    // box.
    const double oy = (s * (static_cast<double>(maxY) + minY) - height) / 2;
    transform->scale = static_cast<float>(s);
    transform->scaleY = static_cast<float>(flipY ? -s : s);
    transform->offsetX = saturate((s * (static_cast<double>(maxX) + minX) - width) / 2);
    transform->offsetY = saturate(flipY ? -height - oy : oy);
}

int previewDrawPath(DibCanvas* canvas, const Path* path, const PreviewTransform* transform)
{
    // Tested before the canvas and transform, so a path without points gives 1 even when those are
    // null; drawPaths relies on telling 1 from 2.
    if (!path || !path->points || path->count <= 0)
        return 1;
    if (!canvas || !transform)
        return 2;
    // Curves are reduced to straight pieces in a temporary path, which is freed below; the
    // caller's path is not changed.
    Path* flat = pathFlatten(path);
    if (!flat)
        return 2;
    int32_t x0 = 0, y0 = 0, firstX = 0, firstY = 0;
    for (int32_t i = 0; i < flat->count; ++i) {
        int32_t x, y;
        mapPoint(transform, flat->points[i].x, flat->points[i].y, &x, &y);
        if (i == 0) {
            firstX = x;
            firstY = y;
        } else {
            dibCanvasLine(canvas, x0, y0, x, y);
        }
        x0 = x;
        y0 = y;
    }
    // Closedness is asked of the original path, and the closing line joins the last mapped point
    // to the first. A single point draws nothing.
    if (pathIsClosed(path) && flat->count > 1)
        dibCanvasLine(canvas, x0, y0, firstX, firstY);
    pathFree(flat);
    return 0;
}

LibThumb* previewRenderBlock(LibBlock* block, int width, int height, int flags)
{
    (void)flags;
    LibThumb* thumb = libThumbNew(width, height);
    if (!thumb)
        return nullptr;
    DibCanvas* canvas = canvasOver(thumb, PREVIEW_BLACK);
    if (!canvas) {
        libThumbFree(thumb);
        return nullptr;
    }
    // A null block, a block without items or a kind not handled here still yields a thumbnail,
    // showing just the background.
    if (block && block->items) {
        if (block->kind == LIB_BLOCK_PATTERNS) {
            // Only the first pattern of the block is drawn.
            if (auto* p = static_cast<const BlockPattern*>(listNth(block->items, nullptr, 0)))
                drawPattern(canvas, p, thumb->width, thumb->height);
        } else if (block->kind == LIB_BLOCK_PATH || block->kind == LIB_BLOCK_COLOUR_PATHS) {
            drawPaths(canvas, block->items, thumb->width, thumb->height);
        }
    }
    dibCanvasDetach(canvas);
    return thumb;
}

LibThumb* previewRenderGlyphItem(const void* item, size_t available, int width, int height, int background)
{
    LibraryItem* copy = libItemDup(item, available);
    Glyph* glyph = nullptr;
    if (copy && libItemKind(copy) == LIB_ITEM_GLYPH && libItemPayload(copy))
        glyph = glyphFromBlob(libItemPayload(copy), libItemPayloadSize(copy), 'a');
    // The copy is released before drawing, so the glyph must not depend on the item's bytes. A
    // null copy is accepted.
    libItemFree(copy);
    if (!glyph)
        return nullptr;
    LibThumb* thumb = libThumbNew(width, height);
    DibCanvas* canvas = thumb ? canvasOver(thumb, background) : nullptr;
    if (canvas) {
        float box[4];
        glyphGetBounds(glyph, &box[0], &box[1], &box[2], &box[3]);
        PreviewTransform t;
        previewFitTransform(&t, thumb->width, thumb->height, box[0], box[1], box[2], box[3], 0);
        for (int i = 0; i < glyphStrokeCount(glyph); ++i)
            drawNodes(canvas, glyphStrokeAt(glyph, i)->rails, &t);
        dibCanvasDetach(canvas);
    } else {
        // Reached when the thumbnail or its canvas could not be made; the glyph is still freed
        // below.
        libThumbFree(thumb);
        thumb = nullptr;
    }
    glyphFree(glyph);
    return thumb;
}

LibThumb* previewRenderObjectItem(const void* item, size_t available, int width, int height, int flags)
{
    (void)flags;
    // Bounds checking of the stored bytes is left to this call, which gets the available length.
    // The record is freed on both paths below.
    ObjectRecord* record = objectRecordFromItem(item, available);
    if (!record)
        return nullptr;
    LibThumb* thumb = libThumbNew(width, height);
    DibCanvas* canvas = thumb ? canvasOver(thumb, PREVIEW_BLACK) : nullptr;
    if (canvas) {
        float box[4];
        objectRecordGetBounds(record, &box[0], &box[1], &box[2], &box[3]);
        PreviewTransform t;
        previewFitTransform(&t, thumb->width, thumb->height, box[0], box[1], box[2], box[3], 0);
        drawNodes(canvas, record->nodes, &t);
        dibCanvasDetach(canvas);
    } else {
        libThumbFree(thumb);
        thumb = nullptr;
    }
    objectRecordFree(record);
    return thumb;
}

LibThumb* libEntryThumbnail(const uint8_t* entry, size_t available, int width, int height, int flags)
{
    // The block is needed only while rendering: the pixels are in the thumbnail's own memory, so
    // it can be freed before returning.
    LibBlock* block = libEntryToBlock(entry, available);
    if (!block)
        return nullptr;
    LibThumb* thumb = previewRenderBlock(block, width, height, flags);
    libBlockFree(block);
    return thumb;
}
