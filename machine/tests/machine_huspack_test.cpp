// The HUS plane coder: the parse, the small-number coding, code lengths, blocks written bit
// for bit, planes that come back whole through our decoder and a second one, and the faults a
// damaged plane or file must be refused for.
#include "machine/mhuspack.h"
#include "machine_format_fixture.h"
#include "machine_hus_second_reader.h"
#include "machine_test_util.h"
#include "platform/random15.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

std::vector<int32_t> parse(const Bytes& plane)
{
    int32_t* symbols;
    long count;
    EXPECT_EQ(husParse(plane.data(), (long)plane.size(), &symbols, &count), 1);
    std::vector<int32_t> list(symbols, symbols + count);
    free(symbols);
    return list;
}

std::string bitText(const HusBits& bits)
{
    std::string text;
    for (long long i = 0; i < bits.count; i++)
        text += (bits.bytes[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
    return text;
}

// A string of '0' and '1' packed from the most significant bit, the last byte padded with 0.
Bytes packBits(const std::string& text)
{
    Bytes bytes((text.size() + 7) / 8, 0);
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '1')
            bytes[i / 8] |= (uint8_t)(0x80 >> (i % 8));
    }
    return bytes;
}

Bytes compress(const Bytes& plane)
{
    uint8_t* out;
    long length;
    EXPECT_EQ(husCompressPlane(plane.data(), (long)plane.size(), &out, &length), 1);
    Bytes packed(out, out + length);
    free(out);
    return packed;
}

// Decodes into `length` bytes (zeroed first); the result code goes to *ok.
Bytes decompress(const Bytes& packed, long length, int* ok)
{
    Bytes out((size_t)length + 1, 0);
    *ok = husDecompressPlane(packed.data(), (long)packed.size(), out.data(), length, 1);
    out.resize((size_t)length);
    return out;
}

// The block of the plane 01 02 03, written by hand: N = 4; t = 5 with the length-code lengths
// 2 0 2, z = 1, then 1; c = 511 and the main lengths as the tokens 0 (one zero), 4 4 4 (three
// lengths of 2), 2 with 486 (506 zeros), 4; p = 1 and one zero length; the symbols 1 2 3 510
// as 00 01 10 11.
const std::string kHandBlock = "0000000000000100"
                               "00101"
                               "010000010"
                               "01"
                               "001"
                               "111111111"
                               "10"
                               "000"
                               "11111100110"
                               "0"
                               "00001"
                               "000"
                               "00011011";

// A block for the plane 07 07 07 07: the literal 7 and a match of 3 at distance 1, then the end.
// Main lengths 7:2, 256:2, 510:1 (codes 10, 11, 0) sent as the tokens 1+4 (7 zeros), 4, 2+228,
// 4, 2+233, 3, each of length 2 (codes 00 01 10 11 for 1 2 3 4): t = 5, lengths 0 2 2, z = 0,
// then 2 2.
std::string sevenBlock(const std::string& n, const std::string& positions, const std::string& symbols)
{
    return n + "00101" + "000010010" + "00" + "010010" + "111111111" + "00" + "0100" + "11" + "01" +
           "011100100" + "11" + "01" + "011101001" + "10" + positions + symbols;
}

} // namespace

