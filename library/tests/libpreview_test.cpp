/*
 * Renders library blocks, glyph items, object items and stored entries into small 8-bit thumbnails
 * and checks single pixels. The helpers build a block from patterns or paths, render it and free
 * it, and ThumbPtr then owns the resulting bitmap. Expected coordinates follow from the fit: the
 * drawing takes 90 percent of the tighter direction, is centred, and has its offsets cut to whole
 * pixels. A requested width of 61 is stored as 64, so pixel positions are worked out for 64 x 40.
 */
#include "library/libpreview.h"

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "library/glyph.h"
#include "library/libentryblock.h"
#include "library/objrecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

struct ThumbPtr {
    LibThumb* t;
    explicit ThumbPtr(LibThumb* thumb) : t(thumb) {}
    ~ThumbPtr() { libThumbFree(t); }
    // Rows are laid out at the stored width, not the requested one. Coordinates are not checked,
    // so they must lie on the canvas.
    int at(int x, int y) const { return t->pixels[y * t->width + x]; }
    int count(int colour) const
    {
        int n = 0;
        for (int i = 0; i < t->width * t->height; ++i)
            n += t->pixels[i] == colour;
        return n;
    }
};

// Flattens the rows into one value array, with a start index and a count for each row: {{0, 10},
// {5}} becomes needleX 0, 10, 5 with starts 0, 2 and counts 2, 1.
BlockPattern* pattern(std::vector<std::vector<float>> rows, float spacing, float pitch)
{
    BlockPattern* p = blockPatternNew();
    p->width = spacing;
    p->rowPitch = pitch;
    p->rowCount = static_cast<int16_t>(rows.size());
    size_t total = 0;
    for (const auto& r : rows)
        total += r.size();
    // The extra bytes here and below keep the allocation sizes above zero when there are no rows
    // or values.
    p->rowPoints = static_cast<int16_t*>(std::malloc(rows.size() * 2 + 2));
    p->rowStart = static_cast<int16_t*>(std::malloc(rows.size() * 2 + 2));
    p->needleX = static_cast<float*>(std::malloc(total * 4 + 4));
    size_t at = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        p->rowPoints[r] = static_cast<int16_t>(rows[r].size());
        p->rowStart[r] = static_cast<int16_t>(at);
        for (float v : rows[r])
            p->needleX[at++] = v;
    }
    return p;
}

// The items are stored as untyped pointers, so kind alone tells the renderer what they are and has
// to match what the caller passes.
LibBlock* blockOf(int32_t kind, std::vector<void*> items)
{
    LibBlock* b = libBlockNew();
    b->kind = kind;
    b->items = listNew(nullptr);
    for (void* item : items)
        listAppend(b->items, item);
    return b;
}

Path* polyline(std::vector<float> xy, int32_t type = 1004)
{
    // Coordinates come in x, y pairs; an odd last value is dropped by the division.
    const int n = static_cast<int>(xy.size() / 2);
    Path* path = pathNewWithCount(n, type, 1);
    for (int i = 0; i < n; ++i)
        path->points[i] = PathPoint{xy[2 * static_cast<size_t>(i)], xy[2 * static_cast<size_t>(i) + 1], 0, 0};
    return path;
}

LibThumb* render(LibBlock* block, int w = 61, int h = 40)
{
    LibThumb* t = previewRenderBlock(block, w, h, 0);
    // The block is freed before the thumbnail is looked at, so the pixels must not depend on it
    // any more.
    libBlockFree(block);
    return t;
}

} // namespace

TEST(LibPreview, ThumbnailSizeAndPalette)
{
    ThumbPtr t(libThumbNew(61, 40));
    ASSERT_NE(t.t, nullptr);
    EXPECT_EQ(t.t->width, 64);
    EXPECT_EQ(t.t->height, 40);
    EXPECT_EQ(t.t->bitsPerPixel, 8);
    const uint8_t want[12] = {0, 0, 0, 255, 255, 255, 128, 128, 128, 196, 196, 196};
    EXPECT_EQ(std::memcmp(t.t->palette, want, 12), 0);
    EXPECT_EQ(t.t->palette[3 * 200], 0);
    // A width of 32766 is refused because rounding up to a multiple of 4 makes it 32768, the same
    // size that is refused as a height.
    for (auto size : {std::pair<int, int>{0, 5}, {5, 0}, {32766, 1}, {4, 32768}})
        EXPECT_EQ(libThumbNew(size.first, size.second), nullptr);
}

