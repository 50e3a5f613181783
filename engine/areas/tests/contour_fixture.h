// Synthetic palette pictures, selected outlines and progress recorders shared by the contour
// generator tests.
#pragma once

#include "ring_fixture.h"

#include "engine/records/points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace contourtest
{

using areatest::circle;
using areatest::freeNode;
using areatest::rectangle;
using areatest::Ring;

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

// An outline list whose rings are selected unless told otherwise.
struct Outlines : areatest::Outlines {
    explicit Outlines(const std::vector<Ring>& rings, bool selected = true)
        : areatest::Outlines(rings, selected)
    {
    }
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

// The two point lists are the same, point for point.
inline void expectSamePoints(const std::vector<PointF>& a, const std::vector<PointF>& b,
                             const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].x, b[i].x) << what << " " << i;
        EXPECT_EQ(a[i].y, b[i].y) << what << " " << i;
    }
}

inline bool insideRect(PointF p, float w, float h)
{
    return p.x >= 0 && p.y >= 0 && p.x <= w && p.y <= h;
}

} // namespace contourtest
