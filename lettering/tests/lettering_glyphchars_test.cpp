// Glyphs to characters: guide lines and stroke guides set on strikes, and glyphs built from the
// shape builder's outline nodes in outline and in strokes mode.
#include <gtest/gtest.h>

#include <vector>

#include "engine/prepare/shapepipe.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "lettering/glyphchars.h"
#include "lettering_fixture.h"

namespace
{
constexpr uint8_t kColumnEnd = 0x10;

// A node of the path tagged with the group word.
PathNode* taggedNode(uint32_t group, int type, std::initializer_list<PathPoint> points)
{
    std::vector<PathPoint> v(points);
    PathNode* node = nodeNewFromPoints(v.data(), (int)v.size(), type, 0);
    node->reserved[1] = group;
    return node;
}

// A closed rectangle x0..x1 by 0..2 marked at its corners as column ends (or not): one column.
PathNode* columnNode(uint32_t group, float x0, float x1, bool marked = true)
{
    const uint8_t m = marked ? kColumnEnd : 0;
    return taggedNode(group, 1006, {{x0, 0, 0, m}, {x1, 0, 0, m}, {x1, 2, 0, m}, {x0, 2, 0, m}});
}

ItemList* listOf(std::initializer_list<PathNode*> nodes)
{
    ItemList* list = nodeListNew(nullptr);
    for (PathNode* n : nodes)
        nodeListAppend(list, n);
    return list;
}

void freeList(ItemList* list)
{
    nodeListFree(list, [](void* node) { nodeFree(static_cast<PathNode*>(node)); });
}

CStrike* strikeAt(CStdChar* glyph, int i)
{
    return (CStrike*)glyph->GetMemberList()->GetAtIndex(i);
}

CGuideLine* lineAt(CStrike* s, int i)
{
    return (CGuideLine*)s->GetGuideLines()->GetAtIndex(i);
}
} // namespace

// A guide line joins p projected onto the first member and q projected onto the last, with exactly
// those two knots and their parameters; the list is made for the first line.
TEST_F(LetteringTest, GuideLineProjectsOntoTheRails)
{
    CStrike* s = strokeOf({plyOf({CPointD(0, 0), CPointD(10, 0)}), plyOf({CPointD(0, 4), CPointD(10, 4)})});
    ASSERT_EQ(s->GetGuideLines(), nullptr);
    strikeAddGuideLine(s, CPointD(2.5, -1), CPointD(7.5, 5));
    strikeAddGuideLine(s, CPointD(5, 1), CPointD(5, 3));
    ASSERT_NE(s->GetGuideLines(), nullptr);
    ASSERT_EQ(s->GetGuideLines()->GetCount(), 2);
    CGuideLine* g = lineAt(s, 0);
    ASSERT_EQ(g->CPly::GetKnotCount(), 2);
    expectPoint(g->GetKnotArray()[0], 2.5, 0);
    expectPoint(g->GetKnotArray()[1], 7.5, 4);
    EXPECT_NEAR(g->m_dFirstParam, 0.25, 1e-9);
    EXPECT_NEAR(g->m_dSecondParam, 0.75, 1e-9);
    EXPECT_NEAR(lineAt(s, 1)->m_dFirstParam, 0.5, 1e-9) << "appended in call order";
    delete s;

    CStrike empty;
    strikeAddGuideLine(&empty, CPointD(0, 0), CPointD(1, 1));
    EXPECT_EQ(empty.GetGuideLines(), nullptr) << "no rails, no line";
}

// The stroke guide runs from the member nearest the start to the member nearest the end, naming
// both; a strike without members loses its old guide.
TEST_F(LetteringTest, EntryExitOnTheNearestMembers)
{
    CElement* low = plyOf({CPointD(0, 0), CPointD(10, 0)});
    CElement* high = plyOf({CPointD(0, 4), CPointD(10, 4)});
    CStrike* s = strokeOf({low, high});
    strikeSetEntryExit(s, CPointD(1, 3.5), CPointD(9, 0.5));
    CGuideLine* guide = s->GetStrokeGuide();
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(guide->GetAttachedList(), nullptr);
    ASSERT_EQ(guide->GetAttachedList()->GetCount(), 2);
    EXPECT_EQ(guide->GetAttachedList()->GetAtIndex(0), high) << "start member first";
    EXPECT_EQ(guide->GetAttachedList()->GetAtIndex(1), low);
    ASSERT_EQ(guide->CPly::GetKnotCount(), 2);
    expectPoint(guide->GetKnotArray()[0], 1, 4);
    expectPoint(guide->GetKnotArray()[1], 9, 0);
    EXPECT_NEAR(guide->m_dFirstParam, 0.1, 1e-9);
    EXPECT_NEAR(guide->m_dSecondParam, 0.9, 1e-9);
    delete s;

    CStrike bare;
    bare.SetStrokeGuide(new CGuideLine(CPointD(0, 0), CPointD(1, 0)));
    strikeSetEntryExit(&bare, CPointD(0, 0), CPointD(1, 0));
    EXPECT_EQ(bare.GetStrokeGuide(), nullptr);
}

