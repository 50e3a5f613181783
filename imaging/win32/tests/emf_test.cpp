// Metafiles under Wine: the three forms from memory and from files, truncated data refused, the
// placeable save with its box at the screen's resolution, sizes, palettes and buffered drawing.
#include "imaging/win32/emf.h"

#include "imaging/metafile.h"
#include "wine_fixture.h"

#include <cstring>
#include <vector>

namespace
{

class Emf : public WineImageFiles
{
};

// An enhanced metafile with a black rectangle from (0, 0) to (w, h) pixels exclusive.
HENHMETAFILE makeBlackRect(int w, int h)
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    RECT frame{0, 0, MulDiv(w, 2540, dpi), MulDiv(h, 2540, dpi)};
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, &frame, nullptr);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, w, h);
    return CloseEnhMetaFile(dc);
}

// An enhanced metafile with a black square from (0, 0) to (96, 96) exclusive: bounds 0..95.
HENHMETAFILE makeSquare()
{
    return makeBlackRect(96, 96);
}

std::vector<uint8_t> enhancedBytes(HENHMETAFILE metafile)
{
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, UINT(bytes.size()), bytes.data());
    return bytes;
}

TEST_F(Emf, EnhancedPlaceableAndPlainFormsAndTruncatedData)
{
    HENHMETAFILE square = makeSquare();
    ASSERT_NE(nullptr, square);
    std::vector<uint8_t> bytes = enhancedBytes(square);
    HENHMETAFILE copy = emfFromBytes(bytes.data(), bytes.size());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(emfWidthPixels(square), emfWidthPixels(copy));
    EXPECT_GT(emfWidthPixels(copy), 90);
    EXPECT_GT(emfHeightPixels(copy), 90);
    emfFree(copy);
    // Truncated enhanced data and nothing at all are refused.
    EXPECT_EQ(nullptr, emfFromBytes(bytes.data(), bytes.size() - 1));
    EXPECT_EQ(nullptr, emfFromBytes(bytes.data(), 50));
    EXPECT_EQ(nullptr, emfFromBytes(bytes.data(), 0));

    // The placeable file written from it loads back; cut short it is refused.
    std::string file = windowsPath("square.wmf");
    ASSERT_EQ(1, emfSaveAsPlaceableWmf(square, file.c_str()));
    std::vector<uint8_t> wmf = read(path("square.wmf"));
    ASSERT_GT(wmf.size(), 40u);
    WmfPlaceableHeader header;
    memcpy(&header, wmf.data(), sizeof header);
    EXPECT_EQ(kWmfPlaceableMagic, header.magic);
    EXPECT_EQ(1000, header.unitsPerInch);
    EXPECT_EQ(wmfPlaceableChecksum(wmf.data()), header.checksum);
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    ENHMETAHEADER eh;
    GetEnhMetaFileHeader(square, sizeof eh, &eh);
    EXPECT_EQ(MulDiv(eh.rclBounds.right, 1000, dpi), header.right);
    // On the 96-dots-per-inch screen the bounds 0, 0, 95, 95 give the box 0, 0, 990, 990 (MulDiv
    // rounds 989.58).
    EXPECT_EQ(96, dpi);
    EXPECT_EQ(95, eh.rclBounds.right);
    EXPECT_EQ(990, header.right);
    EXPECT_EQ(990, header.bottom);
    EXPECT_EQ(0, header.left);
    HENHMETAFILE loaded = emfLoadFile(file.c_str());
    EXPECT_NE(nullptr, loaded);
    emfFree(loaded);
    HENHMETAFILE fromPlaceable = emfFromBytes(wmf.data(), wmf.size());
    EXPECT_NE(nullptr, fromPlaceable);
    emfFree(fromPlaceable);
    EXPECT_EQ(nullptr, emfFromBytes(wmf.data(), wmf.size() - 2));
    EXPECT_EQ(nullptr, wmfPlaceableToEmf(wmf.data(), 30));
    // The plain metafile inside it is the third form.
    HENHMETAFILE plain = emfFromBytes(wmf.data() + 22, wmf.size() - 22);
    EXPECT_NE(nullptr, plain);
    emfFree(plain);
    EXPECT_EQ(nullptr, emfFromBytes(wmf.data() + 22, 17));

    EXPECT_EQ(0, emfSaveAsPlaceableWmf(square, ""));
    EXPECT_EQ(0, emfSaveAsPlaceableWmf(nullptr, file.c_str()));
    EXPECT_EQ(nullptr, emfLoadFile(windowsPath("missing.emf").c_str()));
    EXPECT_EQ(0, emfWidthPixels(nullptr));
    EXPECT_EQ(nullptr, emfCreatePalette(square));
    emfFree(square);
}

