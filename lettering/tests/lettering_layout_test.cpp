// Rows and paragraphs: recorded positions, laying characters out again with new sizes and
// spacings, row pitch, the envelope, alignment, shape-line parameters, breaking apart and the
// stored forms of letterings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "elements/elepoint.h"
#include "lettering_fixture.h"

namespace
{
// A column stroke for 'I' (two rails 2 mm apart); a filled box for any other letter, 4 mm wide
// for A, C, E, ... and 6 mm for B, D, F, ... All stand 10 mm high on the baseline.
CStdChar* glyphFor(char ch)
{
    if (ch == 'I')
        return glyphOf({strokeOf({plyOf({CPointD(-1, 0), CPointD(-1, 5), CPointD(-1, 10)}),
                                  plyOf({CPointD(1, 0), CPointD(1, 5), CPointD(1, 10)})})},
                       'I');
    return boxGlyph(((ch - 'A') % 2) ? 6 : 4, 10, (BYTE)ch);
}

double widthOf(char ch)
{
    return ch == 'I' ? 2 : ((ch - 'A') % 2) ? 6 : 4;
}

CEleRow* rowOf(const std::string& text)
{
    return typedRow(text, glyphFor);
}

std::vector<CPointD> positionsOfCharacters(CEleCharGrp* g)
{
    std::vector<CPointD> v;
    CDudList* list = g->GetCharacters();
    for (POSITION pos = list != NULL ? list->GetHeadPosition() : NULL; pos != NULL;)
        v.push_back(((CEleChar*)list->GetNext(pos))->GetStdChar()->m_position);
    if (list != NULL) {
        list->RemoveAll();
        delete list;
    }
    return v;
}

// The centres the layout gives the letters of a row starting at x = left: a blank adds its width
// and one spacing, leading blanks take no room, touching letters have no kerning gap.
std::vector<double> expectedCentres(const std::string& text, double scale, double spacing, double blank,
                                    double left = 0)
{
    std::vector<double> centres;
    double x = left;
    bool any = false;
    for (char ch : text) {
        if (ch == ' ') {
            if (any)
                x += blank + spacing;
            continue;
        }
        double w = widthOf(ch) * scale;
        x += w / 2;
        centres.push_back(x);
        x += w / 2 + spacing;
        any = true;
    }
    return centres;
}

void expectCentres(CEleCharGrp* g, const std::vector<double>& want, double y)
{
    std::vector<CPointD> got = positionsOfCharacters(g);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_NEAR(got[i].x, want[i], 1e-9) << i;
        EXPECT_NEAR(got[i].y, y, 1e-9) << i;
    }
}

// A paragraph of the lines, each a row or (empty text) an empty line.
CEleParaGraph* paragraphOf(std::initializer_list<const char*> lines)
{
    static int marker;
    CEleParaGraph* p = new CEleParaGraph;
    for (const char* line : lines) {
        if (*line == '\0') {
            p->AppendCharFlag(&marker);
            continue;
        }
        p->AddMember(rowOf(line));
        p->AppendCharFlag(NULL);
    }
    return p;
}

CEleRow* rowAt(CEleParaGraph* p, int i)
{
    return (CEleRow*)memberAt(p, i);
}

// The stored fields of a lettering part without envelope, guides or members, as the lettering
// tests build it: shape mode 5, not TrueType, sizes 10, 1.5, 0.5 and 3, font "Ab", bold, moved
// by (1, 2), frame (1, 2)-(3, 4).
ByteWriter& letteringFields(ByteWriter& w, unsigned trueType, double height)
{
    w.word(0).dword(5).byte(trueType).word(0).word(0);
    w.dbl(height).dbl(1.5).dbl(0.5).dbl(3);
    w.byte(2).byte('A').byte('b').dword(1).dword(0);
    for (double m : {1.0, 0.0, 1.0, 0.0, 1.0, 2.0, 0.0, 0.0, 1.0})
        w.dbl(m);
    w.dbl(2).dbl(1).dbl(3).dbl(4).elementFields();
    w.newClass("CDudList");
    return w.word(0).elementFields(4, 0x0040);
}

void fillLettering(CEleCharGrp* g)
{
    g->m_nShapeMode = 5;
    g->m_bIsTrueType = 0;
    g->m_dHeight = 10;
    g->m_dWidthScale = 1.5;
    g->m_dCharSpacing = 0.5;
    g->m_dLineSpacing = 3;
    g->m_strFontName = "Ab";
    g->m_bBold = 1;
    g->m_transform.TranslateXY(1, 2);
    g->m_frame.left = 1;
    g->m_frame.bottom = 2;
    g->m_frame.right = 3;
    g->m_frame.top = 4;
    g->SetKind(0x0040);
}
} // namespace

