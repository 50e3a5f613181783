// Stitch-object record bytes: points blocks, record headers, block walks, parameter slots, pattern
// rows, outline areas and part records against hand-made bytes, truncated, oversized and with
// counts that do not fit.
#include "engine/records/path.h"
#include "engine/records/pattern.h"
#include "files/eblkbytes.h"
#include "files/stirecbytes.h"
#include "files/tests/eblk_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{

// Takes over a block from a writer: it comes from malloc, so it is copied and freed here. size
// must already have been set by the writer.
Bytes owned(uint8_t* data, uint32_t size)
{
    Bytes b(data, data + size);
    std::free(data);
    return b;
}

// A points block of two points written field by field: colour 7, entry (1, 2), exit (3, 4), one
// guide pair (0.25, 0.75) and a character link.
Bytes pointsFixture()
{
    // 49 header bytes, two points of 9, one guide pair of two floats and a 16-byte link make 91
    // bytes. The parts follow one another, so the guides start at 49 + 18 = 67 and the link at 75.
    Bytes b(49 + 18 + 8 + 16, 0);
    put16(b, 0, 80);
    put32(b, 2, uint32_t(b.size()));
    b[6] = 7;
    putF(b, 7, 1);
    putF(b, 11, 2);
    putF(b, 15, 3);
    putF(b, 19, 4);
    put16(b, 23, 1);
    put32(b, 25, 49 + 18);
    put32(b, 29, 2);
    put32(b, 33, 2); // the leading run ends at point 1
    put32(b, 37, 49);
    put32(b, 41, 16);
    put32(b, 45, 49 + 18 + 8);
    // A point is one code byte and two floats, which puts the second one at 49 + 9 = 58.
    b[49] = 0x2B;
    putF(b, 50, 10);
    putF(b, 54, 20);
    b[58] = 0x01;
    putF(b, 59, 30);
    putF(b, 63, 40);
    putF(b, 67, 0.25f);
    putF(b, 71, 0.75f);
    // The link is two 32-bit words and four 16-bit ones; the -1 at its end must come back as
    // negative.
    put32(b, 75, 1010);
    put32(b, 79, 1011);
    put16(b, 83, 0x8000);
    put16(b, 85, 2);
    put16(b, 87, 0);
    put16(b, 89, -1);
    return b;
}

StiCharLink fixtureLink()
{
    StiCharLink link = {1010, 1011, 0x8000, 2, 0, -1};
    return link;
}

Bytes writeFixturePoints()
{
    // The same values as in pointsFixture, so the writer must give the same 91 bytes. Both points
    // carry the leading-run bit, which is not stored per point but as the count 2 at 33.
    const double xy[] = {10, 20, 30, 40};
    // High bits beside the code byte are dropped, apart from the leading run.
    const uint32_t words[] = {0x2B | 0x08000000u | kStiLeadRunBit, 0x01 | 0x80000000u | kStiLeadRunBit};
    const double guides[] = {0.25, 0.75};
    StiCharLink link = fixtureLink();
    StiPointsData data = {7, 1, 2, 3, 4, 2, xy, words, 1, guides, &link};
    uint32_t size;
    uint8_t* block = stiPointsBytes(&data, &size);
    return owned(block, size);
}

// A stitch-object record of a 103-byte parameter block, an optional sub-record of `subSize` bytes
// and the given blocks, with `links` source links.
Bytes recordFixture(uint32_t subSize, const std::vector<Bytes>& blocks, int links)
{
    // Layout: 129 header bytes, the parameter block, the optional sub-record, the points blocks,
    // then the links that do not fit the header. The order matters: the tests expect the blocks at
    // 129 + 103 + subSize.
    Bytes b(129, 0);
    put16(b, 0, 72);
    put32(b, 10, 1010);
    put32(b, 14, 1011);
    b[18] = 3;
    put32(b, 19, 103);
    put32(b, 23, 129);
    Bytes params(103, 0);
    put16(params, 0, 82);
    put32(params, 2, 103);
    b.insert(b.end(), params.begin(), params.end());
    if (subSize) {
        Bytes sub(subSize, 0);
        put16(sub, 0, 83);
        put32(sub, 2, subSize);
        put32(sub, 6, 45);
        b.insert(b.end(), sub.begin(), sub.end());
        put32(b, 27, subSize);
        put32(b, 31, 129);
    }
    uint32_t bytes = 0;
    for (const Bytes& block : blocks) {
        b.insert(b.end(), block.begin(), block.end());
        bytes += uint32_t(block.size());
    }
    put32(b, 35, bytes);
    put32(b, 39, uint32_t(blocks.size()));
    put16(b, 47, links);
    // The header has 32 link slots, and unused ones hold -1.
    for (int i = 0; i < 32; i++)
        put16(b, 49 + 2 * i, i < links ? i : -1);
    // Links from number 32 on go behind the blocks as 16-bit values, low byte first: 34 links add
    // 4 bytes. The high byte is fixed at 0, so `links` must not exceed 256.
    for (int i = 32; i < links; i++) {
        b.push_back(uint8_t(i));
        b.push_back(0);
    }
    // The total can be written only now that all parts are in.
    put32(b, 2, uint32_t(b.size()));
    return b;
}

} // namespace

