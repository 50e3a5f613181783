// TrueType characters as lettering elements, from the fonts of the system ("Arial" is DejaVu Sans
// under Wine).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "artwork/win32/fontstate.h"
#include "artwork/win32/textshapes.h"
#include "elements/plygon.h"
#include "elements/rectd.h"
#include "engine/records/node.h"
#include "engine/records/path.h"
#include "engine/records/points.h"
#include "lettering/characters.h"
#include "lettering/ttfglyph.h"
#include "lettering_fixture.h"
#include "stitches/strike.h"

namespace
{
void freeNodes(ItemList* list)
{
    nodeListFree(list, [](void* node) { nodeFree(static_cast<PathNode*>(node)); });
}

EngRect boxOfNodes(int code, int strokes = 0)
{
    ItemList* nodes = ttfGlyphNodes(nullptr, code, strokes, 0);
    EngRect box{0, 0, -1, -1};
    if (nodes != nullptr) {
        nodeListBounds(nodes, nullptr, &box);
        freeNodes(nodes);
    }
    return box;
}

// The metrics of the character in a font of the face at the letter height on the screen, read as
// the typing command reads them.
GLYPHMETRICS metricsOf(int code, double letterHeight)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    LOGFONTA lf = {};
    lf.lfHeight = -static_cast<LONG>(GetDeviceCaps(screen, LOGPIXELSY) * letterHeight / 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    GLYPHMETRICS gm;
    std::memset(&gm, 0, sizeof(gm));
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    EXPECT_NE(GetGlyphOutlineA(dc, code, GGO_NATIVE, &gm, 0, nullptr, &identity), GDI_ERROR);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return gm;
}

// Every member of every stroke of the glyph is of the class.
bool allPiecesAre(CStdChar* glyph, CRuntimeClass* cls)
{
    for (POSITION s = glyph->GetMemberList()->GetHeadPosition(); s != nullptr;) {
        CStrike* strike = static_cast<CStrike*>(glyph->GetMemberList()->GetNext(s));
        for (POSITION p = strike->GetMemberList()->GetHeadPosition(); p != nullptr;)
            if (strike->GetMemberList()->GetNext(p)->GetRuntimeClass() != cls)
                return false;
    }
    return true;
}

class TtfGlyph : public LetteringTest
{
protected:
    void SetUp() override
    {
        LOGFONTA* lf = fontStateGetLogFont();
        std::memset(lf, 0, sizeof(*lf));
        lf->lfWeight = FW_NORMAL;
        lf->lfCharSet = DEFAULT_CHARSET;
        *fontStateGetHeight() = 0;
        fontStateNormalizeFor(nullptr, 0);
    }
};
} // namespace

// The nodes stand upright: mirrored about the middle of their box, which stays where it was.
TEST_F(TtfGlyph, NodesOfACharacterAreTurnedUpright)
{
    const char text[] = "A";
    ItemList* raw = textToShapes(nullptr, nullptr, text, 0, 1, 0);
    ASSERT_NE(raw, nullptr);
    EngRect rawBox;
    ASSERT_EQ(nodeListBounds(raw, nullptr, &rawBox), 1);
    // The apex of "A" is its point of smallest y in the outline's downward y.
    float apexX = 0, apexY = 1e9f;
    for (PathNode* n = nodeListFirstLive(raw); n != nullptr; n = nodeListNextLive(raw))
        for (int i = 0; i < n->path->count; i++)
            if (n->path->points[i].y < apexY) {
                apexY = n->path->points[i].y;
                apexX = n->path->points[i].x;
            }
    freeNodes(raw);

    ItemList* nodes = ttfGlyphNodes(nullptr, 'A', 0, 0);
    ASSERT_NE(nodes, nullptr);
    EngRect box;
    ASSERT_EQ(nodeListBounds(nodes, nullptr, &box), 1);
    EXPECT_NEAR(box.top, rawBox.top, 1);
    EXPECT_NEAR(box.bottom, rawBox.bottom, 1);
    float topY = -1e9f, topX = 0;
    for (PathNode* n = nodeListFirstLive(nodes); n != nullptr; n = nodeListNextLive(nodes))
        for (int i = 0; i < n->path->count; i++)
            if (n->path->points[i].y > topY) {
                topY = n->path->points[i].y;
                topX = n->path->points[i].x;
            }
    freeNodes(nodes);
    EXPECT_NEAR(topX, apexX, 0.01) << "the apex is now the point of largest y";
    EXPECT_NEAR(topY, rawBox.top + rawBox.bottom - apexY, 0.01);

    EXPECT_EQ(ttfGlyphNodes(nullptr, ' ', 0, 0), nullptr) << "no outline, no nodes";
}

