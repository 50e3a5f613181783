/*
 * Builds a two-letter lettering, attaches lettering stitches to it and checks what Regenerate
 * makes of them: members in the order of the letters' pieces, with their class, fields, colours,
 * ends and trims. The fixture's row is the shared source; a stitch points to it through its
 * attached list, so the stitch is deleted first and the row last. Regenerate builds the member
 * list, and the later steps (drawing, breaking apart, relinking, conversion to a design record)
 * work on that list. Other tests compare stored bytes with a form written by hand, exchange
 * parameters with the value pages, and feed in sources that must be refused.
 */
#include "stitches/tests/sources_fixture.h"
#include <vector>

#include "elements/drawer.h"
#include "engine/records/designlife.h"
#include "engine/records/itemlist.h"
#include "engine/records/records.h"
#include "lettering/fontfill.h"
#include "lettering/fontstitch.h"
#include "lettering/tbfontvalues.h"
#include "lettering_fixture.h"
#include "ornaments/tests/fillpattern_fixture.h"
#include "stitches/fill.h"
#include "stitches/fillkinds.h"
#include "stitches/fillvariants.h"
#include "stitches/zuvotodud.h"

namespace
{
// Masks the one bit out of the kind word, so the other bits a member's kind carries do not affect
// the answer.
bool trims(CStitch* s)
{
    return (s->GetKind() & ELEKIND_TRIM) != 0;
}

// Copies the pointers in list order, so that two lists can be compared index by index. The items
// still belong to the list and must not be used after the record holding it is freed.
std::vector<void*> itemsIn(ItemList* list)
{
    std::vector<void*> out;
    for (void* it = listFirst(list, NULL); it != NULL; it = listNext(list, NULL))
        out.push_back(it);
    return out;
}

// The fill moves its ends a little inside its outline: near is within half a millimetre.
void expectNear(CPointD got, CPointD want)
{
    EXPECT_LT(got.DistanceTo(want), 0.5) << got.x << ", " << got.y;
}

// The stored CStitch_Font form of an object without points, colour or codes other than given, with
// its empty member group.
ByteWriter& fontHead(ByteWriter& w, const char* cls, int type, unsigned trim)
{
    // The trim flag is the last field of this shared part, so a test appends its own type's block
    // directly to the same writer. The dwords 1070 and type are what GetFamily and GetType answer
    // after loading, for example 1070 and 1072 for the fill.
    w.newClass(cls).dword(0).elementFields();
    w.dword(1070).dword(type);
    pointFields(w, 0, 0, 250);
    pointFields(w, 0, 0, 243);
    w.dword(0).dword(0).newClass("CEleGroup").newClass("CDudList").word(0).elementFields();
    return w.dword(trim);
}
} // namespace

// Gives a test its own row of two letters with two pieces each, hence four pieces in all. Tests
// may therefore remove a piece or a stroke guide without disturbing one another.
struct FontStitchTest : LetteringTest {
    // Owned by the fixture and deleted after the test body, when the stitches pointing to it are
    // already gone. A test that hands the row to another owner must set this to NULL, which
    // TearDown can delete without effect.
    CEleRow* row = NULL;
    void SetUp() override { row = typedRow("AB", twoPieceGlyph); }
    void TearDown() override { delete row; }
};

// Members come letter by letter and, within a letter, piece by piece. Member i thus belongs to
// character i / 2 and piece i % 2: member 3 is the second piece of "B".
TEST_F(FontStitchTest, FillMembersFollowThePiecesWithTheCharactersEntriesExitsAndTrims)
{
    CStitch_Font_Fill* f = stitchFor<CStitch_Font_Fill>(row);
    f->BorderType = 0;
    f->TrimEachChar = 1;
    f->SetColor(6);
    ASSERT_TRUE(f->Regenerate(NULL));
    std::vector<CStitch*> m = membersOf(f);
    ASSERT_EQ(m.size(), 4u);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(m[i]->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Fill)));
        EXPECT_EQ(m[i]->GetFamily(), 1010);
        EXPECT_EQ(m[i]->GetType(), 1011);
        EXPECT_EQ(m[i]->GetColor(), 6u);
        // A member made for a lettering has this off; breaking the lettering apart turns it on for
        // the resulting plain objects.
        EXPECT_EQ(((CStitch_Fill*)m[i])->EndAtExit, 0);
        EXPECT_GT(m[i]->CPly::GetKnotCount(), 0);
        CDudList* sources = m[i]->CElement::GetAttachedList();
        ASSERT_NE(sources, (CDudList*)NULL);
        // Compares pointers, not shapes: the member refers to the outline inside the lettering
        // itself rather than to a copy, so the outline has to outlive the member.
        EXPECT_EQ(sources->GetHead(), pieceOutline(row, i / 2, i % 2));
        // The second piece of each character ends it with a trim.
        EXPECT_EQ(trims(m[i]), i % 2 == 1);
    }
    // The letter's entry goes to its first member and its exit to its last, here members 2 and 3
    // for "B".
    CEleChar* b = characterAt(row, 1);
    expectNear(m[2]->Entry().GetPoint(), b->Entry().GetPoint());
    expectNear(m[3]->Exit().GetPoint(), b->Exit().GetPoint());

    // Without the option no member trims.
    f->TrimEachChar = 0;
    // Regenerating replaces the members, so the list is read again instead of reusing the pointers
    // in m.
    ASSERT_TRUE(f->Regenerate(NULL));
    for (CStitch* s : membersOf(f))
        EXPECT_FALSE(trims(s));
    delete f;
}

