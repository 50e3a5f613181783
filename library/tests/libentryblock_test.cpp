/*
 * Checks the conversion between blocks, which hold patterns or paths as linked records, and
 * entries, which hold the same data as one run of bytes with a 78-byte header. The first tests
 * turn a block into an entry, compare sizes and fields, and turn it back. The damage test then
 * changes counts and offsets one at a time and expects no block. The last part covers the
 * functions that accept certain block kinds only, and the short descriptions, whose words come
 * from a string source that the test installs and removes again.
 */
#include "library/libentryblock.h"

#include "engine/records/itemlist.h"
#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

struct BlockDeleter {
    void operator()(LibBlock* b) const { libBlockFree(b); }
};
using BlockPtr = std::unique_ptr<LibBlock, BlockDeleter>;
// An entry is one plain allocation, so std::free releases all of it.
struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using EntryPtr = std::unique_ptr<uint8_t, FreeDeleter>;

// A pattern of rows with the given lengths, values 1, 2, 3, ... row after row.
BlockPattern* makePattern(std::vector<int16_t> rows, float width, float pitch)
{
    // For rows {2, 3} this gives lengths 2 and 3, starts 0 and 2, and the values 1 to 5. The three
    // arrays are allocated with malloc and handed to the pattern; nothing here frees them
    // separately.
    BlockPattern* p = blockPatternNew();
    p->width = width;
    p->rowPitch = pitch;
    p->rowCount = static_cast<int16_t>(rows.size());
    int16_t* lengths = static_cast<int16_t*>(std::malloc(rows.size() * 2));
    int16_t* starts = static_cast<int16_t*>(std::malloc(rows.size() * 2));
    int total = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        lengths[r] = rows[r];
        starts[r] = static_cast<int16_t>(total);
        total += rows[r];
    }
    // The 4 spare bytes keep the request above zero when the rows have no points.
    float* values = static_cast<float*>(std::malloc(total * sizeof(float) + 4));
    for (int i = 0; i < total; ++i)
        values[i] = static_cast<float>(i + 1);
    p->rowPoints = lengths;
    p->rowStart = starts;
    p->needleX = values;
    return p;
}

Path* makePath(int32_t type, int16_t attribute, int n)
{
    Path* path = pathNewWithCount(n, type, attribute);
    // -70000 does not fit in 16 bits, so a field stored too narrow would come back changed.
    path->shapeParam = -70000;
    path->shapeParam2 = -3;
    PathPoint* points = path->points;
    for (int i = 0; i < n; ++i) {
        PathPoint p{};
        p.x = 1.5f * i;
        p.y = -2.0f * i;
        p.kind = static_cast<uint8_t>(i % 3);
        p.flags = 9; // not stored
        points[i] = p;
    }
    return path;
}

// Puts the items straight into the list without libBlockAdd. The callers give them up to the block
// and do not free them.
LibBlock* blockOf(int32_t kind, std::vector<void*> items)
{
    LibBlock* b = libBlockNew();
    b->kind = kind;
    b->items = listNew(nullptr);
    for (void* item : items)
        listAppend(b->items, item);
    return b;
}

// Copies the bytes because entry fields are not aligned: the payload starts at 78, so its field at
// 8 is at byte 86.
uint32_t at32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void put32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

} // namespace

