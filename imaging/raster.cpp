// Raster canvas: the record's life, accessors, single pixels and size changes.
#include "imaging/raster.h"

#include "engine/records/pstack.h"
#include "imaging/rasterblit.h"
#include "imaging/rastercore.h"
#include "imaging/rastersnap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

// Intersects the rectangle with the pixel block and stores it as the clip.
void storeClip(RasterCanvas* c, RasterRect r)
{
    // All edges are inclusive, so the last column is width - 1. On a 100 by 50 canvas the block is
    // 0,0 to 99,49, and a requested clip of -5,10 to 200,60 is stored as 0,10 to 99,49. The pixel
    // writers test only the clip before they compute an address, so each change of clip or size
    // has to end here.
    RasterRect block{0, 0, int32_t(c->width) - 1, int32_t(c->height) - 1};
    RasterRect out;
    rasterIntersectRect(r, block, &out);
    c->clipLeft = out.left;
    c->clipTop = out.top;
    c->clipRight = out.right;
    c->clipBottom = out.bottom;
}

// Any two opposite corners will do: 9,2 and 3,7 give left 3, top 2, right 9, bottom 7.
RasterRect ordered(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return RasterRect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

// Bytes of a padded row of this depth and width.
uint32_t paddedRow(uint32_t bitsPerPixel, uint16_t width)
{
    // Rounds the row up to a multiple of 4 bytes. A 24-bit row of 5 pixels takes 15 bytes and
    // becomes 16; a row of 8 bytes stays 8.
    return ((bitsPerPixel * width) / 8 + 3) & ~3u;
}

// Bytes of one row of a canvas of this depth and width.
uint32_t rowBytes(const RasterCanvas* c, uint16_t width)
{
    // Only an 8-bit canvas without the padding flag has rows exactly as long as its width. At 24
    // bits the row is padded whatever the flag says.
    if (c->bitsPerPixel == 8 && !(c->flags & kRasterPaddedRows))
        return width;
    return paddedRow(c->bitsPerPixel, width);
}

// Rows longer than 16 bits or blocks beyond 2^31 bytes are refused.
bool sizeAllowed(uint32_t rowLength, uint16_t height)
{
    // The padded length is tested, so the widest 24-bit canvas is 21844 pixels (65532 bytes);
    // 21845 pixels pad to 65536 and are refused. The row limit also lets an 8-bit row length be
    // stored as the 16-bit width.
    return rowLength <= 65535 && uint64_t(rowLength) * height <= (uint64_t(1) << 31);
}

// An invalid canvas reads as zero or a null pointer, which a caller can't tell from a stored zero.
template <typename T> T getField(const RasterCanvas* c, T RasterCanvas::*field)
{
    return rasterIsValid(c) ? c->*field : T();
}

// Swaps the value and hands back the old one. Pointers are stored as given and the old target is
// not freed, so it stays the caller's concern.
template <typename T> T setField(RasterCanvas* c, T RasterCanvas::*field, T value)
{
    if (!rasterIsValid(c))
        return T();
    T old = c->*field;
    c->*field = value;
    return old;
}

// Reduces the masked bit to 0 or 1, whatever its position in the options word.
int32_t getOption(const RasterCanvas* c, uint16_t bit)
{
    return rasterIsValid(c) && (c->options & bit) ? 1 : 0;
}

// Returns the earlier state as 0 or 1, so a caller can switch an option for one operation and then
// restore it. Any nonzero value switches it on.
int32_t setOption(RasterCanvas* c, uint16_t bit, int32_t on)
{
    if (!rasterIsValid(c))
        return 0;
    int32_t old = (c->options & bit) ? 1 : 0;
    if (on)
        c->options |= bit;
    else
        c->options &= uint16_t(~bit);
    return old;
}

} // namespace

// A live record holds its own address. A byte copy at another address therefore fails the test, as
// does a record whose self was cleared. The pointer is read, so it must be null or point to
// readable memory.
bool rasterIsValid(const RasterCanvas* canvas)
{
    return canvas && canvas->self == canvas;
}

