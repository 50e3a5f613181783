// Test helpers for the raster library: canvases whose pixel block sits between guard bytes, so any
// write outside the block shows, and small random helpers on the project's generator.
#pragma once

#include "imaging/raster.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace rastertest
{

constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

// A borrowed 8-bit canvas over a block framed by guard bytes.
struct GuardedCanvas {
    std::vector<uint8_t> memory;
    RasterCanvas* canvas = nullptr;
    int w = 0, h = 0;

    GuardedCanvas(int width, int height, uint8_t fill = 0) : w(width), h(height)
    {
        memory.assign(kGuard + size_t(width) * height + kGuard, kGuardByte);
        std::fill(memory.begin() + kGuard, memory.end() - kGuard, fill);
        canvas = rasterNew(0, 0, uint16_t(width), uint16_t(height), memory.data() + kGuard);
    }
    ~GuardedCanvas() { rasterFree(canvas); }
    GuardedCanvas(const GuardedCanvas&) = delete;
    GuardedCanvas& operator=(const GuardedCanvas&) = delete;

    uint8_t* pixels() { return memory.data() + kGuard; }
    uint8_t& at(int x, int y) { return pixels()[size_t(y) * w + x]; }
    uint8_t at(int x, int y) const { return memory[kGuard + size_t(y) * w + x]; }
    std::vector<uint8_t> snapshot() const
    {
        return std::vector<uint8_t>(memory.begin() + kGuard, memory.end() - kGuard);
    }
    bool guardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i)
            if (memory[i] != kGuardByte || memory[memory.size() - 1 - i] != kGuardByte)
                return false;
        return true;
    }
    // Fills the block with random values below `values`.
    void randomize(int values)
    {
        for (int i = 0; i < w * h; ++i)
            pixels()[i] = uint8_t(random15Next() % values);
    }
};

// A borrowed 24-bit canvas made by rasterCreate over a block of padded rows framed by guard bytes.
struct GuardedCanvas24 {
    std::vector<uint8_t> memory;
    RasterCanvas* canvas = nullptr;
    int w = 0, h = 0;
    size_t row = 0;

    GuardedCanvas24(int width, int height, int32_t fill = 0) : w(width), h(height)
    {
        row = ((size_t(24) * width) / 8 + 3) & ~size_t(3);
        memory.assign(kGuard + row * height + kGuard, kGuardByte);
        std::fill(memory.begin() + kGuard, memory.end() - kGuard, 0);
        canvas = rasterCreate(24, uint16_t(width), uint16_t(height), memory.data() + kGuard);
        rasterClear(canvas, fill);
    }
    ~GuardedCanvas24() { rasterFree(canvas); }
    GuardedCanvas24(const GuardedCanvas24&) = delete;
    GuardedCanvas24& operator=(const GuardedCanvas24&) = delete;

    uint8_t* pixels() { return memory.data() + kGuard; }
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
    bool guardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i)
            if (memory[i] != kGuardByte || memory[memory.size() - 1 - i] != kGuardByte)
                return false;
        return true;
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
inline Points painted(const GuardedCanvas& g)
{
    Points p;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.at(x, y))
                p.insert({x, y});
    return p;
}

inline Points painted(const GuardedCanvas24& g)
{
    Points p;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (g.at(x, y))
                p.insert({x, y});
    return p;
}

// A random integer in [lo, hi].
inline int randomIn(int lo, int hi)
{
    return lo + random15Next() % (hi - lo + 1);
}

// A random clip inside the canvas.
inline void randomClip(GuardedCanvas& g)
{
    int l = randomIn(0, g.w - 1), t = randomIn(0, g.h - 1);
    rasterSetClip(g.canvas, l, t, randomIn(l, g.w - 1), randomIn(t, g.h - 1));
}

inline void randomClip(GuardedCanvas24& g)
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