TEST_F(LetteringTest, MembersAtPositions)
{
    CEleRow* row = rowOf("A B");
    CElement* second = memberAt(row, 1);
    struct Case {
        int p;
        CElement* member;
        int empty;
    } cases[] = {{0, memberAt(row, 0), 0}, {1, NULL, 1}, {2, second, 0}, {9, second, 0}, {-1, NULL, 0}};
    for (const Case& c : cases) {
        int empty = -1;
        EXPECT_EQ(row->GetMemberAtChar(c.p, &empty), c.member) << c.p;
        EXPECT_EQ(empty, c.empty) << c.p;
    }
    // A set bit without its member answers null.
    row->AppendCharBit(0);
    int empty = -1;
    EXPECT_EQ(row->GetMemberAtChar(3, &empty), (CElement*)NULL);
    EXPECT_EQ(empty, 0);
    delete row;

    CEleRow none;
    EXPECT_EQ(none.GetMemberAtChar(0, &empty), (CElement*)NULL);
    none.AppendCharBit(0);
    EXPECT_EQ(none.GetMemberAtChar(0, &empty), (CElement*)NULL);
}

TEST_F(LetteringTest, RecordingPositions)
{
    CEleRow row;
    for (int blank : {0, 0, 1, 1})
        row.AppendCharBit(blank);
    EXPECT_TRUE(row.TrimCharBits());
    EXPECT_EQ(row.GetCharPosCount(), 2);
    EXPECT_FALSE(row.TrimCharBits());
    EXPECT_TRUE(row.RemoveLastCharBit());
    EXPECT_TRUE(row.RemoveLastCharBit());
    EXPECT_FALSE(row.RemoveLastCharBit());
    EXPECT_FALSE(row.TrimCharBits());

    // Whole words are taken, but bits past the count describe nothing and stay clear, so that
    // trimming never raises the count.
    int words[25];
    for (int& w : words)
        w = -1;
    EXPECT_EQ(row.SetCharFlags(words, 700), 640);
    EXPECT_EQ(row.GetCharPosCount(), 640);
    words[0] = 0x0F; // set, set, set, set, then clear
    EXPECT_EQ(row.SetCharFlags(words, 2), 2);
    EXPECT_FALSE(row.IsCharBitSet(2));
    EXPECT_FALSE(row.TrimCharBits());
    EXPECT_EQ(row.GetCharPosCount(), 2);
    EXPECT_EQ(row.SetCharFlags(NULL, 3), -1);
    EXPECT_EQ(row.SetCharFlags(words, 0), -1);
    EXPECT_EQ(row.GetCharPosCount(), 2);

    EXPECT_EQ(row.SetCharFlags(words, 33), 33);
    int out[5] = {0};
    EXPECT_EQ(row.GetCharFlags(out, 5), 2);
    EXPECT_EQ(out[0], 0x0F);
    EXPECT_EQ(row.GetCharFlags(out, 1), 1);
    EXPECT_EQ(row.GetCharFlags(out, 0), -1);
    EXPECT_EQ(row.GetCharFlags(NULL, 5), -1);

    // No 641st position.
    EXPECT_EQ(row.SetCharFlags(words, 640), 640);
    EXPECT_FALSE(row.AppendCharBit(0));
    EXPECT_EQ(row.GetCharPosCount(), 640);
    CEleParaGraph p;
    p.SetCharFlags(words, 640);
    EXPECT_FALSE(p.AppendCharFlag(NULL));
    CEleRow big;
    for (int i = 0; i < 641; i++)
        big.AddMember(new CElePoint(i, 0));
    EXPECT_EQ(big.SetAllCharFlags(), 0);
    EXPECT_EQ(big.GetCharPosCount(), 0);
    delete big.GetMemberList()->RemoveTail();
    EXPECT_EQ(big.SetAllCharFlags(), 640);
}

TEST_F(LetteringTest, SyncKeepsBlanksInStep)
{
    struct Case {
        const char* name;
        std::vector<bool> recorded; // true: a character
        int members;
        std::vector<bool> after;
    } cases[] = {
        {"leading blank", {false, true, true}, 2, {false, true, true}},
        {"word spaces", {false, true, true, false, true, true}, 4, {false, true, true, false, true, true}},
        {"trailing blanks trimmed", {true, false, true, false, false}, 2, {true, false, true}},
        {"too few characters", {true, false}, 2, {true, true}},
        {"too many characters", {true, true, true}, 2, {true, true}},
        {"nothing recorded", {}, 3, {true, true, true}},
        {"no members", {true, false}, 0, {}},
    };
    for (const Case& c : cases) {
        CEleRow row;
        for (int i = 0; i < c.members; i++)
            row.AddMember(placed(boxGlyph(4)));
        for (bool set : c.recorded)
            row.AppendCharBit(set ? 0 : 1);
        EXPECT_EQ(row.SyncCharBits(), 0);
        EXPECT_EQ(positionsOf(&row), c.after) << c.name;
    }
}

