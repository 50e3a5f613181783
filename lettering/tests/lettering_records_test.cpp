// Lettering in element data blocks: records against hand-made bytes, a row and a paragraph through
// a whole block and back, the rules of older blocks, and records whose parts fail.
#include "files/eblk.h"
#include "files/eblkletter.h"
#include "files/elemrec.h"
#include "files/tests/eblk_fixture.h"
#include "lettering/fontfill.h"
#include "lettering/letterrec.h"
#include "lettering/tests/lettering_fixture.h"
#include "stitches/fill.h"
#include "stitches/line.h"
#include "stitches/stitchcodes.h"
#include "stitches/stitchrec.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{

// Clears the read context both before and after a test, because tests here set a block version
// through eblkSetReadContext. The reset in TearDown also runs when an ASSERT leaves a test early,
// so an old version can't carry over into the next read.
struct LetteringRecords : LetteringTest {
    void SetUp() override
    {
        eblkUseLetteringRecords();
        eblkResetReadContext();
    }
    void TearDown() override { eblkResetReadContext(); }
};

// Turns a record into a Bytes value and frees it, so the caller must not use the pointer
// afterwards. The length comes from the record itself, the 32-bit value at offset 2, so a wrong
// length field shows up as a byte mismatch. A null record gives empty bytes.
Bytes taken(uint8_t* record)
{
    Bytes b;
    if (record) {
        b.assign(record, record + eblkGet32(record + 2));
        std::free(record);
    }
    return b;
}

// A stroke of two three-knot rails at heights y and y + 3 whose main guide line runs from the
// first rail at 0.5 to the second at 1.5, with two guide lines.
CStrike* twoRailStroke(double y = 0)
{
    // The caller owns the stroke. The same shape is written as bytes in twoRailStrokeBytes, so a
    // change to any number here must be made there too.
    CStrike* s = new CStrike;
    CPly* a = plyOf({CPointD(0, y), CPointD(5, y), CPointD(10, y)});
    CPly* b = plyOf({CPointD(0, y + 3), CPointD(5, y + 3), CPointD(10, y + 3)});
    s->AddMember(a);
    s->AddMember(b);
    CGuideLine* main = new CGuideLine(CPointD(2.5, y), CPointD(7.5, y + 3));
    // Parameters count in knots along a rail: with knots at x = 0, 5 and 10, parameter 0.5 is x =
    // 2.5 and 1.5 is x = 7.5. These are the two points given to the guide line above.
    main->m_dFirstParam = 0.5;
    main->m_dSecondParam = 1.5;
    // The order matters: the head of the attached list is the rail where the line starts, the tail
    // the one where it ends.
    main->AttachObject(a);
    main->AttachObject(b);
    s->SetStrokeGuide(main);
    CDudList* guides = new CDudList;
    // Parameters 0 and 2 are the first and last knots of a three-knot rail, so these guide lines
    // stand at x = 0 and x = 10.
    for (double p : {0.0, 2.0}) {
        CGuideLine* g = new CGuideLine(a->PointAtParam(p), b->PointAtParam(p));
        g->m_dFirstParam = p;
        g->m_dSecondParam = p;
        g->AttachObject(a);
        g->AttachObject(b);
        guides->AddTail(g);
    }
    s->SetGuideLines(guides);
    return s;
}

// The byte form of twoRailStroke, built without the record writers, so that writer and reader are
// each held against something independent of them.
Bytes twoRailStrokeBytes(float y = 0)
{
    return strikeFixture(
        2, 0.5f, 1.5f, {{0, 0}, {2, 2}},
        {pathFixture(1, 0, {0, y, 5, y, 10, y}), pathFixture(1, 0, {0, y + 3, 5, y + 3, 10, y + 3})});
}

// The corner order is part of the test data: kGlyph and characterBytes list the same corners in
// the same order, and the comparison is byte by byte.
CPlygon* frameOf(double w, double h)
{
    return polygonOf({CPointD(0, 0), CPointD(w, 0), CPointD(w, h), CPointD(0, h)});
}

// The stored form of what glyph() builds, value for value. The fractions used are exact in a
// 32-bit float, so converting from the object's doubles loses nothing and the bytes can be
// compared exactly.
const GlyphValues kGlyph = {'A', {1, 2}, {3, 4}, {1.5f, 0.75f}, {0, 0, 10, 0, 10, 3, 0, 3}, 0.25f, 0.5f};

CStdChar* glyph()
{
    CStdChar* g = new CStdChar;
    g->m_nCharCode = 'A';
    g->m_position = CPointD(1, 2);
    g->m_localOffset = CPointD(3, 4);
    g->m_dScaleX = 1.5;
    g->m_dScaleY = 0.75;
    g->m_dRotation = 0.25;
    g->m_dKerning = 0.5;
    g->AddMember(twoRailStroke());
    g->SetOutline(frameOf(10, 3));
    return g;
}

// Only the entry and exit points move with x. The glyph, the stroke and the outline stay at 0 to
// 10, so character(20) has the same shapes as character(0) and just its two points at 20 and 30.
CEleChar* character(double x = 0)
{
    CEleChar* c = new CEleChar;
    c->SetStdChar(glyph());
    c->AddMember(twoRailStroke());
    c->SetOutline(frameOf(10, 3));
    c->SetShowOutline(TRUE);
    c->Entry().SetPoint(CPointD(x, 0));
    c->Exit().SetPoint(CPointD(x + 10, 3));
    return c;
}

