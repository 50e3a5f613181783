// The settings record's byte checks: header and sizes, CRC, the older layout's total size and
// byte sum, the bounded body copies, rounding to four decimals and reading settings files.
// Buffers are exactly as large as the bytes they hold, so that any read past them is reported.
#include "stitches/records/defstirecord.h"

#include "files/crc.h"
#include "platform/pathfile.h"
#include "platform/tests/scratch_fixture.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{

typedef std::vector<unsigned char> Bytes;

void putInt16(Bytes& b, size_t at, int v)
{
    // The low byte goes first, as the record stores it: 2198 is 0x0896 and becomes 0x96, 0x08.
    // Masking after the shift lets a negative value through as two's complement, so -1 becomes
    // 0xFF, 0xFF.
    b[at] = static_cast<unsigned char>(v & 0xFF);
    b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}

void putUint32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t getUint32(const Bytes& b, size_t at)
{
    // Only the top byte is cast before its shift. The bytes are promoted to int, where a top byte
    // of 0x80 or more shifted by 24 would reach the sign bit; the lower three always fit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Stores the CRC of the first `covered` bytes (its own field zero) at offset 12.
void reseal(Bytes& b, size_t covered)
{
    // The field must be cleared first, because the record's CRC is defined over bytes in which it
    // reads as zero. A test that edits a byte calls this last, so that the CRC matches and only
    // the rule under test can refuse the record.
    putUint32(b, 12, 0);
    putUint32(b, 12, crcUpdate(0, b.data(), covered));
}

// A sealed current-layout record whose body bytes count up from 1.
Bytes currentRecord()
{
    DefStiRecord record;
    memset(&record, 0, sizeof record);
    unsigned char* raw = reinterpret_cast<unsigned char*>(&record);
    // The byte at offset i is i * 7 + 1 modulo 256, so the body starts with 225 at offset 32. As 7
    // is odd, the pattern repeats only after 256 bytes, and a body copied from a slightly wrong
    // offset cannot compare equal.
    for (long i = kDefStiHeaderSize; i < kDefStiRecordSize; ++i)
        raw[i] = static_cast<unsigned char>(i * 7 + 1);
    defStiSealRecord(&record);
    return Bytes(raw, raw + sizeof record);
}

// An older-layout record of `total` bytes (at least 786) with a matching byte sum.
Bytes oldRecord(uint32_t total = 786)
{
    Bytes b(total);
    for (size_t i = 10; i < b.size(); ++i)
        b[i] = static_cast<unsigned char>(i * 13 + 5);
    putInt16(b, 0, 17);
    putUint32(b, 2, total);
    uint32_t sum = 0;
    // The sum leaves out the 10 header bytes and stops at offset 1,552, the same bound as
    // kDefStiOldTotalMax. A record of 2,000 bytes therefore has 448 bytes at its end that the sum
    // does not cover.
    for (size_t i = 10; i < std::min<size_t>(total, 1552); ++i)
        sum += b[i];
    putUint32(b, 6, sum);
    return b;
}

// Runs the check on an exact-size heap copy of the first `size` bytes.
DefStiRecord* check(const Bytes& b, size_t size)
{
    // The bytes are copied because b usually has more storage behind `size`. A check that read too
    // far in b itself would still land in valid memory and go unnoticed.
    Bytes exact(b.begin(), b.begin() + static_cast<long>(size));
    return defStiCheckRecord(exact.data(), static_cast<long>(size));
}

DefStiOldBody* checkOld(const Bytes& b, size_t size)
{
    Bytes exact(b.begin(), b.begin() + static_cast<long>(size));
    return defStiCheckOldRecord(exact.data(), static_cast<long>(size));
}

} // namespace

TEST(DefStiRecord, SealWritesTheHeader)
{
    Bytes b = currentRecord();
    const unsigned char header[16] = {0x96, 0x08, 0x60, 0x01, 32, 0, 0, 0, 0x14, 0x09, 0, 0};
    // Only 12 of the array's 16 bytes are compared. Offsets 12 to 15 hold the CRC, which depends
    // on the body and is recomputed below.
    EXPECT_EQ(memcmp(b.data(), header, 12), 0) << "tag 2198, version 352, sizes 32 and 2,324";
    for (int i = 16; i < 32; ++i)
        EXPECT_EQ(b[i], 0) << "reserved byte " << i;
    uint32_t stored = getUint32(b, 12);
    putUint32(b, 12, 0);
    EXPECT_EQ(stored, crcUpdate(0, b.data(), b.size()));
}

