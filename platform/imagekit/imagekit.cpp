// The imaging kit binding and its wrappers.
#include "platform/imagekit/imagekit.h"

#include "imaging/dib.h"
#include "imaging/palette.h"
#include "imaging/win32/imageclip.h"
#include "platform/imagekit/kitstandin.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

// Reads, converts, scales, prints, scans and pastes pictures through imaging functions looked up
// at run time in three libraries, or in the program's own substitute when the first library does
// not load. The function pointers are shared in gKit, and ensureBound fills them on first use. A
// typical call copies the caller's rows into a temporary kit bitmap with bitmapOf, lets the kit
// work on it, copies the result out with rowsOut and paletteOut, and frees the bitmap. The
// KitImage functions instead hold one bitmap between calls until it is cleared, replaced or freed.
// In the int32_t functions 0 means success, while the failure codes differ from function to
// function.
HINSTANCE gInstance = nullptr;
// Handles in the order of kLibraryNames. They are kept once loaded, so a repeated imageKitLoad
// tries only the ones still null.
HMODULE gLibraries[3] = {};
// The position is the library number given to bind: 0 decides between the real kit and the
// substitute, 1 holds the file functions and 2 the scanner functions.
const char* const kLibraryNames[3] = {"ltkrn80n.dll", "ltfil80n.dll", "lttwn80n.dll"};

// One typed pointer for each kit function in use. The three scanner entries may stay null; the
// others must all be bound before the kit counts as usable.
struct Entries {
    KitCreateBitmapFn createBitmap;
    KitInitBitmapFn initBitmap;
    KitColorResBitmapFn colorResBitmap;
    KitFreeBitmapFn freeBitmap;
    KitSizeBitmapFn sizeBitmap;
    KitConvertFromDibFn convertFromDib;
    KitConvertToDibFn convertToDib;
    KitClipboardReadyFn clipboardReady;
    KitCopyFromClipboardFn copyFromClipboard;
    KitCopyToClipboardFn copyToClipboard;
    KitPrintBitmapExtFn printBitmapExt;
    KitPaintDcFn paintDc;
    KitCreatePaintPaletteFn createPaintPalette;
    KitFileInfoFn fileInfo;
    KitLoadBitmapFn loadBitmap;
    KitSaveBitmapFn saveBitmap;
    KitTwainAcquireFn twainAcquire;
    KitTwainSelectFn twainSelect;
    KitIsTwainAvailableFn isTwainAvailable;
};
// All null until imageKitLoad has run, and again after imageKitResetBinding.
Entries gKit = {};

// Looks one function up by name and stores it in its typed slot, null when it is not found. The
// source is chosen by real alone: with the real kit in force, a library that did not load gives
// null entries and is not filled in from the substitute, so the two are never mixed.
template <typename F> void bind(F* slot, int library, const char* name, bool real)
{
    FARPROC p = real ? (gLibraries[library] ? GetProcAddress(gLibraries[library], name) : nullptr)
                     : kitStandInEntry(kLibraryNames[library], name);
    *slot = reinterpret_cast<F>(reinterpret_cast<void*>(p));
}

// Leaves the three scanner entries out on purpose: without them files, clipboard and conversions
// still work, and the scanner wrappers test their own entry and return 2.
bool requiredBound()
{
    const Entries& k = gKit;
    return k.createBitmap && k.initBitmap && k.colorResBitmap && k.freeBitmap && k.sizeBitmap &&
           k.convertFromDib && k.convertToDib && k.clipboardReady && k.copyFromClipboard &&
           k.copyToClipboard && k.printBitmapExt && k.paintDc && k.createPaintPalette && k.fileInfo &&
           k.loadBitmap && k.saveBitmap;
}

// Loads the kit on the first call that needs it. After a failed load the test stays false, so the
// next call tries to load again.
bool ensureBound()
{
    return requiredBound() || imageKitLoad() == 0;
}

// Bytes in a row padded to a multiple of 4, as in a Windows DIB. For example 101 pixels at 24 bits
// are 2424 bits; (2424 + 31) / 32 gives 76 words, so 304 bytes for 303 bytes of pixels. The 64-bit
// arithmetic keeps width times bits from overflowing.
int64_t lineBytes(int64_t width, int64_t bits)
{
    return ((width * bits + 31) / 32) * 4;
}