TEST(StiPoints, WriterMatchesTheTable)
{
    EXPECT_EQ(writeFixturePoints(), pointsFixture());
}

TEST(StiPoints, LeadingRunLength)
{
    // The stored length is the index of the last marked point plus 1, whatever lies before it:
    // marking point 3 alone gives 4. A mark on point 0 alone would give 1 and is stored as 0.
    struct Case {
        const char* what;
        std::vector<int> marked;
        int stored;
    } cases[] = {
        {"first twelve points", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12},
        {"point 0 alone is not a run", {0}, 0},
        {"none", {}, 0},
        {"the last marked point ends it", {3}, 4},
    };
    for (const Case& c : cases) {
        std::vector<double> xy(40, 1.0);
        std::vector<uint32_t> words(20, 0);
        for (int i : c.marked)
            words[i] |= kStiLeadRunBit;
        // Guides and link stay null, so the block is just the header and 20 points.
        StiPointsData data = {};
        data.count = 20;
        data.xy = xy.data();
        data.attributes = words.data();
        uint32_t size;
        uint8_t* raw = stiPointsBytes(&data, &size);
        Bytes b = owned(raw, size);
        StiPointsView view;
        ASSERT_EQ(stiPointsCheck(b.data(), b.size(), &view), 1) << c.what;
        EXPECT_EQ(view.leadRun, c.stored) << c.what;
    }
}

TEST(StiPoints, ReadsTheFixture)
{
    Bytes b = pointsFixture();
    StiPointsView view;
    ASSERT_EQ(stiPointsCheck(b.data(), b.size(), &view), 1);
    EXPECT_EQ(view.colour, 7);
    EXPECT_EQ(view.count, 2);
    EXPECT_EQ(view.leadRun, 2);
    EXPECT_EQ(view.guideCount, 1);
    ASSERT_NE(view.charLink, nullptr);
    StiCharLink link;
    stiCharLinkRead(view.charLink, &link);
    EXPECT_EQ(link.family, 1010);
    EXPECT_EQ(link.character, 2);
    EXPECT_EQ(link.outline, -1);
    uint8_t attribute;
    double x, y;
    stiPointAt(view.points, 1, &attribute, &x, &y);
    EXPECT_EQ(attribute, 1);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}

TEST(StiPoints, DamagedBlocks)
{
    // Damage to the header or the point count makes the block invalid, while damage to guides or
    // link only drops those parts. A hundred guide pairs need 800 bytes and take the link with
    // them; a size of 90, one below 91, loses the link but keeps the guides. The count 0x20000001
    // times 9 does not fit in 32 bits.
    struct Case {
        const char* what;
        void (*change)(Bytes&);
        int valid;
        int guides;
        bool link;
    } cases[] = {
        {"as written", [](Bytes&) {}, 1, 1, true},
        {"no points", [](Bytes& b) { put32(b, 29, 0); }, 0, 0, false},
        {"negative count", [](Bytes& b) { put32(b, 29, uint32_t(-3)); }, 0, 0, false},
        {"count whose size wraps", [](Bytes& b) { put32(b, 29, 0x20000001u); }, 0, 0, false},
        {"size beyond the bytes", [](Bytes& b) { put32(b, 2, uint32_t(b.size() + 1)); }, 0, 0, false},
        {"size below the header", [](Bytes& b) { put32(b, 2, 48); }, 0, 0, false},
        {"wrong kind", [](Bytes& b) { put16(b, 0, 81); }, 0, 0, false},
        {"guides beyond the block", [](Bytes& b) { put16(b, 23, 100); }, 1, 0, false},
        {"link flag without room", [](Bytes& b) { put32(b, 2, 49 + 18 + 8 + 15); }, 1, 1, false},
        {"leading run beyond the points", [](Bytes& b) { put32(b, 33, 99); }, 1, 1, true},
    };
    for (const Case& c : cases) {
        Bytes b = pointsFixture();
        c.change(b);
        StiPointsView view;
        ASSERT_EQ(stiPointsCheck(b.data(), b.size(), &view), c.valid) << c.what;
        // The view has meaning only for an accepted block.
        if (!c.valid)
            continue;
        EXPECT_EQ(view.guideCount, c.guides) << c.what;
        EXPECT_EQ(view.charLink != nullptr, c.link) << c.what;
        // A stored run of 99 with 2 points must be brought down to the point count.
        EXPECT_LE(view.leadRun, view.count) << c.what;
    }
}

