// The stitch object base: tie-off stitches, closing and end trims, attribute words through knot
// edits, joins and copies, hit tests, transforms, parameter exchange and the stored form.
#include "stitches/tests/sources_fixture.h"
#include <gtest/gtest.h>

#include <cmath>

#include "elements/dudgl.h"
#include "elements/elementclasses.h"
#include "elements/geomhelp.h"
#include "stitch_fixture.h"
#include "stitches/fill.h"
#include "stitches/stitchclasses.h"
#include "stitches/tbvalues.h"

namespace
{
void expectPoint(CPointD got, double x, double y, const char* what = "")
{
    EXPECT_NEAR(got.x, x, 1e-9) << what;
    EXPECT_NEAR(got.y, y, 1e-9) << what;
}

struct Registered : ::testing::Test {
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
    }
};
} // namespace

TEST(StitchBase, TieOffStitchesAlongTheLastStitch)
{
    struct Case {
        const char* what;
        std::vector<CPointD> pts;
        int endMode;
        std::vector<CPointD> added; // after the last knot
    } cases[] = {
        {"five knots 2 mm apart: back, end, back, end",
         {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}},
         1,
         {{7.5, 0}, {8, 0}, {7.5, 0}, {8, 0}}},
        {"four knots: nothing", {{0, 0}, {2, 0}, {4, 0}, {6, 0}}, 1, {}},
        {"end mode 0: nothing", {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}}, 0, {}},
        // 0.16 squared is below 0.2: the knot before the short stitch is A.
        {"a last stitch of 0.4 uses the knot before it",
         {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {6.4, 0}},
         2,
         {{5.9, 0}, {6.4, 0}, {5.9, 0}, {6.4, 0}}},
        {"two short last stitches: nothing", {{0, 0}, {2, 0}, {4, 0}, {4.2, 0}, {4.4, 0}}, 1, {}},
    };
    for (const Case& c : cases) {
        CStitch s;
        s.SetKnots((int)c.pts.size(), geomCopyPoints(c.pts.data(), (int)c.pts.size()));
        s.SetEndMode(c.endMode);
        EXPECT_EQ(s.AddTieOffStitches(), !c.added.empty()) << c.what;
        ASSERT_EQ(s.CPly::GetKnotCount(), (int)(c.pts.size() + c.added.size())) << c.what;
        for (size_t i = 0; i < c.added.size(); i++) {
            expectPoint(s.GetKnotArray()[c.pts.size() + i], c.added[i].x, c.added[i].y, c.what);
            EXPECT_EQ(s.GetAttribute((int)(c.pts.size() + i)), (DWORD)STI_ATTR_TIEOFF) << c.what;
        }
    }
}

TEST(StitchBase, GenerateFinishesWithTieOffsAndClosingTrim)
{
    // End mode 0 with the trim kind: one closing trim point, once.
    CStitch* s = straightStitch(5);
    s->SetKind(s->GetKind() | ELEKIND_TRIM);
    EXPECT_TRUE(s->Generate());
    EXPECT_EQ(s->CPly::GetKnotCount(), 6);
    EXPECT_EQ(s->GetAttribute(5), (DWORD)STI_CODE_TRIM);
    expectPoint(s->GetKnotArray()[5], 8, 0);
    EXPECT_TRUE(s->Generate());
    EXPECT_EQ(s->CPly::GetKnotCount(), 6);
    delete s;

    // End mode 2: each call adds tie-off points and a new closing trim after them.
    s = straightStitch(5);
    s->SetEndMode(2);
    s->SetKind(s->GetKind() | ELEKIND_TRIM);
    EXPECT_TRUE(s->Generate());
    EXPECT_EQ(s->CPly::GetKnotCount(), 10);
    EXPECT_TRUE(s->EndsWithTrim());
    EXPECT_TRUE(s->Generate());
    EXPECT_GT(s->CPly::GetKnotCount(), 10);
    EXPECT_TRUE(s->EndsWithTrim());
    delete s;

    // No attribute words after SetKnots(0, null): false.
    s = straightStitch(5);
    s->SetKnots(0, NULL);
    EXPECT_EQ(s->GetAttributes(), (DWORD*)NULL);
    EXPECT_FALSE(s->Generate());
    delete s;
}

