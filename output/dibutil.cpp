/*
 * Works on device-independent bitmaps in two ways: through GDI, to create them, stretch them and
 * reach their colour tables, and directly in pixel memory, to move rectangles of 8-bit indices.
 * Direct access starts with readSection, which checks the handle and fills a Rows; its row() hides
 * the storage order, so loops count from the top. A colour table is reached only while the section
 * is selected into a device context, so readTable and the setters that take a handle borrow a
 * memory context and put its old bitmap back before deleting it. Section copies of either kind go
 * through copyScaled.
 */
#include "output/dibutil.h"

#include "imaging/dib.h"
#include "imaging/win32/dibsection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The pixel rows of a section as top-down rows.
struct Rows {
    uint8_t* bits;
    int width;
    int height;
    // Bytes from one stored row to the next, padding included, so it can be larger than the width
    // in pixels.
    int stride;
    int bitsPerPixel;
    bool bottomUp;
    int colorsUsed;

    // In a bottom-up section of 4 rows, row 0 from the top is stored row 3. fromTop must lie in
    // 0..height-1, which the callers ensure by clamping first. The cast makes the product a
    // size_t, so a large image cannot overflow an int.
    uint8_t* row(int fromTop) const
    {
        return bits + (size_t)(bottomUp ? height - 1 - fromTop : fromTop) * stride;
    }
};

bool readSection(HBITMAP section, Rows* rows)
{
    DIBSECTION ds;
    // For a section GetObject fills the whole DIBSECTION; for a device-dependent bitmap it returns
    // only the smaller size of a BITMAP, so the comparison turns those away.
    if (section == NULL || GetObjectA(section, sizeof ds, &ds) != (int)sizeof ds)
        return false;
    // GDI may still hold batched drawing calls, which must finish before the pixels are touched
    // directly.
    GdiFlush();
    rows->bits = (uint8_t*)ds.dsBm.bmBits;
    rows->width = ds.dsBm.bmWidth;
    rows->height = ds.dsBm.bmHeight;
    rows->stride = ds.dsBm.bmWidthBytes;
    rows->bitsPerPixel = ds.dsBm.bmBitsPixel;
    rows->bottomUp = ds.dsBmih.biHeight > 0;
    rows->colorsUsed = (int)ds.dsBmih.biClrUsed;
    return true;
}

// Gate for direct access at one byte per pixel. The positive sides matter to the callers, whose
// clamps use width - 1 and height - 1 as upper bounds.
bool eightBit(HBITMAP section, Rows* rows)
{
    return readSection(section, rows) && rows->bits != NULL && rows->bitsPerPixel == 8 && rows->width > 0 &&
           rows->height > 0;
}

// A bottom-up section on the screen's device context with 2^bits entries of the RGB table;
// its pixels are zero.
HBITMAP newSection(int width, int height, int bitsPerPixel, const uint8_t* rgb768, void** bits)
{
    HDC screen = GetDC(NULL);
    if (screen == NULL)
        return NULL;
    HBITMAP bitmap = NULL;
    int32_t r = dibCreateSectionRgb(screen, width, height, bitsPerPixel, rgb768, &bitmap, bits);
    ReleaseDC(NULL, screen);
    return r == kDibSectionOk ? bitmap : NULL;
}

HBITMAP create(int width, int height, const uint8_t* rgb768, int fill)
{
    void* bits = NULL;
    HBITMAP bitmap = newSection(width, height, 8, rgb768, &bits);
    // Only the low byte of fill counts: 256 fills with 0 and -1 with 255.
    if (bitmap != NULL)
        std::memset(bits, fill & 0xFF, (size_t)dibRowBytes(width, 8) * (size_t)height);
    return bitmap;
}