TEST(StiPoints, TruncationAtEveryOffset)
{
    // The stored size stays 91, so each shorter buffer must be refused, the empty one included.
    Bytes full = pointsFixture();
    for (size_t n = 0; n < full.size(); n++) {
        Bytes cut(full.begin(), full.begin() + long(n));
        StiPointsView view;
        EXPECT_EQ(stiPointsCheck(cut.data(), cut.size(), &view), 0) << n;
    }
}

TEST(StiRecord, HeaderAndParts)
{
    Bytes points = pointsFixture();
    // 40 links fill the 32 header slots and put 8 behind the blocks, so eblkCollectLinks has to
    // join both places; out[39] comes from the second.
    Bytes b = recordFixture(45, {points, points}, 40);
    StiRecView view;
    ASSERT_EQ(stiRecCheck(b.data(), b.size(), &view), 1);
    EXPECT_EQ(view.family, 1010);
    EXPECT_EQ(view.layer, 3);
    ASSERT_NE(view.sub, nullptr);
    EXPECT_EQ(view.subSize, 45u);
    EXPECT_EQ(view.pointsAt, 129u + 103 + 45);
    EXPECT_EQ(view.pointsBytes, 2 * points.size());
    EXPECT_EQ(view.linkCount, 40);
    int16_t out[40];
    EXPECT_EQ(eblkCollectLinks(view.links, view.linkCount, view.extra, out), 40);
    EXPECT_EQ(out[39], 39);

    StiBlockWalk walk;
    // The walk takes its start from the view and steps by each block's own size, until the count
    // or the bytes run out.
    stiBlockWalkBegin(&walk, b.data(), &view);
    int kind, blocks = 0;
    uint64_t offset;
    uint32_t size;
    while (stiBlockWalkNext(&walk, &kind, &offset, &size)) {
        EXPECT_EQ(kind, 80);
        blocks++;
    }
    EXPECT_EQ(blocks, 2);
}