// The byte form of character(x): x goes into the entry and exit points alone, as it does there.
Bytes characterBytes(float x = 0)
{
    return charFixture({x, 0, x + 10, 3}, 1, {0, 0, 10, 0, 10, 3, 0, 3},
                       glyphFixture(kGlyph, {twoRailStrokeBytes()}), {twoRailStrokeBytes()});
}

// A row of two characters with a blank between them, frame (0, 3) to (10, 0), and two shape lines.
CEleRow* row()
{
    CEleRow* r = new CEleRow;
    r->AddMember(character(0));
    r->AddMember(character(20));
    // One bit for each position, lowest first: 5 is binary 101, so positions 0 and 2 hold the two
    // characters and position 1 is the blank.
    int words[1] = {5};
    r->SetCharFlags(words, 3);
    r->m_frame.left = 0;
    r->m_frame.top = 3;
    r->m_frame.right = 10;
    r->m_frame.bottom = 0;
    r->SetShapeLineA(plyOf({CPointD(0, -1), CPointD(10, -1)}));
    r->SetShapeLineB(plyOf({CPointD(0, 4), CPointD(10, 4)}));
    return r;
}

// The byte form of row(). The frame can be replaced because setLettering overwrites the frame of a
// row that is itself the lettering. Without lines the record ends after its characters.
Bytes rowBytes(bool withLines, std::vector<float> frame = {0, 3, 10, 0})
{
    std::vector<Bytes> lines;
    if (withLines)
        lines = {pathFixture(1, 0, {0, -1, 10, -1}), pathFixture(1, 0, {0, 4, 10, 4})};
    return rowFixture(3, {5}, frame, {characterBytes(0), characterBytes(20)}, lines);
}

// Works on a row as well as on a paragraph, since both are CEleCharGrp. On a row it replaces the
// frame that row() had set, which changes the expected row record as well as the lettering's own
// values.
void setLettering(CEleCharGrp* l)
{
    l->m_strFontName = "Arial";
    l->m_bIsTrueType = 1;
    l->m_bBold = 1;
    l->m_nShapeMode = 5;
    l->m_dWidthScale = 0.75;
    l->m_dHeight = 10;
    l->m_dCharSpacing = 1.5;
    l->m_dLineSpacing = 2.5;
    // The third column holds the shift. The rest of the matrix is left as constructed, which
    // letteringValues expects to be the identity.
    l->m_transform.m_matrix[0][2] = 4;
    l->m_transform.m_matrix[1][2] = 8;
    l->m_frame.left = -1;
    l->m_frame.top = 6;
    l->m_frame.right = 30;
    l->m_frame.bottom = -2;
    l->m_dBlankWidth = 2.5;
    l->SetKind(LETTERKIND_SECOND | LETTERKIND_NO_KERNING);
    l->SetEnvelope(plyOf({CPointD(-1, -2), CPointD(30, -2), CPointD(30, 6)}));
}

// The stored form of what setLettering sets. The position count is 0 with no words, as for a
// single row, whose positions are in its nested row record; a test with a paragraph fills them in.
LetteringValues letteringValues()
{
    return {"Arial",         1 | 2 | 4, 5,  0.75f, 10, 1.5f, 2.5f, {1, 0, 4, 0, 1, 8, 0, 0, 1},
            {-1, 6, 30, -2}, 0,         {}, 2.5f};
}

// ---- Comparison of what came back with what was written, at float precision ----

void expectSameKnots(CElement* a, CElement* b)
{
    // An ASSERT in a helper leaves only that helper and the calling test goes on, so each helper
    // checks its own pointers and counts before it uses them.
    ASSERT_TRUE(a && b);
    EXPECT_STREQ(a->GetRuntimeClass()->m_lpszClassName, b->GetRuntimeClass()->m_lpszClassName);
    ASSERT_EQ(a->GetKnotCount(), b->GetKnotCount());
    for (int i = 0; i < a->GetKnotCount(); i++) {
        // Objects hold doubles and records hold floats, so both sides are brought to float before
        // they are compared.
        EXPECT_FLOAT_EQ(float(a->GetKnot(i).x), float(b->GetKnot(i).x));
        EXPECT_FLOAT_EQ(float(a->GetKnot(i).y), float(b->GetKnot(i).y));
    }
}

void expectSamePoint(CPointD a, CPointD b)
{
    EXPECT_FLOAT_EQ(float(a.x), float(b.x));
    EXPECT_FLOAT_EQ(float(a.y), float(b.y));
}