// 256 palette entries blue, green, red, 0 from RGB triples.
void toQuads(const uint8_t* rgb, int32_t count, RGBQUAD* quads)
{
    // Clears the whole table whatever count is, so quads must have room for 256 entries, and
    // entries past a short palette are black.
    memset(quads, 0, 256 * sizeof(RGBQUAD));
    for (int32_t i = 0; i < count && i < 256; ++i)
        quads[i] = RGBQUAD{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
}

// The kit bitmap's palette as 256 RGB triples, cleared first.
void paletteOut(const KitBitmap& b, uint8_t* rgb)
{
    // A null rgb means the caller does not want the palette; imageKitThumbnail relies on this for
    // 24-bit pictures.
    if (!rgb)
        return;
    memset(rgb, 0, 768);
    PALETTEENTRY e[256];
    // Without a palette n is 0 and the output stays all black. GetPaletteEntries may also give
    // fewer than 256 entries, and the rest then stay black.
    UINT n = b.palette ? GetPaletteEntries(b.palette, 0, 256, e) : 0;
    for (UINT i = 0; i < n && i < 256; ++i) {
        rgb[3 * i] = e[i].peRed;
        rgb[3 * i + 1] = e[i].peGreen;
        rgb[3 * i + 2] = e[i].peBlue;
    }
}

// A kit bitmap holding the rows (top row first), with the palette for 8 bits; false when the kit
// cannot make it.
bool bitmapOf(KitBitmap* b, const uint8_t* rows, int32_t width, int32_t stride, int32_t height, int32_t bits,
              const uint8_t* palette)
{
    RGBQUAD quads[256];
    if (bits <= 8 && palette)
        toQuads(palette, 256, quads);
    // Overwrites the structure without freeing anything, so a bitmap that already owns pixels must
    // be freed before it is passed in.
    memset(b, 0, sizeof *b);
    if (gKit.createBitmap(b, 1, width, height, bits, 1, bits <= 8 && palette ? quads : nullptr, 0) != 1)
        return false;
    // The kit's row length can differ from the caller's stride, so rows are copied one by one,
    // each limited to what the kit row can hold.
    size_t n = size_t(width) * size_t(bits / 8);
    for (int32_t y = 0; y < height && y < b->height; ++y)
        memcpy(b->pixels + size_t(y) * size_t(b->bytesPerLine), rows + size_t(y) * size_t(stride),
               std::min(n, size_t(b->bytesPerLine)));
    return true;
}

// Copies the kit bitmap's rows out top row first (a bottom-up bitmap in reverse order): at most
// rows rows of at most bytes bytes.
void rowsOut(const KitBitmap& b, uint8_t* output, int32_t stride, int32_t rows, int64_t bytes)
{
    if (!output || !b.pixels)
        return;
    // Neither the kit bitmap nor the caller's buffer is overrun when their sizes differ; output
    // rows and bytes beyond the copied part keep their old content.
    int32_t n = std::min(rows, b.height);
    size_t length = size_t(std::max<int64_t>(0, std::min<int64_t>(bytes, b.bytesPerLine)));
    for (int32_t y = 0; y < n; ++y) {
        // In a bottom-up bitmap the top row is stored last: with a height of 10, output row 0
        // comes from stored row 9 and output row 9 from stored row 0.
        int32_t stored = b.viewPerspective == kKitBottomUp ? b.height - 1 - y : y;
        memcpy(output + size_t(y) * size_t(stride), b.pixels + size_t(stored) * size_t(b.bytesPerLine),
               length);
    }
}

void freeBitmap(KitBitmap* b)
{
    gKit.freeBitmap(b);
}

// Scales and converts a kit bitmap into the output rows (the last steps of the paste and the DIB
// conversion).
int32_t scaleAndConvert(KitBitmap* b, int32_t width, int32_t stride, int32_t height, int32_t bits,
                        int32_t colors, uint8_t* output, uint8_t* palette)
{
    // Scaling comes before the colour reduction, so the reduced palette is chosen from the picture
    // at its final size.
    bool ok = gKit.sizeBitmap(b, width, height, kKitSizeResample) == 1;
    // Above 8 bits the colours argument plays no part and the palette output is left untouched;
    // otherwise the kit builds a palette of the requested number of colours, without dithering.
    if (ok)
        ok = bits > 8 ? gKit.colorResBitmap(b, b, bits, kKitColorChannels, nullptr, 0) == 1
                      : gKit.colorResBitmap(b, b, bits, kKitColorOptimized | kKitColorNoDither, nullptr,
                                            colors) == 1;
    if (ok) {
        rowsOut(*b, output, stride, height, int64_t(width) * bits / 8);
        if (bits <= 8)
            paletteOut(*b, palette);
    }
    // The bitmap is released here on success and failure alike, so callers must not free it again
    // after this call.
    freeBitmap(b);
    return ok ? 0 : 1;
}

// The enhanced-metafile route of imageKitFileToClipboard.
int32_t metafileToClipboard(HWND window, const char* path)
{
    HENHMETAFILE metafile = GetEnhMetaFileA(path);
    if (!metafile)
        return 2;
    ENHMETAHEADER h;
    int32_t result = -1;
    // Both rectangles read below lie in the first 40 bytes of the header, so a result of 80 or
    // more covers them.
    if (GetEnhMetaFileHeader(metafile, sizeof h, &h) >= 80) {
        // The header's rectangles include their right and bottom edges, hence the + 1: bounds from
        // 0 to 799 are 800 pixels wide.
        int64_t width = int64_t(h.rclBounds.right) - h.rclBounds.left + 1;
        int64_t height = int64_t(h.rclBounds.bottom) - h.rclBounds.top + 1;
        int64_t line = lineBytes(width, 24);
        int64_t bytes = width > 0 && height > 0 ? line * height : -1;
        // Keeps header, rows and the 4 extra bytes within a signed 32-bit size; an empty or larger
        // picture leaves the result at -1.
        if (bytes > 0 && bytes <= INT32_MAX - int64_t(sizeof(BITMAPINFOHEADER)) - 4) {
            HDC screen = GetDC(window);
            HDC memory = CreateCompatibleDC(screen);
            // Made compatible with the screen rather than with the memory DC, because a new memory
            // DC holds a monochrome bitmap and would give a monochrome copy.
            HBITMAP bitmap = CreateCompatibleBitmap(screen, int(width), int(height));
            HGLOBAL block =
                GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, SIZE_T(sizeof(BITMAPINFOHEADER) + bytes + 4));
            if (memory && bitmap && block) {
                HGDIOBJ old = SelectObject(memory, bitmap);
                RECT all{0, 0, int(width), int(height)};
                // A metafile draws only its own shapes, so the background is painted first;
                // otherwise the untouched pixels would be undefined.
                FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
                // One pixel less on each far side than the fill rectangle, whose right and bottom
                // edges FillRect does not paint.
                RECT play{0, 0, int(width) - 1, int(height) - 1};
                PlayEnhMetaFile(memory, metafile, &play);
                // GetDIBits requires that the bitmap is not selected into a device context, so the
                // old one goes back before the rows are read.
                SelectObject(memory, old);
                BITMAPINFOHEADER* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
                // The frame is measured in hundredths of a millimetre, so width * 100000 /
                // frameWidth gives pixels per metre for the DIB header: 800 pixels across a frame
                // of 20000 units (200 mm) give 4000.
                int64_t frameWidth = int64_t(h.rclFrame.right) - h.rclFrame.left + 1;
                int64_t frameHeight = int64_t(h.rclFrame.bottom) - h.rclFrame.top + 1;
                *info = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),
                                         LONG(width),
                                         LONG(height),
                                         1,
                                         24,
                                         BI_RGB,
                                         0,
                                         LONG(frameWidth > 0 ? width * 100000 / frameWidth : 0),
                                         LONG(frameHeight > 0 ? height * 100000 / frameHeight : 0),
                                         0,
                                         0};
                // At 24 bits there is no colour table, so the rows start directly after the
                // header. A positive height in the header makes them bottom-up.
                int lines = GetDIBits(memory, bitmap, 0, UINT(height), info + 1,
                                      reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS);
                GlobalUnlock(block);
                if (lines == int(height)) {
                    result = dibToClipboard(window, block) ? 0 : -1;
                    block = nullptr; // the clipboard took it, or it was freed
                }
            }
            // Reached with a non-null block only when it was not handed to dibToClipboard; freeing
            // it after the hand-over would destroy memory the clipboard may own.
            if (block)
                GlobalFree(block);
            if (bitmap)
                DeleteObject(bitmap);
            if (memory)
                DeleteDC(memory);
            ReleaseDC(window, screen);
        }
    }
    DeleteEnhMetaFile(metafile);
    return result;
}

} // namespace

