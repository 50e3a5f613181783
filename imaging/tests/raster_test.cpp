/*
 * Checks the basics of the raster canvas on 8-bit pixels: the multiply-and-divide helper, creation
 * and ownership, clips, options, single pixels, clearing, resizing, swapping the pixel block, and
 * freeing. Most tests draw through a canvas laid over a block framed by guard bytes and then
 * compare pixels and guards; those about ownership let the canvas allocate its own block by
 * passing null. Many cases sit in small tables whose loop prints the failing input. Clips are
 * inclusive, so a 10 x 4 canvas has the clip {0, 0, 9, 3}. No test depends on another.
 */
#include "imaging/raster.h"
#include "imaging/rastersnap.h"
#include "raster_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

using rastertest::GuardedCanvas;

bool sameRect(RasterRect r, int l, int t, int ri, int b)
{
    return r.left == l && r.top == t && r.right == ri && r.bottom == b;
}

TEST(RasterMulDiv, SixtyFourBitProductTruncatedTowardZero)
{
    struct Case {
        // The quotient drops its fraction: -7 / 2 gives -3, not -4. The product may leave the
        // 32-bit range as long as the result fits: 46341 * 46341 = 2147488281 is already above
        // 2147483647, and dividing by 46341 brings it back.
        int32_t a, b, c, want;
    } cases[] = {
        {-7, 1, 2, -3},
        {7, 1, 2, 3},
        {7, -1, -2, 3},
        {100000, 100000, 1000, 10000000},
        {0, 5, 3, 0},
        {-100000, 30000, 7, -428571428},
        {46341, 46341, 46341, 46341},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, rasterMulDiv(c.a, c.b, c.c)) << c.a << " " << c.b << " " << c.c;
}

TEST(RasterMulDiv, ZeroDivisorGivesZero)
{
    EXPECT_EQ(0, rasterMulDiv(5, 7, 0));
}

TEST(RasterCanvas, NewCanvasFieldsAndOwnership)
{
    // A null block makes the canvas allocate its own, which leaves the borrowed flag clear and
    // lets rasterFree release it.
    RasterCanvas* c = rasterNew(0, 0, 10, 4, nullptr);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(10, rasterGetWidth(c));
    EXPECT_EQ(4, rasterGetHeight(c));
    // Rows of an 8-bit canvas are not padded: ten pixels take ten bytes, although 10 is not a
    // multiple of 4.
    EXPECT_EQ(10u, c->rowLength);
    EXPECT_EQ(8, c->bitsPerPixel);
    EXPECT_TRUE(sameRect(rasterGetClip(c), 0, 0, 9, 3));
    EXPECT_EQ(0, rasterGetColor(c));
    EXPECT_EQ(0, rasterGetDrawMode(c));
    EXPECT_EQ(0, rasterGetFlags(c) & kRasterBorrowed);
    EXPECT_EQ(0, rasterFree(c));

    // A borrowed block stays with the caller (ASan would report a double free otherwise).
    uint8_t* block = static_cast<uint8_t*>(malloc(40));
    c = rasterNew(0, 0, 10, 4, block);
    EXPECT_EQ(kRasterBorrowed, rasterGetFlags(c) & kRasterBorrowed);
    EXPECT_EQ(block, rasterGetPixels(c));
    rasterFree(c);
    // Writing the full 10 x 4 bytes after the canvas is gone shows that the block is still
    // allocated.
    memset(block, 1, 40);
    free(block);
}

TEST(RasterCanvas, OriginClipIsCutToTheBlock)
{
    struct Case {
        int ox, oy, l, t, r, b;
    } cases[] = {
        {0, 0, 0, 0, 9, 3},
        {2, 1, 0, 0, 7, 2},   // (-2, -1, 7, 2) cut at the left and top
        {-3, -1, 3, 1, 9, 3}, // (3, 1, 12, 4) cut at the right and bottom
    };
    for (const Case& k : cases) {
        GuardedCanvas g(10, 4);
        // This second canvas shares the fixture's block. Both only borrow it, so each can be freed
        // without releasing the pixels.
        RasterCanvas* c = rasterNew(k.ox, k.oy, 10, 4, g.pixels());
        EXPECT_TRUE(sameRect(rasterGetClip(c), k.l, k.t, k.r, k.b)) << k.ox << "," << k.oy;
        rasterSetColor(c, 7);
        rasterFree(c);
    }
}

