// CRC-32: the standard check values, continuation over split buffers and the null buffer.
#include "files/crc.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Passes a running checksum into crcUpdate, 0 to begin or an earlier result to continue, and
// compares the value that comes back.
TEST(Crc, StandardCheckValues)
{
    struct Case {
        // The string carries its own length, so the 32 zero bytes below count as data.
        std::string data;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {std::string(32, '\0'), 0x190A55ADu},
        {std::string(32, '\xFF'), 0xFF6CAB0Bu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crcUpdate(0, c.data.data(), c.data.size()), c.crc) << '"' << c.data << '"';
}

TEST(Crc, ContinuesOverSplitBuffers)
{
    std::vector<unsigned char> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    uint32_t whole = crcUpdate(0, bytes.data(), bytes.size());
    // Cuts 0 and 1000 leave one part empty: a zero length at a non-null address must hand the
    // running value back unchanged.
    for (size_t cut : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(500), size_t(999), size_t(1000)}) {
        uint32_t first = crcUpdate(0, bytes.data(), cut);
        EXPECT_EQ(crcUpdate(first, bytes.data() + cut, bytes.size() - cut), whole) << "cut at " << cut;
    }
}

TEST(Crc, NullBufferGivesZero)
{
    EXPECT_EQ(crcUpdate(0, nullptr, 10), 0u);
    // A null address drops even a nonzero running value, unlike the empty parts above.
    EXPECT_EQ(crcUpdate(0x12345678u, nullptr, 0), 0u);
}
