// Design size change on a design in the program's frames: the record, the frame guide and the view
// agree, the background image's placement follows the rule of the flags, objects stay, move or
// scale, and each change is one undo step.
#include "Zuvo/docview/designsize.h"

#include "Zuvo/docview/bkimage.h"
#include "Zuvo/tests/programframes_fixture.h"
#include "elements/dudlist.h"
#include "files/designdata.h"

#include <cmath>
#include <vector>

namespace
{

class DesignSizeTest : public DesignInFramesTest
{
protected:
    DesignData* design() { return doc->GetDesignData(); }

    void SetUp() override
    {
        DesignInFramesTest::SetUp();
        ASSERT_NE(view, nullptr);
        dsgSetDesignSize(design(), 100, 100);
        doc->BuildGuideObjects();
        view->SetDesignSize(100, 100);
    }

    // A 50 x 50 pixel image at 1000 pixels per metre (one pixel a millimetre) placed as given.
    void setImage(int tx, int ty, int tw, int th)
    {
        std::vector<uint8_t> pixels(50 * 50, 3);
        ASSERT_EQ(dsgSetBackImage(design(), 50, 50, 1000, 1000, pixels.data()), 1);
        ASSERT_EQ(dsgSetBackImagePlacement(design(), 0, 0, 50, 50, tx, ty, tw, th), 1);
        ASSERT_EQ(doc->RebuildBackImage(), 1);
        ASSERT_NE(doc->GetBkImage(), nullptr);
    }
    struct Placement {
        int sx, sy, sw, sh, tx, ty, tw, th;
    };
    Placement placement()
    {
        Placement p{};
        dsgGetBackImagePlacement(design(), &p.sx, &p.sy, &p.sw, &p.sh, &p.tx, &p.ty, &p.tw, &p.th);
        return p;
    }
    // Record, frame guide and view sizes.
    void expectSize(float width, float height)
    {
        float w = 0, h = 0;
        dsgGetDesignSize(design(), &w, &h);
        EXPECT_FLOAT_EQ(w, width);
        EXPECT_FLOAT_EQ(h, height);
        CRectD* frame = DYNAMIC_DOWNCAST(CRectD, doc->GetAuxList()->GetHead());
        ASSERT_NE(frame, nullptr);
        EXPECT_DOUBLE_EQ(frame->right - frame->left, width);
        EXPECT_DOUBLE_EQ(frame->top - frame->bottom, height);
        double vw = 0, vh = 0;
        view->GetDesignSize(&vw, &vh);
        EXPECT_DOUBLE_EQ(vw, width);
        EXPECT_DOUBLE_EQ(vh, height);
    }
    static CPointD lowerLeft(CElement* e)
    {
        CRectD* box = e->ComputeBoundingBox();
        return CPointD(box->left, box->bottom);
    }
};

} // namespace

TEST_F(DesignSizeTest, CentredGrowthMovesObjectsAndImage)
{
    CPlygon* square = addSquare(10, 10, 20);
    setImage(10, 10, 50, 50);
    ASSERT_EQ(ChangeDesignSize(doc, 140, 100, 0, 1), 0);
    expectSize(140, 100);
    EXPECT_NEAR(lowerLeft(square).x, 30, 1e-9);
    EXPECT_NEAR(lowerLeft(square).y, 10, 1e-9);
    EXPECT_EQ(placement().tx, 30);
    EXPECT_EQ(placement().ty, 10);
}

TEST_F(DesignSizeTest, CentredShrinkCutsAWideImageOnBothSides)
{
    CPlygon* square = addSquare(40, 10, 20);
    setImage(0, 0, 100, 100); // 50 source pixels over the 100 mm width
    ASSERT_EQ(ChangeDesignSize(doc, 60, 100, 0, 1), 0);
    EXPECT_NEAR(lowerLeft(square).x, 20, 1e-9);
    Placement p = placement();
    EXPECT_EQ(p.tx, 0);
    EXPECT_EQ(p.tw, 60);
    EXPECT_EQ(p.sx, 50 - (p.sx + p.sw)); // as many source pixels off the left as off the right
    ASSERT_NE(doc->GetBkImage(), nullptr);
    EXPECT_EQ(doc->GetBkImage()->GetWidth(), 60);
}