TEST_F(LetteringTest, RowLayoutSpacing)
{
    // Kerning off: the second centre lies w1 / 2 + c + blank + c + w2 / 2 right of the first; a
    // leading blank takes no room.
    for (const char* text : {"A B", " A B"}) {
        CEleRow* row = rowOf(text);
        row->SetKind(LETTERKIND_NO_KERNING);
        row->m_dBlankWidth = 3;
        EXPECT_TRUE(row->Layout(12, 1, 1, 2));
        std::vector<CPointD> got = positionsOfCharacters(row);
        ASSERT_EQ(got.size(), 2u);
        EXPECT_NEAR(got[0].x, 2, 1e-9) << text;
        EXPECT_NEAR(got[1].x - got[0].x, 2 + 1 + 3 + 1 + 3, 1e-9) << text;
        delete row;
    }

    // " AB CD" keeps both blanks, and its word space keeps its width through a layout with the
    // same values.
    CEleRow* row = rowOf(" AB CD");
    row->m_dBlankWidth = 3;
    ASSERT_TRUE(row->Layout(12, 1, 1, 2));
    EXPECT_EQ(positionsOf(row), (std::vector<bool>{false, true, true, false, true, true}));
    expectCentres(row, expectedCentres(" AB CD", 1, 1, 3), 0);
    std::vector<CPointD> before = positionsOfCharacters(row);
    ASSERT_TRUE(row->Layout(12, 1, 1, 2));
    std::vector<CPointD> again = positionsOfCharacters(row);
    for (size_t i = 0; i < before.size(); i++)
        expectPoint(again[i], before[i].x, before[i].y);
    EXPECT_EQ(positionsOf(row), (std::vector<bool>{false, true, true, false, true, true}));

    // New sizes: the glyphs scale by the ratios, the blank with the width, the left edge stays.
    ASSERT_TRUE(row->Layout(24, 2, 1.5, 3));
    EXPECT_DOUBLE_EQ(row->m_dBlankWidth, 6);
    expectCentres(row, expectedCentres(" AB CD", 2, 1.5, 6), 0);
    CEleChar* a = characterAt(row, 0);
    CRectD* box = a->ComputeBoundingBox();
    EXPECT_NEAR(box->left, 0, 1e-9);
    EXPECT_NEAR(box->right, 8, 1e-9);
    EXPECT_NEAR(box->top, 20, 1e-9);
    EXPECT_NEAR(row->m_frame.left, 0, 1e-9);
    EXPECT_EQ(row->m_dHeight, 24);
    EXPECT_EQ(row->m_dWidthScale, 2);
    EXPECT_EQ(row->m_dCharSpacing, 1.5);
    EXPECT_EQ(row->m_dLineSpacing, 3);
    ASSERT_NE(a->GetOutline(), (CElement*)NULL);
    expectPoint(a->GetOutline()->GetKnot(2), 8, 20);
    ASSERT_NE(row->GetEnvelope(), (CPly*)NULL);
    EXPECT_EQ(row->GetEnvelope()->GetKnotCount(), 16);
    delete row;
}

TEST_F(LetteringTest, RowLayoutKeepsItsLeftEdgeAndBaseline)
{
    CEleRow* row = rowOf("AIB");
    row->m_frame.left = 30;
    characterAt(row, 0)->GetStdChar()->m_position.y = 7;
    ASSERT_TRUE(row->Layout(12, 1, 1, 2));
    expectCentres(row, expectedCentres("AIB", 1, 1, 0, 30), 7);
    EXPECT_NEAR(row->m_frame.left, 30, 1e-9);
    // The column glyph's rails follow its placement.
    CEleGroup* piece = (CEleGroup*)memberAt(characterAt(row, 1), 0);
    EXPECT_NEAR(piece->GetFirstMember()->GetFirstPoint().x, 30 + 4 + 1 + 1 - 1, 1e-9);
    EXPECT_NEAR(piece->GetFirstMember()->GetFirstPoint().y, 7, 1e-9);
    delete row;
}

