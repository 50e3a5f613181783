// Properties of every lettering stitch type over texts typed in the two test fonts, at small and
// large letter heights, straight and shaped (an arch and a diamond): no plain stitch is longer than
// the general maximum stitch length, and every needle point lies near the letters. The lettering
// kinds' counterpart of the stitch objects' property test (stitches/tests), which holds the
// non-lettering kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "lettering/boxwarp.h"
#include "lettering/diamondwarp.h"
#include "lettering/fontlib.h"
#include "lettering/glyphchars.h"
#include "lettering/tests/letteringproperty_fixture.h"
#include "library/tests/testfonts.h"

namespace
{
using namespace letteringproperty;

std::string fontFolder;
int fontFolderSource(char* buffer)
{
    std::snprintf(buffer, kFontPathSize, "%s", fontFolder.c_str());
    return 0;
}

// A text typed in a font: the font, the mode its letters are read in, the size and width ratio.
struct Typing {
    const char* font;
    int strokes; // 0 outlines (a lettering of the first kind), 1 strokes (second kind)
    const char* text;
    double height;
    double ratio;
};

// The row of the text as the typing command places it: letters side by side from x = 20 on the
// baseline y = 20, 1 mm apart; a blank or a letter the font lacks leaves a gap.
CEleRow* typeRow(const Typing& t)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s", t.font);
    if (!fontOpenCurrent(name, 1))
        return NULL;
    float xs = 0, ys = 0, shift = 0, blank = 0;
    if (!fontProbeMetrics(t.strokes, (float)t.ratio, (float)t.height, &xs, &ys, NULL, &shift, &blank))
        return NULL;
    CEleRow* row = new CEleRow;
    row->SetKind(row->GetKind() | (t.strokes ? LETTERKIND_SECOND : LETTERKIND_FIRST));
    CPointD pen(20, 20);
    for (const char* c = t.text; *c != 0; c++) {
        CEleChar* ch = *c == ' ' ? NULL : fontGlyphToEleChar((BYTE)*c, t.strokes, shift, xs, ys);
        if (ch == NULL) {
            row->AppendCharBit(1);
            pen.x += t.height / 2 + 1;
            continue;
        }
        CStdChar* glyph = ch->GetStdChar();
        double w = glyph->ComputeBoundingBox()->Width();
        pen.x += w / 2;
        glyph->m_position = pen;
        pen.x += w / 2 + 1;
        ch->RebuildOutline();
        ch->UpdateEntryExit();
        row->AddMember(ch);
        row->AppendCharBit(0);
    }
    fontCloseCurrent();
    row->ComputeBoundingBox();
    return row;
}

// 41 samples along the polyline through the knots, evenly by knot index.
void sampleSide(const std::vector<CPointD>& k, CPointD out[kWarpSize])
{
    for (int i = 0; i < kWarpSize; i++) {
        double at = (double)i * (k.size() - 1) / kWarpCells;
        size_t j = (size_t)at < k.size() - 1 ? (size_t)at : k.size() - 2;
        double f = at - j;
        out[i] = k[j] + (k[j + 1] - k[j]) * f;
    }
}

// The letters carried into the region of the four sides (bottom and top from left to right, left
// and right from bottom to top) as the box shape carries them.
void warpLetters(CEleCharGrp* lettering, const std::vector<CPointD>& bottom,
                 const std::vector<CPointD>& right, const std::vector<CPointD>& top,
                 const std::vector<CPointD>& left)
{
    CRectD box = lettersBox(lettering);
    std::unique_ptr<BoxWarpGrids> g(new BoxWarpGrids);
    sampleSide(bottom, g->bottom);
    sampleSide(top, g->top);
    sampleSide(left, g->left);
    sampleSide(right, g->right);
    boxCornerGrid(g.get(), bottom.front(), bottom.back(), top.back(), top.front());
    boxRuledLeftRight(g.get());
    boxCompleteBottomTop(g.get());
    forEachOutline(lettering, [&](CPly* p) {
        CPointD* k = p->GetKnotArray();
        for (int i = 0; i < p->CPly::GetKnotCount(); i++)
            k[i] = boxWarpPoint(g.get(), box.left, box.bottom, box.Width(), box.Height(), k[i]);
        p->ComputeBoundingBox();
    });
    lettering->RefreshCharacters();
    lettering->ComputeBoundingBox();
}

enum Shape { kStraight, kArch, kDiamond };
const char* const kShapeNames[] = {"straight", "arch", "diamond"};

