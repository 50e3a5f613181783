// Helpers of the element data block tests: little-endian fields written into byte vectors, path
// bodies and lettering records written field by field from their tables, and knot arrays for the
// knot elements.
#pragma once

#include "elements/pointd.h"

#include <cstdint>
#include <cstring>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, size_t at, int v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

inline void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = uint8_t(v >> (8 * i));
}

inline void putF(Bytes& b, size_t at, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(b, at, bits);
}

// A path body of the given shape, closed byte and x, y pairs.
inline Bytes pathFixture(int shape, int closed, std::vector<float> xy)
{
    uint32_t count = uint32_t(xy.size() / 2);
    Bytes b(16 + 8 * count, 0);
    put16(b, 0, 24);
    put32(b, 2, 16 + 8 * count);
    b[6] = uint8_t(shape);
    b[7] = uint8_t(closed);
    put32(b, 8, count);
    put32(b, 12, 16);
    for (size_t i = 0; i < xy.size(); i++)
        putF(b, 16 + 4 * i, xy[i]);
    return b;
}

// A new knot array (array new), as the knot elements take it over.
inline CPointD* knotArray(std::vector<CPointD> pts)
{
    CPointD* k = new CPointD[pts.size()];
    for (size_t i = 0; i < pts.size(); i++)
        k[i] = pts[i];
    return k;
}

// Lettering records written field by field from their tables. Nested records and bodies are
// given as bytes and appended in order.
inline void append(Bytes& b, const Bytes& part)
{
    b.insert(b.end(), part.begin(), part.end());
}

struct Pair {
    float a, b;
};

inline Bytes strikeFixture(int endFlags, float start, float end, std::vector<Pair> guides,
                           std::vector<Bytes> rails)
{
    Bytes b(45 + 8 * guides.size(), 0);
    put16(b, 0, 48);
    b[6] = uint8_t(endFlags);
    putF(b, 7, start);
    putF(b, 11, end);
    put16(b, 15, int(guides.size()));
    put32(b, 17, guides.empty() ? 0 : 45);
    for (size_t i = 0; i < guides.size(); i++) {
        putF(b, 45 + 8 * i, guides[i].a);
        putF(b, 49 + 8 * i, guides[i].b);
    }
    uint32_t last = 0;
    for (const Bytes& r : rails) {
        last = uint32_t(b.size());
        append(b, r);
    }
    put32(b, 21, uint32_t(rails.size()));
    put32(b, 25, last);
    put32(b, 2, uint32_t(b.size()));
    return b;
}

// The glyph's values: flag, position, offset, x and y factors, four frame knots, angle and the
// fourth value.
struct GlyphValues {
    int flag;
    float position[2], offset[2], scale[2], frame[8], angle, fourth;
};

inline Bytes glyphFixture(const GlyphValues& v, std::vector<Bytes> strikes)
{
    Bytes b(95, 0);
    put16(b, 0, 49);
    b[6] = uint8_t(v.flag);
    putF(b, 7, v.position[0]);
    putF(b, 11, v.position[1]);
    putF(b, 15, v.offset[0]);
    putF(b, 19, v.offset[1]);
    putF(b, 23, v.scale[0]);
    putF(b, 27, v.scale[1]);
    for (int i = 0; i < 8; i++)
        putF(b, 31 + 4 * i, v.frame[i]);
    putF(b, 63, v.angle);
    putF(b, 67, v.fourth);
    uint32_t last = 0;
    for (const Bytes& s : strikes) {
        last = uint32_t(b.size());
        append(b, s);
    }
    put32(b, 71, uint32_t(strikes.size()));
    put32(b, 75, last);
    put32(b, 2, uint32_t(b.size()));
    return b;
}

