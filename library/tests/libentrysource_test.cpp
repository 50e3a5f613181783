/*
 * Checks how designs and files become library entries, and how a library block goes back into a
 * design. The helpers build stitch paths, parts and objects by hand; a test puts them in a design
 * and asks for an entry, which entryBounds decodes to count its paths and measure their range.
 * Entries are released with std::free and decoded blocks with libBlockFree, so a test that decodes
 * an entry has both to release.
 */
#include "library/libentrysource.h"

#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/object.h"
#include "engine/records/path.h"
#include "library/libentryblock.h"
#include "library/tests/patternfiles_fixture.h"
#include "platform/tests/scratch_fixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// Takes the points as a flat list of x, y pairs, so {0, 0, 20, 10} gives two points. The caller
// owns the path until it goes into a list.
Path* stitches(std::vector<float> xy, int16_t colour = 1)
{
    const int n = static_cast<int>(xy.size() / 2);
    Path* path = pathNewWithCount(n, 1004, colour);
    for (int i = 0; i < n; ++i)
        path->points[i] = PathPoint{xy[2 * static_cast<size_t>(i)], xy[2 * static_cast<size_t>(i) + 1], 0, 0};
    return path;
}

// A part with the paths (no list at all for none given and `noList`).
ObjectPart* part(std::vector<Path*> paths, bool noList = false)
{
    ObjectPart* p = partNew();
    if (!noList)
        p->paths = pathListNew(nullptr);
    // With `noList` there is no list to append to, so that flag goes only with an empty set of
    // paths.
    for (Path* path : paths)
        pathListAppend(p->paths, path);
    return p;
}

EngObject* object(ObjectPart* primary, ObjectPart* secondary, int16_t state = ITEM_NORMAL)
{
    EngObject* o = objNew();
    o->primary = primary;
    o->secondary = secondary;
    o->state = state;
    return o;
}

// Starts inverted, with each minimum at the top of the float range and each maximum at the bottom,
// so the first point sets all four. Without points the minimum stays above the maximum.
struct Bounds {
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    int paths = 0, points = 0;
};

// The entry's paths: how many, and the range of their points.
Bounds entryBounds(const uint8_t* entry)
{
    Bounds b;
    LibBlock* block = libEntryToBlock(entry, libEntrySize(entry));
    if (!block)
        return b;
    for (void* p = listFirst(block->items, nullptr); p; p = listNext(block->items, nullptr)) {
        const Path* path = static_cast<const Path*>(p);
        ++b.paths;
        for (int i = 0; i < path->count; ++i, ++b.points) {
            const float x = path->points[i].x, y = path->points[i].y;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
        }
    }
    libBlockFree(block);
    return b;
}

} // namespace

TEST(LibMotifFromDesign, ObjectsWithMissingOrEmptyPartsAreAllKept)
{
    DesignRecord* d = designCreate();
    // The first lacks an underlay, the second's underlay has an empty list, the third's a missing
    // list: all three add their stitches, spanning x 120..340 and y -50..80.
    designAddItems(d, nullptr, object(part({stitches({120, 0, 200, 10})}), nullptr));
    designAddItems(d, nullptr, object(part({stitches({300, -50, 340, 0})}), part({}), ITEM_SELECTED));
    designAddItems(d, nullptr, object(part({stitches({150, 80, 160, 70}, 2)}), part({}, true)));

    uint8_t* entry = libMotifEntryFromDesign(d, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry[kLibEntryAtType], LIB_ENTRY_PATHS);
    Bounds b = entryBounds(entry);
    EXPECT_EQ(b.paths, 3);
    // The motif is moved so that its lowest corner lies at 0, 0: x 120..340 becomes 0..220 and y
    // -50..80 becomes 0..130.
    EXPECT_FLOAT_EQ(b.minX, 0);
    EXPECT_FLOAT_EQ(b.maxX, 220);
    EXPECT_FLOAT_EQ(b.minY, 0);
    EXPECT_FLOAT_EQ(b.maxY, 130);
    LibBlock* block = libEntryToBlock(entry, libEntrySize(entry));
    float w = -1, h = -1;
    EXPECT_EQ(libMotifExtent(block, &w, &h), 0);
    EXPECT_FLOAT_EQ(w, 220);
    EXPECT_FLOAT_EQ(h, 130);
    libBlockFree(block);
    std::free(entry);

    // The second argument 1 takes selected objects only. That leaves the second object, whose x
    // range 300..340 moves to 0..40.
    entry = libMotifEntryFromDesign(d, 1);
    b = entryBounds(entry);
    EXPECT_EQ(b.paths, 1);
    EXPECT_FLOAT_EQ(b.maxX, 40);
    std::free(entry);

    // Nothing selected: an entry without paths.
    objListDeselect(d->objects);
    entry = libMotifEntryFromDesign(d, 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entryBounds(entry).paths, 0);
    std::free(entry);
    designFree(d);
}

