// The pictures of the design information record under the headless Wine: the thumbnail made from a
// design with the drawing palette of design pictures and from an older file's preview, copies that
// outlive the record, pictures released with it, the blank picture and palette copies.
#include "files/win32/dinfopicture.h"

#include "files/tests/designinfo_fixture.h"
#include "files/tests/oldfile_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using namespace dinfofixture;

// The pixel indices of an 8-bit section, top row first.
std::vector<uint8_t> indices(HBITMAP section)
{
    DIBSECTION ds;
    std::vector<uint8_t> out;
    if (GetObjectA(section, sizeof ds, &ds) != (int)sizeof ds || ds.dsBm.bmBitsPixel != 8)
        return out;
    GdiFlush();
    for (int y = 0; y < ds.dsBm.bmHeight; y++) {
        const int row = ds.dsBmih.biHeight > 0 ? ds.dsBm.bmHeight - 1 - y : y;
        const uint8_t* bits = (const uint8_t*)ds.dsBm.bmBits + row * ds.dsBm.bmWidthBytes;
        out.insert(out.end(), bits, bits + ds.dsBm.bmWidth);
    }
    return out;
}

// Entry i of a section's colour table as a COLORREF.
COLORREF tableEntry(HBITMAP section, int i)
{
    RGBQUAD quad = {};
    HDC dc = CreateCompatibleDC(NULL);
    HGDIOBJ old = SelectObject(dc, section);
    GetDIBColorTable(dc, i, 1, &quad);
    SelectObject(dc, old);
    DeleteDC(dc);
    return RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
}

class DinfoPictureTest : public DesignInfoTest
{
protected:
    void SetUp() override
    {
        DesignInfoTest::SetUp();
        dinfoPictureInstall();
        dinfoSetFlags(info, kDinfoAll);
        ASSERT_TRUE(addThumbnail(design));
    }
    void TearDown() override
    {
        DesignInfoTest::TearDown();
        dinfoSetPictureHooks(nullptr);
    }
};

} // namespace

TEST_F(DinfoPictureTest, DesignThumbnailCopiesOutliveTheRecord)
{
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    HBITMAP copy = dinfoGetThumbnail(info);
    ASSERT_NE(copy, nullptr);
    const HGDIOBJ held = (HGDIOBJ)info->thumbnail;
    EXPECT_NE((HGDIOBJ)copy, held) << "a copy, not the record's own";
    EXPECT_EQ(dinfoGetPalette(info), nullptr) << "no palette object is made";

    // The record's picture goes with the record; the copy stays.
    EXPECT_EQ(dinfoClear(info), 0);
    EXPECT_EQ(GetObjectType(held), 0u);
    EXPECT_EQ(dinfoGetThumbnail(info), nullptr);
    EXPECT_EQ(indices(copy), (std::vector<uint8_t>{0, 31, 32, 254, 255, 9}));
    const struct {
        int entry;
        COLORREF color;
    } entries[] = {
        {0, RGB(3, 2, 1)},                                 // thread colour 0
        {32, RGB(0, 255, 7)},                              // design palette entry 0
        {254, RGB(222, 33, 7)},                            // design palette entry 222
        {255, GetSysColor(COLOR_APPWORKSPACE) & 0xFFFFFF}, // the application workspace
    };
    for (const auto& e : entries)
        EXPECT_EQ(tableEntry(copy, e.entry), e.color) << e.entry;
    DeleteObject(copy);
}

TEST_F(DinfoPictureTest, NoThumbnailWithoutFlagOrPicture)
{
    dinfoSetFlags(info, kDinfoAll & ~kDinfoThumbnail);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    EXPECT_EQ(dinfoGetThumbnail(info), nullptr);

    dinfoSetFlags(info, kDinfoAll);
    ASSERT_EQ(dsgSetThumbnail(design, 0, 0, nullptr), 1);
    ASSERT_EQ(dinfoFillFromDesign(info, design), 0);
    EXPECT_EQ(dinfoGetThumbnail(info), nullptr);
    EXPECT_EQ(dinfoGetThumbnail(nullptr), nullptr);
    EXPECT_EQ(dinfoGetPalette(nullptr), nullptr);
}

TEST_F(DinfoPictureTest, OlderFilePreviewBecomesTheThumbnail)
{
    const std::string path = write(olderFile(), "rose.sti");
    ASSERT_EQ(dinfoReadFile(info, path.c_str(), kDinfoOlderStitchFile), 0);
    HBITMAP copy = dinfoGetThumbnail(info);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(indices(copy), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(tableEntry(copy, 5), RGB(5, 10, 15));
    DeleteObject(copy);
}

TEST(DinfoPicture, BlankThumbnailAndItsLimits)
{
    // Without pixels the picture holds the button-face colour: the table entry nearest to it.
    std::vector<uint8_t> rgb(768, 0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    rgb[3 * 77] = GetRValue(face);
    rgb[3 * 77 + 1] = GetGValue(face);
    rgb[3 * 77 + 2] = GetBValue(face);
    HBITMAP blank = dinfoMakeThumbnail(nullptr, 4, 3, rgb.data());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(indices(blank), std::vector<uint8_t>(12, 77));
    DeleteObject(blank);

    const struct {
        int width, height;
        bool table;
    } refused[] = {{0, 3, true}, {4, 0, true}, {8001, 1, true}, {4, 3, false}};
    for (const auto& r : refused)
        EXPECT_EQ(dinfoMakeThumbnail(nullptr, r.width, r.height, r.table ? rgb.data() : nullptr), nullptr)
            << r.width << " x " << r.height;
}

TEST(DinfoPicture, PaletteCopiesHave256Entries)
{
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[2];
    } three = {};
    three.header.palVersion = 0x300;
    three.header.palNumEntries = 3;
    PALETTEENTRY* e = three.header.palPalEntry;
    e[0] = {1, 2, 3, 0};
    e[1] = {4, 5, 6, 0};
    e[2] = {7, 8, 9, 0};
    HPALETTE source = CreatePalette(&three.header);
    ASSERT_NE(source, nullptr);
    HPALETTE copy = dinfoCopyPalette(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetPaletteEntries(copy, 0, 0, NULL), 256u);
    PALETTEENTRY back[4] = {};
    ASSERT_EQ(GetPaletteEntries(copy, 0, 4, back), 4u);
    EXPECT_EQ(back[2].peBlue, 9);
    EXPECT_EQ(back[3].peRed, 0);
    DeleteObject(copy);
    DeleteObject(source);
    EXPECT_EQ(dinfoCopyPalette(NULL), nullptr);
}