TEST(LibEntry, PatternStoresTheFirstPatternAndReadsBack)
{
    // The second pattern is there to be left out: the entry has room for the first one only, and
    // one comes back.
    BlockPtr block(blockOf(LIB_BLOCK_PATTERNS, {makePattern({2, 3}, 12.5f, 4.0f), makePattern({1}, 1, 1)}));
    EntryPtr entry(libEntryFromBlock(block.get()));
    ASSERT_TRUE(entry);
    // 78 for the entry header, 64 for the payload header, 2 x 2 for the row lengths and 5 x 4 for
    // the values.
    EXPECT_EQ(libEntrySize(entry.get()), 166u);
    EXPECT_EQ(entry.get()[4], LIB_ENTRY_PATTERN);
    const uint8_t* payload = entry.get() + kLibEntryHeaderSize;
    EXPECT_EQ(at32(payload), 16u);
    // The field at 8 is the number of rows. Those at 12 and 16 are the offsets of the row lengths
    // and of the values, counted from the payload's start: 64, and 64 + 2 x 2 = 68.
    EXPECT_EQ(at32(payload + 8), 2u);
    EXPECT_EQ(at32(payload + 12), 64u);
    EXPECT_EQ(at32(payload + 16), 68u);

    BlockPtr back(libEntryToBlock(entry.get(), 166));
    ASSERT_TRUE(back);
    EXPECT_EQ(+back->kind, LIB_BLOCK_PATTERNS);
    ASSERT_EQ(libBlockCount(back.get()), 1);
    const BlockPattern* p = static_cast<BlockPattern*>(libBlockItem(back.get(), LIB_BLOCK_PATTERNS, 0));
    EXPECT_EQ(+p->width, 12.5f);
    EXPECT_EQ(+p->rowPitch, 4.0f);
    EXPECT_EQ(+p->rowCount, 2);
    // The entry stores the row lengths but not the starts, so these are added up again on reading:
    // 0, then 0 + 2.
    EXPECT_EQ(p->rowStart[0], 0);
    EXPECT_EQ(p->rowStart[1], 2);
    EXPECT_EQ(p->rowPoints[1], 3);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p->needleX[i], i + 1.0f);
}

TEST(LibEntry, PathListsReadBackWithTheirHeaders)
{
    struct Case {
        int32_t kind;
        int type;
        std::vector<int> counts;
        uint32_t size;
    };
    // The sizes add up as 78 + 64, then 18 for each path and 9 for each point. The lists {3, 1, 4}
    // have 3 x 18 = 54 and 8 x 9 = 72.
    const Case cases[] = {
        {LIB_BLOCK_COLOUR_PATHS, LIB_ENTRY_PATHS, {10}, 78 + 64 + 18 + 90},
        {LIB_BLOCK_COLOUR_PATHS, LIB_ENTRY_PATHS, {3, 1, 4}, 78 + 64 + 54 + 72},
        {LIB_BLOCK_PATH, LIB_ENTRY_PATH, {2}, 78 + 64 + 18 + 18},
    };
    for (const Case& c : cases) {
        std::vector<void*> paths;
        // Each path gets its own type and a negative attribute, so paths read in the wrong order
        // or without their sign would show.
        for (size_t i = 0; i < c.counts.size(); ++i)
            paths.push_back(makePath(1000 + static_cast<int>(i), static_cast<int16_t>(-1 - i), c.counts[i]));
        BlockPtr block(blockOf(c.kind, paths));
        EntryPtr entry(libEntryFromBlock(block.get()));
        ASSERT_TRUE(entry);
        EXPECT_EQ(libEntrySize(entry.get()), c.size);
        EXPECT_EQ(entry.get()[4], c.type);
        BlockPtr back(libEntryToBlock(entry.get(), c.size));
        ASSERT_TRUE(back);
        EXPECT_EQ(+back->kind, c.kind);
        ASSERT_EQ(libBlockCount(back.get()), static_cast<int>(c.counts.size()));
        for (size_t i = 0; i < c.counts.size(); ++i) {
            const Path* a = static_cast<Path*>(paths[i]);
            const Path* b = static_cast<Path*>(libBlockItem(back.get(), c.kind, static_cast<int>(i)));
            EXPECT_EQ(+b->type, +a->type);
            EXPECT_EQ(+b->attribute, +a->attribute);
            EXPECT_EQ(+b->shapeParam, +a->shapeParam);
            EXPECT_EQ(+b->shapeParam2, +a->shapeParam2);
            ASSERT_EQ(+b->count, +a->count);
            for (int k = 0; k < a->count; ++k) {
                const PathPoint pa = a->points[k], pb = b->points[k];
                EXPECT_EQ(pb.x, pa.x);
                EXPECT_EQ(pb.y, pa.y);
                EXPECT_EQ(pb.kind, pa.kind);
                EXPECT_EQ(pb.flags, 0);
            }
        }
    }
}

