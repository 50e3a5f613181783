/*
 * Keeps the state of one punching run in a single module-wide record and supplies pixel operations
 * for palette bitmaps. punchContextInit closes the old state, checks the design, lists the
 * picture's values, gives each a thread colour and copies the picture last. punchContextGet then
 * lends that copy out, while the remap, replace and flood functions work on whatever bitmap they
 * are handed and do not read the context. A pointer lent out earlier must not be used after
 * punchContextFree or after another punchContextInit.
 */
#include "imaging/punchcontext.h"

#include "engine/records/design.h"
#include "engine/records/itemlist.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "imaging/rasterfill.h"

#include <cstdlib>
#include <cstring>

namespace
{

// The width, contour and margin limits set here outlive a run: neither opening nor freeing the
// context resets them.
PunchContext makeContext()
{
    PunchContext c{};
    c.scaleX = 1.0f;
    c.scaleY = 1.0f;
    c.columnWidthLimit = 40.0f;
    c.runWidthLimit = 12.0f;
    c.minContourX = 8.0f;
    c.minContourY = 8.0f;
    c.marginX = 4;
    c.marginY = 4;
    return c;
}

PunchContext gContext = makeContext();

// Marks a design colour as used; colours outside the 256 marks (the stitch paths' colour words are
// 16-bit) name no thread and are ignored.
void markUsed(int32_t colour)
{
    if (colour >= 0 && colour < 256)
        gContext.used[colour] = 1;
}

void markPathList(ItemList* paths)
{
    if (!paths)
        return;
    for (ListNode* n = paths->first; n; n = n->next)
        markUsed(static_cast<const Path*>(n->item)->attribute);
}

// Outline nodes may lack a path and objects a primary or secondary part, so these pointers are
// tested before they are followed. The colours come from the attribute words of the paths, not
// from the parts' own colour fields.
void markDesignColours(DesignRecord* design)
{
    if (design->outlines)
        for (ListNode* n = design->outlines->first; n; n = n->next) {
            const PathNode* node = static_cast<const PathNode*>(n->item);
            if (node->path)
                markUsed(node->path->attribute);
        }
    if (design->objects)
        for (ListNode* n = design->objects->first; n; n = n->next) {
            const EngObject* object = static_cast<const EngObject*>(n->item);
            if (object->primary)
                markPathList(object->primary->paths);
            if (object->secondary)
                markPathList(object->secondary->paths);
        }
}

// The resulting corners are inclusive. A rectangle wholly outside the bitmap is not reported; it
// comes back inverted, so a loop from left to right runs zero times. With width 10, columns 12 to
// 15 give left 12 and right 9.
void orderRect(const RasterRect* rect, int32_t width, int32_t height, int32_t* left, int32_t* top,
               int32_t* right, int32_t* bottom)
{
    if (!rect) {
        *left = 0;
        *top = 0;
        *right = width - 1;
        *bottom = height - 1;
        return;
    }
    int32_t l = rect->left < rect->right ? rect->left : rect->right;
    int32_t r = rect->left < rect->right ? rect->right : rect->left;
    int32_t t = rect->top < rect->bottom ? rect->top : rect->bottom;
    int32_t b = rect->top < rect->bottom ? rect->bottom : rect->top;
    *left = l < 0 ? 0 : l;
    *top = t < 0 ? 0 : t;
    *right = r > width - 1 ? width - 1 : r;
    *bottom = b > height - 1 ? height - 1 : b;
}

} // namespace

PunchContext* punchContextState()
{
    return &gContext;
}

// The size is zeroed together with the pointer, so a closed context never shows a size without a
// picture. The scales, colour map and marks keep their last values.
int32_t punchContextFree()
{
    std::free(gContext.work);
    gContext.work = nullptr;
    gContext.width = 0;
    gContext.height = 0;
    return 1;
}

