// Element data block bytes: header checks against the buffer, the CRC, record walks over zero,
// small, oversized and foreign records, link lists, path and compound bodies against hand-made
// bytes, and the process-wide words.
#include "files/crc.h"
#include "files/eblkbytes.h"
#include "files/tests/eblk_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{

// A block of `size` bytes with a header of the given sections.
Bytes makeBlock(size_t size, int32_t elements, uint32_t elementBytes, int32_t stitches, uint32_t stitchBytes)
{
    Bytes b(size, 0);
    // The CRC at offset 10 stays 0, and so do the section bytes. The result suits checks of the
    // header but holds no records to walk.
    put16(b, 0, 5656);
    put16(b, 2, 86);
    put16(b, 4, 272);
    put32(b, 6, uint32_t(size));
    put32(b, 14, uint32_t(elements));
    put32(b, 18, elementBytes);
    put32(b, 22, 86);
    put32(b, 30, uint32_t(stitches));
    put32(b, 34, stitchBytes);
    // The stitch section starts where the element section ends, also when there are no stitches.
    put32(b, 38, 86 + elementBytes);
    put32(b, 46, 1);
    return b;
}

} // namespace

TEST(EblkHeader, ValidateAgainstTheBuffer)
{
    struct Case {
        const char* what;
        void (*change)(Bytes&);
        // Lets a case shorten the buffer while the block itself keeps its stated total.
        size_t buffer; // 0: the block's own size
        int valid;
    } cases[] = {
        {"well formed", [](Bytes&) {}, 0, 1},
        {"version 256", [](Bytes& b) { put16(b, 4, 256); }, 0, 1},
        {"version 255", [](Bytes& b) { put16(b, 4, 255); }, 0, 0},
        {"version 273", [](Bytes& b) { put16(b, 4, 273); }, 0, 0},
        {"wrong magic", [](Bytes& b) { put16(b, 0, 5657); }, 0, 0},
        {"total beyond the buffer", [](Bytes& b) { put32(b, 6, 301); }, 0, 0},
        {"buffer of the header only", [](Bytes&) {}, 86, 0},
        {"total below the sections", [](Bytes& b) { put32(b, 6, 285); }, 0, 0},
        {"byte sum wraps in 32 bits", [](Bytes& b) { put32(b, 34, 0xFFFFFFFFu - 99 + 1); }, 0, 0},
        {"element bytes without count", [](Bytes& b) { put32(b, 14, 0); }, 0, 0},
        {"count without stitch bytes", [](Bytes& b) { put32(b, 34, 0); }, 0, 0},
        {"negative count with bytes", [](Bytes& b) { put32(b, 30, uint32_t(-1)); }, 0, 0},
    };
    for (const Case& c : cases) {
        // The sections need 86 + 100 + 100 = 286 bytes, so a total of 300 leaves 14 spare and is
        // valid, while 285 is one too few. In the wrapping case the stitch bytes are 2^32 - 99,
        // and a 32-bit sum would come to 87 and seem to fit.
        Bytes b = makeBlock(300, 1, 100, 1, 100);
        c.change(b);
        size_t length = c.buffer ? c.buffer : b.size();
        EXPECT_EQ(eblkValidate(b.data(), length), c.valid) << c.what;
    }
    EXPECT_EQ(eblkValidate(nullptr, 300), 0);
}

TEST(EblkHeader, SizeAndHeaderRoundTrip)
{
    Bytes b = makeBlock(200, 2, 80, 0, 0);
    EblkHeader h;
    ASSERT_EQ(eblkReadHeader(b.data(), b.size(), &h), 1);
    // Filled with 0xEE so that a header byte the writer leaves untouched shows up as a difference.
    Bytes again(86, 0xEE);
    eblkWriteHeader(again.data(), &h);
    EXPECT_EQ(again, Bytes(b.begin(), b.begin() + 86));
    EXPECT_EQ(eblkGetSize(b.data(), b.size()), 200u);
    // One byte less than a header gives 0, the same answer as for a wrong magic, so 0 means that
    // no size could be read.
    EXPECT_EQ(eblkGetSize(b.data(), 85), 0u);
    put16(b, 0, 1);
    EXPECT_EQ(eblkGetSize(b.data(), b.size()), 0u);
    EXPECT_EQ(eblkGetFormatVersion(), 272);
}