TEST_F(DesignSizeTest, ScalingDoublesObjectsAndTarget)
{
    dsgSetDesignSize(design(), 100, 50);
    CPlygon* square = addSquare(10, 5, 10);
    setImage(10, 5, 40, 20);
    ASSERT_EQ(ChangeDesignSize(doc, 200, 100, 1, 0), 0);
    expectSize(200, 100);
    CRectD* box = square->ComputeBoundingBox();
    EXPECT_NEAR(box->left, 20, 1e-9);
    EXPECT_NEAR(box->bottom, 10, 1e-9);
    EXPECT_NEAR(box->right, 40, 1e-9);
    EXPECT_NEAR(box->top, 30, 1e-9);
    Placement p = placement();
    EXPECT_EQ(p.tx, 20);
    EXPECT_EQ(p.ty, 10);
    EXPECT_EQ(p.tw, 80);
    EXPECT_EQ(p.th, 40);
}

TEST_F(DesignSizeTest, KeptImageLosesItsTopOrGoes)
{
    CPlygon* square = addSquare(10, 10, 20);
    setImage(0, 40, 50, 50); // y 10..60 mm
    ASSERT_EQ(ChangeDesignSize(doc, 100, 40, 0, 0), 0);
    EXPECT_NEAR(lowerLeft(square).y, 10, 1e-9); // objects stay
    Placement p = placement();
    EXPECT_EQ(p.th, 30);               // 10..40 mm remain
    EXPECT_EQ(40 - (p.ty + p.th), 10); // the bottom edge stays 10 mm up
    EXPECT_EQ(p.sy, 20);               // the cut came off the source's top
    ASSERT_NE(doc->GetBkImage(), nullptr);

    setImage(0, 0, 50, 10); // y 30..40 mm in the 40 mm design
    ASSERT_EQ(ChangeDesignSize(doc, 100, 20, 0, 0), 0);
    EXPECT_EQ(doc->GetBkImage(), nullptr);
}

TEST_F(DesignSizeTest, SidesAreClampedEverywhereAndNaNChangesNothing)
{
    struct Case {
        float w, h;
        float expectW, expectH;
    } cases[] = {{6000, 6000, 5000, 5000}, {3, 120, 10, 120}, {-5, 0, 10, 10}};
    for (const Case& c : cases) {
        ASSERT_EQ(ChangeDesignSize(doc, c.w, c.h, 1, 0), 0);
        expectSize(c.expectW, c.expectH);
    }
    ASSERT_EQ(ChangeDesignSize(doc, 70, 70, 0, 0), 0);
    EXPECT_EQ(ChangeDesignSize(doc, std::nanf(""), 80, 0, 1), -1);
    EXPECT_EQ(ChangeDesignSize(doc, 80, INFINITY, 0, 1), -1);
    expectSize(70, 70);
    EXPECT_EQ(ChangeDesignSize(NULL, 80, 80, 0, 1), -1);
}

TEST_F(DesignSizeTest, EachChangeIsOneUndoStep)
{
    CPlygon* square = addSquare(10, 10, 20);
    ASSERT_EQ(ChangeDesignSize(doc, 140, 120, 0, 1), 0);
    ASSERT_EQ(ChangeDesignSize(doc, 280, 240, 1, 0), 0);
    expectSize(280, 240);
    ASSERT_TRUE(doc->Undo());
    expectSize(140, 120);
    ASSERT_TRUE(doc->Undo());
    expectSize(100, 100);
    // The lists came back from the undo step: the square is the first element again, in place.
    CElement* restored = DYNAMIC_DOWNCAST(CElement, doc->GetEleList()->GetHead());
    ASSERT_NE(restored, nullptr);
    (void)square;
    EXPECT_NEAR(lowerLeft(restored).x, 10, 1e-9);
}

TEST_F(DesignSizeTest, EmptyListsAreLeftAlone)
{
    EXPECT_EQ(TransformElementList(NULL, NULL, 2, 2, NULL), 0);
    CDudList empty;
    EXPECT_EQ(TransformElementList(&empty, NULL, 2, 2, NULL), 0);
    ASSERT_EQ(ChangeDesignSize(doc, 150, 150, 1, 0), 0);
    expectSize(150, 150);
}
