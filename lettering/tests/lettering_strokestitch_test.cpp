#include <vector>

#include "lettering/fontfill.h"
#include "lettering/fontline.h"
#include "lettering/tbfontvalues.h"
#include "lettering_fixture.h"
#include "stitches/fill.h"
#include "stitches/line.h"
#include "stitches/radial.h"
#include "stitches/strike.h"

namespace
{
// A glyph of two column strokes, each two rails: a stem at x -4..-2 from y 0 to 10 and a bar on
// top from x -4 to 4 at y 10..12, whose stroke guide starts where the stem's ends.
CStdChar* columnGlyph(char code)
{
    return glyphOf(
        {strokeOf({plyOf({CPointD(-4, 0), CPointD(-4, 10)}), plyOf({CPointD(-2, 0), CPointD(-2, 10)})}),
         strokeOf({plyOf({CPointD(-4, 10), CPointD(4, 10)}), plyOf({CPointD(-4, 12), CPointD(4, 12)})})},
        (BYTE)code);
}

// The same with the second stroke standing apart: a stem at x 6..8.
CStdChar* apartGlyph(char code)
{
    return glyphOf(
        {strokeOf({plyOf({CPointD(-4, 0), CPointD(-4, 10)}), plyOf({CPointD(-2, 0), CPointD(-2, 10)})}),
         strokeOf({plyOf({CPointD(6, 0), CPointD(6, 10)}), plyOf({CPointD(8, 0), CPointD(8, 10)})})},
        (BYTE)code);
}

bool trims(CStitch* s)
{
    return (s->GetKind() & ELEKIND_TRIM) != 0;
}

int countOf(CStitch* s, CRuntimeClass* c)
{
    int n = 0;
    for (CStitch* m : membersOf(s))
        n += m->GetRuntimeClass() == c;
    return n;
}
} // namespace

struct StrokeStitchTest : LetteringTest {
    CEleRow* row = NULL;
    void SetUp() override
    {
        row = typedRow("AB", columnGlyph);
        row->SetKind(row->GetKind() | LETTERKIND_FIRST);
    }
    void TearDown() override { delete row; }
};

TEST_F(StrokeStitchTest, FillBordersFollowEachPieceAndTakeTheCharactersExitAndTrim)
{
    CEleRow* boxes = typedRow("AB", [](char c) {
        return glyphOf(
            {strokeOf({polygonOf({CPointD(-4, 0), CPointD(-1, 0), CPointD(-1, 10), CPointD(-4, 10)})}),
             strokeOf({polygonOf({CPointD(1, 0), CPointD(4, 0), CPointD(4, 10), CPointD(1, 10)})})},
            (BYTE)c);
    });
    CStitch_Font_Fill* f = stitchFor<CStitch_Font_Fill>(boxes);
    f->BorderType = 2;
    f->TrimEachChar = 1;
    ASSERT_TRUE(f->Regenerate(NULL));
    std::vector<CStitch*> m = membersOf(f);
    ASSERT_EQ(m.size(), 8u);
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        bool border = i % 2 == 1;
        EXPECT_EQ(m[i]->GetRuntimeClass(),
                  border ? RUNTIME_CLASS(CStitch_Line_Walk) : RUNTIME_CLASS(CStitch_Fill_Fill));
        EXPECT_EQ((m[i]->GetKind() & ELEKIND_BORDER) != 0, border);
        // The trim moves to the border line of the last piece.
        EXPECT_EQ(trims(m[i]), i == 3 || i == 7);
    }
    EXPECT_TRUE(f->HasFlaggedMember());

    // Border type 1: satin lines with the factory lengths.
    f->BorderType = 1;
    ASSERT_TRUE(f->Regenerate(NULL));
    CStitch_Radial_Line* satin = DYNAMIC_DOWNCAST(CStitch_Radial_Line, membersOf(f)[1]);
    ASSERT_NE(satin, (CStitch_Radial_Line*)NULL);
    EXPECT_EQ(satin->StitchLength, 1.5);
    EXPECT_EQ(satin->Spacing, 0.23);
    EXPECT_EQ(satin->Width, 1.5);
    EXPECT_EQ(satin->Ratio, 50);
    delete f;
    delete boxes;
}