TEST(LibMotifFromDesign, PathWithoutPointsKeepsTheMotifInPlace)
{
    ItemList* paths = pathListNew(nullptr);
    pathListAppend(paths, stitches({10, 20, 30, 40}));
    Path* empty = pathNewWithCount(1, 1004, 1);
    empty->count = 0;
    ASSERT_NE(pathListAppend(paths, empty), 0);
    // One path without points stops the whole move, yet the call still answers 0; the first path
    // keeps its point at 10, 20.
    EXPECT_EQ(libMotifToOrigin(paths), 0);
    EXPECT_FLOAT_EQ(pathListNth(paths, 0)->points[0].x, 10);
    EXPECT_FLOAT_EQ(pathListNth(paths, 0)->points[0].y, 20);
    pathListFree(paths, pathFree);

    LibBlock other{};
    other.kind = LIB_BLOCK_PATH;
    // Starting from 5 shows that refusing another block kind writes 0 to both sizes rather than
    // leaving them alone.
    float w = 5, h = 5;
    EXPECT_EQ(libMotifExtent(&other, &w, &h), 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(LibMotifPlace, TheObjectTakesTheBlocksPaths)
{
    DesignRecord* d = designCreate();
    LibBlock* block = libBlockNew();
    block->kind = LIB_BLOCK_COLOUR_PATHS;
    block->items = pathListNew(stitches({0, 0, 20, 10}));
    // The paths change hands: the block's list pointer becomes null and the new object holds them,
    // so the block can be freed while the design goes on using them.
    EXPECT_EQ(libMotifPlace(d, block, 100, 50), 0);
    EXPECT_TRUE(block->items == nullptr);
    ASSERT_EQ(listCount(d->objects, nullptr), 1);
    const EngObject* o = static_cast<const EngObject*>(listNth(d->objects, nullptr, 0));
    ASSERT_NE(o->primary, nullptr);
    EXPECT_EQ(o->primary->rect.left, 100);
    // The block is 20 by 10 and placed at 100, 50, so the bottom edge is 50 + 10 = 60 and the
    // second point's x is 20 + 100 = 120.
    EXPECT_EQ(o->primary->rect.bottom, 60);
    EXPECT_FLOAT_EQ(pathListNth(o->primary->paths, 0)->points[1].x, 120);
    libBlockFree(block); // frees no path

    LibBlock pattern{};
    pattern.kind = LIB_BLOCK_PATTERNS;
    EXPECT_EQ(libMotifPlace(d, &pattern, 0, 0), 1);
    designFree(d);
}

TEST(LibPathFromDesign, OutlinesBecomePlainPolylines)
{
    DesignRecord* d = designCreate();
    const PointF square[4] = {{0, 0}, {40, 0}, {40, 30}, {0, 30}};
    designAddItems(d, nodeNewFromPointsF(square, 4, 1006, 0), nullptr);
    // A node without a path must be passed over: the entry still has one path, from the square.
    PathNode* pathless = nodeNew();
    designAddItems(d, pathless, nullptr);
    uint8_t* entry = libPathEntryFromDesign(d, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry[kLibEntryAtType], LIB_ENTRY_PATH);
    const Bounds b = entryBounds(entry);
    EXPECT_EQ(b.paths, 1);
    EXPECT_FLOAT_EQ(b.maxX, 40);
    std::free(entry);
    // Unlike the motif call, which gives an entry without paths, this one answers null.
    EXPECT_EQ(libPathEntryFromDesign(d, 1), nullptr); // nothing selected
    designFree(d);
}

class LibEntryFromFile : public ScratchFolderTest
{
protected:
    // Returns void because a gtest ASSERT can only leave a function that returns nothing; a
    // failure here ends write, not the calling test.
    void write(const char* name, const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
};

TEST_F(LibEntryFromFile, PtnAndSpaFiles)
{
    // A version-20 PTN file of two rows of the points 10, 11, 12 and an SPA file of one run of
    // three points.
    write("rows.PTN", patternfiles::ptnFile());
    write("run.spa", patternfiles::spaFile());

    uint8_t* p = libPatternEntryFromFile(at("rows.PTN").c_str());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[kLibEntryAtType], LIB_ENTRY_PATTERN);
    LibBlock* block = libEntryToBlock(p, libEntrySize(p));
    ASSERT_NE(block, nullptr);
    float spacing = 0, pitch = 0;
    int16_t rows = 0;
    EXPECT_EQ(libBlockPatternInfo(block, &spacing, &rows, &pitch), 1);
    EXPECT_EQ(rows, 2);
    EXPECT_FLOAT_EQ(spacing, 0.5f);
    libBlockFree(block);
    std::free(p);

    uint8_t* m = libMotifEntryFromFile(at("run.spa").c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m[kLibEntryAtType], LIB_ENTRY_PATHS);
    const Bounds b = entryBounds(m);
    EXPECT_EQ(b.paths, 1);
    EXPECT_EQ(b.points, 3);
    std::free(m);

    // An SPA file is not accepted as a pattern and a missing file cannot be read; both give null,
    // so there is nothing to free.
    EXPECT_EQ(libPatternEntryFromFile(at("run.spa").c_str()), nullptr);
    EXPECT_EQ(libMotifEntryFromFile(at("missing.spa").c_str()), nullptr);
}