TEST(StiRecord, DamagedHeaders)
{
    // A bad record size, family, type or parameter block refuses the record; other damage costs
    // only the part concerned. A sub-record that is dropped still takes its 45 bytes, or the two
    // blocks behind it would not be found. 30000 links are cut to the 34 the record has room for,
    // and -4 gives none.
    struct Case {
        const char* what;
        void (*change)(Bytes&);
        int valid;
        bool sub;
        int blocks;
        int links;
    } cases[] = {
        {"as written", [](Bytes&) {}, 1, true, 2, 34},
        {"placeholder family", [](Bytes& b) { put32(b, 10, 0); }, 0, false, 0, 0},
        {"placeholder type", [](Bytes& b) { put32(b, 14, 0); }, 0, false, 0, 0},
        {"size beyond the bytes", [](Bytes& b) { put32(b, 2, uint32_t(b.size() + 1)); }, 0, false, 0, 0},
        {"size below the header", [](Bytes& b) { put32(b, 2, 128); }, 0, false, 0, 0},
        {"parameter block too short", [](Bytes& b) { put32(b, 19, 102); }, 0, false, 0, 0},
        {"parameter block beyond the record", [](Bytes& b) { put32(b, 19, 0xFFFFFFF0u); }, 0, false, 0, 0},
        {"sub-record size disagrees", [](Bytes& b) { put32(b, 129 + 103 + 2, 46); }, 1, false, 2, 34},
        {"sub-record of another kind", [](Bytes& b) { put16(b, 129 + 103, 84); }, 1, false, 2, 34},
        {"three blocks counted, two there", [](Bytes& b) { put32(b, 39, 3); }, 1, true, 2, 34},
        {"block bytes short of the second", [](Bytes& b) { put32(b, 35, eblkGet32(&b[35]) - 1); }, 1, true, 1,
         34},
        {"huge block count", [](Bytes& b) { put32(b, 39, 0x7FFFFFFF); }, 1, true, 2, 34},
        {"zero-size block", [](Bytes& b) { put32(b, 129 + 103 + 45 + 2, 0); }, 1, true, 0, 34},
        {"link count beyond the record", [](Bytes& b) { put16(b, 47, 30000); }, 1, true, 2, 34},
        {"negative link count", [](Bytes& b) { put16(b, 47, -4); }, 1, true, 2, 0},
    };
    for (const Case& c : cases) {
        Bytes b = recordFixture(45, {pointsFixture(), pointsFixture()}, 34);
        c.change(b);
        StiRecView view;
        ASSERT_EQ(stiRecCheck(b.data(), b.size(), &view), c.valid) << c.what;
        if (!c.valid)
            continue;
        EXPECT_EQ(view.sub != nullptr, c.sub) << c.what;
        EXPECT_EQ(view.linkCount, c.links) << c.what;
        StiBlockWalk walk;
        stiBlockWalkBegin(&walk, b.data(), &view);
        int kind, blocks = 0;
        uint64_t offset;
        uint32_t size;
        // A block of size 0 ends the walk; stepping over it would go nowhere and never end. With
        // the byte total at 181 instead of 182 only the first block fits.
        while (stiBlockWalkNext(&walk, &kind, &offset, &size)) {
            EXPECT_LE(offset + size, b.size()) << c.what;
            blocks++;
        }
        EXPECT_EQ(blocks, c.blocks) << c.what;
    }
}

TEST(StiRecord, TruncationAtEveryOffset)
{
    Bytes full = recordFixture(45, {pointsFixture()}, 3);
    for (size_t n = 0; n < full.size(); n++) {
        Bytes cut(full.begin(), full.begin() + long(n));
        StiRecView view;
        EXPECT_EQ(stiRecCheck(cut.data(), cut.size(), &view), 0) << n;
    }
}

TEST(StiParams, SlotWidths)
{
    // The offset decides the stored type: 24 is a signed 16-bit slot, so 70000 - 65536 = 4464, and
    // 54 an unsigned 8-bit one, so 300 - 256 = 44 and -1 becomes 255. NaN has to be caught before
    // it is converted to an integer, which C++ leaves undefined.
    struct Case {
        int at;
        double stored;
        double read;
    } cases[] = {
        {24, 70000, 4464},                                // low 16 bits, sign-extended
        {22, -5, -5},                                     // negative ints survive
        {54, 300, 44},                                    // low 8 bits
        {54, -1, 255},                                    // zero-extended
        {71, 3.9, 3},                                     // truncated
        {50, 7, 7},                                       // an int in a float slot
        {18, 0.1, double(0.1f)},                          // float precision
        {73, std::nan(""), 0},                            // not a number into an int slot
        {30, std::numeric_limits<double>::infinity(), 0}, // infinity reads as 0
    };
    for (const Case& c : cases) {
        uint8_t* params = stiParamsNew();
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(eblkGet16(params), 82);
        EXPECT_EQ(eblkGet32(params + 2), 103u);
        stiSlotPut(params, c.at, c.stored);
        EXPECT_EQ(stiSlotGet(params, c.at), c.read) << c.at << " " << c.stored;
        std::free(params);
    }
    // Mode 1 and mode 0 have a bit each, and -1 has none. With both bits set, as in 0x30000, the
    // mode is 1.
    EXPECT_EQ(stiBleedFlags(1), 0x20000u);
    EXPECT_EQ(stiBleedFlags(0), 0x10000u);
    EXPECT_EQ(stiBleedFlags(-1), 0u);
    EXPECT_EQ(stiBleedMode(0x30000), 1);
    EXPECT_EQ(stiBleedMode(0x10000), 0);
    EXPECT_EQ(stiBleedMode(0), -1);
}