TEST(LibEntry, HeaderAndUnknownKinds)
{
    // The name field takes 8 characters, so the 9 is dropped. The size is the header's 78 plus the
    // 4 payload bytes.
    EntryPtr named(libEntryNew(4, 2, "LONGNAME9", "abcd"));
    EXPECT_EQ(libEntrySize(named.get()), 82u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(named.get() + kLibEntryAtName), 8), "LONGNAME");
    EXPECT_EQ(std::memcmp(named.get() + 78, "abcd", 4), 0);
    EntryPtr empty(libEntryNewEmpty());
    EXPECT_EQ(libEntrySize(empty.get()), 78u);
    EXPECT_EQ(libEntrySize(nullptr), 0u);
    EXPECT_FALSE(libEntryToBlock(empty.get(), 78)) << "type 0";

    // Byte 4 of the header is the type. The entry is otherwise unchanged, so the type alone makes
    // the reader refuse it.
    named.get()[4] = 4;
    EXPECT_FALSE(libEntryToBlock(named.get(), 82)) << "type 4";
    EXPECT_FALSE(libEntryToBlock(nullptr, 100));

    LibBlock plain;
    libBlockInit(&plain);
    EXPECT_FALSE(libEntryFromBlock(&plain)) << "kind 3000";
    EXPECT_FALSE(libEntryFromBlock(nullptr));
}

// Each damage to a good entry's counts, lengths or offsets must give no block rather than a read
// outside the entry.
TEST(LibEntry, CountsAndOffsetsOutsideTheEntryGiveNoBlock)
{
    BlockPtr patterns(blockOf(LIB_BLOCK_PATTERNS, {makePattern({2, 3}, 10, 2)}));
    BlockPtr motif(blockOf(LIB_BLOCK_COLOUR_PATHS, {makePath(1001, 1, 3), makePath(1002, 2, 2)}));
    EntryPtr pattern(libEntryFromBlock(patterns.get()));
    EntryPtr paths(libEntryFromBlock(motif.get()));
    const uint32_t patternSize = libEntrySize(pattern.get()), pathSize = libEntrySize(paths.get());
    struct Case {
        const char* name;
        bool isPattern;
        std::function<void(uint8_t*)> damage;
        // How many bytes to hold back from the reader. A value not below the entry's size means
        // that just 10 bytes are given, fewer than the header has.
        size_t shortBy;
    };
    // Pattern payloads have the row count at 8 and the table offsets at 12 and 16; path payloads
    // have the path count at 4, its table offset at 8, the point count at 12 and its table offset
    // at 16. The pattern's payload is 88 bytes, so a value table at 90 starts outside it. A second
    // row of 9 asks for 2 + 9 = 11 values where 5 are stored. Each path record has its count at 10
    // and its first point at 14: the second path moved to point 4 would end at 4 + 2 = 6, past the
    // 5 points.
    const Case cases[] = {
        {"total length beyond the bytes", true, [](uint8_t*) {}, 1},
        {"total length below the header", true, [](uint8_t* e) { put32(e, 77); }, 0},
        {"total length beyond the bytes (grown)", false, [](uint8_t* e) { put32(e, at32(e) + 1); }, 0},
        {"row count R too large", true, [](uint8_t* e) { put32(e + 78 + 8, 40); }, 0},
        {"row count R huge", true, [](uint8_t* e) { put32(e + 78 + 8, 0xFFFFFFFF); }, 0},
        {"row table offset past the end", true, [](uint8_t* e) { put32(e + 78 + 12, 0xFFFFFFF0); }, 0},
        {"row table inside the payload header", true, [](uint8_t* e) { put32(e + 78 + 12, 0); }, 0},
        {"value count V past the end", true, [](uint8_t* e) { e[78 + 64 + 2] = 9; }, 0},
        {"negative row length", true, [](uint8_t* e) { e[78 + 64 + 3] = 0x80; }, 0},
        {"value table offset past the end", true, [](uint8_t* e) { put32(e + 78 + 16, 90); }, 0},
        {"path count N too large", false, [](uint8_t* e) { put32(e + 78 + 4, 100); }, 0},
        {"point count P too large", false, [](uint8_t* e) { put32(e + 78 + 12, 6); }, 0},
        {"path table offset past the end", false, [](uint8_t* e) { put32(e + 78 + 8, 0xFFFFFFFF); }, 0},
        {"point table offset past the end", false, [](uint8_t* e) { put32(e + 78 + 16, 0x7FFFFFFF); }, 0},
        {"a path's first point past P", false, [](uint8_t* e) { put32(e + 78 + 64 + 18 + 14, 4); }, 0},
        {"a path's count past P", false, [](uint8_t* e) { put32(e + 78 + 64 + 10, 0xFFFFFFFF); }, 0},
        {"bytes shorter than the header", false, [](uint8_t*) {}, 1000},
    };
    for (const Case& c : cases) {
        const uint32_t size = c.isPattern ? patternSize : pathSize;
        std::vector<uint8_t> bytes(c.isPattern ? pattern.get() : paths.get(),
                                   (c.isPattern ? pattern.get() : paths.get()) + size);
        c.damage(bytes.data());
        const size_t given = c.shortBy >= size ? 10 : size - c.shortBy;
        // The buffer holds exactly the bytes given, so a read past them is caught.
        std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + given);
        EXPECT_FALSE(BlockPtr(libEntryToBlock(exact.data(), exact.size()))) << c.name;
    }
}