TEST(EblkHeader, CrcOverTheWholeBlockWithItsFieldZero)
{
    const char nine[] = "123456789";
    // The standard check value of CRC-32, which fixes the polynomial, the bit order and the final
    // inversion. An empty buffer gives 0.
    EXPECT_EQ(crcOfBuffer(nine, 9), 0xCBF43926u);
    EXPECT_EQ(crcOfBuffer(nine, 0), 0u);

    // The sections end at 86 + 40 + 30 = 156, so the last four bytes belong to neither. Byte 159
    // is among those changed below, which shows that the CRC runs to the stated total.
    Bytes b = makeBlock(160, 1, 40, 1, 30);
    for (size_t i = 86; i < b.size(); i++)
        b[i] = uint8_t(i * 7);
    // A stored 0 means that the block carries no CRC, and such a block passes.
    EXPECT_EQ(eblkCheckCrc(b.data(), b.size()), 1) << "no CRC stored";
    // The sum is taken while the field still holds 0 and is stored only then. The check has to
    // count the field as 0 too, or it would never match.
    put32(b, 10, crcOfBuffer(b.data(), b.size()));
    Bytes stored = b;
    EXPECT_EQ(eblkCheckCrc(b.data(), b.size()), 1);
    EXPECT_EQ(b, stored) << "the check leaves the block as it was";
    // Byte 10 is part of the stored CRC itself; the others lie in the magic, the header and the
    // data after it.
    for (size_t i : {size_t(0), size_t(10), size_t(50), size_t(159)}) {
        Bytes changed = b;
        changed[i] ^= 0x10;
        EXPECT_EQ(eblkCheckCrc(changed.data(), changed.size()), 0) << "byte " << i;
    }
    // The total is compared with the buffer before it can serve as a length, here for one byte too
    // many and then for a total near the top of 32 bits.
    EXPECT_EQ(eblkCheckCrc(b.data(), 159), 0) << "total beyond the buffer";
    put32(b, 6, 0xFFFFFFF0u);
    EXPECT_EQ(eblkCheckCrc(b.data(), b.size()), 0);
}

TEST(EblkState, ReadContextAndBuildError)
{
    int32_t reserved = -5;
    // The context is shared by the whole process, so the test resets it first rather than rely on
    // what ran before, and resets it again at the end. The -5 shows that the reserved word is
    // really written.
    eblkResetReadContext();
    EXPECT_EQ(eblkGetReadVersion(&reserved), 272);
    EXPECT_EQ(reserved, 0);
    eblkSetReadContext(260, 1);
    EXPECT_EQ(eblkGetReadVersion(nullptr), 260);
    EXPECT_EQ(eblkGetReadVersion(&reserved), 260);
    EXPECT_EQ(reserved, 1);
    eblkResetReadContext();
    EXPECT_EQ(eblkGetReadVersion(nullptr), 272);

    // Only the low four bits are kept: 0xFF becomes 15, and the 0x100 added to the memory error is
    // dropped, leaving 4.
    eblkSetBuildError(0xFF);
    EXPECT_EQ(eblkGetBuildError(), 15u);
    eblkSetBuildError(kEblkErrMemory | 0x100);
    EXPECT_EQ(eblkGetBuildError(), 4u);
    eblkSetBuildError(0);
    EXPECT_EQ(eblkGetBuildError(), 0u);
}