// Compares the rails, then the main guide line, then the other guide lines. Guide line points are
// checked against the rails of b itself, which shows that the reader placed them from the stored
// parameters.
void expectSameStrike(CStrike* a, CStrike* b)
{
    ASSERT_EQ(a->GetMemberCount(), b->GetMemberCount());
    for (int i = 0; i < a->GetMemberCount(); i++)
        expectSameKnots(memberAt(a, i), memberAt(b, i));
    CGuideLine* ga = a->GetStrokeGuide();
    CGuideLine* gb = b->GetStrokeGuide();
    ASSERT_TRUE(ga && gb);
    EXPECT_FLOAT_EQ(float(ga->m_dFirstParam), float(gb->m_dFirstParam));
    EXPECT_FLOAT_EQ(float(ga->m_dSecondParam), float(gb->m_dSecondParam));
    // The main guide line lies on the rails it names.
    ASSERT_EQ(ga->GetAttachedList()->GetCount(), gb->GetAttachedList()->GetCount());
    // The two strokes have different rail objects, so the rails are compared by their index in
    // each stroke's member list.
    EXPECT_EQ(a->GetMemberList()->IndexOf(ga->GetAttachedList()->GetTail()),
              b->GetMemberList()->IndexOf(gb->GetAttachedList()->GetTail()));
    // With a single attached rail, head and tail are the same element and both ends are looked up
    // on it.
    CElement* startRail = (CElement*)gb->GetAttachedList()->GetHead();
    CElement* endRail = (CElement*)gb->GetAttachedList()->GetTail();
    expectSamePoint(gb->GetKnot(0), startRail->PointAtParam(gb->m_dFirstParam));
    expectSamePoint(gb->GetKnot(1), endRail->PointAtParam(gb->m_dSecondParam));
    // A stroke without a guide line list counts as one with no guide lines.
    int na = a->GetGuideLines() ? a->GetGuideLines()->GetCount() : 0;
    int nb = b->GetGuideLines() ? b->GetGuideLines()->GetCount() : 0;
    ASSERT_EQ(na, nb);
    for (int i = 0; i < na; i++) {
        CGuideLine* la = (CGuideLine*)a->GetGuideLines()->GetAtIndex(i);
        CGuideLine* lb = (CGuideLine*)b->GetGuideLines()->GetAtIndex(i);
        EXPECT_FLOAT_EQ(float(la->m_dFirstParam), float(lb->m_dFirstParam));
        EXPECT_FLOAT_EQ(float(la->m_dSecondParam), float(lb->m_dSecondParam));
        // Unlike the main guide line, these always start on the first rail and end on the last, so
        // no attached list is consulted.
        expectSamePoint(lb->GetKnot(0), b->GetFirstMember()->PointAtParam(lb->m_dFirstParam));
        expectSamePoint(lb->GetKnot(1), b->GetLastMember()->PointAtParam(lb->m_dSecondParam));
    }
}

void expectSameStrikes(CEleGroup* a, CEleGroup* b)
{
    ASSERT_EQ(a->GetMemberCount(), b->GetMemberCount());
    for (int i = 0; i < a->GetMemberCount(); i++) {
        // The class is checked before the cast, because a member of another kind would otherwise
        // be read as a stroke.
        ASSERT_TRUE(memberAt(b, i)->IsKindOf(RUNTIME_CLASS(CStrike)));
        expectSameStrike((CStrike*)memberAt(a, i), (CStrike*)memberAt(b, i));
    }
}

void expectSameCharacter(CEleChar* a, CEleChar* b)
{
    CStdChar* ga = a->GetStdChar();
    CStdChar* gb = b->GetStdChar();
    ASSERT_TRUE(ga && gb);
    EXPECT_EQ(ga->m_nCharCode, gb->m_nCharCode);
    expectSamePoint(ga->m_position, gb->m_position);
    expectSamePoint(ga->m_localOffset, gb->m_localOffset);
    EXPECT_FLOAT_EQ(float(ga->m_dScaleX), float(gb->m_dScaleX));
    EXPECT_FLOAT_EQ(float(ga->m_dScaleY), float(gb->m_dScaleY));
    EXPECT_FLOAT_EQ(float(ga->m_dRotation), float(gb->m_dRotation));
    EXPECT_FLOAT_EQ(float(ga->m_dKerning), float(gb->m_dKerning));
    expectSameKnots(ga->GetOutline(), gb->GetOutline());
    // A character has two sets of strokes, those of its glyph and its own, and both have to come
    // back.
    expectSameStrikes(ga, gb);
    expectSameStrikes(a, b);
    expectSameKnots(a->GetOutline(), b->GetOutline());
    EXPECT_EQ(a->IsLetterSelected(), b->IsLetterSelected());
    expectSamePoint(a->Entry().GetPoint(), b->Entry().GetPoint());
    expectSamePoint(a->Exit().GetPoint(), b->Exit().GetPoint());
}

// Two missing elements are equal and one missing element is a failure. Knots are compared only
// when both are there.
void expectSameOptional(CElement* a, CElement* b)
{
    if (!a || !b) {
        EXPECT_EQ(a == nullptr, b == nullptr);
        return;
    }
    expectSameKnots(a, b);
}

void expectSameRow(CEleRow* a, CEleRow* b)
{
    ASSERT_EQ(a->GetMemberCount(), b->GetMemberCount());
    for (int i = 0; i < a->GetMemberCount(); i++)
        expectSameCharacter(characterAt(a, i), characterAt(b, i));
    EXPECT_EQ(positionsOf(a), positionsOf(b));
    EXPECT_FLOAT_EQ(float(a->m_frame.left), float(b->m_frame.left));
    EXPECT_FLOAT_EQ(float(a->m_frame.top), float(b->m_frame.top));
    EXPECT_FLOAT_EQ(float(a->m_frame.right), float(b->m_frame.right));
    EXPECT_FLOAT_EQ(float(a->m_frame.bottom), float(b->m_frame.bottom));
    expectSameOptional(a->GetShapeLineA(), b->GetShapeLineA());
    expectSameOptional(a->GetShapeLineB(), b->GetShapeLineB());
}

