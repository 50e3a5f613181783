/*
 * Checks the byte layout of library items and of the font header carried inside one. Hand-built
 * buffers go through the validity, kind, size, payload and copy functions, which allows headers
 * with a foreign tag or a false length. Items made by libItemNew and fontHeaderMake are then read
 * back, through the accessors and at raw payload offsets. An item starts with 14 bytes (tag, total
 * length, format, kind) and its payload follows, so a length of 20 leaves 6 payload bytes.
 */
#include "library/libitem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

std::vector<uint8_t> itemBytes(const char* tag, uint32_t length, uint32_t format, uint16_t kind)
{
    // At least 14 bytes are allocated, so the four header writes below stay inside the buffer even
    // for a smaller stated length.
    std::vector<uint8_t> b(length < 14 ? 14 : length, 0);
    std::memcpy(b.data(), tag, 4);
    std::memcpy(&b[4], &length, 4);
    std::memcpy(&b[8], &format, 4);
    std::memcpy(&b[12], &kind, 2);
    return b;
}

double doubleAt(const uint8_t* p, size_t at)
{
    // The value is copied out because offsets such as 43 are not aligned for a double, which rules
    // out reading through a cast pointer.
    double v;
    std::memcpy(&v, p + at, 8);
    return v;
}

TEST(LibItem, TagsFormatsAndKinds)
{
    struct Case {
        const char* tag;
        uint32_t format;
        int valid;
        uint32_t payloadSize;
    };
    // MTIL with format 11 is the split case: the item is valid and its kind and length can be
    // read, yet its payload size is 0 and its payload pointer null.
    const Case cases[] = {
        {"MTIL", 10, 1, 6}, {"DTIL", 10, 1, 6}, {"DTIL", 21, 1, 6}, {"MTIL", 11, 1, 0}, {"XTIL", 10, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = itemBytes(c.tag, 20, c.format, 2);
        const auto* item = reinterpret_cast<const LibraryItem*>(b.data());
        EXPECT_EQ(libItemIsValid(item), c.valid) << c.tag << c.format;
        EXPECT_EQ(libItemKind(item), c.valid ? 2 : 0) << c.tag << c.format;
        EXPECT_EQ(libItemSize(item), c.valid ? 20u : 0u) << c.tag << c.format;
        EXPECT_EQ(libItemPayloadSize(item), c.payloadSize) << c.tag << c.format;
        EXPECT_EQ(libItemPayload(item) != nullptr, c.payloadSize != 0) << c.tag << c.format;
        // An item that is not valid is left alone (freeing this vector's bytes would be caught).
        if (!c.valid)
            libItemFree(reinterpret_cast<LibraryItem*>(b.data()));
    }
    EXPECT_EQ(libItemIsValid(nullptr), 0);
}

TEST(LibItem, NewAndCopies)
{
    const uint8_t payload[5] = {1, 2, 3, 4, 5};
    // 14 header bytes and 5 payload bytes give the 19 expected below, so comparing 19 bytes of the
    // copy covers header and payload.
    LibraryItem* item = libItemNew(3, 5, payload);
    ASSERT_TRUE(item);
    EXPECT_EQ(libItemSize(item), 19u);
    EXPECT_EQ(libItemKind(item), 3);
    EXPECT_EQ(std::memcmp(libItemPayload(item), payload, 5), 0);
    LibraryItem* copy = libItemCopy(item);
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::memcmp(copy, item, 19), 0);
    libItemFree(copy);
    libItemFree(item);
    // 0xFFFFFFF5 + 14 is 2^32 + 3, which 32-bit arithmetic would wrap to a total of 3.
    EXPECT_EQ(libItemNew(1, 0xFFFFFFF5u, nullptr), nullptr) << "the total length would pass 2^32 - 1";
}