TEST(StitchBase, EndTrims)
{
    CStitch* s = straightStitch(6);
    EXPECT_FALSE(s->EndsWithTrim());
    EXPECT_TRUE(s->AddEndTrim());
    EXPECT_TRUE(s->EndsWithTrim());
    EXPECT_EQ(s->GetAttribute(5) & STI_CODE_MASK, (DWORD)STI_CODE_TRIM);
    EXPECT_TRUE(s->RemoveEndTrim());
    EXPECT_FALSE(s->EndsWithTrim());
    EXPECT_EQ(s->CPly::GetKnotCount(), 6);
    delete s;

    // End mode 2: the trim goes on the last tie-off point; removing it drops two points and
    // clears the new last point's code.
    s = straightStitch(6);
    s->SetEndMode(2);
    s->SetAttribute(5, 0x80);
    EXPECT_TRUE(s->AddEndTrim());
    int n = s->CPly::GetKnotCount();
    EXPECT_EQ(n, 10);
    EXPECT_EQ(s->GetAttribute(n - 1), (DWORD)(STI_ATTR_TIEOFF | STI_CODE_TRIM));
    EXPECT_TRUE(s->RemoveEndTrim());
    EXPECT_EQ(s->CPly::GetKnotCount(), n - 2);
    EXPECT_EQ(s->GetAttribute(n - 3) & STI_CODE_MASK, 0u);
    delete s;
}

// A point-list knot edit that CStitch does not follow leaves the word array as it was: the knot
// without a word reads 0 everywhere words are read.
TEST_F(Registered, AttributeWordsFollowKnotEditsSafely)
{
    CStitch* s = straightStitch(3);
    s->SetAttribute(2, STI_CODE_TRIM);
    CPointD p(5, 5);
    ASSERT_TRUE(s->InsertKnotBefore(1, &p));
    EXPECT_EQ(s->CPly::GetKnotCount(), 4);
    EXPECT_EQ(s->GetAttributeCount(), 3);
    EXPECT_EQ(s->GetAttribute(3), 0u);
    EXPECT_FALSE(s->EndsWithTrim());
    EXPECT_TRUE(s->HitTest(CPointD(4, 0), 0.1));

    Bytes bytes;
    CStitch* back = roundTrip(s, &bytes);
    ASSERT_NE(back, (CStitch*)NULL);
    EXPECT_EQ(wordsOf(back), (std::vector<DWORD>{0, 0, STI_CODE_TRIM, 0}));

    CStitch* copy = (CStitch*)s->Clone(NULL);
    EXPECT_EQ(copy->GetAttributeCount(), 4);
    // A target with a longer array of its own gets an array of the copy's size.
    CStitch* target = straightStitch(9);
    s->Clone(target);
    EXPECT_EQ(target->GetAttributeCount(), 4);
    delete target;
    delete copy;
    delete back;
    delete s;
}

// JoinFront takes the other object's own knots and words; a member group's total is no count of
// its knot array.
TEST(StitchBase, JoinFrontCountsTheOthersOwnKnots)
{
    CStitch* other = straightStitch(2);
    other->SetAttribute(1, STI_ATTR_UNDERLAY);
    CEleGroup* group = other->NewMemberGroup();
    group->AddMember(straightStitch(50));
    EXPECT_EQ(other->GetKnotCount(), 50);
    CStitch* copy = (CStitch*)other->Clone(NULL);

    CStitch* s = straightStitch(3);
    EXPECT_TRUE(s->JoinFront(copy));
    EXPECT_EQ(s->CPly::GetKnotCount(), 5);
    EXPECT_EQ(wordsOf(s), (std::vector<DWORD>{0, STI_ATTR_UNDERLAY, 0, 0, 0}));
    delete s;
    delete copy;
    delete other;
}