TEST(MachineHusPack, ParseExamples)
{
    EXPECT_EQ(parse({0, 0, 0, 0, 0, 0}), (std::vector<int32_t>{0, 258, 0, 510}));
    EXPECT_EQ(parse({1, 2, 3}), (std::vector<int32_t>{1, 2, 3, 510}));
    EXPECT_EQ(parse({}), (std::vector<int32_t>{510}));
    EXPECT_EQ(parse({9}), (std::vector<int32_t>{9, 510}));
    // The last two bytes are never searched.
    EXPECT_EQ(parse({5, 5, 5, 5}), (std::vector<int32_t>{5, 256, 0, 510}));
    EXPECT_EQ(parse({5, 5, 5}), (std::vector<int32_t>{5, 5, 5, 510}));
    // The nearest of equal matches wins: ABC at distances 4 and 8.
    EXPECT_EQ(parse({'A', 'B', 'C', 'x', 'A', 'B', 'C', 'y', 'A', 'B', 'C'}),
              (std::vector<int32_t>{'A', 'B', 'C', 'x', 256, 3, 'y', 256, 3, 510}));
    // A longer match farther back beats a nearer short one.
    EXPECT_EQ(parse({'A', 'B', 'C', 'D', 'x', 'A', 'B', 'C', 'y', 'A', 'B', 'C', 'D'}),
              (std::vector<int32_t>{'A', 'B', 'C', 'D', 'x', 256, 4, 'y', 257, 8, 510}));
    // Matches end at 256 bytes.
    EXPECT_EQ(parse(Bytes(300, 0)), (std::vector<int32_t>{0, 509, 0, 296, 0, 510}));
    // Distances reach 768 bytes back and no farther.
    random15Seed(3);
    for (long distance : {768L, 769L}) {
        Bytes far(1000);
        for (uint8_t& b : far)
            b = (uint8_t)random15Next();
        for (int k = 0; k < 3; k++)
            far[(size_t)(100 + distance + k)] = far[(size_t)(100 + k)];
        std::vector<int32_t> symbols = parse(far);
        long farthest = 0;
        for (size_t i = 0; i < symbols.size(); i++) {
            if (symbols[i] >= 256 && symbols[i] < 510)
                farthest = std::max(farthest, (long)symbols[++i] + 1);
        }
        EXPECT_EQ(farthest == 768, distance == 768) << distance;
    }
}

TEST(MachineHusPack, SmallNumberCoding)
{
    struct Case {
        int value;
        const char* bits;
    } cases[] = {{0, "000"}, {2, "010"}, {6, "110"}, {7, "1110"}, {8, "11110"}, {9, "111110"}};
    for (const Case& c : cases) {
        HusBits bits = {};
        husBitsPutSmall(&bits, c.value);
        EXPECT_EQ(bitText(bits), c.bits) << c.value;
        husBitsFree(&bits);
    }
    HusBits bits = {};
    husBitsPut(&bits, 0x5, 3);
    husBitsPut(&bits, 0x1234, 16);
    EXPECT_EQ(bitText(bits), "1010001001000110100");
    husBitsFree(&bits);
}

TEST(MachineHusPack, CodeLengths)
{
    struct Case {
        std::vector<uint32_t> frequencies;
        std::vector<int> lengths;
        int levels;
    } cases[] = {
        {{1, 1, 2, 4}, {3, 3, 2, 1}, 4},
        {{4, 2, 1, 1}, {1, 2, 3, 3}, 4},
        {{1, 1, 1}, {2, 2, 1}, 3},
        {{0, 5, 0, 5}, {0, 1, 0, 1}, 2},
        {{0, 7, 0}, {0, 1, 0}, 2},
        {{0, 0}, {0, 0}, 0},
        {{1, 1, 1, 1}, {2, 2, 2, 2}, 3},
        // Fibonacci counts give the deepest tree for their total: 14 levels from 986 symbols.
        {{1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377},
         {13, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1},
         14},
        // Equal counts go to the lower symbol first.
        {{3, 3, 3}, {2, 2, 1}, 3},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> lengths(c.frequencies.size());
        EXPECT_EQ(husCodeLengths(c.frequencies.data(), (int)c.frequencies.size(), lengths.data()), c.levels);
        EXPECT_EQ(std::vector<int>(lengths.begin(), lengths.end()), c.lengths);
    }
}