// An unknown border type must neither fail the generation nor add members: 7 gives the same four
// as 0, with no flagged member and the trim still on the second piece of the letter.
TEST_F(FontStitchTest, BorderTypeOutsideTheTableCountsAsNone)
{
    CStitch_Font_Fill* f = stitchFor<CStitch_Font_Fill>(row);
    f->BorderType = 7;
    f->TrimEachChar = 1;
    ASSERT_TRUE(f->Regenerate(NULL));
    std::vector<CStitch*> m = membersOf(f);
    ASSERT_EQ(m.size(), 4u);
    EXPECT_FALSE(f->HasFlaggedMember());
    EXPECT_FALSE(trims(m[0]));
    EXPECT_TRUE(trims(m[1]));
    expectNear(m[1]->Exit().GetPoint(), characterAt(row, 0)->Exit().GetPoint());
    delete f;
}

// The fields of the lettering stitch do not all reach the member under the same name or value, so
// each type is generated and its members are cast to the expected class. A failed cast gives NULL
// and stops the test before a field is read.
TEST_F(FontStitchTest, EachTypeMakesItsMemberClassWithTheMappedFields)
{
    CStitch_Font_Column* column = stitchFor<CStitch_Font_Column>(row);
    // Set to 1 here but expected to be 0 on the lettering stitch after Regenerate, while the
    // member has AdjustIsPercent 1 and a zero distance. Generating therefore changes the source
    // object's own field too.
    column->ShortStitchOption = 1;
    column->UnderlayMode = 2;
    column->BorderType = 0;
    ASSERT_TRUE(column->Regenerate(NULL));
    CStitch_Fill_Column* c = DYNAMIC_DOWNCAST(CStitch_Fill_Column, membersOf(column)[0]);
    ASSERT_NE(c, (CStitch_Fill_Column*)NULL);
    EXPECT_EQ(c->GetType(), 1013);
    EXPECT_EQ(c->AdjustIsPercent, 1);
    EXPECT_EQ(c->AdjustDistance, 0.0);
    EXPECT_EQ(c->UnderlayMode, 2);
    EXPECT_EQ(column->ShortStitchOption, 0);
    delete column;

    CStitch_Font_FillBleeds* fb = stitchFor<CStitch_Font_FillBleeds>(row);
    fb->BleedsPercentA = 40;
    ASSERT_TRUE(fb->Regenerate(NULL));
    ASSERT_EQ(membersOf(fb).size(), 4u);
    // Takes the last member instead of the first, which shows that the percentage reaches the end
    // of the list.
    CStitch_Fill_FillBleeds* b = DYNAMIC_DOWNCAST(CStitch_Fill_FillBleeds, membersOf(fb)[3]);
    ASSERT_NE(b, (CStitch_Fill_FillBleeds*)NULL);
    EXPECT_EQ(b->GetType(), 1012);
    EXPECT_EQ(b->BleedsPercentA, 40);
    delete fb;

    CStitch_Font_ColumnBleeds* cb = stitchFor<CStitch_Font_ColumnBleeds>(row);
    ASSERT_TRUE(cb->Regenerate(NULL));
    ASSERT_EQ(membersOf(cb).size(), 4u);
    EXPECT_TRUE(membersOf(cb)[0]->IsKindOf(RUNTIME_CLASS(CStitch_Fill_ColumnBleeds)));
    EXPECT_EQ(membersOf(cb)[0]->GetType(), 1014);
    delete cb;

    // Gradual direction and motif arrangement are mapped: 1 -> 2 and 3 -> 4, 1 -> 2 and 3 -> 1.
    struct Case {
        int value, gradual, motif;
    } cases[] = {{1, 2, 2}, {3, 4, 1}};
    // The same input value is used for both types because their mappings differ: 3 becomes 4 as a
    // gradient direction but 1 as a motif arrangement.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        CStitch_Font_Gradual_Fill* g = stitchFor<CStitch_Font_Gradual_Fill>(row);
        g->BorderType = 0;
        g->GradientDirection = k.value;
        ASSERT_TRUE(g->Regenerate(NULL));
        CStitch_Special_Gradual* gm = DYNAMIC_DOWNCAST(CStitch_Special_Gradual, membersOf(g)[0]);
        ASSERT_NE(gm, (CStitch_Special_Gradual*)NULL);
        EXPECT_EQ(gm->GetFamily(), 1010);
        EXPECT_EQ(gm->GetType(), 1084);
        EXPECT_EQ(gm->GradientDirection, k.gradual);
        delete g;

        CStitch_Font_Motif_Fill* mf = stitchFor<CStitch_Font_Motif_Fill>(row);
        mf->BorderType = 0;
        mf->MotifArrangement = k.value;
        // The motif list belongs to the lettering stitch. Members use it only while they are
        // generated, so it must still hold its one outline afterwards and a member must not keep a
        // pointer to it.
        mf->MotifElements = new CDudList;
        mf->MotifElements->AddTail(plyOf({CPointD(0, 0), CPointD(1, 0), CPointD(1, 1)}));
        ASSERT_TRUE(mf->Regenerate(NULL));
        CStitch_Fill_Motif* mm = DYNAMIC_DOWNCAST(CStitch_Fill_Motif, membersOf(mf)[0]);
        ASSERT_NE(mm, (CStitch_Fill_Motif*)NULL);
        EXPECT_EQ(mm->GetFamily(), 1080);
        EXPECT_EQ(mm->GetType(), 1016);
        EXPECT_EQ(mm->MotifArrangement, k.motif);
        // The member only borrowed the motif.
        EXPECT_EQ(mm->GetMotifElements(), (CDudList*)NULL);
        EXPECT_EQ(mf->MotifElements->GetCount(), 1);
        delete mf;
    }
}