// A box taken before the points change is no box of the new points: the generation replaces the
// points and puts its underlay in front of them after the box was taken.
TEST(StitchBase, TheBoxFollowsThePoints)
{
    CStitch* s = straightStitch(5);
    ASSERT_NE(s->GetBoundingBox(), (CRectD*)NULL);
    s->SetKnots(2, knots({CPointD(20, 20), CPointD(30, 25)}));
    CRectD* box = s->GetBoundingBox();
    EXPECT_DOUBLE_EQ(box->left, 20);
    EXPECT_DOUBLE_EQ(box->top, 25);

    CStitch* underlay = stitchOf({CPointD(50, 40), CPointD(25, 22)});
    EXPECT_TRUE(s->JoinFront(underlay));
    box = s->GetBoundingBox();
    EXPECT_DOUBLE_EQ(box->left, 20);
    EXPECT_DOUBLE_EQ(box->bottom, 20);
    EXPECT_DOUBLE_EQ(box->right, 50);
    EXPECT_DOUBLE_EQ(box->top, 40);
    delete underlay;
    delete s;
}

TEST(StitchBase, MembersAnswerForThePoints)
{
    CStitch owner;
    CEleGroup* g = owner.NewMemberGroup();
    CStitch* a = stitchOf({CPointD(0, 0), CPointD(1, 0)});
    CStitch* b = stitchOf({CPointD(5, 5), CPointD(6, 5), CPointD(7, 7)});
    b->AddEndTrim();
    g->AddMember(a);
    g->AddMember(b);
    EXPECT_EQ(owner.GetKnotCount(), 5);
    EXPECT_EQ(owner.GetTotalPointCount(), 5);
    expectPoint(owner.GetFirstPoint(), 0, 0);
    expectPoint(owner.GetLastPoint(), 7, 7);
    EXPECT_TRUE(owner.EndsWithTrim());
    EXPECT_TRUE(owner.HitTest(CPointD(6, 5.05), 0.1));
    EXPECT_EQ(owner.GetHitMember(), (CElement*)b);
    EXPECT_FALSE(owner.HitTest(CPointD(50, 50), 0.1));
    EXPECT_EQ(owner.GetHitMember(), (CElement*)NULL);
    CRectD* box = owner.ComputeBoundingBox();
    ASSERT_NE(box, (CRectD*)NULL);
    EXPECT_DOUBLE_EQ(box->right, 7);
    EXPECT_DOUBLE_EQ(box->top, 7);

    owner.Move(CPointD(1, 1), NULL);
    expectPoint(owner.GetFirstPoint(), 1, 1);
    EXPECT_DOUBLE_EQ(owner.GetBoundingBox()->right, 8);
}

TEST(StitchBase, HitTestSkipsTheLeadingUnderlay)
{
    CStitch* s = stitchOf({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10), CPointD(20, 10)});
    s->SetAttribute(0, STI_ATTR_UNDERLAY);
    s->SetAttribute(1, STI_ATTR_UNDERLAY);
    // The segments from and to the underlay knots are not tested.
    EXPECT_FALSE(s->HitTest(CPointD(5, 0.05), 0.1));
    EXPECT_FALSE(s->HitTest(CPointD(10, 5), 0.1));
    EXPECT_TRUE(s->HitTest(CPointD(10, 10.05), 0.1));
    EXPECT_TRUE(s->HitTest(CPointD(15, 10.05), 0.1));
    EXPECT_TRUE(s->HitTest(CPointD(0, 0), 0.1)); // the first knot still counts
    delete s;
}