TEST(DefStiRecord, CheckCopiesHeaderAndBody)
{
    Bytes b = currentRecord();
    Bytes before = b;
    DefStiRecord* record = defStiCheckRecord(b.data(), static_cast<long>(b.size()));
    ASSERT_NE(record, nullptr);
    // The comparison covers all 2,356 bytes, header included, so the answered record must keep the
    // stored CRC and not the zero used while computing it.
    EXPECT_EQ(memcmp(record, b.data(), b.size()), 0);
    EXPECT_EQ(b, before) << "the buffer is left as it was";
    free(record);
}

TEST(DefStiRecord, ShorterBodyAndLongerHeader)
{
    // A body of 100 bytes reads as zeros past its end.
    Bytes b = currentRecord();
    putUint32(b, 8, 100);
    // The header's 32 bytes and the body's 100 make 132. The buffer ends exactly there, so the
    // zeros expected past the body can't have been copied from it.
    b.resize(132);
    reseal(b, 132);
    DefStiRecord* record = check(b, b.size());
    ASSERT_NE(record, nullptr);
    const unsigned char* raw = reinterpret_cast<const unsigned char*>(record);
    EXPECT_EQ(memcmp(raw + 32, b.data() + 32, 100), 0);
    for (long i = 132; i < kDefStiRecordSize; ++i)
        ASSERT_EQ(raw[i], 0) << "byte " << i;
    free(record);

    // A header of 40 bytes: the body starts after it and is moved to offset 32.
    Bytes full = currentRecord();
    Bytes longer(full.begin(), full.begin() + 32);
    // The extra header bytes are 0xEE rather than zero, so a check that took the body from offset
    // 32 instead of 40 would copy them and fail the comparison. The whole buffer is then 40 +
    // 2,324 = 2,364 bytes.
    longer.insert(longer.end(), 8, 0xEE);
    longer.insert(longer.end(), full.begin() + 32, full.end());
    putUint32(longer, 4, 40);
    reseal(longer, longer.size());
    record = check(longer, longer.size());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(memcmp(reinterpret_cast<const unsigned char*>(record) + 32, full.data() + 32, 2324), 0);
    free(record);
}

TEST(DefStiRecord, EveryTruncationIsRefused)
{
    Bytes b = currentRecord();
    // Sizes under 32 lack a whole header. From 32 to 2,355 the header can be read, but it promises
    // more body than the buffer holds.
    for (size_t size = 0; size < b.size(); ++size)
        ASSERT_EQ(check(b, size), nullptr) << size << " bytes";
    EXPECT_EQ(defStiCheckRecord(nullptr, 2356), nullptr);
}

TEST(DefStiRecord, SizeFieldsFromTheDataAreBounded)
{
    // Each forged header carries a CRC over the whole buffer, so only the size rules stand
    // between it and a read outside the buffer.
    struct Case {
        int32_t headerSize, bodySize;
    } cases[] = {
        {-1, 2324},       {0, 2324},  {31, 2324},         {0x7FFFFFFF, 2324},       {2357, 0},     {32, -1},
        {32, 0x7FFFFFFF}, {32, 2325}, {0x7FFFFFF0, 0x20}, {0x7FFFFFFF, 0x7FFFFFFF}, {-2000, 4356}, {33, 2324},
    };
    for (const Case& c : cases) {
        Bytes b = currentRecord();
        b.resize(4000, 0x5A);
        putUint32(b, 4, static_cast<uint32_t>(c.headerSize));
        putUint32(b, 8, static_cast<uint32_t>(c.bodySize));
        Bytes sealed = b;
        // The CRC covers the 2,356 bytes that the check is given, not the 4,000 bytes of the
        // enlarged buffer.
        reseal(sealed, 2356);
        EXPECT_EQ(check(sealed, 2356), nullptr) << c.headerSize << " + " << c.bodySize;
    }

    // A body above 2,324 bytes is refused even when the buffer holds it and its CRC matches.
    Bytes b = currentRecord();
    b.push_back(0);
    putUint32(b, 8, 2325);
    reseal(b, b.size());
    EXPECT_EQ(check(b, b.size()), nullptr);
    putUint32(b, 8, 2324);
    // The byte pushed above stays in the buffer but outside the CRC, so the record passes only if
    // the check takes the CRC over header plus body and not over the whole buffer.
    reseal(b, 2356);
    DefStiRecord* record = check(b, b.size());
    EXPECT_NE(record, nullptr) << "a buffer longer than header and body is fine";
    free(record);
}

