/*
 * Makes, frees and draws LoadedImage records, whose pixels are either plain rows behind the data
 * pointer or a packed DIB in a global memory block. Drawing and fitting share one path: the image
 * size is found first, turned with the box size into a placement relative to the box, and then
 * applied at the box's corner. The flags of a record decide how its data is read and how it is
 * released, so they must match the way the record was made.
 */
#include "artwork/win32/loadedimageops.h"

#include "imaging/win32/bmpwin.h"
#include "imaging/win32/dibsection.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr int64_t kPaletteRoom = 768;
// Held in 64 bits because 2^31 itself does not fit an int32_t.
constexpr int64_t kLargestBlock = int64_t{1} << 31;

// Where an image of w x h lands in a box of W x H: scaled down to fit, keeping its proportions,
// and centred; at its own size and centred when it fits.
struct Placement {
    // Relative to the corner of the box; the callers add left and top.
    int32_t x, y, width, height;
    // False means that width and height are the image's own, so a plain blit is enough.
    bool scaled;
};

// The proportions are compared by cross multiplication in 64 bits, so no rounded ratio decides
// which side limits the size. An image with a side of zero or less is not scaled, which also keeps
// the divisions below from dividing by zero.
Placement placeIn(int32_t boxWidth, int32_t boxHeight, int32_t w, int32_t h)
{
    const int64_t W = boxWidth, H = boxHeight;
    if ((w > W || h > H) && w > 0 && h > 0) {
        // Wider than the box in proportion: 400 x 100 in 200 x 200 compares 20000 < 80000, takes
        // the full width, is drawn 100 * 200 / 400 = 50 high and starts at y = (200 - 50) / 2 =
        // 75.
        if (int64_t{h} * W < int64_t{w} * H) {
            const int32_t drawn = static_cast<int32_t>(int64_t{h} * W / w);
            return {0, static_cast<int32_t>((H - drawn) / 2), boxWidth, drawn, true};
        }
        // Taller in proportion, or of the same proportions, where the result is the whole box: 100
        // x 400 in 200 x 200 is drawn 50 wide from x = 75.
        const int32_t drawn = static_cast<int32_t>(int64_t{w} * H / h);
        return {static_cast<int32_t>((W - drawn) / 2), 0, drawn, boxHeight, true};
    }
    return {static_cast<int32_t>((W - w) / 2), static_cast<int32_t>((H - h) / 2), w, h, false};
}

// The size of the image: a global block's from the DIB header in it, else the record's.
void imageSize(const LoadedImage* image, int32_t* w, int32_t* h)
{
    *w = image->width;
    *h = image->height;
    // The record's own fields, already stored above, remain the answer when there is no block, or
    // when it cannot be locked or is too short.
    if ((image->flags & kLoadedGlobalBlock) == 0 || !image->data)
        return;
    HGLOBAL block = static_cast<HGLOBAL>(image->data);
    const uint8_t* dib = static_cast<const uint8_t*>(GlobalLock(block));
    if (!dib)
        return;
    // Twelve bytes cover the two 32-bit fields read at offsets 4 and 8.
    if (GlobalSize(block) >= 12) {
        int32_t width, height;
        std::memcpy(&width, dib + 4, 4);
        // A DIB with its top row first has a negative height, so the sign is dropped; INT32_MIN
        // has no positive counterpart and becomes INT32_MAX.
        std::memcpy(&height, dib + 8, 4);
        *w = width;
        *h = height < 0 ? (height == INT32_MIN ? INT32_MAX : -height) : height;
    }
    GlobalUnlock(block);
}

void drawImage(HWND window, HDC dc, const LoadedImage* image, int32_t left, int32_t top, const Placement& at)
{
    const int32_t x = left + at.x, y = top + at.y;
    if ((image->flags & kLoadedGlobalBlock) != 0) {
        HGLOBAL block = static_cast<HGLOBAL>(image->data);
        const void* dib = block ? GlobalLock(block) : nullptr;
        if (!dib)
            return; // a block that cannot be locked is not drawn
        int32_t w, h;
        // This locks the block a second time. Global locks are counted, so its unlock leaves the
        // pointer held here valid.
        imageSize(image, &w, &h);
        const RECT destination{x, y, x + at.width, y + at.height};
        const RECT source{0, 0, w, h};
        dibDrawPackedDib(dc, &destination, dib, GlobalSize(block), &source);
        GlobalUnlock(block);
        return;
    }
    const uint8_t* rows = static_cast<const uint8_t*>(image->data);
    if (!rows)
        return;
    const int32_t w = image->width, h = image->height;
    if (at.scaled)
        dibBlitScaled(window, dc, x, y, at.width, at.height, rows, w, h, 0, 0, w, h, image->bitsPerPixel,
                      image->palette);
    else
        dibBlit(window, dc, x, y, rows, w, h, 0, 0, w, h, image->bitsPerPixel, image->palette);
}

} // namespace