TEST_F(LetteringTest, KerningPullsCharactersTogether)
{
    // A box 5 mm high beside a triangle whose slanted left side leaves 2 mm at that height.
    auto glyph = [](char ch) {
        if (ch == 'T')
            return glyphOf({strokeOf({polygonOf({CPointD(-2, 10), CPointD(2, 10), CPointD(2, 0)})})}, 'T');
        return boxGlyph(4, 5, 'A');
    };
    for (bool kerningOff : {false, true}) {
        CEleRow* row = typedRow("AT", glyph);
        if (kerningOff)
            row->SetKind(LETTERKIND_NO_KERNING);
        ASSERT_TRUE(row->Layout(12, 1, 1, 2));
        CStdChar* t = characterAt(row, 1)->GetStdChar();
        EXPECT_NEAR(t->m_dKerning, 2, 1e-5);
        EXPECT_NEAR(t->m_position.x, kerningOff ? 2 + 1 + 2 + 2 : 2 + 1 + 2 + 2 - 2, 1e-5);
        EXPECT_EQ(characterAt(row, 0)->GetStdChar()->m_dKerning, 0.0);
        delete row;
    }
}

TEST_F(LetteringTest, LayoutRefusesSizesItCannotDivideBy)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double oldHeight, oldWidth, height, width;
    } cases[] = {{12, 1, 0, 1},   {12, 1, 12, 0},  {0, 1, 12, 1},    {12, 0, 12, 1},
                 {12, 1, nan, 1}, {12, 1, 12, -1}, {12, 1, 1e-6, 1}, {12, 1, 12, INFINITY}};
    for (const Case& c : cases) {
        CEleRow* row = rowOf("AB");
        row->m_dHeight = c.oldHeight;
        row->m_dWidthScale = c.oldWidth;
        std::vector<CPointD> before = positionsOfCharacters(row);
        EXPECT_FALSE(row->Layout(c.height, c.width, 1, 2));
        EXPECT_EQ(row->m_dHeight, c.oldHeight);
        EXPECT_EQ(row->GetEnvelope(), (CPly*)NULL);
        std::vector<CPointD> after = positionsOfCharacters(row);
        for (size_t i = 0; i < before.size(); i++)
            expectPoint(after[i], before[i].x, before[i].y);
        delete row;
    }
}

TEST_F(LetteringTest, LayoutSkipsCharactersWithoutGlyph)
{
    CEleRow* row = rowOf("AB");
    CEleChar* bare = new CEleChar;
    row->GetMemberList()->InsertAfter(row->GetMemberList()->GetHeadPosition(), bare);
    row->AppendCharBit(0);
    CEleChar* boxless = new CEleChar;
    boxless->SetStdChar(new CStdChar);
    row->AddMember(boxless);
    row->AppendCharBit(0);
    ASSERT_TRUE(row->Layout(12, 1, 1, 2));
    std::vector<CPointD> got;
    EXPECT_NEAR(characterAt(row, 2)->GetStdChar()->m_position.x, 2 + 2 + 1 + 3, 1e-9);
    row->ComputeBlankWidth();
    EXPECT_DOUBLE_EQ(row->m_dBlankWidth, (4 + 6) / 2.0 / 2);
    delete row;

    CEleRow empty;
    empty.ComputeBlankWidth();
    EXPECT_EQ(empty.m_dBlankWidth, 0.0);
}