TEST_F(Emf, PaletteOfAMetafileThatHasOne)
{
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    struct {
        WORD version, count;
        PALETTEENTRY entries[2];
    } lp = {0x300, 2, {{10, 20, 30, 0}, {40, 50, 60, 0}}};
    HPALETTE source = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
    SelectPalette(dc, source, FALSE);
    RealizePalette(dc);
    Rectangle(dc, 0, 0, 10, 10);
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    DeleteObject(source);
    HPALETTE palette = emfCreatePalette(metafile);
    if (GetEnhMetaFilePaletteEntries(metafile, 0, nullptr) > 0) {
        ASSERT_NE(nullptr, palette);
        PALETTEENTRY e[2];
        EXPECT_EQ(2u, GetPaletteEntries(palette, 0, 2, e));
        EXPECT_EQ(40, e[1].peRed);
        DeleteObject(palette);
    } else {
        EXPECT_EQ(nullptr, palette);
    }
    emfFree(metafile);
}

TEST_F(Emf, BufferedDrawingIntoAWindow)
{
    HWND window =
        CreateWindowExA(0, "STATIC", "emf", WS_POPUP, 0, 0, 120, 120, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    HENHMETAFILE square = makeSquare();
    RECT rect{0, 0, 100, 100}, clip{10, 10, 60, 60};
    EXPECT_EQ(
        0, emfDrawBuffered(window, square, &rect, &clip, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    EXPECT_EQ(0, emfDrawBuffered(window, square, &rect, nullptr, nullptr));
    EXPECT_EQ(0, emfDrawBuffered(window, nullptr, &rect, nullptr, nullptr));
    emfFree(square);
    DestroyWindow(window);
}

// Whether a pixel of a surface is black.
bool black(const Surface& surface, int x, int y)
{
    return surface.rgb(x, y) == std::vector<int>{0, 0, 0};
}
// Paints a surface white again.
void whiten(Surface& surface)
{
    GdiFlush();
    std::memset(surface.bits, 255, size_t(surface.stride) * surface.height);
}

// The named metafiles of the drawing tests: "square" (96 x 96 pixels), "wide" (four times as wide
// as high); any other name has none. Counts the loads.
int gLoads = 0;
void* loadNamed(const void*, const char* name)
{
    ++gLoads;
    if (std::strcmp(name, "square") == 0)
        return makeSquare();
    if (std::strcmp(name, "wide") == 0)
        return makeBlackRect(160, 40);
    return nullptr;
}
void releaseNamed(void* metafile)
{
    emfFree(static_cast<HENHMETAFILE>(metafile));
}
const EmfCacheLoader kNamed{loadNamed, releaseNamed};

TEST_F(Emf, NamedMetafilesDrawnFittedIntoAnArea)
{
    gLoads = 0;
    Surface canvas(200, 100, 255);
    // A square into 200 x 100 with margin 10: across 70..150, down 10..90, centred.
    EXPECT_EQ(0, emfDrawFitted(nullptr, canvas.dc, 200, 100, "square", 10, &kNamed));
    struct Probe {
        int x, y;
        bool black;
    } const square[] = {{73, 50, true},  {147, 50, true},  {110, 13, true}, {110, 87, true},
                        {66, 50, false}, {154, 50, false}, {110, 6, false}, {110, 94, false}};
    for (const Probe& p : square)
        EXPECT_EQ(black(canvas, p.x, p.y), p.black) << p.x << ", " << p.y;

    // Too wide for the area's height: the area's width less the margins, along its bottom.
    whiten(canvas);
    EXPECT_EQ(0, emfDrawFitted(nullptr, canvas.dc, 200, 100, "wide", 10, &kNamed));
    const Probe wide[] = {{13, 85, true}, {187, 85, true},  {100, 50, true},  {100, 87, true},
                          {6, 85, false}, {194, 85, false}, {100, 40, false}, {100, 94, false}};
    for (const Probe& p : wide)
        EXPECT_EQ(black(canvas, p.x, p.y), p.black) << p.x << ", " << p.y;

    // In a window's client area of the same size; the square comes from the cache.
    HWND window =
        CreateWindowExA(0, "STATIC", "emf", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    whiten(canvas);
    EXPECT_EQ(0, emfDrawInWindow(window, canvas.dc, 10, nullptr, "square", &kNamed));
    for (const Probe& p : square)
        EXPECT_EQ(black(canvas, p.x, p.y), p.black) << "in the window " << p.x << ", " << p.y;
    EXPECT_EQ(0, emfPaintWindowNamed(window, 10, nullptr, "square", &kNamed));
    EXPECT_EQ(gLoads, 2);

    // A name without a metafile draws nothing.
    whiten(canvas);
    EXPECT_EQ(0, emfDrawFitted(nullptr, canvas.dc, 200, 100, "none", 10, &kNamed));
    EXPECT_FALSE(black(canvas, 110, 50));
    EXPECT_EQ(0, emfPaintWindowNamed(window, 10, nullptr, "none", &kNamed));
    DestroyWindow(window);
    emfCacheEmpty(&kNamed);
}

} // namespace