namespace
{

// A pattern of three rows holding 4, 0 and 2 points.
PatternRecord* threeRows(float pitch)
{
    // patternNew fills the rows itself, so rows 0 and 2 are freed before they are replaced, or
    // their paths would leak. Row 1 is emptied in place and stays a valid path with 0 points.
    PatternRecord* p = patternNew("rows", 9, pitch, 20, 3);
    PathPoint four[4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {20, 0, 0, 0}};
    PathPoint two[2] = {{0, 2 * pitch, 0, 0}, {20, 2 * pitch, 0, 0}};
    pathFree(p->rows[0]);
    p->rows[0] = pathFromPoints(four, 4, 0, 0);
    pathDeletePoints(p->rows[1], 0, p->rows[1]->count);
    pathFree(p->rows[2]);
    p->rows[2] = pathFromPoints(two, 2, 0, 0);
    return p;
}

// A pattern sub-record around a payload, with `guides` items after it.
Bytes patternSub(const Bytes& payload, int guides = 0, const Bytes& tail = Bytes())
{
    // The length at 31 covers payload and tail together; the guide bodies are found behind the
    // rows, not by an offset of their own.
    Bytes b(45, 0);
    put16(b, 0, 83);
    put32(b, 6, 45);
    b.insert(b.end(), payload.begin(), payload.end());
    b.insert(b.end(), tail.begin(), tail.end());
    put32(b, 2, uint32_t(b.size()));
    put32(b, 31, uint32_t(payload.size() + tail.size()));
    put32(b, 35, 45);
    put16(b, 39, guides);
    return b;
}

// Frees p, so a pattern handed in must not be used afterwards.
Bytes payloadOf(PatternRecord* p)
{
    uint32_t size;
    uint8_t* payload = stiPatternPayload(p, &size);
    patternFree(p);
    return owned(payload, size);
}

} // namespace

TEST(StiPattern, RowsWrittenAndReadBack)
{
    Bytes payload = payloadOf(threeRows(2.5f));
    // 274 bytes of image, three 16-bit row counts and 4 + 2 points of two floats each make 328.
    ASSERT_EQ(payload.size(), 274u + 6 + 48);
    EXPECT_EQ(eblkGet32(&payload[0]), 9u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&payload[4]), "rows");
    EXPECT_EQ(eblkGet16(&payload[268]), 3);
    EXPECT_EQ(eblkGet32(&payload[270]), 0u);
    EXPECT_EQ(eblkGet16(&payload[274]), 4);
    EXPECT_EQ(eblkGet16(&payload[276]), 0);
    EXPECT_EQ(eblkGet16(&payload[278]), 2);

    Bytes path = pathFixture(1, 0, {0, 0, 5, 5});
    Bytes sub = patternSub(payload, 1, path);
    uint64_t at, end;
    int guides;
    PatternRecord* p = stiPatternReadRows(sub.data(), sub.size(), &at, &end, &guides);
    ASSERT_NE(p, nullptr);
    // The records are packed: their fields are read by value.
    uint32_t id = p->id;
    int rows = p->rowCount, first = p->rows[0]->count, second = p->rows[1]->count, third = p->rows[2]->count;
    // The id is not taken over from the payload, which holds 9.
    EXPECT_EQ(id, 0u);
    EXPECT_STREQ(p->name, "rows");
    ASSERT_EQ(rows, 3);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, 0);
    ASSERT_EQ(third, 2);
    float x = p->rows[2]->points[1].x, y = p->rows[2]->points[1].y;
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 5);
    // The guide bodies lie behind the needles and end with the payload.
    EXPECT_EQ(at, 45u + payload.size());
    EXPECT_EQ(end, sub.size());
    EXPECT_EQ(guides, 1);
    patternFree(p);
}