TEST_F(StrokeStitchTest, LineMembersRunAlongEveryStrokeElement)
{
    CStitch_Font_Line* l = stitchFor<CStitch_Font_Line>(row);
    l->TrimEachChar = 1;
    ASSERT_TRUE(l->Regenerate(NULL));
    std::vector<CStitch*> m = membersOf(l);
    // Two characters, two strokes of two rails each.
    ASSERT_EQ(m.size(), 8u);
    for (CStitch* s : m) {
        EXPECT_TRUE(s->IsKindOf(RUNTIME_CLASS(CStitch_Line_Walk)));
        EXPECT_TRUE(trims(s));
    }
    CPointD exitB = characterAt(row, 1)->Exit().GetPoint();
    expectPoint(m[7]->Exit().GetPoint(), exitB.x, exitB.y);

    // The ratio and width are brought into range in the lettering stitch itself.
    struct Case {
        int ratio;
        double width;
        int ratioAfter;
        double widthAfter;
    } cases[] = {{150, 0.01, 50, 0.05}, {50, 3000, 50, 2.0}, {20, 1.0, 20, 1.0}};
    for (const Case& k : cases) {
        l->RatioPercent = k.ratio;
        l->Width = k.width;
        l->LineKind = 4;
        l->Regenerate(NULL);
        EXPECT_EQ(l->RatioPercent, k.ratioAfter);
        EXPECT_EQ(l->Width, k.widthAfter);
    }
    EXPECT_TRUE(membersOf(l)[0]->IsKindOf(RUNTIME_CLASS(CStitch_Line_EType)));

    // The second kind of lettering, and a point list short of a point, make nothing.
    row->SetKind(row->GetKind() & ~LETTERKIND_FIRST);
    EXPECT_FALSE(l->Regenerate(NULL));
    EXPECT_EQ(membersOf(l).size(), 0u);
    row->SetKind(row->GetKind() | LETTERKIND_FIRST);
    CDudList three;
    for (int i = 0; i < 3; i++)
        three.AddTail(new CElePoint(0, 0));
    EXPECT_FALSE(l->Regenerate(&three));
    three.DeleteAll();
    delete l;
}

TEST_F(StrokeStitchTest, RadialMakesOneMemberPerPieceAndRunsBetweenThem)
{
    CStitch_Font_Radial* r = stitchFor<CStitch_Font_Radial>(row);
    r->UnderlayKind = 0;
    ASSERT_TRUE(r->Regenerate(NULL));
    EXPECT_EQ(countOf(r, RUNTIME_CLASS(CStitch_Radial_2Lines)), 4);
    // The bar starts where the stem ends: no running stitch between them.
    EXPECT_EQ(countOf(r, RUNTIME_CLASS(CStitch_Manual_Normal)), 0);
    for (CStitch* m : membersOf(r)) {
        EXPECT_EQ(((CStitch_Radial*)m)->GetGuideLines(), (CDudList*)NULL);
        EXPECT_GT(m->CPly::GetKnotCount(), 1);
    }
    delete r;

    CEleRow* apart = typedRow("AB", apartGlyph);
    r = stitchFor<CStitch_Font_Radial>(apart);
    ASSERT_TRUE(r->Regenerate(NULL));
    // Apart: the walk between the pieces of a character leaves its outlines, so the member before
    // it ends with a trim, and the walk becomes a running stitch.
    std::vector<CStitch*> m = membersOf(r);
    ASSERT_EQ(m.size(), 6u);
    for (int c = 0; c < 2; c++) {
        SCOPED_TRACE(c);
        CStitch* before = m[3 * c];
        EXPECT_TRUE(before->IsKindOf(RUNTIME_CLASS(CStitch_Radial_2Lines)));
        EXPECT_EQ(before->GetAttribute(before->CPly::GetKnotCount() - 1) & 0x7F, (DWORD)STI_CODE_TRIM);
        EXPECT_TRUE(m[3 * c + 1]->IsKindOf(RUNTIME_CLASS(CStitch_Manual_Normal)));
        EXPECT_GT(m[3 * c + 1]->CPly::GetKnotCount(), 1);
        EXPECT_TRUE(m[3 * c + 2]->IsKindOf(RUNTIME_CLASS(CStitch_Radial_2Lines)));
    }
    delete r;
    delete apart;
}