TEST_F(LetteringTest, ParagraphLayout)
{
    // A row, an empty line and a row: the second row lies two row advances below the first. The
    // first pitch is the height (the typed rows stand on one baseline): advance 12 + 2.
    CEleParaGraph* p = paragraphOf({" AB CD", "", "IE"});
    p->m_dBlankWidth = 3;
    ASSERT_TRUE(p->Layout(12, 1, 1, 2));
    expectCentres(rowAt(p, 0), expectedCentres(" AB CD", 1, 1, 3), 0);
    expectCentres(rowAt(p, 1), expectedCentres("IE", 1, 1, 3), -28);
    EXPECT_EQ(positionsOf(p), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(positionsOf(rowAt(p, 0)), (std::vector<bool>{false, true, true, false, true, true}));
    // Measured now: (28 - 2 x 2) / 2.
    EXPECT_DOUBLE_EQ(p->RowPitch(), 12);

    // New height and spacings: the pitch scales with the height.
    ASSERT_TRUE(p->Layout(24, 1, 1, 4));
    expectCentres(rowAt(p, 1), expectedCentres("IE", 1, 1, 3), -2 * (4 + 24));
    delete p;

    // An empty line before the first row does not move it.
    CEleParaGraph* q = paragraphOf({"", "A", "B"});
    characterAt(rowAt(q, 0), 0)->GetStdChar()->m_position.y = 5;
    ASSERT_TRUE(q->Layout(12, 1, 1, 2));
    expectCentres(rowAt(q, 0), expectedCentres("A", 1, 1, 0), 5);
    expectCentres(rowAt(q, 1), expectedCentres("B", 1, 1, 0), 5 - 14);
    delete q;
}

TEST_F(LetteringTest, RowPitch)
{
    struct Case {
        double apart;
        bool emptyBetween;
        double pitch;
    } cases[] = {{20, false, 18}, {10, false, 12}, {40, true, 18}};
    for (const Case& c : cases) {
        CEleParaGraph* p = c.emptyBetween ? paragraphOf({"A", "", "B"}) : paragraphOf({"A", "B"});
        characterAt(rowAt(p, 1), 0)->GetStdChar()->m_position.y = -c.apart;
        EXPECT_DOUBLE_EQ(p->RowPitch(), c.pitch) << c.apart;
        delete p;
    }
    // Too little recorded for a measure: the default, 1.25 heights.
    CEleParaGraph* one = paragraphOf({"A"});
    EXPECT_DOUBLE_EQ(one->RowPitch(), 15);
    delete one;
    CEleRow row;
    EXPECT_DOUBLE_EQ(row.RowPitch(), 15);
}

TEST_F(LetteringTest, Envelope)
{
    CEleRow* row = new CEleRow;
    CStdChar* g = boxGlyph(100, 40);
    g->m_position.Set(50, 0);
    row->AddMember(placed(g));
    row->BuildEnvelope();
    CPly* e = row->GetEnvelope();
    ASSERT_NE(e, (CPly*)NULL);
    ASSERT_EQ(e->GetKnotCount(), 16);
    const double want[16][2] = {{0, 0},    {25, 0},   {50, 0},   {75, 0},  {100, 0}, {100, 10},
                                {100, 20}, {100, 30}, {100, 40}, {75, 40}, {50, 40}, {25, 40},
                                {0, 40},   {0, 30},   {0, 20},   {0, 10}};
    for (int i = 0; i < 16; i++)
        expectPoint(e->GetKnotArray()[i], want[i][0], want[i][1]);

    // Placed through the lettering's transform.
    row->m_transform.TranslateXY(5, -1);
    row->BuildEnvelope();
    expectPoint(row->GetEnvelope()->GetKnotArray()[4], 105, -1);
    delete row;

    CEleRow empty;
    empty.BuildEnvelope();
    EXPECT_EQ(empty.GetEnvelope(), (CPly*)NULL);
}

TEST_F(LetteringTest, AlignOffsets)
{
    CEleParaGraph* p = paragraphOf({"A", "B"});
    rowAt(p, 0)->m_frame.SetRect(0, 0, 100, 10);
    rowAt(p, 1)->m_frame.SetRect(0, 0, 60, 10);
    struct Case {
        int mode;
        double first, second;
    } cases[] = {{0, 0, 20}, {-1, 0, 0}, {1, 0, 40}, {7, 0, 0}};
    for (const Case& c : cases) {
        double* offsets = p->GetAlignOffsets(c.mode);
        ASSERT_NE(offsets, (double*)NULL);
        EXPECT_DOUBLE_EQ(offsets[0], c.first) << c.mode;
        EXPECT_DOUBLE_EQ(offsets[1], c.second) << c.mode;
        delete[] offsets;
    }
    CEleRow* row = rowAt(p, 0);
    EXPECT_EQ(row->GetAlignOffsets(0), (double*)NULL);
    delete p;
}

TEST_F(LetteringTest, CharactersPiecesAndOutlines)
{
    CEleParaGraph* p = paragraphOf({"AB", "", "C"});
    CDudList* list = p->GetCharacters();
    ASSERT_NE(list, (CDudList*)NULL);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetAtIndex(0), characterAt(rowAt(p, 0), 0));
    EXPECT_EQ(list->GetAtIndex(2), characterAt(rowAt(p, 1), 0));
    list->RemoveAll();
    delete list;
    // A character placed directly in a paragraph counts too.
    CEleChar* direct = placed(boxGlyph(4));
    p->AddMember(direct);
    list = p->GetCharacters();
    EXPECT_EQ(list->GetTail(), direct);
    list->RemoveAll();
    delete list;

    CDudList* pieces = p->GetPieces();
    ASSERT_NE(pieces, (CDudList*)NULL);
    EXPECT_EQ(pieces->GetCount(), 4);
    pieces->RemoveAll();
    delete pieces;
    CDudList* outlines = p->GetPieceOutlines();
    EXPECT_EQ(outlines->GetCount(), 4);
    EXPECT_TRUE(outlines->GetHead()->IsKindOf(RUNTIME_CLASS(CPlygon)));
    outlines->RemoveAll();
    delete outlines;

    // The union of the characters' and their outlines' boxes.
    p->UpdateCharBoxes();
    CRectD* box = p->GetCharactersBox();
    ASSERT_NE(box, (CRectD*)NULL);
    EXPECT_DOUBLE_EQ(box->top, 10);
    delete box;

    // On the edge of the first character's outline.
    EXPECT_EQ(p->HitCharacter(CPointD(-2, 5), 0.1), characterAt(rowAt(p, 0), 0));
    EXPECT_EQ(p->HitCharacter(CPointD(500, 500), 0.1), (CEleChar*)NULL);
    delete p;

    CEleParaGraph empty;
    EXPECT_EQ(empty.GetCharacters(), (CDudList*)NULL);
    EXPECT_EQ(empty.GetPieces(), (CDudList*)NULL);
    CDudList* none = empty.GetPieceOutlines();
    ASSERT_NE(none, (CDudList*)NULL);
    EXPECT_TRUE(none->IsEmpty());
    delete none;
    EXPECT_EQ(empty.GetCharactersBox(), (CRectD*)NULL);
    CEleCharGrp plain;
    EXPECT_EQ(plain.GetCharacters(), (CDudList*)NULL);
}