TEST(DefStiRecord, TagAndVersion)
{
    struct Case {
        int tag, version;
        bool valid;
    } cases[] = {
        {2198, 256, true},  {2198, 352, true}, {2198, 300, true},  {2198, 255, false},
        {2198, 353, false}, {2198, -1, false}, {2199, 352, false}, {17, 352, false},
    };
    for (const Case& c : cases) {
        Bytes b = currentRecord();
        putInt16(b, 0, c.tag);
        putInt16(b, 2, c.version);
        // Resealing after the edit keeps the CRC right, which leaves the tag or the version as the
        // only reason for a refusal.
        reseal(b, b.size());
        DefStiRecord* record = check(b, b.size());
        EXPECT_EQ(record != nullptr, c.valid) << c.tag << " version " << c.version;
        free(record);
    }
}

TEST(DefStiRecord, OneFlippedBitAnywhereIsRefused)
{
    Bytes b = currentRecord();
    for (size_t i = 0; i < b.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            b[i] ^= static_cast<unsigned char>(1 << bit);
            DefStiRecord* record = defStiCheckRecord(b.data(), static_cast<long>(b.size()));
            // The bit is flipped back before the assertion, so each round starts from the intact
            // record and tests one changed bit alone. Flips inside the CRC field count too, as the
            // stored value then no longer matches.
            b[i] ^= static_cast<unsigned char>(1 << bit);
            ASSERT_EQ(record, nullptr) << "byte " << i << " bit " << bit;
        }
    }
}

TEST(DefStiRecord, OldLayoutCopiesItsBody)
{
    Bytes b = oldRecord();
    Bytes before = b;
    EXPECT_TRUE(defStiIsOldRecord(b.data(), static_cast<long>(b.size())));
    DefStiOldBody* body = defStiCheckOldRecord(b.data(), static_cast<long>(b.size()));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(memcmp(body, b.data() + 10, 776), 0);
    EXPECT_EQ(b, before) << "the buffer is left as it was";
    free(body);

    // Larger records are summed up to 1,552 bytes only.
    Bytes large = oldRecord(2000);
    body = checkOld(large, large.size());
    ASSERT_NE(body, nullptr);
    free(body);
    // Inverting a byte always changes its value, so the sum would differ if offset 1,700 were
    // counted. The same change at offset 1,500 lies below the bound and must be caught.
    large[1700] ^= 0xFF;
    body = checkOld(large, large.size());
    EXPECT_NE(body, nullptr) << "bytes past 1,552 are not summed";
    free(body);
    large[1500] ^= 0xFF;
    EXPECT_EQ(checkOld(large, large.size()), nullptr);
}