LoadedImage* loadedImageNew(int32_t width, int32_t height, int32_t bitsPerPixel)
{
    if (width < 1 || width > kLoadedImageMaxSide || height < 1 || height > kLoadedImageMaxSide ||
        bitsPerPixel < 1 || bitsPerPixel > 32)
        return nullptr;
    const int64_t room = bitsPerPixel < 9 ? kPaletteRoom : 0;
    // Widened before multiplying: 32767 x 32767 at 24 bits comes to 3221028867 bytes, which would
    // overflow 32 bits but is refused cleanly by the limit below.
    const int64_t pixels = int64_t{width} * height * bitsPerPixel / 8;
    const int64_t bytes = static_cast<int64_t>(sizeof(LoadedImage)) + room + pixels;
    if (bytes > kLargestBlock)
        return nullptr;
    uint8_t* block = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(bytes)));
    if (!block)
        return nullptr;
    LoadedImage* image = reinterpret_cast<LoadedImage*>(block);
    // Without ownership flags loadedImageFree releases only the record, which is right here
    // because palette and pixels lie in the same block.
    image->flags = 0;
    image->width = static_cast<int16_t>(width);
    image->height = static_cast<int16_t>(height);
    image->bitsPerPixel = static_cast<uint16_t>(bitsPerPixel);
    // Depths below 8 also have the room in front of their pixels, but no pointer to it.
    image->palette = bitsPerPixel == 8 ? block + sizeof(LoadedImage) : nullptr;
    image->data = block + sizeof(LoadedImage) + room;
    return image;
}

int32_t loadedImageFree(LoadedImage* image)
{
    if (!image)
        return 0;
    // This flag is tested first, so a record carrying both flags is released as separate heap
    // blocks.
    if ((image->flags & kLoadedOwnsBlocks) != 0) {
        std::free(image->data);
        std::free(image->palette);
    } else if ((image->flags & kLoadedGlobalBlock) != 0 && image->data) {
        // Here data is the memory handle itself, not a locked pointer.
        GlobalFree(static_cast<HGLOBAL>(image->data));
    }
    std::free(image);
    return 0;
}

int32_t loadedImageFitRect(const LoadedImage* image, RECT* box)
{
    if (!image || !box)
        return 0;
    int32_t w, h;
    imageSize(image, &w, &h);
    // The placement is complete before the box is overwritten. A 20 x 10 image in (0, 0, 200, 200)
    // gives (90, 95, 110, 105).
    const Placement at = placeIn(box->right - box->left, box->bottom - box->top, w, h);
    *box = RECT{box->left + at.x, box->top + at.y, box->left + at.x + at.width, box->top + at.y + at.height};
    return 0;
}

int32_t loadedImageDraw(HWND window, HDC dc, const LoadedImage* image, int32_t left, int32_t top,
                        int32_t right, int32_t bottom, int32_t fill)
{
    HGDIOBJ oldPen = nullptr, oldBrush = nullptr;
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    if (fill) {
        // The previous pen and brush are kept so that they can go back before the brush is
        // deleted.
        oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        oldBrush = SelectObject(dc, brush);
    }
    if (image) {
        int32_t w, h;
        imageSize(image, &w, &h);
        const Placement at = placeIn(right - left, bottom - top, w, h);
        drawImage(window, dc, image, left, top, at);
        if (fill) {
            // A null pen leaves the right and bottom edge of a rectangle unpainted, so each band
            // reaches one further.
            if (at.x > 0) {
                // An image at its own size can have margins on both axes; the two pairs of bands
                // then overlap in the corners, which does no harm with one solid colour.
                Rectangle(dc, left, top, left + at.x + 1, bottom + 1);
                Rectangle(dc, left + at.x + at.width, top, right + 1, bottom + 1);
            }
            if (at.y > 0) {
                Rectangle(dc, left, top, right + 1, top + at.y + 1);
                Rectangle(dc, left, top + at.y + at.height, right + 1, bottom + 1);
            }
        }
    } else if (fill) {
        Rectangle(dc, left, top, right + 1, bottom + 1);
    } else {
        HGDIOBJ previous = SelectObject(dc, brush);
        // PatBlt uses no pen and takes a width and height, so the box needs no extra pixel here.
        PatBlt(dc, left, top, right - left, bottom - top, PATCOPY);
        SelectObject(dc, previous);
    }
    if (fill) {
        // GDI does not delete a brush that is still selected into a device context, so this must
        // come before DeleteObject.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    }
    DeleteObject(brush);
    return 0;
}

int32_t loadedImageDrawInWindow(HWND window, HDC dc, const LoadedImage* image, int32_t fill)
{
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    return loadedImageDraw(window, dc, image, client.left, client.top, client.right, client.bottom, fill);
}
