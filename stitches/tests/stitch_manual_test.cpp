// Manual stitches and jumps (corners, legs divided at the manual length, the jump code and the
// closing trim), guide lines, their parameter exchange and stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "elements/elementclasses.h"
#include "stitch_fixture.h"
#include "stitches/manual.h"
#include "stitches/stitchclasses.h"
#include "stitches/tbvalues.h"

namespace
{
// Each test builds a small stitch from a few points, runs or configures it, and compares the
// resulting knots, attribute words or stored bytes with values written out by hand. Most stitches
// come from a helper that sets the entry and exit before the test adjusts the length, flag or kind
// and then generates, since those settings decide which points appear. Storage is checked both by
// reading an object back and by comparing its bytes with a hand-built record. Heap objects,
// including those loaded or cloned, belong to the test, which deletes them.
template <typename T> T* manualOf(std::initializer_list<CPointD> pts, CPointD entry, CPointD exit)
{
    T* m = stitchOf<T>(pts);
    m->Entry().SetPoint(entry);
    m->Exit().SetPoint(exit);
    return m;
}

// Tests that read objects back from an archive use this fixture, because loading finds a class by
// the name stored in the stream. GoogleTest runs the setup once, before the first test of the
// suite; a plain TEST does not trigger it.
struct ManualRegistered : ::testing::Test {
    static void SetUpTestSuite()
    {
        elementsRegisterClasses();
        stitchesRegisterClasses();
    }
};
} // namespace

TEST(StitchManual, CornersAndLegs)
{
    struct Case {
        const char* what;
        bool divide;
        double length;
        // Expected knots. A leg gets trunc(leg / length + 1) points, evenly spaced with both ends
        // counted. At length 4 the 20 leg gives trunc(6) = 6 points 4 apart, and the 10 leg gives
        // trunc(3.5) = 3 points 5 apart, so a piece may be longer than the set length.
        std::vector<CPointD> want;
    } cases[] = {
        {"flag clear: the corners only", false, 4, {{0, 0}, {20, 0}, {20, 10}}},
        {"length 4: 6 and 3 points per leg",
         true,
         4,
         {{0, 0}, {4, 0}, {8, 0}, {12, 0}, {16, 0}, {20, 0}, {20, 5}, {20, 10}}},
        {"length 0 leaves the legs whole", true, 0, {{0, 0}, {20, 0}, {20, 10}}},
        {"length 1e-9 leaves the legs whole", true, 1e-9, {{0, 0}, {20, 0}, {20, 10}}},
        {"NaN length leaves the legs whole", true, std::nan(""), {{0, 0}, {20, 0}, {20, 10}}},
        {"infinite length", true, std::numeric_limits<double>::infinity(), {{0, 0}, {20, 0}, {20, 10}}},
    };
    for (const Case& c : cases) {
        // The knot at (10, 0) lies on the straight run to (20, 0), so it is no corner and appears
        // in none of the expected lists. Dividing starts from corners: at length 4 the points fall
        // at 8 and 12, not at 10.
        CStitch_Manual_Normal* m = manualOf<CStitch_Manual_Normal>(
            {CPointD(0, 0), CPointD(10, 0), CPointD(20, 0), CPointD(20, 10)}, CPointD(0, 0), CPointD(20, 10));
        m->SetStitchLengthFlag(c.divide);
        m->SetManualLength(c.length);
        EXPECT_TRUE(m->Generate()) << c.what;
        std::vector<CPointD> got = pointsOf(m);
        // The sizes must match before the loop below indexes both lists.
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_NEAR(got[i].x, c.want[i].x, 1e-9) << c.what;
            EXPECT_NEAR(got[i].y, c.want[i].y, 1e-9) << c.what;
        }
        // Corners: the first point and each leg's end.
        EXPECT_TRUE(m->GetAttribute(0) & STI_ATTR_CORNER) << c.what;
        EXPECT_TRUE(m->GetAttribute((int)got.size() - 1) & STI_ATTR_CORNER) << c.what;
        delete m;
    }

    // A leg shorter than the length keeps its two ends.
    CStitch_Manual_Normal* m =
        manualOf<CStitch_Manual_Normal>({CPointD(0, 0), CPointD(1, 0)}, CPointD(0, 0), CPointD(1, 0));
    // The length keeps its initial value. At 4, the value ParameterExchange reads from a new
    // object, this leg of 1 would get trunc(1.25) = 1 point, so a count of two shows that both
    // ends are kept regardless.
    m->SetStitchLengthFlag(1);
    m->Generate();
    EXPECT_EQ(m->CPly::GetKnotCount(), 2);
    delete m;
}

