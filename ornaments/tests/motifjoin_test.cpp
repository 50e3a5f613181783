/*
 * Checks which knots motifJoinToPolyline keeps, whose colour the joined polyline takes, and when
 * the answer is the input list or null. The tests build elements with ply, gather them with listOf
 * and pass the list to the join, which takes it over. Only the list that comes back is freed,
 * elements first and then the list itself.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "elements/dudlist.h"
#include "elements/ply.h"
#include "ornaments/motifjoin.h"

namespace
{
CPly* ply(std::initializer_list<CPointD> pts, UINT colour = 0)
{
    CPointD* knots = new CPointD[pts.size()];
    int i = 0;
    for (const CPointD& p : pts)
        knots[i++] = p;
    CPly* e = new CPly(knots, (int)pts.size());
    e->SetColor(colour);
    return e;
}

CDudList* listOf(std::initializer_list<CElement*> elements)
{
    CDudList* list = new CDudList;
    for (CElement* e : elements)
        list->AddTail(e);
    return list;
}

std::vector<CPointD> knotsOf(CDudList* list)
{
    // A head that is not a CPly gives an empty vector, so a wrong class fails the size check
    // instead of crashing the test.
    CPly* p = DYNAMIC_DOWNCAST(CPly, list->GetHead());
    std::vector<CPointD> out;
    for (int i = 0; p != NULL && i < p->GetKnotCount(); i++)
        out.push_back(p->GetKnotArray()[i]);
    return out;
}
} // namespace

TEST(MotifJoin, KnotsCloserThanHalfAMillimetreToTheLastKeptAreDropped)
{
    // (0.3, 0) is dropped; (0.6, 0) is measured against (0, 0), not against the dropped knot.
    CDudList* joined = motifJoinToPolyline(
        listOf({ply({CPointD(0, 0), CPointD(0.3, 0)}, 7), ply({CPointD(0.6, 0), CPointD(1.2, 0)}, 3)}));
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(joined->GetCount(), 1);
    std::vector<CPointD> k = knotsOf(joined);
    ASSERT_EQ(k.size(), 3u);
    EXPECT_DOUBLE_EQ(k[0].x, 0.0);
    EXPECT_DOUBLE_EQ(k[1].x, 0.6);
    EXPECT_DOUBLE_EQ(k[2].x, 1.2);
    EXPECT_EQ(((CElement*)joined->GetHead())->GetColor(), 7u);
    joined->DeleteAll();
    delete joined;
}

TEST(MotifJoin, ColourComesFromTheFirstElementWithKnots)
{
    CDudList* joined = motifJoinToPolyline(listOf({new CPly, ply({CPointD(0, 0), CPointD(1, 0)}, 9)}));
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(((CElement*)joined->GetHead())->GetColor(), 9u);
    joined->DeleteAll();
    delete joined;
}

TEST(MotifJoin, OneElementIsTheListItself)
{
    // Two knots 0.1 apart would thin to one and give null if they were joined; a single element
    // comes back as the same list instead.
    CDudList* list = listOf({ply({CPointD(0, 0), CPointD(0.1, 0)})});
    EXPECT_EQ(motifJoinToPolyline(list), list);
    list->DeleteAll();
    delete list;
}

// Each list is consumed: the sanitizers' leak check sees anything left behind.
TEST(MotifJoin, TooFewPointsGiveNull)
{
    EXPECT_EQ(motifJoinToPolyline(NULL), nullptr);
    EXPECT_EQ(motifJoinToPolyline(new CDudList), nullptr);
    EXPECT_EQ(motifJoinToPolyline(listOf({ply({CPointD(0, 0)}), new CPly})), nullptr);
    // (0.2, 0.2) lies 0.28 from the origin and (0.4, 0) lies 0.4 from it, both under 0.5, so one
    // knot is left.
    EXPECT_EQ(motifJoinToPolyline(listOf({ply({CPointD(0, 0), CPointD(0.2, 0.2)}), ply({CPointD(0.4, 0)})})),
              nullptr);
}
