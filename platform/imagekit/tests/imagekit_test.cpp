// The imaging kit binding under Wine with the program's stand-in: the kit missing, the scanner
// library missing, saving, files and metafiles on the clipboard, and the row and palette wrappers,
// checked on what the wrappers give back and on the calls the stand-in receives.
#include "platform/imagekit/imagekit.h"

#include "imaging/bmp.h"
#include "imaging/gif.h"
#include "imaging/win32/tests/wine_fixture.h"
#include "platform/imagekit/kitstandin.h"
#include "platform/pathfile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// The fixture puts the module-wide kit state into a known condition around each test, on top of
// the clipboard fixture. A test that wants other libraries calls useLibraries itself, which also
// starts its call counts at zero.
class ImageKit : public Clipboard
{
protected:
    void SetUp() override
    {
        // The base goes first, since the tests use the window and test folder it provides.
        Clipboard::SetUp();
        useLibraries(kKitStandInAll);
    }
    void TearDown() override
    {
        // The library switch outlives the test object, so a test that turned libraries off must
        // not leave them off for the next one.
        useLibraries(kKitStandInAll);
        Clipboard::TearDown();
    }
    // The switch is set before the binding is reset, so that entries looked up afterwards come
    // from the new set of libraries. The counts are cleared last, so nothing done during the
    // change appears in a test's figures.
    void useLibraries(uint32_t libraries)
    {
        kitStandInSetLibraries(libraries);
        imageKitResetBinding();
        kitStandInResetCalls();
    }
    // Every kit bitmap a wrapper made is freed again.
    void expectNoBitmapsLeft() { EXPECT_EQ(0, kitStandInCalls()->liveBitmaps); }
};

// A test picture of w x h palette indices (x + 2y) mod 7 and a palette of seven colours.
std::vector<uint8_t> indexRows(int w, int h)
{
    // Rows are packed with no padding, so the stride equals w. Moving down one row shifts the
    // pattern by two, which makes a flipped or slipped row visible: pixel (1, 3) is (1 + 6) mod 7
    // = 0, while (1, 0) is 1.
    std::vector<uint8_t> rows(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[size_t(y) * w + x] = uint8_t((x + 2 * y) % 7);
    return rows;
}

std::vector<uint8_t> sevenColours()
{
    // Room for 256 RGB triples. Entries 7 to 255 stay black, and comparisons of the palette
    // elsewhere cover only the first 7 * 3 = 21 bytes.
    std::vector<uint8_t> palette(768, 0);
    const uint8_t colours[7][3] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},    {0, 0, 255},
                                   {255, 255, 0}, {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 7; ++i)
        memcpy(&palette[size_t(3 * i)], colours[i], 3);
    return palette;
}

TEST_F(ImageKit, WithTheKitMissingEveryWrapperAnswersOneAndCallsNothing)
{
    // With no library bit set, no entry can be found, so every call below has to be answered by
    // the wrapper itself.
    useLibraries(0);
    std::vector<uint8_t> rows = indexRows(4, 4), palette = sevenColours(), out(64), pal(768);
    std::string file = windowsPath("x.gif");
    int32_t w = 4, h = 4, bits = 0, flag = 0, format = 0;
    EXPECT_EQ(1, imageKitLoad());
    EXPECT_EQ(1, imageKitSaveFile(file.c_str(), kKitFormatGif, 4, 4, 4, 8, rows.data(), palette.data()));
    EXPECT_EQ(1, imageKitFileToClipboard(window, file.c_str()));
    EXPECT_EQ(1, imageKitTwainAvailable(window));
    EXPECT_EQ(1, imageKitTwainSelect(window));
    EXPECT_EQ(1, imageKitAcquireToClipboard(window));
    EXPECT_EQ(1, imageKitFileInfo(file.c_str(), &w, &h, &bits, &flag, &format));
    EXPECT_EQ(1, imageKitLoadFile(file.c_str(), 4, 4, 8, out.data(), pal.data()));
    EXPECT_EQ(1, imageKitReduceColors(out.data(), 1, 4, 1, out.data(), 4, pal.data(), 8));
    EXPECT_EQ(1, imageKitRemapToPalette(rows.data(), 4, 4, 4, pal.data(), out.data(), 4, nullptr, 0));
    EXPECT_EQ(1, imageKitResize(rows.data(), 4, 4, 4, 8, pal.data(), out.data(), 2, 4, 2));
    EXPECT_EQ(1,
              imageKitConvert(rows.data(), 4, 4, 4, 8, pal.data(), out.data(), 4, 4, 4, 8, pal.data(), 8, 0));
    // Wrappers that return a pointer or handle report the missing kit as null where the others
    // return 1.
    EXPECT_EQ(nullptr, imageKitFileToDib(file.c_str()));
    EXPECT_EQ(1, imageKitPrint(nullptr, "doc", rows.data(), 4, 4, 4, 8, pal.data()));
    EXPECT_EQ(1, imageKitPasteClipboard(window, 4, 4, 4, 8, 8, out.data(), pal.data()));
    EXPECT_EQ(1, imageKitFromDib(nullptr, 4, 4, 4, 8, 8, out.data(), pal.data()));
    EXPECT_EQ(nullptr, imageKitThumbnail(file.c_str(), &w, &h));
    EXPECT_EQ(nullptr, imageKitImageNew());
    // These two answer 0 even without the kit, unlike the wrappers above.
    EXPECT_EQ(0, imageKitSetInstance(nullptr));
    EXPECT_EQ(0, imageKitUnload());
    const KitStandInCalls* calls = kitStandInCalls();
    // Each counter counts upward from the reset, so a zero sum means that none of the three
    // entries was reached.
    EXPECT_EQ(0, calls->saves + calls->creates + calls->loads);
    // The refused save must not leave an empty or partial file behind.
    EXPECT_FALSE(pathfileExists(file.c_str()));
}

