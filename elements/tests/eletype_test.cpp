// The element type list: one record per element, depth first, none for points and rectangles.
#include <gtest/gtest.h>

#include <vector>

#include "elements/arc.h"
#include "elements/compound.h"
#include "elements/curve.h"
#include "elements/elepoint.h"
#include "elements/eletype.h"
#include "elements/ellipse.h"
#include "elements/plygon.h"
#include "elements/rectd.h"

namespace
{
// GetNext returns the record at pos and moves pos on, so the codes come out in list order and the
// loop ends when pos turns NULL.
std::vector<int> typesOf(CDudList* types)
{
    std::vector<int> out;
    for (POSITION pos = types->GetHeadPosition(); pos != NULL;) {
        CObject* record = types->GetNext(pos);
        EXPECT_TRUE(record->IsKindOf(RUNTIME_CLASS(CDudEleType)));
        out.push_back(static_cast<CDudEleType*>(record)->GetType());
    }
    return out;
}
} // namespace

TEST(EleType, EachClassGetsItsCodeAndGroupsComeBeforeTheirMembers)
{
    CPointD a(0, 0), b(10, 0), c(10, 10);
    CDudList list;
    list.AddTail(new CPly(a, b));
    list.AddTail(new CElePoint(1, 1));
    list.AddTail(new CPlygon(a, b, c));
    list.AddTail(new CCurve(a, b));
    list.AddTail(new CClsCurve(a, b, c));
    list.AddTail(new CArc(a, CPointD(5, 5), b));
    list.AddTail(new CEllipse(3, 2));
    list.AddTail(new CRectD(0, 0, 1, 1));
    CEleGroup* group = new CEleGroup;
    group->AddMember(new CRectD(0, 0, 2, 2));
    group->AddMember(new CPly(a, c));
    // The compound sits between two other members of the group, so the test also shows that a
    // nested group is expanded in place.
    CCompound* inner = new CCompound;
    inner->AddMember(new CCurve(b, c));
    group->AddMember(inner);
    group->AddMember(new CElePoint(2, 2));
    list.AddTail(group);

    EXPECT_EQ(eleTypeGetList(), nullptr);
    eleTypeCollect(&list);
    ASSERT_NE(eleTypeGetList(), nullptr);
    EXPECT_EQ(typesOf(eleTypeGetList()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 0, 6, 2}));

    // A second collection appends; freeing forgets the list.
    eleTypeCollect(&list);
    // Ten records from each collection make 20.
    EXPECT_EQ(eleTypeGetList()->GetCount(), 20);
    eleTypeFreeList();
    EXPECT_EQ(eleTypeGetList(), nullptr);
    // Freeing when there is no list must do no harm.
    eleTypeFreeList();

    // A NULL source still creates the list, but leaves it empty.
    eleTypeCollect(NULL);
    ASSERT_NE(eleTypeGetList(), nullptr);
    EXPECT_EQ(eleTypeGetList()->GetCount(), 0);
    eleTypeFreeList();
    list.DeleteAll();
}