TEST(StiPattern, RefusedAndAcceptedPayloads)
{
    // The pitch is at 260 and the row count at 268 of the payload, each behind the 45-byte header.
    // A pitch of 0.05 is the lowest tried that passes. 30000 rows would need 60000 bytes of counts
    // alone, and 30000 needles in one row 240000.
    struct Case {
        const char* what;
        float pitch;
        void (*change)(Bytes& sub);
        bool reads;
    } cases[] = {
        {"as written", 2.5f, [](Bytes&) {}, true},
        {"pitch 0.05", 0.05f, [](Bytes&) {}, true},
        {"pitch 0.04", 0.04f, [](Bytes&) {}, false},
        {"a single row", 2.5f, [](Bytes& b) { put16(b, 45 + 268, 1); }, false},
        {"not a number as pitch", 2.5f, [](Bytes& b) { put32(b, 45 + 260, 0x7FC00000u); }, false},
        {"row counts beyond the payload", 2.5f, [](Bytes& b) { put16(b, 45 + 268, 30000); }, false},
        {"needles beyond the payload", 2.5f, [](Bytes& b) { put16(b, 45 + 274, 30000); }, false},
        {"payload beyond the record", 2.5f, [](Bytes& b) { put32(b, 31, eblkGet32(&b[31]) + 1); }, false},
        {"payload shorter than the image", 2.5f, [](Bytes& b) { put32(b, 31, 273); }, false},
        {"no needles at all", 2.5f,
         [](Bytes& b) {
             // Row 1 is already empty, so clearing the counts of rows 0 and 2 leaves no point at
             // all.
             put16(b, 45 + 274, 0);
             put16(b, 45 + 278, 0);
         },
         false},
        {"wrong kind", 2.5f, [](Bytes& b) { put16(b, 0, 82); }, false},
    };
    for (const Case& c : cases) {
        Bytes sub = patternSub(payloadOf(threeRows(c.pitch)));
        c.change(sub);
        uint64_t at, end;
        int guides;
        PatternRecord* p = stiPatternReadRows(sub.data(), sub.size(), &at, &end, &guides);
        EXPECT_EQ(p != nullptr, c.reads) << c.what;
        // p is null in the refused cases, so patternFree must accept that.
        patternFree(p);
    }
}

TEST(StiPattern, LongRowsAndNames)
{
    PatternRecord* p = threeRows(2.5f);
    // No terminator is left in the name, so the writer or reader must end it itself: 255
    // characters come back.
    std::memset(p->name, 'n', sizeof(p->name));
    std::vector<PathPoint> many(10001, PathPoint{1, 0, 0, 0});
    pathFree(p->rows[1]);
    p->rows[1] = pathFromPoints(many.data(), 10001, 0, 0);
    Bytes payload = payloadOf(p);
    EXPECT_EQ(eblkGet16(&payload[276]), 0); // a row beyond 10000 points is stored empty
    Bytes sub = patternSub(payload);
    uint64_t at, end;
    int guides;
    PatternRecord* back = stiPatternReadRows(sub.data(), sub.size(), &at, &end, &guides);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::strlen(back->name), 255u);
    int count = back->rows[1]->count;
    EXPECT_EQ(count, 0);
    patternFree(back);
    // The stored lengths stay as they were, so a cut at each seventh byte must be refused.
    for (size_t n = 0; n < sub.size(); n += 7) {
        PatternRecord* cut = stiPatternReadRows(sub.data(), n, &at, &end, &guides);
        EXPECT_EQ(cut, nullptr) << n;
    }
}

TEST(StiSub, OutlineArea)
{
    // 55 bytes of payload behind a 45-byte header give a total of 100. A start of 20 with a length
    // of 80 also ends at 100 but lies partly in the header, so comparing the end alone is not
    // enough.
    struct Case {
        const char* what;
        void (*change)(Bytes&);
        int valid;
    } cases[] = {
        {"as written", [](Bytes&) {}, 1},
        {"no items", [](Bytes& b) { put16(b, 39, 0); }, 0},
        {"payload short of the total", [](Bytes& b) { put32(b, 31, 10); }, 0},
        {"header size zero", [](Bytes& b) { put32(b, 6, 0); }, 0},
        {"total beyond the bytes", [](Bytes& b) { put32(b, 2, 200); }, 0},
        {"payload inside the header",
         [](Bytes& b) {
             put32(b, 35, 20);
             put32(b, 31, 80);
         },
         0},
    };
    for (const Case& c : cases) {
        uint8_t payload[55] = {};
        uint8_t* raw = stiSubNew(payload, sizeof(payload), 1, 45);
        Bytes b(raw, raw + 100);
        std::free(raw);
        c.change(b);
        uint64_t at, end;
        int items;
        EXPECT_EQ(stiOutlinesArea(b.data(), b.size(), &at, &end, &items), c.valid) << c.what;
    }
}