TEST_F(ImageKit, SavedGifReadsBackEqualAndFormatCodesReachTheKit)
{
    const int w = 9, h = 5;
    // Rows are 9 pixels in a stride of 12. The three spare bytes hold 0xEE, a value outside the
    // picture, so a wrapper that ignored the stride would fail the comparison with the packed
    // picture below.
    std::vector<uint8_t> rows(size_t(12) * h, 0xEE), palette = sevenColours();
    std::vector<uint8_t> picture = indexRows(w, h);
    for (int y = 0; y < h; ++y)
        memcpy(&rows[size_t(12) * y], &picture[size_t(w) * y], w);
    std::string file = windowsPath("saved.gif");
    EXPECT_EQ(0, imageKitSaveFile(file.c_str(), kKitFormatGif, w, 12, h, 8, rows.data(), palette.data()));
    EXPECT_EQ(kKitFormatGif, kitStandInCalls()->saveFormat);
    EXPECT_EQ(8, kitStandInCalls()->saveBits);
    uint8_t *pixels = nullptr, *readPalette = nullptr;
    int32_t rw = 0, rh = 0;
    // The file is read back with the program's own reader through its other path form, so the
    // check does not rest on the kit wrappers that wrote it.
    ASSERT_EQ(0, gifLoad(path("saved.gif").c_str(), &pixels, &rw, &rh, &readPalette));
    EXPECT_EQ(w, rw);
    EXPECT_EQ(h, rh);
    EXPECT_EQ(0, memcmp(pixels, picture.data(), picture.size()));
    // 21 bytes are the seven colours in use; what the reader puts in the unused entries is not
    // checked.
    EXPECT_EQ(0, memcmp(readPalette, palette.data(), 21));
    // The reader allocates both buffers and the caller releases them with free.
    free(pixels);
    free(readPalette);
    // 8-bit rows with format 10 are saved with 24 bits; format 3 goes to the kit as 17. The
    // stand-in writes GIF only, so both answer "not saved".
    EXPECT_EQ(4,
              imageKitSaveFile(windowsPath("a.jpg").c_str(), 10, w, 12, h, 8, rows.data(), palette.data()));
    EXPECT_EQ(10, kitStandInCalls()->saveFormat);
    EXPECT_EQ(24, kitStandInCalls()->saveBits);
    // The bitmap handed over still has 8 bits; only the depth requested for the file rises to 24.
    EXPECT_EQ(8, kitStandInCalls()->saveBitmapBits);
    EXPECT_EQ(4, imageKitSaveFile(windowsPath("a.tif").c_str(), 3, w, 12, h, 8, rows.data(), palette.data()));
    EXPECT_EQ(kKitFormatTiff, kitStandInCalls()->saveFormat);
    EXPECT_EQ(8, kitStandInCalls()->saveBits);
    // A width of zero gives 2, a different answer from the 4 of a save that the kit refused.
    EXPECT_EQ(2, imageKitSaveFile(file.c_str(), kKitFormatGif, 0, 12, h, 8, rows.data(), palette.data()));
    expectNoBitmapsLeft();
}

