// Packed blocks, the text block and the scramblers. The key and scrambler fixtures pin our fixed
// values: a change there makes the files written before unreadable.
#include "files/designblocks.h"

#include "machine/mbytes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

// The block placed after `lead` bytes of a buffer and unpacked into the buffer's front: the data
// unpacked (the buffer's first bytes), or the buffer as it is left when the unpack fails.
Bytes unpackToFront(const Bytes& block, size_t lead, int major, int minor, int* result, size_t length = 0)
{
    Bytes buffer(lead, 0xEE);
    buffer.insert(buffer.end(), block.begin(), block.end());
    uint32_t n = 99;
    *result =
        dsgUnpackBlockToFront(buffer.data(), lead, length != 0 ? length : block.size(), &n, major, minor);
    if (*result == 0) {
        EXPECT_EQ(n, 0u);
        return buffer;
    }
    return Bytes(buffer.begin(), buffer.begin() + n);
}

Bytes pack(const Bytes& data, uint32_t ms)
{
    uint8_t* block = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(dsgPackBlockAt(data.data(), static_cast<uint32_t>(data.size()), ms, &block, &size), 1);
    Bytes out(block, block + size);
    std::free(block);
    return out;
}

TEST(DesignBlocks, KeyDerivationIsPinned)
{
    struct Case {
        uint32_t length, ms, key1, key2;
    } cases[] = {
        // Seed sums: 1923 over "ZuvoDesi" (each x 7 / 3), 1015 over "ZvDs" (each x 13 / 5).
        {0, 0, 166, 51},           // 1923 % 251, 1015 % 241
        {3, 123, 41, 177},         // 2049 % 251, 1141 % 241
        {1000, 999, 157, 122},     // 3922 % 251, 3014 % 241
        {0xFFFFFFFF, 500, 35, 83}, // 64-bit sums, no wrap
        {85, 0, 0x5A, 136},        // 2008 % 251 == 0: the first byte's replacement
        {190, 0, 105, 0xA5},       // 1205 % 241 == 0: the second byte's replacement
    };
    for (const Case& c : cases) {
        uint32_t k1 = 0, k2 = 0;
        dsgDeriveBlockKeys(c.length, c.ms, &k1, &k2);
        EXPECT_EQ(k1, c.key1) << c.length << " " << c.ms;
        EXPECT_EQ(k2, c.key2) << c.length << " " << c.ms;
    }
    // No millisecond and length gives a zero key byte.
    for (uint32_t ms = 0; ms < 1000; ms++) {
        uint32_t k1, k2;
        dsgDeriveBlockKeys(7, ms, &k1, &k2);
        ASSERT_NE(k1, 0u);
        ASSERT_NE(k2, 0u);
        ASSERT_LE(k1, 255u);
        ASSERT_LE(k2, 255u);
    }
}