// Both types depend on an extra object besides the letters. Without it Regenerate answers false
// and leaves the member list empty, rather than falling back to a plain fill.
TEST_F(FontStitchTest, PatternAndMotifNeedTheirPatternOrMotif)
{
    CStitch_Font_Fill_Pattern* p = stitchFor<CStitch_Font_Fill_Pattern>(row);
    p->BorderType = 0;
    EXPECT_FALSE(p->Regenerate(NULL));
    EXPECT_EQ(membersOf(p).size(), 0u);
    p->FillPattern = patternOf(2, 1, 0.5, {5, 12});
    // Above the range on purpose: 150 is cut to 100, and the corrected value is written back to
    // the lettering stitch as well as given to the members.
    p->UnderlayPercent = 150;
    ASSERT_TRUE(p->Regenerate(NULL));
    EXPECT_EQ(p->UnderlayPercent, 100.0);
    std::vector<CStitch*> m = membersOf(p);
    ASSERT_EQ(m.size(), 4u);
    CStitch_Fill_PatternFill* pm = DYNAMIC_DOWNCAST(CStitch_Fill_PatternFill, m[0]);
    ASSERT_NE(pm, (CStitch_Fill_PatternFill*)NULL);
    EXPECT_EQ(pm->GetFillPattern(), (CFillPattern*)NULL);
    EXPECT_EQ(pm->UnderlayPercent, 100.0);
    delete p;

    // A motif whose knots all lie within half a millimetre of the first is no motif.
    CStitch_Font_Motif_Fill* mf = stitchFor<CStitch_Font_Motif_Fill>(row);
    // The knots lie 0.1 and 0.2 mm from the first one, spread over two outlines, so the limit is
    // applied to the motif as a whole. After the refusal the field is NULL, and the test has no
    // list left to look at.
    mf->MotifElements = new CDudList;
    mf->MotifElements->AddTail(plyOf({CPointD(0, 0), CPointD(0.1, 0)}));
    mf->MotifElements->AddTail(plyOf({CPointD(0.2, 0)}));
    EXPECT_FALSE(mf->Regenerate(NULL));
    EXPECT_EQ(mf->MotifElements, (CDudList*)NULL);
    EXPECT_EQ(membersOf(mf).size(), 0u);
    delete mf;
}

// Inputs the generators used to read unchecked: every type answers false without reading past
// the list or through a missing lettering.
TEST_F(FontStitchTest, ShortPointListsAndForeignSourcesAreRefused)
{
    // The order matters: entries 4 and 5 are cast to the pattern and motif types to receive their
    // pattern and motif. With those present, a refusal must come from the bad points or source and
    // not from a missing pattern or motif.
    std::vector<CStitch_Font*> types = {new CStitch_Font_Fill,         new CStitch_Font_Column,
                                        new CStitch_Font_FillBleeds,   new CStitch_Font_ColumnBleeds,
                                        new CStitch_Font_Fill_Pattern, new CStitch_Font_Motif_Fill,
                                        new CStitch_Font_Gradual_Fill};
    ((CStitch_Font_Fill_Pattern*)types[4])->FillPattern = patternOf(2, 1, 0.5, {5, 12});
    CDudList* motif = new CDudList;
    motif->AddTail(plyOf({CPointD(0, 0), CPointD(1, 0)}));
    ((CStitch_Font_Motif_Fill*)types[5])->MotifElements = motif;
    // One polygon serves as the source of all the types in turn. It stays the test's own and is
    // deleted after the last stitch that pointed to it.
    CPlygon* polygon = polygonOf({CPointD(0, 0), CPointD(5, 0), CPointD(5, 5)});
    for (CStitch_Font* s : types) {
        SCOPED_TRACE(s->GetRuntimeClass()->m_lpszClassName);
        CDudList* sources = new CDudList;
        sources->AddTail(row);
        s->SetAttachedList(sources);
        // The row attached above is a good source, so the two-point list alone causes the refusal.
        // The list is on the stack and its points are not, which is why DeleteAll has to free them
        // within the loop.
        CDudList twoPoints;
        twoPoints.AddTail(new CElePoint(0, 0));
        twoPoints.AddTail(new CElePoint(1, 0));
        EXPECT_FALSE(s->Regenerate(&twoPoints));
        EXPECT_EQ(membersOf(s).size(), 0u);
        twoPoints.DeleteAll();

        // A loaded object whose first source is a plain polygon.
        sources = new CDudList;
        sources->AddTail(polygon);
        s->SetAttachedList(sources);
        EXPECT_FALSE(s->Regenerate(NULL));
        // Generate answers true where Regenerate answers false: with no members there is nothing
        // to redo, and the foreign source is not taken as a failure.
        EXPECT_TRUE(s->Generate());
        EXPECT_EQ(membersOf(s).size(), 0u);
        delete s;
    }
    delete polygon;
}