TEST(MachineHusPack, HandMadeBlocks)
{
    // Our coder writes the block bit for bit; our decoder and the second one read it.
    Bytes hand = packBits(kHandBlock);
    EXPECT_EQ(hex(compress({1, 2, 3})), hex(hand));
    EXPECT_EQ(hex(hand), "00 04 2A 09 3F F8 7E 60 40 D8 ");
    int ok;
    EXPECT_EQ(hex(decompress(hand, 3, &ok)), "01 02 03 ");
    EXPECT_EQ(ok, 1);
    SecondHusPlane second = secondReadHusPlane(hand.data(), hand.size(), 3);
    EXPECT_TRUE(second.ok);
    EXPECT_EQ(hex(second.bytes), "01 02 03 ");

    // One match: a second distance class is counted, so the position code has two symbols.
    Bytes six = compress({0, 0, 0, 0, 0, 0});
    EXPECT_EQ(hex(decompress(six, 6, &ok)), "00 00 00 00 00 00 ");
    EXPECT_EQ(ok, 1);

    // A position count of 0 is followed by the one class all matches use.
    struct Case {
        const char* what;
        std::string bits;
        long length;
        const char* bytes;
        int ok;
    } cases[] = {
        {"one position length",
         sevenBlock("0000000000000011", "00001001",
                    "10110"
                    "0"),
         4, "07 07 07 07 ", 1},
        {"a position count of 0", sevenBlock("0000000000000011", "0000000000", "10110"), 4, "07 07 07 07 ",
         1},
        {"a distance before the first byte", sevenBlock("0000000000000010", "00001001", "1100"), 4, "", 0},
        {"a class without a code",
         sevenBlock("0000000000000011", "00001001",
                    "10111"
                    "0"),
         4, "", 0},
        {"data that runs out", kHandBlock.substr(0, 60), 3, "", 0},
        {"stops at the length asked, inside the block", kHandBlock, 2, "01 02 ", 1},
        {"a plane that ends early leaves zeros", kHandBlock, 5, "01 02 03 00 00 ", 1},
        // Codes of one symbol have the length 1: a length code whose every main length is 1
        // (symbols 0 and 1), and a main code of the literal 7 alone.
        {"a length code of one symbol",
         "0000000000000100"
         "00100"
         "000000000"
         "00"
         "001"
         "000000010"
         "00"
         "00001"
         "000"
         "0110",
         4, "00 01 01 00 ", 1},
        {"a main code of one symbol",
         "0000000000000011"
         "00100"
         "000001000"
         "00"
         "001"
         "000001000"
         "0"
         "0100"
         "1"
         "00001"
         "000"
         "000",
         3, "07 07 07 ", 1},
        {"stops inside a match",
         sevenBlock("0000000000000011", "00001001",
                    "10110"
                    "0"),
         2, "07 07 ", 1},
    };
    for (const Case& c : cases) {
        Bytes out = decompress(packBits(c.bits), c.length, &ok);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(hex(out), c.bytes) << c.what;
            Bytes packed = packBits(c.bits);
            EXPECT_EQ(hex(secondReadHusPlane(packed.data(), packed.size(), c.length).bytes), c.bytes)
                << c.what;
        }
    }
}

TEST(MachineHusPack, DamagedBlocksAreRefused)
{
    // The hand-made block with one field spoiled.
    auto with = [](size_t at, size_t length, const std::string& bits) {
        std::string b = kHandBlock;
        b.replace(at, length, bits);
        return b;
    };
    // Field positions in the hand-made block: t at 16, the first lengths at 21, z at 30, the
    // fourth length at 32, c at 35, the tokens at 44.
    struct Case {
        const char* what;
        std::string bits;
    } cases[] = {
        {"more than 19 length-code lengths", with(16, 5, "10100")},
        {"fewer length-code lengths than the zeros claim", with(16, 5, "00011")},
        {"a length above 16", with(21, 3,
                                   "111"
                                   "1111111111"
                                   "0")},
        {"more codes than bits allow", with(21, 9, "001001001")},
        {"a zero run past the main count", with(35, 9, "000000101")},
    };
    for (const Case& c : cases) {
        int ok;
        decompress(packBits(c.bits), 3, &ok);
        EXPECT_EQ(ok, 0) << c.what;
    }
    int ok;
    decompress(packBits(with(16, 5, "00101")), 3, &ok);
    EXPECT_EQ(ok, 1) << "the block itself";
}

