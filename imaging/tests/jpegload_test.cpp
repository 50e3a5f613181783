// JPEG files made here with libjpeg: the preview loader's scale choice, palettes and record, the
// full-size decode into padded top-down rows, and files the library refuses.
#include "imaging/jpegload.h"

#include "image_fixture.h"
#include "image_writers.h"

#include <cstring>

namespace
{

// Four solid quadrants.
int quadrant(int x, int y, int c, int w, int h)
{
    // Indexed by right half + 2 * bottom half: top left, top right, bottom left, bottom right,
    // each as red, green, blue. With an odd width the middle column counts as right: for w = 17
    // the split is at x = 8.
    static const int colors[4][3] = {{220, 30, 30}, {30, 200, 40}, {20, 40, 230}, {240, 240, 60}};
    return colors[(x >= w / 2) + 2 * (y >= h / 2)][c];
}

// The full-size decode into a vector.
struct Rows {
    std::vector<uint8_t> block;
    int32_t width = 0, height = 0, bits = 0;
    int64_t stride = 0;
    std::vector<uint8_t> palette;
};

// Allocation callback of the bitmap decoder: it records the announced format in the Rows passed as
// context and returns the memory the decoder fills. The 768 palette bytes are copied for 24-bit
// pictures too, so palette must point to a full table in both cases.
uint8_t* intoRows(void* context, int32_t width, int32_t height, int32_t bitCount, const uint8_t* palette)
{
    Rows* r = static_cast<Rows*>(context);
    r->width = width, r->height = height, r->bits = bitCount;
    // Rows are padded to a multiple of 4 bytes: 17 pixels of 24 bits take 51 bytes and get a
    // stride of 52.
    r->stride = (int64_t(width) * bitCount / 8 + 3) / 4 * 4;
    // The 0xCD filling shows afterwards which bytes the decoder did not write.
    r->block.assign(size_t(r->stride * height), 0xCD);
    r->palette.assign(palette, palette + 768);
    return r->block.data();
}

// Takes the temporary folder and the file helpers from ImageFiles; the class exists to give these
// tests a suite name of their own.
class JpegLoad : public ImageFiles
{
};

TEST_F(JpegLoad, PreviewScaleIsTheNearerOfHalfAndQuarter)
{
    std::string p = path("big.jpg");
    writeJpeg(p, 1600, 1200, 3, [](int x, int y, int c) { return quadrant(x, y, c, 1600, 1200); });
    // On the way in these are the wanted preview size, on return the picture's full size. Half
    // would be 800 wide and a quarter 400, so a target of 128 selects the quarter.
    int32_t w = 128, h = 128;
    LoadedImage* image = imageLoadJpeg(p.c_str(), &w, &h);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 1200);
    EXPECT_EQ(image->width, 400);
    EXPECT_EQ(image->height, 300);
    EXPECT_EQ(image->flags, 0);
    EXPECT_EQ(image->bitsPerPixel, 8);
    // One allocation: the record, then the palette, then the rows.
    EXPECT_EQ(image->palette, reinterpret_cast<uint8_t*>(image + 1));
    EXPECT_EQ(image->data, image->palette + 768);
    // The quantised colours of the quadrants' middles are near the quadrants' colours.
    const uint8_t* pixels = static_cast<const uint8_t*>(image->data);
    for (int q = 0; q < 4; q++) {
        // The preview's quadrants are 200 x 150, so these points are their middles, away from the
        // blurred edges. Multiplying by 4 below leads back to the matching source pixel.
        int x = (q & 1) ? 300 : 100, y = (q & 2) ? 225 : 75;
        const uint8_t* colour = image->palette + 3 * pixels[y * 400 + x];
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(colour[c], quadrant(4 * x, 4 * y, c, 1600, 1200), 40) << "quadrant " << q;
    }
    // Palette and rows live in the same allocation as the record, so one free releases them all.
    free(image);

    std::string small = path("small.jpg");
    writeJpeg(small, 80, 80, 3, [](int x, int y, int c) { return quadrant(x, y, c, 80, 80); });
    // For 80 pixels the choices are 40 and 20: a target of 35 is 5 away from 40 and 15 from 20, so
    // it gives 40. Targets of 0 and 1000 lie outside both and still get the nearer one.
    struct Case {
        int32_t target, side;
    } cases[] = {{30, 20} /* equally far: the quarter */, {40, 40}, {35, 40}, {25, 20}, {0, 20}, {1000, 40}};
    for (const Case& c : cases) {
        // Each call overwrites w and h with the full size, so the target is set anew for every
        // case.
        w = h = c.target;
        image = imageLoadJpeg(small.c_str(), &w, &h);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, c.side) << c.target;
        EXPECT_EQ(image->height, c.side) << c.target;
        EXPECT_EQ(w, 80);
        free(image);
    }
}

TEST_F(JpegLoad, GreyPicturesGetTheGreyRamp)
{
    std::string p = path("grey.jpg");
    writeJpeg(p, 64, 48, 1, [](int x, int, int) { return x * 4; });
    int32_t w = 32, h = 24;
    LoadedImage* image = imageLoadJpeg(p.c_str(), &w, &h);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(image->palette[3 * i + 1], i);
    const uint8_t* pixels = static_cast<const uint8_t*>(image->data);
    // At half scale, column x averages source columns 2x and 2x + 1, that is (8x + 8x + 4) / 2 =
    // 8x + 2; column 10 should be near 82. The outermost two columns on each side are not checked.
    for (int x = 2; x < 30; x++)
        EXPECT_NEAR(pixels[10 * 32 + x], x * 8 + 2, 6) << x;
    free(image);
}

