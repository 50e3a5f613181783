// Design pictures in real 8-bit DIB sections under the headless Wine: the palettes of a design data
// record and of an engine design record read back from the colour table, every pixel white at
// first, the record and class-layer objects drawn and read back pixel by pixel, and the refusals.
#include "output/designpicture.h"

#include "elements/dudlist.h"
#include "elements/elegroup.h"
#include "elements/ellipse.h"
#include "elements/ply.h"
#include "elements/plygon.h"
#include "elements/stitypes.h"
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "files/designdata.h"
#include "output/dibutil.h"
#include "platform/screendpi.h"
#include "stitches/stitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A pixel of a section, counted from the top.
int pixel(HBITMAP b, int x, int y)
{
    DIBSECTION ds;
    GetObjectA(b, sizeof ds, &ds);
    GdiFlush();
    int row = ds.dsBmih.biHeight > 0 ? ds.dsBm.bmHeight - 1 - y : y;
    return ((uint8_t*)ds.dsBm.bmBits)[row * ds.dsBm.bmWidthBytes + x];
}

// The rows of a section from the top: '.' for white, the digit of each index below 10.
std::string rows(HBITMAP b)
{
    BITMAP bm;
    GetObjectA(b, sizeof bm, &bm);
    std::string s;
    for (int y = 0; y < bm.bmHeight; y++) {
        for (int x = 0; x < bm.bmWidth; x++) {
            int v = pixel(b, x, y);
            s += v == 255 ? '.' : v < 10 ? (char)('0' + v) : '#';
        }
        s += '\n';
    }
    return s;
}

bool allWhite(HBITMAP b)
{
    return rows(b).find_first_not_of(".\n") == std::string::npos;
}

std::vector<uint8_t> table(HBITMAP b)
{
    std::vector<uint8_t> rgb(768, 0xAA);
    EXPECT_EQ(dibGetColorTable(b, rgb.data(), 256), 256);
    return rgb;
}

void expectEntry(const std::vector<uint8_t>& rgb, int entry, uint32_t colour)
{
    EXPECT_EQ(rgb[3 * entry], colour & 0xFF) << entry;
    EXPECT_EQ(rgb[3 * entry + 1], colour >> 8 & 0xFF) << entry;
    EXPECT_EQ(rgb[3 * entry + 2], colour >> 16 & 0xFF) << entry;
}

HBITMAP deepSection(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = NULL;
    return CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
}

struct Design {
    DesignData* data = NULL;
    Design()
    {
        EXPECT_EQ(dsgCreate(&data), 0);
        ThreadColor* threads = dsgGetThreadColors(data);
        for (int i = 0; i < 32; i++)
            threads[i].rgb = RGB(i, 2 * i, 3 * i);
        uint8_t palette[768];
        for (int k = 0; k < 256; k++) {
            palette[3 * k] = (uint8_t)k;
            palette[3 * k + 1] = (uint8_t)(255 - k);
            palette[3 * k + 2] = 7;
        }
        dsgSetPalette(data, 0, 256, palette);
    }
    ~Design() { dsgDestroy(&data); }
};
} // namespace

TEST(DesignPicture, DesignPaletteWithAndWithoutBackgroundImage)
{
    Design design;
    const uint32_t* system = palGetImagePalette();
    for (int image = 0; image <= 1; image++) {
        if (image) {
            uint8_t pixels[4] = {1, 2, 3, 4};
            ASSERT_EQ(dsgSetBackImage(design.data, 2, 2, 0, 0, pixels), 1);
        }
        HBITMAP b = picCreateForDesign(design.data, 7, 5);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(allWhite(b));
        std::vector<uint8_t> rgb = table(b);
        for (int i = 0; i < 32; i++)
            expectEntry(rgb, i, RGB(i, 2 * i, 3 * i));
        for (int k = 0; k < 208; k++)
            expectEntry(rgb, 32 + k, image ? RGB(k, 255 - k, 7) : 0);
        for (int i = 240; i < 255; i++)
            expectEntry(rgb, i, system[i]);
        expectEntry(rgb, 255, 0xFFFFFF);
        DeleteObject(b);
    }
}