// Outline mode: one stroke per object start, every node a closed outline of it; nodes without a
// group number carry nothing and a run start after the first node ends the glyph.
TEST_F(LetteringTest, NodesToGlyphInOutlines)
{
    ItemList* nodes = listOf({
        columnNode(kGroupRunStart | kGroupObjectStart | 300, 0, 4),
        columnNode(300, 1, 2),                      // a hole of the first shape
        columnNode(0, 20, 30),                      // no outline
        columnNode(kGroupObjectStart | 301, 6, 10), // second shape
        columnNode(kGroupRunStart | 302, 40, 50),   // next run: not this glyph's
    });
    CStdChar* glyph = strokeNodesToStdChar(nodes, 'B', 0);
    freeList(nodes);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->m_nCharCode, 'B');
    ASSERT_EQ(glyph->GetMemberCount(), 2);
    EXPECT_EQ(strikeAt(glyph, 0)->GetMemberCount(), 2);
    EXPECT_EQ(strikeAt(glyph, 1)->GetMemberCount(), 1);
    for (int i = 0; i < 2; i++) {
        EXPECT_TRUE(memberAt(strikeAt(glyph, i), 0)->IsKindOf(RUNTIME_CLASS(CPlygon)));
        EXPECT_NE(strikeAt(glyph, i)->GetStrokeGuide(), nullptr);
    }
    EXPECT_DOUBLE_EQ(glyph->ComputeBoundingBox()->right, 10.0);
    delete glyph;

    EXPECT_EQ(strokeNodesToStdChar(nullptr, 'B', 0), nullptr);
    ItemList* empty = listOf({columnNode(kGroupRunStart | kGroupObjectStart, 0, 4)});
    EXPECT_EQ(strokeNodesToStdChar(empty, 'B', 0), nullptr) << "only nodes without outline";
    freeList(empty);
}

// Strokes mode: each stroke's node (split at its column ends) gives two rails with guide lines; a
// stroke whose rails give no guide lines, the first or a later one, gives no glyph at all.
TEST_F(LetteringTest, NodesToGlyphInStrokes)
{
    ItemList* nodes = listOf({
        columnNode(kGroupRunStart | kGroupObjectStart | 400, 0, 10),
        columnNode(kGroupObjectStart | 401, 0, 10),
    });
    CStdChar* glyph = strokeNodesToStdChar(nodes, 'H', 1);
    freeList(nodes);
    ASSERT_NE(glyph, nullptr);
    ASSERT_EQ(glyph->GetMemberCount(), 2);
    for (int i = 0; i < 2; i++) {
        CStrike* s = strikeAt(glyph, i);
        EXPECT_EQ(s->GetMemberCount(), 2);
        EXPECT_FALSE(memberAt(s, 0)->IsKindOf(RUNTIME_CLASS(CPlygon))) << "open rails";
        ASSERT_NE(s->GetGuideLines(), nullptr);
        EXPECT_GE(s->GetGuideLines()->GetCount(), 2);
        EXPECT_NE(s->GetStrokeGuide(), nullptr);
    }
    delete glyph;

    struct Case {
        const char* name;
        bool firstMarked, secondMarked;
    };
    for (const Case& c : {Case{"first stroke", false, true}, Case{"second stroke", true, false}}) {
        ItemList* failing = listOf({
            columnNode(kGroupRunStart | kGroupObjectStart | 410, 0, 10, c.firstMarked),
            columnNode(kGroupObjectStart | 411, 0, 10, c.secondMarked),
        });
        EXPECT_EQ(strokeNodesToStdChar(failing, 'H', 1), nullptr) << c.name;
        freeList(failing);
    }
}