// Swaps red and blue into the platform's order; quads needs room for count entries.
void toQuads(const uint8_t* rgb, int count, RGBQUAD* quads)
{
    for (int i = 0; i < count; i++)
        quads[i] = {rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
}

// Reads the whole colour table (up to 256 entries) through a memory device context.
int readTable(HBITMAP section, RGBQUAD* quads)
{
    HDC dc = CreateCompatibleDC(NULL);
    if (dc == NULL)
        return -1;
    HGDIOBJ old = SelectObject(dc, section);
    // A result of 0, as for a section deeper than 8 bits, is not an error here. -1 is kept for a
    // failed selection or a missing context, so callers test for less than 0.
    int n = old != NULL ? (int)GetDIBColorTable(dc, 0, 256, quads) : -1;
    if (old != NULL)
        SelectObject(dc, old);
    DeleteDC(dc);
    return n;
}

// A copy of a section of at most maximumBits bits per pixel, with its depth and colour table, at
// width x height (0: the section's own size, copied with BitBlt; else stretched).
HBITMAP copyScaled(HBITMAP section, int maximumBits, int width, int height)
{
    Rows rows;
    if (!readSection(section, &rows) || rows.bitsPerPixel > maximumBits || rows.width <= 0 ||
        rows.height <= 0)
        return NULL;
    // A width of 0 alone selects the section's own size; height is then ignored.
    if (width == 0) {
        width = rows.width;
        height = rows.height;
    }
    RGBQUAD quads[256] = {};
    if (readTable(section, quads) < 0)
        return NULL;
    // 4 bits give 16 entries. Deeper sections have no table, so the loop is skipped and rgb stays
    // zero.
    int entries = rows.bitsPerPixel <= 8 ? 1 << rows.bitsPerPixel : 0;
    uint8_t rgb[768] = {};
    for (int i = 0; i < entries; i++) {
        rgb[3 * i] = quads[i].rgbRed;
        rgb[3 * i + 1] = quads[i].rgbGreen;
        rgb[3 * i + 2] = quads[i].rgbBlue;
    }
    void* bits = NULL;
    HBITMAP copy = newSection(width, height, rows.bitsPerPixel, rgb, &bits);
    if (copy == NULL)
        return NULL;
    HDC from = CreateCompatibleDC(NULL);
    HDC to = CreateCompatibleDC(NULL);
    bool copied = false;
    if (from != NULL && to != NULL) {
        HGDIOBJ oldFrom = SelectObject(from, section);
        HGDIOBJ oldTo = SelectObject(to, copy);
        if (oldFrom != NULL && oldTo != NULL)
            copied = width == rows.width && height == rows.height
                         ? BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY)
                         : StretchBlt(to, 0, 0, width, height, from, 0, 0, rows.width, rows.height, SRCCOPY);
        // Both bitmaps leave their contexts whatever the blit returned: copy could not be deleted
        // below while still selected, and the caller's section must be free for other contexts.
        if (oldFrom != NULL)
            SelectObject(from, oldFrom);
        if (oldTo != NULL)
            SelectObject(to, oldTo);
    }
    if (from != NULL)
        DeleteDC(from);
    if (to != NULL)
        DeleteDC(to);
    if (!copied) {
        DeleteObject(copy);
        return NULL;
    }
    return copy;
}

int clampTo(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Clamps a rectangle into an image: the origin into it, an empty or too large side to the image's,
// then the origin pulled back so that the rectangle fits.
void fitRect(int* x, int* y, int* w, int* h, int width, int height)
{
    *x = clampTo(*x, 0, width - 1);
    *y = clampTo(*y, 0, height - 1);
    if (*w <= 0 || *w > width)
        *w = width;
    if (*h <= 0 || *h > height)
        *h = height;
    // The side is settled before the origin moves. In an image 100 wide, x 150 and w 30 give x 99,
    // then 70; a w of 0 becomes 100 and draws x back to 0.
    if (*x + *w > width)
        *x = width - *w;
    if (*y + *h > height)
        *y = height - *h;
}

// The scaling clamp: negative origins to 0, too large sides to the image's, origins pulled back.
bool clampScaled(int* x, int* y, int* w, int* h, int width, int height)
{
    if (*x < 0)
        *x = 0;
    if (*y < 0)
        *y = 0;
    if (*w <= 0 || *h <= 0)
        return false;
    if (*w > width)
        *w = width;
    if (*h > height)
        *h = height;
    // This also handles an origin past the far edge, which is not clamped above: x 500 with w 30
    // in a width of 100 becomes 70.
    if (*x + *w > width)
        *x = width - *w;
    if (*y + *h > height)
        *y = height - *h;
    // An image side of 0 or less has cut the rectangle to nothing by now, so callers get false
    // before they divide by a side or index with it.
    return *w > 0 && *h > 0;
}
} // namespace

HBITMAP dibCreate8Bit(int width, int height, const uint8_t* rgb, int count, int fill)
{
    if (width < 1 || width > 8000 || height < 1 || height > 8000 || rgb == NULL || count < 1 || count > 256)
        return NULL;
    // The limit of 256 on count keeps the copy within these 768 bytes.
    uint8_t table[768] = {};
    std::memcpy(table, rgb, (size_t)count * 3);
    return create(width, height, table, fill);
}

