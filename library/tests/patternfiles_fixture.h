// Pattern files made by hand for the library's tests: a version-20 ".PTN" row pattern and a ".SPA"
// stitch pattern, with the appender of little-endian values they are written with.
#pragma once

#include <cstdint>
#include <vector>

namespace patternfiles
{
template <typename T> void add(std::vector<uint8_t>& b, T v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

// A version-20 ".PTN" file: two rows of the needle points 10, 11 and 12.
inline std::vector<uint8_t> ptnFile()
{
    std::vector<uint8_t> ptn;
    for (int16_t v : {20, 0, 0, 0, 3, 2, 2})
        add(ptn, v);
    add(ptn, 2.5f);
    add(ptn, 0.5f);
    add<int32_t>(ptn, 3);
    ptn.resize(ptn.size() + 128 - 26, 0);
    for (int16_t v : {0, 0, 2, 0, 2, 1})
        add(ptn, v);
    for (int i = 0; i < 3; ++i) {
        add(ptn, 10.0f + static_cast<float>(i));
        add<int32_t>(ptn, 0);
    }
    return ptn;
}

// A ".SPA" file of one run of three stitch points.
inline std::vector<uint8_t> spaFile()
{
    std::vector<uint8_t> spa;
    add<int16_t>(spa, 10);
    add<int16_t>(spa, 1);
    spa.resize(spa.size() + 8, 0);
    add<int32_t>(spa, 3);
    for (float v : {0.0f, 0.0f, 10.0f, 4.0f, 4.0f, 10.0f})
        add(spa, v);
    return spa;
}
} // namespace patternfiles