TEST(StitchBase, TransformsMoveEntryAndExitFromTheReference)
{
    CStitch* s = stitchOf({CPointD(0, 0), CPointD(10, 0), CPointD(10, 10)});
    s->Entry().SetPoint(CPointD(0, 0));
    s->Exit().SetPoint(CPointD(10, 10));
    CStitch* ref = (CStitch*)s->Clone(NULL);
    s->Move(CPointD(5, 0), ref);
    s->Move(CPointD(5, 0), ref); // from the reference, not from the moved copy
    expectPoint(s->Entry().GetPoint(), 5, 0);
    expectPoint(s->Exit().GetPoint(), 15, 10);
    expectPoint(s->GetKnotArray()[2], 15, 10);

    s->ResizeBy(CPointD(5, 5), CPointD(5, 5), ref); // doubles the 10 x 10 box about (5, 5)
    expectPoint(s->Entry().GetPoint(), -5, -5);
    expectPoint(s->Exit().GetPoint(), 15, 15);
    expectPoint(s->GetKnotArray()[1], 15, -5);

    s->Rotate(CPointD(0, 0), 1.5707963267948966, NULL);
    expectPoint(s->Exit().GetPoint(), -15, 15);
    delete ref;
    delete s;
}

TEST(StitchBase, ParameterExchangeWithABar)
{
    CTBValues_Fill_Fill bar;
    bar.m_bStitchFlag = 1;
    bar.m_nTieOffMode = 2;
    CStitch s;
    EXPECT_TRUE(s.ApplyParamPage(&bar, FALSE));
    EXPECT_EQ(s.GetFamily(), STI_FAMILY_FILL);
    EXPECT_EQ(s.GetType(), STI_FILL_FILL);
    EXPECT_EQ(s.GetStitchLengthFlag(), 1);
    EXPECT_EQ(s.GetEndMode(), 2);
    EXPECT_FALSE(s.ApplyParamPage(&bar, FALSE)); // nothing changed

    // onlySet: zero values of the bar are not taken.
    bar.m_bStitchFlag = 0;
    bar.m_nTieOffMode = 0;
    EXPECT_FALSE(s.ApplyParamPage(&bar, TRUE));
    EXPECT_EQ(s.GetEndMode(), 2);

    // The special group's motif-fill id gives family 1080 and type 1016; ids of no type answer
    // false and leave the codes.
    bar.m_nGroupId = 17454;
    bar.m_nTypeId = 17426;
    s.ApplyParamPage(&bar, FALSE);
    EXPECT_EQ(s.GetFamily(), STI_FAMILY_SPECIAL);
    EXPECT_EQ(s.GetType(), STI_FILL_MOTIF);
    bar.m_nGroupId = 17420;
    bar.m_nTypeId = 17461;
    bar.m_nTieOffMode = 1;
    EXPECT_FALSE(s.ApplyParamPage(&bar, FALSE));
    EXPECT_EQ(s.GetType(), STI_FILL_MOTIF);
    EXPECT_EQ(s.GetEndMode(), 1);

    CTBValues_Line_Walk walk;
    s.SetStitchLengthFlag(1);
    EXPECT_TRUE(s.FillParamPage(&walk));
    EXPECT_EQ(walk.m_bStitchFlag, 1);
    EXPECT_EQ(walk.m_nTieOffMode, 1);
}

TEST(StitchBase, TakeSourcesFromTheCommand)
{
    CTBValues_Fill_Fill bar;
    TestSources cmd(&bar);
    CPlygon* a = square();
    CPlygon* b = square(2, 2, 1);
    CDudList* members = new CDudList;
    members->AddTail(a);
    members->AddTail(b);
    CSelectedGroup selection(members);
    cmd.m_pSource = &selection;
    cmd.m_entry.SetPoint(CPointD(1, 2));
    cmd.m_exit.SetPoint(CPointD(3, 4));
    CStitch_Fill_Fill fill;
    EXPECT_TRUE(fill.TakeSources(&cmd));
    expectPoint(fill.Entry().GetPoint(), 1, 2);
    expectPoint(fill.Exit().GetPoint(), 3, 4);
    EXPECT_EQ(fill.Entry().GetColor(), 250u);
    CDudList* sources = fill.CElement::GetAttachedList();
    ASSERT_NE(sources, (CDudList*)NULL);
    ASSERT_EQ(sources->GetCount(), 2);
    EXPECT_EQ(sources->GetHead(), (CObject*)a);
    EXPECT_EQ(sources->GetTail(), (CObject*)b);
    selection.RemoveAllMembers();
    delete a;
    delete b;
}

