// BMP file images and packed DIBs written byte by byte for the tests of the image readers.
#pragma once

#include <cstdint>
#include <vector>

struct BmpBytes {
    uint32_t headerSize; // 40 or 12
    int32_t width;
    int32_t height;
    uint16_t bits;
    uint32_t compression;
    uint32_t clrUsed;
    std::vector<uint8_t> table = {};  // as stored (4- or 3-byte entries)
    std::vector<uint32_t> masks = {}; // stored after the header when given
    std::vector<uint8_t> rows = {};   // as stored, padded rows

    // The header, masks, table and rows.
    std::vector<uint8_t> packed() const
    {
        std::vector<uint8_t> b;
        put(b, headerSize, 4);
        if (headerSize == 12) {
            put(b, (uint32_t)width, 2);
            put(b, (uint32_t)height, 2);
            put(b, 1, 2);
            put(b, bits, 2);
        } else {
            put(b, (uint32_t)width, 4);
            put(b, (uint32_t)height, 4);
            put(b, 1, 2);
            put(b, bits, 2);
            put(b, compression, 4);
            put(b, (uint32_t)rows.size(), 4);
            put(b, 2834, 4);
            put(b, 2834, 4);
            put(b, clrUsed, 4);
            put(b, 0, 4);
        }
        for (uint32_t m : masks)
            put(b, m, 4);
        b.insert(b.end(), table.begin(), table.end());
        b.insert(b.end(), rows.begin(), rows.end());
        return b;
    }
    // "BM", the file size and the pixel offset, then the packed DIB.
    std::vector<uint8_t> file() const
    {
        std::vector<uint8_t> dib = packed();
        std::vector<uint8_t> b = {'B', 'M'};
        put(b, (uint32_t)(14 + dib.size()), 4);
        put(b, 0, 4);
        put(b, (uint32_t)(14 + dib.size() - rows.size()), 4);
        b.insert(b.end(), dib.begin(), dib.end());
        return b;
    }

    static void put(std::vector<uint8_t>& b, uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; i++)
            b.push_back((uint8_t)(v >> (8 * i)));
    }
};