// Loads the libraries with the module's folder as the current directory, restores the directory,
// then binds every entry from one source. Returns 0 when all required entries are bound, else 1.
// It may be called again: loaded libraries are kept and the entries are looked up afresh.
int32_t imageKitLoad()
{
    char module[MAX_PATH], folder[MAX_PATH], current[MAX_PATH];
    DWORD length = GetModuleFileNameA(gInstance, module, MAX_PATH);
    // Read before the change of directory, so the program's own current directory can be put back
    // afterwards.
    DWORD currentLength = GetCurrentDirectoryA(MAX_PATH, current);
    bool moved = false;
    if (length > 0 && length < MAX_PATH) {
        strcpy(folder, module);
        char* slash = strrchr(folder, '\\');
        if (slash) {
            // A drive root keeps its backslash.
            slash[(slash > folder && slash[-1] == ':') ? 1 : 0] = 0;
            moved = SetCurrentDirectoryA(folder) != 0;
        }
    }
    // The names carry no path, so LoadLibrary searches for them, and the current directory set
    // above is part of that search.
    for (int i = 0; i < 3; ++i)
        if (!gLibraries[i])
            gLibraries[i] = LoadLibraryA(kLibraryNames[i]);
    if (moved && currentLength > 0 && currentLength < MAX_PATH)
        SetCurrentDirectoryA(current);
    // The kit's own libraries when its kernel is there, else the program's stand-in.
    bool real = gLibraries[0] != nullptr;
    bind(&gKit.createBitmap, 0, "L_CreateBitmap", real);
    bind(&gKit.initBitmap, 0, "L_InitBitmap", real);
    bind(&gKit.colorResBitmap, 0, "L_ColorResBitmap", real);
    bind(&gKit.freeBitmap, 0, "L_FreeBitmap", real);
    bind(&gKit.sizeBitmap, 0, "L_SizeBitmap", real);
    bind(&gKit.convertFromDib, 0, "L_ConvertFromDIB", real);
    bind(&gKit.convertToDib, 0, "L_ConvertToDIB", real);
    bind(&gKit.clipboardReady, 0, "L_ClipboardReady", real);
    bind(&gKit.copyFromClipboard, 0, "L_CopyFromClipboard", real);
    bind(&gKit.copyToClipboard, 0, "L_CopyToClipboard", real);
    bind(&gKit.printBitmapExt, 0, "L_PrintBitmapExt", real);
    bind(&gKit.paintDc, 0, "L_PaintDC", real);
    bind(&gKit.createPaintPalette, 0, "L_CreatePaintPalette", real);
    bind(&gKit.fileInfo, 1, "L_FileInfo", real);
    bind(&gKit.loadBitmap, 1, "L_LoadBitmap", real);
    bind(&gKit.saveBitmap, 1, "L_SaveBitmap", real);
    bind(&gKit.twainAcquire, 2, "L_TwainAcquire", real);
    bind(&gKit.twainSelect, 2, "L_TwainSelect", real);
    bind(&gKit.isTwainAvailable, 2, "L_IsTwainAvailable", real);
    return requiredBound() ? 0 : 1;
}