TEST_F(ImageKit, FilesAndMetafilesReachTheClipboardAsDibs)
{
    std::vector<uint8_t> rows = indexRows(13, 7), palette = sevenColours();
    ASSERT_EQ(0, bmpSave8(path("a.bmp").c_str(), 0, rows.data(), 13, 7, 8, palette.data()));
    ASSERT_TRUE(writeTestJpeg(path("b.jpg"), 17, 9));
    ASSERT_TRUE(writeTestTiffRgb(path("c.tif"), 11, 5));
    // The same 91 bytes serve as 7 x 13 here and as 13 x 7 for the bitmap, so swapping width and
    // height somewhere would show in the sizes expected below.
    ASSERT_EQ(0, gifWrite(path("d.gif").c_str(), rows.data(), 7, 13, palette.data()));
    // An enhanced metafile whose bounds are 100 x 50: the black outline of a rectangle.
    HDC dc = CreateEnhMetaFileA(nullptr, windowsPath("e.emf").c_str(), nullptr, nullptr);
    // With no brush the rectangle's inside is not painted, so white found there later must come
    // from the page beneath.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 0, 100, 50);
    // Closing the context finishes the file; deleting the handle releases only memory, and the
    // file stays on disk for the test.
    DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    // Plain text is no picture, so its case expects answer 2 and, as nothing reaches the
    // clipboard, a size of 0 x 0.
    write("f.txt", std::vector<uint8_t>(200, 'x'));
    struct Case {
        const char* file;
        int result, width, height;
    } cases[] = {{"a.bmp", 0, 13, 7}, {"b.jpg", 0, 17, 9},   {"c.tif", 0, 11, 5},
                 {"d.gif", 0, 7, 13}, {"e.emf", 0, 100, 50}, {"f.txt", 2, 0, 0}};
    // The clipboard is emptied before each case, otherwise a failed conversion could pass with the
    // DIB of the case before it.
    for (const Case& c : cases) {
        emptyClipboard();
        EXPECT_EQ(c.result, imageKitFileToClipboard(window, windowsPath(c.file).c_str())) << c.file;
        EXPECT_EQ(std::make_pair(c.width, c.height), clipboardDibSize()) << c.file;
    }
    // The metafile's DIB: 24 bits, drawn on white.
    ASSERT_EQ(0, imageKitFileToClipboard(window, windowsPath("e.emf").c_str()));
    ASSERT_TRUE(OpenClipboard(window));
    // The handle belongs to the clipboard: it is locked and unlocked here but not freed, and it is
    // used only while the clipboard is open.
    HANDLE dib = GetClipboardData(CF_DIB);
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(24, header->biBitCount);
    // A 24-bit DIB of this kind has no colour table, so the pixels begin right after the header.
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(header + 1);
    EXPECT_GT(header->biXPelsPerMeter, 0);
    // Inside the outline the white page shows; the outline's left column is black.
    const uint8_t* middle = bits + size_t(300) * 25;
    // A row takes 100 * 3 = 300 bytes, already a multiple of four, so there is no padding. Row 25
    // is halfway up the 50 rows and byte 150 begins pixel 50, well away from the outline.
    EXPECT_TRUE(middle[150] == 255 && middle[151] == 255 && middle[152] == 255);
    EXPECT_EQ(0, middle[0]);
    GlobalUnlock(dib);
    CloseClipboard();
    expectNoBitmapsLeft();
}

TEST_F(ImageKit, ScannerLibraryMissingLeavesTheRestWorking)
{
    useLibraries(kKitStandInKernel | kKitStandInFile);
    std::vector<uint8_t> rows = indexRows(6, 3), palette = sevenColours();
    // Loading succeeds with two of the three libraries; only the scanner wrappers depend on the
    // third.
    EXPECT_EQ(0, imageKitLoad());
    EXPECT_EQ(0, imageKitSaveFile(windowsPath("s.gif").c_str(), kKitFormatGif, 6, 6, 3, 8, rows.data(),
                                  palette.data()));
    emptyClipboard();
    EXPECT_EQ(0, imageKitFileToClipboard(window, windowsPath("s.gif").c_str()));
    EXPECT_EQ(std::make_pair(6, 3), clipboardDibSize());
    // Answer 2 tells a missing scanner library apart from a missing kit, which gives 1.
    EXPECT_EQ(2, imageKitTwainAvailable(window));
    EXPECT_EQ(2, imageKitTwainSelect(window));
    EXPECT_EQ(2, imageKitAcquireToClipboard(window));
    // With the scanner library, Wine's manager has no image to give.
    useLibraries(kKitStandInAll);
    // Declared before the scanner calls so that it lives through all of them. Select and acquire
    // now answer 3, which separates a scanner that gave nothing from the missing library's 2.
    DialogCanceller cancel;
    EXPECT_EQ(0, imageKitTwainAvailable(window));
    EXPECT_EQ(3, imageKitTwainSelect(window));
    EXPECT_EQ(3, imageKitAcquireToClipboard(window));
    expectNoBitmapsLeft();
}