TEST_F(LetteringTest, BreakApart)
{
    CEleRow* row = rowOf("AI");
    row->SetColor(9);
    row->SetLayer(3);
    memberAt((CEleGroup*)memberAt(characterAt(row, 0), 0), 0)->AttachObject(row);
    CDudList* outlines = (CDudList*)1;
    CDudList* stitches = (CDudList*)1;
    EXPECT_EQ(row->BreakApart(&outlines, &stitches), 1);
    EXPECT_EQ(stitches, (CDudList*)NULL);
    ASSERT_NE(outlines, (CDudList*)NULL);
    ASSERT_EQ(outlines->GetCount(), 3); // a box, two rails
    for (POSITION pos = outlines->GetHeadPosition(); pos != NULL;) {
        CElement* e = (CElement*)outlines->GetNext(pos);
        EXPECT_EQ(e->GetColor(), 9u);
        EXPECT_EQ(e->GetLayer(), 3u);
        EXPECT_EQ(e->GetAttachedList(), (CDudList*)NULL);
    }
    EXPECT_NE(outlines->GetHead(), memberAt((CEleGroup*)memberAt(characterAt(row, 0), 0), 0));
    outlines->DeleteAll();
    delete outlines;
    EXPECT_EQ(row->GetMemberCount(), 2);
    EXPECT_EQ(row->BreakApart(NULL, &stitches), 0);
    memberAt((CEleGroup*)memberAt(characterAt(row, 0), 0), 0)->DeleteAttachedList();
    delete row;

    CEleRow empty;
    outlines = (CDudList*)1;
    EXPECT_EQ(empty.BreakApart(&outlines, NULL), 0);
    EXPECT_EQ(outlines, (CDudList*)NULL);
}

