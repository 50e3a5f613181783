// Punches a palette picture of 2000 x 2000 pixels holding several hundred regions (discs, rings,
// bars and thin lines in eight colours on a background) and prints the time taken and what was made.
#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "imaging/autopunch.h"
#include "imaging/punchcontext.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// The picture is 2000 / 100 = 20 cells each way, so 400 shapes are drawn. The cell must divide the
// side, or a strip at the right and bottom edges would stay background.
constexpr int kSide = 2000;
constexpr int kCell = 100;

// The index picks both colour and shape. As 4 divides 8, a colour has one shape only: values 1 and
// 5 are discs, 2 and 6 rings. Pixels outside the shape are left untouched, at the zero of the
// fresh picture.
void drawCell(uint8_t* px, int cx, int cy, int index)
{
    const uint8_t colour = static_cast<uint8_t>(1 + index % 8);
    const int x0 = cx * kCell, y0 = cy * kCell;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
            // The half pixel puts the centre between pixels 49 and 50 (distances -0.5 and +0.5),
            // which makes discs and rings symmetric.
            const double dx = x - kCell / 2 + 0.5, dy = y - kCell / 2 + 0.5;
            const double r2 = dx * dx + dy * dy;
            bool on = false;
            switch (index % 4) {
            case 0: // a disc
                on = r2 <= 38.0 * 38.0;
                break;
            case 1: // a ring
                on = r2 <= 40.0 * 40.0 && r2 > 33.0 * 33.0;
                break;
            case 2: // a bar
                on = x >= 10 && x < 90 && y >= 40 && y < 55;
                break;
            default: // a thin line
                on = x >= 10 && x < 90 && y == 50;
                break;
            }
            if (on)
                px[static_cast<size_t>(y0 + y) * kSide + x0 + x] = colour;
        }
}

} // namespace

int main()
{
    // Two engine units (0.2 mm) a pixel: a design of 400 x 400 mm.
    DesignRecord* design = designNew(2.0f * kSide, 2.0f * kSide, 0.0f, 0.0f);
    if (!design)
        return 1;
    design->image = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(kSide) * kSide, 1));
    design->imageWidth = kSide;
    design->imageHeight = kSide;
    // Red wraps from v = 32 on (259 is stored as 3), but green differs for every v, so no two
    // palette entries are equal.
    for (int v = 0; v < 256; ++v) {
        design->imagePalette[3 * v] = static_cast<uint8_t>(8 * v + 3);
        design->imagePalette[3 * v + 1] = static_cast<uint8_t>(200 - v);
        design->imagePalette[3 * v + 2] = 7;
    }
    int regions = 0;
    for (int cy = 0; cy < kSide / kCell; ++cy)
        for (int cx = 0; cx < kSide / kCell; ++cx, ++regions)
            drawCell(design->image, cx, cy, cy * (kSide / kCell) + cx);

    uint8_t list[32];
    // The clock covers preparing the context as well as punching; drawing the picture is left out.
    const auto start = std::chrono::steady_clock::now();
    const int32_t count = punchContextInit(design, list);
    if (count <= 0) {
        std::printf("the picture could not be prepared (%d)\n", count);
        return 1;
    }
    // The context gives the colours as bytes while the driver takes 32-bit values, hence the
    // widened copy.
    int32_t colours[32];
    for (int i = 0; i < count; ++i)
        colours[i] = list[i];
    // Rows top down; the background -1 lies outside 0..253 and so leaves the context's own in
    // force.
    const int32_t result = imageAutoPunchAll(design, 0, 0, -1, count, colours, nullptr, 0, 0, nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d x %d pixels, %d regions drawn: result %d, %d objects, %d outlines in %.2f s\n", kSide,
                kSide, regions, result, listCountAll(design->objects), listCountAll(design->outlines),
                seconds);
    punchContextFree();
    designFree(design);
    return 0;
}