TEST(RasterCanvas, InvalidCanvasIsIgnored)
{
    RasterCanvas fake{};
    // A null self field marks the struct as no canvas. Setters must then leave its fields alone
    // and getters answer 0 or a zero rectangle.
    fake.self = nullptr;
    fake.color = 3;
    EXPECT_EQ(0, rasterSetColor(nullptr, 5));
    EXPECT_EQ(0, rasterSetColor(&fake, 5));
    EXPECT_EQ(3, fake.color);
    EXPECT_EQ(0, rasterGetColor(&fake));
    EXPECT_TRUE(sameRect(rasterSetClip(&fake, 1, 1, 2, 2), 0, 0, 0, 0));
    EXPECT_EQ(0, rasterGetPixel(&fake, 0, 0));
    // The struct lives on the stack, so freeing it has to stop at the validity check before it
    // releases anything.
    EXPECT_EQ(0, rasterFree(&fake));
}

TEST(RasterCanvas, OptionSettersReturnThePreviousBit)
{
    GuardedCanvas g(4, 4);
    RasterCanvas* c = g.canvas;
    // Each nonzero argument means on, and the answer is the old state as 0 or 1, not the flag's
    // bit value. The three options share one field, so switching one must leave the other two as
    // they are.
    EXPECT_EQ(0, rasterSetTransparentBlit(c, 5));
    EXPECT_EQ(kRasterTransparent, c->options);
    EXPECT_EQ(1, rasterSetTransparentBlit(c, 5));
    EXPECT_EQ(0, rasterSetProtectEnabled(c, 1));
    EXPECT_EQ(0, rasterSetSourceKeyEnabled(c, 1));
    EXPECT_EQ(1, rasterSetTransparentBlit(c, 0));
    EXPECT_EQ(kRasterProtect | kRasterSourceKey, c->options);
    EXPECT_EQ(1, rasterGetProtectEnabled(c));
    EXPECT_EQ(0, rasterGetTransparentBlit(c));
}

TEST(RasterCanvas, SetClipOrdersCornersAndKeepsItInsideTheBlock)
{
    GuardedCanvas g(10, 4);
    RasterCanvas* c = g.canvas;
    // The corners arrive swapped on both axes and are sorted; the return value is the clip that
    // was in force before.
    EXPECT_TRUE(sameRect(rasterSetClip(c, 9, 3, 2, 1), 0, 0, 9, 3));
    EXPECT_TRUE(sameRect(rasterGetClip(c), 2, 1, 9, 3));
    rasterSetClip(c, -5, -5, 50, 50);
    EXPECT_TRUE(sameRect(rasterGetClip(c), 0, 0, 9, 3));
    // Wholly outside: an empty clip, and nothing is drawn through it.
    rasterSetClip(c, 20, 20, 30, 30);
    // One inverted axis is enough to make a clip empty, so the test does not insist on particular
    // numbers.
    RasterRect r = rasterGetClip(c);
    EXPECT_TRUE(r.right < r.left || r.bottom < r.top);
    // This point lies inside the rectangle that was asked for but outside the block; its offset
    // would be 25 * 10 + 25 = 275 in a block of 40 bytes.
    rasterPutPixel(c, 25, 25, 9);
    rasterClear(c, 0);
    EXPECT_TRUE(g.guardsIntact());
    // The last box sorts its corners like the clip and hands back the previous box, still zero on
    // a new canvas.
    EXPECT_TRUE(sameRect(rasterSetLastBox(c, 5, 6, 1, 2), 0, 0, 0, 0));
    EXPECT_TRUE(sameRect(rasterGetLastBox(c), 1, 2, 5, 6));
}

TEST(RasterCanvas, PutPixelOnTheClipEdgesOnly)
{
    GuardedCanvas g(10, 4);
    RasterCanvas* c = g.canvas;
    rasterSetClip(c, 1, 1, 8, 2);
    // Exclusive-or on a zeroed block shows how often a pixel is written: once gives 7, twice would
    // give 0 again.
    rasterSetDrawMode(c, kRasterXor);
    struct Case {
        int x, y;
        bool written;
    } cases[] = {{8, 2, true}, {1, 1, true}, {9, 2, false}, {8, 3, false}, {0, 1, false}, {-1, -1, false}};
    for (const Case& k : cases) {
        // Only the low byte of the colour counts on an 8-bit canvas, so 0x107 is written as 7.
        rasterPutPixel(c, k.x, k.y, 0x107);
        if (k.written) {
            EXPECT_EQ(7, g.at(k.x, k.y)) << k.x << "," << k.y;
        }
    }
    int set = 0;
    for (uint8_t v : g.snapshot())
        set += v != 0;
    // Counting over the whole block also catches a rejected point that was written to some other
    // place.
    EXPECT_EQ(2, set);
    EXPECT_TRUE(g.guardsIntact());
}