TEST_F(ImageKit, LoadInfoAndThumbnails)
{
    std::vector<uint8_t> rows = indexRows(30, 20), palette = sevenColours();
    ASSERT_EQ(0, gifWrite(path("p.gif").c_str(), rows.data(), 30, 20, palette.data()));
    std::string file = windowsPath("p.gif");
    int32_t w = 0, h = 0, bits = 0, flag = 0, format = 0;
    EXPECT_EQ(0, imageKitFileInfo(file.c_str(), &w, &h, &bits, &flag, &format));
    EXPECT_TRUE(w == 30 && h == 20 && bits == 8 && flag == 1 && format == kKitFormatGif);
    // A file that cannot be found gives 2, while 1 stays reserved for the missing kit.
    EXPECT_EQ(2, imageKitFileInfo(windowsPath("none.gif").c_str(), &w, &h, &bits, &flag, &format));
    // Loading asks for 30 x 20 rows of 32 bytes; a smaller request gets no more than it asked.
    std::vector<uint8_t> out(32 * 20, 0xAA), pal(768);
    EXPECT_EQ(0, imageKitLoadFile(file.c_str(), 30, 20, 8, out.data(), pal.data()));
    // The last pixel is checked because a wrong stride shows most there: (29 + 2 * 19) mod 7 = 4,
    // expected at byte 32 * 19 + 29 = 637.
    EXPECT_EQ(rows[size_t(30) * 19 + 29], out[size_t(32) * 19 + 29]);
    EXPECT_EQ(0, memcmp(pal.data(), palette.data(), 21));
    // A width of 10 at 8 bits is padded to a stride of 12, so two rows fill 24 bytes. The 16 bytes
    // after them are a guard that has to keep its 0xAA.
    std::vector<uint8_t> partial(size_t(12) * 2 + 16, 0xAA);
    // The palette may be null when the caller does not want it.
    EXPECT_EQ(0, imageKitLoadFile(file.c_str(), 10, 2, 8, partial.data(), nullptr));
    // Pixel 9 of the second row, (9 + 2) mod 7 = 4, lands at byte 21 of the output, which shows
    // that the rows are cut to the width asked for and not scaled.
    EXPECT_EQ(rows[30 + 9], partial[12 + 9]);
    for (size_t i = 24; i < partial.size(); ++i)
        EXPECT_EQ(0xAA, partial[i]);
    EXPECT_EQ(2, imageKitLoadFile(windowsPath("none.gif").c_str(), 10, 2, 8, partial.data(), nullptr));

    // The two variables go in as the box to fit and come back as the size of the picture in the
    // file.
    int32_t boxW = 15, boxH = 15;
    KitThumbnail* t = imageKitThumbnail(file.c_str(), &boxW, &boxH);
    ASSERT_NE(nullptr, t);
    // The proportions are kept: 30 x 20 in a box of 15 x 15 is halved to 15 x 10, leaving part of
    // the height unused.
    EXPECT_TRUE(t->width == 15 && t->height == 10 && t->bits == 8 && t->palette != nullptr);
    EXPECT_TRUE(boxW == 30 && boxH == 20);
    // At half size thumbnail pixel (1, 1) comes from picture pixel (2, 2), index (2 + 4) mod 7 =
    // 6.
    EXPECT_EQ(rows[size_t(30) * 2 + 2], t->rows[size_t(15) * 1 + 1]);
    // The thumbnail is given back with one free; its rows and palette are not released separately.
    free(t);

    HGLOBAL dib = imageKitFileToDib(file.c_str());
    ASSERT_NE(nullptr, dib);
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_TRUE(header->biWidth == 30 && header->biHeight == 20 && header->biBitCount == 8);
    GlobalUnlock(dib);
    // Back from the DIB at half size: the DIB is bottom-up, the rows arrive top-down.
    std::vector<uint8_t> half(size_t(16) * 10), halfPalette(768);
    EXPECT_EQ(0, imageKitFromDib(dib, 15, 16, 10, 8, 256, half.data(), halfPalette.data()));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 15; ++x) {
            // Colours are compared and not indices, because the conversion may order its palette
            // differently. At half size the pixel wanted is (2x, 2y) of the picture.
            const uint8_t* want = &palette[size_t(3) * rows[size_t(30) * (2 * y) + 2 * x]];
            const uint8_t* got = &halfPalette[size_t(3) * half[size_t(16) * y + x]];
            // Choosing a new palette may move a colour slightly, so a difference of up to 8 in
            // each channel passes.
            EXPECT_TRUE(abs(want[0] - got[0]) < 9 && abs(want[1] - got[1]) < 9 && abs(want[2] - got[2]) < 9)
                << x << "," << y;
        }
    // Without a DIB the answer is 3, checked with otherwise valid arguments.
    EXPECT_EQ(3, imageKitFromDib(nullptr, 15, 16, 10, 8, 256, half.data(), halfPalette.data()));
    expectNoBitmapsLeft();
}

