/*
 * Checks how outline records become lists of path nodes with an entry point, an exit point and a
 * guide path, and how circular record lists are joined. Most tests fill a Rec from literal points,
 * pass its record to Converted and read the results while both are in scope. The conversion
 * carries a colour count and the last exit from one call to the next, so a test that checks either
 * depends on the order of its conversions.
 */
#include "artwork/outline/recnodes.h"

#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

struct Rec {
    OutlineRecord* r = nullptr;
    // Types 1 and 2 hold one run with a single count. The others hold two groups back to back: the
    // first countA points, then the remaining n - countA. countA must not exceed the number of
    // points, or the second count wraps in its 16 bits.
    Rec(int type, std::vector<OutlinePoint> points, int countA = 0)
    {
        r = recNewElement(type, static_cast<int>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            recPoints(r)[i] = points[i];
        const int n = static_cast<int>(points.size());
        if (type == 1 || type == 2) {
            r->chain.count = static_cast<uint16_t>(n);
        } else if (type == 21) {
            r->fill.countA = static_cast<uint16_t>(countA);
            r->fill.countB = static_cast<uint16_t>(n - countA);
        } else {
            r->column.countA = static_cast<uint16_t>(countA);
            r->column.countB = static_cast<uint16_t>(n - countA);
        }
    }
    ~Rec() { std::free(r); }
};

void freeNode(void* item)
{
    nodeFree(static_cast<PathNode*>(item));
}

// Owns the node list and the guide, but not the record, which stays with its Rec.
struct Converted {
    ItemList* nodes = nullptr;
    Path* guide = nullptr;
    PathPoint entry{}, exit{};
    int colours = 0;
    Converted(const OutlineRecord* r, int index)
    {
        nodes = recToOutlineNodes(r, index, &colours, &entry, &exit, &guide);
    }
    ~Converted()
    {
        nodeListFree(nodes, freeNode);
        pathFree(guide);
    }
    PathNode* node(int i) { return static_cast<PathNode*>(dlistNth(nodes, i)); }
};

TEST(RecordNodes, ColumnRailsCloseOnTheirOwnAndPairTheGuide)
{
    // Rail A closed (5 points, first = last), rail B open.
    Rec rec(11, {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}, {10, 10}, {90, 10}, {90, 90}}, 5);
    Converted c(rec.r, 0);
    ASSERT_NE(nullptr, c.nodes);
    EXPECT_EQ(2, listCountAll(c.nodes));
    EXPECT_EQ(1006, c.node(0)->path->type);
    EXPECT_EQ(1005, c.node(1)->path->type);
    // The tag has the record type in its top byte (0x0B is 11), the rail in the next byte and the
    // record's index at the low end, here 0.
    EXPECT_EQ(0x0B000000u, c.node(0)->reserved[2]);
    EXPECT_EQ(0x0B010000u, c.node(1)->reserved[2]);
    ASSERT_NE(nullptr, c.guide);
    EXPECT_EQ(6, c.guide->count) << "three pairs: the shorter rail's points";
    // The unary plus makes a temporary, so the macro's reference parameters do not bind to the
    // field itself.
    EXPECT_EQ(0.0f, +c.entry.x);
    EXPECT_EQ(90.0f, +c.exit.x);
    EXPECT_EQ(90.0f, +c.exit.y);
}

TEST(RecordNodes, DroppedRailEndsKeepTheGuideInsideBothRails)
{
    // Rail A runs back over its second point: its first and last points go. Rail B has 3 points,
    // so from the second point on only 2 pairs exist on it.
    Rec rec(11, {{0, 0}, {50, 0}, {50, 50}, {0, 50}, {50, 0}, {0, 0}, {10, 10}, {20, 10}, {30, 10}}, 6);
    Converted c(rec.r, 0);
    ASSERT_NE(nullptr, c.nodes);
    EXPECT_EQ(4, c.node(0)->path->count);
    ASSERT_NE(nullptr, c.guide);
    EXPECT_EQ(4, c.guide->count);
    // The guide alternates rail A and rail B from index 1 on: (50,0), (20,10), (50,50), (30,10).
    EXPECT_EQ(50.0f, +c.guide->points[0].x);
    EXPECT_EQ(20.0f, +c.guide->points[1].x);
    EXPECT_EQ(30.0f, +c.guide->points[3].x);
    EXPECT_EQ(30.0f, +c.exit.x) << "the exit is the last point of rail B";
}