namespace
{

// A new record over the given block (borrowed) or a new one of rowLength * height bytes (not
// initialised); self, sizes, depth and flags set, the rest zero. Null when memory runs out.
RasterCanvas* newRecord(uint16_t width, uint16_t height, uint16_t bits, uint32_t rowLength, uint8_t* pixels,
                        uint16_t flags)
{
    RasterCanvas* c = static_cast<RasterCanvas*>(calloc(1, sizeof(RasterCanvas)));
    if (!c)
        return nullptr;
    // Widened before multiplying, so the product is formed in size_t.
    size_t bytes = size_t(rowLength) * height;
    if (pixels) {
        // The flag makes rasterFree and rasterResize leave the caller's block alone.
        flags |= kRasterBorrowed;
    } else {
        // At least one byte is requested, because malloc(0) may return null and an empty canvas
        // would then look like a memory failure.
        pixels = static_cast<uint8_t*>(malloc(std::max<size_t>(bytes, 1)));
        if (!pixels) {
            free(c);
            return nullptr;
        }
    }
    c->self = c;
    c->width = width;
    c->height = height;
    c->bitsPerPixel = bits;
    c->rowLength = rowLength;
    c->flags = flags;
    c->pixels = pixels;
    // The capacity of the block, against which a fields-only resize is checked.
    c->blockBytes = bytes;
    return c;
}

} // namespace

// Makes an 8-bit canvas with unpadded rows, so a supplied block must hold width * height bytes.
// Unlike rasterCreate it applies no size limit.
RasterCanvas* rasterNew(int32_t originX, int32_t originY, uint16_t width, uint16_t height, uint8_t* pixels)
{
    RasterCanvas* c = newRecord(width, height, 8, width, pixels, 0);
    if (!c)
        return nullptr;
    c->originX = originX;
    c->originY = originY;
    // The clip is shifted by the origin and then cut to the block. With origin 10,5 and size 100
    // by 50, the rectangle -10,-5 to 89,44 leaves the clip 0,0 to 89,44.
    storeClip(c, RasterRect{-originX, -originY, int32_t(width) - originX - 1, int32_t(height) - originY - 1});
    return c;
}

// A supplied block must already use rows padded to 4 bytes, and it stays the caller's property.
RasterCanvas* rasterCreate(int32_t bitsPerPixel, uint16_t width, uint16_t height, uint8_t* pixels)
{
    if (bitsPerPixel != 8 && bitsPerPixel != 24)
        return nullptr;
    uint32_t rowLength = paddedRow(uint32_t(bitsPerPixel), width);
    if (!sizeAllowed(rowLength, height))
        return nullptr;
    // At 8 bits the padding counts as columns: a requested width of 5 gives a canvas 8 wide. At 24
    // bits the width stays as given and only the row length grows.
    RasterCanvas* c = newRecord(bitsPerPixel == 8 ? uint16_t(rowLength) : width, height,
                                uint16_t(bitsPerPixel), rowLength, pixels, kRasterPaddedRows);
    // The clip uses the requested width, so for width 5 it ends at column 4 and drawing stays out
    // of the padding columns.
    if (c)
        storeClip(c, RasterRect{0, 0, int32_t(width) - 1, int32_t(height) - 1});
    return c;
}

// The clone owns its block even when the source borrows one. Its origin is zero and its clip
// covers the whole width, whatever the source's clip is.
RasterCanvas* rasterClone(RasterCanvas* canvas, int32_t copy)
{
    if (!rasterIsValid(canvas))
        return nullptr;
    // Picks the constructor that gives the same row layout. An 8-bit padded width is already a
    // multiple of 4, so padding it again changes nothing.
    bool created = canvas->bitsPerPixel == 24 || (canvas->flags & kRasterPaddedRows);
    RasterCanvas* c = created ? rasterCreate(canvas->bitsPerPixel, canvas->width, canvas->height, nullptr)
                              : rasterNew(0, 0, canvas->width, canvas->height, nullptr);
    // Without copying, or when the source has no pixels, the new block is returned uninitialised
    // and the palette stays zero.
    if (!c || !copy || !canvas->pixels)
        return c;
    if (canvas->bitsPerPixel == 24) {
        rasterCopyRect(c, 0, 0, canvas, 0, 0, canvas->width, canvas->height);
    } else {
        rasterBlit(c, 0, 0, canvas, 0, 0, canvas->width, canvas->height);
        memcpy(c->palette, canvas->palette, sizeof c->palette);
    }
    return c;
}