// Names the module whose folder is searched for the libraries; null stands for the program's
// executable. It has to be set before the first call that binds the kit, because libraries already
// loaded are not looked for again.
int32_t imageKitSetInstance(HINSTANCE instance)
{
    gInstance = instance;
    return 0;
}

// Leaves libraries and entries in force, so the wrappers go on working after it.
int32_t imageKitUnload()
{
    return 0;
}

// Drops the entries but not the library handles: the next wrapper that needs the kit binds again,
// still from the real kit if its first library was loaded.
void imageKitResetBinding()
{
    gKit = Entries{};
}

// Copies the rows into a kit bitmap and saves that. Returns 1 when the kit cannot be bound, 2 when
// there are no rows or no bitmap can be made, and 4 when the save fails.
int32_t imageKitSaveFile(const char* path, int32_t format, int32_t width, int32_t stride, int32_t height,
                         int32_t bits, const uint8_t* rows, const uint8_t* palette)
{
    if (!ensureBound())
        return 1;
    KitBitmap b;
    if (!rows || !bitmapOf(&b, rows, width, stride, height, bits, palette))
        return 2;
    // JPEG has no palette form, so an 8-bit picture is written with 24 bits; other formats keep
    // the depth of the rows.
    int32_t saveBits = (format == kKitFormatJpeg && bits == 8) ? 24 : bits;
    if (format == kKitFormatTiffOld)
        format = kKitFormatTiff;
    int32_t saved = gKit.saveBitmap(path, &b, format, saveBits, 64);
    freeBitmap(&b);
    return saved == 1 ? 0 : 4;
}

// Tries the path as a picture file first and as an enhanced metafile only when the kit cannot load
// it. Returns 2 when neither works, and -1 when the picture was opened but did not reach the
// clipboard.
int32_t imageKitFileToClipboard(HWND window, const char* path)
{
    if (!ensureBound())
        return 1;
    KitBitmap b = {};
    if (gKit.loadBitmap(path, &b, 0, 1) == 1) {
        int32_t copied = gKit.copyToClipboard(window, &b);
        freeBitmap(&b);
        return copied == 1 ? 0 : -1;
    }
    freeBitmap(&b);
    return path ? metafileToClipboard(window, path) : 2;
}

// The three scanner wrappers separate their failures the same way: 1 when the kit cannot be bound,
// 2 when it has no such scanner function, 3 when the call itself did not succeed.
int32_t imageKitTwainAvailable(HWND window)
{
    if (!ensureBound())
        return 1;
    if (!gKit.isTwainAvailable)
        return 2;
    return gKit.isTwainAvailable(window) == 1 ? 0 : 3;
}

int32_t imageKitTwainSelect(HWND window)
{
    if (!ensureBound())
        return 1;
    if (!gKit.twainSelect)
        return 2;
    return gKit.twainSelect(window) == 1 ? 0 : 3;
}

