// Motif files: the writer's bytes against a hand-made file, round trips, and damaged headers and
// records.
#include "files/motiffile.h"

#include "elements/dudlist.h"
#include "elements/ply.h"
#include "files/crc.h"
#include "files/tests/oldfile_fixture.h"
#include "machine/mbytes.h"
#include "platform/pathfile.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace
{

using Bytes = std::vector<uint8_t>;

// Deletes the elements first and the list after them, since the polylines made by line() have no
// other owner once they are added.
struct ListFree {
    void operator()(CDudList* l) const
    {
        l->DeleteAll();
        delete l;
    }
};
using ListPtr = std::unique_ptr<CDudList, ListFree>;

// Takes x and y in turn, so {1, 2, 4, 6} is a polyline of two knots, (1, 2) and (4, 6). The caller
// hands the result to a list that deletes it.
CPly* line(std::initializer_list<double> pairs, unsigned colour)
{
    std::vector<double> v(pairs);
    CPly* p = new CPly(v.data(), static_cast<int>(v.size() / 2));
    p->SetColor(colour);
    return p;
}

// Copies the bits through memcpy, so that no float is read through an integer pointer, and stores
// them like any other 32-bit field.
void putFloat(uint8_t* p, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    mbytesPut32(p, bits);
}

// A motif file with byte sums: header, colour table and records of the given (colour, points).
Bytes byteSumFile(int colours, const std::vector<std::pair<uint32_t, std::vector<float>>>& records, float w,
                  float h)
{
    Bytes b(kMotifHeaderSize + 3 * colours, 0);
    mbytesPut16(&b[0], kMotifMagic);
    mbytesPut32(&b[2], 121);
    putFloat(&b[6], w);
    putFloat(&b[10], h);
    mbytesPut32(&b[14], colours);
    // The polyline count is raised to at least the colour count, because the reader refuses a
    // header with more colours than polylines.
    mbytesPut32(&b[18], std::max<size_t>(records.size(), colours));
    mbytesPut32(&b[26], b.size());
    // Files with byte sums hold 256 here. The file from motifBuildBytes in the next test holds 257
    // and a crcOfBuffer checksum instead.
    mbytesPut32(&b[78], 256);
    size_t total = 0;
    for (const auto& r : records) {
        const size_t k = r.second.size() / 2;
        // A point takes nine bytes: two floats and one more byte, left 0 here. A record of two
        // points is 58 + 18 = 76 bytes.
        Bytes rec(kMotifLineHead + 9 * k, 0);
        mbytesPut16(&rec[0], kMotifLineMagic);
        mbytesPut32(&rec[2], r.first);
        mbytesPut32(&rec[6], k);
        mbytesPut32(&rec[10], rec.size());
        for (size_t i = 0; i < k; ++i) {
            putFloat(&rec[kMotifLineHead + 9 * i], r.second[2 * i]);
            putFloat(&rec[kMotifLineHead + 9 * i + 4], r.second[2 * i + 1]);
        }
        // The sum runs over the whole record while its own field at 14 is still 0, so it must be
        // taken before it is stored.
        uint32_t sum = 0;
        for (uint8_t c : rec)
            sum += c;
        mbytesPut32(&rec[14], sum);
        b.insert(b.end(), rec.begin(), rec.end());
        total += rec.size();
    }
    mbytesPut32(&b[30], total);
    // The header sum covers the header and the colour table but no records. It comes last because
    // the total at 30 is part of it, and its own field must still be 0.
    uint32_t sum = 0;
    for (size_t i = 0; i < kMotifHeaderSize + 3u * colours; ++i)
        sum += b[i];
    mbytesPut32(&b[22], sum);
    return b;
}

class MotifFileTest : public OldFileFolderTest
{
};

// The size is 118 for the header, 3 for one colour and 76 for one record, 197 in all. Only the
// colour in use is written: entry 2, the bytes 7, 8, 9, becomes entry 0.
TEST_F(MotifFileTest, SmallestFileEqualsHandMadeBytes)
{
    ListPtr list(new CDudList);
    list->AddTail(line({1, 2, 4, 6}, 2));
    const uint8_t colours[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Bytes written;
    ASSERT_TRUE(motifBuildBytes(list.get(), colours, 3, &written));

    Bytes b(197, 0);
    mbytesPut16(&b[0], 2149);
    mbytesPut32(&b[2], 121);
    putFloat(&b[6], 3);
    putFloat(&b[10], 4);
    mbytesPut32(&b[14], 1);
    mbytesPut32(&b[18], 1);
    mbytesPut32(&b[26], 121);
    mbytesPut32(&b[30], 76);
    mbytesPut32(&b[78], 257);
    b[118] = 7, b[119] = 8, b[120] = 9;
    mbytesPut16(&b[121], 1637);
    mbytesPut32(&b[121 + 6], 2);
    mbytesPut32(&b[121 + 10], 76);
    // The knots are moved so that the smallest x and y are 0. The first becomes (0, 0), which the
    // zeroed bytes already hold, and (4, 6) becomes (3, 4).
    putFloat(&b[121 + 58 + 9], 3);
    putFloat(&b[121 + 58 + 13], 4);
    // The checksum is taken over the whole file with its own field still 0, so this line has to
    // stay last.
    mbytesPut32(&b[22], crcOfBuffer(b.data(), b.size()));
    EXPECT_EQ(b, written);
}

// Both lines together span x 10 to 30 and y 10 to 20, hence the size 20 by 10. The knots read back
// are shifted by (10, 10): x 30 becomes 20 and y 15 becomes 5.
TEST_F(MotifFileTest, WrittenMotifReadsBackMovedToTheOrigin)
{
    ListPtr list(new CDudList);
    list->AddTail(line({10, 10, 30, 20}, 5));
    list->AddTail(line({12, 11, 20, 15, 25, 12}, 12));
    uint8_t colours[32 * 3];
    for (int i = 0; i < 96; ++i)
        colours[i] = static_cast<uint8_t>(i);
    const std::string path = dir + "/m.mtf";
    ASSERT_EQ(0, motifWriteFile(path.c_str(), list.get(), colours, 32));
    float w = 0, h = 0;
    uint8_t table[6];
    CDudList* read = nullptr;
    ASSERT_EQ(0, motifReadFile(path.c_str(), &w, &h, table, 2, &read));
    ListPtr back(read);
    EXPECT_EQ(20.0f, w);
    EXPECT_EQ(10.0f, h);
    const uint8_t expected[6] = {15, 16, 17, 36, 37, 38}; // colours 5 and 12
    EXPECT_EQ(0, std::memcmp(expected, table, 6));
    ASSERT_EQ(2, back->GetCount());
    CPly* first = static_cast<CPly*>(back->GetHead());
    CPly* second = static_cast<CPly*>(back->GetTail());
    // Colours are renumbered in order of use: 5 becomes 0 and 12 becomes 1, matching the two
    // entries of the table read back.
    EXPECT_EQ(0u, first->GetColor());
    EXPECT_EQ(1u, second->GetColor());
    EXPECT_EQ(20.0, first->GetKnotArray()[1].x);
    EXPECT_EQ(5.0, second->GetKnotArray()[1].y);

    // With 8 colours given, the entry for colour 12 is red.
    ASSERT_EQ(0, motifWriteFile(path.c_str(), list.get(), colours, 8));
    ASSERT_EQ(0, motifReadFile(path.c_str(), nullptr, nullptr, table, 2, nullptr));
    const uint8_t red[3] = {255, 0, 0};
    EXPECT_EQ(0, std::memcmp(red, table + 3, 3));
}

TEST_F(MotifFileTest, WriterTakesTheFirstFiftyPolylines)
{
    ListPtr list(new CDudList);
    list->AddTail(line({0, 0}, 0)); // one knot: skipped
    for (int i = 0; i < 60; ++i)
        list->AddTail(line({0, 0, double(i), 1}, 0));
    Bytes written;
    ASSERT_TRUE(motifBuildBytes(list.get(), nullptr, 0, &written));
    EXPECT_EQ(50u, mbytesGet32(&written[18]));
    CDudList* read = nullptr;
    ASSERT_EQ(0, motifReadBytes(written.data(), written.size(), nullptr, nullptr, nullptr, 0, &read));
    ListPtr back(read);
    EXPECT_EQ(50, back->GetCount());

    // With only a one-knot line there is nothing to write: the call fails and must not leave an
    // empty file behind.
    ListPtr none(new CDudList);
    none->AddTail(line({1, 1}, 0));
    EXPECT_EQ(-1, motifWriteFile((dir + "/none.mtf").c_str(), none.get(), nullptr, 0));
    EXPECT_EQ(0, pathfileExists((dir + "/none.mtf").c_str()));
}

// A wrong record sum costs only that record, while values out of range are pulled to the nearest
// bound. Of four records three remain, with the clamped one at index 1.
TEST_F(MotifFileTest, ByteSumFilesSkipBadRecordsAndClampValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Bytes file = byteSumFile(
        4, {{1, {0, 0, 5, 5}}, {9, {-1, 3, 50, nan}}, {2, {1, 1, 2, 2}}, {0, {3, 3, 4, 4}}}, 10, 8);
    // The third record's sum is spoiled: it is skipped and the walk goes on.
    const size_t third = kMotifHeaderSize + 12 + 76 + 76;
    // Offset 60 lies in the point data behind the 58-byte record head, so the length stays intact
    // and the walk can find the fourth record.
    file[third + 60] ^= 1;
    CDudList* read = nullptr;
    float w = 0, h = 0;
    ASSERT_EQ(0, motifReadBytes(file.data(), file.size(), &w, &h, nullptr, 0, &read));
    ListPtr back(read);
    ASSERT_EQ(3, back->GetCount());
    CPly* clamped = static_cast<CPly*>(back->GetAtIndex(1));
    EXPECT_EQ(3u, clamped->GetColor()); // index 9 of 4 colours
    // In a motif 10 wide and 8 high, x -1 becomes 0 and x 50 becomes 10. The y that is not a
    // number becomes 0.
    EXPECT_EQ(0.0, clamped->GetKnotArray()[0].x);
    EXPECT_EQ(10.0, clamped->GetKnotArray()[1].x);
    EXPECT_EQ(0.0, clamped->GetKnotArray()[1].y);

    // Sizes that are not numbers or out of range are clamped.
    Bytes sizes = byteSumFile(1, {{0, {0, 0, 1, 1}}}, nan, 1e9f);
    ASSERT_EQ(0, motifReadBytes(sizes.data(), sizes.size(), &w, &h, nullptr, 0, nullptr));
    EXPECT_EQ(0.2f, w);
    EXPECT_EQ(9999.0f, h);
}

// Edits one header field at a time in a file with two colours. Its colour table ends at 118 + 6 =
// 124, so a first record at 120 would overlap it.
TEST_F(MotifFileTest, DamagedHeadersFail)
{
    const Bytes good = byteSumFile(2, {{0, {0, 0, 1, 1}}, {1, {0, 0, 2, 2}}}, 5, 5);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        int width; // 2 or 4 bytes
    } cases[] = {
        {"magic", 0, 2150, 2},
        {"more colours than polylines", 14, 3, 4},
        {"51 polylines", 18, 51, 4},
        {"records beyond the file", 30, 0xFFFFFF00u, 4},
        {"records too small for their count", 30, 67, 4},
        {"first record inside the colour table", 26, 120, 4},
        {"checksum", 22, 1, 4},
    };
    for (const Case& c : cases) {
        Bytes edited = good;
        if (c.width == 2)
            mbytesPut16(&edited[c.at], c.value);
        else
            mbytesPut32(&edited[c.at], c.value);
        float w = 1;
        // A non-null start value, never dereferenced, shows that a failing read sets the list to
        // null. The width starts at 1 for the same reason.
        CDudList* list = reinterpret_cast<CDudList*>(1);
        EXPECT_EQ(-1, motifReadBytes(edited.data(), edited.size(), &w, nullptr, nullptr, 0, &list)) << c.what;
        EXPECT_EQ(0.0f, w) << c.what;
        EXPECT_EQ(nullptr, list) << c.what;
    }
    // At 121 bytes the file ends inside the colour table, which needs 124.
    EXPECT_EQ(-1, motifReadBytes(good.data(), 121, nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(0, motifReadBytes(good.data(), good.size(), nullptr, nullptr, nullptr, 0, nullptr));
}

} // namespace