TEST_F(FontStitchTest, APieceWithoutStrokeGuideRunsAlongItsFirstOutline)
{
    // Index 1 is the second piece of "A", whose member is also number 1. Clearing its guide leaves
    // the outline as the only thing that can give the member a direction.
    CStrike* piece = (CStrike*)memberAt(characterAt(row, 0), 1);
    piece->SetStrokeGuide(NULL);
    CStitch_Font_Fill* f = stitchFor<CStitch_Font_Fill>(row);
    f->BorderType = 0;
    ASSERT_TRUE(f->Regenerate(NULL));
    CStitch* m = membersOf(f)[1];
    CElement* outline = pieceOutline(row, 0, 1);
    // The first piece gives the entry point its own way; this one has the character's exit.
    expectNear(m->Exit().GetPoint(), characterAt(row, 0)->Exit().GetPoint());
    // Without a guide the start falls back to the outline's first point.
    expectNear(m->Entry().GetPoint(), outline->GetFirstPoint());
    delete f;
}

// Colours set by hand on members survive as long as members can be matched by position. Once the
// count changes the match is lost, and the members fall back to the colour of the lettering
// stitch.
TEST_F(FontStitchTest, RegenerationKeepsColoursWhileTheMemberCountStays)
{
    CStitch_Font_Fill* f = stitchFor<CStitch_Font_Fill>(row);
    f->BorderType = 0;
    f->SetColor(5);
    ASSERT_TRUE(f->Regenerate(NULL));
    std::vector<CStitch*> m = membersOf(f);
    // 255 is the case that shows the wrap: 255 % 255 = 0, while 1, 2 and 3 come back unchanged.
    UINT colours[] = {1, 2, 255, 3};
    for (int i = 0; i < 4; i++)
        m[i]->SetColor(colours[i]);
    ASSERT_TRUE(f->Regenerate(NULL));
    m = membersOf(f);
    ASSERT_EQ(m.size(), 4u);
    // Remembered colours are taken modulo 255.
    UINT kept[] = {1, 2, 0, 3};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(m[i]->GetColor(), kept[i]) << i;

    // One piece fewer: every member takes the lettering stitch's colour.
    CEleChar* b = characterAt(row, 1);
    // RemoveTail only unlinks the piece and returns it, so it is deleted here. That leaves 2 + 1 =
    // 3 pieces against the four remembered colours.
    delete b->GetMemberList()->RemoveTail();
    ASSERT_TRUE(f->Regenerate(NULL));
    m = membersOf(f);
    ASSERT_EQ(m.size(), 3u);
    for (CStitch* s : m)
        EXPECT_EQ(s->GetColor(), 5u);
    // Answers 1 although the object already has colour 5.
    EXPECT_EQ(f->ChangeColor(5), 1);
    delete f;
}

