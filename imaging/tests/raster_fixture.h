// Test helpers for the raster library: canvases whose pixel block sits between guard bytes, so any
// write outside the block shows, and small random helpers on the project's generator.
#pragma once

#include "imaging/raster.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

namespace rastertest
{

constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

// A block of bytes framed by guard bytes.
struct GuardedBlock {
    std::vector<uint8_t> memory;
    explicit GuardedBlock(size_t bytes) : memory(kGuard + bytes + kGuard, kGuardByte) {}
    uint8_t* pixels() { return memory.data() + kGuard; }
    bool guardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i)
            if (memory[i] != kGuardByte || memory[memory.size() - 1 - i] != kGuardByte)
                return false;
        return true;
    }
};

// A borrowed 8-bit canvas over a block framed by guard bytes.
struct GuardedCanvas : GuardedBlock {
    RasterCanvas* canvas = nullptr;
    int w = 0, h = 0;

    GuardedCanvas(int width, int height, uint8_t fill = 0)
        : GuardedBlock(size_t(width) * height), w(width), h(height)
    {
        std::fill(memory.begin() + kGuard, memory.end() - kGuard, fill);
        canvas = rasterNew(0, 0, uint16_t(width), uint16_t(height), memory.data() + kGuard);
    }
    ~GuardedCanvas() { rasterFree(canvas); }
    GuardedCanvas(const GuardedCanvas&) = delete;
    GuardedCanvas& operator=(const GuardedCanvas&) = delete;

    uint8_t& at(int x, int y) { return pixels()[size_t(y) * w + x]; }
    uint8_t at(int x, int y) const { return memory[kGuard + size_t(y) * w + x]; }
    std::vector<uint8_t> snapshot() const
    {
        return std::vector<uint8_t>(memory.begin() + kGuard, memory.end() - kGuard);
    }
    // Fills the block with random values below `values`.
    void randomize(int values)
    {
        for (int i = 0; i < w * h; ++i)
            pixels()[i] = uint8_t(random15Next() % values);
    }
};

// A borrowed 24-bit canvas made by rasterCreate over a block of padded rows framed by guard bytes.
struct GuardedCanvas24 : GuardedBlock {
    RasterCanvas* canvas = nullptr;
    int w = 0, h = 0;
    size_t row = 0;

    GuardedCanvas24(int width, int height, int32_t fill = 0)
        : GuardedBlock((((size_t(24) * width) / 8 + 3) & ~size_t(3)) * height), w(width), h(height),
          row(((size_t(24) * width) / 8 + 3) & ~size_t(3))
    {
        std::fill(memory.begin() + kGuard, memory.end() - kGuard, 0);
        canvas = rasterCreate(24, uint16_t(width), uint16_t(height), memory.data() + kGuard);
        rasterClear(canvas, fill);
    }
    ~GuardedCanvas24() { rasterFree(canvas); }
    GuardedCanvas24(const GuardedCanvas24&) = delete;
    GuardedCanvas24& operator=(const GuardedCanvas24&) = delete;

    int32_t at(int x, int y) const
    {
        const uint8_t* p = memory.data() + kGuard + size_t(y) * row + size_t(x) * 3;
        return int32_t(p[0] | (p[1] << 8) | (p[2] << 16));
    }
    void set(int x, int y, int32_t c)
    {
        uint8_t* p = pixels() + size_t(y) * row + size_t(x) * 3;
        p[0] = uint8_t(c);
        p[1] = uint8_t(c >> 8);
        p[2] = uint8_t(c >> 16);
    }
    std::vector<int32_t> picture() const
    {
        std::vector<int32_t> v;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                v.push_back(at(x, y));
        return v;
    }
    // Random colours among `values` distinct ones (value i is colour i * 0x010101).
    void randomize(int values)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                set(x, y, (random15Next() % values) * 0x010101);
    }
};

// The set pixels of a canvas.
using Points = std::set<std::pair<int, int>>;
template <typename Guarded> Points painted(const Guarded& g)
{
    Points p;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.at(x, y))
                p.insert({x, y});
    return p;
}

// The points of the rectangle [x0, x1] x [y0, y1].
inline Points rect(int x0, int y0, int x1, int y1)
{
    Points p;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            p.insert({x, y});
    return p;
}

// The 4- or 8-connected component of the seed inside the clip of a w x h picture, by breadth-first
// search: a pixel joins when same(x, y) says it has the seed's value.
template <typename Same>
std::vector<bool> componentOf(int w, int h, RasterRect clip, int sx, int sy, bool eight, Same same)
{
    std::vector<bool> in(size_t(w) * h, false);
    std::deque<std::pair<int, int>> queue{{sx, sy}};
    in[size_t(sy) * w + sx] = true;
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0))
                    continue;
                int nx = x + dx, ny = y + dy;
                if (nx < clip.left || nx > clip.right || ny < clip.top || ny > clip.bottom)
                    continue;
                size_t i = size_t(ny) * w + nx;
                if (!in[i] && same(nx, ny)) {
                    in[i] = true;
                    queue.push_back({nx, ny});
                }
            }
    }
    return in;
}

// A random integer in [lo, hi].
inline int randomIn(int lo, int hi)
{
    return lo + random15Next() % (hi - lo + 1);
}

// A random rectangle inside a w x h canvas.
inline RasterRect randomClipRect(int w, int h)
{
    RasterRect clip{randomIn(0, w - 1), randomIn(0, h - 1), 0, 0};
    clip.right = randomIn(clip.left, w - 1);
    clip.bottom = randomIn(clip.top, h - 1);
    return clip;
}

// A random clip inside the canvas.
template <typename Guarded> void randomClip(Guarded& g)
{
    int l = randomIn(0, g.w - 1), t = randomIn(0, g.h - 1);
    rasterSetClip(g.canvas, l, t, randomIn(l, g.w - 1), randomIn(t, g.h - 1));
}

inline bool inClip(const RasterCanvas* c, int x, int y)
{
    return x >= c->clipLeft && x <= c->clipRight && y >= c->clipTop && y <= c->clipBottom;
}

// An 8-bit ImageBlock with the given rows, freed by its owner.
struct Block {
    ImageBlock* block;
    Block(int width, int height, std::vector<uint8_t> bytes)
        : block(imageBlockNew(uint16_t(width), uint16_t(height), 8))
    {
        std::copy(bytes.begin(), bytes.end(), imageBlockPixels(block));
    }
    ~Block() { imageBlockFree(block); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
};

// A 24-bit ImageBlock of the given colours, row by row.
struct Block24 {
    ImageBlock* block;
    Block24(int width, int height, std::vector<int32_t> colors)
        : block(imageBlockNew(uint16_t(width), uint16_t(height), 24))
    {
        uint8_t* p = imageBlockPixels(block);
        for (int32_t c : colors) {
            *p++ = uint8_t(c);
            *p++ = uint8_t(c >> 8);
            *p++ = uint8_t(c >> 16);
        }
    }
    ~Block24() { imageBlockFree(block); }
    Block24(const Block24&) = delete;
    Block24& operator=(const Block24&) = delete;
};

} // namespace rastertest
