/*
 * Checks the reader that turns a Windows metafile into a list of polylines, using files built in
 * memory. WmfBytes appends records and seals the file, and Parsed runs the parser on it and frees
 * the list when the test ends. The tests cover which records become entries, how points are moved
 * and flipped, how damaged input ends the walk, and how units become millimetres. A file that
 * gives no entry counts as a failure, with result -1.
 */
#include "output/core/wmfpoly.h"

#include "imaging/metafile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{

// A Windows metafile put together record by record.
struct WmfBytes {
    std::vector<uint8_t> bytes;

    // Metafiles store the low byte first, whatever the machine's own order.
    void u16(unsigned v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    WmfBytes()
    {
        // The header is 9 words or 18 bytes: type, header size, version, file size, object count,
        // largest record and an unused word. The file size therefore starts at byte 6, where
        // done() writes it.
        u16(1);
        u16(9);
        u16(0x300);
        u32(0); // size in words, set by done()
        u16(0);
        u32(0);
        u16(0);
    }
    void record(unsigned function, std::initializer_list<int> words)
    {
        // A record's size counts words and includes its own two size words and the function word,
        // so a record without parameters has size 3.
        u32(static_cast<uint32_t>(3 + words.size()));
        u16(function);
        for (int w : words)
            u16(static_cast<unsigned>(w) & 0xFFFF);
    }
    void poly(unsigned function, std::initializer_list<int> xy)
    {
        // The point count comes before the coordinates: three points give 1 + 6 parameter words
        // and a record size of 10.
        std::vector<int> words{static_cast<int>(xy.size() / 2)};
        words.insert(words.end(), xy.begin(), xy.end());
        u32(static_cast<uint32_t>(3 + words.size()));
        u16(function);
        for (int w : words)
            u16(static_cast<unsigned>(w) & 0xFFFF);
    }
    std::vector<uint8_t> done(uint16_t unitsPerInch = 0)
    {
        // The end record is added to the builder itself, not to the copy, so done() is meant to be
        // the last call.
        record(0, {}); // end of file
        std::vector<uint8_t> out = bytes;
        // Counted before the placeable header goes in front, because the size field covers only
        // the metafile proper.
        const uint32_t words = static_cast<uint32_t>(out.size() / 2);
        memcpy(&out[6], &words, 4);
        if (unitsPerInch) {
            WmfPlaceableHeader h = wmfPlaceableMake(0, 0, 100, 100, unitsPerInch);
            out.insert(out.begin(), reinterpret_cast<uint8_t*>(&h),
                       reinterpret_cast<uint8_t*>(&h) + sizeof h);
        }
        return out;
    }
};

struct Parsed {
    WmfPolyline* list = nullptr;
    int count = 0;
    int result = -1;
    // The bytes are often a temporary that is gone once the constructor returns, so the tests rely
    // on the list not pointing into them.
    explicit Parsed(const std::vector<uint8_t>& b) { result = wmfParse(b.data(), b.size(), &list, &count); }
    // Also runs after a failed parse, then with a null list and a count of 0.
    ~Parsed() { wmfFreePolylines(list, count); }
};

} // namespace

TEST(WmfParse, PolylinesBecomeEntriesWithTheLowerLeftAtTheOrigin)
{
    WmfBytes w;
    w.poly(0x0325, {10, 20, 110, 20, 110, 70});  // open
    w.poly(0x0324, {10, 20, 60, 120, 110, 20});  // polygon: closed
    // The nearly repeated end point closes the shape and is dropped, leaving 3 of 4 points.
    w.poly(0x0325, {0, 0, 40, 0, 40, 40, 1, 0}); // last point 1 unit from the first
    w.poly(0x0325, {0, 0, 40, 0, 0, 0});         // three points stay open
    Parsed p(w.done());
    ASSERT_EQ(p.result, 0);
    ASSERT_EQ(p.count, 4);
    EXPECT_EQ(p.list[0].closed, 0);
    EXPECT_EQ(p.list[1].closed, 1);
    EXPECT_EQ(p.list[2].closed, 1);
    EXPECT_EQ(p.list[2].count, 3);
    EXPECT_EQ(p.list[3].closed, 0);
    EXPECT_EQ(p.list[3].count, 3);
    // Box x 0..110, y 0..120 (y down): (10, 20) becomes (10, 120 - 20).
    EXPECT_FLOAT_EQ(p.list[0].points[0].x, 10);
    EXPECT_FLOAT_EQ(p.list[0].points[0].y, 100);
    EXPECT_FLOAT_EQ(p.list[1].points[1].y, 0);
}

TEST(WmfParse, NegativeWindowOriginMeansYAlreadyPointsUp)
{
    WmfBytes w;
    // This record stores y before x, so -50 is the y origin. The points are then only shifted down
    // by their lowest y, 10 and 30 becoming 0 and 20; a flip would give 20 and 0.
    w.record(0x020B, {-50, 0});
    w.poly(0x0325, {0, 10, 0, 30});
    Parsed p(w.done());
    ASSERT_EQ(p.result, 0);
    EXPECT_FLOAT_EQ(p.list[0].points[0].y, 0);
    EXPECT_FLOAT_EQ(p.list[0].points[1].y, 20);
}