// Compares the values common to all letterings first and then the contents, which depend on the
// class: a row holds characters directly, a paragraph holds rows.
void expectSameLettering(CEleCharGrp* a, CEleCharGrp* b)
{
    ASSERT_STREQ(a->GetRuntimeClass()->m_lpszClassName, b->GetRuntimeClass()->m_lpszClassName);
    EXPECT_STREQ((const char*)a->m_strFontName, (const char*)b->m_strFontName);
    EXPECT_EQ(a->m_bIsTrueType, b->m_bIsTrueType);
    EXPECT_EQ(a->m_bBold, b->m_bBold);
    EXPECT_EQ(a->m_bItalic, b->m_bItalic);
    EXPECT_EQ(a->m_nShapeMode, b->m_nShapeMode);
    EXPECT_FLOAT_EQ(float(a->m_dWidthScale), float(b->m_dWidthScale));
    EXPECT_FLOAT_EQ(float(a->m_dHeight), float(b->m_dHeight));
    EXPECT_FLOAT_EQ(float(a->m_dCharSpacing), float(b->m_dCharSpacing));
    EXPECT_FLOAT_EQ(float(a->m_dLineSpacing), float(b->m_dLineSpacing));
    EXPECT_FLOAT_EQ(float(a->m_dBlankWidth), float(b->m_dBlankWidth));
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_FLOAT_EQ(float(a->m_transform.m_matrix[r][c]), float(b->m_transform.m_matrix[r][c]));
    EXPECT_FLOAT_EQ(float(a->m_frame.left), float(b->m_frame.left));
    EXPECT_FLOAT_EQ(float(a->m_frame.bottom), float(b->m_frame.bottom));
    // Only the bits 0x0020, 0x0040 and 0x0100 of the kind are compared; a difference in other bits
    // doesn't fail the test.
    EXPECT_EQ(a->GetKind() & 0x0160, b->GetKind() & 0x0160);
    EXPECT_EQ(positionsOf(a), positionsOf(b));
    expectSameOptional(a->GetEnvelope(), b->GetEnvelope());
    expectSameOptional(a->GetGuideA(), b->GetGuideA());
    expectSameOptional(a->GetGuideB(), b->GetGuideB());
    // A single row is both the lettering and its only row, so it is compared as a row and not
    // searched for rows among its members.
    if (a->IsKindOf(RUNTIME_CLASS(CEleRow))) {
        expectSameRow((CEleRow*)a, (CEleRow*)b);
        return;
    }
    ASSERT_EQ(a->GetMemberCount(), b->GetMemberCount());
    for (int i = 0; i < a->GetMemberCount(); i++) {
        ASSERT_TRUE(memberAt(b, i)->IsKindOf(RUNTIME_CLASS(CEleRow)));
        expectSameRow((CEleRow*)memberAt(a, i), (CEleRow*)memberAt(b, i));
    }
}

} // namespace

// Each record from objects equals the bytes written from the tables.
TEST_F(LetteringRecords, WritersMatchTheTables)
{
    // Goes from the innermost record outwards, stroke, glyph, character, row, so the first
    // mismatch points to the record at fault and not to one that merely contains it.
    std::unique_ptr<CStrike> s(twoRailStroke());
    expectBytes(taken(eblkMakeStrikeRecord(s.get())), twoRailStrokeBytes());
    std::unique_ptr<CStdChar> g(glyph());
    expectBytes(taken(eblkMakeGlyphRecord(g.get())), glyphFixture(kGlyph, {twoRailStrokeBytes()}));
    std::unique_ptr<CEleChar> c(character(20));
    expectBytes(taken(eblkMakeCharRecord(c.get())), characterBytes(20));
    std::unique_ptr<CEleRow> r(row());
    // The second argument decides whether the shape lines are written into the row record.
    expectBytes(taken(eblkMakeRowRecord(r.get(), 1)), rowBytes(true));
    expectBytes(taken(eblkMakeRowRecord(r.get(), 0)), rowBytes(false));

    // A single row: its row record without shape lines, which go to the last two parts.
    setLettering(r.get());
    Bytes envelope = pathFixture(1, 0, {-1, -2, 30, -2, 30, 6});
    // The nested row carries the frame -1, 6, 30, -2 that setLettering put in place of the row's
    // own. The five parts at the end are envelope, guide A, guide B, shape line A and shape line
    // B, and an absent part is given as empty bytes.
    expectBytes(
        taken(eblkMakeLetteringBody(r.get())),
        letteringFixture(
            letteringValues(), {rowBytes(false, {-1, 6, 30, -2})},
            {envelope, {}, {}, pathFixture(1, 0, {0, -1, 10, -1}), pathFixture(1, 0, {0, 4, 10, 4})}));

    // A paragraph: rows with their own shape lines, its guides as parts B and C, its positions.
    std::unique_ptr<CEleParaGraph> p(new CEleParaGraph);
    p->AddMember(row());
    p->AddMember(row());
    setLettering(p.get());
    p->SetGuideA(plyOf({CPointD(0, 0), CPointD(1, 1)}));
    // 0xB is binary 1011: of four positions, 0, 1 and 3 are set and 2 is clear. For a paragraph
    // the count and the words belong to the lettering body itself.
    int words[1] = {0xB};
    p->SetCharFlags(words, 4);
    LetteringValues v = letteringValues();
    v.flagCount = 4;
    v.words = {0xB};
    // The last two parts are empty here, since each row record keeps its own shape lines.
    expectBytes(taken(eblkMakeLetteringBody(p.get())),
                letteringFixture(v, {rowBytes(true), rowBytes(true)},
                                 {envelope, pathFixture(1, 0, {0, 0, 1, 1}), {}, {}, {}}));
}