TEST(RecordNodes, CurvedColumnClosesTheNearlyClosedRail)
{
    struct Case {
        int gap;
        int railB;
    };
    // Rail B is 200 - gap long, so a gap of 3 on a length of 197 still closes it, while 5 on 195
    // leaves it open.
    for (Case k : {Case{3, 1008}, Case{5, 1007}}) {
        // Rail A a closed square of side 50; rail B an open square of side 50 (length 200) with a gap.
        Rec rec(13,
                {{0, 0},
                 {50, 0},
                 {50, 50},
                 {0, 50},
                 {0, 0},
                 {100, 0},
                 {150, 0},
                 {150, 50},
                 {100, 50},
                 {100, static_cast<int16_t>(k.gap)}},
                5);
        Converted c(rec.r, 0);
        ASSERT_NE(nullptr, c.nodes);
        EXPECT_EQ(1008, c.node(0)->path->type);
        EXPECT_EQ(k.railB, c.node(1)->path->type) << "gap " << k.gap;
        EXPECT_EQ(4, c.guide->count) << "without the pairs flag the guide is the four ends";
    }
    Rec pairs(13, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {0, 9}, {1, 9}, {2, 9}, {3, 9}}, 6);
    // With this flag the guide pairs points up to the shorter rail's end: rails of 6 and 4 points
    // give 4 pairs, so 8 points.
    pairs.r->marks = 0x04;
    Converted c(pairs.r, 0);
    ASSERT_NE(nullptr, c.guide);
    EXPECT_EQ(8, c.guide->count);
}

TEST(RecordNodes, RecordsWithTooFewPointsGiveNoNodes)
{
    // One record has no points at all, two lack one of their groups, and the arc has 4 points
    // where the arc converted further down has 5.
    Rec emptyRun(1, {});
    Rec emptyRail(11, {{0, 0}, {5, 5}}, 2);
    Rec shortArc(12, {{0, 0}, {5, 5}, {9, 9}, {12, 12}}, 4);
    Rec emptySide(21, {{0, 0}, {5, 5}}, 0);
    for (OutlineRecord* r : {emptyRun.r, emptyRail.r, shortArc.r, emptySide.r}) {
        Converted c(r, 0);
        EXPECT_EQ(nullptr, c.nodes) << "type " << int(r->type);
        EXPECT_EQ(nullptr, c.guide);
    }
}

TEST(RecordNodes, EntriesFollowThePreviousExitAndColourChangesCount)
{
    recCountReset();
    Rec a(1, {{0, 0}, {10, 0}, {20, 5}});
    Rec b(2, {{30, 0}, {40, 0}, {50, 5}});
    Rec fill(21, {{0, 0}, {0, 10}, {10, 0}, {10, 10}}, 2);
    fill.r->fill.corners[0] = {1, 2};
    fill.r->fill.corners[3] = {7, 8};
    for (Rec* r : {&a, &b, &fill})
        r->r->marks = 0x01;
    // Declarators are initialised from left to right, so a is converted before b. That order gives
    // b the entry (20,5), the last point of a, instead of its own first point (30,0).
    Converted ca(a.r, 0), cb(b.r, 1), cf(fill.r, 2);
    EXPECT_EQ(1, ca.colours);
    EXPECT_EQ(2, cb.colours);
    EXPECT_EQ(3, cf.colours);
    EXPECT_EQ(20.0f, +cb.entry.x);
    EXPECT_EQ(5.0f, +cb.entry.y);
    EXPECT_EQ(1024, cb.node(0)->path->type);
    EXPECT_EQ(0x02000001u, cb.node(0)->reserved[2]);
    // The fill takes its entry and exit from corners 0 and 3, not from the previous exit.
    EXPECT_EQ(1.0f, +cf.entry.x);
    EXPECT_EQ(7.0f, +cf.exit.x);
    EXPECT_EQ(4, cf.guide->count);
}

TEST(RecordNodes, ArcColumnRailsRunThroughTheirMiddles)
{
    // Points 0 and 3 end the rail of radius 100, points 1 and 4 the rail of radius 120. (78,78)
    // lies about 110 from the centre, midway between them, so rail A's middle is near 100 * cos
    // 45° = 70.7.
    Rec arc(12, {{100, 0}, {120, 0}, {78, 78}, {0, 100}, {0, 120}}, 5);
    Converted c(arc.r, 0);
    ASSERT_NE(nullptr, c.nodes);
    const Path* a = c.node(0)->path;
    ASSERT_EQ(3, a->count);
    EXPECT_EQ(1024, a->type);
    EXPECT_NEAR(71.0f, a->points[1].x, 1.0f);
    EXPECT_EQ(0.0f, +c.exit.x);
    EXPECT_EQ(120.0f, +c.exit.y);
}

TEST(RecordLists, JoinMovesTheAddedRecords)
{
    CircNode* list = nullptr;
    CircNode* added = nullptr;
    int count = 0, addedCount = 0;
    // An empty added list gives 1; a real join gives 0.
    EXPECT_EQ(1, recListJoin(&list, &count, &added, &addedCount));
    recListAppend(&added, recNewElement(1, 0));
    recListAppend(&added, recNewElement(1, 0));
    addedCount = 2;
    EXPECT_EQ(0, recListJoin(&list, &count, &added, &addedCount));
    EXPECT_EQ(2, count);
    EXPECT_EQ(0, addedCount);
    EXPECT_EQ(nullptr, added);
    EXPECT_EQ(2, clistCount(&list));
    // The join left added null and both records in list, so this one call frees them all.
    recListFree(&list);
}

} // namespace