// The result is 0 whether or not the canvas was valid. Brush, tile, mask and key tables are not
// freed here.
int32_t rasterFree(RasterCanvas* canvas)
{
    if (!rasterIsValid(canvas))
        return 0;
    // Snapshots go first, while the record still passes rasterIsValid and its fields are intact.
    rasterDiscardSnapshots(canvas, 0, 0);
    canvas->self = nullptr;
    if (!(canvas->flags & kRasterBorrowed))
        free(canvas->pixels);
    free(canvas);
    return 0;
}

uint16_t rasterGetWidth(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::width);
}
uint16_t rasterGetHeight(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::height);
}
uint8_t* rasterGetPixels(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::pixels);
}
// Changes the pointer alone: sizes, capacity and the borrowed flag keep their values. If that flag
// is clear, rasterFree will free the new pointer, so it must then come from malloc.
// rasterAttachPixels updates the sizes and the flag as well.
uint8_t* rasterSetPixelPointer(RasterCanvas* canvas, uint8_t* pixels)
{
    return setField(canvas, &RasterCanvas::pixels, pixels);
}
uint16_t rasterGetBitsPerPixel(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::bitsPerPixel);
}
uint32_t rasterGetRowLength(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::rowLength);
}
uint16_t rasterGetFlags(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::flags);
}
// Replaces the whole word, including the bits that decide who frees the block and how rows are
// padded. To change one bit, start from rasterGetFlags.
uint16_t rasterSetFlags(RasterCanvas* canvas, uint16_t flags)
{
    return setField(canvas, &RasterCanvas::flags, flags);
}
// Points into the record itself: writes change the canvas at once, and the pointer ends with
// rasterFree.
uint8_t* rasterGetPalette(RasterCanvas* canvas)
{
    return rasterIsValid(canvas) ? canvas->palette : nullptr;
}
int32_t rasterGetColor(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::color);
}
int32_t rasterSetColor(RasterCanvas* canvas, int32_t color)
{
    return setField(canvas, &RasterCanvas::color, color);
}
int32_t rasterGetBackColor(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::backColor);
}
int32_t rasterSetBackColor(RasterCanvas* canvas, int32_t color)
{
    return setField(canvas, &RasterCanvas::backColor, color);
}
uint16_t rasterGetDrawMode(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::drawMode);
}
uint16_t rasterSetDrawMode(RasterCanvas* canvas, uint16_t mode)
{
    return setField(canvas, &RasterCanvas::drawMode, mode);
}
int32_t rasterGetTransparentBlit(const RasterCanvas* canvas)
{
    return getOption(canvas, kRasterTransparent);
}
int32_t rasterSetTransparentBlit(RasterCanvas* canvas, int32_t on)
{
    return setOption(canvas, kRasterTransparent, on);
}
int32_t rasterGetSourceKeyEnabled(const RasterCanvas* canvas)
{
    return getOption(canvas, kRasterSourceKey);
}
int32_t rasterSetSourceKeyEnabled(RasterCanvas* canvas, int32_t on)
{
    return setOption(canvas, kRasterSourceKey, on);
}
int32_t rasterGetProtectEnabled(const RasterCanvas* canvas)
{
    return getOption(canvas, kRasterProtect);
}
int32_t rasterSetProtectEnabled(RasterCanvas* canvas, int32_t on)
{
    return setOption(canvas, kRasterProtect, on);
}
int32_t rasterGetUserWord1(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::userWord1);
}
int32_t rasterSetUserWord1(RasterCanvas* canvas, int32_t value)
{
    return setField(canvas, &RasterCanvas::userWord1, value);
}
int32_t rasterGetUserWord2(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::userWord2);
}
int32_t rasterSetUserWord2(RasterCanvas* canvas, int32_t value)
{
    return setField(canvas, &RasterCanvas::userWord2, value);
}
ImageBlock* rasterGetBrush(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::brush);
}
// The canvas keeps only the pointer, so the block must outlive its use here.
ImageBlock* rasterSetBrush(RasterCanvas* canvas, ImageBlock* brush)
{
    return setField(canvas, &RasterCanvas::brush, brush);
}
ImageBlock* rasterGetFillTile(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::fillTile);
}
ImageBlock* rasterSetFillTile(RasterCanvas* canvas, ImageBlock* tile)
{
    return setField(canvas, &RasterCanvas::fillTile, tile);
}
ImageBlock* rasterGetLineMask(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::lineMask);
}
ImageBlock* rasterSetLineMask(RasterCanvas* canvas, ImageBlock* mask)
{
    return setField(canvas, &RasterCanvas::lineMask, mask);
}
// Value and table are set together. The table is not copied and must stay alive while the canvas
// refers to it.
int32_t rasterSetSourceKeyTable(RasterCanvas* canvas, int32_t value, const uint8_t* table)
{
    if (rasterIsValid(canvas)) {
        canvas->sourceKeyValue = value;
        canvas->sourceKeyTable = table;
    }
    return 0;
}
const uint8_t* rasterGetSourceKeyTable(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::sourceKeyTable);
}
int32_t rasterSetProtectTable(RasterCanvas* canvas, int32_t value, const uint8_t* table)
{
    if (rasterIsValid(canvas)) {
        canvas->protectValue = value;
        canvas->protectTable = table;
    }
    return 0;
}
const uint8_t* rasterGetProtectTable(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::protectTable);
}
// Only the old callback is returned. A caller that wants to restore it later must first fetch its
// user data with rasterGetChangeCallback.
RasterCallback rasterSetChangeCallback(RasterCanvas* canvas, RasterCallback callback, intptr_t userData)
{
    if (!rasterIsValid(canvas))
        return nullptr;
    RasterCallback old = canvas->callback;
    canvas->callback = callback;
    canvas->userData = userData;
    return old;
}
RasterCallback rasterGetChangeCallback(const RasterCanvas* canvas, intptr_t* userData)
{
    if (!rasterIsValid(canvas)) {
        if (userData)
            *userData = 0;
        return nullptr;
    }
    if (userData)
        *userData = canvas->userData;
    return canvas->callback;
}
int32_t rasterGetUndoLimit(const RasterCanvas* canvas)
{
    return getField(canvas, &RasterCanvas::undoLimit);
}
// Stores the number only; snapshots already taken are not touched by this call.
int32_t rasterSetUndoLimit(RasterCanvas* canvas, int32_t limit)
{
    return setField(canvas, &RasterCanvas::undoLimit, limit);
}