int32_t imageKitAcquireToClipboard(HWND window)
{
    if (!ensureBound())
        return 1;
    if (!gKit.twainAcquire)
        return 2;
    KitBitmap b = {};
    // Stays 3 unless a picture was acquired; a picture that cannot be put on the clipboard gives
    // -1 instead.
    int32_t result = 3;
    if (gKit.twainAcquire(window, &b) == 1)
        result = gKit.copyToClipboard(window, &b) == 1 ? 0 : -1;
    freeBitmap(&b);
    return result;
}

// Reads the file's details without loading its pixels into a bitmap here. Each output pointer is
// optional, and on failure none of them is written.
int32_t imageKitFileInfo(const char* path, int32_t* width, int32_t* height, int32_t* bits, int32_t* flag,
                         int32_t* format)
{
    if (!ensureBound())
        return 1;
    KitFileInfo info = {};
    if (gKit.fileInfo(path, &info) != 1)
        return 2;
    if (width)
        *width = info.width;
    if (height)
        *height = info.height;
    if (bits)
        *bits = info.bitsPerPixel;
    if (flag)
        *flag = 1;
    if (format)
        *format = info.format;
    return 0;
}

// The pixel buffer needs height rows of lineBytes(width, bits) each, top row first: at 101 pixels
// and 8 bits that is 104 bytes a row, not 101. A picture with fewer rows leaves the remaining ones
// unwritten.
int32_t imageKitLoadFile(const char* path, int32_t width, int32_t height, int32_t bits, uint8_t* pixels,
                         uint8_t* palette)
{
    if (!ensureBound())
        return 1;
    KitBitmap b = {};
    gKit.initBitmap(&b, width, height, bits);
    if (gKit.loadBitmap(path, &b, bits, 1) != 1) {
        freeBitmap(&b);
        return 2;
    }
    int64_t line = lineBytes(width, bits);
    rowsOut(b, pixels, int32_t(std::min<int64_t>(line, INT32_MAX)), height, line);
    if (bits <= 8)
        paletteOut(b, palette);
    freeBitmap(&b);
    return 0;
}

// Takes 24-bit rows and gives 8-bit ones, so an output row is width bytes long, with a palette of
// the requested number of colours. Returns 2 when there is no source bitmap and -1 when the
// reduction fails, in which case the outputs are untouched.
int32_t imageKitReduceColors(const uint8_t* rows, int32_t width, int32_t stride, int32_t height,
                             uint8_t* output, int32_t outputStride, uint8_t* palette, int32_t colors)
{
    if (!ensureBound())
        return 1;
    KitBitmap b;
    if (!rows || !bitmapOf(&b, rows, width, stride, height, 24, nullptr))
        return 2;
    int32_t result = -1;
    if (gKit.colorResBitmap(&b, &b, 8, kKitColorOptimized | kKitColorNoDither, nullptr, colors) == 1) {
        rowsOut(b, output, outputStride, height, width);
        paletteOut(b, palette);
        result = 0;
    }
    freeBitmap(&b);
    return result;
}

// Here palette is input and output: it gives the colours of the source rows and is overwritten
// with those of the result. That works because bitmapOf has already copied the old colours into
// the kit bitmap.
int32_t imageKitRemapToPalette(const uint8_t* rows, int32_t width, int32_t stride, int32_t height,
                               uint8_t* palette, uint8_t* output, int32_t outputStride,
                               const uint8_t* userPalette, int32_t userCount)
{
    if (!ensureBound())
        return 1;
    KitBitmap b;
    if (!rows || !bitmapOf(&b, rows, width, stride, height, 8, palette))
        return 2;
    RGBQUAD quads[256];
    if (userPalette)
        toQuads(userPalette, userCount, quads);
    // With a user palette the pixels are matched to those colours; without one the kit chooses up
    // to 256 colours itself.
    uint32_t flags =
        userPalette ? (kKitColorUserPalette | kKitColorNoDither) : (kKitColorOptimized | kKitColorNoDither);
    int32_t result = -1;
    if (gKit.colorResBitmap(&b, &b, 8, flags, userPalette ? quads : nullptr, userPalette ? userCount : 256) ==
        1) {
        rowsOut(b, output, outputStride, height, width);
        paletteOut(b, palette);
        result = 0;
    }
    freeBitmap(&b);
    return result;
}

// The depth stays the same, and output rows are given at outputStride. An 8-bit picture's palette
// is read for the source and then rewritten from the scaled bitmap.
int32_t imageKitResize(const uint8_t* rows, int32_t width, int32_t stride, int32_t height, int32_t bits,
                       uint8_t* palette, uint8_t* output, int32_t outputWidth, int32_t outputStride,
                       int32_t outputHeight)
{
    if (!ensureBound())
        return 1;
    KitBitmap b;
    if (!rows || !bitmapOf(&b, rows, width, stride, height, bits, palette))
        return 2;
    int32_t result = -1;
    if (gKit.sizeBitmap(&b, outputWidth, outputHeight, kKitSizeResample) == 1) {
        rowsOut(b, output, outputStride, outputHeight, int64_t(outputWidth) * bits / 8);
        if (bits == 8)
            paletteOut(b, palette);
        result = 0;
    }
    freeBitmap(&b);
    return result;
}

