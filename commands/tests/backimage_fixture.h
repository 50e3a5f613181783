// A 100 x 100 mm design in the program's frames with a small background image of known pixels: 40 x
// 20 pixels at 1000 pixels per metre (one pixel a millimetre, so the design area is 100 x 100
// pixels), palette entry v the colour (v, 255 - v, 7). Beeps are recorded.
#pragma once

#include "Zuvo/tests/beeps_strings.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "files/designdata.h"
#include "interfacetool/colorreducewnd.h"

#include <string>
#include <vector>

class BackImageTest : public DesignInFramesTest
{
protected:
    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        beeps.clear();
        listenToBeeps(recordBeep);
        dsgSetDesignSize(design(), 100, 100);
        uint8_t palette[768];
        for (int v = 0; v < 256; v++) {
            palette[3 * v] = (uint8_t)v;
            palette[3 * v + 1] = (uint8_t)(255 - v);
            palette[3 * v + 2] = 7;
        }
        dsgSetPalette(design(), 0, 256, palette);
        frame->m_wndStatusBar.SetPaneText(0, "");
    }
    DesignData* design() { return doc->GetDesignData(); }

    // The 40 x 20 image with the given pixels (row-major), placed as given (design-area pixels from
    // the top-left corner).
    void setImage(const std::vector<uint8_t>& pixels, int sx, int sy, int sw, int sh, int tx, int ty, int tw,
                  int th)
    {
        ASSERT_EQ(pixels.size(), (size_t)(kWidth * kHeight));
        ASSERT_EQ(dsgSetBackImage(design(), kWidth, kHeight, 1000, 1000, pixels.data()), 1);
        ASSERT_EQ(dsgSetBackImagePlacement(design(), sx, sy, sw, sh, tx, ty, tw, th), 1);
        ASSERT_EQ(doc->RebuildBackImage(), 1);
    }
    // Pixel (x, y) holds (40 y + x) mod 256, so that every pixel of a row and column differs.
    void setNumberedImage(int sx, int sy, int sw, int sh, int tx, int ty, int tw, int th)
    {
        std::vector<uint8_t> pixels(kWidth * kHeight);
        for (int i = 0; i < kWidth * kHeight; i++)
            pixels[i] = (uint8_t)i;
        setImage(pixels, sx, sy, sw, sh, tx, ty, tw, th);
    }
    static int numbered(int x, int y) { return (kWidth * y + x) % 256; }

    // The centre of design-area pixel (x, y) (counted from the top-left corner) as a design point.
    static CPointD pixelCentre(int x, int y) { return CPointD(x + 0.5, 100 - (y + 0.5)); }

    static constexpr int kWidth = 40, kHeight = 20;
};