// ---- Entries by library kind and descriptions ----

namespace
{

// String texts as "<id>", so that a description shows which strings it took.
void numberedStrings(int id, char* text, int capacity)
{
    std::snprintf(text, static_cast<size_t>(capacity), "<%d>", id);
}

// Starts an empty block of the given kind, to be filled through addPath or addPattern, which copy
// the item.
BlockPtr blockOf(int32_t kind)
{
    BlockPtr b(libBlockNew());
    b->kind = kind;
    return b;
}

// The block keeps a copy of each item added; the item itself is freed here.
void addPath(LibBlock* block, Path* path)
{
    libBlockAdd(block, block->kind, path);
    pathFree(path);
}

void addPattern(LibBlock* block, BlockPattern* pattern)
{
    libBlockAdd(block, LIB_BLOCK_PATTERNS, pattern);
    blockPatternFree(pattern);
}

// A path of the given points (x, y pairs) and attribute.
Path* pathOf(std::vector<float> xy, int16_t attribute, int32_t type = 1004)
{
    const int n = static_cast<int>(xy.size() / 2);
    Path* path = pathNewWithCount(n, type, attribute);
    for (int i = 0; i < n; ++i)
        path->points[i] = PathPoint{xy[2 * i], xy[2 * i + 1], 0, 0};
    return path;
}

// Returns the description that fn writes, or "(none)" when fn returns 0. size is the capacity fn
// is told and must not exceed the 100 bytes here.
std::string describe(int (*fn)(const uint8_t*, size_t, char*, int), const uint8_t* entry, int size = 80)
{
    char text[100];
    // Filled beforehand, so that the end of the text has to come from the function and not from
    // zeros that were there already.
    std::memset(text, 'x', sizeof text);
    if (!fn(entry, libEntrySize(entry), text, size))
        return "(none)";
    return text;
}

} // namespace