// Checks each form in two ways: the bytes written against a hand-built sequence, and the object
// read back. A field that was set but returns with another value is one the form does not hold.
// Adding, removing or reordering a stored field breaks the byte comparison.
TEST_F(FontStitchTest, StoredForms)
{
    Bytes got;
    // The base form: the stitch object with its member group, then the trim flag.
    CStitch_Font base;
    base.TrimEachChar = 1;
    CStitch_Font* baseBack = roundTrip(&base, &got);
    ByteWriter wbase;
    fontHead(wbase, "CStitch_Font", STI_UNSET, 1);
    expectBytes(got, wbase.b);
    ASSERT_NE(baseBack, (CStitch_Font*)NULL);
    EXPECT_EQ(baseBack->TrimEachChar, 1);
    EXPECT_EQ(baseBack->GetFamily(), 1070);
    delete baseBack;

    CStitch_Font_Fill* f = new CStitch_Font_Fill;
    f->TrimEachChar = 1;
    // Not part of the stored block, so the 30 set here is lost and the object read back has 50.
    f->BorderRatioPercent = 30;
    CStitch_Font_Fill* back = roundTrip(f, &got);
    ByteWriter want;
    fontHead(want, "CStitch_Font_Fill", 1072, 1);
    want.dword(0).dbl(0.3).dbl(0.0).dword(0).dword(3).dbl(1.0).dbl(1.0).dword(0).dbl(1.5).dword(1).dword(10);
    want.dbl(3.0).dbl(4.0).dbl(0.2).dbl(1.5).dword(1).dbl(1.5).dbl(0.23);
    expectBytes(got, want.b);
    ASSERT_NE(back, (CStitch_Font_Fill*)NULL);
    EXPECT_EQ(back->TrimEachChar, 1);
    EXPECT_EQ(back->BorderRatioPercent, 50);
    EXPECT_EQ(back->GetFamily(), 1070);
    EXPECT_EQ(back->GetType(), 1072);
    delete back;
    delete f;

    // A trim flag stored as 2 loads as false.
    ByteWriter two;
    // Written by hand because only a raw stream can put a 2 in the flag; the rest is the same
    // block as above. Loading accepts the object and treats only the flag value as false.
    fontHead(two, "CStitch_Font_Fill", 1072, 2);
    two.dword(0).dbl(0.3).dbl(0.0).dword(0).dword(3).dbl(1.0).dbl(1.0).dword(0).dbl(1.5).dword(1).dword(10);
    two.dbl(3.0).dbl(4.0).dbl(0.2).dbl(1.5).dword(1).dbl(1.5).dbl(0.23);
    CObject* loaded = NULL;
    // The test takes -1 as a load that ended without an exception, and only then looks at the
    // object.
    ASSERT_EQ(loadCause(two.b, [&](CArchive& ar) { ar >> loaded; }), -1);
    EXPECT_EQ(((CStitch_Font*)loaded)->TrimEachChar, 0);
    delete loaded;

    CStitch_Font_Column column;
    // Shows where the angle is stored: the 15 is the second value of the block, a dword after the
    // first double.
    column.Angle = 15;
    CStitch_Font_Column* c = roundTrip(&column, &got);
    ByteWriter wc;
    fontHead(wc, "CStitch_Font_Column", 1073, 0);
    wc.dbl(1.0)
        .dword(15)
        .dbl(1.5)
        .dword(1)
        .dword(10)
        .dbl(3.0)
        .dbl(4.0)
        .dbl(0.2)
        .dbl(1.5)
        .dword(1)
        .dbl(1.5)
        .dbl(0.23);
    expectBytes(got, wc.b);
    ASSERT_NE(c, (CStitch_Font_Column*)NULL);
    EXPECT_EQ(c->Angle, 15);
    delete c;

    CStitch_Font_FillBleeds bleeds;
    // The two fields behave differently. The 2 is stored, as a double, but the direction is not,
    // so the 1 set below comes back as 0.
    bleeds.ExtraPercent = 2;
    bleeds.BleedDirection = 1;
    CStitch_Font_FillBleeds* fb = roundTrip(&bleeds, &got);
    ByteWriter wb;
    fontHead(wb, "CStitch_Font_FillBleeds", 1074, 0);
    wb.dword(100).dword(70).dword(0).dbl(0.3).dbl(0.0).dbl(2.0).dword(3).dbl(1.0).dword(0).dbl(4.0).dbl(0.2);
    expectBytes(got, wb.b);
    ASSERT_NE(fb, (CStitch_Font_FillBleeds*)NULL);
    EXPECT_EQ(fb->BleedDirection, 0);
    delete fb;

    CStitch_Font_ColumnBleeds cbleeds;
    // Set away from the 70 in the previous type's block, so that its place can be seen: it is the
    // second dword.
    cbleeds.BleedsPercentA = 60;
    CStitch_Font_ColumnBleeds* cb = roundTrip(&cbleeds, &got);
    ByteWriter wcb;
    fontHead(wcb, "CStitch_Font_ColumnBleeds", 1075, 0);
    wcb.dword(100).dword(60).dword(0).dbl(4.0).dbl(0.2);
    expectBytes(got, wcb.b);
    ASSERT_NE(cb, (CStitch_Font_ColumnBleeds*)NULL);
    EXPECT_EQ(cb->BleedsPercentA, 60);
    delete cb;

    // The types without a block of their own load with their constructor's values.
    CStitch_Font_Fill_Pattern pattern;
    // The expected bytes end with the shared part, so neither the angle nor the pattern can
    // survive: 33 comes back as 0 and the pattern as NULL.
    pattern.Angle = 33;
    pattern.FillPattern = patternOf(2, 1, 0.5, {5, 12});
    CStitch_Font_Fill_Pattern* p = roundTrip(&pattern, &got);
    ByteWriter wp;
    fontHead(wp, "CStitch_Font_Fill_Pattern", 1077, 0);
    expectBytes(got, wp.b);
    ASSERT_NE(p, (CStitch_Font_Fill_Pattern*)NULL);
    EXPECT_EQ(p->Angle, 0);
    EXPECT_EQ(p->FillPattern, (CFillPattern*)NULL);
    delete p;
    CStitch_Font_Gradual_Fill gradual;
    gradual.GradientDirection = 3;
    CStitch_Font_Gradual_Fill* g = roundTrip(&gradual);
    ASSERT_NE(g, (CStitch_Font_Gradual_Fill*)NULL);
    EXPECT_EQ(g->GradientDirection, 1);
    delete g;
}