TEST(MachineHusPack, PlanesComeBackWhole)
{
    // Planes of every kind: empty, tiny, one byte repeated (one distance class in every
    // block), random bytes (literals only: blocks ended by the 16-bit count), values of falling
    // likelihood (blocks ended by the 13-bit limit), a few values at random and records of a
    // design.
    random15Seed(11);
    std::vector<Bytes> planes = {{}, {7}, {7, 7}, {1, 2, 3}, Bytes(5000, 0x80), Bytes(70000, 0x81)};
    Bytes noise(70000);
    for (uint8_t& b : noise)
        b = (uint8_t)random15Next();
    planes.push_back(noise);
    // Bytes in threes: a value of falling likelihood (each half as likely as the one before)
    // and a counter that keeps any three bytes from repeating, so the rare values stay
    // literals and their codes grow long.
    Bytes skewed;
    for (int i = 0; i < 30000; i++) {
        int v = 0;
        while ((random15Next() & 1) && v < 60)
            v++;
        skewed.push_back((uint8_t)(128 + v));
        skewed.push_back((uint8_t)(i & 127));
        skewed.push_back((uint8_t)((i >> 7) & 127));
    }
    planes.push_back(skewed);
    Bytes few(20000);
    for (uint8_t& b : few)
        b = (uint8_t)(random15Next() & 15);
    planes.push_back(few);
    Bytes design(60000);
    for (size_t i = 0; i < design.size(); i++)
        design[i] = (uint8_t)(i % 97 < 80 ? 3 + (i / 7) % 3 : (uint8_t)random15Next());
    planes.push_back(design);
    for (const Bytes& plane : planes) {
        Bytes packed = compress(plane);
        int ok;
        Bytes back = decompress(packed, (long)plane.size(), &ok);
        ASSERT_EQ(ok, 1) << plane.size();
        ASSERT_TRUE(back == plane) << plane.size();
        SecondHusPlane second = secondReadHusPlane(packed.data(), packed.size(), (long)plane.size());
        ASSERT_TRUE(second.ok) << plane.size();
        ASSERT_TRUE(second.bytes == plane) << plane.size();
        for (long n : second.blockSymbols)
            EXPECT_LE(n, 65535);
        if (&plane == &planes[6]) {
            ASSERT_GT(second.blockSymbols.size(), 1u);
            EXPECT_GT(second.blockSymbols[0], 60000) << "the count ends the block";
        }
        if (&plane == &planes[7]) {
            ASSERT_GT(second.blockSymbols.size(), 1u);
            EXPECT_LT(second.blockSymbols[0], 30000) << "the code length ends the block";
            EXPECT_EQ((second.blockSymbols[0] - 984) % 256, 0);
        }
    }
}

class MachineHusFiles : public MachineTempDir
{
};

TEST_F(MachineHusFiles, CompressAndExpandFiles)
{
    // A record file of three colours and 2000 records.
    Bytes records(42, 0);
    records[0] = 0x5B;
    records[4] = 2000 & 0xFF;
    records[5] = 2000 >> 8;
    records[8] = 3;
    for (int i = 0; i < 3; i++) {
        records.push_back((uint8_t)(i * 5));
        records.push_back(0);
    }
    for (int i = 0; i < 2000; i++) {
        records.push_back(i % 100 == 99 ? 0x84 : 0x80);
        records.push_back((uint8_t)(i % 13));
        records.push_back((uint8_t)(-(i % 7)));
    }
    writeBytes(path("recs"), records);
    FILE* f = fopen(path("recs").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(husCompress(path("d.hus").c_str(), f), 1);
    fclose(f);
    Bytes hus = readBytes(path("d.hus"));
    EXPECT_EQ(hex(Bytes(hus.begin() + 42, hus.begin() + 48)), "00 00 05 00 0A 00 ");
    MachineJob job;
    memset(&job, 0, sizeof job);
    ASSERT_EQ(husDecompressFile(path("back").c_str(), path("d.hus").c_str(), &job), 1);
    EXPECT_TRUE(readBytes(path("back")) == Bytes(records.begin() + 48, records.end()));
    EXPECT_EQ(job.colorCount, 3);
    EXPECT_EQ(job.colorIndex[2], 10);
    EXPECT_TRUE(secondReadHusRecords(hus) == Bytes(records.begin() + 48, records.end()));

    // A record file shorter than its head promises compresses nothing.
    records.resize(records.size() - 1);
    writeBytes(path("recs"), records);
    f = fopen(path("recs").c_str(), "rb");
    EXPECT_EQ(husCompress(path("e.hus").c_str(), f), 0);
    fclose(f);
    EXPECT_FALSE(exists(path("e.hus")));
    EXPECT_EQ(husDecompressFile(path("back").c_str(), path("missing.hus").c_str(), &job), 0);
}
