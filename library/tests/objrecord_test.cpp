/*
 * Takes object and area records through their blob form, library items and designs, and checks
 * what survives. Nodes are added to a record, which keeps a bounding box around them; the record
 * is written to a blob and read back, whole, cut short or with altered fields. Writing takes two
 * calls, one for the size and one for the bytes. A blob cut inside its node list still gives a
 * record with fewer nodes, whereas an item shorter than its stated length is refused.
 */
#include "library/objrecord.h"

#include "engine/geometry/shape.h"
#include "engine/records/designlife.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "library/glyph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{

PathNode* line(float x0, float y0, float x1, float y1, int16_t state = ITEM_NORMAL)
{
    const PointF points[2] = {{x0, y0}, {x1, y1}};
    PathNode* node = nodeNewFromPointsF(points, 2, 1005, 3);
    if (node)
        node->state = state;
    return node;
}

std::vector<uint8_t> blobOf(const ObjectRecord* record)
{
    // With a null target objectRecordToBlob only returns the size, which must match what the
    // second call writes into the buffer.
    std::vector<uint8_t> blob(objectRecordToBlob(record, nullptr));
    objectRecordToBlob(record, blob.data());
    return blob;
}

void expectBox(const ObjectRecord* r, float minX, float minY, float maxX, float maxY)
{
    EXPECT_FLOAT_EQ(r->minX, minX);
    EXPECT_FLOAT_EQ(r->minY, minY);
    EXPECT_FLOAT_EQ(r->maxX, maxX);
    EXPECT_FLOAT_EQ(r->maxY, maxY);
}

} // namespace

TEST(ObjectRecord, EmptyRecordIsA52ByteBlobAndReadsBack)
{
    ObjectRecord* r = objectRecordNew();
    ASSERT_NE(r, nullptr);
    const float ref[4] = {1, 2, 3, 4};
    objectRecordSetReference(r, ref);
    // The reserved field is set to an arbitrary value to show that it is carried through the blob
    // rather than reset.
    r->reserved = 77;
    std::vector<uint8_t> blob = blobOf(r);
    EXPECT_EQ(blob.size(), 52u);
    ObjectRecord* back = objectRecordFromBlob(blob.data(), blob.size());
    ASSERT_NE(back, nullptr);
    expectBox(back, 0, 0, 0, 0);
    float got[4];
    ASSERT_EQ(objectRecordGetReference(back, got), 1);
    EXPECT_EQ(std::memcmp(got, ref, sizeof ref), 0);
    EXPECT_EQ(back->reserved, 77u);
    EXPECT_EQ(objectRecordNodeCount(back), 0);
    objectRecordFree(back);
    objectRecordFree(r);
}