HBITMAP dibCreate8Bit256(int width, int height, const uint8_t* rgb768, int fill)
{
    if (width < 1 || width > 8000 || height < 1 || height > 8000 || rgb768 == NULL)
        return NULL;
    return create(width, height, rgb768, fill);
}

HBITMAP dibCopySection(HBITMAP section)
{
    return dibCopySectionUpTo(section, 8);
}

HBITMAP dibCopySectionUpTo(HBITMAP section, int maximumBits)
{
    return copyScaled(section, maximumBits, 0, 0);
}

int dibSetColorTable(HBITMAP section, int count, const uint8_t* rgb)
{
    // A count below 1 has to be refused here, because dibSetDcColorTable would take it as 256 and
    // read that many triples from rgb.
    if (section == NULL || rgb == NULL || count < 1)
        return -1;
    if (count > 256)
        count = 256;
    HDC dc = CreateCompatibleDC(NULL);
    if (dc == NULL)
        return -1;
    HGDIOBJ old = SelectObject(dc, section);
    int r = -1;
    if (old != NULL) {
        r = dibSetDcColorTable(dc, 0, count, rgb);
        SelectObject(dc, old);
    }
    DeleteDC(dc);
    return r;
}

int dibSetDcColorTable(HDC dc, int start, int count, const uint8_t* rgb)
{
    if (dc == NULL || rgb == NULL)
        return -1;
    start = clampTo(start, 0, 255);
    // The count is widened first and cut to the table's end afterwards: start 250 with count 0
    // becomes 256, then 6. Triple 0 of rgb goes to entry start, not to entry 0.
    if (count <= 0 || count > 256)
        count = 256;
    if (count > 256 - start)
        count = 256 - start;
    RGBQUAD quads[256];
    toQuads(rgb, count, quads);
    return SetDIBColorTable(dc, (UINT)start, (UINT)count, quads) == (UINT)count ? 0 : -1;
}

int dibGetColorTable(HBITMAP section, uint8_t* rgb, int maximum)
{
    Rows rows;
    if (section == NULL || maximum < 1 || !readSection(section, &rows))
        return -1;
    // A used count of 0 in the header means the full table for the depth, so 4 bits give 16. A
    // deeper section with 0 stays at 0.
    int number = rows.colorsUsed;
    if (number == 0 && rows.bitsPerPixel <= 8)
        number = 1 << rows.bitsPerPixel;
    if (number <= 0 || number > 256)
        return 0;
    // Lets a caller ask for the number of entries first; maximum must be at least 1 even then.
    if (rgb == NULL)
        return number;
    RGBQUAD quads[256] = {};
    if (readTable(section, quads) < 0)
        return -1;
    int n = number < maximum ? number : maximum;
    for (int i = 0; i < n; i++) {
        rgb[3 * i] = quads[i].rgbRed;
        rgb[3 * i + 1] = quads[i].rgbGreen;
        rgb[3 * i + 2] = quads[i].rgbBlue;
    }
    // The full number is returned even when maximum cut the copy: 16 entries with a maximum of 8
    // write 8 triples and return 16.
    return number;
}

uint8_t* dibExtractRect(HBITMAP section, int* x, int* y, int* width, int* height, uint8_t* rgb, int count)
{
    Rows rows;
    if (x == NULL || y == NULL || width == NULL || height == NULL || !eightBit(section, &rows))
        return NULL;
    // Changes the caller's variables, which from here on give the buffer's dimensions, so the
    // caller must use the values as they are after the call.
    fitRect(x, y, width, height, rows.width, rows.height);
    uint8_t* buffer = (uint8_t*)std::calloc((size_t)*width * (size_t)*height, 1);
    if (buffer == NULL)
        return NULL;
    for (int j = 0; j < *height; j++)
        std::memcpy(buffer + (size_t)j * *width, rows.row(*y + j) + *x, (size_t)*width);
    if (rgb != NULL) {
        if (count <= 0 || count > 256)
            count = 256;
        // The result is ignored: the pixels are returned even when the table cannot be read, and
        // rgb is then left as it was.
        dibGetColorTable(section, rgb, count);
    }
    return buffer;
}