TEST(DesignBlocks, ScramblersArePinnedAndInvert)
{
    Bytes plain = bytesOf("Zuvo design data");
    Bytes scrambled = plain;
    dsgScrambleBlock(scrambled.data(), scrambled.size(), 0x12, 0x34);
    const Bytes pinned = {0x39, 0xD9, 0x6E, 0x15, 0x6E, 0xBE, 0x01, 0x3A,
                          0x8F, 0xBC, 0x08, 0x3C, 0xA5, 0xD4, 0x14, 0x92};
    EXPECT_EQ(scrambled, pinned);
    dsgUnscrambleBlock(scrambled.data(), scrambled.size(), 0x12, 0x34);
    EXPECT_EQ(scrambled, plain);

    // Every length and every phase of the counter (the second key times 158, in turns of three)
    // comes back.
    for (size_t length : {0, 1, 2, 3, 4, 5, 7, 4096})
        for (uint32_t key2 : {0x01u, 0x02u, 0x03u}) {
            Bytes noise(length);
            for (size_t i = 0; i < noise.size(); i++)
                noise[i] = static_cast<uint8_t>(i * 131 + (i >> 3));
            Bytes copy = noise;
            dsgScrambleBlock(copy.data(), copy.size(), 0xFF, key2);
            if (length > 2) {
                EXPECT_NE(copy, noise) << length;
            }
            dsgUnscrambleBlock(copy.data(), copy.size(), 0xFF, key2);
            EXPECT_EQ(copy, noise) << length << " " << key2;
        }

    // The header field: each key restores its own bytes, and the two keys differ.
    uint8_t field[9] = {'D', 'r', 'a', 'v', 'o', 'k', 0, 0, 0};
    uint8_t design[9], autoSave[9];
    std::memcpy(design, field, 9);
    std::memcpy(autoSave, field, 9);
    dsgScrambleHeaderField(design, 9, 0);
    dsgScrambleHeaderField(autoSave, 9, 1);
    // Byte i XOR the complement of (0x3C + i), or of (0xC3 + i).
    const uint8_t pinnedDesign[9] = {0x87, 0xB0, 0xA0, 0xB6, 0xD0, 0xD5, 0xBD, 0xBC, 0xBB};
    const uint8_t pinnedAutoSave[9] = {0x78, 0x49, 0x5B, 0x4F, 0x57, 0x5C, 0x36, 0x35, 0x34};
    EXPECT_EQ(std::memcmp(design, pinnedDesign, 9), 0);
    EXPECT_EQ(std::memcmp(autoSave, pinnedAutoSave, 9), 0);
    dsgScrambleHeaderField(design, 9, 0);
    dsgScrambleHeaderField(autoSave, 9, 1);
    EXPECT_EQ(std::memcmp(design, field, 9), 0);
    EXPECT_EQ(std::memcmp(autoSave, field, 9), 0);
}

TEST(DesignBlocks, PackedBlockLayout)
{
    Bytes block = pack(bytesOf("abc"), 123);
    ASSERT_EQ(block.size(), 103u);
    Bytes want(103, 0);
    mbytesPut32(&want[0], 0x9276);
    mbytesPut32(&want[4], 100);
    mbytesPut32(&want[8], 3);
    mbytesPut32(&want[16], 1);
    mbytesPut32(&want[20], 41); // the keys of 3 bytes at 123 ms
    mbytesPut32(&want[40], 177);
    const uint8_t data[3] = {0xE0, 0x87, 0xD5};
    std::memcpy(&want[100], data, 3);
    mbytesPut32(&want[12], 0x1FCAEC7D); // CRC-32 of the block with this field 0
    EXPECT_EQ(block, want);

    uint32_t size = 0;
    EXPECT_EQ(dsgPackBlock("abc", 3, nullptr, &size), 1);
    EXPECT_EQ(size, 103u);
    uint8_t* none = reinterpret_cast<uint8_t*>(1);
    EXPECT_EQ(dsgPackBlock("abc", 0, &none, &size), 0);
    EXPECT_EQ(size, 0u);
}