TEST(RasterCanvas, GetPixelAnswersZeroOutsideTheBlock)
{
    GuardedCanvas g(5, 3, 4);
    struct Case {
        // (4, 2) is the last pixel. (5, 0) has offset 5, which is inside the 15-byte block and
        // would read the 4 at (0, 1), so each coordinate must be checked against its own limit.
        int x, y, want;
    } cases[] = {{0, 0, 4}, {4, 2, 4}, {5, 0, 0}, {0, 3, 0}, {-1, 0, 0}, {100000, 2, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(k.want, rasterGetPixel(g.canvas, k.x, k.y)) << k.x << "," << k.y;
}

TEST(RasterCanvas, ClearFillsTheWholeBlock)
{
    GuardedCanvas g(7, 3);
    rasterClear(g.canvas, 0x1FE);
    for (uint8_t v : g.snapshot())
        EXPECT_EQ(0xFE, v);
    EXPECT_TRUE(g.guardsIntact());
    rasterClear(nullptr, 1);
}

TEST(RasterCanvas, ResizeKeepAnchoredAtTheBottom)
{
    RasterCanvas* c = rasterNew(0, 0, 10, 4, nullptr);
    // Each pixel encodes its place, with the row in the tens and the column in the units: 35 is
    // row 3, column 5.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            c->pixels[y * 10 + x] = uint8_t(10 * y + x);
    rasterSetBackColor(c, 99);
    // Going from 10 x 4 to 6 x 8 moves the old rows 0-3 down to rows 4-7, drops columns 6-9 and
    // fills the four new rows on top with the background colour 99.
    ASSERT_EQ(0, rasterResize(c, 6, 8, kRasterResizeKeep | kRasterResizeBottom));
    EXPECT_EQ(6u, c->rowLength);
    // A resize lowers the clip but does not widen it: the right side drops from 9 to 5, while the
    // bottom stays at 3 although the canvas now has eight rows.
    EXPECT_TRUE(sameRect(rasterGetClip(c), 0, 0, 5, 3));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(y < 4 ? 99 : 10 * (y - 4) + x, rasterGetPixel(c, x, y)) << x << "," << y;
    // Shrinking with the bottom anchor keeps the bottom rows.
    ASSERT_EQ(0, rasterResize(c, 6, 2, kRasterResizeKeep | kRasterResizeBottom));
    // The old rows 2 and 3 are the two that remain, so the corners read 20 and 35.
    EXPECT_EQ(20, rasterGetPixel(c, 0, 0));
    EXPECT_EQ(35, rasterGetPixel(c, 5, 1));
    rasterFree(c);
}

TEST(RasterCanvas, ResizeRefusals)
{
    RasterCanvas* c = rasterNew(0, 0, 10, 4, nullptr);
    struct Case {
        // A zero width or height is refused. Changing only the fields to 11 x 4 would need 44
        // bytes where the block has 40.
        int w, h, mode;
    } cases[] = {{10, 4, 0}, {0, 4, 0}, {10, 0, 1}, {5, 5, 3}, {5, 5, 15}, {11, 4, kRasterResizeFields}};
    for (const Case& k : cases) {
        EXPECT_EQ(-1, rasterResize(c, uint16_t(k.w), uint16_t(k.h), k.mode))
            << k.w << "x" << k.h << " " << k.mode;
        // A refused call must leave the size as it was, which the following cases rely on.
        EXPECT_EQ(10, c->width);
        EXPECT_EQ(4, c->height);
    }
    // Mode 2 within the block's bytes changes only the fields.
    uint8_t* block = c->pixels;
    EXPECT_EQ(0, rasterResize(c, 5, 8, kRasterResizeFields));
    EXPECT_EQ(block, c->pixels);
    // 5 x 8 needs exactly the 40 bytes present. The right side of the clip is lowered to 4 and the
    // bottom remains 3.
    EXPECT_TRUE(sameRect(rasterGetClip(c), 0, 0, 4, 3));
    rasterFree(c);
}

TEST(RasterCanvas, ResizeOfABorrowedBlockTakesAnOwnedOne)
{
    for (int mode : {kRasterResizeClear, kRasterResizeKeep}) {
        GuardedCanvas g(4, 3, 6);
        RasterCanvas* c = g.canvas;
        rasterSetBackColor(c, 2);
        ASSERT_EQ(0, rasterResize(c, 8, 6, mode));
        EXPECT_NE(g.pixels(), c->pixels);
        EXPECT_EQ(0, c->flags & kRasterBorrowed);
        // (3, 2) is the last pixel of the old 4 x 3 picture: keeping preserves its 6, clearing
        // replaces it with the background 2. (7, 5) is new area and gets the background either
        // way.
        EXPECT_EQ(mode == kRasterResizeKeep ? 6 : 2, rasterGetPixel(c, 3, 2));
        EXPECT_EQ(2, rasterGetPixel(c, 7, 5));
        // The caller's block is untouched and still the caller's.
        for (uint8_t v : g.snapshot())
            EXPECT_EQ(6, v);
        EXPECT_TRUE(g.guardsIntact());
    } // the owned block is freed by rasterFree in the fixture (ASan checks the leak)
}

TEST(RasterCanvas, AttachPixelsLowersTheClip)
{
    GuardedCanvas small(3, 2);
    RasterCanvas* c = rasterNew(0, 0, 10, 4, nullptr);
    // The old block is returned and its ownership passes to the caller, while the new one is only
    // borrowed. The 10 x 4 clip must shrink at once, or drawing would run past the six bytes now
    // attached.
    uint8_t* old = rasterAttachPixels(c, 3, 2, small.pixels());
    EXPECT_EQ(kRasterBorrowed, c->flags & kRasterBorrowed);
    EXPECT_TRUE(sameRect(rasterGetClip(c), 0, 0, 2, 1));
    // Later clips are cut to the attached size too, so neither this request nor the pixel at (5,
    // 5) reaches beyond the small block.
    rasterSetClip(c, 0, 0, 100, 100);
    rasterClear(c, 9);
    rasterPutPixel(c, 5, 5, 1);
    EXPECT_TRUE(small.guardsIntact());
    rasterFree(c);
    free(old); // the canvas owned it; it is the caller's now
}

TEST(RasterCanvas, FreeSendsTheSnapshotsBeforeItGoes)
{
    struct Log {
        int discarded = 0;
        bool canvasAlive = true;
    } log;
    RasterCanvas* c = rasterNew(0, 0, 8, 8, nullptr);
    rasterClear(c, 0);
    // The lambda captures nothing, because the callback is a plain function pointer; the log
    // travels through the user value instead. It must outlive rasterFree, which is when the events
    // arrive.
    c->userData = reinterpret_cast<intptr_t>(&log);
    c->callback = [](RasterCanvas* canvas, int32_t event, int32_t, int32_t, intptr_t user) -> int32_t {
        Log* l = reinterpret_cast<Log*>(user);
        if (event == kRasterEventDiscarded) {
            ++l->discarded;
            // Once one event finds the canvas invalid, the flag stays false, so a later good event
            // cannot hide it.
            l->canvasAlive = l->canvasAlive && rasterIsValid(canvas);
        }
        return 0;
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(0, rasterPushSnapshot(c, 0, 0, 4, 4, uint32_t(i)));
    rasterFree(c);
    // Three pushes give three events, one for each snapshot rather than one for the whole history.
    EXPECT_EQ(3, log.discarded);
    EXPECT_TRUE(log.canvasAlive);
}

TEST(ImageBlock, SizesAndFree)
{
    ImageBlock* b = imageBlockNew(3, 2, 8);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, b->kind);
    EXPECT_EQ(3, b->width);
    EXPECT_EQ(2, b->height);
    EXPECT_EQ(0u, b->value);
    // Filling exactly 3 x 2 bytes lets a memory checker notice a block that was allocated too
    // small.
    memset(imageBlockPixels(b), 1, 6);
    EXPECT_EQ(0, imageBlockFree(b));
    EXPECT_EQ(0, imageBlockFree(nullptr));
    // One-bit pixels are rounded up to bytes once for the whole block, not row by row, which would
    // have taken 3 bytes.
    b = imageBlockNew(3, 3, 1); // (9 + 7) / 8 = 2 bytes
    memset(imageBlockPixels(b), 1, 2);
    imageBlockFree(b);
}

} // namespace