void shape(CEleCharGrp* lettering, Shape s)
{
    if (s == kStraight)
        return;
    CRectD b = lettersBox(lettering);
    const double l = b.left, r = b.right, bo = b.bottom, t = b.top, w = r - l, h = t - bo;
    if (s == kArch) {
        // Bottom and top bowed up by half the height.
        std::vector<CPointD> bottom, top;
        for (int i = 0; i <= 8; i++) {
            double x = l + w * i / 8, lift = h / 2 * std::sin(3.14159265358979 * i / 8);
            bottom.push_back(CPointD(x, bo + lift));
            top.push_back(CPointD(x, t + lift));
        }
        warpLetters(lettering, bottom, {CPointD(r, bo), CPointD(r, t)}, top, {CPointD(l, bo), CPointD(l, t)});
        return;
    }
    // The envelope of the box, five knots a side counter-clockwise from the bottom left, turned into
    // a diamond.
    CPointD env[kDiamondEnvelopeKnots];
    for (int i = 0; i < 4; i++) {
        env[i] = CPointD(l + w * i / 4, bo);
        env[4 + i] = CPointD(r, bo + h * i / 4);
        env[8 + i] = CPointD(r - w * i / 4, t);
        env[12 + i] = CPointD(l, t - h * i / 4);
    }
    DiamondFromBoxEnvelope(env);
    warpLetters(lettering, {env[0], env[1], env[2], env[3], env[4]}, {env[4], env[5], env[6], env[7], env[8]},
                {env[12], env[11], env[10], env[9], env[8]}, {env[0], env[15], env[14], env[13], env[12]});
}

struct LetteringProperty : LetteringTest {
    static void SetUpTestSuite()
    {
        LetteringTest::SetUpTestSuite();
        char pattern[] = "/tmp/lettering_property_XXXXXX";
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
};
} // namespace

TEST_F(LetteringProperty, EveryTypeSewsShortAndNearItsLetters)
{
    TestDoc doc(400, 300);
    TestFrame frame(&doc);
    const double maximum = frame.defaults.General.MaxStitchLength;
    // Each text in each font at a small and a large size, narrow and wide.
    const char* const texts[] = {"A", "H H  H", "HOBAgh", "AhaH", "Iah"};
    const struct {
        double height, ratio;
    } sizes[] = {{12, 0.4}, {40, 0.4}, {120, 2.5}};
    const struct {
        const char* font;
        int strokes;
    } fonts[] = {{"Outline", 0}, {"Stroke", 1}};
    for (const Kind& kind : kinds())
        for (auto font : fonts)
            for (const char* text : texts)
                for (auto size : sizes)
                    for (Shape s : {kStraight, kArch, kDiamond}) {
                        if (kind.firstKindOnly && font.strokes != 0)
                            continue;
                        Typing t{font.font, font.strokes, text, size.height, size.ratio};
                        std::unique_ptr<CEleRow> row(typeRow(t));
                        ASSERT_NE(row, nullptr);
                        if (row->GetMemberCount() == 0)
                            continue;
                        shape(row.get(), s);
                        std::string where = std::string(kind.name) + " on \"" + text + "\" in " + font.font +
                                            " at " + std::to_string((int)size.height) + " mm, " +
                                            kShapeNames[s];
                        std::unique_ptr<CStitch_Font> st(kind.make(row.get()));
                        st->Regenerate(NULL);
                        expectSewsShortAndNear(st.get(), row.get(), maximum, where, kind.reach,
                                               kind.knownFault);
                        // The stitch object goes before the lettering it points to.
                        st.reset();
                    }
}

// A walk along the letters divides their straight edges at its stitch length (an edge's last piece
// may take up the remainder): a side of the narrow "A" is one edge of 12.08 mm at a letter height
// of 12 mm.
TEST_F(LetteringProperty, AWalkDividesStraightEdgesAtItsStitchLength)
{
    TestDoc doc(400, 300);
    TestFrame frame(&doc);
    int before = 0;
    for (double height : {5.0, 12.0, 40.0}) {
        SCOPED_TRACE(height);
        std::unique_ptr<CEleRow> row(typeRow(Typing{"Outline", 0, "A", height, 0.4}));
        ASSERT_NE(row, nullptr);
        std::unique_ptr<CStitch_Font_Line> walk((CStitch_Font_Line*)lineOf(row.get(), 1));
        ASSERT_TRUE(walk->Regenerate(NULL));
        int points = 0;
        for (CStitch* m : membersOf(walk.get())) {
            points += m->CPly::GetKnotCount();
            const CPointD* k = m->GetKnotArray();
            for (int i = 1; i < m->CPly::GetKnotCount(); i++)
                EXPECT_LT(k[i].DistanceTo(k[i - 1]), 1.5 * walk->StitchLength) << i;
        }
        EXPECT_GT(points, before) << "a larger letter has more stitches";
        before = points;
    }
}

// Radial stitches the letters that have a piece of two outlines and leaves out those that have
// none: in the outline font, the "H" (a bar and the crossbar in one piece) but not the "A" (one
// outline). A text of letters without any answers false.
TEST_F(LetteringProperty, RadialLeavesOutLettersWithoutTwoOutlines)
{
    TestDoc doc(400, 300);
    TestFrame frame(&doc);
    int members[3] = {};
    const char* const texts[] = {"H", "HAH", "AA"};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(texts[i]);
        std::unique_ptr<CEleRow> row(typeRow(Typing{"Outline", 0, texts[i], 20, 1.0}));
        ASSERT_NE(row, nullptr);
        std::unique_ptr<CStitch_Font> radial(plain<CStitch_Font_Radial>(row.get()));
        EXPECT_EQ(radial->Regenerate(NULL), i < 2);
        members[i] = radial->GetMemberList()->GetCount();
    }
    EXPECT_GT(members[0], 0);
    EXPECT_GE(members[1], 2 * members[0]);
    EXPECT_EQ(members[2], 0);
}