// The second argument of ApplyParamPage chooses between taking all values of the page (FALSE) and
// only those that are set (TRUE). In the second mode a zero means unset for most fields, so it
// cannot be used to switch an option off.
TEST_F(FontStitchTest, ParameterExchange)
{
    CStitch_Font_Fill f;
    CTBValues_Font_Fill bar;
    bar.TrimEachChar = 1;
    bar.BorderType = 3;
    EXPECT_TRUE(f.ApplyParamPage(&bar, FALSE));
    EXPECT_EQ(f.GetFamily(), 1070);
    EXPECT_EQ(f.GetType(), 1072);
    EXPECT_EQ(f.TrimEachChar, 1);
    EXPECT_EQ(f.BorderType, 3);
    // With only-set, an unset trim flag and border type leave the fields.
    bar.TrimEachChar = 0;
    bar.BorderType = 0;
    f.ApplyParamPage(&bar, TRUE);
    EXPECT_EQ(f.TrimEachChar, 1);
    EXPECT_EQ(f.BorderType, 3);
    CTBValues_Font_Fill shown;
    EXPECT_TRUE(f.FillParamPage(&shown));
    EXPECT_EQ(shown.TrimEachChar, 1);
    EXPECT_EQ(shown.BorderType, 3);

    CStitch_Font_FillBleeds b;
    // The first number of a pair selects the field and the second is its value. Number 3 drops the
    // fraction, so 2.9 gives 2.0; number 1 sets the percentage and also switches AdjustIsPercent
    // on; number 13 keeps its fraction, so 0.4 stays 0.4.
    ParamItem items[] = {{3, 2.9}, {1, 12.0}, {13, 0.4}};
    b.SetParamList(items, 3);
    EXPECT_EQ(b.ExtraPercent, 2.0);
    EXPECT_EQ(b.AdjustIsPercent, 1);
    EXPECT_EQ(b.AdjustPercent, 12.0);
    EXPECT_EQ(b.Spacing, 0.4);
    // The bleed direction and the column-bleeds lengths are taken whatever the bar holds.
    CStitch_Font_ColumnBleeds cb;
    CTBValues_Font_ColumnBleeds cbar;
    cbar.Angle = 0;
    cbar.BleedDirection = 0;
    cb.Angle = 20;
    cb.BleedDirection = 1;
    cb.ApplyParamPage(&cbar, TRUE);
    EXPECT_EQ(cb.Angle, 0);
    EXPECT_EQ(cb.BleedDirection, 0);
}

// The points change owner instead of being copied, which is why the source must end with a zero
// count and null arrays: a count left behind would describe points it no longer has. The caller
// owns the returned list and the stitch in it.
TEST(FontStitch, StitchToManualListMovesThePoints)
{
    CStitch* s = new CStitch(CPointD(0, 0), CPointD(3, 0));
    CDudList* manual = StitchToManualList(s);
    ASSERT_NE(manual, (CDudList*)NULL);
    ASSERT_EQ(manual->GetCount(), 1);
    CStitch* m = (CStitch*)manual->GetHead();
    EXPECT_TRUE(m->IsKindOf(RUNTIME_CLASS(CStitch_Manual_Normal)));
    EXPECT_EQ(m->GetType(), 1001);
    ASSERT_EQ(m->CPly::GetKnotCount(), 2);
    expectPoint(m->GetKnotArray()[1], 3, 0);
    // The source is left with no points at all, its count included.
    EXPECT_EQ(s->CPly::GetKnotCount(), 0);
    EXPECT_EQ(s->GetKnotArray(), (CPointD*)NULL);
    EXPECT_EQ(s->GetAttributes(), (DWORD*)NULL);
    // Nothing left to move: null, the object unchanged.
    EXPECT_EQ(StitchToManualList(s), (CDudList*)NULL);
    EXPECT_EQ(StitchToManualList(NULL), (CDudList*)NULL);
    manual->DeleteAll();
    delete manual;
    delete s;
}