TEST_F(LetteringTest, ShapeLineAndFrameFraction)
{
    CEleRow row;
    row.m_frame.SetRect(0, 0, 10, 5);
    row.m_frame.left = 0;
    row.m_frame.right = 10;
    row.m_frame.bottom = 0;
    EXPECT_EQ(row.GetShapeLineParam(CPointD(5, 0)), 0.0); // no shape line
    row.SetShapeLineA(plyOf({CPointD(3, 3)}));
    EXPECT_EQ(row.GetShapeLineParam(CPointD(5, 0)), 0.0); // one knot
    // Three knots laid along the bottom edge: x 0, 5 and 10.
    row.SetShapeLineA(plyOf({CPointD(7, 1), CPointD(-4, 9), CPointD(2, 2)}));
    struct Case {
        double x, param;
    } cases[] = {{7.5, 1.5}, {-1, 0}, {0, 0}, {2.5, 0.5}, {20, 2}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(row.GetShapeLineParam(CPointD(c.x, 0)), c.param) << c.x;
    // The line itself is not changed.
    expectPoint(row.GetShapeLineA()->GetKnot(0), 7, 1);

    EXPECT_DOUBLE_EQ(row.GetFrameFraction(CPointD(10, 3)), 1.0);
    EXPECT_DOUBLE_EQ(row.GetFrameFraction(CPointD(0, 3)), 0.0);
    row.m_frame.right = 0;
    EXPECT_EQ(row.GetFrameFraction(CPointD(5, 3)), 0.0);
}

TEST_F(LetteringTest, LetteringTransformsAndCopies)
{
    CEleParaGraph* p = paragraphOf({"A B"});
    p->m_dBlankWidth = 3;
    p->Layout(12, 1, 1, 2);
    p->m_pathValues[2] = 4;
    p->SetGuideA(plyOf({CPointD(0, 0), CPointD(1, 0)}));
    rowAt(p, 0)->SetShapeLineA(plyOf({CPointD(0, -1), CPointD(10, -1)}));

    CEleParaGraph* copy = (CEleParaGraph*)p->Clone(NULL);
    ASSERT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CEleParaGraph)));
    EXPECT_EQ(copy->m_pathValues[2], 4);
    EXPECT_EQ(copy->m_dBlankWidth, 3);
    EXPECT_NE(copy->GetEnvelope(), p->GetEnvelope());
    ASSERT_NE(copy->GetGuideA(), (CElement*)NULL);
    EXPECT_NE(copy->GetGuideA(), p->GetGuideA());
    EXPECT_EQ(positionsOf(copy), positionsOf(p));
    CEleRow* copiedRow = rowAt(copy, 0);
    EXPECT_EQ(positionsOf(copiedRow), (std::vector<bool>{true, false, true}));
    ASSERT_NE(copiedRow->GetShapeLineA(), (CElement*)NULL);
    EXPECT_NE(copiedRow->GetShapeLineA(), rowAt(p, 0)->GetShapeLineA());

    // Moving the copy from the original: the transform, the owned elements, the rows' shape lines
    // and the characters' pieces and entry points follow.
    copy->Move(CPointD(10, 20), p);
    expectPoint(copy->m_transform.TransformPoint(CPointD(0, 0)), 10, 20);
    expectPoint(copy->GetEnvelope()->GetKnotArray()[0], p->GetEnvelope()->GetKnotArray()[0].x + 10,
                p->GetEnvelope()->GetKnotArray()[0].y + 20);
    expectPoint(copy->GetGuideA()->GetKnot(1), 11, 20);
    expectPoint(copiedRow->GetShapeLineA()->GetKnot(0), 10, 19);
    CEleChar* c = characterAt(copiedRow, 0);
    CEleChar* o = characterAt(rowAt(p, 0), 0);
    expectPoint(c->Entry().GetPoint(), o->Entry().GetPoint().x + 10, o->Entry().GetPoint().y + 20);
    expectPoint(((CEleGroup*)memberAt(c, 0))->GetFirstMember()->GetFirstPoint(),
                ((CEleGroup*)memberAt(o, 0))->GetFirstMember()->GetFirstPoint().x + 10,
                ((CEleGroup*)memberAt(o, 0))->GetFirstMember()->GetFirstPoint().y + 20);

    // Rotating about the origin by a quarter turn from the original.
    copy->Rotate(CPointD(0, 0), 1.5707963267948966, p);
    expectPoint(copy->GetGuideA()->GetKnot(1), 0, 1, 1e-9);
    expectPoint(copy->m_transform.TransformPoint(CPointD(1, 0)), 0, 1, 1e-9);
    delete copy;
    delete p;
}

TEST_F(LetteringTest, LetteringStoredForms)
{
    // The lettering part, then the group form, byte for byte; a row puts its shape lines first.
    CEleCharGrp* plain = new CEleCharGrp;
    fillLettering(plain);
    Bytes got;
    CEleCharGrp* back = roundTrip(plain, &got);
    ByteWriter want;
    want.newClass("CEleCharGrp");
    letteringFields(want, 0, 10);
    expectBytes(got, want.b);
    ASSERT_NE(back, (CEleCharGrp*)NULL);
    expectBytes(storeBytes([&](CArchive& ar) { ar << (CObject*)back; }), want.b);
    EXPECT_EQ(back->m_strFontName, CString("Ab"));
    EXPECT_EQ(back->m_bIsTrueType, 0);
    EXPECT_EQ(back->m_nShapeMode, 5u);
    delete back;
    delete plain;

    CEleRow* row = new CEleRow;
    fillLettering(row);
    row->AppendCharBit(1);
    row->m_dBlankWidth = 4;
    row->m_pathValues[0] = 2;
    CEleRow* rowBack = roundTrip(row, &got);
    ByteWriter wantRow;
    wantRow.newClass("CEleRow").word(0).word(0);
    letteringFields(wantRow, 0, 10);
    expectBytes(got, wantRow.b);
    ASSERT_NE(rowBack, (CEleRow*)NULL);
    // Positions, the blank width and the path values are not stored.
    EXPECT_EQ(rowBack->GetCharPosCount(), 0);
    EXPECT_EQ(rowBack->m_dBlankWidth, 0.0);
    EXPECT_EQ(rowBack->m_pathValues[0], 0.0);
    delete rowBack;
    delete row;

    CEleParaGraph* para = new CEleParaGraph;
    fillLettering(para);
    CEleParaGraph* paraBack = roundTrip(para, &got);
    ByteWriter wantPara;
    wantPara.newClass("CEleParaGraph");
    letteringFields(wantPara, 0, 10);
    expectBytes(got, wantPara.b);
    ASSERT_NE(paraBack, (CEleParaGraph*)NULL);
    delete paraBack;
    delete para;

    // A TrueType byte of 2 reads as false.
    ByteWriter two;
    two.newClass("CEleCharGrp");
    letteringFields(two, 2, 10);
    CObject* loaded = NULL;
    ASSERT_EQ(loadCause(two.b, [&](CArchive& ar) { ar >> loaded; }), -1);
    EXPECT_EQ(((CEleCharGrp*)loaded)->m_bIsTrueType, 0);
    delete loaded;
}