// Outline mode: one stroke per shape, its outer outline and its holes closed; strokes mode: two
// rails with guide lines per stroke, the glyph's strokes connected.
TEST_F(TtfGlyph, GlyphInOutlinesAndInStrokes)
{
    struct Case {
        int code;
        int strokes;
        int members; // of the first stroke (outline mode)
    };
    const Case cases[] = {{'A', 0, 2}, {'O', 0, 2}, {'I', 0, 1}, {'I', 1, 2}, {'O', 1, 2}};
    for (const Case& c : cases) {
        CStdChar* glyph = ttfGlyphToStdChar(nullptr, c.code, c.strokes, 0);
        ASSERT_NE(glyph, nullptr) << char(c.code) << c.strokes;
        EXPECT_EQ(glyph->m_nCharCode, c.code);
        ASSERT_GE(glyph->GetMemberCount(), 1);
        CStrike* first = static_cast<CStrike*>(glyph->GetFirstMember());
        EXPECT_EQ(first->GetMemberCount(), c.members) << char(c.code) << c.strokes;
        if (c.strokes == 0) {
            EXPECT_EQ(glyph->GetMemberCount(), 1) << char(c.code);
            EXPECT_TRUE(allPiecesAre(glyph, RUNTIME_CLASS(CPlygon))) << char(c.code);
            EXPECT_EQ(first->GetGuideLines(), nullptr);
        } else {
            for (POSITION s = glyph->GetMemberList()->GetHeadPosition(); s != nullptr;) {
                CStrike* strike = static_cast<CStrike*>(glyph->GetMemberList()->GetNext(s));
                ASSERT_NE(strike->GetGuideLines(), nullptr) << char(c.code);
                EXPECT_GT(strike->GetGuideLines()->GetCount(), 0) << char(c.code);
            }
        }
        EXPECT_NE(first->GetStrokeGuide(), nullptr) << "every stroke has its entry and exit";
        // Font units: the glyph is as tall as its nodes.
        const EngRect nodes = boxOfNodes(c.code);
        CRectD* box = glyph->ComputeBoundingBox();
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->Height(), nodes.bottom - nodes.top, 2.0) << char(c.code) << c.strokes;
        delete glyph;
    }
    EXPECT_EQ(ttfGlyphToStdChar(nullptr, ' ', 0, 0), nullptr);
    EXPECT_EQ(ttfGlyphToStdChar(nullptr, ' ', 1, 0), nullptr);
}

// The character is centred on x = 0; the top of "A" lies gmptGlyphOrigin.y x k above the baseline
// (k = y scale x glyph height / black-box height), and "g" hangs below it.
TEST_F(TtfGlyph, CharacterStandsOnTheBaseline)
{
    const double height = 12.0;
    float xs = 0, ys = 0;
    ASSERT_EQ(ttfProbeMetrics(nullptr, 1.0f, (float)height, &xs, &ys, nullptr, nullptr), 1);
    struct Case {
        int code;
        bool descends;
    };
    for (const Case c : {Case{'A', false}, Case{'g', true}}) {
        const GLYPHMETRICS gm = metricsOf(c.code, height);
        ASSERT_GT(gm.gmBlackBoxY, 0u);
        CEleChar* ch = ttfCharToEleChar(nullptr, &gm, c.code, xs, ys, 0, 0);
        ASSERT_NE(ch, nullptr) << char(c.code);
        EXPECT_EQ(ch->GetColor(), 0u);
        CStdChar* glyph = ch->GetStdChar();
        CRectD box(*glyph->ComputeBoundingBox());
        CStdChar* unscaled = ttfGlyphToStdChar(nullptr, c.code, 0, 0);
        ASSERT_NE(unscaled, nullptr);
        const double fontHeight = unscaled->ComputeBoundingBox()->Height();
        delete unscaled;
        const double k = ys * fontHeight / gm.gmBlackBoxY;
        EXPECT_NEAR(box.left + box.right, 0.0, 1e-6) << char(c.code);
        EXPECT_NEAR(box.top, gm.gmptGlyphOrigin.y * k, 1e-6) << char(c.code);
        EXPECT_NEAR(box.Height(), ys * fontHeight, 1e-6) << char(c.code);
        EXPECT_EQ(box.bottom < -0.5, c.descends) << char(c.code) << " bottom " << box.bottom;
        if (c.code == 'A') {
            EXPECT_NEAR(box.bottom, 0.0, 0.3) << "the capital stands on the baseline";
            EXPECT_NEAR(box.Height(), height, 0.05) << "cap height = letter height";
        }
        ASSERT_NE(glyph->GetOutline(), nullptr) << "the frame is built";
        EXPECT_GT(ch->GetMemberCount(), 0) << "the pieces are placed";
        delete ch;
    }
    GLYPHMETRICS empty;
    std::memset(&empty, 0, sizeof(empty));
    EXPECT_EQ(ttfCharToEleChar(nullptr, &empty, 'A', xs, ys, 0, 0), nullptr) << "no black box, no character";
    EXPECT_EQ(ttfCharToEleChar(nullptr, nullptr, 'A', xs, ys, 0, 0), nullptr);
    const GLYPHMETRICS gm = metricsOf('A', height);
    EXPECT_EQ(ttfCharToEleChar(nullptr, &gm, ' ', xs, ys, 0, 0), nullptr) << "no outline, no character";
}