TEST_F(ImageKit, PasteConvertResizeAndReduce)
{
    // A bottom-up DIB on the clipboard arrives top-down.
    std::vector<uint8_t> rows = indexRows(8, 4), palette = sevenColours();
    ASSERT_EQ(0, gifWrite(path("q.gif").c_str(), rows.data(), 8, 4, palette.data()));
    ASSERT_EQ(0, imageKitFileToClipboard(window, windowsPath("q.gif").c_str()));
    std::vector<uint8_t> out(size_t(24) * 4), pal(768);
    // Asking for 24 bits gives rows of 8 * 3 = 24 bytes, and the 8-bit clipboard picture has its
    // palette colours written out into them.
    EXPECT_EQ(0, imageKitPasteClipboard(window, 8, 24, 4, 24, 0, out.data(), pal.data()));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* want = &palette[size_t(3) * rows[size_t(8) * y + x]];
            const uint8_t* got = &out[size_t(24) * y + 3 * x];
            // Palettes are stored red first and 24-bit pixels blue first, so channels 0 and 2
            // cross over.
            EXPECT_TRUE(got[2] == want[0] && got[1] == want[1] && got[0] == want[2]) << x << "," << y;
        }
    emptyClipboard();
    // The failed paste is given the same buffer, and the steps below still need the picture in it,
    // so a failure that wrote to the buffer would be noticed there.
    EXPECT_EQ(2, imageKitPasteClipboard(window, 8, 24, 4, 24, 0, out.data(), pal.data()));

    // 24-bit rows reduced to a palette: every pixel lands on its own colour.
    std::vector<uint8_t> reduced(size_t(8) * 4), reducedPalette(768);
    EXPECT_EQ(0, imageKitReduceColors(out.data(), 8, 24, 4, reduced.data(), 8, reducedPalette.data(), 16));
    EXPECT_EQ(16, kitStandInCalls()->colorResColors);
    EXPECT_EQ(kKitColorOptimized | kKitColorNoDither, kitStandInCalls()->colorResFlags);
    // The output stride equals the width of 8, so the 32 pixels can be walked with one index.
    for (int i = 0; i < 32; ++i) {
        const uint8_t* want = &palette[size_t(3) * rows[size_t(i)]];
        const uint8_t* got = &reducedPalette[size_t(3) * reduced[size_t(i)]];
        EXPECT_TRUE(abs(want[0] - got[0]) < 9 && abs(want[1] - got[1]) < 9 && abs(want[2] - got[2]) < 9) << i;
    }
    // Mapped to a user palette of black and white.
    std::vector<uint8_t> user = {0, 0, 0, 255, 255, 255};
    // The wrapper writes the new palette over the one passed in, so it gets a copy and the
    // original stays good for later steps.
    std::vector<uint8_t> mapped(size_t(8) * 4), mappedPalette = palette;
    EXPECT_EQ(0, imageKitRemapToPalette(rows.data(), 8, 8, 4, mappedPalette.data(), mapped.data(), 8,
                                        user.data(), 2));
    EXPECT_EQ(kKitColorUserPalette | kKitColorNoDither, kitStandInCalls()->colorResFlags);
    EXPECT_EQ(0, mapped[0]);                 // black stays black
    EXPECT_EQ(1, mapped[size_t(8) * 3 + 0]); // (0 + 6) mod 7 = 6, white
    EXPECT_EQ(255, mappedPalette[3]);        // entry 1 is white
    // Resized to double size: nearest pixels.
    std::vector<uint8_t> big(size_t(16) * 8), bigPalette = palette;
    EXPECT_EQ(0, imageKitResize(rows.data(), 8, 8, 4, 8, bigPalette.data(), big.data(), 16, 16, 8));
    EXPECT_EQ(16, kitStandInCalls()->sizeWidth);
    // The last pixel, (15, 7), comes from (7, 3) in the small picture.
    EXPECT_EQ(rows[size_t(8) * 3 + 7], big[size_t(16) * 7 + 15]);
    // Converted without resizing into a taller, narrower output: white above, the rows at the bottom.
    std::vector<uint8_t> conv(size_t(12) * 6), convPalette(768);
    EXPECT_EQ(0, imageKitConvert(rows.data(), 8, 8, 4, 8, palette.data(), conv.data(), 4, 12, 6, 24,
                                 convPalette.data(), 0, 0));
    // The output has 6 rows and the picture 4, so output rows 0 and 1 are white and picture row 0
    // becomes row 2.
    EXPECT_EQ(255, conv[0]);
    // Picture pixel (1, 0) is index 1, red, expected as the bytes 0, 0, 255 at offset 27.
    const uint8_t* c = &palette[size_t(3) * rows[size_t(8) * 0 + 1]];
    EXPECT_TRUE(conv[size_t(12) * 2 + 3] == c[2] && conv[size_t(12) * 2 + 4] == c[1] &&
                conv[size_t(12) * 2 + 5] == c[0]);
    // A byte in row 1, directly above the picture, guards against the rows being placed one too
    // high.
    EXPECT_EQ(255, conv[size_t(12) * 1 + 5]);
    // With resizing, to 8 bits.
    std::vector<uint8_t> conv8(size_t(4) * 2), conv8Palette(768);
    // A 24-bit source needs no palette, so null is passed for it. Only the answer is checked here.
    EXPECT_EQ(0, imageKitConvert(out.data(), 8, 24, 4, 24, nullptr, conv8.data(), 4, 4, 2, 8,
                                 conv8Palette.data(), 16, 1));
    expectNoBitmapsLeft();
}

