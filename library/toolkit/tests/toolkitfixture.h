// Helpers of the toolkit tests: the error box that records what it shows, small BMP file images and
// container images built in memory.
#pragma once

#include "library/libfile.h"
#include "library/toolkit/scriptmacro.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Every error shown, as "caption|text".
inline std::vector<std::string>& shownErrors()
{
    static std::vector<std::string> shown;
    return shown;
}
inline void recordError(const char* caption, const char* text)
{
    shownErrors().push_back(std::string(caption) + "|" + text);
}
// Records the errors shown while it lives.
struct ErrorBoxCapture {
    ScriptErrorBoxFn old;
    ErrorBoxCapture() : old(scriptSetErrorBox(recordError)) { shownErrors().clear(); }
    ~ErrorBoxCapture() { scriptSetErrorBox(old); }
};

inline void put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// An 8-bit BMP file image of width x height, every pixel colour 1; the table holds black and the
// colour given (blue, green, red).
inline std::vector<uint8_t> bmpImage(int width, int height, uint8_t blue, uint8_t green, uint8_t red)
{
    int rowBytes = (width + 3) / 4 * 4;
    size_t offset = 14 + 40 + 256 * 4;
    std::vector<uint8_t> b(offset + size_t(rowBytes) * height);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, uint32_t(b.size()));
    put32(b, 10, uint32_t(offset));
    put32(b, 14, 40);
    put32(b, 18, uint32_t(width));
    put32(b, 22, uint32_t(height));
    put16(b, 26, 1);
    put16(b, 28, 8);
    put32(b, 46, 256);
    b[54 + 4] = blue;
    b[54 + 5] = green;
    b[54 + 6] = red;
    for (int y = 0; y < height; y++)
        std::memset(&b[offset + size_t(y) * rowBytes], 1, size_t(width));
    return b;
}

struct ContainerSlot {
    std::string name;
    std::vector<uint8_t> data;
};
// A packed container image: header, directory, then the slots' data in order.
inline std::vector<uint8_t> containerImage(const std::vector<ContainerSlot>& slots)
{
    uint32_t directoryEnd = 128 + 32 * uint32_t(slots.size());
    std::vector<uint8_t> image(directoryEnd);
    LibHeader h{};
    h.magic = kLibMagic;
    h.slotCount = uint16_t(slots.size());
    h.directoryOffset = 128;
    h.dataOffset = directoryEnd;
    for (size_t i = 0; i < slots.size(); i++) {
        LibEntry e{};
        e.id = 1;
        std::memcpy(e.name, slots[i].name.data(), slots[i].name.size() < 12 ? slots[i].name.size() : 12);
        e.dataLength = uint32_t(slots[i].data.size());
        e.dataOffset = uint32_t(image.size());
        image.insert(image.end(), slots[i].data.begin(), slots[i].data.end());
        std::memcpy(image.data() + 128 + 32 * i, &e, sizeof e);
    }
    h.fileLength = uint32_t(image.size());
    std::memcpy(image.data(), &h, sizeof h);
    return image;
}