TEST(StitchManual, MarkCorners)
{
    CStitch_Manual* m =
        stitchOf<CStitch_Manual>({CPointD(0, 0), CPointD(1, 0), CPointD(2, 0), CPointD(2, 1)});
    m->MarkCorners();
    // Knot 1 continues straight on and stays unmarked; knot 2 turns by 90 degrees, and the first
    // and last knots count as corners without any turn.
    EXPECT_EQ(wordsOf(m), (std::vector<DWORD>{STI_ATTR_CORNER, 0, STI_ATTR_CORNER, STI_ATTR_CORNER}));
    delete m;
}

// Every point of a jump carries the jump code; a closing trim point keeps its trim, so the object
// still ends with a trim once it is stored, loaded or copied.
TEST_F(ManualRegistered, JumpKeepsItsClosingTrim)
{
    CStitch_Manual_Jump* j = manualOf<CStitch_Manual_Jump>({CPointD(0, 0), CPointD(5, 5), CPointD(10, 0)},
                                                           CPointD(0, 0), CPointD(10, 0));
    // The trim flag is added to the existing kind bits, so the others survive.
    j->SetKind(j->GetKind() | ELEKIND_TRIM);
    EXPECT_TRUE(j->Generate());
    int n = j->CPly::GetKnotCount();
    // Three placed points plus one closing trim point.
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n - 1; i++)
        EXPECT_EQ(j->GetAttribute(i) & STI_CODE_MASK, (DWORD)STI_CODE_JUMP) << i;
    EXPECT_EQ(j->GetAttribute(n - 1) & STI_CODE_MASK, (DWORD)STI_CODE_TRIM);
    EXPECT_TRUE(j->GetAttribute(1) & STI_ATTR_CORNER); // other bits kept

    CStitch_Manual_Jump* back = roundTrip(j);
    ASSERT_NE(back, (CStitch_Manual_Jump*)NULL);
    EXPECT_TRUE(back->GetKind() & ELEKIND_TRIM);
    EXPECT_EQ(back->GetType(), STI_MANUAL_JUMP);
    CStitch_Manual_Jump* copy = (CStitch_Manual_Jump*)back->Clone(NULL);
    EXPECT_TRUE(copy->GetKind() & ELEKIND_TRIM);
    EXPECT_EQ(copy->GetPenStyle(), PS_DOT);
    // The copy's knots already end in a trim point when it generates.
    EXPECT_TRUE(copy->Generate());
    EXPECT_EQ(copy->CPly::GetKnotCount(), 4); // the trim is found again, not added twice
    delete copy;
    delete back;
    delete j;

    // Without the trim kind every point jumps.
    j = manualOf<CStitch_Manual_Jump>({CPointD(0, 0), CPointD(10, 0)}, CPointD(0, 0), CPointD(10, 0));
    j->Generate();
    for (DWORD w : wordsOf(j))
        EXPECT_EQ(w & STI_CODE_MASK, (DWORD)STI_CODE_JUMP);
    delete j;
}

TEST(StitchManual, ParameterExchange)
{
    CTBValues_Line_Walk walk;
    // Differs from the initial 4.0, so the transfer through the bar is visible.
    walk.StitchLength = 2.5;
    CStitch_Manual_Normal m;
    EXPECT_DOUBLE_EQ(m.GetManualLength(), 4.0);
    EXPECT_TRUE(m.ApplyParamPage(&walk, TRUE));
    EXPECT_DOUBLE_EQ(m.GetManualLength(), 2.5);
    EXPECT_EQ(m.GetFamily(), STI_FAMILY_MANUAL);
    EXPECT_EQ(m.GetType(), STI_MANUAL_NORMAL);

    // Any other bar leaves the length.
    CTBValues_Fill_Fill fill;
    m.ApplyParamPage(&fill, FALSE);
    EXPECT_DOUBLE_EQ(m.GetManualLength(), 2.5);
    EXPECT_EQ(m.GetFamily(), STI_FAMILY_MANUAL);

    // Cleared first, so that the 2.5 below can only have been written by the stitch.
    walk.StitchLength = 0;
    EXPECT_TRUE(m.FillParamPage(&walk));
    EXPECT_DOUBLE_EQ(walk.StitchLength, 2.5);
    EXPECT_FALSE(m.FillParamPage(&fill));
    CTBValues_Line_Walk other;
    // The bar's class alone is not enough: with another type id it is refused and its own 4.0
    // stays.
    other.m_nTypeId = 17435;
    EXPECT_FALSE(m.FillParamPage(&other));
    EXPECT_DOUBLE_EQ(other.StitchLength, 4.0);

    CStitch_Manual_Jump jump;
    other.StitchLength = 7;
    // A jump accepts even the bar with the changed id, but writes no length into it.
    EXPECT_TRUE(jump.FillParamPage(&other));
    EXPECT_DOUBLE_EQ(other.StitchLength, 7);

    // Items are applied in order and the last one with id 12 wins: 3.0, then 1.5. The item with id
    // 6 does not touch the length.
    ParamItem items[] = {{12, 3.0}, {6, 9.0}, {12, 1.5}};
    m.SetParamList(items, 3);
    EXPECT_DOUBLE_EQ(m.GetManualLength(), 1.5);
}