// Changes size, depth or both. With resize set the whole picture is scaled to the output size;
// otherwise it keeps its scale and is cropped or padded with white. Returns 1 also when a kit step
// fails, 2 when there are no rows or no bitmap can be made.
int32_t imageKitConvert(const uint8_t* rows, int32_t width, int32_t stride, int32_t height, int32_t bits,
                        const uint8_t* palette, uint8_t* output, int32_t outputWidth, int32_t outputStride,
                        int32_t outputHeight, int32_t outputBits, uint8_t* outputPalette, int32_t colors,
                        int32_t resize)
{
    if (!ensureBound())
        return 1;
    if (!rows)
        return 2;
    KitBitmap b;
    if (resize) {
        if (!bitmapOf(&b, rows, width, stride, height, bits, palette))
            return 2;
    } else {
        RGBQUAD quads[256];
        if (bits <= 8 && palette)
            toQuads(palette, 256, quads);
        memset(&b, 0, sizeof b);
        if (gKit.createBitmap(&b, 1, outputWidth, outputHeight, bits, 1,
                              bits <= 8 && palette ? quads : nullptr, 0) != 1)
            return 2;
        // White, or the palette entry nearest to white; then the common part aligned to the last rows.
        uint8_t white = palette ? uint8_t(palNearestColor(palette, 256, 255, 255, 255)) : 255;
        memset(b.pixels, bits <= 8 ? white : 255, size_t(b.bytesPerLine) * size_t(b.height));
        // The columns are aligned at the left, so cropping or padding happens at the right edge.
        int32_t columns = std::min(width, outputWidth), common = std::min(height, outputHeight);
        size_t n = size_t(columns) * size_t(bits / 8);
        for (int32_t r = 0; r < common; ++r) {
            // The bottom rows coincide. Going from 100 rows to 120, source row 0 lands on row 20
            // and the top 20 rows stay white; going from 120 to 100, copying starts at source row
            // 20 and the top 20 rows are dropped.
            int32_t from = height - common + r, to = outputHeight - common + r;
            memcpy(b.pixels + size_t(to) * size_t(b.bytesPerLine), rows + size_t(from) * size_t(stride), n);
        }
    }
    bool ok = true;
    // Widening to 24 bits comes before the scaling and reducing to a palette comes after it, so
    // when the depth changes the kit scales full colours and not palette indices.
    if (bits <= 8 && outputBits == 24)
        ok = gKit.colorResBitmap(&b, &b, 24, kKitColorChannels, nullptr, 0) == 1;
    // Without resize the bitmap was created at the output size, so no scaling is needed.
    if (ok && resize && (outputWidth != width || outputHeight != height))
        ok = gKit.sizeBitmap(&b, outputWidth, outputHeight, kKitSizeResample) == 1;
    if (ok && bits == 24 && outputBits <= 8)
        ok = gKit.colorResBitmap(&b, &b, outputBits, kKitColorOptimized | kKitColorNoDither, nullptr,
                                 colors) == 1;
    if (ok) {
        rowsOut(b, output, outputStride, outputHeight, int64_t(outputWidth) * outputBits / 8);
        if (outputBits <= 8)
            paletteOut(b, outputPalette);
    }
    freeBitmap(&b);
    return ok ? 0 : 1;
}

// Returns the picture as a packed DIB in a global memory block that passes to the caller, or null
// when the kit, the file or the conversion fails.
HGLOBAL imageKitFileToDib(const char* path)
{
    if (!ensureBound())
        return nullptr;
    KitBitmap b = {};
    HGLOBAL dib = nullptr;
    if (gKit.loadBitmap(path, &b, 0, 1) == 1)
        dib = gKit.convertToDib(&b, 0);
    freeBitmap(&b);
    return dib;
}

// Prints the rows as a document of one page. Returns -1 when the document or page cannot be
// started or the kit prints nothing.
int32_t imageKitPrint(HDC printer, const char* documentName, const uint8_t* rows, int32_t width,
                      int32_t stride, int32_t height, int32_t bits, const uint8_t* palette)
{
    if (!ensureBound())
        return 1;
    KitBitmap b;
    if (!rows || !bitmapOf(&b, rows, width, stride, height, bits, palette))
        return 2;
    DOCINFOA document = {sizeof(DOCINFOA), documentName, nullptr, "BITMAP", 0};
    int32_t result = -1;
    // EndPage and EndDoc are called only when the matching start succeeded, and EndDoc also when
    // the page could not be started, so an opened document is closed either way.
    if (StartDocA(printer, &document) > 0) {
        if (StartPage(printer) > 0) {
            // Success is any nonzero result here, unlike the == 1 test used for the other kit
            // calls.
            if (gKit.printBitmapExt(printer, &b, 0, 0, 0, 0, 1) != 0)
                result = 0;
            EndPage(printer);
        }
        EndDoc(printer);
    }
    freeBitmap(&b);
    return result;
}