// Breaking apart turns members into independent stitches on copied outlines. A member whose
// outline has a counterpart stays a fill, and one without becomes a manual stitch that keeps its
// points.
TEST_F(FontStitchTest, BreakingApartGivesPlainObjectsOnTheNewOutlines)
{
    CStitch_Font_Fill* f = stitchFor<CStitch_Font_Fill>(row);
    f->BorderType = 0;
    f->SetLayer(3);
    ASSERT_TRUE(f->Regenerate(NULL));
    // A running stitch between pieces, made from no outline.
    CStitch_Manual_Normal* run = new CStitch_Manual_Normal(knots({CPointD(0, 0), CPointD(2, 0)}), 2);
    // The member list takes the run over, so it goes away with f and is not deleted here.
    f->GetMemberList()->AddTail(run);

    CDudList *outlines = NULL, *stitches = NULL;
    ASSERT_EQ(row->BreakApart(&outlines, &stitches), 1);
    ASSERT_NE(stitches, (CDudList*)NULL);
    ASSERT_EQ(outlines->GetCount(), 4);
    // Four fills and the run, in member order. The run has no outline, so stitches 0 to 3 pair
    // with outlines 0 to 3 and the run is left at the tail.
    ASSERT_EQ(stitches->GetCount(), 5);
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        CStitch* s = (CStitch*)stitches->GetAtIndex(i);
        CElement* outline = (CElement*)outlines->GetAtIndex(i);
        EXPECT_TRUE(s->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Fill)));
        EXPECT_EQ(s->GetLayer(), 3);
        EXPECT_EQ(((CStitch_Fill*)s)->EndAtExit, 1);
        ASSERT_EQ(s->CElement::GetAttachedList()->GetCount(), 1);
        EXPECT_EQ(s->CElement::GetAttachedList()->GetHead(), outline);
        // The link goes both ways: the stitch names its outline as source, and the outline lists
        // the stitch as made from it.
        EXPECT_EQ(outline->CElement::GetAttachedList()->GetHead(), s);
    }
    // The run keeps its stitches.
    CStitch* kept = (CStitch*)stitches->GetTail();
    EXPECT_TRUE(kept->IsKindOf(RUNTIME_CLASS(CStitch_Manual_Normal)));
    EXPECT_EQ(kept->CPly::GetKnotCount(), 2);
    // DeleteAll frees the elements and delete frees the list. Stitches go before the outlines they
    // point to.
    stitches->DeleteAll();
    delete stitches;
    outlines->DeleteAll();
    delete outlines;

    // Outlines lost in the mapping: those members become manual stitches.
    CDudList* old = row->GetPieceOutlines();
    // Old and new outlines are matched by position. The new list holds a copy of the first outline
    // only, so the other three have no counterpart.
    CDudList shorter;
    shorter.AddTail(pieceOutline(row, 0, 0)->Clone(NULL));
    ASSERT_TRUE(f->BreakApartStitches(NULL, old, &shorter, &stitches));
    // One fill on the copied outline, three members that lost theirs, and the run.
    ASSERT_EQ(stitches->GetCount(), 1 + 3 + 1);
    EXPECT_TRUE(((CStitch*)stitches->GetAtIndex(0))->IsKindOf(RUNTIME_CLASS(CStitch_Fill_Fill)));
    for (int i = 1; i < 5; i++)
        EXPECT_TRUE(((CStitch*)stitches->GetAtIndex(i))->IsKindOf(RUNTIME_CLASS(CStitch_Manual_Normal))) << i;
    // The copied outline holds only the object still made from it.
    EXPECT_EQ(((CElement*)shorter.GetHead())->CElement::GetAttachedList()->GetCount(), 1);
    stitches->DeleteAll();
    delete stitches;
    shorter.DeleteAll();
    // Only the list is freed; the outlines in it are still part of the row.
    delete old;

    CDudList none;
    // At this point the variable still holds the address of the list deleted above, so the call
    // has to reset it to NULL when it answers false.
    EXPECT_FALSE(f->BreakApartStitches(NULL, NULL, &none, &stitches));
    EXPECT_EQ(stitches, (CDudList*)NULL);
    delete f;
}

// A copied lettering stitch still refers to the original letters. Relinking replaces the old
// outline in a member by the one at the same place in the copy, which requires both letterings to
// have the same pieces.
TEST_F(FontStitchTest, RelinkingToACopiedLettering)
{
    CStitch_Font_Fill* f = stitchFor<CStitch_Font_Fill>(row);
    f->BorderType = 0;
    ASSERT_TRUE(f->Regenerate(NULL));
    CEleRow* copy = (CEleRow*)row->Clone(NULL);
    // Drops the links the copied row has to stitches, so that after relinking the head of its list
    // can only be the copied stitch.
    copy->DeleteAttachedList();
    CStitch_Font_Fill* fc = (CStitch_Font_Fill*)f->Clone(NULL);
    // One member made from an outline that is no part of the lettering.
    CPlygon* stray = polygonOf({CPointD(0, 0), CPointD(1, 0), CPointD(1, 1)});
    CStitch* last = membersOf(fc)[3];
    last->CElement::GetAttachedList()->AddTail(stray);

    ASSERT_TRUE(fc->RelinkToLettering(row, copy));
    EXPECT_EQ(fc->CElement::GetAttachedList()->GetHead(), copy);
    EXPECT_EQ(copy->CElement::GetAttachedList()->GetHead(), fc);
    // Read again after relinking, because the fourth member has been replaced by a manual stitch
    // and the earlier pointer to it must not be used.
    std::vector<CStitch*> m = membersOf(fc);
    ASSERT_EQ(m.size(), 4u);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(m[i]->CElement::GetAttachedList()->GetHead(), pieceOutline(copy, i / 2, i % 2)) << i;
    EXPECT_TRUE(m[3]->IsKindOf(RUNTIME_CLASS(CStitch_Manual_Normal)));
    EXPECT_EQ(m[3]->CElement::GetAttachedList(), (CDudList*)NULL);

    // Letterings of different pieces are not related.
    delete characterAt(copy, 1)->GetMemberList()->RemoveTail();
    EXPECT_FALSE(fc->RelinkToLettering(row, copy));
    delete fc;
    delete copy;
    delete stray;
    delete f;
}

// The points at x = -4 and x = 4 fall on the first and the second piece of a letter. A point far
// from the letters, or a stitch with no lettering attached, gives NULL.
TEST_F(FontStitchTest, PickPieceSearchesFromTheLastCharacter)
{
    CStitch_Font_Fill* f = stitchFor<CStitch_Font_Fill>(row);
    // Both characters stand at the same place: the later one is found.
    EXPECT_EQ(f->PickPiece(CPointD(-4, 5), 0.1), memberAt(characterAt(row, 1), 0));
    EXPECT_EQ(f->PickPiece(CPointD(4, 5), 0.1), memberAt(characterAt(row, 1), 1));
    EXPECT_EQ(f->PickPiece(CPointD(50, 50), 0.1), (CElement*)NULL);
    CStitch_Font_Fill loose;
    EXPECT_EQ(loose.PickPiece(CPointD(-4, 5), 0.1), (CElement*)NULL);
    delete f;
}