TEST(ObjectRecord, NodesRoundTripAndShortBlobsKeepWhatReads)
{
    ObjectRecord* r = objectRecordNew();
    ASSERT_EQ(objectRecordAddNode(r, line(10, 20, 110, 70)), 0);
    ASSERT_EQ(objectRecordAddNode(r, line(30, 30, 50, 40)), 0);
    // A null node is accepted and changes nothing, while a null record is reported with 1.
    EXPECT_EQ(objectRecordAddNode(r, nullptr), 0);
    EXPECT_EQ(objectRecordAddNode(nullptr, nullptr), 1);
    // The second line lies wholly inside the first, so the box is that of the first alone.
    expectBox(r, 10, 20, 110, 70);
    std::vector<uint8_t> blob = blobOf(r);

    ObjectRecord* back = objectRecordFromBlob(blob.data(), blob.size());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(objectRecordNodeCount(back), 2);
    EXPECT_FLOAT_EQ(objectRecordNodeAt(back, 1)->path->points[1].y, 40);
    expectBox(back, 10, 20, 110, 70);
    objectRecordFree(back);

    // Every cut of the blob reads as the nodes wholly inside it, or nothing.
    for (size_t cut = 0; cut < blob.size(); ++cut) {
        // Each cut gets a buffer of exactly its own size, so a read past the cut would leave the
        // allocation instead of landing in the rest of the blob.
        std::vector<uint8_t> part(blob.begin(), blob.begin() + static_cast<long>(cut));
        ObjectRecord* p = objectRecordFromBlob(part.data(), part.size());
        if (cut < kObjectBlobHeader) {
            EXPECT_EQ(p, nullptr) << cut;
            continue;
        }
        ASSERT_NE(p, nullptr) << cut;
        // Even the longest cut lacks the last byte of the second node, so two nodes can never be
        // read.
        EXPECT_LT(objectRecordNodeCount(p), 2) << cut;
        objectRecordFree(p);
    }

    // A wrong version and a reference rectangle that is not finite refuse the blob.
    std::vector<uint8_t> bad = blob;
    // The first byte belongs to the version, and 11 is not accepted.
    bad[0] = 11;
    EXPECT_EQ(objectRecordFromBlob(bad.data(), bad.size()), nullptr);
    bad = blob;
    const float nan = std::nanf("");
    // The reference rectangle starts at byte 12; one bad value in it is enough.
    std::memcpy(bad.data() + 12, &nan, 4);
    EXPECT_EQ(objectRecordFromBlob(bad.data(), bad.size()), nullptr);
    // A list count far beyond the bytes ends with the bytes.
    bad = blob;
    const uint32_t huge = 0x7FFFFFFF;
    // The node count is the second 32-bit value after the header. Both nodes are still read, so
    // the count serves only as an upper limit.
    std::memcpy(bad.data() + kObjectBlobHeader + 4, &huge, 4);
    ObjectRecord* h = objectRecordFromBlob(bad.data(), bad.size());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(objectRecordNodeCount(h), 2);
    objectRecordFree(h);
    objectRecordFree(r);
}

TEST(ObjectRecord, ToOriginMovesByTheReferenceCorner)
{
    ObjectRecord* r = objectRecordNew();
    objectRecordAddNode(r, line(10, 20, 110, 70));
    // Without a reference rectangle there is no corner to move by, and 0 reports that.
    EXPECT_EQ(objectRecordToOrigin(r), 0); // no reference: nothing moves
    expectBox(r, 10, 20, 110, 70);
    const float ref[4] = {10, 20, 110, 70};
    objectRecordSetReference(r, ref);
    // The reference's lower corner (10, 20) is subtracted from the reference, the box and the
    // points, so (110, 70) becomes (100, 50).
    EXPECT_EQ(objectRecordToOrigin(r), 1);
    float got[4];
    objectRecordGetReference(r, got);
    EXPECT_FLOAT_EQ(got[0], 0);
    EXPECT_FLOAT_EQ(got[1], 0);
    EXPECT_FLOAT_EQ(got[2], 100);
    EXPECT_FLOAT_EQ(got[3], 50);
    expectBox(r, 0, 0, 100, 50);
    EXPECT_FLOAT_EQ(objectRecordNodeAt(r, 0)->path->points[0].x, 0);
    objectRecordFree(r);
}

// A stored record whose arc path is made of values that are not finite once moved: the shapes it
// would expand to have no points, and nothing is converted out of range (the sanitizers see to it).
TEST(ObjectRecord, ToOriginOfAnArcOfValuesThatAreNotFinite)
{
    std::ifstream in(ZUVO_LIBRARY_FIXTURES "/object_record_nan_arc.bin", std::ios::binary);
    ASSERT_TRUE(in.good());
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ObjectRecord* record = objectRecordFromBlob(bytes.data(), bytes.size());
    ASSERT_NE(record, nullptr);
    // The record is written and read once more before the move, so its odd values also have to
    // pass through the blob form without losing nodes.
    std::vector<uint8_t> blob = blobOf(record);
    ObjectRecord* again = objectRecordFromBlob(blob.data(), blob.size());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(objectRecordNodeCount(again), objectRecordNodeCount(record));
    EXPECT_EQ(objectRecordToOrigin(again), 1);
    // Every path expands to points that are finite, or to none.
    for (int i = 0; i < objectRecordNodeCount(again); i++) {
        const Path* path = objectRecordNodeAt(again, i)->path;
        if (path == nullptr)
            continue;
        // The first call, without a target, only counts the points. The count is kept from going
        // below zero before it sizes the vector, and nothing is written when it is not positive.
        const int32_t n =
            shapeToPoints(path->type, path->points, path->count, 0, path->shapeParam2, nullptr, nullptr);
        std::vector<PathPoint> points((size_t)std::max(n, 0));
        if (n > 0)
            shapeToPoints(path->type, path->points, path->count, 0, path->shapeParam2, nullptr,
                          points.data());
        for (const PathPoint& p : points)
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "node " << i << " type " << path->type;
    }
    objectRecordFree(again);
    objectRecordFree(record);
}

