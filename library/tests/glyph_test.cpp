/*
 * Checks the byte forms of glyphs and of the path nodes inside them: the tests write a record to a
 * blob and read it back, or damage the blob first. Writing takes two calls, one with a null buffer
 * to learn the size and one to fill a buffer of that size. The damage tests pin two different
 * answers. The node reader refuses a bad blob as a whole, while the glyph reader, once the header
 * is good, keeps the strokes it read before the first bad one. Other tests cover the older version
 * 0 header and the mirroring of y.
 */
#include "library/glyph.h"

#include "engine/records/node.h"
#include "engine/records/path.h"
#include "library/tests/testfonts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{

struct GlyphDeleter {
    void operator()(Glyph* g) const { glyphFree(g); }
};
using GlyphPtr = std::unique_ptr<Glyph, GlyphDeleter>;

// Also checks that the size asked for with a null buffer is the size then written.
std::vector<uint8_t> blobOf(const Glyph* glyph)
{
    std::vector<uint8_t> b(glyphToBlob(glyph, nullptr));
    EXPECT_EQ(glyphToBlob(glyph, b.data()), b.size());
    return b;
}

PathNode* node3(int type, float y0)
{
    // The flag byte 0x40 is not 0, so a reader that brought it back would be noticed.
    const PathPoint pts[3] = {{10, y0, 1, 0x40}, {20, y0 + 5, 2, 0x40}, {30, y0 + 10, 3, 0x40}};
    return nodeNewFromPoints(pts, 3, type, 7);
}

// Copies bytes because the offsets used, such as 36 + 9 + 4 = 49, are not aligned for the type.
template <typename T> void putAt(std::vector<uint8_t>& b, size_t at, T v)
{
    std::memcpy(&b[at], &v, sizeof v);
}

