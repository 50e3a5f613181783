// Design options: the first run, unusable stored values, the clamps of every field, the tie-off
// list, the screen calibration and the display colours.
#include "Zuvo/res/resource.h"
#include "Zuvo/services/designoptions.h"
#include "Zuvo/services/tests/designoptions_fixture.h"
#include "elements/stitypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

namespace
{

TEST_F(DesignOptionsTest, FirstRunWritesTheDefaults)
{
    ASSERT_EQ(optReload(), 0);
    std::string stored;
    DWORD type = 0;
    ASSERT_TRUE(getValue(optionsKey, "", &stored, &type));
    EXPECT_EQ(type, (DWORD)REG_BINARY);
    // The value is a byte image of the options block, as the comparison below shows. A field
    // added, moved or resized therefore changes the stored format.
    ASSERT_EQ(stored.size(), 125u);
    const DesignOptions* o = optGetOptions();
    EXPECT_EQ(std::memcmp(stored.data(), o, 125), 0);
    EXPECT_EQ(o->autoSaveMinutes, 10);
    EXPECT_EQ(o->newWidth, 100.0f);
    EXPECT_EQ(o->gridDistance, 1);
    EXPECT_EQ(o->gridX, 1.0f);
    EXPECT_EQ(o->tieOffInUse, 1);
    EXPECT_EQ(o->tieOffs[0], -0.5f);
    EXPECT_EQ(o->tieOffs[1], 0.5f);
    EXPECT_EQ(o->tieOffs[2], -0.5f);
    EXPECT_EQ(o->zoomPreset, 6);
    EXPECT_EQ(o->trueType1, 1);
    EXPECT_EQ(o->colours[0], 0x0000FFu);
    EXPECT_EQ(o->colours[5], 0xE0E7E0u);
    // A first run keeps the initial display scale and the platform's logical resolution.
    const OptScreenMetrics* m = optReadScreenMetrics();
    // 96 pixels per inch are about 3.78 per millimetre.
    EXPECT_DOUBLE_EQ(optDisplayPixelsPerMm(), 96.0 / 25.4);
    float x, y;
    optGetScreenDpi(&x, &y);
    EXPECT_EQ(x, (float)m->logPixelsX);
    EXPECT_EQ(y, (float)m->logPixelsY);
    EXPECT_EQ(o->screenWidth, (float)m->horzSize);
}

TEST_F(DesignOptionsTest, ValuesOfAnotherSizeAreIgnored)
{
    // One byte less and one byte more than the 125 of a valid block.
    for (DWORD size : {124u, 126u}) {
        DesignOptions o = defaults();
        o.autoSaveMinutes = 33;
        char bytes[126] = {};
        // At most the block's 125 bytes are copied; in the longer value the last byte stays zero
        // from the initialiser.
        std::memcpy(bytes, &o, size < 125 ? size : 125);
        store(bytes, size);
        EXPECT_EQ(optReload(), -1) << size;
        // 33 was stored, so 10 shows that nothing of the rejected value was taken over.
        EXPECT_EQ(optGetOptions()->autoSaveMinutes, 10) << size;
        // Saving puts a block of the full size in place of the rejected value.
        ASSERT_EQ(optSave(), 0);
        std::string stored;
        ASSERT_TRUE(getValue(optionsKey, "", &stored));
        EXPECT_EQ(stored.size(), 125u);
    }
}

TEST_F(DesignOptionsTest, LoadingClampsEveryField)
{
    // Nearly every field gets a value outside its range. The expectations then show which fields
    // go to the nearest limit and which to a fixed value.
    ASSERT_EQ(load([](DesignOptions& o) {
                  o.addToSelection = 7;
                  o.autoSave = 3;
                  o.autoSaveMinutes = 0;
                  o.inchUnit = 2;
                  o.serialPort = 13;
                  o.newWidth = nan;
                  o.newHeight = 6000;
                  o.cursorStyle = 6;
                  o.gridDistance = 9;
                  o.gridShown = 2;
                  o.gridX = 0.1f;
                  o.gridY = std::numeric_limits<float>::infinity();
                  o.gridOriginX = 5;
                  o.gridOriginY = -5;
                  o.gridStyle = 2;
                  o.gridSnap = 3;
                  o.backupOnSave = 4;
                  o.zoomPreset = 17;
                  o.trueType1 = 0;
                  o.trueType2 = 8;
              }),
              0);
    const DesignOptions* o = optGetOptions();
    // For this flag any non-zero value counts as set, so 7 becomes 1. The unit, grid style and
    // snap fields below instead fall to 0 for a value they do not know.
    EXPECT_EQ(o->addToSelection, 1);
    EXPECT_EQ(o->autoSave, 1);
    // Too small a value gives the lower limit 2; the second load below gives the upper limit 60
    // for 200.
    EXPECT_EQ(o->autoSaveMinutes, 2);
    EXPECT_EQ(o->inchUnit, 0);
    EXPECT_EQ(o->serialPort, 5);
    EXPECT_EQ(o->newWidth, 10.0f) << "a width that is not a number fails the range test";
    EXPECT_EQ(o->newHeight, 5000.0f);
    EXPECT_EQ(o->cursorStyle, 2);
    EXPECT_EQ(o->gridDistance, 1);
    EXPECT_EQ(o->gridShown, 1);
    EXPECT_EQ(o->gridX, 0.5f);
    // Infinity compares as too large and gets the upper limit, whereas the NaN width above ends at
    // the lower one.
    EXPECT_EQ(o->gridY, 100.0f);
    // Both 5 and -5 come back as 0, so the sign of the stored origin makes no difference.
    EXPECT_EQ(o->gridOriginX, 0.0f);
    EXPECT_EQ(o->gridOriginY, 0.0f);
    EXPECT_EQ(o->gridStyle, 0);
    EXPECT_EQ(o->gridSnap, 0);
    EXPECT_EQ(o->backupOnSave, 1);
    // An unusable preset takes the default 6 and not the nearest limit: 17 here and 0 below give
    // the same result.
    EXPECT_EQ(o->zoomPreset, 6);
    EXPECT_EQ(o->trueType1, 0);
    EXPECT_EQ(o->trueType2, 1);
    ASSERT_EQ(load([](DesignOptions& o) {
                  o.autoSaveMinutes = 200;
                  o.zoomPreset = 0;
                  o.inchUnit = 1;
              }),
              0);
    EXPECT_EQ(optGetOptions()->autoSaveMinutes, 60);
    EXPECT_EQ(optGetOptions()->zoomPreset, 6);
    EXPECT_TRUE(optIsInchUnit());
}

TEST_F(DesignOptionsTest, TieOffListsOnLoad)
{
    // The list ends before its first unusable distance: of 0.3, 25, 0.4 just 0.3 remains, although
    // 0.4 alone would be usable. When the first distance is unusable the factory list is taken,
    // which reads back as the single distance -0.5.
    const struct {
        const char* name;
        float stored[6];
        uint8_t inUse;
        std::vector<float> expected;
    } cases[] = {
        {"a distance above 20 ends the list", {0.3f, 25, 0.4f}, 1, {0.3f}},
        {"a first distance below 0.05 gives the factory list", {0.01f, 0.5f}, 1, {-0.5f}},
        {"a list not in use gives the factory list", {0.3f, 0.4f}, 0, {-0.5f}},
        {"a first distance that is not a number", {nan, 0.5f}, 1, {-0.5f}},
        {"a later one that is not a number", {0.5f, nan, 0.3f}, 1, {0.5f}},
        {"six usable distances", {1, -1, 2, -2, 3, -3}, 1, {1, -1, 2, -2, 3, -3}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(load([&](DesignOptions& o) {
                      std::memcpy(o.tieOffs, c.stored, sizeof o.tieOffs);
                      o.tieOffInUse = c.inUse;
                  }),
                  0);
        EXPECT_EQ(tieOffs(), c.expected) << c.name;
        // The list marked as not in use was replaced by the factory list, which is in use, so the
        // flag is 1 in every case.
        EXPECT_EQ(optGetOptions()->tieOffInUse, 1) << c.name;
    }
    int count = 3;
    // A call without a list is refused and sets the count to 0, so the old 3 cannot be taken for a
    // number of distances.
    EXPECT_EQ(optGetTieOffList(NULL, NULL, &count), -1);
    EXPECT_EQ(count, 0);
}

TEST_F(DesignOptionsTest, ScreenCalibration)
{
    const OptScreenMetrics* m = optReadScreenMetrics();
    // Sizes giving 100 and 120 pixels per inch: the smaller resolution holds for both axes.
    float w = (float)(m->horzRes * 25.4 / 100.0), h = (float)(m->vertRes * 25.4 / 120.0);
    // The size in millimetres is pixels * 25.4 / resolution: 1920 pixels at 100 per inch are
    // 487.68 mm.
    ASSERT_EQ(load([&](DesignOptions& o) {
                  o.screenWidth = w;
                  o.screenHeight = h;
              }),
              0);
    float x, y;
    optGetScreenDpi(&x, &y);
    EXPECT_NEAR(x, 100.0f, 0.01f);
    EXPECT_EQ(x, y);
    EXPECT_NEAR(optDisplayPixelsPerMm(), 100.0 / 25.4, 1e-4);
    // The stored height stood for 120 pixels per inch. It is recalculated for the common 100 and
    // so grows by a fifth.
    EXPECT_NEAR(optGetOptions()->screenHeight, m->vertRes * 25.4 / 100.0, 0.01);
    // 30 pixels per inch, a size of 1 mm or one that is not a number: the platform's calibration.
    const float widths[] = {(float)(m->horzRes * 25.4 / 30.0), 1.0f, nan};
    for (float bad : widths) {
        ASSERT_EQ(load([&](DesignOptions& o) {
                      o.screenWidth = bad;
                      // The height stays usable, so the width alone causes the rejection.
                      o.screenHeight = h;
                  }),
                  0);
        optGetScreenDpi(&x, &y);
        // The platform's calibration also uses one resolution for both axes, the smaller of the
        // two; at 96 and 120 it would be 96.
        float platform = (float)(m->logPixelsX < m->logPixelsY ? m->logPixelsX : m->logPixelsY);
        EXPECT_EQ(x, platform) << bad;
        EXPECT_NEAR(optDisplayPixelsPerMm(), platform / 25.4, 1e-4) << bad;
    }
}

TEST_F(DesignOptionsTest, AccessorsAndDisplayColours)
{
    defaults();
    // The setters keep the limits that loading applies: 5 becomes 1, a NaN width becomes 10 and a
    // height of 6000 becomes 5000.
    EXPECT_EQ(optSetAddToSelection(5), 1);
    EXPECT_EQ(optIsAddToSelection(), 1);
    optSetNewDesignSize(nan, 6000);
    float w, h;
    optGetNewDesignSize(&w, &h);
    EXPECT_EQ(w, 10.0f);
    EXPECT_EQ(h, 5000.0f);
    optSetGridVisible(9);
    int shown = 0, style = -1;
    float sx = 0, ox = -1;
    // Null is accepted for each value the caller does not want.
    optGetGrid(&shown, NULL, &style, &sx, NULL, &ox, NULL);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(style, 0);
    EXPECT_EQ(sx, 1.0f);
    EXPECT_EQ(ox, 0.0f);
    COLORREF cursor = 0;
    EXPECT_EQ(optGetCursorStyle(&cursor), 0);
    EXPECT_EQ(cursor, 0x0000FFu);
    ASSERT_EQ(load([](DesignOptions& o) {
                  o.colours[1] = RGB(1, 2, 3);
                  o.colours[5] = RGB(10, 20, 200);
              }),
              0);
    uint32_t* palette = palGetImagePalette();
    // Palette entries have the COLORREF layout with red in the lowest byte, so 0xFF0000 below is
    // blue and 0xFFFF00 is cyan.
    EXPECT_EQ(palette[255], (uint32_t)RGB(1, 2, 3));
    EXPECT_EQ(palette[247], 0xFF0000u);
    EXPECT_EQ(palette[240], 0x000000u);
    EXPECT_EQ(palette[251], 0xC0C0C0u);
    EXPECT_EQ(palette[249], 0xFFFF00u);
    // Entries 254 to 252 are shades derived from colours[5], RGB(10, 20, 200): entry 254 moves its
    // channels by +7, +11 and 0, entry 253 by -9, -5 and -16.
    EXPECT_EQ(palette[254], (uint32_t)RGB(17, 31, 200));
    EXPECT_EQ(palette[253], (uint32_t)RGB(1, 15, 184));
    EXPECT_EQ(palette[252], (uint32_t)RGB(0, 0, 183));
}

TEST(OptionsColours, LightColours)
{
    EXPECT_TRUE(optIsLightColour(RGB(255, 255, 255)));
    // The numbers beside these lines are the blue value squared, 213 * 213 and 212 * 212. The
    // limit lies between them, so pure blue counts as light from 213 upwards.
    EXPECT_TRUE(optIsLightColour(RGB(0, 0, 213)));  // 45369
    EXPECT_FALSE(optIsLightColour(RGB(0, 0, 212))); // 44944
    EXPECT_FALSE(optIsLightColour(RGB(0, 0, 0)));
}
} // namespace