// Returns the previous clip so that it can be put back later. The zeros returned for an invalid
// canvas also describe a one-pixel clip, because edges are inclusive, so they don't prove failure.
RasterRect rasterSetClip(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!rasterIsValid(canvas))
        return RasterRect{0, 0, 0, 0};
    RasterRect old = rasterClipOf(canvas);
    storeClip(canvas, ordered(x0, y0, x1, y1));
    return old;
}

RasterRect rasterGetClip(const RasterCanvas* canvas)
{
    return rasterIsValid(canvas) ? rasterClipOf(canvas) : RasterRect{0, 0, 0, 0};
}

RasterRect rasterSetLastBox(RasterCanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!rasterIsValid(canvas))
        return RasterRect{0, 0, 0, 0};
    RasterRect old = rasterGetLastBox(canvas);
    RasterRect r = ordered(x0, y0, x1, y1);
    rasterStoreLastBox(canvas, r.left, r.top, r.right, r.bottom);
    return old;
}

RasterRect rasterGetLastBox(const RasterCanvas* canvas)
{
    if (!rasterIsValid(canvas))
        return RasterRect{0, 0, 0, 0};
    return RasterRect{canvas->lastLeft, canvas->lastTop, canvas->lastRight, canvas->lastBottom};
}

void rasterPutPixel(RasterCanvas* canvas, int32_t x, int32_t y, int32_t value)
{
    if (!rasterIs8(canvas) || !rasterInClip(canvas, x, y))
        return;
    // Widened to size_t before multiplying. With a row length of 8, pixel 3,2 is byte 19.
    canvas->pixels[size_t(y) * canvas->rowLength + size_t(x)] = uint8_t(value);
}