// A character record: start and end point, flag byte, the frame knots when given (8 values).
inline Bytes charFixture(std::vector<float> startEnd, int flag, std::vector<float> frame, const Bytes& glyph,
                         std::vector<Bytes> strikes)
{
    Bytes b(96, 0);
    put16(b, 0, 50);
    for (int i = 0; i < 4; i++)
        putF(b, 6 + 4 * i, startEnd[i]);
    b[22] = uint8_t(flag);
    b[23] = frame.empty() ? 0 : 1;
    for (size_t i = 0; i < frame.size(); i++)
        putF(b, 24 + 4 * i, frame[i]);
    put16(b, 56, int(strikes.size()));
    put32(b, 58, strikes.empty() ? 0 : 96);
    put32(b, 70, 96);
    append(b, glyph);
    for (const Bytes& s : strikes)
        append(b, s);
    put32(b, 2, uint32_t(b.size()));
    return b;
}

// A row record with `flagCount` flags from `words` (words beyond eight after the 110 bytes), its
// frame (left, top, right, bottom), characters and up to two shape lines.
inline Bytes rowFixture(int flagCount, std::vector<uint32_t> words, std::vector<float> frame,
                        std::vector<Bytes> chars, std::vector<Bytes> lines)
{
    size_t extra = words.size() > 8 ? words.size() - 8 : 0;
    size_t header = 110 + 4 * extra;
    Bytes b(header, 0);
    put16(b, 0, 51);
    put32(b, 6, uint32_t(chars.size()));
    put32(b, 10, uint32_t(header));
    put32(b, 14, uint32_t(header));
    put32(b, 18, uint32_t(flagCount));
    for (size_t i = 0; i < words.size(); i++)
        put32(b, i < 8 ? 22 + 4 * i : 110 + 4 * (i - 8), words[i]);
    for (int i = 0; i < 4; i++)
        putF(b, 54 + 4 * i, frame[i]);
    for (const Bytes& c : chars)
        append(b, c);
    for (size_t i = 0; i < lines.size(); i++) {
        put32(b, 70 + 8 * i, uint32_t(b.size()));
        put32(b, 74 + 8 * i, uint32_t(lines[i].size()));
        append(b, lines[i]);
    }
    put32(b, 2, uint32_t(b.size()));
    return b;
}

// The lettering body's header values.
struct LetteringValues {
    const char* text;
    int options, shapeKind;
    float ratio, height, charSpacing, lineSpacing;
    float matrix[9], frame[4];
    int flagCount;
    std::vector<uint32_t> words;
    float meanHalfHeight;
};

// A lettering body of its rows and five parts (empty bytes: absent).
inline Bytes letteringFixture(const LetteringValues& v, std::vector<Bytes> rows, std::vector<Bytes> parts)
{
    Bytes b(416, 0);
    put16(b, 0, 52);
    std::memcpy(&b[6], v.text, std::strlen(v.text) < 199 ? std::strlen(v.text) : 199);
    b[206] = uint8_t(v.options);
    b[207] = uint8_t(v.shapeKind);
    putF(b, 208, v.ratio);
    putF(b, 212, v.height);
    putF(b, 216, v.charSpacing);
    putF(b, 220, v.lineSpacing);
    for (int i = 0; i < 9; i++)
        putF(b, 224 + 4 * i, v.matrix[i]);
    for (int i = 0; i < 4; i++)
        putF(b, 260 + 4 * i, v.frame[i]);
    put32(b, 276, uint32_t(rows.size()));
    put32(b, 280, 416);
    put32(b, 288, 416);
    for (const Bytes& r : rows)
        append(b, r);
    put32(b, 284, uint32_t(b.size() - 416));
    for (size_t i = 0; i < parts.size(); i++) {
        put32(b, 292 + 8 * i, uint32_t(parts[i].size()));
        put32(b, 296 + 8 * i, parts[i].empty() ? 0 : 416);
        append(b, parts[i]);
    }
    put32(b, 332, uint32_t(v.flagCount));
    for (size_t i = 0; i < v.words.size(); i++)
        put32(b, 336 + 4 * i, v.words[i]);
    putF(b, 392, v.meanHalfHeight);
    put32(b, 2, uint32_t(b.size()));
    return b;
}