TEST(LibPreview, PatternRows)
{
    // Spacing 0.5 gives way to the value range 10..20, measured from 10: k = 54 / 10, left 5;
    // the one row lies at height / 2.
    ThumbPtr one(render(blockOf(LIB_BLOCK_PATTERNS, {pattern({{10, 20}}, 0.5f, 2.5f)})));
    ASSERT_NE(one.t, nullptr);
    EXPECT_EQ(one.at(5, 20), PREVIEW_WHITE);
    // Value 20 lands at 5 + (20 - 10) x 5.4 = 59.
    EXPECT_EQ(one.at(59, 20), PREVIEW_WHITE);
    EXPECT_EQ(one.at(30, 20), PREVIEW_GREY);
    EXPECT_EQ(one.at(30, 19), PREVIEW_BLACK);
    EXPECT_EQ(one.count(PREVIEW_WHITE), 2);

    // Two rows, pitch 10: g = 30 / 2 / 10 = 1.5 < f = 54 / 20; top = (40 - 15) / 2 = 12.
    ThumbPtr two(render(blockOf(LIB_BLOCK_PATTERNS, {pattern({{0, 10}, {5}}, 20, 10)})));
    EXPECT_EQ(two.at(40, 12), PREVIEW_GREY);
    // The second row lies one pitch lower: 12 + 10 x 1.5 = 27.
    EXPECT_EQ(two.at(40, 27), PREVIEW_GREY);
    EXPECT_EQ(two.at(32, 12), PREVIEW_WHITE); // 10 x 1.5 from the left
    EXPECT_EQ(two.at(17, 12), PREVIEW_WHITE); // left = (64 - 30) / 2 = 17
    // Value 5 lies 7.5 pixels from the left edge, cut to 7.
    EXPECT_EQ(two.at(17 + 7, 27), PREVIEW_WHITE);

    // Values far beyond the spacing are clipped; rows < 1 and spacings that are not finite draw the
    // background only.
    ThumbPtr wide(render(blockOf(LIB_BLOCK_PATTERNS, {pattern({{0, 5, 1e30f, -1e30f}}, 10, 1)})));
    EXPECT_GT(wide.count(PREVIEW_GREY), 0);
    struct Case {
        const char* what;
        BlockPattern* p;
    };
    BlockPattern* noRows = pattern({{1}}, 10, 2);
    // The count is cleared after building, so the arrays exist and only rowCount says that there
    // is nothing to draw.
    noRows->rowCount = 0;
    for (const Case& c : {Case{"no rows", noRows}, Case{"NaN spacing", pattern({{1, 2}}, std::nanf(""), 2)},
                          Case{"infinite pitch", pattern({{1, 2}}, 10, INFINITY)}}) {
        ThumbPtr t(render(blockOf(LIB_BLOCK_PATTERNS, {c.p})));
        ASSERT_NE(t.t, nullptr) << c.what;
        EXPECT_EQ(t.count(PREVIEW_BLACK), 64 * 40) << c.what;
    }
}

TEST(LibPreview, PathsWithEndSquares)
{
    // Box 0..100 x 0..50 in 64 x 40: scale 0.576, offsets -3 and -5.
    ThumbPtr t(render(blockOf(LIB_BLOCK_COLOUR_PATHS, {polyline({0, 0, 100, 50})})));
    ASSERT_NE(t.t, nullptr);
    EXPECT_EQ(t.at(3, 5), PREVIEW_GREY); // the line's start
    EXPECT_EQ(t.at(0, 2), PREVIEW_GREY); // corners of the start square
    EXPECT_EQ(t.at(6, 8), PREVIEW_GREY);
    EXPECT_EQ(t.at(63, 36), PREVIEW_GREY); // and of the end square around (60, 33)
    EXPECT_EQ(t.at(57, 30), PREVIEW_GREY);
    EXPECT_EQ(t.at(63, 0), PREVIEW_BLACK);

    // A flat line takes the x scale and lies on the middle row (7 x 0.576 + 15); a single point is
    // centred.
    ThumbPtr flat(render(blockOf(LIB_BLOCK_PATH, {polyline({0, 7, 100, 7})})));
    EXPECT_EQ(flat.at(32, 19), PREVIEW_GREY);
    EXPECT_EQ(flat.at(3, 19), PREVIEW_GREY);
    // One point has no extent to scale by. It goes to the canvas centre (32, 20), so its square
    // spans 29 to 35 and 17 to 23.
    ThumbPtr dot(render(blockOf(LIB_BLOCK_COLOUR_PATHS, {polyline({1000, 1000})})));
    EXPECT_EQ(dot.at(29, 17), PREVIEW_GREY);
    EXPECT_EQ(dot.at(35, 23), PREVIEW_GREY);
    // Points that are not finite draw nothing out of the canvas.
    ThumbPtr bad(render(blockOf(LIB_BLOCK_COLOUR_PATHS, {polyline({0, 0, INFINITY, std::nanf(""), 5, 5})})));
    EXPECT_NE(bad.t, nullptr);
    // Other kinds leave the background.
    ThumbPtr empty(previewRenderBlock(nullptr, 8, 8, 0));
    EXPECT_EQ(empty.count(PREVIEW_BLACK), 64);
}