// At 8 bits the result is the previous pixel. At 24 bits it is bits 16 to 23 of the value just
// written, 0x12 for 0x123456. A 0 can also mean that nothing was drawn.
int32_t rasterSetPixel(RasterCanvas* canvas, int32_t x, int32_t y, int32_t value)
{
    if (!rasterIsDrawable(canvas) || !rasterInClip(canvas, x, y))
        return 0;
    uint8_t* p = rasterAt(canvas, x, y);
    if (canvas->bitsPerPixel == 24) {
        run24Put(p, value);
        return (value >> 16) & 0xFF;
    }
    int32_t old = *p;
    *p = uint8_t(value);
    return old;
}

int32_t rasterGetPixel(const RasterCanvas* canvas, int32_t x, int32_t y)
{
    // Reading ignores the clip and is bounded by the canvas size instead, so pixels outside the
    // clip, including 8-bit padding columns counted in the width, can be read.
    if (!rasterIsValid(canvas) || !canvas->pixels || x < 0 || y < 0 || x >= canvas->width ||
        y >= canvas->height)
        return 0;
    const uint8_t* p = canvas->pixels + size_t(y) * canvas->rowLength;
    if (canvas->bitsPerPixel == 24)
        return run24Get(p + size_t(x) * 3);
    return p[x];
}

// Ignores the clip, and neither updates the last box nor calls the change callback.
void rasterClear(RasterCanvas* canvas, int32_t value)
{
    if (!rasterIsValid(canvas) || !canvas->pixels)
        return;
    if (canvas->bitsPerPixel == 24) {
        // Goes row by row because a padded row may be longer than its pixels: 5 pixels fill 15 of
        // 16 bytes.
        for (uint32_t y = 0; y < canvas->height; ++y)
            run24Fill(canvas->pixels + size_t(y) * canvas->rowLength, canvas->width, value);
        return;
    }
    memset(canvas->pixels, uint8_t(value), size_t(canvas->rowLength) * canvas->height);
}

int32_t rasterResize(RasterCanvas* canvas, uint16_t width, uint16_t height, int32_t mode)
{
    // The same size is refused too, and it is compared with the stored width. A padded 8-bit
    // canvas made 5 wide is stored as 8, so a resize to 8 at the same height returns -1 while one
    // to 5 goes ahead.
    if (!rasterIsValid(canvas) || width == 0 || height == 0 ||
        (width == canvas->width && height == canvas->height))
        return -1;
    uint32_t rowLength = rowBytes(canvas, width);
    if (!sizeAllowed(rowLength, height))
        return -1;
    size_t bytes = size_t(rowLength) * height;
    bool borrowed = (canvas->flags & kRasterBorrowed) != 0;
    // The low four bits choose the method; kRasterResizeBottom is tested separately in the full
    // mode. Each failing path returns before any field changes, so the canvas stays usable at its
    // old size.
    switch (mode & 15) {
    case kRasterResizeClear: {
        // A borrowed block is never reallocated: the canvas takes a block of its own.
        uint8_t* block = static_cast<uint8_t*>(borrowed ? malloc(bytes) : realloc(canvas->pixels, bytes));
        // When realloc fails the old block is still allocated and still belongs to the canvas.
        if (!block)
            return -1;
        // The whole block is overwritten, since realloc keeps old bytes laid out for the old row
        // length. Each byte gets the low 8 bits of backColor.
        memset(block, uint8_t(canvas->backColor), bytes);
        canvas->pixels = block;
        canvas->blockBytes = bytes;
        // The block now belongs to the canvas, so rasterFree must free it. A borrowed predecessor
        // stays with its owner.
        canvas->flags &= uint16_t(~kRasterBorrowed);
        break;
    }
    case kRasterResizeKeep: {
        // A second block is needed because a new row length moves the start of each row, and the
        // old rows must stay readable during the copy.
        uint8_t* block = static_cast<uint8_t*>(malloc(bytes));
        if (!block)
            return -1;
        // Fills what the copy below leaves uncovered, such as added rows or columns.
        memset(block, uint8_t(canvas->backColor), bytes);
        if (canvas->pixels) {
            int32_t rows = std::min<int32_t>(height, canvas->height);
            int32_t columns = std::min<int32_t>(width, canvas->width);
            int32_t toRow = 0, fromRow = 0;
            // Keeps the last rows aligned instead of the first. Growing from 10 to 14 rows puts
            // old row 0 at row 4; shrinking from 14 to 10 drops the first 4 rows.
            if (mode & kRasterResizeBottom) {
                if (height > canvas->height)
                    toRow = height - canvas->height;
                else
                    fromRow = canvas->height - height;
            }
            int32_t pixelBytes = canvas->bitsPerPixel / 8;
            rasterMoveRectCore(block, rowLength, 0, toRow, canvas->pixels, canvas->rowLength, 0, fromRow,
                               columns, rows, kRasterMoveCopy, false, pixelBytes);
            // Freed only after the copy has read it, and only if the canvas owns it.
            if (!borrowed)
                free(canvas->pixels);
        }
        canvas->pixels = block;
        canvas->blockBytes = bytes;
        canvas->flags &= uint16_t(~kRasterBorrowed);
        break;
    }
    // Moves and fills nothing: the same bytes are read with the new row length. The capacity is
    // left as it was, so an 8-bit canvas of 100 by 50 can go to 40 by 50 and back.
    case kRasterResizeFields:
        if (bytes > canvas->blockBytes)
            return -1;
        break;
    default:
        return -1;
    }
    // The clip never grows, and it stays inside the width as given.
    RasterRect clip = rasterClipOf(canvas);
    // Needed for padded 8-bit canvases: at width 5 the stored width is 8, and cutting to the block
    // alone would let the clip reach column 7 instead of 4.
    clip.right = std::min(clip.right, int32_t(width) - 1);
    canvas->width =
        (canvas->bitsPerPixel == 8 && (canvas->flags & kRasterPaddedRows)) ? uint16_t(rowLength) : width;
    canvas->rowLength = rowLength;
    canvas->height = height;
    // Must follow the new width and height, since it cuts the clip to those fields; this is also
    // where the bottom edge is reduced.
    storeClip(canvas, clip);
    return 0;
}