TEST_F(Registered, StoredFormOfTheBase)
{
    CStitch* s = stitchOf({CPointD(1, 2), CPointD(3, 4)});
    s->Entry().SetPoint(CPointD(1, 2));
    s->Exit().SetPoint(CPointD(3, 4));
    s->SetAttribute(0, 0x80000000 | STI_ATTR_CORNER);
    s->SetAttribute(1, STI_CODE_TRIM);
    s->SetEndMode(1);
    s->SetStitchLengthFlag(1);
    Bytes got;
    CStitch* back = roundTrip(s, &got);
    ByteWriter want;
    want.newClass("CStitch").dword(2).dbl(1).dbl(2).dbl(3).dbl(4).elementFields();
    stitchFields(want, STI_UNSET, STI_UNSET, CPointD(1, 2), CPointD(3, 4), {STI_ATTR_CORNER, STI_CODE_TRIM},
                 1, 1);
    EXPECT_EQ(got, want.b);
    ASSERT_NE(back, (CStitch*)NULL);
    EXPECT_EQ(wordsOf(back), (std::vector<DWORD>{STI_ATTR_CORNER, STI_CODE_TRIM}));
    EXPECT_EQ(back->GetStitchLengthFlag(), 1);
    EXPECT_EQ(back->GetEndMode(), 1);
    // The kind bit is derived from the words in both directions.
    EXPECT_TRUE(back->GetKind() & ELEKIND_TRIM);
    EXPECT_TRUE(s->GetKind() & ELEKIND_TRIM);
    expectPoint(back->Exit().GetPoint(), 3, 4);
    EXPECT_EQ(back->Exit().GetColor(), 243u);
    delete back;
    delete s;

    // Hand-made bytes: a word with bit 31 loads without it, a flag stored as 2 loads as false.
    ByteWriter made;
    made.newClass("CStitch").dword(1).dbl(5).dbl(6).elementFields();
    stitchFields(made, 1010, 1011, CPointD(5, 6), CPointD(5, 6), {0x80000001}, 2, 0);
    CObject* loaded = NULL;
    EXPECT_EQ(loadCause(made.b, [&](CArchive& ar) { ar >> loaded; }), -1);
    ASSERT_NE(loaded, (CObject*)NULL);
    EXPECT_EQ(((CStitch*)loaded)->GetAttribute(0), 1u);
    EXPECT_EQ(((CStitch*)loaded)->GetStitchLengthFlag(), 0);
    EXPECT_EQ(((CStitch*)loaded)->GetFamily(), 1010);
    delete loaded;
}

// A member group is loaded only when every member is a stitch object.
TEST_F(Registered, LoadedMemberGroupsHoldStitchObjectsOnly)
{
    CStitch owner;
    owner.NewMemberGroup()->AddMember(stitchOf({CPointD(0, 0), CPointD(1, 1)}));
    CStitch* back = roundTrip(&owner);
    ASSERT_NE(back, (CStitch*)NULL);
    EXPECT_EQ(back->GetKnotCount(), 2);
    delete back;

    CStitch bad;
    bad.NewMemberGroup()->AddMember(new CPly(CPointD(0, 0), CPointD(1, 1)));
    Bytes bytes = storeBytes([&](CArchive& ar) { ar << (CObject*)&bad; });
    CObject* loaded = NULL;
    EXPECT_EQ(loadCause(bytes, [&](CArchive& ar) { ar >> loaded; }), CArchiveException::badClass);
}