// A block of many pieces of the packer's cache-sized steps, with a tail off the scrambler's turns
// of three: its data is the whole data scrambled in one run, its checksum that of the whole block
// with the field 0, and it unpacks to the data.
TEST(DesignBlocks, LargeBlockIsScrambledAndSummedWhole)
{
    for (size_t length : {size_t(98299), size_t(200000), size_t(65533)}) {
        Bytes data(length);
        for (size_t i = 0; i < length; i++)
            data[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
        const Bytes block = pack(data, 321);
        ASSERT_EQ(block.size(), length + 100);
        Bytes scrambled = data;
        dsgScrambleBlock(scrambled.data(), scrambled.size(), mbytesGet32(&block[20]),
                         mbytesGet32(&block[40]));
        EXPECT_TRUE(std::equal(scrambled.begin(), scrambled.end(), block.begin() + 100)) << length;
        Bytes zeroed = block;
        mbytesPut32(&zeroed[12], 0);
        EXPECT_EQ(mbytesGet32(&block[12]), dsgHeaderCrc(zeroed.data(), zeroed.size())) << length;
        uint8_t* back = nullptr;
        uint32_t backLength = 0;
        ASSERT_EQ(dsgUnpackBlock(block.data(), block.size(), &back, &backLength, 7, 12), 1) << length;
        EXPECT_EQ(Bytes(back, back + backLength), data) << length;
        std::free(back);
        // Restored into the front of the buffer that holds the block, after a header or none.
        for (size_t lead : {size_t(0), size_t(1), size_t(2), size_t(613)}) {
            int result = 0;
            EXPECT_EQ(unpackToFront(block, lead, 7, 12, &result), data) << length << " after " << lead;
            EXPECT_EQ(result, 1);
        }
    }
}

TEST(DesignBlocks, UnpackChecksByVersion)
{
    Bytes data(500);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = static_cast<uint8_t>(i * 7);
    Bytes crcBlock = pack(data, 777);
    Bytes sumBlock = crcBlock;
    mbytesPut32(&sumBlock[12], 0);
    mbytesPut32(&sumBlock[12], dsgByteSum(sumBlock.data(), sumBlock.size()));

    struct Case {
        const char* name;
        const Bytes* block;
        int major, minor;
        bool ok;
    } cases[] = {
        {"crc 7.20", &crcBlock, 7, 20, true},     {"crc 7.12", &crcBlock, 7, 12, true},
        {"sum 7.10", &sumBlock, 7, 10, true},     {"sum 7.00", &sumBlock, 7, 0, true},
        {"crc as 7.10", &crcBlock, 7, 10, false}, {"sum as 7.20", &sumBlock, 7, 20, false},
        {"sum as 7.11", &sumBlock, 7, 11, true}, // 7.11 blocks carry no tested checksum
    };
    for (const Case& c : cases) {
        uint8_t* out = nullptr;
        uint32_t n = 0;
        EXPECT_EQ(dsgUnpackBlock(c.block->data(), c.block->size(), &out, &n, c.major, c.minor), c.ok ? 1 : 0)
            << c.name;
        if (c.ok) {
            ASSERT_NE(out, nullptr) << c.name;
            EXPECT_EQ(Bytes(out, out + n), data) << c.name;
        } else {
            EXPECT_EQ(out, nullptr) << c.name;
            EXPECT_EQ(n, 0u) << c.name;
        }
        std::free(out);
    }

    // An unscrambled block (flag 0) gives its data as stored; a null data address only checks.
    Bytes plain = crcBlock;
    mbytesPut32(&plain[16], 0);
    std::memcpy(&plain[100], data.data(), data.size());
    uint32_t n = 0;
    EXPECT_EQ(dsgUnpackBlock(plain.data(), plain.size(), nullptr, &n, 7, 11), 1);
    EXPECT_EQ(n, 500u);
    uint8_t* out = nullptr;
    EXPECT_EQ(dsgUnpackBlock(plain.data(), plain.size(), &out, &n, 7, 11), 1);
    EXPECT_EQ(Bytes(out, out + n), data);
    std::free(out);
    int result = 0;
    EXPECT_EQ(unpackToFront(plain, 40, 7, 11, &result), data);
    EXPECT_EQ(unpackToFront(sumBlock, 40, 7, 10, &result), data);
    EXPECT_EQ(unpackToFront(sumBlock, 40, 7, 20, &result).size(), 40 + sumBlock.size()) << "refused";
    EXPECT_EQ(result, 0);
}

TEST(DesignBlocks, UnpackRefusesMalformedBlocks)
{
    Bytes good = pack(bytesOf("payload"), 5);
    struct Case {
        const char* name;
        size_t at;      // field to change
        uint32_t value; // its new value
        size_t length;  // length given to the reader (0: the block's)
    } cases[] = {
        {"magic", 0, 0x9277, 0},         {"header size", 4, 99, 0},
        {"data length 0", 8, 0, 0},      {"data length long", 8, 8, 0},
        {"checksum", 12, 1, 0},          {"one byte short", 0, 0x9276, 106},
        {"header only", 0, 0x9276, 100}, {"data length huge", 8, 0xFFFFFF9C, 0},
    };
    for (const Case& c : cases) {
        Bytes block = good;
        mbytesPut32(&block[c.at], c.value);
        Bytes before = block;
        size_t length = c.length != 0 ? c.length : block.size();
        uint8_t* out = reinterpret_cast<uint8_t*>(1);
        uint32_t n = 99;
        EXPECT_EQ(dsgUnpackBlock(block.data(), length, &out, &n, 7, 20), 0) << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
        EXPECT_EQ(n, 0u) << c.name;
        EXPECT_EQ(block, before) << c.name;
        // Refused in place too, the buffer untouched.
        int result = 1;
        Bytes kept(3, 0xEE);
        kept.insert(kept.end(), before.begin(), before.end());
        EXPECT_EQ(unpackToFront(block, 3, 7, 20, &result, length), kept) << c.name;
        EXPECT_EQ(result, 0) << c.name;
    }
    EXPECT_EQ(dsgUnpackBlock(nullptr, 200, nullptr, nullptr, 7, 20), 0);
    EXPECT_EQ(dsgUnpackBlockToFront(nullptr, 0, 200, nullptr, 7, 20), 0);
}

class TextBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(dsgCreate(&a), 0);
        ASSERT_EQ(dsgCreate(&b), 0);
    }
    void TearDown() override
    {
        dsgDestroy(&a);
        dsgDestroy(&b);
    }
    Bytes build(DesignData* record)
    {
        uint32_t size = 0;
        uint8_t* block = dsgBuildTextBlock(record, &size);
        EXPECT_NE(block, nullptr);
        Bytes out(block, block + size);
        std::free(block);
        return out;
    }
    DesignData* a = nullptr;
    DesignData* b = nullptr;
};

