// The diamond outline: the envelope turned into a diamond, the six pieces of each guide kind, the
// envelope stored back, the knot classes and straightening, conversions between guide kinds and the
// samples of the bottom and top across both halves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "lettering/diamondwarp.h"

namespace
{
// The undeformed envelope of the box (0, 0)-(w, h): corners at 0, 4, 8, 12, sides in quarters.
void boxEnvelope(double w, double h, CPointD e[16])
{
    const CPointD corners[5] = {CPointD(0, 0), CPointD(w, 0), CPointD(w, h), CPointD(0, h), CPointD(0, 0)};
    for (int s = 0; s < 4; s++)
        for (int i = 0; i < 4; i++)
            e[4 * s + i] = corners[s] + (corners[s + 1] - corners[s]) * (i / 4.0);
}

void expectNear(const CPointD& p, double x, double y)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

CElement* pieceOf(CEleGroup* outline, int i)
{
    return (CElement*)outline->GetMemberList()->GetAtIndex(i);
}
} // namespace

TEST(DiamondWarp, TipsLieHalfTheHeightBeyondAnUndeformedBox)
{
    CPointD e[16];
    boxEnvelope(40, 12, e);
    DiamondFromBoxEnvelope(e);
    expectNear(e[2], 20, -6);
    expectNear(e[10], 20, 18);
    // Knots 1, 3, 9 and 11 half way to the tips.
    expectNear(e[1], 10, -3);
    expectNear(e[3], 30, -3);
    expectNear(e[9], 30, 15);
    expectNear(e[11], 10, 15);
    // Corners and side knots stay.
    expectNear(e[0], 0, 0);
    expectNear(e[6], 40, 6);
    expectNear(e[14], 0, 6);
}

