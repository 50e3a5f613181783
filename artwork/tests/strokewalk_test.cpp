/*
 * Runs stroke designs through strokeToOutlineNode and checks how the strokes come out as path
 * nodes: which are joined into one outline, which path type each outline gets, and which strokes
 * are dropped. The walk keeps state between calls, namely the outline still open and the current
 * character number, so strokeWalkReset has to come before each new walk. Most tests build a
 * design, call walk, read the list through nodesOf, then free the list and the design separately.
 * The last test feeds real glyph outlines through the font reader and the glyph builder first.
 */
#include "artwork/strokewalk.h"

#include "artfixture.h"
#include "artwork/ttfreader.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "ttffixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// Walks the design's strokes into a new node list.
ItemList* walk(ArtDesign* design)
{
    ItemList* list = nodeListNew(nullptr);
    // Without this reset a second walk would continue the character numbers, and might extend the
    // open outline, of the one before it.
    strokeWalkReset();
    artDesignForEachStroke(design, strokeToOutlineNode, list);
    return list;
}

// The list keeps its own cursor, which dlistFirst sets and dlistNext moves. The returned pointers
// are borrowed and end with freeNodes.
std::vector<PathNode*> nodesOf(ItemList* list)
{
    std::vector<PathNode*> out;
    for (void* item = dlistFirst(list); item; item = dlistNext(list))
        out.push_back(static_cast<PathNode*>(item));
    return out;
}

// The list stores untyped pointers, so the callback restores the node type before nodeFree.
void freeNodes(ItemList* list)
{
    nodeListFree(list, [](void* node) { nodeFree(static_cast<PathNode*>(node)); });
}

// The design takes over the objects: tests free it with artDesignFree and nothing below it.
ArtDesign* designOf(std::initializer_list<ArtObject*> objects)
{
    return makeDesign({makeGroup(objects)});
}

// The two strokes run round a square and meet at (10, 10) and (0, 0). Gaps of 0 and 0.005 count as
// one point, so the result is a single closed node, 1006; a gap of 0.02 leaves two open nodes,
// 1005.
TEST(StrokeWalk, JointsWithinATolerancePointAreJoined)
{
    struct Case {
        const char* what;
        float gap;
        size_t nodes;
        int32_t firstType;
    };
    const Case cases[] = {
        {"exact joint", 0, 1, 1006},
        {"joint 0.005 apart", 0.005f, 1, 1006},
        {"joint 0.02 apart", 0.02f, 2, 1005},
    };
    for (const Case& c : cases) {
        ArtStroke* a = makeStroke(ART_POLYLINE, {{0, 0}, {10, 0}, {10, 10}});
        ArtStroke* b = makeStroke(ART_POLYLINE, {{10 + c.gap, 10}, {0, 10}, {0, 0}});
        ArtDesign* design = designOf({makeObject({makeContour({a, b})})});
        ItemList* list = walk(design);
        const std::vector<PathNode*> nodes = nodesOf(list);
        // Has to stop the test on a mismatch, since the lines below index into the nodes.
        ASSERT_EQ(nodes.size(), c.nodes) << c.what;
        EXPECT_EQ(+nodes[0]->path->type, c.firstType) << c.what;
        EXPECT_EQ(+nodes[0]->path->attribute, kStrokeNodeAttribute);
        if (c.nodes == 1) {
            // Three points and three points give six, less the shared joint. The return to (0, 0)
            // is kept as the fifth point.
            EXPECT_EQ(+nodes[0]->path->count, 5) << "the shared joint appears once";
        } else {
            EXPECT_EQ(+nodes[1]->path->type, 1005) << c.what;
        }
        freeNodes(list);
        artDesignFree(design);
    }
}

TEST(StrokeWalk, CurvedPiecesMakeSplineOutlines)
{
    ArtStroke* line = makeStroke(ART_POLYLINE, {{0, 0}, {10, 0}});
    // The curve starts at the line's end and returns to its start, so the outline closes. The end
    // points are doubled, as in the strokes the glyph builder makes.
    ArtStroke* curve = makeStroke(ART_PINNED_BSPLINE, {{10, 0}, {10, 0}, {10, 10}, {0, 0}, {0, 0}});
    ArtDesign* design = designOf({makeObject({makeContour({line, curve})})});
    ItemList* list = walk(design);
    const std::vector<PathNode*> nodes = nodesOf(list);
    ASSERT_EQ(nodes.size(), 1u);
    const Path* path = nodes[0]->path;
    // One curved piece is enough to turn the whole outline into type 1008 instead of 1006.
    EXPECT_EQ(path->type, 1008);
    // The line's points (kind 0), then the curve's: its first point kind 2, the inner ones 1.
    ASSERT_EQ(+path->count, 7) << "the curve's first point has another kind than the line's last";
    const uint8_t kinds[7] = {0, 0, 2, 1, 1, 1, 2};
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(+path->points[i].kind, kinds[i]) << i;
    freeNodes(list);
    artDesignFree(design);
}