// A polyline, a single-row lettering and a three-row paragraph through a block and back.
TEST_F(LetteringRecords, LetteringsComeBackFromABlock)
{
    CDudList list;
    // The polyline comes first so that the letterings are not at the start of the list: they are
    // looked for at indexes 1 and 2, which also checks that the order is kept.
    list.AddTail(plyOf({CPointD(0, 0), CPointD(1, 1)}));
    CEleRow* single = row();
    setLettering(single);
    single->SetColor(7);
    single->SetLayer(3);
    list.AddTail(single);
    CEleParaGraph* paragraph = new CEleParaGraph;
    for (int i = 0; i < 3; i++)
        paragraph->AddMember(row());
    setLettering(paragraph);
    // Kind, TrueType and kerning are set differently from the single row, so the one block carries
    // both states of these options.
    paragraph->SetKind(LETTERKIND_FIRST);
    paragraph->m_bIsTrueType = 0;
    paragraph->m_bItalic = 1;
    paragraph->SetGuideA(plyOf({CPointD(0, 0), CPointD(30, 0)}));
    // A closed guide next to an open one: expectSameKnots compares the class names, so a polygon
    // that came back as a polyline would fail.
    paragraph->SetGuideB(polygonOf({CPointD(0, 0), CPointD(3, 0), CPointD(3, 3)}));
    int words[1] = {0x5};
    paragraph->SetCharFlags(words, 3);
    list.AddTail(paragraph);
    // Letterings read back are drawn in their own colour; so are these.
    single->SetFlags(single->GetFlags() | ELEFLAG_GROUP_COLOR);
    paragraph->SetFlags(paragraph->GetFlags() | ELEFLAG_GROUP_COLOR);

    size_t length = 0;
    uint8_t* block = eblkBuild(&list, nullptr, 1, &length);
    ASSERT_NE(block, nullptr) << eblkGetBuildError();
    CDudList* back = nullptr;
    ASSERT_EQ(eblkParse(block, length, &back, nullptr), 0);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetCount(), 3);
    CElement* first = (CElement*)back->GetAtIndex(1);
    ASSERT_TRUE(first->IsKindOf(RUNTIME_CLASS(CEleRow)));
    expectSameLettering(single, (CEleCharGrp*)first);
    EXPECT_EQ(first->GetColor(), 7u);
    EXPECT_EQ(first->GetLayer(), 3);
    EXPECT_TRUE(first->GetFlags() & ELEFLAG_GROUP_COLOR);
    CElement* second = (CElement*)back->GetAtIndex(2);
    ASSERT_TRUE(second->IsKindOf(RUNTIME_CLASS(CEleParaGraph)));
    expectSameLettering(paragraph, (CEleCharGrp*)second);
    EXPECT_NE(((CEleCharGrp*)second)->GetBoundingBox(), nullptr);

    // Built again, the block is the same.
    size_t againLength = 0;
    // Building from the elements just read catches values that a comparison at float precision
    // would let pass, and anything the comparison helpers don't look at.
    uint8_t* again = eblkBuild(back, nullptr, 1, &againLength);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(againLength, length);
    EXPECT_EQ(std::memcmp(again, block, length), 0);
    // Blocks are given back through eblkFree, unlike the single records, which taken() releases
    // with std::free.
    eblkFree(again);
    eblkFree(block);
    back->DeleteAll();
    delete back;
    list.DeleteAll();
}