// Returns 2 when the clipboard holds nothing the kit can use and 3 when copying it fails; after
// that scaleAndConvert finishes the work and frees the bitmap.
int32_t imageKitPasteClipboard(HWND window, int32_t outputWidth, int32_t outputStride, int32_t outputHeight,
                               int32_t outputBits, int32_t colors, uint8_t* output, uint8_t* palette)
{
    if (!ensureBound())
        return 1;
    if (gKit.clipboardReady() != 1)
        return 2;
    KitBitmap b = {};
    if (gKit.copyFromClipboard(window, &b) != 1) {
        freeBitmap(&b);
        return 3;
    }
    return scaleAndConvert(&b, outputWidth, outputStride, outputHeight, outputBits, colors, output, palette);
}

// Takes over dib once the kit is bound: the block is freed whether or not the conversion succeeds,
// so the caller must not use it afterwards. Only the return of 1 from the binding test leaves it
// untouched.
int32_t imageKitFromDib(HGLOBAL dib, int32_t outputWidth, int32_t outputStride, int32_t outputHeight,
                        int32_t outputBits, int32_t colors, uint8_t* output, uint8_t* palette)
{
    if (!ensureBound())
        return 1;
    if (!dib)
        return 3;
    KitBitmap b = {};
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(dib));
    // The packed DIB is checked against the real size of its block before the kit gets pointers
    // into it, so that wrong header values do not lead it past the end. The lock is held until the
    // conversion is done.
    bool ok = p && dibCheckPacked(p, GlobalSize(dib)) == kDibPackedOk &&
              gKit.convertFromDib(&b, reinterpret_cast<const BITMAPINFO*>(p), dibBitsOfPackedDib(p)) == 1;
    if (p)
        GlobalUnlock(dib);
    GlobalFree(dib);
    if (!ok) {
        freeBitmap(&b);
        return 3;
    }
    return scaleAndConvert(&b, outputWidth, outputStride, outputHeight, outputBits, colors, output, palette);
}

// On entry width and height give the box to fit into; on success they receive the size of the
// picture in the file, not that of the thumbnail. On failure they keep their values and the result
// is null.
KitThumbnail* imageKitThumbnail(const char* path, int32_t* width, int32_t* height)
{
    if (!width || !height || !ensureBound())
        return nullptr;
    KitFileInfo info = {};
    if (gKit.fileInfo(path, &info) != 1 || info.width < 1 || info.height < 1)
        return nullptr;
    int32_t boxWidth = *width, boxHeight = *height;
    // Pictures of up to 8 bits are loaded with a palette and all others at 24 bits, so a pixel
    // takes 1 or 3 bytes below.
    int32_t bits = info.bitsPerPixel < 9 ? 8 : 24;
    KitBitmap b = {};
    if (gKit.loadBitmap(path, &b, bits, 1) != 1) {
        freeBitmap(&b);
        return nullptr;
    }
    int64_t w = info.width, h = info.height;
    // A picture that fits the box is not enlarged, and a box without positive sides means no
    // scaling.
    if ((w > boxWidth || h > boxHeight) && boxWidth > 0 && boxHeight > 0) {
        // Compares the proportions by cross-multiplying, in 64 bits, to find the side that limits
        // the size. For 800 x 600 in a 100 x 100 box, 80000 > 60000, so the width becomes 100 and
        // the height 600 * 100 / 800 = 75. The lower limit of 1 keeps a very thin picture, such as
        // 5000 x 10, from shrinking to height 0.
        if (w * boxHeight > h * boxWidth) {
            h = std::max<int64_t>(1, h * boxWidth / w);
            w = boxWidth;
        } else {
            w = std::max<int64_t>(1, w * boxHeight / h);
            h = boxHeight;
        }
        if (gKit.sizeBitmap(&b, int32_t(w), int32_t(h), kKitSizeNearest) != 1) {
            freeBitmap(&b);
            return nullptr;
        }
    }
    KitThumbnail* t = nullptr;
    // The thumbnail stores its sides as 16-bit numbers, so a larger bitmap gives no thumbnail.
    if (b.width <= INT16_MAX && b.height <= INT16_MAX) {
        size_t row = size_t(b.width) * size_t(b.bitsPerPixel / 8);
        size_t paletteBytes = b.bitsPerPixel == 8 ? 768 : 0;
        // One block holds the structure, then 768 palette bytes for 8-bit pictures, then the rows;
        // palette and rows point into it and live only as long as the block.
        t = static_cast<KitThumbnail*>(malloc(sizeof(KitThumbnail) + paletteBytes + row * size_t(b.height)));
    }
    if (t) {
        uint8_t* after = reinterpret_cast<uint8_t*>(t + 1);
        t->bottomUp = b.viewPerspective == kKitBottomUp ? 1 : 0;
        t->width = int16_t(b.width);
        t->height = int16_t(b.height);
        t->bits = int16_t(b.bitsPerPixel);
        t->palette = b.bitsPerPixel == 8 ? after : nullptr;
        paletteOut(b, t->palette);
        t->rows = after + (b.bitsPerPixel == 8 ? 768 : 0);
        size_t row = size_t(b.width) * size_t(b.bitsPerPixel / 8);
        // Rows are packed without padding and keep the kit's stored order, so a reader has to use
        // bottomUp to find the top row.
        for (int32_t y = 0; y < b.height; ++y)
            memcpy(t->rows + size_t(y) * row, b.pixels + size_t(y) * size_t(b.bytesPerLine), row);
        *width = info.width;
        *height = info.height;
    }
    freeBitmap(&b);
    return t;
}

