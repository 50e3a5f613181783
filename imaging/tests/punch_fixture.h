// Small palette pictures drawn for the punching tests, and a design that holds one as its
// background picture with the engine's default parameters.
#pragma once

#include "engine/records/design.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/records.h"
#include "imaging/punchcontext.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace punchtest
{

struct Picture {
    int w, h;
    std::vector<uint8_t> px;
    Picture(int width, int height, uint8_t fill = 0)
        : w(width), h(height), px(static_cast<size_t>(width) * static_cast<size_t>(height), fill)
    {
    }
    uint8_t& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    uint8_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    void rect(int l, int t, int r, int b, uint8_t v)
    {
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                at(x, y) = v;
    }
    // Pixels whose centres lie within radius r of (cx, cy) (and outside radius inner).
    void disc(double cx, double cy, double r, uint8_t v, double inner = -1.0)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d2 <= r * r && (inner < 0.0 || d2 > inner * inner))
                    at(x, y) = v;
            }
    }
};

// Picture colour v has RGB (8v + 3, 200 - v, 7): none of these is a default thread colour.
inline void pictureRgb(int v, uint8_t rgb[3])
{
    rgb[0] = static_cast<uint8_t>(8 * v + 3);
    rgb[1] = static_cast<uint8_t>(200 - v);
    rgb[2] = 7;
}

// A design of 10 units a pixel holding the picture, with the engine's default parameters.
struct Design {
    DesignRecord* d;
    explicit Design(const Picture& p, float unitsPerPixel = 10.0f)
    {
        d = designNew(p.w * unitsPerPixel, p.h * unitsPerPixel, 0.0f, 0.0f);
        d->image = static_cast<uint8_t*>(std::malloc(p.px.size()));
        std::memcpy(d->image, p.px.data(), p.px.size());
        d->imageWidth = p.w;
        d->imageHeight = p.h;
        for (int v = 0; v < 256; ++v)
            pictureRgb(v, d->imagePalette + 3 * v);
    }
    ~Design()
    {
        punchContextFree();
        designFree(d);
    }
    Design(const Design&) = delete;
    Design& operator=(const Design&) = delete;
    int objectCount() const { return listCountAll(d->objects); }
    EngObject* object(int i) const { return static_cast<EngObject*>(listNth(d->objects, nullptr, i)); }
    int outlineCount() const { return listCountAll(d->outlines); }
};

} // namespace punchtest