TEST_F(TextBlockTest, LayoutIsPinned)
{
    dsgSetInfoTexts(a, 0x01, "A", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    dsgSetNoteTexts(a, 0x10 | 0x20, nullptr, nullptr, nullptr, nullptr, "note", "xy");
    Bytes block = build(a);
    Bytes want(90 + 2 + 5 + 3, 0);
    want[0] = 0x96;
    want[1] = 0x48;
    want[3] = 0x01;
    want[4] = 90;
    want[8] = 10;
    want[12] = 2; // text 1 of the first group, at 90
    want[14] = 90;
    want[12 + 6 * 11] = 5; // text 5 of the second group, at 92
    want[14 + 6 * 11] = 92;
    want[12 + 6 * 12] = 3; // the comment, at 97
    want[14 + 6 * 12] = 97;
    std::memcpy(&want[90], "A\0note\0xy", 10);
    EXPECT_EQ(block, want);
}

TEST_F(TextBlockTest, RoundTripKeepsTheNameAndCutsTheComment)
{
    std::string t[12];
    for (int k = 0; k < 12; k++)
        t[k] = std::string(static_cast<size_t>(k * 23 + 1), static_cast<char>('a' + k));
    t[3] = std::string(300, 'd'); // cut to 255
    std::string comment(40000, 'c');
    dsgSetInfoTexts(a, 0x7F, t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(), t[4].c_str(),
                    t[5].c_str(), t[6].c_str());
    dsgSetNoteTexts(a, 0x3F, t[7].c_str(), t[8].c_str(), t[9].c_str(), t[10].c_str(), t[11].c_str(),
                    comment.c_str());
    Bytes block = build(a);

    dsgSetPathName(b, "kept");
    dsgSetNoteTexts(b, 0x21, "old", nullptr, nullptr, nullptr, nullptr, "old comment");
    EXPECT_EQ(dsgParseTextBlock(b, block.data(), block.size()), 0);
    EXPECT_STREQ(b->name, "kept");
    EXPECT_EQ(std::memcmp(a->infoTexts, b->infoTexts, sizeof a->infoTexts), 0);
    EXPECT_EQ(std::memcmp(a->noteTexts, b->noteTexts, sizeof a->noteTexts), 0);
    EXPECT_EQ(std::string(b->infoTexts[3]), std::string(255, 'd'));
    ASSERT_NE(b->comment, nullptr);
    EXPECT_EQ(b->commentLength, 32766);
    EXPECT_EQ(std::string(b->comment), std::string(32766, 'c'));

    // A comment longer than the stored count allows, put in the record directly, is cut itself.
    std::free(a->comment);
    a->comment = static_cast<char*>(std::malloc(comment.size() + 1));
    std::memcpy(a->comment, comment.c_str(), comment.size() + 1);
    a->commentLength = static_cast<int32_t>(comment.size());
    block = build(a);
    EXPECT_EQ(a->commentLength, 32766);
    EXPECT_EQ(std::strlen(a->comment), 32766u);
    EXPECT_EQ(dsgParseTextBlock(b, block.data(), block.size()), 0);
    EXPECT_EQ(std::string(b->comment), std::string(32766, 'c'));

    // A record without texts gives an empty table, which reads back as no texts.
    DesignData* empty = nullptr;
    ASSERT_EQ(dsgCreate(&empty), 0);
    uint32_t size = 0;
    uint8_t* bare = dsgBuildTextBlock(empty, &size);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(size, 90u);
    std::free(bare);
    dsgDestroy(&empty);
}

TEST_F(TextBlockTest, ParseSkipsEntriesOutsideTheBlock)
{
    dsgSetInfoTexts(a, 0x03, "first", "second", nullptr, nullptr, nullptr, nullptr, nullptr);
    dsgSetNoteTexts(a, 0x20, nullptr, nullptr, nullptr, nullptr, nullptr, "comment");
    Bytes good = build(a);
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
        bool wide; // a 32-bit field, else a 16-bit length
        int result;
        const char* first;
        const char* second;
        bool comment;
    } cases[] = {
        {"intact", 0, 0, false, 0, "first", "second", true},
        {"offset before the block", 14, 0xFFFFFFF6u, true, 0, "", "second", true},
        {"offset beyond the block", 20, 1000, true, 0, "first", "", true},
        {"negative length", 12, 0x8000, false, 0, "", "second", true},
        {"comment past the end", 12 + 6 * 12, 200, false, 0, "first", "second", false},
        {"bad magic", 0, 0x4897, false, -1, "", "", false},
        {"no data", 8, 0, true, -1, "", "", false},
        {"data beyond the block", 8, 1000, true, -1, "", "", false},
    };
    for (const Case& c : cases) {
        Bytes block = good;
        if (c.name != std::string("intact")) {
            if (c.wide)
                mbytesPut32(&block[c.at], c.value);
            else {
                block[c.at] = static_cast<uint8_t>(c.value);
                block[c.at + 1] = static_cast<uint8_t>(c.value >> 8);
            }
        }
        dsgSetInfoTexts(b, 0x03, "stale", "stale", nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(dsgParseTextBlock(b, block.data(), block.size()), c.result) << c.name;
        EXPECT_STREQ(b->infoTexts[0], c.first) << c.name;
        EXPECT_STREQ(b->infoTexts[1], c.second) << c.name;
        EXPECT_EQ(b->comment != nullptr, c.comment) << c.name;
    }
    EXPECT_EQ(dsgParseTextBlock(b, good.data(), 90), -1);
    EXPECT_EQ(dsgParseTextBlock(b, nullptr, 100), -1);
}

} // namespace