TEST_F(StrokeStitchTest, RadialStoredForm)
{
    CStitch_Font_Radial r;
    r.Width = 3.5;
    r.ClampFlag = 1;
    r.UnderlayKind = 4;
    Bytes got;
    CStitch_Font_Radial* back = roundTrip(&r, &got);
    ByteWriter want;
    want.newClass("CStitch_Font_Radial").dword(0).elementFields();
    want.dword(1070).dword(1071);
    pointFields(want, 0, 0, 250);
    pointFields(want, 0, 0, 243);
    want.dword(0).dword(0).newClass("CEleGroup").newClass("CDudList").word(0).elementFields().dword(0);
    want.dword(0).dbl(0.2).dbl(0.0).dbl(1.5).dword(4).dword(10).dbl(2.0).dbl(3.0).dbl(0.2).dbl(3.5).dbl(1.0);
    want.dword(0).dword(1).dword(0);
    expectBytes(got, want.b);
    ASSERT_NE(back, (CStitch_Font_Radial*)NULL);
    EXPECT_EQ(back->Width, 3.5);
    EXPECT_EQ(back->ClampFlag, 1);
    EXPECT_EQ(back->UnderlayKind, 4);
    EXPECT_EQ(back->GetType(), 1071);
    delete back;
}

// The strike under a point: a rail of the last character first; between the rails, the strike
// whose rails the member stitched there was made from.
TEST_F(StrokeStitchTest, FindStrikeAtTakesARailOrTheMemberStitchedBetweenTheRails)
{
    CStitch_Font_Radial* r = stitchFor<CStitch_Font_Radial>(row);
    ASSERT_TRUE(r->Regenerate(NULL));
    CEleChar* first = characterAt(row, 0);
    CEleChar* last = characterAt(row, 1);
    EXPECT_EQ(r->FindStrikeAt(CPointD(-4, 5), 0.1), (CStrike*)memberAt(last, 0));
    EXPECT_EQ(r->FindStrikeAt(CPointD(0, 12), 0.1), (CStrike*)memberAt(last, 1));
    EXPECT_EQ(r->FindStrikeAt(CPointD(-3, 5), 0.5), (CStrike*)memberAt(first, 0))
        << "the first member sewn there";
    EXPECT_EQ(r->FindStrikeAt(CPointD(50, 50), 0.1), (CStrike*)NULL);
    CStitch_Font_Radial loose;
    EXPECT_EQ(loose.FindStrikeAt(CPointD(-4, 5), 0.1), (CStrike*)NULL);
    delete r;
}

TEST_F(StrokeStitchTest, BrokenApartRadialMembersTakeTheirPiecesGuideLines)
{
    CStitch_Font_Radial* r = stitchFor<CStitch_Font_Radial>(row);
    ASSERT_TRUE(r->Regenerate(NULL));
    CDudList* pieces = row->GetPieces();
    CDudList* old = row->GetPieceOutlines();
    CDudList copies;
    CStitch_Font::AppendClones(&copies, old);
    CDudList* out = NULL;
    ASSERT_TRUE(r->BreakApartStitches(pieces, old, &copies, &out));
    CStitch_Radial_2Lines* first = NULL;
    for (POSITION pos = out->GetHeadPosition(); pos != NULL && first == NULL;) {
        CObject* o = out->GetNext(pos);
        first = DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, o);
    }
    ASSERT_NE(first, (CStitch_Radial_2Lines*)NULL);
    CStrike* piece = (CStrike*)pieces->GetHead();
    ASSERT_NE(first->GetGuideLines(), (CDudList*)NULL);
    EXPECT_EQ(first->GetGuideLines()->GetCount(), piece->GetGuideLines()->GetCount());
    out->DeleteAll();
    delete out;

    // No piece holds the member's source: the clone keeps the guide lines it had (none).
    CDudList noPieces;
    ASSERT_TRUE(r->BreakApartStitches(&noPieces, old, &copies, &out));
    for (POSITION pos = out->GetHeadPosition(); pos != NULL;) {
        CObject* o = out->GetNext(pos);
        if (CStitch_Radial_2Lines* m = DYNAMIC_DOWNCAST(CStitch_Radial_2Lines, o)) {
            EXPECT_EQ(m->GetGuideLines(), (CDudList*)NULL);
        }
    }
    out->DeleteAll();
    delete out;
    copies.DeleteAll();
    delete old;
    delete pieces;
    delete r;
}