TEST(StrokeWalk, ClosedStrokesAndDegenerateStrokes)
{
    ArtStroke* square = makeSquare(0, 0, 10);
    // The ends meet here too, but no point differs from the others by more than the tolerance, so
    // meeting ends alone don't make a closed outline.
    ArtStroke* dot = makeStroke(ART_POLYLINE, {{5, 5}, {5, 5}, {5.001f, 5}});
    ArtStroke* single = makeStroke(ART_POLYLINE, {{7, 7}});
    ArtDesign* design =
        designOf({makeObject({makeContour({square}), makeContour({dot}), makeContour({single})})});
    ItemList* list = walk(design);
    const std::vector<PathNode*> nodes = nodesOf(list);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(+nodes[0]->path->type, 1006) << "a single closed stroke is closed at once";
    EXPECT_EQ(+nodes[1]->path->type, 1005) << "all points coincide: an open node of its own";
    EXPECT_EQ(+nodes[2]->path->type, 1005);
    EXPECT_EQ(+nodes[2]->path->count, 1);
    freeNodes(list);
    artDesignFree(design);
}

// Within one contour these strokes would be joined at (10, 0).
TEST(StrokeWalk, ContoursAreNotJoinedAcrossTheirBoundary)
{
    // The second contour starts where the first one's open stroke ended.
    ArtStroke* a = makeStroke(ART_POLYLINE, {{0, 0}, {10, 0}});
    ArtStroke* b = makeStroke(ART_POLYLINE, {{10, 0}, {20, 0}});
    ArtDesign* design = designOf({makeObject({makeContour({a}), makeContour({b})})});
    ItemList* list = walk(design);
    EXPECT_EQ(nodesOf(list).size(), 2u);
    freeNodes(list);
    artDesignFree(design);
}

// Each stroke has a contour of its own, so dropping one can't affect another. The limit is 50000
// either way and inclusive: 50001 in x or -50001 in y drops the whole outline, while the last
// stroke, exactly on both limits, stays.
TEST(StrokeWalk, OtherTypesEmptyStrokesAndFarOutlinesAreDropped)
{
    ArtStroke* ellipse = makeStroke(ART_ELLIPSE, {{0, 0}, {10, 10}});
    ArtStroke* empty = makeStroke(ART_POLYLINE, {});
    ArtStroke* far = makeStroke(ART_POLYLINE, {{0, 0}, {50001, 0}});
    ArtStroke* below = makeStroke(ART_POLYLINE, {{0, -50001}, {0, 0}});
    ArtStroke* edge = makeStroke(ART_POLYLINE, {{-50000, 0}, {50000, 0}});
    ArtDesign* design =
        designOf({makeObject({makeContour({ellipse}), makeContour({empty}), makeContour({far}),
                              makeContour({below}), makeContour({edge})})});
    ItemList* list = walk(design);
    const std::vector<PathNode*> nodes = nodesOf(list);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(+nodes[0]->path->points[0].x, -50000);
    freeNodes(list);
    artDesignFree(design);
}

// The number counts objects, not contours: both squares of the first object get 1, the second
// object gets 2.
TEST(StrokeWalk, NodesAreTaggedWithTheCharacterNumberOfTheWalk)
{
    ArtObject* first = makeObject({makeContour({makeSquare(0, 0, 5)}), makeContour({makeSquare(1, 1, 1)})});
    ArtObject* second = makeObject({makeContour({makeSquare(10, 0, 5)})});
    ArtDesign* design = designOf({first, second});
    // The second round walks the same design again to show that the numbering restarts.
    for (int round = 0; round < 2; ++round) {
        ItemList* list = walk(design);
        const std::vector<PathNode*> nodes = nodesOf(list);
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_EQ(+nodes[0]->reserved[1], 1u) << "every walk numbers from 1";
        EXPECT_EQ(+nodes[1]->reserved[1], 1u);
        EXPECT_EQ(+nodes[2]->reserved[1], 2u);
        freeNodes(list);
    }
    artDesignFree(design);
}