int dibDrawIndexRect(HBITMAP section, const uint8_t* pixels, int pixelsWidth, int pixelsHeight, int sourceX,
                     int sourceY, int sourceWidth, int sourceHeight, int targetX, int targetY,
                     int targetWidth, int targetHeight, int offset)
{
    Rows rows;
    if (section == NULL || pixels == NULL || pixelsWidth <= 0 || pixelsHeight <= 0 || sourceWidth <= 0 ||
        sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0 || !eightBit(section, &rows))
        return -1;
    sourceX = clampTo(sourceX, 0, pixelsWidth - 1);
    sourceY = clampTo(sourceY, 0, pixelsHeight - 1);
    // Sides are cut at the image's edge while the origin stays, unlike in fitRect. The scale is
    // taken from the cut sides, so cutting only one rectangle changes the ratio.
    if (sourceWidth > pixelsWidth - sourceX)
        sourceWidth = pixelsWidth - sourceX;
    if (sourceHeight > pixelsHeight - sourceY)
        sourceHeight = pixelsHeight - sourceY;
    targetX = clampTo(targetX, 0, rows.width - 1);
    targetY = clampTo(targetY, 0, rows.height - 1);
    if (targetWidth > rows.width - targetX)
        targetWidth = rows.width - targetX;
    if (targetHeight > rows.height - targetY)
        targetHeight = rows.height - targetY;
    for (int i = 0; i < targetHeight; i++) {
        // Multiplying before dividing keeps the fraction, and 64 bits keep the product from
        // overflowing. 3 source rows on 6 target rows give 0, 0, 1, 1, 2, 2.
        int sr = (int)((int64_t)i * sourceHeight / targetHeight);
        if (sr > sourceHeight - 1)
            sr = sourceHeight - 1;
        const uint8_t* from = pixels + (size_t)(sourceY + sr) * pixelsWidth + sourceX;
        uint8_t* to = rows.row(targetY + i) + targetX;
        for (int j = 0; j < targetWidth; j++) {
            int sc = (int)((int64_t)j * sourceWidth / targetWidth);
            if (sc > sourceWidth - 1)
                sc = sourceWidth - 1;
            // The sum saturates instead of wrapping: index 250 with offset 10 is stored as 255.
            to[j] = (uint8_t)clampTo(from[sc] + offset, 0, 255);
        }
    }
    return 0;
}

HBITMAP dibScaleIndexRect(const uint8_t* pixels, const uint8_t* rgb, int pixelsWidth, int pixelsHeight,
                          int bitmapWidth, int bitmapHeight, int targetX, int targetY, int targetWidth,
                          int targetHeight, int sourceX, int sourceY, int sourceWidth, int sourceHeight)
{
    if (pixels == NULL || bitmapWidth < 1 || bitmapWidth > 9999 || bitmapHeight < 1 || bitmapHeight > 9999)
        return NULL;
    uint8_t table[768] = {};
    if (rgb != NULL)
        std::memcpy(table, rgb, sizeof table);
    void* bits = NULL;
    HBITMAP bitmap = newSection(bitmapWidth, bitmapHeight, 8, table, &bits);
    if (bitmap == NULL)
        return NULL;
    // The target is judged before the source, so when both are empty the caller gets the bitmap,
    // not null.
    if (!clampScaled(&targetX, &targetY, &targetWidth, &targetHeight, bitmapWidth, bitmapHeight))
        return bitmap;
    if (!clampScaled(&sourceX, &sourceY, &sourceWidth, &sourceHeight, pixelsWidth, pixelsHeight)) {
        DeleteObject(bitmap);
        return NULL;
    }
    Rows rows;
    if (!eightBit(bitmap, &rows)) {
        DeleteObject(bitmap);
        return NULL;
    }
    float rowRatio = (float)sourceHeight / (float)targetHeight;
    float columnRatio = (float)sourceWidth / (float)targetWidth;
    for (int j = 0; j < targetHeight; j++) {
        // Adding a half rounds to the nearest row: 3 source rows on 6 target rows give 0, 1, 1, 2,
        // 2, 3. The cap below turns that 3 into 2, the last row of the source rectangle.
        int sr = (int)(j * rowRatio + 0.5f);
        if (sr > sourceHeight - 1)
            sr = sourceHeight - 1;
        const uint8_t* from = pixels + (size_t)(sourceY + sr) * pixelsWidth + sourceX;
        uint8_t* to = rows.row(targetY + j) + targetX;
        for (int k = 0; k < targetWidth; k++) {
            int sc = (int)(k * columnRatio + 0.5f);
            if (sc > sourceWidth - 1)
                sc = sourceWidth - 1;
            to[k] = from[sc];
        }
    }
    return bitmap;
}

