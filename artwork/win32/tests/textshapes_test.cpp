// Text into engine outlines under Wine, with DejaVu Sans as "Arial".
#include "artwork/win32/textshapes.h"

#include "artwork/win32/fontstate.h"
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

} // namespace
