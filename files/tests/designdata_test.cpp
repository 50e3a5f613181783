// The design data record: limits of the setters, the texts and their cuts, the opaque blocks, the
// background image with its placement, row writes and scaled drawing, and the free-space query.
#include "files/designdata.h"

#include "platform/screendpi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A fresh record, destroyed at the end of each test.
class DesignDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(dsgCreate(&d), 0);
        ASSERT_NE(d, nullptr);
    }
    void TearDown() override
    {
        if (d != nullptr) {
            EXPECT_EQ(dsgDestroy(&d), 1);
        }
        optSetScreenDpi(96.0f, 96.0f);
    }

    // A background image of w x h pixels whose value at (x, y) is (x + 10 * y) % 256.
    void setImage(int w, int h, int rx = 1000, int ry = 1000)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                pixels[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>((x + 10 * y) % 256);
        ASSERT_EQ(dsgSetBackImage(d, w, h, rx, ry, pixels.data()), 1);
    }

    std::vector<int> placement()
    {
        std::vector<int> v(8);
        dsgGetBackImagePlacement(d, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
        return v;
    }

    DesignData* d = nullptr;
};

TEST_F(DesignDataTest, LifeCycleAndValidity)
{
    EXPECT_EQ(dsgCreate(nullptr), -1);
    EXPECT_TRUE(dsgIsValid(d));
    EXPECT_FALSE(dsgIsValid(nullptr));
    EXPECT_EQ(d->magic, 0x4050u);
    EXPECT_EQ(d->size, 8993u);
    EXPECT_EQ(d->startEndMode, 0);

    // Blocks the record owns are freed with it (the leak checker sees the rest).
    uint8_t pixels[4] = {1, 2, 3, 4};
    ASSERT_EQ(dsgSetThumbnail(d, 2, 2, pixels), 1);
    ASSERT_EQ(dsgSetBackImage(d, 2, 2, 0, 0, pixels), 1);
    ASSERT_EQ(dsgSetParamBlob(d, 4, pixels), 1);
    ASSERT_TRUE(dsgSetNoteTexts(d, 0x20, nullptr, nullptr, nullptr, nullptr, nullptr, "note"));
    EXPECT_EQ(dsgDestroy(&d), 1);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(dsgDestroy(&d), 0);
    EXPECT_EQ(dsgDestroy(nullptr), 0);
}

TEST_F(DesignDataTest, BrokenRecordGivesFailureValuesAndIsLeftAlone)
{
    DesignData broken = *d;
    broken.size = 100;
    float w = 7.0f;
    char text[8] = "x";
    EXPECT_FALSE(dsgIsValid(&broken));
    EXPECT_EQ(dsgSetDesignSize(&broken, 10.0f, 10.0f), 0);
    EXPECT_EQ(dsgGetDesignSize(&broken, &w, nullptr), 0);
    EXPECT_EQ(w, 7.0f);
    EXPECT_EQ(dsgGetThreadColors(&broken), nullptr);
    EXPECT_EQ(dsgSetPathName(&broken, "name"), 0);
    EXPECT_EQ(dsgGetPathName(&broken, text, 8), 0);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(broken.width, 0.0f);
    EXPECT_EQ(broken.name[0], '\0');
    broken.size = 8993;
    broken.magic = 0x4051;
    EXPECT_EQ(dsgSetStartEndMode(&broken, 1), 0);
    EXPECT_EQ(broken.startEndMode, 0);
}

TEST_F(DesignDataTest, DesignSizeLimits)
{
    struct Case {
        float w, h, wantW, wantH;
    } cases[] = {
        {0.0f, 6000.0f, 2500.0f, 5000.0f}, {5000.0f, 5000.0f, 5000.0f, 5000.0f},
        {-1.0f, -1.0f, 2500.0f, 5000.0f},  {kNaN, kNaN, 2500.0f, 5000.0f},
        {0.001f, 120.0f, 0.001f, 120.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dsgSetDesignSize(d, c.w, c.h), 1);
        float w, h;
        EXPECT_EQ(dsgGetDesignSize(d, &w, &h), 1);
        EXPECT_EQ(w, c.wantW) << c.w;
        EXPECT_EQ(h, c.wantH) << c.h;
    }
}

