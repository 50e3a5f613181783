// Loaded images drawn into a 24-bit DIB section under Wine and read back pixel by pixel.
#include "artwork/win32/loadedimageops.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

// Lies between the long and short sides of the images below, so the cases cover both shrinking and
// drawing at the image's own size.
constexpr int32_t kBox = 200;
constexpr uint8_t kGrey = 0x40; // every byte of the test images' pixels

// A memory DC with a top-down 24-bit DIB section of kBox x kBox pixels, cleared to black.
struct Surface {
    HDC dc = CreateCompatibleDC(nullptr);
    uint8_t* bits = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    // DIB rows are padded to a multiple of four bytes; 200 x 3 = 600 already is one.
    int32_t rowBytes = (kBox * 3 + 3) & ~3;
    Surface()
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kBox;
        // The negative height puts the top row first in memory, so at() can use y directly as the
        // row number.
        info.bmiHeader.biHeight = -kBox;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* p = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<uint8_t*>(p);
        // Black marks the pixels that no drawing has touched.
        std::memset(bits, 0, static_cast<size_t>(rowBytes) * kBox);
        old = SelectObject(dc, bitmap);
    }
    ~Surface()
    {
        // The bitmap has to leave the device context before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF at(int32_t x, int32_t y)
    {
        // GDI may batch its drawing; without the flush the memory could still hold the old pixels.
        GdiFlush();
        const uint8_t* p = bits + y * rowBytes + 3 * x;
        // A 24-bit DIB stores blue, green, red, while RGB takes red first.
        return RGB(p[2], p[1], p[0]);
    }
};

// With three equal channels the colour is the same in either byte order.
const COLORREF kImage = RGB(kGrey, kGrey, kGrey);

struct Image {
    LoadedImage* image;
    Image(int32_t w, int32_t h) : image(loadedImageNew(w, h, 24))
    {
        // 24 bits per pixel means three bytes, so this fills exactly the pixel room that
        // loadedImageNew reserved.
        std::memset(image->data, kGrey, static_cast<size_t>(w) * h * 3);
    }
    ~Image() { loadedImageFree(image); }
};