TEST(ObjectRecord, ItemsAndDesigns)
{
    DesignRecord* d = designCreate();
    ASSERT_NE(d, nullptr);
    designAddItems(d, line(0, 0, 10, 10), nullptr);
    designAddItems(d, line(5, 5, 40, 20, ITEM_SELECTED), nullptr);
    designAddItems(d, line(1, 1, 2, 2), nullptr);

    ObjectRecord* all = objectRecordFromDesign(d, 0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(objectRecordNodeCount(all), 3);
    expectBox(all, 0, 0, 40, 20);
    // With 1 as the second argument only selected items are taken, so both the count and the box
    // come from the one line whose state is ITEM_SELECTED.
    ObjectRecord* selected = objectRecordFromDesign(d, 1);
    ASSERT_EQ(objectRecordNodeCount(selected), 1);
    expectBox(selected, 5, 5, 40, 20);

    LibraryItem* item = objectItemFromRecord(all);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(libItemKind(item), LIB_ITEM_OBJECT);
    EXPECT_EQ(objectItemSize(item), libItemSize(item));
    ObjectRecord* back = objectRecordFromItem(item, libItemSize(item));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(objectRecordNodeCount(back), 3);
    // One byte fewer than the item's stated length is enough to refuse it.
    EXPECT_EQ(objectRecordFromItem(item, libItemSize(item) - 1), nullptr); // item cut short
    objectRecordFree(back);

    // A glyph item is no object record.
    LibraryItem* glyphItem = libItemNew(LIB_ITEM_GLYPH, 52, nullptr);
    EXPECT_EQ(objectRecordFromItem(glyphItem, libItemSize(glyphItem)), nullptr);
    // libItemSize works for any valid item, whereas objectItemSize gives 0 unless the item holds
    // an object.
    EXPECT_EQ(objectItemSize(glyphItem), 0u);
    libItemFree(glyphItem);
    libItemFree(item);
    objectRecordFree(selected);
    objectRecordFree(all);
    designFree(d);
}

TEST(AreaRecord, BlobHoldsTheBoxAndNodes)
{
    AreaRecord* a = areaRecordNew();
    ASSERT_NE(a, nullptr);
    // Without nodes the blob is just the fixed header and the list's own header.
    EXPECT_EQ(areaRecordToBlob(a, nullptr), kAreaBlobHeader + kBlobListHeader);
    areaRecordAddNode(a, line(3, 4, 13, 24));
    EXPECT_EQ(areaRecordNodeCount(a), 1);
    EXPECT_NE(areaRecordNodeAt(a, 0), nullptr);
    EXPECT_EQ(areaRecordNodeAt(a, 1), nullptr);
    std::vector<uint8_t> blob(areaRecordToBlob(a, nullptr));
    areaRecordToBlob(a, blob.data());
    float box[4];
    // The box is stored as four floats from byte 8 in the order minX, minY, maxX, maxY, so box[3]
    // is the line's upper y, 24.
    std::memcpy(box, blob.data() + 8, sizeof box);
    EXPECT_FLOAT_EQ(box[0], 3);
    EXPECT_FLOAT_EQ(box[3], 24);
    // The first node's own blob begins 12 bytes after the area header, and the size passed along
    // is what remains from there.
    PathNode* n = nodeFromBlob(blob.data() + kAreaBlobHeader + 12, blob.size() - kAreaBlobHeader - 12);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->path->count, 2);
    nodeFree(n);
    areaRecordFree(a);
}