TEST_F(DesignDataTest, MarginsAnswerZeroAndTakeOnlyPositiveValues)
{
    EXPECT_EQ(dsgSetMargins(d, 2.0f, 3.0f), 0);
    EXPECT_EQ(dsgSetMargins(d, 0.0f, kNaN), 0);
    float x = 0, y = 0;
    EXPECT_EQ(dsgGetMargins(d, &x, &y), 0);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(y, 3.0f);
}

TEST_F(DesignDataTest, StartAndEndPointsFollowTheMode)
{
    dsgSetDesignSize(d, 100.0f, 100.0f);
    float x, y;

    // Mode 0: a point outside the design keeps the old coordinate.
    dsgSetStartPoint(d, 20.0f, 30.0f);
    dsgSetStartPoint(d, -3.0f, 10.0f);
    dsgGetStartPoint(d, &x, &y);
    EXPECT_EQ(x, 20.0f);
    EXPECT_EQ(y, 10.0f);
    dsgSetEndPoint(d, kNaN, 101.0f);
    dsgGetEndPoint(d, &x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);

    // Mode 1 puts both points at the centre at once, and keeps them there.
    EXPECT_EQ(dsgSetStartEndMode(d, 1), 1);
    dsgSetStartPoint(d, 10.0f, 10.0f);
    dsgGetStartPoint(d, &x, &y);
    EXPECT_EQ(x, 50.0f);
    EXPECT_EQ(y, 50.0f);
    dsgGetEndPoint(d, &x, &y);
    EXPECT_EQ(x, 50.0f);

    uint8_t mode = 0;
    EXPECT_EQ(dsgSetStartEndMode(d, 200), 1);
    EXPECT_EQ(dsgGetStartEndMode(d, &mode), 1);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(dsgSetStartEndMode(d, 0x102), 1); // the low byte counts
    dsgGetStartEndMode(d, &mode);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(dsgGetStartEndMode(d, nullptr), 0);

    // Other modes keep stored points inside a design that shrank; values that are not numbers
    // become 0.
    d->startX = kNaN;
    d->endY = 80.0f;
    dsgSetDesignSize(d, 40.0f, 60.0f);
    dsgApplyStartEndMode(d);
    dsgGetStartPoint(d, &x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 50.0f);
    dsgGetEndPoint(d, &x, &y);
    EXPECT_EQ(x, 40.0f);
    EXPECT_EQ(y, 60.0f);
}

TEST_F(DesignDataTest, TimesAndThreadColours)
{
    DesignTime created = {2026, 12, 1, 14, 2, 28, 40, 123};
    DesignTime modified = {2027, 1, 5, 3, 4, 5, 6, 7};
    EXPECT_EQ(dsgSetTimes(d, &created, nullptr), 1);
    EXPECT_EQ(dsgSetTimes(d, nullptr, &modified), 1);
    DesignTime a{}, b{};
    EXPECT_EQ(dsgGetTimes(d, &a, &b), 1);
    EXPECT_EQ(std::memcmp(&a, &created, sizeof a), 0);
    EXPECT_EQ(std::memcmp(&b, &modified, sizeof b), 0);

    ThreadColor c;
    std::memset(&c, 'z', sizeof c);
    c.rgb = 0x00112233;
    dsgSetThreadColor(d, 31, &c);
    ThreadColor* colors = dsgGetThreadColors(d);
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors[31].rgb, 0x00112233u);
    EXPECT_EQ(std::string(colors[31].name), std::string(31, 'z')); // terminated in its last byte
    EXPECT_EQ(colors[31].number[0], '\0');                         // the other texts are not copied

    // An empty name keeps the old one; an index outside 0..31 changes nothing.
    c.rgb = 5;
    c.name[0] = '\0';
    dsgSetThreadColor(d, 31, &c);
    EXPECT_EQ(colors[31].rgb, 5u);
    EXPECT_EQ(colors[31].name[0], 'z');
    dsgSetThreadColor(d, 32, &c);
    dsgSetThreadColor(d, -1, &c);
    dsgSetThreadColor(d, 0, nullptr);
    EXPECT_EQ(colors[0].rgb, 0u);
}