TEST(GlyphBlob, EmptyGlyph)
{
    GlyphPtr g(glyphNew(2, 65));
    g->minX = 5; // a stale box
    // Without strokes the box becomes all zeros, which replaces the stale 5.
    glyphUpdateBounds(g.get());
    const std::vector<uint8_t> b = blobOf(g.get());
    // 40 bytes of glyph header and 8 for a stroke list with nothing in it.
    EXPECT_EQ(b.size(), 48u);
    GlyphPtr back(glyphFromBlob(b.data(), b.size(), 0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->code, 65u);
    EXPECT_EQ(back->type, 2u);
    EXPECT_EQ(glyphStrokeCount(back.get()), 0);
    // Set to ones, so that the zeros checked below must have been written by the call.
    float box[4] = {1, 1, 1, 1};
    EXPECT_EQ(glyphGetBounds(back.get(), &box[0], &box[1], &box[2], &box[3]), 1);
    for (float v : box)
        EXPECT_EQ(v, 0.0f);
}

TEST(GlyphBlob, NodeOfThreePoints)
{
    PathNode* n = node3(1005, 100);
    // A rectangle that does not fit the points, to show that the reader works it out anew.
    n->rect = EngRect{-5, -5, 999, 999};
    n->state = ITEM_SELECTED;
    n->path->shapeParam = 123456;
    n->path->shapeParam2 = -3;
    std::vector<uint8_t> b(nodeToBlob(n, nullptr));
    // 36 bytes before the points, 3 x 9 for the points (x, y and the kind byte) and 2 for the last
    // shape word.
    EXPECT_EQ(b.size(), 65u);
    nodeToBlob(n, b.data());
    PathNode* back = nodeFromBlob(b.data(), b.size());
    ASSERT_TRUE(back);
    // The unary plus makes a plain value of a record field, since the check macros take their
    // arguments by reference.
    EXPECT_EQ(+back->state, ITEM_SELECTED);
    EXPECT_EQ(+back->path->type, 1005);
    EXPECT_EQ(+back->path->attribute, 7);
    EXPECT_EQ(+back->path->shapeParam, 123456);
    EXPECT_EQ(+back->path->shapeParam2, -3);
    ASSERT_EQ(+back->path->count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(+back->path->points[i].x, +n->path->points[i].x);
        EXPECT_EQ(+back->path->points[i].y, +n->path->points[i].y);
        EXPECT_EQ(+back->path->points[i].kind, +n->path->points[i].kind);
        EXPECT_EQ(+back->path->points[i].flags, 0) << "the flag byte is not stored";
    }
    EXPECT_EQ(+back->rect.left, 10) << "the rectangle comes from the points";
    EXPECT_EQ(+back->rect.bottom, 110);
    nodeFree(back);
    nodeFree(n);
}

// Node blobs that lie: each is refused, never read past its bytes.
TEST(GlyphBlob, NodeReaderRefusesBadBlobs)
{
    PathNode* n = node3(1005, 0);
    std::vector<uint8_t> good(nodeToBlob(n, nullptr));
    nodeToBlob(n, good.data());
    nodeFree(n);
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
    };
    // The count is at byte 32 and the points start at 36: four points would need 36 + 36 + 2 = 74
    // bytes where the blob has 65. 0x7FFFFFFF x 9 does not fit in 32 bits, so a product that
    // wrapped could pass for a small size. Coordinates must be finite and also within a limit,
    // which -2e7 is already beyond.
    const Case cases[] = {
        {"version 5", [](std::vector<uint8_t>& b) { putAt<uint32_t>(b, 0, 5); }},
        {"count one too many", [](std::vector<uint8_t>& b) { putAt<int32_t>(b, 32, 4); }},
        {"negative count", [](std::vector<uint8_t>& b) { putAt<int32_t>(b, 32, -1); }},
        {"huge count", [](std::vector<uint8_t>& b) { putAt<int32_t>(b, 32, 0x7FFFFFFF); }},
        {"last shape word missing", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"shorter than the fixed part", [](std::vector<uint8_t>& b) { b.resize(37); }},
        {"infinite x", [](std::vector<uint8_t>& b) { putAt(b, 36, std::numeric_limits<float>::infinity()); }},
        {"NaN y", [](std::vector<uint8_t>& b) { putAt(b, 36 + 9 + 4, std::nanf("")); }},
        {"x far beyond any design", [](std::vector<uint8_t>& b) { putAt(b, 36 + 18, 3.4e38f); }},
        {"y of -2e7", [](std::vector<uint8_t>& b) { putAt(b, 36 + 4, -2e7f); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        c.damage(b);
        EXPECT_EQ(nodeFromBlob(b.data(), b.size()), nullptr) << c.name;
    }
}

TEST(GlyphBlob, StrokesKeepRailsAndLiveGuidePaths)
{
    GlyphPtr g(glyphNew(1, 66));
    GlyphStroke* s = glyphStrokeNew(20);
    glyphStrokeAddRail(s, nodeNew()); // no path: nothing is stored for it
    glyphStrokeAddRail(s, node3(1005, 0));
    glyphStrokeAddRail(s, node3(1003, 50)); // a guide-typed path in the first list moves over
    glyphStrokeAddGuide(s, node3(1003, 10));
    PathNode* deleted = node3(1003, 20);
    deleted->state = ITEM_DELETED;
    glyphStrokeAddGuide(s, deleted);
    glyphStrokeAddGuide(s, node3(1005, 30)); // another type
    const PathPoint start{1, 2, 3, 9}, end{4, 5, 6, 9};
    glyphStrokeSetEnds(s, &start, &end);
    ASSERT_EQ(glyphAddStroke(g.get(), s), 0);
    EXPECT_EQ(glyphAddStroke(g.get(), nullptr), 0);
    // The box takes in the path nodes but not the stroke's ends, whose x of 1 would lie to the
    // left of it. maxY is 50 + 10, from the last point of the third rail.
    EXPECT_EQ(g->minX, 10.0f);
    EXPECT_EQ(g->maxY, 60.0f);

    const std::vector<uint8_t> b = blobOf(g.get());
    // The building hook hands on the glyph itself, untouched.
    EXPECT_EQ(glyphSelf(g.get()), g.get());
    EXPECT_EQ(blobOf(g.get()), b);
    EXPECT_EQ(glyphSelf(nullptr), nullptr);
    GlyphPtr back(glyphFromBlob(b.data(), b.size(), 0));
    ASSERT_TRUE(back);
    ASSERT_EQ(glyphStrokeCount(back.get()), 1);
    GlyphStroke* t = glyphStrokeAt(back.get(), 0);
    EXPECT_EQ(t->type, 20u);
    // Of the three rails one had no path and one moved to the guides.
    EXPECT_EQ(glyphStrokePointCount(t), 1);
    // The moved path comes first, ahead of the guide at y 10. The deleted guide and the one of
    // type 1005 are gone.
    ASSERT_EQ(glyphStrokeGuideCount(t), 2);
    EXPECT_EQ(+glyphStrokeGuideAt(t, nullptr, 0)->path->points[0].y, 50.0f);
    EXPECT_EQ(+glyphStrokeGuideAt(t, nullptr, 1)->path->points[0].y, 10.0f);
    EXPECT_EQ(glyphStrokeGuideAt(t, nullptr, 2), nullptr);
    PathPoint a, z;
    glyphStrokeGetEnds(t, &a, &z);
    EXPECT_EQ(+a.x, 1.0f);
    EXPECT_EQ(+a.kind, 3);
    EXPECT_EQ(+a.flags, 0);
    EXPECT_EQ(+z.y, 5.0f);
    EXPECT_EQ(glyphStrokeAt(back.get(), 1), nullptr);
    EXPECT_EQ(glyphStrokeAt(back.get(), -1), nullptr);
}

TEST(GlyphBlob, VersionsAndTheVersion0Header)
{
    std::vector<uint8_t> b(26, 0);
    putAt<int16_t>(b, 4, 3);
    putAt<uint32_t>(b, 6, 11);
    putAt<uint32_t>(b, 10, 12);
    // The box is stored as 16-bit integers from byte 14 on, in the order minX, minY, maxX, maxY,
    // and comes back as floats.
    putAt<int16_t>(b, 14, -40);
    putAt<int16_t>(b, 16, -50);
    putAt<int16_t>(b, 18, 300);
    putAt<int16_t>(b, 20, 700);
    // The word at 22 decides the glyph's type: 20 and 120 give 1, and 21 gives 2. The code is the
    // one passed in as the last argument.
    for (uint32_t layout : {20u, 120u, 21u}) {
        putAt(b, 22, layout);
        GlyphPtr g(glyphFromBlob(b.data(), b.size(), 77));
        ASSERT_TRUE(g);
        EXPECT_EQ(g->type, layout == 21 ? 2u : 1u);
        EXPECT_EQ(g->code, 77u);
        EXPECT_EQ(g->extra[0], 11u);
        EXPECT_EQ(g->extra[1], 12u);
        EXPECT_EQ(g->minX, -40.0f);
        EXPECT_EQ(g->minY, -50.0f);
        EXPECT_EQ(g->maxX, 300.0f);
        EXPECT_EQ(g->maxY, 700.0f);
        EXPECT_EQ(glyphStrokeCount(g.get()), 0);
    }
    EXPECT_EQ(glyphFromBlob(b.data(), 25, 77), nullptr) << "short version-0 header";
    putAt<uint32_t>(b, 0, 5);
    EXPECT_EQ(glyphFromBlob(b.data(), b.size(), 77), nullptr);
    EXPECT_EQ(glyphFromBlob(b.data(), 3, 77), nullptr);
    EXPECT_EQ(glyphFromBlob(nullptr, 100, 77), nullptr);
}

TEST(GlyphBlob, MirrorNegatesYAboutZero)
{
    GlyphPtr g(testFontMakeGlyph(testFontOutlineGlyphs()[0], 2)); // "A": (100,800) (300,100) (500,800)
    GlyphStroke* empty = glyphStrokeNew(2);
    const PathPoint p{0, 40, 0, 0};
    glyphStrokeSetEnds(empty, &p, &p);
    glyphAddStroke(g.get(), empty);
    glyphMirror(g.get(), 0);
    GlyphStroke* s = glyphStrokeAt(g.get(), 0);
    EXPECT_EQ(+glyphStrokePointAt(s, 0)->path->points[1].y, -100.0f);
    EXPECT_EQ(+s->start.y, -800.0f);
    // Negation swaps the two limits: y from 100 to 800 becomes -800 to -100.
    EXPECT_EQ(s->minY, -800.0f);
    EXPECT_EQ(s->maxY, -100.0f);
    EXPECT_EQ(+glyphStrokeAt(g.get(), 1)->start.y, 40.0f) << "a stroke without rails is left alone";
    float minY, maxY;
    glyphGetBounds(g.get(), nullptr, &minY, nullptr, &maxY);
    EXPECT_EQ(minY, -800.0f);
    EXPECT_EQ(maxY, 0.0f) << "the empty stroke's zero box counts";
}

// Lists whose records lie: reading stops at the first one that leaves the blob, the elements
// read so far are kept.
TEST(GlyphBlob, ListReaderStopsAtBadRecords)
{
    GlyphPtr g(testFontMakeGlyph(testFontOutlineGlyphs()[2], 2)); // "H": two strokes
    const std::vector<uint8_t> good = blobOf(g.get());
    uint32_t firstEnd;
    std::memcpy(&firstEnd, &good[48], 4);
    // The stroke list starts at byte 40 and has its count at 44. Each record begins with the
    // offset of its own end, counted from byte 40, so the second record starts where the first one
    // ends.
    const size_t second = 40 + firstEnd; // the second stroke's end offset
    struct Case {
        const char* name;
        size_t at; // where a u32 is written (0: nothing)
        uint32_t value;
        size_t size; // bytes given (0: all)
        int strokes;
    };
    // A count of 0xFFFFFFFF still gives two strokes because reading ends with the list, and a
    // count of 1 leaves the second unread. An end offset has to lie beyond its record's start and
    // inside the list; a wrong one in the first record gives 0 strokes, in the second 1.
    const Case cases[] = {
        {"whole", 0, 0, 0, 2},
        {"count 0xFFFFFFFF", 44, 0xFFFFFFFFu, 0, 2},
        {"count 1", 44, 1, 0, 1},
        {"second end offset not advancing", second, firstEnd, 0, 1},
        {"second end offset past the list", second, 0x7FFFFFFF, 0, 1},
        {"first end offset 0", 48, 0, 0, 0},
        {"cut inside the second stroke", 0, 0, good.size() - 1, 1},
        {"cut inside the first record's offset", 0, 0, 50, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        if (c.at)
            putAt(b, c.at, c.value);
        GlyphPtr back(glyphFromBlob(b.data(), c.size ? c.size : b.size(), 0));
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(glyphStrokeCount(back.get()), c.strokes) << c.name;
    }
}

// Every prefix of a real glyph reads without reading past it.
TEST(GlyphBlob, EveryPrefixOfATestGlyphIsSafe)
{
    for (const TestFontGlyph& def : testFontStrokeGlyphs()) {
        GlyphPtr g(testFontMakeGlyph(def, 1));
        const std::vector<uint8_t> b = blobOf(g.get());
        for (size_t n = 0; n <= b.size(); ++n) {
            // A copy of exactly n bytes, so that a read past the prefix would leave the allocation
            // and not just find the rest of the blob.
            std::vector<uint8_t> prefix(b.begin(), b.begin() + static_cast<long>(n));
            GlyphPtr back(glyphFromBlob(prefix.data(), n, 0));
            // From 40 bytes on the header is whole and a glyph comes back, if need be with fewer
            // strokes.
            EXPECT_EQ(back != nullptr, n >= 40) << def.code << " " << n;
            if (n == b.size()) {
                EXPECT_EQ(glyphStrokeCount(back.get()), glyphStrokeCount(g.get()));
            }
        }
    }
}

} // namespace