TEST_F(ImageKit, KitImagesPaintAndPrinting)
{
    KitImage* image = imageKitImageNew();
    ASSERT_NE(nullptr, image);
    int32_t w = 0, h = 0, bits = 0;
    // An image object exists before it holds a picture; size and paint then answer -1.
    EXPECT_EQ(-1, imageKitImageSize(image, &w, &h, &bits));
    EXPECT_EQ(-1, imageKitImagePaint(image, nullptr, nullptr, nullptr));
    std::vector<uint8_t> rows = indexRows(8, 4), palette = sevenColours();
    ASSERT_EQ(0, gifWrite(path("k.gif").c_str(), rows.data(), 8, 4, palette.data()));
    EXPECT_EQ(0, imageKitImageLoad(image, windowsPath("k.gif").c_str()));
    EXPECT_EQ(0, imageKitImageSize(image, &w, &h, &bits));
    EXPECT_TRUE(w == 8 && h == 4 && bits == 8);
    Surface surface(16, 8);
    // Right and bottom edges are exclusive, so these rectangles cover 8 x 4 and 16 x 8 pixels, a
    // doubling in both directions.
    RECT source{0, 0, 8, 4}, destination{0, 0, 16, 8};
    EXPECT_EQ(0, imageKitImagePaint(image, surface.dc, &source, &destination));
    // Pixel (2, 0) of the picture is index 2, green; drawn at twice the size.
    EXPECT_EQ((std::vector<int>{0, 255, 0}), surface.rgb(5, 1));
    EXPECT_EQ(-1, imageKitImageLoad(image, windowsPath("none.gif").c_str()));
    // The object stays usable after the failed load: pixels can be set on it and its size asked
    // again.
    EXPECT_EQ(0, imageKitImageSetPixels(image, rows.data(), 8, 8, 4, 8, palette.data()));
    EXPECT_EQ(0, imageKitImageSize(image, &w, &h, &bits));
    // The image has to be freed before the final count, as the bitmap it holds would still be
    // counted as live.
    imageKitImageFree(image);
    // No printer here: a display context cannot start a document.
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(-1, imageKitPrint(display, "page", rows.data(), 8, 8, 4, 8, palette.data()));
    DeleteDC(display);
    expectNoBitmapsLeft();
}

} // namespace
