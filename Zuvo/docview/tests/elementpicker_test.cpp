// Picking objects under the cursor: the tolerance by zoom, which objects a pick considers and in
// what order, the box test before the exact hit test, the take operations, deselecting a list and
// the nearest-parameter search without boxes.
#include "Zuvo/docview/elementpicker.h"
#include "Zuvo/tests/design_fixture.h"
#include "elements/paramfinder.h"
#include "elements/ply.h"
#include "elements/rectd.h"

namespace
{
// A horizontal line from (x0, y) to (x1, y).
CPly* line(double x0, double x1, double y)
{
    return new CPly(CPointD(x0, y), CPointD(x1, y));
}

// An object with a fixed bounding box whose hit test answers as told and records its calls.
class CProbe : public CElement
{
public:
    CProbe(const CRectD& box, bool hit) : m_box(box), m_hit(hit) {}
    CRectD* ComputeBoundingBox() override
    {
        if (m_pBox == NULL)
            m_pBox = new CRectD(m_box);
        return m_pBox;
    }
    BOOL HitTest(CPointD, double tolerance) override
    {
        m_calls++;
        m_tolerance = tolerance;
        return m_hit;
    }
    CRectD m_box;
    bool m_hit;
    int m_calls = 0;
    double m_tolerance = 0;
};
} // namespace

class Picker : public OpenDesignTest
{
protected:
    CElementPicker* picker = NULL;

    void SetUp() override
    {
        OpenDesignTest::SetUp();
        if (HasFatalFailure())
            return;
        picker = view->GetPicker();
        view->GetMapping()->m_zoom = 2.0;
    }
};

TEST_F(Picker, BoundToItsViewWhenTheViewIsCreated)
{
    EXPECT_EQ(picker->m_pView, view);
    EXPECT_EQ(picker->m_pDoc, doc);
    EXPECT_EQ(picker->m_nAperture, 4);
    EXPECT_EQ(CElementPicker().FindInList(doc->GetEleList(), CPointD(0, 0)), nullptr); // unbound
}

TEST_F(Picker, ToleranceFollowsTheZoom)
{
    EXPECT_NEAR(picker->GetRadius(), 0.2646, 1e-4);
    view->GetMapping()->m_zoom = 1.0;
    EXPECT_NEAR(picker->GetRadius(), 0.529, 1e-3);

    // At zoom 2 a line is picked up to 0.2646 mm away from it, not beyond.
    view->GetMapping()->m_zoom = 2.0;
    CPly* target = line(10, 20, 50);
    doc->AddElement(target);
    const struct {
        double dy;
        bool picked;
    } cases[] = {{0.0, true}, {0.25, true}, {-0.25, true}, {0.28, false}, {-0.3, false}};
    for (const auto& c : cases) {
        CElement* found = picker->FindInList(doc->GetEleList(), CPointD(15, 50 + c.dy));
        EXPECT_EQ(found, c.picked ? target : nullptr) << c.dy;
        EXPECT_EQ(picker->HitTestElement(target, CPointD(15, 50 + c.dy)), c.picked) << c.dy;
    }
}

TEST_F(Picker, OnlySelectableObjectsInListOrder)
{
    CPly* hidden = line(0, 30, 40);
    hidden->SetSelectable(FALSE);
    CPly* first = line(5, 30, 40);
    CPly* second = line(0, 30, 40);
    doc->AddElement(hidden);
    doc->AddElement(first);
    doc->AddElement(second);
    CDudList* list = doc->GetEleList();

    // The hidden line lies under the point but is passed over; of the two visible lines the
    // earlier wins, and where only the later lies under the point, the later.
    EXPECT_EQ(picker->FindInList(list, CPointD(10, 40)), first);
    EXPECT_EQ(picker->FindInList(list, CPointD(2, 40)), second);
    first->SetSelectable(FALSE);
    second->SetSelectable(FALSE);
    EXPECT_EQ(picker->FindInList(list, CPointD(10, 40)), nullptr);
    EXPECT_EQ(picker->FindInList(NULL, CPointD(10, 40)), nullptr);
}

TEST_F(Picker, TheBoxTestComesBeforeTheHitTest)
{
    // Both probes accept any hit test; only the one whose box meets the pick square is asked.
    CProbe* distant = new CProbe(CRectD(50, 50, 60, 60), true);
    CProbe* close = new CProbe(CRectD(10.2, 10, 12, 12), true);
    doc->AddElement(distant);
    doc->AddElement(close);
    EXPECT_EQ(picker->FindInList(doc->GetEleList(), CPointD(10, 11)), close);
    EXPECT_EQ(distant->m_calls, 0);
    EXPECT_EQ(close->m_calls, 1);
    EXPECT_NEAR(close->m_tolerance, 0.2646, 1e-4);
    // A box just beyond the tolerance keeps the probe out.
    EXPECT_EQ(picker->FindInList(doc->GetEleList(), CPointD(9.9, 11)), nullptr);
    EXPECT_EQ(close->m_calls, 1);
}

TEST_F(Picker, StitchObjectsAndTakingObjects)
{
    CPly* outline = line(0, 30, 20);
    doc->AddElement(outline);
    CStitch* stitch = makeStitch({0, 20, 15, 20, 30, 20});
    doc->AddStitchObject(stitch);

    // FindAt looks in the stitch-object list only.
    EXPECT_EQ(picker->FindAt(CPointD(10, 20)), stitch);
    EXPECT_EQ(picker->FindInList(doc->GetEleList(), CPointD(10, 20)), outline);

    EXPECT_EQ(picker->TakeElementAt(CPointD(10, 60)), nullptr);
    EXPECT_EQ(picker->TakeElementAt(CPointD(10, 20)), outline);
    EXPECT_EQ(doc->GetEleList()->Find(outline), nullptr);
    EXPECT_EQ(picker->TakeStitchAt(CPointD(10, 20)), stitch);
    EXPECT_TRUE(doc->GetStiList()->IsEmpty());
    delete outline;
    delete stitch;
}

TEST_F(Picker, DeselectingAList)
{
    CPly* a = line(0, 10, 10);
    CPly* b = line(0, 10, 20);
    doc->AddElement(a);
    doc->AddElement(b);
    EXPECT_FALSE(picker->DeselectAll());
    b->SetSelected(TRUE);
    EXPECT_TRUE(picker->DeselectAll());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_FALSE(DeselectList(NULL));
}

TEST(NearestParam, NoBoxesGiveMinusOne)
{
    CPly element(CPointD(0, 0), CPointD(10, 0));
    CParamFinder finder;
    double value = 5.0;
    CBoxSearch empty = {&element, new CDudList};
    EXPECT_FALSE(finder.FindNearestParam(CPointD(1, 1), &empty, &value));
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(empty.m_pBoxes, nullptr);

    value = 5.0;
    CBoxSearch none = {&element, NULL};
    EXPECT_FALSE(finder.FindNearestParam(CPointD(1, 1), &none, &value));
    EXPECT_EQ(value, -1.0);
}