// One stitch object in the document must become four objects in the record, one for each piece,
// each with a path of its own.
TEST_F(FontStitchTest, ADocumentWithALetteringConvertsOneObjectPerPart)
{
    TestDoc doc;
    CStitch_Font_Fill* f = stitchFor<CStitch_Font_Fill>(row);
    f->BorderType = 0;
    ASSERT_TRUE(f->Regenerate(NULL));
    doc.elements.AddTail(row);
    doc.stitches.AddTail(f);
    row = NULL; // the document owns it now
    DesignRecord* d = NULL;
    ASSERT_EQ(convDocToDesignRecord(&doc, &d), 1);
    std::vector<void*> nodes = itemsIn(d->outlines), objects = itemsIn(d->objects);
    ASSERT_EQ(nodes.size(), 4u);
    ASSERT_EQ(objects.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EngObject* o = (EngObject*)objects[i];
        // Follows the link in both directions: object i names path i as its only outline, and path
        // i names object i as its only user.
        std::vector<void*> linked = itemsIn(o->outlines);
        ASSERT_EQ(linked.size(), 1u);
        EXPECT_EQ(linked[0], nodes[i]);
        std::vector<void*> users = itemsIn(((PathNode*)nodes[i])->users);
        ASSERT_EQ(users.size(), 1u);
        EXPECT_EQ(users[0], o);
        EXPECT_EQ(o->primary->type, 2002);
    }
    // Frees the record after the last look at its nodes. The document is separate, so its own
    // lists can still be checked.
    designFree(d);
    // The temporary outlines and parts are gone; the lettering still carries its stitch object.
    EXPECT_EQ(((CElement*)doc.elements.GetHead())->CElement::GetAttachedList()->GetCount(), 1);
}

namespace
{
// Records what a lettering stitch hands the renderer: the members' draw-selected marks while the
// group draws, and the stitch objects drawn whole.
struct MarkDrawer : CDrawer {
    // One entry for each member for each group drawn, in member order. Nothing empties the three
    // lists between draws, so a test must clear what it wants to count afresh.
    std::vector<DWORD> marks;
    std::vector<UINT> groupColours;
    std::vector<CStitch*> drawn;
    // The marks have to be read during this call, since they exist only while the group is drawn
    // and are back to 0 when Draw returns.
    BOOL DrawGroup(CEleGroup* group, CDudGl*) override
    {
        groupColours.push_back(group->GetColor());
        // GetNext returns the current member and moves pos on, so the loop has no step of its own.
        for (POSITION pos = group->GetMemberList()->GetHeadPosition(); pos != NULL;)
            marks.push_back(((CStitch*)group->GetMemberList()->GetNext(pos))->GetDrawSelected());
        return TRUE;
    }
    BOOL DrawStitch(CStitch* s) override
    {
        drawn.push_back(s);
        return TRUE;
    }
};
} // namespace

TEST_F(FontStitchTest, TakesItsLetteringFromTheCommandAndDrawsItsMembersMarked)
{
    CTBValues_Font_Column bar;
    bar.TrimEachChar = 1;
    TestSources cmd(&bar);
    // The command supplies the lettering, the entry point and the parameter page. TakeSources must
    // carry all three into the new object before Regenerate can work.
    cmd.m_pSource = row;
    cmd.m_entry.SetPoint(CPointD(1, 2));
    CStitch_Font_Column* c = new CStitch_Font_Column;
    ASSERT_TRUE(c->TakeSources(&cmd));
    EXPECT_EQ(c->CElement::GetAttachedList()->GetHead(), row);
    EXPECT_EQ(c->TrimEachChar, 1);
    EXPECT_EQ(c->GetType(), 1073);
    expectPoint(c->Entry().GetPoint(), 1, 2);
    c->BorderType = 0;
    ASSERT_TRUE(c->Regenerate(NULL));
    c->SetColor(9);

    MarkDrawer drawer;
    c->SetSelected(TRUE);
    EXPECT_TRUE(c->Draw(&drawer));
    // Selecting the lettering stitch marks all four members for the draw, although none of them
    // was selected itself.
    EXPECT_EQ(drawer.marks, std::vector<DWORD>(4, 1));
    EXPECT_EQ(drawer.groupColours, std::vector<UINT>{9});
    ASSERT_EQ(drawer.drawn.size(), 1u);
    EXPECT_EQ(drawer.drawn[0], c);
    for (CStitch* m : membersOf(c))
        EXPECT_EQ(m->GetDrawSelected(), 0u);
    c->SetSelected(FALSE);
    // Only the marks are emptied; without this the four zeros would follow the four ones of the
    // first draw.
    drawer.marks.clear();
    c->Draw(&drawer);
    EXPECT_EQ(drawer.marks, std::vector<DWORD>(4, 0));

    // With members, Generate regenerates each of them in place.
    CStitch* first = membersOf(c)[0];
    // Unlike Regenerate, this keeps the member objects and redoes their stitches, so a pointer to
    // a member stays valid across the call.
    EXPECT_TRUE(c->Generate());
    EXPECT_EQ(membersOf(c)[0], first);
    delete c;
}