// A stored item is copied only when its length lies between 14 and the bytes available.
TEST(LibItem, DupBoundsTheStoredLength)
{
    struct Case {
        const char* name;
        uint32_t length;
        size_t available;
        bool copied;
    };
    const Case cases[] = {
        {"fits exactly", 20, 20, true},           {"entry longer than the item", 20, 64, true},
        {"length past the entry", 21, 20, false}, {"length under the header", 13, 20, false},
        {"huge length", 0xFFFFFFFFu, 20, false},  {"fewer than 14 bytes available", 14, 13, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = itemBytes("MTIL", 20, 10, 1);
        // The length is overwritten after the buffer is built, so the buffer keeps 20 bytes;
        // passing 0xFFFFFFFF to itemBytes would allocate 4 GB. In the case with 64 bytes
        // available, a copy may therefore read only the 20 that the item states.
        std::memcpy(&b[4], &c.length, 4);
        LibraryItem* copy = libItemDup(b.data(), c.available);
        EXPECT_EQ(copy != nullptr, c.copied) << c.name;
        if (copy) {
            EXPECT_EQ(libItemSize(copy), c.length) << c.name;
        }
        // Refused cases reach this with null, so libItemFree has to accept it.
        libItemFree(copy);
    }
    // The temporary vector lives until the end of the full expression, so its data stays valid
    // during the call.
    EXPECT_EQ(libItemDup(itemBytes("ABCD", 20, 10, 1).data(), 20), nullptr);
}

// Pins the 220-byte payload by offset: six doubles from 43 to 90, 128 glyph flags from 91 to 218,
// and the kind byte at 219. The doubles run width, height, A, B, C, D, whereas A is only the fifth
// float in the struct.
TEST(FontHeader, MakeAndReadBack)
{
    FontMetrics m{};
    m.width = 1000;
    m.height = 1200;
    m.metricB = 0.9f;
    m.metricC = 0.5f;
    m.metricA = 0.2f;
    m.metricD = -0.1f;
    LibraryItem* item = fontHeaderMake(&m, 2);
    ASSERT_TRUE(item);
    EXPECT_EQ(libItemKind(item), 1);
    ASSERT_EQ(libItemPayloadSize(item), 220u);
    const uint8_t* p = libItemPayload(item);
    uint16_t size;
    uint32_t version;
    std::memcpy(&size, p, 2);
    std::memcpy(&version, p + 2, 4);
    EXPECT_EQ(size, 220);
    EXPECT_EQ(version, 10u);
    EXPECT_EQ(doubleAt(p, 43), 1000.0);
    EXPECT_EQ(doubleAt(p, 51), 1200.0);
    // Widening a float to double is exact, so the comparison needs 0.2f; the double literal 0.2 is
    // a different number.
    EXPECT_EQ(doubleAt(p, 59), 0.2f) << "metric A, the fifth float";
    EXPECT_EQ(doubleAt(p, 67), 0.9f) << "metric B, the third float";
    EXPECT_EQ(doubleAt(p, 75), 0.5f);
    EXPECT_EQ(doubleAt(p, 83), -0.1f);
    EXPECT_EQ(p[219], 2);

    FontMetrics back;
    // Filling the struct with 0xAB first shows that the read itself sets the reserved fields to
    // zero.
    std::memset(&back, 0xAB, sizeof back);
    EXPECT_EQ(fontHeaderRead(item, libItemSize(item), &back), 2);
    EXPECT_EQ(back.reserved[0], 0u);
    EXPECT_EQ(back.reserved[1], 0u);
    EXPECT_EQ(std::memcmp(&back.width, &m.width, 6 * sizeof(float)), 0);
    EXPECT_EQ(fontHeaderRead(item, libItemSize(item) - 1, nullptr), 0)
        << "the entry is shorter than the item";
    libItemFree(item);
}

TEST(FontHeader, ReadRefusesWhatIsNoHeader)
{
    struct Case {
        const char* name;
        uint32_t length;
        uint16_t kind;
        uint32_t format;
        int kindByte;
    };
    const Case cases[] = {
        {"whole", 234, 1, 10, 1},
        {"longer payload", 260, 1, 10, 1},
        {"payload of 219 bytes", 233, 1, 10, 0},
        {"glyph item", 234, 2, 10, 0},
        {"unreadable format", 234, 1, 11, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = itemBytes("MTIL", c.length, c.format, c.kind);
        // The kind byte is at item offset 233. With a length of 233 that is one past the buffer,
        // so nothing is written in that case.
        if (b.size() > 14 + 219)
            b[14 + 219] = 1;
        EXPECT_EQ(fontHeaderRead(b.data(), b.size(), nullptr), c.kindByte) << c.name;
    }
}

TEST(FontHeader, GlyphFlags)
{
    LibraryItem* item = fontHeaderMake(nullptr, 1);
    ASSERT_TRUE(item);
    EXPECT_EQ(fontHeaderHasGlyphs(item), 0);
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(item),
                                      reinterpret_cast<uint8_t*>(item) + 234);
    // Codes 0 to 127 have a flag; these lie just outside that range or far from it, and the
    // snapshot of 14 + 220 bytes shows that a refused code changes nothing.
    for (int code : {200, 128, -1, 65535}) {
        EXPECT_EQ(fontHeaderMarkGlyph(item, code), 0) << code;
        EXPECT_EQ(std::memcmp(before.data(), item, 234), 0) << code << " writes nothing";
    }
    EXPECT_EQ(fontHeaderMarkGlyph(item, 65), 1);
    EXPECT_EQ(fontHeaderHasGlyphs(item), 1);
    EXPECT_EQ(libItemPayload(item)[91 + 65], 1);
    EXPECT_EQ(fontHeaderMarkGlyph(item, 127), 1);
    EXPECT_EQ(libItemPayload(item)[91 + 127], 1);
    EXPECT_EQ(libItemPayload(item)[219], 1) << "the kind byte after the table is untouched";
    libItemFree(item);
}

} // namespace
