// Synthetic palette pictures, selected outlines and progress recorders shared by the contour
// generator tests.
#pragma once

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/points.h"
#include "engine/records/transform.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace contourtest
{

using Ring = std::vector<PointF>;

// A palette picture: width x height indices and a 768-byte palette.
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);

    uint8_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * width + x]; }
    void setColour(int32_t index, uint8_t r, uint8_t g, uint8_t b)
    {
        palette[3 * index] = r;
        palette[3 * index + 1] = g;
        palette[3 * index + 2] = b;
    }
};

// The palette of greys: index i is (i, i, i).
inline Picture greyPalette(int32_t width, int32_t height, uint8_t fill)
{
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<size_t>(width) * height, fill);
    for (int32_t i = 0; i < 256; ++i)
        p.setColour(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    return p;
}

// Dark on the left, light on the right: column x holds index x * 4 (64 columns span 0..252).
inline Picture greyRamp(int32_t width = 64, int32_t height = 64)
{
    Picture p = greyPalette(width, height, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.at(x, y) = static_cast<uint8_t>(x * 252 / (width > 1 ? width - 1 : 1));
    return p;
}

inline Ring rectangle(float x0, float y0, float x1, float y1)
{
    return Ring{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline Ring circle(float cx, float cy, float r, int n)
{
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n;
        ring.push_back(
            PointF{static_cast<float>(cx + r * std::cos(a)), static_cast<float>(cy + r * std::sin(a))});
    }
    return ring;
}

inline void freeNode(void* node)
{
    nodeFree(static_cast<PathNode*>(node));
}

// An outline list of closed polylines, each selected unless told otherwise; freed with the holder.
struct Outlines {
    ItemList* list = nullptr;
    explicit Outlines(const std::vector<Ring>& rings, bool selected = true, int32_t type = 1006)
    {
        for (const Ring& ring : rings) {
            PathNode* node = nodeNewFromPointsF(ring.data(), static_cast<int32_t>(ring.size()), type, 0);
            if (selected)
                nodeSelect(node);
            if (!list)
                list = nodeListNew(node);
            else
                nodeListAppend(list, node);
        }
    }
    ~Outlines() { nodeListFree(list, freeNode); }
    Outlines(const Outlines&) = delete;
    Outlines& operator=(const Outlines&) = delete;
};

// A result array with its count, freed with the holder.
struct Points {
    PointF* data = nullptr;
    int32_t count = 0;
    ~Points() { std::free(data); }
    Points() = default;
    Points(const Points&) = delete;
    Points& operator=(const Points&) = delete;
    std::vector<PointF> vec() const
    {
        return data ? std::vector<PointF>(data, data + count) : std::vector<PointF>();
    }
    void reset()
    {
        std::free(data);
        data = nullptr;
        count = 0;
    }
};

// The progress calls of one generation, and the advance call (from 1) that cancels; 0 never.
struct Recorder {
    int32_t begins = 0, advances = 0, ends = 0;
    int32_t cancelAt = 0;
    std::vector<double> from;
};
inline Recorder recorder;

inline void recordBegin(void*, double from, double)
{
    ++recorder.begins;
    recorder.from.push_back(from);
}
inline int32_t recordAdvance(int32_t, double)
{
    ++recorder.advances;
    return recorder.cancelAt != 0 && recorder.advances >= recorder.cancelAt ? 0 : 1;
}
inline void recordEnd()
{
    ++recorder.ends;
}
inline void resetRecorder(int32_t cancelAt = 0)
{
    recorder = Recorder{};
    recorder.cancelAt = cancelAt;
}

inline bool insideRect(PointF p, float w, float h)
{
    return p.x >= 0 && p.y >= 0 && p.x <= w && p.y <= h;
}

} // namespace contourtest