TEST(LibPreview, DrawPathAndFit)
{
    PreviewTransform t;
    // The height decides: 100 x 0.9 / 20 = 4.5, where the width would allow 9. The last argument
    // turns y upside down, hence the negative scaleY.
    previewFitTransform(&t, 100, 100, 0, 0, 10, 20, 1);
    EXPECT_FLOAT_EQ(t.scale, 4.5f);
    EXPECT_FLOAT_EQ(t.scaleY, -4.5f);
    // The centre (5, 10) maps to the bitmap's centre (offsets truncated).
    EXPECT_NEAR(5 * t.scale - t.offsetX, 50, 0.5);
    EXPECT_EQ(10 * t.scaleY - t.offsetY, 50);
    Path* empty = pathNewWithCount(1, 1005, 0);
    empty->count = 0;
    // A path without points returns 1 without needing a bitmap, which is why null can be passed
    // here.
    EXPECT_EQ(previewDrawPath(nullptr, empty, &t), 1);
    pathFree(empty);
}

TEST(LibPreview, GlyphAndObjectItems)
{
    const PointF square[4] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    Glyph* glyph = glyphNew(2, 'a');
    GlyphStroke* stroke = glyphStrokeNew(2);
    glyphStrokeAddRail(stroke, nodeNewFromPointsF(square, 4, 1006, 0));
    glyphAddStroke(glyph, stroke);
    // The first call, with a null target, only returns the size; the second fills the buffer.
    std::vector<uint8_t> blob(glyphToBlob(glyph, nullptr));
    glyphToBlob(glyph, blob.data());
    glyphFree(glyph);
    LibraryItem* item = libItemNew(LIB_ITEM_GLYPH, static_cast<uint32_t>(blob.size()), blob.data());
    ThumbPtr g(previewRenderGlyphItem(item, libItemSize(item), 40, 40, PREVIEW_LIGHT_GREY));
    ASSERT_NE(g.t, nullptr);
    EXPECT_EQ(g.at(0, 0), PREVIEW_LIGHT_GREY);
    EXPECT_EQ(g.at(2, 20), PREVIEW_GREY); // the closed square's left side at 40 x 0.05 x 0.9
    // Each item renderer checks the kind: a glyph item gives no object picture, and the font
    // header below gives no glyph.
    EXPECT_EQ(previewRenderObjectItem(item, libItemSize(item), 40, 40, 0), nullptr);
    libItemFree(item);

    FontMetrics m{};
    m.height = 100;
    LibraryItem* header = fontHeaderMake(&m, 1);
    EXPECT_EQ(previewRenderGlyphItem(header, libItemSize(header), 40, 40, 0), nullptr);
    libItemFree(header);

    ObjectRecord* record = objectRecordNew();
    objectRecordAddNode(record, nodeNewFromPointsF(square, 4, 1006, 0));
    LibraryItem* object = objectItemFromRecord(record);
    objectRecordFree(record);
    ThumbPtr o(previewRenderObjectItem(object, libItemSize(object), 40, 40, 0));
    ASSERT_NE(o.t, nullptr);
    EXPECT_EQ(o.at(20, 2), PREVIEW_GREY);
    // The outline is drawn but not filled, so the middle keeps the background.
    EXPECT_EQ(o.at(20, 20), PREVIEW_BLACK);
    libItemFree(object);
}

TEST(LibPreview, EntryThumbnail)
{
    LibBlock* block = blockOf(LIB_BLOCK_COLOUR_PATHS, {polyline({0, 0, 100, 50})});
    uint8_t* entry = libEntryFromBlock(block);
    libBlockFree(block);
    ThumbPtr t(libEntryThumbnail(entry, libEntrySize(entry), 61, 40, 0));
    ASSERT_NE(t.t, nullptr);
    // The same path as in PathsWithEndSquares, now stored as an entry and read back, starts at the
    // same pixel.
    EXPECT_EQ(t.at(3, 5), PREVIEW_GREY);
    EXPECT_EQ(libEntryThumbnail(entry, 10, 61, 40, 0), nullptr);
    std::free(entry);
}