TEST(StitchManual, GuideLines)
{
    CGuideLine empty;
    // Two attribute words exist even while the line has no knots.
    EXPECT_EQ(empty.GetAttributeCount(), 2);
    EXPECT_EQ(empty.CPly::GetKnotCount(), 0);
    EXPECT_EQ(empty.GetColor(), 240u);
    EXPECT_EQ(empty.m_dFirstParam, 0.0);
    EXPECT_EQ(empty.m_dSecondParam, 0.0);
    CGuideLine g(CPointD(0, 0), CPointD(1, 1));
    EXPECT_EQ(g.m_dFirstParam, 0.0);
    EXPECT_EQ(g.GetFamily(), STI_UNSET);
    EXPECT_FALSE(g.Generate());
    // Unlike a jump, a guide line does not count as ending with a trim even when its last point
    // carries the trim code.
    g.SetAttribute(1, STI_CODE_TRIM);
    EXPECT_FALSE(g.EndsWithTrim());
    CGuideLine fromArray(knots({CPointD(0, 0), CPointD(2, 2)}), 2);
    EXPECT_EQ(fromArray.GetAttributeCount(), 2);
    EXPECT_EQ(fromArray.m_dSecondParam, 0.0);
}

TEST_F(ManualRegistered, StoredForms)
{
    CStitch_Manual_Normal* m =
        manualOf<CStitch_Manual_Normal>({CPointD(0, 0), CPointD(1, 0)}, CPointD(0, 0), CPointD(1, 0));
    m->SetManualLength(2.5);
    Bytes got;
    CStitch_Manual_Normal* back = roundTrip(m, &got);
    ByteWriter want;
    want.newClass("CStitch_Manual_Normal").dword(2).dbl(0).dbl(0).dbl(1).dbl(0).elementFields();
    stitchFields(want, 1000, 1001, CPointD(0, 0), CPointD(1, 0), {0, 0}).dbl(2.5);
    // The whole record is compared, so adding, dropping or reordering a stored field fails here
    // even if writing and reading still agree with each other. The manual length comes last, after
    // the common stitch fields.
    EXPECT_EQ(got, want.b);
    ASSERT_NE(back, (CStitch_Manual_Normal*)NULL);
    EXPECT_DOUBLE_EQ(back->GetManualLength(), 2.5);
    delete back;
    delete m;

    // Codes are set again on loading, whatever was stored.
    ByteWriter jump;
    jump.newClass("CStitch_Manual_Jump").dword(1).dbl(3).dbl(4).elementFields(4, 0, 0);
    // 5 and 6 stand where the other records hold family and type; the loaded object must report
    // the manual jump codes instead.
    stitchFields(jump, 5, 6, CPointD(3, 4), CPointD(3, 4), {STI_CODE_JUMP}).dbl(4.0);
    CObject* loaded = NULL;
    EXPECT_EQ(loadCause(jump.b, [&](CArchive& ar) { ar >> loaded; }), -1);
    ASSERT_NE(loaded, (CObject*)NULL);
    EXPECT_EQ(((CStitch*)loaded)->GetFamily(), STI_FAMILY_MANUAL);
    EXPECT_EQ(((CStitch*)loaded)->GetType(), STI_MANUAL_JUMP);
    delete loaded;

    CGuideLine g(CPointD(0, 0), CPointD(1, 1));
    // Two different values, so that swapping the parameters in the record would show.
    g.m_dFirstParam = 0.5;
    g.m_dSecondParam = 2.25;
    Bytes guide;
    CGuideLine* gb = roundTrip(&g, &guide);
    ByteWriter gw;
    gw.newClass("CGuideLine").dword(2).dbl(0).dbl(0).dbl(1).dbl(1).elementFields(4, 0, 240);
    stitchFields(gw, STI_UNSET, STI_UNSET, CPointD(0, 0), CPointD(1, 1), {0, 0}).dbl(0.5).dbl(2.25);
    EXPECT_EQ(guide, gw.b);
    ASSERT_NE(gb, (CGuideLine*)NULL);
    EXPECT_DOUBLE_EQ(gb->m_dSecondParam, 2.25);
    delete gb;
}