TEST_F(TtfGlyph, ProbeMetrics)
{
    const float height = 10.0f, ratio = 0.8f;
    const EngRect a = boxOfNodes('A'), g = boxOfNodes('g'), o = boxOfNodes('O');
    const double s = height / double(a.bottom - a.top);
    float xs = 0, ys = 0, line = 0, blank = 0;
    ASSERT_EQ(ttfProbeMetrics(nullptr, ratio, height, &xs, &ys, &line, &blank), 1);
    EXPECT_FLOAT_EQ(ys, (float)s);
    EXPECT_FLOAT_EQ(xs, (float)(ratio * s));
    EXPECT_NEAR(line, s * (g.bottom - a.top), 1e-4) << "top of A to the bottom of g";
    EXPECT_GT(line, height);
    // Half the width of "O" times the x scale, whatever the width of "A".
    EXPECT_NEAR(blank, xs * (o.right - o.left) * 0.5, 1e-4);

    // Without the optional outputs the scales alone.
    xs = ys = 0;
    EXPECT_EQ(ttfProbeMetrics(nullptr, ratio, height, &xs, &ys, nullptr, nullptr), 1);
    EXPECT_FLOAT_EQ(ys, (float)s);
}

// The typing command empties the pieces and strokes of an outline character before the refit;
// the strokes take the box the character had, within 0.005 at its left and bottom.
TEST_F(TtfGlyph, RefitAsStrokesKeepsTheBox)
{
    float xs = 0, ys = 0;
    ASSERT_EQ(ttfProbeMetrics(nullptr, 1.0f, 12.0f, &xs, &ys, nullptr, nullptr), 1);
    for (int code : {'I', 'O', 'L'}) {
        const GLYPHMETRICS gm = metricsOf(code, 12.0);
        CEleChar* ch = ttfCharToEleChar(nullptr, &gm, code, xs, ys, 0, 0);
        ASSERT_NE(ch, nullptr);
        CStdChar* glyph = ch->GetStdChar();
        glyph->m_position = CPointD(20.0, 5.0);
        ch->RebuildOutline();
        const CRectD before(*glyph->ComputeBoundingBox());

        ch->GetMemberList()->DeleteAll();
        glyph->GetMemberList()->DeleteAll();
        ASSERT_EQ(ttfRefitAsStrokes(nullptr, ch, 0), 1) << char(code);
        const CRectD after(*glyph->ComputeBoundingBox());
        EXPECT_NEAR(after.left, before.left, 0.005) << char(code);
        EXPECT_NEAR(after.bottom, before.bottom, 0.005) << char(code);
        EXPECT_NEAR(after.Width(), before.Width(), 0.005) << char(code);
        EXPECT_NEAR(after.Height(), before.Height(), 0.005) << char(code);
        EXPECT_EQ(glyph->m_position.x, 20.0) << "the placement stays";
        CStrike* first = static_cast<CStrike*>(glyph->GetFirstMember());
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->GetGuideLines(), nullptr) << "now strokes";
        EXPECT_EQ(ch->GetMemberCount(), glyph->GetMemberCount()) << "the pieces are built again";
        delete ch;
    }
    CEleChar bare;
    EXPECT_EQ(ttfRefitAsStrokes(nullptr, &bare, 0), 0) << "no glyph";
}