TEST_F(JpegLoad, FullSizeRowsArePaddedTopDownAndBlueFirst)
{
    std::string p = path("rows.jpg");
    writeJpeg(p, 17, 9, 3, [](int x, int y, int c) { return quadrant(x, y, c, 17, 9); });
    FILE* f = fopen(p.c_str(), "rb");
    Rows rows;
    ASSERT_EQ(imageReadJpegBitmap(f, intoRows, &rows), kJpegOk);
    fclose(f);
    EXPECT_EQ(rows.width, 17);
    EXPECT_EQ(rows.height, 9);
    EXPECT_EQ(rows.bits, 24);
    EXPECT_EQ(rows.stride, 52);
    EXPECT_EQ(rows.block[51], 0xCD); // padding is left alone
    // Pixel (1, 1) lies in the top left quadrant, which ends before x = 8 and y = 4.
    const uint8_t* topLeft = rows.block.data() + 1 * 52 + 3 * 1;
    EXPECT_NEAR(topLeft[2], 220, 30); // red is third
    EXPECT_NEAR(topLeft[0], 30, 30);
    // Pixel (15, 8) is in the last row. Finding the bottom right colour there, and not the top
    // right one, proves the rows run from the top down.
    const uint8_t* bottomRight = rows.block.data() + 8 * 52 + 3 * 15;
    EXPECT_NEAR(bottomRight[0], 60, 30);
    EXPECT_NEAR(bottomRight[2], 240, 30);

    std::string grey = path("grey.jpg");
    writeJpeg(grey, 10, 3, 1, [](int x, int, int) { return 25 * x; });
    f = fopen(grey.c_str(), "rb");
    Rows g;
    ASSERT_EQ(imageReadJpegBitmap(f, intoRows, &g), kJpegOk);
    fclose(f);
    EXPECT_EQ(g.bits, 8);
    // Ten grey bytes a row are padded to 12, so the last pixel of the last row is at 2 * 12 + 9,
    // with the value 25 * 9 = 225.
    EXPECT_EQ(g.stride, 12);
    EXPECT_EQ(g.palette[3 * 200 + 2], 200);
    EXPECT_NEAR(g.block[2 * 12 + 9], 225, 8);
}

TEST_F(JpegLoad, FilesTheLibraryRefusesGiveNothing)
{
    std::string p = path("ok.jpg");
    writeJpeg(p, 16, 16, 3, [](int x, int y, int c) { return quadrant(x, y, c, 16, 16); });
    std::vector<uint8_t> good = read(p);
    // Offset of the first 0xFF followed by the marker byte. 0 can stand for "not found" because a
    // JPEG begins with its start-of-image marker, and the assertion below relies on that.
    auto findMarker = [&](uint8_t marker) {
        for (size_t i = 0; i + 1 < good.size(); i++)
            if (good[i] == 0xFF && good[i + 1] == marker)
                return i;
        return size_t(0);
    };
    // In the baseline frame header the marker and length take 4 bytes, then come precision at +4,
    // height at +5, width at +7, the component count at +9, and the first component's id and
    // sampling factors at +10 and +11. The three copies are each damaged in one of these bytes.
    size_t sof = findMarker(0xC0);
    ASSERT_GT(sof, 0u);
    std::vector<uint8_t> precision = good, components = good, sampling = good;
    precision[sof + 4] = 12;
    components[sof + 9] = 0;
    sampling[sof + 11] = 0x00; // sampling factors of 0
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"empty", {}},
        {"start of image only", {0xFF, 0xD8}},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + sof + 6)},
        {"12-bit samples", precision},
        {"no components", components},
        {"sampling factors 0", sampling},
    };
    for (const Case& c : cases) {
        std::string bad = write("bad.jpg", c.file);
        int32_t w = 9, h = 9;
        EXPECT_EQ(imageLoadJpeg(bad.c_str(), &w, &h), nullptr) << c.what;
        EXPECT_EQ(w, 9) << c.what; // unchanged on failure
        FILE* f = fopen(bad.c_str(), "rb");
        Rows rows;
        // The failure code may differ from case to case, so any result but kJpegOk is accepted.
        EXPECT_NE(imageReadJpegBitmap(f, intoRows, &rows), kJpegOk) << c.what;
        fclose(f);
    }
    // Four components: the preview quantises them (its palette from the first channel), the
    // bitmap, which has room for one or three, refuses them.
    std::string cmyk = path("cmyk.jpg");
    writeJpeg(cmyk, 8, 8, 4, [](int, int, int c) { return 40 * c; });
    int32_t w = 2, h = 2;
    LoadedImage* preview = imageLoadJpeg(cmyk.c_str(), &w, &h);
    EXPECT_NE(preview, nullptr);
    free(preview);
    FILE* f = fopen(cmyk.c_str(), "rb");
    Rows rows;
    EXPECT_EQ(imageReadJpegBitmap(f, intoRows, &rows), kJpegLibraryError);
    fclose(f);
    EXPECT_EQ(imageLoadJpeg(path("missing.jpg").c_str(), &w, &h), nullptr);
    f = fopen(p.c_str(), "rb");
    // The file itself is valid here: a callback that returns null makes the decoder give up, and
    // that is reported as kJpegNoHeader.
    EXPECT_EQ(
        imageReadJpegBitmap(
            f, [](void*, int32_t, int32_t, int32_t, const uint8_t*) -> uint8_t* { return nullptr; }, nullptr),
        kJpegNoHeader);
    fclose(f);
}

} // namespace