TEST(DiamondWarp, PiecesOfEachGuideKind)
{
    CPointD e[16];
    boxEnvelope(40, 12, e);
    DiamondFromBoxEnvelope(e);
    struct Case {
        int kind;
        int sideKnots, halfKnots;
        bool curvedSides, curvedHalves;
    } cases[] = {
        {0, 5, 3, true, true}, {1, 3, 2, true, false}, {2, 5, 3, false, false}, {3, 3, 2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<CClsCompound> outline(DiamondBuildOutline(e, c.kind));
        ASSERT_EQ(outline->GetMemberCount(), 6);
        EXPECT_TRUE(outline->GetFlags() & ELEFLAG_ALT_HANDLES);
        EXPECT_TRUE(outline->GetFlags() & ELEFLAG_NO_HANDLES);
        for (int i = 0; i < 6; i++) {
            bool side = i == 2 || i == 5;
            CElement* piece = pieceOf(outline.get(), i);
            EXPECT_EQ(piece->GetKnotCount(), side ? c.sideKnots : c.halfKnots) << i;
            EXPECT_EQ(dynamic_cast<CCurve*>(piece) != NULL, side ? c.curvedSides : c.curvedHalves) << i;
        }
        // Each piece ends where the next begins, the left side at the bottom-left corner.
        for (int i = 0; i < 6; i++) {
            CElement* piece = pieceOf(outline.get(), i);
            CPointD last = piece->GetKnot(piece->GetKnotCount() - 1);
            CPointD next = pieceOf(outline.get(), (i + 1) % 6)->GetKnot(0);
            expectNear(last, next.x, next.y);
        }
        // The left side runs from the top-left corner through envelope knot 14.
        CElement* left = pieceOf(outline.get(), 5);
        expectNear(left->GetKnot(0), 0, 12);
        expectNear(left->GetKnot(left->GetKnotCount() / 2), 0, 6);
    }
}

TEST(DiamondWarp, EnvelopeStoredBackKeepsFivePointsASide)
{
    CPointD e[16];
    boxEnvelope(40, 12, e);
    DiamondFromBoxEnvelope(e);
    for (int kind = 0; kind < 4; kind++) {
        SCOPED_TRACE(kind);
        std::unique_ptr<CClsCompound> outline(DiamondBuildOutline(e, kind));
        CPointD stored[16];
        ASSERT_TRUE(DiamondStoreEnvelope(outline.get(), kind, stored));
        // The straight halves of a diamond give the same knots either way: the midpoints are knots
        // 1, 3, 9 and 11.
        for (int i = 0; i < 16; i++)
            expectNear(stored[i], e[i].x, e[i].y);
    }
    // An outline of other counts is refused and the envelope left alone.
    std::unique_ptr<CClsCompound> outline(DiamondBuildOutline(e, 0));
    CPointD stored[16];
    stored[5] = CPointD(-7, -7);
    EXPECT_FALSE(DiamondStoreEnvelope(outline.get(), 1, stored));
    expectNear(stored[5], -7, -7);
    CClsCompound empty;
    EXPECT_FALSE(DiamondStoreEnvelope(&empty, 0, stored));
}

TEST(DiamondWarp, HandleClassesAndStraightening)
{
    struct Case {
        int kind, handle, cls, straightened;
    } cases[] = {
        {0, 0, 3, 2},  {0, 4, 3, 2},  {0, 8, 3, 2}, {0, 12, 3, 2}, {0, 2, 2, 2},  {0, 10, 2, 2},
        {0, 1, 2, 0},  {0, 11, 2, 0}, {0, 5, 1, 0}, {0, 15, 1, 0}, {0, 16, 0, 0}, {0, -1, 0, 0},
        {2, 10, 2, 2}, {1, 0, 3, 1},  {1, 2, 3, 1}, {1, 4, 3, 1},  {1, 6, 3, 1},  {1, 1, 2, 0},
        {1, 5, 2, 0},  {3, 3, 1, 0},  {3, 7, 1, 0}, {3, 8, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.handle);
        EXPECT_EQ(DiamondHandleClass(c.kind, c.handle), c.cls);
        int pieces[2] = {-1, -1};
        EXPECT_EQ(DiamondStraightenPieces(c.kind, c.handle, pieces), c.straightened);
    }
    int pieces[2];
    ASSERT_EQ(DiamondStraightenPieces(0, 10, pieces), 2);
    EXPECT_EQ(pieces[0], 3);
    EXPECT_EQ(pieces[1], 4);
    ASSERT_EQ(DiamondStraightenPieces(3, 0, pieces), 1);
    EXPECT_EQ(pieces[0], 5);

    // A bent five-knot side comes back onto its chord, evenly spread.
    CPointD* knots =
        new CPointD[5]{CPointD(0, 0), CPointD(3, 7), CPointD(1, -2), CPointD(9, 9), CPointD(8, 0)};
    CCurve side;
    side.SetKnots(5, knots);
    DiamondStraightenPiece(&side);
    for (int i = 0; i < 5; i++)
        expectNear(side.GetKnot(i), 2.0 * i, 0);
}

TEST(DiamondWarp, GuideKindConversions)
{
    struct Case {
        int from, to, kind;
        bool curve;
    } cases[] = {{3, 5, 0, true},  {5, 3, 1, true},  {2, 3, 2, false},
                 {3, 2, 3, false}, {5, 5, 2, false}, {4, 3, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // Knots on a line, 12 mm long: every conversion keeps them evenly spread on it.
        CPointD* knots = new CPointD[c.from];
        for (int i = 0; i < c.from; i++)
            knots[i] = CPointD(12.0 * i / (c.from - 1), 1);
        CPly source;
        source.SetKnots(c.from, knots);
        source.SetColor(5);
        std::unique_ptr<CPly> made(DiamondConvertPiece(&source, c.kind, c.to));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->GetKnotCount(), c.to);
        EXPECT_EQ(dynamic_cast<CCurve*>(made.get()) != NULL, c.curve);
        EXPECT_EQ(made->GetColor(), 5u);
        for (int i = 0; i < c.to; i++)
            expectNear(made->GetKnot(i), 12.0 * i / (c.to - 1), 1);
    }
    // 5 -> 3 keeps knots 0, 2 and 4 (a bend at 1 and 3 is lost).
    CPointD* knots =
        new CPointD[5]{CPointD(0, 0), CPointD(1, 5), CPointD(2, 1), CPointD(3, 5), CPointD(4, 0)};
    CPly bent;
    bent.SetKnots(5, knots);
    std::unique_ptr<CPly> three(DiamondConvertPiece(&bent, 3, 3));
    expectNear(three->GetKnot(1), 2, 1);
    CPly none;
    EXPECT_EQ(DiamondConvertPiece(&none, 0, 3), nullptr);
}

TEST(DiamondWarp, SamplesRunThroughTheTipEvenlyOnStraightHalves)
{
    double half[kDiamondHalfTable];
    DiamondBuildHalfTable(half);
    EXPECT_DOUBLE_EQ(half[0], 0.0);
    for (int i = 1; i < kDiamondHalfTable; i++)
        EXPECT_GT(half[i], half[i - 1]);

    CPointD e[16];
    boxEnvelope(40, 12, e);
    DiamondFromBoxEnvelope(e);
    for (int kind = 0; kind < 4; kind++) {
        SCOPED_TRACE(kind);
        std::unique_ptr<CClsCompound> outline(DiamondBuildOutline(e, kind));
        CPointD bottom[kDiamondSamples], top[kDiamondSamples];
        DiamondSampleHalves(pieceOf(outline.get(), 0), pieceOf(outline.get(), 1), kind, half, 1, bottom);
        DiamondSampleHalves(pieceOf(outline.get(), 3), pieceOf(outline.get(), 4), kind, half, -1, top);
        // Straight halves: one sample per millimetre across, on the lines to the tips (curve points
        // are generated in single precision).
        for (int i = 0; i < kDiamondSamples; i++) {
            double dip = 6.0 * (i <= 20 ? i : 40 - i) / 20.0;
            EXPECT_NEAR(bottom[i].x, i, 1e-5) << i;
            EXPECT_NEAR(bottom[i].y, -dip, 1e-5) << i;
            EXPECT_NEAR(top[i].x, i, 1e-5) << i;
            EXPECT_NEAR(top[i].y, 12 + dip, 1e-5) << i;
        }
    }
}

TEST(DiamondWarp, PointsAreReadOnlyAsFarAsTheyGo)
{
    const double pairs[] = {0, 0, 10, 0, 10, 10};
    expectNear(DiamondPointAtParam(pairs, 3, -5), 0, 0);
    expectNear(DiamondPointAtParam(pairs, 3, 1.5), 10, 5);
    expectNear(DiamondPointAtParam(pairs, 3, 30), 10, 10);
    expectNear(DiamondPointAtParam(pairs, 3, std::nan("")), 0, 0);
    expectNear(DiamondPointAtParam(NULL, 0, 1), 0, 0);
    // A half of a single knot, or none, still gives 41 samples.
    CPly a, b;
    a.SetKnots(1, new CPointD[1]{CPointD(3, 4)});
    double half[kDiamondHalfTable];
    DiamondBuildHalfTable(half);
    CPointD out[kDiamondSamples];
    DiamondSampleHalves(&a, &b, 3, half, 1, out);
    expectNear(out[40], 3, 4);
}

TEST(DiamondWarp, ReferenceWideningOfCornerAndTipDrags)
{
    struct Case {
        int kind, knot;
        bool widened;
        double start, end;
    } cases[] = {
        {0, 0, true, 12, 6}, {0, 4, true, 20, 6}, {0, 12, true, 20, 6}, {0, 8, true, 18, 6},
        {0, 2, false, 0, 0}, {2, 0, true, 12, 8}, {2, 2, true, 19, 4},  {2, 10, true, 19, 4},
        {2, 4, true, 19, 6}, {2, 8, true, 17, 6}, {3, 0, true, 6, 3},   {3, 2, true, 20, 3},
        {3, 6, true, 20, 3}, {3, 4, true, 19, 3}, {1, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.knot);
        double s = 0, e = 0;
        EXPECT_EQ(DiamondRefWidening(c.kind, c.knot, 20.0, &s, &e), c.widened);
        if (c.widened) {
            EXPECT_DOUBLE_EQ(s, c.start);
            EXPECT_DOUBLE_EQ(e, c.end);
        }
    }
}
