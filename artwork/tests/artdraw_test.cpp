/*
 * Draws strokes and contours onto small canvases and reads the pixels back. Each stroke goes
 * through flattening and device mapping first, since drawing works from the device points. The
 * scene maps artwork units to pixels one to one, so the coordinates in a test are also the pixels
 * it looks at. The background value 9 differs from the colours drawn on the 8-bit canvases, which
 * makes a touched pixel easy to tell.
 */
#include "artwork/artdraw.h"

#include "artfixture.h"
#include "artwork/artmap.h"
#include "imaging/raster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// An 8-bit canvas of size x size pixels of value 9 and a design mapping artwork units one to one
// onto it.
struct Scene {
    RasterCanvas* canvas;
    ArtDesign* design = artDesignNew();
    explicit Scene(int32_t size = 20, int32_t bits = 8)
    {
        canvas = bits == 8
                     ? rasterNew(0, 0, static_cast<uint16_t>(size), static_cast<uint16_t>(size), nullptr)
                     : rasterCreate(bits, static_cast<uint16_t>(size), static_cast<uint16_t>(size), nullptr);
        // The fill covers whole rows by their stored length, so on a 24-bit canvas an untouched
        // pixel reads as three bytes of 9.
        std::memset(canvas->pixels, 9, static_cast<size_t>(canvas->rowLength) * canvas->height);
        artDesignSetWindow(design, 0, 0, 100, 100);
        artDesignSetDevice(design, 0, 0, 99, 99);
    }
    ~Scene()
    {
        rasterFree(canvas);
        artDesignFree(design);
    }
    // The x value counts bytes, which equals pixels only at 8 bits; the 24-bit test computes its
    // own offset.
    uint8_t at(int32_t x, int32_t y) const { return canvas->pixels[y * canvas->rowLength + x]; }
    // The canvas as rows of characters: '.' for the background value 9, else the value's digit.
    std::string rows(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const
    {
        std::string out;
        for (int32_t y = y0; y <= y1; y++) {
            for (int32_t x = x0; x <= x1; x++)
                out += at(x, y) == 9 ? '.' : static_cast<char>('0' + at(x, y) % 10);
            out += '\n';
        }
        return out;
    }
    int32_t changed() const
    {
        int32_t n = 0;
        for (int32_t y = 0; y < canvas->height; y++)
            for (int32_t x = 0; x < canvas->width; x++)
                n += at(x, y) != 9;
        return n;
    }
    ArtStroke* mapped(ArtStroke* s)
    {
        // Flattening comes first because it makes the display points from the control points; the
        // mapping then gives the device points for the scene's design.
        artStrokeFlatten(s, 16);
        artStrokeMapToDevice(design, s);
        return s;
    }
};

TEST(ArtDraw, AMarkedHandleIsAFrameAroundAnInsideOfTheMarkedColour)
{
    Scene scene;
    ArtStroke* s = scene.mapped(makeStroke(ART_POLYLINE, {{10, 10}}));
    s->mark = 1;
    artStrokeDrawSelectionHandles(scene.design, scene.canvas, s);
    // The picture starts at (7, 7), so the handle covers pixels 8 to 12 both ways, centred on the
    // point (10, 10). The blank border shows that nothing is painted beyond these 5 x 5 pixels.
    EXPECT_EQ(scene.rows(7, 7, 13, 13), ".......\n"
                                        ".00000.\n"
                                        ".02220.\n"
                                        ".02220.\n"
                                        ".02220.\n"
                                        ".00000.\n"
                                        ".......\n");
    // Unmarked strokes get no selection handle, but an unmarked handle among all handles.
    s->mark = 0;
    Scene other;
    artStrokeDrawSelectionHandles(other.design, other.canvas, s);
    EXPECT_EQ(other.changed(), 0);
    artStrokeDrawAllHandles(other.design, other.canvas, s);
    EXPECT_EQ(other.at(10, 10), 5);
    artStrokeFree(s);
}

TEST(ArtDraw, ASolidContourWithAHoleLeavesTheHoleUnpainted)
{
    Scene scene;
    // Both squares run in the same direction, so the hole cannot come from opposite windings. The
    // outer one spans 2 to 18 and the inner one 7 to 13, which leaves (10, 10) inside both.
    ArtContour* c = makeContour({scene.mapped(makeSquare(2, 2, 16)), scene.mapped(makeSquare(7, 7, 6))});
    c->flags = ART_CONTOUR_SOLID | ART_CONTOUR_FILLED;
    c->colour = 4;
    artContourFillDevice(scene.canvas, c);
    EXPECT_EQ(scene.at(4, 4), 4);
    EXPECT_EQ(scene.at(15, 10), 4);
    EXPECT_EQ(scene.at(10, 10), 9);
    EXPECT_EQ(scene.at(0, 0), 9);
    artContourFree(c);
}

TEST(ArtDraw, StrokesOutsideTheClipDrawNothingAndTouchingOnesDraw)
{
    struct Case {
        PointF a, b;
        bool drawn;
    };
    const Case cases[] = {
        {{12, 12}, {18, 18}, false},
        {{9, 2}, {15, 2}, true}, // starts on the clip's right edge
        {{-5, 2}, {5, 2}, true},
    };
    // Every case gets a fresh canvas, so the count of changed pixels belongs to its stroke alone.
    for (const Case& c : cases) {
        Scene scene;
        rasterSetClip(scene.canvas, 0, 0, 9, 9);
        ArtStroke* s = scene.mapped(makeStroke(ART_POLYLINE, {c.a, c.b}));
        s->colour = 3;
        artStrokeDrawDevice(scene.canvas, s);
        EXPECT_EQ(scene.changed() > 0, c.drawn) << "case " << &c - cases;
        artStrokeFree(s);
    }
    // Device points not following the mapping are not drawn.
    Scene scene;
    ArtStroke* s = scene.mapped(makeStroke(ART_POLYLINE, {{1, 1}, {5, 5}}));
    s->deviceValid = 0;
    artStrokeDrawDevice(scene.canvas, s);
    EXPECT_EQ(scene.changed(), 0);
    artStrokeFree(s);
}

TEST(ArtDraw, OutlinesTakeTheStrokeColourOfTheCanvasDepth)
{
    Scene scene(20, 24);
    ArtStroke* s = scene.mapped(makeStroke(ART_POLYLINE, {{2, 5}, {15, 5}}));
    s->colour = 3;
    s->red = 10;
    s->green = 20;
    s->blue = 30;
    // The offset (0, 2) moves the line from row 5 to row 7. The pixel read below is x = 8, well
    // between the ends 2 and 15, at three bytes per pixel.
    artStrokeDrawDeviceAt(scene.canvas, s, 0, 2);
    const uint8_t* p = scene.canvas->pixels + 7 * scene.canvas->rowLength + 3 * 8;
    EXPECT_NE(p[0] == 9 && p[1] == 9 && p[2] == 9, true);
    const uint32_t value = static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16;
    const uint32_t rgb = 10 | 20 << 8 | 30 << 16;
    const uint32_t bgr = 30 | 20 << 8 | 10 << 16;
    // Either byte order of the three components passes, but the palette index 3 does not.
    EXPECT_TRUE(value == rgb || value == bgr);
    artStrokeFree(s);
}

// A glyph contour's display points fill as one polygon; a contour of other flags draws outlines.
TEST(ArtDraw, DisplayDrawingFillsGlyphContoursAndOutlinesOthers)
{
    for (uint16_t flags : {uint16_t{ART_CONTOUR_GLYPH}, uint16_t{0}}) {
        Scene scene;
        ArtContour* c = makeContour({scene.mapped(makeSquare(2, 2, 10))});
        c->flags = flags;
        c->colour = 6;
        c->first->colour = 1;
        artContourDraw(scene.canvas, c, 0);
        // With the glyph flag the contour's colour 6 fills the inside and covers the edge as well.
        // Without it the stroke's own colour 1 marks the edge at x = 2 and the inside keeps the
        // background.
        EXPECT_EQ(scene.at(6, 6), flags ? 6 : 9) << flags;
        EXPECT_EQ(scene.at(2, 6), flags ? 6 : 1) << flags;
        artContourFree(c);
    }
}

} // namespace
