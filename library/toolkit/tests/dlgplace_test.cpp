#include "library/toolkit/dlgplace.h"

#include <gtest/gtest.h>

#include <string>

TEST(DlgPlace, WindowsStayOnTheScreen)
{
    struct Case {
        int32_t x, y, w, h;
        DlgPoint want;
    } cases[] = {
        {10, 20, 100, 50, {10, 20}},
        {-30, -1, 100, 50, {0, 0}},
        {950, 740, 100, 50, {924, 718}}, // passing the right and bottom edges: ends there
        {924, 718, 100, 50, {924, 718}}, // ending exactly at the edge stays
    };
    for (const Case& c : cases) {
        DlgPoint p = dlgKeepOnScreen(c.x, c.y, c.w, c.h, 1024, 768);
        EXPECT_EQ(p.x, c.want.x) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.want.y) << c.x << "," << c.y;
    }
    // Centred over the other window with integer halves, then held on the screen.
    DlgPoint p = dlgCenterOver(101, 51, 200, 100, 300, 200, 1024, 768);
    EXPECT_EQ(p.x, 200 + 99);
    EXPECT_EQ(p.y, 100 + 74);
    p = dlgCenterOver(400, 300, -100, 700, 100, 100, 1024, 768);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 768 - 300);
}

TEST(DlgPlace, VideoPlayerPlacement)
{
    struct Case {
        int32_t x, y;
        int placement;
        DlgPoint want;
    } cases[] = {
        {100, 500, 1, {100, 260}},  // y is the wanted bottom edge
        {-20, 500, 1, {0, 260}},    // x held at 0
        {900, 500, 1, {704, 260}},  // and at screen width - w
        {100, 2000, 1, {100, 528}}, // below the screen: the bottom edge is the screen's
        {100, 100, 1, {100, 0}},    // a top above the screen: the top is 0
        {100, 100, 0, {352, 264}},  // other placements: centred
    };
    for (const Case& c : cases) {
        DlgPoint p = dlgVideoPlace(c.x, c.y, 320, 240, c.placement, 1024, 768);
        EXPECT_EQ(p.x, c.want.x) << c.x << "," << c.y << " placement " << c.placement;
        EXPECT_EQ(p.y, c.want.y) << c.x << "," << c.y << " placement " << c.placement;
    }
}

TEST(DlgPlace, CommonDialogErrorRows)
{
    struct Case {
        uint32_t code, id;
    } cases[] = {
        {0, 0},       {0xFFFF, 9},  {1, 10},      {11, 20},     {12, 36},     {0x1001, 21}, {0x1002, 22},
        {0x100B, 31}, {0x100C, 36}, {0x2001, 32}, {0x3001, 33}, {0x3002, 34}, {0x3003, 35}, {0x4001, 36},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dlgCommErrorStringId(c.code), c.id) << std::hex << c.code;
}

TEST(DlgPlace, VoiceHostDataFilesBesideTheLibrary)
{
    char dat[64], bmp[64];
    ASSERT_EQ(dlgDataPaths("C:\\zuvo\\sorvel.dll", dat, bmp, sizeof dat), 0);
    EXPECT_STREQ(dat, "C:\\zuvo\\sorvel.dat");
    EXPECT_STREQ(bmp, "C:\\zuvo\\sorvel.bmp");
    // Only the extension after the last separator is replaced; a name without one gets it added.
    ASSERT_EQ(dlgDataPaths("C:\\a.b\\sorvel", dat, bmp, sizeof dat), 0);
    EXPECT_STREQ(dat, "C:\\a.b\\sorvel.dat");
    // A result that does not fit is refused.
    EXPECT_EQ(dlgDataPaths("C:\\zuvo\\sorvel.dll", dat, bmp, 18), 1);
    ASSERT_EQ(dlgDataPaths("C:\\zuvo\\sorvel.dll", dat, bmp, 19), 0);
    EXPECT_EQ(std::string(dat), "C:\\zuvo\\sorvel.dat");
}