uint8_t* punchContextGet(int32_t* width, int32_t* height, int32_t* colourLimit, int32_t* background,
                         int32_t* doneMark)
{
    if (width)
        *width = gContext.width;
    if (height)
        *height = gContext.height;
    if (colourLimit)
        *colourLimit = kPunchColourLimit;
    if (background)
        *background = gContext.background;
    if (doneMark)
        *doneMark = kPunchDoneMark;
    return gContext.work;
}

void punchSetMaxWidth(float value)
{
    gContext.columnWidthLimit = value > 40.0f ? 40.0f : value;
}

int32_t punchContextInit(DesignRecord* design, uint8_t list[32])
{
    // Closing first is what lets the early returns below leave no working copy from an earlier
    // design behind.
    punchContextFree();
    if (!design)
        return 0;
    gContext.designWidth = design->width;
    gContext.designHeight = design->height;
    // The negated comparisons also refuse a size that is not a number, before it can reach the
    // scales.
    if (!(design->width >= 0.01f) || !(design->height >= 0.01f))
        return 0;
    const int32_t w = design->imageWidth, h = design->imageHeight;
    if (!design->image)
        return -61;
    if (w < 1 || h < 1 || w > kPunchMaxSide || h > kPunchMaxSide)
        return -122;
    // The axes are scaled separately: a design 100 units wide over a picture of 400 pixels gives
    // 0.25 units per pixel in x.
    gContext.scaleX = design->width / static_cast<float>(w);
    gContext.scaleY = design->height / static_cast<float>(h);
    uint8_t present[32];
    uint8_t scratch[32];
    uint8_t* colours = list ? list : scratch;
    // The 32 bytes of the list are enough without a bound check, because a value above 31 ends the
    // scan and so at most 32 different values can be stored.
    const int32_t count = punchImageColors(design->image, w, h, &gContext.background, present, colours);
    if (count < 1)
        return -270;

    // The marks have to be rebuilt from the design before the loop below, which reads them to find
    // free threads.
    std::memset(gContext.used, 0, sizeof(gContext.used));
    markDesignColours(design);
    std::memset(gContext.colourMap, 0, sizeof(gContext.colourMap));
    // The free colours searched are those of the design's thread count, at most the 256 marks.
    const int32_t threadCount = design->colourCount < 256 ? design->colourCount : 256;
    for (int32_t v = 0; v < 32; ++v) {
        if (!present[v])
            continue;
        const uint8_t* rgb = design->imagePalette + 3 * v;
        int32_t match = -1;
        // An exact match is taken even when the thread is already in use, since the same colour
        // needs no second thread.
        for (int32_t j = 0; j < 16 && match < 0; ++j)
            if (std::memcmp(design->palette + 3 * j, rgb, 3) == 0)
                match = j;
        if (match >= 0) {
            gContext.colourMap[v] = static_cast<uint8_t>(match);
            if (gContext.used[match] == 0)
                gContext.used[match] = 1;
            continue;
        }
        // With four threads of which 0 and 1 are in use, the first two unmatched picture colours
        // get 2 and 3, and a third ends in -270.
        int32_t j = 0;
        while (j < threadCount && gContext.used[j] != 0)
            ++j;
        if (j >= threadCount)
            return -270;
        gContext.colourMap[v] = static_cast<uint8_t>(j);
        // Mark 2 reserves the thread for the rest of this loop, so that the next unmatched picture
        // colour cannot take it too. The reservation is dropped after the loop.
        gContext.used[j] = 2;
    }
    for (uint8_t& mark : gContext.used)
        if (mark == 2)
            mark = 0;

    // The copy is made after the other checks, so no failure above has a buffer to release.
    // Pointer and size are then set together.
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h);
    uint8_t* work = static_cast<uint8_t*>(std::malloc(bytes));
    if (!work)
        return -157;
    std::memcpy(work, design->image, bytes);
    gContext.work = work;
    gContext.width = w;
    gContext.height = h;
    return count;
}