// Makes an empty picture holder, zeroed so that it has no pixels, paint palette or device context.
// It is to be released with imageKitImageFree.
KitImage* imageKitImageNew()
{
    if (!ensureBound())
        return nullptr;
    KitImage* image = static_cast<KitImage*>(calloc(1, sizeof(KitImage)));
    if (image)
        gKit.initBitmap(&image->bitmap, 0, 0, 0);
    return image;
}

// The earlier picture is cleared first, so it is gone even when the new file cannot be loaded.
int32_t imageKitImageLoad(KitImage* image, const char* path)
{
    if (!image || !ensureBound())
        return -1;
    imageKitImageClear(image);
    return gKit.loadBitmap(path, &image->bitmap, 0, 1) == 1 ? 0 : -1;
}

// Needs no kit call, only the stored bitmap; returns -1 for a holder without pixels. Each output
// is optional.
int32_t imageKitImageSize(const KitImage* image, int32_t* width, int32_t* height, int32_t* bits)
{
    if (!image || !image->bitmap.pixels)
        return -1;
    if (width)
        *width = image->bitmap.width;
    if (height)
        *height = image->bitmap.height;
    if (bits)
        *bits = image->bitmap.bitsPerPixel;
    return 0;
}

int32_t imageKitImagePaint(KitImage* image, HDC dc, const RECT* source, const RECT* destination)
{
    if (!image || !image->bitmap.pixels || !ensureBound())
        return -1;
    // The stored dc marks that a paint palette was already asked for, so this happens once per
    // picture even when the kit returned none. Later paints reuse that palette, also on another
    // device context.
    if (!image->dc) {
        image->dc = dc;
        image->paintPalette = gKit.createPaintPalette(dc, &image->bitmap);
    }
    HPALETTE old = image->paintPalette ? SelectPalette(dc, image->paintPalette, FALSE) : nullptr;
    if (old)
        RealizePalette(dc);
    gKit.paintDc(dc, &image->bitmap, source, nullptr, destination, nullptr, SRCCOPY);
    // Puts the previous palette back, so the picture's own is no longer selected when
    // imageKitImageClear deletes it.
    if (old)
        SelectPalette(dc, old, FALSE);
    return 0;
}

// Empties the holder but keeps it usable. It does not bind the kit by itself, which is why the
// free entry is tested first. Resetting dc makes the next paint create a palette for the new
// picture.
void imageKitImageClear(KitImage* image)
{
    if (!image)
        return;
    if (image->paintPalette)
        DeleteObject(image->paintPalette);
    image->paintPalette = nullptr;
    if (gKit.freeBitmap)
        gKit.freeBitmap(&image->bitmap);
    image->dc = nullptr;
}

// Accepts null, as both the clear and free do nothing with it.
void imageKitImageFree(KitImage* image)
{
    imageKitImageClear(image);
    free(image);
}

// Replaces the picture with a copy of the rows, so the caller keeps its buffer. Returns -1 for
// missing arguments or no kit, and 2 when the bitmap cannot be made.
int32_t imageKitImageSetPixels(KitImage* image, const uint8_t* rows, int32_t width, int32_t stride,
                               int32_t height, int32_t bits, const uint8_t* palette)
{
    if (!image || !rows || !ensureBound())
        return -1;
    // Must come before bitmapOf, which zeroes the bitmap structure and would lose the old pixels
    // without freeing them.
    imageKitImageClear(image);
    return bitmapOf(&image->bitmap, rows, width, stride, height, bits, palette) ? 0 : 2;
}
