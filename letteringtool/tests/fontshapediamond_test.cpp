// The diamond warp on a lettering, without a view: a plain lettering's envelope becomes a diamond
// whose tips lie half the height beyond the frame, tip drags keep or straighten the halves by guide
// kind, the stored envelope keeps five points a side, a box on a diamond straightens it, and
// damaged stored shapes are read safely.
#include "elements/compound.h"
#include "elements/dudlist.h"
#include "elements/ply.h"
#include "lettering/tests/lettering_fixture.h"
#include "letteringtool/fontshapediamond.h"

#include <cmath>

namespace
{
const double kTol = 1e-6;

// "ABC" in letters 6 mm wide and 10 mm high, laid out with its envelope: frame 0 .. 20 across.
CEleRow* lettering()
{
    CEleRow* row = typedRow("ABC", [](char ch) { return boxGlyph(6, 10, (BYTE)ch); });
    EXPECT_TRUE(row->Layout(10, 1, 1, 2));
    row->ComputeBoundingBox();
    row->BuildEnvelope();
    return row;
}

CElement* piece(CCmd3FontShapeDiamond& cmd, int i)
{
    return (CElement*)((CEleGroup*)cmd.boxOutline)->GetMemberList()->GetAtIndex(i);
}

void moveKnot(CElement* e, int k, CPointD p)
{
    e->SetKnot(k, p);
    e->UpdateGeometry();
}

// Moves the tip shared by pieces a (its last knot) and b (its first) by d.
void moveTip(CCmd3FontShapeDiamond& cmd, int a, int b, CPointD d)
{
    CElement* first = piece(cmd, a);
    int last = first->GetKnotCount() - 1;
    CPointD tip = first->GetKnot(last) + d;
    moveKnot(first, last, tip);
    moveKnot(piece(cmd, b), 0, tip);
}

void expectNear(CPointD p, CPointD q)
{
    EXPECT_NEAR(p.x, q.x, kTol);
    EXPECT_NEAR(p.y, q.y, kTol);
}

bool allFinite(CEleCharGrp* g)
{
    CDudList* pieces = g->GetPieceOutlines();
    bool finite = true;
    for (POSITION pos = pieces != NULL ? pieces->GetHeadPosition() : NULL; pos != NULL;) {
        CElement* e = (CElement*)pieces->GetNext(pos);
        int n = 0;
        CPointD* k = e->GetKnots(&n);
        for (int i = 0; i < n; i++)
            finite = finite && std::isfinite(k[i].x) && std::isfinite(k[i].y);
        delete[] k;
    }
    delete pieces;
    return finite;
}
} // namespace

class DiamondShape : public LetteringTest
{
};

TEST_F(DiamondShape, APlainLetteringGetsTipsHalfItsHeightBeyondTheFrame)
{
    for (int kind = 0; kind < 4; kind++) {
        SCOPED_TRACE(kind);
        CEleRow* row = lettering();
        CRectD f = row->m_frame;
        double h = f.top - f.bottom, mid = (f.left + f.right) / 2;
        CCmd3FontShapeDiamond cmd(row);
        EXPECT_EQ(cmd.step, 2);
        cmd.guideKind = kind;
        ASSERT_TRUE(cmd.ReapplyShape());
        CPointD* e = row->GetEnvelope()->GetKnotArray();
        expectNear(e[2], CPointD(mid, f.bottom - h / 2));
        expectNear(e[10], CPointD(mid, f.top + h / 2));
        // The frame's corners stay, the middles of its bottom and top go to the tips.
        expectNear(cmd.WarpPoint(CPointD(f.left, f.bottom)), CPointD(f.left, f.bottom));
        expectNear(cmd.WarpPoint(CPointD(f.right, f.top)), CPointD(f.right, f.top));
        expectNear(cmd.WarpPoint(CPointD(mid, f.bottom)), e[2]);
        expectNear(cmd.WarpPoint(CPointD(mid, f.top)), e[10]);
        EXPECT_TRUE(allFinite(row));
        delete row;
    }
}

TEST_F(DiamondShape, TipDragsKeepOrStraightenTheHalvesByGuideKind)
{
    struct Case {
        int kind;
        int handle; // the tip dragged
        bool straightened;
    } cases[] = {{1, 1, false}, {3, 5, false}, {0, 10, true}, {2, 10, true}, {2, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " tip " << c.handle);
        CEleRow* row = lettering();
        CCmd3FontShapeDiamond cmd(row);
        cmd.guideKind = c.kind;
        ASSERT_TRUE(cmd.ReapplyShape());
        bool bottom = c.handle == 1 || c.handle == 2;
        int a = bottom ? 0 : 3, b = bottom ? 1 : 4;
        // A bent right side, and (with three-knot halves) a bent half at the tip.
        CPointD bent = piece(cmd, 2)->GetKnot(1) + CPointD(3, 0);
        moveKnot(piece(cmd, 2), 1, bent);
        if (piece(cmd, a)->GetKnotCount() == 3)
            moveKnot(piece(cmd, a), 1, piece(cmd, a)->GetKnot(1) + CPointD(0, 2));
        // A corner drag first, then the tip: the tip's halves still come out straight.
        cmd.UpdateDiamondGrids(0);
        moveTip(cmd, a, b, CPointD(2, bottom ? -3 : 3));
        cmd.UpdateDiamondGrids(c.handle);
        for (int p : {a, b}) {
            CElement* half = piece(cmd, p);
            if (half->GetKnotCount() == 3)
                expectNear(half->GetKnot(1), (half->GetKnot(0) + half->GetKnot(2)) * 0.5);
        }
        // No tip drag touches the right side.
        expectNear(piece(cmd, 2)->GetKnot(1), bent);
        // The warp follows the dragged tip.
        CRectD f = cmd.referenceBox;
        double mid = (f.left + f.right) / 2;
        CPointD tip = piece(cmd, a)->GetKnot(piece(cmd, a)->GetKnotCount() - 1);
        expectNear(cmd.WarpPoint(CPointD(mid, bottom ? f.bottom : f.top)), tip);
        delete row;
    }
}