int32_t punchImageColors(const uint8_t* pixels, int32_t width, int32_t height, int32_t* background,
                         uint8_t present[32], uint8_t list[32])
{
    if (present)
        std::memset(present, 0, 32);
    if (background)
        *background = 0;
    if (!present || !pixels || width <= 0 || height <= 0)
        return 0;
    int32_t count = 0;
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The scan checks and lists in one pass. On a value above 31 it stops with 0 and leaves
    // present and list partly filled.
    for (size_t i = 0; i < total; ++i) {
        const uint8_t v = pixels[i];
        if (v > 31)
            return 0;
        if (!present[v]) {
            present[v] = 1;
            if (list)
                list[count] = v;
            ++count;
        }
    }
    if (!background)
        return count;
    uint32_t histogram[256] = {};
    const size_t w = static_cast<size_t>(width);
    const size_t lastRow = (static_cast<size_t>(height) - 1) * w;
    // Rows and columns are counted separately, so a corner votes twice: a 4 x 3 picture casts 2 *
    // 4 + 2 * 3 = 14 votes for its 10 border pixels.
    for (size_t x = 0; x < w; ++x) {
        ++histogram[pixels[x]];
        ++histogram[pixels[lastRow + x]];
    }
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        ++histogram[pixels[y * w]];
        ++histogram[pixels[y * w + w - 1]];
    }
    int32_t best = 0;
    for (int32_t v = 1; v < 256; ++v)
        if (histogram[v] > histogram[best])
            best = v;
    *background = best;
    // The background was read from the border, so it is in the list exactly once. Closing its gap
    // leaves k at count - 1, the last slot: 5, 0, 7 with background 0 becomes 5, 7, 0.
    if (list) {
        int32_t k = 0;
        for (int32_t i = 0; i < count; ++i)
            if (list[i] != best)
                list[k++] = list[i];
        list[k] = static_cast<uint8_t>(best);
    }
    return count;
}

int32_t punchRemapPixels(uint8_t* bitmap, int32_t width, int32_t height, const uint8_t table[256],
                         const RasterRect* rect)
{
    if (!bitmap || !table || width <= 0 || height <= 0)
        return 0;
    int32_t left, top, right, bottom;
    orderRect(rect, width, height, &left, &top, &right, &bottom);
    // Each pixel is looked up once, so a table may even swap two values in a single pass. Rows are
    // width bytes apart, with no padding.
    for (int32_t y = top; y <= bottom; ++y) {
        uint8_t* row = bitmap + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = left; x <= right; ++x)
            row[x] = table[row[x]];
    }
    return 1;
}

int32_t punchReplaceColor(uint8_t* bitmap, int32_t width, int32_t height, int32_t from, int32_t to,
                          int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (from < 0 || from > 255 || to < 0 || to > 255)
        return 0;
    // Starting from the identity table leaves the other 255 values as they are.
    uint8_t table[256];
    for (int32_t i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i);
    table[from] = static_cast<uint8_t>(to);
    const RasterRect rect{left, top, right, bottom};
    return punchRemapPixels(bitmap, width, height, table, &rect);
}

int32_t punchFloodRegion(uint8_t* bitmap, int32_t width, int32_t height, int32_t x, int32_t y, int32_t mark,
                         RasterRect* box)
{
    if (!bitmap || width < 1 || height < 1 || width > 65535 || height > 65535)
        return 0;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const size_t seed = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    // A seed that already holds the mark is refused here, because the test after the fill could
    // not tell it from a painted one.
    if (bitmap[seed] == static_cast<uint8_t>(mark))
        return 0;
    // The canvas is laid over the caller's bitmap, so the fill changes that bitmap directly. Its
    // sides are 16-bit, hence the limit of 65535 above.
    RasterCanvas* canvas =
        rasterNew(0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height), bitmap);
    if (!canvas)
        return 0;
    rasterSetColor(canvas, mark);
    rasterFloodFill(canvas, x, y, 1);
    // The fill records the box of what it painted: the region's box, with no scan of the bitmap.
    const RasterRect last = rasterGetLastBox(canvas);
    rasterFree(canvas);
    // The seed pixel is the proof that the fill painted anything; if it kept its old value, box is
    // left untouched.
    if (bitmap[seed] != static_cast<uint8_t>(mark))
        return 0;
    if (box)
        *box = last;
    return 1;
}