namespace
{

// A fill-bleeds part record of one point and one path body, written field by field.
Bytes bleedsPartFixture()
{
    Bytes body = pathFixture(1, 1, {0, 0, 1, 0, 1, 1});
    // 119 header bytes, one 9-byte point and the 103-byte parameter block put the bodies at 231.
    Bytes b(119 + 9 + 103, 0);
    put16(b, 0, 73);
    put32(b, 6, 119);
    put32(b, 10, 1086);
    b[14] = 5;
    put32(b, 15, uint32_t(body.size()));
    put32(b, 19, 119 + 9 + 103);
    put16(b, 23, 1);
    put32(b, 43, 103);
    put32(b, 47, 119 + 9);
    put32(b, 67, 1);
    put32(b, 75, 119);
    b[119] = 0x2B;
    putF(b, 120, 1.5f);
    putF(b, 124, 2.5f);
    // The parameter block starts at 119 + 9 = 128. 0x20000 at its offset 6 is what
    // stiBleedFlags(1) gives, and the 16-bit slots 67 and 69 take the lower and upper values.
    put16(b, 128, 82);
    put32(b, 130, 103);
    put32(b, 134, 0x20000);
    put16(b, 128 + 67, 20);
    put16(b, 128 + 69, 80);
    b.insert(b.end(), body.begin(), body.end());
    put32(b, 2, uint32_t(b.size()));
    return b;
}

} // namespace

TEST(StiPart, BleedsWriterMatchesTheTable)
{
    Bytes body = pathFixture(1, 1, {0, 0, 1, 0, 1, 1});
    const double xy[] = {1.5, 2.5};
    const uint32_t words[] = {0x2B};
    const uint8_t* bodies[] = {body.data()};
    const uint32_t sizes[] = {uint32_t(body.size())};
    StiPartData data = {};
    data.type = 1086;
    data.colour = 5;
    data.count = 1;
    data.xy = xy;
    data.attributes = words;
    data.lower = 20;
    data.upper = 80;
    data.bleedMode = 1;
    data.bodyCount = 1;
    data.bodies = bodies;
    data.bodySizes = sizes;
    uint32_t size;
    uint8_t* raw = stiPartBytes(&data, &size);
    Bytes b = owned(raw, size);
    EXPECT_EQ(b, bleedsPartFixture());
    StiPartView view;
    ASSERT_EQ(stiPartCheck(b.data(), b.size(), &view), 1);
    EXPECT_EQ(view.pointCount, 1);
    EXPECT_EQ(stiSlotGet(view.params, 67), 20);
    EXPECT_EQ(view.bodiesBytes, body.size());
}

TEST(StiPart, DamagedRecords)
{
    // Moving the parameter block to 50 bytes before the end leaves too little room for its 103
    // bytes. Type 1082 needs a pattern, which this record lacks; a part without points or without
    // bodies is refused outright.
    struct Case {
        const char* what;
        void (*change)(Bytes&);
        int valid;
    } cases[] = {
        {"as written", [](Bytes&) {}, 1},
        {"another part type", [](Bytes& b) { put32(b, 10, 1087); }, 0},
        {"sizes beyond the record", [](Bytes& b) { put32(b, 25, 0xFFFFFF00u); }, 0},
        {"points beyond the record", [](Bytes& b) { put32(b, 67, 0x20000001u); }, 0},
        {"no points", [](Bytes& b) { put32(b, 67, 0); }, 0},
        {"no bodies", [](Bytes& b) { put16(b, 23, 0); }, 0},
        {"bodies beyond the record", [](Bytes& b) { put32(b, 19, 0xFFFFFFF0u); }, 0},
        {"parameter block beyond the record", [](Bytes& b) { put32(b, 47, uint32_t(b.size() - 50)); }, 0},
        {"multi-pattern without pattern", [](Bytes& b) { put32(b, 10, 1082); }, 0},
        {"size beyond the bytes", [](Bytes& b) { put32(b, 2, uint32_t(b.size() + 1)); }, 0},
    };
    for (const Case& c : cases) {
        Bytes b = bleedsPartFixture();
        c.change(b);
        StiPartView view;
        EXPECT_EQ(stiPartCheck(b.data(), b.size(), &view), c.valid) << c.what;
    }
    Bytes full = bleedsPartFixture();
    for (size_t n = 0; n < full.size(); n++) {
        StiPartView view;
        // The pointer stays the same and only the length shrinks, so the check has to go by the
        // length given, not by the size word alone.
        EXPECT_EQ(stiPartCheck(full.data(), n, &view), 0) << n;
    }
}