TEST_F(DiamondShape, StoredEnvelopeKeepsFivePointsASide)
{
    for (int kind : {1, 3}) {
        SCOPED_TRACE(kind);
        CEleRow* row = lettering();
        CCmd3FontShapeDiamond cmd(row);
        cmd.guideKind = kind;
        ASSERT_TRUE(cmd.ReapplyShape());
        moveTip(cmd, 0, 1, CPointD(4, -2));
        cmd.StoreEnvelope();
        cmd.StoreShapeKind();
        EXPECT_EQ(row->m_nShapeMode, 2u);
        CPointD* e = row->GetEnvelope()->GetKnotArray();
        CPointD tip = piece(cmd, 0)->GetKnot(1);
        expectNear(e[2], tip);
        expectNear(e[1], (e[0] + tip) * 0.5);
        expectNear(e[3], (tip + e[4]) * 0.5);
        expectNear(e[9], (e[8] + e[10]) * 0.5);
        expectNear(e[11], (e[10] + e[12]) * 0.5);
        delete row;
    }
}

TEST_F(DiamondShape, ADiamondIsKeptByTheDiamondAndStraightenedByTheBox)
{
    CEleRow* row = lettering();
    CRectD f = row->m_frame;
    double mid = (f.left + f.right) / 2;
    {
        CCmd3FontShapeDiamond cmd(row);
        ASSERT_TRUE(cmd.ReapplyShape());
        cmd.StoreShapeKind();
    }
    CPointD tip = row->GetEnvelope()->GetKnotArray()[2];
    {
        // Again a diamond: the stored envelope is used as it is, not deepened.
        CCmd3FontShapeDiamond cmd(row);
        ASSERT_TRUE(cmd.ReapplyShape());
        expectNear(row->GetEnvelope()->GetKnotArray()[2], tip);
    }
    {
        CCmd3FontShapeBox box(row);
        ASSERT_TRUE(box.ReapplyShape());
        expectNear(box.WarpPoint(CPointD(mid, f.bottom)), CPointD(mid, f.bottom));
        expectNear(box.WarpPoint(CPointD(mid, f.top)), CPointD(mid, f.top));
    }
    delete row;
}

TEST_F(DiamondShape, DamagedStoredShapesAreReadSafely)
{
    // An envelope of five knots (an old or damaged file) is rebuilt before the warp reads it.
    CEleRow* row = lettering();
    row->SetEnvelope(plyOf({CPointD(0, 0), CPointD(1, 0), CPointD(2, 0), CPointD(3, 0), CPointD(4, 0)}));
    row->m_nShapeMode = 2;
    {
        CCmd3FontShapeDiamond cmd(row);
        cmd.ReapplyShape();
        ASSERT_NE(row->GetEnvelope(), nullptr);
        EXPECT_EQ(row->GetEnvelope()->GetKnotCount(), 16);
    }
    EXPECT_TRUE(allFinite(row));
    delete row;

    // A frame of no width: the lettering stays as it is.
    CEleRow* thin = lettering();
    thin->m_frame.right = thin->m_frame.left;
    {
        CCmd3FontShapeDiamond cmd(thin);
        EXPECT_FALSE(cmd.ReapplyShape());
    }
    EXPECT_TRUE(allFinite(thin));
    delete thin;
}

TEST_F(DiamondShape, GuideKindChangesConvertEveryPiece)
{
    CEleRow* row = lettering();
    CCmd3FontShapeDiamond cmd(row);
    ASSERT_TRUE(cmd.ReapplyShape());
    CPointD tip = piece(cmd, 3)->GetKnot(2);
    struct Step {
        int kind;
        int sideKnots, halfKnots;
    } steps[] = {{3, 3, 2}, {1, 3, 2}, {2, 5, 3}, {0, 5, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.kind);
        cmd.SetGuideKind(s.kind);
        EXPECT_EQ(cmd.guideKind, s.kind);
        for (int i = 0; i < kDiamondPieces; i++)
            EXPECT_EQ(piece(cmd, i)->GetKnotCount(), i == 2 || i == 5 ? s.sideKnots : s.halfKnots) << i;
        // The top tip stays where it was, and the lettering is warped to it.
        CElement* right = piece(cmd, 3);
        expectNear(right->GetKnot(right->GetKnotCount() - 1), tip);
        CRectD f = cmd.referenceBox;
        expectNear(cmd.WarpPoint(CPointD((f.left + f.right) / 2, f.top)), tip);
    }
    delete row;
}