TEST(LoadedImageDraw, ImagesAreFittedAndCentredWithMarginsInTheWindowColour)
{
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // With equal colours the margins could not be told from the image.
    ASSERT_NE(window, kImage);
    struct Case {
        int32_t w, h;
        RECT placed; // right and bottom outside
    };
    // 400 x 100 is halved to 200 x 50, which leaves 150 rows, 75 of them above and 75 below; 100 x
    // 400 is the same sideways; 100 x 50 keeps its size and has margins on all four sides.
    const Case cases[] = {
        {400, 100, {0, 75, 200, 125}},
        {100, 400, {75, 0, 125, 200}},
        {100, 50, {50, 75, 150, 125}},
    };
    for (const Case& c : cases) {
        // A fresh black surface for each case, so nothing painted by the case before can satisfy
        // the checks.
        Surface s;
        Image img(c.w, c.h);
        loadedImageDraw(nullptr, s.dc, img.image, 0, 0, kBox, kBox, 1);
        const RECT r = c.placed;
        for (int32_t y = 0; y < kBox; y += 1)
            for (int32_t x = 0; x < kBox; x += 1) {
                const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                ASSERT_EQ(s.at(x, y), inside ? kImage : window)
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
        // The fitted rectangle must agree with the pixels just checked, since both come from the
        // same placement.
        RECT box{0, 0, kBox, kBox};
        loadedImageFitRect(img.image, &box);
        EXPECT_EQ(box.left, r.left);
        EXPECT_EQ(box.top, r.top);
        EXPECT_EQ(box.right, r.right);
        EXPECT_EQ(box.bottom, r.bottom);
    }
}

TEST(LoadedImageDraw, WithoutAnImageTheBoxTakesTheWindowColour)
{
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    for (int32_t fill : {0, 1}) {
        Surface s;
        // The box spans x 10 to 109 and y 20 to 119. The two fill values reach the window colour
        // through different GDI calls, Rectangle and PatBlt, and must cover the same pixels.
        loadedImageDraw(nullptr, s.dc, nullptr, 10, 20, 110, 120, fill);
        EXPECT_EQ(s.at(10, 20), window) << fill;
        EXPECT_EQ(s.at(109, 119), window) << fill;
        // Just outside the right edge: the extra pixel given to Rectangle must not be painted.
        EXPECT_EQ(s.at(110, 60), RGB(0, 0, 0)) << fill;
        EXPECT_EQ(s.at(9, 60), RGB(0, 0, 0)) << fill;
    }
}

TEST(LoadedImageNew, LaysOutOneBlockAndRefusesSizesItCannotHold)
{
    struct Case {
        int32_t w, h, bits;
        bool made;
        // Distance in bytes from the start of the record to its pixels.
        size_t dataOffset;
        bool palette;
    };
    // At 4 bits the palette room is there but the palette pointer is null; at 24 bits there is
    // neither.
    const Case cases[] = {
        {10, 10, 8, true, sizeof(LoadedImage) + 768, true},
        {10, 10, 4, true, sizeof(LoadedImage) + 768, false},
        {10, 10, 24, true, sizeof(LoadedImage), false},
        {0, 10, 8, false, 0, false},
        {10, -1, 8, false, 0, false},
        {32768, 1, 8, false, 0, false},
        {32767, 32767, 24, false, 0, false}, // above 2^31 bytes
    };
    for (const Case& c : cases) {
        LoadedImage* image = loadedImageNew(c.w, c.h, c.bits);
        ASSERT_EQ(image != nullptr, c.made) << c.w << "x" << c.h << "x" << c.bits;
        if (!image)
            continue;
        EXPECT_EQ(static_cast<uint8_t*>(image->data) - reinterpret_cast<uint8_t*>(image),
                  static_cast<ptrdiff_t>(c.dataOffset));
        EXPECT_EQ(image->palette != nullptr, c.palette);
        EXPECT_EQ(image->flags, 0);
        EXPECT_EQ(image->width, c.w);
        loadedImageFree(image);
    }
}

TEST(LoadedImageFree, FreesEachForm)
{
    EXPECT_EQ(loadedImageFree(nullptr), 0);
    // Separate heap blocks.
    LoadedImage* heap = static_cast<LoadedImage*>(std::calloc(1, sizeof(LoadedImage)));
    // Both blocks come from malloc because this flag makes loadedImageFree pass them to std::free.
    heap->flags = kLoadedOwnsBlocks;
    heap->data = std::malloc(16);
    heap->palette = static_cast<uint8_t*>(std::malloc(768));
    EXPECT_EQ(loadedImageFree(heap), 0);
    // A global block holding a packed DIB, drawn whole and then freed.
    LoadedImage* global = static_cast<LoadedImage*>(std::calloc(1, sizeof(LoadedImage)));
    // The record's width and height stay 0 from calloc, so a right placement below proves that the
    // size was read from the DIB header.
    global->flags = kLoadedGlobalBlock;
    const int32_t rowBytes = (20 * 3 + 3) & ~3;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + rowBytes * 10);
    ASSERT_NE(block, nullptr);
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    *header = BITMAPINFOHEADER{};
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = 20;
    header->biHeight = 10;
    header->biPlanes = 1;
    header->biBitCount = 24;
    // Every byte is the same, so it does not matter that a positive height stores the bottom row
    // first.
    std::memset(header + 1, kGrey, static_cast<size_t>(rowBytes) * 10);
    GlobalUnlock(block);
    // The record keeps the handle; the pointer from GlobalLock is no longer valid after the
    // unlock.
    global->data = block;
    RECT box{0, 0, kBox, kBox};
    loadedImageFitRect(global, &box);
    // (200 - 20) / 2 = 90 and (200 - 10) / 2 = 95.
    EXPECT_EQ(box.left, 90);
    EXPECT_EQ(box.top, 95);
    Surface s;
    loadedImageDraw(nullptr, s.dc, global, 0, 0, kBox, kBox, 1);
    // The image covers x 90 to 109 and y 95 to 104, so this pixel lies inside it.
    EXPECT_EQ(s.at(100, 100), kImage);
    EXPECT_EQ(loadedImageFree(global), 0);
}

} // namespace