TEST(StrokeWalk, ResetForgetsTheLastOpenContour)
{
    ArtStroke* a = makeStroke(ART_POLYLINE, {{0, 0}, {10, 0}});
    ArtStroke* b = makeStroke(ART_POLYLINE, {{10, 0}, {0, 0}});
    ArtContour* contour = makeContour({a, b});
    ItemList* list = nodeListNew(nullptr);
    strokeWalkReset();
    strokeToOutlineNode(a, list);
    // Without this, b would continue a at (10, 0) and the two would form one outline.
    strokeWalkReset();
    strokeToOutlineNode(b, list);
    EXPECT_EQ(nodesOf(list).size(), 2u) << "a new walk does not extend the last one's outline";
    freeNodes(list);
    artContourFree(contour);
}

TEST(StrokeWalk, SmallOperations)
{
    PathNode* empty = nodeNew();
    // Starts from non-null values, so the nulls checked below must have been written by the call.
    PathPoint *first = reinterpret_cast<PathPoint*>(1), *last = first;
    nodePathEnds(empty, &first, &last);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(nodePathHasNoMarks(empty), 1);
    EXPECT_EQ(nodeAppendNode(empty, empty), 1);
    nodeFree(empty);

    // The points differ by at most 0.009 on an axis, which still counts as the same place.
    const PointF line[3] = {{0, 0}, {0.005f, 0.005f}, {0, 0.009f}};
    PathNode* a = nodeFromRunF(1005, line, 3, 0, 31);
    EXPECT_EQ(pathHasDistinctPoints(a->path), 0);
    const PointF more[2] = {{0, 0.009f}, {30, 40}};
    PathNode* b = nodeFromRunF(1005, more, 2, 0, 31);
    EXPECT_EQ(pathHasDistinctPoints(b->path), 1);
    // Copies b's points into a: three and two give four, as b's first point repeats a's last. b
    // keeps its own path, which is changed below and freed separately.
    EXPECT_EQ(nodeAppendNode(a, b), 0);
    EXPECT_EQ(+a->path->count, 4) << "the coinciding first point of the same kind is dropped";
    EXPECT_EQ(+a->rect.right, 30);
    EXPECT_EQ(+a->rect.bottom, 40);
    // A point of kind 2 counts as a mark; the kind 0 points made above don't.
    b->path->points[0].kind = 2;
    EXPECT_EQ(nodePathHasNoMarks(b), 0);
    nodeFree(a);
    nodeFree(b);
}

// ---- Glyph contours through the reader, builders and walk ----

TEST(StrokeWalk, GlyphContoursBecomeOneClosedNodeEach)
{
    ASSERT_TRUE(ttfWriteFile(ttfTempPath("walk.ttf"), ttfFixture()));
    TtfFont* font = ttfOpen(ttfTempPath("walk.ttf").c_str());
    ASSERT_NE(font, nullptr);
    struct Case {
        uint32_t code;
        std::vector<int32_t> types;
    };
    // Only 'A' is all straight lines, hence 1006. 'C' is made of 'A' and 'B', so it yields their
    // three contours in that order.
    const Case cases[] = {{'A', {1006}}, {'B', {1008, 1008}}, {'G', {1008}}, {'C', {1006, 1008, 1008}}};
    for (const Case& c : cases) {
        // The first call, without a buffer, only asks for the size; the second fills a buffer of
        // that size.
        const int32_t size = ttfGlyphOutline(font, c.code, 2, nullptr, 0, nullptr, nullptr);
        std::vector<uint8_t> buffer(static_cast<size_t>(size));
        ttfGlyphOutline(font, c.code, 2, nullptr, size, buffer.data(), nullptr);
        ArtObject* object =
            glyphBuildObject(nullptr, nullptr, c.code, buffer.data(), static_cast<uint32_t>(size), 0, 0, 0);
        ArtDesign* design = designOf({object});
        artDesignFlatten(design);
        ItemList* list = walk(design);
        std::vector<int32_t> types;
        for (PathNode* node : nodesOf(list)) {
            types.push_back(+node->path->type);
            EXPECT_EQ(+node->reserved[1], 1u);
        }
        EXPECT_EQ(types, c.types) << char(c.code);
        freeNodes(list);
        artDesignFree(design);
    }
    ttfClose(font);
}

} // namespace