TEST(DefStiRecord, OldLayoutRefusals)
{
    Bytes b = oldRecord();
    for (size_t size = 0; size < b.size(); ++size)
        ASSERT_EQ(checkOld(b, size), nullptr) << size << " bytes";
    // A buffer of 776 to 785 bytes whose total size and sum agree with it still lacks the end of
    // the body.
    for (uint32_t size = 776; size < 786; ++size) {
        Bytes t = oldRecord();
        t.resize(size);
        // The total size and the sum are made to agree with the shortened buffer, so just the
        // 786-byte minimum can refuse it. At 776 bytes, a body copy starting at offset 10 would
        // run 10 bytes past the end.
        putUint32(t, 2, size);
        uint32_t sum = 0;
        for (size_t i = 10; i < size; ++i)
            sum += t[i];
        putUint32(t, 6, sum);
        ASSERT_EQ(checkOld(t, size), nullptr) << size << " bytes";
    }

    struct Case {
        uint32_t total;
        bool valid;
    } cases[] = {
        {776, true}, {780, true}, {786, true}, {775, false}, {787, false}, {0, false}, {0xFFFFFFFFu, false},
    };
    for (const Case& c : cases) {
        Bytes t = oldRecord();
        putUint32(t, 2, c.total);
        uint32_t sum = 0;
        // The bound by t.size() keeps this loop inside the buffer for the oversized totals. For a
        // total of 0 the sum is 0 and matches, so the total-size rule alone has to refuse it.
        for (size_t i = 10; i < std::min<size_t>(c.total, t.size()); ++i)
            sum += t[i];
        putUint32(t, 6, sum);
        DefStiOldBody* body = checkOld(t, t.size());
        EXPECT_EQ(body != nullptr, c.valid) << "total " << c.total;
        free(body);
    }

    Bytes changed = oldRecord();
    changed[400] += 1;
    EXPECT_EQ(checkOld(changed, changed.size()), nullptr) << "byte sum";
    Bytes tag = oldRecord();
    putInt16(tag, 0, 18);
    EXPECT_EQ(checkOld(tag, tag.size()), nullptr);
    EXPECT_FALSE(defStiIsOldRecord(tag.data(), 2));
    EXPECT_FALSE(defStiIsOldRecord(b.data(), 1));
    EXPECT_FALSE(defStiIsOldRecord(nullptr, 786));
}

TEST(DefStiRecord, RoundToFourDecimals)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        double out;
    } cases[] = {
        {0.15f, 0.15},      {0.23f, 0.23},        {4.0f, 4.0},     {25.4f, 25.4}, {12.7f, 12.7},
        {1.23456f, 1.2346}, {-0.12344f, -0.1234}, {0.00004f, 0.0}, {1e-40f, 0.0}, {3e38f, 3e38f},
        {FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}, {inf, inf},      {-inf, -inf},  {123456.78f, 123456.7812},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defStiRound4(c.in), c.out) << c.in;
    // NaN compares unequal even to itself, so it can't be a row of the table above.
    EXPECT_TRUE(std::isnan(defStiRound4(std::nanf(""))));
}

namespace
{

class DefStiReadFileTest : public ScratchFolderTest
{
protected:
    std::string put(const char* name, size_t size)
    {
        std::string path = at(name);
        FILE* f = pathfileOpen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        // Each byte holds the low eight bits of its offset, which lets the test tell from the last
        // byte alone that the buffer was filled to the reported size.
        for (size_t i = 0; i < size; ++i)
            fputc(static_cast<int>(i & 0xFF), f);
        fclose(f);
        return path;
    }
};

} // namespace

TEST_F(DefStiReadFileTest, SizesAndFailures)
{
    struct Case {
        size_t fileSize;
        long read;
    } cases[] = {{0, 0}, {1, 0}, {32, 0}, {33, 33}, {2356, 2356}, {10240, 10240}, {20000, 10240}};
    for (const Case& c : cases) {
        std::string path = put("data.set", c.fileSize);
        // The start value -1 is one the reader never reports, so a size of 0 after a refused file
        // shows that the reader wrote it.
        long size = -1;
        unsigned char* buffer = defStiReadFile(path.c_str(), &size);
        EXPECT_EQ(size, c.read) << c.fileSize << " bytes";
        EXPECT_EQ(buffer != nullptr, c.read > 0);
        if (buffer) {
            EXPECT_EQ(buffer[c.read - 1], static_cast<unsigned char>((c.read - 1) & 0xFF));
        }
        free(buffer);
    }
    long size = -1;
    EXPECT_EQ(defStiReadFile((dir + "\\missing.set").c_str(), &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(defStiReadFile(dir.c_str(), &size), nullptr) << "a folder";
    EXPECT_EQ(defStiReadFile("", &size), nullptr);
    EXPECT_EQ(defStiReadFile(nullptr, &size), nullptr);
}