// The old block is returned, not freed, even if the canvas owned it. The borrowed flag is
// overwritten, so a caller unsure who owns the old block must read rasterGetFlags beforehand. The
// new block stays the caller's and must hold the full row length times height.
uint8_t* rasterAttachPixels(RasterCanvas* canvas, uint16_t width, uint16_t height, uint8_t* pixels)
{
    if (!rasterIsValid(canvas))
        return nullptr;
    uint8_t* old = canvas->pixels;
    canvas->pixels = pixels;
    canvas->flags |= kRasterBorrowed;
    canvas->width = width;
    // Depends on the depth and padding flag the canvas already has. The width is stored as given,
    // not rounded up as in rasterCreate.
    canvas->rowLength = rowBytes(canvas, width);
    canvas->height = height;
    canvas->blockBytes = size_t(canvas->rowLength) * height;
    // The old clip is only cut down. After attaching a larger block, call rasterSetClip to reach
    // the added area.
    storeClip(canvas, rasterClipOf(canvas));
    return old;
}

ImageBlock* imageBlockNew(uint16_t width, uint16_t height, uint16_t bitsPerPixel)
{
    // Pixels are counted as one run of bits and rounded up once at the end, without row padding: 3
    // by 3 at 1 bit is 9 bits, so 2 bytes.
    size_t bytes = (size_t(width) * height * bitsPerPixel + 7) / 8;
    // Header and pixel data share one allocation, which is why a single free releases both. The
    // pixel bytes are left uninitialised.
    ImageBlock* b = static_cast<ImageBlock*>(malloc(sizeof(ImageBlock) + bytes));
    if (!b)
        return nullptr;
    b->kind = 0;
    b->width = width;
    b->height = height;
    b->bitsPerPixel = bitsPerPixel;
    b->x = 0;
    b->y = 0;
    b->value = 0;
    return b;
}

// A null block is accepted, as free ignores it. Clear any canvas field that still points to the
// block.
int32_t imageBlockFree(ImageBlock* block)
{
    free(block);
    return 0;
}