TEST(EblkBytes, FloatsAndIntegersFromFloats)
{
    Bytes b(4);
    // NaN and both infinities read as 0, so a damaged coordinate cannot spread through later
    // arithmetic.
    struct {
        float stored;
        float read;
    } floats[] = {{1.5f, 1.5f},
                  {-3.25f, -3.25f},
                  {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                  {std::numeric_limits<float>::infinity(), 0.0f},
                  {-std::numeric_limits<float>::infinity(), 0.0f}};
    for (const auto& c : floats) {
        putF(b, 0, c.stored);
        EXPECT_EQ(eblkGetFloat(b.data()), c.read) << c.stored;
    }
    // The value is given as a double and stored as a float, so it comes back as 0.1f and not as
    // the double 0.1.
    eblkPutFloat(b.data(), 0.1);
    EXPECT_EQ(eblkGetFloat(b.data()), 0.1f);

    // Fractions are cut towards zero, so -2.75 gives -2. Values out of range go to the nearest
    // limit and NaN to 0, because a plain cast of such values is undefined in C++.
    struct {
        float value;
        int32_t expected;
    } ints[] = {{0.5f, 0},
                {-2.75f, -2},
                {3e9f, std::numeric_limits<int32_t>::max()},
                {-3e9f, std::numeric_limits<int32_t>::min()},
                {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
                {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : ints)
        EXPECT_EQ(eblkFloatToInt(c.value), c.expected) << c.value;
}

namespace
{

// Records of kind 70 with the size at offset 4, back to back; a size of 0 keeps its slot of 124.
Bytes elementRecords(std::vector<uint32_t> sizes, std::vector<int> kinds = {})
{
    Bytes b;
    for (size_t i = 0; i < sizes.size(); i++) {
        size_t at = b.size();
        // Sizes from 124 to 9999 get that many bytes. Others, such as 123 or 0x80000000, get a
        // 124-byte slot but are still written as given, so a record can claim a size it does not
        // have.
        b.resize(at + (sizes[i] >= 124 && sizes[i] < 10000 ? sizes[i] : 124), 0);
        // Kinds left out at the end default to 70, the kind that walkAll asks for.
        put16(b, at, i < kinds.size() ? kinds[i] : 70);
        put32(b, at + 4, sizes[i]);
    }
    return b;
}

std::vector<uint32_t> walkAll(const Bytes& b, int64_t count)
{
    EblkWalk walk;
    // The walk covers the whole buffer from offset 0, takes kind 70 only, finds each size at
    // offset 4 and accepts none below 124.
    eblkWalkBegin(&walk, b.data(), 0, b.size(), count, 70, 4, 124);
    std::vector<uint32_t> sizes;
    uint64_t offset;
    uint32_t size;
    while (eblkWalkNext(&walk, &offset, &size)) {
        // The offset has 64 bits, so this sum cannot wrap even for a size near 2^32.
        EXPECT_LE(offset + size, b.size());
        sizes.push_back(size);
    }
    return sizes;
}

} // namespace

TEST(EblkWalk, StopsAtRecordsThatWouldNotAdvanceOrDoNotFit)
{
    // The count is only an upper limit: a huge one stops at the end of the bytes and a negative
    // one takes nothing. A bad record ends the walk and is not stepped over, so the good record
    // after a size of 0 or a kind of 71 is not reached.
    struct Case {
        const char* what;
        Bytes bytes;
        int64_t count;
        std::vector<uint32_t> taken;
    } cases[] = {
        {"three records", elementRecords({124, 130, 200}), 3, {124, 130, 200}},
        {"count below the records", elementRecords({124, 130, 200}), 2, {124, 130}},
        {"huge count", elementRecords({124, 130}), 0x7FFFFFFF, {124, 130}},
        {"negative count", elementRecords({124}), -4, {}},
        {"size zero", elementRecords({124, 0, 124}), 3, {124}},
        {"size below the header", elementRecords({124, 123}), 2, {124}},
        {"size beyond the bytes", elementRecords({124, 0x80000000u}), 2, {124}},
        {"another kind in the middle", elementRecords({124, 124, 124}, {70, 71, 70}), 3, {124}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walkAll(c.bytes, c.count), c.taken) << c.what;

    // Cut at every length, the walk gives only whole records.
    Bytes b = elementRecords({124, 130, 200});
    for (size_t cut = 0; cut <= b.size(); cut++) {
        Bytes part(b.begin(), b.begin() + cut);
        // The records end at 124, 124 + 130 = 254 and 254 + 200 = 454, so a cut at 253 gives one
        // record and a cut at 254 gives two.
        size_t whole = cut >= 454 ? 3 : cut >= 254 ? 2 : cut >= 124 ? 1 : 0;
        EXPECT_EQ(walkAll(part, 3).size(), whole) << "cut at " << cut;
    }
}

TEST(EblkWalk, CompleteOnlyWhenEveryRecordWasTaken)
{
    Bytes b = elementRecords({124, 124});
    EblkWalk walk;
    uint64_t offset;
    uint32_t size;
    eblkWalkBegin(&walk, b.data(), 0, b.size(), 2, 70, 4, 124);
    while (eblkWalkNext(&walk, &offset, &size)) {
    }
    EXPECT_TRUE(eblkWalkComplete(&walk));
    // The bytes end after two records while three are announced, so the walk stops early and is
    // not complete.
    eblkWalkBegin(&walk, b.data(), 0, b.size(), 3, 70, 4, 124);
    while (eblkWalkNext(&walk, &offset, &size)) {
    }
    EXPECT_FALSE(eblkWalkComplete(&walk));
    // The two records take 248 bytes, so a start at 300 lies past the end and the first step
    // already gives nothing.
    eblkWalkBegin(&walk, b.data(), 300, b.size(), 1, 70, 4, 124);
    EXPECT_EQ(eblkWalkNext(&walk, &offset, &size), 0) << "a start beyond the end";
}

TEST(EblkLinks, SkipNegativeAndRepeatedIndicesAcrossSlotsAndExtra)
{
    // The slots hold 32 two-byte indices, and 0xFF in both bytes reads as -1, an unused slot.
    Bytes slots(64, 0xFF);
    Bytes extra(2 * 8, 0);
    put16(slots, 0, 5);
    put16(slots, 2, -1);
    put16(slots, 4, 2);
    put16(slots, 6, 5);
    for (int i = 4; i < 32; i++)
        put16(slots, 2 * i, 100 + i);
    put16(extra, 0, 2);
    put16(extra, 2, 300);
    put16(extra, 4, -7);
    put16(extra, 6, 131);
    int16_t out[40];
    // Of 36 links the first 32 come from the slots and 4 from the extra bytes. Negatives and
    // repeats drop out, the order of first appearance stays, and 31 remain: 5, 2, 104 to 131 and
    // 300.
    int n = eblkCollectLinks(slots.data(), 36, extra.data(), out);
    std::vector<int16_t> got(out, out + n);
    std::vector<int16_t> want = {5, 2};
    for (int i = 4; i < 32; i++)
        want.push_back(int16_t(100 + i));
    want.push_back(300);
    EXPECT_EQ(got, want);
    EXPECT_EQ(eblkCollectLinks(slots.data(), 0, nullptr, out), 0);
    // Links beyond the 32 slots take two bytes each: 40 links need 8 x 2 = 16. Counts up to 32,
    // negative ones included, need none.
    EXPECT_EQ(eblkExtraLinkBytes(40), 16u);
    EXPECT_EQ(eblkExtraLinkBytes(32), 0u);
    EXPECT_EQ(eblkExtraLinkBytes(-3), 0u);
}

namespace
{

} // namespace

TEST(EblkPathBody, WriterMatchesTheTableAndTheReaderTakesItBack)
{
    const double xy[] = {1.0, 2.5, -3.0, 4.0, 0.1, 1e6};
    uint32_t size = 0;
    uint8_t* body = eblkMakePathBytes(3, 1, xy, 3, &size);
    ASSERT_NE(body, nullptr);
    Bytes fixture = pathFixture(3, 1, {1.0f, 2.5f, -3.0f, 4.0f, 0.1f, 1e6f});
    EXPECT_EQ(Bytes(body, body + size), fixture);
    // The body writers hand out memory for std::free, unlike whole blocks, which go back through
    // eblkFree.
    std::free(body);

    EblkPathBody path;
    ASSERT_EQ(eblkCheckPathBody(fixture.data(), fixture.size(), &path), 1);
    EXPECT_EQ(path.shape, 3);
    EXPECT_EQ(path.closed, 1);
    EXPECT_EQ(path.count, 3);
    // The 16-byte header and three points of two floats each: 16 + 3 x 8 = 40.
    EXPECT_EQ(path.size, 40u);
    double x, y;
    eblkPathPoint(&path, 2, &x, &y);
    // The point went through a float, so x equals 0.1f widened to double and not 0.1, while 1e6
    // fits a float exactly.
    EXPECT_EQ(x, double(0.1f));
    EXPECT_EQ(y, 1e6);

    // A NaN coordinate does not make the body invalid; it is read as 0 and the other coordinate is
    // kept.
    Bytes odd = pathFixture(1, 0, {std::numeric_limits<float>::quiet_NaN(), 2.0f});
    ASSERT_EQ(eblkCheckPathBody(odd.data(), odd.size(), &path), 1);
    eblkPathPoint(&path, 0, &x, &y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 2.0);

    EXPECT_EQ(eblkMakePathBytes(1, 0, xy, 0, &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(EblkPathBody, RefusesBadHeaders)
{
    struct Case {
        const char* what;
        void (*change)(Bytes&);
    } cases[] = {
        {"wrong type", [](Bytes& b) { put16(b, 0, 25); }},
        {"count 0", [](Bytes& b) { put32(b, 8, 0); }},
        {"negative count", [](Bytes& b) { put32(b, 8, uint32_t(-2)); }},
        // 16 + 8 x 0x20000001 wraps to 24 in 32 bits.
        {"count that wraps the size", [](Bytes& b) { put32(b, 8, 0x20000001u); }},
        {"size not matching the count", [](Bytes& b) { put32(b, 2, 32); }},
        {"shape 0", [](Bytes& b) { b[6] = 0; }},
        {"shape 6", [](Bytes& b) { b[6] = 6; }},
    };
    EblkPathBody path;
    for (const Case& c : cases) {
        // The base is one point in 24 bytes. Changing one field at a time makes sure that a
        // refusal comes from that field.
        Bytes b = pathFixture(1, 0, {1, 2});
        c.change(b);
        EXPECT_EQ(eblkCheckPathBody(b.data(), b.size(), &path), 0) << c.what;
    }
    Bytes b = pathFixture(2, 0, {1, 2, 3, 4});
    // Only the length passed in shrinks, and a body one byte short is already refused.
    for (size_t cut = 0; cut < b.size(); cut++)
        EXPECT_EQ(eblkCheckPathBody(b.data(), cut, &path), 0) << "cut at " << cut;
    EXPECT_EQ(eblkCheckPathBody(b.data(), b.size(), &path), 1);
}

TEST(EblkCompoundBody, WriterMatchesTheTableAndMembersMustLieInside)
{
    Bytes first = pathFixture(1, 0, {0, 0, 1, 1});
    Bytes second = pathFixture(2, 1, {2, 2, 3, 3, 4, 2});
    Bytes fixture(15, 0);
    put16(fixture, 0, 25);
    // The header takes 15 bytes, and the members follow with 32 and 40 bytes: 15 + 32 + 40 = 87.
    // The members offset at 11 is therefore 15, and the first member's size field sits at 15 + 2 =
    // 17, which the cases below change.
    put32(fixture, 2, uint32_t(15 + first.size() + second.size()));
    fixture[6] = 1;
    put32(fixture, 7, 2);
    put32(fixture, 11, 15);
    fixture.insert(fixture.end(), first.begin(), first.end());
    fixture.insert(fixture.end(), second.begin(), second.end());

    const uint8_t* members[] = {first.data(), second.data()};
    const uint32_t sizes[] = {uint32_t(first.size()), uint32_t(second.size())};
    uint32_t size = 0;
    uint8_t* body = eblkMakeCompoundBytes(1, members, sizes, 2, &size);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(Bytes(body, body + size), fixture);
    std::free(body);
    EXPECT_EQ(eblkMakeCompoundBytes(0, members, sizes, 0, &size), nullptr);

    EblkCompoundBody compound;
    ASSERT_EQ(eblkCheckCompoundBody(fixture.data(), fixture.size(), &compound), 1);
    EXPECT_EQ(compound.closed, 1);
    EXPECT_EQ(compound.count, 2);

    struct Case {
        const char* what;
        void (*change)(Bytes&);
    } cases[] = {
        {"wrong type", [](Bytes& b) { put16(b, 0, 24); }},
        {"count 0", [](Bytes& b) { put32(b, 7, 0); }},
        {"more members than bytes", [](Bytes& b) { put32(b, 7, 0x7FFFFFFF); }},
        {"no members offset", [](Bytes& b) { put32(b, 11, 0); }},
        {"size beyond the bytes", [](Bytes& b) { put32(b, 2, uint32_t(b.size() + 1)); }},
        {"size cutting the last member", [](Bytes& b) { put32(b, 2, uint32_t(b.size() - 1)); }},
        {"member of another type", [](Bytes& b) { put16(b, 15, 25); }},
        {"member size of zero", [](Bytes& b) { put32(b, 17, 0); }},
    };
    for (const Case& c : cases) {
        Bytes b = fixture;
        c.change(b);
        // A stated size one byte short leaves the header readable but cuts the second member, and
        // a member of size 0 would keep a walk from moving on. Either one makes the whole compound
        // invalid.
        EXPECT_EQ(eblkCheckCompoundBody(b.data(), b.size(), &compound), 0) << c.what;
    }
    for (size_t cut = 0; cut < fixture.size(); cut++)
        EXPECT_EQ(eblkCheckCompoundBody(fixture.data(), cut, &compound), 0) << "cut at " << cut;
}