int dibGetColorTableAt(HBITMAP section, int start, int count, uint8_t* rgb)
{
    if (section == NULL || rgb == NULL || count < 1)
        return -1;
    // Triples past entry 255 keep this zero: start 250 with count 10 fills triples 0 to 5 and
    // leaves 6 to 9 black. All are black when the table cannot be read.
    std::memset(rgb, 0, (size_t)count * 3);
    RGBQUAD quads[256] = {};
    if (readTable(section, quads) < 0)
        return -1;
    start = clampTo(start, 0, 255);
    for (int i = 0; i < count && start + i < 256; i++) {
        rgb[3 * i] = quads[start + i].rgbRed;
        rgb[3 * i + 1] = quads[start + i].rgbGreen;
        rgb[3 * i + 2] = quads[start + i].rgbBlue;
    }
    return 0;
}

int dibSetColorTableAt(HBITMAP section, int start, int count, const uint8_t* rgb)
{
    if (section == NULL || rgb == NULL || count < 1)
        return -1;
    HDC dc = CreateCompatibleDC(NULL);
    if (dc == NULL)
        return -1;
    HGDIOBJ old = SelectObject(dc, section);
    int r = -1;
    if (old != NULL) {
        // The cut at the table's end happens in the call: start 250 with count 10 sets 6 entries.
        r = dibSetDcColorTable(dc, start, count > 256 ? 256 : count, rgb);
        SelectObject(dc, old);
    }
    DeleteDC(dc);
    return r;
}

HBITMAP dibFromLogPalette(HDC dc, int width, int height, const LOGPALETTE* palette, void** bits)
{
    if (dc == NULL || palette == NULL || width < 1 || width > 9999 || height < 1 || height > 9999)
        return NULL;
    uint8_t rgb[768] = {};
    int entries = palette->palNumEntries < 256 ? palette->palNumEntries : 256;
    for (int i = 0; i < entries; i++) {
        rgb[3 * i] = palette->palPalEntry[i].peRed;
        rgb[3 * i + 1] = palette->palPalEntry[i].peGreen;
        rgb[3 * i + 2] = palette->palPalEntry[i].peBlue;
    }
    HBITMAP bitmap = NULL;
    void* pixels = NULL;
    if (dibCreateSectionRgb(dc, width, height, 8, rgb, &bitmap, &pixels) != kDibSectionOk)
        return NULL;
    // Reached only on success; the failure returns above leave *bits unchanged.
    if (bits != NULL)
        *bits = pixels;
    return bitmap;
}

HPALETTE dibCreateLogPalette(HBITMAP section)
{
    uint8_t rgb[768];
    int count = dibGetColorTable(section, rgb, 256);
    if (count < 1)
        return NULL;
    PALETTEENTRY entries[256];
    // count is at most 256, since dibGetColorTable returns 0 above that, and with a maximum of 256
    // each counted triple has been written.
    for (int i = 0; i < count; i++)
        entries[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
    return dibPaletteFromEntries(entries, count);
}

HBITMAP dibStretchCopy(HBITMAP section, int width, int height)
{
    // A width of 0 must not reach copyScaled, where it would mean the section's own size.
    if (width < 1 || width > 9999 || height < 1 || height > 9999)
        return NULL;
    return copyScaled(section, 32, width, height);
}

int dibCopyRectShifted(HBITMAP source, int x, int y, int width, int height, HBITMAP target, int sourceX,
                       int sourceY)
{
    Rows from, to;
    if (width <= 0 || height <= 0 || !eightBit(source, &from) || !eightBit(target, &to))
        return -1;
    x = clampTo(x, 0, to.width - 1);
    y = clampTo(y, 0, to.height - 1);
    sourceX = clampTo(sourceX, 0, from.width - 1);
    sourceY = clampTo(sourceY, 0, from.height - 1);
    // The least of the size asked for and the room left in either section: width 30 at x 90 of a
    // target 100 wide gives at most 10. Moving a negative origin to 0 does not shorten the side.
    int w = std::min({width, to.width - x, from.width - sourceX});
    int h = std::min({height, to.height - y, from.height - sourceY});
    for (int j = 0; j < h; j++) {
        const uint8_t* s = from.row(sourceY + j) + sourceX;
        uint8_t* d = to.row(y + j) + x;
        // Index 230 becomes 255, where a plain byte sum would wrap to 6.
        for (int i = 0; i < w; i++)
            d[i] = (uint8_t)(s[i] + 32 > 255 ? 255 : s[i] + 32);
    }
    return 0;
}
