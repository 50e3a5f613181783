/*
 * Runs the in-place byte difference coder and its inverse on known buffers, on generated ones of 1
 * to 39 bytes, and on null or empty input. Both directions take the same length and key, and the
 * round trip must give the plain bytes back.
 */
#include "library/bytediff.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ByteDiff, KnownBuffers)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> plain;
        uint32_t key;
        std::vector<uint8_t> encoded;
    };
    // The pivot is the key modulo the length and keeps its value; each other byte has its already
    // encoded neighbour on the pivot's side subtracted, modulo 256. With pivot 2 in {10, 0, 5,
    // 255, 1}: 0 - 5 = 251, then 10 - 251 = 15; to the right 255 - 5 = 250, then 1 - 250 = 7.
    const Case cases[] = {
        {"one byte stays for any key", {0x7F}, 12345, {0x7F}},
        {"key 0 keeps the first byte", {1, 2, 3, 4}, 0, {1, 1, 2, 2}},
        {"key L is key 0", {1, 2, 3, 4}, 4, {1, 1, 2, 2}},
        {"key L-1 runs the left pass only", {1, 2, 3, 4}, 3, {0xFE, 3, 0xFF, 4}},
        {"a middle pivot, wrapping below 0", {10, 0, 5, 255, 1}, 2, {15, 251, 5, 250, 7}},
        {"the largest key is unsigned", {9, 8, 7}, 0xFFFFFFFFu, {9, 255, 8}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = c.plain;
        byteDiffEncode(b.data(), static_cast<long>(b.size()), c.key);
        EXPECT_EQ(b, c.encoded) << c.name;
        byteDiffDecode(b.data(), static_cast<long>(b.size()), c.key);
        EXPECT_EQ(b, c.plain) << c.name;
    }
}

TEST(ByteDiff, DecodeRestoresEveryLengthAndKey)
{
    uint32_t seed = 1;
    for (long length = 1; length < 40; ++length) {
        std::vector<uint8_t> plain(static_cast<size_t>(length));
        for (uint8_t& b : plain)
            b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
        // A key equal to the length wraps to pivot 0. The last two have the top bit set, so a
        // signed remainder could give a negative pivot.
        for (uint32_t key : {0u, 1u, 7u, static_cast<uint32_t>(length), 0x80000001u, 0xFFFFFFFFu}) {
            std::vector<uint8_t> b = plain;
            byteDiffEncode(b.data(), length, key);
            byteDiffDecode(b.data(), length, key);
            EXPECT_EQ(b, plain) << length << " " << key;
        }
    }
}

TEST(ByteDiff, NothingForNullOrEmpty)
{
    byteDiffEncode(nullptr, 10, 3);
    byteDiffDecode(nullptr, 10, 3);
    uint8_t b[2] = {5, 6};
    byteDiffEncode(b, 0, 1);
    byteDiffEncode(b, -4, 1);
    byteDiffDecode(b, -1, 1);
    EXPECT_EQ(b[0], 5);
    EXPECT_EQ(b[1], 6);
}