// What older blocks did not store or stored otherwise.
TEST_F(LetteringRecords, OlderBlocksByVersion)
{
    // Each case gives what is stored and what must be read. Below 263 a stored ratio of 0.75 is
    // ignored and read as 1; at 272 the ratio 0.1 becomes 0.2, 1.9 becomes 1.5 and a value that is
    // not a number becomes 1.
    struct Case {
        int version;
        float storedRatio, storedHalf;
        double ratio;
        // halfComputed marks the cases where the stored 2.5 or 0.004 is not used: the versions
        // below 272, and 272 itself when the value is as small as 0.004. rowFrame is false for
        // 261, where the row's stored frame and shape lines are not taken.
        bool halfComputed, rowFrame;
    } cases[] = {
        {262, 0.75f, 2.5f, 1.0, true, true},
        {263, 0.75f, 2.5f, 0.75, true, true},
        {271, 0.75f, 2.5f, 0.75, true, true},
        {272, 0.1f, 2.5f, 0.2, false, true},
        {272, 1.9f, 0.004f, 1.5, true, true},
        {261, 0.75f, 2.5f, 1.0, true, false},
        {272, std::numeric_limits<float>::quiet_NaN(), 2.5f, 1.0, false, true},
    };
    for (const Case& k : cases) {
        LetteringValues v = letteringValues();
        v.ratio = k.storedRatio;
        v.meanHalfHeight = k.storedHalf;
        // The bytes have the same layout in every case; only the version in the read context
        // changes, so any difference in the result comes from the version rules or the two stored
        // values.
        Bytes body = letteringFixture(v, {rowBytes(true), rowBytes(true)}, {{}, {}, {}, {}, {}});
        eblkSetReadContext(int16_t(k.version), 1);
        std::unique_ptr<CEleCharGrp> l(eblkReadLetteringBody(body.data(), body.size(), 0));
        // Reset before the first ASSERT, so a failing case leaves no old version behind.
        eblkResetReadContext();
        ASSERT_TRUE(l) << k.version;
        ASSERT_TRUE(l->IsKindOf(RUNTIME_CLASS(CEleParaGraph)));
        EXPECT_FLOAT_EQ(float(l->m_dWidthScale), float(k.ratio)) << k.version;
        // The computed half height: half the mean width of the glyph boxes (10 wide).
        EXPECT_FLOAT_EQ(float(l->m_dBlankWidth), k.halfComputed ? 5.0f : 2.5f) << k.version;
        CEleRow* r = (CEleRow*)memberAt(l.get(), 0);
        EXPECT_EQ(r->GetShapeLineA() != nullptr, k.rowFrame) << k.version;
        if (!k.rowFrame) {
            // The frame is the row's box.
            CRectD* box = r->GetBoundingBox();
            ASSERT_NE(box, nullptr);
            EXPECT_DOUBLE_EQ(r->m_frame.left, box->left);
            EXPECT_DOUBLE_EQ(r->m_frame.top, box->top);
        }
    }

    // An older 54-byte row header: characters from offset 54, frame from the box.
    Bytes older(54, 0);
    // The type is at offset 0 and the length at offset 2. The values at offsets 6 and 10 are both
    // 1, for a row with one character at one position.
    put16(older, 0, 51);
    put32(older, 6, 1);
    put32(older, 10, 1);
    append(older, characterBytes());
    // The length is written last because it covers the character appended after the header.
    put32(older, 2, uint32_t(older.size()));
    std::unique_ptr<CEleRow> r(eblkReadRowRecord(older.data(), older.size()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetMemberCount(), 1);
    EXPECT_EQ(positionsOf(r.get()), std::vector<bool>({true}));
    EXPECT_DOUBLE_EQ(r->m_frame.right, r->GetBoundingBox()->right);
}

TEST_F(LetteringRecords, StoredValuesThatAreNotUsable)
{
    // A text without its end, a height that is not a number, flags of the kind bits.
    LetteringValues v = letteringValues();
    std::string longText(250, 'q');
    // The text is only pointed to, so longText has to live until the body has been built.
    v.text = longText.c_str();
    v.height = std::numeric_limits<float>::infinity();
    v.options = 0;
    Bytes body = letteringFixture(v, {rowBytes(true)}, {{}, {}, {}, {}, {}});
    std::unique_ptr<CEleCharGrp> l(eblkReadLetteringBody(body.data(), body.size(), 0x0040 | 0x0100));
    ASSERT_TRUE(l);
    // Of the 250 characters 199 come back: a text that fills its field is cut and not read on into
    // the values behind it.
    EXPECT_EQ(std::string((const char*)l->m_strFontName), std::string(199, 'q'));
    // A height of infinity is replaced by 12, so no size that can't be calculated with gets into
    // the lettering.
    EXPECT_EQ(l->m_dHeight, 12.0);
    // 0x0100 is taken from the flags passed in, but 0x0040 is not: with stored options of 0 the
    // lettering gets 0x0020 in its place.
    EXPECT_EQ(l->GetKind(), 0x0020 | 0x0100);

    // Guide parameters that are not numbers are read as 0.
    Bytes s = twoRailStrokeBytes();
    // Offset 7 is the first parameter of the main guide line, right after the end flags at 6.
    // Offset 45 is where the other guide lines begin, so it is the first parameter of the first
    // one.
    putF(s, 7, std::numeric_limits<float>::quiet_NaN());
    putF(s, 45, -std::numeric_limits<float>::infinity());
    std::unique_ptr<CStrike> strike(eblkReadStrikeRecord(s.data(), s.size()));
    ASSERT_TRUE(strike);
    EXPECT_EQ(strike->GetStrokeGuide()->m_dFirstParam, 0.0);
    // The point follows the replaced parameter: parameter 0 on the first rail is (0, 0), where the
    // stored 0.5 would have given (2.5, 0).
    expectPoint(strike->GetStrokeGuide()->GetKnot(0), 0, 0);
    EXPECT_EQ(((CGuideLine*)strike->GetGuideLines()->GetHead())->m_dFirstParam, 0.0);
}

// A main guide line from the second rail to the first has end flags 1 and comes back so.
TEST_F(LetteringRecords, MainGuideLineKeepsItsRails)
{
    std::unique_ptr<CStrike> s(twoRailStroke());
    CGuideLine* main = s->GetStrokeGuide();
    // The old links have to go first: attaching more rails to the existing list would leave the
    // first rail at its head.
    main->DeleteAttachedList();
    main->AttachObject(s->GetLastMember());
    main->AttachObject(s->GetFirstMember());
    Bytes b = taken(eblkMakeStrikeRecord(s.get()));
    ASSERT_FALSE(b.empty());
    // Offset 6 holds the end flags, which record the rails of the two ends.
    EXPECT_EQ(b[6], 1);
    std::unique_ptr<CStrike> back(eblkReadStrikeRecord(b.data(), b.size()));
    ASSERT_TRUE(back);
    CDudList* rails = back->GetStrokeGuide()->GetAttachedList();
    EXPECT_EQ(rails->GetHead(), back->GetLastMember());
    EXPECT_EQ(rails->GetTail(), back->GetFirstMember());
    // The parameters stay with the ends while the rails are exchanged: 0.5 on the second rail is
    // (2.5, 3) and 1.5 on the first is (7.5, 0). The line in s still has its old points, so these
    // come from the parameters.
    expectPoint(back->GetStrokeGuide()->GetKnot(0), 2.5, 3);
    expectPoint(back->GetStrokeGuide()->GetKnot(1), 7.5, 0);

    // A stroke guide along its only rail stays on it.
    std::unique_ptr<CStrike> one(strokeOf({plyOf({CPointD(0, 0), CPointD(4, 0)})}));
    Bytes ob = taken(eblkMakeStrikeRecord(one.get()));
    std::unique_ptr<CStrike> oneBack(eblkReadStrikeRecord(ob.data(), ob.size()));
    ASSERT_TRUE(oneBack);
    // The one rail must be attached once, not once for each end.
    EXPECT_EQ(oneBack->GetStrokeGuide()->GetAttachedList()->GetCount(), 1);
    expectPoint(oneBack->GetStrokeGuide()->GetKnot(1), 4, 0);
}

// Objects with a part that has no record form give no record; in a block the build fails.
TEST_F(LetteringRecords, LetteringsWithoutRecordForm)
{
    // Has a rail but no main guide line.
    std::unique_ptr<CStrike> noGuide(new CStrike);
    noGuide->AddMember(plyOf({CPointD(0, 0), CPointD(1, 0)}));
    EXPECT_EQ(eblkMakeStrikeRecord(noGuide.get()), nullptr);
    // Has a guide line, but its only rail has a single knot.
    std::unique_ptr<CStrike> oneKnot(strokeOf({plyOf({CPointD(0, 0)})}));
    EXPECT_EQ(eblkMakeStrikeRecord(oneKnot.get()), nullptr);
    std::unique_ptr<CEleChar> noGlyph(character());
    noGlyph->SetStdChar(nullptr);
    EXPECT_EQ(eblkMakeCharRecord(noGlyph.get()), nullptr);
    std::unique_ptr<CEleChar> notStroke(character());
    // The character is complete except for one member that is a polyline and not a stroke; that
    // one member is enough to refuse the whole record.
    notStroke->AddMember(plyOf({CPointD(0, 0), CPointD(1, 0)}));
    EXPECT_EQ(eblkMakeCharRecord(notStroke.get()), nullptr);
    std::unique_ptr<CEleRow> empty(new CEleRow);
    EXPECT_EQ(eblkMakeRowRecord(empty.get(), 1), nullptr);
    // A plain CEleCharGrp is neither a row nor a paragraph, and only those two have a lettering
    // body.
    std::unique_ptr<CEleCharGrp> plain(new CEleCharGrp);
    plain->AddMember(character());
    EXPECT_EQ(eblkMakeLetteringBody(plain.get()), nullptr);
    // A paragraph may hold only rows; here a character stands directly in it.
    std::unique_ptr<CEleParaGraph> loose(new CEleParaGraph);
    loose->AddMember(character());
    EXPECT_EQ(eblkMakeLetteringBody(loose.get()), nullptr);

    CDudList list;
    // The list takes over the paragraph, and DeleteAll at the end frees it. A failed build frees
    // none of the elements it was given.
    list.AddTail(loose.release());
    EXPECT_EQ(eblkBuild(&list, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(eblkGetBuildError(), 1u);
    list.DeleteAll();
}

// A nested record that fails discards the lettering; an optional part that fails is left out.
TEST_F(LetteringRecords, FailingPartsOfABody)
{
    Bytes envelope = pathFixture(1, 0, {-1, -2, 30, -2, 30, 6});
    Bytes good = letteringFixture(letteringValues(), {rowBytes(true)}, {envelope, {}, {}, {}, {}});
    std::unique_ptr<CEleCharGrp> l(eblkReadLetteringBody(good.data(), good.size(), 0));
    ASSERT_TRUE(l);
    EXPECT_NE(l->GetEnvelope(), nullptr);

    // A strike whose first rail is an open ellipse body, which gives no element.
    Bytes badRail = rowBytes(true);
    // A sum of offsets, each within the record around it: 110 to the first character, 96 to its
    // glyph, 95 to the glyph's stroke, 45 to that stroke's guide lines, and 16 for two guide lines
    // of two floats each.
    size_t rail = 110 + 96 + 95 + 45 + 16; // first character, its glyph, its strike's first rail
    // Guards the sum above: if a header changes size, the test stops here and doesn't alter some
    // unrelated byte.
    ASSERT_EQ(badRail[rail], 24);
    // Offset 6 of a path record is its kind, the first argument of pathFixture; 5 is the ellipse.
    // The rail was written as open and stays so.
    badRail[rail + 6] = 5;
    Bytes bad = letteringFixture(letteringValues(), {badRail}, {envelope, {}, {}, {}, {}});
    EXPECT_EQ(eblkReadLetteringBody(bad.data(), bad.size(), 0), nullptr);

    // The envelope stored as an ellipse (no knot element): the lettering without it.
    Bytes ellipse = pathFixture(5, 1, {3, 2, 0, 0, 1, 1, 0, 0});
    Bytes odd = letteringFixture(letteringValues(), {rowBytes(true)}, {ellipse, {}, {}, {}, {}});
    l.reset(eblkReadLetteringBody(odd.data(), odd.size(), 0));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->GetEnvelope(), nullptr);

    // Every truncation of a body gives nothing.
    for (size_t n = 0; n < good.size(); n += 7) {
        Bytes part(good.begin(), good.begin() + n);
        EXPECT_EQ(eblkReadLetteringBody(part.data(), part.size(), 0), nullptr) << n;
    }
}

// Any one byte of a body changed: a lettering or nothing, never a crash or a hang.
TEST_F(LetteringRecords, ChangedBytesAreSurvived)
{
    // One row with shape lines and one without, so both forms of the row record have their bytes
    // changed.
    Bytes body = letteringFixture(letteringValues(), {rowBytes(true), rowBytes(false)},
                                  {pathFixture(1, 0, {-1, -2, 30, -2}), {}, {}, {}, {}});
    int read = 0;
    // 272 reads the stored row frames and 261 works them out from the boxes, so both ways of
    // reading meet the changed bytes.
    for (int version : {272, 261}) {
        eblkSetReadContext(int16_t(version), 1);
        for (size_t i = 0; i < body.size(); i++)
            for (uint8_t value : {0x00, 0x01, 0x80, 0xFF}) {
                // Starts from the good body each time, so no more than one byte differs and a
                // failure can be traced to one offset and value.
                Bytes changed = body;
                changed[i] = value;
                CEleCharGrp* l = eblkReadLetteringBody(changed.data(), changed.size(), 0);
                // Counts the bodies still accepted. The check at the end fails if all were
                // refused, in which case the loop would have tested very little.
                read += l != nullptr;
                delete l;
            }
    }
    eblkResetReadContext();
    EXPECT_GT(read, 0);
}

namespace
{

// Needle points ending with a trim.
template <typename T> T* sewn(T* s)
{
    // The array is handed to the stitch through SetKnots and is not freed here.
    CPointD* k = new CPointD[3];
    for (int i = 0; i < 3; i++)
        k[i] = CPointD(i, 1);
    s->SetKnots(3, k);
    for (int i = 0; i < 3; i++)
        s->SetAttribute(i, i == 2 ? DWORD(STI_CODE_TRIM) : DWORD(0x01));
    return s;
}

// Rail r of the first stroke of character c. Nothing is checked, so the row must have that
// character and its first member must be a stroke, as in row().
CElement* railOf(CEleRow* row, int c, int r)
{
    CEleGroup* piece = (CEleGroup*)memberAt(characterAt(row, c), 0);
    return memberAt(piece, r);
}

} // namespace

// A lettering with its lettering stitch object through a block: the members come back linked to
// the outlines of the lettering read with them.
TEST_F(LetteringRecords, LetteringWithItsStitchObjectThroughABlock)
{
    // Has to come before the block is built and read; the last line of the test takes the stitch
    // side out again for the tests that follow.
    stiRecRegister();
    CEleRow* lettering = row();
    setLettering(lettering);
    CStitch_Font_Fill* font = sewn(new CStitch_Font_Fill);
    // The stitch object and the lettering are linked both ways, and both directions are checked
    // after reading.
    font->AttachObject(lettering);
    lettering->AttachObject(font);
    CEleGroup* members = font->NewMemberGroup();
    CStitch_Fill_Fill* whole = sewn(new CStitch_Fill_Fill);
    // The members are linked to rails deep inside the lettering, not to the lettering itself. The
    // two use different characters and different numbers of rails, so a link to the wrong outline
    // is noticed.
    whole->AttachObject(railOf(lettering, 1, 0));
    whole->AttachObject(railOf(lettering, 1, 1));
    CStitch_Line_Walk* border = sewn(new CStitch_Line_Walk);
    border->AttachObject(railOf(lettering, 0, 1));
    members->AddMember(whole);
    members->AddMember(border);
    CDudList elements, stitches;
    elements.AddTail(lettering);
    stitches.AddTail(font);

    size_t length = 0;
    uint8_t* block = eblkBuild(&elements, &stitches, 0, &length);
    ASSERT_NE(block, nullptr) << eblkGetBuildError();
    CDudList* elementsBack = nullptr;
    CDudList* stitchesBack = nullptr;
    ASSERT_EQ(eblkParse(block, length, &elementsBack, &stitchesBack), 0);
    eblkFree(block);
    ASSERT_TRUE(elementsBack && stitchesBack);
    ASSERT_EQ(elementsBack->GetCount(), 1);
    ASSERT_EQ(stitchesBack->GetCount(), 1);
    CEleRow* rowBack = DYNAMIC_DOWNCAST(CEleRow, elementsBack->GetHead());
    CStitch* fontBack = (CStitch*)stitchesBack->GetHead();
    ASSERT_NE(rowBack, nullptr);
    expectSameLettering(lettering, rowBack);
    ASSERT_NE(fontBack->GetAttachedList(), nullptr);
    // The links must lead to the elements read from the same block, not to those the block was
    // built from.
    EXPECT_EQ(fontBack->GetAttachedList()->GetHead(), rowBack);
    EXPECT_EQ(rowBack->GetAttachedList()->GetHead(), fontBack);
    ASSERT_EQ(fontBack->GetMemberList()->GetCount(), 2);
    CElement* wholeBack = (CElement*)fontBack->GetMemberList()->GetHead();
    CElement* borderBack = (CElement*)fontBack->GetMemberList()->GetTail();
    ASSERT_NE(wholeBack->GetAttachedList(), nullptr);
    EXPECT_EQ(wholeBack->GetAttachedList()->GetCount(), 2);
    EXPECT_EQ(wholeBack->GetAttachedList()->GetHead(), railOf(rowBack, 1, 0));
    ASSERT_NE(borderBack->GetAttachedList(), nullptr);
    EXPECT_EQ(borderBack->GetAttachedList()->GetHead(), railOf(rowBack, 0, 1));
    ASSERT_NE(railOf(rowBack, 0, 1)->GetAttachedList(), nullptr);
    // The rail must also name the stitch that uses it, although only the stitch side was linked
    // when the objects were built.
    EXPECT_NE(railOf(rowBack, 0, 1)->GetAttachedList()->Find(borderBack), nullptr);

    // Elements and stitches refer to each other across the lists, so the links of all four lists
    // are dropped before anything is deleted. Otherwise an object deleted later could still refer
    // to one already gone.
    for (CDudList* list : {elementsBack, stitchesBack, &elements, &stitches})
        for (POSITION pos = list->GetHeadPosition(); pos;)
            ((CElement*)list->GetNext(pos))->DeleteAttachedList();
    stiRecUnlinkMembers(stitchesBack);
    // The members aren't in the stitch list, so the loop above didn't reach their links to the
    // rails. This must be done while font, which holds the group, still exists.
    for (POSITION pos = members->GetMemberList()->GetHeadPosition(); pos;)
        ((CElement*)members->GetMemberList()->GetNext(pos))->DeleteAttachedList();
    for (CDudList* list : {elementsBack, stitchesBack}) {
        list->DeleteAll();
        delete list;
    }
    stitches.DeleteAll();
    elements.DeleteAll();
    eblkSetStitchSide(nullptr);
}
