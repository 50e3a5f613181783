// Glyphs to characters: guide lines and stroke guides set on strikes, and glyphs built from the
// shape builder's outline nodes in outline and in strokes mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/prepare/shapepipe.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/records.h"
#include "lettering/fontlib.h"
#include "lettering/glyphchars.h"
#include "lettering_fixture.h"
#include "library/tests/testfonts.h"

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

// The folder holding the test fonts, handed to the font module by a plain function.
std::string fontFolder;
int fontFolderSource(char* buffer)
{
    std::snprintf(buffer, kFontPathSize, "%s", fontFolder.c_str());
    return 0;
}

// The two test fonts in a folder of their own; each test makes one of them current.
struct EmbroideryFontTest : LetteringTest {
    static void SetUpTestSuite()
    {
        LetteringTest::SetUpTestSuite();
        char pattern[] = "/tmp/glyphchars_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        fontFolder = std::string(pattern) + "/";
        ASSERT_EQ(testFontWriteFolder(pattern), 0);
    }
    static void TearDownTestSuite()
    {
        std::remove((fontFolder + "Outline.qfl").c_str());
        std::remove((fontFolder + "Stroke.qfl").c_str());
        rmdir(fontFolder.c_str());
    }
    void SetUp() override { fontSetFolderSource(fontFolderSource); }
    void TearDown() override
    {
        fontCloseCurrent();
        fontSetFolderSource(nullptr);
    }

    // Makes the font current and measures it for letters of the height: 1 on success.
    int useFont(const char* font, int strokes, float height)
    {
        char name[32];
        std::snprintf(name, sizeof name, "%s", font);
        if (!fontOpenCurrent(name, 1))
            return 0;
        return fontProbeMetrics(strokes, 1.0f, height, &xs, &ys, nullptr, &shift, nullptr);
    }
    CEleChar* character(int code, int strokes) { return fontGlyphToEleChar(code, strokes, shift, xs, ys); }

    float xs = 0, ys = 0, shift = 0;
};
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

// An outline-font letter stands centred on x = 0 on the baseline y = 0, its cap height the letter
// height, its outlines closed and its strokes entered and left where the glyph says.
TEST_F(EmbroideryFontTest, OutlineLetterOnTheBaseline)
{
    ASSERT_EQ(useFont("Outline", 0, 14.0f), 1);
    CEleChar* a = character('A', 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetColor(), 0u);
    CStdChar* glyph = a->GetStdChar();
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->m_nCharCode, 'A');
    const CRectD box(*glyph->ComputeBoundingBox());
    EXPECT_NEAR(box.left + box.right, 0.0, 1e-9);
    EXPECT_NEAR(box.bottom, 0.0, 1e-5);
    EXPECT_NEAR(box.top, 14.0, 1e-5) << "cap height = letter height";
    EXPECT_NEAR(box.Width(), 400 * xs, 1e-5);
    ASSERT_EQ(glyph->GetMemberCount(), 1);
    CStrike* stroke = strikeAt(glyph, 0);
    ASSERT_EQ(stroke->GetMemberCount(), 1);
    EXPECT_TRUE(memberAt(stroke, 0)->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_EQ(stroke->GetGuideLines(), nullptr) << "outlines have no guide lines";
    // From the triangle's first point to its third.
    ASSERT_NE(stroke->GetStrokeGuide(), nullptr);
    EXPECT_DOUBLE_EQ(stroke->GetStrokeGuide()->m_dFirstParam, 0.0);
    EXPECT_DOUBLE_EQ(stroke->GetStrokeGuide()->m_dSecondParam, 2.0);
    ASSERT_NE(glyph->GetOutline(), nullptr) << "the frame is built";
    EXPECT_EQ(a->GetMemberCount(), 1) << "the piece is placed";
    delete a;

    // The descender of "g" hangs below the baseline by its share of the cap height.
    CEleChar* g = character('g', 0);
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->GetStdChar()->ComputeBoundingBox()->bottom, -200 * ys, 1e-5);
    delete g;

    struct Missing {
        int code;
        const char* why;
    };
    for (const Missing m :
         {Missing{'Q', "no glyph"}, Missing{'Z', "table bit clear"}, Missing{' ', "no entry"}})
        EXPECT_EQ(character(m.code, 0), nullptr) << m.why;
    fontCloseCurrent();
    EXPECT_EQ(character('A', 0), nullptr) << "no current font";
}

// Strokes mode: rails stay open and take the guide pairs of the glyph (a three-point guide path
// gives its first pair only); a stroke without guide paths pairs its rails itself; outlines of an
// outline font stay closed.
TEST_F(EmbroideryFontTest, StrokeLetters)
{
    ASSERT_EQ(useFont("Stroke", 1, 10.0f), 1);
    struct Case {
        int code;
        std::vector<int> guideLines; // per stroke; -1: some, paired by the strike
    };
    const Case cases[] = {{'H', {2, 2, 2}}, {'A', {2, 2, 1}}, {'I', {-1}}};
    for (const Case& c : cases) {
        CEleChar* ch = character(c.code, 1);
        ASSERT_NE(ch, nullptr) << char(c.code);
        CStdChar* glyph = ch->GetStdChar();
        ASSERT_EQ(glyph->GetMemberCount(), (int)c.guideLines.size()) << char(c.code);
        for (int i = 0; i < (int)c.guideLines.size(); i++) {
            CStrike* s = strikeAt(glyph, i);
            ASSERT_EQ(s->GetMemberCount(), 2);
            EXPECT_FALSE(memberAt(s, 0)->IsKindOf(RUNTIME_CLASS(CPlygon))) << char(c.code) << i;
            ASSERT_NE(s->GetGuideLines(), nullptr) << char(c.code) << i;
            if (c.guideLines[i] < 0)
                EXPECT_GT(s->GetGuideLines()->GetCount(), 0) << char(c.code);
            else
                EXPECT_EQ(s->GetGuideLines()->GetCount(), c.guideLines[i]) << char(c.code) << i;
            EXPECT_NE(s->GetStrokeGuide(), nullptr);
        }
        const CRectD box(*glyph->ComputeBoundingBox());
        EXPECT_NEAR(box.left + box.right, 0.0, 1e-9) << char(c.code);
        EXPECT_NEAR(box.bottom, 0.0, 1e-5) << char(c.code);
        EXPECT_NEAR(box.top, 10.0, 1e-5) << char(c.code);
        delete ch;
    }
    // The crossbar's one guide line joins the rails' starts.
    CEleChar* a = character('A', 1);
    ASSERT_NE(a, nullptr);
    CGuideLine* bar = lineAt(strikeAt(a->GetStdChar(), 2), 0);
    EXPECT_NEAR(bar->m_dFirstParam, 0.0, 1e-9);
    EXPECT_NEAR(bar->m_dSecondParam, 0.0, 1e-9);
    delete a;

    ASSERT_EQ(useFont("Outline", 0, 10.0f), 1);
    CEleChar* o = character('O', 1);
    ASSERT_NE(o, nullptr);
    CStrike* ring = strikeAt(o->GetStdChar(), 0);
    ASSERT_EQ(ring->GetMemberCount(), 2);
    EXPECT_TRUE(memberAt(ring, 0)->IsKindOf(RUNTIME_CLASS(CPlygon)));
    EXPECT_TRUE(memberAt(ring, 1)->IsKindOf(RUNTIME_CLASS(CPlygon)));
    ASSERT_NE(ring->GetGuideLines(), nullptr) << "paired between the two outlines";
    EXPECT_GT(ring->GetGuideLines()->GetCount(), 0);
    delete o;
}