TEST_F(LetteringTest, LetteringArchivesRefused)
{
    CObject* loaded = NULL;
    // Heights and width factors the layout cannot divide by.
    for (double height : {0.0, -1.0, 1e-6, std::numeric_limits<double>::quiet_NaN()}) {
        ByteWriter w;
        w.newClass("CEleCharGrp");
        letteringFields(w, 1, height);
        EXPECT_EQ(loadCause(w.b, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::generic) << height;
    }

    // Members of the wrong class: a row holds characters, a paragraph rows or characters.
    struct Case {
        const char* lettering;
        const char* member;
        int cause;
    } cases[] = {{"CEleRow", "CPly", CArchiveException::badClass},
                 {"CEleRow", "CEleRow", CArchiveException::badClass},
                 {"CEleParaGraph", "CPly", CArchiveException::badClass},
                 {"CEleParaGraph", "CEleRow", -1},
                 {"CEleParaGraph", "CEleChar", -1}};
    for (const Case& c : cases) {
        CEleGroup* lettering =
            std::string(c.lettering) == "CEleRow" ? (CEleGroup*)new CEleRow : new CEleParaGraph;
        CElement* member = NULL;
        if (std::string(c.member) == "CPly")
            member = plyOf({CPointD(0, 0), CPointD(1, 0)});
        else if (std::string(c.member) == "CEleRow")
            member = rowOf("A");
        else
            member = placed(boxGlyph(4));
        lettering->AddMember(member);
        Bytes b = storeBytes([&](CArchive& ar) { ar << (CObject*)lettering; });
        loaded = NULL;
        EXPECT_EQ(loadCause(b, [&](CArchive& ar) { ar >> loaded; }), c.cause)
            << c.lettering << " " << c.member;
        delete loaded;
        delete lettering;
    }

    // An envelope of another class than a polyline.
    ByteWriter env;
    env.newClass("CEleCharGrp").newClass("CElePoint").dbl(0).dbl(0).elementFields();
    EXPECT_EQ(loadCause(env.b, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::badClass);
}

TEST_F(LetteringTest, ReloadedParagraphKeepsItsLayout)
{
    // Two rows with blanks, one of them leading, and an empty line between them, laid out, stored
    // and read back with the positions and the blank width that the design file keeps beside it.
    CEleParaGraph* p = paragraphOf({" AB CD", "", "I EF"});
    p->m_dBlankWidth = 3;
    ASSERT_TRUE(p->Layout(12, 1, 1, 2));
    std::vector<CPointD> before = positionsOfCharacters(p);
    int words[3][20];
    CEleCharGrp* parts[3] = {p, rowAt(p, 0), rowAt(p, 1)};
    int counts[3];
    for (int i = 0; i < 3; i++) {
        counts[i] = parts[i]->GetCharPosCount();
        parts[i]->GetCharFlags(words[i], 20);
    }
    Bytes first;
    CEleParaGraph* back = roundTrip(p, &first);
    ASSERT_NE(back, (CEleParaGraph*)NULL);
    expectBytes(storeBytes([&](CArchive& ar) { ar << (CObject*)back; }), first);
    CEleCharGrp* backParts[3] = {back, rowAt(back, 0), rowAt(back, 1)};
    for (int i = 0; i < 3; i++)
        backParts[i]->SetCharFlags(words[i], counts[i]);
    back->m_dBlankWidth = 3;
    ASSERT_TRUE(back->Layout(12, 1, 1, 2));
    std::vector<CPointD> after = positionsOfCharacters(back);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); i++)
        expectPoint(after[i], before[i].x, before[i].y);
    EXPECT_EQ(positionsOf(rowAt(back, 0)), (std::vector<bool>{false, true, true, false, true, true}));
    EXPECT_EQ(positionsOf(rowAt(back, 1)), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(positionsOf(back), (std::vector<bool>{true, false, true}));
    // The characters' entry points are those of their pieces again.
    CEleChar* i = characterAt(rowAt(back, 1), 0);
    expectPoint(i->Entry().GetPoint(), ((CEleGroup*)memberAt(i, 0))->GetFirstMember()->GetFirstPoint().x,
                ((CEleGroup*)memberAt(i, 0))->GetFirstMember()->GetFirstPoint().y);
    delete back;
    delete p;
}