TEST(DesignPicture, SidesOfCreatedPictures)
{
    Design design;
    DesignRecord* record = designNew(100, 100, 0, 0);
    const struct {
        int w, h;
        int madeW, madeH; // 0: no picture
    } sizes[] = {{0, 5, 0, 0}, {5, -1, 0, 0}, {7000, 3, 6000, 3}, {2, 6001, 2, 6000}, {1, 1, 1, 1}};
    for (const auto& s : sizes) {
        HBITMAP made[2] = {picCreateForDesign(design.data, s.w, s.h), picCreateForRecord(record, s.w, s.h)};
        for (HBITMAP b : made) {
            EXPECT_EQ(b != NULL, s.madeW != 0) << s.w << " x " << s.h;
            if (b == NULL)
                continue;
            BITMAP bm;
            GetObjectA(b, sizeof bm, &bm);
            EXPECT_EQ(bm.bmWidth, s.madeW);
            EXPECT_EQ(bm.bmHeight, s.madeH);
            EXPECT_EQ(bm.bmBitsPixel, 8);
            DeleteObject(b);
        }
    }
    EXPECT_EQ(picCreateForDesign(NULL, 4, 4), nullptr);
    EXPECT_EQ(picCreateForRecord(NULL, 4, 4), nullptr);
    designFree(record);
}

TEST(DesignPicture, RecordPaletteAndItsSetter)
{
    DesignRecord* record = designNew(100, 100, 0, 0);
    record->colourCount = 40;
    for (int i = 0; i < 768; i++) {
        record->palette[i] = (uint8_t)(i % 200);
        record->imagePalette[i] = (uint8_t)(i % 13 + 50);
    }
    record->image = (uint8_t*)calloc(1, 1);
    HBITMAP b = picCreateForRecord(record, 4, 3);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(allWhite(b));
    std::vector<uint8_t> rgb = table(b);
    for (int i = 0; i < 765; i++)
        ASSERT_EQ(rgb[i], i < 120 ? record->palette[i] : record->imagePalette[i]) << i;
    expectEntry(rgb, 255, 0xFFFFFF);

    // The setter: the same entries, 255 the colour given; without an image black after the threads.
    free(record->image);
    record->image = NULL;
    ASSERT_EQ(picSetRecordPalette(b, record, RGB(9, 8, 7)), 0);
    rgb = table(b);
    for (int i = 0; i < 765; i++)
        ASSERT_EQ(rgb[i], i < 120 ? record->palette[i] : 0) << i;
    expectEntry(rgb, 255, RGB(9, 8, 7));
    EXPECT_EQ(picSetRecordPalette(b, NULL, 0), -1);
    HBITMAP deep = deepSection(4, 3);
    EXPECT_EQ(picSetRecordPalette(deep, record, 0), -1);
    EXPECT_EQ(picSetRecordPalette(NULL, record, 0), -1);
    DeleteObject(deep);
    DeleteObject(b);
    designFree(record);
}

TEST(DesignPicture, RecordDrawnIntoTheBitmapRowsFromTheTop)
{
    // A screen of 254 dots per inch at zoom 1: one pixel per engine unit.
    optSetScreenDpi(254, 254);
    DesignRecord* record = designNew(100, 100, 0, 0);
    PathPoint points[] = {{0, 1, 0, 0}, {4, 1, 0, 0}, {4, 2, 0, 0}};
    designAddItems(record, nodeNewFromPoints(points, 3, 1005, 6), NULL);
    HBITMAP b = picCreateForRecord(record, 6, 3);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(picDrawRecord(b, record, 0, 0, 1, 1, 0, 0), 0);
    EXPECT_EQ(rows(b), "......\n66666.\n....6.\n");
    // The pixel walk on its own, and a line that lies only left of the picture.
    picDrawLine(b, 5, 0, 5, 10, 2);
    picDrawLine(b, -5, 0, -1, 0, 3);
    EXPECT_EQ(rows(b), ".....2\n666662\n....62\n");
    // Refusals leave the picture as it was.
    EXPECT_EQ(picDrawRecord(b, record, 0, 0, 1, 1, 10.5f, 0), -1);
    EXPECT_EQ(picDrawRecord(b, NULL, 0, 0, 1, 1, 0, 0), -1);
    HBITMAP deep = deepSection(6, 3);
    EXPECT_EQ(picDrawRecord(deep, record, 0, 0, 1, 1, 0, 0), -1);
    EXPECT_EQ(picDrawRecord((HBITMAP)NULL, record, 0, 0, 1, 1, 0, 0), -1);
    EXPECT_EQ(rows(b), ".....2\n666662\n....62\n");
    DeleteObject(deep);
    DeleteObject(b);
    designFree(record);
}