TEST_F(DesignDataTest, PaletteRanges)
{
    std::vector<uint8_t> rgb(30, 0xAB);
    EXPECT_EQ(dsgSetPalette(d, 250, 10, rgb.data()), 1);
    EXPECT_EQ(d->palette[249 * 3 + 2], 0);
    EXPECT_EQ(d->palette[250 * 3], 0xAB);
    EXPECT_EQ(d->palette[255 * 3 + 2], 0xAB);

    struct Case {
        int first, count;
        bool nullRgb;
    } failing[] = {{256, 1, false}, {-1, 2, false}, {0, 0, false}, {0, 1, true}};
    for (const Case& c : failing) {
        EXPECT_EQ(dsgSetPalette(d, c.first, c.count, c.nullRgb ? nullptr : rgb.data()), 0) << c.first;
        EXPECT_EQ(dsgGetPalette(d, c.first, c.count, c.nullRgb ? nullptr : rgb.data()), 0) << c.first;
    }

    std::vector<uint8_t> out(30, 0);
    EXPECT_EQ(dsgGetPalette(d, 249, 10, out.data()), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3], 0xAB);
    EXPECT_EQ(out[20], 0xAB);
    EXPECT_EQ(out[21], 0); // entries beyond 255 are not given
}

TEST_F(DesignDataTest, Thumbnail)
{
    std::vector<uint8_t> pixels(128 * 129, 7);
    int w = -1, h = -1;
    uint8_t* copy = nullptr;
    EXPECT_EQ(dsgSetThumbnail(d, 128, 90, pixels.data()), 1);
    EXPECT_EQ(dsgGetThumbnail(d, &w, &h, &copy), 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 90);
    EXPECT_EQ(copy[128 * 90 - 1], 7);
    std::free(copy);

    // A side outside 1..128 fails and leaves no thumbnail; null pixels clear it and succeed.
    EXPECT_EQ(dsgSetThumbnail(d, 129, 10, pixels.data()), 0);
    EXPECT_EQ(dsgGetThumbnail(d, &w, &h, &copy), 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(dsgSetThumbnail(d, 0, 10, pixels.data()), 0);
    EXPECT_EQ(dsgSetThumbnail(d, 10, 10, pixels.data()), 1);
    EXPECT_EQ(dsgSetThumbnail(d, 10, 10, nullptr), 1);
    EXPECT_EQ(d->thumbnail, nullptr);
    EXPECT_EQ(d->thumbnailWidth, 0u);
}

TEST_F(DesignDataTest, BackImageResolutions)
{
    uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
    struct Case {
        float dpiX, dpiY;
        int rx, ry, wantX, wantY;
    } cases[] = {
        {96, 96, 0, 0, 3779, 3779},       {96, 96, 5000, 150000, 5000, 150000},
        {96, 96, 150001, -4, 3779, 3779}, {120, 72, 0, 0, 4724, 2834},
        {120, 72, 1, 0, 1, 2834},
    };
    for (const Case& c : cases) {
        optSetScreenDpi(c.dpiX, c.dpiY);
        EXPECT_EQ(dsgSetBackImage(d, 3, 2, c.rx, c.ry, pixels), 1);
        int rx, ry;
        EXPECT_EQ(dsgGetBackImageResolution(d, &rx, &ry), 1);
        EXPECT_EQ(rx, c.wantX) << c.rx;
        EXPECT_EQ(ry, c.wantY) << c.ry;
    }

    int w, h, rx, ry;
    uint8_t* copy = nullptr;
    EXPECT_EQ(dsgGetBackImage(d, &w, &h, &rx, &ry, &copy), 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(std::memcmp(copy, pixels, 6), 0);
    std::free(copy);

    // A side outside 1..5000 fails with no image left; null pixels clear it.
    EXPECT_EQ(dsgSetBackImage(d, 5001, 1, 0, 0, pixels), 0);
    EXPECT_EQ(dsgGetBackImage(d, &w, &h, &rx, &ry, &copy), 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(dsgGetBackImageResolution(d, &rx, &ry), 1);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(dsgSetBackImage(d, 3, 2, 0, 0, pixels), 1);
    EXPECT_EQ(dsgSetBackImage(d, 3, 2, 0, 0, nullptr), 1);
    EXPECT_EQ(d->backPixels, nullptr);
}

TEST_F(DesignDataTest, PlacementIsKeptInsideImageAndDesignArea)
{
    EXPECT_EQ(dsgSetBackImagePlacement(d, 0, 0, 1, 1, 0, 0, 1, 1), 0); // no image yet
    EXPECT_EQ(placement(), std::vector<int>(8, 0));

    // A 100 x 50 image at 1000 pixels per metre on an 80 x 60 mm design: the design area is
    // 80 x 60 pixels.
    dsgSetDesignSize(d, 80.0f, 60.0f);
    setImage(100, 50);
    struct Case {
        int in[8];   // source x, y, width, height, target x, y, width, height
        int want[8]; // in the same order
    } cases[] = {
        {{10, 5, 20, 30, 1, 2, 3, 4}, {10, 5, 20, 30, 1, 2, 3, 4}},
        {{-5, -5, -1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{100, 50, 10, 10, 80, 60, 10, 10}, {99, 49, 1, 1, 79, 59, 1, 1}},
        {{90, 40, 500, 500, 70, 50, 500, 500}, {90, 40, 10, 10, 70, 50, 10, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dsgSetBackImagePlacement(d, c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5], c.in[6],
                                           c.in[7]),
                  1);
        EXPECT_EQ(placement(), std::vector<int>(c.want, c.want + 8)) << c.in[0];
    }

    // A design area too large for 16 bits stores 65535, one of no pixels stores 0 (not -1 as
    // 65535).
    dsgSetDesignSize(d, 5000.0f, 0.5f);
    setImage(100, 50, 150000, 1000);
    dsgSetBackImagePlacement(d, 0, 0, 1, 1, 70000, 3, 100000, 3);
    std::vector<int> v = placement();
    EXPECT_EQ(v[4], 65535);
    EXPECT_EQ(v[5], 0);
    EXPECT_EQ(v[6], 65535);
    EXPECT_EQ(v[7], 0);
}

TEST_F(DesignDataTest, PutRowsCutsToImageAndMovesCorner)
{
    const uint8_t rows[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(dsgPutBackImageRows(d, 3, 2, rows), 0); // no image
    std::vector<uint8_t> blank(4 * 3, 0);
    ASSERT_EQ(dsgSetBackImage(d, 4, 3, 0, 0, blank.data()), 1);
    EXPECT_EQ(dsgPutBackImageRows(d, 3, 0, rows), 0);
    EXPECT_EQ(dsgPutBackImageRows(d, 0, 2, rows), 0);
    EXPECT_EQ(dsgPutBackImageRows(d, 3, 2, nullptr), 0);

    // A corner beyond the image moves to its last column and row, and is stored back.
    d->placement.sourceX = 9;
    d->placement.sourceY = 9;
    EXPECT_EQ(dsgPutBackImageRows(d, 3, 2, rows), 1);
    EXPECT_EQ(d->placement.sourceX, 3);
    EXPECT_EQ(d->placement.sourceY, 2);
    EXPECT_EQ(d->backPixels[2 * 4 + 3], 1);
    EXPECT_EQ(std::count(d->backPixels, d->backPixels + 12, 0), 11);

    d->placement.sourceX = 1;
    d->placement.sourceY = 1;
    EXPECT_EQ(dsgPutBackImageRows(d, 3, 2, rows), 1);
    const uint8_t want[12] = {0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 5, 6};
    EXPECT_EQ(std::memcmp(d->backPixels, want, 12), 0);
}

TEST_F(DesignDataTest, DrawBackImageScalesIntoBottomUpBitmap)
{
    // A 4 x 2 image: row 0 = 10 230 12 13, row 1 = 20 21 22 255.
    const uint8_t image[8] = {10, 230, 12, 13, 20, 21, 22, 255};
    ASSERT_EQ(dsgSetBackImage(d, 4, 2, 0, 0, image), 1);
    std::vector<uint8_t> bits(8 * 4, 0xEE); // 6 x 4 bitmap, 8 bytes per row
    DsgBitmap bitmap = {6, 4, 8, bits.data()};

    // The placement of a new record is empty: nothing can be drawn from it.
    EXPECT_EQ(dsgDrawBackImage(d, &bitmap, 0, 0, 4, 2, 0, 0, 4, 2), 0);

    d->placement = {0, 0, 0, 0, 4, 2, 4, 2};
    // A target wider than the bitmap cannot be moved inside it; one that sticks out can.
    EXPECT_EQ(dsgDrawBackImage(d, &bitmap, 0, 0, 8, 4, 0, 0, 4, 2), 0);
    EXPECT_EQ(dsgDrawBackImage(d, &bitmap, 5, 1, 4, 2, 0, 0, 4, 2), 1); // x moves back to 2
    // Display rows 1 and 2 are memory rows 2 and 1. Pixel 10 is index 42, 230 index 6, 255 wraps
    // to 31.
    const uint8_t row1[8] = {0xEE, 0xEE, 42, 6, 44, 45, 0xEE, 0xEE};
    const uint8_t row2[8] = {0xEE, 0xEE, 52, 53, 54, 31, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(&bits[2 * 8], row1, 8), 0);
    EXPECT_EQ(std::memcmp(&bits[1 * 8], row2, 8), 0);
    EXPECT_EQ(bits[3 * 8 + 2], 0xEE);
    EXPECT_EQ(bits[0 * 8 + 2], 0xEE);

    // Doubling: each source pixel covers two columns and two rows.
    std::fill(bits.begin(), bits.end(), 0);
    EXPECT_EQ(dsgDrawBackImage(d, &bitmap, 0, 0, 4, 4, 1, 0, 2, 2), 1);
    const uint8_t top[4] = {6, 6, 44, 44};
    const uint8_t bottom[4] = {53, 53, 54, 54};
    EXPECT_EQ(std::memcmp(&bits[3 * 8], top, 4), 0);
    EXPECT_EQ(std::memcmp(&bits[2 * 8], top, 4), 0);
    EXPECT_EQ(std::memcmp(&bits[1 * 8], bottom, 4), 0);
    EXPECT_EQ(std::memcmp(&bits[0 * 8], bottom, 4), 0);
}

TEST_F(DesignDataTest, DrawBackImageRefusesSourcesOutsideTheImage)
{
    std::vector<uint8_t> bits(16 * 16, 0);
    DsgBitmap bitmap = {16, 16, 16, bits.data()};
    setImage(100, 20);
    // An old placement from a larger image: its source starts beyond the new image.
    d->placement = {50, 0, 0, 0, 50, 20, 10, 10};
    setImage(20, 20);
    EXPECT_EQ(dsgDrawBackImage(d, &bitmap, 0, 0, 10, 10, 50, 0, 50, 20), 0);

    d->placement = {0, 0, 0, 0, 20, 20, 10, 10};
    struct Case {
        int tw, th, sw, sh;
    } empty[] = {{0, 5, 5, 5}, {5, -1, 5, 5}, {5, 5, 0, 5}, {5, 5, 5, -2}};
    for (const Case& c : empty)
        EXPECT_EQ(dsgDrawBackImage(d, &bitmap, 0, 0, c.tw, c.th, 0, 0, c.sw, c.sh), 0) << c.tw << c.sw;
    EXPECT_EQ(dsgDrawBackImage(d, nullptr, 0, 0, 5, 5, 0, 0, 5, 5), 0);
    DsgBitmap noBits = {16, 16, 16, nullptr};
    EXPECT_EQ(dsgDrawBackImage(d, &noBits, 0, 0, 5, 5, 0, 0, 5, 5), 0);
    EXPECT_EQ(dsgDrawBackImage(d, &bitmap, 0, 0, 5, 5, 0, 90, 5, 5), 0);
    EXPECT_EQ(dsgDrawBackImage(d, &bitmap, 0, 0, 5, 5, -100, -100, 1000, 1000), 1);
    EXPECT_EQ(dsgCopyBackImageScaled(d, bits.data(), 16, 16), 1);
}

TEST_F(DesignDataTest, DesignNameCuts)
{
    std::string longName(300, 'n');
    EXPECT_EQ(dsgSetPathName(d, longName.c_str()), 1);
    EXPECT_EQ(dsgSetPathName(d, nullptr), 0);
    char buffer[300];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(dsgGetPathName(d, buffer, 300), 1);
    EXPECT_EQ(std::string(buffer), std::string(255, 'n'));

    dsgSetPathName(d, "rose");
    struct Case {
        int length;
        const char* want;
    } cases[] = {{1, ""}, {3, "ro"}, {5, "rose"}, {256, "rose"}};
    for (const Case& c : cases) {
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(dsgGetPathName(d, buffer, c.length), 1);
        EXPECT_STREQ(buffer, c.want) << c.length;
        EXPECT_EQ(buffer[c.length], 'x') << c.length; // nothing beyond the given length
    }
    // A length of 0 or a null buffer gives nothing (and writes nothing before the buffer).
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(dsgGetPathName(d, buffer + 1, 0), 0);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(dsgGetPathName(d, nullptr, 10), 0);
}

TEST_F(DesignDataTest, InfoTexts)
{
    const char* texts[7] = {"one", "two", "three", "four", "five", "six", "seven"};
    EXPECT_FALSE(dsgSetInfoTexts(d, 0, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]));
    EXPECT_TRUE(
        dsgSetInfoTexts(d, 0x7F, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6]));
    EXPECT_TRUE(dsgSetInfoTexts(d, 0x01 | 0x04, "uno", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(dsgSetInfoTexts(d, 0x04, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

    char b[7][256];
    std::memset(b, 'x', sizeof b);
    EXPECT_TRUE(dsgGetInfoTexts(d, 0x7F & ~0x02, b[0], b[1], b[2], b[3], b[4], b[5], b[6]));
    EXPECT_STREQ(b[0], "uno");
    EXPECT_EQ(b[1][0], 'x'); // not requested
    EXPECT_STREQ(b[2], "three");
    EXPECT_STREQ(b[6], "seven");
    EXPECT_FALSE(dsgGetInfoTexts(d, 0x7F, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));

    // Texts 6 and 7 alone: an empty text is refused, a long one cut to 255 without touching the
    // seventh.
    EXPECT_EQ(dsgSetInfoText6(d, ""), 0);
    EXPECT_EQ(dsgSetInfoText6(d, nullptr), 0);
    char six[300];
    EXPECT_EQ(dsgGetInfoText6(d, six, 300), 1);
    EXPECT_STREQ(six, "six");
    EXPECT_EQ(dsgSetInfoText6(d, std::string(300, 'q').c_str()), 1);
    EXPECT_EQ(dsgGetInfoText6(d, six, 300), 1);
    EXPECT_EQ(std::string(six), std::string(255, 'q'));
    char seven[4];
    EXPECT_EQ(dsgGetInfoText7(d, seven, 4), 1);
    EXPECT_STREQ(seven, "sev");
    EXPECT_EQ(dsgGetInfoText7(d, seven, 0), 0);
    EXPECT_EQ(dsgSetInfoText7(d, "7"), 1);
    EXPECT_STREQ(d->infoTexts[6], "7");
}

TEST_F(DesignDataTest, NoteTextsAndComment)
{
    EXPECT_TRUE(dsgSetNoteTexts(d, 0x3F, "a", "b", "c", "d", "e", "a comment"));
    int size = -1;
    EXPECT_EQ(dsgGetCommentSize(d, &size), 1);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(dsgGetCommentSize(d, nullptr), 0);

    char b[5][256];
    std::vector<char> comment(static_cast<size_t>(size), 'x');
    EXPECT_TRUE(dsgGetNoteTexts(d, 0x3F, b[0], b[1], b[2], b[3], b[4], comment.data()));
    EXPECT_STREQ(b[4], "e");
    EXPECT_STREQ(comment.data(), "a comment");

    // A comment longer than a signed 16-bit count holds is cut to its first 32766 characters.
    std::string longComment(40000, 'c');
    longComment[32765] = 'L';
    EXPECT_TRUE(dsgSetNoteTexts(d, 0x20, nullptr, nullptr, nullptr, nullptr, nullptr, longComment.c_str()));
    EXPECT_EQ(dsgGetCommentSize(d, &size), 1);
    EXPECT_EQ(size, 32767);
    EXPECT_EQ(d->commentLength, 32766);
    EXPECT_EQ(std::strlen(d->comment), 32766u);
    EXPECT_EQ(d->comment[32765], 'L');

    // An empty comment leaves none; without one the buffer is emptied.
    EXPECT_TRUE(dsgSetNoteTexts(d, 0x20, nullptr, nullptr, nullptr, nullptr, nullptr, ""));
    EXPECT_EQ(d->comment, nullptr);
    EXPECT_EQ(dsgGetCommentSize(d, &size), 1);
    EXPECT_EQ(size, 0);
    char one[4] = "xyz";
    EXPECT_TRUE(dsgGetNoteTexts(d, 0x20, nullptr, nullptr, nullptr, nullptr, nullptr, one));
    EXPECT_STREQ(one, "");
    EXPECT_STREQ(d->noteTexts[0], "a"); // untouched by comment-only calls
}

TEST_F(DesignDataTest, OpaqueBlocks)
{
    using Set = int (*)(DesignData*, uint32_t, const void*);
    using Get = int (*)(const DesignData*, uint32_t*, void**);
    struct Case {
        const char* name;
        Set set;
        Get get;
    } cases[] = {
        {"parameters", dsgSetParamBlob, dsgGetParamBlob},
        {"elements", dsgSetElementBlob, dsgGetElementBlob},
        {"auxiliary", dsgSetAuxBlob, dsgGetAuxBlob},
    };
    const char data[] = "0123456789";
    for (const Case& c : cases) {
        uint32_t size = 99;
        void* copy = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.get(d, &size, &copy), 1) << c.name; // none yet
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_EQ(copy, nullptr) << c.name;

        EXPECT_EQ(c.set(d, 10, data), 1) << c.name;
        EXPECT_EQ(c.get(d, &size, nullptr), 1) << c.name;
        EXPECT_EQ(size, 10u) << c.name;
        EXPECT_EQ(c.get(d, &size, &copy), 1) << c.name;
        ASSERT_NE(copy, nullptr) << c.name;
        EXPECT_EQ(std::memcmp(copy, data, 10), 0) << c.name;
        std::free(copy);

        // Null data or size 0 clears the block and answers 0.
        EXPECT_EQ(c.set(d, 10, nullptr), 0) << c.name;
        EXPECT_EQ(c.get(d, &size, nullptr), 1) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_EQ(c.set(d, 10, data), 1) << c.name;
        EXPECT_EQ(c.set(d, 0, data), 0) << c.name;
        EXPECT_EQ(c.get(d, &size, nullptr), 1) << c.name;
        EXPECT_EQ(size, 0u) << c.name;
        EXPECT_EQ(c.set(d, 3, data), 1) << c.name; // freed with the record
    }

    // The summary: null data clears it and answers 1; the getter's result is the size.
    void* copy = reinterpret_cast<void*>(1);
    EXPECT_EQ(dsgGetSummaryBlob(d, &copy), 0);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(dsgGetSummaryBlob(d, nullptr), 0);
    EXPECT_EQ(dsgSetSummaryBlob(d, data, 4), 1);
    EXPECT_EQ(dsgGetSummaryBlob(d, &copy), 4);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, data, 4), 0);
    std::free(copy);
    EXPECT_EQ(dsgSetSummaryBlob(d, data, -1), 1);
    EXPECT_EQ(dsgGetSummaryBlob(d, &copy), 0);
    EXPECT_EQ(dsgSetSummaryBlob(d, data, 4), 1);
    EXPECT_EQ(dsgSetSummaryBlob(d, nullptr, 4), 1);
    EXPECT_EQ(d->summary, nullptr);
}

TEST(DesignDataDisk, FreeSpaceNeedsAFolder)
{
    EXPECT_EQ(dsgGetFreeDiskSpace(nullptr), 0u);
    EXPECT_EQ(dsgGetFreeDiskSpace(""), 0u);
    EXPECT_EQ(dsgGetFreeDiskSpace("rose.dud"), 0u);
    EXPECT_EQ(dsgGetFreeDiskSpace("/no/such/folder/rose.dud"), 0u);
    EXPECT_GT(dsgGetFreeDiskSpace("/tmp/rose.dud"), 0u);
    EXPECT_GT(dsgGetFreeDiskSpace("Z:\\tmp\\rose.dud"), 0u);
}

} // namespace