TEST(WmfParse, PolyPolygonCounts)
{
    struct Case {
        int polygons;
        int entries;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {1001, 0}};
    for (const Case& c : cases) {
        WmfBytes w;
        // The record holds the number of polygons, then the point count of each, then all points
        // in a row. Two triangles take 1 + 2 + 12 words. For 1001 only the number itself is
        // written.
        std::vector<uint16_t> words{static_cast<uint16_t>(c.polygons)};
        const int n = c.polygons <= 1000 ? c.polygons : 0;
        for (int i = 0; i < n; i++)
            words.push_back(3);
        for (int i = 0; i < n; i++)
            for (int v : {0, 0, 10, 0, 10, 10})
                words.push_back(static_cast<uint16_t>(v + i));
        w.u32(static_cast<uint32_t>(3 + words.size()));
        w.u16(0x0538);
        for (uint16_t v : words)
            w.u16(v);
        w.poly(0x0325, {0, 0}); // a single point adds nothing either
        Parsed p(w.done());
        EXPECT_EQ(p.count, c.entries) << c.polygons;
        EXPECT_EQ(p.result, c.entries ? 0 : -1) << c.polygons;
        for (int i = 0; i < p.count; i++)
            EXPECT_EQ(p.list[i].closed, 1);
    }
}

TEST(WmfParse, OnlyShapesWithoutPointListsIsRefused)
{
    WmfBytes w;
    w.record(0x041B, {0, 0, 10, 10}); // rectangle
    w.record(0x0418, {0, 0, 10, 10}); // ellipse
    w.record(0x0214, {5, 5});         // move-to
    w.record(0x0213, {9, 9});         // line-to
    Parsed p(w.done());
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.list, nullptr);
    EXPECT_EQ(p.count, 0);
}

TEST(WmfParse, MalformedRecordsStopTheWalk)
{
    // A good polyline first, then each fault; the walk keeps the polyline and stops.
    struct Case {
        const char* what;
        uint32_t words;
        uint16_t count;
    } cases[] = {
        {"record of 2 words", 2, 2},
        {"record larger than the bytes left", 0x80000000u, 2},
        {"record size overflowing 32 bits when doubled", 0xFFFFFFFFu, 2},
        {"points beyond the record", 5, 30},
    };
    for (const Case& c : cases) {
        WmfBytes w;
        w.poly(0x0325, {0, 0, 10, 10});
        // The faulty record is written by hand because poly() would fill in a matching size.
        // 0x80000000 words doubled is 0 in 32 bits, so a size check done in 32 bits would let it
        // pass.
        w.u32(c.words);
        w.u16(0x0325);
        w.u16(c.count);
        for (int i = 0; i < 4; i++)
            w.u16(1);
        w.poly(0x0325, {0, 0, 20, 20});
        Parsed p(w.done());
        // What was read before the fault still counts as success; the polyline after it must not
        // be added.
        EXPECT_EQ(p.result, 0) << c.what;
        EXPECT_EQ(p.count, 1) << c.what;
    }
}

TEST(WmfParse, HeadersAreChecked)
{
    WmfBytes w;
    w.poly(0x0325, {0, 0, 10, 10});
    std::vector<uint8_t> good = w.done();
    std::vector<uint8_t> badHeader = good;
    badHeader[2] = 8;
    // Values no failed parse may leave behind, to show that both outputs are reset.
    WmfPolyline* list = reinterpret_cast<WmfPolyline*>(1);
    int count = 5;
    EXPECT_EQ(wmfParse(badHeader.data(), badHeader.size(), &list, &count), -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(wmfParse(nullptr, 100, &list, &count), -1);
    // One byte less than the header needs.
    EXPECT_EQ(wmfParse(good.data(), 17, &list, &count), -1);
    // The byte count is cut to the header's size: a header announcing 9 words leaves no records.
    std::vector<uint8_t> shortSize = good;
    // The real size is 9 + 8 + 3 = 20 words, so only this low byte has to change.
    shortSize[6] = 9;
    EXPECT_EQ(wmfParse(shortSize.data(), shortSize.size(), &list, &count), -1);
    // Every truncation either parses or fails, never reads past the end (sanitizers watch).
    for (size_t n = 0; n <= good.size(); n++) {
        // A fresh copy of n bytes puts the end of the data at the end of the buffer, where a
        // sanitizer notices a read beyond it.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        if (wmfParse(cut.data(), cut.size(), &list, &count) == 0)
            wmfFreePolylines(list, count);
    }
}

TEST(WmfParse, PlaceableHeaderIsSkippedAndGivesTheScale)
{
    WmfBytes w;
    w.poly(0x0325, {0, 0, 1440, 0, 1440, 720});
    std::vector<uint8_t> bytes = w.done(1440);
    Parsed p(bytes);
    ASSERT_EQ(p.result, 0);
    const double factor = wmfPlaceableFactor(bytes.data(), bytes.size());
    EXPECT_DOUBLE_EQ(factor, 25.4 / 1440);
    wmfScalePolylines(p.list, p.count, factor);
    EXPECT_FLOAT_EQ(p.list[0].points[1].x, 25.4f);
    // Bytes 14 and 15 of the placeable header hold the units per inch; zero falls back to 576.
    bytes[14] = bytes[15] = 0;
    EXPECT_DOUBLE_EQ(wmfPlaceableFactor(bytes.data(), bytes.size()), 25.4 / 576);
}

TEST(WmfParse, ConvertedFactorTakesTheSmallerRatio)
{
    // 320 / 1280 is 0.25 and 240 / 1024 about 0.234, so the height decides. With an extent of 0
    // the result is a fixed factor, 25.4 / 576 to nine decimals.
    EXPECT_DOUBLE_EQ(wmfConvertedFactor(320, 240, 1280, 1024), 240.0 / 1024);
    EXPECT_DOUBLE_EQ(wmfConvertedFactor(320, 240, 0, 1024), 0.044097222);
}