TEST(LibEntryKinds, PathListAndPatternEntriesTakeTheirKindsOnly)
{
    BlockPtr motif = blockOf(LIB_BLOCK_COLOUR_PATHS);
    addPath(motif.get(), pathOf({0, 0, 1, 1}, 1));
    BlockPtr single = blockOf(LIB_BLOCK_PATH);
    addPath(single.get(), pathOf({0, 0, 1, 1}, 1));
    BlockPtr pattern = blockOf(LIB_BLOCK_PATTERNS);
    addPattern(pattern.get(), makePattern({2, 3}, 20, 25));

    EntryPtr e(libEntryFromPathList(motif.get()));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e.get()[kLibEntryAtType], LIB_ENTRY_PATHS);
    // A path list entry takes the colour path kind and no other: a block with one single path is
    // refused like a pattern.
    EXPECT_EQ(libEntryFromPathList(single.get()), nullptr);
    EXPECT_EQ(libEntryFromPathList(pattern.get()), nullptr);
    EXPECT_EQ(libEntryFromPattern(motif.get()), nullptr);
    EntryPtr p(libEntryFromPattern(pattern.get()));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p.get()[kLibEntryAtType], LIB_ENTRY_PATTERN);
    // libEntryFromPattern accepts a single path besides a pattern, and the entry then has the type
    // of a path.
    EntryPtr s(libEntryFromPattern(single.get()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s.get()[kLibEntryAtType], LIB_ENTRY_PATH);
    EXPECT_EQ(libEntryFromPattern(nullptr), nullptr);
}

TEST(LibEntryKinds, Descriptions)
{
    libSetStringSource(numberedStrings);
    // Two colours, 125 x 40 engine units: 12.5 mm shows as 13.
    BlockPtr motif = blockOf(LIB_BLOCK_COLOUR_PATHS);
    addPath(motif.get(), pathOf({0, 0, 125, 40, 60, 20}, 1));
    addPath(motif.get(), pathOf({10, 10, 20, 20}, 0x102));
    EntryPtr m(libEntryFromBlock(motif.get()));
    // The box of both paths is 125 by 40 units, at ten units to the millimetre: 12.5 is rounded up
    // to 13, and 40 gives 4. The 5 is the number of points, 3 + 2.
    EXPECT_EQ(describe(libMotifDescribe, m.get()), "<61914> [13,4] [5] [2]");

    BlockPtr pattern = blockOf(LIB_BLOCK_PATTERNS);
    addPattern(pattern.get(), makePattern({2, 3}, 45, 25));
    EntryPtr p(libEntryFromBlock(pattern.get()));
    // The last number is the row pitch with two decimals: 25 units are 2.50 mm.
    EXPECT_EQ(describe(libPatternDescribe, p.get()), "<61916> 5, 5 [<61917>=2.50]");
    // An entry of the other sort still counts as described, with one fixed string and no numbers.
    EXPECT_EQ(describe(libMotifDescribe, p.get()), "<61915>");

    BlockPtr single = blockOf(LIB_BLOCK_PATH);
    addPath(single.get(), pathOf({0, 0, 34, 15}, 1));
    EntryPtr s(libEntryFromBlock(single.get()));
    // 34 by 15 units are 3.4 and 1.5 mm, which round to 3 and 2.
    EXPECT_EQ(describe(libPatternDescribe, s.get()), "<61918> 3, 2");
    EXPECT_EQ(describe(libPatternDescribe, m.get()), "<61919>");

    // The text is cut to the size given; an entry that does not read describes nothing.
    EXPECT_EQ(describe(libMotifDescribe, m.get(), 8), "<61914>");
    EntryPtr bad(libEntryNew(0, 4, nullptr, nullptr));
    EXPECT_EQ(describe(libMotifDescribe, bad.get()), "(none)");
    EXPECT_EQ(describe(libPatternDescribe, nullptr), "(none)");
    libSetStringSource(nullptr);
    // Without a string source the words are empty, but the numbers and the blank before them
    // remain.
    EXPECT_EQ(describe(libMotifDescribe, m.get()), " [13,4] [5] [2]");
}