TEST_F(StrokeStitchTest, MotifLineMembersBorrowTheJoinedMotif)
{
    CStitch_Font_Motif_Line* l = stitchFor<CStitch_Font_Motif_Line>(row);
    EXPECT_FALSE(l->Regenerate(NULL)); // no motif
    l->MotifSpacing = 2.0;
    l->MotifElements = new CDudList;
    l->MotifElements->AddTail(plyOf({CPointD(0, 0), CPointD(1, 0)}));
    l->MotifElements->AddTail(plyOf({CPointD(1, 1), CPointD(0, 1)}));
    ASSERT_TRUE(l->Regenerate(NULL));
    // The motif was joined into one polyline, which the members only borrowed.
    ASSERT_EQ(l->MotifElements->GetCount(), 1);
    std::vector<CStitch*> m = membersOf(l);
    ASSERT_EQ(m.size(), 8u);
    for (CStitch* s : m) {
        ASSERT_TRUE(s->IsKindOf(RUNTIME_CLASS(CStitch_Line_Motif)));
        EXPECT_EQ(((CStitch_Line_Motif*)s)->GetMotifElements(), (CDudList*)NULL);
        EXPECT_EQ(((CStitch_Line_Motif*)s)->MotifSize, 2.0);
    }
    // A copy carries its own motif; a loaded one has none and makes nothing.
    CStitch_Font_Motif_Line* copy = (CStitch_Font_Motif_Line*)l->Clone(NULL);
    ASSERT_NE(copy->MotifElements, (CDudList*)NULL);
    EXPECT_NE(copy->MotifElements->GetHead(), l->MotifElements->GetHead());
    delete copy;
    CStitch_Font_Motif_Line* back = roundTrip(l);
    ASSERT_NE(back, (CStitch_Font_Motif_Line*)NULL);
    EXPECT_EQ(back->MotifElements, (CDudList*)NULL);
    EXPECT_EQ(back->MotifSpacing, 0.0);
    EXPECT_EQ(membersOf(back).size(), 8u);
    delete back;
    delete l;
}

TEST_F(StrokeStitchTest, LineAndRadialParameters)
{
    // The bar's list position: 0 walk, 1 double, 2 E-type, 3 bean, 4 satin.
    CStitch_Font_Line l;
    CTBValues_Font_Line bar;
    const int kinds[5] = {1, 2, 4, 3, 0};
    for (int position = 0; position < 5; position++) {
        bar.LineListPosition = position;
        l.ApplyParamPage(&bar, TRUE);
        EXPECT_EQ(l.LineKind, kinds[position]) << position;
        CTBValues_Font_Line shown;
        l.FillParamPage(&shown);
        EXPECT_EQ(shown.LineListPosition, position);
    }
    // The line types store nothing of their own.
    l.StitchLength = 7;
    CStitch_Font_Line* back = roundTrip(&l);
    ASSERT_NE(back, (CStitch_Font_Line*)NULL);
    EXPECT_EQ(back->StitchLength, 4.0);
    EXPECT_EQ(back->LineKind, 1);
    delete back;

    CStitch_Font_Radial r;
    ParamItem items[] = {{2, 0.4}, {9, 3.7}, {13, 0.3}, {6, 4.0}};
    r.SetParamList(items, 4);
    EXPECT_EQ(r.AdjustIsPercent, 0);
    EXPECT_EQ(r.AdjustDistance, 0.4);
    EXPECT_EQ(r.UnderlayKind, 3);
    EXPECT_EQ(r.Spacing, 0.3);
    EXPECT_EQ(r.Width, 4.0);
    // The three flags are taken from the bar whatever only-set asks.
    CTBValues_Font_Radial rbar;
    r.ClampFlag = 1;
    rbar.FlagB = 0;
    r.ApplyParamPage(&rbar, TRUE);
    EXPECT_EQ(r.ClampFlag, 0);
}

TEST_F(StrokeStitchTest, RadialWidthChangesNoMember)
{
    CStitch_Font_Radial* r = stitchFor<CStitch_Font_Radial>(row);
    r->Width = 2.0;
    ASSERT_TRUE(r->Regenerate(NULL));
    std::vector<std::vector<CPointD>> before;
    for (CStitch* m : membersOf(r))
        before.push_back(pointsOf(m));
    r->Width = 9.0;
    ASSERT_TRUE(r->Regenerate(NULL));
    std::vector<CStitch*> m = membersOf(r);
    ASSERT_EQ(m.size(), before.size());
    for (size_t i = 0; i < m.size(); i++) {
        std::vector<CPointD> after = pointsOf(m[i]);
        ASSERT_EQ(after.size(), before[i].size()) << i;
        for (size_t k = 0; k < after.size(); k++)
            EXPECT_TRUE(after[k].x == before[i][k].x && after[k].y == before[i][k].y) << i << " " << k;
    }
    delete r;
}
