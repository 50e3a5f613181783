// Text into engine outlines under Wine, with DejaVu Sans as "Arial".
#include "artwork/win32/textshapes.h"

#include "artwork/win32/fontstate.h"
#include "engine/prepare/shapepipe.h"
#include "engine/records/itemlist.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "font_fixture.h"

namespace
{

struct NodeSummary {
    int32_t type;
    uint32_t tag;
};

std::vector<NodeSummary> summary(ItemList* list)
{
    std::vector<NodeSummary> out;
    for (void* item = dlistFirst(list); item; item = dlistNext(list)) {
        const PathNode* node = static_cast<PathNode*>(item);
        out.push_back({node->path->type, node->reserved[1]});
    }
    return out;
}

void freeNodes(ItemList* list)
{
    nodeListFree(list, [](void* node) { nodeFree(static_cast<PathNode*>(node)); });
}

class TextOutlines : public LetteringFont
{
protected:
    void SetUp() override
    {
        LetteringFont::SetUp();
        fontStateNormalizeFor(nullptr, 0);
    }
};

TEST_F(TextOutlines, EachGlyphContourBecomesOneClosedNode)
{
    struct Case {
        const char* text;
        std::vector<int32_t> types;
        std::vector<uint32_t> tags;
    };
    const Case cases[] = {
        {"O", {1008, 1008}, {1, 1}}, // outer outline and hole, curved
        {"A", {1006, 1006}, {1, 1}}, // straight pieces only
        {"I", {1006}, {1}},
        {"IO", {1006, 1008, 1008}, {1, 2, 2}}, // one number per character
    };
    for (const Case& c : cases) {
        ItemList* list = textToOutlineNodes(nullptr, nullptr, c.text);
        ASSERT_NE(list, nullptr) << c.text;
        std::vector<int32_t> types;
        std::vector<uint32_t> tags;
        for (const NodeSummary& n : summary(list)) {
            types.push_back(n.type);
            tags.push_back(n.tag);
        }
        EXPECT_EQ(types, c.types) << c.text;
        EXPECT_EQ(tags, c.tags) << c.text;
        EngRect box;
        ASSERT_EQ(nodeListBounds(list, nullptr, &box), 1);
        EXPECT_EQ(box.left, 0) << c.text << ": the text's box starts at the origin";
        EXPECT_EQ(box.top, 0) << c.text;
        freeNodes(list);
    }
    EXPECT_EQ(textToOutlineNodes(nullptr, nullptr, " "), nullptr) << "no outline, no list";
    EXPECT_EQ(textToOutlineNodes(nullptr, nullptr, ""), nullptr);
}

// The shape builder gets one run per character. Without decomposing (the measuring call, options
// 0, 1, 0) each character gives its one shape: the outer outline first, marked as a shape's start,
// and its hole. Decomposing (any nonzero flag) makes "O" a ring: two nodes of one group number.
TEST_F(TextOutlines, ShapesOfEachCharacter)
{
    struct Case {
        const char* text;
        int normalise;
        size_t runs;
        size_t shapeStarts; // nodes with the shape-start bit
        size_t nodes;
    };
    const Case cases[] = {
        {"O", 0, 1, 1, 2}, {"A", 0, 1, 1, 2}, {"g", 0, 1, 1, 2}, {"IO", 0, 2, 2, 3}, {"O", 5, 1, 1, 2},
    };
    for (const Case& c : cases) {
        ItemList* shapes = textToShapes(nullptr, nullptr, c.text, c.normalise, 1, 0);
        ASSERT_NE(shapes, nullptr) << c.text;
        size_t runs = 0;
        size_t starts = 0;
        std::vector<uint32_t> numbers;
        for (void* item = dlistFirst(shapes); item; item = dlistNext(shapes)) {
            const PathNode* node = static_cast<PathNode*>(item);
            const uint32_t word = node->reserved[1];
            runs += (word & kGroupRunStart) ? 1 : 0;
            starts += (word & kGroupObjectStart) ? 1 : 0;
            numbers.push_back(word & kGroupNumberMask);
            EXPECT_TRUE(node->path && node->path->count > 2) << c.text;
        }
        EXPECT_EQ(runs, c.runs) << c.text;
        EXPECT_EQ(starts, c.shapeStarts) << c.text;
        ASSERT_EQ(numbers.size(), c.nodes) << c.text;
        if (c.normalise) {
            EXPECT_EQ(numbers[0], numbers[1]) << c.text << ": a ring keeps one number";
        }
        freeNodes(shapes);
    }
    EXPECT_EQ(textToShapes(nullptr, nullptr, " ", 0, 1, 0), nullptr) << "no outline, no shapes";
    EXPECT_EQ(textToShapes(nullptr, nullptr, nullptr, 0, 1, 0), nullptr);
}

TEST_F(TextOutlines, TextBoxFromMetricsAndShapes)
{
    const TEXTMETRICA metrics = *fontStateTextMetrics(nullptr, nullptr);
    RECT box;
    int descent = -1;
    ASSERT_EQ(textBoxMetrics(nullptr, nullptr, &box, &descent), 1);
    EXPECT_EQ(descent, metrics.tmDescent);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);

    // The right is the width of the shapes of "A", the bottom the height of "ABC" plus the descent.
    auto boxOf = [](const char* text) {
        ItemList* shapes = textToShapes(nullptr, nullptr, text, 0, 1, 0);
        EngRect r{};
        EXPECT_EQ(nodeListBounds(shapes, nullptr, &r), 1);
        freeNodes(shapes);
        return r;
    };
    const EngRect a = boxOf("A");
    const EngRect abc = boxOf("ABC");
    EXPECT_EQ(box.right, a.right - a.left);
    EXPECT_EQ(box.bottom, abc.bottom - abc.top + metrics.tmDescent);
    EXPECT_GT(box.right, 0);
    EXPECT_LT(box.right, metrics.tmMaxCharWidth);
}

} // namespace