TEST(DesignPicture, ElementsAndStitchObjectsWithDesignYUpward)
{
    // One pixel per millimetre; a design of 20 x 12 mm: pixel y = round(12 - y).
    optSetScreenDpi(25.4f, 25.4f);
    Design design;
    dsgSetDesignSize(design.data, 20, 12);
    CDudList elements, stitches;
    CPly* line = new CPly(CPointD(2, 10), CPointD(8, 10));
    line->SetColor(1);
    elements.AddTail(line);
    CPlygon* corner = new CPlygon(CPointD(10, 2), CPointD(14, 2), CPointD(14, 6));
    corner->SetColor(2);
    elements.AddTail(corner);
    // A group draws its members in the group's colour.
    CEleGroup* group = new CEleGroup;
    CPly* member = new CPly(CPointD(16, 11), CPointD(19, 11));
    member->SetColor(7);
    group->AddMember(member);
    group->SetColor(4);
    elements.AddTail(group);
    CEllipse* ellipse = new CEllipse(CPointD(2, 2), CPointD(6, 6));
    ellipse->SetColor(5);
    elements.AddTail(ellipse);
    // Stitch colours of 32 and more are folded to the thread colours; a jump starts no line.
    double run[] = {1, 1, 5, 1};
    CStitch* stitch = new CStitch(run, 2);
    stitch->SetAttribute(1, 0);
    stitch->SetColor(35);
    stitches.AddTail(stitch);
    double jumps[] = {16, 4, 19, 4, 19, 8};
    CStitch* jumping = new CStitch(jumps, 3);
    jumping->SetAttribute(2, 0);
    jumping->SetAttribute(1, 0x2A);
    jumping->SetColor(6);
    stitches.AddTail(jumping);

    HBITMAP b = picCreateForDesign(design.data, 21, 13);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(picDrawElements(b, design.data, &elements, &stitches, 0, 0, 1, 1, 0, 0), 0);
    std::string r = rows(b);
    for (int x = 2; x <= 8; x++)
        EXPECT_EQ(pixel(b, x, 2), 1) << x;
    for (int x = 10; x <= 14; x++)
        EXPECT_EQ(pixel(b, x, 10), 2) << x;
    EXPECT_EQ(pixel(b, 14, 6), 2);
    EXPECT_EQ(pixel(b, 12, 8), 2); // the closing line back to (10, 2)
    EXPECT_EQ(pixel(b, 16, 1), 4);
    EXPECT_EQ(pixel(b, 19, 1), 4);
    EXPECT_EQ(pixel(b, 6, 8), 5); // the ellipse about (4, 4), radius 2
    EXPECT_EQ(pixel(b, 4, 6), 5);
    EXPECT_EQ(pixel(b, 4, 8), 255);
    for (int x = 1; x <= 5; x++)
        EXPECT_EQ(pixel(b, x, 11), 3) << x;
    for (int x = 16; x <= 19; x++)
        EXPECT_EQ(pixel(b, x, 8), 6) << x;
    EXPECT_EQ(pixel(b, 19, 6), 255) << r;
    EXPECT_EQ(r.find('7'), std::string::npos) << r;

    // Offset by 10 mm to the right and 2 mm: the line now starts left of the picture.
    HBITMAP shifted = picCreateForDesign(design.data, 21, 13);
    ASSERT_EQ(picDrawElements(shifted, design.data, &elements, NULL, 3, 0, 1, 1, 10, 2), 0);
    // (10, 2) mm lands at x 3, y round(12 - 2 - 2) = 8.
    EXPECT_EQ(pixel(shifted, 3, 8), 2);
    EXPECT_EQ(pixel(shifted, 7, 8), 2);
    EXPECT_EQ(rows(shifted).find('1'), std::string::npos);

    // Refusals: a design under 0.5 mm, offsets beyond it or not numbers, a bitmap that is not 8-bit.
    HBITMAP deep = deepSection(21, 13);
    EXPECT_EQ(picDrawElements(deep, design.data, &elements, &stitches, 0, 0, 1, 1, 0, 0), -1);
    EXPECT_EQ(picDrawElements(b, design.data, &elements, &stitches, 0, 0, 1, 1, 20.5f, 0), -1);
    EXPECT_EQ(picDrawElements(b, design.data, &elements, &stitches, 0, 0, 1, 1, 0, NAN), -1);
    dsgSetDesignSize(design.data, 0.4f, 12);
    EXPECT_EQ(picDrawElements(b, design.data, &elements, &stitches, 0, 0, 1, 1, 0, 0), -1);
    EXPECT_EQ(rows(b), r);
    DeleteObject(deep);
    DeleteObject(shifted);
    DeleteObject(b);
    elements.DeleteAll();
    stitches.DeleteAll();
    optSetScreenDpi(96, 96);
}
